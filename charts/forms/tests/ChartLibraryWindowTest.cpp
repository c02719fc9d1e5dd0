// The chart library window over a kernel database made by the cell tool
// (offices 550 and 540, a cell across 180 degrees): the tree built on the
// loading thread with one group node per office, the dataset shown from
// the node's key, find by text start whatever the case, "Remove Dataset"
// disabled for group nodes and for databases that are not the program's
// own, "Mark All" and "Clear All", and no close while an import runs.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "charts/ChartCatalogueLink.h"
#include "charts/S57Importer.h"
#include "chartview/ChartCatalogueLayer.h"
#include "chartview/MapView.h"
#include "charts/forms/TFormCC.h"
#include "chartview/MapManager.h"
#include "chartview/tests/ChartViewTestSupport.h"
#include "platform/util/Text.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/WinUser.h"
#include "platform/vcl/TApplication.h"
#include "platform/zeza/Geodesy.h"

namespace kovren {
namespace {

using namespace std::chrono_literals;
using namespace vcl;

constexpr const char* kLibraryDateLineCell =
    "cell GB1DATEL scale=3000000 agency=540 usage=1\n"
    "M_COVR area 179.50,51.80 -179.50,51.80 -179.50,52.40 179.50,52.40 CATCOV=1 id=1\n"
    "DEPARE area 179.50,51.80 -179.50,51.80 -179.50,52.40 179.50,52.40 DRVAL1=100 DRVAL2=500 id=2\n";

class ChartLibraryWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.ok()) << folder_.error();
    ASSERT_EQ(manager_.Init(test::kS57Name), 1);
    MapManagerInstance = &manager_;
    form_ = std::make_unique<TFormCC>(nullptr);
  }
  void TearDown() override {
    form_.reset();
    MapManagerInstance = nullptr;
  }
  // Serves the main thread until the loading job has ended.
  bool WaitLoaded() {
    const auto until = std::chrono::steady_clock::now() + 20s;
    do {
      Application->ProcessMessages();
      std::this_thread::sleep_for(5ms);
      if (std::chrono::steady_clock::now() > until) return false;
    } while (form_->catalog->busy);
    Application->ProcessMessages();
    return true;
  }
  PVirtualNode LeafOf(const std::string& name) {
    TVirtualStringTree* t = form_->VirtualTreeDatasets;
    for (PVirtualNode n = t->GetFirst(); n; n = t->GetNext(n)) {
      CatalogueNodeData d = form_->NodeData(n);
      if (!d.IsGroup() && DatasetNameOfKey(d.key) == name) return n;
    }
    return nullptr;
  }

  test::ChartFolder folder_{false, kLibraryDateLineCell};
  MapManager manager_;
  std::unique_ptr<TFormCC> form_;
};

TEST_F(ChartLibraryWindowTest, Layout) {
  EXPECT_EQ(form_->Caption.get(), "Chart Library");
  EXPECT_EQ(form_->ClientWidth, 1307);
  // Client height 259, held at a window height of at least 290.
  EXPECT_GE(form_->ClientHeight, 259);
  EXPECT_EQ(TSizeConstraints(form_->Constraints).MinHeight, 290);
  EXPECT_GE(form_->Height.get(), 290);
  EXPECT_EQ(form_->PanelCCLeft->Width.get(), 369);
  EXPECT_EQ(form_->LblCCInit->Caption.get(), "Loading list of charts");
  EXPECT_EQ(form_->BtnCCRemoveDataset->Caption.get(), "Remove Dataset");
  const char* captions[] = {"Overview", "World",    "General", "Coastal", "Coastal / Approach",
                            "Approach", "Harbor", "Plan"};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(form_->CheckCCB[i]->Caption.get(), captions[i]);
  EXPECT_EQ(form_->VirtualTreeDatasets->NodeDataSize.get(), 116);
}

TEST_F(ChartLibraryWindowTest, BuildsOneGroupPerOfficeOnTheLoadingThread) {
  form_->Show();
  ASSERT_TRUE(WaitLoaded());
  EXPECT_EQ(form_->ComboCCDatabase->Text, "(S57)");
  EXPECT_TRUE(form_->VirtualTreeDatasets->Visible);
  EXPECT_TRUE(form_->ComboCCDatabase->Enabled);
  EXPECT_TRUE(form_->BtnCCBMarkAll->Enabled);
  EXPECT_FALSE(form_->BtnCCRemoveDataset->Enabled);
  TVirtualStringTree* t = form_->VirtualTreeDatasets;
  std::vector<CatalogueNodeData> groups;
  for (PVirtualNode n = t->GetFirst(); n; n = t->GetNextSibling(n)) groups.push_back(form_->NodeData(n));
  ASSERT_EQ(groups.size(), 2u);
  for (const CatalogueNodeData& g : groups) {
    EXPECT_TRUE(g.IsGroup());
    EXPECT_TRUE(g.officeCode == 540 || g.officeCode == 550);
    EXPECT_FALSE(g.text.empty());
  }
  ASSERT_NE(LeafOf("GB1DATEL"), nullptr);
  ASSERT_NE(LeafOf("XX5DEMO1"), nullptr);
  EXPECT_EQ(form_->NodeData(t->NodeParent(LeafOf("GB1DATEL"))).officeCode, 540);
  EXPECT_EQ(form_->catalog->datasetCount, static_cast<int32_t>(form_->catalog->datasets.size()));
  EXPECT_TRUE(t->Text(LeafOf("XX5DEMO1")).ends_with("    XX5DEMO1"));
}

TEST_F(ChartLibraryWindowTest, SelectionShowsTheDatasetOfTheNodeKey) {
  form_->Show();
  ASSERT_TRUE(WaitLoaded());
  TVirtualStringTree* t = form_->VirtualTreeDatasets;
  PVirtualNode leaf = LeafOf("GB1DATEL");
  ASSERT_NE(leaf, nullptr);
  t->FocusedNode = leaf;
  t->Selected[leaf] = true;
  form_->catalog->SelectionChanged();
  EXPECT_GT(form_->MemoCCDatasetInfo->Lines->Count.get(), 0);
  // Without an S-57 importer nothing may be removed.
  EXPECT_FALSE(form_->BtnCCRemoveDataset->Enabled);
  // A group node clears the memo.
  t->FocusedNode = t->NodeParent(leaf);
  form_->catalog->SelectionChanged();
  EXPECT_EQ(form_->MemoCCDatasetInfo->Lines->Count.get(), 0);
  EXPECT_FALSE(form_->BtnCCRemoveDataset->Enabled);
}

TEST_F(ChartLibraryWindowTest, RemoveDatasetForTheProgramsOwnDatabaseAsksFirst) {
  auto importer = std::make_unique<S57Importer>();
  S57ImporterInstance = std::move(importer);
  form_->Show();
  ASSERT_TRUE(WaitLoaded());
  ASSERT_GT(form_->catalog->datasetCount, 1);
  TVirtualStringTree* t = form_->VirtualTreeDatasets;
  PVirtualNode leaf = LeafOf("GB1DATEL");
  ASSERT_NE(leaf, nullptr);
  t->FocusedNode = leaf;
  t->Selected[leaf] = true;
  form_->catalog->SelectionChanged();
  EXPECT_TRUE(form_->BtnCCRemoveDataset->Enabled);
  {
    ScriptedDialogs boxes;
    boxes.Answer(IDNO);
    form_->BtnCCRemoveDataset->Click();
    ASSERT_EQ(boxes.Requests.size(), 1u);
    EXPECT_EQ(boxes.Requests[0].caption, "Brisca");
    EXPECT_EQ(boxes.Requests[0].text,
              "WARNING: This will remove the cell GB1DATEL and all associated updates! Do you want to do this?");
    EXPECT_TRUE(manager_.IsBaseOpen("(S57)"));
  }
  // A group node: disabled.
  t->FocusedNode = t->NodeParent(leaf);
  form_->catalog->SelectionChanged();
  EXPECT_FALSE(form_->BtnCCRemoveDataset->Enabled);
  S57ImporterInstance.reset();
}

TEST_F(ChartLibraryWindowTest, FindSelectsTheFirstTextStartingSoWhateverTheCase) {
  form_->Show();
  ASSERT_TRUE(WaitLoaded());
  const CatalogueDatasets& sets = form_->catalog->datasets;
  ASSERT_FALSE(sets.texts.empty());
  std::string start = sets.texts.back().substr(0, 3);
  for (char& c : start) c = static_cast<char>(std::islower(static_cast<unsigned char>(c)) ? std::toupper(c) : std::tolower(c));
  size_t first = 0;
  while (first < sets.texts.size() && !util::AnsiSameText(sets.texts[first].substr(0, 3), start)) ++first;
  ASSERT_LT(first, sets.texts.size());
  form_->catalog->FindDataset(start);
  TVirtualStringTree* t = form_->VirtualTreeDatasets;
  EXPECT_EQ(t->FocusedNode.get(), form_->catalog->leafNodes[first]);
  EXPECT_TRUE(t->Selected[form_->catalog->leafNodes[first]]);
  // Nothing begins so: the focus stays.
  form_->catalog->FindDataset("zzzz-no-such");
  EXPECT_EQ(t->FocusedNode.get(), form_->catalog->leafNodes[first]);
}

TEST_F(ChartLibraryWindowTest, MarkAllAndClearAllTickEveryBand) {
  form_->Show();
  ASSERT_TRUE(WaitLoaded());
  form_->BtnCCBMarkAll->Click();
  EXPECT_EQ(form_->BandMask(), 0xFF);
  EXPECT_FALSE(form_->batch);
  form_->BtnCCBClearAll->Click();
  EXPECT_EQ(form_->BandMask(), 0);
}

TEST_F(ChartLibraryWindowTest, PickingADatabaseWhileLoadingStartsNoSecondJob) {
  form_->Show();
  form_->catalog->StartLoading();
  form_->catalog->StartLoading();
  ASSERT_TRUE(WaitLoaded());
  EXPECT_EQ(form_->catalog->datasetCount, static_cast<int32_t>(form_->catalog->datasets.size()));
  EXPECT_EQ(form_->catalog->leafNodes.size(), form_->catalog->datasets.size());
}

TEST_F(ChartLibraryWindowTest, LoadChartsHidesTheChartWindowsThroughTheMainWindow) {
  int hidden = 0;
  form_->hooks.hideChartWindows = [&] {
    ++hidden;
    form_->Hide();
  };
  form_->Show();
  ASSERT_TRUE(WaitLoaded());
  form_->BtnCCLoadCharts->Click();
  EXPECT_EQ(hidden, 1);
  EXPECT_FALSE(form_->Visible);
  // Without the main window's hook the library hides itself.
  form_->hooks.hideChartWindows = nullptr;
  form_->Show();
  ASSERT_TRUE(WaitLoaded());
  form_->BtnCCLoadCharts->Click();
  EXPECT_FALSE(form_->Visible);
}

TEST_F(ChartLibraryWindowTest, ClosingUnticksTheBands) {
  form_->Show();
  ASSERT_TRUE(WaitLoaded());
  form_->BtnCCBMarkAll->Click();
  form_->Close();
  EXPECT_FALSE(form_->Visible);
  EXPECT_EQ(form_->BandMask(), 0);
}

// The band boxes load the chosen database's outlines into the main view's
// catalogue layer: all bands with "Mark All", none with "Clear All".
TEST_F(ChartLibraryWindowTest, TheBandBoxesLoadTheMainViewsCatalogueLayer) {
  InstallChartCatalogueLayer();
  auto viewForm = test::MakeViewForm(640, 480);
  auto view = std::make_unique<MapView>();
  ASSERT_EQ(view->Init(viewForm->Handle, 28, nullptr), 1);
  TMapViewInitialValues values;
  values.centre = GeoPoint{deg2nrm(179.9), deg2nrm(52.1)};
  values.scale = 3000000;
  ASSERT_EQ(manager_.AddView(view.get(), &values), 1);
  MainMapView = view.get();
  form_->Show();
  ASSERT_TRUE(WaitLoaded());
  IChartCatalogueLayer* layer = view->CatalogueLayer();
  ASSERT_NE(layer, nullptr);
  int32_t count = -1, mask = -1;
  form_->BtnCCBMarkAll->Click();
  layer->GetCount(&count);
  layer->GetBandMask(&mask);
  EXPECT_GT(count, 0);
  EXPECT_EQ(mask, 0xFF);
  form_->BtnCCBClearAll->Click();
  layer->GetCount(&count);
  EXPECT_EQ(count, 0);
  MainMapView = nullptr;
  form_->Hide();
  manager_.RemoveView(28);
  view.reset();
}

}  // namespace
}  // namespace kovren

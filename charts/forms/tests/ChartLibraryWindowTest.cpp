// The chart library window over a kernel database made by the cell tool
// (offices 550 and 540, a cell across 180 degrees): the tree built on the
// loading thread with one group node per office, the dataset shown from
// the node's key, find by text start whatever the case, "Remove Dataset"
// disabled for group nodes and for databases that are not the program's
// own, "Mark All" and "Clear All", and no close while an import runs.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#include "charts/ChartCatalogueLink.h"
#include "charts/S57Importer.h"
#include "chartview/ChartFunctions.h"
#include "platform/com/ComObject.h"
#include "platform/util/FileIo.h"
#include "platform/zeza/CatalogueManager.h"
#include "platform/zeza/GeoDatabaseEnumerator.h"
#include "chartview/KernelAccess.h"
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
#include "platform/zeza/IXObjectInspector.h"
#include "platform/zeza/ZezaObjects.h"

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

// The lists are built below the user interface's priority. A tree that
// cannot be built (here: no object inspector to name the offices) ends the
// loading job: the controls stay disabled and the tree hidden until the
// window is shown again.
TEST_F(ChartLibraryWindowTest, ATreeThatCannotBeBuiltLeavesTheControlsDisabledUntilShownAgain) {
  std::atomic<int> nice{-100};
  {
    test::FactoryOverride refuse([&](const com::CLSID& clsid, const com::IID& iid, void** out) {
      if (clsid == zeza::CLSID_XObjectInspector) {
        nice = getpriority(PRIO_PROCESS, 0);
        *out = nullptr;
        return static_cast<HRESULT>(0x80040154u);
      }
      return zeza::CreateZezaObject(clsid, iid, out);
    });
    form_->Show();
    ASSERT_TRUE(WaitLoaded());
  }
  EXPECT_EQ(nice, 10) << "the loading thread's priority";
  EXPECT_FALSE(form_->VirtualTreeDatasets->Visible);
  for (TControl* c : std::initializer_list<TControl*>{form_->ComboCCDatabase, form_->EditCCFind,
                                                       form_->BtnCCLoadCharts, form_->BtnCCBMarkAll,
                                                       form_->CheckCCB[0]})
    EXPECT_FALSE(c->Enabled) << c->Name.get();
  form_->Hide();
  form_->Show();
  ASSERT_TRUE(WaitLoaded());
  EXPECT_TRUE(form_->VirtualTreeDatasets->Visible);
  EXPECT_TRUE(form_->ComboCCDatabase->Enabled);
  EXPECT_TRUE(form_->BtnCCLoadCharts->Enabled);
  EXPECT_TRUE(form_->CheckCCB[0]->Enabled);
  EXPECT_NE(LeafOf("XX5DEMO1"), nullptr);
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

// Picking a database in the box lists its charts again; the tree scrolls
// up and down only.
TEST_F(ChartLibraryWindowTest, PickingADatabaseListsItsChartsAndTheTreeStaysLeftAligned) {
  form_->Show();
  ASSERT_TRUE(WaitLoaded());
  {
    util::cLock guard(&form_->lock);
    form_->VirtualTreeDatasets->Clear();
  }
  ASSERT_EQ(LeafOf("XX5DEMO1"), nullptr);
  ASSERT_TRUE(static_cast<bool>(form_->ComboCCDatabase->OnSelect));
  form_->ComboCCDatabase->ItemIndex = form_->ComboCCDatabase->Items->IndexOf("(S57)");
  form_->ComboCCDatabase->OnSelect(form_->ComboCCDatabase);
  ASSERT_TRUE(WaitLoaded());
  EXPECT_NE(LeafOf("XX5DEMO1"), nullptr);

  ASSERT_TRUE(static_cast<bool>(form_->VirtualTreeDatasets->OnScroll));
  form_->VirtualTreeDatasets->OnScroll(form_->VirtualTreeDatasets, -30, 0);
  EXPECT_EQ(form_->VirtualTreeDatasets->OffsetX.get(), 0);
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

// Closing unticks the bands; Esc closes the window as its close box does
// (a station without a window manager has no close box).
TEST_F(ChartLibraryWindowTest, ClosingUnticksTheBands) {
  form_->Show();
  ASSERT_TRUE(WaitLoaded());
  form_->BtnCCBMarkAll->Click();
  form_->Close();
  EXPECT_FALSE(form_->Visible);
  EXPECT_EQ(form_->BandMask(), 0);

  form_->Show();
  ASSERT_TRUE(WaitLoaded());
  form_->BtnCCBMarkAll->Click();
  WORD key = VK_ESCAPE;
  ASSERT_TRUE(form_->OnKeyDown);
  form_->OnKeyDown(form_.get(), key, TShiftState());
  EXPECT_FALSE(form_->Visible);
  EXPECT_EQ(key, 0);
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

// A catalogue layer that only counts its loads and keeps the last mask.
class CountingLayer final : public IChartCatalogueLayer {
 public:
  int loads = 0, clears = 0;
  int32_t mask = -1;
  HRESULT QueryInterface(const com::IID&, void**) override { return E_NOINTERFACE; }
  uint32_t AddRef() override { return 1; }
  uint32_t Release() override { return 1; }
  HRESULT GetItemInfo(int32_t, com::Variant*) override { return S_FALSE; }
  HRESULT GetCount(int32_t* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT GetDatabase(com::IUnknown** db) override {
    *db = nullptr;
    return S_OK;
  }
  HRESULT GetBandMask(int32_t* m) override {
    *m = mask;
    return S_OK;
  }
  HRESULT LoadInArea(com::IUnknown*, const com::Variant&, int32_t, int32_t) override { return S_OK; }
  HRESULT LoadByNames(com::IUnknown*, const char16_t*) override { return S_OK; }
  HRESULT GetShowNames(int32_t* on) override {
    *on = 1;
    return S_OK;
  }
  HRESULT SetShowNames(int32_t) override { return S_OK; }
  HRESULT Draw(HDC, com::IUnknown*, int32_t, int32_t, int32_t, int32_t, COLORREF, COLORREF, COLORREF) override {
    return S_OK;
  }
  HRESULT GetItemName(int32_t, std::u16string*) override { return S_FALSE; }
  HRESULT GetItemTitle(int32_t, std::u16string*) override { return S_FALSE; }
  HRESULT GetItemBounds(int32_t, int32_t*, int32_t*, int32_t*, int32_t*) override { return S_FALSE; }
  HRESULT FindNext(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t* index) override {
    *index = -1;
    return S_FALSE;
  }
  HRESULT Load(com::IUnknown* db, int32_t bandMask, int32_t) override {
    if (db) {
      ++loads;
      mask = bandMask;
    } else {
      ++clears;
      mask = 0;
    }
    return S_OK;
  }
};

// The library over a main view whose catalogue layer counts its loads.
class ChartLibraryLayerTest : public ChartLibraryWindowTest {
 protected:
  void SetUp() override {
    ChartLibraryWindowTest::SetUp();
    saved_ = CatalogueLayerHooks().create;
    CatalogueLayerHooks().create = [this] {
      layer_ = new CountingLayer;
      return layer_;
    };
    viewForm_ = test::MakeViewForm(640, 480);
    view_ = std::make_unique<MapView>();
    ASSERT_EQ(view_->Init(viewForm_->Handle, 28, nullptr), 1);
    TMapViewInitialValues values;
    values.centre = GeoPoint{deg2nrm(179.9), deg2nrm(52.1)};
    values.scale = 3000000;
    ASSERT_EQ(manager_.AddView(view_.get(), &values), 1);
    MainMapView = view_.get();
    ASSERT_NE(view_->CatalogueLayer(), nullptr);
  }
  void TearDown() override {
    MainMapView = nullptr;
    form_->Hide();
    manager_.RemoveView(28);
    view_.reset();  // deletes the layer
    CatalogueLayerHooks().create = saved_;
    ChartLibraryWindowTest::TearDown();
  }
  std::function<IChartCatalogueLayer*()> saved_;
  CountingLayer* layer_ = nullptr;
  std::unique_ptr<TForm> viewForm_;
  std::unique_ptr<MapView> view_;
};

// "Mark All" and "Clear All" change eight boxes with one reload each; a
// box clicked while the list loads is ignored; each load first empties the
// layer and unticks the boxes.
TEST_F(ChartLibraryLayerTest, BandBoxesReloadTheLayerOnceAndLoadingClearsThem) {
  form_->Show();
  ASSERT_TRUE(WaitLoaded());
  EXPECT_EQ(layer_->clears, 1) << "the load empties the layer";
  form_->BtnCCBMarkAll->Click();
  EXPECT_EQ(layer_->loads, 1);
  EXPECT_EQ(layer_->mask, 0xFF);
  form_->BtnCCBClearAll->Click();
  EXPECT_EQ(layer_->loads, 2);
  EXPECT_EQ(layer_->mask, 0);
  form_->CheckCCB[3]->Checked = true;  // Coastal
  EXPECT_EQ(layer_->loads, 3);
  EXPECT_EQ(layer_->mask, 1 << 3);
  // A new loading job unticks the boxes and empties the layer again.
  form_->catalog->StartLoading();
  ASSERT_TRUE(WaitLoaded());
  EXPECT_EQ(form_->BandMask(), 0);
  EXPECT_EQ(layer_->mask, 0);
  EXPECT_EQ(layer_->clears, 2);
  // While busy a click loads nothing.
  form_->catalog->busy = true;
  form_->CheckCCB[0]->Checked = true;
  form_->catalog->busy = false;
  EXPECT_EQ(layer_->loads, 3);
}

// The main window's part: placement under the chart panel, the "Auto"
// buttons released by a double click (none before a mouse-up), and the
// find edit's keys taken by the key-panel selection.
TEST_F(ChartLibraryWindowTest, MainWindowHooksOfShowDoubleClickAndFind) {
  form_->hooks.placement = [] { return ChartLibraryHooks::Placement{1080, 60, 1200}; };
  int released = 0;
  form_->hooks.releaseAutoButtons = [&] { ++released; };
  bool panelMode = false;
  int panelKeys = 0;
  form_->hooks.sendPanelSelection = [&] {
    if (panelMode) ++panelKeys;
    return panelMode;
  };
  form_->Show();
  ASSERT_TRUE(WaitLoaded());
  EXPECT_EQ(form_->Top + form_->Height, 1080);
  EXPECT_EQ(form_->Left.get(), 60);
  EXPECT_EQ(form_->Width.get(), 1200);
  // The boundary boxes keep to the right edge.
  EXPECT_EQ(form_->GroupCCBoundaries->Left + form_->GroupCCBoundaries->Width, form_->ClientWidth - 4);

  form_->VirtualTreeDatasets->OnDblClick(form_->VirtualTreeDatasets);
  EXPECT_EQ(released, 0) << "no mouse-up yet";
  form_->VirtualTreeDatasets->OnMouseUp(form_->VirtualTreeDatasets, mbLeft, TShiftState(), 5, 5);
  form_->VirtualTreeDatasets->OnDblClick(form_->VirtualTreeDatasets);
  EXPECT_EQ(released, 1);

  const CatalogueDatasets& sets = form_->catalog->datasets;
  ASSERT_FALSE(sets.texts.empty());
  form_->EditCCFind->Text = sets.texts.back().substr(0, 4);
  panelMode = true;
  WORD key = 'A';
  form_->EditCCFind->OnKeyUp(form_->EditCCFind, key, TShiftState());
  EXPECT_EQ(panelKeys, 1);
  EXPECT_EQ(form_->VirtualTreeDatasets->FocusedNode.get(), nullptr) << "the key went to the panel only";
  panelMode = false;
  form_->EditCCFind->OnKeyUp(form_->EditCCFind, key, TShiftState());
  EXPECT_NE(form_->VirtualTreeDatasets->FocusedNode.get(), nullptr);
}

// The import log the S-57 import left beside the database follows the
// dataset's attributes (the file is replaced here by known lines).
TEST_F(ChartLibraryWindowTest, TheDatasetInfoEndsWithItsImportLog) {
  form_->Show();
  ASSERT_TRUE(WaitLoaded());
  const std::string folder = ReadRegistryString(std::string(zeza::kDatabaseEnumKey) + "\\(S57)", "Folder");
  ASSERT_EQ(folder, folder_.charts().string());
  ASSERT_TRUE(util::WriteFileAtomic(folder + "/GB1DATEL.LLL", "Cell GB1DATEL imported\r\n2 warnings\r\n"));
  TVirtualStringTree* t = form_->VirtualTreeDatasets;
  PVirtualNode leaf = LeafOf("GB1DATEL");
  ASSERT_NE(leaf, nullptr);
  t->FocusedNode = leaf;
  t->Selected[leaf] = true;
  form_->catalog->SelectionChanged();
  TStrings* lines = form_->MemoCCDatasetInfo->Lines;
  const int n = lines->Count;
  ASSERT_GE(n, 4);
  EXPECT_EQ(lines->Strings[n - 4], "");
  EXPECT_EQ(lines->Strings[n - 3], "S57 Import log:");
  EXPECT_EQ(lines->Strings[n - 2], "Cell GB1DATEL imported");
  EXPECT_EQ(lines->Strings[n - 1], "2 warnings");
  // Without the file (a dataset imported otherwise) no log lines.
  std::filesystem::remove(folder + "/GB1DATEL.LLL");
  form_->catalog->SelectionChanged();
  for (int i = 0; i < lines->Count; ++i) EXPECT_NE(std::string(lines->Strings[i]), "S57 Import log:");
}

// Holds an import at its first progress event until released.
class HeldImport final : public com::ComObject<zeza::ICatalogueEvents> {
 public:
  HRESULT Progress(int32_t, int32_t, int32_t, const std::u16string&) override {
    std::unique_lock<std::mutex> l(m_);
    reached_ = true;
    cv_.notify_all();
    cv_.wait(l, [this] { return released_; });
    return S_OK;
  }
  HRESULT Log(int32_t, const std::u16string&) override { return S_OK; }
  HRESULT Question(const std::u16string&, int32_t, int32_t*) override { return E_NOTIMPL; }
  bool WaitReached() {
    std::unique_lock<std::mutex> l(m_);
    return cv_.wait_for(l, 20s, [this] { return reached_; });
  }
  void Let() {
    std::lock_guard<std::mutex> l(m_);
    released_ = true;
    cv_.notify_all();
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  bool reached_ = false, released_ = false;
};

// While an S-57 import runs the window cannot be closed and keeps its
// bands; after it, closing unticks them.
TEST_F(ChartLibraryWindowTest, NoCloseWhileAnImportRuns) {
  S57ImporterInstance = std::make_unique<S57Importer>();
  ASSERT_EQ(S57ImporterInstance->Init(), 0);
  auto held = com::MakeCom<HeldImport>();
  uint32_t cookie = 0;
  zeza::ICatalogueManager* catalogue = S57ImporterInstance->Manager();
  ASSERT_TRUE(SUCCEEDED(catalogue->Advise(held.As<com::IUnknown>().get(), &cookie)));
  int tasksEnded = 0;
  form_->hooks.chartTaskEnded = [&] { ++tasksEnded; };
  form_->Show();
  ASSERT_TRUE(WaitLoaded());
  form_->BtnCCBMarkAll->Click();
  std::filesystem::create_directories(folder_.path() / "import");
  auto written = zeza::tools::WriteS57Cells("cell XX5HELD1 scale=50000 agency=550 usage=4\n"
                                            "M_COVR area 10.0,54.0 10.1,54.0 10.1,54.1 10.0,54.1 CATCOV=1 id=1\n",
                                            (folder_.path() / "import").string());
  ASSERT_TRUE(written) << written.error();
  const std::string cell = written->front();
  std::thread import([&] { catalogue->Import(u"(S57)", {util::AnsiToUtf16(cell)}, zeza::CATALOGUE_IGNORE_ERRORS); });
  ASSERT_TRUE(held->WaitReached());
  ASSERT_TRUE(S57ImporterInstance->Busy());
  form_->Close();
  EXPECT_TRUE(form_->Visible) << "refused while importing";
  EXPECT_EQ(form_->BandMask(), 0xFF);
  EXPECT_EQ(tasksEnded, 1) << "a refused close ends the chart task too";
  held->Let();
  import.join();
  catalogue->Unadvise(cookie);
  EXPECT_FALSE(S57ImporterInstance->Busy());
  form_->Close();
  EXPECT_FALSE(form_->Visible);
  EXPECT_EQ(form_->BandMask(), 0);
  EXPECT_EQ(tasksEnded, 2);
  S57ImporterInstance.reset();
}

}  // namespace
}  // namespace kovren

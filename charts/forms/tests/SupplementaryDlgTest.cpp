// The supplementary data dialog over the chart manager of the synthetic
// chart with its tide and piracy data sets: the databases of the checked
// chart sets, the sets fixed in S-52 mode, a switch kept in
// Supplementary.ini, and the double click that opens the overlay inspector
// only on an "AIO" item.
#include <gtest/gtest.h>

#include <memory>

#include "charts/forms/TSupplementaryDlg.h"
#include "chartview/MapManager.h"
#include "chartview/MapView.h"
#include "chartview/tests/ChartViewTestSupport.h"
#include "platform/util/FileIo.h"
#include "platform/util/IniFile.h"
#include "platform/zeza/Geodesy.h"

namespace kovren {
namespace {

using namespace vcl;

constexpr int32_t kTideSet = 183;
constexpr int32_t kPiracySetType = 229;

std::string PiracyCell() {
  std::string text;
  util::ReadFileString(std::string(KOVREN_SOURCE_DIR) + "/platform/zeza/tools/sample-piracy.txt", text);
  return text;
}

class SupplementaryDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.ok()) << folder_.error();
    ASSERT_EQ(manager_.Init(test::kS57Name), 1);
    MapManagerInstance = &manager_;
    form_ = test::MakeViewForm(800, 600);
    ASSERT_EQ(view_.Init(form_->Handle, 27, nullptr), 1);
    TMapViewInitialValues values;
    values.centre = GeoPoint{deg2nrm(10.65), deg2nrm(59.09)};
    values.scale = 30000;
    ASSERT_EQ(manager_.AddView(&view_, &values), 1);
    MainMapView = &view_;
    dlg_ = std::make_unique<TSupplementaryDlg>(nullptr);
    dlg_->hooks.chartSets = [this] { return chartSets_; };
    dlg_->hooks.placement = [](int& height, int& width) {
      height = 1024, width = 1000;
      return true;
    };
    dlg_->hooks.chartRefresh = [this] { ++refreshes_; };
    dlg_->hooks.openOverlayInspector = [this] { return ++inspectorOpened_, true; };
  }
  void TearDown() override {
    dlg_.reset();
    MainMapView = nullptr;
    MapManagerInstance = nullptr;
    manager_.RemoveView(27);
  }
  int ItemOf(int32_t type) {
    for (size_t i = 0; i < dlg_->sets().size(); ++i)
      if (dlg_->sets()[i].type == type) return static_cast<int>(i);
    return -1;
  }

  test::ChartFolder folder_{false, PiracyCell()};
  MapManager manager_;
  std::unique_ptr<TForm> form_;
  MapView view_;
  std::unique_ptr<TSupplementaryDlg> dlg_;
  std::vector<std::pair<std::string, bool>> chartSets_;
  int refreshes_ = 0, inspectorOpened_ = 0;
};

TEST_F(SupplementaryDlgTest, CheckedChartSetsByTheirDatabaseName) {
  EXPECT_EQ(SupplementaryDatabaseName("(S57) [2]"), "(S57)");
  EXPECT_EQ(SupplementaryDatabaseName("(S57)"), "(S57)");
  // Nothing checked: both lists stay empty.
  chartSets_ = {{"(S57) [2]", false}};
  dlg_->Show();
  EXPECT_EQ(dlg_->cmbDatabase->Items->Count.get(), 0);
  EXPECT_EQ(dlg_->cklSuppData->Items->Count.get(), 0);
  dlg_->Hide();
  // A checked entry with a part in brackets; an unknown database has no
  // sets and is left out.
  chartSets_ = {{"Other", true}, {"(S57) [2]", true}};
  dlg_->Show();
  EXPECT_EQ(dlg_->Top.get(), 1024 - dlg_->Height.get());
  EXPECT_EQ(dlg_->Left.get(), 1000 - dlg_->Width.get());
  ASSERT_EQ(dlg_->cmbDatabase->Items->Count.get(), 1);
  EXPECT_EQ(dlg_->cmbDatabase->Items->Strings[0].get(), "(S57) [2]");
  ASSERT_GE(ItemOf(kTideSet), 0);
  ASSERT_GE(ItemOf(kPiracySetType), 0);
  EXPECT_EQ(dlg_->cklSuppData->Items->Count.get(), static_cast<int>(dlg_->sets().size()));
}

TEST_F(SupplementaryDlgTest, SetsFixedInS52ModeAndASwitchKeptInTheFile) {
  chartSets_ = {{"(S57)", true}};
  dlg_->s52Mode = true;
  dlg_->Show();
  const int tide = ItemOf(kTideSet), piracy = ItemOf(kPiracySetType);
  ASSERT_GE(tide, 0);
  ASSERT_GE(piracy, 0);
  EXPECT_FALSE(dlg_->cklSuppData->ItemEnabled[piracy]);
  EXPECT_TRUE(dlg_->cklSuppData->Checked[piracy]);  // its state is shown
  EXPECT_TRUE(dlg_->cklSuppData->ItemEnabled[tide]);
  dlg_->Hide();
  dlg_->s52Mode = false;
  dlg_->Show();
  EXPECT_TRUE(dlg_->cklSuppData->ItemEnabled[piracy]);

  // The tide set off: stored, the answered state shown, the chart
  // refreshed.
  dlg_->cklSuppData->ItemIndex = tide;
  dlg_->cklSuppData->Checked[tide] = false;
  dlg_->cklSuppDataClickCheck(nullptr);
  EXPECT_FALSE(dlg_->cklSuppData->Checked[tide]);
  EXPECT_EQ(refreshes_, 1);
  util::TIniFile ini(util::ProgramPath(".\\Supplementary.ini"));
  EXPECT_EQ(ini.ReadString(test::kS57Name, "183", ""), "0");
  dlg_->cklSuppData->Checked[tide] = true;
  dlg_->cklSuppDataClickCheck(nullptr);
  EXPECT_EQ(ini.ReadString(test::kS57Name, "183", ""), "1");
  EXPECT_TRUE(dlg_->cklSuppData->Checked[tide]);
}

TEST_F(SupplementaryDlgTest, DoubleClickOpensTheOverlayInspectorOnlyOnAnAioItem) {
  chartSets_ = {{"(S57)", true}};
  int layersUp = 0, queryDown = 0;
  dlg_->hooks.layersButtonUp = [&] { ++layersUp; };
  dlg_->hooks.queryButtonDown = [&] { ++queryDown; };
  dlg_->Show();
  ASSERT_GT(dlg_->cklSuppData->Items->Count.get(), 0);
  dlg_->cklSuppData->ItemIndex = 0;
  dlg_->cklSuppDataDblClick(nullptr);
  EXPECT_EQ(inspectorOpened_, 0);
  EXPECT_TRUE(dlg_->Visible);
  // An "AIO" item opens it; the dialog closes and the query goes down.
  dlg_->cklSuppData->Items->Strings[0] = "AIO notices";
  dlg_->cklSuppDataDblClick(nullptr);
  EXPECT_EQ(inspectorOpened_, 1);
  EXPECT_FALSE(dlg_->Visible);
  EXPECT_EQ(queryDown, 1);
  EXPECT_EQ(layersUp, 1);
  EXPECT_TRUE(dlg_->sets().empty());
}

}  // namespace
}  // namespace kovren

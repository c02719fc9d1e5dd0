#include "tools/forms/TEtaList.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/util/DateTime.h"
#include "platform/vcl/TPanel.h"
#include "texts/LngTexts.h"

namespace kovren {
namespace {

// Four waypoints at 10 kn: legs of 10, 20 and 5 NM; the second a 30-minute
// stop; the ship 5 NM from waypoint 2.
EtaInput FourWaypoints() {
  EtaInput in;
  in.waypoints = {{0, 0, 0, 0, "Start"}, {10, 0, 0, 0, ""}, {20, 0, 30, 0, "Pilot"}, {5, 0, 0, 0, "Berth"}};
  in.defaultSpeedTenths = 100;
  in.monitored = true;
  in.routeState = 1;
  in.approached = 1;
  in.selected = 1;
  in.distanceToApproachedNm = 5;
  in.sogKn = 8;
  in.clockNow = util::EncodeDate(2026, 12, 19) + util::EncodeTime(23, 0, 0, 0);
  in.shipTimeNow = util::EncodeDate(2026, 12, 19) + util::EncodeTime(22, 0, 0, 0);
  in.zoneHours = -3;
  return in;
}

class TEtaListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EtaListLink = {};
    EtaListLink.gather = [this] { return input; };
    EtaListLink.firstActiveWaypoint = [] { return 2; };
    EtaListLink.selectWaypoint = [this](int w) {
      selections.push_back(w);
      input.selected = w;
    };
    EtaListLink.setCheckWaypoints = [this](int s, int e) {
      input.checkStart = s;
      input.checkEnd = e;
      input.toolShown = s >= 0 && e >= 0;
    };
    EtaListLink.stepTimeBase = [this] { input.timeBase = (input.timeBase + 1) % 3; };
    EtaListLink.etaButton = [this](bool down) { buttonDown = down; };
    input = FourWaypoints();
    list = std::make_unique<TEtaList>(nullptr);
  }
  void TearDown() override {
    list.reset();
    EtaListLink = {};
  }
  std::vector<std::string> Rows() const {
    std::vector<std::string> v;
    for (int r = 1; r < list->EtaGrid->RowCount; ++r)
      v.push_back(std::string(list->EtaGrid->Cells[0][r]) + " " + std::string(list->EtaGrid->Cells[1][r]));
    return v;
  }
  // A click on the title row's column, or on a row's first column.
  void Click(int col, int row, vcl::TMouseButton button) {
    const vcl::TRect cell = list->EtaGrid->CellRect(col, row);
    list->EtaGridMouseDown(nullptr, button, {}, cell.Left + 3, cell.Top + 3);
  }
  EtaInput input;
  std::unique_ptr<TEtaList> list;
  std::vector<int> selections;
  bool buttonDown = false;
};

TEST_F(TEtaListTest, ShowingListsTheRemainingWaypointsAndLowersTheButton) {
  list->Show();
  EXPECT_TRUE(buttonDown);
  EXPECT_EQ(std::string(list->Caption), "WP ETAs");
  EXPECT_EQ(std::string(list->PanelEtaType->Caption), "planned speed");
  EXPECT_EQ(std::string(list->EtaGrid->Cells[0][0]), "All");
  EXPECT_EQ(std::string(list->EtaGrid->Cells[1][0]), "ETA");
  EXPECT_EQ(Rows(), (std::vector<std::string>{"2 19. 23:30", "3:Pilot 20. 01:30", "4:Berth(end) 20. 02:30"}));
  EXPECT_EQ(list->WaypointOfRow(1), 1);
  EXPECT_EQ(list->EtaGrid->Row, 1) << "the selected waypoint's row";
  EXPECT_EQ(list->EtaGrid->ColWidths[1], 70);
  list->Hide();
  EXPECT_FALSE(buttonDown);
}

TEST_F(TEtaListTest, TitleClicksStepTheValueModeTheTimeBaseAndTheFilter) {
  list->Show();
  // A left click in ETA mode steps the time base: UTC, then zone time.
  Click(1, 0, vcl::mbLeft);
  EXPECT_EQ(std::string(list->EtaGrid->Cells[1][0]), "ETA (UTC)");
  EXPECT_EQ(Rows()[0], "2 19. 22:30");
  Click(1, 0, vcl::mbLeft);
  EXPECT_EQ(std::string(list->EtaGrid->Cells[1][0]), "ETA (-3)");
  // A right click steps the value mode: TTG, then (any button) DTG.
  Click(1, 0, vcl::mbRight);
  EXPECT_EQ(std::string(list->Caption), "WP TTGs");
  EXPECT_EQ(Rows(), (std::vector<std::string>{"2 30 min", "3:Pilot 2 hr 30 min", "4:Berth(end) 3 hr 30 min"}));
  EXPECT_EQ(list->EtaGrid->ColWidths[1], 85);
  Click(1, 0, vcl::mbLeft);
  EXPECT_EQ(std::string(list->Caption), "WP DTGs");
  EXPECT_EQ(Rows()[2], "4:Berth(end) 30.00 NM");
  Click(1, 0, vcl::mbLeft);
  EXPECT_EQ(std::string(list->Caption), "WP ETAs");
  // The filter: Texts, then Stops (the selected and the last waypoint stay).
  Click(0, 0, vcl::mbLeft);
  EXPECT_EQ(std::string(list->EtaGrid->Cells[0][0]), "Texts");
  input.selected = -1;
  Click(0, 0, vcl::mbLeft);
  EXPECT_EQ(std::string(list->EtaGrid->Cells[0][0]), "Stops");
  ASSERT_EQ(Rows().size(), 2u);
  EXPECT_EQ(Rows()[0].substr(0, 7), "3:Pilot");
}

TEST_F(TEtaListTest, RightClicksPickTheCheckWaypointsAndAgainRemoveThem) {
  list->Show();
  Click(0, 3, vcl::mbRight);  // waypoint 3 (index 3) with waypoint 1 selected
  EXPECT_EQ(input.checkStart, 1);
  EXPECT_EQ(input.checkEnd, 3);
  EXPECT_TRUE(input.toolShown);
  EXPECT_EQ(std::string(list->PanelEtaType->Caption), "Eta tool speed");
  EXPECT_EQ(list->CheckRow(1), true);
  EXPECT_EQ(list->CheckRow(2), false);
  Click(0, 3, vcl::mbRight);  // the same again: both go, the panel hides
  EXPECT_EQ(input.checkStart, -1);
  EXPECT_EQ(input.checkEnd, -1);
  EXPECT_FALSE(input.toolShown);
  EXPECT_EQ(std::string(list->PanelEtaType->Caption), "planned speed");
}

TEST_F(TEtaListTest, SelectingARowSelectsItsWaypointOnAMonitoredRoute) {
  list->Show();
  bool can = true;
  list->EtaGridSelectCell(nullptr, 0, 2, can);
  EXPECT_EQ(selections, (std::vector<int>{2}));
  list->EtaGridSelectCell(nullptr, 0, 2, can);  // already selected
  EXPECT_EQ(selections.size(), 1u);
  // Without a monitored route the dashes row selects nothing.
  input.monitored = false;
  list->Update();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"--- ---"}));
  list->EtaGridSelectCell(nullptr, 0, 1, can);
  EXPECT_EQ(selections.size(), 1u);
}

TEST_F(TEtaListTest, TheActualSpeedTitleAndAStoppedShip) {
  input.actualSpeed = true;
  input.sogKn = 0;
  list->Show();
  EXPECT_EQ(std::string(list->PanelEtaType->Caption), "actual speed");
  for (int r = 1; r < list->EtaGrid->RowCount; ++r) EXPECT_EQ(std::string(list->EtaGrid->Cells[1][r]), "--. --:--");
}

// The speed titles are the language file's AuxText 31 (planned) and 32
// (actual), message texts 40 and 41, once a language set them.
TEST_F(TEtaListTest, TheSpeedTitlesComeFromTheLanguageTexts) {
  LngTexts[40] = "ETA planlagt fart";
  LngTexts[41] = "ETA faktisk fart";
  list->Show();
  EXPECT_EQ(std::string(list->PanelEtaType->Caption), "ETA planlagt fart");
  input.actualSpeed = true;
  list->Update();
  EXPECT_EQ(std::string(list->PanelEtaType->Caption), "ETA faktisk fart");
  // The ETA tool's speed keeps its own title.
  input.toolShown = true;
  list->Update();
  EXPECT_EQ(std::string(list->PanelEtaType->Caption), "Eta tool speed");
  LngTexts[40].clear();
  LngTexts[41].clear();
}

}  // namespace
}  // namespace kovren

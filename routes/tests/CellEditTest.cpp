#include "routes/CellEdit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/util/Paths.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/WinUser.h"
#include "platform/zeza/Geodesy.h"
#include "routes/LegTimes.h"
#include "routes/RouteEditorLink.h"
#include "routes/RouteMonitor.h"
#include "shell/Settings.h"

namespace kovren {
namespace {

class CellEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PrimaryRoute = R_typ{};
    ActiveRoute = &PrimaryRoute;
    PrimaryRoute.number = 5;
    PrimaryRoute.state = 3;
    PrimaryRoute.count = 3;
    PrimaryRoute.stdSpeed = 100;
    for (int i = 0; i < 3; ++i) PrimaryRoute.wp[i].pos = GeoPoint{deg2nrm(5), deg2nrm(59 + 0.1 * i)};
    LegTable = LegTableState{};
    Settings.tc_ap_type = 3;  // no track control
  }
  void TearDown() override {
    PrimaryRoute = R_typ{};
    LegTable = LegTableState{};
    Settings.tc_ap_type = 0;
    Settings.tc_radius_min = 0;
  }
  WP_typ& Wp(int row) { return PrimaryRoute.wp[row - 1]; }
};

TEST_F(CellEditTest, PositionsFromTheMaskedText) {
  struct Case {
    int col;
    const char* text;
    bool stored;
    double degrees;
  };
  const Case cases[] = {
      {2, " 45\xB0 12.345' N", true, 45 + 12.345 / 60},  {2, " 45\xB0 12.345' S", true, -(45 + 12.345 / 60)},
      {2, " 90\xB0 00.000' N", true, 90},                {2, " 91\xB0 00.000' N", false, 0},
      {2, " 90\xB0 00.001' S", false, 0},                {2, " 4x\xB0 12.345' N", false, 0},
      {3, "010\xB0 30.000' W", true, -10.5},             {3, "181\xB0 00.000' E", false, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    const GeoPoint before = Wp(2).pos;
    const CellEditOutcome out = ApplyCellText(2, c.col, c.text);
    EXPECT_EQ(out.stored, c.stored) << c.text;
    const int32_t got = c.col == 2 ? Wp(2).pos.y : Wp(2).pos.x;
    if (c.stored) {
      EXPECT_NEAR(nrm2deg(got), c.degrees, 2e-5) << c.text;
    } else {
      EXPECT_EQ(Wp(2).pos, before) << c.text << ": a refused position changes nothing";
      EXPECT_FALSE(out.refusal.empty());
    }
  }
}

TEST_F(CellEditTest, NumbersAreRoundedAndClampedIntoTheirFields) {
  ASSERT_TRUE(ApplyCellText(1, 6, "12.34").stored);
  EXPECT_EQ(Wp(1).speed, 123);
  ASSERT_TRUE(ApplyCellText(1, 6, "99999").stored);
  EXPECT_EQ(Wp(1).speed, 65535) << "clamped";
  ASSERT_TRUE(ApplyCellText(1, 6, "-3").stored);
  EXPECT_EQ(Wp(1).speed, 0);
  ASSERT_TRUE(ApplyCellText(1, 7, "0.255 NM").stored);
  EXPECT_EQ(Wp(1).lane, 26);
  ASSERT_TRUE(ApplyCellText(1, 8, "1e9").stored);
  EXPECT_EQ(Wp(1).turn, 65535);
  ASSERT_TRUE(ApplyCellText(1, 11, "2.7").stored);
  EXPECT_EQ(Wp(1).delay, 2);
  ASSERT_TRUE(ApplyCellText(1, 11, "junk").stored);
  EXPECT_EQ(Wp(1).delay, 0);
  ASSERT_TRUE(ApplyCellText(1, 12, "Pilot").stored);
  EXPECT_EQ(Wp(1).notes, "Pilot");
  EXPECT_FALSE(ApplyCellText(1, 5, "90").stored) << "the course is computed";
  EXPECT_FALSE(ApplyCellText(9, 6, "1").stored) << "no such row";
}

TEST_F(CellEditTest, TurnRateSetsTheRadiusAndNeverDividesByZero) {
  Wp(1).speed = 120;  // 12 kn
  ASSERT_TRUE(ApplyCellText(1, 9, "30").stored);
  EXPECT_EQ(Wp(1).rateOfTurn10, 300);
  EXPECT_EQ(Wp(1).turn, 38) << "120 / (300 x 0.6 x pi/180) + 0.5 = 38.7";
  for (const char* bad : {"0", "junk", "-5", "0.04"}) {
    const CellEditOutcome out = ApplyCellText(1, 9, bad);
    EXPECT_FALSE(out.stored) << bad;
    EXPECT_EQ(Wp(1).turn, 38) << bad;
  }
  ASSERT_TRUE(ApplyCellText(1, 9, "0.05").stored);
  EXPECT_EQ(Wp(1).turn, 11459) << "0.1 degree a minute at 12 kn";
  Wp(1).speed = 65535;
  ASSERT_TRUE(ApplyCellText(1, 9, "0.05").stored);
  EXPECT_EQ(Wp(1).turn, 65535) << "a radius beyond the field is clamped";
}

// A radius below the track-control minimum is refused with the language
// file's warning box; the minimum itself and 0 (the default) are stored
// without a box.
TEST_F(CellEditTest, TrackControlMinimumRadius) {
  const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "celledit_lng";
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "english.lng") << "[AuxText]\r\n16=Turn radius below the minimum\r\n";
  util::SetProgramFolder(folder.string());
  vcl::ScriptedDialogs dialogs;
  Settings.tc_ap_type = 0;
  Settings.tc_radius_min = 10;
  Wp(1).turn = 30;
  EXPECT_FALSE(ApplyCellText(1, 8, "0.05").stored);
  EXPECT_EQ(Wp(1).turn, 30);
  ASSERT_EQ(dialogs.Requests.size(), 1u);
  EXPECT_EQ(dialogs.Requests[0].caption, "Warning !");
  EXPECT_EQ(dialogs.Requests[0].text, "Turn radius below the minimum");
  EXPECT_EQ(dialogs.Requests[0].flags, MB_ICONWARNING | MB_TOPMOST | MB_TASKMODAL);
  EXPECT_TRUE(ApplyCellText(1, 8, "0.10").stored);
  EXPECT_EQ(Wp(1).turn, 10);
  EXPECT_TRUE(ApplyCellText(1, 8, "0").stored) << "0: the route default";
  Settings.tc_ap_type = 3;  // without track control any radius goes
  EXPECT_TRUE(ApplyCellText(1, 8, "0.05").stored);
  EXPECT_EQ(dialogs.Requests.size(), 1u);
  util::SetProgramFolder("");
}

TEST_F(CellEditTest, TypedEtaIsLocalTimeWithTheZonesDaylightSaving) {
  setenv("TZ", "Europe/Oslo", 1);
  tzset();
  struct Case {
    int64_t now;
    const char* text;
    int64_t eta;
  };
  const Case cases[] = {
      {1500000000, "15.  14:30", 1500121801},  // 2017-07-15 14:30:01 CEST = 12:30:01 UTC
      {1512086400, "05.  14:30", 1512480601},  // 2017-12-05 14:30:01 CET = 13:30:01 UTC
  };
  for (const Case& c : cases) {
    LegTable.now = [c] { return c.now; };
    ASSERT_TRUE(ApplyCellText(4 - 1, 10, c.text).stored);
    EXPECT_EQ(LegTable.etaRefRow, 3);
    EXPECT_EQ(LegTable.etaReferenceTime, c.eta) << c.text;
  }
  ASSERT_TRUE(ApplyCellText(3, 10, "00.  00:00").stored);
  EXPECT_EQ(LegTable.etaRefRow, -1);
  unsetenv("TZ");
  tzset();
}

// A stop typed ahead of the ship makes that waypoint the one the panel
// times (the first with a stop, else the last), and the chart shows it.
TEST_F(CellEditTest, AStopMovesThePanelsEtaWaypoint) {
  RouteMon = RouteMonitor{};
  RouteMon.toWaypoint = 1;
  RouteMon.etaWaypoint = 2;
  int redraws = 0;
  RouteEditorLink.requestRedraw = [&] { ++redraws; };
  struct Step {
    int row;
    const char* text;
    int eta;
    int redraws;
  };
  const Step steps[] = {{2, "30 min", 1, 1}, {2, "45", 1, 1}, {3, "10", 1, 1}, {2, "0", 2, 2}};
  for (const Step& step : steps) {
    LegTable.commitPending = true;
    LegTable.editRow = step.row;
    LegTable.editCol = 11;
    LegTable.editText = step.text;
    ASSERT_TRUE(CommitCellEdit().stored) << step.text;
    EXPECT_EQ(RouteMon.etaWaypoint, step.eta) << step.row << " " << step.text;
    EXPECT_EQ(redraws, step.redraws) << step.row << " " << step.text;
  }
  RouteEditorLink.requestRedraw = nullptr;
  RouteMon = RouteMonitor{};
}

TEST_F(CellEditTest, CommitStoresTheWaitingCellIntoTheEditedRouteAndRecomputes) {
  LegTable.commitPending = true;
  LegTable.editRow = 2;
  LegTable.editCol = 3;
  LegTable.editText = "006\xB0 00.000' E";
  const CellEditOutcome out = CommitCellEdit();
  EXPECT_TRUE(out.stored);
  EXPECT_FALSE(LegTable.commitPending);
  EXPECT_NEAR(nrm2deg(Wp(2).pos.x), 6, 1e-5);
  EXPECT_GT(Wp(1).rlDistance, 0) << "legs recomputed";
  EXPECT_NE(Wp(1).course, 0);
  EXPECT_FALSE(CommitCellEdit().stored) << "nothing waits";
}

// A refused position, turn rate or ETA is told on the screen: the
// waypoint, the text and why, and what is kept; a value the Part takes by
// its leading number (a speed "abc" is 0, the route default) and the
// turn radius below the track-control minimum (its own box) are not.
TEST_F(CellEditTest, ARefusedCellIsToldWithItsWaypointTextAndWhatIsKept) {
  struct Told {
    std::string what, kept;
  };
  std::vector<Told> told;
  const auto keep = RouteEditorLink.refused;
  RouteEditorLink.refused = [&](const std::string& w, const std::string& k) { told.push_back({w, k}); };
  struct Case {
    int col;
    const char* text;
    const char* what;  // empty: nothing is told
    const char* kept;
  };
  const Case cases[] = {
      {2, " 91\xB0 00.000' N", "WP 2: latitude \" 91\xB0 00.000' N\" refused: beyond 90\xB0",
       "Enter up to 90\xB0 N or S; the waypoint keeps its position"},
      {3, "181\xB0 00.000' E", "WP 2: longitude \"181\xB0 00.000' E\" refused: beyond 180\xB0",
       "Enter up to 180\xB0 E or W; the waypoint keeps its position"},
      {9, "0", "WP 2: turn rate \"0\" refused: not above 0", "Enter a rate above 0\xB0/min; the turn radius is kept"},
      {10, "05.  1x:30", "WP 2: ETA \"05.  1x:30\" refused: dd.  hh:mm expected", "No required ETA is set"},
      {6, "abc", "", ""},
  };
  for (const Case& c : cases) {
    SetUp();
    told.clear();
    const GeoPoint before = Wp(2).pos;
    Wp(2).speed = 120;
    LegTable.commitPending = true;
    LegTable.editRow = 2;
    LegTable.editCol = c.col;
    LegTable.editText = c.text;
    CommitCellEdit();
    if (*c.what == 0) {
      EXPECT_TRUE(told.empty()) << c.text;
      continue;
    }
    ASSERT_EQ(told.size(), 1u) << c.text;
    EXPECT_EQ(told[0].what, c.what);
    EXPECT_EQ(told[0].kept, c.kept);
    EXPECT_EQ(Wp(2).pos, before) << c.text;
  }
  EXPECT_EQ(Wp(2).speed, 0) << "\"abc\" is the leading number 0: the route default";
  RouteEditorLink.refused = keep;
}

}  // namespace
}  // namespace kovren

namespace kovren {
namespace {

TEST(RouteDefaultsTest, TypedDefaultsOfZeroOrBeyondTheFieldAreRefused) {
  struct Case {
    RouteDefault which;
    const char* text;
    int position;  // -1: the up-down keeps its position
  };
  const Case cases[] = {
      {RouteDefault::Speed, "60", 600},    // above the arrows' 50 kn
      {RouteDefault::Speed, "3", 30},      {RouteDefault::Speed, "12,5", 125},
      {RouteDefault::Speed, "0", -1},      {RouteDefault::Speed, "-4", -1},
      {RouteDefault::Speed, "4000", -1},   // 40000 does not fit the field
      {RouteDefault::Speed, "3.", -1},     {RouteDefault::Speed, ".5", -1},
      {RouteDefault::Speed, "", -1},       {RouteDefault::Speed, "abc", -1},
      {RouteDefault::Lane, "0.15", 15},    {RouteDefault::Lane, "0.001", -1},
      {RouteDefault::Turn, "327.67", 32767}, {RouteDefault::Turn, "327.68", -1},
      {RouteDefault::Zone, "+2", 2},       {RouteDefault::Zone, "-3", -3},
      {RouteDefault::Zone, "99", 99},      {RouteDefault::Zone, "100", -1},
      {RouteDefault::Zone, "-99.6", -1},   {RouteDefault::Zone, "x", -1},
  };
  for (const Case& c : cases) {
    const std::optional<int> got = TypedDefaultPosition(c.which, c.text);
    EXPECT_EQ(got.value_or(-1), c.position) << c.text;
  }
}

TEST(RouteDefaultsTest, ChangesReachTheActiveRouteAndRouteOnesSettings) {
  PrimaryRoute = R_typ{};
  SecondaryRoute = R_typ{};
  LegTable = LegTableState{};
  ActiveRoute = &SecondaryRoute;
  Settings.wp_spd_std = 100;
  SetRouteDefault(RouteDefault::Speed, 600, true);
  EXPECT_EQ(SecondaryRoute.stdSpeed, 600);
  EXPECT_EQ(Settings.wp_spd_std, 100) << "route 2 leaves route 1's copy alone";
  EXPECT_TRUE(LegTable.defaultsChanged);
  EXPECT_EQ(SecondaryRoute.changed, 0) << "a speed does not mark the route";
  ActiveRoute = &PrimaryRoute;
  SetRouteDefault(RouteDefault::Lane, 15, true);
  EXPECT_EQ(PrimaryRoute.stdLane, 15);
  EXPECT_EQ(Settings.wp_index_std, 15);
  EXPECT_EQ(PrimaryRoute.changed, 1);
  Settings.wp_spd_std = Settings.wp_index_std = 0;
  PrimaryRoute = R_typ{};
  SecondaryRoute = R_typ{};
  LegTable = LegTableState{};
}

}  // namespace
}  // namespace kovren

namespace kovren {
namespace {

TEST(LegRowTest, GreatCircleAndDateLineLegs) {
  PrimaryRoute = R_typ{};
  ActiveRoute = &PrimaryRoute;
  PrimaryRoute.count = 2;
  struct Case {
    double lat1, lon1, lat2, lon2;
    uint8_t legKind;
    double distance, course;  // NM, degrees
  };
  const Case cases[] = {
      // JFK to LHR: 2997.7 NM on the geodesic, initial course about 51; 3116.1 NM on the rhumb line.
      {40.6, -73.8, 51.6, -0.5, 1, 2997.7, 51.0},
      {40.6, -73.8, 51.6, -0.5, 0, 3116.1, 77.0},
      // Across 180 degrees eastward: the short way, 60 NM at the equator.
      {0, 179.5, 0, -179.5, 0, 60.0, 90.0},
      {0, 179.5, 0, -179.5, 1, 60.0, 90.0},
  };
  for (const Case& c : cases) {
    PrimaryRoute.wp[0].pos = GeoPoint{deg2nrm(c.lon1), deg2nrm(c.lat1)};
    PrimaryRoute.wp[1].pos = GeoPoint{deg2nrm(c.lon2), deg2nrm(c.lat2)};
    PrimaryRoute.wp[0].legKind = c.legKind;
    UpdateLegRow(0);
    EXPECT_NEAR(PrimaryRoute.wp[0].rlDistance, c.distance, c.distance * 0.002) << c.lon1 << " " << int(c.legKind);
    EXPECT_NEAR(PrimaryRoute.wp[0].course, c.course, 1.0) << c.lon1 << " " << int(c.legKind);
  }
  PrimaryRoute = R_typ{};
}

}  // namespace
}  // namespace kovren

#include "routes/LegTimes.h"

#include <gtest/gtest.h>

#include <utility>

#include <cmath>
#include <cstdlib>

#include "platform/zeza/Geodesy.h"
#include "routes/RouteMonitor.h"
#include "shell/RhumbBearingDistance.h"
#include "shell/Settings.h"

namespace kovren {
namespace {

constexpr int64_t kNow = 1500000000;

// Three waypoints 10 NM apart northwards, 10 kn, a 30-minute stop at the
// second; no turn arcs.
void MakeRoute(R_typ& r, int32_t id, double lon) {
  r = R_typ{};
  r.number = id;
  r.state = 1;
  r.count = 3;
  r.stdSpeed = 100;
  for (int i = 0; i < 3; ++i) {
    r.wp[i].pos = GeoPoint{deg2nrm(lon), deg2nrm(59 + i / 6.0)};
    r.wp[i].straight = i < 2 ? 10 : 0;
    r.wp[i].course = 0;
    r.wp[i].turn = 10;
  }
  r.wp[1].delay = 30;
}

class LegTimesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LegTable = LegTableState{};
    LegTable.now = [] { return kNow; };
    RouteMon = RouteMonitor{};
    MakeRoute(PrimaryRoute, 11, 5);
    SecondaryRoute = R_typ{};
    ActiveRoute = &PrimaryRoute;
  }
  void TearDown() override {
    LegTable = LegTableState{};
    PrimaryRoute = R_typ{};
    SecondaryRoute = R_typ{};
    ActiveRoute = &PrimaryRoute;
    RouteMon = RouteMonitor{};
  }
  // Departure mode with route 1 leaving `hours` from now.
  void DepartIn(double hours) {
    LegTable.departureMode = true;
    LegTable.departure1 = DateTimeOfSeconds(kNow) + hours / 24;
  }
};

TEST_F(LegTimesTest, ArrivalOffsetsFollowSpeedsStopsAndTheWheelOver) {
  RouteMon.toWaypoint = 1;
  RouteMon.values.distanceToWheelOver = 5;
  LegTimesResult result;
  ASSERT_TRUE(FillLegTimes(&result));
  EXPECT_EQ(PrimaryRoute.wp[1].secondsToGo, 1800) << "5 NM at 10 kn";
  EXPECT_EQ(PrimaryRoute.wp[2].secondsToGo, 1800 + 1800 + 3600);
  EXPECT_EQ(result.etaTexts[0], "---") << "behind the ship";
  EXPECT_DOUBLE_EQ(result.totalDistance, 20);
  EXPECT_DOUBLE_EQ(result.totalHours, 2.5);
  EXPECT_EQ(PrimaryRoute.wp[1].rateOfTurn10, 954) << "10 kn on a 0.1 NM radius";

  // A typed ETA at waypoint 2 (row 2) is the reference.
  LegTable.etaRefRow = 2;
  LegTable.etaReferenceTime = kNow + 600;
  ASSERT_TRUE(FillLegTimes());
  EXPECT_EQ(PrimaryRoute.wp[1].secondsToGo, 600);
  EXPECT_EQ(PrimaryRoute.wp[2].secondsToGo, 600 + 1800 + 3600);

  // The rows before the typed ETA are counted back from it (shown only),
  // with the ship's display zone (wp_t_eta) taken off.
  setenv("TZ", "UTC", 1);
  tzset();
  LegTable.etaRefRow = 3;
  LegTable.etaReferenceTime = kNow + 7200;  // 04:40 on the 14th
  ASSERT_TRUE(FillLegTimes(&result));
  EXPECT_EQ(result.etaTexts[2], "14.  04:40");
  EXPECT_EQ(result.etaTexts[1], "14.  03:10") << "one hour of leg and the 30-minute stop before";
  EXPECT_EQ(result.etaTexts[0], "14.  02:10");
  EXPECT_EQ(PrimaryRoute.wp[2].secondsToGo, 7200);
  Settings.wp_t_eta = 2;
  ASSERT_TRUE(FillLegTimes(&result));
  EXPECT_EQ(result.etaTexts[2], "14.  02:40");
  // A zone west of the ship's is stored as a negative byte.
  Settings.wp_t_eta = static_cast<uint8_t>(-3);
  ASSERT_TRUE(FillLegTimes(&result));
  EXPECT_EQ(result.etaTexts[2], "14.  07:40");
  Settings.wp_t_eta = 0;
  // The system's zone offset is added back: the standard offset cancels, a
  // daylight-saving hour (July in New York) stays.
  const std::pair<const char*, const char*> zones[] = {
      {"Asia/Tokyo", "14.  04:40"}, {"America/New_York", "14.  05:40"}, {"Europe/Oslo", "14.  05:40"}};
  for (const auto& [zone, text] : zones) {
    setenv("TZ", zone, 1);
    tzset();
    ASSERT_TRUE(FillLegTimes(&result));
    EXPECT_EQ(result.etaTexts[2], text) << zone;
  }
  unsetenv("TZ");
  tzset();

  struct Refusal {
    const char* what;
    void (*set)();
  };
  const Refusal refusals[] = {
      {"no id", [] { PrimaryRoute.number = 0; }},
      {"empty", [] { PrimaryRoute.state = 0; }},
      {"edit waiting", [] { LegTable.commitPending = true; }},
  };
  for (const Refusal& r : refusals) {
    SetUp();
    r.set();
    EXPECT_FALSE(FillLegTimes()) << r.what;
  }
}

TEST_F(LegTimesTest, MarkersAlongTheRouteAtADateTime) {
  DepartIn(0);
  const double now = DateTimeOfSeconds(kNow);
  struct Case {
    double hours;
    int code;
    double northNm;  // from waypoint 1
  };
  const Case cases[] = {{-1, 1, 0}, {0.5, 2, 5}, {1.0, 2, 10}, {1.25, 2, 10}, {1.75, 2, 12.5}, {4, 3, 20}};
  for (const Case& c : cases) {
    EXPECT_EQ(RoutePositionAtTime(1, now + c.hours / 24), c.code) << c.hours;
    EXPECT_TRUE(RouteTimeMarker1Shown);
    float d = 0;
    double b = 0;
    RhumbBearingDistance(d, b, RouteTimeMarker1, PrimaryRoute.wp[0].pos);
    EXPECT_NEAR(d, c.northNm, 0.06) << c.hours;  // waypoints are 10 arc-minutes (10.02 NM) apart
  }
  EXPECT_EQ(ActiveRoute, &PrimaryRoute);
  // A placed marker has the overlays redrawn; none placed, no redraw.
  int redraws = 0;
  LegTable.markersPlaced = [&] { ++redraws; };
  RoutePositionAtTime(1, now);
  EXPECT_EQ(redraws, 1);
  RoutePositionAtTime(2, now);
  EXPECT_EQ(redraws, 1);
  // Route 2 selected but empty: both off.
  EXPECT_EQ(RoutePositionAtTime(2, now), 0);
  EXPECT_FALSE(RouteTimeMarker1Shown);
  EXPECT_FALSE(RouteTimeMarker2Shown);
  EXPECT_EQ(RoutePositionAtTime(0, now), -1);
  EXPECT_EQ(RoutePositionAtTime(4, now), -1);
}

// The weather dialog's departure time is the reference of the queries only:
// the table keeps showing arrivals from own ship's wheel-over distance, and
// a query after it counts again from the route's start.
TEST_F(LegTimesTest, DepartureModeLeavesTheTableOnOwnShip) {
  DepartIn(24);
  RouteMon.toWaypoint = 1;
  RouteMon.values.distanceToWheelOver = 5;
  LegTimesResult result;
  ASSERT_TRUE(FillLegTimes(&result));
  EXPECT_EQ(result.etaTexts[0], "---") << "behind the ship";
  EXPECT_EQ(PrimaryRoute.wp[1].secondsToGo, 1800) << "5 NM at 10 kn";
  EXPECT_EQ(PrimaryRoute.wp[2].secondsToGo, 1800 + 1800 + 3600);
  ASSERT_TRUE(FillLegTimes());
  EXPECT_EQ(PrimaryRoute.wp[0].secondsToGo, 0);
  EXPECT_EQ(PrimaryRoute.wp[1].secondsToGo, 3600);
}

TEST_F(LegTimesTest, DateRangeAndSamplesEveryQuarterHour) {
  DepartIn(24);  // tomorrow
  double from = 0, to = 0;
  ASSERT_TRUE(GetRouteDateRange(from, to));
  const double now = DateTimeOfSeconds(kNow);
  EXPECT_NEAR(from, now + 1, 1e-6);
  EXPECT_NEAR(to, now + 1 + 2.5 / 24, 1e-6);

  std::vector<RoutePoint> points;
  ASSERT_EQ(SampleRoutePoints(&points, 1, now, now + 2), 1);
  ASSERT_EQ(points.size(), 11u) << "2.5 hours in quarters, both ends";
  EXPECT_DOUBLE_EQ(points[0].speed, 0) << "at the start";
  EXPECT_DOUBLE_EQ(points[1].speed, 10);
  EXPECT_DOUBLE_EQ(points[5].speed, 0) << "in the stop at waypoint 2";
  EXPECT_DOUBLE_EQ(points[6].speed, 0);
  EXPECT_DOUBLE_EQ(points[7].speed, 10);
  EXPECT_EQ(points[5].lat, PrimaryRoute.wp[1].pos.y);
  // A window before the route: nothing, but computed.
  EXPECT_EQ(SampleRoutePoints(&points, 1, now, now + 0.5), 1);
  EXPECT_TRUE(points.empty());
  EXPECT_EQ(SampleRoutePoints(&points, 3, now, now + 2), 0);
  EXPECT_EQ(SampleRoutePoints(nullptr, 1, now, now + 2), 0);
  EXPECT_EQ(SampleRoutePoints(&points, 2, now, now + 2), 0) << "route 2 is empty";
}

TEST_F(LegTimesTest, AWaitingCellEditIsStoredIntoItsOwnRoute) {
  MakeRoute(SecondaryRoute, 12, 6);
  ActiveRoute = &SecondaryRoute;  // the editor works on route 2
  LegTable.editPending = true;
  LegTable.commitCellEdit = [] { ActiveRoute->wp[0].lane = 777; };
  double from = 0, to = 0;
  ASSERT_TRUE(GetRouteDateRange(from, to));
  EXPECT_EQ(SecondaryRoute.wp[0].lane, 777);
  EXPECT_EQ(PrimaryRoute.wp[0].lane, 0) << "never into route 1";
  EXPECT_EQ(ActiveRoute, &SecondaryRoute);
  EXPECT_FALSE(LegTable.editPending);
}

}  // namespace
}  // namespace kovren

#include "routes/RouteMonitor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <initializer_list>
#include <limits>
#include <utility>
#include <vector>

#include "alerts/AlarmManager.h"
#include "alerts/AlertHooks.h"
#include "platform/zeza/Geodesy.h"
#include "shell/AutopilotState.h"
#include "shell/GlobalTables.h"
#include "shell/Settings.h"
#include "shell/TextFormats.h"

namespace kovren {
namespace {

GeoPoint MonitorAt(double lat, double lon) { return GeoPoint{deg2nrm(lon), deg2nrm(lat)}; }

void ShipAt(const GeoPoint& p) {
  OwnShipPoint = p;
  OwnShipState.ownLat = nrm2deg(p.y);
  OwnShipState.ownLon = nrm2deg(p.x);
}

// `distance` NM from `from` in direction `azimuth` degrees.
GeoPoint Offset(const GeoPoint& from, double azimuth, double distance) {
  return DirPosComputation_f(from, deg2rad(azimuth), distance);
}

// Route 1 through the given positions, with its legs and turns computed as
// the route editor does, activated at waypoint 1 as route activation does.
void MakeRoute(std::initializer_list<GeoPoint> points, uint16_t lane = 100, uint16_t turn = 50) {
  PrimaryRoute = R_typ{};
  ActiveRoute = &PrimaryRoute;
  R_typ& r = PrimaryRoute;
  r.number = 42;
  r.count = static_cast<int32_t>(points.size());
  r.stdLane = 10;
  r.stdSpeed = 100;
  r.stdTurn = 10;
  int i = 0;
  for (const GeoPoint& p : points) {
    r.wp[i].pos = p;
    r.wp[i].lane = lane;
    r.wp[i].turn = turn;
    ++i;
  }
  for (i = 0; i + 1 < r.count; ++i) RhumbBearingDistance(r.wp[i].rlDistance, r.wp[i].course, r.wp[i].pos, r.wp[i + 1].pos);
  r.wp[r.count - 1].course = r.wp[r.count - 2].course;
  for (i = 0; i < r.count; ++i) ComputeWaypointTurn(i);
  for (i = 0; i < r.count; ++i) ComputeLegCourse(i);
}

class RouteMonitorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartupComplete = true;
    OwnShipState = {};
    Autopilot = {};
    Settings.tc_ap_type = 3;  // no track control
    Settings.alarm_wp = true;
    Settings.wol_dist = 10;
    Settings.tc_warning = 0;
    Settings.select_wp_access = false;
    Settings.tc_lane_delta = 0;
    Settings.off_course_alarm_enabled = false;
    AlarmManagerInstance = &alarms_;
    RouteMon = RouteMonitor{};
    RouteMon.positionEstablished = true;
    // Eastward 0.5 degree along 59 N, then north.
    a_ = MonitorAt(59, 10);
    b_ = MonitorAt(59, 10.5);
    c_ = MonitorAt(59.25, 10.5);
    MakeRoute({a_, b_, c_});
    onLeg_ = MonitorAt(59, 10.2);
  }
  void TearDown() override {
    AlarmManagerInstance = nullptr;
    StartupComplete = false;
    PrimaryRoute = R_typ{};
    RouteMon = RouteMonitor{};
    RouteLink = {};
    Settings.tc_ap_type = 0;
    Settings.alarm_wp = false;
    Settings.wol_dist = 0;
  }
  // Activation, then ticks until the engage check and the hold-off are over.
  void Engage(const GeoPoint& at) {
    ShipAt(at);
    RouteMon.Activate(1);
    for (int i = 0; i < 6; ++i) RouteMon.Tick();
    ASSERT_EQ(RouteMon.engageCountdown, 0);
    ASSERT_EQ(RouteMon.holdoff, 0);
  }
  bool Raised(int instance, int id) {
    auto alert = alarms_.GetAlert(instance, id);
    return alert && alert->active;
  }
  int Listed(int id) {
    int n = 0;
    for (const TAlarm& a : alarms_.Alerts()) n += a.id == id;
    return n;
  }

  AlarmManager alarms_;
  GeoPoint a_, b_, c_, onLeg_;
};

TEST_F(RouteMonitorTest, OffTrackIsRaisedBeyondLaneOver098AndClearedBelowLaneOver102) {
  Engage(onLeg_);
  // The lane is 1 NM; own ship moves north (to port) of the eastbound leg.
  struct Step {
    double lanes;
    bool raised;
  };
  const Step steps[] = {{0, false},    {1.02, false}, {1.03, true},  {0.99, true},
                        {0.985, true}, {0.975, false}, {-1.03, true}, {0.5, false}};
  for (const Step& s : steps) {
    ShipAt(Offset(onLeg_, 0, s.lanes));
    RouteMon.Tick();
    EXPECT_NEAR(RouteMon.values.crossTrack, s.lanes, 1e-4) << s.lanes;
    EXPECT_EQ(RouteMon.offTrackRaised, s.raised) << s.lanes;
    EXPECT_EQ(Raised(1261, kAlertOffTrack), s.raised) << s.lanes;
  }
  // The no-alarm box clears it.
  ShipAt(Offset(onLeg_, 180, 2));
  RouteMon.Tick();
  ASSERT_TRUE(RouteMon.offTrackRaised);
  RouteMon.hooks.noAlarmChecked = [] { return true; };
  RouteMon.Tick();
  EXPECT_FALSE(RouteMon.offTrackRaised);
  EXPECT_FALSE(Raised(1261, kAlertOffTrack));
}

TEST_F(RouteMonitorTest, TheHoldOffAfterActivationKeepsOffTrackBack) {
  ShipAt(Offset(onLeg_, 0, 1.5));
  RouteMon.Activate(1);
  // The hold-off of 5 reaches 0 in the fifth tick.
  for (int tick = 1; tick <= 4; ++tick) {
    RouteMon.Tick();
    EXPECT_FALSE(RouteMon.offTrackRaised) << tick;
  }
  RouteMon.Tick();
  EXPECT_TRUE(RouteMon.offTrackRaised);
}

TEST_F(RouteMonitorTest, PassingTheWheelOverSwitchesTheLegAndRaisesNewWaypoint) {
  Engage(onLeg_);
  RouteMon.waypointPassed = false;
  const GeoPoint wheelOver = PrimaryRoute.wp[1].turnStart;
  ShipAt(Offset(wheelOver, 90, 0.01));
  RouteMon.Tick();
  EXPECT_EQ(RouteMon.toWaypoint, 2);
  EXPECT_TRUE(RouteMon.waypointPassed) << "for the conning word";
  EXPECT_TRUE(RouteMon.inTurnZone);
  EXPECT_TRUE(Raised(2, kAlertNewWaypoint));
  auto alert = alarms_.GetAlert(2, kAlertNewWaypoint);
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->text, "New WP, Change course");
  // Through the turn to its end: the turn zone is left.
  ShipAt(Offset(PrimaryRoute.wp[1].turnEnd, 0, 0.02));
  RouteMon.Tick();
  RouteMon.Tick();
  EXPECT_FALSE(RouteMon.inTurnZone);
  EXPECT_EQ(RouteMon.toWaypoint, 2);
}

// With an NP5500 (autopilot type 2) the end of a turn asks for the next
// waypoint but one: the autopilot's track stage becomes 1, which its input
// raises to 2 and the 1 s tick serves. Other autopilots leave it alone; a
// stage already running is not restarted.
TEST_F(RouteMonitorTest, TheEndOfATurnAsksAnNp5500ForTheNextWaypointButOne) {
  struct Case {
    int apType;
    int32_t stageBefore;
    int32_t stageAfter;
  };
  const Case cases[] = {{2, 0, 1}, {2, 2, 2}, {0, 0, 0}, {1, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "type " << c.apType << " stage " << c.stageBefore);
    SetUp();
    Settings.tc_ap_type = c.apType;
    Engage(onLeg_);
    ShipAt(Offset(PrimaryRoute.wp[1].turnStart, 90, 0.01));
    RouteMon.Tick();
    ASSERT_TRUE(RouteMon.inTurnZone);
    Autopilot.np5500TrackStage = c.stageBefore;
    ShipAt(Offset(PrimaryRoute.wp[1].turnEnd, 0, 0.02));
    RouteMon.Tick();
    RouteMon.Tick();
    ASSERT_FALSE(RouteMon.inTurnZone);
    EXPECT_EQ(Autopilot.np5500TrackStage, c.stageAfter);
  }
}

TEST_F(RouteMonitorTest, InTheFirstTicksEveryTriggerSwitchesWithoutAnAlert) {
  ShipAt(Offset(PrimaryRoute.wp[1].turnStart, 90, 0.01));
  RouteMon.Activate(1);
  RouteMon.Tick();
  EXPECT_EQ(RouteMon.toWaypoint, 2);
  EXPECT_EQ(Listed(kAlertNewWaypoint), 0);
}

TEST_F(RouteMonitorTest, CourseChangeWarningsEscalateToNewWaypointWithTrackControl) {
  Settings.tc_ap_type = 0;
  Autopilot.state = 'T';
  OwnShipState.ownSog = 10;
  RouteMon.SetWarningLeadTimes();
  ASSERT_EQ(RouteMon.earlyWarningSeconds, 60);
  ASSERT_EQ(RouteMon.lastWarningSeconds, 30);
  Engage(onLeg_);
  const GeoPoint wheelOver = Offset(PrimaryRoute.wp[1].turnStart, 270, 0.1);  // wol 0.1 NM
  // 54 s to the wheel-over: the early warning 540.
  ShipAt(Offset(wheelOver, 270, 0.15));
  RouteMon.Tick();
  EXPECT_TRUE(Raised(1, kAlertEarlyCourseChange));
  // 18 s: the last warning turns the 540 into 262.
  ShipAt(Offset(wheelOver, 270, 0.05));
  RouteMon.Tick();
  EXPECT_FALSE(alarms_.GetAlert(1, kAlertEarlyCourseChange).has_value());
  EXPECT_TRUE(alarms_.GetAlert(1, kAlertNewWaypoint).has_value());
  EXPECT_EQ(Listed(kAlertLastCourseChange), 0);

  // SOG 0: no time, no warnings.
  OwnShipState.ownSog = 0;
  RouteMon.earlyWarningGiven = RouteMon.lastWarningGiven = false;
  RouteMon.Tick();
  EXPECT_EQ(RouteMon.values.timeToWheelOver, -1);
}

TEST_F(RouteMonitorTest, TheFinalWaypointAlertComesOnceAndAClosedRouteStartsAgain) {
  Engage(onLeg_);
  RouteMon.toWaypoint = 2;
  RouteMon.waypointPassed = false;
  // Close before the last waypoint it is not passed yet; abeam of it, it is.
  ShipAt(Offset(c_, 180, 0.05));
  RouteMon.Tick();
  EXPECT_FALSE(RouteMon.finalWaypointPassed);
  ShipAt(Offset(c_, 0, 0.05));
  RouteMon.Tick();
  EXPECT_TRUE(RouteMon.finalWaypointPassed);
  EXPECT_TRUE(RouteMon.waypointPassed);
  EXPECT_TRUE(Raised(2, kAlertFinalWaypoint));
  RouteMon.InstallRouteLink();
  EXPECT_EQ(CurrentRouteMonitorValues().trackStopMark, kTrackModeExitGrace) << "the autopilot input sees the exit coming";
  alarms_.ClearAlert(2, kAlertFinalWaypoint);
  // Every alert raised so far (the limit of a plain AcknowledgeAll is the
  // time the list was last copied for display, which this test never does).
  const double everything = std::numeric_limits<double>::max();
  alarms_.AcknowledgeAll(&everything);
  RouteMon.Tick();
  EXPECT_FALSE(Raised(2, kAlertFinalWaypoint)) << "once per activation";

  // Closed: the last waypoint within 0.1 NM of the first.
  const GeoPoint d = Offset(a_, 90, 0.05);
  MakeRoute({a_, b_, c_, d});
  Engage(onLeg_);
  RouteMon.toWaypoint = 3;
  ShipAt(Offset(d, PrimaryRoute.wp[2].course, 0.02));
  RouteMon.Tick();
  EXPECT_EQ(RouteMon.toWaypoint, 1);
  EXPECT_FALSE(RouteMon.finalWaypointPassed);
  EXPECT_EQ(Listed(kAlertFinalWaypoint), 0);
}

// The switch at a waypoint: at a course change of 15 degrees or less own
// ship switches abeam of the point the wheel-over lead before the turn
// start, wherever it is in the lane; at a larger change, on the wheel-over
// line. With the lead switched off (negative), only passing the waypoint
// abeam switches.
TEST_F(RouteMonitorTest, TheSwitchPointFollowsTheCourseChangeAtTheWaypoint) {
  struct Case {
    double turn;      // course change at waypoint 1, degrees to port
    int16_t wol;      // 0.01 NM
    double before;    // NM along the leg before the turn start
    double north;     // NM to port of the leg
    bool switched;
  };
  const Case cases[] = {
      {10, 10, 0.15, 0.5, false},  // not yet abeam of the point 0.1 NM before the turn start
      {10, 10, 0.05, 0.5, true},   // abeam of it, half a lane off
      {10, 10, 0.05, 0, true},
      {40, 10, 0.05, 0.5, false},  // the wheel-over line is not reached this far off
      {10, -10, 0.05, 0, false},   // no lead: not before the waypoint
  };
  for (const Case& c : cases) {
    SetUp();
    Settings.wol_dist = c.wol;
    MakeRoute({a_, b_, Offset(b_, 90 - c.turn, 10)});
    Engage(onLeg_);
    const GeoPoint at = Offset(Offset(PrimaryRoute.wp[1].turnStart, 270, c.before), 0, c.north);
    ShipAt(at);
    RouteMon.Tick();
    EXPECT_EQ(RouteMon.toWaypoint, c.switched ? 2 : 1) << c.turn << " " << c.wol << " " << c.before << " " << c.north;
    TearDown();
  }
  SetUp();
  Settings.wol_dist = -10;
  Engage(onLeg_);
  ShipAt(Offset(b_, 90, 0.01));
  RouteMon.Tick();
  EXPECT_EQ(RouteMon.toWaypoint, 2) << "abeam of the waypoint with no lead";
}

// The arrival minute at the wheel-over, in local time; the chart is
// redrawn when the minute changes and not in between.
TEST_F(RouteMonitorTest, TheWheelOverArrivalMinuteRedrawsOncePerMinute) {
  setenv("TZ", "UTC", 1);
  tzset();
  std::vector<int> redraws;
  RouteMon.hooks.requestRedraw = [&](int cause) { redraws.push_back(cause); };
  const int64_t noon = 1500000000 - 1500000000 % 86400 + 12 * 3600;  // 12:00 UTC
  RouteMon.values.distanceToWheelOver = 5;
  struct Step {
    int64_t now;
    double sog;
    int clock;
    size_t redraws;
  };
  const Step steps[] = {
      {noon, 10, 1230, 1},       // 5 NM at 10 kn
      {noon + 20, 10, 1230, 1},  // the same minute
      {noon + 60, 10, 1231, 2},
      {noon + 60, 0, -1, 3},     // stopped: none
      {noon + 60, -1, -1, 3},
  };
  for (const Step& step : steps) {
    RouteMon.UpdateWheelOverArrivalClock(step.now, step.sog);
    EXPECT_EQ(RouteMon.wheelOverArrivalClock, step.clock) << step.now - noon << " " << step.sog;
    EXPECT_EQ(redraws.size(), step.redraws) << step.now - noon << " " << step.sog;
  }
  EXPECT_EQ(redraws.front(), 14);
  unsetenv("TZ");
  tzset();
}

TEST_F(RouteMonitorTest, CriticalPointsAlertOncePerPoint) {
  PrimaryRoute.wp[1].cpKind = 2;  // distance, 1 NM
  PrimaryRoute.wp[1].cpValue = 1;
  PrimaryRoute.cpCount = 1;
  PrimaryRoute.wp[501].pos = Offset(onLeg_, 90, 0.5);
  PrimaryRoute.wp[501].cpKind = 1;  // time: 6 minutes at 10 kn is 1 NM
  PrimaryRoute.wp[501].cpValue = 6;
  OwnShipState.ownSog = 10;
  std::vector<int> shown;
  RouteMon.hooks.showCriticalPoint = [&shown](int i) { shown.push_back(i); };
  Engage(onLeg_);
  RouteMon.CheckCriticalPoints();
  EXPECT_TRUE(Raised(501, kAlertCriticalPoint));
  EXPECT_EQ(RouteMon.criticalPointText, "Critical point CP 1");
  EXPECT_FALSE(Raised(1, kAlertCriticalPoint)) << "waypoint 2 is 9 NM away";
  ShipAt(Offset(b_, 270, 0.8));
  RouteMon.CheckCriticalPoints();
  EXPECT_TRUE(Raised(1, kAlertCriticalPoint));
  EXPECT_EQ(RouteMon.criticalPointText, "Critical point at WP 2");
  RouteMon.CheckCriticalPoints();
  EXPECT_EQ(Listed(kAlertCriticalPoint), 2);
  EXPECT_EQ(shown, (std::vector<int>{501, 1}));
  EXPECT_EQ(RouteMon.pendingCriticalPoint, 1);
}

// Acknowledging alert 260 passes the pending point through the alert
// manager's follow-up: it stays passed, the pending point is cleared and
// the chart is redrawn with cause 36, once.
TEST_F(RouteMonitorTest, AcknowledgingTheCriticalPointAlertPassesThePendingPoint) {
  InstallRouteAlertHooks();
  PrimaryRoute.wp[1].cpKind = 2;
  PrimaryRoute.wp[1].cpValue = 1;
  std::vector<int> redraws;
  RouteMon.hooks.requestRedraw = [&redraws](int cause) { redraws.push_back(cause); };
  Engage(onLeg_);
  ShipAt(Offset(b_, 270, 0.8));
  redraws.clear();
  RouteMon.CheckCriticalPoints();
  ASSERT_EQ(RouteMon.pendingCriticalPoint, 1);
  PrimaryRoute.wp[1].cpAlerted = 0;  // only the acknowledgement marks it now
  alarms_.AcknowledgeAlert(1, kAlertCriticalPoint);
  EXPECT_EQ(RouteMon.pendingCriticalPoint, 0);
  EXPECT_EQ(PrimaryRoute.wp[1].cpAlerted, 1);
  EXPECT_EQ(redraws, (std::vector<int>{16, 36}));
  RouteMon.PassCriticalPoint();  // nothing pending any more
  EXPECT_EQ(redraws.size(), 2u);
  AlertLink = {};
}

// Only points 1..550 are passed: none pending (-1), waypoint 0, beyond.
TEST_F(RouteMonitorTest, PassingACriticalPointNeedsAPendingPoint) {
  for (int pending : {-1, 0, 551}) {
    int redraws = 0;
    RouteMon.hooks.requestRedraw = [&redraws](int) { ++redraws; };
    RouteMon.pendingCriticalPoint = pending;
    RouteMon.PassCriticalPoint();
    EXPECT_EQ(RouteMon.pendingCriticalPoint, pending) << pending;
    EXPECT_EQ(redraws, 0) << pending;
  }
  EXPECT_EQ(PrimaryRoute.wp[0].cpAlerted, 0);
}

TEST_F(RouteMonitorTest, TheEngageCheckAsksOrWaitsWhenOffTheLane) {
  struct Case {
    double offset;  // NM
    bool ask;
    int countdownAfter;
    bool asked;
  };
  // Without track control the factor is 33: within 100 / 33 NM passes.
  const Case cases[] = {{2.0, false, 0, false}, {4.0, false, 1, false}, {4.0, true, 0, true}};
  for (const Case& c : cases) {
    Settings.select_wp_access = c.ask;
    bool asked = false;
    RouteMon = RouteMonitor{};
    RouteMon.positionEstablished = true;
    RouteMon.hooks.askEngage = [&asked] { return asked = true; };
    ShipAt(Offset(onLeg_, 0, c.offset));
    RouteMon.Activate(1);
    for (int i = 0; i < 4; ++i) RouteMon.Tick();
    EXPECT_EQ(RouteMon.engageCountdown, c.countdownAfter) << c.offset << c.ask;
    EXPECT_EQ(asked, c.asked) << c.offset << c.ask;
    EXPECT_EQ(RouteMon.engageConfirmed, c.asked);
    // Off the lane the autopilot is expected to leave track mode: the
    // track-stop mark the autopilot input reads is set.
    EXPECT_EQ(RouteMon.trackStopMark, c.offset > 3 ? kTrackModeExitGrace : 0) << c.offset << c.ask;
  }
}

TEST_F(RouteMonitorTest, RouteLinkReadsThePublishedValues) {
  RouteMon.InstallRouteLink();
  Engage(Offset(onLeg_, 180, 0.2));
  const RouteMonitorValues v = CurrentRouteMonitorValues();
  EXPECT_TRUE(v.activated);
  EXPECT_EQ(v.activeIndex, 1);
  EXPECT_NEAR(v.crossTrack, 0.2, 1e-4) << "the output counts starboard positive";
  EXPECT_NEAR(v.offTrackLimit, 1.0, 1e-6);
  EXPECT_NEAR(v.nextLegCourse, PrimaryRoute.wp[1].course, 1e-3);
  EXPECT_TRUE(v.holdOffOver);
}

TEST_F(RouteMonitorTest, TheTrackStopMarkSetThroughTheLinkIsWhatTheLinkReads) {
  // The autopilot sets the mark when it leaves track mode and clears it when
  // track control is accepted; the track button reads it back.
  RouteMon.InstallRouteLink();
  ASSERT_TRUE(RouteLink.setTrackStopMark);
  Engage(onLeg_);
  EXPECT_EQ(CurrentRouteMonitorValues().trackStopMark, 0);
  RouteLink.setTrackStopMark(1);
  EXPECT_EQ(RouteMon.trackStopMark, 1);
  EXPECT_EQ(CurrentRouteMonitorValues().trackStopMark, 1);
  RouteLink.setTrackStopMark(0);
  EXPECT_EQ(CurrentRouteMonitorValues().trackStopMark, 0);
}

TEST_F(RouteMonitorTest, ATurnArcLeftFromAnEarlierActivationNeverReadsBeforeTheFirstWaypoint) {
  Engage(onLeg_);
  RouteMon.toWaypoint = 1;
  RouteMon.inTurnZone = true;
  RouteMon.onTurnArc = true;
  RouteMon.Tick();
  EXPECT_TRUE(std::isfinite(RouteMon.values.crossTrack));
  EXPECT_TRUE(std::isfinite(RouteMon.values.courseDifference));
}

TEST(RouteMonitorAngles, BehindAndDifferences) {
  struct Case {
    double b, c;
    bool behind;
  };
  const Case cases[] = {{180, 0, true},  {90, 0, false}, {91, 0, true},   {269, 0, true},  {270, 0, false},
                        {0, 180, true},  {10, 300, false}, {150, 300, true}, {300, 90, true}, {100, 90, false}};
  for (const Case& c : cases) EXPECT_EQ(BearingIsBehind(c.b, c.c), c.behind) << c.b << " " << c.c;
  EXPECT_DOUBLE_EQ(NormaliseAngleDifference(10, 350), 20);
  EXPECT_DOUBLE_EQ(NormaliseAngleDifference(350, 10), -20);
}

}  // namespace
}  // namespace kovren

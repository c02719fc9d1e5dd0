// Route monitoring: the tick's steps in order (guard, turn phase and
// wheel-over, waypoint switch, cross-track, course to steer, distance along
// the route, published values); the alerts are in RouteMonitorAlerts.cpp.
#include "routes/RouteMonitor.h"

#include "sensors/PeriodicOutput.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "alerts/AlarmManager.h"
#include "platform/zeza/Geodesy.h"
#include "sensors/TrackControlSentences.h"
#include "shell/AutopilotState.h"
#include "shell/GlobalTables.h"
#include "shell/MainSettingsFile.h"
#include "shell/RhumbBearingDistance.h"
#include "shell/Settings.h"
#include "shell/TextFormats.h"

namespace kovren {

RouteMonitor RouteMon;

namespace {

constexpr double kPi = 3.14159265358979323846;
double Sin(double deg) { return std::sin(deg * kPi / 180.0); }

// Distance (NM) and bearing (degrees) from own ship to `to`.
struct DistBear {
  double d = 0, b = 0;
};
DistBear FromOwnShip(const GeoPoint& to) {
  float d = 0;
  double b = 0;
  RhumbBearingDistance(d, b, to, OwnShipPosition());
  return {d, b};
}
DistBear Between(const GeoPoint& from, const GeoPoint& to) {
  float d = 0;
  double b = 0;
  RhumbBearingDistance(d, b, to, from);
  return {d, b};
}

double Wrap360(double a) {
  if (a >= 360) a -= 360;
  if (a < 0) a += 360;
  return a;
}

// |a| folded into 0..180.
double Fold(double a) {
  a = std::fmod(std::fabs(a), 360.0);
  return a > 180 ? 360 - a : a;
}

}  // namespace

GeoPoint OwnShipPosition() { return GeoPoint{deg2nrm(OwnShipState.ownLon), deg2nrm(OwnShipState.ownLat)}; }

bool BearingIsBehind(double b, double c) {
  double a = c + 90;
  if (a >= 360) a -= 360;
  double e = a + 180;
  if (e < 360) return a < b && b < e;
  e -= 360;
  return b > a || b < e;
}


const WP_typ& RouteMonitor::Wp(int i) const { return PrimaryRoute.wp[std::clamp(i, 0, kRouteSlots - 1)]; }

// The course of waypoint i's leg. Indices below 0 (course(p - 2) with
// p < 2) take the first leg's course: slot -1 is never read.
float RouteMonitor::Course(int i) const { return Wp(std::max(i, 0)).course; }

void RouteMonitor::Redraw(int cause) {
  if (hooks.requestRedraw) hooks.requestRedraw(cause);
}

int RouteMonitor::FirstActiveWaypoint() {
  toWaypoint = std::clamp(toWaypoint, 0, kMaxRouteWaypoints - 1);
  const int count = std::clamp(PrimaryRoute.count, 0, kMaxRouteWaypoints);
  for (int i = toWaypoint; i < count; ++i)
    if (PrimaryRoute.wp[i].delay > 0) return i;
  return count - 1;
}

void RouteMonitor::Activate(int firstToWaypoint) {
  toWaypoint = std::max(1, firstToWaypoint);
  ++activations;
  inTurnZone = false;
  finalWaypointPassed = false;
  PrimaryRoute.state = 1;
  engageCountdown = 3;
  holdoff = 5;
  // The route's sentences go out at the next output round.
  RouteSentenceCountdown = 0;
  earlyWarningGiven = lastWarningGiven = trackEndWarningGiven = false;
  if (etaWaypoint == -1) etaWaypoint = FirstActiveWaypoint();
  PrimaryRoute.wp[0].turnStart = PrimaryRoute.wp[0].pos;
  if (TrackControlAvailable()) SendTrackControlSentence(5, 0, 0);
}

void RouteMonitor::SetWarningLeadTimes() {
  // tc_warning 1..4; row 0 for any other value. Columns: early and last for
  // autopilot types below 2, then for types 2 and 3.
  static constexpr int kLeadTimes[5][4] = {
      {60, 30, 180, 30}, {120, 30, 240, 30}, {180, 40, 300, 30}, {240, 50, 360, 30}, {300, 60, 180, 30}};
  const int row = Settings.tc_warning >= 1 && Settings.tc_warning <= 4 ? Settings.tc_warning : 0;
  const int column = Settings.tc_ap_type < 2 ? 0 : 2;
  earlyWarningSeconds = kLeadTimes[row][column];
  lastWarningSeconds = kLeadTimes[row][column + 1];
}

// The switch at to-waypoint p: at the last waypoint, abeam of the waypoint
// itself; at a course change above 15 degrees (wheel-over lead not
// negative), the wheel-over line; otherwise abeam of the point the lead
// back from the turn start along the incoming leg. The wheel-over mark on
// the chart is drawn by the same rule; it is worked out here for each tick
// so that the switch never waits for a chart redraw or for the route to be
// shown.
void RouteMonitor::SetAbeamPoint(int p) {
  if (p >= PrimaryRoute.count - 1) {
    abeamPoint = Wp(p).pos;
    useAbeamPoint = true;
    return;
  }
  if (Fold(Course(p) - Course(p - 1)) > 15 && Settings.wol_dist >= 0) {
    useAbeamPoint = false;
    return;
  }
  const double lead = std::max(0, static_cast<int>(Settings.wol_dist)) / 100.0;
  abeamPoint = RL_DirPosComputation(Wp(p).turnStart, deg2rad(Wrap360(Course(p - 1) + 180)), lead);
  useAbeamPoint = true;
}

// Steps 3 and 4: the turn phase, then whether the tick moves on.
bool RouteMonitor::TurnPhaseAndWheelOver(TickGeometry& g) {
  const int p = g.p = toWaypoint;
  const GeoPoint& reference = inTurnZone ? Wp(p - 1).turnStart : Wp(p - 1).turnEnd;
  const double referenceCourse = inTurnZone ? Course(p - 2) : Course(p - 1);
  if (BearingIsBehind(FromOwnShip(reference).b, referenceCourse)) onTurnArc = inTurnZone;

  bool nearLine = false, crossedLine = false;
  double abeamBearing = 0, lead = 0;
  if (!inTurnZone) {
    SetAbeamPoint(p);
    const DistBear t = FromOwnShip(Wp(p).turnStart);
    g.d = t.d;
    g.b = t.b;
    lead = g.wol;
    if (!useAbeamPoint) {
      nearLine = std::fabs(Sin(Course(p) - g.b)) * g.d <= std::fabs(Sin(Course(p) - Course(p - 1))) * g.wol;
      double k = Course(p);
      if (k > 180) k -= 180;
      const double incoming = Course(p - 1);
      crossedLine = (k < g.b && g.b < k + 180) != (k < incoming && incoming < k + 180);
      abeamBearing = FromOwnShip(Wp(p).pos).b;
    } else {
      abeamBearing = FromOwnShip(abeamPoint).b;
    }
  } else {
    const DistBear t = FromOwnShip(Wp(p - 1).turnEnd);
    g.d = t.d;
    g.b = t.b;
    abeamBearing = g.b;
  }
  const bool passedAbeam = BearingIsBehind(abeamBearing, Course(p - 1));
  if (Settings.wol_dist < 0) nearLine = crossedLine = false;
  values.distanceToWheelOver = static_cast<float>(p < PrimaryRoute.count - 1 ? g.d - lead : g.d);
  g.lane = Wp(p - 1).lane != 0 ? Wp(p - 1).lane : PrimaryRoute.stdLane;
  return (nearLine || crossedLine || passedAbeam) &&
         (values.distanceToWheelOver < Wp(p - 1).rlDistance || engageCountdown > 0);
}

bool RouteMonitor::AlertsWanted() const {
  if (PrimaryRoute.state != 1 || engageCountdown != 0) return false;
  if (TrackControlAvailable()) return Autopilot.state == 'T' || Settings.alarm_wp;
  return Settings.alarm_wp;
}

// Step 6; true when the tick ends here.
bool RouteMonitor::SwitchWaypoint(const TickGeometry& g) {
  const bool alertsWanted = AlertsWanted();
  const int last = PrimaryRoute.count - 1;
  AlarmManager* alarms = AlarmManagerInstance;
  if (g.p < last) {
    if (Wp(g.p).chartScale > 0 && hooks.setChartScale) hooks.setChartScale(Wp(g.p).chartScale);
    const int p = toWaypoint = g.p + 1;
    waypointPassed = true;
    inTurnZone = true;
    etaWaypointShown = false;
    RouteSentenceCountdown = 0;
    if (alertsWanted && alarms) {
      if (!TrackControlAvailable()) {
        alarms->RaiseAlert(p, kAlertNewWaypoint, "New WP, Change course");
      } else if (Settings.tc_ap_type != 2 && Settings.tc_ap_type != 3 &&
                 alarms->IsAlertIdActive(kAlertLastCourseChange)) {
        alarms->EscalateAlert(p - 1, kAlertEarlyCourseChange, 3, kAlertNewWaypoint, p - 1, "Waypoint alarm");
      }
    }
    earlyWarningGiven = lastWarningGiven = trackEndWarningGiven = false;
    if (TrackControlAvailable()) SendTrackControlSentence(5, 0, 0);
    Redraw(13);
    if (etaWaypoint < p) etaWaypoint = FirstActiveWaypoint();
    return true;
  }
  if (g.p == last && !finalWaypointPassed && FromOwnShip(Wp(last).pos).d < 0.1) {
    if (Between(Wp(0).pos, Wp(last).pos).d < 0.1) {
      toWaypoint = 1;
      etaWaypoint = FirstActiveWaypoint();
    } else {
      finalWaypointPassed = true;
      waypointPassed = true;
      // The autopilot is expected to drop out of track mode now: no
      // track-stopped alarm for that while the mark runs down.
      trackStopMark = kTrackModeExitGrace;
      if (alertsWanted && alarms) {
        if (Settings.tc_ap_type >= 2 && Autopilot.state == 'T') {
          alarms->ClearAlert(1562, 562);
          alarms->RaiseAlert(1560, kAlertTrackEnd, "");
        } else {
          alarms->RaiseAlert(g.p, kAlertFinalWaypoint, "Final WP passed");
        }
      }
    }
  }
  return false;
}

// Step 8.
void RouteMonitor::CrossTrack(TickGeometry& g) {
  const int p = g.p;
  g.deltaTurn = Course(p - 2) - Course(p - 1);
  if (g.deltaTurn < 0) g.deltaTurn += 360;
  if (onTurnArc) {
    const double radius = Between(Wp(p - 1).turnCentre, Wp(p - 1).turnStart).d;
    const DistBear c = FromOwnShip(Wp(p - 1).turnCentre);
    g.dc = c.d;
    g.bc = c.b;
    values.crossTrack = g.deltaTurn > 180 ? -(radius - c.d) : radius - c.d;
    values.turnCourse = static_cast<float>(g.deltaTurn < 180 ? Wrap360(c.b + 90) : Wrap360(c.b - 90));
    return;
  }
  const int k = inTurnZone ? p - 2 : p - 1;
  if (k >= 0) {
    GeoPoint a, b;
    NearestLegSection(Wp(k).turnEnd, Wp(k + 1).turnStart, OwnShipPosition(), &sectionCache_, a, b);
    const DistBear toB = FromOwnShip(b);
    values.crossTrack = Sin(toB.b - Between(a, b).b) * toB.d;
  }
  values.turnCourse = static_cast<float>(g.b);
}

// Step 9.
void RouteMonitor::CourseToSteer(TickGeometry& g) {
  const int p = g.p;
  const DistBear start = FromOwnShip(Wp(p).turnStart);
  values.bearingToTurnStart = static_cast<float>(start.b > 359.9 ? 0 : start.b);
  double cts = start.b;
  if (inTurnZone) {
    if (std::fabs(values.crossTrack) < g.lane * 0.015) {
      const double direction = deg2rad(OwnShipState.DisplayHeading + 180);
      const GeoPoint point = DirPosComputation_f(Wp(p - 1).turnCentre, direction, g.wol);
      const double bp = FromOwnShip(point).b;
      cts = g.deltaTurn < 180 ? Wrap360(bp + 90) : Wrap360(bp - 90);
    } else {
      cts = FromOwnShip(Wp(p - 1).turnEnd).b;
    }
    if (values.distanceToWheelOver < g.wol) cts = Course(p - 1);
  } else {
    const double s = Settings.emri_cts_smooth_distance;
    if (Settings.tc_ap_type == 1 && s > 0 && p > 0 && start.d < s) {
      const double delta = NormaliseAngleDifference(Course(p - 1), cts);
      cts = Course(p - 1) - delta * (1 - start.d / s);
      cts = std::fmod(cts + 720.0, 360.0);
    }
  }
  values.courseToSteer = static_cast<float>(cts);
}

// Step 10.
void RouteMonitor::AlongRoute(TickGeometry& g) {
  if (!inTurnZone) return;
  const int p = g.p;
  const double delta = Fold(Course(p - 1) - Course(p - 2));
  double remaining = 0;
  if (onTurnArc) {
    const double alpha = Fold(Course(p - 1) - g.bc);
    const double beta = Fold(g.bc - Course(p - 2));
    const double theta = (beta < 90 && beta > 180 - delta) || (beta > 90 && beta < delta) ? 90 + alpha : 90 - alpha;
    remaining = delta == 0 ? 0 : Wp(p - 1).arcLength * theta / delta;
  } else {
    remaining = Wp(p - 1).arcLength + FromOwnShip(Wp(p - 1).turnStart).d;
  }
  values.remainingTurnArc = static_cast<float>(remaining);
  values.distanceToWheelOver = static_cast<float>(Wp(p - 1).straight + remaining - g.wol);
}

// Step 11.
void RouteMonitor::PublishedValues(const TickGeometry& g) {
  const int p = g.p;
  values.displayedCourse =
      TrackControlAvailable() || Settings.track_course_as_cts || inTurnZone ? Course(p - 1) : values.bearingToTurnStart;
  values.nextLegCourse = p >= PrimaryRoute.count - 1 ? -1.0f : Course(p);
  const double sog = OwnShipState.ownSog;
  values.timeToWheelOver = sog > 0 ? values.distanceToWheelOver / sog : -1;
  values.laneLimit = static_cast<float>(g.lane / 100);
  const double reference = !inTurnZone ? Course(p - 1) : onTurnArc ? values.turnCourse : Course(p - 2);
  double difference = OwnShipState.ownCog - reference;
  if (difference > 180) difference -= 360;
  if (difference < -180) difference += 360;
  values.courseDifference = static_cast<float>(difference);
}

void RouteMonitor::Tick() {
  if (!StartupComplete) return;
  if (hooks.mayRun && !hooks.mayRun()) return;
  R_typ& route = PrimaryRoute;
  values.distanceToEtaWaypoint = 0;
  if (route.stdSpeed == 0) route.stdSpeed = 80;
  if (route.stdLane == 0) route.stdLane = 10;
  if (route.stdTurn == 0) route.stdTurn = 10;
  if (route.count < 2) return;
  toWaypoint = std::clamp(toWaypoint, 1, std::min(route.count, kMaxRouteWaypoints) - 1);

  TickGeometry g;
  // A turn-zone exit runs the tests again within the tick; each pass leaves
  // the turn zone or ends, so two passes are the most.
  for (int pass = 0; pass < 3; ++pass) {
    g = TickGeometry{};
    g.wol = Settings.wol_dist / 100.0;
    if (!TurnPhaseAndWheelOver(g)) break;
    if (inTurnZone) {
      if (!onTurnArc) break;
      inTurnZone = false;
      Redraw(0);
      // An NP5500 (autopilot type 2) is to be given the next waypoint but
      // one once it reports track mode again (its input raises the stage to
      // 2, the 1 s tick sends it and clears the stage).
      if (Settings.tc_ap_type == 2 && Autopilot.np5500TrackStage == 0) Autopilot.np5500TrackStage = 1;
      continue;
    }
    if (SwitchWaypoint(g)) return;
    break;
  }
  if (holdoff > 0) --holdoff;
  CrossTrack(g);
  CourseToSteer(g);
  AlongRoute(g);
  PublishedValues(g);
  if (hooks.refreshPanel) hooks.refreshPanel();
  EngageCheck(g);
  CourseChangeWarnings();
  OffTrackAlert(g);
  CourseDifferenceAlert();
}

void RouteMonitor::UpdateWheelOverArrivalClock(int64_t now, double sog) {
  int clock = -1;
  if (sog > 0) {
    const time_t t = static_cast<time_t>(now + static_cast<int64_t>(values.distanceToWheelOver / sog * 3600));
    tm local{};
    if (localtime_r(&t, &local)) clock = local.tm_hour * 100 + local.tm_min;
  }
  wheelOverArrivalClock = clock;
  if (clock == drawnWheelOverArrivalClock) return;
  drawnWheelOverArrivalClock = clock;
  Redraw(14);
}

void RouteMonitor::Publish(RouteMonitorValues& out) const {
  const bool active = PrimaryRoute.state == 1 && PrimaryRoute.count >= 2;
  out.activated = active;
  out.monitoring = active;
  out.holdOffOver = engageCountdown == 0;
  out.trackMode = Autopilot.state == 'T';
  out.inTurn = inTurnZone;
  out.trackStopMark = trackStopMark;
  out.activeIndex = toWaypoint;
  out.courseToSteer = values.courseToSteer;
  out.bearingToWaypoint = values.bearingToTurnStart;
  out.distanceToWaypoint = active ? FromOwnShip(Wp(toWaypoint).pos).d : 0;
  out.nextLegCourse = values.nextLegCourse;
  out.distanceToWheelOver = values.distanceToWheelOver;
  out.timeToGo = values.timeToWheelOver;
  // The output counts cross-track positive to starboard.
  out.crossTrack = -values.crossTrack;
  out.offTrackLimit = values.laneLimit;
  out.courseDeviation = values.courseDifference;
}

void RouteMonitor::InstallRouteLink() {
  RouteLink.monitor = [this](RouteMonitorValues& out) { Publish(out); };
  RouteLink.setTrackStopMark = [this](int32_t mark) { trackStopMark = mark; };
}

}  // namespace kovren

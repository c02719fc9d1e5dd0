// Route monitoring: the engage check and the alerts of a tick (course-change
// warnings, off track, course difference), and the critical points of the
// 10 s check.
#include <algorithm>
#include <cmath>
#include <string>

#include "alerts/AlarmManager.h"
#include "alerts/AlertHooks.h"
#include "routes/RouteMonitor.h"
#include "shell/AutopilotState.h"
#include "shell/GlobalTables.h"
#include "shell/MainSettingsFile.h"
#include "shell/RhumbBearingDistance.h"
#include "shell/Settings.h"

namespace kovren {

namespace {

double DistanceFromOwnShip(const GeoPoint& to) {
  float d = 0;
  double b = 0;
  RhumbBearingDistance(d, b, to, OwnShipPosition());
  return d;
}

// Engage factor by tc_lane_delta 0..5 (0: the whole lane).
constexpr int kEngageFactor[6] = {100, 66, 50, 33, 25, 20};

}  // namespace

// Step 12.
void RouteMonitor::EngageCheck(const TickGeometry& g) {
  if (g.lane > 0 && engageCountdown == 1 && positionEstablished) {
    int factor = 33;
    if (TrackControlAvailable()) factor = Settings.tc_lane_delta <= 5 ? kEngageFactor[Settings.tc_lane_delta] : 100;
    if (factor * std::fabs(values.crossTrack) <= g.lane) {
      engageCountdown = 0;
      PrimaryRoute.changed = 1;
      Redraw(0);
    } else {
      trackStopMark = kTrackModeExitGrace;
      if (Settings.select_wp_access) {
        engageCountdown = 0;
        engageConfirmed = hooks.askEngage ? hooks.askEngage() : false;
      }
    }
  }
  if (engageCountdown > 1) --engageCountdown;
}

// Step 13.
void RouteMonitor::CourseChangeWarnings() {
  if (!TrackControlAvailable()) return;
  if (!((Autopilot.state == 'T' && Settings.tc_ap_type != 2) || Settings.alarm_wp)) return;
  AlarmManager* alarms = AlarmManagerInstance;
  const int p = toWaypoint;
  const double time = values.timeToWheelOver;
  const double t = std::trunc(time * 3600);
  const bool lowType = Settings.tc_ap_type < 2;
  if (p >= PrimaryRoute.count - 1 && Settings.tc_ap_type >= 3) {
    if (!trackEndWarningGiven && time >= 0 && t <= earlyWarningSeconds) {
      trackEndWarningGiven = true;
      if (alarms) alarms->RaiseAlert(1567, kAlertTrackEndWarning, "");
    }
    return;
  }
  if (!earlyWarningGiven && time >= 0 && t <= earlyWarningSeconds) {
    earlyWarningGiven = true;
    if (alarms) alarms->RaiseAlert(lowType ? p : 1540, kAlertEarlyCourseChange, "");
  } else if (!lastWarningGiven && time >= 0 && t <= lastWarningSeconds) {
    lastWarningGiven = true;
    if (!alarms) return;
    if (Settings.tc_ap_type != 3 && alarms->IsAlertIdActive(kAlertEarlyCourseChange))
      alarms->EscalateAlert(p, kAlertEarlyCourseChange, 3, kAlertNewWaypoint, p, "");
    else
      alarms->RaiseAlert(lowType ? p : 1541, kAlertLastCourseChange, "");
  }
}

// Step 14: raised beyond lane / 0.98, cleared below lane / 1.02.
void RouteMonitor::OffTrackAlert(const TickGeometry& g) {
  AlarmManager* alarms = AlarmManagerInstance;
  const bool noAlarm = hooks.noAlarmChecked && hooks.noAlarmChecked();
  const bool evaluated =
      g.lane > 0 && holdoff == 0 && positionEstablished && PrimaryRoute.state == 1 && !noAlarm;
  const double offTrack = std::fabs(values.crossTrack);
  if (!evaluated) {
    if (offTrackRaised) {
      if (alarms) alarms->ClearAlert(1261, kAlertOffTrack);
      offTrackRaised = false;
    }
    return;
  }
  if (!offTrackRaised && 98 * offTrack > g.lane) {
    if (alarms) alarms->RaiseAlert(1261, kAlertOffTrack, "Vessel OFF TRACK");
    offTrackRaised = true;
  } else if (offTrackRaised && 102 * offTrack < g.lane) {
    if (alarms) alarms->ClearAlert(1261, kAlertOffTrack);
    offTrackRaised = false;
  }
}

// Step 15.
void RouteMonitor::CourseDifferenceAlert() {
  AlarmManager* alarms = AlarmManagerInstance;
  if (!alarms || !TrackControlAvailable() || Settings.tc_ap_type < 2 || !Settings.off_course_alarm_enabled ||
      holdoff != 0)
    return;
  const int p = toWaypoint;
  double d = std::fmod(std::fabs(OwnShipState.DisplayHeading - Course(p - 1)), 360.0);
  if (d > 180) d = 360 - d;
  const bool conditions =
      !inTurnZone && positionEstablished && PrimaryRoute.state == 1 && p > 0 && Autopilot.state == 'T';
  const double limit = Settings.off_course_alarm_limit;
  if (!courseDifferenceRaised) {
    if (conditions && 0.98 * d > limit) {
      alarms->RaiseAlert(1563, kAlertCourseDifference, "");
      courseDifferenceRaised = true;
    }
  } else if (!conditions || 1.02 * d < limit) {
    alarms->ClearAlert(1563, kAlertCourseDifference);
    courseDifferenceRaised = false;
  }
}

void RouteMonitor::CheckCriticalPoint(int index, bool isWaypoint) {
  if (index < 0 || index >= kRouteSlots) return;
  const WP_typ& point = PrimaryRoute.wp[index];
  double r = point.cpValue;
  if (point.cpKind == 1) r = OwnShipState.ownSog * point.cpValue / 60.0;
  if (point.cpKind == 0) r = 0;
  double d = DistanceFromOwnShip(point.pos);
  int i = index;
  // The critical point at the waypoint just left is reported now.
  if (isWaypoint && i == toWaypoint && i > 0 && PrimaryRoute.wp[i - 1].cpKind > 0 && !PrimaryRoute.wp[i - 1].cpAlerted) {
    d = r;
    i -= 1;
  }
  if (d > r) return;
  criticalPointText = isWaypoint ? "Critical point at WP " + std::to_string(i + 1)
                                 : "Critical point CP " + std::to_string(i - 500);
  if (AlarmManagerInstance) AlarmManagerInstance->RaiseAlert(i, kAlertCriticalPoint, criticalPointText);
  if (hooks.showCriticalPoint) hooks.showCriticalPoint(i);
  pendingCriticalPoint = i;
  PrimaryRoute.wp[i].cpAlerted = 1;
  Redraw(16);
}

void RouteMonitor::CheckCriticalPoints() {
  if (PrimaryRoute.number == 0 || PrimaryRoute.state != 1 || engageCountdown != 0) return;
  const int count = std::clamp(PrimaryRoute.count, 0, kMaxRouteWaypoints);
  for (int i = std::max(toWaypoint, 0); i < count; ++i)
    if (!PrimaryRoute.wp[i].cpAlerted) CheckCriticalPoint(i, true);
  const int cpCount = std::clamp<int>(PrimaryRoute.cpCount, 0, kRouteSlots - 501);
  for (int i = 501; i < 501 + cpCount; ++i)
    if (!PrimaryRoute.wp[i].cpAlerted) CheckCriticalPoint(i, false);
}

void RouteMonitor::PassCriticalPoint() {
  if (pendingCriticalPoint < 1 || pendingCriticalPoint > 550) return;
  PrimaryRoute.wp[pendingCriticalPoint].cpAlerted = 1;
  pendingCriticalPoint = 0;
  Redraw(36);
}

void InstallRouteAlertHooks() {
  AlertLink.passCriticalPoint = [] { RouteMon.PassCriticalPoint(); };
}

}  // namespace kovren

// Route monitoring: follows own ship along route 1 (PrimaryRoute) while it
// is active. Each 100 ms tick (Tick) picks the to-waypoint, detects the
// wheel-over, measures the cross-track distance against the leg's lane,
// works out the course to steer, the distance and time to the wheel-over
// and the course difference, raises and clears the route alerts and tells
// the track-control link about a new leg. The 10 s check
// (CheckCriticalPoint) raises the critical-point alert when own ship comes
// within a point's distance or time.
//
// Route activation (the main window) starts it by setting the state
// described by Activate: to-waypoint, counters and flags.
//
// What monitoring needs of the chart view and the main window comes through
// RouteMonitorHooks; the main window installs them (TForm1Route.cpp).
// Results are published in `values` and through the RouteLink monitor hook.
//
// Threads: main thread only (the main window's timers). The output thread
// reads the published copy of RouteLink.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/util/SharedTypes.h"
#include "routes/RouteTurnGeometry.h"
#include "routes/RouteTypes.h"
#include "sensors/RouteLink.h"

namespace kovren {

struct RouteMonitorHooks {
  // Sets the main chart view to the scale 1:scale.
  std::function<void(int32_t scale)> setChartScale;
  // Requests a chart redraw with its cause.
  std::function<void(int cause)> requestRedraw;
  // Refreshes the waypoint panel (between steps 11 and 12 of a tick).
  std::function<void()> refreshPanel;
  // The engage question (topmost OK/Cancel); true for OK. Before it the
  // main window hides the route editor and the anti-grounding dialog and
  // moves the mouse cursor.
  std::function<bool()> askEngage;
  // Shows the object information dialog for the route's critical point.
  std::function<void(int pointIndex)> showCriticalPoint;
  // True while the main window's no-alarm box is checked.
  std::function<bool()> noAlarmChecked;
  // False while the main window holds monitoring back (a route change
  // waiting for the 100 ms timer, a chart redraw requested).
  std::function<bool()> mayRun;
};

// Published results (route 1).
struct RouteMonitorState {
  double crossTrack = 0;           // NM, positive to port of the track
  float distanceToWheelOver = 0;   // NM
  double timeToWheelOver = -1;     // hours, -1 when SOG is 0 or less
  float remainingTurnArc = 0;      // NM
  float bearingToTurnStart = 0;    // degrees
  float turnCourse = 0;            // degrees
  float courseToSteer = 0;         // degrees
  float displayedCourse = 0;       // degrees
  float nextLegCourse = -1;        // degrees, -1 at the last waypoint
  float courseDifference = 0;      // degrees, -180..180
  float laneLimit = 0;             // NM
  float distanceToEtaWaypoint = 0; // NM
};

class RouteMonitor {
 public:
  // Monitoring state (route activation sets it; see Activate).
  int toWaypoint = 1;          // the current leg runs from toWaypoint - 1 to toWaypoint
  int etaWaypoint = -1;        // the waypoint whose distance and ETA the panel shows
  bool inTurnZone = false;
  bool onTurnArc = false;
  int engageCountdown = 0;
  // The track-stop mark (TrackModeExitGrace): set to 1 when the autopilot
  // left track mode, to 3 when monitoring expects it to (final waypoint,
  // failed engage check); counted down by the 1 s tick. While it is above 0
  // a drop out of track mode raises no track-stopped alarm and the track
  // button stays off.
  int32_t trackStopMark = 0;
  int holdoff = 0;
  bool courseDifferenceRaised = false;
  // The switch test at the to-waypoint: abeam of abeamPoint when set, else
  // the wheel-over line (worked out each tick outside the turn zone).
  GeoPoint abeamPoint;
  bool useAbeamPoint = false;
  bool engageConfirmed = false;
  bool finalWaypointPassed = false;
  // Set when the monitor passes a waypoint (the switch to the next one or
  // the final one passed); the conning state word reports it once and
  // clears it.
  bool waypointPassed = false;
  bool offTrackRaised = false;
  bool earlyWarningGiven = false, lastWarningGiven = false, trackEndWarningGiven = false;
  int earlyWarningSeconds = 60, lastWarningSeconds = 30;
  bool positionEstablished = false;
  // Activations since the start (each Activate counts one).
  int activations = 0;
  bool etaWaypointShown = false;
  std::string criticalPointText;
  int pendingCriticalPoint = -1;
  // The blink phase of the pending critical point's mark (the 1 s tick
  // turns it over while a point waits for its acknowledgement).
  bool criticalPointMarkHidden = false;
  // Local hour x 100 + minute of the arrival at the wheel-over (-1 none),
  // shown with the wheel-over line, and the value the chart last drew.
  int wheelOverArrivalClock = -1;
  int drawnWheelOverArrivalClock = -1;

  RouteMonitorState values;
  RouteMonitorHooks hooks;

  // Route activation's part of the state: to-waypoint (at least 1), flags
  // cleared, route state 1, engage countdown 3, hold-off 5, the first
  // waypoint's turn start on its position.
  void Activate(int firstToWaypoint);
  // The lead times of the course-change warnings from tc_warning and
  // tc_ap_type (start-up).
  void SetWarningLeadTimes();

  // One 100 ms tick (TForm1::MonitorRoute).
  void Tick();
  // One point of the 10 s check: a waypoint (0..499) or an extra route
  // point (501..550) (TForm1::CheckCriticalPoints).
  void CheckCriticalPoint(int index, bool isWaypoint);
  // The 10 s timer's walk: the waypoints from the to-waypoint, then the
  // extra route points, those not yet passed.
  void CheckCriticalPoints();

  // The arrival minute at the wheel-over at `sog` knots from `now`
  // (seconds since 1970); a new minute asks for a chart redraw (cause 14).
  void UpdateWheelOverArrivalClock(int64_t now, double sog);

  // First waypoint from the to-waypoint on with a stop, else the last.
  int FirstActiveWaypoint();
  // The values the output reads (RouteLink's monitor hook).
  void Publish(RouteMonitorValues& out) const;
  // Installs Publish as RouteLink's monitor hook.
  void InstallRouteLink();
  // The acknowledgement of the critical-point alert (260): a pending point
  // 1..550 is marked passed, the pending point becomes 0 and a chart
  // redraw is requested (cause 36). Nothing happens without one.
  void PassCriticalPoint();

 private:
  // What the steps of one tick hand on to the later ones.
  struct TickGeometry {
    int p = 1;
    double wol = 0;         // NM
    double d = 0, b = 0;    // distance and bearing to the wheel-over reference
    double lane = 0;        // L, 0.01 NM
    double deltaTurn = 0;   // course(p - 2) - course(p - 1), 0..360
    double dc = 0, bc = 0;  // distance and bearing to the turn centre (on the arc)
  };
  const WP_typ& Wp(int i) const;
  float Course(int i) const;
  void SetAbeamPoint(int p);
  bool TurnPhaseAndWheelOver(TickGeometry& g);
  bool SwitchWaypoint(const TickGeometry& g);
  void CrossTrack(TickGeometry& g);
  void CourseToSteer(TickGeometry& g);
  void AlongRoute(TickGeometry& g);
  void PublishedValues(const TickGeometry& g);
  void EngageCheck(const TickGeometry& g);
  void CourseChangeWarnings();
  void OffTrackAlert(const TickGeometry& g);
  void CourseDifferenceAlert();
  bool AlertsWanted() const;
  void Redraw(int cause);

  LegSectionCache sectionCache_;
};

extern RouteMonitor RouteMon;

// Alert ids of route monitoring.
inline constexpr int kAlertCriticalPoint = 260;
inline constexpr int kAlertOffTrack = 261;
inline constexpr int kAlertNewWaypoint = 262;
inline constexpr int kAlertFinalWaypoint = 271;
inline constexpr int kAlertEarlyCourseChange = 540;
inline constexpr int kAlertLastCourseChange = 541;
inline constexpr int kAlertTrackEnd = 560;
inline constexpr int kAlertCourseDifference = 563;
inline constexpr int kAlertTrackEndWarning = 567;
// Seconds of the track-stop mark when monitoring expects the autopilot to
// leave track mode.
inline constexpr int32_t kTrackModeExitGrace = 3;

// Connects the alert manager's critical-point follow-up
// (AlertLink.passCriticalPoint) to RouteMon.PassCriticalPoint.
void InstallRouteAlertHooks();

// Own ship's chosen position (OwnShipState, degrees) as a GeoPoint.
GeoPoint OwnShipPosition();

// True when bearing b lies strictly inside the half circle behind course c.
bool BearingIsBehind(double b, double c);

}  // namespace kovren

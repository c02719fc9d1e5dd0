// What the sentence output, the track control sentences and the autopilot
// input need of the routes and of route monitoring. Routes and their
// monitoring live in a layer above the sensors; that layer installs the
// hooks below (on the main thread). Without them no route is active and
// nothing route-related is sent.
//
// Threads: the hooks are called on the main thread only. The output thread
// reads the values through the copy published for it
// (sensors/PeriodicOutput.h).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/util/SharedTypes.h"

namespace kovren {

// The values of one waypoint that the output sends. The leg fields describe
// the leg that starts at the waypoint.
struct OutputWaypoint {
  GeoPoint pos;             // normalised, longitude first
  float legLength = 0;      // NM
  float legCourse = 0;      // degrees
  uint16_t speed = 0;       // planned speed of the leg, 0.1 kn; 0 = the route's default
  uint16_t lane = 0;        // off-track limit of the leg, 0.01 NM; 0 = the route's default
  uint16_t turn = 0;        // turn radius at the waypoint, 0.01 NM; 0 = the route's default
};

// A copy of the route values the output sends.
struct OutputRoute {
  int32_t count = 0;        // waypoints (wp holds this many)
  int32_t state = 0;        // 0 none, 1 shown/monitored, 2 drawn, 3 edited
  int16_t stdSpeed = 0;     // route defaults, units as in OutputWaypoint
  int16_t stdLane = 0;
  int16_t stdTurn = 0;
  // Built from received WPL and RTE sentences (the route record's first
  // header value is 0xFFFF).
  bool received = false;
  std::vector<OutputWaypoint> wp;

  bool Has(int i) const { return i >= 0 && i < count && i < static_cast<int>(wp.size()); }
  // Turn radius at waypoint i in NM, the route default when it is 0 (or
  // when there is no waypoint i).
  double TurnRadiusNm(int i) const;
  // Off-track limit of the leg starting at waypoint i in NM, the route
  // default when 0 or absent.
  double LaneNm(int i) const;
  // Planned speed of the leg starting at waypoint i in knots, the route
  // default when 0 or absent.
  double SpeedKn(int i) const;
};

// The results of route monitoring (route 1) that the output and the
// autopilot input read.
struct RouteMonitorValues {
  bool activated = false;         // route 1 is activated and in use
  bool fromReceivedRte = false;   // the route in use came from a received RTE
  bool holdOffOver = false;       // the 3-second hold-off after activation is over
  bool monitoring = false;        // route monitoring runs
  bool trackMode = false;         // the autopilot steers the route
  bool trackControl = false;      // the active route has its track control flag
  bool arrivalCircle = false;     // the arrival circle is entered
  bool perpendicularPassed = false;
  bool inTurn = false;            // the ship is in the turn at the waypoint it left
  int32_t trackStopMark = 0;      // track control was stopped
  int32_t activeIndex = 0;        // 0-based index of the waypoint the ship heads for
  double courseToSteer = 0;       // degrees
  double bearingToWaypoint = 0;   // degrees
  double distanceToWaypoint = 0;  // NM
  double nextLegCourse = -1;      // degrees, -1 at the end
  double distanceToWheelOver = 0; // NM
  double timeToGo = -1;           // hours, -1 when not moving
  double crossTrack = 0;          // NM, positive right of track
  double offTrackLimit = 0;       // NM
  double courseDeviation = 0;     // degrees
  double distanceToEnd = 0;       // NM
  double emriHeadingCommand = 0;  // degrees
  double turnDistanceM = 0;       // metres to the turn at the active waypoint
};

struct RouteLinkHooks {
  // Route monitoring's current values.
  std::function<void(RouteMonitorValues&)> monitor;
  // Route 1 (the monitored route) and the route the route bar works on.
  std::function<void(OutputRoute&)> primaryRoute;
  std::function<void(OutputRoute&)> activeRoute;
  // Sets route monitoring's track-stop mark.
  std::function<void(int32_t)> setTrackStopMark;
};

extern RouteLinkHooks RouteLink;

// The hooks' values, or the values of "no route" when a hook is unset.
// Main thread.
RouteMonitorValues CurrentRouteMonitorValues();
OutputRoute CurrentPrimaryRoute();
OutputRoute CurrentActiveRoute();

}  // namespace kovren

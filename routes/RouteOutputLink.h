// The routes as the sentence output and the track control sentences see
// them: InstallRouteOutputLink connects the route hooks of the sensors
// (sensors/RouteLink.h) to route 1 and the active route, and the monitor
// hook to route monitoring's results (RouteMonitor::Publish).
//
// Threads: main thread.
#pragma once

#include "routes/RouteTypes.h"
#include "sensors/RouteLink.h"

namespace kovren {

// The output's copy of a route: waypoints 0..count-1 with position, leg
// length (rhumb line) and course, planned speed, off-track limit and turn
// radius, and the route's defaults. A route numbered 65535 (built from
// received WPL and RTE sentences) is marked received.
OutputRoute OutputRouteOf(const R_typ& route);

// Sets RouteLink.primaryRoute, RouteLink.activeRoute and RouteLink.monitor.
void InstallRouteOutputLink();

}  // namespace kovren

// The legs of routes 1 and 2 where the weather routing result exceeds the
// wind or wave limit: every segment between two consecutive route points of
// the colouring whose first point is beyond a limit, drawn over the route
// in the alarm colour through the main view's projection; the last route
// point (the last leg's start) reaches to the route's last waypoint.
// Segments that fall on one pixel are skipped.
//
// Threads: main thread only.
#pragma once

namespace kovren {

namespace vcl {
class TCanvas;
}
class SWRoutingManager;

// The segments drawn.
int DrawWeatherRoutingLegs(vcl::TCanvas& canvas, const SWRoutingManager& manager);

}  // namespace kovren

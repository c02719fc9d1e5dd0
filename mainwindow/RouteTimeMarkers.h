// The route time markers on the chart: one mark for route 1 and one for
// route 2 (a circle with a cross, user symbol 51) at the position that the
// route editor, the weather panel or the weather routing window's pages
// gave them (routes/LegTimes.h). While the SeaWare Routing window is
// visible the marker of the route whose result it does not show is drawn
// in the second marker colour, so the operator tells the shown result's
// marker from the other. Route 1's marker goes when route 1 holds no route.
//
// Threads: main thread only.
#pragma once

#include <vector>

#include "mainwindow/OverlayPass.h"

namespace kovren {

namespace vcl {
class TCanvas;
}

// The user colour of route `route`'s (1 or 2) marker: 6, or 7 while the
// routing window is visible and its current result slot is the other route.
int RouteTimeMarkerColour(int route, bool routingWindowVisible, int currentSlot);
// Draws the shown markers through the main view's projection; the markers
// drawn. Hides route 1's marker first when route 1 holds no route.
int DrawRouteTimeMarkers(vcl::TCanvas* canvas, bool routingWindowVisible, int currentSlot);
// The overlay pass's layer of the two markers.
std::vector<OverlayLayer> RouteTimeMarkerLayers();

}  // namespace kovren

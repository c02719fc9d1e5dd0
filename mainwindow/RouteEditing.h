// The route editing overlays of the overlay pass: the preview of the route
// being drawn (and a user line's rubber band), the legs around a waypoint
// being moved, the waypoint error panel, the critical-point line, the
// position-at-time markers of routes 1 and 2 and the note of the waypoint
// under the mouse (layers 18, 19, 20, 24, 26 and 33), and the wheel-over
// sight lines.
//
// The tool points (anchor, end, cursor) are those of BearingTools.
//
// Threads: main thread only (inside the overlay pass).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "mainwindow/OverlayPass.h"

namespace kovren {

namespace vcl {
class TCanvas;
}  // namespace vcl

// The editing state, set by the chart mouse handlers, the route bar and
// the waypoint dialog.
struct RouteEdit_typ {
  int32_t lineToolMode = 0;   // user line tool: 2 drawing
  uint8_t lineKind = 0;       // 0 line, 1 polyline (rubber band), 2 and above other objects
  uint8_t lineColour = 1;     // user colour index
  // The drawing tools' point counter: points placed of the route, line,
  // two-point shape or area being drawn; the next stored point takes this
  // number once a click has counted it, and a route's slot at this index
  // follows the pointer.
  int32_t editPointIndex = 0;
  int32_t movedWaypoint = -1;  // 1-based number of the waypoint held while editing; -1 none
  int32_t hoverWaypoint = -1;  // index of the waypoint whose note is shown; -1 none
  int32_t criticalPointMode = 0;  // 1 a new line at the cursor, 2 a stored line being moved
  int32_t criticalPointEnd = 0;   // mode 2: 1 the first end follows the mouse, 2 the second
  float criticalPointCourse = 0;  // course of the leg a new line is parallel to
  int32_t criticalPointWaypointId = 0;
  // The stored line being moved: ends in 1/600000 degree and its waypoint
  // number.
  int32_t storedLat1 = 0, storedLon1 = 0, storedLat2 = 0, storedLon2 = 0;
  uint16_t storedWaypoint = 0;
  bool routeForward = true;   // the active route runs in its stored direction
  bool route2Selected = false;  // route 2 chosen on the route bar (thinner critical-point line)
  // (The position-at-time markers of route 1 and route 2 are the shell's
  // route time markers, drawn by mainwindow/RouteTimeMarkers.h.)
};
extern RouteEdit_typ RouteEdit;

// What the layers need of the main window.
struct RouteEditHooks {
  // Shows or hides the waypoint error panel ("Invalid turn !") and lays
  // out the panels again.
  std::function<void(bool show)> errorPanel;
  // Whether the error panel is shown.
  std::function<bool()> errorPanelShown;
};
extern RouteEditHooks RouteEditLink;

// The first line of a waypoint note as the hover label shows it: up to
// its first line break and at most 80 characters.
std::string WaypointNoteLabel(const std::string& note);

// The course a moved critical-point line is parallel to (mode 2): the leg
// course of the waypoint with the stored number (or at that index), turned
// round for a reversed route; false when no waypoint matches either way.
bool StoredCriticalPointCourse(float* course);

// The wheel-over sight lines of waypoint `a` of ActiveRoute; false when
// nothing was drawn or the drawing stopped early.
bool DrawWheelOverSightLines(vcl::TCanvas* canvas, int a, int dy, int dx);

// Layers 18, 19, 20, 24, 26 and 33 in their pass order.
std::vector<OverlayLayer> RouteEditLayers();

}  // namespace kovren

// The mouse cursor over the main chart, chosen by the 100 ms tick from
// where the pointer is and what a click will do: near the chart's edges one
// of the eight edge cursors (a click then recentres the chart on it), else
// the shape of the editing state (drag, arrow, help, or the program's own
// cursors), else the chart cursor (9, or 17 on the tick after a move).
// Near the left edge with the Route button down and no bar shown, the
// route bar is brought up instead.
//
// ChooseChartCursor is the pure decision over ChartCursorState; the main
// window fills the state (TForm1::GatherChartCursorState) from its editing
// states and the windows that keep further ones (the bearing list, the
// navigation calculator).
//
// Threads: main thread only.
#pragma once

#include "platform/gdi/GdiTypes.h"

namespace kovren {

// Cursor numbers: above 0 the program's own cursors (registered with the
// screen by the main window), below 0 the standard arrow, drag and help.
inline constexpr int kCursorArrow = -2;
inline constexpr int kCursorDrag = -12;
inline constexpr int kCursorHelp = -20;
inline constexpr int kCursorEditPoint = 5;   // user database edit modes 1, 3, 5, 7
inline constexpr int kCursorTrackCut = 6;
inline constexpr int kCursorPlace = 7;       // a point is placed by the click
inline constexpr int kCursorAreaCopy = 8;    // an area for the data copy, a restriction
inline constexpr int kCursorChart = 9;
inline constexpr int kCursorChartMoving = 17;
// The edge cursors, clockwise from north.
inline constexpr int kCursorEdgeN = 18, kCursorEdgeNE = 19, kCursorEdgeE = 20, kCursorEdgeSE = 21,
                     kCursorEdgeS = 22, kCursorEdgeSW = 23, kCursorEdgeW = 24, kCursorEdgeNW = 25;

// Everything the choice reads.
struct ChartCursorState {
  POINT mouse{};              // the pointer, chart pixels
  int width = 0, height = 0;  // the chart panel
  // The bars along the chart's left edge.
  bool routeBarShown = false, symbolBarShown = false, lineBarShown = false;
  // The Route button is down and the alternative tool-bar layout is off:
  // the route bar may be brought up at the left edge.
  bool routeBarWanted = false;
  bool onNotice = false;     // the pointer is on an on-screen notice
  bool dialogBelow = false;  // the pointer is within 40 pixels above a working dialog's top (or below it)
  // Editing states, in the order they are asked.
  bool areaSelection = false;
  int dataCopyMode = 0;       // 3: the area picked is for the data copy
  int restrictionMode = 0;    // route generator restriction drawing (2: drawing)
  bool queryDown = false;
  bool routeIndexDown = false;
  int editMode = 0;           // the user database's edit mode
  bool trackCut = false, trackColour = false;
  bool positionPick = false;
  bool symbolPick = false, symbolSelected = false;
  bool bearingReanchor = false;   // the bearing list's re-anchor button
  int bearingSelected = -1;       // its selected bearing
  bool lopReanchor = false;       // the calculator's re-anchor buttons
  int lopSelected = -1;           // its selected line of position
  int routeEditState = 0;         // the route bar: 1 new, 2 choose, 3 edit
  bool routePickDown = false, routeAddDown = false, routePickArmed = false;
  int activeRouteState = 0;       // ActiveRoute->state (0 none)
  int lineEditState = 0;          // the line tool's mode (2 draw, 3 edit)
  int selectedObjects = 0;
  bool waypointSelected = false;
  bool moved = false;             // the pointer moved since the last tick
};

// The choice: a cursor number, or the route bar to be brought up (then no
// cursor is chosen this tick).
struct ChartCursorChoice {
  bool showRouteBar = false;
  int cursor = kCursorChart;
};
ChartCursorChoice ChooseChartCursor(const ChartCursorState& s);

// The y above which the route bar comes up at the left edge.
inline constexpr int kRouteBarReach = 390;

// The program's own cursor shapes 5 to 25 (32 x 32, hot spot in the
// middle or at the arrow's tip) registered with the screen; the edge
// cursors are arrows pointing out of the chart towards their edge.
void RegisterChartCursors();

}  // namespace kovren

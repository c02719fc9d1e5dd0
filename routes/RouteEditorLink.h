// What the route editor (TWpDlg) needs of the main chart view and the main
// window, which sit above routes/: the main window fills RouteEditorLink at
// start-up (mainwindow/TForm1RouteEditor.cpp). An unset hook means "not
// there": no view centre, no chart following, buttons up, nothing to do.
//
// Also the program-wide edit state the editor shares with the main window
// (picked waypoint row, keypad focus, cursor owner, typing countdown, the
// loading pass's mark) and the two text colours of the colour scheme the
// editor writes its highlighted row and attention cells in.
//
// Threads: main thread only.
#pragma once

#include <functional>
#include <string>

#include "platform/util/SharedTypes.h"
#include "platform/vcl/TColor.h"
#include "platform/vcl/Types.h"

namespace kovren {

struct RouteEditorHooks {
  // The centre of the main chart view; false while the view is not ready.
  std::function<bool(GeoPoint* centre)> viewCentre;
  // Moves the main chart view's centre to the position (MapView::CenterAt):
  // nonzero when the view moved.
  std::function<int(const GeoPoint& position)> centerAt;
  // The pixel of a position in the main chart view (GeoToScreen); false
  // when it cannot be converted.
  std::function<bool(const GeoPoint& position, vcl::TPoint* pixel)> geoToScreen;
  // Places the mouse pointer on a pixel of the main chart view.
  std::function<void(const vcl::TPoint& pixel)> pointerTo;
  // The chart panel's rectangle in the view's pixels.
  std::function<vcl::TRect()> chartRect;
  // True while the main window's automatic chart following (AutoBtn) is on:
  // the editor then leaves the chart alone.
  std::function<bool()> autoFollow;
  // The editor moved the chart: the main window resets its scroll mark.
  std::function<void()> chartMoved;
  // True while one of the main window's route drawing or editing buttons
  // (draw, draw on, change) is down.
  std::function<bool()> routeEditing;
  // The " Edit wayp." box was released: true starts editing the route
  // (change button down, RtEditExecute), false ends it (RtOkExecute).
  std::function<void(bool edit)> editWaypoints;
  // The main window lays out its panels again (ArrangePanels).
  std::function<void()> arrangePanels;
  // The glyphs of a set take the colours of the scheme in use (5: the
  // editor's leg icons).
  std::function<void(int set)> recolourGlyphs;
  // The lanes were switched on or off (UpdateRouteHighlightNotice).
  std::function<void()> lanesSwitched;
  // A chart redraw (ChartRedrawRequested).
  std::function<void()> requestRedraw;
  // The main window's height and the chart panel's width (pixels), which
  // place the editor along the bottom of the chart; false when unknown.
  std::function<bool(int* mainHeight, int* chartWidth)> frameSize;
  // The windows docked above the editor (the anti-grounding alert form
  // with the chart object inspector, the ETA list) move up by the editor's
  // height when it shows, and back down (0) when it hides.
  std::function<void(int editorHeight)> dockAbove;
  // Sends a pending key-panel selection (the monitor shows another
  // station's picture): true when one was sent, and the key that brought
  // it does nothing else.
  std::function<bool()> sendPanelSelection;
  // The main window's route-change mark (0 the leg table was filled again,
  // 1 a cell was left, 2 a default or the zone changed).
  std::function<void(int mark)> routeChangeMark;
  // The object information window shows the route point `index` (stored
  // number `number`) of the object in IdBuffer; and hides when shown.
  std::function<void(int index, int number)> showRoutePointInfo;
  std::function<void()> hideObjectInfo;
  // The legs and times of route 1 or 2 (the active route) were recomputed
  // (FillLegTable): the weather panel follows with its departures, route
  // weather and route graph.
  std::function<void(int route)> legsRecomputed;
  // The table was shown again with its times: the main window's ETA list,
  // waypoint-check panel and ETA panel follow.
  std::function<void()> timesShown;
  // A typed default (speed, lane, turn) was refused: what and why, and what
  // to enter instead with the value kept.
  std::function<void(const std::string& what, const std::string& instead)> refused;
  // While a route is drawn: the position typed into the row after its last
  // waypoint becomes the route's next waypoint, stored as a chart click
  // stores one; false when it was not stored.
  std::function<bool(const GeoPoint& position)> addDrawnWaypoint;
};
extern RouteEditorHooks RouteEditorLink;

// Waypoint index + 1 of the waypoint picked on the chart while a route is
// edited; -1 none.
extern int PickedWaypointRow;
// Which part of a dialog the keypad's keys act on: the editor sets 0
// (hidden, or columns 1, 4, 5), 1 (columns 6..11), 2 (notes), 3 (positions).
extern int PanelFocus;
// 2 while the mouse is over the editor's grid.
extern int CursorOwner;
// Set to 2 when a key is released in an edit box; the 1 s timer counts it
// down.
extern int EditTypingCountdown;
// Set by the route loading pass: while set and the route is ready, the
// position and note columns cannot be selected.
extern bool LoadedRouteFlag;

// The colour scheme's text colours of the editor (set by the colour scheme).
extern vcl::TColor HighlightTextColour;
extern vcl::TColor AttentionTextColour;

}  // namespace kovren

// The mouse on the main chart and on the overview: where the pointer is and
// what it rests on (lights, waypoints of the monitored route, line labels),
// and what a press on the chart picks (own ship, targets, the monitored
// route's waypoints, chart objects) or does (zoom in, recentre).
//
// The pointer's pixel is CursorPixel (OverlayPass.h) and its position
// BearingTools.cursorGeo (BearingTools.h); the waypoint under the pointer
// is RouteEdit.hoverWaypoint (RouteEditing.h). The rest lives here.
//
// Windows above the main window's layer (the chart object inspector, the
// overlay inspector, the tide window, the NAVTEX window, the manual-update
// window) are reached through ChartClickLink, which the program fills; an
// empty hook is a window that is not there. The editing and pointing tools
// that take chart clicks are the main window's own (ChartTools.h).
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/gdi/GdiTypes.h"
#include "platform/util/SharedTypes.h"

namespace kovren {

namespace com {
class Variant;
}  // namespace com
struct AioFeature;
struct AioFeatureId;
struct SpecialSearch;

// Pixels within which the pointer rests on a light, waypoint or label
// (absolute difference below this in x and in y).
inline constexpr int kHoverReach = 20;
// A click hits the own ship or a target within this many pixels (absolute
// difference below kShipHitReach + 1 in x and in y).
inline constexpr int kShipHitReach = 11;
// A click picks a waypoint, a history point or a past-track sample within
// this many pixels.
inline constexpr int kPointPickReach = 10;
// The radius (logical pixels) of the chart queries at the click.
inline constexpr int kChartPickRadius = 10;
// The zoom level indexes below which lights and labels are hovered (lights
// also need the light cursor-information option), and below which the
// monitored route's waypoints are.
inline constexpr int kLightHoverLevels = 14;
inline constexpr int kWaypointHoverLevels = 13;
// The chart cursors the 100 ms timer chooses near the chart's edges: a
// click with one of them recentres the chart on the click.
inline constexpr int kFirstEdgeCursor = 18;
inline constexpr int kLastEdgeCursor = 25;
// The last reported id that marks a past-track sample as the last report.
inline constexpr int32_t kPastTrackReportId = 272727;
// The overview's zoom levels: a left click zooms in only above 2, a right
// click out only below 13.
inline constexpr int kOverviewMinZoomInLevel = 3;
inline constexpr int kOverviewMaxZoomOutLevel = 12;

struct ChartPointer_typ {
  // Set on every move of more than 1 pixel; the 100 ms tick reads and
  // clears it when it picks the chart cursor shape.
  bool mouseMoved = false;
  // The last drawn light under the pointer (index into the window's light
  // records), -1 none; every light under it is in TForm1::hoverLightList.
  int hoveredLight = -1;
  // The first line label under the pointer (index into InfoLabelList), -1
  // none.
  int hoveredLabel = -1;
  // A hover was found since the last repaint decision.
  bool lightOrLabelHoverChanged = false;
  bool waypointHoverChanged = false;
  // 1-based waypoint (or line point) that follows the pointer while a route
  // or a user line is edited; 0 or -1 none.
  int32_t livePoint = -1;
  // Overlays redrawn by pointer moves (tests and diagnostics).
  uint64_t overlayRedraws = 0;

  // --- the click ---
  // The main view was moved by the operator (recentring, zoom).
  bool viewMovedByUser = false;
  // Seconds since the chart was last moved (the 1 s tick counts them up);
  // a successful recentre by a click sets it back to 0.
  int32_t chartMovedSeconds = 0;
  // The last reported object id of the query (repeated clicks on
  // overlapping objects go on to the next category), and the last pick.
  int32_t lastReportedId = 0;
  int32_t pickedId = 0;
  int32_t pickedKind = 0;
  int32_t pickedWaypoint = 0;  // number + 1 of a picked route waypoint, 0 none
  // The second position of the main window: the query's pick point.
  GeoPoint secondPoint;
  // The pick report's position (the legend shows the report there).
  GeoPoint pickReportPoint;
  // The waypoint of route 1 whose ETA the panel shows, from a click.
  int32_t etaTarget = -1;
  int32_t etaEnd = -1;
  // Clicks handed to the zoom-in (tests and diagnostics).
  uint64_t zoomInClicks = 0;
};
extern ChartPointer_typ ChartPointer;

// The categories of the user database's hit test, in the query's order.
enum class UserObjectPick {
  Symbols,          // symbol types 5 to 8 (SymbolBtn down)
  Route1Waypoints,  // stored waypoints of route 1 (route has an id)
  Route2Waypoints,
  Lines,            // user lines (SymbolBtn down or a line being edited)
  Tracks,           // tracks (TrackBtn down)
};

struct UserObjectHit {
  int32_t id = 0;        // object id, 0 nothing picked
  int32_t kind = 0;      // object kind of the record
  int32_t symbol = 0;    // symbol number of a position symbol
  int32_t waypoint = 0;  // number + 1 of a picked waypoint, 0 none
  GeoPoint position;
};

// What the chart click needs of the windows above the main window.
struct ChartClickHooks {
  // The query was switched off by a right click (the navigation
  // calculator's EP-fix button goes up).
  std::function<void()> queryEnded;
  // One category of the user database's hit test at the pointer.
  std::function<UserObjectHit(UserObjectPick category, POINT pixel, GeoPoint position)> pickUserObject;
  // The object-information window with the last pick (after a pick), or
  // with a past-track sample (`sample` its time entry, else -1).
  std::function<void(int sample)> showObjectInformation;
  // The navigation calculator's EP-fix button is down; the own ship was
  // set to a position symbol's place by a query click (the calculator
  // releases its button, shows dead reckoning and logs the fix).
  std::function<bool()> epFixDown;
  std::function<void(GeoPoint position)> positionFixed;
  // The value panel of line of position 1..6 while the navigation
  // calculator takes it: the bearing or distance at the pointer.
  std::function<void(int lop, const std::string& text)> lopValue;
  // The chart object inspector: the objects picked at the pointer.
  std::function<void(const com::Variant& objects)> showChartObjects;
  // The overlay inspector: true when it exists; the features at the
  // pointer with the one under it; hidden; its picture shown anew after
  // the chart presentation was switched.
  std::function<bool()> overlayInspectorExists;
  std::function<void(const std::vector<AioFeature>& features, AioFeatureId selected, GeoPoint position)>
      showOverlayFeatures;
  std::function<void()> hideOverlayInspector;
  std::function<void()> overlayPresentationChanged;
  // The target window on SelectedTargetIndex.
  std::function<void()> showTarget;
  // The NAVTEX messages on the chart: true when a message at the pointer
  // was picked and shown.
  std::function<bool(POINT pixel)> navtexPick;
  // The tide window opened on the tide or stream station at the pointer.
  std::function<void(const SpecialSearch& station)> showTideStation;
  // The piracy incidents at the click: true when some were shown.
  std::function<bool(POINT click)> piracyPick;
  // The manual-update window: visible and following the pointer, the
  // pointer's position for it, and a click for it (true: it used it).
  std::function<bool()> manualUpdateFollows;
  std::function<void(GeoPoint position)> manualUpdateCursor;
  std::function<bool(int button, GeoPoint position)> manualUpdateClick;
  // The tide window's values at the pointer (while it is visible).
  std::function<void()> tideValues;
  // The waypoint dialog: the leg rows of a waypoint refreshed, and the row
  // of a waypoint selected (route 1 edited).
  std::function<void(int waypoint)> waypointRowChanged;
  std::function<void(int waypoint)> selectWaypointRow;
  // The ETA list window refreshed.
  std::function<void()> etaListChanged;
  // The route-generator dialog given the pointer's position (while shown).
  std::function<void(GeoPoint position)> routeGeneratorPoint;
  // The weather dialog following the pointer (while its point mode shows a
  // forecast) and following chart clicks.
  std::function<void(GeoPoint position, bool overlay)> weatherPoint;
  std::function<void(GeoPoint position)> weatherClick;
};
extern ChartClickHooks ChartClickLink;

}  // namespace kovren

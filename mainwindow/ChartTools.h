// The chart tools that clicks on the main chart drive beyond the symbol and
// line bars' own state (ToolCommands.h): placing and moving symbols,
// picking and selecting stored objects, drawing and editing routes and
// lines point by point (TForm1EditClicks.cpp), and the bearing tool, lines
// of position, the anchor plot, area selection, the route generator's
// restriction lines, parallel index lines, the waypoint-check range and the
// camera aim point (TForm1ToolClicks.cpp).
//
// The point counter of the object being drawn (route, line, two-point
// shape or area) is RouteEdit.editPointIndex (RouteEditing.h): the number
// of points placed, which is also the number the next stored point takes
// once a click has counted it. The live point is ChartPointer.livePoint.
//
// The route state shared with the route bar stays the window's own
// (TForm1::routeEditCopy, monitorRestartRequested, routeToShowAgain).
//
// The user database's picks (which stored object lies under the pointer),
// the loading of a picked route and the windows of the navigation tools
// belong to windows above the main window: ChartToolLink reaches them; an
// empty hook is a window that is not there, and the click goes on as if it
// had found nothing.
//
// Threads: main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/gdi/GdiTypes.h"
#include "platform/util/SharedTypes.h"

namespace kovren {

// What a pick of the user database's object window found (shared pick
// results): the object, the waypoint or line point (0-based index of the
// edited route or line), whether the pointer was nearer a leg than a
// point, and whether a picked route is taken in its stored order.
struct UserObjectPickResult {
  bool picked = false;
  uint32_t id = 0;
  int32_t waypoint = -1;
  bool nearLeg = false;
  bool storedOrder = true;
};

// The pick, select and delete codes of the object window: object type plus
// one of these.
inline constexpr int kObjectSelect = 200;
inline constexpr int kObjectDelete = 300;
inline constexpr int kObjectPick = 400;


struct ChartTools_typ {
  // --- editing ---
  // (The object window's select mode, 1 tracks, 2 routes, 3 lines, is
  // the object list's ObjectPickState, routes/forms/UserObjectWalk.h: a
  // chart click selects what the list is choosing.)
  // Track colour and track cut modes of the track dialog.
  bool trackColour = false;
  bool trackCut = false;
  // The symbol held by the symbol-moving tool (0 none).
  uint32_t heldSymbol = 0;
  // (The route bar's pick option, under which routes are picked on the
  // chart while btnPickRt or btnAddRt is down, is the setting
  // show_all_routes_select, toggled by a right press on either.)
  // The zoom level index the last waypoint was drawn at; -1 none in this
  // run (continuing a route then keeps the scale).
  int16_t routeZoomLevel = -1;
  // The last two-point shape stored (the object-information window shows it).
  uint32_t lastShapeId = 0;
  // (The track-control state that locks a further waypoint of a followed
  // route's copy is the autopilot's track stage, shell/AutopilotState.h.)
  // The waypoint dialog's edit state after a restart pick (2: changed).
  int32_t waypointDialogEditState = 0;

  // --- bearing tool ---
  // The bearing panels lock the tool: it ignores clicks.
  bool bearingLocked = false;
  // (Whether the bearing tool shows the CPA at the pointer instead of the
  // ETA is the setting show_bearing_cpa, switched on the ETA and CPA panels.)

  // --- lines of position ---
  // The calculator's LOPs and their take mode are tools/LopTable.h.

  // --- anchor plot ---
  bool anchorHeld = false;

  // --- area selection ---
  // The area-selection flag is ToolPreview.areaPickMode (ToolPreviews.h)
  // and its weather variant UserObjectState.weatherPick with the permitted
  // rectangle and largest area (UserObjects.h).
  // The last area drawn: limits in 1/600000 degree.
  int32_t areaNorth = 0, areaSouth = 0, areaEast = 0, areaWest = 0;
  // (The data page's area being drawn is TForm1::dataAreaPending; a right
  // click ends it before the index lines and the waypoint-check range.)

  // --- route generator ---
  // Restriction line points: 1 first point, 2 second point, -1 off.
  int32_t restrictionPoint = -1;

  // --- parallel index lines ---
  // 0 none, 1 a leg picked, 2 an existing index line picked.
  int32_t indexLineState = 0;
  int32_t indexWaypoint = -1;
  uint32_t indexLineId = 0;  // the existing line picked (state 2)

  // --- camera aim point ---
  bool cameraFollowsCursor = false;
  bool cameraChanged = false;

  // Stored parallel index lines and shapes added (tests and diagnostics).
  uint64_t objectsAdded = 0;
};
extern ChartTools_typ ChartTools;

// What the chart tools need of the windows above the main window.
struct ChartToolHooks {
  // The object window's walk of one object type (code = type + 200 select,
  // + 300 delete, + 400 pick): true when something under the pointer was
  // picked, selected or deleted; `result` takes the pick.
  std::function<bool(int code, UserObjectPickResult& result)> drawObjects;
  // The same for one object (the edited route or line): with 202 or 203 a
  // leg or point of it; true on a pick.
  std::function<bool(int code, uint32_t id, UserObjectPickResult& result)> drawObject;
  // The picked route loaded into the active route (its slots and counts),
  // in its stored order or reversed.
  std::function<void(uint32_t id, bool storedOrder)> loadRoute;
  // The track dialog's "track to route" option, and the picked track
  // turned into the edited route (at most 500 points).
  std::function<bool()> trackToRouteOption;
  std::function<void(uint32_t trackId)> trackToRoute;
  // The object list dialog redraws the edited route or line (when shown);
  // the object window's reverse caption; its select flag cleared.
  std::function<void()> listRedraw;
  std::function<std::string()> reverseCaption;
  std::function<void()> objectDialogSelectCleared;
  // The route generator dialog: a restriction-delete click it takes (true),
  // its add-restriction button down, a restriction added, its controls.
  std::function<bool(GeoPoint position)> restrictionDeleteClick;
  std::function<bool()> addRestrictionDown;
  std::function<void(GeoPoint first, GeoPoint second)> addRestriction;
  std::function<void()> routeGeneratorControls;
  std::function<void()> routeGeneratorButtonsUp;
  // The navigation calculator: its EP button down (released), a fix
  // logged, the LOP page shown, an LOP being moved, an LOP picked or set
  // from the pointer, a LOP stamped with the time, its LOP buttons up.
  std::function<bool()> epButtonDown;
  std::function<void()> releaseEpButton;
  std::function<void(int kind, GeoPoint position)> logPositionFix;
  std::function<bool()> lopPageShown;
  std::function<bool()> movingLop;
  std::function<void(GeoPoint position)> pickLop;
  std::function<void(GeoPoint position)> setLopFromCursor;
  std::function<void(int lop)> stampLopTime;
  std::function<void()> releaseLopButtons;
  // The bearing list: visible, its re-anchor button down (and released), a
  // re-anchor click, a bearing added (kind 1 own ship, 2 from the anchor,
  // 4 the radar point).
  std::function<bool()> bearingListShown;
  std::function<bool()> reanchorDown;
  std::function<void()> releaseReanchor;
  std::function<void(GeoPoint position)> reanchor;
  std::function<void(int kind, double value)> addBearing;
  // A bearing of the list is being moved to a new anchor (it follows the
  // pointer until the click that places it).
  std::function<bool()> bearingBeingMoved;
  // The radar point reported by the radar's system data, on screen: false
  // when it is not valid.
  std::function<bool(POINT* pixel)> radarPoint;
  // The anchor plot: armed (window visible, not locked, Move down), the
  // anchor's pixel, the plot cleared and Move released.
  std::function<bool()> anchorMoveArmed;
  std::function<POINT()> anchorPixel;
  std::function<void()> anchorDropped;
  // The weather dialog: the download area (south, west, north, east in
  // normalised coordinates) and its area select mode.
  std::function<void(const GeoRect& area)> setDownloadArea;
  std::function<void(bool on)> setAreaSelectMode;
};
extern ChartToolHooks ChartToolLink;

// The waypoint-check range after a right click on waypoint `i` of route 1:
// `first` and `last` (-1 unset) with the ETA target waypoint. A range
// whose ends meet is cleared; the ends are swapped when the last lies
// before the first.
void StepWaypointCheckRange(int i, int etaTarget, int32_t* first, int32_t* last);

// The stored waypoints of route `routeId` numbered 1, 2, ... again from
// the first on (an extra point numbered 501 starts the extra points at
// 501); returns the first number given to a point that had another, 0 when
// none had to change.
int RepairStoredWaypointNumbers(uint32_t routeId);

// The limits (1/600000 degree) of the area spanned by two corners.
struct AreaLimits {
  int32_t north = 0, south = 0, east = 0, west = 0;
};
AreaLimits AreaFromCorners(const GeoPoint& a, const GeoPoint& b);

// The weather download rectangle of two corners: latitudes ordered, the
// longitudes ordered by their signed difference in normalised coordinates
// so that an area across the 180th meridian keeps its shorter extent.
GeoRect WeatherAreaFromCorners(const GeoPoint& a, const GeoPoint& b);

// The offset (0.01 NM) of an index line from its leg: 100 x |sin(bearing -
// legCourse)| x distance + 0.5, truncated.
int32_t IndexLineOffset(double bearingDeg, double legCourseDeg, double distanceNm);

}  // namespace kovren

// The walk over the user database that draws the mariner's objects on the
// chart and, with the same reading of points, picks, deletes and selects
// them at the pointer, loads a stored route into a route record and
// collects the route list of the selection form (TDbObj::DrawObjects and
// TDbObj::DrawObject).
//
// Mode codes: the object type t (1..10) plus an offset: 0 plain drawing
// (code 2 also loads a pending route), 100 display pass with the dialogs'
// filters, 200 pick by click, 300 delete by click, 400 select by click;
// 502 is a route load, read as 2.
//
// What a walk found is left in the program-wide pick state below, which the
// main window reads after it: the object and point nearest the pointer
// (within 10 pixels in x and in y), the leg selected, the objects to delete.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi/GdiTypes.h"
#include "platform/util/SharedTypes.h"
#include "platform/vcl/TColor.h"

namespace kovren {

// --- mode codes ---------------------------------------------------------------
inline constexpr int kWalkPlain = 0;
inline constexpr int kWalkShow = 100;
inline constexpr int kWalkPick = 200;
inline constexpr int kWalkDelete = 300;
inline constexpr int kWalkSelect = 400;
inline constexpr int kWalkRouteLoad = 502;
// Pixels within which the pointer hits a point (|dx| and |dy| at most this).
inline constexpr int kWalkHitReach = 10;
// The hit distance an object starts with.
inline constexpr int kWalkNoHit = 1024;

// A walk code taken apart (TDbObj::DrawObjects' order: select, delete, pick,
// show, then the type).
struct WalkCode {
  int type = 0;
  bool show = false, pick = false, erase = false, select = false;
};
WalkCode DecodeWalkCode(int code);

// --- the pick state -------------------------------------------------------------
struct UserObjectPickState {
  // The nearest point of the current object (reset per object), the object
  // and the point index (batch index + 500 x batch number).
  int bestDistance = kWalkNoHit;
  uint32_t bestId = 0;
  int32_t bestPoint = -1;
  // The selection form's flags.
  bool objectHit = false;
  bool trackToDelete = false;
  bool lineToDelete = false;
  bool objectSelected = false;
  // An index into the object's points, or a route slot; a critical point.
  int32_t selectedPoint = -1;
  bool criticalPointSelected = false;
  // The leg picked and its reverse rhumb bearing (degrees 0..360).
  bool legSelected = false;
  int32_t selectedLeg = -1;
  float legReverseBearing = 0;
  // Track picks suspended (a pick code 201 hits without selecting).
  bool trackPickSuspended = false;
  // Objects deleted by the last delete walk (tests and diagnostics).
  uint32_t deletedId = 0;
};
extern UserObjectPickState PickState;
// Clears the walk's results before a pick (the suspension switch stays).
void ResetPickState();

// The chosen or newly drawn line; the route highlighted in the selection
// list (0 none).
extern uint32_t SelectedLineId;
extern uint32_t PreviewRouteId;
// 0 none; 1, 2, 3: the selection form collects past tracks, routes or
// lines; 101, 102, 103: that list is complete.
extern int32_t ObjectPickType;
// The main window's pick state: 2 a route is being chosen, 1 a track, 3 a
// line, 0 none.
extern int32_t ObjectPickState;
// The next code-2 walk loads the stored route `ActiveRoute->number` into
// ActiveRoute (great-circle legs expanded).
extern bool RouteLoadPending;

// The tracks the last display pass drew and their summed length (NM), for
// the past-track dialog.
extern int32_t ShownTrackCount;
extern float ShownTrackLengthNm;

// --- the route list entries -------------------------------------------------------
// One route of the selection form's list.
struct Rselect_typ {
  std::string name;  // the route's name, or "\xE5" + "%9d" of the id
  std::string fromText, toText, ownerText, tagsText, swText;
  double date = 0;       // date-time number (days since 30 Dec 1899), local midnight
  double distFirst = 0;  // NM from the view centre to the first point
  double distLast = 0;   // ... to the last point
  double distMin = 99999;
  double lengthNm = 0;
  uint16_t wpCount = 0;
  uint32_t id = 0;
  int32_t listIndex = -1;
};

// --- what the walk reads of the main window -----------------------------------------
// The main view and the tool buttons, taken once per walk (through
// UserObjectFormsLink.viewState).
struct UserObjectView {
  int32_t scale = 0;      // scale denominator; 0: no chart, nothing drawn or picked
  int scaleLevel = 0;     // 0..20
  RECT visible{};         // the chart area in pixels
  GeoRect bounds{};       // the view's geographic bounds
  POINT cursor{};         // the pointer's pixel
  GeoPoint centre{};      // the view's centre
  float pixelsPerMile = 0;
  bool trackButton = false, symbolButton = false, queryButton = false;
  bool showRoutes1 = true, showRoutes2 = true;  // the two show-routes switches
  bool ownShipShown = false;
  POINT ownShip{};
  double replayTime = 0;  // seconds since 1970; 0 no replay
  int lineToolState = 0;  // 2 drawing a line, 3 editing one
  bool linePointMoving = false;  // a point of the edited line follows the pointer
  int linePointCount = 0; // the line tool's point count (written back in state 3)
  bool pointListOpen = false;
  bool pastTrackDialogOpen = false;
  uint32_t objectDialogTrack = 0;  // the track shown in the open object dialog
  int colourChoice = 1;   // the symbols dialog's colour choice
  bool routeIndexButton = false;  // the route bar's index-line tool: a route pick never joins
  bool weatherWindowsOpen = false;  // the weather or weather-routing window: no waypoint labels from level 16
};

// The filters of the symbols and past-track dialogs (display pass).
struct UserObjectFilters {
  uint32_t trackFrom = 315529201, trackTo = 315529201, trackAfter = 315529201, trackAfter2 = 315529201;
  uint32_t objectFrom = 315529201, objectTo = 315529201, objectAfter = 315529201;
  bool selection = false;       // the selection switch
  bool symbols = true;          // "Symbols"
  bool linesAreas = true;       // "Lines/Areas"
  uint32_t colourMask = 0xFFFF; // bit c - 1 for colour c
};
extern UserObjectFilters DrawFilters;

// The drawing options (settings).
struct UserObjectDrawingOptions_typ {
  bool trackColours = false;     // tracks coloured by their kind
  bool alternativeColours = false;
  bool timeMarks = false;        // time ticks on selected tracks
  bool trackDateSelection = false;
  int trackDays = 100;           // 0..90 enables time ticks on every track
  bool trackNames = true;
  bool trackDates = true;
  bool symbolDates = false;
  double fontScale = 1.0;        // symbol labels: 15 x this
};
extern UserObjectDrawingOptions_typ UserObjectDrawingOptions;

// The colours of the user objects: table entries 1..30 and the named ones.
struct UserObjectColours_typ {
  vcl::TColor table[31] = {};
  vcl::TColor ownTrack = 0, secondTrack = 0, route = 0, highlight = 0;
  vcl::TColor label = 0, route1Label = 0, route1Current = 0, route2Label = 0, route2Current = 0;
  vcl::TColor hatchBackground = 0, standardRed = 0;
};
extern UserObjectColours_typ UserObjectColours;
// The start-up values (1 red, 2 blue, 3 green, 4 yellow, 5 magenta, 6 black,
// 10 red, 12 yellow).
void ResetUserObjectColours();

// --- vessel watch ---------------------------------------------------------------
// The four positions of a movement (A, C, B, D): the main test is B-A, with
// the all-edges flag also B-C and B-D.
struct WatchSegment {
  GeoPoint a, c, b, d;
};

// --- route load -------------------------------------------------------------------
// What a route load did.
struct RouteLoadResult {
  bool found = false;      // the stored route exists
  int loaded = 0;          // waypoints taken from the store
  int expanded = 0;        // waypoints added along great-circle legs
  bool truncated = false;  // points left out: the record holds 500 waypoints, 50 extra points
};

}  // namespace kovren

// The numeric half of the route editor's leg table (FillLegTable with the
// display off): the arrival time offsets (secondsToGo) and turn rates of
// the waypoints of ActiveRoute, and the route timing queries built on them
// (a marker at a date-time, the date range of the routes, samples every 15
// minutes).
//
// Times: a date-time is days since 1899-12-30 (the form's date-time type);
// seconds are seconds since 1970. The route's reference time is now, the
// typed ETA of the reference row, or (queries in departure mode) the
// route's planned departure.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "routes/RouteTypes.h"

namespace kovren {

// The route editor's members the computation reads.
struct LegTableState {
  bool commitPending = false;   // an edited cell waits: no recomputation
  bool editPending = false;     // a typed cell is to be committed first
  bool defaultsChanged = false;
  bool routeChanged = false;    // a commit ran since the editor was shown
  // Stores the waiting cell edit into ActiveRoute (the editor's commit,
  // CommitCellEdit of routes/CellEdit.h, unless the editor installs its own).
  std::function<void()> commitCellEdit;
  int editRow = 0, editCol = 0;  // the cell being edited (grid row = waypoint + 1)
  std::string editText;
  int etaRefRow = -1;           // grid row of a typed ETA, -1 none
  int64_t etaReferenceTime = 0; // the typed ETA, seconds since 1970
  bool departureMode = false;
  double departure1 = 0, departure2 = 0;  // planned departures (date-time)
  // The clock (seconds since 1970); unset: the system clock.
  std::function<int64_t()> now;
  // A route time marker was placed: the main window redraws its overlays.
  std::function<void()> markersPlaced;
};
extern LegTableState LegTable;

struct LegTimesResult {
  double totalDistance = 0;  // NM
  double totalHours = 0;
  std::vector<std::string> etaTexts;  // per waypoint, "---" where none
};

// Route defaults of 0 become 8.0 kn, 0.10 NM lane and 0.10 NM turn radius,
// as the leg table shows and computes them; they stay so in the record.
void ReplaceZeroRouteDefaults(R_typ& route);

// FillLegTable with the display off, on ActiveRoute. False when the route
// is empty or has no id, or an edit waits to be committed.
bool FillLegTimes(LegTimesResult* result = nullptr);

// Route timing queries on PrimaryRoute and SecondaryRoute.
extern GeoPoint RouteTimeMarker1, RouteTimeMarker2;
extern bool RouteTimeMarker1Shown, RouteTimeMarker2Shown;

struct RoutePoint {
  double time = 0;  // date-time
  int32_t lon = 0, lat = 0;
  double speed = 0;  // kn, 0 while waiting at a waypoint
  double course = 0;
  int32_t weatherValue = 0;
};

// Selector bit 0 route 1, bit 1 route 2. The position code of the last
// route examined: 1 before it, 2 on a leg, 3 after it, 0 not computed; -1
// for selector 0 (markers off) or outside 1..3.
int RoutePositionAtTime(int selector, double when);
bool GetRouteDateRange(double& from, double& to);
int SampleRoutePoints(std::vector<RoutePoint>* points, int route, double start, double end);

// Date-time of seconds since 1970, and back (truncated).
double DateTimeOfSeconds(int64_t seconds);
int64_t SecondsOfDateTime(double dateTime);

}  // namespace kovren

// Typed values of the route editor's leg table cells becoming waypoint
// data: the text of one cell (as its edit mask leaves it) is parsed and
// written into waypoint row - 1 of ActiveRoute, or refused with its reason.
//
// Columns: 2 latitude " dd° mm.mmm' N", 3 longitude "ddd° mm.mmm' E",
// 6 speed (kn), 7 lane (NM), 8 turn radius (NM), 9 turn rate (°/min, sets
// the radius for the leg speed), 10 typed ETA "dd.  hh:mm" (day 0 clears
// it), 11 stop (minutes), 12 note. Values that do not fit their 16-bit
// fields are clamped; numbers are read as the leading number of the text.
//
// Threads: main thread only.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "routes/RouteTypes.h"

namespace kovren {

struct CellEditOutcome {
  bool stored = false;
  std::string refusal;  // field and reason when not stored
  // For a refusal the operator is told of: what the cell now holds (empty:
  // nothing typed was refused, or the refusal has its own box).
  std::string kept;
};

// Applies `text` of cell (row, col) to ActiveRoute; row is the grid row
// (waypoint index + 1). Column 10 sets LegTable's ETA reference; the clock
// month and year come from LegTable.now.
CellEditOutcome ApplyCellText(int row, int col, const std::string& text);

// Distance and course of the leg from waypoint i of ActiveRoute: a great
// circle (initial course) for leg type 1, else the rhumb line; legs across
// 180 degrees go the short way. The last waypoint has no leg, except
// while the route is drawn: then its leg runs to the slot after it, the
// point that follows the pointer.
void UpdateLegRow(int index);

// The whole leg geometry of ActiveRoute from its waypoint positions: every
// leg's distance and course (UpdateLegRow), then every turn
// (ComputeWaypointTurn) and the route's turn warning, then the straight
// and arc parts of every leg (ComputeLegCourse), which the leg table's
// distances and times are made of. Whoever changes or loads waypoints runs
// it before the table is filled.
void RecomputeRouteLegs();

// The editor's commit of a waiting cell (LegTable.editRow/editCol/
// editText): applies it, then recomputes the turn geometry of the route and
// its arrival times. A refusal is logged with its field and reason, and a
// refused position, turn rate or ETA is told on the screen (the waypoint,
// the text, why, and what is kept) through RouteEditorLink.refused.
CellEditOutcome CommitCellEdit();

// The route defaults of the editor's default boxes.
enum class RouteDefault { Speed, Lane, Turn, Zone };

// The up-down position a typed default box text asks for: speed in 0.1 kn,
// lane and turn in 0.01 NM, zone in hours. Empty: the text is ignored (an
// empty text, one beginning or ending with "." or ",", no number) or
// refused (a speed, lane or turn of 0 or below, or beyond its 16-bit
// field; a zone beyond -99..+99 h); the up-down keeps its position. Values
// beyond the arrows' range are allowed.
std::optional<int> TypedDefaultPosition(RouteDefault which, std::string_view text);

// The up-down change: the default of ActiveRoute (and the route-1 settings
// copy when it is PrimaryRoute), or the ETA zone; `shown` marks the route
// defaults as changed for the next commit.
void SetRouteDefault(RouteDefault which, int position, bool shown);

}  // namespace kovren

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

#include <string>

#include "routes/RouteTypes.h"

namespace kovren {

struct CellEditOutcome {
  bool stored = false;
  std::string refusal;  // field and reason when not stored
};

// Applies `text` of cell (row, col) to ActiveRoute; row is the grid row
// (waypoint index + 1). Column 10 sets LegTable's ETA reference; the clock
// month and year come from LegTable.now.
CellEditOutcome ApplyCellText(int row, int col, const std::string& text);

// The editor's commit of a waiting cell (LegTable.editRow/editCol/
// editText): applies it, then recomputes the turn geometry of the route and
// its arrival times. A refusal is logged with its field and reason.
CellEditOutcome CommitCellEdit();

}  // namespace kovren

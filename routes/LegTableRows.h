// The route editor's leg table as text (FillLegTable with the display on):
// the cells of every waypoint row, the row icon code and the form caption,
// computed from ActiveRoute after FillLegTimes. Kept apart from the form so
// the grid, the benchmark and the tests share one computation.
//
// Cells: 0 number, 1 "" (the leg icon is drawn; "---" without a leg),
// 2/3 position, 4 "%.1f NM" turn-corrected leg distance, 5 "%05.1f°" course,
// 6 "%.1f kn" speed of the leg starting there, 7/8 "%.2f NM" lane and turn
// radius, 9 "%d°/min" turn rate for the incoming leg's speed ("---" without
// a radius or at 1000 °/min and more), 10 ETA, 11 "%d min" stop, 12 marks
// ("IX " for an attached index line, "CP " for a critical point) and the
// note with its line breaks as single LFs, 13 the icon code. Row 1 has no
// turn (8, 9 "---"); the last waypoint has no leg (4..9 "---") except while
// drawing.
//
// Threads: main thread only.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "routes/LegTimes.h"
#include "routes/RouteTypes.h"

namespace kovren {

inline constexpr int kLegTableColumns = 14;
using LegTableRow = std::array<std::string, kLegTableColumns>;

// Cells 2 and 3: " dd° mm.mmm' N" and "ddd° mm.mmm' E" of a normalised
// latitude or longitude.
std::string LegPositionText(int32_t nrm, bool latitude);

// Icon code of a waypoint row: base 0 rhumb line, 1 great circle (2 on a
// monitored route), 3 other leg kinds; plus 48 for flag bit 2, else 32 for
// bit 0, else 16 for bit 4.
int LegIconCode(const R_typ& r, const WP_typ& wp);

// The rows of ActiveRoute (count rows, one more while drawing), with the
// ETA texts of `times`.
std::vector<LegTableRow> LegTableRows(const LegTimesResult& times);

// "name /--/ name2    n wp     x.x NM     duration".
std::string LegTableCaption(const LegTimesResult& times);

}  // namespace kovren

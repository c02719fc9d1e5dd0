// How the route editor draws a leg table cell: which text colour, which of
// the 16 leg icons, and which row is highlighted. Pure, so the grid and the
// tests share the rules.
//
// Threads: main thread only.
#pragma once

#include "routes/RouteTypes.h"

namespace kovren {

enum class LegCellText { Normal, Highlight, Attention, Grey };

struct LegCellLook {
  LegCellText text = LegCellText::Normal;
  bool noLeg = false;  // column 1 of a row without a leg: "---"
  int icon = -1;       // column 1: the image of the leg icon list
};

// The grid row shown highlighted: the to-waypoint's row (one further on a
// reversed route), the cursor row while drawing, the picked row while
// editing.
int LegHighlightRow(const R_typ& r, int toWaypoint, bool forward, int pickedRow);

// The image (0..15) of a row's icon code (column 13): codes 48.. give
// 0..3, 32.. 4..7, 16.. 8..11, below 16 12..15.
int LegIconImage(int code);

// The look of cell (col, row), row >= 1: the ETA cell of the typed
// reference row in the attention colour; else the highlight row in the
// highlight colour; else grey where a cell shows a route default (speed,
// lane, radius of 0) or no stop; the radius of a waypoint whose turn does
// not fit (and has no stop) in the attention colour.
LegCellLook LegCellLookOf(const R_typ& r, int col, int row, int highlightRow, int etaRefRow, int iconCode);

}  // namespace kovren

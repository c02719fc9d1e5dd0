// The zones of confidence table: the texts of its cells (the categories of
// the CATZOC attribute with their position and depth accuracy, seafloor
// coverage and typical survey), the explanatory notes behind certain cells
// and the rule that shares the window's width between the two wide
// columns. Texts are Windows-1252 ("\xB1" is the plus-minus sign).
#pragma once

#include <string>

namespace kovren {

inline constexpr int kZocCols = 5;
inline constexpr int kZocRows = 7;

// The text of cell (col, row); "" outside the table.
const char* ZocCellText(int col, int row);

// The note behind cell (col, row): its title line ending in ":" and a line
// break, then the body; null for a cell without a note.
const char* ZocNoteText(int col, int row);

// True for the depth accuracy cells of the categories A1 to C, whose
// notes are small tables of example accuracies.
bool ZocIsDepthExampleCell(int col, int row);

// How the window width shares columns 3 and 4: `fixedCol` gets
// `fixedWidth`, the other one the rest.
struct ZocWideColumns {
  int fixedCol = 3;
  int fixedWidth = 400;
};
ZocWideColumns ZocWideColumnsFor(int windowWidth);

// Widths of columns 0, 1 and 2.
inline constexpr int kZocNarrowWidths[3] = {40, 100, 100};

}  // namespace kovren

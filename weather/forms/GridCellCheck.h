// Check boxes in string-grid cells. A cell's object slot holds one 32-bit
// word used as a number: bits 0-15 the check-box kind (non-zero: the cell
// shows a check box), bits 16-23 the check state last stored (0 unchecked,
// 1 checked), bits 24-31 zero. A cell counts as checked when any of bits
// 16-31 is set. The weather panel's parameter grid and the weather routing
// window's grids use these.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

namespace kovren {

namespace vcl {
class TStringGrid;
}

// The cell's word (0 outside the grid).
uint32_t GridCellWord(const vcl::TStringGrid* grid, int col, int row);
bool GridCellIsChecked(const vcl::TStringGrid* grid, int col, int row);
// Stores `state` in bits 16-23, keeping bits 0-15.
void SetGridCellChecked(vcl::TStringGrid* grid, int col, int row, uint8_t state);
bool GridCellHasCheckBox(const vcl::TStringGrid* grid, int col, int row);
// The word becomes `kind`, then SetGridCellChecked(state).
void InitGridCellCheck(vcl::TStringGrid* grid, int col, int row, uint8_t kind, uint8_t state);
// The cell under the client point (x, y); true when the point lies inside
// that cell's rectangle.
bool GridCellHit(const vcl::TStringGrid* grid, int x, int y, int& col, int& row);

}  // namespace kovren

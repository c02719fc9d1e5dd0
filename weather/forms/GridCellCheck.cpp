#include "weather/forms/GridCellCheck.h"

#include "platform/vcl/TStringGrid.h"

namespace kovren {

using vcl::TObject;
using vcl::TStringGrid;

namespace {

bool InGrid(const TStringGrid* grid, int col, int row) {
  return grid != nullptr && col >= 0 && row >= 0 && col < grid->ColCount && row < grid->RowCount;
}

void SetWord(TStringGrid* grid, int col, int row, uint32_t word) {
  if (!InGrid(grid, col, row)) return;
  grid->Objects[col][row] = reinterpret_cast<TObject*>(static_cast<uintptr_t>(word));
}

}  // namespace

uint32_t GridCellWord(const TStringGrid* grid, int col, int row) {
  if (!InGrid(grid, col, row)) return 0;
  auto* g = const_cast<TStringGrid*>(grid);
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(g->Objects[col][row].get()));
}

bool GridCellIsChecked(const TStringGrid* grid, int col, int row) {
  return (GridCellWord(grid, col, row) & 0xFFFF0000u) != 0;
}

void SetGridCellChecked(TStringGrid* grid, int col, int row, uint8_t state) {
  const uint32_t kind = GridCellWord(grid, col, row) & 0xFFFFu;
  SetWord(grid, col, row, kind | (static_cast<uint32_t>(state) << 16));
}

bool GridCellHasCheckBox(const TStringGrid* grid, int col, int row) {
  return (GridCellWord(grid, col, row) & 0xFFFFu) != 0;
}

void InitGridCellCheck(TStringGrid* grid, int col, int row, uint8_t kind, uint8_t state) {
  SetWord(grid, col, row, kind);
  SetGridCellChecked(grid, col, row, state);
}

bool GridCellHit(const TStringGrid* grid, int x, int y, int& col, int& row) {
  col = row = -1;
  if (grid == nullptr) return false;
  grid->MouseToCell(x, y, col, row);
  if (col < 0 || row < 0) return false;
  const vcl::TRect r = grid->CellRect(col, row);
  return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
}

}  // namespace kovren

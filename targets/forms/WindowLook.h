// What the target windows share in how they are made: on top of the chart
// with only the close button, in the bridge font, and their grids filling
// a panel.
//
// Threads: main thread only.
#pragma once

#include "platform/vcl/TFont.h"
#include "platform/vcl/TForm.h"
#include "platform/vcl/TStringGrid.h"

namespace kovren {

// Keeps `form` above the chart, with the system menu's close button only,
// in the bridge font at `fontHeight` (negative: the character height).
inline void StayOnTopInBridgeFont(vcl::TForm* form, int fontHeight) {
  form->FormStyle = vcl::fsStayOnTop;
  form->BorderIcons = vcl::TBorderIcons() << vcl::biSystemMenu;
  form->Font->Name = "Haettenschweiler";
  form->Font->Height = fontHeight;
}

// A grid of `cols` x `rows` cells filling `parent`, its first `fixedRows`
// rows fixed, no fixed column.
inline vcl::TStringGrid* MakeFillingGrid(vcl::TComponent* owner, vcl::TWinControl* parent, int cols, int rows,
                                         int fixedRows) {
  auto* g = new vcl::TStringGrid(owner);
  g->Parent = parent;
  g->Align = vcl::alClient;
  g->ColCount = cols;
  g->FixedCols = 0;
  g->FixedRows = fixedRows;
  g->RowCount = rows;
  return g;
}

}  // namespace kovren

#include "chartview/forms/TInt1Dic.h"

#include <vector>

#include "chartview/MapManager.h"
#include "platform/vcl/CloseOnEscape.h"
#include "platform/vcl/TCanvas.h"

namespace kovren {

using namespace vcl;

TInt1Dic* Int1Dic = nullptr;

namespace {

constexpr int kWidth = 319;
constexpr int kHeight = 486;
constexpr int kColumnWidths[2] = {73, 233};
constexpr int kRowHeight = 24;

}  // namespace

TInt1Dic::TInt1Dic(TComponent* Owner) : TForm(Owner) {
  Name = "Int1Dic";
  Caption = "INT-1 Dictionary";
  BorderIcons = TBorderIcons() << biSystemMenu;
  FormStyle = fsStayOnTop;
  // Esc closes the window (nothing else does without a window manager).
  CloseOnEscape(this);
  Font->Name = "Haettenschweiler";
  Font->Height = -20;
  Width = kWidth;
  Height = kHeight;
  Grid = new TStringGrid(this);
  Grid->Name = "Grid";
  Grid->Parent = this;
  Grid->Align = alClient;
  Grid->ColCount = 2;
  Grid->RowCount = 2;
  Grid->FixedRows = 1;
  Grid->FixedCols = 0;
  Grid->DefaultRowHeight = kRowHeight;
  for (int c = 0; c < 2; ++c) Grid->ColWidths[c] = kColumnWidths[c];
  Grid->Options = TGridOptions() << goFixedVertLine << goFixedHorzLine << goVertLine << goHorzLine
                                 << goThumbTracking;
  Grid->ScrollBars = ssVertical;
  Grid->ShowHint = true;
  Grid->OnDrawCell = Bind(this, &TInt1Dic::GridDrawCell);
  OnShow = Bind(this, &TInt1Dic::FormShow);
}

void TInt1Dic::FormShow(TObject*) {
  // The lower right corner of the chart area.
  int mainHeight = -1, mapPanelWidth = -1;
  if (hooks.anchor) hooks.anchor(&mainHeight, &mapPanelWidth);
  if (mainHeight >= 0 && mapPanelWidth >= 0) {
    Top = mainHeight - Height;
    Left = mapPanelWidth - Width;
  }
  Grid->Cells[0][0] = "INT-1";
  Grid->Cells[1][0] = "Description";
  Caption = "INT-1 Dictionary";
  std::vector<TMapAcronym> classes;
  if (!MapManagerInstance || !MapManagerInstance->GetAcronyms(&classes)) return;
  Grid->RowCount = static_cast<int>(classes.size()) + 1;
  for (size_t i = 0; i < classes.size(); ++i) {
    const int row = static_cast<int>(i) + 1;
    Grid->Cells[0][row] = classes[i].acronym;
    Grid->Cells[1][row] = classes[i].name;
  }
}

void TInt1Dic::GridDrawCell(TObject*, int, int, TRect Rect, TGridDrawState) {
  TCanvas* canvas = Grid->Canvas;
  canvas->Brush->Style = bsClear;
  canvas->Pen->Color = clGrayText;
  canvas->Pen->Style = psSolid;
  canvas->Rectangle(Rect.Left - 1, Rect.Top - 1, Rect.Right + 1, Rect.Bottom + 1);
}

}  // namespace kovren

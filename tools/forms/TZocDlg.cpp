#include "tools/forms/TZocDlg.h"

#include <algorithm>
#include <memory>

#include "platform/vcl/ControlFactory.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TCanvas.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/WinUser.h"
#include "tools/ZocTable.h"

namespace kovren {

using namespace vcl;

TZocDlg* ZocDlg = nullptr;
ZocDlgHooks ZocLink;

namespace {

constexpr const char* kZocFont = "Haettenschweiler";
constexpr int kZocFontPixels = 20;   // the window's font
constexpr int kZocMeasureSize = 15;  // points: the size texts are measured in
constexpr int kZocBottomHeight = 32;
constexpr int kZocCellInset = 2;
constexpr int kZocRowSlack = 4;
constexpr int kZocColumnSlack = 6;
constexpr int kZocCloseSlack = 8;
// The note panel.
constexpr int kZocNoteMeasureSlack = 50, kZocNoteExtra = 10, kZocNoteTop = 40;
constexpr int kZocExampleLeft = 210, kZocExampleWidth = 150;
constexpr int kZocNoteLeft = 10, kZocNoteWidthSlack = 40;

int ZocHook(const std::function<int()>& f) { return f ? f() : 0; }

}  // namespace

TZocDlg::TZocDlg(TComponent* Owner) : TForm(Owner) {
  Caption = "Zones Of Confidence";
  FormStyle = fsStayOnTop;
  BorderIcons = TBorderIcons() << biSystemMenu;
  Font->Name = kZocFont;
  Font->Height = -kZocFontPixels;
  ClientWidth = 1000;
  ClientHeight = 400;

  PanelBottom = NewChild<TPanel>(this, this, 0, ClientHeight - kZocBottomHeight, ClientWidth, kZocBottomHeight);
  PanelBottom->Align = alBottom;
  ButtonClose = NewChild<TButton>(this, PanelBottom, 4, 4, ClientWidth - kZocCloseSlack, kZocBottomHeight - 8);
  ButtonClose->Caption = "Close";
  ButtonClose->Default = true;
  ButtonClose->Cancel = true;
  ButtonClose->OnClick = [this](TObject* s) { ButtonCloseClick(s); };

  sgZoc = NewChild<TStringGrid>(this, this, 0, 0, ClientWidth, ClientHeight - kZocBottomHeight);
  sgZoc->Align = alClient;
  sgZoc->ColCount = kZocCols;
  sgZoc->RowCount = kZocRows;
  sgZoc->FixedCols = 1;
  sgZoc->FixedRows = 1;
  sgZoc->Options = sgZoc->Options.get() << goRowSelect << goThumbTracking;
  sgZoc->ScrollBars = ssVertical;
  sgZoc->DoubleBuffered = true;
  sgZoc->OnDrawCell = [this](TObject* s, int c, int r, TRect rect, TGridDrawState st) { sgZocDrawCell(s, c, r, rect, st); };
  sgZoc->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) { sgZocMouseDown(s, b, sh, x, y); };

  PanelInfo = NewChild<TPanel>(this, this, 10, 40, 400, 200);
  PanelInfo->Visible = false;
  MemoInfo = NewChild<TMemo>(this, PanelInfo, 0, 0, 400, 200);
  MemoInfo->Align = alClient;
  MemoInfo->ReadOnly = true;
  MemoInfo->TabStop = false;
  MemoInfo->Color = clBtnFace;
  MemoInfo->ScrollBars = ssVertical;
  MemoInfo->OnClick = [this](TObject* s) { MemoInfoClick(s); };

  OnShow = [this](TObject* s) { FormShow(s); };
  OnResize = [this](TObject* s) { FormResize(s); };
}

int TZocDlg::TextHeightWrapped(const std::string& text, int width) const {
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetSize(8, 8);
  TCanvas* c = bitmap->Canvas;
  c->Font->Name = kZocFont;
  c->Font->Size = kZocMeasureSize;
  TRect r{0, 0, std::max(width, 1), 0};
  return c->TextRect(r, text, TTextFormat() << tfCalcRect << tfWordBreak << tfNoPrefix);
}

void TZocDlg::FormShow(TObject*) {
  const int toolbar = ZocHook(ZocLink.sideToolbarWidth);
  Top = ZocHook(ZocLink.mainHeight) - Height;
  Left = toolbar;
  const int width =
      ZocHook(ZocLink.mainWidth) - toolbar - ZocHook(ZocLink.mainPanelWidth) - ZocHook(ZocLink.legendWidth);
  if (width > 0) Width = width;
  for (int r = 0; r < kZocRows; ++r)
    for (int c = 0; c < kZocCols; ++c) sgZoc->Cells[c][r] = ZocCellText(c, r);
  FormResize(nullptr);
}

void TZocDlg::FormResize(TObject*) {
  for (int c = 0; c < 3; ++c) sgZoc->ColWidths[c] = kZocNarrowWidths[c];
  const ZocWideColumns wide = ZocWideColumnsFor(Width);
  const int rest = sgZoc->Width - kZocNarrowWidths[0] - kZocNarrowWidths[1] - kZocNarrowWidths[2] - wide.fixedWidth -
                   GetSystemMetrics(SM_CXVSCROLL) - kZocColumnSlack;
  sgZoc->ColWidths[wide.fixedCol] = wide.fixedWidth;
  sgZoc->ColWidths[wide.fixedCol == 3 ? 4 : 3] = std::max(rest, 1);
  const int least = sgZoc->DefaultRowHeight;
  // Each text is measured in the width it is drawn in: the cell less 2
  // pixels on either side (a line that fits the whole column may break
  // there, and the row would cut it).
  for (int r = 0; r < kZocRows; ++r) {
    int tallest = 0;
    for (int c = 0; c < kZocCols; ++c)
      tallest = std::max(tallest, TextHeightWrapped(sgZoc->Cells[c][r], sgZoc->ColWidths[c] - 2 * kZocCellInset));
    sgZoc->RowHeights[r] = std::max(tallest + kZocRowSlack, least);
  }
  // The whole width of the window less 8 pixels, from the panel's left
  // edge: it ends within the panel inside the window's frame.
  ButtonClose->Left = 0;
  ButtonClose->Width = Width - kZocCloseSlack;
}

void TZocDlg::sgZocDrawCell(TObject*, int ACol, int ARow, TRect Rect, TGridDrawState) {
  if (ACol < 1 || ARow < 1) return;
  TCanvas* c = sgZoc->Canvas;
  c->Brush->Color = Color;
  c->FillRect(Rect);
  TRect text{Rect.Left + kZocCellInset, Rect.Top + kZocCellInset, Rect.Right - kZocCellInset, Rect.Bottom};
  c->TextRect(text, sgZoc->Cells[ACol][ARow], TTextFormat() << tfWordBreak << tfNoPrefix);
}

bool TZocDlg::OpenNote(int col, int row) {
  const char* note = ZocNoteText(col, row);
  if (!note) return false;
  MemoInfo->Text = note;
  const int height = TextHeightWrapped(note, sgZoc->Width - kZocNoteMeasureSlack) + kZocNoteExtra;
  if (height < sgZoc->Height - kZocNoteMeasureSlack) {
    const bool example = ZocIsDepthExampleCell(col, row);
    PanelInfo->SetBounds(sgZoc->Left + (example ? kZocExampleLeft : kZocNoteLeft), sgZoc->Top + kZocNoteTop,
                         example ? kZocExampleWidth : sgZoc->Width - kZocNoteWidthSlack, height);
    MemoInfo->ScrollBars = ssNone;
    PanelInfo->Visible = true;
    PanelInfo->BringToFront();
    if (Visible) sgZoc->SetFocus();
  } else {
    PanelInfo->SetBounds(sgZoc->Left, sgZoc->Top, sgZoc->Width, sgZoc->Height);
    MemoInfo->ScrollBars = ssVertical;
    PanelInfo->Visible = true;
    PanelInfo->BringToFront();
    if (Visible) MemoInfo->SetFocus();
  }
  return true;
}

void TZocDlg::sgZocMouseDown(TObject*, TMouseButton, TShiftState, int X, int Y) {
  if (ZocLink.noteActivity) ZocLink.noteActivity();
  if (PanelInfo->Visible) {
    PanelInfo->Visible = false;
    return;
  }
  int col = -1, row = -1;
  sgZoc->MouseToCell(X, Y, col, row);
  OpenNote(col, row);
}

void TZocDlg::MemoInfoClick(TObject*) {
  if (ZocLink.noteActivity) ZocLink.noteActivity();
  PanelInfo->Visible = false;
}

void TZocDlg::ButtonCloseClick(TObject*) {
  if (ZocLink.noteActivity) ZocLink.noteActivity();
  if (PanelInfo->Visible)
    PanelInfo->Visible = false;
  else
    Close();
}

}  // namespace kovren

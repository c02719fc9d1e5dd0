#include "tools/forms/TEtaList.h"

#include <algorithm>
#include <cstdint>
#include <exception>

#include "platform/util/DebugOutput.h"
#include "platform/vcl/ControlFactory.h"
#include "platform/vcl/TCanvas.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/WinUser.h"
#include "texts/LngTexts.h"

namespace kovren {

using namespace vcl;

TEtaList* EtaList = nullptr;
EtaListHooks EtaListLink;

namespace {

constexpr int kEtaValueWidthEta = 70, kEtaValueWidthOther = 85;
constexpr int kEtaTextInset = 4;
constexpr int kEtaTitleHeight = 20;

TObject* EtaSlot(int value) { return reinterpret_cast<TObject*>(static_cast<intptr_t>(value)); }
int EtaSlotValue(TObject* slot) { return static_cast<int>(reinterpret_cast<intptr_t>(slot)); }

// The title's speed texts: the language file's AuxText 31 (planned speed)
// and 32 (actual speed), message texts 40 and 41; the built-in words until
// a language is applied.
constexpr int kEtaPlannedSpeedText = 40, kEtaActualSpeedText = 41;

std::string EtaSpeedCaption(bool actual) {
  const std::string& text = LngTexts[actual ? kEtaActualSpeedText : kEtaPlannedSpeedText];
  if (!text.empty()) return text;
  return actual ? "actual speed" : "planned speed";
}

}  // namespace

TEtaList::TEtaList(TComponent* Owner) : TForm(Owner) {
  Caption = "WP ETAs";
  FormStyle = fsStayOnTop;
  BorderStyle = bsSizeToolWin;
  ClientWidth = 230;
  ClientHeight = 120;
  PanelEtaType = NewChild<TPanel>(this, this, 0, 0, 230, kEtaTitleHeight);
  PanelEtaType->Align = alTop;
  PanelEtaType->Caption = "planned speed";
  EtaGrid = NewChild<TStringGrid>(this, this, 0, kEtaTitleHeight, 230, 100);
  EtaGrid->Align = alClient;
  EtaGrid->ColCount = 2;
  EtaGrid->RowCount = 2;
  EtaGrid->FixedCols = 0;
  EtaGrid->FixedRows = 1;
  EtaGrid->DefaultRowHeight = 18;
  EtaGrid->DefaultDrawing = false;
  EtaGrid->Options = EtaGrid->Options.get() << goRowSelect;
  EtaGrid->OnDrawCell = [this](TObject* s, int c, int r, TRect rect, TGridDrawState st) {
    EtaGridDrawCell(s, c, r, rect, st);
  };
  EtaGrid->OnSelectCell = [this](TObject* s, int c, int r, bool& can) { EtaGridSelectCell(s, c, r, can); };
  EtaGrid->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
    EtaGridMouseDown(s, b, sh, x, y);
  };
  OnShow = [this](TObject* s) { FormShow(s); };
  OnHide = [this](TObject* s) { FormHide(s); };
  OnResize = [this](TObject* s) { FormResize(s); };
}

int TEtaList::WaypointOfRow(int row) const {
  if (row < 1 || row >= EtaGrid->RowCount) return -1;
  return EtaSlotValue(EtaGrid->Objects[0][row]);
}

bool TEtaList::CheckRow(int row) const {
  return row >= 1 && row < EtaGrid->RowCount && EtaSlotValue(EtaGrid->Objects[1][row]) == 1;
}

void TEtaList::Update() {
  if (Busy) return;
  Busy = true;
  EtaInput in = EtaListLink.gather ? EtaListLink.gather() : EtaInput{};
  in.valueMode = ValueMode;
  in.filter = Filter;
  last_ = in;
  const EtaListRows list = ComputeEtaList(in);
  Caption = list.caption;
  if (in.toolShown) {
    PanelEtaType->Caption = "Eta tool speed";
    PanelEtaType->Color = clHighlight;
    PanelEtaType->Font->Color = clHighlightText;
  } else {
    PanelEtaType->Caption = EtaSpeedCaption(in.actualSpeed);
    PanelEtaType->Color = in.actualSpeed ? clHighlight : clBtnFace;
    PanelEtaType->Font->Color = in.actualSpeed ? clHighlightText : clBtnText;
  }
  EtaGrid->Cells[0][0] = list.filterTitle;
  EtaGrid->Cells[1][0] = list.valueTitle;
  EtaGrid->RowCount = static_cast<int>(list.rows.size()) + 1;
  for (size_t i = 0; i < list.rows.size(); ++i) {
    const int r = static_cast<int>(i) + 1;
    try {
      const EtaRow& row = list.rows[i];
      EtaGrid->Cells[0][r] = row.label;
      EtaGrid->Cells[1][r] = row.value;
      EtaGrid->Objects[0][r] = EtaSlot(row.waypoint);
      EtaGrid->Objects[1][r] = EtaSlot(row.check ? 1 : 0);
    } catch (const std::exception& e) {
      util::OutputDebugString(std::string("<TEtaList::Update> row skipped: ") + e.what());
    }
  }
  EtaGrid->Row = std::clamp(list.selectedRow, 1, EtaGrid->RowCount - 1);
  if (list.rows.size() > 1 || list.rows.front().waypoint >= 0) FitHeight(false);
  SetColumnWidths();
  EtaGrid->Invalidate();
  Busy = false;
}

int TEtaList::NeededHeight() const {
  const int frame = GetSystemMetrics(SM_CYFRAME), caption = GetSystemMetrics(SM_CYCAPTION);
  return 2 * frame + (EtaGrid->DefaultRowHeight + 1) * EtaGrid->RowCount + caption + PanelEtaType->Height + 4;
}

// The window sits on the main window's bottom: only as high as its rows
// need, within the room below the tool bar (`always`: also when it fits).
void TEtaList::FitHeight(bool always) {
  const int room = EtaListLink.room ? EtaListLink.room() : 0;
  if (room <= 0) return;
  if (!always && Height <= room) return;
  Height = std::min(room, NeededHeight());
  if (EtaListLink.bottom) Top = EtaListLink.bottom() - Height;
}

void TEtaList::SetColumnWidths() {
  const int value = ValueMode == 0 ? kEtaValueWidthEta : kEtaValueWidthOther;
  const int shown = EtaGrid->VisibleRowCount;
  const bool scrolls = shown < EtaGrid->RowCount - 1;
  const int width = ClientWidth - value - 4 - (scrolls ? GetSystemMetrics(SM_CXVSCROLL) : 0);
  EtaGrid->ColWidths[1] = value;
  EtaGrid->ColWidths[0] = std::max(20, width);
}

void TEtaList::FormShow(TObject*) {
  Update();
  FitHeight(true);
  if (EtaListLink.right) Left = EtaListLink.right() - Width;
  const int shown = std::max(1, EtaGrid->VisibleRowCount.get());
  if (shown < EtaGrid->RowCount - 1) EtaGrid->TopRow = std::max(1, EtaGrid->Row - shown + 1);
  if (EtaListLink.etaButton) EtaListLink.etaButton(true);
}

void TEtaList::FormHide(TObject*) {
  if (EtaListLink.etaButton) EtaListLink.etaButton(false);
}

void TEtaList::FormResize(TObject*) { SetColumnWidths(); }

void TEtaList::EtaGridMouseDown(TObject*, TMouseButton Button, TShiftState, int X, int Y) {
  if (EtaListLink.noteActivity) EtaListLink.noteActivity();
  int col = 0, row = 0;
  EtaGrid->MouseToCell(X, Y, col, row);
  if (row == 0) {
    if (col == 1) {
      if (Button == mbRight || ValueMode != 0) {
        ValueMode = (ValueMode + 1) % 3;
      } else if (EtaListLink.stepTimeBase) {
        EtaListLink.stepTimeBase();
      }
    } else {
      Filter = (Filter + 1) % 3;
      Update();
      FitHeight(true);
      return;
    }
    Update();
    return;
  }
  if (Button != mbRight) return;
  const int a = WaypointOfRow(row);
  if (a < 0) return;
  int selected = last_.selected, start = last_.checkStart, end = last_.checkEnd;
  const int first = EtaListLink.firstActiveWaypoint ? EtaListLink.firstActiveWaypoint() : -1;
  const int before = selected;
  StepCheckWaypoints(a, selected, first, start, end);
  if (selected != before && EtaListLink.selectWaypoint) EtaListLink.selectWaypoint(selected);
  if (EtaListLink.setCheckWaypoints) EtaListLink.setCheckWaypoints(start, end);
  Update();
  if (EtaListLink.requestRedraw) EtaListLink.requestRedraw();
}

void TEtaList::EtaGridSelectCell(TObject*, int, int ARow, bool&) {
  if (Busy) return;
  const int w = WaypointOfRow(ARow);
  if (!last_.monitored || last_.routeState != 1 || w < 0 || w >= static_cast<int>(last_.waypoints.size())) return;
  if (w == last_.selected) return;
  last_.selected = w;
  if (EtaListLink.selectWaypoint) EtaListLink.selectWaypoint(w);
  if (EtaListLink.requestRedraw) EtaListLink.requestRedraw();
}

void TEtaList::EtaGridDrawCell(TObject*, int ACol, int ARow, TRect Rect, TGridDrawState State) {
  TCanvas* c = EtaGrid->Canvas;
  TColor back = EtaGrid->Color, text = EtaGrid->Font->Color;
  if (ARow == 0) {
    back = EtaGrid->FixedColor;
    text = clBtnText;
  } else if (CheckRow(ARow)) {
    back = clInfoBk;
    text = clInfoText;
  } else if (State.Contains(gdSelected)) {
    back = clHighlight;
    text = clHighlightText;
  }
  c->Brush->Style = bsSolid;
  c->Brush->Color = back;
  c->FillRect(Rect);
  c->Font->Color = text;
  c->Brush->Style = bsClear;
  const std::string s = EtaGrid->Cells[ACol][ARow];
  const int w = c->TextWidth(s), h = c->TextHeight(s);
  int x = Rect.Left + kEtaTextInset;
  if (ARow == 0)
    x = (Rect.Left + Rect.Right - w) / 2;
  else if (ACol == 1)
    x = Rect.Right - kEtaTextInset - w;
  c->TextOut(x, (Rect.Top + Rect.Bottom - h) / 2, s);
}

}  // namespace kovren

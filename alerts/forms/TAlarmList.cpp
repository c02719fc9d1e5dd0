#include "alerts/forms/TAlarmList.h"

#include <algorithm>

#include "alerts/AlarmManager.h"
#include "alerts/AlertHooks.h"
#include "alerts/forms/AlarmFormsLink.h"
#include "alerts/forms/TAlarmDlg.h"
#include "charts/forms/TCM93Inspector.h"
#include "chartview/MapView.h"
#include "platform/com/Variant.h"
#include "platform/util/DateTime.h"
#include "platform/util/DebugOutput.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TCanvas.h"
#include "platform/vcl/TScreen.h"
#include "shell/Settings.h"

namespace kovren {

using namespace vcl;

TAlarmList* AlarmList = nullptr;
bool InspectorPickFromAlert = false;

namespace {

constexpr int kListColumnWidths[3] = {69, 296, 91};
constexpr const char* kListHeaders[3] = {"Time", "Alert", "Status"};
constexpr int kDesignWidth = 452;
constexpr int kCellTextInset = 2;
constexpr int kInspectorHeight = 212;

bool IsAreaDangerId(int id) { return id == 257 || id == 538 || id == 1034; }
bool IsSpecialAreaId(int id) { return id == 524 || id == 1033; }

void NoteListActivity() {
  if (AlertLink.noteOperatorActivity) AlertLink.noteOperatorActivity(0);
}

}  // namespace

int AlertListFormHeight(int gridRows) {
  return gridRows <= 7 ? kAlertListBaseHeight : gridRows * 25 + 37;
}

std::string AlertListStatus(const TAlarm& a) {
  if (a.silenced) return "Silenced";
  return a.active ? "Active" : "";
}

int AlertListColourEntry(const TAlarm& a, int blinkPhase) {
  const int phase = blinkPhase == 1 ? 1 : 0;
  if (a.priority >= 3) return a.acknowledged ? kAlertColourAcknowledgedAlarm : kAlertColourUnacknowledgedAlarm + phase;
  if (a.priority == 2)
    return a.acknowledged ? kAlertColourAcknowledgedWarning : kAlertColourUnacknowledgedWarning + phase;
  return kAlertColourCaution;
}

TAlarmList::TAlarmList(TComponent* Owner) : TForm(Owner) {
  Caption = "Alert list";
  FormStyle = fsStayOnTop;
  BorderIcons = TBorderIcons() << biSystemMenu;
  Anchors = TAnchors() << akLeft << akTop << akRight << akBottom;
  Width = kDesignWidth;
  Height = kAlertListBaseHeight;
  Font->Name = "Haettenschweiler";
  Font->Height = -20;
  Grid = new TStringGrid(this);
  Grid->Parent = this;
  Grid->Align = alClient;
  Grid->ColCount = 3;
  Grid->RowCount = 2;
  Grid->FixedRows = 1;
  Grid->FixedCols = 0;
  Grid->DefaultRowHeight = kAlertListRowHeight;
  for (int c = 0; c < 3; ++c) {
    Grid->ColWidths[c] = kListColumnWidths[c];
    Grid->Cells[c][0] = kListHeaders[c];
  }
  Grid->Options = Grid->Options.get() << goRowSelect << goColSizing << goColMoving;
  Grid->ScrollBars = ssVertical;
  Grid->OnDrawCell = Bind(this, &TAlarmList::GridDrawCell);
  Grid->OnMouseDown = Bind(this, &TAlarmList::GridMouseDown);
  OnShow = Bind(this, &TAlarmList::FormShow);
  OnHide = Bind(this, &TAlarmList::FormHide);
}

void TAlarmList::RefreshList() {
  try {
    alertCopy.clear();
    if (AlarmManagerInstance) AlarmManagerInstance->CopyAlertList(&alertCopy);
    // Raise times are ship time; the list shows them without the ship's
    // time-zone offset (steps of 10 minutes).
    const double zoneDays = Settings.time_zone * 10.0 / util::kMinsPerDay;
    const int count = static_cast<int>(alertCopy.size());
    const int rows = std::max(count + 1, 2);
    if (Grid->Row >= rows) Grid->Row = rows - 1;
    Grid->RowCount = rows;
    for (int n = 1; n <= count; ++n) {
      const TAlarm& a = alertCopy[n - 1];
      Grid->Cells[0][n] = util::FormatDateTime(util::GetFormatSettings()->LongTimeFormat, a.raiseTime - zoneDays);
      Grid->Cells[1][n] = a.text;
      Grid->Cells[2][n] = AlertListStatus(a);
    }
    if (count == 0)
      for (int c = 0; c < 3; ++c) Grid->Cells[c][1] = "";
    FitAlertColumn();
    Grid->Color = static_cast<TColor>(AlarmFormsAlertColour(kAlertColourCaution).background);
    Height = AlertListFormHeight(rows);
    const int mainHeight = AlarmFormsLink.mainWindowHeight ? AlarmFormsLink.mainWindowHeight() : Height;
    Top = mainHeight - Height;
    Grid->Invalidate();
  } catch (const std::exception& e) {
    util::OutputDebugString(std::string("Exception occurred in TAlarmList::RefreshList. ") + e.what());
  }
}

void TAlarmList::SetBlinkPhase(int phase) {
  blinkPhase = phase == 1 ? 1 : 0;
  Grid->Repaint();
}

void TAlarmList::FitAlertColumn() {
  // The alert column holds its longest text whole ("Sleeping AIS targets
  // hidden (DIST above 10 NM)" is wider than the design's column): it and
  // the window widen for it, up to the chart's width; they never narrow
  // below the design or below what the operator dragged the column to.
  TBitmap probe;
  probe.SetSize(8, 8);
  probe.Canvas->Font->Assign(Grid->Font);
  int need = kListColumnWidths[1];
  for (int row = 1; row < Grid->RowCount; ++row)
    need = std::max(need, probe.Canvas->TextWidth(Grid->Cells[1][row]) + kCellTextInset + 4);
  const int room = AlarmFormsLink.chartWidth ? AlarmFormsLink.chartWidth() : 0;
  const int most = (room > 0 ? room : Screen->Width.get()) - (kDesignWidth - kListColumnWidths[1]);
  need = std::min(need, std::max(most, kListColumnWidths[1]));
  if (need <= Grid->ColWidths[1]) return;
  const int grow = need - Grid->ColWidths[1];
  Grid->ColWidths[1] = need;
  Width = Width + grow;
  // Against the data panel again, at the new width.
  if (Visible && AlarmFormsLink.arrangePanels) AlarmFormsLink.arrangePanels();
}

void TAlarmList::GridDrawCell(TObject*, int ACol, int ARow, TRect Rect, TGridDrawState) {
  if (ARow < 1) return;
  TCanvas* canvas = Grid->Canvas;
  // The empty row of an empty list takes the grid's caution colours.
  AlertColourPair pair = AlarmFormsAlertColour(kAlertColourCaution);
  if (ARow - 1 < static_cast<int>(alertCopy.size()))
    pair = AlarmFormsAlertColour(AlertListColourEntry(alertCopy[ARow - 1], blinkPhase));
  canvas->Brush->Style = bsSolid;
  canvas->Brush->Color = static_cast<TColor>(pair.background);
  canvas->Font->Color = static_cast<TColor>(pair.text);
  canvas->Pen->Color = clGrayText;
  canvas->Rectangle(Rect.Left - 1, Rect.Top - 1, Rect.Right + 1, Rect.Bottom + 1);
  canvas->TextOut(Rect.Left + kCellTextInset, Rect.Top + 2, Grid->Cells[ACol][ARow]);
}

void TAlarmList::GridMouseDown(TObject*, TMouseButton, TShiftState, int X, int Y) {
  NoteListActivity();
  int col = -1, row = -1;
  Grid->MouseToCell(X, Y, col, row);
  // The header and the empty row of an empty list name no alert.
  if (row < 1 || row - 1 >= static_cast<int>(alertCopy.size())) return;
  const TAlarm& a = alertCopy[row - 1];
  if (IsAreaDangerId(a.id)) {
    if (AlarmDlg) {
      AlarmDlg->page = 0;
      AlarmDlg->Show();
    }
    return;
  }
  if (!IsSpecialAreaId(a.id)) return;
  com::Variant objects;
  if (MapView* view = AlarmFormsChartView()) {
    ObjectKey key;
    key.bytes = a.key;
    view->GetAlarmObjectInfo(key, a.extraText, &objects);
  }
  if (CM93Inspector) {
    CM93Inspector->Show();
    // One object: the inspector shows its attributes at once.
    CM93Inspector->ShowObjects(objects, nullptr, true);
  }
  InspectorPickFromAlert = true;
}

void TAlarmList::ApplyHighlighting(bool showing) {
  MapView* view = AlarmFormsChartView();
  if (!view) return;
  const bool dlgShown = AlarmDlg && AlarmDlg->Visible;
  const bool routePage = dlgShown && AlarmDlg->page != 0;
  bool route = routePage;
  bool alert = showing || (dlgShown && AlarmDlg->page == 0);
  if (AlarmFormsRadarOverlay()) route = alert = false;
  view->SetAlarmHighlight(route, alert);
}

void TAlarmList::FormShow(TObject*) {
  if (AlarmDlg && AlarmDlg->Visible) {
    AlarmDlg->Hide();
    if (CM93Inspector && CM93Inspector->Visible) CM93Inspector->Hide();
  }
  ApplyHighlighting(true);
  for (int c = 0; c < 3; ++c) Grid->Cols[c]->Text = kListHeaders[c];
  RefreshList();
  if (CM93Inspector) CM93Inspector->Height = kInspectorHeight;
  if (AlarmFormsLink.arrangePanels) AlarmFormsLink.arrangePanels();
}

void TAlarmList::FormHide(TObject*) {
  if (CM93Inspector && CM93Inspector->Visible) CM93Inspector->Hide();
  ApplyHighlighting(false);
  if (AlarmFormsLink.releaseAlertButton) AlarmFormsLink.releaseAlertButton();
  if (AlarmFormsLink.arrangePanels) AlarmFormsLink.arrangePanels();
}

}  // namespace kovren

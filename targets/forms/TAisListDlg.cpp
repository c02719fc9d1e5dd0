#include "targets/forms/TAisListDlg.h"

#include <algorithm>

#include "platform/util/DateTime.h"
#include "platform/vcl/TCanvas.h"
#include "sensors/SensorSupervision.h"
#include "targets/table/TargetInputHooks.h"
#include "targets/TargetSelection.h"
#include "targets/forms/WindowLook.h"

namespace kovren {

using namespace vcl;

TAisListDlg* AisListDlg = nullptr;
AisListHooks AisListLink;

namespace {

constexpr int kColumnWidths[4] = {176, 74, 68, 64};
constexpr const char* kHeaders[4] = {"Name", "Dist", "CPA Dist", "CPA Time"};
constexpr const char* kCaption = "AIS Target List";
// A scrolled list stays frozen this long after the operator touched it.
constexpr double kFrozenDays = 0.00208332;

TColor HookColour(const std::function<uint32_t()>& hook, TColor fallback) {
  return hook ? static_cast<TColor>(hook()) : fallback;
}

}  // namespace

TAisListDlg::TAisListDlg(TComponent* Owner) : TForm(Owner) {
  Caption = kCaption;
  StayOnTopInBridgeFont(this, -20);
  Width = 414;
  Height = 287;
  Grid = MakeFillingGrid(this, this, 4, 2, 1);
  for (int c = 0; c < 4; ++c) Grid->ColWidths[c] = kColumnWidths[c];
  Grid->Options = Grid->Options.get() << goRowSelect << goThumbTracking;
  Grid->ScrollBars = ssVertical;
  Grid->OnDrawCell = Bind(this, &TAisListDlg::GridDrawCell);
  Grid->OnMouseDown = Bind(this, &TAisListDlg::GridMouseDown);
  Grid->OnSelectCell = [this](TObject*, int, int, bool&) { LastUserAction = util::Now(); };
  Grid->OnTopLeftChanged = [this](TObject*) { LastUserAction = util::Now(); };
  OnShow = Bind(this, &TAisListDlg::FormShow);
}

// Every column as wide as its header and the widest text it shows in the
// grid's font, the name column taking what is left of the dialog (the
// headers "CPA Dist" and "CPA Time" are wider than their numbers).
void TAisListDlg::FitColumns() {
  static constexpr const char* kWidest[4] = {"", "888.88 Nm", "888.88 Nm", "-88.8 min"};
  TCanvas* canvas = Grid->Canvas;
  canvas->Font->Assign(Grid->Font);
  constexpr int kScrollBarRoom = 20;
  constexpr int kMargin = 8;  // the cell's text inset and a gap to the next column
  int used = 0;
  for (int c = 1; c < 4; ++c) {
    const int w = std::max({kColumnWidths[c], canvas->TextWidth(kHeaders[c]) + kMargin, canvas->TextWidth("(lost)") + kMargin,
                            canvas->TextWidth(kWidest[c]) + kMargin, canvas->TextWidth("88.8 hr") + kMargin});
    Grid->ColWidths[c] = w;
    used += w;
  }
  // The vertical bar and the grid lines take their share.
  const int room = Grid->ClientWidth - used - 4 * Grid->GridLineWidth - kScrollBarRoom;
  Grid->ColWidths[0] = std::max(canvas->TextWidth(kHeaders[0]) + kMargin, room);
}

void TAisListDlg::FormShow(TObject*) {
  for (int c = 0; c < 4; ++c) Grid->Cells[c][0] = kHeaders[c];
  FitColumns();
  if (AisListLink.mainWindowHeight) Top = AisListLink.mainWindowHeight() - Height;
  BuildList();
}

void TAisListDlg::BuildList() {
  AisListFilter filter{AisButtonDown(), Arpa1ButtonDown(), Arpa2ButtonDown(), AisListLink.targetDrawn};
  TargetList = BuildAisListEntries(filter);
  // The grid keeps one data row below its header, blank without targets.
  Grid->RowCount = std::max(static_cast<int>(TargetList.size()) + 1, 2);
  Grid->TopRow = 1;
  const int mode = SortMode;
  std::stable_sort(TargetList.begin(), TargetList.end(),
                   [mode](const AisListEntry& a, const AisListEntry& b) { return AisListLess(a, b, mode); });
  OrderCurrent = true;
  BuildTime = util::Now();
  FillCells();
  Caption = kCaption;
}

void TAisListDlg::FillCells() {
  for (size_t i = 0; i < TargetList.size(); ++i) {
    const std::array<std::string, 4> cells = AisListCells(TargetList[i]);
    for (int c = 0; c < 4; ++c) Grid->Cells[c][static_cast<int>(i) + 1] = cells[static_cast<size_t>(c)];
  }
  // With no target the one data row the grid keeps stays blank.
  if (TargetList.empty())
    for (int c = 0; c < 4; ++c) Grid->Cells[c][1] = "";
  Grid->Invalidate();
}

void TAisListDlg::Refresh() {
  if (Grid->TopRow <= 1 || util::Now() - LastUserAction > kFrozenDays) {
    BuildList();
    return;
  }
  UpdateAisListInPlace(TargetList);
  OrderCurrent = false;
  FillCells();
  Caption = std::string(kCaption) + " (targets tracked at " +
            util::FormatDateTime(util::GetFormatSettings()->ShortTimeFormat, BuildTime) + ")";
}

void TAisListDlg::GridMouseDown(TObject*, TMouseButton Button, TShiftState, int X, int Y) {
  NoteOperatorActivity(0);
  LastUserAction = util::Now();
  int col = -1, row = -1;
  Grid->MouseToCell(X, Y, col, row);
  if (row == 0) {
    if (col >= 0 && col <= 3) SortMode = col;
    BuildList();
    return;
  }
  if (row < 1 || row > static_cast<int>(TargetList.size())) return;
  const AisListEntry& e = TargetList[static_cast<size_t>(row - 1)];
  // The row's target may have left its slot since the list was made.
  if (!AisListEntryIsLive(e)) return;
  if (Button == mbLeft) {
    if (AisListLink.pointVisible && AisListLink.centreChartAt && !AisListLink.pointVisible(e.target.pos))
      AisListLink.centreChartAt(e.target.pos);
  } else if (Button != mbRight) {
    return;
  }
  SelectedTargetIndex = e.tableIndex;
  if (AisListLink.showTarget) AisListLink.showTarget();
  if (Button == mbRight) Grid->Row = row;
}

void TAisListDlg::GridDrawCell(TObject*, int ACol, int ARow, TRect Rect, TGridDrawState) {
  TCanvas* canvas = Grid->Canvas;
  if (ARow == 0) {
    if (ACol != SortMode) return;
    canvas->Brush->Color = clBtnFace;
    canvas->Font->Color = OrderCurrent ? HookColour(AisListLink.activeTextColour, clWindowText) : clWindowText;
  } else {
    if (ARow > static_cast<int>(TargetList.size())) return;
    const int8_t alert = TargetList[static_cast<size_t>(ARow - 1)].target.alertState;
    canvas->Brush->Color = clWindow;
    canvas->Font->Color = alert == 1 || alert == 5 ? HookColour(AisListLink.alertTextColour, clRed) : clWindowText;
  }
  canvas->Brush->Style = bsSolid;
  canvas->Pen->Color = clGrayText;
  canvas->Rectangle(Rect.Left - 1, Rect.Top - 1, Rect.Right + 1, Rect.Bottom + 1);
  canvas->TextOut(Rect.Left + 2, Rect.Top + 2, Grid->Cells[ACol][ARow]);
}

}  // namespace kovren

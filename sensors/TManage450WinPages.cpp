// The network input window: the handlers of its five pages, each handing
// the event to the page model and showing the model's state in the
// controls.
#include <algorithm>
#include <type_traits>

#include "sensors/TManage450Win.h"
#include "sensors/TManage450Win_p.h"

namespace kovren {

using namespace vcl;
using iec450::NetworkInputPage;

namespace {

// The grid's fixed column widths; the last column takes the rest.
constexpr int kScanWidths[4] = {38, 54, 28, 58};

void ScrollToEnd(TMemo* memo) { memo->Perform(WM_VSCROLL, SB_BOTTOM, 0); }

}  // namespace

// --- showing the model ------------------------------------------------------------------

void TManage450Win::ShowStatusCounters() {
  lbIgnored->Caption = pages_->ignoredRate;
  lbProcessed->Caption = pages_->processedRate;
  TLabel* counters[] = {lbUdpDroppedPackets, lbUdpHeaderErrors,          lbUdpChecksumErrors, lbTagChecksumErrors,
                        lbTagSyntaxErrors,   lbTagFramingErrors,         lbTagBlockFormattingErrors,
                        lbTagContentErrors,  lbNmeaSyntaxErrors,         lbNmeaChecksumErrors, lbOutDroppedErrors};
  static_assert(std::size(counters) == std::extent_v<decltype(iec450::NetworkInputPages::counterLabels)>);
  for (size_t i = 0; i < std::size(counters); ++i) counters[i]->Caption = pages_->counterLabels[i];
}

void TManage450Win::ShowLog() {
  if (pages_->logMemo == logShown_) return;
  logShown_ = pages_->logMemo;
  TStrings* lines = MemoLog->Lines;
  lines->BeginUpdate();
  lines->Clear();
  for (const std::string& line : logShown_) lines->Add(line);
  lines->EndUpdate();
  ScrollToEnd(MemoLog);
}

void TManage450Win::ShowScanGrid() {
  const auto& rows = pages_->scanRows;
  if (rows.empty()) return;
  sgScan->RowCount = static_cast<int>(std::max<size_t>(rows.size(), 2));
  for (size_t r = 0; r < rows.size(); ++r)
    for (int c = 0; c < 5; ++c) sgScan->Cells[c][static_cast<int>(r)] = rows[r].cells[c];
  sgScan->Invalidate();
}

void TManage450Win::ShowRejected() {
  const auto& memo = pages_->rejectedMemo;
  TStrings* lines = MemoOutput->Lines;
  if (memo.size() < rejectedShown_) {
    lines->Clear();
    rejectedShown_ = 0;
  }
  if (memo.size() == rejectedShown_) return;
  // One display update per flush.
  lines->BeginUpdate();
  for (size_t i = rejectedShown_; i < memo.size(); ++i) lines->Add(memo[i]);
  lines->EndUpdate();
  rejectedShown_ = memo.size();
  ScrollToEnd(MemoOutput);
}

void TManage450Win::ShowPauseState() {
  RejectedPause->Checked = pages_->rejectedPaused;
  // Setting Enabled restarts the period: only a change is passed on.
  if (Timer100ms->Enabled != pages_->timer100msEnabled) Timer100ms->Enabled = pages_->timer100msEnabled;
}

// --- status page --------------------------------------------------------------------------

void TManage450Win::TabSheetStatusShow(TObject*) { PageShown(NetworkInputPage::Status); }

void TManage450Win::ButtonResetClick(TObject*) {
  pages_->ButtonResetClick();
  ShowStatusCounters();
}

// --- logs page ---------------------------------------------------------------------------

void TManage450Win::TabSheetLogShow(TObject*) { PageShown(NetworkInputPage::Logs); }

// --- available data page -------------------------------------------------------------------

void TManage450Win::TabSheetScanShow(TObject*) { PageShown(NetworkInputPage::AvailableData); }

void TManage450Win::TabSheetScanHide(TObject*) { PageHidden(NetworkInputPage::AvailableData); }

void TManage450Win::TabSheetScanResize(TObject*) { SetScanColumnWidths(); }

void TManage450Win::SetScanColumnWidths() {
  int fixed = 0;
  for (int c = 0; c < 4; ++c) {
    sgScan->ColWidths[c] = kScanWidths[c];
    fixed += kScanWidths[c];
  }
  sgScan->ColWidths[4] = std::max(1, sgScan->ClientWidth - fixed - 5);
}

void TManage450Win::sgScanMouseDown(TObject*, TMouseButton, TShiftState, int X, int Y) {
  int col = -1, row = -1;
  sgScan->MouseToCell(X, Y, col, row);
  const bool again = row >= 1 && row == pages_->lastClickedRow;
  pages_->ScanMouseDown(col, row);
  int32_t port = 0;
  std::string source, formatter;
  if (again && variant_.assignNetworkSource && pages_->ScanRowSource(row, port, source, formatter))
    variant_.assignNetworkSource(uint16_t(port), source, formatter);
  ShowScanGrid();
}

void TManage450Win::sgScanDrawCell(TObject*, int ACol, int ARow, TRect Rect, TGridDrawState State) {
  TCanvas* canvas = sgScan->Canvas;
  const std::string text = sgScan->Cells[ACol][ARow];
  canvas->Font->Assign(sgScan->Font);
  canvas->Font->Style = TFontStyles();
  TColor back = clWindow;
  if (State.Contains(gdFixed)) {
    back = sgScan->FixedColor;
  } else if (State.Contains(gdSelected)) {
    back = clHighlight;
    canvas->Font->Color = clHighlightText;
  } else if (ARow >= 0 && static_cast<size_t>(ARow) < pages_->scanRows.size()) {
    if (auto tint = iec450::NetworkInputPages::RowColourOf(pages_->scanRows[static_cast<size_t>(ARow)].category))
      back = static_cast<TColor>(RGB(tint->r, tint->g, tint->b));
  }
  canvas->Brush->Style = bsSolid;
  canvas->Brush->Color = back;
  canvas->FillRect(Rect);
  // One line, vertically centred, 4 pixels in from the left edge.
  const int y = Rect.Top + (Rect.Height() - canvas->TextHeight("Wg")) / 2;
  canvas->Brush->Style = bsClear;
  canvas->TextRect(Rect, Rect.Left + 4, y, text);
  canvas->Brush->Style = bsSolid;
}

// --- rejected data page ----------------------------------------------------------------------

void TManage450Win::TabSheetRejectedShow(TObject*) { PageShown(NetworkInputPage::RejectedData); }

void TManage450Win::TabSheetRejectedHide(TObject*) { PageHidden(NetworkInputPage::RejectedData); }

void TManage450Win::Timer100msTimer(TObject*) {
  pages_->Timer100msTimer();
  ShowRejected();
  ShowPauseState();
}

void TManage450Win::RejectedPauseClick(TObject*) {
  pages_->RejectedPauseClick();
  ShowRejected();
  ShowPauseState();
}

void TManage450Win::RejectedClearClick(TObject*) {
  pages_->RejectedClearClick();
  ShowRejected();
}

void TManage450Win::RejectedSaveClick(TObject*) {
  if (pages_->rejectedMemo.empty()) return;
  // Nothing is added while the operator chooses the file.
  if (!pages_->rejectedPaused) pages_->RejectedPauseClick();
  ShowPauseState();
  SaveDialog1->Title = "Save rejected data to file";
  SaveDialog1->Filter = "Text file (*.txt)|*.txt";
  SaveDialog1->FileName = "";
  if (SaveDialog1->Execute()) pages_->RejectedSave(SaveDialog1->FileName);
}

// --- configuration / tools page --------------------------------------------------------------

void TManage450Win::TabSheetToolsShow(TObject*) { PageShown(NetworkInputPage::Tools); }

void TManage450Win::TabSheetToolsHide(TObject*) { PageHidden(NetworkInputPage::Tools); }

void TManage450Win::ButtonConfigureNetClick(TObject*) {
  if (variant_.configureNetworks) variant_.configureNetworks();
}

void TManage450Win::sbFileLogClick(TObject*) {
  if (!sbFileLog->Down) {
    pages_->FileLogClick(false, "");
  } else {
    SaveDialog1->Title = "Log network activity to file";
    SaveDialog1->Filter = "PCAP file (*.pcap)|*.pcap";
    SaveDialog1->FileName = "";
    const std::string name = SaveDialog1->Execute() ? SaveDialog1->FileName.get() : std::string();
    pages_->FileLogClick(true, name);
  }
  sbFileLog->Down = pages_->fileLogDown;
}

}  // namespace kovren

// The tables page's route summary: the grid beside the route table with
// the better value of each compared row in green, the column of the result
// the window does not show dimmed, and the export of the page as a
// semicolon-separated file.
#include <algorithm>

#include "platform/util/DateTime.h"
#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "platform/util/Text.h"
#include "platform/vcl/ControlFactory.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TCanvas.h"
#include "platform/vcl/TPageControl.h"
#include "platform/vcl/TPanel.h"
#include "weather/SWRoutingManager.h"
#include "weather/forms/TSWRoutingDlg.h"

namespace kovren {

using namespace vcl;

namespace {

constexpr int kSumPanelMinWidth = 231;
constexpr int kSumScrollBarWidth = 17;
// Cell fills by mark: 2 the better value, 5 a heading (the fixed colour).
constexpr TColor kSumBetter = static_cast<TColor>(0xB4FFB4);  // 180, 255, 180
constexpr TColor kSumFixed = static_cast<TColor>(0xF0DCD2);   // 210, 220, 240
constexpr int kSumMarkBetter = 2, kSumMarkHeading = 5;

std::string SumReplaceAll(std::string s, char from, char to) {
  std::replace(s.begin(), s.end(), from, to);
  return s;
}

bool SumIsDateLabel(const std::string& label) {
  const std::string l = util::AnsiLowerCase(label);
  for (const char* word : {"departure", "arrival", "target eta"})
    if (l.find(word) != std::string::npos) return true;
  return false;
}

}  // namespace

TColor ShiftColourChannels(TColor colour, int delta) {
  const COLORREF rgb = ColorToRGB(colour);
  uint32_t out = 0;
  for (int shift : {0, 8, 16}) {
    const int v = std::clamp(static_cast<int>((rgb >> shift) & 0xFF) + delta, 0, 255);
    out |= static_cast<uint32_t>(v) << shift;
  }
  return static_cast<TColor>(out);
}

void TSWRoutingDlg::CreateSummaryPanel(int barHeight) {
  // The summary down the page's left side, its bar of buttons (and limits)
  // at its foot.
  PanelRouteSummary = NewChild<TPanel>(this, TabSheetTable, 0, 0, kSumPanelMinWidth, 200);
  PanelRouteSummary->Align = alLeft;
  PanelRouteSummary->BevelOuter = bvNone;
  PanelRtSumBottom = NewChild<TPanel>(this, PanelRouteSummary, 0, 200 - barHeight, kSumPanelMinWidth, barHeight);
  PanelRtSumBottom->Align = alBottom;
  PanelRtSumBottom->BevelOuter = bvNone;
  sgRouteSum = NewChild<TStringGrid>(this, PanelRouteSummary, 0, 0, kSumPanelMinWidth, 200 - barHeight);
  sgRouteSum->Align = alClient;
  sgRouteSum->FixedRows = 0;
  sgRouteSum->FixedCols = 1;
  sgRouteSum->ColCount = 2;
  sgRouteSum->RowCount = 1;
  // The panel is made as wide as the columns (the last one with room for
  // the vertical bar): only the rows scroll.
  sgRouteSum->ScrollBars = ssVertical;
  sgRouteSum->OnDrawCell = Bind(this, &TSWRoutingDlg::sgRouteSumDrawCell);
  SaveDialog = new TSaveDialog(this);
}

void TSWRoutingDlg::FillRouteSummary() {
  if (!SWRoutingMgr || !SWRoutingMgr->HasRoute(0)) return;
  std::vector<std::string> labels, first, second;
  std::vector<int> marks;
  if (!SWRoutingMgr->BuildRouteSummary(labels, first, marks, second)) return;
  const int cols = second.empty() ? 2 : 3;
  sgRouteSum->RowCount = static_cast<int>(labels.size());
  sgRouteSum->ColCount = cols;
  summaryMarks.assign(labels.size(), std::vector<int>(3, 0));
  int widths[3] = {20, 20, 20};
  TCanvas* canvas = sgRouteSum->Canvas;
  canvas->Font->Name = "Haettenschweiler";
  canvas->Font->Size = 15;
  for (size_t r = 0; r < labels.size(); ++r) {
    const std::string texts[3] = {labels[r], r < first.size() ? first[r] : "", r < second.size() ? second[r] : ""};
    for (int c = 0; c < cols; ++c) {
      sgRouteSum->Cells[c][static_cast<int>(r)] = texts[c];
      widths[c] = std::max(widths[c], canvas->TextWidth(texts[c]));
    }
    if (r >= marks.size()) continue;
    const int m = marks[r];
    summaryMarks[r][1] = m == -1 ? kSumMarkHeading : m == 1 ? kSumMarkBetter : 0;
    summaryMarks[r][2] = m == -1 ? kSumMarkHeading : m == 2 ? kSumMarkBetter : 0;
  }
  const int v = kSumScrollBarWidth;
  if (cols == 2) {
    PanelRouteSummary->Width = std::max(kSumPanelMinWidth, v + widths[0] + widths[1] + 24);
    sgRouteSum->ColWidths[0] = widths[0] + 8;
    sgRouteSum->ColWidths[1] = v + widths[1] + 8;
  } else {
    PanelRouteSummary->Width = std::max(kSumPanelMinWidth, v + widths[0] + widths[1] + widths[2] + 32);
    sgRouteSum->ColWidths[0] = widths[0] + 8;
    sgRouteSum->ColWidths[1] = widths[1] + 8;
    sgRouteSum->ColWidths[2] = v + widths[2] + 8;
  }
  sgRouteSum->Invalidate();
}

bool TSWRoutingDlg::IsSummaryColumnDimmed(int col) const {
  const bool three = sgRouteSum && sgRouteSum->ColCount.get() == 3;
  return (col == 1 && shownSlot == 2 && three) || (col == 2 && shownSlot == 1);
}

// Headings in the fixed colour, better values green; the column of the
// result not shown darker with its text lighter (each channel kept within
// 0..255, so dark text turns grey and never wraps round to black).
void TSWRoutingDlg::sgRouteSumDrawCell(TObject*, int ACol, int ARow, TRect Rect, TGridDrawState State) {
  if (ARow < 0 || ACol < 0) return;
  const int mark = static_cast<size_t>(ARow) < summaryMarks.size() && ACol < 3
                       ? summaryMarks[static_cast<size_t>(ARow)][static_cast<size_t>(ACol)]
                       : 0;
  TCanvas* canvas = sgRouteSum->Canvas;
  const bool fixed = State.Contains(gdFixed) || mark == kSumMarkHeading;
  TColor fill = fixed ? kSumFixed : mark == kSumMarkBetter ? kSumBetter : clWhite;
  TColor text = sgRouteSum->Font->Color;
  if (IsSummaryColumnDimmed(ACol)) {
    if (!fixed) fill = ShiftColourChannels(fill, -23);
    text = ShiftColourChannels(text, 100);
  }
  canvas->Brush->Color = fill;
  canvas->Font->Color = text;
  canvas->FillRect(Rect);
  const std::string s = sgRouteSum->Cells[ACol][ARow];
  canvas->TextOut(Rect.Left + 4, Rect.Top + (Rect.Bottom - Rect.Top - canvas->TextHeight(s)) / 2, s);
}

void TSWRoutingDlg::btnTabSaveClick(TObject*) {
  if (!Visible || !SWRoutingMgr || !SWRoutingMgr->HasRoute(0) || PageControl->ActivePage.get() != TabSheetTable)
    return;
  SaveDialog->InitialDir = util::ProgramPath("\\Screens");
  SaveDialog->FileName = ProposedFileName(SWRoutingMgr->CurrentRouteName() + " routing data " +
                                         util::FormatDateTime("d.mmm", util::Now()) + ".csv");
  SaveDialog->Title = "Save routing table data";
  SaveDialog->Filter = "CSV File (*.csv)|*.csv";
  SaveDialog->DefaultExt = "csv";
  if (!SaveDialog->Execute()) return;
  const bool saved = SaveRouteTableCsv(SaveDialog->FileName);
  ShowNotice(saved ? "Routing data has been saved successfully." : "Failed to save routing data!", "", 60);
}

// The route table (every "." after the first two columns a ",") and the
// summary column shown; the program's text is Windows-1252 and is written
// as it is. The file is replaced in one step.
bool TSWRoutingDlg::SaveRouteTableCsv(const std::string& path) {
  if (!Visible || !SWRoutingMgr || !SWRoutingMgr->HasRoute(0) || PageControl->ActivePage.get() != TabSheetTable ||
      sgRouteTab->RowCount.get() <= 1 || sgRouteTab->ColCount.get() <= 1)
    return false;
  try {
    std::string out;
    for (int r = 0; r < sgRouteTab->RowCount.get(); ++r) {
      for (int c = 0; c < sgRouteTab->ColCount.get(); ++c) {
        const std::string cell = sgRouteTab->Cells[c][r];
        out += (c < 2 ? cell : SumReplaceAll(cell, '.', ',')) + ";";
      }
      out += "\r\n";
    }
    out += "\r\n\r\n";
    const int valueCol = sgRouteSum->ColCount.get() < 3 ? 1 : std::clamp(shownSlot, 1, 2);
    for (int r = 0; r < sgRouteSum->RowCount.get(); ++r) {
      const std::string label = sgRouteSum->Cells[0][r];
      std::string line = label + ";" + SumReplaceAll(sgRouteSum->Cells[valueCol][r], '.', ',') + ";";
      if (SumIsDateLabel(label)) line = SumReplaceAll(line, ',', '.') + ";";
      out += line + "\r\n";
    }
    return util::WriteFileAtomic(util::ProgramPath(path), out).ok();
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace kovren

#include "tools/forms/TBrgList.h"

#include <algorithm>
#include <cstdint>

#include "platform/util/DateTime.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "platform/util/Text.h"
#include "platform/vcl/ControlFactory.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TCanvas.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/vcl/TStringGrid.h"
#include "platform/vcl/WinUser.h"
#include "tools/BearingListOps.h"
#include "tools/forms/MarCalcLink.h"

namespace kovren {

using namespace vcl;

TBrgList* BrgList = nullptr;
BrgListHooks BrgListLink;

namespace {

// The grid's columns: width and header.
constexpr struct {
  int width;
  const char* header;
} kBrgColumns[] = {{23, ""}, {186, "Note"}, {84, "Timestamp"}, {51, "Bearing"}, {62, "Range"}, {29, "LOP"}};
constexpr int kBrgBaseHeight = 122, kBrgBaseTopPanel = 57, kBrgRowStep = 25, kBrgRowsShown = 10;
// The check box square and the press that toggles it (pixels from the
// cell's left and top edges).
constexpr int kBrgBoxInset = 4, kBrgBoxSize = 16, kBrgPressFrom = 5, kBrgPressTo = 18;
constexpr const char* kBrgCsvFilter = "Excel CSV file (*.csv)|*.csv";

TObject* IdSlot(int32_t id) { return reinterpret_cast<TObject*>(static_cast<intptr_t>(id)); }
int32_t IdOfSlot(TObject* slot) { return static_cast<int32_t>(reinterpret_cast<intptr_t>(slot)); }

void BrgRequestRedraw() {
  if (MarCalcLink.requestChartRedraw) MarCalcLink.requestChartRedraw();
}

}  // namespace

TBrgList::TBrgList(TComponent* Owner) : TForm(Owner) {
  BearingTable.clear();
  Caption = "Bearing list";
  FormStyle = fsStayOnTop;
  BorderStyle = bsToolWindow;
  ClientWidth = 460;
  Height = kBrgBaseHeight;
  pnTop = NewChild<TPanel>(this, this, 0, 0, 460, kBrgBaseTopPanel);
  pnTop->Align = alTop;
  Grid = NewChild<TStringGrid>(this, pnTop, 0, 0, 460, kBrgBaseTopPanel);
  Grid->Name = "Grid";  // the language file names the controls
  Grid->Align = alClient;
  Grid->ColCount = 6;
  Grid->RowCount = 2;
  Grid->FixedCols = 0;
  Grid->FixedRows = 1;
  Grid->DefaultRowHeight = 22;
  Grid->Options = Grid->Options.get() << goEditing;
  for (int c = 0; c < 6; ++c) Grid->Cells[c][0] = kBrgColumns[c].header;
  Grid->Objects[0][0] = IdSlot(-1);
  Grid->Objects[0][1] = IdSlot(-1);
  Grid->Col = 1;
  Grid->OnDrawCell = [this](TObject* s, int c, int r, TRect rect, TGridDrawState st) { GridDrawCell(s, c, r, rect, st); };
  Grid->OnSelectCell = [this](TObject* s, int c, int r, bool& can) { GridSelectCell(s, c, r, can); };
  Grid->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) { GridMouseDown(s, b, sh, x, y); };
  Grid->OnKeyUp = [this](TObject* s, WORD& k, TShiftState sh) { GridKeyUp(s, k, sh); };
  struct ButtonRow {
    TButton* TBrgList::*button;
    const char* name;
    const char* caption;
    void (TBrgList::*click)(TObject*);
  };
  static constexpr ButtonRow kButtons[] = {
      {&TBrgList::btnAll, "btnAll", "All", &TBrgList::btnAllClick},
      {&TBrgList::btnNone, "btnNone", "None", &TBrgList::btnNoneClick},
      {&TBrgList::btnDelete, "btnDelete", "Delete", &TBrgList::btnDeleteClick},
      {&TBrgList::btnUseRange, "btnUseRange", "Range", &TBrgList::btnUseRangeClick},
      {&TBrgList::btnSaveEP, "btnSaveEP", "Save EP", &TBrgList::btnSaveEPClick},
      {&TBrgList::btnExport, "btnExport", "Export", &TBrgList::btnExportClick},
      {&TBrgList::btnPrint, "btnPrint", "Print", &TBrgList::btnPrintClick},
  };
  int left = 2;
  for (const ButtonRow& b : kButtons) {
    TButton* button = NewChild<TButton>(this, this, left, kBrgBaseTopPanel + 4, 56, 25);
    button->Name = b.name;
    button->Caption = b.caption;
    const auto click = b.click;
    button->OnClick = [this, click](TObject* s) { (this->*click)(s); };
    this->*b.button = button;
    left += 58;
  }
  btnReAnchor = NewChild<TSpeedButton>(this, this, left, kBrgBaseTopPanel + 4, 50, 25);
  btnReAnchor->Name = "btnReAnchor";
  btnReAnchor->Caption = "ReAnchor";
  btnReAnchor->GroupIndex = 7;
  btnReAnchor->AllowAllUp = true;
  btnReAnchor->OnClick = [this](TObject* s) { btnReAnchorClick(s); };
  SaveDialog = new TSaveDialog(this);
  OpenDialog = new TOpenDialog(this);
  OnShow = [this](TObject* s) { FormShow(s); };
  OnHide = [this](TObject* s) { FormHide(s); };
  FormatBearing();
}

std::string BearingListPath() { return util::ProgramPath("\\Log\\bearings.csv"); }

// --- the files --------------------------------------------------------------------

int TBrgList::LoadBearings(bool atStartUp, const std::string& path) {
  BearingTable.clear();
  NextId = 0;
  SelectedIndex = -1;
  std::string text;
  const std::string file = atStartUp ? BearingListPath() : path;
  if (file.empty() || !util::ReadFileString(file, text)) return 0;
  BearingCsvRead read = ReadBearingCsv(text, !atStartUp, 0);
  if (!read.headerOk) {
    ::MessageBox(0, "Error in bearing list file format, unable to load the file", "Brisca", MB_OK);
    return 0;
  }
  for (const std::string& why : read.skipped) util::OutputDebugString("<LoadBearings> " + file + " " + why);
  BearingTable = std::move(read.lines);
  NextId = static_cast<int32_t>(BearingTable.size());
  SelectedIndex = static_cast<int32_t>(BearingTable.size()) - 1;
  return static_cast<int>(BearingTable.size());
}

bool TBrgList::SaveCsv(bool all, const std::string& path) {
  const std::string file = all ? BearingListPath() : path;
  if (file.empty()) return false;
  const util::FileResult r = util::WriteFileAtomic(file, FormatBearingCsv(BearingTable, !all));
  if (!r.ok()) util::OutputDebugString("<SaveCsv> " + r.message);
  return r.ok();
}

bool TBrgList::WriteListing(const std::string& path) {
  if (BearingTable.empty()) return false;
  const util::FileResult r = util::WriteFileAtomic(path, FormatBearingListing(BearingTable, util::Now()));
  if (!r.ok()) util::OutputDebugString("<WriteListing> " + r.message);
  return r.ok();
}

// --- the grid ---------------------------------------------------------------------

void TBrgList::FillRow(int row, const TBearings& line) {
  Grid->Cells[0][row] = "";
  Grid->Cells[1][row] = line.Note;
  Grid->Cells[2][row] = util::FormatDateTime("dd/mm hh:nn", line.Time);
  Grid->Cells[3][row] = util::Format("%05.1f\xB0", line.Bearing);
  Grid->Cells[4][row] = line.Kind == 4 ? util::Format("%.02f NM", line.Distance) : std::string();
  Grid->Cells[5][row] = line.IsLop ? "  X" : "";
  Grid->Objects[0][row] = IdSlot(line.Id);
}

void TBrgList::FormatBearing() {
  int height = kBrgBaseHeight, topPanel = kBrgBaseTopPanel;
  int top = BrgListLink.mainWindowBottom ? BrgListLink.mainWindowBottom() - height : Top.get();
  BrgRequestRedraw();
  Grid->Objects[0][0] = IdSlot(-1);
  const int n = static_cast<int>(BearingTable.size());
  if (n == 0) {
    Grid->RowCount = 2;
    for (int c = 0; c < 6; ++c) Grid->Cells[c][1] = "";
    Grid->Objects[0][1] = IdSlot(-1);
    btnExport->Caption = ImportCaption;
  } else {
    btnExport->Caption = ExportCaption;
    Grid->RowCount = n + 1;
    for (int i = 0; i < n; ++i) FillRow(n - i, BearingTable[size_t(i)]);
    // Up to ten lines show; the grid scrolls beyond.
    const int grow = kBrgRowStep * (std::min(n, kBrgRowsShown) - 1);
    height += grow;
    topPanel += grow;
    top -= grow;
  }
  Height = height;
  pnTop->Height = topPanel;
  Top = top;
  for (TControl* b : {static_cast<TControl*>(btnAll), static_cast<TControl*>(btnNone), static_cast<TControl*>(btnDelete),
                      static_cast<TControl*>(btnUseRange), static_cast<TControl*>(btnSaveEP),
                      static_cast<TControl*>(btnExport), static_cast<TControl*>(btnPrint),
                      static_cast<TControl*>(btnReAnchor)})
    b->Top = topPanel + 4;
  UpdateButtons();
  Grid->Invalidate();
}

void TBrgList::UpdateButtons() {
  const BearingButtons k = BearingButtonStates(BearingTable);
  btnAll->Enabled = k.all;
  btnNone->Enabled = k.none;
  btnDelete->Enabled = k.del;
  btnPrint->Enabled = k.print;
  btnUseRange->Enabled = k.range;
  btnExport->Enabled = k.exportOrImport;
  btnSaveEP->Enabled = k.saveEp;
  btnReAnchor->Enabled = k.reAnchor;
}

int TBrgList::LineOfRow(int row) const {
  if (row < 1 || row >= Grid->RowCount) return -1;
  const int32_t id = IdOfSlot(Grid->Objects[0][row]);
  if (id < 0) return -1;
  for (size_t i = 0; i < BearingTable.size(); ++i)
    if (BearingTable[i].Id == id) return static_cast<int>(i);
  return -1;
}

void TBrgList::SelectNewestRow() {
  SelectedIndex = static_cast<int32_t>(BearingTable.size()) - 1;
  SelectedRow = 1;
  Grid->Row = 1;
}

void TBrgList::GridDrawCell(TObject*, int ACol, int ARow, TRect Rect, TGridDrawState) {
  if (ACol != 0 || ARow < 1 || BearingTable.empty()) return;
  const int line = LineOfRow(ARow);
  TCanvas* c = Grid->Canvas;
  const TRect box(Rect.Left + kBrgBoxInset, Rect.Top + kBrgBoxInset, Rect.Left + kBrgBoxInset + kBrgBoxSize,
                  Rect.Top + kBrgBoxInset + kBrgBoxSize);
  c->Brush->Style = bsSolid;
  c->Brush->Color = clWindow;
  c->Pen->Color = clWindowText;
  c->Pen->Width = 1;
  c->Rectangle(box.Left, box.Top, box.Right, box.Bottom);
  if (line >= 0 && BearingTable[size_t(line)].Selected) {
    c->Pen->Width = 2;
    c->MoveTo(box.Left + 3, box.Top + 8);
    c->LineTo(box.Left + 6, box.Top + 12);
    c->LineTo(box.Left + 13, box.Top + 4);
    c->Pen->Width = 1;
  }
}

void TBrgList::GridSelectCell(TObject*, int ACol, int ARow, bool& CanSelect) {
  CanSelect = ACol == 1;
  if (!CanSelect) return;
  SelectedRow = ARow;
  SelectedIndex = LineOfRow(ARow);
}

void TBrgList::GridMouseDown(TObject*, TMouseButton Button, TShiftState, int X, int Y) {
  if (BrgListLink.noteActivity) BrgListLink.noteActivity();
  if (Button != mbLeft || BearingTable.empty()) return;
  int col = 0, row = 0;
  Grid->MouseToCell(X, Y, col, row);
  if (col != 0 || row < 1) return;
  const TRect cell = Grid->CellRect(col, row);
  const int dx = X - cell.Left, dy = Y - cell.Top;
  if (dx < kBrgPressFrom || dx > kBrgPressTo || dy < kBrgPressFrom || dy > kBrgPressTo) return;
  const int line = LineOfRow(row);
  if (line < 0) return;
  BearingTable[size_t(line)].Selected = !BearingTable[size_t(line)].Selected;
  Grid->Invalidate();
  UpdateButtons();
  BrgRequestRedraw();
}

void TBrgList::GridKeyUp(TObject*, WORD&, TShiftState) {
  if (BrgListLink.noteActivity) BrgListLink.noteActivity();
  if (SelectedIndex < 0 || size_t(SelectedIndex) >= BearingTable.size()) return;
  if (SelectedRow < 1 || SelectedRow >= Grid->RowCount) return;
  BearingTable[size_t(SelectedIndex)].Note = Grid->Cells[1][SelectedRow];
}

// --- the buttons ------------------------------------------------------------------

void TBrgList::btnAllClick(TObject*) {
  for (TBearings& b : BearingTable) b.Selected = true;
  FormatBearing();
}

void TBrgList::btnNoneClick(TObject*) {
  for (TBearings& b : BearingTable) b.Selected = false;
  FormatBearing();
}

void TBrgList::btnDeleteClick(TObject*) {
  DeleteSelectedBearings(BearingTable);
  FormatBearing();
  SelectNewestRow();
}

void TBrgList::btnUseRangeClick(TObject*) {
  if (ToggleSelectedRanges(BearingTable)) BrgRequestRedraw();
  FormatBearing();
  SelectNewestRow();
}

void TBrgList::btnSaveEPClick(TObject*) { SaveEstimatedPosition(); }

void TBrgList::btnExportClick(TObject*) {
  if (BrgListLink.noteActivity) BrgListLink.noteActivity();
  TOpenDialog* dialog = BearingTable.empty() ? OpenDialog : SaveDialog;
  dialog->FileName = "";
  dialog->InitialDir = util::ProgramPath("\\Log");
  dialog->Filter = kBrgCsvFilter;
  if (!dialog->Execute()) return;
  const std::string chosen = dialog->FileName;
  if (!BearingTable.empty()) {
    SaveCsv(false, chosen);
    return;
  }
  if (LoadBearings(false, chosen) > 0) {
    BrgRequestRedraw();
    FormatBearing();
  }
}

void TBrgList::btnPrintClick(TObject*) {
  if (BrgListLink.noteActivity) BrgListLink.noteActivity();
  const std::string path = util::ProgramPath("\\log\\bearings.txt");
  WriteListing(path);
  if (BrgListLink.openViewer) BrgListLink.openViewer(path);
}

void TBrgList::btnReAnchorClick(TObject*) {
  if (BrgListLink.noteActivity) BrgListLink.noteActivity();
  ReAnchorIndex = -1;
  if (btnReAnchor->Down && BrgListLink.bearingToolDown && BrgListLink.bearingToolDown() &&
      MarCalcLink.bearingToolOff)
    MarCalcLink.bearingToolOff();
  BrgRequestRedraw();
}

// --- showing ----------------------------------------------------------------------

void TBrgList::FormShow(TObject*) {
  for (int c = 0; c < 6; ++c) Grid->ColWidths[c] = kBrgColumns[c].width;
  btnReAnchor->Down = false;  // the picked line stays picked
  FormatBearing();
  if (BrgListLink.crossEntry) BrgListLink.crossEntry(true);
  if (BrgListLink.calculatorOnLopPage && BrgListLink.calculatorOnLopPage() && BrgListLink.hideCalculator)
    BrgListLink.hideCalculator();
}

void TBrgList::FormHide(TObject*) {
  BrgRequestRedraw();
  if (BrgListLink.crossEntry) BrgListLink.crossEntry(false);
}

}  // namespace kovren

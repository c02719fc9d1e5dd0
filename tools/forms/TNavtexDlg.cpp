/*
 * Builds the message window's controls in code and turns the operator's clicks into changes of the
 * message table, the letter filters and the view settings. Such changes end in
 * UpdateNewMessageStatus, which gets the rows from BuildNavtexList and writes them to the grid,
 * each with its ring slot attached. Handlers find a row's message through MessageOfRow, while
 * shown_ holds the slot last opened. A rebuild can move rows, so a row number from before it has
 * to be looked up again. Edits to messages gather under modified_ until FormHide saves them.
 */
#include "tools/forms/TNavtexDlg.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <sstream>

#include "platform/util/DebugOutput.h"
#include "platform/vcl/ControlFactory.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TCanvas.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TPrinter.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/vcl/TStringGrid.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/WinUser.h"
#include "shell/NavtexStore.h"
#include "shell/SettingsBlock.h"

namespace kovren {

using namespace vcl;

TNavtexDlg* NavtexDlg = nullptr;
// Hooks are tested before each call here, so the window also works with some of them unset; times
// then count as 0 and colours fall back to a default.
NavtexHooks NavtexLink;

namespace {

constexpr int kNavtexRows = kNavtexRingSize + 1;  // title row and one row a slot
// Widths of the first four columns, 269 pixels together; FormShow gives the message column what is
// left.
constexpr int kNavtexColWidths[4] = {45, 87, 39, 98};
constexpr int kNavtexMessageColSlack = 26;
constexpr int kNavtexFilterWidth = 150;
constexpr int kNavtexButtonHeight = 24;
constexpr int kNavtexPrintLeft = 200, kNavtexPrintTop = 200;
constexpr const char* kNavtexTitles[5] = {"Code", "Time", "Freq.", "Type", "Message"};

// The slot number itself is stored in the pointer, which must never be dereferenced or deleted.
// Slot 0 becomes a null pointer, so null cannot stand for "no message"; -1 does.
TObject* NavtexSlot(int index) { return reinterpret_cast<TObject*>(static_cast<intptr_t>(index)); }
int NavtexSlotIndex(TObject* slot) { return static_cast<int>(reinterpret_cast<intptr_t>(slot)); }

bool NavtexValidSlot(int index) { return index >= 0 && index < kNavtexRingSize; }

void NavtexActivity() {
  if (NavtexLink.noteActivity) NavtexLink.noteActivity();
}

std::vector<std::string> NavtexMemoLines(TMemo* memo) {
  std::vector<std::string> lines;
  for (int i = 0; i < memo->Lines->Count; ++i) lines.push_back(memo->Lines->Strings[i]);
  return lines;
}

}  // namespace

TNavtexDlg::TNavtexDlg(TComponent* Owner) : TForm(Owner) {
  Caption = "Navtex";
  FormStyle = fsStayOnTop;
  BorderStyle = bsSizeToolWin;
  ClientWidth = 900;
  ClientHeight = 260;
  BuildControls();
  BuildFilterControls();
  OnShow = [this](TObject* s) { FormShow(s); };
  OnHide = [this](TObject* s) { FormHide(s); };
}

void TNavtexDlg::BuildControls() {
  // Right of the filter column (the area and type lists, their buttons, the
  // view choice), and as wide and high as the window leaves it.
  Grid = NewChild<TStringGrid>(this, this, kNavtexFilterWidth, 0, ClientWidth - kNavtexFilterWidth, ClientHeight);
  Grid->Anchors = TAnchors() << akLeft << akTop << akRight << akBottom;
  Grid->ColCount = 5;
  Grid->RowCount = kNavtexRows;
  Grid->FixedCols = 0;
  Grid->FixedRows = 1;
  Grid->DefaultRowHeight = 18;
  Grid->Options = Grid->Options.get() << goRowSelect;
  for (int c = 0; c < 4; ++c) Grid->ColWidths[c] = kNavtexColWidths[c];
  // A grid object that was never set is null and would read as slot 0, so the rows are marked
  // empty before the first list is built.
  for (int r = 1; r < kNavtexRows; ++r) Grid->Objects[1][r] = NavtexSlot(-1);
  Grid->OnSelectCell = [this](TObject* s, int c, int r, bool& can) { GridSelectCell(s, c, r, can); };
  Grid->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) { GridMouseDown(s, b, sh, x, y); };
  Grid->OnDrawCell = [this](TObject* s, int c, int r, TRect rect, TGridDrawState st) { GridDrawCell(s, c, r, rect, st); };

  // The memo and its buttons lie over the grid from 60 pixels down, so the title and the first
  // rows stay clickable while a message is open.
  Memo1 = NewChild<TMemo>(this, this, kNavtexFilterWidth, 60, 620, 200);
  Memo1->ReadOnly = true;
  Memo1->ScrollBars = ssVertical;
  Memo1->Font->Name = "Courier New";
  Memo1->Font->Style = TFontStyles() << fsBold;
  Memo1->Visible = false;
  struct ButtonSpec {
    TButton* TNavtexDlg::*button;
    const char* caption;
    void (TNavtexDlg::*click)(TObject*);
  };
  static const ButtonSpec kButtons[] = {
      {&TNavtexDlg::btnPrint, "Print", &TNavtexDlg::btnPrintClick},
      {&TNavtexDlg::btnKeep, "Keep", &TNavtexDlg::btnKeepClick},
      {&TNavtexDlg::btnChart, "Chart", &TNavtexDlg::btnChartClick},
      {&TNavtexDlg::btnNote, "Add Note", &TNavtexDlg::btnNoteClick},
  };
  int top = 60;
  for (const ButtonSpec& b : kButtons) {
    TButton* button = NewChild<TButton>(this, this, kNavtexFilterWidth + 625, top, 100, kNavtexButtonHeight);
    button->Caption = b.caption;
    button->Visible = false;
    auto click = b.click;
    button->OnClick = [this, click](TObject* s) { (this->*click)(s); };
    this->*b.button = button;
    top += kNavtexButtonHeight + 4;
  }

  PanelNote = NewChild<TPanel>(this, this, kNavtexFilterWidth, 230, 500, 30);
  PanelNote->Caption = "  Note";
  PanelNote->Alignment = taLeftJustify;
  PanelNote->Visible = false;
  EditNote = NewChild<TEdit>(this, PanelNote, 50, 3, 290, 24);
  EditNote->OnChange = [this](TObject* s) { EditNoteChange(s); };
  EditNote->OnKeyDown = [this](TObject* s, WORD& k, TShiftState sh) { EditNoteKeyDown(s, k, sh); };
  ButtonAddNote = NewChild<TButton>(this, PanelNote, 345, 3, 70, kNavtexButtonHeight);
  ButtonAddNote->Caption = "Add";
  ButtonAddNote->OnClick = [this](TObject* s) { ButtonAddNoteClick(s); };
  ButtonCancelNote = NewChild<TButton>(this, PanelNote, 420, 3, 70, kNavtexButtonHeight);
  ButtonCancelNote->Caption = "Cancel";
  ButtonCancelNote->OnClick = [this](TObject* s) { ButtonCancelNoteClick(s); };

  MemoMask = NewChild<TMemo>(this, this, kNavtexFilterWidth, 0, 750, 260);
  MemoMask->ReadOnly = true;
  MemoMask->Visible = false;
}

void TNavtexDlg::BuildFilterControls() {
  cklArea = NewChild<TCheckListBox>(this, this, 0, 0, kNavtexFilterWidth / 2, 150);
  for (char c = 'A'; c <= 'Z'; ++c) cklArea->Items->Add(std::string(1, c));
  cklArea->OnClickCheck = [this](TObject* s) { cklAreaClickCheck(s); };
  cklType = NewChild<TCheckListBox>(this, this, kNavtexFilterWidth / 2, 0, kNavtexFilterWidth / 2, 150);
  // Each item carries its letter's offset from 'A' because the type list need not be a run of
  // letters: 'E' carries 4 wherever it stands in the list. The area list needs no such object, as
  // its item index is already the offset.
  for (int i = 0; i < kNavtexTypeItems; ++i)
    cklType->Items->AddObject(std::string(1, kNavtexTypeLetters[i]), NavtexSlot(kNavtexTypeLetters[i] - 'A'));
  cklType->ShowHint = true;
  cklType->OnClickCheck = [this](TObject* s) { cklTypeClickCheck(s); };
  cklType->OnMouseMove = [this](TObject* s, TShiftState sh, int x, int y) { cklTypeMouseMove(s, sh, x, y); };
  btnAllAreas = NewChild<TButton>(this, this, 0, 152, kNavtexFilterWidth / 2, 22);
  btnAllAreas->Caption = "all";
  btnAllAreas->OnClick = [this](TObject* s) { btnAllAreasClick(s); };
  btnAllTypes = NewChild<TButton>(this, this, kNavtexFilterWidth / 2, 152, kNavtexFilterWidth / 2, 22);
  btnAllTypes->Caption = "all";
  btnAllTypes->OnClick = [this](TObject* s) { btnAllTypesClick(s); };
  struct ViewSpec {
    TRadioButton* TNavtexDlg::*button;
    const char* caption;
    void (TNavtexDlg::*click)(TObject*);
  };
  static const ViewSpec kViews[] = {
      {&TNavtexDlg::rbNew, "New", &TNavtexDlg::rbNewClick},
      {&TNavtexDlg::rb66, "66 hr.", &TNavtexDlg::rb66Click},
      {&TNavtexDlg::rbAll, "All", &TNavtexDlg::rbAllClick},
  };
  int left = 0;
  for (const ViewSpec& v : kViews) {
    TRadioButton* rb = NewChild<TRadioButton>(this, this, left, 178, kNavtexFilterWidth / 3, 20);
    rb->Caption = v.caption;
    auto click = v.click;
    rb->OnClick = [this, click](TObject* s) { (this->*click)(s); };
    this->*v.button = rb;
    left += kNavtexFilterWidth / 3;
  }
  btnShowMask = NewChild<TSpeedButton>(this, this, 0, 202, kNavtexFilterWidth, 22);
  btnShowMask->Caption = "show mask";
  // A speed button stays down only when it belongs to a group, and as the only one of its group it
  // could not be released again without AllowAllUp.
  btnShowMask->GroupIndex = 1;
  btnShowMask->AllowAllUp = true;
  btnShowMask->Enabled = false;
  btnShowMask->OnClick = [this](TObject* s) { btnShowMaskClick(s); };
}

// Two flags hold three views: nt_all wins over nt_66, and both clear means New. SetView writes
// both flags, so it never leaves the two set together.
NavtexView TNavtexDlg::View() const {
  const MainWindowBlock_typ& b = SettingsBlock.mainWindow;
  if (b.nt_all) return NavtexView::All;
  if (b.nt_66) return NavtexView::Hours66;
  return NavtexView::New;
}

// The title row, rows past the end and rows marked -1 all give -1, so callers need one test before
// they index NavtexTable.
int TNavtexDlg::MessageOfRow(int row) const {
  if (row < 1 || row >= Grid->RowCount) return -1;
  const int index = NavtexSlotIndex(Grid->Objects[1][row]);
  return NavtexValidSlot(index) ? index : -1;
}

void TNavtexDlg::Redraw() {
  if (NavtexLink.requestChartRedraw) NavtexLink.requestChartRedraw();
}

void TNavtexDlg::UpdateNewMessageStatus() {
  // The row counter lives outside the try block so that the clearing loop below goes on from
  // wherever filling stopped. After 3 rows r is 4, and rows 4 to the last are blanked and set to
  // -1; an exception halfway therefore leaves no old slot numbers below.
  int r = 1;
  try {
    NavtexListInput in;
    in.view = View();
    in.shownIndex = shown_;
    in.shipNow = NavtexLink.shipNow ? NavtexLink.shipNow() : 0;
    // Without a computer clock hook the ship time stands in for it.
    in.clockNow = NavtexLink.clockNow ? NavtexLink.clockNow() : in.shipNow;
    in.zoneDays = NavtexLink.zoneDays ? NavtexLink.zoneDays() : 0;
    const NavtexListResult list = BuildNavtexList(in);
    for (const NavtexListRow& row : list.rows) {
      for (int c = 0; c < 5; ++c) Grid->Cells[c][r] = row.cells[c];
      Grid->Objects[1][r] = NavtexSlot(row.index);
      ++r;
    }
    kept_ = list.kept;
    fresh_ = list.fresh;
    Caption = NavtexCaption(fresh_);
  } catch (const std::exception& e) {
    util::OutputDebugString(std::string("<TNavtexDlg::UpdateNewMessageStatus> ") + e.what());
  }
  for (; r < kNavtexRows; ++r) {
    for (int c = 0; c < 5; ++c) Grid->Cells[c][r] = "";
    Grid->Objects[1][r] = NavtexSlot(-1);
  }
  Grid->Invalidate();
  btnShowMask->Enabled = !NavtexMasks.empty();
  // An open mask view is refreshed by running its click handler; that handler also closes the view
  // when the masks have gone.
  if (MemoMask->Visible) btnShowMaskClick(nullptr);
}

// Hiding ignores keepEnabled. The note panel closes either way, so a half-typed note does not stay
// open over another message; its text remains in EditNote.
void TNavtexDlg::ShowMessagePanel(bool show, bool keepEnabled) {
  for (TControl* c : std::initializer_list<TControl*>{Memo1, btnPrint, btnKeep, btnChart, btnNote}) c->Visible = show;
  if (show) {
    btnKeep->Enabled = keepEnabled;
    Memo1->BringToFront();
    for (TControl* c : std::initializer_list<TControl*>{btnPrint, btnKeep, btnChart, btnNote}) c->BringToFront();
  }
  PanelNote->Visible = false;
}

// Runs for selections by the grid and is also called directly where the grid would report none.
// Callers that want the current row handled again first set lastSelectedRow_ to -1, or the first
// test returns at once. A message already in shown_ is not reloaded either.
void TNavtexDlg::GridSelectCell(TObject*, int, int ARow, bool& CanSelect) {
  NavtexActivity();
  if (ARow == lastSelectedRow_) return;
  lastSelectedRow_ = ARow;
  const int row = ARow;
  const int index = MessageOfRow(row);
  if (index < 0 || index == shown_) return;
  shown_ = index;
  navtexmsgtyp& m = NavtexTable[index];
  Memo1->Text = m.text;
  if (m.keep) {
    btnKeep->Caption = "Hide";
    btnKeep->Enabled = true;
  } else {
    btnKeep->Caption = "Keep";
    // Selecting opens the panel only for a message that is neither read nor kept; for others the
    // memo text changes and the panel stays as it was. With busy_ set by ApplyLetterList, a change
    // of filter does not mark the message that lands in row 1 as read.
    if (!m.read && !busy_) {
      ShowMessagePanel(true, kept_ < kNavtexMaxKept);
      m.read = true;
      modified_ = true;
    }
  }
  // Runs after the read flag and shown_ are set, since both feed the rebuilt list and the
  // caption's count of new messages.
  UpdateNewMessageStatus();
  btnChart->Enabled = m.pos.x != 0 && m.pos.y != 0;
  Redraw();
  // The row of the shown message becomes the current one: in the New view
  // the message shown before drops out of the list with this rebuild and
  // the rows below it slide up, so the next move down reaches the message
  // after this one, not the one after that.
  int shownRow = -1;
  for (int r = 1; r < kNavtexRows; ++r)
    if (MessageOfRow(r) == shown_) {
      shownRow = r;
      break;
    }
  if (shownRow > 0 && shownRow != ARow) {
    // Example: row 2 is shown and row 3 is picked; the old message leaves the list and the picked
    // one moves up to row 2. The move to row 3 is refused and row 2 made current instead.
    // lastSelectedRow_ is set first so that the selection event from that assignment returns at
    // once.
    CanSelect = false;
    lastSelectedRow_ = shownRow;
    Grid->Row = shownRow;
  }
}

bool TNavtexDlg::OpenMessageOfSlot(int slot) {
  if (slot < 0 || slot >= kNavtexRingSize) return false;
  if (!Visible) UpdateNewMessageStatus();  // the list as it shows
  int row = -1;
  // The code in the cell is compared as well as the slot, because a ring slot can hold a newer
  // message than the one the row was built from. A stale row does not match, and the call gives up
  // before the window is shown.
  for (int r = 1; r < Grid->RowCount && row < 0; ++r)
    if (MessageOfRow(r) == slot && Grid->Cells[0][r] == NavtexTable[slot].code) row = r;
  if (row < 0) return false;
  if (!Visible) Show();
  // The row is found again: showing the window rebuilds the list.
  for (int r = 1; r < Grid->RowCount; ++r)
    if (MessageOfRow(r) == slot) {
      row = r;
      break;
    }
  lastSelectedRow_ = lastClickedRow_ = -1;
  // Assigning the row that is already current brings no selection event, so the handler is called
  // directly in that case.
  if (Grid->Row == row) {
    bool canSelect = true;
    GridSelectCell(Grid, 0, row, canSelect);
  } else {
    Grid->Row = row;
  }
  // The panel is opened explicitly because selection alone does not open a read or kept message. A
  // caption other than "Keep" means the message is kept, and its button must stay usable even when
  // the limit of kept messages is reached.
  ShowMessagePanel(true, btnKeep->Caption.get() != "Keep" || kept_ < kNavtexMaxKept);
  return true;
}

void TNavtexDlg::GridMouseDown(TObject*, TMouseButton, TShiftState, int X, int Y) {
  NavtexActivity();
  int col = -1, row = -1;
  Grid->MouseToCell(X, Y, col, row);
  if (row < 1) return;
  const int current = MessageOfRow(Grid->Row);
  if (row == Grid->Row && current >= 0 && current != shown_) {
    // The grid gives no selection for its current row: a click there
    // opens its message (after the window showed, or after Keep).
    lastSelectedRow_ = -1;
    bool canSelect = true;
    GridSelectCell(Grid, 0, row, canSelect);
  } else if (current >= 0 && row == lastClickedRow_ && current == shown_ && row == Grid->Row) {
    const bool show = !Memo1->Visible;
    ShowMessagePanel(show, btnKeep->Caption.get() != "Keep" || kept_ < kNavtexMaxKept);
  }
  lastClickedRow_ = row;
}

void TNavtexDlg::GridDrawCell(TObject*, int ACol, int ARow, TRect Rect, TGridDrawState) {
  const int index = MessageOfRow(ARow);
  if (index < 0) return;
  const navtexmsgtyp& m = NavtexTable[index];
  // Unread messages that are not kept stay as the grid drew them. For the rest the cell is painted
  // over in the new colour, where kept takes precedence over read.
  if (!m.keep && !m.read) return;
  TCanvas* canvas = Grid->Canvas;
  canvas->Font->Color = m.keep ? (NavtexLink.keptColour ? NavtexLink.keptColour() : clHighlight) : clGrayText;
  canvas->FillRect(Rect);
  canvas->TextOut(Rect.Left + 2, Rect.Top + 2, Grid->Cells[ACol][ARow]);
}

// The caption doubles as state: the "all" buttons read it to decide between ticking and clearing.
// "none" needs more than half ticked, so of 26 areas 13 still give "all" and 14 give "none".
void TNavtexDlg::SetAllCaption(bool area) {
  TCheckListBox* list = area ? cklArea : cklType;
  int ticked = 0;
  for (int i = 0; i < list->Count; ++i) ticked += list->Checked[i] ? 1 : 0;
  (area ? btnAllAreas : btnAllTypes)->Caption = ticked * 2 > list->Count ? "none" : "all";
}

void TNavtexDlg::SelectFirstRow() {
  // Row 1 again still has to reach the selection handler.
  if (Grid->Row == 1) Grid->Row = 2;
  Grid->Row = 1;
  Grid->TopRow = 1;
}

void TNavtexDlg::ApplyLetterList(bool area) {
  busy_ = true;
  TCheckListBox* list = area ? cklArea : cklType;
  bool* flags = area ? NavtexAreaSelection : NavtexTypeSelection;
  for (int i = 0; i < list->Count; ++i) {
    const int letter = area ? i : NavtexSlotIndex(list->Items->Objects[i]);
    if (letter >= 0 && letter < kNavtexMaskFlags) flags[letter] = list->Checked[i];
  }
  SetAllCaption(area);
  UpdateNewMessageStatus();
  // An exception from the grid is logged and passed over so that busy_ is cleared below; left set,
  // it would keep unread messages from opening on selection.
  try {
    SelectFirstRow();
  } catch (const std::exception& e) {
    util::OutputDebugString(std::string("<TNavtexDlg> ") + e.what());
  }
  busy_ = false;
  Redraw();
}

void TNavtexDlg::cklAreaClickCheck(TObject*) {
  NavtexActivity();
  ApplyLetterList(true);
}
void TNavtexDlg::cklTypeClickCheck(TObject*) {
  NavtexActivity();
  ApplyLetterList(false);
}

void TNavtexDlg::btnAllAreasClick(TObject*) {
  NavtexActivity();
  const bool tick = btnAllAreas->Caption.get() == "all";
  for (int i = 0; i < cklArea->Count; ++i) cklArea->Checked[i] = tick;
  ApplyLetterList(true);
}
void TNavtexDlg::btnAllTypesClick(TObject*) {
  NavtexActivity();
  const bool tick = btnAllTypes->Caption.get() == "all";
  for (int i = 0; i < cklType->Count; ++i) cklType->Checked[i] = tick;
  ApplyLetterList(false);
}

void TNavtexDlg::cklTypeMouseMove(TObject*, TShiftState, int X, int Y) {
  const int item = cklType->ItemAtPos(TPoint{X, Y}, true);
  // Mouse moves within one item end here; otherwise the hint would be cancelled at every pixel and
  // could not stay up. Off the items the index is -1 and the hint is emptied.
  if (item == typeUnderMouse_) return;
  typeUnderMouse_ = item;
  cklType->Hint = item >= 0 ? NavtexTypeText(std::string(cklType->Items->Strings[item]).front()) : std::string();
  Application->CancelHint();
}

void TNavtexDlg::SetView(NavtexView view) {
  // Setting a radio button's Checked from code can raise its click event, so FormShow holds
  // placing_ while it sets the three.
  if (placing_) return;
  NavtexActivity();
  SettingsBlock.mainWindow.nt_66 = view == NavtexView::Hours66;
  SettingsBlock.mainWindow.nt_all = view == NavtexView::All;
  UpdateNewMessageStatus();
  try {
    SelectFirstRow();
  } catch (const std::exception& e) {
    util::OutputDebugString(std::string("<TNavtexDlg> ") + e.what());
  }
  Redraw();
}
void TNavtexDlg::rbNewClick(TObject*) { SetView(NavtexView::New); }
void TNavtexDlg::rb66Click(TObject*) { SetView(NavtexView::Hours66); }
void TNavtexDlg::rbAllClick(TObject*) { SetView(NavtexView::All); }

void TNavtexDlg::btnKeepClick(TObject*) {
  NavtexActivity();
  const int index = MessageOfRow(Grid->Row);
  if (index < 0) return;
  navtexmsgtyp& m = NavtexTable[index];
  m.keep = !m.keep;
  modified_ = true;
  // Adjusted at once because the button's enabling below needs the new count; the rebuild then
  // replaces it with the list's own. A kept message can always be released, while keeping another
  // needs a count under kNavtexMaxKept.
  kept_ += m.keep ? 1 : -1;
  btnKeep->Caption = m.keep ? "Hide" : "Keep";
  btnKeep->Enabled = m.keep || kept_ < kNavtexMaxKept;
  UpdateNewMessageStatus();
  // Forgets the open message after the rebuild, so a click on the still current row loads it
  // afresh instead of being taken for a repeat.
  shown_ = -1;
  lastSelectedRow_ = -1;
  if (m.pos.x != 0 || m.pos.y != 0) Redraw();
}

void TNavtexDlg::btnChartClick(TObject*) {
  NavtexActivity();
  if (!NavtexValidSlot(shown_)) return;
  const GeoPoint p = NavtexTable[shown_].pos;
  if (p.x == 0 || p.y == 0) return;
  if (NavtexLink.centreChart) NavtexLink.centreChart(p);
}

void TNavtexDlg::btnNoteClick(TObject*) {
  NavtexActivity();
  PanelNote->Left = Memo1->Left;
  // Lines the note panel up with the memo's bottom edge: 60 + 200 - 30 puts it at 230.
  PanelNote->Top = Memo1->Top + Memo1->Height - PanelNote->Height;
  PanelNote->Visible = true;
  PanelNote->BringToFront();
  // Cancel hides the panel without clearing the edit, so text from an earlier attempt may still be
  // there and the Add button has to follow it.
  ButtonAddNote->Enabled = !EditNote->Text.get().empty();
  // The VCL raises an exception when focus is set in a window that is not visible.
  if (Visible) EditNote->SetFocus();
}

void TNavtexDlg::EditNoteChange(TObject*) { ButtonAddNote->Enabled = !EditNote->Text.get().empty(); }

// Setting Key to 0 marks the key as handled. Return on an empty note is left alone, in step with
// the disabled Add button.
void TNavtexDlg::EditNoteKeyDown(TObject*, WORD& Key, TShiftState) {
  NavtexActivity();
  if (Key == VK_RETURN && !EditNote->Text.get().empty()) {
    Key = 0;
    ButtonAddNoteClick(nullptr);
  } else if (Key == VK_ESCAPE) {
    Key = 0;
    ButtonCancelNoteClick(nullptr);
  }
}

void TNavtexDlg::ButtonCancelNoteClick(TObject*) {
  NavtexActivity();
  PanelNote->Visible = false;
}

void TNavtexDlg::ButtonAddNoteClick(TObject*) {
  NavtexActivity();
  const std::string note = EditNote->Text;
  if (note.empty() || !NavtexValidSlot(shown_)) return;
  navtexmsgtyp& m = NavtexTable[shown_];
  // Appends to the stored message itself, not to a copy, so the memo is then reloaded from the
  // table and modified_ has the change saved on hiding.
  AppendOperatorNote(m.text, note, NavtexLink.noteStamp ? NavtexLink.noteStamp() : std::string());
  modified_ = true;
  Memo1->Text = m.text;
  Memo1->SelStart = static_cast<int>(m.text.size());
  EditNote->Text = "";
  PanelNote->Visible = false;
  UpdateNewMessageStatus();
}

bool TNavtexDlg::PrintMessage(TPrinter* printer) {
  printError.clear();
  const std::vector<std::vector<std::string>> pages = NavtexPrintPages(NavtexMemoLines(Memo1));
  // An empty memo counts as success and starts no print job.
  if (pages.empty()) return true;
  TPrinter& p = printer ? *printer : *vcl::Printer();
  try {
    p.Title = "Navtex";
    p.BeginDoc();
    TPrinterCanvas& c = *p.Canvas;
    c.Font->Name = "Courier New";
    c.Font->Size = 10;
    c.Font->Style = TFontStyles() << fsBold;
    c.Font->Color = clBlack;
    c.Brush->Style = bsClear;
    // Measured after the font is set, since the line step depends on it. With a height of 50, the
    // third line of a page prints at 200 + 2 * 50 = 300.
    const int h = c.TextHeight("Wg");
    for (size_t page = 0; page < pages.size(); ++page) {
      if (page > 0) p.NewPage();
      for (size_t r = 0; r < pages[page].size(); ++r)
        c.TextOut(kNavtexPrintLeft, kNavtexPrintTop + static_cast<int>(r) * h, pages[page][r]);
    }
    p.EndDoc();
  } catch (const Exception& e) {
    printError = e.Message();
    util::OutputDebugString("<TNavtexDlg> print: " + printError);
    // BeginDoc itself may have failed, so the job is aborted only if one is running; printError
    // then carries the reason to the caller.
    if (p.Printing()) p.Abort();
    return false;
  }
  return true;
}

void TNavtexDlg::btnPrintClick(TObject*) {
  NavtexActivity();
  if (!PrintMessage()) MessageBox(0, "Printing failed:\n" + printError, "Print failed", MB_OK | MB_ICONWARNING | MB_TOPMOST);
}

// Works from the button's Down state and ignores Sender, which lets UpdateNewMessageStatus call it
// with null to refresh the text.
void TNavtexDlg::btnShowMaskClick(TObject*) {
  if (!btnShowMask->Down) {
    MemoMask->Visible = false;
    return;
  }
  if (NavtexMasks.empty()) {
    MemoMask->Visible = false;
    btnShowMask->Down = false;
    return;
  }
  try {
    std::string text;
    for (const std::string& line : NavtexMaskLines()) text += line + "\n";
    MemoMask->Text = text;
  } catch (const std::exception& e) {
    util::OutputDebugString(std::string("<TNavtexDlg> masks: ") + e.what());
  }
  // Bounds are taken from the grid each time, as the grid is anchored and changes size with the
  // window.
  MemoMask->SetBounds(Grid->Left, Grid->Top, Grid->Width, Grid->Height);
  MemoMask->Visible = true;
  MemoMask->BringToFront();
}

void TNavtexDlg::FormShow(TObject*) {
  for (int i = 0; i < cklArea->Count; ++i) cklArea->Checked[i] = NavtexAreaSelection[i];
  for (int i = 0; i < cklType->Count; ++i) {
    const int letter = NavtexSlotIndex(cklType->Items->Objects[i]);
    cklType->Checked[i] = letter >= 0 && letter < kNavtexMaskFlags && NavtexTypeSelection[letter];
  }
  // Ticking a view button from here must not select and open a row.
  const NavtexView view = View();
  placing_ = true;
  rbNew->Checked = view == NavtexView::New;
  rb66->Checked = view == NavtexView::Hours66;
  rbAll->Checked = view == NavtexView::All;
  placing_ = false;
  for (int c = 0; c < 5; ++c) Grid->Cells[c][0] = kNavtexTitles[c];
  if (NavtexLink.placement) {
    int left = 0, bottom = 0, width = 0;
    NavtexLink.placement(left, bottom, width);
    if (width > 0) Width = width;
    Left = left;
    // The hook gives the bottom edge, so Top is worked out from the window's height: bottom 900
    // and height 300 give 600. A width of 0 keeps the present one.
    Top = bottom - Height;
  }
  int rest = Grid->ClientWidth - kNavtexMessageColSlack;
  for (int c = 0; c < 4; ++c) rest -= kNavtexColWidths[c];
  // A grid client width of 750 leaves 750 - 26 - 269 = 455 for the message column; in a narrow
  // window it does not go below 50.
  Grid->ColWidths[4] = std::max(rest, 50);
  ShowMessagePanel(false, false);
  // Reset before the rebuild below, so the list is built with no message shown and the first click
  // counts as new.
  shown_ = -1;
  lastSelectedRow_ = -1;
  lastClickedRow_ = -1;
  if (NavtexLink.arrangePanels) NavtexLink.arrangePanels();
  UpdateNewMessageStatus();
  Redraw();
  if (NavtexLink.navtexAlert) NavtexLink.navtexAlert(false);
  modified_ = false;
  SetAllCaption(true);
  SetAllCaption(false);
  btnShowMask->Down = false;
  MemoMask->Visible = false;
}

void TNavtexDlg::FormHide(TObject*) {
  if (NavtexLink.programClosing && NavtexLink.programClosing()) return;
  // Hiding the window while its button is still down raises the alert that FormShow cleared.
  if (NavtexLink.navtexAlert && NavtexLink.buttonDown && NavtexLink.buttonDown()) NavtexLink.navtexAlert(true);
  if (NavtexLink.arrangePanels) NavtexLink.arrangePanels();
  Redraw();
  // Read marks, kept states and notes are written together here rather than at each click; an
  // unchanged table is not written.
  if (modified_) {
    if (!SaveNavtexMessages()) util::OutputDebugString("<TNavtexDlg> " + NavtexFilePath() + " could not be written");
    modified_ = false;
  }
}

}  // namespace kovren

/*
 * Builds the Mariner Objects dialog in code and turns its controls into display settings. A
 * settings handler leaves while filling_ is set, writes its own field of Settings, has
 * ApplyObjectSelectionSettings copy the fields into DrawFilters and then asks for a redraw.
 * FormShow goes the other way, from Settings to the controls. The main window is reached through
 * the hooks in UserObjectFormsLink, which are tested before the call, so an unset hook means that
 * the step is left out.
 */
#include "routes/forms/TSymbDlg.h"

#include <cstdint>

#include "platform/util/Paths.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TDateTimePicker.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/WinUser.h"
#include "routes/forms/TDbObj.h"
#include "routes/forms/TDlgFileEdit.h"
#include "routes/forms/UserObjectFormsLink.h"
#include "routes/forms/UserObjectWalk.h"
#include "shell/Settings.h"
#include "shell/TextFormats.h"

namespace kovren {

using namespace vcl;

TSymbDlg* SymbDlg = nullptr;

namespace {

// The order is the bit order of the colour mask: red is 1, blue 2, green 4, up to black at 32.
// Moving a name would give saved masks another meaning.
constexpr const char* kColourNames[kObjectColourCount] = {"red", "blue", "green", "yellow", "magenta", "black"};
// The line position list the print button writes and shows.
constexpr const char* kLineListPath = "\\log\\line.txt";

void DelayedRedraw(int seconds) {
  if (UserObjectFormsLink.delayedRedraw) UserObjectFormsLink.delayedRedraw(seconds);
}
void SymbChartRedraw() {
  if (UserObjectFormsLink.requestChartRedraw) UserObjectFormsLink.requestChartRedraw();
}
void SymbArrangePanels() {
  if (UserObjectFormsLink.arrangePanels) UserObjectFormsLink.arrangePanels();
}
// Without the hook a bar counts as hidden, so FinishBarIfShown leaves it alone.
bool BarVisible(EditingBar bar) { return UserObjectFormsLink.barVisible && UserObjectFormsLink.barVisible(bar); }
void FinishBarIfShown(EditingBar bar) {
  if (BarVisible(bar) && UserObjectFormsLink.finishBar) UserObjectFormsLink.finishBar(bar);
}
void ShowBar(EditingBar bar) {
  if (UserObjectFormsLink.showBar) UserObjectFormsLink.showBar(bar);
}
void RecolourGlyphs(int set) {
  if (UserObjectFormsLink.recolourGlyphs) UserObjectFormsLink.recolourGlyphs(set);
}

// From 00:00:01, the time DateTimeToTimeT gives a date, to 23:59:59.
constexpr uint32_t kLastSecondOfDay = 86398;

// A date before 1970 gives a negative time; it becomes 0, since a cast of -1 would give 4294967295
// and put the limit far in the future. DateTimeToTimeT is handed the caller's own variable, so the
// parameter is a plain reference and a temporary cannot be passed.
uint32_t MidnightSeconds(double& date) {
  const int64_t t = DateTimeToTimeT(date);
  return t < 0 ? 0u : static_cast<uint32_t>(t);
}

}  // namespace

// Copies all the selection fields on each call, whichever one changed, so a handler has to store
// its value in Settings before calling.
void ApplyObjectSelectionSettings() {
  Settings_typ& s = Settings;
  UserObjectFilters& f = DrawFilters;
  f.selection = s.obj_sel_fixed;
  f.symbols = s.symb_show;
  f.linesAreas = s.line_show;
  f.colourMask = static_cast<uint32_t>(s.obj_sel_color);
  f.objectFrom = MidnightSeconds(s.obj_sel_from);
  // The last day of the range is shown whole: its objects are older than
  // the end of that day, not than its first second.
  f.objectTo = MidnightSeconds(s.obj_sel_to) + kLastSecondOfDay;
  f.objectAfter = MidnightSeconds(s.obj_sel_after);
  UserObjectDrawingOptions.symbolDates = s.obj_show_date;
  // Runs last, so that the hook finds the new filters in place.
  if (UserObjectFormsLink.objectSelectionChanged) UserObjectFormsLink.objectSelectionChanged();
}

TSymbDlg::TSymbDlg(TComponent* Owner) : TForm(Owner) {
  Caption = "Mariner Objects";
  FormStyle = fsStayOnTop;
  BorderStyle = bsDialog;
  BorderIcons = TBorderIcons() << biSystemMenu;
  ClientWidth = 262;
  ClientHeight = 330;
  Build();
  OnShow = Bind(this, &TSymbDlg::FormShow);
  OnHide = Bind(this, &TSymbDlg::FormHide);
}

// The control pointers have no initial value in the class. They are set here, so nothing may touch
// a control before this has run.
void TSymbDlg::Build() {
  gbSelection = new TGroupBox(this);
  gbSelection->Parent = this;
  gbSelection->SetBounds(6, 30, 250, 200);
  cklSelObjColor = new TCheckListBox(this);
  cklSelObjColor->Parent = gbSelection;
  cklSelObjColor->SetBounds(8, 18, 90, 104);
  for (const char* name : kColourNames) cklSelObjColor->Items->Add(name);
  cklSelObjColor->OnClickCheck = Bind(this, &TSymbDlg::cklSelObjColorClick);
  auto check = [this](TWinControl* parent, const char* caption, int left, int top, int width) {
    auto* c = new TCheckBox(this);
    c->Parent = parent;
    c->SetBounds(left, top, width, 21);
    c->Caption = caption;
    return c;
  };
  // Ends before the date picker beside it (at 106).
  ckSymbols = check(gbSelection, "Symbols", 8, 128, 96);
  ckLines = check(gbSelection, "Lines/Areas", 8, 150, 110);
  ckSymbols->OnClick = Bind(this, &TSymbDlg::ckSymbolsClick);
  ckLines->OnClick = Bind(this, &TSymbDlg::ckLinesClick);
  auto label = [this](const char* caption, int top) {
    auto* l = new TLabel(this);
    l->Parent = gbSelection;
    l->SetBounds(106, top, 40, 17);
    l->Caption = caption;
    return l;
  };
  auto picker = [this](int top) {
    auto* p = new TDateTimePicker(this);
    p->Parent = gbSelection;
    p->SetBounds(106, top, 136, 23);
    return p;
  };
  txFrom = label("From:", 18);
  TimeFrom = picker(36);
  txTo = label("To:", 62);
  TimeTo = picker(80);
  txAfter = label("After:", 106);
  TimeAfter = picker(124);
  TimeFrom->OnChange = Bind(this, &TSymbDlg::TimeFromChange);
  TimeTo->OnChange = Bind(this, &TSymbDlg::TimeToChange);
  TimeAfter->OnChange = Bind(this, &TSymbDlg::TimeAfterChange);
  // The two radio buttons share the form, so choosing one clears the other.
  rbSel = new TRadioButton(this);
  rbSel->Parent = this;
  rbSel->SetBounds(8, 6, 110, 21);
  rbSel->Caption = "Selection";
  rbSel->OnClick = Bind(this, &TSymbDlg::rbSelClick);
  ckAll = new TRadioButton(this);
  ckAll->Parent = this;
  ckAll->SetBounds(130, 6, 110, 21);
  ckAll->Caption = "Show all";
  ckAll->OnClick = Bind(this, &TSymbDlg::ckAllClick);
  ckShowDate = check(this, "Show time", 8, 236, 120);
  ckShowDate->OnClick = Bind(this, &TSymbDlg::ckShowDateClick);
  auto button = [this](const char* caption, int left, int top, int width) {
    auto* b = new TButton(this);
    b->Parent = this;
    b->SetBounds(left, top, width, 27);
    b->Caption = caption;
    return b;
  };
  btnShow = button("Show", 8, 262, 78);
  btnShow->Default = true;
  btnHide = button("Hide", 92, 262, 78);
  // Esc clicks this button, so it does more than close the dialog: btnHideClick also has the
  // object bars hidden.
  btnHide->Cancel = true;
  btnSelect = button("Select", 176, 262, 78);
  btnSelect->Hint = "Select important line";
  btnSelect->ShowHint = true;
  btnEditSymb = button("Edit Symbol", 8, 296, 120);
  btnEditLine = button("Edit Line/Area", 134, 296, 120);
  btnPrint = button("List", 176, 234, 78);
  btnPrint->Hint = "Make, edit and print line pos. list";
  btnPrint->ShowHint = true;
  btnShow->OnClick = Bind(this, &TSymbDlg::btnShowClick);
  btnHide->OnClick = Bind(this, &TSymbDlg::btnHideClick);
  btnEditSymb->OnClick = Bind(this, &TSymbDlg::btnEditSymbClick);
  btnEditLine->OnClick = Bind(this, &TSymbDlg::btnEditLineClick);
  btnSelect->OnClick = Bind(this, &TSymbDlg::btnSelectClick);
  btnPrint->OnClick = Bind(this, &TSymbDlg::btnPrintClick);
  // The language file (section "SymbolDlg") reaches these by name.
  const std::pair<TComponent*, const char*> named[] = {
      {gbSelection, "gbSelection"}, {cklSelObjColor, "cklSelObjColor"}, {txFrom, "txFrom"},
      {txTo, "txTo"},               {txAfter, "txAfter"},               {rbSel, "rbSel"},
      {ckAll, "ckAll"},             {ckShowDate, "ckShowDate"},         {btnShow, "btnShow"},
      {btnHide, "btnHide"},         {btnSelect, "btnSelect"},           {btnEditSymb, "btnEditSymb"},
      {btnEditLine, "btnEditLine"}, {btnPrint, "btnPrint"}};
  // Runs after the last control is made, as it writes through the pointers. A name changed here no
  // longer matches its entry in the language file.
  for (const auto& [control, name] : named) control->Name = name;
}

// The two radio buttons and "Show time" are not in the list, so the operator can switch back to
// the selection while the rest is greyed.
void TSymbDlg::EnableSelection(bool on) {
  for (TControl* c : std::initializer_list<TControl*>{txFrom, txTo, txAfter, TimeFrom, TimeTo, TimeAfter,
                                                     cklSelObjColor, ckSymbols, ckLines})
    c->Enabled = on;
}

void TSymbDlg::FormShow(TObject*) {
  const Settings_typ& s = Settings;
  // Setting Checked or Date in code can fire the control's handler. Unguarded, cklSelObjColorClick
  // would build a mask from a half-loaded list and overwrite the saved one.
  filling_ = true;
  // Bit i ticks item i: a mask of 5 is 1 + 4 and ticks red and green.
  for (int i = 0; i < kObjectColourCount; ++i) cklSelObjColor->Checked[i] = ((s.obj_sel_color >> i) & 1) != 0;
  TimeFrom->Date = s.obj_sel_from;
  TimeTo->Date = s.obj_sel_to;
  TimeAfter->Date = s.obj_sel_after;
  ckSymbols->Checked = s.symb_show;
  ckLines->Checked = s.line_show;
  // Looked up only when the dialog opens. btnSelectClick hides the dialog, so a line picked that
  // way is seen at the next show.
  btnPrint->Enabled = SelectedLineId != 0;
  ckAll->Checked = !s.obj_sel_fixed;
  rbSel->Checked = s.obj_sel_fixed;
  ckShowDate->Checked = s.obj_show_date;
  EnableSelection(s.obj_sel_fixed);
  filling_ = false;
  // Moves the mouse pointer near the Show button. Top is a screen position and btnShow->Top counts
  // from the client area, so the 40 has to cover the title bar as well.
  SetCursorPos(Left + 90, Top + btnShow->Top + 40);
  SymbChartRedraw();
}

void TSymbDlg::FormHide(TObject*) {
  if (UserObjectFormsLink.updateDataCopyOptions) UserObjectFormsLink.updateDataCopyOptions();
}

void TSymbDlg::ckSymbolsClick(TObject*) {
  if (filling_) return;
  // Stored before the other box is touched: ticking ckLines below fires ckLinesClick, which
  // applies the filters and must find this value already there. That nested call also stores
  // line_show, so filling_ must not be set around it.
  Settings.symb_show = ckSymbols->Checked;
  // One kind stays shown.
  if (!ckSymbols->Checked && !ckLines->Checked) ckLines->Checked = true;
  ApplyObjectSelectionSettings();
  DelayedRedraw(1);
}

void TSymbDlg::ckLinesClick(TObject*) {
  if (filling_) return;
  Settings.line_show = ckLines->Checked;
  // The mirror of ckSymbolsClick. With Symbols already off, clearing Lines ticks Symbols again,
  // and the nested click stores symb_show. It goes no further, because one box is then ticked.
  if (!ckLines->Checked && !ckSymbols->Checked) ckSymbols->Checked = true;
  ApplyObjectSelectionSettings();
  DelayedRedraw(1);
}

void TSymbDlg::TimeFromChange(TObject*) {
  if (filling_) return;
  Settings.obj_sel_from = static_cast<double>(TimeFrom->Date);
  ApplyObjectSelectionSettings();
  DelayedRedraw(3);
}

// The limit is put at the end of the chosen day, so the same date in From and To selects that one
// day, from 00:00:01 to 23:59:59.
void TSymbDlg::TimeToChange(TObject*) {
  if (filling_) return;
  Settings.obj_sel_to = static_cast<double>(TimeTo->Date);
  ApplyObjectSelectionSettings();
  DelayedRedraw(3);
}

void TSymbDlg::TimeAfterChange(TObject*) {
  if (filling_) return;
  Settings.obj_sel_after = static_cast<double>(TimeAfter->Date);
  ApplyObjectSelectionSettings();
  DelayedRedraw(3);
}

void TSymbDlg::cklSelObjColorClick(TObject*) {
  if (filling_) return;
  int32_t mask = 0;
  // The mask is built anew from the whole list: blue and black give 2 + 32 = 34, and nothing
  // ticked gives 0.
  for (int i = 0; i < kObjectColourCount; ++i)
    if (cklSelObjColor->Checked[i]) mask |= 1 << i;
  Settings.obj_sel_color = mask;
  ApplyObjectSelectionSettings();
  DelayedRedraw(3);
  SymbChartRedraw();
}

void TSymbDlg::rbSelClick(TObject*) {
  if (filling_) return;
  // The null sender tells ckAllClick that the selection was chosen; passing Sender on would choose
  // "Show all" instead.
  ckAllClick(nullptr);
}

void TSymbDlg::ckAllClick(TObject* Sender) {
  if (filling_) return;
  // Checking a radio button clicks it again: only a change is made here.
  TRadioButton* on = Sender ? ckAll : rbSel;
  TRadioButton* off = Sender ? rbSel : ckAll;
  // The two assignments below can fire both click handlers again. The flag makes those nested
  // calls return, so the setting is written once, from the settled buttons.
  filling_ = true;
  if (!on->Checked) on->Checked = true;
  off->Checked = false;
  filling_ = false;
  // With "Show all" checked this is false, which greys the selection controls and switches the
  // filter off; the colours, kinds and dates stay stored for the next time.
  Settings.obj_sel_fixed = !ckAll->Checked;
  EnableSelection(Settings.obj_sel_fixed);
  ApplyObjectSelectionSettings();
  SymbChartRedraw();
}

void TSymbDlg::ckShowDateClick(TObject*) {
  if (filling_) return;
  Settings.obj_show_date = ckShowDate->Checked;
  ApplyObjectSelectionSettings();
  SymbChartRedraw();
}

void TSymbDlg::btnShowClick(TObject*) {
  Hide();
  DelayedRedraw(1);
}

void TSymbDlg::btnHideClick(TObject*) {
  if (UserObjectFormsLink.hideObjectBars) UserObjectFormsLink.hideObjectBars();
  // Comes after the bars are hidden, so that the panels are laid out without them.
  SymbArrangePanels();
  Hide();
  DelayedRedraw(1);
}

// The route and line bars are finished before the symbol bar appears, so that two editing bars are
// not open together. The panels are arranged once the set of bars is settled.
void TSymbDlg::btnEditSymbClick(TObject*) {
  FinishBarIfShown(EditingBar::Route);
  FinishBarIfShown(EditingBar::Line);
  ShowBar(EditingBar::Symbol);
  SymbArrangePanels();
  SetCursorPos(40, 140);
  Hide();
  RecolourGlyphs(2);
  SymbChartRedraw();
}

void TSymbDlg::btnEditLineClick(TObject*) {
  FinishBarIfShown(EditingBar::Route);
  FinishBarIfShown(EditingBar::Symbol);
  ShowBar(EditingBar::Line);
  SymbArrangePanels();
  SetCursorPos(40, 140);
  Hide();
  RecolourGlyphs(3);
  SymbChartRedraw();
}

void TSymbDlg::btnSelectClick(TObject*) {
  // The selection form collects lines and the chart click picks one.
  ObjectPickState = 3;
  // Set outside the test of DbObj, so the chart pick is armed even when the selection form does
  // not exist.
  ObjectPickType = 3;
  // The selection form lists lines; its reverse button is for routes only.
  if (DbObj) {
    DbObj->Show();
    DbObj->btnRetour->Enabled = false;
  }
  DelayedRedraw(1);
  Hide();
}

void TSymbDlg::btnPrintClick(TObject*) {
  // The list is written before the editor opens it. When writing fails nothing is opened, so an
  // older file is not shown as the new list.
  if (!DbObj || !DbObj->WriteLinePositionList()) return;
  if (!DlgFileEdit) return;
  TDlgFileEdit::OpenRequest open;
  open.path = util::ProgramPath(kLineListPath);
  open.width = 305;
  open.height = 300;
  open.readOnly = false;
  open.headerLines = 3;
  DlgFileEdit->OpenFile(open);
}

}  // namespace kovren

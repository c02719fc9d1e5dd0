/*
 * Builds the Past Tracks dialog and keeps its options: switches, list indexes and the conversion
 * tolerance in SettingsBlock.trackDialog, dates and the period length in Settings. FormShow loads
 * the controls with loading_ set; after that an option's handler stores its value and mostly
 * reports it through Changed. The tool buttons call a hook and then hide the dialog through
 * ToolArmed, leaving the chart free for the pick. The tolerance edit has a path of its own: usable
 * values are taken while typing, and the entry is settled by Enter, by leaving the edit or by
 * SecondTick, which has to be called regularly for that.
 */
#include "routes/forms/TTrackDlg.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/vcl/ControlFactory.h"
#include "platform/util/Paths.h"
#include "platform/util/Text.h"
#include "platform/util/TypedRefusal.h"
#include "platform/vcl/WinUser.h"
#include "routes/TrackSoundings.h"
#include "routes/UserDatabase.h"
#include "routes/forms/UserObjectFormsLink.h"
#include "routes/forms/UserObjectWalk.h"
#include "shell/Settings.h"
#include "shell/SettingsBlock.h"

namespace kovren {

using namespace vcl;

TTrackDlg* TrackDlg = nullptr;

namespace {

// Last-period lengths in days by item; 0 is tracks_hours_option_value / 24
// and 2 "today". 11 and 12 belong to lists longer than this dialog's.
constexpr double kPeriodDays[] = {0, 0.5, 0, 1, 2, 3, 7, 14, 30, 90, 1000, 2000, 3000};
// Each item stands at the index of its length in kPeriodDays: " 1 week" is item 6 and 7 days, "
// all" is item 10 and 1000 days. The two lists and the limits in TrackPeriodItem have to change
// together.
constexpr const char* kPeriodItems[kTrackPeriodItems] = {
    " last hour", " 12 hours", " today", " 1 day", " 2 days", " 3 days",
    " 1 week",    " 2 weeks",  " 1 month", " 3 months", " all"};
// The settings store the index and not the time, so a new item put in the middle would change what
// saved settings mean.
constexpr const char* kMarkItems[] = {"6 min", "10 min", "15 min", "30 min", "1 hr", "2 hrs", "4 hrs"};
constexpr int kMarkItemCount = static_cast<int>(std::size(kMarkItems));
// Turns differences of now(), which counts in days, into milliseconds.
constexpr double kMsPerDay = 86400000.0;

// The colour tool's panels: the colour number the pick gives and the
// panel's colour.
struct PickColour {
  // A pointer to the dialog's member, so that this constant table can name panels that exist only
  // once a dialog is built.
  TPanel* TTrackDlg::*panel;
  uint8_t number;
  TColor colour;
};
// The order is that of the panels from left to right. The number is what gets saved as the pick
// colour and is not the position: red stands first but is 6.
constexpr PickColour kPickColours[] = {
    {&TTrackDlg::pnRed, 6, clRed},         {&TTrackDlg::pnBlue, 2, clBlue},
    {&TTrackDlg::pnGreen, 3, clGreen},     {&TTrackDlg::pnYellow, 4, clYellow},
    {&TTrackDlg::pnMagenta, 5, clFuchsia}, {&TTrackDlg::pnBlack, 1, clBlack},
};

// Gives a reference, so an assignment through Block() changes the settings at once.
TrackDialogBlock_typ& Block() { return SettingsBlock.trackDialog; }
const UserObjectFormsHooks& TrackLink() { return UserObjectFormsLink; }

TComboBox* MakeMarkList(TTrackDlg* owner, TWinControl* parent, int left, int top) {
  auto* c = NewChild<TComboBox>(owner, parent, left, top, 80, 24);
  c->Style = csDropDownList;
  for (const char* item : kMarkItems) c->Items->Add(item);
  return c;
}

TSpeedButton* MakeTool(TTrackDlg* owner, TWinControl* parent, const char* caption, int left, int top) {
  auto* b = NewChild<TSpeedButton>(owner, parent, left, top, 60, 26);
  b->Caption = caption;
  return b;
}

// Keeps a damaged or outdated setting from selecting an item that is not there: with seven items 9
// becomes 6 and -1 becomes 0. The stored value itself is not corrected.
int16_t ClampedIndex(int16_t index, int count) { return static_cast<int16_t>(std::clamp<int>(index, 0, count - 1)); }

}  // namespace

// Item 0 follows a setting: with 6 hours it gives 0.25, which TrackPeriodItem turns back into item
// 0. Too high an index gives the last length. A negative one gives 0 days, which reads back as
// "today", so cbTimeLastChange leaves before calling with -1.
double TrackPeriodDays(int index) {
  if (index == 0) return Settings.tracks_hours_option_value / 24.0;
  const int last = static_cast<int>(std::size(kPeriodDays)) - 1;
  return kPeriodDays[std::clamp(index, 0, last)];
}

// The exact values 0 and 0.5 are tested first, as the test for less than 1 would take them too.
// Between two items the shorter one is chosen: 5 days gives item 5, " 3 days". A length beyond the
// list gives -1, no item: with this dialog's 11 items 1000 still gives 10, but 2000 gives -1.
int TrackPeriodItem(double d, int itemCount) {
  if (d == 0) return 2;
  if (d == 0.5) return 1;
  if (d < 1) return 0;
  if (d < 2) return 3;
  if (d < 3) return 4;
  if (d < 7) return 5;
  if (d < 14) return 6;
  if (d < 30) return 7;
  if (d < 90) return 8;
  if (d < 1000) return 9;
  if (d < 2000 && itemCount > 10) return 10;
  if (d < 3000 && itemCount > 11) return 11;
  return -1;
}

// Gives hundredths of a nautical mile: "0.25 NM" and "0,25" both give 25. The range is not tested
// here; the callers compare the result with the limits of the up-down.
std::optional<int> ParseToleranceText(const std::string& typed) {
  if (typed.empty()) return std::nullopt;
  const char first = typed.front(), last = typed.back();
  // On the way to "0.25" the text is "0." for a moment. Refusing it keeps the key handler from
  // taking a 0 that was not meant.
  if (first == '.' || first == ',' || last == '.' || last == ',') return std::nullopt;
  std::string text = typed;
  if (const size_t nm = text.find("NM"); nm != std::string::npos) text.erase(nm, 2);
  text = util::Trim(text);
  std::replace(text.begin(), text.end(), ',', '.');
  double value = 0;
  if (text.empty() || !util::TryStrToFloat(text, value) || !std::isfinite(value)) return std::nullopt;
  // Hundredths, the digits beyond cut off; the small addition keeps 0.29
  // at 29 although 0.29 x 100 is 28.999... in binary.
  const double hundredths = std::floor(value * 100.0 + 1e-7);
  // Within what an int holds, so that a huge number is refused, not wrapped.
  return static_cast<int>(std::clamp(hundredths, -1e6, 1e6));
}

// Resets the ring's index and the pos.x of its entries; the other fields of an entry keep their
// old values, so pos.x is what tells an emptied entry.
void ClearSecondaryTrack() {
  SettingsBlock_typ& b = SettingsBlock;
  b.pastTrackIndex = 0;
  for (PastTrackPoint_typ& p : b.pastTrack) p.pos.x = 0;
}

TTrackDlg::TTrackDlg(TComponent* Owner) : TForm(Owner) {
  Caption = "Past Tracks";
  BorderStyle = bsDialog;
  BorderIcons = TBorderIcons() << biSystemMenu;
  FormStyle = fsStayOnTop;
  ClientWidth = 330;
  ClientHeight = 480;

  // Comes first: the next two builders place their controls in gbPrimary, which is made here.
  BuildPrimary();
  BuildSpanAndPeriod();
  BuildTrackTools();
  BuildSecondary();
  BuildConversion();

  btnShow = NewChild<TButton>(this, this, 40, 400, 110, 30);
  btnShow->Caption = "Show";
  btnShow->Default = true;
  btnShow->OnClick = Bind(this, &TTrackDlg::btnShowClick);
  btnHide = NewChild<TButton>(this, this, 180, 400, 110, 30);
  btnHide->Caption = "Hide";
  // Esc clicks Hide and so also drops the track selection, see btnHideClick.
  btnHide->Cancel = true;
  btnHide->OnClick = Bind(this, &TTrackDlg::btnHideClick);
  lbRefused = NewCaptionLabel(this, this, "", 8, 436);
  lbRefused->Name = "lbRefused";
  lbRefused->Font->Color = clRed;
  SaveDialog = new TSaveDialog(this);
  // Has to follow the builders and the save dialog, because it writes through all of those
  // pointers.
  NameControls();

  OnShow = Bind(this, &TTrackDlg::FormShow);
  OnHide = Bind(this, &TTrackDlg::FormHide);
}

void TTrackDlg::BuildPrimary() {
  gbPrimary = NewChild<TGroupBox>(this, this, 5, 2, 320, 250);
  gbPrimary->Caption = "Primary";
  ckShowName = NewChild<TCheckBox>(this, gbPrimary, 8, 18, 140, 20);
  ckShowName->Caption = "Name / date";
  ckShowName->OnClick = Bind(this, &TTrackDlg::ckShowNameClick);
  ckShowMark = NewChild<TCheckBox>(this, gbPrimary, 150, 18, 80, 20);
  ckShowMark->Caption = "Timemark";
  ckShowMark->OnClick = Bind(this, &TTrackDlg::ckShowMarkClick);
  cbMark1 = MakeMarkList(this, gbPrimary, 232, 16);
  cbMark1->OnChange = Bind(this, &TTrackDlg::cbMark1Change);
}

void TTrackDlg::BuildSpanAndPeriod() {
  // The radio buttons carry their names ("Time span", "Last"): the span's
  // pickers and the period's list stand right of them.
  pnSpan = NewChild<TPanel>(this, gbPrimary, 74, 42, 238, 84);
  pnSpan->BevelOuter = bvNone;
  // The two radio buttons share the group so that one excludes the other.
  rbSpan = NewChild<TRadioButton>(this, gbPrimary, 8, 44, 64, 20);
  rbSpan->OnClick = Bind(this, &TTrackDlg::rbSpanClick);
  txFrom = NewCaptionLabel(this, pnSpan, "From", 0, 4);
  TimeFrom = NewChild<TDateTimePicker>(this, pnSpan, 48, 0, 110, 24);
  TimeFrom->OnChange = Bind(this, &TTrackDlg::TimeFromChange);
  txTo = NewCaptionLabel(this, pnSpan, "To", 0, 30);
  TimeTo = NewChild<TDateTimePicker>(this, pnSpan, 48, 26, 110, 24);
  TimeTo->OnChange = Bind(this, &TTrackDlg::TimeToChange);
  txAfter = NewCaptionLabel(this, pnSpan, "After", 0, 56);
  TimeAfter = NewChild<TDateTimePicker>(this, pnSpan, 48, 52, 110, 24);
  TimeAfter->OnChange = Bind(this, &TTrackDlg::TimeAfterChange);
  rbLast = NewChild<TRadioButton>(this, gbPrimary, 8, 132, 52, 20);
  rbLast->OnClick = Bind(this, &TTrackDlg::rbLastClick);
  cbTimeLast = NewChild<TComboBox>(this, gbPrimary, 62, 130, 122, 24);
  cbTimeLast->Style = csDropDownList;
  for (const char* item : kPeriodItems) cbTimeLast->Items->Add(item);
  cbTimeLast->OnChange = Bind(this, &TTrackDlg::cbTimeLastChange);
  pnTotal = NewChild<TPanel>(this, gbPrimary, 188, 130, 124, 24);
  pnTotal->BevelOuter = bvLowered;
}

void TTrackDlg::BuildTrackTools() {
  btnSelect = MakeTool(this, gbPrimary, "Select", 8, 164);
  btnSelect->OnClick = Bind(this, &TTrackDlg::btnSelectClick);
  btnColor = MakeTool(this, gbPrimary, "Colour", 72, 164);
  btnColor->OnClick = Bind(this, &TTrackDlg::btnColorClick);
  pnColor = NewChild<TPanel>(this, gbPrimary, 136, 164, 26, 26);
  pnColor->Color = clGreen;
  pnColor->OnClick = Bind(this, &TTrackDlg::btnColorClick);
  int left = 136;
  for (const PickColour& p : kPickColours) {
    TPanel* panel = NewChild<TPanel>(this, gbPrimary, left, 194, 20, 20);
    panel->Color = p.colour;
    panel->OnClick = Bind(this, &TTrackDlg::pnColourClick);
    // Stored through the table's member pointer, so FormShow and pnColourClick reach the panel by
    // its table row. The panels stand 22 apart, from 136 to 246.
    this->*p.panel = panel;
    left += 22;
  }
  btnDel = MakeTool(this, gbPrimary, "Delete", 252, 164);
  btnDel->OnClick = Bind(this, &TTrackDlg::btnDelClick);
  btnCut = MakeTool(this, gbPrimary, "Cut", 8, 196);
  btnCut->OnClick = Bind(this, &TTrackDlg::btnCutClick);
  btnCut->Visible = false;
  btnTrkClear = MakeTool(this, gbPrimary, "Clear", 72, 196);
  btnTrkClear->OnClick = Bind(this, &TTrackDlg::btnTrkClearClick);
  btnTrkClear->Visible = false;
}

void TTrackDlg::BuildSecondary() {
  gbSecondary = NewChild<TGroupBox>(this, this, 5, 256, 320, 74);
  gbSecondary->Caption = "Secondary";
  ckVisible2 = NewChild<TCheckBox>(this, gbSecondary, 8, 18, 80, 20);
  ckVisible2->Caption = "Visible";
  ckVisible2->OnClick = Bind(this, &TTrackDlg::ckVisible2Click);
  rb1h = NewChild<TRadioButton>(this, gbSecondary, 96, 18, 60, 20);
  rb1h->Caption = "1 hr";
  // Both radio buttons use rb12hClick. It reads only rb12h, so it stores the right value whichever
  // of the two was clicked.
  rb1h->OnClick = Bind(this, &TTrackDlg::rb12hClick);
  rb12h = NewChild<TRadioButton>(this, gbSecondary, 160, 18, 60, 20);
  rb12h->Caption = "12 hr";
  rb12h->OnClick = Bind(this, &TTrackDlg::rb12hClick);
  ckMark2 = NewChild<TCheckBox>(this, gbSecondary, 8, 44, 90, 20);
  ckMark2->Caption = "Timemark";
  ckMark2->OnClick = Bind(this, &TTrackDlg::ckMark2Click);
  cbMark2 = MakeMarkList(this, gbSecondary, 104, 42);
  cbMark2->OnChange = Bind(this, &TTrackDlg::cbMark2Change);
}

void TTrackDlg::BuildConversion() {
  gbTrackConv = NewChild<TGroupBox>(this, this, 5, 334, 320, 56);
  gbTrackConv->Caption = "Convert past track to route";
  ckTrack2Route = NewChild<TCheckBox>(this, gbTrackConv, 8, 22, 140, 20);
  ckTrack2Route->Caption = "Allow, max dev.";
  ckTrack2Route->OnClick = Bind(this, &TTrackDlg::ckTrack2RouteClick);
  edTrackConv = NewChild<TEdit>(this, gbTrackConv, 152, 20, 90, 24);
  edTrackConv->OnKeyUp = Bind(this, &TTrackDlg::edTrackConvKeyUp);
  edTrackConv->OnKeyDown = [this](TObject*, WORD& key, TShiftState) {
    if (key == VK_RETURN) CommitTolerance();
  };
  edTrackConv->OnExit = [this](TObject*) { CommitTolerance(); };
  udTrackConv = NewChild<TUpDown>(this, gbTrackConv, 242, 20, 17, 24);
  udTrackConv->Min = 0;
  // The position counts hundredths, so the range is 0.00 to 10.00 NM. Typed values are checked
  // against the same Min and Max.
  udTrackConv->Max = 1000;
  udTrackConv->OnChangingEx = Bind(this, &TTrackDlg::udTrackConvChangingEx);
  // Stands where the check box does. FormShow shows either this button or the check box with its
  // edit and up-down, never both.
  btnExecute = NewChild<TButton>(this, gbTrackConv, 8, 20, 100, 26);
  btnExecute->Caption = "Execute";
  btnExecute->OnClick = Bind(this, &TTrackDlg::btnExecuteClick);
  btnExecute->Visible = false;
}

// The controls by their names, as the language switch finds them.
void TTrackDlg::NameControls() {
  const std::pair<TComponent*, const char*> named[] = {
      {gbPrimary, "gbPrimary"},     {ckShowName, "ckShowName"},     {ckShowMark, "ckShowMark"},
      {cbMark1, "cbMark1"},         {pnSpan, "pnSpan"},             {rbSpan, "rbSpan"},
      {TimeFrom, "TimeFrom"},       {TimeTo, "TimeTo"},             {TimeAfter, "TimeAfter"},
      {txFrom, "txFrom"},           {txTo, "txTo"},                 {txAfter, "txAfter"},
      {rbLast, "rbLast"},           {cbTimeLast, "cbTimeLast"},     {pnTotal, "pnTotal"},
      {btnSelect, "btnSelect"},     {btnColor, "btnColor"},         {pnColor, "pnColor"},
      {pnRed, "pnRed"},             {pnBlue, "pnBlue"},             {pnGreen, "pnGreen"},
      {pnYellow, "pnYellow"},       {pnMagenta, "pnMagenta"},       {pnBlack, "pnBlack"},
      {btnDel, "btnDel"},           {btnCut, "btnCut"},             {btnTrkClear, "btnTrkClear"},
      {gbSecondary, "gbSecondary"}, {ckVisible2, "ckVisible2"},     {rb1h, "rb1h"},
      {rb12h, "rb12h"},             {ckMark2, "ckMark2"},           {cbMark2, "cbMark2"},
      {gbTrackConv, "gbTrackConv"}, {ckTrack2Route, "ckTrack2Route"}, {edTrackConv, "edTrackConv"},
      {udTrackConv, "udTrackConv"}, {btnExecute, "btnExecute"},     {btnShow, "btnShow"},
      {btnHide, "btnHide"},         {SaveDialog, "SaveDialog"},
  };
  for (const auto& [component, name] : named) component->Name = name;
}

void TTrackDlg::FormShow(TObject*) {
  // A copy, so that nothing written to the block while the controls are filled can change the
  // values still to be loaded.
  const TrackDialogBlock_typ b = Block();
  const Settings_typ& s = Settings;
  // Filling the controls can fire their handlers. With the flag set they return before storing
  // anything or asking for redraws.
  loading_ = true;
  ckShowName->Checked = b.namesShown != 0;
  ckShowMark->Checked = b.timeMarksShown != 0;
  cbMark1->ItemIndex = ClampedIndex(b.timeMarkInterval, kMarkItemCount);
  TimeFrom->DateTime = s.trk_sel_from;
  TimeTo->DateTime = s.trk_sel_to;
  TimeAfter->DateTime = s.trk_sel_after;
  rbSpan->Checked = b.spanMode != 0;
  rbLast->Checked = b.spanMode == 0;
  EnableSpanControls(b.spanMode != 0);
  // The setting holds a length, not an index. A length that fits no item gives -1 and leaves the
  // list without a choice.
  cbTimeLast->ItemIndex = TrackPeriodItem(s.track_select_last_num_days, cbTimeLast->Items->Count);
  ckVisible2->Checked = b.secondaryVisible != 0;
  rb12h->Checked = b.secondary12h != 0;
  rb1h->Checked = b.secondary12h == 0;
  ckMark2->Checked = b.secondaryTimeMarks != 0;
  cbMark2->ItemIndex = ClampedIndex(b.secondaryInterval, kMarkItemCount);
  ckTrack2Route->Checked = b.trackToRoute != 0;
  // The up-down's handler does not test loading_. It ignores this because a position set in code
  // comes without a direction.
  udTrackConv->Position = b.conversionTolerance;
  // A number that is not in the table leaves the panel in the colour it had.
  for (const PickColour& p : kPickColours)
    if (p.number == b.pickColour) pnColor->Color = p.colour;
  loading_ = false;

  ShowTolerance();
  SetCursorPos(Left + 90, Top + btnShow->Top + 40);
  // The count and length are read as the dialog opens and are not refreshed while it stays open.
  pnTotal->Caption = util::Format("%d tracks %.1f NM", ShownTrackCount, static_cast<double>(ShownTrackLengthNm));
  const bool colourTools = s.pres_mode == 1;
  for (TControl* c : {static_cast<TControl*>(btnColor), static_cast<TControl*>(pnColor)}) c->Visible = colourTools;
  for (const PickColour& p : kPickColours) (this->*p.panel)->Visible = colourTools;
  const bool soundings = s.export_track_soundings;
  if (soundings) {
    // Saved only once: on a second show in this mode the group already reads "Export soundings",
    // and saving that would lose the caption to go back to.
    if (convCaption_.empty()) convCaption_ = gbTrackConv->Caption;
    gbTrackConv->Caption = "Export soundings";
  } else if (!convCaption_.empty()) {
    gbTrackConv->Caption = convCaption_;
  }
  for (TControl* c : {static_cast<TControl*>(ckTrack2Route), static_cast<TControl*>(edTrackConv),
                      static_cast<TControl*>(udTrackConv)})
    c->Visible = !soundings;
  btnExecute->Visible = soundings;
  // Puts the last key ten seconds back, so that opening the dialog does not count as typing and
  // hold up the tolerance text.
  lastKeyTime_ = now() - 10.0 / 86400.0;
  // Ends an entry left open by an earlier showing, so SecondTick does not commit it now.
  typing_ = false;
  lbRefused->Caption = "";
}

// Runs for every way of closing. The tool buttons rely on the redraw asked for here, as they do
// not call Changed themselves.
void TTrackDlg::FormHide(TObject*) {
  if (TrackLink().secondTrackButtonFollows) TrackLink().secondTrackButtonFollows();
  if (TrackLink().delayedRedraw) TrackLink().delayedRedraw(1);
  if (TrackLink().updateDataCopyOptions) TrackLink().updateDataCopyOptions();
}

// With 0 seconds no redraw is asked for here and the change is only reported. Callers store the
// new value first, so that trackOptionsChanged finds it.
void TTrackDlg::Changed(int redrawSeconds) {
  if (redrawSeconds > 0 && TrackLink().delayedRedraw) TrackLink().delayedRedraw(redrawSeconds);
  if (TrackLink().trackOptionsChanged) TrackLink().trackOptionsChanged();
}

void TTrackDlg::TimeFromChange(TObject*) {
  if (loading_) return;
  Settings.trk_sel_from = TimeFrom->DateTime;
  Changed(3);
}

void TTrackDlg::TimeToChange(TObject*) {
  if (loading_) return;
  Settings.trk_sel_to = TimeTo->DateTime;
  Changed(3);
}

void TTrackDlg::TimeAfterChange(TObject*) {
  if (loading_) return;
  Settings.trk_sel_after = TimeAfter->DateTime;
  Changed(3);
}

// Exactly one of the two groups is enabled. The casts give the braced list a single element type;
// with mixed control pointers the loop would not compile.
void TTrackDlg::EnableSpanControls(bool span) {
  for (TControl* c : {static_cast<TControl*>(txFrom), static_cast<TControl*>(txTo), static_cast<TControl*>(txAfter),
                      static_cast<TControl*>(TimeFrom), static_cast<TControl*>(TimeTo),
                      static_cast<TControl*>(TimeAfter)})
    c->Enabled = span;
  cbTimeLast->Enabled = !span;
}

void TTrackDlg::rbSpanClick(TObject*) {
  // A button that is being cleared may report a click too. The Checked test lets only the chosen
  // one store the mode, so the two handlers cannot undo each other.
  if (loading_ || !rbSpan->Checked) return;
  Block().spanMode = 1;
  EnableSpanControls(true);
  Changed(1);
}

void TTrackDlg::rbLastClick(TObject*) {
  if (loading_ || !rbLast->Checked) return;
  Block().spanMode = 0;
  EnableSpanControls(false);
  Changed(1);
}

void TTrackDlg::cbTimeLastChange(TObject*) {
  if (loading_) return;
  const int index = cbTimeLast->ItemIndex;
  // Nothing is chosen in the list; going on would store 0 days, which means "today".
  if (index < 0) return;
  // Stores the length, not the index: item 6 stores 7, and for 7 FormShow finds item 6 again.
  Settings.track_select_last_num_days = TrackPeriodDays(index);
  Changed(1);
}

void TTrackDlg::ckShowNameClick(TObject*) {
  if (loading_) return;
  Block().namesShown = ckShowName->Checked ? 1 : 0;
  Changed(1);
}

void TTrackDlg::ckShowMarkClick(TObject*) {
  if (loading_) return;
  Block().timeMarksShown = ckShowMark->Checked ? 1 : 0;
  Changed(1);
}

void TTrackDlg::cbMark1Change(TObject*) {
  // An empty choice is not stored, so the last valid interval stays.
  if (loading_ || cbMark1->ItemIndex < 0) return;
  Block().timeMarkInterval = static_cast<int16_t>(cbMark1->ItemIndex);
  Changed(0);
}

void TTrackDlg::cbMark2Change(TObject*) {
  if (loading_ || cbMark2->ItemIndex < 0) return;
  Block().secondaryInterval = static_cast<int16_t>(cbMark2->ItemIndex);
  Changed(0);
}

void TTrackDlg::ckVisible2Click(TObject*) {
  if (loading_) return;
  Block().secondaryVisible = ckVisible2->Checked ? 1 : 0;
  // The secondary track takes the second position source's points from
  // now on: the ring of the other source is emptied.
  if (Settings.ship_pos2_show) {
    // Done on ticking and on clearing alike. The points go before the hook is called, so that it
    // finds the ring empty.
    ClearSecondaryTrack();
    if (TrackLink().secondaryTrackCleared) TrackLink().secondaryTrackCleared();
  }
  Changed(0);
}

void TTrackDlg::rb12hClick(TObject*) {
  if (loading_) return;
  Block().secondary12h = rb12h->Checked ? 1 : 0;
  Changed(0);
}

void TTrackDlg::ckMark2Click(TObject*) {
  if (loading_) return;
  Block().secondaryTimeMarks = ckMark2->Checked ? 1 : 0;
  Changed(0);
}

// Callers arm their tool first. Hiding then clears the way to the chart, and FormHide asks for the
// redraw.
void TTrackDlg::ToolArmed() {
  if (TrackLink().trackButtons) TrackLink().trackButtons(true);
  Hide();
}

void TTrackDlg::btnShowClick(TObject*) { ToolArmed(); }

void TTrackDlg::btnHideClick(TObject*) {
  // A track id of 0 means no track, so this empties the selection. The redraw follows from Hide,
  // through FormHide.
  for (uint32_t& id : SelectedTracks) id = 0;
  if (TrackLink().trackButtons) TrackLink().trackButtons(false);
  Hide();
}

void TTrackDlg::btnSelectClick(TObject*) {
  if (TrackLink().selectTracks) TrackLink().selectTracks();
  ToolArmed();
}

// Also serves a click on pnColor, the panel that shows the current colour.
void TTrackDlg::btnColorClick(TObject*) {
  if (TrackLink().armTrackColour) TrackLink().armTrackColour();
  ToolArmed();
}

// Only picks the colour to be used: the dialog stays open and no tool is armed until btnColorClick
// runs.
void TTrackDlg::pnColourClick(TObject* Sender) {
  for (const PickColour& p : kPickColours) {
    if (Sender != this->*p.panel) continue;
    Block().pickColour = p.number;
    pnColor->Color = p.colour;
  }
}

void TTrackDlg::btnCutClick(TObject*) {
  if (TrackLink().armTrackCut) TrackLink().armTrackCut();
  ToolArmed();
}

// Deletes nothing itself; it arms the tool and leaves the choice of the track to the chart.
void TTrackDlg::btnDelClick(TObject*) {
  if (TrackLink().armTrackDelete) TrackLink().armTrackDelete();
  ToolArmed();
}

void TTrackDlg::btnTrkClearClick(TObject*) {
  ClearSecondaryTrack();
  if (TrackLink().secondaryTrackCleared) TrackLink().secondaryTrackCleared();
  // The track being recorded is protected: the user database refuses to
  // delete it, so this leaves it as it is.
  DeleteUserObject(kObjTrack, CurrentTrackId);
}

void TTrackDlg::ckTrack2RouteClick(TObject*) {
  if (loading_) return;
  Block().trackToRoute = ckTrack2Route->Checked ? 1 : 0;
  // The route bar's pick hint names the option.
  if (TrackLink().applyLanguage) TrackLink().applyLanguage();
}

void TTrackDlg::ShowTolerance() {
  // Writes 25 as "0.25 NM", which ParseToleranceText reads back as 25. This replaces whatever
  // stands in the edit, so the callers first see to it that no entry is in progress.
  edTrackConv->Text = util::Format("%.2f NM", Block().conversionTolerance * 0.01);
}

void TTrackDlg::udTrackConvChangingEx(TObject*, bool&, short NewValue, TUpDownDirection Direction) {
  // No direction means that the position was set in code. The code that set it looks after the
  // tolerance, and storing it here could round off nothing but repeat the work.
  if (Direction == updNone) return;
  Block().conversionTolerance = NewValue;
  // Shortly after a key the text is left alone, so that an arrow step does not overwrite it. The
  // value is stored all the same, and SecondTick brings the text up to date later.
  if ((now() - lastKeyTime_) * kMsPerDay > kToleranceTypingMs) ShowTolerance();
}

void TTrackDlg::edTrackConvKeyUp(TObject*, WORD& key, TShiftState) {
  if (key == VK_RETURN) return;  // committed on the key going down
  lastKeyTime_ = now();
  // Only the first key of an entry saves the old value, because later keys may already have
  // replaced it. Typing "0.25" over 0.10 stores 20 at "0.2" and 25 at the end; if the text is then
  // spoilt and refused, beforeTyping_ still holds 10.
  if (!typing_) {
    typing_ = true;
    beforeTyping_ = Block().conversionTolerance;
  }
  // A value inside the range is taken at once; anything else waits for
  // Enter, leaving the edit or the pause in the typing.
  const std::optional<int> value = ParseToleranceText(edTrackConv->Text);
  // A refused value gives no message yet, since the operator may be halfway through a number;
  // CommitTolerance reports it.
  if (!value || *value < udTrackConv->Min || *value > udTrackConv->Max) return;
  // The up-down follows without reporting a direction, so the tolerance is
  // set here.
  udTrackConv->Position = static_cast<short>(*value);
  Block().conversionTolerance = static_cast<int16_t>(*value);
}

void TTrackDlg::CommitTolerance() {
  // Enter, leaving the edit and SecondTick can all come for the same entry. The first one settles
  // it and the others return here, so the message is not replaced.
  if (!typing_) return;
  typing_ = false;
  const std::string text = util::Trim(edTrackConv->Text.get());
  const std::optional<int> value = ParseToleranceText(text);
  // The limits are in hundredths, like the parsed value; the function turns them into miles for
  // the text, 1000 into "10.00 NM".
  const util::TypedCheck check{"Max. deviation", double(udTrackConv->Min), double(udTrackConv->Max),
                               [](double v) { return util::Format("%.2f NM", v * 0.01); }};
  const std::string reason = util::TypedRefusalReason(check, value ? std::optional<double>(*value) : std::nullopt);
  // An empty reason means accepted. The value is read only then, so TypedRefusalReason has to give
  // a reason whenever it gets no number. Otherwise the tolerance from before the typing comes
  // back, undoing what the key handler took on the way.
  const int16_t held = reason.empty() ? static_cast<int16_t>(*value) : beforeTyping_;
  udTrackConv->Position = held;
  Block().conversionTolerance = held;
  if (reason.empty()) {
    lbRefused->Caption = "";
  } else {
    const util::TypedRefusal refusal = util::TypedRefusalLines(check, text, reason, held);
    lbRefused->Caption = refusal.what + "\r\n" + refusal.instead;
  }
  // After a refusal this puts the held value in the edit; what was typed is then found only in the
  // message.
  ShowTolerance();
}

void TTrackDlg::SecondTick() {
  if (!Visible) return;
  // While the pause since the last key is too short nothing is touched, so a half-typed number is
  // neither judged nor overwritten.
  if ((now() - lastKeyTime_) * kMsPerDay <= kToleranceTypingMs) return;
  if (typing_) CommitTolerance();
  // Comes after the commit, which may change the tolerance. It catches text that was held back
  // when the arrows were used right after a key.
  if (edTrackConv->Text != util::Format("%.2f NM", Block().conversionTolerance * 0.01)) ShowTolerance();
}

void TTrackDlg::btnExecuteClick(TObject*) {
  SaveDialog->FileName = "";
  SaveDialog->InitialDir = util::ProgramPath("\\Data");
  SaveDialog->Filter = "Excel CSV file (*.csv)|*.csv";
  // On cancel exportFileName keeps the name of the last export.
  if (!SaveDialog->Execute()) return;
  exportFileName = SaveDialog->FileName;
  // The export takes the time limits of the drawing's filters, not the pickers, so it follows the
  // range that DrawFilters holds at this moment.
  const UserObjectFilters& f = DrawFilters;
  if (!ExportTrackSoundings(exportFileName, TrackTimeFilter{f.trackFrom, f.trackTo, f.trackAfter}))
    MessageBox(0, "The soundings could not be written to\n" + exportFileName, "Warning !",
               MB_ICONWARNING | MB_OK | MB_TASKMODAL | MB_TOPMOST);
}

}  // namespace kovren

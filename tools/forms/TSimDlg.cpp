/*
 * Creates a simulated target in the shared TargetTable, or edits or deletes the one the target
 * window shows. EditedTarget decides which case applies and is asked anew on show, on OK and on
 * Cancel. FormShow fills the fields from the record or with zeros, and OKBtnClick checks them all
 * before it writes to the table. The age is stored as a time stamp, so both methods convert hours
 * and minutes against UnixNow.
 */
#include "tools/forms/TSimDlg.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/util/Text.h"
#include "platform/util/TypedRefusal.h"
#include "platform/vcl/ControlFactory.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TUpDown.h"
#include "targets/table/TargetTable.h"
#include "shell/TickClock.h"
#include "targets/TargetSelection.h"

namespace kovren {

using namespace vcl;

TSimDlg* SimDlg = nullptr;
SimDlgHooks SimDlgLink;

namespace {

constexpr float kSimNotAvailable = 1023;
constexpr const char* kSimTargetName = "SIM. TARGET";

// One edit with its arrows joined to it.
struct SimField {
  // Pointers to members let one loop in the constructor build both rows and store the controls in
  // the dialog's own fields.
  TLabel* TSimDlg::*label;
  TEdit* TSimDlg::*edit;
  TUpDown* TSimDlg::*arrows;
  const char* caption;
  short max;
  // Course wraps between 359 and 0. The speed arrows are not joined to their edit, since they
  // count whole numbers while a speed step can be 0.1; udSpeedChangingEx writes that text.
  bool wrap, joined;
  int top;
};
constexpr SimField kSimFields[] = {
    {&TSimDlg::txCourse, &TSimDlg::edCourse, &TSimDlg::udCourse, "Course", 359, true, true, 40},
    {&TSimDlg::txSpeed, &TSimDlg::edSpeed, &TSimDlg::udSpeed, "Speed", 500, false, false, 70},
};

// The whole text as a decimal integer, else nothing.
bool SimInteger(const std::string& text, int32_t& v) { return util::TryStrToInt(util::Trim(text), v); }

}  // namespace

// The step grows with the speed, and at a boundary it depends on the direction: 5.0 goes to 5.2 or
// 4.9, 10 to 11 or 9.8, 100 to 110 or 99. The limits lie slightly beside the round values, so that
// small rounding errors from repeated steps do not pick the wrong step there.
double StepSimulatedSpeed(double s, bool up) {
  if (up) {
    const double step = s > 99 ? 10 : s > 9.9 ? 1 : s > 4.9 ? 0.2 : 0.1;
    return s < 499 ? s + step : s;
  }
  const double step = s < 5.1 ? 0.1 : s < 10.1 ? 0.2 : s < 101 ? 1 : 10;
  return s > 0.09 ? s - step : s;
}

int32_t NewSimulatedTargetNumber() {
  // Finds the lowest free number: with simulated targets 1, 2 and 4 in the table it is 3. Targets
  // of another kind may hold the same number. The loop ends because the table can use up at most
  // kTargetSlotCount numbers.
  for (int32_t n = 1;; ++n) {
    bool used = false;
    for (int i = 0; i < kTargetSlotCount && !used; ++i) {
      const Arpa_typ& t = TargetTable[i];
      used = t.number == n && t.kind == kTargetKindSimulated;
    }
    if (!used) return n;
  }
}

TSimDlg::TSimDlg(TComponent* Owner) : TForm(Owner) {
  Caption = "Simulated target";
  Hint = "Parameters";
  BorderStyle = bsDialog;
  BorderIcons = TBorderIcons();
  FormStyle = fsStayOnTop;
  Color = clTeal;
  ClientWidth = 230;
  ClientHeight = 170;
  txTop = NewCaptionLabel(this, this, "From chart centre:", 10, 12);
  for (const SimField& f : kSimFields) {
    this->*f.label = NewCaptionLabel(this, this, f.caption, 10, f.top + 4);
    TEdit* e = NewChild<TEdit>(this, this, 70, f.top, 60, 24);
    e->Text = "0";
    this->*f.edit = e;
    TUpDown* u = NewChild<TUpDown>(this, this, 130, f.top, 18, 24);
    u->Min = 0;
    u->Max = f.max;
    u->Wrap = f.wrap;
    if (f.joined) u->Associate = e;
    this->*f.arrows = u;
  }
  udSpeed->OnChangingEx = Bind(this, &TSimDlg::udSpeedChangingEx);
  txAge = NewCaptionLabel(this, this, "Age", 10, 104);
  txAge->Hint = "Last known position";
  edHour = NewChild<TEdit>(this, this, 70, 100, 40, 24);
  edHour->Text = "0";
  udHour = NewChild<TUpDown>(this, this, 110, 100, 18, 24);
  udHour->Max = 95;
  udHour->Associate = edHour;
  NewCaptionLabel(this, this, "h", 130, 104);
  edMin = NewChild<TEdit>(this, this, 145, 100, 40, 24);
  edMin->Text = "0";
  udMin = NewChild<TUpDown>(this, this, 185, 100, 18, 24);
  udMin->Max = 59;
  // Minutes wrap between 59 and 0 without carrying into the hours, which stop at 95.
  udMin->Wrap = true;
  udMin->Associate = edMin;
  NewCaptionLabel(this, this, "m", 205, 104);
  OKBtn = NewChild<TButton>(this, this, 20, 135, 80, 26);
  OKBtn->Caption = "OK";
  OKBtn->Default = true;
  OKBtn->OnClick = Bind(this, &TSimDlg::OKBtnClick);
  CancelBtn = NewChild<TButton>(this, this, 125, 135, 80, 26);
  CancelBtn->Caption = "Cancel";
  // Esc presses this button in both of its roles, Cancel and Delete.
  CancelBtn->Cancel = true;
  CancelBtn->OnClick = Bind(this, &TSimDlg::CancelBtnClick);
  // The language file reaches the labels and the cancel button by name.
  const std::pair<TControl*, const char*> named[] = {
      {txTop, "txTop"}, {txCourse, "txCourse"}, {txSpeed, "txSpeed"}, {txAge, "txAge"}, {CancelBtn, "CancelBtn"}};
  for (const auto& [control, name] : named) control->Name = name;
  for (TEdit* e : {edCourse, edSpeed, edHour, edMin}) e->OnKeyUp = Bind(this, &TSimDlg::edCourseKeyUp);
  OnMouseWheel = Bind(this, &TSimDlg::FormMouseWheel);
  OnShow = Bind(this, &TSimDlg::FormShow);
}

TUpDown* TSimDlg::ArrowsOf(TObject* edit) const {
  if (edit == edCourse) return udCourse;
  if (edit == edSpeed) return udSpeed;
  if (edit == edHour) return udHour;
  if (edit == edMin) return udMin;
  return nullptr;
}

void TSimDlg::edCourseKeyUp(TObject* Sender, WORD&, TShiftState) {
  if (SimDlgLink.operatorActivity) SimDlgLink.operatorActivity();
  TUpDown* arrows = ArrowsOf(Sender);
  auto* edit = dynamic_cast<TEdit*>(Sender);
  if (!arrows || !edit) return;
  const std::string text = util::Trim(edit->Text.get());
  // Takes up to six leading digits and stops at the first other character: "12.5" gives 12, empty
  // text 0. The value is clamped before the cast because the position is a short.
  long value = 0;
  size_t i = 0;
  while (i < text.size() && i < 6 && text[i] >= '0' && text[i] <= '9') value = value * 10 + (text[i++] - '0');
  arrows->Position = static_cast<short>(std::clamp<long>(value, arrows->Min, arrows->Max));
}

void TSimDlg::FormMouseWheel(TObject*, TShiftState, int WheelDelta, TPoint, bool& Handled) {
  Handled = true;
  if (SimDlgLink.operatorActivity) SimDlgLink.operatorActivity();
  for (TEdit* e : {edCourse, edSpeed, edHour, edMin}) {
    if (!e->Focused()) continue;
    // One wheel event is one click of the focused field's arrows, whatever the size of WheelDelta.
    ArrowsOf(e)->ClickButton(WheelDelta > 0 ? btNext : btPrev);
    return;
  }
}

// The simulated target the target window shows, -1 when it shows none.
int TSimDlg::EditedTarget() const {
  // A selected target is not enough: while the target window is closed, the dialog makes a new
  // one.
  if (!SimDlgLink.targetWindowShown || !SimDlgLink.targetWindowShown()) return -1;
  const int i = SelectedTargetIndex;
  if (i < 0 || i >= kTargetSlotCount || TargetTable[i].kind != kTargetKindSimulated) return -1;
  return i;
}

void TSimDlg::FormShow(TObject*) {
  const SimDlgHooks& h = SimDlgLink;
  const bool targetWindow = h.targetWindowShown && h.targetWindowShown();
  if (h.chartTop) Top = h.chartTop();
  if (targetWindow && h.targetWindowWidth)
    Left = h.targetWindowWidth();
  else if (h.chartRight)
    Left = h.chartRight() - Width;
  int course = 0;
  speedKn_ = 0;
  const int edited = EditedTarget();
  if (edited >= 0) {
    const Arpa_typ& t = TargetTable[edited];
    // The field takes whole degrees, so the fraction is dropped: 123.7 shows as 123.
    course = t.cog < kSimNotAvailable ? static_cast<int>(t.cog) : 0;
    speedKn_ = t.sog < kSimNotAvailable ? t.sog : 0;
    const int64_t age = UnixNow - t.histTime[kHistoryPoints];
    // Hours go first because the minutes are what they leave over: 7500 s gives 2 h, then 7500 -
    // 7200 = 300 s, so 5 min. A time in the future gives 0 h 0 min, and 96 h or more ends at 95 h
    // 59 min.
    udHour->Position = static_cast<short>(std::clamp<int64_t>(age / 3600, 0, 95));
    udMin->Position = static_cast<short>(std::clamp<int64_t>((age - udHour->Position * 3600) / 60, 0, 59));
    txTop->Caption = "From start";
    CancelBtn->Caption = "Delete";
  } else {
    udHour->Position = 0;
    udMin->Position = 0;
    txTop->Caption = "From chart centre";
    CancelBtn->Caption = "Cancel";
  }
  udCourse->Position = static_cast<short>(course);
  edSpeed->Text = util::Format("%.1f", speedKn_);
}

void TSimDlg::udSpeedChangingEx(TObject*, bool&, short, TUpDownDirection Direction) {
  if (Direction == updNone) return;
  // Only the direction of the press counts here; speedKn_ keeps the unrounded value while the text
  // shows one decimal.
  speedKn_ = StepSimulatedSpeed(speedKn_, Direction == updUp);
  edSpeed->Text = util::Format("%.1f", speedKn_);
}

void TSimDlg::OKBtnClick(TObject*) {
  // Every field is read before a record is claimed: a bad one leaves the
  // table as it was.
  // A field outside its range (the range its arrows keep) is refused as
  // well: a course of 400 or an age of 200 h is no target to simulate.
  double course = 0, speed = 0, hours = 0, minutes = 0;
  const auto whole = [](double v) { return util::Format("%d", int(v)); };
  const auto degrees = [](double v) { return util::Format("%d\xB0", int(v)); };
  const auto knots = [](double v) { return util::Format("%.1f kn", v); };
  const struct {
    TEdit* edit;
    util::TypedCheck check;
    bool decimals;  // else a whole number
    double* value;
  } fields[] = {{edCourse, {"Course", 0, 359, degrees}, false, &course},
                {edSpeed, {"Speed", 0, 500, knots}, true, &speed},
                {edHour, {"Age (h)", 0, 95, whole}, false, &hours},
                {edMin, {"Age (m)", 0, 59, whole}, false, &minutes}};
  for (const auto& f : fields) {
    const std::string text = util::Trim(f.edit->Text.get());
    std::optional<double> read;
    // Course and age take whole numbers only, so "12.5" goes unread there but is a valid speed.
    // The isfinite test keeps out infinities and NaN.
    if (int32_t i = 0; !f.decimals && SimInteger(text, i)) read = i;
    if (double d = 0; f.decimals && util::TryStrToFloat(text, d) && std::isfinite(d)) read = d;
    // An empty reason means accepted. Reading *read below relies on this: a field that could not
    // be read must get a reason.
    std::string reason = util::TypedRefusalReason(f.check, read);
    if (reason.empty()) {
      *f.value = *read;
      continue;
    }
    if (!read && !f.decimals) reason = "not a whole number";
    if (SimDlgLink.refused)
      SimDlgLink.refused(util::Format("%s \"%s\" refused: %s\nEnter %s; nothing was changed", f.check.what,
                                      text.c_str(), reason.c_str(), util::TypedRangeText(f.check).c_str()));
    return;
  }
  // From 0 up, the shown target gets a new course, speed and age but keeps its position and
  // number; -1 leads to a new record.
  int slot = EditedTarget();
  if (slot < 0) {
    GeoPoint centre;
    if (!SimDlgLink.chartCentre || !SimDlgLink.chartCentre(&centre)) centre = GeoPoint{};
    for (int i = 0; i < kTargetSlotCount && slot < 0; ++i)
      if (TargetTable[i].number == -1) slot = i;
    // The table is full: no record is written, and lastSlot_ becomes -1.
    if (slot < 0) {
      lastSlot_ = -1;
      Hide();
      return;
    }
    Arpa_typ& t = TargetTable[slot];
    // Clears what the slot's former target left behind, its history included.
    t = Arpa_typ{};
    t.number = NewSimulatedTargetNumber();
    t.kind = kTargetKindSimulated;
    t.history[kHistoryPoints] = t.lastPos = t.pos = centre;
    SetTargetText(t, kSimTargetName);
  }
  Arpa_typ& t = TargetTable[slot];
  t.cog = static_cast<float>(course);
  t.sog = static_cast<float>(speed);
  // Dates the start back by the age entered: 2 h 5 min gives UnixNow - 7500, which FormShow turns
  // into the same two fields again.
  t.histTime[kHistoryPoints] = static_cast<int32_t>(UnixNow - 3600 * int64_t(hours) - 60 * int64_t(minutes));
  t.ageSeconds = static_cast<int32_t>(UnixNow - t.histTime[kHistoryPoints]);
  NoteTargetTableChanged();
  lastSlot_ = slot;
  if (SimDlgLink.showArpaButtons) SimDlgLink.showArpaButtons();
  Hide();
}

void TSimDlg::CancelBtnClick(TObject*) {
  const int edited = EditedTarget();
  // The button reads "Delete" in this case. A number of -1 frees the slot for OKBtnClick to reuse,
  // and the target window closes because its target is gone.
  if (edited >= 0) {
    TargetTable[edited].number = -1;
    NoteTargetTableChanged();
    if (SimDlgLink.closeTargetWindow) SimDlgLink.closeTargetWindow();
  }
  Hide();
}

}  // namespace kovren

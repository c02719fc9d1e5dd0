// The numbers typed into the main window's edits, one rule for all of
// them (the text itself is read by TypedNumbers.h):
//
//   - each key-up reads the text; a value inside the entry's range is
//     taken at once (the chart and the checks follow the typing), anything
//     else waits;
//   - Enter in the edit, leaving it, or the field refresh after a pause in
//     the typing checks the text: a value inside the range is taken and
//     shown in the entry's own format; a text that is no number, or a
//     value outside the range, is refused with a message that names the
//     entry, the text, the reason and the range, and the values from
//     before the typing come back (also those an in-range figure typed on
//     the way had changed).
//
// The entries are a table: each row reads the text into the entry's
// steps (the up-down's unit where it has one), gives its range, takes a
// value, shows the value held, and remembers and restores what it held
// when the typing began.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "chartview/DisplayPresets.h"
#include "chartview/TMapConfig.h"
#include "links/forms/TCRoutesDlg.h"
#include "mainwindow/BearingTools.h"
#include "mainwindow/TForm1.h"
#include "mainwindow/TypedNumbers.h"
#include "platform/instruments/TiSlider.h"
#include "platform/util/Text.h"
#include "platform/util/Ticks.h"
#include "platform/util/TypedRefusal.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/vcl/TUpDown.h"
#include "shell/GlobalTables.h"
#include "shell/Settings.h"
#include "shell/TextFormats.h"

namespace kovren {

using namespace vcl;

namespace {

constexpr short kDraughtMax = 500;   // tenths of a metre
constexpr short kContourMax = 1000;  // metres
constexpr double kNone = std::numeric_limits<double>::infinity();
constexpr const char* kDegree = "\xB0";
constexpr double kMetresPerNm = 1852.0;
constexpr double kNmPerKm = 0.5399568034557235;

using Before = std::array<double, 3>;

int CeilMetres(int tenths) { return static_cast<int>(std::ceil(tenths / 10.0)); }

// A typed number in steps: floor(value x per + nudge), within what a
// short can hold so that a huge number is refused, not wrapped.
std::optional<double> Steps(std::optional<double> value, double per, double nudge = 1e-9) {
  if (!value || !std::isfinite(*value)) return std::nullopt;
  return std::clamp(std::floor(*value * per + nudge), -1e6, 1e6);
}

// An up-down moved to `value` without its handler.
void PutQuietly(TUpDown* ud, int value) {
  const auto handler = ud->OnChangingEx;
  ud->OnChangingEx = nullptr;
  ud->Position = static_cast<short>(std::clamp<int>(value, ud->Min, ud->Max));
  ud->OnChangingEx = handler;
}

// The dead-reckoning course and speed are offsets on the heading and the
// speed through water while those come from sensors ('D'), else the
// course and speed themselves.
bool CourseIsOffset() { return PositionSources[2].cogMark == 'D'; }
bool SpeedIsOffset() { return PositionSources[2].sogMark == 'D'; }

}  // namespace

struct TForm1::TypedEntry {
  TEdit* (*edit)(const TForm1&);
  const char* what;
  // The text in the entry's steps, or nothing when it is no number.
  std::optional<double> (*read)(const TForm1&, const std::string&);
  double (*lowest)(const TForm1&);
  double (*highest)(const TForm1&);  // kNone: no upper bound
  // Why a value below the lowest is refused (nullptr: "below" the lowest).
  const char* belowReason;
  // A value in steps as the message writes it, with its unit.
  std::string (*text)(const TForm1&, double);
  // The range as the message writes it when the lowest and highest do not
  // say it all (nullptr: from the lowest and highest).
  std::string (*range)(const TForm1&);
  double (*held)(const TForm1&);
  void (*take)(TForm1&, double);
  void (*show)(TForm1&);
  void (*remember)(const TForm1&, Before&);
  void (*restore)(TForm1&, const Before&);
};

// The chart tab's shallow and deep contour rows: an edit, its up-down
// (whole metres) and the chart display model's setting they change.
template <TEdit* TForm1::*Edit, TUpDown* TForm1::*Ud, int Key>
TForm1::TypedEntry TForm1::ContourRow(const char* what) {
  return {[](const TForm1& f) { return f.*Edit; }, what,
          [](const TForm1&, const std::string& t) { return Steps(ParseTypedNumber(t, {{"m", "M"}}), 1); },
          [](const TForm1&) { return 0.0; }, [](const TForm1&) { return double(kContourMax); }, nullptr,
          [](const TForm1&, double v) { return util::Format("%g m", v); }, nullptr,
          [](const TForm1&) { return CurrentMapConfig ? CurrentMapConfig->GetDouble(Key) : 0.0; },
          [](TForm1& f, double v) { (f.*Ud)->Position = static_cast<short>(v); },
          [](TForm1& f) {
            if (CurrentMapConfig) (f.*Edit)->Text = util::Format(" %g", CurrentMapConfig->GetDouble(Key));
          },
          [](const TForm1&, Before& b) { b[0] = CurrentMapConfig ? CurrentMapConfig->GetDouble(Key) : -1; },
          [](TForm1& f, const Before& b) {
            if (!CurrentMapConfig || b[0] < 0) return;
            PutQuietly(f.*Ud, int(std::floor(b[0])));
            if (CurrentMapConfig->GetDouble(Key) != b[0]) {
              CurrentMapConfig->SetDouble(Key, b[0]);
              f.ApplySettingsCountdown = 2;
            }
          }};
}

const TForm1::TypedEntry* TForm1::TypedEntryOf(const TForm1& form, const TObject* edit) {
  // The three safety values hang together (the contour never shallower
  // than the draught): a refusal in any of them gives all three back.
  static const auto rememberSafety = [](const TForm1&, Before& b) {
    b = {double(Settings.draught), double(Settings.safety), double(Settings.safety_depth)};
  };
  static const auto restoreSafety = [](TForm1& f, const Before& b) {
    const bool changed =
        Settings.draught != b[0] || Settings.safety != b[1] || Settings.safety_depth != b[2];
    Settings.draught = static_cast<int16_t>(b[0]);
    Settings.safety = static_cast<int16_t>(b[1]);
    Settings.safety_depth = static_cast<int16_t>(b[2]);
    PutQuietly(f.udDraught, Settings.draught);
    PutQuietly(f.udSafetyContour, Settings.safety);
    PutQuietly(f.udSafetyDepth, Settings.safety_depth);
    f.udSafetyContour->Min = static_cast<short>(
        std::min<int>(std::max<int>(CeilMetres(Settings.draught), Settings.safe_depth), kContourMax));
    if (changed) {
      f.RouteRecheckDelay = 3;
      f.ApplySettingsCountdown = 1;
      if (CRoutesDlg) CRoutesDlg->DraughtChanged();
    }
  };
  static const auto metres = [](const TForm1&, const std::string& t) { return Steps(ParseTypedNumber(t, {{"m"}}), 1); };
  static const auto wholeMetres = [](const TForm1&, double v) { return util::Format("%d m", int(v)); };
  static const auto safetyTexts = [](TForm1& f) { f.LoadSafetyEditTexts(); };

  static const TypedEntry kEntries[] = {
      {[](const TForm1& f) { return f.edDraught; }, "Draught",
       [](const TForm1&, const std::string& t) { return Steps(ParseTypedNumber(t, {{"m"}}), 10); },
       [](const TForm1& f) { return double(std::max<int>({1, f.udDraught->Min, Settings.draught_min})); },
       [](const TForm1& f) {
         const int hi = std::min<int>(kDraughtMax, f.udDraught->Max);
         return double(Settings.draught_max > 0 ? std::min<int>(hi, Settings.draught_max) : hi);
       },
       "below the least draught", [](const TForm1&, double v) { return util::Format("%.1f m", v / 10); }, nullptr,
       [](const TForm1&) { return double(Settings.draught); },
       [](TForm1& f, double v) { f.udDraught->Position = static_cast<short>(v); }, safetyTexts, rememberSafety,
       restoreSafety},
      {[](const TForm1& f) { return f.edSafetyContour; }, "Safety contour", metres,
       [](const TForm1& f) { return double(f.udSafetyContour->Min); },
       [](const TForm1& f) { return double(f.udSafetyContour->Max); }, "shallower than the draught", wholeMetres, nullptr,
       [](const TForm1&) { return double(Settings.safety); },
       [](TForm1& f, double v) { f.udSafetyContour->Position = static_cast<short>(v); }, safetyTexts,
       rememberSafety, restoreSafety},
      {[](const TForm1& f) { return f.edSafetyDepth; }, "Safety depth", metres,
       [](const TForm1& f) { return double(f.udSafetyDepth->Min); },
       [](const TForm1& f) { return double(f.udSafetyDepth->Max); }, nullptr, wholeMetres, nullptr,
       [](const TForm1&) { return double(Settings.safety_depth); },
       [](TForm1& f, double v) { f.udSafetyDepth->Position = static_cast<short>(v); }, safetyTexts, rememberSafety,
       restoreSafety},
      // Hundredths of a nautical mile; "-" is removed and an empty text
      // means no wheel-over distance (-1, shown "------").
      {[](const TForm1& f) { return f.edWheelover; }, "Wheel-over",
       [](const TForm1&, const std::string& t) -> std::optional<double> {
         std::string digits;
         for (char c : t)
           if (c != '-') digits += c;
         if (digits.find_first_not_of(' ') == std::string::npos) return -1;
         return Steps(ParseTypedNumber(digits, {{"NM", "m."}}), 100);
       },
       [](const TForm1& f) { return double(f.udWheelover->Min); },
       [](const TForm1& f) { return double(f.udWheelover->Max); }, nullptr,
       [](const TForm1&, double v) { return v < 0 ? std::string("none") : util::Format("%.2f NM", v / 100); },
       // Its highest is track control's limit when there is one.
       [](const TForm1& f) { return util::Format("0.00 NM to %.2f NM, or nothing for none", f.udWheelover->Max / 100.0); },
       [](const TForm1& f) { return double(f.udWheelover->Position); },
       [](TForm1& f, double v) { f.udWheelover->Position = static_cast<short>(v); },
       [](TForm1& f) {
         const int wol = f.udWheelover->Position;
         f.edWheelover->Text = wol < 0 ? "------" : util::Format("%.2f NM", wol / 100.0);
       },
       [](const TForm1& f, Before& b) { b[0] = f.udWheelover->Position; },
       [](TForm1& f, const Before& b) { f.udWheelover->Position = static_cast<short>(b[0]); }},
      // The waypoint check panel's speed, tenths of a knot.
      {[](const TForm1& f) { return f.edChkWp; }, "Check speed",
       [](const TForm1&, const std::string& t) { return Steps(ParseTypedNumber(t, {{"kn"}}), 10); },
       [](const TForm1& f) { return double(f.udChkWp->Min); }, [](const TForm1& f) { return double(f.udChkWp->Max); },
       nullptr, [](const TForm1&, double v) { return util::Format("%.1f kn", v / 10); }, nullptr,
       [](const TForm1& f) { return double(f.udChkWp->Position); },
       [](TForm1& f, double v) { f.udChkWp->Position = static_cast<short>(v); },
       [](TForm1& f) { f.edChkWp->Text = util::Format("%.1f kn", f.udChkWp->Position * 0.1); },
       [](const TForm1& f, Before& b) { b[0] = f.udChkWp->Position; },
       [](TForm1& f, const Before& b) { f.udChkWp->Position = static_cast<short>(b[0]); }},
      // The bearing panel's EBL, tenths of a degree (rounded); the knob
      // shows the whole degrees, the up-down the tenths.
      {[](const TForm1& f) { return f.readouts.edEBL; }, "EBL",
       [](const TForm1&, const std::string& t) { return Steps(ParseTypedNumber(t), 10, 0.5); },
       [](const TForm1&) { return 0.0; }, [](const TForm1&) { return 3599.0; }, nullptr,
       [](const TForm1&, double v) { return util::Format("%.1f", v / 10) + kDegree; }, nullptr,
       [](const TForm1& f) { return std::floor(f.readouts.eblSetting * 10.0 + 0.5); },
       [](TForm1& f, double v) {
         const double ebl = v / 10;
         const int source = f.eblInputSource;
         f.eblInputSource = 3;
         f.udEBL->Position = static_cast<short>(v);
         f.iKnobEBL->Position = std::trunc(ebl);
         f.readouts.eblSetting = static_cast<float>(ebl);
         BearingTools.panelBearing = f.readouts.eblSetting;
         f.eblInputSource = source;
         f.overlayRefresh = true;
       },
       [](TForm1& f) { f.readouts.edEBL->Text = util::Format("%05.1f", f.readouts.eblSetting) + kDegree; },
       [](const TForm1& f, Before& b) { b[0] = f.readouts.eblSetting; },
       [](TForm1& f, const Before& b) {
         const int source = f.eblInputSource;
         f.eblInputSource = 3;
         f.udEBL->Position = static_cast<short>(std::floor(b[0] * 10 + 0.5));
         f.iKnobEBL->Position = std::trunc(b[0]);
         f.readouts.eblSetting = static_cast<float>(b[0]);
         BearingTools.panelBearing = f.readouts.eblSetting;
         f.eblInputSource = source;
         f.overlayRefresh = true;
       }},
      // The VRM in the unit its button shows (NM, km or m), no upper bound.
      {[](const TForm1& f) { return f.readouts.edVRM; }, "VRM",
       [](const TForm1&, const std::string& t) -> std::optional<double> {
         const std::optional<double> v = ParseTypedNumber(t, {{"NM", "km", "m"}});
         if (!v || !std::isfinite(*v)) return std::nullopt;
         return *v;
       },
       [](const TForm1&) { return 0.0; }, [](const TForm1&) { return kNone; }, nullptr,
       [](const TForm1& f, double v) {
         const std::string unit = f.readouts.eblMetric ? f.readouts.btnEblNmY->Caption.get() : "NM";
         return util::Format("%g ", v) + unit;
       },
       nullptr,
       [](const TForm1& f) {
         const double nm = f.readouts.vrmSetting;
         if (!f.readouts.eblMetric) return nm;
         return f.readouts.btnEblNmY->Caption.get() == "km" ? nm / kNmPerKm : nm * kMetresPerNm;
       },
       [](TForm1& f, double v) {
         if (f.readouts.eblMetric) v = f.readouts.btnEblNmY->Caption.get() == "km" ? v * kNmPerKm : v / kMetresPerNm;
         f.readouts.vrmSetting = static_cast<float>(v);
         BearingTools.panelRange = f.readouts.vrmSetting;
         f.overlayRefresh = true;
       },
       [](TForm1& f) {
         bool isKm = false;
         const bool metric = FormatDistance(f.readouts.eblMetric, isKm, f.readouts.vrmSetting);
         f.readouts.btnEblNmY->Caption = metric ? (isKm ? "km" : "m") : "NM";
         f.readouts.edVRM->Text = SharedTextBuffer;
       },
       [](const TForm1& f, Before& b) { b[0] = f.readouts.vrmSetting; },
       [](TForm1& f, const Before& b) {
         f.readouts.vrmSetting = static_cast<float>(b[0]);
         BearingTools.panelRange = f.readouts.vrmSetting;
         f.overlayRefresh = true;
       }},
      // Dead reckoning: the course in whole degrees (0..359, or -30..+30
      // on the heading), the speed in tenths of a knot (0..99.9, or
      // -10.0..+10.0 on the speed through water).
      {[](const TForm1& f) { return f.edDRcrs; }, "DR course",
       [](const TForm1&, const std::string& t) { return Steps(ParseTypedNumber(t), 1, 0.5); },
       [](const TForm1&) { return CourseIsOffset() ? -30.0 : 0.0; },
       [](const TForm1&) { return CourseIsOffset() ? 30.0 : 359.0; }, nullptr,
       [](const TForm1&, double v) { return util::Format(CourseIsOffset() && v > 0 ? "+%d" : "%d", int(v)) + kDegree; },
       nullptr, [](const TForm1& f) { return double(f.udDRcrs->Position); },
       [](TForm1& f, double v) { f.udDRcrs->Position = static_cast<short>(v); },
       [](TForm1& f) {
         const int p = f.udDRcrs->Position;
         f.edDRcrs->Text = util::Format(CourseIsOffset() && p >= 0 ? "+%d" : "%d", p);
       },
       [](const TForm1& f, Before& b) { b[0] = f.udDRcrs->Position; },
       [](TForm1& f, const Before& b) { f.udDRcrs->Position = static_cast<short>(b[0]); }},
      {[](const TForm1& f) { return f.edDRspd; }, "DR speed",
       [](const TForm1&, const std::string& t) {
         const std::optional<double> v = ParseTypedNumber(t);
         return v ? Steps(std::floor(*v * 10) * 0.1, 10, 0.5) : std::nullopt;
       },
       [](const TForm1&) { return SpeedIsOffset() ? -100.0 : 0.0; },
       [](const TForm1&) { return SpeedIsOffset() ? 100.0 : 999.0; }, nullptr,
       [](const TForm1&, double v) { return util::Format(SpeedIsOffset() && v > 0 ? "+%.1f kn" : "%.1f kn", v / 10); },
       nullptr, [](const TForm1& f) { return double(f.udDRspd->Position); },
       [](TForm1& f, double v) { f.udDRspd->Position = static_cast<short>(v); },
       [](TForm1& f) {
         const int p = f.udDRspd->Position;
         f.edDRspd->Text = util::Format(SpeedIsOffset() && p >= 0 ? "+%.1f" : "%.1f", p * 0.1);
       },
       [](const TForm1& f, Before& b) { b[0] = f.udDRspd->Position; },
       [](TForm1& f, const Before& b) { f.udDRspd->Position = static_cast<short>(b[0]); }},
      ContourRow<&TForm1::edCSShallowCont, &TForm1::udCSShallowCont, kCfgShallowContour>("Shallow contour"),
      ContourRow<&TForm1::edCSDeepCont, &TForm1::udCSDeepCont, kCfgDeepContour>("Deep contour"),
  };
  if (!edit) return nullptr;
  for (const TypedEntry& entry : kEntries)
    if (entry.edit(form) == edit) return &entry;
  return nullptr;
}

void TForm1::CommitTypedEntryOnEnterAndExit(TEdit* edit) {
  edit->OnKeyDown = [this](TObject* sender, WORD& key, TShiftState) {
    if (key == VK_RETURN) TypedEntryCommit(sender);
  };
  edit->OnExit = Bind(this, &TForm1::TypedEntryCommit);
}

void TForm1::TypedEntryKeyUp(TObject* Sender) {
  const TypedEntry* entry = TypedEntryOf(*this, Sender);
  if (!entry) return;
  TEdit* edit = entry->edit(*this);
  if (typing_ != edit) {
    if (typing_) TypedEntryCommit(typing_);
    typing_ = edit;
    entry->remember(*this, beforeTyping_);
  }
  const std::optional<double> steps = entry->read(*this, edit->Text.get());
  if (!steps || *steps < entry->lowest(*this) || *steps > entry->highest(*this)) return;
  if (*steps != entry->held(*this)) entry->take(*this, *steps);
}

void TForm1::TypedEntryCommit(TObject* Sender) {
  const TypedEntry* entry = TypedEntryOf(*this, Sender);
  if (!entry || typing_ != entry->edit(*this)) return;
  typing_ = nullptr;
  TEdit* edit = entry->edit(*this);
  const std::string text = util::Trim(edit->Text.get());
  const std::optional<double> steps = entry->read(*this, text);
  const std::string range = entry->range ? entry->range(*this) : std::string();
  const util::TypedCheck check{entry->what, entry->lowest(*this), entry->highest(*this),
                               [this, entry](double v) { return entry->text(*this, v); }, entry->belowReason,
                               entry->range ? range.c_str() : nullptr};
  const std::string reason = util::TypedRefusalReason(check, steps);
  // The edit shows the value held at once, not after the typing pause.
  LastEditKeyTime = 0;
  checkSpeedKeyUpMs = 0;
  lastContourKeyMs_ = 0;
  if (reason.empty()) {
    if (*steps != entry->held(*this)) entry->take(*this, *steps);
    entry->show(*this);
    return;
  }
  entry->restore(*this, beforeTyping_);
  entry->show(*this);
  const util::TypedRefusal refusal = util::TypedRefusalLines(check, text, reason, entry->held(*this));
  ShowMessagePanel(refusal.what, refusal.instead,
                   kMessageNotice, -1, false, 1, "", "OK");
}

}  // namespace kovren

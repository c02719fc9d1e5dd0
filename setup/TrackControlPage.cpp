#include "setup/TrackControlPage.h"

#include <algorithm>
#include <cmath>

#include "platform/util/Cp1252.h"
#include "platform/util/Text.h"
#include "setup/InputPage.h"
#include "setup/OutputPage.h"
#include "setup/TSetupMainWin.h"
#include "setup/SetupSettings.h"

namespace kovren::setup {

namespace {

// One spin field: its caption, range, the value of the form's design and
// the setting it stores.
struct TrackSpinSpec {
  const char* name;
  const char* caption;
  int min, max, formValue;
  uint8_t SettingsBlock_typ::*setting;
  int x, y;
};
constexpr TrackSpinSpec kTrackSpinFields[kTrackSpinCount] = {
    {"seCrsDelta", "max course deviation", 5, 45, 5, &SettingsBlock_typ::tc_crs_delta, 16, 40},
    {"seSpeedMin", "min. speed", 2, 12, 5, &SettingsBlock_typ::tc_speed_min, 16, 100},
    {"seSpdStd", "speed kn", 5, 60, 10, &SettingsBlock_typ::tc_spd_std, 16, 170},
    {"seIndexStd", "lane x 0.01 NM", 5, 100, 10, &SettingsBlock_typ::tc_index_std, 16, 200},
    {"seTurnStd", "turn radius x 0.1 NM", 1, 10, 10, &SettingsBlock_typ::tc_turn_std, 16, 230},
    {"seRadiusMin", "min. allowed turn radius x 0.01 NM", 1, 100, 10, &SettingsBlock_typ::tc_radius_min, 16, 290},
    {"seMaxWol", "max. allowed WOL distance x 0.01 NM", 10, 100, 10, &SettingsBlock_typ::tc_max_wol, 16, 320},
    {"seHDTdifference", "Alarm limit difference primary and secondary heading", 1, 30, 10, &SettingsBlock_typ::tc_heading_diff, 16, 400},
    {"sePosDifference", "Alarm limit difference primary and secondary position x 0.01 NM", 1, 100, 10,
     &SettingsBlock_typ::tc_position_diff, 16, 430},
};

constexpr const char* kApNames[4] = {"Anschutz NP2025", "Emri SEM200/FAP-2000", "Anschutz NP5500", "Simrad AP80"};
constexpr const char* kLaneItems[6] = {"x 1", "x 1.5", "x 2", "x 3", "x 4", "x 5"};
constexpr const char* kNp5500Versions[3] = {"< 303", "= 303", ">= 304"};

vcl::TLabel* NewTrackLabel(vcl::TComponent* owner, vcl::TWinControl* parent, const std::string& caption, int x, int y,
                      int w = 300) {
  auto* l = new vcl::TLabel(owner);
  l->Parent = parent;
  l->Caption = caption;
  l->SetBounds(x, y, w, 16);
  return l;
}

vcl::TGroupBox* NewGroup(vcl::TComponent* owner, vcl::TWinControl* parent, const char* caption, int x, int y, int w,
                         int h) {
  auto* g = new vcl::TGroupBox(owner);
  g->Parent = parent;
  g->Caption = caption;
  g->SetBounds(x, y, w, h);
  return g;
}

// The maximum remote control rate of turn as the box shows it: ten times
// the up-down's position, in degrees a minute.
std::string RotMaxText(int position) { return util::Format("%d °/min."_ansi, position * 10); }

}  // namespace

int TurnRadiusLowerBound(int radiusMin) { return int(std::trunc(radiusMin * 0.1 + 0.9)); }

TrackControlPage::TrackControlPage(TForm1& form, vcl::TWinControl* parent) : form_(form) {
  NewGroup(&form_, parent, " Starting requirements ", 8, 8, 420, 130);
  NewGroup(&form_, parent, " Default values new route ", 8, 146, 420, 120);
  for (int i = 0; i < kTrackSpinCount; ++i) {
    const TrackSpinSpec& f = kTrackSpinFields[i];
    NewTrackLabel(&form_, parent, f.caption, f.x + 70, f.y + 3, 340);
    auto* se = new vcl::TSpinEdit(&form_);
    se->Parent = parent;
    se->Name = f.name;
    se->SetBounds(f.x, f.y, 60, 22);
    se->MinValue = f.min;
    se->MaxValue = f.max;
    se->Value = f.formValue;
    se->OnChange = [this, i](vcl::TObject*) { SpinChange(TrackSpin(i)); };
    spin[size_t(i)] = se;
  }

  NewTrackLabel(&form_, parent, "max lane deviation", 86, 73);
  cbLaneDelta = new vcl::TComboBox(&form_);
  cbLaneDelta->Parent = parent;
  cbLaneDelta->Name = "cbLaneDelta";
  cbLaneDelta->Style = vcl::csDropDownList;
  cbLaneDelta->SetBounds(16, 70, 60, 21);
  for (const char* t : kLaneItems) cbLaneDelta->Items->Add(t);
  cbLaneDelta->OnChange = [this](vcl::TObject*) { cbLaneDeltaChange(); };

  // Below the frame of the new-route defaults (which ends at 266).
  NewTrackLabel(&form_, parent, "WP warning and alarm time", 236, 270);
  cbWpWarning = new vcl::TComboBox(&form_);
  cbWpWarning->Parent = parent;
  cbWpWarning->Name = "cbWpWarning";
  cbWpWarning->Style = vcl::csDropDownList;
  cbWpWarning->SetBounds(16, 267, 210, 21);
  cbWpWarning->OnChange = [this](vcl::TObject*) { cbWpWarningChange(); };

  lbCourseDiffAlertLimit = NewTrackLabel(&form_, parent, "Course difference alert limit ( ° )"_ansi, 86, 463);
  seCourseDiffAlertLimit = new vcl::TSpinEdit(&form_);
  seCourseDiffAlertLimit->Parent = parent;
  seCourseDiffAlertLimit->SetBounds(16, 460, 60, 22);
  seCourseDiffAlertLimit->MinValue = 5;
  seCourseDiffAlertLimit->MaxValue = 90;
  seCourseDiffAlertLimit->Value = 90;
  seCourseDiffAlertLimit->OnChange = [this](vcl::TObject*) { seCourseDiffAlertLimitChange(); };

  ckAW = new vcl::TCheckBox(&form_);
  ckAW->Parent = parent;
  ckAW->Caption = "Class AW";
  ckAW->SetBounds(16, 500, 120, 18);
  ckAW->OnClick = [this](vcl::TObject*) { ckAWClick(); };

  gbAutopilot = NewGroup(&form_, parent, " Autopilot ", 450, 8, 410, 130);
  for (int t = 0; t < 4; ++t) txAP[size_t(t)] = NewTrackLabel(&form_, gbAutopilot, kApNames[t], 16, 22 + 20 * t);
  NewTrackLabel(&form_, gbAutopilot, "Use common heading and log sensors for Brisca primary input and autopilot !", 16,
           106, 390);

  // The NP2025 and NP5500 groups share one place.
  gbAnschutz2025 = NewGroup(&form_, parent, " Anschutz 2025 ", 450, 146, 410, 120);
  NewTrackLabel(&form_, gbAnschutz2025, "max Remote Control ROT", 110, 27);
  edRotMax = new vcl::TEdit(&form_);
  edRotMax->Parent = gbAnschutz2025;
  edRotMax->SetBounds(16, 24, 70, 21);
  edRotMax->ReadOnly = true;
  edRotMax->Text = "240 */min";
  udRotMax = new vcl::TUpDown(&form_);
  udRotMax->Parent = gbAnschutz2025;
  udRotMax->SetBounds(86, 24, 17, 21);
  udRotMax->Min = 2;
  udRotMax->Max = 35;
  udRotMax->Position = 24;
  udRotMax->OnChangingEx = [this](vcl::TObject*, bool& allow, short v, vcl::TUpDownDirection) {
    udRotMaxChangingEx(allow, v);
  };
  NewTrackLabel(&form_, gbAnschutz2025,
           "The remote control panel is shown while the autopilot connection \"External\" is active.", 16, 60, 390);

  gbNP5500 = NewGroup(&form_, parent, " Anschutz NP5500 ", 450, 146, 410, 120);
  NewTrackLabel(&form_, gbNP5500, "Autopilot software revision", 110, 27);
  cbNP5500Version = new vcl::TComboBox(&form_);
  cbNP5500Version->Parent = gbNP5500;
  cbNP5500Version->Style = vcl::csDropDownList;
  cbNP5500Version->SetBounds(16, 24, 80, 21);
  for (const char* t : kNp5500Versions) cbNP5500Version->Items->Add(t);
  cbNP5500Version->ItemIndex = 2;
  cbNP5500Version->OnChange = [this](vcl::TObject*) { cbNP5500VersionChange(); };
  NewTrackLabel(&form_, gbNP5500, "Output port common position $GPGGA nmea to AP", 110, 57);
  cbGGAoutport = new vcl::TComboBox(&form_);
  cbGGAoutport->Parent = gbNP5500;
  cbGGAoutport->Name = "cbGGAoutport";
  cbGGAoutport->Style = vcl::csDropDownList;
  cbGGAoutport->SetBounds(16, 54, 80, 21);
  for (int p = 0; p <= 12; ++p) cbGGAoutport->Items->Add(PortPickerText(p));
  cbGGAoutport->ItemIndex = 0;
  cbGGAoutport->OnChange = [this](vcl::TObject*) {
    if (form_.outputPage) form_.outputPage->cbGGAoutportChange(cbGGAoutport);
  };
}

void TrackControlPage::SpinChange(TrackSpin field) {
  if (loading_) return;
  vcl::TSpinEdit* se = spin[size_t(field)];
  Model.block.*kTrackSpinFields[field].setting = uint8_t(se->Value.get());
  if (field == kSpinRadiusMin) {
    // The default turn radius (0.1 NM) is never below the minimum radius.
    const int bound = TurnRadiusLowerBound(se->Value);
    seTurnStd->MinValue = bound;
    if (seTurnStd->Value < bound) seTurnStd->Value = bound;
    if (Model.block.tc_turn_std < bound) Model.block.tc_turn_std = uint8_t(bound);
  }
  form_.SetModified();
}

void TrackControlPage::cbLaneDeltaChange() {
  if (loading_ || cbLaneDelta->ItemIndex < 0) return;
  Model.block.tc_lane_delta = uint8_t(cbLaneDelta->ItemIndex.get());
  form_.SetModified();
}

void TrackControlPage::cbWpWarningChange() {
  if (loading_ || cbWpWarning->ItemIndex < 0) return;
  Model.block.tc_warning = uint8_t(cbWpWarning->ItemIndex.get());
  form_.SetModified();
}

void TrackControlPage::udRotMaxChangingEx(bool&, short NewValue) {
  if (loading_) return;
  Model.block.tc_rot_max = uint8_t(NewValue);
  edRotMax->Text = RotMaxText(NewValue);
  form_.SetModified();
}

void TrackControlPage::ckAWClick() {
  // Written at the next save; the mark stays as it is.
  if (!loading_) Model.block.tc_class_AW = ckAW->Checked ? 1 : 0;
}

void TrackControlPage::seCourseDiffAlertLimitChange() {
  if (loading_) return;
  Model.values.offCourseLimitDegrees = seCourseDiffAlertLimit->Value;
  form_.SetModified();
}

void TrackControlPage::cbNP5500VersionChange() {
  if (loading_) return;
  Model.values.np5500UpdateState = cbNP5500Version->ItemIndex < 0 ? 0 : cbNP5500Version->ItemIndex.get();
  form_.SetModified();
}

void TrackControlPage::LoadFromSettings() {
  loading_ = true;
  const SettingsBlock_typ& b = Model.block;
  const SetupValues& v = Model.values;
  seRadiusMin->Value = b.tc_radius_min;
  seTurnStd->MinValue = TurnRadiusLowerBound(seRadiusMin->Value);
  for (int i = 0; i < kTrackSpinCount; ++i)
    if (i != kSpinRadiusMin) spin[size_t(i)]->Value = b.*kTrackSpinFields[i].setting;
  cbLaneDelta->ItemIndex = b.tc_lane_delta < 6 ? int(b.tc_lane_delta) : -1;
  // A limit outside 5..90 leaves the field as it is.
  if (v.offCourseLimitDegrees >= 5 && v.offCourseLimitDegrees <= 90)
    seCourseDiffAlertLimit->Value = v.offCourseLimitDegrees;
  ckAW->Checked = b.tc_class_AW != 0;
  // The box is the only read-out of the rate: it shows the stored one,
  // not the form's first text; a stored value outside 2..35 as the main
  // program takes it, at the nearer limit.
  udRotMax->Position = short(std::clamp(int(b.tc_rot_max), 2, 35));
  edRotMax->Text = RotMaxText(udRotMax->Position);
  cbNP5500Version->ItemIndex = v.np5500UpdateState >= 0 && v.np5500UpdateState <= 2 ? v.np5500UpdateState : 0;
  const int gga = Model.SlotPort(kSlotNp5500Position);
  cbGGAoutport->ItemIndex = gga >= 0 && gga <= 12 ? gga : 0;
  loading_ = false;
  FillWaypointWarnings();
  ShowAutopilotType();
}

void TrackControlPage::ShowAutopilotType() {
  const int type = Model.block.tc_ap_type;
  for (int t = 0; t < 4; ++t) txAP[size_t(t)]->Enabled = t == type;
  const bool limitShown = type == 2 || type == 3 || Model.values.offCourseAlarmEnabled;
  seCourseDiffAlertLimit->Visible = limitShown;
  lbCourseDiffAlertLimit->Visible = limitShown;
}

void TrackControlPage::PageShown() {
  gbAnschutz2025->Visible = Model.block.tc_ap_type == 0;
  gbNP5500->Visible = Model.block.tc_ap_type == 2;
}

void TrackControlPage::FillWaypointWarnings() {
  loading_ = true;
  cbWpWarning->Items->Clear();
  const std::vector<std::string> items = WaypointWarningItems(Model.block.tc_ap_type);
  for (const std::string& item : items) cbWpWarning->Items->Add(item);
  const size_t stored = Model.block.tc_warning;
  cbWpWarning->ItemIndex = stored < items.size() ? int(stored) : -1;
  loading_ = false;
}

}  // namespace kovren::setup

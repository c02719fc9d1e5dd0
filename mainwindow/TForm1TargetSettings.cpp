// The target page "TGT" of the tool pages: which AIS and radar targets are
// shown and active, how long their tracks are, when a target counts as lost
// and where CPA positions are drawn; the AIS buttons of the two toolbars.
//
// The choices are data: each combo box has a table of its items with the
// value each item stands for, each check box a row naming the setting it
// stores. Two filters reach the targets already in the table, not only new
// ones: the activation range sets every target's active flag (unless the
// operator fixed it by hand), and the sleeping range ages far AIS targets
// to 600 s so that the target input treats them as sleeping from now on.
#include <algorithm>
#include <vector>

#include "mainwindow/DrawingBasics.h"
#include "alerts/AlarmManager.h"
#include "mainwindow/ChartEvents.h"
#include "mainwindow/TForm1.h"
#include "mainwindow/TargetDisplayFilter.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/Text.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/zeza/Geodesy.h"
#include "sensors/SensorSupervision.h"
#include "targets/table/target_connector.h"
#include "shell/GlobalTables.h"
#include "shell/RhumbBearingDistance.h"
#include "shell/Settings.h"
#include "shell/StartupState.h"
#include "targets/table/TargetTable.h"
#include "targets/TargetSelection.h"
#include "targets/forms/TAisListDlg.h"
#include "targets/forms/TArpaDlg.h"

namespace kovren {

using namespace vcl;

namespace {

// AIS targets live in these slots of the target table.
constexpr int kFirstAisSlot = 501;
constexpr int kLastAisSlot = 1999;
constexpr int kTargetSlots = 2000;
// The age that makes the target input treat a target as sleeping.
constexpr int32_t kSleepingAgeSeconds = 600;
constexpr uint16_t kNoAisHeading = 4095;
// The vessel-watch alert of a target slot: instance slot + 1000, id 550
// with vessel watch 1, else 282.
constexpr int kVesselWatchInstanceBase = 1000;
constexpr int kVesselWatchAlertOne = 550;
constexpr int kVesselWatchAlertOther = 282;

struct RangeItem {
  const char* text;
  float nm;
};
// "DIST above" of the group " Hide sleeping AIS  ": [MenuSetup] ais_range.
constexpr RangeItem kSleepingRanges[] = {{"1 NM", 1},   {"3 NM", 3},   {"6 NM", 6},   {"12 NM", 12},      {"20 NM", 20},
                                         {"30 NM", 30}, {"40 NM", 40}, {"50 NM", 50}, {"no limit", 9999}};
// "Active range": [ShipData] ais_active.
constexpr RangeItem kActivationRanges[] = {{"off", 0},    {"1 NM", 1},   {"2 NM", 2},   {"3 NM", 3},        {"6 NM", 6},
                                           {"10 NM", 10}, {"15 NM", 15}, {"20 NM", 20}, {"no limit", 9999}};
// "Dist. limit" of the group " Lost active target ": [MenuSetup] ais_lost.
constexpr RangeItem kLostLimits[] = {{"0 (off)", 0}, {"1 NM", 1}, {"2 NM", 2}, {"3 NM", 3}, {"5 NM", 5}, {"10 NM", 10}};

// "Track": [MenuSetup] ais_track; at most 120 points are kept, so the long
// choices store one point every `skip` + 1 samples.
struct TrackItem {
  const char* text;
  int16_t minutes;
  int16_t skip;
};
constexpr TrackItem kTrackLengths[] = {
    {"off", 0, 0},           {"3 min.", 3, 0},        {"6 min.", 6, 0},        {"12 min.", 12, 0},
    {"20 min.", 20, 0},      {"30 min.", 30, 0},      {"45 min.", 45, 0},      {"1 h.  (1m)", 60, 0},
    {"1.5 h.(1m)", 90, 0},   {"2 h.  (1m)", 120, 0},  {"4 h.  (2m)", 120, 1},  {"6 h.  (3m)", 120, 2},
    {"12 h.(6m)", 120, 5},   {"24 h.(12m)", 120, 11},
};

// "CPA pos.": [MenuSetup] ais_show_cpa and targets_cpa_pos_all.
struct CpaItem {
  const char* text;
  bool showCpa;
  bool allActive;
};
constexpr CpaItem kCpaPositions[] = {{"Manual", false, false}, {"Dangers", true, false}, {"All active", true, true}};

// The check boxes that only store their flag, and where.
struct FlagBox {
  TCheckBox* TForm1::*box;
  const char* caption;
  bool Settings_typ::*flag;
};
const FlagBox kFlagBoxes[] = {
    {&TForm1::ckTargetNames, "Active target names", &Settings_typ::targets_show_name},
    {&TForm1::ckShowAtoN, "AIS AtoN", &Settings_typ::targets_show_aton},
    {&TForm1::ckShowSART, "AIS-SART", &Settings_typ::targets_show_sart},
    {&TForm1::ckShowAisSarAir, "AIS SAR Aircraft", &Settings_typ::targets_show_sarair},
};

template <typename Row, size_t N>
void FillItems(TComboBox* box, const Row (&rows)[N]) {
  for (const Row& r : rows) box->Items->Add(r.text);
}

// The table's row for `index`, or the nearest one for a stored index out of
// range (said in the debug output).
template <typename Row, size_t N>
int ClampIndex(int index, const Row (&)[N], const char* what) {
  const int clamped = std::clamp(index, 0, static_cast<int>(N) - 1);
  if (clamped != index)
    util::OutputDebugString(util::Format("<TForm1::%s> index %d outside 0..%d, %d taken", what, index,
                                         static_cast<int>(N) - 1, clamped));
  return clamped;
}

}  // namespace

void TForm1::CreateTargetSettingsTab() {
  TabAis = new TPanel(this);
  TabAis->Parent = MainPanel;
  TabAis->SetBounds(4, 210, MainPanel->Width - 8, 300);
  TabAis->Caption = "";
  TabAis->Hint = "TGT";
  TabAis->Visible = false;
  auto label = [this](int l, int t, const char* text) {
    auto* x = new TLabel(this);
    x->Parent = TabAis;
    x->Left = l;
    x->Top = t;
    x->Caption = text;
    return x;
  };
  auto combo = [this](int l, int t, int w) {
    auto* c = new TComboBox(this);
    c->Parent = TabAis;
    c->SetBounds(l, t, w, 22);
    c->Style = csDropDownList;
    return c;
  };
  auto check = [this](int l, int t, const char* caption) {
    auto* c = new TCheckBox(this);
    c->Parent = TabAis;
    c->SetBounds(l, t, 150, 20);
    c->Caption = caption;
    return c;
  };
  label(6, 4, " Hide sleeping AIS  ")->Name = "lbAisSleeping";
  label(6, 24, "DIST above")->Name = "lbAisDist";
  cmbAisRange = combo(90, 22, 90);
  FillItems(cmbAisRange, kSleepingRanges);
  ckAisClassB = check(6, 48, "Hide class B");
  txAisClassBMore = label(24, 68, "(DIST above active range)");
  txAisClassBMore->Visible = false;
  label(6, 92, "Active range")->Name = "lbAisActive";
  cmbAisActive = combo(90, 90, 90);
  FillItems(cmbAisActive, kActivationRanges);
  label(6, 118, "Track")->Name = "lbAisTrack";
  cmbAisTrack = combo(90, 116, 90);
  FillItems(cmbAisTrack, kTrackLengths);
  label(6, 144, " Lost active target ")->Name = "lbAisLost";
  label(6, 164, "Dist. limit")->Name = "lbAisLostDist";
  cmbAisLost = combo(90, 162, 90);
  FillItems(cmbAisLost, kLostLimits);
  ckLostAlarm = check(6, 186, "Alert when lost");
  label(6, 212, "CPA pos.")->Name = "lbCpaPos";
  cmbCpaPos = combo(90, 210, 90);
  FillItems(cmbCpaPos, kCpaPositions);
  ckAssRadarShow = check(190, 22, "Show associated as AIS");
  ckAisRelCrs = check(190, 46, "Relative COG vectors");
  int top = 70;
  for (const FlagBox& f : kFlagBoxes) {
    this->*f.box = check(190, top, f.caption);
    top += 24;
  }

  cmbAisRange->OnChange = Bind(this, &TForm1::cmbAisRangeChange);
  cmbAisActive->OnChange = Bind(this, &TForm1::cmbAisActiveChange);
  cmbAisTrack->OnChange = Bind(this, &TForm1::cmbAisTrackChange);
  cmbAisLost->OnChange = Bind(this, &TForm1::cmbAisLostChange);
  cmbCpaPos->OnChange = Bind(this, &TForm1::cmbCpaPosChange);
  ckAisClassB->OnClick = Bind(this, &TForm1::ckAisClassBClick);
  ckLostAlarm->OnClick = Bind(this, &TForm1::ckLostAlarmClick);
  ckAssRadarShow->OnClick = Bind(this, &TForm1::ckAssRadarShowClick);
  ckAisRelCrs->OnClick = Bind(this, &TForm1::ckAisRelCrsClick);
  ckTargetNames->OnClick = Bind(this, &TForm1::ckTargetNamesClick);
  ckShowAtoN->OnClick = Bind(this, &TForm1::ckShowAtoNClick);
  ckShowSART->OnClick = Bind(this, &TForm1::ckShowSARTClick);
  ckShowAisSarAir->OnClick = Bind(this, &TForm1::ckShowAisSarAirClick);
  for (TToolButton* b : {AisBtn, AisBtn2}) {
    b->OnClick = Bind(this, &TForm1::AisExecute);
    b->OnMouseDown = Bind(this, &TForm1::AisBtnMouseDown);
  }
}

void TForm1::PlaceSettingsPages(TWinControl* targetPage, TWinControl* setupPage) {
  if (targetPage) {
    TabAis->Parent = targetPage;
    TabAis->Align = alClient;
    TabAis->Visible = true;
  }
  if (setupPage) cmbSetup->Parent = setupPage;
}

// Start-up: the stored choices shown and applied as if the operator had
// made them (the activation range is only shown: the settings read gave
// its value already).
void TForm1::LoadTargetSettings() {
  cmbAisRange->ItemIndex = ClampIndex(Settings.ais_range, kSleepingRanges, "LoadTargetSettings");
  cmbAisRangeChange(nullptr);
  cmbAisActive->ItemIndex = ClampIndex(Settings.ais_active, kActivationRanges, "LoadTargetSettings");
  Settings.aisClassBRangeNm = Settings.aisActivationRangeNm;
  cmbAisLost->ItemIndex = ClampIndex(Settings.ais_lost, kLostLimits, "LoadTargetSettings");
  cmbAisLostChange(nullptr);
  cmbAisTrack->ItemIndex = ClampIndex(Settings.ais_track, kTrackLengths, "LoadTargetSettings");
  cmbAisTrackChange(nullptr);
  // The check boxes' clicks store the same values again.
  ckAisClassB->Checked = Settings.ais_hideB;
  txAisClassBMore->Visible = Settings.ais_hideB;
  ckAssRadarShow->Checked = Settings.show_ass_tgt_as_ais;
  // The target connector's options (TTD input and its correlation numbers
  // among them) before the serial ports open.
  TargetConnector.ApplySettings(Settings.sensor[kEntryRadarTargets1].id, Settings.ttd_corr_is_target_num,
                                Settings.show_ass_tgt_as_ais);
  ckAisRelCrs->Checked = Settings.targets_show_relcrs;
  for (const FlagBox& f : kFlagBoxes) (this->*f.box)->Checked = Settings.*f.flag;
  cmbCpaPos->ItemIndex = Settings.targets_cpa_pos_all ? 2 : (Settings.ais_show_cpa ? 1 : 0);
  // No alert for a lost target is offered at start: the box starts off.
  Settings.ais_lost_alarm = false;
  ckLostAlarm->Checked = false;
  ckLostAlarm->Enabled = false;
}

void TForm1::cmbAisRangeChange(TObject*) {
  const int index = cmbAisRange->ItemIndex;
  if (index < 0) return;
  Settings.ais_range = static_cast<int16_t>(ClampIndex(index, kSleepingRanges, "cmbAisRangeChange"));
  Settings.aisSleepingRangeNm = static_cast<int16_t>(kSleepingRanges[Settings.ais_range].nm);
  ReportSleepingTargetsHidden();
  AgeFarAisTargets();
}

void TForm1::AgeFarAisTargets() {
  const GeoPoint own = OwnPosition();
  const float sleeping = Settings.aisSleepingRangeNm;
  const float active = Settings.aisActivationRangeNm;
  for (int slot = kFirstAisSlot; slot <= kLastAisSlot; ++slot) {
    Arpa_typ& t = TargetTable[slot];
    if (t.number == -1) continue;
    const bool ais =
        t.kind == kTargetKindAis || (t.kind == kTargetKindRadar && t.aisDynamic.headingRaw < kNoAisHeading);
    if (!ais) continue;
    float distance = 0;
    double bearing = 0;
    RhumbBearingDistance(distance, bearing, t.pos, own);
    if (distance > sleeping && distance > active) t.ageSeconds = kSleepingAgeSeconds;
  }
  ApplySettingsCountdown = 1;
}

void TForm1::cmbAisActiveChange(TObject*) {
  const int index = cmbAisActive->ItemIndex;
  if (index < 0) return;
  Settings.ais_active = static_cast<int16_t>(ClampIndex(index, kActivationRanges, "cmbAisActiveChange"));
  const float range = kActivationRanges[Settings.ais_active].nm;
  Settings.aisActivationRangeNm = range;
  // Class B targets are hidden beyond the activation range.
  Settings.aisClassBRangeNm = range;
  for (int slot = 0; slot < kTargetSlots; ++slot) {
    Arpa_typ& t = TargetTable[slot];
    if (t.number == -1 || t.manualActivation) continue;
    t.tracked = range > t.range ? 1 : 0;
  }
  if (Settings.ais_hideB) ReportClassBHidden();
  AgeFarAisTargets();
}

void TForm1::cmbAisTrackChange(TObject*) {
  const int index = cmbAisTrack->ItemIndex;
  if (index < 0) return;
  Settings.ais_track_del = 0;
  Settings.ais_track = static_cast<int16_t>(ClampIndex(index, kTrackLengths, "cmbAisTrackChange"));
  Settings.aisTrackMinutes = kTrackLengths[Settings.ais_track].minutes;
  Settings.ais_track_del = kTrackLengths[Settings.ais_track].skip;
  ApplySettingsCountdown = 1;
}

void TForm1::cmbAisLostChange(TObject*) {
  const int index = cmbAisLost->ItemIndex;
  if (index < 0) return;
  Settings.ais_lost = static_cast<int16_t>(ClampIndex(index, kLostLimits, "cmbAisLostChange"));
  Settings.aisLostLimitNm = kLostLimits[Settings.ais_lost].nm;
}

void TForm1::cmbCpaPosChange(TObject*) {
  const int index = cmbCpaPos->ItemIndex;
  if (index < 0) return;
  const CpaItem& c = kCpaPositions[ClampIndex(index, kCpaPositions, "cmbCpaPosChange")];
  Settings.ais_show_cpa = c.showCpa;
  Settings.targets_cpa_pos_all = c.allActive;
}

void TForm1::ckAisClassBClick(TObject*) {
  Settings.ais_hideB = ckAisClassB->Checked;
  txAisClassBMore->Visible = Settings.ais_hideB;
  ReportClassBHidden();
}

// The box's state is what is kept (the alert it names is not raised by
// anything yet).
void TForm1::ckLostAlarmClick(TObject*) { Settings.ais_lost_alarm = ckLostAlarm->Checked; }

void TForm1::ckAssRadarShowClick(TObject*) {
  Settings.show_ass_tgt_as_ais = ckAssRadarShow->Checked;
  TargetConnector.showAssociatedAsAis = Settings.show_ass_tgt_as_ais;
}

void TForm1::ckAisRelCrsClick(TObject*) { SetRelativeVectors(ckAisRelCrs->Checked); }

void TForm1::StoreTargetFlag(TCheckBox* box) {
  for (const FlagBox& f : kFlagBoxes)
    if (this->*f.box == box) Settings.*f.flag = box->Checked;
}

void TForm1::ckTargetNamesClick(TObject*) { StoreTargetFlag(ckTargetNames); }
void TForm1::ckShowAtoNClick(TObject*) { StoreTargetFlag(ckShowAtoN); }
void TForm1::ckShowSARTClick(TObject*) { StoreTargetFlag(ckShowSART); }
void TForm1::ckShowAisSarAirClick(TObject*) { StoreTargetFlag(ckShowAisSarAir); }

void TForm1::AisExecute(TObject* Sender) {
  if (Sender == AisBtn2)
    AisBtn->Down = AisBtn2->Down.get();
  else
    AisBtn2->Down = AisBtn->Down.get();
  AisBtnMouseDown(Sender, mbLeft, {}, 0, 0);
  // The AIS display off: no target is watched any longer, so the
  // vessel-watch alert of every target goes.
  if (Settings.ais_vessel_watch >= 1 && !AisBtn->Down && AlarmManagerInstance) ClearVesselWatchAlerts();
}

void TForm1::ClearVesselWatchAlerts() {
  const int id = Settings.ais_vessel_watch == 1 ? kVesselWatchAlertOne : kVesselWatchAlertOther;
  std::vector<int> instances;
  for (const TAlarm& a : AlarmManagerInstance->Alerts())
    if (a.active && a.id == id && a.instance >= kVesselWatchInstanceBase &&
        a.instance < kVesselWatchInstanceBase + kTargetSlots)
      instances.push_back(a.instance);
  for (int instance : instances) AlarmManagerInstance->ClearAlert(instance, id);
}

void TForm1::AisBtnMouseDown(TObject*, TMouseButton Button, TShiftState, int, int) {
  NoteOperatorActivity(0);
  if (Button == mbLeft) {
    ChartEvents.mainViewOverlayRedraw = true;
    if (ArpaDlg && ArpaDlg->Visible && SelectedTargetIndex >= 0 && SelectedTargetIndex <= kTargetSlots &&
        TargetTable[SelectedTargetIndex].kind == kTargetKindAis)
      ArpaDlg->Hide();
  } else if (Button == mbRight && AisListDlg) {
    if (AisListDlg->Visible)
      AisListDlg->Hide();
    else
      AisListDlg->Show();
  }
}

}  // namespace kovren

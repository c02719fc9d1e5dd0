// The Safety tab of the tool pages: the ship's draught, the safety contour
// and safety depth (edits with up-downs, typed numbers by the shared rule
// of TForm1TypedEntries.cpp), the anti-grounding look-ahead and sector, the warning
// switches and the standby ("harbour") mode with its panel over the chart.
//
// The handlers keep the values consistent: the safety contour is never
// shallower than the draught (in whole metres, rounded up) nor than the
// lowest safety value [Setup] safe_depth. Standby lowers the check to its
// minimum (10 s look-ahead, ± 1 m sector), shows all depth contours in four
// shades around the harbour safety contour, and gives every saved choice
// back when it ends, except a choice the operator changed meanwhile.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "alerts/AlarmManager.h"
#include "chartview/DisplayPresets.h"
#include "chartview/MapView.h"
#include "chartview/TMapConfig.h"
#include "mainwindow/SafetyChoices.h"
#include "mainwindow/TForm1.h"

#include "links/forms/TCRoutesDlg.h"
#include "mainwindow/TypedNumbers.h"
#include "platform/util/Text.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TPageControl.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TUpDown.h"
#include "routes/RouteTypes.h"
#include "shell/DisplayState.h"
#include "mainwindow/TForm1Alarm.h"
#include "shell/GlobalTables.h"
#include "shell/Settings.h"
#include "shell/StartupState.h"
#include "shell/TextFormats.h"

namespace kovren {

using namespace vcl;

namespace {

constexpr short kDraughtMax = 500;     // tenths of a metre
constexpr short kContourMax = 1000;    // metres
constexpr double kMinimumSpeedKn = 0.2;
constexpr int kEditHeight = 25;

// The plain switches of the Safety tab: the box, its caption, the setting
// (read and written through the two functions) and what follows a click.
struct SafetySwitch {
  TCheckBox* TForm1::*box;
  const char* name;
  const char* caption;
  bool (*get)();
  void (*set)(bool);
  bool needsAlarmManager;
};
const SafetySwitch kSafetySwitches[] = {
    {&TForm1::ckAlarmWp, "ckAlarmWp", "New WP / CTS alarm", [] { return Settings.alarm_wp; },
     [](bool on) { Settings.alarm_wp = on; }, false},
    {&TForm1::ckSafeHazards, "ckSafeHazards", "Auto danger display", [] { return Settings.auto_safe_haz != 0; },
     [](bool on) { Settings.auto_safe_haz = on ? 1 : 0; }, false},
    {&TForm1::ckSpesAreWarn, "ckSpesAreWarn", "Special cond. warning", [] { return Settings.warning_special; },
     [](bool on) {
       Settings.warning_special = on;
       AlarmManagerInstance->SetSpecialAreaAlertMode(on);
     },
     true},
    {&TForm1::ckNavHazWarn, "ckNavHazWarn", "Nav. hazard warning", [] { return Settings.warning_navhazards; },
     [](bool on) {
       Settings.warning_navhazards = on;
       AlarmManagerInstance->SetHazardAlertMode(on);
     },
     true},
    {&TForm1::ckShortWarnInterval, "ckShortWarnInterval", "60s warning interval",
     [] { return Settings.warning_repeat_60s; }, [](bool on) { Settings.warning_repeat_60s = on; }, false},
};

int CeilMetres(int tenths) { return static_cast<int>(std::ceil(tenths / 10.0)); }

// The draught (tenths) within its bounds: [Setup] draught_max (when one is
// set), then draught_min, then 500.
int BoundedDraught(int v) {
  int d = v;
  if (Settings.draught_max > 0 && d > Settings.draught_max) d = Settings.draught_max;
  if (d < Settings.draught_min) d = Settings.draught_min;
  if (d > kDraughtMax) d = kDraughtMax;
  return d;
}

std::string Metres(int m) { return util::Format(" %d m", m); }

}  // namespace

void TForm1::CreateSafetyTab() {
  // The draught and safety edits come from the data panel's safety block;
  // each gets its up-down.
  pnSafety->Parent = TabSafety;
  pnSafety->SetBounds(2, 2, 290, 84);
  auto updown = [this](TEdit* edit, const char* name, short lo, short hi) {
    auto* ud = new TUpDown(this);
    ud->Parent = pnSafety;
    ud->Name = name;
    ud->SetBounds(edit->Left + edit->Width, edit->Top, 16, edit->Height);
    ud->Min = lo;
    ud->Max = hi;
    return ud;
  };
  edDraught->Name = "edDraught";
  edSafetyContour->Name = "edSafetyContour";
  edSafetyDepth->Name = "edSafetyDepth";
  udDraught = updown(edDraught, "udDraught", 1, kDraughtMax);
  udSafetyContour = updown(edSafetyContour, "udSafetyContour", 0, kContourMax);
  udSafetyDepth = updown(edSafetyDepth, "udSafetyDepth", 0, kContourMax);
  udDraught->OnChangingEx = [this](TObject* s, bool& a, short v, TUpDownDirection d) {
    udDraughtChangingEx(s, a, v, static_cast<int>(d));
  };
  udSafetyContour->OnChangingEx = [this](TObject* s, bool& a, short v, TUpDownDirection d) {
    udSafetyContourChangingEx(s, a, v, static_cast<int>(d));
  };
  udSafetyDepth->OnChangingEx = [this](TObject* s, bool& a, short v, TUpDownDirection d) {
    udSafetyDepthChangingEx(s, a, v, static_cast<int>(d));
  };
  edDraught->OnKeyUp = Bind(this, &TForm1::edDraughtKeyUp);
  edSafetyContour->OnKeyUp = Bind(this, &TForm1::edSafetyContourKeyUp);
  edSafetyDepth->OnKeyUp = Bind(this, &TForm1::edSafetyDepthKeyUp);
  for (TEdit* edit : {edDraught, edSafetyContour, edSafetyDepth}) CommitTypedEntryOnEnterAndExit(edit);

  auto list = [this](const char* name, int top) {
    auto* box = new TComboBox(this);
    box->Parent = TabSafety;
    box->Name = name;
    box->SetBounds(150, top, 130, 22);
    box->Style = csDropDownList;
    return box;
  };
  auto label = [this](int top, const char* text) {
    auto* l = new TLabel(this);
    l->Parent = TabSafety;
    l->Left = 8;
    l->Top = top + 3;
    l->Caption = text;
    return l;
  };
  label(90, "Look-ahead")->Name = "lbForward";
  cbFwd = list("cbFwd", 90);
  for (const LookAheadChoice& c : kLookAheadChoices) cbFwd->Items->Add(c.text);
  cbFwd->OnChange = Bind(this, &TForm1::cbFwdChange);
  label(116, "Sector");
  cbSector = list("cbSector", 116);
  for (const CorridorChoice& c : kCorridorChoices) cbSector->Items->Add(c.text);
  cbSector->OnChange = Bind(this, &TForm1::cbSectorChange);

  int top = 142;
  auto place = [&](TCheckBox* c) {
    c->Parent = TabSafety;
    c->SetBounds(8, top, 270, 20);
    top += 21;
  };
  for (const SafetySwitch& row : kSafetySwitches) {
    TCheckBox*& box = this->*row.box;
    if (!box) box = new TCheckBox(this);
    box->Name = row.name;
    box->Caption = row.caption;
    box->Visible = true;
    box->OnClick = Bind(this, &TForm1::SafetySwitchClick);
    place(box);
  }
  ckWorldCheck->Caption = "Check non-ENC bases";
  place(ckWorldCheck);
  ckNoAlarm->OnClick = Bind(this, &TForm1::ckNoAlarmClick);
  place(ckNoAlarm);

  // "HARBOUR MODE" over the chart, left of the data panel, while standby
  // is on; a click on it or its labels ends standby.
  AlarmOffPanel = new TPanel(this);
  AlarmOffPanel->Parent = this;
  AlarmOffPanel->Name = "AlarmOffPanel";
  AlarmOffPanel->SetBounds(MainPanel->Left - 240, MainPanel->Top + 4, 236, 92);
  AlarmOffPanel->Caption = "";
  AlarmOffPanel->Hint = "Click to turn harbour mode Off";
  AlarmOffPanel->ShowHint = true;
  AlarmOffPanel->Visible = false;
  AlarmOffPanel->OnClick = Bind(this, &TForm1::AlarmOffPanelClick);
  const char* lines[] = {"HARBOUR MODE", "", "Minimum check time /  width", "Route check uses safety depth"};
  for (int i = 0; i < 4; ++i) {
    auto* l = new TLabel(this);
    l->Parent = AlarmOffPanel;
    l->SetBounds(8, 4 + i * 21, 220, 20);
    l->Caption = lines[i];
    l->OnClick = Bind(this, &TForm1::AlarmOffPanelClick);
    if (i == 1) lblHarbourContour = l;
  }
  lblHarbourContour->Caption = util::Format("Safety contour %d m", Settings.harbour_mode_safety_contour);
}

void TForm1::LoadSafetySettingsIntoTab() {
  for (const SafetySwitch& row : kSafetySwitches) {
    TCheckBox* box = this->*row.box;
    const TNotifyEvent click = box->OnClick;
    box->OnClick = nullptr;
    box->Checked = row.get();
    box->OnClick = click;
  }
  lblHarbourContour->Caption = util::Format("Safety contour %d m", Settings.harbour_mode_safety_contour);
  // The draught's up-down spans [Setup] draught_min to draught_max (when
  // the setup gave one).
  udDraught->Min = static_cast<short>(std::max<int>(1, Settings.draught_min));
  udDraught->Max = static_cast<short>(Settings.draught_max > 0 ? std::min<int>(kDraughtMax, Settings.draught_max)
                                                               : kDraughtMax);
  // The contour never shallower than the draught (set before the
  // positions, which are held within the limits).
  udSafetyContour->Min = static_cast<short>(std::max<int>(CeilMetres(Settings.draught), Settings.safe_depth));
  // The up-downs take the stored values without their handlers; the edits
  // show them.
  for (auto [ud, value] : {std::pair{udDraught, int(Settings.draught)}, std::pair{udSafetyContour, int(Settings.safety)},
                           std::pair{udSafetyDepth, int(Settings.safety_depth)}}) {
    const auto handler = ud->OnChangingEx;
    ud->OnChangingEx = nullptr;
    ud->Position = static_cast<short>(std::clamp<int>(value, ud->Min, ud->Max));
    ud->OnChangingEx = handler;
  }
  typing_ = nullptr;
  edDraught->Text = util::Format(" %.1f m", Settings.draught / 10.0);
  edSafetyContour->Text = Metres(Settings.safety);
  edSafetyDepth->Text = Metres(Settings.safety_depth);
  cbFwd->ItemIndex = std::clamp<int>(Settings.safe_fwd, 0, int(kLookAheadChoices.size()) - 1);
  cbSector->ItemIndex = std::clamp<int>(Settings.safe_sector, 0, int(kCorridorChoices.size()) - 1);
  cbFwdChange(nullptr);
  cbSectorChange(nullptr);
}

// --- draught, safety contour, safety depth ----------------------------------------

void TForm1::udDraughtChangingEx(TObject*, bool& AllowChange, short NewValue, int) {
  AllowChange = true;
  const int draught = BoundedDraught(std::clamp<int>(NewValue, udDraught->Min, udDraught->Max));
  Settings.draught = draught;
  const int lowest = std::max<int>(CeilMetres(draught), Settings.safe_depth);
  udSafetyContour->Min = static_cast<short>(std::min<int>(lowest, kContourMax));
  if (EditQuiet()) edDraught->Text = util::Format(" %.1f m", draught / 10.0);
  if (!standbyMode && Settings.safety * 10 < draught) {
    const int w = std::min<int>(lowest, kContourMax);
    Settings.safety = static_cast<int16_t>(w);
    Settings.safety_depth = static_cast<int16_t>(w);
    edSafetyContour->Text = Metres(w);
    edSafetyDepth->Text = Metres(w);
    udSafetyContour->Position = static_cast<short>(w);
    udSafetyDepth->Position = static_cast<short>(w);
  }
  // The route generator takes the draught while its window is open.
  if (CRoutesDlg) CRoutesDlg->DraughtChanged();
}

void TForm1::udSafetyContourChangingEx(TObject*, bool& AllowChange, short NewValue, int) {
  AllowChange = true;
  if (!SettingsLoaded) return;
  const int v = NewValue;
  const int harbour = Settings.harbour_mode_safety_contour;
  if (!standbyMode || v != harbour) {
    const int draughtMetres = CeilMetres(Settings.draught);
    int contour = 0;
    if (draughtMetres >= v || v < Settings.safe_depth)
      contour = std::max<int>(Settings.safe_depth, draughtMetres);
    else
      contour = std::min<int>(v, udSafetyContour->Max);
    Settings.safety = static_cast<int16_t>(contour);
    standbyMode = false;
    Settings.safety_depth = static_cast<int16_t>(contour);
    udSafetyDepth->Position = static_cast<short>(contour);
  }
  if (EditQuiet()) {
    edSafetyContour->Text = Metres(standbyMode ? harbour : Settings.safety);
    if (!standbyMode) edSafetyDepth->Text = edSafetyContour->Text;
  }
  if (!standbyMode) RouteRecheckDelay = 3;
  ApplySettingsCountdown = 1;
  if (v != harbour && ckNoAlarm->Checked) ckNoAlarm->Checked = false;
}

void TForm1::udSafetyDepthChangingEx(TObject*, bool& AllowChange, short NewValue, int) {
  AllowChange = true;
  if (!SettingsLoaded) return;
  const int depth = std::clamp<int>(NewValue, udSafetyDepth->Min, udSafetyDepth->Max);
  Settings.safety_depth = static_cast<int16_t>(depth);
  if (EditQuiet()) edSafetyDepth->Text = Metres(depth);
  // In standby the route check goes by the safety depth: both routes are
  // checked again at once.
  if (standbyMode)
    for (R_typ* route : {&PrimaryRoute, &SecondaryRoute})
      if (route->count > 0) route->checkPending = 1;
  ApplySettingsCountdown = 1;
}

void TForm1::edDraughtKeyUp(TObject* Sender, WORD&, TShiftState) { SafetyEditKeyUp(Sender); }
void TForm1::edSafetyContourKeyUp(TObject* Sender, WORD&, TShiftState) { SafetyEditKeyUp(Sender); }
void TForm1::edSafetyDepthKeyUp(TObject* Sender, WORD&, TShiftState) { SafetyEditKeyUp(Sender); }

void TForm1::SafetyEditKeyUp(TObject* Sender) {
  NoteEditKey();
  TypedEntryKeyUp(Sender);
}

// The three edits from the settings (the contour edit shows the harbour
// contour while standby is on).
void TForm1::LoadSafetyEditTexts() {
  edDraught->Text = util::Format(" %.1f m", Settings.draught / 10.0);
  edSafetyContour->Text = Metres(standbyMode ? Settings.harbour_mode_safety_contour : Settings.safety);
  edSafetyDepth->Text = Metres(Settings.safety_depth);
}

// --- look-ahead and sector -----------------------------------------------------------

void TForm1::SetViewAntiGrounding(MapView* view, bool excludeNonEnc) {
  if (!view) return;
  view->SetAntiGroundingParams(Settings.boat_height, LookAheadSecondsForChoice(Settings.safe_fwd), sectorHalfWidth, 0,
                               kMinimumSpeedKn, excludeNonEnc);
}

void TForm1::cbFwdChange(TObject*) {
  const int index = std::max(0, cbFwd->ItemIndex.get());
  Settings.safe_fwd = static_cast<int16_t>(index);
  lookAheadSeconds = LookAheadSecondsForChoice(index);
  // A choice made during standby stays when standby ends.
  if (index != 0 && standbyMode) savedLookAheadIndex = -1;
  SetViewAntiGrounding(overview(), overviewExcludesNonEnc);
  if (!overviewScaleFixed) {
    overviewScaleLevel = LookAheadForChoice(index).overviewScaleLevel;
    UpdateOverviewScale();
  }
}

void TForm1::cbSectorChange(TObject*) {
  const int index = std::max(0, cbSector->ItemIndex.get());
  Settings.safe_sector = static_cast<int16_t>(index);
  sectorHalfWidth = CorridorHalfWidthForChoice(index);
  if (index != 0 && standbyMode) savedSectorIndex = -1;
  SetViewAntiGrounding(overview(), overviewExcludesNonEnc);
}

// --- switches ----------------------------------------------------------------------

void TForm1::ckWorldCheckClick(TObject*) {
  Settings.ag_world = ckWorldCheck->Checked;
  SetViewAntiGrounding(mainView(), !ckWorldCheck->Checked);
  SetViewAntiGrounding(overview(), overviewExcludesNonEnc);
  CheckRoute();
}

void TForm1::SafetySwitchClick(TObject* Sender) {
  for (const SafetySwitch& row : kSafetySwitches) {
    if (Sender != this->*row.box) continue;
    if (row.needsAlarmManager && !AlarmManagerInstance) return;
    row.set((this->*row.box)->Checked);
  }
}

// --- standby -------------------------------------------------------------------------

void TForm1::ckNoAlarmClick(TObject*) {
  // Unchecking the box from here runs this handler again: the outer run
  // does the work.
  if (standbySwitching_) return;
  standbySwitching_ = true;
  if (Settings.harbour_mode_max_speed > 0 && OwnShipState.ownSog > Settings.harbour_mode_max_speed)
    ckNoAlarm->Checked = false;
  standbyMode = ckNoAlarm->Checked;
  // No audible alarm and no alarm relay in standby (the alert manager and
  // the relay read the process's standby state).
  StandbyMode = standbyMode;
  TMapConfig* config = CurrentMapConfig;
  auto setContourBox = [this](int id, bool on) {
    TCheckBox* box = csCheck[static_cast<size_t>(id)];
    if (box && box->Checked != on) box->Checked = on;  // its click runs ckCSClick
  };
  // The contour edit shows the contour in use, unless it is being typed
  // into.
  const bool rewrite = EditQuiet();
  if (standbyMode) {
    if (rewrite) edSafetyContour->Text = Metres(Settings.harbour_mode_safety_contour);
    AlarmOffPanel->Visible = true;
    AlarmOffPanel->BringToFront();
    ArrangePanels();
    if (Settings.harbour_mode_max_time > 0) standbyStart = ShipTimeNow();
    savedLookAheadIndex = cbFwd->ItemIndex;
    cbFwd->ItemIndex = 0;
    cbFwdChange(nullptr);
    savedSectorIndex = cbSector->ItemIndex;
    cbSector->ItemIndex = 0;
    cbSectorChange(nullptr);
    for (auto [id, saved] : {std::pair{int(kCfgDepthContours), &savedAllContours},
                             std::pair{int(kCfgFourShades), &savedFourShades}}) {
      TCheckBox* box = csCheck[static_cast<size_t>(id)];
      *saved = box ? (box->Checked ? 1 : 0) : -1;
      if (box && !box->Checked) setContourBox(id, true);
    }
    if (config) {
      savedShallowContour = config->GetDouble(kCfgShallowContour);
      savedDeepContour = config->GetDouble(kCfgDeepContour);
      config->SetDouble(kCfgShallowContour, Settings.safety);
      config->SetDouble(kCfgDeepContour, Settings.safety);
    }
    if (mainView()) mainView()->SetStandbyMode(true);
  } else {
    if (rewrite) edSafetyContour->Text = Metres(Settings.safety);
    if (cbFwd->ItemIndex == 0 && savedLookAheadIndex >= 0) {
      cbFwd->ItemIndex = savedLookAheadIndex;
      cbFwdChange(nullptr);
    }
    if (cbSector->ItemIndex == 0 && savedSectorIndex >= 0) {
      cbSector->ItemIndex = savedSectorIndex;
      cbSectorChange(nullptr);
    }
    if (savedAllContours >= 0) setContourBox(kCfgDepthContours, savedAllContours == 1);
    if (savedFourShades >= 0) setContourBox(kCfgFourShades, savedFourShades == 1);
    if (config) {
      if (savedShallowContour >= 0) config->SetDouble(kCfgShallowContour, savedShallowContour);
      if (savedDeepContour >= 0) config->SetDouble(kCfgDeepContour, savedDeepContour);
    }
    savedLookAheadIndex = savedSectorIndex = savedAllContours = savedFourShades = -1;
    savedShallowContour = savedDeepContour = -1;
    AlarmOffPanel->Visible = false;
    ArrangePanels();
    if (mainView()) mainView()->SetStandbyMode(false);
  }
  ApplySettingsCountdown = 1;
  // The alarm relay follows at once.
  RefreshAlertBox();
  standbySwitching_ = false;
}

void TForm1::AlarmOffPanelClick(TObject*) {
  if (ckNoAlarm->Checked) ckNoAlarm->Checked = false;  // its click leaves standby
}

// Standby is a mode of the off-lane alarm: without it nothing is limited.
// With no speed limit the step has nothing to do outside standby.
bool TForm1::StandbyLimitsDue() {
  return Settings.alarm_lane && (Settings.harbour_mode_max_speed > 0 || standbyMode);
}

// Standby ends when the ship is faster than the harbour mode's speed limit
// (the switch stays disabled until the ship is down to the limit again) or
// when it has lasted longer than the time limit. Unticking the switch runs
// its click, which ends standby.
void TForm1::TickStandbyLimits() {
  const auto endStandby = [this] {
    if (ckNoAlarm->Checked)
      ckNoAlarm->Checked = false;
    else if (standbyMode)
      ckNoAlarmClick(nullptr);
  };
  const float maxSpeed = Settings.harbour_mode_max_speed;
  if (maxSpeed > 0) {
    if (OwnShipState.ownSog > maxSpeed) {
      if (standbyMode) endStandby();
      if (ckNoAlarm->Enabled) ckNoAlarm->Enabled = false;
    } else if (!ckNoAlarm->Enabled) {
      ckNoAlarm->Enabled = true;
    }
  }
  // Compared in whole milliseconds: a limit of ten minutes still holds at
  // exactly ten minutes, whatever the rounding of the day fractions.
  const int32_t minutes = Settings.harbour_mode_max_time;
  if (standbyMode && minutes > 0 &&
      std::llround((ShipTimeNow() - standbyStart) * 86400000.0) > static_cast<long long>(minutes) * 60000)
    endStandby();
}

}  // namespace kovren

// The tool pages over the chart (ToolDlg) with the operator's settings
// tabs, and the Setup and Boat tabs: the sensor status window and the
// position offset panel, the alarm volume, hints, wheel zoom and camera
// control, the auxiliary menu; the own-ship symbol's offset and follow
// sensitivity, course vector, double circle and outline, automatic route
// activation and the wheel-over distance.
//
// Every switch of a tab is one row of a settings table (control, caption,
// setting): the rows put the settings into the controls at start-up and
// the one click handler of each table writes them back.
#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <filesystem>
#include <string>

#include "chartview/DisplayPresets.h"
#include "chartview/TMapConfig.h"
#include "mainwindow/PlacedLabel.h"
#include "mainwindow/ColourScheme.h"
#include "mainwindow/SafetyChoices.h"
#include "mainwindow/TForm1.h"
#include "mainwindow/TForm1Alarm.h"
#include "mainwindow/TypedNumbers.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/IniFile.h"
#include "platform/util/Paths.h"
#include "platform/util/Text.h"
#include "platform/util/Ticks.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TPageControl.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/vcl/TTimer.h"
#include "platform/vcl/TTrackBar.h"
#include "platform/vcl/TUpDown.h"
#include "platform/zeza/Geodesy.h"
#include "sensors/DisplayControl.h"
#include "sensors/TSetupPort.h"
#include "routes/RouteTypes.h"
#include "shell/DriverLibraries.h"
#include "shell/GlobalTables.h"
#include "shell/MainSettingsFile.h"
#include "shell/MonitorFile.h"
#include "shell/Settings.h"
#include "shell/SettingsBlock.h"
#include "shell/StartupState.h"
#include "texts/NumberedMessages.h"

namespace kovren {

using namespace vcl;

namespace {

constexpr uint64_t kEditQuietMs = 800;
constexpr int kTabEditHeight = 25;
constexpr int kToolPagesWidth = 300;
// The Setup tab's chart menu, with the chart-set list below it.
constexpr int kChartMenuTop = 268;

// A bool setting edited by a check box: the control, its caption, the
// setting.
struct SwitchRow {
  TCheckBox* TForm1::*box;
  const char* name;
  const char* caption;
  bool Settings_typ::*setting;
};
constexpr SwitchRow kBoatSwitches[] = {
    {&TForm1::ckCurvedVector, "ckCurvedVector", "ROT Curved ", &Settings_typ::curved_vector},
    {&TForm1::ckShipsign, "ckShipsign", "Show double circle", &Settings_typ::shipsign},
    {&TForm1::ckShipoutline, "ckShipoutline", "Show ship outline", &Settings_typ::shipoutline},
    {&TForm1::ckRouteActivate, "ckRouteActivate", "Auto route activate", &Settings_typ::rt_activate},
};

// The auxiliary menu: item 0 is its title; its items come from the
// language file's [MenuSetup] keys (English texts when missing).
struct AuxItem {
  const char* key;  // nullptr: a fixed text
  const char* text;
};
constexpr AuxItem kAuxItems[] = {
    {"5a", "Service"},       {"5b", "Reload monitor settings"}, {"5c", "Conning mode 1"}, {"5d", "Conning mode 2"},
    {nullptr, "Export DB Status"}, {"5f", "Function keys"},
};
// The monitor's calibration commands, one every 100 ms: brightness,
// contrast, colour temperature, red, green, blue level, closing command.
constexpr int kMonitorCalibrationCommands[] = {12, 13, 14, 15, 16, 17, 18};

TCheckBox* Check(TForm1* owner, TWinControl* parent, int l, int t, const char* name, const char* caption) {
  auto* c = new TCheckBox(owner);
  c->Parent = parent;
  c->Name = name;
  c->SetBounds(l, t, kToolPagesWidth - 16, 20);
  c->Caption = caption;
  return c;
}

TTabSheet* Sheet(TForm1* owner, TPageControl* pages, const char* name, const char* caption) {
  auto* s = new TTabSheet(owner);
  s->Name = name;
  s->PageControl = pages;
  s->Caption = caption;
  return s;
}

// Focuses a control of a tab that was just shown; a control that cannot
// take the focus is passed over.
void FocusOnce(TWinControl* c) {
  try {
    if (c && c->Visible && c->CanFocus()) {
      c->SetFocus();
      c->Invalidate();
    }
  } catch (const std::exception& e) {
    util::OutputDebugString(std::string("<TForm1::Tab*Show> focus not taken: ") + e.what());
  }
}

}  // namespace

bool TForm1::EditQuiet() const { return util::GetTickCount64() - LastEditKeyTime > kEditQuietMs; }

void TForm1::NoteEditKey() {
  LastEditKeyTime = util::GetTickCount64();
  EditRefreshDelay = 2;
}

void TForm1::CreateSettingsTabs() {
  MakeToolPageControl();
  TabSetup = Sheet(this, ToolDlg, "TabSetup", "Setup");
  TabBoat = Sheet(this, ToolDlg, "TabBoat", "Boat");
  TabSafety = Sheet(this, ToolDlg, "TabSafety", "Safe");
  TabSetup->OnShow = Bind(this, &TForm1::TabSetupShow);
  TabBoat->OnShow = Bind(this, &TForm1::TabBoatShow);

  // Setup tab.
  auto toggle = [this](const char* name, const char* caption, int left) {
    auto* b = new TSpeedButton(this);
    b->Parent = TabSetup;
    b->Name = name;
    b->SetBounds(left, 4, 130, 24);
    b->Caption = caption;
    b->AllowAllUp = true;
    b->GroupIndex = left + 100;  // a group of its own
    return b;
  };
  btnNmeaData = toggle("btnNmeaData", "Sensor input", 4);
  btnNmeaData->OnClick = Bind(this, &TForm1::btnNmeaDataClick);
  btnPosOffset = toggle("btnPosOffset", "Position offset", 140);
  btnPosOffset->OnClick = Bind(this, &TForm1::btnPosOffsetClick);
  txAlarmVolume = PlaceLabel(this, TabSetup, 4, 34, "Alarm volume");
  txAlarmVolume->Name = "lbAlarmVolume";
  tbAlarmVolume = new TTrackBar(this);
  tbAlarmVolume->Parent = TabSetup;
  tbAlarmVolume->Name = "tbAlarmVolume";
  tbAlarmVolume->SetBounds(4, 50, 200, 28);
  tbAlarmVolume->Min = 0;
  tbAlarmVolume->Max = 4;
  tbAlarmVolume->Position = 2;
  tbAlarmVolume->OnChange = Bind(this, &TForm1::tbAlarmVolumeChange);
  ckHints = Check(this, TabSetup, 4, 84, "ckHints", "Show help hints");
  ckHints->OnClick = Bind(this, &TForm1::ckHintsClick);
  ckScrollWheel = Check(this, TabSetup, 4, 106, "ckScrollWheel", "Scrol lWheel zoom");
  ckScrollWheel->OnClick = Bind(this, &TForm1::ckScrollWheelClick);
  ckCamera = Check(this, TabSetup, 4, 128, "ckCamera", "Camera control");
  ckCamera->OnClick = Bind(this, &TForm1::ckCameraClick);
  cmbAux = new TComboBox(this);
  cmbAux->Parent = TabSetup;
  cmbAux->Name = "cmbAux";
  cmbAux->SetBounds(4, 154, 200, 22);
  cmbAux->Style = csDropDownList;
  cmbAux->OnChange = Bind(this, &TForm1::cmbAuxChange);
  LoadAuxMenuTexts(nullptr);
  // The chart menu and the chart sets in use, under the overview speed
  // (the language, time zone and overview speed rows come between).
  cmbSetup->Parent = TabSetup;
  cmbSetup->SetBounds(4, kChartMenuTop, 200, 22);
  cklDataSet->Parent = TabSetup;
  cklDataSet->SetBounds(4, kChartMenuTop + 26, kToolPagesWidth - 16, cklDataSet->Height);

  // Boat tab: the follow track bars made with the chart following, the
  // course vector, the switches and the wheel-over distance.
  PlaceLabel(this, TabBoat, 4, 4, "Boat symbol offcenter")->Name = "lbBoatOff";
  for (auto [bar, top] : {std::pair{tbBoatOff, 20}, std::pair{tbBoatSens, 70}}) {
    if (!bar) continue;
    bar->Parent = TabBoat;
    bar->SetBounds(4, top, 200, 28);
    bar->Visible = true;
  }
  PlaceLabel(this, TabBoat, 4, 54, "Auto sensitivity")->Name = "lbBoatSens";
  PlaceLabel(this, TabBoat, 4, 104, " Course vector ")->Name = "lbBoatVector";
  cbBoatVector = new TComboBox(this);
  cbBoatVector->Parent = TabBoat;
  cbBoatVector->Name = "cbBoatVector";
  cbBoatVector->SetBounds(4, 120, 100, 22);
  cbBoatVector->Style = csDropDownList;
  for (int32_t minutes : kVectorMinutes) cbBoatVector->Items->Add(util::Format(" %d min.", minutes));
  cbBoatVector->OnChange = Bind(this, &TForm1::cbBoatVectorChange);
  int top = 148;
  for (const SwitchRow& row : kBoatSwitches) {
    this->*row.box = Check(this, TabBoat, 4, top, row.name, row.caption);
    (this->*row.box)->OnClick = Bind(this, &TForm1::BoatSwitchClick);
    top += 22;
  }
  PlaceLabel(this, TabBoat, 4, top + 4, "Wheel-over")->Name = "lbWheelover";
  edWheelover = new TEdit(this);
  edWheelover->Parent = TabBoat;
  edWheelover->Name = "edWheelover";
  edWheelover->SetBounds(90, top, 90, kTabEditHeight);
  edWheelover->OnKeyUp = Bind(this, &TForm1::edWheeloverKeyUp);
  CommitTypedEntryOnEnterAndExit(edWheelover);
  udWheelover = new TUpDown(this);
  udWheelover->Parent = TabBoat;
  udWheelover->Name = "udWheelover";
  udWheelover->SetBounds(180, top, 16, kTabEditHeight);
  udWheelover->Min = -1;
  udWheelover->Max = 100;
  udWheelover->OnChangingEx = [this](TObject* s, bool& allow, short v, TUpDownDirection d) {
    udWheeloverChangingEx(s, allow, v, static_cast<int>(d));
  };

}

void TForm1::LoadSettingsIntoTabs() {
  // The controls take the settings with their handlers held back: the
  // handlers would write the same values again, or act on the loading.
  struct Held {
    TCheckBox* box;
    TNotifyEvent click;
  };
  std::vector<Held> held;
  auto setCheck = [&](TCheckBox* box, bool on) {
    if (!box || box->Checked == on) return;
    held.push_back({box, box->OnClick});
    box->OnClick = nullptr;
    box->Checked = on;
  };
  const Settings_typ& s = Settings;
  for (const SwitchRow& row : kBoatSwitches) setCheck(this->*row.box, s.*row.setting);
  setCheck(ckHints, s.hints);
  setCheck(ckScrollWheel, s.wheel_zoom);
  for (const Held& h : held) h.box->OnClick = h.click;
  cbBoatVector->ItemIndex = std::clamp<int>(s.boat_vector, 0, int(std::size(kVectorMinutes)) - 1);
  const TNotifyEvent volumeChange = tbAlarmVolume->OnChange;
  tbAlarmVolume->OnChange = nullptr;
  const int32_t lo = SettingsBlock.soundMinValue, hi = SettingsBlock.soundMaxValue;
  if (hi > lo) tbAlarmVolume->Position = std::clamp<int>(std::lround(4.0 * (s.alarm_volume - lo) / (hi - lo)), 0, 4);
  tbAlarmVolume->OnChange = volumeChange;
  // The up-down's own handler writes the edit ("------" for none).
  const short wheelover = static_cast<short>(std::clamp<int>(s.wol_dist, -1, 100));
  if (udWheelover->Position == wheelover)
    edWheelover->Text = wheelover < 0 ? "------" : util::Format("%.2f NM", wheelover / 100.0);
  else
    udWheelover->Position = wheelover;
  // The hints as stored (the box's click was held back).
  Application->ShowHint = ckHints->Checked;
  // The alarm volume is this station's only where the computer or the
  // keyboard panel sounds the alarm.
  const bool ownVolume = s.alarm_sound_pc || s.alarm_sound_keyboard;
  tbAlarmVolume->Visible = ownVolume;
  txAlarmVolume->Visible = ownVolume;
  // The camera control, with a camera on its port or through the panel
  // driver; the wheel zoom's box makes room for it.
  const bool camera = s.sensor[kEntryCamera].port > 0 || PanelDriver.TNN3PutCmd != nullptr;
  ckCamera->Visible = camera;
  ckCamera->Enabled = camera;
  if (camera) ckScrollWheel->Visible = false;
  LoadSafetySettingsIntoTab();
  // The sensor status window lets its button up when it hides.
  if (SetupPort && !SetupPort->model.hooks.releaseNmeaDataButton)
    SetupPort->model.hooks.releaseNmeaDataButton = [this] { btnNmeaData->Down = false; };
}

void TForm1::SettingsSecondTick() {
  if (EditRefreshDelay > 0 && --EditRefreshDelay == 0) RefreshFieldTexts();
  if (RouteRecheckDelay > 0 && --RouteRecheckDelay == 0) {
    for (R_typ* route : {&PrimaryRoute, &SecondaryRoute})
      if (route->count > 0) route->checkPending = 1;
    RequestChartRedraw(0);
  }
  if (SettingsSaveDelay > 0 && --SettingsSaveDelay == 0) SaveSettings(false);
  if (SetupPort && SetupPort->Visible) SetupPort->Update();
  TickEventMark();
}

// --- Setup tab ---------------------------------------------------------------------

void TForm1::btnNmeaDataClick(TObject*) {
  if (!SetupPort) return;
  if (btnNmeaData->Down)
    SetupPort->Show();
  else
    SetupPort->Hide();
}

void TForm1::btnPosOffsetClick(TObject*) {
  if (!OffsetPanel) return;
  if (btnPosOffset->Down) {
    OffsetPanel->Visible = true;
    OffsetPanel->BringToFront();
    for (TEdit* e : {mePosOffsN, mePosOffsE})
      if (e && e->Height != kTabEditHeight) e->Height = kTabEditHeight;
  } else {
    OffsetPanel->Visible = false;
  }
  ArrangePanels();
}

void TForm1::tbAlarmVolumeChange(TObject*) { ApplyAlarmVolumePosition(tbAlarmVolume->Position); }

void TForm1::ckScrollWheelClick(TObject*) { Settings.wheel_zoom = ckScrollWheel->Checked; }

void TForm1::ckHintsClick(TObject*) {
  Settings.hints = ckHints->Checked;
  Application->ShowHint = Settings.hints;
}

void TForm1::ckCameraClick(TObject*) {
  cameraControl = ckCamera->Checked;
  const bool linked = PanelDriver.TNN3PutCmd != nullptr;
  if (linked) {
    camera.geo = GeoPoint{};
    camera.pixel = POINT{};
  } else {
    // The camera looks ahead of the own ship, a quarter of the screen's
    // smaller side away.
    const double distance =
        pixelsPerMile == 0 ? 0.5 : std::min(ScreenWidth, ScreenHeight) * 0.25 / double(pixelsPerMile);
    const GeoPoint own{deg2nrm(OwnShipState.ownLon), deg2nrm(OwnShipState.ownLat)};
    camera.geo = DirPosComputation_f(own, OwnShipState.DisplayHeading * 3.14159265358979323846 / 180, distance);
    if (mainView()) GeoToScreen(mainView(), camera.geo, &camera.pixel);
  }
  cameraPreviousPixel = POINT{-1, -1};
  if (linked) {
    PanelDriver.TNN3PutCmd(cameraControl ? 1 : 2);
    cameraState = cameraControl ? 2 : 0;
  }
}

void TForm1::LoadAuxMenuTexts(const util::TIniFile* lng) {
  cmbAux->Items->Clear();
  // Service mode with one of the three control panels.
  const bool withFunctionKeys =
      ServiceMode && (KeyboardPanelInUse || CompactKeyboardInUse || CompactKeyboard2InUse);
  for (const AuxItem& item : kAuxItems) {
    if (item.key && std::string(item.key) == "5f" && !withFunctionKeys) continue;
    // From a language file a missing key shows "!".
    cmbAux->Items->Add(item.key && lng ? lng->ReadString("MenuSetup", item.key, "!") : item.text);
  }
  cmbAux->DropDownCount = withFunctionKeys ? 7 : 6;
  cmbAux->ItemIndex = 0;
}

void TForm1::cmbAuxChange(TObject*) {
  const int item = cmbAux->ItemIndex;
  cmbAux->ItemIndex = 0;
  switch (item) {
    case 1: {
      // The monitor's settings again from its file, then to the monitor.
      ReadMonitorFile(MonitorFilePath(), ScreenWidth, ScreenHeight);
      if (SettingsBlock.Screentype == 2) {
        SendDisplayCommand(2 + std::clamp(CurrentColourMode, 0, 2));
      } else {
        // One command every 100 ms, sent by a timer: the main thread goes on.
        if (!monitorCalibrationTimer_) {
          monitorCalibrationTimer_ = new TTimer(this);
          monitorCalibrationTimer_->Interval = 100;
          monitorCalibrationTimer_->OnTimer = [this](TObject*) {
            if (monitorCalibrationNext_ >= int(std::size(kMonitorCalibrationCommands))) {
              monitorCalibrationTimer_->Enabled = false;
              return;
            }
            SendDisplayCommand(kMonitorCalibrationCommands[monitorCalibrationNext_++]);
          };
        }
        monitorCalibrationNext_ = 0;
        monitorCalibrationTimer_->Enabled = false;
        SendDisplayCommand(kMonitorCalibrationCommands[monitorCalibrationNext_++]);
        monitorCalibrationTimer_->Enabled = true;
      }
      break;
    }
    // Bits 0 and 1 of the conning status word: the word the conning
    // sentence sends, kept over a restart by the settings block.
    case 2:
      OwnShipState.conningMode ^= 1u;
      break;
    case 3:
      OwnShipState.conningMode ^= 2u;
      break;
    case 4:
      if (exportDatabaseStatus) exportDatabaseStatus();
      break;
    case 5:
      if (showFunctionKeyPanel) showFunctionKeyPanel();
      break;
    default:
      break;
  }
}

void TForm1::TabSetupShow(TObject*) {
  FocusOnce(tbAlarmVolume);
  FocusOnce(ToolDlg);
}

// --- Boat tab ----------------------------------------------------------------------

void TForm1::cbBoatVectorChange(TObject*) {
  const int index = cbBoatVector->ItemIndex;
  if (index < 0 || index >= int(std::size(kVectorMinutes))) return;
  Settings.boat_vector = static_cast<int16_t>(index);
  Settings.vectorMinutes = kVectorMinutes[index];
}

void TForm1::BoatSwitchClick(TObject* Sender) {
  for (const SwitchRow& row : kBoatSwitches)
    if (Sender == this->*row.box) Settings.*row.setting = (this->*row.box)->Checked;
}

void TForm1::udWheeloverChangingEx(TObject*, bool& AllowChange, short NewValue, int) {
  AllowChange = NewValue >= udWheelover->Min && NewValue <= udWheelover->Max;
  if (!AllowChange) return;
  Settings.wol_dist = NewValue;
  if (EditQuiet()) edWheelover->Text = NewValue < 0 ? "------" : util::Format("%.2f NM", NewValue / 100.0);
  ApplySettingsCountdown = 2;
}

// Typed by the entries' rule (TForm1TypedEntries.cpp): hundredths of a
// nautical mile, an empty text (or "------") for none.
void TForm1::edWheeloverKeyUp(TObject* Sender, WORD&, TShiftState) {
  NoteEditKey();
  TypedEntryKeyUp(Sender);
}

void TForm1::TabBoatShow(TObject*) {
  FocusOnce(tbBoatSens);
  FocusOnce(tbBoatOff);
  FocusOnce(ToolDlg);
}

}  // namespace kovren

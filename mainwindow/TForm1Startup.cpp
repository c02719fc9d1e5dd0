// The start-up stages of the 1 s timer and the work of the timers.
//
// Stage 1 (first tick): the start-up initialisation, the NAVTEX store and
// the chart initialisation. Stage 2 ("Load initials", once the settings are
// loaded): the toolbars and the hide boxes for the screen, the charts'
// images and the user-symbol sheet, the alert manager, sensor supervision,
// the output threads, the serial ports, the operator panels, the user
// object left under number 0, the main loop's timers, the stored button
// states, colour scheme and chart orientation, and whether route undo is
// possible. Stage 3
// ("Maximize", whenever the window is not maximised): full screen, the
// panels in front and placed, the splash closed. Then the steady work.
//
// Stage 1 also opens the AIS ship database and the user database's info
// file, which the target input fills. Stage 2 begins with the initial values
// that exist (the start position from the past track, the cautions for
// hidden targets) under the settings-load error state 99, so an exception
// there is taken as a settings block that cannot be applied.
//
// Stage 1 ends with the FTP server and the remote view server started; the
// steady work opens the other sockets once a second.
//
// Stage 2 fills the language list and applies the stored language before
// the day/night step.
//
// Stage 2 ends with routes 1 and 2 of the last save loaded again.
#include <algorithm>
#include <array>
#include <exception>
#include <filesystem>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "alerts/AlarmManager.h"
#include "alerts/VolumeManager.h"
#include "chartview/MapView.h"
#include "platform/gdi/Bitmaps.h"
#include "platform/util/DateTime.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/IniFile.h"
#include "platform/util/MainThread.h"
#include "platform/util/Paths.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TCustomControl.h"
#include "platform/vcl/TStrings.h"
#include "platform/zeza/Geodesy.h"
#include "routes/RouteTypes.h"
#include "routes/UserDatabase.h"
#include "routes/UserDatabaseInfo.h"
#include "targets/table/TargetInputHooks.h"
#include "shell/SettingsBlock.h"
#include "targets/AisShipDatabase.h"
#include "mainwindow/ChartPointer.h"
#include "mainwindow/RouteActivation.h"
#include "mainwindow/OverlayPass.h"
#include "mainwindow/TForm1.h"
#include "platform/vcl/TTrackBar.h"
#include "mainwindow/ColourScheme.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TDateTimePicker.h"
#include "mainwindow/SafetyChoices.h"
#include "mainwindow/TForm1Alarm.h"
#include "mainwindow/TargetDisplayFilter.h"
#include "platform/instruments/TiTimers.h"
#include "platform/util/Text.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TDateTimePicker.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TSpeedButton.h"
#include "sensors/DisplayControl.h"
#include "sensors/OutputThreads.h"
#include "sensors/SensorSupervision.h"
#include "sensors/SentenceInput.h"
#include "sensors/SerialPorts.h"
#include "shell/DriverLibraries.h"
#include "shell/GlobalTables.h"
#include "shell/MainSettingsFile.h"
#include "shell/NavtexStore.h"
#include "shell/PanelEntryState.h"
#include "shell/SensorOffsets.h"
#include "chartview/HighlightNotices.h"
#include "shell/Settings.h"
#include "routes/TWpDlg.h"
#include "shell/ShellMessages.h"
#include "routes/forms/TSymbDlg.h"
#include "shell/StartupInitialisation.h"
#include "shell/StartupState.h"
#include "shell/TfrmSplash.h"
#include "texts/NumberedMessages.h"
#include "tools/LopTable.h"
#include "targets/AisShipDatabase.h"

namespace kovren {

using namespace vcl;

namespace {

// The hourly block of the 10 s tick runs when its count passes this.
// The operator inactivity count stops counting after this many seconds.
constexpr int kInactivityLimit = 29;
// Seconds the overlay passes hold their redraw rectangle's start after the
// start-up (the replay's start holds it for 5).
constexpr int32_t kStartRedrawHoldSeconds = 10;
// The user-symbol sheet and the painting's working buffers.
constexpr const char* kSymbolSheetFile = "symbols4.bmp";
constexpr size_t kWorkBufferBytes = 78000;
constexpr size_t kWorkPointCount = 750;
// The route defaults when none is set: 10.0 kn, a lane of 0.10 NM and a
// turn radius of 0.20 NM.
constexpr int16_t kDefaultRouteSpeed = 100;
constexpr int16_t kDefaultRouteLane = 10;
constexpr int16_t kDefaultRouteTurn = 20;
// The screen diagonals (inches) a stored one may have, and the one taken
// otherwise; the ship's length and beam (metres) when none is stored.
constexpr int16_t kScreenSizeMin = 15, kScreenSizeMax = 32, kScreenSizeDefault = 20;
constexpr int16_t kDefaultBoatLength = 20, kDefaultBoatWidth = 5;

// The alert manager with the stored alert settings: legacy mode, the
// change notification, the sentence output mode and the two area alert
// modes; then the wave output line in the middle of its range.
void CreateAlarmManager() {
  if (AlarmManagerInstance) return;
  auto* manager = new AlarmManager(Settings.alarm_legacy_mode);
  manager->SetChangeCallback(AlarmManagerChanged);
  manager->SetOutputMode(Settings.alarm_com_type);
  manager->SetSpecialAreaAlertMode(Settings.warning_special);
  manager->SetHazardAlertMode(Settings.warning_navhazards);
  AlarmManagerInstance = manager;
  InstallAreaCheckHooks();
  CentreWaveOutputVolume();
}


// The folder of the program file, where the installation keeps its own
// files.
std::string InstalledFolder() {
  std::error_code error;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string(".") : exe.parent_path().string();
}

}  // namespace

bool TForm1::RunStartupStages() {
  // Stage 1.
  if (!StartupInitialisationDone) {
    StartupInitialisationDone = true;
    StartupInitialisation();
    PanelPutStringEntry = PanelDriver.TFKBPutString;
    if (StartupFailed) return false;
    // The user objects' drawing filters from the symbols dialog's settings,
    // its dates and the other dialogs' from 1980 on.
    ClampDialogDates();
    ApplyObjectSelectionSettings();
    OpenStationDatabases();
    if (Settings.show_navtex) LoadNavtexMessages();
    InitCharts();
    if (StartupFailed) return false;
    StartStationServers();
    // Held until stage 3.
    for (MapView* v : {mainView(), overview()})
      if (v) v->BeginUpdate();
  }
  if (!SettingsLoaded) return false;

  // Stage 2.
  if (!StartupComplete) {
    MainLoopReady = false;
    if (StartupFailed) return false;
    SplashProgress("Load initials");
    LoadInitials();
    if (StartupFailed) return false;
    StartupComplete = true;
    LoadLanguageList();
    SplashProgress("Daylight");
    DaylightChange(nullptr);
    SendDisplayCommand(36);
    SetUpViewsForTheScreen();
    ApplyDisplayPresetsStep();
    SplashProgress("System Ready");
    CentreViewsOnOwnShip();
    SplashProgress("Charts Ready");
    ReopenSavedRoutes();
    // The chart follows the ship from the start (the next 100 ms tick
    // presses Auto); the overlay passes hold their redraw rectangle's start
    // for the first ten seconds, while the views settle.
    autoModeRequested = true;
    MainLoopReady = true;
    RedrawHold = kStartRedrawHoldSeconds;
    // The overview's scale from the look-ahead choice the settings gave
    // (chosen while the loop was not ready, when it could not be applied).
    UpdateOverviewScale();
    SplashProgress("All Created");
  }

  // Stage 3, again whenever the window is found not maximised.
  if (StartupComplete && WindowState != wsMaximized) {
    SplashProgress("Maximize");
    WindowState = wsMaximized;
    SlavePanel->BringToFront();
    MainPanel->BringToFront();
    ToolBar1->BringToFront();
    ArrangePanels();
    RestoreStandardPresentation();
    if (frmSplash) frmSplash->btnOKClick(this);
    for (MapView* v : {mainView(), overview()})
      if (v && v->UpdateLockCount() > 0) v->EndUpdate(false);
    UpdateDataPanels(0);
    if (pnLogo->Visible) pnLogo->BringToFront();
    // Said once: scripts and process tests wait for it before they work
    // the controls.
    static bool told = false;
    if (!told) util::OutputDebugString("<TForm1::RunStartupStages> start-up complete, the window is maximised");
    told = true;
  }
  return true;
}

// The upkeep of the start-up state that runs with the steady work: the
// seconds since the chart last moved, the stored presentation once both
// views are ready (stage 3 may have run before they were), the drift panel
// and the operator inactivity count.
void TForm1::StartupUpkeepSecondTick() {
  // Held at its top, never wrapping to a negative count.
  int32_t& moved = ChartPointer.chartMovedSeconds;
  if (moved < std::numeric_limits<int32_t>::max()) ++moved;
  if (StartupComplete) RestoreStandardPresentation();
  // The drift panel follows its sensors.
  if (StartupComplete && DriftAvailable() != DriftPanel->Visible) UpdateDataPanels(0);
  CountOperatorInactivity();
}

// Seconds since the last operator action, while counted; after 29 the
// count stops at -1 until the next action. The fitness alarm's contact
// port holds its break line from the first counted second after a stop
// until the count stops again.
void TForm1::CountOperatorInactivity() {
  int32_t& inactivity = OwnShipState.operatorInactivity;
  if (inactivity < 0) return;
  const auto breakLine = [this](bool on) {
    if (fitnessAlarmBreak)
      fitnessAlarmBreak(on);
    else
      SetFitnessAlarmBreak(on);
  };
  if (fitnessBreakDue) {
    fitnessBreakDue = false;
    breakLine(true);
  }
  if (++inactivity > kInactivityLimit) {
    inactivity = -1;
    breakLine(false);
    fitnessBreakDue = true;
  }
}

void TForm1::SetUpViewsForTheScreen() {
  for (MapView* v : {mainView(), overview()})
    if (v)
      v->SetScreenMetrics(SettingsBlock.ScreenSize - 0.2, SettingsBlock.AspectX, SettingsBlock.AspectY, ScreenWidth,
                          ScreenHeight);
  if (overview()) overview()->SetDisplayCategory(0);
}

void TForm1::CentreViewsOnOwnShip() {
  // The first scale at the own ship comes with the zoom of the views; the
  // level starts from the scale the view has.
  if (mainView()) {
    double scale = 0;
    mainView()->GetView(&scale, nullptr, nullptr, nullptr, nullptr);
    scaleLevel = ScaleLevelForScale(scale);
  }
  const GeoPoint own{deg2nrm(OwnShipState.ownLon), deg2nrm(OwnShipState.ownLat)};
  for (MapView* v : {mainView(), overview()})
    if (v) v->CenterAt(&own);
}

// The user database (Id, Point and Info files) and the AIS ship database:
// opened, rebuilt or created, with the numbered error box of a failure; the
// target input stores into them from now on.
void TForm1::OpenStationDatabases() { InitUserDatabase(AisShipFile()); }

void TForm1::LoadInitialValues() {
  SettingsLoadErrorState = kApplyingSettings;
  // The keyboard panel is reached through its serial port: without one it
  // is not in use (CheckOperatorPanels asks the panel itself later).
  if (PanelDriver.Loaded() && Settings.sensor[kEntryControlUnit].port == 0) KeyboardPanelInUse = false;
  // The block is packed: its fields are read and written by value.
  const int32_t index = ClampPastTrackIndex(SettingsBlock.pastTrackIndex);
  SettingsBlock.pastTrackIndex = index;
  const GeoPoint start = PastTrackStartPosition(index);
  // The target page's choices, then the operator is told when sleeping
  // AIS targets are hidden by range.
  LoadTargetSettings();
  LoadChartMenu();
  ReportSleepingTargetsHidden();
  ReportClassBHidden();
  // The AIS CPA alert is always armed at start (its limits decide whether
  // it can sound).
  Settings.ais_alarm_cpa = true;
  ShowStoredTimeZone();
  // The automatic danger display is on or off at start.
  if (Settings.auto_safe_haz > 1) Settings.auto_safe_haz = 1;
  RepairStoredShipValues();
  // The data copy's start date as it was stored (a date before 1980 or
  // beyond the pickers' years shows 1 January 1980).
  ClampDialogDates();
  if (dtCopyFrom) dtCopyFrom->DateTime = Settings.copy_after;
  LoadToolBarChoices();
  LoadRouteDefaults();
  // The program's colours start as the S-52 presentation's; the stored
  // paper-chart choice comes back with the presentation (stage 3).
  Settings.pres_mode = 0;
  // The live conning mode starts from the stored one.
  OwnShipState.conningMode = static_cast<uint32_t>(Settings.conning);
  SettingsLoadErrorState = -1;
  if (StartupFailed) return;
  ClearPositionSources();
  // The position source the station chose: the second sensor first with
  // [Dialogs] ship_pos_swap, else the first.
  OwnShipState.positionMode = Settings.ship_pos_swap ? 1 : 0;
  if (start.x != 0 || start.y != 0) SetOwnPosition(start, 0);
  ComputeSensorOffsets(radar1Reference ? 1 : 2);
  // The chart following's track bars from [MenuSetup].
  if (tbBoatOff) tbBoatOff->Position = Settings.boat_off;
  if (tbBoatSens) tbBoatSens->Position = Settings.boat_sens;
  // The settings tabs' controls, and the look-ahead and sector to the views.
  LoadSettingsIntoTabs();
  UpdateRouteHighlightNotice();
  // The "Relative vectors" notice follows the stored option.
  KovNoticeStates.relativeVectors = Settings.targets_show_relcrs;
}

// Stored values that cannot be right: the screen diagonal, the ship's
// dimensions and the antenna and conning positions on board, a safety
// contour above the water the draught needs, and a wheel-over distance
// beyond track control's limit.
void TForm1::RepairStoredShipValues() {
  Settings_typ& s = Settings;
  // The ship starts at its maximum draught ([Setup] draught_max, when the
  // setup gave one): the stored current draught is not used.
  if (s.draught_max > 0) s.draught = s.draught_max;
  if (s.screen_size < kScreenSizeMin || s.screen_size > kScreenSizeMax) s.screen_size = kScreenSizeDefault;
  if (s.boat_length == 0) s.boat_length = kDefaultBoatLength;
  if (s.boat_width == 0) s.boat_width = kDefaultBoatWidth;
  s.conn_bow = std::min(s.conn_bow, s.boat_length);
  s.gps_bow1 = std::min(s.gps_bow1, s.boat_length);
  s.gps_stbd1 = std::min(s.gps_stbd1, s.boat_width);
  if (s.safety * 10 < s.draught) s.safety = static_cast<int16_t>(s.draught / 10);
  if (s.tc_max_wol > 0 && s.wol_dist > s.tc_max_wol) s.wol_dist = s.tc_max_wol;
  if (udWheelover && TrackControlAvailable() && s.tc_max_wol > 0) udWheelover->Max = s.tc_max_wol;
}

// The route defaults (speed 0.1 kn, lane and turn radius 0.01 NM): under
// track control those of the track control settings, the lanes' texts shown
// and the data panel kept on the screen; a default left at 0 gets 10 kn, a
// lane of 0.10 NM and a radius of 0.20 NM.
void TForm1::LoadRouteDefaults() {
  Settings_typ& s = Settings;
  if (TrackControlAvailable()) {
    s.wp_spd_std = static_cast<int16_t>(s.tc_spd_std * 10);
    s.wp_index_std = s.tc_index_std;
    s.wp_turn_std = static_cast<int16_t>(s.tc_turn_std * 10);
    s.info_lane = true;
    if (WpDlg && WpDlg->ckShowInfo) {
      WpDlg->ckShowInfo->Checked = true;
      WpDlg->ckShowInfo->Enabled = false;
    }
    if (ckHideX) {
      ckHideX->Checked = false;
      ckHideX->Enabled = false;
    }
  }
  if (s.wp_spd_std < 1) s.wp_spd_std = kDefaultRouteSpeed;
  if (s.wp_index_std < 1) s.wp_index_std = kDefaultRouteLane;
  if (s.wp_turn_std < 1) s.wp_turn_std = kDefaultRouteTurn;
  // Routes 1 and 2 start with them (a route drawn or loaded later takes
  // them again).
  constexpr int16_t kRouteStartWord = 6;
  for (R_typ* r : {&PrimaryRoute, &SecondaryRoute}) {
    r->stdSpeed = s.wp_spd_std;
    r->stdLane = s.wp_index_std;
    r->stdTurn = s.wp_turn_std;
    r->startWord = kRouteStartWord;
  }
}

void TForm1::ApplyConningWindowSettings() {
  if (conningHooks.settingsLoaded) conningHooks.settingsLoaded();
}

void TForm1::LoadInitials() {
  struct Step {
    const char* name;
    void (TForm1::*run)();
  };
  static constexpr Step kSteps[] = {
      {"initial values", &TForm1::LoadInitialValues},
      {"tool buttons", &TForm1::HideUnusedToolButtons},
      {"images and buffers", &TForm1::MakeImagesAndBuffers},
      {"anti-grounding", &TForm1::StartViewsAntiGrounding},
      {"alert manager", &TForm1::StartAlertManager},  // made by InitCharts; here when that stopped early
      {"route hooks", &TForm1::InstallRouteHooks},
      {"route bar hooks", &TForm1::InstallRouteBarHooks},
      {"overlay hooks", &TForm1::InstallOverlayHooks},
      {"sensor supervision", &TForm1::StartSensorSupervision},
      {"output threads", &TForm1::StartOutputThreadsStep},
      {"serial ports", &TForm1::OpenSerialPortsStep},
      {"operator panels", &TForm1::CheckOperatorPanels},
      {"user objects", &TForm1::TidyUserObjects},
      {"past track options", &TForm1::ApplyTrackDialogOptions},
      {"timers", &TForm1::StartMainTimers},
      {"button states", &TForm1::RestoreButtonStates},
      {"colour scheme", &TForm1::RestoreColourScheme},
      {"display mode", &TForm1::RestoreDisplayMode},
      {"route undo", &TForm1::DecideRouteUndo},
      {"data and log pages", &TForm1::LoadDataAndLogPages},
      {"conning windows", &TForm1::ApplyConningWindowSettings},
  };
  // A fatal message (which stops the timers and ends the program) ends the
  // phase: nothing after the step that showed it runs.
  for (const Step& step : kSteps) {
    if (onLoadInitialsStep) onLoadInitialsStep(step.name);
    if (StartupFailed) return;
    (this->*step.run)();
    if (StartupFailed) return;
  }
}

// The anti-grounding check of the views: the overview's look-ahead worker
// starts with its 2 s period, and both views take the ship's height and
// the stored look-ahead time and corridor half-width (the safety page's
// choices [MenuSetup] safe_fwd and safe_sector); then the danger highlight
// words and the route highlight switch.
void TForm1::StartViewsAntiGrounding() {
  MapView* main = mainView();
  MapView* over = overview();
  if (!main || !over) return;
  constexpr int32_t kLookAheadPeriodMs = 2000;
  constexpr double kMinimumSpeedKn = 0.2;
  over->StartAntiGrounding(kLookAheadPeriodMs);
  const int32_t lookAhead = LookAheadSecondsForChoice(Settings.safe_fwd);
  const double halfWidth = CorridorHalfWidthForChoice(Settings.safe_sector);
  main->SetAntiGroundingParams(Settings.boat_height, lookAhead, halfWidth, 0, kMinimumSpeedKn, !Settings.ag_world);
  // The overview excludes the non-ENC bases while the own ship lies inside
  // the main view (the 1 s tick keeps that up to date; not yet known here).
  over->SetAntiGroundingParams(Settings.boat_height, lookAhead, halfWidth, 0, kMinimumSpeedKn, false);
  main->SetHighlightMode(Settings.agnd_highlight, RouteHighlightWord());
  main->SetDisplayCategoryFlag(Settings.routeHighlightSwitch);
  UpdateRouteHighlightNotice();
}

void TForm1::HideUnusedToolButtons() {
  // Tool buttons: ARPA sets without a target or cursor input, and NAVTEX
  // without the NAVTEX store, leave the toolbars.
  visibleToolButtonCount = 30;
  const SensorEntry_typ* s = Settings.sensor;
  const std::pair<std::array<TToolButton*, 2>, bool> optional[] = {
      {{Arpa1Btn, Arpa1Btn2}, s[kEntryRadarTargets1].port == 0 && s[kEntryRadarCursor1].port == 0},
      {{Arpa2Btn, Arpa2Btn2}, s[kEntryRadarTargets2].port == 0 && s[kEntryRadarCursor2].port == 0},
      {{NavtexBtn, NavtexBtn2}, Settings.show_navtex == 0},
  };
  for (const auto& [pair, hide] : optional) {
    if (!hide) continue;
    if (pair[0]->Visible) --visibleToolButtonCount;
    pair[0]->Visible = false;
    pair[1]->Visible = false;
  }
  LayoutToolbars();
  // The ARPA buttons' pictures follow the radar whose cursor is taken
  // ([Setup] radar_cursor2); the current line kinds are not offered; the
  // navigation calculator takes no line and the keyboard panel's keys are
  // commands.
  ShowArpaButtonImages(Settings.radar_cursor2 ? 1 : 0);
  btnCurrent1->Visible = false;
  btnCurrent2->Visible = false;
  LopTable.takeMode = 0;
  PanelEntryMode = 0;
  dtLogDate->DateTime = util::Now();
  userDataFolderMemory = util::ProgramPath("\\temp\\paths.txt");
  ckHideClick(this);
  ckHideXClick(this);
}

// The charts' off-screen images, the painting's buffers and the
// user-symbol sheet. The sheet is the station's own copy in the program
// folder, else the one installed beside the program file; without either
// the program cannot draw user symbols and ends with the fatal "Load bmp".
std::array<TBitmap*, 2>& TForm1::MainChartImages() {
  for (TBitmap*& b : chartImages) {
    if (b || !MapBox) continue;
    b = new TBitmap();
    b->PixelFormat = pf32bit;
    b->SetSize(MapBox->Width, MapBox->Height);
  }
  return chartImages;
}

void TForm1::MakeImagesAndBuffers() {
  const auto image = [this](TPaintBox* box, TPixelFormat format) {
    auto* b = new TBitmap();
    b->PixelFormat = format;
    b->SetSize(box->Width, box->Height);
    return b;
  };
  for (TBitmap*& b : chartImages) delete std::exchange(b, nullptr);
  for (TBitmap*& b : overviewImages) delete std::exchange(b, image(MiniBox, pf32bit));
  delete std::exchange(serverImage, image(ServBox, pfDevice));
  workBuffer.assign(kWorkBufferBytes, 0);
  workPoints.assign(kWorkPointCount, POINT{});
  workListA = std::make_unique<TStringList>();
  workListB = std::make_unique<TStringList>();

  delete std::exchange(SymbolImages, new TBitmap());
  std::string error = "not found";
  for (const std::string& folder : {util::ProgramFolder(), InstalledFolder()}) {
    const std::string path = folder + "/" + kSymbolSheetFile;
    if (!std::filesystem::exists(path)) continue;
    try {
      SymbolImages->LoadFromFile(path);
      symbolSheetLoadedColours.clear();
      if (SymbolImages->PixelFormat == pf8bit) {
        RGBQUAD table[256] = {};
        const UINT n = GetDIBColorTable(SymbolImages->Canvas->Handle, 0, 256, table);
        for (UINT i = 0; i < n; ++i)
          symbolSheetLoadedColours.push_back((table[i].rgbRed << 16) | (table[i].rgbGreen << 8) | table[i].rgbBlue);
      }
      return;
    } catch (const std::exception& e) {
      error = path + ": " + e.what();
    }
  }
  util::OutputDebugString(std::string("<TForm1::LoadInitials> cannot load the symbol sheet ") + kSymbolSheetFile +
                          ": " + error);
  ShowLngMessage("Load bmp", 1, kLngIconStop);
}

namespace {

// The tool buttons whose pressed state the settings block keeps, with
// their twins on the side tool bar.
struct StoredButton {
  uint8_t SettingsBlock_typ::*field;
  TToolButton* TForm1::*top;
  TToolButton* TForm1::*side;
};
constexpr StoredButton kStoredButtons[] = {
    {&SettingsBlock_typ::trackButtonDown, &TForm1::TrackBtn, &TForm1::TrackBtn2},
    {&SettingsBlock_typ::symbolButtonDown, &TForm1::SymbolBtn, &TForm1::SymbolBtn2},
    {&SettingsBlock_typ::aisButtonDown, &TForm1::AisBtn, &TForm1::AisBtn2},
    {&SettingsBlock_typ::arpa1ButtonDown, &TForm1::Arpa1Btn, &TForm1::Arpa1Btn2},
    {&SettingsBlock_typ::arpa2ButtonDown, &TForm1::Arpa2Btn, &TForm1::Arpa2Btn2},
};

}  // namespace

// The user object under number 0 (the selection starts there): when its
// header is gone, the points and information left under it are removed
// and the 10 s timer setting is reset.
void TForm1::TidyUserObjects() {
  constexpr uint16_t kUserObjectType = 1;
  if (!UserDb.id.isOpen()) return;
  IdRecord header;
  if (ReadIdRecord(kUserObjectType, 0, header) == isam::NoError) return;
  DeleteUserObject(kUserObjectType, 0);
  SettingsBlock.timerSetting = -1;
}

// The target, track and symbol buttons as they were at the last save.
void TForm1::RestoreButtonStates() {
  for (const StoredButton& b : kStoredButtons) {
    const bool down = SettingsBlock.*b.field != 0;
    (this->*b.top)->Down = down;
    (this->*b.side)->Down = down;
  }
}

// The chart orientation as at the last save, applied as the operator's
// choice would be; a stored index the list does not have leaves north-up.
void TForm1::RestoreDisplayMode() {
  if (!DispMode || !DispMode2) return;
  const int stored = SettingsBlock.displayModeIndex;
  if (stored >= DispMode->Items->Count) return;
  DispMode->ItemIndex = stored;
  DispMode2->ItemIndex = stored;
  DispModeChange(DispMode);
}

// Day, dusk or night as at the last save (day when the stored value is
// none of them): a bridge restarted at night stays dark, and the alert box
// has its scheme's colours from the start.
void TForm1::RestoreColourScheme() {
  const int stored = SettingsBlock.displayState;
  const int scheme = stored >= kColourDay && stored <= kColourNight ? stored : kColourDay;
  // The scheme choosers show it; the start-up's DaylightChange applies it
  // with the display's brilliance.
  Daylight->ItemIndex = scheme;
  Daylight2->ItemIndex = scheme;
  SetColourMode(scheme);
}

// The stored presentation byte's "Std" choice, once the views show: the
// display-mode buttons pressed and the standard presentation applied.
void TForm1::RestoreStandardPresentation() {
  if (presentationRestored_ || !mainView() || !overview() || !mainView()->Ready() || !overview()->Ready()) return;
  presentationRestored_ = true;
  // The display-mode choice keeps the presentation as it is; otherwise the
  // stored S-52 or paper-chart symbols come back.
  const bool displayMode = Settings.user_chart & 0x08;
  RestorePresentation(!displayMode);
  if (!displayMode) return;
  StdBtn->Down = true;
  StdBtn2->Down = true;
  StdExecute(StdBtn);
  ApplyChartDisplaySettings();
}

// The live state the next start restores, copied just before a save: the
// stored buttons, the colour scheme, the chart orientation, the copy-from
// date, and routes 1 and 2 (their database ids and direction flags).
void TForm1::TakeSettingsSnapshot() {
  SettingsBlock_typ& b = SettingsBlock;
  for (const StoredButton& s : kStoredButtons) b.*s.field = (this->*s.top)->Down ? 1 : 0;
  if (CurrentColourMode >= 0) b.displayState = static_cast<uint8_t>(CurrentColourMode);
  // The rest is kept once "Load initials" has put the stored values in
  // place and reopened the routes (a save before that keeps what was
  // stored).
  if (!StartupComplete) return;
  if (DispMode && DispMode->ItemIndex >= 0) b.displayModeIndex = static_cast<uint8_t>(DispMode->ItemIndex.get());
  if (dtCopyFrom) Settings.copy_after = dtCopyFrom->DateTime;
  // The auxiliary menu's two conning bits.
  Settings.conning = static_cast<int32_t>(OwnShipState.conningMode & 3u);
  b.route1Number = PrimaryRoute.number;
  b.route2Number = SecondaryRoute.number;
  b.route1Flags = PrimaryRoute.wp[0].forward;
  b.route2Flags = SecondaryRoute.wp[0].forward;
}

void TForm1::ReopenSavedRoutes() {
  // Loaded in its saved direction; the main window's direction flag is
  // route 1's alone.
  const auto reopen = [this](R_typ& route, int32_t id, uint8_t forward) {
    if (id == 0 || id == kUnstoredRoute || !routeBarHooks.loadStoredRoute) return false;
    const int32_t direction = RouteDirectionForward;
    RouteDirectionForward = forward;
    route.number = id;
    route.wp[0].forward = forward;
    const bool loaded = routeBarHooks.loadStoredRoute(route, static_cast<uint32_t>(id));
    RouteDirectionForward = direction;
    if (!loaded) {
      util::OutputDebugString("<TForm1::LoadInitials> saved route " + std::to_string(id) + " not found");
      route = R_typ{};
      return false;
    }
    route.state = 1;
    route.visible = 1;
    route.changed = 1;
    for (TToolButton* b : {RouteBtn, RouteBtn2})
      if (b) b->Down = true;
    if (toolHooks.showRouteBar) toolHooks.showRouteBar(true);
    return true;
  };
  const SettingsBlock_typ& b = SettingsBlock;
  if (reopen(PrimaryRoute, int32_t{b.route1Number}, b.route1Flags)) {
    RouteDirectionForward = b.route1Flags;
    ActiveRoute = &PrimaryRoute;
    if (btnR1) btnR1->Down = true;
    if (btnR2) btnR2->Down = false;
    if (WpDlg) WpDlg->FillLegTable();
    RequestChartRedraw(0);
  }
  if (reopen(SecondaryRoute, int32_t{b.route2Number}, b.route2Flags)) RequestChartRedraw(0);
  ArrangePanels();
}

// Route undo: only while both snapshot files exist and the snapshot has
// not been restored yet; an unreadable snapshot leaves it unavailable.
void TForm1::DecideRouteUndo() {
  routeUndoAvailable = false;
  const std::string data = util::ProgramFolder() + "/Data/";
  try {
    if (!std::filesystem::exists(data + "RouteSnapshot.id") || !std::filesystem::exists(data + "RouteSnapshot.lst"))
      return;
    util::TIniFile ini(data + "RouteSnapshot.id");
    routeUndoAvailable = !ini.ReadBool("RouteSnapshot", "route_restored", false);
  } catch (const std::exception& e) {
    util::OutputDebugString(std::string("<TForm1::LoadInitials> route snapshot unreadable: ") + e.what());
    routeUndoAvailable = false;
  }
}

void TForm1::StartAlertManager() { CreateAlarmManager(); }

// The supervision, and the main window's part in the sentences of the
// bearing and streamer devices.
void TForm1::StartSensorSupervision() {
  InitSensorSupervision();
  InstallBearingInputHooks();
}

void TForm1::StartOutputThreadsStep() { StartOutputThreads(); }

// A port that does not open is told in a box, but nothing of the start-up
// waits for its answer: the boxes come once this tick's stages have run
// (the rest of "Load initials" included), so the timers, the sensor input
// of the other ports and the window's release go on while one shows, and
// the program can be closed meanwhile.
void TForm1::OpenSerialPortsStep() {
  const std::vector<int> failed =
      OpenConfiguredSerialPorts([](int port) { SplashProgress(util::Format("Open Comport %d", port)); });
  if (failed.empty()) return;
  util::MainThread::Post([failed] {
    for (int port : failed)
      ShowShellMessage(util::Format("Error open port: %d", port), "Serial COM",
                       kMbIconWarning | kMbTopmost | kMbTaskModal);
  });
}

void TForm1::CheckOperatorPanels() {
  // The panels are in use only when they answer.
  const bool keyboardAnswers = PanelDriver.TFKBGetStat && PanelDriver.TFKBGetStat() == 2;
  KeyboardPanelInUse = KeyboardPanelInUse && keyboardAnswers;
  if (PanelDriver.TKKBGetStat) CompactKeyboardInUse = (PanelDriver.TKKBGetStat() & 0xFF) == 4;
  if (PanelDriver.TKKB2GetStat) CompactKeyboard2InUse = (PanelDriver.TKKB2GetStat() & 0xFF) == 4;
}

// The main loop's timers: 100 ms, 200 ms, 10 s and 5 s (the 1 s timer
// already runs); the 20 ms panel poll when an operator panel is in use, and
// the 200 ms thread timer.
void TForm1::StartMainTimers() {
  for (int n : {1, 2, 4, 5}) iTimers1->TimerEnabled[n] = true;
  if (KeyboardPanelInUse || CompactKeyboardInUse || CompactKeyboard2InUse) iThreadTimers1->TimerEnabled[1] = true;
  iThreadTimers1->TimerEnabled[2] = true;
}

}  // namespace kovren

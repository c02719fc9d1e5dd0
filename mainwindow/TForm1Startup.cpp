// The start-up stages of the 1 s timer and the work of the timers.
//
// Stage 1 (first tick): the start-up initialisation and the NAVTEX store.
// Stage 2 ("Load initials", once the settings are loaded): the toolbars
// and the hide boxes for the screen, the alert manager, sensor supervision, the output
// threads, the serial ports, the operator panels and the main loop's
// timers. Stage 3 ("Maximize", whenever the window is not maximised): full
// screen, the panels in front, the splash closed. Then the steady work.
//
// The chart managers and views, the initial values of the controls, the
// language list, the colour scheme, the route reopening and the servers are
// not part of the stages yet.
#include <array>
#include <utility>

#include "alerts/AlarmManager.h"
#include "alerts/VolumeManager.h"
#include "mainwindow/TForm1.h"
#include "mainwindow/TForm1Alarm.h"
#include "platform/instruments/TiTimers.h"
#include "platform/util/Text.h"
#include "platform/vcl/TCheckBox.h"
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
#include "shell/Settings.h"
#include "shell/ShellMessages.h"
#include "shell/StartupInitialisation.h"
#include "shell/StartupState.h"
#include "shell/TfrmSplash.h"
#include "targets/AisShipDatabase.h"

namespace kovren {

using namespace vcl;

namespace {

// The hourly block of the 10 s tick runs when its count passes this.
constexpr int kHourTicks = 360;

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
  CentreWaveOutputVolume();
}

}  // namespace

void TForm1::iTimers1Timer3(TObject*) {
  if (!MainLoopReady) return;

  // Stage 1.
  if (!StartupInitialisationDone) {
    StartupInitialisationDone = true;
    StartupInitialisation();
    PanelPutStringEntry = PanelDriver.TFKBPutString;
    if (StartupFailed) return;
    if (Settings.show_navtex) LoadNavtexMessages();
  }
  if (!SettingsLoaded) return;

  // Stage 2.
  if (!StartupComplete) {
    MainLoopReady = false;
    if (StartupFailed) return;
    SplashProgress("Load initials");
    LoadInitials();
    if (StartupFailed) return;
    StartupComplete = true;
    SendDisplayCommand(36);
    SplashProgress("System Ready");
    SplashProgress("Charts Ready");
    MainLoopReady = true;
    SplashProgress("All Created");
  }

  // Stage 3, again whenever the window is found not maximised.
  if (StartupComplete && WindowState != wsMaximized) {
    SplashProgress("Maximize");
    WindowState = wsMaximized;
    SlavePanel->BringToFront();
    MainPanel->BringToFront();
    ToolBar1->BringToFront();
    if (frmSplash) frmSplash->btnOKClick(this);
    if (pnLogo->Visible) pnLogo->BringToFront();
  }

  // Steady work.
  CountDownSensorTimeouts();
  if (AlarmManagerInstance) AlarmManagerInstance->Tick();
}

void TForm1::LoadInitials() {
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
  ckHideClick(this);
  ckHideXClick(this);

  InitUserDatabase(AisShipFile());
  CreateAlarmManager();
  InstallRouteHooks();
  InitSensorSupervision();
  StartOutputThreads();
  for (int port : OpenConfiguredSerialPorts())
    ShowShellMessage(util::Format("Error open port: %d", port), "Serial COM",
                     kMbIconWarning | kMbTopmost | kMbTaskModal);

  // The panels are in use only when they answer.
  KeyboardPanelInUse = PanelDriver.TFKBGetStat && PanelDriver.TFKBGetStat() == 2;
  if (PanelDriver.TKKBGetStat) CompactKeyboardInUse = (PanelDriver.TKKBGetStat() & 0xFF) == 4;
  if (PanelDriver.TKKB2GetStat) CompactKeyboard2InUse = (PanelDriver.TKKB2GetStat() & 0xFF) == 4;

  iTimers1->TimerEnabled[1] = true;
  iTimers1->TimerEnabled[4] = true;
}

void TForm1::iTimers1Timer1(TObject*) {
  if (!MainLoopReady) return;
  MonitorRoute();
  ReadSensorInputs();
  RunPendingAlertBoxRefresh();
  RunPendingChartRedraw();
  MainWindowReady = true;
}

void TForm1::iTimers1Timer4(TObject*) {
  if (!MainLoopReady) return;
  RouteSaveStep();
  CheckRouteCriticalPoints();
  if (++hourTicks_ > kHourTicks) {
    hourTicks_ = 0;
    SaveSettings(false);
    if (Settings.show_navtex) SaveNavtexMessages();
  }
}

}  // namespace kovren

#include <chrono>
#include <thread>

#include "mainwindow/TForm1.h"
#include "platform/instruments/TiTimers.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/Text.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/vcl/WinUser.h"
#include "platform/win/MessageBus.h"
#include "platform/win/SystemShutdown.h"
#include "routes/RouteTypes.h"
#include "routes/TrackRecording.h"
#include "sensors/DisplayControl.h"
#include "sensors/OutputThreads.h"
#include "sensors/PeriodicOutput.h"
#include "sensors/RouteLink.h"
#include "sensors/SerialPorts.h"
#include "shell/DriverLibraries.h"
#include "shell/GlobalTables.h"
#include "shell/MainSettingsFile.h"
#include "shell/NavtexStore.h"
#include "shell/Settings.h"
#include "shell/StartupInitialisation.h"
#include "shell/StartupState.h"

namespace kovren {

using namespace vcl;

namespace {

void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// How long the shutdown command may take to hand the shutdown to the system.
constexpr uint32_t kShutdownCommandTimeoutMs = 30000;

void KeepWindowsAlive() { Application->ProcessMessages(); }

}  // namespace

void TForm1::ExitExecute(TObject* Sender) {
  if (exiting_) return;
  // No exit while the name-base program is active.
  if (NameBaseLink.TGetActive) {
    const int32_t active = NameBaseLink.TGetActive();
    if (active == 1 || active == 2) return;
  }
  MoveCursorToMessageAnchor();
  if (Sender) {
    const std::string question = ExitBtn->Hint;
    if (::MessageBox(0, question, "Brisca", MB_YESNO | MB_ICONERROR | MB_TASKMODAL | MB_TOPMOST) != IDYES)
      return;
  }
  SaveSettings(!ServiceMode || Sender != nullptr);
  CloseWeatherDownload();

  SetMonitorAlarmState(false, false);
  Pause(100);
  SendDisplayCommand(2);
  if (StartupComplete && KeyboardPanelInUse) PanelPutString(util::Format("A01,%03d", 10));
  if (PanelDriver.TNN3PutCmd) PanelDriver.TNN3PutCmd(2);
  if (StartupComplete && KeyboardPanelInUse) PanelPutString("A02,6,1");
  // The recorded track ends at the present position.
  if (StartupComplete) EndTrackRecording();

  for (int n = 1; n <= 5; ++n) timersBeforeExit_[static_cast<size_t>(n - 1)] = iTimers1->TimerEnabled[n];
  timersBeforeExit_[5] = iThreadTimers1->TimerEnabled[2];

  // A service medium taken out meanwhile switches the computer off after all.
  CheckServiceMode();
  if (ServiceMode) {
    exiting_ = true;
    StopTimers();
    EndRouteOutputForExit();
    StopNetworkSockets();
    if (Settings.show_navtex) SaveNavtexMessages();
    Pause(500);
    // The watchdog launcher would start the program again.
    for (const char* title : {"Troskstart", "Troskstart7"})
      if (win::HWND launcher = win::FindWindow(nullptr, title)) win::PostMessage(launcher, win::WM_CLOSE, 0, 0);
    Application->Terminate();
    return;
  }

  MoveCursorToMessageAnchor();
  if (Sender && ::MessageBox(0, "Do you really want to switch off Brisca computer ?", "Brisca",
                             MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  exiting_ = true;
  StopTimers();
  EndRouteOutputForExit();
  StopNetworkSockets();
  if (Settings.show_navtex) SaveNavtexMessages();
  CloseDevices();
  Pause(500);
  ShutDownComputer();
}

void TForm1::EndRouteOutputForExit() {
  routeStateBeforeExit_ = -1;
  if (!CurrentRouteMonitorValues().monitoring) return;
  routeStateBeforeExit_ = PrimaryRoute.state;
  PrimaryRoute.state = 0;
  // The next round sends the empty route once (the timers are off: it is
  // published here).
  RouteSentenceCountdown = 0;
  PublishPeriodicOutputInputs();
  if (StartupComplete) SignalComOut();
  Pause(500);
}

void TForm1::ShutDownComputer() {
  const win::ShutdownResult r = win::ShutdownSystem(kShutdownCommandTimeoutMs, &KeepWindowsAlive);
  switch (r.outcome) {
    case win::ShutdownOutcome::NotConfigured:
      util::OutputDebugString("<TForm1::ExitExecute> no shutdown command configured: only the program ends");
      Application->Terminate();
      return;
    case win::ShutdownOutcome::Started:
      // The system ends the program; ending it here as well keeps the exit
      // orderly should the system take its time.
      Application->Terminate();
      return;
    case win::ShutdownOutcome::Failed:
      MoveCursorToMessageAnchor();
      ::MessageBox(0, "The computer could not be switched off: " + r.error + ".\nBrisca goes on running.",
                   "Error !", MB_OK | MB_ICONWARNING | MB_TASKMODAL | MB_TOPMOST);
      ResumeAfterFailedShutdown();
      return;
  }
}

void TForm1::ResumeAfterFailedShutdown() {
  exiting_ = false;
  // The route monitored before goes out again.
  if (routeStateBeforeExit_ >= 0) {
    PrimaryRoute.state = routeStateBeforeExit_;
    routeStateBeforeExit_ = -1;
    RouteSentenceCountdown = 0;
  }
  if (StartupComplete) {
    for (int port : OpenConfiguredSerialPorts())
      util::OutputDebugString(util::Format("<TForm1::ExitExecute> port COM%d could not be opened again", port));
    // The station servers again; the 1 s tick reopens the other sockets.
    StartStationServers();
  }
  for (int n = 1; n <= 5; ++n) iTimers1->TimerEnabled[n] = timersBeforeExit_[static_cast<size_t>(n - 1)];
  iThreadTimers1->TimerEnabled[2] = timersBeforeExit_[5];
}

}  // namespace kovren

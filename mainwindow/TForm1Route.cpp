// The main window's route monitoring methods; the work is RouteMonitor's
// (routes/RouteMonitor.h), whose hooks the window installs at start-up:
// the chart redraw request (which holds monitoring back until the 100 ms
// tick has redrawn), the engage question box, the object information
// window for a critical point, the waypoint panel's refresh, the route
// output link and the critical-point acknowledgement.
#include "chartview/MapView.h"
#include <ctime>

#include "mainwindow/TForm1.h"
#include "mainwindow/TWaypointPanel.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TCustomControl.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/Ticks.h"
#include "platform/vcl/WinUser.h"
#include "routes/LineFiles.h"
#include "routes/RouteMonitor.h"
#include "routes/RouteOutputLink.h"
#include "routes/forms/TQueryDlg.h"
#include "routes/TrackRecording.h"
#include "routes/TWpDlg.h"
#include "routes/UserBackup.h"
#include "shell/GlobalTables.h"
#include "texts/NumberedMessages.h"
#include "tools/forms/TEtaList.h"

namespace kovren {

namespace {

// A requested redraw holds for this many ticks unless already held.
constexpr int kRequestedRedrawHoldTicks = 90;
// Where the waypoint panel sits on the data panel: below the overview.
constexpr int kWaypointPanelLeft = 4, kWaypointPanelTop = 210;

// What the waypoint panel shows goes to the log when it is first shown, at
// each new to-waypoint or ETA waypoint, when the speed over ground becomes
// known or is lost, and when the off-track alert comes or goes: the record
// of what the navigator was shown.
void LogWaypointPanelOnChange(const TWaypointPanel& panel) {
  if (!panel.Visible) return;
  struct Shown {
    int activation = -1, to = -1, eta = -1;
    bool offTrack = false, speedKnown = false;
    bool operator==(const Shown&) const = default;
  };
  static Shown logged;
  const Shown now{RouteMon.activations, RouteMon.toWaypoint, RouteMon.etaWaypoint, RouteMon.offTrackRaised,
                  OwnShipState.ownSog > 0};
  if (now == logged) return;
  logged = now;
  util::OutputDebugString("<TWaypointPanel> " + panel.Summary());
}

}  // namespace

void TForm1::MonitorRoute() { RouteMon.Tick(); }

void TForm1::CheckCriticalPoints(int pointIndex, bool isWaypoint) {
  RouteMon.CheckCriticalPoint(pointIndex, isWaypoint);
}

void TForm1::CheckRouteCriticalPoints() { RouteMon.CheckCriticalPoints(); }

void TForm1::RecordOwnTrack() {
  const time_t now = static_cast<time_t>(util::WallClockMs() / 1000);
  std::tm local{};
  localtime_r(&now, &local);
  // The track of the day; its points come with the past-track recording
  // of the overlay pass.
  CheckTrackDay(local.tm_yday + 1);
}

void TForm1::RequestChartRedraw(int cause) {
  chartRedrawRequested = true;
  if (cause != 0) chartRedrawCause = cause;
}

// The redraw request: the chart and its overlays again; a redraw that is
// not held yet holds for 90 ticks.
void TForm1::RunPendingChartRedraw() {
  // The 100 ms tick clears the request as it picks this step (a request
  // raised by a later step waits for the next tick), so the flag is not
  // asked again here: it is always clear by now.
  chartRedrawRequested = false;
  if (redrawHoldTicks == 0) redrawHoldTicks = kRequestedRedrawHoldTicks;
  if (MapBox) ShowNewMainFrame();
}

bool TForm1::AskEngage() {
  if (WpDlg && WpDlg->Visible) WpDlg->Hide();
  const std::string path = LanguageFilePath();
  return MessageBox(0, LngMessageText(path, "AuxText", 21), LngMessageText(path, "AuxText", 20),
                    MB_OKCANCEL | MB_ICONQUESTION | MB_TOPMOST | MB_TASKMODAL) == IDOK;
}

void TForm1::InstallRouteHooks() {
  InstallRouteOutputLink();
  InstallRouteAlertHooks();
  RouteMon.SetWarningLeadTimes();
  RouteMonitorHooks& hooks = RouteMon.hooks;
  hooks.requestRedraw = [this](int cause) { RequestChartRedraw(cause); };
  hooks.mayRun = [this] { return !chartRedrawRequested; };
  hooks.askEngage = [this] { return AskEngage(); };
  hooks.showCriticalPoint = [](int index) { ShowCriticalPointObject(index); };
  // "Standby Mode" ticked: no off-track alert.
  hooks.noAlarmChecked = [this] { return ckNoAlarm && ckNoAlarm->Checked; };
  hooks.setChartScale = [this](int32_t scale) {
    if (mainView()) mainView()->SetScale(scale, 0);
  };
  InstallRouteEditorHooks();
  if (!WpPanel) {
    WpPanel = new TWaypointPanel(this);
    WpPanel->Parent = MainPanel;
    // On the data panel under the overview chart, which stays in sight.
    WpPanel->SetBounds(kWaypointPanelLeft, kWaypointPanelTop, WpPanel->Width, WpPanel->Height);
  }
  hooks.refreshPanel = [this] {
    WpPanel->Refresh(TWaypointPanel::CurrentInput());
    LogWaypointPanelOnChange(*WpPanel);
    // The ETA list follows the route position while it shows.
    if (EtaList && EtaList->Visible) EtaList->Update();
  };
}

}  // namespace kovren

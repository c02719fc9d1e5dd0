// Route activation and deactivation: ActivateRoute writes the active
// route's file and its rates of turn, and for route 1 chooses the "to"
// waypoint from the own ship, starts the monitoring display, tells the
// autopilot's track control and offers the route to the route transfer;
// ConfirmRouteDeactivate asks before a monitored route 1 is replaced;
// LoadWeatherRoutingResult keeps the weather-routing results of the two
// routes in step with their info texts; the 100 ms tick runs a pending
// activation once the route is loaded.
#include <algorithm>
#include <string>
#include <vector>

#include "alerts/AlarmManager.h"
#include "chartview/MapView.h"
#include "mainwindow/RouteActivation.h"
#include "mainwindow/TForm1.h"
#include "sensors/PeriodicOutput.h"
#include "mainwindow/TWaypointPanel.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/Paths.h"
#include "platform/util/Text.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/vcl/WinUser.h"
#include "routes/LineFiles.h"
#include "routes/RouteEditorLink.h"
#include "routes/RouteMonitor.h"
#include "routes/RouteTurnGeometry.h"
#include "routes/RouteTypes.h"
#include "routes/TWpDlg.h"
#include "routes/UserDatabase.h"
#include "shell/GlobalTables.h"
#include "shell/MainSettingsFile.h"
#include "shell/NetworkSettings.h"
#include "shell/Settings.h"
#include "shell/StartupState.h"
#include "mainwindow/ChartPointer.h"
#include "tools/forms/TEtaList.h"
#include "weather/SWRoutingManager.h"
#include "weather/forms/TSWRoutingDlg.h"

namespace kovren {

using namespace vcl;

namespace {

// The question before route 1 stops being monitored.
constexpr int kDeactivateQuestion = 37;
// Seconds from an activation to the settings save.
constexpr int kActivationSaveDelayS = 10;
// Alerts a deactivated route leaves behind.
constexpr int kOffTrackInstance = 1261;
constexpr int kCourseDifferenceInstance = 1563;
// Route ids with no stored route behind them.
// The message panel's first line for a route that is not monitored.
constexpr const char* kNotMonitoredHeadline = "Route 1 is not monitored";
// Longest info text read (bytes).
constexpr size_t kLongestRouteInfo = 4800 - 8;


// The info text of a route (its first point's info record); empty when none.
std::string ReadRouteInfo(int32_t id) {
  if (!UserDb.info.isOpen()) return {};
  std::vector<uint8_t> data;
  if (UserDb.info.ReadData(id, 1, data) != isam::NoError) return {};
  std::string text(data.begin(), data.end());
  text.resize(std::min(strnlen(text.c_str(), text.size()), kLongestRouteInfo));
  return text;
}

}  // namespace

// Steps 5's monitoring start: the course-deviation panel, the highlight
// mode, the data panel's hide box with track control, the overview.
static void StartMonitoringDisplay(TForm1& f) {
  f.routeMonitoringOn = true;
  // The word that an earlier route was not monitored no longer holds.
  if (f.PanelMessage && f.PanelMessage->Visible && f.PanelMessageLine1 &&
      std::string(f.PanelMessageLine1->Caption).rfind(kNotMonitoredHeadline, 0) == 0)
    f.HideMessagePanel();
  if (f.WpPanel && !f.WpPanel->Visible) {
    f.WpPanel->Visible = true;
    f.WpPanel->BringToFront();
    f.UpdateDataPanels(0);
  }
  f.ApplyLookAheadHighlight();
  if (TrackControlAvailable() && f.ckHideX) f.ckHideXClick(nullptr);
  if (f.overview()) f.overview()->Refresh();
}

void TForm1::ReportUnmonitoredRoute(const R_typ& route) {
  std::string why = UnsailableTurnText(route), advice = UnsailableTurnAdvice(route);
  if (why.empty()) why = advice = "A turn of the route cannot be sailed.";
  util::OutputDebugString("<TForm1::ActivateRoute> route 1 is not monitored: " + why);
  ShowMessagePanel(std::string(kNotMonitoredHeadline) + ": a turn cannot be sailed", advice, kMessageNotice, -1, false, 1, "",
                   "OK");
}

void TForm1::ActivateRoute() {
  if (!ActiveRoute) return;
  RequestChartRedraw(0);
  RoutePathBuffer = util::ProgramPath("\\");

  if (ActiveRoute == &SecondaryRoute) {
    if (!Settings.unit_3) WriteRouteLst(2);
    if (routeDeletePickMode) {
      RtDelExecute(nullptr);
      return;
    }
    SecondaryRoute.state = 1;
    LoadWeatherRoutingResult();
    if (WpDlg) WpDlg->FillLegTable();
    return;
  }

  R_typ& route = PrimaryRoute;
  if (!Settings.unit_3) WriteRouteLst(1);
  RouteMon.toWaypoint = 0;
  SetRatesOfTurn(route);
  ComputeRouteGeometry(route);

  if (!routeMonitoringOn && !routeDeletePickMode && !monitorRestartRequested) {
    route.state = 1;
    LoadWeatherRoutingResult();
    if (!Settings.rt_activate && !routeActivationRequested) {
      UpdateRouteHighlightNotice();
      return;
    }
    routeActivationRequested = false;
    // A route with a turn that cannot be sailed is shown, not monitored;
    // the operator is told which turn and what to change.
    if (route.turnWarning) {
      ReportUnmonitoredRoute(route);
      return;
    }
    StartMonitoringDisplay(*this);
  } else if (monitorRestartRequested) {
    monitorRestartRequested = false;
    StartMonitoringDisplay(*this);
  }

  int to = ChooseToWaypoint(route, OwnShipPosition(), OwnShipState.DisplayHeading);
  if (!receivedRouteWaiting && requestedStartWaypoint >= 0) {
    to = std::max(to, requestedStartWaypoint);
    requestedStartWaypoint = -1;
  }
  RouteMon.toWaypoint = to;
  if (WpDlg) WpDlg->RouteActivated();

  // Without dead reckoning the next source selection refills course and speed.
  if (OwnShipState.positionMode < 2) {
    OwnShipState.ownCog = 0;
    OwnShipState.ownSog = 0;
    if (MainPanel) MainPanel->Visible = true;
    if (ckHideX && ckHideX->Checked) {
      ckHideX->Checked = false;
      ckHideXClick(nullptr);
    }
  }

  // A route chosen for deletion is deleted, not monitored.
  if (routeDeletePickMode) {
    RtDelExecute(nullptr);
    return;
  }
  LoadWeatherRoutingResult();
  // Monitoring's start state: the "to" waypoint (at least 1), the alarm
  // hold-off, the start hold-off, the ETA waypoint, the route sentences at
  // the next output cycle, the first leg's start and track control's kind 5.
  RouteMon.Activate(RouteMon.toWaypoint);
  RequestChartRedraw(0);
  UpdateRouteHighlightNotice();
  if (RtzTransferEnabled && routeBarHooks.sendRtzRoute) routeBarHooks.sendRtzRoute(route, 1, RouteMon.toWaypoint + 1);
}

void TForm1::EndRouteMonitoring() {
  const bool wasOn = routeMonitoringOn;
  routeMonitoringOn = false;
  // The monitor's tick no longer runs for route 1, so what it raised is
  // cleared here, not left standing.
  if (AlarmManagerInstance) {
    if (RouteMon.offTrackRaised) AlarmManagerInstance->ClearAlert(kOffTrackInstance, kAlertOffTrack);
    if (RouteMon.courseDifferenceRaised)
      AlarmManagerInstance->ClearAlert(kCourseDifferenceInstance, kAlertCourseDifference);
  }
  RouteMon.offTrackRaised = false;
  RouteMon.courseDifferenceRaised = false;
  RouteMon.values = RouteMonitorState{};
  RouteMon.etaWaypoint = -1;
  if (WpPanel) {
    WpPanel->Clear();
    WpPanel->Visible = false;
  }
  shownEtaWaypoint = -1;
  ApplyLookAheadHighlight();
  if (wasOn) util::OutputDebugString("<TForm1::EndRouteMonitoring> route 1 is no longer monitored");
}

int TForm1::FirstActiveWaypoint() {
  RouteMon.toWaypoint = std::clamp(RouteMon.toWaypoint, 0, kMaxRouteWaypoints - 1);
  PrimaryRoute.count = std::min(PrimaryRoute.count, kMaxRouteWaypoints - 1);
  return RouteMon.FirstActiveWaypoint();
}

bool TForm1::ConfirmRouteDeactivate() {
  // Asked while route 1 is shown as the monitored route; once it was
  // replaced there is nothing left to stop.
  if (routeMonitoringOn && PrimaryRoute.state == 1) {
    MoveCursorToMessageAnchor();
    const std::string caption = ActiveRoute ? std::string(ActiveRoute->name, strnlen(ActiveRoute->name, kRouteNameSize)) : "";
    if (MessageBox(0, LngTexts[kDeactivateQuestion], caption,
                   MB_YESNO | MB_ICONQUESTION | MB_TOPMOST | MB_TASKMODAL) != IDYES) {
      for (TSpeedButton* b : {btnDrawRt, btnPickRt, btnAddRt})
        if (b) b->Down = false;
      return false;
    }
  }
  R_typ& route = PrimaryRoute;
  if (route.number != 0) RouteSentenceCountdown = 0;
  route.number = 0;
  route.state = 0;
  route.changed = 0;
  monitorRestartRequested = false;
  RouteMon.etaWaypoint = -1;
  ChartPointer.etaTarget = -1;
  PickedWaypointRow = -1;
  trackControlHold = 3;
  HideWaypointCheckPanel();
  if (AlarmManagerInstance) {
    AlarmManagerInstance->ClearAlert(kOffTrackInstance, kAlertOffTrack);
    if (Settings.off_course_alarm_enabled || Settings.tc_ap_type >= 2)
      AlarmManagerInstance->ClearAlert(kCourseDifferenceInstance, kAlertCourseDifference);
  }
  RouteMon.finalWaypointPassed = false;
  if (EtaList && EtaList->Visible) EtaList->Hide();
  RouteMon.offTrackRaised = false;
  RouteMon.courseDifferenceRaised = false;
  // The old route's values (and name) are not shown for the new one.
  if (WpPanel) WpPanel->Clear();
  shownEtaWaypoint = -1;
  if (mainView()) mainView()->ClearRouteCheckResults(0);
  UpdateRouteHighlightNotice();
  return true;
}

void TForm1::LoadWeatherRoutingResult() {
  SWRoutingManager* manager = SWRoutingMgr;
  if (!manager) return;
  const struct {
    R_typ* route;
    int slot;
  } kSlots[] = {{&PrimaryRoute, 1}, {&SecondaryRoute, 2}};
  for (const auto& s : kSlots) {
    const R_typ& r = *s.route;
    if (r.number == 0) {
      if (manager->HasRoute(s.slot)) {
        manager->LoadResponse("", s.slot);
        if (SWRoutingDlg) SWRoutingDlg->Hide();
      }
      continue;
    }
    std::string& reported = weatherRoutingFailure[static_cast<size_t>(s.slot - 1)];
    if (manager->HasRoute(s.slot)) continue;
    routeInfoText = ReadRouteInfo(r.number);
    const RouteInfoTags tags = SplitRouteInfoTags(routeInfoText);
    if (tags.weatherRouting.empty()) continue;
    const std::string file = WeatherRoutingFile(tags.weatherRouting, ".rsp");
    std::string reason;
    if (file.empty())
      reason = "the request name \"" + tags.weatherRouting + "\" names no file";
    else if (!manager->LoadResponse(file, s.slot))
      reason = manager->GetLastError();
    else {
      reported.clear();
      continue;
    }
    // Activation and the tick try again several times a change; the
    // operator is told once about the same route and file.
    const std::string failure = std::to_string(r.number) + "|" + tags.weatherRouting + "|" + reason;
    if (failure == reported) continue;
    reported = failure;
    util::OutputDebugString(util::Format("<route activation> route %d: weather routing result not loaded: %s",
                                         r.number, reason.c_str()));
    ShowMessagePanel("Failed to load routing data. Reason:", reason, kMessageNotice, -1, false, 0, "", "OK");
  }
}

bool TForm1::RouteActivationDue() { return routeActivationPending && ActiveRoute != nullptr; }

void TForm1::TickRouteActivation() {
  R_typ& route = *ActiveRoute;
  // A route marked for loading is loaded from the user database first.
  if (route.changed) {
    if (RouteStored(route) && route.count == 0 && routeBarHooks.loadStoredRoute)
      routeBarHooks.loadStoredRoute(route, static_cast<uint32_t>(route.number));
    route.changed = 0;
  }
  routeActivationPending = false;
  if (WpDlg) WpDlg->FillLegTable();
  ApplyChartDisplaySettings();
  ActivateRoute();
  if (ActiveRoute == &PrimaryRoute && RouteStored(SecondaryRoute) && !SecondaryRoute.changed) {
    SecondaryRoute.state = 1;
    LoadWeatherRoutingResult();
  }
  // The 1 s tick saves the settings (with the route ids) ten seconds later.
  settingsSaveCountdown = kActivationSaveDelayS;
}

}  // namespace kovren

// The main window's side of the outside programs' links: the RuvOvaruro
// button (share every route, then switch to the route planning program),
// the routes that program names becoming route 1 and route 2, and the 1 s
// tick's steps of the chart synchronizer and of the route planning state.
#include <string>

#include "chartview/MapView.h"
#include "mainwindow/MainTick.h"
#include "mainwindow/RouteActivation.h"
#include "mainwindow/TForm1AlarmDlg.h"
#include "mainwindow/RouteEditing.h"
#include "mainwindow/TForm1.h"
#include "platform/util/DateTime.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/vcl/WinUser.h"
#include "platform/zeza/Geodesy.h"
#include "routes/RouteEditorLink.h"
#include "routes/RouteTypes.h"
#include "routes/TWpDlg.h"
#include "routes/forms/TQueryDlg.h"

namespace kovren {

using namespace vcl;

void TForm1::CreateRoutePlanningButton() {
  sbRuvOvaruro = new TSpeedButton(this);
  sbRuvOvaruro->Parent = pnData;
  // Right of the function group, under the "Info" button.
  sbRuvOvaruro->SetBounds(pnData->Width - 64, 30, 60, 24);
  sbRuvOvaruro->Caption = "RuvOvaruro";
  sbRuvOvaruro->Hint = "Share the routes with RuvOvaruro and switch to it";
  sbRuvOvaruro->Visible = false;
  sbRuvOvaruro->OnClick = [this](TObject* s) { sbRuvOvaruroClick(s); };
}

void TForm1::sbRuvOvaruroClick(TObject*) {
  if (!outsideLinkHooks.routePlanningPresent || !outsideLinkHooks.routePlanningPresent()) return;
  auto showError = [this] {
    const std::string text = outsideLinkHooks.takeRoutePlanningError ? outsideLinkHooks.takeRoutePlanningError() : "";
    MessageBox(0, text, "Error", MB_OK | MB_ICONERROR);
  };
  // A waypoint being edited is told about; the switch still goes on.
  if (RouteEdit.movedWaypoint >= 0)
    MessageBox(0, "Place the waypoint being edited before switching to RuvOvaruro.", "Error", MB_OK | MB_ICONERROR);
  // A route edit in progress is ended (its OK), so the route is stored.
  if (routeActionInProgress) RtOkExecute(nullptr);
  for (TForm* f : {static_cast<TForm*>(QueryDlg), static_cast<TForm*>(WpDlg)})
    if (f && f->Visible) f->Hide();
  if (outsideLinkHooks.syncRoutesToRoutePlanning && !outsideLinkHooks.syncRoutesToRoutePlanning()) showError();
  if (outsideLinkHooks.openRoutePlanning && !outsideLinkHooks.openRoutePlanning()) showError();
}

void TForm1::ActivateRoutesByName(const std::string& name1, const std::string& name2, GeoPoint a, GeoPoint b) {
  if (!outsideLinkHooks.routePlanningPresent || !outsideLinkHooks.routePlanningPresent()) return;
  // Called from the link's message handling: nothing may escape into it.
  try {
    ReplaceRoutesByName(name1, name2, a, b);
  } catch (...) {
  }
}

void TForm1::ReplaceRoutesByName(const std::string& name1, const std::string& name2, GeoPoint a, GeoPoint b) {
  // A route edit in progress is ended first (its OK stores the route); an
  // edit that stays open keeps both slots as they are.
  if (routeActionInProgress) RtOkExecute(nullptr);
  if (routeActionInProgress) return;
  for (TForm* f : {static_cast<TForm*>(QueryDlg), static_cast<TForm*>(WpDlg)})
    if (f && f->Visible) f->Hide();
  // A monitored route 1 is replaced only when the operator agrees.
  if (!ConfirmRouteDeactivate()) return;
  // Both slots start empty: no waypoint, leg or check result of the
  // previous routes is left for the planner's routes.
  RouteDirectionForward = 1;
  RouteEdit.movedWaypoint = -1;
  PickedWaypointRow = -1;
  for (R_typ* route : {&PrimaryRoute, &SecondaryRoute}) {
    R_typ& r = *route;
    r.number = 0;
    r.count = 0;
    r.cpCount = 0;
    r.state = 0;
    r.visible = 0;
    r.joined = 0;
    for (WP_typ& w : r.wp) w = WP_typ{};
  }
  if (MapView* view = mainView()) view->ClearRouteCheckResults(0);
  // Both slots hold the routes the planner names, or nothing: a name
  // without a stored route leaves its slot empty rather than showing
  // another route as the planner's.
  const auto load = [this](R_typ& route, const std::string& name) {
    const uint32_t id = name.empty() || !outsideLinkHooks.findRouteByDisplayName
                            ? 0
                            : outsideLinkHooks.findRouteByDisplayName(name);
    if (id == 0 || !routeBarHooks.loadStoredRoute) return;
    if (routeBarHooks.loadStoredRoute(route, id)) {
      route.state = 1;
      route.visible = 1;
      route.changed = 1;
    } else {
      route.number = 0;
      route.count = 0;
    }
  };
  load(PrimaryRoute, name1);
  load(SecondaryRoute, name2);
  const bool route1 = PrimaryRoute.number != 0 && PrimaryRoute.number != kUnstoredRoute && PrimaryRoute.count > 0;
  // Route 1 taken away from monitoring by the route planning program.
  if (routeMonitoringOn && !route1) EndRouteMonitoring();
  // The route tool buttons stay down exactly while the bar is shown, so
  // the next press of "Route" opens it again.
  auto routeTool = [this](bool down) {
    if (toolHooks.showRouteBar) toolHooks.showRouteBar(down);
    for (TToolButton* b : {RouteBtn, RouteBtn2})
      if (b) b->Down = down;
    ArrangePanels();
  };
  if (route1) {
    ActiveRoute = &PrimaryRoute;
    RouteEdit.route2Selected = false;
    if (btnR1) btnR1->Down = true;
    if (btnR2) btnR2->Down = false;
    routeTool(true);
    // Fitted to the route's rectangle only when it spans an area, with
    // the scale level following the fitted scale.
    if (a.x != b.x && a.y != b.y && !AlarmDlgZoomToLeg(b, a))
      if (MapView* view = mainView();
          view && view->ZoomToArea(nrm2deg(a.y), nrm2deg(a.x), nrm2deg(b.y), nrm2deg(b.x), true) == S_OK)
        scaleLevel = ScaleLevelForScale(view->GetScale());
  } else {
    routeTool(false);
  }
  if (WpDlg) WpDlg->FillLegTable();
  LoadWeatherRoutingResult();
  RequestChartRedraw(0);
}

void TForm1::ChartSyncSecondTick() {
  if (outsideLinkHooks.chartSyncSecondTick) outsideLinkHooks.chartSyncSecondTick();
}

void TForm1::RoutePlanningSecondTick() {
  if (sbRuvOvaruro && outsideLinkHooks.routePlanningPresent)
    sbRuvOvaruro->Visible = outsideLinkHooks.routePlanningPresent();
  if (outsideLinkHooks.routePlanningSecondTick) outsideLinkHooks.routePlanningSecondTick();
}

void TForm1::VdrSecondTick() {
  if (!outsideLinkHooks.vdrSecondTick) return;
  int y, mo, d, h, mi, sec, ms;
  const util::TDateTime now = util::Now();
  util::DecodeDate(now, y, mo, d);
  util::DecodeTime(now, h, mi, sec, ms);
  outsideLinkHooks.vdrSecondTick(mi);
}

}  // namespace kovren

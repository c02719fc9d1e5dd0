#include "program/RouteTransferLink.h"

#include "mainwindow/TForm1.h"
#include "mainwindow/TWaypointPanel.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/vcl/TPanel.h"
#include "routes/RouteMonitor.h"
#include "routes/TRTZTransferDlg.h"
#include "routes/forms/TDbObj.h"
#include "routes/forms/UserObjectFormsLink.h"
#include "shell/NetworkSettings.h"

namespace kovren {

namespace {

// A route changed in the route library while the link was ready is sent
// once as the alternate route when it has been loaded into the record.
bool alternateResendPending = false;

void SendPendingAlternateRoute() {
  if (!alternateResendPending || !g_rtz_link_ready || !RTZTransferDlg || !ActiveRoute) return;
  const R_typ& r = *ActiveRoute;
  if (r.changed || r.count < 2 || r.state >= 2) return;
  alternateResendPending = false;
  RTZTransferDlg->SendRoute(&r, false, 0);
}

}  // namespace

void InstallRouteTransferHooks() {
  RtzTransferHooks& h = RtzTransferLink;
  h.mainWindowExists = [] { return Form1 != nullptr; };
  h.monitoringPanelVisible = [] { return Form1 && Form1->WpPanel && Form1->WpPanel->Visible; };
  h.monitoredWaypointIndex = [] { return RouteMon.toWaypoint; };
  // Route 1 is emptied (and, while it is monitored, only after the
  // operator agreed) as the route bar does before another route replaces it.
  h.confirmRouteDelete = [] { return Form1 && Form1->ConfirmRouteDeactivate(); };
  h.routeBarVisible = [] { return !Form1 || !Form1->RouteBar || Form1->RouteBar->Visible; };
  h.routeExecute = [] {
    if (Form1) Form1->RouteExecute(Form1->RouteBtn);
  };
  h.importRtzRoute = [](const std::string& path) { return DbObj && DbObj->ImportRtzRoute(path); };
  h.requestActivation = [](int index) {
    if (!Form1) return;
    Form1->routeActivationRequested = true;
    Form1->requestedStartWaypoint = index;
  };
  h.takeOverRoute = [] {
    // The route library's hand-over after a load: the route is read from
    // the user database and activated on the next 100 ms tick.
    if (ActiveRoute) ActiveRoute->changed = 1;
    if (UserObjectFormsLink.routeImported && ActiveRoute)
      UserObjectFormsLink.routeImported(static_cast<uint32_t>(ActiveRoute->number));
    if (DbObj) DbObj->Hide();
    if (!Form1) return;
    Form1->routeActivationPending = true;
    Form1->RequestChartRedraw(0);
  };
  h.placement = [] {
    RtzTransferHooks::Placement p;
    if (!Form1) return p;
    p.mainHeight = Form1->Height;
    p.sideToolBarShown = Form1->ToolBar2 && Form1->ToolBar2->Visible && !(Form1->ckHide2 && Form1->ckHide2->Checked);
    p.sideToolBarWidth = Form1->ToolBar2 ? Form1->ToolBar2->Width.get() : 0;
    p.mainPanelLeft = Form1->MainPanel ? Form1->MainPanel->Left.get() : Form1->Width.get();
    return p;
  };
  h.releaseTransferButton = [] {
    if (Form1 && Form1->sbRTZTransfer) Form1->sbRTZTransfer->Down = false;
  };
  if (!Form1) return;
  // Route 1 activated while the link is ready: sent as the monitored route.
  Form1->routeBarHooks.sendRtzRoute = [](const R_typ& route, int flag, int toWaypointNumber) {
    if (g_rtz_link_ready && RTZTransferDlg) RTZTransferDlg->SendRoute(&route, flag != 0, toWaypointNumber);
  };
  Form1->routeTransferLinkLost = [] { return RTZTransferDlg && RTZTransferDlg->RemoteLost(); };
  UserObjectFormsLink.markRouteTransferChanged = [] {
    if (g_rtz_link_ready) alternateResendPending = true;
  };
  // A route taken from the route library goes out as soon as it is in the
  // record, when a transfer waits for it.
  UserObjectFormsLink.routeLoaded = [](const R_typ&) { SendPendingAlternateRoute(); };
  h.afterSendTick = SendPendingAlternateRoute;
}

}  // namespace kovren

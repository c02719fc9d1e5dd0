// TForm1::CheckRoute: the danger check of the active route, started from
// the route buttons, route activation and the timer of a waiting check.
#include "chartview/MapView.h"
#include "mainwindow/ChartEvents.h"
#include "mainwindow/RouteCheckFrontEnd.h"
#include "mainwindow/TForm1AlarmDlg.h"
#include "mainwindow/TForm1.h"
#include "alerts/forms/TAlarmDlg.h"
#include "links/forms/TFormReport.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/Text.h"
#include "platform/vcl/TPanel.h"
#include "routes/RouteTurnGeometry.h"
#include "routes/RouteTypes.h"
#include "shell/Settings.h"

namespace kovren {

namespace {
// The safety value a route check stores is the safety contour, plus this
// while the check leaves out the non-ENC bases.
constexpr int kSafetyValueWithoutWorldCheck = 100;

// The turns of the route as the check needs them.
void RecomputeTurns(R_typ& route) {
  R_typ* was = ActiveRoute;
  ActiveRoute = &route;
  for (int i = 0; i < route.count; ++i) ComputeWaypointTurn(i);
  CheckRouteTurnFlags(&route);
  ActiveRoute = was;
}
}  // namespace

void TForm1::CheckRoute() {
  if (!ActiveRoute) return;
  const bool route1 = ActiveRoute == &PrimaryRoute;
  R_typ& other = route1 ? SecondaryRoute : PrimaryRoute;
  std::string text;
  const RouteCheckStart started =
      StartRouteDangerCheck(*ActiveRoute, other, route1, mainChartView, RecomputeTurns,
                            Settings.route_check_remove_duplicates, &text);
  if (started != RouteCheckStart::Started || !CheckPanel) return;
  CheckPanel->Caption = text;
  CheckPanel->Show();
  CheckPanel->BringToFront();
  CheckPanel->Repaint();
}

void TForm1::TickRouteCheck() {
  for (R_typ* route : {&PrimaryRoute, &SecondaryRoute}) {
    if (route->checkCountdown <= 0) continue;
    if (--route->checkCountdown == 0 && CheckPanel) CheckPanel->Hide();
  }
  if (!ChartEvents.routeCheckDone.exchange(false)) return;
  if (mainChartView) mainChartView->Refresh();
  R_typ* const remembered = ActiveRoute;
  // The route whose check reported: route 2 while its countdown runs.
  R_typ& checked = SecondaryRoute.checkCountdown > 0 ? SecondaryRoute : PrimaryRoute;
  checked.checkCountdown = 0;
  if (CheckPanel) CheckPanel->Hide();
  AlarmDlgTakeRouteCheck(checked);
  if (AlarmDlg)
    util::OutputDebugString(util::Format("<TForm1::TickRouteCheck> route %d checked: %s", &checked == &PrimaryRoute ? 1 : 2,
                                         AlarmDlg->ShownResultTexts().c_str()));
  // The results stay with the stored route.
  const int safety = Settings.safety + (Settings.ag_world ? 0 : kSafetyValueWithoutWorldCheck);
  StoreRouteCheckResults(checked, RouteDirectionForward != 0, static_cast<uint16_t>(safety));
  for (R_typ* waiting : {&PrimaryRoute, &SecondaryRoute}) {
    if (waiting->checkCountdown != -1) continue;
    ActiveRoute = waiting;
    CheckRoute();
  }
  ActiveRoute = remembered;
  // A route report on screen is made again from the checked route.
  if (FormReport && FormReport->Visible && FormReport->ReportType() == 1) FormReport->UpdateScreenRoute();
}

}  // namespace kovren

#include "mainwindow/TForm1AlarmDlg.h"

#include "alerts/forms/TAlarmDlg.h"
#include "alerts/forms/TAlarmList.h"

namespace kovren {

bool LastAreaHandOverHadDanger = false;

void AlarmDlgTakeRouteCheck(R_typ& checked) {
  if (!AlarmDlg) return;
  AlarmDlg->page = &checked == &SecondaryRoute ? 2 : 1;
  R_typ* const was = ActiveRoute;
  ActiveRoute = &checked;
  AlarmDlg->RefreshResults(true);
  ActiveRoute = was;
}

bool AlarmDlgZoomToLeg(GeoPoint legEnd, GeoPoint legStart) {
  if (!AlarmDlg) return false;
  WP_typ from, to;
  from.pos = legEnd;
  to.pos = legStart;
  AlarmDlg->ZoomToLeg(from, to, true, false);
  return true;
}

void TickAlarmDlg() {
  if (!AlarmDlg) return;
  if (PrimaryRoute.number == 0) AlarmDlg->route1ResultCount = 0;
  if (SecondaryRoute.number == 0) AlarmDlg->route2ResultCount = 0;
  if (!AlarmDlg->Visible) return;
  const bool listShown = AlarmList && AlarmList->Visible;
  if (AlarmDlg->page != 0) {
    if (ActiveRoute && ActiveRoute->number == 0 && ActiveRoute->state == 0 && !listShown) AlarmDlg->Hide();
  } else if (!LastAreaHandOverHadDanger) {
    AlarmDlg->Hide();
  }
}

}  // namespace kovren

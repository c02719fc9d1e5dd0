// The main window's part in the anti-grounding alert dialog (TAlarmDlg):
// after a finished route check its page shows that route's results, taken
// from the view; each second it closes when what it shows is gone, and
// the result counts of routes without a stored route return to 0.
//
// Threads: main thread only.
#pragma once

#include "routes/RouteTypes.h"

namespace kovren {

// Whether the last anti-grounding hand-over carried any result.
extern bool LastAreaHandOverHadDanger;

// The check of `checked` (route 1 or route 2) ended: the dialog's page of
// that route rebuilt with the view's result lists (the route the active
// one meanwhile).
void AlarmDlgTakeRouteCheck(R_typ& checked);

// The 1 s part: a route page closes when the active route is empty and the
// alert list is hidden; the area page closes when the last hand-over had
// no result; a route's result count is 0 while it has no stored route.
void TickAlarmDlg();

// The chart fitted to the leg from `legEnd` to `legStart` the way the
// dialog walks its legs: own-ship following stops and the main window's
// scale level follows the new scale. False when the dialog does not exist.
bool AlarmDlgZoomToLeg(GeoPoint legEnd, GeoPoint legStart);

}  // namespace kovren

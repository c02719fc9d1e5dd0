// The rules of the weather panel's departure pickers (TWeatherDlg2's
// pnlRouteTime).
//
// Threads: any (pure functions).
#pragma once

#include "platform/util/DateTime.h"

struct R_typ;

namespace kovren {

// The default departure: the next full hour after `now` (from 23:00 on,
// 00:00 of the next day).
util::TDateTime DefaultWeatherDeparture(util::TDateTime now);
// The days a route's date picker moves when its time picker goes from
// oldHour to newHour: +1 across midnight forward (23 to 0, or back by 19
// hours from 19..23 to 0..4), -1 backward (0 to 23, or forward by 19 hours
// from 0..4 to 19..23), else 0.
int DeparturePickerDayShift(int oldHour, int newHour);
// A route takes part in the departure pickers when it is loaded: its name
// begins, it has waypoints and a state.
bool RouteTakesPartInWeather(const R_typ& route);

}  // namespace kovren

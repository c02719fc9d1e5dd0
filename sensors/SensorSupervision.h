// Sensor supervision: each accepted sentence of a sensor sets the sensor's
// counter (OwnShipState.sensorTimeouts) to a number of seconds, the 1 s
// tick counts the counters down, and a counter that runs out is reported to
// the alert manager as a lost sensor. Operator activity is supervised the
// same way for the bridge navigational watch alarm (BNWAS).
//
// Threads: main thread only.
#pragma once

#include <chrono>

namespace kovren {

// Sets the counter of `type` (0..23; callers keep the range) to `seconds`;
// a positive value first reports the sensor valid to the alert manager
// (which ignores a report that does not change its state).
void SetSensorTimeout(int type, int seconds);

// Called with 0 by every key, mouse, panel and dialog action of the
// operator: sets the BNWAS-report flag when the inactivity count was 10 or
// more (or had run out, -1) and `seconds` is 0..9; then the count is
// `seconds`.
void NoteOperatorActivity(int seconds);
// When NoteOperatorActivity last noted an action (seconds 0); the clock's
// epoch before the first.
std::chrono::steady_clock::time_point LastOperatorAction();

// The 1 s tick's supervision step: every counter that is 0 or more loses
// one, and one that falls below 1 is reported lost; the streamer points
// are cleared when either streamer system's counter runs out, and the
// external bearing's freshness counts down.
void CountDownSensorTimeouts();

// Installs what the alert manager calls of the sensor layer (AlertLink in
// alerts/AlertHooks.h): the monitor sounds, sensor supervision and operator
// activity. InitSensorSupervision calls it.
void InstallAlertHooks();

// The start-up values of the supervision: types 0..20 never heard (-1),
// the two streamer types 17 and 19 at 1, the three VBW ground-speed
// freshness counts at -1, and the monitor-control type 18 given 300 s.
void InitSensorSupervision();

}  // namespace kovren

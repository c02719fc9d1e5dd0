// What the alert manager needs of the layers above it: the sensor input
// and output (monitor sound, sensor supervision) and the follow-ups of an
// acknowledgement owned by routes and targets. The sensor layer installs
// the sensor hooks at start-up (InstallAlertHooks in sensors/); an unset
// hook does nothing.
//
// Threads: main thread only.
#pragma once

#include <functional>

namespace kovren {

struct AreaCheckOwnShip;

struct AlertHooks {
  // The buzzer and panel reminders: an alarm or a warning sounds.
  std::function<void(bool alarmSounding, bool warningSounding)> setMonitorAlarmState;
  // Sounds the warning on the monitor thread's next cycle.
  std::function<void()> resetMonitorWarningTimer;
  // Sets the supervision counter of sensor `type` to `seconds`.
  std::function<void(int type, int seconds)> setSensorTimeout;
  // Operator activity for the bridge watch alarm.
  std::function<void(int seconds)> noteOperatorActivity;
  // The track-control watchdog ran out with both position sensors lost:
  // track-control sentences stop.
  std::function<void()> stopTrackControl;
  // Acknowledging the critical-point alert (260) passes the pending
  // critical point of route 1.
  std::function<void()> passCriticalPoint;
  // Acknowledging "Lost Sensor AIS" (534) has dropped the lost AIS targets
  // from the target table (DropLostAisTargets): the program's views follow
  // (target window, chart redraw).
  std::function<void()> dropLostTargets;
  // A position sensor came back with track control available: the stop of
  // the track-control sentences is lifted.
  std::function<void()> resumeTrackControl;

  // What the area check reads of the main window and the main chart view.
  // The main view's own-ship record; false when there is no main view.
  std::function<bool(AreaCheckOwnShip&)> mainViewOwnShip;
  // Whether a chart database is open (false without a chart manager).
  std::function<bool()> chartDatabaseOpen;
  // Whether the anchor-watch window is open and does not report dragging
  // (unset: no anchor-watch window).
  std::function<bool()> anchorWatchHolding;
};

extern AlertHooks AlertLink;

}  // namespace kovren

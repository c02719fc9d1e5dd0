// The main window's side of the alerts: the alert manager's change
// notification and the alert box refresh it leads to, and the alarm volume
// (the window's VolumeManager, the start-up centring of the wave line and
// the alarm volume slider's value).
//
// Threads: main thread only.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "alerts/TAlarm.h"

namespace kovren {

class AlarmManager;

// The alert counters the alert box shows (RefreshAlertBox): alarms
// (priority 3 and above), warnings (2), cautions (1 and below).
struct AlertBoxCounters {
  int alarms = 0;
  int warnings = 0;
  int cautions = 0;
  int unacknowledged = 0;
};
extern AlertBoxCounters AlertCounters;

// Set by AlarmManagerChanged while the area check runs (on the thread that
// changed the alerts) and by a colour-scheme change; the 100 ms timer then
// refreshes the alert box. The same flag as AlertSummaryRefreshPending.
extern std::atomic<bool>& AlertBoxRefreshPending;

// The alert manager's change callback, called as (0, areaCheckBusy, 0, 0,
// ""): kind 0 with state 1 defers the refresh to the 100 ms timer, any
// other state refreshes at once; other kinds are ignored. Returns 0.
int AlarmManagerChanged(int kind, int state, int, int, const std::string&);
// What the alert box shows: the counters, the top alert's text and box
// text size, and the panel colour pair of its state (-1: the window's own
// colours, no text).
struct AlertBoxView {
  AlertBoxCounters counters;
  std::string text;
  int textSize = 0;
  int colourPair = -1;
  bool unacknowledgedAlarm = false;  // the top alert is an alarm not yet acknowledged
  // The box shows nothing, a summary, or an alert already acknowledged:
  // nothing on it waits for an answer.
  bool shownAcknowledged = true;
  // The box's state as the conning display is told it: 3 an alarm shown
  // while an alarm waits for an answer, 2 an alarm shown otherwise (or a
  // summary), 1 any other text, 0 nothing shown; and the ALR number of the
  // alert shown (0 for a summary or nothing).
  int state = 0;
  int32_t number = 0;
  // One of the look-ahead hazard alerts (257, 538, 1034) is active.
  bool lookAheadDanger = false;
};
AlertBoxView MakeAlertBoxView(const AlarmManager* manager);
extern AlertBoxView AlertBoxShown;
// The alerts the alert list window shows, copied at each refresh.
extern std::vector<TAlarm> AlertListRows;
// The main window shows the alert box (null: nothing shown).
extern std::function<void(const AlertBoxView&)> ShowAlertBox;
// The main window's alert button is held down: the acknowledge key then
// leaves the alert list window open (null: never).
extern std::function<bool()> AlertButtonDown;

// The alarm relay on the alarm port: on, whether an alert was
// unacknowledged at the last refresh, and the alarms counted then.
struct AlarmRelay_typ {
  bool on = false;
  bool unacknowledged = false;
  int shownAlarms = 0;
};
extern AlarmRelay_typ AlarmRelayState;
// Ticks until the relay is switched on again after signalling a new alarm
// (0 idle).
extern int32_t PortBreakTicks;

// Re-reads the alert box from the manager (all 0 without one) and drives
// the alarm relay.
void RefreshAlertBox();
// The 100 ms tick's countdown of the relay's break.
void CountDownRelayBreak();

// No alert waits for an acknowledgement (as of the last refresh or key).
extern bool AllAcknowledged;
// The acknowledge key (keyboard, operator panel, alarm contact): with the
// alert list showing, acknowledges the top alert or closes the list when
// nothing is left; otherwise, with `byInstance` and `showList` every alert
// raised so far is acknowledged, more than one unacknowledged alert opens
// the list, `byInstance` acknowledges (with remote silencing: silences)
// the alerts of `instance`, and otherwise the top alert is acknowledged.
// Lost targets whose loss is acknowledged leave the table. True when the
// key did something.
bool AcknowledgeAlarms(bool showList, bool byInstance, int32_t instance);
// The 100 ms timer: a deferred refresh, if one is pending.
void RunPendingAlertBoxRefresh();

// The main window's VolumeManager: created with the window, destroyed with
// it. Both are harmless without a mixer.
void CreateMainVolumeManager();
void DestroyMainVolumeManager();

// The alarm volume slider moved to `position` (0..4): the volume between
// [Sound] MinValue and MaxValue becomes the alarm_volume setting and, with
// alarm_sound_pc on, the master output volume, followed by a beep.
void ApplyAlarmVolumePosition(int position);

}  // namespace kovren

// AlarmManager: the choice of what the single alert box of the main window
// shows.
#include "alerts/AlarmManager.h"
#include "shell/TextFormats.h"

namespace kovren {

namespace {

constexpr int kSummaryTextSize = 32;

bool IsHazardAlertId(int id) { return id == 257 || id == 538 || id == 1034; }

}  // namespace

bool AlarmManager::GetAlertBoxText(AlertBoxChoice& out) const {
  AlertBoxChoice c;
  const double now = ShipTimeNow();
  int alarms = 0;
  const TAlarm* top = nullptr;       // top unacknowledged
  const TAlarm* topAcked = nullptr;  // top acknowledged
  for (const TAlarm& a : alerts_) {
    if (a.priority >= 3) ++alarms;
    if (IsHazardAlertId(a.id) && a.active) c.hazardAlertActive = true;
    if (!a.acknowledged) {
      if (!a.silenced) {
        if (a.priority >= 3) c.unacknowledgedAlarm = true;
        if (a.priority == 2) c.unacknowledgedWarning = true;
      }
      // On a tie the earlier alert stays, unless it is silenced and this
      // one is not.
      if (!top || a.priority > top->priority || (a.priority == top->priority && top->silenced && !a.silenced))
        top = &a;
    } else if (a.priority >= 3 || now - a.raiseTime < escalationBase_) {
      // On a tie the later alert wins.
      if (!topAcked || a.priority > topAcked->priority ||
          (a.priority == topAcked->priority && a.raiseTime >= topAcked->raiseTime))
        topAcked = &a;
    }
  }
  auto show = [&](const TAlarm& a, bool acknowledged) {
    c.boxText = a.boxText;
    c.boxTextSize = a.boxTextSize;
    c.shownAcknowledged = acknowledged;
    c.shownAlert = a;
  };
  bool result = true;
  if (top && top->priority >= 2) {
    c.alarmShown = top->priority >= 3;
    show(*top, false);
  } else if (alarms == 1 && topAcked && topAcked->priority >= 3) {
    c.alarmShown = true;
    show(*topAcked, true);
  } else if (alarms == 0 && topAcked) {
    c.cautionShown = topAcked->priority == 1;
    show(*topAcked, true);
  } else if (suspended_) {
    c.alarmShown = true;
    c.boxText = "  Replay !";
    c.boxTextSize = kSummaryTextSize;
  } else if (alarms >= 2) {
    c.alarmShown = true;
    c.boxText = "ALARMS";
    c.boxTextSize = kSummaryTextSize;
    if (topAcked) c.shownAlert = *topAcked;
  } else {
    result = false;
  }
  out = std::move(c);
  return result;
}

}  // namespace kovren

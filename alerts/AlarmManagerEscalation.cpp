// Escalation of unacknowledged alerts on the 1 s tick, the back-up
// navigator call (alert 561), Refresh and the suspended state of replay.
#include <algorithm>

#include "alerts/AlarmManager.h"
#include "alerts/AlertHooks.h"
#include "shell/AutopilotState.h"
#include "shell/GlobalTables.h"
#include "shell/MainSettingsFile.h"
#include "shell/Settings.h"
#include "shell/TextFormats.h"

namespace kovren {

namespace {

constexpr int kBackupNavigatorId = 561;
constexpr int kBackupNavigatorInstance = 1561;
constexpr int kTrackStoppedId = 560;
constexpr int kSwitchToHeadingId = 562;

// The emergency-call and BNWAS output must look at the latch again.
void MarkBnwasOutputDue() { OwnShipState.bnwasReport = true; }

bool RepeatingExternal(const TAlarm& a) {
  return a.external && (a.alertIdentifier == 18063 || a.alertIdentifier == 18078);
}

}  // namespace

void AlarmManager::BumpRevision(TAlarm& a, double now) {
  a.stateTime = now;
  if (a.IsKind2()) a.localRevision = (incomingAlert_.localRevision + 1) % 99;
  a.revision = NextRevision(a.revision);
  QueueAlfIfMode(a);
}

// One alert's steps of the tick; true when its revision must be bumped.
bool AlarmManager::EscalateOne(TAlarm& a, double now, bool repeatDue, bool& soundRepeat, bool& refresh,
                               bool& bnaFired) {
  bool changed = false;
  const double base = escalationBase_;
  // Warning to alarm.
  if (!a.external && a.escalateToAlarm && !a.acknowledged && a.priority == 2 &&
      (!a.escalateWhileActiveOnly || a.active) && now - a.raiseTime > a.escalationDelay * base) {
    a.priority = 3;
    a.escalation = NextEscalation(a.escalation);
    a.escalationTime = now;
    changed = true;
  }
  // An outside autopilot alert that escalates here.
  if (Settings.tc_np5000_update_state < 1 && a.IsKind2() && externalSourcePresent_ && !a.acknowledged &&
      a.priority == 2 && now - a.raiseTime > base) {
    a.priority = 3;
    a.localEscalation = (incomingAlert_.localEscalation + 1) % 9;
    a.escalation = NextEscalation(a.escalation);
    a.escalatedLocally = true;
    a.escalationTime = now;
    changed = true;
  }
  // "Switch to Heading Control or Manual" comes back every 120 s.
  if (!a.external && a.id == kSwitchToHeadingId && now - a.escalationTime > 4 * base) {
    if (a.acknowledged) {
      a.acknowledged = false;
      changed = true;
    }
    a.escalationTime = now;
    if (a.priority == 2) soundRepeat = refresh = true;
  }
  if (RepeatingExternal(a) && !a.acknowledged && now - a.escalationTime > 4 * base) {
    a.escalationTime = now;
    if (a.priority == 2) soundRepeat = refresh = true;
  }
  // The back-up navigator call.
  if (!backupNavigatorActive_ && !backupNavigatorLatched_ &&
      ((a.IsKind2() && externalSourcePresent_) || a.escalateToBackupNavigator) && a.priority >= 3 &&
      !a.acknowledged && a.active && now - std::max(a.escalationTime, a.silenceDeadline) > base) {
    backupNavigatorActive_ = true;
    bnaFired = true;
    if (!a.backupNavigatorEscalated) {
      a.backupNavigatorEscalated = true;
      if (a.IsKind2()) a.localEscalation = (incomingAlert_.localEscalation + 1) % 9;
      a.escalation = NextEscalation(a.escalation);
      changed = true;
    }
    if (backupNavigatorActive_ != backupNavigatorLatched_) MarkBnwasOutputDue();
  }
  // End of silence.
  if (!a.external && a.silenced && !a.acknowledged && now - a.silenceTime > base) {
    a.silenced = false;
    changed = true;
  }
  // Warning repeat: the first due period arms, the next ones escalate.
  if (repeatDue && a.priority == 2 && !a.acknowledged && !a.silenced) {
    if (a.warningRepeated) {
      if (a.IsKind2()) a.localEscalation = (incomingAlert_.localEscalation + 1) % 9;
      a.escalation = NextEscalation(a.escalation);
      changed = true;
    } else {
      a.warningRepeated = true;
    }
  }
  return changed;
}

void AlarmManager::TickEscalation(double now) {
  const bool repeatDue = warningRepeatDue_.load();
  bool soundRepeat = false, refresh = false, bnaFired = false, recent = false;
  for (auto& a : alerts_) {
    if (EscalateOne(a, now, repeatDue, soundRepeat, refresh, bnaFired)) {
      BumpRevision(a, now);
      refresh = true;
    }
    if (a.priority < 3 && now - a.raiseTime < escalationBase_) recent = true;
  }
  if (recentWarningPresent_ && !recent) refresh = true;
  recentWarningPresent_ = recent;
  if (soundRepeat && AlertLink.resetMonitorWarningTimer) AlertLink.resetMonitorWarningTimer();
  warningRepeatDue_ = false;
  if (bnaFired)
    RaiseAlert(kBackupNavigatorInstance, kBackupNavigatorId, "");
  else if (refresh)
    Refresh();
}

void AlarmManager::TickWatchdog() {
  if (!TrackControlAvailable() || Settings.tc_ap_type < 3) return;
  if (trackControlWatchdog_ < 0) return;
  --trackControlWatchdog_;
  if (trackControlWatchdog_ == 0 && Autopilot.state == 'T' && !GetSensorState(kSensorPosition1) &&
      !GetSensorState(kSensorPosition2)) {
    if (AlertLink.stopTrackControl) AlertLink.stopTrackControl();
    RaiseAlert(kTrackStoppedId + 1000, kTrackStoppedId, "");
  }
}

void AlarmManager::Refresh() {
  if (outputMode_ == kAlertOutputAlr) repeatCountdown_ = 0;
  const double now = ShipTimeNow();
  bool call = autopilotBnaRequest_;
  bool alarmSounding = false, warningSounding = false;
  for (auto& a : alerts_) {
    if (((a.IsKind2() && externalSourcePresent_) || (a.priority >= 3 && a.escalateToBackupNavigator)) &&
        a.priority >= 3 && !a.acknowledged && a.active &&
        now - std::max(a.escalationTime, a.silenceDeadline) > escalationBase_) {
      call = true;
      if (!a.backupNavigatorEscalated) {
        a.backupNavigatorEscalated = true;
        if (a.IsKind2()) a.localEscalation = (incomingAlert_.localEscalation + 1) % 9;
        a.escalation = NextEscalation(a.escalation);
        a.stateTime = now;
        if (a.IsKind2()) a.localRevision = (incomingAlert_.localRevision + 1) % 99;
        a.revision = NextRevision(a.revision);
        QueueAlfIfMode(a);
      }
    }
    if (!a.acknowledged && !a.silenced) {
      if (a.priority >= 3) alarmSounding = true;
      if (a.priority == 2) warningSounding = true;
    }
  }
  if (AlertLink.setMonitorAlarmState) AlertLink.setMonitorAlarmState(alarmSounding, warningSounding);
  if (call && !backupNavigatorActive_) {
    backupNavigatorActive_ = true;
    if (!backupNavigatorLatched_) MarkBnwasOutputDue();
    RaiseAlert(kBackupNavigatorInstance, kBackupNavigatorId, "");
  } else if (!call && backupNavigatorActive_) {
    backupNavigatorActive_ = false;
    if (backupNavigatorLatched_) MarkBnwasOutputDue();
    ClearAlert(kBackupNavigatorInstance, kBackupNavigatorId);
  } else if (changeCallback_) {
    changeCallback_(0, areaCheckBusy_, 0, 0, "");
  }
}

void AlarmManager::SetSuspended(bool on) {
  if (suspended_ == on) return;
  suspended_ = on;
  Refresh();
}

}  // namespace kovren

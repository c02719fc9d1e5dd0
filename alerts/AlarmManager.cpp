// The alert manager's life, its definition table and its active list:
// raising, clearing, acknowledging, silencing and escalating alerts.
#include "alerts/AlarmManager.h"

#include <algorithm>

#include "alerts/AlertDefinitions.h"
#include "alerts/AlertHooks.h"
#include "alerts/AlertSentenceFormat.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/Event.h"
#include "platform/util/Text.h"
#include "shell/Settings.h"
#include "targets/table/TargetTable.h"
#include "shell/TextFormats.h"

namespace kovren {

AlarmManager* AlarmManagerInstance = nullptr;
// Each hook is tested before it is called here, so a hook left unset skips its step.
AlertHooks AlertLink;

namespace {

// Strict comparison: with stable_sort, alerts of equal raise time keep the order in which they
// were inserted.
bool RaisedEarlier(const TAlarm& a, const TAlarm& b) { return a.raiseTime < b.raiseTime; }

std::string OneLine(const std::string& s) {
  std::string out = s;
  std::replace(out.begin(), out.end(), '\n', ' ');
  return out;
}

// Escalation marks of own alerts by id.
void SetEscalationMarks(TAlarm& a) {
  // The three course-change ids get both marks, but only with autopilot type 3. Id 540 with type 3
  // escalates to an alarm and to the back-up navigator, with type 2 to neither. Id 276 goes to the
  // back-up navigator whatever the type.
  const bool tc3 = Settings.tc_ap_type == 3;
  const bool courseChange = a.id == 540 || a.id == 541 || a.id == 567;
  a.escalateToAlarm = a.id == 560 || a.id == 551 || (courseChange && tc3);
  if (a.id == 551) {
    a.escalateWhileActiveOnly = true;
    a.escalationDelay = 4;
  }
  a.escalateToBackupNavigator =
      a.id == 276 || a.id == 284 || a.id == 285 || a.id == 560 || (courseChange && tc3);
}

}  // namespace

AlarmManager::AlarmManager(bool legacyMode) {
  alarmPort_.ready = util::Event::OpenNamed(kAlarmComOutEventName, false, false);
  vdr_.ready = util::Event::OpenNamed(kVdrComOutEventName, false, false);
  ins_.ready = util::Event::OpenNamed(kInsComOutEventName, false, false);
  np5000_.ready = util::Event::OpenNamed(kNP5000ComOutEventName, false, false);
  BuildAlertTable(legacyMode);
}

AlarmManager::~AlarmManager() {
  // Dropped first, so nothing done while the manager is torn down can call back into its owner.
  changeCallback_ = nullptr;
  BuildAlertTable(legacyMode_);
}

// Also ends a suspension. The output mode, the heartbeat hold, the change callback, the sensor
// change counts and the count of dropped overflow alerts survive. Refresh is not called, so the
// callback hears nothing of the emptied list from here.
void AlarmManager::BuildAlertTable(bool legacyMode) {
  const double now = ShipTimeNow();
  legacyMode_ = legacyMode;
  suspended_ = false;
  lastListCopyTime_ = lastAutopilotAlertTime_ = now;
  alerts_.clear();
  overflow_.clear();
  definitions_.clear();
  Clear(alarmPort_);
  Clear(np5000_);
  externalSourcePresent_ = false;
  // 30 seconds written as a fraction of a day, the unit of ship time.
  escalationBase_ = 30.0 / 86400.0;
  specialAreaWarning_ = true;
  hazardWarning_ = false;
  // Stands at the top of the range so that the first NextAlertNumber wraps to 1.
  lastAlertNumber_ = 999;
  areaCheckBusy_ = 0;
  ownInstanceCounter_ = 1;
  alfSequence_ = alcSequence_ = hbtSequence_ = 0;
  alcEntries_.clear();
  alcSentenceComplete_.clear();
  alcReceived_ = alcAnnounced_ = alcListSequence_ = alcListTotal_ = 0;
  lastAcn_ = CommandKey{};
  backupNavigatorActive_ = false;
  backupNavigatorLatched_ = false;
  autopilotBnaRequest_ = false;
  lastHeartbeatSequence_ = -1;
  std::fill(std::begin(sensorValid_), std::end(sensorValid_), false);
  warningRepeatDue_ = false;
  trackControlWatchdog_ = -1;
  recentWarningPresent_ = false;
  definitions_ = BuildAlertDefinitions();
}

// The pointer leads into definitions_, so it holds only until the next BuildAlertTable. Callers
// copy what they need and must cope with null.
const TAlarmBoxMsg* AlarmManager::FindDefinition(int id) const {
  for (const auto& d : definitions_)
    if (d.id == id) return &d;
  return nullptr;
}

void AlarmManager::SetOutputMode(int mode) {
  if (mode < 0 || mode > 2) {
    util::OutputDebugString(util::Format("Alerts: output mode %d refused (not 0..2)", mode));
    return;
  }
  // Set before the rebuild, which leaves the mode alone. Choosing the mode already in force is not
  // filtered out: it empties the list as well.
  outputMode_ = mode;
  BuildAlertTable(legacyMode_);
  if (mode >= 1) repeatCountdown_ = 0;
}

// Runs through 1..999: 998 gives 999, then 1 again. Numbers still held by listed alerts are not
// skipped, so a number is no unique key.
int AlarmManager::NextAlertNumber() {
  lastAlertNumber_ = lastAlertNumber_ >= 999 ? 1 : lastAlertNumber_ + 1;
  return lastAlertNumber_;
}

// ---------------------------------------------------------------------------
// Matching and the common effects

int AlarmManager::FindIndex(int instance, int id, const AlertKey* key) const {
  // A null key matches any object, a given key is compared by content. With several matches the
  // first in list order wins. The index holds only until the list is next changed.
  for (size_t i = 0; i < alerts_.size(); ++i) {
    const TAlarm& a = alerts_[i];
    if (a.instance == instance && a.id == id && (!key || a.key == *key)) return static_cast<int>(i);
  }
  return -1;
}

std::optional<TAlarm> AlarmManager::GetAlert(int instance, int id) const {
  const int i = FindIndex(instance, id, nullptr);
  if (i < 0) return std::nullopt;
  return alerts_[i];
}

bool AlarmManager::IsAlertIdActive(int id) const {
  return std::any_of(alerts_.begin(), alerts_.end(),
                     [id](const TAlarm& a) { return a.id == id && !a.acknowledged; });
}

void AlarmManager::CountAlerts(int* alarms, int* warnings, int* cautions, int* unacknowledged) const {
  if (!alarms || !warnings || !cautions) return;
  int al = 0, wa = 0, ca = 0, un = 0;
  for (const TAlarm& a : alerts_) {
    if (a.priority >= 3) ++al;
    else if (a.priority == 2) ++wa;
    else ++ca;
    if (!a.acknowledged) ++un;
  }
  *alarms = al;
  *warnings = wa;
  *cautions = ca;
  if (unacknowledged) *unacknowledged = un;
}

// Only asks the source, by an ACN on the NP5000 queue. The listed alert keeps its state, so
// callers must not report it as acknowledged or silenced.
void AlarmManager::Forward(const TAlarm& a, char command, const char* talker) {
  QueueNP5000Sentence(
      FormatAcnSentence(talker, ShipTimeNow(), a.mnemonic, a.alertIdentifier, a.alertInstance, command));
}

void AlarmManager::QueueAlfIfMode(TAlarm& a) {
  if (outputMode_ == kAlertOutputAlf) QueueAlertReport(a);
}

// The sentence is made from the alert as it stands, so callers first set its final state, then
// call this, and only then remove the entry.
void AlarmManager::QueueRemovalAlr(const TAlarm& a) {
  if (outputMode_ == kAlertOutputAlr && Settings.alarm_send_remove_alr)
    QueueAlarmPortSentence(FormatAlrSentence(a), true);
}

// The freed place may be filled from the overflow at once, which inserts and sorts. Indexes and
// references into the list taken before this call are void afterwards.
void AlarmManager::RemoveAt(size_t index) {
  alerts_.erase(alerts_.begin() + static_cast<std::ptrdiff_t>(index));
  DrainOverflow();
}

// Whether the alarm is still active does not matter: a rectified alarm counts until it is
// acknowledged or silenced.
bool AlarmManager::SoundingAlarmListed() const {
  for (const auto& a : alerts_)
    if (a.priority > 2 && !a.acknowledged && !a.silenced) return true;
  return false;
}

// Not a plain lookup: ids 524 and 1033 use up a number of the running counter, so call it once per
// alert.
int AlarmManager::AlfInstance(int instance, int id) {
  int alf;
  if (id == 524 || id == 1033) {
    alf = ownInstanceCounter_;
    ownInstanceCounter_ = ownInstanceCounter_ >= 999999 ? 1 : ownInstanceCounter_ + 1;
  } else if (id == 534) {
    alf = 0;
  } else {
    // An own alert raised under instance id + 1000 is reported as instance 0: id 257 with instance
    // 1257 gives 0, while instance 3005 stays 3005.
    alf = instance == id + 1000 ? 0 : instance;
  }
  if (Settings.alarm_std_alf_ids) {
    const StandardAlfId s = StandardAlfIdentifier(id);
    // A fixed instance of the standard table overrides the choice above, even a number just drawn
    // from the counter.
    if (s.identifier != 0 && s.fixedInstance != 0) alf = s.fixedInstance;
  }
  return alf;
}

// ---------------------------------------------------------------------------
// Raising

bool AlarmManager::BuildNewAlert(TAlarm& a, int instance, int id, const std::string& text, const AlertKey* key,
                                 const std::string* extraText, double now) {
  a.instance = instance;
  a.id = id;
  a.priority = AlertPriority(id, legacyMode_);
  // Priority 1 needs no acknowledgement. Marked so from the start, the alert leaves the list as
  // soon as ClearAlert rectifies it, and MakeRoom may give it up.
  if (a.priority == 1) a.acknowledged = true;
  if (key) a.key = *key;
  if (extraText) a.extraText = *extraText;
  a.number = Settings.alarm_set_number_to_type ? AlertNumberByType(id) : NextAlertNumber();
  a.alertInstance = AlfInstance(instance, id);
  SetEscalationMarks(a);
  const TAlarmBoxMsg* row = FindDefinition(id);
  if (!row) {
    util::OutputDebugString(util::Format("Alerts: alert id %d (instance %d) refused: no definition", id, instance));
    return false;
  }
  (void)now;
  a.boxText = row->text;
  a.boxTextSize = row->boxTextSize;
  a.category = row->category;
  const StandardAlfId s = Settings.alarm_std_alf_ids ? StandardAlfIdentifier(id) : StandardAlfId{};
  // The standard identifier goes first, then the one in the definition row. With neither, id 600
  // would be reported as 10600 under the mnemonic KOV.
  if (s.identifier != 0) {
    a.alertIdentifier = s.identifier;
    a.mnemonic.clear();
  } else if (row->alertIdentifier != 0) {
    a.alertIdentifier = row->alertIdentifier;
  } else {
    a.alertIdentifier = id + 10000;
    a.mnemonic = "KOV";
  }
  a.clearedByAck = !row->persistent;
  // The box text may span several lines; as the list text its line breaks become blanks.
  a.text = text.empty() ? OneLine(row->text) : text;
  return true;
}

// A full list gives way only with an alert that no longer needs the
// operator: the oldest acknowledged or rectified one. False when every
// listed alert still waits for the operator.
bool AlarmManager::MakeRoom(bool& soundingAlarm) {
  if (static_cast<int>(alerts_.size()) < kMaxAlerts) return true;
  for (size_t i = 0; i < alerts_.size(); ++i) {
    const TAlarm& a = alerts_[i];
    // The list is sorted by raise time, so the first hit is the oldest alert that can go.
    if (a.acknowledged || !a.active) {
      util::OutputDebugString(util::Format("Alerts: list full (%d), alert %d instance %d (%s) given up",
                                           kMaxAlerts, a.id, a.instance, a.acknowledged ? "acknowledged" : "rectified"));
      // Erased directly, not through RemoveAt, which would hand the place to a waiting alert
      // instead of the new one.
      alerts_.erase(alerts_.begin() + static_cast<std::ptrdiff_t>(i));
      // The alert given up may have been a rectified alarm that still counted as sounding, so the
      // caller's flag is worked out anew.
      soundingAlarm = SoundingAlarmListed();
      return true;
    }
  }
  return false;
}

void AlarmManager::InsertAlert(TAlarm a, bool soundingAlarm) {
  QueueAlfIfMode(a);
  // A new warning restarts the monitor's warning timer only when no alarm is sounding. Otherwise
  // it is marked as repeated already, as alerts of other priorities are.
  if (a.priority == 2 && !soundingAlarm) {
    if (AlertLink.resetMonitorWarningTimer) AlertLink.resetMonitorWarningTimer();
    a.warningRepeated = false;
  } else {
    a.warningRepeated = true;
  }
  alerts_.push_back(std::move(a));
  // An alert from the overflow keeps its original raise time and so may sort in ahead of newer
  // ones. Positions in the list change here.
  std::stable_sort(alerts_.begin(), alerts_.end(), RaisedEarlier);
}

void AlarmManager::DrainOverflow() {
  bool moved = false;
  while (!overflow_.empty() && static_cast<int>(alerts_.size()) < kMaxAlerts) {
    TAlarm a = std::move(overflow_.front());
    overflow_.erase(overflow_.begin());
    // The sounding state is read anew for each alert, since the one moved before may itself be an
    // alarm. Refresh is left to the caller.
    InsertAlert(std::move(a), SoundingAlarmListed());
    moved = true;
  }
  (void)moved;
}

// Ends in one of three ways: a rectified alert becomes active again, a new one is listed, or it
// waits in the overflow. While suspended, a raise is lost, not kept for later.
void AlarmManager::RaiseAlert(int instance, int id, const std::string& text, const AlertKey* key,
                              const std::string* extraText) {
  if (suspended_ || (legacyMode_ && (id == 1037 || id == 1038))) return;
  const double now = ShipTimeNow();
  const int found = FindIndex(instance, id, key);
  if (found >= 0) {
    TAlarm& a = alerts_[found];
    // Raising an active alert again changes nothing, not even its text, so a condition may be
    // reported on each check.
    if (a.active) return;
    a.active = true;
    // The alert sounds again when its condition returns, except in legacy mode without ALF output,
    // where an earlier silence stays. Number, text and raise time are kept in both cases.
    if (!legacyMode_ || outputMode_ == kAlertOutputAlf) a.silenced = false;
    a.stateTime = now;
    a.revision = NextRevision(a.revision);
    QueueAlfIfMode(a);
    Refresh();
    return;
  }
  // An alert waiting in the overflow is not raised twice.
  for (const auto& o : overflow_)
    if (o.instance == instance && o.id == id && (!key || o.key == *key)) return;
  bool soundingAlarm = SoundingAlarmListed();
  TAlarm a(now);
  // Built before room is made, so that an id without a definition cannot cost a listed alert its
  // place.
  if (!BuildNewAlert(a, instance, id, text, key, extraText, now)) return;
  if (!MakeRoom(soundingAlarm)) {
    if (static_cast<int>(overflow_.size()) >= kMaxOverflowAlerts) {
      const TAlarm& old = overflow_.front();
      util::OutputDebugString(util::Format("Alerts: overflow full (%d), waiting alert %d instance %d given up",
                                           kMaxOverflowAlerts, old.id, old.instance));
      // Alerts are appended as they are raised, so the front is the one that has waited longest.
      overflow_.erase(overflow_.begin());
      ++overflowDropped_;
    }
    util::OutputDebugString(util::Format(
        "Alerts: list full of unacknowledged alerts (%d), alert %d instance %d waits for a place", kMaxAlerts, id,
        instance));
    // No sentence and no Refresh yet: both follow when the alert is moved into the list.
    overflow_.push_back(std::move(a));
    return;
  }
  InsertAlert(std::move(a), soundingAlarm);
  Refresh();
}

// ---------------------------------------------------------------------------
// Clearing

bool AlarmManager::ClearAlert(int instance, int id, const AlertKey* key, bool noRefresh) {
  if (suspended_) return false;
  const int i = FindIndex(instance, id, key);
  if (i < 0) {
    // A waiting alert whose condition ended never reaches the list.
    for (size_t k = 0; k < overflow_.size(); ++k)
      if (overflow_[k].instance == instance && overflow_[k].id == id && (!key || overflow_[k].key == *key)) {
        // It was never reported, so there is nothing to send and nothing to refresh.
        overflow_.erase(overflow_.begin() + static_cast<std::ptrdiff_t>(k));
        return true;
      }
    return false;
  }
  TAlarm& a = alerts_[i];
  // Already rectified and waiting only for its acknowledgement: a second clear must not count up
  // the revision or send another report.
  if (!a.acknowledged && !a.active) return false;
  a.stateTime = ShipTimeNow();
  a.revision = NextRevision(a.revision);
  a.active = false;
  // An alert leaves the list when it is both rectified and acknowledged, whichever comes last.
  // AcknowledgeCore handles the opposite order.
  if (a.acknowledged) {
    QueueRemovalAlr(a);
    QueueAlfIfMode(a);
    // The reference a is void from here on, so both sentences are queued first.
    RemoveAt(i);
  } else {
    QueueAlfIfMode(a);
  }
  // With noRefresh a caller can clear several alerts and refresh once at the end.
  if (!noRefresh) Refresh();
  return true;
}

// ---------------------------------------------------------------------------
// Acknowledging and silencing

void AlarmManager::AcknowledgeCore(size_t index, double now, std::vector<std::pair<int, int>>& followUps) {
  TAlarm& a = alerts_[index];
  a.stateTime = now;
  a.revision = NextRevision(a.revision);
  // Instance and id are noted now and the follow-up runs later, because RemoveAt below may destroy
  // the alert.
  if (a.MarkAcknowledged(externalSourcePresent_)) followUps.emplace_back(a.instance, a.id);
  QueueAlfIfMode(a);
  // An alert whose condition still holds stays listed as acknowledged until ClearAlert removes it.
  if (!a.active) {
    QueueRemovalAlr(a);
    RemoveAt(index);
  }
}

void AlarmManager::AcknowledgeAlert(int instance, int id, const AlertKey* key) {
  if (suspended_) return;
  const int i = FindIndex(instance, id, key);
  if (i >= 0) AcknowledgeOne(static_cast<size_t>(i));
}

// Acknowledges one listed alert: an alert of an outside source is asked of
// its source instead, the others are acknowledged here with their follow-ups.
void AlarmManager::AcknowledgeOne(size_t i) {
  // Once the outside source is gone, its alerts are no longer forwarded and are acknowledged here
  // like own ones.
  if (Forwarded(alerts_[i])) {
    Forward(alerts_[i], 'A');
    return;
  }
  std::vector<std::pair<int, int>> followUps;
  AcknowledgeCore(i, ShipTimeNow(), followUps);
  for (const auto& [inst, aid] : followUps) RunAcknowledgeFollowUp(inst, aid);
  Refresh();
}

bool AlarmManager::FindTopUnacknowledged(int& instance, int& id) const {
  const TAlarm* top = nullptr;
  for (const auto& a : alerts_) {
    if (a.acknowledged) continue;
    // Priority decides first, then unsilenced before silenced, then list order. A silenced alarm
    // of priority 3 still beats an unsilenced warning of priority 2, but yields to an unsilenced
    // alarm of priority 3.
    if (!top || a.priority > top->priority || (a.priority == top->priority && top->silenced && !a.silenced))
      top = &a;
  }
  if (!top) return false;
  instance = top->instance;
  id = top->id;
  return true;
}

void AlarmManager::AcknowledgeTopAlert() {
  int instance = 0, id = 0;
  if (!FindTopUnacknowledged(instance, id)) return;
  const int i = FindIndex(instance, id, nullptr);
  if (i >= 0) AcknowledgeOne(static_cast<size_t>(i));
}

// Acknowledges at most one own alert. Forwarded matches met before it are asked of their source
// and do not count, so the result is false when only those match.
bool AlarmManager::AcknowledgeByInstance(int instance) {
  for (size_t i = 0; i < alerts_.size(); ++i) {
    TAlarm& a = alerts_[i];
    if (a.acknowledged || a.instance != instance) continue;
    if (Forwarded(a)) {
      Forward(a, 'A');
      continue;
    }
    std::vector<std::pair<int, int>> followUps;
    AcknowledgeCore(i, ShipTimeNow(), followUps);
    for (const auto& [inst, aid] : followUps) RunAcknowledgeFollowUp(inst, aid);
    Refresh();
    // Must leave the loop here: the acknowledgement and Refresh may have changed the list under
    // the index.
    return true;
  }
  return false;
}

bool AlarmManager::AcknowledgeScan(const std::function<bool(const TAlarm&)>& qualifies, int* lastInstance) {
  const double now = ShipTimeNow();
  std::vector<std::pair<int, int>> followUps;
  bool local = false;
  for (size_t i = 0; i < alerts_.size();) {
    TAlarm& a = alerts_[i];
    if (a.acknowledged || !qualifies(a)) {
      ++i;
      continue;
    }
    if (Forwarded(a)) {
      Forward(a, 'A');
      ++i;
      continue;
    }
    // Read before AcknowledgeCore, which may remove the alert.
    if (lastInstance) *lastInstance = a.instance;
    const size_t before = alerts_.size();
    AcknowledgeCore(i, now, followUps);
    local = true;
    if (alerts_.size() == before) ++i;  // else the next alert moved into place i
  }
  // Run after the scan, so that no hook is called while an index and a reference into the list are
  // in use.
  for (const auto& [inst, aid] : followUps) RunAcknowledgeFollowUp(inst, aid);
  if (local) Refresh();
  return local;
}

void AlarmManager::AcknowledgeAll(const double* limit) {
  // An alert raised after the operator's last list copy is thus not acknowledged unseen: with a
  // copy at 10:00, one raised at 10:01 stays.
  const double l = limit ? *limit : lastListCopyTime_;
  AcknowledgeScan([l](const TAlarm& a) { return a.raiseTime <= l; }, nullptr);
}

// Takes every alert with this number and returns the instance of the last one acknowledged here,
// or -1 when there was none or all were forwarded.
int AlarmManager::AcknowledgeByNumber(int number) {
  int last = -1;
  AcknowledgeScan([number](const TAlarm& a) { return a.number == number; }, &last);
  return last;
}

// Silences one listed alarm: an alarm of an outside source is asked of its
// source (false: nothing changed here), the others are silenced and their
// ALF queued.
bool AlarmManager::SilenceOne(TAlarm& a, double now) {
  if (Forwarded(a)) {
    Forward(a, 'S');
    return false;
  }
  a.stateTime = now;
  a.revision = NextRevision(a.revision);
  a.MarkSilenced(externalSourcePresent_, now, escalationBase_);
  QueueAlfIfMode(a);
  return true;
}

int AlarmManager::SilenceAlert(int number) {
  int last = -1;
  const double now = ShipTimeNow();
  // By index: Refresh may append alert 561, which goes to the end.
  for (size_t i = 0; i < alerts_.size(); ++i) {
    TAlarm& a = alerts_[i];
    // Only alarms can be silenced. The scan goes on after a match, since several alarms may share
    // a number.
    if (a.priority <= 2 || a.number != number) continue;
    if (!SilenceOne(a, now)) continue;
    last = a.instance;
    Refresh();
  }
  return last;
}

void AlarmManager::SilenceAllAlarms() {
  const double now = ShipTimeNow();
  bool changed = false;
  // A range loop will do here because Refresh, which may append, waits until the loop is over.
  for (auto& a : alerts_) {
    if (a.priority <= 2 || a.acknowledged) continue;
    if (SilenceOne(a, now)) changed = true;
  }
  if (changed) Refresh();
}

void AlarmManager::EscalateAlert(int instance, int id, int priority, int newId, int newInstance,
                                 const std::string& text) {
  const double now = ShipTimeNow();
  // By index: Refresh may append alert 561, which goes to the end.
  for (size_t i = 0; i < alerts_.size(); ++i) {
    TAlarm& a = alerts_[i];
    if (a.instance != instance || a.id != id || Forwarded(a)) continue;
    const bool idChange = newId != 0 && newId != a.id;
    // The priority is only ever raised. A call with priority 2 and a new id for an alert of
    // priority 3 changes the id and leaves the 3.
    if (a.priority >= priority && !idChange) continue;
    a.stateTime = now;
    a.revision = NextRevision(a.revision);
    if (a.priority < priority) {
      a.priority = priority;
      a.escalation = NextEscalation(a.escalation);
      a.escalationTime = a.stateTime;
    }
    if (idChange) {
      // With numbers set by type, a new id means a new number. The old number is closed first, by
      // an ALR made from a copy marked acknowledged and rectified.
      if (outputMode_ == kAlertOutputAlr && Settings.alarm_set_number_to_type && Settings.alarm_send_remove_alr) {
        TAlarm gone = a;
        gone.acknowledged = true;
        gone.active = false;
        QueueAlarmPortSentence(FormatAlrSentence(gone), true);
        a.number = AlertNumberByType(newId);
      }
      a.id = newId;
      if (const TAlarmBoxMsg* row = FindDefinition(newId)) {
        a.boxText = row->text;
        a.boxTextSize = row->boxTextSize;
      }
      a.text = text.empty() ? OneLine(a.boxText) : text;
      // From now on the alert is found only under its new identity: newId 541 with newInstance 0
      // gives instance 1541, and a later clear must name that pair.
      a.instance = newInstance != 0 ? newInstance : newId + 1000;
      QueueAlfIfMode(a);
    }
    Refresh();
  }
}

void AlarmManager::RunAcknowledgeFollowUp(int instance, int id) {
  if (id == 260) {
    if (AlertLink.passCriticalPoint) AlertLink.passCriticalPoint();
  } else if (id == 534) {
    const int freed = DropLostAisTargets();
    if (freed > 0) util::OutputDebugString(util::Format("<AlarmManager> %d lost AIS targets dropped", freed));
    if (AlertLink.dropLostTargets) AlertLink.dropLostTargets();
  } else if (instance >= 3000 && instance <= 5000) {
    // Instances from 3000 up carry a target table index: 3012 means entry 12. The range reaches
    // index 2000, hence the test against the table size. Only state 1 moves on to 5.
    const int n = instance - 3000;
    if (n < kTargetTableSize && TargetTable[n].alertState == 1) TargetTable[n].alertState = 5;
  }
}

void AlarmManager::CopyAlertList(std::vector<TAlarm>* list, double* copyTime) {
  if (!list) return;
  // The acknowledge-all limit covers every alert listed, also one whose
  // raise time lies after the clock (a clock set back since).
  lastListCopyTime_ = ShipTimeNow();
  for (const TAlarm& a : alerts_) lastListCopyTime_ = std::max(lastListCopyTime_, a.raiseTime);
  list->insert(list->end(), alerts_.begin(), alerts_.end());
  std::reverse(list->begin(), list->end());
  if (copyTime) *copyTime = ShipTimeNow();
}

std::vector<TAlarm> AlarmManager::CopyAlertList() {
  std::vector<TAlarm> list;
  CopyAlertList(&list);
  return list;
}

// ---------------------------------------------------------------------------
// Sensor states

bool AlarmManager::GetSensorState(int type) const { return type >= 0 && type < 24 && sensorValid_[type]; }

// A type outside 0..23 gives 0. The counts are not reset by BuildAlertTable, unlike the states.
int AlarmManager::SensorStateChanges(int type) const { return type >= 0 && type < 24 ? sensorChanges_[type] : 0; }

}  // namespace kovren

// Alerts of the outside alert source (the autopilot, mnemonic "ANZ"): ALF
// reports kept as external alerts, ALC lists reconciled with them, and the
// source's back-up navigator call (identifier 20084).
#include <algorithm>
#include <sstream>

#include "alerts/AlarmManager.h"
#include "alerts/AlertHooks.h"
#include "alerts/AlertSentenceFormat.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/Text.h"
#include "shell/Settings.h"
#include "shell/TextFormats.h"

namespace kovren {

namespace {

constexpr const char* kSourceMnemonic = "ANZ";
constexpr int kSourceBackupNavigatorId = 20084;
constexpr size_t kMaxAlcLine = 77;
constexpr double kAutopilotRecentDays = 5.0 / 86400.0;

bool SourceAlertId(const std::string& mnemonic, int identifier) {
  return mnemonic == kSourceMnemonic && identifier >= 18000 && identifier <= 18999;
}

void Log(const std::string& s) { util::OutputDebugString("Alerts: " + s); }

}  // namespace

void AlarmManager::HandleAlertReport(int total, int sentenceNumber, int sequence, const std::string&,
                                     char category, char priority, char state, const std::string& mnemonic,
                                     int identifier, int instance, int revision, int escalation,
                                     const std::string& text) {
  const double now = ShipTimeNow();
  AlfFields f{total, sentenceNumber, sequence, category, priority, state, mnemonic,
              identifier, instance, revision, escalation, text};
  std::string why;
  if (!incomingAlert_.SetFromAlf(f, now, &why)) {
    Log("refused " + why);
    return;
  }
  externalSourcePresent_ = true;
  if (incomingAlert_.textPending) return;
  TAlarm& in = incomingAlert_;
  if (in.alertIdentifier == kSourceBackupNavigatorId && in.mnemonic == kSourceMnemonic) {
    const bool request = in.active;
    if (request != autopilotBnaRequest_) {
      autopilotBnaRequest_ = request;
      Refresh();
    }
  }
  if (!SourceAlertId(in.mnemonic, in.alertIdentifier)) return;
  StoreExternalReport(now);
}

void AlarmManager::StoreExternalReport(double now) {
  TAlarm& in = incomingAlert_;
  const bool alarmWaiting = SoundingAlarmListed();
  int found = -1;
  for (size_t i = 0; i < alerts_.size(); ++i) {
    const TAlarm& a = alerts_[i];
    if (a.external && a.mnemonic == in.mnemonic && a.alertIdentifier == in.alertIdentifier &&
        a.alertInstance == in.alertInstance) {
      found = static_cast<int>(i);
      break;
    }
  }
  bool changed = false;
  if (found >= 0) {
    TAlarm& s = alerts_[found];
    if (s.receivedRevision == in.receivedRevision) return;  // a repetition
    in.raiseTime = s.raiseTime;
    in.escalationTime = s.escalationTime;
    in.silenceCount = s.silenceCount;
    in.silenceDeadline = s.silenceDeadline;
    in.localRevision = s.localRevision;
    in.localEscalation = s.localEscalation;
    in.backupNavigatorEscalated = s.backupNavigatorEscalated;
    in.escalatedLocally = s.escalatedLocally;
    if (s.priority >= 2 && s.id == 1 && !s.active && in.active) lastAutopilotAlertTime_ = now;
    if (s.priority == 2 && in.priority == 3) {
      in.escalationTime = now;
    } else if (in.priority == 3 && s.escalatedLocally && in.localEscalation > 0 &&
               in.receivedEscalation > s.receivedEscalation) {
      --in.localEscalation;
      in.escalatedLocally = false;
    }
    if (s.priority == 3 && in.priority < 3) in.priority = 3;
    if (!s.silenced && in.silenced) {
      in.silenceCount = s.silenceCount + 1;
      if (s.silenceCount == 0) in.silenceDeadline = now + escalationBase_;
    }
    in.escalation = in.receivedEscalation + in.localEscalation;
    if (in.escalation > 9) in.escalation %= 9;
    in.revision = in.receivedRevision + in.localRevision;
    if (in.revision > 99) in.revision %= 99;
    s = in;
    QueueAlfIfMode(s);
    if (s.acknowledged && !s.active) RemoveAt(static_cast<size_t>(found));
    changed = true;
  } else {
    QueueAlfIfMode(in);
    if (in.active || !in.acknowledged) {
      TAlarm a = in;
      a.escalationTime = a.silenceDeadline = a.raiseTime;
      a.silenceCount = a.localRevision = a.localEscalation = 0;
      a.backupNavigatorEscalated = a.escalatedLocally = false;
      if (a.priority >= 2 && a.id == 1 && a.active) lastAutopilotAlertTime_ = now;
      if (a.priority == 2 && !alarmWaiting) {
        if (AlertLink.resetMonitorWarningTimer) AlertLink.resetMonitorWarningTimer();
      } else {
        a.warningRepeated = true;
      }
      alerts_.push_back(std::move(a));
      std::stable_sort(alerts_.begin(), alerts_.end(),
                       [](const TAlarm& x, const TAlarm& y) { return x.raiseTime < y.raiseTime; });
      changed = true;
    }
  }
  if (changed) Refresh();
}

bool AlarmManager::IsAutopilotAlertRecent() const {
  const double d = ShipTimeNow() - lastAutopilotAlertTime_;
  if (!(d == d)) return true;
  return d < kAutopilotRecentDays;
}

void AlarmManager::HandleAlertList(const std::string& line) {
  if (line.empty() || line.size() > kMaxAlcLine) {
    Log(util::Format("ALC refused: line of %zu characters (1..%zu)", line.size(), kMaxAlcLine));
    return;
  }
  std::istringstream in(line);
  std::string head;
  in >> head;
  if (head.find("ALC") == std::string::npos) return Log("ALC refused: no ALC field");
  auto readInt = [&in](int& v, const char* field) {
    std::string t;
    if (!(in >> t)) {
      Log(util::Format("ALC: field %s missing", field));
      return false;
    }
    const auto p = util::ParseInt32(t);
    if (!p) {
      Log(util::Format("ALC: field %s \"%s\" not an integer", field, t.c_str()));
      return false;
    }
    v = *p;
    return true;
  };
  int total, number, sequence, count;
  if (!readInt(total, "total") || !readInt(number, "sentence number") || !readInt(sequence, "sequence") ||
      !readInt(count, "entries"))
    return;
  BeginAlertList(total, number, sequence, count);
  for (int e = 0; e < count; ++e) {
    std::string mnemonic;
    if (!(in >> mnemonic)) return Log("ALC: entry mnemonic missing");
    int identifier, instance, revision;
    if (!readInt(identifier, "identifier") || !readInt(instance, "instance") || !readInt(revision, "revision"))
      return;
    AddAlertListEntry(mnemonic, identifier, instance, revision);
  }
}

void AlarmManager::BeginAlertList(int total, int number, int sequence, int count) {
  if (total < 1 || total > kMaxAlcSentences || number < 1 || number > kMaxAlcSentences || number > total ||
      sequence < 0 || sequence > 99 || count < 0 || count > kMaxAlcEntriesPerSentence) {
    Log(util::Format("ALC refused: total %d, number %d, sequence %d, entries %d out of range", total, number,
                     sequence, count));
    return;
  }
  externalSourcePresent_ = true;
  if (number == 1) {
    alcEntries_.clear();
    alcSentenceComplete_.assign(static_cast<size_t>(total), false);
    alcListSequence_ = sequence;
    alcListTotal_ = total;
  } else {
    if (sequence != alcListSequence_ || total != alcListTotal_) return;
    if (alcCurrentSentence_ >= 0 && alcCurrentSentence_ < static_cast<int>(alcSentenceComplete_.size()))
      alcSentenceComplete_[alcCurrentSentence_] = alcReceived_ == alcAnnounced_;
  }
  alcReceived_ = 0;
  alcAnnounced_ = count;
  alcCurrentSentence_ = number - 1;
  if (number == total && count == 0) {
    if (alcCurrentSentence_ < static_cast<int>(alcSentenceComplete_.size()))
      alcSentenceComplete_[alcCurrentSentence_] = true;
    ReconcileAlertList();
  }
}

void AlarmManager::AddAlertListEntry(const std::string& mnemonic, int identifier, int instance, int revision) {
  if (identifier < 0 || identifier > 9999999 || (identifier < 10000 && !mnemonic.empty()) || instance < 0 ||
      instance > 999999 || revision < 1 || revision > 99) {
    Log(util::Format("ALC entry refused: %s,%d,%d,%d out of range", mnemonic.c_str(), identifier, instance,
                     revision));
    return;
  }
  const bool last = alcCurrentSentence_ + 1 == alcListTotal_;
  if (last && alcReceived_ >= alcAnnounced_) return;
  externalSourcePresent_ = true;
  if (alcEntries_.size() >= static_cast<size_t>(kMaxAlcSentences * kMaxAlcEntriesPerSentence)) {
    // A source that repeats sentences of a list grows it past any list it
    // could send: drop the list, the next one starts afresh.
    Log(util::Format("ALC list dropped: more than %d entries", kMaxAlcSentences * kMaxAlcEntriesPerSentence));
    alcEntries_.clear();
    alcSentenceComplete_.clear();
    alcListTotal_ = 0;
    return;
  }
  alcEntries_.push_back(TALCEntry{mnemonic, identifier, instance, revision});
  ++alcReceived_;
  if (last && alcReceived_ == alcAnnounced_) {
    if (alcCurrentSentence_ < static_cast<int>(alcSentenceComplete_.size()))
      alcSentenceComplete_[alcCurrentSentence_] = true;
    ReconcileAlertList();
  }
}

void AlarmManager::ReconcileAlertList() {
  if (alcListTotal_ < 1 || static_cast<int>(alcSentenceComplete_.size()) != alcListTotal_) return;
  if (!std::all_of(alcSentenceComplete_.begin(), alcSentenceComplete_.end(), [](bool b) { return b; })) return;
  const double now = ShipTimeNow();
  bool changed = false;
  auto sendRepeat = [this, now](const TALCEntry& e) {
    QueueNP5000Sentence(FormatAcnSentence("EI", now, e.mnemonic, e.identifier, e.instance, 'Q'));
  };
  for (size_t i = 0; i < alerts_.size();) {
    TAlarm& a = alerts_[i];
    if (!a.external) {
      ++i;
      continue;
    }
    const auto e = std::find_if(alcEntries_.begin(), alcEntries_.end(), [&a](const TALCEntry& x) {
      return SourceAlertId(x.mnemonic, x.identifier) && x.mnemonic == a.mnemonic &&
             x.identifier == a.alertIdentifier && x.instance == a.alertInstance;
    });
    if (e != alcEntries_.end()) {
      if (e->revision != a.receivedRevision) sendRepeat(*e);
      ++i;
      continue;
    }
    a.stateTime = now;
    a.revision = NextRevision(a.revision);
    a.active = false;
    a.acknowledged = true;
    if (outputMode_ == kAlertOutputAlr && Settings.alarm_send_remove_alr)
      QueueAlarmPortSentence(FormatAlrSentence(a), true);
    else if (outputMode_ == kAlertOutputAlf)
      QueueAlertReport(a);
    RemoveAt(i);
    changed = true;
  }
  if (!alcEntries_.empty()) {
    bool bnaListed = false;
    for (const auto& e : alcEntries_) {
      if (e.mnemonic != kSourceMnemonic) continue;
      if (e.identifier == kSourceBackupNavigatorId) bnaListed = true;
      if (!SourceAlertId(e.mnemonic, e.identifier)) continue;
      const bool stored = std::any_of(alerts_.begin(), alerts_.end(), [&e](const TAlarm& a) {
        return a.external && a.mnemonic == e.mnemonic && a.alertIdentifier == e.identifier &&
               a.alertInstance == e.instance;
      });
      if (!stored) sendRepeat(e);
    }
    if (!bnaListed && autopilotBnaRequest_) {
      autopilotBnaRequest_ = false;
      changed = true;
    }
  }
  if (changed) Refresh();
}

}  // namespace kovren

// What the alert manager does with the acknowledgements, commands,
// heartbeats and refusals of other bridge equipment (ACK, ACN, HBT, ARC).
#include <algorithm>
#include <cmath>

#include "alerts/AlarmManager.h"
#include "alerts/AlertHooks.h"
#include "alerts/AlertSentenceFormat.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/Text.h"
#include "shell/GlobalTables.h"
#include "shell/Settings.h"
#include "shell/TextFormats.h"

namespace kovren {

namespace {

bool CommandLetter(char c) { return c == 'A' || c == 'O' || c == 'Q' || c == 'S'; }

void LogRefused(const char* sentence, const char* field, const std::string& reason) {
  util::OutputDebugString(util::Format("Alerts: %s refused, %s: %s", sentence, field, reason.c_str()));
}

}  // namespace

void AlarmManager::HandleAck(int number) {
  if (outputMode_ != kAlertOutputAlr) return;
  if (Settings.alarm_receive_ack_silence && number == -1) {
    SilenceAllAlarms();
    return;
  }
  const double now = ShipTimeNow();
  std::vector<std::pair<int, int>> followUps;
  bool changed = false;
  for (size_t i = 0; i < alerts_.size();) {
    TAlarm& a = alerts_[i];
    if (a.number != number) {
      ++i;
      continue;
    }
    const bool silence = Settings.remote_silence || (Settings.alarm_receive_ack_cat_a_silence && a.category == 'A');
    if (silence) {
      if (Forwarded(a)) {
        Forward(a, 'S');
      } else {
        a.stateTime = now;
        a.revision = NextRevision(a.revision);
        a.MarkSilenced(externalSourcePresent_, now, escalationBase_);
        changed = true;
      }
      ++i;
      continue;
    }
    if (a.acknowledged) {
      ++i;
      continue;
    }
    if (Forwarded(a)) {
      Forward(a, 'A');
      ++i;
      continue;
    }
    a.stateTime = now;
    a.revision = NextRevision(a.revision);
    if (a.MarkAcknowledged(externalSourcePresent_)) followUps.emplace_back(a.instance, a.id);
    changed = true;
    if (!a.active) {
      if (Settings.alarm_send_remove_alr) QueueAlarmPortSentence(FormatAlrSentence(a), true);
      RemoveAt(i);
      continue;
    }
    ++i;
  }
  for (const auto& [inst, id] : followUps) RunAcknowledgeFollowUp(inst, id);
  if (changed) Refresh();
}

void AlarmManager::Refuse(const std::string& mnemonic, int identifier, int instance, char command, double now) {
  const std::string arc = FormatArcSentence(now, mnemonic, identifier, instance, command);
  QueueAlarmPortSentence(arc, true);
  QueueInsSentence(arc, true);
}

void AlarmManager::HandleAlertCommand(const std::string&, const std::string& mnemonicIn, int identifier,
                                      int instance, char command, char status) {
  const std::string mnemonic = mnemonicIn == "0" ? std::string() : mnemonicIn;
  if (identifier < 1 || identifier > 9999999)
    return LogRefused("ACN", "identifier", util::Format("%d not 1..9999999", identifier));
  if (identifier < 10000 && mnemonic.empty() && !Settings.alarm_ignore_alf_mnemonic)
    return LogRefused("ACN", "identifier", "a standard identifier without mnemonic");
  if (instance < 0 || instance > 999999)
    return LogRefused("ACN", "instance", util::Format("%d not 0..999999", instance));
  if (!CommandLetter(command)) return LogRefused("ACN", "command", std::string(1, command));
  if (status != 'C') return LogRefused("ACN", "status", std::string(1, status));
  const double now = ShipTimeNow();
  size_t i = 0;
  for (; i < alerts_.size(); ++i) {
    const TAlarm& a = alerts_[i];
    if (a.alertIdentifier == identifier && a.alertInstance == instance &&
        (Settings.alarm_ignore_alf_mnemonic || a.mnemonic == mnemonic))
      break;
  }
  if (i == alerts_.size()) return Refuse(mnemonic, identifier, instance, command, now);
  TAlarm& a = alerts_[i];
  if (command == 'Q') return QueueAlertReport(a);
  if (Forwarded(a)) {
    if (command == 'A' && a.category == 'A') return Refuse(mnemonic, identifier, instance, command, now);
    lastAcn_ = CommandKey{a.mnemonic, a.alertIdentifier, a.alertInstance, command};
    return Forward(a, command, a.category == 'B' ? "EI" : "II");
  }
  if (command == 'O') return Refuse(mnemonic, identifier, instance, command, now);
  bool changed = false;
  std::pair<int, int> followUp{0, 0};
  bool haveFollowUp = false;
  if (command == 'S') {
    if (a.priority < 2) return Refuse(mnemonic, identifier, instance, command, now);
    if (a.acknowledged || a.silenced) return;
    a.stateTime = now;
    a.revision = NextRevision(a.revision);
    a.MarkSilenced(externalSourcePresent_, now, escalationBase_);
    QueueAlertReport(a);
    changed = true;
  } else {  // 'A'
    if (a.category == 'A' || a.category == 'C' || a.priority == 1)
      return Refuse(mnemonic, identifier, instance, command, now);
    if (a.acknowledged) return;
    a.stateTime = now;
    a.revision = NextRevision(a.revision);
    if (a.MarkAcknowledged(externalSourcePresent_)) {
      followUp = {a.instance, a.id};
      haveFollowUp = true;
    }
    QueueAlertReport(a);
    if (!a.active) RemoveAt(i);
    changed = true;
  }
  if (haveFollowUp) RunAcknowledgeFollowUp(followUp.first, followUp.second);
  if (changed) Refresh();
}

void AlarmManager::HandleHeartbeat(float intervalSeconds, char status, int sequence) {
  if (!(intervalSeconds > 0) || status != 'A' || sequence < 0 || sequence > 9) return;
  if (sequence == lastHeartbeatSequence_) return;
  lastHeartbeatSequence_ = sequence;
  // A heartbeat interval beyond a day is no heartbeat the link could keep.
  const int seconds = static_cast<int>(std::min<double>(std::ceil(intervalSeconds), 86400.0)) + 10;
  if (AlertLink.setSensorTimeout) {
    AlertLink.setSensorTimeout(kAlertSensorHeartbeat, seconds);
  } else {
    SetSensorState(kAlertSensorHeartbeat, true);
    OwnShipState.sensorTimeouts[kAlertSensorHeartbeat] = seconds;
  }
}

void AlarmManager::HandleCommandRefusal(const std::string&, const std::string& mnemonic, int identifier,
                                        int instance, char command) {
  if (identifier < 0 || identifier > 9999999)
    return LogRefused("ARC", "identifier", util::Format("%d not 0..9999999", identifier));
  if (identifier < 10000 && !mnemonic.empty())
    return LogRefused("ARC", "identifier", "a standard identifier with a mnemonic");
  if (instance < 0 || instance > 999999)
    return LogRefused("ARC", "instance", util::Format("%d not 0..999999", instance));
  if (!CommandLetter(command)) return LogRefused("ARC", "command", std::string(1, command));
  externalSourcePresent_ = true;
  if (mnemonic == lastAcn_.mnemonic && identifier == lastAcn_.identifier && instance == lastAcn_.instance &&
      command == lastAcn_.command)
    Refuse(mnemonic, identifier, instance, command, ShipTimeNow());
}

}  // namespace kovren

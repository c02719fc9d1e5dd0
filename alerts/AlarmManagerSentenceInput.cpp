// What the alert manager does with the alert sentences of other bridge
// equipment.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "alerts/AlarmManager.h"
#include "shell/GlobalTables.h"
#include "shell/Settings.h"

namespace kovren {

namespace {

constexpr int kHeartbeatSensor = 20;

bool OneOf(char c, const char* set) { return c != 0 && std::strchr(set, c) != nullptr; }

bool CommandLetter(char c) { return c == 'A' || c == 'O' || c == 'Q' || c == 'S'; }

// The identifier and instance rules of IEC 61924-2 alert sentences: an
// identifier below 10000 is a standard one and carries no mnemonic.
bool IdentifierAndInstanceOk(const std::string& mnemonic, int identifier, int instance, int lowest) {
  if (identifier < lowest || identifier > 9999999) return false;
  if (identifier < 10000 && !mnemonic.empty()) return false;
  return instance >= 0 && instance <= 999999;
}

}  // namespace

void AlarmManager::HandleAck(int number) {
  if (number == -1) {
    if (Settings.alarm_receive_ack_silence) SilenceAllAlarms();
    return;
  }
  for (auto& a : alerts_) {
    if (a.id != number) continue;
    if (Settings.remote_silence)
      a.silenced = true;
    else
      a.acknowledged = true;
  }
  alerts_.erase(std::remove_if(alerts_.begin(), alerts_.end(),
                               [](const AlertEntry& a) { return a.acknowledged && !a.active; }),
                alerts_.end());
}

void AlarmManager::HandleHeartbeat(float intervalSeconds, char status, int sequence) {
  if (!(intervalSeconds > 0) || status != 'A' || sequence < 0 || sequence > 9) return;
  if (sequence == lastHeartbeatSequence_) return;
  lastHeartbeatSequence_ = sequence;
  // A heartbeat interval beyond a day is no heartbeat the link could keep.
  const double seconds = std::min<double>(std::ceil(intervalSeconds), 86400.0);
  SetSensorState(kHeartbeatSensor, true);
  OwnShipState.sensorTimeouts[kHeartbeatSensor] = static_cast<int32_t>(seconds) + 10;
}

void AlarmManager::HandleAlertReport(int total, int sentenceNumber, int sequence, const std::string&,
                                     char category, char priority, char state,
                                     const std::string& mnemonic, int identifier, int instance,
                                     int revision, int escalation, const std::string&) {
  if (total < 1 || total > 2 || sentenceNumber < 1 || sentenceNumber > total) return;
  if (sequence < 0 || sequence > 9 || revision < 1 || revision > 99 || escalation < 0 || escalation > 9)
    return;
  if (sentenceNumber == 1) {
    if (!OneOf(category, "ABC") || !OneOf(priority, "ACEW_") || !OneOf(state, "ANOSUV"))
      return;
  }
  // A mnemonic that arrived as "0" is not empty here.
  if (!IdentifierAndInstanceOk(mnemonic, identifier, instance, 1)) return;
  externalSourcePresent_ = true;
}

void AlarmManager::HandleAlertCommand(const std::string&, const std::string& mnemonic, int identifier,
                                      int instance, char command, char state) {
  const std::string m = mnemonic == "0" ? std::string() : mnemonic;
  if (!IdentifierAndInstanceOk(m, identifier, instance, 1) && !Settings.alarm_ignore_alf_mnemonic) return;
  if (!CommandLetter(command) || state != 'C') return;
  // Commands act on the alerts of the full alert list (by mnemonic,
  // identifier and instance), which this manager does not hold yet.
}

void AlarmManager::HandleAlertList(const std::string& line) {
  if (line.empty()) return;
  externalSourcePresent_ = true;
}

void AlarmManager::HandleCommandRefusal(const std::string&, const std::string& mnemonic, int identifier,
                                        int instance, char command) {
  if (!IdentifierAndInstanceOk(mnemonic, identifier, instance, 0)) return;
  if (!CommandLetter(command)) return;
  externalSourcePresent_ = true;
}

}  // namespace kovren

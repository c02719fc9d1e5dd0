// One alert of the active alert list, and one row of the alert definition
// table. Both are value types: the alert box and list work on copies.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kovren {

using AlertKey = std::array<uint8_t, 16>;

// One row of the definition table (alerts/AlertDefinitions.h).
struct TAlarmBoxMsg {
  int32_t id = 0;
  bool persistent = true;     // false: acknowledging also rectifies the alert
  char category = 'B';        // 'A' or 'B'
  int32_t alertIdentifier = 0;  // 0: id + 10000 with the maker mnemonic
  int32_t boxTextSize = 15;   // 15 or 32
  std::string text;           // "\n" separates the two lines of the alert box
};

// The fields of one received ALF sentence, as the sentence input hands
// them over (an empty field arrives as "0", blanks of the text as '_').
struct AlfFields {
  int total = 0;
  int sentenceNumber = 0;
  int sequence = 0;
  char category = 0;
  char priority = 0;
  char state = 0;
  std::string mnemonic;
  int identifier = 0;
  int instance = 0;
  int revision = 0;
  int escalation = 0;
  std::string text;
};

// Advancing counters: revision 1..99 (after 99 comes 1), escalation 0..9
// (after 9 comes 1).
inline int NextRevision(int r) { return r >= 99 ? 1 : r + 1; }
inline int NextEscalation(int e) { return e >= 9 ? 1 : e + 1; }

struct TAlarm {
  explicit TAlarm(double now = 0)
      : raiseTime(now), stateTime(now), silenceTime(now), escalationTime(now), silenceDeadline(now) {}

  int32_t instance = 0;
  int32_t number = 0;         // ALR/ACK number; the ALF identifier of a received alert
  int32_t id = 0;             // definition id; 1 or 2 for received alerts
  double raiseTime;           // day-based ship time; the list's sort key
  std::string boxText;
  int32_t boxTextSize = 28;
  std::string text;           // one line
  bool clearedByAck = false;
  int32_t priority = 0;       // 4 emergency alarm, 3 alarm, 2 warning, 1 caution, 0 none
  double stateTime;
  char category = 'U';
  bool active = true;         // false: rectified
  bool acknowledged = false;
  bool silenced = false;
  double silenceTime;
  std::string mnemonic;
  int32_t alertIdentifier = 0;
  int32_t alertInstance = 0;  // 0 is sent as an empty field
  int32_t revision = 1;
  int32_t escalation = 0;
  bool external = false;      // received from an outside alert source
  bool textPending = true;    // a second ALF sentence is still to be sent or received
  bool escalateToAlarm = false;
  bool escalateWhileActiveOnly = false;
  int32_t escalationDelay = 1;  // multiples of the escalation base (30 s)
  bool escalateToBackupNavigator = false;
  int32_t receivedRevision = 1;
  int32_t receivedEscalation = 0;
  int32_t localRevision = 0;
  int32_t localEscalation = 0;
  bool escalatedLocally = false;
  bool backupNavigatorEscalated = false;
  bool warningRepeated = false;
  double escalationTime;
  int32_t silenceCount = 0;
  double silenceDeadline;
  int32_t sequenceId = 0;
  AlertKey key{};
  std::string extraText;

  // An outside autopilot alert that escalates here (kind 2).
  bool IsKind2() const { return external && id == 2; }

  // Acknowledges; false (no change) when already acknowledged, or external
  // while the outside source is present (the source decides).
  bool MarkAcknowledged(bool externalSourcePresent);
  // Silences; no change when already silenced or external while the source
  // is present. The first silencing sets the silence deadline.
  void MarkSilenced(bool externalSourcePresent, double now, double escalationBase);
  // Box text from `text`: two lines split near the middle when longer than
  // 20 characters.
  void WrapBoxText();
  // The four ALC fields: mnemonic, identifier, instance (empty when 0),
  // revision.
  std::string AlcEntryText() const;
  // Appends the ALF sentence(s) of the alert with `sequenceId`.
  void AppendAlfSentences(std::vector<std::string>& queue, int sequenceId);
  // Checks one received ALF sentence and fills (sentence 1) or completes
  // (sentence 2) this record. False when refused; `why` then names the
  // field and the reason.
  bool SetFromAlf(const AlfFields& f, double now, std::string* why = nullptr);
};

}  // namespace kovren

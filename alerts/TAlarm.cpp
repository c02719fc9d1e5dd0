#include "alerts/TAlarm.h"

#include <cstring>

#include "alerts/AlertSentenceFormat.h"
#include "platform/util/Text.h"

namespace kovren {

namespace {

std::string TrimAlertText(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && s[b] == ' ') ++b;
  while (e > b && s[e - 1] == ' ') --e;
  return s.substr(b, e - b);
}

bool OneOf(char c, const char* set) { return c != 0 && std::strchr(set, c) != nullptr; }

// A received text: '_' is a blank, "^B0" the degree sign.
std::string ReceivedText(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '_') {
      out += ' ';
    } else if (s.compare(i, 3, "^B0") == 0) {
      out += static_cast<char>(0xB0);
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

int PriorityFromLetter(char c) {
  switch (c) {
    case 'E': return 4;
    case 'A': return 3;
    case 'W': return 2;
    case 'C': return 1;
    default: return 3;  // '_': no priority given, taken as an alarm
  }
}

// Identifiers of the outside autopilot whose alerts escalate here.
bool IsKind2Identifier(const std::string& mnemonic, int identifier) {
  return mnemonic == "ANZ" && (identifier == 18067 || identifier == 18072 || identifier == 18073);
}

bool Refuse(std::string* why, const char* field, const char* reason) {
  if (why) *why = util::Format("ALF %s: %s", field, reason);
  return false;
}

bool CheckAlfFields(const AlfFields& f, std::string* why) {
  if (f.total < 1 || f.total > 2) return Refuse(why, "total", "not 1 or 2");
  if (f.sentenceNumber < 1 || f.sentenceNumber > f.total) return Refuse(why, "sentence number", "not 1..total");
  if (f.sequence < 0 || f.sequence > 9) return Refuse(why, "sequence", "not 0..9");
  if (f.sentenceNumber == 1) {
    if (!OneOf(f.category, "ABC")) return Refuse(why, "category", "not A, B or C");
    if (!OneOf(f.priority, "ACEW_")) return Refuse(why, "priority", "not A, C, E, W or _");
    if (!OneOf(f.state, "ANOSUV")) return Refuse(why, "state", "not A, N, O, S, U or V");
  }
  if (f.identifier < 1 || f.identifier > 9999999) return Refuse(why, "identifier", "not 1..9999999");
  if (f.identifier < 10000 && !f.mnemonic.empty())
    return Refuse(why, "identifier", "a standard identifier with a mnemonic");
  if (f.instance < 0 || f.instance > 999999) return Refuse(why, "instance", "not 0..999999");
  if (f.revision < 1 || f.revision > 99) return Refuse(why, "revision", "not 1..99");
  if (f.escalation < 0 || f.escalation > 9) return Refuse(why, "escalation", "not 0..9");
  return true;
}

// The flags of a received state letter.
void ApplyStateLetter(TAlarm& a, char state, double now) {
  a.active = state != 'U' && state != 'N';
  a.acknowledged = state == 'A' || state == 'O' || state == 'N' || (state == 'V' && a.priority <= 1);
  a.silenced = state == 'S';
  if (a.silenced) a.silenceTime = now;
}

}  // namespace

bool TAlarm::MarkAcknowledged(bool externalSourcePresent) {
  if (acknowledged || (external && externalSourcePresent)) return false;
  acknowledged = true;
  silenced = false;
  if (clearedByAck) active = false;
  return true;
}

void TAlarm::MarkSilenced(bool externalSourcePresent, double now, double escalationBase) {
  if (silenced || (external && externalSourcePresent)) return;
  silenced = true;
  silenceTime = now;
  if (silenceCount++ == 0) silenceDeadline = now + escalationBase;
}

void TAlarm::WrapBoxText() {
  const std::string t = TrimAlertText(text.substr(0, 40));
  if (t.size() <= 20) {
    boxText = t;
    return;
  }
  const int len = static_cast<int>(t.size());
  const int mid = len / 2;
  int split = mid;
  // 1-based positions mid, mid+1, mid-1, ... mid+5, mid-5.
  for (int d = 0; d <= 5; ++d) {
    bool found = false;
    for (int p : {mid + d, mid - d}) {
      if (p >= 1 && p <= len && t[p - 1] == ' ') {
        split = p;
        found = true;
        break;
      }
      if (d == 0) break;
    }
    if (found) break;
  }
  boxText = TrimAlertText(t.substr(0, split)) + "\n" + TrimAlertText(t.substr(split));
}

std::string TAlarm::AlcEntryText() const {
  return util::Format("%s,%d,%s,%d", mnemonic.c_str(), alertIdentifier, InstanceField(alertInstance).c_str(),
                      revision);
}

void TAlarm::AppendAlfSentences(std::vector<std::string>& queue, int sequenceId) {
  queue.push_back(FormatAlfFirstSentence(*this, sequenceId));
  std::string second = FormatAlfSecondSentence(*this, sequenceId);
  if (!second.empty()) queue.push_back(std::move(second));
}

bool TAlarm::SetFromAlf(const AlfFields& f, double now, std::string* why) {
  if (!CheckAlfFields(f, why)) return false;
  const std::string t = ReceivedText(f.text);
  if (f.sentenceNumber == 2) {
    if (f.sequence != sequenceId || f.mnemonic != mnemonic || f.identifier != alertIdentifier ||
        f.instance != alertInstance || f.revision != receivedRevision || f.escalation != receivedEscalation)
      return Refuse(why, "second sentence", "does not match the first");
    text = t;
    textPending = false;
    WrapBoxText();
    return true;
  }
  if (t.size() > 16) return Refuse(why, "text", "first sentence longer than 16 characters");
  *this = TAlarm(now);
  textPending = f.total == 2;
  sequenceId = f.sequence;
  instance = f.instance + 18000;
  number = f.identifier;
  id = IsKind2Identifier(f.mnemonic, f.identifier) ? 2 : 1;
  external = true;
  boxTextSize = 15;
  boxText = text = t;
  priority = PriorityFromLetter(f.priority);
  category = f.category;
  mnemonic = f.mnemonic;
  alertIdentifier = f.identifier;
  alertInstance = f.instance;
  revision = receivedRevision = f.revision;
  escalation = receivedEscalation = f.escalation;
  escalateToAlarm = escalateToBackupNavigator = id == 2;
  ApplyStateLetter(*this, f.state, now);
  return true;
}

}  // namespace kovren

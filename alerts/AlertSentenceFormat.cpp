#include "alerts/AlertSentenceFormat.h"

#include "platform/util/DateTime.h"
#include "platform/util/Text.h"
#include "shell/Settings.h"

namespace kovren {

namespace {

// Fixed ALR texts of ids whose numbers follow the alert type.
struct FixedAlrText {
  int id;
  const char* text;
};
constexpr FixedAlrText kFixedAlrTexts[] = {
    {258, "Lost danger Ais"},   {259, "Danger CPA"},         {260, "Critical Point"},
    {281, "Lost near Ais"},     {282, "AIS watch alarm"},    {511, "Generic alarm"},
    {524, "Chart area warning"}, {542, "Warning CPA"},        {550, "AIS watch warning"},
    {767, "Generic warning"},   {1033, "Chart area caution"}, {1279, "Generic caution"},
};

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && s[b] == ' ') ++b;
  while (e > b && s[e - 1] == ' ') --e;
  return s.substr(b, e - b);
}

std::string DegreesAsEscape(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (static_cast<unsigned char>(c) == 0xB0)
      out += "^B0";
    else
      out += c;
  }
  return out;
}

char PriorityLetter(int p) { return p >= 4 ? 'E' : p == 3 ? 'A' : p == 2 ? 'W' : 'C'; }

char StateLetter(const TAlarm& a) {
  if (a.acknowledged) return a.active ? 'A' : 'N';
  if (a.silenced) return 'S';
  return a.active ? 'V' : 'U';
}

}  // namespace

std::string AppendAlertChecksum(const std::string& sentence) {
  if (sentence.empty()) return sentence;
  unsigned char sum = 0;
  for (size_t i = 1; i < sentence.size(); ++i) sum ^= static_cast<unsigned char>(sentence[i]);
  return sentence + util::Format("*%02X\r\n", sum);
}

std::string AlertTimeText(double days) {
  int h, m, s, ms;
  util::DecodeTime(days, h, m, s, ms);
  return util::Format("%02d%02d%02d", h, m, s);
}

std::string AlertTimeTextMs(double days) {
  int h, m, s, ms;
  util::DecodeTime(days, h, m, s, ms);
  return util::Format("%02d%02d%02d.%03d", h, m, s, ms);
}

std::string InstanceField(int instance) { return instance > 0 ? std::to_string(instance) : std::string(); }

std::string FormatAlrSentence(const TAlarm& a) {
  const char* state = a.active ? (a.acknowledged ? "A,A" : "A,V") : (a.acknowledged ? "V,A" : "V,V");
  std::string text = a.external ? DegreesAsEscape(a.text) : a.text;
  if (Settings.alarm_set_number_to_type)
    for (const auto& f : kFixedAlrTexts)
      if (f.id == a.id) text = f.text;
  return AppendAlertChecksum(util::Format("$EIALR,%s,%03d,%s,%s", AlertTimeText(a.raiseTime).c_str(),
                                          a.number, state, text.c_str()));
}

std::string AlfText(const TAlarm& a) {
  const std::string t = Trim(a.text);
  return a.external ? DegreesAsEscape(t) : t;
}

std::string FormatAlfFirstSentence(TAlarm& a, int sequenceId) {
  const std::string fields =
      util::Format("%d,%s,%c,%c,%c,%s,%d,%s,%d,%d", sequenceId, AlertTimeTextMs(a.stateTime).c_str(),
                   a.category, PriorityLetter(a.priority), StateLetter(a), a.mnemonic.c_str(),
                   a.alertIdentifier, InstanceField(a.alertInstance).c_str(), a.revision, a.escalation);
  const std::string text = AlfText(a);
  if (text.size() <= 16) {
    a.textPending = false;
    return AppendAlertChecksum("$EIALF,1,1," + fields + "," + text);
  }
  a.textPending = true;
  return AppendAlertChecksum("$EIALF,2,1," + fields + "," + text.substr(0, 16));
}

std::string FormatAlfSecondSentence(TAlarm& a, int sequenceId) {
  if (!a.textPending) return {};
  a.textPending = false;
  const std::string fields = util::Format("%d,,,,,%s,%d,%s,%d,%d", sequenceId, a.mnemonic.c_str(),
                                          a.alertIdentifier, InstanceField(a.alertInstance).c_str(),
                                          a.revision, a.escalation);
  const int room = 66 - static_cast<int>(fields.size());
  const std::string text = AlfText(a);
  return AppendAlertChecksum("$EIALF,2,2," + fields + "," +
                             text.substr(0, room > 0 ? static_cast<size_t>(room) : 0));
}

std::string FormatAcnSentence(const std::string& talker, double now, const std::string& mnemonic,
                              int identifier, int instance, char command) {
  return AppendAlertChecksum(util::Format("$%sACN,%s,%s,%d,%s,%c,C", talker.empty() ? "AA" : talker.c_str(),
                                          AlertTimeTextMs(now).c_str(), mnemonic.c_str(), identifier,
                                          InstanceField(instance).c_str(), command));
}

std::string FormatArcSentence(double now, const std::string& mnemonic, int identifier, int instance,
                              char command) {
  return AppendAlertChecksum(util::Format("$EIARC,%s,%s,%d,%s,%c", AlertTimeTextMs(now).c_str(),
                                          mnemonic.c_str(), identifier, InstanceField(instance).c_str(),
                                          command));
}

std::string FormatHbtSentence(bool suspended, int sequence) {
  return AppendAlertChecksum(util::Format("$EIHBT,28.0,%c,%d", suspended ? 'V' : 'A', sequence));
}

}  // namespace kovren

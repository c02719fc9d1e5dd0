/*
 * Builds the sentences that carry a text or the own voyage data to the AIS unit, and the first
 * line stored with a sent text. AisTextSentences takes the complete payload from AisTextPayload,
 * cuts it into fragments and frames each as ABM or BBM with its checksum. FirstLineMmsi reads back
 * what SentMessageFirstLine wrote, so both must agree on the column of the MMSI.
 */
#include "targets/AisMessages.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/util/Text.h"
#include "targets/AisDecoder.h"
#include "sensors/NmeaChecksum.h"
#include "targets/TargetWindowTexts.h"

namespace kovren {

namespace {

// Besides six-bit values this takes character codes 64..95, which stand for the values 0..31: 'A'
// is 65 and gives '1', as the value 1 does. A safety text therefore needs no conversion first.
char Armour(int x) {
  if (x < 40) return static_cast<char>(x + 48);
  if (x < 64) return static_cast<char>(x + 56);
  return static_cast<char>(x - 16);
}

// The leading digits of an MMSI as a number (the first three).
int FirstThreeDigits(int32_t mmsi) {
  std::string digits = std::to_string(mmsi < 0 ? -mmsi : mmsi);
  digits.resize(std::min<size_t>(3, digits.size()));
  return std::atoi(digits.c_str());
}

// The size test comes first because substr throws when `from` is past the end. A missing or
// non-numeric field gives 0.
int NumberAt(const std::string& text, size_t from, size_t count) {
  if (from >= text.size()) return 0;
  return std::atoi(text.substr(from, count).c_str());
}

}  // namespace

std::string AisTextPayload(const AisTextMessage& m) {
  std::string payload;
  if (m.safety) {
    for (char c : m.text) payload.push_back(Armour(static_cast<unsigned char>(c)));
    return payload;
  }
  const int d = FirstThreeDigits(m.ownMmsi);
  const size_t n = m.text.size();
  auto code = [&](size_t i) { return i < n ? static_cast<unsigned char>(m.text[i]) & 0x3F : 0; };
  const int lead[5] = {26, (d / 16) % 64, d % 64, 0, 40 + ((code(0) >> 4) & 0x03)};
  for (int v : lead) payload.push_back(Armour(v));
  // The lead's last value holds the top two bits of the first character, so each value here joins
  // the low four bits of one character to the top two of the next. For "A" (code 1) the lead ends
  // in 40 and one value follows, 1 * 4 + 0 = 4. At i == n code() gives 0, which leaves two empty
  // bits at the end.
  for (size_t i = 1; i <= n; ++i) payload.push_back(Armour((code(i - 1) & 0x0F) * 4 + ((code(i) >> 4) & 0x03)));
  return payload;
}

std::vector<std::string> AisTextSentences(const AisTextMessage& m) {
  const std::string payload = AisTextPayload(m);
  std::vector<std::string> fragments;
  const size_t n = payload.size();
  if (n <= 48) {
    fragments = {payload};
  } else if (n <= 108) {
    fragments = {payload.substr(0, 48), payload.substr(48)};
  } else {
    fragments = {payload.substr(0, 42), payload.substr(42, 54), payload.substr(96)};
  }
  const int total = static_cast<int>(fragments.size());
  const int messageId = m.broadcast ? (m.safety ? 14 : 8) : (m.safety ? 12 : 6);
  std::vector<std::string> out;
  for (int i = 0; i < total; ++i) {
    // Only the last fragment of a normal text ends in those two empty bits; safety characters fill
    // their six bits.
    const int fill = i == total - 1 && !m.safety ? 2 : 0;
    const std::string& f = fragments[static_cast<size_t>(i)];
    std::string body;
    if (m.broadcast)
      body = i == 0 ? util::Format("!AIBBM,%d,1,%d,%d,%d,%s,%d", total, m.sequence, m.channel, messageId, f.c_str(), fill)
                    : util::Format("!AIBBM,%d,%d,%d,,,%s,%d", total, i + 1, m.sequence, f.c_str(), fill);
    else
      body = i == 0 ? util::Format("!AIABM,%d,1,%d,%d,%d,%d,%s,%d", total, m.sequence, m.mmsi, m.channel, messageId,
                                   f.c_str(), fill)
                    : util::Format("!AIABM,%d,%d,%d,,,,%s,%d", total, i + 1, m.sequence, f.c_str(), fill);
    out.push_back(WithNmeaChecksum(body));
  }
  return out;
}

std::string SentMessageFirstLine(time_t when, const AisTextMessage& m, bool written) {
  std::string line = AisMessageTimeText(when);
  line += m.broadcast ? "  Broadcast   " : util::Format("  %09d  ", m.mmsi);
  line += written ? "Tx" : "Not sent";
  if (m.safety) line += " Safe";
  return line;
}

int32_t FirstLineMmsi(const std::string& firstLine) {
  // In a broadcast's line character 17 is the B of the word, from which strtol gives 0.
  if (firstLine.size() <= 17) return 0;
  return static_cast<int32_t>(std::strtol(firstLine.c_str() + 17, nullptr, 10));
}

std::string CleanMessageText(const std::string& text) {
  std::string out;
  for (char c : text) {
    const int u = std::toupper(static_cast<unsigned char>(c));
    // Tested after toupper, so lower case letters are kept as capitals.
    if (u < 32 || u > 95) continue;
    if (static_cast<int>(out.size()) == kMaxMessageText) break;
    out.push_back(static_cast<char>(u));
  }
  return out;
}

std::string VsdSentence(const VoyageData& v) {
  std::string type;
  const int base = ShipTypeBaseCode(v.typeIndex);
  if (base >= 0) type = std::to_string(base + v.cargoIndex);
  int day = NumberAt(v.eta, 0, 2), month = NumberAt(v.eta, 3, 2);
  int hour = NumberAt(v.eta, 7, 2), minute = NumberAt(v.eta, 10, 2);
  day = std::min(day, 31);
  month = std::min(month, 12);
  // The minute is replaced together with the hour: 25:10 becomes 24:60, while 24:10 stays as
  // typed.
  if (hour > 24) {
    hour = 24;
    minute = 60;
  }
  minute = std::min(minute, 60);
  const std::string destination = v.destination.empty() ? " " : v.destination;
  return WithNmeaChecksum(util::Format("$AIVSD,%s,%.1f,%d,%s,%02d%02d00,%d,%d,%d,", type.c_str(), v.draught,
                                       v.persons, destination.c_str(), hour, minute, day, month, v.navStatus));
}

std::string ClampPersonsText(const std::string& text) {
  return std::atoi(text.c_str()) >= 8192 ? "8191" : text;
}

std::string ClampDraughtText(const std::string& text) {
  return std::atof(text.c_str()) > 25.5 ? "25.5" : text;
}

}  // namespace kovren

// NSR, HBT and RRT.
#include <cmath>
#include <string>

#include "sensors/FieldParsers_p.h"

namespace kovren {

using namespace parsers;

bool ParseNsrSentence(std::string_view line, NsrStatus_typ& record) {
  try {
    SentenceFieldList f;
    if (!f.Split(line, 32)) return false;
    for (int i = 1; i <= 13; ++i) {
      const char* set = i == 11 ? "WEMN" : i == 12 ? "PFDN" : i == 13 ? "AVN" : i % 2 == 1 ? "PFDN" : "AVN";
      if (!IsOneOf(f[i], set)) return false;
    }
    if (f.Count() < 13) return false;
    // Position, SOG/COG, heading, depth, speed through water integrity and
    // plausibility, speed mode, time integrity and plausibility.
    static constexpr int kOrder[13] = {3, 4, 7, 8, 1, 2, 9, 10, 5, 6, 11, 12, 13};
    for (int i = 0; i < 13; ++i) record.marks[i] = f[kOrder[i]][0];
    record.validity = 70;
    return true;
  } catch (...) {
    return false;
  }
}

bool ParseHbtSentence(std::string_view line, char& status, float& intervalSeconds) {
  try {
    SentenceFieldList f;
    if (!f.Split(line, 9)) return false;
    // The interval is kept as whole seconds: beyond a day it is refused.
    if (!f[1].empty() && !IsDecimalUpTo(f[1], kMaxHeartbeatIntervalS)) return false;
    if (!f[2].empty() && !IsOneOf(f[2], "AV")) return false;
    if (!f[3].empty() && !IsDigits(f[3], 1)) return false;
    if (f.Count() < 3) return false;
    if (!f[2].empty()) status = f[2][0];
    if (!f[1].empty()) intervalSeconds = static_cast<float>(std::ceil(DecimalValue(f[1])));
    return true;
  } catch (...) {
    return false;
  }
}

bool ParseRrtSentence(std::string_view line, char& type, std::string& text1, std::string& text2,
                      std::string& text3, char& status1, char& status2) {
  try {
    status1 = ' ';
    status2 = ' ';
    SentenceFieldList f;
    if (!f.Split(line, 13)) return false;
    if (!IsOneOf(f[1], "MAQ")) return false;
    type = f[1][0];
    if (f[2].size() > 30) return false;
    text1 = std::string(f[2]);
    if (f[3].size() > 20) return false;
    text2 = std::string(f[3]);
    if (f[4].size() > 10 || (type == 'A' && !f[4].empty())) return false;
    text3 = std::string(f[4]);
    if (!f[5].empty() && !IsOneOf(f[5], "AE")) return false;
    if (!f[6].empty() && !IsOneOf(f[6], "AVPN")) return false;
    if (f.Count() < 6) return false;
    if (!f[5].empty()) status1 = f[5][0];
    if (!f[6].empty()) status2 = f[6][0];
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace kovren

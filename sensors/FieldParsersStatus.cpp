// NSR, HBT and RRT.
#include <cmath>
#include <string>

#include "sensors/FieldCursor.h"
#include "sensors/FieldParsers_p.h"
#include "sensors/SentenceFieldRules.h"
#include "sensors/SentenceRefusals.h"

namespace kovren {

using namespace parsers;

bool ParseNsrSentence(std::string_view line, NsrStatus_typ& record) {
  try {
    const FieldCursor f = fieldrules::ReadSentence(Sentence::Nsr, line);
    if (!f.ok()) return false;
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
    // The interval is kept as whole seconds: beyond a day it is refused.
    const FieldCursor f = fieldrules::ReadSentence(Sentence::Hbt, line);
    if (!f.ok()) return false;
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
    // The report type and the texts are written as each passes.
    const fieldrules::SentenceRules& rules = *fieldrules::RulesOf(Sentence::Rrt);
    FieldCursor f(line, rules.minLength);
    std::string* const texts[] = {&text1, &text2, &text3};
    for (int i = 1; i <= 6; ++i) {
      if (!fieldrules::ReadFieldStrictly(rules, f, i)) return NoteRefusal(Sentence::Rrt, f);
      if (i == 1) type = f[1][0];
      if (i >= 2 && i <= 4) *texts[i - 2] = std::string(f[i]);
    }
    if (!fieldrules::ReadCount(rules, f)) return NoteRefusal(Sentence::Rrt, f);
    if (!f[5].empty()) status1 = f[5][0];
    if (!f[6].empty()) status2 = f[6][0];
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace kovren

// The field syntax of IEC 61162-1 sentences, one check per sentence layout,
// run as the last step of the IEC 61162-450 sentence check.
//
// A check reads the fields after the address field from the sentence
// check's tokenizer (empty fields kept), applies the rule of each field in
// turn and stops at the first field that breaks it; it then passes when at
// least the check's minimum number of fields was read (some checks add a
// rule on the count). Fields beyond the described layout are read and
// counted but not checked. A formatter's check is found through its
// `Sentence` (Sentences.h); a number of them are field rule tables shared
// with the field parsers (SentenceFieldRules.h). Formatters without a
// check of their own, and numbers 0 (not in the table), 777 (query) and
// 888 (proprietary), go to the default rule, which only counts the fields
// against a minimum and a group size.
//
// The checks of multi-sentence formatters write the total sentences, the
// sentence number and the sequential message identifier into `info` as soon
// as each is read and valid; they stay written when a later field fails.
//
// Pure functions: any thread.
#pragma once

#include <cstdint>

#include "sensors/CStrTok.h"
#include "sensors/Iec450Records.h"

namespace kovren::iec450 {

// Runs the check of `formatterNumber` on the fields `tok` still holds
// (delimiter ","; the tokenizer must keep empty fields). True: the fields
// pass. `info` supplies the talker and formatter numbers and receives the
// sentence numbering.
bool CheckSentenceFields(int32_t formatterNumber, CStrTok& tok, sentence_info& info,
                         ProgramVariant variant = ProgramVariant::Main);

// The default rule's minimum field count and group size of a formatter
// (0 and 0 for numbers without them).
struct DefaultFieldRule {
  int minimum = 0;
  int group = 0;
};
DefaultFieldRule DefaultFieldRuleOf(int32_t formatterNumber, ProgramVariant variant = ProgramVariant::Main);

}  // namespace kovren::iec450

// One rule per field for the sentences that both the IEC 61162-450 gate
// (FieldChecks) and a field parser (FieldParsers*) read: OSD, TLB, TTD, TTM,
// NSR, HBT, NRM, NRX and RRT. Both read the same table, the gate loosely and the
// parsers strictly: strict reading adds what the parsers need before they
// store (values that fit a float, a number's range, plain digits in a
// time, a unit only with its value). The gate reads a few more sentences by
// a table of their own (DBT, DPT, HDT, MTW, MWV, VBW, VDR, VHW, VTG).
// Private to sensors/.
//
// Pure functions over constant tables: any thread.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "sensors/Sentences.h"

#include "sensors/FieldCursor.h"

namespace kovren::fieldrules {

enum class Kind : uint8_t {
  Any,           // any text
  OneOf,         // one character of `set`
  OptionalOneOf, // empty, or one character of `set`
  Whole,         // digits, at most `width` of them (0: any number); strict: lo..hi
  Digits,        // exactly `width` digits (empty too when `optional`), lo..hi when hi > 0;
                 // gate: lo..hi read as a signed number; not above field `other` when set
  Decimal,       // empty, or a decimal with an optional minus; strict: fits a float
  DecimalPlus,   // empty, or a decimal without sign; strict: fits a float and, when hi > 0, at most hi
  Angle,         // empty, or a decimal 0 <= x < 360
  Unit,          // one of `set`, missing only when no field of `with` is given; strict: given only with one
  Time,          // empty, or hhmmss[.ss]; strict: hh, mm and ss plain digits
  Text,          // at most `width` characters; empty when field `other` holds `set`[0]
  HexCount,      // `width` upper-case hex digits; two of them count 1..255, not above field `other` when set
  SixBit,        // 1..`width` characters of six-bit armoured text
  Sequence,      // one digit; may be empty when field `other` (a hex count) is below 2
  MessageCode,   // empty, or two letters and two digits; gate: the digits may hold a minus
};

// What the gate writes into the sentence numbering once the field passes.
enum class Numbering : uint8_t { None, Total, Number, Sequence };

// An empty field in the first sentence of a message (SentenceRules::
// numberField holds 1): allowed, refused by both readings, or refused by
// the gate only. In later sentences such a field may always be empty.
enum class First : uint8_t { Optional, Needed, NeededByGate };

struct FieldRule {
  Kind kind = Kind::Any;
  const char* set = nullptr;
  uint32_t with = 0;        // Unit, sameAsWith: bit i for field i
  uint8_t other = 0;        // a field number, see the kinds
  int width = 0;
  double lo = 0, hi = 0;
  bool optional = false;    // Digits: may be empty
  bool sameAsWith = false;  // given exactly when each field of `with` is given
  First first = First::Optional;
  Numbering numbering = Numbering::None;
};

struct SentenceRules {
  Sentence sentence = Sentence::None;
  int minLength = 9;   // the field parser's shortest line
  int minFields = 0;   // data fields at least
  int group = 0;       // > 0: the rules repeat per group of fields; the count is a multiple of it
  std::span<const FieldRule> fields;
  int numberField = 0;  // the field holding the sentence number (First), 0 none
};

// The rules of `s`; null for a sentence without a table.
const SentenceRules* RulesOf(Sentence s);

// The rule of field i (1..), null beyond the described fields.
const FieldRule* RuleOfField(const SentenceRules& rules, int i);

// Why field i of `fields` (fields[0] the address) breaks its rule, empty
// when it passes or has no rule.
std::string Refusal(const SentenceRules& rules, int i, std::span<const std::string_view> fields, bool strict);

// A field parser's whole reading of `line` as sentence `s` (which must have
// rules): framed to the rules' length, every field strictly, then the
// count; a refusal is counted with its reason (SentenceRefusals.h).
FieldCursor ReadSentence(Sentence s, std::string_view line);

// The parsers' reading: every described field of the cursor in turn, then
// the count; the first failure goes to the cursor. True when all pass.
bool ReadStrictly(const SentenceRules& rules, FieldCursor& f);
// One field of the cursor, strictly; false (and the cursor failed) when it
// breaks its rule.
bool ReadFieldStrictly(const SentenceRules& rules, FieldCursor& f, int i);
// The count rule alone.
bool ReadCount(const SentenceRules& rules, FieldCursor& f);

}  // namespace kovren::fieldrules

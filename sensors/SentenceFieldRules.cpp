#include "sensors/SentenceFieldRules.h"

#include <string>

#include "sensors/FieldCursor.h"
#include "sensors/FieldParsers_p.h"
#include "sensors/FieldValidators.h"
#include "sensors/SentenceRefusals.h"

namespace kovren::fieldrules {

namespace {

using namespace parsers;

constexpr uint32_t Bit(int field) { return 1u << field; }

constexpr FieldRule OneOf(const char* set) { return {.kind = Kind::OneOf, .set = set}; }
constexpr FieldRule Optional(const char* set) { return {.kind = Kind::OptionalOneOf, .set = set}; }
constexpr FieldRule UnitOf(const char* set, uint32_t fields) {
  return {.kind = Kind::Unit, .set = set, .with = fields};
}
constexpr FieldRule Angle() { return {.kind = Kind::Angle}; }
constexpr FieldRule Decimal() { return {.kind = Kind::Decimal}; }
constexpr FieldRule DecimalPlus(double hi = 0) { return {.kind = Kind::DecimalPlus, .hi = hi}; }
constexpr FieldRule Text(int width) { return {.kind = Kind::Text, .width = width}; }

constexpr FieldRule kTtmFields[] = {
    {.kind = Kind::Whole, .width = 3, .lo = 0, .hi = 99},         // 1 target number
    DecimalPlus(),                                                // 2 distance
    {.kind = Kind::Angle, .with = Bit(2), .sameAsWith = true},    // 3 bearing, given with the distance
    UnitOf("RT", Bit(3)),                                         // 4 bearing reference
    DecimalPlus(),                                                // 5 speed
    Angle(),                                                      // 6 course
    UnitOf("RT", Bit(6)),                                         // 7 course reference
    DecimalPlus(),                                                // 8 CPA
    Decimal(),                                                    // 9 TCPA
    UnitOf("KNS", Bit(2) | Bit(5) | Bit(8)),                      // 10 distance and speed unit
    {.kind = Kind::Any},                                          // 11 name
    OneOf("LQT"),                                                 // 12 status
    Optional("R"),                                                // 13 reference target
    {.kind = Kind::Time},                                         // 14 time of data
    Optional("AMR"),                                              // 15 acquisition
};

constexpr FieldRule kOsdFields[] = {
    Angle(),                          // 1 heading
    UnitOf("AV", Bit(1)),             // 2 heading status
    Angle(),                          // 3 course
    UnitOf("BMWRP", Bit(3)),          // 4 course reference
    DecimalPlus(),                    // 5 speed
    UnitOf("BMWRP", Bit(5)),          // 6 speed reference
    Angle(),                          // 7 set
    DecimalPlus(),                    // 8 drift
    UnitOf("KNS", Bit(5) | Bit(8)),   // 9 speed unit
};

constexpr FieldRule kTlbFields[] = {
    {.kind = Kind::Whole, .lo = 0, .hi = 9999},  // target number
    {.kind = Kind::Any},                         // its label
};

constexpr FieldRule kTtdFields[] = {
    {.kind = Kind::HexCount, .width = 2, .numbering = Numbering::Total},               // 1 total sentences
    {.kind = Kind::HexCount, .other = 1, .width = 2, .numbering = Numbering::Number},  // 2 sentence number
    {.kind = Kind::Sequence, .other = 1, .numbering = Numbering::Sequence},            // 3 sequential id
    {.kind = Kind::SixBit, .width = 60},                                               // 4 payload
    OneOf("012345"),                                                                   // 5 fill bits
};

constexpr FieldRule kNsrFields[] = {
    OneOf("PFDN"), OneOf("AVN"), OneOf("PFDN"), OneOf("AVN"), OneOf("PFDN"), OneOf("AVN"), OneOf("PFDN"),
    OneOf("AVN"),  OneOf("PFDN"), OneOf("AVN"), OneOf("WEMN"), OneOf("PFDN"), OneOf("AVN"),
};

constexpr FieldRule kHbtFields[] = {
    DecimalPlus(kMaxHeartbeatIntervalS),  // 1 repeat interval
    Optional("AV"),                       // 2 equipment status
    Optional("0123456789"),               // 3 sequential id
};

constexpr FieldRule kNrmFields[] = {
    OneOf("0123456789"),                    // 1 function code
    OneOf("123456789"),                     // 2 frequency index
    {.kind = Kind::HexCount, .width = 8},   // 3 area mask
    {.kind = Kind::HexCount, .width = 8},   // 4 message type mask
    OneOf("RC"),                            // 5 report or command
};

constexpr FieldRule kNrxFields[] = {
    {.kind = Kind::Digits, .width = 3, .lo = 1, .hi = 999, .numbering = Numbering::Total},  // 1 total sentences
    {.kind = Kind::Digits, .other = 1, .width = 3, .lo = 1, .hi = 999, .numbering = Numbering::Number},  // 2
    {.kind = Kind::Digits, .width = 2, .lo = 0, .hi = 99, .numbering = Numbering::Sequence},  // 3 sequential id
    {.kind = Kind::MessageCode, .first = First::Needed},                                    // 4 message code
    {.kind = Kind::Digits, .width = 1, .optional = true, .first = First::Needed},           // 5 frequency index
    {.kind = Kind::Time, .first = First::NeededByGate},                                     // 6 time
    {.kind = Kind::Digits, .width = 2, .lo = 1, .hi = 31, .optional = true, .first = First::NeededByGate},  // 7
    {.kind = Kind::Digits, .width = 2, .lo = 1, .hi = 12, .optional = true, .first = First::NeededByGate},  // 8
    {.kind = Kind::Digits,  // 9 year, given with the day and the month
     .with = Bit(7) | Bit(8),
     .width = 4,
     .optional = true,
     .sameAsWith = true,
     .first = First::NeededByGate},
    DecimalPlus(),  // 10 total characters
    DecimalPlus(),  // 11 bad characters
    {.kind = Kind::OptionalOneOf, .set = "AV", .first = First::Needed},  // 12 status
};

constexpr FieldRule kRrtFields[] = {
    OneOf("MAQ"),                                                    // 1 report type
    Text(30),                                                        // 2..4 texts
    Text(20),
    {.kind = Kind::Text, .set = "A", .other = 1, .width = 10},       // empty in an 'A' report
    Optional("AE"),                                                  // 5, 6 status
    Optional("AVPN"),
};

// Sentences the gate alone reads by a table (their handlers read the
// values themselves).
constexpr FieldRule kDbtFields[] = {Decimal(), UnitOf("f", Bit(1)), Decimal(), UnitOf("M", Bit(3)),
                                    Decimal(), UnitOf("F", Bit(5))};
constexpr FieldRule kDptFields[] = {Decimal(), Decimal(), Decimal()};
constexpr FieldRule kHdtFields[] = {Angle(), UnitOf("T", Bit(1))};
constexpr FieldRule kMtwFields[] = {Decimal(), UnitOf("C", Bit(1))};
constexpr FieldRule kMwvFields[] = {Angle(), UnitOf("RT", Bit(1)), DecimalPlus(), UnitOf("KMN", Bit(3)),
                                    OneOf("AV")};
constexpr FieldRule kVbwFields[] = {Decimal(), Decimal(), OneOf("AV"), Decimal(), Decimal(),
                                    OneOf("AV"), Decimal(), OneOf("AV"), Decimal(), OneOf("AV")};
constexpr FieldRule kVdrFields[] = {Angle(),       UnitOf("T", Bit(1)), Angle(),
                                    UnitOf("M", Bit(3)), DecimalPlus(), UnitOf("N", Bit(5))};
constexpr FieldRule kVhwFields[] = {Angle(),   UnitOf("T", Bit(1)), Angle(),   UnitOf("M", Bit(3)),
                                    Decimal(), UnitOf("N", Bit(5)), Decimal(), UnitOf("K", Bit(7))};
constexpr FieldRule kVtgFields[] = {Angle(),       UnitOf("T", Bit(1)), Angle(),       UnitOf("M", Bit(3)),
                                    DecimalPlus(), UnitOf("N", Bit(5)), DecimalPlus(), UnitOf("K", Bit(7)),
                                    OneOf("ADEMPSN")};

const SentenceRules kRules[] = {
    {Sentence::Ttm, 24, 15, 0, kTtmFields}, {Sentence::Osd, 9, 9, 0, kOsdFields},
    {Sentence::Tlb, 9, 2, 2, kTlbFields},   {Sentence::Ttd, 17, 5, 0, kTtdFields},
    {Sentence::Nsr, 32, 13, 0, kNsrFields}, {Sentence::Hbt, 9, 3, 0, kHbtFields},
    {Sentence::Nrm, 9, 5, 0, kNrmFields},   {Sentence::Rrt, 13, 6, 0, kRrtFields},
    {Sentence::Nrx, 25, 13, 0, kNrxFields, 2},
    {Sentence::Dbt, 0, 6, 0, kDbtFields},   {Sentence::Dpt, 0, 3, 0, kDptFields},
    {Sentence::Hdt, 0, 2, 0, kHdtFields},   {Sentence::Mtw, 0, 2, 0, kMtwFields},
    {Sentence::Mwv, 0, 5, 0, kMwvFields},   {Sentence::Vbw, 0, 10, 0, kVbwFields},
    {Sentence::Vdr, 0, 6, 0, kVdrFields},   {Sentence::Vhw, 0, 8, 0, kVhwFields},
    {Sentence::Vtg, 0, 9, 0, kVtgFields},
};

bool AnyGiven(std::span<const std::string_view> fields, uint32_t mask) {
  for (size_t i = 1; i < fields.size() && i < 32; ++i)
    if ((mask & Bit(static_cast<int>(i))) && !fields[i].empty()) return true;
  return false;
}

// Every field of `mask` given exactly when `given`.
bool AllGivenAs(std::span<const std::string_view> fields, uint32_t mask, bool given) {
  for (int i = 1; i < 32; ++i) {
    if (!(mask & Bit(i))) continue;
    const bool present = static_cast<size_t>(i) < fields.size() && !fields[static_cast<size_t>(i)].empty();
    if (present != given) return false;
  }
  return true;
}

std::string_view FieldOf(std::span<const std::string_view> fields, uint32_t i) {
  return i < fields.size() ? fields[i] : std::string_view();
}

std::string NotOneOf(const char* set) { return std::string("not one of ") + set; }

bool Digits(std::string_view f) { return !FieldNotInteger(f.data(), 0, Len(f), false); }

std::string DecimalRefusal(std::string_view f, bool sign, double hi, bool strict) {
  if (f.empty()) return {};
  if (FieldNotDecimal(f.data(), 0, Len(f), sign)) return "not a number";
  if (!strict) return {};
  if (!FitsFloat(DecimalValue(f))) return "beyond the float range";
  if (hi > 0 && DecimalValue(f) > hi) return "too large";
  return {};
}

std::string TimeRefusal(std::string_view f, bool strict) {
  if (f.empty() || (strict ? IsUtcTimeField(f) : IsLooseTimeField(f))) return {};
  return "not a time";
}

// A whole number outside lo..hi.
std::string RangeRefusal(const FieldRule& r, std::string_view f) {
  const int32_t lo = static_cast<int32_t>(r.lo), hi = static_cast<int32_t>(r.hi);
  if (!FieldIntegerOutOfRange(f.data(), 0, Len(f), lo, hi)) return {};
  return "outside " + std::to_string(lo) + ".." + std::to_string(hi);
}

std::string DigitsRefusal(const FieldRule& r, std::string_view f, std::span<const std::string_view> fields,
                          bool strict) {
  if (f.empty() && r.optional) return {};
  const bool ranged = r.hi > 0;
  const bool digits = strict || !ranged ? Digits(f) : true;
  if (Len(f) != r.width || !digits) return "not " + std::to_string(r.width) + " digits";
  if (ranged) {
    std::string range = RangeRefusal(r, f);
    if (!range.empty()) return range;
  }
  if (r.other && IntegerValue(f) > IntegerValue(FieldOf(fields, r.other))) return "above the total";
  return {};
}

bool IsMessageCode(std::string_view f, bool strict) {
  if (Len(f) != 4 || FieldNotUpperAlpha(f.data(), 0, 2)) return false;
  return strict ? Digits(f.substr(2)) : !FieldNotInteger(f.data(), 2, 4, true);
}

std::string Check(const FieldRule& r, std::string_view f, std::span<const std::string_view> fields, bool strict) {
  if (r.sameAsWith && !AllGivenAs(fields, r.with, !f.empty())) return "given without the fields it goes with";
  switch (r.kind) {
    case Kind::Any: return {};
    case Kind::OneOf: return IsOneOf(f, r.set) ? std::string() : NotOneOf(r.set);
    case Kind::OptionalOneOf: return f.empty() || IsOneOf(f, r.set) ? std::string() : NotOneOf(r.set);
    case Kind::Whole:
      if (f.empty()) return "missing";
      if ((r.width > 0 && Len(f) > r.width) || !Digits(f)) return "not a whole number";
      return strict ? RangeRefusal(r, f) : std::string();
    case Kind::Digits: return DigitsRefusal(r, f, fields, strict);
    case Kind::Decimal: return DecimalRefusal(f, true, 0, strict);
    case Kind::DecimalPlus: return DecimalRefusal(f, false, r.hi, strict);
    case Kind::Angle: return IsAngle(f) ? std::string() : "not an angle";
    case Kind::Unit: {
      const bool value = AnyGiven(fields, r.with);
      if (f.empty()) return value ? "unit missing" : std::string();
      if (strict && !value) return "unit without a value";
      return IsOneOf(f, r.set) ? std::string() : NotOneOf(r.set);
    }
    case Kind::Time: return TimeRefusal(f, strict);
    case Kind::Text:
      if (Len(f) > r.width) return "too long";
      if (r.set && !f.empty() && IsOneOf(FieldOf(fields, r.other), r.set)) return "not empty";
      return {};
    case Kind::HexCount: {
      if (Len(f) != r.width || FieldNotHex(f.data(), 0, Len(f))) return "not hex digits";
      if (r.width != 2) return {};
      if (HexValue(f) < 1) return "out of range";
      if (r.other && HexValue(f) > HexValue(FieldOf(fields, r.other))) return "above the total";
      return {};
    }
    case Kind::SixBit:
      return !f.empty() && Len(f) <= r.width && !FieldNotSixBit(f.data(), Len(f)) ? std::string() : "not six-bit text";
    case Kind::Sequence:
      if (f.empty() && HexValue(FieldOf(fields, r.other)) < 2) return {};
      return f.size() == 1 && f[0] >= '0' && f[0] <= '9' ? std::string() : "not a digit";
    case Kind::MessageCode: return f.empty() || IsMessageCode(f, strict) ? std::string() : "not a message code";
  }
  return {};
}

// The first-sentence rule of an empty field: a refusal, or empty.
std::string FirstSentenceRefusal(const SentenceRules& rules, const FieldRule& r, std::string_view f,
                                 std::span<const std::string_view> fields, bool strict) {
  if (!f.empty() || r.first == First::Optional || rules.numberField == 0) return {};
  const bool first = IntegerValue(FieldOf(fields, static_cast<uint32_t>(rules.numberField))) == 1;
  if (first && (r.first == First::Needed || !strict)) return "missing in the first sentence";
  return {};
}

}  // namespace

const SentenceRules* RulesOf(Sentence s) {
  for (const SentenceRules& r : kRules)
    if (r.sentence == s) return &r;
  return {};
}

const FieldRule* RuleOfField(const SentenceRules& rules, int i) {
  if (i < 1) return {};
  const size_t at = rules.group > 0 ? static_cast<size_t>((i - 1) % rules.group) : static_cast<size_t>(i - 1);
  return at < rules.fields.size() ? &rules.fields[at] : nullptr;
}

std::string Refusal(const SentenceRules& rules, int i, std::span<const std::string_view> fields, bool strict) {
  const FieldRule* rule = RuleOfField(rules, i);
  if (!rule) return {};
  const std::string_view f = FieldOf(fields, static_cast<uint32_t>(i));
  std::string first = FirstSentenceRefusal(rules, *rule, f, fields, strict);
  return first.empty() ? Check(*rule, f, fields, strict) : first;
}

bool ReadFieldStrictly(const SentenceRules& rules, FieldCursor& f, int i) {
  const std::string reason = Refusal(rules, i, f.Fields(), true);
  return reason.empty() ? f.ok() : f.Fail(i, reason);
}

bool ReadCount(const SentenceRules& rules, FieldCursor& f) {
  if (!f.ExpectFields(rules.minFields)) return false;
  if (rules.group > 0 && f.DataCount() % rules.group != 0)
    return f.Fail(f.DataCount(), "incomplete group");
  return f.ok();
}

FieldCursor ReadSentence(Sentence s, std::string_view line) {
  const SentenceRules& rules = *RulesOf(s);
  FieldCursor f(line, rules.minLength);
  if (!ReadStrictly(rules, f)) NoteRefusal(s, f);
  return f;
}

bool ReadStrictly(const SentenceRules& rules, FieldCursor& f) {
  if (!f.ok()) return false;
  const int described = rules.group > 0 ? f.DataCount() : static_cast<int>(rules.fields.size());
  for (int i = 1; i <= described; ++i)
    if (!ReadFieldStrictly(rules, f, i)) return false;
  return ReadCount(rules, f);
}

}  // namespace kovren::fieldrules

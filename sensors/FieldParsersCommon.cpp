/*
 * Holds the TTD part collectors and the lenient readers that turn field text into numbers or test
 * it as a time. The number readers report no error, so a caller must have checked a field before
 * it relies on the value.
 */
#include <charconv>
#include <string>

#include "sensors/FieldParsers_p.h"
#include "sensors/SentenceRefusals.h"
#include "targets/table/TargetRecords.h"

namespace kovren {

encaps_collector TtdCollectors[2];

void ResetFieldParsers() {
  for (auto& c : TtdCollectors) c.Reset();
  for (auto& r : RadarInputState) r = RadarInputState_typ{};
  ResetSentenceRefusals();
}

namespace parsers {

double DecimalValue(std::string_view f) {
  bool negative = !f.empty() && f[0] == '-';
  if (negative) f.remove_prefix(1);
  if (f.find_first_of("0123456789") == std::string_view::npos) return 0;
  std::string digits(f);
  if (digits[0] == '.') digits.insert(digits.begin(), '0');
  double value = 0;
  auto r = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (r.ec != std::errc()) return 0;
  return negative ? -value : value;
}

// Stops at the first non-digit, so "12.7" gives 12 and an empty field 0. The limit is tested after
// each digit, which keeps the 64-bit sum from overflowing; larger values stick at the int32_t
// limits.
int32_t IntegerValue(std::string_view f) {
  bool negative = !f.empty() && f[0] == '-';
  if (negative) f.remove_prefix(1);
  int64_t value = 0;
  for (char c : f) {
    if (c < '0' || c > '9') break;
    value = value * 10 + (c - '0');
    if (value > INT32_MAX) return negative ? INT32_MIN : INT32_MAX;
  }
  return static_cast<int32_t>(negative ? -value : value);
}

// Takes only digits and capital A to F: "1A" gives 26, while a small letter would give a wrong
// value.
int HexValue(std::string_view f) {
  int v = 0;
  for (char c : f) v = v * 16 + (c <= '9' ? c - '0' : c - 'A' + 10);
  return v;
}

// The length test must come first, because the range tests get a bare pointer and fixed positions
// up to 6.
bool IsLooseTimeField(std::string_view f) {
  const char* p = f.data();
  return Len(f) >= 6 && !FieldIntegerOutOfRange(p, 0, 2, 0, 23) && !FieldIntegerOutOfRange(p, 2, 4, 0, 59) &&
         !FieldIntegerOutOfRange(p, 4, 6, 0, 59) && !FieldDecimalOutOfRange(p, 4, Len(f), 0, 60);
}

bool IsUtcTimeField(std::string_view f) {
  if (f.empty()) return true;
  // Two digits each: a '-' in them would pass the integer test.
  for (size_t i = 0; i < 6 && i < f.size(); ++i)
    if (f[i] < '0' || f[i] > '9') return false;
  return IsLooseTimeField(f);
}

}  // namespace parsers
}  // namespace kovren

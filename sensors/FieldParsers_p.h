// The field tests the field parsers, the sentence handlers and the gate's
// field checks share. Private to sensors/.
#pragma once

#include <cstring>
#include <string_view>

#include "sensors/CheckedNumbers.h"
#include "sensors/FieldParsers.h"
#include "sensors/FieldValidators.h"

namespace kovren::parsers {

inline int Len(std::string_view f) { return static_cast<int>(f.size()); }

// The value of a field that passed a decimal or integer test; empty, "-"
// and "." read as 0.
double DecimalValue(std::string_view f);
int32_t IntegerValue(std::string_view f);
// The value of upper-case hex digits.
int HexValue(std::string_view f);

// One character of `set` (never the NUL).
inline bool IsOneOf(char c, const char* set) { return c != 0 && std::strchr(set, c) != nullptr; }
// Exactly one character of `set`.
inline bool IsOneOf(std::string_view f, const char* set) { return f.size() == 1 && IsOneOf(f[0], set); }

// A decimal without sign. Its value must fit a float, as every decimal the
// parsers take is stored in one: a longer run of digits is refused.
inline bool IsDecimalNoSign(std::string_view f) {
  return !FieldNotDecimal(f.data(), 0, Len(f), false) && FitsFloat(DecimalValue(f));
}
// A decimal with an optional leading minus, within the float range.
inline bool IsDecimal(std::string_view f) {
  return !FieldNotDecimal(f.data(), 0, Len(f), true) && FitsFloat(DecimalValue(f));
}
// A decimal without sign and at most `hi`.
inline bool IsDecimalUpTo(std::string_view f, double hi) {
  return IsDecimalNoSign(f) && DecimalValue(f) <= hi;
}
// A decimal in [lo, hi).
inline bool IsDecimalIn(std::string_view f, double lo, double hi) {
  return !FieldDecimalOutOfRange(f.data(), 0, Len(f), lo, hi);
}
// "angle": empty, or a decimal 0 <= x < 360.
inline bool IsAngle(std::string_view f) { return f.empty() || IsDecimalIn(f, 0, 360); }
// Exactly `n` digits (n > 0).
inline bool IsDigits(std::string_view f, int n) {
  return Len(f) == n && !FieldNotInteger(f.data(), 0, n, false);
}
// Exactly `n` digits with a value in lo..hi.
inline bool IsDigitsIn(std::string_view f, int n, int lo, int hi) {
  return IsDigits(f, n) && !FieldIntegerOutOfRange(f.data(), 0, n, lo, hi);
}

// The gate's time rule: at least 6 characters, hh 0..23, mm and ss 0..59
// (each read as a signed number), and everything from the seconds on a
// decimal in [0, 60).
bool IsLooseTimeField(std::string_view f);

// The UTC time rule of TTM and NRX: empty, or at least 6 characters: hh
// 00..23, mm 00..59, ss 00..59, and everything from the seconds on a
// decimal in [0, 60).
bool IsUtcTimeField(std::string_view f);

}  // namespace kovren::parsers

#include "routes/RtzValueForms.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <string>

#include "platform/util/DateTime.h"
#include "platform/util/Text.h"
#include "sensors/FieldValidators.h"

namespace {

// The sentence field checks, on a range of a NUL-free text.
bool FormFieldNotInteger(const char* text, size_t first, size_t end, bool allowMinus) {
  return kovren::FieldNotInteger(text, static_cast<int>(first), static_cast<int>(end), allowMinus);
}
bool FormFieldNotDecimal(const char* text, size_t first, size_t end, bool allowMinus) {
  return kovren::FieldNotDecimal(text, static_cast<int>(first), static_cast<int>(end), allowMinus);
}

// The validators work on NUL-free texts; a text with an embedded NUL is
// cut there, as the C string it once was.
std::string CText(std::string_view text) {
  std::string s(text);
  s.resize(s.find('\0') == std::string::npos ? s.size() : s.find('\0'));
  return s;
}

double RangeToDouble(std::string_view s) {
  double v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  return r.ec == std::errc() ? v : 0;
}

long RangeToLong(std::string_view s) {
  // Base-10 with saturation, as strtol gives it; the range holds digits
  // and at most a leading "-" (checked before).
  bool negative = !s.empty() && s[0] == '-';
  long long v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') continue;
    if (v < std::numeric_limits<long>::max() / 10) v = v * 10 + (c - '0');
    else v = std::numeric_limits<long>::max();
  }
  return static_cast<long>(negative ? -v : v);
}

template <class T>
bool OutOfBounds(T v, T lower, T upper, bool lowerInclusive, bool upperInclusive) {
  if (v < lower || (v == lower && !lowerInclusive)) return true;
  if (v > upper || (v == upper && !upperInclusive)) return true;
  return false;
}

}  // namespace

bool FieldIntegerOutOfBounds(std::string_view text, size_t start, size_t end, long lower,
                             long upper, bool lowerInclusive, bool upperInclusive) {
  const std::string s = CText(text);
  if (end > s.size() || start > end) return true;
  if (FormFieldNotInteger(s.c_str(), start, end, true)) return true;
  return OutOfBounds(RangeToLong(std::string_view(s).substr(start, end - start)), lower, upper,
                     lowerInclusive, upperInclusive);
}

bool FieldDecimalOutOfBounds(std::string_view text, size_t start, size_t end, double lower,
                             double upper, bool lowerInclusive, bool upperInclusive) {
  const std::string s = CText(text);
  if (end > s.size() || start > end) return true;
  if (FormFieldNotDecimal(s.c_str(), start, end, true)) return true;
  return OutOfBounds(RangeToDouble(std::string_view(s).substr(start, end - start)), lower, upper,
                     lowerInclusive, upperInclusive);
}

bool IsUnsignedInteger(std::string_view text) {
  const std::string s = CText(text);
  return !FormFieldNotInteger(s.c_str(), 0, s.size(), false);
}
bool IsSignedInteger(std::string_view text) {
  const std::string s = CText(text);
  return !FormFieldNotInteger(s.c_str(), 0, s.size(), true);
}
bool IsUnsignedDecimal(std::string_view text) {
  const std::string s = CText(text);
  return !FormFieldNotDecimal(s.c_str(), 0, s.size(), false);
}
bool IsSignedDecimal(std::string_view text) {
  const std::string s = CText(text);
  return !FormFieldNotDecimal(s.c_str(), 0, s.size(), true);
}
bool IsDecimalWithin(std::string_view text, double lower, double upper, bool lowerInclusive,
                     bool upperInclusive) {
  const std::string s = CText(text);
  return !FieldDecimalOutOfBounds(s, 0, s.size(), lower, upper, lowerInclusive, upperInclusive);
}

bool FieldNotClockTime(std::string_view text, size_t length) {
  const std::string s = CText(text.substr(0, std::min(length, text.size())));
  if (s.size() < 8 || s[2] != ':' || s[5] != ':') return true;
  if (FieldIntegerOutOfBounds(s, 0, 2, 0, 23, true, true)) return true;
  if (FieldIntegerOutOfBounds(s, 3, 5, 0, 59, true, true)) return true;
  return FieldDecimalOutOfBounds(s, 6, s.size(), 0, 60, true, false);
}

bool FieldNotStayTime(std::string_view text, size_t length) {
  const std::string s = CText(text.substr(0, std::min(length, text.size())));
  if (s.size() != 8) return true;
  if ((s[2] != '.' && s[2] != ':') || (s[5] != '.' && s[5] != ':')) return true;
  if (FormFieldNotInteger(s.c_str(), 0, 2, false)) return true;
  if (FieldIntegerOutOfBounds(s, 3, 5, 0, 23, true, true)) return true;
  return FieldIntegerOutOfBounds(s, 6, 8, 0, 59, true, true);
}

double ParseRtzDateTime(std::string_view text) {
  const std::string s = CText(text);
  if (s.size() < 19) return 0;
  using kovren::util::StrToIntDef;
  const int year = StrToIntDef(s.substr(0, 4), 1899);
  const int month = StrToIntDef(s.substr(5, 2), 13);
  const int day = StrToIntDef(s.substr(8, 2), 32);
  const int hour = StrToIntDef(s.substr(11, 2), 25);
  const int minute = StrToIntDef(s.substr(14, 2), 61);
  const int second = StrToIntDef(s.substr(17, 2), 61);
  if (year == 1899 || month == 13 || day == 32 || hour == 25 || minute == 61 || second == 61) return 0;
  return kovren::util::EncodeDate(year, month, day) + kovren::util::EncodeTime(hour, minute, second, 0);
}

bool FieldNotDateTime(std::string_view text, size_t length) {
  const std::string s = CText(text.substr(0, std::min(length, text.size())));
  if (s.size() < 19) return true;
  size_t secondsEnd = s.size();
  if (s.size() > 19) {
    size_t zone = s.find_first_of("Z+-", 19);
    if (zone == std::string::npos) return true;
    if (s[zone] != 'Z') {
      if (s.size() - zone < 6 || s[zone + 3] != ':') return true;
      if (FieldIntegerOutOfBounds(s, zone + 1, zone + 3, 0, 23, true, true)) return true;
      if (FieldIntegerOutOfBounds(s, zone + 4, zone + 6, 0, 59, true, true)) return true;
    }
    secondsEnd = zone;
  }
  if (s[4] != '-' || s[7] != '-' || s[10] != 'T' || s[13] != ':' || s[16] != ':') return true;
  for (auto [a, b] : {std::pair<size_t, size_t>{0, 4}, {5, 7}, {8, 10}, {11, 13}, {14, 16}})
    if (FormFieldNotInteger(s.c_str(), a, b, false)) return true;
  if (FieldDecimalOutOfBounds(s, 17, secondsEnd, 0, 60, true, false)) return true;
  try {
    return ParseRtzDateTime(s) == 0;
  } catch (...) {
    return true;
  }
}

bool IsClockTime(std::string_view text) { return !FieldNotClockTime(text, text.size()); }
bool IsStayTime(std::string_view text) { return !FieldNotStayTime(text, text.size()); }
bool IsDateTime(std::string_view text) {
  try {
    return !FieldNotDateTime(text, text.size());
  } catch (...) {
    return false;
  }
}

int FieldToInteger(std::string_view text, size_t start, size_t end) {
  if (end > text.size() || start > end) return 0;
  const std::string_view s = text.substr(start, end - start);
  if (s.empty() || FormFieldNotInteger(std::string(s).c_str(), 0, s.size(), true)) return 0;
  int v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  return r.ec == std::errc() && r.ptr == s.data() + s.size() ? v : 0;
}

namespace {

// Reads a duration; false when the text is none. Negative durations give
// a negative count.
bool ParseDuration(std::string_view t, double& seconds) {
  size_t i = 0;
  bool negative = false;
  if (i < t.size() && t[i] == '-') {
    negative = true;
    ++i;
  }
  if (i >= t.size() || t[i] != 'P') return false;
  ++i;
  struct Unit {
    char letter;
    double seconds;
    bool time;
  };
  static constexpr Unit kUnits[] = {{'Y', 365 * 86400.0, false}, {'M', 30 * 86400.0, false},
                                    {'D', 86400.0, false},       {'H', 3600.0, true},
                                    {'M', 60.0, true},           {'S', 1.0, true}};
  size_t next = 0;  // units before this one are behind us
  bool inTime = false, any = false, anyInTime = false;
  double total = 0;
  while (i < t.size()) {
    if (t[i] == 'T') {
      if (inTime) return false;
      inTime = true;
      ++i;
      while (next < std::size(kUnits) && !kUnits[next].time) ++next;
      continue;
    }
    const size_t start = i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
    bool fraction = false;
    if (i < t.size() && t[i] == '.') {
      fraction = true;
      ++i;
      const size_t digits = i;
      while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
      if (i == digits) return false;
    }
    if (i == start || i >= t.size()) return false;
    const char letter = t[i];
    size_t u = next;
    while (u < std::size(kUnits) && (kUnits[u].letter != letter || kUnits[u].time != inTime)) ++u;
    if (u == std::size(kUnits) || (fraction && letter != 'S')) return false;
    if (i - start > 15) return false;  // far beyond any real duration
    total += std::strtod(std::string(t.substr(start, i - start)).c_str(), nullptr) * kUnits[u].seconds;
    next = u + 1;
    any = true;
    if (inTime) anyInTime = true;
    ++i;
  }
  if (!any || (inTime && !anyInTime)) return false;
  seconds = negative ? -total : total;
  return true;
}

}  // namespace

bool IsDuration(std::string_view text) {
  double s = 0;
  return ParseDuration(text, s);
}

int64_t DurationSeconds(std::string_view text) {
  double s = 0;
  if (!ParseDuration(text, s) || std::abs(s) > 100 * 365 * 86400.0) return -1;
  return static_cast<int64_t>(std::llround(s));
}

#include "sensors/FieldValidators.h"

#include <charconv>
#include <cstring>
#include <limits>
#include <string>

namespace kovren {

namespace {

bool BadRange(const char* text, int first, int end) {
  return text == nullptr || first < 0 || end < first;
}

template <class Pred>
bool AnyOutside(const char* text, int first, int end, Pred ok) {
  if (BadRange(text, first, end)) return true;
  for (int i = first; i < end; ++i)
    if (!ok(static_cast<unsigned char>(text[i]))) return true;
  return false;
}

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool IsUpper(unsigned char c) { return c >= 'A' && c <= 'Z'; }
bool IsLower(unsigned char c) { return c >= 'a' && c <= 'z'; }
bool IsUpperHex(unsigned char c) { return IsDigit(c) || (c >= 'A' && c <= 'F'); }

}  // namespace

bool FieldNotInteger(const char* text, int first, int end, bool allowMinus) {
  if (BadRange(text, first, end)) return true;
  for (int i = first; i < end; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (IsDigit(c)) continue;
    if (c == '-' && allowMinus && i == first) continue;
    return true;
  }
  return false;
}

bool FieldIntegerOutOfRange(const char* text, int first, int end, int32_t lo, int32_t hi) {
  if (FieldNotInteger(text, first, end, true)) return true;
  // Accumulate with saturation: digits only, an optional leading '-'.
  bool negative = first < end && text[first] == '-';
  int64_t value = 0;
  for (int i = first + (negative ? 1 : 0); i < end; ++i) {
    int d = text[i] - '0';
    if (value > (std::numeric_limits<int64_t>::max() - d) / 10) {
      value = std::numeric_limits<int64_t>::max();
      break;
    }
    value = value * 10 + d;
  }
  if (negative) value = -value;
  return value < lo || value > hi;
}

bool FieldNotDecimal(const char* text, int first, int end, bool allowMinus) {
  if (BadRange(text, first, end)) return true;
  bool point = false;
  for (int i = first; i < end; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (IsDigit(c)) continue;
    if (c == '.' && !point) {
      point = true;
      continue;
    }
    if (c == '-' && allowMinus && i == first) continue;
    return true;
  }
  return false;
}

bool FieldDecimalOutOfRange(const char* text, int first, int end, double lo, double hi) {
  if (FieldNotDecimal(text, first, end, true)) return true;
  // The characters are digits, at most one '.' and a leading '-': convert
  // without the process locale.
  std::string copy(text + first, text + end);
  bool negative = !copy.empty() && copy[0] == '-';
  std::string digits = negative ? copy.substr(1) : copy;
  double value = 0;
  if (digits.find_first_of("0123456789") != std::string::npos) {
    if (digits[0] == '.') digits.insert(digits.begin(), '0');
    auto r = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (r.ec != std::errc()) return true;
  }
  if (negative) value = -value;
  return value < lo || value >= hi;
}

bool FieldNotHex(const char* text, int first, int end) {
  return AnyOutside(text, first, end, IsUpperHex);
}

bool FieldNotUpperAlpha(const char* text, int first, int end) {
  return AnyOutside(text, first, end, IsUpper);
}

bool FieldNotUpperAlnum(const char* text, int first, int end) {
  return AnyOutside(text, first, end, [](unsigned char c) { return IsDigit(c) || IsUpper(c); });
}

bool FieldNotAlnum(const char* text, int first, int end) {
  return AnyOutside(text, first, end,
                    [](unsigned char c) { return IsDigit(c) || IsUpper(c) || IsLower(c); });
}

bool FieldHasReservedChars(const char* text, int first, int end) {
  if (BadRange(text, first, end)) return true;
  for (int i = first; i < end; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c > 0x7D) return true;
    if (c == '!' || c == '$' || c == '*' || c == '\\') return true;
    if (c == '^') {
      if (i >= end - 2) return true;
      if (!IsUpperHex(static_cast<unsigned char>(text[i + 1])) ||
          !IsUpperHex(static_cast<unsigned char>(text[i + 2])))
        return true;
    }
  }
  return false;
}

bool FieldNotSixBit(const char* text, int count) {
  if (text == nullptr || count <= 0) return true;
  for (int i = 0; i < count; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    bool ok = (c >= 0x30 && c <= 0x57) || (c >= 0x60 && c <= 0x77);
    if (!ok) return true;
  }
  return false;
}

}  // namespace kovren

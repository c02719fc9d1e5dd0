// Numbers typed into the main window's setting edits (draught, contours,
// EBL, VRM, dead reckoning, wheel-over, time zone, X-factor...). One rule
// for every such edit, read on each key-up:
//
//   - a half-typed number is left alone: an empty text, or one that begins
//     or ends with a decimal mark, gives nothing (so "12," or "12." does not
//     yet change the value);
//   - the edit's unit texts (e.g. "m", "NM"), the degree sign and "+" are
//     removed and blanks trimmed;
//   - "." and "," are both decimal marks, whatever the workstation's locale
//     (at most one mark in the number);
//   - anything else that does not read as a whole number leaves the value
//     unchanged (no message).
//
// Threads: any (pure functions).
#pragma once

#include <charconv>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace kovren {

// What an edit removes besides the degree sign and "+".
struct TypedNumberRule {
  std::initializer_list<std::string_view> units = {};
};

namespace typed_numbers_detail {

inline void RemoveAll(std::string& s, std::string_view what) {
  if (what.empty()) return;
  for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at)) s.erase(at, what.size());
}

inline bool IsMark(char c) { return c == '.' || c == ','; }

}  // namespace typed_numbers_detail

// True when `text` is a number still being typed: empty (blanks only) or
// beginning or ending with "." or ",".
inline bool TypedNumberIncomplete(std::string_view text) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return true;
  size_t last = text.find_last_not_of(' ');
  return typed_numbers_detail::IsMark(text[first]) || typed_numbers_detail::IsMark(text[last]);
}

// The number typed in `text` under `rule`, or nothing (half typed, or not a
// number).
inline std::optional<double> ParseTypedNumber(std::string_view text, const TypedNumberRule& rule = {}) {
  using namespace typed_numbers_detail;
  if (TypedNumberIncomplete(text)) return std::nullopt;
  std::string s(text);
  for (std::string_view unit : rule.units) RemoveAll(s, unit);
  RemoveAll(s, "\xC2\xB0");  // the degree sign, UTF-8
  RemoveAll(s, "\xB0");      // and Windows-1252
  RemoveAll(s, "+");
  const size_t first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return std::nullopt;
  s = s.substr(first, s.find_last_not_of(" \t") - first + 1);
  int marks = 0;
  for (char& c : s)
    if (IsMark(c)) {
      c = '.';
      ++marks;
    }
  if (marks > 1 || IsMark(s.front()) || s.back() == '.') return std::nullopt;
  double value = 0;
  const char* begin = s.data();
  const char* end = s.data() + s.size();
  const auto [ptr, ec] = std::from_chars(begin, end, value, std::chars_format::fixed);
  if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace kovren

// Reading of the kernel's small text files (exchange-set, permit, medium,
// condition and agency files): lines, blanks, fields and whole numbers.
#pragma once

#include <cctype>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace kovren::zeza {

// The text without white space (std::isspace) at either end.
inline std::string_view TrimSpace(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// The line of `text` at `pos`, without its '\n' (a '\r' before it stays);
// pos moves past it. For a walk while pos < text.size().
inline std::string_view NextLine(std::string_view text, size_t& pos) {
  size_t end = text.find('\n', pos);
  if (end == std::string_view::npos) end = text.size();
  std::string_view line = text.substr(pos, end - pos);
  pos = end + 1;
  return line;
}

// The parts of `text` between the separators, as they are; at most
// `maxParts`, the last holding the rest of the text.
inline std::vector<std::string_view> SplitAt(std::string_view text, char separator,
                                             size_t maxParts = SIZE_MAX) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (true) {
    const size_t at = text.find(separator, start);
    if (at == std::string_view::npos || parts.size() + 1 == maxParts) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
}

// Whether all of `s` is one number of type T (std::from_chars), into v.
template <class T>
bool WholeNumber(std::string_view s, T& v) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return ec == std::errc() && p == s.data() + s.size();
}

}  // namespace kovren::zeza

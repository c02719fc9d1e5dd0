#include "sensors/TagBlockParser.h"

#include <cstdint>
#include <vector>

namespace {

bool IsHexUpper(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }
int HexValue(char c) { return c <= '9' ? c - '0' : c - 'A' + 10; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A source or destination identifier: two characters of codes 32..125 other
// than the reserved ones, then four digits.
bool IsIdentifier(std::string_view id) {
  if (id.size() != 6) return false;
  for (int i = 0; i < 2; ++i) {
    const char c = id[static_cast<size_t>(i)];
    if (c < 32 || c > 125) return false;
    if (c == '!' || c == '$' || c == '*' || c == '\\' || c == '^' || c == ',') return false;
  }
  for (size_t i = 2; i < 6; ++i)
    if (!IsDigit(id[i])) return false;
  return true;
}

// Digits only, at most `maxDigits`; -1 otherwise.
int64_t Number(std::string_view s, size_t maxDigits) {
  if (s.empty() || s.size() > maxDigits) return -1;
  int64_t v = 0;
  for (char c : s) {
    if (!IsDigit(c)) return -1;
    v = v * 10 + (c - '0');
  }
  return v;
}

std::vector<std::string_view> Split(std::string_view s, char sep) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (;;) {
    size_t p = s.find(sep, start);
    parts.push_back(s.substr(start, p == std::string_view::npos ? std::string_view::npos : p - start));
    if (p == std::string_view::npos) break;
    start = p + 1;
  }
  return parts;
}

bool CountersClean(const error_counters& e) {
  for (int c = kTagChecksumError; c <= kOutputBufferOverflow; ++c)
    if (e[static_cast<Iec450Counter>(c)] > 0) return false;
  return true;
}

}  // namespace

bool ParseTagBlock(std::string_view block, tag_data& tag, error_counters& errors, std::string_view ownId) {
  auto fail = [&](Iec450Counter c) {
    ++errors[c];
    tag.valid = false;
    return false;
  };
  const size_t m = block.size();
  if (m < 6) return fail(kTagBlockFormattingError);
  if (m > 78) return fail(kTagSyntaxError);
  if (block[m - 3] != '*') return fail(kTagChecksumError);
  if (block[0] == ',' || block[m - 4] == ',' || block.substr(0, m - 3).find(",,") != std::string_view::npos)
    return fail(kTagSyntaxError);
  for (size_t i = 0; i + 3 < m; ++i) {
    if (block[i] == '*') return fail(kTagSyntaxError);
    if (block[i] == '^' && (i + 5 > m || !IsHexUpper(block[i + 1]) || !IsHexUpper(block[i + 2])))
      return fail(kTagSyntaxError);
  }
  if (!IsHexUpper(block[m - 2]) || !IsHexUpper(block[m - 1])) return fail(kTagChecksumError);
  uint8_t sum = 0;
  for (size_t i = 0; i + 3 < m; ++i) sum ^= static_cast<uint8_t>(block[i]);
  if (sum != HexValue(block[m - 2]) * 16 + HexValue(block[m - 1])) return fail(kTagChecksumError);

  for (std::string_view p : Split(block.substr(0, m - 3), ',')) {
    if (p.size() < 2) return fail(kTagBlockFormattingError);
    if (p[1] != ':') return fail(kTagSyntaxError);
    const std::string_view value = p.substr(2);
    switch (p[0]) {
      case 's':
        if (p.size() != 8 || !IsIdentifier(value)) return fail(kTagSyntaxError);
        tag.source = std::string(value);
        tag.sourcePresent = true;
        break;
      case 'n': {
        const int64_t n = Number(value, 3);
        if (n < 1 || n > 999) return fail(kTagSyntaxError);
        tag.lineCount = static_cast<int32_t>(n);
        break;
      }
      case 'g': {
        const auto parts = Split(value, '-');
        if (parts.size() != 3) return fail(kTagSyntaxError);
        const int64_t a = Number(parts[0], 7), b = Number(parts[1], 7), c = Number(parts[2], 7);
        if (a < 1 || b < 1 || b < a || c < 1 || c > 99) return fail(kTagSyntaxError);
        tag.groupSentence = static_cast<int32_t>(a);
        tag.groupTotal = static_cast<int32_t>(b);
        tag.groupId = static_cast<int32_t>(c);
        break;
      }
      case 'd':
        if (p.size() != 8 || !IsIdentifier(value)) return fail(kTagSyntaxError);
        tag.destination = std::string(value);
        if (value == ownId)
          tag.addressedToUs = true;
        else
          tag.addressedToAnother = true;
        break;
      case 't':
        tag.text = std::string(value);
        if (value.size() > 73) ++errors[kTagSyntaxError];  // kept; the walk goes on
        break;
      default:
        break;  // other parameters (the time c:) are not used
    }
  }
  tag.valid = CountersClean(errors);
  return tag.valid;
}

bool ParseTagBlocks(std::string_view line, std::string& sentence, tag_data& tag, error_counters& errors,
                    std::string_view ownId, bool keepEarlier) {
  tag = tag_data();
  errors.Clear();
  sentence.assign(line);
  if (line.size() < 2 || line[0] != '\\') {
    ++errors[kTagFramingError];
    return false;
  }
  size_t start = line.find_first_of("$!");
  size_t slashes = 0;
  for (size_t i = 0; i < std::min(start, line.size()); ++i)
    if (line[i] == '\\') ++slashes;
  if (slashes % 2 != 0) ++errors[kTagFramingError];

  bool inBlock = false, inSentence = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(line[i]);
    if (c < 32 || c >= 126) {
      ++errors[inSentence ? kNmeaSyntaxError : kTagSyntaxError];
      break;
    }
    if (c == '$' || c == '!') {
      if (inBlock) {
        ++errors[kTagSyntaxError];
        break;
      }
      if (inSentence) {
        ++errors[kNmeaSyntaxError];
        break;
      }
      inSentence = true;
      continue;
    }
    if (c == '\\') {
      if (inSentence) {
        ++errors[kNmeaSyntaxError];
        break;
      }
      if (!inBlock && i + 1 < line.size() && line[i + 1] == '\\') {
        ++errors[kTagSyntaxError];
        break;
      }
      inBlock = !inBlock;
      continue;
    }
    if (!inBlock && !inSentence) {
      ++errors[kTagBlockFormattingError];
      break;
    }
  }
  for (int c = kTagChecksumError; c <= kNmeaChecksumError; ++c)
    if (errors[static_cast<Iec450Counter>(c)] > 0) return false;

  for (std::string_view piece : Split(line, '\\')) {
    if (piece.empty()) continue;
    if (piece[0] == '$' || (piece[0] == '!' && piece.size() >= 6)) {
      sentence.assign(piece);
      break;
    }
    if (!keepEarlier) tag = tag_data();
    if (!ParseTagBlock(piece, tag, errors, ownId)) break;
  }
  if (!tag.valid) return false;
  if (sentence.empty()) {
    ++errors[kNmeaSyntaxError];
    return false;
  }
  return true;
}

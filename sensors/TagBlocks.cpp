#include "sensors/TagBlocks.h"

#include <cstring>

#include "sensors/CStrTok.h"
#include "sensors/NmeaChecksum.h"

namespace kovren::iec450 {

namespace {

bool IsUpperHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Digits only, 1..maxDigits of them; the value.
bool ReadNumber(const char* p, int n, int maxDigits, int32_t& value) {
  if (n < 1 || n > maxDigits) return false;
  int32_t v = 0;
  for (int i = 0; i < n; ++i) {
    if (!IsDigit(p[i])) return false;
    v = v * 10 + (p[i] - '0');
  }
  value = v;
  return true;
}

// g:<number>-<total>-<id>
bool ReadGroup(const char* p, int n, tag_data& tag) {
  int dashes[2];
  int count = 0;
  for (int i = 0; i < n; ++i) {
    if (p[i] == '-') {
      if (count == 2) return false;
      dashes[count++] = i;
    } else if (!IsDigit(p[i])) {
      return false;
    }
  }
  if (count != 2) return false;
  int32_t number = 0, total = 0, id = 0;
  if (!ReadNumber(p, dashes[0], 7, number)) return false;
  if (!ReadNumber(p + dashes[0] + 1, dashes[1] - dashes[0] - 1, 7, total)) return false;
  if (!ReadNumber(p + dashes[1] + 1, n - dashes[1] - 1, 7, id)) return false;
  if (number < 1 || total < 1 || total < number || id < 1 || id > 99) return false;
  tag.groupNumber = number;
  tag.groupTotal = total;
  tag.groupId = id;
  return true;
}

bool Finish(tag_data& tag, const error_counters& errors) {
  tag.valid = !errors.AnyAbove0(kTagChecksumError, kOutputBufferOverflow);
  return tag.valid;
}

}  // namespace

bool IsIec450Identifier(const char* text, int length) {
  if (!text || length != 6) return false;
  for (int i = 0; i < 2; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 32 || c > 125 || std::strchr("!$*\\^,", c)) return false;
  }
  for (int i = 2; i < 6; ++i)
    if (!IsDigit(text[i])) return false;
  return true;
}

bool ParseTagBlock(char* block, tag_data& tag, error_counters& errors, const char* ownId) {
  const int m = static_cast<int>(std::strlen(block));
  if (m < 6) {
    ++errors[kTagBlockFormattingError];
    return Finish(tag, errors);
  }
  if (m > 78) {  // with its two backslashes a tag block is at most 80 characters
    ++errors[kTagSyntaxError];
    return Finish(tag, errors);
  }
  const int star = m - 3;
  if (block[star] != '*') {
    ++errors[kTagChecksumError];
    return Finish(tag, errors);
  }
  bool syntax = block[0] == ',' || block[star - 1] == ',';
  for (int i = 0; !syntax && i + 1 < star; ++i) syntax = block[i] == ',' && block[i + 1] == ',';
  for (int i = 0; !syntax && i < star; ++i) {
    if (block[i] == '*') syntax = true;
    if (block[i] == '^') syntax = i > m - 5 || !IsUpperHex(block[i + 1]) || !IsUpperHex(block[i + 2]);
  }
  if (syntax) {
    ++errors[kTagSyntaxError];
    return Finish(tag, errors);
  }
  if (!NmeaChecksumMatches(std::string_view(block, static_cast<size_t>(star)), block[m - 2], block[m - 1])) {
    ++errors[kTagChecksumError];
    return Finish(tag, errors);
  }
  block[star] = 0;

  CStrTok tok;
  for (char* p = tok.FirstToken(block, ","); p; p = tok.NextToken(",")) {
    const int k = static_cast<int>(std::strlen(p));
    if (k < 2) {
      ++errors[kTagBlockFormattingError];
      break;
    }
    if (p[1] != ':') {
      ++errors[kTagSyntaxError];
      break;
    }
    const char* value = p + 2;
    const int length = k - 2;
    bool bad = false;
    switch (p[0]) {
      case 's':
        bad = !IsIec450Identifier(value, length);
        if (!bad) {
          std::memcpy(tag.source, value, 6);
          tag.source[6] = 0;
          tag.sourcePresent = true;
        }
        break;
      case 'n': {
        int32_t count = 0;
        bad = !ReadNumber(value, length, 3, count) || count < 1;
        if (!bad) tag.lineCount = count;
        break;
      }
      case 'g':
        bad = !ReadGroup(value, length, tag);
        break;
      case 'd':
        bad = !IsIec450Identifier(value, length);
        if (!bad) {
          std::memcpy(tag.destination, value, 6);
          tag.destination[6] = 0;
          const bool ours = ownId && std::strcmp(tag.destination, ownId) == 0;
          tag.addressedToUs = ours;
          tag.addressedToOther = !ours;
        }
        break;
      case 't':
        tag.text.assign(value, length);
        // Too long, yet kept: the count makes the line fail.
        if (length > 73) ++errors[kTagSyntaxError];
        break;
      default:
        break;  // c: and the other parameters are not used here
    }
    if (bad) {
      ++errors[kTagSyntaxError];
      break;
    }
  }
  tok.Stop();
  return Finish(tag, errors);
}

bool ParseTagBlocks(const char* line, char* buffer, tag_data& tag, error_counters& errors, const char* ownId,
                    bool keepEarlier) {
  tag.Clear();
  errors.Clear();
  if (!line || !buffer) {
    ++errors[kTagFramingError];
    return false;
  }
  const size_t len = std::strlen(line);
  if (buffer != line) std::memmove(buffer, line, len + 1);
  if (len < 2 || buffer[0] != '\\') {
    ++errors[kTagFramingError];
    return false;
  }

  // Backslashes come in pairs in front of the sentence.
  size_t backslashes = 0;
  for (size_t i = 0; i < len && buffer[i] != '$' && buffer[i] != '!'; ++i)
    if (buffer[i] == '\\') ++backslashes;
  if (backslashes % 2 != 0) ++errors[kTagFramingError];

  bool inTag = false, inSentence = false;
  for (size_t i = 0; i < len; ++i) {
    const unsigned char c = static_cast<unsigned char>(buffer[i]);
    if (c < 32 || c >= 126) {
      ++errors[inSentence ? kNmeaSyntaxError : kTagSyntaxError];
      break;
    }
    if (c == '$' || c == '!') {
      if (inTag) {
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
      if (!inTag && buffer[i + 1] == '\\') {  // an empty tag block
        ++errors[kTagSyntaxError];
        break;
      }
      inTag = !inTag;
      continue;
    }
    if (!inTag && !inSentence) {  // text between tag blocks or before the sentence
      ++errors[kTagBlockFormattingError];
      break;
    }
  }
  if (errors.AnyAbove0(0, kErrorCounterCount - 1)) return false;

  CStrTok tok;
  for (char* piece = tok.FirstToken(buffer, "\\"); piece; piece = tok.NextToken("\\")) {
    const size_t n = std::strlen(piece);
    if (piece[0] == '$' || (piece[0] == '!' && n >= 6)) {
      tok.Stop();
      std::memmove(buffer, piece, n);
      buffer[n] = 0;
      break;
    }
    if (!keepEarlier) tag.Clear();
    if (!ParseTagBlock(piece, tag, errors, ownId)) {
      tok.Stop();
      break;
    }
  }
  if (!tag.valid) return false;
  if (buffer[0] == 0) {
    ++errors[kNmeaSyntaxError];
    return false;
  }
  return true;
}

}  // namespace kovren::iec450

#include "sensors/SixBitPayload.h"

namespace kovren {

uint8_t SixBitValue(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  if (u >= '0' && u <= 'W') return static_cast<uint8_t>(u - '0');
  if (u >= '`' && u <= 'w') return static_cast<uint8_t>(u - '`' + 40);
  return 0;
}

uint32_t ExtractBits(uint32_t value, int highestBit, int count) {
  if (count <= 0 || count > 32 || highestBit < 0 || highestBit > 31) return 0;
  const int low = highestBit - count + 1;
  if (low < 0) return 0;
  const uint64_t mask = (uint64_t{1} << count) - 1;
  return static_cast<uint32_t>((static_cast<uint64_t>(value) >> low) & mask);
}

uint32_t ReadSixBitField(std::string_view payload, int charIndex, int bitIndex, int count) {
  if (count <= 0 || count > 32 || charIndex < 0 || bitIndex < 0 || bitIndex > 5) return 0;
  // Gather the whole characters that hold the field (at most 7 for 32 bits),
  // then cut the field out of them.
  const int64_t first = static_cast<int64_t>(charIndex) * 6 + (5 - bitIndex);
  const int64_t last = first + count - 1;
  const int64_t firstChar = first / 6, lastChar = last / 6;
  uint64_t acc = 0;
  for (int64_t c = firstChar; c <= lastChar; ++c) {
    const uint8_t v = c < static_cast<int64_t>(payload.size()) ? SixBitValue(payload[static_cast<size_t>(c)]) : 0;
    acc = (acc << 6) | v;
  }
  const int64_t trailing = (lastChar + 1) * 6 - 1 - last;
  const uint64_t mask = (uint64_t{1} << count) - 1;
  return static_cast<uint32_t>((acc >> trailing) & mask);
}

int32_t ReadPayloadSigned(std::string_view payload, int firstBit, int count) {
  const uint32_t raw = ReadPayloadBits(payload, firstBit, count);
  if (count <= 0 || count >= 32) return static_cast<int32_t>(raw);
  if (raw & (1u << (count - 1))) return static_cast<int32_t>(static_cast<int64_t>(raw) - (int64_t{1} << count));
  return static_cast<int32_t>(raw);
}

std::string ReadSixBitText(std::string_view payload, int charIndex, int bitIndex, int charCount) {
  std::string out;
  if (charCount <= 0 || charIndex < 0 || bitIndex < 0 || bitIndex > 5) return out;
  out.reserve(static_cast<size_t>(charCount));
  int64_t pos = static_cast<int64_t>(charIndex) * 6 + (5 - bitIndex);
  for (int i = 0; i < charCount; ++i, pos += 6) {
    const int ci = static_cast<int>(pos / 6);
    uint32_t v = ReadSixBitField(payload, ci, 5 - static_cast<int>(pos % 6), 6);
    if (v < 32) v += 64;
    out.push_back(static_cast<char>(v));
  }
  while (!out.empty() && (out.back() == ' ' || out.back() == '@')) out.pop_back();
  return out;
}

std::string ReadSixBitName(std::string_view payload, int firstBit, int charCount) {
  std::string out = ReadPayloadText(payload, firstBit, charCount);
  if (const size_t at = out.find('@'); at != std::string::npos) out.resize(at);
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

}  // namespace kovren

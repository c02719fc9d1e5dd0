// Reading fields out of six-bit armoured payloads (AIS messages and the
// encapsulated target records of TTD): each payload character carries six
// bits, most significant first; a message's bit n lies in character n / 6
// at bit 5 - n % 6.
//
// Bounds: bits beyond the payload's end read as 0, so a short payload can
// never make a reader leave its text; callers that need a field whole check
// the payload's length first.
//
// Pure functions; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kovren {

// The six-bit value of an armoured character: '0'..'W' give 0..39,
// '`'..'w' give 40..63, any other character 0.
uint8_t SixBitValue(char c);

// `count` bits (0..32) of `value` ending at bit `highestBit` (0..31, the
// most significant bit of the field); 0 for counts or bits out of range.
uint32_t ExtractBits(uint32_t value, int highestBit, int count);

// Reads `count` bits (0..32), most significant first, starting at bit
// `bitIndex` (5 = the character's most significant bit .. 0) of character
// `charIndex`, continuing across characters.
uint32_t ReadSixBitField(std::string_view payload, int charIndex, int bitIndex, int count);

// The same by a message bit position (0 = the first bit of the payload).
inline uint32_t ReadPayloadBits(std::string_view payload, int firstBit, int count) {
  if (firstBit < 0) return 0;
  return ReadSixBitField(payload, firstBit / 6, 5 - firstBit % 6, count);
}

// A signed field in two's complement.
int32_t ReadPayloadSigned(std::string_view payload, int firstBit, int count);

// Reads `charCount` six-bit characters as text (values below 32 get 64
// added, so 0 is '@' and 32 a blank) and trims trailing blanks and '@';
// a text made only of those is empty.
std::string ReadSixBitText(std::string_view payload, int charIndex, int bitIndex, int charCount);

// The text of a name, call sign, destination or vendor field: '@' is the
// "no character" of the AIS character set, so the field ends at its first
// '@' (whatever stands after it is filler), and trailing blanks go.
std::string ReadSixBitName(std::string_view payload, int firstBit, int charCount);

inline std::string ReadPayloadText(std::string_view payload, int firstBit, int charCount) {
  if (firstBit < 0) return {};
  return ReadSixBitText(payload, firstBit / 6, 5 - firstBit % 6, charCount);
}

}  // namespace kovren

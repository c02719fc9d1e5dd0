#include "sensors/NmeaChecksum.h"

#include <cstdio>
#include <cstring>

namespace kovren {

unsigned char NmeaChecksumOf(std::string_view sentence) {
  unsigned char x = 0;
  for (size_t i = 1; i < sentence.size(); ++i) x ^= static_cast<unsigned char>(sentence[i]);
  return x;
}

int AppendNmeaChecksum(char* sentence) {
  size_t len = std::strlen(sentence);
  unsigned char x = NmeaChecksumOf(std::string_view(sentence, len));
  std::snprintf(sentence + len, 6, "*%02X\r\n", x);
  return static_cast<int>(len + 5);
}

std::string WithNmeaChecksum(std::string_view sentence) {
  static const char kHex[] = "0123456789ABCDEF";
  unsigned char x = NmeaChecksumOf(sentence);
  std::string out(sentence);
  out += '*';
  out += kHex[x >> 4];
  out += kHex[x & 15];
  out += "\r\n";
  return out;
}

bool NmeaChecksumMatches(std::string_view covered, char hi, char lo) {
  const auto digit = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1; };
  if (digit(hi) < 0 || digit(lo) < 0) return false;
  unsigned char sum = 0;
  for (char c : covered) sum ^= static_cast<unsigned char>(c);
  return sum == digit(hi) * 16 + digit(lo);
}

}  // namespace kovren

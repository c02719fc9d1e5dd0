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

}  // namespace kovren

// The NMEA checksum of every sentence the program sends, and the test of a
// received one.
#pragma once

#include <string>
#include <string_view>

namespace kovren {

// XOR of every character after the first (the leading '$' or '!' is left
// out) up to the terminating NUL, appended as "*%02X\r\n". The buffer must
// have room for five more bytes and the NUL. Returns the new length (the
// previous length plus 5). A one-character sentence gets the checksum 00.
int AppendNmeaChecksum(char* sentence);

// The same on a string: the sentence followed by "*hh\r\n".
std::string WithNmeaChecksum(std::string_view sentence);

// The XOR of the characters after the first one.
unsigned char NmeaChecksumOf(std::string_view sentence);

// A received checksum: true when `hi` and `lo` are two upper-case hex
// digits whose value is the XOR of every character of `covered`.
bool NmeaChecksumMatches(std::string_view covered, char hi, char lo);

}  // namespace kovren

// The NMEA checksum of every sentence the program sends.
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

}  // namespace kovren

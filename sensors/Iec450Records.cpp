#include "sensors/Iec450Records.h"

namespace kovren::iec450 {

void error_counters::Add(const error_counters& other) {
  for (int i = 0; i < kErrorCounterCount; ++i)
    count[i] = static_cast<int32_t>(static_cast<uint32_t>(count[i]) + static_cast<uint32_t>(other.count[i]));
}

bool error_counters::AnyAbove0(int first, int last) const {
  for (int i = first; i <= last && i < kErrorCounterCount; ++i)
    if (count[i] > 0) return true;
  return false;
}

int32_t StatusCodeOfCounter(int counter) {
  if (counter >= 0 && counter <= kOutputBufferOverflow) return counter + 2;
  if (counter == kNoErrorIgnored) return kStatusIgnored;
  if (counter == kNoErrorForwarded) return kStatusForwarded;
  return kStatusUnknown;
}

int32_t StatusOfCounters(const error_counters& counters) {
  for (int i = 0; i < kErrorCounterCount; ++i)
    if (counters[i] != 0) return StatusCodeOfCounter(i);
  return kStatusUnknown;
}

std::string StatusText(int32_t statusCode) {
  switch (statusCode) {
    case 0: return "No error, forwarded";
    case 1: return "No error, ignored";
    case 2: return "UDP input buffer overflow";
    case 3: return "UDP header error";
    case 4: return "UDP checksum error";
    case 5: return "Tag checksum error";
    case 6: return "Tag syntax error";
    case 7: return "Tag framing error";
    case 8: return "Tag block formatting error";
    case 9: return "Tag content error";
    case 10: return "NMEA syntax error";
    case 11: return "NMEA checksum error";
    case 12: return "Output buffer overflow";
    case 13: return "Incomplete tag message group";
    case 99: return "Unknown error";
    default: return {};
  }
}

}  // namespace kovren::iec450

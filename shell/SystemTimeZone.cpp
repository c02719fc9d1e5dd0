#include "shell/SystemTimeZone.h"

#include <exception>
#include <string>

#include "platform/util/DebugOutput.h"
#include "platform/win/TimeZone.h"

namespace kovren {

bool SetSystemTimeZone(int32_t biasMinutes) {
  try {
    if (win::SetTimeZoneBias(biasMinutes)) return true;
    util::OutputDebugString("<SetSystemTimeZone> bias " + std::to_string(biasMinutes) +
                            " min refused: outside -1439..1439");
    return false;
  } catch (const std::exception& e) {
    util::OutputDebugString(std::string("<SetSystemTimeZone> ") + e.what());
    return false;
  }
}

}  // namespace kovren

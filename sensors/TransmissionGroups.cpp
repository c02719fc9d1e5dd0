#include "sensors/TransmissionGroups.h"

namespace kovren::iec450 {

std::string GroupNameOfPort(int32_t port) {
  static constexpr const char* kNames[16] = {"MISC", "TGTD", "SATD", "NAVD", "VDRD", "RCOM",
                                             "TIME", "PROP", "USR1", "USR2", "USR3", "USR4",
                                             "USR5", "USR6", "USR7", "USR8"};
  if (port < kFirstGroupPort || port > kLastGroupPort) return {};
  return kNames[port - kFirstGroupPort];
}

std::string GroupAddressOfPort(int32_t port) {
  if (port < kFirstGroupPort || port > kLastGroupPort) return {};
  return "239.192.0." + std::to_string(port - 60000);
}

}  // namespace kovren::iec450

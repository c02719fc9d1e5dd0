// The sixteen IEC 61162-450 transmission groups: UDP port 60000 + n and
// multicast address 239.192.0.n, with their group names ("MISC", "TGTD",
// "SATD", "NAVD", "VDRD", "RCOM", "TIME", "PROP", "USR1".."USR8").
//
// Pure functions: any thread.
#pragma once

#include <cstdint>
#include <string>

namespace kovren::iec450 {

inline constexpr int32_t kFirstGroupPort = 60001;
inline constexpr int32_t kLastGroupPort = 60016;

// The group name of ports 60001..60016; empty for every other port.
std::string GroupNameOfPort(int32_t port);
// The multicast address of ports 60001..60016 ("239.192.0.4"); empty for
// every other port.
std::string GroupAddressOfPort(int32_t port);

}  // namespace kovren::iec450

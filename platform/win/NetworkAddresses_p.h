// The conversion of a getifaddrs list, apart from the system call so that
// tests can hand it a list of their own.
#pragma once

#include <ifaddrs.h>

#include <vector>

#include "platform/win/NetworkAddresses.h"

namespace kovren::win::net {

std::vector<AdapterAddress> AdaptersFromList(const ifaddrs* list);
std::vector<std::string> HostAddressesFrom(const std::vector<AdapterAddress>& adapters);

}  // namespace kovren::win::net

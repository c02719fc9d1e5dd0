// This station's own network addresses: the IPv4 addresses of its network
// adapters (the adapter list of Windows) and the list a host-name lookup of
// the own name gives on Windows, from getifaddrs. Any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kovren::win {

struct AdapterAddress {
  std::string adapterName;  // "eth0"
  uint32_t address = 0;     // host byte order: 172.31.3.20 is 0xAC1F0314
  uint32_t mask = 0;        // host byte order; 0 when the adapter gives none
  bool up = false;          // the adapter is up and running
  std::string AddressText() const;  // "172.31.3.20"
  std::string MaskText() const;     // "255.255.255.0"
};

// Every IPv4 address of every adapter except loopback, in the system's
// order (an adapter with several addresses appears once per address).
std::vector<AdapterAddress> GetAdapterAddresses();

// The station's own addresses as dotted texts, as the lookup of the own host
// name gives them on Windows: the addresses of the adapters that are up,
// loopback excluded; "127.0.0.1" alone when there is none.
std::vector<std::string> GetHostAddresses();

// The host name; empty when the system gives none.
std::string GetHostName();

// "a.b.c.d" of an address in host byte order.
std::string DottedAddress(uint32_t address);

}  // namespace kovren::win

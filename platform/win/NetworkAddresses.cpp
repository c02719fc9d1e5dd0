#include "platform/win/NetworkAddresses.h"

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <unistd.h>

#include <memory>

#include "platform/win/NetworkAddresses_p.h"

namespace kovren::win {

std::string DottedAddress(uint32_t a) {
  return std::to_string(a >> 24) + "." + std::to_string((a >> 16) & 0xFF) + "." + std::to_string((a >> 8) & 0xFF) +
         "." + std::to_string(a & 0xFF);
}

std::string AdapterAddress::AddressText() const { return DottedAddress(address); }
std::string AdapterAddress::MaskText() const { return DottedAddress(mask); }

namespace net {

std::vector<AdapterAddress> AdaptersFromList(const ifaddrs* list) {
  std::vector<AdapterAddress> out;
  for (const ifaddrs* i = list; i; i = i->ifa_next) {
    if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET) continue;
    if (i->ifa_flags & IFF_LOOPBACK) continue;
    AdapterAddress a;
    a.adapterName = i->ifa_name ? i->ifa_name : "";
    a.address = ntohl(reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr.s_addr);
    if (i->ifa_netmask && i->ifa_netmask->sa_family == AF_INET)
      a.mask = ntohl(reinterpret_cast<const sockaddr_in*>(i->ifa_netmask)->sin_addr.s_addr);
    a.up = (i->ifa_flags & IFF_UP) && (i->ifa_flags & IFF_RUNNING);
    out.push_back(std::move(a));
  }
  return out;
}

std::vector<std::string> HostAddressesFrom(const std::vector<AdapterAddress>& adapters) {
  std::vector<std::string> out;
  for (const auto& a : adapters)
    if (a.up && a.address != 0) out.push_back(a.AddressText());
  if (out.empty()) out.push_back("127.0.0.1");
  return out;
}

}  // namespace net

std::vector<AdapterAddress> GetAdapterAddresses() {
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return {};
  std::unique_ptr<ifaddrs, void (*)(ifaddrs*)> guard(list, ::freeifaddrs);
  return net::AdaptersFromList(list);
}

std::vector<std::string> GetHostAddresses() { return net::HostAddressesFrom(GetAdapterAddresses()); }

std::string GetHostName() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0) return {};
  return name;
}

}  // namespace kovren::win

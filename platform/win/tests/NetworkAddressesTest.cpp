#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <unistd.h>

#include <cstring>
#include <deque>
#include <memory>

#include "platform/win/NetworkAddresses.h"
#include "platform/win/NetworkAddresses_p.h"

using namespace kovren::win;

namespace {

struct Entry {
  ifaddrs node{};
  sockaddr_in addr{}, mask{};
  sockaddr_in6 addr6{};
};

// A getifaddrs list: name, family (AF_INET, AF_INET6 or 0 for no address),
// address, mask ("" for none), flags.
struct FakeList {
  std::vector<std::unique_ptr<Entry>> entries;
  std::deque<std::string> names;  // references stay valid as it grows
  void add(const char* name, int family, const char* address, const char* mask, unsigned flags) {
    auto e = std::make_unique<Entry>();
    names.emplace_back(name);
    e->node.ifa_name = const_cast<char*>(names.back().c_str());
    e->node.ifa_flags = flags;
    if (family == AF_INET) {
      e->addr.sin_family = AF_INET;
      inet_pton(AF_INET, address, &e->addr.sin_addr);
      e->node.ifa_addr = reinterpret_cast<sockaddr*>(&e->addr);
      if (*mask) {
        e->mask.sin_family = AF_INET;
        inet_pton(AF_INET, mask, &e->mask.sin_addr);
        e->node.ifa_netmask = reinterpret_cast<sockaddr*>(&e->mask);
      }
    } else if (family == AF_INET6) {
      e->addr6.sin6_family = AF_INET6;
      e->node.ifa_addr = reinterpret_cast<sockaddr*>(&e->addr6);
    }
    if (!entries.empty()) entries.back()->node.ifa_next = &e->node;
    entries.push_back(std::move(e));
  }
  const ifaddrs* head() const { return entries.empty() ? nullptr : &entries.front()->node; }
};

}  // namespace

TEST(NetworkAddresses, AdapterListFromTheSystemList) {
  FakeList l;
  const unsigned upRunning = IFF_UP | IFF_RUNNING;
  l.add("lo", AF_INET, "127.0.0.1", "255.0.0.0", upRunning | IFF_LOOPBACK);
  l.add("eth0", AF_INET, "10.0.0.5", "255.0.0.0", upRunning);
  l.add("eth0", AF_INET6, "", "", upRunning);
  l.add("eth1", AF_INET, "172.31.3.20", "255.255.255.0", upRunning);
  l.add("eth1", AF_INET, "192.168.31.101", "", upRunning);
  l.add("eth2", AF_INET, "192.168.1.2", "255.255.255.0", IFF_UP);  // no carrier
  l.add("tun0", 0, "", "", upRunning);                               // no address

  auto a = net::AdaptersFromList(l.head());
  ASSERT_EQ(a.size(), 4u);
  EXPECT_EQ(a[0].adapterName, "eth0");
  EXPECT_EQ(a[0].address, 0x0A000005u);
  EXPECT_EQ(a[0].MaskText(), "255.0.0.0");
  EXPECT_EQ(a[1].AddressText(), "172.31.3.20");
  EXPECT_EQ(a[1].MaskText(), "255.255.255.0");
  EXPECT_EQ(a[2].mask, 0u);  // the adapter gave no mask
  EXPECT_FALSE(a[3].up);

  EXPECT_EQ(net::HostAddressesFrom(a), (std::vector<std::string>{"10.0.0.5", "172.31.3.20", "192.168.31.101"}));
  EXPECT_EQ(net::HostAddressesFrom({}), std::vector<std::string>{"127.0.0.1"});
}

TEST(NetworkAddresses, ThisMachine) {
  char name[256] = {};
  ASSERT_EQ(::gethostname(name, sizeof name - 1), 0);
  EXPECT_EQ(GetHostName(), name);
  for (const auto& a : GetAdapterAddresses()) {
    EXPECT_FALSE(a.adapterName.empty());
    EXPECT_NE(a.address >> 24, 127u) << a.AddressText();  // loopback is left out
  }
  auto own = GetHostAddresses();
  ASSERT_FALSE(own.empty());
  for (const auto& text : own) {
    in_addr parsed{};
    EXPECT_EQ(inet_pton(AF_INET, text.c_str(), &parsed), 1) << text;
  }
  EXPECT_EQ(DottedAddress(0xAC1F0314u), "172.31.3.20");
}

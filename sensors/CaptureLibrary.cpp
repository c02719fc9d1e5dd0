#include "sensors/CaptureLibrary.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdio>
#include <functional>
#include <mutex>

#include "sensors/CaptureLibrary_p.h"

namespace kovren::iec450 {

namespace {

std::mutex bindingLock;
PcapApi bound;
int bindCount = 0;
const PcapApi* testSource = nullptr;

PcapApi Libpcap() {
  PcapApi api;
  api.findalldevs = &pcap_findalldevs;
  api.freealldevs = &pcap_freealldevs;
  api.create = &pcap_create;
  api.set_snaplen = &pcap_set_snaplen;
  api.set_promisc = &pcap_set_promisc;
  api.set_timeout = &pcap_set_timeout;
  api.set_immediate_mode = &pcap_set_immediate_mode;
  api.setnonblock = &pcap_setnonblock;
  api.get_selectable_fd = &pcap_get_selectable_fd;
  api.activate = &pcap_activate;
  api.open_offline = &pcap_open_offline;
  api.datalink = &pcap_datalink;
  api.compile = &pcap_compile;
  api.setfilter = &pcap_setfilter;
  api.freecode = &pcap_freecode;
  api.dump_open = &pcap_dump_open;
  api.next_ex = &pcap_next_ex;
  api.geterr = &pcap_geterr;
  api.dump = &pcap_dump;
  api.dump_close = &pcap_dump_close;
  api.close = &pcap_close;
  return api;
}

std::string DottedAddress(const sockaddr* sa) {
  const auto* in = reinterpret_cast<const sockaddr_in*>(sa);
  const auto* b = reinterpret_cast<const unsigned char*>(&in->sin_addr.s_addr);
  char text[16];
  std::snprintf(text, sizeof text, "%d.%d.%d.%d", b[0], b[1], b[2], b[3]);
  return text;
}

// Calls `visit` with each adapter's name and each of its IPv4 addresses,
// in listing order, until it returns false. False when the listing fails.
bool ForEachIpv4(const std::function<bool(const char* adapter, const std::string& address)>& visit) {
  const PcapApi api = BoundCaptureApi();
  if (!api.Complete()) return false;
  pcap_if_t* list = nullptr;
  char error[PCAP_ERRBUF_SIZE] = {};
  if (api.findalldevs(&list, error) != 0) return false;
  bool go = true;
  for (pcap_if_t* d = list; d && go; d = d->next)
    for (pcap_addr_t* a = d->addresses; a && go; a = a->next)
      if (a->addr && a->addr->sa_family == AF_INET) go = visit(d->name, DottedAddress(a->addr));
  api.freealldevs(list);
  return true;
}

}  // namespace

bool PcapApi::Complete() const {
  return findalldevs && freealldevs && create && set_snaplen && set_promisc && set_timeout && set_immediate_mode &&
         setnonblock && get_selectable_fd && activate &&
         open_offline && datalink && compile && setfilter && freecode && dump_open && next_ex && geterr && dump &&
         dump_close && close;
}

PcapApi BoundCaptureApi() {
  std::lock_guard<std::mutex> lock(bindingLock);
  return bound;
}

void SetCaptureApiSourceForTest(const PcapApi* source) {
  std::lock_guard<std::mutex> lock(bindingLock);
  testSource = source;
}

void ResetCaptureLibraryForTest() {
  std::lock_guard<std::mutex> lock(bindingLock);
  bound = PcapApi{};
  bindCount = 0;
}

bool BindCaptureLibrary(bool rebind) {
  std::lock_guard<std::mutex> lock(bindingLock);
  if (bound.Complete() && !rebind) {
    ++bindCount;
    return true;
  }
  // A library that lacks an entry point stays partly bound, and unusable.
  bound = testSource ? *testSource : Libpcap();
  if (!bound.Complete()) return false;
  ++bindCount;
  return true;
}

bool IsCaptureLibraryBound() {
  std::lock_guard<std::mutex> lock(bindingLock);
  return bound.Complete();
}

bool ReleaseCaptureLibrary() {
  std::lock_guard<std::mutex> lock(bindingLock);
  if (bindCount > 0) --bindCount;
  if (bindCount == 0) bound = PcapApi{};
  return true;
}

std::string FirstAdapterAddress() {
  std::string first;
  ForEachIpv4([&](const char*, const std::string& address) {
    first = address;
    return false;
  });
  return first.empty() ? "0.0.0.0" : first;
}

std::string FindAdapterByAddress(const std::string& address) {
  std::string name;
  if (address.empty()) return name;
  ForEachIpv4([&](const char* adapter, const std::string& a) {
    if (a == address) name = adapter;  // a later adapter with the address wins
    return true;
  });
  return name;
}

std::vector<std::string> ListAdapterAddresses() {
  std::vector<std::string> all;
  ForEachIpv4([&](const char*, const std::string& address) {
    all.push_back(address);
    return true;
  });
  return all;
}

}  // namespace kovren::iec450

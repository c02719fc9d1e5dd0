// The entry points of the capture library the capture thread calls, bound
// by CaptureLibrary.cpp from the linked libpcap. Private to sensors/ and
// its tests.
#pragma once

#include <pcap/pcap.h>

namespace kovren::iec450 {

struct PcapApi {
  decltype(&pcap_findalldevs) findalldevs = nullptr;
  decltype(&pcap_freealldevs) freealldevs = nullptr;
  decltype(&pcap_create) create = nullptr;
  decltype(&pcap_set_snaplen) set_snaplen = nullptr;
  decltype(&pcap_set_promisc) set_promisc = nullptr;
  decltype(&pcap_set_timeout) set_timeout = nullptr;
  decltype(&pcap_set_immediate_mode) set_immediate_mode = nullptr;
  decltype(&pcap_setnonblock) setnonblock = nullptr;
  decltype(&pcap_get_selectable_fd) get_selectable_fd = nullptr;
  decltype(&pcap_activate) activate = nullptr;
  decltype(&pcap_open_offline) open_offline = nullptr;
  decltype(&pcap_datalink) datalink = nullptr;
  decltype(&pcap_compile) compile = nullptr;
  decltype(&pcap_setfilter) setfilter = nullptr;
  decltype(&pcap_freecode) freecode = nullptr;
  decltype(&pcap_dump_open) dump_open = nullptr;
  decltype(&pcap_next_ex) next_ex = nullptr;
  decltype(&pcap_geterr) geterr = nullptr;
  decltype(&pcap_dump) dump = nullptr;
  decltype(&pcap_dump_close) dump_close = nullptr;
  decltype(&pcap_close) close = nullptr;

  bool Complete() const;
};

// A copy of the bound entry points (all null when not bound).
PcapApi BoundCaptureApi();

// Tests: the entry points the next BindCaptureLibrary takes instead of
// libpcap's (null: libpcap's again), so a partial binding can be shown.
void SetCaptureApiSourceForTest(const PcapApi* source);
// Tests: forgets every binding and its count.
void ResetCaptureLibraryForTest();

}  // namespace kovren::iec450

// The radar connection thread (start stages, host search, the 5 s poll)
// and the radar drawing thread.
#include "targets/RadarThreads.h"

#include <arpa/inet.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/radar/RadarLibrary.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/Text.h"
#include "platform/win/NetworkAddresses.h"
#include "platform/win/Registry.h"
#include "targets/RadarManager3.h"

namespace kovren {

std::atomic<uint32_t> RadarThread::SettlePauseMs{5000};
std::atomic<uint32_t> RadarThread::PollPeriodMs{5000};

namespace {

int16_t EchoCallback(uint32_t first, uint16_t channel, const uint8_t* samples, uint16_t count,
                     uint16_t samplesPerRange, uint16_t rangeCode, uint16_t angle,
                     uint16_t angleOffset, uint16_t spare) {
  if (!RadarManager) return 0;
  RadarManager->StoreSweep(first, channel, samples, count, samplesPerRange, rangeCode, angle,
                           angleOffset, spare);
  return 1;
}
int32_t CommandCallback(int32_t, int32_t value) { return value - 1; }

// The calling thread's scheduling priority as a nice value (-20 highest,
// 19 lowest); a raise the system refuses leaves the thread as it was.
void SetThreadNice(int value) {
  (void)setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), value);
}
void CycleCallback() {}

}  // namespace

uint32_t ParseDottedAddress(const std::string& text) {
  in_addr a{};
  if (text.empty() || inet_pton(AF_INET, text.c_str(), &a) != 1) return 0;
  return ntohl(a.s_addr);
}

namespace {

constexpr const char* kNetworkClassKey =
    "SYSTEM\\ControlSet001\\Control\\Network\\{4D36E972-E325-11CE-BFC1-08002BE10318}";

bool ContainsNoCase(const std::string& text, const char* part) {
  return util::AnsiLowerCase(text).find(util::AnsiLowerCase(part)) != std::string::npos;
}

// Appends the usable (address, mask) pairs of two parallel lists; true when
// one was usable (collected now or before).
bool AppendRegistryPairs(const std::vector<std::string>& addresses, const std::vector<std::string>& masks,
                         std::vector<IPAddressAndSubnet>& out) {
  bool usable = false;
  for (size_t i = 0; i < addresses.size() && i < masks.size(); ++i) {
    const std::string& a = addresses[i];
    const std::string& m = masks[i];
    if (a.empty() || m.empty() || ContainsNoCase(a, "0.0.0.0") || ContainsNoCase(a, "127.0.0.1")) continue;
    usable = true;
    const bool known = std::any_of(out.begin(), out.end(), [&](const IPAddressAndSubnet& c) {
      return util::AnsiLowerCase(win::DottedAddress(c.address)) == util::AnsiLowerCase(a);
    });
    if (!known) out.push_back({ParseDottedAddress(a), ParseDottedAddress(m)});
  }
  return usable;
}

}  // namespace

std::vector<IPAddressAndSubnet> ReadRegistryAddresses() {
  std::vector<IPAddressAndSubnet> out;
  for (const std::string& adapter : win::RegSubKeyNames(win::HKEY_LOCAL_MACHINE, kNetworkClassKey)) {
    if (ContainsNoCase(adapter, "Description")) continue;
    const std::string tcpip = "SYSTEM\\ControlSet001\\Services\\" + adapter + "\\Parameters\\Tcpip";
    win::HKEY key = 0;
    if (win::RegOpenKeyEx(win::HKEY_LOCAL_MACHINE, tcpip.c_str(), win::KEY_READ, &key) != win::ERROR_SUCCESS) continue;
    win::RegCloseKey(key);
    auto strings = [&](const char* value) {
      return win::RegReadMultiString(win::HKEY_LOCAL_MACHINE, tcpip, value).value_or(std::vector<std::string>{});
    };
    bool staticAddress = false;
    try {
      staticAddress = AppendRegistryPairs(strings("IPAddress"), strings("SubnetMask"), out);
    } catch (...) {
    }
    if (staticAddress) continue;
    try {
      AppendRegistryPairs(strings("DhcpIPAddress"), strings("DhcpSubnetMask"), out);
    } catch (...) {
    }
  }
  return out;
}

std::vector<IPAddressAndSubnet> CollectAddresses() {
  std::vector<IPAddressAndSubnet> collected;
  try {
    collected = ReadRegistryAddresses();
  } catch (...) {
    // The registry failed: fewer candidates.
  }
  try {
    for (const win::AdapterAddress& a : win::GetAdapterAddresses()) collected.push_back({a.address, a.mask});
  } catch (...) {
    // The adapter list failed: the registry's candidates alone.
  }
  std::vector<IPAddressAndSubnet> out;
  for (const IPAddressAndSubnet& c : collected)
    if (std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
  return out;
}

IPAddressAndSubnet ChooseRadarAddress(const std::vector<IPAddressAndSubnet>& candidates,
                                      uint32_t preferred) {
  std::vector<IPAddressAndSubnet> usable;
  for (const auto& c : candidates)
    if (c.address != 0 && c.mask != 0) usable.push_back(c);
  const IPAddressAndSubnet* radarNet = nullptr;
  for (const auto& c : usable)
    if ((c.address >> 8) == ((172u << 16) | (31u << 8) | 3u)) radarNet = &c;
  if (radarNet) return *radarNet;
  if (preferred != 0) {
    const IPAddressAndSubnet* best = nullptr;
    int bestCount = 0;
    for (const auto& c : usable) {
      int n = 0;
      while (n < 4 && ((c.address >> (24 - 8 * n)) & 0xFF) == ((preferred >> (24 - 8 * n)) & 0xFF))
        ++n;
      if (n >= 1 && n > bestCount) {
        best = &c;
        bestCount = n;
      }
    }
    if (best) return *best;
  }
  if (!usable.empty()) return usable.front();
  return {preferred, 0xFFFFFF00u};
}

std::string RadarNodeName(uint32_t address) {
  char text[16];
  std::snprintf(text, sizeof text, "KOVRN%03u", address & 0xFF);
  std::string out(9, '\0');
  std::memcpy(out.data(), text, std::min<size_t>(8, std::strlen(text)));
  return out;
}

// --- the connection thread --------------------------------------------------------

RadarThread::RadarThread(std::string preferredAddress)
    : preferredAddress_(std::move(preferredAddress)) {}

RadarThread::~RadarThread() {
  RequestStop();
  WaitFor();
}

void RadarThread::RequestStart(const std::string& name) {
  {
    std::lock_guard<std::mutex> lk(m_);
    sourceName_ = name;
  }
  if (Stage > 12) Stage = 11;  // only the host search and the source choice again
  StartRequested = true;
  StandbyReported = false;
  WakeEvent.Set();
  Start();  // the first request starts the thread
}

void RadarThread::RequestStop() {
  StopRequested = true;
  WakeEvent.Set();
  Terminate();
}

std::string RadarThread::SourceName() const {
  std::lock_guard<std::mutex> lk(m_);
  return sourceName_;
}

IPAddressAndSubnet RadarThread::ChosenAddress() const {
  std::lock_guard<std::mutex> lk(m_);
  return chosen_;
}

std::string RadarThread::NodeName() const {
  std::lock_guard<std::mutex> lk(m_);
  return nodeName_;
}

void RadarThread::Report(int code, int stage, int error) {
  RadarManager3* m = RadarManager;
  if (m && m->StatusCallback) m->StatusCallback(code, stage, error, 0, "");
}

bool RadarThread::FindSensorHost(const std::string& name) {
  try {
    int16_t count = 0;
    const int16_t r = radar::GetSensorHostCount(&count);
    if (!(r == radar::kOk || (r == radar::kErrMoreHosts && count > 0))) return false;
    for (int16_t i = 0; i < count; ++i) {
      char buffer[9] = {};
      if (radar::GetSensorHostName(i, buffer) != radar::kOk) continue;
      buffer[8] = 0;  // a name is at most eight characters
      const std::string host(buffer);
      if (!host.empty() && host == name) return true;
    }
  } catch (...) {
  }
  return false;
}

void RadarThread::RunStages() {
  const IPAddressAndSubnet net = ChosenAddress();
  const std::string node = NodeName();
  uint8_t config[128] = {};
  config[0] = 1;  // the first 32-bit word is 1 (little-endian)
  auto stage = [&](int n, auto work) {
    if (Status != 0 || Stage > n || StopRequested) return;
    Stage = static_cast<int16_t>(n);
    Status = static_cast<int16_t>(work());
  };
  auto byte = [](uint32_t v, int i) { return static_cast<uint8_t>(v >> (24 - 8 * i)); };
  stage(1, [&] {
    radar::InitKernel();
    return radar::NetSetAddress(byte(net.address, 0), byte(net.address, 1),
                                byte(net.address, 2), byte(net.address, 3));
  });
  stage(2, [&] {
    return radar::NetSetMask(byte(net.mask, 0), byte(net.mask, 1), byte(net.mask, 2),
                             byte(net.mask, 3));
  });
  stage(3, [&] { return radar::NetInit(node.c_str(), config); });
  stage(4, [&] { return radar::SetCommandCallback(CommandCallback); });
  stage(5, [&] { return radar::SetCycleCallback(CycleCallback); });
  stage(6, [&] { return radar::SetEchoCallback(EchoCallback); });
  stage(7, [&] { return radar::SetServerClientMode(0); });
  stage(8, [&] {
    const char zeros[9] = {};
    return radar::InitModule(zeros, 0);
  });
  stage(9, [&] { return radar::SetEchoSweepTotal(1); });
  stage(10, [&] {
    int16_t r = radar::SetEchoInterpolation(1);
    if (r == 0) r = radar::SetRadarSource(1, "", 0);
    // The radars announce themselves once a second: give them time.
    util::Event* const ends[] = {&TerminatedSignal(), &settleEnd_};
    util::WaitForMultipleEvents(ends, false, SettlePauseMs.load());
    return r;
  });
  stage(11, [&] { return FindSensorHost(SourceName()) ? 0 : -30; });
  stage(12, [&] {
    char name[9] = {};
    const std::string s = SourceName();
    std::memcpy(name, s.data(), std::min<size_t>(8, s.size()));
    return radar::SetRadarSource(0, name, 0);
  });
}

void RadarThread::Poll() {
  int16_t count = 0, state = 0;
  int16_t r = radar::GetConnection(&count, 0);
  if (r == 0) r = radar::GetTxStandby(0, &state, nullptr, nullptr, nullptr);
  RadarManager3* m = RadarManager;
  if (r != 0 || count < 1 || !FindSensorHost(SourceName())) {
    if (OverlayShown && m) {
      m->HideOverlay();
      Report(1, 0, 0);
    }
  } else if (state == radar::kTransmitting) {
    StandbyReported = false;
    if (!OverlayShown && m) {
      m->ShowOverlay();
      Report(0, 0, 0);
    }
  } else {
    if (OverlayShown && m) m->HideOverlay();
    if (!StandbyReported.exchange(true)) Report(8, 0, 0);
  }
}

void RadarThread::Execute() {
  SetThreadNice(-20);  // time-critical: the radar's network must not wait
  const uint32_t preferred = ParseDottedAddress(preferredAddress_);
  const IPAddressAndSubnet net = ChooseRadarAddress(CollectAddresses(), preferred);
  {
    std::lock_guard<std::mutex> lk(m_);
    chosen_ = net;
    nodeName_ = RadarNodeName(net.address);
  }
  while (!StopRequested) {
    if (StartRequested) {
      Status = 0;
      Report(7, 0, 0);
      StartRequested = false;
      RunStages();
      if (StopRequested) break;
      if (Status == -30)
        Report(6, 0, 0);
      else if (Status != 0)
        Report(5, Stage, Status);
      else
        Stage = 13;
    }
    while (!StopRequested && !StartRequested) {
      if (WakeEvent.WaitFor(PollPeriodMs.load()) == util::WAIT_OBJECT_0) WakeEvent.Reset();
      if (StopRequested || StartRequested) break;
      RadarManager3* m = RadarManager;
      if (Stage == 13 && !(m && m->Stopped)) {
        Poll();
        ++Polls;
      }
    }
  }
  // Close the library as far as it was opened; its callbacks have stopped
  // when EndModule returns.
  if (Stage >= 9) radar::EndModule(0);
  if (Stage >= 4) radar::NetEnd(0);
}

// --- the drawing thread ---------------------------------------------------------------

RadarDrawThread::~RadarDrawThread() {
  RequestTerminate();
  Terminate();
  WaitFor();
}

void RadarDrawThread::Execute() {
  if (!Manager) return;
  SetThreadNice(19);  // the echo drawing gives way to everything else
  while (!TerminateRequested) {
    // Woken by a frame or a rotation; every 5 s without either, a pass
    // while the overlay is shown clears echoes that have gone stale.
    const bool woken = WakeEvent.WaitFor(5000) == util::WAIT_OBJECT_0;
    if (TerminateRequested) break;
    if (!woken && !Manager->OverlayOn) continue;
    WakeEvent.Reset();
    const RadarViewHooks& view = Manager->View();
    if (view.drawRadarOverlay) view.drawRadarOverlay();
    ++Passes;
  }
}

}  // namespace kovren

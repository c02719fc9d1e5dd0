// The radar overlay's two threads: RadarThread connects to the radar
// network through the radar library (platform/radar) stage by stage and
// watches the chosen radar; RadarDrawThread draws the echoes after each
// chart frame and each completed rotation. Both belong to RadarManager3,
// which ends and joins them in Finish.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/util/Event.h"
#include "platform/util/Thread.h"

namespace kovren {

class RadarManager3;

// A candidate local address for the radar network (host byte order).
struct IPAddressAndSubnet {
  uint32_t address = 0;
  uint32_t mask = 0;
  friend bool operator==(const IPAddressAndSubnet&, const IPAddressAndSubnet&) = default;
};

// The TCP/IP addresses the registry holds for the network adapters listed
// under the network class key of HKEY_LOCAL_MACHINE: per adapter its static
// addresses ("IPAddress" / "SubnetMask"), or, when it has none, its DHCP
// ones ("DhcpIPAddress" / "DhcpSubnetMask"); pairs with an empty text,
// 0.0.0.0 or 127.0.0.1 are left out, as is an address collected before.
std::vector<IPAddressAndSubnet> ReadRegistryAddresses();
// The registry's addresses, then the adapters' (platform/win), exact
// duplicates removed, each kept at its first place.
std::vector<IPAddressAndSubnet> CollectAddresses();
// The address and mask for the radar network: the last candidate in
// 172.31.3 when there is one; else, with a preferred address, the candidate
// that agrees with it in the most leading numbers (at least the first;
// the first of equal ones); else the first candidate; with no candidate the
// preferred address (0.0.0.0 when none) with 255.255.255.0. Candidates with
// a zero address or mask are not considered.
IPAddressAndSubnet ChooseRadarAddress(const std::vector<IPAddressAndSubnet>& candidates,
                                      uint32_t preferred);
// "KOVRN%03d" with the address's last number, in 9 zero-filled bytes.
std::string RadarNodeName(uint32_t address);
// A dotted address in host byte order; 0 for an empty or invalid text.
uint32_t ParseDottedAddress(const std::string& text);

class RadarThread : public util::TThread {
 public:
  explicit RadarThread(std::string preferredAddress);
  ~RadarThread() override;

  void RequestStart(const std::string& name);
  void RequestStop();
  // Wakes the thread for a poll now (tests; the poll runs every 5 s).
  void Wake() { WakeEvent.Set(); }
  // Ends the pause after stage 10 now (tests: the pause gives the radars
  // time to announce themselves; a test that has seen its radars heard
  // goes on at once instead of waiting it out).
  void EndSettlePause() { settleEnd_.Set(); }
  bool FindSensorHost(const std::string& name);

  std::atomic<bool> OverlayShown{false};
  std::atomic<bool> StandbyReported{false};
  std::atomic<bool> StopRequested{false};
  std::atomic<bool> StartRequested{false};
  std::atomic<int16_t> Stage{0};
  std::atomic<int16_t> Status{0};
  // Polls of the connected radar run so far (tests wait on it).
  std::atomic<uint64_t> Polls{0};
  util::Event WakeEvent{true, false};
  // The chosen address and node name, once Execute has chosen them.
  IPAddressAndSubnet ChosenAddress() const;
  std::string NodeName() const;

  // The pause after stage 10 and the poll period, in ms (5000 each; tests
  // shorten them).
  static std::atomic<uint32_t> SettlePauseMs;
  static std::atomic<uint32_t> PollPeriodMs;

 protected:
  void Execute() override;

 private:
  void RunStages();
  void Poll();
  void Report(int code, int stage, int error);
  std::string SourceName() const;

  mutable std::mutex m_;
  std::string sourceName_ = "RADAR1";
  std::string preferredAddress_;
  IPAddressAndSubnet chosen_;
  std::string nodeName_;
  util::Event settleEnd_{false, false};
};

class RadarDrawThread : public util::TThread {
 public:
  explicit RadarDrawThread(RadarManager3* manager) : Manager(manager) {}
  ~RadarDrawThread() override;
  void Wake() { WakeEvent.Set(); }
  void RequestTerminate() {
    TerminateRequested = true;
    WakeEvent.Set();
  }
  // Echo builds run so far (tests wait on it).
  std::atomic<uint64_t> Passes{0};

  RadarManager3* const Manager;
  util::Event WakeEvent{true, false};
  std::atomic<bool> TerminateRequested{false};

 protected:
  void Execute() override;
};

}  // namespace kovren

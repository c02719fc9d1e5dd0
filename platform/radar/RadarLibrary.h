// The radar library: what the radar overlay calls to reach a networked
// radar. It receives the radar network protocol (RadarProtocol.h) from the
// multicast group and port of [Radar] in Platform.ini (program folder) and
// answers the calls below; sweeps of the chosen radar reach the echo
// callback on the library's own receive thread.
//
// Platform.ini, section [Radar]:
//   Group=239.255.31.3   multicast group of the radar network
//   Port=10031           UDP port
//   Interface=           address of the interface to receive on; empty:
//                        the address given to NetSetAddress (0.0.0.0: the
//                        system's choice)
//
// Calls and their order (the overlay's start stages): InitKernel,
// NetSetAddress, NetSetMask, NetInit (opens the network and starts the
// receive thread), the three Set...Callback calls, SetServerClientMode,
// InitModule, SetEchoSweepTotal, SetEchoInterpolation, SetRadarSource; then
// the queries; EndModule and NetEnd close. Results are 16-bit: kOk or one
// of the errors below. Every call is safe from any thread; the callbacks
// run on the receive thread, one at a time.
#pragma once

#include <cstdint>
#include <string>

namespace kovren::radar {

inline constexpr int16_t kOk = 0;
inline constexpr int16_t kErrArgument = -1;  // a bad argument (null, out of range)
inline constexpr int16_t kErrMoreHosts = -2;  // host count: more hosts than listed (16)
inline constexpr int16_t kErrState = -3;  // called out of order, or nothing known yet
inline constexpr int16_t kErrNetwork = -4;  // the network could not be opened

inline constexpr int16_t kTransmitting = 2;
inline constexpr int16_t kStandby = 1;
inline constexpr int kMaxHostsListed = 16;
inline constexpr uint32_t kHeardWithinMs = 3000;

// The echo callback: (sequence number of the datagram, channel 0, samples,
// sample count, samples per range, range code, angle, angle offset, 0).
using EchoCallback = int16_t (*)(uint32_t sequence, uint16_t channel, const uint8_t* samples,
                                 uint16_t sampleCount, uint16_t samplesPerRange,
                                 uint16_t rangeCode, uint16_t angle, uint16_t angleOffset,
                                 uint16_t spare);
// The command callback: called once by InitModule with (0, 1).
using CommandCallback = int32_t (*)(int32_t command, int32_t value);
// The cycle callback: called once a turn, when the sweep angle wraps.
using CycleCallback = void (*)();

// Brings the library to its initial state (after an earlier NetEnd too).
void InitKernel();
// The local address and mask of the radar network, first number first.
int16_t NetSetAddress(uint8_t a, uint8_t b, uint8_t c, uint8_t d);
int16_t NetSetMask(uint8_t a, uint8_t b, uint8_t c, uint8_t d);
// Opens the radar network: `nodeName` is 9 bytes (a zero-ended name of 1..8
// characters), `config` 128 bytes whose first 32-bit word is 1. Joins the
// group and starts the receive thread. kErrNetwork when the socket, the
// port or the group cannot be had; kErrState when already open.
int16_t NetInit(const char* nodeName, const uint8_t* config);
int16_t SetCommandCallback(CommandCallback f);
int16_t SetCycleCallback(CycleCallback f);
int16_t SetEchoCallback(EchoCallback f);
// 0: client (the only mode here); anything else kErrArgument.
int16_t SetServerClientMode(int16_t mode);
// Starts delivering to the callbacks; needs NetInit. `zeros` is 9 bytes.
int16_t InitModule(const char* zeros, int16_t reserved);
// Echo channels: 1 only.
int16_t SetEchoSweepTotal(int16_t channels);
// 1: interpolation on: with fewer than 4096 sweeps a turn each sweep is
// repeated at every second angle step up to the next, so every store
// record (angle / 2) is written each turn. 0: off.
int16_t SetEchoInterpolation(int16_t on);
// mode 1: no source (sweeps go nowhere); mode 0: the sensor host named
// `name` (at most 8 characters are used; must not be empty).
int16_t SetRadarSource(int16_t mode, const char* name, int16_t reserved);
// Radars heard in the last 3 s: *count, at most 16 (kErrMoreHosts when
// more were heard). kErrState before NetInit.
int16_t GetSensorHostCount(int16_t* count);
// The name of host `index` (0-based, the order of GetSensorHostCount's
// snapshot) into 9 bytes, zero-filled. kErrArgument for an index outside.
int16_t GetSensorHostName(int16_t index, char* name);
// *count: 1 while the chosen source was heard in the last 3 s, else 0.
int16_t GetConnection(int16_t* count, int16_t reserved);
// The chosen source's last transmit state (kTransmitting or kStandby) and
// range code; kErrState when no status of it was heard in the last 3 s.
// The outputs may be null.
int16_t GetTxStandby(int16_t reserved, int16_t* state, int16_t* rangeCode, int16_t* sweeps,
                     int16_t* samples);
// Stops the callbacks: when it returns, no callback runs or will run.
void EndModule(int16_t reserved);
// Stops and joins the receive thread and closes the network.
void NetEnd(int16_t reserved);

// What the library received, for the log, the tests and the benchmarks.
struct Counters {
  uint64_t datagrams = 0;  // received
  uint64_t refused = 0;    // broken datagrams (RadarProtocol's refusals)
  uint64_t outOfOrder = 0; // dropped: a sequence number not after the last
  uint64_t lost = 0;       // gaps in the sequence numbers
  uint64_t sweeps = 0;     // sweeps of the chosen source
  uint64_t delivered = 0;  // echo callback calls (with interpolation)
  std::string lastRefusal; // "<sender address>: <reason>"
};
Counters GetCounters();

// The settings of [Radar] in `iniPath`.
struct NetworkSettings {
  std::string group = "239.255.31.3";
  uint16_t port = 10031;
  std::string interfaceAddress;  // empty: the address given to NetSetAddress
};
NetworkSettings ReadNetworkSettings(const std::string& iniPath);

}  // namespace kovren::radar

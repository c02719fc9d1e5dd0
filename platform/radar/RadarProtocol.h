// The radar network protocol: what a radar (RadarSource, or any sender that
// follows this) multicasts and what the radar library receives.
//
// Every datagram is one UDP payload sent to the radar group and port
// ([Radar] Group and Port of Platform.ini). All numbers are big-endian.
//
//   offset size  field
//   0      4     magic "KVRD"
//   4      1     version, 1
//   5      1     type: 1 host, 2 status, 3 sweep
//   6      2     payload length in bytes (after the 20-byte header)
//   8      4     sequence number: counts up by one per datagram of the
//                sender, any type; a receiver drops a datagram whose number
//                is not after the last one of the same sender and counts the
//                gap of a jump as lost datagrams
//   12     8     sender (sensor host) name, ASCII, zero-filled; 1..8
//                characters of 0x21..0x7E, nothing after the first zero
//   20     ...   payload
//
// Host (type 1), sent once a second: no payload (length 0). A host is
// "heard" while one of its datagrams arrived in the last 3 seconds.
//
// Status (type 2), sent once a second, payload 8 bytes:
//   0 u8  transmit state: 1 standby, 2 transmitting
//   1 u8  range code 0..18
//   2 u16 sweeps a turn, 1..8192
//   4 u16 samples a sweep, 1..1024
//   6 u16 turn period in ms (0: unknown)
//
// Sweep (type 3), payload 12 + n bytes:
//   0  u16 angle in 1/8192 turn, 0..8191
//   2  u16 angle offset (added to the angle when drawn), 0..8191
//   4  u16 range code 0..18
//   6  u16 samples per range: the sample index at the range scale (0: none)
//   8  u16 n, the sample count, 1..1024
//   10 u16 reserved, must be 0
//   12 n   samples: echo levels 0..255 from the antenna outwards
//
// A datagram that breaks any of these rules (short, wrong magic, version
// or type, a payload length that differs from the received size or from
// what the type needs, a count or value out of range, a bad name) is
// refused with the reason; nothing of it is used.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kovren::radar {

inline constexpr size_t kHeaderSize = 20;
inline constexpr size_t kMaxSamples = 1024;
inline constexpr size_t kMaxDatagram = kHeaderSize + 12 + kMaxSamples;
inline constexpr uint16_t kAngleSteps = 8192;
inline constexpr uint8_t kMaxRangeCode = 18;

enum class DatagramType : uint8_t { Host = 1, Status = 2, Sweep = 3 };

struct StatusBody {
  uint8_t transmitState = 1;  // 1 standby, 2 transmitting
  uint8_t rangeCode = 0;
  uint16_t sweepsPerTurn = 0;
  uint16_t samples = 0;
  uint16_t periodMs = 0;
};

struct SweepBody {
  uint16_t angle = 0;
  uint16_t angleOffset = 0;
  uint16_t rangeCode = 0;
  uint16_t samplesPerRange = 0;
  std::span<const uint8_t> samples;  // points into the datagram
};

struct Datagram {
  DatagramType type = DatagramType::Host;
  uint32_t sequence = 0;
  std::string sender;
  StatusBody status;  // type Status
  SweepBody sweep;    // type Sweep
};

// Why a datagram was refused; None for a good one.
enum class Refusal {
  None,
  Short,          // fewer than 20 bytes
  Magic,          // not "KVRD"
  Version,        // not version 1
  Type,           // unknown type
  Length,         // payload length field differs from the bytes received
  PayloadSize,    // the payload does not have the size its type needs
  Name,           // empty name or a character outside 0x21..0x7E
  Value,          // a field out of its range (state, code, angle, counts)
};
const char* RefusalText(Refusal r);

// Reads one datagram; sweep samples point into `bytes`. On refusal `out`
// is left partly filled and must not be used.
Refusal Decode(std::span<const uint8_t> bytes, Datagram* out);

// Encoders for senders. `name` must be 1..8 printable characters (cut to
// 8); a sweep's samples are cut to 1024.
std::vector<uint8_t> EncodeHost(uint32_t sequence, std::string_view name);
std::vector<uint8_t> EncodeStatus(uint32_t sequence, std::string_view name, const StatusBody& s);
std::vector<uint8_t> EncodeSweep(uint32_t sequence, std::string_view name, uint16_t angle,
                                 uint16_t angleOffset, uint16_t rangeCode,
                                 uint16_t samplesPerRange, std::span<const uint8_t> samples);

}  // namespace kovren::radar

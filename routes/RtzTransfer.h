// What the IEC 61162-450 binary file transfer's sender and receiver share:
// the prepared or received datagram, the header layout and the address
// check of the settings.
//
// Datagram ("RaUdP"), multi-byte integers big-endian:
//   0  6  token "RaUdP" and a zero byte     22 4  block id (same in a file)
//   6  2  version 1                         26 4  sequence number (1, 2, ...)
//   8  6  source id (system function id)   30 4  maximum sequence number
//  14  6  destination id ("XXXXXX": all)
//  20  2  type 1 (binary file data)
// The first datagram carries the file descriptor from offset 34: descriptor
// length (4; offset 34 to the status text's zero byte), file length (4),
// status (2: 0 file follows, 1 empty, 2 no buffer, 3 missing), device (1),
// channel (1), type length n (1; the data type's length with its zero
// byte), data type (n), status text with a zero byte. File bytes follow the
// descriptor in the first datagram and the header in the others, 1024 per
// datagram.
#pragma once

#include <cstdint>
#include <string_view>

// One datagram: the UDP payload, zero-filled behind its end, and its length.
struct udp_packet {
  static constexpr int32_t kMaxLength = 1460;
  uint8_t data[kMaxLength] = {};
  int32_t length = 0;
};

namespace rtzxfer {
inline constexpr size_t kHeaderLength = 34;
inline constexpr size_t kDescriptorOffset = 34;
inline constexpr size_t kTypeOffset = 47;  // the data type within a first datagram
inline constexpr size_t kChunk = 1024;     // file bytes per datagram
inline constexpr uint16_t kVersion = 1;
inline constexpr uint16_t kTypeBinaryFile = 1;
// WM_APP + 397: a received file was stored (or a block completed without one).
inline constexpr uint32_t kFileReceivedMessageOffset = 397;
}  // namespace rtzxfer

// Trimmed of blanks: at most 15 characters, exactly four dot-separated
// decimal numbers 0..255 (no part empty).
bool IsValidIPv4Address(std::string_view text);

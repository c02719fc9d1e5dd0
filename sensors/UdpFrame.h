// The Ethernet II / IPv4 / UDP frames the capture thread takes off the
// wire: where the UDP payload lies, its destination port and whether its
// checksum holds.
//
// Every offset and length is checked against the frame before it is used:
// the IP header length (at least 5 words), the IP total length, the UDP
// length and the fragment fields. A frame that is not one whole IPv4 UDP
// datagram (another EtherType or protocol, a fragment, a header or a
// datagram running past the frame) is not valid and has no payload.
//
// Pure functions: any thread.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kovren::iec450 {

inline constexpr uint32_t kEthernetHeaderLength = 14;
inline constexpr uint32_t kUdpHeaderLength = 8;

struct UdpFrameInfo {
  bool valid = false;          // one whole, unfragmented IPv4 UDP datagram
  uint32_t payloadOffset = 0;  // 14 + 4 x IP header length + 8
  uint32_t payloadLength = 0;  // UDP length - 8 (the frame may carry padding after it)
  uint32_t port = 0;           // UDP destination port; 0 when no UDP header lies in the frame
  bool noChecksum = false;     // the UDP checksum field is 0: the sender computed none (RFC 768)
  bool checksumError = false;  // the field is not 0 and the checksum is wrong
};

UdpFrameInfo ParseUdpFrame(const uint8_t* frame, size_t length);

// True when the one's-complement sum of the pseudo-header (source and
// destination address, protocol 17, UDP length) and the UDP datagram (as
// long as its length field says, an odd last byte padded with 0) folds to
// 0xFFFF. False for a frame that is not a valid UDP frame.
bool IsUdpChecksumValid(const uint8_t* frame, size_t length);

}  // namespace kovren::iec450

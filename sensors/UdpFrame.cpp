#include "sensors/UdpFrame.h"

namespace kovren::iec450 {

namespace {

uint16_t Be16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

// The UDP header's place and the datagram's length, or false when the frame
// does not hold one whole, unfragmented IPv4 UDP datagram.
struct Located {
  uint32_t udp = 0;     // offset of the UDP header
  uint32_t udpLength = 0;
  bool whole = false;   // everything checked
  bool header = false;  // the UDP header at least lies inside the frame
};

Located Locate(const uint8_t* frame, size_t length) {
  Located r;
  if (!frame || length < kEthernetHeaderLength + 20) return r;
  if (Be16(frame + 12) != 0x0800) return r;  // not IPv4
  const uint8_t* ip = frame + kEthernetHeaderLength;
  const uint32_t ihl = ip[0] & 0x0F;
  if ((ip[0] >> 4) != 4 || ihl < 5) return r;
  r.udp = kEthernetHeaderLength + 4 * ihl;
  if (r.udp + kUdpHeaderLength > length || ip[9] != 17) return r;  // cut short, or not UDP
  // A fragment carries part of a datagram: later fragments have no UDP
  // header at all, the first one lacks the end the checksum covers.
  const uint16_t fragment = Be16(ip + 6);
  if ((fragment & 0x1FFF) != 0) return r;
  r.header = true;
  if ((fragment & 0x2000) != 0) return r;
  const uint32_t total = Be16(ip + 2);
  if (total < 4 * ihl + kUdpHeaderLength || kEthernetHeaderLength + total > length) return r;
  r.udpLength = Be16(frame + r.udp + 4);
  if (r.udpLength < kUdpHeaderLength || 4 * ihl + r.udpLength > total) return r;
  r.whole = true;
  return r;
}

}  // namespace

bool IsUdpChecksumValid(const uint8_t* frame, size_t length) {
  const Located at = Locate(frame, length);
  if (!at.whole) return false;
  const uint8_t* ip = frame + kEthernetHeaderLength;
  uint32_t sum = 0;
  for (int i = 12; i < 20; i += 2) sum += Be16(ip + i);  // source and destination address
  sum += 17;
  sum += at.udpLength;
  const uint8_t* udp = frame + at.udp;
  for (uint32_t i = 0; i + 1 < at.udpLength; i += 2) sum += Be16(udp + i);
  if (at.udpLength % 2 != 0) sum += static_cast<uint32_t>(udp[at.udpLength - 1]) << 8;
  while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
  return sum == 0xFFFF;
}

UdpFrameInfo ParseUdpFrame(const uint8_t* frame, size_t length) {
  UdpFrameInfo info;
  const Located at = Locate(frame, length);
  if (at.header) info.port = Be16(frame + at.udp + 2);
  if (!at.whole) return info;
  info.valid = true;
  info.payloadOffset = at.udp + kUdpHeaderLength;
  info.payloadLength = at.udpLength - kUdpHeaderLength;
  if (Be16(frame + at.udp + 6) == 0)
    info.noChecksum = true;
  else
    info.checksumError = !IsUdpChecksumValid(frame, length);
  return info;
}

}  // namespace kovren::iec450

// Builders of IEC 61162-450 test input: sentences with their checksum, tag
// blocks with theirs, datagrams and Ethernet/IPv4/UDP frames.
#pragma once

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "sensors/NmeaChecksum.h"
#include "sensors/T450Receiver.h"

namespace kovren::iec450::testing {

// "$GPHDT,1.0,T" -> "$GPHDT,1.0,T*hh" (no CR LF).
inline std::string Sentence(std::string_view body) {
  std::string s = WithNmeaChecksum(body);
  s.resize(s.size() - 2);
  return s;
}

// "s:GP0001,n:1" -> "\s:GP0001,n:1*hh\".
inline std::string Tag(std::string_view parameters) {
  unsigned char sum = 0;
  for (char c : parameters) sum ^= static_cast<unsigned char>(c);
  char hex[4];
  std::snprintf(hex, sizeof hex, "%02X", sum);
  return "\\" + std::string(parameters) + "*" + hex + "\\";
}

// A tagged line: the tag block of `parameters` and the sentence of `body`.
inline std::string Tagged(std::string_view parameters, std::string_view body) {
  return Tag(parameters) + Sentence(body);
}

// "UdPbC\0" and the lines, each ended by CR LF.
inline std::string Datagram(std::initializer_list<std::string> lines) {
  std::string d("UdPbC", 5);
  d.push_back('\0');
  for (const std::string& l : lines) d += l + "\r\n";
  return d;
}

// Hands `payload` to `rx` as the capture does: one datagram to `port`, its
// bytes followed by a NUL that is not part of it.
inline void ParseText(T450Receiver& rx, const std::string& payload, int32_t port, int32_t lost = 0,
                      bool checksumError = false, bool* rejectedAdded = nullptr) {
  std::vector<uint8_t> bytes(payload.begin(), payload.end());
  bytes.push_back(0);
  rx.ParseDatagram(port, bytes.data(), static_cast<int32_t>(payload.size()), lost, checksumError, rejectedAdded);
}

// An Ethernet II frame carrying an IPv4 UDP datagram from 10.0.0.1:1000 to
// `destination`:`port`, with a correct UDP checksum (or none when
// `withChecksum` is false).
inline std::vector<uint8_t> UdpFrame(std::string_view payload, uint16_t port, uint32_t destination = 0xEFC00001,
                                     bool withChecksum = true) {
  const uint16_t udpLength = static_cast<uint16_t>(8 + payload.size());
  const uint16_t total = static_cast<uint16_t>(20 + udpLength);
  std::vector<uint8_t> f(14 + total, 0);
  // Multicast destination MAC 01:00:5e + low 23 bits of the group address.
  const uint8_t mac[6] = {0x01, 0x00, 0x5e, static_cast<uint8_t>((destination >> 16) & 0x7F),
                          static_cast<uint8_t>(destination >> 8), static_cast<uint8_t>(destination)};
  for (int i = 0; i < 6; ++i) f[i] = mac[i];
  f[6] = 0x02;
  f[11] = 0x01;
  f[12] = 0x08;
  f[13] = 0x00;
  uint8_t* ip = f.data() + 14;
  ip[0] = 0x45;
  ip[2] = static_cast<uint8_t>(total >> 8);
  ip[3] = static_cast<uint8_t>(total);
  ip[8] = 1;   // TTL
  ip[9] = 17;  // UDP
  const uint32_t source = 0x0A000001;
  for (int i = 0; i < 4; ++i) {
    ip[12 + i] = static_cast<uint8_t>(source >> (24 - 8 * i));
    ip[16 + i] = static_cast<uint8_t>(destination >> (24 - 8 * i));
  }
  uint32_t sum = 0;
  for (int i = 0; i < 20; i += 2) sum += static_cast<uint32_t>(ip[i] << 8 | ip[i + 1]);
  while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
  const uint16_t ipSum = static_cast<uint16_t>(~sum);
  ip[10] = static_cast<uint8_t>(ipSum >> 8);
  ip[11] = static_cast<uint8_t>(ipSum);
  uint8_t* udp = ip + 20;
  udp[0] = 0x03;  // source port 1000
  udp[1] = 0xE8;
  udp[2] = static_cast<uint8_t>(port >> 8);
  udp[3] = static_cast<uint8_t>(port);
  udp[4] = static_cast<uint8_t>(udpLength >> 8);
  udp[5] = static_cast<uint8_t>(udpLength);
  for (size_t i = 0; i < payload.size(); ++i) udp[8 + i] = static_cast<uint8_t>(payload[i]);
  if (withChecksum) {
    sum = 0;
    for (int i = 12; i < 20; i += 2) sum += static_cast<uint32_t>(ip[i] << 8 | ip[i + 1]);
    sum += 17 + udpLength;
    for (uint32_t i = 0; i < udpLength; i += 2) {
      const uint32_t hi = udp[i];
      const uint32_t lo = i + 1 < udpLength ? udp[i + 1] : 0;
      sum += hi << 8 | lo;
    }
    while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
    uint16_t udpSum = static_cast<uint16_t>(~sum);
    if (udpSum == 0) udpSum = 0xFFFF;  // 0 means "none" on the wire
    udp[6] = static_cast<uint8_t>(udpSum >> 8);
    udp[7] = static_cast<uint8_t>(udpSum);
  }
  return f;
}

}  // namespace kovren::iec450::testing

// The radar network protocol's datagrams (see RadarProtocol.h).
#include "platform/radar/RadarProtocol.h"

#include <algorithm>

namespace kovren::radar {

namespace {

constexpr uint8_t kMagic[4] = {'K', 'V', 'R', 'D'};
constexpr uint8_t kVersion = 1;

uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
uint32_t Get32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
         static_cast<uint32_t>(p[2]) << 8 | p[3];
}
void Put16(std::vector<uint8_t>& v, uint16_t x) {
  v.push_back(static_cast<uint8_t>(x >> 8));
  v.push_back(static_cast<uint8_t>(x));
}
void Put32(std::vector<uint8_t>& v, uint32_t x) {
  Put16(v, static_cast<uint16_t>(x >> 16));
  Put16(v, static_cast<uint16_t>(x));
}

std::vector<uint8_t> Header(DatagramType type, uint32_t sequence, std::string_view name,
                            size_t payload) {
  std::vector<uint8_t> v;
  v.reserve(kHeaderSize + payload);
  v.insert(v.end(), kMagic, kMagic + 4);
  v.push_back(kVersion);
  v.push_back(static_cast<uint8_t>(type));
  Put16(v, static_cast<uint16_t>(payload));
  Put32(v, sequence);
  for (size_t i = 0; i < 8; ++i) v.push_back(i < name.size() ? static_cast<uint8_t>(name[i]) : 0);
  return v;
}

}  // namespace

const char* RefusalText(Refusal r) {
  switch (r) {
    case Refusal::None: return "accepted";
    case Refusal::Short: return "shorter than the header";
    case Refusal::Magic: return "not a radar datagram (magic)";
    case Refusal::Version: return "unknown version";
    case Refusal::Type: return "unknown type";
    case Refusal::Length: return "payload length field differs from the size received";
    case Refusal::PayloadSize: return "payload size wrong for its type";
    case Refusal::Name: return "sender name empty or not printable";
    case Refusal::Value: return "field out of range";
  }
  return "?";
}

Refusal Decode(std::span<const uint8_t> b, Datagram* out) {
  if (b.size() < kHeaderSize) return Refusal::Short;
  if (!std::equal(kMagic, kMagic + 4, b.begin())) return Refusal::Magic;
  if (b[4] != kVersion) return Refusal::Version;
  const uint8_t type = b[5];
  if (type < 1 || type > 3) return Refusal::Type;
  const size_t length = Get16(&b[6]);
  if (length != b.size() - kHeaderSize) return Refusal::Length;
  out->type = static_cast<DatagramType>(type);
  out->sequence = Get32(&b[8]);
  out->sender.clear();
  size_t n = 0;
  while (n < 8 && b[12 + n] != 0) ++n;
  if (n == 0) return Refusal::Name;
  for (size_t i = 0; i < 8; ++i) {
    const uint8_t c = b[12 + i];
    if (i < n && (c < 0x21 || c > 0x7E)) return Refusal::Name;
    if (i >= n && c != 0) return Refusal::Name;  // nothing after the first zero
  }
  out->sender.assign(reinterpret_cast<const char*>(&b[12]), n);
  const uint8_t* p = b.data() + kHeaderSize;
  switch (out->type) {
    case DatagramType::Host:
      if (length != 0) return Refusal::PayloadSize;
      return Refusal::None;
    case DatagramType::Status: {
      if (length != 8) return Refusal::PayloadSize;
      StatusBody& s = out->status;
      s.transmitState = p[0];
      s.rangeCode = p[1];
      s.sweepsPerTurn = Get16(p + 2);
      s.samples = Get16(p + 4);
      s.periodMs = Get16(p + 6);
      if ((s.transmitState != 1 && s.transmitState != 2) || s.rangeCode > kMaxRangeCode ||
          s.sweepsPerTurn == 0 || s.sweepsPerTurn > kAngleSteps || s.samples == 0 ||
          s.samples > kMaxSamples)
        return Refusal::Value;
      return Refusal::None;
    }
    case DatagramType::Sweep: {
      if (length < 12) return Refusal::PayloadSize;
      SweepBody& s = out->sweep;
      s.angle = Get16(p);
      s.angleOffset = Get16(p + 2);
      s.rangeCode = Get16(p + 4);
      s.samplesPerRange = Get16(p + 6);
      const size_t count = Get16(p + 8);
      if (count == 0 || count > kMaxSamples) return Refusal::Value;
      if (length != 12 + count) return Refusal::PayloadSize;
      if (s.angle >= kAngleSteps || s.angleOffset >= kAngleSteps || s.rangeCode > kMaxRangeCode ||
          s.samplesPerRange > kMaxSamples || Get16(p + 10) != 0)
        return Refusal::Value;
      s.samples = std::span<const uint8_t>(p + 12, count);
      return Refusal::None;
    }
  }
  return Refusal::Type;
}

std::vector<uint8_t> EncodeHost(uint32_t sequence, std::string_view name) {
  return Header(DatagramType::Host, sequence, name, 0);
}

std::vector<uint8_t> EncodeStatus(uint32_t sequence, std::string_view name, const StatusBody& s) {
  auto v = Header(DatagramType::Status, sequence, name, 8);
  v.push_back(s.transmitState);
  v.push_back(s.rangeCode);
  Put16(v, s.sweepsPerTurn);
  Put16(v, s.samples);
  Put16(v, s.periodMs);
  return v;
}

std::vector<uint8_t> EncodeSweep(uint32_t sequence, std::string_view name, uint16_t angle,
                                 uint16_t angleOffset, uint16_t rangeCode,
                                 uint16_t samplesPerRange, std::span<const uint8_t> samples) {
  const size_t n = std::min(samples.size(), kMaxSamples);
  auto v = Header(DatagramType::Sweep, sequence, name, 12 + n);
  Put16(v, angle);
  Put16(v, angleOffset);
  Put16(v, rangeCode);
  Put16(v, samplesPerRange);
  Put16(v, static_cast<uint16_t>(n));
  Put16(v, 0);
  v.insert(v.end(), samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(n));
  return v;
}

}  // namespace kovren::radar

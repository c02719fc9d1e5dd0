// fuzz-deps: platform_radar
// Radar network datagrams: the reader never reads past the datagram, and a
// datagram it accepts is exactly what the encoder writes for the values it
// read (so nothing is accepted that a sender of the protocol cannot send).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <algorithm>
#include <span>
#include <vector>

#include "platform/radar/RadarProtocol.h"

using namespace kovren::radar;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> in(data, size);
  Datagram d;
  if (Decode(in, &d) != Refusal::None) return 0;
  std::vector<uint8_t> again;
  switch (d.type) {
    case DatagramType::Host: again = EncodeHost(d.sequence, d.sender); break;
    case DatagramType::Status: again = EncodeStatus(d.sequence, d.sender, d.status); break;
    case DatagramType::Sweep:
      if (d.sweep.samples.data() < data || d.sweep.samples.data() + d.sweep.samples.size() > data + size)
        std::abort();
      again = EncodeSweep(d.sequence, d.sender, d.sweep.angle, d.sweep.angleOffset, d.sweep.rangeCode,
                          d.sweep.samplesPerRange, d.sweep.samples);
      break;
  }
  if (again.size() != size || !std::equal(again.begin(), again.end(), data)) std::abort();
  return 0;
}

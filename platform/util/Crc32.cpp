#include "platform/util/Crc32.h"

#include <array>
#include <climits>
#include <zlib.h>

namespace kovren::util {

namespace {
constexpr std::array<uint32_t, 256> MakeTable() {
  std::array<uint32_t, 256> t{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[n] = c;
  }
  return t;
}
constexpr std::array<uint32_t, 256> kTable = MakeTable();
static_assert(kTable[1] == 0x77073096u && kTable[255] == 0x2D02EF8Du);
}  // namespace

const uint32_t* Crc32Table() { return kTable.data(); }

uint32_t Crc32Raw(std::span<const uint8_t> data, uint32_t start) {
  uint32_t crc = start;
  for (uint8_t b : data) crc = Crc32Update(b, crc);
  return crc;
}

uint32_t Crc32(std::span<const uint8_t> data, uint32_t crc) {
  // zlib takes uInt lengths; feed large buffers in pieces.
  const uint8_t* p = data.data();
  size_t left = data.size();
  uLong c = crc;
  while (left > 0) {
    uInt n = left > UINT_MAX ? UINT_MAX : static_cast<uInt>(left);
    c = ::crc32(c, p, n);
    p += n;
    left -= n;
  }
  return static_cast<uint32_t>(c);
}

}  // namespace kovren::util

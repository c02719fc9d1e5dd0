#include "platform/com/Guid.h"

#include <sys/random.h>

#include <cerrno>

namespace kovren::com {

HRESULT CoCreateGuid(Guid* out) {
  if (!out) return E_POINTER;
  std::array<uint8_t, 16> bytes{};
  size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::getrandom(bytes.data() + got, bytes.size() - got, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      return E_FAIL;
    }
    got += static_cast<size_t>(n);
  }
  bytes[7] = static_cast<uint8_t>((bytes[7] & 0x0F) | 0x40);  // version 4 (Data3's high nibble)
  bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
  *out = Guid::FromBytes(bytes);
  return S_OK;
}


util::Result<Guid> Guid::Parse(std::string_view text) {
  std::string_view why;
  std::optional<Guid> g = TryParse(text, &why);
  if (!g) return util::MakeError("GUID text '" + std::string(text) + "': " + std::string(why));
  return *g;
}

std::string Guid::ToString() const {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string s = "{";
  auto put = [&s](uint32_t v, int nibbles) {
    for (int shift = 4 * (nibbles - 1); shift >= 0; shift -= 4) s += kHex[(v >> shift) & 0xF];
  };
  put(Data1, 8);
  s += '-';
  put(Data2, 4);
  s += '-';
  put(Data3, 4);
  s += '-';
  put(Data4[0], 2);
  put(Data4[1], 2);
  s += '-';
  for (int i = 2; i < 8; ++i) put(Data4[i], 2);
  s += '}';
  return s;
}

std::array<uint8_t, 16> Guid::ToBytes() const {
  std::array<uint8_t, 16> b{};
  for (int i = 0; i < 4; ++i) b[i] = static_cast<uint8_t>(Data1 >> (8 * i));
  for (int i = 0; i < 2; ++i) b[4 + i] = static_cast<uint8_t>(Data2 >> (8 * i));
  for (int i = 0; i < 2; ++i) b[6 + i] = static_cast<uint8_t>(Data3 >> (8 * i));
  for (int i = 0; i < 8; ++i) b[8 + i] = Data4[i];
  return b;
}

Guid Guid::FromBytes(const std::array<uint8_t, 16>& b) {
  Guid g;
  g.Data1 = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
            static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
  g.Data2 = static_cast<uint16_t>(b[4] | b[5] << 8);
  g.Data3 = static_cast<uint16_t>(b[6] | b[7] << 8);
  for (int i = 0; i < 8; ++i) g.Data4[i] = b[8 + i];
  return g;
}

}  // namespace kovren::com

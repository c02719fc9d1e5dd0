// Windows-1252 to UTF-16 at the drawing boundary. Private to platform/gdi.
#pragma once

#include <string>
#include <string_view>

namespace kovren::gdi {

// The code page's characters 0x80..0x9F; the other bytes are their own
// code points. The five unassigned bytes map to the C1 controls, as
// Windows' own conversion does.
inline constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

inline char16_t Cp1252ToUtf16(unsigned char c) {
  return (c >= 0x80 && c < 0xA0) ? kCp1252High[c - 0x80] : char16_t(c);
}

inline std::u16string Cp1252ToUtf16(std::string_view s) {
  std::u16string out;
  out.reserve(s.size());
  for (char c : s) out.push_back(Cp1252ToUtf16(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace kovren::gdi

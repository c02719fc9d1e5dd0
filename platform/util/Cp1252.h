// Windows-1252, the program's 8-bit text, and the one rule for texts written
// in the sources.
//
// Source files are UTF-8. A text of the program is Windows-1252, so a string
// literal holding a character beyond ASCII is written with the `_ansi`
// suffix: "± 1 m"_ansi is the Windows-1252 text "\xB1 1 m", converted when
// the program is compiled. A literal that is not valid UTF-8, or holds a
// character Windows-1252 has no byte for, does not compile. Without the
// suffix such a literal would reach the screen as its UTF-8 bytes read as
// Windows-1252 ("Â± 1 m"); a check over the source tree finds any.
//
// The conversion table is the one every run-time conversion of Text.h uses.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace kovren::util {

// Code points of the bytes 0x80..0x9F; the rest of Windows-1252 is Latin-1.
// The five bytes Windows-1252 leaves undefined stand for the C1 controls of
// the same value, as on Windows.
inline constexpr std::array<char16_t, 32> kCp1252HighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

constexpr char32_t Cp1252ToCodePoint(uint8_t byte) {
  if (byte >= 0x80 && byte <= 0x9F) return kCp1252HighControls[byte - 0x80];
  return byte;
}

// -1 for a code point without a Windows-1252 byte.
constexpr int CodePointToCp1252(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
  for (size_t i = 0; i < kCp1252HighControls.size(); ++i)
    if (kCp1252HighControls[i] == cp) return static_cast<int>(0x80 + i);
  return -1;
}

namespace source_text {

// A UTF-8 string literal as a template argument.
template <size_t N>
struct Utf8Literal {
  char bytes[N] = {};
  consteval Utf8Literal(const char (&s)[N]) {  // NOLINT: implicit by design
    for (size_t i = 0; i < N; ++i) bytes[i] = s[i];
  }
};

// Reached only while compiling a literal that breaks the rule: the compiler
// then names this function in its error.
inline void LiteralIsNotUtf8OrHasNoWindows1252Form() {}

template <size_t N>
struct Converted {
  char text[N] = {};  // Windows-1252, NUL-terminated (never longer than the UTF-8)
  size_t size = 0;
};

template <size_t N>
consteval Converted<N> ToCp1252(const Utf8Literal<N>& in) {
  Converted<N> out;
  const size_t n = N - 1;  // without the terminating NUL
  for (size_t i = 0; i < n;) {
    const auto b0 = static_cast<uint8_t>(in.bytes[i]);
    char32_t cp = 0;
    size_t len = 0;
    if (b0 < 0x80) {
      cp = b0, len = 1;
    } else if ((b0 & 0xE0) == 0xC0) {
      cp = b0 & 0x1F, len = 2;
    } else if ((b0 & 0xF0) == 0xE0) {
      cp = b0 & 0x0F, len = 3;
    } else {
      LiteralIsNotUtf8OrHasNoWindows1252Form();  // 4-byte forms have no 1252 byte either
    }
    if (i + len > n) LiteralIsNotUtf8OrHasNoWindows1252Form();
    for (size_t k = 1; k < len; ++k) {
      const auto b = static_cast<uint8_t>(in.bytes[i + k]);
      if ((b & 0xC0) != 0x80) LiteralIsNotUtf8OrHasNoWindows1252Form();
      cp = (cp << 6) | (b & 0x3F);
    }
    if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800)) LiteralIsNotUtf8OrHasNoWindows1252Form();
    const int byte = CodePointToCp1252(cp);
    if (byte < 0) LiteralIsNotUtf8OrHasNoWindows1252Form();
    out.text[out.size++] = static_cast<char>(byte);
    i += len;
  }
  return out;
}

template <Utf8Literal S>
inline constexpr Converted<sizeof(S.bytes)> kConverted = ToCp1252(S);

}  // namespace source_text

}  // namespace kovren::util

namespace kovren {

// "° ± µ"_ansi: the literal as Windows-1252 (a NUL-terminated constant),
// for all of the program's code.
template <util::source_text::Utf8Literal S>
constexpr const char* operator""_ansi() {
  return util::source_text::kConverted<S>.text;
}

}  // namespace kovren

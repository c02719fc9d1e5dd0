// The program's text: 8-bit Windows-1252 ("ANSI") in std::string.
//
// Conversions to and from Unicode (UTF-8, UTF-16 in memory and as LE/BE
// byte streams), the text-file reader and the UTF-16 writer, Windows-1252
// case rules, trimming and splitting, locale-independent printf formatting,
// number parsing in the strict (std::from_chars) and the Delphi manner, and
// the C run time's 15-bit pseudo-random sequence.
//
// Everything here is stateless and callable from any thread, except the
// random source, whose state is per thread (as the C run time's is).
#pragma once

#include <clocale>
#include <cstdarg>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <locale.h>

#include "platform/util/FileIo.h"

namespace kovren::util {

// A text that does not convert to the wanted value (Delphi's EConvertError).
class EConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// ---------------------------------------------------------------------------
// Windows-1252 <-> Unicode
//
// Every byte maps to one code point. The five bytes Windows-1252 leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to U+0081, U+008D, U+008F,
// U+0090, U+009D and back, as Windows does. A character without a
// Windows-1252 form becomes '?'. Malformed input (invalid UTF-8, unpaired
// surrogates) becomes U+FFFD in Unicode output and '?' in 8-bit output;
// nothing is ever read outside the input.

char32_t AnsiToCodePoint(uint8_t byte);
// '?' for a code point without a Windows-1252 form.
uint8_t CodePointToAnsi(char32_t cp);

std::string AnsiToUtf8(std::string_view ansi);
std::string Utf8ToAnsi(std::string_view utf8);
std::u16string AnsiToUtf16(std::string_view ansi);
std::string Utf16ToAnsi(std::u16string_view utf16);
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

enum class ByteOrder { LittleEndian, BigEndian };

// UTF-16 code units as bytes, optionally led by the byte order mark
// (FF FE little-endian, FE FF big-endian).
std::string Utf16ToBytes(std::u16string_view utf16, ByteOrder order, bool withBom);
// Bytes as UTF-16 code units (no mark is looked for); an odd last byte is
// not part of the text.
std::u16string Utf16FromBytes(std::span<const uint8_t> bytes, ByteOrder order);

// ---------------------------------------------------------------------------
// Text files

// How a file's bytes were recognised by DetectTextEncoding.
enum class TextEncoding {
  Ansi,     // no mark: 8-bit text taken byte for byte
  Utf16LE,  // FF FE and at least one byte after it
  Utf16BE,  // FE FF and at least one byte after it
  Utf8Bom,  // EF BB BF
};

// What the reader does with a file that starts with the UTF-8 mark.
enum class Utf8BomMode {
  Convert,    // drop the mark and convert the UTF-8 text to Windows-1252
  KeepBytes,  // take the file byte for byte, mark included
};

// The encoding named by the file's first bytes. A file holding only a
// two-byte UTF-16 mark counts as 8-bit text.
TextEncoding DetectTextEncoding(std::span<const uint8_t> bytes);
// Number of mark bytes at the start for that encoding (0, 2 or 3).
size_t BomLength(TextEncoding encoding);
// Bytes of a text in the given encoding (without its mark: skip
// BomLength first) as Windows-1252 text. For UTF-16 an odd last byte is
// dropped.
std::string DecodeText(std::span<const uint8_t> bytes, TextEncoding encoding);
// Windows-1252 text in the given encoding, without a mark.
std::string EncodeText(std::string_view ansi, TextEncoding encoding);

// Reads a whole text file into Windows-1252 text. UTF-16LE (FF FE) and
// UTF-16BE (FE FF) files are converted (a file holding only the two-byte
// mark is returned byte for byte); a UTF-8 file with its mark is converted or
// kept as `utf8Bom` says; any other file is returned byte for byte. A missing
// file gives FileStatus::Missing, an empty one FileStatus::Empty, one that
// cannot be opened or read FileStatus::Unreadable. `out` (and `encoding`,
// when given) are set only on success.
FileResult ReadTextFile(const std::string& path, std::string& out,
                        Utf8BomMode utf8Bom = Utf8BomMode::Convert,
                        TextEncoding* encoding = nullptr);

// Writes Windows-1252 text as a UTF-16LE file with the mark FF FE (two bytes
// per code unit, no terminator), replacing the file through WriteFileAtomic:
// on failure the old file is kept.
FileResult WriteTextFileUtf16(const std::string& path, std::string_view ansi);

// ---------------------------------------------------------------------------
// Windows-1252 case rules
//
// Letters pair as in Windows-1252: a-z/A-Z, 0xE0-0xFE/0xC0-0xDE (except the
// signs 0xF7/0xD7), 0x9A/0x8A (s caron), 0x9C/0x8C (oe), 0x9E/0x8E (z caron),
// 0xFF/0x9F (y diaeresis). 0xDF (sharp s), 0xB5 (micro) and 0x83 (florin)
// have no partner and stay as they are.

char AnsiUpperChar(char c);
char AnsiLowerChar(char c);
std::string AnsiUpperCase(std::string_view s);
std::string AnsiLowerCase(std::string_view s);

// Compares without regard to case: byte order of the upper-case forms
// (an ordinal comparison, not a language collation). <0, 0 or >0.
int AnsiCompareText(std::string_view a, std::string_view b);
bool AnsiSameText(std::string_view a, std::string_view b);
// Position of `needle` in `haystack` at or after `from`, without regard to
// case; std::string::npos when absent. An empty needle is found at `from`
// (when `from` is inside or at the end of the haystack).
size_t AnsiFindText(std::string_view haystack, std::string_view needle, size_t from = 0);

// ---------------------------------------------------------------------------
// Trimming and splitting

// Delphi's Trim: removes leading and trailing characters up to and
// including the blank (control characters too).
std::string Trim(std::string_view s);
std::string TrimLeft(std::string_view s);
std::string TrimRight(std::string_view s);

// Splits at every `separator`; n separators give n + 1 fields, empty ones
// included unless `skipEmpty`. An empty text gives one empty field (none
// with `skipEmpty`).
std::vector<std::string> Split(std::string_view s, char separator, bool skipEmpty = false);

// ---------------------------------------------------------------------------
// Formatting

// printf formatting with "." as the decimal point whatever the process
// locale (the GUI library sets the user's locale at start-up). Output of
// any length.
std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string VFormat(const char* fmt, va_list args) __attribute__((format(printf, 1, 0)));

// Makes the C locale the calling thread's locale for the lifetime of the
// object, so that the C library's number formatting and parsing (printf,
// sscanf, strtod) use "."; the thread's previous locale comes back after.
class ScopedCLocale {
 public:
  ScopedCLocale();
  ~ScopedCLocale();
  ScopedCLocale(const ScopedCLocale&) = delete;
  ScopedCLocale& operator=(const ScopedCLocale&) = delete;

 private:
  locale_t previous_;
};

// Delphi's FloatToStr: the shortest general form of up to 15 significant
// digits, "." as decimal point, exponent written "E" without "+" or leading
// zeros ("1E20", "1.5E-7"); 10.0 gives "10", -0.0 gives "0". Infinities and
// NaN give "INF", "-INF" and "NAN".
std::string FloatToStr(double value);

// ---------------------------------------------------------------------------
// Number parsing

// Strict parsers for fields of outside input: the whole text must be the
// number (std::from_chars: optional '-', no '+', no blanks). Decimal
// integers; ParseDouble takes "." as decimal point and an optional exponent
// and refuses infinities and NaN. nullopt for anything else, out-of-range
// values included.
std::optional<int32_t> ParseInt32(std::string_view text);
std::optional<int64_t> ParseInt64(std::string_view text);
std::optional<uint32_t> ParseUInt32(std::string_view text);
std::optional<double> ParseDouble(std::string_view text);

// Delphi's StrToInt rules: leading blanks (spaces) skipped, then an optional
// sign, then decimal digits, or hexadecimal digits after "$", "0x", "0X",
// "x" or "X". Nothing may follow the digits, not even a blank. Decimal
// values must fit in 32 bits; hexadecimal ones may use all 32 bits
// ("$FFFFFFFF" is -1).
bool TryStrToInt(std::string_view text, int32_t& value);
int32_t StrToIntDef(std::string_view text, int32_t defaultValue);
// Throws EConvertError("'<text>' is not a valid integer value").
int32_t StrToInt(std::string_view text);

// Delphi's StrToFloat rules with "." as decimal point: blanks before and
// after allowed, optional sign, digits with an optional decimal point
// (at least one digit), optional exponent "E"/"e" with optional sign and at
// least one digit. Results that overflow a double fail.
bool TryStrToFloat(std::string_view text, double& value);
double StrToFloatDef(std::string_view text, double defaultValue);
// Throws EConvertError("'<text>' is not a valid floating point value").
double StrToFloat(std::string_view text);

// ---------------------------------------------------------------------------
// The C run time's 15-bit pseudo-random sequence

// rand() of the Microsoft C run time, on which the program's use of random
// numbers relies: state = state * 214013 + 2531011 (mod 2^32), result
// (state >> 16) & 0x7FFF. The state starts at 1.
class MsvcRandom {
 public:
  static constexpr int kRandMax = 32767;

  explicit MsvcRandom(uint32_t seed = 1) : state_(seed) {}
  void seed(uint32_t seed) { state_ = seed; }
  // 0 .. kRandMax.
  int next() {
    state_ = state_ * 214013u + 2531011u;
    return static_cast<int>((state_ >> 16) & 0x7FFFu);
  }

 private:
  uint32_t state_;
};

constexpr int kRandMax = MsvcRandom::kRandMax;

// rand() and srand() on the calling thread's own sequence, which starts as
// if seeded with 1 (the C run time keeps this state per thread).
int Rand();
void SRand(uint32_t seed);

}  // namespace kovren::util

#include "platform/util/Text.h"

#include "platform/util/Cp1252.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kovren::util {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one UTF-8 sequence at s[i]; advances i past it. Malformed input
// gives U+FFFD and consumes the longest prefix that could have started a
// valid sequence (at least one byte), as the Unicode standard recommends.
char32_t NextUtf8(std::string_view s, size_t& i) {
  const auto b0 = static_cast<uint8_t>(s[i]);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  int len;
  char32_t cp;
  uint8_t lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2;
    cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3;
    cp = b0 & 0x0F;
    if (b0 == 0xE0) lo = 0xA0;  // no overlong forms
    if (b0 == 0xED) hi = 0x9F;  // no surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4;
    cp = b0 & 0x07;
    if (b0 == 0xF0) lo = 0x90;  // no overlong forms
    if (b0 == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
  } else {
    ++i;
    return kReplacement;
  }
  ++i;
  for (int k = 1; k < len; ++k) {
    if (i >= s.size()) return kReplacement;
    const auto b = static_cast<uint8_t>(s[i]);
    if (k == 1 ? (b < lo || b > hi) : (b < 0x80 || b > 0xBF)) return kReplacement;
    cp = (cp << 6) | (b & 0x3F);
    ++i;
  }
  return cp;
}

// Decodes one code point at u[i]; an unpaired surrogate gives U+FFFD.
char32_t NextUtf16(std::u16string_view u, size_t& i) {
  char16_t c = u[i++];
  if (c < 0xD800 || c > 0xDFFF) return c;
  if (c <= 0xDBFF && i < u.size() && u[i] >= 0xDC00 && u[i] <= 0xDFFF) {
    char32_t cp = 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (u[i] - 0xDC00);
    ++i;
    return cp;
  }
  return kReplacement;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

void AppendUtf16(std::u16string& out, char32_t cp) {
  if (cp < 0x10000) {
    out += static_cast<char16_t>(cp);
  } else {
    cp -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (cp >> 10));
    out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
  }
}

constexpr std::array<uint8_t, 256> MakeUpperTable() {
  std::array<uint8_t, 256> t{};
  for (int i = 0; i < 256; ++i) t[i] = static_cast<uint8_t>(i);
  for (int c = 'a'; c <= 'z'; ++c) t[c] = static_cast<uint8_t>(c - 32);
  for (int c = 0xE0; c <= 0xFE; ++c)
    if (c != 0xF7) t[c] = static_cast<uint8_t>(c - 32);
  t[0x9A] = 0x8A;
  t[0x9C] = 0x8C;
  t[0x9E] = 0x8E;
  t[0xFF] = 0x9F;
  return t;
}

constexpr std::array<uint8_t, 256> MakeLowerTable() {
  std::array<uint8_t, 256> upper = MakeUpperTable();
  std::array<uint8_t, 256> t{};
  for (int i = 0; i < 256; ++i) t[i] = static_cast<uint8_t>(i);
  for (int i = 0; i < 256; ++i)
    if (upper[i] != i) t[upper[i]] = static_cast<uint8_t>(i);
  return t;
}

constexpr std::array<uint8_t, 256> kUpper = MakeUpperTable();
constexpr std::array<uint8_t, 256> kLower = MakeLowerTable();
static_assert(kUpper[0xE9] == 0xC9 && kLower[0xC9] == 0xE9);
static_assert(kUpper[0xFF] == 0x9F && kLower[0x9F] == 0xFF);
static_assert(kUpper[0xDF] == 0xDF && kUpper[0xB5] == 0xB5 && kUpper[0xF7] == 0xF7);

inline uint8_t Up(char c) { return kUpper[static_cast<uint8_t>(c)]; }

locale_t CLocale() {
  // Created once and never freed: threads may hold it as their locale
  // until the process ends.
  static locale_t c = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c;
}

thread_local MsvcRandom t_random;

}  // namespace

// ---------------------------------------------------------------------------

char32_t AnsiToCodePoint(uint8_t byte) { return Cp1252ToCodePoint(byte); }

uint8_t CodePointToAnsi(char32_t cp) {
  const int byte = CodePointToCp1252(cp);
  return byte < 0 ? '?' : static_cast<uint8_t>(byte);
}

std::string AnsiToUtf8(std::string_view ansi) {
  std::string out;
  out.reserve(ansi.size() + ansi.size() / 4);
  for (char c : ansi) AppendUtf8(out, AnsiToCodePoint(static_cast<uint8_t>(c)));
  return out;
}

std::string Utf8ToAnsi(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) out += static_cast<char>(CodePointToAnsi(NextUtf8(utf8, i)));
  return out;
}

std::u16string AnsiToUtf16(std::string_view ansi) {
  std::u16string out;
  out.reserve(ansi.size());
  for (char c : ansi) out += static_cast<char16_t>(AnsiToCodePoint(static_cast<uint8_t>(c)));
  return out;
}

std::string Utf16ToAnsi(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (size_t i = 0; i < utf16.size();) out += static_cast<char>(CodePointToAnsi(NextUtf16(utf16, i)));
  return out;
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) AppendUtf16(out, NextUtf8(utf8, i));
  return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size() * 3 / 2);
  for (size_t i = 0; i < utf16.size();) AppendUtf8(out, NextUtf16(utf16, i));
  return out;
}

std::string Utf16ToBytes(std::u16string_view utf16, ByteOrder order, bool withBom) {
  std::string out;
  out.reserve(utf16.size() * 2 + 2);
  auto put = [&](char16_t u) {
    char lo = static_cast<char>(u & 0xFF), hi = static_cast<char>(u >> 8);
    if (order == ByteOrder::LittleEndian) {
      out += lo;
      out += hi;
    } else {
      out += hi;
      out += lo;
    }
  };
  if (withBom) put(0xFEFF);
  for (char16_t u : utf16) put(u);
  return out;
}

std::u16string Utf16FromBytes(std::span<const uint8_t> bytes, ByteOrder order) {
  std::u16string out;
  out.reserve(bytes.size() / 2);
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    uint8_t a = bytes[i], b = bytes[i + 1];
    out += order == ByteOrder::LittleEndian ? static_cast<char16_t>(a | (b << 8))
                                            : static_cast<char16_t>((a << 8) | b);
  }
  return out;
}

// ---------------------------------------------------------------------------

TextEncoding DetectTextEncoding(std::span<const uint8_t> bytes) {
  if (bytes.size() > 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) return TextEncoding::Utf16LE;
  if (bytes.size() > 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) return TextEncoding::Utf16BE;
  if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF)
    return TextEncoding::Utf8Bom;
  return TextEncoding::Ansi;
}

size_t BomLength(TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::Utf16LE:
    case TextEncoding::Utf16BE:
      return 2;
    case TextEncoding::Utf8Bom:
      return 3;
    case TextEncoding::Ansi:
      break;
  }
  return 0;
}

std::string DecodeText(std::span<const uint8_t> bytes, TextEncoding encoding) {
  auto body = bytes;
  switch (encoding) {
    case TextEncoding::Utf16LE:
      return Utf16ToAnsi(Utf16FromBytes(body, ByteOrder::LittleEndian));
    case TextEncoding::Utf16BE:
      return Utf16ToAnsi(Utf16FromBytes(body, ByteOrder::BigEndian));
    case TextEncoding::Utf8Bom:
      return Utf8ToAnsi({reinterpret_cast<const char*>(body.data()), body.size()});
    case TextEncoding::Ansi:
      break;
  }
  return std::string(reinterpret_cast<const char*>(body.data()), body.size());
}

std::string EncodeText(std::string_view ansi, TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::Utf16LE:
      return Utf16ToBytes(AnsiToUtf16(ansi), ByteOrder::LittleEndian, false);
    case TextEncoding::Utf16BE:
      return Utf16ToBytes(AnsiToUtf16(ansi), ByteOrder::BigEndian, false);
    case TextEncoding::Utf8Bom:
      return AnsiToUtf8(ansi);
    case TextEncoding::Ansi:
      break;
  }
  return std::string(ansi);
}

FileResult ReadTextFile(const std::string& path, std::string& out, Utf8BomMode utf8Bom,
                        TextEncoding* encoding) {
  std::vector<uint8_t> bytes;
  FileResult r = ReadFileBytes(path, bytes);
  if (!r) return r;
  if (bytes.empty()) {
    r.status = FileStatus::Empty;
    r.message = "file '" + path + "' is empty";
    return r;
  }
  TextEncoding enc = DetectTextEncoding(bytes);
  if (enc == TextEncoding::Utf8Bom && utf8Bom == Utf8BomMode::KeepBytes) enc = TextEncoding::Ansi;
  out = DecodeText(std::span<const uint8_t>(bytes).subspan(BomLength(enc)), enc);
  if (encoding) *encoding = enc;
  return r;
}

FileResult WriteTextFileUtf16(const std::string& path, std::string_view ansi) {
  return WriteFileAtomic(path, Utf16ToBytes(AnsiToUtf16(ansi), ByteOrder::LittleEndian, true));
}

// ---------------------------------------------------------------------------

char AnsiUpperChar(char c) { return static_cast<char>(Up(c)); }
char AnsiLowerChar(char c) { return static_cast<char>(kLower[static_cast<uint8_t>(c)]); }

std::string AnsiUpperCase(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = AnsiUpperChar(c);
  return out;
}

std::string AnsiLowerCase(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = AnsiLowerChar(c);
  return out;
}

int AnsiCompareText(std::string_view a, std::string_view b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    int d = static_cast<int>(Up(a[i])) - static_cast<int>(Up(b[i]));
    if (d != 0) return d;
  }
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

bool AnsiSameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Up(a[i]) != Up(b[i])) return false;
  return true;
}

size_t AnsiFindText(std::string_view haystack, std::string_view needle, size_t from) {
  if (from > haystack.size() || needle.size() > haystack.size() - from) return std::string::npos;
  for (size_t i = from; i + needle.size() <= haystack.size(); ++i)
    if (AnsiSameText(haystack.substr(i, needle.size()), needle)) return i;
  return std::string::npos;
}

// ---------------------------------------------------------------------------

std::string TrimLeft(std::string_view s) {
  size_t b = 0;
  while (b < s.size() && static_cast<uint8_t>(s[b]) <= ' ') ++b;
  return std::string(s.substr(b));
}

std::string TrimRight(std::string_view s) {
  size_t e = s.size();
  while (e > 0 && static_cast<uint8_t>(s[e - 1]) <= ' ') --e;
  return std::string(s.substr(0, e));
}

std::string Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<uint8_t>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<uint8_t>(s[e - 1]) <= ' ') --e;
  return std::string(s.substr(b, e - b));
}

std::vector<std::string> Split(std::string_view s, char separator, bool skipEmpty) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    size_t pos = s.find(separator, start);
    std::string_view field = s.substr(start, pos == std::string_view::npos ? s.npos : pos - start);
    if (!skipEmpty || !field.empty()) out.emplace_back(field);
    if (pos == std::string_view::npos) break;
    start = pos + 1;
  }
  return out;
}

// ---------------------------------------------------------------------------

ScopedCLocale::ScopedCLocale() : previous_(::uselocale(CLocale())) {}
ScopedCLocale::~ScopedCLocale() { ::uselocale(previous_); }

std::string VFormat(const char* fmt, va_list args) {
  ScopedCLocale cLocale;
  char small[256];
  va_list copy;
  va_copy(copy, args);
  int n = std::vsnprintf(small, sizeof small, fmt, copy);
  va_end(copy);
  if (n < 0) return std::string();
  if (static_cast<size_t>(n) < sizeof small) return std::string(small, static_cast<size_t>(n));
  std::string out(static_cast<size_t>(n) + 1, '\0');
  std::vsnprintf(out.data(), out.size(), fmt, args);
  out.resize(static_cast<size_t>(n));
  return out;
}

std::string Format(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  std::string s = VFormat(fmt, args);
  va_end(args);
  return s;
}

std::string FloatToStr(double value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  if (value == 0) return "0";
  // %.15g chooses fixed or exponent form at the same thresholds as Delphi's
  // general format; only the exponent's spelling differs.
  std::string s = Format("%.15G", value);
  size_t e = s.find('E');
  if (e == std::string::npos) return s;
  std::string mantissa = s.substr(0, e);
  size_t i = e + 1;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  while (i + 1 < s.size() && s[i] == '0') ++i;
  return mantissa + "E" + (negative ? "-" : "") + s.substr(i);
}

// ---------------------------------------------------------------------------

namespace {
template <class T>
std::optional<T> ParseWhole(std::string_view text) {
  T v{};
  const char* b = text.data();
  const char* e = b + text.size();
  if (text.empty()) return std::nullopt;
  auto [p, ec] = std::from_chars(b, e, v);
  if (ec != std::errc() || p != e) return std::nullopt;
  return v;
}
}  // namespace

std::optional<int32_t> ParseInt32(std::string_view text) { return ParseWhole<int32_t>(text); }
std::optional<int64_t> ParseInt64(std::string_view text) { return ParseWhole<int64_t>(text); }
std::optional<uint32_t> ParseUInt32(std::string_view text) { return ParseWhole<uint32_t>(text); }

std::optional<double> ParseDouble(std::string_view text) {
  // from_chars would also take "inf", "nan" and hexadecimal-free forms;
  // only plain decimal numbers are fields of outside input.
  for (char c : text)
    if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
      return std::nullopt;
  auto v = ParseWhole<double>(text);
  if (v && !std::isfinite(*v)) return std::nullopt;
  return v;
}

bool TryStrToInt(std::string_view text, int32_t& value) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  bool hex = false;
  if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
    hex = true;
    ++i;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }
  if (i >= text.size()) return false;
  uint64_t v = 0;
  for (; i < text.size(); ++i) {
    char c = text[i];
    unsigned d;
    if (c >= '0' && c <= '9') {
      d = static_cast<unsigned>(c - '0');
    } else if (hex && c >= 'a' && c <= 'f') {
      d = static_cast<unsigned>(c - 'a' + 10);
    } else if (hex && c >= 'A' && c <= 'F') {
      d = static_cast<unsigned>(c - 'A' + 10);
    } else {
      return false;
    }
    v = v * (hex ? 16 : 10) + d;
    if (v > (hex ? 0xFFFFFFFFull : 0x80000000ull)) return false;
  }
  int64_t r;
  if (hex) {
    r = static_cast<int32_t>(static_cast<uint32_t>(v));
    if (negative) r = -r;
    // -$80000000 and its like wrap as the 32-bit negation does.
    value = static_cast<int32_t>(static_cast<uint32_t>(r));
    return true;
  }
  r = negative ? -static_cast<int64_t>(v) : static_cast<int64_t>(v);
  if (r > INT32_MAX || r < INT32_MIN) return false;
  value = static_cast<int32_t>(r);
  return true;
}

int32_t StrToIntDef(std::string_view text, int32_t defaultValue) {
  int32_t v;
  return TryStrToInt(text, v) ? v : defaultValue;
}

int32_t StrToInt(std::string_view text) {
  int32_t v;
  if (!TryStrToInt(text, v))
    throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
  return v;
}

bool TryStrToFloat(std::string_view text, double& value) {
  size_t b = 0, e = text.size();
  while (b < e && text[b] == ' ') ++b;
  while (e > b && text[e - 1] == ' ') --e;
  std::string_view t = text.substr(b, e - b);
  size_t i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
  size_t numStart = i;
  size_t digits = 0;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++digits;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    size_t expDigits = 0;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++expDigits;
    if (expDigits == 0) return false;
  }
  if (i != t.size()) return false;
  // from_chars takes no '+' in the exponent-free sign position; the sign
  // was consumed above and is applied afterwards.
  std::string_view number = t.substr(numStart);
  double v = 0;
  auto [p, ec] = std::from_chars(number.data(), number.data() + number.size(), v);
  if (ec == std::errc::result_out_of_range) {
    // from_chars leaves the value alone; strtod tells overflow (fails)
    // from underflow (a tiny number, 0 as Delphi gives).
    ScopedCLocale cLocale;
    std::string copy(number);
    v = std::strtod(copy.c_str(), nullptr);
    if (std::isinf(v)) return false;
  } else if (ec != std::errc() || p != number.data() + number.size()) {
    return false;
  }
  if (!std::isfinite(v)) return false;
  value = negative ? -v : v;
  return true;
}

double StrToFloatDef(std::string_view text, double defaultValue) {
  double v;
  return TryStrToFloat(text, v) ? v : defaultValue;
}

double StrToFloat(std::string_view text) {
  double v;
  if (!TryStrToFloat(text, v))
    throw EConvertError("'" + std::string(text) + "' is not a valid floating point value");
  return v;
}

// ---------------------------------------------------------------------------

int Rand() { return t_random.next(); }
void SRand(uint32_t seed) { t_random.seed(seed); }

}  // namespace kovren::util

// fuzz-deps: platform_util
// Text from files and peers: the decoders of every encoding, the number
// readers and the date-time reader must take any bytes without reading
// past them and give results inside their stated ranges.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/util/DateTime.h"
#include "platform/util/Text.h"

using namespace kovren::util;

namespace {
void Check(bool ok) {
  if (!ok) __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> bytes(data, size);
  std::string_view text(reinterpret_cast<const char*>(data), size);

  // Decoding: one 8-bit character per code point, never more than the input.
  for (TextEncoding e : {TextEncoding::Ansi, TextEncoding::Utf16LE, TextEncoding::Utf16BE,
                         TextEncoding::Utf8Bom})
    Check(DecodeText(bytes, e).size() <= size);
  const TextEncoding detected = DetectTextEncoding(bytes);
  Check(BomLength(detected) <= size);
  Check(Utf8ToAnsi(text).size() <= size);

  // Unicode round trips: what comes out as UTF-8 is valid and stable.
  const std::string utf8 = Utf16ToUtf8(Utf8ToUtf16(text));
  Check(Utf16ToUtf8(Utf8ToUtf16(utf8)) == utf8);
  Check(Utf8ToAnsi(AnsiToUtf8(text)) == text);
  Check(Utf16ToAnsi(AnsiToUtf16(text)) == text);

  // Case rules keep the length and fold both ways alike.
  Check(AnsiSameText(AnsiUpperCase(text), AnsiLowerCase(text)));

  // Numbers.
  int32_t i = 0;
  if (TryStrToInt(text, i))
    Check(StrToIntDef(text, 7) == i);
  else
    Check(StrToIntDef(text, 7) == 7 && StrToIntDef(text, 8) == 8);
  double d;
  if (TryStrToFloat(text, d)) Check(std::isfinite(d));
  if (auto p = ParseDouble(text)) Check(std::isfinite(*p));

  // Date-times read from settings: a value that parses is a valid date.
  TDateTime dt;
  if (TryStrToDateTime(text, dt)) {
    int y, m, day;
    DecodeDate(dt, y, m, day);
    Check(y >= 1 && y <= 9999);
    Check(!DateTimeToStr(dt).empty());
  }
  // Patterns are the program's own, but must not misbehave on any text.
  Check(FormatDateTime(text, 42799.5).size() < 64 * size + 64);
  return 0;
}

// fuzz-deps: sensors
// The comma tokenizer, the IEC 61162-1 field validators and the strict
// field reader on outside text: none may read past its range, and the
// tokenizer must give the buffer back unchanged once stopped.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "sensors/CStrTok.h"
#include "sensors/FieldValidators.h"
#include "sensors/FieldCursor.h"

using namespace kovren;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);

  // Tokenize a NUL-terminated copy in both modes with changing delimiter
  // sets; Stop must restore the buffer.
  for (bool keep : {false, true}) {
    std::vector<char> buf(text.begin(), text.end());
    buf.push_back(0);
    const std::string before(buf.data());
    CStrTok tok;
    tok.keepEmptyFields = keep;
    const char* sets[] = {",", ",*", " ;", "", "\r\n"};
    int i = 0;
    for (char* t = tok.FirstToken(buf.data(), ","); t && i < 10000; t = tok.NextToken(sets[i++ % 5])) {
      if (t < buf.data() || t >= buf.data() + buf.size()) __builtin_trap();
    }
    tok.Stop();
    if (std::string(buf.data()) != before) __builtin_trap();
  }

  // Validators over every split of the text into two ranges.
  const int n = static_cast<int>(text.size());
  for (int cut = 0; cut <= n && cut < 64; ++cut) {
    const char* p = text.data();
    FieldNotInteger(p, 0, cut, true);
    FieldIntegerOutOfRange(p, cut, n, -1000, 1000);
    FieldNotDecimal(p, cut, n, true);
    FieldDecimalOutOfRange(p, 0, cut, 0.0, 360.0);
    FieldNotHex(p, cut, n);
    FieldNotUpperAlpha(p, 0, cut);
    FieldNotUpperAlnum(p, cut, n);
    FieldNotAlnum(p, 0, cut);
    FieldHasReservedChars(p, cut, n);
    FieldNotSixBit(p, cut);
  }

  FieldCursor f(text);
  for (int i = 0; i < f.Count() && i < 16; ++i) {
    int32_t d, h, m;
    double mins, s;
    f.Number(i);
    f.Integer(i);
    f.Char(i, ' ');
    f.DegreesMinutes(i, 2 + (i & 1), d, mins);
    if (f.ok() && (mins < 0 || mins >= 60)) __builtin_trap();
    f.Time(i, h, m, s);
  }
  return 0;
}

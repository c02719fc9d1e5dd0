// The common frame of the field-by-field parsers and the field tests they
// share. Private to sensors/: the field parsers, and the sentence handlers
// that check their fields by the same rules.
#pragma once

#include <array>
#include <cstring>
#include <string_view>

#include "sensors/CStrTok.h"
#include "sensors/CheckedNumbers.h"
#include "sensors/FieldParsers.h"
#include "sensors/FieldValidators.h"

namespace kovren::parsers {

// The fields of one sentence: field 0 is the address, 1..Count() the data
// fields. The views point into the object's own copy of the line.
class SentenceFieldList {
 public:
  // Applies the frame: the line must be present, `minLength` to 77
  // characters long and free of reserved characters after its start
  // character. False when the frame refuses it.
  bool Split(std::string_view line, int minLength) {
    count_ = 0;
    if (line.data() == nullptr) return false;
    if (line.size() < static_cast<size_t>(minLength) || line.size() > kMaxParsedSentence) return false;
    const int n = static_cast<int>(line.size());
    if (FieldHasReservedChars(line.data(), 1, n)) return false;
    std::memcpy(buffer_, line.data(), line.size());
    buffer_[n] = 0;
    CStrTok tok;
    tok.keepEmptyFields = true;
    char* t = tok.FirstToken(buffer_, ",");
    if (!t) return false;
    fields_[0] = std::string_view(t);
    while ((t = tok.NextToken(",")) != nullptr) {
      if (count_ + 1 >= static_cast<int>(fields_.size())) return false;
      fields_[++count_] = std::string_view(t);
    }
    return true;
  }
  int Count() const { return count_; }
  // Field i (1..Count()), empty beyond.
  std::string_view operator[](int i) const {
    return i >= 0 && i <= count_ ? fields_[static_cast<size_t>(i)] : std::string_view();
  }

 private:
  // The tokenizer ends each field with a NUL and puts the comma back when
  // the next field is taken, so the views keep their own lengths.
  char buffer_[kMaxParsedSentence + 1] = {};
  std::array<std::string_view, kMaxParsedSentence + 2> fields_{};
  int count_ = 0;
};

inline int Len(std::string_view f) { return static_cast<int>(f.size()); }

// The value of a field that passed a decimal or integer test; empty, "-"
// and "." read as 0.
double DecimalValue(std::string_view f);
int32_t IntegerValue(std::string_view f);

// Exactly one character of `set`.
inline bool IsOneOf(std::string_view f, const char* set) {
  return f.size() == 1 && f[0] != 0 && std::strchr(set, f[0]) != nullptr;
}

// A decimal without sign. Its value must fit a float, as every decimal the
// parsers take is stored in one: a longer run of digits is refused.
inline bool IsDecimalNoSign(std::string_view f) {
  return !FieldNotDecimal(f.data(), 0, Len(f), false) && FitsFloat(DecimalValue(f));
}
// A decimal with an optional leading minus, within the float range.
inline bool IsDecimal(std::string_view f) {
  return !FieldNotDecimal(f.data(), 0, Len(f), true) && FitsFloat(DecimalValue(f));
}
// A decimal without sign and at most `hi`.
inline bool IsDecimalUpTo(std::string_view f, double hi) {
  return IsDecimalNoSign(f) && DecimalValue(f) <= hi;
}
// A decimal in [lo, hi).
inline bool IsDecimalIn(std::string_view f, double lo, double hi) {
  return !FieldDecimalOutOfRange(f.data(), 0, Len(f), lo, hi);
}
// Exactly `n` digits (n > 0).
inline bool IsDigits(std::string_view f, int n) {
  return Len(f) == n && !FieldNotInteger(f.data(), 0, n, false);
}
// Exactly `n` digits with a value in lo..hi.
inline bool IsDigitsIn(std::string_view f, int n, int lo, int hi) {
  return IsDigits(f, n) && !FieldIntegerOutOfRange(f.data(), 0, n, lo, hi);
}

// The UTC time rule of TTM and NRX: empty, or at least 6 characters: hh
// 00..23, mm 00..59, ss 00..59, and everything from the seconds on a
// decimal in [0, 60).
bool IsUtcTimeField(std::string_view f);

}  // namespace kovren::parsers

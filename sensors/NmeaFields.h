// Comma fields of a received sentence, for the sentence handlers: the raw
// line ("$GPGGA,..." without '*' and checksum) split at every comma, empty
// fields kept, field 0 the address. Values are read strictly: a present
// field that is not a well-formed value fails the read, and the first
// failure is kept so a handler checks once, before it stores anything.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace kovren {

class NmeaFields {
 public:
  static constexpr int kMaxFields = 64;  // more are ignored

  explicit NmeaFields(std::string_view rawLine);

  int Count() const { return count_; }
  // The text of field i, empty for a missing field.
  std::string_view Text(int i) const {
    return i >= 0 && i < count_ ? std::string_view(fields_[i].text, fields_[i].size) : std::string_view();
  }
  bool Present(int i) const { return !Text(i).empty(); }

  // An empty or missing field gives `def`. A number beyond the float range
  // fails: every value read here ends up in a float or a narrower type.
  double Number(int i, double def = 0);
  int32_t Integer(int i, int32_t def = 0);
  // The same, and a value outside lo..hi (both inclusive) fails the field.
  double NumberWithin(int i, double lo, double hi, double def = 0);
  int32_t IntegerWithin(int i, int32_t lo, int32_t hi, int32_t def = 0);
  // A number cut toward zero to a whole number in lo..hi; a value whose
  // whole part lies outside fails the field.
  int32_t WholeWithin(int i, int32_t lo, int32_t hi, int32_t def = 0);
  // A one-character field; empty gives `def`, a longer one fails.
  char Char(int i, char def);
  // "ddmm.mmm" (degDigits 2) or "dddmm.mmm" (3): whole degrees and
  // minutes (0 <= minutes < 60). Empty gives 0 and 0.
  void DegreesMinutes(int i, int degDigits, int32_t& degrees, double& minutes);
  // "hhmmss[.sss]"; empty gives 0, 0, 0.
  void Time(int i, int32_t& hours, int32_t& minutes, double& seconds);

  bool ok() const { return ok_; }
  // Index of the first field that failed, -1 when none.
  int FailedField() const { return failed_; }

 private:
  void Fail(int i) {
    if (ok_) failed_ = i;
    ok_ = false;
  }
  // Only the first count_ entries are ever written or read; the rest is
  // left uninitialised, as every sentence handler makes one of these.
  struct Field {
    const char* text;
    size_t size;
  };
  std::array<Field, kMaxFields> fields_;
  int count_ = 0;
  bool ok_ = true;
  int failed_ = -1;
};

}  // namespace kovren

// The comma fields of one received sentence and what went wrong reading
// them. Field 0 is the address ("$GPTTM"), 1.. the data fields; empty
// fields are kept. Every sentence handler and field parser reads its
// fields through one of these.
//
// Two ways to split: as received (the raw line without '*' and checksum,
// at most 64 fields, more are ignored), or framed, for the field parsers:
// the line must also be `minLength` to 77 characters long and free of
// reserved characters after its start character.
//
// Like util::ByteReader, on which the splitting walks the line, the cursor
// keeps its first error: a read that fails marks the cursor, and the first
// failure is kept as text naming the sentence, the field and the reason
// ("TTM field 3: not a number"; the frame's and the count's errors name no
// field). A handler checks ok() once, before it stores anything, and hands
// Error() to the refusal count (SentenceRefusals.h).
//
// Values are read strictly: a present field that is not a well-formed value
// fails the read. Main thread (the sentence input); no shared state.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace kovren {

class FieldCursor {
 public:
  static constexpr int kMaxFields = 64;        // as received: more are ignored
  static constexpr int kMaxFramedLength = 77;  // framed: a longer line is refused

  // As received.
  explicit FieldCursor(std::string_view rawLine);
  // Framed; a line the frame refuses has no fields and an error.
  FieldCursor(std::string_view line, int minLength);

  // Fields including the address.
  int Count() const { return count_; }
  // Data fields (Count() - 1, 0 without an address).
  int DataCount() const { return count_ > 0 ? count_ - 1 : 0; }
  // The text of field i, empty for a missing field.
  std::string_view Text(int i) const {
    return i >= 0 && i < count_ ? fields_[static_cast<size_t>(i)] : std::string_view();
  }
  std::string_view operator[](int i) const { return Text(i); }
  bool Present(int i) const { return !Text(i).empty(); }
  // All fields, the address first.
  std::span<const std::string_view> Fields() const { return {fields_.data(), static_cast<size_t>(count_)}; }
  // The sentence's name as errors give it: the formatter letters of the
  // address ("TTM"), or the whole address of a proprietary sentence.
  std::string_view Name() const;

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

  // Marks field i as failed for `reason` (kept when it is the first
  // failure); false, so a check can `return f.Fail(...)`.
  bool Fail(int i, std::string_view reason);
  // True when `passes`; otherwise Fail(i, reason).
  bool Expect(int i, bool passes, std::string_view reason) { return passes || Fail(i, reason); }
  // Every listed field holds text; the first missing one fails ("missing").
  bool ExpectPresent(std::initializer_list<int> fields) {
    for (int i : fields)
      if (!Present(i)) return Fail(i, "missing");
    return true;
  }
  // At least `minimum` data fields, else a failure naming the count.
  bool ExpectFields(int minimum);

  bool ok() const { return ok_; }
  // Index of the first field that failed, -1 when none (and for the frame's
  // and the count's errors).
  int FailedField() const { return failed_; }
  // The first failure as text, empty while ok().
  const std::string& Error() const { return error_; }

 private:
  void Split(std::string_view line, int limit);
  // Fail(i, reason), giving `value`.
  template <class T>
  T Failed(int i, std::string_view reason, T value) {
    Fail(i, reason);
    return value;
  }
  bool FailSentence(std::string_view reason);

  // Only the first count_ entries are ever written or read, so the array
  // is left uninitialised (a member of an anonymous union is): a cursor is
  // made for every sentence received.
  union {
    std::array<std::string_view, kMaxFramedLength + 1> fields_;
  };
  std::string_view address_;  // up to the first comma, also for a line the frame refused
  int count_ = 0;
  bool ok_ = true;
  int failed_ = -1;
  std::string error_;
};

}  // namespace kovren

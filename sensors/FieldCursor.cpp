/*
 * Splits a comma-separated sentence into views and turns single fields into checked numbers,
 * characters, angles and times. Both constructors cut the line through Split, the framed one only
 * after its length and character checks have passed. The readers fetch their field through Text,
 * and a bad value goes through Fail, which stores the first error and leaves ok_ false from then
 * on. The views point into the caller's line, so that text must outlive the cursor.
 */
#include "sensors/FieldCursor.h"

#include <algorithm>
#include <cmath>

#include "platform/util/ByteReader.h"
#include "platform/util/Text.h"
#include "sensors/CheckedNumbers.h"
#include "sensors/FieldValidators.h"

namespace kovren {

namespace {
bool FieldAllDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}
}  // namespace

// The fields as views into `line`, split at every comma; the line is walked
// with the bounded byte cursor.
void FieldCursor::Split(std::string_view line, int limit) {
  util::ByteReader reader(line.data(), line.size());
  while (count_ < limit) {
    const size_t start = reader.offset(), end = reader.find(',');
    fields_[static_cast<size_t>(count_++)] = line.substr(start, end - start);
    // No further comma ends the walk after the last field is stored, so an empty line still counts
    // one empty field, the address.
    if (end >= line.size()) break;
    reader.seek(end + 1);
  }
}

FieldCursor::FieldCursor(std::string_view raw) {
  Split(raw, kMaxFields);
  address_ = Text(0);
}

FieldCursor::FieldCursor(std::string_view line, int minLength) {
  // Taken before the checks so that a refused line can still be named in its error. Without a
  // comma find() gives npos, and the cap of ten characters or the line's end decides.
  address_ = line.substr(0, std::min(line.find(','), std::min<size_t>(line.size(), 10)));
  if (line.data() == nullptr) {
    FailSentence("no sentence");
    return;
  }
  if (line.size() < static_cast<size_t>(minLength) || line.size() > kMaxFramedLength) {
    FailSentence("length " + std::to_string(line.size()) + " outside " + std::to_string(minLength) + ".." +
                 std::to_string(kMaxFramedLength));
    return;
  }
  if (FieldHasReservedChars(line.data(), 1, static_cast<int>(line.size()))) {
    FailSentence("reserved character");
    return;
  }
  // Only the start character can still be a NUL: the sentence ends there.
  if (line[0] == 0) line = line.substr(0, 0);
  // A line of 77 characters holds at most 77 commas and so 78 fields, which is just the size of
  // fields_; the limit and the array must change together.
  Split(line, kMaxFramedLength + 1);
}

// "$GPTTM" loses its start character and then two letters, giving "TTM". An address with 'P'
// behind the start character keeps the rest whole, and one of two characters or fewer is not cut
// further.
std::string_view FieldCursor::Name() const {
  std::string_view address = address_;
  if (!address.empty() && (address[0] == '$' || address[0] == '!')) address.remove_prefix(1);
  if (address.empty() || address[0] == 'P') return address;
  return address.size() > 2 ? address.substr(2) : address;
}

bool FieldCursor::Fail(int i, std::string_view reason) {
  if (ok_) {
    failed_ = i;
    error_ = std::string(Name()) + " field " + std::to_string(i) + ": " + std::string(reason);
  }
  ok_ = false;
  return false;
}

bool FieldCursor::FailSentence(std::string_view reason) {
  if (ok_) {
    std::string_view name = Name();
    error_ = (name.empty() ? std::string("sentence") : std::string(name)) + ": " + std::string(reason);
  }
  ok_ = false;
  return false;
}

bool FieldCursor::ExpectFields(int minimum) {
  if (DataCount() >= minimum) return true;
  return FailSentence(std::to_string(DataCount()) + " fields, " + std::to_string(minimum) + " needed");
}

double FieldCursor::Number(int i, double def) {
  std::string_view t = Text(i);
  if (t.empty()) return def;
  // Plain decimal notation only: digits, one '.', a leading '-'.
  for (char c : t)
    if (!((c >= '0' && c <= '9') || c == '.' || c == '-')) return Failed(i, "not a number", def);
  // The sign is taken off first and put back at the end: "-.5" becomes ".5", then "0.5", and is
  // returned as -0.5. A lone '-' leaves an empty body and fails.
  std::string_view body = t[0] == '-' ? t.substr(1) : t;
  std::string tmp(body);
  if (!tmp.empty() && tmp[0] == '.') tmp.insert(tmp.begin(), '0');
  auto v = util::ParseDouble(tmp);
  if (!v || body.empty()) return Failed(i, "not a number", def);
  if (!FitsFloat(*v)) return Failed(i, "beyond the float range", def);
  return t[0] == '-' ? -*v : *v;
}

// An absent field gives def without a range test, so def may lie outside lo..hi. If Number fails
// and returns such a def, the second failure changes nothing, as the first error is kept.
double FieldCursor::NumberWithin(int i, double lo, double hi, double def) {
  if (!Present(i)) return def;
  const double v = Number(i, def);
  if (!IsWithin(v, lo, hi)) return Failed(i, "out of range", def);
  return v;
}

int32_t FieldCursor::IntegerWithin(int i, int32_t lo, int32_t hi, int32_t def) {
  if (!Present(i)) return def;
  const int32_t v = Integer(i, def);
  if (v < lo || v > hi) return Failed(i, "out of range", def);
  return v;
}

int32_t FieldCursor::WholeWithin(int i, int32_t lo, int32_t hi, int32_t def) {
  if (!Present(i)) return def;
  const auto whole = WholePartWithin(Number(i, def), lo, hi);
  if (!whole) return Failed(i, "out of range", def);
  return *whole;
}

int32_t FieldCursor::Integer(int i, int32_t def) {
  std::string_view t = Text(i);
  if (t.empty()) return def;
  auto v = util::ParseInt32(t);
  if (!v) return Failed(i, "not a whole number", def);
  return *v;
}

char FieldCursor::Char(int i, char def) {
  std::string_view t = Text(i);
  if (t.empty()) return def;
  if (t.size() != 1) return Failed(i, "not one character", def);
  return t[0];
}

void FieldCursor::DegreesMinutes(int i, int degDigits, int32_t& degrees, double& minutes) {
  degrees = 0;
  minutes = 0;
  std::string_view t = Text(i);
  if (t.empty()) return;
  size_t point = t.find('.');
  std::string_view whole = t.substr(0, point);
  std::string_view frac = point == std::string_view::npos ? std::string_view() : t.substr(point + 1);
  if (whole.size() != static_cast<size_t>(degDigits + 2) || !FieldAllDigits(whole) ||
      (point != std::string_view::npos && !frac.empty() && !FieldAllDigits(frac))) {
    Fail(i, "not degrees and minutes");
    return;
  }
  int32_t d = 0;
  for (int k = 0; k < degDigits; ++k) d = d * 10 + (whole[k] - '0');
  std::string m(t.substr(degDigits));
  auto mv = util::ParseDouble(m.back() == '.' ? m + "0" : m);
  if (!mv || *mv >= 60.0) {
    Fail(i, "not degrees and minutes");
    return;
  }
  degrees = d;
  minutes = *mv;
}

// "123519.5" gives 12, 35 and 19.5, the seconds being parsed with their fraction from the fifth
// character on. Only the form is checked here, not the ranges; a failure leaves all three outputs
// 0.
void FieldCursor::Time(int i, int32_t& hours, int32_t& minutes, double& seconds) {
  hours = 0;
  minutes = 0;
  seconds = 0;
  std::string_view t = Text(i);
  if (t.empty()) return;
  if (t.size() < 6 || !FieldAllDigits(t.substr(0, 6))) {
    Fail(i, "not a time");
    return;
  }
  std::string_view rest = t.substr(4);
  if (rest.size() > 2) {
    if (rest[2] != '.' || (rest.size() > 3 && !FieldAllDigits(rest.substr(3)))) {
      Fail(i, "not a time");
      return;
    }
  }
  std::string s(rest);
  if (s.back() == '.') s += '0';
  auto sv = util::ParseDouble(s);
  if (!sv) {
    Fail(i, "not a time");
    return;
  }
  hours = (t[0] - '0') * 10 + (t[1] - '0');
  minutes = (t[2] - '0') * 10 + (t[3] - '0');
  seconds = *sv;
}

}  // namespace kovren

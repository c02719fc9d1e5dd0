#include "sensors/NmeaFields.h"

#include <cmath>

#include "platform/util/Text.h"
#include "sensors/CheckedNumbers.h"

namespace kovren {

namespace {
bool FieldAllDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}
}  // namespace

NmeaFields::NmeaFields(std::string_view raw) {
  size_t start = 0;
  while (count_ < kMaxFields) {
    size_t comma = raw.find(',', start);
    if (comma == std::string_view::npos) {
      fields_[count_++] = Field{raw.data() + start, raw.size() - start};
      break;
    }
    fields_[count_++] = Field{raw.data() + start, comma - start};
    start = comma + 1;
  }
}

double NmeaFields::Number(int i, double def) {
  std::string_view t = Text(i);
  if (t.empty()) return def;
  // Plain decimal notation only: digits, one '.', a leading '-'.
  for (char c : t)
    if (!((c >= '0' && c <= '9') || c == '.' || c == '-')) {
      Fail(i);
      return def;
    }
  std::string_view body = t[0] == '-' ? t.substr(1) : t;
  std::string tmp(body);
  if (!tmp.empty() && tmp[0] == '.') tmp.insert(tmp.begin(), '0');
  auto v = util::ParseDouble(tmp);
  if (!v || body.empty() || !FitsFloat(*v)) {
    Fail(i);
    return def;
  }
  return t[0] == '-' ? -*v : *v;
}

double NmeaFields::NumberWithin(int i, double lo, double hi, double def) {
  if (!Present(i)) return def;
  const double v = Number(i, def);
  if (!IsWithin(v, lo, hi)) {
    Fail(i);
    return def;
  }
  return v;
}

int32_t NmeaFields::IntegerWithin(int i, int32_t lo, int32_t hi, int32_t def) {
  if (!Present(i)) return def;
  const int32_t v = Integer(i, def);
  if (v < lo || v > hi) {
    Fail(i);
    return def;
  }
  return v;
}

int32_t NmeaFields::WholeWithin(int i, int32_t lo, int32_t hi, int32_t def) {
  if (!Present(i)) return def;
  const auto whole = WholePartWithin(Number(i, def), lo, hi);
  if (!whole) {
    Fail(i);
    return def;
  }
  return *whole;
}

int32_t NmeaFields::Integer(int i, int32_t def) {
  std::string_view t = Text(i);
  if (t.empty()) return def;
  auto v = util::ParseInt32(t);
  if (!v) {
    Fail(i);
    return def;
  }
  return *v;
}

char NmeaFields::Char(int i, char def) {
  std::string_view t = Text(i);
  if (t.empty()) return def;
  if (t.size() != 1) {
    Fail(i);
    return def;
  }
  return t[0];
}

void NmeaFields::DegreesMinutes(int i, int degDigits, int32_t& degrees, double& minutes) {
  degrees = 0;
  minutes = 0;
  std::string_view t = Text(i);
  if (t.empty()) return;
  size_t point = t.find('.');
  std::string_view whole = t.substr(0, point);
  std::string_view frac = point == std::string_view::npos ? std::string_view() : t.substr(point + 1);
  if (whole.size() != static_cast<size_t>(degDigits + 2) || !FieldAllDigits(whole) ||
      (point != std::string_view::npos && !frac.empty() && !FieldAllDigits(frac))) {
    Fail(i);
    return;
  }
  int32_t d = 0;
  for (int k = 0; k < degDigits; ++k) d = d * 10 + (whole[k] - '0');
  std::string m(t.substr(degDigits));
  auto mv = util::ParseDouble(m.back() == '.' ? m + "0" : m);
  if (!mv || *mv >= 60.0) {
    Fail(i);
    return;
  }
  degrees = d;
  minutes = *mv;
}

void NmeaFields::Time(int i, int32_t& hours, int32_t& minutes, double& seconds) {
  hours = 0;
  minutes = 0;
  seconds = 0;
  std::string_view t = Text(i);
  if (t.empty()) return;
  if (t.size() < 6 || !FieldAllDigits(t.substr(0, 6))) {
    Fail(i);
    return;
  }
  std::string_view rest = t.substr(4);
  if (rest.size() > 2) {
    if (rest[2] != '.' || (rest.size() > 3 && !FieldAllDigits(rest.substr(3)))) {
      Fail(i);
      return;
    }
  }
  std::string s(rest);
  if (s.back() == '.') s += '0';
  auto sv = util::ParseDouble(s);
  if (!sv) {
    Fail(i);
    return;
  }
  hours = (t[0] - '0') * 10 + (t[1] - '0');
  minutes = (t[2] - '0') * 10 + (t[3] - '0');
  seconds = *sv;
}

}  // namespace kovren

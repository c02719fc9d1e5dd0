#include "platform/zeza/TidePrediction.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/util/DateTime.h"
#include "platform/util/Text.h"

namespace kovren::zeza::tide {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRad = kPi / 180.0;

// Nodal groups: how f and u of a constituent follow the longitude of the
// moon's ascending node N.
enum class Nodal : uint8_t { None, M2, M2Squared, M2Cubed, K1, O1, K2 };

// A constituent: its equilibrium argument V = a T + b s + c h + d p + e
// (T the hour angle of the mean sun at Greenwich, s, h, p the mean
// longitudes of the moon, the sun and the lunar perigee; e in degrees) and
// its nodal group.
struct ConstituentDef {
  const char* name;
  int8_t t, s, h, p;
  double offsetDeg;
  Nodal nodal;
};

constexpr std::array<ConstituentDef, 18> kConstituents{{
    {"M2", 2, -2, 2, 0, 0, Nodal::M2},
    {"S2", 2, 0, 0, 0, 0, Nodal::None},
    {"N2", 2, -3, 2, 1, 0, Nodal::M2},
    {"K2", 2, 0, 2, 0, 0, Nodal::K2},
    {"K1", 1, 0, 1, 0, -90, Nodal::K1},
    {"O1", 1, -2, 1, 0, 90, Nodal::O1},
    {"P1", 1, 0, -1, 0, 90, Nodal::None},
    {"Q1", 1, -3, 1, 1, 90, Nodal::O1},
    {"2N2", 2, -4, 2, 2, 0, Nodal::M2},
    {"MU2", 2, -4, 4, 0, 0, Nodal::M2},
    {"NU2", 2, -3, 4, -1, 0, Nodal::M2},
    {"M4", 4, -4, 4, 0, 0, Nodal::M2Squared},
    {"MS4", 4, -2, 2, 0, 0, Nodal::M2},
    {"MN4", 4, -5, 4, 1, 0, Nodal::M2Squared},
    {"M6", 6, -6, 6, 0, 0, Nodal::M2Cubed},
    {"S4", 4, 0, 0, 0, 0, Nodal::None},
    {"SA", 0, 0, 1, 0, 0, Nodal::None},
    {"SSA", 0, 0, 2, 0, 0, Nodal::None},
}};

// Rates of T, s, h and p in degrees per hour.
constexpr double kRateT = 15.0;
constexpr double kRateS = 0.54901652;
constexpr double kRateH = 0.04106864;
constexpr double kRateP = 0.00464184;

// Mean longitudes of the moon (s), the sun (h), the lunar perigee (p) and
// the moon's ascending node (N), degrees, at `utc`.
struct Astro {
  double t, s, h, p, n;
};
Astro AstroAt(double utc) {
  // Julian centuries from J2000.0 (1 January 2000, 12:00, OLE date 36526.5).
  const double c = (utc - 36526.5) / 36525.0;
  Astro a;
  const double dayFraction = utc - std::floor(utc);
  a.t = 180.0 + 360.0 * dayFraction;
  a.s = 218.3164477 + 481267.88123421 * c - 0.0015786 * c * c;
  a.h = 280.46646 + 36000.76983 * c + 0.0003032 * c * c;
  a.p = 83.3532465 + 4069.0137287 * c - 0.0103200 * c * c;
  a.n = 125.0445479 - 1934.1362891 * c + 0.0020754 * c * c;
  return a;
}

struct NodalCorrection {
  double f = 1;
  double uDeg = 0;
};
NodalCorrection NodalOf(Nodal group, double nDeg) {
  const double n = nDeg * kRad;
  auto m2 = [&] {
    return NodalCorrection{1.0004 - 0.0373 * std::cos(n) + 0.0002 * std::cos(2 * n),
                           -2.14 * std::sin(n)};
  };
  switch (group) {
    case Nodal::None:
      return {};
    case Nodal::M2:
      return m2();
    case Nodal::M2Squared: {
      auto c = m2();
      return {c.f * c.f, 2 * c.uDeg};
    }
    case Nodal::M2Cubed: {
      auto c = m2();
      return {c.f * c.f * c.f, 3 * c.uDeg};
    }
    case Nodal::K1:
      return {1.0060 + 0.1150 * std::cos(n) - 0.0088 * std::cos(2 * n) + 0.0006 * std::cos(3 * n),
              -8.86 * std::sin(n) + 0.68 * std::sin(2 * n) - 0.07 * std::sin(3 * n)};
    case Nodal::O1:
      return {1.0089 + 0.1871 * std::cos(n) - 0.0147 * std::cos(2 * n) + 0.0014 * std::cos(3 * n),
              10.80 * std::sin(n) - 1.34 * std::sin(2 * n) + 0.19 * std::sin(3 * n)};
    case Nodal::K2:
      return {1.0241 + 0.2863 * std::cos(n) + 0.0083 * std::cos(2 * n) - 0.0015 * std::cos(3 * n),
              -17.74 * std::sin(n) + 0.68 * std::sin(2 * n) - 0.04 * std::sin(3 * n)};
  }
  return {};
}

double ArgumentDeg(const ConstituentDef& c, const Astro& a) {
  return c.t * a.t + c.s * a.s + c.h * a.h + c.p * a.p + c.offsetDeg;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
    s.remove_suffix(1);
  return s;
}

// Splits on `sep`; a text of blanks alone gives no parts.
std::vector<std::string_view> Split(std::string_view s, char sep) {
  std::vector<std::string_view> out;
  if (Trim(s).empty()) return out;
  size_t start = 0;
  while (true) {
    size_t at = s.find(sep, start);
    out.push_back(Trim(s.substr(start, at == std::string_view::npos ? std::string_view::npos
                                                                      : at - start)));
    if (at == std::string_view::npos) break;
    start = at + 1;
  }
  return out;
}

std::string Quote(std::string_view s) {
  constexpr size_t kShown = 40;
  std::string out = "'";
  out.append(s.substr(0, std::min(s.size(), kShown)));
  if (s.size() > kShown) out.append("...");
  out.push_back('\'');
  return out;
}

std::optional<double> NumberIn(std::string_view s, double lo, double hi) {
  auto v = util::ParseDouble(s);
  if (!v || *v < lo || *v > hi) return std::nullopt;
  return v;
}

std::optional<size_t> FindConstituent(std::string_view name) {
  for (size_t i = 0; i < kConstituents.size(); ++i) {
    std::string_view n = kConstituents[i].name;
    if (n.size() == name.size() &&
        std::equal(n.begin(), n.end(), name.begin(), [](char a, char b) {
          return a == (b >= 'a' && b <= 'z' ? static_cast<char>(b - 32) : b);
        }))
      return i;
  }
  return std::nullopt;
}

util::Error EntryError(const char* field, size_t entry, std::string_view text, const std::string& why) {
  return util::MakeError(std::string(field) + " entry " + std::to_string(entry) + " " + Quote(text) +
                         ": " + why);
}

// The entries of a station's text `field`, split at `separator`: refused
// (named with the field) when the text is longer than kMaxTextLength, has
// fewer than `least` entries (`tooFew` says so) or more than `most` (counted
// in `unit`).
util::Result<std::vector<std::string_view>> FieldEntries(const char* field, std::string_view text, char separator,
                                                         size_t least, const char* tooFew, size_t most,
                                                         const char* unit) {
  const std::string name(field);
  if (text.size() > kMaxTextLength)
    return util::MakeError(name + ": text of " + std::to_string(text.size()) + " characters is longer than " +
                           std::to_string(kMaxTextLength));
  auto entries = Split(text, separator);
  if (entries.size() < least) return util::MakeError(name + ": " + tooFew);
  if (entries.size() > most)
    return util::MakeError(name + ": " + std::to_string(entries.size()) + " " + unit + ", at most " +
                           std::to_string(most) + " are taken");
  return entries;
}

// The entries of a series field (at least two, at most kMaxSeriesValues),
// each read by `read`, which gives its value or why it is refused (then
// named with the entry's number and text).
template <class T, class Read>
util::Result<std::vector<T>> ReadSeries(const char* field, std::string_view text, char separator, Read read) {
  auto listed = FieldEntries(field, text, separator, 2, "fewer than two values", kMaxSeriesValues, "values");
  if (!listed) return util::MakeError(listed.error());
  std::vector<T> out;
  out.reserve(listed->size());
  for (size_t i = 0; i < listed->size(); ++i) {
    util::Result<T> value = read((*listed)[i]);
    if (!value) return EntryError(field, i + 1, (*listed)[i], value.error());
    out.push_back(std::move(*value));
  }
  return out;
}

}  // namespace

std::vector<std::string> ConstituentNames() {
  std::vector<std::string> out;
  for (const auto& c : kConstituents) out.emplace_back(c.name);
  return out;
}

double ConstituentSpeed(size_t constituent) {
  const auto& c = kConstituents.at(constituent);
  return c.t * kRateT + c.s * kRateS + c.h * kRateH + c.p * kRateP;
}

util::Result<HarmonicModel> ParseHarmonicConstants(std::string_view text) {
  auto listed = FieldEntries("T_VAHC", text, ':', 1, "no constituents", kMaxConstituents + 2, "entries");
  if (!listed) return util::MakeError(listed.error());
  const std::vector<std::string_view>& entries = *listed;
  HarmonicModel model;
  bool haveMean = false;
  std::vector<bool> seen(kConstituents.size(), false);
  for (size_t i = 0; i < entries.size(); ++i) {
    auto fields = Split(entries[i], ',');
    if (fields.size() != 3)
      return EntryError("T_VAHC", i + 1, entries[i], "needs name,amplitude,phase");
    if (fields[0] == "DIR" || fields[0] == "dir") {
      auto dir = NumberIn(fields[1], 0, 360);
      if (!dir) return EntryError("T_VAHC", i + 1, entries[i], "direction is not 0 to 360");
      if (model.floodDirectionDeg) return EntryError("T_VAHC", i + 1, entries[i], "second DIR");
      model.floodDirectionDeg = *dir;
      continue;
    }
    bool mean = fields[0] == "Z0" || fields[0] == "z0";
    auto amplitude = mean ? NumberIn(fields[1], -kMaxLevel, kMaxLevel)
                          : NumberIn(fields[1], 0, kMaxAmplitude);
    if (!amplitude)
      return EntryError("T_VAHC", i + 1, entries[i],
                        mean ? "mean level is not a number within +-100"
                             : "amplitude is not a number from 0 to 50");
    auto phase = NumberIn(fields[2], -360, 360);
    if (!phase)
      return EntryError("T_VAHC", i + 1, entries[i], "phase is not a number from -360 to 360");
    if (mean) {
      if (haveMean) return EntryError("T_VAHC", i + 1, entries[i], "second Z0");
      haveMean = true;
      model.meanLevel = *amplitude;
      continue;
    }
    auto index = FindConstituent(fields[0]);
    if (!index)
      return EntryError("T_VAHC", i + 1, entries[i], "unknown constituent " + Quote(fields[0]));
    if (seen[*index])
      return EntryError("T_VAHC", i + 1, entries[i], "constituent given twice");
    seen[*index] = true;
    model.terms.push_back(HarmonicTerm{*index, *amplitude, *phase});
  }
  return model;
}

util::Result<std::vector<double>> ParseSeriesValues(std::string_view text) {
  return ReadSeries<double>("T_TSVL", text, ',', [](std::string_view entry) -> util::Result<double> {
    auto v = NumberIn(entry, -kMaxLevel, kMaxLevel);
    if (!v) return util::MakeError("not a height within +-100 m");
    return *v;
  });
}

util::Result<std::vector<StreamValue>> ParseStreamSeries(std::string_view text) {
  return ReadSeries<StreamValue>("TS_TSV", text, ':', [](std::string_view entry) -> util::Result<StreamValue> {
    auto fields = Split(entry, ',');
    if (fields.size() != 2) return util::MakeError("needs direction,speed");
    auto dir = NumberIn(fields[0], 0, 360);
    if (!dir) return util::MakeError("direction is not 0 to 360 degrees");
    auto speed = NumberIn(fields[1], 0, kMaxSpeed);
    if (!speed) return util::MakeError("speed is not 0 to 50 knots");
    return StreamValue{*dir, *speed};
  });
}

util::Result<double> ParseS57DateTime(std::string_view text) {
  std::string_view s = Trim(text);
  if (!s.empty() && (s.back() == 'Z' || s.back() == 'z')) s.remove_suffix(1);
  auto digits = [](std::string_view d) {
    return !d.empty() && std::all_of(d.begin(), d.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  auto bad = [&](const char* why) {
    return util::MakeError(std::string("date and time ") + Quote(text) + ": " + why);
  };
  if (s.size() != 8 && s.size() != 13 && s.size() != 15) return bad("needs CCYYMMDD[Thhmm[ss]]");
  if (!digits(s.substr(0, 8))) return bad("date is not CCYYMMDD");
  int year = std::stoi(std::string(s.substr(0, 4)));
  int month = std::stoi(std::string(s.substr(4, 2)));
  int day = std::stoi(std::string(s.substr(6, 2)));
  util::TDateTime date = 0;
  if (!util::TryEncodeDate(year, month, day, date)) return bad("no such date");
  if (s.size() == 8) return static_cast<double>(date);
  if ((s[8] != 'T' && s[8] != 't') || !digits(s.substr(9))) return bad("time is not Thhmm[ss]");
  int hour = std::stoi(std::string(s.substr(9, 2)));
  int minute = std::stoi(std::string(s.substr(11, 2)));
  int second = s.size() == 15 ? std::stoi(std::string(s.substr(13, 2))) : 0;
  if (hour > 23 || minute > 59 || second > 59) return bad("no such time of day");
  return static_cast<double>(date) + (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
}

double HarmonicValue(const HarmonicModel& model, double utc) {
  const Astro a = AstroAt(utc);
  double sum = model.meanLevel;
  for (const HarmonicTerm& term : model.terms) {
    const ConstituentDef& c = kConstituents[term.constituent];
    const NodalCorrection nc = NodalOf(c.nodal, a.n);
    sum += nc.f * term.amplitude * std::cos((ArgumentDeg(c, a) + nc.uDeg - term.phaseDeg) * kRad);
  }
  return sum;
}

double HarmonicRate(const HarmonicModel& model, double utc) {
  const Astro a = AstroAt(utc);
  double sum = 0;
  for (const HarmonicTerm& term : model.terms) {
    const ConstituentDef& c = kConstituents[term.constituent];
    const NodalCorrection nc = NodalOf(c.nodal, a.n);
    sum -= nc.f * term.amplitude * ConstituentSpeed(term.constituent) * kRad *
           std::sin((ArgumentDeg(c, a) + nc.uDeg - term.phaseDeg) * kRad);
  }
  return sum;
}

std::optional<double> SeriesValue(const Series& series, double utc) {
  if (series.values.empty() || !(series.intervalDays > 0)) return std::nullopt;
  const double x = (utc - series.start) / series.intervalDays;
  const double last = static_cast<double>(series.values.size() - 1);
  // A moment within a millisecond of either end counts as the end.
  const double slack = 1.0 / 86400000.0 / series.intervalDays;
  if (x < -slack || x > last + slack) return std::nullopt;
  const double clamped = std::clamp(x, 0.0, last);
  const size_t i = std::min(static_cast<size_t>(clamped), series.values.size() - 1);
  if (i + 1 >= series.values.size()) return series.values[i];
  const double w = clamped - static_cast<double>(i);
  return series.values[i] * (1 - w) + series.values[i + 1] * w;
}

std::vector<Extreme> HarmonicExtremes(const HarmonicModel& model, double from, double to) {
  std::vector<Extreme> out;
  if (!(to > from) || model.terms.empty()) return out;
  // Steps of 10 minutes are well below half the period of the fastest
  // constituent (M6, about 2 hours): no turn is stepped over.
  constexpr double kStep = 10.0 / 1440.0;
  constexpr double kSecond = 1.0 / 86400.0;
  double t0 = from;
  double r0 = HarmonicRate(model, t0);
  while (t0 < to) {
    double t1 = std::min(t0 + kStep, to);
    double r1 = HarmonicRate(model, t1);
    if ((r0 > 0 && r1 <= 0) || (r0 < 0 && r1 >= 0)) {
      bool high = r0 > 0;
      double lo = t0, hi = t1;
      while (hi - lo > kSecond / 8) {
        double mid = 0.5 * (lo + hi);
        double rm = HarmonicRate(model, mid);
        if ((rm > 0) == high && rm != 0)
          lo = mid;
        else
          hi = mid;
      }
      double when = 0.5 * (lo + hi);
      if (when >= from && when < to) out.push_back(Extreme{when, HarmonicValue(model, when), high});
    }
    t0 = t1;
    r0 = r1;
  }
  return out;
}

std::vector<Extreme> SeriesExtremes(const Series& series, double from, double to) {
  std::vector<Extreme> out;
  const auto& v = series.values;
  if (v.size() < 3 || !(series.intervalDays > 0)) return out;
  for (size_t k = 1; k + 1 < v.size(); ++k) {
    double when = series.start + static_cast<double>(k) * series.intervalDays;
    if (when < from || when >= to) continue;
    if (v[k] > v[k - 1] && v[k] >= v[k + 1])
      out.push_back(Extreme{when, v[k], true});
    else if (v[k] < v[k - 1] && v[k] <= v[k + 1])
      out.push_back(Extreme{when, v[k], false});
  }
  return out;
}

}  // namespace kovren::zeza::tide

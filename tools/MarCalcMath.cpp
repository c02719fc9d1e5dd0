/*
 * Converts between the calculator's numbers and its field texts, keeping no state. Writer and
 * reader depend on each other: the full stop that FormatCalcDistances puts after kilometres is the
 * only sign by which ReadCalcDistanceNm tells them from metres.
 */
#include "tools/MarCalcMath.h"

#include <cmath>
#include <cstdlib>

#include "platform/util/Text.h"
#include "platform/zeza/Geodesy.h"
#include "shell/TextFormats.h"
#include "tools/PositionText.h"

namespace kovren {

namespace {

constexpr double kCalcMetresPerNm = 1852.0;
constexpr double kCalcKmBand = 100000.0;
// Stands in for a speed of 0 so that PassageEnd never divides by zero.
constexpr double kCalcSlowestKn = 0.0001;

// The leading decimal number of a text, blanks first passed over; 0 when
// there is none.
double LeadingNumber(std::string_view text, size_t* used = nullptr) {
  const std::string s(text);
  const char* begin = s.c_str();
  while (*begin == ' ') ++begin;
  char* end = nullptr;
  const double v = std::strtod(begin, &end);
  // strtod also accepts "inf" and "nan" and overflows to infinity; these count as no number.
  if (end == begin || !std::isfinite(v)) {
    if (used) *used = 0;
    return 0;
  }
  if (used) *used = static_cast<size_t>(end - s.c_str());
  return v;
}

}  // namespace

CalcDistanceTexts FormatCalcDistances(double rhumbNm, double greatCircleNm, bool metres) {
  if (metres) {
    const double rl = rhumbNm * kCalcMetresPerNm, gc = greatCircleNm * kCalcMetresPerNm;
    // 60 nm are 111120 m and read "111.". The rhumb line alone decides, so both texts have the
    // same unit.
    if (rl > kCalcKmBand) return {util::Format("%.f.", rl * 0.001), util::Format("%.f.", gc * 0.001)};
    return {util::Format("%.f", rl), util::Format("%.f", gc)};
  }
  const char* fmt = rhumbNm > 10000 ? "%0.f" : rhumbNm > 1000 ? "%.1f" : rhumbNm > 100 ? "%.2f" : "%.3f";
  return {util::Format(fmt, rhumbNm), util::Format(fmt, greatCircleNm)};
}

double ReadCalcDistanceNm(std::string_view text, bool metres) {
  size_t used = 0;
  const double v = LeadingNumber(text, &used);
  if (!metres) return v;
  // "%.f." of kilometres: the number's own full stop is its last character.
  const std::string t = util::Trim(std::string(text));
  const bool km = !t.empty() && t.back() == '.';
  // "111." gives 111000 / 1852, about 59.94 nm. The floor drops typed decimals, so "111.5." also
  // counts as 111 km.
  return km ? std::floor(v) * 1000.0 / kCalcMetresPerNm : v / kCalcMetresPerNm;
}

double ReadCalcNumber(std::string_view text) { return LeadingNumber(text); }

double ReciprocalBearing(double bearingDeg) {
  // Only one turn is taken off: 200 gives 380, then 20. The result lies in 0..360 only if the
  // bearing did.
  const double r = bearingDeg + 180;
  return r >= 360 ? r - 360 : r;
}

std::string CalcPositionField(int32_t nrm, bool longitude) {
  const int32_t whole = TruncatedPositionUnits(nrm);
  std::string s = FormatLatLon(whole, longitude);
  // FormatLatLon has a blank after the degree sign; the field has none.
  const size_t degree = s.find('\xB0');
  // Without the blank the hemisphere letter stands at place 13, where ReadPositionField looks for
  // it.
  if (degree != std::string::npos && degree + 1 < s.size() && s[degree + 1] == ' ') s.erase(degree + 1, 1);
  return s;
}

double PassageEnd(double from, double distanceNm, double speedKn, bool backwards) {
  const double speed = speedKn > 0 ? speedKn : kCalcSlowestKn;
  // 120 nm at 10 knots take 12 hours, 0.5 day.
  const double days = distanceNm / speed / 24.0;
  return backwards ? from - days : from + days;
}

}  // namespace kovren

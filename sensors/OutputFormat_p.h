// Helpers shared by the output sentence writers of this folder.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

#include "platform/util/Text.h"
#include "platform/zeza/Geodesy.h"

namespace kovren::detail {

// A coordinate as whole degrees and minutes for "%02d%06.3f" and
// "%03d%06.3f": the minutes are rounded to the three decimals printed, and
// minutes that round to 60 carry into the degrees, so a field never reads
// "60.000". The hemisphere letter is 'N' or 'E' for a value above zero,
// else 'S' or 'W'.
struct DegreesMinutes {
  int32_t degrees = 0;
  double minutes = 0;
  char hemisphere = 'N';
};

inline DegreesMinutes SplitDegrees(double value, bool longitude) {
  DegreesMinutes d;
  d.hemisphere = value > 0 ? (longitude ? 'E' : 'N') : (longitude ? 'W' : 'S');
  const double a = std::fabs(value);
  d.degrees = static_cast<int32_t>(a);
  d.minutes = std::round((a - d.degrees) * 60.0 * 1000.0) / 1000.0;
  if (d.minutes >= 60.0) {
    d.degrees += 1;
    d.minutes = 0;
  }
  return d;
}

// The four position fields of an output sentence, "ddmm.mmm,N,dddmm.mmm,E",
// from degrees or from a chart point.
inline std::string PositionFields(double latDeg, double lonDeg) {
  const DegreesMinutes la = SplitDegrees(latDeg, false);
  const DegreesMinutes lo = SplitDegrees(lonDeg, true);
  return util::Format("%02d%06.3f,%c,%03d%06.3f,%c", la.degrees, la.minutes, la.hemisphere, lo.degrees,
                      lo.minutes, lo.hemisphere);
}
inline std::string PositionFields(const GeoPoint& p) { return PositionFields(nrm2deg(p.y), nrm2deg(p.x)); }

}  // namespace kovren::detail

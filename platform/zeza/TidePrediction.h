// Tide and tidal stream prediction: the station texts of S-57 cells parsed
// with bounds (harmonic constants T_VAHC, series T_TSVL and TS_TSV, the
// series start TIMSTA), heights from harmonic constituents with nodal
// corrections, values interpolated in series, high and low waters.
//
// Times are OLE dates (days since 30 December 1899) in UTC.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/util/Result.h"

namespace kovren::zeza::tide {

// Bounds of the station texts; longer or larger input is refused.
inline constexpr size_t kMaxTextLength = 1 << 20;
inline constexpr size_t kMaxConstituents = 64;
inline constexpr size_t kMaxSeriesValues = 100000;
inline constexpr double kMaxAmplitude = 50.0;  // metres, or knots for streams
inline constexpr double kMaxLevel = 100.0;     // metres, mean level and series heights
inline constexpr double kMaxSpeed = 50.0;      // knots
inline constexpr int32_t kMaxIntervalMinutes = 24 * 60;

// One constituent term of a harmonic model: an index into the kernel's
// constituent table, the amplitude and the Greenwich phase lag (degrees,
// referred to UTC).
struct HarmonicTerm {
  size_t constituent = 0;
  double amplitude = 0;
  double phaseDeg = 0;
};

struct HarmonicModel {
  double meanLevel = 0;  // Z0: the mean level above the datum
  std::vector<HarmonicTerm> terms;
  std::optional<double> floodDirectionDeg;  // DIR: a stream's flood direction
};

// T_VAHC: constituents separated by ':', each "NAME,amplitude,phase" (the
// amplitude in metres for tides, knots for streams; the phase lag in
// degrees). The pseudo-constituent "Z0,level,0" gives the mean level above
// the datum (0 without it); "DIR,degrees,0" the direction a stream runs to
// while its value is positive (flood), 0 to 360 (S-57's TS_PRH has no
// ORIENT). Names are compared without regard to case
// (ConstituentNames lists them); blanks around fields are allowed. Errors
// name the entry (1-based) and what is wrong with it.
util::Result<HarmonicModel> ParseHarmonicConstants(std::string_view text);

// The names of the constituent table, in table order.
std::vector<std::string> ConstituentNames();
// Speed of a constituent in degrees per hour.
double ConstituentSpeed(size_t constituent);

// T_TSVL: heights in metres separated by ','.
util::Result<std::vector<double>> ParseSeriesValues(std::string_view text);

struct StreamValue {
  double directionDeg = 0;  // the direction the stream runs to, 0..360
  double knots = 0;
};
// TS_TSV: values separated by ':', each "direction,speed".
util::Result<std::vector<StreamValue>> ParseStreamSeries(std::string_view text);

// TIMSTA/TIMEND: "CCYYMMDDThhmmss", "CCYYMMDDThhmm" or "CCYYMMDD", with an
// optional trailing "Z"; UTC.
util::Result<double> ParseS57DateTime(std::string_view text);

// The height (or stream speed) at `utc`: the mean level plus the sum over
// the constituents of f H cos(V + u - g), the equilibrium argument V and
// the nodal corrections f, u taken at that moment.
double HarmonicValue(const HarmonicModel& model, double utc);
// Its rate of change, per hour.
double HarmonicRate(const HarmonicModel& model, double utc);

// A series of values at equal intervals from a start.
struct Series {
  double start = 0;         // OLE date, UTC, of values[0]
  double intervalDays = 0;  // > 0
  std::vector<double> values;
};
// The value at `utc` interpolated linearly between the two samples around
// it; nothing before the first sample or after the last.
std::optional<double> SeriesValue(const Series& series, double utc);

struct Extreme {
  double utc = 0;
  double value = 0;
  bool high = false;
};
// The highs and lows in [from, to), in time order: for a harmonic model
// where its rate changes sign (to within a second), for a series at its
// samples that are above (below) the sample before and not below (above)
// the one after.
std::vector<Extreme> HarmonicExtremes(const HarmonicModel& model, double from, double to);
std::vector<Extreme> SeriesExtremes(const Series& series, double from, double to);

}  // namespace kovren::zeza::tide

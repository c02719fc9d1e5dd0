#include "shell/TextFormats.h"

#include <cmath>
#include <cstdlib>
#include <ctime>

#include "platform/util/DateTime.h"
#include "platform/util/Text.h"
#include "platform/zeza/Geodesy.h"
#include "shell/Settings.h"

namespace kovren {

std::string SharedTextBuffer;

std::string FormatLatLon(int32_t value, bool longitude) {
  int64_t v = value;
  char hemisphere = longitude ? 'E' : 'N';
  if (v < 0) {
    v = -v;
    hemisphere = longitude ? 'W' : 'S';
  }
  const int degrees = static_cast<int>(v / 600000);
  const int minutes = static_cast<int>((v % 600000) / 10000);
  const int thousandths = static_cast<int>((v % 10000) / 10);
  return util::Format(longitude ? "%03d\xB0 %02d.%03d' %c" : " %02d\xB0 %02d.%03d' %c", degrees,
                      minutes, thousandths, hemisphere);
}

namespace {

// Whole degrees and minutes of |deg|, the minutes rounded to thousandths.
void SplitDegrees(double deg, int& whole, double& minutes) {
  const long long thousandths = std::llround(std::fabs(deg) * 60000.0);
  whole = static_cast<int>(thousandths / 60000);
  minutes = static_cast<double>(thousandths % 60000) / 1000.0;
}

}  // namespace

std::string FormatNmeaLatLon(int32_t lonNrm, int32_t latNrm) {
  const double lat = nrm2deg(latNrm), lon = nrm2deg(lonNrm);
  int latDeg, lonDeg;
  double latMin, lonMin;
  SplitDegrees(lat, latDeg, latMin);
  SplitDegrees(lon, lonDeg, lonMin);
  return util::Format("%02d%06.3f,%c,%03d%06.3f,%c", latDeg, latMin, lat < 0 ? 'S' : 'N', lonDeg,
                      lonMin, lon < 0 ? 'W' : 'E');
}

std::string FormatDuration(float distanceNm, float speedKn, bool shortForm) {
  if (!(speedKn > 0)) return ".............. ";
  const float h = distanceNm / speedKn;
  int hours = static_cast<int>(h);
  int minutes = static_cast<int>(h * 60.0f);
  int days = 0;
  while (hours > 24) {
    hours -= 24;
    ++days;
  }
  minutes -= static_cast<int>(h) * 60;
  if (h < 1.0f) {
    const int seconds = static_cast<int>(h * 3600.0f - static_cast<float>(hours * 3600) -
                                         static_cast<float>(minutes * 60));
    return util::Format("%d min %02d s", minutes, seconds);
  }
  if (days == 0) return util::Format("%d hr %02d min", hours, minutes);
  if (shortForm) return util::Format("%d d %d hr", days, hours);
  return util::Format("%d d %d hr %02d mi", days, hours, minutes);
}

bool FormatDistance(bool metricAsked, bool& isKm, double distanceNm) {
  if (!metricAsked && distanceNm >= 0.1) {
    const char* fmt = distanceNm > 240 ? "%0.f" : distanceNm > 24 ? "%0.1f" : "%0.2f";
    SharedTextBuffer = util::Format(fmt, distanceNm);
    return false;
  }
  const double m = distanceNm * 1852.0;
  if (m > 240000) {
    SharedTextBuffer = util::Format("%.f", m / 1000.0);
    isKm = true;
  } else if (m > 24000) {
    SharedTextBuffer = util::Format("%.1f", m / 1000.0);
    isKm = true;
  } else if (m > 2400) {
    SharedTextBuffer = util::Format("%.2f", m / 1000.0);
    isKm = true;
  } else {
    SharedTextBuffer = util::Format("%.f", m);
    isKm = false;
  }
  return true;
}

std::string StripBracketSuffix(const std::string& name) {
  const size_t bracket = name.find('[');
  if (bracket == std::string::npos || bracket < 2) return name;
  return name.substr(0, bracket - 1);
}

double ShipTimeNow() { return util::Now() + Settings.time_zone * 10.0 / util::kMinsPerDay; }

int64_t DateTimeToTimeT(double& date) {
  if (date < 0 || date > 100000) date = 0;
  int year, month, day;
  util::DecodeDate(date, year, month, day);
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = 0;
  t.tm_min = 0;
  t.tm_sec = 1;
  t.tm_isdst = 0;
  return static_cast<int64_t>(std::mktime(&t));
}

int64_t DateTimeToUnixTime(double dateTime, bool utc) {
  int64_t seconds = util::DateTimeToUnix(dateTime);
  if (!utc) seconds += static_cast<int64_t>(Settings.time_zone) * 600;
  return seconds;
}

double NormaliseAngleDifference(double a, double b) {
  const double x = (a - b) + 180.0;
  return x - std::floor(x / 360.0) * 360.0 - 180.0;
}

int ClampInt(int value, int low, int high) {
  if (high < value) return high;
  if (low > value) return low;
  return value;
}

}  // namespace kovren

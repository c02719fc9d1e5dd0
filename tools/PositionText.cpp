#include "tools/PositionText.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "platform/util/Text.h"
#include "platform/zeza/Geodesy.h"
#include "routes/UserDatabase.h"
#include "shell/TextFormats.h"

namespace kovren {

namespace {

// The leading decimal number of a field's characters (1-based, inclusive).
double FieldNumber(std::string_view text, size_t first, size_t last) {
  if (first > text.size()) return 0;
  std::string part(text.substr(first - 1, last - first + 1));
  char* end = nullptr;
  const double v = std::strtod(part.c_str(), &end);
  return end == part.c_str() || !std::isfinite(v) ? 0 : v;
}

char FieldChar(std::string_view text, size_t at) { return at <= text.size() ? text[at - 1] : ' '; }

}  // namespace

int32_t TruncatedPositionUnits(int32_t nrm) {
  const double units = nrm2deg(nrm) * kUnitsPerDegree;
  return DegreesToUnits((units + (units < 0 ? -0.06 : 0.06)) / kUnitsPerDegree);
}

std::string FormatPositionField(int32_t nrm, bool longitude, bool seconds) {
  // A position comes back from the normalised units up to a twentieth of a
  // unit below its value (10 degrees as 9.99999999): a little more than
  // that is added before the field truncates, so a whole position stays
  // whole instead of showing 009 59.999'.
  const int32_t units = TruncatedPositionUnits(nrm);
  if (!seconds) {
    // FormatLatLon's text with the field's places: no blank after the degree sign.
    std::string text = FormatLatLon(units, longitude);
    const size_t sign = text.find('\xB0');
    if (sign != std::string::npos && sign + 1 < text.size() && text[sign + 1] == ' ') text.erase(sign + 1, 1);
    return text;
  }
  const char hemisphere = units < 0 ? (longitude ? 'W' : 'S') : (longitude ? 'E' : 'N');
  const int64_t magnitude = std::llabs(static_cast<int64_t>(units));
  int degrees = static_cast<int>(magnitude / 600000);
  int minutes = static_cast<int>(magnitude % 600000 / 10000);
  const int thousandths = static_cast<int>(magnitude % 10000 / 10);
  int secs = static_cast<int>(std::floor(thousandths * 0.06 + 0.5));
  if (secs >= 60) {
    secs -= 60;
    if (++minutes >= 60) {
      minutes -= 60;
      ++degrees;
    }
  }
  return util::Format(longitude ? "%03d\xB0%02d'%02d\" %c" : " %02d\xB0%02d'%02d\" %c", degrees, minutes, secs,
                      hemisphere);
}

PositionFieldRead ReadPositionField(std::string_view text, bool longitude, bool seconds) {
  const char* name = longitude ? "Longitude" : "Latitude";
  PositionFieldRead read;
  const double degrees = longitude ? FieldNumber(text, 1, 3) : FieldNumber(text, 2, 3);
  const double minutes = seconds ? FieldNumber(text, 5, 6) : FieldNumber(text, 5, 10);
  const double secs = seconds ? FieldNumber(text, 8, 9) : 0;
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(FieldChar(text, seconds ? 12 : 13))));
  const double limit = longitude ? 180 : 90;
  if (degrees < 0 || minutes < 0 || secs < 0) {
    read.error = util::Format("%s: a part is negative", name);
  } else if (minutes >= 60) {
    read.error = util::Format("%s: minutes %g are 60 or more", name, minutes);
  } else if (secs >= 60) {
    read.error = util::Format("%s: seconds %g are 60 or more", name, secs);
  } else {
    const double value = degrees + minutes / 60 + secs / 3600;
    if (value > limit) {
      read.error = util::Format("%s: %.6f\xB0 lies beyond %g\xB0", name, value, limit);
    } else {
      const bool negative = letter == 'S' || letter == 'W';
      read.nrm = deg2nrm(negative ? -value : value);
    }
  }
  return read;
}

}  // namespace kovren

#include "platform/zeza/CoordText.h"

#include <cmath>
#include <cstdio>

#include "platform/zeza/Geodesy.h"

namespace kovren {

const char* const _apszgpFormat[5] = {"%.2f%c", "%.0f%c", "%d %02d%c", "%d %05.2f%c", "%d %02d %02d%c"};

std::string _crd2str(int32_t nrm, const char* const* formats, const char* hemispheres, int code, int maxDegrees,
                     int minutesPerDegree, int fraction) {
  if (!formats || !hemispheres || code < 0 || code > 4 || minutesPerDegree <= 0 || fraction <= 0) return {};
  double deg = nrm2deg(nrm);
  (void)maxDegrees;  // the kernel's width hint; texts are not padded
  const char hemi = deg < 0 ? hemispheres[1] : hemispheres[0];
  const double a = std::fabs(deg);
  char buf[48];
  switch (code) {
    case 0:
    case 1:
      std::snprintf(buf, sizeof buf, formats[code], a, hemi);
      break;
    case 2: {
      const long total = std::lround(a * minutesPerDegree);
      std::snprintf(buf, sizeof buf, formats[code], int(total / minutesPerDegree), int(total % minutesPerDegree), hemi);
      break;
    }
    case 3: {
      // Minutes in units of 1/fraction, rounded once.
      const long long units = std::llround(a * minutesPerDegree * fraction);
      const long long perDegree = static_cast<long long>(minutesPerDegree) * fraction;
      std::snprintf(buf, sizeof buf, formats[code], int(units / perDegree), double(units % perDegree) / fraction,
                    hemi);
      break;
    }
    default: {
      const long total = std::lround(a * 3600.0);
      std::snprintf(buf, sizeof buf, formats[code], int(total / 3600), int(total / 60 % 60), int(total % 60), hemi);
      break;
    }
  }
  return buf;
}

std::string LatitudeText(double degrees) { return _crd2str(deg2nrm(degrees), _apszgpFormat, "NS", 3, 90, 60, 100); }

std::string LongitudeText(double degrees) {
  return _crd2str(deg2nrm(degrees), _apszgpFormat, "EW", 3, 180, 60, 100);
}

}  // namespace kovren

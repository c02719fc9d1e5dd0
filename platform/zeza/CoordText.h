// Coordinate texts of the chart kernel's base library: `_crd2str` writes a
// latitude or longitude in normalised units by one of the formats of the
// table `_apszgpFormat`, the hemisphere letter chosen from a pair ("NS" or
// "EW") by the value's sign.
//
// Format codes (index into `_apszgpFormat`):
//   0  degrees with two decimals          "77.00N"
//   1  whole degrees                      "77N"
//   2  degrees and whole minutes          "77 00N"
//   3  degrees and minutes, two decimals  "77 00.00N"
//   4  degrees, minutes and seconds       "77 00 00N"
// The further arguments are the largest degree value (90 or 180; a hint
// of the text's width, nothing is clamped or padded), the
// minutes of a degree (60) and the fraction of the last unit kept (100 for
// two decimals); the value is rounded to that fraction before it is split,
// so 59.999 minutes never reads "60.00".
//
// Pure functions; any thread.
#pragma once

#include <cstdint>
#include <string>

namespace kovren {

extern const char* const _apszgpFormat[5];

// The text of `nrm`; an unknown format code or a null table gives "".
std::string _crd2str(int32_t nrm, const char* const* formats, const char* hemispheres, int code, int maxDegrees,
                     int minutesPerDegree, int fraction);

// Latitude and longitude texts of degree values in format 3 ("77 00.00N",
// "10 30.00E"): what the weather panel shows for corners and coverages.
std::string LatitudeText(double degrees);
std::string LongitudeText(double degrees);

}  // namespace kovren

// The maritime calculator's Calculations page, the parts that are plain
// arithmetic: the distance texts in their bands, reading a shown distance
// back, the reciprocal bearing, the position fields' texts and the
// arrival time at a speed. The fields are read back as the position
// dialog's (tools/PositionText.h, minutes mode): the same layout.
//
// Threads: any (pure).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kovren {

struct CalcDistanceTexts {
  std::string rhumb, greatCircle;
};

// Both distances as the page shows them. In metres (`metres`): the
// kilometres with no decimals and a full stop ("%.f.") when the rhumb-line
// distance is above 100000 m, else whole metres. In nautical miles the
// rhumb-line distance chooses the decimals for both: above 10000 none,
// above 1000 one, above 100 two, else three.
CalcDistanceTexts FormatCalcDistances(double rhumbNm, double greatCircleNm, bool metres);

// A shown distance in nautical miles: the text's leading number (0 when
// there is none); in metres mode whole metres / 1852, or with the trailing
// full stop kilometres x 1000 / 1852.
double ReadCalcDistanceNm(std::string_view text, bool metres);

// A bearing edit's number (0 when there is none).
double ReadCalcNumber(std::string_view text);

// bearing + 180, less 360 at 360 or more.
double ReciprocalBearing(double bearingDeg);

// A coordinate (normalised units) in the 13-character field layout,
// latitude " dd°mm.mmm' H", longitude "ddd°mm.mmm' H": the shell's
// FormatLatLon of the value in 1/600000 degree, truncated. A hundredth of
// a unit is added away from zero first, so that a whole value (10°E) that
// went through the normalised units is not shown a thousandth of a minute
// short.
std::string CalcPositionField(int32_t nrm, bool longitude);

// Departure plus the passage at `speedKn` (0 or less counts as 0.0001
// knots), TDateTime days; `backwards` subtracts it (the departure for an
// arrival).
double PassageEnd(double from, double distanceNm, double speedKn, bool backwards);

}  // namespace kovren

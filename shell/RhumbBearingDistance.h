// Rhumb-line distance and bearing between two positions, the form every
// target and route computation of the main program uses.
//
// Pure function; any thread.
#pragma once

#include "platform/util/SharedTypes.h"

namespace kovren {

// Distance in NM and bearing in degrees [0, 360) of the rhumb line from
// `second` to `first` on the WGS-84 ellipsoid (callers pass the destination,
// for example a target, first and the own ship second). Both 0 when the
// positions are equal.
void RhumbBearingDistance(float& distanceNm, double& bearingDeg, const GeoPoint& first,
                          const GeoPoint& second);

}  // namespace kovren

// Walking a rhumb-line leg in sections of a fixed length: the route check
// cuts the straight part of every leg into sections of at most 20 NM, the
// leg-section lookup walks legs the same way.
//
// Pure functions; any thread.
#pragma once

#include "platform/util/SharedTypes.h"

namespace kovren {

// The next cut of the leg part from `start` to `end`: when that part is
// longer than `stepNm` (by more than 0.0001 NM, a fifth of a metre), *cut
// is the point `stepNm` along the rhumb line from `start` and the answer is
// true; otherwise false: the part is the last section, and a cut falling on
// `end` itself is no cut (so a part of exactly one step is one section).
// *courseRad (optional) receives the rhumb-line course from start to end,
// radians in [0, 2 pi).
bool ClipRhumbLeg(const GeoPoint& start, const GeoPoint& end, double stepNm, GeoPoint* cut,
                  double* courseRad = nullptr);

}  // namespace kovren

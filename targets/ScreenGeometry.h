// Pixel geometry shared by the target windows and the chart tools.
#pragma once

#include "platform/gdi/WinDefs.h"

namespace kovren {

// True when the segment from `a` to `b` passes through or touches the
// axis-parallel rectangle spanned by the two corners (in any order).
bool SegmentHitsRect(POINT a, POINT b, POINT corner, POINT opposite);

}  // namespace kovren

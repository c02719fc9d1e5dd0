// TRouteCheckLeg: one corridor piece of a route handed to a chart view's
// route check: the turn area at a waypoint (piece 0) or one section of the
// leg that starts there (pieces 1, 2, ...).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/util/SharedTypes.h"

namespace kovren {

struct TRouteCheckLeg {
  int32_t waypointIndex = 0;  // the waypoint where the leg starts
  int32_t pieceIndex = 0;     // 0 the turn area, 1.. the leg's sections
  bool turnArea = false;      // pieceIndex is 0
  double laneHalfWidth = 0;   // NM
  std::vector<GeoPoint> corridor;  // sections: 4 corners and the first again
  int32_t pointCount = 0;          // points of corridor used

  bool operator==(const TRouteCheckLeg&) const = default;
};

}  // namespace kovren

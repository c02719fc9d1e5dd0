// The route generator's search: a grid laid over the chart around two
// positions, cells blocked by land, by depth areas shallower than the
// draught, by point dangers, by river areas (unless allowed) and by given
// rings (closed passages, restrictions); A* over the free cells, the path
// pulled straight into legs that cross free cells only, each point with its
// clearance. Private to platform/zeza.
//
// A cell is free when its centre lies in a depth or dredged area deep
// enough and no blocking outline or area touches it: every cell a blocking
// area overlaps is blocked, however small the area, so a leg that crosses
// free cells only never meets land or water too shallow. Where data sets
// of several scales cover a cell, the most detailed one decides.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/com/IUnknown.h"
#include "platform/util/SharedTypes.h"

namespace kovren::zeza {
class ChartStore;
}

namespace kovren::zeza::detail {

struct ChartFeature;

struct RouteSearchOptions {
  double draughtM = 0;     // 0: depth areas do not block
  bool inshore = true;     // false: water within half a mile of land costs 8 times more
  bool rivers = false;     // false: river and canal areas are blocked
  bool deepWater = false;  // true: water shallower than max(20 m, 2 x draught) costs 3 times more
  int maxCells = 500;      // cells along the longer side of the grid
};

struct RouteSearchPoint {
  GeoPoint position;
  int32_t laneM = 0;   // clearance in metres
  uint16_t flags = 0;  // bit 0 an end, bit 2 a turn
};

// The chart objects a search works on: per data set, least detailed first.
struct RouteChartData {
  std::vector<std::vector<std::shared_ptr<const ChartFeature>>> dataSets;
};

// Reads the objects of every data set of the store that meet `area`.
HRESULT ReadRouteChartData(const ChartStore& store, const GeoRect& area, RouteChartData* out);

// The search area around two positions: their rectangle widened by 60 % of
// its larger side (at least a mile) on every side.
GeoRect RouteSearchArea(GeoPoint from, GeoPoint to);

// The route from `from` to `to` (at least two points, the ends exactly
// the given positions). ROUTEGEN_E_STOPONLAND / _STOPSHALLOW when an end
// lies on land or in water too shallow, ROUTEGEN_E_NOCHART when an end has
// no depth area, ROUTEGEN_E_NOPATH when no way through free cells joins
// them.
HRESULT SearchRoute(const RouteChartData& chart, GeoPoint from, GeoPoint to,
                    const RouteSearchOptions& options,
                    const std::vector<std::vector<GeoPoint>>& blockedRings,
                    std::vector<RouteSearchPoint>* out);

}  // namespace kovren::zeza::detail

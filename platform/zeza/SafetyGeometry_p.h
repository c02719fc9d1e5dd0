// Exact tests of object geometry against a zone polygon, and the coverage
// polygons of data sets (property 13). Private to platform/zeza.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/util/SharedTypes.h"

class TGeoPolygone;

namespace kovren::zeza::detail {

// A zone outline in normalised units with longitudes unwrapped around its
// first point, so that an outline across 180 degrees is one piece. Points
// tested against it are unwrapped the same way (the short way round from
// the first point). A point on the outline counts as inside.
class ZoneShape {
 public:
  // False (and `error` says why) for fewer than 3 points or an outline
  // wider than 180 degrees of longitude.
  bool Set(const TGeoPolygone& zone, std::string* error);
  bool empty() const { return pts_.empty(); }

  bool Contains(GeoPoint p) const;
  // Whether a polyline (any of its points inside, or a segment crossing the
  // outline) meets the zone.
  bool MeetsLine(std::span<const GeoPoint> line) const;
  // Whether an area of closed rings (even-odd: holes are rings inside the
  // outer one) meets the zone: a ring crosses the outline, a ring point lies
  // inside the zone, or the zone lies inside the area.
  bool MeetsArea(std::span<const std::span<const GeoPoint>> rings) const;
  // The rectangles (west <= east each) that cover the zone: one, or two
  // when it crosses 180 degrees.
  const std::vector<GeoRect>& coverRects() const { return rects_; }

 private:
  struct P {
    int64_t x, y;
  };
  P Unwrap(GeoPoint p) const;
  bool ContainsP(P p) const;
  bool SegmentCrosses(P a, P b) const;

  std::vector<P> pts_;  // closed: last == first
  int64_t minX_ = 0, maxX_ = 0, minY_ = 0, maxY_ = 0;
  int32_t ref_ = 0;
  std::vector<GeoRect> rects_;
};

// Even-odd containment of a point in closed rings.
bool RingsContain(std::span<const std::span<const GeoPoint>> rings, GeoPoint p);

// Spans over rings kept as vectors.
std::vector<std::span<const GeoPoint>> RingSpans(const std::vector<std::vector<GeoPoint>>& rings);

// The rings of a coverage array (dataset property 13): count, then per
// polygon its hole count, the outer ring and the holes, each a point count
// and x, y pairs. Every count is checked against what is left; false (and
// `error` names the polygon or ring) for an array that does not hold what
// its counts say. Rings come out in array order, polygon by polygon.
bool ReadCoverageRings(std::span<const int32_t> values, std::vector<std::vector<GeoPoint>>& rings,
                       std::string* error);

}  // namespace kovren::zeza::detail

// TMapMetrics: the geodesy library's container of projected (screen)
// geometry, as the projection and the geometry clipper fill it and the chart
// layers draw it: a point, or polygons (polylines for lines, closed rings for
// areas) made of chains that remember the edge they came from, or a list of
// three-dimensional points (soundings).
//
// Coordinates are signed 32-bit projection units (pixels after the
// viewport). The arrays are owned by the container and freed by
// TMapMetrics__clear or its destructor; a TMapMetrics is a plain value
// (copyable) used by one thread at a time.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/util/SharedTypes.h"

// Primitive of a TMapMetrics (and of the chart objects it is made from).
enum : int32_t {
  PMM_NONE = 0,
  PMM_POINT = 1,
  PMM_LINE = 2,
  PMM_AREA = 3,
  PMM_3DPOINTS = 6,
};

// A projected point.
struct TMapPoint {
  int32_t x = 0;
  int32_t y = 0;
  friend bool operator==(const TMapPoint&, const TMapPoint&) = default;
};

// A projected rectangle: least x, least y, greatest x, greatest y. x0 > x1
// means empty.
struct TMapRect {
  int32_t x0 = 0;
  int32_t y0 = 0;
  int32_t x1 = -1;
  int32_t y1 = -1;
  friend bool operator==(const TMapRect&, const TMapRect&) = default;
};

// One three-dimensional point: the projected position and the 8-byte value
// that travels with it (a sounding's depth, as the chart object gives it).
struct TMap3DPoint {
  int32_t x = 0;
  int32_t y = 0;
  uint8_t value[8] = {};
};
static_assert(sizeof(TMap3DPoint) == 16);

// One chain: consecutive points of a polygon that come from one edge.
struct TMapChain {
  uint32_t pointCount = 0;
  // 0x1 reversed edge, 0x2 ring flag, 0x4 edge outside the window or a
  // closing chain, 0x8 edge flag 8, 0x10 first chain of its ring (the
  // clipper's meaning; the container only carries them).
  uint32_t flags = 0;
  ObjectKey key;          // the edge's key, all zero for none
  uint8_t tag[8] = {};    // the edge's tag, zero when it gave none
};

// One polygon's chains: chainCount records from chains[firstChain].
struct TMapPolygon {
  uint32_t chainCount = 0;
  uint32_t firstChain = 0;
};

struct TMapMetrics {
  int32_t primitive = PMM_NONE;
  // PMM_POINT: the projected point and its 8-byte tag.
  TMapPoint point;
  uint8_t tag[8] = {};
  // Other primitives: the rectangle around every point, from
  // TMapMetrics__calcCover.
  TMapRect cover;
  // Number of polygons; for PMM_3DPOINTS the number of records.
  uint32_t polyCount = 0;
  // Points of each polygon (polyCount entries, new_PMM_PolyPoints).
  std::vector<uint32_t> polyPoints;
  // Records of PMM_3DPOINTS (polyCount entries, new_PMM_3DPoints).
  std::vector<TMap3DPoint> points3D;
  // Chain block (new_PMM_PolyChains): one header per polygon, then the chains.
  std::vector<TMapPolygon> polygons;
  std::vector<TMapChain> chains;
  // All points, polygon after polygon (new_PMM_Points).
  std::vector<TMapPoint> points;
};

// Empties the container: no primitive, no arrays, an empty cover.
void TMapMetrics__init(TMapMetrics* m);
// Frees every array and empties the container (the same as __init; kept
// under both names because callers use both).
void TMapMetrics__clear(TMapMetrics* m);
// Resizes the per-polygon array (the records for PMM_3DPOINTS, the point
// counts otherwise) to `count` entries, keeping the first ones, and sets
// polyCount. False when memory runs out (the array is then unchanged).
bool TMapMetrics__realloc(TMapMetrics* m, uint32_t count);
// Sets `cover` to the rectangle around the point (PMM_POINT), the records
// (PMM_3DPOINTS) or the points (otherwise); empty when there are none.
void TMapMetrics__calcCover(TMapMetrics* m);

// The new_ functions replace their array by `count` zeroed entries and
// return false, leaving it empty, when memory runs out.
bool new_PMM_Points(TMapMetrics* m, uint32_t count);
void del_PMM_Points(TMapMetrics* m);
// Also sets polyCount to count.
bool new_PMM_PolyPoints(TMapMetrics* m, uint32_t count);
// One polygon header for each of the polyCount polygons and chainCount chains.
bool new_PMM_PolyChains(TMapMetrics* m, uint32_t chainCount);
void del_PMM_PolyChains(TMapMetrics* m);
// Also sets polyCount to count.
bool new_PMM_3DPoints(TMapMetrics* m, uint32_t count);
// Also sets polyCount to 0.
void del_PMM_3DPoints(TMapMetrics* m);

// A link of a first-in first-out list of polygons being built: the next
// link and the polygon's point count.
struct TMSLink {
  TMSLink* next = nullptr;
  uint32_t pointCount = 0;
};
// A new zeroed link owned by the caller, or null when memory runs out.
TMSLink* new__TMSLink();
void del__TMSLink(TMSLink* link);

// GeoCover: an area of the globe as a union of rectangles in normalised
// units (GeoRect, platform/util/SharedTypes.h), the geodesy library's way of
// saying "this part of the world" to queries, iterators and the clipper.
//
// Representation. The cover holds rectangles that never cross the
// 180-degree meridian (west <= east as signed values), sorted by west, then
// south, east, north. A rectangle given across 180 (west > east) is held as
// two: [west, 0x7FFFFFFF] and [0x80000000, east]. Rectangles of the same
// latitude band whose longitudes overlap or touch are merged, as are
// rectangles of the same longitudes whose latitudes overlap or touch, and a
// rectangle inside another is dropped. So for a cover built from intervals
// of one band (the longitude ranges of a line's steps):
//   - a range that does not cross 180 is one rectangle;
//   - a range across 180 is two: first [0x80000000, e], then [w, 0x7FFFFFFF];
//     the range is [w, e] (second's west, first's east);
//   - a range that goes all the way round is the one rectangle
//     [0x80000000, 0x7FFFFFFF] (every longitude), and GeoCover__calc_GeoRect
//     reports it with GEOCOVER_FULL_CIRCLE.
//
// A GeoCover is a plain value: default-constructed empty, copyable; its
// const operations may run on several threads at once.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "platform/util/SharedTypes.h"

// Flags returned by GeoCover__calc_GeoRect. A non-empty cover always has
// GEOCOVER_EXACT or GEOCOVER_PARTS, so its result is even and not 0; an
// empty cover gives GEOCOVER_EMPTY (-1), which is odd and negative.
enum : int {
  GEOCOVER_EMPTY = -1,
  // The cover is exactly its bounding rectangle (one latitude band, one
  // unbroken longitude range).
  GEOCOVER_EXACT = 0x2,
  // The bounding rectangle also covers ground outside the cover.
  GEOCOVER_PARTS = 0x4,
  // The bounding rectangle crosses the 180-degree meridian (west > east).
  GEOCOVER_CROSSES_180 = 0x8,
  // The cover's longitudes go all the way round: the bounding rectangle's
  // longitudes are [0x80000000, 0x7FFFFFFF].
  GEOCOVER_FULL_CIRCLE = 0x10,
};

struct GeoCover {
  bool empty() const { return rects_.empty(); }
  // The cover's rectangles in the order described above.
  std::size_t count() const { return rects_.size(); }
  const GeoRect& rect(std::size_t i) const { return rects_[i]; }
  std::span<const GeoRect> rects() const { return rects_; }

  // The operations behind the GeoCover__ functions below.
  void assign(const GeoRect& r);
  void add(const GeoRect& r);
  std::size_t intersect(const GeoRect& r);
  int calc(GeoRect* out) const;
  void clear() { rects_.clear(); }
  bool crosses(const GeoRect& r) const;

  friend bool operator==(const GeoCover&, const GeoCover&) = default;

 private:
  void insertPiece(GeoRect piece);
  std::vector<GeoRect> rects_;
};

// The cover becomes the rectangle r (empty when r's south exceeds its north).
// The full-circle marker (west == east == 0x80000000) stands for every
// longitude.
void GeoCover__asn_GeoRect(GeoCover* c, const GeoRect* r);
// Adds rectangle r to the cover, merging as described above.
void GeoCover__add_GeoRect(GeoCover* c, const GeoRect* r);
// The cover becomes its intersection with r. Returns 0 when the result is
// empty (the cover is then empty), else the number of its rectangles.
int GeoCover__mul_GeoRect(GeoCover* c, const GeoRect* r);
// Writes the cover's bounding rectangle to *out (when not null; left
// unchanged for an empty cover) and returns the GEOCOVER_ flags. The
// bounding longitude range is the shortest one that holds every rectangle:
// the circle less the widest longitude gap between them; of equal gaps the
// one at 180 degrees is left out first, so the rectangle crosses 180 only
// when that makes it narrower.
int GeoCover__calc_GeoRect(const GeoCover* c, GeoRect* out);
// Empties the cover.
void GeoCover__clear(GeoCover* c);
// True when r meets at least one rectangle of the cover (rules of
// cross__GeoRect_GeoRect); false for an empty cover.
bool cross__GeoCover_GeoRect(const GeoCover* c, const GeoRect* r);

inline void GeoCover__asn_GeoRect(GeoCover& c, const GeoRect& r) { c.assign(r); }
inline void GeoCover__add_GeoRect(GeoCover& c, const GeoRect& r) { c.add(r); }
inline int GeoCover__mul_GeoRect(GeoCover& c, const GeoRect& r) {
  return static_cast<int>(c.intersect(r));
}
inline int GeoCover__calc_GeoRect(const GeoCover& c, GeoRect* out) { return c.calc(out); }
inline void GeoCover__clear(GeoCover& c) { c.clear(); }
inline bool cross__GeoCover_GeoRect(const GeoCover& c, const GeoRect& r) { return c.crosses(r); }

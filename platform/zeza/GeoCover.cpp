#include "platform/zeza/GeoCover.h"

#include <algorithm>
#include <cstdint>

#include "platform/zeza/Geodesy.h"
#include "platform/zeza/Geodesy_p.h"

using namespace geodesy_detail;

namespace {

// For rectangles that do not cross 180 (west <= east, signed).
bool contains(const GeoRect& outer, const GeoRect& inner) {
  return outer.west <= inner.west && inner.east <= outer.east && outer.south <= inner.south &&
         inner.north <= outer.north;
}

// Two closed integer ranges that overlap or touch (nothing lies between them).
bool overlapOrTouch(int32_t lo1, int32_t hi1, int32_t lo2, int32_t hi2) {
  return static_cast<int64_t>(std::max(lo1, lo2)) <= static_cast<int64_t>(std::min(hi1, hi2)) + 1;
}

// Merges b into a when their union is one rectangle; returns whether it did.
bool mergeInto(GeoRect& a, const GeoRect& b) {
  if (a.south == b.south && a.north == b.north && overlapOrTouch(a.west, a.east, b.west, b.east)) {
    a.west = std::min(a.west, b.west);
    a.east = std::max(a.east, b.east);
    return true;
  }
  if (a.west == b.west && a.east == b.east && overlapOrTouch(a.south, a.north, b.south, b.north)) {
    a.south = std::min(a.south, b.south);
    a.north = std::max(a.north, b.north);
    return true;
  }
  return false;
}

bool rectLess(const GeoRect& a, const GeoRect& b) {
  if (a.west != b.west) return a.west < b.west;
  if (a.south != b.south) return a.south < b.south;
  if (a.east != b.east) return a.east < b.east;
  return a.north < b.north;
}

// The pieces of r that do not cross 180: none when r is empty, two when it
// crosses, one otherwise. Returns the number written to out.
int splitAt180(const GeoRect& r, GeoRect out[2]) {
  if (latEmpty(r)) return 0;
  if (isFullCircle(r)) {
    out[0] = GeoRect{kLonMin, r.south, kLonMax, r.north};
    return 1;
  }
  if (r.west <= r.east) {
    out[0] = r;
    return 1;
  }
  out[0] = GeoRect{kLonMin, r.south, r.east, r.north};
  out[1] = GeoRect{r.west, r.south, kLonMax, r.north};
  return 2;
}

struct LonRange {
  uint32_t lo;  // lonKey of west
  uint32_t hi;  // lonKey of east
};

}  // namespace

void GeoCover::insertPiece(GeoRect piece) {
  // The held rectangles never merge with one another, so only the new piece
  // (as it grows) can merge with or swallow them.
  for (std::size_t i = 0; i < rects_.size();) {
    const GeoRect& held = rects_[i];
    if (contains(held, piece)) return;
    if (contains(piece, held)) {
      rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    GeoRect merged = held;
    if (mergeInto(merged, piece)) {
      piece = merged;
      rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(i));
      i = 0;
      continue;
    }
    ++i;
  }
  rects_.insert(std::upper_bound(rects_.begin(), rects_.end(), piece, rectLess), piece);
}

void GeoCover::assign(const GeoRect& r) {
  rects_.clear();
  add(r);
}

void GeoCover::add(const GeoRect& r) {
  GeoRect pieces[2];
  const int n = splitAt180(r, pieces);
  for (int i = 0; i < n; ++i) insertPiece(pieces[i]);
}

std::size_t GeoCover::intersect(const GeoRect& r) {
  GeoRect pieces[2];
  const int n = splitAt180(r, pieces);
  GeoCover result;
  for (const GeoRect& held : rects_) {
    for (int i = 0; i < n; ++i) {
      const GeoRect& p = pieces[i];
      const GeoRect cut{std::max(held.west, p.west), std::max(held.south, p.south),
                        std::min(held.east, p.east), std::min(held.north, p.north)};
      if (cut.west <= cut.east && cut.south <= cut.north) result.insertPiece(cut);
    }
  }
  rects_ = std::move(result.rects_);
  return rects_.size();
}

bool GeoCover::crosses(const GeoRect& r) const {
  return std::any_of(rects_.begin(), rects_.end(),
                     [&r](const GeoRect& held) { return cross__GeoRect_GeoRect(&held, &r); });
}

int GeoCover::calc(GeoRect* out) const {
  if (rects_.empty()) return GEOCOVER_EMPTY;

  int32_t south = rects_.front().south;
  int32_t north = rects_.front().north;
  bool oneBand = true;
  for (const GeoRect& r : rects_) {
    oneBand = oneBand && r.south == rects_.front().south && r.north == rects_.front().north;
    south = std::min(south, r.south);
    north = std::max(north, r.north);
  }

  // The longitudes alone, merged into disjoint ranges in signed order (the
  // rectangles are already sorted by west).
  std::vector<LonRange> lons;
  for (const GeoRect& r : rects_) {
    const LonRange lr{lonKey(r.west), lonKey(r.east)};
    if (!lons.empty() && static_cast<uint64_t>(lr.lo) <= static_cast<uint64_t>(lons.back().hi) + 1) {
      lons.back().hi = std::max(lons.back().hi, lr.hi);
    } else {
      lons.push_back(lr);
    }
  }

  int flags = 0;
  GeoRect box{kLonMin, south, kLonMax, north};
  std::size_t arcs = lons.size();
  if (lons.size() == 1 && lons.front().lo == 0 && lons.front().hi == 0xFFFFFFFFu) {
    flags |= GEOCOVER_FULL_CIRCLE;
  } else {
    // Leave out the widest gap; the gap across 180 is tried first so that it
    // wins a tie. Gaps are counted in uncovered units.
    const uint64_t seamGap = static_cast<uint64_t>(lons.front().lo) +
                             (0xFFFFFFFFull - lons.back().hi);
    uint64_t bestGap = seamGap;
    std::size_t bestAfter = lons.size();  // lons.size(): the gap across 180
    for (std::size_t i = 0; i + 1 < lons.size(); ++i) {
      const uint64_t gap = static_cast<uint64_t>(lons[i + 1].lo) - lons[i].hi - 1;
      if (gap > bestGap) {
        bestGap = gap;
        bestAfter = i;
      }
    }
    if (bestAfter == lons.size()) {
      box.west = lonFromKey(lons.front().lo);
      box.east = lonFromKey(lons.back().hi);
    } else {
      box.west = lonFromKey(lons[bestAfter + 1].lo);
      box.east = lonFromKey(lons[bestAfter].hi);
      flags |= GEOCOVER_CROSSES_180;
    }
    // Ranges that touch 180 from both sides are one arc on the circle.
    if (seamGap == 0 && lons.size() > 1) --arcs;
  }
  flags |= (oneBand && arcs == 1) ? GEOCOVER_EXACT : GEOCOVER_PARTS;
  if (out) *out = box;
  return flags;
}

void GeoCover__asn_GeoRect(GeoCover* c, const GeoRect* r) {
  if (!c) return;
  if (r) {
    c->assign(*r);
  } else {
    c->clear();
  }
}

void GeoCover__add_GeoRect(GeoCover* c, const GeoRect* r) {
  if (c && r) c->add(*r);
}

int GeoCover__mul_GeoRect(GeoCover* c, const GeoRect* r) {
  if (!c) return 0;
  if (!r) {
    c->clear();
    return 0;
  }
  return static_cast<int>(c->intersect(*r));
}

int GeoCover__calc_GeoRect(const GeoCover* c, GeoRect* out) {
  return c ? c->calc(out) : GEOCOVER_EMPTY;
}

void GeoCover__clear(GeoCover* c) {
  if (c) c->clear();
}

bool cross__GeoCover_GeoRect(const GeoCover* c, const GeoRect* r) {
  return c && r && c->crosses(*r);
}

#include <algorithm>

#include "platform/zeza/SafetyGeometry_p.h"
#include "platform/zeza/TGeoPolygone.h"

namespace kovren::zeza::detail {

namespace {

using i128 = __int128;

struct P2 {
  int64_t x, y;
};

// Sign of the cross product (b - a) x (c - a): exact for unwrapped
// coordinates (each below 2^34 in magnitude).
int Orient(int64_t ax, int64_t ay, int64_t bx, int64_t by, int64_t cx, int64_t cy) {
  i128 v = static_cast<i128>(bx - ax) * (cy - ay) - static_cast<i128>(by - ay) * (cx - ax);
  return v > 0 ? 1 : v < 0 ? -1 : 0;
}

bool OnSegment(int64_t ax, int64_t ay, int64_t bx, int64_t by, int64_t px, int64_t py) {
  return std::min(ax, bx) <= px && px <= std::max(ax, bx) && std::min(ay, by) <= py &&
         py <= std::max(ay, by);
}

// Whether segments ab and cd share a point.
bool SegmentsMeet(int64_t ax, int64_t ay, int64_t bx, int64_t by, int64_t cx, int64_t cy,
                  int64_t dx, int64_t dy) {
  int o1 = Orient(ax, ay, bx, by, cx, cy), o2 = Orient(ax, ay, bx, by, dx, dy);
  int o3 = Orient(cx, cy, dx, dy, ax, ay), o4 = Orient(cx, cy, dx, dy, bx, by);
  if (o1 != o2 && o3 != o4) return true;
  if (o1 == 0 && OnSegment(ax, ay, bx, by, cx, cy)) return true;
  if (o2 == 0 && OnSegment(ax, ay, bx, by, dx, dy)) return true;
  if (o3 == 0 && OnSegment(cx, cy, dx, dy, ax, ay)) return true;
  if (o4 == 0 && OnSegment(cx, cy, dx, dy, bx, by)) return true;
  return false;
}

}  // namespace

bool ZoneShape::Set(const TGeoPolygone& zone, std::string* error) {
  pts_.clear();
  rects_.clear();
  auto fail = [&](const char* why) {
    pts_.clear();
    if (error) *error = why;
    return false;
  };
  if (zone.count() < 3) return fail("the zone has fewer than 3 points");
  ref_ = zone.point(0).x;
  for (const GeoPoint& g : zone.points()) pts_.push_back(Unwrap(g));
  if (pts_.front().x != pts_.back().x || pts_.front().y != pts_.back().y)
    pts_.push_back(pts_.front());
  minX_ = maxX_ = pts_[0].x;
  minY_ = maxY_ = pts_[0].y;
  for (const P& p : pts_) {
    minX_ = std::min(minX_, p.x);
    maxX_ = std::max(maxX_, p.x);
    minY_ = std::min(minY_, p.y);
    maxY_ = std::max(maxY_, p.y);
  }
  constexpr int64_t kHalfCircle = int64_t{1} << 31;
  if (maxX_ - minX_ > kHalfCircle) return fail("the zone is wider than 180 degrees of longitude");
  // Back to the signed frame: the part beyond +180 or below -180 wraps.
  constexpr int64_t kTop = 0x7FFFFFFF, kBottom = -int64_t{0x80000000};
  auto rect = [&](int64_t w, int64_t e) {
    rects_.push_back(GeoRect{static_cast<int32_t>(w), static_cast<int32_t>(minY_),
                             static_cast<int32_t>(e), static_cast<int32_t>(maxY_)});
  };
  if (maxX_ > kTop) {
    rect(std::max(minX_, kBottom), kTop);
    rect(kBottom, maxX_ - (int64_t{1} << 32));
  } else if (minX_ < kBottom) {
    rect(minX_ + (int64_t{1} << 32), kTop);
    rect(kBottom, maxX_);
  } else {
    rect(minX_, maxX_);
  }
  return true;
}

ZoneShape::P ZoneShape::Unwrap(GeoPoint p) const {
  int32_t d = static_cast<int32_t>(static_cast<uint32_t>(p.x) - static_cast<uint32_t>(ref_));
  return P{static_cast<int64_t>(ref_) + d, p.y};
}

bool ZoneShape::ContainsP(P p) const {
  if (p.x < minX_ || p.x > maxX_ || p.y < minY_ || p.y > maxY_) return false;
  bool inside = false;
  for (size_t i = 0; i + 1 < pts_.size(); ++i) {
    const P& a = pts_[i];
    const P& b = pts_[i + 1];
    if (Orient(a.x, a.y, b.x, b.y, p.x, p.y) == 0 && OnSegment(a.x, a.y, b.x, b.y, p.x, p.y))
      return true;
    if ((a.y > p.y) != (b.y > p.y)) {
      // Crossing of the horizontal ray to the east of p: p lies left of the
      // edge taken upward.
      int o = Orient(a.x, a.y, b.x, b.y, p.x, p.y);
      if ((b.y > a.y) ? o > 0 : o < 0) inside = !inside;
    }
  }
  return inside;
}

bool ZoneShape::Contains(GeoPoint p) const { return !pts_.empty() && ContainsP(Unwrap(p)); }

bool ZoneShape::SegmentCrosses(P a, P b) const {
  if (std::max(a.x, b.x) < minX_ || std::min(a.x, b.x) > maxX_ || std::max(a.y, b.y) < minY_ ||
      std::min(a.y, b.y) > maxY_)
    return false;
  for (size_t i = 0; i + 1 < pts_.size(); ++i)
    if (SegmentsMeet(a.x, a.y, b.x, b.y, pts_[i].x, pts_[i].y, pts_[i + 1].x, pts_[i + 1].y))
      return true;
  return false;
}

bool ZoneShape::MeetsLine(std::span<const GeoPoint> line) const {
  if (pts_.empty() || line.empty()) return false;
  P prev = Unwrap(line[0]);
  if (ContainsP(prev)) return true;
  for (size_t i = 1; i < line.size(); ++i) {
    P cur = Unwrap(line[i]);
    if (ContainsP(cur) || SegmentCrosses(prev, cur)) return true;
    prev = cur;
  }
  return false;
}

bool ZoneShape::MeetsArea(std::span<const std::span<const GeoPoint>> rings) const {
  if (pts_.empty() || rings.empty()) return false;
  for (const auto& ring : rings)
    if (MeetsLine(ring)) return true;
  // No ring meets the zone: the zone lies wholly inside the area or wholly
  // outside it; one of its points tells which.
  GeoPoint first{static_cast<int32_t>(static_cast<uint32_t>(pts_[0].x)),
                 static_cast<int32_t>(pts_[0].y)};
  return RingsContain(rings, first);
}

std::vector<std::span<const GeoPoint>> RingSpans(const std::vector<std::vector<GeoPoint>>& rings) {
  std::vector<std::span<const GeoPoint>> out;
  out.reserve(rings.size());
  for (const auto& r : rings) out.emplace_back(r);
  return out;
}

bool RingsContain(std::span<const std::span<const GeoPoint>> rings, GeoPoint p) {
  bool inside = false;
  for (const auto& ring : rings) {
    for (size_t i = 0; i + 1 < ring.size(); ++i) {
      // Longitude differences taken the short way round from p.
      auto rel = [&](GeoPoint q) {
        return P2{static_cast<int64_t>(static_cast<int32_t>(static_cast<uint32_t>(q.x) -
                                                            static_cast<uint32_t>(p.x))),
                  static_cast<int64_t>(q.y) - p.y};
      };
      P2 a = rel(ring[i]), b = rel(ring[i + 1]);
      if ((a.y > 0) != (b.y > 0)) {
        int o = Orient(a.x, a.y, b.x, b.y, 0, 0);
        if ((b.y > a.y) ? o > 0 : o < 0) inside = !inside;
      }
    }
  }
  return inside;
}

bool ReadCoverageRings(std::span<const int32_t> v, std::vector<std::vector<GeoPoint>>& rings,
                       std::string* error) {
  rings.clear();
  size_t i = 0;
  auto fail = [&](const std::string& why) {
    rings.clear();
    if (error) *error = why;
    return false;
  };
  if (v.empty()) return fail("empty coverage array");
  int32_t polygons = v[i++];
  if (polygons < 0) return fail("negative polygon count");
  auto ring = [&](int32_t polygon, int32_t index) -> bool {
    std::string where = "polygon " + std::to_string(polygon + 1) +
                        (index == 0 ? " outer ring" : " hole " + std::to_string(index));
    if (i >= v.size()) return fail(where + ": no point count");
    int32_t n = v[i++];
    if (n < 0 || static_cast<size_t>(n) > (v.size() - i) / 2)
      return fail(where + ": point count " + std::to_string(n) + " beyond the array");
    std::vector<GeoPoint> pts;
    pts.reserve(static_cast<size_t>(n));
    for (int32_t k = 0; k < n; ++k, i += 2) pts.push_back(GeoPoint{v[i], v[i + 1]});
    rings.push_back(std::move(pts));
    return true;
  };
  for (int32_t p = 0; p < polygons; ++p) {
    if (i >= v.size())
      return fail("polygon " + std::to_string(p + 1) + " of " + std::to_string(polygons) +
                  ": no hole count");
    int32_t holes = v[i++];
    if (holes < 0 || static_cast<size_t>(holes) > v.size() - i)
      return fail("polygon " + std::to_string(p + 1) + ": hole count " + std::to_string(holes) +
                  " beyond the array");
    for (int32_t h = 0; h <= holes; ++h)
      if (!ring(p, h)) return false;
  }
  return true;
}

}  // namespace kovren::zeza::detail

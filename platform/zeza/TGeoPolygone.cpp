#include "platform/zeza/TGeoPolygone.h"

#include <algorithm>

#include "platform/zeza/GeoCover.h"

void TGeoPolygone::clear() {
  points_.clear();
  cover_ = GeoRect::World();
}

bool TGeoPolygone::calcCover(GeoCover* out) const {
  if (!out) return false;
  out->clear();
  if (points_.empty()) return false;

  int32_t south = points_.front().y;
  int32_t north = south;
  for (const GeoPoint& p : points_) {
    south = std::min(south, p.y);
    north = std::max(north, p.y);
  }

  bool anyStep = false;
  for (std::size_t i = 1; i < points_.size(); ++i) {
    const int32_t a1 = points_[i - 1].x;
    const int32_t a2 = points_[i].x;
    if (a1 == a2) continue;
    anyStep = true;
    const uint32_t d = static_cast<uint32_t>(a2) - static_cast<uint32_t>(a1);
    // Below half the circle the edge goes east, else west; the rectangle
    // runs from its west end eastwards and may cross 180.
    const GeoRect step = d < 0x80000000u ? GeoRect{a1, south, a2, north}
                                         : GeoRect{a2, south, a1, north};
    out->add(step);
  }
  if (!anyStep) {
    const int32_t a = points_.front().x;
    out->add(GeoRect{a, south, a, north});
  }
  return true;
}

bool TGeoPolygone::calcCover(GeoRect* out) {
  GeoCover cover;
  if (!calcCover(&cover)) return false;
  GeoRect r;
  if (cover.calc(&r) < 0) return false;
  cover_ = r;
  if (out) *out = r;
  return true;
}

void TGeoPolygone__add_GeoPoint(TGeoPolygone* poly, const GeoPoint* p) {
  if (poly && p) poly->add(*p);
}

void TGeoPolygone__clear(TGeoPolygone* poly) {
  if (poly) poly->clear();
}

bool TGeoPolygone__calcCover_GeoRect(TGeoPolygone* poly, GeoRect* out) {
  return poly && poly->calcCover(out);
}

bool TGeoPolygone__calcCover_GeoCover(const TGeoPolygone* poly, GeoCover* out) {
  return poly && poly->calcCover(out);
}

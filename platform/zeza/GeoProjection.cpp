#include "platform/zeza/GeoProjection.h"

#include <algorithm>

#include "platform/zeza/ComCalls.h"
#include "platform/zeza/TMapMetrics.h"

namespace kovren::zeza {

namespace {

constexpr int32_t kLat85 = 1014089500;  // 85 degrees in normalised units

TGeoProjectionInit DefaultInit() {
  TGeoProjectionInit i;
  i.scale = 10000;
  i.pixelsPerMetreX = 3779;
  i.pixelsPerMetreY = 3779;
  return i;
}

POINT Project(const detail::Mercator& m, const GeoPoint& g) {
  return POINT{detail::ClampRound(m.X(g.x)), detail::ClampRound(m.Y(g.y))};
}

}  // namespace

com::ComPtr<GeoProjection> GeoProjection::Create() { return com::MakeCom<GeoProjection>(); }

GeoProjection::GeoProjection() : init_(DefaultInit()), mercator_(init_) {}

HRESULT GeoProjection::SetInit(const TGeoProjectionInit* init) {
  if (!init) return E_POINTER;
  if (init->pixelsPerMetreX <= 0 || init->pixelsPerMetreY <= 0) return E_INVALIDARG;
  TGeoProjectionInit i = *init;
  i.scale = std::clamp<uint32_t>(i.scale, 1u, 500000000u);
  i.centre.y = std::clamp(i.centre.y, -kLat85, kLat85);
  init_ = i;
  mercator_ = detail::Mercator(init_);
  return S_OK;
}

HRESULT GeoProjection::GetInit(TGeoProjectionInit* init) {
  return GiveOut(init, init_);
}

HRESULT GeoProjection::GetScale(uint32_t* scale) {
  return GiveOut(scale, init_.scale);
}

HRESULT GeoProjection::GeoToMap(uint32_t count, const GeoPoint* in, POINT* out) {
  if (count && (!in || !out)) return E_POINTER;
  for (uint32_t i = 0; i < count; ++i) out[i] = Project(mercator_, in[i]);
  return S_OK;
}

HRESULT GeoProjection::MapToGeo(uint32_t count, const POINT* in, GeoPoint* out) {
  if (count && (!in || !out)) return E_POINTER;
  for (uint32_t i = 0; i < count; ++i) out[i] = mercator_.Inverse(in[i].x, in[i].y);
  return S_OK;
}

HRESULT GeoProjection::GeoToMapRects(uint32_t count, const GeoRect* in, RECT* out) {
  if (count && (!in || !out)) return E_POINTER;
  for (uint32_t i = 0; i < count; ++i) {
    const GeoRect& g = in[i];
    double x0 = mercator_.X(g.west);
    // The east edge lies the rectangle's width east of the west edge, even
    // when that passes the seam of the shorter way round.
    double width = static_cast<double>(static_cast<uint32_t>(g.east) - static_cast<uint32_t>(g.west));
    if (g.west == g.east && g.west == static_cast<int32_t>(0x80000000u)) width = 4294967296.0;
    double x1 = x0 + width * mercator_.fx();
    double y0 = mercator_.Y(std::min(g.south, g.north));
    double y1 = mercator_.Y(std::max(g.south, g.north));
    out[i] = RECT{detail::ClampRound(x0), detail::ClampRound(y0), detail::ClampRound(x1),
                  detail::ClampRound(y1)};
  }
  return S_OK;
}

HRESULT GeoProjection::MapToGeoRects(uint32_t count, const RECT* in, GeoRect* inout) {
  if (count && (!in || !inout)) return E_POINTER;
  for (uint32_t i = 0; i < count; ++i) {
    const RECT& r = in[i];
    double x0 = std::min(r.left, r.right), x1 = std::max(r.left, r.right);
    double y0 = std::min(r.top, r.bottom), y1 = std::max(r.top, r.bottom);
    GeoRect g;
    GeoPoint sw = mercator_.Inverse(x0, y0), ne = mercator_.Inverse(x1, y1);
    g.south = sw.y;
    g.north = ne.y;
    if ((x1 - x0) / mercator_.fx() >= 4294967295.0) {
      g.west = static_cast<int32_t>(0x80000001u);
      g.east = 0x7FFFFFFF;
    } else {
      g.west = sw.x;
      g.east = ne.x;
    }
    GeoRect& seed = inout[i];
    GeoRect result = g;
    result.south = std::max(g.south, seed.south);
    result.north = std::min(g.north, seed.north);
    // Longitudes: keep the seed's range when it lies within the result's,
    // else the result's (seeds are normally the whole world).
    bool seedWhole = static_cast<uint32_t>(seed.east) - static_cast<uint32_t>(seed.west) >=
                     0xFFFFFFFEu;
    if (!seedWhole) {
      uint32_t gw = static_cast<uint32_t>(g.east) - static_cast<uint32_t>(g.west);
      uint32_t sw2 = static_cast<uint32_t>(seed.east) - static_cast<uint32_t>(seed.west);
      if (sw2 < gw) {
        result.west = seed.west;
        result.east = seed.east;
      }
    }
    seed = result;
  }
  return S_OK;
}

HRESULT GeoProjection::GetBounds(RECT* logical, GeoRect* geographic) {
  GeoRect world{static_cast<int32_t>(0x80000001u), -kLat85, 0x7FFFFFFF, kLat85};
  if (logical) {
    double half = 2147483647.0 * mercator_.fx();
    *logical = RECT{detail::ClampRound(-half), detail::ClampRound(mercator_.Y(-kLat85)),
                    detail::ClampRound(half), detail::ClampRound(mercator_.Y(kLat85))};
  }
  if (geographic) *geographic = world;
  return S_OK;
}

HRESULT GeoProjection::ProjectPolyline(int32_t mode, const GeoPoint* points, uint32_t count,
                                       TMapMetrics* out) {
  if (!points || !out) return E_POINTER;
  if (mode != 1 || count < 1) return E_INVALIDARG;
  TMapMetrics__clear(out);
  out->primitive = PMM_LINE;
  if (!new_PMM_PolyPoints(out, 1) || !new_PMM_Points(out, count) || !new_PMM_PolyChains(out, 1))
    return E_OUTOFMEMORY;
  out->polyPoints[0] = count;
  out->polygons[0] = TMapPolygon{1, 0};
  out->chains[0].pointCount = count;
  out->chains[0].flags = 0x10;
  for (uint32_t i = 0; i < count; ++i) {
    POINT p = Project(mercator_, points[i]);
    out->points[i] = TMapPoint{p.x, p.y};
  }
  TMapMetrics__calcCover(out);
  return S_OK;
}

std::optional<TGeoProjectionInit> ProjectionState(IGeoProjection* projection) {
  TGeoProjectionInit init;
  if (!projection || FAILED(projection->GetInit(&init))) return std::nullopt;
  if (init.pixelsPerMetreX <= 0 || init.pixelsPerMetreY <= 0 || init.scale == 0) return std::nullopt;
  return init;
}

}  // namespace kovren::zeza

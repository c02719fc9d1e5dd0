#include "platform/zeza/MapViewport.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/zeza/ComCalls.h"
#include "platform/zeza/Mercator_p.h"

namespace kovren::zeza {

namespace {

POINT Turn(const POINT& p, double c, double s) {
  double x = p.x, y = p.y;
  return POINT{detail::ClampRound(x * c - y * s), detail::ClampRound(x * s + y * c)};
}

RECT TurnRect(const RECT& r, double c, double s) {
  if (s == 0 && c == 1) return r;
  POINT corners[4] = {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
  RECT out{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  for (const POINT& p : corners) {
    double x = p.x * c - p.y * s, y = p.x * s + p.y * c;
    out.left = std::min(out.left, detail::ClampRound(std::floor(x)));
    out.right = std::max(out.right, detail::ClampRound(std::ceil(x)));
    out.top = std::min(out.top, detail::ClampRound(std::floor(y)));
    out.bottom = std::max(out.bottom, detail::ClampRound(std::ceil(y)));
  }
  return out;
}

// to[i] = turn(from[i]) for the `count` points or rectangles.
template <class T>
HRESULT TurnEach(uint32_t count, const T* from, T* to, T (*turn)(const T&, double, double), double c, double s) {
  if (count && (!from || !to)) return E_POINTER;
  for (uint32_t i = 0; i < count; ++i) to[i] = turn(from[i], c, s);
  return S_OK;
}

}  // namespace

com::ComPtr<MapViewport> MapViewport::Create() { return com::MakeCom<MapViewport>(); }

HRESULT MapViewport::SetRotation(double degrees) {
  if (!std::isfinite(degrees)) return E_INVALIDARG;
  double d = std::fmod(degrees, 360.0);
  if (d < 0) d += 360.0;
  if (d >= 360.0) d = 0;
  degrees_ = d;
  // Exact quarter turns keep exact integer results.
  if (d == 0) {
    cos_ = 1, sin_ = 0;
  } else if (d == 90) {
    cos_ = 0, sin_ = 1;
  } else if (d == 180) {
    cos_ = -1, sin_ = 0;
  } else if (d == 270) {
    cos_ = 0, sin_ = -1;
  } else {
    double r = d * std::numbers::pi / 180.0;
    cos_ = std::cos(r), sin_ = std::sin(r);
  }
  return S_OK;
}

HRESULT MapViewport::GetRotation(double* radians) {
  return GiveOut(radians, degrees_ * std::numbers::pi / 180.0);
}

HRESULT MapViewport::MapToWinPoints(uint32_t count, const POINT* map, POINT* win) {
  return TurnEach(count, map, win, Turn, cos_, sin_);
}

HRESULT MapViewport::WinToMapPoints(uint32_t count, const POINT* win, POINT* map) {
  return TurnEach(count, win, map, Turn, cos_, -sin_);
}

HRESULT MapViewport::MapToWinRects(uint32_t count, const RECT* map, RECT* win) {
  return TurnEach(count, map, win, TurnRect, cos_, sin_);
}

HRESULT MapViewport::WinToMapRects(uint32_t count, const RECT* win, RECT* map) {
  return TurnEach(count, win, map, TurnRect, cos_, -sin_);
}

double ViewportRotation(IMapViewport* viewport) {
  double r = 0;
  if (!viewport || FAILED(viewport->GetRotation(&r)) || !std::isfinite(r)) return 0;
  return r;
}

}  // namespace kovren::zeza

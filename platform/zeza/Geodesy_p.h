// Longitude arithmetic shared by the rectangle tests and GeoCover.
#pragma once

#include <cstdint>

#include "platform/util/SharedTypes.h"

namespace geodesy_detail {

constexpr int32_t kLonMin = INT32_MIN;  // 0x80000000: the 180-degree meridian
constexpr int32_t kLonMax = INT32_MAX;

// west == east == 0x80000000 stands for every longitude.
inline bool isFullCircle(const GeoRect& r) { return r.west == kLonMin && r.east == kLonMin; }

// Width of the arc from west eastwards to east, in units less one: a single
// meridian has width 0.
inline uint32_t lonWidth(const GeoRect& r) {
  return static_cast<uint32_t>(r.east) - static_cast<uint32_t>(r.west);
}

// Offset of x east of r's west edge, on the circle.
inline uint32_t lonOffset(int32_t x, const GeoRect& r) {
  return static_cast<uint32_t>(x) - static_cast<uint32_t>(r.west);
}

inline bool lonInside(int32_t x, const GeoRect& r) {
  return isFullCircle(r) || lonOffset(x, r) <= lonWidth(r);
}

inline bool latEmpty(const GeoRect& r) { return r.south > r.north; }

// Longitudes moved so that unsigned order is the signed order: 0x80000000
// becomes 0 and 0x7FFFFFFF becomes 0xFFFFFFFF.
inline uint32_t lonKey(int32_t x) { return static_cast<uint32_t>(x) ^ 0x80000000u; }
inline int32_t lonFromKey(uint32_t k) { return static_cast<int32_t>(k ^ 0x80000000u); }

}  // namespace geodesy_detail

// Bounding rectangles of point sets on the globe (private to platform/zeza).
#pragma once

#include <cstdint>

#include "platform/util/SharedTypes.h"

namespace kovren::zeza::detail {

// Collects points and gives the narrowest rectangle holding them: the
// longitudes are measured both from 180 degrees (the signed value) and from
// 0 degrees, and the frame with the smaller span wins, so a set of points on
// both sides of 180 degrees gets a rectangle with west > east. Latitudes are
// plain minimum and maximum.
class BoundsBuilder {
 public:
  void Add(GeoPoint p) {
    int64_t a = p.x;                         // break at 180 degrees
    int64_t b = static_cast<uint32_t>(p.x);  // break at 0 degrees
    if (empty_) {
      minA_ = maxA_ = a;
      minB_ = maxB_ = b;
      south_ = north_ = p.y;
      empty_ = false;
      return;
    }
    if (a < minA_) minA_ = a;
    if (a > maxA_) maxA_ = a;
    if (b < minB_) minB_ = b;
    if (b > maxB_) maxB_ = b;
    if (p.y < south_) south_ = p.y;
    if (p.y > north_) north_ = p.y;
  }
  // A rectangle's corners (west > east: it crosses 180 degrees, which the
  // frame measured from 0 degrees then holds as a short span).
  void Add(const GeoRect& r) {
    Add(GeoPoint{r.west, r.south});
    Add(GeoPoint{r.east, r.north});
  }
  bool empty() const { return empty_; }
  GeoRect rect() const {
    if (empty_) return GeoRect{};
    if (maxA_ - minA_ <= maxB_ - minB_)
      return GeoRect{static_cast<int32_t>(minA_), south_, static_cast<int32_t>(maxA_), north_};
    auto back = [](int64_t b) { return static_cast<int32_t>(static_cast<uint32_t>(b)); };
    return GeoRect{back(minB_), south_, back(maxB_), north_};
  }

 private:
  bool empty_ = true;
  int64_t minA_ = 0, maxA_ = 0, minB_ = 0, maxB_ = 0;
  int32_t south_ = 0, north_ = 0;
};

}  // namespace kovren::zeza::detail

// Mercator on WGS-84 for the projection object and the drawing code: the
// exact transform and a fast per-frame form for bulk projection.
// Private to platform/zeza.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/util/SharedTypes.h"
#include "platform/zeza/IGeoProjection.h"

namespace kovren::zeza::detail {

// Largest latitude projected (beyond it Mercator runs off to infinity).
inline constexpr double kMercatorMaxLatDeg = 89.5;
// Logical coordinates are clamped to this magnitude.
inline constexpr double kLogicalLimit = 1073741823.0;  // 0x3FFFFFFF

inline int32_t ClampRound(double v) {
  if (!(v == v)) return 0;
  if (v > kLogicalLimit) return static_cast<int32_t>(kLogicalLimit);
  if (v < -kLogicalLimit) return -static_cast<int32_t>(kLogicalLimit);
  return static_cast<int32_t>(v >= 0 ? v + 0.5 : v - 0.5);
}

// Immutable; any thread may use it.
class Mercator {
 public:
  // `init` must hold a scale >= 1 and positive densities.
  explicit Mercator(const TGeoProjectionInit& init);

  // Unrounded logical coordinates.
  double X(int32_t lon) const {
    // The 32-bit difference wraps: the shorter way round.
    auto d = static_cast<int32_t>(static_cast<uint32_t>(lon) - static_cast<uint32_t>(lon0_));
    return d * fx_;
  }
  double Y(int32_t lat) const { return (Psi(lat) - psi0_) * fy_; }
  // The geographic position of logical (x, y), latitudes limited to the
  // poles, longitudes wrapped.
  GeoPoint Inverse(double x, double y) const;

  // Isometric latitude (radians of Mercator northing on the unit sphere
  // scaled by the major axis) of a normalised latitude.
  static double Psi(int32_t lat);
  static double PsiOfRadians(double phi);
  static double LatitudeOfPsi(double psi);  // radians

  // Pixels per normalised unit of longitude, per metre of isometric
  // northing (times the major axis).
  double fx() const { return fx_; }
  double fy() const { return fy_; }
  int32_t lon0() const { return lon0_; }
  double psi0() const { return psi0_; }
  // Ground metres per pixel along the centre parallel.
  double metresPerPixel() const { return metresPerPixel_; }

 private:
  int32_t lon0_;
  double psi0_;
  double fx_;
  double fy_;
  double metresPerPixel_;
};

// Latitude to logical y over one frame: a table of the exact values at
// sample latitudes with cubic Hermite interpolation between them (error far
// below a thousandth of a pixel for any frame). Built for the latitude
// range a frame covers; latitudes outside it are computed exactly.
class FastLatitude {
 public:
  FastLatitude() = default;
  FastLatitude(const Mercator& m, int32_t southLat, int32_t northLat);
  double Y(int32_t lat) const {
    if (lat < lo_ || lat > hi_ || step_ <= 0) return (Mercator::Psi(lat) - psi0_) * fy_;
    double t = (static_cast<double>(lat) - lo_) / step_;
    auto i = static_cast<size_t>(t);
    if (i + 1 >= y_.size()) i = y_.size() - 2;
    double u = t - static_cast<double>(i);
    double y0 = y_[i], y1 = y_[i + 1], d0 = d_[i] * step_, d1 = d_[i + 1] * step_;
    double u2 = u * u, u3 = u2 * u;
    return (2 * u3 - 3 * u2 + 1) * y0 + (u3 - 2 * u2 + u) * d0 + (-2 * u3 + 3 * u2) * y1 +
           (u3 - u2) * d1;
  }

 private:
  double psi0_ = 0;
  double fy_ = 0;
  int32_t lo_ = 0, hi_ = -1;
  double step_ = 0;
  std::vector<double> y_;  // logical y at lo_ + i * step_
  std::vector<double> d_;  // dy/dlat (per normalised unit) there
};

}  // namespace kovren::zeza::detail

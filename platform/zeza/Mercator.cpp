#include "platform/zeza/Mercator_p.h"

#include <GeographicLib/Math.hpp>

#include <algorithm>
#include <numbers>

namespace kovren::zeza::detail {

namespace {

constexpr double kA = 6378137.0;                  // WGS-84 major semi-axis, metres
constexpr double kF = 1.0 / 298.257223563;        // WGS-84 flattening
constexpr double kE2 = kF * (2.0 - kF);
const double kE = std::sqrt(kE2);
constexpr double kUnitsPerRadian = 2147483648.0 / std::numbers::pi;  // normalised units
constexpr double kMaxLatRad = kMercatorMaxLatDeg * std::numbers::pi / 180.0;

double ClampLat(double phi) { return std::clamp(phi, -kMaxLatRad, kMaxLatRad); }

// d(psi)/d(phi): the Mercator stretch of a meridian element.
double PsiSlope(double phi) {
  double s = std::sin(phi);
  return (1.0 - kE2) / ((1.0 - kE2 * s * s) * std::cos(phi));
}

}  // namespace

double Mercator::PsiOfRadians(double phi) {
  phi = ClampLat(phi);
  return std::asinh(std::tan(phi)) - kE * std::atanh(kE * std::sin(phi));
}

double Mercator::Psi(int32_t lat) { return PsiOfRadians(lat / kUnitsPerRadian); }

double Mercator::LatitudeOfPsi(double psi) {
  double tau = GeographicLib::Math::tauf(std::sinh(psi), kE);
  return std::atan(tau);
}

Mercator::Mercator(const TGeoProjectionInit& init) {
  lon0_ = init.centre.x;
  double phi0 = ClampLat(init.centre.y / kUnitsPerRadian);
  psi0_ = PsiOfRadians(phi0);
  double s = std::sin(phi0);
  // Mercator's scale factor at the centre latitude: one ground metre there
  // is k0 metres of the projection plane.
  double k0 = std::sqrt(1.0 - kE2 * s * s) / std::cos(phi0);
  double scale = std::max<double>(1.0, init.scale);
  double pxPerPlaneMetreX = init.pixelsPerMetreX / (scale * k0);
  double pxPerPlaneMetreY = init.pixelsPerMetreY / (scale * k0);
  fx_ = kA / kUnitsPerRadian * pxPerPlaneMetreX;
  fy_ = kA * pxPerPlaneMetreY;
  metresPerPixel_ = scale / std::max(1, init.pixelsPerMetreX);
}

GeoPoint Mercator::Inverse(double x, double y) const {
  GeoPoint p;
  double lon = static_cast<double>(lon0_) + x / fx_;
  // Wrap into the signed 32-bit circle.
  double wrapped = std::remainder(lon, 4294967296.0);
  if (wrapped >= 2147483648.0) wrapped -= 4294967296.0;
  int64_t l = std::llround(wrapped);
  if (l >= 2147483648LL) l -= 4294967296LL;
  p.x = static_cast<int32_t>(l);
  double phi = LatitudeOfPsi(y / fy_ + psi0_);
  double lat = std::clamp(phi * kUnitsPerRadian, -1073741824.0, 1073741824.0);
  p.y = static_cast<int32_t>(std::llround(lat));
  return p;
}

FastLatitude::FastLatitude(const Mercator& m, int32_t southLat, int32_t northLat)
    : psi0_(m.psi0()), fy_(m.fy()) {
  auto limit = static_cast<int32_t>(kMaxLatRad * kUnitsPerRadian);
  lo_ = std::clamp(std::min(southLat, northLat), -limit, limit);
  hi_ = std::clamp(std::max(southLat, northLat), -limit, limit);
  if (hi_ <= lo_) {
    step_ = 0;
    return;
  }
  constexpr int kSamples = 1025;
  step_ = (static_cast<double>(hi_) - lo_) / (kSamples - 1);
  y_.resize(kSamples);
  d_.resize(kSamples);
  for (int i = 0; i < kSamples; ++i) {
    double lat = lo_ + i * step_;
    double phi = lat / kUnitsPerRadian;
    y_[i] = (Mercator::PsiOfRadians(phi) - m.psi0()) * m.fy();
    d_[i] = PsiSlope(phi) / kUnitsPerRadian * m.fy();
  }
}

}  // namespace kovren::zeza::detail

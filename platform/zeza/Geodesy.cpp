#include "platform/zeza/Geodesy.h"

#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/GeodesicLine.hpp>
#include <GeographicLib/Rhumb.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "platform/zeza/Geodesy_p.h"
#include "platform/zeza/TGeoPolygone.h"

using namespace geodesy_detail;

namespace {

constexpr double kTwo31 = 2147483648.0;  // 2^31 units: 180 degrees, pi radians
constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kMetresPerNm = 1852.0;
constexpr int32_t kLat90 = 0x40000000;

// A value already reduced into [-2^31, 2^31] rounded to the nearest unit,
// halves away from zero, and wrapped into int32 (2^31 becomes -2^31).
int32_t roundWrap(double v) {
  const long long n = std::llround(v);
  return static_cast<int32_t>(static_cast<uint32_t>(n));
}

double latDeg(const GeoPoint& p) { return nrm2deg(std::clamp(p.y, -kLat90, kLat90)); }
double lonDeg(const GeoPoint& p) { return nrm2deg(p.x); }

// An azimuth in degrees, any sign, as radians in [0, 2*pi).
double azimuthRad(double deg) {
  double a = std::fmod(deg, 360.0);
  if (a < 0) a += 360.0;
  const double r = deg2rad(a);
  // Within rounding of a full turn is north; + 0.0 turns -0.0 into +0.0.
  return r >= kTwoPi ? 0.0 : r + 0.0;
}

GeoPoint fromDegrees(double latDegrees, double lonDegrees) {
  return GeoPoint{deg2nrm(lonDegrees), deg2nrm(latDegrees)};
}

bool samePosition(const GeoPoint& a, const GeoPoint& b) {
  return a.x == b.x && std::clamp(a.y, -kLat90, kLat90) == std::clamp(b.y, -kLat90, kLat90);
}

// ---------------------------------------------------------------------------
// Rhumb-line inverse in closed form
//
// On the ellipsoid a rhumb line keeps a constant course alpha, so along it
//   d(lambda) = tan(alpha) d(psi)   and   d(m) = cos(alpha) ds,
// with psi the isometric latitude and m the meridian distance. Between two
// points therefore
//   alpha = atan2(dLambda, dPsi),   s = (dM / dPsi) * hypot(dLambda, dPsi),
// and on an east-west leg (dPsi = 0) dM / dPsi becomes its limit N cos(phi),
// the radius of the parallel. GeographicLib's Rhumb gets the same answer
// through general divided-difference series at several times the cost; the
// target input asks for one rhumb line per AIS report, so the closed form
// is worth having. The differences dPsi and dM are formed from the half sum
// and half difference of the latitudes (sin a - sin b = 2 cos((a+b)/2)
// sin((a-b)/2) and the matching asinh, atanh and sine-series identities), so
// they keep full relative precision when the latitudes are nearly equal: a
// plain psi2 - psi1 would lose it exactly on the long east-west legs where
// the ratio multiplies a large longitude difference.

// WGS-84's defining values and the derived eccentricity and third flattening.
constexpr double kWgs84A = 6378137.0;
constexpr double kWgs84F = 1 / 298.257223563;
constexpr double kE2 = kWgs84F * (2 - kWgs84F);
const double kE = std::sqrt(kE2);
constexpr double kN = kWgs84F / (2 - kWgs84F);

// Helmert's series of the meridian distance to n^4:
//   m(phi) = a / (1 + n) * (h0 phi + h1 sin 2phi + h2 sin 4phi + h3 sin 6phi
//                           + h4 sin 8phi).
// The first term left out is of order n^5 a, about 1e-7 m for WGS-84.
constexpr double kN2 = kN * kN, kN3 = kN2 * kN, kN4 = kN3 * kN;
constexpr double kMeridianScale = kWgs84A / (1 + kN);
constexpr double kH0 = 1 + kN2 / 4 + kN4 / 64;
constexpr std::array<double, 4> kH = {-1.5 * (kN - kN3 / 8), 15.0 / 16 * (kN2 - kN4 / 4),
                                      -35.0 / 48 * kN3, 315.0 / 512 * kN4};

// The isometric latitude difference dPsi between latitudes phi1 and phi2
// (radians, inside (-pi/2, pi/2)) and the ratio dM / dPsi of the meridian
// distance to it, from their half difference and half sum.
void RhumbDifferences(double phi1, double phi2, double half, double mid, double& dPsi,
                      double& dMdPsi) {
  const double s1 = std::sin(phi1), c1 = std::cos(phi1);
  const double s2 = std::sin(phi2), c2 = std::cos(phi2);
  dPsi = 0;
  if (half == 0) {
    dMdPsi = kWgs84A * c1 / std::sqrt(1 - kE2 * s1 * s1);  // N cos(phi)
    return;
  }
  const double sMid = std::sin(mid), cMid = std::cos(mid);
  const double sHalf = std::sin(half), cHalf = std::cos(half);
  const double dSin = 2 * cMid * sHalf;  // sin(phi2) - sin(phi1)
  // psi = asinh(tan phi) - e atanh(e sin phi), differenced term by term.
  dPsi = std::asinh(dSin / (c1 * c2)) - kE * std::atanh(kE * dSin / (1 - kE2 * s1 * s2));
  // sin 2k phi2 - sin 2k phi1 = 2 cos(2k mid) sin(2k half); both factors
  // by the Chebyshev recurrences from cos 2mid and cos 2half.
  const double cos2Mid = (cMid - sMid) * (cMid + sMid);
  const double cos2Half = (cHalf - sHalf) * (cHalf + sHalf);
  double cosK = cos2Mid, cosPrev = 1, sinK = 2 * sHalf * cHalf, sinPrev = 0;
  double series = kH0 * 2 * half;
  for (const double h : kH) {
    series += h * 2 * cosK * sinK;
    const double cosNext = 2 * cos2Mid * cosK - cosPrev;
    const double sinNext = 2 * cos2Half * sinK - sinPrev;
    cosPrev = cosK;
    cosK = cosNext;
    sinPrev = sinK;
    sinK = sinNext;
  }
  dMdPsi = kMeridianScale * series / dPsi;
}

// Distance in metres and course in [0, 2*pi) of the rhumb line between two
// points with latitudes inside (-90, 90) degrees, given in normalised units;
// dx is the longitude difference in units, in [-2^31, 2^31].
void RhumbInverse(int32_t y1, int32_t y2, int64_t dx, double& metres, double& courseRad) {
  constexpr double kRadPerUnit = kPi / kTwo31;
  const double dLambda = static_cast<double>(dx) * kRadPerUnit;
  const double phi1 = y1 * kRadPerUnit, phi2 = y2 * kRadPerUnit;
  // Half difference and half sum, exact from the integer units.
  const double half = static_cast<double>(int64_t{y2} - y1) * (kRadPerUnit / 2);
  const double mid = static_cast<double>(int64_t{y1} + y2) * (kRadPerUnit / 2);
  double dPsi = 0, dMdPsi = 0;
  RhumbDifferences(phi1, phi2, half, mid, dPsi, dMdPsi);
  metres = dMdPsi * std::sqrt(dLambda * dLambda + dPsi * dPsi);
  const double a = std::atan2(dLambda, dPsi);
  const double wrapped = a < 0 ? a + kTwoPi : a;
  // Within rounding of a full turn is north; + 0.0 turns -0.0 into +0.0.
  courseRad = wrapped >= kTwoPi ? 0.0 : wrapped + 0.0;
}

// Meridian distance from the equator to latitude phi (Helmert's series).
double MeridianDistance(double phi) {
  double m = kH0 * phi;
  for (size_t k = 0; k < kH.size(); ++k) m += kH[k] * std::sin(2.0 * double(k + 1) * phi);
  return kMeridianScale * m;
}

// Its inverse: the latitude at meridian distance m through the rectifying
// latitude mu and the footpoint series to n^4 (first term left out of order
// n^5, below a micrometre on the ground).
constexpr std::array<double, 4> kFoot = {1.5 * kN - 27.0 / 32 * kN3, 21.0 / 16 * kN2 - 55.0 / 32 * kN4,
                                         151.0 / 96 * kN3, 1097.0 / 512 * kN4};
double RectifyingLatitude(double m) { return m / (kMeridianScale * kH0); }
double LatitudeFromRectifying(double mu) {
  double phi = mu;
  for (size_t k = 0; k < kFoot.size(); ++k) phi += kFoot[k] * std::sin(2.0 * double(k + 1) * mu);
  return phi;
}

}  // namespace

// ---------------------------------------------------------------------------
// Conversions

int32_t deg2nrm(double deg) {
  if (!std::isfinite(deg)) return 0;
  // remainder is exact; deg * 2^31 is exact, so the division rounds once and
  // nrm2deg's exact results come back to the same unit. Within [-180, 180]
  // remainder returns its argument (at +-180 the tie goes to quotient 0), so
  // the common case skips it.
  const double reduced = std::fabs(deg) <= 180.0 ? deg : std::remainder(deg, 360.0);
  return roundWrap(reduced * kTwo31 / 180.0);
}

double nrm2deg(int32_t nrm) { return static_cast<double>(nrm) * 180.0 / kTwo31; }

int32_t rad2nrm(double rad) {
  if (!std::isfinite(rad)) return 0;
  const double reduced = std::remainder(rad, kTwoPi);
  return roundWrap(reduced * kTwo31 / kPi);
}

double nrm2rad(int32_t nrm) { return static_cast<double>(nrm) * kPi / kTwo31; }

double deg2rad(double deg) { return deg * (kPi / 180.0); }

double rad2deg(double rad) { return rad * (180.0 / kPi); }

double round(double value, int decimals) {
  static constexpr std::array<double, 16> kPow10 = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                    1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  if (!std::isfinite(value)) return value;
  decimals = std::clamp(decimals, 0, 15);
  if (decimals == 0) return std::round(value);
  const double scale = kPow10[static_cast<size_t>(decimals)];
  const double scaled = value * scale;
  // Beyond 2^53 a double has no fraction left to round.
  if (std::fabs(scaled) >= 9007199254740992.0) return value;
  return std::round(scaled) / scale;
}

// ---------------------------------------------------------------------------
// Great circle

int DirPosComputation(const GeoPoint& from, GeoPoint* to, double azimuthRad_, double distanceNm,
                      int /*method*/) {
  if (!to) return -1;
  const double metres = distanceNm * kMetresPerNm;
  if (!std::isfinite(azimuthRad_) || !std::isfinite(metres)) return -1;
  if (metres == 0) {
    *to = GeoPoint{from.x, std::clamp(from.y, -kLat90, kLat90)};
    return 0;
  }
  double lat2 = 0, lon2 = 0;
  GeographicLib::Geodesic::WGS84().Direct(latDeg(from), lonDeg(from), rad2deg(azimuthRad_),
                                          metres, lat2, lon2);
  *to = fromDegrees(lat2, lon2);
  return 0;
}

GeoPoint DirPosComputation(const GeoPoint& from, double azimuthRad_, double distanceNm,
                           int method) {
  GeoPoint to = from;
  DirPosComputation(from, &to, azimuthRad_, distanceNm, method);
  return to;
}

int DirPosComputation_f(const GeoPoint& from, GeoPoint* to, double azimuthRad_,
                        double distanceNm, int method) {
  return DirPosComputation(from, to, azimuthRad_, distanceNm, method);
}

GeoPoint DirPosComputation_f(const GeoPoint& from, double azimuthRad_, double distanceNm,
                             int method) {
  return DirPosComputation(from, azimuthRad_, distanceNm, method);
}

double InvPosComputation(const GeoPoint& from, const GeoPoint& to, double* distanceNm,
                         double* azimuthRad_, int /*method*/) {
  double nm = 0, az = 0;
  if (!samePosition(from, to)) {
    double s12 = 0, azi1 = 0, azi2 = 0;
    GeographicLib::Geodesic::WGS84().Inverse(latDeg(from), lonDeg(from), latDeg(to), lonDeg(to),
                                             s12, azi1, azi2);
    nm = s12 / kMetresPerNm;
    // Two longitudes at one pole are the same place.
    az = s12 == 0 ? 0.0 : azimuthRad(azi1);
  }
  if (distanceNm) *distanceNm = nm;
  if (azimuthRad_) *azimuthRad_ = az;
  return nm;
}

double InvPosComputationNear(const GeoPoint& from, const GeoPoint& to, double* distanceNm,
                             double* azimuthRad_) {
  // WGS-84: a, f; e^2 = f (2 - f), e'^2 = e^2 / (1 - e^2).
  constexpr double a = 6378137.0, f = 1 / 298.257223563;
  constexpr double e2 = f * (2 - f), ep2 = e2 / (1 - e2);
  constexpr double kNearMetres = 100 * kMetresPerNm;
  constexpr int32_t kLat89 = 0x3F49F49F;  // 89 degrees
  const int32_t y1 = std::clamp(from.y, -kLat90, kLat90), y2 = std::clamp(to.y, -kLat90, kLat90);
  if (std::abs(y1) > kLat89 || std::abs(y2) > kLat89)
    return InvPosComputation(from, to, distanceNm, azimuthRad_);
  if (samePosition(from, to)) {
    if (distanceNm) *distanceNm = 0;
    if (azimuthRad_) *azimuthRad_ = 0;
    return 0;
  }
  const double phi1 = nrm2rad(y1), phi2 = nrm2rad(y2);
  // Longitude difference wrapped by the integer units (2^32 is a turn).
  const double dLambda = nrm2rad(static_cast<int32_t>(static_cast<uint32_t>(to.x) - static_cast<uint32_t>(from.x)));
  const double s1 = std::sin(phi1), c1 = std::cos(phi1);
  const double s2 = std::sin(phi2), c2 = std::cos(phi2);
  const double sl = std::sin(dLambda), cl = std::cos(dLambda);
  const double n1 = a / std::sqrt(1 - e2 * s1 * s1), n2 = a / std::sqrt(1 - e2 * s2 * s2);
  // Earth-centred coordinates with `from` on the zero meridian, the chord
  // and its east, north and up parts in the horizon of `from`.
  const double dX = n2 * c2 * cl - n1 * c1, dY = n2 * c2 * sl, dZ = (1 - e2) * (n2 * s2 - n1 * s1);
  const double chord = std::sqrt(dX * dX + dY * dY + dZ * dZ);
  if (chord > kNearMetres) return InvPosComputation(from, to, distanceNm, azimuthRad_);
  const double east = dY, north = c1 * dZ - s1 * dX;
  const double h2 = east * east + north * north;
  if (!(h2 > 0)) return InvPosComputation(from, to, distanceNm, azimuthRad_);
  const double cos2 = north * north / h2, sin2 = 1 - cos2, sinCos2 = 2 * east * north / h2;
  // Radii of curvature at the middle latitude: sin^2 = (1 - cos(phi1 + phi2)) / 2.
  const double sm2 = (1 - (c1 * c2 - s1 * s2)) / 2, w = 1 - e2 * sm2;
  const double m = a * (1 - e2) / (w * std::sqrt(w)), n = a / std::sqrt(w);
  // The normal section's arc over the chord: s = c (1 + (ck)^2 / 24 + 3 (ck)^4 / 640).
  const double k = cos2 / m + sin2 / n, x2 = chord * k * chord * k;
  const double s = chord * (1 + x2 / 24 + 3 * x2 * x2 / 640);
  // The geodesic leaves `from` turned from the normal section by
  // -e'^2 s^2 cos^2(phi1) sin(2 alpha) / (12 N1^2).
  double az = std::atan2(east, north) - ep2 * s * s * c1 * c1 * sinCos2 / (12 * n1 * n1);
  if (az < 0) az += kTwoPi;
  if (az >= kTwoPi) az -= kTwoPi;
  const double nm = s / kMetresPerNm;
  if (distanceNm) *distanceNm = nm;
  if (azimuthRad_) *azimuthRad_ = az + 0.0;
  return nm;
}

double InvPosComputation_f(const GeoPoint& from, const GeoPoint& to, double* distanceNm,
                           double* azimuthRad_, int method) {
  return InvPosComputation(from, to, distanceNm, azimuthRad_, method);
}

// ---------------------------------------------------------------------------
// Rhumb line

int RL_DirPosComputation(const GeoPoint& from, GeoPoint* to, double courseRad, double distanceNm) {
  if (!to) return -1;
  const double metres = distanceNm * kMetresPerNm;
  if (!std::isfinite(courseRad) || !std::isfinite(metres)) return -1;
  if (metres == 0) {
    *to = GeoPoint{from.x, std::clamp(from.y, -kLat90, kLat90)};
    return 0;
  }
  const int32_t y1 = std::clamp(from.y, -kLat90, kLat90);
  if (y1 != kLat90 && y1 != -kLat90) {
    // Closed form: the meridian distance grows by s cos(alpha), and the
    // longitude by s sin(alpha) / (dM / dPsi), the same ratio the inverse
    // uses (its limit N cos(phi) on a parallel), so an east-west course keeps
    // full precision. A start at a pole is left to GeographicLib below.
    const double phi1 = deg2rad(latDeg(from));
    const double mu2 = RectifyingLatitude(MeridianDistance(phi1) + metres * std::cos(courseRad));
    if (std::fabs(mu2) >= kPi / 2) {
      const bool exact = std::fabs(mu2) == kPi / 2;
      *to = GeoPoint{from.x, mu2 > 0 ? kLat90 : -kLat90};
      return exact ? 0 : 1;
    }
    const double phi2 = std::clamp(LatitudeFromRectifying(mu2), -kPi / 2, kPi / 2);
    double dPsi = 0, dMdPsi = 0;
    RhumbDifferences(phi1, phi2, (phi2 - phi1) / 2, (phi1 + phi2) / 2, dPsi, dMdPsi);
    const double dLambda = metres * std::sin(courseRad) / dMdPsi;
    *to = fromDegrees(rad2deg(phi2), std::remainder(lonDeg(from) + rad2deg(dLambda), 360.0));
    return 0;
  }
  double lat2 = 0, lon2 = 0;
  GeographicLib::Rhumb::WGS84().Direct(latDeg(from), lonDeg(from), rad2deg(courseRad), metres,
                                       lat2, lon2);
  if (std::isfinite(lat2) && std::isfinite(lon2)) {
    *to = fromDegrees(lat2, lon2);
    return 0;
  }
  if (std::isfinite(lat2) && std::fabs(lat2) == 90.0) {
    // Exactly at a pole, where the longitude is undefined.
    *to = GeoPoint{from.x, deg2nrm(lat2)};
    return 0;
  }
  // GeographicLib carries the latitude on over the pole and leaves the
  // longitude undefined: stop at the pole. Which pole follows from the
  // direction of travel along the meridian.
  const bool north = std::cos(courseRad) * metres > 0;
  *to = GeoPoint{from.x, north ? kLat90 : -kLat90};
  return 1;
}

GeoPoint RL_DirPosComputation(const GeoPoint& from, double courseRad, double distanceNm) {
  GeoPoint to = from;
  RL_DirPosComputation(from, &to, courseRad, distanceNm);
  return to;
}

double RL_InvPosComputation(const GeoPoint& from, const GeoPoint& to, double* distanceNm,
                            double* courseRad) {
  double nm = 0, course = 0;
  const int32_t y1 = std::clamp(from.y, -kLat90, kLat90), y2 = std::clamp(to.y, -kLat90, kLat90);
  if (!samePosition(from, to)) {
    if (y1 == y2 && (y1 == kLat90 || y1 == -kLat90)) {
      // Two longitudes at one pole are the same place.
    } else if (y1 == kLat90 || y1 == -kLat90 || y2 == kLat90 || y2 == -kLat90) {
      // At a pole the isometric latitude is infinite; GeographicLib's
      // convention for it (a large finite value) is kept as it was.
      double s12 = 0, azi12 = 0;
      GeographicLib::Rhumb::WGS84().Inverse(latDeg(from), lonDeg(from), latDeg(to), lonDeg(to),
                                            s12, azi12);
      nm = s12 / kMetresPerNm;
      course = s12 == 0 ? 0.0 : azimuthRad(azi12);
    } else {
      // The longitude difference the short way; exactly 180 degrees keeps
      // the sign of to - from.
      int64_t dx = int64_t{to.x} - from.x;
      if (dx > int64_t{1} << 31)
        dx -= int64_t{1} << 32;
      else if (dx < -(int64_t{1} << 31))
        dx += int64_t{1} << 32;
      double metres = 0;
      RhumbInverse(y1, y2, dx, metres, course);
      nm = metres / kMetresPerNm;
    }
  }
  if (distanceNm) *distanceNm = nm;
  if (courseRad) *courseRad = course;
  return nm;
}

// ---------------------------------------------------------------------------
// Great-circle sampling

int getOrtodromia(TGeoPolygone* out, const GeoPoint& from, const GeoPoint& to, double stepNm) {
  if (!out) return 0;
  out->clear();
  if (!std::isfinite(stepNm) || !(stepNm > 0)) return -1;

  const GeographicLib::GeodesicLine line = GeographicLib::Geodesic::WGS84().InverseLine(
      latDeg(from), lonDeg(from), latDeg(to), lonDeg(to));
  const double lengthNm = samePosition(from, to) ? 0.0 : line.Distance() / kMetresPerNm;
  // Samples strictly before the end, with a margin so that a step of exactly
  // D/n does not put a sample on top of `to`.
  const double limitNm = lengthNm - 1e-6;
  const double inner = limitNm > 0 ? std::ceil(limitNm / stepNm) - 1.0 : 0.0;
  if (inner + 2.0 > kOrtodromiaMaxPoints) return -1;

  out->add(from);
  const int innerCount = static_cast<int>(inner);
  for (int k = 1; k <= innerCount; ++k) {
    double lat = 0, lon = 0;
    line.Position(k * stepNm * kMetresPerNm, lat, lon);
    out->add(fromDegrees(lat, lon));
  }
  out->add(to);
  return static_cast<int>(out->count());
}

int getOrtodromia_GeoPoint_GeoPoint(TGeoPolygone* out, const GeoPoint& from, const GeoPoint& to,
                                    double stepNm) {
  return getOrtodromia(out, from, to, stepNm);
}

// ---------------------------------------------------------------------------
// Rectangle tests

bool cross__GeoPoint_GeoRect(const GeoPoint* p, const GeoRect* r) {
  if (!p || !r || latEmpty(*r)) return false;
  return p->y >= r->south && p->y <= r->north && lonInside(p->x, *r);
}

bool cross__GeoRect_GeoRect(const GeoRect* a, const GeoRect* b) {
  if (!a || !b || latEmpty(*a) || latEmpty(*b)) return false;
  if (!(b->north >= a->south && a->north >= b->south)) return false;
  if (isFullCircle(*a) || isFullCircle(*b)) return true;
  // Unsigned arcs: the narrower one meets the wider one exactly when one of
  // its ends lies in it.
  const GeoRect& q = *b;
  const GeoRect& r = *a;
  const uint32_t qw = lonWidth(q);
  const uint32_t rw = lonWidth(r);
  if (rw < qw) return lonOffset(r.west, q) <= qw || lonOffset(r.east, q) <= qw;
  return lonOffset(q.west, r) <= rw || lonOffset(q.east, r) <= rw;
}

bool include__GeoRect_GeoRect(const GeoRect* a, const GeoRect* b) {
  if (!a || !b || latEmpty(*a) || latEmpty(*b)) return false;
  if (a->south < b->south || a->north > b->north) return false;
  if (isFullCircle(*b)) return true;
  if (isFullCircle(*a)) return false;
  return static_cast<uint64_t>(lonOffset(a->west, *b)) + lonWidth(*a) <= lonWidth(*b);
}

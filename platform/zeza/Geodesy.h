// The chart kernel's geodesy library: normalised coordinates and their
// conversions, great-circle and rhumb-line computations on the WGS-84
// ellipsoid, great-circle sampling and the rectangle tests.
//
// Normalised coordinates (GeoPoint, GeoRect of platform/util/SharedTypes.h):
// 2^30 units are 90 degrees on both axes, that is 2^31/180 units a degree
// (one unit is about 8.4e-8 degrees, 9.3 mm of latitude). Longitude uses the
// whole signed 32-bit range and wraps: 180 degrees is -2^31 (0x80000000),
// the same meridian as -180. Latitude lies in [-2^30, 2^30].
//
// Units: distances in nautical miles (1852 m), angles in radians. Azimuths
// and courses returned here lie in [0, 2*pi); azimuths passed in may have any
// finite value.
//
// Earth model: every distance and position computation runs on the WGS-84
// ellipsoid: geodesics through GeographicLib's Geodesic, the rhumb-line
// position through its Rhumb, and the rhumb-line distance and course in
// closed form (the same results as Rhumb to well under a millimetre and
// 1e-8 degree, at a fraction of the cost). The functions are pure; any
// thread may call them.
#pragma once

#include <cstdint>

#include "platform/util/SharedTypes.h"

class TGeoPolygone;

// ---------------------------------------------------------------------------
// Conversions
// ---------------------------------------------------------------------------

// Degrees to normalised units. The angle is first reduced modulo 360 into
// [-180, 180] (exactly, with std::remainder), then scaled by 2^31/180 and
// rounded to the nearest unit, halves away from zero; +180 and -180 both give
// -2^31 (0x80000000). So deg2nrm(90) = 0x40000000, deg2nrm(-90) = -0x40000000,
// deg2nrm(8e-6) = 95, deg2nrm(540) = 0x80000000.
// The function does not know which axis it serves: a latitude outside
// [-90, 90] is converted like a longitude, and checking it is the caller's.
// NaN and infinities give 0. -0.0 gives 0.
int32_t deg2nrm(double deg);

// Normalised units to degrees, exactly (nrm * 180 / 2^31 has no rounding
// error), in [-180, 180). deg2nrm(nrm2deg(n)) == n for every int32 n.
double nrm2deg(int32_t nrm);

// Radians to normalised units: reduced modulo 2*pi into [-pi, pi], scaled by
// 2^31/pi and rounded like deg2nrm. NaN and infinities give 0.
int32_t rad2nrm(double rad);

// Normalised units to radians, nrm * pi / 2^31, in [-pi, pi).
// rad2nrm(nrm2rad(n)) == n for every int32 n.
double nrm2rad(int32_t nrm);

double deg2rad(double deg);
double rad2deg(double rad);

// `value` rounded to `decimals` decimal places (0 to 15), halves away from
// zero: round(2.5, 0) = 3, round(-2.5, 0) = -3, round(1.25, 1) = 1.3 (as far
// as the binary value allows). Other counts of decimals are clamped into
// 0..15. NaN and infinities come back unchanged.
double round(double value, int decimals);

// ---------------------------------------------------------------------------
// Great circle: the geodesic on the WGS-84 ellipsoid
// ---------------------------------------------------------------------------
//
// `method` selects the earth model; 0, the geodesic on WGS-84, is the only
// one, and other values give the same result.
// A latitude outside [-2^30, 2^30] is taken as the nearer pole.
// The _f forms are the same computations under the names some callers use.

// The position reached from `from` along the geodesic that starts with
// azimuth `azimuthRad` (clockwise from north), after `distanceNm` (a
// negative distance goes backwards). Geodesics pass the poles and the
// 180-degree meridian normally. Returns 0, or -1 when the azimuth or the
// distance is not finite or `to` is null (then *to is left unchanged).
int DirPosComputation(const GeoPoint& from, GeoPoint* to, double azimuthRad,
                      double distanceNm, int method = 0);
// The same, returning the position; `from` itself when the computation fails.
GeoPoint DirPosComputation(const GeoPoint& from, double azimuthRad, double distanceNm,
                           int method = 0);
int DirPosComputation_f(const GeoPoint& from, GeoPoint* to, double azimuthRad,
                        double distanceNm, int method = 0);
GeoPoint DirPosComputation_f(const GeoPoint& from, double azimuthRad, double distanceNm,
                             int method = 0);

// The shortest geodesic from `from` to `to`: returns its length in NM and
// writes it to *distanceNm, and its initial azimuth at `from` in [0, 2*pi)
// to *azimuthRad (each only when not null). Equal positions give distance 0
// and azimuth 0. For antipodal points, where many geodesics are shortest,
// one of them is chosen.
double InvPosComputation(const GeoPoint& from, const GeoPoint& to, double* distanceNm = nullptr,
                         double* azimuthRad = nullptr, int method = 0);
double InvPosComputation_f(const GeoPoint& from, const GeoPoint& to,
                           double* distanceNm = nullptr, double* azimuthRad = nullptr,
                           int method = 0);

// The same geodesic for near points, as the target pass needs it for every
// target: points up to 100 NM apart (neither beyond 89 degrees of latitude)
// from the straight chord through the ellipsoid, lengthened by the normal
// section's curvature at the middle latitude, and the chord's azimuth in
// the horizon of `from` turned from the normal section onto the geodesic.
// Within a millimetre of InvPosComputation in length and sideways at the far
// end, about ten times faster; other points go through InvPosComputation.
double InvPosComputationNear(const GeoPoint& from, const GeoPoint& to,
                             double* distanceNm = nullptr, double* azimuthRad = nullptr);

// ---------------------------------------------------------------------------
// Rhumb line (loxodrome) on the WGS-84 ellipsoid
// ---------------------------------------------------------------------------

// The position reached from `from` along the rhumb line of course
// `courseRad` after `distanceNm`. A rhumb line that is not east-west reaches
// a pole after a finite distance and spirals around it; a distance that goes
// beyond the pole gives the pole itself (at the start's longitude) and the
// result 1. Returns 0 on success, 1 when the position was stopped at a pole,
// -1 when the course or the distance is not finite or `to` is null (*to
// unchanged).
int RL_DirPosComputation(const GeoPoint& from, GeoPoint* to, double courseRad,
                         double distanceNm);
// The same, returning the position; `from` itself when the computation fails.
GeoPoint RL_DirPosComputation(const GeoPoint& from, double courseRad, double distanceNm);

// The shorter rhumb line from `from` to `to` (its longitude difference at most
// 180 degrees, so a leg across the 180-degree meridian goes the short way):
// returns its length in NM and writes it to *distanceNm, its course in
// [0, 2*pi) to *courseRad (each only when not null). Equal positions, and
// two longitudes at one pole, give 0 and 0.
double RL_InvPosComputation(const GeoPoint& from, const GeoPoint& to,
                            double* distanceNm = nullptr, double* courseRad = nullptr);

// ---------------------------------------------------------------------------
// Great-circle sampling
// ---------------------------------------------------------------------------

// Largest number of points getOrtodromia produces.
constexpr int kOrtodromiaMaxPoints = 100000;

// Fills `out` (cleared first) with points along the shortest geodesic from
// `from` to `to`: `from`, then the points at stepNm, 2*stepNm, ... from it
// while that distance is below the geodesic's length D less 1e-6 NM, then
// `to`. A caller that wants n equal pieces passes a step slightly above D/n
// (D/n + 0.01 NM) so that rounding cannot add a sample next to `to`.
// Returns the number of points (2 or more); 0 when `out` is null, and -1,
// with `out` cleared, when the step is not a positive finite number or would
// need more than kOrtodromiaMaxPoints points.
int getOrtodromia(TGeoPolygone* out, const GeoPoint& from, const GeoPoint& to, double stepNm);
int getOrtodromia_GeoPoint_GeoPoint(TGeoPolygone* out, const GeoPoint& from, const GeoPoint& to,
                                    double stepNm);

// ---------------------------------------------------------------------------
// Rectangle tests
// ---------------------------------------------------------------------------
//
// A rectangle's longitude range is the arc going east from `west` to `east`,
// taken in unsigned 32-bit arithmetic: its width is (uint32)(east - west),
// so a rectangle whose west exceeds its east crosses the 180-degree meridian
// and west == east is a single meridian. Exception: west == east ==
// 0x80000000 is the full-circle marker (every longitude). Latitudes compare
// as signed values; a rectangle whose south exceeds its north is empty and
// meets nothing.

// True when the point lies in the rectangle, edges included.
bool cross__GeoPoint_GeoRect(const GeoPoint* p, const GeoRect* r);
// True when the rectangles share at least a point, edges included.
bool cross__GeoRect_GeoRect(const GeoRect* a, const GeoRect* b);
// True when rectangle a lies within rectangle b, edges included.
bool include__GeoRect_GeoRect(const GeoRect* a, const GeoRect* b);

inline bool cross__GeoPoint_GeoRect(const GeoPoint& p, const GeoRect& r) {
  return cross__GeoPoint_GeoRect(&p, &r);
}
inline bool cross__GeoRect_GeoRect(const GeoRect& a, const GeoRect& b) {
  return cross__GeoRect_GeoRect(&a, &b);
}
inline bool include__GeoRect_GeoRect(const GeoRect& a, const GeoRect& b) {
  return include__GeoRect_GeoRect(&a, &b);
}

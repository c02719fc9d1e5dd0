#include "platform/zeza/Geodesy.h"

#include <gtest/gtest.h>

#include <GeographicLib/Rhumb.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <iomanip>
#include <numbers>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/zeza/TGeoPolygone.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr int32_t kGeodesyMin = INT32_MIN;
constexpr int32_t kGeodesyMax = INT32_MAX;

GeoPoint At(double latDeg, double lonDeg) { return GeoPoint{deg2nrm(lonDeg), deg2nrm(latDeg)}; }

// Distance in normalised units between two positions on one axis, on the
// circle (so 0x7FFFFFFF and 0x80000000 are 1 apart).
int64_t UnitsApart(int32_t a, int32_t b) {
  const uint32_t d = static_cast<uint32_t>(a) - static_cast<uint32_t>(b);
  return std::min<int64_t>(d, int64_t{0x100000000} - d);
}

// p moved by dx, dy units; longitudes wrap across 180 degrees (the sum is
// taken modulo 2^32, not as an int overflow).
GeoPoint Moved(GeoPoint p, int32_t dx, int32_t dy) {
  auto add = [](int32_t a, int32_t d) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(d));
  };
  return GeoPoint{add(p.x, dx), add(p.y, dy)};
}

std::string Format7(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.7f", v);
  return buf;
}

// ---------------------------------------------------------------------------
// Normalised coordinates

TEST(GeodesyConversion, DegreesToUnitsTable) {
  struct Case {
    double deg;
    int32_t want;
  };
  const double unit = 90.0 / 1073741824.0;  // exactly one unit in degrees
  const Case cases[] = {
      {0.0, 0},
      {-0.0, 0},
      {90.0, 0x40000000},
      {-90.0, -0x40000000},
      {45.0, 0x20000000},
      {180.0, kGeodesyMin},  // +180 wraps onto -180
      {-180.0, kGeodesyMin},
      {540.0, kGeodesyMin},
      {360.0, 0},
      {-360.0, 0},
      {190.0, deg2nrm(-170.0)},
      {-190.0, deg2nrm(170.0)},
      {180.0 - unit, kGeodesyMax},
      {-180.0 + unit, kGeodesyMin + 1},
      {8e-6, 95},  // 95.44 units
      // Halves round away from zero.
      {0.5 * unit, 1},
      {-0.5 * unit, -1},
      {1.5 * unit, 2},
      {2.5 * unit, 3},
      {-2.5 * unit, -3},
      {0.49999 * unit, 0},
      // Not numbers: a defined 0.
      {kNaN, 0},
      {kInf, 0},
      {-kInf, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.deg);
    EXPECT_EQ(deg2nrm(c.deg), c.want);
  }
  // Huge finite angles are reduced exactly, not cast out of range.
  EXPECT_EQ(deg2nrm(1e300), deg2nrm(std::remainder(1e300, 360.0)));
  EXPECT_EQ(deg2nrm(360.0 * 1099511627776.0 + 90.0), 0x40000000);  // 360 * 2^40 + 90, exact
}

TEST(GeodesyConversion, UnitsToDegreesIsExact) {
  EXPECT_EQ(nrm2deg(0), 0.0);
  EXPECT_FALSE(std::signbit(nrm2deg(0)));
  EXPECT_EQ(nrm2deg(0x40000000), 90.0);
  EXPECT_EQ(nrm2deg(-0x40000000), -90.0);
  EXPECT_EQ(nrm2deg(kGeodesyMin), -180.0);
  EXPECT_LT(nrm2deg(kGeodesyMax), 180.0);
  EXPECT_EQ(nrm2deg(1), 90.0 / 1073741824.0);
}

TEST(GeodesyConversion, UnitsRoundTripThroughDegreesAndRadians) {
  // Every int32 round-trips (checked exhaustively once outside the test
  // suite; here a dense stride plus the ends and the powers of two).
  auto check = [](int32_t n) {
    ASSERT_EQ(deg2nrm(nrm2deg(n)), n) << n;
    ASSERT_EQ(rad2nrm(nrm2rad(n)), n) << n;
  };
  for (int64_t v = kGeodesyMin; v <= kGeodesyMax; v += 4099) check(static_cast<int32_t>(v));
  for (int32_t d = 0; d < 64; ++d) {
    check(kGeodesyMin + d);
    check(kGeodesyMax - d);
    check(d);
    check(-d);
  }
  for (int b = 0; b < 31; ++b) {
    check(int32_t{1} << b);
    check(-(int32_t{1} << b));
    check((int32_t{1} << b) - 1);
  }
}

TEST(GeodesyConversion, FixturePositionInSevenDecimals) {
  // The demo fixture's centre: 0x07919AEF / 0x2A05F0D3 is printed as
  // 10.6435833 E / 59.0951333 N. Seven decimals (1e-7 degree) are coarser
  // than one unit (8.4e-8 degree): the longitude reads back to the same
  // unit, the latitude's text lost 0.57 unit and reads back one unit south.
  const GeoPoint centre{0x07919AEF, 0x2A05F0D3};
  EXPECT_EQ(Format7(nrm2deg(centre.x)), "10.6435833");
  EXPECT_EQ(Format7(nrm2deg(centre.y)), "59.0951333");
  EXPECT_EQ(deg2nrm(10.6435833), 0x07919AEF);
  EXPECT_EQ(deg2nrm(59.0951333), 0x2A05F0D2);
  // Full precision always comes back exactly.
  EXPECT_EQ(deg2nrm(nrm2deg(centre.y)), centre.y);
}

TEST(GeodesyConversion, RadiansAndDegrees) {
  EXPECT_EQ(rad2nrm(kPi / 2), 0x40000000);
  EXPECT_EQ(rad2nrm(-kPi / 2), -0x40000000);
  EXPECT_EQ(rad2nrm(kPi), kGeodesyMin);
  EXPECT_EQ(rad2nrm(-kPi), kGeodesyMin);
  EXPECT_EQ(rad2nrm(3 * kPi / 2), -0x40000000);
  EXPECT_EQ(rad2nrm(kNaN), 0);
  EXPECT_EQ(rad2nrm(-kInf), 0);
  EXPECT_EQ(nrm2rad(0x40000000), kPi / 2);
  EXPECT_EQ(nrm2rad(kGeodesyMin), -kPi);
  EXPECT_DOUBLE_EQ(deg2rad(180.0), kPi);
  EXPECT_DOUBLE_EQ(rad2deg(kPi / 4), 45.0);
  EXPECT_DOUBLE_EQ(rad2deg(deg2rad(123.456)), 123.456);
  // The two paths from degrees agree to the unit.
  for (double deg : {-179.9, -33.3, 0.1, 59.0951333, 120.0}) {
    SCOPED_TRACE(deg);
    EXPECT_LE(UnitsApart(rad2nrm(deg2rad(deg)), deg2nrm(deg)), 1);
  }
}

TEST(GeodesyConversion, RoundToDecimals) {
  struct Case {
    double value;
    int decimals;
    double want;
  };
  const Case cases[] = {
      {2.5, 0, 3.0},     {-2.5, 0, -3.0},  {2.4999, 0, 2.0},  {0.5, 0, 1.0},
      {-0.5, 0, -1.0},   {1234.5, 0, 1235.0}, {1.26, 1, 1.3}, {-1.26, 1, -1.3},
      {3.14159, 2, 3.14}, {3.14159, 4, 3.1416}, {2.5, -3, 3.0},  // negative clamps to 0
      {1e300, 2, 1e300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.value << " " << c.decimals);
    EXPECT_DOUBLE_EQ(round(c.value, c.decimals), c.want);
  }
  EXPECT_TRUE(std::isnan(round(kNaN, 0)));
  EXPECT_EQ(round(kInf, 3), kInf);
  EXPECT_TRUE(std::signbit(round(-0.2, 0)));  // -0.0, as std::round gives
}

// ---------------------------------------------------------------------------
// Great circle against GeographicLib's published geodesic test cases
// (GeodTest sample: lat1, lon1, azi1, lat2, lon2, s12 in metres).

struct GeodCase {
  double lat1, lon1, azi1, lat2, lon2, s12;
};
constexpr GeodCase kGeodCases[] = {
    {35.60777, -139.44815, 111.098748429560326, -11.17491, -69.95921, 8935244.5604818305},
    {55.52454, 106.05087, 22.020059880982801, 77.03196, 197.18234, 4105086.1713924406},
    {-21.97856, 142.59065, -32.44456876433189, 41.84138, 98.56635, 8394328.894657671},
    {-66.99028, 112.2363, 173.73491240878403, -12.70631, 285.90344, 11150344.2312080241},
    {-17.42761, 173.34268, -159.033557661192928, -15.84784, 5.93557, 16076603.1631180673},
};

double WrapAzimuthRad(double deg) {
  double a = std::fmod(deg, 360.0);
  if (a < 0) a += 360.0;
  return a * kPi / 180.0;
}

TEST(GeodesyGreatCircle, InverseMatchesReferenceCases) {
  for (const GeodCase& c : kGeodCases) {
    SCOPED_TRACE(c.lat1);
    double dist = -1, az = -1;
    const double ret = InvPosComputation(At(c.lat1, c.lon1), At(c.lat2, c.lon2), &dist, &az, 0);
    EXPECT_EQ(ret, dist);
    // The inputs move by up to half a unit (5 mm) when normalised.
    EXPECT_NEAR(dist * 1852.0, c.s12, 0.05);
    EXPECT_NEAR(az, WrapAzimuthRad(c.azi1), 1e-8);
    EXPECT_GE(az, 0.0);
    EXPECT_LT(az, 2 * kPi);
    EXPECT_EQ(InvPosComputation_f(At(c.lat1, c.lon1), At(c.lat2, c.lon2)), dist);
  }
}

TEST(GeodesyGreatCircle, DirectMatchesReferenceCases) {
  for (const GeodCase& c : kGeodCases) {
    SCOPED_TRACE(c.lat1);
    GeoPoint to{};
    ASSERT_EQ(DirPosComputation(At(c.lat1, c.lon1), &to, c.azi1 * kPi / 180.0, c.s12 / 1852.0, 0),
              0);
    const GeoPoint want = At(c.lat2, c.lon2);
    EXPECT_LE(UnitsApart(to.x, want.x), 4);
    EXPECT_LE(UnitsApart(to.y, want.y), 4);
    const GeoPoint viaValue = DirPosComputation_f(At(c.lat1, c.lon1), c.azi1 * kPi / 180.0,
                                                  c.s12 / 1852.0, 0);
    EXPECT_EQ(viaValue, to);
  }
}

// Length of the equator between two longitudes going east, in NM, for the
// normalised longitudes as they are (a one-degree leg is 60.1077 NM).
double EquatorNm(int32_t fromX, int32_t toX) {
  const uint32_t units = static_cast<uint32_t>(toX) - static_cast<uint32_t>(fromX);
  return 6378137.0 * (units * kPi / 2147483648.0) / 1852.0;
}

TEST(GeodesyGreatCircle, LegAcrossTheDateLineGoesEastOneDegree) {
  // On the equator the geodesic is the equator itself.
  const GeoPoint west = At(0, 179.5), east = At(0, -179.5);
  const double oneDegreeNm = EquatorNm(west.x, east.x);
  EXPECT_NEAR(oneDegreeNm, 60.10772, 1e-5);
  double dist = 0, az = 0;
  InvPosComputation(west, east, &dist, &az);
  EXPECT_NEAR(dist, oneDegreeNm, 1e-6);
  EXPECT_NEAR(az, kPi / 2, 1e-9);
  InvPosComputation(east, west, &dist, &az);
  EXPECT_NEAR(dist, oneDegreeNm, 1e-6);
  EXPECT_NEAR(az, 3 * kPi / 2, 1e-9);

  GeoPoint to{};
  DirPosComputation(west, &to, kPi / 2, oneDegreeNm);
  EXPECT_LE(UnitsApart(to.x, east.x), 1);
  EXPECT_EQ(to.y, 0);
  // Half-way is the 180-degree meridian itself.
  DirPosComputation(west, &to, kPi / 2, oneDegreeNm / 2);
  EXPECT_LE(UnitsApart(to.x, kGeodesyMin), 1);

  // Away from the equator the leg still goes east the short way.
  InvPosComputation(At(60, 179.5), At(60, -179.5), &dist, &az);
  EXPECT_LT(dist, oneDegreeNm);
  EXPECT_NEAR(az, kPi / 2, 0.01);
}

TEST(GeodesyGreatCircle, PolesAndOverThePole) {
  const double quarterMeridianNm = 10001965.729 / 1852.0;
  double dist = 0, az = -1;
  InvPosComputation(At(0, 30), At(90, 30), &dist, &az);
  EXPECT_NEAR(dist, quarterMeridianNm, 1e-5);
  EXPECT_NEAR(az, 0.0, 1e-12);
  InvPosComputation(At(0, 30), At(-90, 30), &dist, &az);
  EXPECT_NEAR(dist, quarterMeridianNm, 1e-5);
  EXPECT_NEAR(az, kPi, 1e-12);

  // 80 N 0 E to 80 N 180 E: over the pole, due north.
  const GeoPoint a = At(80, 0), b = At(80, 180);
  InvPosComputation(a, b, &dist, &az);
  EXPECT_NEAR(az, 0.0, 1e-9);
  GeoPoint to{};
  DirPosComputation(a, &to, az, dist);
  EXPECT_LE(UnitsApart(to.x, kGeodesyMin), 2);
  EXPECT_LE(UnitsApart(to.y, b.y), 2);
  // Half-way is the pole.
  DirPosComputation(a, &to, 0, dist / 2);
  EXPECT_EQ(to.y, 0x40000000);

  // A latitude beyond the pole is taken as the pole.
  EXPECT_NEAR(InvPosComputation(GeoPoint{0, 0x7FFFFFFF}, At(0, 0)), quarterMeridianNm, 1e-5);
}

TEST(GeodesyGreatCircle, EqualAndAntipodalPoints) {
  double dist = -1, az = -1;
  EXPECT_EQ(InvPosComputation(At(59, 10), At(59, 10), &dist, &az), 0.0);
  EXPECT_EQ(dist, 0.0);
  EXPECT_EQ(az, 0.0);
  // Two longitudes at one pole are one place.
  dist = az = -1;
  InvPosComputation(At(90, 10), At(90, -100), &dist, &az);
  EXPECT_NEAR(dist, 0.0, 1e-9);
  EXPECT_EQ(az, 0.0);

  // Equatorial antipodes: half a meridian (published 20003931.4586233 m),
  // and the chosen azimuth really leads there.
  const GeoPoint a = At(0, 0), b = At(0, 180);
  InvPosComputation(a, b, &dist, &az);
  EXPECT_NEAR(dist * 1852.0, 20003931.4586233, 1e-3);
  GeoPoint to{};
  DirPosComputation(a, &to, az, dist);
  EXPECT_LE(UnitsApart(to.x, b.x), 2);
  EXPECT_LE(UnitsApart(to.y, b.y), 2);
}

TEST(GeodesyGreatCircle, DirectRefusesNonFiniteInput) {
  const GeoPoint from = At(10, 20);
  const GeoPoint untouched{123, 456};
  for (auto [az, d] : {std::pair{kNaN, 1.0}, {1.0, kNaN}, {kInf, 1.0}, {1.0, -kInf}, {0.0, 1e308}}) {
    SCOPED_TRACE(::testing::Message() << az << " " << d);
    GeoPoint to = untouched;
    EXPECT_EQ(DirPosComputation(from, &to, az, d), -1);
    EXPECT_EQ(to, untouched);
    EXPECT_EQ(DirPosComputation(from, az, d), from);
  }
  EXPECT_EQ(DirPosComputation(from, nullptr, 0, 1), -1);
  // Zero distance stays put; a negative one goes backwards.
  EXPECT_EQ(DirPosComputation(from, 1.0, 0.0), from);
  const GeoPoint back = DirPosComputation(from, 0.0, -60.0);
  EXPECT_LT(back.y, from.y);
  EXPECT_EQ(back.x, from.x);
}

// ---------------------------------------------------------------------------
// Rhumb line against GeographicLib's published RhumbSolve values

TEST(GeodesyGreatCircle, NearInverseWithinAMillimetreOfTheGeodesic) {
  // Random lines up to 100 NM anywhere below 89 degrees (fixed seed), and
  // lines along the axes, across the 180-degree meridian and of a few units.
  std::mt19937 rng(2417);
  std::uniform_real_distribution<double> lat(-88.9, 88.9), lon(-180, 180), az(0, 2 * kPi), nm(0, 100);
  std::vector<std::pair<GeoPoint, GeoPoint>> lines;
  for (int i = 0; i < 20000; ++i) {
    const GeoPoint a = At(lat(rng), lon(rng));
    lines.push_back({a, DirPosComputation_f(a, az(rng), nm(rng))});
  }
  for (double course : {0.0, 90.0, 180.0, 270.0, 45.0})
    for (double d : {0.001, 1.0, 30.0, 99.0}) {
      const GeoPoint a = At(59, 179.9);
      lines.push_back({a, DirPosComputation_f(a, course * kPi / 180, d)});
    }
  lines.push_back({At(10, 20), Moved(At(10, 20), 1, 0)});
  lines.push_back({At(-45, -30), Moved(At(-45, -30), 0, -3)});
  double worstLength = 0, worstSideways = 0;
  for (const auto& [a, b] : lines) {
    double want = 0, wantAz = 0, got = 0, gotAz = 0;
    InvPosComputation(a, b, &want, &wantAz);
    EXPECT_EQ(InvPosComputationNear(a, b, &got, &gotAz), got);
    ASSERT_GE(gotAz, 0);
    ASSERT_LT(gotAz, 2 * kPi);
    worstLength = std::max(worstLength, std::fabs(got - want) * 1852);
    worstSideways = std::max(worstSideways, std::fabs(std::remainder(gotAz - wantAz, 2 * kPi)) * want * 1852);
  }
  EXPECT_LT(worstLength, 1e-3);
  EXPECT_LT(worstSideways, 1e-3);
}

TEST(GeodesyGreatCircle, NearInverseLeavesOtherLinesToTheGeodesic) {
  struct Case {
    const char* name;
    GeoPoint a, b;
  } const cases[] = {
      {"101 NM", At(30, 5), DirPosComputation_f(At(30, 5), 1.0, 101)},
      {"across the world", At(30, 5), At(-20, 150)},
      {"start beyond 89 degrees", At(89.5, 5), At(89.2, 40)},
      {"end beyond 89 degrees", At(88.9, 5), At(-89.1, 5)},
      {"at a pole", At(90, 0), At(89.99, 90)},
      {"equal points", At(12, 34), At(12, 34)},
      {"one pole, two longitudes", At(90, 10), At(90, -50)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double want = -1, wantAz = -1, got = -1, gotAz = -1;
    InvPosComputation(c.a, c.b, &want, &wantAz);
    InvPosComputationNear(c.a, c.b, &got, &gotAz);
    EXPECT_EQ(got, want);
    EXPECT_EQ(gotAz, wantAz);
  }
}

TEST(GeodesyRhumb, InverseAndDirectMatchReferenceCases) {
  struct Case {
    double lat1, lon1, lat2, lon2, azi12, s12;
  };
  const Case cases[] = {
      // JFK to Singapore Changi (40:38:23N 073:46:44W, 01:21:33N 103:59:22E).
      {40.0 + 38.0 / 60 + 23.0 / 3600, -(73.0 + 46.0 / 60 + 44.0 / 3600),
       1.0 + 21.0 / 60 + 33.0 / 3600, 103.0 + 59.0 / 60 + 22.0 / 3600, 103.582833003410954,
       18523563.0423774272},
      {33.3, 44.4, 12.34, 56.78, 151.483174375421527, 2641839.7239669343},
      // Equator to the pole along a meridian: the quarter meridian.
      {0, 0, 90, 0, 0, 10001965.729},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lat1);
    double dist = -1, course = -1;
    const double ret = RL_InvPosComputation(At(c.lat1, c.lon1), At(c.lat2, c.lon2), &dist, &course);
    EXPECT_EQ(ret, dist);
    EXPECT_NEAR(dist * 1852.0, c.s12, 0.05);
    EXPECT_NEAR(course, WrapAzimuthRad(c.azi12), 1e-8);

    if (c.lat2 == 90) continue;  // the direct leg to the pole is the next test's
    GeoPoint to{};
    EXPECT_EQ(RL_DirPosComputation(At(c.lat1, c.lon1), &to, c.azi12 * kPi / 180, c.s12 / 1852),
              0);
    EXPECT_LE(UnitsApart(to.x, deg2nrm(c.lon2)), 4);
    EXPECT_LE(UnitsApart(to.y, deg2nrm(c.lat2)), 4);
  }
}

TEST(GeodesyRhumb, DateLineEqualPointsAndPoles) {
  const double oneDegreeNm = EquatorNm(deg2nrm(179.5), deg2nrm(-179.5));
  double dist = 0, course = 0;
  RL_InvPosComputation(At(0, 179.5), At(0, -179.5), &dist, &course);
  EXPECT_NEAR(dist, oneDegreeNm, 1e-6);
  EXPECT_NEAR(course, kPi / 2, 1e-12);
  RL_InvPosComputation(At(45, -179.5), At(45, 179.5), &dist, &course);
  EXPECT_NEAR(course, 3 * kPi / 2, 1e-12);
  EXPECT_LT(dist, oneDegreeNm);
  GeoPoint to{};
  EXPECT_EQ(RL_DirPosComputation(At(45, -179.5), &to, 3 * kPi / 2, dist), 0);
  EXPECT_LE(UnitsApart(to.x, deg2nrm(179.5)), 2);

  dist = course = -1;
  RL_InvPosComputation(At(-33, 151), At(-33, 151), &dist, &course);
  EXPECT_EQ(dist, 0.0);
  EXPECT_EQ(course, 0.0);

  // Past the pole the position stops at the pole.
  const GeoPoint nearPole = At(89, 10);
  EXPECT_EQ(RL_DirPosComputation(nearPole, &to, 0.0, 200.0), 1);
  EXPECT_EQ(to, (GeoPoint{nearPole.x, 0x40000000}));
  EXPECT_EQ(RL_DirPosComputation(At(-89, 10), &to, kPi + 0.3, 500.0), 1);
  EXPECT_EQ(to.y, -0x40000000);
  // Leaving the pole southwards works.
  EXPECT_EQ(RL_DirPosComputation(At(90, 0), &to, kPi, 60.0), 0);
  EXPECT_LT(to.y, 0x40000000);
  EXPECT_GT(to.y, deg2nrm(88.9));
  // Bad input.
  const GeoPoint untouched{1, 2};
  to = untouched;
  EXPECT_EQ(RL_DirPosComputation(nearPole, &to, kNaN, 1.0), -1);
  EXPECT_EQ(to, untouched);
  EXPECT_EQ(RL_DirPosComputation(nearPole, kNaN, 1.0), nearPole);
}

// The rhumb-line inverse is computed in closed form; GeographicLib's Rhumb,
// called here on the same degrees, is the reference. Legs are chosen where a
// closed form goes wrong first: nearly equal latitudes with a large
// longitude difference (cancellation), exact east-west legs, the 180-degree
// meridian, the neighbourhood of the poles and very short legs.
void ExpectRhumbMatchesGeographicLib(const GeoPoint& from, const GeoPoint& to) {
  SCOPED_TRACE(::testing::Message() << std::setprecision(12) << nrm2deg(from.y) << ", "
                                  << nrm2deg(from.x) << " -> " << nrm2deg(to.y) << ", "
                                  << nrm2deg(to.x));
  double s12 = 0, azi12 = 0;
  GeographicLib::Rhumb::WGS84().Inverse(nrm2deg(from.y), nrm2deg(from.x), nrm2deg(to.y),
                                        nrm2deg(to.x), s12, azi12);
  double dist = -1, course = -1;
  EXPECT_EQ(RL_InvPosComputation(from, to, &dist, &course), dist);
  EXPECT_NEAR(dist * 1852.0, s12, 1e-4 + 1e-12 * s12);
  EXPECT_GE(course, 0.0);
  EXPECT_LT(course, 2 * kPi);
  // GeographicLib differences the isometric latitudes plainly, which costs
  // its course about 1e-6 degree on legs of a few centimetres; those courses
  // are pinned against exact values below instead.
  if (s12 >= 1.0) {
    const double degrees = course * 180 / kPi;
    EXPECT_NEAR(std::remainder(degrees - azi12, 360.0), 0.0, 1e-8);
  }
}

TEST(GeodesyRhumb, ClosedFormMatchesGeographicLibOnAwkwardLegs) {
  const int32_t unit = 1;
  const struct {
    double lat1, lon1, lat2, lon2;
  } cases[] = {
      // Across the 180-degree meridian both ways, and legs of exactly 180.
      {10, 179.9, 10.5, -179.7},
      {-40, -179.99, -40.2, 179.95},
      {0, 0, 0, 180},
      {0, -180, 0, 0},
      {10, 0, -10, 180},
      {30, 90, 31, -90},
      // East-west legs (dPsi = 0) at several latitudes, long and short.
      {0, -170, 0, 170},
      {53.5, 8.5, 53.5, 9.5},
      {-70, 100, -70, -100},
      {89.9, 0, 89.9, 179.9},
      {1e-5, 0, 1e-5, 120},
      // Nearly east-west: the latitudes one unit to a few metres apart.
      {47.5, -37.2, 47.50001, 61.1},
      {-16.79, -51.69, -16.79001, 128.33},
      {60, 0, 60 + 1e-7, 100},
      // Near the poles.
      {89.9999, 10, 89.99995, -170},
      {89.99999, 0, 89.5, 45},
      {-89.9999, -60, -88, 60},
      {-89.999999, 0, -89.999999, 90},
      {88, 0, 89.999999, 0},
      // Along a meridian, short and long, both ways.
      {-60, 20, 75, 20},
      {12.3, -4.5, 12.2, -4.5},
      // Everyday target ranges around a ship in the German Bight.
      {53.5, 8.5, 53.8, 8.1},
      {53.5, 8.5, 53.497, 8.512},
      {53.5, 8.5, 53.0, 9.3},
      // Long diagonal legs.
      {40.64, -73.78, 1.36, 103.99},
      {-33.9, 151.2, 51.5, -0.1},
      {70, -170, -70, 170},
  };
  for (const auto& c : cases) ExpectRhumbMatchesGeographicLib(At(c.lat1, c.lon1), At(c.lat2, c.lon2));

  // Legs of one and two units in each direction, at mid latitude and next
  // to a pole.
  for (const GeoPoint base : {At(53.5, 8.5), At(-89.99, 170), At(0, -180)}) {
    for (const int32_t dy : {-2 * unit, -unit, 0, unit, 2 * unit})
      for (const int32_t dx : {-2 * unit, -unit, 0, unit, 2 * unit})
        ExpectRhumbMatchesGeographicLib(base, Moved(base, dx, dy));
  }
}

TEST(GeodesyRhumb, CoursesOfLegsOfAFewUnits) {
  // Reference courses from the same formulas evaluated with 40 digits.
  const struct {
    GeoPoint from;
    int32_t dy, dx;
    double courseDeg;
  } cases[] = {
      {At(53.5, 8.5), 1, -2, 309.982754920322849},
      {At(53.5, 8.5), -2, -1, 196.600401621937094},
      {At(-89.99, 170), 1, 2, 0.0200001420667588},
      {At(-89.99, 170), -2, 1, 179.995000027157281},
      {At(0, -180), 1, -1, 314.807576784018037},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.dy << " " << c.dx);
    double dist = 0, course = 0;
    RL_InvPosComputation(c.from, Moved(c.from, c.dx, c.dy), &dist, &course);
    EXPECT_NEAR(course * 180 / kPi, c.courseDeg, 1e-9);
    EXPECT_GT(dist, 0.0);
    EXPECT_LT(dist * 1852, 0.05);
  }
}

TEST(GeodesyRhumb, ClosedFormMatchesGeographicLibOnRandomLegs) {
  // Fixed seed; long legs anywhere, and short legs as the target input
  // computes them.
  std::mt19937 rng(5391);
  std::uniform_real_distribution<double> lat(-89.999, 89.999), lon(-180, 180), near(-0.5, 0.5);
  for (int i = 0; i < 2000; ++i) {
    const double lat1 = lat(rng), lon1 = lon(rng);
    ExpectRhumbMatchesGeographicLib(At(lat1, lon1), At(lat(rng), lon(rng)));
    const double lat2 = std::clamp(lat1 + near(rng), -89.999, 89.999);
    ExpectRhumbMatchesGeographicLib(At(lat1, lon1), At(lat2, lon1 + near(rng)));
  }
}

TEST(GeodesyRhumb, DirectClosedFormMatchesGeographicLib) {
  // Random legs up to 5000 NM, and courses within a hair of east and west
  // where the latitude barely changes; the end agrees with GeographicLib's
  // rhumb line to a few units (a unit is about 9 mm of latitude).
  std::mt19937 rng(7723);
  std::uniform_real_distribution<double> lat(-85, 85), lon(-180, 180), course(0, 360),
      nm(0.001, 5000), hair(-1e-9, 1e-9);
  for (int i = 0; i < 4000; ++i) {
    const double lat1 = lat(rng), lon1 = lon(rng);
    double c = course(rng);
    if (i % 4 == 1) c = 90 + hair(rng);
    if (i % 4 == 2) c = 270;
    const double d = i % 8 == 3 ? 0.01 : nm(rng);
    double lat2 = 0, lon2 = 0;
    GeographicLib::Rhumb::WGS84().Direct(lat1, lon1, c, d * 1852, lat2, lon2);
    // Over the pole GeographicLib leaves the longitude undefined; the pole
    // cases are the next test's.
    if (std::fabs(lat2) >= 89.99 || !std::isfinite(lon2)) continue;
    GeoPoint to{};
    ASSERT_EQ(RL_DirPosComputation(At(lat1, lon1), &to, c * kPi / 180, d), 0) << i;
    EXPECT_LE(UnitsApart(to.y, deg2nrm(lat2)), 4) << i << " lat " << lat1 << " course " << c << " nm " << d;
    // East-west in metres on the end's parallel: near a pole a long leg turns
    // through many degrees of longitude that both sides carry alike.
    const double unitMetres = 180.0 / 2147483648.0 * 60 * 1852;
    EXPECT_LE(UnitsApart(to.x, deg2nrm(lon2)) * unitMetres * std::cos(lat2 * kPi / 180),
              0.01 + 1e-8 * d * 1852)
        << i << " lat " << lat1 << " course " << c << " nm " << d;
  }
}

TEST(GeodesyRhumb, PolesKeepGeographicLibsConvention) {
  // At a pole the isometric latitude is infinite; the results stay those of
  // GeographicLib, which takes it as a large finite value.
  ExpectRhumbMatchesGeographicLib(At(0, 0), At(90, 50));
  ExpectRhumbMatchesGeographicLib(At(-90, 0), At(10, 0));
  ExpectRhumbMatchesGeographicLib(At(90, 0), At(-90, 10));
  double dist = -1, course = -1;
  RL_InvPosComputation(At(90, 0), At(90, 120), &dist, &course);
  EXPECT_EQ(dist, 0.0);
  EXPECT_EQ(course, 0.0);
}

// ---------------------------------------------------------------------------
// Great-circle sampling

TEST(GeodesyOrtodromia, SplitsALegIntoEqualPiecesAcrossTheDateLine) {
  const GeoPoint from = At(0, 170), to = At(0, -170);
  const double d = InvPosComputation(from, to);
  const int n = static_cast<int>(d / 300) + 1;  // the route drawing's rule
  ASSERT_EQ(n, 5);
  TGeoPolygone poly;
  ASSERT_EQ(getOrtodromia(&poly, from, to, d / n + 0.01), n + 1);
  ASSERT_EQ(poly.count(), static_cast<size_t>(n + 1));
  EXPECT_EQ(poly.point(0), from);
  EXPECT_EQ(poly.point(n), to);
  const double expectLon[] = {170, 174, 178, -178, -174, -170};
  for (int i = 0; i <= n; ++i) {
    SCOPED_TRACE(i);
    // Each sample is one step further (the last piece is what is left).
    EXPECT_NEAR(nrm2deg(poly.point(i).x), expectLon[i], 0.001);
    EXPECT_EQ(poly.point(i).y, 0);
  }
  // A step of exactly D/n must not add a sample on top of the end.
  EXPECT_EQ(getOrtodromia_GeoPoint_GeoPoint(&poly, from, to, d / n), n + 1);
}

TEST(GeodesyOrtodromia, SamplesFollowTheGeodesic) {
  const GeoPoint from = At(40.6, -73.8), to = At(51.6, -0.5);
  TGeoPolygone poly;
  const int count = getOrtodromia(&poly, from, to, 500.0);
  const double d = InvPosComputation(from, to);
  ASSERT_EQ(count, static_cast<int>(std::ceil((d - 1e-6) / 500.0)) + 1);
  double sum = 0;
  for (size_t i = 1; i < poly.count(); ++i) {
    const double piece = InvPosComputation(poly.point(i - 1), poly.point(i));
    if (i + 1 < poly.count()) {
      EXPECT_NEAR(piece, 500.0, 1e-3);
    }
    sum += piece;
  }
  // On the geodesic the pieces add up to its length.
  EXPECT_NEAR(sum, d, 1e-3);
}

TEST(GeodesyOrtodromia, ShortLegsAndBadSteps) {
  TGeoPolygone poly;
  const GeoPoint a = At(10, 10), b = At(10, 11);
  EXPECT_EQ(getOrtodromia(&poly, a, b, 300.0), 2);  // one piece: just the ends
  EXPECT_EQ(getOrtodromia(&poly, a, a, 300.0), 2);
  EXPECT_EQ(poly.point(0), a);
  EXPECT_EQ(poly.point(1), a);
  for (double step : {0.0, -1.0, kNaN, kInf, 1e-6}) {
    SCOPED_TRACE(step);
    poly.add(a);
    EXPECT_EQ(getOrtodromia(&poly, a, At(-10, -170), step), -1);
    EXPECT_TRUE(poly.empty());
  }
  EXPECT_EQ(getOrtodromia(nullptr, a, b, 1.0), 0);
}

// ---------------------------------------------------------------------------
// Rectangle tests

GeoRect DegRect(double w, double s, double e, double n) {
  return GeoRect{deg2nrm(w), deg2nrm(s), deg2nrm(e), deg2nrm(n)};
}
constexpr GeoRect kFullCircle{kGeodesyMin, -0x40000000, kGeodesyMin, 0x40000000};

TEST(GeodesyRect, PointInRectangle) {
  struct Case {
    GeoPoint p;
    GeoRect r;
    bool want;
  };
  const GeoRect box = DegRect(10, 50, 20, 60);
  const GeoRect across = DegRect(170, -10, -170, 10);  // crosses 180
  const Case cases[] = {
      {At(55, 15), box, true},
      {At(50, 10), box, true},  // corners count
      {At(60, 20), box, true},
      {At(49.9, 15), box, false},
      {At(55, 20.1), box, false},
      {At(0, 180), across, true},
      {At(0, -175), across, true},
      {At(0, 175), across, true},
      {At(0, 0), across, false},
      {At(0, -165), across, false},
      {At(0, 0), kFullCircle, true},
      {At(0, 180), kFullCircle, true},
      // The whole-world rectangle leaves out the 180 meridian itself.
      {At(0, 180), GeoRect::World(), false},
      {At(0, 179.9), GeoRect::World(), true},
      {At(0, 0), GeoRect{0, 10, 0, -10}, false},  // south above north: empty
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.p.x << "," << c.p.y << " in " << c.r.west << ".."
                                    << c.r.east);
    EXPECT_EQ(cross__GeoPoint_GeoRect(&c.p, &c.r), c.want);
    EXPECT_EQ(cross__GeoPoint_GeoRect(c.p, c.r), c.want);
  }
  EXPECT_FALSE(cross__GeoPoint_GeoRect(nullptr, &box));
}

// A case of a test on two rectangles: the answer wanted for a and b.
struct RectPair {
  GeoRect a, b;
  bool want;
};

TEST(GeodesyRect, RectanglesMeet) {
  const RectPair cases[] = {
      {DegRect(10, 10, 20, 20), DegRect(15, 15, 25, 25), true},
      {DegRect(10, 10, 20, 20), DegRect(20, 20, 30, 30), true},  // touching corner
      {DegRect(10, 10, 20, 20), DegRect(21, 10, 30, 20), false},
      {DegRect(10, 10, 20, 20), DegRect(12, 21, 18, 30), false},  // latitude apart
      {DegRect(10, 10, 20, 20), DegRect(0, 0, 30, 30), true},     // inside
      {DegRect(170, 0, -170, 10), DegRect(175, 5, 178, 6), true},
      {DegRect(170, 0, -170, 10), DegRect(-179, 5, -175, 6), true},
      {DegRect(170, 0, -170, 10), DegRect(-160, 0, 160, 10), false},  // the rest of the world
      {DegRect(170, 0, -170, 10), DegRect(-175, 0, 175, 10), true},   // meets at both ends
      {DegRect(170, 0, -170, 10), DegRect(160, 0, -160, 10), true},   // both across 180
      {DegRect(-10, 0, 10, 10), DegRect(170, 0, -170, 10), false},
      {DegRect(0, 0, 0, 10), DegRect(0, 5, 0, 20), true},  // one meridian each
      {kFullCircle, DegRect(40, 0, 41, 1), true},
      {DegRect(40, 20, 41, 21), kFullCircle, true},
      {GeoRect{0, 10, 10, 5}, DegRect(0, 0, 20, 20), false},
  };
  for (const RectPair& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.a.west << ".." << c.a.east << " / " << c.b.west << ".."
                                    << c.b.east);
    EXPECT_EQ(cross__GeoRect_GeoRect(&c.a, &c.b), c.want);
    EXPECT_EQ(cross__GeoRect_GeoRect(&c.b, &c.a), c.want);
  }
}

TEST(GeodesyRect, RectangleInsideRectangle) {
  const RectPair cases[] = {
      {DegRect(12, 12, 18, 18), DegRect(10, 10, 20, 20), true},
      {DegRect(10, 10, 20, 20), DegRect(10, 10, 20, 20), true},
      {DegRect(10, 10, 21, 20), DegRect(10, 10, 20, 20), false},
      {DegRect(12, 9, 18, 18), DegRect(10, 10, 20, 20), false},
      {DegRect(175, 0, 179, 5), DegRect(170, 0, -170, 10), true},
      {DegRect(175, 0, -175, 5), DegRect(170, 0, -170, 10), true},
      {DegRect(-175, 0, 175, 5), DegRect(170, 0, -170, 10), false},  // the long way round
      {DegRect(170, 0, -170, 10), DegRect(-180, -90, 179.9, 90), false},
      {DegRect(170, 0, -170, 10), kFullCircle, true},
      {kFullCircle, DegRect(-180, -90, 179.99, 90), false},
      {DegRect(0, 0, 10, 10), GeoRect::World(), true},
  };
  for (const RectPair& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.a.west << ".." << c.a.east << " in " << c.b.west << ".."
                                    << c.b.east);
    EXPECT_EQ(include__GeoRect_GeoRect(&c.a, &c.b), c.want);
    EXPECT_EQ(include__GeoRect_GeoRect(c.a, c.b), c.want);
  }
}

}  // namespace

#include "platform/zeza/GeodeticDatums.h"

#include <gtest/gtest.h>
#include <proj.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>

namespace {

using namespace kovren;

constexpr double kDatumTestRad = 3.14159265358979323846 / 180.0;
// Metres of one second of arc of latitude, and of longitude at `latDeg`
// (the sphere of the mean radius is close enough for a millimetre bound on
// shifts of a few seconds).
constexpr double kMetresPerSecond = 6371008.8 * 3.14159265358979323846 / (180.0 * 3600.0);

// PROJ's own transformation of a position from EPSG `epsg` to WGS 84,
// made here independently of the library (a context of the test's own).
bool ProjShift(int epsg, double latDeg, double lonDeg, double* dLatSec, double* dLonSec) {
  PJ_CONTEXT* ctx = proj_context_create();
  const std::string source = "EPSG:" + std::to_string(epsg);
  PJ* raw = proj_create_crs_to_crs(ctx, source.c_str(), "EPSG:4326", nullptr);
  if (!raw) {
    proj_context_destroy(ctx);
    return false;
  }
  PJ* op = proj_normalize_for_visualization(ctx, raw);
  PJ_COORD out = proj_trans(op, PJ_FWD, proj_coord(lonDeg, latDeg, 0, HUGE_VAL));
  *dLatSec = (out.lp.phi - latDeg) * 3600;
  *dLonSec = (out.lp.lam - lonDeg) * 3600;
  proj_destroy(op);
  proj_destroy(raw);
  proj_context_destroy(ctx);
  return std::isfinite(*dLatSec) && std::isfinite(*dLonSec);
}

TEST(GeodeticDatumsTest, OneHundredThirtyOneNamedTypes) {
  std::set<std::string> names;
  for (int t = 1; t <= kGeodeticDatumTypes; ++t) {
    const std::string name = GetGeodeticDatumTypeName(t);
    EXPECT_FALSE(name.empty()) << t;
    names.insert(name);
  }
  EXPECT_EQ(names.size(), 131u);
  EXPECT_STREQ(GetGeodeticDatumTypeName(1), "WGS 72");
  EXPECT_STREQ(GetGeodeticDatumTypeName(2), "WGS 84");
  EXPECT_STREQ(GetGeodeticDatumTypeName(3), "European 1950");
  EXPECT_STREQ(GetGeodeticDatumTypeName(0), "");
  EXPECT_STREQ(GetGeodeticDatumTypeName(132), "");
  EXPECT_EQ(GeodeticDatumEpsg(1), 4322);
  EXPECT_EQ(GeodeticDatumEpsg(2), 4326);
  // Every type with an EPSG system names one that PROJ's database holds.
  PJ_CONTEXT* ctx = proj_context_create();
  for (int t = 1; t <= kGeodeticDatumTypes; ++t) {
    const int epsg = GeodeticDatumEpsg(t);
    if (epsg == 0) continue;
    PJ* crs = proj_create_from_database(ctx, "EPSG", std::to_string(epsg).c_str(), PJ_CATEGORY_CRS, 0, nullptr);
    EXPECT_NE(crs, nullptr) << t << " EPSG:" << epsg;
    if (crs) {
      EXPECT_EQ(proj_get_type(crs), PJ_TYPE_GEOGRAPHIC_2D_CRS) << t;
      proj_destroy(crs);
    }
  }
  proj_context_destroy(ctx);
}

// The shifts at positions in each datum's region equal PROJ's own
// transformation to the millimetre.
TEST(GeodeticDatumsTest, ShiftsEqualProjsTransformation) {
  const struct {
    int type;
    double lat, lon;
  } cases[] = {
      {1, 10, 20},        // WGS 72
      {3, 60.5, 5.2},     // European 1950, Norway
      {3, 43.0, -8.0},    // European 1950, Spain
      {4, 52.0, 10.0},    // Potsdam
      {17, -33.9, 151.2}, // Australian Geodetic 1966
      {80, 50.5, -1.5},   // Ordnance Survey of Great Britain 1936
      {102, 35.6, 139.8}, // Tokyo
      {114, 59.9, 30.3},  // Pulkovo 1942
      {126, 59.3, 18.1},  // RT 90
      {125, 47.0, 2.0},   // Nouvelle Triangulation de France
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(GetGeodeticDatumTypeName(c.type));
    double dLat = 0, dLon = 0, pLat = 0, pLon = 0;
    ASSERT_EQ(CalcCorrections(c.type, c.lat * kDatumTestRad, c.lon * kDatumTestRad, &dLat, &dLon, 0), 0);
    ASSERT_TRUE(ProjShift(GeodeticDatumEpsg(c.type), c.lat, c.lon, &pLat, &pLon));
    EXPECT_LT(std::abs(dLat - pLat) * kMetresPerSecond, 0.001);
    EXPECT_LT(std::abs(dLon - pLon) * kMetresPerSecond * std::cos(c.lat * kDatumTestRad), 0.001);
    // A datum shift of the charts' datums is a few seconds, never zero.
    EXPECT_GT(std::hypot(dLat, dLon), 0.1);
    EXPECT_LT(std::hypot(dLat, dLon), 30.0);
  }
  double dLat = 5, dLon = 5;
  EXPECT_EQ(CalcCorrections(2, 1.0, 0.3, &dLat, &dLon), 0);
  EXPECT_EQ(dLat, 0);
  EXPECT_EQ(dLon, 0);
}

TEST(GeodeticDatumsTest, RefusedAndUnknownInput) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  double dLat = 7, dLon = 7;
  EXPECT_EQ(CalcCorrections(0, 0.1, 0.1, &dLat, &dLon), -1);
  EXPECT_EQ(CalcCorrections(132, 0.1, 0.1, &dLat, &dLon), -1);
  EXPECT_EQ(CalcCorrections(3, nan, 0.1, &dLat, &dLon), -1);
  EXPECT_EQ(CalcCorrections(3, 0.1, 0.1, nullptr, &dLon), -1);
  EXPECT_EQ(CalcCorrections_WGS72_WGS84(nan, 0.1, &dLat, &dLon), -1);
  EXPECT_EQ(dLat, 7);
  EXPECT_EQ(dLon, 7);
  // "Local datum" has no EPSG system: no shift, and it says so.
  EXPECT_EQ(CalcCorrections(131, 0.1, 0.1, &dLat, &dLon), 1);
  EXPECT_EQ(dLat, 0);
  EXPECT_EQ(dLon, 0);
}

// WGS 72 to WGS 84 in closed form at published points: at the equator the
// latitude shift is 4.5 m over the WGS 72 radius (0.1455"), the longitude
// shift everywhere 0.554"; at the poles only the flattening term is left
// (0). The closed form agrees with PROJ's EPSG transformation within
// 0.01" (its Helmert form adds a scale the closed form leaves out).
TEST(GeodeticDatumsTest, Wgs72ToWgs84) {
  const struct {
    double lat, dLat;
  } cases[] = {{0, 0.14553}, {45, 0.10934}, {-45, 0.09647}, {90, 0.0}, {60, 0.07834}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lat);
    double dLat = 0, dLon = 0;
    ASSERT_EQ(CalcCorrections_WGS72_WGS84(c.lat * kDatumTestRad, 0.3, &dLat, &dLon), 0);
    EXPECT_NEAR(dLat, c.dLat, 0.00005);
    EXPECT_DOUBLE_EQ(dLon, 0.554);
    double pLat = 0, pLon = 0;
    if (std::abs(c.lat) < 89 && ProjShift(4322, c.lat, 17.2, &pLat, &pLon)) {
      EXPECT_NEAR(dLat, pLat, 0.01);
      EXPECT_NEAR(dLon, pLon, 0.01);
    }
  }
}

}  // namespace

// The projection (Mercator on WGS-84) and the viewport (rotation).
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/zeza/GeoProjection.h"
#include "platform/zeza/Geodesy.h"
#include "platform/zeza/MapViewport.h"
#include "platform/zeza/TMapMetrics.h"

namespace kovren::zeza {
namespace {

TGeoProjectionInit Init(double lonDeg, double latDeg, uint32_t scale, int32_t density = 3779) {
  TGeoProjectionInit i;
  i.scale = scale;
  i.centre = GeoPoint{deg2nrm(lonDeg), deg2nrm(latDeg)};
  i.pixelsPerMetreX = i.pixelsPerMetreY = density;
  return i;
}

// Logical to geographic and back lands on the same pixel, and geographic to
// logical to geographic lands on the same pixel again, at every latitude up
// to 85 degrees and at chart scales from a berth to an ocean (as long as
// the frame spans less than a whole turn of longitude).
TEST(GeoProjectionTest, RoundTripsToAPixelUpTo85Degrees) {
  auto p = GeoProjection::Create();
  for (double lat : {0.0, 30.0, -45.5, 60.0, 72.0, -80.0, 85.0, -85.0}) {
    for (uint32_t scale : {500u, 10000u, 80000u, 1000000u, 20000000u}) {
      if (scale == 20000000u && std::fabs(lat) > 60) continue;  // more than a turn
      SCOPED_TRACE(::testing::Message() << "lat " << lat << " scale 1:" << scale);
      TGeoProjectionInit init = Init(12.5, lat, scale);
      ASSERT_EQ(p->SetInit(&init), S_OK);
      for (POINT q : {POINT{0, 0}, POINT{957, -533}, POINT{-960, 540}, POINT{1, -1}}) {
        GeoPoint g;
        POINT back;
        ASSERT_EQ(p->MapToGeo(1, &q, &g), S_OK);
        ASSERT_EQ(p->GeoToMap(1, &g, &back), S_OK);
        EXPECT_LE(std::abs(back.x - q.x), 1);
        EXPECT_LE(std::abs(back.y - q.y), 1);
      }
      GeoPoint g{deg2nrm(12.5 + 0.003), deg2nrm(std::clamp(lat + 0.002, -85.0, 85.0))};
      POINT m;
      GeoPoint g2;
      p->GeoToMap(1, &g, &m);
      p->MapToGeo(1, &m, &g2);
      POINT m2;
      p->GeoToMap(1, &g2, &m2);
      EXPECT_EQ(m2.x, m.x);
      EXPECT_EQ(m2.y, m.y);
    }
  }
}

// The scale is true at the centre: a nautical mile of latitude and of
// longitude there is 1852 m / scale of screen.
TEST(GeoProjectionTest, ScaleIsTrueAtTheCentre) {
  auto p = GeoProjection::Create();
  for (double lat : {0.0, 45.0, 70.0}) {
    TGeoProjectionInit init = Init(0, lat, 10000, 4000);
    p->SetInit(&init);
    // One arc minute of latitude is about 1843 to 1862 m on WGS-84: use the
    // ground distance the geodesy library measures.
    GeoPoint c = init.centre;
    GeoPoint north = DirPosComputation(c, 0.0, 1.0);
    GeoPoint east = DirPosComputation(c, std::numbers::pi / 2, 1.0);
    POINT pn, pe;
    p->GeoToMap(1, &north, &pn);
    p->GeoToMap(1, &east, &pe);
    double expected = 1852.0 / 10000 * 4000;  // pixels
    EXPECT_NEAR(pn.y, expected, 1.0) << lat;
    EXPECT_NEAR(pe.x, expected, 1.0) << lat;
    EXPECT_NEAR(pn.x, 0, 1.0);
  }
}

TEST(GeoProjectionTest, StateIsCheckedAndClamped) {
  auto p = GeoProjection::Create();
  TGeoProjectionInit init;
  ASSERT_EQ(p->GetInit(&init), S_OK);
  EXPECT_EQ(init.scale, 10000u);
  EXPECT_EQ(init.width, 2000);
  EXPECT_EQ(init.pixelsPerMetreX, 3779);
  TGeoProjectionInit bad = Init(0, 0, 1000, 0);
  EXPECT_EQ(p->SetInit(&bad), E_INVALIDARG);
  EXPECT_EQ(p->SetInit(nullptr), E_POINTER);
  TGeoProjectionInit far = Init(10, 89.9, 0);
  far.width = 1234;
  ASSERT_EQ(p->SetInit(&far), S_OK);
  ASSERT_EQ(p->GetInit(&init), S_OK);
  EXPECT_EQ(init.scale, 1u);
  EXPECT_NEAR(nrm2deg(init.centre.y), 85.0, 1e-6);
  EXPECT_EQ(init.width, 1234);  // passed through
  uint32_t scale = 0;
  EXPECT_EQ(p->GetScale(&scale), S_OK);
  EXPECT_EQ(scale, 1u);
}

TEST(GeoProjectionTest, RectanglesBoundsAndPolylines) {
  auto p = GeoProjection::Create();
  TGeoProjectionInit init = Init(179.9, -17, 50000);
  p->SetInit(&init);
  // A rectangle across 180 degrees projects as one piece east of the centre.
  GeoRect g{deg2nrm(179.95), deg2nrm(-17.05), deg2nrm(-179.95), deg2nrm(-16.95)};
  RECT r;
  ASSERT_EQ(p->GeoToMapRects(1, &g, &r), S_OK);
  EXPECT_LT(r.left, r.right);
  EXPECT_LT(r.top, r.bottom);
  EXPECT_GT(r.left, 0);
  // Back: the logical rectangle shows (about) the same geographic one.
  GeoRect back = GeoRect::World();
  ASSERT_EQ(p->MapToGeoRects(1, &r, &back), S_OK);
  EXPECT_NEAR(nrm2deg(back.west), 179.95, 1e-3);
  EXPECT_NEAR(nrm2deg(back.east), -179.95, 1e-3);
  EXPECT_NEAR(nrm2deg(back.south), -17.05, 1e-3);
  // A seed narrower than the result keeps its longitudes; latitudes are
  // always intersected.
  GeoRect seed{deg2nrm(179.96), deg2nrm(-17.0), deg2nrm(179.97), deg2nrm(0)};
  p->MapToGeoRects(1, &r, &seed);
  EXPECT_NEAR(nrm2deg(seed.west), 179.96, 1e-6);
  EXPECT_NEAR(nrm2deg(seed.south), -17.0, 1e-6);
  EXPECT_NEAR(nrm2deg(seed.north), -16.95, 1e-3);

  RECT bounds;
  GeoRect world;
  ASSERT_EQ(p->GetBounds(&bounds, &world), S_OK);
  EXPECT_LT(bounds.left, -1000000);
  EXPECT_GT(bounds.bottom, 1000000);
  EXPECT_NEAR(nrm2deg(world.north), 85.0, 1e-6);

  GeoPoint line[3] = {init.centre, {deg2nrm(-179.99), deg2nrm(-17)}, {deg2nrm(179.9), deg2nrm(-16.99)}};
  TMapMetrics m;
  ASSERT_EQ(p->ProjectPolyline(1, line, 3, &m), S_OK);
  EXPECT_EQ(m.primitive, PMM_LINE);
  ASSERT_EQ(m.points.size(), 3u);
  EXPECT_EQ(m.points[0], (TMapPoint{0, 0}));
  EXPECT_GT(m.points[1].x, 0);  // the short way, across 180
  EXPECT_EQ(m.polyPoints[0], 3u);
  EXPECT_EQ(p->ProjectPolyline(2, line, 3, &m), E_INVALIDARG);
  EXPECT_EQ(p->ProjectPolyline(1, line, 0, &m), E_INVALIDARG);
}

// A chart turned by 30 degrees: the direction 30 degrees points up.
TEST(MapViewportTest, RotationTurnsTheChartCounterclockwise) {
  auto v = MapViewport::Create();
  ASSERT_EQ(v->SetRotation(30), S_OK);
  double rad = 0;
  ASSERT_EQ(v->GetRotation(&rad), S_OK);
  EXPECT_NEAR(rad, 30 * std::numbers::pi / 180, 1e-12);
  // A point 1000 pixels north of the centre.
  POINT north{0, 1000}, win;
  ASSERT_EQ(v->MapToWinPoints(1, &north, &win), S_OK);
  EXPECT_EQ(win.x, -500);
  EXPECT_EQ(win.y, 866);
  // A point in the direction 30 degrees appears straight up.
  POINT thirty{500, 866};
  v->MapToWinPoints(1, &thirty, &win);
  EXPECT_EQ(win.x, 0);
  EXPECT_EQ(win.y, 1000);
  POINT back;
  v->WinToMapPoints(1, &win, &back);
  EXPECT_LE(std::abs(back.x - 500), 1);
  EXPECT_LE(std::abs(back.y - 866), 1);
  // The bounding rectangle of a turned window rectangle.
  RECT w{-100, -50, 100, 50}, m;
  v->WinToMapRects(1, &w, &m);
  EXPECT_NEAR(m.right, 100 * std::cos(std::numbers::pi / 6) + 50 * std::sin(std::numbers::pi / 6), 1.0);
  EXPECT_EQ(m.left, -m.right);
  // Degrees are taken modulo 360; rotation 0 is exact.
  v->SetRotation(-330);
  v->GetRotation(&rad);
  EXPECT_NEAR(rad, 30 * std::numbers::pi / 180, 1e-9);
  EXPECT_EQ(v->SetRotation(std::nan("")), E_INVALIDARG);
  v->SetRotation(360);
  POINT odd{123457, -98765};
  v->MapToWinPoints(1, &odd, &win);
  EXPECT_EQ(win, odd);
}

}  // namespace
}  // namespace kovren::zeza

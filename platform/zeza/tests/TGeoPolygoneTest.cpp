#include "platform/zeza/TGeoPolygone.h"

#include <gtest/gtest.h>

#include "platform/zeza/GeoCover.h"
#include "platform/zeza/Geodesy.h"

namespace {

GeoPoint PolyAt(double latDeg, double lonDeg) { return GeoPoint{deg2nrm(lonDeg), deg2nrm(latDeg)}; }

TEST(TGeoPolygoneTest, AddClearAndTheWholeWorldCover) {
  TGeoPolygone poly;
  EXPECT_TRUE(poly.empty());
  EXPECT_EQ(poly.coverRect(), GeoRect::World());
  const GeoPoint a = PolyAt(1, 2), b = PolyAt(3, 4);
  TGeoPolygone__add_GeoPoint(&poly, &a);
  poly.add(b);
  ASSERT_EQ(poly.count(), 2u);
  EXPECT_EQ(poly.point(0), a);
  EXPECT_EQ(poly.point(1), b);
  GeoRect out{};
  ASSERT_TRUE(TGeoPolygone__calcCover_GeoRect(&poly, &out));
  EXPECT_EQ(out, (GeoRect{a.x, a.y, b.x, b.y}));
  EXPECT_EQ(poly.coverRect(), out);
  TGeoPolygone__clear(&poly);
  EXPECT_TRUE(poly.empty());
  EXPECT_EQ(poly.coverRect(), GeoRect::World());

  // Nothing to cover: false, and nothing changes.
  out = GeoRect{1, 2, 3, 4};
  EXPECT_FALSE(poly.calcCover(&out));
  EXPECT_EQ(out, (GeoRect{1, 2, 3, 4}));
  EXPECT_EQ(poly.coverRect(), GeoRect::World());
  GeoCover cover;
  cover.add(out);
  EXPECT_FALSE(TGeoPolygone__calcCover_GeoCover(&poly, &cover));
  EXPECT_TRUE(cover.empty());
}

TEST(TGeoPolygoneTest, CoverRectangles) {
  struct Case {
    const char* name;
    std::vector<GeoPoint> points;
    GeoRect want;
  };
  const Case cases[] = {
      {"one point", {PolyAt(59, 10)}, GeoRect{deg2nrm(10), deg2nrm(59), deg2nrm(10), deg2nrm(59)}},
      {"one meridian", {PolyAt(10, 5), PolyAt(-10, 5), PolyAt(3, 5)},
       GeoRect{deg2nrm(5), deg2nrm(-10), deg2nrm(5), deg2nrm(10)}},
      // A closed zone box.
      {"zone", {PolyAt(50, 10), PolyAt(50, 12), PolyAt(48, 12), PolyAt(48, 10), PolyAt(50, 10)},
       GeoRect{deg2nrm(10), deg2nrm(48), deg2nrm(12), deg2nrm(50)}},
      // East across 180: from 170 E to 170 W, not [170 W, 170 E].
      {"edge across 180", {PolyAt(0, 170), PolyAt(1, -170)},
       GeoRect{deg2nrm(170), 0, deg2nrm(-170), deg2nrm(1)}},
      {"edge west across 180", {PolyAt(0, -170), PolyAt(1, 170)},
       GeoRect{deg2nrm(170), 0, deg2nrm(-170), deg2nrm(1)}},
      {"zigzag", {PolyAt(0, 0), PolyAt(1, 30), PolyAt(2, 10), PolyAt(3, -20)},
       GeoRect{deg2nrm(-20), 0, deg2nrm(30), deg2nrm(3)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TGeoPolygone poly;
    for (const GeoPoint& p : c.points) poly.add(p);
    GeoRect out{};
    ASSERT_TRUE(poly.calcCover(&out));
    EXPECT_EQ(out, c.want);
    for (const GeoPoint& p : c.points) EXPECT_TRUE(cross__GeoPoint_GeoRect(p, out));
  }
}

TEST(TGeoPolygoneTest, CoverOfAPieceMeetsTheVisibleArea) {
  // The route drawing's test: a polygon of a leg piece C-D, its cover,
  // crossed with the visible rectangle.
  TGeoPolygone piece;
  piece.add(PolyAt(10, 179));
  piece.add(PolyAt(10, -179));
  GeoCover cover;
  ASSERT_TRUE(TGeoPolygone__calcCover_GeoCover(&piece, &cover));
  EXPECT_TRUE(cross__GeoCover_GeoRect(cover, GeoRect{deg2nrm(-179.5), deg2nrm(9), deg2nrm(-170),
                                                     deg2nrm(11)}));
  EXPECT_FALSE(cross__GeoCover_GeoRect(cover, GeoRect{deg2nrm(-10), deg2nrm(9), deg2nrm(10),
                                                      deg2nrm(11)}));

  // A ring around the globe covers every longitude.
  TGeoPolygone ring;
  for (double lon : {0.0, 100.0, -160.0, -60.0, 0.0}) ring.add(PolyAt(-70, lon));
  GeoRect out{};
  ASSERT_TRUE(ring.calcCover(&out));
  EXPECT_EQ(out.west, INT32_MIN);
  EXPECT_EQ(out.east, INT32_MAX);
  ASSERT_TRUE(ring.calcCover(&cover));
  EXPECT_EQ(GeoCover__calc_GeoRect(&cover, nullptr) & GEOCOVER_FULL_CIRCLE, GEOCOVER_FULL_CIRCLE);
}

}  // namespace

#include "platform/zeza/TGeoPolygone.h"

#include <gtest/gtest.h>

#include "platform/zeza/GeoCover.h"
#include "platform/zeza/Geodesy.h"

namespace {

GeoPoint At(double latDeg, double lonDeg) { return GeoPoint{deg2nrm(lonDeg), deg2nrm(latDeg)}; }

TEST(TGeoPolygoneTest, AddClearAndTheWholeWorldCover) {
  TGeoPolygone poly;
  EXPECT_TRUE(poly.empty());
  EXPECT_EQ(poly.coverRect(), GeoRect::World());
  const GeoPoint a = At(1, 2), b = At(3, 4);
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
      {"one point", {At(59, 10)}, GeoRect{deg2nrm(10), deg2nrm(59), deg2nrm(10), deg2nrm(59)}},
      {"one meridian", {At(10, 5), At(-10, 5), At(3, 5)},
       GeoRect{deg2nrm(5), deg2nrm(-10), deg2nrm(5), deg2nrm(10)}},
      // A closed zone box.
      {"zone", {At(50, 10), At(50, 12), At(48, 12), At(48, 10), At(50, 10)},
       GeoRect{deg2nrm(10), deg2nrm(48), deg2nrm(12), deg2nrm(50)}},
      // East across 180: from 170 E to 170 W, not [170 W, 170 E].
      {"edge across 180", {At(0, 170), At(1, -170)},
       GeoRect{deg2nrm(170), 0, deg2nrm(-170), deg2nrm(1)}},
      {"edge west across 180", {At(0, -170), At(1, 170)},
       GeoRect{deg2nrm(170), 0, deg2nrm(-170), deg2nrm(1)}},
      {"zigzag", {At(0, 0), At(1, 30), At(2, 10), At(3, -20)},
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
  piece.add(At(10, 179));
  piece.add(At(10, -179));
  GeoCover cover;
  ASSERT_TRUE(TGeoPolygone__calcCover_GeoCover(&piece, &cover));
  EXPECT_TRUE(cross__GeoCover_GeoRect(cover, GeoRect{deg2nrm(-179.5), deg2nrm(9), deg2nrm(-170),
                                                     deg2nrm(11)}));
  EXPECT_FALSE(cross__GeoCover_GeoRect(cover, GeoRect{deg2nrm(-10), deg2nrm(9), deg2nrm(10),
                                                      deg2nrm(11)}));

  // A ring around the globe covers every longitude.
  TGeoPolygone ring;
  for (double lon : {0.0, 100.0, -160.0, -60.0, 0.0}) ring.add(At(-70, lon));
  GeoRect out{};
  ASSERT_TRUE(ring.calcCover(&out));
  EXPECT_EQ(out.west, INT32_MIN);
  EXPECT_EQ(out.east, INT32_MAX);
  ASSERT_TRUE(ring.calcCover(&cover));
  EXPECT_EQ(GeoCover__calc_GeoRect(&cover, nullptr) & GEOCOVER_FULL_CIRCLE, GEOCOVER_FULL_CIRCLE);
}

}  // namespace

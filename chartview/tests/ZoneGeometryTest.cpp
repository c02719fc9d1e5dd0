// Object geometry for the danger checks: line and ring assembly from edges,
// the point-in-ring test across 180 degrees, and blocks that end early.
#include <gtest/gtest.h>

#include "chartview/ZoneGeometry.h"
#include "platform/zeza/Geodesy.h"

namespace kovren {
namespace {

GeoPoint P(int x, int y) { return GeoPoint{x, y}; }

zeza::GeoEdge Edge(std::vector<GeoPoint> points, bool backwards = false) {
  zeza::GeoEdge e;
  e.points = std::move(points);
  e.flags = backwards ? 1 : 0;
  return e;
}

TEST(ZoneGeometryTest, LinesJoinEdgesInTravelDirection) {
  const GeoPoint A = P(0, 0), B = P(10, 0), C = P(20, 5);
  EXPECT_EQ(LinePoints({Edge({A, B, C})}), (std::vector<GeoPoint>{A, B, C}));
  EXPECT_EQ(LinePoints({Edge({A, B}), Edge({C, B}, true)}), (std::vector<GeoPoint>{A, B, C}));
  EXPECT_TRUE(LinePoints({}).empty());
}

TEST(ZoneGeometryTest, RingsAreClosedAndShortRingsDropped) {
  zeza::GeoGeometry g;
  g.kind = 3;
  zeza::GeoFace face;
  zeza::GeoRing square, sliver;
  square.edges = {Edge({P(0, 0), P(10, 0), P(10, 10)}), Edge({P(0, 0), P(0, 10), P(10, 10)}, true)};
  sliver.edges = {Edge({P(0, 0), P(1, 1), P(0, 0)})};
  face.rings = {square, sliver};
  g.faces = {face};
  auto faces = AreaRings(g);
  ASSERT_EQ(faces.size(), 1u);
  ASSERT_EQ(faces[0].size(), 1u);
  EXPECT_EQ(faces[0][0], (std::vector<GeoPoint>{P(0, 0), P(10, 0), P(10, 10), P(0, 10), P(0, 0)}));
  zeza::GeoGeometry onlySliver = g;
  onlySliver.faces[0].rings = {sliver};
  EXPECT_TRUE(AreaRings(onlySliver).empty());
}

TEST(ZoneGeometryTest, PointInRingAcross180) {
  // A square from 179 E to 179 W.
  const GeoPoint ring[] = {{deg2nrm(179.0), deg2nrm(-1.0)}, {deg2nrm(-179.0), deg2nrm(-1.0)},
                           {deg2nrm(-179.0), deg2nrm(1.0)}, {deg2nrm(179.0), deg2nrm(1.0)}};
  const struct {
    double lon, lat;
    bool inside;
  } cases[] = {{180.0, 0.0, true},   {179.5, 0.5, true},   {-179.5, -0.5, true},
               {178.0, 0.0, false},  {-178.0, 0.0, false}, {170.0, 2.0, false},
               {179.0, 0.0, true}};  // on the edge
  for (const auto& c : cases)
    EXPECT_EQ(IsPointInRing(GeoPoint{deg2nrm(c.lon), deg2nrm(c.lat)}, ring, 4), c.inside)
        << c.lon << "," << c.lat;
  EXPECT_FALSE(IsPointInRing(P(0, 0), ring, 2));
  EXPECT_FALSE(IsPointInRing(P(0, 0), nullptr, 4));
}

TEST(ZoneGeometryTest, EveryShortenedBlockIsRefused) {
  zeza::GeoGeometry g;
  g.kind = 2;
  g.edges = {Edge({P(0, 0), P(5, 5), P(9, 9)})};
  std::vector<uint8_t> block = zeza::WriteGeometryBlock(g);
  ASSERT_TRUE(zeza::ReadGeometryBlock(block));
  for (size_t n = 0; n < block.size(); ++n)
    EXPECT_FALSE(zeza::ReadGeometryBlock(std::span<const uint8_t>(block.data(), n))) << n;
}

}  // namespace
}  // namespace kovren

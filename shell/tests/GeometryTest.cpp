#include "shell/Geometry.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/zeza/Geodesy.h"

namespace kovren {
namespace {

GeoPoint Deg(double lon, double lat) { return GeoPoint{deg2nrm(lon), deg2nrm(lat)}; }

struct CpaCase {
  const char* name;
  GeoPoint own;
  float ownCourse, ownSpeed;
  GeoPoint other;
  float otherCourse, otherSpeed;
  double tcpaMin, cpaNm, tol;
};

TEST(CpaTcpaTest, Encounters) {
  // Distances on the ellipsoid: a minute of latitude near 0 N is ~0.9949 NM,
  // a minute of longitude at the equator ~1.0018 NM.
  const double d10 = InvPosComputation(Deg(0, 0), Deg(10.0 / 60, 0));
  const double dDateline = InvPosComputation(Deg(179.9, 0), Deg(-179.9, 0));
  const CpaCase cases[] = {
      {"parallel, same speed", Deg(0, 0), 0, 10, Deg(0.1, 0), 0, 10, 0, InvPosComputation(Deg(0, 0), Deg(0.1, 0)), 1e-6},
      {"both stopped", Deg(5, 5), 0, 0, Deg(5, 5.1), 90, 0, 0, InvPosComputation(Deg(5, 5), Deg(5, 5.1)), 1e-6},
      // 1852 m per NM and 1852/3600 m/s per knot: the time is distance / 20 kn exactly.
      {"head on", Deg(0, 0), 90, 10, Deg(10.0 / 60, 0), 270, 10, d10 / 20 * 60, 0, 1e-4},
      {"crossing from starboard", Deg(0, 0), 0, 10, Deg(0, 0), 270, 10, 0, 0, 1e-6},
      {"across the date line", Deg(179.9, 0), 90, 12, Deg(-179.9, 0), 270, 8, dDateline / 20 * 60, 0, 1e-4},
      {"opening: closest point in the past", Deg(0, 0), 180, 10, Deg(0, 0.1), 0, 10,
       -InvPosComputation(Deg(0, 0), Deg(0, 0.1)) / 20 * 60, 0, 1e-4},
  };
  for (const CpaCase& c : cases) {
    SCOPED_TRACE(c.name);
    float tcpa = -1, cpa = -1;
    ComputeCpaTcpa(c.own, c.ownCourse, c.ownSpeed, c.other, c.otherCourse, c.otherSpeed, tcpa, cpa);
    EXPECT_NEAR(tcpa, c.tcpaMin, std::max(c.tol, std::fabs(c.tcpaMin) * 1e-5));
    EXPECT_NEAR(cpa, c.cpaNm, 1e-4);
  }
}

TEST(CpaTcpaTest, CrossingTrackGivesTheKnownClosestApproach) {
  // The other ship 6 NM east steering west at the own speed: relative motion
  // (10, 10) kn north-east, so t = 60/200 h = 18 min and CPA = 3 * sqrt(2).
  const GeoPoint own = Deg(0, 0);
  const GeoPoint other = DirPosComputation(own, deg2rad(90), 6.0);
  float tcpa, cpa;
  ComputeCpaTcpa(own, 0, 10, other, 270, 10, tcpa, cpa);
  EXPECT_NEAR(tcpa, 18.0, 1e-3);
  EXPECT_NEAR(cpa, 3 * std::sqrt(2.0), 1e-4);
}

TEST(IntersectSegmentsTest, Codes) {
  struct Case {
    int x1, y1, x2, y2, x3, y3, x4, y4;
    int code;
    ScreenPoint at;
  } cases[] = {
      {0, 0, 10, 0, 5, -5, 5, 5, 1, {5, 0}},
      {0, 0, 10, 0, 20, -5, 20, 5, 2, {20, 0}},
      {0, 0, 10, 0, -20, -5, -20, 5, 3, {-20, 0}},
      {0, 0, 10, 0, 5, 5, 5, 10, 5, {5, 0}},
      {0, 0, 10, 0, 5, -10, 5, -5, 4, {5, 0}},
      {0, 0, 10, 0, 20, 5, 20, 10, 7, {20, 0}},
      {0, 0, 10, 0, 20, -10, 20, -5, 6, {20, 0}},
      {0, 0, 10, 0, -20, 5, -20, 10, 9, {-20, 0}},
      {0, 0, 10, 0, -20, -10, -20, -5, 8, {-20, 0}},
      {0, 0, 10, 0, 0, 5, 10, 5, -1, {99, 99}},
      {0, 0, 10, 0, 5, 0, 15, 0, -2, {99, 99}},
      {0, 0, 3, 3, 0, 1, 3, 2, 1, {1, 1}},  // crossing at (1.5, 1.5), truncated
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    ScreenPoint at{99, 99};
    EXPECT_EQ(IntersectSegments(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, c.x4, c.y4, &at), c.code);
    EXPECT_EQ(at, c.at);
  }
}

TEST(GeoSegmentsTest, DateLineAndMeridians) {
  // 179E -> 179W across a meridian segment at 180.
  EXPECT_TRUE(GeoSegmentsIntersect(Deg(179, 0), Deg(-179, 0), Deg(180, -1), Deg(180, 1)));
  GeoPoint at;
  EXPECT_EQ(GeoSegmentIntersection(Deg(179, 0), Deg(-179, 0), Deg(180, -1), Deg(180, 1), &at), 1);
  EXPECT_NEAR(std::fabs(nrm2deg(at.x)), 180.0, 1e-6);
  EXPECT_NEAR(nrm2deg(at.y), 0.0, 1e-6);
  // The same test away from the date line, and segments that miss.
  EXPECT_TRUE(GeoSegmentsIntersect(Deg(9, 0), Deg(11, 0), Deg(10, -1), Deg(10, 1)));
  EXPECT_FALSE(GeoSegmentsIntersect(Deg(179, 0), Deg(-179, 0), Deg(178, -1), Deg(178, 1)));
  EXPECT_FALSE(GeoSegmentsIntersect(Deg(9, 0), Deg(11, 0), Deg(10, 0.5), Deg(10, 1)));
  // Across the prime meridian both signs occur too.
  EXPECT_TRUE(GeoSegmentsIntersect(Deg(-1, 50), Deg(1, 50), Deg(0, 49), Deg(0, 51)));
  EXPECT_EQ(GeoSegmentIntersection(Deg(0, 0), Deg(1, 0), Deg(0, 1), Deg(1, 1)), -1);
}

TEST(GeoSegmentsTest, Rectangle) {
  const GeoPoint c1 = Deg(10, 50), c2 = Deg(11, 51);
  EXPECT_FALSE(GeoSegmentCrossesRect(Deg(10.2, 50.2), Deg(10.8, 50.8), c1, c2)) << "wholly inside";
  EXPECT_TRUE(GeoSegmentCrossesRect(Deg(9, 50.5), Deg(10.5, 50.5), c1, c2));
  EXPECT_TRUE(GeoSegmentCrossesRect(Deg(9, 50.5), Deg(12, 50.5), c1, c2)) << "through it";
  EXPECT_FALSE(GeoSegmentCrossesRect(Deg(9, 52), Deg(12, 52), c1, c2)) << "above";
  EXPECT_FALSE(GeoSegmentCrossesRect(Deg(9, 49), Deg(9.5, 52), c1, c2)) << "left of it";
  // A rectangle over the date line.
  EXPECT_TRUE(GeoSegmentCrossesRect(Deg(178, 0), Deg(179.5, 0), Deg(179, -1), Deg(-179, 1)));
}

TEST(GeoSegmentsTest, Circle) {
  const GeoPoint centre = Deg(10, 50);
  const GeoPoint onCircle = RL_DirPosComputation(centre, 0, 5.0);  // radius 5 NM
  auto east = [&](double nm) { return RL_DirPosComputation(centre, deg2rad(90), nm); };
  auto west = [&](double nm) { return RL_DirPosComputation(centre, deg2rad(270), nm); };
  EXPECT_TRUE(GeoSegmentCrossesCircle(west(10), east(10), centre, onCircle)) << "through it";
  EXPECT_TRUE(GeoSegmentCrossesCircle(centre, east(10), centre, onCircle)) << "out of it";
  EXPECT_FALSE(GeoSegmentCrossesCircle(west(2), east(2), centre, onCircle)) << "inside";
  EXPECT_FALSE(GeoSegmentCrossesCircle(east(7), east(10), centre, onCircle)) << "outside";
  EXPECT_FALSE(GeoSegmentCrossesCircle(east(10), east(10), centre, onCircle)) << "a point";
  // Over the date line.
  const GeoPoint c2 = Deg(180, 0), d2 = RL_DirPosComputation(c2, 0, 5.0);
  EXPECT_TRUE(GeoSegmentCrossesCircle(Deg(179.8, 0), Deg(-179.8, 0), c2, d2));
}

// A position near a segment: within the tolerance distance of its nearest
// point, or of the nearer end beyond the ends.
TEST(GeoSegmentsTest, Near) {
  const GeoPoint a = Deg(10, 50), b = Deg(10.2, 50);
  auto from = [](GeoPoint p, double courseDeg, double nm) { return RL_DirPosComputation(p, deg2rad(courseDeg), nm); };
  const GeoPoint middle = Deg(10.1, 50);
  struct Case {
    GeoPoint position;
    double toleranceNm;
    bool near;
    const char* what;
  };
  const Case cases[] = {
      {from(middle, 0, 0.5), 0.6, true, "beside the middle"},
      {from(middle, 0, 0.5), 0.4, false, "beside the middle, tolerance too small"},
      {from(b, 90, 0.3), 0.4, true, "beyond the end, near it"},
      {from(b, 90, 0.3), 0.2, false, "beyond the end, too far"},
      {from(from(a, 270, 0.3), 0, 0.3), 0.35, false, "beyond the start: the distance is to the end point"},
      {from(from(a, 270, 0.3), 0, 0.3), 0.45, true, "beyond the start, within the tolerance"},
  };
  for (const Case& c : cases) {
    const GeoPoint tolerance = from(c.position, 135, c.toleranceNm);
    EXPECT_EQ(GeoSegmentsNear(a, b, c.position, tolerance), c.near) << c.what;
  }
  EXPECT_FALSE(GeoSegmentsNear(a, a, a, from(a, 0, 1))) << "a segment of no length";
  // Over the date line: the short way between the ends.
  const GeoPoint w = Deg(179.9, 10), e = Deg(-179.9, 10);
  EXPECT_TRUE(GeoSegmentsNear(w, e, Deg(180, 10.001), Deg(180, 10.01)));
  EXPECT_FALSE(GeoSegmentsNear(w, e, Deg(0, 10.001), Deg(0, 10.01)));
}

TEST(PlaneGeometryTest, SegmentAndCircle) {
  std::vector<ScreenPoint> pts;
  // Touching within the tolerance: one point, the foot.
  EXPECT_TRUE(SegmentCircleIntersections({0, 4.95}, {10, 4.95}, {5, 0}, 5, 0.1, &pts, false, false));
  ASSERT_EQ(pts.size(), 1u);
  EXPECT_EQ(pts[0], (ScreenPoint{5, 4}));
  // A segment ending inside: only the crossing on the segment...
  EXPECT_TRUE(SegmentCircleIntersections({-10, 0}, {0, 0}, {0, 0}, 5, 0.1, &pts, false, false));
  ASSERT_EQ(pts.size(), 1u);
  EXPECT_EQ(pts[0], (ScreenPoint{-5, 0}));
  // ...unless the line counts beyond its end.
  EXPECT_TRUE(SegmentCircleIntersections({-10, 0}, {0, 0}, {0, 0}, 5, 0.1, &pts, false, true));
  EXPECT_EQ(pts.size(), 2u);
  EXPECT_FALSE(SegmentCircleIntersections({0, 20}, {10, 20}, {5, 0}, 5, 0.1, &pts, true, true));
  EXPECT_FALSE(SegmentCircleIntersections({1, 1}, {1, 1}, {0, 0}, 5, 0.1, nullptr, true, true));
  EXPECT_TRUE(SegmentCircleIntersections({-10, 0}, {10, 0}, {0, 0}, 5, 0.1, nullptr, false, false));
}

TEST(PlaneGeometryTest, TwoCircles) {
  std::vector<PlanePoint> pts;
  EXPECT_TRUE(CircleCircleIntersections({0, 0}, 5, {10, 0}, 5, 1, pts));
  ASSERT_EQ(pts.size(), 1u) << "touching: the midpoint";
  EXPECT_NEAR(pts[0].x, 5, 1e-9);
  EXPECT_NEAR(pts[0].y, 0, 1e-9);
  EXPECT_TRUE(CircleCircleIntersections({0, 0}, 5, {6, 0}, 5, 1, pts));
  ASSERT_EQ(pts.size(), 2u);
  EXPECT_NEAR(pts[0].x, 3, 1e-9);
  EXPECT_NEAR(pts[0].y, 4, 1e-9);
  EXPECT_NEAR(pts[1].y, -4, 1e-9);
  EXPECT_FALSE(CircleCircleIntersections({0, 0}, 5, {20, 0}, 5, 1, pts));
  EXPECT_FALSE(CircleCircleIntersections({0, 0}, 5, {1, 0}, 1, 1, pts)) << "one inside the other";
  EXPECT_FALSE(CircleCircleIntersections({0, 0}, 5, {0, 0}, 5, 1, pts));
}

TEST(PlaneGeometryTest, Orientation) {
  EXPECT_EQ(Orientation({0, 0}, {10, 0}, {5, 5}), 1);
  EXPECT_EQ(Orientation({0, 0}, {10, 0}, {5, -5}), -1);
  EXPECT_EQ(Orientation({0, 0}, {10, 0}, {20, 0}), 0);
  EXPECT_TRUE(ScreenSegmentsCross({0, 0}, {10, 0}, {5, -5}, {5, 5}));
  EXPECT_FALSE(ScreenSegmentsCross({0, 0}, {10, 0}, {15, -5}, {15, 5}));
  EXPECT_TRUE(IsLeftTurn({0, 0}, {1, 0}, {1, 1}));
  EXPECT_FALSE(IsLeftTurn({0, 0}, {1, 0}, {1, -1}));
}

TEST(PlaneGeometryTest, QuadrilateralCrossings) {
  const GeoPoint square[4] = {Deg(0, 0), Deg(1, 0), Deg(1, 1), Deg(0, 1)};
  GeoPoint first, second;
  EXPECT_EQ(GeoSegmentQuadCrossings(Deg(-1, 0.5), Deg(2, 0.5), square, false, &first, &second), 2);
  EXPECT_NEAR(nrm2deg(second.x), 1.0, 1e-6) << "edge 2-3 comes first";
  EXPECT_NEAR(nrm2deg(first.x), 0.0, 1e-6);
  EXPECT_NEAR(nrm2deg(first.y), 0.5, 1e-6);
  // The line is taken beyond the leg's ends.
  EXPECT_EQ(GeoSegmentQuadCrossings(Deg(-2, 0.5), Deg(-1, 0.5), square, false, &first, &second), 2);
  // Nothing without both outputs, for a leg of no length or a degenerate quadrilateral.
  EXPECT_EQ(GeoSegmentQuadCrossings(Deg(-1, 0.5), Deg(2, 0.5), square, false, &first, nullptr), 0);
  EXPECT_EQ(GeoSegmentQuadCrossings(Deg(-1, 0.5), Deg(-1, 0.5), square, false, &first, &second), 0);
  const GeoPoint flat[4] = {Deg(0, 0), Deg(1, 0), Deg(1, 0), Deg(0, 1)};
  EXPECT_EQ(GeoSegmentQuadCrossings(Deg(-1, 0.5), Deg(2, 0.5), flat, false, &first, &second), 0);
  // Short edges across the leg: a determinant above 5e-6 counts, a
  // negative one only below -5e-5. The thin quadrilateral's end edges give
  // +-3e-5, so either way along the leg one of them is taken, the edge the
  // leg leaves by going west and the one it enters by going east.
  const GeoPoint thin[4] = {Deg(0, 0), Deg(1, 0), Deg(1, 1e-5), Deg(0, 1e-5)};
  EXPECT_EQ(GeoSegmentQuadCrossings(Deg(-1, 5e-6), Deg(2, 5e-6), thin, false, &first, &second), 1);
  EXPECT_NEAR(nrm2deg(second.x), 0.0, 1e-6) << "edge 4-1";
  EXPECT_EQ(GeoSegmentQuadCrossings(Deg(2, 5e-6), Deg(-1, 5e-6), thin, false, &first, &second), 1);
  EXPECT_NEAR(nrm2deg(second.x), 1.0, 1e-6) << "edge 2-3";
  // A wider quadrilateral: +-3e-4, both edges in both directions.
  const GeoPoint narrow[4] = {Deg(0, 0), Deg(1, 0), Deg(1, 1e-4), Deg(0, 1e-4)};
  EXPECT_EQ(GeoSegmentQuadCrossings(Deg(-1, 5e-5), Deg(2, 5e-5), narrow, false, &first, &second), 2);
  EXPECT_EQ(GeoSegmentQuadCrossings(Deg(2, 5e-5), Deg(-1, 5e-5), narrow, false, &first, &second), 2);
}

}  // namespace
}  // namespace kovren

#include "platform/zeza/GeoCover.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/zeza/Geodesy.h"

namespace {

constexpr int32_t kMin = INT32_MIN;
constexpr int32_t kMax = INT32_MAX;

GeoRect Rect(double w, double s, double e, double n) {
  return GeoRect{deg2nrm(w), deg2nrm(s), deg2nrm(e), deg2nrm(n)};
}
// A longitude interval as the line-bounds code adds it.
GeoRect Lon(double w, double e) { return GeoRect{deg2nrm(w), 0, deg2nrm(e), 0}; }

std::vector<GeoRect> Rects(const GeoCover& c) { return {c.rects().begin(), c.rects().end()}; }

// The longitude range of a line from its cover, by the rule of the line
// bounds computation: one interval as it is; of two, A then B, [A.west,
// B.east] when they touch and [B.west, A.east] (across 180) when not.
std::pair<int32_t, int32_t> LineRange(const GeoCover& c) {
  if (c.count() == 1) return {c.rect(0).west, c.rect(0).east};
  const GeoRect& a = c.rect(0);
  const GeoRect& b = c.rect(1);
  if (a.east == b.west) return {a.west, b.east};
  return {b.west, a.east};
}

TEST(GeoCoverTest, EmptyCover) {
  GeoCover c;
  EXPECT_TRUE(c.empty());
  GeoRect out{1, 2, 3, 4};
  EXPECT_EQ(GeoCover__calc_GeoRect(&c, &out), GEOCOVER_EMPTY);
  EXPECT_EQ(out, (GeoRect{1, 2, 3, 4}));
  EXPECT_FALSE(cross__GeoCover_GeoRect(&c, &out));
  // Failure as the weather panel tests it: 0 or odd.
  EXPECT_NE(GEOCOVER_EMPTY & 1, 0);
  // A rectangle whose south exceeds its north covers nothing.
  const GeoRect inverted{0, 10, 100, 5};
  GeoCover__asn_GeoRect(&c, &inverted);
  EXPECT_TRUE(c.empty());
}

TEST(GeoCoverTest, AssignOneRectangleAndOneAcross180) {
  GeoCover c;
  const GeoRect box = Rect(10, 50, 20, 60);
  GeoCover__asn_GeoRect(&c, &box);
  EXPECT_EQ(Rects(c), std::vector<GeoRect>{box});
  GeoRect out;
  EXPECT_EQ(GeoCover__calc_GeoRect(&c, &out), GEOCOVER_EXACT);
  EXPECT_EQ(out, box);

  const GeoRect across = Rect(170, -10, -170, 10);
  GeoCover__asn_GeoRect(&c, &across);
  const std::vector<GeoRect> want = {GeoRect{kMin, across.south, across.east, across.north},
                                     GeoRect{across.west, across.south, kMax, across.north}};
  EXPECT_EQ(Rects(c), want);
  const int flags = GeoCover__calc_GeoRect(&c, &out);
  EXPECT_EQ(flags, GEOCOVER_EXACT | GEOCOVER_CROSSES_180);
  EXPECT_EQ(flags & 1, 0);
  EXPECT_EQ(out, across);

  // A degenerate rectangle (a query at a position) is a cover too.
  const GeoRect point{deg2nrm(5), deg2nrm(5), deg2nrm(5), deg2nrm(5)};
  GeoCover__asn_GeoRect(&c, &point);
  EXPECT_EQ(c.count(), 1u);
  EXPECT_TRUE(cross__GeoCover_GeoRect(&c, &box) == false);
  const GeoRect around = Rect(0, 0, 10, 10);
  EXPECT_TRUE(cross__GeoCover_GeoRect(&c, &around));
}

TEST(GeoCoverTest, IntervalsMergeOnTheCircle) {
  struct Case {
    const char* name;
    std::vector<GeoRect> added;
    std::vector<GeoRect> want;
  };
  const Case cases[] = {
      {"overlapping", {Lon(10, 20), Lon(30, 40), Lon(15, 35)}, {Lon(10, 40)}},
      {"adjacent units", {Lon(10, 20), GeoRect{deg2nrm(20) + 1, 0, deg2nrm(30), 0}}, {Lon(10, 30)}},
      {"inside", {Lon(10, 40), Lon(20, 30)}, {Lon(10, 40)}},
      {"swallowing", {Lon(20, 30), Lon(50, 60), Lon(10, 70)}, {Lon(10, 70)}},
      {"apart, sorted", {Lon(50, 60), Lon(-20, -10)}, {Lon(-20, -10), Lon(50, 60)}},
      {"same meridian twice", {Lon(5, 5), Lon(5, 5)}, {Lon(5, 5)}},
      {"latitude bands of one range",
       {Rect(0, 0, 10, 10), Rect(0, 10, 10, 20)},
       {Rect(0, 0, 10, 20)}},
      {"different bands stay apart",
       {Rect(0, 0, 10, 10), Rect(5, 20, 15, 30)},
       {Rect(0, 0, 10, 10), Rect(5, 20, 15, 30)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GeoCover cover;
    for (const GeoRect& r : c.added) GeoCover__add_GeoRect(&cover, &r);
    EXPECT_EQ(Rects(cover), c.want);
  }
}

TEST(GeoCoverTest, LineRangesByTheTwoIntervalRule) {
  // Steps of a line, east 170 E -> 170 W: the range runs from 170 E
  // eastwards to 170 W, not [170 W, 170 E].
  GeoCover c;
  GeoCover__add_GeoRect(c, Lon(170, -170));
  ASSERT_EQ(c.count(), 2u);
  EXPECT_EQ(LineRange(c), std::pair(deg2nrm(170), deg2nrm(-170)));

  // More steps on both sides of 180 keep one range.
  GeoCover__add_GeoRect(c, Lon(160, 170));
  GeoCover__add_GeoRect(c, Lon(-170, -150));
  ASSERT_EQ(c.count(), 2u);
  EXPECT_EQ(LineRange(c), std::pair(deg2nrm(160), deg2nrm(-150)));

  // Steps that close the circle: every longitude, one rectangle.
  GeoCover ring;
  for (const GeoRect& step : {Lon(0, 120), Lon(120, -120), Lon(-120, 0)})
    GeoCover__add_GeoRect(&ring, &step);
  ASSERT_EQ(ring.count(), 1u);
  EXPECT_EQ(ring.rect(0).west, kMin);
  EXPECT_EQ(ring.rect(0).east, kMax);
  GeoRect out;
  EXPECT_EQ(GeoCover__calc_GeoRect(&ring, &out), GEOCOVER_EXACT | GEOCOVER_FULL_CIRCLE);
  EXPECT_EQ(out, (GeoRect{kMin, 0, kMax, 0}));

  // The full-circle marker stands for the same.
  GeoCover marker;
  GeoCover__asn_GeoRect(marker, GeoRect{kMin, 0, kMin, 0});
  EXPECT_EQ(marker, ring);

  GeoCover__clear(&ring);
  EXPECT_TRUE(ring.empty());
}

TEST(GeoCoverTest, BoundingRectangleLeavesOutTheWidestGap) {
  struct Case {
    const char* name;
    std::vector<GeoRect> added;
    GeoRect want;
    int flags;
  };
  const Case cases[] = {
      {"gap across 180 is widest", {Rect(-50, 0, -40, 10), Rect(40, 0, 50, 10)},
       Rect(-50, 0, 50, 10), GEOCOVER_PARTS},
      {"gap in the middle is widest", {Rect(-120, 0, -100, 10), Rect(100, 0, 120, 10)},
       Rect(100, 0, -100, 10), GEOCOVER_PARTS | GEOCOVER_CROSSES_180},
      {"equal gaps: stay off 180", {Rect(-90, 0, -90, 10), Rect(90, 0, 90, 10)},
       Rect(-90, 0, 90, 10), GEOCOVER_PARTS},
      {"two bands", {Rect(0, 0, 10, 10), Rect(0, 20, 10, 30)}, Rect(0, 0, 10, 30), GEOCOVER_PARTS},
      {"two bands across 180", {Rect(170, 0, -170, 10), Rect(175, 10, 176, 30)},
       Rect(170, 0, -170, 30), GEOCOVER_PARTS | GEOCOVER_CROSSES_180},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GeoCover cover;
    for (const GeoRect& r : c.added) GeoCover__add_GeoRect(&cover, &r);
    GeoRect out{};
    EXPECT_EQ(GeoCover__calc_GeoRect(&cover, &out), c.flags);
    EXPECT_EQ(out, c.want);
    for (const GeoRect& r : c.added) EXPECT_TRUE(include__GeoRect_GeoRect(&r, &out));
  }
}

TEST(GeoCoverTest, IntersectWithRectangle) {
  struct Case {
    const char* name;
    GeoRect cover, with;
    std::vector<GeoRect> want;
    GeoRect box;
    int flags;
  };
  const Case cases[] = {
      {"overlap", Rect(0, 0, 20, 20), Rect(10, 10, 30, 30), {Rect(10, 10, 20, 20)},
       Rect(10, 10, 20, 20), GEOCOVER_EXACT},
      // A screen across 180 clipped by a product's coverage.
      {"screen across 180 in a coverage across 180", Rect(170, -10, -170, 10),
       Rect(160, -5, -175, 30),
       {Rect(-180, -5, -175, 10), GeoRect{deg2nrm(170), deg2nrm(-5), kMax, deg2nrm(10)}},
       Rect(170, -5, -175, 10), GEOCOVER_EXACT | GEOCOVER_CROSSES_180},
      {"wide screen across 180 in a coverage that is not", Rect(100, 0, -100, 10),
       Rect(-120, -90, 120, 90), {Rect(-120, 0, -100, 10), Rect(100, 0, 120, 10)},
       Rect(100, 0, -100, 10), GEOCOVER_PARTS | GEOCOVER_CROSSES_180},
      {"whole-world coverage", Rect(-30, 40, 30, 70), GeoRect::World(), {Rect(-30, 40, 30, 70)},
       Rect(-30, 40, 30, 70), GEOCOVER_EXACT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GeoCover cover;
    GeoCover__asn_GeoRect(&cover, &c.cover);
    EXPECT_EQ(GeoCover__mul_GeoRect(&cover, &c.with), static_cast<int>(c.want.size()));
    EXPECT_EQ(Rects(cover), c.want);
    GeoRect out{};
    EXPECT_EQ(GeoCover__calc_GeoRect(&cover, &out), c.flags);
    EXPECT_EQ(out, c.box);
  }

  // No common ground: reported as empty, and the cover is empty.
  GeoCover cover;
  GeoCover__asn_GeoRect(cover, Rect(0, 0, 10, 10));
  const GeoRect far = Rect(20, 0, 30, 10);
  EXPECT_EQ(GeoCover__mul_GeoRect(&cover, &far), 0);
  EXPECT_TRUE(cover.empty());
  GeoRect out{};
  EXPECT_EQ(GeoCover__calc_GeoRect(&cover, &out), GEOCOVER_EMPTY);
  GeoCover__asn_GeoRect(cover, Rect(0, 0, 10, 10));
  EXPECT_EQ(GeoCover__mul_GeoRect(cover, Rect(0, 11, 10, 20)), 0);
}

TEST(GeoCoverTest, CrossesRectanglesOnBothSidesOf180) {
  GeoCover c;
  GeoCover__asn_GeoRect(c, Rect(175, -5, -175, 5));
  EXPECT_TRUE(cross__GeoCover_GeoRect(c, Rect(170, 0, 176, 1)));
  EXPECT_TRUE(cross__GeoCover_GeoRect(c, Rect(-176, 0, -170, 1)));
  EXPECT_TRUE(cross__GeoCover_GeoRect(c, Rect(-180, 0, -180, 0)));
  EXPECT_FALSE(cross__GeoCover_GeoRect(c, Rect(-170, -5, 170, 5)));
  EXPECT_FALSE(cross__GeoCover_GeoRect(c, Rect(176, 6, 177, 7)));
  EXPECT_FALSE(cross__GeoCover_GeoRect(nullptr, nullptr));

  // A copy is independent.
  GeoCover copy = c;
  GeoCover__clear(&c);
  EXPECT_TRUE(cross__GeoCover_GeoRect(copy, Rect(170, 0, 176, 1)));
}

}  // namespace

#include "tools/SarPattern.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/zeza/Geodesy.h"

namespace {

using namespace kovren;

GeoPoint SarAt(double lat, double lon) { return GeoPoint{deg2nrm(lon), deg2nrm(lat)}; }

struct Leg {
  double nm, courseDeg;
};

// Each leg's length and initial course, measured with the geodesic.
std::vector<Leg> LegsOf(const std::vector<GeoPoint>& p) {
  std::vector<Leg> legs;
  for (size_t i = 1; i < p.size(); ++i) {
    double d = 0, az = 0;
    InvPosComputation(p[i - 1], p[i], &d, &az);
    legs.push_back({d, rad2deg(az)});
  }
  return legs;
}

double CourseApart(double a, double b) {
  double d = std::fmod(a - b + 720.0, 360.0);
  return d > 180 ? 360 - d : d;
}

void ExpectLegs(const std::vector<GeoPoint>& points, const std::vector<Leg>& want) {
  const std::vector<Leg> legs = LegsOf(points);
  ASSERT_EQ(legs.size(), want.size());
  for (size_t i = 0; i < legs.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(legs[i].nm, want[i].nm, 0.0005);
    // Courses along a leg of a few miles stay within a few hundredths of
    // a degree of the geodesic's start course at these latitudes.
    EXPECT_LT(CourseApart(legs[i].courseDeg, want[i].courseDeg), 0.1);
  }
}

double NmApart(GeoPoint a, GeoPoint b) { return InvPosComputation(a, b); }

TEST(SarPatternTest, SectorEndsAtTheStart) {
  SarPatternInput in;
  in.start = SarAt(58.5, 10.2);
  in.courseDeg = 20;
  in.legTenths = 10;
  in.iterations = 1;
  const std::vector<GeoPoint> one = ComputeSarPattern(in);
  ASSERT_EQ(one.size(), 8u);
  // R along C0, R at C0 + 120, 2R at C0 + 240 (through S), R at C0, 2R
  // at C0 + 120, R at C0 + 240, R at C0.
  ExpectLegs(one, {{1, 20}, {1, 140}, {2, 260}, {1, 20}, {2, 140}, {1, 260}, {1, 20}});
  EXPECT_LT(NmApart(one.back(), in.start), 0.002);
  // The 2R legs pass the start.
  EXPECT_LT(NmApart(one[3], in.start) + NmApart(one[2], in.start), 2.002);

  // Iterations 2 and more: a second figure turned 30 degrees to starboard.
  for (int k : {2, 3, 100}) {
    SCOPED_TRACE(k);
    in.iterations = k;
    const std::vector<GeoPoint> two = ComputeSarPattern(in);
    ASSERT_EQ(two.size(), 15u);
    ExpectLegs(two, {{1, 20}, {1, 140}, {2, 260}, {1, 20}, {2, 140}, {1, 260}, {1, 20},
                     {1, 50}, {1, 170}, {2, 290}, {1, 50}, {2, 170}, {1, 290}, {1, 50}});
    // Geodesic legs on the ellipsoid close the figure to a few metres.
    EXPECT_LT(NmApart(two.back(), in.start), 0.005);
  }
}

TEST(SarPatternTest, ExpandingSquareAndParallelTrack) {
  SarPatternInput in;
  in.start = SarAt(-33.8, 151.3);
  in.courseDeg = 350;
  in.legTenths = 10;
  in.iterations = 1;
  in.type = SarPatternType::Square;
  ExpectLegs(ComputeSarPattern(in), {{1, 350}, {1, 80}, {2, 170}, {2, 260}});
  in.iterations = 2;
  ExpectLegs(ComputeSarPattern(in), {{1, 350}, {1, 80}, {2, 170}, {2, 260}, {3, 350}, {3, 80}, {4, 170}, {4, 260}});

  in.type = SarPatternType::Parallel;
  in.courseDeg = 0;
  in.widthTenths = 20;
  in.iterations = 1;
  // Start, 1.0 NM to port, 1.0 NM ahead, 2.0 NM to starboard.
  ExpectLegs(ComputeSarPattern(in), {{1, 270}, {1, 0}, {2, 90}});
  in.iterations = 2;
  ExpectLegs(ComputeSarPattern(in), {{1, 270}, {1, 0}, {2, 90}, {1, 0}, {2, 270}});

  in.type = SarPatternType::Qrs;
  EXPECT_TRUE(ComputeSarPattern(in).empty());
}

TEST(SarPatternTest, QrsGridRunsAlongItsOrientationWithRowsToPort) {
  const GeoPoint ref = SarAt(60, 5);
  const std::vector<GeoPoint> c = QrsGridCorners(ref, 10, 180);
  ASSERT_EQ(c.size(), size_t(17 * 12));
  EXPECT_EQ(c[0].x, ref.x);
  EXPECT_EQ(c[0].y, ref.y);
  // The 16-cell side runs south from the reference, the 11-cell side to
  // its port side: east.
  EXPECT_NEAR(NmApart(ref, c[16]), 16.0, 0.001);
  EXPECT_LT(c[16].y, ref.y);
  EXPECT_NEAR(NmApart(ref, c[size_t(11 * 17)]), 11.0, 0.001);
  EXPECT_GT(c[size_t(11 * 17)].x, ref.x);
}

TEST(SarPatternTest, TypedFields) {
  const struct {
    SarField field;
    const char* text;
    int want;  // -1: nothing set
  } cases[] = {
      {SarField::Distance, "12,", -1},     // still being typed
      {SarField::Distance, ".5", -1},
      {SarField::Distance, "12,5", 125},   // outside the range: read as typed
      {SarField::Distance, "12.5", 125},
      {SarField::Distance, " 0.57 NM", 5}, // truncated to tenths
      {SarField::Distance, "1.2", 12},
      {SarField::Distance, "0", 0},
      {SarField::Width, "10.99", 109},
      {SarField::Width, "20", 200},
      {SarField::Course, " 35 \xB0", 35},
      {SarField::Course, "44.5", 45},      // halves upward
      {SarField::Course, "400", 400},
      {SarField::Course, "1e30", 1000000},  // huge: not wrapped
      {SarField::Iterations, "2.5", 3},
      {SarField::Iterations, "abc", -1},
      {SarField::Iterations, "", -1},
      {SarField::Iterations, "  ", -1},
      {SarField::Course, "1 2", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<int> v = ReadSarField(c.field, c.text);
    if (c.want < 0) EXPECT_FALSE(v.has_value());
    else EXPECT_EQ(v.value_or(-99), c.want);
  }
  EXPECT_EQ(SarFieldText(SarField::Course, 0), " 0 \xB0");
  EXPECT_EQ(SarFieldText(SarField::Distance, 5), " 0.5 NM");
  EXPECT_EQ(SarFieldText(SarField::Width, 10), " 1.0 NM");
  EXPECT_EQ(SarFieldText(SarField::Iterations, 2), " 2");
}

}  // namespace

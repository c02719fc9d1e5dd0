#include "routes/RouteTurnGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "platform/zeza/Geodesy.h"
#include "shell/GlobalTables.h"
#include "shell/Settings.h"

using namespace kovren;

// Distances carry the rounding of normalised positions (about 1e-5 NM).
namespace {

GeoPoint Deg(double lon, double lat) { return GeoPoint{deg2nrm(lon), deg2nrm(lat)}; }
GeoPoint Along(const GeoPoint& p, double courseDeg, double nm) {
  return RL_DirPosComputation(p, deg2rad(courseDeg), nm);
}
double Nm(const GeoPoint& a, const GeoPoint& b) { return RL_InvPosComputation(a, b); }

class RouteTurnTest : public ::testing::Test {
 protected:
  void SetUp() override {
    route_ = std::make_unique<R_typ>();
    saved_ = ActiveRoute;
    ActiveRoute = route_.get();
    Settings = Settings_typ{};
    Settings.tc_ap_type = 3;  // no track control unless a test asks for it
    NextWaypointIndex = -1;
    RouteWarningFlag = false;
  }
  void TearDown() override {
    ActiveRoute = saved_;
    Settings = Settings_typ{};
    NextWaypointIndex = -1;
    RouteWarningFlag = false;
  }

  // North for `leg1` NM, then a turn to `newCourse` for `leg2` NM.
  void MakeRoute(double leg1, double newCourse, double leg2, uint16_t radius) {
    R_typ& r = *route_;
    r.number = 12;
    r.state = 1;
    r.count = 3;
    r.stdTurn = 10;
    r.wp[0].pos = Deg(5, 50);
    r.wp[1].pos = Along(r.wp[0].pos, 0, leg1);
    r.wp[2].pos = Along(r.wp[1].pos, newCourse, leg2);
    for (int i = 0; i < 2; ++i) {
      float d, c;
      RhumbBearingDistance(d, c, r.wp[i].pos, r.wp[i + 1].pos);
      r.wp[i].course = c;
      r.wp[i].rlDistance = d;
    }
    r.wp[1].turn = radius;
  }
  std::unique_ptr<R_typ> route_;
  R_typ* saved_ = nullptr;
};

TEST_F(RouteTurnTest, RightAngleTurnOfOneMile) {
  MakeRoute(10, 90, 10, 100);
  ComputeWaypointTurn(0);
  ComputeWaypointTurn(1);
  const WP_typ& w = route_->wp[1];
  EXPECT_EQ(w.noTurnArc, 0);
  EXPECT_NEAR(Nm(w.pos, w.turnStart), 1.0, 2e-5);
  EXPECT_NEAR(Nm(w.pos, w.turnEnd), 1.0, 2e-5);
  EXPECT_NEAR(Nm(w.pos, w.turnCentre), std::sqrt(2.0), 2e-5);
  float d, c;
  RhumbBearingDistance(d, c, w.pos, w.turnStart);
  EXPECT_NEAR(c, 180, 1e-3);
  RhumbBearingDistance(d, c, w.pos, w.turnCentre);
  EXPECT_NEAR(c, 135, 1e-2) << "the centre lies on the bisector";
  EXPECT_FALSE(RouteWarningFlag);

  ComputeLegCourse(0);
  ComputeLegCourse(1);
  ComputeLegCourse(2);
  EXPECT_FLOAT_EQ(route_->wp[0].arcLength, 0);
  EXPECT_NEAR(route_->wp[1].arcLength, std::numbers::pi / 2, 1e-5);
  EXPECT_NEAR(route_->wp[0].straight, 9.0, 1e-4);
  EXPECT_FLOAT_EQ(route_->wp[2].straight, 0);
  EXPECT_FLOAT_EQ(route_->wp[2].arcLength, 0);
}

TEST_F(RouteTurnTest, NoCourseChangeHasNoTangent) {
  MakeRoute(10, 0, 10, 100);
  ComputeWaypointTurn(1);
  EXPECT_NEAR(Nm(route_->wp[1].pos, route_->wp[1].turnStart), 0.0, 1e-9);
  EXPECT_NEAR(Nm(route_->wp[1].pos, route_->wp[1].turnCentre), 1.0, 2e-5);
}

TEST_F(RouteTurnTest, DelayMeansNoTurnButNoWarning) {
  MakeRoute(10, 90, 10, 100);
  route_->wp[1].delay = 5;
  ComputeWaypointTurn(1);
  const WP_typ& w = route_->wp[1];
  EXPECT_EQ(w.noTurnArc, 1);
  EXPECT_EQ(w.turnStart, w.pos);
  EXPECT_EQ(w.turnEnd, w.pos);
  EXPECT_EQ(w.turnCentre, w.pos);
  CheckRouteTurnFlags();
  EXPECT_EQ(route_->turnWarning, 0);
}

TEST_F(RouteTurnTest, TurnOverlappingItsLegIsRefused) {
  MakeRoute(0.5, 90, 10, 100);  // the 1 NM tangent is longer than the 0.5 NM leg
  ComputeWaypointTurn(0);
  ComputeWaypointTurn(1);
  EXPECT_EQ(route_->wp[1].noTurnArc, 1);
  EXPECT_EQ(route_->wp[1].turnStart, route_->wp[1].pos);
  EXPECT_TRUE(RouteWarningFlag);
  CheckRouteTurnFlags(route_.get());
  EXPECT_EQ(route_->turnWarning, 1);
}

TEST_F(RouteTurnTest, RadiusBelowTheTrackControlMinimum) {
  MakeRoute(10, 90, 10, 30);
  Settings.tc_ap_type = 0;
  Settings.tc_radius_min = 50;
  ComputeWaypointTurn(1);
  EXPECT_EQ(route_->wp[1].noTurnArc, 1);
  Settings.tc_ap_type = 3;  // without track control the radius is sailed
  ComputeWaypointTurn(1);
  EXPECT_EQ(route_->wp[1].noTurnArc, 0);
}

TEST_F(RouteTurnTest, FirstLastAndOwnShipRecords) {
  MakeRoute(10, 90, 10, 100);
  OwnShipPoint = Deg(5.5, 50.1);
  ComputeWaypointTurn(0);
  EXPECT_EQ(route_->wp[0].turnEnd, route_->wp[0].pos);
  ComputeWaypointTurn(3);
  EXPECT_EQ(route_->wp[3].turnStart, OwnShipPoint);
  ComputeWaypointTurn(2);
  EXPECT_EQ(route_->wp[2].turnStart, route_->wp[2].pos) << "the last waypoint of a finished route";
  OwnShipPoint = GeoPoint{};
}

TEST_F(RouteTurnTest, WheelOverDistanceOfTheNextWaypoint) {
  MakeRoute(10, 90, 10, 100);
  PrimaryRoute = *route_;
  ActiveRoute = &PrimaryRoute;
  NextWaypointIndex = 1;
  ComputeWaypointTurn(1);
  EXPECT_NEAR(WheelOverDistanceMetres, 1852, 1);
  PrimaryRoute = R_typ{};
}

TEST(LegSectionTest, ShortAndLongLegs) {
  GeoPoint s, e;
  const GeoPoint a = Deg(0, 0);
  const GeoPoint b15 = Along(a, 90, 15);
  NearestLegSection(a, b15, Deg(0.1, 0.1), nullptr, s, e);
  EXPECT_EQ(s, a);
  EXPECT_EQ(e, b15);

  const GeoPoint b100 = Along(a, 90, 100);
  const GeoPoint q = Along(Along(a, 90, 50), 0, 5);
  LegSectionCache cache;
  NearestLegSection(a, b100, q, &cache, s, e);
  EXPECT_NEAR(Nm(a, s), 40, 2e-5);
  EXPECT_NEAR(Nm(a, e), 60, 2e-5);
  EXPECT_TRUE(cache.valid);
  // The cached section answers again, and a point near B moves on.
  NearestLegSection(a, b100, Along(Along(a, 90, 52), 0, 5), &cache, s, e);
  EXPECT_NEAR(Nm(a, s), 40, 2e-5);
  NearestLegSection(a, b100, Along(a, 90, 95), &cache, s, e);
  EXPECT_NEAR(Nm(a, s), 80, 2e-5);
  EXPECT_EQ(e, b100);
  // A point behind the leg's start: the first section.
  NearestLegSection(a, b100, Along(a, 270, 5), nullptr, s, e);
  EXPECT_EQ(s, a);
  EXPECT_NEAR(Nm(a, e), 20, 2e-5);
}

TEST(LegSectionTest, AcrossTheDateLine) {
  GeoPoint s, e;
  const GeoPoint a = Deg(179.5, 10);
  const GeoPoint b = Along(a, 90, 100);
  ASSERT_LT(nrm2deg(b.x), 0) << "the leg crosses 180";
  NearestLegSection(a, b, Along(Along(a, 90, 50), 180, 3), nullptr, s, e);
  EXPECT_NEAR(Nm(a, s), 40, 2e-5);
  EXPECT_NEAR(Nm(a, e), 60, 2e-5);
}

TEST(WaypointLookupTest, ByIdAndSource) {
  auto r = std::make_unique<R_typ>();
  r->count = 4;
  r->number = 7;
  const int32_t src[4] = {7, 7, 9, 9};
  const uint16_t pt[4] = {0, 1, 5, 4};
  for (int i = 0; i < 4; ++i) {
    r->wp[i].srcRoute = src[i];
    r->wp[i].srcPoint = pt[i];
  }
  EXPECT_EQ(FindWaypointById(1, r.get()), 1);
  EXPECT_EQ(FindWaypointById(1, r.get(), 7), 1);
  EXPECT_EQ(FindWaypointById(1, r.get(), 9), -1);
  EXPECT_EQ(FindWaypointById(3, r.get(), 9), -1) << "no waypoint 3 of route 9";
  EXPECT_EQ(FindWaypointById(2, r.get(), 9), -1);
  r->wp[3].srcPoint = 2;
  EXPECT_EQ(FindWaypointById(2, r.get(), 9), 3) << "found by searching";
  EXPECT_EQ(FindWaypointById(4, r.get()), -1) << "at or above the count";
  EXPECT_EQ(FindWaypointById(-1, r.get()), -1);

  EXPECT_TRUE(RouteContainsId(7, *r));
  EXPECT_FALSE(RouteContainsId(9, *r)) << "not joined";
  r->joined = 1;
  EXPECT_TRUE(RouteContainsId(9, *r));
  EXPECT_FALSE(RouteContainsId(3, *r));

  EXPECT_FALSE(IsWaypointOrderReversed(7, *r));
  EXPECT_TRUE(IsWaypointOrderReversed(9, *r));
  EXPECT_FALSE(IsWaypointOrderReversed(3, *r));
}

}  // namespace

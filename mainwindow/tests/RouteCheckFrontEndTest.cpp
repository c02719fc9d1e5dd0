// The route check's corridor pieces: sections of a straight part, the
// small turn polygon, the turn band of a 90 degree turn, lane defaults and
// the start rules of the front end.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "mainwindow/RouteCheckFrontEnd.h"
#include "platform/zeza/Geodesy.h"
#include "routes/RouteTurnGeometry.h"
#include "shell/RhumbLegClip.h"

namespace kovren {
namespace {

GeoPoint Deg(double lon, double lat) { return GeoPoint{deg2nrm(lon), deg2nrm(lat)}; }

double Nm(const GeoPoint& a, const GeoPoint& b) {
  double d = 0;
  RL_InvPosComputation(a, b, &d, nullptr);
  return d;
}

// A route through `points` (with lane and radius in 0.01 NM) whose courses
// and turns are computed as the route editor does.
std::unique_ptr<R_typ> MakeRoute(const std::vector<GeoPoint>& points, uint16_t lane, uint16_t turn,
                                 int16_t stdLane = 20, int16_t stdTurn = 50) {
  auto r = std::make_unique<R_typ>();
  r->number = 7;
  r->count = static_cast<int32_t>(points.size());
  r->stdLane = stdLane;
  r->stdTurn = stdTurn;
  for (size_t i = 0; i < points.size(); ++i) {
    r->wp[i].pos = points[i];
    r->wp[i].lane = lane;
    r->wp[i].turn = turn;
  }
  for (size_t i = 0; i + 1 < points.size(); ++i)
    RhumbBearingDistance(r->wp[i].rlDistance, r->wp[i].course, points[i], points[i + 1]);
  R_typ* was = ActiveRoute;
  ActiveRoute = r.get();
  for (int i = 0; i < r->count; ++i) ComputeWaypointTurn(i);
  ActiveRoute = was;
  return r;
}

std::vector<TRouteCheckLeg> Pieces(const R_typ& r) {
  std::vector<TRouteCheckLeg> out;
  for (int i = 0; i < r.count; ++i) BuildRouteCheckLegs(r, i, &out);
  return out;
}

TEST(ClipRhumbLegTest, CutsUntilTheRestIsOneStepOrLess) {
  const GeoPoint a = Deg(10.0, 59.0);
  struct Case {
    double lengthNm;
    int cuts;
  } cases[] = {{50, 2}, {40, 1}, {20, 0}, {15, 0}, {20.01, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lengthNm);
    const GeoPoint b = RL_DirPosComputation(a, deg2rad(30), c.lengthNm);
    GeoPoint start = a, cut;
    int cuts = 0;
    while (ClipRhumbLeg(start, b, 20, &cut) && cuts < 10) {
      EXPECT_NEAR(Nm(start, cut), 20, 1e-3);
      start = cut;
      ++cuts;
    }
    EXPECT_EQ(cuts, c.cuts);
  }
}

TEST(RouteCheckPiecesTest, StraightPartsAreCutIntoSectionsOfTwentyMiles) {
  struct Case {
    double lengthNm;
    std::vector<double> sections;
  } cases[] = {{50, {20, 20, 10}}, {15, {15}}, {20, {20}}, {40, {20, 20}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lengthNm);
    const GeoPoint a = Deg(10.0, 59.0);
    auto route = MakeRoute({a, RL_DirPosComputation(a, deg2rad(60), c.lengthNm)}, 30, 50);
    const auto pieces = Pieces(*route);
    ASSERT_EQ(pieces.size(), c.sections.size());
    for (size_t k = 0; k < pieces.size(); ++k) {
      const TRouteCheckLeg& p = pieces[k];
      EXPECT_EQ(p.waypointIndex, 0);
      EXPECT_EQ(p.pieceIndex, static_cast<int32_t>(k + 1));
      EXPECT_FALSE(p.turnArea);
      EXPECT_DOUBLE_EQ(p.laneHalfWidth, 0.3);
      ASSERT_EQ(p.pointCount, 5);
      EXPECT_EQ(p.corridor[0], p.corridor[4]);
      // Port-start to starboard-start is the lane's width; the starboard
      // side is the section's length.
      EXPECT_NEAR(Nm(p.corridor[0], p.corridor[1]), 0.6, 1e-3);
      // (A1 lies off the leg course, the cut corners off the rhumb line: metres apart.)
      EXPECT_NEAR(Nm(p.corridor[1], p.corridor[2]), c.sections[k], 0.01);
      if (k > 0) {  // sections join
        EXPECT_EQ(p.corridor[0], pieces[k - 1].corridor[3]);
        EXPECT_EQ(p.corridor[1], pieces[k - 1].corridor[2]);
      }
    }
    // The last section's far corners are A2 and B2, at the leg's end.
    EXPECT_NEAR(Nm(pieces.back().corridor[2], route->wp[1].pos), 0.3, 1e-3);
  }
}

TEST(RouteCheckPiecesTest, ANinetyDegreeTurnToPortIsABandOfTwelvePoints) {
  const GeoPoint wp1 = Deg(10.0, 59.5);
  auto route = MakeRoute({RL_DirPosComputation(wp1, deg2rad(180), 30), wp1,
                          RL_DirPosComputation(wp1, deg2rad(270), 30)},
                         20, 50);
  const auto pieces = Pieces(*route);
  // Leg 0: two sections (30 NM); waypoint 1: turn area, then two sections.
  ASSERT_GE(pieces.size(), 3u);
  const TRouteCheckLeg& turn = pieces[2];
  ASSERT_TRUE(turn.turnArea);
  EXPECT_EQ(turn.waypointIndex, 1);
  EXPECT_EQ(turn.pieceIndex, 0);
  ASSERT_EQ(turn.pointCount, 12);
  const GeoPoint Z = route->wp[1].turnCentre;
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(Nm(Z, turn.corridor[k]), 0.2963, 2e-3) << k;
  for (int k = 6; k < 12; ++k) EXPECT_NEAR(Nm(Z, turn.corridor[k]), 0.7087, 2e-3) << k;
  // Bearings from the centre: 0, 18, ..., 90 inside, back down outside.
  for (int k = 0; k < 6; ++k) {
    double course = 0;
    RL_InvPosComputation(Z, turn.corridor[k], nullptr, &course);
    EXPECT_NEAR(std::remainder(rad2deg(course) - 18.0 * k, 360.0), 0.0, 0.5) << k;
  }
}

TEST(RouteCheckPiecesTest, SmallTurnsAreThePolygonBetweenTheStrips) {
  const GeoPoint wp1 = Deg(10.0, 59.5);
  for (double change : {10.0, -10.0}) {
    SCOPED_TRACE(change);
    auto route = MakeRoute({RL_DirPosComputation(wp1, deg2rad(180), 10), wp1,
                            RL_DirPosComputation(wp1, deg2rad(change < 0 ? 360 + change : change), 10)},
                           20, 50);
    const auto pieces = Pieces(*route);
    ASSERT_EQ(pieces.size(), 3u);
    const TRouteCheckLeg& turn = pieces[1];
    ASSERT_TRUE(turn.turnArea);
    EXPECT_TRUE(turn.pointCount == 4 || turn.pointCount == 5) << turn.pointCount;
    EXPECT_EQ(turn.corridor.front(), turn.corridor.back());
  }
}

TEST(RouteCheckPiecesTest, LaneDefaultsAndTheWiderLaneAtTheTurn) {
  const GeoPoint wp1 = Deg(10.0, 59.5);
  auto route = MakeRoute({RL_DirPosComputation(wp1, deg2rad(180), 10), wp1,
                          RL_DirPosComputation(wp1, deg2rad(300), 10)},
                         0, 50, 50);
  route->wp[0].lane = 100;  // 1.0 NM before the turn, the default 0.5 after it
  R_typ* was = ActiveRoute;
  ActiveRoute = route.get();
  for (int i = 0; i < route->count; ++i) ComputeWaypointTurn(i);
  ActiveRoute = was;
  const auto pieces = Pieces(*route);
  ASSERT_EQ(pieces.size(), 3u);
  EXPECT_DOUBLE_EQ(pieces[0].laneHalfWidth, 1.0);
  EXPECT_DOUBLE_EQ(pieces[1].laneHalfWidth, 1.0);  // the turn area: the larger
  EXPECT_DOUBLE_EQ(pieces[2].laneHalfWidth, 0.5);
}

TEST(RouteCheckPiecesTest, LegsWithoutPieces) {
  const GeoPoint a = Deg(10.0, 59.0);
  auto same = MakeRoute({a, a}, 20, 50);
  EXPECT_TRUE(Pieces(*same).empty());
  auto zero = MakeRoute({a, GeoPoint{0, 0}}, 20, 50);
  EXPECT_TRUE(Pieces(*zero).empty());
  auto one = MakeRoute({a}, 20, 50);
  EXPECT_TRUE(Pieces(*one).empty());
  std::vector<TRouteCheckLeg> out;
  BuildRouteCheckLegs(*one, -1, &out);
  BuildRouteCheckLegs(*one, 5, &out);
  EXPECT_TRUE(out.empty());
}

TEST(RouteCheckStartTest, StoredRoutesOnlyAndOneRouteAtATime) {
  const GeoPoint a = Deg(10.0, 59.0);
  auto route1 = MakeRoute({a, RL_DirPosComputation(a, 1.0, 5)}, 20, 50);
  auto route2 = MakeRoute({a, RL_DirPosComputation(a, 2.0, 5)}, 20, 50);
  std::string panel;
  route1->number = 0;
  EXPECT_EQ(StartRouteDangerCheck(*route1, *route2, true, nullptr, nullptr, false, &panel),
            RouteCheckStart::NotARoute);
  EXPECT_TRUE(panel.empty());
  route1->number = 7;
  route2->checkCountdown = 30;  // route 2's check still runs
  EXPECT_EQ(StartRouteDangerCheck(*route1, *route2, true, nullptr, nullptr, false, &panel),
            RouteCheckStart::Deferred);
  EXPECT_EQ(route1->checkCountdown, -1);
  route2->checkCountdown = 0;
  EXPECT_EQ(StartRouteDangerCheck(*route1, *route2, true, nullptr, nullptr, false, &panel),
            RouteCheckStart::Started);
  EXPECT_EQ(route1->checkCountdown, 60);
  EXPECT_EQ(panel, "Checking route 1");
  EXPECT_EQ(StartRouteDangerCheck(*route2, *route1, false, nullptr, nullptr, false, &panel),
            RouteCheckStart::Deferred);
}

}  // namespace
}  // namespace kovren

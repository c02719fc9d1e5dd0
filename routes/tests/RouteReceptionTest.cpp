// Route 1 built from received WPL and RTE sentences, end to end: the
// sentences go through the sentence input, the 1 s tick builds the route.
#include "routes/RouteReception.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/util/Text.h"
#include "platform/zeza/Geodesy.h"
#include "routes/RouteTurnGeometry.h"
#include "sensors/RouteSentences.h"
#include "sensors/tests/SensorTestSupport.h"

namespace kovren::testing {
namespace {

class RouteReceptionTest : public SensorTest {
 protected:
  void SetUp() override {
    SensorTest::SetUp();
    saved1_ = std::make_unique<R_typ>(PrimaryRoute);
    saved2_ = std::make_unique<R_typ>(SecondaryRoute);
    savedActive_ = ActiveRoute;
    PrimaryRoute = R_typ{};
    SecondaryRoute = R_typ{};
    RouteFromReceivedRte = false;
    ResetTargetInputState();
    InstallRouteReception();
    Entry(kEntryRouteRte, 1);
    Settings.wp_spd_std = 120;
    Settings.wp_index_std = 20;
    Settings.wp_turn_std = 50;
  }
  void TearDown() override {
    ReceivedRouteLink = ReceivedRouteHooks{};
    ResetTargetInputState();
    PrimaryRoute = *saved1_;
    SecondaryRoute = *saved2_;
    ActiveRoute = savedActive_;
    SensorTest::TearDown();
  }

  // Waypoint n at 54 N, 10 + n/10 E (n = 1..9), as WPL.
  static void SendWaypoint(int n) {
    Feed(0, S(util::Format("$IIWPL,5400.000,N,010%02d.000,E,%d", n * 6, n)));
  }
  static double LonOf(const WP_typ& w) { return nrm2deg(w.pos.x); }
  static void Tick(int seconds) {
    for (int i = 0; i < seconds; ++i) ReceivedRouteTick();
  }

  std::unique_ptr<R_typ> saved1_, saved2_;
  R_typ* savedActive_ = nullptr;
};

TEST_F(RouteReceptionTest, WaypointsAndRouteSentenceBuildRouteOne) {
  for (int n = 1; n <= 3; ++n) SendWaypoint(n);
  EXPECT_NEAR(LonOf(PrimaryRoute.wp[2]), 10.2, 1e-7);
  PrimaryRoute.wp[2].speed = 55;  // planned values of a slot are not taken over
  PrimaryRoute.wp[2].turn = 9;
  PrimaryRoute.wp[2].notes = "RECEIVED";
  ActiveRoute = &SecondaryRoute;  // the route bar shows route 2
  SecondaryRoute.wp[0].pos = GeoPoint{123, 456};

  Feed(0, S("$IIRTE,1,1,c,R1,1,2,3"));
  Tick(4);
  EXPECT_EQ(PrimaryRoute.count, 0);
  Tick(1);
  const R_typ& r = PrimaryRoute;
  ASSERT_EQ(r.count, 3);
  EXPECT_NEAR(LonOf(r.wp[0]), 10.1, 1e-7);
  EXPECT_NEAR(LonOf(r.wp[1]), 10.2, 1e-7);
  EXPECT_NEAR(LonOf(r.wp[2]), 10.3, 1e-7);
  EXPECT_EQ(r.wp[1].speed, 0);
  EXPECT_EQ(r.wp[1].turn, 0);
  EXPECT_EQ(r.wp[1].notes, "RECEIVED");
  // Legs: due east along the parallel, 6 minutes of longitude at 54 N.
  for (int i = 0; i < 2; ++i) {
    EXPECT_NEAR(r.wp[i].course, 90.0, 1e-3);
    EXPECT_NEAR(r.wp[i].rlDistance, 6 * std::cos(54.0 * 3.14159265358979 / 180), 0.02);
  }
  EXPECT_EQ(r.wp[0].turnEnd, r.wp[0].pos);  // turn geometry computed
  EXPECT_EQ(r.number, 0xFFFF);
  EXPECT_EQ(r.stdSpeed, 120);
  EXPECT_EQ(r.stdLane, 20);
  EXPECT_EQ(r.stdTurn, 50);
  EXPECT_TRUE(RouteFromReceivedRte);
  // Route 2 and the route bar's choice are left alone.
  EXPECT_EQ(ActiveRoute, &SecondaryRoute);
  EXPECT_EQ(SecondaryRoute.wp[0].pos, (GeoPoint{123, 456}));
  EXPECT_EQ(SecondaryRoute.count, 0);
}

TEST_F(RouteReceptionTest, ListThatNamesAnOverwrittenSlotGetsTheReceivedWaypoint) {
  for (int n = 1; n <= 3; ++n) SendWaypoint(n);
  // Slot 1 is written by the second entry before the third entry reads it.
  Feed(0, S("$IIRTE,1,1,c,R1,2,3,1"));
  Tick(5);
  ASSERT_EQ(PrimaryRoute.count, 3);
  EXPECT_NEAR(LonOf(PrimaryRoute.wp[0]), 10.2, 1e-7);
  EXPECT_NEAR(LonOf(PrimaryRoute.wp[1]), 10.3, 1e-7);
  EXPECT_NEAR(LonOf(PrimaryRoute.wp[2]), 10.1, 1e-7);
  EXPECT_NEAR(PrimaryRoute.wp[1].course, 270.0, 1e-3);
}

TEST_F(RouteReceptionTest, TheListEndsAtTheFirstNumberOutsideTheWaypoints) {
  for (int n = 1; n <= 4; ++n) SendWaypoint(n);
  Feed(0, S("$IIRTE,1,1,c,R1,1,2,500,4"));
  Tick(5);
  EXPECT_EQ(PrimaryRoute.count, 2);
  Feed(0, S("$IIRTE,1,1,c,R1,0,2"));
  Tick(5);
  EXPECT_EQ(PrimaryRoute.count, 0);
  EXPECT_EQ(PrimaryRoute.number, 0xFFFF);
}

TEST_F(RouteReceptionTest, RouteOneInUseIsLeftAlone) {
  PrimaryRoute.state = 1;
  PrimaryRoute.count = 2;
  PrimaryRoute.wp[1].pos = GeoPoint{7, 8};
  SendWaypoint(1);
  Feed(0, S("$IIRTE,1,1,c,R1,1"));
  Tick(5);
  EXPECT_EQ(PrimaryRoute.wp[1].pos, (GeoPoint{7, 8}));
  EXPECT_EQ(PrimaryRoute.count, 2);
  EXPECT_FALSE(RouteFromReceivedRte);
}

}  // namespace
}  // namespace kovren::testing

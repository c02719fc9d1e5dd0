// The routes as the sentence output sees them.
#include <gtest/gtest.h>

#include <memory>

#include "routes/RouteOutputLink.h"

using namespace kovren;

TEST(RouteOutputLinkTest, RouteOneAndTheActiveRoute) {
  auto saved1 = std::make_unique<R_typ>(PrimaryRoute);
  auto saved2 = std::make_unique<R_typ>(SecondaryRoute);
  R_typ* savedActive = ActiveRoute;
  PrimaryRoute.count = 2;
  PrimaryRoute.state = 1;
  PrimaryRoute.stdTurn = 50;
  PrimaryRoute.wp[0].pos = GeoPoint{100, 200};
  PrimaryRoute.wp[0].rlDistance = 1.5f;
  PrimaryRoute.wp[0].course = 42.0f;
  PrimaryRoute.wp[0].speed = 120;
  PrimaryRoute.wp[1].turn = 75;
  SecondaryRoute.number = 0xFFFF;
  SecondaryRoute.count = 600;  // more than a route holds
  ActiveRoute = &SecondaryRoute;
  InstallRouteOutputLink();

  const OutputRoute r1 = CurrentPrimaryRoute();
  ASSERT_EQ(r1.count, 2);
  EXPECT_FALSE(r1.received);
  EXPECT_EQ(r1.wp[0].pos, (GeoPoint{100, 200}));
  EXPECT_FLOAT_EQ(r1.wp[0].legLength, 1.5f);
  EXPECT_FLOAT_EQ(r1.wp[0].legCourse, 42.0f);
  EXPECT_DOUBLE_EQ(r1.SpeedKn(0), 12.0);
  EXPECT_DOUBLE_EQ(r1.TurnRadiusNm(0), 0.5);
  EXPECT_DOUBLE_EQ(r1.TurnRadiusNm(1), 0.75);
  const OutputRoute active = CurrentActiveRoute();
  EXPECT_TRUE(active.received);
  EXPECT_EQ(active.count, 500);

  RouteLink = RouteLinkHooks{};
  PrimaryRoute = *saved1;
  SecondaryRoute = *saved2;
  ActiveRoute = savedActive;
}

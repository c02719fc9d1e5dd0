// The anchor watch check: the drift plot's scale and edge, the farthest
// hull point against the circle, the alert changing once each way.
#include "tools/AnchorWatch.h"

#include <gtest/gtest.h>

#include "platform/zeza/Geodesy.h"

namespace kovren {
namespace {

constexpr double kAnchorTestMetre = 1.0 / 1852;
const GeoPoint kAnchorTestPos{deg2nrm(10.0), deg2nrm(54.0)};

// A ship whose reference and anchor point lie `driftM` metres from the
// anchor position in direction `bearingDeg`, with a hull of its anchor point
// only, or with the bow `bowM` metres ahead of it.
struct AnchoredShip {
  HullPoint_typ hull[5]{};
  AnchorShip ship;
  AnchoredShip(double driftM, double bearingDeg, double headingDeg = 0, double bowM = 0) {
    ship.reference = DirPosComputation(kAnchorTestPos, deg2rad(bearingDeg), driftM * kAnchorTestMetre);
    ship.anchorPoint = ship.reference;
    ship.headingDeg = headingDeg;
    hull[0].distanceNm = bowM * kAnchorTestMetre;
    ship.hull = hull;
  }
};

AnchorWatchState WatchOfRange(double rangeM) {
  AnchorWatchState s;
  s.rangeNm = rangeM / 1852;
  return s;
}

TEST(AnchorWatchTest, DriftPlotScaleAndItsEdge) {
  struct Case {
    double driftM, bearingDeg;
    AnchorPlotChange plot;
    int x, y;
  };
  const Case cases[] = {
      {50, 0, AnchorPlotChange::kMove, 0, 94},       // the circle range: 94 pixels
      {50, 90, AnchorPlotChange::kMove, 93, 0},      // sin of a bearing a hair below 90
      {25, 180, AnchorPlotChange::kMove, 0, -46},    // 47 less the rounding of the bearing
      {60.1, 0, AnchorPlotChange::kMove, 0, 112},    // 112.99 pixels: still on the plot
      {60.11, 0, AnchorPlotChange::kBlackOut, 0, 0}, // 113 x 50 / 94 m and more: off
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.driftM);
    AnchorWatchState s = WatchOfRange(50);
    AnchoredShip ship(c.driftM, c.bearingDeg);
    const AnchorCheck r = CheckAnchorWatch(s, ship.ship, kAnchorTestPos);
    EXPECT_NEAR(r.driftNm * 1852, c.driftM, 0.01);
    EXPECT_EQ(r.plot, c.plot);
    if (c.plot == AnchorPlotChange::kMove) {
      EXPECT_NEAR(r.newX, c.x, 1);
      EXPECT_NEAR(r.newY, c.y, 1);
      EXPECT_EQ(r.oldX, -115) << "the first marker erases the plot's left edge";
    } else {
      EXPECT_EQ(r.oldX, -115);
      EXPECT_TRUE(s.offPlot);
    }
  }
}

TEST(AnchorWatchTest, MarkerMovesOnlyWhenItsPixelChangesAndBlacksOutOnce) {
  AnchorWatchState s = WatchOfRange(50);
  AnchoredShip near(50, 0);
  EXPECT_EQ(CheckAnchorWatch(s, near.ship, kAnchorTestPos).plot, AnchorPlotChange::kMove);
  EXPECT_EQ(CheckAnchorWatch(s, near.ship, kAnchorTestPos).plot, AnchorPlotChange::kNone);
  AnchoredShip far(70, 0);
  AnchorCheck r = CheckAnchorWatch(s, far.ship, kAnchorTestPos);
  EXPECT_EQ(r.plot, AnchorPlotChange::kBlackOut);
  EXPECT_EQ(r.oldY, s.markerY) << "the marker shown last is blacked out";
  EXPECT_EQ(CheckAnchorWatch(s, far.ship, kAnchorTestPos).plot, AnchorPlotChange::kNone);
  // Back on the plot: a fresh marker.
  EXPECT_EQ(CheckAnchorWatch(s, near.ship, kAnchorTestPos).plot, AnchorPlotChange::kNone)
      << "the stored marker is where the point is again";
  AnchoredShip nearer(40, 0);
  EXPECT_EQ(CheckAnchorWatch(s, nearer.ship, kAnchorTestPos).plot, AnchorPlotChange::kMove);
  EXPECT_FALSE(s.offPlot);
}

TEST(AnchorWatchTest, TheFarthestHullPointDragsTheAnchorAndTheAlertChangesOnce) {
  AnchorWatchState s = WatchOfRange(50);
  // The anchor point 30 m north, heading north, the bow 30 m further out:
  // 60 m, outside the circle, while the drift shown is 30 m.
  AnchoredShip swinging(30, 0, 0, 30);
  AnchorCheck r = CheckAnchorWatch(s, swinging.ship, kAnchorTestPos);
  EXPECT_NEAR(r.farthestNm * 1852, 60, 0.01);
  EXPECT_NEAR(r.driftNm * 1852, 30, 0.01);
  EXPECT_EQ(r.alert, AnchorAlertChange::kRaise);
  EXPECT_TRUE(s.dragging);
  EXPECT_EQ(CheckAnchorWatch(s, swinging.ship, kAnchorTestPos).alert, AnchorAlertChange::kNone);
  // Swung round: the bow points at the anchor, 0 m from it.
  AnchoredShip swung(30, 0, 180, 30);
  r = CheckAnchorWatch(s, swung.ship, kAnchorTestPos);
  EXPECT_NEAR(r.farthestNm * 1852, 30, 0.01);
  EXPECT_EQ(r.alert, AnchorAlertChange::kClear);
  EXPECT_FALSE(s.dragging);
  EXPECT_EQ(CheckAnchorWatch(s, swung.ship, kAnchorTestPos).alert, AnchorAlertChange::kNone);
}

TEST(AnchorWatchTest, NoRangeNoCheckAndTheSliderSteps) {
  AnchorWatchState s = WatchOfRange(0);
  AnchoredShip far(500, 0);
  const AnchorCheck r = CheckAnchorWatch(s, far.ship, kAnchorTestPos);
  EXPECT_EQ(r.alert, AnchorAlertChange::kNone);
  EXPECT_EQ(r.plot, AnchorPlotChange::kNone);
  EXPECT_FALSE(s.dragging);
  EXPECT_EQ(AnchorRangeStep(5), 5);
  EXPECT_EQ(AnchorRangeStep(4.96), 5);
  EXPECT_EQ(AnchorRangeStep(4.94), 4);
  EXPECT_EQ(AnchorRangeStep(100), 100);
}

}  // namespace
}  // namespace kovren

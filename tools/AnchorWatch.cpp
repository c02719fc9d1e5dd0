/*
 * Turns the ship's heading and hull offsets into positions and measures them from the anchor.
 * CheckAnchorWatch first compares the farthest hull point with the range and then places the
 * marker by the drift of the anchor point. AnchorWatchState carries the dragging flag and the last
 * marker from one check to the next, so the caller must pass the same state every time to have a
 * change reported once.
 */
#include "tools/AnchorWatch.h"

#include <cmath>

#include "platform/zeza/Geodesy.h"

namespace kovren {

double FarthestHullPointNm(const AnchorShip& ship, GeoPoint anchor) {
  double farthest = 0;
  // Without an outline the distance is 0.
  if (!ship.hull) return 0;
  for (int i = 0; i < 5; ++i) {
    const HullPoint_typ& h = ship.hull[i];
    const GeoPoint p = DirPosComputation(ship.reference, deg2rad(ship.headingDeg) + h.directionRad, h.distanceNm);
    double d = 0;
    RL_InvPosComputation(anchor, p, &d, nullptr);
    farthest = std::max(farthest, d);
  }
  return farthest;
}

GeoPoint ShipAnchorPoint(GeoPoint reference, double headingDeg, const PolarOffset_typ& offset) {
  return DirPosComputation(reference, deg2rad(headingDeg) + offset.directionRad, offset.distanceNm);
}

// Position 2.94 gives floor(2.99) = 2, and 2.96 gives floor(3.01) = 3.
int AnchorRangeStep(double position) { return static_cast<int>(std::floor((position * 10 + 0.5) * 0.1)); }

AnchorCheck CheckAnchorWatch(AnchorWatchState& s, const AnchorShip& ship, GeoPoint anchor) {
  AnchorCheck c;
  // A range of 0 must return here, because the plot scale below divides by it.
  if (s.rangeNm == 0) return c;
  c.farthestNm = FarthestHullPointNm(ship, anchor);
  if (c.farthestNm > s.rangeNm && !s.dragging) {
    s.dragging = true;
    c.alert = AnchorAlertChange::kRaise;
  } else if (c.farthestNm <= s.rangeNm && s.dragging) {
    s.dragging = false;
    c.alert = AnchorAlertChange::kClear;
  }
  RL_InvPosComputation(anchor, ship.anchorPoint, &c.driftNm, &c.driftBearingRad);
  // With a range of 0.1 NM a drift of 0.05 NM lies 47 pixels from the centre.
  const double r = c.driftNm * kAnchorPlotRangePx / s.rangeNm;
  c.oldX = s.markerX;
  c.oldY = s.markerY;
  if (r >= kAnchorPlotEdgePx) {
    // The black-out is reported only on the check that leaves the plot; later checks outside it
    // report no plot change.
    if (!s.offPlot) {
      s.offPlot = true;
      c.plot = AnchorPlotChange::kBlackOut;
    }
    return c;
  }
  s.offPlot = false;
  // The bearing counts from north, so sine gives x and cosine gives y: 47 pixels at 90 degrees is
  // (47, 0). Both are cut towards zero, and a drift within the same pixel causes no repaint.
  const int x = static_cast<int>(std::sin(c.driftBearingRad) * r);
  const int y = static_cast<int>(std::cos(c.driftBearingRad) * r);
  if (x == s.markerX && y == s.markerY) return c;
  c.plot = AnchorPlotChange::kMove;
  c.newX = x;
  c.newY = y;
  s.markerX = x;
  s.markerY = y;
  return c;
}

}  // namespace kovren

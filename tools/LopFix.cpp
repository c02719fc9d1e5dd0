/*
 * Finds a position, in screen pixels, from the checked lines of position: bearings are segments
 * from anchor to end, ranges are circles about the anchor. ComputeLopFix chooses the method by the
 * number of checked bearings and falls back on ranges when fewer than three give no crossing to
 * use. It works on a copy of the check marks, and the helpers clear those of ranges that are not
 * used or are used up.
 */
#include "tools/LopFix.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "shell/Geometry.h"
#include "shell/GlobalTables.h"

namespace kovren {

namespace {

constexpr double kTangentTolerancePx = 10;
constexpr double kCircleMinSeparationPx = 20;
// A range fix whose first crossing lies this near the own ship means the
// ship already stands on the ranges: they are used up.
constexpr int kOnOwnShipPx = 4;

// Sum of the horizontal and vertical distances. Against kOnOwnShipPx, an offset of 2 and 1 counts
// as on the ship, 2 and 2 does not.
int LopManhattan(POINT a, POINT b) { return std::abs(a.x - b.x) + std::abs(a.y - b.y); }

PlanePoint LopPlane(POINT p) { return PlanePoint{double(p.x), double(p.y)}; }

double LopRadiusPx(const LopFixInput& in, int lop) {
  const POINT a = in.anchor[static_cast<size_t>(lop)], e = in.end[static_cast<size_t>(lop)];
  return std::hypot(double(e.x - a.x), double(e.y - a.y));
}

// The nearer of the candidate points to the own ship, the first on a tie.
POINT NearestToOwnShip(const std::vector<POINT>& points, POINT own) {
  POINT best = points.front();
  for (size_t k = 1; k < points.size(); ++k)
    if (LopManhattan(points[k], own) < LopManhattan(best, own)) best = points[k];
  return best;
}

// The output point is written only when true is returned.
bool LopCrossing(const LopFixInput& in, int i, int j, POINT* at) {
  const POINT a1 = in.anchor[size_t(i)], e1 = in.end[size_t(i)];
  const POINT a2 = in.anchor[size_t(j)], e2 = in.end[size_t(j)];
  ScreenPoint c;
  if (IntersectSegments(a1.x, a1.y, e1.x, e1.y, a2.x, a2.y, e2.x, e2.y, &c) != 1) return false;
  *at = POINT{c.x, c.y};
  return true;
}

void UncheckRangeLops(LopFixResult& r) {
  for (int k = kLopBearings; k < kLopCount; ++k) r.checked[size_t(k)] = false;
}

// The chosen candidates give the fix; ranges on the own ship are used up.
void TakeLopRangeFix(const std::vector<POINT>& points, POINT own, LopFixResult& r) {
  if (points.empty()) return;
  r.found = true;
  r.fix = NearestToOwnShip(points, own);
  if (LopManhattan(points.front(), own) < kOnOwnShipPx) UncheckRangeLops(r);
}

// Uses the lowest-numbered checked range and unchecks the others, even if the bearing then misses
// the circle. Without a checked range the result stays unchanged.
void BearingAndRangeFix(const LopFixInput& in, int bearing, LopFixResult& r) {
  int range = -1;
  for (int k = kLopBearings; k < kLopCount && range < 0; ++k)
    if (r.checked[size_t(k)]) range = k;
  if (range < 0) return;
  for (int k = range + 1; k < kLopCount; ++k) r.checked[size_t(k)] = false;
  std::vector<ScreenPoint> hits;
  SegmentCircleIntersections(LopPlane(in.anchor[size_t(bearing)]), LopPlane(in.end[size_t(bearing)]),
                             LopPlane(in.anchor[size_t(range)]), LopRadiusPx(in, range), kTangentTolerancePx, &hits,
                             false, false);
  std::vector<POINT> points;
  for (const ScreenPoint& p : hits) points.push_back(POINT{p.x, p.y});
  TakeLopRangeFix(points, in.ownShip, r);
}

void TwoRangeFix(const LopFixInput& in, LopFixResult& r) {
  // The literal indexes assume three bearings followed by three ranges, so they must follow any
  // change to those counts.
  static constexpr int kPairs[3][3] = {{3, 4, 5}, {3, 5, 4}, {4, 5, 3}};  // the pair, the one unchecked
  for (const auto& p : kPairs) {
    if (!r.checked[size_t(p[0])] || !r.checked[size_t(p[1])]) continue;
    // With all three ranges checked, the pair 3 and 4 is taken and 5 is unchecked. This happens
    // before the circles are tried, so it holds even if they do not meet.
    r.checked[size_t(p[2])] = false;
    std::vector<PlanePoint> meet;
    if (!CircleCircleIntersections(LopPlane(in.anchor[size_t(p[0])]), LopRadiusPx(in, p[0]),
                                   LopPlane(in.anchor[size_t(p[1])]), LopRadiusPx(in, p[1]), kCircleMinSeparationPx,
                                   meet))
      return;
    std::vector<POINT> points;
    // The conversion cuts the fraction: 99.8 becomes 99.
    for (const PlanePoint& m : meet) points.push_back(POINT{LONG(m.x), LONG(m.y)});
    TakeLopRangeFix(points, in.ownShip, r);
    return;
  }
}

}  // namespace

LopFixResult ComputeLopFix(const LopFixInput& in) {
  LopFixResult r;
  r.checked = in.checked;
  std::vector<int> bearings;
  for (int k = 0; k < kLopBearings; ++k)
    if (in.checked[size_t(k)]) bearings.push_back(k);
  if (bearings.size() == 3) {
    static constexpr int kPairs[3][2] = {{0, 1}, {1, 2}, {2, 0}};
    // The fix is the mean of the crossings found: (100,100), (106,100) and (103,109) give
    // (103,103). Pairs that do not cross are left out of the count; with none there is no fix, and
    // the ranges keep their marks.
    long sx = 0, sy = 0, n = 0;
    for (const auto& p : kPairs) {
      POINT c{};
      if (!LopCrossing(in, p[0], p[1], &c)) continue;
      sx += c.x;
      sy += c.y;
      ++n;
    }
    if (n == 0) return r;
    r.found = true;
    r.fix = POINT{LONG(sx / n), LONG(sy / n)};
    UncheckRangeLops(r);
    return r;
  }
  if (bearings.size() == 2) {
    POINT c{};
    if (LopCrossing(in, bearings[0], bearings[1], &c)) {
      r.found = true;
      r.fix = c;
      UncheckRangeLops(r);
      return r;
    }
    // Two bearings that do not cross are ignored in favour of a pair of ranges.
    TwoRangeFix(in, r);
    return r;
  }
  if (bearings.size() == 1) {
    BearingAndRangeFix(in, bearings[0], r);
    return r;
  }
  TwoRangeFix(in, r);
  return r;
}

}  // namespace kovren

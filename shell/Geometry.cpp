#include "shell/Geometry.h"

#include <cmath>
#include <numbers>

#include "platform/zeza/Geodesy.h"

namespace kovren {

namespace {

constexpr double kMetresPerNm = 1852.0;
constexpr double kMetresPerSecondPerKnot = 1852.0 / 3600.0;
constexpr double kPi = std::numbers::pi;

// The relative-position code of r and s (see the header).
int CodeOf(double r, double s) {
  const int rc = r < 0 ? 0 : r <= 1 ? 1 : 2;
  const int sc = s < 0 ? 0 : s <= 1 ? 1 : 2;
  static constexpr int kCodes[3][3] = {{9, 3, 8}, {5, 1, 4}, {7, 2, 6}};
  return kCodes[rc][sc];
}

// Line crossing of P1->P2 and P3->P4 with `eps` as the parallel threshold.
int IntersectLines(PlanePoint p1, PlanePoint p2, PlanePoint p3, PlanePoint p4, double eps,
                   PlanePoint* at) {
  const double dx = p2.x - p1.x, dy = p2.y - p1.y;
  const double den = (p4.y - p3.y) * dx - dy * (p4.x - p3.x);
  const double num = (p1.y - p3.y) * (p4.x - p3.x) - (p1.x - p3.x) * (p4.y - p3.y);
  if (std::fabs(den) < eps) return std::fabs(num) >= eps ? kSegmentsParallel : kSegmentsCollinear;
  const double s = ((p1.y - p3.y) * dx - (p1.x - p3.x) * dy) / den;
  const double r = num / den;
  if (at) *at = PlanePoint{p1.x + dx * r, p1.y + dy * r};
  return CodeOf(r, s);
}

PlanePoint ToRad(const GeoPoint& p) { return PlanePoint{nrm2rad(p.x), nrm2rad(p.y)}; }

// One to three of the longitudes above 0: the test straddles a meridian.
bool NeedsDatelineShift(const GeoPoint* pts, int n) {
  int positive = 0;
  for (int i = 0; i < n; ++i)
    if (pts[i].x > 0) ++positive;
  return positive > 0 && positive < n;
}

double ShiftLon(double lonRad) {
  double v = lonRad + 1.0;
  if (v > kPi) v -= 2 * kPi;
  return v;
}

double UnshiftLon(double lonRad) {
  double v = lonRad - 1.0;
  if (v < -kPi) v += 2 * kPi;
  return v;
}

// The points in radians, shifted when the test straddles a meridian.
void ShiftedRad(const GeoPoint* pts, int n, PlanePoint* out, bool& shifted) {
  shifted = NeedsDatelineShift(pts, n);
  for (int i = 0; i < n; ++i) {
    out[i] = ToRad(pts[i]);
    if (shifted) out[i].x = ShiftLon(out[i].x);
  }
}

// Four points of a test in radians, shifted together as ShiftedRad does.
struct RadiansOfFour {
  PlanePoint r[4];
  bool shifted = false;
  RadiansOfFour(const GeoPoint& a, const GeoPoint& b, const GeoPoint& c, const GeoPoint& d) {
    const GeoPoint pts[4] = {a, b, c, d};
    ShiftedRad(pts, 4, r, shifted);
  }
};

GeoPoint FromRad(PlanePoint p) { return GeoPoint{rad2nrm(p.x), rad2nrm(p.y)}; }

double RhumbNm(const GeoPoint& a, const GeoPoint& b) { return RL_InvPosComputation(a, b); }

}  // namespace

void ComputeCpaTcpa(const GeoPoint& ownPos, float ownCourseDeg, float ownSpeedKn,
                    const GeoPoint& otherPos, float otherCourseDeg, float otherSpeedKn,
                    float& tcpaMin, float& cpaNm) {
  const double oc = deg2rad(ownCourseDeg), tc = deg2rad(otherCourseDeg);
  // Velocities (north, east) in m/s.
  const double ovN = ownSpeedKn * kMetresPerSecondPerKnot * std::cos(oc);
  const double ovE = ownSpeedKn * kMetresPerSecondPerKnot * std::sin(oc);
  const double tvN = otherSpeedKn * kMetresPerSecondPerKnot * std::cos(tc);
  const double tvE = otherSpeedKn * kMetresPerSecondPerKnot * std::sin(tc);
  double distNm = 0, az = 0;
  InvPosComputationNear(ownPos, otherPos, &distNm, &az);
  const double pN = distNm * kMetresPerNm * std::cos(az);
  const double pE = distNm * kMetresPerNm * std::sin(az);
  const double rvN = ovN - tvN, rvE = ovE - tvE;
  const double rv2 = rvN * rvN + rvE * rvE;
  const double t = rv2 < 1e-8 ? 0.0 : (pN * rvN + pE * rvE) / rv2;
  const double dN = pN - rvN * t, dE = pE - rvE * t;
  cpaNm = static_cast<float>(std::sqrt(dN * dN + dE * dE) / kMetresPerNm);
  tcpaMin = static_cast<float>(t / 60.0);
}

int IntersectSegments(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3,
                      int32_t x4, int32_t y4, ScreenPoint* crossing) {
  PlanePoint at;
  const int code = IntersectLines({double(x1), double(y1)}, {double(x2), double(y2)},
                                  {double(x3), double(y3)}, {double(x4), double(y4)}, 1.0, &at);
  if (crossing && code != kSegmentsParallel && code != kSegmentsCollinear)
    *crossing = ScreenPoint{static_cast<int32_t>(at.x), static_cast<int32_t>(at.y)};
  return code;
}

int GeoSegmentIntersection(const GeoPoint& p1, const GeoPoint& p2, const GeoPoint& p3,
                           const GeoPoint& p4, GeoPoint* crossing) {
  const RadiansOfFour four(p1, p2, p3, p4);
  const PlanePoint* r = four.r;
  const bool shifted = four.shifted;
  PlanePoint at;
  const int code = IntersectLines(r[0], r[1], r[2], r[3], 1e-16, &at);
  if (crossing && code != kSegmentsParallel && code != kSegmentsCollinear) {
    if (shifted) at.x = UnshiftLon(at.x);
    *crossing = FromRad(at);
  }
  return code;
}

bool SegmentCircleIntersections(PlanePoint p1, PlanePoint p2, PlanePoint c, double radius,
                                double tolerance, std::vector<ScreenPoint>* points,
                                bool extendStart, bool extendEnd) {
  if (points) points->clear();
  const double lx = p2.x - p1.x, ly = p2.y - p1.y;
  const double len = std::hypot(lx, ly);
  if (len == 0 || radius == 0) return false;
  const double ux = lx / len, uy = ly / len;
  const double d = ux * (c.x - p1.x) + uy * (c.y - p1.y);
  const PlanePoint f{p1.x + d * ux, p1.y + d * uy};
  const double e = std::hypot(c.x - f.x, c.y - f.y);
  if (radius < e) return false;

  auto after = [&](PlanePoint q) { return (q.x - p1.x) * ux + (q.y - p1.y) * uy > 0; };
  auto before = [&](PlanePoint q) { return (q.x - p2.x) * ux + (q.y - p2.y) * uy < 0; };
  auto accepted = [&](PlanePoint q) {
    return (after(q) && before(q)) || (after(q) && extendEnd) || (before(q) && extendStart);
  };
  auto add = [&](PlanePoint q) {
    if (points) points->push_back(ScreenPoint{static_cast<int32_t>(q.x), static_cast<int32_t>(q.y)});
  };

  if (std::fabs(e - radius) <= tolerance) {
    if (!accepted(f)) return false;
    add(f);
    return true;
  }
  const double h = std::sqrt(radius * radius - e * e);
  const PlanePoint q1{p1.x + (d - h) * ux, p1.y + (d - h) * uy};
  const PlanePoint q2{p1.x + (d + h) * ux, p1.y + (d + h) * uy};
  bool found = false;
  for (PlanePoint q : {q1, q2})
    if (accepted(q)) {
      add(q);
      found = true;
    }
  return found;
}

bool CircleCircleIntersections(PlanePoint c1, double r1, PlanePoint c2, double r2,
                               double minSeparation, std::vector<PlanePoint>& points) {
  points.clear();
  const double d = std::hypot(c2.x - c1.x, c2.y - c1.y);
  if (r1 + r2 < d || std::fabs(r1 - r2) > d || d == 0) return false;
  const double a = (r1 * r1 - r2 * r2 + d * d) / (2 * d);
  const PlanePoint m{c1.x + a * (c2.x - c1.x) / d, c1.y + a * (c2.y - c1.y) / d};
  const double h2 = r1 * r1 - a * a;
  const double k = (h2 > 0 ? std::sqrt(h2) : 0.0) / d;
  const PlanePoint plus{m.x + k * -(c2.y - c1.y), m.y + k * (c2.x - c1.x)};
  const PlanePoint minus{m.x - k * -(c2.y - c1.y), m.y - k * (c2.x - c1.x)};
  if (std::hypot(plus.x - minus.x, plus.y - minus.y) >= minSeparation) {
    points.push_back(plus);
    points.push_back(minus);
  } else {
    points.push_back(PlanePoint{(plus.x + minus.x) / 2, (plus.y + minus.y) / 2});
  }
  return true;
}

int Orientation(ScreenPoint a, ScreenPoint b, ScreenPoint c) {
  const int64_t v = static_cast<int64_t>(b.x - a.x) * (c.y - a.y) -
                    static_cast<int64_t>(c.x - a.x) * (b.y - a.y);
  return v > 0 ? 1 : v < 0 ? -1 : 0;
}

bool ScreenSegmentsCross(ScreenPoint p, ScreenPoint q, ScreenPoint r, ScreenPoint s) {
  return Orientation(p, q, r) != Orientation(p, q, s) &&
         Orientation(r, s, p) != Orientation(r, s, q);
}

bool IsLeftTurn(PlanePoint a, PlanePoint b, PlanePoint c) {
  return (b.x - a.x) * (c.y - a.y) > (b.y - a.y) * (c.x - a.x);
}

bool GeoSegmentsCrossRad(PlanePoint p1, PlanePoint p2, PlanePoint p3, PlanePoint p4) {
  if (std::fmax(p1.x, p2.x) < std::fmin(p3.x, p4.x) ||
      std::fmax(p3.x, p4.x) < std::fmin(p1.x, p2.x) ||
      std::fmax(p1.y, p2.y) < std::fmin(p3.y, p4.y) ||
      std::fmax(p3.y, p4.y) < std::fmin(p1.y, p2.y))
    return false;
  if (IsLeftTurn(p1, p3, p4) == IsLeftTurn(p2, p3, p4)) return false;
  if (IsLeftTurn(p1, p2, p3) == IsLeftTurn(p1, p2, p4)) return false;
  return GeoSegmentIntersection(FromRad(p1), FromRad(p2), FromRad(p3), FromRad(p4)) ==
         kSegmentsCross;
}

bool GeoSegmentsIntersect(const GeoPoint& p1, const GeoPoint& p2, const GeoPoint& p3,
                          const GeoPoint& p4) {
  const RadiansOfFour four(p1, p2, p3, p4);
  const PlanePoint* r = four.r;
  return GeoSegmentsCrossRad(r[0], r[1], r[2], r[3]);
}

bool GeoSegmentCrossesRect(const GeoPoint& p1, const GeoPoint& p2, const GeoPoint& c1,
                           const GeoPoint& c2) {
  const RadiansOfFour four(p1, p2, c1, c2);
  const PlanePoint* r = four.r;
  const double minX = std::fmin(r[2].x, r[3].x), maxX = std::fmax(r[2].x, r[3].x);
  const double minY = std::fmin(r[2].y, r[3].y), maxY = std::fmax(r[2].y, r[3].y);
  auto outCode = [&](PlanePoint p) {
    int c = 0;
    if (p.x < minX) c |= 1;
    if (p.x > maxX) c |= 2;
    if (p.y < minY) c |= 4;
    if (p.y > maxY) c |= 8;
    return c;
  };
  if (outCode(r[0]) & outCode(r[1])) return false;
  const PlanePoint corner[4] = {{minX, minY}, {maxX, minY}, {maxX, maxY}, {minX, maxY}};
  for (int i = 0; i < 4; ++i)
    if (GeoSegmentsCrossRad(r[0], r[1], corner[i], corner[(i + 1) % 4])) return true;
  return false;
}

bool GeoSegmentsNear(const GeoPoint& a, const GeoPoint& b, const GeoPoint& position,
                     const GeoPoint& tolerance) {
  const RadiansOfFour four(a, b, position, tolerance);
  const PlanePoint* r = four.r;
  const double vx = r[1].x - r[0].x, vy = r[1].y - r[0].y;
  const double len2 = vx * vx + vy * vy;
  if (!(len2 > 0)) return false;
  const double t = ((r[2].x - r[0].x) * vx + (r[2].y - r[0].y) * vy) / len2;
  const GeoPoint p = FromRad(r[2]);
  const GeoPoint nearest = t <= 0 ? FromRad(r[0]) : t >= 1 ? FromRad(r[1])
                                                            : FromRad(PlanePoint{r[0].x + t * vx, r[0].y + t * vy});
  return RhumbNm(p, nearest) <= RhumbNm(p, FromRad(r[3]));
}

bool GeoSegmentCrossesCircle(const GeoPoint& p1, const GeoPoint& p2, const GeoPoint& centre,
                             const GeoPoint& onCircle) {
  const RadiansOfFour four(p1, p2, centre, onCircle);
  const PlanePoint* r = four.r;
  const GeoPoint a = FromRad(r[0]), b = FromRad(r[1]), c = FromRad(r[2]), d = FromRad(r[3]);
  const double radius = RhumbNm(c, d);
  const double vx = r[1].x - r[0].x, vy = r[1].y - r[0].y;
  const double len2 = vx * vx + vy * vy;
  // A segment of no length is its start point.
  const double t = len2 > 0 ? ((r[2].x - r[0].x) * vx + (r[2].y - r[0].y) * vy) / len2 : 0.0;
  double d1, d2, d3;
  if (t < 0) {
    d1 = RhumbNm(c, a);
    d2 = d1 > radius ? RhumbNm(c, b) : 0;
    d3 = d1;
  } else if (t > 1) {
    d2 = RhumbNm(c, b);
    d1 = d2 > radius ? RhumbNm(c, a) : 0;
    d3 = d2;
  } else {
    d1 = RhumbNm(c, a);
    d2 = RhumbNm(c, b);
    d3 = RhumbNm(c, FromRad(PlanePoint{r[0].x + t * vx, r[0].y + t * vy}));
  }
  const bool someOutside = d1 >= radius || d2 >= radius || d3 >= radius;
  const bool someInside = d1 < radius || d2 < radius || d3 < radius;
  return someOutside && someInside;
}

int GeoSegmentQuadCrossings(const GeoPoint& a, const GeoPoint& b, const GeoPoint corners[4],
                            bool stopAtB, GeoPoint* first, GeoPoint* second) {
  if (!first || !second || a == b) return 0;
  for (int i = 0; i < 4; ++i)
    for (int j = i + 1; j < 4; ++j)
      if (corners[i] == corners[j]) return 0;
  const PlanePoint A{nrm2deg(a.x), nrm2deg(a.y)}, B{nrm2deg(b.x), nrm2deg(b.y)};
  const double lx = B.x - A.x, ly = B.y - A.y;
  int found = 0;
  for (int i = 0; i < 4 && found < 2; ++i) {
    const PlanePoint c1{nrm2deg(corners[i].x), nrm2deg(corners[i].y)};
    const PlanePoint c2{nrm2deg(corners[(i + 1) % 4].x), nrm2deg(corners[(i + 1) % 4].y)};
    const double ex = c2.x - c1.x, ey = c2.y - c1.y;
    const double det = ex * ly - ey * lx;
    // Edge and leg (nearly) parallel: the band is wider on the negative
    // side (a determinant from -5e-5 to 5e-6 is taken as parallel).
    if (!(det > 5e-6 || det < -5e-5)) continue;
    const double wx = A.x - c1.x, wy = A.y - c1.y;
    const double u = (wx * ly - wy * lx) / det;  // along the edge
    if (!(u > 0 && u < 1)) continue;
    const double p = (wx * ey - wy * ex) / det;  // along the leg
    GeoPoint at = GeoPoint{deg2nrm(A.x + p * lx), deg2nrm(A.y + p * ly)};
    if (stopAtB && p < 1) at = b;
    (found == 0 ? *second : *first) = at;
    ++found;
  }
  return found;
}

}  // namespace kovren

// Plane and geographic geometry of the chart overlays, route editing and
// checking, user-object crossing tests and target computations:
// intersections of segments on the screen and on the chart, with circles and
// rectangles, orientation tests, and the closest point of approach of two
// moving ships. All functions are pure.
//
// Chart coordinates: a test whose points have longitudes of both signs (one
// to three of four above 0) is computed with every longitude shifted by one
// radian (values above pi reduced by 2 pi), so segments crossing the 180
// degree meridian stay contiguous; the shift is undone on returned points.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/util/SharedTypes.h"
#include "shell/GlobalTables.h"

namespace kovren {

// A point in screen or plane units.
struct PlanePoint {
  double x = 0;
  double y = 0;
};

// Relative position of two segments S1 = P1->P2 and S2 = P3->P4, with r the
// parameter along S1 and s along S2 at the crossing of their lines:
//   1 the segments cross (0 <= r <= 1 and 0 <= s <= 1); -1 parallel;
//   -2 collinear; otherwise by r and s:
//            s < 0   0 <= s <= 1   s > 1
//   r < 0      9         3           8
//   0..1       5         1           4
//   r > 1      7         2           6
inline constexpr int kSegmentsCross = 1;
inline constexpr int kSegmentsParallel = -1;
inline constexpr int kSegmentsCollinear = -2;

// CPA and TCPA of two ships from their positions, courses (degrees) and
// speeds (knots): `tcpaMin` in minutes (negative when the closest point lies
// in the past; 0 when the relative motion is nil), `cpaNm` in NM. Knots are
// 1852/3600 m/s and a nautical mile 1852 m throughout.
void ComputeCpaTcpa(const GeoPoint& ownPos, float ownCourseDeg, float ownSpeedKn,
                    const GeoPoint& otherPos, float otherCourseDeg, float otherSpeedKn,
                    float& tcpaMin, float& cpaNm);

// Screen segments (pixels). `crossing`, when given, receives the crossing
// of the two lines truncated toward zero (also when the segments do not
// cross; untouched for parallel and collinear segments).
int IntersectSegments(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3,
                      int32_t x4, int32_t y4, ScreenPoint* crossing = nullptr);

// The same on chart segments, in radians after the date-line shift.
int GeoSegmentIntersection(const GeoPoint& p1, const GeoPoint& p2, const GeoPoint& p3,
                           const GeoPoint& p4, GeoPoint* crossing = nullptr);

// Points where the segment P1->P2 meets the circle (centre, radius), within
// `tolerance` for a tangent; with `extendStart`/`extendEnd` the segment's
// line counts beyond P1/P2. `points` (optional) is cleared and filled.
bool SegmentCircleIntersections(PlanePoint p1, PlanePoint p2, PlanePoint centre, double radius,
                                double tolerance, std::vector<ScreenPoint>* points,
                                bool extendStart, bool extendEnd);

// Points where two circles meet: both (the "+" point first), or their
// midpoint only when they are closer than `minSeparation`. False when the
// circles do not meet (or share their centre).
bool CircleCircleIntersections(PlanePoint c1, double r1, PlanePoint c2, double r2,
                               double minSeparation, std::vector<PlanePoint>& points);

// Sign of (B - A) x (C - A): 1, 0 or -1.
int Orientation(ScreenPoint a, ScreenPoint b, ScreenPoint c);
// True when P->Q and R->S cross by their orientations (zero counts as its
// own value).
bool ScreenSegmentsCross(ScreenPoint p, ScreenPoint q, ScreenPoint r, ScreenPoint s);
// (B - A) x (C - A) > 0.
bool IsLeftTurn(PlanePoint a, PlanePoint b, PlanePoint c);

// Segments in radians (x longitude, y latitude): their bounding boxes
// overlap (touching counts), the ends lie on both sides of each other, and
// GeoSegmentIntersection of the four points finds a crossing.
bool GeoSegmentsCrossRad(PlanePoint p1, PlanePoint p2, PlanePoint p3, PlanePoint p4);
// The same for chart points, with the date-line shift.
bool GeoSegmentsIntersect(const GeoPoint& p1, const GeoPoint& p2, const GeoPoint& p3,
                          const GeoPoint& p4);

// True when the segment crosses an edge of the rectangle with corners c1
// and c2; a segment wholly inside does not count.
bool GeoSegmentCrossesRect(const GeoPoint& p1, const GeoPoint& p2, const GeoPoint& c1,
                           const GeoPoint& c2);

// True when the segment crosses the circle with centre C through D (rhumb
// distances): of the distances from C to the segment's ends and its nearest
// point, at least one is at least the radius and one is below it.
bool GeoSegmentCrossesCircle(const GeoPoint& p1, const GeoPoint& p2, const GeoPoint& centre,
                             const GeoPoint& onCircle);

// True when `position` lies within the rhumb-line distance from it to
// `tolerance` of the segment A-B: measured to the segment's nearest point,
// or to its nearer end when the position projects beyond an end. False for
// a segment of no length.
bool GeoSegmentsNear(const GeoPoint& a, const GeoPoint& b, const GeoPoint& position,
                     const GeoPoint& tolerance);

// Entry and exit of the line through A and B into the quadrilateral with
// the corners in order round it (degrees, no date-line shift): the first
// crossing of an edge (strictly inside it) goes to `second`, the next to
// `first`; with `stopAtB` and the crossing before B, B itself is given.
// Nothing is done unless both outputs are given, A differs from B and the
// corners are distinct. Returns the number of crossings written (0..2).
int GeoSegmentQuadCrossings(const GeoPoint& a, const GeoPoint& b, const GeoPoint corners[4],
                            bool stopAtB, GeoPoint* first, GeoPoint* second);

}  // namespace kovren

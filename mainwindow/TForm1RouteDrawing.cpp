// Route legs on the main chart (see RouteDrawing.h).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>

#include "mainwindow/DrawingBasics.h"
#include "mainwindow/OverlayPass.h"
#include "mainwindow/OverlayPrimitives.h"
#include "mainwindow/RouteDrawing.h"
#include "alerts/forms/TAlarmDlg.h"
#include "platform/vcl/TCanvas.h"
#include "platform/zeza/Geodesy.h"
#include "platform/zeza/TGeoPolygone.h"
#include "shell/Geometry.h"
#include "shell/GlobalTables.h"
#include "shell/RhumbLegClip.h"
#include "routes/RouteMonitor.h"
#include "routes/TWpDlg.h"
#include "shell/SensorOffsets.h"
#include "shell/Settings.h"
#include "weather/forms/TSWRoutingDlg.h"
#include "weather/forms/TWeatherDlg2.h"

namespace kovren {

using namespace vcl;
using zeza::s52::Colour;

RouteDrawSwitches RouteDrawState;
R_typ* RouteBeingDrawn = nullptr;
bool RouteBeingDrawnIsPrimary = true;
GeoPoint NearestGreatCirclePoint;
int HighestRoutePixel = 0;

namespace {

// Lane joins look at the last (or first) 2 NM of a leg.
constexpr double kJoinNm = 2.0;
// Great-circle legs are drawn in pieces of at most this length.
constexpr double kGreatCirclePieceNm = 300.0;

bool IsZero(const GeoPoint& g) { return g.x == 0 && g.y == 0; }

// Screen point of g plus the drag offset; `fallback` when it cannot be
// converted.
POINT Screen(const GeoPoint& g, int dx, int dy, POINT fallback = POINT{0, 0}) {
  POINT p = fallback;
  if (ChartDisplay.toScreen) ChartDisplay.toScreen(g, &p);
  return POINT{p.x + dx, p.y + dy};
}

double LaneNm(const R_typ& r, int i) { return (r.wp[i].lane ? r.wp[i].lane : r.stdLane) * 0.01; }
double TurnNm(const R_typ& r, int i) { return (r.wp[i].turn ? r.wp[i].turn : r.stdTurn) * 0.01; }
double SpeedKn(const R_typ& r, int i) { return (r.wp[i].speed ? r.wp[i].speed : r.stdSpeed) * 0.1; }

// Where the leg from waypoint i begins and where the leg into waypoint i
// ends (its turn points; the position where no turn was computed).
GeoPoint LegStart(const R_typ& r, int i) { return IsZero(r.wp[i].turnEnd) ? r.wp[i].pos : r.wp[i].turnEnd; }
GeoPoint LegEnd(const R_typ& r, int i) { return IsZero(r.wp[i].turnStart) ? r.wp[i].pos : r.wp[i].turnStart; }

// The course change at waypoint i (incoming - outgoing) in 0..360.
double CourseChange(const R_typ& r, int i) {
  double c = r.wp[i - 1].course - r.wp[i].course;
  while (c < 0) c += 360;
  while (c >= 360) c -= 360;
  return c;
}

bool SegmentMeetsRect(POINT a, POINT b, const RECT& r) {
  // The closed segment against the closed rectangle.
  double t0 = 0, t1 = 1;
  const double q[4] = {double(a.x - r.left), double(r.right - a.x), double(a.y - r.top), double(r.bottom - a.y)};
  return NarrowToRect(b.x - a.x, b.y - a.y, q, &t0, &t1) && t0 <= t1;
}

// The pen of route lines: route 1 dashed width 2, others dotted width 1.
struct LinePen {
  TColor colour = 0;
  int style = 1;
  int width = 2;
};

LinePen LegPen(bool primary) {
  return primary ? LinePen{Token(Colour::PLRTE), 1, 2} : LinePen{Token(Colour::APLRT), 2, 1};
}

// Walks the rhumb line A-B in sections of the rule's step; a section is
// drawn when its screen length (|dx| + |dy|) is below twice that of the
// section before (the first is compared with the rule's limit), else the
// line counts as cut. `onSection` sees every drawn section's geographic
// and screen ends.
struct WalkResult {
  bool cut = false;
  int sections = 0;
};
WalkResult WalkRhumbLine(TCanvas* canvas, const GeoPoint& a, const GeoPoint& b, const LegSectionRule& rule,
                         const LinePen& pen, int dx, int dy,
                         const std::function<void(const GeoPoint&, POINT, POINT)>& onSection) {
  WalkResult w;
  double previous = rule.firstLimit;
  GeoPoint c = a, d{};
  auto piece = [&](const GeoPoint& from, const GeoPoint& to) {
    const POINT pc = Screen(from, dx, dy), pd = Screen(to, dx, dy);
    const double length = std::abs(pd.x - pc.x) + std::abs(pd.y - pc.y);
    ++w.sections;
    if (length < 2 * previous) {
      DrawStyledLine(canvas, pen.colour, pen.style, pc.x, pc.y, pd.x, pd.y, pen.width);
      if (onSection) onSection(from, pc, pd);
    } else {
      w.cut = true;
    }
    previous = length;
  };
  // ClipRhumbLeg answers false once the rest is one section or less, so a
  // leg of a whole number of sections ends.
  while (rule.stepNm > 0 && ClipRhumbLeg(c, b, rule.stepNm, &d)) {
    piece(c, d);
    c = d;
  }
  piece(c, b);
  return w;
}

// Draws the turn arc around `centre` of pixel radius r from one radial
// point to another, counter-clockwise (GDI), as a two-pixel line.
void TurnArc(TCanvas* canvas, POINT centre, int r, POINT from, POINT to) {
  for (const POINT s : {POINT{0, 0}, POINT{1, 0}, POINT{0, 1}})
    canvas->Arc(centre.x - r + s.x, centre.y - r + s.y, centre.x + r + s.x, centre.y + r + s.y, from.x + s.x,
                from.y + s.y, to.x + s.x, to.y + s.y);
}

TColor LaneColour(uint8_t flags, int dangerBit, int greyBit, int markBit) {
  if (flags & greyBit) return static_cast<TColor>(clGrayText);
  if (flags & dangerBit) return Token(Colour::DNGHL);
  if (flags & markBit) return Token(Colour::CHYLW);
  return Token(Colour::ARPAT);
}

GeoPoint Offset(const GeoPoint& g, double courseDeg, int side, double nm) {
  return RL_DirPosComputation(g, Rad(courseDeg + 90.0 * side), nm);
}

// The lane segments of the leg from waypoint i near its start (turn end to
// 2 NM on) or near its end (2 NM before the next turn start to it), at
// cross-track limit `nm` on `side` (+1 starboard, -1 port).
// Each leg's lanes need the segments of the leg before and after it, so
// every segment is asked for twice on consecutive legs: the last few are
// kept with everything they are computed from.
struct LaneSegmentMemo {
  GeoPoint s, e;
  double course = 0, lane = 0;
  int side = 0;
  bool nearStart = false;
  GeoPoint a, b;
};

template <class Compute>
void LaneSegment(const R_typ& r, int i, int side, bool nearStart, GeoPoint* a, GeoPoint* b, Compute&& compute) {
  thread_local std::array<LaneSegmentMemo, 8> memo{};
  thread_local size_t next = 0;
  const GeoPoint s = LegStart(r, i), e = LegEnd(r, i + 1);
  const double course = r.wp[i].course, lane = LaneNm(r, i);
  for (const LaneSegmentMemo& m : memo)
    if (m.side == side && m.nearStart == nearStart && m.course == course && m.lane == lane && m.s.x == s.x &&
        m.s.y == s.y && m.e.x == e.x && m.e.y == e.y) {
      *a = m.a;
      *b = m.b;
      return;
    }
  double length = 0;
  RL_InvPosComputation(s, e, &length);
  compute(s, e, course, lane, length, a, b);
  memo[next] = LaneSegmentMemo{s, e, course, lane, side, nearStart, *a, *b};
  next = (next + 1) % memo.size();
}

void LaneSegmentNearStart(const R_typ& r, int i, int side, GeoPoint* a, GeoPoint* b) {
  LaneSegment(r, i, side, true, a, b,
              [&](GeoPoint s, GeoPoint e, double course, double lane, double length, GeoPoint* pa, GeoPoint* pb) {
                const GeoPoint near = length > kJoinNm ? RL_DirPosComputation(s, Rad(course), kJoinNm) : e;
                *pa = Offset(s, course, side, lane);
                *pb = Offset(near, course, side, lane);
              });
}
void LaneSegmentNearEnd(const R_typ& r, int i, int side, GeoPoint* a, GeoPoint* b) {
  LaneSegment(r, i, side, false, a, b,
              [&](GeoPoint s, GeoPoint e, double course, double lane, double length, GeoPoint* pa, GeoPoint* pb) {
                const GeoPoint near = length > kJoinNm ? RL_DirPosComputation(e, Rad(course + 180), kJoinNm) : s;
                *pa = Offset(near, course, side, lane);
                *pb = Offset(e, course, side, lane);
              });
}

bool SmallTurn(const R_typ& r, int i) {
  double c = CourseChange(r, i);
  if (c > 180) c = 360 - c;
  if (LaneNm(r, i - 1) != LaneNm(r, i)) return c < 110;
  const double radius = TurnNm(r, i);
  if (radius < 0.2) return c < 85;
  if (radius < 0.5) return c < 40;
  return c < 25;
}

// The corner between the incoming and the outgoing lane of one side at
// waypoint i: where the extended lane lines cross beyond both segments, an
// arc around the turn centre (a large turn) or a curve through the halves
// towards the crossing (a small turn); otherwise a straight line.
void LaneCorner(TCanvas* canvas, const R_typ& r, int i, int side, int join, const GeoPoint& crossing,
                const GeoPoint& inEnd, const GeoPoint& outStart, int dx, int dy) {
  const POINT a = Screen(inEnd, dx, dy), b = Screen(outStart, dx, dy);
  canvas->Pen->Style = psSolid;
  canvas->Pen->Width = 1;
  canvas->Pen->Color = LaneColour(r.wp[i].dangerFlags, 0x02, 0x08, 0x20);
  if (join != 7) {
    canvas->MoveTo(a.x, a.y);
    canvas->LineTo(b.x, b.y);
    return;
  }
  if (SmallTurn(r, i)) {
    const POINT x = Screen(crossing, dx, dy);
    const TPoint pts[4] = {TPoint(a.x, a.y), TPoint(a.x + (x.x - a.x) / 2, a.y + (x.y - a.y) / 2),
                           TPoint(b.x + (x.x - b.x) / 2, b.y + (x.y - b.y) / 2), TPoint(b.x, b.y)};
    canvas->PolyBezier(pts);
    return;
  }
  // The side inside the turn gets radius R - L, the outside R + L (a turn to
  // starboard has its inside to starboard).
  const double change = CourseChange(r, i);
  const bool starboardTurn = change > 180;
  const bool inside = (side > 0) == starboardTurn;
  const double R = TurnNm(r, i), L = LaneNm(r, i);
  const double radius = inside && R > L ? R - L : R + L;
  const int rp = Trunc(radius * ChartDisplay.pixelsPerMile) + 1;
  const POINT c = Screen(r.wp[i].turnCentre, dx, dy);
  if (starboardTurn)
    canvas->Arc(c.x - rp, c.y - rp, c.x + rp, c.y + rp, b.x, b.y, a.x, a.y);
  else
    canvas->Arc(c.x - rp, c.y - rp, c.x + rp, c.y + rp, a.x, a.y, b.x, b.y);
}

struct LegGeometry {
  const R_typ* r = nullptr;
  int i = 0;
  GeoPoint s, e;
  double distance = 0, bearingRad = 0, lane = 0;
  LegSectionRule rule;
  int dx = 0, dy = 0;
};

// Step 14: the lanes on both sides of the leg.
bool DrawLanes(TCanvas* canvas, const LegGeometry& g, const LinePen& legPen) {
  const R_typ& r = *g.r;
  const int i = g.i;
  const double course = r.wp[i].course;
  LinePen pen = legPen;
  pen.colour = LaneColour(r.wp[i].dangerFlags, 0x01, 0x04, 0x10);
  if (RouteDrawState.checkDialogShowsRoute) {
    pen.style = 2;
    pen.width = 1;
  }
  const POINT own = Screen(g.s, g.dx, g.dy);
  bool drawn = false;
  for (int side : {+1, -1}) {
    GeoPoint start = Offset(g.s, course, side, g.lane), end = Offset(g.e, course, side, g.lane);
    int join = 0;
    GeoPoint crossing{}, inEnd{};
    if (i >= 1) {
      GeoPoint ia, ib, oa, ob;
      LaneSegmentNearEnd(r, i - 1, side, &ia, &ib);
      LaneSegmentNearStart(r, i, side, &oa, &ob);
      inEnd = ib;
      join = GeoSegmentIntersection(ia, ib, oa, ob, &crossing);
      if (join == 1) start = crossing;
    }
    if (i < r.count - 2) {
      GeoPoint na, nb, la, lb;
      LaneSegmentNearStart(r, i + 1, side, &na, &nb);
      LaneSegmentNearEnd(r, i, side, &la, &lb);
      GeoPoint next{};
      if (GeoSegmentIntersection(la, lb, na, nb, &next) == 1) end = next;
    }
    const POINT ps = Screen(start, g.dx, g.dy);
    if (ChartDisplay.scaleLevel >= 17 || (ps.x == own.x && ps.y == own.y)) continue;
    WalkRhumbLine(canvas, start, end, g.rule, pen, g.dx, g.dy, nullptr);
    if (i >= 1 && join != 1) LaneCorner(canvas, r, i, side, join, crossing, inEnd, start, g.dx, g.dy);
    drawn = true;
  }
  return drawn;
}

// Step 13: the wheel-over line ahead of waypoint i and its label.
bool DrawWheelOver(TCanvas* canvas, const LegGeometry& g) {
  const R_typ& r = *g.r;
  const int i = g.i;
  const RouteDrawSwitches& s = RouteDrawState;
  const bool lastLegCurrent = r.count == i + 2 && s.currentLeg == i + 1;
  if (!s.wheelOver || i < 1 || !RouteBeingDrawnIsPrimary || (i != s.currentLeg && !lastLegCurrent)) return false;
  const double w0 = std::max(0, s.wheelOverSetting) * 0.01;
  const double incoming = r.wp[i - 1].course, course = r.wp[i].course;
  GeoPoint t = RL_DirPosComputation(LegEnd(r, i), Rad(incoming + 180), w0);
  double change = CourseChange(r, i);
  if (change > 180) change -= 360;
  double lineCourse = incoming + 90, half = 1.5 * g.lane;
  if (lastLegCurrent) {
    t = r.wp[i + 1].pos;
    lineCourse = course + 90;
  } else if (std::abs(change) > 15 && s.wheelOverSetting >= 0) {
    const double sine = std::sin(Rad(std::abs(change)));
    half = std::max(0.1, sine > 0 ? 1.5 * g.lane / sine : 0.1);
    lineCourse = course;
  }
  if (s.wheelOverSetting < 0 || s.currentLeg >= r.count - 1) return false;
  const POINT a = Screen(RL_DirPosComputation(t, Rad(lineCourse), half), g.dx, g.dy);
  const POINT b = Screen(RL_DirPosComputation(t, Rad(lineCourse + 180), half), g.dx, g.dy);
  canvas->Pen->Style = psSolid;
  canvas->Pen->Width = 1;
  canvas->MoveTo(a.x, a.y);
  canvas->LineTo(b.x, b.y);
  if (s.wheelOverTime >= 0) {
    char text[24];
    std::snprintf(text, sizeof text, "WO %04d", s.wheelOverTime);
    canvas->Brush->Style = bsClear;
    canvas->Font->Color = Token(Colour::NINFO);
    canvas->Font->Size = Trunc(ResFactMapFactor() * 15);
    canvas->TextOut(std::max(a.x, b.x) + 10, a.y - 12, text);
  }
  return true;
}

// Step 2: with the route check display on, a leg other than the current
// one is skipped when its area (turn start, waypoint, turn end, next turn
// start) lies wholly outside the view. The area is taken as its bounding
// box widened by what is drawn around the leg (lanes, their corners and
// the wheel-over line reach some cross-track limits out), so that a view
// inside a wide turn or on a lane alone still gets the leg.
bool LegOutsideView(const R_typ& r, int i, int dx, int dy) {
  if (!RouteDrawState.routeCheckDisplay || i == RouteDrawState.currentLeg) return false;
  const GeoPoint corners[4] = {LegEnd(r, i), r.wp[i].pos, LegStart(r, i), LegEnd(r, i + 1)};
  double left = 1e18, top = 1e18, right = -1e18, bottom = -1e18;
  for (const GeoPoint& c : corners) {
    const POINT p = Screen(c, dx, dy);
    left = std::min<double>(left, p.x);
    right = std::max<double>(right, p.x);
    top = std::min<double>(top, p.y);
    bottom = std::max<double>(bottom, p.y);
  }
  const double margin = 6 * std::max(LaneNm(r, i), i > 0 ? LaneNm(r, i - 1) : 0.0) * ChartDisplay.pixelsPerMile + 20;
  const RECT& v = ChartDisplay.viewRect;
  return right + margin < v.left || left - margin > v.right || bottom + margin < v.top || top - margin > v.bottom;
}

}  // namespace

LegSectionRule LegSections(int scaleLevel, float pixelsPerMile, int viewWidth) {
  if (scaleLevel >= 20) return {400.0, viewWidth / 3};
  if (scaleLevel < 14) return {20.0, Trunc(pixelsPerMile * 20 * 1.5)};
  return {200.0, Trunc(pixelsPerMile * 200 * 1.5)};
}

LegDrawResult DrawRoute(TCanvas* canvas, int i, bool withLanes, int dx, int dy) {
  LegDrawResult result;
  R_typ* route = RouteBeingDrawn;
  if (!canvas || !route || i < 0 || i + 1 >= route->count || i + 1 >= kMaxRouteWaypoints) return result;
  const R_typ& r = *route;
  const WP_typ& w = r.wp[i];
  if (w.screenX == r.wp[i + 1].screenX && w.screenY == r.wp[i + 1].screenY) return result;
  if (LegOutsideView(r, i, dx, dy)) return result;
  const LinePen pen = LegPen(RouteBeingDrawnIsPrimary);
  canvas->Pen->Color = pen.colour;
  canvas->Pen->Style = RouteBeingDrawnIsPrimary ? psDash : psDot;
  canvas->Pen->Width = 1;
  LegGeometry g;
  g.r = route;
  g.i = i;
  g.dx = dx;
  g.dy = dy;
  g.lane = LaneNm(r, i);
  g.s = LegStart(r, i);
  g.e = LegEnd(r, i + 1);
  const POINT ps = Screen(g.s, dx, dy), pe = Screen(g.e, dx, dy);
  if (ps.x == pe.x && ps.y == pe.y) return result;
  RL_InvPosComputation(g.s, g.e, &g.distance, &g.bearingRad);
  // While a route is being drawn, the leg after the waypoint monitoring
  // heads for runs on in the course of the leg into it.
  if (r.state == 2 && i + 1 == RouteDrawState.approachedWaypoint) route->wp[i + 1].course = w.course;
  const RECT& view = ChartDisplay.viewRect;
  // Turn arc at waypoint i with its turn start and end marks.
  if (i >= 1) {
    const POINT c = Screen(w.turnCentre, dx, dy);
    const int rp = Trunc(TurnNm(r, i) * ChartDisplay.pixelsPerMile + 0.5);
    const POINT ts = Screen(LegEnd(r, i), dx, dy), te = Screen(LegStart(r, i), dx, dy);
    if (ts.x != te.x || ts.y != te.y) {
      canvas->Pen->Style = psSolid;
      if (CourseChange(r, i) > 180)
        TurnArc(canvas, c, rp, te, ts);
      else
        TurnArc(canvas, c, rp, ts, te);
      canvas->Brush->Style = bsClear;
      for (const POINT& p : {ts, te}) canvas->Rectangle(p.x - 2, p.y - 2, p.x + 2, p.y + 2);
      result.turnArc = true;
    }
  }
  g.rule = LegSections(ChartDisplay.scaleLevel, ChartDisplay.pixelsPerMile, view.right);
  // Label segment: around the middle of the leg, moved to the part of the
  // leg inside the view.
  const double h = g.distance / 2, m = std::min(g.rule.stepNm, h);
  GeoPoint labelA = RL_DirPosComputation(g.s, g.bearingRad, h - m);
  GeoPoint labelB = RL_DirPosComputation(g.s, g.bearingRad, h + m);
  bool startSet = false, endSet = false;
  const WalkResult walk = WalkRhumbLine(canvas, g.s, g.e, g.rule, pen, dx, dy,
                                        [&](const GeoPoint& c, POINT pc, POINT pd) {
                                          const bool in = SegmentMeetsRect(pc, pd, view);
                                          if (in && !startSet) {
                                            labelA = c;
                                            startSet = true;
                                          } else if (!in && startSet && !endSet) {
                                            labelB = c;
                                            endSet = true;
                                          }
                                        });
  if (startSet && !endSet) labelB = g.e;
  result.sections = walk.sections;
  result.cut = walk.cut;
  result.drawn = true;
  const POINT la = Screen(labelA, dx, dy), lb = Screen(labelB, dx, dy);
  const int level = ChartDisplay.scaleLevel;
  // The weather windows cover the chart: the course labels give way to the
  // weather window, the arrows and lanes to either of them, on all but the
  // largest scales.
  const bool weatherWindow = RouteDrawState.weatherWindowShown;
  const bool weather = weatherWindow || RouteDrawState.weatherRoutingShown;
  if (RouteBeingDrawnIsPrimary && level < 20 && g.distance * ChartDisplay.pixelsPerMile >= 100 &&
      (!weatherWindow || level < 16) && (RouteDrawState.trackControl || RouteDrawState.infoLane)) {
    char course[16], speed[24];
    std::snprintf(course, sizeof course, "%03dT", Trunc(w.course + 0.5));
    std::snprintf(speed, sizeof speed, "%.1fkn", SpeedKn(r, i));
    DrawInfoLabel(canvas, course, true, true, speed, w.course - ChartDisplay.chartRotation, la.x, la.y, lb.x, lb.y);
    result.courseLabel = true;
  }
  if (!weather || level < 16) {
    canvas->Pen->Color = pen.colour;
    canvas->Pen->Style = psSolid;
    canvas->Pen->Width = 1;
    DrawLegArrow(canvas, 1, true, g.bearingRad, la.x, la.y, lb.x, lb.y);
    result.arrow = true;
  }
  canvas->Pen->Color = pen.colour;
  result.wheelOverLine = DrawWheelOver(canvas, g);
  if (withLanes && g.lane > 0 && RouteDrawState.lanes && !weather) result.lanes = DrawLanes(canvas, g, pen);
  canvas->Pen->Style = psSolid;
  canvas->Pen->Width = 1;
  if (!result.cut) {
    AddDirtyRect(view.left, view.top, view.right, view.bottom);
  } else {
    const int half = result.lanes ? Trunc(g.lane * ChartDisplay.pixelsPerMile) + 20 : 1;
    AddDirtyRect(ps.x - half, ps.y - half, ps.x + half, ps.y + half);
    AddDirtyRect(pe.x - half, pe.y - half, pe.x + half, pe.y + half);
  }
  return result;
}

bool DrawGreatCircleLegs(TCanvas* canvas, int i, int dx, int dy, int penWidth) {
  const R_typ* route = RouteBeingDrawn;
  if (!canvas || !route || i < 0 || i + 1 >= route->count) return false;
  const R_typ& r = *route;
  double d = 0;
  InvPosComputation(r.wp[i].pos, r.wp[i + 1].pos, &d);
  const int n = Trunc(d / kGreatCirclePieceNm) + 1;
  TGeoPolygone points;
  // A step a little above d / n, so that rounding adds no point next to
  // the end.
  if (getOrtodromia(&points, r.wp[i].pos, r.wp[i + 1].pos, d / n + 0.01) <= 2) return false;
  canvas->Pen->Color = LegPen(RouteBeingDrawnIsPrimary).colour;
  canvas->Pen->Width = penWidth;
  canvas->Pen->Style = psSolid;
  const POINT first{r.wp[i].screenX + dx, r.wp[i].screenY + dy};
  canvas->MoveTo(first.x, first.y);
  double nearest = 99999.9;
  const GeoPoint own = OwnShipPoint;
  for (size_t k = 1; k < points.count(); ++k) {
    const GeoPoint& g = points.point(k);
    float distance = 0, bearing = 0;
    RhumbBearingDistance(distance, bearing, own, g);
    if (distance < nearest) {
      nearest = distance;
      NearestGreatCirclePoint = g;
    }
    const POINT p = Screen(g, dx, dy);
    canvas->LineTo(p.x, p.y);
    HighestRoutePixel = std::min(HighestRoutePixel, p.y - 4);
  }
  if (r.state == 3) {
    canvas->Pen->Width = 1;
    canvas->Pen->Style = psDot;
    canvas->LineTo(first.x, first.y);
    canvas->Pen->Style = psSolid;
  }
  const RECT& v = ChartDisplay.viewRect;
  AddDirtyRect(v.left, v.top, v.right, v.bottom);
  return true;
}

void ProjectRouteWaypoints(R_typ& route) {
  const int count = std::min(route.count, kMaxRouteWaypoints);
  for (int k = 0; k < count; ++k) {
    POINT p{route.wp[k].screenX, route.wp[k].screenY};
    if (ChartDisplay.toScreen) ChartDisplay.toScreen(route.wp[k].pos, &p);
    route.wp[k].screenX = p.x;
    route.wp[k].screenY = p.y;
  }
}

void DrawRouteLegs(TCanvas* canvas, R_typ& route, bool primary, int dx, int dy) {
  if (!canvas || route.number == 0 || route.count < 2) return;
  const int count = std::min(route.count, kMaxRouteWaypoints);
  ProjectRouteWaypoints(route);
  R_typ* previous = RouteBeingDrawn;
  const bool previousPrimary = RouteBeingDrawnIsPrimary;
  RouteBeingDrawn = &route;
  RouteBeingDrawnIsPrimary = primary;
  for (int k = 0; k + 1 < count; ++k) {
    if (route.wp[k].legKind == 1 && DrawGreatCircleLegs(canvas, k, dx, dy, primary ? 2 : 1)) continue;
    DrawRoute(canvas, k, true, dx, dy);
  }
  RouteBeingDrawn = previous;
  RouteBeingDrawnIsPrimary = previousPrimary;
}

void DrawRoutesOnChart(TCanvas* canvas) {
  RouteDrawSwitches& s = RouteDrawState;
  s.lanes = !WpDlg || WpDlg->ckShowLanes->Checked;
  s.weatherWindowShown = WeatherDlg2 && WeatherDlg2->Visible;
  s.weatherRoutingShown = SWRoutingDlg && SWRoutingDlg->Visible;
  s.trackControl = Settings.tc_ap_type != 3;
  s.infoLane = Settings.info_lane;
  // The route check's findings on display: legs away from the view are
  // left out.
  s.routeCheckDisplay = Settings.routeHighlightSwitch;
  const bool monitored = PrimaryRoute.state == 1 && PrimaryRoute.count >= 2;
  s.currentLeg = monitored ? RouteMon.toWaypoint - 1 : -1;
  s.approachedWaypoint = RouteMon.toWaypoint;
  s.wheelOver = monitored;
  s.wheelOverSetting = Settings.wol_dist;
  // The label gives the arrival minute at the wheel-over (hhmm).
  s.wheelOverTime = monitored ? RouteMon.wheelOverArrivalClock : -1;
  const bool checkShown = AlarmDlg && AlarmDlg->Visible;
  HighestRoutePixel = ChartDisplay.viewRect.bottom;
  s.checkDialogShowsRoute = checkShown && AlarmDlg->page == 1;
  DrawRouteLegs(canvas, PrimaryRoute, true, 0, 0);
  s.checkDialogShowsRoute = checkShown && AlarmDlg->page == 2;
  DrawRouteLegs(canvas, SecondaryRoute, false, 0, 0);
}

}  // namespace kovren

// Cutting a route into the route check's corridor pieces and starting the
// check on the main chart view.
#include "mainwindow/DrawingBasics.h"
#include "mainwindow/RouteCheckFrontEnd.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "chartview/MapView.h"
#include "platform/zeza/Geodesy.h"
#include "shell/Geometry.h"
#include "shell/RhumbLegClip.h"

namespace kovren {

namespace {

// Turn band steps and the small-turn limit, degrees.
constexpr double kTurnStepDeg = 18.0;
constexpr double kSmallTurnDeg = 15.0;
// Length of each leg edge next to a turn searched for the inner corner, NM.
constexpr double kInnerCornerReachNm = 2.0;

double Normalise(double deg) {
  while (deg < 0) deg += 360.0;
  while (deg >= 360.0) deg -= 360.0;
  return deg;
}
double NormaliseRad(double rad) {
  while (rad < 0) rad += 2 * kPi;
  while (rad >= 2 * kPi) rad -= 2 * kPi;
  return rad;
}
// The point at `bearingDeg` and `distanceNm` from x.
GeoPoint P(const GeoPoint& x, double bearingDeg, double distanceNm) {
  return DirPosComputation(x, deg2rad(Normalise(bearingDeg)), distanceNm);
}
double Lane(const R_typ& r, int i) { return (r.wp[i].lane ? r.wp[i].lane : r.stdLane) * 0.01; }
double Radius(const R_typ& r, int i) { return (r.wp[i].turn ? r.wp[i].turn : r.stdTurn) * 0.01; }

// The edges of the outgoing leg of waypoint i.
struct LegEdges {
  GeoPoint A1, A2, A3, B1, B2, B3, C1, C2;
};

// The turn area at waypoint i (i >= 1); moves the leg's start corners to
// the inner corner when the edges cross.
TRouteCheckLeg TurnArea(const R_typ& route, int i, double w, double W, double R, double c,
                        double d, LegEdges& e) {
  const WP_typ& at = route.wp[i];
  const WP_typ& before = route.wp[i - 1];
  const double wp = Lane(route, i - 1), cp = before.course;
  const GeoPoint S = at.turnStart;
  GeoPoint S0 = before.turnEnd;
  if (d > kInnerCornerReachNm) {
    double back = 0;
    RL_InvPosComputation(S, before.turnEnd, nullptr, &back);
    S0 = RL_DirPosComputation(S, back, kInnerCornerReachNm);
  }
  GeoPoint D1 = P(S0, cp + 90, wp), D2 = P(S, cp + 90, wp);
  GeoPoint D3 = P(S0, cp - 90, wp), D4 = P(S, cp - 90, wp);
  double t = cp - c;
  if (t < 0) t += 360;
  const bool port = t <= 180;
  double a0 = port ? Normalise(c + 90) : Normalise(cp + 270);
  double a1 = port ? Normalise(cp + 90) : Normalise(c + 270);
  if (a1 < a0) a1 += 360;
  GeoPoint X;
  bool inner = false;
  if (port) {
    if (GeoSegmentIntersection(D3, D4, e.B1, e.B3, &X) == kSegmentsCross) {
      inner = true;
      e.B1 = D4 = e.C2 = X;
    } else if (R <= w) {
      inner = true;
      X = e.B1;
    }
  } else {
    if (GeoSegmentIntersection(D1, D2, e.A1, e.A3, &X) == kSegmentsCross) {
      inner = true;
      e.A1 = D2 = e.C1 = X;
    } else if (R <= w) {
      inner = true;
      X = e.A1;
    }
  }
  std::vector<GeoPoint> polygon;
  if (a1 - a0 <= kSmallTurnDeg || at.turnStart == at.turnEnd) {
    if (inner && port)
      polygon = {D2, e.C1, X, D2};
    else if (inner)
      polygon = {X, e.C2, D4, X};
    else
      polygon = {D2, e.C1, e.C2, D4, D2};
  } else {
    const double k = std::cos(deg2rad(9.0));
    const double outer = (R + W) / k, innerRadius = (R - W) * k;
    std::vector<double> bearings;
    for (double a = a0; a < a1; a += kTurnStepDeg) bearings.push_back(a >= 360 ? a - 360 : a);
    bearings.push_back(a1 >= 360 ? a1 - 360 : a1);
    if (inner)
      polygon.push_back(X);
    else
      for (double a : bearings) polygon.push_back(P(at.turnCentre, a, innerRadius));
    for (auto it = bearings.rbegin(); it != bearings.rend(); ++it)
      polygon.push_back(P(at.turnCentre, *it, outer));
  }
  TRouteCheckLeg piece;
  piece.waypointIndex = i;
  piece.pieceIndex = 0;
  piece.turnArea = true;
  piece.laneHalfWidth = W;
  piece.corridor = std::move(polygon);
  piece.pointCount = static_cast<int32_t>(piece.corridor.size());
  return piece;
}

// The sections of the straight part L0 to L1, from the start corners on.
void LegSections(int i, double w, const GeoPoint& L0, const GeoPoint& L1, const LegEdges& e,
                 std::vector<TRouteCheckLeg>* out) {
  TRouteCheckLeg piece;
  piece.waypointIndex = i;
  piece.pieceIndex = 1;
  piece.laneHalfWidth = w;
  GeoPoint p0 = e.B1, p1 = e.A1, start = L0, cut;
  double b = 0;
  auto append = [&](const GeoPoint& p2, const GeoPoint& p3) {
    piece.corridor = {p0, p1, p2, p3, p0};
    piece.pointCount = 5;
    out->push_back(piece);
    ++piece.pieceIndex;
  };
  // The walk ends when a cut would reach L1.
  while (ClipRhumbLeg(start, L1, kRouteCheckSectionNm, &cut, &b)) {
    const GeoPoint p2 = RL_DirPosComputation(cut, NormaliseRad(b + kPi / 2), w);
    const GeoPoint p3 = RL_DirPosComputation(cut, NormaliseRad(b - kPi / 2), w);
    append(p2, p3);
    p0 = p3;
    p1 = p2;
    start = cut;
  }
  append(e.A2, e.B2);
}

}  // namespace

void BuildRouteCheckLegs(const R_typ& route, int i, std::vector<TRouteCheckLeg>* out) {
  if (!out || i < 0 || i >= route.count - 1 || i + 1 >= kMaxRouteWaypoints) return;
  const WP_typ& here = route.wp[i];
  const WP_typ& next = route.wp[i + 1];
  if (next.pos == GeoPoint{0, 0} || here.pos == next.pos) return;
  const double w = Lane(route, i), R = Radius(route, i);
  const GeoPoint L0 = here.turnEnd, L1 = next.turnStart;
  double d = 0, beta = 0;
  RL_InvPosComputation(L0, L1, &d, &beta);
  const double W = i >= 1 ? std::max(w, Lane(route, i - 1)) : w;
  const double c = here.course;
  const GeoPoint T = d > kInnerCornerReachNm ? RL_DirPosComputation(L0, beta, kInnerCornerReachNm) : L1;
  LegEdges e{P(L0, c + 90, w), P(L1, c + 90, w), P(T, c + 90, w), P(L0, c - 90, w),
             P(L1, c - 90, w), P(T, c - 90, w), P(L0, c + 90, W), P(L0, c - 90, W)};
  if (i >= 1) out->push_back(TurnArea(route, i, w, W, R, c, d, e));
  if (!(L0 == L1)) LegSections(i, w, L0, L1, e, out);
}

RouteCheckStart StartRouteDangerCheck(R_typ& active, R_typ& other, bool route1, MapView* view,
                                      void (*recomputeTurns)(R_typ&), bool removeDuplicates,
                                      std::string* panelText) {
  (void)removeDuplicates;  // duplicates are always removed by the check
  if (active.number == 0 || active.count == 0) return RouteCheckStart::NotARoute;
  if (other.checkCountdown > 0) {
    active.checkCountdown = -1;
    return RouteCheckStart::Deferred;
  }
  if (panelText) *panelText = route1 ? "Checking route 1" : "Checking route 2";
  active.checkCountdown = kRouteCheckCountdown;
  if (recomputeTurns) recomputeTurns(active);
  if (view) {
    view->ClearRouteCheckLegs();
    std::vector<TRouteCheckLeg> pieces;
    for (int i = 0; i < active.count; ++i) BuildRouteCheckLegs(active, i, &pieces);
    for (const TRouteCheckLeg& piece : pieces) view->AddRouteCheckLeg(&piece);
    view->StartRouteCheck(route1);
  }
  return RouteCheckStart::Started;
}

}  // namespace kovren

#include "routes/RouteTurnGeometry.h"

#include <cmath>
#include <numbers>

#include "platform/zeza/Geodesy.h"
#include "shell/GlobalTables.h"
#include "shell/MainSettingsFile.h"
#include "shell/Settings.h"

using namespace kovren;

int32_t NextWaypointIndex = -1;
int32_t WheelOverDistanceMetres = 0;
bool RouteWarningFlag = false;

namespace {

double RhumbNm(const GeoPoint& a, const GeoPoint& b) { return RL_InvPosComputation(a, b); }

// Radius of the turn at a waypoint in 0.01 NM.
int RadiusHundredths(const R_typ& r, const WP_typ& w) { return w.turn != 0 ? w.turn : r.stdTurn; }

// Whether the course from `from` to `to` strays more than 10 degrees from
// `legCourse`.
bool StraysFromLeg(const GeoPoint& from, const GeoPoint& to, float legCourse) {
  float dist, course;
  RhumbBearingDistance(dist, course, from, to);
  const float diff = std::fabs(course - legCourse);
  return diff > 10 && diff < 350;
}

GeoPoint Along(const GeoPoint& from, double courseDeg, double distanceNm) {
  return RL_DirPosComputation(from, deg2rad(courseDeg), distanceNm);
}

}  // namespace

void RhumbBearingDistance(float& distanceNm, float& courseDeg, const GeoPoint& a,
                          const GeoPoint& b) {
  if (a == b) {
    distanceNm = courseDeg = 0;
    return;
  }
  double dist = 0, course = 0;
  RL_InvPosComputation(a, b, &dist, &course);
  double deg = rad2deg(course);
  if (deg < 0) deg += 360;
  if (deg >= 360) deg -= 360;
  distanceNm = static_cast<float>(dist);
  courseDeg = static_cast<float>(deg);
}

void ComputeWaypointTurn(int a) {
  if (a < 0 || a >= kMaxRouteWaypoints) return;
  R_typ& r = *ActiveRoute;
  WP_typ& w = r.wp[a];
  if (a == 0) {
    w.turnEnd = w.pos;
    return;
  }
  if (a == r.count) {
    w.turnStart = OwnShipPoint;
    return;
  }
  const WP_typ& prev = r.wp[a - 1];
  const bool last = a == r.count - 1;

  double t = (w.course + 180.0 - prev.course) * 0.5;
  double bisector;
  if (t > 90) {
    t = 180 - t;
    bisector = w.course + t;
  } else {
    bisector = w.course - t;
  }
  t = std::fabs(t);
  if (t == 0) t = 0.1;
  const double radiusNm = RadiusHundredths(r, w) * 0.01;

  if (w.delay > 0) {
    w.noTurnArc = 1;
  } else {
    w.noTurnArc = 0;
    const double tr = deg2rad(t);
    const double tangent = radiusNm / std::sin(tr) * std::cos(tr);
    const double centre = radiusNm / std::sin(tr);
    if (last && r.state != 2) {
      w.turnStart = w.turnEnd = w.turnCentre = w.pos;
    } else {
      w.turnStart = Along(w.pos, prev.course + 180.0, tangent);
      w.turnEnd = Along(w.pos, w.course, tangent);
      w.turnCentre = Along(w.pos, bisector, centre);
    }
    if (r.number != 0 && prev.legKind == 0 && StraysFromLeg(prev.turnEnd, w.turnStart, prev.course)) {
      w.noTurnArc = 1;
      RouteWarningFlag = true;
    }
    const WP_typ& next = r.wp[a + 1];
    if (next.turnStart.y > 0 && !last && StraysFromLeg(w.turnEnd, next.turnStart, w.course)) {
      w.noTurnArc = 1;
      RouteWarningFlag = true;
    }
  }
  if (w.noTurnArc) w.turnStart = w.turnEnd = w.turnCentre = w.pos;

  if (TrackControlAvailable()) {
    if ((w.turn != 0 && w.turn < Settings.tc_radius_min) ||
        (w.turn == 0 && r.stdTurn < Settings.tc_radius_min))
      w.noTurnArc = 1;
  }
  if (ActiveRoute == &PrimaryRoute && a == NextWaypointIndex)
    WheelOverDistanceMetres = static_cast<int32_t>(RhumbNm(w.pos, w.turnStart) * 1852.0);
}

void ComputeLegCourse(int a) {
  if (a < 0 || a >= kMaxRouteWaypoints) return;
  R_typ& r = *ActiveRoute;
  WP_typ& w = r.wp[a];
  if (a == r.count - 1) {
    w.straight = w.arcLength = 0;
    return;
  }
  w.straight = static_cast<float>(RhumbNm(w.turnEnd, r.wp[a + 1].turnStart));
  if (a == 0) {
    w.arcLength = 0;
    return;
  }
  double delta = std::fabs(w.course - r.wp[a - 1].course);
  if (delta > 180) delta = 360 - delta;
  w.arcLength = static_cast<float>(delta * RadiusHundredths(r, w) * 0.01 * std::numbers::pi / 180.0);
}

void CheckRouteTurnFlags(R_typ* route) {
  R_typ& r = route ? *route : *ActiveRoute;
  r.turnWarning = 0;
  for (int i = 0; i < r.count && i < kMaxRouteWaypoints; ++i)
    if (r.wp[i].noTurnArc && r.wp[i].delay == 0) {
      r.turnWarning = 1;
      return;
    }
}

void NearestLegSection(const GeoPoint& a, const GeoPoint& b, const GeoPoint& q,
                       LegSectionCache* cache, GeoPoint& sectionStart, GeoPoint& sectionEnd) {
  auto answer = [&](const GeoPoint& s, const GeoPoint& e) {
    sectionStart = s;
    sectionEnd = e;
    if (cache) *cache = LegSectionCache{true, a, b, s, e};
  };
  float length = 0, course = 0;
  RhumbBearingDistance(length, course, a, b);
  if (a == b || length < kLegSectionNm) {
    answer(a, b);
    return;
  }
  // The end of the section that starts at `s`, `done` NM along the leg.
  auto sectionAfter = [&](const GeoPoint& s, double done) {
    return done + kLegSectionNm >= length ? b : Along(s, course, kLegSectionNm);
  };
  auto measure = [&](const GeoPoint& s, const GeoPoint& e) { return RhumbNm(q, s) + RhumbNm(q, e); };

  if (cache && cache->valid && cache->legStart == a && cache->legEnd == b) {
    const GeoPoint cs = cache->sectionStart, ce = cache->sectionEnd;
    if (ce == b && RhumbNm(q, b) < kLegSectionNm) {
      answer(cs, ce);
      return;
    }
    if (ce != b && RhumbNm(q, b) < RhumbNm(cs, b)) {
      const GeoPoint ne = sectionAfter(ce, RhumbNm(a, ce));
      if (!(measure(ce, ne) < measure(cs, ce))) {
        answer(cs, ce);
        return;
      }
    }
  }

  GeoPoint bestStart = a, bestEnd = sectionAfter(a, 0);
  double best = measure(bestStart, bestEnd);
  GeoPoint s = bestEnd;
  double done = kLegSectionNm;
  while (!(bestEnd == b) && done < length) {
    const GeoPoint e = sectionAfter(s, done);
    const double m = measure(s, e);
    if (m > best) {
      answer(bestStart, bestEnd);
      return;
    }
    best = m;
    bestStart = s;
    bestEnd = e;
    s = e;
    done += kLegSectionNm;
    if (e == b) break;
  }
  // The walk reached B: the best section is the last one, which is also
  // the answer when Q lies ahead of its start.
  answer(bestStart, bestEnd);
}

int FindWaypointById(int number, const R_typ* route, int32_t routeNumber) {
  const R_typ& r = route ? *route : *ActiveRoute;
  const int count = r.count < kMaxRouteWaypoints ? r.count : kMaxRouteWaypoints;
  if (number < 0 || number >= count) return -1;
  const WP_typ& direct = r.wp[number];
  if (direct.srcPoint == number && (routeNumber == 0 || direct.srcRoute == routeNumber)) return number;
  for (int i = 0; i < count; ++i)
    if (r.wp[i].srcPoint == number && r.wp[i].srcRoute == routeNumber) return i;
  return -1;
}

bool RouteContainsId(int32_t routeNumber, const R_typ& route) {
  if (routeNumber == route.number) return true;
  if (!route.joined || route.count <= 0) return false;
  const int count = route.count < kMaxRouteWaypoints ? route.count : kMaxRouteWaypoints;
  for (int i = 0; i < count; ++i)
    if (route.wp[i].srcRoute == routeNumber) return true;
  return false;
}

bool IsWaypointOrderReversed(int32_t routeNumber, const R_typ& route) {
  const int count = route.count < kMaxRouteWaypoints ? route.count : kMaxRouteWaypoints;
  for (int i = 0; i + 1 < count; ++i)
    if (route.wp[i].srcRoute == routeNumber) return route.wp[i + 1].srcPoint < route.wp[i].srcPoint;
  return false;
}

#include "routes/LegTimes.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "platform/util/Text.h"
#include "platform/zeza/Geodesy.h"
#include "routes/CellEdit.h"
#include "routes/RouteMonitor.h"
#include "shell/Settings.h"

namespace kovren {

LegTableState LegTable;
GeoPoint RouteTimeMarker1, RouteTimeMarker2;
bool RouteTimeMarker1Shown = false, RouteTimeMarker2Shown = false;

namespace {

constexpr double kUnixEpochDateTime = 25569.0;  // 1970-01-01 as days since 1899-12-30

int64_t NowSeconds() { return LegTable.now ? LegTable.now() : static_cast<int64_t>(std::time(nullptr)); }

double LegNm(const WP_typ& wp) { return wp.arcLength + wp.straight; }

// Knots of the leg that starts at waypoint i.
double OwnSpeed(const R_typ& r, int i) { return (r.wp[i].speed != 0 ? r.wp[i].speed : r.stdSpeed) * 0.1; }

// The column's one conversion: local time of t less the ETA zone plus the
// system's zone offset (seconds west of UTC, what the local conversion
// takes off), so the standard offset cancels and the zone setting alone
// moves the clock; a daylight-saving hour stays in.
// FillLegTimes calls tzset first.
std::string EtaText(int64_t t) {
  const time_t shown = static_cast<time_t>(t - static_cast<int64_t>(static_cast<int8_t>(Settings.wp_t_eta)) * 3600 + timezone);
  tm local{};
  if (!localtime_r(&shown, &local)) return "---";
  return util::Format("%02d.  %02d:%02d", local.tm_mday, local.tm_hour, local.tm_min);
}

// The commit of a typed cell or changed defaults: the editor's own, else
// CommitCellEdit. The defaults' mark stays for the commit to see (it clears
// it once they are stored).
void RunCellCommit() {
  LegTable.editPending = false;
  if (LegTable.commitCellEdit) LegTable.commitCellEdit();
  else CommitCellEdit();
}

// Runs a waiting cell edit into the route it was typed for, before a query
// points ActiveRoute elsewhere; FillLegTable's own commit would store it
// into the other route.
void CommitWaitingEdit() {
  if (!(LegTable.editPending || LegTable.defaultsChanged)) return;
  RunCellCommit();
}

// Points ActiveRoute at a route for the scope and restores it.
class ActiveRouteScope {
 public:
  explicit ActiveRouteScope(R_typ* route) : saved_(ActiveRoute) {
    CommitWaitingEdit();
    ActiveRoute = route;
  }
  ~ActiveRouteScope() { ActiveRoute = saved_; }
  ActiveRouteScope(const ActiveRouteScope&) = delete;
  ActiveRouteScope& operator=(const ActiveRouteScope&) = delete;

 private:
  R_typ* saved_;
};

R_typ* RouteOf(int k) { return k == 1 ? &PrimaryRoute : &SecondaryRoute; }

// The route's reference offset in seconds (departure mode), else 0.
int64_t ReferenceOffset(int k, int64_t now) {
  if (!LegTable.departureMode) return 0;
  const double departure = k == 1 ? LegTable.departure1 : LegTable.departure2;
  const double nowShip = DateTimeOfSeconds(now) + Settings.time_zone * 10.0 / 1440.0;
  return static_cast<int64_t>(std::trunc((departure - nowShip) * 86400));
}

// The highest waypoint index whose arrival is not after s.
int LegIndexAt(const R_typ& r, int64_t s, int64_t off) {
  int i = r.count - 1;
  while (i > 0 && r.wp[i].secondsToGo + off > s) --i;
  return std::max(i, 0);
}

// Where the ship is `s` seconds after the reference, on leg i; `moving`
// false while it waits at the waypoint.
GeoPoint PositionOnLeg(const R_typ& r, int i, int64_t s, int64_t off, bool* moving = nullptr) {
  const double v = r.wp[i].speed != 0 ? r.wp[i].speed : r.stdSpeed;  // 0.1 kn
  double d = static_cast<double>(s - r.wp[i].secondsToGo - off - r.wp[i].delay * 60) * v / 36000.0;
  if (d < 0) d = 0;
  if (moving) *moving = d > 0;
  double courseDeg = r.wp[i].course;
  if (i < r.count - 1) {
    double distance = 0, course = 0;
    RL_InvPosComputation(r.wp[i].pos, r.wp[i + 1].pos, &distance, &course);
    courseDeg = rad2deg(course);
  }
  if (d == 0) return r.wp[i].pos;
  return RL_DirPosComputation(r.wp[i].pos, deg2rad(courseDeg), d);
}

}  // namespace

double DateTimeOfSeconds(int64_t seconds) { return kUnixEpochDateTime + static_cast<double>(seconds) / 86400.0; }
int64_t SecondsOfDateTime(double dateTime) {
  return static_cast<int64_t>(std::trunc((dateTime - kUnixEpochDateTime) * 86400.0));
}

void ReplaceZeroRouteDefaults(R_typ& route) {
  if (route.stdSpeed == 0) route.stdSpeed = 80;
  if (route.stdLane == 0) route.stdLane = 10;
  if (route.stdTurn == 0) route.stdTurn = 10;
}

bool FillLegTimes(LegTimesResult* result) {
  R_typ& r = *ActiveRoute;
  if (r.state == 0 || r.number == 0) return false;
  if (LegTable.editPending || LegTable.defaultsChanged) RunCellCommit();
  if (LegTable.commitPending) return false;
  tzset();  // the zone offset EtaText adds
  const int64_t start = NowSeconds();
  // Queries in departure mode count from the route's own start; the table
  // itself (a result wanted) keeps its ETAs from own ship or a typed ETA.
  const bool fromDeparture = LegTable.departureMode && !result;
  const int refRow = fromDeparture ? -1 : LegTable.etaRefRow;
  ReplaceZeroRouteDefaults(r);
  const int rows = std::clamp(r.count + (r.state == 2 ? 1 : 0), 0, kMaxRouteWaypoints);
  const int p = fromDeparture ? 0 : refRow < 0 ? RouteMon.toWaypoint : refRow - 1;
  LegTimesResult local;
  LegTimesResult& out = result ? *result : local;
  out = {};
  out.etaTexts.assign(rows, "---");
  double hours = 0;
  for (int i = 0; i < rows; ++i) {
    WP_typ& wp = r.wp[i];
    const double v = (i > 0 && r.wp[i - 1].speed != 0 ? r.wp[i - 1].speed : r.stdSpeed) * 0.1;
    if (i < r.count - 1) out.totalDistance += LegNm(wp);
    const double radius = (wp.turn != 0 ? wp.turn : r.stdTurn) / 100.0;
    if (radius > 0 && v > 0) wp.rateOfTurn10 = static_cast<int32_t>(std::trunc(v / radius * 57.29577951308232 / 60 * 10));
    if (!fromDeparture && i == RouteMon.toWaypoint && refRow < 0) {
      hours = v > 0 ? RouteMon.values.distanceToWheelOver / v : 0;
    } else if (p < i && i > 0 && v > 0) {
      hours += LegNm(r.wp[i - 1]) / v;
    }
    const double own = OwnSpeed(r, i);
    if (own > 0) out.totalHours += LegNm(wp) / own;
    out.totalHours += wp.delay / 60.0;
    if (i >= p && r.state != 2) {
      const int64_t base = refRow < 0 ? start : LegTable.etaReferenceTime;
      const int64_t t = static_cast<int64_t>(std::trunc(hours * 3600)) + base;
      wp.secondsToGo = static_cast<int32_t>(std::clamp<int64_t>(t - start, INT32_MIN, INT32_MAX));
      out.etaTexts[i] = EtaText(t);
      hours += wp.delay / 60.0;
    }
  }
  // Shown only: the waypoints before a typed reference, back from it.
  if (result && refRow > 1 && refRow - 1 < rows && r.state != 2) {
    int64_t t = LegTable.etaReferenceTime;
    for (int i = refRow - 2; i >= 0; --i) {
      const double own = OwnSpeed(r, i);
      t -= static_cast<int64_t>(std::trunc((own > 0 ? LegNm(r.wp[i]) / own : 0) * 3600)) + r.wp[i].delay * 60;
      out.etaTexts[i] = EtaText(t);
    }
  }
  return true;
}

int RoutePositionAtTime(int selector, double when) {
  if (selector == 0) {
    RouteTimeMarker1Shown = RouteTimeMarker2Shown = false;
    return -1;
  }
  if (selector < 1 || selector > 3) return -1;
  const int64_t now = NowSeconds();
  const int64_t s = static_cast<int64_t>(std::trunc((when - DateTimeOfSeconds(now)) * 86400));
  int code = 0;
  for (int k = 1; k <= 2; ++k) {
    bool& shown = k == 1 ? RouteTimeMarker1Shown : RouteTimeMarker2Shown;
    GeoPoint& marker = k == 1 ? RouteTimeMarker1 : RouteTimeMarker2;
    R_typ* route = RouteOf(k);
    if (!(selector & k) || route->count <= 0) {
      shown = false;
      continue;
    }
    const int64_t off = ReferenceOffset(k, now);
    ActiveRouteScope scope(route);
    code = 0;
    if (FillLegTimes()) {
      const R_typ& r = *route;
      const int last = std::min(r.count, kMaxRouteWaypoints) - 1;
      if (s < r.wp[0].secondsToGo + off) {
        code = 1;
        marker = r.wp[0].pos;
      } else if (s > r.wp[last].secondsToGo + off) {
        code = 3;
        marker = r.wp[last].pos;
      } else {
        code = 2;
        marker = PositionOnLeg(r, LegIndexAt(r, s, off), s, off);
      }
    }
    shown = code > 0;
  }
  if ((RouteTimeMarker1Shown || RouteTimeMarker2Shown) && LegTable.markersPlaced) LegTable.markersPlaced();
  return code;
}

bool GetRouteDateRange(double& from, double& to) {
  const int64_t now = NowSeconds();
  const double nowDate = DateTimeOfSeconds(now);
  double start[3] = {0, 73050.0, 73050.0}, end[3] = {0, 0.0, 0.0};  // 2099-12-31, 1899-12-30
  bool ok[3] = {false, false, false};
  for (int k = 1; k <= 2; ++k) {
    R_typ* route = RouteOf(k);
    if (route->count <= 0) continue;
    const int64_t off = ReferenceOffset(k, now);
    ActiveRouteScope scope(route);
    if (!FillLegTimes()) continue;
    const int last = std::min(route->count, kMaxRouteWaypoints) - 1;
    ok[k] = true;
    start[k] = nowDate + (off + route->wp[0].secondsToGo) / 86400.0;
    end[k] = nowDate + (off + route->wp[last].secondsToGo) / 86400.0;
  }
  if (ok[1]) {
    from = start[1];
    to = end[1];
  }
  if (ok[2]) {
    if (!ok[1] || start[2] < start[1]) from = start[2];
    if (!ok[1] || end[2] > end[1]) to = end[2];
  }
  return ok[1] || ok[2];
}

int SampleRoutePoints(std::vector<RoutePoint>* points, int route, double start, double end) {
  if (!points) return 0;
  points->clear();
  if (route != 1 && route != 2) return 0;
  R_typ* r = RouteOf(route);
  if (r->count <= 0) return 0;
  ActiveRouteScope scope(r);
  if (!FillLegTimes()) return 0;
  const double base = LegTable.departureMode ? (route == 1 ? LegTable.departure1 : LegTable.departure2)
                                             : DateTimeOfSeconds(NowSeconds());
  const int last = std::min(r->count, kMaxRouteWaypoints) - 1;
  const double from = (start - base) * 86400, to = (end - base) * 86400;
  // At most ten days of samples.
  for (double t = from; t <= to && points->size() < 961 * 4; t += 900) {
    const int64_t ts = static_cast<int64_t>(std::trunc(t));
    if (ts < r->wp[0].secondsToGo || ts > r->wp[last].secondsToGo) continue;
    const int i = LegIndexAt(*r, ts, 0);
    bool moving = false;
    const GeoPoint at = PositionOnLeg(*r, i, ts, 0, &moving);
    const double v = (r->wp[i].speed != 0 ? r->wp[i].speed : r->stdSpeed) * 0.1;
    points->push_back({base + t / 86400.0, at.x, at.y, moving ? v : 0.0, r->wp[i].course, 0});
  }
  return 1;
}

}  // namespace kovren

/*
 * Prepares a route for activation and works directly on the route record it is given.
 * ComputeRouteGeometry fills in turns and legs, SetRatesOfTurn adds the rates, and
 * ChooseToWaypoint picks the waypoint to head for from the leg courses. The two texts on
 * unsailable turns only read the noTurnArc flags, so they are as current as the last turn
 * computation. The remaining functions cut the route's info text into tagged values and turn one
 * of them into a file path.
 */
#include "mainwindow/RouteActivation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/util/Paths.h"
#include "routes/RouteTurnGeometry.h"
#include "shell/RhumbBearingDistance.h"

namespace kovren {

namespace {

constexpr double kDegreesPerRadian = 57.2957795130823209;
// The starting distance of the "to" waypoint search (NM).
constexpr double kNoWaypointYet = 99999.9;

// The course difference folded into -180..180.
double CourseDifference(double course, double reference) {
  double d = course - reference;
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return d;
}

std::string Trimmed(std::string_view s) {
  const size_t first = s.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const size_t last = s.find_last_not_of(" \t\r\n");
  return std::string(s.substr(first, last - first + 1));
}

}  // namespace

int32_t RateOfTurnTenths(double speedKn, double radiusNm) {
  // The negated test catches a radius that is not a number as well as 0 and below.
  if (!(radiusNm > 0)) radiusNm = kSmallestTurnRadiusNm;
  // 12 kn on a radius of 0.5 NM gives 229.18, stored as 229, which is 22.9 degrees per minute.
  const double tenths = std::round(speedKn * kDegreesPerRadian / radiusNm / 60.0 * 10.0);
  // Must come before the clamp, which would let a value that is not a number through to the
  // integer cast.
  if (!std::isfinite(tenths)) return 0;
  return static_cast<int32_t>(std::clamp(tenths, double{std::numeric_limits<int32_t>::min()},
                                         double{std::numeric_limits<int32_t>::max()}));
}

void SetRatesOfTurn(R_typ& route) {
  // Keeps the loop inside the waypoint array whatever count the record holds.
  const int count = std::clamp(route.count, 0, kMaxRouteWaypoints);
  for (int i = 0; i < count; ++i) {
    WP_typ& w = route.wp[i];
    // Speeds are stored in tenths of a knot and radii in hundredths of a nautical mile: 120 and 50
    // stand for 12 kn and 0.5 NM.
    const double speed = (w.speed != 0 ? w.speed : route.stdSpeed) * 0.1;
    const double radius = (w.turn != 0 ? w.turn : route.stdTurn) * 0.01;
    w.rateOfTurn10 = RateOfTurnTenths(speed, radius);
  }
}

std::string UnsailableTurnText(const R_typ& route) {
  // At most this many waypoints are named; the rest are counted.
  constexpr int kNamed = 4;
  const int count = std::clamp(route.count, 0, kMaxRouteWaypoints);
  std::string named;
  int found = 0;
  for (int i = 0; i < count; ++i) {
    const WP_typ& w = route.wp[i];
    // A waypoint with a delay is not reported, even when it has no turn arc.
    if (!w.noTurnArc || w.delay != 0) continue;
    // Counts before it compares, so waypoints past the fourth still enter the total: six of them
    // end in "and 2 more".
    if (++found > kNamed) continue;
    const double radius = (w.turn != 0 ? w.turn : route.stdTurn) * 0.01;
    char text[64];
    std::snprintf(text, sizeof text, "%s%d (radius %.2f NM)", found == 1 ? "" : ", ", i + 1, radius);
    named += text;
  }
  if (found == 0) return {};
  if (found > kNamed) named += " and " + std::to_string(found - kNamed) + " more";
  return std::string(found == 1 ? "The turn at waypoint " : "The turns at waypoints ") + named +
         (found == 1 ? " cannot be sailed: the turn does not fit between its legs."
                     : " cannot be sailed: the turns do not fit between their legs.") +
         " Make the radius smaller or the legs longer, then activate again.";
}

std::string UnsailableTurnAdvice(const R_typ& route) {
  constexpr int kNamed = 4;
  const int count = std::clamp(route.count, 0, kMaxRouteWaypoints);
  std::string named;
  int found = 0;
  for (int i = 0; i < count; ++i) {
    // The same selection as in UnsailableTurnText; change both together, or the two messages will
    // name different waypoints.
    if (!route.wp[i].noTurnArc || route.wp[i].delay != 0) continue;
    if (++found <= kNamed) named += (found == 1 ? "" : ", ") + std::to_string(i + 1);
  }
  if (found == 0) return {};
  if (found > kNamed) named += ", ...";
  return std::string(found == 1 ? "At waypoint " : "At waypoints ") + named +
         ": make the radius smaller or the legs longer.";
}

void ComputeRouteGeometry(R_typ& route) {
  R_typ* const was = ActiveRoute;
  // The turn and leg functions take only an index and work on ActiveRoute, so it points to this
  // route for the time being. Any way out added before the last line must restore it too.
  ActiveRoute = &route;
  const int count = std::clamp(route.count, 0, kMaxRouteWaypoints);
  for (int i = 0; i < count; ++i) ComputeWaypointTurn(i);
  // A second loop, because the straight part of a leg lies between the turns at its two ends, and
  // both must be known.
  for (int i = 0; i < count; ++i) ComputeLegCourse(i);
  CheckRouteTurnFlags(&route);
  ActiveRoute = was;
}

int ChooseToWaypoint(const R_typ& route, const GeoPoint& ownShip, double referenceCourse) {
  const int count = std::clamp(route.count, 0, kMaxRouteWaypoints);
  int chosen = 0;
  double best = kNoWaypointYet;
  for (int i = 0; i < count; ++i) {
    // The course of the leg into waypoint i is stored with waypoint i - 1. Against a reference of
    // 350, a leg of 20 differs by 30 and counts, while one of 120 differs by 130 and is passed
    // over; exactly 90 is passed over too.
    const double d = i == 0 ? 0.0 : CourseDifference(route.wp[i - 1].course, referenceCourse);
    if (std::fabs(d) >= 90) continue;
    float distance = 0;
    double bearing = 0;
    RhumbBearingDistance(distance, bearing, route.wp[i].pos, ownShip);
    if (distance < best) {
      best = distance;
      chosen = i;
    }
  }
  return chosen;
}

RouteInfoTags SplitRouteInfoTags(std::string_view info) {
  RouteInfoTags tags;
  const struct {
    const char* tag;
    std::string RouteInfoTags::*field;
  } kTags[] = {{"{FR}", &RouteInfoTags::from},  {"{TO}", &RouteInfoTags::to},
               {"{OW}", &RouteInfoTags::owner}, {"{TG}", &RouteInfoTags::tag},
               {"{SW}", &RouteInfoTags::weatherRouting}, {"{IM}", &RouteInfoTags::image}};
  for (const auto& t : kTags) {
    const size_t at = info.find(t.tag);
    if (at == std::string_view::npos) continue;
    // Relies on every tag in the table being four characters long.
    const size_t start = at + 4;
    const size_t end = info.find("\r\n", start);
    // Without a line break the value runs to the end of the text. "{FR}Oslo\r\n{TO}Kiel" gives
    // "Oslo" and "Kiel"; a tag that does not occur leaves its field empty.
    tags.*t.field = std::string(info.substr(start, end == std::string_view::npos ? end : end - start));
  }
  return tags;
}

std::string WeatherRoutingBaseName(std::string_view value) {
  std::string name = Trimmed(value);
  const size_t slash = name.find_last_of("\\/");
  if (slash != std::string::npos) name = Trimmed(name.substr(slash + 1));
  // A drive letter ("C:name") names another folder as well.
  const size_t colon = name.find_last_of(':');
  if (colon != std::string::npos) name = Trimmed(name.substr(colon + 1));
  // Tested after the cuts, so that "data\.." is refused as well.
  if (name == "." || name == "..") return {};
  // A null character would end the name early in a C-style file call and drop the extension.
  if (name.find('\0') != std::string::npos) return {};
  return name;
}

std::string WeatherRoutingFile(std::string_view value, std::string_view extension) {
  const std::string base = WeatherRoutingBaseName(value);
  // Without this check the path would consist of the folder and the bare extension.
  if (base.empty()) return {};
  return util::ProgramPath("\\Routing\\" + base + std::string(extension));
}

}  // namespace kovren

#include "routes/RouteReception.h"

#include <array>

#include "routes/RouteTurnGeometry.h"
#include "sensors/RouteSentences.h"
#include "shell/Settings.h"

namespace kovren {

bool RouteFromReceivedRte = false;

namespace {

constexpr int kFirstWaypointNumber = 1, kLastWaypointNumber = 499;
constexpr int32_t kReceivedRouteNumber = 0xFFFF;

bool IsWaypointNumber(int32_t n) { return n >= kFirstWaypointNumber && n <= kLastWaypointNumber; }

}  // namespace

bool PrimaryRouteInUse() { return PrimaryRoute.state > 0; }

void StoreReceivedWaypoint(int number, const GeoPoint& position) {
  if (!IsWaypointNumber(number)) return;
  PrimaryRoute.wp[number].pos = position;
}

void BuildRouteFromWaypointIndices(const int32_t (&numbers)[kReceivedRouteNumbers]) {
  R_typ& r = PrimaryRoute;
  // The listed records are copied out first: the route is written into
  // slots 0..9, which the list may also name as sources.
  std::array<WP_typ, kReceivedRouteNumbers> source;
  int count = 0;
  for (; count < kReceivedRouteNumbers && IsWaypointNumber(numbers[count]); ++count)
    source[static_cast<size_t>(count)] = r.wp[numbers[count]];

  r.count = 0;
  r.cpCount = 0;
  for (int i = 0; i < count; ++i) {
    WP_typ& w = r.wp[i];
    w = source[static_cast<size_t>(i)];
    ++r.count;
    if (i > 0) {
      WP_typ& prev = r.wp[i - 1];
      ::RhumbBearingDistance(prev.rlDistance, prev.course, prev.pos, w.pos);
    }
    w.speed = 0;
    w.lane = 0;
    w.turn = 0;
    w.delay = 0;
  }

  // The turn geometry works on the route the route bar shows.
  R_typ* const shown = ActiveRoute;
  ActiveRoute = &r;
  for (int i = 0; i < kReceivedRouteNumbers; ++i) ComputeWaypointTurn(i);
  CheckRouteTurnFlags(&r);
  for (int i = 0; i < kReceivedRouteNumbers; ++i) ComputeLegCourse(i);
  ActiveRoute = shown;

  r.stdSpeed = Settings.wp_spd_std;
  r.stdLane = Settings.wp_index_std;
  r.stdTurn = Settings.wp_turn_std;
  r.number = kReceivedRouteNumber;
  RouteFromReceivedRte = true;
}

void InstallRouteReception() {
  ReceivedRouteLink.routeInUse = [] { return PrimaryRouteInUse(); };
  ReceivedRouteLink.storeWaypoint = [](int number, const GeoPoint& position) {
    StoreReceivedWaypoint(number, position);
  };
  ReceivedRouteLink.buildRoute = [](const int32_t (&numbers)[kReceivedRouteNumbers]) {
    BuildRouteFromWaypointIndices(numbers);
  };
}

}  // namespace kovren

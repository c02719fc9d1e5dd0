#include "routes/RouteOutputLink.h"

#include <algorithm>

#include "routes/RouteMonitor.h"

namespace kovren {

OutputRoute OutputRouteOf(const R_typ& route) {
  OutputRoute r;
  r.count = std::clamp(route.count, 0, kMaxRouteWaypoints);
  r.state = route.state;
  r.stdSpeed = route.stdSpeed;
  r.stdLane = route.stdLane;
  r.stdTurn = route.stdTurn;
  r.received = route.number == 0xFFFF;
  r.wp.resize(static_cast<size_t>(r.count));
  for (int i = 0; i < r.count; ++i) {
    const WP_typ& w = route.wp[i];
    OutputWaypoint& o = r.wp[static_cast<size_t>(i)];
    o.pos = w.pos;
    o.legLength = w.rlDistance;
    o.legCourse = w.course;
    o.speed = w.speed;
    o.lane = w.lane;
    o.turn = w.turn;
  }
  return r;
}

void InstallRouteOutputLink() {
  RouteLink.primaryRoute = [](OutputRoute& r) { r = OutputRouteOf(PrimaryRoute); };
  RouteLink.activeRoute = [](OutputRoute& r) { r = OutputRouteOf(*ActiveRoute); };
  RouteMon.InstallRouteLink();
}

}  // namespace kovren

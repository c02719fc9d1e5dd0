#include "sensors/RouteLink.h"

namespace kovren {

RouteLinkHooks RouteLink;

double OutputRoute::TurnRadiusNm(int i) const {
  const int v = Has(i) && wp[i].turn != 0 ? wp[i].turn : stdTurn;
  return v * 0.01;
}

double OutputRoute::LaneNm(int i) const {
  const int v = Has(i) && wp[i].lane != 0 ? wp[i].lane : stdLane;
  return v * 0.01;
}

double OutputRoute::SpeedKn(int i) const {
  const int v = Has(i) && wp[i].speed != 0 ? wp[i].speed : stdSpeed;
  return v * 0.1;
}

RouteMonitorValues CurrentRouteMonitorValues() {
  RouteMonitorValues v;
  if (RouteLink.monitor) RouteLink.monitor(v);
  return v;
}

OutputRoute CurrentPrimaryRoute() {
  OutputRoute r;
  if (RouteLink.primaryRoute) RouteLink.primaryRoute(r);
  return r;
}

OutputRoute CurrentActiveRoute() {
  OutputRoute r;
  if (RouteLink.activeRoute) RouteLink.activeRoute(r);
  return r;
}

}  // namespace kovren

// The handling of received route sentences: WPL (a waypoint) and RTE (the
// waypoint numbers of a route), both from the "Route RTE" entry (sensor
// entry 15), both taken only while no route is in use.
//
// WPL: a waypoint numbered 1..499 whose position is a valid position
// (ValidateParsedPosition, sensors/GpsPosition.h: minutes below 60, within
// 90 and 180 degrees, not exactly 0, 0) is stored into that waypoint slot
// of route 1. RTE: up to ten numeric waypoint identifiers are kept in
// ReceivedRouteNumbers (a name that is not a number ends the list) and the
// received route is built from them five seconds later
// (ReceivedRouteTick), so the WPL sentences that follow an RTE are in
// place first. Only the last RTE's numbers count.
//
// The routes live in a layer above the sensors, which installs
// ReceivedRouteLink (routes/RouteReception.h). Without it no route is in
// use and nothing is stored or built.
//
// Threads: main thread (dispatch and the 1 s tick).
#pragma once

#include <cstdint>
#include <functional>

#include "platform/util/SharedTypes.h"
#include "sensors/SentenceInput.h"
#include "shell/TargetInputState.h"

namespace kovren {

struct ReceivedRouteHooks {
  // True while route 1 is in use (shown, drawn, edited or monitored).
  std::function<bool()> routeInUse;
  // Stores the position (normalised) into waypoint slot `number` (1..499)
  // of route 1.
  std::function<void(int number, const GeoPoint& position)> storeWaypoint;
  // Builds route 1 from the listed waypoint numbers.
  std::function<void(const int32_t (&numbers)[kReceivedRouteNumbers])> buildRoute;
};
extern ReceivedRouteHooks ReceivedRouteLink;

uint32_t HandleWpl(const SentenceContext& ctx);
uint32_t HandleRte(const SentenceContext& ctx);

// The 1 s tick's step: counts ReceivedRouteCountdown down and builds the
// received route when it reaches 0 and no route is in use; a route that
// came into use meanwhile stops the countdown.
void ReceivedRouteTick();

}  // namespace kovren

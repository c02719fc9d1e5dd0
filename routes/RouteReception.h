// Route 1 built from received route sentences (sensors/RouteSentences.h):
// WPL positions are stored into the waypoint slots of route 1 by their
// numbers, and an RTE's list of numbers later becomes the route itself.
//
// Both work on route 1 (PrimaryRoute), where the waypoints are received,
// whichever route the route bar shows, and only while route 1 is not in
// use (its state is 0); the sentence input checks that before it calls.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "platform/util/SharedTypes.h"
#include "routes/RouteTypes.h"
#include "shell/TargetInputState.h"

namespace kovren {

// Set when route 1 was built from a received RTE; the sentence output
// reads it.
extern bool RouteFromReceivedRte;

// True while route 1 is shown, drawn, edited or monitored (state above 0).
bool PrimaryRouteInUse();

// Stores `position` into waypoint slot `number` (1..499) of route 1;
// positions only. Other numbers are ignored.
void StoreReceivedWaypoint(int number, const GeoPoint& position);

// Builds route 1 from the waypoint slots the numbers name, in list order,
// up to the first number outside 1..499: each listed slot's record is
// copied (from a copy taken before any is written, so a list that names a
// slot an earlier entry overwrote still gets the received record), its
// planned speed, off-track limit, turn radius and delay cleared, and the
// rhumb-line length and course of each leg stored in the waypoint that
// starts it. Then the turn geometry of slots 0..9 and the route's turn flag
// are computed, the route defaults are taken from `wp_spd_std`,
// `wp_index_std` and `wp_turn_std`, and the route is marked received
// (number 0xFFFF, RouteFromReceivedRte).
void BuildRouteFromWaypointIndices(const int32_t (&numbers)[kReceivedRouteNumbers]);

// Connects the sentence input's route hooks (ReceivedRouteLink) to the
// functions above.
void InstallRouteReception();

}  // namespace kovren

// The arithmetic and texts of route activation, apart from the window:
// the rates of turn written into a route, the choice of the "to" waypoint
// from the own ship, the tags of a route's info text and the files of its
// weather-routing request.
//
// Threads: main thread only (they read and write the route records).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/util/SharedTypes.h"
#include "routes/RouteTypes.h"

namespace kovren {

// The route number of a route being drawn that is not yet in the user
// database; a route is stored when it has a number other than 0 and this.
inline constexpr int32_t kUnstoredRoute = 65535;
inline bool RouteStored(const R_typ& r) { return r.number != 0 && r.number != kUnstoredRoute; }

// A turn radius of 0 (or below) is steered with this radius (NM), as the
// track-control output does.
inline constexpr double kSmallestTurnRadiusNm = 0.1;

// The rate of turn in 0.1 degree per minute of a turn of `radiusNm` sailed
// at `speedKn`: speed x 57.2957795130823209 / radius / 60 degrees per
// minute, rounded to the nearest tenth and held within 32 bits.
int32_t RateOfTurnTenths(double speedKn, double radiusNm);

// The turns of every waypoint, the straight part and turn arc of every leg
// (which monitoring and the waypoint panel run along) and the route's turn
// warning, from its positions, courses and radii: a route loaded from the
// user database brings only those, and none of the route before it.
void ComputeRouteGeometry(R_typ& route);

// Writes every waypoint's rate of turn from its speed and turn radius (the
// route's defaults where the waypoint has 0).
void SetRatesOfTurn(R_typ& route);

// The waypoint own ship heads for: among the waypoints whose inbound leg
// runs within 90 degrees of `referenceCourse` (the first waypoint always
// qualifies) the nearest by rhumb line, the first on equal distance; 0
// when none qualifies.
int ChooseToWaypoint(const R_typ& route, const GeoPoint& ownShip, double referenceCourse);

// Why a route with a turn that cannot be sailed is not monitored, for the
// operator: the waypoints (numbered from 1, as the leg table shows them)
// whose turn does not fit between their legs, their turn radii, and what
// to change. Empty when the route has no such turn.
std::string UnsailableTurnText(const R_typ& route);
// The same for the message panel's second line, short: "At waypoint 2:
// make the radius smaller or the legs longer." (at most four waypoints
// named, then "...").
std::string UnsailableTurnAdvice(const R_typ& route);

// The tagged values of a route's info text ({FR}, {TO}, {OW}, {TG}, {SW},
// {IM}), each running from its tag to the next line break.
struct RouteInfoTags {
  std::string from, to, owner, tag, weatherRouting, image;
};
RouteInfoTags SplitRouteInfoTags(std::string_view info);

// The request name of a {SW} value as a file base name: the part after the
// last folder separator, trimmed; empty when nothing usable is left ("."
// and ".." included), so that the value can only name files inside the
// Routing folder.
std::string WeatherRoutingBaseName(std::string_view value);
// The file of a {SW} value with `extension` (".req", ".rsp") in the
// Routing folder under the program folder; empty when the value names no
// usable file.
std::string WeatherRoutingFile(std::string_view value, std::string_view extension);

}  // namespace kovren

// The route check from the main window: a route is cut into corridor
// pieces (the turn area at every waypoint after the first, then the leg's
// sections of at most 20 NM) that the main chart view's route-check worker
// searches for dangers.
//
// Main thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "chartview/RouteCheckLeg.h"
#include "routes/RouteTypes.h"

namespace kovren {

class MapView;

// Length of a leg section, NM.
inline constexpr double kRouteCheckSectionNm = 20.0;
// Countdown given to a route whose check starts, s.
inline constexpr int32_t kRouteCheckCountdown = 60;

// Appends the pieces of the leg that starts at waypoint i of `route` (its
// turn fields computed): nothing for i < 0, i >= count - 1, a next waypoint
// at (0, 0) or on the same position; for i >= 1 the turn area (piece 0)
// around the turn circle or, for a turn of 15 degrees or less, the small
// polygon between the two strips; then, when the leg has a straight part,
// its sections (pieces 1, 2, ...), each the quadrilateral port-start,
// starboard-start, starboard-end, port-end closed by its first point.
void BuildRouteCheckLegs(const R_typ& route, int i, std::vector<TRouteCheckLeg>* out);

// What CheckRoute did.
enum class RouteCheckStart {
  NotARoute,  // no stored route or no waypoints: nothing shown, nothing started
  Deferred,   // the other route's check runs: this one waits (countdown -1)
  Started,
};

// Starts the check of `active` (route 1 when `route1`): deferred while the
// other route's countdown runs; otherwise the countdown set to 60, the
// turns recomputed (`recomputeTurns`, null: the route's turn fields are
// used as they are), the pieces handed to `view` and its check started.
// `panelText` gets "Checking route 1" or "Checking route 2" when started.
// `removeDuplicates` is the setting of that name; the check removes
// duplicates whatever it says.
RouteCheckStart StartRouteDangerCheck(R_typ& active, R_typ& other, bool route1, MapView* view,
                                      void (*recomputeTurns)(R_typ&), bool removeDuplicates,
                                      std::string* panelText);

// The check's results kept with the stored route: every stored waypoint of
// `route` (points 1..count; the route's other points are left alone) gets
// the safety value the check ran with and the danger flags of the waypoint
// it stands for (its index by the route's direction: number - 1 forward,
// count - number reversed), each written only when it changed. Returns the
// records rewritten, or -1 when the route is not stored or a record could
// not be written (logged).
int StoreRouteCheckResults(const R_typ& route, bool forward, uint16_t safetyValue);

}  // namespace kovren

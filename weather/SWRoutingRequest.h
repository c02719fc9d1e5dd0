// The optimizer request of the weather routing client: the request page's
// values and the route to send are checked, built into a SeaWare request
// document and written as "<identifier>.req" (UTF-16) into the exchange
// folder. With the program's own exchange folder, known demo routes are
// answered at once by copying prepared pairs from "Routing Demo".
//
// Threads: main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/util/DateTime.h"

namespace SWRouting {
class Request;
}

namespace kovren {

// What the request page holds, as the operator left it. Reals are texts
// ("." or "," as the separator); positions are those of the up-down
// controls.
struct RoutingRequestForm {
  std::string routeName;
  util::TDateTime departure = 0, arrival = 0;  // local date and time
  int priority = 0;  // 0 evaluate, 1 target arrival, 2 sailing time, 3 fuel, 4 total cost
  std::string draught, trim, displacement, lcg, tpi;
  std::string containers;  // empty: not sent
  bool useMaxWaves = false;
  int maxWaves = 16, speedMin = 160, speedMax = 190;  // half metres; tenths of a knot
  int accuracy = 2, geoSpread = 1;                   // item indexes
  std::string fuelCosts, dayCosts, earlyCosts, lateCosts;
};

struct RoutingRequestWaypoint {
  double lat = 0, lon = 0;           // degrees
  double course = 0, distance = 0;   // of the leg from here, degrees and NM
  int speed10 = 0;                   // own leg speed, 0 the route's
  int lane100 = 0;                   // own lane width, 0 the route's
  int stopMinutes = 0;
  int legKind = 0;                   // 1 great circle, 2 not sent, else rhumb line
};

struct RoutingRequestRoute {
  int number = 0;  // 0: no route
  std::string name;
  int stdSpeed10 = 0;
  std::vector<RoutingRequestWaypoint> waypoints;
};

// "" when the form can be sent, else "<field>: <reason>".
std::string CheckRoutingRequestForm(const RoutingRequestForm& form);
// The request document (null with the reason in `error`).
std::unique_ptr<SWRouting::Request> BuildRoutingRequest(const RoutingRequestForm& form,
                                                        const RoutingRequestRoute& route,
                                                        const std::string& requestId, std::string& error);
// The demo identifier for a route name and priority; "" when none.
std::string DemoRoutingRequestId(const std::string& routeName, int priority);
// A new request identifier: 36 lower-case characters; "" when none could be made.
std::string NewRoutingRequestId();

struct RoutingRequestResult {
  bool ok = false;
  bool demo = false;         // a demo pair was copied instead
  std::string requestId;
  std::string requestPath;   // the ".req" written (empty for a demo)
  std::string error;         // why not, for the operator
};
// Checks, builds and writes the request into `exchangeFolder` (ending in
// '/'); `local` turns the demo cases on (pairs from `demoFolder`).
RoutingRequestResult WriteRoutingRequest(const RoutingRequestForm& form, const RoutingRequestRoute& route,
                                         const std::string& exchangeFolder, bool local,
                                         const std::string& demoFolder);

}  // namespace kovren

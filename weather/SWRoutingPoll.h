// The exchange folder poll of the weather routing client: takes one
// finished pair (the processed request "<id>.prc" and the response
// "<id>.rsp") out of the exchange folder into the program's "Routing"
// folder, converts the response into a route line file, has the route
// library import it and offers the new route. At most one route is offered
// per poll; nothing is taken while a message waits on the message panel.
//
// A pair that cannot be converted or imported is deleted from "Routing"
// again (with the route file made from it), and the operator reads why.
//
// Threads: main thread only.
#pragma once

#include <functional>
#include <string>

namespace kovren {

class SWRoutingManager;

struct RoutingPollHooks {
  // A message waits on the main window's message panel.
  std::function<bool()> messagePanelVisible;
  // Imports a route line file as a stored route (the route library's
  // single-route list import); true when a route was stored. The import
  // reports the route through RoutingPollState::SetReceived.
  std::function<bool(const std::string& lstPath)> importRoute;
  // A failure notice (one line).
  std::function<void(const std::string& line1)> notice;
  // The received route is offered.
  std::function<void()> offer;
};

struct RoutingPollState {
  bool importingRoute = false;
  int receivedRouteNumber = 0;
  std::string receivedRouteName;
  void SetReceived(int number, const std::string& name) {
    receivedRouteNumber = number;
    receivedRouteName = name;
  }
};

struct RoutingPollFolders {
  std::string exchange;  // ends in '/'
  std::string routing;   // the program's "Routing/", ends in '/'
};

// The route library's import file name holds at most this many bytes
// (with its terminating zero).
inline constexpr size_t kRouteImportPathSize = 260;

enum class RoutingPollOutcome { Idle, Offered, Failed };

RoutingPollOutcome PollRoutingExchange(SWRoutingManager& manager, const RoutingPollFolders& folders, int lane,
                                       int speed, int turn, RoutingPollState& state, const RoutingPollHooks& hooks);

}  // namespace kovren

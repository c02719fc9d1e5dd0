// Shared set-up of the autopilot tests: the autopilot's state and the
// route's hooks from their start state, and this station's handshake
// identification, which the tests' autopilot sentences carry.
#pragma once

#include <cstring>

#include "sensors/RouteLink.h"
#include "shell/AutopilotState.h"
#include "shell/Settings.h"

namespace kovren::testing {

inline void ResetAutopilotAndRoute() {
  Autopilot = AutopilotState_typ{};
  RouteLink = RouteLinkHooks{};
  std::strcpy(Settings.tc_station_id, "0A1B2C3D");
}

}  // namespace kovren::testing

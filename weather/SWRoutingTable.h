// The route table of a routing result: one row per waypoint of the current
// slot's evaluated route with its time of arrival, the performance on the
// leg and the weather on the leg. The columns are chosen once from the
// first waypoint; every row fills the same columns (a value a later
// waypoint lacks leaves its cell empty), so columns never shift. Wind and
// wave cells beyond the limits carry mark 1, and so does their header.
//
// Threads: main thread only.
#pragma once

#include <string>
#include <vector>

namespace kovren {

class SWRoutingManager;

struct RouteTableCell {
  std::string text;
  int mark = 0;  // 1: beyond an alarm limit
};

// Row 0 the headers; column 0 the waypoint numbers.
using RouteTable = std::vector<std::vector<RouteTableCell>>;

// False (the table empty) when the current slot holds no route.
bool BuildRouteTable(const SWRoutingManager& manager, RouteTable& table);

// A direction relative to the leg course in the text of the relative
// direction mode (0: 0..360, 1: -180..180, 2: port or starboard).
std::string RelativeBearingText(double direction, double legCourse, int mode);

}  // namespace kovren

// The waypoint ETA list's rows: the remaining waypoints of the monitored
// route from the one being approached, each with its arrival time, time to
// go or distance to go, honouring the planned stops (waypoint delays), the
// planned or actual speed and the ETA tool's speed; and the ETA tool's two
// check waypoints as a right click on a row changes them.
//
// Pure computations: the window (not built yet) gathers the input from the
// route and the main window and shows the rows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/util/DateTime.h"

namespace kovren {

struct EtaWaypoint {
  double legNm = 0;        // distance plus correction of the leg ending here
  int speedTenths = 0;     // 0.1 kn; 0 takes the route default
  int delayMinutes = 0;    // planned stop
  int chartScale = 0;      // 0 = none
  std::string text;
};

struct EtaInput {
  std::vector<EtaWaypoint> waypoints;
  int defaultSpeedTenths = 0;
  bool monitored = false;
  int routeState = 0;
  int approached = 0;           // index of the waypoint being approached
  int selected = -1;
  int checkStart = -1, checkEnd = -1;
  bool toolShown = false;       // the ETA tool's panel
  int toolSpeedTenths = 0;
  double distanceToApproachedNm = 0;
  double sogKn = 0;
  bool actualSpeed = false;     // speed over ground for legs without their own speed
  int zoneHours = 0;            // ZD
  int valueMode = 0;            // 0 ETA, 1 TTG, 2 DTG
  int filter = 0;               // 0 All, 1 Texts, 2 Stops
  int timeBase = 0;             // 0 computer clock, 1 UTC, 2 zone time
  util::TDateTime clockNow = 0;  // the computer clock
  util::TDateTime shipTimeNow = 0;  // ShipTimeNow (UTC)
};

struct EtaRow {
  std::string label, value;
  int waypoint = -1;  // -1 for the dashes row
  bool check = false;
};

struct EtaListRows {
  std::string caption;             // "WP ETAs", "WP TTGs", "WP DTGs"
  std::string filterTitle, valueTitle;
  std::vector<EtaRow> rows;        // the grid's rows below the title row
  int selectedRow = 1;             // grid row (the title is row 0)
};

EtaListRows ComputeEtaList(const EtaInput& in);

// A time to go in hours as the list shows it: "2 d 2 hr", "1 hr 30 min",
// "12 min", "< 1 min".
std::string FormatTimeToGo(double hours);

// A right click on the row of waypoint `a`: the new check waypoints.
// `selected` may change (to the first active waypoint when none was).
void StepCheckWaypoints(int a, int& selected, int firstActive, int& start, int& end);

}  // namespace kovren

// The program's wiring of the bearing list and the waypoint ETA list: what
// they need of the main window, the sensor input's bearings and the main
// window's calls into them.
#pragma once

namespace kovren {

// Fills BrgListLink, EtaListLink, the bearing list's hooks of the chart
// tools and the sensor input, and the main window's ETA list calls.
void InstallNavigationListHooks();

}  // namespace kovren

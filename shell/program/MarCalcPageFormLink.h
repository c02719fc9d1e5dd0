// The maritime calculator's Calculations page and window frame in morvo3
// (the chart centre, panning, the main window's size and panels), and its
// lines of position from the radar's EBL/VRM (the main window's middle
// click on the crossing mark).
//
// Threads: main thread only.
#pragma once

namespace kovren {

void InstallMarCalcPageHooks();

}  // namespace kovren

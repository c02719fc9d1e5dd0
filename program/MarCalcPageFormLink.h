// The maritime calculator's Calculations page and window frame in morvo3
// (the chart centre, panning, the main window's size and panels), and its
// lines of position from the EBL 1 / VRM 1 crossing (the main window's
// middle click on the crossing mark).
//
// Threads: main thread only.
#pragma once

namespace kovren {

void InstallMarCalcPageHooks();

}  // namespace kovren

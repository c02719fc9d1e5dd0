// What the manual update window needs of the main window and the program
// in morvo3, and the main window's and the chart views' ways into it: its
// placement under the chart, the chart set list, the chart task's end, the
// chart clicks and mouse moves while it edits positions, and the chart
// picks that select an object for correction. The program fills these
// hooks once the forms exist.
//
// Threads: main thread only.
#pragma once

namespace kovren {

void InstallManualUpdateHooks();

}  // namespace kovren

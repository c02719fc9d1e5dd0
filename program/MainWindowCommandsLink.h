// The main window's view and tool commands in morvo3: what they reach in
// other windows (the legend, the position dialog, the route editor's
// waypoint dialog, the weather dialog). The program calls
// InstallMainWindowCommandHooks once the forms and the main window exist.
//
// Threads: main thread only.
#pragma once

namespace kovren {

void InstallMainWindowCommandHooks();

}  // namespace kovren

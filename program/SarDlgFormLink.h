// The search and rescue dialog in morvo3: the main window's search
// button, the chart centre, the user-line colours and the building of
// the pattern's route or line through the main window's point adding and
// its route and line OK.
//
// Threads: main thread only.
#pragma once

namespace kovren {

void InstallSarDlgHooks();

}  // namespace kovren

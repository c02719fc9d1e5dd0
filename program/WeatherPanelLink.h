// What the weather panel needs of the main window in morvo3 (its layout,
// tool buttons and overlay redraw). The program fills the hooks once the
// forms exist.
//
// Threads: main thread only.
#pragma once

namespace kovren {

void InstallWeatherPanelHooks();

}  // namespace kovren

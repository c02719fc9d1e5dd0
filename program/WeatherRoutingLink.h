// The weather routing client in morvo3: the main window's button state,
// 10 s poll and message panel answer reach the SeaWare Routing window; the
// window reaches the message panel, the route library's import and the
// route slots of the main window. The program fills the hooks once the
// forms exist.
//
// Threads: main thread only.
#pragma once

namespace kovren {

void InstallWeatherRoutingHooks();

}  // namespace kovren

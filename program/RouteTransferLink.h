// What the route transfer window needs of the main window and the route
// library in morvo3, and the main window's calls into the window (the
// route offered on activation, the link state for alert 547, the window's
// button). The program fills them once the forms exist.
//
// Threads: main thread only.
#pragma once

namespace kovren {

void InstallRouteTransferHooks();

}  // namespace kovren

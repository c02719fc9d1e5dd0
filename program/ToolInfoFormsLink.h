// The NAVTEX window and the zone of confidence window in morvo3: the main
// window's place and panels, its chart, its Auto buttons and NAVTEX button,
// and the alert manager's NAVTEX alert. The program fills them once the
// forms exist.
//
// Threads: main thread only.
#pragma once

namespace kovren {

void InstallToolInfoFormsHooks();

}  // namespace kovren

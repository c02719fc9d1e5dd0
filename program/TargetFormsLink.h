// What the target window needs of the main window in morvo3 (overlay
// redraws, the alert list, the colour scheme's six user colours, the radar
// names), the main window's recolouring call into it, and what follows the
// alert manager's dropping of lost AIS targets (the window on one closes,
// the chart is redrawn). The program fills them once the forms exist.
//
// Threads: main thread only.
#pragma once

namespace kovren {

void InstallTargetFormsHooks();

}  // namespace kovren

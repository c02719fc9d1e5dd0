// What the target window needs of the main window in morvo3 (overlay
// redraws, the alert list, the colour scheme's six user colours) and the
// main window's recolouring call into it. The program fills them once the
// forms exist.
//
// Threads: main thread only.
#pragma once

namespace kovren {

void InstallTargetFormsHooks();

}  // namespace kovren

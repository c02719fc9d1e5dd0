// What the alert list and the anti-grounding alert dialog need of the main
// window in morvo3 (its chart view, height, buttons, scale levels, colour
// scheme), and the main window's and the danger highlight dialog's calls
// into the dialog. The program fills them once the forms exist.
//
// Threads: main thread only.
#pragma once

namespace kovren {

void InstallAlarmFormsHooks();

}  // namespace kovren

// What the user-object windows need of the main window in morvo3 (its chart
// view, redraws). The program fills the hooks once the forms exist.
//
// Threads: main thread only.
#pragma once

namespace kovren {

void InstallUserObjectFormsHooks();

}  // namespace kovren

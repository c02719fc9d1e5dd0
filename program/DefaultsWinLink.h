// What the default and user settings window needs of the main window in
// morvo3 besides its named controls. The program fills the hooks once the
// forms exist.
//
// Threads: main thread only.
#pragma once

namespace kovren {

void InstallDefaultsWinHooks();

}  // namespace kovren

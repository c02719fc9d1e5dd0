// The position entry dialog in morvo3: the main chart view's centre and
// centring, the main window's placing modes and its symbol, line and route
// bars' OK, the position buttons and the entry-dialog arrangement.
//
// Threads: main thread only.
#pragma once

namespace kovren {

void InstallPositionDlgHooks();

}  // namespace kovren

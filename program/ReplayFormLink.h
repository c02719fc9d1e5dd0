// The replay and screenshot windows in morvo3: the replay dialog's calls
// into the main window (placing, target buttons, heading label, refresh,
// the Auto buttons and the replay button), the main window's replay stop
// and time reset, the AIS ship database's show button starting a replay at
// its record, and the screenshot window's save dialog, picture window and
// screenshot button.
//
// Threads: main thread only.
#pragma once

namespace kovren {

void InstallReplayFormHooks();

}  // namespace kovren

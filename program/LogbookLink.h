// The logbook in morvo3: the main window's log buttons write their report
// (20 min. log, noon report, Ecdis log, ENC 12 hr.log) before the text view
// shows it, the route bar's print button writes the route listing of the
// active route first, and the text view's print or save of the ENC log
// seals the hour's snapshot of the usage ring.
//
// Threads: main thread only.
#pragma once

namespace kovren {

void InstallLogbookHooks();

}  // namespace kovren

// What the reports window needs of the main window, the route file dialog
// and the chart manager in morvo3, and how the main window reaches it: the
// route print button shows the route report, the 1 s tick polls the report
// workers, the route file dialog prints and saves PDF through it. Waits for
// a report worker keep the program's event loop running.
//
// Threads: main thread only.
#pragma once

namespace kovren {

void InstallReportFormHooks();

}  // namespace kovren

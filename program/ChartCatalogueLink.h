// What the chart catalogue windows (the chart object inspector, the vendor
// update window, the supplementary data dialog and the status export
// notice) need of the main window and its neighbours in morvo3, and the
// main window's and other windows' ways into them. The program fills these
// hooks once the forms exist.
//
// Threads: main thread only.
#pragma once

namespace kovren {

void InstallChartCatalogueHooks();

}  // namespace kovren

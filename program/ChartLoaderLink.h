// What the chart loader window needs of the main window in morvo3: release
// and reload a chart database around a load, tell whether one is open,
// hide the chart windows, and the place of the loader window. The program
// fills ChartLoaderHooks with these once the forms exist.
//
// Threads: main thread only.
#pragma once

namespace kovren {

void InstallChartLoaderHooks();

}  // namespace kovren

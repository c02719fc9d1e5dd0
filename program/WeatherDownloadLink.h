// What the weather panel's Data pages need of the main window in morvo3:
// the model and area frames on the chart, area picking with the rectangle
// tool, the visible chart area, scale and centre. The program fills the
// hooks once the forms exist.
//
// Threads: main thread only.
#pragma once

namespace kovren {

void InstallWeatherDownloadHooks();

}  // namespace kovren

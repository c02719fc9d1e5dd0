// The weather panel's timeline view and parameter grid joined to the main
// window: the chart pointer drives the "Cursor Pos" graph and the read-out
// (mainwindow/WeatherGraphCalls.h); the grid's alarm texts take the colour
// scheme's red.
//
// Threads: main thread only.
#pragma once

namespace kovren {

void InstallWeatherGraphHooks();

}  // namespace kovren

// What the weather panel needs of the main window in morvo3 (its layout,
// tool buttons, overlay redraw and colour scheme). The program fills the
// hooks once the forms exist.
//
// Threads: main thread only.
#pragma once

#include "mainwindow/ColourScheme.h"
#include "weather/forms/WeatherPanelLink.h"

namespace kovren {

// The scheme's pair the file grid's half-spent forecasts are drawn in at
// dusk and night (the yellow attention pair).
inline constexpr int kWeatherWarningPair = 13;

// The Data pages' colours of a colour mode (-1: none applied yet, the day
// colours) and its scheme.
WeatherSchemeColours WeatherSchemeColoursOf(int mode, const ColourScheme& scheme);

void InstallWeatherPanelHooks();

}  // namespace kovren

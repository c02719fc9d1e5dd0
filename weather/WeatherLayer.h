// The weather layer of the main chart view: what the view's drawing thread
// calls once per frame. It reads only the manager's published overlay
// snapshot, never the manager's members, so the main thread may change
// classes, time and alarm text (and a load may swap data in) meanwhile.
#pragma once

#include <string>

#include "platform/zeza/WeatherDraw.h"
#include "weather/WeatherManager2.h"

namespace kovren {

// The drawing parameters of a snapshot (classes by number, palette given).
zeza::weather::WeatherDrawParams WeatherDrawParamsOf(const WeatherOverlaySnapshot& s,
                                                     zeza::weather::WeatherPalette palette);

// The text of a value at a grid point: from the data's unit into the unit
// code given (class 4 in knots when the manager draws wind in knots);
// empty when the value cannot be converted.
std::string WeatherPointValueText(int32_t cls, double value, int32_t units);

// Draws the weather layer when the overlay is visible, data is loaded and
// no load runs; returns the number of elements drawn. Any thread.
// colours: the presentation topic's colours of the palette (null: built-in).
int DrawWeatherLayer(const WeatherManager2& manager, HDC dc, const zeza::weather::WeatherDrawView& view,
                     zeza::weather::WeatherPalette palette,
                     const zeza::weather::WeatherColours* colours = nullptr);

}  // namespace kovren

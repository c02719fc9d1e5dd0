// The weather presentation topic: the colours of the weather layer for the
// day, dusk and night palettes, in the colour file Weather.pal of a folder
// registered under HKLM
// "SOFTWARE\Z-Eza\Topics\{23038BC5-A41F-4B6E-B4FE-59A5C75B023F}\Pres\Weather"
// (values "Name" = "Weather", "Path" = the folder).
//
// Weather.pal: sections [DAY], [DUSK], [NIGHT], keys Isobar, Barb, Hatch,
// Cyclone, Track, HighLow, each "RGB(r,g,b)".
#pragma once

#include <array>
#include <string>

#include "platform/util/Result.h"
#include "platform/zeza/WeatherDraw.h"

namespace kovren::zeza::weather {

inline constexpr const char* kWeatherTopicKey =
    "SOFTWARE\\Z-Eza\\Topics\\{23038BC5-A41F-4B6E-B4FE-59A5C75B023F}\\Pres\\Weather";

using WeatherTopicColours = std::array<WeatherColours, 3>;  // by WeatherPalette

// Writes Weather.pal with the built-in colours into palFolder and registers
// the topic; the error names the file or the key.
util::Result<void> RegisterWeatherTopic(const std::string& palFolder);

// The registered topic's colours; an entry that is missing or unreadable
// keeps the built-in colour (and is logged with its section and key).
WeatherTopicColours LoadWeatherTopic();

}  // namespace kovren::zeza::weather

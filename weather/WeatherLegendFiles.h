// The legend pictures of the weather classes: one PNG per file name in the
// "Weatherlegend" folder beside the program, drawn at build time by
// weather/tools/MakeWeatherLegend from the colours and symbols the overlay
// draws with.
#pragma once

#include <cstdint>

namespace kovren {

// Every legend picture's file name, in no particular order.
inline constexpr const char* kWeatherLegendFiles[] = {
    "pressure.png", "temp.png",   "wind_kn.png",  "wind_mph.png",   "wind_ms.png",   "wind_bft.png", "current.png",
    "rain.png",     "ice.png",    "swell.png",    "waves.png",      "clouds.png",    "seatemp.png",  "waterlevel.png",
    "cyclones.png",
};

// The picture of a class (1..17) whose values are shown in unit `unitCode`;
// wind (4) by its unit, or knots while `windInKnots` (the detailed knots
// arrows); null for classes without a picture (9, 11, 15, others) and for a
// wind unit without one.
const char* WeatherLegendFile(int32_t cls, int32_t unitCode, bool windInKnots);

}  // namespace kovren

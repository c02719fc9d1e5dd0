#include "weather/WeatherLegendFiles.h"

namespace kovren {

namespace {

struct LegendFileOfClass {
  int32_t cls;
  const char* file;
};
constexpr LegendFileOfClass kLegendFileOfClass[] = {
    {1, "pressure.png"}, {2, "pressure.png"}, {3, "temp.png"},    {5, "current.png"},     {6, "rain.png"},
    {7, "ice.png"},      {8, "swell.png"},    {10, "waves.png"},  {12, "clouds.png"},     {13, "seatemp.png"},
    {14, "waterlevel.png"}, {16, "cyclones.png"}, {17, "cyclones.png"},
};

struct WindLegendOfUnit {
  int32_t code;
  const char* file;
};
constexpr WindLegendOfUnit kWindLegendOfUnit[] = {
    {0, "wind_kn.png"}, {32, "wind_kn.png"}, {64, "wind_mph.png"}, {128, "wind_ms.png"}, {256, "wind_bft.png"},
};

}  // namespace

const char* WeatherLegendFile(int32_t cls, int32_t unitCode, bool windInKnots) {
  if (cls == 4) {
    if (windInKnots) return "wind_kn.png";
    for (const WindLegendOfUnit& w : kWindLegendOfUnit)
      if (w.code == unitCode) return w.file;
    return nullptr;
  }
  for (const LegendFileOfClass& l : kLegendFileOfClass)
    if (l.cls == cls) return l.file;
  return nullptr;
}

}  // namespace kovren

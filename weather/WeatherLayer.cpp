#include "weather/WeatherLayer.h"

#include <array>
#include <cstdio>

namespace kovren {

namespace wx = zeza::weather;

wx::WeatherDrawParams WeatherDrawParamsOf(const WeatherOverlaySnapshot& s, wx::WeatherPalette palette) {
  wx::WeatherDrawParams p;
  p.content = s.content;
  p.displayTime = s.displayTime;
  p.alarmText = s.alarmText;
  p.palette = palette;
  std::array<int32_t, wx::kClassCount + 1> units{};
  for (const WeatherObjectClass& c : s.classes)
    if (c.Class >= 1 && c.Class <= wx::kClassCount) {
      p.classes[static_cast<size_t>(c.Class)] = {c.Active != 0, c.Metrics, c.PointSymbol};
      units[static_cast<size_t>(c.Class)] = c.Class == wx::kWind && s.windInKnots ? 32 : c.Units;
    }
  p.formatValue = [units](int32_t cls, double value) { return WeatherPointValueText(cls, value, units[static_cast<size_t>(cls)]); };
  return p;
}

std::string WeatherPointValueText(int32_t cls, double value, int32_t units) {
  const int32_t from = WeatherDataUnitOf(cls);
  if (from != 0 && units != 0 && from != units) {
    double converted = value;
    if (TWAlarmCondition::ConvertValue(from, value, units, &converted, 0) < 0) return "";
    value = converted;
  }
  // Whole numbers where a decimal says nothing at a glance.
  const bool whole = cls == wx::kPressure || cls == wx::kIce || cls == wx::kCloudCover || units == 256;
  char text[32];
  std::snprintf(text, sizeof text, whole ? "%.0f" : "%.1f", value);
  return text;
}

int DrawWeatherLayer(const WeatherManager2& manager, HDC dc, const wx::WeatherDrawView& view,
                     wx::WeatherPalette palette, const wx::WeatherColours* colours) {
  if (manager.IsLoading()) return 0;
  std::shared_ptr<const WeatherOverlaySnapshot> s = manager.OverlaySnapshot();
  if (!s || !s->visible || !s->content) return 0;
  wx::WeatherDrawParams params = WeatherDrawParamsOf(*s, palette);
  params.colours = colours;
  return wx::DrawWeather(dc, view, params);
}

}  // namespace kovren

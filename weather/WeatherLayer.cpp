#include "weather/WeatherLayer.h"

namespace kovren {

namespace wx = zeza::weather;

wx::WeatherDrawParams WeatherDrawParamsOf(const WeatherOverlaySnapshot& s, wx::WeatherPalette palette) {
  wx::WeatherDrawParams p;
  p.content = s.content;
  p.displayTime = s.displayTime;
  p.alarmText = s.alarmText;
  p.palette = palette;
  for (const WeatherObjectClass& c : s.classes)
    if (c.Class >= 1 && c.Class <= wx::kClassCount)
      p.classes[static_cast<size_t>(c.Class)] = {c.Active != 0, c.Metrics, c.PointSymbol};
  return p;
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

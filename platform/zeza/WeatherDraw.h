// Drawing of the weather data set over a chart frame: area fills by colour
// ramps, isobars every 4 hPa, wind barbs and arrows at grid points, the
// alarm zone hatched where the condition text holds, cyclone tracks and
// symbols; in the colours of the day, dusk or night palette.
//
// Threads: any (the drawing thread); everything comes from the snapshot in
// WeatherDrawParams, nothing else is read.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/gdi/Gdi.h"
#include "platform/zeza/WeatherDataSet.h"

namespace kovren::zeza::weather {

enum class WeatherPalette : uint8_t { Day, Dusk, Night };

// Layer bits of a class (its Metrics).
enum WeatherLayer : int32_t { kLayerPoints = 1, kLayerLines = 2, kLayerAreas = 4 };

struct WeatherClassDraw {
  bool active = false;
  int32_t metrics = 0;      // WeatherLayer bits
  int32_t pointSymbol = 2;  // 1 values, 2 symbols
};

// The colours of one palette, by element.
struct WeatherColours {
  COLORREF isobar, barb, hatch, cyclone, track, highLow;
};

struct WeatherDrawParams {
  std::shared_ptr<const WeatherContent> content;
  double displayTime = 0;  // automation date, offset applied
  std::array<WeatherClassDraw, kClassCount + 1> classes{};  // by class number
  std::string alarmText;
  WeatherPalette palette = WeatherPalette::Day;
  // The topic's colours of the palette (LoadWeatherTopic); null: built-in.
  const WeatherColours* colours = nullptr;
};

// The frame's geometry: device pixels (x right, y down) to degrees and back.
struct WeatherDrawView {
  int width = 0, height = 0;
  std::function<bool(double x, double y, double& lon, double& lat)> toGeo;
  std::function<bool(double lon, double lat, double& x, double& y)> toPixel;
};

const WeatherColours& ColoursOf(WeatherPalette palette);
// Ramp colour of a class's value (area fills).
COLORREF RampColour(int32_t cls, double value, WeatherPalette palette);

// Pixel block size of area fills and the alarm zone; isobar cell size.
inline constexpr int kFillBlock = 4;
inline constexpr int kIsobarCell = 8;
inline constexpr double kIsobarStepPa = 400;  // 4 hPa

// Draws into dc in device coordinates (the DC's mapping is saved and
// restored). Returns the number of elements drawn.
int DrawWeather(HDC dc, const WeatherDrawView& view, const WeatherDrawParams& params);

}  // namespace kovren::zeza::weather

// Drawing of the weather data set over a chart frame: area fills by colour
// ramps, contour lines (isobars every 4 hPa, isotherms, wave heights, water
// level), wind barbs, current and wave arrows or values at grid points,
// highs and lows of the pressure, the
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

// The text of a class's value at a grid point, in the class's display
// unit (data units: Pa, K, m/s, mm, per cent, m); empty draws nothing.
using WeatherValueFormatter = std::function<std::string(int32_t cls, double value)>;

struct WeatherDrawParams {
  std::shared_ptr<const WeatherContent> content;
  double displayTime = 0;  // automation date, offset applied
  std::array<WeatherClassDraw, kClassCount + 1> classes{};  // by class number
  std::string alarmText;
  WeatherPalette palette = WeatherPalette::Day;
  // The topic's colours of the palette (LoadWeatherTopic); null: built-in.
  const WeatherColours* colours = nullptr;
  // Values at grid points (classes whose point symbol is 1); null: the
  // value in data units with one decimal.
  WeatherValueFormatter formatValue;
};

// The frame's geometry: device pixels (x right, y down) to degrees and back.
struct WeatherDrawView {
  int width = 0, height = 0;
  std::function<bool(double x, double y, double& lon, double& lat)> toGeo;
  std::function<bool(double lon, double lat, double& x, double& y)> toPixel;
};

const WeatherColours& ColoursOf(WeatherPalette palette);
// The contour step of a class's line layer and the value it follows;
// false for classes without lines.
bool LineStepOf(int32_t cls, int32_t* valueId, double* step);

// Ramp colour of a class's value (area fills).
COLORREF RampColour(int32_t cls, double value, WeatherPalette palette);
// The values (data units) of a class's first and last ramp colour; false
// for classes without area fill.
bool RampRange(int32_t cls, double* low, double* high);

// The symbols of the layer as the layer draws them, with the DC's current
// pen and brush: a wind barb at (x, y) whose staff points along the unit
// vector (dx, dy) to where the wind comes from (a pennant per 50 kn, a
// feather per 10 kn, a half feather per 5 kn); an arrow of 16 pixels along
// (dx, dy); the cyclone symbol (a circle of 15 pixels and a cross of 23)
// centred on (cx, cy). Used by the legend pictures as well.
void DrawWindBarb(HDC dc, double x, double y, double dx, double dy, double knots);
void DrawDirectionArrow(HDC dc, double x, double y, double dx, double dy);
void DrawCycloneSymbol(HDC dc, int cx, int cy);

// Pixel block size of area fills and the alarm zone; isobar cell size.
inline constexpr int kFillBlock = 4;
inline constexpr int kIsobarCell = 8;
inline constexpr double kIsobarStepPa = 400;  // 4 hPa
// Contour steps of the other line layers: isotherms every 2 K, wave
// heights every metre, water level every half metre.
inline constexpr double kIsothermStepK = 2;
inline constexpr double kWaveLineStepM = 1;
// Highs and lows: a grid point whose pressure is the extreme of the grid
// points within this many cells, by at least kHighLowMinPa.
inline constexpr int kHighLowRadius = 3;
inline constexpr double kHighLowMinPa = 100;

// Draws into dc in device coordinates (the DC's mapping is saved and
// restored). Returns the number of elements drawn.
int DrawWeather(HDC dc, const WeatherDrawView& view, const WeatherDrawParams& params);

}  // namespace kovren::zeza::weather

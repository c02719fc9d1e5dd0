// The weather graph: forecast series drawn as curves over a span of days,
// with the forecast display time marked, a cursor that reads the values
// under it, and legend samples. This is the drawing and state of the graph
// control (platform/zeza/controls/TZezaWeatherGraph), kept apart from the
// window so that it draws into any device context (the control's canvas,
// a bitmap for the saved image, a legend cell).
//
// Graph properties (set_GraphProperty; integers unless said otherwise;
// colours are 0xAARRGGBB-free COLORREFs with the top byte ignored, red in
// the low byte):
//   0  day span shown, 1 to 10 (clamped)
//   1  grid line width, pixels
//   2  value divisions: horizontal grid lines cut the plot in this many parts
//   3  tick length of the time axis, pixels
//   4  default curve width, pixels
//   5  frame width, pixels
//   6  time marker width, pixels
//   7  cursor line width, pixels
//   8  time marker pen style (0 solid, 1 dash, 2 dot, 3 dash-dot)
//   9  cursor pen style (as 8)
//   10 time-axis step: hours between the vertical grid lines (the days
//      themselves are always marked)
//   12 padding of texts, pixels
//   13 gap between two value scales, pixels
//   14 gap between a scale's labels and the plot, pixels
//   15 grid shown (non-zero)
//   16 grid colour
//   17 time marker colour
//   19 background colour
//   21 day label format (strftime, text; "%a %d/%m")
//   24, 25, 26 top, bottom and right margin, pixels
//   27 series names written at the curves' ends (boolean)
//   28 cursor date format (strftime, text; "%d/%m %H:%M")
//   29 hold (boolean): while true nothing is repainted; setting it false
//      repaints once (callers wrap a marker move in it)
// Other numbers up to 63 are kept and read back without meaning.
//
// A series value that is not a number or 1e10 or more either way is no
// value: the curve breaks there and the cursor reads nothing.
//
// Series properties (set_TimeSeriesProperty):
//   0  visible (boolean)
//   1  read only: the printf format of one value in the display unit (text)
//   3  colour
//   4  curve width, pixels
//   5  dash pattern: a byte array of on/off lengths in pixels; an empty
//      array gives the default dash (6 on, 3 off)
//   7  arrow head length of a direction series, pixels
//   8  direction series drawing: 2 arrows on the curve of the class's speed
//      or height series (at mid-height when that is hidden), else none
//   9  least distance between two arrows, pixels
//   10 arrow length, pixels
//   14 value scale step (the scale's range is a multiple of it)
//   15 value scale maximum (the scale then runs from 0 to it)
#pragma once

#include <cfloat>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/com/Variant.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/zeza/IAppearanceAX.h"
#include "platform/zeza/IWeatherGraph.h"

namespace kovren::zeza::weather {

enum WeatherGraphProperty : int32_t {
  kGraphDays = 0,
  kGraphGridWidth = 1,
  kGraphValueDivisions = 2,
  kGraphTickLength = 3,
  kGraphCurveWidth = 4,
  kGraphFrameWidth = 5,
  kGraphMarkerWidth = 6,
  kGraphCursorWidth = 7,
  kGraphMarkerStyle = 8,
  kGraphCursorStyle = 9,
  kGraphAxisStep = 10,
  kGraphPadding = 12,
  kGraphScaleGap = 13,
  kGraphLabelGap = 14,
  kGraphShowGrid = 15,
  kGraphGridColour = 16,
  kGraphMarkerColour = 17,
  kGraphBackground = 19,
  kGraphDayFormat = 21,
  kGraphTopMargin = 24,
  kGraphBottomMargin = 25,
  kGraphRightMargin = 26,
  kGraphSeriesNames = 27,
  kGraphCursorFormat = 28,
  kGraphHold = 29,
  kGraphPropertyCount = 64,
};

enum WeatherSeriesProperty : int32_t {
  kSeriesVisible = 0,
  kSeriesFormat = 1,
  kSeriesColour = 3,
  kSeriesWidth = 4,
  kSeriesDash = 5,
  kSeriesArrowHead = 7,
  kSeriesDirectionMode = 8,
  kSeriesArrowSpacing = 9,
  kSeriesArrowLength = 10,
  kSeriesScaleStep = 14,
  kSeriesScaleMax = 15,
};

// "No date under the cursor" as OnMouseAction reports it.
inline constexpr double kNoGraphDate = DBL_MAX;

class WeatherGraph {
 public:
  WeatherGraph();

  // Asked for a repaint (the control's Invalidate); not called while held.
  std::function<void()> onChanged;

  // ---- IWeatherGraph ----
  void SetFont(const AxFont& font);
  const AxFont& Font() const { return font_; }
  HRESULT SetSeriesEnabled(int32_t cls, int32_t attribute, bool enabled);
  HRESULT SetGraphProperty(int32_t property, const com::Variant& value);
  HRESULT GetGraphProperty(int32_t property, com::Variant* value) const;
  void SetCurrentTime(double date);
  double CurrentTime() const { return currentTime_; }
  HRESULT SetSeriesProperty(int32_t cls, int32_t attribute, int32_t property, const com::Variant& value);
  HRESULT GetSeriesProperty(int32_t cls, int32_t attribute, int32_t property, com::Variant* value) const;
  HRESULT ValueUnderCursor(int32_t cls, int32_t attribute, double* value);
  com::ComPtr<IUnitConvertor> UnitConvertor() const { return convertor_; }
  HRESULT SetUnitConvertor(IUnitConvertor* convertor);
  HRESULT SetDataProvider(com::IUnknown* provider);
  HRESULT DrawLegend(int32_t cls, int32_t attribute, const RECT& rect, HDC dc);

  // ---- drawing and cursor ----
  // Draws the whole graph into rect of dc (MM_TEXT) and keeps the layout.
  void Paint(HDC dc, const RECT& rect);
  // The cursor at a point of the last painted layout: the date there, or
  // kNoGraphDate when the point is off the plot (the cursor is then gone).
  double MoveCursor(int x, int y);
  void HideCursor();
  std::optional<double> CursorTime() const { return cursor_; }

  // ---- layout of the last Paint (for the control and its tests) ----
  RECT PlotRect() const { return plot_; }
  double WindowStart() const { return start_; }
  int32_t Days() const { return days_; }
  int32_t AxisStep() const;
  int TimeToX(double date) const;
  double XToTime(int x) const;
  // The pixel row of a display-unit value of a series drawn by the last
  // Paint; nullopt when the series was not drawn.
  std::optional<int> ValueToY(int32_t cls, int32_t attribute, double value) const;
  // The colour the series is drawn with.
  COLORREF SeriesColour(int32_t cls, int32_t attribute) const;
  // The series' values in display units, as drawn.
  std::vector<TimeSeriesValue> DisplaySeries(int32_t cls, int32_t attribute);

 private:
  struct Series {
    int32_t cls = 0, attribute = 0;
    bool visible = true;
    std::map<int32_t, com::Variant> props;
    // Scale of the last Paint.
    bool drawn = false;
    double lo = 0, hi = 1;
  };
  Series* Find(int32_t cls, int32_t attribute);
  const Series* Find(int32_t cls, int32_t attribute) const;
  int32_t Int(int32_t property, int32_t fallback) const;
  int32_t SeriesInt(const Series& s, int32_t property, int32_t fallback) const;
  std::string Text(int32_t property, const std::string& fallback) const;
  std::string UnitOf(int32_t attribute) const;
  void Changed();
  void Layout(HDC dc, const RECT& rect);
  void Scale(Series& s);
  std::vector<std::string> ScaleTexts(const Series& s) const;
  int ScaleWidth(HDC dc, const Series& s) const;
  void DrawGrid(HDC dc);
  void DrawScales(HDC dc);
  void DrawCurve(HDC dc, const Series& s);
  void DrawArrows(HDC dc, const Series& s);
  void DrawAlarmBand(HDC dc, const Series& s);
  void DrawMarkers(HDC dc);
  HPEN MakePen(const Series& s, int width) const;

  AxFont font_{"Haettenschweiler", 14, 400, 1};
  std::vector<Series> series_;
  std::map<int32_t, com::Variant> props_;
  double currentTime_ = 0;
  com::ComPtr<IUnitConvertor> convertor_;
  com::ComPtr<ITimeSeriesProvider> provider_;
  bool held_ = false, changedWhileHeld_ = false;
  std::optional<double> cursor_;

  // Layout of the last Paint.
  RECT plot_{0, 0, 0, 0};
  RECT alarmBand_{0, 0, 0, 0};
  double start_ = 0;
  int32_t days_ = 3;
  int fontHeight_ = 12;
};

// An automation date in a strftime format (UTC), as the graph labels it.
std::string FormatGraphDate(double date, const std::string& format);

}  // namespace kovren::zeza::weather

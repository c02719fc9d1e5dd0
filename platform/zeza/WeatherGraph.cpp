/*
 * Plots weather series against time as curves, flow arrows and an alarm band over a window of one
 * to ten days, with value scales to the left and a time marker and cursor on top. The setters
 * store series and properties and report through onChanged, which a hold gathers into one call.
 * Paint selects the font and runs Layout, which fixes the time window, the range of each series
 * and the plot rectangle. The drawing methods and the pixel conversions read these results, so
 * they need a Layout before them. Values come from the provider through DisplaySeries, which
 * fetches and converts them afresh on each call.
 */
#include "platform/zeza/WeatherGraph.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/gdi/Gdi.h"
#include "platform/util/DebugOutput.h"
#include "platform/zeza/GdiScope.h"
#include "platform/zeza/WeatherTimeSeries.h"
#include "platform/zeza/WeatherTypes.h"

namespace kovren::zeza::weather {

namespace {

// Default look of each series: colour, and whether it is a direction
// series drawn as arrows or a period drawn dotted.
struct GraphSeriesLook {
  int32_t cls, attribute;
  COLORREF colour;
  const char* name;
};

// Looked up by the pair of class and attribute. A direction shares the colour of the speed or
// height whose curve its arrows ride on. A pair without a row is drawn in black and gets no name
// in the plot.
constexpr GraphSeriesLook kGraphLooks[] = {
    {kPressure, kValPressure, RGB(0, 0, 160), "Pressure"},
    {kTemperature, kValTemperature, RGB(220, 60, 0), "Temp."},
    {kWind, kValSpeed, RGB(0, 130, 0), "Wind"},
    {kWind, kValDirection, RGB(0, 130, 0), "Wind dir."},
    {kCurrent, kValSpeed, RGB(0, 150, 200), "Current"},
    {kCurrent, kValDirection, RGB(0, 150, 200), "Current dir."},
    {kPrecipitation, kValPrecipitation, RGB(60, 60, 220), "Rain/Snow"},
    {kSwellWaves, kValWaveHeight, RGB(150, 80, 0), "Swell"},
    {kSwellWaves, kValWaveDirection, RGB(150, 80, 0), "Swell dir."},
    {kSwellWaves, kValWavePeriod, RGB(200, 140, 60), "Swell period"},
    {kTotalWaves, kValWaveHeight, RGB(120, 0, 160), "Waves"},
    {kTotalWaves, kValWaveDirection, RGB(120, 0, 160), "Wave dir."},
    {kTotalWaves, kValWavePeriod, RGB(170, 90, 210), "Wave period"},
    {kDewPoint, kValTemperature, RGB(200, 120, 0), "Dew Point"},
    {kCloudCover, kValCloud, RGB(110, 110, 110), "Cloud Cover"},
    {kWaterLevel, kValWaterLevel, RGB(0, 90, 120), "Water Level"},
    {kAlarmZone, kValAlarmState, RGB(230, 0, 0), "Alarm Zone"},
};

const GraphSeriesLook* GraphLookOf(int32_t cls, int32_t attribute) {
  for (const GraphSeriesLook& l : kGraphLooks)
    if (l.cls == cls && l.attribute == attribute) return &l;
  return nullptr;
}

// Directions get arrows instead of a curve. They have no scale, skip the unit conversion and are
// not interpolated, since the mean of 350 and 10 degrees would come out as 180.
bool IsGraphDirection(int32_t attribute) { return attribute == kValDirection || attribute == kValWaveDirection; }
bool IsGraphAlarm(int32_t cls) { return cls == kAlarmZone; }
// Values of 1e10 or more either way are no values (as the panel's read-outs
// take them): they break the curve instead of stretching its scale.
bool GraphHasValue(double v) { return std::isfinite(v) && std::fabs(v) < 1e10; }

// Time-axis steps below a day that the labels may use: the property is
// rounded down to one of these so that the lines fall on whole hours that
// divide the day.
constexpr int kGraphHourSteps[] = {1, 2, 3, 4, 6, 8, 12, 24};

// Indexed by alarm state. DrawAlarmBand leaves state 1 unpainted and takes the series colour for
// state 2, so a colour set by the caller applies to that state alone.
constexpr COLORREF kGraphAlarmColours[] = {RGB(160, 160, 160), 0, RGB(230, 0, 0), RGB(200, 0, 200)};


// An arrow of length len from its middle (cx, cy) pointing to compass
// direction dir (degrees, 0 up/north, clockwise).
void GraphArrow(HDC dc, double cx, double cy, double dir, int len, int head) {
  const double a = dir * M_PI / 180;
  // Half the length to either side of the middle. The cosine is negated because y grows downwards:
  // direction 90 with length 20 runs from cx - 10 to cx + 10 at the height cy.
  const double dx = std::sin(a) * len / 2, dy = -std::cos(a) * len / 2;
  const int x0 = static_cast<int>(std::lround(cx - dx)), y0 = static_cast<int>(std::lround(cy - dy));
  const int x1 = static_cast<int>(std::lround(cx + dx)), y1 = static_cast<int>(std::lround(cy + dy));
  GdiLine(dc, x0, y0, x1, y1);
  for (double side : {-1.0, 1.0}) {
    // The two strokes of the head start at the tip and run backwards (a + pi), each turned 0.45
    // radians, about 26 degrees, off the shaft.
    const double b = a + M_PI + side * 0.45;
    GdiLine(dc, x1, y1, x1 + static_cast<int>(std::lround(std::sin(b) * head)),
         y1 - static_cast<int>(std::lround(std::cos(b) * head)));
  }
}

}  // namespace

std::string FormatGraphDate(double date, const std::string& format) {
  // The limit also keeps the conversion to time_t below within range. Callers get an empty text
  // for such a date, which draws as nothing.
  if (!std::isfinite(date) || std::fabs(date) > 3e6) return "";
  // Day 25569 of the automation calendar is 1 January 1970, where time_t starts. Rounding to whole
  // seconds keeps a time such as 11:59:59.9999, left by the binary fraction of a day, from showing
  // as 11:59. Example: 25569.5 gives 43200 seconds, 12:00.
  const double seconds = std::round((date - 25569.0) * 86400.0);
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  if (gmtime_r(&t, &tm) == nullptr) return "";
  char buf[128];
  // strftime returns 0 when the result does not fit the buffer, so an overlong format yields an
  // empty text instead of a cut one.
  const size_t n = std::strftime(buf, sizeof buf, format.c_str(), &tm);
  return std::string(buf, n);
}

// Only these properties have a stored value from the start. The others are absent from props_,
// read as the fallback given where they are used, and are answered with S_FALSE by
// GetGraphProperty.
WeatherGraph::WeatherGraph() {
  convertor_ = MakeUnitConvertor();
  props_[kGraphDays] = com::Variant::Of<VT_UI4>(3);
  props_[kGraphAxisStep] = com::Variant::Of<VT_UI4>(2);
  props_[kGraphDayFormat] = com::Variant::Text("%a %d/%m");
  props_[kGraphCursorFormat] = com::Variant::Text("%d/%m %H:%M");
}

void WeatherGraph::SetFont(const AxFont& font) {
  font_ = font;
  Changed();
}

// The pointer goes into the storage of series_, so it holds only until a series is added or
// removed.
WeatherGraph::Series* WeatherGraph::Find(int32_t cls, int32_t attribute) {
  for (Series& s : series_)
    if (s.cls == cls && s.attribute == attribute) return &s;
  return nullptr;
}
const WeatherGraph::Series* WeatherGraph::Find(int32_t cls, int32_t attribute) const {
  // The cast only shares the search above; the result goes back to being const.
  return const_cast<WeatherGraph*>(this)->Find(cls, attribute);
}

HRESULT WeatherGraph::SetSeriesEnabled(int32_t cls, int32_t attribute, bool enabled) {
  if (cls < 1 || cls > kClassCount || attribute <= 0) return E_INVALIDARG;
  Series* s = Find(cls, attribute);
  // Enabling a series twice keeps the existing entry with its properties. Disabling drops the
  // properties, so a series enabled again starts with the defaults. The order of enabling is also
  // the order of drawing and of the scales.
  if (enabled && s == nullptr) series_.push_back({cls, attribute});
  if (!enabled && s != nullptr)
    series_.erase(series_.begin() + (s - series_.data()));
  Changed();
  return S_OK;
}

HRESULT WeatherGraph::SetGraphProperty(int32_t property, const com::Variant& value) {
  if (property < 0 || property >= kGraphPropertyCount) return E_INVALIDARG;
  if (property == kGraphHold) {
    // Takes a boolean or a number; a value that reads as neither counts as 0 and releases the
    // hold.
    const bool hold = value.GetBool().value_or(value.As<VT_I4>().value_or(0) != 0);
    props_[property] = com::Variant::Bool(hold);
    held_ = hold;
    // However many changes came during the hold, the release reports them once. The flag is
    // cleared before the call, so a handler that changes the graph again does not find the old
    // mark.
    if (!hold && changedWhileHeld_) {
      changedWhileHeld_ = false;
      if (onChanged) onChanged();
    }
    return S_OK;
  }
  com::Variant owned;
  // On failure the earlier value stays and no change is reported.
  if (HRESULT hr = owned.CopyInd(value); FAILED(hr)) return hr;
  props_[property] = std::move(owned);
  Changed();
  return S_OK;
}

HRESULT WeatherGraph::GetGraphProperty(int32_t property, com::Variant* value) const {
  if (value == nullptr) return E_POINTER;
  auto it = props_.find(property);
  if (it == props_.end()) {
    value->Clear();
    // S_FALSE tells a valid property that nobody has set from a number outside the range; the
    // value is cleared in both cases.
    return property >= 0 && property < kGraphPropertyCount ? S_FALSE : E_INVALIDARG;
  }
  *value = it->second;
  return S_OK;
}

void WeatherGraph::SetCurrentTime(double date) {
  // A date that is no day number (NaN, infinite or beyond year 9999)
  // leaves the marker where it was.
  if (!std::isfinite(date) || std::fabs(date) > 2958466) return;
  currentTime_ = date;
  Changed();
}

HRESULT WeatherGraph::SetSeriesProperty(int32_t cls, int32_t attribute, int32_t property, const com::Variant& value) {
  Series* s = Find(cls, attribute);
  // The format cannot be set because GetSeriesProperty derives it from the current unit of the
  // attribute.
  if (s == nullptr || property < 0 || property >= kGraphPropertyCount || property == kSeriesFormat)
    return E_INVALIDARG;
  // Visibility lives in its own field, not in props, because layout and drawing test it directly.
  // A value that is neither boolean nor number is refused and leaves the field unchanged.
  if (property == kSeriesVisible) {
    std::optional<bool> on = value.GetBool();
    if (!on)
      if (std::optional<int32_t> n = value.As<VT_I4>()) on = *n != 0;
    if (!on) return E_INVALIDARG;
    s->visible = *on;
  } else {
    // The graph keeps values, not what a caller's by-reference variant
    // points to (the caller's array is gone after the call).
    com::Variant owned;
    if (HRESULT hr = owned.CopyInd(value); FAILED(hr)) return hr;
    s->props[property] = std::move(owned);
  }
  Changed();
  return S_OK;
}

HRESULT WeatherGraph::GetSeriesProperty(int32_t cls, int32_t attribute, int32_t property,
                                        com::Variant* value) const {
  if (value == nullptr) return E_POINTER;
  const Series* s = Find(cls, attribute);
  if (s == nullptr) return E_INVALIDARG;
  // These are worked out at the time of the call, so they are answered with S_OK even when never
  // set. The colour gets a top byte of 0xFF: the default wind colour RGB(0, 130, 0) comes back as
  // 0xFF008200.
  switch (property) {
    case kSeriesVisible: *value = com::Variant::Bool(s->visible); return S_OK;
    case kSeriesFormat: *value = com::Variant::Text(WeatherUnitFormat(attribute, UnitOf(attribute))); return S_OK;
    case kSeriesColour: *value = com::Variant::Of<VT_UI4>(0xFF000000u | SeriesColour(cls, attribute)); return S_OK;
    default: break;
  }
  auto it = s->props.find(property);
  if (it == s->props.end()) {
    value->Clear();
    return S_FALSE;
  }
  *value = it->second;
  return S_OK;
}

std::string WeatherGraph::UnitOf(int32_t attribute) const {
  std::string unit;
  if (convertor_) convertor_->GetUnit(attribute, &unit);
  return unit;
}

HRESULT WeatherGraph::SetUnitConvertor(IUnitConvertor* convertor) {
  // Null is refused here, unlike in SetDataProvider, and the present convertor stays in use.
  if (convertor == nullptr) return E_POINTER;
  convertor_ = com::ComPtr<IUnitConvertor>(convertor);
  Changed();
  return S_OK;
}

HRESULT WeatherGraph::SetDataProvider(com::IUnknown* provider) {
  if (provider == nullptr) {
    provider_.Reset();
    Changed();
    return S_OK;
  }
  void* raw = nullptr;
  // QueryInterface hands out a reference that the caller owns, and Attach takes it over without
  // adding another. If the interface is missing, the previous provider stays.
  if (HRESULT hr = provider->QueryInterface(ITimeSeriesProvider::iid, &raw); FAILED(hr)) return hr;
  provider_.Attach(static_cast<ITimeSeriesProvider*>(raw));
  Changed();
  return S_OK;
}

void WeatherGraph::Changed() {
  // While held, only the fact that something changed is noted; SetGraphProperty makes the call
  // when the hold ends.
  if (held_) {
    changedWhileHeld_ = true;
    return;
  }
  if (onChanged) onChanged();
}

int32_t WeatherGraph::Int(int32_t property, int32_t fallback) const {
  auto it = props_.find(property);
  if (it == props_.end()) return fallback;
  // Booleans are tested first so that true reads as 1, VARIANT_TRUE itself being -1.
  if (std::optional<bool> b = it->second.GetBool()) return *b ? 1 : 0;
  return it->second.As<VT_I4>().value_or(fallback);
}

int32_t WeatherGraph::SeriesInt(const Series& s, int32_t property, int32_t fallback) const {
  auto it = s.props.find(property);
  if (it == s.props.end()) return fallback;
  return it->second.As<VT_I4>().value_or(fallback);
}

std::string WeatherGraph::Text(int32_t property, const std::string& fallback) const {
  auto it = props_.find(property);
  if (it == props_.end()) return fallback;
  return it->second.text().value_or(fallback);
}

// A colour set on the series comes first, then the built-in look, then black. The mask removes the
// top byte that GetSeriesProperty adds, so a colour read from one series can be set on another.
// Also works for a series that is not enabled.
COLORREF WeatherGraph::SeriesColour(int32_t cls, int32_t attribute) const {
  if (const Series* s = Find(cls, attribute)) {
    auto it = s->props.find(kSeriesColour);
    if (it != s->props.end())
      if (std::optional<uint32_t> c = it->second.As<VT_UI4>()) return *c & 0xFFFFFF;
  }
  const GraphSeriesLook* look = GraphLookOf(cls, attribute);
  return look ? look->colour : RGB(0, 0, 0);
}

// Picks the largest permitted step not above the property: 5 gives 4, 10 gives 8, and zero or
// negative values give 1.
int32_t WeatherGraph::AxisStep() const {
  const int32_t want = std::max(1, Int(kGraphAxisStep, 2));
  int32_t step = 1;
  for (int h : kGraphHourSteps)
    if (h <= want) step = h;
  return step;
}

std::vector<TimeSeriesValue> WeatherGraph::DisplaySeries(int32_t cls, int32_t attribute) {
  std::vector<TimeSeriesValue> values;
  // Every result but S_OK, S_FALSE included, counts as no data. Callers then see an empty series,
  // which Scale leaves undrawn.
  if (!provider_ || provider_->GetSeries(cls, attribute, &values) != S_OK) return {};
  // Degrees and alarm states stay as delivered. Missing values are left unconverted as well, so
  // that they still fail GraphHasValue and break the curve.
  if (!IsGraphDirection(attribute) && !IsGraphAlarm(cls) && convertor_)
    for (TimeSeriesValue& v : values)
      if (GraphHasValue(v.value)) convertor_->Convert(attribute, v.value, &v.value);
  return values;
}

namespace {
// A pixel coordinate kept where drawing calls can take it (dates and values
// far off the plot, or not numbers, land well outside it).
int GraphPixelOf(double v) {
  // Tested apart because clamp would pass NaN through, and lround has no defined result for it.
  // The clamp in turn comes before the rounding, so that the result fits an int.
  if (std::isnan(v)) return -100000;
  return static_cast<int>(std::lround(std::clamp(v, -100000.0, 100000.0)));
}
}  // namespace

// Maps start_ to the left edge of the plot and start_ + days_ to the right one. With a plot from
// 40 to 340, three days and a start of 45000, the date 45001.5 gives 190. Dates outside the window
// give positions outside the plot, which callers clip or test.
int WeatherGraph::TimeToX(double date) const {
  const double w = plot_.right - plot_.left;
  return plot_.left + GraphPixelOf((date - start_) / days_ * w);
}

double WeatherGraph::XToTime(int x) const {
  // At least one pixel of width, so that the division holds for an empty plot as well.
  const double w = std::max<LONG>(1, plot_.right - plot_.left);
  return start_ + (x - plot_.left) / w * days_;
}

// Puts hi on plot_.top and lo on plot_.bottom - 1. With lo 0, hi 10, top 20 and bottom 121, the
// value 2.5 lands on 95. The result is empty for a series that Scale did not mark as drawn; for a
// drawn one hi is above lo, which callers rely on when they use the result untested.
std::optional<int> WeatherGraph::ValueToY(int32_t cls, int32_t attribute, double value) const {
  const Series* s = Find(cls, attribute);
  if (s == nullptr || !s->drawn || s->hi <= s->lo) return std::nullopt;
  const double h = plot_.bottom - 1 - plot_.top;
  return plot_.bottom - 1 - GraphPixelOf((value - s->lo) / (s->hi - s->lo) * h);
}

// ---- layout ----

void WeatherGraph::Layout(HDC dc, const RECT& rect) {
  days_ = std::clamp(Int(kGraphDays, 3), 1, 10);
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  fontHeight_ = std::max<int>(8, tm.tmHeight);
  // The window starts at the midnight of the provider's first day and
  // moves on by whole days when the marked time lies past its end.
  double first = 0, length = 0;
  if (provider_ && provider_->GetTimeExtent(&first, &length) == S_OK && std::fabs(first) <= 2958466)
    start_ = std::floor(first);
  else start_ = std::floor(currentTime_);
  // The day of the marked time becomes the last one shown. With a start of 45000 and three days, a
  // time of 45003.5 moves the start to 45001, and the window ends at 45004.
  if (currentTime_ >= start_ + days_) start_ = std::floor(currentTime_) - days_ + 1;

  const int pad = Int(kGraphPadding, 2);
  // Needs start_ and days_ from above, as only values near the window count. It must run before
  // the widths are measured, because the scale texts are made from lo and hi.
  for (Series& s : series_) Scale(s);
  int scalesWidth = 0;
  for (const Series& s : series_)
    if (s.drawn) scalesWidth += ScaleWidth(dc, s) + Int(kGraphScaleGap, 3);
  // Room for four digits is kept even when no series has a scale. The sum of widths and gaps must
  // match the steps DrawScales takes to the left.
  plot_.left = rect.left + pad + std::max(scalesWidth, GdiTextWidth(dc, "0000")) + Int(kGraphLabelGap, 3);
  plot_.right = rect.right - Int(kGraphRightMargin, 3) - 1;
  plot_.top = rect.top + Int(kGraphTopMargin, 4) + fontHeight_ + pad;
  plot_.bottom = rect.bottom - Int(kGraphBottomMargin, 2) - fontHeight_ - pad - Int(kGraphTickLength, 5);
  bool alarm = false;
  for (const Series& s : series_)
    if (s.visible && IsGraphAlarm(s.cls)) alarm = true;
  // The band takes the lowest 8 pixels of the plot, with the curves ending just above it. Without
  // an alarm series it is empty but keeps its bottom, so the grid and markers can use
  // alarmBand_.bottom as their lower end in both cases.
  alarmBand_ = plot_;
  if (alarm) {
    alarmBand_.top = plot_.bottom - 8;
    plot_.bottom = alarmBand_.top - 1;
  } else {
    alarmBand_.top = alarmBand_.bottom;
  }
  // A very small rectangle still gives a plot 10 pixels wide and high, which then reaches beyond
  // the rectangle.
  if (plot_.right <= plot_.left + 10) plot_.right = plot_.left + 10;
  if (plot_.bottom <= plot_.top + 10) plot_.bottom = plot_.top + 10;
}

// DrawScales reads these by position: the upper end, the lower end, then the unit label. The
// format from WeatherUnitFormat has to take exactly one double.
std::vector<std::string> WeatherGraph::ScaleTexts(const Series& s) const {
  const char* format = WeatherUnitFormat(s.attribute, UnitOf(s.attribute));
  char top[32], bottom[32];
  std::snprintf(top, sizeof top, format, s.hi);
  std::snprintf(bottom, sizeof bottom, format, s.lo);
  return {top, bottom, WeatherUnitLabel(s.attribute, UnitOf(s.attribute))};
}

int WeatherGraph::ScaleWidth(HDC dc, const Series& s) const {
  int w = 0;
  for (const std::string& t : ScaleTexts(s)) w = std::max(w, GdiTextWidth(dc, t));
  return w;
}

void WeatherGraph::Scale(Series& s) {
  s.drawn = false;
  // Directions and alarm states have no value axis; with drawn left false they get neither a scale
  // nor a place in the left margin.
  if (!s.visible || IsGraphDirection(s.attribute) || IsGraphAlarm(s.cls)) return;
  double lo = DBL_MAX, hi = -DBL_MAX;
  // A day beyond either end is included, so that a curve crossing the edge of the window is scaled
  // with the points it comes from and goes to.
  for (const TimeSeriesValue& v : DisplaySeries(s.cls, s.attribute))
    if (GraphHasValue(v.value) && v.time >= start_ - 1 && v.time <= start_ + days_ + 1) {
      lo = std::min(lo, v.value);
      hi = std::max(hi, v.value);
    }
  // Still in the starting state: no usable value near the window.
  if (lo > hi) return;
  const int32_t max = SeriesInt(s, kSeriesScaleMax, 0);
  const int32_t step = SeriesInt(s, kSeriesScaleStep, 0);
  // A set maximum gives an axis from zero, or lower for negative values, up to at least that
  // maximum. Values of 3 to 12 with a maximum of 10 give 0 to 12, and a step of 5 then widens this
  // to 0 to 15. Both properties are in display units, like the values.
  if (max > 0) {
    lo = std::min(0.0, lo);
    hi = std::max<double>(max, hi);
  } else if (hi - lo < 1e-9) {
    // A flat curve gets one unit on each side and so runs through the middle; without this hi
    // would equal lo and ValueToY would have no height to divide by.
    lo -= 1;
    hi += 1;
  } else {
    // Five per cent of air keeps the extremes off the frame: 1000 to 1020 becomes 999 to 1021, and
    // with a step of 5 it becomes 995 to 1025.
    const double margin = (hi - lo) * 0.05;
    lo -= margin;
    hi += margin;
  }
  if (step > 0) {
    lo = std::floor(lo / step) * step;
    hi = std::ceil(hi / step) * step;
  }
  s.lo = lo;
  s.hi = hi;
  s.drawn = true;
}

// ---- drawing ----

void WeatherGraph::Paint(HDC dc, const RECT& rect) {
  const int saved = SaveDC(dc);
  LOGFONTA lf{};
  // A negative height asks for the character height without internal leading. The points are
  // converted at 96 pixels per inch: 9 points give 12 pixels.
  lf.lfHeight = -std::max(6, font_.points * 96 / 72);
  lf.lfWeight = font_.weight;
  lf.lfCharSet = static_cast<BYTE>(font_.charset);
  lf.lfItalic = font_.italic;
  lf.lfUnderline = font_.underline;
  lf.lfStrikeOut = font_.strikeout;
  // The structure was zeroed and the last byte is left out of the copy, so a long font name is cut
  // but still ends with a zero.
  std::strncpy(lf.lfFaceName, font_.name.c_str(), sizeof lf.lfFaceName - 1);
  GdiSelected font(dc, CreateFontIndirectA(&lf));
  SetBkMode(dc, TRANSPARENT);
  // Has to follow the selection of the font, because it measures texts with it. What is drawn
  // later covers what came before: the grid lies under the series, the markers on top.
  Layout(dc, rect);
  GdiFill(dc, rect, static_cast<COLORREF>(Int(kGraphBackground, static_cast<int32_t>(RGB(240, 240, 240)))) &
                           0xFFFFFF);
  GdiFill(dc, plot_, RGB(255, 255, 255));
  DrawGrid(dc);
  for (const Series& s : series_) {
    if (!s.visible) continue;
    if (IsGraphAlarm(s.cls)) DrawAlarmBand(dc, s);
    else if (IsGraphDirection(s.attribute)) DrawArrows(dc, s);
    else DrawCurve(dc, s);
  }
  DrawScales(dc);
  DrawMarkers(dc);
  RestoreDC(dc, saved);
}

void WeatherGraph::DrawGrid(HDC dc) {
  const COLORREF grid = static_cast<COLORREF>(Int(kGraphGridColour, static_cast<int32_t>(RGB(128, 128, 128)))) & 0xFFFFFF;
  const int width = std::max(1, Int(kGraphGridWidth, 1));
  const int step = AxisStep();
  const std::string dayFormat = Text(kGraphDayFormat, "%a %d/%m");
  const bool showGrid = Int(kGraphShowGrid, 1) != 0;
  const int tick = Int(kGraphTickLength, 5);
  // Hour labels every so many steps that two labels do not touch.
  int labelEvery = step;
  const int labelWidth = GdiTextWidth(dc, "00") + 4;
  // Widens the label distance through the permitted steps until two labels have room. With 100
  // pixels a day, a step of 2 and labels 18 pixels wide, 2 and 4 hours are too close, and 6 hours
  // at 25 pixels fit. If 24 is reached, no hour labels are drawn.
  for (int h : kGraphHourSteps)
    if (h >= step && 24 % h == 0 && h % step == 0 && TimeToX(start_ + labelEvery / 24.0) - TimeToX(start_) < labelWidth)
      labelEvery = h;
  {
    GdiSelected pen(dc, CreatePen(PS_SOLID, width, grid));
    for (int h = 0; h <= days_ * 24; h += step) {
      const int x = TimeToX(start_ + h / 24.0);
      // With the grid switched off the midnight lines remain, and the ticks below the plot are
      // drawn in either case.
      if (showGrid || h % 24 == 0) GdiLine(dc, x, plot_.top, x, alarmBand_.bottom);
      GdiLine(dc, x, alarmBand_.bottom, x, alarmBand_.bottom + tick);
      if ((h % 24 != 0 || step == 24) && h % labelEvery == 0 && labelEvery < 24) {
        char label[8];
        std::snprintf(label, sizeof label, "%02d", h % 24);
        const std::string text = step == 24 ? FormatGraphDate(start_ + h / 24.0, "%H") : label;
        GdiText(dc, x - GdiTextWidth(dc, text) / 2, alarmBand_.bottom + tick + 1, text, RGB(0, 0, 0));
      }
    }
    const int divisions = std::max(1, Int(kGraphValueDivisions, 6));
    if (showGrid)
      for (int i = 1; i < divisions; ++i) {
        const int y = plot_.top + (plot_.bottom - plot_.top) * i / divisions;
        GdiLine(dc, plot_.left, y, plot_.right, y);
      }
  }
  // Day boundaries in the frame's width and the day names over each day.
  GdiSelected pen(dc, CreatePen(PS_SOLID, width + 1, grid));
  // One line more than there are days, to close the last day; the names stop one earlier, each
  // centred between its two midnights.
  for (int d = 0; d <= days_; ++d) {
    const int x = TimeToX(start_ + d);
    GdiLine(dc, x, plot_.top - 2, x, alarmBand_.bottom);
    if (d < days_) {
      const std::string text = FormatGraphDate(start_ + d, dayFormat);
      const int mid = (x + TimeToX(start_ + d + 1)) / 2;
      GdiText(dc, mid - GdiTextWidth(dc, text) / 2, plot_.top - fontHeight_ - 2, text, RGB(0, 0, 0));
    }
  }
  const int frame = std::max(1, Int(kGraphFrameWidth, 1));
  // Rectangle fills its inside with the current brush, so a null brush is selected to keep the
  // grid and plot background visible.
  HBRUSH none = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
  HGDIOBJ oldBrush = SelectObject(dc, none);
  GdiSelected framePen(dc, CreatePen(PS_SOLID, frame, RGB(0, 0, 0)));
  // Rectangle leaves out its right and bottom edges, hence the added pixel.
  Rectangle(dc, plot_.left, plot_.top, plot_.right + 1, alarmBand_.bottom + 1);
  SelectObject(dc, oldBrush);
}

HPEN WeatherGraph::MakePen(const Series& s, int width) const {
  const COLORREF colour = SeriesColour(s.cls, s.attribute);
  auto dash = s.props.find(kSeriesDash);
  const bool period = s.attribute == kValWavePeriod;
  // A plain solid pen unless a dash is set or the series is a wave period, which is dotted by
  // default.
  if (dash == s.props.end() && !period) return CreatePen(PS_SOLID, width, colour);
  std::vector<DWORD> pattern;
  if (period) pattern = {2, 2};
  if (dash != s.props.end()) {
    const com::SafeArray* a = dash->second.array();
    // The dash is an array of bytes giving the lengths of line and gap in turn; 8, 4 draws 8 and
    // skips 4. A dash property that is not such an array selects the pattern 6, 3, for periods
    // too. Zero lengths are raised to 1.
    if (a != nullptr && !a->isNone() && a->GetElemsize() == 1 && a->size() > 0) {
      pattern.clear();
      const auto* bytes = static_cast<const uint8_t*>(a->data());
      for (size_t i = 0; i < a->size(); ++i) pattern.push_back(std::max<DWORD>(1, bytes[i]));
    } else {
      pattern = {6, 3};
    }
  }
  LOGBRUSH lb{BS_SOLID, colour, 0};
  // A geometric pen is used since a cosmetic one is limited to a width of 1. Flat ends keep a wide
  // line from growing into the gaps.
  return ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_FLAT, static_cast<DWORD>(width), &lb,
                      static_cast<DWORD>(pattern.size()), pattern.data());
}

void WeatherGraph::DrawCurve(HDC dc, const Series& s) {
  if (!s.drawn) return;
  const int width = std::max(1, SeriesInt(s, kSeriesWidth, s.attribute == kValWavePeriod ? 1 : Int(kGraphCurveWidth, 1)));
  GdiSelected pen(dc, MakePen(s, width));
  const int saved = SaveDC(dc);
  // Points outside the window are still drawn to, so that the line reaches the edge at the right
  // slope; the clipping cuts off the rest. The added pixel is there because the clip rectangle
  // excludes its right and bottom edges.
  IntersectClipRect(dc, plot_.left, plot_.top, plot_.right + 1, plot_.bottom + 1);
  std::vector<POINT> run;
  // Polyline needs two points, so a single value between two gaps is shown as one pixel.
  auto flush = [&] {
    if (run.size() >= 2) Polyline(dc, run.data(), static_cast<int>(run.size()));
    else if (run.size() == 1) SetPixel(dc, run[0].x, run[0].y, SeriesColour(s.cls, s.attribute));
    run.clear();
  };
  for (const TimeSeriesValue& v : const_cast<WeatherGraph*>(this)->DisplaySeries(s.cls, s.attribute)) {
    if (!GraphHasValue(v.value)) {
      flush();
      continue;
    }
    run.push_back({TimeToX(v.time), *ValueToY(s.cls, s.attribute, v.value)});
  }
  flush();
  RestoreDC(dc, saved);
  if (Int(kGraphSeriesNames, 0) != 0 && s.drawn)
    if (const GraphSeriesLook* look = GraphLookOf(s.cls, s.attribute))
      GdiText(dc, plot_.left + 2, *ValueToY(s.cls, s.attribute, s.hi) + 1, look->name, SeriesColour(s.cls, s.attribute));
}

void WeatherGraph::DrawArrows(HDC dc, const Series& s) {
  // Arrows belong to direction mode 2, which is the default; with another mode the series is not
  // drawn.
  if (SeriesInt(s, kSeriesDirectionMode, 2) != 2) return;
  const int len = std::max(4, SeriesInt(s, kSeriesArrowLength, 20));
  const int head = std::max(2, SeriesInt(s, kSeriesArrowHead, 4));
  const int spacing = std::max(1, SeriesInt(s, kSeriesArrowSpacing, 10));
  // The arrows ride on the curve of the class's speed or height.
  const int32_t carrier = s.attribute == kValDirection ? kValSpeed : kValWaveHeight;
  const Series* on = Find(s.cls, carrier);
  std::vector<TimeSeriesValue> carrierValues;
  if (on != nullptr && on->visible && on->drawn) carrierValues = DisplaySeries(s.cls, carrier);
  GdiSelected pen(dc, CreatePen(PS_SOLID, std::max(1, SeriesInt(s, kSeriesWidth, 1)), SeriesColour(s.cls, s.attribute)));
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, plot_.left, plot_.top, plot_.right + 1, plot_.bottom + 1);
  // Far enough left for the first arrow to pass the distance test, yet halved so that x - lastX
  // does not overflow.
  int lastX = INT32_MIN / 2;
  for (const TimeSeriesValue& v : DisplaySeries(s.cls, s.attribute)) {
    if (!GraphHasValue(v.value)) continue;
    const int x = TimeToX(v.time);
    // Arrows keep at least their own length apart even when the spacing is set smaller; values in
    // between are skipped.
    if (x < plot_.left || x > plot_.right || x - lastX < std::max(spacing, len)) continue;
    // The middle of the plot serves when the carrier series is off, hidden or without a value at
    // exactly this time.
    double y = (plot_.top + plot_.bottom) / 2.0;
    for (const TimeSeriesValue& c : carrierValues)
      if (c.time == v.time && GraphHasValue(c.value)) y = *ValueToY(s.cls, carrier, c.value);
    // Wind and waves are given where they come from, currents where they
    // set to: the arrow shows the flow.
    const double flow = s.cls == kCurrent ? v.value : v.value + 180;
    GraphArrow(dc, x, y, flow, len, head);
    lastX = x;
  }
  RestoreDC(dc, saved);
}

void WeatherGraph::DrawAlarmBand(HDC dc, const Series& s) {
  const std::vector<TimeSeriesValue> values = DisplaySeries(s.cls, s.attribute);
  for (size_t i = 0; i < values.size(); ++i) {
    const int state = static_cast<int>(values[i].value);
    // State 1 and states above 3 leave the band bare; negative states are painted like 0.
    if (state == 1 || state > 3) continue;
    // A state lasts until the next value. The last one has no successor and is given one hour.
    const double end = i + 1 < values.size() ? values[i + 1].time : values[i].time + 1.0 / 24;
    RECT r{std::max<LONG>(plot_.left, TimeToX(values[i].time)), alarmBand_.top,
           std::min<LONG>(plot_.right, TimeToX(end)), alarmBand_.bottom};
    if (r.right > r.left) GdiFill(dc, r, state == 2 ? SeriesColour(s.cls, s.attribute) : kGraphAlarmColours[std::max(0, state)]);
  }
}

void WeatherGraph::DrawScales(HDC dc) {
  // Starts beside the plot and moves outwards, so the series enabled first has the scale nearest
  // to the curves. Texts are right-aligned to x.
  int x = plot_.left - Int(kGraphLabelGap, 3);
  for (const Series& s : series_) {
    if (!s.drawn) continue;
    const COLORREF c = SeriesColour(s.cls, s.attribute);
    const std::vector<std::string> t = ScaleTexts(s);
    GdiText(dc, x - GdiTextWidth(dc, t[0]), plot_.top, t[0], c);
    GdiText(dc, x - GdiTextWidth(dc, t[1]), plot_.bottom - fontHeight_, t[1], c);
    GdiText(dc, x - GdiTextWidth(dc, t[2]), (plot_.top + plot_.bottom - fontHeight_) / 2, t[2], c);
    x -= ScaleWidth(dc, s) + Int(kGraphScaleGap, 3);
  }
}

void WeatherGraph::DrawMarkers(HDC dc) {
  static constexpr int kStyles[] = {PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT};
  auto style = [](int32_t v) { return kStyles[std::clamp(v, 0, 3)]; };
  const int markerX = TimeToX(currentTime_);
  if (markerX >= plot_.left && markerX <= plot_.right) {
    const int w = std::max(1, Int(kGraphMarkerWidth, 2));
    const COLORREF c = static_cast<COLORREF>(Int(kGraphMarkerColour, static_cast<int32_t>(RGB(255, 0, 0)))) & 0xFFFFFF;
    const int st = style(Int(kGraphMarkerStyle, 0));
    // CreatePen knows dashes and dots only for a width of 1, so a wider marker is made solid
    // explicitly.
    GdiSelected pen(dc, w > 1 && st != PS_SOLID ? CreatePen(PS_SOLID, w, c) : CreatePen(st, w, c));
    GdiLine(dc, markerX, plot_.top, markerX, alarmBand_.bottom);
  }
  if (cursor_) {
    const int x = TimeToX(*cursor_);
    const int w = std::max(1, Int(kGraphCursorWidth, 1));
    const int st = style(Int(kGraphCursorStyle, 2));
    GdiSelected pen(dc, CreatePen(w > 1 ? PS_SOLID : st, w, RGB(0, 0, 0)));
    GdiLine(dc, x, plot_.top, x, alarmBand_.bottom);
    const std::string text = FormatGraphDate(*cursor_, Text(kGraphCursorFormat, "%d/%m %H:%M"));
    const int tw = GdiTextWidth(dc, text);
    const int tx = std::clamp(x + 3, static_cast<int>(plot_.left) + 1, static_cast<int>(plot_.right) - tw - 1);
    RECT box{tx - 1, plot_.top + 1, tx + tw + 1, plot_.top + fontHeight_ + 1};
    GdiFill(dc, box, RGB(255, 255, 225));
    GdiText(dc, tx, plot_.top + 1, text, RGB(0, 0, 0));
  }
}

// ---- cursor ----

double WeatherGraph::MoveCursor(int x, int y) {
  // The alarm band counts as part of the plot. Leaving it removes the cursor and reports a change
  // only if there was one, so moves outside do not cause repeated repainting.
  if (x < plot_.left || x > plot_.right || y < plot_.top || y > alarmBand_.bottom || plot_.right <= plot_.left) {
    const bool had = cursor_.has_value();
    cursor_.reset();
    if (had) Changed();
    return kNoGraphDate;
  }
  // The date is kept rather than the pixel, so the cursor stays on its time when the window or the
  // size changes.
  cursor_ = XToTime(x);
  Changed();
  return *cursor_;
}

void WeatherGraph::HideCursor() {
  if (!cursor_) return;
  cursor_.reset();
  Changed();
}

// Gives S_OK only with a usable value; otherwise the value is DBL_MAX, with S_FALSE for no cursor,
// a time outside the data or a gap, and E_INVALIDARG for a series not enabled. A hidden series is
// answered too.
HRESULT WeatherGraph::ValueUnderCursor(int32_t cls, int32_t attribute, double* value) {
  if (value == nullptr) return E_POINTER;
  *value = DBL_MAX;
  if (Find(cls, attribute) == nullptr) return E_INVALIDARG;
  if (!cursor_) return S_FALSE;
  const std::vector<TimeSeriesValue> v = DisplaySeries(cls, attribute);
  const double t = *cursor_;
  if (v.empty() || t < v.front().time || t > v.back().time) return S_FALSE;
  // Finds the last value at or before the cursor, which relies on the provider delivering the
  // times in ascending order.
  size_t i = 0;
  while (i + 1 < v.size() && v[i + 1].time <= t) ++i;
  // On a sample, or at the last one, that value counts alone, so a gap beside it does not matter.
  if (i + 1 >= v.size() || v[i].time == t) {
    *value = v[i].value;
  } else if (IsGraphDirection(attribute) || IsGraphAlarm(cls)) {
    // Directions and states are not blended: the nearer value counts.
    *value = t - v[i].time <= v[i + 1].time - t ? v[i].value : v[i + 1].value;
  } else if (GraphHasValue(v[i].value) && GraphHasValue(v[i + 1].value)) {
    // Linear between the neighbours: with 10 at 00:00 and 20 at 06:00, a cursor at 01:30 gives f =
    // 0.25 and the value 12.5. If either neighbour is missing this branch is not taken and the
    // DBL_MAX from the start remains.
    const double f = (t - v[i].time) / (v[i + 1].time - v[i].time);
    *value = v[i].value + (v[i + 1].value - v[i].value) * f;
  }
  if (GraphHasValue(*value)) return S_OK;
  *value = DBL_MAX;
  return S_FALSE;
}

// ---- legend ----

HRESULT WeatherGraph::DrawLegend(int32_t cls, int32_t attribute, const RECT& rect, HDC dc) {
  // Draws a sample of the series with the colours and pens used in the plot. It does not read the
  // plot layout, so it needs no Paint before it, and a hidden series still gets its sample.
  if (dc == nullptr) return E_POINTER;
  const Series* s = Find(cls, attribute);
  if (s == nullptr) return E_INVALIDARG;
  if (rect.right <= rect.left || rect.bottom <= rect.top) return S_FALSE;
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, rect.left, rect.top, rect.right, rect.bottom);
  const int midY = (rect.top + rect.bottom) / 2;
  if (IsGraphAlarm(cls)) {
    RECT band{rect.left + 2, midY - 3, rect.right - 2, midY + 4};
    GdiFill(dc, band, SeriesColour(cls, attribute));
  } else if (IsGraphDirection(attribute)) {
    GdiSelected pen(dc, CreatePen(PS_SOLID, 1, SeriesColour(cls, attribute)));
    // Shortened to leave 2 pixels free on each side of a narrow field. The direction 90 below lays
    // the arrow flat, pointing right.
    const int len = std::min<int>(rect.right - rect.left - 4, std::max(4, SeriesInt(*s, kSeriesArrowLength, 20)));
    GraphArrow(dc, (rect.left + rect.right) / 2.0, midY, 90, len, std::max(2, SeriesInt(*s, kSeriesArrowHead, 4)));
  } else {
    const int width = std::max(1, SeriesInt(*s, kSeriesWidth, attribute == kValWavePeriod ? 1 : Int(kGraphCurveWidth, 1)));
    GdiSelected pen(dc, MakePen(*s, width));
    GdiLine(dc, rect.left + 2, midY, rect.right - 2, midY);
  }
  RestoreDC(dc, saved);
  return S_OK;
}

}  // namespace kovren::zeza::weather

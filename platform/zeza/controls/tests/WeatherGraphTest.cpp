// The weather graph control over forecasts with known values: curves
// through the pixels the values give, day spans and their axis steps, the
// time marker, the value under the mouse cursor and its event, legend
// samples, the two providers, the unit convertor and the OLE font.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>

#include "platform/gdi/Gdi.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/OleFont.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TCanvas.h"
#include "platform/vcl/TForm.h"
#include "platform/vcl/WinUser.h"
#include "platform/util/DateTime.h"
#include "platform/zeza/WeatherTimeSeries.h"
#include "platform/zeza/ZezaObjects.h"
#include "platform/zeza/controls/TZezaWeatherGraph.h"
#include "platform/zeza/controls/tests/ControlTestSupport.h"
#include "platform/zeza/tools/GribForecastWriter.h"
#include "testsupport/TempFolder.h"

namespace kovren::zeza::weather {
namespace {

using com::ComPtr;
using namespace kovren::vcl;

// Checks the weather graph, its control, its data providers, the unit convertor and the font
// against values that can be worked out by hand. The fixture writes a small GRIB forecast, loads
// it and serves it through a provider fixed at one position. Tests enable series, narrow what is
// shown, attach the provider and paint into a bitmap, then use PlotRect, TimeToX and ValueToY to
// find the pixels to read. Times are counted in days, so kT0 + 0.25 is 06:00. The tests after the
// control's build their own data and need no forecast file.
const double kT0 = util::kUnixDateDelta + 1797465600.0 / 86400.0;  // 2026-12-17 00:00 UTC

// Wind from the west growing 1 m/s an hour from 5 m/s; pressure rising
// 100 Pa an hour; nine times three hours apart (one day).
constexpr const char* kForecast = R"(
grid -10 40 10 60 1
times 2026-12-17T00:00:00Z 3 9
field PRMSL 100000 + 100*h
field UGRD 5 + 1*h
field VGRD 0
)";

// The same rule as the UGRD line of kForecast, and the two must change together. VGRD is 0, so the
// speed equals UGRD: at 6 hours 5 + 6 = 11 m/s.
double WindAt(double hours) { return 5 + hours; }

class WeatherGraphTest : public ::testing::Test {
 protected:
  // Each step needs the one before it: the text is parsed, written as a file, loaded, and then
  // read by the provider. An ASSERT stops at the first that fails.
  void SetUp() override {
    ForecastSpec spec;
    std::string error;
    ASSERT_TRUE(ParseForecastSpec(kForecast, spec, error)) << error;
    ASSERT_TRUE(WriteGribForecast(spec, (dir_ / "f.grb").string(), error)) << error;
    ASSERT_EQ(data_.LoadForecast((dir_ / "f.grb").string()), S_OK);
    point_ = MakeFixedPointProvider();
    // Latitude 50 and longitude 0 lie inside the grid of kForecast. Its fields depend on the hour
    // alone, so another point of the grid would give the same values.
    ASSERT_EQ(point_->SetPosition(MakeTimeSeriesSource(data_).get(), 50, 0), S_OK);
  }

  // A graph with the series of the panel's set-up order.
  static void Enable(WeatherGraph& g) {
    // Pairs of class and attribute. ShowOnly repeats this list, and a series added here must be
    // added there too, or ShowOnly would not hide it.
    const int32_t series[][2] = {{1, 5}, {3, 11}, {4, 15}, {4, 14}, {5, 15}, {5, 14}, {6, 18}, {10, 25}, {10, 24},
                                 {10, 28}, {8, 25}, {8, 24}, {8, 28}, {11, 11}, {12, 32}, {14, 35}, {15, 38}};
    for (const auto& s : series) ASSERT_EQ(g.SetSeriesEnabled(s[0], s[1], true), S_OK);
  }
  static void ShowOnly(WeatherGraph& g, std::initializer_list<std::pair<int32_t, int32_t>> shown) {
    const int32_t series[][2] = {{1, 5}, {3, 11}, {4, 15}, {4, 14}, {5, 15}, {5, 14}, {6, 18}, {10, 25}, {10, 24},
                                 {10, 28}, {8, 25}, {8, 24}, {8, 28}, {11, 11}, {12, 32}, {14, 35}, {15, 38}};
    // Hides the whole list first and then shows the chosen pairs. An empty list leaves a plot
    // without curves, for tests that read the grid or the marker.
    for (const auto& s : series) g.SetSeriesProperty(s[0], s[1], kSeriesVisible, com::Variant::Bool(false));
    for (const auto& [c, a] : shown) g.SetSeriesProperty(c, a, kSeriesVisible, com::Variant::Bool(true));
  }
  static void Unit(WeatherGraph& g, int32_t attribute, const char* name) {
    // The unit belongs to the attribute and not to one series, so classes that share an attribute
    // share the unit.
    ASSERT_EQ(g.UnitConvertor()->SetUnit(com::Variant::Of<VT_I4>(attribute), name), S_OK);
  }

  testing::TempFolder dir_{"wx-graph"};
  WeatherDataSet data_;
  // Declared last and so released first, before the data set and the folder.
  ComPtr<ITimeSeriesProvider_FixedPoint> point_;
};

// A bitmap to paint into and read back. It has 32 bits a pixel so that a colour comes back as it
// was drawn, which the equality checks rely on.
class Canvas32 {
 public:
  Canvas32(int w, int h) {
    bmp_.PixelFormat = pf32bit;
    bmp_.SetSize(w, h);
  }
  HDC dc() { return bmp_.Canvas->Handle; }
  COLORREF Pixel(int x, int y) { return ColorToRGB(bmp_.Canvas->Pixels[x][y]); }
  // Whether colour c is within one pixel of (x, y).
  bool Near(int x, int y, COLORREF c) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (Pixel(x + dx, y + dy) == c) return true;
    return false;
  }

 private:
  TBitmap bmp_;
};

TEST_F(WeatherGraphTest, PointProviderServesTheForecastAtItsPosition) {
  std::vector<TimeSeriesValue> wind, pressure, none;
  ASSERT_EQ(point_->GetSeries(kWind, kValSpeed, &wind), S_OK);
  ASSERT_EQ(point_->GetSeries(kPressure, kValPressure, &pressure), S_OK);
  ASSERT_EQ(wind.size(), 9u);
  for (size_t i = 0; i < wind.size(); ++i) {
    // Three hours are 0.125 of a day. The tolerances on the values leave room for the rounding of
    // numbers packed into a GRIB file.
    EXPECT_NEAR(wind[i].time, kT0 + i * 0.125, 1e-6);
    EXPECT_NEAR(wind[i].value, WindAt(3.0 * i), 1e-3);
    EXPECT_NEAR(pressure[i].value, 100000 + 300.0 * i, 0.5);
  }
  // The forecast has no wave field. That is no error: the call answers S_FALSE and leaves the list
  // empty.
  EXPECT_EQ(point_->GetSeries(kTotalWaves, kValWaveHeight, &none), S_FALSE);
  EXPECT_TRUE(none.empty());
  double first = 0, days = 0;
  ASSERT_EQ(point_->GetTimeExtent(&first, &days), S_OK);
  EXPECT_NEAR(first, kT0, 1e-6);
  // Nine times have eight gaps of three hours between them, 24 hours in all, so the extent is one
  // day.
  EXPECT_NEAR(days, 1.0, 1e-6);
  // Bad positions and sources are refused and the position stays.
  EXPECT_EQ(point_->SetPosition(MakeTimeSeriesSource(data_).get(), 95, 0), E_INVALIDARG);
  // A unit convertor is a valid object but no source of time series, so the missing interface is
  // the reason given.
  EXPECT_EQ(point_->SetPosition(MakeUnitConvertor().get(), 50, 0), E_NOINTERFACE);
  ASSERT_EQ(point_->GetSeries(kWind, kValSpeed, &wind), S_OK);
  // The vector still held nine values from the first call. Nine again, and not eighteen, shows
  // that GetSeries replaces its contents.
  EXPECT_EQ(wind.size(), 9u);
}

TEST_F(WeatherGraphTest, AlarmZoneSeriesFollowsTheConditions) {
  // A gale above 10 m/s: from 6 hours on (11 m/s at 6 h; 8 m/s at 3 h).
  ASSERT_EQ(point_->SetAlarmText("4,15,>,10.000000"), S_OK);
  std::vector<TimeSeriesValue> alarm;
  ASSERT_EQ(point_->GetSeries(kAlarmZone, kValAlarmState, &alarm), S_OK);
  // The speeds run 5, 8, 11 and on up to 29 m/s, so the first two entries are clear and the other
  // seven are alarms.
  ASSERT_EQ(alarm.size(), 9u);
  for (size_t i = 0; i < alarm.size(); ++i)
    EXPECT_EQ(alarm[i].value, WindAt(3.0 * i) > 10 ? kConditionAlarm : kConditionNone) << i;
  // A malformed text keeps the conditions.
  EXPECT_EQ(point_->SetAlarmText("4,15,>"), E_INVALIDARG);
  ASSERT_EQ(point_->GetSeries(kAlarmZone, kValAlarmState, &alarm), S_OK);
  EXPECT_EQ(alarm[8].value, kConditionAlarm);

  WeatherGraph g;
  Enable(g);
  ShowOnly(g, {{kWind, kValSpeed}, {kAlarmZone, kValAlarmState}});
  g.SetGraphProperty(kGraphDays, com::Variant::Of<VT_UI4>(1));
  ASSERT_EQ(g.SetDataProvider(point_.get()), S_OK);
  Canvas32 c(700, 300);
  g.Paint(c.dc(), RECT{0, 0, 700, 300});
  // The alarm state is drawn as a band under the plot, so the probe sits four pixels below its
  // bottom edge.
  const int yBand = g.PlotRect().bottom + 4;
  // The state changes somewhere between the samples at 3 and 6 hours. Probes at 7.2 and 2.4 hours
  // stay clear of that gap, so the exact place of the change does not matter.
  EXPECT_EQ(c.Pixel(g.TimeToX(kT0 + 0.30), yBand), RGB(230, 0, 0));  // 7.2 h
  EXPECT_NE(c.Pixel(g.TimeToX(kT0 + 0.10), yBand), RGB(230, 0, 0));  // 2.4 h
}

TEST_F(WeatherGraphTest, CurvesCrossThePixelsTheValuesGive) {
  // display gives the value expected in the unit on show. At 6 hours the wind is 11 * 1.94254 =
  // 21.37 kt, and the pressure is 100600 Pa, or 1006 hPa.
  struct Case {
    int32_t cls, attribute;
    const char* unit;
    double (*display)(double hours);
  } cases[] = {
      {kWind, kValSpeed, "kt", [](double h) { return WindAt(h) * 1.94254; }},
      {kWind, kValSpeed, "m_s", [](double h) { return WindAt(h); }},
      {kPressure, kValPressure, "hPa", [](double h) { return 1000 + h; }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.unit);
    WeatherGraph g;
    Enable(g);
    ShowOnly(g, {{k.cls, k.attribute}});
    Unit(g, k.attribute, k.unit);
    // Two days are shown but the forecast fills just the first. The display time at 1.5 days puts
    // the marker in the empty half, where it cannot cover the curve.
    g.SetGraphProperty(kGraphDays, com::Variant::Of<VT_UI4>(2));
    g.SetSeriesProperty(k.cls, k.attribute, kSeriesWidth, com::Variant::Of<VT_UI4>(2));
    g.SetCurrentTime(kT0 + 1.5);
    ASSERT_EQ(g.SetDataProvider(point_.get()), S_OK);
    Canvas32 c(800, 300);
    g.Paint(c.dc(), RECT{0, 0, 800, 300});
    const COLORREF colour = g.SeriesColour(k.cls, k.attribute);
    // The values come back already converted, and ValueToY below expects them in that same unit.
    std::vector<TimeSeriesValue> shown = g.DisplaySeries(k.cls, k.attribute);
    ASSERT_EQ(shown.size(), 9u);
    for (int i = 0; i < 9; ++i) {
      const double hours = 3.0 * i;
      EXPECT_NEAR(shown[static_cast<size_t>(i)].value, k.display(hours), 0.01);
      const int x = g.TimeToX(kT0 + hours / 24);
      const int y = *g.ValueToY(k.cls, k.attribute, k.display(hours));
      // The point is worked out from the formula and not from the drawn series, so an error in the
      // unit, the scale or the time axis shows up here.
      EXPECT_TRUE(c.Near(x, y, colour)) << "hour " << hours << " at " << x << "," << y;
      // Well off the curve the plot stays clear of the series' colour.
      const int away = y < (g.PlotRect().top + g.PlotRect().bottom) / 2 ? g.PlotRect().bottom - 3 : g.PlotRect().top + 3;
      // The probe is taken at whichever end of the plot is farther from the curve, so a plot
      // filled with the series' colour would fail.
      EXPECT_NE(c.Pixel(x + 3, away), colour);
    }
    // The rising series: the first value low in the plot, the last high.
    EXPECT_GT(*g.ValueToY(k.cls, k.attribute, k.display(0)), *g.ValueToY(k.cls, k.attribute, k.display(24)));
  }
}

TEST_F(WeatherGraphTest, DaySpansAndAxisSteps) {
  // 0 and 12 days lie outside the range and are held to 1 and 10. The steps are kept as given,
  // even where the days are changed.
  struct Case {
    uint32_t days, step;
  } cases[] = {{1, 1}, {3, 2}, {7, 6}, {7, 3}, {10, 6}, {10, 4}, {0, 1}, {12, 6}};
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.days) + " days, step " + std::to_string(k.step));
    WeatherGraph g;
    Enable(g);
    // With no curve shown, the pixels read below belong to the grid or to the white ground.
    ShowOnly(g, {});
    // The top byte is the alpha and the rest is grey, which reads back as RGB(128, 128, 128).
    g.SetGraphProperty(kGraphGridColour, com::Variant::Of<VT_UI4>(0xFF808080u));
    g.SetGraphProperty(kGraphDays, com::Variant::Of<VT_UI4>(k.days));
    g.SetGraphProperty(kGraphAxisStep, com::Variant::Of<VT_UI4>(k.step));
    g.SetCurrentTime(kT0 - 5);  // off the window
    ASSERT_EQ(g.SetDataProvider(point_.get()), S_OK);
    Canvas32 c(960, 300);
    g.Paint(c.dc(), RECT{0, 0, 960, 300});
    const int32_t days = std::clamp<int32_t>(static_cast<int32_t>(k.days), 1, 10);
    EXPECT_EQ(g.Days(), days);
    EXPECT_EQ(g.AxisStep(), static_cast<int32_t>(k.step));
    // A display time five days before the data does not pull the window back: it still starts at
    // the first forecast time.
    EXPECT_NEAR(g.WindowStart(), kT0, 1e-9);
    EXPECT_EQ(g.TimeToX(kT0 + days), g.PlotRect().right);
    const int yMid = (g.PlotRect().top + g.PlotRect().bottom) / 2 + 3;
    // A grid line at every step and none half-way between two (steps of
    // more than one hour).
    for (int h = static_cast<int>(k.step); h < 24; h += static_cast<int>(k.step)) {
      const int x = g.TimeToX(kT0 + h / 24.0);
      EXPECT_EQ(c.Pixel(x, yMid), RGB(128, 128, 128)) << "hour " << h;
      // Half a step before the line: with a step of 6 the line at hour 6 is checked against hour
      // 3.
      const int between = g.TimeToX(kT0 + (h - k.step / 2.0) / 24.0);
      // Ten days in at most 960 pixels leave at most 4 pixels an hour. The midpoint is skipped
      // where it falls on the line or right beside it, since its pixel could then be the line's
      // own.
      if (k.step > 1 && between != x && between + 1 != x && between - 1 != x)
        EXPECT_EQ(c.Pixel(between, yMid), RGB(255, 255, 255)) << "hour " << h;
    }
  }
}

TEST_F(WeatherGraphTest, MarkerAtTheDisplayTimeMovesUnderHold) {
  WeatherGraph g;
  Enable(g);
  ShowOnly(g, {});
  int repaints = 0;
  // Counts the repaints the graph asks for. The count is set back to 0 once the provider is
  // attached, so the set-up does not enter the check.
  g.onChanged = [&] { ++repaints; };
  ASSERT_EQ(g.SetDataProvider(point_.get()), S_OK);
  repaints = 0;
  // As the panel moves it: hold, time, release: one repaint.
  g.SetGraphProperty(kGraphHold, com::Variant::Bool(true));
  // Under hold the new time is taken but no repaint is asked for. The release then asks for one,
  // however the time was moved meanwhile.
  g.SetCurrentTime(kT0 + 0.75);
  EXPECT_EQ(repaints, 0);
  g.SetGraphProperty(kGraphHold, com::Variant::Bool(false));
  EXPECT_EQ(repaints, 1);
  Canvas32 c(700, 300);
  g.Paint(c.dc(), RECT{0, 0, 700, 300});
  const int x = g.TimeToX(kT0 + 0.75);
  const int y = (g.PlotRect().top + g.PlotRect().bottom) / 2 + 5;
  EXPECT_EQ(c.Pixel(x, y), RGB(255, 0, 0));
  // The marker is a thin line: 0.05 of a day, or 72 minutes, to its left the plot is still white.
  EXPECT_EQ(c.Pixel(g.TimeToX(kT0 + 0.70), y), RGB(255, 255, 255));
  // A display time past the span moves the window so that its day shows.
  g.SetCurrentTime(kT0 + 4.5);
  g.Paint(c.dc(), RECT{0, 0, 700, 300});
  // The window moves by whole days: for a display time of kT0 + 4.5 it starts at kT0 + 2, a
  // midnight. The x of the marker must be asked for again, because TimeToX follows the window.
  EXPECT_NEAR(g.WindowStart(), kT0 + 2, 1e-9);
  EXPECT_EQ(c.Pixel(g.TimeToX(kT0 + 4.5), y), RGB(255, 0, 0));
}

TEST_F(WeatherGraphTest, LegendSamples) {
  WeatherGraph g;
  Enable(g);
  // The dash pattern given is an empty byte array, and the sample is still expected to come out
  // dashed.
  g.SetSeriesProperty(kSwellWaves, kValWaveHeight, kSeriesDash,
                      com::Variant::Array(com::SafeArray(VT_UI1, 0u)));
  struct Case {
    int32_t cls, attribute;
    bool dashed;
  } cases[] = {{kWind, kValSpeed, false}, {kPressure, kValPressure, false}, {kSwellWaves, kValWaveHeight, true},
               {kAlarmZone, kValAlarmState, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.cls) + "," + std::to_string(k.attribute));
    Canvas32 c(60, 20);
    RECT all{0, 0, 60, 20};
    // The bitmap is made white first, so a pixel that the legend leaves alone has a known colour.
    FillRect(c.dc(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ASSERT_EQ(g.DrawLegend(k.cls, k.attribute, RECT{10, 2, 50, 18}, c.dc()), S_OK);
    const COLORREF colour = g.SeriesColour(k.cls, k.attribute);
    int coloured = 0;
    // Row 10 is the middle of the rectangle, whose rows run from 2 to 18. Columns 12 to 47 make 36
    // pixels, two in from either end, so a solid line must colour all 36 and a dashed one fewer.
    for (int x = 12; x < 48; ++x) coloured += c.Pixel(x, 10) == colour;
    if (k.dashed) {
      EXPECT_GT(coloured, 15);
      EXPECT_LT(coloured, 36);
    } else {
      EXPECT_EQ(coloured, 36);
    }
    EXPECT_EQ(c.Pixel(5, 10), RGB(255, 255, 255));  // outside the rectangle
  }
  // A direction series: an arrow, drawn in the middle of the rectangle.
  Canvas32 c(60, 40);
  RECT all{0, 0, 60, 40};
  FillRect(c.dc(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  ASSERT_EQ(g.DrawLegend(kWind, kValDirection, RECT{0, 0, 60, 40}, c.dc()), S_OK);
  // The arrow is centred, so the middle of the 60 x 40 rectangle, (30, 20), lies on it.
  EXPECT_EQ(c.Pixel(30, 20), g.SeriesColour(kWind, kValDirection));
  EXPECT_EQ(g.DrawLegend(kIce, kValIce, RECT{0, 0, 60, 40}, c.dc()), E_INVALIDARG);
}

TEST_F(WeatherGraphTest, ControlReportsTheDateAndValuesUnderTheCursor) {
  TForm form(nullptr);
  form.BorderStyle = bsNone;
  form.SetBounds(50, 50, 800, 300);
  auto* graph = new TZezaWeatherGraph(&form);
  graph->Parent = &form;
  graph->Align = alClient;
  std::vector<double> dates;
  graph->OnMouseAction = [&](TObject*, double d) { dates.push_back(d); };
  ComPtr<IWeatherGraph> ig = graph->GetDefaultInterface();
  ASSERT_TRUE(ig);
  // Graph() and the interface reach the same graph, so series set up here are those the calls
  // through ig act on.
  Enable(graph->Graph());
  ShowOnly(graph->Graph(), {{kWind, kValSpeed}, {kPressure, kValPressure}});
  ComPtr<IUnitConvertor> units;
  // The convertor is fetched from the graph, changed, and handed back. Only the speed gets a unit,
  // which leaves the pressure in pascals.
  ASSERT_EQ(ig->get_UnitConvertor(units.ReleaseAndGetAddressOf()), S_OK);
  ASSERT_EQ(units->SetUnit(com::Variant::Of<VT_I4>(15), "kt"), S_OK);
  ASSERT_EQ(ig->set_UnitConvertor(units.get()), S_OK);
  ASSERT_EQ(ig->set_GraphProperty(kGraphDays, com::Variant::Of<VT_UI4>(1)), S_OK);
  ASSERT_EQ(ig->set_DataProvider(point_.get()), S_OK);
  form.Show();
  Application->ProcessMessages();
  // The image itself is not looked at. Asking for it makes the control paint, and that gives the
  // plot rectangle the next check needs.
  std::unique_ptr<TBitmap> img(form.GetFormImage());
  ASSERT_GT(graph->Graph().PlotRect().right, 0);

  com::Variant format;
  ASSERT_EQ(ig->get_TimeSeriesProperty(kWind, kValSpeed, kSeriesFormat, &format), S_OK);
  // No format has been set, so these are the defaults: one decimal for the wind and none for the
  // pressure.
  EXPECT_EQ(format.text(), "%.1f");
  ASSERT_EQ(ig->get_TimeSeriesProperty(kPressure, kValPressure, kSeriesFormat, &format), S_OK);
  EXPECT_EQ(format.text(), "%.0f");

  // To 6 hours into the day.
  const RECT plot = graph->Graph().PlotRect();
  const int x = graph->Graph().TimeToX(kT0 + 0.25);
  zeza::test::MovePointerTo(graph, x, (plot.top + plot.bottom) / 2);
  ASSERT_FALSE(dates.empty());
  // One day spans the plot, so this is the part of a day that one pixel stands for.
  const double perPixel = 1.0 / (plot.right - plot.left);
  EXPECT_NEAR(dates.back(), kT0 + 0.25, perPixel);
  double v = 0;
  ASSERT_EQ(ig->get_ValueUnderCursor(kWind, kValSpeed, &v), S_OK);
  const double hours = (dates.back() - kT0) * 24;
  // The value is compared at the reported date, not at 6 hours. The wind rises in a straight line,
  // so reading between two forecast times gives the formula's own value.
  EXPECT_NEAR(v, WindAt(hours) * 1.94254, 1e-6);
  // The same value against the hour aimed at, with one pixel of leeway. The wind grows 1 m/s an
  // hour, so in a plot 600 pixels wide that is 24 / 600 = 0.04 m/s, or about 0.08 kt.
  EXPECT_NEAR(v, WindAt(6) * 1.94254, 24 * perPixel * 1.94254 + 1e-6);
  ASSERT_EQ(ig->get_ValueUnderCursor(kPressure, kValPressure, &v), S_OK);
  EXPECT_NEAR(v, 100000 + 100 * hours, 1e-3);  // no unit chosen: pascals
  EXPECT_EQ(ig->get_ValueUnderCursor(kIce, kValIce, &v), E_INVALIDARG);

  // Off the plot: the event says so and nothing is under the cursor.
  zeza::test::MovePointerTo(graph, 2, 2);
  EXPECT_GT(dates.back(), 1.797693134862316e300);
  EXPECT_EQ(ig->get_ValueUnderCursor(kWind, kValSpeed, &v), S_FALSE);
  // Back on the plot, then the mouse leaves the control.
  zeza::test::MovePointerTo(graph, x, (plot.top + plot.bottom) / 2);
  // The pointer must be back on the plot first. Otherwise the last report would still be the one
  // without a date, and the check after the leave message would prove nothing.
  ASSERT_LT(dates.back(), 1e300);
  // The leave message is sent straight to the control, so the result does not depend on where the
  // pointer goes.
  graph->Perform(CM_MOUSELEAVE, 0, 0);
  EXPECT_GT(dates.back(), 1.797693134862316e300);
  EXPECT_FALSE(graph->Graph().CursorTime().has_value());
  form.Hide();
}

TEST(WeatherGraphProviders, ArrayProviderTakesSixteenByteElements) {
  ComPtr<ITimeSeriesProvider_Array> p;
  ASSERT_EQ(CreateZezaObject(CLSID_ZezaTimeSeriesProvider_Array, ITimeSeriesProvider_Array::iid,
                             reinterpret_cast<void**>(p.ReleaseAndGetAddressOf())),
            S_OK);
  auto make = [](std::vector<TimeSeriesValue> v) {
    // The element type is a byte but the element size is 16: a time and a value, each a double.
    // The pair holds the number of elements and the lower bound 0.
    com::SafeArray a = com::SafeArray::WithElementSize(VT_UI1, 16, {{static_cast<uint32_t>(v.size()), 0}});
    void* data = nullptr;
    a.AccessData(&data);
    // Copies the structs as raw bytes, which relies on TimeSeriesValue being exactly 16 bytes. The
    // data may be touched only between AccessData and UnaccessData.
    std::memcpy(data, v.data(), v.size() * 16);
    a.UnaccessData();
    return a;
  };
  // DBL_MAX is accepted as a value, and its point still counts in the size and the extent checked
  // below.
  com::SafeArray good = make({{kT0, 1}, {kT0 + 0.5, 2}, {kT0 + 1, DBL_MAX}});
  // The variant refers to the array and does not own it, so the array has to stay alive for the
  // call.
  EXPECT_EQ(p->SetSeries(kWind, kValSpeed, com::Variant::ByRef(&good)), S_OK);
  com::SafeArray descending = make({{kT0 + 1, 1}, {kT0, 2}});
  // 1e300 is a finite number, so a check for NaN or infinity would let it through. It is refused
  // because no date lies there.
  com::SafeArray noDate = make({{kT0, 1}, {1e300, 2}});
  com::SafeArray nan = make({{NAN, 1}});
  // 17 bytes are one element of 16 and one byte over. The array after it has 16 * 2 = 32 bytes, a
  // fitting total, so it is refused for its two dimensions.
  com::SafeArray odd(VT_UI1, 17u);
  com::SafeArray twoDim(VT_UI1, {{16, 0}, {2, 0}});
  struct Case {
    const char* what;
    com::Variant v;
    HRESULT want;
  } cases[] = {
      {"descending times", com::Variant::ByRef(&descending), E_INVALIDARG},
      {"a time that is no date", com::Variant::ByRef(&noDate), E_INVALIDARG},
      {"a time that is no number", com::Variant::ByRef(&nan), E_INVALIDARG},
      {"17 bytes", com::Variant::ByRef(&odd), E_INVALIDARG},
      {"two dimensions", com::Variant::ByRef(&twoDim), E_INVALIDARG},
      {"not an array", com::Variant::Of<VT_R8>(1), E_INVALIDARG},
  };
  // The same series is written to in each case, so a refusal that dropped or changed the good data
  // would show in the reads that follow.
  for (const Case& k : cases) EXPECT_EQ(p->SetSeries(kWind, kValSpeed, k.v), k.want) << k.what;
  std::vector<TimeSeriesValue> out;
  ASSERT_EQ(p->GetSeries(kWind, kValSpeed, &out), S_OK);  // the good one stays
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[1].value, 2);
  double first = 0, days = 0;
  ASSERT_EQ(p->GetTimeExtent(&first, &days), S_OK);
  EXPECT_EQ(first, kT0);
  EXPECT_EQ(days, 1);
  p->Clear();
  // An emptied provider answers S_FALSE to both questions, the answer for no data and not an
  // error.
  EXPECT_EQ(p->GetSeries(kWind, kValSpeed, &out), S_FALSE);
  EXPECT_EQ(p->GetTimeExtent(&first, &days), S_FALSE);
}

// Values the graph cannot place (huge, not numbers) and a marker date that
// is none: the graph draws what it can and keeps the marker.
TEST(WeatherGraphProviders, GraphKeepsToItsPlotWithValuesItCannotPlace) {
  ComPtr<ITimeSeriesProvider_Array> p = MakeArrayProvider();
  // Points six hours apart, of which the values 1 and 2 can be placed. The huge ones are finite,
  // so they are not caught by a test for NaN alone.
  std::vector<TimeSeriesValue> v{{kT0, 1}, {kT0 + 0.25, 1e299}, {kT0 + 0.5, NAN}, {kT0 + 0.75, -1e299}, {kT0 + 1, 2}};
  com::SafeArray a = com::SafeArray::WithElementSize(VT_UI1, 16, {{5, 0}});
  void* data = nullptr;
  a.AccessData(&data);
  std::memcpy(data, v.data(), sizeof(TimeSeriesValue) * v.size());
  a.UnaccessData();
  ASSERT_EQ(p->SetSeries(kWind, kValSpeed, com::Variant::ByRef(&a)), S_OK);
  WeatherGraph g;
  ASSERT_EQ(g.SetSeriesEnabled(kWind, kValSpeed, true), S_OK);
  ASSERT_EQ(g.SetDataProvider(p.get()), S_OK);
  g.SetCurrentTime(kT0 + 0.5);
  g.SetCurrentTime(NAN);
  g.SetCurrentTime(1e300);
  // Neither NaN nor 1e300 is a date, so both calls leave the time set before them.
  EXPECT_EQ(g.CurrentTime(), kT0 + 0.5);
  Canvas32 c(400, 200);
  g.Paint(c.dc(), RECT{0, 0, 400, 200});
  const RECT plot = g.PlotRect();
  EXPECT_LT(plot.left, plot.right);
  // The scale is that of the plain values; nothing of the curve's colour
  // above, below or right of the plot (its scale labels stand left of it).
  EXPECT_TRUE(g.ValueToY(kWind, kValSpeed, 1).has_value());
  // If 1e299 took part in the scale, 1 and 2 would fall on the same row. A strict difference shows
  // that the huge values were left out of it.
  EXPECT_LT(*g.ValueToY(kWind, kValSpeed, 2), *g.ValueToY(kWind, kValSpeed, 1));
  int outside = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 400; ++x)
      if (x >= plot.left && (x > plot.right || y < plot.top || y > plot.bottom) &&
          c.Pixel(x, y) == g.SeriesColour(kWind, kValSpeed))
        ++outside;
  // The lines to and from the huge values would leave the plot if they were drawn without limits,
  // so a single pixel of the curve's colour out there fails the test.
  EXPECT_EQ(outside, 0);
}

TEST(WeatherGraphProviders, UnitConvertorByAttributeAndName) {
  ComPtr<IUnitConvertor> u = MakeUnitConvertor();
  struct Case {
    int32_t attribute;
    const char* unit;
    double in, out;  // out NaN: refused
  } cases[] = {
      {5, "hPa", 101325, 1013.25},     {5, "mmHg", 101325, 101325 * 0.00750062},
      {11, "celsius", 283.15, 10},     {11, "fahrenheit", 283.15, 50},
      {11, "kelvin", 283.15, 283.15},  {15, "kt", 10, 19.4254},
      {15, "mph", 10, 22.3694},        {15, "m_s", 10, 10},
      {15, "beaufort", 10, 5},         {15, "beaufort", 10.75, 6},
      {15, "beaufort", 40, 12},        {18, "inch", 25.4, 1},
      {25, "ft", 3.048, 10},           {35, "m", 2, 2},
      {5, "kt", 1, NAN},               {15, "knots", 1, NAN},
      {14, "m", 1, NAN},
  };
  // One convertor serves all the cases, so choosing a unit replaces the one chosen before for that
  // attribute. Beaufort turns a speed into a whole step: 10 m/s gives 5, 10.75 gives 6, and 40 is
  // held at 12.
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.attribute) + " " + k.unit);
    const HRESULT hr = u->SetUnit(com::Variant::Of<VT_I4>(k.attribute), k.unit);
    // NaN in the expected result marks a pair that must be refused: a unit of another attribute,
    // or a name the convertor does not know. There is nothing to convert then.
    if (std::isnan(k.out)) {
      EXPECT_EQ(hr, E_INVALIDARG);
      continue;
    }
    ASSERT_EQ(hr, S_OK);
    double v = 0;
    ASSERT_EQ(u->Convert(k.attribute, k.in, &v), S_OK);
    // An example by hand: 283.15 K less 273.15 is 10 degrees Celsius, and 10 * 1.8 + 32 = 50
    // degrees Fahrenheit.
    EXPECT_NEAR(v, k.out, 1e-6);
  }
  // The attribute must come as a 32-bit integer.
  EXPECT_EQ(u->SetUnit(com::Variant::Of<VT_I2>(15), "kt"), E_INVALIDARG);
}

TEST(WeatherGraphFont, OleFontKeepsTheFaceAndNamesItsSubstitute) {
  FONTDESC d;
  d.lpstrName = u"Haettenschweiler";
  // The size is a currency number, which counts in ten-thousandths, so this is 14 points.
  d.cySize = 14 * 10000;
  ComPtr<IFontDisp> font;
  ASSERT_EQ(OleCreateFontIndirect(&d, IFontDisp::iid, reinterpret_cast<void**>(font.ReleaseAndGetAddressOf())), S_OK);
  OleFontDescription got;
  ASSERT_EQ(font->GetDescription(&got), S_OK);
  EXPECT_EQ(got.name, "Haettenschweiler");
  EXPECT_EQ(got.points, 14);
  // Only the name and the size were filled in, so the weight and the character set are the
  // defaults of FONTDESC.
  EXPECT_EQ(got.weight, 400);
  EXPECT_EQ(got.charset, 1);
  EXPECT_FALSE(got.drawnFamily.empty());
  // The name asked for is kept apart from the family used for drawing. This needs a machine
  // without that face, since with it installed no substitute would be chosen.
  EXPECT_NE(got.drawnFamily, "Haettenschweiler");
  EXPECT_TRUE(got.substituted);

  // The control has no owner and no window here, and the font can still be set through its
  // interface.
  TZezaWeatherGraph graph(nullptr);
  ASSERT_EQ(graph.GetDefaultInterface()->put_Font(font.get()), S_OK);
  EXPECT_EQ(graph.Graph().Font().name, "Haettenschweiler");
  EXPECT_EQ(graph.Graph().Font().points, 14);

  FONTDESC bad = d;
  // The size field must match the struct, and 31 does not.
  bad.cbSizeofstruct = 31;
  void* out = nullptr;
  EXPECT_EQ(OleCreateFontIndirect(&bad, IFontDisp::iid, &out), E_INVALIDARG);
  // Starting again from the good description keeps one mistake to a case, so the missing name
  // alone causes the refusal.
  bad = d;
  bad.lpstrName = nullptr;
  EXPECT_EQ(OleCreateFontIndirect(&bad, IFontDisp::iid, &out), E_INVALIDARG);
  EXPECT_EQ(OleCreateFontIndirect(&d, IWeatherGraph::iid, &out), E_NOINTERFACE);
  // None of the three failed calls wrote to the result pointer, so a caller is left with null and
  // has nothing to release.
  EXPECT_EQ(out, nullptr);
}

}  // namespace
}  // namespace kovren::zeza::weather

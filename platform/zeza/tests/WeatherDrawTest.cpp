// Drawing of the weather data set: pixels of area fills, contour lines,
// barbs, values, wave arrows, highs and lows, the alarm zone and cyclones
// on a memory DC, in day and night colours.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/util/DateTime.h"
#include "platform/zeza/WeatherDraw.h"
#include "platform/zeza/tests/RenderSupport.h"
#include "platform/zeza/tests/WeatherTestSupport.h"
#include "platform/zeza/tools/GribForecastWriter.h"
#include "testsupport/TempFolder.h"

namespace kovren::zeza::weather {
namespace {

const double kDrawT0 = util::kUnixDateDelta + 1797465600.0 / 86400.0;
constexpr int kSize = 400;  // lon -10..10, lat 40..60 at 20 px per degree
const COLORREF kWhite = RGB(255, 255, 255);

WeatherDrawView View() {
  WeatherDrawView v;
  v.width = v.height = kSize;
  v.toGeo = [](double x, double y, double& lon, double& lat) {
    lon = -10 + x / 20;
    lat = 60 - y / 20;
    return true;
  };
  v.toPixel = [](double lon, double lat, double& x, double& y) {
    x = (lon + 10) * 20;
    y = (60 - lat) * 20;
    return true;
  };
  return v;
}

class WeatherDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Pressure falls 2 hPa per degree eastward; wind 5 m/s west of 0 E
    // growing to 15 m/s at 10 E (over 20 kn east of about 0.3 E).
    ASSERT_TRUE(test::LoadForecastFiles(R"(
grid -10 40 10 60 1
times 2026-12-17T00:00:00Z 6 2
field PRMSL 101000 - 200*lon
field UGRD 10 + 0.5*lon
field VGRD 0
storm ECHO WTPQ22_RJTD 3
fix 2026-12-17T00:00:00Z 45 -5 0 3 30 40 3
fix 2026-12-17T06:00:00Z 46 -5 0 3 30 40 2
)",
                                        dir_.str() + "/f", data_));
    params_.content = data_.Snapshot();
    params_.displayTime = kDrawT0;
  }
  void Clear(test::RenderTarget& t) {
    RECT r{0, 0, kSize, kSize};
    SetMapMode(t.dc(), MM_TEXT);
    SetViewportOrgEx(t.dc(), 0, 0, nullptr);
    HBRUSH b = CreateSolidBrush(kWhite);
    FillRect(t.dc(), &r, b);
    DeleteObject(b);
  }
  // The layer drawn with params_ over a cleared target; what DrawWeather
  // answers.
  int Draw(test::RenderTarget& t) {
    Clear(t);
    return DrawWeather(t.dc(), View(), params_);
  }
  int Count(const test::RenderTarget& t, int x0, int y0, int x1, int y1, COLORREF c) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += t.Pixel(x, y) == c;
    return n;
  }
  testing::TempFolder dir_{"wx-draw"};
  WeatherDataSet data_;
  WeatherDrawParams params_;
};

TEST_F(WeatherDrawTest, PressureAreaTakesTheRampColourOfTheValue) {
  params_.classes[kPressure] = {true, kLayerAreas, 1};
  test::RenderTarget t(kSize, kSize);
  EXPECT_GT(Draw(t), 0);
  // Block at (200,200) has its centre at 0.1 E 49.9 N: 100980 Pa.
  EXPECT_EQ(t.Pixel(201, 201), RampColour(kPressure, 101000 - 200 * 0.1, WeatherPalette::Day));
  EXPECT_EQ(t.Pixel(9, 201), RampColour(kPressure, 101000 - 200 * (-10 + 0.5), WeatherPalette::Day));
  EXPECT_NE(t.Pixel(9, 201), t.Pixel(391, 201));

  params_.palette = WeatherPalette::Night;
  Draw(t);
  EXPECT_EQ(t.Pixel(201, 201), RampColour(kPressure, 100980, WeatherPalette::Night));
  EXPECT_NE(RampColour(kPressure, 100980, WeatherPalette::Night),
            RampColour(kPressure, 100980, WeatherPalette::Day));
}

TEST_F(WeatherDrawTest, IsobarsLieOnTheirPressure) {
  params_.classes[kPressure] = {true, kLayerLines, 1};
  test::RenderTarget t(kSize, kSize);
  Draw(t);
  const COLORREF line = ColoursOf(WeatherPalette::Day).isobar;
  // 100800 Pa (1008 hPa) lies at 1 E (x = 220); 4 hPa apart: every 2 degrees.
  EXPECT_GT(Count(t, 219, 20, 222, 380, line), 300);
  EXPECT_GT(Count(t, 259, 20, 262, 380, line), 300);
  EXPECT_EQ(Count(t, 235, 20, 245, 380, line), 0);  // nothing between them
}

TEST_F(WeatherDrawTest, BarbsStandAtGridPoints) {
  params_.classes[kWind] = {true, kLayerPoints, 2};
  test::RenderTarget t(kSize, kSize);
  Draw(t);
  const COLORREF barb = ColoursOf(WeatherPalette::Day).barb;
  // The grid point 0 E 50 N is at (200, 200); the wind comes from the west:
  // the staff runs west from it.
  EXPECT_EQ(t.Pixel(200, 200), barb);
  EXPECT_EQ(t.Pixel(192, 200), barb);
  EXPECT_EQ(t.Pixel(200, 206), kWhite);  // feathers stand on the north side, at the far end
  EXPECT_EQ(t.Pixel(184, 195), barb);    // a 20 kn barb: two full feathers
  EXPECT_EQ(t.Pixel(210, 210), kWhite);  // between grid points
}

TEST_F(WeatherDrawTest, AlarmZoneHatchedOnlyWhereWindIsOver20Knots) {
  params_.classes[kAlarmZone].active = true;
  params_.alarmText = "4,15,>,10.295798";
  test::RenderTarget t(kSize, kSize);
  Draw(t);
  const COLORREF hatch = ColoursOf(WeatherPalette::Day).hatch;
  // 10.2958 m/s at 0.59 E: x = 211.8.
  EXPECT_EQ(Count(t, 0, 0, 208, kSize, hatch), 0);
  EXPECT_GT(Count(t, 216, 0, kSize, kSize, hatch), 1000);
  EXPECT_LT(Count(t, 216, 0, kSize, kSize, hatch), (kSize - 216) * kSize / 2);  // hatched, not filled
}

TEST_F(WeatherDrawTest, CycloneSymbolAtItsInterpolatedPosition) {
  params_.classes[kCyclone].active = true;
  params_.displayTime = kDrawT0 + 0.125;  // 03:00: 45.5 N 5 W -> (100, 290)
  test::RenderTarget t(kSize, kSize);
  Draw(t);
  const COLORREF red = ColoursOf(WeatherPalette::Day).cyclone;
  EXPECT_EQ(t.Pixel(100, 290), red);
  EXPECT_EQ(t.Pixel(110, 290), red);
  EXPECT_EQ(Count(t, 0, 0, kSize, 270, red), 0);
  params_.displayTime = kDrawT0 + 0.5;  // after its last fix: not drawn
  Draw(t);
  EXPECT_EQ(Count(t, 0, 0, kSize, kSize, red), 0);
}

// Contour lines of the other classes: isotherms every 2 K and wave heights
// every metre on their values.
TEST_F(WeatherDrawTest, IsothermsAndWaveLinesLieOnTheirValues) {
  WeatherDataSet data;
  ASSERT_TRUE(test::LoadForecastFiles("grid -10 40 10 60 1\ntimes 2026-12-17T00:00:00Z 6 2\n"
                                      "field TMP 281 + lon\nfield HTSGW 3 + 0.25*lon\n",
                                      dir_.str() + "/t", data, false));
  params_.content = data.Snapshot();
  const COLORREF line = ColoursOf(WeatherPalette::Day).isobar;
  struct Case {
    int32_t cls;
    int onX[2];     // columns with a line (282 K at 1 E, 284 K at 3 E; 3 m at 0 E, 4 m at 4 E)
    int emptyX[2];  // a band without one
  } cases[] = {{kTemperature, {220, 260}, {230, 250}}, {kTotalWaves, {200, 280}, {210, 270}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cls);
    params_.classes = {};
    params_.classes[static_cast<size_t>(c.cls)] = {true, kLayerLines, 1};
    test::RenderTarget t(kSize, kSize);
    EXPECT_GT(Draw(t), 0);
    for (int x : c.onX) EXPECT_GT(Count(t, x - 1, 20, x + 2, 380, line), 300) << x;
    EXPECT_EQ(Count(t, c.emptyX[0], 20, c.emptyX[1], 380, line), 0);
  }
}

// Grid points show the formatted value where the class shows values, and
// wave arrows where it shows symbols.
TEST_F(WeatherDrawTest, ValuesAndWaveArrowsAtGridPoints) {
  const COLORREF ink = ColoursOf(WeatherPalette::Day).barb;
  params_.classes[kPressure] = {true, kLayerPoints, 1};
  std::vector<int32_t> asked;
  params_.formatValue = [&](int32_t cls, double value) {
    asked.push_back(cls);
    return value < 101000 ? std::string("8") : std::string();  // east of 0 E only
  };
  test::RenderTarget t(kSize, kSize);
  Draw(t);
  EXPECT_FALSE(asked.empty());
  // Text is smoothed: count what is no longer white.
  auto inked = [&](int x0, int y0, int x1, int y1) { return (x1 - x0) * (y1 - y0) - Count(t, x0, y0, x1, y1, kWhite); };
  EXPECT_GT(inked(212, 200 - 14, 228, 202), 5);  // at 1 E 50 N (220, 200)
  EXPECT_EQ(inked(172, 200 - 14, 188, 202), 0);  // at 1 W: formatted empty

  WeatherDataSet waves;
  ASSERT_TRUE(test::LoadForecastFiles("grid -10 40 10 60 1\ntimes 2026-12-17T00:00:00Z 6 2\n"
                                      "field HTSGW 2\nfield DIRPW 270\nfield PERPW 7\n",
                                      dir_.str() + "/w", waves, false));
  params_.content = waves.Snapshot();
  params_.classes = {};
  params_.classes[kTotalWaves] = {true, kLayerPoints, 2};
  EXPECT_GT(Draw(t), 0);
  // Waves from the west run east: the arrow leaves (200, 200) eastward and
  // ends short of the next grid point.
  EXPECT_EQ(t.Pixel(208, 200), ink);
  EXPECT_EQ(t.Pixel(198, 200), kWhite);
}

// Highs and lows: a letter at a pressure extreme of the grid, none on a
// plain slope.
TEST_F(WeatherDrawTest, HighsAndLowsAtPressureExtremes) {
  const COLORREF letter = ColoursOf(WeatherPalette::Day).highLow;
  params_.classes[kPressureHighLow] = {true, kLayerPoints, 2};
  test::RenderTarget t(kSize, kSize);
  Draw(t);
  EXPECT_EQ(Count(t, 0, 0, kSize, kSize, letter), 0) << "the pressure only falls eastward";

  // A low at 0 E 50 N and a high at 5 E 45 N on a 1-degree grid.
  FieldSeries p;
  p.cls = kPressure;
  p.valueId = kValPressure;
  p.geometry = {21, 21, -10, 60, 1, -1};
  p.times = {kDrawT0, kDrawT0 + 0.25};
  std::vector<float> g(21 * 21);
  for (int r = 0; r < 21; ++r)
    for (int c = 0; c < 21; ++c) {
      const double lon = -10 + c, lat = 60 - r;
      const double low = 2000 * std::exp(-(lon * lon + (lat - 50) * (lat - 50)) / 8);
      const double high = 1500 * std::exp(-((lon - 5) * (lon - 5) + (lat - 45) * (lat - 45)) / 8);
      g[static_cast<size_t>(r) * 21 + c] = static_cast<float>(101000 - low + high);
    }
  p.grids = {g, g};
  auto grids = std::make_shared<WeatherGrids>();
  grids->fields.push_back(p);
  auto content = std::make_shared<WeatherContent>();
  content->grids = grids;
  content->items = {{kPressure, kDrawT0, kDrawT0 + 0.25, true}, {kPressureHighLow, kDrawT0, kDrawT0 + 0.25, true}};
  params_.content = content;
  EXPECT_EQ(Draw(t), 2);
  EXPECT_GT(Count(t, 190, 185, 211, 210, letter), 5);  // "L" at (200, 200)
  EXPECT_GT(Count(t, 290, 285, 311, 310, letter), 5);  // "H" at (300, 300)
  EXPECT_EQ(Count(t, 0, 0, 180, kSize, letter), 0);
}

// All layers in one frame; with KOVREN_WEATHER_PNG=path the frame is saved
// for a person to look at.
TEST_F(WeatherDrawTest, AllLayersTogether) {
  params_.classes[kPressure] = {true, kLayerAreas | kLayerLines, 1};
  params_.classes[kWind] = {true, kLayerPoints, 2};
  params_.classes[kAlarmZone].active = true;
  params_.classes[kCycloneTrack].active = true;
  params_.classes[kCyclone].active = true;
  params_.alarmText = "4,15,>,10.295798";
  params_.displayTime = kDrawT0 + 0.125;
  test::RenderTarget t(kSize, kSize);
  EXPECT_GT(Draw(t), 100);
  EXPECT_EQ(t.Pixel(100, 290), ColoursOf(WeatherPalette::Day).cyclone);  // the cyclone on top
  if (const char* png = std::getenv("KOVREN_WEATHER_PNG")) EXPECT_TRUE(t.SavePng(png));
}

}  // namespace
}  // namespace kovren::zeza::weather

#include "platform/util/IniFile.h"
#include "platform/util/Paths.h"
#include "platform/win/Registry.h"
#include "platform/zeza/WeatherTopic.h"

namespace kovren::zeza::weather {
namespace {

// The registry lives in the program folder: a temporary one here.
TEST_F(WeatherDrawTest, PresentationTopicColoursDrawTheLayer) {
  util::SetProgramFolder(dir_.path());
  // Not registered: the built-in colours.
  EXPECT_EQ(LoadWeatherTopic()[2].cyclone, ColoursOf(WeatherPalette::Night).cyclone);
  ASSERT_TRUE(RegisterWeatherTopic(dir_.str()));
  EXPECT_EQ(win::RegReadString(win::HKEY_LOCAL_MACHINE, kWeatherTopicKey, "Name"), "Weather");
  WeatherTopicColours topic = LoadWeatherTopic();
  EXPECT_EQ(topic[0].isobar, ColoursOf(WeatherPalette::Day).isobar);
  EXPECT_NE(topic[0].cyclone, topic[2].cyclone);  // day and night differ
  // An edited colour is drawn; a broken entry keeps the built-in colour.
  util::TIniFile pal((dir_ / "Weather.pal").string());
  pal.WriteString("NIGHT", "Cyclone", "RGB(1,2,3)");
  pal.WriteString("NIGHT", "Track", "RGB(300,0,0)");
  topic = LoadWeatherTopic();
  EXPECT_EQ(topic[2].cyclone, RGB(1, 2, 3));
  EXPECT_EQ(topic[2].track, ColoursOf(WeatherPalette::Night).track);
  params_.classes[kCyclone].active = true;
  params_.displayTime = kDrawT0 + 0.125;
  params_.palette = WeatherPalette::Night;
  params_.colours = &topic[2];
  test::RenderTarget t(kSize, kSize);
  Draw(t);
  EXPECT_EQ(t.Pixel(100, 290), RGB(1, 2, 3));
  util::SetProgramFolder("");
}

}  // namespace
}  // namespace kovren::zeza::weather

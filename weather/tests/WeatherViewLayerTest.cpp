// The weather layer on a real main chart view: the demo chart database,
// the view drawing on its own thread (offscreen form), the manager made
// with the view's hooks and its layer installed as the main window does.
// The front scene shows the pressure ramp colour where the pressure is
// known, only from 1:500 000 on, in the palette the colour scheme gives.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include "chartview/MapManager.h"
#include "chartview/MapView.h"
#include "chartview/tests/ChartViewTestSupport.h"
#include "platform/gdi/Gdi.h"
#include "platform/zeza/Geodesy.h"
#include "platform/zeza/WeatherDraw.h"
#include "platform/zeza/WeatherTopic.h"
#include "platform/zeza/WeatherSymbology.h"
#include "platform/zeza/S52Colours.h"
#include "platform/util/FileIo.h"
#include "chartview/tools/ColourFileWriter.h"
#include "platform/zeza/IGeoPresentation.h"
#include "platform/util/IniFile.h"
#include "platform/util/Text.h"
#include "platform/zeza/tools/GribForecastWriter.h"
#include "platform/util/MainThread.h"
#include "weather/TGribLoadThread.h"
#include "weather/WeatherViewLayer.h"
#include "testsupport/Pump.h"

namespace kovren {
namespace {

namespace wx = zeza::weather;
constexpr int kW = 640, kH = 480;

class WeatherViewLayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.ok()) << folder_.error();
    ASSERT_EQ(manager_.Init(test::kS57Name), 1);
    form_ = test::MakeViewForm(kW, kH);
    ASSERT_EQ(view_.Init(form_->Handle, 27, nullptr), 1);
    TMapViewInitialValues values;
    values.centre = GeoPoint{deg2nrm(10.65), deg2nrm(59.09)};
    values.scale = 1000000;
    values.displayCategory = 2;
    ASSERT_EQ(manager_.AddView(&view_, &values), 1);
    // Over the demo chart: pressure falls 4 hPa per degree eastward.
    wx::ForecastSpec spec;
    std::string error;
    ASSERT_TRUE(wx::ParseForecastSpec("grid 9 58 12 60 0.05\ntimes 2026-12-17T00:00:00Z 3 3\n"
                                      "field PRMSL 101800 - 400*lon\nfield UGRD 8\nfield VGRD 0\n",
                                      spec, error))
        << error;
    forecast_ = (folder_.path() / "demo.prognosis.grb").string();
    ASSERT_TRUE(wx::WriteGribForecast(spec, forecast_, error)) << error;
  }
  void TearDown() override {
    ClearWeatherLayer(&view_);
    manager_.RemoveView(27);
    manager_.UnInit();
  }
  // Draws a new frame and waits until it is in front. A frame already
  // being drawn may have begun before the last change: it is let finish
  // first.
  bool NewFrame() {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (view_.Drawing()) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const uint64_t before = view_.FramesPresented();
    view_.Refresh();
    while (view_.FramesPresented() <= before || view_.Drawing()) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return view_.FramesPresented() > before;
  }
  // The front scene's pixel at a position, as a COLORREF.
  COLORREF PixelAt(double lon, double lat) {
    int x = 0, y = 0;
    EXPECT_EQ(view_.GeoToScreenDeg(lat, lon, &x, &y), S_OK);
    HDC dc = CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    HBITMAP bmp = CreateDibSection(dc, kW, kH, 32, &bits);
    HGDIOBJ old = SelectObject(dc, bmp);
    COLORREF c = CLR_INVALID;
    if (view_.CopyFrontScene(dc, 0, 0) && x >= 0 && y >= 0 && x < kW && y < kH) {
      // The section is bottom-up (a positive height).
      const uint32_t p = static_cast<const uint32_t*>(bits)[(kH - 1 - y) * kW + x];
      c = RGB(p >> 16 & 0xFF, p >> 8 & 0xFF, p & 0xFF);
    }
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
    return c;
  }
  static bool Near(COLORREF a, COLORREF b) {
    return std::abs(int(GetRValue(a)) - int(GetRValue(b))) <= 2 && std::abs(int(GetGValue(a)) - int(GetGValue(b))) <= 2 &&
           std::abs(int(GetBValue(a)) - int(GetBValue(b))) <= 2;
  }

  test::ChartFolder folder_;
  MapManager manager_;
  std::unique_ptr<vcl::TForm> form_;
  MapView view_;
  std::string forecast_;
};

TEST_F(WeatherViewLayerTest, PressureAreasInTheViewFromHalfAMillionInThePalettesColours) {
  WeatherManager2 weather((folder_.path() / "Weather.ini").string());
  ASSERT_EQ(weather.CreateComponents(WeatherHooksForView(&view_, &manager_)), S_OK);
  com::Variant param;
  ASSERT_EQ(weather.LoadForecast(forecast_), S_OK);
  weather.SetClassActive(1, 1);
  weather.SetClassMetrics(1, 4);
  // The unit choice reaches the view's display parameters.
  ASSERT_EQ(weather.SetClassUnits(1, 2), S_OK);
  ASSERT_EQ(view_.GetDisplayParam(1023, &param), S_OK);
  EXPECT_EQ(param.Get<VT_I4>().value_or(-9), 1);
  weather.ShowOverlay();
  auto palette = std::make_shared<std::atomic<int>>(0);
  InstallWeatherLayer(&view_, &weather, nullptr, palette);

  struct Case {
    double lon, lat;
  } places[] = {{10.65, 59.09}, {10.3, 59.0}, {11.0, 59.2}};  // off the chart's own lines
  ASSERT_TRUE(NewFrame());
  for (const Case& p : places) {
    SCOPED_TRACE(p.lon);
    const COLORREF want = wx::RampColour(1, 101800 - 400 * p.lon, wx::WeatherPalette::Day);
    EXPECT_TRUE(Near(PixelAt(p.lon, p.lat), want)) << std::hex << PixelAt(p.lon, p.lat) << " " << want;
  }
  palette->store(2);
  ASSERT_TRUE(NewFrame());
  const COLORREF night = wx::RampColour(1, 101800 - 400 * 10.65, wx::WeatherPalette::Night);
  EXPECT_TRUE(Near(PixelAt(10.65, 59.09), night));
  EXPECT_FALSE(Near(night, wx::RampColour(1, 101800 - 400 * 10.65, wx::WeatherPalette::Day)));

  // Below 1:500 000 the view draws no weather.
  view_.SetScale(300000, 0);
  ASSERT_TRUE(NewFrame());
  EXPECT_FALSE(Near(PixelAt(10.65, 59.09), night));
  // Hidden: none either.
  view_.SetScale(1000000, 0);
  weather.HideOverlay();
  ASSERT_TRUE(NewFrame());
  EXPECT_FALSE(Near(PixelAt(10.65, 59.09), night));
  weather.ShowOverlay();
  ASSERT_TRUE(NewFrame());
  EXPECT_TRUE(Near(PixelAt(10.65, 59.09), night));
  ClearWeatherLayer(&view_);
}

// The weather components register the weather data set's presentation
// topic with the chart manager: the manager and the view hold its
// symbology beside the S-52 one, and the palette files carry its colours.
TEST_F(WeatherViewLayerTest, ComponentsRegisterTheWeatherTopicWithTheChartManager) {
  const std::string colour = (folder_.path() / "Color").string();
  ASSERT_TRUE(colourfiles::WriteColourFolder(colour, colourfiles::SrgbDisplay()).ok());
  ASSERT_TRUE(util::WriteFileAtomic(colour + "/monitor.cfg", "[Monitor]\r\nBackDay=255\r\nBackDusk=255\r\nBackNight=255\r\n").ok());
  ASSERT_TRUE(zeza::WriteDefaultPalFiles(colour).ok());
  ASSERT_TRUE(wx::RegisterWeatherTopic(colour));
  WeatherManager2 weather((folder_.path() / "Weather.ini").string());
  WeatherManagerInstance = &weather;  // as the main window makes it
  struct Reset {
    ~Reset() { WeatherManagerInstance = nullptr; }
  } reset;
  ASSERT_EQ(weather.CreateComponents(WeatherHooksForView(&view_, &manager_)), S_OK);
  EXPECT_TRUE(weather.IsInitialized());

  com::IUnknown* symbology = nullptr;
  ASSERT_EQ(manager_.GetSymbology("Weather", &symbology), S_OK);
  com::ComPtr<zeza::ISymbologyInfo> info;
  ASSERT_EQ(com::ComPtr<com::IUnknown>(symbology).As(info), S_OK);
  std::u16string text;
  info->GetClassId(&text);
  EXPECT_EQ(util::Utf16ToAnsi(text), wx::CLSID_WeatherSymbology.ToString());
  ASSERT_EQ(manager_.GetSymbology("S52", &symbology), S_OK);

  bool s52 = false, weatherTopic = false;
  for (const TMapViewSymb& s : view_.symbologies()) {
    s52 |= s.classId == zeza::CLSID_S52Symbology;
    weatherTopic |= s.classId == wx::CLSID_WeatherSymbology;
  }
  EXPECT_TRUE(s52);
  EXPECT_TRUE(weatherTopic);

  // Symbologies built again for new screen metrics (a view's PutState)
  // keep the weather topic, in the manager and in the view.
  manager_.ReloadSymbologies(5200, 5200);
  ASSERT_EQ(manager_.GetSymbology("Weather", &symbology), S_OK) << "rebuilt with the others";
  weatherTopic = false;
  for (const TMapViewSymb& s : view_.symbologies()) weatherTopic |= s.classId == wx::CLSID_WeatherSymbology;
  EXPECT_TRUE(weatherTopic) << "handed to the view again";

  util::TIniFile pal((folder_.path() / "Color" / "Standard.pal").string());
  EXPECT_EQ(pal.ReadString("Weather", "Colors", ""), "6");
  EXPECT_NE(pal.ReadString("Weather", "Night", ""), pal.ReadString("Weather", "Day Bright", ""));
  EXPECT_FALSE(pal.ReadString("Weather", "Night", "").empty());
  // The chart still draws with the registered topics.
  ASSERT_TRUE(NewFrame());
}

// Loads on the load thread and class and time changes on the main thread
// while the view draws 100 frames: every frame shows one forecast or the
// other whole, or no weather, never a mix.
TEST_F(WeatherViewLayerTest, FramesDuringLoadsAndChangesShowOneStateWhole) {
  wx::ForecastSpec spec;
  std::string error;
  ASSERT_TRUE(wx::ParseForecastSpec("grid 9 58 12 60 0.05\ntimes 2026-12-17T00:00:00Z 3 3\nfield PRMSL 99000\n",
                                    spec, error))
      << error;
  const std::string flat = (folder_.path() / "flat.prognosis.grb").string();
  ASSERT_TRUE(wx::WriteGribForecast(spec, flat, error)) << error;
  WeatherManager2 weather((folder_.path() / "Weather.ini").string());
  ASSERT_EQ(weather.CreateComponents(WeatherHooksForView(&view_, &manager_)), S_OK);
  ASSERT_EQ(weather.LoadForecast(forecast_), S_OK);
  weather.SetClassActive(1, 1);
  weather.SetClassMetrics(1, 4);
  weather.ShowOverlay();
  InstallWeatherLayer(&view_, &weather, nullptr, std::make_shared<std::atomic<int>>(0));
  ASSERT_TRUE(NewFrame());
  const COLORREF sloped = wx::RampColour(1, 101800 - 400 * 10.3, wx::WeatherPalette::Day);
  const COLORREF level = wx::RampColour(1, 99000, wx::WeatherPalette::Day);
  weather.HideOverlay();
  ASSERT_TRUE(NewFrame());
  const COLORREF none = PixelAt(10.3, 59.0);
  weather.ShowOverlay();
  int counts[3] = {0, 0, 0};
  int loads = 0;
  for (int frame = 0; frame < 100; ++frame) {
    // A load while one runs is refused.
    if (frame % 10 == 0 && TGribLoadThread::StartLoad(&weather, 0, frame % 20 == 0 ? flat : forecast_)) ++loads;
    weather.SetClassMetrics(1, frame % 7 == 3 ? 0 : 4);
    TDateTime first = 0;
    if (weather.GetFirstTime(&first) == S_OK) weather.SetDisplayTime(first + (frame % 3) * 0.125, false);
    util::MainThread::Drain();
    ASSERT_TRUE(NewFrame());
    const COLORREF c = PixelAt(10.3, 59.0);
    if (Near(c, sloped)) ++counts[0];
    else if (Near(c, level)) ++counts[1];
    else if (c == none) ++counts[2];
    else ADD_FAILURE() << "frame " << frame << ": " << std::hex << c;
  }
  EXPECT_TRUE(kovren::testing::PumpUntil([&] { return !weather.IsLoading(); }, 60000)) << "the last load ended";
  EXPECT_GE(loads, 2);
  EXPECT_GT(counts[0] + counts[1], 50);
  ClearWeatherLayer(&view_);
}

// Isobars and barbs in the view: the 976 hPa isobar on the pixels of
// 10.5 E, a barb on the pixel of its grid point.
TEST_F(WeatherViewLayerTest, IsobarAndBarbOnTheirPixels) {
  WeatherManager2 weather((folder_.path() / "Weather.ini").string());
  ASSERT_EQ(weather.CreateComponents(WeatherHooksForView(&view_, &manager_)), S_OK);
  ASSERT_EQ(weather.LoadForecast(forecast_), S_OK);
  weather.SetClassActive(1, 1);
  weather.SetClassMetrics(1, 2);
  weather.ShowOverlay();
  InstallWeatherLayer(&view_, &weather, nullptr, std::make_shared<std::atomic<int>>(0));
  ASSERT_TRUE(NewFrame());
  const COLORREF isobar = wx::ColoursOf(wx::WeatherPalette::Day).isobar;
  auto around = [&](double lon, double lat, COLORREF c) {
    int x = 0, y = 0;
    view_.GeoToScreenDeg(lat, lon, &x, &y);
    int n = 0;
    for (int dx = -1; dx <= 1; ++dx) {
      int32_t la = 0, lo = 0;
      if (view_.ScreenToGeo(x + dx, y, &la, &lo) == S_OK) n += PixelAt(nrm2deg(lo), nrm2deg(la)) == c;
    }
    return n;
  };
  int hits = 0;
  for (double lat : {58.95, 59.0, 59.05, 59.15, 59.2}) hits += around(10.5, lat, isobar) > 0;
  EXPECT_GE(hits, 4);
  EXPECT_EQ(around(10.55, 59.0, isobar) + around(10.45, 59.0, isobar), 0);

  weather.SetClassMetrics(1, 0);
  weather.SetClassActive(4, 1);
  weather.SetClassMetrics(4, 1);
  ASSERT_TRUE(NewFrame());
  // Off the chart's own objects; the view's and the frame's roundings may
  // part by a pixel.
  const COLORREF barb = wx::ColoursOf(wx::WeatherPalette::Day).barb;
  int x = 0, y = 0, near = 0;
  view_.GeoToScreenDeg(59.0, 10.3, &x, &y);
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      int32_t la = 0, lo = 0;
      if (view_.ScreenToGeo(x + dx, y + dy, &la, &lo) == S_OK) near += PixelAt(nrm2deg(lo), nrm2deg(la)) == barb;
    }
  EXPECT_GE(near, 2);
  ClearWeatherLayer(&view_);
}

}  // namespace
}  // namespace kovren

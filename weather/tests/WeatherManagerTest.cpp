// WeatherManager2: loading (items, time range, errors), display time and
// offset, the class table with its view parameters, the load thread and the
// overlay snapshot under concurrent loads.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "platform/util/DateTime.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/MainThread.h"
#include "platform/win/MessageBus.h"
#include "platform/zeza/tools/GribForecastWriter.h"
#include "testsupport/TempFolder.h"
#include "weather/TGribLoadThread.h"
#include "platform/util/IniFile.h"
#include "weather/WeatherManager2.h"

namespace kovren {
namespace {

namespace wx = zeza::weather;

const double kManagerT0 = util::kUnixDateDelta + 1797465600.0 / 86400.0;  // 2026-12-17 00:00 UTC

class WeatherManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.ok());
    // 00:00 to 12:00; a storm 18:00 to 24:00 (after); one 00:00 to 06:00 on
    // 16 Dec (before); one 06:00 to 18:00 (overlapping).
    Make("forecast", "grid -10 40 10 60 1\ntimes 2026-12-17T00:00:00Z 6 3\n"
                     "field PRMSL 101000 + 100*lon\nfield UGRD 12\nfield VGRD 0\n");
    Make("after", "nocyclones\nstorm A X 2\nfix 2026-12-17T18:00:00Z 50 0 0 1 1 1 3\n"
                  "fix 2026-12-18T00:00:00Z 50 1 0 1 1 1 2\n");
    Make("before", "storm B X 2\nfix 2026-12-16T00:00:00Z 50 0 0 1 1 1 3\n"
                   "fix 2026-12-16T06:00:00Z 50 1 0 1 1 1 2\n");
    Make("overlap", "storm C X 2\nfix 2026-12-17T06:00:00Z 50 0 0 1 1 1 3\n"
                    "fix 2026-12-17T18:00:00Z 50 1 0 1 1 1 2\n");
    Make("none", "nocyclones\n");
  }
  void Make(const std::string& name, const std::string& text) {
    wx::ForecastSpec spec;
    std::string error;
    ASSERT_TRUE(wx::ParseForecastSpec(text, spec, error)) << error;
    if (!spec.fields.empty()) {
      ASSERT_TRUE(wx::WriteGribForecast(spec, Path(name + ".grb"), error)) << error;
    }
    if (spec.cycloneFile) {
      ASSERT_TRUE(wx::WriteCycloneFile(spec, Path(name + ".xml"), error)) << error;
    }
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  testing::TempFolder dir_{"wx-manager"};
  std::vector<std::pair<int32_t, int32_t>> sent_;
  int refreshes_ = 0;
  WeatherHooks Hooks() {
    WeatherHooks h;
    h.setDisplayParam = [this](int32_t p, int32_t v) { sent_.emplace_back(p, v); };
    h.refreshView = [this] { ++refreshes_; };
    return h;
  }
};

TEST_F(WeatherManagerTest, TimeRangeOfForecastAndCyclones) {
  struct Case {
    const char* cyclones;  // null: none loaded
    bool forecast;
    double first, last;    // hours from kManagerT0
  } cases[] = {
      {nullptr, true, 0, 12},
      {"after", false, 18, 24},      // only cyclones
      {"after", true, 18, 24},       // a forecast that ends before the cyclones start is left out
      {"before", true, 0, 12},       // cyclones that ended before the forecast too
      {"overlap", true, 0, 18},      // overlapping: the union
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cyclones ? c.cyclones : "forecast only");
    WeatherManager2 m(Path("Weather.ini"));
    ASSERT_EQ(m.CreateComponents(Hooks()), S_OK);
    if (c.forecast) {
      ASSERT_EQ(m.LoadForecast(Path("forecast.grb")), S_OK);
    }
    if (c.cyclones) {
      ASSERT_GE(m.LoadCyclones(Path(std::string(c.cyclones) + ".xml")), 0);
    }
    TDateTime first = 0, last = 0, shown = 0;
    ASSERT_EQ(m.GetFirstTime(&first), S_OK);
    ASSERT_EQ(m.GetLastTime(&last), S_OK);
    ASSERT_EQ(m.GetDisplayTime(&shown), S_OK);
    EXPECT_NEAR(first, kManagerT0 + c.first / 24, 1e-9);
    EXPECT_NEAR(last, kManagerT0 + c.last / 24, 1e-9);
    EXPECT_NEAR(shown, first, 1e-9);  // the first load shows the start
  }
  // When the "before" cyclones are alone the range is theirs.
  WeatherManager2 m(Path("Weather.ini"));
  m.CreateComponents(Hooks());
  m.LoadCyclones(Path("before.xml"));
  TDateTime first = 0;
  m.GetFirstTime(&first);
  EXPECT_NEAR(first, kManagerT0 - 1, 1e-9);
}

TEST_F(WeatherManagerTest, ItemsErrorsAndTheNoCyclonesFlag) {
  WeatherManager2 m(Path("Weather.ini"));
  EXPECT_EQ(m.LoadForecast(Path("forecast.grb")), E_ABORT);  // no components
  ASSERT_EQ(m.CreateComponents(Hooks()), S_OK);
  ASSERT_EQ(m.LoadForecast(Path("forecast.grb")), S_OK);
  EXPECT_TRUE(m.DataLoaded());
  EXPECT_EQ(m.ForecastFile(), Path("forecast.grb"));
  EXPECT_EQ(m.ItemCount(), 3);  // pressure, highs and lows, wind
  int32_t type = 0;
  EXPECT_EQ(m.GetItemType(1, &type), S_OK);
  EXPECT_EQ(type, 2);
  EXPECT_EQ(m.GetItemType(3, &type), E_INVALIDARG);

  std::filesystem::create_directory(dir_ / "folder");
  std::ofstream(Path("text.grb")) << "text";
  std::ofstream(Path("bad.xml")) << "<Cyclones><Cyclone/></Cyclones>";
  std::ofstream(Path("badpoint.xml"))
      << "<Cyclones><Cyclone name='A'><Fix time='x' lat='1' lon='1' course='1' speed='1' "
         "maxWind='1' maxGust='1'/></Cyclone></Cyclones>";
  struct Case {
    bool cyclones;
    std::string file;
    const char* text;
  } cases[] = {
      {false, Path("absent.grb"), "File is not found."},
      {false, Path("text.grb"), "Corrupted or wrong format file."},
      {false, Path("folder"), "The file data cannot be accessed."},
      {true, Path("bad.xml"), "Wrong format of cyclones data."},
      {true, Path("badpoint.xml"), "Wrong point values in cyclones."},
      {false, Path("forecast.grb"), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    if (c.cyclones) {
      m.LoadCyclones(c.file);
      EXPECT_EQ(m.CycloneError(), c.text);
    } else {
      m.LoadForecast(c.file);
      EXPECT_EQ(m.ForecastError(), c.text);
    }
    EXPECT_TRUE(m.DataLoaded());  // the data held before stays
  }
  EXPECT_FALSE(m.NoCyclonesInEffect());
  EXPECT_EQ(m.LoadCyclones(Path("none.xml")), wx::kWxNoCyclonesInEffect);
  EXPECT_TRUE(m.NoCyclonesInEffect());
  EXPECT_EQ(m.LoadCyclones(Path("bad.xml")), wx::kWxCycloneFormat);
  EXPECT_TRUE(m.NoCyclonesInEffect());  // a failure leaves the flag
  EXPECT_EQ(m.LoadCyclones(Path("overlap.xml")), S_OK);
  EXPECT_FALSE(m.NoCyclonesInEffect());
}

TEST_F(WeatherManagerTest, DisplayTimeAndOffset) {
  WeatherManager2 m(Path("Weather.ini"));
  TDateTime t = 0;
  EXPECT_EQ(m.GetDisplayTime(&t), E_ABORT);
  // No time yet: the smallest normal double.
  EXPECT_EQ(m.GetDisplayVariantTime(), DBL_MIN);
  m.CreateComponents(Hooks());
  ASSERT_EQ(m.LoadForecast(Path("forecast.grb")), S_OK);
  EXPECT_EQ(m.GetDisplayTime(nullptr), E_INVALIDARG);
  const double ms = 1.0 / 86400000.0;
  EXPECT_EQ(m.SetDisplayTime(kManagerT0 + 0.5 + ms, false), E_INVALIDARG);
  EXPECT_EQ(m.SetDisplayTime(kManagerT0 - ms, false), E_INVALIDARG);
  const int before = refreshes_;
  EXPECT_EQ(m.SetDisplayTime(kManagerT0 + 0.25, true), S_OK);
  EXPECT_EQ(refreshes_, before + 1);
  EXPECT_EQ(m.OverlaySnapshot()->displayTime, kManagerT0 + 0.25);
  // A reload keeps a display time inside the range.
  ASSERT_EQ(m.LoadForecast(Path("forecast.grb")), S_OK);
  EXPECT_DOUBLE_EQ(m.GetDisplayVariantTime(), kManagerT0 + 0.25);
  // An offset of +2 h moves the range and the display time with it.
  ASSERT_EQ(m.SetTimeOffset(2.0 / 24, false), S_OK);
  m.GetFirstTime(&t);
  EXPECT_NEAR(t, kManagerT0 + 2.0 / 24, 1e-9);
  EXPECT_NEAR(m.GetDisplayVariantTime(), kManagerT0 + 0.25 + 2.0 / 24, 1e-9);
  ASSERT_EQ(m.SetTimeOffset(0, false), S_OK);
  EXPECT_NEAR(m.GetDisplayVariantTime(), kManagerT0 + 0.25, 1e-9);
}

TEST_F(WeatherManagerTest, ClassChoicesSendTheirViewParameters) {
  WeatherManager2 m(Path("Weather.ini"));
  EXPECT_EQ(m.SetClassUnits(4, 32), E_FAIL);  // no view
  m.CreateComponents(Hooks());
  m.SetWindInKnots(true);
  struct Case {
    bool units;  // else point symbol
    int32_t cls, value;
    std::vector<std::pair<int32_t, int32_t>> sent;
  } cases[] = {
      {true, 4, 256, {{1020, 0}}},   // knots override, the row keeps 256
      {true, 7, 16384, {}},
      {true, 1, 4, {{1023, -1}}},    // a unit the class does not offer
      {true, 13, 8, {{1021, 1}}},
      {true, 5, 512, {{1022, 2}}},
      {true, 17, 64, {{1027, 1}}},
      {false, 16, 1, {}},
      {false, 4, 1, {{1000, 0}}},
      {false, 17, 2, {{1014, 1}}},
      {true, 0, 1, {}},
      {true, 18, 1, {}},
  };
  for (const Case& c : cases) {
    sent_.clear();
    EXPECT_EQ(c.units ? m.SetClassUnits(c.cls, c.value) : m.SetClassPointSymbol(c.cls, c.value), S_OK);
    EXPECT_EQ(sent_, c.sent) << c.cls << " " << c.value;
  }
  int32_t v = -1;
  m.GetClassUnits(4, &v);
  EXPECT_EQ(v, 256);
  m.GetClassUnits(18, &v);
  EXPECT_EQ(v, 0);
  int32_t row = 0;
  m.GetClassActive(18, &v, &row);
  EXPECT_EQ(row, 17);
  m.SetClassActive(3, 1);
  EXPECT_EQ(m.OverlaySnapshot()->classes[2].Active, 1);
}

// Drains the main-thread queue until pred holds or the time is up.
template <typename Pred>
bool Serve(Pred pred, int ms = 10000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!pred()) {
    if (std::chrono::steady_clock::now() > end) return false;
    util::MainThread::Drain();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

TEST_F(WeatherManagerTest, LoadThreadSwapsOnTheMainThreadBeforeItsMessage) {
  WeatherManager2 m(Path("Weather.ini"));
  m.CreateComponents(Hooks());
  std::atomic<int> messages{0};
  bool loadedAtMessage = false, loadingAtMessage = true;
  std::thread::id handlerThread;
  win::HWND window = win::CreateMessageWindow([&](win::UINT msg, win::WPARAM, win::LPARAM) -> win::LRESULT {
    if (msg == WM_WEATHER_LOADED) {
      loadedAtMessage = m.DataLoaded();
      loadingAtMessage = m.IsLoading();
      handlerThread = std::this_thread::get_id();
      ++messages;
    }
    return 0;
  });
  ASSERT_NE(TGribLoadThread::StartLoad(&m, window, Path("forecast.grb")), nullptr);
  // A second load while the first runs is refused.
  EXPECT_EQ(TGribLoadThread::StartLoad(&m, window, Path("forecast.grb")), nullptr);
  EXPECT_EQ(m.LoadForecast(Path("forecast.grb")), E_ACCESSDENIED);
  ASSERT_TRUE(Serve([&] { return messages.load() == 1; }));
  EXPECT_TRUE(loadedAtMessage);
  EXPECT_FALSE(loadingAtMessage);
  EXPECT_EQ(handlerThread, std::this_thread::get_id());
  EXPECT_GE(refreshes_, 1);
  win::DestroyWindow(window);
}

// The load thread runs below normal priority: the diagnostic line of a
// failing load is written on the load thread, which reads its own nice
// value there.
TEST_F(WeatherManagerTest, LoadThreadRunsBelowNormalPriority) {
  WeatherManager2 m(Path("Weather.ini"));
  m.CreateComponents(Hooks());
  // A run under nice starts higher; the thread cannot go below it.
  const int base = getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)));
  std::mutex mutex;
  int loadThreadNice = -100;
  const std::thread::id mainThread = std::this_thread::get_id();
  util::SetDebugOutputHook([&](std::string_view line) {
    if (std::this_thread::get_id() == mainThread || line.find("absent.grb") == std::string_view::npos) return;
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)));
    std::lock_guard lock(mutex);
    loadThreadNice = nice;
  });
  ASSERT_NE(TGribLoadThread::StartLoad(&m, 0, Path("absent.grb")), nullptr);
  const bool ended = Serve([&] { return !m.IsLoading(); });
  util::SetDebugOutputHook(nullptr);
  ASSERT_TRUE(ended);
  std::lock_guard lock(mutex);
  EXPECT_EQ(loadThreadNice, std::max(base, kLoadThreadNice));
  EXPECT_EQ(m.ForecastError(), "File is not found.");
  // The main thread keeps its own priority.
  EXPECT_EQ(getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid))), base);
}

TEST_F(WeatherManagerTest, DrawingThreadSeesWholeSnapshotsWhileLoadsAndChangesRun) {
  Make("calm", "grid -10 40 10 60 1\ntimes 2026-12-17T00:00:00Z 6 3\n"
               "field PRMSL 90000\nfield UGRD 1\nfield VGRD 0\n");
  WeatherManager2 m(Path("Weather.ini"));
  m.CreateComponents(Hooks());
  ASSERT_EQ(m.LoadForecast(Path("forecast.grb")), S_OK);
  m.SetOverlayVisible(true);
  std::atomic<bool> stop{false};
  std::atomic<int> frames{0}, torn{0};
  std::thread drawing([&] {
    uint64_t lastGeneration = 0;
    while (!stop || frames < 100) {
      std::shared_ptr<const WeatherOverlaySnapshot> s = m.OverlaySnapshot();
      if (s->content && s->content->grids) {
        wx::WeatherQueryRecord p{1, 5, -1, s->displayTime, 0, 50, 0, {}};
        wx::WeatherQueryRecord w{4, 15, -1, s->displayTime, 0, 50, 0, {}};
        wx::AnswerRecord(*s->content, p);
        wx::AnswerRecord(*s->content, w);
        // Pressure and wind come from the same file: 101000 with 12 m/s or 90000 with 1 m/s.
        const double pv = p.value.Get<VT_R8>().value_or(0), wv = w.value.Get<VT_R8>().value_or(0);
        const bool a = std::abs(pv - 101000) < 1 && std::abs(wv - 12) < 1e-3;
        const bool b = std::abs(pv - 90000) < 1 && std::abs(wv - 1) < 1e-3;
        if (!a && !b) ++torn;
        if (s->generation < lastGeneration) ++torn;  // snapshots only move forward
        lastGeneration = s->generation;
      }
      ++frames;
    }
  });
  int loads = 0;
  for (int i = 0; i < 12; ++i) {
    ASSERT_NE(TGribLoadThread::StartLoad(&m, 0, Path(i % 2 ? "calm.grb" : "forecast.grb")), nullptr);
    ASSERT_TRUE(Serve([&] { return !m.IsLoading(); }));
    ++loads;
    for (int k = 0; k < 5; ++k) {
      m.SetClassActive(1, k % 2);
      m.SetClassActive(4, k % 2);
      m.SetDisplayTime(kManagerT0 + 0.1 * k, false);
    }
  }
  stop = true;
  drawing.join();
  EXPECT_EQ(loads, 12);
  EXPECT_GE(frames.load(), 100);
  EXPECT_EQ(torn.load(), 0);
}

}  // namespace
}  // namespace kovren

#include "weather/WeatherLayer.h"

namespace kovren {
namespace {

TEST_F(WeatherManagerTest, LayerDrawsOnlyWhenShownAndLoaded) {
  WeatherManager2 m(Path("Weather.ini"));
  m.CreateComponents(Hooks());
  wx::WeatherDrawView view;
  view.width = view.height = 100;
  view.toGeo = [](double x, double y, double& lon, double& lat) {
    lon = -5 + x / 10;
    lat = 55 - y / 10;
    return true;
  };
  view.toPixel = [](double lon, double lat, double& x, double& y) {
    x = (lon + 5) * 10;
    y = (55 - lat) * 10;
    return true;
  };
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bmp = CreateCompatibleBitmap(dc, 100, 100);
  HGDIOBJ old = SelectObject(dc, bmp);
  m.SetClassActive(1, 1);
  m.SetClassMetrics(1, 4);
  m.SetOverlayVisible(true);
  EXPECT_EQ(DrawWeatherLayer(m, dc, view, wx::WeatherPalette::Day), 0);  // nothing loaded
  ASSERT_EQ(m.LoadForecast(Path("forecast.grb")), S_OK);
  EXPECT_EQ(DrawWeatherLayer(m, dc, view, wx::WeatherPalette::Day), 25 * 25);
  m.SetOverlayVisible(false);
  EXPECT_EQ(DrawWeatherLayer(m, dc, view, wx::WeatherPalette::Day), 0);
  SelectObject(dc, old);
  DeleteObject(bmp);
  DeleteDC(dc);
}

}  // namespace
}  // namespace kovren

namespace kovren {
namespace {

TEST_F(WeatherManagerTest, DisplaySettingsRoundTripAndParams) {
  {
    std::ofstream(Path("Weather.ini")) << "[Weather Params]\nWindInKnots=1\nNumParams=3\n"
                                          "Class0=4\nMetrics0=1\nPointSymbol0=2\nUnits0=256\nActive0=5\n"
                                          "Class1=99\nMetrics1=7\n"
                                          "Class2=16\nMetrics2=x\nUnits2=128\n"
                                          "Class3=1\nActive3=1\n";  // past NumParams: not read
  }
  {
    WeatherManager2 m(Path("Weather.ini"));
    ASSERT_EQ(m.CreateComponents(Hooks()), S_OK);
    EXPECT_TRUE(m.GetWindInKnots());
    // Wind's symbol and unit (in knots), the track's unit.
    EXPECT_EQ(sent_, (std::vector<std::pair<int32_t, int32_t>>{{1000, 1}, {1020, 0}, {1027, 2}}));
    int32_t v = 0;
    m.GetClassActive(4, &v);
    EXPECT_EQ(v, 5);  // stored as read
    m.GetClassActive(1, &v);
    EXPECT_EQ(v, 0);
    ASSERT_EQ(m.LoadForecast(Path("forecast.grb")), S_OK);
    std::vector<TWParam> params;
    ASSERT_EQ(m.GetParams(&params), S_OK);
    ASSERT_EQ(params.size(), 3u);  // pressure, highs and lows, wind
    EXPECT_EQ(params[2].name, "Wind");
    EXPECT_TRUE(params[2].active);
    EXPECT_TRUE(params[2].pointsOn);
    EXPECT_FALSE(params[2].valuesMode);
    EXPECT_EQ(params[2].units, 256);
    // Class 17 takes symbols whatever valuesMode says; class 16 sends no symbol.
    sent_.clear();
    TWParam cyclone{.type = 17, .units = 64, .valuesMode = true};
    TWParam track{.type = 16, .units = 128};
    std::vector<TWParam> edits{cyclone, track};
    ASSERT_EQ(m.SetParams(&edits, false), S_OK);
    EXPECT_EQ(sent_, (std::vector<std::pair<int32_t, int32_t>>{{1014, 1}, {1027, 1}, {1027, 2}}));
  }  // the destructor saves
  util::TIniFile ini(Path("Weather.ini"));
  EXPECT_EQ(ini.ReadInteger("Weather Params", "NumParams", 0), 17);
  EXPECT_EQ(ini.ReadInteger("Weather Params", "Class3", 0), 4);
  EXPECT_EQ(ini.ReadInteger("Weather Params", "Units3", 0), 256);
  EXPECT_EQ(ini.ReadInteger("Weather Params", "Units16", 0), 64);
  EXPECT_EQ(ini.ReadString("Weather Params", "WindInKnots", ""), "1");
}

}  // namespace
}  // namespace kovren

namespace kovren {
namespace {

TEST_F(WeatherManagerTest, ManagerDestroyedDuringALoadWaitsForIt) {
  std::atomic<int> messages{0};
  win::HWND window = win::CreateMessageWindow([&](win::UINT msg, win::WPARAM, win::LPARAM) -> win::LRESULT {
    if (msg == WM_WEATHER_LOADED) ++messages;
    return 0;
  });
  {
    WeatherManager2 m(Path("Weather.ini"));
    m.CreateComponents(Hooks());
    ASSERT_NE(TGribLoadThread::StartLoad(&m, window, Path("forecast.grb")), nullptr);
  }  // the destructor drains the load's hand-over
  ASSERT_TRUE(Serve([&] { return messages.load() == 1; }));
  win::DestroyWindow(window);
}

}  // namespace
}  // namespace kovren

namespace kovren {
namespace {

// The overlay drawing parameter set as keys and values: "1:t" for the time,
// "100:4" for a layer entry, "6:text" for the alarm text.
std::vector<std::string> Keys(const WeatherManager2& m) {
  std::vector<std::string> out;
  for (const WeatherOverlayParam& p : m.GetOverlayParams()) {
    std::string v;
    if (auto t = p.value.Get<VT_DATE>()) v = "t";
    else if (auto c = p.value.Get<VT_UI2>()) v = std::to_string(*c);
    else if (auto s = p.value.AsText()) v = *s;
    out.push_back(std::to_string(p.key) + ":" + v);
  }
  return out;
}

TEST_F(WeatherManagerTest, OverlayParameterSetFollowsClassesAndAlarmText) {
  WeatherManager2 m(Path("Weather.ini"));
  m.CreateComponents(Hooks());
  ASSERT_EQ(m.LoadForecast(Path("forecast.grb")), S_OK);  // items: pressure, highs and lows, wind
  using V = std::vector<std::string>;
  struct Case {
    const char* what;
    std::vector<std::array<int32_t, 3>> classes;  // class, active, metrics
    const char* alarmLine;                        // a set of Weather.ini, null: none
    V keys;
  } cases[] = {
      {"nothing active, no alarm: empty", {}, nullptr, {}},
      {"layers per item in bit order", {{1, 1, 6}, {4, 1, 1}, {2, 1, 1}}, nullptr,
       {"1:t", "101:1", "102:1", "100:2", "100:4"}},
      {"an inactive class gives nothing", {{1, 0, 7}, {4, 1, 4}}, nullptr, {"1:t", "102:4"}},
      {"alarm text with class 15 inactive", {{15, 0, 7}}, "1;4,15,1,20.000000,32;",
       {"1:t", "6:4,15,>,10.295798"}},
      {"alarm zone layers without lines", {{15, 1, 7}}, "1;4,15,1,20.000000,32;",
       {"1:t", "100:15", "102:15", "6:4,15,>,10.295798"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int32_t cls = 1; cls <= 17; ++cls) {
      m.SetClassActive(cls, 0);
      m.SetClassMetrics(cls, 0);
    }
    for (const auto& [cls, active, metrics] : c.classes) {
      m.SetClassActive(cls, active);
      m.SetClassMetrics(cls, metrics);
    }
    m.alarms.Sets.clear();
    if (c.alarmLine) {
      TWAlarmSet set;
      set.Owner = &m.alarms;
      ASSERT_TRUE(set.ParseIniText(c.alarmLine));
      m.alarms.Sets.push_back(set);
      m.alarms.CheckAvailable();
    }
    m.UpdateAlarmText(false);
    EXPECT_EQ(Keys(m), c.keys);
    int32_t n = -1;
    ASSERT_EQ(m.CountOverlayParams(&n), S_OK);
    // The count is of the layer entries, the alarm zone's counted whatever
    // its Active value.
    int32_t layers = 0;
    for (const std::string& k : c.keys) layers += k.rfind("10", 0) == 0;
    if (c.alarmLine && c.classes[0][1] == 0) layers += 2;  // bits 4 and 1 of class 15's metrics 7
    EXPECT_EQ(n, layers);
  }
  // The time entry carries the display time.
  m.SetClassActive(1, 1);
  m.SetClassMetrics(1, 4);
  ASSERT_EQ(m.SetDisplayTime(kManagerT0 + 0.25, false), S_OK);
  EXPECT_EQ(m.GetOverlayParams().front().value.Get<VT_DATE>().value_or(0), kManagerT0 + 0.25);
}

TEST_F(WeatherManagerTest, SwitchesIdentifierAndComponentFailure) {
  WeatherManager2 m(Path("Weather.ini"));
  com::Guid id{};
  EXPECT_EQ(m.GetDataSetId(&id), E_FAIL);  // before CreateComponents
  EXPECT_EQ(id, com::Guid{});

  // A topic registration that answers S_FALSE ends it like a failure.
  WeatherHooks refusing = Hooks();
  refusing.registerTopics = [](const com::Guid&) { return S_FALSE; };
  EXPECT_EQ(m.CreateComponents(refusing), S_FALSE);
  EXPECT_FALSE(m.IsInitialized());
  EXPECT_EQ(m.GetDataSetId(&id), E_FAIL);
  EXPECT_EQ(m.LoadForecast(Path("forecast.grb")), E_ABORT);

  com::Guid registered{};
  WeatherHooks hooks = Hooks();
  hooks.registerTopics = [&](const com::Guid& g) {
    registered = g;
    return S_OK;
  };
  ASSERT_EQ(m.CreateComponents(hooks), S_OK);
  EXPECT_EQ(m.GetDataSetId(nullptr), E_FAIL);
  ASSERT_EQ(m.GetDataSetId(&id), S_OK);
  EXPECT_EQ(id, kWeatherDataSetId);
  EXPECT_EQ(registered, kWeatherDataSetId);

  // The overlay is shown only with data; a switch redraws only on a change.
  m.ShowOverlay();
  EXPECT_FALSE(m.IsOverlayShown());
  ASSERT_EQ(m.LoadForecast(Path("forecast.grb")), S_OK);
  EXPECT_TRUE(m.IsOverlayShown());
  int before = refreshes_;
  m.ShowOverlay();
  EXPECT_EQ(refreshes_, before);
  m.HideOverlay();
  EXPECT_EQ(refreshes_, before + 1);
  EXPECT_FALSE(m.IsOverlayShown());
  EXPECT_TRUE(m.IsDataLoaded());

  // No cyclones in effect: reported once.
  EXPECT_EQ(m.LoadCyclones(Path("none.xml")), 1);
  EXPECT_TRUE(m.TakeNoCyclonesFlag());
  EXPECT_FALSE(m.TakeNoCyclonesFlag());
  m.LoadForecast(Path("absent.grb"));
  EXPECT_FALSE(m.ForecastError().empty());
  m.ClearLoadErrors();
  EXPECT_TRUE(m.ForecastError().empty());

  GeoPoint p{};
  EXPECT_FALSE(m.GetMapCentre(&p));  // no view hook
  hooks.mapCentre = [](GeoPoint* out) {
    *out = GeoPoint{1, 2};
    return true;
  };
  WeatherManager2 withView(Path("Weather2.ini"));
  withView.CreateComponents(hooks);
  ASSERT_TRUE(withView.GetMapCentre(&p));
  EXPECT_EQ(p.y, 2);
  EXPECT_FALSE(withView.GetVesselPosition(&p));
}

}  // namespace
}  // namespace kovren

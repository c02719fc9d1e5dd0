// The weather panel over a real weather manager holding a forecast written
// by the project's GRIB writer: the panel's tests share it.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/util/DateTime.h"
#include "platform/vcl/TScreen.h"
#include "platform/zeza/tools/GribForecastWriter.h"
#include "routes/LegTimes.h"
#include "testsupport/TempFolder.h"
#include "weather/WeatherDLManager.h"
#include "weather/WeatherManager2.h"
#include "weather/forms/TWeatherDlg2.h"

namespace kovren::testing {

// Ten days from 2026-12-17 00:00 UTC in 6-hour steps, pressure, wind,
// temperature, total waves, clouds and rain over the North Sea.
inline constexpr const char* kTenDayForecast = R"(
grid -10 40 10 60 1
times 2026-12-17T00:00:00Z 6 41
field PRMSL 101325 + 100*lon
field TMP 288.15
field UGRD 6.172
field VGRD 0
field HTSGW 3.5
field DIRPW 270
field PERPW 8
field TCDC 50
field APCP 2
)";

// 2026-12-17 00:00 UTC as a date-time.
inline const double kForecastStart = util::kUnixDateDelta + 1797465600.0 / 86400.0;

class WeatherPanelFixture : public ::testing::Test {
 protected:
  void TearDown() override {
    if (dlg_) dlg_->Free();
    WeatherManagerInstance = nullptr;
    WeatherDLManagerInstance = nullptr;
    LegTable.departureMode = false;
    RouteTimeMarker1Shown = RouteTimeMarker2Shown = false;
  }

  // The manager (with `alarmIni` as the [Alarm Conditions] lines of its
  // Weather.ini) and the panel over it; no forecast loaded yet.
  void MakePanel(const std::string& alarmIni = "", bool components = true) {
    if (!alarmIni.empty()) std::ofstream(IniPath()) << "[Alarm Conditions]\n" << alarmIni;
    manager_ = std::make_unique<WeatherManager2>(IniPath());
    if (components) {
      WeatherHooks h;
      h.setDisplayParam = [this](int32_t param, int32_t value) { displayParams_.emplace_back(param, value); };
      h.refreshView = [this] { ++redraws_; };
      ASSERT_EQ(manager_->CreateComponents(h), S_OK);
    }
    WeatherManagerInstance = manager_.get();
    dlg_ = new TWeatherDlg2(nullptr);
    dlg_->legendFolder = (dir_ / "legend").string() + "/";
    dlg_->now = [this] { return clock_; };
    dlg_->hooks.mainWindowExists = [] { return true; };
    dlg_->hooks.layout = [this] { return layout_; };
    dlg_->hooks.requestOverlayRedraw = [this] { ++overlayRedraws_; };
    dlg_->hooks.routeButtonDown = [this] { return routeButtonDown_; };
    dlg_->hooks.weatherButtonsUp = [this] { ++weatherButtonsUp_; };
  }

  // Writes the ten-day forecast; its path.
  std::string WriteTenDayForecast() {
    zeza::weather::ForecastSpec spec;
    std::string error;
    EXPECT_TRUE(zeza::weather::ParseForecastSpec(kTenDayForecast, spec, error)) << error;
    const std::string grib = (dir_ / "ten.prognosis.grb").string();
    EXPECT_TRUE(zeza::weather::WriteGribForecast(spec, grib, error)) << error;
    return grib;
  }

  // Writes a forecast (and its cyclone file when the description has storm
  // or "nocyclones" lines) and loads it into the manager.
  void LoadForecast(const std::string& description = kTenDayForecast) {
    zeza::weather::ForecastSpec spec;
    std::string error;
    ASSERT_TRUE(zeza::weather::ParseForecastSpec(description, spec, error)) << error;
    const std::string grib = (dir_ / "f.prognosis.grb").string();
    ASSERT_TRUE(zeza::weather::WriteGribForecast(spec, grib, error)) << error;
    ASSERT_EQ(manager_->LoadForecast(grib), S_OK);
    if (spec.cycloneFile) {
      const std::string xml = (dir_ / "f.cyclones.xml").string();
      ASSERT_TRUE(zeza::weather::WriteCycloneFile(spec, xml, error)) << error;
      manager_->LoadCyclones(xml);
    }
  }

  // The operator's click on a toggle: it changes state, then its handler runs.
  static void Press(vcl::TSpeedButton* b) {
    b->Down = !b->Down;
    b->Click();
  }

  std::string IniPath() const { return (dir_ / "Weather.ini").string(); }
  int ScreenHeight() const { return vcl::Screen->Height; }

  TempFolder dir_{"wx-panel"};
  std::unique_ptr<WeatherManager2> manager_;
  TWeatherDlg2* dlg_ = nullptr;
  WeatherPanelLayout layout_;
  double clock_ = kForecastStart + 1.0;
  bool routeButtonDown_ = false;
  int redraws_ = 0, overlayRedraws_ = 0, weatherButtonsUp_ = 0;
  std::vector<std::pair<int32_t, int32_t>> displayParams_;
};

}  // namespace kovren::testing

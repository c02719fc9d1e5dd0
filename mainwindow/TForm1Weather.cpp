// The weather manager of the chart initialisation: made after the views
// with the main view's hooks, its layer drawn by the main view's drawing
// thread. A failure to make its components shows "Weather overlay
// components failed to initialize." and start-up goes on without them.
// The weather download manager follows it ("Brisca" and the program's
// version as the client), started at once; its result is not shown (the
// weather panel reports its failures when it is used). The exit command
// closes it, storing a pending request for the next start.
#include <atomic>
#include <memory>

#include "chartview/MapManager.h"
#include "chartview/MapView.h"
#include "mainwindow/TForm1.h"
#include "platform/util/Paths.h"
#include "platform/vcl/WinUser.h"
#include "shell/TfrmSplash.h"
#include "shell/MainSettingsFile.h"
#include "weather/WeatherDLManager.h"
#include "weather/WeatherManager2.h"
#include "weather/WeatherViewLayer.h"
#include "weather/forms/TWeatherDlg2.h"

namespace kovren {

namespace {
constexpr const char* kWeatherClientVersion = "4.7.0.11";
}  // namespace

namespace wx = zeza::weather;

void TForm1::InitWeather() {
  if (!mainView_) return;
  weatherManager_ = std::make_unique<WeatherManager2>(util::ProgramPath("Weather.ini"));
  WeatherManagerInstance = weatherManager_.get();
  weatherDownload_ = std::make_unique<WeatherDLManager>();
  // How the program names itself to the data centre: the client's own
  // version, not the program's version text.
  weatherDownload_->ClientName = "Brisca";
  weatherDownload_->ClientVersion = kWeatherClientVersion;
  weatherDownload_->hooks.loadedForecast = [] {
    return WeatherManagerInstance ? WeatherManagerInstance->ForecastFile() : std::string();
  };
  // The weather panel's request folder and its request-file line.
  weatherDownload_->hooks.requestFolder = [] { return WeatherDlg2 ? WeatherDlg2->requestFolder : std::string(); };
  weatherDownload_->hooks.requestFileSaved = [](const std::string& fileName, const std::string& folder) {
    if (WeatherDlg2) WeatherDlg2->RequestFileSaved(fileName, folder);
  };
  WeatherDLManagerInstance = weatherDownload_.get();
  weatherDownload_->Init();
  SplashProgress("Loading Weather");
  const HRESULT hr = weatherManager_->CreateComponents(WeatherHooksForView(mainView_.get(), mapManager_.get()));
  if (hr < 0) {
    ::MessageBox(0, "Weather overlay components failed to initialize.", "Weather Overlay Error", MB_OK);
    return;
  }
  if (!weatherManager_->IsInitialized()) return;
  // The topic's colours are read once; the palette follows the colour scheme.
  // The chart manager's palette index: 0 day, 3 dusk, 4 night.
  const int32_t index = mapManager_ ? mapManager_->currentPalette() : 0;
  weatherPalette_ = std::make_shared<std::atomic<int>>(index == 4 ? 2 : index == 3 ? 1 : 0);
  InstallWeatherLayer(mainView_.get(), weatherManager_.get(),
                      std::make_shared<const wx::WeatherTopicColours>(wx::LoadWeatherTopic()), weatherPalette_);
}

void TForm1::SetWeatherPalette(int colourMode) {
  if (weatherPalette_) weatherPalette_->store(colourMode, std::memory_order_relaxed);
}

void TForm1::CloseWeatherDownload() {
  if (weatherDownload_) weatherDownload_->Close();
}

void TForm1::FreeWeather() {
  ClearWeatherLayer(mainView_.get());
  if (WeatherDLManagerInstance == weatherDownload_.get()) WeatherDLManagerInstance = nullptr;
  weatherDownload_.reset();  // closes first
  if (WeatherManagerInstance == weatherManager_.get()) WeatherManagerInstance = nullptr;
  weatherManager_.reset();  // writes Weather.ini
  weatherPalette_.reset();
}

}  // namespace kovren

// The weather manager of the chart initialisation: made after the views
// with the main view's hooks (display parameters, redraw, topics and
// palette, centre and own ship), its layer drawn by the main view's
// drawing thread at 1:500 000 and smaller scales from the manager's
// published overlay snapshot. A failure to make its components shows
// "Weather overlay components failed to initialize." and start-up goes on
// without them.
#include <algorithm>
#include <atomic>
#include <memory>

#include "chartview/MapManager.h"
#include "chartview/MapView.h"
#include "mainwindow/TForm1.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/Paths.h"
#include "platform/vcl/WinUser.h"
#include "platform/zeza/ChartKernelVersion.h"
#include "platform/zeza/Geodesy.h"
#include "platform/zeza/WeatherTopic.h"
#include "shell/TfrmSplash.h"
#include "weather/WeatherLayer.h"
#include "weather/WeatherManager2.h"

namespace kovren {

namespace wx = zeza::weather;

namespace {

// The weather layer's frames start at this scale (1:500 000 and smaller).
constexpr double kWeatherMinScale = 500000;

WeatherHooks MainViewWeatherHooks(MapView* view, MapManager* manager) {
  WeatherHooks h;
  h.chartKernelVersion = zeza::kChartKernelVersion;
  h.setDisplayParam = [view](int32_t param, int32_t value) {
    view->SetDisplayParam(param, com::Variant::Of<VT_I4>(value));
  };
  h.refreshView = [view] { view->Refresh(); };
  h.overlayShown = [view] {
    return view->initialised() && WeatherManagerInstance != nullptr && WeatherManagerInstance->IsOverlayShown();
  };
  if (manager != nullptr)
    h.registerTopics = [manager](const com::Guid& id) {
      const HRESULT hr = manager->EnumTopics(id, true);
      if (hr != S_OK) return hr;
      manager->LoadPalette(manager->currentPalette(), true);  // result ignored
      return S_OK;
    };
  h.mapCentre = [view](GeoPoint* out) {
    if (!view->initialised()) return false;
    int32_t lon = 0, lat = 0;
    view->GetView(nullptr, &lon, &lat, nullptr, nullptr);
    *out = GeoPoint{lon, lat};
    return true;
  };
  h.vesselPosition = [view](GeoPoint* out) {
    if (!view->initialised() || !view->ownShipSet()) return false;
    *out = view->ownShipPosition();
    return true;
  };
  return h;
}

}  // namespace

void TForm1::InitWeather() {
  if (!mainView_) return;
  weatherManager_ = std::make_unique<WeatherManager2>(util::ProgramPath("Weather.ini"));
  WeatherManagerInstance = weatherManager_.get();
  SplashProgress("Loading Weather");
  const HRESULT hr = weatherManager_->CreateComponents(MainViewWeatherHooks(mainView_.get(), mapManager_.get()));
  if (hr < 0) {
    ::MessageBox(0, "Weather overlay components failed to initialize.", "Weather Overlay Error", MB_OK);
    return;
  }
  if (!weatherManager_->IsInitialized()) return;

  // The layer, on the main view's drawing thread: the topic's colours are
  // read once here; the palette follows the colour scheme.
  weatherPalette_ = std::make_shared<std::atomic<int>>(0);
  auto colours = std::make_shared<const wx::WeatherTopicColours>(wx::LoadWeatherTopic());
  MapView* view = mainView_.get();
  const WeatherManager2* manager = weatherManager_.get();
  std::shared_ptr<std::atomic<int>> palette = weatherPalette_;
  view->weatherLayerHook = [view, manager, colours, palette](HDC dc) {
    double scale = 0;
    int width = 0, height = 0;
    if (!view->FrameScale(&scale, &width, &height) || scale < kWeatherMinScale) return;
    wx::WeatherDrawView frame;
    frame.width = width;
    frame.height = height;
    frame.toGeo = [view](double x, double y, double& lon, double& lat) {
      return view->FramePixelToGeo(x, y, &lon, &lat);
    };
    frame.toPixel = [view](double lon, double lat, double& x, double& y) {
      return view->FrameGeoToPixel(lon, lat, &x, &y);
    };
    const int p = std::clamp(palette->load(std::memory_order_relaxed), 0, 2);
    DrawWeatherLayer(*manager, dc, frame, static_cast<wx::WeatherPalette>(p), &(*colours)[static_cast<size_t>(p)]);
  };
}

void TForm1::SetWeatherPalette(int colourMode) {
  if (weatherPalette_) weatherPalette_->store(colourMode, std::memory_order_relaxed);
}

void TForm1::FreeWeather() {
  if (mainView_) mainView_->weatherLayerHook = nullptr;
  if (WeatherManagerInstance == weatherManager_.get()) WeatherManagerInstance = nullptr;
  weatherManager_.reset();  // writes Weather.ini
  weatherPalette_.reset();
}

}  // namespace kovren

#include "weather/WeatherViewLayer.h"

#include <algorithm>

#include "chartview/MapManager.h"
#include "chartview/MapView.h"
#include "platform/zeza/ChartKernelVersion.h"
#include "weather/WeatherLayer.h"

namespace kovren {

namespace wx = zeza::weather;

WeatherHooks WeatherHooksForView(MapView* view, MapManager* chartManager) {
  WeatherHooks h;
  h.chartKernelVersion = zeza::kChartKernelVersion;
  if (view == nullptr) return h;
  h.setDisplayParam = [view](int32_t param, int32_t value) {
    view->SetDisplayParam(param, com::Variant::Of<VT_I4>(value));
  };
  h.refreshView = [view] { view->Refresh(); };
  h.overlayShown = [view] {
    return view->initialised() && WeatherManagerInstance != nullptr && WeatherManagerInstance->IsOverlayShown();
  };
  // The weather presentation topic's colours are the weather layer's own
  // (LoadWeatherTopic, read when the layer is installed): the kernel's
  // presentation makes symbologies of chart data only, so the topic is not
  // handed to the chart manager as one. The current palette is reloaded
  // into the views as after a registration.
  if (chartManager != nullptr)
    h.registerTopics = [chartManager](const com::Guid&) {
      chartManager->LoadPalette(chartManager->currentPalette(), true);  // its result does not matter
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

void InstallWeatherLayer(MapView* view, const WeatherManager2* manager,
                         std::shared_ptr<const wx::WeatherTopicColours> colours,
                         std::shared_ptr<const std::atomic<int>> palette) {
  if (view == nullptr || manager == nullptr) return;
  view->weatherLayerHook = [view, manager, colours, palette](HDC dc) {
    double scale = 0;
    int width = 0, height = 0;
    if (!view->FrameScale(&scale, &width, &height) || scale < kWeatherLayerMinScale) return;
    wx::WeatherDrawView frame;
    frame.width = width;
    frame.height = height;
    frame.toGeo = [view](double x, double y, double& lon, double& lat) {
      return view->FramePixelToGeo(x, y, &lon, &lat);
    };
    frame.toPixel = [view](double lon, double lat, double& x, double& y) {
      return view->FrameGeoToPixel(lon, lat, &x, &y);
    };
    const int p = palette ? std::clamp(palette->load(std::memory_order_relaxed), 0, 2) : 0;
    const wx::WeatherColours* c = colours ? &(*colours)[static_cast<size_t>(p)] : nullptr;
    DrawWeatherLayer(*manager, dc, frame, static_cast<wx::WeatherPalette>(p), c);
  };
}

void ClearWeatherLayer(MapView* view) {
  if (view != nullptr) view->weatherLayerHook = nullptr;
}

}  // namespace kovren

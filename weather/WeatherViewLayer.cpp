#include "weather/WeatherViewLayer.h"

#include <algorithm>
#include <vector>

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
  // The weather data set's presentation topics go to the chart manager and
  // its views; then the palette files are rewritten (Standard.pal plain,
  // Brisca.pal calibrated, now with the weather topic's colours) and the
  // current palette is reloaded into the views.
  if (chartManager != nullptr) {
    // Rebuilt symbologies (new screen metrics) keep the weather topics.
    chartManager->weatherDataSet = [](com::Guid* id) {
      return WeatherManagerInstance != nullptr && WeatherManagerInstance->IsInitialized() &&
             SUCCEEDED(WeatherManagerInstance->GetDataSetId(id));
    };
    h.registerTopics = [chartManager](const com::Guid& dataSetId) {
      const HRESULT hr = chartManager->EnumTopics(dataSetId, true);
      if (FAILED(hr)) return hr;
      chartManager->CalibratePaletteFiles();
      chartManager->LoadPalette(chartManager->currentPalette(), true);  // its result does not matter
      return S_OK;
    };
  }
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

namespace {

// Device pixels to degrees over one frame: exact conversions at the nodes
// of a lattice kLatticeStep pixels apart, bilinear between them (the
// projection bends far less than a pixel over a cell at the layer's
// scales), so the hundred thousand look-ups of a frame's area fills do not
// each go through the projection.
class FrameLattice {
 public:
  static constexpr int kLatticeStep = 32;
  FrameLattice(const MapView* view, int width, int height)
      : nx_(width / kLatticeStep + 2), ny_(height / kLatticeStep + 2),
        lon_(static_cast<size_t>(nx_) * ny_), lat_(lon_.size()), ok_(lon_.size()) {
    for (int j = 0; j < ny_; ++j)
      for (int i = 0; i < nx_; ++i) {
        const size_t k = static_cast<size_t>(j) * nx_ + i;
        ok_[k] = view->FramePixelToGeo(i * kLatticeStep, j * kLatticeStep, &lon_[k], &lat_[k]);
      }
  }
  bool ToGeo(double x, double y, double& lon, double& lat) const {
    if (x < 0 || y < 0) return false;
    const int i = static_cast<int>(x / kLatticeStep), j = static_cast<int>(y / kLatticeStep);
    if (i + 1 >= nx_ || j + 1 >= ny_) return false;
    const size_t a = static_cast<size_t>(j) * nx_ + i, b = a + 1, c = a + nx_, d = c + 1;
    if (!ok_[a] || !ok_[b] || !ok_[c] || !ok_[d]) return false;
    const double fx = x / kLatticeStep - i, fy = y / kLatticeStep - j;
    auto mix = [&](const std::vector<double>& v) {
      return (v[a] * (1 - fx) + v[b] * fx) * (1 - fy) + (v[c] * (1 - fx) + v[d] * fx) * fy;
    };
    // Across the date line the corners' longitudes are made continuous.
    double l[4] = {lon_[a], lon_[b], lon_[c], lon_[d]};
    for (double& v : l)
      if (v - l[0] > 180) v -= 360;
      else if (l[0] - v > 180) v += 360;
    lon = (l[0] * (1 - fx) + l[1] * fx) * (1 - fy) + (l[2] * (1 - fx) + l[3] * fx) * fy;
    if (lon > 180) lon -= 360;
    if (lon < -180) lon += 360;
    lat = mix(lat_);
    return true;
  }

 private:
  int nx_, ny_;
  std::vector<double> lon_, lat_;
  std::vector<char> ok_;
};

}  // namespace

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
    auto lattice = std::make_shared<const FrameLattice>(view, width, height);
    frame.toGeo = [lattice](double x, double y, double& lon, double& lat) { return lattice->ToGeo(x, y, lon, lat); };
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

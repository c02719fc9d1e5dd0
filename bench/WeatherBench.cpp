// bench-deps: weather platform_zeza zeza_weatherwriter
// Weather overlay speed: loading a regional forecast (0.25 degree, 10 days
// three-hourly, 12 parameters) against GDAL reading every band of the same
// file; a cursor query of every class against GDAL reading that point of
// every band; a 1920 x 1080 frame of pressure areas, isobars and barbs.
#include <benchmark/benchmark.h>
#include <gdal_priv.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/util/DateTime.h"
#include "platform/zeza/WeatherDataSet.h"
#include "platform/zeza/WeatherDraw.h"
#include "platform/zeza/tools/GribForecastWriter.h"
#include "weather/WeatherManager2.h"

namespace wx = kovren::zeza::weather;

namespace {

const std::string& ForecastFile() {
  static const std::string path = [] {
    const std::string p = (std::filesystem::temp_directory_path() / "kovren-bench-regional.grb").string();
    if (!std::filesystem::exists(p)) {
      wx::ForecastSpec spec;
      std::string error;
      wx::ParseForecastSpec(
          "grid -20 30 20 60 0.25\ntimes 2026-12-17T00:00:00Z 3 81\n"
          "field PRMSL 101000 + 50*lon - 30*lat + 2*h\nfield TMP 280 + 0.1*lat\n"
          "field UGRD 5 + 0.1*lon\nfield VGRD 2 - 0.05*lat\nfield UOGRD 0.3\nfield VOGRD 0.1\n"
          "field HTSGW 2 + 0.02*lat\nfield DIRPW 250\nfield PERPW 8\n"
          "field SWELL 1.5\nfield TCDC 40 + 0.1*h\nfield WTMP 285\n",
          spec, error);
      wx::WriteGribForecast(spec, p, error);
    }
    return p;
  }();
  return path;
}

const double kT0 = kovren::util::kUnixDateDelta + 1797465600.0 / 86400.0;

void BM_LoadForecast(benchmark::State& state) {
  const std::string& f = ForecastFile();
  for (auto _ : state) {
    wx::WeatherDataSet ds;
    benchmark::DoNotOptimize(ds.LoadForecast(f));
  }
}
BENCHMARK(BM_LoadForecast)->Unit(benchmark::kMillisecond)->Iterations(4)->Repetitions(2);

void BM_GdalReadEveryBand(benchmark::State& state) {
  const std::string& f = ForecastFile();
  GDALAllRegister();
  for (auto _ : state) {
    std::unique_ptr<GDALDataset> ds(GDALDataset::Open(f.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY));
    const int w = ds->GetRasterXSize(), h = ds->GetRasterYSize();
    std::vector<float> buf(static_cast<size_t>(w) * h);
    for (int b = 1; b <= ds->GetRasterCount(); ++b)
      ds->GetRasterBand(b)->RasterIO(GF_Read, 0, 0, w, h, buf.data(), w, h, GDT_Float32, 0, 0);
    benchmark::DoNotOptimize(buf.data());
  }
}
BENCHMARK(BM_GdalReadEveryBand)->Unit(benchmark::kMillisecond)->Iterations(4)->Repetitions(2);

// The same after asking every band for its valid time first.
void BM_GdalMetadataThenEveryBand(benchmark::State& state) {
  const std::string& f = ForecastFile();
  GDALAllRegister();
  for (auto _ : state) {
    std::unique_ptr<GDALDataset> ds(GDALDataset::Open(f.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY));
    const int w = ds->GetRasterXSize(), h = ds->GetRasterYSize();
    for (int b = 1; b <= ds->GetRasterCount(); ++b)
      benchmark::DoNotOptimize(ds->GetRasterBand(b)->GetMetadataItem("GRIB_VALID_TIME"));
    std::vector<float> buf(static_cast<size_t>(w) * h);
    for (int b = 1; b <= ds->GetRasterCount(); ++b)
      ds->GetRasterBand(b)->RasterIO(GF_Read, 0, 0, w, h, buf.data(), w, h, GDT_Float32, 0, 0);
    benchmark::DoNotOptimize(buf.data());
  }
}
BENCHMARK(BM_GdalMetadataThenEveryBand)->Unit(benchmark::kMillisecond)->Iterations(4);

void BM_CursorQuery(benchmark::State& state) {
  static kovren::WeatherManager2 m((std::filesystem::temp_directory_path() / "kovren-bench-Weather.ini").string());
  static bool loaded = [] {
    m.CreateComponents({});
    return m.LoadForecast(ForecastFile()) == S_OK;
  }();
  if (!loaded) state.SkipWithError("forecast not loaded");
  std::vector<kovren::TWValue> out;
  double lon = -10.1;
  for (auto _ : state) {
    lon = lon > 10 ? -10.1 : lon + 0.37;
    m.GetCursorInfo(lon, 45.3, &out);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_CursorQuery)->Unit(benchmark::kMicrosecond);

void BM_GdalPointOfEveryBand(benchmark::State& state) {
  GDALAllRegister();
  std::unique_ptr<GDALDataset> ds(GDALDataset::Open(ForecastFile().c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY));
  int col = 10;
  for (auto _ : state) {
    col = (col + 7) % 150;
    float v = 0;
    for (int b = 1; b <= ds->GetRasterCount(); ++b)
      ds->GetRasterBand(b)->RasterIO(GF_Read, col, 60, 1, 1, &v, 1, 1, GDT_Float32, 0, 0);
    benchmark::DoNotOptimize(v);
  }
}
BENCHMARK(BM_GdalPointOfEveryBand)->Unit(benchmark::kMicrosecond);

void BM_WeatherFrame(benchmark::State& state) {
  static wx::WeatherDataSet ds;
  static bool loaded = ds.LoadForecast(ForecastFile()) == S_OK;
  if (!loaded) state.SkipWithError("forecast not loaded");
  const int w = 1920, h = 1080;
  HDC dc = CreateCompatibleDC(nullptr);
  BITMAPINFO bi{};
  bi.bmiHeader.biWidth = w;
  bi.bmiHeader.biHeight = h;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, bmp);
  wx::WeatherDrawView view;  // 10 W..10 E, about 1:3.5 million on a 0.28 mm pixel
  view.width = w;
  view.height = h;
  const double k = 96.0;  // pixels per degree
  view.toGeo = [k](double x, double y, double& lon, double& lat) {
    lon = -10 + x / k;
    lat = 50 - y / k;
    return true;
  };
  view.toPixel = [k](double lon, double lat, double& x, double& y) {
    x = (lon + 10) * k;
    y = (50 - lat) * k;
    return true;
  };
  wx::WeatherDrawParams p;
  p.content = ds.Snapshot();
  p.displayTime = kT0 + 1.3;
  p.classes[wx::kPressure] = {true, wx::kLayerAreas | wx::kLayerLines, 1};
  p.classes[wx::kWind] = {true, wx::kLayerPoints, 2};
  for (auto _ : state) benchmark::DoNotOptimize(wx::DrawWeather(dc, view, p));
  SelectObject(dc, old);
  DeleteObject(bmp);
  DeleteDC(dc);
}
BENCHMARK(BM_WeatherFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

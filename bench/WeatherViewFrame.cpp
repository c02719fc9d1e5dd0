// The weather layer in the main chart view's frames, side by side with the
// same frames without it: a 1920 x 1080 MapView on the demo chart database
// at 1:500 000, drawn by its own thread as the program draws it, with a
// forecast over the whole frame (0.05 degree grid) shown as pressure areas,
// isobars and wind barbs. The goal is the difference of the two.
// bench-deps: weather chartview platform_zeza zeza_s57cellwriter zeza_weatherwriter
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "bench/ViewBench.h"
#include "chartview/MapManager.h"
#include "chartview/MapView.h"
#include "chartview/tests/ChartViewTestSupport.h"
#include "platform/zeza/Geodesy.h"
#include "platform/zeza/tools/GribForecastWriter.h"
#include "weather/WeatherViewLayer.h"

namespace {

using namespace kovren;
namespace wx = zeza::weather;

struct Station {
  test::ChartFolder folder;
  bench::ViewBench bench;
  MapView& view = bench.view;
  std::string& error = bench.error;
  std::unique_ptr<WeatherManager2> weather;
  std::shared_ptr<std::atomic<int>> palette = std::make_shared<std::atomic<int>>(0);
  Station() {
    if (!bench.Attach(folder, 1920, 1080, 10.65, 59.09, 500000)) return;
    MapManager& manager = bench.manager;
    wx::ForecastSpec spec;
    const std::string path = (folder.path() / "frame.prognosis.grb").string();
    if (!wx::ParseForecastSpec("grid 5 55 16 63 0.05\ntimes 2026-12-17T00:00:00Z 3 3\n"
                               "field PRMSL 101800 - 400*lon + 300*lat\nfield UGRD 4 + 0.5*lon\nfield VGRD 5\n",
                               spec, error) ||
        !wx::WriteGribForecast(spec, path, error))
      return;
    weather = std::make_unique<WeatherManager2>((folder.path() / "Weather.ini").string());
    weather->CreateComponents(WeatherHooksForView(&view, &manager));
    if (weather->LoadForecast(path) != S_OK) {
      error = "the forecast did not load";
      return;
    }
    weather->SetClassActive(1, 1);
    weather->SetClassMetrics(1, 4 | 2);
    weather->SetClassActive(4, 1);
    weather->SetClassMetrics(4, 1);
    weather->ShowOverlay();
  }
  ~Station() { ClearWeatherLayer(&view); }
};

Station& TheStation() {
  static Station s;
  return s;
}

void Frames(benchmark::State& state, bool withWeather) {
  Station& s = TheStation();
  if (!s.error.empty()) {
    state.SkipWithError(s.error.c_str());
    return;
  }
  if (withWeather) InstallWeatherLayer(&s.view, s.weather.get(), nullptr, s.palette);
  else ClearWeatherLayer(&s.view);
  s.bench.TimeFrames(state, 20);
  ClearWeatherLayer(&s.view);
}

void BM_ViewFrameWithoutWeather(benchmark::State& state) { Frames(state, false); }
void BM_ViewFrameWithWeather(benchmark::State& state) { Frames(state, true); }
BENCHMARK(BM_ViewFrameWithoutWeather)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_ViewFrameWithWeather)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();

// Full frames of the main chart view (1920 x 1080) drawn the way the
// program draws them: a MapView attached to MapManager on an offscreen
// form, its drawing thread woken by Refresh and the frame timed until it
// is in front. The chart is the demo database "(S57)" of synthetic cells,
// and the NOAA cell US4MD81M when the shared test data is there. The bare
// kernel frame of the same size is bench_ChartFrame (the anchor); the
// difference is the view's own share (backdrop, queries, scene exchange).
// bench-deps: chartview platform_zeza zeza_s57cellwriter
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

#include "bench/ViewBench.h"
#include "chartview/MapManager.h"
#include "chartview/MapView.h"
#include "chartview/tests/ChartViewTestSupport.h"
#include "platform/zeza/Geodesy.h"
#include "testsupport/TestData.h"

namespace {

using namespace kovren;

struct Station {
  test::ChartFolder folder{true};
  bench::ViewBench bench;
  Station() { bench.Attach(folder, 1920, 1080, 10.65, 59.09, 30000); }
};

Station& TheStation() {
  static Station s;
  return s;
}

void Frames(benchmark::State& state, double lon, double lat, uint32_t scale) {
  Station& s = TheStation();
  MapView& view = s.bench.view;
  if (!s.bench.error.empty()) {
    state.SkipWithError(s.bench.error.c_str());
    return;
  }
  GeoPoint c{deg2nrm(lon), deg2nrm(lat)};
  view.BeginUpdate();
  view.CenterAt(&c);
  view.SetScale(scale, 0);
  view.EndUpdate();
  while (view.Drawing() || view.IsViewUnchanged(0) != 1) std::this_thread::yield();
  s.bench.TimeFrames(state);
}

void BM_MapViewFrameDemo(benchmark::State& state) { Frames(state, 10.65, 59.09, 30000); }
void BM_MapViewFrameNoaa(benchmark::State& state) {
  if (!TheStation().folder.noaaImported()) {
    state.SkipWithError(kovren::testing::NoNoaaCell().c_str());
    return;
  }
  Frames(state, -76.42, 38.92, 80000);
}
BENCHMARK(BM_MapViewFrameDemo)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_MapViewFrameNoaa)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();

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

#include "chartview/MapManager.h"
#include "chartview/MapView.h"
#include "chartview/tests/ChartViewTestSupport.h"
#include "platform/zeza/Geodesy.h"

namespace {

using namespace kovren;

struct Station {
  test::ChartFolder folder{true};
  MapManager manager;
  std::unique_ptr<vcl::TForm> form;
  MapView view;
  std::string error;
  Station() {
    if (!folder.ok()) {
      error = folder.error();
      return;
    }
    if (manager.Init(test::kS57Name) != 1) {
      error = "the chart manager did not start";
      return;
    }
    form = test::MakeViewForm(1920, 1080);
    if (view.Init(form->Handle, 27, nullptr) != 1) {
      error = "the view did not start";
      return;
    }
    TMapViewInitialValues values;
    values.centre = GeoPoint{deg2nrm(10.65), deg2nrm(59.09)};
    values.scale = 30000;
    values.displayCategory = 2;
    if (manager.AddView(&view, &values) != 1) error = "the view was not attached";
  }
  ~Station() {
    manager.RemoveView(27);
    manager.UnInit();
  }
  // Waits for the next frame in front.
  bool NextFrame(uint64_t after) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (view.FramesPresented() <= after) {
      if (std::chrono::steady_clock::now() > end) return false;
      // Sleeps rather than spins: the drawing thread has the lowest
      // priority and would wait for the waiter's core.
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    return true;
  }
};

Station& TheStation() {
  static Station s;
  return s;
}

void Frames(benchmark::State& state, double lon, double lat, uint32_t scale) {
  Station& s = TheStation();
  if (!s.error.empty()) {
    state.SkipWithError(s.error.c_str());
    return;
  }
  GeoPoint c{deg2nrm(lon), deg2nrm(lat)};
  s.view.BeginUpdate();
  s.view.CenterAt(&c);
  s.view.SetScale(scale, 0);
  s.view.EndUpdate();
  while (s.view.Drawing() || s.view.IsViewUnchanged(0) != 1) std::this_thread::yield();
  const uint64_t cpuBefore = s.view.FrameCpuNanoseconds();
  for (auto _ : state) {
    uint64_t presented = s.view.FramesPresented();
    s.view.Refresh();
    if (!s.NextFrame(presented)) {
      state.SkipWithError("no frame within 10 s");
      return;
    }
  }
  while (s.view.Drawing()) std::this_thread::yield();
  // The drawing thread's own CPU time a frame: the figure that does not
  // depend on how busy the machine is (the thread runs at the lowest
  // priority, so the wall time includes waiting for a core).
  const double cpuMs = double(s.view.FrameCpuNanoseconds() - cpuBefore) / 1e6;
  state.counters["frame_cpu_ms"] = cpuMs / double(std::max<int64_t>(1, static_cast<int64_t>(state.iterations())));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

void BM_MapViewFrameDemo(benchmark::State& state) { Frames(state, 10.65, 59.09, 30000); }
void BM_MapViewFrameNoaa(benchmark::State& state) {
  if (!TheStation().folder.noaaImported()) {
    state.SkipWithError("no NOAA cell in the shared test data");
    return;
  }
  Frames(state, -76.42, 38.92, 80000);
}
BENCHMARK(BM_MapViewFrameDemo)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_MapViewFrameNoaa)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();

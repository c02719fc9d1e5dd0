// A chart view as the program has it, for the benchmarks that draw or
// check through MapView: a view on an offscreen form attached to a chart
// manager over a test chart folder, and the timing of its frames.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "chartview/MapManager.h"
#include "chartview/MapView.h"
#include "chartview/tests/ChartViewTestSupport.h"
#include "platform/zeza/Geodesy.h"

namespace kovren::bench {

class ViewBench {
 public:
  ~ViewBench() {
    view.callback = nullptr;
    manager.RemoveView(27);
    manager.UnInit();
  }
  // The view (window `width` x `height`) at a centre and scale over the
  // folder's charts; false with `error` set when any step failed.
  bool Attach(const test::ChartFolder& folder, int width, int height, double lon, double lat, uint32_t scale) {
    if (!folder.ok()) return Fail(folder.error());
    if (manager.Init(test::kS57Name) != 1) return Fail("the chart manager did not start");
    form = test::MakeViewForm(width, height);
    if (view.Init(form->Handle, 27, nullptr) != 1) return Fail("the view did not start");
    TMapViewInitialValues values;
    values.centre = GeoPoint{deg2nrm(lon), deg2nrm(lat)};
    values.scale = scale;
    values.displayCategory = 2;
    if (manager.AddView(&view, &values) != 1) return Fail("the view was not attached");
    return true;
  }

  // Draws a frame per iteration (woken by Refresh, timed until in front).
  // Reports the drawing thread's own CPU time a frame as frame_cpu_ms: the
  // figure that does not depend on how busy the machine is (the thread
  // runs at the lowest priority, so the wall time includes waiting for a
  // core).
  void TimeFrames(benchmark::State& state, int timeoutSeconds = 10) {
    while (view.Drawing()) std::this_thread::yield();
    const uint64_t cpuBefore = view.FrameCpuNanoseconds();
    for (auto _ : state) {
      const uint64_t presented = view.FramesPresented();
      view.Refresh();
      if (!NextFrame(presented, timeoutSeconds)) {
        state.SkipWithError("no frame in time");
        return;
      }
    }
    while (view.Drawing()) std::this_thread::yield();
    const double cpuMs = double(view.FrameCpuNanoseconds() - cpuBefore) / 1e6;
    state.counters["frame_cpu_ms"] = cpuMs / double(std::max<int64_t>(1, static_cast<int64_t>(state.iterations())));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
  }

  MapManager manager;
  std::unique_ptr<vcl::TForm> form;
  MapView view;
  std::string error;

 private:
  bool Fail(std::string why) {
    error = std::move(why);
    return false;
  }
  // Waits for a frame newer than `after`. Sleeps rather than spins: the
  // drawing thread has the lowest priority and would wait for the waiter's
  // core.
  bool NextFrame(uint64_t after, int timeoutSeconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    while (view.FramesPresented() <= after) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    return true;
  }
};

}  // namespace kovren::bench

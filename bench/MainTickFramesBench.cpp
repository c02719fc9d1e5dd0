// bench-deps: mainwindow zeza_s57cellwriter
// The main window's 100 ms tick while the main view's drawing thread draws
// frames: the window started on a station with the synthetic chart set
// "(S57)" (offscreen, a 1920 x 1080 screen), own ship in the cell and
// position, course and heading sentences in a network buffer each tick.
// Before each tick the chart is moved a little, so the drawing thread is
// always busy with a frame; every tick that finds a new frame copies it
// into the chart picture and runs a full overlay pass, and every 8th tick
// the own-ship update runs its pass. The goal is well under the tick's
// period of 100 ms. Beside it, the two steps alone: copying a frame into
// the chart picture with the pass after it, and one overlay pass.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "chartview/MapView.h"
#include "chartview/tests/ChartViewTestSupport.h"
#include "mainwindow/ChartEvents.h"
#include "mainwindow/OverlayPass.h"
#include "mainwindow/TForm1.h"
#include "platform/util/FileIo.h"
#include "platform/vcl/Dialogs.h"
#include "platform/zeza/Geodesy.h"
#include "sensors/NmeaChecksum.h"
#include "sensors/SensorSupervision.h"
#include "sensors/SentenceInput.h"
#include "shell/GlobalTables.h"
#include "shell/Settings.h"
#include "shell/StartupState.h"

using namespace kovren;

namespace {

constexpr int kNetworkPort = 13;  // network buffer 0

std::string TickInput() {
  std::string s;
  s += WithNmeaChecksum("$GPGGA,120000,5905.000,N,01039.000,E,1,08,0.9,,M,,M,,");
  s += WithNmeaChecksum("$GPRMC,120000,A,5905.000,N,01039.000,E,8.0,45.0,171226,,,A");
  s += WithNmeaChecksum("$HEHDT,44.5,T");
  s += WithNmeaChecksum("$HEROT,2.5,A");
  return s;
}

struct Station {
  test::ChartFolder charts;
  vcl::ScriptedDialogs dialogs;
  TForm1* form = nullptr;
  std::string error;
  std::string input = TickInput();
  Station() {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::setenv("KOVREN_QUIET", "1", 0);
    if (!charts.ok()) {
      error = charts.error();
      return;
    }
    util::WriteFileAtomic(charts.path().string() + "/Pelagrin.ini",
                          "[ShipData]\r\nmmsi=257123450\r\nscreen_size=24\r\n[SelectedChartDBs]\r\n(S57)=1\r\n");
    ScreenWidth = 1920;
    ScreenHeight = 1080;
    form = new TForm1(nullptr);
    form->Show();
    MainLoopReady = true;
    form->iTimers1Timer3(nullptr);
    form->iTimers1Timer3(nullptr);
    if (!StartupComplete || !form->mainView()) {
      error = "the window did not start";
      return;
    }
    Settings.sensor[kEntryPosition1].port = kNetworkPort;
    Settings.sensor[kEntryPosition1].id = 1;
    Settings.sensor[kEntryCogSog1].port = kNetworkPort;
    Settings.sensor[kEntryHeading1].port = kNetworkPort;
    InitSensorSupervision();
    MainWindowReady = true;
    MapView* v = form->mainView();
    v->BeginUpdate();
    GeoPoint c{deg2nrm(10.65), deg2nrm(59.09)};
    v->CenterAt(&c);
    v->SetScale(30000, 0);
    v->EndUpdate(false);
    // Up to the first own-ship update and a frame in the picture.
    for (int t = 0; t < 40; ++t) Tick();
    while (v->Drawing()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    Tick();
  }
  void Tick() {
    NetInputLines[0] = input;
    form->iTimers1Timer1(nullptr);
  }
  // A small move of the chart: the drawing thread starts another frame.
  void MoveChart(int i) {
    MapView* v = form->mainView();
    v->BeginUpdate();
    GeoPoint c{deg2nrm(10.65 + 0.0005 * (i % 7)), deg2nrm(59.09 + 0.0003 * (i % 5))};
    v->CenterAt(&c);
    v->EndUpdate(false);
  }
};

Station& TheStation() {
  static Station* s = new Station;
  return *s;
}

void BM_MainTickWhileDrawing(benchmark::State& state) {
  Station& s = TheStation();
  if (!s.error.empty()) {
    state.SkipWithError(s.error.c_str());
    return;
  }
  MainChartPicture* picture = s.form->chartPicture();
  const uint64_t renders = picture->renders, passes = picture->passes;
  const uint64_t frames = s.form->mainView()->FramesPresented();
  int i = 0;
  for (auto _ : state) {
    s.MoveChart(i++);
    s.Tick();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["frames_shown_per_tick"] = double(picture->renders - renders) / n;
  state.counters["passes_per_tick"] = double(picture->passes - passes) / n;
  state.counters["frames_drawn_per_tick"] = double(s.form->mainView()->FramesPresented() - frames) / n;
}
BENCHMARK(BM_MainTickWhileDrawing)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

// Only ticks that find a new frame: the wait for the frame is not timed.
void BM_MainTickWithNewFrame(benchmark::State& state) {
  Station& s = TheStation();
  if (!s.error.empty()) {
    state.SkipWithError(s.error.c_str());
    return;
  }
  MainChartPicture* picture = s.form->chartPicture();
  const uint64_t renders = picture->renders;
  int i = 0;
  for (auto _ : state) {
    state.PauseTiming();
    s.MoveChart(i++);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!ChartEvents.mainViewFrameReady.load() && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    state.ResumeTiming();
    s.Tick();
  }
  state.counters["frames_shown_per_tick"] = double(picture->renders - renders) / double(state.iterations());
}
BENCHMARK(BM_MainTickWithNewFrame)->Unit(benchmark::kMicrosecond)->Iterations(200);

void BM_RenderAndFullPass(benchmark::State& state) {
  Station& s = TheStation();
  if (!s.error.empty()) {
    state.SkipWithError(s.error.c_str());
    return;
  }
  for (auto _ : state) s.form->ShowNewMainFrame();
}
BENCHMARK(BM_RenderAndFullPass)->Unit(benchmark::kMicrosecond);

void BM_OverlayPass(benchmark::State& state) {
  Station& s = TheStation();
  if (!s.error.empty()) {
    state.SkipWithError(s.error.c_str());
    return;
  }
  for (auto _ : state) s.form->DrawOverlays(state.range(0) != 0);
}
BENCHMARK(BM_OverlayPass)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

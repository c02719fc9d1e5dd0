// bench-deps: platform_util platform_vcl
// How soon the real main window shows its new chart picture after an
// operator's key: morvo3 under Xvfb on the NOAA cell (the demo voyage's ship
// under way, the view at the cell's 1:80,000), and for each change the time
// from the key sent to the first screen capture whose chart shows the new
// picture (goal 100 ms).
//
//   BM_ViewChange/zoom-in     Page Down and Page Up in turn (each one scale
//                             step in, then back out; both are timed)
//   BM_ViewChange/pan         the arrow keys Left and Right in turn (seven
//                             tenths of the chart's width each)
//   BM_ViewChange/palette     the keypad's "/" and "*" in turn (one palette
//                             step darker, then back)
//
// A new picture is a chart area in which fewer than half of the places
// that showed an edge before (a pixel unlike its neighbours: coastlines,
// contours, text) still show it: the zoom frame, the own ship's sign and
// the cursor readout change far fewer. The screen is read through Xlib
// with one connection kept open, so a capture of the chart costs a few
// milliseconds. Skips without the NOAA cell or Xvfb.
#include <X11/Xlib.h>
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/util/FileIo.h"
#include "program/tests/MorvoProcessSupport.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/TempFolder.h"
#include "testsupport/TestBus.h"
#include "testsupport/Xvfb.h"
#include "testsupport/TestData.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using kovren::testing::ChildProcess;

// The chart panel on the 1280 x 1024 screen: under the tool bar and the
// alert band, left of the data panel, above the bottom band.
constexpr int kChartX0 = 60, kChartY0 = 36 + 60, kChartX1 = 1280 - 260 - 60, kChartY1 = 1024 - 60;
constexpr int kChartW = kChartX1 - kChartX0, kChartH = kChartY1 - kChartY0;

constexpr unsigned long kPageDown = 0xff56, kPageUp = 0xff55, kLeft = 0xff51, kRight = 0xff53,
                        kKpDivide = 0xffaf, kKpMultiply = 0xffaa;

// The programs of this build, or of another one named by
// KOVREN_BENCH_BIN_DIR (to measure a change side by side with the state
// before it).
const std::string& Bin() {
  static const std::string bin = std::getenv("KOVREN_BENCH_BIN_DIR") ? std::getenv("KOVREN_BENCH_BIN_DIR") : KOVREN_BIN_DIR;
  return bin;
}

// Xlib and XTest loaded at run time, one display connection for the run.
class Screen {
 public:
  explicit Screen(const std::string& display) {
    x11_ = ::dlopen("libX11.so.6", RTLD_NOW);
    xtst_ = ::dlopen("libXtst.so.6", RTLD_NOW);
    if (!x11_ || !xtst_) return;
    open_ = reinterpret_cast<decltype(open_)>(::dlsym(x11_, "XOpenDisplay"));
    close_ = reinterpret_cast<decltype(close_)>(::dlsym(x11_, "XCloseDisplay"));
    root_ = reinterpret_cast<decltype(root_)>(::dlsym(x11_, "XDefaultRootWindow"));
    image_ = reinterpret_cast<decltype(image_)>(::dlsym(x11_, "XGetImage"));
    flush_ = reinterpret_cast<decltype(flush_)>(::dlsym(x11_, "XFlush"));
    toCode_ = reinterpret_cast<decltype(toCode_)>(::dlsym(x11_, "XKeysymToKeycode"));
    fakeKey_ = reinterpret_cast<decltype(fakeKey_)>(::dlsym(xtst_, "XTestFakeKeyEvent"));
    free_ = reinterpret_cast<decltype(free_)>(::dlsym(x11_, "XFree"));
    if (open_ && close_ && root_ && image_ && flush_ && toCode_ && fakeKey_ && free_) d_ = open_(display.c_str());
  }
  ~Screen() {
    if (d_) close_(d_);
    if (xtst_) ::dlclose(xtst_);
    if (x11_) ::dlclose(x11_);
  }
  bool ok() const { return d_ != nullptr; }
  // The chart area as 0xRRGGBB pixels, row by row; empty when unreadable.
  std::vector<uint32_t> Chart() {
    std::vector<uint32_t> out;
    XImage* img = image_(d_, root_(d_), kChartX0, kChartY0, kChartW, kChartH, ~0ul, ZPixmap);
    if (!img) return out;
    if (img->bits_per_pixel == 32) {
      out.resize(size_t(kChartW) * kChartH);
      for (int y = 0; y < kChartH; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(img->data + size_t(y) * size_t(img->bytes_per_line));
        for (int x = 0; x < kChartW; ++x) out[size_t(y) * kChartW + x] = row[x] & 0xFFFFFF;
      }
    }
    free_(img->data);
    img->data = nullptr;
    free_(img);
    return out;
  }
  bool Key(unsigned long keysym) {
    const unsigned code = toCode_(d_, keysym);
    const bool sent = code != 0 && fakeKey_(d_, code, 1, 0) && fakeKey_(d_, code, 0, 0);
    flush_(d_);
    return sent;
  }

 private:
  void* x11_ = nullptr;
  void* xtst_ = nullptr;
  Display* d_ = nullptr;
  Display* (*open_)(const char*) = nullptr;
  int (*close_)(Display*) = nullptr;
  Window (*root_)(Display*) = nullptr;
  XImage* (*image_)(Display*, Drawable, int, int, unsigned, unsigned, unsigned long, int) = nullptr;
  int (*flush_)(Display*) = nullptr;
  KeyCode (*toCode_)(Display*, KeySym) = nullptr;
  int (*fakeKey_)(Display*, unsigned, int, unsigned long) = nullptr;
  int (*free_)(void*) = nullptr;
};

// The share of the edge places of `before` that `after` still shows as
// they were (1 when `before` has too few edges to tell).
double EdgesKept(const std::vector<uint32_t>& before, const std::vector<uint32_t>& after) {
  int edges = 0, kept = 0;
  for (int y = 0; y + 1 < kChartH; y += 2)
    for (int x = 0; x + 1 < kChartW; x += 2) {
      const size_t i = size_t(y) * kChartW + x;
      const uint32_t p = before[i];
      if (p == before[i + 1] && p == before[i + kChartW]) continue;
      ++edges;
      kept += after[i] == p;
    }
  return edges < 200 ? 1.0 : static_cast<double>(kept) / edges;
}

// Captures until two in a row `interval` apart are the same.
bool Settle(Screen& screen, std::chrono::milliseconds interval, std::chrono::seconds timeout) {
  const auto end = Clock::now() + timeout;
  std::vector<uint32_t> previous = screen.Chart();
  while (Clock::now() < end) {
    std::this_thread::sleep_for(interval);
    std::vector<uint32_t> now = screen.Chart();
    if (!now.empty() && now == previous) return true;
    previous = std::move(now);
  }
  return false;
}

bool Run(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& log) {
  ChildProcess p(argv, env, ".", log);
  return p.WaitExit(300s).value_or(-1) == 0;
}

// The program folder on the NOAA cell with the demo's sensors on COM1 and
// its voyage planned, made once per run; empty when it cannot be made.
const std::string& NoaaFolder() {
  static kovren::testing::TempFolder root("kovren-view-change-bench");
  static const std::string folder = [] {
    const std::string enc = kovren::testing::TestDataDir().string() + "/enc";
    if (!std::filesystem::exists(enc + "/US4MD81M/US4MD81M.000")) return std::string();
    const std::string base = root.path().string(), f = base + "/folder", source = KOVREN_SOURCE_DIR;
    const std::vector<std::string> env{"QT_QPA_PLATFORM=offscreen"};
    if (!Run({Bin() + "/MakeDemoFolder", f, enc, source + "/demo", "--charts"}, env, base + "/make.log")) return std::string();
    std::string ini, sensors;
    if (!kovren::util::ReadFileString(f + "/Pelagrin.ini", ini).ok() ||
        !kovren::util::ReadFileString(source + "/demo/DemoSensors.ini", sensors).ok())
      return std::string();
    sensors = kovren::testing::DemoSensorsOnCom1Only(sensors);
    if (sensors.empty() || !kovren::util::WriteFileAtomic(f + "/Pelagrin.ini", ini + sensors).ok() ||
        !kovren::testing::UseFreeStationPorts(f))
      return std::string();
    if (!Run({Bin() + "/PlanDemoVoyage", f, f + "/voyage-scene.txt"}, env, base + "/plan.log")) return std::string();
    return f;
  }();
  return folder;
}

// One key of a pair and the wait for its picture: the seconds from the
// key to the first capture that shows a new chart, or a negative number
// when none came within 10 s.
double TimeToNewPicture(Screen& screen, unsigned long key) {
  const std::vector<uint32_t> before = screen.Chart();
  if (before.empty()) return -1;
  const auto sent = Clock::now();
  if (!screen.Key(key)) return -1;
  while (Clock::now() - sent < 10s) {
    const std::vector<uint32_t> now = screen.Chart();
    if (!now.empty() && EdgesKept(before, now) < 0.5) return std::chrono::duration<double>(Clock::now() - sent).count();
  }
  return -1;
}

void BM_ViewChange(benchmark::State& state, unsigned long there, unsigned long back) {
  if (!kovren::testing::Xvfb::Installed()) return state.SkipWithError("Xvfb is not installed");
  const std::string& folder = NoaaFolder();
  if (folder.empty()) return state.SkipWithError("no NOAA cell, or its program folder could not be made");
  ChildProcess player({Bin() + "/PlayDemoVoyage", folder + "/Ports.ini", "1", "--scene", folder + "/voyage-scene.txt"},
                      {}, ".", folder + "/player.log");
  kovren::testing::WaitForPlayerOnCom1(folder, 20s);
  kovren::testing::Xvfb xvfb;
  if (!xvfb.ok()) return state.SkipWithError("no X server");
  const std::vector<std::string> env{"MORVO_FOLDER=" + folder, kovren::testing::TestBusVariable(), "QT_QPA_PLATFORM=xcb",
                                     "KOVREN_LIBRARY_PATH=" + Bin(), xvfb.DisplayVariable()};
  ChildProcess morvo({Bin() + "/morvo3", "/NOSPLASH"}, env, ".", folder + "/view-change.log");
  auto close = [&] {
    morvo.Kill();
    morvo.WaitExit(30s);
    player.Kill();
    player.WaitExit(10s);
  };
  if (!kovren::testing::WaitForMorvoStartUp(morvo)) {
    close();
    return state.SkipWithError("no start-up line");
  }
  Screen screen(xvfb.display());
  if (!screen.ok()) {
    close();
    return state.SkipWithError("the X display cannot be read");
  }
  // The first fix centres the chart at the cell's scale; then the window
  // takes the keyboard (a key the key table does not hold).
  std::this_thread::sleep_for(15s);
  screen.Key('h');
  Settle(screen, 700ms, 30s);
  std::vector<double> times;
  bool forth = true;
  for (auto _ : state) {
    const double t = TimeToNewPicture(screen, forth ? there : back);
    if (t < 0) {
      close();
      return state.SkipWithError("no new picture within 10 s of the key");
    }
    state.SetIterationTime(t);
    times.push_back(t);
    forth = !forth;
    state.PauseTiming();
    Settle(screen, 400ms, 20s);
    state.ResumeTiming();
  }
  std::sort(times.begin(), times.end());
  if (!times.empty()) {
    state.counters["median_ms"] = times[times.size() / 2] * 1000;
    state.counters["max_ms"] = times.back() * 1000;
  }
  close();
}
BENCHMARK_CAPTURE(BM_ViewChange, zoom-in, kPageDown, kPageUp)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(12);
BENCHMARK_CAPTURE(BM_ViewChange, pan, kLeft, kRight)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(12);
BENCHMARK_CAPTURE(BM_ViewChange, palette, kKpDivide, kKpMultiply)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(12);

}  // namespace

BENCHMARK_MAIN();

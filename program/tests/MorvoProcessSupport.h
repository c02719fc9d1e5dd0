// What the tests that start morvo3 share: the line it writes once its
// start-up stages are done, and on its 1280 x 1024 screen under Xvfb the
// chart's cursor readout, which shows that the program has seen a pointer
// move, and captures kept as test artefacts.
#pragma once

#include <chrono>
#include <cstdio>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "platform/util/FileIo.h"
#include "platform/util/IniFile.h"
#include "platform/win/MessageBus.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TPngImage.h"
#include "testsupport/Ports.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/XDisplay.h"

namespace kovren::testing {

inline constexpr const char* kMorvoStartUpComplete =
    "<TForm1::RunStartupStages> start-up complete, the window is maximised";

// Waits until the program has run its start-up stages and maximised its
// window (it says so once), for at most `timeout`; false when it ended
// first.
inline bool WaitForMorvoStartUp(ChildProcess& morvo, std::chrono::milliseconds timeout = std::chrono::seconds(180)) {
  return morvo.WaitForLog(kMorvoStartUpComplete, timeout);
}

// What the program writes once its chart shows a new view (a move, a zoom,
// a turn, another colour scheme, the first fix): the scene of the view as
// it now is has come from the drawing thread and is shown. The chart is
// drawn at the lowest priority: on a busy machine that can take a minute.
inline constexpr const char* kMorvoChartShows = "<TForm1::RefreshMainScene> the chart shows ";
inline constexpr const char* kMorvoFirstFix = "<TForm1::TakeFirstScaleAtOwnShip> the first fix";

// Waits until the chart shows a new view told after the first `from`
// characters of the program's output (LogSize before the key, the click or
// the fix that changes the view), for at most `timeout`.
inline bool WaitForChartView(ChildProcess& morvo, size_t from,
                             std::chrono::milliseconds timeout = std::chrono::seconds(180)) {
  return morvo.WaitForLog(kMorvoChartShows, timeout, from);
}

// Waits until the chart shows the own ship's first fix: the views went to
// it and the scene drawn there is shown.
inline bool WaitForChartAtFirstFix(ChildProcess& morvo,
                                   std::chrono::milliseconds timeout = std::chrono::seconds(180)) {
  if (!morvo.WaitForLog(kMorvoFirstFix, timeout)) return false;
  return WaitForChartView(morvo, morvo.Log().find(kMorvoFirstFix), timeout);
}

// Posts `msg` to the program's window `hwnd` (found on the message bus)
// until the program takes it: a post waits a couple of seconds for the
// other program's answer, which on a busy machine can come later. False
// when it never took it within `timeout` (it ended, say).
inline bool PostToProgram(win::HWND hwnd, win::UINT msg, std::chrono::milliseconds timeout = std::chrono::seconds(60)) {
  return hwnd != 0 &&
         WaitUntil([&] { return win::PostMessage(hwnd, msg, 0, 0); }, timeout, std::chrono::milliseconds(200));
}

// The station's FTP server and remote view server of the program folder
// `folder` on ports the kernel handed out (Platform.ini [StationExchange]),
// in place of the fixed 21 and 2006 that the programs of parallel tests
// would share, and the radar's route sentences on loopback. False when no
// ports could be had.
inline bool UseFreeStationPorts(const std::string& folder) {
  const uint16_t ftp = FreeLoopbackPort(SOCK_STREAM), view = FreeLoopbackPort(SOCK_STREAM);
  if (ftp == 0 || view == 0 || ftp == view) return false;
  util::TIniFile ini(folder + "/Platform.ini");
  ini.WriteString("StationExchange", "FtpPort", std::to_string(ftp));
  ini.WriteString("StationExchange", "RemoteViewPort", std::to_string(view));
  // The route sentences for the radar to loopback, not to the program's
  // default broadcast address: a test sends nothing off this machine.
  ini.WriteString("Radar", "RouteAddress", "127.0.0.1");
  return true;
}

// The cursor readout below the navigation panel on the right: the
// position, bearing and range of the pointer over the chart.
inline constexpr ScreenRect kCursorReadout{1020, 710, 1280, 755};

// Whether the chart shows one of its edge arrows, with which a click
// moves the chart to the click: 32 x 32, the hot spot at the arrow's tip
// (the chart's own cursors have it in the middle).
inline bool ChartEdgeArrow(const PointerCursor& c) {
  return c.known && c.width == 32 && c.height == 32 && !(c.xhot == 16 && c.yhot == 16);
}

// Moves the pointer to (x, y) over the chart, not near its edges, and
// waits until the program has taken the move (the cursor readout changed)
// and shows no edge arrow there, for at most `timeout`. The chart chooses
// its cursor, and with it what a press does, on a 100 ms tick from the
// last move; until that tick it keeps the one of the place before, and
// before the pointer was ever over the chart that is the arrow of its top
// left corner. The pointer must come from elsewhere.
inline bool PointAtChart(const std::string& display, int x, int y,
                         std::chrono::milliseconds timeout = std::chrono::seconds(120)) {
  const ScreenCapture before = CaptureScreen(display, 1280, 1024);
  if (before.pixels.empty() || !ClickOnScreen(display, x, y, false)) return false;
  ScreenCapture cap;
  return WaitForRegionChange(display, before, kCursorReadout, cap, timeout) &&
         WaitUntil([&] { return !ChartEdgeArrow(CursorOnScreen(display)); }, timeout);
}

// A click on the chart at (x, y), not near its edges: the pointer goes
// there first, and the press follows once the program has taken the move
// and chosen its cursor there (a press that came with the motion would
// drag the chart from where the pointer was, one with an edge arrow left
// from before would move the chart).
inline bool ClickOnChart(const std::string& display, int x, int y) {
  return PointAtChart(display, x, y) && ClickOnScreen(display, x, y);
}

// The main window's tool bar along the top of the screen, its buttons
// from the left edge.
inline constexpr ScreenRect kToolBar{0, 0, 1078, 36};

// "Auto", the second of the demo's 28 tool buttons: down from the start,
// the chart follows the own ship. A test that watches the ship move over a
// standing chart releases it with a click, as the operator does: the
// pointer then goes back over the chart at (x, y), and once the program
// has taken that move (the button no longer under the pointer) the
// button's face shows it up. False when it stayed down for `timeout`.
inline bool ReleaseAuto(const std::string& display, int x, int y,
                        std::chrono::milliseconds timeout = std::chrono::seconds(120)) {
  constexpr int kWidth = (1280 - 202) / 28;
  constexpr ScreenRect kButton{kWidth, 0, 2 * kWidth, 36};
  const ScreenCapture down = CaptureScreen(display, 1280, 1024);
  if (down.pixels.empty() || !ClickOnScreen(display, kWidth + kWidth / 2, 18)) return false;
  ScreenCapture cap;
  return PointAtChart(display, x, y, timeout) && WaitForRegionChange(display, down, kButton, cap, timeout);
}

// Waits until the tool bar is drawn (its face is light where a window not
// yet painted is black) and stays as it is, for at most `timeout`: its
// buttons can be clicked.
inline bool WaitForToolBar(const std::string& display, std::chrono::milliseconds timeout = std::chrono::seconds(120)) {
  ScreenCapture cap;
  const auto light = [](const ScreenCapture& c) {
    const uint32_t p = c.At(2, 2);
    return (p >> 16 & 0xFF) > 0x80 && (p >> 8 & 0xFF) > 0x80 && (p & 0xFF) > 0x80;
  };
  return WaitForScreen(display, light, cap, timeout) && SettleRegion(display, kToolBar, cap);
}

// Centres of the own-ship sign (two dark rings of 6 and 12 pixels, no
// heading) in the chart panel.
inline std::vector<std::pair<int, int>> OwnShipSigns(const ScreenCapture& cap) {
  auto dark = [&](int x, int y) {
    const uint32_t c = cap.At(x, y);
    return (c >> 16 & 0xFF) < 40 && (c >> 8 & 0xFF) < 40 && (c & 0xFF) < 40;
  };
  auto ring = [&](int x, int y, int r) {
    const int d[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (const auto& v : d) {
      bool hit = false;
      for (int k = r - 1; k <= r + 1 && !hit; ++k) hit = dark(x + v[0] * k, y + v[1] * k);
      if (!hit) return false;
    }
    return true;
  };
  std::vector<std::pair<int, int>> found;
  for (int y = 60; y < 1000; ++y)
    for (int x = 20; x < 1000; ++x)
      if (ring(x, y, 12) && ring(x, y, 6) && !dark(x - 9, y) && !dark(x + 9, y) && !dark(x, y - 9))
        found.emplace_back(x, y);
  return found;
}

// Waits until the demo's sentence player has written its pseudo-terminal
// into the folder's Ports.ini as COM1 (it does so once it is ready).
inline bool WaitForPlayerOnCom1(const std::string& folder,
                                std::chrono::milliseconds timeout = std::chrono::seconds(60)) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    std::string ports;
    if (util::ReadFileString(folder + "/Ports.ini", ports).ok() && ports.find("COM1=/dev/") != std::string::npos)
      return true;
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

// The demo's sensor settings (demo/DemoSensors.ini) with its COM1 inputs
// alone, for tests that feed COM1 themselves: without the radar target
// listener on the demo's fixed UDP port (which a demo or test beside would
// share) and without the display's monitor line on COM2. Empty when the
// file no longer has the keys this takes out.
inline std::string DemoSensorsOnCom1Only(std::string sensors) {
  static constexpr std::pair<const char*, const char*> kOff[] = {{"port_active_13=1", "port_active_13=0"},
                                                                  {"sensor_port_8=13", "sensor_port_8=0"},
                                                                  {"port_active_2=1", "port_active_2=0"},
                                                                  {"sensor_port_30=2", "sensor_port_30=0"}};
  for (const auto& [from, to] : kOff) {
    const size_t at = sensors.find(from);
    if (at == std::string::npos) return {};
    sensors.replace(at, std::string_view(from).size(), to);
  }
  return sensors;
}

// A capture as a PPM file, for a test's artefacts.
inline void SaveScreenPpm(const ScreenCapture& cap, const std::string& path) {
  std::string bytes = "P6\n" + std::to_string(cap.width) + " " + std::to_string(cap.height) + "\n255\n";
  bytes.reserve(bytes.size() + cap.pixels.size() * 3);
  for (uint32_t p : cap.pixels) {
    bytes += char((p >> 16) & 0xFF);
    bytes += char((p >> 8) & 0xFF);
    bytes += char(p & 0xFF);
  }
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  util::WriteFileAtomic(path, bytes);
}

// A screen capture kept as a test artefact: `name` is a path under the
// artefact folder (its folders made as needed), or an absolute path. An
// empty capture writes nothing; one that cannot be written (a full disk) is
// reported, not a failure of what the test shows.
inline void SaveCapturePng(const ScreenCapture& cap, const std::string& name) {
  if (cap.pixels.empty()) return;
  vcl::TBitmap bmp;
  bmp.PixelFormat = vcl::pf32bit;
  bmp.SetSize(cap.width, cap.height);
  for (int y = 0; y < cap.height; ++y) {
    auto* row = static_cast<uint32_t*>(bmp.ScanLine[y]);
    for (int x = 0; x < cap.width; ++x) row[x] = cap.At(x, y);
  }
  vcl::TPngImage png;
  png.Assign(&bmp);
  const std::filesystem::path path =
      name.rfind('/', 0) == 0 ? std::filesystem::path(name) : std::filesystem::path(KOVREN_ARTEFACT_DIR) / name;
  try {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    png.SaveToFile(path.string());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "screen %s not kept: %s\n", name.c_str(), e.what());
  }
}

}  // namespace kovren::testing

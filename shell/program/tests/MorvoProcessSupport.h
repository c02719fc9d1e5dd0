// What the tests that start morvo3 share: the line it writes once its
// start-up stages are done, and on its 1280 x 1024 screen under Xvfb the
// chart's cursor readout, which shows that the program has seen a pointer
// move, and captures kept as test artefacts.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/util/FileIo.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/XDisplay.h"

namespace kovren::testing {

inline constexpr const char* kMorvoStartUpComplete =
    "<TForm1::RunStartupStages> start-up complete, the window is maximised";

// Waits until the program has run its start-up stages and maximised its
// window (it says so once), for at most `timeout`; false when it ended
// first.
inline bool WaitForMorvoStartUp(ChildProcess& morvo, std::chrono::milliseconds timeout = std::chrono::seconds(90)) {
  return morvo.WaitForLog(kMorvoStartUpComplete, timeout);
}

// The cursor readout under the chart functions on the right: the
// position, bearing and range of the pointer over the chart.
inline constexpr ScreenRect kCursorReadout{1020, 825, 1280, 870};

// Moves the pointer to (x, y) over the chart and waits until the program
// has taken the move (the cursor readout changed), for at most `timeout`.
// The pointer must come from elsewhere.
inline bool PointAtChart(const std::string& display, int x, int y,
                         std::chrono::milliseconds timeout = std::chrono::seconds(30)) {
  const ScreenCapture before = CaptureScreen(display, 1280, 1024);
  if (before.pixels.empty() || !ClickOnScreen(display, x, y, false)) return false;
  ScreenCapture cap;
  return WaitForRegionChange(display, before, kCursorReadout, cap, timeout);
}

// A click on the chart at (x, y): the pointer goes there first, and the
// press follows once the program has taken the move (the chart takes its
// cursor, and with it what a press does, from the last move; a press that
// came with the motion would drag the chart from where the pointer was).
inline bool ClickOnChart(const std::string& display, int x, int y) {
  return PointAtChart(display, x, y) && ClickOnScreen(display, x, y);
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

}  // namespace kovren::testing

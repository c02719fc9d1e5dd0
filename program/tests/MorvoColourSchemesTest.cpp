// The real morvo3 under Xvfb switched from day to dusk to night with the
// keypad's "/" key: at each step the tool bar, the data panel and a dialog
// keep their texts readable (4.5:1 against their background), and at night
// nothing of them keeps day brightness. The captures of the main window by
// day, dusk and night are kept in the test artefacts.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/util/FileIo.h"
#include "platform/vcl/Legibility.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TPngImage.h"
#include "platform/win/MessageBus.h"
#include "program/tests/MorvoProcessSupport.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/TempFolder.h"
#include "testsupport/TestBus.h"
#include "testsupport/XDisplay.h"
#include "testsupport/Xvfb.h"

namespace kovren {
namespace colour_schemes {
namespace {

using namespace std::chrono_literals;
using testing::CaptureScreen;
using testing::ScreenCapture;

struct Region {
  const char* name;
  int x0, y0, x1, y1;
};

// On the 1280 x 1024 screen: the first tool buttons ("Exit", "Auto"), the
// data panel's position rows and its counter cells.
constexpr Region kToolBar{"tool bar", 0, 0, 76, 34};
constexpr Region kDataPanel{"data panel", 1024, 528, 1276, 660};
constexpr Region kCounters{"counter cells", 1070, 676, 1196, 704};

constexpr int kToolButtonWidth = (1280 - 202) / 28;
constexpr int ToolButtonX(int index) { return index * kToolButtonWidth + kToolButtonWidth / 2; }
constexpr int kCalcButton = 17;

COLORREF Colour(uint32_t rgb) { return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

struct Measure {
  COLORREF background = 0, ink = 0;
  double contrast = 1;
};

// The colour most of the region shows, and the one that stands out most.
Measure MeasureRegion(const ScreenCapture& cap, const Region& r) {
  std::map<COLORREF, int> counts;
  for (int y = r.y0; y < std::min(r.y1, cap.height); ++y)
    for (int x = r.x0; x < std::min(r.x1, cap.width); ++x) ++counts[Colour(cap.At(x, y))];
  Measure m;
  int most = -1;
  for (auto [c, n] : counts)
    if (n > most) m.background = c, most = n;
  for (auto [c, n] : counts) {
    const double k = vcl::ContrastRatio(c, m.background);
    if (k > m.contrast) m.contrast = k, m.ink = c;
  }
  return m;
}

// The box of the pixels that differ between two captures.
bool ChangedBox(const ScreenCapture& a, const ScreenCapture& b, Region& box) {
  box = {"dialog", a.width, a.height, 0, 0};
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x)
      if (a.At(x, y) != b.At(x, y) && !testing::InClockArea(x, y)) {
        box.x0 = std::min(box.x0, x), box.y0 = std::min(box.y0, y);
        box.x1 = std::max(box.x1, x + 1), box.y1 = std::max(box.y1, y + 1);
      }
  return box.x1 - box.x0 > 40 && box.y1 - box.y0 > 40;
}

std::string Hex(COLORREF c) {
  char s[16];
  std::snprintf(s, sizeof s, "#%02X%02X%02X", GetRValue(c), GetGValue(c), GetBValue(c));
  return s;
}

class MorvoColourSchemesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing::Xvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_FALSE(testing::TestBusFolder().empty());
    ASSERT_TRUE(folder_.ok());
    const std::string bin = KOVREN_BIN_DIR;
    const std::string cells = (folder_.path() / "Cells").string();
    testing::ChildProcess cell(
        {bin + "/MakeS57Cell", std::string(KOVREN_SOURCE_DIR) + "/platform/zeza/tools/sample-cell.txt", cells}, Env(),
        ".", Log("cell.log"));
    ASSERT_EQ(cell.WaitExit(120s).value_or(-1), 0) << cell.Log();
    testing::ChildProcess make(
        {bin + "/MakeDemoFolder", folder_.str(), cells, std::string(KOVREN_SOURCE_DIR) + "/demo"}, Env(), ".",
        Log("make.log"));
    ASSERT_EQ(make.WaitExit(120s).value_or(-1), 0) << make.Log();
    ASSERT_TRUE(testing::UseFreeStationPorts(folder_.str()));
  }
  std::vector<std::string> Env() const {
    return {"MORVO_FOLDER=" + folder_.str(), testing::TestBusVariable(), "QT_QPA_PLATFORM=xcb",
            std::string("KOVREN_LIBRARY_PATH=").append(KOVREN_BIN_DIR)};
  }
  std::string Log(const std::string& name) const { return (folder_.path() / name).string(); }

  testing::TempFolder folder_{"kovren-colour-schemes"};
};

TEST_F(MorvoColourSchemesTest, DayDuskAndNightKeepEveryPanelReadableAndNothingGlaresAtNight) {
  testing::Xvfb xvfb;
  ASSERT_TRUE(xvfb.ok()) << xvfb.error();
  const std::string display = xvfb.display();
  testing::ChildProcess morvo({"/usr/bin/env", "DISPLAY=" + display, KOVREN_MORVO3, "/NOSPLASH"}, Env(), ".",
                              Log("morvo3.log"));
  ASSERT_TRUE(testing::WaitForMorvoStartUp(morvo)) << morvo.Log();
  ASSERT_TRUE(testing::WaitForToolBar(display)) << morvo.Log();
  ScreenCapture cap = CaptureScreen(display, 1280, 1024), previous;
  ASSERT_TRUE(testing::SettleScreen(display, cap, previous));
  const char* names[3] = {"day", "dusk", "night"};
  std::string faults;
  for (int mode = 0; mode < 3; ++mode) {
    if (mode > 0) {
      // The keyboard goes to the window under the pointer.
      ASSERT_TRUE(testing::PointAtChart(display, 480 + 40 * mode, 300));
      const ScreenCapture before = CaptureScreen(display, 1280, 1024);
      ASSERT_TRUE(testing::PressKeyOnScreen(display, 0xFFAF /* KP_Divide */));
      ASSERT_TRUE(testing::WaitForRegionChange(display, before, {0, 0, 1280, 36}, cap, 120s))
          << "the tool bar did not change for " << names[mode] << "\n" << morvo.Log();
      previous = cap;
      ASSERT_TRUE(testing::SettleScreen(display, cap, previous));
    }
    testing::SaveCapturePng(cap, std::string("colour-schemes/main-window-") + names[mode] + ".png");
    std::vector<Region> regions = {kToolBar, kDataPanel, kCounters};
    // A dialog opened in this scheme: the navigation calculator.
    const ScreenCapture withoutDialog = cap;
    ASSERT_TRUE(testing::ClickOnScreen(display, ToolButtonX(kCalcButton), 18));
    ScreenCapture withDialog;
    ASSERT_TRUE(testing::WaitForRegionChange(display, withoutDialog, {0, 36, 1280, 1024}, withDialog, 120s))
        << "no calculator in the " << names[mode] << " scheme";
    previous = withDialog;
    ASSERT_TRUE(testing::SettleScreen(display, withDialog, previous));
    Region dialog;
    if (ChangedBox(withoutDialog, withDialog, dialog)) regions.push_back(dialog);
    testing::SaveCapturePng(withDialog, std::string("colour-schemes/calculator-") + names[mode] + ".png");
    for (const Region& r : regions) {
      const ScreenCapture& shot = &r == &regions.back() && regions.size() == 4 ? withDialog : cap;
      const Measure m = MeasureRegion(shot, r);
      // The ink is the strongest pixel of anti-aliased glyphs, a little
      // short of the text's colour: 15 % of the ratio are allowed for it.
      if (m.contrast < 4.5 * 0.85)
        faults += std::string(names[mode]) + " " + r.name + ": ink " + Hex(m.ink) + " on " + Hex(m.background) +
                  " at " + std::to_string(m.contrast) + ":1\n";
      if (mode == 2 && vcl::RelativeLuminance(m.background) > 0.1)
        faults += std::string("night ") + r.name + ": background " + Hex(m.background) + " at day brightness\n";
      if (mode == 2 && vcl::RelativeLuminance(m.ink) > 0.6)
        faults += std::string("night ") + r.name + ": ink " + Hex(m.ink) + " at day brightness\n";
    }
    // The calculator closes again with its button.
    const ScreenCapture open = withDialog;
    ASSERT_TRUE(testing::ClickOnScreen(display, ToolButtonX(kCalcButton), 18));
    ASSERT_TRUE(testing::WaitForRegionChange(display, open, {0, 36, 1280, 1024}, cap, 120s));
    previous = cap;
    ASSERT_TRUE(testing::SettleScreen(display, cap, previous));
  }
  EXPECT_EQ(faults, "");
  const win::HWND app = win::FindWindow("TApplication", "Brisca");
  ASSERT_NE(app, 0u);
  ASSERT_TRUE(testing::PostToProgram(app, win::WM_CLOSE));
  ASSERT_TRUE(morvo.WaitExit(120s).has_value()) << morvo.Log();
}

}  // namespace
}  // namespace colour_schemes
}  // namespace kovren

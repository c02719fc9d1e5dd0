// morvo3 under Xvfb on the demo folder with the sample tide cell beside the
// demo chart: a click on the tide station Kovhavn on the chart opens the
// tide window on the bottom edge of the screen (its diagram and panels).
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/util/FileIo.h"
#include "platform/win/MessageBus.h"
#include "sensors/NmeaChecksum.h"
#include "program/tests/MorvoProcessSupport.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/Pty.h"
#include "testsupport/TempFolder.h"
#include "testsupport/TestBus.h"
#include "testsupport/XDisplay.h"
#include "testsupport/Xvfb.h"

namespace kovren {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class MorvoTideWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.ok());
    ASSERT_FALSE(testing::TestBusFolder().empty());
  }
  // The program's own folder and this test process's message bus; on the
  // X server `xvfb` when one is given, else offscreen.
  std::vector<std::string> Env(const testing::Xvfb* xvfb = nullptr) const {
    std::vector<std::string> env = {"MORVO_FOLDER=" + folder_.str(), testing::TestBusVariable(),
                                    std::string("KOVREN_LIBRARY_PATH=").append(KOVREN_BIN_DIR),
                                    xvfb ? "QT_QPA_PLATFORM=xcb" : "QT_QPA_PLATFORM=offscreen"};
    if (xvfb) env.push_back(xvfb->DisplayVariable());
    return env;
  }
  std::string Log(const std::string& name) const { return (folder_ / name).string(); }
  // The demo folder with the tide cell's stations imported beside the
  // demo chart, a GPS on COM1.
  void MakeDemoWithTides(const testing::Pty& com1) {
    const std::string bin = KOVREN_BIN_DIR;
    const std::string cells = (folder_ / "Cells").string();
    for (const char* description : {"sample-cell.txt", "sample-tides.txt"}) {
      testing::ChildProcess cell(
          {bin + "/MakeS57Cell", std::string(KOVREN_SOURCE_DIR) + "/platform/zeza/tools/" + description, cells},
          Env(), ".", Log("cell.log"));
      ASSERT_EQ(cell.WaitExit(120s).value_or(-1), 0) << cell.Log();
    }
    testing::ChildProcess make(
        {bin + "/MakeDemoFolder", folder_.str(), cells, std::string(KOVREN_SOURCE_DIR) + "/demo"}, Env(), ".",
        Log("make.log"));
    ASSERT_EQ(make.WaitExit(120s).value_or(-1), 0) << make.Log();
    ASSERT_TRUE(util::WriteFileAtomic((folder_ / "Ports.ini").string(), "[Ports]\r\nCOM1=" + com1.path() + "\r\n").ok());
    std::string ini;
    ASSERT_TRUE(util::ReadFileString((folder_ / "Pelagrin.ini").string(), ini).ok());
    ini += "\r\n[NmeaPort]\r\nsensor_port_1=1\r\nsensor_id_1=1\r\nport_active_1=1\r\nport_alarm=255\r\n";
    ASSERT_TRUE(util::WriteFileAtomic((folder_ / "Pelagrin.ini").string(), ini).ok());
  }

  testing::TempFolder folder_{"kovren-tides"};
};

TEST_F(MorvoTideWindowTest, AClickOnATideStationOpensTheTideWindowUnderXvfb) {
  if (!testing::Xvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed";
  testing::Pty com1;
  ASSERT_TRUE(com1.ok());
  MakeDemoWithTides(com1);
  if (HasFatalFailure()) return;
  testing::Xvfb xvfb;
  ASSERT_TRUE(xvfb.ok()) << xvfb.error();
  const std::string display = xvfb.display();
  ASSERT_TRUE(testing::UseFreeStationPorts(folder_.str()));
  testing::ChildProcess morvo({KOVREN_MORVO3, "/NOSPLASH"}, Env(&xvfb), ".", Log("morvo.log"));
  ASSERT_TRUE(testing::WaitUntil([] { return win::FindWindow("TApplication", "Brisca") != 0; }, 60s)) << morvo.Log();
  ASSERT_TRUE(testing::WaitForMorvoStartUp(morvo)) << morvo.Log();
  // Two fixes 0.3' apart give the chart's pixels per minute of latitude
  // (the first centres the chart on the ship).
  auto signAfter = [&](const std::string& lat, std::pair<int, int>* at, const std::function<bool(int, int)>& where) {
    const std::string gga = WithNmeaChecksum("$GPGGA,120000," + lat + ",N,01039.000,E,1,08,0.9,,M,,M,,");
    return testing::WaitUntil(
        [&] {
          com1.Write(gga);
          com1.Drain(100);
          const testing::ScreenCapture cap = testing::CaptureScreen(display, 1280, 1024);
          if (cap.pixels.empty()) return false;
          for (const auto& p : testing::OwnShipSigns(cap))
            if (where(p.first, p.second)) {
              *at = p;
              return true;
            }
          return false;
        },
        60s);
  };
  std::pair<int, int> first, second;
  ASSERT_TRUE(signAfter("5905.000", &first, [](int x, int y) { return std::abs(x - 510) <= 40 && std::abs(y - 530) <= 40; }))
      << "no own ship in the middle of the chart\n" << morvo.Log();
  ASSERT_TRUE(signAfter("5905.300", &second, [&](int x, int y) {
    return std::abs(x - first.first) <= 2 && y <= first.second - 30 && y >= first.second - 120;
  })) << morvo.Log();
  const double perMinute = (first.second - second.second) / 0.3;
  // Kovhavn: 59.097 N, 10.662 E (Mercator: a minute of longitude is
  // cos(latitude) of a minute of latitude).
  const double dLat = 59.097 * 60 - (59 * 60 + 5.3), dLon = 10.662 * 60 - (10 * 60 + 39.0);
  const int stationX = second.first + static_cast<int>(std::lround(dLon * std::cos(59.097 * M_PI / 180) * perMinute));
  const int stationY = second.second - static_cast<int>(std::lround(dLat * perMinute));
  ASSERT_GT(stationY, 60);

  // The bottom band the window takes (its top is the main window's height
  // less its own, 262 and a border), and a part of the chart above it.
  constexpr testing::ScreenRect kBand{10, 1024 - 240, 540, 1015}, kChart{600, 100, 1000, 500};
  // The pointer rests on the station first: the chart sets its cursor (an
  // arrow near the edges moves the chart instead) from the last move. The
  // screen without the window is the one drawn once the move was taken.
  ASSERT_TRUE(testing::PointAtChart(display, stationX, stationY)) << "the pointer move was not taken\n" << morvo.Log();
  testing::ScreenCapture cap;
  ASSERT_TRUE(testing::SettleRegion(display, kBand, cap) && testing::SettleRegion(display, kChart, cap)) << morvo.Log();
  const testing::ScreenCapture without = cap;
  // The share of changed pixels of a rectangle.
  auto changed = [&](const testing::ScreenCapture& c, const testing::ScreenRect& r) {
    int n = 0, total = 0;
    for (int y = r.y0; y < r.y1; y += 2)
      for (int x = r.x0; x < r.x1; x += 2, ++total) n += c.At(x, y) != without.At(x, y);
    return double(n) / total;
  };
  // The window's diagram and panels on the bottom left; the chart above
  // it as it was.
  ASSERT_TRUE(testing::ClickOnScreen(display, stationX, stationY));
  const bool opened = testing::WaitForScreen(
      display, [&](const testing::ScreenCapture& c) { return changed(c, kBand) > 0.5 && changed(c, kChart) < 0.05; },
      cap, 60s);
  testing::SaveScreenPpm(cap, std::string(KOVREN_ARTEFACT_DIR) + "/morvo3-tide-window.ppm");
  ASSERT_TRUE(opened) << "no tide window after the click at " << stationX << "," << stationY << " (own ship at "
                      << second.first << "," << second.second << ", " << perMinute << " px a minute)\n"
                      << morvo.Log();
  ASSERT_TRUE(testing::PostToProgram(win::FindWindow("TApplication", "Brisca"), win::WM_CLOSE));
  auto code = morvo.WaitExit(120s);
  ASSERT_TRUE(code.has_value()) << morvo.Log();
  EXPECT_EQ(*code, 0) << morvo.Log();
}

}  // namespace
}  // namespace kovren

// morvo3 on the demo folder under Xvfb with an autopilot on COM1 (a
// pseudo-terminal): the conning button shows the docking conning window
// with its skin; the autopilot's report of the mode that takes heading
// commands shows the autopilot panel with its skin, which commands nothing
// before a course is known and then sends the heading steering command
// every second with its checksum; another mode hides it and the commands
// stop. The screen with both is saved.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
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

// Pixels of `colour` (0xRRGGBB) in the rectangle, every second one.
int CountColour(const testing::ScreenCapture& c, int left, int top, int right, int bottom, uint32_t colour) {
  int n = 0;
  for (int y = top; y < bottom && y < c.height; y += 2)
    for (int x = left; x < right && x < c.width; x += 2) n += (c.At(x, y) & 0xFFFFFF) == colour;
  return n;
}

class MorvoConningTest : public ::testing::Test {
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
  // The demo folder, its autopilot an NP2025 on COM1 (the track control
  // entry) on `pty`.
  void MakeDemoWithAutopilot(const testing::Pty& pty) {
    const std::string bin = KOVREN_BIN_DIR;
    const std::string cells = (folder_ / "Cells").string();
    testing::ChildProcess cell(
        {bin + "/MakeS57Cell", std::string(KOVREN_SOURCE_DIR) + "/platform/zeza/tools/sample-cell.txt", cells},
        Env(), ".", Log("cell.log"));
    ASSERT_EQ(cell.WaitExit(120s).value_or(-1), 0) << cell.Log();
    testing::ChildProcess make(
        {bin + "/MakeDemoFolder", folder_.str(), cells, std::string(KOVREN_SOURCE_DIR) + "/demo"}, Env(),
        ".", Log("make.log"));
    ASSERT_EQ(make.WaitExit(120s).value_or(-1), 0) << make.Log();
    std::string ini;
    ASSERT_TRUE(util::ReadFileString((folder_ / "Pelagrin.ini").string(), ini).ok());
    const size_t at = ini.find("tc_ap_type=3");
    ASSERT_NE(at, std::string::npos);
    ini.replace(at, 12, "tc_ap_type=0");
    ini += "[NmeaPort]\r\nsensor_port_29=1\r\nport_active_1=1\r\nport_alarm=255\r\n";
    ASSERT_TRUE(util::WriteFileAtomic((folder_ / "Pelagrin.ini").string(), ini).ok());
    ASSERT_TRUE(util::WriteFileAtomic((folder_ / "Ports.ini").string(), "[Ports]\r\nCOM1=" + pty.path() + "\r\n").ok());
  }

  testing::TempFolder folder_{"kovren-conning"};
};

// The faces of the project's skin archive (chartview/tools): the docking
// window's day face and the autopilot panel's.
constexpr uint32_t kDockingFace = 0x4A5A66;
constexpr uint32_t kAutopilotFace = 0x55606A;

TEST_F(MorvoConningTest, ConningWindowAndAutopilotPanelWithTheirSkinsAndTheHeadingCommandOnThePortUnderXvfb) {
  if (!testing::Xvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed";
  testing::Pty com1;
  ASSERT_TRUE(com1.ok());
  MakeDemoWithAutopilot(com1);
  if (HasFatalFailure()) return;
  testing::Xvfb xvfb;
  ASSERT_TRUE(xvfb.ok()) << xvfb.error();
  const std::string display = xvfb.display();
  ASSERT_TRUE(testing::UseFreeStationPorts(folder_.str()));
  testing::ChildProcess morvo({KOVREN_MORVO3, "/NOSPLASH"}, Env(&xvfb), ".", Log("morvo.log"));
  ASSERT_TRUE(testing::WaitUntil([] { return win::FindWindow("TApplication", "Brisca") != 0; }, 60s)) << morvo.Log();
  ASSERT_TRUE(testing::WaitForMorvoStartUp(morvo)) << morvo.Log();
  ASSERT_TRUE(testing::WaitForToolBar(display)) << "no tool bar on the screen\n" << morvo.Log();
  testing::ScreenCapture cap;
  auto faces = [&](uint32_t colour) {
    cap = testing::CaptureScreen(display, 1280, 1024);
    return cap.pixels.empty() ? 0 : CountColour(cap, 0, 0, 1280, 1024, colour);
  };
  ASSERT_LT(faces(kDockingFace), 50) << "no conning window before the button";

  // "Conn": the 25th of the 28 tool buttons shown (no ARPA inputs).
  constexpr int kButtonWidth = (1280 - 202) / 28;
  ASSERT_TRUE(testing::ClickOnScreen(display, 24 * kButtonWidth + kButtonWidth / 2, 18));
  EXPECT_TRUE(testing::WaitUntil([&] { return faces(kDockingFace) > 3000; }, 60s))
      << "no docking face: " << faces(kDockingFace) << "\n" << morvo.Log();
  // At the bottom left over the chart.
  EXPECT_GT(CountColour(cap, 0, 1024 - 553, 290, 1024, kDockingFace), 3000);

  // The mode that takes this station's heading commands before the
  // autopilot reported any course: the panel shows and commands nothing.
  const bool early = testing::WaitUntil(
      [&] {
        com1.Write(WithNmeaChecksum("$PANZSTA,A,E,,,,A,,X,0"));
        com1.Drain(300);
        return faces(kAutopilotFace) > 1500;
      },
      60s);
  ASSERT_TRUE(early) << morvo.Log();
  EXPECT_EQ(com1.Drain(2500).find("$IIHSC"), std::string::npos) << "a course nobody chose";
  com1.Write(WithNmeaChecksum("$PANZSTA,A,C,,,,A,,X,0"));
  ASSERT_TRUE(testing::WaitUntil([&] { return faces(kAutopilotFace) < 50; }, 60s)) << morvo.Log();
  // The autopilot's course to steer while the panel is hidden: the panel
  // stays hidden. Then the mode again.
  com1.Write(WithNmeaChecksum("$IICTS,123.4"));
  EXPECT_TRUE(testing::StaysTrue(
      [&] {
        com1.Drain(20);
        return faces(kAutopilotFace) < 50;
      },
      1500ms));
  const std::string command = WithNmeaChecksum("$IIHSC,123.4,T");
  std::string got;
  const bool panel = testing::WaitUntil(
      [&] {
        com1.Write(WithNmeaChecksum("$PANZSTA,A,E,,,,A,,X,0"));
        got += com1.Drain(300);
        return faces(kAutopilotFace) > 1500;
      },
      60s);
  if (!cap.pixels.empty()) testing::SaveScreenPpm(cap, std::string(KOVREN_ARTEFACT_DIR) + "/morvo3-conning-autopilot.ppm");
  ASSERT_TRUE(panel) << "no autopilot panel: " << faces(kAutopilotFace) << "\n" << morvo.Log();
  // The panel's bottom on the main window's working area, right of the chart.
  EXPECT_GT(CountColour(cap, 640, 1024 - 370, 1280, 1024, kAutopilotFace), 1500);
  // Every second the heading steering command, byte for byte.
  EXPECT_TRUE(testing::WaitUntil(
      [&] {
        got += com1.Drain(100);
        return got.find(command + command) != std::string::npos;
      },
      120s))
      << got;

  // Heading control by the autopilot itself: the panel goes, the commands stop.
  com1.Write(WithNmeaChecksum("$PANZSTA,A,C,,,,A,,X,0"));
  EXPECT_TRUE(testing::WaitUntil([&] { return faces(kAutopilotFace) < 50; }, 60s)) << morvo.Log();
  // What was sent before the panel went, then nothing.
  com1.Drain(1500);
  EXPECT_EQ(com1.Drain(2500).find("$IIHSC"), std::string::npos);

  // The conning button again: the docking window goes.
  ASSERT_TRUE(testing::ClickOnScreen(display, 24 * kButtonWidth + kButtonWidth / 2, 18));
  EXPECT_TRUE(testing::WaitUntil([&] { return faces(kDockingFace) < 50; }, 60s)) << morvo.Log();

  win::HWND app = win::FindWindow("TApplication", "Brisca");
  ASSERT_NE(app, 0u);
  ASSERT_TRUE(testing::PostToProgram(app, win::WM_CLOSE));
  auto code = morvo.WaitExit(120s);
  ASSERT_TRUE(code.has_value()) << morvo.Log();
  EXPECT_EQ(*code, 0) << morvo.Log();
}

}  // namespace
}  // namespace kovren

// Setup as a process on a test program folder (its current directory): the
// refusals at start-up through the message bus and the screen's resolution,
// a clean start and close that leaves a settings block the main program's
// own reader takes, and a corrupt block that is never used. The test process
// has its own message bus folder, so parallel tests never see each other.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/util/FileIo.h"
#include "platform/util/IniFile.h"
#include "platform/win/MessageBus.h"
#include "platform/util/Paths.h"
#include "shell/MainSettingsFile.h"
#include "shell/Settings.h"
#include "shell/SettingsBlock.h"
#include "program/tests/MorvoProcessSupport.h"
#include "sensors/NmeaChecksum.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/Pty.h"
#include "testsupport/TempFolder.h"
#include "testsupport/TestBus.h"
#include "testsupport/XDisplay.h"
#include "testsupport/Xvfb.h"

namespace kovren {
namespace {

using namespace std::chrono_literals;

// A started program, in folder `cwd`, with its output in a file; it never
// sees the test's own MORVO_FOLDER.
class Child : public testing::ChildProcess {
 public:
  Child(const std::vector<std::string>& argv, std::vector<std::string> extraEnv, const std::string& cwd,
        const std::string& logPath)
      : ChildProcess(argv, WithoutProgramFolder(std::move(extraEnv)), cwd, logPath) {}

 private:
  static std::vector<std::string> WithoutProgramFolder(std::vector<std::string> env) {
    env.push_back("MORVO_FOLDER");
    return env;
  }
};

using testing::WaitUntil;

bool Contains(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

// Setup writes this once its forms are made and shown.
constexpr const char* kSetupStarted = "<Setup> monitor calibration: ";

class SetupProcessTest : public ::testing::Test {
 protected:
  // The message bus folder of this test process (chosen when the test
  // program starts, before any test makes a window) and of the programs it
  // starts.
  void SetUp() override {
    ASSERT_FALSE(testing::TestBusFolder().empty());
    ASSERT_TRUE(folder_.ok());
  }
  // This test process's message bus; on the X server `xvfb` when one is
  // given, else offscreen.
  std::vector<std::string> Env(const testing::Xvfb* xvfb = nullptr) const {
    std::vector<std::string> env = {testing::TestBusVariable(),
                                    xvfb ? "QT_QPA_PLATFORM=xcb" : "QT_QPA_PLATFORM=offscreen",
                                    std::string("KOVREN_LIBRARY_PATH=").append(KOVREN_BIN_DIR)};
    if (xvfb) env.push_back(xvfb->DisplayVariable());
    return env;
  }
  std::string LogPath(const std::string& name) const { return (folder_ / name).string(); }
  static win::HWND RunningSetup() { return win::FindWindow("TApplication", "Brisca Setup"); }
  // Another program's application window, published by this process.
  static win::HWND Publish(const char* title) {
    return win::CreateTopLevelWindow("TApplication", title,
                                     [](win::UINT, win::WPARAM, win::LPARAM) -> win::LRESULT { return 0; });
  }
  void CloseAndExpectCleanExit(Child& setup) {
    win::HWND app = RunningSetup();
    ASSERT_NE(app, 0u);
    ASSERT_TRUE(win::PostMessage(app, win::WM_CLOSE, 0, 0));
    auto code = setup.WaitExit(30s);
    ASSERT_TRUE(code.has_value()) << "still running after the close\n" << setup.Log();
    EXPECT_EQ(*code, 0) << setup.Log();
  }

  testing::TempFolder folder_{"kovren-setup"};
};

// A running program of either edition, or a second Setup, ends Setup before
// any window: with its message, or for a second Setup with a line on its error
// output and no window; nothing is written.
TEST_F(SetupProcessTest, RunningProgramsAreRefused) {
  struct Case {
    const char* window;
    const char* message;  // empty: no message at all
    int status;           // a refusal is not reported as success
  } cases[] = {
      {"Brisca", "Error !: Stop Brisca and try again!", 4},
      {"Pelagrin ECS", "Error !: Stop Pelagrin ECS and try again!", 5},
      {"Brisca Setup", "", 3},
      {"Brisca / Pelagrin ECS Setup", "", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    win::HWND other = Publish(c.window);
    ASSERT_NE(other, 0u) << win::MessageBusError();
    Child setup({KOVREN_SETUP}, Env(), folder_.str(), LogPath("refused.log"));
    auto code = setup.WaitExit(30s);
    ASSERT_TRUE(code.has_value()) << setup.Log();
    const std::string log = setup.Log();
    EXPECT_EQ(*code, c.status) << log;
    if (*c.message) {
      EXPECT_TRUE(Contains(log, std::string("<MessageBox> ") + c.message)) << log;
    } else {
      // A second Setup shows nothing, but says why it ended.
      EXPECT_FALSE(Contains(log, "<MessageBox>")) << log;
      EXPECT_TRUE(Contains(log, "Setup: another copy of the program is running for this user")) << log;
    }
    EXPECT_FALSE(std::filesystem::exists(folder_ / "dta4.res")) << "nothing written";
    win::DestroyWindow(other);
  }
}

// Started on a folder without settings, Setup comes up as "Brisca Setup"
// (the main program's refusal sees it), and its close writes a settings
// block that the main program's own reader takes whole.
TEST_F(SetupProcessTest, StartsAndItsCloseWritesABlockTheMainProgramReads) {
  Child setup({KOVREN_SETUP}, Env(), folder_.str(), LogPath("run.log"));
  ASSERT_TRUE(WaitUntil([] { return RunningSetup() != 0; }, 60s)) << setup.Log();
  ASSERT_TRUE(setup.WaitForLog(kSetupStarted, 60s)) << setup.Log();
  EXPECT_FALSE(setup.WaitExit(0ms).has_value()) << setup.Log();
  CloseAndExpectCleanExit(setup);
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(util::ReadFileBytes((folder_ / "dta4.res").string(), bytes).ok()) << setup.Log();
  SettingsBlock_typ block{};
  EXPECT_EQ(LoadSettingsBlockBytes(block, bytes, false).outcome, BlockLoadOutcome::Loaded);
  EXPECT_EQ(int(block.boat_length), 100);
  EXPECT_EQ(block.marker, 0) << "only the main program marks a block valid";
  // No block yet: the validation message, and no other.
  const std::string log = setup.Log();
  EXPECT_TRUE(Contains(log, "<MessageBox> Data file validation error!")) << log;
  EXPECT_EQ(log.find("<MessageBox>"), log.rfind("<MessageBox>")) << log;
}

// A block whose checksum is wrong, without Pelagrin.ini, is used as read
// (nothing else holds the station's settings): no validation error, and
// the close writes its values back with a checksum of their own.
TEST_F(SetupProcessTest, ABlockWithABadChecksumWithoutTheIniFileIsUsedAsRead) {
  SettingsBlock_typ stored{};
  stored.boat_length = 333;
  const std::string path = (folder_ / "dta4.res").string();
  std::string error;
  ASSERT_TRUE(SaveSettingsBlock(stored, path, &error)) << error;
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(util::ReadFileBytes(path, bytes).ok());
  bytes[bytes.size() - 1] ^= 0x5A;  // the stored checksum
  ASSERT_TRUE(util::WriteFileAtomic(path, std::string(bytes.begin(), bytes.end())).ok());

  Child setup({KOVREN_SETUP}, Env(), folder_.str(), LogPath("crc.log"));
  ASSERT_TRUE(WaitUntil([] { return RunningSetup() != 0; }, 60s)) << setup.Log();
  CloseAndExpectCleanExit(setup);
  EXPECT_FALSE(Contains(setup.Log(), "Data file validation error!")) << "the block as read keeps its marker";
  ASSERT_TRUE(util::ReadFileBytes(path, bytes).ok());
  SettingsBlock_typ block{};
  EXPECT_EQ(LoadSettingsBlockBytes(block, bytes, false).outcome, BlockLoadOutcome::Loaded);
  EXPECT_EQ(int(block.boat_length), 333) << "the stored value, as read";
}

// What Setup wrote is what the main program's start-up reads: the block,
// then Pelagrin.ini over it. The chart loader's hidden choice in [Setup]
// survives the save.
TEST_F(SetupProcessTest, WrittenSettingsAreReadByTheMainProgramsStartUp) {
  ASSERT_TRUE(util::WriteFileAtomic((folder_ / "Pelagrin.ini").string(),
                                    "[ShipData]\r\nmmsi=257123450\r\n[Setup]\r\nuse_navtor_sdk=1\r\n")
                  .ok());
  Child setup({KOVREN_SETUP}, Env(), folder_.str(), LogPath("round.log"));
  ASSERT_TRUE(WaitUntil([] { return RunningSetup() != 0; }, 60s)) << setup.Log();
  CloseAndExpectCleanExit(setup);
  EXPECT_FALSE(Contains(setup.Log(), "Check Pelagrin.ini")) << setup.Log();

  std::string ini;
  ASSERT_TRUE(util::ReadFileString((folder_ / "Pelagrin.ini").string(), ini).ok());
  EXPECT_TRUE(Contains(ini, "use_navtor_sdk=1")) << ini;
  util::SetProgramFolder(folder_.str());
  SettingsBlock_typ block{};
  EXPECT_EQ(LoadSettingsBlock(block, SettingsBlockPath(), true).outcome, BlockLoadOutcome::Loaded);
  SettingsBlock = block;
  BlockToSettings(SettingsBlock);
  EXPECT_TRUE(ReadMainSettings(MainSettingsPath()));
  EXPECT_EQ(int32_t(Settings.mmsi), 257123450);
  EXPECT_EQ(int32_t{block.mmsi}, 257123450) << "the block carries the ini's value too";
  util::SetProgramFolder("");
}

// A settings block that cannot be written is reported; Pelagrin.ini is
// still written.
TEST_F(SetupProcessTest, ABlockThatCannotBeWrittenIsReported) {
  std::filesystem::create_directory(folder_ / "dta4.res");
  Child setup({KOVREN_SETUP}, Env(), folder_.str(), LogPath("unwritable.log"));
  ASSERT_TRUE(WaitUntil([] { return RunningSetup() != 0; }, 60s)) << setup.Log();
  CloseAndExpectCleanExit(setup);
  EXPECT_TRUE(Contains(setup.Log(), "Warning !: The settings block file could not be written")) << setup.Log();
  EXPECT_TRUE(std::filesystem::is_regular_file(folder_ / "Pelagrin.ini"));
}

// A desktop whose text size is 120 dots per inch (Xft.dpi, as a desktop's
// 125 % scale sets it) shows only the resolution message, even while the
// main program runs; no Setup window comes up, and the refusal's OK ends
// Setup with its own status. What counts is the text size, not the screen's
// physical resolution: an X server at -dpi 100 or 120 that sets no text
// size, or one that sets 96, lets Setup start.
TEST_F(SetupProcessTest, WrongResolutionIsRefusedFirstUnderXvfb) {
  if (!testing::Xvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed";
  win::HWND brisca = Publish("Brisca");
  ASSERT_NE(brisca, 0u);
  {
    testing::Xvfb xvfb(1280, 1024, 30s);
    ASSERT_TRUE(xvfb.ok()) << xvfb.error();
    ASSERT_TRUE(testing::SetDesktopResources(xvfb.display(), "Xft.dpi:\t120\n"));
    Child setup({KOVREN_SETUP}, Env(&xvfb), folder_.str(), LogPath("dpi.log"));
    // Under a real display the box waits for its OK; the refusal is on record
    // in the diagnostic output.
    ASSERT_TRUE(WaitUntil([&] { return Contains(setup.Log(), "Set Windows text size to 96 dpi!"); }, 60s))
        << setup.Log();
    EXPECT_TRUE(Contains(setup.Log(), "Wrong resolution!: Set Windows text size to 96 dpi!")) << setup.Log();
    EXPECT_TRUE(Contains(setup.Log(), "text size is 120 dots per inch")) << setup.Log();
    // Nothing else comes while the box waits: no second refusal, no window.
    EXPECT_TRUE(
        testing::StaysTrue([&] { return !Contains(setup.Log(), "Stop Brisca") && RunningSetup() == 0; }, 500ms))
        << setup.Log();
    // The box's OK (Return on the focused box) ends Setup with the refusal's status.
    std::optional<int> code;
    ASSERT_TRUE(WaitUntil(
        [&] {
          // The box sits in the middle of the screen; without a window
          // manager the keys go to the window under the pointer.
          testing::ClickOnScreen(xvfb.display(), 640, 512, false);
          testing::PressKeyOnScreen(xvfb.display(), 0xff0d);  // XK_Return
          code = setup.WaitExit(200ms);
          return code.has_value();
        },
        30s))
        << setup.Log();
    EXPECT_EQ(*code, 2) << setup.Log();
  }
  win::DestroyWindow(brisca);
  // Text size 96 (or none) on servers of other physical resolutions: Setup
  // starts.
  struct Case {
    const char* serverDpi;
    const char* resources;
  } starts[] = {{"100", ""}, {"120", ""}, {"100", "Xft.dpi:\t96\n"}};
  for (const Case& c : starts) {
    SCOPED_TRACE(std::string("-dpi ") + c.serverDpi + " resources \"" + c.resources + "\"");
    testing::Xvfb xvfb(1280, 1024, 30s, {"-dpi", c.serverDpi});
    ASSERT_TRUE(xvfb.ok()) << xvfb.error();
    if (*c.resources) ASSERT_TRUE(testing::SetDesktopResources(xvfb.display(), c.resources));
    Child setup({KOVREN_SETUP}, Env(&xvfb), folder_.str(), LogPath("dpi-start.log"));
    ASSERT_TRUE(WaitUntil([] { return RunningSetup() != 0; }, 60s)) << setup.Log();
    EXPECT_TRUE(Contains(setup.Log(), "text size is 96 dots per inch")) << setup.Log();
    EXPECT_FALSE(Contains(setup.Log(), "Wrong resolution!")) << setup.Log();
    CloseAndExpectCleanExit(setup);
  }
}

}  // namespace
}  // namespace kovren

namespace kovren {
namespace {

// In a network namespace of its own, where the station has no address but
// loopback, the caption says so and the other station's address box turns
// red; the close writes the caption to Pelagrin.ini with round brackets.
TEST_F(SetupProcessTest, OnlyTheLoopbackAddressInAPrivateNetworkNamespace) {
  if (std::system("unshare -r -n true >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "no private network namespace here (unshare -r -n refused)";
  Child setup({"unshare", "-r", "-n", KOVREN_SETUP}, Env(), folder_.str(), LogPath("netns.log"));
  ASSERT_TRUE(WaitUntil([] { return RunningSetup() != 0; }, 60s)) << setup.Log();
  CloseAndExpectCleanExit(setup);
  const std::string log = setup.Log();
  EXPECT_TRUE(Contains(log, "No network connection!: the other station's address box is red")) << log;
  util::TIniFile ini((folder_ / "Pelagrin.ini").string());
  EXPECT_EQ(ini.ReadString("Info", "Caption", ""),
            "Brisca / Pelagrin ECS Setup,     local Ip: (No network connection!)");
}

}  // namespace
}  // namespace kovren

namespace kovren {
namespace {

// The running Setup holds the monitor's serial port (a pseudo-terminal
// through Ports.ini) for its input test and sends the display's control
// frame on it once a second.
TEST_F(SetupProcessTest, TheInputTestSendsTheMonitorControlFrameEachSecond) {
  testing::Pty monitor;
  ASSERT_TRUE(monitor.ok());
  ASSERT_TRUE(util::WriteFileAtomic((folder_ / "Ports.ini").string(), "[Ports]\nCOM3=" + monitor.path() + "\n").ok());
  ASSERT_TRUE(util::WriteFileAtomic((folder_ / "Pelagrin.ini").string(),
                                    "[NmeaPort]\r\nsensor_port_30=3\r\nport_baud_3=2\r\n")
                  .ok());
  Child setup({KOVREN_SETUP}, Env(), folder_.str(), LogPath("monitor.log"));
  ASSERT_TRUE(WaitUntil([] { return RunningSetup() != 0; }, 60s)) << setup.Log();
  const std::string frame("\x07\xFF\x4D\x41\x4E\x00\x1D", 7);
  const auto start = std::chrono::steady_clock::now();
  const std::string got = monitor.Read(3 * frame.size(), 30000);
  const auto spent = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(got, frame + frame + frame) << setup.Log();
  EXPECT_GE(spent, 1500ms) << "three frames came faster than one a second";
  CloseAndExpectCleanExit(setup);
}

}  // namespace
}  // namespace kovren

namespace kovren {
namespace {

// A station configured through Setup's pages as a commissioning engineer
// does it, on the demo folder under Xvfb without a window manager (clicks
// and keys only), and morvo3 started afterwards on that folder running on
// exactly what was entered. Setup's window sits in the middle of the
// 1280 x 1024 screen; its pages' controls are found from its top left
// corner. Captures of every step are kept in the test artefacts.
class SetupStation {
 public:
  explicit SetupStation(std::string display) : display_(std::move(display)) {}
  // The window's top left corner: the first row and column that are not
  // the black of the bare screen (the window has no frame).
  bool FindWindow() {
    const testing::ScreenCapture cap = testing::CaptureScreen(display_, 1280, 1024);
    if (cap.pixels.empty()) return false;
    for (int y = 0; y < cap.height; ++y)
      for (int x = 0; x < cap.width; ++x)
        if (cap.At(x, y) != 0) {
          left_ = x;
          top_ = y;
          return true;
        }
    return false;
  }
  // A point of a main page (its client area), of a page of "Nmea Data"'s
  // own page control (right of the grid), of the main tabs.
  std::pair<int, int> Page(int x, int y) const { return {left_ + 2 + x, top_ + 25 + y}; }
  std::pair<int, int> SubPage(int x, int y) const { return Page(480 + 2 + x, 25 + y); }
  // The tabs along the top: "Nmea Data" 0, "Specification" 1, "Chart
  // Installation / Misc" 2, "Track Control" 3.
  std::pair<int, int> Tab(int index) const {
    static constexpr int kX[4] = {39, 121, 230, 342};
    return {left_ + kX[index], top_ + 13};
  }
  // Row r (1..25) of the input grid.
  std::pair<int, int> GridRow(int r) const { return Page(4 + 50, 4 + 21 * r + 10); }

  // Each action waits until the screen shows its answer and stays so.
  bool Click(std::pair<int, int> at) {
    const testing::ScreenCapture before = testing::CaptureScreen(display_, 1280, 1024);
    if (!testing::ClickOnScreen(display_, at.first, at.second)) return false;
    return Settle(before);
  }
  bool Keys(const std::string& text, bool selectAllFirst = false) {
    const testing::ScreenCapture before = testing::CaptureScreen(display_, 1280, 1024);
    if (selectAllFirst && !testing::TypeOnScreen(display_, "a", true)) return false;
    if (!testing::TypeOnScreen(display_, text)) return false;
    return Settle(before);
  }
  bool Key(unsigned long keysym, int times = 1) {
    const testing::ScreenCapture before = testing::CaptureScreen(display_, 1280, 1024);
    for (int i = 0; i < times; ++i)
      if (!testing::PressKeyOnScreen(display_, keysym)) return false;
    return Settle(before);
  }
  // A drop-down list opened by a click on its box: the item `down` rows
  // below its first is chosen with Home, the arrow keys and Enter. The open
  // list is kept as a capture: it must not be a black box.
  bool Choose(std::pair<int, int> box, int down, const std::string& capture) {
    if (!Click(box)) return false;
    testing::ScreenCapture open = testing::CaptureScreen(display_, 1280, 1024);
    testing::SaveCapturePng(open, capture);
    // Just below the box the list shows its items: light, not black.
    int black = 0, total = 0;
    for (int y = box.second + 12; y < box.second + 40; ++y)
      for (int x = box.first - 20; x < box.first + 20; ++x, ++total) black += open.At(x, y) == 0;
    if (black * 2 > total) {
      blackList_ = capture;
      return false;
    }
    return Key(kHome) && Key(kDown, down) && Key(kReturn);
  }
  const std::string& blackList() const { return blackList_; }
  void Keep(const std::string& name) { testing::SaveCapturePng(testing::CaptureScreen(display_, 1280, 1024), name); }

  static constexpr unsigned long kDown = 0xff54, kHome = 0xff50, kReturn = 0xff0d, kEscape = 0xff1b;

 private:
  bool Settle(const testing::ScreenCapture& before) {
    testing::ScreenCapture cap;
    // Most actions change the screen; one that changes nothing settles at once.
    testing::WaitForRegionChange(display_, before, {0, 0, 1280, 1024}, cap, std::chrono::seconds(2));
    testing::ScreenCapture previous;
    return testing::SettleScreen(display_, cap, previous, std::chrono::seconds(30));
  }
  std::string display_;
  int left_ = 0, top_ = 0;
  std::string blackList_;
};

TEST_F(SetupProcessTest, ConfiguresAStationThatMorvo3RunsWithUnderXvfb) {
  if (!testing::Xvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed";
  const std::string bin = KOVREN_BIN_DIR;
  const std::string folder = folder_.str();
  auto path = [&](const std::string& name) { return (folder_ / name).string(); };
  // The demo folder as the manual has the user make it (scripts/demo).
  {
    Child cell({bin + "/MakeS57Cell", std::string(KOVREN_SOURCE_DIR) + "/platform/zeza/tools/sample-cell.txt",
                path("Cells")},
               Env(), folder, LogPath("cell.log"));
    ASSERT_EQ(cell.WaitExit(60s).value_or(-1), 0) << cell.Log();
    Child make({bin + "/MakeDemoFolder", folder, path("Cells"), std::string(KOVREN_SOURCE_DIR) + "/demo"}, Env(),
               folder, LogPath("make.log"));
    ASSERT_EQ(make.WaitExit(60s).value_or(-1), 0) << make.Log();
  }
  // The station's serial lines: the GPS on COM3, an output line on COM4,
  // the alert system on COM5.
  testing::Pty gps, output, alerts;
  ASSERT_TRUE(gps.ok() && output.ok() && alerts.ok());
  ASSERT_TRUE(util::WriteFileAtomic(path("Ports.ini"), "[Ports]\r\nCOM3=" + gps.path() + "\r\nCOM4=" + output.path() +
                                                           "\r\nCOM5=" + alerts.path() + "\r\n")
                  .ok());
  ASSERT_TRUE(testing::UseFreeStationPorts(folder));

  testing::Xvfb xvfb(1280, 1024, 30s);
  ASSERT_TRUE(xvfb.ok()) << xvfb.error();
  const std::string display = xvfb.display();
  {
    Child setup({KOVREN_SETUP}, Env(&xvfb), folder, LogPath("station-setup.log"));
    ASSERT_TRUE(WaitUntil([] { return RunningSetup() != 0; }, 60s)) << setup.Log();
    ASSERT_TRUE(setup.WaitForLog(kSetupStarted, 60s)) << setup.Log();
    testing::ScreenCapture first, previous;
    ASSERT_TRUE(testing::SettleScreen(display, first, previous, 60s));
    SetupStation s(display);
    ASSERT_TRUE(s.FindWindow());
    s.Keep("setup-station-01-start.png");

    // Sensors: "Position 1" is GGA from COM 3 at 4800 baud.
    ASSERT_TRUE(s.Click(s.GridRow(1)));
    // Ports "----", "COM 1" ...; speeds " - - - -", 4800 ...; GNS, GGA ...
    ASSERT_TRUE(s.Choose(s.SubPage(272 + 40, 26 + 10), 3, "setup-station-02-port-list.png")) << s.blackList();
    ASSERT_TRUE(s.Choose(s.SubPage(8 + 45, 74 + 10), 1, "setup-station-03-baud-list.png")) << s.blackList();
    ASSERT_TRUE(s.Choose(s.SubPage(170 + 45, 26 + 10), 1, "setup-station-04-sentence-list.png")) << s.blackList();
    // The alert system: "Alarm ctrl." takes ALF (the third of "Digi", ALR,
    // ALF) on COM 5.
    ASSERT_TRUE(s.Click(s.GridRow(17)));
    ASSERT_TRUE(s.Choose(s.SubPage(272 + 40, 26 + 10), 5, "setup-station-05-alarm-port-list.png")) << s.blackList();
    ASSERT_TRUE(s.Choose(s.SubPage(170 + 45, 26 + 10), 2, "setup-station-06-alarm-sentence-list.png"))
        << s.blackList();
    s.Keep("setup-station-07-inputs.png");
    // Outputs: RMC on COM 4 (the tick box of the RMC list's fourth entry,
    // rows of 14 pixels).
    ASSERT_TRUE(s.Click({s.Page(480 + 75, 13).first, s.Page(0, 13).second}));
    ASSERT_TRUE(s.Click(s.SubPage(8 + 200 + 11, 26 + 8 + 3 * 14)));
    s.Keep("setup-station-08-outputs.png");

    // Ship data, name and MMSI on "Specification"; an MMSI with letters is
    // refused on the page first.
    ASSERT_TRUE(s.Click(s.Tab(1)));
    ASSERT_TRUE(s.Click(s.Page(10 + 25, 24 + 10)));
    ASSERT_TRUE(s.Keys("150", true));
    ASSERT_TRUE(s.Click(s.Page(10 + 25, 50 + 10)));
    ASSERT_TRUE(s.Keys("24", true));
    ASSERT_TRUE(s.Click(s.Page(10 + 25, 102 + 10)));
    ASSERT_TRUE(s.Keys("9.5", true));
    ASSERT_TRUE(s.Click(s.Page(10 + 25, 76 + 10)));
    ASSERT_TRUE(s.Keys("7", true));
    ASSERT_TRUE(s.Click(s.Page(650 + 90, 300 + 10)));
    ASSERT_TRUE(s.Keys("nordic star", true));
    ASSERT_TRUE(s.Click(s.Page(650 + 50, 326 + 10)));
    ASSERT_TRUE(s.Keys("12AB", true));
    s.Keep("setup-station-09-mmsi-refused.png");
    ASSERT_TRUE(s.Keys("257123450", true));
    s.Keep("setup-station-10-ship.png");
    // Alarm limits on "Track Control": the heading difference alarm at 15.
    ASSERT_TRUE(s.Click(s.Tab(3)));
    ASSERT_TRUE(s.Click(s.Page(16 + 25, 400 + 11)));
    ASSERT_TRUE(s.Keys("15", true));
    s.Keep("setup-station-11-track-control.png");
    // Esc closes Setup (no window manager gives it a close box); the close
    // saves.
    ASSERT_TRUE(testing::PressKeyOnScreen(display, SetupStation::kEscape));
    const auto code = setup.WaitExit(30s);
    ASSERT_TRUE(code.has_value()) << "Esc did not close Setup\n" << setup.Log();
    EXPECT_EQ(*code, 0) << setup.Log();
    EXPECT_TRUE(Contains(setup.Log(), "MMSI: 12AB is not taken (digits only)")) << setup.Log();
  }
  // What Setup wrote.
  {
    util::TIniFile ini(path("Pelagrin.ini"));
    struct Key {
      const char* section;
      const char* key;
      int value;
    } keys[] = {
        {"NmeaPort", "sensor_port_1", 3},  {"NmeaPort", "sensor_id_1", 1},   {"NmeaPort", "port_baud_3", 1},
        {"NmeaPort", "sensor_port_21", 5}, {"NmeaPort", "sensor_id_21", 15}, {"NmeaPort", "port_alarm", 4},
        {"NmeaPort", "port_xmit_4", 4},    {"ShipData", "alarm_com_type", 2}, {"ShipData", "boat_length", 150},
        {"ShipData", "boat_width", 24},    {"ShipData", "mmsi", 257123450},  {"Setup", "draught_max", 95},
        {"Setup", "draught_min", 70},      {"Setup", "safe_depth", 7},       {"Setup", "tc_heading_diff", 15},
    };
    for (const Key& k : keys)
      EXPECT_EQ(ini.ReadInteger(k.section, k.key, -1), k.value) << "[" << k.section << "] " << k.key;
    EXPECT_EQ(ini.ReadString("ShipData", "name", ""), "NORDIC STAR");
  }

  // morvo3 on the same folder runs on what was entered: the GPS that Setup
  // put on COM3 gives the own ship's position (shown in its data panel, see
  // the capture), which goes out in RMC on COM4; the alert system on COM5
  // gets the alerts as ALF.
  std::vector<std::string> env = Env(&xvfb);
  env.push_back("MORVO_FOLDER=" + folder);
  env.push_back("TZ=UTC");
  testing::ChildProcess morvo({KOVREN_MORVO3, "/NOSPLASH"}, env, folder, LogPath("station-morvo.log"));
  ASSERT_TRUE(WaitUntil([] { return win::FindWindow("TApplication", "Brisca") != 0; }, 60s)) << morvo.Log();
  ASSERT_TRUE(testing::WaitForMorvoStartUp(morvo)) << morvo.Log();
  ASSERT_TRUE(testing::WaitForToolBar(display)) << morvo.Log();
  const std::string gga = WithNmeaChecksum("$GPGGA,120000,5905.000,N,01039.000,E,1,08,0.9,,M,,M,,");
  std::string sent;
  {
    testing::SentenceFeeder feeder(gps, gga, 200);
    EXPECT_TRUE(WaitUntil(
        [&] {
          sent += output.Read(1 << 16, 200);
          return Contains(sent, "RMC,") && Contains(sent, "5905.000,N,01039.000,E");
        },
        60s))
        << "no RMC with the GPS's position on COM4\n"
        << sent.substr(0, 2000) << morvo.Log();
    testing::SaveCapturePng(testing::CaptureScreen(display, 1280, 1024), "setup-station-12-morvo3.png");
  }
  // The GPS silent: the loss of position sensor 1 goes to the alert system.
  std::string alertOut;
  EXPECT_TRUE(WaitUntil(
      [&] {
        alertOut += alerts.Read(1 << 16, 200);
        return Contains(alertOut, "$EIALF,") && Contains(alertOut, ",10263,");
      },
      90s))
      << "no ALF of the lost position on COM5\n"
      << alertOut.substr(0, 2000) << morvo.Log();
  if (win::HWND app = win::FindWindow("TApplication", "Brisca")) win::PostMessage(app, win::WM_CLOSE, 0, 0);
  ASSERT_TRUE(morvo.WaitExit(60s).has_value()) << morvo.Log();
}

}  // namespace
}  // namespace kovren

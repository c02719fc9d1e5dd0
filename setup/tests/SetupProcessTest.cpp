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
#include "testsupport/ChildProcess.h"
#include "testsupport/Pty.h"
#include "testsupport/TempFolder.h"
#include "testsupport/TestBus.h"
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
  } cases[] = {
      {"Brisca", "Error !: Stop Brisca and try again!"},
      {"Pelagrin ECS", "Error !: Stop Pelagrin ECS and try again!"},
      {"Brisca Setup", ""},
      {"Brisca / Pelagrin ECS Setup", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    win::HWND other = Publish(c.window);
    ASSERT_NE(other, 0u) << win::MessageBusError();
    Child setup({KOVREN_SETUP}, Env(), folder_.str(), LogPath("refused.log"));
    auto code = setup.WaitExit(30s);
    ASSERT_TRUE(code.has_value()) << setup.Log();
    const std::string log = setup.Log();
    if (*c.message) {
      EXPECT_EQ(*code, 0);
      EXPECT_TRUE(Contains(log, std::string("<MessageBox> ") + c.message)) << log;
    } else {
      // A second Setup shows nothing, but says why it ended and does not
      // report success.
      EXPECT_EQ(*code, 3);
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

// On a screen at 120 dots per inch only the resolution message shows, even
// while the main program runs; no Setup window comes up.
TEST_F(SetupProcessTest, WrongResolutionIsRefusedFirstUnderXvfb) {
  if (!testing::Xvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed";
  win::HWND brisca = Publish("Brisca");
  ASSERT_NE(brisca, 0u);
  testing::Xvfb xvfb(1280, 1024, 30s, {"-dpi", "120"});
  ASSERT_TRUE(xvfb.ok()) << xvfb.error();
  Child setup({KOVREN_SETUP}, Env(&xvfb), folder_.str(), LogPath("dpi.log"));
  // Under a real display the box waits for its OK; the refusal is on record
  // in the diagnostic output.
  ASSERT_TRUE(WaitUntil([&] { return Contains(setup.Log(), "Set Windows text size to 96 dpi!"); }, 60s))
      << setup.Log();
  EXPECT_TRUE(Contains(setup.Log(), "Wrong resolution!: Set Windows text size to 96 dpi!")) << setup.Log();
  // Nothing else comes while the box waits: no second refusal, no window.
  EXPECT_TRUE(testing::StaysTrue([&] { return !Contains(setup.Log(), "Stop Brisca") && RunningSetup() == 0; }, 500ms))
      << setup.Log();
  setup.Kill();
  win::DestroyWindow(brisca);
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

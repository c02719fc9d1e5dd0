// The program as a process: it starts and stops cleanly (offscreen, and
// under Xvfb when it is installed), a second copy ends at once, and a
// running setup program is refused with its message. Each test has its own
// program folder; the test process has its own message bus folder
// (XDG_RUNTIME_DIR), so the copies of parallel tests never see each other.
#include <gtest/gtest.h>

#include <map>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <dlfcn.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <ctime>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <regex>
#include <set>
#include <span>
#include <string>
#include <atomic>
#include <thread>
#include <vector>

#include "program/tests/MorvoProcessSupport.h"
#include "testsupport/XDisplay.h"
#include "testsupport/Xvfb.h"
#include "testsupport/TestBus.h"
#include "platform/util/FileIo.h"
#include "platform/util/Text.h"
#include "platform/util/IniFile.h"
#include "platform/util/Paths.h"
#include "platform/win/MessageBus.h"
#include "platform/win/Registry.h"
#include "platform/zeza/GeoDatabaseEnumerator.h"
#include "platform/zeza/S52Colours.h"
#include "sensors/NmeaChecksum.h"
#include "sensors/tests/TargetTestSupport.h"
#include "shell/SettingsBlock.h"
#include "routes/RTZ450Sender.h"
#include "routes/UserDatabase.h"
#include "platform/zip/ZipArchive.h"
#include "tools/EncUsage.h"
#include "weather/WeatherRequest.h"
#include "chartview/KernelAccess.h"
#include "platform/zeza/ChartKernelVersion.h"
#include "routes/UserDatabaseInfo.h"
#include "targets/AisShipDatabase.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TCanvas.h"
#include "platform/vcl/TJPEGImage.h"
#include "platform/vcl/TPngImage.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TSpeedButton.h"
#include "overlay/forms/TNavtorAIOInspector.h"
#include "tools/forms/TMarCalc.h"
#include "tools/forms/TSarDlg.h"
#include "platform/vcl/TButton.h"
#include "testsupport/Ports.h"
#include "testsupport/Pty.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/RadarSourceProcess.h"
#include "testsupport/TempFolder.h"
#include "program/ProgramEntry.h"


namespace kovren {
namespace {

using namespace std::chrono_literals;

// A started program with its output in a file, in the test's folder.
class Child : public testing::ChildProcess {
 public:
  Child(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv, const std::string& logPath)
      : ChildProcess(argv, extraEnv, ".", logPath) {}
};

using testing::WaitUntil;

using testing::CaptureScreen;
using testing::ClickOnScreen;
using testing::PressKeyOnScreen;
using testing::TypeOnScreen;
using testing::ScreenCapture;

// Platform.ini's radar section of a test station: the route sentences for
// the radar on loopback (the program's own default is the broadcast address).
constexpr const char* kLoopbackRadarRoutes = "[Radar]\r\nRouteAddress=127.0.0.1\r\n";

class MorvoProcessTest : public ::testing::Test {
 protected:
  // The message bus folder of this test process and its programs (chosen
  // when the test program starts): copies started by tests running in
  // parallel never see each other.
  static const std::string& BusFolder() { return testing::TestBusFolder(); }

  void SetUp() override {
    ASSERT_FALSE(BusFolder().empty());
    ASSERT_TRUE(folder_.ok());
    // A configured station, so the exit saves its settings.
    WriteText("Pelagrin.ini", "[ShipData]\r\nmmsi=257123450\r\nscreen_size=24\r\n");
    // The station's FTP and remote view servers on ports of this test's
    // own, not on 21 and 2006, where the copy of a test running beside this
    // one would be listening. (A test that writes its own Platform.ini
    // chooses its own.)
    const uint16_t ftp = testing::FreeLoopbackPort(), view = testing::FreeLoopbackPort();
    ASSERT_TRUE(ftp > 0 && view > 0);
    // The route sentences for the radar go to loopback, not to the
    // station's broadcast address: a test sends nothing off this machine.
    WriteText("Platform.ini", "[StationExchange]\r\nFtpPort=" + std::to_string(ftp) +
                                  "\r\nRemoteViewPort=" + std::to_string(view) + "\r\n" + kLoopbackRadarRoutes);
  }

  void WriteText(const std::string& name, const std::string& text) {
    ASSERT_TRUE(util::WriteFileAtomic((folder_ / name).string(), text).ok());
  }

  std::vector<std::string> Env(const char* platform = "offscreen") const {
    std::vector<std::string> env;
    env.push_back("MORVO_FOLDER=" + folder_.str());
    env.push_back("XDG_RUNTIME_DIR=" + BusFolder());
    env.push_back(std::string("QT_QPA_PLATFORM=").append(platform));
    env.push_back(std::string("KOVREN_LIBRARY_PATH=").append(KOVREN_BIN_DIR));
    return env;
  }
  std::string LogPath(const std::string& name) const { return (folder_ / name).string(); }

  static win::HWND RunningCopy() { return win::FindWindow("TApplication", "Brisca"); }

  // Closes the running copy as a window close does, and expects it to end
  // with 0.
  void CloseAndExpectCleanExit(Child& child) {
    win::HWND app = RunningCopy();
    ASSERT_NE(app, 0u);
    ASSERT_TRUE(testing::PostToProgram(app, win::WM_CLOSE));
    auto code = child.WaitExit(120s);
    ASSERT_TRUE(code.has_value()) << "still running after the close\n" << child.Log();
    EXPECT_EQ(*code, 0) << child.Log();
  }

  // The demo folder as scripts/demo makes it: the synthetic cell, then the
  // folder with its chart set chosen.
  void MakeDemo() {
    const std::string bin = KOVREN_BIN_DIR;
    const std::string cells = (folder_ / "Cells").string();
    std::filesystem::remove(folder_ / "Pelagrin.ini");
    Child cell({bin + "/MakeS57Cell", std::string(KOVREN_SOURCE_DIR) + "/platform/zeza/tools/sample-cell.txt", cells},
               Env(), LogPath("cell.log"));
    ASSERT_EQ(cell.WaitExit(120s).value_or(-1), 0) << cell.Log();
    Child make({bin + "/MakeDemoFolder", folder_.str(), cells, std::string(KOVREN_SOURCE_DIR) + "/demo"}, Env(),
               LogPath("make.log"));
    ASSERT_EQ(make.WaitExit(120s).value_or(-1), 0) << make.Log();
  }

  // The NAVTOR SDK of the demo as scripts/demo installs it: the
  // configuration, the converter program, the portrayal files and the
  // overlay database "AIO" built from demo/overlay-notices.txt.
  void MakeDemoOverlay() {
    const std::string bin = KOVREN_BIN_DIR;
    const std::filesystem::path sdk = folder_ / "NavtorSDK";
    std::filesystem::create_directories(sdk / "bin");
    std::filesystem::create_directories(sdk / "OverlayCells");
    std::filesystem::copy_file(std::string(KOVREN_SOURCE_DIR) + "/demo/sdk_config.xml", sdk / "sdk_config.xml",
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::copy_file(bin + "/s57_senc_converter", sdk / "bin" / "s57_senc_converter",
                               std::filesystem::copy_options::overwrite_existing);
    Child portrayal({bin + "/MakePortrayal", (sdk / "portrayal").string()}, Env(), LogPath("portrayal.log"));
    ASSERT_EQ(portrayal.WaitExit(120s).value_or(-1), 0) << portrayal.Log();
    std::vector<std::string> env = Env();
    env.push_back("NAVTOR_SDK_CONFIG=" + (sdk / "sdk_config.xml").string());
    Child overlay({bin + "/MakeOverlayCells", "--database", "AIO",
                   std::string(KOVREN_SOURCE_DIR) + "/demo/overlay-notices.txt", (sdk / "OverlayCells").string()},
                  env, LogPath("overlay.log"));
    ASSERT_EQ(overlay.WaitExit(120s).value_or(-1), 0) << overlay.Log();
  }

  // COM1 of the folder on `com1` (Ports.ini), and the [NmeaPort] keys
  // `nmeaPort` (CR LF each) added to the folder's Pelagrin.ini unless it
  // has that section already.
  void SerialPortOnPty(const testing::Pty& com1, const std::string& nmeaPort) {
    ASSERT_TRUE(com1.ok());
    WriteText("Ports.ini", "[Ports]\r\nCOM1=" + com1.path() + "\r\n");
    std::string ini;
    ASSERT_TRUE(util::ReadFileString((folder_ / "Pelagrin.ini").string(), ini).ok());
    if (ini.find("[NmeaPort]") == std::string::npos) WriteText("Pelagrin.ini", ini + "[NmeaPort]\r\n" + nmeaPort);
  }

  // Waits until the program has run its start-up stages and maximised its
  // window (it says so once), for at most `timeout`.
  static bool WaitForStartUp(testing::ChildProcess& morvo, std::chrono::milliseconds timeout = 60s) {
    return morvo.WaitForLog("<TForm1::RunStartupStages> start-up complete", timeout);
  }

  // A rectangle of the screen: [left, right) x [top, bottom).
  struct Area {
    int left, top, right, bottom;
  };
  // The chart panel of the main window at 1280 x 1024 (top tool bar, data
  // panel on the right).
  static constexpr Area kChartPanel{0, 36, 1020, 1024};

  // The number of pixels inside `where` that differ between two captures
  // of the same size.
  static int ChangedPixels(const ScreenCapture& a, const ScreenCapture& b, const Area& where) {
    if (a.pixels.empty() || a.width != b.width || a.height != b.height) return 0;
    int n = 0;
    for (int y = std::max(0, where.top); y < std::min(a.height, where.bottom); ++y)
      for (int x = std::max(0, where.left); x < std::min(a.width, where.right); ++x)
        n += a.At(x, y) != b.At(x, y) && !testing::InClockArea(x, y);
    return n;
  }

  // Waits until the program has run its start-up stages (WaitForStartUp)
  // and then until the screen shows its first picture: the chart panel
  // painted (less than half of it the black of an unpainted window) and the
  // whole screen the same in two captures a second apart. `cap` is left
  // with that screen. For the screen to compare a click's effect with.
  static bool WaitForStartUpScreen(testing::ChildProcess& morvo, const std::string& display, ScreenCapture& cap,
                                   std::chrono::milliseconds timeout = 90s) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    if (!WaitForStartUp(morvo, timeout)) return false;
    auto painted = [](const ScreenCapture& c) {
      int black = 0, total = 0;
      for (int y = kChartPanel.top; y < kChartPanel.bottom; y += 8)
        for (int x = kChartPanel.left; x < kChartPanel.right; x += 8, ++total) black += c.At(x, y) == 0;
      return black * 2 < total;
    };
    ScreenCapture previous;
    while (std::chrono::steady_clock::now() < end) {
      const auto left = std::chrono::duration_cast<std::chrono::seconds>(end - std::chrono::steady_clock::now());
      if (testing::SettleScreen(display, cap, previous, std::max(left, std::chrono::seconds(1))) && painted(cap))
        return true;
    }
    return false;
  }

  // Waits until the pixels inside `where` are the same in two captures a
  // second apart (the first compared with `cap` when it holds a capture),
  // for at most `timeout`; `cap` is left with the last capture.
  static bool SettleArea(const std::string& display, const Area& where, ScreenCapture& cap,
                         std::chrono::milliseconds timeout = 120s) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    ScreenCapture previous = cap;
    for (;;) {
      std::this_thread::sleep_for(1s);
      cap = CaptureScreen(display, 1280, 1024);
      if (!cap.pixels.empty() && !previous.pixels.empty() && ChangedPixels(cap, previous, where) == 0) return true;
      previous = cap;
      if (std::chrono::steady_clock::now() > end) return false;
    }
  }

  // A click at (x, y) that waits for its effect: at least `minPixels`
  // pixels inside `where` differ from the screen just before the click,
  // and then `where` is the same in two captures a second apart (the rest
  // of the screen may go on changing). `cap` is left with the last
  // capture. False when the click could not be sent, nothing changed there
  // within `timeout`, or `where` did not settle within `timeout` after
  // that. A hover highlight inside `where` counts as a change too: the
  // caller looks at `cap` for what it expects.
  static bool ClickAndWaitForChange(const std::string& display, int x, int y, const Area& where, ScreenCapture& cap,
                                    std::chrono::milliseconds timeout = 30s, int minPixels = 20) {
    return PointAndWaitForChange(display, x, y, true, where, cap, timeout, minPixels);
  }
  // The same for the pointer moved to (x, y) without a click: for what the
  // program shows of the pointer (its position readout), and for state the
  // program takes from the pointer on its ticks (the chart's cursor, which
  // decides what a click near an edge does): once `where` has stayed the
  // same for a second, those ticks have run.
  static bool MoveAndWaitForChange(const std::string& display, int x, int y, const Area& where, ScreenCapture& cap,
                                   std::chrono::milliseconds timeout = 30s, int minPixels = 20) {
    return PointAndWaitForChange(display, x, y, false, where, cap, timeout, minPixels);
  }
  static bool PointAndWaitForChange(const std::string& display, int x, int y, bool press, const Area& where,
                                    ScreenCapture& cap, std::chrono::milliseconds timeout, int minPixels) {
    const ScreenCapture before = CaptureScreen(display, 1280, 1024);
    if (before.pixels.empty() || !ClickOnScreen(display, x, y, press)) return false;
    return testing::WaitForScreen(
               display, [&](const ScreenCapture& c) { return ChangedPixels(c, before, where) >= minPixels; }, cap,
               timeout) &&
           SettleArea(display, where, cap, timeout);
  }

  // For a test on the route transfer's network, whose ports and groups the
  // program takes from fixed ranges only (60001 to 60025): the test runs
  // again in a process of its own inside a new user and network namespace
  // (unshare -r -n, its loopback adapter up), where no datagram of another
  // test reaches it and its own reach nobody; there the live capture of
  // the loopback adapter has the rights it needs, too. True in that inner
  // run, and where user namespaces are not allowed (the test then runs in
  // the machine's namespace): go on with the test. False in the outer run,
  // which has waited for the inner one (at most `timeout`) and made its
  // failure or skip this test's (an XML report the environment asks for is
  // the outer run's alone).
  bool InOwnNetworkNamespace(std::chrono::milliseconds timeout = 240s) {
    static constexpr const char* kInner = "KOVREN_MORVO_TEST_NETNS";
    if (const char* v = std::getenv(kInner); v && std::string(v) == "1") return true;
    static const bool allowed = std::system("unshare -r -n sh -c 'ip link set lo up' >/dev/null 2>&1") == 0;
    if (!allowed) return true;
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    Child inner({"unshare", "-r", "-n", "sh", "-c", "ip link set lo up && exec \"$0\" \"$@\"", self,
                 std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name()},
                {std::string(kInner) + "=1", "GTEST_OUTPUT"}, LogPath("netns.out"));
    const std::optional<int> code = inner.WaitExit(timeout);
    const std::string out = inner.Log();
    if (!code)
      ADD_FAILURE() << "the run in a network namespace of its own did not end within " << timeout.count()
                    << " ms:\n" << out;
    else if (*code != 0)
      ADD_FAILURE() << "the run in a network namespace of its own ended with " << *code << ":\n" << out;
    else if (out.find("[  SKIPPED ]") != std::string::npos)
      [&] { GTEST_SKIP() << "skipped in its network namespace:\n" << out; }();
    else if (out.find("[  PASSED  ] 1 test") == std::string::npos)
      ADD_FAILURE() << "the run in a network namespace of its own ran no test:\n" << out;
    return false;
  }

  // The command line of morvo3 on the X display `display` (":n", a server
  // of the test's own, see testing::Xvfb).
  static std::vector<std::string> MorvoUnderXvfb(const std::string& display,
                                                 std::vector<std::string> args = {"/NOSPLASH"}) {
    std::vector<std::string> argv = {"/usr/bin/env", "DISPLAY=" + display, KOVREN_MORVO3};
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
  }

  testing::TempFolder folder_{"kovren-morvo"};
};

// The [NmeaPort] keys of a GPS on COM1 (no alarm port).
constexpr const char* kGpsOnCom1 = "sensor_port_1=1\r\nsensor_id_1=1\r\nport_active_1=1\r\nport_alarm=255\r\n";

TEST_F(MorvoProcessTest, StartsAndStopsCleanlyOffscreen) {
  Child morvo({KOVREN_MORVO3, "/NOSPLASH"}, Env(), LogPath("first.log"));
  ASSERT_TRUE(morvo.started());
  ASSERT_TRUE(WaitUntil([] { return RunningCopy() != 0; }, 60s)) << morvo.Log();
  // The first 1 s tick runs the start-up initialisation: the data folders
  // appear, and the settings are loaded.
  ASSERT_TRUE(WaitUntil([&] { return std::filesystem::is_directory(folder_ / "Replay"); }, 120s)) << morvo.Log();
  // The later stages run on the next ticks; the program goes on running.
  ASSERT_TRUE(WaitForStartUp(morvo)) << morvo.Log();
  EXPECT_TRUE(morvo.Running());
  CloseAndExpectCleanExit(morvo);
  const std::string log = morvo.Log();
  EXPECT_NE(log.find("no shutdown command configured"), std::string::npos) << log;
  // The exit saved the settings block with its checksum.
  SettingsBlock_typ block{};
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(util::ReadFileBytes((folder_ / "dta4.res").string(), bytes).ok()) << log;
  auto loaded = LoadSettingsBlockBytes(block, bytes, true);
  EXPECT_EQ(loaded.outcome, BlockLoadOutcome::Loaded);
  EXPECT_EQ(int32_t{block.mmsi}, 257123450);
}

// The start-up applies the stored language (entry 1 of the list: "english",
// "norsk"): the other windows' captions, seen from outside by their
// published titles, are that file's; the exit keeps the index.
TEST_F(MorvoProcessTest, StartUpAppliesTheStoredLanguageToTheWindows) {
  for (const char* name : {"english.lng", "norsk.lng"})
    std::filesystem::copy_file(std::string(KOVREN_SOURCE_DIR) + "/demo/" + name, folder_ / name);
  WriteText("Pelagrin.ini", "[ShipData]\r\nmmsi=257123450\r\nscreen_size=24\r\nlanguage=1\r\n");
  Child morvo({KOVREN_MORVO3, "/NOSPLASH"}, Env(), LogPath("language.log"));
  ASSERT_TRUE(WaitUntil([] { return RunningCopy() != 0; }, 60s)) << morvo.Log();
  EXPECT_TRUE(WaitUntil([] { return win::FindWindow("TPositionDlg", "Posisjon") != 0; }, 60s)) << morvo.Log();
  EXPECT_TRUE(WaitUntil([] { return win::FindWindow("TFormMU", "Manuell oppdatering") != 0; }, 120s)) << morvo.Log();
  EXPECT_EQ(win::FindWindow("TPositionDlg", "Position"), 0u);
  CloseAndExpectCleanExit(morvo);
  SettingsBlock_typ block{};
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(util::ReadFileBytes((folder_ / "dta4.res").string(), bytes).ok()) << morvo.Log();
  ASSERT_EQ(LoadSettingsBlockBytes(block, bytes, true).outcome, BlockLoadOutcome::Loaded);
  EXPECT_EQ(int32_t{block.language}, 1);
}

TEST_F(MorvoProcessTest, SecondCopyEndsAtOnceAndLeavesTheFirstRunning) {
  Child first({KOVREN_MORVO3, "/nosplash"}, Env(), LogPath("first.log"));
  ASSERT_TRUE(WaitUntil([] { return RunningCopy() != 0; }, 60s)) << first.Log();
  Child second({KOVREN_MORVO3}, Env(), LogPath("second.log"));
  auto code = second.WaitExit(120s);
  ASSERT_TRUE(code.has_value()) << "the second copy did not end\n" << second.Log();
  EXPECT_EQ(*code, 0);
  EXPECT_EQ(second.Log().find("<MessageBox>"), std::string::npos) << "a second copy shows nothing";
  EXPECT_NE(second.Log().find("morvo3: another copy of the program is running for this user (message bus " +
                              BusFolder() + "/kovren)"),
            std::string::npos)
      << second.Log();
  EXPECT_TRUE(first.Running());
  CloseAndExpectCleanExit(first);
}

TEST_F(MorvoProcessTest, RunningSetupProgramIsRefusedWithItsMessage) {
  // The setup program's application window, published by this process.
  win::HWND setup = win::CreateTopLevelWindow("TApplication", "Brisca Setup", [](win::UINT, win::WPARAM, win::LPARAM) -> win::LRESULT {
    return 0;
  });
  ASSERT_NE(setup, 0u) << win::MessageBusError();
  Child morvo({KOVREN_MORVO3}, Env(), LogPath("setup.log"));
  auto code = morvo.WaitExit(120s);
  ASSERT_TRUE(code.has_value()) << morvo.Log();
  EXPECT_EQ(*code, 0);
  // Headless, the box is answered by its default button and written to the
  // diagnostic output.
  EXPECT_NE(morvo.Log().find("<MessageBox> Error !: Stop Setup and try again!"), std::string::npos) << morvo.Log();
  EXPECT_FALSE(std::filesystem::exists(folder_ / "Log")) << "nothing started";
  win::DestroyWindow(setup);
}

TEST_F(MorvoProcessTest, DemoFolderIsMadeAndTheProgramRunsInIt) {
  MakeDemo();
  std::string ini;
  ASSERT_TRUE(util::ReadFileString((folder_ / "Pelagrin.ini").string(), ini).ok());
  EXPECT_NE(ini.find("mmsi=257000001\r\n"), std::string::npos) << "settings files keep CR LF line ends";
  util::SetProgramFolder(folder_.str());
  auto db = zeza::FindInstalledDatabase("");
  util::SetProgramFolder("");
  ASSERT_TRUE(db.has_value()) << "the demo chart database is the default one";
  EXPECT_EQ(db->name, "(S57)");
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(db->folder) / "chart.db"));
  EXPECT_TRUE(std::filesystem::exists(folder_ / "Color" / "S52.pal"));
  // The object-type catalogue of manual corrections: in the program folder
  // and under the kernel's folder, which the registry names with its
  // trailing separator.
  std::string catalogue, kernelCatalogue;
  ASSERT_TRUE(util::ReadFileString((folder_ / "ManUpdate.htm").string(), catalogue).ok());
  ASSERT_TRUE(
      util::ReadFileString((folder_ / "Kernel" / "SYSTEM" / "HTML" / "ManUpdate.htm").string(), kernelCatalogue).ok());
  EXPECT_FALSE(catalogue.empty());
  EXPECT_EQ(kernelCatalogue, catalogue);
  util::SetProgramFolder(folder_.str());
  EXPECT_EQ(win::RegReadString(win::HKEY_LOCAL_MACHINE, "SOFTWARE\\Z-Eza\\CM93v3\\Enum", "KeyPath").value_or(""),
            (folder_ / "Kernel").string() + "/");
  util::SetProgramFolder("");

  Child morvo({KOVREN_MORVO3}, Env(), LogPath("demo.log"));
  ASSERT_TRUE(WaitUntil([] { return RunningCopy() != 0; }, 60s)) << morvo.Log();
  ASSERT_TRUE(WaitUntil([&] { return std::filesystem::is_directory(folder_ / "Replay"); }, 120s)) << morvo.Log();
  // "Load initials" opens the user database, creating its files.
  for (const char* name : {"Data_A/id", "Data_A/point", "Data_A/info", "Replay/aisinfo"})
    EXPECT_TRUE(WaitUntil([&] { return std::filesystem::exists(folder_ / name); }, 120s)) << name << "\n" << morvo.Log();
  ASSERT_TRUE(WaitForStartUp(morvo)) << morvo.Log();
  // The first start-up step initialised the chart loader: its system folder.
  EXPECT_TRUE(std::filesystem::is_directory(folder_ / "S63SYS" / "CERT")) << morvo.Log();
  CloseAndExpectCleanExit(morvo);
  // The chart set the demo chose is opened and given to the views, without
  // a warning.
  const std::string log = morvo.Log();
  EXPECT_NE(log.find("<MapManager::AddBase> Adding database ((S57))"), std::string::npos) << log;
  EXPECT_EQ(log.find("<MessageBox>"), std::string::npos) << log;
  SettingsBlock_typ block{};
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(util::ReadFileBytes((folder_ / "dta4.res").string(), bytes).ok()) << morvo.Log();
  EXPECT_EQ(LoadSettingsBlockBytes(block, bytes, true).outcome, BlockLoadOutcome::Loaded);
  EXPECT_EQ(int32_t{block.mmsi}, 257000001);
  EXPECT_EQ(int32_t{block.draught}, 65);
  // The chart initialisation made the weather manager with the main view
  // (its topics registered without a box); leaving, it wrote the display
  // settings and the alarm sets.
  std::string weather;
  ASSERT_TRUE(util::ReadFileString((folder_ / "Weather.ini").string(), weather).ok()) << log;
  EXPECT_NE(weather.find("[Weather Params]"), std::string::npos) << weather;
  EXPECT_NE(weather.find("NumParams=17"), std::string::npos) << weather;
  EXPECT_NE(weather.find("[Alarm Conditions]"), std::string::npos) << weather;
}

// The demo folder's settings block: a new station's block with the AIS,
// ARPA 1 and Track buttons down (ARPA 2 up). Made again over a folder whose block is damaged, the
// folder says so and keeps that file as it was (the past track may still
// be recovered from it).
TEST_F(MorvoProcessTest, DemoFolderStoresTheButtonsAndKeepsADamagedBlock) {
  MakeDemo();
  const std::string path = (folder_ / "dta4.res").string();
  SettingsBlock_typ block{};
  ASSERT_EQ(LoadSettingsBlock(block, path, true).outcome, BlockLoadOutcome::Loaded);
  EXPECT_EQ(block.aisButtonDown, 1);
  EXPECT_EQ(block.trackButtonDown, 1);
  EXPECT_EQ(block.arpa1ButtonDown, 1);
  EXPECT_EQ(block.arpa2ButtonDown, 0);
  EXPECT_EQ(int32_t{block.marker}, kSettingsBlockMarker);
  EXPECT_EQ(int16_t{block.boat_length}, 100) << "a new station's block";

  std::vector<uint8_t> bytes;
  ASSERT_TRUE(util::ReadFileBytes(path, bytes).ok());
  bytes[100] ^= 0xFF;
  ASSERT_TRUE(util::WriteFileAtomic(path, std::span<const uint8_t>(bytes)).ok());
  const std::string bin = KOVREN_BIN_DIR;
  Child make({bin + "/MakeDemoFolder", folder_.str(), (folder_ / "Cells").string(),
              std::string(KOVREN_SOURCE_DIR) + "/demo"},
             Env(), LogPath("remake.log"));
  EXPECT_EQ(make.WaitExit(120s).value_or(-1), 1);
  EXPECT_NE(make.Log().find("dta4.res does not load whole"), std::string::npos) << make.Log();
  std::vector<uint8_t> after;
  ASSERT_TRUE(util::ReadFileBytes(path, after).ok());
  EXPECT_EQ(after, bytes);
}

// The demo station started with the paper-chart presentation, an X-factor
// and target ranges chosen: the running program takes them up and the exit
// stores them as they are.
TEST_F(MorvoProcessTest, StoredPresentationAndTargetRangesComeBack) {
  MakeDemo();
  {
    util::TIniFile ini((folder_ / "Pelagrin.ini").string());
    ini.WriteString("MenuSetup", "user_chart", "4");
    ini.WriteString("MenuSetup", "user_res", "13");
    ini.WriteString("MenuSetup", "ais_range", "1");
    ini.WriteString("MenuSetup", "ais_track", "13");
    ini.WriteString("ShipData", "ais_active", "3");
    ini.WriteString("Dialogs", "pres_mode", "0");
  }
  Child morvo({KOVREN_MORVO3, "/NOSPLASH"}, Env(), LogPath("presentation.log"));
  ASSERT_TRUE(WaitUntil([] { return RunningCopy() != 0; }, 60s)) << morvo.Log();
  ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(folder_ / "Data_A/id"); }, 120s)) << morvo.Log();
  // The last start-up stage restores the stored presentation once the
  // views are ready (they are by then: the chart set opened with them).
  ASSERT_TRUE(WaitForStartUp(morvo)) << morvo.Log();
  CloseAndExpectCleanExit(morvo);
  const util::TIniFile ini((folder_ / "Pelagrin.ini").string());
  EXPECT_EQ(ini.ReadString("Dialogs", "pres_mode", ""), "1") << "the paper-chart presentation is on\n" << morvo.Log();
  EXPECT_EQ(ini.ReadString("MenuSetup", "user_chart", ""), "4");
  EXPECT_EQ(ini.ReadString("MenuSetup", "user_res", ""), "13");
  EXPECT_EQ(ini.ReadString("MenuSetup", "ais_range", ""), "1");
  EXPECT_EQ(ini.ReadString("MenuSetup", "ais_track", ""), "13");
  EXPECT_EQ(ini.ReadString("MenuSetup", "ais_track_del", ""), "11") << "24 h keep one point in 12";
  EXPECT_EQ(ini.ReadString("ShipData", "ais_active", ""), "3");
}

// Under a real X server the demo station starts without a box to answer:
// its chart set is installed and chosen.
TEST_F(MorvoProcessTest, StartsAndStopsCleanlyUnderXvfb) {
  if (!testing::Xvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed";
  MakeDemo();
  testing::Xvfb xvfb;
  ASSERT_TRUE(xvfb.ok()) << xvfb.error();
  Child morvo(MorvoUnderXvfb(xvfb.display(), {}), Env("xcb"), LogPath("xvfb.log"));
  ASSERT_TRUE(morvo.started());
  ASSERT_TRUE(WaitUntil([] { return RunningCopy() != 0; }, 60s)) << morvo.Log();
  ASSERT_TRUE(WaitUntil([&] { return std::filesystem::is_directory(folder_ / "Replay"); }, 120s)) << morvo.Log();
  ASSERT_TRUE(WaitForStartUp(morvo)) << morvo.Log();
  EXPECT_TRUE(morvo.Running());
  EXPECT_EQ(morvo.Log().find("<MessageBox>"), std::string::npos) << morvo.Log();
  CloseAndExpectCleanExit(morvo);
}

// A sentence with its NMEA checksum and CR LF.
std::string Nmea(const std::string& body) {
  uint8_t sum = 0;
  for (size_t i = 1; i < body.size(); ++i) sum ^= static_cast<uint8_t>(body[i]);
  char tail[8];
  std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
  return body + tail;
}

// Reads from `pty` until a line holding `text` arrives (or `timeout`);
// returns that line, empty when none came. `seen` collects everything read.
std::string ReadLineWith(const testing::Pty& pty, const std::string& text, std::chrono::milliseconds timeout,
                         std::string& seen) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  size_t from = seen.size();
  while (std::chrono::steady_clock::now() < end) {
    seen += pty.Read(1 << 16, 200);
    for (size_t nl; (nl = seen.find('\n', from)) != std::string::npos; from = nl + 1) {
      const std::string line = seen.substr(from, nl + 1 - from);
      if (line.find(text) != std::string::npos) return line;
    }
  }
  return "";
}

// The alarm port in ALF mode on a pseudo-terminal, and the autopilot as the
// outside alert source on another: the source's warning is reported on the
// alarm port, the bridge's acknowledgement (ACN) goes to the source, and
// the source's acknowledged report is reported on again.
// The own-ship sign on a captured screen: two circles of 6 and 12 pixels
// (1.5 and 3 mm of a 24-inch 1280 x 1024 screen), dark (SHIPS), the chart
// showing between them. Centres of all such signs in the chart panel. The
// centre and the gap south of it are not looked at: the past track (on in
// the demo) comes in from there while the ship steams north.
std::vector<std::pair<int, int>> FindOwnShipSigns(const ScreenCapture& cap) {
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

// Under Xvfb the own ship fed through a pseudo-terminal is drawn by the
// overlay pass: the two-circle sign (no heading sensor) sits in the middle
// of the chart panel, where the first fix centres the chart, and moves up
// when the ship moves north.
TEST_F(MorvoProcessTest, OwnShipSignAtTheFedPositionUnderXvfb) {
  if (!testing::Xvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed";
  MakeDemo();
  testing::Pty com1;
  SerialPortOnPty(com1, kGpsOnCom1);
  testing::Xvfb xvfb;
  ASSERT_TRUE(xvfb.ok()) << xvfb.error();
  const std::string display = xvfb.display();
  Child morvo(MorvoUnderXvfb(display), Env("xcb"), LogPath("ownship.log"));
  ASSERT_TRUE(WaitUntil([] { return RunningCopy() != 0; }, 60s)) << morvo.Log();
  auto signAfter = [&](const std::string& lat, std::pair<int, int>* at, const std::function<bool(int, int)>& where) {
    const std::string gga = WithNmeaChecksum("$GPGGA,120000," + lat + ",N,01039.000,E,1,08,0.9,,M,,M,,");
    return WaitUntil(
        [&] {
          com1.Write(gga);
          com1.Drain(100);
          const ScreenCapture cap = CaptureScreen(display, 1280, 1024);
          if (cap.pixels.empty()) return false;
          for (const auto& p : FindOwnShipSigns(cap))
            if (where(p.first, p.second)) {
              *at = p;
              return true;
            }
          return false;
        },
        60s);
  };
  // The chart panel: x 0..1019, y 36..1023 of the screen; its middle.
  const int midX = 1020 / 2, midY = 36 + 988 / 2;
  std::pair<int, int> first, second;
  ASSERT_TRUE(signAfter("5905.000", &first, [&](int x, int y) {
    return std::abs(x - midX) <= 40 && std::abs(y - midY) <= 40;
  })) << "no own-ship sign in the middle of the chart\n" << morvo.Log();
  // 0.3 NM north at the approach chart's scale (1:22,000; about 220
  // pixels a mile on this screen): some 66 pixels up.
  ASSERT_TRUE(signAfter("5905.300", &second, [&](int x, int y) {
    return std::abs(x - first.first) <= 2 && y <= first.second - 30 && y >= first.second - 120;
  })) << "the sign did not move north from " << first.first << "," << first.second << "\n" << morvo.Log();
  CloseAndExpectCleanExit(morvo);
}

TEST_F(MorvoProcessTest, AlarmPortInAlfModeCarriesAnOutsideAlertAndItsAcknowledgement) {
  testing::Pty alarm, source;
  ASSERT_TRUE(alarm.ok() && source.ok());
  WriteText("Ports.ini", "[Ports]\r\nCOM1=" + alarm.path() + "\r\nCOM2=" + source.path() + "\r\n");
  WriteText("Pelagrin.ini",
            "[ShipData]\r\nmmsi=257123450\r\nscreen_size=24\r\nalarm_com_type=2\r\n"
            "[NmeaPort]\r\nport_alarm=0\r\nport_active_1=1\r\nport_active_2=1\r\nport_baud_1=3\r\n"
            "port_baud_2=1\r\nsensor_port_29=2\r\n"
            "[Setup]\r\ntc_ap_type=2\r\n");
  Child morvo({KOVREN_MORVO3, "/NOSPLASH"}, Env(), LogPath("alf.log"));
  ASSERT_TRUE(WaitUntil([] { return RunningCopy() != 0; }, 60s)) << morvo.Log();
  ASSERT_TRUE(WaitUntil([&] { return std::filesystem::is_directory(folder_ / "Replay"); }, 120s)) << morvo.Log();

  // The source reports a warning until the alarm port tells of it (the
  // ports open with the start-up's second stage).
  std::string out, line;
  const std::string alf = Nmea("$APALF,1,1,0,,B,W,V,ANZ,18500,1,1,0,Ext warning");
  for (const auto end = std::chrono::steady_clock::now() + 60s; line.empty() && std::chrono::steady_clock::now() < end;) {
    source.Write(alf);
    line = ReadLineWith(alarm, ",ANZ,18500,", 1s, out);
  }
  ASSERT_FALSE(line.empty()) << "alarm port:\n" << out << "\nlog:\n" << morvo.Log();
  EXPECT_EQ(line.rfind("$EIALF,1,1,", 0), 0u) << line;
  EXPECT_NE(line.find(",B,W,V,ANZ,18500,1,1,0,Ext warning*"), std::string::npos) << line;

  // The bridge acknowledges it: the command goes to the source.
  alarm.Write(Nmea("$BNACN,,ANZ,18500,1,A,C"));
  std::string toSource;
  const std::string acn = ReadLineWith(source, "ACN,", 30s, toSource);
  ASSERT_FALSE(acn.empty()) << "to the source:\n" << toSource << "\nlog:\n" << morvo.Log();
  EXPECT_NE(acn.find(",ANZ,18500,1,A,C*"), std::string::npos) << acn;

  // The source reports it acknowledged; the alarm port follows.
  source.Write(Nmea("$APALF,1,1,1,,B,W,A,ANZ,18500,1,2,0,Ext warning"));
  line = ReadLineWith(alarm, ",W,A,ANZ,18500,1,2,", 30s, out);
  EXPECT_FALSE(line.empty()) << "alarm port:\n" << out;
  CloseAndExpectCleanExit(morvo);
}

// The program with COM1 on a pseudo-terminal: a position sensor and the AIS
// station in, the RMC repeater out. What the program took in shows from
// outside: the periodic RMC carries the position that was sent, and after
// the program has ended the static report of a ship is in the AIS ship
// database and its safety broadcast in the user database's info file.
TEST_F(MorvoProcessTest, SensorInputReachesThePeriodicOutputAndTheAisShipDatabase) {
  testing::Pty com1;
  ASSERT_TRUE(com1.ok());
  WriteText("Ports.ini", "[Ports]\r\nCOM1=" + com1.path() + "\r\n");
  WriteText("Pelagrin.ini",
            "[ShipData]\r\nmmsi=257123450\r\nscreen_size=24\r\n"
            "[NmeaPort]\r\nsensor_port_1=1\r\nsensor_id_1=1\r\nsensor_port_12=1\r\n"
            "port_active_1=1\r\nport_xmit_1=4\r\nport_alarm=255\r\n");
  Child morvo({KOVREN_MORVO3, "/NOSPLASH"}, Env(), LogPath("ports.log"));
  ASSERT_TRUE(WaitUntil([] { return RunningCopy() != 0; }, 60s)) << morvo.Log();

  // GGA at 54 02.500 N, 010 03.250 E until an RMC with that position and
  // time comes back on the port. (Without port_alarm the port of a new
  // station's settings block, COM1, would be the alarm contact port.)
  const std::string gga = WithNmeaChecksum("$GPGGA,120000,5402.500,N,01003.250,E,1,08,0.9,,M,,M,,");
  std::string out;
  const bool moved = WaitUntil(
      [&] {
        com1.Write(gga);
        out += com1.Read(1 << 16, 200);
        return out.find("$EIRMC,120000,A,5402.500,N,01003.250,E,") != std::string::npos;
      },
      60s);
  ASSERT_TRUE(moved) << "port output:\n" << out.substr(out.size() > 2000 ? out.size() - 2000 : 0) << "\nlog:\n"
                     << morvo.Log();

  // A ship near the own ship: a position report, then its static report in
  // two sentences.
  constexpr int32_t kMmsi = 211222333;
  testing::PayloadBuilder position;
  position.U(1, 6).U(0, 2).U(kMmsi, 30).U(0, 4).S(-128, 8).U(100, 10).U(1, 1);
  position.S(std::llround((10 + 3.5 / 60) * 600000), 28).S(std::llround((54 + 2.7 / 60) * 600000), 27);
  position.U(900, 12).U(511, 9).U(30, 6).U(0, 2).U(0, 3).U(0, 1).U(0, 19);
  testing::PayloadBuilder statics;
  statics.U(5, 6).U(0, 2).U(kMmsi, 30).U(0, 2).U(9123456, 30).T("DABC", 7).T("SEAGULL", 20).U(70, 8);
  statics.U(100, 9).U(20, 9).U(6, 6).U(6, 6).U(1, 4).U(0, 20).U(60, 8).T("KIEL", 20).U(0, 1).U(0, 1);
  const std::string payload = statics.Armoured();
  ASSERT_EQ(statics.Bits(), 424);
  const std::string vdm1 = WithNmeaChecksum("!AIVDM,2,1,7,A," + payload.substr(0, 60) + ",0");
  const std::string vdm2 = WithNmeaChecksum("!AIVDM,2,2,7,A," + payload.substr(60) + "," +
                                            std::to_string(statics.FillBits()));
  // The port's sentences are taken in the order they came: the ship is in
  // the target table before its static report.
  com1.Write(WithNmeaChecksum("!AIVDM,1,1,,A," + position.Armoured() + ",0"));
  com1.Write(vdm1 + vdm2);
  // A safety broadcast of the same ship: kept in the user database's info
  // file under the time it was stored, and shown in the target window.
  testing::PayloadBuilder safety;
  safety.U(14, 6).U(0, 2).U(kMmsi, 30).U(0, 2).T("ICE IN THE FAIRWAY", 18);
  auto targetWindowShown = [] {
    const win::HWND w = win::FindWindow("TArpaDlg", nullptr);
    return w != 0 && win::IsWindowVisible(w);
  };
  ASSERT_FALSE(targetWindowShown()) << "the target window before the broadcast\n" << morvo.Log();
  const int64_t sentAt = std::time(nullptr);
  com1.Write(WithNmeaChecksum("!AIVDM,1,1,,A," + safety.Armoured() + "," + std::to_string(safety.FillBits())));
  // The window shows it once it was taken (after the reports before it).
  ASSERT_TRUE(WaitUntil(targetWindowShown, 120s)) << "no target window with the broadcast\n" << morvo.Log();
  CloseAndExpectCleanExit(morvo);

  UserDatabaseInfo info;
  ASSERT_EQ(info.Open((folder_ / "Data_A" / "info").string()), 0);
  std::string message;
  for (int64_t t = sentAt - 2; t <= std::time(nullptr) && message.empty(); ++t) {
    std::vector<uint8_t> data;
    if (info.ReadData(static_cast<int32_t>(t), 0, data) == 0) message.assign(data.begin(), data.end());
  }
  info.Close();
  EXPECT_NE(message.find("Bd.Safe\nICE IN THE FAIRWAY"), std::string::npos) << message;

  AisShipDatabase ships;
  ASSERT_EQ(ships.Open((folder_ / "Replay" / "aisinfo").string()), 0);
  AisShipEntry entry;
  ASSERT_TRUE(ships.Find(kMmsi, entry)) << morvo.Log();
  EXPECT_EQ(entry.block.imo, 9123456);
  EXPECT_EQ(std::string(entry.block.name).substr(0, 7), "SEAGULL");
}

// Own ship under way records its track in the user database. A program
// killed while recording restarts with the track's points intact and
// records on in a new track object.
TEST_F(MorvoProcessTest, AKilledProgramRestartsWithItsTrackIntact) {
  testing::Pty com1;
  ASSERT_TRUE(com1.ok());
  WriteText("Ports.ini", "[Ports]\r\nCOM1=" + com1.path() + "\r\n");
  WriteText("Pelagrin.ini",
            "[ShipData]\r\nmmsi=257123450\r\nscreen_size=24\r\n"
            "[NmeaPort]\r\nsensor_port_1=1\r\nsensor_id_1=1\r\nsensor_port_12=1\r\n"
            "port_active_1=1\r\nport_alarm=255\r\n");
  const std::string fix = WithNmeaChecksum("$GPGGA,120000,5402.500,N,01003.250,E,1,08,0.9,,M,,M,,") +
                          WithNmeaChecksum("$GPRMC,120000,A,5402.500,N,01003.250,E,10.0,090.0,140717,,,A");
  // The 10 s timer starts the day's track with its first point.
  auto sailUntilRecorded = [&](Child& morvo) {
    return WaitUntil(
        [&] {
          com1.Write(fix);
          com1.Read(1 << 16, 200);
          return morvo.Log().find("track recording: track") != std::string::npos;
        },
        60s);
  };
  {
    Child morvo({KOVREN_MORVO3, "/NOSPLASH"}, Env(), LogPath("track1.log"));
    ASSERT_TRUE(WaitUntil([] { return RunningCopy() != 0; }, 60s)) << morvo.Log();
    ASSERT_TRUE(sailUntilRecorded(morvo)) << morvo.Log();
    morvo.Kill();
  }
  auto tracks = [&] {
    util::SetProgramFolder(folder_.str());
    std::vector<std::pair<uint32_t, size_t>> found;  // track id, points
    if (!InitUserDatabase()) return found;
    for (uint32_t id = 1001; id < 11000 && found.size() < 10; ++id) {
      IdRecord track;
      if (ReadIdRecord(kObjTrack, id, track) != 0) continue;
      size_t n = 0;
      ReadObjectPoints(id, [&](const PointRecord& p) {
        EXPECT_NEAR(p.lat, 54 * 600000 + 25000, 1) << "54 02.500 N";
        ++n;
        return true;
      });
      found.emplace_back(id, n);
    }
    CloseUserDatabase();
    util::SetProgramFolder("");
    return found;
  };
  const auto afterKill = tracks();
  ASSERT_EQ(afterKill.size(), 1u);
  EXPECT_GE(afterKill[0].second, 1u) << "the points written before the kill";
  {
    Child morvo({KOVREN_MORVO3, "/NOSPLASH"}, Env(), LogPath("track2.log"));
    ASSERT_TRUE(WaitUntil([] { return RunningCopy() != 0; }, 60s)) << morvo.Log();
    ASSERT_TRUE(sailUntilRecorded(morvo)) << morvo.Log();
    CloseAndExpectCleanExit(morvo);
  }
  const auto afterRestart = tracks();
  ASSERT_EQ(afterRestart.size(), 2u);
  EXPECT_EQ(afterRestart[0], afterKill[0]) << "the killed run's track is unchanged";
  EXPECT_GE(afterRestart[1].second, 2u) << "the new track, closed at the end";
}

// The alert manager hears the alarm port: an alert command (ACN) for an
// alert it does not hold is answered with a refusal (ARC) on the same port.
TEST_F(MorvoProcessTest, AlertCommandOnTheAlarmPortIsAnsweredByTheAlertManager) {
  testing::Pty com1;
  ASSERT_TRUE(com1.ok());
  WriteText("Ports.ini", "[Ports]\r\nCOM1=" + com1.path() + "\r\n");
  WriteText("Pelagrin.ini",
            "[ShipData]\r\nmmsi=257123450\r\nscreen_size=24\r\nalarm_com_type=2\r\n"
            "[NmeaPort]\r\nport_active_1=1\r\nport_alarm=0\r\n");
  Child morvo({KOVREN_MORVO3, "/NOSPLASH"}, Env(), LogPath("alarm.log"));
  ASSERT_TRUE(WaitUntil([] { return RunningCopy() != 0; }, 60s)) << morvo.Log();
  // The manager's first alert list and heartbeat: it is running.
  std::string out;
  ASSERT_TRUE(WaitUntil(
      [&] {
        out += com1.Read(1 << 16, 200);
        return out.find("$EIHBT,") != std::string::npos;
      },
      60s))
      << out << morvo.Log();
  com1.Write(WithNmeaChecksum("$IIACN,120000,,10001,1,A,C"));
  const bool answered = WaitUntil(
      [&] {
        out += com1.Read(1 << 16, 200);
        return out.find(",10001,1,A*") != std::string::npos && out.find("$EIARC,") != std::string::npos;
      },
      120s);
  EXPECT_TRUE(answered) << out << morvo.Log();
  CloseAndExpectCleanExit(morvo);
}

// A position sensor that stops: once its time-out has run out the alert
// manager reports the loss of position 1 (alarm 263, identifier 10263, in the default legacy
// mode) on the alarm port in ALF mode, and again as rectified when the
// sensor sends once more.
TEST_F(MorvoProcessTest, StoppedPositionSensorRaisesItsLossAlertOnTheAlarmPort) {
  testing::Pty com1, com2;
  ASSERT_TRUE(com1.ok() && com2.ok());
  WriteText("Ports.ini", "[Ports]\r\nCOM1=" + com1.path() + "\r\nCOM2=" + com2.path() + "\r\n");
  WriteText("Pelagrin.ini",
            "[ShipData]\r\nmmsi=257123450\r\nscreen_size=24\r\nalarm_com_type=2\r\n"
            "[NmeaPort]\r\nsensor_port_1=1\r\nsensor_id_1=1\r\nport_active_1=1\r\n"
            "port_active_2=1\r\nport_alarm=1\r\n");
  Child morvo({KOVREN_MORVO3, "/NOSPLASH"}, Env(), LogPath("poslost.log"));
  ASSERT_TRUE(WaitUntil([] { return RunningCopy() != 0; }, 60s)) << morvo.Log();
  const std::string gga = WithNmeaChecksum("$GPGGA,120000,5402.500,N,01003.250,E,1,08,0.9,,M,,M,,");
  std::string alarmOut;
  // The manager runs: its heartbeat is on the alarm port.
  ASSERT_TRUE(WaitUntil(
      [&] {
        com1.Write(gga);
        alarmOut += com2.Read(1 << 16, 200);
        return alarmOut.find("$EIHBT,") != std::string::npos;
      },
      60s))
      << alarmOut << morvo.Log();
  auto lastSent = std::chrono::steady_clock::now();
  for (int i = 0; i < 10; ++i) {
    com1.Write(gga);
    lastSent = std::chrono::steady_clock::now();
    alarmOut += com2.Read(1 << 16, 200);
  }
  EXPECT_EQ(alarmOut.find(",KOV,10263,"), std::string::npos) << "no loss while the sensor sends:\n" << alarmOut;
  // The sensor stops: once its 10 s time-out has been counted down by the
  // 1 s tick the alert comes; not before (nine tick periods at the least,
  // a margin for the timer), and on a busy machine somewhat later.
  const std::string lost = ReadLineWith(com2, ",KOV,10263,", 40s, alarmOut);
  ASSERT_FALSE(lost.empty()) << alarmOut << morvo.Log();
  EXPECT_GE(std::chrono::steady_clock::now() - lastSent, 8s) << "the loss came before the sensor's time-out";
  EXPECT_EQ(lost.rfind("$EIALF,", 0), 0u) << lost;
  EXPECT_NE(lost.find(",A,V,"), std::string::npos) << "an active alarm: " << lost;
  // It sends again: the alert is reported rectified.
  std::string back;
  ASSERT_TRUE(WaitUntil(
      [&] {
        com1.Write(gga);
        alarmOut += com2.Read(1 << 16, 200);
        for (size_t at = alarmOut.find(",KOV,10263,"); at != std::string::npos; at = alarmOut.find(",KOV,10263,", at + 1)) {
          const size_t start = alarmOut.rfind('$', at);
          const std::string line = alarmOut.substr(start, alarmOut.find('\n', at) - start);
          if (line.rfind("$EIALF,", 0) == 0 && line.find(",A,U,") != std::string::npos) back = line;
        }
        return !back.empty();
      },
      120s))
      << alarmOut;
  CloseAndExpectCleanExit(morvo);
}

// Under Xvfb the demo station with its own ship in the synthetic cell
// (position sentences on a pseudo-terminal) reaches the ready state and
// the screen shows the chart: the island's land colour and the depth areas'
// blues in the chart panel.
TEST_F(MorvoProcessTest, DemoChartIsOnTheScreenUnderXvfb) {
  if (!testing::Xvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed";
  MakeDemo();
  testing::Pty com1;
  SerialPortOnPty(com1, kGpsOnCom1);
  testing::Xvfb xvfb;
  ASSERT_TRUE(xvfb.ok()) << xvfb.error();
  const std::string display = xvfb.display();
  Child morvo(MorvoUnderXvfb(display), Env("xcb"), LogPath("screen.log"));
  ASSERT_TRUE(WaitUntil([] { return RunningCopy() != 0; }, 60s)) << morvo.Log();
  // South of the island, inside the cell.
  const std::string gga = WithNmeaChecksum("$GPGGA,120000,5905.000,N,01039.000,E,1,08,0.9,,M,,M,,");
  int land = 0, depth = 0;
  const bool shown = WaitUntil(
      [&] {
        com1.Write(gga);
        com1.Drain(100);
        const ScreenCapture cap = CaptureScreen(display, 1280, 1024);
        if (cap.pixels.empty()) return false;
        land = depth = 0;
        // The chart panel: below the toolbar, left of the data panel.
        for (int y = 60; y < 1000; y += 4)
          for (int x = 10; x < 1000; x += 4) {
            const uint32_t c = cap.At(x, y);
            const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), b = int(c & 0xFF);
            if (r > b + 40 && g > b + 20) ++land;     // the island's buff
            if (b > r + 40 && b > 150) ++depth;       // the depth areas' blues
          }
        return land > 100 && depth > 10000;
      },
      60s);
  EXPECT_TRUE(shown) << "land samples " << land << ", depth samples " << depth << "\n" << morvo.Log();
  EXPECT_EQ(morvo.Log().find("<MessageBox>"), std::string::npos) << morvo.Log();
  CloseAndExpectCleanExit(morvo);
}

// Under Xvfb the demo station draws the user database's objects over the
// chart: a red area stored around the own ship before the start is drawn as
// its outline in the red of the user-object colour table, with the chart
// readable inside it.
TEST_F(MorvoProcessTest, UserObjectsOnTheDemoChartUnderXvfb) {
  if (!testing::Xvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed";
  MakeDemo();
  util::SetProgramFolder(folder_.str());
  ASSERT_TRUE(InitUserDatabase());
  IdBuffer = {};
  IdBuffer.type = kObjLine;
  IdBuffer.id = 10001;
  IdBuffer.kind = 1;
  IdBuffer.lat1 = DegreesToUnits(59.06);
  IdBuffer.lon1 = DegreesToUnits(10.60);
  IdBuffer.time = static_cast<uint32_t>(std::time(nullptr));
  ASSERT_EQ(AddIdRecordMovingEast(), 0);
  const double corners[][2] = {{59.06, 10.60}, {59.11, 10.60}, {59.11, 10.70}, {59.06, 10.70}};
  for (int i = 0; i < 4; ++i) {
    PointBuffer = {};
    PointBuffer.id = 10001;
    PointBuffer.number = static_cast<uint16_t>(i + 1);
    PointBuffer.lat = DegreesToUnits(corners[i][0]);
    PointBuffer.lon = DegreesToUnits(corners[i][1]);
    if (i == 0) PointBuffer.w[kPtCpValue] = 9999;  // an area
    ASSERT_NE(SavePoint(), SavePointResult::Failed);
  }
  CloseUserDatabase();
  util::SetProgramFolder("");
  testing::Pty com1;
  SerialPortOnPty(com1, kGpsOnCom1);
  testing::Xvfb xvfb;
  ASSERT_TRUE(xvfb.ok()) << xvfb.error();
  const std::string display = xvfb.display();
  Child morvo(MorvoUnderXvfb(display), Env("xcb"), LogPath("userobjects.log"));
  ASSERT_TRUE(WaitUntil([] { return RunningCopy() != 0; }, 60s)) << morvo.Log();
  const std::string gga = WithNmeaChecksum("$GPGGA,120000,5905.000,N,01039.000,E,1,08,0.9,,M,,M,,");
  int red = 0, spread = 0;
  ScreenCapture last;
  const bool shown = WaitUntil(
      [&] {
        com1.Write(gga);
        com1.Drain(100);
        const ScreenCapture cap = CaptureScreen(display, 1280, 1024);
        if (cap.pixels.empty()) return false;
        last = cap;
        red = spread = 0;
        for (int y = 60; y < 1000; ++y)
          for (int x = 10; x < 1000; ++x) {
            const bool isRed = (cap.At(x, y) & 0xFFFFFF) == 0xFF0000;
            red += isRed;
            spread += isRed && x % 4 == 0 && y % 4 == 0;
          }
        return red > 1000;
      },
      60s);
  EXPECT_TRUE(shown) << "red pixels " << red << "\n" << morvo.Log();
  // An outline, not a fill: a filled area gave thousands of samples on a
  // 4-pixel grid.
  EXPECT_LT(spread, 2000) << "the chart is covered";
  SaveCapturePng(last, "user-objects/red-area-on-the-demo-chart.png");
  CloseAndExpectCleanExit(morvo);
}

// A running fix with the mouse: the calculator from its tool button, "Auto
// 2xLOP" with "Auto DR", two bearing lines taken on the chart with two
// clicks each; the fix at their crossing stores the EP, puts the own ship
// there on dead reckoning and writes the DR log.
TEST_F(MorvoProcessTest, ARunningFixWithTheMouseMovesTheOwnShipAndWritesTheDrLogUnderXvfb) {
  if (!testing::Xvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed";
  // Where the calculator's controls lie in its window (the same style and
  // fonts as on the X display).
  auto offsetOf = [](vcl::TControl* c, vcl::TForm* f) {
    const vcl::TPoint a = c->ClientToScreen(vcl::TPoint(0, 0)), o = f->ClientToScreen(vcl::TPoint(0, 0));
    return std::pair<int, int>(a.x - o.x + c->Width / 2, a.y - o.y + c->Height / 2);
  };
  std::pair<int, int> autoLop, autoDr;
  {
    TMarCalc calc(nullptr);
    calc.Show();
    autoLop = offsetOf(calc.btnAutoLop, &calc);
    autoDr = offsetOf(calc.ckAutoDr, &calc);
    autoDr.first = autoDr.first - calc.ckAutoDr->Width / 2 + 8;  // the box itself
    calc.Hide();
  }
  MakeDemo();
  testing::Pty com1;
  SerialPortOnPty(com1, kGpsOnCom1);
  testing::Xvfb xvfb;
  ASSERT_TRUE(xvfb.ok()) << xvfb.error();
  const std::string display = xvfb.display();
  Child morvo(MorvoUnderXvfb(display), Env("xcb"), LogPath("runningfix.log"));
  ASSERT_TRUE(WaitUntil([] { return RunningCopy() != 0; }, 60s)) << morvo.Log();
  ASSERT_TRUE(WaitUntil([&] { return std::filesystem::is_directory(folder_ / "Replay"); }, 120s)) << morvo.Log();
  // A position first, until the own ship shows in the middle of the demo
  // chart: the chart view is then up and projects the clicks. The sensor
  // then falls silent.
  const std::string gga = WithNmeaChecksum("$GPGGA,120000,5905.000,N,01039.000,E,1,08,0.9,,M,,M,,");
  ASSERT_TRUE(WaitUntil(
      [&] {
        com1.Write(gga);
        com1.Drain(100);
        const ScreenCapture c = CaptureScreen(display, 1280, 1024);
        if (c.pixels.empty()) return false;
        for (const auto& [x, y] : FindOwnShipSigns(c))
          if (std::abs(x - 510) <= 40 && std::abs(y - 530) <= 40) return true;
        return false;
      },
      60s))
      << "no own ship on the chart\n" << morvo.Log();
  ScreenCapture cap;
  ASSERT_TRUE(WaitForStartUpScreen(morvo, display, cap)) << morvo.Log();
  // "Calc": the 18th of the 28 tool buttons. The window opens at its place
  // over the chart (600, 100; no window manager, so no frame).
  constexpr int kButtonWidth = (1280 - 202) / 28;
  const int left = 600, top = 100;
  const Area calculator{left + 10, top + 10, left + 400, top + 300};
  ASSERT_TRUE(ClickAndWaitForChange(display, 17 * kButtonWidth + kButtonWidth / 2, 18, calculator, cap, 30s, 2000 * 16))
      << "no calculator window\n" << morvo.Log();
  // Each click waits for what it shows: the button down and the box
  // enabled, then ticked, in the calculator.
  ASSERT_TRUE(ClickAndWaitForChange(display, left + autoLop.first, top + autoLop.second, calculator, cap))
      << "no \"Auto 2xLOP\" down\n" << morvo.Log();
  ASSERT_TRUE(ClickAndWaitForChange(display, left + autoDr.first, top + autoDr.second, calculator, cap))
      << "no \"Auto DR\" ticked\n" << morvo.Log();
  // Two bearings crossing at (300, 550), away from the chart's middle where
  // the own ship is put when the first line is taken. The pointer goes to
  // each place first, until the data panel shows its position and the
  // program's ticks have taken it (the pointer last stood above the chart,
  // where a click would move the chart). The first click of a line holds
  // the bearing tool ("Brg", the 17th tool button, down and disabled), the
  // second takes the line and releases it.
  const Area readout{980, 710, 1280, 755};
  const Area bearingButton{16 * kButtonWidth + 2, 2, 17 * kButtonWidth - 2, 34};
  const std::pair<int, int> clicks[] = {{100, 350}, {500, 750}, {100, 750}, {500, 350}};
  for (const auto& [x, y] : clicks) {
    ASSERT_TRUE(MoveAndWaitForChange(display, x, y, readout, cap))
        << "no pointer position for (" << x << ", " << y << ")\n" << morvo.Log();
    ASSERT_TRUE(ClickAndWaitForChange(display, x, y, bearingButton, cap))
        << "the bearing tool did not change at the click at (" << x << ", " << y << ")\n" << morvo.Log();
  }
  std::vector<std::pair<int, int>> signs;
  const bool moved = WaitUntil(
      [&] {
        cap = CaptureScreen(display, 1280, 1024);
        if (cap.pixels.empty()) return false;
        signs = FindOwnShipSigns(cap);
        for (const auto& [x, y] : signs)
          if (std::abs(x - 300) <= 4 && std::abs(y - 550) <= 4) return true;
        return false;
      },
      120s);
  testing::SaveCapturePng(cap, std::string(KOVREN_ARTEFACT_DIR) + "/morvo3-running-fix.png");
  std::string signText;
  for (const auto& [x, y] : signs) signText += " (" + std::to_string(x) + "," + std::to_string(y) + ")";
  EXPECT_TRUE(moved) << "own-ship signs at" << signText << "\n" << morvo.Log();
  std::string log;
  // "\Log\DRyymmdd.txt", whatever the letter case of the log folder.
  WaitUntil(
      [&] {
        for (const auto& dir : std::filesystem::directory_iterator(folder_.path())) {
          std::string name = dir.path().filename().string();
          for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
          if (name != "log" || !dir.is_directory()) continue;
          for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            if (e.path().filename().string().rfind("DR", 0) == 0) util::ReadFileString(e.path().string(), log);
        }
        return log.find("Auto DR") != std::string::npos;
      },
      120s);
  std::string found;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder_.path()))
    if (e.path().filename().string().rfind("DR", 0) == 0) found += e.path().string() + "\n";
  EXPECT_NE(log.find("Auto DR start from LOP's"), std::string::npos) << log << "\nfiles:\n" << found;
  EXPECT_NE(log.find("EBL 1"), std::string::npos) << log;
  EXPECT_NE(log.find("EBL 2"), std::string::npos) << log;
  CloseAndExpectCleanExit(morvo);
}

// The bearing tool with a set bearing and range: "Brg", then two clicks
// on its panel in the data panel bring up the panel with the bearing and
// range edits (000.0 degrees, 1 NM); the chart shows the line and ring
// from the own ship with them. A right click on the chart takes the
// click's bearing and distance: the line now runs from the own ship to the
// click, and the line to the north is gone.
TEST_F(MorvoProcessTest, ARightClickSetsTheBearingLineToTheClickUnderXvfb) {
  if (!testing::Xvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed";
  MakeDemo();
  testing::Pty com1;
  SerialPortOnPty(com1, kGpsOnCom1);
  testing::Xvfb xvfb;
  ASSERT_TRUE(xvfb.ok()) << xvfb.error();
  const std::string display = xvfb.display();
  Child morvo(MorvoUnderXvfb(display), Env("xcb"), LogPath("bearing-line.log"));
  ASSERT_TRUE(WaitUntil([] { return RunningCopy() != 0; }, 60s)) << morvo.Log();
  const std::string gga = WithNmeaChecksum("$GPGGA,120000,5905.000,N,01039.000,E,1,08,0.9,,M,,M,,");
  std::optional<testing::SentenceFeeder> feeder(std::in_place, com1, gga, 200);
  ScreenCapture cap;
  std::vector<std::pair<int, int>> signs;
  ASSERT_TRUE(WaitUntil(
      [&] {
        cap = CaptureScreen(display, 1280, 1024);
        return !cap.pixels.empty() && !(signs = FindOwnShipSigns(cap)).empty();
      },
      60s))
      << "no own ship on the chart\n" << morvo.Log();
  ASSERT_TRUE(WaitForStartUpScreen(morvo, display, cap)) << morvo.Log();
  signs = FindOwnShipSigns(cap);
  ASSERT_FALSE(signs.empty());
  const int shipX = signs.front().first, shipY = signs.front().second;
  // "Brg": the 17th of the 28 tool buttons. Its panel comes up in the data
  // panel on the right: the topmost rows there that changed.
  constexpr int kButtonWidth = (1280 - 202) / 28;
  const Area dataPanel{1030, 400, 1160, 1000};
  const ScreenCapture before = cap;
  ASSERT_TRUE(ClickAndWaitForChange(display, 16 * kButtonWidth + kButtonWidth / 2, 18, dataPanel, cap))
      << "no bearing panel\n" << morvo.Log();
  int panelTop = -1;
  for (int y = dataPanel.top; y < dataPanel.bottom && panelTop < 0; ++y)
    for (int x = dataPanel.left; x < dataPanel.right; ++x)
      if (cap.At(x, y) != before.At(x, y) && !testing::InClockArea(x, y)) {
        panelTop = y;
        break;
      }
  ASSERT_GE(panelTop, 0);
  // Two clicks on the panel's face, right of its texts: the second variant,
  // then the one with the edits.
  const int faceX = 1130, faceY = panelTop + 8;
  ScreenCapture second;
  ASSERT_TRUE(ClickOnScreen(display, faceX, faceY));
  ASSERT_TRUE(SettleArea(display, dataPanel, second)) << morvo.Log();
  ASSERT_TRUE(ClickAndWaitForChange(display, faceX, faceY, Area{1020, panelTop, 1280, panelTop + 80}, cap))
      << "no panel with the set bearing and range\n" << morvo.Log();
  // The line to the north (000.0 degrees, 1 NM) is drawn.
  ASSERT_TRUE(SettleArea(display, kChartPanel, cap)) << morvo.Log();
  testing::SaveCapturePng(cap, "bearing-line/set-bearing-north.png");
  // The click: up and left of the own ship, the pointer there first.
  const int clickX = shipX - 220, clickY = shipY - 160;
  ASSERT_TRUE(MoveAndWaitForChange(display, clickX, clickY, Area{980, 710, 1280, 755}, cap)) << morvo.Log();
  ASSERT_TRUE(SettleArea(display, kChartPanel, cap)) << morvo.Log();
  const ScreenCapture north = cap;
  ASSERT_TRUE(ClickOnScreen(display, clickX, clickY, true, 3));
  // Pixels along a segment from the own ship (leaving out the sign and the
  // ends) that differ from the chart before the right click.
  auto changedAlong = [](const ScreenCapture& a, const ScreenCapture& b, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int i = 10; i <= 90; ++i) {
      const int x = x0 + (x1 - x0) * i / 100, y = y0 + (y1 - y0) * i / 100;
      bool changed = false;
      for (int dy = -2; dy <= 2 && !changed; ++dy)
        for (int dx = -2; dx <= 2 && !changed; ++dx) changed = a.At(x + dx, y + dy) != b.At(x + dx, y + dy);
      n += changed;
    }
    return n;
  };
  int toClick = 0, toNorth = 0;
  const bool moved = WaitUntil(
      [&] {
        std::this_thread::sleep_for(500ms);
        cap = CaptureScreen(display, 1280, 1024);
        if (cap.pixels.empty()) return false;
        toClick = changedAlong(cap, north, shipX, shipY, clickX, clickY);
        toNorth = changedAlong(cap, north, shipX, shipY, shipX, std::max(50, shipY - 300));
        return toClick > 40 && toNorth > 20;
      },
      120s);
  testing::SaveCapturePng(cap, "bearing-line/set-bearing-to-the-click.png");
  EXPECT_TRUE(moved) << "along the line to the click " << toClick << " of 81 changed, along the old line " << toNorth
                     << "\n" << morvo.Log();
  CloseAndExpectCleanExit(morvo);
}

// A search pattern from the route bar: "Route", then "SAR" opens the
// search dialog in the top row; its "Route" button builds the sector
// around the own ship into a route of the user database named "S.A.R."
// (15 points with the dialog's two iterations, from the own ship and back).
TEST_F(MorvoProcessTest, ASearchPatternFromTheRouteBarIsStoredAsARouteUnderXvfb) {
  if (!testing::Xvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed";
  std::pair<int, int> routeButton;
  {
    TSarDlg dlg(nullptr);
    dlg.Show();
    const vcl::TPoint a = dlg.btnRoute->ClientToScreen(vcl::TPoint(0, 0)), o = dlg.ClientToScreen(vcl::TPoint(0, 0));
    routeButton = {a.x - o.x + dlg.btnRoute->Width / 2, a.y - o.y + dlg.btnRoute->Height / 2};
    dlg.Hide();
  }
  MakeDemo();
  testing::Pty com1;
  SerialPortOnPty(com1, kGpsOnCom1);
  testing::Xvfb xvfb;
  ASSERT_TRUE(xvfb.ok()) << xvfb.error();
  const std::string display = xvfb.display();
  Child morvo(MorvoUnderXvfb(display), Env("xcb"), LogPath("search-pattern.log"));
  ASSERT_TRUE(WaitUntil([] { return RunningCopy() != 0; }, 60s)) << morvo.Log();
  const std::string gga = WithNmeaChecksum("$GPGGA,120000,5905.000,N,01039.000,E,1,08,0.9,,M,,M,,");
  std::optional<testing::SentenceFeeder> feeder(std::in_place, com1, gga, 200);
  ScreenCapture before;
  ASSERT_TRUE(WaitForStartUpScreen(morvo, display, before)) << morvo.Log();
  constexpr int kButtonWidth = (1280 - 202) / 28;
  auto routeBar = [](int index) { return 2 + index * 34 + 16; };
  constexpr int kBarY = 36 + 16;
  // "Route" shows the route bar under the tool bar; the screen with it is
  // the one the preview is compared with.
  ASSERT_TRUE(ClickAndWaitForChange(display, 14 * kButtonWidth + kButtonWidth / 2, 18, Area{0, 36, kChartPanel.right, 70}, before))
      << "no route bar\n" << morvo.Log();
  ScreenCapture previous = before;
  ASSERT_TRUE(testing::SettleScreen(display, before, previous)) << morvo.Log();
  ASSERT_TRUE(ClickOnScreen(display, routeBar(18), kBarY));  // "SAR"
  win::HWND dialog = 0;
  ASSERT_TRUE(WaitUntil(
      [&] { return (dialog = win::FindWindow("TSarDlg", "S. A. R.")) != 0 && win::IsWindowVisible(dialog); }, 120s))
      << morvo.Log();
  // The preview: the sector's lines around the own ship in the middle of
  // the chart (the dialog lies left of and above that box).
  ScreenCapture cap;
  int changed = 0;
  const bool previewed = WaitUntil(
      [&] {
        std::this_thread::sleep_for(500ms);
        cap = CaptureScreen(display, 1280, 1024);
        if (cap.pixels.empty()) return false;
        changed = 0;
        for (int y = 400; y < 660; ++y)
          for (int x = 380; x < 640; ++x) changed += cap.At(x, y) != before.At(x, y);
        return changed > 600;
      },
      120s);
  testing::SaveCapturePng(cap, std::string(KOVREN_ARTEFACT_DIR) + "/morvo3-search-pattern.png");
  EXPECT_TRUE(previewed) << "changed " << changed << "\n" << morvo.Log();
  // The dialog in the top row: at the chart's left, under the tool bar and
  // the open route bar (32 pixels), not over the bar's buttons (no window
  // manager, so no frame).
  ASSERT_TRUE(ClickOnScreen(display, routeButton.first, 36 + 32 + routeButton.second));
  EXPECT_TRUE(WaitUntil([&] { return !win::IsWindowVisible(dialog); }, 120s)) << "the dialog stays\n" << morvo.Log();
  feeder.reset();  // the sensor stops before the program closes
  CloseAndExpectCleanExit(morvo);

  util::SetProgramFolder(folder_.str());
  ASSERT_TRUE(InitUserDatabase());
  std::vector<IdRecord> routes;
  {
    std::array<uint8_t, kIdRecordSize> buffer{};
    std::array<uint8_t, 6> key{};
    key[0] = static_cast<uint8_t>(kObjRoute);
    int rc = UserDb.id.GetGTERecord(UserDb.id.TransformKey(kIdKeyTypeId, key), buffer);
    while (rc == isam::NoError) {
      const IdRecord r = IdRecord::Decode(buffer);
      if (r.type != kObjRoute) break;
      if (r.Name() == "S.A.R.") routes.push_back(r);
      rc = UserDb.id.NextRecord(kIdKeyTypeId, buffer);
    }
  }
  ASSERT_EQ(routes.size(), 1u) << morvo.Log();
  std::vector<PointRecord> points;
  ReadObjectPoints(routes[0].id, [&](const PointRecord& p) {
    points.push_back(p);
    return true;
  });
  CloseUserDatabase();
  util::SetProgramFolder("");
  ASSERT_EQ(points.size(), 15u);
  // From the own ship (59 05 N, 10 39 E) and back to it.
  for (const PointRecord* p : {&points.front(), &points.back()}) {
    EXPECT_NEAR(p->lat / 600000.0, 59 + 5 / 60.0, 0.0002);
    EXPECT_NEAR(p->lon / 600000.0, 10 + 39 / 60.0, 0.0002);
  }
}

// Under Xvfb the demo station shows the information overlay's notices over
// the demo chart, with and without the splash ("/NOSPLASH" must not switch
// the overlay off): the EP notice's blue (RESBL) and the T notice's red
// (CHRED) hatching in the chart panel, which the chart alone never has in
// such amounts.
TEST_F(MorvoProcessTest, OverlayNoticesOnTheDemoChartUnderXvfb) {
  if (!testing::Xvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed";
  MakeDemo();
  MakeDemoOverlay();
  for (const char* splash : {"/NOSPLASH", ""}) {
    SCOPED_TRACE(*splash ? splash : "with the splash");
    testing::Pty com1;
    SerialPortOnPty(com1, kGpsOnCom1);
    testing::Xvfb xvfb;
    ASSERT_TRUE(xvfb.ok()) << xvfb.error();
    const std::string display = xvfb.display();
    Child morvo(MorvoUnderXvfb(display, *splash ? std::vector<std::string>{splash} : std::vector<std::string>{}),
                Env("xcb"), LogPath(*splash ? "overlay-nosplash.log" : "overlay-splash.log"));
    ASSERT_TRUE(WaitUntil([] { return RunningCopy() != 0; }, 60s)) << morvo.Log();
    // The own ship in the middle of the notices.
    const std::string gga = WithNmeaChecksum("$GPGGA,120000,5905.000,N,01039.000,E,1,08,0.9,,M,,M,,");
    int blue = 0, red = 0;
    const bool shown = WaitUntil(
        [&] {
          com1.Write(gga);
          com1.Drain(100);
          const ScreenCapture cap = CaptureScreen(display, 1280, 1024);
          if (cap.pixels.empty()) return false;
          blue = red = 0;
          for (int y = 60; y < 1000; y += 2)
            for (int x = 10; x < 1000; x += 2) {
              const uint32_t c = cap.At(x, y);
              const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), b = int(c & 0xFF);
              if (std::abs(r - 58) <= 3 && std::abs(g - 120) <= 3 && std::abs(b - 240) <= 3) ++blue;
              if (std::abs(r - 241) <= 3 && std::abs(g - 84) <= 3 && std::abs(b - 105) <= 3) ++red;
            }
          return blue > 100 && red > 100;
        },
        60s);
    EXPECT_TRUE(shown) << "RESBL samples " << blue << ", CHRED samples " << red << "\n" << morvo.Log();
    CloseAndExpectCleanExit(morvo);
  }
}

// The operator's inactivity is counted by the program's 1 s tick: under
// Xvfb, with the bridge watch (BNWAS) on COM1, a click on the chart after
// ten quiet seconds is reported as operator activity ("$EIEVE,...Operator
// activity"); a second click a moment later is not, since the count has
// started again from 0.
TEST_F(MorvoProcessTest, OperatorActivityAfterTenQuietSecondsReachesTheBridgeWatchPort) {
  if (!testing::Xvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed";
  MakeDemo();
  std::string ini;
  ASSERT_TRUE(util::ReadFileString((folder_ / "Pelagrin.ini").string(), ini).ok());
  const size_t setup = ini.find("[Setup]\r\n");
  ASSERT_NE(setup, std::string::npos);
  ini.insert(setup + 9, "fitness_alarm_port=1\r\nfitness_alarm_mode=1\r\n");
  WriteText("Pelagrin.ini", ini);
  testing::Pty com1;
  SerialPortOnPty(com1, "port_alarm=255\r\n");
  testing::Xvfb xvfb;
  ASSERT_TRUE(xvfb.ok()) << xvfb.error();
  const std::string display = xvfb.display();
  Child morvo(MorvoUnderXvfb(display), Env("xcb"), LogPath("bnwas.log"));
  ASSERT_TRUE(WaitUntil([] { return RunningCopy() != 0; }, 60s)) << morvo.Log();
  // The 1 s tick counts from the program's start; the ports open with the
  // second start-up stage, and a click lands on the chart once the window
  // shows.
  ScreenCapture cap;
  ASSERT_TRUE(WaitForStartUpScreen(morvo, display, cap)) << morvo.Log();
  using Clock = std::chrono::steady_clock;
  std::string out;
  auto reported = [&](size_t from) {
    out += com1.Read(1 << 16, 20);
    return out.find("Operator activity", from) != std::string::npos;
  };
  // Nobody at the controls: the count alone reports nothing, for twelve
  // seconds by the clock (more than ten counted, with a margin for a late
  // tick on a busy machine).
  EXPECT_TRUE(testing::StaysTrue([&] { return !reported(0); }, 12s)) << "no activity without an operator\n" << out;
  const auto firstAt = Clock::now();
  ASSERT_TRUE(ClickOnScreen(display, 500, 500));
  const std::string first = ReadLineWith(com1, "Operator activity", 30s, out);
  ASSERT_FALSE(first.empty()) << out << "\n" << morvo.Log();
  EXPECT_EQ(first.rfind("$EIEVE,,,Operator activity*", 0), 0u) << first;
  // At once again: the count started again from 0 at the first click and
  // is below ten, so nothing is reported. (Measured: the second click
  // comes well within ten seconds of the first, or the check says
  // nothing.)
  const size_t mark = out.size();
  ASSERT_TRUE(ClickOnScreen(display, 520, 500));
  const auto secondAt = Clock::now();
  ASSERT_LT(secondAt - firstAt, 8s) << "the first report came too late for the second click to be checked";
  EXPECT_TRUE(testing::StaysTrue([&] { return !reported(mark); }, 4s)) << out.substr(mark);
  CloseAndExpectCleanExit(morvo);
}


// The AIS unit on COM1 raises an alarm: the target window opens on the own
// ship's AIS data with the alarm and its red "Ack." button; a click on it
// sends the acknowledgement back to the AIS unit on the same port.
TEST_F(MorvoProcessTest, AnAlarmOfTheAisUnitIsAcknowledgedFromTheTargetWindowUnderXvfb) {
  if (!testing::Xvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed";
  MakeDemo();
  testing::Pty com1;
  SerialPortOnPty(com1, "sensor_port_12=1\r\nport_active_1=1\r\nport_alarm=255\r\n");
  testing::Xvfb xvfb;
  ASSERT_TRUE(xvfb.ok()) << xvfb.error();
  const std::string display = xvfb.display();
  Child morvo(MorvoUnderXvfb(display), Env("xcb"), LogPath("aisalarm.log"));
  ASSERT_TRUE(WaitUntil([] { return RunningCopy() != 0; }, 60s)) << morvo.Log();
  ASSERT_TRUE(WaitUntil([&] { return std::filesystem::is_directory(folder_ / "Replay"); }, 120s)) << morvo.Log();

  // The alarm until the window shows its red acknowledge caption (the port
  // opens with the start-up's second stage).
  const std::string alr = Nmea("$AIALR,120000.00,006,A,V,AIS: Tx malfunction");
  int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
  const bool shown = WaitUntil(
      [&] {
        com1.Write(alr);
        std::this_thread::sleep_for(700ms);
        const ScreenCapture cap = CaptureScreen(display, 1280, 1024);
        if (cap.width == 0) return false;
        // The window stands at the main window's left edge, under the top
        // toolbar; the caption is the only pure red in it.
        for (int y = 0; y < 700; ++y)
          for (int x = 0; x < 300; ++x)
            if (cap.At(x, y) == 0xFF0000) {
              left = std::min(left, x), right = std::max(right, x);
              top = std::min(top, y), bottom = std::max(bottom, y);
            }
        return right >= 0 && right - left < 60 && bottom - top < 30;
      },
      60s);
  ASSERT_TRUE(shown) << "no acknowledge button on the screen (" << left << "," << top << " .. " << right << ","
                     << bottom << ")\n"
                     << morvo.Log();
  std::string out = com1.Read(1 << 16, 100);
  EXPECT_EQ(out.find("$AIACK"), std::string::npos) << "nothing is acknowledged before the click";
  ASSERT_TRUE(ClickOnScreen(display, (left + right) / 2, (top + bottom) / 2));
  const std::string ack = ReadLineWith(com1, "$AIACK", 30s, out);
  ASSERT_FALSE(ack.empty()) << out << "\n" << morvo.Log();
  EXPECT_EQ(ack, Nmea("$AIACK,6"));
  CloseAndExpectCleanExit(morvo);
}

// The columns of a panel's caption on the screen: the first and last column
// of dark (text) pixels inside the rectangle, or {-1, -1} when the rectangle
// shows no text on the button face.
std::pair<int, int> CaptionColumns(const ScreenCapture& cap, int left, int top, int right, int bottom) {
  int first = -1, last = -1;
  for (int x = left; x < right; ++x)
    for (int y = top; y < bottom; ++y) {
      const uint32_t c = cap.At(x, y);
      if ((c >> 16 & 0xFF) + (c >> 8 & 0xFF) + (c & 0xFF) < 200) {
        if (first < 0) first = x;
        last = x;
        break;
      }
    }
  return {first, last};
}

// RadarSource on loopback beside morvo3 on the demo folder under Xvfb: a
// click on the toolbar's "Radar" button connects the overlay ("Radar
// overlay connecting"), and the echoes of the island's coast cover its
// land on the screen while the open sea stays as it was; standby and
// silence bring their messages, silence releases the button, and a new
// click reconnects. The screen with the echoes is kept as a test artefact.
TEST_F(MorvoProcessTest, RadarOverlayOverTheDemoCoastWithItsMessagesUnderXvfb) {
  if (!testing::Xvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed";
  MakeDemo();
  testing::Pty com1;
  SerialPortOnPty(com1, kGpsOnCom1);
  // The radar network on loopback, on a port the kernel handed out to this
  // test (free for datagrams a moment ago: no other test's radar is on it).
  const uint16_t radarPort = testing::FreeLoopbackPort(SOCK_DGRAM);
  ASSERT_GT(radarPort, 0);
  {
    util::TIniFile platform((folder_ / "Platform.ini").string());
    platform.WriteString("Radar", "Group", "239.255.31.7");
    platform.WriteString("Radar", "Port", std::to_string(radarPort));
    platform.WriteString("Radar", "Interface", "127.0.0.1");
  }
  // The demo's echo areas (the island's coast) around an antenna standing
  // at the own ship's position.
  std::string demoScene, scene = "radar 59.0833 10.65\n";
  ASSERT_TRUE(util::ReadFileString(std::string(KOVREN_SOURCE_DIR) + "/demo/radar-scene.txt", demoScene).ok());
  for (size_t at = 0, nl; at < demoScene.size(); at = nl + 1) {
    nl = demoScene.find('\n', at);
    if (nl == std::string::npos) nl = demoScene.size();
    if (demoScene.compare(at, 5, "area ") == 0) scene += demoScene.substr(at, nl - at) + "\n";
  }
  ASSERT_NE(scene.find("\narea "), std::string::npos) << demoScene;
  WriteText("radar-scene.txt", scene);
  testing::RadarSourceProcess radar(
      std::string(KOVREN_BIN_DIR) + "/RadarSource",
      {"--scene", (folder_ / "radar-scene.txt").string(), "--platform-ini", (folder_ / "Platform.ini").string(),
       "--period-ms", "1000", "--sweeps", "1024", "--range-code", "6"},
      LogPath("radar.log"));
  ASSERT_TRUE(radar.WaitFor("ready", 30000)) << radar.Output();

  testing::Xvfb xvfb;
  ASSERT_TRUE(xvfb.ok()) << xvfb.error();
  const std::string display = xvfb.display();
  Child morvo(MorvoUnderXvfb(display), Env("xcb"), LogPath("radar-screen.log"));
  ASSERT_TRUE(WaitUntil([] { return RunningCopy() != 0; }, 60s)) << morvo.Log();
  ASSERT_TRUE(WaitForStartUp(morvo)) << morvo.Log();

  // The own ship kept at the antenna while the screen is watched.
  const std::string gga = WithNmeaChecksum("$GPGGA,120000,5905.000,N,01039.000,E,1,08,0.9,,M,,M,,");
  ScreenCapture cap;
  auto watch = [&](const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    return WaitUntil(
        [&] {
          com1.Write(gga);
          com1.Drain(100);
          cap = CaptureScreen(display, 1280, 1024);
          return !cap.pixels.empty() && done();
        },
        timeout);
  };
  // The chart panel below the alert box and the notices, right of and above
  // the radar panels on the bottom line.
  constexpr int kLeft = 200, kTop = 100, kRight = 960, kBottom = 990;
  // The island's land (its buff), sampled from the chart alone.
  std::vector<std::pair<int, int>> land;
  ScreenCapture chart;
  ASSERT_TRUE(watch(
      [&] {
        land.clear();
        for (int y = kTop; y < kBottom; y += 2)
          for (int x = kLeft; x < kRight; x += 2) {
            const uint32_t c = cap.At(x, y);
            const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), b = int(c & 0xFF);
            if (r > b + 40 && g > b + 40) land.emplace_back(x, y);
          }
        // The same picture twice: the chart is drawn and settled.
        const bool settled = testing::SameScreen(chart, cap);
        chart = cap;
        return land.size() > 500 && settled;
      },
      60s))
      << land.size() << " land samples\n" << morvo.Log();
  int left = kRight, top = kBottom, right = kLeft, bottom = kTop;
  for (auto [x, y] : land) {
    left = std::min(left, x), right = std::max(right, x);
    top = std::min(top, y), bottom = std::max(bottom, y);
  }
  // Echoes: most of the land changed; the sea away from the island
  // (the chart panel outside the island's box and a margin) as it was.
  int echoed = 0, seaChanged = 0;
  auto echoes = [&] {
    echoed = 0;
    for (auto [x, y] : land) echoed += cap.At(x, y) != chart.At(x, y);
    seaChanged = 0;
    for (int y = kTop; y < kBottom; y += 4)
      for (int x = kLeft; x < kRight; x += 4)
        if ((x < left - 40 || x > right + 40 || y < top - 40 || y > bottom + 40) && cap.At(x, y) != chart.At(x, y))
          ++seaChanged;
    return echoed * 10 > int(land.size()) * 7;
  };
  auto noEchoes = [&] {
    echoes();
    return echoed * 20 < int(land.size());
  };
  // The radar message panel on the bottom line, right of the overlay's
  // panel (150 wide), or at the left edge once the layout ran with the
  // overlay's panel gone. It shows where the rows above and below its
  // caption are its face, one colour that the chart had not there; its
  // caption is the dark columns between them, centred in it. The caption's
  // width, 0 while no message shows.
  constexpr int kMsgWidth = 320, kMsgTop = 1024 - 28, kMsgBottom = 1024;
  auto message = [&] {
    for (const int panelLeft : {150, 0}) {
      const int face = kMsgTop + 3, under = kMsgBottom - 4, left = panelLeft + 3, right = panelLeft + kMsgWidth - 3;
      const uint32_t colour = cap.At((left + right) / 2, face);
      int same = 0, total = 0;
      for (int x = left; x < right; ++x)
        for (const int y : {face, under}) {
          ++total;
          same += cap.At(x, y) == colour && chart.At(x, y) != colour;
        }
      if (same * 20 < total * 19) continue;
      const auto [first, last] = CaptionColumns(cap, left, face + 1, right, under);
      const int centre = (first + last) / 2;
      if (first >= 0 && std::abs(centre - (left + right) / 2) <= 6) return last - first;
    }
    return 0;
  };
  auto state = [&] {
    return "message width " + std::to_string(message()) + ", echoed " + std::to_string(echoed) + " of " +
           std::to_string(land.size()) + " land samples, sea changed " + std::to_string(seaChanged) + "\n" +
           radar.Output() + "\n" + morvo.Log();
  };

  // "Radar": 28 tool buttons share 1280 - 202 pixels at 1280 x 1024 (the
  // ARPA buttons leave without ARPA inputs); it is the 22nd.
  constexpr int kButtonWidth = (1280 - 202) / 28;
  const int radarX = 21 * kButtonWidth + kButtonWidth / 2, radarY = 18;
  ASSERT_TRUE(ClickOnScreen(display, radarX, radarY));
  int connecting = 0;
  ASSERT_TRUE(watch([&] { return (connecting = message()) > 0; }, 120s))
      << "no \"connecting\" after the click at (" << radarX << ", " << radarY << "): has the toolbar changed?\n"
      << state();
  ASSERT_TRUE(watch([&] { return echoes() && message() == 0; }, 120s)) << state();
  EXPECT_LT(seaChanged, 20) << state();
  testing::SaveCapturePng(cap, std::string(KOVREN_ARTEFACT_DIR) + "/morvo3-radar-overlay.png");
  // The overlay's slider panel at the bottom left while the button is down.
  constexpr Area kSliders{8, 1024 - 60, 146, 1024 - 4};
  const ScreenCapture withSliders = cap;
  auto slidersGone = [&] {
    return ChangedPixels(cap, withSliders, kSliders) * 2 > (kSliders.right - kSliders.left) * (kSliders.bottom - kSliders.top);
  };

  // Standby: a shorter caption than "Radar overlay connecting", and the
  // echoes go.
  radar.Command("standby");
  ASSERT_TRUE(watch([&] { return message() > 0 && message() < connecting - 10; }, 120s)) << "no standby\n" << state();
  EXPECT_TRUE(watch(noEchoes, 120s)) << state();
  radar.Command("transmit");
  ASSERT_TRUE(watch(echoes, 120s)) << state();
  // Silence: "Radar overlay lost connection to radar", a longer caption,
  // and the overlay off. Not before the radar has been silent for the 3 s
  // in which a radar counts as heard (its sweeps came up to the command);
  // on a busy machine later, as the program polls the radar every 5 s.
  const auto silentAt = std::chrono::steady_clock::now();
  radar.Command("silent");
  const bool lost = watch([&] { return message() > connecting + 30; }, 60s);
  // The screen with the message (or what showed instead) is kept.
  testing::SaveCapturePng(cap, std::string(KOVREN_ARTEFACT_DIR) + "/morvo3-radar-lost-connection.png");
  ASSERT_TRUE(lost) << "no lost connection\n" << state();
  EXPECT_GE(std::chrono::steady_clock::now() - silentAt, 2500ms) << "the silence was told before 3 s had passed";
  EXPECT_TRUE(watch(noEchoes, 120s)) << state();
  // Silence released the button: the slider panel went with it.
  ASSERT_TRUE(watch(slidersGone, 120s)) << "the button stays down after the silence\n" << state();

  // The radar back (its sweeps again: a turn ends after the command) and
  // the button clicked again: the echoes return and the message goes.
  const size_t commanded = radar.Output().size();
  radar.Command("transmit");
  ASSERT_TRUE(WaitUntil([&] { return radar.Output().find("turn ", commanded) != std::string::npos; }, 120s))
      << radar.Output();
  ASSERT_TRUE(ClickOnScreen(display, radarX, radarY));
  EXPECT_TRUE(watch([&] { return echoes() && message() == 0; }, 120s)) << "no reconnection\n" << state();
  testing::SaveCapturePng(cap, std::string(KOVREN_ARTEFACT_DIR) + "/morvo3-radar-reconnected.png");
  CloseAndExpectCleanExit(morvo);
}

// The toolbar's "Weather" button on the demo folder under Xvfb opens the
// weather panel on the bottom edge of the screen: 481 x 255 at the left
// (top tool bar layout), the chart beside and above it untouched; released,
// the button takes the panel away again. The screen with the panel is kept
// as a test artefact.
TEST_F(MorvoProcessTest, WeatherButtonOpensThePanelAtTheBottomUnderXvfb) {
  if (!testing::Xvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed";
  MakeDemo();
  testing::Xvfb xvfb;
  ASSERT_TRUE(xvfb.ok()) << xvfb.error();
  const std::string display = xvfb.display();
  Child morvo(MorvoUnderXvfb(display), Env("xcb"), LogPath("weather-panel.log"));
  ASSERT_TRUE(WaitUntil([] { return RunningCopy() != 0; }, 60s)) << morvo.Log();
  ScreenCapture cap, previous;
  // The screen once the start-up is done and it shows the same picture
  // twice, a second apart.
  auto settle = [&] { return testing::SettleScreen(display, cap, previous); };
  ASSERT_TRUE(WaitForStartUpScreen(morvo, display, cap)) << morvo.Log();
  previous = cap;
  const ScreenCapture without = cap;
  // The share of pixels in a rectangle that differ from the screen without
  // the panel.
  auto changed = [&](int left, int top, int right, int bottom) {
    int n = 0, total = 0;
    for (int y = top; y < bottom; y += 2)
      for (int x = left; x < right; x += 2, ++total) n += cap.At(x, y) != without.At(x, y);
    return double(n) / total;
  };
  // Inside the panel's client area (the panel's top at 1024 - 255 = 769,
  // under its caption), beside it and above it.
  auto panelShown = [&] { return changed(20, 800, 460, 1010) > 0.5; };
  auto besideAndAbove = [&] { return std::max(changed(500, 800, 1000, 1010), changed(20, 600, 460, 760)); };

  // "Weather": the 23rd of the 28 tool buttons (after "Radar").
  constexpr int kButtonWidth = (1280 - 202) / 28;
  const int weatherX = 22 * kButtonWidth + kButtonWidth / 2, weatherY = 18;
  ASSERT_TRUE(ClickOnScreen(display, weatherX, weatherY));
  ASSERT_TRUE(WaitUntil([&] { return settle() && panelShown(); }, 120s))
      << "no panel at the bottom after the click at (" << weatherX << ", " << weatherY << ")\n"
      << morvo.Log();
  testing::SaveCapturePng(cap, std::string(KOVREN_ARTEFACT_DIR) + "/morvo3-weather-panel.png");
  if (besideAndAbove() >= 0.02) testing::SaveCapturePng(without, std::string(KOVREN_ARTEFACT_DIR) + "/morvo3-weather-before.png");
  EXPECT_LT(besideAndAbove(), 0.02);

  ASSERT_TRUE(ClickOnScreen(display, weatherX, weatherY));
  EXPECT_TRUE(WaitUntil([&] { return settle() && changed(20, 800, 460, 1010) < 0.02; }, 120s))
      << "the panel stays after the button was released\n" << morvo.Log();
  CloseAndExpectCleanExit(morvo);
}

// The route transfer's Network.ini of the station (EI0001 on loopback; the
// other station EI0002). Its ports and groups come from fixed ranges, so a
// test with it runs in a network namespace of its own
// (InOwnNetworkNamespace).
constexpr const char* kRouteTransferIni =
    "[Network]\r\nsystem_function_id=EI0001\r\niec_ip=127.0.0.1\r\nbackup_iec_ip=\r\nbrisca_ip=127.0.0.1\r\n"
    "[RTZ]\r\nrtz_transfer_enabled=1\r\nmulticast_port=60024\r\ndestination_sfi=EI0002\r\nimage_device=1\r\n"
    "image_channel=1\r\nrrt_multicast_port=60015\r\n";

// With the route transfer on, the "RTZ transfer" button of the data panel
// shows the transfer window at the bottom left, and hides it again.
TEST_F(MorvoProcessTest, RouteTransferButtonShowsTheTransferWindowUnderXvfb) {
  if (!testing::Xvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed";
  if (!InOwnNetworkNamespace()) return;
  MakeDemo();
  WriteText("Network.ini", kRouteTransferIni);
  testing::Xvfb xvfb;
  ASSERT_TRUE(xvfb.ok()) << xvfb.error();
  const std::string display = xvfb.display();
  Child morvo(MorvoUnderXvfb(display), Env("xcb"), LogPath("route-transfer.log"));
  ASSERT_TRUE(WaitUntil([] { return RunningCopy() != 0; }, 60s)) << morvo.Log();
  win::HWND dialog = 0;
  ASSERT_TRUE(WaitUntil([&] { return (dialog = win::FindWindow("TRTZTransferDlg", " RTZ Route Transfers")) != 0; }, 60s));
  EXPECT_FALSE(win::IsWindowVisible(dialog));
  // The main window's 1 s tick started the transfer: both sides log.
  const std::string log = (folder_ / "Log" / "rtz_transfer.log").string();
  ASSERT_TRUE(WaitUntil(
      [&] {
        std::string text;
        util::ReadFileString(log, text);
        return text.find("Route transmitter starting") != std::string::npos &&
               text.find("Route receiver starting") != std::string::npos;
      },
      60s))
      << morvo.Log();
  ScreenCapture without;
  ASSERT_TRUE(WaitForStartUpScreen(morvo, display, without)) << morvo.Log();
  // "Tools" (the 27th of the 28 tool buttons) opens the tool pages over the
  // right-hand panel; the button is at the top left of their "Data" page.
  // The pages stand at the window's right edge (1280 - 300); "Data" is
  // their fourth tab.
  constexpr int kButtonWidth = (1280 - 202) / 28;
  const Area pages{980, 36, 1280, 1024};
  ScreenCapture shown;
  ASSERT_TRUE(ClickAndWaitForChange(display, 26 * kButtonWidth + kButtonWidth / 2, 18, pages, shown))
      << "no tool pages\n" << morvo.Log();
  ASSERT_TRUE(ClickAndWaitForChange(display, 1159, 49, Area{980, 60, 1280, 1024}, shown))
      << "no \"Data\" page\n" << morvo.Log();
  const int buttonX = 980 + 4 + 60, buttonY = 64 + 2 + 12;
  ASSERT_TRUE(ClickOnScreen(display, buttonX, buttonY));
  ASSERT_TRUE(WaitUntil([&] { return win::IsWindowVisible(dialog); }, 120s))
      << "no transfer window after the click at (" << buttonX << ", " << buttonY << ")\n" << morvo.Log();
  // The window's pages at the bottom left of the screen.
  ScreenCapture cap;
  auto changed = [&] {
    cap = CaptureScreen(display, 1280, 1024);
    int n = 0, total = 0;
    for (int y = 1024 - 180; y < 1014; y += 2)
      for (int x = 40; x < 900; x += 2, ++total) n += cap.At(x, y) != without.At(x, y);
    return double(n) / total;
  };
  EXPECT_TRUE(WaitUntil([&] { return changed() > 0.3; }, 120s)) << morvo.Log();
  testing::SaveCapturePng(cap, std::string(KOVREN_ARTEFACT_DIR) + "/morvo3-route-transfer.png");
  ASSERT_TRUE(ClickOnScreen(display, buttonX, buttonY));
  EXPECT_TRUE(WaitUntil([&] { return !win::IsWindowVisible(dialog); }, 120s)) << morvo.Log();
  CloseAndExpectCleanExit(morvo);
}

// One sentence of the other station (EI0002) on the route transfer's
// sentence channel: a "UdPbC" datagram to the report group on loopback.
void SendPeerSentence(const std::string& sentence) {
  std::string tag = "s:EI0002,n:1";
  uint8_t sum = 0;
  for (char c : tag) sum ^= static_cast<uint8_t>(c);
  char hex[4];
  std::snprintf(hex, sizeof hex, "%02X", sum);
  std::string payload("UdPbC\0", 6);
  payload += "\\" + tag + "*" + hex + "\\" + WithNmeaChecksum(sentence);
  const int s = ::socket(AF_INET, SOCK_DGRAM, 0);
  ASSERT_GE(s, 0);
  in_addr local{};
  local.s_addr = htonl(INADDR_LOOPBACK);
  ::setsockopt(s, IPPROTO_IP, IP_MULTICAST_IF, &local, sizeof local);
  unsigned char ttl = 1;
  ::setsockopt(s, IPPROTO_IP, IP_MULTICAST_TTL, &ttl, sizeof ttl);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(60015);
  ::inet_pton(AF_INET, "239.192.0.15", &to.sin_addr);
  ::sendto(s, payload.data(), payload.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
  ::close(s);
}

// Alert 547 ("Lost network link to other ECDIS") follows the transfer
// window's remote-lost state: raised on the alarm port after the other
// station's heartbeat says it is not in normal operation, rectified once
// it is normal again.
TEST_F(MorvoProcessTest, RouteTransferLinkLossRaisesAlert547OnTheAlarmPort) {
  if (!InOwnNetworkNamespace()) return;
  testing::Pty com2;
  ASSERT_TRUE(com2.ok());
  WriteText("Ports.ini", "[Ports]\r\nCOM2=" + com2.path() + "\r\n");
  WriteText("Pelagrin.ini",
            "[ShipData]\r\nmmsi=257123450\r\nscreen_size=24\r\nalarm_com_type=2\r\n"
            "[NmeaPort]\r\nport_active_2=1\r\nport_alarm=1\r\n");
  WriteText("Network.ini", kRouteTransferIni);
  Child morvo({KOVREN_MORVO3, "/NOSPLASH"}, Env(), LogPath("route-link.log"));
  ASSERT_TRUE(WaitUntil([] { return RunningCopy() != 0; }, 60s)) << morvo.Log();
  const std::string log = (folder_ / "Log" / "rtz_transfer.log").string();
  auto logged = [&](const char* text) {
    std::string s;
    util::ReadFileString(log, s);
    return s.find(text) != std::string::npos;
  };
  // The heartbeat of a station not in normal operation, until the window
  // has taken one (the capture opens a few seconds after the start).
  const bool heard = WaitUntil(
      [&] {
        SendPeerSentence("$EIHBT,30,V,1");
        return logged("Remote unit not in normal operation");
      },
      60s);
  if (!heard && logged("VQE-RECV")) GTEST_SKIP() << "live capture of the loopback adapter needs CAP_NET_RAW";
  std::string transferLog;
  util::ReadFileString(log, transferLog);
  ASSERT_TRUE(heard) << transferLog << morvo.Log();
  std::string alarmOut;
  const std::string raised = ReadLineWith(com2, ",KOV,10547,", 40s, alarmOut);
  ASSERT_FALSE(raised.empty()) << alarmOut << morvo.Log();
  EXPECT_NE(raised.find(",W,V,"), std::string::npos) << "an active warning: " << raised;
  // Normal again: the alert is rectified on a later 10 s tick.
  std::string back;
  ASSERT_TRUE(WaitUntil(
      [&] {
        SendPeerSentence("$EIHBT,30,A,2");
        alarmOut += com2.Read(1 << 16, 200);
        for (size_t at = alarmOut.find(",KOV,10547,"); at != std::string::npos; at = alarmOut.find(",KOV,10547,", at + 1)) {
          const size_t start = alarmOut.rfind('$', at);
          const std::string line = alarmOut.substr(start, alarmOut.find('\n', at) - start);
          if (line.find(",W,U,") != std::string::npos) back = line;
        }
        return !back.empty();
      },
      60s))
      << alarmOut << morvo.Log();
  EXPECT_TRUE(logged("Remote unit present again"));
  CloseAndExpectCleanExit(morvo);
}

// Route files of the other station (EI0002) to this one (EI0001), sent as
// that station's transfer window sends them: the datagrams of one file
// each to the file group of the transfer's port on loopback.
void SendPeerRouteFile(const std::string& peerIni, const std::string& file) {
  RTZ450Sender sender;
  ASSERT_TRUE(sender.LoadConfig(peerIni)) << sender.TakeLastError();
  std::string group;
  int32_t port = 0;
  ASSERT_TRUE(sender.GetMulticastGroup(group) && sender.GetMulticastPort(port));
  ASSERT_TRUE(sender.PrepareFile(file)) << sender.TakeLastError();
  const int s = ::socket(AF_INET, SOCK_DGRAM, 0);
  ASSERT_GE(s, 0);
  in_addr local{};
  local.s_addr = htonl(INADDR_LOOPBACK);
  ::setsockopt(s, IPPROTO_IP, IP_MULTICAST_IF, &local, sizeof local);
  unsigned char ttl = 1;
  ::setsockopt(s, IPPROTO_IP, IP_MULTICAST_TTL, &ttl, sizeof ttl);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<uint16_t>(port));
  ::inet_pton(AF_INET, group.c_str(), &to.sin_addr);
  udp_packet packet;
  bool completed = false;
  while (sender.NextDatagram(packet, completed))
    ASSERT_EQ(::sendto(s, packet.data, packet.length, 0, reinterpret_cast<sockaddr*>(&to), sizeof to), packet.length);
  ::close(s);
  EXPECT_TRUE(completed);
}

// A route file the other station sends is checked on arrival. One the
// route reader refuses is listed with the reason, which names the line,
// the element and the attribute where the reader stopped and the keywords
// the attribute takes, on the transfer window's status line and in its
// log; an RTZ 1.2 route whose legs carry extensions, and a package with an
// attachment beside the route, are accepted with their route names, and
// the package's route, once announced, is imported from the received page.
TEST_F(MorvoProcessTest, ReceivedRouteFilesAreCheckedAndARefusalSaysWhereUnderXvfb) {
  if (!testing::Xvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed";
  if (!InOwnNetworkNamespace()) return;
  MakeDemo();
  WriteText("Network.ini", kRouteTransferIni);
  WriteText("peer.ini",
            "[Network]\r\nsystem_function_id=EI0002\r\niec_ip=127.0.0.1\r\n"
            "[RTZ]\r\nmulticast_port=60024\r\ndestination_sfi=EI0001\r\nimage_device=1\r\nimage_channel=1\r\n");
  WriteText("refused.rtz",
            "<?xml version=\"1.0\"?>\n<route version=\"1.0\">\n<routeInfo routeName=\"Refused\"/>\n<waypoints>\n"
            "<waypoint id=\"1\"><position lat=\"59.9\" lon=\"10.7\"/></waypoint>\n"
            "<waypoint id=\"2\"><position lat=\"59.8\" lon=\"10.6\"/>\n<leg geometryType=\"GreatCircle\"/>"
            "</waypoint></waypoints></route>\n");
  const std::string legExtension =
      "<extensions><extension manufacturer=\"Other ECDIS\" name=\"leg\" version=\"1.0\">"
      "<oe:corridor left=\"0.2\" right=\"0.3\"/></extension></extensions>";
  const std::string route12 =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<route xmlns=\"http://www.cirm.org/RTZ/1/2\" xmlns:oe=\"urn:example:other-ecdis\" version=\"1.2\">\n"
      "<routeInfo routeName=\"Corridor run\"/>\n<waypoints>\n"
      "<waypoint id=\"1\"><position lat=\"59.9\" lon=\"10.7\"/></waypoint>\n"
      "<waypoint id=\"2\"><position lat=\"59.8\" lon=\"10.6\"/><leg speedMax=\"8.0\">" + legExtension +
      "</leg></waypoint>\n"
      "<waypoint id=\"3\"><position lat=\"59.7\" lon=\"10.5\"/><leg>" + legExtension + "</leg></waypoint>\n"
      "</waypoints>\n</route>\n";
  WriteText("corridor.rtz", route12);
  WriteText("Packed run.rtz", std::regex_replace(route12, std::regex("Corridor run"), "Packed run"));
  WriteText("notes.txt", "Pilot boards at the fairway buoy\r\n");
  ASSERT_TRUE(zip::ZipFiles((folder_ / "packed.rtzp").string(),
                            {{(folder_ / "notes.txt").string(), "notes.txt"},
                             {(folder_ / "Packed run.rtz").string(), "Packed run.rtz"}})
                  .ok());
  testing::Xvfb xvfb;
  ASSERT_TRUE(xvfb.ok()) << xvfb.error();
  const std::string display = xvfb.display();
  Child morvo(MorvoUnderXvfb(display), Env("xcb"), LogPath("route-receive.log"));
  ASSERT_TRUE(WaitUntil([] { return RunningCopy() != 0; }, 60s)) << morvo.Log();
  const std::string log = (folder_ / "Log" / "rtz_transfer.log").string();
  auto logged = [&](const std::string& text) {
    std::string s;
    util::ReadFileString(log, s);
    return s.find(text) != std::string::npos;
  };
  ASSERT_TRUE(WaitUntil([&] { return logged("Route receiver starting"); }, 60s)) << morvo.Log();
  ScreenCapture without;
  ASSERT_TRUE(WaitForStartUpScreen(morvo, display, without)) << morvo.Log();
  // The transfer window, shown from the tool pages' "Data" page (as in the
  // test of its button above).
  constexpr int kButtonWidth = (1280 - 202) / 28;
  ScreenCapture shown;
  ASSERT_TRUE(ClickAndWaitForChange(display, 26 * kButtonWidth + kButtonWidth / 2, 18, Area{980, 36, 1280, 1024}, shown))
      << "no tool pages\n" << morvo.Log();
  ASSERT_TRUE(ClickAndWaitForChange(display, 1159, 49, Area{980, 60, 1280, 1024}, shown))
      << "no \"Data\" page\n" << morvo.Log();
  ASSERT_TRUE(ClickOnScreen(display, 980 + 4 + 60, 64 + 2 + 12));
  win::HWND dialog = 0;
  ASSERT_TRUE(WaitUntil([&] { return (dialog = win::FindWindow("TRTZTransferDlg", nullptr)) != 0 && win::IsWindowVisible(dialog); }, 30s))
      << morvo.Log();

  // The capture opens a few seconds after the start: the refused file is
  // sent again until one copy arrived.
  const std::string where =
      "Reason: line 7, element <leg>, attribute geometryType (Loxodrome or Orthodrome): Char expected: \"";
  const bool heard = WaitUntil(
      [&] {
        SendPeerRouteFile((folder_ / "peer.ini").string(), (folder_ / "refused.rtz").string());
        return logged("Route file receive error: RTZ error: ");
      },
      60s);
  if (!heard && logged("VQE-RECV")) GTEST_SKIP() << "live capture of the loopback adapter needs CAP_NET_RAW";
  std::string transferLog;
  util::ReadFileString(log, transferLog);
  ASSERT_TRUE(heard) << transferLog << morvo.Log();
  EXPECT_TRUE(logged("Route file receive error: RTZ error: RTZManager::LoadRTZ: XML parser failed to accept rtz file '"))
      << transferLog;
  EXPECT_TRUE(logged(where)) << transferLog;
  EXPECT_TRUE(logged("geometryType=\"^GreatCircle")) << transferLog;
  // The window's "Log" page shows it (kept as a picture).
  ScreenCapture cap;
  ASSERT_TRUE(ClickAndWaitForChange(display, 429, 840, Area{0, 850, 960, 1024}, cap)) << "no \"Log\" page\n" << morvo.Log();
  testing::SaveCapturePng(cap, std::string(KOVREN_ARTEFACT_DIR) + "/morvo3-route-refused.png");

  SendPeerRouteFile((folder_ / "peer.ini").string(), (folder_ / "corridor.rtz").string());
  EXPECT_TRUE(WaitUntil([&] { return logged("Route file received: Corridor run"); }, 30s)) << transferLog;
  SendPeerRouteFile((folder_ / "peer.ini").string(), (folder_ / "packed.rtzp").string());
  EXPECT_TRUE(WaitUntil([&] { return logged("Route file received: Packed run"); }, 30s)) << transferLog;
  util::ReadFileString(log, transferLog);
  // Only the refused file is refused.
  for (size_t at = transferLog.find("Route file receive error"); at != std::string::npos;
       at = transferLog.find("Route file receive error", at + 1)) {
    const std::string line = transferLog.substr(at, transferLog.find('\n', at) - at);
    EXPECT_NE(line.find(where), std::string::npos) << line;
  }

  // The other station announces the package's route; the operator selects
  // it on the received page and imports it into the route library.
  ASSERT_TRUE(WaitUntil(
      [&] {
        SendPeerSentence("$EIRRT,A,Packed run,26.12.30 03:00:00,,,");
        return logged("Route accepted: Packed run");
      },
      30s))
      << transferLog;
  ASSERT_TRUE(ClickAndWaitForChange(display, 78, 840, Area{0, 850, 960, 1024}, cap)) << "no received page\n" << morvo.Log();
  ASSERT_TRUE(ClickOnScreen(display, 157, 891));
  // "Import" is enabled by the click on the accepted route's row.
  ASSERT_TRUE(WaitUntil(
      [&] {
        ClickOnScreen(display, 904, 869);
        return logged("Route 'Packed run' imported to Brisca route library");
      },
      30s))
      << (util::ReadFileString(log, transferLog), transferLog) << morvo.Log();
  testing::SaveCapturePng(CaptureScreen(display, 1280, 1024), std::string(KOVREN_ARTEFACT_DIR) + "/morvo3-route-imported.png");
  CloseAndExpectCleanExit(morvo);
}

// --- waits on the screen for the tests below ----------------------------------------

// The tool bar's 28 buttons share the screen's width left of the zoom panel;
// the route bar's buttons are 34 pixels apart from its left edge, at the top
// of the chart under the tool bar.
constexpr int kToolButtonWidth = (1280 - 202) / 28;
constexpr int ToolButtonX(int index) { return index * kToolButtonWidth + kToolButtonWidth / 2; }
constexpr int RouteBarButtonX(int index) { return 2 + index * 34 + 16; }
constexpr int kRouteBarY = 36 + 16;

// A rectangle of the screen, [x0, x1) x [y0, y1).
struct ScreenBox {
  int x0, y0, x1, y1;
};
constexpr ScreenBox ToolButtonBox(int index) {
  return {index * kToolButtonWidth, 0, (index + 1) * kToolButtonWidth, 36};
}
constexpr ScreenBox RouteBarButtonBox(int index) { return {2 + index * 34, 38, 2 + index * 34 + 32, 66}; }
// The entries of the chart functions list on the Setup tab of the tool
// pages, which opens over its box at (1086, 339): the second to the fourth.
constexpr ScreenBox kChartFunctionsList{975, 351, 1225, 411};

// The dark (text) pixels of `box`: a button that is off has none on its
// grey caption.
int DarkPixels(const ScreenCapture& cap, const ScreenBox& box) {
  int n = 0;
  for (int y = std::max(0, box.y0); y < std::min(cap.height, box.y1); ++y)
    for (int x = std::max(0, box.x0); x < std::min(cap.width, box.x1); ++x) {
      const uint32_t v = cap.At(x, y);
      n += (v & 0xFF) < 0x60 && ((v >> 8) & 0xFF) < 0x60 && (v >> 16) < 0x60;
    }
  return n;
}

// The pixels of `box` that differ between two captures.
int ChangedPixelsIn(const ScreenCapture& a, const ScreenCapture& b, const ScreenBox& box) {
  int n = 0;
  for (int y = std::max(0, box.y0); y < std::min({a.height, b.height, box.y1}); ++y)
    for (int x = std::max(0, box.x0); x < std::min({a.width, b.width, box.x1}); ++x)
      n += a.At(x, y) != b.At(x, y) && !testing::InClockArea(x, y);
  return n;
}

// Waits until at least `pixels` pixels of `box` differ from `before` and the
// box then shows the same in two captures in a row (the program has drawn
// what it was asked to); `cap` is left with the last capture.
bool WaitForChange(const std::string& display, const ScreenCapture& before, const ScreenBox& box, int pixels,
                   ScreenCapture& cap, std::chrono::milliseconds timeout = 120s) {
  ScreenCapture previous;
  return testing::WaitForScreen(
      display,
      [&](const ScreenCapture& c) {
        const bool steady = ChangedPixelsIn(c, before, box) >= pixels && !previous.pixels.empty() &&
                            ChangedPixelsIn(c, previous, box) == 0;
        previous = c;
        return steady;
      },
      cap, timeout);
}

// A click of mouse button `button` at (x, y) whose effect shows in `box`:
// waits for it as WaitForChange does, from the screen before the click.
bool ClickAndWaitForChangeIn(const std::string& display, int x, int y, const ScreenBox& box, int pixels = 20,
                           std::chrono::milliseconds timeout = 30s, unsigned button = 1) {
  const ScreenCapture before = CaptureScreen(display, 1280, 1024);
  if (before.pixels.empty() || !ClickOnScreen(display, x, y, true, button)) return false;
  ScreenCapture cap;
  return WaitForChange(display, before, box, pixels, cap, timeout);
}

// Opens the chart functions list: "Tools" (the 27th of the 28 tool
// buttons) shows the tool pages at the window's right edge on their Setup
// tab, whose chart functions box stands under the overview speed.
bool OpenChartFunctionsList(const std::string& display) {
  return ClickAndWaitForChangeIn(display, ToolButtonX(26), 18, {980, 36, 1280, 500}, 500) &&
         ClickAndWaitForChangeIn(display, 1086, 339, kChartFunctionsList, 500);
}

// Where the pointer is on X display `display`; {-1, -1} when that cannot be
// asked.
std::pair<int, int> PointerPosition(const std::string& display) {
  std::pair<int, int> at{-1, -1};
  void* x11 = ::dlopen("libX11.so.6", RTLD_NOW);
  if (!x11) return at;
  using OpenDisplay = void* (*)(const char*);
  using CloseDisplay = int (*)(void*);
  using RootWindow = unsigned long (*)(void*);
  using QueryPointer = int (*)(void*, unsigned long, unsigned long*, unsigned long*, int*, int*, int*, int*, unsigned*);
  auto open = reinterpret_cast<OpenDisplay>(::dlsym(x11, "XOpenDisplay"));
  auto close = reinterpret_cast<CloseDisplay>(::dlsym(x11, "XCloseDisplay"));
  auto root = reinterpret_cast<RootWindow>(::dlsym(x11, "XDefaultRootWindow"));
  auto query = reinterpret_cast<QueryPointer>(::dlsym(x11, "XQueryPointer"));
  if (void* d = open && close && root && query ? open(display.c_str()) : nullptr) {
    unsigned long rootReturn = 0, child = 0;
    int x = -1, y = -1, wx = 0, wy = 0;
    unsigned mask = 0;
    if (query(d, root(d), &rootReturn, &child, &x, &y, &wx, &wy, &mask)) at = {x, y};
    close(d);
  }
  ::dlclose(x11);
  return at;
}

// The pointer moved to (x, y) on the chart (where no window covers it) by
// way of a place beside it: waits until the cursor's position on the
// right-hand panel shows each move, so the chart has taken them (the panel
// keeps the place the pointer last had on the chart, hence the way round).
// The chart's cursor follows the pointer on a 100 ms tick of its own and a
// click takes the cursor as it is (at an edge of the chart the click moves
// the chart): a click that came with its own move could be taken with the
// cursor of an older place.
bool PointAtTheChart(const std::string& display, int x, int y) {
  constexpr ScreenBox kCursorReadout{1025, 711, 1210, 753};
  if (PointerPosition(display) == std::pair{x, y}) return true;
  for (const auto& [px, py] : {std::pair{x + 12, y + 12}, std::pair{x, y}}) {
    const ScreenCapture before = CaptureScreen(display, 1280, 1024);
    if (before.pixels.empty() || !ClickOnScreen(display, px, py, false)) return false;
    ScreenCapture cap;
    if (!WaitForChange(display, before, kCursorReadout, 20, cap)) return false;
  }
  return true;
}

// Waits until the own-ship sign is on the chart of `display` (the fixes fed
// have brought the chart to it) and the screen has settled; `cap` is left
// with the settled capture, `ship` with the sign's centre.
bool WaitForOwnShipOnASettledScreen(const std::string& display, ScreenCapture& cap, std::pair<int, int>* ship = nullptr,
                                    std::chrono::milliseconds timeout = 60s) {
  auto shipShown = [](const ScreenCapture& c) { return !FindOwnShipSigns(c).empty(); };
  if (!testing::WaitForScreen(display, shipShown, cap, timeout)) return false;
  ScreenCapture previous = cap;
  if (!testing::SettleScreen(display, cap, previous)) return false;
  const auto signs = FindOwnShipSigns(cap);
  if (signs.empty()) return false;
  if (ship) *ship = signs.front();
  return true;
}

// Whether a window of X display `display` titled `title` is mapped (and,
// with `focused`, has the keyboard focus): Qt's own top-level windows
// (message boxes), which the message bus does not publish. Without a window
// manager they are children of the root.
bool XWindowShown(const std::string& display, const std::string& title, bool focused = false) {
  // XWindowAttributes as Xlib lays it out (its header is not included: its
  // macros would clash with the program's names).
  struct WindowAttributes {
    int x, y, width, height, borderWidth, depth;
    void* visual;
    unsigned long root;
    int windowClass, bitGravity, winGravity, backingStore;
    unsigned long backingPlanes, backingPixel;
    int saveUnder;
    unsigned long colormap;
    int mapInstalled, mapState;
    long allEventMasks, yourEventMask, doNotPropagateMask;
    int overrideRedirect;
    void* screen;
  };
  constexpr int kIsViewable = 2;
  void* x11 = ::dlopen("libX11.so.6", RTLD_NOW);
  if (!x11) return false;
  using OpenDisplay = void* (*)(const char*);
  using CloseDisplay = int (*)(void*);
  using RootWindow = unsigned long (*)(void*);
  using QueryTree = int (*)(void*, unsigned long, unsigned long*, unsigned long*, unsigned long**, unsigned*);
  using FetchName = int (*)(void*, unsigned long, char**);
  using GetAttributes = int (*)(void*, unsigned long, WindowAttributes*);
  using Free = int (*)(void*);
  using GetInputFocus = int (*)(void*, unsigned long*, int*);
  using ErrorHandler = int (*)(void*, void*);
  using SetErrorHandler = ErrorHandler (*)(ErrorHandler);
  auto open = reinterpret_cast<OpenDisplay>(::dlsym(x11, "XOpenDisplay"));
  auto close = reinterpret_cast<CloseDisplay>(::dlsym(x11, "XCloseDisplay"));
  auto root = reinterpret_cast<RootWindow>(::dlsym(x11, "XDefaultRootWindow"));
  auto tree = reinterpret_cast<QueryTree>(::dlsym(x11, "XQueryTree"));
  auto name = reinterpret_cast<FetchName>(::dlsym(x11, "XFetchName"));
  auto attributes = reinterpret_cast<GetAttributes>(::dlsym(x11, "XGetWindowAttributes"));
  auto release = reinterpret_cast<Free>(::dlsym(x11, "XFree"));
  auto inputFocus = reinterpret_cast<GetInputFocus>(::dlsym(x11, "XGetInputFocus"));
  auto setErrorHandler = reinterpret_cast<SetErrorHandler>(::dlsym(x11, "XSetErrorHandler"));
  bool shown = false;
  void* d = open && close && root && tree && name && attributes && release && inputFocus && setErrorHandler
                ? open(display.c_str())
                : nullptr;
  if (d) {
    // A window may go between the listing and the questions about it: its
    // error is no reason to end the test (Xlib's own handler would).
    const ErrorHandler previous = setErrorHandler([](void*, void*) { return 0; });
    unsigned long focus = 0;
    int revert = 0;
    inputFocus(d, &focus, &revert);
    unsigned long rootReturn = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (tree(d, root(d), &rootReturn, &parent, &children, &count) && children) {
      for (unsigned i = 0; i < count && !shown; ++i) {
        char* text = nullptr;
        if (!name(d, children[i], &text) || !text) continue;
        WindowAttributes a{};
        shown = title == text && attributes(d, children[i], &a) && a.mapState == kIsViewable &&
                (!focused || focus == children[i]);
        release(text);
      }
      release(children);
    }
    close(d);
    setErrorHandler(previous);
  }
  ::dlclose(x11);
  return shown;
}

// A window (without a frame: no window manager) shown over `before`: the
// columns and rows where most pixels changed, the same in two captures in a
// row, once `ready` holds for the capture and the window. False when none
// showed within `timeout`.
// Rows above `fromRow` are not looked at (a bar whose buttons change as
// the window opens).
bool FindShownWindow(const std::string& display, const ScreenCapture& before, ScreenBox& window,
                     const std::function<bool(const ScreenCapture&, const ScreenBox&)>& ready,
                     std::chrono::milliseconds timeout, int fromRow = 0) {
  ScreenCapture cap;
  ScreenBox last{-1, -1, -1, -1};
  return testing::WaitForScreen(
      display,
      [&](const ScreenCapture& c) {
        std::vector<int> cols(1280), rows(1024);
        for (int y = fromRow; y < 1024; ++y)
          for (int x = 0; x < 1280; ++x)
            if (c.At(x, y) != before.At(x, y)) ++cols[x], ++rows[y];
        ScreenBox b{-1, -1, -1, -1};
        for (int x = 0; x < 1280; ++x)
          if (cols[x] > 150) (b.x0 < 0 ? b.x0 : b.x1) = x, b.x1 = x;
        for (int y = 0; y < 1024; ++y)
          if (rows[y] > 300) (b.y0 < 0 ? b.y0 : b.y1) = y, b.y1 = y;
        const bool same = b.x0 == last.x0 && b.y0 == last.y0 && b.x1 == last.x1 && b.y1 == last.y1;
        last = window = b;
        return same && b.x0 >= 0 && b.y0 >= 0 && b.x1 - b.x0 > 500 && b.y1 - b.y0 > 200 && ready(c, b);
      },
      cap, timeout);
}

// "ENC Update Status" in the bottom row of the route report's window: its
// caption shows once the route's page is in the window (while the page
// loads, the row holds "Close" alone).
ScreenBox ReportEncButton(const ScreenBox& window) {
  return {window.x0 + 226 + 10, window.y1 - 24, window.x0 + 226 + 140, window.y1 - 4};
}

// Draws a route with the route bar on the chart of `display`: "Route" opens
// the bar, "New" starts the route, a click at each of `points` sets a
// waypoint and "OK" ends the drawing. Each step waits for its effect on the
// screen. Empty when done, else the step that showed nothing.
std::string DrawRouteWithTheRouteBar(const std::string& display, const std::vector<std::pair<int, int>>& points) {
  // The pointer rests on the chart before the bar opens.
  if (points.empty() || !PointAtTheChart(display, points.front().first, points.front().second))
    return "no cursor position on the chart";
  // "Route": the 15th tool button opens the bar; "New" goes down.
  if (!ClickAndWaitForChangeIn(display, ToolButtonX(14), 18, {0, 36, 2 + 21 * 34, 68}, 2000)) return "no route bar";
  if (!ClickAndWaitForChangeIn(display, RouteBarButtonX(3), kRouteBarY, RouteBarButtonBox(3))) return "\"New\" stays up";
  for (const auto& [x, y] : points) {
    const std::string at = std::to_string(x) + "," + std::to_string(y);
    if (!PointAtTheChart(display, x, y)) return "no cursor position at " + at;
    if (!ClickAndWaitForChangeIn(display, x, y, {x - 16, y - 16, x + 16, y + 16})) return "no waypoint at " + at;
  }
  // "OK": the drawing ends and "New" comes up again.
  if (!ClickAndWaitForChangeIn(display, RouteBarButtonX(20), kRouteBarY, RouteBarButtonBox(3)))
    return "\"New\" stays down";
  // The route checked, the bar's 1 s tick turns the buttons for a finished
  // route on: "Prn" among them.
  ScreenCapture cap;
  if (!testing::WaitForScreen(display, [](const ScreenCapture& c) { return DarkPixels(c, RouteBarButtonBox(13)) > 15; },
                              cap))
    return "\"Prn\" stays off";
  return "";
}

// The route print button of a drawn route shows the route report's page,
// made by the route report generator, at the bottom right of the chart.
TEST_F(MorvoProcessTest, RoutePrintButtonShowsTheReportPageUnderXvfb) {
  if (!testing::Xvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed";
  MakeDemo();
  // A position in the demo chart's waters, so that the chart is there to
  // draw the route on.
  testing::Pty com1;
  SerialPortOnPty(com1, kGpsOnCom1);
  testing::Xvfb xvfb;
  ASSERT_TRUE(xvfb.ok()) << xvfb.error();
  const std::string display = xvfb.display();
  Child morvo(MorvoUnderXvfb(display), Env("xcb"), LogPath("route-report.log"));
  ASSERT_TRUE(WaitForStartUp(morvo)) << morvo.Log();
  const std::string gga = WithNmeaChecksum("$GPGGA,120000,5905.000,N,01039.000,E,1,08,0.9,,M,,M,,");
  testing::SentenceFeeder feeder(com1, gga, 200);
  ScreenCapture cap;
  ASSERT_TRUE(WaitForOwnShipOnASettledScreen(display, cap)) << "no own ship on the chart\n" << morvo.Log();
  ASSERT_EQ(DrawRouteWithTheRouteBar(display, {{320, 300}, {330, 650}, {900, 680}, {880, 320}}), "") << morvo.Log();
  const ScreenCapture before = CaptureScreen(display, 1280, 1024);
  ASSERT_FALSE(before.pixels.empty());
  ASSERT_TRUE(ClickOnScreen(display, RouteBarButtonX(13), kRouteBarY));  // "Prn"
  // The report window at the bottom right of the chart, with the route's
  // page in it (not the notice shown while it loads): the page (in the
  // window colour) where the chart was, with the table's dark text on it.
  int changed = 0, dark = 0;
  ScreenBox window{};
  const bool shown = FindShownWindow(
      display, before, window,
      [&](const ScreenCapture& c, const ScreenBox& w) {
        cap = c;
        changed = ChangedPixelsIn(c, before, {320, 600, 980, 940});
        dark = DarkPixels(c, {320, 600, 980, 940});
        return changed > 80000 && dark > 300 && DarkPixels(c, ReportEncButton(w)) > 30;
      },
      60s);
  testing::SaveCapturePng(cap, std::string(KOVREN_ARTEFACT_DIR) + "/morvo3-route-report.png");
  EXPECT_TRUE(shown) << "changed " << changed << ", dark " << dark << "\n" << morvo.Log();
  EXPECT_TRUE(testing::WaitForFile((folder_ / "Temp/Route/Screen/page0001.emf").string(), 120s));
  std::string rpd;
  ASSERT_TRUE(util::ReadFileString((folder_ / "Temp/Route/route.rpd").string(), rpd).ok());
  EXPECT_NE(rpd.find("\r\n1| 59\xB0 0"), std::string::npos) << rpd;
  CloseAndExpectCleanExit(morvo);
}

// From the route report, "ENC Update Status" switches the report window to
// the chart update status report of the demo database along the route: the
// chart report generator writes its page and the window shows it.
TEST_F(MorvoProcessTest, ChartReportFromTheRouteReportUnderXvfb) {
  if (!testing::Xvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed";
  MakeDemo();
  testing::Pty com1;
  SerialPortOnPty(com1, kGpsOnCom1);
  testing::Xvfb xvfb;
  ASSERT_TRUE(xvfb.ok()) << xvfb.error();
  const std::string display = xvfb.display();
  Child morvo(MorvoUnderXvfb(display), Env("xcb"), LogPath("chart-report.log"));
  ASSERT_TRUE(WaitForStartUp(morvo)) << morvo.Log();
  const std::string gga = WithNmeaChecksum("$GPGGA,120000,5905.000,N,01039.000,E,1,08,0.9,,M,,M,,");
  testing::SentenceFeeder feeder(com1, gga, 200);
  ScreenCapture cap;
  ASSERT_TRUE(WaitForOwnShipOnASettledScreen(display, cap)) << "no own ship on the chart\n" << morvo.Log();
  ASSERT_EQ(DrawRouteWithTheRouteBar(display, {{320, 300}, {330, 650}, {900, 680}, {880, 320}}), "") << morvo.Log();
  const ScreenCapture before = CaptureScreen(display, 1280, 1024);
  ASSERT_FALSE(before.pixels.empty());
  ASSERT_TRUE(ClickOnScreen(display, RouteBarButtonX(13), kRouteBarY));  // "Prn"
  // The report window with the route's page in it.
  ScreenBox window{};
  const bool shown = FindShownWindow(
      display, before, window,
      [&](const ScreenCapture& c, const ScreenBox& w) {
        return DarkPixels(c, ReportEncButton(w)) > 30 &&
               std::filesystem::exists(folder_ / "Temp/Route/Screen/page0001.emf");
      },
      60s);
  const int left = window.x0, top = window.y0, right = window.x1, bottom = window.y1;
  if (!shown)
    testing::SaveCapturePng(CaptureScreen(display, 1280, 1024), std::string(KOVREN_ARTEFACT_DIR) + "/morvo3-chart-report.png");
  ASSERT_TRUE(shown) << left << "," << top << " " << right << "," << bottom << "\n" << morvo.Log();
  const ScreenCapture routePage = CaptureScreen(display, 1280, 1024);
  ASSERT_TRUE(ClickOnScreen(display, left + 226 + 75, bottom - 14));  // "ENC Update Status"
  std::string config;
  const bool made = WaitUntil(
      [&] {
        return std::filesystem::exists(folder_ / "Temp/Charts/Screen/page0001.emf") &&
               util::ReadFileString((folder_ / "Temp/Charts/config.chd").string(), config).ok();
      },
      60s);
  ASSERT_TRUE(made) << morvo.Log();
  // The window shows the chart report's page in place of the route's: its
  // title ("ENC update status along ...") reaches far to the right of the
  // route page's short one (the route's name).
  int changed = 0;
  auto titleInk = [&](const ScreenCapture& c) {
    int dark = 0;
    for (int y = top + 15; y < top + 46; ++y)
      for (int x = left + 120; x < left + 300; ++x) {
        const uint32_t v = c.At(x, y);
        dark += (v & 0xFF) < 0x60 && ((v >> 8) & 0xFF) < 0x60 && (v >> 16) < 0x60;
      }
    return dark;
  };
  EXPECT_LT(titleInk(routePage), 20) << "the route page's title is short";
  const bool replaced = testing::WaitForScreen(
      display,
      [&](const ScreenCapture& c) {
        changed = titleInk(c);
        return changed > 100;
      },
      cap, 120s);
  testing::SaveCapturePng(cap, std::string(KOVREN_ARTEFACT_DIR) + "/morvo3-chart-report.png");
  EXPECT_TRUE(replaced) << "title ink " << changed << "\n" << morvo.Log();
  EXPECT_NE(config.find("(S57)"), std::string::npos) << config;
  EXPECT_TRUE(std::filesystem::exists(folder_ / "Temp/Charts/route.chd")) << "the report along the route";
  CloseAndExpectCleanExit(morvo);
}

// The route bar's "Gen" button opens the route generator dialog over the
// demo database: the port typed ("kov", a port of the list chosen with the
// arrow key), added as the one stop and created: the route from the ship
// to the port is stored with the generator's lanes and drawn on the chart.
TEST_F(MorvoProcessTest, RouteGeneratorCreatesARouteToADemoPortUnderXvfb) {
  if (!testing::Xvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed";
  MakeDemo();
  WriteText("CRoutes.ini", "[Config]\r\nuse_database=(S57)\r\nUseDeviation=1\r\n");
  // A draught of 4 m: the demo cell's water outside the island's shoal is
  // 5 m deep, less than the demo's own 6.5 m.
  {
    std::string ini;
    ASSERT_TRUE(util::ReadFileString((folder_ / "Pelagrin.ini").string(), ini).ok());
    const size_t at = ini.find("draught=65");
    ASSERT_NE(at, std::string::npos);
    ini.replace(at, 10, "draught=40");
    WriteText("Pelagrin.ini", ini);
  }
  testing::Pty com1;
  SerialPortOnPty(com1, kGpsOnCom1);
  testing::Xvfb xvfb;
  ASSERT_TRUE(xvfb.ok()) << xvfb.error();
  const std::string display = xvfb.display();
  Child morvo(MorvoUnderXvfb(display), Env("xcb"), LogPath("route-generator.log"));
  ASSERT_TRUE(WaitForStartUp(morvo)) << morvo.Log();
  // South-west of the demo island, in 5 to 20 m, away from the ports.
  const std::string gga = WithNmeaChecksum("$GPGGA,120000,5903.900,N,01037.000,E,1,08,0.9,,M,,M,,");
  testing::SentenceFeeder feeder(com1, gga, 200);
  ScreenCapture cap;
  ASSERT_TRUE(WaitForOwnShipOnASettledScreen(display, cap)) << "no own ship on the chart\n" << morvo.Log();
  // "Route": the route bar opens.
  ASSERT_TRUE(ClickAndWaitForChangeIn(display, ToolButtonX(14), 18, {0, 36, 2 + 21 * 34, 68}, 2000)) << morvo.Log();
  const ScreenCapture before = CaptureScreen(display, 1280, 1024);
  ASSERT_FALSE(before.pixels.empty());
  ASSERT_TRUE(ClickOnScreen(display, RouteBarButtonX(16), kRouteBarY));  // "Gen"
  win::HWND dialog = 0;
  ASSERT_TRUE(WaitUntil(
      [&] { return (dialog = win::FindWindow("TCRoutesDlg", nullptr)) != 0 && win::IsWindowVisible(dialog); }, 120s))
      << morvo.Log();
  // The dialog opens below the route bar, whose buttons grey out meanwhile.
  ScreenBox window{};
  const bool opened = FindShownWindow(
      display, before, window, [](const ScreenCapture&, const ScreenBox&) { return true; }, 30s, 68);
  const int left = window.x0, top = window.y0 - 2;  // its top edge, 2 rows above those looked at
  ASSERT_TRUE(opened) << left << "," << top << " " << window.x1 << "," << window.y1 << "\n" << morvo.Log();
  // The port combo (its edit), the port typed, the first one chosen with
  // the arrow key; each shows in the edit.
  const ScreenBox portEdit{left + 8 + 92, top + 36 + 96, left + 8 + 92 + 236, top + 36 + 96 + 24};
  ASSERT_TRUE(ClickOnScreen(display, left + 8 + 92 + 100, top + 36 + 96 + 12));
  ScreenCapture shown = CaptureScreen(display, 1280, 1024);
  for (unsigned long k : {0x6bUL, 0x6fUL, 0x76UL}) ASSERT_TRUE(PressKeyOnScreen(display, k));
  ASSERT_TRUE(WaitForChange(display, shown, portEdit, 40, cap)) << "no port typed\n" << morvo.Log();
  shown = cap;
  ASSERT_TRUE(PressKeyOnScreen(display, 0xff54));  // Down
  ASSERT_TRUE(WaitForChange(display, shown, portEdit, 40, cap)) << "no port chosen\n" << morvo.Log();
  // The choice taken whole (on a busy machine the edit shows it before the
  // dialog has made it its stop) before "+" is pressed.
  {
    ScreenCapture chosen = cap;
    testing::SettleScreen(display, cap, chosen);
  }
  // The stop added: its preview made, "CREATE ROUTE" turns on.
  if (!ClickAndWaitForChangeIn(display, left + 8 + 378 + 13, top + 36 + 96 + 12,
                               {left + 430, top + 172, left + 590, top + 208}, 50)) {
    testing::SaveCapturePng(CaptureScreen(display, 1280, 1024),
                            std::string(KOVREN_ARTEFACT_DIR) + "/morvo3-route-generator-no-stop.png");
    FAIL() << "no stop added (window at " << left << "," << top << ")\n" << morvo.Log();
  }
  ScreenCapture previous = cap;
  ASSERT_TRUE(testing::SettleScreen(display, cap, previous)) << "the preview";
  ASSERT_TRUE(ClickOnScreen(display, left + 430 + 80, top + 172 + 18));  // "CREATE ROUTE"
  // The question and the notice are message boxes: each is answered once it
  // has the keyboard.
  ASSERT_TRUE(WaitUntil([&] { return XWindowShown(display, "Z-Ovidiz", true); }, 120s))
      << "no question\n" << morvo.Log();
  ASSERT_TRUE(PressKeyOnScreen(display, 0xff0d));  // "Are you sure...": Yes
  ASSERT_TRUE(WaitUntil([&] { return XWindowShown(display, "IMPORTANT", true); }, 60s)) << "no notice\n" << morvo.Log();
  ASSERT_TRUE(PressKeyOnScreen(display, 0xff0d));  // "IMPORTANT": OK
  ASSERT_TRUE(WaitUntil([&] { return !win::IsWindowVisible(dialog); }, 120s)) << "the dialog stays\n" << morvo.Log();
  // Drawn on the chart (checked below): the route's line changes the
  // picture between the ship and the port (north of the ship, around the
  // island).
  auto changedOnChart = [&](const ScreenCapture& c) { return ChangedPixelsIn(c, before, {100, 100, 1200, 1000}); };
  testing::WaitForScreen(display, [&](const ScreenCapture& c) { return changedOnChart(c) > 200; }, cap, 120s);
  previous = cap;
  testing::SettleScreen(display, cap, previous);
  const ScreenCapture after = cap;
  testing::SaveCapturePng(after, std::string(KOVREN_ARTEFACT_DIR) + "/morvo3-route-generator.png");
  CloseAndExpectCleanExit(morvo);

  // The stored route: from the ship to "Kovholmen North", every point with
  // its lane from the generator.
  util::SetProgramFolder(folder_.str());
  ASSERT_TRUE(InitUserDatabase());
  std::vector<PointRecord> points;
  std::string name;
  for (uint32_t id = 1; id < 2000 && points.empty(); ++id) {
    IdRecord route;
    if (ReadIdRecord(kObjRoute, id, route) != 0) continue;
    name = route.name;
    ReadObjectPoints(id, [&](const PointRecord& p) {
      if (p.number <= 500) points.push_back(p);
      return true;
    });
  }
  CloseUserDatabase();
  util::SetProgramFolder("");
  ASSERT_GE(points.size(), 2u) << morvo.Log();
  EXPECT_NEAR(points.front().lat, DegreesToUnits(59.065), 2);
  EXPECT_NEAR(points.front().lon, DegreesToUnits(10.0 + 37.0 / 60), 2);
  // "Kovholmen North" or "Kovholmen South", whichever the arrow chose.
  const bool north = std::abs(points.back().lat - DegreesToUnits(59.115)) <= 2;
  EXPECT_TRUE(north || std::abs(points.back().lat - DegreesToUnits(59.07)) <= 2) << points.back().lat;
  EXPECT_NEAR(points.back().lon, DegreesToUnits(10.65), 2);
  EXPECT_EQ(name, north ? "59  3N  10 37E-Kovholmen Nort" : "59  3N  10 37E-Kovholmen Sout");
  for (const PointRecord& p : points) EXPECT_GE(p.w[kPtLane], 1) << "point " << p.number;
  // Drawn on the chart.
  EXPECT_GT(changedOnChart(after), 200);
}

// The five display presets are read at start-up, each settings table
// following its viewing-group tree, and written back by the exit's save.
TEST_F(MorvoProcessTest, DisplayPresetsAreReadAtStartAndSavedAtExit) {
  WriteText("ViewGroups.ini", "[2]\r\n1212=0\r\n[4]\r\n27070=0\r\n");
  WriteText("MapConfig.ini", "[2]\r\nother_text=1\r\ngrid_lines=1\r\n[3]\r\nshallow_contour=7.5\r\n");
  Child morvo({KOVREN_MORVO3, "/NOSPLASH"}, Env(), LogPath("presets.log"));
  // The start-up has read the stored files once its stages are done.
  ASSERT_TRUE(WaitForStartUp(morvo)) << morvo.Log();
  CloseAndExpectCleanExit(morvo);
  util::TIniFile config((folder_ / "MapConfig.ini").string());
  util::TIniFile groups((folder_ / "ViewGroups.ini").string());
  for (const char* section : {"0", "1", "2", "3", "4"}) {
    EXPECT_TRUE(config.SectionExists(section)) << section << "\n" << morvo.Log();
    EXPECT_TRUE(groups.SectionExists(section)) << section;
  }
  EXPECT_EQ(config.ReadString("2", "other_text", ""), "0") << "follows group 1212, which is off";
  EXPECT_EQ(config.ReadString("2", "grid_lines", ""), "1");
  EXPECT_EQ(config.ReadString("3", "shallow_contour", ""), "7.5");
  EXPECT_EQ(groups.ReadString("2", "1212", ""), "0");
  EXPECT_EQ(groups.ReadString("4", "27070", ""), "0");
  EXPECT_EQ(groups.ReadString("0", "20000", ""), "0") << "the base preset's category";
}


// The chart settings reach the chart's pixels: the demo station's depth
// area of 5 to 20 m (around own ship) takes the medium-shallow blue with
// four depth shades and a shallow contour of 4 m, and the very-shallow blue
// with two shades, the settings coming from preset 2 of MapConfig.ini.
TEST_F(MorvoProcessTest, FourShadesSettingChangesTheDepthColourUnderXvfb) {
  if (!testing::Xvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed";
  MakeDemo();
  testing::Pty com1;
  SerialPortOnPty(com1, kGpsOnCom1);
  const std::string gga = WithNmeaChecksum("$GPGGA,120000,5905.000,N,01039.000,E,1,08,0.9,,M,,M,,");
  // The most frequent water colour of the chart panel.
  auto waterColour = [&](const std::string& shades, int run) -> uint32_t {
    WriteText("MapConfig.ini", "[2]\r\nshallow_contour=4\r\nfour_shades=" + shades + "\r\n");
    testing::Xvfb xvfb;
    EXPECT_TRUE(xvfb.ok()) << xvfb.error();
    if (!xvfb.ok()) return uint32_t{0};
    const std::string display = xvfb.display();
    Child morvo(MorvoUnderXvfb(display), Env("xcb"), LogPath("shades" + std::to_string(run) + ".log"));
    EXPECT_TRUE(WaitForStartUp(morvo)) << morvo.Log();
    uint32_t dominant = 0;
    const bool drawn = WaitUntil(
        [&] {
          com1.Write(gga);
          com1.Drain(100);
          const ScreenCapture cap = CaptureScreen(display, 1280, 1024);
          if (cap.pixels.empty()) return false;
          std::map<uint32_t, int> counts;
          for (int y = 60; y < 1000; y += 4)
            for (int x = 10; x < 1000; x += 4) {
              const uint32_t c = cap.At(x, y) & 0xFFFFFF;
              const int r = int(c >> 16 & 0xFF), b = int(c & 0xFF);
              if (b > r + 20) ++counts[c];
            }
          int best = 0;
          for (auto [c, n] : counts)
            if (n > best) {
              best = n;
              dominant = c;
            }
          return best > 10000;
        },
        180s);
    EXPECT_TRUE(drawn) << "no chart drawn with four_shades=" << shades << "\n" << morvo.Log();
    CloseAndExpectCleanExit(morvo);
    return dominant;
  };
  const uint32_t four = waterColour("1", 0);
  const uint32_t two = waterColour("0", 1);
  ASSERT_NE(four, 0u);
  ASSERT_NE(two, 0u);
  EXPECT_NE(four, two) << std::hex << four << " " << two;
}

// Centres of two-circle signs (radii 6 and 12, the chart between them
// but where the past track runs in from the south; the track may share the
// sign's colour) of colour `colour` in the chart panel.
std::vector<std::pair<int, int>> FindSignsOfColour(const ScreenCapture& cap, uint32_t colour) {
  auto is = [&](int x, int y) { return cap.At(x, y) == colour; };
  auto ring = [&](int x, int y, int r) {
    const int d[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (const auto& v : d) {
      bool hit = false;
      for (int k = r - 1; k <= r + 1 && !hit; ++k) hit = is(x + v[0] * k, y + v[1] * k);
      if (!hit) return false;
    }
    return true;
  };
  std::vector<std::pair<int, int>> found;
  for (int y = 60; y < 1000; ++y)
    for (int x = 20; x < 1000; ++x)
      if (ring(x, y, 12) && ring(x, y, 6) && !is(x - 9, y) && !is(x + 9, y) && !is(x, y - 9))
        found.emplace_back(x, y);
  return found;
}

// Pixels of `colour` within `radius` of (x, y).
std::vector<std::pair<int, int>> PixelsOfColourNear(const ScreenCapture& cap, uint32_t colour, int x, int y,
                                                    int radius) {
  std::vector<std::pair<int, int>> found;
  for (int yy = std::max(0, y - radius); yy <= std::min(cap.height - 1, y + radius); ++yy)
    for (int xx = std::max(0, x - radius); xx <= std::min(cap.width - 1, x + radius); ++xx)
      if (cap.At(xx, yy) == colour) found.emplace_back(xx, yy);
  return found;
}

// The demo voyage under Xvfb: own ship steams 0.2' north over the demo cell
// (positions through a pseudo-terminal on COM1, as the demo's player sends
// them) with three AIS vessels around it. The demo folder as made keeps the
// AIS and Track buttons down, so the first start's capture shows the
// own-ship sign, the past track behind it and each target's symbol at the
// pixels computed from the chart's scale (measured from the sign's move),
// in the day colours of the presentation's colour file, without a press.
// The program restarted with the dusk, then the night scheme stored (as the
// bridge's last choice is kept) and driven the same way shows the same
// pixels in the dusk and the night table's colours. The three captures are
// kept as test artefacts.
TEST_F(MorvoProcessTest, DemoVoyageOwnShipTrackAndTargetsInDayAndNightUnderXvfb) {
  if (!testing::Xvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed";
  MakeDemo();
  testing::Pty com1;
  // The port gives the own ship's RMC back (the fix the program took).
  SerialPortOnPty(com1, "sensor_port_1=1\r\nsensor_id_1=1\r\nsensor_port_12=1\r\nport_active_1=1\r\nport_xmit_1=4\r\n"
                        "port_alarm=255\r\n");
  // The colours of the presentation's colour file, as 0xRRGGBB.
  const std::string pal = (folder_ / "Color" / "S52.pal").string();
  auto colourOf = [&](int palette, int token) -> uint32_t {
    const std::vector<COLORREF> list = zeza::ReadPalColours(pal, zeza::kS52Topic, palette);
    if (size_t(token) >= list.size()) return 0xFFFFFFFF;
    const COLORREF c = list[size_t(token)];
    return uint32_t(GetRValue(c)) << 16 | uint32_t(GetGValue(c)) << 8 | GetBValue(c);
  };
  struct Scheme {
    uint32_t ships, pstrk, arpat;
  };
  const Scheme day{colourOf(zeza::s52::DAY_BRIGHT, zeza::s52::SHIPS), colourOf(zeza::s52::DAY_BRIGHT, zeza::s52::PSTRK),
                   colourOf(zeza::s52::DAY_BRIGHT, zeza::s52::ARPAT)};
  const Scheme dusk{colourOf(zeza::s52::DUSK, zeza::s52::SHIPS), colourOf(zeza::s52::DUSK, zeza::s52::PSTRK),
                    colourOf(zeza::s52::DUSK, zeza::s52::ARPAT)};
  const Scheme night{colourOf(zeza::s52::NIGHT, zeza::s52::SHIPS), colourOf(zeza::s52::NIGHT, zeza::s52::PSTRK),
                     colourOf(zeza::s52::NIGHT, zeza::s52::ARPAT)};
  ASSERT_NE(day.ships, 0xFFFFFFFFu) << pal;
  for (const Scheme* other : {&dusk, &night}) {
    ASSERT_NE(other->ships, 0xFFFFFFFFu) << pal;
    for (auto [d, o] : {std::pair{day.ships, other->ships}, {day.pstrk, other->pstrk}, {day.arpat, other->arpat}})
      ASSERT_NE(d, o) << "the dusk and night tables must differ from the day table";
  }

  // Three AIS vessels (heading 045, stopped) at minutes of latitude and
  // longitude from the own ship's last position, 59 05.000 N 010 39.000 E.
  struct Vessel {
    int32_t mmsi;
    double dLat, dLon;
  };
  const Vessel vessels[] = {{211000001, 0.10, 0.30}, {211000002, -0.05, -0.40}, {211000003, 0.22, -0.15}};
  std::string ais;
  for (const Vessel& v : vessels) {
    testing::PayloadBuilder b;
    b.U(1, 6).U(0, 2).U(uint64_t(v.mmsi), 30).U(0, 4).S(-128, 8).U(0, 10).U(1, 1);
    b.S(std::llround((10 + (39.0 + v.dLon) / 60) * 600000), 28).S(std::llround((59 + (5.0 + v.dLat) / 60) * 600000), 27);
    b.U(450, 12).U(45, 9).U(30, 6).U(0, 2).U(0, 3).U(0, 1).U(0, 19);
    ais += WithNmeaChecksum("!AIVDM,1,1,,A," + b.Armoured() + ",0");
  }
  auto gga = [](double latMin) {
    char lat[16];
    std::snprintf(lat, sizeof lat, "59%06.3f", latMin);
    return WithNmeaChecksum(std::string("$GPGGA,120000,") + lat + ",N,01039.000,E,1,08,0.9,,M,,M,,");
  };

  struct Run {
    ScreenCapture cap;
    std::pair<int, int> start{-1, -1}, ship{-1, -1};
    std::vector<std::pair<int, int>> targets;  // computed pixels
  };
  auto voyage = [&](const Scheme& c, int run, const char* name) {
    Run r;
    testing::Xvfb xvfb;
    EXPECT_TRUE(xvfb.ok()) << xvfb.error();
    if (!xvfb.ok()) return r;
    const std::string display = xvfb.display();
    Child morvo(MorvoUnderXvfb(display), Env("xcb"), LogPath(std::string(name) + ".log"));
    EXPECT_TRUE(WaitForStartUp(morvo)) << morvo.Log();
    // The first fix centres the chart: the sign in the middle of the panel.
    const int midX = 1020 / 2, midY = 36 + 988 / 2;
    const bool started = WaitUntil(
        [&] {
          com1.Write(gga(4.8));
          com1.Drain(100);
          r.cap = CaptureScreen(display, 1280, 1024);
          if (r.cap.pixels.empty()) return false;
          for (const auto& p : FindSignsOfColour(r.cap, c.ships))
            if (std::abs(p.first - midX) <= 40 && std::abs(p.second - midY) <= 40) r.start = p;
          return r.start.first >= 0;
        },
        120s);
    EXPECT_TRUE(started) << name << ": no own-ship sign in the middle of the chart\n" << morvo.Log();
    // The track is watched on a standing chart: "Auto" released.
    const bool standing = started && testing::ReleaseAuto(display, midX - 200, midY + 200);
    EXPECT_TRUE(!started || standing) << name << ": Auto not released\n" << morvo.Log();
    // The past track records once the start-up's redraw hold (its first ten
    // seconds) is over: the ship waits at its start until the track begins.
    const bool recording = standing && WaitUntil(
                                          [&] {
                                            com1.Write(gga(4.8));
                                            com1.Drain(100);
                                            return morvo.Log().find("track recording: track") != std::string::npos;
                                          },
                                          40s);
    EXPECT_TRUE(!standing || recording) << name << ": the past track did not start\n" << morvo.Log();
    if (recording) {
      for (int step = 1; step <= 20; ++step) {
        com1.Write(gga(4.8 + 0.01 * step) + ais);
        com1.Drain(100);
        std::this_thread::sleep_for(150ms);
      }
      // The sign 0.2' north of its start gives the chart's pixels per
      // minute of latitude; a minute of longitude is cos(latitude) of that.
      // The ship is taken once the program has given the last fix back in
      // its RMC, where the sign then rests for 1.5 s (the dead reckoning
      // between fixes settles on the last one).
      std::string output;
      std::pair<int, int> previous{-1, -1};
      auto restingSince = std::chrono::steady_clock::now();
      const bool arrived = WaitUntil(
          [&] {
            com1.Write(gga(5.0) + ais);
            output += com1.Drain(100);
            if (output.find("$EIRMC,120000,A,5905.000,N,01039.000,E,") == std::string::npos) return false;
            r.cap = CaptureScreen(display, 1280, 1024);
            if (r.cap.pixels.empty()) return false;
            r.ship = {-1, -1};
            for (const auto& p : FindSignsOfColour(r.cap, c.ships))
              if (std::abs(p.first - r.start.first) <= 2 && p.second < r.start.second - 20) r.ship = p;
            if (r.ship != previous) restingSince = std::chrono::steady_clock::now();
            previous = r.ship;
            if (r.ship.first < 0 || std::chrono::steady_clock::now() - restingSince < 1500ms) return false;
            const double perLatMinute = (r.start.second - r.ship.second) / 0.2;
            const double perLonMinute = perLatMinute * std::cos((59 + 5.0 / 60) * M_PI / 180);
            r.targets.clear();
            for (const Vessel& v : vessels)
              r.targets.emplace_back(r.ship.first + int(std::lround(v.dLon * perLonMinute)),
                                     r.ship.second - int(std::lround(v.dLat * perLatMinute)));
            for (const auto& t : r.targets)
              if (PixelsOfColourNear(r.cap, c.arpat, t.first, t.second, 14).size() < 10) return false;
            // The past track from the start to the sign: on a busy machine
            // its layer can follow the sign by a frame or two.
            int track = 0;
            for (int y = r.ship.second + 16; y <= r.start.second; ++y)
              for (int x = r.ship.first - 2; x <= r.ship.first + 2; ++x) track += r.cap.At(x, y) == c.pstrk;
            return track >= (r.start.second - r.ship.second - 16) * 8 / 10;
          },
          120s);
      EXPECT_TRUE(arrived) << name << ": own ship, targets or past track missing; sign " << r.ship.first << "," << r.ship.second
                           << "\n" << morvo.Log();
    }
    if (!r.cap.pixels.empty()) {
      const std::string png = std::string(KOVREN_ARTEFACT_DIR) + "/demo-voyage-" + name + ".png";
      testing::SaveCapturePng(r.cap, png);
      EXPECT_TRUE(std::filesystem::exists(png)) << png;
      std::printf("capture: %s\n", png.c_str());
    }
    CloseAndExpectCleanExit(morvo);
    return r;
  };

  // The past track: pixels of `colour` on the column of the sign between
  // its start and the outer circle at its end.
  auto trackPixels = [](const Run& r, uint32_t colour) {
    std::vector<std::pair<int, int>> found;
    for (int y = r.ship.second + 16; y <= r.start.second; ++y)
      for (int x = r.ship.first - 2; x <= r.ship.first + 2; ++x)
        if (r.cap.At(x, y) == colour) found.emplace_back(x, y);
    return found;
  };

  // The block as the last run saved it, with the scheme the bridge chose;
  // the AIS and Track buttons are still down.
  const std::string blockPath = (folder_ / "dta4.res").string();
  auto storeScheme = [&](int scheme) {
    SettingsBlock_typ block{};
    ASSERT_EQ(LoadSettingsBlock(block, blockPath, true).outcome, BlockLoadOutcome::Loaded);
    EXPECT_EQ(block.aisButtonDown, 1);
    EXPECT_EQ(block.trackButtonDown, 1);
    block.displayState = uint8_t(scheme);
    std::string error;
    ASSERT_TRUE(WriteSettingsBlockFile(block, blockPath, &error)) << error;
  };
  {
    SettingsBlock_typ block{};
    ASSERT_EQ(LoadSettingsBlock(block, blockPath, true).outcome, BlockLoadOutcome::Loaded) << "made with the folder";
    ASSERT_EQ(block.aisButtonDown, 1);
    ASSERT_EQ(block.trackButtonDown, 1);
  }
  const Run d = voyage(day, 0, "day");
  ASSERT_GE(d.ship.first, 0);
  ASSERT_EQ(d.targets.size(), 3u);
  const auto dayTrack = trackPixels(d, day.pstrk);
  EXPECT_GE(int(dayTrack.size()), (d.start.second - d.ship.second - 16) * 8 / 10)
      << "past track from " << d.start.second << " to " << d.ship.second;

  // Dusk and night as the bridge left them: the stored display state. Each
  // run starts at the day run's pixel, and its sign ends within 4 pixels of
  // the day sign (the shown position settles on the fixes through the dead
  // reckoning between them); the day run's pixels of the sign (where each
  // run's sign rests), the track and the targets take the scheme's colours.
  const struct {
    const Scheme* colours;
    int scheme, run;
    const char* name;
  } later[] = {{&dusk, 1, 1, "dusk"}, {&night, 2, 2, "night"}};
  const auto daySign = PixelsOfColourNear(d.cap, day.ships, d.ship.first, d.ship.second, 13);
  ASSERT_GE(daySign.size(), 40u);
  for (const auto& l : later) {
    SCOPED_TRACE(l.name);
    storeScheme(l.scheme);
    const Run n = voyage(*l.colours, l.run, l.name);
    ASSERT_GE(n.ship.first, 0);
    EXPECT_EQ(n.start, d.start);
    EXPECT_LE(std::abs(n.ship.first - d.ship.first) + std::abs(n.ship.second - d.ship.second), 4)
        << n.ship.first << "," << n.ship.second << " now, " << d.ship.first << "," << d.ship.second << " by day";
    const int shiftX = n.ship.first - d.ship.first, shiftY = n.ship.second - d.ship.second;
    auto sameIn = [&](const std::vector<std::pair<int, int>>& dayPixels, uint32_t colour, int dx = 0, int dy = 0) {
      int same = 0;
      for (const auto& p : dayPixels) same += n.cap.At(p.first + dx, p.second + dy) == colour;
      return same;
    };
    EXPECT_GE(sameIn(daySign, l.colours->ships, shiftX, shiftY) * 10, int(daySign.size()) * 9) << "own-ship sign";
    EXPECT_GE(sameIn(dayTrack, l.colours->pstrk) * 10, int(dayTrack.size()) * 9) << "past track";
    // A target's marks in the target colour: the hollow square of its place
    // at the closest approach (here its own place: the vessels are stopped)
    // and, once the program has stored past positions of it, their dots
    // filling the square. How many dots a run has stored depends on how long
    // it took, so each run's pixels are taken and the smaller set must lie
    // in the larger one.
    for (size_t i = 0; i < d.targets.size(); ++i) {
      const auto dayTarget = PixelsOfColourNear(d.cap, day.arpat, d.targets[i].first, d.targets[i].second, 14);
      const auto nowTarget =
          PixelsOfColourNear(n.cap, l.colours->arpat, d.targets[i].first, d.targets[i].second, 14);
      const auto& fewer = dayTarget.size() <= nowTarget.size() ? dayTarget : nowTarget;
      const auto& more = dayTarget.size() <= nowTarget.size() ? nowTarget : dayTarget;
      const std::set<std::pair<int, int>> larger(more.begin(), more.end());
      const int shared = int(std::count_if(fewer.begin(), fewer.end(), [&](const auto& p) { return larger.count(p) > 0; }));
      EXPECT_GE(int(fewer.size()), 20) << "target " << i << ": " << dayTarget.size() << " pixels by day, "
                                       << nowTarget.size() << " now";
      EXPECT_GE(shared * 10, int(fewer.size()) * 9) << "target " << i << ": " << shared << " of " << fewer.size();
    }
  }
}


// The bearing and streamer devices on a serial port of the running
// program: an optical bearing device's question ($POLOP with '?') is
// answered on its port with the AIS target on that bearing, and a Trinav
// line ($PRTNS,L) is stored in the user database as a two-point line.
TEST_F(MorvoProcessTest, OpticalBearingQuestionAndTrinavLineOnASerialPort) {
  testing::Pty com1;
  ASSERT_TRUE(com1.ok());
  WriteText("Ports.ini", "[Ports]\r\nCOM1=" + com1.path() + "\r\n");
  WriteText("Pelagrin.ini",
            "[ShipData]\r\nmmsi=257123450\r\nscreen_size=24\r\n"
            "[NmeaPort]\r\nsensor_port_1=1\r\nsensor_id_1=1\r\nsensor_port_12=1\r\n"
            "port_active_1=1\r\nport_xmit_1=4\r\nport_alarm=255\r\n");
  Child morvo({KOVREN_MORVO3, "/NOSPLASH"}, Env(), LogPath("bearings.log"));
  ASSERT_TRUE(WaitForStartUp(morvo)) << morvo.Log();

  // Own ship at 54 02.500 N, 010 03.250 E (its RMC comes back once taken).
  const std::string gga = WithNmeaChecksum("$GPGGA,120000,5402.500,N,01003.250,E,1,08,0.9,,M,,M,,");
  std::string out;
  ASSERT_TRUE(WaitUntil(
      [&] {
        com1.Write(gga);
        out += com1.Read(1 << 16, 200);
        return out.find("$EIRMC,120000,A,5402.500,N,01003.250,E,") != std::string::npos;
      },
      120s))
      << morvo.Log();

  // A ship 0.2' north and 0.25' east: about 36 degrees true.
  constexpr int32_t kMmsi = 211222334;
  testing::PayloadBuilder position;
  position.U(1, 6).U(0, 2).U(kMmsi, 30).U(0, 4).S(-128, 8).U(100, 10).U(1, 1);
  position.S(std::llround((10 + 3.5 / 60) * 600000), 28).S(std::llround((54 + 2.7 / 60) * 600000), 27);
  position.U(900, 12).U(511, 9).U(30, 6).U(0, 2).U(0, 3).U(0, 1).U(0, 19);
  const std::string vdm = WithNmeaChecksum("!AIVDM,1,1,,A," + position.Armoured() + ",0");
  const std::string question = WithNmeaChecksum("$POLOP,12,x,?,CAM1,1,2,3,x,37.5,T,0,12,0,0,A");
  out.clear();
  std::string reply;
  ASSERT_TRUE(WaitUntil(
      [&] {
        com1.Write(gga + vdm + question);
        out += com1.Read(1 << 16, 300);
        const size_t at = out.find("$POAIS,12,M,");
        if (at == std::string::npos) return false;
        reply = out.substr(at, out.find('\n', at) - at);
        return true;
      },
      120s))
      << "port output:\n" << out.substr(out.size() > 2000 ? out.size() - 2000 : 0) << "\nlog:\n" << morvo.Log();
  EXPECT_NE(reply.find(std::to_string(kMmsi)), std::string::npos) << reply;

  // A Trinav line (streamer sentences need no checksum), then the question
  // of another device: the port's sentences are taken in order, so its
  // answer comes once the line before it was stored.
  com1.Write("$PRTNS,L,0,3,54.05,10.06,54.06,10.07\r\n");
  const std::string next = WithNmeaChecksum("$POLOP,13,x,?,CAM2,1,2,3,x,37.5,T,0,12,0,0,A");
  out.clear();
  ASSERT_TRUE(WaitUntil(
      [&] {
        com1.Write(gga + vdm + next);
        out += com1.Read(1 << 16, 300);
        return out.find("$POAIS,13,M,") != std::string::npos;
      },
      120s))
      << "port output:\n" << out.substr(out.size() > 2000 ? out.size() - 2000 : 0) << "\nlog:\n" << morvo.Log();
  CloseAndExpectCleanExit(morvo);

  util::SetProgramFolder(folder_.str());
  ASSERT_TRUE(InitUserDatabase());
  std::vector<IdRecord> lines;
  for (uint32_t id = 10001; id < 10100; ++id) {
    IdRecord line;
    if (ReadIdRecord(kObjLine, id, line) == 0) lines.push_back(line);
  }
  std::vector<PointRecord> points;
  if (!lines.empty())
    ReadObjectPoints(lines[0].id, [&](const PointRecord& p) {
      points.push_back(p);
      return true;
    });
  CloseUserDatabase();
  util::SetProgramFolder("");
  ASSERT_EQ(lines.size(), 1u) << morvo.Log();
  EXPECT_EQ(lines[0].kind, 4) << "the received line style";
  ASSERT_EQ(points.size(), 2u);
  EXPECT_NEAR(points[0].lat, 54.05 * 600000, 1);
  EXPECT_NEAR(points[1].lon, 10.07 * 600000, 1);
}

}  // namespace
}  // namespace kovren

#include "testsupport/Ports.h"

namespace kovren {
namespace {

// Sends `request` from `from` to the loopback port and reads until the
// program closes the connection (or 30 s pass). Nothing when it cannot
// connect.
std::optional<std::string> AskRemoteView(int port, const char* from, const std::string& request) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  ::inet_pton(AF_INET, from, &local.sin_addr);
  ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  ::inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    ::close(fd);
    return std::nullopt;
  }
  timeval timeout{30, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
  std::string got;
  char b[65536];
  for (ssize_t n; (n = ::recv(fd, b, sizeof b, 0)) > 0;) got.append(b, static_cast<size_t>(n));
  ::close(fd);
  return got;
}

// The remote view server of the running program, asked from outside: an
// allowed viewer gets "$SCDMP,n" and n JPEG bytes of the screen, then the
// connection closes; a client of another address gets nothing.
TEST_F(MorvoProcessTest, RemoteViewerGetsAScreenDumpOfTheRunningProgram) {
  const int viewPort = testing::FreeLoopbackPort();
  int ftpPort = testing::FreeLoopbackPort();
  while (ftpPort == viewPort) ftpPort = testing::FreeLoopbackPort();
  ASSERT_GT(viewPort, 0);
  ASSERT_GT(ftpPort, 0);
  WriteText("Platform.ini", "[StationExchange]\r\nFtpPort=" + std::to_string(ftpPort) +
                                "\r\nRemoteViewPort=" + std::to_string(viewPort) +
                                "\r\nRemoteViewers=127.0.0.1\r\n" + kLoopbackRadarRoutes);
  Child morvo({KOVREN_MORVO3, "/NOSPLASH"}, Env(), LogPath("remote.log"));
  // The server may take a connection while the start-up stages still hold
  // the main loop, which answers it; asked once they are done.
  ASSERT_TRUE(WaitForStartUp(morvo)) << morvo.Log();
  std::optional<std::string> dump;
  ASSERT_TRUE(WaitUntil([&] { return (dump = AskRemoteView(viewPort, "127.0.0.1", "$PKVRQ,1\r\n")).has_value(); },
                        60s))
      << morvo.Log();
  const size_t end = dump->find("\r\n");
  ASSERT_NE(end, std::string::npos) << morvo.Log();
  int n = 0;
  ASSERT_EQ(std::sscanf(dump->c_str(), "$SCDMP,%d", &n), 1) << dump->substr(0, 40);
  ASSERT_EQ(dump->size() - end - 2, static_cast<size_t>(n));
  EXPECT_EQ(static_cast<unsigned char>((*dump)[end + 2]), 0xFF);
  EXPECT_EQ(static_cast<unsigned char>((*dump)[end + 3]), 0xD8);
  const std::optional<std::string> stranger = AskRemoteView(viewPort, "127.0.0.2", "$PKVRQ,1\r\n");
  ASSERT_TRUE(stranger.has_value());
  EXPECT_EQ(*stranger, "");
  EXPECT_NE(morvo.Log().find("client 127.0.0.2 refused"), std::string::npos) << morvo.Log();
  CloseAndExpectCleanExit(morvo);
}

// Colour calibration, seen from outside: the demo folder's calibrated day
// table gets the depth areas' tokens in a magenta that the kernel's colours
// never have. The program writes Color\Brisca.pal from it when it opens the
// chart (a new database type), draws with that product palette, and the
// chart panel shows the magenta where the water was blue. The skin archive
// and the colour files come with the demo folder.
TEST_F(MorvoProcessTest, CalibratedDayColoursReachTheChartUnderXvfb) {
  if (!testing::Xvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed";
  MakeDemo();
  for (const char* name : {"osv2.dat", "Color/DAY.MON", "Color/S52-DAY.COL", "Color/INT1-NIGHT.PAL", "Color/WIDE.MON"})
    EXPECT_TRUE(std::filesystem::exists(folder_ / name)) << name;
  const std::filesystem::path day = folder_ / "Color" / "S52-DAY.PAL";
  std::string table;
  ASSERT_TRUE(util::ReadFileString(day.string(), table).ok());
  for (const char* token : {"DEPIT;", "DEPVS;", "DEPMS;", "DEPMD;", "DEPDW;"}) {
    // token;description;x;y;L;r;g;b;...: the levels become 250, 0, 250.
    const size_t at = table.find(token);
    ASSERT_NE(at, std::string::npos) << token;
    size_t field = at;
    for (int i = 0; i < 5; ++i) field = table.find(';', field) + 1;
    size_t end = field;
    for (int i = 0; i < 3; ++i) end = table.find(';', end) + 1;
    table.replace(field, end - field, "250;0;250;");
  }
  ASSERT_TRUE(util::WriteFileAtomic(day.string(), table).ok());
  testing::Pty com1;
  SerialPortOnPty(com1, kGpsOnCom1);
  testing::Xvfb xvfb;
  ASSERT_TRUE(xvfb.ok()) << xvfb.error();
  const std::string display = xvfb.display();
  Child morvo(MorvoUnderXvfb(display), Env("xcb"), LogPath("calibrated.log"));
  ASSERT_TRUE(WaitForStartUp(morvo)) << morvo.Log();
  const std::string gga = WithNmeaChecksum("$GPGGA,120000,5905.000,N,01039.000,E,1,08,0.9,,M,,M,,");
  int magenta = 0, blue = 0;
  const bool shown = WaitUntil(
      [&] {
        com1.Write(gga);
        com1.Drain(100);
        const ScreenCapture cap = CaptureScreen(display, 1280, 1024);
        if (cap.pixels.empty()) return false;
        magenta = blue = 0;
        for (int y = 60; y < 1000; y += 4)
          for (int x = 10; x < 1000; x += 4) {
            const uint32_t c = cap.At(x, y);
            const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), b = int(c & 0xFF);
            if (r > 230 && g < 20 && b > 230) ++magenta;
            if (b > r + 40 && b > 150) ++blue;
          }
        return magenta > 10000;
      },
      120s);
  EXPECT_TRUE(shown) << "magenta samples " << magenta << ", blue samples " << blue << "\n" << morvo.Log();
  CloseAndExpectCleanExit(morvo);
  const std::vector<COLORREF> written = zeza::ReadPalColours((folder_ / "Color" / "Brisca.pal").string(), "S52", 0);
  ASSERT_EQ(written.size(), 64u);
  EXPECT_EQ(written[zeza::s52::DEPDW], RGB(250, 0, 250));
  EXPECT_EQ(written[zeza::s52::NODTA], zeza::s52::DefaultColour(zeza::s52::DAY_BRIGHT, zeza::s52::NODTA));
}


// The pointer moved to (x, y), then keys pressed (in order) and released
// (in reverse) on X display `display`, through the XTest extension loaded
// at run time; false when they cannot be sent. Without a window manager the
// keys go to the window under the pointer.
bool TypeKeysOnScreen(const std::string& display, int x, int y, const std::vector<unsigned long>& keysyms) {
  void* x11 = ::dlopen("libX11.so.6", RTLD_NOW);
  void* xtst = ::dlopen("libXtst.so.6", RTLD_NOW);
  bool sent = false;
  if (x11 && xtst) {
    using OpenDisplay = void* (*)(const char*);
    using CloseDisplay = int (*)(void*);
    using Flush = int (*)(void*);
    using KeysymToKeycode = unsigned char (*)(void*, unsigned long);
    using FakeKey = int (*)(void*, unsigned, int, unsigned long);
    using FakeMotion = int (*)(void*, int, int, int, unsigned long);
    auto motion = reinterpret_cast<FakeMotion>(::dlsym(xtst, "XTestFakeMotionEvent"));
    auto open = reinterpret_cast<OpenDisplay>(::dlsym(x11, "XOpenDisplay"));
    auto close = reinterpret_cast<CloseDisplay>(::dlsym(x11, "XCloseDisplay"));
    auto flush = reinterpret_cast<Flush>(::dlsym(x11, "XFlush"));
    auto code = reinterpret_cast<KeysymToKeycode>(::dlsym(x11, "XKeysymToKeycode"));
    auto key = reinterpret_cast<FakeKey>(::dlsym(xtst, "XTestFakeKeyEvent"));
    void* d = open && close && flush && code && key && motion ? open(display.c_str()) : nullptr;
    if (d) {
      sent = motion(d, -1, x, y, 0) != 0;
      flush(d);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      // One key at a time, as fingers press them.
      for (unsigned long k : keysyms) {
        sent = sent && code(d, k) != 0 && key(d, code(d, k), 1, 0);
        flush(d);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      for (auto it = keysyms.rbegin(); it != keysyms.rend(); ++it) {
        sent = sent && key(d, code(d, *it), 0, 0);
        flush(d);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      close(d);
    }
  }
  if (xtst) ::dlclose(xtst);
  if (x11) ::dlclose(x11);
  return sent;
}

// Ctrl+PrintScreen typed under Xvfb on the demo station saves the screen as
// \Screens\YYMMDDhhmmss.jpg at the screen's size; around the own ship the
// picture shows what the screen shows (within the JPEG's error).
TEST_F(MorvoProcessTest, CtrlPrintScreenSavesTheScreenUnderXvfb) {
  if (!testing::Xvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed";
  MakeDemo();
  testing::Pty com1;
  SerialPortOnPty(com1, kGpsOnCom1);
  testing::Xvfb xvfb;
  ASSERT_TRUE(xvfb.ok()) << xvfb.error();
  const std::string display = xvfb.display();
  Child morvo(MorvoUnderXvfb(display), Env("xcb"), LogPath("screenshot.log"));
  ASSERT_TRUE(WaitForStartUp(morvo)) << morvo.Log();
  const std::string gga = WithNmeaChecksum("$GPGGA,120000,5905.000,N,01039.000,E,1,08,0.9,,M,,M,,");
  std::pair<int, int> ship{-1, -1};
  ASSERT_TRUE(WaitUntil(
      [&] {
        com1.Write(gga);
        com1.Drain(100);
        const ScreenCapture cap = CaptureScreen(display, 1280, 1024);
        if (cap.pixels.empty()) return false;
        const auto signs = FindOwnShipSigns(cap);
        if (signs.empty()) return false;
        ship = signs.front();
        return true;
      },
      120s))
      << "no own ship on the screen\n" << morvo.Log();

  const std::filesystem::path screens = folder_ / "Screens";
  auto pictures = [&] {
    std::vector<std::filesystem::path> v;
    std::error_code e;
    for (const auto& f : std::filesystem::directory_iterator(screens, e))
      if (f.path().extension() == ".jpg") v.push_back(f.path());
    return v;
  };
  ASSERT_TRUE(pictures().empty());
  // Typed over the data panel, away from the chart.
  constexpr unsigned long kControlL = 0xFFE3, kPrint = 0xFF61;
  ASSERT_TRUE(TypeKeysOnScreen(display, 1200, 980, {kControlL, kPrint}));
  ASSERT_TRUE(WaitUntil([&] { return pictures().size() == 1; }, 120s)) << morvo.Log();
  const ScreenCapture cap = CaptureScreen(display, 1280, 1024);
  ASSERT_FALSE(cap.pixels.empty());
  const auto signs = FindOwnShipSigns(cap);
  ASSERT_FALSE(signs.empty()) << "the own ship left the screen";
  ship = signs.front();
  const std::filesystem::path file = pictures().front();
  const std::string name = file.filename().string();
  ASSERT_EQ(name.size(), 16u) << name;
  EXPECT_TRUE(std::all_of(name.begin(), name.begin() + 12, [](char c) { return c >= '0' && c <= '9'; })) << name;
  EXPECT_EQ(name.substr(12), ".jpg");
  const int month = std::stoi(name.substr(2, 2)), day = std::stoi(name.substr(4, 2));
  EXPECT_TRUE(month >= 1 && month <= 12 && day >= 1 && day <= 31) << name;

  vcl::TJPEGImage jpeg;
  jpeg.LoadFromFile(file.string());
  vcl::TBitmap picture;
  picture.Assign(&jpeg);
  ASSERT_EQ(picture.Width, 1280);
  ASSERT_EQ(picture.Height, 1024);
  // The square of 61 pixels around the own ship, channel by channel.
  double difference = 0;
  int samples = 0, darkMatches = 0, darkOnScreen = 0;
  for (int y = ship.second - 30; y <= ship.second + 30; ++y)
    for (int x = ship.first - 30; x <= ship.first + 30; ++x) {
      const uint32_t s = cap.At(x, y);  // 0x00RRGGBB
      const uint32_t p = static_cast<uint32_t>(picture.Canvas->Pixels[x][y]);  // 0x00BBGGRR
      const int screen[3] = {int(s >> 16 & 0xFF), int(s >> 8 & 0xFF), int(s & 0xFF)};
      const int saved[3] = {int(p & 0xFF), int(p >> 8 & 0xFF), int(p >> 16 & 0xFF)};
      for (int i = 0; i < 3; ++i) difference += std::abs(screen[i] - saved[i]);
      samples += 3;
      if (screen[0] < 40 && screen[1] < 40 && screen[2] < 40) {
        ++darkOnScreen;
        darkMatches += saved[0] < 90 && saved[1] < 90 && saved[2] < 90;
      }
    }
  EXPECT_LT(difference / samples, 8.0);
  ASSERT_GT(darkOnScreen, 20) << "the sign's rings";
  EXPECT_GT(darkMatches, darkOnScreen * 9 / 10);
}

// Under Xvfb the demo station runs its ticks for a minute without a warning:
// a GPS on COM1 for the first seconds, then silent, and the alarm port on
// COM2. The ticks keep running (the alert manager's heartbeat, and the
// position loss reported once the sensor's time-out ran out on the 1 s
// tick), no box and no failed step is written to the log, and the program
// ends cleanly.
TEST_F(MorvoProcessTest, DemoRunsItsTicksForAMinuteWithoutWarningsUnderXvfb) {
  if (!testing::Xvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed";
  MakeDemo();
  testing::Pty com1, com2;
  ASSERT_TRUE(com1.ok() && com2.ok());
  WriteText("Ports.ini", "[Ports]\r\nCOM1=" + com1.path() + "\r\nCOM2=" + com2.path() + "\r\n");
  std::string ini;
  ASSERT_TRUE(util::ReadFileString((folder_ / "Pelagrin.ini").string(), ini).ok());
  const size_t ship = ini.find("[ShipData]");
  ASSERT_NE(ship, std::string::npos);
  ini.insert(ini.find('\n', ship) + 1, "alarm_com_type=2\r\n");
  ASSERT_EQ(ini.find("[NmeaPort]"), std::string::npos);
  WriteText("Pelagrin.ini", ini + "[NmeaPort]\r\nsensor_port_1=1\r\nsensor_id_1=1\r\nport_active_1=1\r\n"
                                  "port_active_2=1\r\nport_alarm=1\r\n");
  testing::Xvfb xvfb;
  ASSERT_TRUE(xvfb.ok()) << xvfb.error();
  const std::string display = xvfb.display();
  Child morvo(MorvoUnderXvfb(display), Env("xcb"), LogPath("minute.log"));
  ASSERT_TRUE(WaitForStartUp(morvo)) << morvo.Log();
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  const std::string gga = WithNmeaChecksum("$GPGGA,120000,5905.000,N,01039.000,E,1,08,0.9,,M,,M,,");
  // The alarm port's lines, each with the time it was read (at most 200 ms
  // after it came); those of the first read may be older.
  struct Line {
    Clock::time_point at;
    std::string text;
    bool first;
  };
  std::vector<Line> lines;
  std::string alarmOut, partial;
  bool firstRead = true;
  auto read = [&] {
    partial += com2.Read(1 << 16, 200);
    for (size_t nl; (nl = partial.find('\n')) != std::string::npos; partial.erase(0, nl + 1)) {
      lines.push_back({Clock::now(), partial.substr(0, nl + 1), firstRead});
      alarmOut += lines.back().text;
    }
    firstRead = false;
  };
  Clock::time_point lastFix = start;
  while (Clock::now() - start < 15s) {
    com1.Write(gga);
    lastFix = Clock::now();
    read();
  }
  EXPECT_EQ(alarmOut.find(",KOV,10263,"), std::string::npos) << "no loss while the sensor sends:\n" << alarmOut;
  while (Clock::now() - start < 60s) read();
  EXPECT_TRUE(morvo.Running()) << morvo.Log();
  auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
  // The position loss: once the sensor's 10 s time-out has run out on the
  // 1 s tick (the first tick may come at once after the last fix).
  const Line* lost = nullptr;
  for (const Line& l : lines)
    if (!lost && l.text.find(",KOV,10263,") != std::string::npos) lost = &l;
  ASSERT_NE(lost, nullptr) << "the position loss after the sensor stopped:\n" << alarmOut << morvo.Log();
  const double silence = seconds(lost->at - lastFix);
  EXPECT_GE(silence, 8.0) << "reported before the time-out ran out";
  EXPECT_LE(silence, 30.0) << "the 1 s tick lags";
  // The heartbeat goes on through the minute: numbered one after the other,
  // every 28 ticks.
  std::vector<const Line*> heartbeats;
  for (const Line& l : lines)
    if (l.text.rfind("$EIHBT,", 0) == 0) heartbeats.push_back(&l);
  ASSERT_GE(heartbeats.size(), 2u) << alarmOut;
  for (size_t i = 1; i < heartbeats.size(); ++i) {
    const std::string& a = heartbeats[i - 1]->text;
    const std::string& b = heartbeats[i]->text;
    int sa = -1, sb = -1;
    ASSERT_EQ(std::sscanf(a.c_str(), "$EIHBT,%*[^,],%*c,%d", &sa), 1) << a;
    ASSERT_EQ(std::sscanf(b.c_str(), "$EIHBT,%*[^,],%*c,%d", &sb), 1) << b;
    EXPECT_EQ(sb, (sa + 1) % 10) << a << b;
    if (!heartbeats[i - 1]->first) {
      EXPECT_GE(seconds(heartbeats[i]->at - heartbeats[i - 1]->at), 26.0) << "sooner than every 28 ticks\n" << a << b;
    }
  }
  const std::string log = morvo.Log();
  for (const char* warning : {"<MessageBox>", "<Warning !>", "<Error !>", "tick> step"})
    EXPECT_EQ(log.find(warning), std::string::npos) << warning << "\n" << log;
  CloseAndExpectCleanExit(morvo);
}


// Under Xvfb the demo station, its GPS on the demo cell, records the cell
// in use on the first tick of a new minute: "\log\ENCused.dat" holds the
// twelve-hour ring with the demo cell in the minute's slot (agency 550, an
// ENC) and the marker in the slot after it.
TEST_F(MorvoProcessTest, DemoRecordsTheCellInUseInTheEncRingUnderXvfb) {
  if (!testing::Xvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed";
  MakeDemo();
  testing::Pty com1;
  SerialPortOnPty(com1, kGpsOnCom1);
  testing::Xvfb xvfb;
  ASSERT_TRUE(xvfb.ok()) << xvfb.error();
  const std::string display = xvfb.display();
  Child morvo(MorvoUnderXvfb(display), Env("xcb"), LogPath("encused.log"));
  ASSERT_TRUE(WaitForStartUp(morvo)) << morvo.Log();
  const std::string gga = WithNmeaChecksum("$GPGGA,120000,5905.000,N,01039.000,E,1,08,0.9,,M,,M,,");
  const std::string path = util::ResolvePathNoCase((folder_ / "log" / "ENCused.dat").string());
  int slot = -1;
  const auto start = std::chrono::steady_clock::now();
  while (slot < 0 && std::chrono::steady_clock::now() - start < 90s) {
    com1.Write(gga);
    std::this_thread::sleep_for(200ms);
    std::vector<uint8_t> ring;
    if (!util::ReadFileBytes(util::ResolvePathNoCase(path), ring).ok()) continue;
    ASSERT_EQ(ring.size(), kEncUsageSlotSize * kEncUsageSlots) << "written whole";
    EncUsageRing r{};
    std::copy(ring.begin(), ring.end(), r.begin());
    for (int i = 0; i < kEncUsageSlots; ++i)
      if (DecodeEncUsageSlot(r, i).agency == 550) {
        const EncUsageSlot s = DecodeEncUsageSlot(r, i);
        EXPECT_EQ(s.Name(), "XX5DEMO1");
        EXPECT_EQ(s.enc, 1);
        EXPECT_EQ(s.edition, 2);
        EXPECT_EQ(DecodeEncUsageSlot(r, (i + 1) % kEncUsageSlots).agency, kEncUsageNewestMarker);
        slot = i;
      }
  }
  ASSERT_GE(slot, 0) << "no slot of the demo cell in " << path << "\n" << morvo.Log();
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const int expected = EncUsageSlotIndex(local.tm_hour, local.tm_min);
  EXPECT_LE((expected - slot + kEncUsageSlots) % kEncUsageSlots, 1) << "the slot of the minute it was written in";
  const std::string log = morvo.Log();
  EXPECT_EQ(log.find("tick> step"), std::string::npos) << log;
  CloseAndExpectCleanExit(morvo);
}

// The weather download in morvo3 on the demo folder under Xvfb, against the
// weather centre on 127.0.0.1 registered as the folder's data centre: from
// the panel's "Data" button the subscription is ordered and arrives, then a
// forecast of the demo model over the visible chart (the previous order
// chooses model, period and parameter), followed to its end; "Load and
// Return" loads it and the forecast is drawn on the chart.
TEST_F(MorvoProcessTest, ForecastOrderedFromTheDataPagesIsDrawnUnderXvfb) {
  if (!testing::Xvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed";
  MakeDemo();
  // Own ship in the demo model's area (the chart follows it), away from
  // the demo cell, so that "Auto" keeps the scale it is given.
  testing::Pty com1;
  SerialPortOnPty(com1, kGpsOnCom1);
  const std::string gga = WithNmeaChecksum("$GPGGA,120000,5800.000,N,00800.000,E,1,08,0.9,,M,,M,,");
  const std::string bin = KOVREN_BIN_DIR;
  const std::string address = (folder_ / "centre-address.txt").string();
  Child centre({bin + "/WeatherCentre", "--serve", "--catalogue", std::string(KOVREN_SOURCE_DIR) +
                "/demo/weather-catalogue.txt", "--kernel-version", "502", "--system-id", "DEMO-STATION-0001",
                "--register", folder_.str(), "--address-file", address},
               Env(), LogPath("centre.log"));
  ASSERT_TRUE(testing::WaitForFile(address, 60s, true)) << centre.Log();
  // The previous order: the demo model 12 for a day at 3 hours with the
  // air pressure (its area is the screen's).
  {
    WeatherRequestProduct p;
    p.Id = 12;
    p.Period = 1;
    p.TimeStep = 3;
    p.Objects = {1};
    WeatherRequest previous;
    previous.Products = {p};
    std::filesystem::create_directories(folder_ / "Weather/DCAM");
    // In the form of morvo3's kernel.
    SetChartKernelVersionOverride(zeza::kChartKernelVersion);
    const bool saved = previous.SaveXmlFile((folder_ / "Weather/DCAM/PrevRequest.xml").string());
    SetChartKernelVersionOverride(0);
    ASSERT_TRUE(saved);
  }
  testing::Xvfb xvfb;
  ASSERT_TRUE(xvfb.ok()) << xvfb.error();
  const std::string display = xvfb.display();
  Child morvo(MorvoUnderXvfb(display), Env("xcb"), LogPath("weather-download.log"));
  ASSERT_TRUE(WaitForStartUp(morvo)) << morvo.Log();
  ScreenCapture cap, previous;
  auto settle = [&] {
    return WaitUntil(
        [&] {
          com1.Write(gga);
          com1.Drain(100);
          std::this_thread::sleep_for(1000ms);
          cap = CaptureScreen(display, 1280, 1024);
          // The clock and the own ship's read-outs change every second.
          size_t differ = 0;
          if (!cap.pixels.empty() && cap.pixels.size() == previous.pixels.size())
            for (size_t k = 0; k < cap.pixels.size(); k += 7) differ += cap.pixels[k] != previous.pixels[k];
          const bool same = !cap.pixels.empty() && cap.pixels.size() == previous.pixels.size() &&
                            differ * 7 < cap.pixels.size() / 200;
          previous = cap;
          return same;
        },
        120s);
  };
  const std::string artefacts = std::string(KOVREN_ARTEFACT_DIR) + "/morvo3-weather-download-";
  auto click = [&](int x, int y, const char* step) {
    ASSERT_TRUE(ClickOnScreen(display, x, y)) << step;
    ASSERT_TRUE(settle()) << step << "\n" << morvo.Log();
    testing::SaveCapturePng(cap, artefacts + step + ".png");
  };
  ASSERT_TRUE(settle()) << morvo.Log();
  const ScreenCapture without = cap;
  // The share of changed pixels of the chart above the panel.
  auto chartChanged = [&] {
    int n = 0, total = 0;
    for (int y = 80; y < 700; y += 3)
      for (int x = 300; x < 1000; x += 3, ++total) n += cap.At(x, y) != without.At(x, y);
    return double(n) / total;
  };
  constexpr int kButtonWidth = (1280 - 202) / 28;
  // The chart follows the own ship from the start ("Auto" is down).
  // "+" three times: from 1:20 000 000 to 1:1 000 000 (the order needs
  // 1:500 000 or smaller; the cell and the forecast show).
  for (const char* step : {"zoom1", "zoom2", "zoom3"}) click(2 * kButtonWidth + kButtonWidth / 2, 18, step);
  click(22 * kButtonWidth + kButtonWidth / 2, 18, "panel");
  // "Data" on the compact panel (481 x 255 at the bottom left, all of it
  // client area: no window manager, no frame), in its bottom row.
  click(276, 1004, "data");
  // The Data pages: 1080 x 308; the wide pages right of the compact part.
  constexpr int kPageLeft = 481, kPageTop = 1024 - 308;
  // "Download New", then "Start Download" for the subscription (the only
  // model before a subscription arrives).
  click(kPageLeft + 505, kPageTop + 230, "order-subscription");
  click(kPageLeft + 515, kPageTop + 260, "subscription-sent");
  ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(folder_ / "Weather/Subscription/Subscription.xml"); },
                        120s))
      << centre.Log() << morvo.Log();
  ASSERT_TRUE(settle());
  // "Return", "Download New": the previous order chooses the model.
  click(kPageLeft + 510, kPageTop + 260, "subscription-done");
  click(kPageLeft + 505, kPageTop + 230, "order-forecast");
  click(kPageLeft + 515, kPageTop + 260, "forecast-sent");
  ASSERT_TRUE(WaitUntil([&] { return std::filesystem::is_directory(folder_ / "Weather/WeatherGeoDBs"); }, 120s))
      << centre.Log() << morvo.Log();
  ASSERT_TRUE(settle());
  testing::SaveCapturePng(cap, artefacts + "complete.png");
  // "Load and Return": the panel goes compact, the forecast is drawn.
  click(kPageLeft + 385, kPageTop + 260, "loaded");
  // "Pressure" on the compact panel: the pressure areas and isobars.
  click(62, 856, "pressure");
  EXPECT_TRUE(WaitUntil([&] { return settle() && chartChanged() > 0.3; }, 120s))
      << "no forecast drawn: " << chartChanged() << " of the chart changed\n" << morvo.Log();
  testing::SaveCapturePng(cap, artefacts + "drawn.png");
  CloseAndExpectCleanExit(morvo);
}

// Under Xvfb the ETA button at the zoom panel's left edge shows the
// waypoint ETA list at the main window's bottom, against the data panel
// (three dashes without a monitored route), and hides it again.
TEST_F(MorvoProcessTest, TheEtaButtonShowsAndHidesTheWaypointEtaListUnderXvfb) {
  if (!testing::Xvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed";
  MakeDemo();
  testing::Xvfb xvfb;
  ASSERT_TRUE(xvfb.ok()) << xvfb.error();
  const std::string display = xvfb.display();
  Child morvo(MorvoUnderXvfb(display), Env("xcb"), LogPath("etalist.log"));
  ASSERT_TRUE(WaitForStartUp(morvo)) << morvo.Log();
  // The chart's first view drawn (the list lies over the chart's corner).
  ASSERT_TRUE(morvo.WaitForLog(testing::kMorvoChartShows, 180s)) << morvo.Log();
  ScreenCapture settled, previous;
  ASSERT_TRUE(testing::SettleScreen(display, settled, previous)) << morvo.Log();
  const ScreenCapture before = settled;
  // The list's corner: left of the data panel, above the bottom edge.
  auto changed = [&] {
    const ScreenCapture c = CaptureScreen(display, 1280, 1024);
    if (c.pixels.empty()) return 0;
    int n = 0;
    for (int y = 960; y < 1020; y += 2)
      for (int x = 850; x < 1010; x += 2) n += c.At(x, y) != before.At(x, y);
    return n;
  };
  // The button: the zoom panel's left 40 pixels (the panel's right edge is
  // the screen's).
  const int buttonX = 1280 - 200 - 1 + 2 + 20, buttonY = 18;
  ASSERT_TRUE(ClickOnScreen(display, buttonX, buttonY));
  const bool shown = WaitUntil([&] { return changed() > 600; }, 60s);
  const ScreenCapture cap = CaptureScreen(display, 1280, 1024);
  if (!cap.pixels.empty()) testing::SaveCapturePng(cap, std::string(KOVREN_ARTEFACT_DIR) + "/morvo3-eta-list.png");
  ASSERT_TRUE(shown) << "no ETA list\n" << morvo.Log();
  ASSERT_TRUE(ClickOnScreen(display, buttonX, buttonY));
  EXPECT_TRUE(WaitUntil([&] { return changed() < 100; }, 60s)) << "the ETA list stays\n" << morvo.Log();
  CloseAndExpectCleanExit(morvo);
}

// Under Xvfb the position dialog centres the chart on a position typed on
// its keypad: Insert opens it (at the top row's place below the tool bar,
// no window manager so no frame; it stays above the main window, which
// takes the focus back after the key), its keypad switch shows the keypad, the
// latitude is typed with the keypad's keys as 59°05.100' N (0.1' north of
// the own ship) and OK centres the chart there: the own-ship sign moves
// down from the middle of the chart.
TEST_F(MorvoProcessTest, ThePositionDialogsKeypadCentresTheChartUnderXvfb) {
  if (!testing::Xvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed";
  MakeDemo();
  testing::Pty com1;
  SerialPortOnPty(com1, kGpsOnCom1);
  testing::Xvfb xvfb;
  ASSERT_TRUE(xvfb.ok()) << xvfb.error();
  const std::string display = xvfb.display();
  Child morvo(MorvoUnderXvfb(display), Env("xcb"), LogPath("positiondlg.log"));
  ASSERT_TRUE(WaitForStartUp(morvo)) << morvo.Log();
  const std::string gga = WithNmeaChecksum("$GPGGA,120000,5905.000,N,01039.000,E,1,08,0.9,,M,,M,,");
  std::pair<int, int> ship{-1, -1};
  auto shipNear = [&](int x, int y, int reach) {
    const ScreenCapture c = CaptureScreen(display, 1280, 1024);
    if (c.pixels.empty()) return false;
    for (const auto& s : FindOwnShipSigns(c))
      if (std::abs(s.first - x) <= reach && std::abs(s.second - y) <= reach) {
        ship = s;
        return true;
      }
    return false;
  };
  ASSERT_TRUE(WaitUntil(
      [&] {
        com1.Write(gga);
        com1.Drain(100);
        return shipNear(510, 530, 40);
      },
      60s))
      << "no own ship on the chart\n" << morvo.Log();
  // The fixes go on, so that dead reckoning does not start: its panel's
  // fields would take the keys.
  testing::SentenceFeeder feeder(com1, gga, 500);
  ScreenCapture settled, previous;
  ASSERT_TRUE(testing::SettleScreen(display, settled, previous)) << morvo.Log();
  ASSERT_TRUE(shipNear(510, 530, 40));
  // Middle clicks on the own ship (the first may only acknowledge the
  // demo's alerts) centre the chart where it is and leave the keyboard
  // focus on the main window's zoom panel, off the data panel's fields.
  // Each is drawn before the next (which thus is no double click).
  for (int k = 0; k < 2; ++k) {
    ASSERT_TRUE(PointAtTheChart(display, ship.first, ship.second)) << morvo.Log();
    ASSERT_TRUE(ClickOnScreen(display, ship.first, ship.second, true, 2));
    ASSERT_TRUE(testing::SettleScreen(display, settled, previous)) << morvo.Log();
  }
  ASSERT_TRUE(WaitUntil([&] { return shipNear(ship.first, ship.second, 12); }, 120s));
  const std::pair<int, int> start = ship;
  const ScreenCapture before = CaptureScreen(display, 1280, 1024);
  const int left = 0, top = 36;
  auto changed = [&](int x0, int y0, int x1, int y1) {
    const ScreenCapture c = CaptureScreen(display, 1280, 1024);
    if (c.pixels.empty()) return 0;
    int n = 0;
    for (int y = y0; y < y1; y += 3)
      for (int x = x0; x < x1; x += 3) n += c.At(x, y) != before.At(x, y);
    return n;
  };
  constexpr unsigned long kInsert = 0xFF63, kHome = 0xFF50;
  ASSERT_TRUE(TypeKeysOnScreen(display, 800, 300, {kInsert}));
  const bool opened = WaitUntil([&] { return changed(left + 5, top + 5, left + 295, top + 85) > 1000; }, 120s);
  if (!opened) testing::SaveCapturePng(CaptureScreen(display, 1280, 1024), std::string(KOVREN_ARTEFACT_DIR) + "/morvo3-position-dialog.png");
  ASSERT_TRUE(opened) << "no position dialog\n" << morvo.Log();
  // The keypad switch, then the keypad below the fields.
  ASSERT_TRUE(ClickOnScreen(display, left + 262, top + 48));
  ASSERT_TRUE(WaitUntil([&] { return changed(left + 10, top + 100, left + 290, top + 290) > 1500; }, 120s))
      << "no keypad\n" << morvo.Log();
  // The latitude field from its first place.
  ASSERT_TRUE(ClickOnScreen(display, left + 12, top + 20));
  ASSERT_TRUE(TypeKeysOnScreen(display, left + 12, top + 20, {kHome}));
  const ScreenCapture typing = CaptureScreen(display, 1280, 1024);
  // The keypad's digit keys: rows of 39 pixels from 96, columns of 71. The
  // pad hands each key to the field when the button is released, so the
  // keys are taken in the order clicked.
  auto key = [&](char digit) {
    int row = 4, col = 0;
    if (digit >= '1' && digit <= '9') {
      const int d = digit - '1';
      row = 3 - d / 3;
      col = d % 3;
    }
    const int x = left + 8 + (digit == '0' ? 71 : 71 * col + 35);
    const int y = top + 96 + 39 * row + 19;
    ASSERT_TRUE(ClickOnScreen(display, x, y));
  };
  for (char digit : std::string("5905100")) key(digit);
  // The field shows the typed latitude (in place of the chart centre's);
  // OK then centres the chart 0.1' north of the ship.
  ScreenCapture cap;
  ASSERT_TRUE(WaitForChange(display, typing, {left + 8, top + 8, left + 118, top + 32}, 30, cap))
      << "the field did not change\n" << morvo.Log();
  ASSERT_TRUE(ClickOnScreen(display, left + 176, top + 34));
  // 0.1' is 185 m: at the demo's 1:22000 some 8 mm of screen, about 29 pixels.
  const bool moved = WaitUntil([&] { return shipNear(start.first, start.second + 29, 14); }, 120s);
  const ScreenCapture after = CaptureScreen(display, 1280, 1024);
  if (!after.pixels.empty()) testing::SaveCapturePng(after, std::string(KOVREN_ARTEFACT_DIR) + "/morvo3-position-dialog.png");
  std::string signs;
  if (!after.pixels.empty())
    for (const auto& [x, y] : FindOwnShipSigns(after)) signs += " (" + std::to_string(x) + "," + std::to_string(y) + ")";
  EXPECT_TRUE(moved) << "own-ship signs at" << signs << ", before at (" << start.first << "," << start.second << ")\n"
                     << morvo.Log();
  CloseAndExpectCleanExit(morvo);
}

// Under Xvfb a bearing taken with the mouse reaches the bearing list: the
// "Brg" tool button, then middle clicks on the chart (the first may only
// acknowledge the demo's alerts) add lines from the own ship to the
// clicked point; the list's window shows at the bottom of the main window,
// and the clean close writes the lines to Log\bearings.csv.
TEST_F(MorvoProcessTest, ABearingTakenWithTheMouseReachesTheBearingListUnderXvfb) {
  if (!testing::Xvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed";
  MakeDemo();
  testing::Pty com1;
  SerialPortOnPty(com1, kGpsOnCom1);
  testing::Xvfb xvfb;
  ASSERT_TRUE(xvfb.ok()) << xvfb.error();
  const std::string display = xvfb.display();
  Child morvo(MorvoUnderXvfb(display), Env("xcb"), LogPath("bearinglist.log"));
  ASSERT_TRUE(WaitForStartUp(morvo)) << morvo.Log();
  const std::string gga = WithNmeaChecksum("$GPGGA,120000,5905.000,N,01039.000,E,1,08,0.9,,M,,M,,");
  ASSERT_TRUE(WaitUntil(
      [&] {
        com1.Write(gga);
        com1.Drain(100);
        const ScreenCapture c = CaptureScreen(display, 1280, 1024);
        if (c.pixels.empty()) return false;
        for (const auto& [x, y] : FindOwnShipSigns(c))
          if (std::abs(x - 510) <= 40 && std::abs(y - 530) <= 40) return true;
        return false;
      },
      60s))
      << "no own ship on the chart\n" << morvo.Log();
  ScreenCapture settled, previous;
  ASSERT_TRUE(testing::SettleScreen(display, settled, previous)) << morvo.Log();
  const ScreenCapture before = settled;
  // "Brg": the 17th of the 28 tool buttons goes down.
  ASSERT_TRUE(ClickAndWaitForChangeIn(display, ToolButtonX(16), 18, ToolButtonBox(16))) << morvo.Log();
  const std::filesystem::path csv = folder_ / "Log" / "bearings.csv";
  // The window sits at the bottom of the main window, below the chart
  // (no window manager, no frame): 122 pixels high for one line.
  auto listShown = [&] {
    // The list's own window, not only a change at the bottom of the screen
    // (an alert acknowledged there changes it too).
    const win::HWND list = win::FindWindow("TBrgList", "Bearing list");
    if (list == 0 || !win::IsWindowVisible(list)) return false;
    const ScreenCapture c = CaptureScreen(display, 1280, 1024);
    if (c.pixels.empty()) return false;
    int n = 0;
    for (int y = 906; y < 1020; y += 3)
      for (int x = 10; x < 1000; x += 3) n += c.At(x, y) != before.At(x, y);
    return n > 1500;
  };
  bool shown = false;
  for (int k = 0; k < 6 && !shown; ++k) {
    ASSERT_TRUE(PointAtTheChart(display, 400, 400)) << morvo.Log();
    ASSERT_TRUE(ClickOnScreen(display, 400, 400, true, 2));
    shown = WaitUntil(listShown, 20s);
  }
  const ScreenCapture after = CaptureScreen(display, 1280, 1024);
  if (!after.pixels.empty()) testing::SaveCapturePng(after, std::string(KOVREN_ARTEFACT_DIR) + "/morvo3-bearing-list.png");
  EXPECT_TRUE(shown) << "no bearing list window\n" << morvo.Log();
  CloseAndExpectCleanExit(morvo);
  std::string text;
  ASSERT_TRUE(util::ReadFileString(csv.string(), text)) << morvo.Log();
  // Rows after the header: from the own ship, kind 1, not a line of position.
  std::vector<std::vector<std::string>> rows;
  for (std::string line : util::Split(text, '\n', true)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line.rfind("From lat.", 0) != 0) rows.push_back(util::Split(line, ';'));
  }
  ASSERT_FALSE(rows.empty()) << text;
  for (const auto& f : rows) {
    ASSERT_EQ(f.size(), 11u) << text;
    EXPECT_NEAR(std::stod(f[0]), 59 + 5 / 60.0, 0.002) << text;
    EXPECT_NEAR(std::stod(f[1]), 10 + 39 / 60.0, 0.002) << text;
    EXPECT_GT(std::stod(f[2]), std::stod(f[0])) << "the clicked point lies north of the ship\n" << text;
    EXPECT_EQ(f[6], "0");
    EXPECT_EQ(f[7], "1");
    EXPECT_EQ(f[10], "\"\"");
  }
}

// The bearing list lives from one run to the next: the start-up reads
// Log/bearings.csv and the settings save at exit writes it back in the
// file's own form (a row that is not a bearing row is dropped, the rest
// keep their order and notes).
TEST_F(MorvoProcessTest, BearingListIsReadAtStartAndWrittenBackAtExit) {
  std::filesystem::create_directories(folder_ / "Log");
  WriteText("Log/bearings.csv",
            "From lat.;From lon.;To lat.;To lon.;Date;Time;LOP;Type;Brg;Dist mtr.;Note\r\n"
            "58.9;10.6;58.95;10.7;2026-12-19;10:05:07;0;4;12.34;2286;\"Radar\"\r\n"
            "not;a;row\r\n"
            "-33.5;-70.25;-33.4;-70.2;2026-12-19;10:06:00;1;2;45;1852;\"Light; red\"\n");
  Child morvo({KOVREN_MORVO3, "/NOSPLASH"}, Env(), LogPath("bearings.log"));
  // The start-up has read the stored files once its stages are done.
  ASSERT_TRUE(WaitForStartUp(morvo)) << morvo.Log();
  CloseAndExpectCleanExit(morvo);
  std::string text;
  ASSERT_TRUE(util::ReadFileString((folder_ / "Log" / "bearings.csv").string(), text));
  EXPECT_EQ(text,
            "From lat.;From lon.;To lat.;To lon.;Date;Time;LOP;Type;Brg;Dist mtr.;Note\r\n"
            "58.900000;010.600000;58.950000;010.700000;2026-12-19;10:05:07;0;4;012.3;2286;\"Radar\"\r\n"
            "-33.500000;-70.250000;-33.400000;-70.200000;2026-12-19;10:06:00;1;2;045.0;1852;\"Light; red\"\r\n")
      << morvo.Log();
}

// A query click on the demo chart lists the chart objects there in the
// chart object inspector at the bottom of the screen: heading and
// attribute rows of text, not an empty window.
TEST_F(MorvoProcessTest, QueryClickListsTheChartObjectsInTheInspectorUnderXvfb) {
  if (!testing::Xvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed";
  MakeDemo();
  testing::Pty com1;
  SerialPortOnPty(com1, kGpsOnCom1);
  testing::Xvfb xvfb;
  ASSERT_TRUE(xvfb.ok()) << xvfb.error();
  const std::string display = xvfb.display();
  Child morvo(MorvoUnderXvfb(display), Env("xcb"), LogPath("inspector.log"));
  ASSERT_TRUE(WaitForStartUp(morvo)) << morvo.Log();
  // The own ship south of the island brings the chart into view.
  const std::string gga = WithNmeaChecksum("$GPGGA,120000,5905.000,N,01039.000,E,1,08,0.9,,M,,M,,");
  // Fed all along, so that no position loss alert takes a click.
  testing::SentenceFeeder feeder(com1, gga);
  ScreenCapture cap, previous;
  auto settle = [&] { return testing::SettleScreen(display, cap, previous); };
  ASSERT_TRUE(WaitForOwnShipOnASettledScreen(display, cap)) << "no own ship on the chart\n" << morvo.Log();
  const ScreenCapture without = cap;
  // The inspector's rows: the left part of its client area (its top at
  // 1024 - 212, under its caption).
  constexpr int kLeft = 20, kTop = 850, kRight = 600, kBottom = 1010;
  auto changed = [&] {
    int n = 0, total = 0;
    for (int y = kTop; y < kBottom; y += 2)
      for (int x = kLeft; x < kRight; x += 2, ++total) n += cap.At(x, y) != without.At(x, y);
    return double(n) / total;
  };
  // Text on the rows: the commonest colour leaves a share to the others.
  auto textShare = [&] {
    std::map<uint32_t, int> counts;
    int total = 0;
    for (int y = kTop; y < kBottom; ++y)
      for (int x = kLeft; x < kRight; ++x, ++total) ++counts[cap.At(x, y)];
    int most = 0;
    for (const auto& [c, n] : counts) most = std::max(most, n);
    return 1.0 - double(most) / total;
  };

  // "Query": the 16th of the 28 tool buttons goes down; then a click on
  // the chart.
  ASSERT_TRUE(ClickAndWaitForChangeIn(display, ToolButtonX(15), 18, ToolButtonBox(15))) << morvo.Log();
  // A click first acknowledges a sounding alert (the safety contour's);
  // the next one queries.
  bool listed = false;
  for (int i = 0; i < 6 && !listed; ++i) {
    ASSERT_TRUE(PointAtTheChart(display, 520, 470)) << morvo.Log();
    ASSERT_TRUE(ClickOnScreen(display, 520, 470));
    listed = WaitUntil([&] { return settle() && changed() > 0.5 && textShare() > 0.02; }, 20s);
  }
  testing::SaveCapturePng(cap, std::string(KOVREN_ARTEFACT_DIR) + "/morvo3-object-inspector.png");
  EXPECT_TRUE(listed) << "changed " << changed() << ", text share " << textShare() << "\n" << morvo.Log();
  CloseAndExpectCleanExit(morvo);
}

// "Chart library" of the chart functions list opens the chart library
// under the chart; "Mark All" draws the database's chart outlines with
// their titles on the chart, "Clear All" takes them away again.
TEST_F(MorvoProcessTest, ChartLibraryDrawsTheChartOutlinesOnTheChartUnderXvfb) {
  if (!testing::Xvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed";
  MakeDemo();
  testing::Pty com1;
  SerialPortOnPty(com1, kGpsOnCom1);
  testing::Xvfb xvfb;
  ASSERT_TRUE(xvfb.ok()) << xvfb.error();
  const std::string display = xvfb.display();
  Child morvo(MorvoUnderXvfb(display), Env("xcb"), LogPath("library.log"));
  ASSERT_TRUE(WaitForStartUp(morvo)) << morvo.Log();
  const std::string gga = WithNmeaChecksum("$GPGGA,120000,5905.000,N,01039.000,E,1,08,0.9,,M,,M,,");
  testing::SentenceFeeder feeder(com1, gga);
  ScreenCapture cap, previous;
  auto settle = [&] { return testing::SettleScreen(display, cap, previous); };
  // The chart above the library window.
  auto changedOnChart = [&](const ScreenCapture& a, const ScreenCapture& b) {
    int n = 0;
    for (int y = 40; y < 720; ++y)
      for (int x = 30; x < 715; ++x) n += a.At(x, y) != b.At(x, y);
    return n;
  };
  ASSERT_TRUE(WaitForOwnShipOnASettledScreen(display, cap)) << "no own ship on the chart\n" << morvo.Log();
  // The chart functions list on the Setup tab opens; its second entry.
  ASSERT_TRUE(OpenChartFunctionsList(display)) << morvo.Log();
  ASSERT_TRUE(ClickOnScreen(display, 1061, 359));
  ASSERT_TRUE(WaitUntil([] { return win::FindWindow("TFormCC", "Chart Library") != 0; }, 120s)) << morvo.Log();
  ASSERT_TRUE(settle()) << morvo.Log();
  const ScreenCapture without = cap;
  // "Mark All" under the band boxes at the library's right edge.
  ASSERT_TRUE(ClickOnScreen(display, 764, 970));
  const bool drawn = WaitUntil([&] { return settle() && changedOnChart(cap, without) > 1000; }, 120s);
  testing::SaveCapturePng(cap, std::string(KOVREN_ARTEFACT_DIR) + "/morvo3-chart-library.png");
  EXPECT_TRUE(drawn) << "changed " << changedOnChart(cap, without) << "\n" << morvo.Log();
  // "Clear All" beside it.
  ASSERT_TRUE(ClickOnScreen(display, 922, 970));
  const bool cleared = WaitUntil([&] { return settle() && changedOnChart(cap, without) < 200; }, 120s);
  EXPECT_TRUE(cleared) << "changed " << changedOnChart(cap, without) << "\n" << morvo.Log();
  CloseAndExpectCleanExit(morvo);
}

// "Manual updates" of the chart functions list shows the manual update
// window along the bottom of the chart, over the chart's lower part.
TEST_F(MorvoProcessTest, ManualUpdatesOpensTheWindowUnderTheChartUnderXvfb) {
  if (!testing::Xvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed";
  MakeDemo();
  testing::Pty com1;
  SerialPortOnPty(com1, kGpsOnCom1);
  testing::Xvfb xvfb;
  ASSERT_TRUE(xvfb.ok()) << xvfb.error();
  const std::string display = xvfb.display();
  Child morvo(MorvoUnderXvfb(display), Env("xcb"), LogPath("manualupdate.log"));
  ASSERT_TRUE(WaitForStartUp(morvo)) << morvo.Log();
  const std::string gga = WithNmeaChecksum("$GPGGA,120000,5905.000,N,01039.000,E,1,08,0.9,,M,,M,,");
  testing::SentenceFeeder feeder(com1, gga);
  ScreenCapture cap, previous;
  auto settle = [&] { return testing::SettleScreen(display, cap, previous); };
  ASSERT_TRUE(WaitForOwnShipOnASettledScreen(display, cap)) << "no own ship on the chart\n" << morvo.Log();
  const ScreenCapture without = cap;
  const win::HWND window = win::FindWindow("TFormMU", nullptr);
  ASSERT_NE(window, 0u) << morvo.Log();
  EXPECT_FALSE(win::IsWindowVisible(window));
  // The chart functions list on the Setup tab, its fourth entry.
  ASSERT_TRUE(OpenChartFunctionsList(display)) << morvo.Log();
  ASSERT_TRUE(ClickOnScreen(display, 1061, 399));
  ASSERT_TRUE(WaitUntil([&] { return win::IsWindowVisible(window); }, 120s)) << morvo.Log();
  ASSERT_TRUE(settle()) << morvo.Log();
  testing::SaveCapturePng(cap, std::string(KOVREN_ARTEFACT_DIR) + "/morvo3-manual-update.png");
  // The strip at the bottom of the chart changed; the chart's top did not.
  auto changed = [&](int top, int bottom) {
    int n = 0, total = 0;
    for (int y = top; y < bottom; y += 2)
      for (int x = 40; x < 700; x += 2, ++total) n += cap.At(x, y) != without.At(x, y);
    return double(n) / total;
  };
  EXPECT_GT(changed(900, 1010), 0.3) << morvo.Log();
  EXPECT_LT(changed(60, 300), 0.05) << morvo.Log();

  // Delete the buoy "Kov 1": a query click on it picks it for the window
  // (its "Delete Object" button turns on), the question is answered "Yes",
  // the respondent typed into "Modified By": the buoy leaves the chart.
  const ScreenCapture opened = cap;
  auto region = [](const ScreenCapture& a, const ScreenCapture& b, int x0, int y0, int x1, int y1) {
    int n = 0, total = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x, ++total) n += a.At(x, y) != b.At(x, y);
    return double(n) / total;
  };
  // The window fills the bottom 260 pixels of the screen (no window
  // manager, no frame), the chart's inspector the 212 above it: the buoy's
  // query shows its rows there, and a click on one of them ("Buoy shape")
  // picks the buoy.
  constexpr int kBuoyX = 682, kBuoyY = 573;
  constexpr int kWindowTop = 1024 - 260, kInspectorTop = kWindowTop - 212, kBuoyShapeRowY = kInspectorTop + 51;
  auto shown = [](const char* form) {
    return [form] {
      const win::HWND h = win::FindWindow(form, nullptr);
      return h != 0 && win::IsWindowVisible(h);
    };
  };
  ASSERT_TRUE(ClickAndWaitForChangeIn(display, ToolButtonX(15), 18, ToolButtonBox(15))) << morvo.Log();  // "Query"
  bool picked = false;
  for (int i = 0; i < 6 && !picked; ++i) {
    if (shown("TCM93Inspector")()) {
      ASSERT_TRUE(ClickOnScreen(display, kBuoyX, kBuoyShapeRowY));
    } else {
      ASSERT_TRUE(PointAtTheChart(display, kBuoyX, kBuoyY)) << morvo.Log();
      ASSERT_TRUE(ClickOnScreen(display, kBuoyX, kBuoyY));
    }
    // "Delete Object" turns on.
    picked = WaitUntil([&] { return settle() && region(cap, opened, 720, kWindowTop + 8, 840, kWindowTop + 32) > 0.02; },
                       20s);
  }
  testing::SaveCapturePng(cap, std::string(KOVREN_ARTEFACT_DIR) + "/morvo3-manual-update-picked.png");
  ASSERT_TRUE(picked) << morvo.Log();
  const ScreenCapture beforeDelete = cap;
  // (The window is as wide as the chart left of the data panel; its pages
  // close up to it, and the questions over them are centred on them, their
  // tops at the window's.)
  ASSERT_TRUE(ClickOnScreen(display, 775, kWindowTop + 19));  // "Delete Object"
  ASSERT_TRUE(WaitUntil(shown("TFormMUMessage"), 120s)) << "no question\n" << morvo.Log();
  ASSERT_TRUE(settle()) << morvo.Log();
  testing::SaveCapturePng(cap, std::string(KOVREN_ARTEFACT_DIR) + "/morvo3-manual-update-question.png");
  ASSERT_TRUE(ClickOnScreen(display, 552, 933));  // "Yes"
  ASSERT_TRUE(WaitUntil(shown("TFormMUModifiedBy"), 120s)) << "no \"Modified By\"\n" << morvo.Log();
  ASSERT_TRUE(settle()) << morvo.Log();
  testing::SaveCapturePng(cap, std::string(KOVREN_ARTEFACT_DIR) + "/morvo3-manual-update-modified-by.png");
  ASSERT_TRUE(ClickOnScreen(display, 702, 894));  // the "Modified By" name
  const ScreenCapture unnamed = CaptureScreen(display, 1280, 1024);
  ASSERT_TRUE(TypeOnScreen(display, "Navigator A"));
  ASSERT_TRUE(WaitForChange(display, unnamed, {545, 880, 878, 908}, 100, cap)) << "no name typed\n" << morvo.Log();
  ASSERT_TRUE(ClickOnScreen(display, 734, 930));  // "OK"
  // The deletion is kept: the history lists the cell, the buoy and its record.
  const bool listed = WaitUntil(
      [&] { return settle() && region(cap, beforeDelete, 8, kWindowTop + 38, 250, kWindowTop + 216) > 0.01; }, 120s);
  testing::SaveCapturePng(cap, std::string(KOVREN_ARTEFACT_DIR) + "/morvo3-manual-update-deleted.png");
  EXPECT_TRUE(listed) << morvo.Log();
  CloseAndExpectCleanExit(morvo);
}

// A query click on a notice of the information overlay opens the overlay
// inspector (published visible), and a click beside every notice hides it.
TEST_F(MorvoProcessTest, QueryClickOnANoticeOpensTheOverlayInspectorUnderXvfb) {
  if (!testing::Xvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed";
  MakeDemo();
  MakeDemoOverlay();
  testing::Pty com1;
  SerialPortOnPty(com1, kGpsOnCom1);
  testing::Xvfb xvfb;
  ASSERT_TRUE(xvfb.ok()) << xvfb.error();
  const std::string display = xvfb.display();
  Child morvo(MorvoUnderXvfb(display), Env("xcb"), LogPath("aio-inspector.log"));
  ASSERT_TRUE(WaitForStartUp(morvo)) << morvo.Log();
  const std::string gga = WithNmeaChecksum("$GPGGA,120000,5905.000,N,01039.000,E,1,08,0.9,,M,,M,,");
  testing::SentenceFeeder feeder(com1, gga);
  // The red temporary notice, away from the chart's edges (a click there
  // moves the chart), on a settled screen: the middle of its pixels.
  ScreenCapture cap, previous;
  int nx = 0, ny = 0;
  auto findNotice = [&] {
    return WaitUntil(
        [&] {
          std::this_thread::sleep_for(1000ms);
          cap = CaptureScreen(display, 1280, 1024);
          const bool settled = testing::SameScreen(cap, previous);
          previous = cap;
          if (!settled) return false;
          long sx = 0, sy = 0, n = 0;
          for (int y = 150; y < 700; y += 2)
            for (int x = 150; x < 850; x += 2) {
              const uint32_t c = cap.At(x, y);
              const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), b = int(c & 0xFF);
              if (std::abs(r - 241) <= 3 && std::abs(g - 84) <= 3 && std::abs(b - 105) <= 3) sx += x, sy += y, ++n;
            }
          if (n <= 100) return false;
          nx = int(sx / n);
          ny = int(sy / n);
          return true;
        },
        60s);
  };
  auto inspectorShown = [] {
    const win::HWND h = win::FindWindow("TNavtorAIOInspector", "Admiralty Information Overlay (AIO) Notices");
    return h != 0 && win::IsWindowVisible(h);
  };
  // The own ship's position reached and the view on it.
  ASSERT_TRUE(WaitForOwnShipOnASettledScreen(display, cap)) << "no own ship on the chart\n" << morvo.Log();
  previous = cap;
  ASSERT_TRUE(findNotice()) << morvo.Log();
  ASSERT_FALSE(inspectorShown());
  ASSERT_TRUE(ClickAndWaitForChangeIn(display, ToolButtonX(15), 18, ToolButtonBox(15))) << morvo.Log();  // "Query"
  // A click first acknowledges an alert; the next one queries. The notice
  // is looked for again before each click (a chart inspector shown by a
  // click beside it moves the chart).
  bool opened = false;
  for (int i = 0; i < 6 && !opened; ++i) {
    ASSERT_TRUE(findNotice()) << morvo.Log();
    ASSERT_TRUE(PointAtTheChart(display, nx, ny)) << morvo.Log();
    ASSERT_TRUE(ClickOnScreen(display, nx, ny));
    opened = WaitUntil(inspectorShown, 20s);
  }
  testing::SettleScreen(display, cap, previous);  // painted
  testing::SaveCapturePng(cap, std::string(KOVREN_ARTEFACT_DIR) + "/morvo3-overlay-inspector.png");
  EXPECT_TRUE(opened) << "notice at " << nx << "," << ny << "\n" << morvo.Log();
  // Beside every notice (open water left of the island): hidden again.
  if (opened) {
    ASSERT_TRUE(PointAtTheChart(display, nx + 150, ny + 200)) << morvo.Log();
    ASSERT_TRUE(ClickOnScreen(display, nx + 150, ny + 200));
    EXPECT_TRUE(WaitUntil([&] { return !inspectorShown(); }, 60s)) << morvo.Log();
  }
  CloseAndExpectCleanExit(morvo);
}

// The overlay inspector's option boxes in the running program: opened by a
// query click on the red temporary notice, "Details" up and "Options"
// down, a click on the box "T" takes the notice off the chart at the next
// redraw and a second click brings it back.
TEST_F(MorvoProcessTest, OverlayOptionBoxTakesTheNoticesOffTheChartUnderXvfb) {
  if (!testing::Xvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed";
  // Where the inspector's controls lie in its window once the list view
  // and the options are shown (the same fonts as on the X display; and, as
  // there without a window manager, no frame: all of its size is client).
  auto offsetOf = [](vcl::TControl* c, vcl::TForm* f, int dx = -1) {
    const vcl::TPoint a = c->ClientToScreen(vcl::TPoint(0, 0)), o = f->ClientToScreen(vcl::TPoint(0, 0));
    return std::pair<int, int>(a.x - o.x + (dx < 0 ? c->Width / 2 : dx), a.y - o.y + c->Height / 2);
  };
  std::pair<int, int> details, options, boxT;
  int inspectorHeight = 0;
  {
    TNavtorAIOInspector form(nullptr);
    const int width = form.Width, height = form.Height;
    form.BorderStyle = vcl::bsNone;
    form.SetBounds(form.Left, form.Top, width, height);
    form.Show();
    details = offsetOf(form.ButtonDetails, &form);
    form.ButtonOptions->Down = true;
    form.ButtonOptionsClick(form.ButtonOptions);
    options = offsetOf(form.ButtonOptions, &form);
    boxT = offsetOf(form.CheckBoxT, &form, 8);  // the box itself
    inspectorHeight = form.Height;
    form.Hide();
  }
  MakeDemo();
  MakeDemoOverlay();
  testing::Pty com1;
  SerialPortOnPty(com1, kGpsOnCom1);
  testing::Xvfb xvfb;
  ASSERT_TRUE(xvfb.ok()) << xvfb.error();
  const std::string display = xvfb.display();
  Child morvo(MorvoUnderXvfb(display), Env("xcb"), LogPath("aio-options.log"));
  ASSERT_TRUE(WaitForStartUp(morvo)) << morvo.Log();
  const std::string gga = WithNmeaChecksum("$GPGGA,120000,5905.000,N,01039.000,E,1,08,0.9,,M,,M,,");
  testing::SentenceFeeder feeder(com1, gga);
  // The red temporary notice's pixels on a settled screen, and their middle.
  ScreenCapture cap, previous;
  int nx = 0, ny = 0;
  auto red = [&] {
    long sx = 0, sy = 0, n = 0;
    for (int y = 150; y < 700; y += 2)
      for (int x = 150; x < 850; x += 2) {
        const uint32_t c = cap.At(x, y);
        const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), b = int(c & 0xFF);
        if (std::abs(r - 241) <= 3 && std::abs(g - 84) <= 3 && std::abs(b - 105) <= 3) sx += x, sy += y, ++n;
      }
    if (n > 0) nx = int(sx / n), ny = int(sy / n);
    return int(n);
  };
  auto settled = [&] {
    std::this_thread::sleep_for(1000ms);
    cap = CaptureScreen(display, 1280, 1024);
    const bool same = testing::SameScreen(cap, previous);
    previous = cap;
    return same;
  };
  auto inspectorShown = [] {
    const win::HWND h = win::FindWindow("TNavtorAIOInspector", "Admiralty Information Overlay (AIO) Notices");
    return h != 0 && win::IsWindowVisible(h);
  };
  ASSERT_TRUE(WaitForOwnShipOnASettledScreen(display, cap)) << "no own ship on the chart\n" << morvo.Log();
  previous = cap;
  ASSERT_TRUE(WaitUntil([&] { return settled() && red() > 100; }, 60s)) << morvo.Log();
  ASSERT_TRUE(ClickAndWaitForChangeIn(display, ToolButtonX(15), 18, ToolButtonBox(15))) << morvo.Log();  // "Query"
  // A click first acknowledges an alert; the next one queries.
  bool opened = false;
  for (int i = 0; i < 6 && !opened; ++i) {
    ASSERT_TRUE(WaitUntil([&] { return settled() && red() > 100; }, 60s)) << morvo.Log();
    ASSERT_TRUE(PointAtTheChart(display, nx, ny)) << morvo.Log();
    ASSERT_TRUE(ClickOnScreen(display, nx, ny));
    opened = WaitUntil(inspectorShown, 20s);
  }
  ASSERT_TRUE(opened) << morvo.Log();
  // The inspector at the bottom of the main window, at the screen's left;
  // each button changes what it shows.
  const int top = 1024 - inspectorHeight;
  ASSERT_TRUE(testing::SettleScreen(display, cap, previous)) << morvo.Log();
  const ScreenBox inspector{0, top, 1280, 1024};
  ASSERT_TRUE(ClickAndWaitForChangeIn(display, details.first, top + details.second, inspector, 200))
      << "\"Details\" changed nothing\n" << morvo.Log();
  ASSERT_TRUE(ClickAndWaitForChangeIn(display, options.first, top + options.second, inspector, 200))
      << "\"Options\" changed nothing\n" << morvo.Log();
  ASSERT_TRUE(WaitUntil([&] { return settled() && red() > 100; }, 120s)) << morvo.Log();
  // The window is as wide as the chart: the options sit at its right edge.
  // The box "T" is the first dark outline on its row from the left there.
  int boxX = -1;
  for (int x = 600; x < 1040 && boxX < 0; ++x) {
    const uint32_t c = cap.At(x, top + boxT.second);
    if ((c >> 16 & 0xFF) < 90 && (c >> 8 & 0xFF) < 90 && (c & 0xFF) < 90) boxX = x + 6;
  }
  ASSERT_GT(boxX, 0) << "no option box on row " << top + boxT.second;
  // The tick inside the box; a click can go to an alert's acknowledgement
  // first, so the box is clicked until it changes.
  const int boxY = top + boxT.second;
  auto ticked = [&] {
    const ScreenCapture c = CaptureScreen(display, 1280, 1024);
    int n = 0;
    for (int y = boxY - 3; y <= boxY + 3; ++y)
      for (int x = boxX - 3; x <= boxX + 3; ++x) {
        const uint32_t p = c.At(x, y);
        n += (p >> 16 & 0xFF) < 90 && (p >> 8 & 0xFF) < 90 && (p & 0xFF) < 90;
      }
    return n > 3;
  };
  auto clickBoxUntil = [&](bool wanted) {
    for (int i = 0; i < 4; ++i) {
      if (!ClickOnScreen(display, boxX, boxY)) return false;
      if (WaitUntil([&] { return ticked() == wanted; }, 3s)) return true;
    }
    return false;
  };
  ASSERT_TRUE(ticked());
  const int before = red();
  ASSERT_TRUE(clickBoxUntil(false)) << morvo.Log();
  // (The red of the light sector beside it stays.)
  const bool off = WaitUntil([&] { return settled() && red() < before / 10; }, 120s);
  testing::SaveCapturePng(cap, std::string(KOVREN_ARTEFACT_DIR) + "/morvo3-overlay-options.png");
  EXPECT_TRUE(off) << "red pixels " << red() << " of " << before << "\n" << morvo.Log();
  ASSERT_TRUE(clickBoxUntil(true)) << morvo.Log();
  const bool back = WaitUntil([&] { return settled() && red() > before / 2; }, 120s);
  EXPECT_TRUE(back) << "red pixels " << red() << " of " << before << "\n" << morvo.Log();
  EXPECT_TRUE(inspectorShown());
  CloseAndExpectCleanExit(morvo);
}

}  // namespace
}  // namespace kovren

// The program's start under faults, as a process: the leftovers of writes a
// kill interrupted are removed at the start (and nothing else is); a serial
// port whose device is missing is told in its box while the start-up goes
// on, and the program closes while the box shows (under Xvfb); own-ship
// sentences that begin only after the start-up bring the chart to the ship
// (under Xvfb). Each test has its own program folder and X server; the test
// process has its own message bus folder (XDG_RUNTIME_DIR), so the copies of
// tests running in parallel never see each other.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/util/FileIo.h"
#include "platform/win/MessageBus.h"
#include "sensors/NmeaChecksum.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/Pty.h"
#include "testsupport/TempFolder.h"
#include "testsupport/XDisplay.h"
#include "testsupport/Xvfb.h"
#include "testsupport/TestBus.h"
#include "program/tests/MorvoProcessSupport.h"

namespace kovren {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using testing::WaitUntil;

constexpr const char* kStartUpComplete = "<TForm1::RunStartupStages> start-up complete";

class MorvoStartupFaultsTest : public ::testing::Test {
 protected:
  // The message bus folder of this test process and its programs (chosen
  // when the test program starts).
  static const std::string& BusFolder() { return testing::TestBusFolder(); }

  void SetUp() override {
    ASSERT_FALSE(BusFolder().empty());
    ASSERT_TRUE(folder_.ok());
    WriteText("Pelagrin.ini", "[ShipData]\r\nmmsi=257123450\r\nscreen_size=24\r\n");
    // The station's servers on ports of this test's own, the radar's route
    // sentences on loopback.
    ASSERT_TRUE(testing::UseFreeStationPorts(folder_.str()));
  }

  void WriteText(const std::string& name, const std::string& text) {
    ASSERT_TRUE(util::WriteFileAtomic((folder_ / name).string(), text).ok());
  }
  void AppendToIni(const std::string& text) {
    std::string ini;
    ASSERT_TRUE(util::ReadFileString((folder_ / "Pelagrin.ini").string(), ini).ok());
    WriteText("Pelagrin.ini", ini + text);
  }

  // Offscreen, or on the test's X server.
  std::vector<std::string> Env(const testing::Xvfb* xvfb = nullptr) const {
    std::vector<std::string> env = {"MORVO_FOLDER=" + folder_.str(), "XDG_RUNTIME_DIR=" + BusFolder(),
                                    std::string("KOVREN_LIBRARY_PATH=") + KOVREN_BIN_DIR};
    if (xvfb) {
      env.push_back(xvfb->DisplayVariable());
      env.push_back("QT_QPA_PLATFORM=xcb");
    } else {
      env.push_back("QT_QPA_PLATFORM=offscreen");
    }
    return env;
  }
  testing::ChildProcess Start(const std::vector<std::string>& env, const std::string& log) {
    return testing::ChildProcess({KOVREN_MORVO3, "/NOSPLASH"}, env, ".", (folder_ / log).string());
  }

  static win::HWND RunningCopy() { return win::FindWindow("TApplication", "Brisca"); }

  // Closes the running copy as a window close does, and expects it to end
  // with 0.
  static void CloseAndExpectCleanExit(testing::ChildProcess& morvo) {
    const win::HWND app = RunningCopy();
    ASSERT_NE(app, 0u) << morvo.Log();
    ASSERT_TRUE(testing::PostToProgram(app, win::WM_CLOSE));
    const auto code = morvo.WaitExit(120s);
    ASSERT_TRUE(code.has_value()) << "still running after the close\n" << morvo.Log();
    EXPECT_EQ(*code, 0) << morvo.Log();
  }

  // The demo folder as scripts/demo makes it: the synthetic cell, then the
  // folder with its chart set chosen.
  void MakeDemo() {
    const std::string bin = KOVREN_BIN_DIR;
    const std::string cells = (folder_ / "Cells").string();
    fs::remove(folder_ / "Pelagrin.ini");
    testing::ChildProcess cell(
        {bin + "/MakeS57Cell", std::string(KOVREN_SOURCE_DIR) + "/platform/zeza/tools/sample-cell.txt", cells}, Env(),
        ".", (folder_ / "cell.log").string());
    ASSERT_EQ(cell.WaitExit(120s).value_or(-1), 0) << cell.Log();
    testing::ChildProcess make({bin + "/MakeDemoFolder", folder_.str(), cells, std::string(KOVREN_SOURCE_DIR) + "/demo"},
                               Env(), ".", (folder_ / "make.log").string());
    ASSERT_EQ(make.WaitExit(120s).value_or(-1), 0) << make.Log();
  }

  testing::TempFolder folder_{"kovren-startfaults"};
};

// A process id no process has: a child that has ended and been reaped.
pid_t GoneProcessId() {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(0);
  if (pid > 0) ::waitpid(pid, nullptr, 0);
  return pid;
}

std::string TempName(const std::string& target, long pid, int n) {
  return "." + target + ".tmp-" + std::to_string(pid) + "-" + std::to_string(n);
}

// A kill between a temporary file's making and its renaming leaves it
// behind; the next start removes those of writers that are gone, in the
// program folder and its data folders (a folder in other letter case too),
// and keeps everything else: files of other names, a running writer's file
// (this test process), and folders the program does not write into.
TEST_F(MorvoStartupFaultsTest, LeftoversOfInterruptedWritesAreRemovedAtTheStart) {
  const pid_t gone = GoneProcessId();
  ASSERT_GT(gone, 0);
  for (const char* folder : {"Data", "Data_A", "log", "Registry", "Charts/DB1"}) fs::create_directories(folder_ / folder);
  const std::vector<std::string> leftovers = {
      TempName("Pelagrin.ini", gone, 0),        TempName("dta4.res", gone, 3),
      "Data/" + TempName("PrimaryRoute.lst", gone, 1), "Data_A/" + TempName("ruvovaruro_library.txt", gone, 0),
      "log/" + TempName("ENCused.dat", gone, 7), "Registry/" + TempName("HKLM.reg", gone, 2),
  };
  const std::vector<std::string> kept = {
      "Pelagrin.ini.tmp-" + std::to_string(gone) + "-0",  // no leading dot
      TempName("Network.ini", gone, 0) + ".bak",
      "." + std::string("Network.ini") + ".tmp-" + std::to_string(gone),
      ".Network.ini.tmp-x" + std::to_string(gone) + "-0",
      TempName("Network.ini", ::getpid(), 0),  // a writer that runs
      "Charts/DB1/" + TempName("cell.000", gone, 0),  // not a folder of the program's own writes
      "Data/RouteSnapshot.lst",
  };
  for (const std::string& name : leftovers) WriteText(name, "left over");
  for (const std::string& name : kept) WriteText(name, "kept");

  testing::ChildProcess morvo = Start(Env(), "leftovers.log");
  ASSERT_TRUE(morvo.WaitForLog(kStartUpComplete, 60s)) << morvo.Log();
  for (const std::string& name : leftovers) EXPECT_FALSE(fs::exists(folder_ / name)) << name;
  for (const std::string& name : kept) {
    std::string text;
    EXPECT_TRUE(util::ReadFileString((folder_ / name).string(), text).ok() && text == "kept") << name;
  }
  const std::string log = morvo.Log();
  EXPECT_NE(log.find("<WinMain> removed the leftover of an interrupted write: " + (folder_ / "Data").string()),
            std::string::npos)
      << log;
  CloseAndExpectCleanExit(morvo);
}

// COM1 is active but its device does not exist: the box "Error open port: 1"
// shows on the screen, while the start-up goes on to its end (the window
// maximised), and a window close while the box shows ends the program
// cleanly, the box closed unanswered.
TEST_F(MorvoStartupFaultsTest, MissingPortDeviceIsToldAndTheProgramClosesWhileTheBoxShows) {
  if (!testing::Xvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed";
  MakeDemo();  // a station with its chart: the box is the only one
  WriteText("Ports.ini", "[Ports]\r\nCOM1=" + (folder_ / "no-such-tty").string() + "\r\n");
  AppendToIni("[NmeaPort]\r\nsensor_port_1=1\r\nsensor_id_1=1\r\nport_active_1=1\r\nport_alarm=255\r\n");
  testing::Xvfb xvfb;
  ASSERT_TRUE(xvfb.ok()) << xvfb.error();
  testing::ChildProcess morvo = Start(Env(&xvfb), "port.log");
  ASSERT_TRUE(morvo.WaitForLog("<MessageBox> Serial COM: Error open port: 1", 60s)) << morvo.Log();
  // The start-up does not wait for the answer.
  EXPECT_TRUE(morvo.WaitForLog(kStartUpComplete, 120s)) << morvo.Log();
  ASSERT_TRUE(morvo.Running()) << morvo.Log();
  EXPECT_EQ(morvo.Log().find("closed unanswered"), std::string::npos) << "the box still shows\n" << morvo.Log();
  CloseAndExpectCleanExit(morvo);
  EXPECT_NE(morvo.Log().find("<MessageBox> Serial COM: closed unanswered, the program ends"), std::string::npos)
      << morvo.Log();
}

// Own-ship sentences that begin only after the start-up (the first
// own-ship updates found no position): the first fix still brings the main
// view to the ship, at a chart's scale, and the demo chart shows.
TEST_F(MorvoStartupFaultsTest, OwnShipSentencesThatBeginLateBringTheChartToTheShip) {
  if (!testing::Xvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed";
  MakeDemo();
  testing::Pty com1;
  ASSERT_TRUE(com1.ok());
  WriteText("Ports.ini", "[Ports]\r\nCOM1=" + com1.path() + "\r\n");
  AppendToIni("[NmeaPort]\r\nsensor_port_1=1\r\nsensor_id_1=1\r\nport_active_1=1\r\nport_alarm=255\r\n");
  testing::Xvfb xvfb;
  ASSERT_TRUE(xvfb.ok()) << xvfb.error();
  const std::string display = xvfb.display();
  testing::ChildProcess morvo = Start(Env(&xvfb), "late.log");
  ASSERT_TRUE(morvo.WaitForLog(kStartUpComplete, 60s)) << morvo.Log();
  ASSERT_TRUE(morvo.WaitForLog("<TForm1::UpdateOwnShip> no own-ship position yet", 120s)) << morvo.Log();
  // The chart panel's samples of the island's buff and the depth areas'
  // blues.
  int land = 0, depth = 0;
  const auto chartShown = [&] {
    const testing::ScreenCapture cap = testing::CaptureScreen(display, xvfb.width(), xvfb.height());
    if (cap.pixels.empty()) return false;
    land = depth = 0;
    for (int y = 60; y < 1000; y += 4)
      for (int x = 10; x < 1000; x += 4) {
        const uint32_t c = cap.At(x, y);
        const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), b = int(c & 0xFF);
        if (r > b + 40 && g > b + 20) ++land;
        if (b > r + 40 && b > 150) ++depth;
      }
    return land > 100 && depth > 10000;
  };
  EXPECT_FALSE(chartShown()) << "the chart before any position: land " << land << ", depth " << depth;

  // South of the island, inside the cell.
  testing::SentenceFeeder gps(com1, WithNmeaChecksum("$GPGGA,120000,5905.000,N,01039.000,E,1,08,0.9,,M,,M,,"));
  EXPECT_TRUE(morvo.WaitForLog("<TForm1::TakeFirstScaleAtOwnShip> the first fix", 120s)) << morvo.Log();
  EXPECT_TRUE(WaitUntil(chartShown, 120s)) << "land samples " << land << ", depth samples " << depth << "\n"
                                          << morvo.Log();
  EXPECT_EQ(morvo.Log().find("<MessageBox>"), std::string::npos) << morvo.Log();
  CloseAndExpectCleanExit(morvo);
}

}  // namespace
}  // namespace kovren

// morvo3 with its outside programs as real processes: the route planning
// peer (ruvovaruro) names its active routes, and morvo3 takes a route
// made there into its user database under a new id, renames its file and
// answers the block.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "platform/win/MessageBus.h"
#include "routes/UserDatabase.h"
#include "sensors/NmeaChecksum.h"
#include "program/tests/MorvoProcessSupport.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/Pty.h"
#include "testsupport/TempFolder.h"
#include "testsupport/TestBus.h"
#include "testsupport/XDisplay.h"
#include "testsupport/Xvfb.h"

extern char** environ;

namespace kovren {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A peer program with a pipe to its control input and its report lines
// collected.
class PeerProcess {
 public:
  PeerProcess(const std::string& program, const std::vector<std::string>& extraEnv) {
    int in[2], out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0) return;
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    for (const std::string& x : extraEnv) env.push_back(x);
    std::vector<char*> cenv;
    for (std::string& e : env) cenv.push_back(e.data());
    cenv.push_back(nullptr);
    std::string prog = program;
    char* argv[] = {prog.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    if (posix_spawn(&pid_, prog.c_str(), &actions, nullptr, argv, cenv.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    input_ = in[1];
    reader_ = std::thread([this, fd = out[0]] {
      char buf[4096];
      for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) {
        std::lock_guard<std::mutex> lock(mutex_);
        output_.append(buf, static_cast<size_t>(n));
      }
      ::close(fd);
    });
  }
  ~PeerProcess() {
    Send("quit");
    ::close(input_);
    if (pid_ > 0) {
      int st = 0;
      for (int i = 0; i < 100 && ::waitpid(pid_, &st, WNOHANG) == 0; ++i) std::this_thread::sleep_for(50ms);
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &st, 0);
    }
    if (reader_.joinable()) reader_.join();
  }
  bool started() const { return pid_ > 0; }
  void Send(const std::string& line) {
    const std::string l = line + "\n";
    if (::write(input_, l.data(), l.size()) < 0) return;
  }
  std::string Output() {
    std::lock_guard<std::mutex> lock(mutex_);
    return output_;
  }
  // Waits for a report line starting with `prefix`, after `from` bytes.
  bool WaitFor(const std::string& prefix, size_t from = 0) {
    return testing::WaitUntil([&] { return Output().find("\n" + prefix, from) != std::string::npos ||
                                           Output().rfind(prefix, 0) == 0; },
                              120s);
  }

 private:
  pid_t pid_ = -1;
  int input_ = -1;
  std::mutex mutex_;
  std::string output_;
  std::thread reader_;
};

class OutsideLinksProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(testing::TestBusFolder().empty());
    ASSERT_TRUE(folder_.ok());
    Write("Pelagrin.ini", "[ShipData]\r\nmmsi=257123450\r\nscreen_size=24\r\n");
    Write("Platform.ini", "[Folders]\r\nProgramFiles=" + (folder_.path() / "pf").string() +
                              "\r\nCommonAppData=" + (folder_.path() / "cad").string() + "\r\n");
    const fs::path bin = folder_.path() / "pf/NAVTOR/RUVOVARURO/bin";
    fs::create_directories(bin);
    fs::create_symlink(std::string(KOVREN_BIN_DIR) + "/ruvovaruro", bin / "ruvovaruro.exe");
    fs::create_directories(library());
    ASSERT_TRUE(testing::UseFreeStationPorts(folder_.str()));
  }
  void Write(const std::string& name, const std::string& text) {
    ASSERT_TRUE(util::WriteFileAtomic((folder_.path() / name).string(), text).ok());
  }
  fs::path library() const { return folder_.path() / "cad/NAVTOR/RUVOVARURO/routes_database"; }
  // The program's own folder and this test process's message bus; on the
  // X server `xvfb` when one is given, else offscreen.
  std::vector<std::string> Env(const testing::Xvfb* xvfb = nullptr) const {
    std::vector<std::string> env = {"MORVO_FOLDER=" + folder_.str(), testing::TestBusVariable(),
                                    xvfb ? "QT_QPA_PLATFORM=xcb" : "QT_QPA_PLATFORM=offscreen",
                                    std::string("KOVREN_LIBRARY_PATH=").append(KOVREN_BIN_DIR),
                                    "KOVREN_RUVOVARURO_LIBRARY=" + library().string()};
    if (xvfb) env.push_back(xvfb->DisplayVariable());
    return env;
  }
  // The demo folder as scripts/demo makes it (a chart set, so the chart
  // manager has databases to let go of).
  void MakeDemo() {
    const std::string bin = KOVREN_BIN_DIR;
    const std::string cells = (folder_.path() / "Cells").string();
    testing::ChildProcess cell({bin + "/MakeS57Cell", std::string(KOVREN_SOURCE_DIR) + "/platform/zeza/tools/sample-cell.txt", cells},
                               Env(), ".", (folder_.path() / "cell.log").string());
    ASSERT_EQ(cell.WaitExit(120s).value_or(-1), 0) << cell.Log();
    testing::ChildProcess make({bin + "/MakeDemoFolder", folder_.str(), cells, std::string(KOVREN_SOURCE_DIR) + "/demo"},
                               Env(), ".", (folder_.path() / "make.log").string());
    ASSERT_EQ(make.WaitExit(120s).value_or(-1), 0) << make.Log();
  }
  // Byte `i` of the last block the synchronizer peer logged.
  static int LastBlockByte(const std::string& output, int i) {
    const size_t at = output.rfind("block ");
    if (at == std::string::npos) return -1;
    return std::stoi(output.substr(at + 6 + 2 * i, 2), nullptr, 16);
  }
  static win::HWND RunningCopy() { return win::FindWindow("TApplication", "Brisca"); }

  testing::TempFolder folder_{"kovren-links"};
};

TEST_F(OutsideLinksProcessTest, RouteMadeInRuvOvaruroBecomesRouteOneOfMorvo) {
  testing::ChildProcess morvo({KOVREN_MORVO3, "/NOSPLASH"}, Env(), ".", (folder_.path() / "morvo.log").string());
  ASSERT_TRUE(testing::WaitUntil([] { return RunningCopy() != 0; }, 60s)) << morvo.Log();
  // The user database opens in a start-up stage of the 1 s tick; the
  // route is sent once all of them ran.
  ASSERT_TRUE(testing::WaitForMorvoStartUp(morvo)) << morvo.Log();
  PeerProcess peer(std::string(KOVREN_BIN_DIR) + "/ruvovaruro", Env());
  ASSERT_TRUE(peer.started());
  ASSERT_TRUE(peer.WaitFor("ready")) << peer.Output();
  peer.Send("create Fjord.route Fjord 59.10,10.60 59.20,10.70 59.30,10.65");
  ASSERT_TRUE(peer.WaitFor("done")) << peer.Output();
  // The peer learns the chart program's window from the state message that
  // switching to it sends; started by the test, it is told the window.
  const win::HWND app = RunningCopy();
  ASSERT_NE(app, 0u);
  // The main window is the program's first published form window.
  win::HWND main = 0;
  win::EnumWindows([&](win::HWND w) {
    if (win::WindowProcessId(w) == win::WindowProcessId(app) && win::GetClassName(w) == "TForm1") main = w;
    return main == 0;
  });
  ASSERT_NE(main, 0u) << "the main window is published";
  peer.Send("window " + std::to_string(main));
  peer.Send("activate Fjord|");
  ASSERT_TRUE(peer.WaitFor("sent 1")) << peer.Output() << morvo.Log();
  // The file now carries the new route's id, and the database holds it.
  ASSERT_TRUE(testing::WaitUntil(
      [&] {
        for (const auto& e : fs::directory_iterator(library()))
          if (e.path().filename().string().rfind("Fjord__", 0) == 0) return true;
        return false;
      },
      10s))
      << morvo.Log();
  EXPECT_FALSE(fs::exists(library() / "Fjord.route"));
  ASSERT_TRUE(testing::PostToProgram(app, win::WM_CLOSE));
  ASSERT_EQ(morvo.WaitExit(120s).value_or(-1), 0) << morvo.Log();
  util::SetProgramFolder(folder_.str());
  ASSERT_TRUE(InitUserDatabase());
  IdRecord r;
  bool found = false;
  for (uint32_t id = 1; id < 50 && !found; ++id)
    found = ReadIdRecord(kObjRoute, id, r) == isam::NoError && r.Name() == "Fjord";
  EXPECT_TRUE(found) << "the route made in RuvOvaruro is stored";
  CloseUserDatabase();
  util::SetProgramFolder("");
}

// A route file in RuvOvaruro's library whose planned speed its stored
// field cannot hold: the pull the peer's block asks for refuses it, and the
// box of the link's data errors names the file and the key; nothing of it
// is stored and the file stays.
TEST_F(OutsideLinksProcessTest, ARouteFileWithASpeedBeyondItsFieldIsRefusedOnTheScreenByName) {
  Write("cad/NAVTOR/RUVOVARURO/routes_database/Speedy.route",
        R"json({"format_name":"Navtor Route Format","format_version":1,"routes":[{"route_name":"Speedy",)json"
        R"json("waypoints":[{"latitude":59.1,"longitude":10.6,"planned_speed":1e10},)json"
        R"json({"latitude":59.2,"longitude":10.7}]}]})json");
  testing::ChildProcess morvo({KOVREN_MORVO3, "/NOSPLASH"}, Env(), ".", (folder_.path() / "morvo.log").string());
  ASSERT_TRUE(testing::WaitUntil([] { return RunningCopy() != 0; }, 60s)) << morvo.Log();
  ASSERT_TRUE(testing::WaitForMorvoStartUp(morvo)) << morvo.Log();
  PeerProcess peer(std::string(KOVREN_BIN_DIR) + "/ruvovaruro", Env());
  ASSERT_TRUE(peer.started());
  ASSERT_TRUE(peer.WaitFor("ready")) << peer.Output();
  const win::HWND app = RunningCopy();
  win::HWND main = 0;
  win::EnumWindows([&](win::HWND w) {
    if (win::WindowProcessId(w) == win::WindowProcessId(app) && win::GetClassName(w) == "TForm1") main = w;
    return main == 0;
  });
  ASSERT_NE(main, 0u);
  peer.Send("window " + std::to_string(main));
  peer.Send("activate Speedy|");
  ASSERT_TRUE(peer.WaitFor("sent 1")) << peer.Output() << morvo.Log();
  EXPECT_TRUE(morvo.WaitForLog("<MessageBox> RuvOvaruro data error: Failed to save one or more routes from "
                               "RuvOvaruro.\nReason: Speedy.route: Illegal waypoint speed value: \"planned_speed\" "
                               "1e+10 of waypoint 1 is outside 0 to 6553.5",
                               30s))
      << morvo.Log();
  EXPECT_TRUE(fs::exists(library() / "Speedy.route")) << "the file stays as RuvOvaruro wrote it";
  ASSERT_TRUE(win::PostMessage(app, win::WM_CLOSE, 0, 0));
  ASSERT_EQ(morvo.WaitExit(30s).value_or(-1), 0) << morvo.Log();
  util::SetProgramFolder(folder_.str());
  ASSERT_TRUE(InitUserDatabase());
  IdRecord r;
  for (uint32_t id = 1; id < 50; ++id)
    EXPECT_FALSE(ReadIdRecord(kObjRoute, id, r) == isam::NoError && r.Name() == "Speedy") << "stored as " << id;
  CloseUserDatabase();
  util::SetProgramFolder("");
}

TEST_F(OutsideLinksProcessTest, ChartSynchronizerAndScreenSenderWithMorvoOnTheDemoFolder) {
  if (!testing::Xvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed";
  MakeDemo();
  // A GPS on COM1 puts own ship, and so the view, on the demo cell.
  testing::Pty com1;
  ASSERT_TRUE(com1.ok());
  Write("Ports.ini", "[Ports]\r\nCOM1=" + com1.path() + "\r\n");
  std::string ini;
  ASSERT_TRUE(util::ReadFileString((folder_.path() / "Pelagrin.ini").string(), ini).ok());
  if (ini.find("[NmeaPort]") == std::string::npos)
    Write("Pelagrin.ini", ini + "[NmeaPort]\r\nsensor_port_1=1\r\nsensor_id_1=1\r\nport_active_1=1\r\nport_alarm=255\r\n");
  const std::string gga = WithNmeaChecksum("$GPGGA,120000,5905.000,N,01039.000,E,1,08,0.9,,M,,M,,");
  PeerProcess screen(std::string(KOVREN_BIN_DIR) + "/kovren_screen_sender", Env());
  ASSERT_TRUE(screen.started());
  ASSERT_TRUE(screen.WaitFor("ready")) << screen.Output();
  PeerProcess sync(std::string(KOVREN_BIN_DIR) + "/kovren_synchronizer", Env());
  ASSERT_TRUE(sync.started());
  ASSERT_TRUE(sync.WaitFor("ready")) << sync.Output();
  testing::Xvfb xvfb;
  ASSERT_TRUE(xvfb.ok()) << xvfb.error();
  testing::ChildProcess morvo({KOVREN_MORVO3, "/NOSPLASH"}, Env(&xvfb), ".", (folder_.path() / "morvo.log").string());
  ASSERT_TRUE(testing::WaitUntil([] { return RunningCopy() != 0; }, 60s)) << morvo.Log();
  // Registration: the program asks (byte 10) and is registered (byte 9).
  ASSERT_TRUE(testing::WaitUntil([&] { return LastBlockByte(sync.Output(), 9) == 1; }, 60s)) << sync.Output() << morvo.Log();
  EXPECT_EQ(LastBlockByte(sync.Output(), 10), 1);
  // The databases wait for the chart start-up; then suspension shows in
  // byte 8 of the program's next block, and resumption clears it.
  ASSERT_TRUE(testing::WaitForMorvoStartUp(morvo)) << morvo.Log();
  // The screen sender hears from the program after its redraws, the
  // first block with the operator activity of the start (byte 1).
  ASSERT_TRUE(testing::WaitUntil(
      [&] {
        com1.Write(gga);
        com1.Drain(100);
        return screen.Output().find("identifier=VDRI|identifier.version=1.0|") != std::string::npos;
      },
      60s))
      << screen.Output() << morvo.Log();
  EXPECT_NE(screen.Output().find("block "), std::string::npos);
  EXPECT_EQ(screen.Output().substr(screen.Output().find("block ") + 6, 12).substr(3, 4), "0901") << screen.Output();
  EXPECT_EQ(screen.Output().find(".000"), std::string::npos) << screen.Output();
  sync.Send("suspend");
  ASSERT_TRUE(testing::WaitUntil([&] { return LastBlockByte(sync.Output(), 8) == 1; }, 60s)) << sync.Output() << morvo.Log();
  sync.Send("resume");
  ASSERT_TRUE(testing::WaitUntil([&] { return LastBlockByte(sync.Output(), 8) == 0; }, 60s)) << sync.Output() << morvo.Log();
  // At the end the program lets the registration go.
  ASSERT_TRUE(testing::PostToProgram(RunningCopy(), win::WM_CLOSE));
  ASSERT_EQ(morvo.WaitExit(120s).value_or(-1), 0) << morvo.Log();
  EXPECT_EQ(LastBlockByte(sync.Output(), 10), 0) << sync.Output();
}

// On the demo folder under Xvfb with RuvOvaruro installed, its button on
// the tool pages' "Data" page shares the routes and starts the program,
// which gets the chart program's state at the first tick that finds it.
TEST_F(OutsideLinksProcessTest, RuvOvaruroButtonStartsThePeerWhichGetsTheStateUnderXvfb) {
  if (!testing::Xvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed";
  MakeDemo();
  const std::string peerLog = (folder_.path() / "peer.log").string();
  testing::Xvfb xvfb;
  ASSERT_TRUE(xvfb.ok()) << xvfb.error();
  std::vector<std::string> env = Env(&xvfb);
  env.push_back("KOVREN_PEER_LOG=" + peerLog);
  testing::ChildProcess morvo({KOVREN_MORVO3, "/NOSPLASH"}, env, ".", (folder_.path() / "morvo.log").string());
  ASSERT_TRUE(testing::WaitUntil([] { return RunningCopy() != 0; }, 60s)) << morvo.Log();
  ASSERT_TRUE(testing::WaitForMorvoStartUp(morvo)) << morvo.Log();
  const std::string x = xvfb.display();
  ASSERT_TRUE(testing::WaitForToolBar(x)) << morvo.Log();
  // "Tools" (the 27th of the 28 tool buttons), then its "Data" tab (the
  // fourth, the pages at the window's right edge, 1280 - 300), each once
  // what it opens is on the screen.
  constexpr int kButtonWidth = (1280 - 202) / 28;
  constexpr testing::ScreenRect kPages{980, 36, 1280, 700};
  testing::ScreenCapture before = testing::CaptureScreen(x, 1280, 1024), cap;
  ASSERT_TRUE(testing::ClickOnScreen(x, 26 * kButtonWidth + kButtonWidth / 2, 18));
  ASSERT_TRUE(testing::WaitForRegionChange(x, before, kPages, cap, 60s) && testing::SettleRegion(x, kPages, cap))
      << "no tool pages\n" << morvo.Log();
  before = cap;
  ASSERT_TRUE(testing::ClickOnScreen(x, 1159, 49));
  ASSERT_TRUE(testing::WaitForRegionChange(x, before, kPages, cap, 60s) && testing::SettleRegion(x, kPages, cap))
      << "no \"Data\" page\n" << morvo.Log();
  // The button at the right of the page's function group, under "Info":
  // 60 x 24 at (panel width - 64, 30) of the page's panel, which starts at
  // (982, 60) and is 253 pixels wide on this screen.
  const int buttonX = 982 + 253 - 64 + 30, buttonY = 60 + 30 + 12;
  std::string log;
  const bool started = testing::WaitUntil(
      [&] {
        testing::ClickOnScreen(x, buttonX, buttonY);
        for (int i = 0; i < 30; ++i) {
          std::this_thread::sleep_for(200ms);
          log.clear();
          util::ReadFileString(peerLog, log);
          if (log.find("state ") != std::string::npos) return true;
        }
        return false;
      },
      60s);
  EXPECT_TRUE(started) << "peer log:\n" << log << "\n" << morvo.Log();
  ASSERT_TRUE(testing::PostToProgram(RunningCopy(), win::WM_CLOSE));
  ASSERT_EQ(morvo.WaitExit(120s).value_or(-1), 0) << morvo.Log();
  if (const win::HWND peer = win::FindWindow(nullptr, "RuvOvaruro")) win::PostMessage(peer, win::WM_CLOSE, 0, 0);
}

}  // namespace
}  // namespace kovren

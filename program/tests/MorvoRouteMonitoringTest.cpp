// A navigator's route after planning, on the real morvo3 under Xvfb on the
// demo folder: the route planning program (the ruvovaruro stand-in) hands
// route 1 over; the route bar's "Act" checks it and starts monitoring, or
// says in words why not; the demo's sentence player (its --track file)
// steers the ship off the lane and back and on to the wheel-overs while the
// alarm port reports the route alerts; "Del" ends monitoring and a second
// "New" draws again. What the waypoint panel shows is read from the lines
// the program logs of it; the alerts from the alarm port.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "platform/util/FileIo.h"
#include "platform/util/IniFile.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TPngImage.h"
#include "platform/win/MessageBus.h"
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
// The test's own names (the folder's tests are built as one unit).
namespace route_monitoring {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::ScreenCapture;
using testing::ScreenRect;
using testing::WaitUntil;

constexpr double kPi = 3.14159265358979323846;

// A position, and the plane arithmetic of the few tenths of a mile the
// test moves the ship by (north and east in NM).
struct LatLon {
  double lat, lon;
};
LatLon Moved(LatLon p, double courseDeg, double nm) {
  const double c = courseDeg * kPi / 180;
  return {p.lat + nm * std::cos(c) / 60, p.lon + nm * std::sin(c) / (60 * std::cos(p.lat * kPi / 180))};
}
double CourseBetween(LatLon a, LatLon b) {
  const double north = (b.lat - a.lat) * 60, east = (b.lon - a.lon) * 60 * std::cos(a.lat * kPi / 180);
  double c = std::atan2(east, north) * 180 / kPi;
  return c < 0 ? c + 360 : c;
}
double DistanceBetween(LatLon a, LatLon b) {
  const double north = (b.lat - a.lat) * 60, east = (b.lon - a.lon) * 60 * std::cos(a.lat * kPi / 180);
  return std::hypot(north, east);
}
std::string PlannerPoint(LatLon p) {
  char s[48];
  std::snprintf(s, sizeof s, "%.5f,%.5f", p.lat, p.lon);
  return s;
}

// The route: from south-east of the island's shoal north-west, then north
// through the shoal ring (0 to 5 m, with a wreck beside it) and out to the
// north-east. The planner gives every leg 10 kn, a turn radius of 0.2 NM
// and a lane of 0.1 NM to each side.
constexpr LatLon kRoute[] = {{59.0700, 10.6800}, {59.0800, 10.6650}, {59.0950, 10.6650}, {59.1050, 10.6800}};
constexpr double kRadiusNm = 0.2, kLaneNm = 0.1;
// A route whose second turn (90 degrees at 0.2 NM) needs 0.2 NM of either
// leg, more than its 0.12 NM legs have.
constexpr LatLon kTightRoute[] = {{59.0700, 10.6800}, {59.0720, 10.6800}, {59.0720, 10.6843}, {59.0740, 10.6843}};

// Where the turn at waypoint i (1 .. count - 2) of kRoute begins on the
// incoming leg: the radius times the tangent of half the course change
// before the waypoint.
LatLon TurnStart(int i) {
  const double in = CourseBetween(kRoute[i - 1], kRoute[i]), out = CourseBetween(kRoute[i], kRoute[i + 1]);
  double change = std::fabs(out - in);
  if (change > 180) change = 360 - change;
  return Moved(kRoute[i], in + 180, kRadiusNm * std::tan(change / 2 * kPi / 180));
}

// A peer program with a pipe to its input and its report lines collected.
class Peer {
 public:
  Peer(const std::string& program, const std::vector<std::string>& extraEnv) {
    int in[2], out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0) return;
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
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
  ~Peer() {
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
  // Waits for a report line starting with `prefix` after `from` bytes.
  bool WaitFor(const std::string& prefix, size_t from = 0) {
    return WaitUntil([&] {
      const std::string o = Output();
      return o.find("\n" + prefix, from == 0 ? 0 : from - 1) != std::string::npos || (from == 0 && o.rfind(prefix, 0) == 0);
    }, 120s);
  }

 private:
  pid_t pid_ = -1;
  int input_ = -1;
  std::mutex mutex_;
  std::string output_;
  std::thread reader_;
};

// One alert sentence of the alarm port: identifier, instance and state
// letter (V active, S silenced, A acknowledged, U rectified, N normal).
struct AlfLine {
  int id = 0, instance = 0;
  char state = 0;
};
std::vector<AlfLine> AlfLines(const std::string& out) {
  std::vector<AlfLine> lines;
  size_t from = 0;
  for (size_t at; (at = out.find("$EIALF,", from)) != std::string::npos; from = at + 1) {
    const size_t end = out.find('\n', at);
    if (end == std::string::npos) break;
    std::vector<std::string> f;
    std::string field;
    for (char c : out.substr(at, end - at)) {
      if (c == ',') {
        f.push_back(field);
        field.clear();
      } else {
        field += c;
      }
    }
    f.push_back(field);
    // Only the first sentence of a pair carries the fields.
    if (f.size() < 11 || f[2] != "1" || f[7].empty()) continue;
    AlfLine l;
    l.id = std::atoi(f[9].c_str());
    l.instance = std::atoi(f[10].c_str());
    l.state = f[7][0];
    lines.push_back(l);
  }
  return lines;
}

// The route bar's buttons (34 pixels apart from its left edge, at the top
// of the chart under the tool bar) and the tool bar's "Route".
constexpr int kToolButtonWidth = (1280 - 202) / 28;
constexpr int kRouteToolX = 14 * kToolButtonWidth + kToolButtonWidth / 2;
constexpr int RouteBarX(int index) { return 2 + index * 34 + 16; }
constexpr int kRouteBarY = 36 + 16;
constexpr ScreenRect kRouteBarRect{0, 36, 2 + 21 * 34, 68};
enum RouteBarButton { kNew = 3, kDel = 8, kAct = 19, kOk = 20 };

class MorvoRouteMonitoringTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.ok());
    ASSERT_FALSE(testing::TestBusFolder().empty());
    fs::create_directories(Library());
  }
  // The route planning program installed where the chart program looks
  // for it, with its route library.
  void InstallPlanner() {
    util::TIniFile platform(Path("Platform.ini"));
    platform.WriteString("Folders", "ProgramFiles", (folder_.path() / "pf").string());
    platform.WriteString("Folders", "CommonAppData", (folder_.path() / "cad").string());
    const fs::path bin = folder_.path() / "pf/NAVTOR/RUVOVARURO/bin";
    fs::create_directories(bin);
    fs::create_symlink(std::string(KOVREN_BIN_DIR) + "/ruvovaruro", bin / "ruvovaruro.exe");
  }
  fs::path Library() const { return folder_.path() / "cad/NAVTOR/RUVOVARURO/routes_database"; }
  std::string Path(const std::string& name) const { return (folder_.path() / name).string(); }
  std::vector<std::string> Env(const testing::Xvfb* xvfb = nullptr) const {
    std::vector<std::string> env = {"MORVO_FOLDER=" + folder_.str(), testing::TestBusVariable(),
                                    std::string("KOVREN_LIBRARY_PATH=").append(KOVREN_BIN_DIR),
                                    "KOVREN_RUVOVARURO_LIBRARY=" + Library().string(), "TZ=UTC",
                                    xvfb ? "QT_QPA_PLATFORM=xcb" : "QT_QPA_PLATFORM=offscreen"};
    if (xvfb) env.push_back(xvfb->DisplayVariable());
    return env;
  }
  // The demo folder as scripts/demo makes it (the GPS and gyro on COM1 for
  // the player), with waypoint alerts, a wheel-over lead of 0.1 NM and the
  // alarm port on COM2 in alert-sentence mode.
  void MakeDemo(const testing::Pty& alarmPort) {
    const std::string bin = KOVREN_BIN_DIR, cells = Path("Cells");
    testing::ChildProcess cell({bin + "/MakeS57Cell", std::string(KOVREN_SOURCE_DIR) + "/platform/zeza/tools/sample-cell.txt", cells},
                               Env(), ".", Path("cell.log"));
    ASSERT_EQ(cell.WaitExit(120s).value_or(-1), 0) << cell.Log();
    testing::ChildProcess make({bin + "/MakeDemoFolder", folder_.str(), cells, std::string(KOVREN_SOURCE_DIR) + "/demo"},
                               Env(), ".", Path("make.log"));
    ASSERT_EQ(make.WaitExit(120s).value_or(-1), 0) << make.Log();
    std::string ini, sensors, ports;
    ASSERT_TRUE(util::ReadFileString(Path("Pelagrin.ini"), ini).ok());
    ASSERT_TRUE(util::ReadFileString(std::string(KOVREN_SOURCE_DIR) + "/demo/DemoSensors.ini", sensors).ok());
    // COM2 is the test's alarm port here, not the display's line.
    sensors = testing::DemoSensorsOnCom1Only(sensors);
    ASSERT_FALSE(sensors.empty()) << "DemoSensors.ini without the keys of its radar and display inputs";
    ASSERT_TRUE(util::WriteFileAtomic(Path("Pelagrin.ini"), ini + "\r\n" + sensors).ok());
    {
      util::TIniFile settings(Path("Pelagrin.ini"));
      settings.WriteString("MenuSetup", "alarm_wp", "1");
      settings.WriteString("MenuSetup", "wol_dist", "10");
      settings.WriteString("ShipData", "alarm_com_type", "2");
      settings.WriteString("NmeaPort", "port_active_2", "1");
      settings.WriteString("NmeaPort", "port_alarm", "1");
    }
    ASSERT_TRUE(util::ReadFileString(Path("Ports.ini"), ports).ok());
    const size_t at = ports.find("COM2=");
    ASSERT_NE(at, std::string::npos) << ports;
    ports.replace(at, ports.find('\n', at) - at, "COM2=" + alarmPort.path() + "\r");
    ASSERT_TRUE(util::WriteFileAtomic(Path("Ports.ini"), ports).ok());
    ASSERT_TRUE(testing::UseFreeStationPorts(folder_.str()));
    InstallPlanner();
  }
  // The fix the player sends from its next second on.
  void SteerTo(LatLon p, double course, double speed = 10.0) {
    char text[96];
    std::snprintf(text, sizeof text, "%.6f %.6f %.1f %.1f\n", p.lat, p.lon, course, speed);
    ASSERT_TRUE(util::WriteFileAtomic(Path("track.txt"), text).ok());
  }
  // The alarm port's output so far, with what came since the last call.
  const std::string& AlarmOut(const testing::Pty& port) {
    alarmOut_ += port.Read(1 << 16, 100);
    return alarmOut_;
  }
  // Waits until the alarm port has reported alert `id` (any instance when
  // `instance` is -1) in one of the `states`, after `from` bytes of its
  // output.
  bool WaitForAlert(const testing::Pty& port, int id, int instance, const std::string& states, size_t from,
                    std::chrono::milliseconds timeout) {
    return WaitUntil(
        [&] {
          for (const AlfLine& l : AlfLines(AlarmOut(port).substr(from)))
            if (l.id == 10000 + id && (instance < 0 || l.instance == instance) && states.find(l.state) != std::string::npos)
              return true;
          return false;
        },
        timeout);
  }
  // The last waypoint panel summary logged after `from`.
  static std::string PanelAfter(const std::string& log, size_t from) {
    const std::string head = "<TWaypointPanel> ";
    const size_t at = log.rfind(head);
    if (at == std::string::npos || at < from) return "";
    return log.substr(at + head.size(), log.find('\n', at) - at - head.size());
  }

  testing::TempFolder folder_{"kovren-route-monitor"};
  std::string alarmOut_;
};

TEST_F(MorvoRouteMonitoringTest, CheckActivateMonitorAlertsAndDeleteUnderXvfb) {
  if (!testing::Xvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed";
  testing::Pty alarmPort;
  ASSERT_TRUE(alarmPort.ok());
  MakeDemo(alarmPort);
  if (HasFatalFailure()) return;

  // The ship on the first leg, a third of the way along.
  const double leg1 = CourseBetween(kRoute[0], kRoute[1]);
  const LatLon onLeg1 = Moved(kRoute[0], leg1, DistanceBetween(kRoute[0], kRoute[1]) / 3);
  SteerTo(onLeg1, leg1);
  testing::ChildProcess player({std::string(KOVREN_BIN_DIR) + "/PlayDemoVoyage", Path("Ports.ini"), "1", "--track", Path("track.txt")},
                               Env(), ".", Path("player.log"));
  ASSERT_TRUE(WaitUntil([&] { return player.Log().find("COM1 is") != std::string::npos; }, 120s)) << player.Log();

  testing::Xvfb xvfb;
  ASSERT_TRUE(xvfb.ok()) << xvfb.error();
  const std::string display = xvfb.display();
  testing::ChildProcess morvo({KOVREN_MORVO3, "/NOSPLASH"}, Env(&xvfb), ".", Path("morvo.log"));
  // The program's log with any failure (its folder goes with the test).
  struct LogOnFailure {
    testing::ChildProcess& program;
    ~LogOnFailure() {
      if (::testing::Test::HasFailure()) std::fprintf(stderr, "morvo3's log:\n%s\n", program.Log().c_str());
    }
  } logOnFailure{morvo};
  ASSERT_TRUE(WaitUntil([] { return win::FindWindow("TApplication", "Brisca") != 0; }, 60s)) << morvo.Log();
  ASSERT_TRUE(testing::WaitForMorvoStartUp(morvo)) << morvo.Log();
  ASSERT_TRUE(testing::WaitForToolBar(display)) << morvo.Log();
  win::HWND main = 0;
  const win::HWND app = win::FindWindow("TApplication", "Brisca");
  win::EnumWindows([&](win::HWND w) {
    if (win::WindowProcessId(w) == win::WindowProcessId(app) && win::GetClassName(w) == "TForm1") main = w;
    return main == 0;
  });
  ASSERT_NE(main, 0u);

  // The planner's routes, handed over as route 1 one after the other.
  Peer planner(std::string(KOVREN_BIN_DIR) + "/ruvovaruro", Env());
  ASSERT_TRUE(planner.started());
  ASSERT_TRUE(planner.WaitFor("ready")) << planner.Output();
  planner.Send("window " + std::to_string(main));
  auto handOver = [&](const std::string& name, const LatLon* points, size_t n) {
    std::string create = "create " + name + ".route " + name;
    for (size_t i = 0; i < n; ++i) create += " " + PlannerPoint(points[i]);
    const size_t from = planner.Output().size();
    planner.Send(create);
    if (!planner.WaitFor("done", from)) return false;
    planner.Send("activate " + name + "|");
    // Taken: the file carries the route's id in the chart program's store.
    return WaitUntil(
        [&] {
          for (const auto& e : fs::directory_iterator(Library()))
            if (e.path().filename().string().rfind(name + "__", 0) == 0) return true;
          return false;
        },
        120s);
  };

  // "Route" opens the bar.
  ScreenCapture cap, before = testing::CaptureScreen(display, 1280, 1024);
  const ScreenCapture withoutBar = before;
  ASSERT_TRUE(testing::ClickOnScreen(display, kRouteToolX, 18));
  ASSERT_TRUE(testing::WaitForRegionChange(display, before, kRouteBarRect, cap, 120s)) << "no route bar\n" << morvo.Log();
  // The bar closes itself after a minute without route work: opened again
  // when its "OK" button (always on) is gone.
  const ScreenRect kActAndOk{2 + kOk * 34, 38, 2 + kOk * 34 + 32, 66};
  const ScreenCapture withBar = cap;
  // The bar shows when its "OK" (always on) is a light grey face with a dark
  // caption; "R1" (route 1 to work on) gives it its minute again.
  auto barShown = [&](const ScreenCapture& c) {
    int dark = 0, face = 0;
    for (int y = kActAndOk.y0; y < kActAndOk.y1; ++y)
      for (int x = kActAndOk.x0; x < kActAndOk.x1; ++x) {
        const uint32_t v = c.At(x, y);
        const int r = v >> 16 & 0xFF, g = v >> 8 & 0xFF, b = v & 0xFF;
        dark += r < 0x60 && g < 0x60 && b < 0x60;
        face += r > 0xC0 && g > 0xC0 && b > 0xC0 && std::abs(r - b) < 0x20;
      }
    return dark > 15 && face > 400;
  };
  auto openBar = [&] {
    ScreenCapture shown;
    if (!barShown(testing::CaptureScreen(display, 1280, 1024)) &&
        !(testing::ClickOnScreen(display, kRouteToolX, 18) && testing::WaitForScreen(display, barShown, shown, 120s)))
      return false;
    return testing::ClickOnScreen(display, RouteBarX(0), kRouteBarY);
  };
  (void)withoutBar;
  // A route bar button is enabled once its caption is drawn dark (the bar's
  // 1 s tick enables the buttons for the route it has).
  auto whenEnabled = [&](int index, bool on = true) {
    const ScreenRect box{2 + index * 34, 38, 2 + index * 34 + 32, 66};
    ScreenCapture shown;
    return testing::WaitForScreen(
        display,
        [&](const ScreenCapture& c) {
          int dark = 0;
          for (int y = box.y0; y < box.y1; ++y)
            for (int x = box.x0; x < box.x1; ++x) {
              const uint32_t v = c.At(x, y);
              dark += (v & 0xFF) < 0x60 && ((v >> 8) & 0xFF) < 0x60 && (v >> 16) < 0x60;
            }
          return (dark > 15) == on;
        },
        shown, 120s);
  };

  // 3a. A route with a turn that cannot be sailed: "Act" stays off for it
  // and "Invalid turn !" shows beside the alert box, not over the bar.
  const ScreenCapture beforeTight = testing::CaptureScreen(display, 1280, 1024);
  ASSERT_TRUE(handOver("Tight", kTightRoute, std::size(kTightRoute))) << planner.Output() << morvo.Log();
  size_t logFrom = morvo.LogSize();
  constexpr ScreenRect kInvalidTurnBesideTheAlertBox{316 + 10, 36 + 64 + 4, 316 + 130, 36 + 64 + 20};
  ScreenCapture tight;
  EXPECT_TRUE(testing::WaitForRegionChange(display, beforeTight, kInvalidTurnBesideTheAlertBox, tight, 120s))
      << "no \"Invalid turn !\" beside the alert box";
  EXPECT_TRUE(whenEnabled(kAct, false)) << "\"Act\" is on for a route it cannot activate";
  testing::SaveCapturePng(testing::CaptureScreen(display, 1280, 1024), std::string(KOVREN_ARTEFACT_DIR) + "/morvo3-route-not-monitored.png");
  EXPECT_EQ(morvo.Log().find("<TWaypointPanel>", logFrom), std::string::npos) << "the monitoring panel shows";

  // 3b. The route across the shoal: "Act" checks it (the dangers listed by
  // name) and starts monitoring.
  ASSERT_TRUE(handOver("Shoal", kRoute, std::size(kRoute))) << planner.Output() << morvo.Log();
  logFrom = morvo.LogSize();
  // The route just taken: "Act" comes on again for it.
  ASSERT_TRUE(whenEnabled(kAct)) << "\"Act\" stays off\n" << morvo.Log();
  ASSERT_TRUE(testing::ClickOnScreen(display, RouteBarX(kAct), kRouteBarY));
  ASSERT_TRUE(morvo.WaitForLog("<TForm1::TickRouteCheck> route 1 checked:", 60s, logFrom)) << morvo.Log();
  {
    const std::string log = morvo.Log();
    const size_t at = log.find("<TForm1::TickRouteCheck> route 1 checked:", logFrom);
    const std::string line = log.substr(at, log.find('\n', at) - at);
    EXPECT_NE(line.find("Depth area"), std::string::npos) << line;
    EXPECT_NE(line.find("Wreck"), std::string::npos) << line;
    EXPECT_EQ(line.find("Unknwown"), std::string::npos) << line;
    EXPECT_EQ(line.find("Route clear"), std::string::npos) << line;
  }
  ASSERT_TRUE(morvo.WaitForLog("<TWaypointPanel> ", 30s, logFrom)) << morvo.Log();

  // 4. The panel: every value with its name and unit; the time to go to
  // the ETA waypoint and the ETA agree.
  std::string panel;
  // Once the speed is known again (activation sets it to 0 until the next
  // fix): the times.
  const std::regex timed("Time to wheel-over: [0-9]");
  ASSERT_TRUE(WaitUntil([&] { return std::regex_search(panel = PanelAfter(morvo.Log(), logFrom), timed); }, 120s))
      << panel;
  const std::time_t shown = std::time(nullptr);
  for (const char* row : {"Cross-track: ", "Course to steer: ", "Dist. to wheel-over: ", "Time to wheel-over: ",
                          "Dist. to Final: ", "Time to Final: ", "ETA at Final: "})
    EXPECT_NE(panel.find(row), std::string::npos) << row << " in " << panel;
  std::smatch m;
  EXPECT_TRUE(std::regex_search(panel, m, std::regex("Cross-track: [0-9.]+ (m|NM)"))) << panel;
  EXPECT_TRUE(std::regex_search(panel, m, std::regex("Dist\\. to wheel-over: [0-9.]+ NM"))) << panel;
  EXPECT_TRUE(std::regex_search(panel, m, std::regex("Dist\\. to Final: [0-9.]+ NM"))) << panel;
  // (The log is UTF-8: the panel's degree sign reaches it as U+00B0.)
  EXPECT_TRUE(std::regex_search(panel, m, std::regex("Course to steer: [0-9]{3}\\.[0-9]\xC2\xB0"))) << panel;
  EXPECT_TRUE(std::regex_search(panel, m, std::regex("Time to wheel-over: [0-9]+ (min [0-9]+ s|hr [0-9]+ min)")))
      << panel;
  ASSERT_TRUE(std::regex_search(panel, m, std::regex("Time to Final: (?:([0-9]+) hr ([0-9]+) min|([0-9]+) min ([0-9]+) s)")))
      << panel;
  const long toGo = m[1].matched ? std::stol(m[1]) * 3600 + std::stol(m[2]) * 60 : std::stol(m[3]) * 60 + std::stol(m[4]);
  ASSERT_TRUE(std::regex_search(panel, m, std::regex("ETA at Final: ([0-9]{2})\\.  ([0-9]{2}):([0-9]{2})"))) << panel;
  std::tm eta{};
  const std::time_t arrival = shown + toGo;
  gmtime_r(&arrival, &eta);
  const int etaMinute = std::stoi(m[2]) * 60 + std::stoi(m[3]), expected = eta.tm_hour * 60 + eta.tm_min;
  EXPECT_LE(std::abs(etaMinute - expected) % (24 * 60 - 1), 2) << panel;
  // The rest of the route along its legs and turns at the planned 10 kn.
  const double rest = DistanceBetween(onLeg1, kRoute[1]) + DistanceBetween(kRoute[1], kRoute[2]) +
                      DistanceBetween(kRoute[2], kRoute[3]);
  ASSERT_TRUE(std::regex_search(panel, m, std::regex("Dist\\. to Final: ([0-9.]+) NM"))) << panel;
  EXPECT_NEAR(std::stod(m[1]), rest, 0.1) << panel;
  EXPECT_NEAR(toGo, rest / 10 * 3600, 60) << panel;

  // Off the lane: 0.2 NM to port of the first leg, twice its 0.1 NM. The
  // off-track alert comes within a few of the monitor's 100 ms ticks of the
  // first fix there (the player sends once a second).
  size_t alarmFrom = AlarmOut(alarmPort).size();
  logFrom = morvo.LogSize();
  SteerTo(Moved(onLeg1, leg1 - 90, 2 * kLaneNm), leg1);
  const auto offAt = std::chrono::steady_clock::now();
  ASSERT_TRUE(WaitForAlert(alarmPort, 261, -1, "V", alarmFrom, 120s)) << AlarmOut(alarmPort) << morvo.Log();
  const auto offTook = std::chrono::steady_clock::now() - offAt;
  EXPECT_LT(offTook, 5s) << "the fix comes within 1 s, the alert within the next ticks";
  // The alert box shows it below the open route bar (and the route check's
  // panel), not under it: 300 x 24 at (8, 64) of the chart.
  constexpr ScreenRect kAlertBoxUnderTheBar{8, 36 + 64, 308, 36 + 88};
  ScreenCapture alerted;
  ASSERT_TRUE(testing::WaitForScreen(
      display, [&](const ScreenCapture& c) { return testing::RegionChanged(c, withBar, kAlertBoxUnderTheBar); },
      alerted, 10s));
  ASSERT_TRUE(WaitUntil([&] { return PanelAfter(morvo.Log(), logFrom).find("Cross-track: ") != std::string::npos; }, 10s));
  panel = PanelAfter(morvo.Log(), logFrom);
  EXPECT_TRUE(std::regex_search(panel, m, std::regex("Cross-track: ([0-9]+) m"))) << panel;
  if (m[1].matched) EXPECT_NEAR(std::stoi(m[1]), 2 * kLaneNm * 1852, 20) << panel;
  ScreenCapture previous = alerted;
  testing::SettleScreen(display, alerted, previous);
  testing::SaveCapturePng(alerted, std::string(KOVREN_ARTEFACT_DIR) + "/morvo3-route-monitoring.png");
  // Back on the lane: rectified.
  alarmFrom = AlarmOut(alarmPort).size();
  SteerTo(onLeg1, leg1);
  ASSERT_TRUE(WaitForAlert(alarmPort, 261, -1, "UN", alarmFrom, 15s)) << AlarmOut(alarmPort) << morvo.Log();

  // The waypoint alert before each wheel-over: the ship stops short of the
  // turn start of waypoints 2 and 3 (0.05 NM before it, inside the 0.1 NM
  // lead) and the alert comes there.
  for (int wp = 1; wp <= 2; ++wp) {
    const double in = CourseBetween(kRoute[wp - 1], kRoute[wp]);
    const LatLon start = TurnStart(wp);
    // Along the leg in steps of 0.1 NM to 0.3 NM before the turn start,
    // then to 0.05 NM before it.
    const LatLon from = wp == 1 ? onLeg1 : Moved(kRoute[wp - 1], in, 0.15);
    const double run = DistanceBetween(from, start);
    for (double d = 0.1; d < run - 0.3; d += 0.1) {
      SteerTo(Moved(from, in, d), in);
      std::this_thread::sleep_for(1200ms);
    }
    alarmFrom = AlarmOut(alarmPort).size();
    SteerTo(Moved(start, in + 180, 0.05), in);
    EXPECT_TRUE(WaitForAlert(alarmPort, 262, -1, "V", alarmFrom, 120s))
        << "no waypoint alert before the wheel-over of waypoint " << wp + 1 << "\n" << AlarmOut(alarmPort) << morvo.Log();
    // Through the turn onto the next leg.
    const double out = CourseBetween(kRoute[wp], kRoute[wp + 1]);
    SteerTo(Moved(kRoute[wp], out, 0.15), out);
    std::this_thread::sleep_for(2500ms);
  }

  // The planner takes its route back: the operator is asked before the
  // monitored route 1 goes, and monitoring ends with it on Yes.
  logFrom = morvo.LogSize();
  planner.Send("activate |");
  ASSERT_TRUE(morvo.WaitForLog("<MessageBox>", 30s, logFrom)) << morvo.Log();
  ASSERT_TRUE(WaitUntil([&] { return testing::PressKeyOnScreen(display, 0xff0d) &&  // Yes
                                     morvo.Log().find("<TForm1::EndRouteMonitoring> route 1 is no longer monitored",
                                                      logFrom) != std::string::npos; },
                        30s, 500ms))
      << morvo.Log();

  // 5. A route drawn with "New" and activated, then "Del", confirmed:
  // monitoring ends and the panel empties; a second "New" draws again.
  ASSERT_TRUE(openBar()) << morvo.Log();
  auto drawRoute = [&](const std::vector<std::pair<int, int>>& points) -> std::string {
    if (!openBar()) return "no route bar";
    if (!whenEnabled(kNew)) return "\"New\" stays off";
    const ScreenCapture up = testing::CaptureScreen(display, 1280, 1024);
    ScreenCapture down;
    if (!testing::ClickOnScreen(display, RouteBarX(kNew), kRouteBarY) ||
        !testing::WaitForRegionChange(display, up, {2 + kNew * 34, 38, 2 + kNew * 34 + 32, 66}, down, 120s)) {
      testing::SaveCapturePng(down, std::string(KOVREN_ARTEFACT_DIR) + "/morvo3-route-drawing-failed.png");
      return "\"New\" stays up";
    }
    for (const auto& [x, y] : points) {
      if (!testing::ClickOnChart(display, x, y)) return "no click at " + std::to_string(x) + "," + std::to_string(y);
      ScreenCapture after;
      if (!testing::WaitForRegionChange(display, down, {x - 16, y - 16, x + 16, y + 16}, after, 120s)) {
        testing::SaveCapturePng(after, std::string(KOVREN_ARTEFACT_DIR) + "/morvo3-route-drawing-failed.png");
        return "no waypoint at " + std::to_string(x) + "," + std::to_string(y);
      }
      down = after;
    }
    const ScreenCapture drawn = testing::CaptureScreen(display, 1280, 1024);
    ScreenCapture done;
    if (!testing::ClickOnScreen(display, RouteBarX(kOk), kRouteBarY) ||
        !testing::WaitForRegionChange(display, drawn, {2 + kNew * 34, 38, 2 + kNew * 34 + 32, 66}, done, 120s))
      return "\"New\" stays down";
    return "";
  };
  const std::vector<std::pair<int, int>> first = {{200, 700}, {450, 450}, {750, 520}};
  EXPECT_EQ(drawRoute(first), "") << morvo.Log();
  ASSERT_TRUE(openBar()) << morvo.Log();
  ASSERT_TRUE(whenEnabled(kAct)) << "\"Act\" stays off for the drawn route\n" << morvo.Log();
  logFrom = morvo.LogSize();
  ASSERT_TRUE(testing::ClickOnScreen(display, RouteBarX(kAct), kRouteBarY));
  ASSERT_TRUE(morvo.WaitForLog("<TWaypointPanel> ", 60s, logFrom)) << morvo.Log();
  logFrom = morvo.LogSize();
  ASSERT_TRUE(openBar()) << morvo.Log();
  ASSERT_TRUE(whenEnabled(kDel)) << "\"Del\" stays off\n" << morvo.Log();
  ASSERT_TRUE(testing::ClickOnScreen(display, RouteBarX(kDel), kRouteBarY));
  ASSERT_TRUE(morvo.WaitForLog("<MessageBox>", 30s, logFrom)) << morvo.Log();
  ASSERT_TRUE(WaitUntil([&] { return testing::PressKeyOnScreen(display, 0xff0d) &&  // Yes
                                     morvo.Log().find("<TForm1::EndRouteMonitoring>", logFrom) != std::string::npos; },
                        30s, 500ms))
      << morvo.Log();
  // No panel refreshes after it: no tick monitors the deleted route.
  const size_t ended = morvo.LogSize();
  EXPECT_TRUE(testing::StaysTrue([&] { return morvo.Log().find("<TWaypointPanel>", ended) == std::string::npos; }, 2s))
      << morvo.Log().substr(ended);
  // A second "New" draws again.
  EXPECT_EQ(drawRoute({{300, 300}, {500, 420}, {700, 300}}), "") << morvo.Log();
  testing::SaveCapturePng(testing::CaptureScreen(display, 1280, 1024), std::string(KOVREN_ARTEFACT_DIR) + "/morvo3-route-second-new.png");

  ASSERT_TRUE(testing::PostToProgram(app, win::WM_CLOSE));
  EXPECT_EQ(morvo.WaitExit(120s).value_or(-1), 0) << morvo.Log();
}

}  // namespace route_monitoring
}  // namespace
}  // namespace kovren

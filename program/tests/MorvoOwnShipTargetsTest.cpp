// morvo3 on the demo folder under Xvfb, its GPS, gyro and AIS station on
// COM1 (a pseudo-terminal the test plays): the own ship is drawn with its
// sign, heading line and vector at three scales; an AIS vessel sent on a
// collision course raises the CPA/TCPA alert, is drawn as a dangerous
// target and the alert clears once the vessel turns away; the vessel's
// target window shows its kinematics with every text whole. The screens
// are kept as artefacts.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/util/FileIo.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TPngImage.h"
#include "platform/win/MessageBus.h"
#include "sensors/NmeaChecksum.h"
#include "sensors/tests/TargetTestSupport.h"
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

// The own ship: where the demo voyage starts, steaming 320 at 6 knots.
constexpr double kOwnLat = 59.0745, kOwnLon = 10.6700, kOwnCourse = 320, kOwnSpeed = 6;
// The vessel: 1.5 NM ahead, head-on at 10 knots (CPA 0 in under 6 min);
// turned away it passes 1.3 NM off. A second one 2 NM off on the port bow
// closes on the same terms when it is sent.
constexpr int32_t kVesselMmsi = 257200001, kSecondMmsi = 257200002;
constexpr double kVesselRangeNm = 1.5, kVesselSpeed = 10, kHeadOn = 140, kTurnedAway = 50;
constexpr double kSecondRangeNm = 2.0, kSecondBearing = 310;

std::string Angle(double deg, int degreeDigits, char positive, char negative) {
  const char hemisphere = deg < 0 ? negative : positive;
  deg = std::fabs(deg);
  const int whole = static_cast<int>(deg);
  char text[32];
  std::snprintf(text, sizeof text, "%0*d%07.4f,%c", degreeDigits, whole, (deg - whole) * 60.0, hemisphere);
  return text;
}

// The own ship's sentences, and the vessel's AIS reports on its course,
// every half second from a thread of its own, reading what the program
// sends back in between.
class Feeder {
 public:
  explicit Feeder(const testing::Pty& pty) : pty_(pty), thread_([this] { Run(); }) {}
  ~Feeder() {
    on_ = false;
    thread_.join();
  }
  void SetVesselCourse(double deg) { vesselCourse_ = deg; }
  // The second vessel reports, heading for the own ship.
  void SendSecondVessel() { second_ = true; }
  // A sentence sent once, with the next round.
  void SendOnce(const std::string& sentence) {
    std::lock_guard<std::mutex> lock(mutex_);
    once_ += sentence;
  }

 private:
  void Run() {
    int n = 0;
    while (on_) {
      std::string out = WithNmeaChecksum("$GPGGA,120000.00," + Angle(kOwnLat, 2, 'N', 'S') + "," +
                                         Angle(kOwnLon, 3, 'E', 'W') + ",1,08,0.9,12.0,M,40.0,M,,");
      char vtg[64];
      std::snprintf(vtg, sizeof vtg, "$GPVTG,%.1f,T,,M,%.1f,N,%.1f,K,A", kOwnCourse, kOwnSpeed, kOwnSpeed * 1.852);
      out += WithNmeaChecksum(vtg);
      out += WithNmeaChecksum("$HEHDT," + std::to_string(kOwnCourse) + ",T");
      out += Report(kVesselMmsi, kOwnCourse, kVesselRangeNm, vesselCourse_, n);
      if (second_) {
        // Towards the own ship's position: CPA 0.
        out += Report(kSecondMmsi, kSecondBearing, kSecondRangeNm, kSecondBearing - 180, n);
      }
      if (n % 10 == 0) {
        // Its name (class B static report part A), as traffic sends it.
        testing::PayloadBuilder s;
        s.U(24, 6).U(0, 2).U(kVesselMmsi, 30).U(0, 2).T("BLUE HERON", 20);
        out += WithNmeaChecksum("!AIVDM,1,1,,A," + s.Armoured() + "," + std::to_string(s.FillBits()));
      }
      {
        std::lock_guard<std::mutex> lock(mutex_);
        out += once_;
        once_.clear();
      }
      pty_.Write(out);
      pty_.Drain(500);
      ++n;
    }
  }
  // A class A position report of a vessel `rangeNm` from the own ship on
  // `bearing`, steering `course` at the vessel speed.
  static std::string Report(int32_t mmsi, double bearing, double rangeNm, double course, int n) {
    const double c = bearing * M_PI / 180;
    const double lat = kOwnLat + rangeNm * std::cos(c) / 60;
    const double lon = kOwnLon + rangeNm * std::sin(c) / (60 * std::cos(lat * M_PI / 180));
    testing::PayloadBuilder b;
    b.U(1, 6).U(0, 2).U(static_cast<uint64_t>(mmsi), 30).U(0, 4).S(0, 8);
    b.U(static_cast<uint64_t>(kVesselSpeed * 10), 10).U(1, 1);
    b.S(std::llround(lon * 600000), 28).S(std::llround(lat * 600000), 27);
    b.U(static_cast<uint64_t>(course * 10), 12).U(static_cast<uint64_t>(course), 9).U(n % 60, 6);
    b.U(0, 2).U(0, 3).U(0, 1).U(0, 19);
    return WithNmeaChecksum("!AIVDM,1,1,,A," + b.Armoured() + ",0");
  }
  const testing::Pty& pty_;
  std::atomic<bool> on_{true};
  std::atomic<bool> second_{false};
  std::atomic<double> vesselCourse_{kTurnedAway};
  std::mutex mutex_;
  std::string once_;
  std::thread thread_;
};

bool Dark(const testing::ScreenCapture& c, int x, int y) {
  if (x < 0 || y < 0 || x >= c.width || y >= c.height) return false;
  const uint32_t p = c.At(x, y);
  return (p >> 16 & 0xFF) < 40 && (p >> 8 & 0xFF) < 40 && (p & 0xFF) < 40;
}

// Dark pixels along the ray from (x, y) towards `bearing` (north up)
// between `from` and `to` pixels out, each sample taking the pixels about it.
int DarkAlong(const testing::ScreenCapture& c, int x, int y, double bearing, int from, int to) {
  const double a = bearing * M_PI / 180;
  int n = 0;
  for (int r = from; r <= to; ++r) {
    const int px = x + static_cast<int>(std::lround(std::sin(a) * r)), py = y - static_cast<int>(std::lround(std::cos(a) * r));
    bool hit = false;
    for (int dy = -1; dy <= 1 && !hit; ++dy)
      for (int dx = -1; dx <= 1 && !hit; ++dx) hit = Dark(c, px + dx, py + dy);
    n += hit;
  }
  return n;
}

// Dark pixels along the ray, each sample looking `half` pixels to either
// side across it: a hull outline, whose sides run beside the ray.
int DarkAcross(const testing::ScreenCapture& c, int x, int y, double bearing, int from, int to, int half) {
  const double a = bearing * M_PI / 180;
  int n = 0;
  for (int r = from; r <= to; ++r) {
    bool hit = false;
    for (int k = -half; k <= half && !hit; ++k) {
      const double px = x + std::sin(a) * r + std::cos(a) * k, py = y - std::cos(a) * r + std::sin(a) * k;
      hit = Dark(c, static_cast<int>(std::lround(px)), static_cast<int>(std::lround(py)));
    }
    n += hit;
  }
  return n;
}

// Strong red pixels in the chart panel below the alert box (whose alarm
// colour comes and goes with other alerts): the dangerous target's colour.
int RedPixels(const testing::ScreenCapture& c) {
  int n = 0;
  for (int y = 80; y < 1000 && y < c.height; ++y)
    for (int x = 0; x < 1000 && x < c.width; ++x) {
      const uint32_t p = c.At(x, y);
      const int r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
      n += r > 180 && r - g > 100 && r - b > 80;
    }
  return n;
}

class MorvoOwnShipTargetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing::Xvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_TRUE(folder_.ok());
    ASSERT_FALSE(testing::TestBusFolder().empty());
    ASSERT_TRUE(com1_.ok());
    MakeDemo();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(xvfb_.ok()) << xvfb_.error();
    display_ = xvfb_.display();
    ASSERT_TRUE(testing::UseFreeStationPorts(folder_.str()));
    feeder_ = std::make_unique<Feeder>(com1_);
    morvo_ = std::make_unique<testing::ChildProcess>(std::vector<std::string>{KOVREN_MORVO3, "/NOSPLASH"}, Env(&xvfb_),
                                                     ".", Log("morvo.log"));
    ASSERT_TRUE(testing::WaitForMorvoStartUp(*morvo_)) << morvo_->Log();
    ASSERT_TRUE(testing::WaitForToolBar(display_)) << "no tool bar on the screen\n" << morvo_->Log();
  }
  void TearDown() override {
    if (morvo_) {
      if (const win::HWND app = win::FindWindow("TApplication", "Brisca"); app != 0)
        testing::PostToProgram(app, win::WM_CLOSE);
      const auto code = morvo_->WaitExit(120s);
      EXPECT_TRUE(code.has_value()) << morvo_->Log();
    }
    feeder_.reset();
  }
  std::vector<std::string> Env(const testing::Xvfb* xvfb = nullptr) const {
    std::vector<std::string> env = {"MORVO_FOLDER=" + folder_.str(), testing::TestBusVariable(),
                                    std::string("KOVREN_LIBRARY_PATH=").append(KOVREN_BIN_DIR),
                                    xvfb ? "QT_QPA_PLATFORM=xcb" : "QT_QPA_PLATFORM=offscreen"};
    if (xvfb) env.push_back(xvfb->DisplayVariable());
    return env;
  }
  std::string Log(const std::string& name) const { return (folder_ / name).string(); }
  // The demo folder as scripts/demo makes it: its sensors on COM1, COM1 on
  // the test's pseudo-terminal.
  void MakeDemo() {
    const std::string bin = KOVREN_BIN_DIR, demo = std::string(KOVREN_SOURCE_DIR) + "/demo";
    const std::string cells = (folder_ / "Cells").string();
    testing::ChildProcess cell(
        {bin + "/MakeS57Cell", std::string(KOVREN_SOURCE_DIR) + "/platform/zeza/tools/sample-cell.txt", cells},
        Env(), ".", Log("cell.log"));
    ASSERT_EQ(cell.WaitExit(120s).value_or(-1), 0) << cell.Log();
    testing::ChildProcess make({bin + "/MakeDemoFolder", folder_.str(), cells, demo}, Env(), ".", Log("make.log"));
    ASSERT_EQ(make.WaitExit(120s).value_or(-1), 0) << make.Log();
    std::string ini, sensors;
    ASSERT_TRUE(util::ReadFileString((folder_ / "Pelagrin.ini").string(), ini).ok());
    ASSERT_TRUE(util::ReadFileString(demo + "/DemoSensors.ini", sensors).ok());
    ASSERT_NE(ini.find("cpa_dist=10"), std::string::npos) << "the demo's CPA limit";
    sensors = testing::DemoSensorsOnCom1Only(sensors);
    ASSERT_FALSE(sensors.empty()) << "DemoSensors.ini without the keys of its radar and display inputs";
    ASSERT_TRUE(util::WriteFileAtomic((folder_ / "Pelagrin.ini").string(), ini + "\r\n" + sensors).ok());
    ASSERT_TRUE(
        util::WriteFileAtomic((folder_ / "Ports.ini").string(), "[Ports]\r\nCOM1=" + com1_.path() + "\r\n").ok());
  }
  testing::ScreenCapture Capture() { return testing::CaptureScreen(display_, 1280, 1024); }
  // Whether the alert box, by the program's record of it, shows an alarm
  // not yet acknowledged.
  bool BoxShowsUnacknowledgedAlarm() const {
    const std::string log = morvo_->Log();
    const size_t at = log.rfind("<Alerts> alert box: ");
    if (at == std::string::npos) return false;
    const size_t end = log.find('\n', at);
    return log.substr(at, end == std::string::npos ? std::string::npos : end - at).find("unacknowledged alarm") !=
           std::string::npos;
  }
  // The acknowledge key (Escape) until no alarm stands unacknowledged; with
  // several, the first press opens the alert list and each further press
  // acknowledges its top alert, and a last one closes the list.
  bool AcknowledgeEverything() {
    for (int i = 0; i < 12; ++i) {
      if (!BoxShowsUnacknowledgedAlarm()) {
        const win::HWND list = win::FindWindow("TAlarmList", nullptr);
        if (list == 0 || !win::IsWindowVisible(list)) return true;
      }
      if (!testing::PressKeyOnScreen(display_, 0xFF1B /* Escape */)) return false;
      std::this_thread::sleep_for(1500ms);
    }
    return false;
  }
  // The own-ship sign on the screen, waited for: its centre.
  bool WaitForOwnShipSign(std::pair<int, int>& at, testing::ScreenCapture& cap, std::chrono::seconds timeout = 60s) {
    return testing::WaitUntil(
        [&] {
          cap = Capture();
          const auto signs = testing::OwnShipSigns(cap);
          if (signs.empty()) return false;
          at = signs.front();
          return true;
        },
        timeout);
  }

  testing::TempFolder folder_{"kovren-ownship"};
  testing::Pty com1_;
  testing::Xvfb xvfb_;
  std::string display_;
  std::unique_ptr<Feeder> feeder_;
  std::unique_ptr<testing::ChildProcess> morvo_;
};

// At the start scale and one and two levels further out: the two rings at
// the ship's position, the heading line and the course vector ahead (both
// point 320), the beam line across. Further in, once the ship's beam is
// 3 mm on the screen, its outline to scale takes the rings' place.
TEST_F(MorvoOwnShipTargetsTest, TheOwnShipIsDrawnAtItsPositionAtEveryScale) {
  if (IsSkipped() || HasFatalFailure()) return;
  struct Step {
    const char* name;
    unsigned long key;  // 0: as it is
  };
  const Step steps[] = {{"start", 0}, {"out-1", 0xFF55 /* Page Up */}, {"out-2", 0xFF55}};
  std::pair<int, int> lastSign;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    if (s.key) {
      const size_t from = morvo_->LogSize();
      ASSERT_TRUE(testing::PressKeyOnScreen(display_, s.key));
      ASSERT_TRUE(testing::WaitForChartView(*morvo_, from)) << morvo_->Log();
    }
    std::pair<int, int> at;
    testing::ScreenCapture cap;
    const bool sign = WaitForOwnShipSign(at, cap);
    testing::SaveCapturePng(cap, std::string("morvo3-own-ship-") + s.name + ".png");
    ASSERT_TRUE(sign) << "no own-ship sign\n" << morvo_->Log();
    const auto [x, y] = at;
    lastSign = at;
    EXPECT_GT(DarkAlong(cap, x, y, kOwnCourse, 14, 60), 40) << "no heading line ahead at " << x << "," << y;
    EXPECT_GT(DarkAlong(cap, x, y, kOwnCourse + 90, 14, 29), 12) << "no beam line to starboard";
    EXPECT_GT(DarkAlong(cap, x, y, kOwnCourse - 90, 14, 29), 12) << "no beam line to port";
    EXPECT_LT(DarkAlong(cap, x, y, kOwnCourse + 180, 14, 60), 10) << "a line astern";
  }
  // In until the sign gives way to the outline. The chart keeps the ship
  // where it was; the demo's position sensor sits on the bridge 96 m from
  // the bow, so the after part of the hull, 24 m of its 120 m by 20 m,
  // lies astern of the position on the screen: its two sides, where the
  // sign has nothing astern.
  bool outline = false;
  testing::ScreenCapture cap;
  for (int level = 0; level < 8 && !outline; ++level) {
    const size_t from = morvo_->LogSize();
    ASSERT_TRUE(testing::PressKeyOnScreen(display_, 0xFF56 /* Page Down */));
    // The chart drawn at the step's scale (the ship's sign or outline is
    // drawn with it).
    ASSERT_TRUE(testing::WaitForChartView(*morvo_, from)) << "level " << level << "\n" << morvo_->Log();
    outline = testing::WaitUntil(
        [&] {
          cap = Capture();
          return testing::OwnShipSigns(cap).empty() && DarkAcross(cap, lastSign.first, lastSign.second,
                                                                   kOwnCourse + 180, 2, 12, 6) > 8;
        },
        5s);
  }
  testing::SaveCapturePng(cap, "morvo3-own-ship-outline.png");
  EXPECT_TRUE(outline) << "no outline to scale astern of " << lastSign.first << "," << lastSign.second << "\n"
                       << morvo_->Log();
  EXPECT_GT(DarkAlong(cap, lastSign.first, lastSign.second, kOwnCourse, 30, 100), 50) << "no heading line";
}

// The vessel head-on raises the CPA/TCPA alert within seconds of its
// first report on that course and is drawn in the danger colour; turned
// away, the alert clears.
TEST_F(MorvoOwnShipTargetsTest, AVesselOnACollisionCourseRaisesTheCpaAlertUntilItTurnsAway) {
  if (IsSkipped() || HasFatalFailure()) return;
  std::pair<int, int> at;
  testing::ScreenCapture before;
  ASSERT_TRUE(WaitForOwnShipSign(at, before)) << morvo_->Log();
  // The vessel passing clear: no alert.
  EXPECT_FALSE(morvo_->WaitForLog("<Targets> CPA/TCPA alert of target", 8s)) << morvo_->Log();
  // What the voyage raised so far acknowledged, so that the collision
  // alert is the box's top alert when it comes (of two alarms standing
  // unacknowledged the box shows the earlier).
  ASSERT_TRUE(AcknowledgeEverything()) << morvo_->Log();
  const int redBefore = RedPixels(Capture());
  const size_t logAt = morvo_->LogSize();
  feeder_->SetVesselCourse(kHeadOn);
  const auto sent = std::chrono::steady_clock::now();
  ASSERT_TRUE(morvo_->WaitForLog("<Targets> CPA/TCPA alert of target 257200001", 30s, logAt)) << morvo_->Log();
  const auto took = std::chrono::steady_clock::now() - sent;
  EXPECT_LT(took, 10s) << "the alert came late";
  EXPECT_TRUE(morvo_->WaitForLog("<Alerts> alert box: \"Ship CPA\", unacknowledged alarm", 5s, logAt))
      << "the alert box does not show the collision alert\n"
      << morvo_->Log();
  testing::ScreenCapture cap;
  const bool red = testing::WaitUntil(
      [&] {
        cap = Capture();
        return RedPixels(cap) > redBefore + 15;
      },
      120s);
  testing::SaveCapturePng(cap, "morvo3-cpa-alert.png");
  EXPECT_TRUE(red) << "the dangerous target is not drawn in the danger colour: " << RedPixels(cap) << " against "
                   << redBefore;
  // A second vessel closing: with two alerts unacknowledged the
  // acknowledge key (Escape) opens the alert list with both.
  const size_t secondAt = morvo_->LogSize();
  feeder_->SendSecondVessel();
  ASSERT_TRUE(morvo_->WaitForLog("<Targets> CPA/TCPA alert of target 257200002", 30s, secondAt)) << morvo_->Log();
  auto listShown = [] {
    const win::HWND w = win::FindWindow("TAlarmList", nullptr);
    return w != 0 && win::IsWindowVisible(w);
  };
  ASSERT_TRUE(testing::PressKeyOnScreen(display_, 0xFF1B /* Escape */));
  EXPECT_TRUE(testing::WaitUntil(listShown, 120s)) << "no alert list\n" << morvo_->Log();
  testing::ScreenCapture list;
  testing::WaitUntil(
      [&] {
        list = Capture();
        return !list.pixels.empty();
      },
      5s);
  testing::SaveCapturePng(list, "morvo3-cpa-alert-list.png");

  const size_t clearAt = morvo_->LogSize();
  feeder_->SetVesselCourse(kTurnedAway);
  EXPECT_TRUE(morvo_->WaitForLog("<Targets> CPA/TCPA alert of target 257200001 cleared", 30s, clearAt))
      << morvo_->Log();
}

// A safety text from the vessel opens its target window: the kinematics of
// the vessel with every caption, value and unit apart (the layout's widths
// are measured in its font by the window's own tests), saved as an artefact.
TEST_F(MorvoOwnShipTargetsTest, TheVesselsTargetWindowShowsItsKinematics) {
  if (IsSkipped() || HasFatalFailure()) return;
  feeder_->SetVesselCourse(kHeadOn);
  ASSERT_TRUE(morvo_->WaitForLog("<Targets> CPA/TCPA alert of target 257200001", 120s)) << morvo_->Log();
  auto shown = [] {
    const win::HWND w = win::FindWindow("TArpaDlg", nullptr);
    return w != 0 && win::IsWindowVisible(w);
  };
  ASSERT_FALSE(shown());
  testing::PayloadBuilder safety;
  safety.U(14, 6).U(0, 2).U(kVesselMmsi, 30).U(0, 2).T("ALTERING TO STBD", 16);
  feeder_->SendOnce(
      WithNmeaChecksum("!AIVDM,1,1,,A," + safety.Armoured() + "," + std::to_string(safety.FillBits())));
  ASSERT_TRUE(testing::WaitUntil(shown, 120s)) << "no target window\n" << morvo_->Log();
  // The window at the top left over the chart: its header and kinematics
  // hold dark text on the light face once drawn.
  testing::ScreenCapture cap;
  int ink = 0;
  testing::WaitUntil(
      [&] {
        cap = Capture();
        ink = 0;
        for (int y = 60; y < 230; ++y)
          for (int x = 2; x < 280; ++x) {
            const uint32_t p = cap.At(x, y);
            ink += (p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF) < 300;
          }
        return ink > 400;
      },
      120s);
  testing::SaveCapturePng(cap, "morvo3-target-panel.png");
  EXPECT_GT(ink, 400) << "no texts in the target window";
}

}  // namespace
}  // namespace kovren

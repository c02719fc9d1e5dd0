// The demo's traffic as a navigator meets it, with the real morvo3 under
// Xvfb on a demo folder made as scripts/demo makes it (DemoSensors.ini
// appended): the demo radar's tracked targets (TTM by UDP to network
// input 1) are drawn as ARPA targets beside their echoes, and the demo
// voyage (PlayDemoVoyage on COM1, the bridge display PlayDemoDisplay on
// COM2) shows its vessels' names, one unbroken past track and no alert but
// the ones its traffic earns. The voyage itself, a round of which takes
// some 43 minutes, is read from the player's output at once (--print).
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/util/FileIo.h"
#include "platform/util/IniFile.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TPngImage.h"
#include "platform/util/Paths.h"
#include "platform/win/MessageBus.h"
#include "routes/UserDatabase.h"
#include "sensors/NmeaChecksum.h"
#include "program/tests/MorvoProcessSupport.h"
#include "targets/AisShipDatabase.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/Ports.h"
#include "testsupport/Pty.h"
#include "testsupport/RadarSourceProcess.h"
#include "testsupport/TempFolder.h"
#include "testsupport/TestBus.h"
#include "testsupport/XDisplay.h"
#include "testsupport/Xvfb.h"

// A namespace of its own: the test files are built together.
namespace kovren::demotraffic {
namespace {

using namespace std::chrono_literals;
using testing::CaptureScreen;
using testing::ScreenCapture;
using testing::WaitUntil;

class Child : public testing::ChildProcess {
 public:
  Child(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv, const std::string& logPath)
      : ChildProcess(argv, extraEnv, ".", logPath) {}
};

// The lines of a text (without their CR LF).
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(line);
  }
  return out;
}

std::vector<std::string> Fields(const std::string& sentence) {
  std::vector<std::string> f;
  std::string body = sentence.substr(0, sentence.find('*'));
  size_t from = 0;
  for (size_t comma; (comma = body.find(',', from)) != std::string::npos; from = comma + 1)
    f.push_back(body.substr(from, comma - from));
  f.push_back(body.substr(from));
  return f;
}

// ddmm.mmmm and its hemisphere as degrees.
double Degrees(const std::string& value, const std::string& hemisphere, int degreeDigits) {
  const double deg = std::stod(value.substr(0, static_cast<size_t>(degreeDigits)));
  const double min = std::stod(value.substr(static_cast<size_t>(degreeDigits)));
  const double d = deg + min / 60;
  return hemisphere == "S" || hemisphere == "W" ? -d : d;
}

// An AIS payload's bits, most significant first.
class Payload {
 public:
  void Add(const std::string& armour) {
    for (char c : armour) {
      int v = c - 48;
      if (v > 40) v -= 8;
      for (int i = 5; i >= 0; --i) bits_.push_back((v >> i) & 1);
    }
  }
  size_t Size() const { return bits_.size(); }
  uint32_t U(size_t from, int n) const {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = v << 1 | (from + size_t(i) < bits_.size() ? bits_[from + size_t(i)] : 0);
    return v;
  }
  std::string Text(size_t from, int chars) const {
    std::string t;
    for (int i = 0; i < chars; ++i) {
      const uint32_t c = U(from + size_t(i) * 6, 6);
      t.push_back(static_cast<char>(c < 32 ? c + 64 : c));
    }
    while (!t.empty() && (t.back() == '@' || t.back() == ' ')) t.pop_back();
    return t;
  }

 private:
  std::vector<int> bits_;
};

// The AIS messages of a sentence stream, multi-part ones joined.
std::vector<Payload> AisMessages(const std::vector<std::string>& lines) {
  std::vector<Payload> out;
  Payload part;
  for (const std::string& line : lines) {
    if (line.rfind("!AIVDM,", 0) != 0) continue;
    const std::vector<std::string> f = Fields(line);
    if (f.size() < 7) continue;
    if (f[2] == "1") part = Payload{};
    part.Add(f[5]);
    if (f[1] == f[2]) out.push_back(part);
  }
  return out;
}

class MorvoDemoTrafficTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(testing::TestBusFolder().empty());
    ASSERT_TRUE(folder_.ok());
  }

  std::vector<std::string> Env(const char* platform = "xcb") const {
    return {"MORVO_FOLDER=" + folder_.str(), "XDG_RUNTIME_DIR=" + testing::TestBusFolder(),
            std::string("QT_QPA_PLATFORM=") + platform, std::string("KOVREN_LIBRARY_PATH=") + KOVREN_BIN_DIR};
  }
  std::string LogPath(const std::string& name) const { return (folder_ / name).string(); }
  std::string Path(const std::string& name) const { return (folder_ / name).string(); }

  // The demo folder as scripts/demo makes it, with the tests' sample cell
  // (1:22,000, the scale the pixel positions here are measured at) in
  // place of the demo chart's two cells: the
  // folder, the demo's sensors appended to Pelagrin.ini; the station's
  // servers on free ports, the radar's route sentences on loopback, and
  // the radar's target sentences to a free UDP port of network input 1
  // (in place of the demo's 10028, which a demo running beside would
  // hold).
  void MakeDemoFolder() {
    const std::string bin = KOVREN_BIN_DIR;
    Child cell({bin + "/MakeS57Cell", std::string(KOVREN_SOURCE_DIR) + "/platform/zeza/tools/sample-cell.txt",
                Path("Cells")},
               Env("offscreen"), LogPath("cell.log"));
    ASSERT_EQ(cell.WaitExit(120s).value_or(-1), 0) << cell.Log();
    Child make({bin + "/MakeDemoFolder", folder_.str(), Path("Cells"), std::string(KOVREN_SOURCE_DIR) + "/demo"},
               Env("offscreen"), LogPath("make.log"));
    ASSERT_EQ(make.WaitExit(120s).value_or(-1), 0) << make.Log();
    std::string ini, sensors;
    ASSERT_TRUE(util::ReadFileString(Path("Pelagrin.ini"), ini).ok());
    ASSERT_TRUE(util::ReadFileString(std::string(KOVREN_SOURCE_DIR) + "/demo/DemoSensors.ini", sensors).ok());
    ASSERT_TRUE(util::WriteFileAtomic(Path("Pelagrin.ini"), ini + sensors).ok());
    ASSERT_TRUE(testing::UseFreeStationPorts(folder_.str()));
    radarNmeaPort_ = testing::FreeLoopbackPort(SOCK_DGRAM);
    radarPort_ = testing::FreeLoopbackPort(SOCK_DGRAM);
    ASSERT_GT(radarNmeaPort_, 0);
    ASSERT_GT(radarPort_, 0);
    util::TIniFile(Path("Pelagrin.ini")).WriteString("NmeaPort", "tcp_port_1", std::to_string(radarNmeaPort_));
    util::TIniFile platform(Path("Platform.ini"));
    platform.WriteString("Radar", "Group", "239.255.31.9");
    platform.WriteString("Radar", "Port", std::to_string(radarPort_));
    platform.WriteString("Radar", "Interface", "127.0.0.1");
  }

  // RadarSource over `scene`, its target sentences to this station's
  // radar input.
  // `wrap` puts the program on another clock (the voyage's).
  std::unique_ptr<testing::RadarSourceProcess> StartRadar(
      const std::string& scene,
      const std::function<std::vector<std::string>(std::vector<std::string>)>& wrap = {}) {
    EXPECT_TRUE(util::WriteFileAtomic(Path("radar-scene.txt"), scene).ok());
    std::vector<std::string> argv{std::string(KOVREN_BIN_DIR) + "/RadarSource",
                                  "--scene",
                                  Path("radar-scene.txt"),
                                  "--platform-ini",
                                  Path("Platform.ini"),
                                  "--nmea",
                                  "udp:127.0.0.1:" + std::to_string(radarNmeaPort_),
                                  "--period-ms",
                                  "2000",
                                  "--sweeps",
                                  "1024"};
    if (wrap) argv = wrap(std::move(argv));
    const std::string program = argv.front();
    argv.erase(argv.begin());
    auto radar = std::make_unique<testing::RadarSourceProcess>(program, argv, LogPath("radar.log"));
    EXPECT_TRUE(radar->WaitFor("ready", 120000)) << radar->Output();
    return radar;
  }

  static std::vector<std::string> MorvoUnderXvfb(const std::string& display) {
    return {"/usr/bin/env", "DISPLAY=" + display, KOVREN_MORVO3, "/NOSPLASH"};
  }

  static win::HWND RunningCopy() { return win::FindWindow("TApplication", "Brisca"); }

  void CloseAndExpectCleanExit(Child& child) {
    win::HWND app = RunningCopy();
    ASSERT_NE(app, 0u);
    ASSERT_TRUE(testing::PostToProgram(app, win::WM_CLOSE));
    auto code = child.WaitExit(120s);
    ASSERT_TRUE(code.has_value()) << "still running after the close\n" << child.Log();
    EXPECT_EQ(*code, 0) << child.Log();
  }

  testing::TempFolder folder_{"kovren-traffic"};
  uint16_t radarNmeaPort_ = 0, radarPort_ = 0;
};

// --- the voyage as the player plays it -------------------------------------

// Half an hour of the demo voyage from the player: the own ship's fixes
// a second apart are never more than a second's run apart (no jump back to
// a start), its course and heading follow its turns without a jump, it
// stays in the open water south of the island's shoals; the vessels'
// position reports do not jump either; every vessel sends its static data
// with its name within the first minute and again six minutes later (type
// 5 from the class A ships, type 24 parts A and B from the class B yacht).
TEST_F(MorvoDemoTrafficTest, DemoVoyageIsOneTrackWithNamedVessels) {
  constexpr int kSeconds = 1800;
  Child player({std::string(KOVREN_BIN_DIR) + "/PlayDemoVoyage", "--print", std::to_string(kSeconds)}, {},
               LogPath("voyage.txt"));
  ASSERT_EQ(player.WaitExit(120s).value_or(-1), 0) << player.Log().substr(0, 2000);
  const std::vector<std::string> lines = Lines(player.Log());
  struct Fix {
    double lat, lon, course, heading;
  };
  std::vector<Fix> fixes;
  double course = -1;
  for (const std::string& line : lines) {
    ASSERT_EQ(WithNmeaChecksum(line.substr(0, line.find('*'))), line + "\r\n") << "bad checksum: " << line;
    const std::vector<std::string> f = Fields(line);
    if (f[0] == "$GPGGA")
      fixes.push_back({Degrees(f[2], f[3], 2), Degrees(f[4], f[5], 3), course, -1});
    else if (f[0] == "$GPVTG" && !fixes.empty())
      fixes.back().course = std::stod(f[1]);
    else if (f[0] == "$HEHDT" && !fixes.empty())
      fixes.back().heading = std::stod(f[1]);
  }
  ASSERT_EQ(fixes.size(), size_t(kSeconds));
  // 6 knots: 1/600 NM a second; a turn of 0.3 NM radius: 19 degrees a
  // minute.
  auto nm = [](const Fix& a, const Fix& b) {
    return std::hypot((b.lat - a.lat) * 60, (b.lon - a.lon) * 60 * std::cos(a.lat * M_PI / 180));
  };
  double travelled = 0, turned = 0, farthest = 0;
  for (size_t i = 1; i < fixes.size(); ++i) {
    const double step = nm(fixes[i - 1], fixes[i]);
    ASSERT_LT(step, 1.0 / 600 * 1.1) << "the own ship jumps at second " << i;
    travelled += step;
    const double turn = std::fabs(std::remainder(fixes[i].course - fixes[i - 1].course, 360.0));
    ASSERT_LT(turn, 0.5) << "the course jumps at second " << i;
    turned += turn;
    EXPECT_NEAR(fixes[i].heading, fixes[i].course, 0.051) << i;
    // South of the shoals around the island (59.085 N) and inside the
    // demo cell.
    ASSERT_LT(fixes[i].lat, 59.083) << i;
    ASSERT_GT(fixes[i].lat, 59.061) << i;
    ASSERT_TRUE(fixes[i].lon > 10.601 && fixes[i].lon < 10.699) << i;
    farthest = std::max(farthest, nm(fixes[0], fixes[i]));
  }
  EXPECT_NEAR(travelled, 3.0, 0.05) << "half an hour at 6 knots";
  // Half a round and more: out, the half turn, and back most of the way.
  EXPECT_GT(turned, 170) << "the ship turns back";
  EXPECT_GT(farthest, 1.2);

  // The vessels: positions a report apart no farther than its run, and
  // each one's name.
  struct Vessel {
    double lat = 0, lon = 0;
    int reports = 0;
    std::vector<int> staticSeconds;
    std::string name, nameB;
    bool partA = false, partB = false;
  };
  std::map<uint32_t, Vessel> vessels;
  int second = -1;
  std::vector<std::string> block;
  auto takeBlock = [&] {
    for (const Payload& p : AisMessages(block)) {
      const uint32_t type = p.U(0, 6), mmsi = p.U(8, 30);
      if (type == 21) continue;
      Vessel& v = vessels[mmsi];
      if (type == 1 || type == 18) {
        const size_t lonAt = type == 1 ? 61 : 57;
        auto sign = [](uint32_t raw, int bits) {
          return raw & (1u << (bits - 1)) ? int64_t(raw) - (int64_t(1) << bits) : int64_t(raw);
        };
        const double lon = double(sign(p.U(lonAt, 28), 28)) / 600000, lat = double(sign(p.U(lonAt + 28, 27), 27)) / 600000;
        if (v.reports > 0) {
          const double d = std::hypot((lat - v.lat) * 60, (lon - v.lon) * 60 * std::cos(lat * M_PI / 180));
          // At most 11 knots, ten seconds apart.
          EXPECT_LT(d, 11.0 / 360 * 1.1) << "vessel " << mmsi << " jumps at second " << second;
        }
        v.lat = lat, v.lon = lon, ++v.reports;
      } else if (type == 5) {
        ASSERT_GE(p.Size(), 424u);
        v.name = p.Text(112, 20);
        v.staticSeconds.push_back(second);
      } else if (type == 24) {
        if (p.U(38, 2) == 0) {
          v.name = p.Text(40, 20);
          v.partA = true;
          v.staticSeconds.push_back(second);
        } else {
          v.partB = true;
          v.nameB = p.Text(90, 7);
        }
      }
    }
    block.clear();
  };
  for (const std::string& line : lines) {
    if (line.rfind("$GPGGA", 0) == 0) {
      takeBlock();
      ++second;
    }
    block.push_back(line);
  }
  takeBlock();
  ASSERT_EQ(vessels.size(), 3u);
  std::set<std::string> names;
  for (const auto& [mmsi, v] : vessels) {
    EXPECT_EQ(v.reports, kSeconds / 10) << mmsi;
    EXPECT_FALSE(v.name.empty()) << mmsi;
    names.insert(v.name);
    ASSERT_GE(v.staticSeconds.size(), 2u) << mmsi;
    EXPECT_LE(v.staticSeconds[0], 60) << mmsi;
    EXPECT_EQ(v.staticSeconds[1] - v.staticSeconds[0], 360) << mmsi;
    EXPECT_EQ(v.partA, v.partB) << mmsi << ": both parts of message 24";
  }
  EXPECT_EQ(names, (std::set<std::string>{"NORDKAPP TRADER", "SKAGEN FJORD", "KOV SAILOR"}));
}


// --- the demo radar's targets on the chart ---------------------------------

// The demo station's tool bar at 1280 x 1024: with its ARPA 1 input (and
// none for ARPA 2) 29 buttons share 1280 - 202 pixels; "Radar" is the 23rd.
constexpr int kToolButtons = 29, kRadarButton = 22;

// The pixels of the chart panel in the target colour of the day palette
// (a green, 0x3FA56F on this screen; the sea is blue, the land buff).
bool TargetGreen(uint32_t c) {
  const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), b = int(c & 0xFF);
  return g >= 0x80 && g > r + 60 && g > b + 30;
}

// A target circle of radius about 7 around (x, y): target green on the
// ring in all eight directions, hardly any inside it (3 pixels out of the
// centre, where only the vector leaves it).
bool TargetCircleAt(const ScreenCapture& cap, int x, int y) {
  if (x < 10 || y < 10 || x >= cap.width - 10 || y >= cap.height - 10) return false;
  const int d[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
  for (const auto& v : d) {
    const double scale = v[0] != 0 && v[1] != 0 ? M_SQRT1_2 : 1.0;
    bool hit = false;
    for (int r = 6; r <= 8 && !hit; ++r)
      hit = TargetGreen(cap.At(x + int(std::lround(v[0] * r * scale)), y + int(std::lround(v[1] * r * scale))));
    if (!hit) return false;
  }
  // Inside, only the vector's start (one direction) may be green.
  int inside = 0;
  for (const auto& v : d) inside += TargetGreen(cap.At(x + v[0] * 3, y + v[1] * 3));
  return inside <= 2;
}

// What a target circle's inside shows (the chart under it, or an echo):
// the colour of the most of the eight points 3 pixels out of its centre.
uint32_t InsideColour(const ScreenCapture& cap, int x, int y) {
  std::map<uint32_t, int> count;
  for (int dx : {-3, 0, 3})
    for (int dy : {-3, 0, 3})
      if (dx != 0 || dy != 0) ++count[cap.At(x + dx, y + dy)];
  return std::max_element(count.begin(), count.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
}

// The centres of the target circles in the chart panel, one for each
// circle (neighbours of a centre taken are skipped).
std::vector<std::pair<int, int>> TargetCircles(const ScreenCapture& cap) {
  std::vector<std::pair<int, int>> found;
  for (int y = 60; y < 1000; ++y)
    for (int x = 20; x < 1000; ++x) {
      if (!TargetCircleAt(cap, x, y)) continue;
      bool near = false;
      for (auto [fx, fy] : found) near = near || (std::abs(fx - x) <= 6 && std::abs(fy - y) <= 6);
      if (!near) found.emplace_back(x, y);
    }
  return found;
}

// Target green along the direction `bearingDeg` (screen north up) from
// 12 to 40 pixels out of (x, y): the target's vector.
int VectorPixels(const ScreenCapture& cap, int x, int y, double bearingDeg) {
  int n = 0;
  const double b = bearingDeg * M_PI / 180;
  for (int r = 12; r <= 40; ++r) {
    const int px = x + int(std::lround(std::sin(b) * r)), py = y - int(std::lround(std::cos(b) * r));
    bool hit = false;
    for (int dx = -1; dx <= 1 && !hit; ++dx)
      for (int dy = -1; dy <= 1 && !hit; ++dy) hit = TargetGreen(cap.At(px + dx, py + dy));
    n += hit;
  }
  return n;
}

// The demo radar (RadarSource over the demo's scene, its antenna where the
// test holds the own ship) with the demo station's sensors: its two
// tracked vessels come in by TTM on network input 1 and are drawn as ARPA
// targets, a circle with its vector along the vessel's course, each at its
// place beside the echo the radar overlay shows of it (the ARPA 1 button
// down, as the demo folder leaves it). The screen is kept as a test
// artefact.
TEST_F(MorvoDemoTrafficTest, DemoRadarTargetsAreDrawnWithTheirVectorsBesideTheEchoesUnderXvfb) {
  if (!testing::Xvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed";
  MakeDemoFolder();
  // The own ship held at the demo voyage's start, where the first fix
  // centres the chart (no heading: the course up is north); the monitor
  // control line on a pseudo-terminal of its own (silent: the test ends
  // long before its loss would be reported).
  testing::Pty com1, com2;
  ASSERT_TRUE(com1.ok() && com2.ok());
  {
    util::TIniFile ports(Path("Ports.ini"));
    ports.WriteString("Ports", "COM1", com1.path());
    ports.WriteString("Ports", "COM2", com2.path());
  }
  // The demo's scene with the antenna standing at the own ship.
  std::string demoScene, scene = "radar 59.0745 10.6700\n";
  ASSERT_TRUE(util::ReadFileString(std::string(KOVREN_SOURCE_DIR) + "/demo/radar-scene.txt", demoScene).ok());
  for (const std::string& line : Lines(demoScene))
    if (line.rfind("area ", 0) == 0 || line.rfind("target ", 0) == 0) scene += line + "\n";
  ASSERT_NE(scene.find("\ntarget 1 "), std::string::npos) << demoScene;
  ASSERT_NE(scene.find("\ntarget 2 "), std::string::npos) << demoScene;
  auto radar = StartRadar(scene);

  testing::Xvfb xvfb;
  ASSERT_TRUE(xvfb.ok()) << xvfb.error();
  const std::string display = xvfb.display();
  Child morvo(MorvoUnderXvfb(display), Env(), LogPath("arpa.log"));
  ASSERT_TRUE(WaitUntil([] { return RunningCopy() != 0; }, 120s)) << morvo.Log();
  ASSERT_TRUE(testing::WaitForMorvoStartUp(morvo)) << morvo.Log();
  const std::string gga = WithNmeaChecksum("$GPGGA,120000,5904.470,N,01040.200,E,1,08,0.9,,M,,M,,");
  ScreenCapture cap;
  std::vector<std::pair<int, int>> circles;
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
  // The chart panel's middle: the own ship.
  const int midX = 1020 / 2, midY = 36 + 988 / 2;
  // 1:22,000 on this screen: some 220 pixels a mile. The tug (course 045)
  // starts 1.28 NM from the antenna on 285, the ferry (course 250) 1.12 NM
  // on 034; each moves a little while the test watches.
  struct Expected {
    const char* name;
    double rangeNm, bearingDeg, courseDeg;
  };
  const Expected expected[] = {{"TUG", 1.28, 285, 45}, {"FERRY", 1.12, 34, 250}};
  std::string state;
  auto targetsShown = [&] {
    circles = TargetCircles(cap);
    state = std::to_string(circles.size()) + " target circles:";
    for (auto [x, y] : circles) state += " (" + std::to_string(x) + "," + std::to_string(y) + ")";
    int shown = 0;
    for (const Expected& e : expected) {
      const double b = e.bearingDeg * M_PI / 180;
      const int ex = midX + int(std::lround(std::sin(b) * e.rangeNm * 220)),
                ey = midY - int(std::lround(std::cos(b) * e.rangeNm * 220));
      for (auto [x, y] : circles)
        if (std::abs(x - ex) <= 70 && std::abs(y - ey) <= 70 && VectorPixels(cap, x, y, e.courseDeg) >= 20) {
          ++shown;
          break;
        }
      state += std::string(" ") + e.name + " expected near (" + std::to_string(ex) + "," + std::to_string(ey) + ")";
    }
    return shown == 2;
  };
  if (!watch(targetsShown, 180s)) {
    testing::SaveCapturePng(cap, std::string(KOVREN_ARTEFACT_DIR) + "/morvo3-arpa-targets-missing.png");
    FAIL() << state << "\n" << radar->Output() << "\n" << morvo.Log();
  }
  // The radar overlay on: the echoes come, and each target's circle
  // stands over its echo (the circle's inside, the sea before, now shows
  // the echo: neither the sea's colour nor the target's).
  const uint32_t sea = InsideColour(cap, circles[0].first, circles[0].second);
  ASSERT_FALSE(TargetGreen(sea));
  constexpr int kButtonWidth = (1280 - 202) / kToolButtons;
  ASSERT_TRUE(testing::ClickOnScreen(display, kRadarButton * kButtonWidth + kButtonWidth / 2, 18));
  auto echoesUnderTheCircles = [&] {
    if (!targetsShown()) return false;
    int echoed = 0;
    for (auto [x, y] : circles) {
      int echo = 0;
      for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
          const uint32_t c = cap.At(x + dx, y + dy);
          echo += c != sea && !TargetGreen(c);
        }
      echoed += echo >= 15;
    }
    state += ", echoes under " + std::to_string(echoed);
    return echoed >= 2;
  };
  if (!watch(echoesUnderTheCircles, 120s)) {
    testing::SaveCapturePng(cap, std::string(KOVREN_ARTEFACT_DIR) + "/morvo3-arpa-targets-without-echoes.png");
    ADD_FAILURE() << state << "\n" << radar->Output() << "\n" << morvo.Log();
  }
  testing::SaveCapturePng(cap, std::string(KOVREN_ARTEFACT_DIR) + "/morvo3-arpa-targets.png");
  CloseAndExpectCleanExit(morvo);
}


// --- two demos side by side ------------------------------------------------

// What scripts/demo printed of its run's ports and radar group.
struct DemoPorts {
  std::string radarGroup;
  int radarPort = 0, sensorsPort = 0, viewPort = 0, ftpPort = 0;
  bool complete() const { return !radarGroup.empty() && radarPort && sensorsPort && viewPort && ftpPort; }
};

DemoPorts PrintedPorts(const std::string& out) {
  DemoPorts p;
  const auto number = [&](const std::string& before) {
    const size_t at = out.find(before);
    return at == std::string::npos ? 0 : std::atoi(out.c_str() + at + before.size());
  };
  const std::string group = "demo: radar on multicast ";
  const size_t at = out.find(group);
  if (at != std::string::npos) p.radarGroup = out.substr(at + group.size(), out.find(' ', at + group.size()) - at - group.size());
  p.radarPort = number(p.radarGroup + " port ");
  p.sensorsPort = number("sensors' UDP input on 127.0.0.1 port ");
  p.viewPort = number("remote view server on port ");
  p.ftpPort = number("FTP server on port ");
  return p;
}

// Two demos on one machine, started with scripts/demo as users start them
// (folders of their own, each on an X server of its own), the second once
// the first runs: each run gets ports and a radar group of its own, written
// into its folder's settings; neither program finds a port taken; and each
// shows its own ship and the ARPA targets of its own radar, whose target
// sentences reach only it.
TEST_F(MorvoDemoTrafficTest, TwoDemosSideBySideNeverMeetUnderXvfb) {
  if (!testing::Xvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed";
  const std::string bin = KOVREN_BIN_DIR;
  // The programs scripts/demo runs, so that it never starts a build.
  for (const char* program : {"morvo3", "MakeDemoFolder", "MakeS57Cell", "PlayDemoVoyage", "PlayDemoDisplay",
                              "PlanDemoVoyage", "SeaWareOptimizer", "MakeRoutingDemo", "MakeDemoChartMedium",
                              "MakeOverlayCells", "MakePortrayal", "s57_senc_converter", "WeatherCentre",
                              "RadarSource", "ChooseDemoPorts", "Weatherlegend/pressure.png"})
    ASSERT_TRUE(std::filesystem::exists(bin + "/" + program)) << bin << "/" << program << " is not built";
  struct Demo {
    std::string name;
    std::unique_ptr<testing::Xvfb> xvfb;
    std::unique_ptr<Child> script;
    DemoPorts ports;
  };
  Demo demos[2];
  demos[0].name = "demo-a";
  demos[1].name = "demo-b";
  // scripts/demo gives each folder a message bus folder of its own under
  // /tmp, named after the folder; they go with the test.
  struct BusFolders {
    std::vector<std::string> paths;
    ~BusFolders() {
      for (const std::string& p : paths) {
        std::error_code ec;
        std::filesystem::remove_all(p, ec);
      }
    }
  } busFolders;
  for (const Demo& d : demos) {
    const std::string command = "printf '%s' '" + Path(d.name) + "' | sha1sum | cut -c1-12";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char hash[16] = {};
    const bool read = std::fgets(hash, sizeof hash, pipe) != nullptr;
    ::pclose(pipe);
    ASSERT_TRUE(read);
    busFolders.paths.push_back("/tmp/kovren-demo-" + std::to_string(::getuid()) + "-" + std::string(hash, 12));
  }
  for (Demo& d : demos) {
    d.xvfb = std::make_unique<testing::Xvfb>();
    ASSERT_TRUE(d.xvfb->ok()) << d.xvfb->error();
    d.script = std::make_unique<Child>(
        std::vector<std::string>{"/bin/bash", std::string(KOVREN_SOURCE_DIR) + "/scripts/demo"},
        std::vector<std::string>{"KOVREN_BUILD_DIR=" + std::filesystem::path(bin).parent_path().string(),
                                 "KOVREN_DEMO_DIR=" + Path(d.name), "KOVREN_DEMO_SECONDS=600",
                                 "DISPLAY=" + d.xvfb->display(), "QT_QPA_PLATFORM=xcb", "WAYLAND_DISPLAY",
                                 std::string("KOVREN_LIBRARY_PATH=") + KOVREN_BIN_DIR},
        LogPath(d.name + ".log"));
    // The first runs before the second starts: the second is the one that
    // would find the first's ports taken.
    ASSERT_TRUE(WaitUntil([&] { return d.script->Log().find("demo: starting morvo3") != std::string::npos; }, 300s))
        << d.script->Log();
    ASSERT_TRUE(testing::WaitForMorvoStartUp(*d.script, 120s)) << d.script->Log();
    d.ports = PrintedPorts(d.script->Log());
    ASSERT_TRUE(d.ports.complete()) << d.script->Log();
    // The folder's settings hold the printed ports.
    util::TIniFile platform(Path(d.name + "/Platform.ini"));
    EXPECT_EQ(platform.ReadString("Radar", "Group", ""), d.ports.radarGroup);
    EXPECT_EQ(platform.ReadInteger("Radar", "Port", 0), d.ports.radarPort);
    EXPECT_EQ(platform.ReadString("Radar", "Interface", ""), "127.0.0.1");
    EXPECT_EQ(platform.ReadInteger("StationExchange", "RemoteViewPort", 0), d.ports.viewPort);
    EXPECT_EQ(platform.ReadInteger("StationExchange", "FtpPort", 0), d.ports.ftpPort);
    EXPECT_EQ(util::TIniFile(Path(d.name + "/Pelagrin.ini")).ReadInteger("NmeaPort", "tcp_port_1", 0),
              d.ports.sensorsPort);
  }
  const DemoPorts& a = demos[0].ports;
  const DemoPorts& b = demos[1].ports;
  EXPECT_FALSE(a.radarGroup == b.radarGroup && a.radarPort == b.radarPort) << "one radar network";
  EXPECT_NE(a.sensorsPort, b.sensorsPort);
  EXPECT_NE(a.viewPort, b.viewPort);
  EXPECT_NE(a.ftpPort, b.ftpPort);

  // Each screen: the ARPA targets of its own radar (the target sentences of
  // the other's never reach it, nor does the other take its own).
  for (Demo& d : demos) {
    ScreenCapture cap;
    const bool shown = WaitUntil(
        [&] {
          cap = CaptureScreen(d.xvfb->display(), 1280, 1024);
          return !cap.pixels.empty() && !TargetCircles(cap).empty();
        },
        120s);
    if (!cap.pixels.empty())
      testing::SaveCapturePng(cap, std::string(KOVREN_ARTEFACT_DIR) + "/two-demos-" + d.name + ".png");
    EXPECT_TRUE(shown) << d.name << ": no ARPA target on the screen\n" << d.script->Log();
  }
  for (Demo& d : demos) {
    const std::string log = d.script->Log();
    EXPECT_EQ(log.find("Address already in use"), std::string::npos) << d.name << "\n" << log;
    EXPECT_EQ(log.find("not started"), std::string::npos) << d.name << "\n" << log;
  }
}

// --- the demo voyage on the screen ----------------------------------------

// The alerts (their identifiers on the alarm port) that the demo voyage
// earns: the crossing of the safety contour, and the CPA alerts of its
// traffic (alarm, warning, a dangerous target lost) where the station's
// limits are set; and the caution that tells the station's own display
// filter of sleeping AIS targets.
constexpr std::array<const char*, 5> kEarnedAlerts = {"10257", "10258", "10259", "10542", "11028"};

// The alerts a stretch of alarm port output (ALF mode) reports active:
// identifier and the first part of the text, of every first ALF sentence
// whose state is not normal.
std::map<std::string, std::string> ActiveAlerts(const std::string& out) {
  std::map<std::string, std::string> alerts;
  for (const std::string& line : Lines(out)) {
    if (line.rfind("$EIALF,", 0) != 0) continue;
    const std::vector<std::string> f = Fields(line);
    // $EIALF, total, number, sequence, time, category, priority, state,
    // manufacturer, identifier, instance, revision, escalation, text
    if (f.size() < 14 || f[2] != "1") continue;
    if (f[7] == "V" || f[7] == "S" || f[7] == "A" || f[7] == "O")
      alerts.emplace(f[9] + "." + f[10], f[13]);
  }
  return alerts;
}

// The clock of the demo voyage's programs: four times as fast as the
// wall's when libfaketime is installed (the voyage's half hour in 7.5
// minutes), else the wall's. Every program of the voyage counts from one
// common start (each is given the offset of its own start), so the fixes'
// times and the program's clock agree. Instrumented builds keep the wall's
// clock: the sanitizers' runtime must be the first library loaded.
class VoyageClock {
 public:
  VoyageClock() : start_(std::chrono::system_clock::now()) {
#ifndef KOVREN_SANITIZED
    if (::access(kFaketime, X_OK) == 0) rate_ = 4;
#endif
    // The past track begins a new track when the day changes: a voyage
    // that starts late in the evening (at four times the wall's pace its
    // clock can run two or three hours on a busy machine) starts four
    // hours earlier on the voyage's clock, so that it ends on the day it
    // began.
    if (rate_ > 1) {
      const std::time_t now = std::chrono::system_clock::to_time_t(start_);
      std::tm local{};
      localtime_r(&now, &local);
      if (local.tm_hour >= 21) shift_ = -4 * 3600;
    }
  }
  int rate() const { return rate_; }
  // Real time for `voyage` of voyage time.
  std::chrono::milliseconds Real(std::chrono::seconds voyage) const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(voyage) / rate_;
  }
  // `argv` run on the voyage's clock.
  std::vector<std::string> Run(std::vector<std::string> argv) const {
    if (rate_ == 1) return argv;
    const double since = std::chrono::duration<double>(std::chrono::system_clock::now() - start_).count();
    char spec[48];
    std::snprintf(spec, sizeof spec, "%+.3f x%d", shift_ + since * (rate_ - 1), rate_);
    argv.insert(argv.begin(), {kFaketime, "-f", spec});
    return argv;
  }

 private:
  static constexpr const char* kFaketime = "/usr/bin/faketime";
  std::chrono::system_clock::time_point start_;
  int rate_ = 1;
  double shift_ = 0;  // seconds the voyage's clock stands from the wall's at its start
};

// The demo as scripts/demo starts it, for half an hour of the voyage (on a
// clock four times as fast, where it can be had; else for a little more
// than the 300 s in which a missing monitor link is reported): the
// voyage player on COM1, the bridge display on COM2, the radar over the
// demo's scene; the alarm port (COM3, ALF mode) tells every alert the
// station raises. Only the alerts the voyage earns come: the crossing of
// the safety contour (the demo cell's water is charted from 5 m, shallower
// than the safety contour) and those of the AIS traffic (beside the
// caution of the station's sleeping-target filter), no lost sensor,
// monitor or watchdog; the own ship's past track is one track of points
// close together; the vessels' names reach the AIS ship database.
TEST_F(MorvoDemoTrafficTest, DemoVoyageShowsOnlyTheAlertsItEarnsOneTrackAndNamedVesselsUnderXvfb) {
  if (!testing::Xvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed";
  MakeDemoFolder();
  testing::Pty alarm;
  ASSERT_TRUE(alarm.ok());
  util::TIniFile(Path("Ports.ini")).WriteString("Ports", "COM3", alarm.path());
  {
    util::TIniFile ini(Path("Pelagrin.ini"));
    ini.WriteString("ShipData", "alarm_com_type", "2");
    ini.WriteString("NmeaPort", "port_alarm", "2");
    ini.WriteString("NmeaPort", "port_active_3", "1");
  }
  const std::string bin = KOVREN_BIN_DIR;
  auto portOnPty = [&](int n) {
    return WaitUntil(
        [&] {
          std::string ports;
          return util::ReadFileString(Path("Ports.ini"), ports).ok() &&
                 ports.find("COM" + std::to_string(n) + "=/dev/") != std::string::npos;
        },
        120s);
  };
  const VoyageClock clock;
  std::printf("the voyage's clock runs %d times as fast as the wall's\n", clock.rate());
  Child player(clock.Run({bin + "/PlayDemoVoyage", Path("Ports.ini"), "1"}), {}, LogPath("player.log"));
  ASSERT_TRUE(portOnPty(1)) << player.Log();
  const auto playerStart = std::chrono::steady_clock::now();
  Child screen(clock.Run({bin + "/PlayDemoDisplay", Path("Ports.ini"), "2"}), {}, LogPath("display.log"));
  ASSERT_TRUE(portOnPty(2)) << screen.Log();
  std::string demoScene;
  ASSERT_TRUE(util::ReadFileString(std::string(KOVREN_SOURCE_DIR) + "/demo/radar-scene.txt", demoScene).ok());
  auto radar = StartRadar(demoScene, [&](std::vector<std::string> a) { return clock.Run(std::move(a)); });

  testing::Xvfb xvfb;
  ASSERT_TRUE(xvfb.ok()) << xvfb.error();
  const std::string display = xvfb.display();
  Child morvo(clock.Run(MorvoUnderXvfb(display)), Env(), LogPath("voyage.log"));
  ASSERT_TRUE(WaitUntil([] { return RunningCopy() != 0; }, 120s)) << morvo.Log();
  ASSERT_TRUE(testing::WaitForMorvoStartUp(morvo)) << morvo.Log();
  const auto started = std::chrono::steady_clock::now();
  // Half an hour of the voyage; at the wall's pace, past the monitor
  // link's 300 s of grace after the start and past the vessels' second
  // round of static reports (six minutes after the first, which the
  // player may have sent before the program listened).
  const auto end = clock.rate() > 1 ? playerStart + clock.Real(1800s)
                                    : std::max(started + 330s, playerStart + 450s);
  std::string alarmOut;
  while (std::chrono::steady_clock::now() < end) alarmOut += alarm.Read(1 << 16, 1000);
  ScreenCapture cap = CaptureScreen(display, 1280, 1024);
  if (!cap.pixels.empty()) testing::SaveCapturePng(cap, std::string(KOVREN_ARTEFACT_DIR) + "/morvo3-demo-voyage.png");
  const std::string displayLog = screen.Log();
  CloseAndExpectCleanExit(morvo);

  // The alerts: only the ones the voyage earns.
  const std::map<std::string, std::string> alerts = ActiveAlerts(alarmOut);
  std::string seen;
  for (const auto& [id, text] : alerts) seen += "  " + id + " " + text + "\n";
  std::printf("alerts on the alarm port:\n%s", seen.c_str());
  EXPECT_NE(alarmOut.find("$EIHBT,"), std::string::npos) << "the alert manager's heartbeat on the alarm port";
  // The port tells the alerts: the voyage's crossing of the safety contour
  // is there.
  EXPECT_TRUE(std::any_of(alerts.begin(), alerts.end(), [](auto& a) { return a.first.rfind("10257.", 0) == 0; }))
      << seen << alarmOut.substr(0, 3000);
  const std::set<std::string> earned = {kEarnedAlerts.begin(), kEarnedAlerts.end()};
  for (const auto& [id, text] : alerts)
    EXPECT_TRUE(earned.count(id.substr(0, id.find('.'))) > 0) << "an alert the voyage did not earn: " << id << " "
                                                                 << text << "\nall:\n" << seen;
  // The display was asked for its status and answered: no monitor alert
  // (above) after its 300 s of grace.
  EXPECT_NE(displayLog.find("MCC 81 3F"), std::string::npos) << displayLog;

  // The vessels' names, from their static reports.
  {
    AisShipDatabase ships;
    ASSERT_EQ(ships.Open(Path("Replay/aisinfo")), 0);
    const std::pair<int32_t, const char*> named[] = {
        {257100001, "NORDKAPP TRADER"}, {257100002, "SKAGEN FJORD"}, {257100003, "KOV SAILOR"}};
    for (const auto& [mmsi, name] : named) {
      AisShipEntry entry;
      ASSERT_TRUE(ships.Find(mmsi, entry)) << mmsi << " not in the AIS ship database\n" << morvo.Log();
      EXPECT_EQ(std::string(entry.block.name).substr(0, std::strlen(name)), name);
    }
    ships.Close();
  }

  // The past track: one track, its points close together.
  util::SetProgramFolder(folder_.str());
  ASSERT_TRUE(InitUserDatabase());
  std::vector<std::pair<uint32_t, std::vector<PointRecord>>> tracks;
  for (uint32_t id = 1001; id < 1100; ++id) {
    IdRecord track;
    if (ReadIdRecord(kObjTrack, id, track) != 0) continue;
    std::vector<PointRecord> points;
    ReadObjectPoints(id, [&](const PointRecord& p) {
      points.push_back(p);
      return true;
    });
    tracks.emplace_back(id, std::move(points));
  }
  CloseUserDatabase();
  util::SetProgramFolder("");
  ASSERT_EQ(tracks.size(), 1u) << "one track of the voyage";
  const std::vector<PointRecord>& points = tracks[0].second;
  ASSERT_GE(points.size(), 5u);
  for (size_t i = 1; i < points.size(); ++i) {
    // Units of 1/10000 minute.
    const double dLat = (points[i].lat - points[i - 1].lat) / 10000.0;
    const double dLon = (points[i].lon - points[i - 1].lon) / 10000.0 * std::cos(59.07 * M_PI / 180);
    EXPECT_LT(std::hypot(dLat, dLon), 0.2) << "the track jumps between points " << i - 1 << " and " << i;
  }
}

}  // namespace
}  // namespace kovren::demotraffic

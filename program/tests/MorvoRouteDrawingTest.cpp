// A navigator's route on the demo station under Xvfb, clicked and typed as
// an operator does: "Route", "New", a click for each waypoint, the leg
// table ("Tab"), a typed leg speed, "OK". What the program shows on the
// screen and publishes (the leg table's caption), and what it stores (the
// route's points in the user database, read after the program ended), are
// held against the clicks and against an independent rhumb-line
// computation (GeographicLib).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#ifdef KOVREN_HAVE_GEOGRAPHICLIB
#include <GeographicLib/Rhumb.hpp>
#endif

#include "platform/util/FileIo.h"
#include "platform/util/IniFile.h"
#include "platform/util/Paths.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TPngImage.h"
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

namespace kovren {
namespace route_drawing {
namespace {

using namespace std::chrono_literals;
using testing::CaptureScreen;
using testing::ClickOnScreen;
using testing::ScreenCapture;
using testing::WaitUntil;

// The own ship where the fixes put it: in the demo chart's waters.
constexpr double kShipLat = 59 + 5.0 / 60, kShipLon = 10 + 39.0 / 60;

// The tool bar's 28 buttons share the screen's width left of the zoom
// panel; the route bar's buttons are 34 pixels apart from its left edge, at
// the top of the chart under the tool bar.
constexpr int kToolButtonWidth = (1280 - 202) / 28;
constexpr int ToolButtonX(int index) { return index * kToolButtonWidth + kToolButtonWidth / 2; }
constexpr int kRouteButton = 14;
constexpr int RouteBarButtonX(int index) { return 2 + index * 34 + 16; }
constexpr int kRouteBarY = 36 + 16;
constexpr int kNewButton = 3, kTableButton = 12, kOkButton = 20;

struct Box {
  int x0, y0, x1, y1;
};

// The leg table docked along the bottom of the 1280 x 1024 screen (its
// window the whole height it is given: no window manager, no frame): its
// grid's rows (25 pixels apart, the header's middle at 795) and the speed
// column.
constexpr int LegRowY(int row) { return 795 + 25 * row; }
constexpr int kSpeedColumnX = 425;
constexpr Box kEtaColumn{655, LegRowY(1) - 10, 727, LegRowY(5) + 10};

// Five waypoints in the demo chart's waters, clear of its edges.
constexpr std::array<std::pair<int, int>, 5> kClicks{{{150, 420}, {300, 560}, {420, 420}, {600, 380}, {650, 600}}};

int ChangedIn(const ScreenCapture& a, const ScreenCapture& b, const Box& box) {
  int n = 0;
  for (int y = std::max(0, box.y0); y < std::min({a.height, b.height, box.y1}); ++y)
    for (int x = std::max(0, box.x0); x < std::min({a.width, b.width, box.x1}); ++x) n += a.At(x, y) != b.At(x, y);
  return n;
}

// Waits until at least `pixels` pixels of `box` differ from `before` and the
// box then stays the same in two captures in a row; `cap` is left with the
// last capture.
bool WaitForChange(const std::string& display, const ScreenCapture& before, const Box& box, int pixels,
                   ScreenCapture& cap, std::chrono::milliseconds timeout = 120s) {
  ScreenCapture previous;
  return testing::WaitForScreen(
      display,
      [&](const ScreenCapture& c) {
        const bool steady = ChangedIn(c, before, box) >= pixels && !previous.pixels.empty() &&
                            ChangedIn(c, previous, box) == 0;
        previous = c;
        return steady;
      },
      cap, timeout);
}

// A click (the pointer goes there and presses at once, as a hand does) and
// its effect in `box`.
bool ClickAndWait(const std::string& display, int x, int y, const Box& box, int pixels = 20) {
  const ScreenCapture before = CaptureScreen(display, 1280, 1024);
  if (before.pixels.empty() || !ClickOnScreen(display, x, y)) return false;
  ScreenCapture cap;
  return WaitForChange(display, before, box, pixels, cap);
}

// The title the leg table's window publishes ("    5 wp     3.4 NM     25
// min 10 s"), empty while it has none.
std::string LegTableCaption() {
  const win::HWND w = win::FindWindow("TWpDlg", nullptr);
  return w ? win::GetWindowText(w) : std::string();
}

// Mercator's northing of a latitude (sphere; the chart's scale is the same
// for every point of a few miles).
double Northing(double latDeg) { return std::log(std::tan(M_PI / 4 + latDeg * M_PI / 360)); }

// The straight line through (u, v) pairs by least squares: v = a + b u.
std::pair<double, double> Fit(const std::vector<std::pair<double, double>>& uv) {
  double su = 0, sv = 0, suu = 0, suv = 0;
  for (const auto& [u, v] : uv) su += u, sv += v, suu += u * u, suv += u * v;
  const double n = static_cast<double>(uv.size());
  const double b = (n * suv - su * sv) / (n * suu - su * su);
  return {(sv - b * su) / n, b};
}

class MorvoRouteDrawingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing::Xvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_FALSE(testing::TestBusFolder().empty());
    ASSERT_TRUE(folder_.ok());
    const std::string bin = KOVREN_BIN_DIR;
    const std::string cells = (folder_.path() / "Cells").string();
    testing::ChildProcess cell({bin + "/MakeS57Cell", std::string(KOVREN_SOURCE_DIR) + "/platform/zeza/tools/sample-cell.txt", cells},
                               Env(), ".", Log("cell.log"));
    ASSERT_EQ(cell.WaitExit(120s).value_or(-1), 0) << cell.Log();
    testing::ChildProcess make({bin + "/MakeDemoFolder", folder_.str(), cells, std::string(KOVREN_SOURCE_DIR) + "/demo"},
                               Env(), ".", Log("make.log"));
    ASSERT_EQ(make.WaitExit(120s).value_or(-1), 0) << make.Log();
    ASSERT_TRUE(testing::UseFreeStationPorts(folder_.str()));
    // A GPS on COM1, a pseudo-terminal the test feeds.
    ASSERT_TRUE(com1_.ok());
    ASSERT_TRUE(util::WriteFileAtomic((folder_.path() / "Ports.ini").string(), "[Ports]\r\nCOM1=" + com1_.path() + "\r\n").ok());
    std::string ini;
    ASSERT_TRUE(util::ReadFileString((folder_.path() / "Pelagrin.ini").string(), ini).ok());
    if (ini.find("[NmeaPort]") == std::string::npos)
      ASSERT_TRUE(util::WriteFileAtomic((folder_.path() / "Pelagrin.ini").string(),
                                        ini + "[NmeaPort]\r\nsensor_port_1=1\r\nsensor_id_1=1\r\nport_active_1=1\r\nport_alarm=255\r\n")
                      .ok());
  }

  std::vector<std::string> Env() const {
    return {"MORVO_FOLDER=" + folder_.str(), testing::TestBusVariable(), "QT_QPA_PLATFORM=xcb",
            std::string("KOVREN_LIBRARY_PATH=").append(KOVREN_BIN_DIR)};
  }
  std::string Log(const std::string& name) const { return (folder_.path() / name).string(); }

  // morvo3 on the test's own display, started up, with the own ship on a
  // settled chart (the first fix centres the chart on it); `ship` is left
  // with the own-ship sign's centre.
  void Start(const std::string& display, std::pair<int, int>& ship) {
    morvo_ = std::make_unique<testing::ChildProcess>(
        std::vector<std::string>{"/usr/bin/env", "DISPLAY=" + display, KOVREN_MORVO3, "/NOSPLASH"}, Env(), ".",
        Log("morvo3.log"));
    ASSERT_TRUE(testing::WaitForMorvoStartUp(*morvo_)) << morvo_->Log();
    feeder_ = std::make_unique<testing::SentenceFeeder>(
        com1_, WithNmeaChecksum("$GPGGA,120000,5905.000,N,01039.000,E,1,08,0.9,,M,,M,,"), 200);
    ScreenCapture cap;
    ASSERT_TRUE(testing::WaitForScreen(display, [](const ScreenCapture& c) { return !testing::OwnShipSigns(c).empty(); },
                                       cap, 60s))
        << "no own ship on the chart\n" << morvo_->Log();
    ScreenCapture previous = cap;
    ASSERT_TRUE(testing::SettleScreen(display, cap, previous));
    ASSERT_TRUE(ShipSign(cap, ship)) << "no own ship on the settled chart";
  }

  // The own-ship sign's centre: the middle of the pixels that pass for it
  // (a few next to each other do).
  static bool ShipSign(const ScreenCapture& cap, std::pair<int, int>& centre) {
    const auto signs = testing::OwnShipSigns(cap);
    if (signs.empty()) return false;
    double x = 0, y = 0;
    for (const auto& [sx, sy] : signs) x += sx, y += sy;
    centre = {static_cast<int>(std::lround(x / signs.size())), static_cast<int>(std::lround(y / signs.size()))};
    return true;
  }

  // "Route" opens the bar and "New" goes down, with the pointer coming up
  // from the chart across its top edge, where the chart shows its edge
  // arrow (as a hand on its way to the tool bar leaves it).
  void OpenRouteBarAndNew(const std::string& display) {
    ScreenCapture cap;
    ASSERT_TRUE(testing::PointAtChart(display, 500, 300));
    const ScreenCapture before = CaptureScreen(display, 1280, 1024);
    ASSERT_TRUE(ClickOnScreen(display, 850, 36 + 8, false));  // the chart's top edge band
    ASSERT_TRUE(testing::WaitForRegionChange(display, before, testing::kCursorReadout, cap, 120s));
    ASSERT_TRUE(WaitUntil([&] { return testing::ChartEdgeArrow(testing::CursorOnScreen(display)); }, 120s))
        << "no edge arrow at the chart's top edge";
    ASSERT_TRUE(ClickAndWait(display, ToolButtonX(kRouteButton), 18, {0, 36, 2 + 21 * 34, 68}, 2000)) << "no route bar";
    ASSERT_TRUE(ClickAndWait(display, RouteBarButtonX(kNewButton), kRouteBarY,
                             {2 + kNewButton * 34, 38, 2 + kNewButton * 34 + 32, 66}))
        << "\"New\" stays up";
  }

  // A waypoint for each click, each click waited for on the chart around it.
  void ClickWaypoints(const std::string& display) {
    for (const auto& [x, y] : kClicks)
      ASSERT_TRUE(ClickAndWait(display, x, y, {x - 16, y - 16, x + 16, y + 16}))
          << "nothing drawn at " << x << "," << y << "\n" << morvo_->Log();
  }

  void PressOk(const std::string& display) {
    ASSERT_TRUE(ClickAndWait(display, RouteBarButtonX(kOkButton), kRouteBarY,
                             {2 + kNewButton * 34, 38, 2 + kNewButton * 34 + 32, 66}))
        << "\"New\" stays down";
  }

  void CloseProgram() {
    feeder_.reset();
    const win::HWND app = win::FindWindow("TApplication", "Brisca");
    ASSERT_NE(app, 0u);
    ASSERT_TRUE(testing::PostToProgram(app, win::WM_CLOSE));
    const auto code = morvo_->WaitExit(120s);
    ASSERT_TRUE(code.has_value()) << morvo_->Log();
    EXPECT_EQ(*code, 0) << morvo_->Log();
  }

  // The stored route (the folder's only one) and its points, read once the
  // program has ended.
  void StoredRoute(IdRecord& route, std::vector<PointRecord>& points) {
    util::SetProgramFolder(folder_.str());
    ASSERT_TRUE(InitUserDatabase());
    std::vector<IdRecord> routes;
    std::array<uint8_t, kIdRecordSize> buffer{};
    std::array<uint8_t, 6> key{};
    key[0] = static_cast<uint8_t>(kObjRoute);
    int rc = UserDb.id.GetGTERecord(UserDb.id.TransformKey(kIdKeyTypeId, key), buffer);
    while (rc == isam::NoError) {
      const IdRecord r = IdRecord::Decode(buffer);
      if (r.type != kObjRoute) break;
      routes.push_back(r);
      rc = UserDb.id.NextRecord(kIdKeyTypeId, buffer);
    }
    if (routes.size() == 1) {
      route = routes.front();
      ReadObjectPoints(route.id, [&](const PointRecord& p) {
        points.push_back(p);
        return true;
      });
    }
    CloseUserDatabase();
    util::SetProgramFolder("");
    ASSERT_EQ(routes.size(), 1u) << "routes stored";
  }

  testing::TempFolder folder_{"kovren-route-drawing"};
  testing::Pty com1_;
  std::unique_ptr<testing::ChildProcess> morvo_;
  std::unique_ptr<testing::SentenceFeeder> feeder_;
};

// Five clicks give five waypoints, each where it was clicked: drawn there
// on the screen and stored at the position under the click (the chart never
// moved while the route was drawn, the first click no more than the rest),
// and no more points than clicks.
TEST_F(MorvoRouteDrawingTest, EveryWaypointLandsWhereItWasClicked) {
  testing::Xvfb xvfb;
  ASSERT_TRUE(xvfb.ok()) << xvfb.error();
  const std::string display = xvfb.display();
  std::pair<int, int> ship;
  ASSERT_NO_FATAL_FAILURE(Start(display, ship));
  ASSERT_NO_FATAL_FAILURE(OpenRouteBarAndNew(display));
  const ScreenCapture before = CaptureScreen(display, 1280, 1024);
  ASSERT_NO_FATAL_FAILURE(ClickWaypoints(display));
  // The pointer off the route, so that what is drawn is the route alone.
  ScreenCapture drawn;
  ASSERT_TRUE(testing::PointAtChart(display, 820, 700));
  ScreenCapture previous = CaptureScreen(display, 1280, 1024);
  ASSERT_TRUE(testing::SettleScreen(display, drawn, previous));
  testing::SaveCapturePng(drawn, "morvo3-route-drawn.png");
  std::pair<int, int> shipNow{-1, -1};
  EXPECT_TRUE(ShipSign(drawn, shipNow) && std::abs(shipNow.first - ship.first) <= 1 &&
              std::abs(shipNow.second - ship.second) <= 1)
      << "the chart moved: the own ship from " << ship.first << "," << ship.second << " to " << shipNow.first << ","
      << shipNow.second;
  // The waypoint's circle around each click: changed pixels on all four
  // sides of it, 4 to 8 pixels out.
  for (const auto& [x, y] : kClicks) {
    int sides = 0;
    for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
      bool ring = false;
      for (int r = 4; r <= 8 && !ring; ++r) ring = drawn.At(x + dx * r, y + dy * r) != before.At(x + dx * r, y + dy * r);
      sides += ring;
    }
    EXPECT_EQ(sides, 4) << "no waypoint circle around the click at " << x << "," << y;
  }
  ASSERT_NO_FATAL_FAILURE(PressOk(display));
  ASSERT_NO_FATAL_FAILURE(CloseProgram());

  IdRecord route;
  std::vector<PointRecord> points;
  ASSERT_NO_FATAL_FAILURE(StoredRoute(route, points));
  ASSERT_EQ(points.size(), kClicks.size()) << "one stored waypoint for each click, no more";
  // The chart's pixels against positions: longitude and Mercator northing
  // each a straight line of the pixel, through the own ship (at the fed
  // position) and the stored waypoints at their clicks. Every one of them
  // lies within 2 pixels of the line (the ship's sign within 3).
  std::vector<std::pair<double, double>> xs{{ship.first, kShipLon}}, ys{{ship.second, Northing(kShipLat)}};
  for (size_t i = 0; i < points.size(); ++i) {
    xs.emplace_back(kClicks[i].first, points[i].lon / 600000.0);
    ys.emplace_back(kClicks[i].second, Northing(points[i].lat / 600000.0));
  }
  const auto [ax, bx] = Fit(xs);
  const auto [ay, by] = Fit(ys);
  ASSERT_GT(bx, 0);
  ASSERT_LT(by, 0);
  for (size_t i = 0; i < xs.size(); ++i) {
    const double px = (xs[i].second - ax) / bx, py = (ys[i].second - ay) / by;
    const double limit = i == 0 ? 3.0 : 2.0;
    EXPECT_NEAR(px, xs[i].first, limit) << (i == 0 ? "own ship" : "waypoint " + std::to_string(i));
    EXPECT_NEAR(py, ys[i].first, limit) << (i == 0 ? "own ship" : "waypoint " + std::to_string(i));
  }
}

// The leg table of a route drawn by clicks: a typed leg speed, then "OK".
// The table's caption (waypoints, length, sailing time) agrees with a
// rhumb-line computation of the stored waypoints with the turns of 0.10 NM
// at each of them, the speeds typed and the route's default 8.0 kn; the
// stored route keeps both speeds, and the next start opens it again.
TEST_F(MorvoRouteDrawingTest, LegTableAgreesWithTheRhumbLinesAndOkKeepsTheSpeeds) {
#ifndef KOVREN_HAVE_GEOGRAPHICLIB
  GTEST_SKIP() << "GeographicLib (libgeographiclib-dev) is not installed";
#else
  testing::Xvfb xvfb;
  ASSERT_TRUE(xvfb.ok()) << xvfb.error();
  const std::string display = xvfb.display();
  std::pair<int, int> ship;
  ASSERT_NO_FATAL_FAILURE(Start(display, ship));
  const ScreenCapture bare = CaptureScreen(display, 1280, 1024);
  ASSERT_NO_FATAL_FAILURE(OpenRouteBarAndNew(display));
  ASSERT_NO_FATAL_FAILURE(ClickWaypoints(display));
  // "Tab": the leg table along the bottom.
  ASSERT_TRUE(ClickAndWait(display, RouteBarButtonX(kTableButton), kRouteBarY, {0, 740, 900, 1000}, 5000))
      << "no leg table\n" << morvo_->Log();
  ASSERT_TRUE(WaitUntil([] { return LegTableCaption().find(" 5 wp ") != std::string::npos; }, 120s)) << LegTableCaption();
  // 10 kn on the leg from waypoint 2.
  ASSERT_TRUE(ClickOnScreen(display, kSpeedColumnX, LegRowY(2)));
  ASSERT_TRUE(testing::TypeOnScreen(display, "10"));
  ASSERT_TRUE(testing::PressKeyOnScreen(display, 0xff0d));  // Return
  ScreenCapture cap;
  const ScreenCapture drawing = CaptureScreen(display, 1280, 1024);
  ASSERT_NO_FATAL_FAILURE(PressOk(display));
  // The table stays, filled again from the stored route: the arrival times
  // come into the ETA column (while drawing it has none).
  ASSERT_TRUE(WaitForChange(display, drawing, kEtaColumn, 30, cap)) << "no arrival times\n" << morvo_->Log();
  ASSERT_TRUE(WaitUntil([] { return LegTableCaption().find(" 5 wp ") != std::string::npos; }, 120s)) << LegTableCaption();
  ScreenCapture previous = cap;
  ASSERT_TRUE(testing::SettleScreen(display, cap, previous));
  testing::SaveCapturePng(cap, "morvo3-route-leg-table.png");
  const std::string caption = LegTableCaption();
  ASSERT_NO_FATAL_FAILURE(CloseProgram());

  IdRecord route;
  std::vector<PointRecord> points;
  ASSERT_NO_FATAL_FAILURE(StoredRoute(route, points));
  ASSERT_EQ(points.size(), 5u);
  EXPECT_EQ(points[0].w[kPtCpValue], 80) << "the route's default speed, 8.0 kn";
  EXPECT_EQ(points[1].w[kPtSpeed], 100) << "the typed 10.0 kn of the leg from waypoint 2";

  // Each leg along the rhumb line less the turns: a turn of radius R
  // through a course change d starts R tan(d/2) before its waypoint, ends as
  // far after it and is R d long.
  const GeographicLib::Rhumb& rhumb = GeographicLib::Rhumb::WGS84();
  constexpr double kRadiusNm = 0.10;
  std::vector<double> length, course;
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    double s12 = 0, azi = 0;
    rhumb.Inverse(points[i].lat / 600000.0, points[i].lon / 600000.0, points[i + 1].lat / 600000.0,
                  points[i + 1].lon / 600000.0, s12, azi);
    length.push_back(s12 / 1852.0);
    course.push_back(azi < 0 ? azi + 360 : azi);
  }
  std::vector<double> tangent(points.size(), 0.0), arc(points.size(), 0.0);
  for (size_t i = 1; i + 1 < points.size(); ++i) {
    double d = std::fabs(course[i] - course[i - 1]);
    if (d > 180) d = 360 - d;
    tangent[i] = kRadiusNm * std::tan(d * M_PI / 360);
    arc[i] = kRadiusNm * d * M_PI / 180;
  }
  double total = 0, hours = 0;
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    const double leg = arc[i] + length[i] - tangent[i] - tangent[i + 1];
    total += leg;
    hours += leg / (i == 1 ? 10.0 : 8.0);
  }
  // After the route's name: "    5 wp     3.5 NM     24 min 57 s".
  std::smatch m;
  ASSERT_TRUE(std::regex_search(caption, m, std::regex(R"((\d+) wp +([0-9.]+) NM +(\d+) min (\d+) s)"))) << caption;
  const int waypoints = std::stoi(m[1]), minutes = std::stoi(m[3]), seconds = std::stoi(m[4]);
  const double shownNm = std::stod(m[2]);
  EXPECT_EQ(waypoints, 5);
  EXPECT_NEAR(shownNm, total, 0.051) << caption;
  EXPECT_NEAR(minutes * 60 + seconds, hours * 3600, 3) << caption << ": the sailing time at 8.0 and 10.0 kn";

  // The next start opens the route again as route 1: the route bar shows
  // and the route lies on the chart where it was drawn.
  std::pair<int, int> shipAgain;
  ASSERT_NO_FATAL_FAILURE(Start(display, shipAgain));
  ScreenCapture reopened;
  ASSERT_TRUE(WaitForChange(display, bare, {0, 36, 2 + 21 * 34, 68}, 200, reopened)) << "no route bar\n" << morvo_->Log();
  testing::SaveCapturePng(reopened, "morvo3-route-reopened.png");
  for (const auto& [x, y] : kClicks)
    EXPECT_GE(ChangedIn(bare, reopened, {x - 8, y - 8, x + 9, y + 9}), 10) << "no waypoint at " << x << "," << y;
  ASSERT_NO_FATAL_FAILURE(CloseProgram());
#endif
}

}  // namespace
}  // namespace route_drawing
}  // namespace kovren

// The weather routing client inside morvo3: an answer of the project's
// optimizer left in the program's own exchange folder is taken by the 10 s
// poll into "Routing", imported into the user database as a route tagged
// with its request identifier, and offered on the message panel; and on
// the demo folder under Xvfb, route 1 sent from the request page comes back
// from the optimizer, "Yes" takes it, and the tables page shows with the
// legs through the gale drawn on the chart in the alarm colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>

#include "platform/util/FileIo.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TPngImage.h"
#include "platform/win/MessageBus.h"
#include "platform/win/WinMessages.h"
#include "sensors/NmeaChecksum.h"
#include "program/tests/MorvoProcessSupport.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/Pty.h"
#include "testsupport/TempFolder.h"
#include "testsupport/TestBus.h"
#include "testsupport/XDisplay.h"
#include "testsupport/Xvfb.h"
#include "weather/SWRoutingRequest.h"

namespace kovren {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The screen as a PNG file (a test artefact).
void SaveRoutingScreen(const testing::ScreenCapture& cap, const std::string& path) {
  vcl::TBitmap bmp;
  bmp.PixelFormat = vcl::pf32bit;
  bmp.SetSize(cap.width, cap.height);
  for (int y = 0; y < cap.height; ++y) {
    auto* row = static_cast<uint32_t*>(bmp.ScanLine[y]);
    for (int x = 0; x < cap.width; ++x) row[x] = cap.At(x, y);
  }
  vcl::TPngImage png;
  png.Assign(&bmp);
  fs::create_directories(fs::path(path).parent_path());
  png.SaveToFile(path);
}

class MorvoWeatherRoutingTest : public ::testing::Test {
 protected:
  // The program's own folder and this test process's message bus; on the
  // X server `xvfb` when one is given, else offscreen.
  std::vector<std::string> Env(const testing::Xvfb* xvfb = nullptr) const {
    std::vector<std::string> env = {"MORVO_FOLDER=" + folder_.str(), testing::TestBusVariable(),
                                    xvfb ? "QT_QPA_PLATFORM=xcb" : "QT_QPA_PLATFORM=offscreen",
                                    std::string("KOVREN_LIBRARY_PATH=").append(KOVREN_BIN_DIR),
                                    "KOVREN_SEAWARE_EXCHANGE"};
    if (xvfb) env.push_back(xvfb->DisplayVariable());
    return env;
  }
  // The demo folder as scripts/demo makes it (the synthetic cell and the
  // folder's settings, the weather routing client on).
  void MakeDemo() {
    const std::string bin = KOVREN_BIN_DIR;
    const std::string cells = (folder_ / "Cells").string();
    testing::ChildProcess cell({bin + "/MakeS57Cell", std::string(KOVREN_SOURCE_DIR) + "/platform/zeza/tools/sample-cell.txt", cells},
                               Env(), ".", (folder_ / "cell.log").string());
    ASSERT_EQ(cell.WaitExit(120s).value_or(-1), 0) << cell.Log();
    testing::ChildProcess make({bin + "/MakeDemoFolder", folder_.str(), cells, std::string(KOVREN_SOURCE_DIR) + "/demo"},
                               Env(), ".", (folder_ / "make.log").string());
    ASSERT_EQ(make.WaitExit(120s).value_or(-1), 0) << make.Log();
  }
  void Write(const std::string& name, const std::string& text) {
    ASSERT_TRUE(util::WriteFileAtomic((folder_ / name).string(), text).ok());
  }
  void TearDown() override { feeder_.reset(); }

  // morvo3 on the demo folder under Xvfb, the own ship on the demo cell by
  // a GPS on COM1 (a pseudo-terminal fed until the test ends), so the
  // chart is there to draw on; the screens of the steps go to the
  // artefacts as "<artefacts><step>.png". Ready for the first click once
  // the chart stands centred on the own ship.
  void StartOnTheDemoChart(const std::string& artefacts) {
    artefacts_ = artefacts;
    com1_ = std::make_unique<testing::Pty>();
    ASSERT_TRUE(com1_->ok());
    Write("Ports.ini", "[Ports]\r\nCOM1=" + com1_->path() + "\r\n");
    std::string ini;
    ASSERT_TRUE(util::ReadFileString((folder_ / "Pelagrin.ini").string(), ini).ok());
    if (ini.find("[NmeaPort]") == std::string::npos)
      Write("Pelagrin.ini", ini + "[NmeaPort]\r\nsensor_port_1=1\r\nsensor_id_1=1\r\nport_active_1=1\r\nport_alarm=255\r\n");
    xvfb_ = std::make_unique<testing::Xvfb>();
    ASSERT_TRUE(xvfb_->ok()) << xvfb_->error();
    display_ = xvfb_->display();
    ASSERT_TRUE(testing::UseFreeStationPorts(folder_.str()));
    morvo_ = std::make_unique<testing::ChildProcess>(std::vector<std::string>{KOVREN_MORVO3, "/NOSPLASH"},
                                                     Env(xvfb_.get()), ".", (folder_ / "morvo.log").string());
    ASSERT_TRUE(testing::WaitUntil([] { return win::FindWindow("TApplication", "Brisca") != 0; }, 120s))
        << morvo_->Log();
    feeder_ = std::make_unique<testing::SentenceFeeder>(
        *com1_, WithNmeaChecksum("$GPGGA,120000,5905.000,N,01039.000,E,1,08,0.9,,M,,M,,"), 200);
    ASSERT_TRUE(testing::WaitForMorvoStartUp(*morvo_)) << morvo_->Log();
    ASSERT_TRUE(testing::WaitForToolBar(display_)) << morvo_->Log();
    // The own ship in the middle of the chart (x 510, y 530), the chart
    // drawn around it (its scene at the first fix shown).
    ASSERT_TRUE(testing::WaitForChartAtFirstFix(*morvo_)) << morvo_->Log();
    ASSERT_TRUE(testing::WaitForScreen(
        display_,
        [](const testing::ScreenCapture& c) {
          for (const auto& p : testing::OwnShipSigns(c))
            if (std::abs(p.first - 510) <= 4 && std::abs(p.second - 530) <= 4) return true;
          return false;
        },
        cap_, 120s))
        << "no own ship in the middle of the chart\n" << morvo_->Log();
    ASSERT_TRUE(testing::SettleRegion(display_, kChart, cap_, 1s)) << morvo_->Log();
  }
  // A click on a button, or with `onChart` on the chart (the pointer goes
  // there first: a press that comes with the motion would drag the chart
  // from where the pointer was); true once `shows` has changed and the
  // chart with its bars and pages has settled, the screen then kept as the
  // step's artefact. What a click shows can come in steps (the first
  // waypoint opens the object's dialog below the chart, the route bar's
  // buttons follow on the next second's tick), and the next click is only
  // what it should be once all have come.
  bool Click(int x, int y, const std::string& step, const testing::ScreenRect& shows, bool onChart = false) {
    const testing::ScreenCapture before = testing::CaptureScreen(display_, 1280, 1024);
    if (!(onChart ? testing::ClickOnChart(display_, x, y) : testing::ClickOnScreen(display_, x, y))) return false;
    return WaitFor(before, step, shows);
  }
  // Waits until `shows` has changed from `before` and, with the chart and
  // its pages, has settled (over a second, a whole blink of a caret), the
  // screen then kept as the step's artefact.
  bool WaitFor(const testing::ScreenCapture& before, const std::string& step, const testing::ScreenRect& shows) {
    const bool shown = testing::WaitForRegionChange(display_, before, shows, cap_, 120s) && Settled(shows);
    SaveRoutingScreen(cap_, artefacts_ + step + ".png");
    return shown;
  }
  // What shows along the chart's top (the route bar, the request page)
  // covers the notices there while it shows.
  bool Settled(const testing::ScreenRect& shows) {
    const testing::ScreenRect all{0, std::min(shows.y0, kChartAndPages.y0), kChartAndPages.x1, kChartAndPages.y1};
    return testing::SettleRegion(display_, all, cap_, 1s);
  }
  // Waits for the offer of an answer on the message panel, which may have
  // come already in place of the notice: the panel shows neither the
  // chart (`noPanel`) nor the notice (`notice`).
  bool WaitForOffer(const testing::ScreenCapture& noPanel, const testing::ScreenCapture& notice) {
    const bool shown = testing::WaitForScreen(
                           display_,
                           [&](const testing::ScreenCapture& c) {
                             return testing::RegionChanged(noPanel, c, kMessagePanel) &&
                                    testing::RegionChanged(notice, c, kMessagePanel);
                           },
                           cap_, 120s) &&
                       Settled(kMessagePanel);
    SaveRoutingScreen(cap_, artefacts_ + "offer.png");
    return shown;
  }
  void Capture(const std::string& step) {
    cap_ = testing::CaptureScreen(display_, 1280, 1024);
    SaveRoutingScreen(cap_, artefacts_ + step + ".png");
  }
  // The route bar's buttons are 34 pixels apart from its left edge, at the
  // top of the chart under the tool bar.
  static int RouteBar(int index) { return 2 + index * 34 + 16; }
  static constexpr int kBarY = 36 + 16;
  static constexpr int kRoutingButton = 17;  // "WR"
  // Where the steps show: the route bar, the request page at the top left
  // of the chart, the message panel at its bottom, the pages along the
  // bottom edge, the chart itself.
  static constexpr testing::ScreenRect kBar{0, 36, 715, 70}, kRequestPage{0, 36, 330, 440},
      kMessagePanel{250, 940, 760, 1024}, kBottomPages{20, 720, 880, 1000}, kChart{0, 70, 976, 1024};
  // Everything left of the panels on the right, below the route bar and
  // the notices along the chart's top (an alert there blinks).
  static constexpr testing::ScreenRect kChartAndPages{0, 70, 976, 1024};
  // Around a point of the chart.
  static testing::ScreenRect Near(int x, int y) { return {x - 30, y - 30, x + 30, y + 30}; }
  // Route 1 drawn with the mouse ("Route", the 15th tool button, then
  // "New", four waypoints, "OK"): W1 (300, 150) west of the own ship, W2
  // (300, 600) south of it, W3 (750, 650) across the own ship's meridian
  // (x 510, 10.65 E) and W4 (750, 200) up the east side.
  static constexpr int kRouteToolX = 14 * ((1280 - 202) / 28) + (1280 - 202) / 28 / 2, kRouteToolY = 18;
  void DrawRouteOne() {
    ASSERT_TRUE(Click(kRouteToolX, kRouteToolY, "route-button", kBar)) << morvo_->Log();
    ASSERT_TRUE(Click(RouteBar(3), kBarY, "new", kBar)) << morvo_->Log();
    int n = 0;
    for (const auto& p : {std::pair{300, 150}, std::pair{300, 600}, std::pair{750, 650}, std::pair{750, 200}}) {
      const std::string step = "point" + std::to_string(++n);
      ASSERT_TRUE(Click(p.first, p.second, step, Near(p.first, p.second), true)) << step << "\n" << morvo_->Log();
    }
    ASSERT_TRUE(Click(RouteBar(20), kBarY, "ok", kBar)) << morvo_->Log();
    // "WR" takes a click once the route stands: the program says so on the
    // tick that turns the button on.
    ASSERT_TRUE(WaitForRoutingButton("opens the request page for route 1")) << morvo_->Log();
  }
  // Waits until what the program last told of its "WR" button (it tells
  // each change of what a click opens) holds `opens`; a click sent before
  // that would meet the button off or open another page. The chart and its
  // pages then settle again.
  bool WaitForRoutingButton(const std::string& opens) {
    static constexpr const char* kTold = "<TForm1::WeatherRoutingButtonState> \"WR\" ";
    const bool told = testing::WaitUntil(
        [&] {
          const std::string log = morvo_->Log();
          const size_t at = log.rfind(kTold);
          return at != std::string::npos && log.compare(at + std::strlen(kTold), opens.size(), opens) == 0;
        },
        180s, 200ms);
    return told && Settled(kBar);
  }
  // The route bar finishes itself after a minute without use, and says
  // so; whether that minute has passed by the time an answer is taken
  // depends on how fast the machine was. A step that goes on with the bar
  // waits for it to close and opens it again with "Route" (its minute then
  // starts again), so its next click meets the bar.
  bool RouteBarOpenedAgain(const std::string& step) {
    return morvo_->WaitForLog("<TForm1::RouteBarIdleClose> a minute without use", 180s) &&
           Click(kRouteToolX, kRouteToolY, step, kBar);
  }
  // The identifier of a pair the poll moved into "Routing" ("" while none).
  std::string TakenPair() const {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder_ / "Routing", ec))
      if (e.path().extension() == ".rsp") return e.path().stem().string();
    return std::string();
  }
  // The offer follows the import: the taken pair stays in "Routing" (a
  // refused one is deleted there) and its route file has been read and
  // removed.
  void ExpectPairKept(const std::string& id) {
    const fs::path routing = folder_ / "Routing";
    EXPECT_TRUE(fs::exists(routing / (id + ".rsp"))) << id << "\n" << morvo_->Log();
    EXPECT_TRUE(fs::exists(routing / (id + ".prc"))) << id << "\n" << morvo_->Log();
    EXPECT_FALSE(fs::exists(routing / (id + ".lst"))) << id << "\n" << morvo_->Log();
  }
  // The message panel's first button (the notice's "OK", the offer's
  // "Yes") at the bottom of the chart.
  static constexpr int kMessageButtonX = 704, kMessageButtonY = 971;
  // "Send Request" on the request page at the top left of the chart.
  static constexpr int kSendX = 112, kSendY = 410;
  void CloseMorvo() {
    ASSERT_TRUE(testing::PostToProgram(win::FindWindow("TApplication", "Brisca"), win::WM_CLOSE));
    EXPECT_EQ(morvo_->WaitExit(120s).value_or(-1), 0) << morvo_->Log();
  }

  testing::TempFolder folder_;
  // The X server outlives the program on it, the port its feeder.
  std::unique_ptr<testing::Xvfb> xvfb_;
  std::unique_ptr<testing::Pty> com1_;
  std::unique_ptr<testing::ChildProcess> morvo_;
  std::unique_ptr<testing::SentenceFeeder> feeder_;
  std::string display_, artefacts_;
  testing::ScreenCapture cap_;
};

TEST_F(MorvoWeatherRoutingTest, OptimizerAnswerIsTakenImportedAndOffered) {
  ASSERT_FALSE(testing::TestBusFolder().empty());
  Write("Pelagrin.ini", "[ShipData]\r\nmmsi=257123450\r\nscreen_size=24\r\n");
  Write("SWRouting.ini", "[Settings]\r\nEnabled=1\r\n");
  const std::string exchange = (folder_ / "Routing Vorodo Directory").string() + "/";
  fs::create_directories(exchange);
  RoutingRequestForm form;
  form.routeName = "Skagerrak crossing";
  form.departure = 46372.5;
  form.draught = "9.29", form.trim = "0", form.displacement = "40594", form.lcg = "-5.91", form.tpi = "58.4";
  RoutingRequestRoute route;
  route.number = 7;
  route.stdSpeed10 = 120;
  route.waypoints = {{57.5, 9.0, 20, 30, 0, 0, 0, 0}, {58.0, 9.8, 0, 0, 0, 0, 0, 0}};
  const RoutingRequestResult sent = WriteRoutingRequest(form, route, exchange, false, "");
  ASSERT_TRUE(sent.ok) << sent.error;
  testing::ChildProcess optimizer({std::string(KOVREN_BIN_DIR) + "/SeaWareOptimizer", "--exchange", exchange, "--once"},
                                  {}, ".", (folder_ / "optimizer.log").string());
  ASSERT_EQ(optimizer.WaitExit(120s).value_or(-1), 0) << optimizer.Log();
  ASSERT_TRUE(fs::exists(exchange + sent.requestId + ".rsp"));

  ASSERT_TRUE(testing::UseFreeStationPorts(folder_.str()));
  testing::ChildProcess morvo({KOVREN_MORVO3, "/NOSPLASH"}, Env(), ".", (folder_ / "morvo.log").string());
  const std::string routing = (folder_ / "Routing").string() + "/";
  EXPECT_TRUE(testing::WaitUntil(
      [&] {
        return fs::exists(routing + sent.requestId + ".rsp") && fs::exists(routing + sent.requestId + ".prc") &&
               !fs::exists(exchange + sent.requestId + ".rsp") && !fs::exists(routing + sent.requestId + ".lst");
      },
      120s))
      << morvo.Log();
  win::HWND app = win::FindWindow("TApplication", "Brisca");
  ASSERT_NE(app, 0u) << morvo.Log();
  ASSERT_TRUE(testing::PostToProgram(app, win::WM_CLOSE));
  const auto code = morvo.WaitExit(120s);
  ASSERT_TRUE(code.has_value()) << morvo.Log();
  EXPECT_EQ(*code, 0) << morvo.Log();
  // The poll that moved the pair in had finished before the program closed:
  // a pair it failed to convert or import would have left "Routing".
  EXPECT_TRUE(fs::exists(routing + sent.requestId + ".rsp") && fs::exists(routing + sent.requestId + ".prc"))
      << "the pair was refused\n" << morvo.Log();
}

// The demo folder under Xvfb with the project's optimizer watching its
// exchange folder and a forecast with a gale east of 10.65 E (the wind
// rising eastward through the 30 kn limit there): route 1, drawn across the
// own ship's meridian, is sent from the request page; the optimizer's
// answer is offered on the message panel; "Yes" loads it, and the tables
// page shows while the chart draws the legs east of the meridian, and only
// those, in the alarm colour. The screens are kept as test artefacts.
TEST_F(MorvoWeatherRoutingTest, RouteOneSentFromTheRequestPageComesBackWithItsGaleLegsOnTheScreenUnderXvfb) {
  if (!testing::Xvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed";
  ASSERT_FALSE(testing::TestBusFolder().empty());
  MakeDemo();
  Write("SWRouting.ini", "[Settings]\r\nEnabled=1\r\n[Limits]\r\nWindLimitKn=30\r\nWaveLimitM=8\r\n");
  // The forecast from three hours ago for two days: the wind from the west
  // 0 m/s at 10.50 E, 15.4 m/s (30 kn) at 10.65 E, 20.6 m/s at 10.70 E.
  char first[32];
  const std::time_t start = std::time(nullptr) / 3600 * 3600 - 3 * 3600;
  std::tm utc{};
  gmtime_r(&start, &utc);
  std::strftime(first, sizeof first, "%Y-%m-%dT%H:%M:%SZ", &utc);
  Write("gale.txt", std::string("grid 10.4 58.9 10.9 59.3 0.01\ntimes ") + first +
                        " 3 17\npacking ieee\nfield PRMSL 101300\nfield UGRD -1080.45 + 102.9*lon\n"
                        "field VGRD 0\nfield HTSGW 2\nfield DIRPW 270\nfield PERPW 6\n");
  const std::string bin = KOVREN_BIN_DIR;
  const std::string grib = (folder_ / "gale.prognosis.grb").string();
  testing::ChildProcess writer({bin + "/MakeGribForecast", (folder_ / "gale.txt").string(), grib}, Env(), ".",
                               (folder_ / "grib.log").string());
  ASSERT_EQ(writer.WaitExit(120s).value_or(-1), 0) << writer.Log();
  const std::string exchange = (folder_ / "Routing Vorodo Directory").string() + "/";
  fs::create_directories(exchange);
  testing::ChildProcess optimizer({bin + "/SeaWareOptimizer", "--exchange", exchange, "--forecast", grib, "--poll-ms", "200"},
                                  {}, ".", (folder_ / "optimizer.log").string());
  StartOnTheDemoChart(std::string(KOVREN_ARTEFACT_DIR) + "/morvo3-weather-routing-");
  if (HasFatalFailure()) return;
  DrawRouteOne();
  if (HasFatalFailure()) return;
  // "WR": no result yet, so the request page, whose "Send Request" sends
  // route 1 as it stands.
  ASSERT_TRUE(Click(RouteBar(kRoutingButton), kBarY, "request-page", kRequestPage)) << morvo_->Log();
  const testing::ScreenCapture noPanel = cap_;
  ASSERT_TRUE(Click(kSendX, kSendY, "sent", kMessagePanel)) << morvo_->Log();
  const testing::ScreenCapture notice = cap_;
  // The notice's "OK" (the poll waits while a message shows); then the
  // 10 s poll takes the optimizer's answer and offers it.
  ASSERT_TRUE(Click(kMessageButtonX, kMessageButtonY, "notice-closed", kMessagePanel)) << morvo_->Log();
  ASSERT_TRUE(testing::WaitUntil([&] { return !TakenPair().empty(); }, 120s)) << optimizer.Log() << morvo_->Log();
  const std::string taken = TakenPair();
  ASSERT_TRUE(WaitForOffer(noPanel, notice)) << "no offer\n" << morvo_->Log();
  ExpectPairKept(taken);
  // "Yes" (the first button, where the notice's "OK" was): route 1 holds
  // the sent route, so the answer becomes route 2 and its result slot the
  // current one.
  ASSERT_TRUE(Click(kMessageButtonX, kMessageButtonY, "yes", kMessagePanel)) << morvo_->Log();
  // Route 2 is loaded on a later tick, and only then does "WR" show its
  // result.
  ASSERT_TRUE(RouteBarOpenedAgain("route-bar-again")) << morvo_->Log();
  ASSERT_TRUE(WaitForRoutingButton("opens route 2's weather routing result")) << morvo_->Log();
  const testing::ScreenCapture before = cap_;
  ASSERT_FALSE(before.pixels.empty());
  ASSERT_TRUE(Click(RouteBar(kRoutingButton), kBarY, "tables-page", kBottomPages)) << morvo_->Log();

  // Along the last leg (x 750, from W3 at y 650 up to W4 at y 200): the
  // alarm colour over the route once the chart is drawn again.
  uint32_t alarm = 0;
  int eastRows = 0;
  auto eastLeg = [&] {
    std::map<uint32_t, int> colours;
    eastRows = 0;
    for (int y = 250; y < 600; y += 10) {
      bool changed = false;
      for (int x = 740; x <= 760; ++x)
        if (cap_.At(x, y) != before.At(x, y)) {
          ++colours[cap_.At(x, y)];
          changed = true;
        }
      eastRows += changed;
    }
    int most = 0;
    for (const auto& [c, n] : colours)
      if (n > most) most = n, alarm = c;
    return eastRows >= 30;
  };
  ASSERT_TRUE(testing::WaitForScreen(
      display_,
      [&](const testing::ScreenCapture& c) {
        cap_ = c;
        return eastLeg();
      },
      cap_, 120s))
      << eastRows << " of 35 rows of the last leg changed\n"
      << morvo_->Log();
  // The legs as the chart keeps them once drawn whole.
  ASSERT_TRUE(testing::SettleRegion(display_, kChartAndPages, cap_, 1s)) << morvo_->Log();
  ASSERT_TRUE(eastLeg()) << eastRows << " of 35 rows of the last leg changed\n" << morvo_->Log();
  SaveRoutingScreen(cap_, artefacts_ + "gale-legs.png");
  const int r = int(alarm >> 16 & 0xFF), g = int(alarm >> 8 & 0xFF), b = int(alarm & 0xFF);
  EXPECT_TRUE(r > g + 60 && r > b + 60) << "the alarm colour is red: " << std::hex << alarm;
  // Pixels near a point of a leg that the answer turned to the alarm
  // colour (the lanes of a route not yet checked were in the danger colour
  // before).
  auto alarmNear = [&](int cx, int cy) {
    int n = 0;
    for (int y = cy - 8; y <= cy + 8; ++y)
      for (int x = cx - 8; x <= cx + 8; ++x) n += cap_.At(x, y) == alarm && before.At(x, y) != alarm;
    return n;
  };
  // The second leg, W2 (300, 600) to W3 (750, 650), crosses into the gale
  // near 10.65 E, the own ship's meridian (x 510): red east of it only.
  EXPECT_GT(alarmNear(700, 644), 10);
  EXPECT_EQ(alarmNear(350, 606), 0);
  // The first leg, down the west side (10.62 E, 24 kn), stays as it was.
  for (int y = 220; y < 560; y += 40) EXPECT_EQ(alarmNear(300, y), 0) << "first leg at y " << y;
  // The tables page stands on the bottom edge of the screen (its height
  // 332), the chart above it as it was but for the legs.
  int pageChanged = 0, total = 0;
  for (int y = 720; y < 1000; y += 4)
    for (int x = 20; x < 800; x += 4, ++total) pageChanged += cap_.At(x, y) != before.At(x, y);
  EXPECT_GT(pageChanged * 2, total) << "no page at the bottom";
  // Its route table marks the wind beyond the limit at W3 and W4 in red
  // (fill 255, 180, 180).
  int redCells = 0;
  for (int y = 692; y < 1024; ++y)
    for (int x = 0; x < 900; ++x) redCells += cap_.At(x, y) == 0xFFB4B4;
  EXPECT_GT(redCells, 2 * 40 * 15) << "no red wind cells on the tables page";
  // Route 2's time marker at the selected first row's waypoint, W1
  // (300, 150), in the first marker colour (route 2 is the shown result).
  int dark = 0;
  for (int y = 140; y <= 160; ++y)
    for (int x = 290; x <= 310; ++x) {
      const uint32_t c = cap_.At(x, y);
      dark += (c >> 16 & 0xFF) < 0x50 && (c >> 8 & 0xFF) < 0x50 && (c & 0xFF) < 0x50;
    }
  EXPECT_GT(dark, 10) << "no time marker at W1";

  // "Graph": the weather along route 2 over the same place at the bottom.
  const testing::ScreenCapture tables = cap_;
  // "Graph" at the left of the bar under the tables page's summary.
  ASSERT_TRUE(Click(35, 1006, "graph-page", kBottomPages)) << morvo_->Log();
  int graphChanged = 0, graphTotal = 0;
  for (int y = 720; y < 1000; y += 4)
    for (int x = 260; x < 880; x += 4, ++graphTotal) graphChanged += cap_.At(x, y) != tables.At(x, y);
  EXPECT_GT(graphChanged * 3, graphTotal) << "the graph page did not replace the tables";
  CloseMorvo();
}

// The demo folder as scripts/demo makes it, with the demo cases' prepared
// answers in "Routing Demo" (MakeRoutingDemo) and no optimizer running:
// route 1 sent from the request page under the name "Case1 EU-US" for
// evaluation is answered at once from the prepared pair, which the next
// poll takes and imports and "Yes" shows on the tables page.
TEST_F(MorvoWeatherRoutingTest, ADemoCaseRouteIsAnsweredFromRoutingDemoUnderXvfb) {
  if (!testing::Xvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed";
  ASSERT_FALSE(testing::TestBusFolder().empty());
  MakeDemo();
  testing::ChildProcess pairs({std::string(KOVREN_BIN_DIR) + "/MakeRoutingDemo", folder_.str(),
                               std::string(KOVREN_SOURCE_DIR) + "/demo/routing-demo-forecast.txt"},
                              {}, ".", (folder_ / "pairs.log").string());
  ASSERT_EQ(pairs.WaitExit(120s).value_or(-1), 0) << pairs.Log();
  const std::string id = "f41ec8c2-b982-4577-a872-1a89989773c0";
  ASSERT_TRUE(fs::exists(folder_ / "Routing Demo" / (id + ".rsp")));
  StartOnTheDemoChart(std::string(KOVREN_ARTEFACT_DIR) + "/morvo3-weather-routing-demo-");
  if (HasFatalFailure()) return;
  DrawRouteOne();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(Click(RouteBar(kRoutingButton), kBarY, "request-page", kRequestPage)) << morvo_->Log();
  // The route name edit, its text replaced by the demo case's name (the
  // keys reach the program after the click, and the click on "Send
  // Request" after them).
  constexpr testing::ScreenRect kNameEdit{95, 44, 330, 69};
  testing::ScreenCapture before = testing::CaptureScreen(display_, 1280, 1024);
  EXPECT_TRUE(testing::ClickOnScreen(display_, 211, 57));
  EXPECT_TRUE(testing::TypeOnScreen(display_, "a", true));
  EXPECT_TRUE(testing::TypeOnScreen(display_, "Case1 EU-US"));
  // A caret may blink in the edit: the name is there once the edit holds
  // still over a whole blink.
  EXPECT_TRUE(testing::WaitForRegionChange(display_, before, kNameEdit, cap_, 120s) &&
              testing::SettleRegion(display_, kNameEdit, cap_, 1s))
      << morvo_->Log();
  Capture("named");
  const testing::ScreenCapture noPanel = cap_;
  ASSERT_TRUE(Click(kSendX, kSendY, "sent", kMessagePanel)) << morvo_->Log();
  const testing::ScreenCapture notice = cap_;
  ASSERT_TRUE(Click(kMessageButtonX, kMessageButtonY, "notice-closed", kMessagePanel)) << morvo_->Log();
  ASSERT_TRUE(testing::WaitUntil([&] { return TakenPair() == id; }, 120s))
      << "taken: \"" << TakenPair() << "\"\n" << morvo_->Log();
  // No request was written: the prepared pair answered it.
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder_ / "Routing Vorodo Directory", ec))
    EXPECT_NE(e.path().extension(), ".req") << e.path();
  ASSERT_TRUE(WaitForOffer(noPanel, notice)) << "no offer\n" << morvo_->Log();
  ExpectPairKept(id);
  ASSERT_TRUE(Click(kMessageButtonX, kMessageButtonY, "yes", kMessagePanel)) << morvo_->Log();
  ASSERT_TRUE(RouteBarOpenedAgain("route-bar-again")) << morvo_->Log();
  ASSERT_TRUE(WaitForRoutingButton("opens route 2's weather routing result")) << morvo_->Log();
  before = cap_;
  ASSERT_FALSE(before.pixels.empty());
  ASSERT_TRUE(Click(RouteBar(kRoutingButton), kBarY, "tables-page", kBottomPages)) << morvo_->Log();
  int changed = 0, total = 0;
  for (int y = 720; y < 1000; y += 4)
    for (int x = 20; x < 800; x += 4, ++total) changed += cap_.At(x, y) != before.At(x, y);
  EXPECT_GT(changed * 2, total) << "no tables page for the demo result";
  CloseMorvo();
}

}  // namespace
}  // namespace kovren

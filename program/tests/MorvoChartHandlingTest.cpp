// The chart handling of morvo3 on the demo folder under Xvfb, as an
// operator tries it: each arrow key moves the picture by seven tenths of
// the chart's width or height, the wheel zooms, the scale field shows the
// picture's scale while the pointer rests on it and the zoom keys are used,
// the day/dusk/night chooser over the overview chart recolours the chart,
// and the chart query's rows scroll with the wheel while the chart behind
// stays as it is; the keys in the query window are the chart's.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/util/FileIo.h"
#include "platform/win/MessageBus.h"
#include "sensors/NmeaChecksum.h"
#include "program/tests/MorvoProcessSupport.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/Pty.h"
#include "testsupport/TempFolder.h"
#include "testsupport/TestBus.h"
#include "testsupport/XDisplay.h"
#include "testsupport/Xvfb.h"

namespace kovren {
namespace chart_handling {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::CaptureScreen;
using testing::ClickOnScreen;
using testing::PressKeyOnScreen;
using testing::ScreenCapture;
using testing::ScreenRect;

// The chart panel: under the tool bar, left of the data panel (260 wide).
constexpr int kChartWidth = 1280 - 260, kChartTop = 36, kChartHeight = 1024 - kChartTop;
constexpr ScreenRect kChart{0, kChartTop, kChartWidth, 1024};
// The chart below its top band (the alert line there blinks).
constexpr ScreenRect kChartBelowAlerts{0, kChartTop + 60, kChartWidth, 1024 - 40};
// The scale field at the tool bar's right end (its "ETAs" button on the left).
constexpr ScreenRect kScaleField{1078 + 46, 4, 1278 - 3, 32};
// The colour and orientation choosers over the overview chart.
constexpr int kColourChooserX = 1058, kChooserY = 50;
// Where the colour chooser's list opens: under the chooser, over the
// overview chart.
constexpr ScreenRect kChooserList{kColourChooserX - 30, kChooserY + 12, kColourChooserX + 30, kChooserY + 60};
// A blank place of the data panel: a click there gives the window the
// keyboard and does nothing else.
constexpr int kBlankX = 1150, kBlankY = 400;
// "Query" on the tool bar.
constexpr int kQueryButtonX = 573, kToolBarY = 17;
// X keysyms.
constexpr unsigned long kLeft = 0xff51, kUp = 0xff52, kRight = 0xff53, kDown = 0xff54, kPageDown = 0xff56,
                        kEnd = 0xff57, kHome = 0xff50, kReturn = 0xff0d;

uint32_t Rgb(uint32_t p) { return p & 0xFFFFFF; }

// How well `after` shows `before` moved by (dx, dy): the share of the
// pixels of `before` that differ from a neighbour (edges, text; the sea's
// even colour would match anywhere) found again at the moved place, within
// `area` (the chart panel unless given). 0 when too few such pixels
// overlap.
double ShiftMatch(const ScreenCapture& before, const ScreenCapture& after, int dx, int dy, const ScreenRect& area = kChart) {
  constexpr int kMargin = 60;  // the chart's own marks in its corners stay put
  const int x0 = area.x0 + kMargin, x1 = area.x1 - kMargin, y0 = area.y0 + kMargin, y1 = area.y1 - kMargin;
  int edges = 0, same = 0;
  for (int y = y0; y < y1; y += 2)
    for (int x = x0; x < x1; x += 2) {
      const int x2 = x + dx, y2 = y + dy;
      if (x2 < x0 || x2 >= x1 || y2 < y0 || y2 >= y1) continue;
      const uint32_t p = Rgb(before.At(x, y));
      if (p == Rgb(before.At(x + 1, y)) && p == Rgb(before.At(x, y + 1))) continue;
      ++edges;
      same += Rgb(after.At(x2, y2)) == p;
    }
  return edges < 30 ? 0 : static_cast<double>(same) / edges;
}

// The move of the picture from `before` to `after` near (dx, dy), within
// `slack` pixels each way: the best match and where.
struct Move {
  int dx = 0, dy = 0;
  double match = 0;
};
Move BestMove(const ScreenCapture& before, const ScreenCapture& after, int dx, int dy, int slack = 4) {
  Move best;
  for (int y = dy - slack; y <= dy + slack; ++y)
    for (int x = dx - slack; x <= dx + slack; ++x)
      if (const double m = ShiftMatch(before, after, x, y); m > best.match) best = {x, y, m};
  return best;
}

// The text of the scale field as a mask: the pixels that differ from the
// field's background (its most common colour), whatever the look's colours.
std::vector<bool> FieldText(const ScreenCapture& cap) {
  std::vector<std::pair<uint32_t, int>> counts;
  for (int y = kScaleField.y0; y < kScaleField.y1; ++y)
    for (int x = kScaleField.x0; x < kScaleField.x1; ++x) {
      const uint32_t p = Rgb(cap.At(x, y));
      auto it = std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == p; });
      if (it == counts.end())
        counts.emplace_back(p, 1);
      else
        ++it->second;
    }
  const uint32_t background =
      std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second < b.second; })
          ->first;
  std::vector<bool> mask;
  for (int y = kScaleField.y0; y < kScaleField.y1; ++y)
    for (int x = kScaleField.x0; x < kScaleField.x1; ++x) mask.push_back(Rgb(cap.At(x, y)) != background);
  return mask;
}

// The share of the text pixels of either mask that the other lacks.
double TextDifference(const std::vector<bool>& a, const std::vector<bool>& b) {
  int either = 0, one = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    either += a[i] || b[i];
    one += a[i] != b[i];
  }
  return either == 0 ? 1.0 : static_cast<double>(one) / either;
}

double MeanBrightness(const ScreenCapture& cap, const ScreenRect& r) {
  double sum = 0;
  int n = 0;
  for (int y = r.y0; y < r.y1; y += 4)
    for (int x = r.x0; x < r.x1; x += 4) {
      const uint32_t p = cap.At(x, y);
      sum += ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF);
      ++n;
    }
  return n ? sum / (3.0 * n) : 0;
}

class MorvoChartHandlingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing::Xvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_TRUE(folder_.ok());
    ASSERT_FALSE(testing::TestBusFolder().empty());
    MakeDemoFolder();
    if (HasFatalFailure()) return;
    xvfb_ = std::make_unique<testing::Xvfb>();
    ASSERT_TRUE(xvfb_->ok()) << xvfb_->error();
    display_ = xvfb_->display();
    ASSERT_TRUE(testing::UseFreeStationPorts(folder_.str()));
    morvo_ = std::make_unique<testing::ChildProcess>(std::vector<std::string>{KOVREN_MORVO3, "/NOSPLASH"}, Env(), ".",
                                                     Log("morvo.log"));
    ASSERT_TRUE(testing::WaitUntil([] { return win::FindWindow("TApplication", "Brisca") != 0; }, 60s))
        << morvo_->Log();
    ASSERT_TRUE(testing::WaitForMorvoStartUp(*morvo_)) << morvo_->Log();
    ASSERT_TRUE(testing::WaitForToolBar(display_)) << "no tool bar on the screen\n" << morvo_->Log();
    // A ship at rest in the chart's waters: its first fix centres the chart.
    feeder_ = std::make_unique<testing::SentenceFeeder>(
        com1_, WithNmeaChecksum("$GPGGA,120000,5905.000,N,01039.000,E,1,08,0.9,,M,,M,,"), 200);
    // The chart drawn at the ship (its scene may take a minute on a busy
    // machine), the ship's sign on it.
    ASSERT_TRUE(testing::WaitForChartAtFirstFix(*morvo_)) << "the chart never showed the first fix\n" << morvo_->Log();
    ScreenCapture cap;
    ASSERT_TRUE(testing::WaitForScreen(
        display_, [](const ScreenCapture& c) { return !testing::OwnShipSigns(c).empty(); }, cap, 60s))
        << "no own ship on the chart\n" << morvo_->Log();
    ASSERT_TRUE(testing::SettleRegion(display_, kChart, cap, 1s, 60s)) << "the chart keeps changing";
    // The window takes the keys once it was clicked.
    ASSERT_TRUE(ClickOnScreen(display_, kBlankX, kBlankY));
  }
  void TearDown() override {
    feeder_.reset();
    if (morvo_) {
      if (const win::HWND app = win::FindWindow("TApplication", "Brisca"); app != 0)
        testing::PostToProgram(app, win::WM_CLOSE);
      morvo_->WaitExit(120s);
    }
  }
  std::vector<std::string> Env() const {
    std::vector<std::string> env = {"MORVO_FOLDER=" + folder_.str(), testing::TestBusVariable(),
                                    std::string("KOVREN_LIBRARY_PATH=").append(KOVREN_BIN_DIR),
                                    xvfb_ ? "QT_QPA_PLATFORM=xcb" : "QT_QPA_PLATFORM=offscreen"};
    if (xvfb_) env.push_back(xvfb_->DisplayVariable());
    return env;
  }
  std::string Log(const std::string& name) const { return (folder_ / name).string(); }
  // The demo station with a GPS on COM1 (a pseudo-terminal the test
  // feeds) and no other sensors.
  void MakeDemoFolder() {
    const std::string bin = KOVREN_BIN_DIR;
    const std::string cells = (folder_ / "Cells").string();
    testing::ChildProcess cell(
        {bin + "/MakeS57Cell", std::string(KOVREN_SOURCE_DIR) + "/platform/zeza/tools/sample-cell.txt", cells},
        Env(), ".", Log("cell.log"));
    ASSERT_EQ(cell.WaitExit(120s).value_or(-1), 0) << cell.Log();
    testing::ChildProcess make(
        {bin + "/MakeDemoFolder", folder_.str(), cells, std::string(KOVREN_SOURCE_DIR) + "/demo"}, Env(), ".",
        Log("make.log"));
    ASSERT_EQ(make.WaitExit(120s).value_or(-1), 0) << make.Log();
    ASSERT_TRUE(com1_.ok());
    ASSERT_TRUE(util::WriteFileAtomic((folder_ / "Ports.ini").string(), "[Ports]\r\nCOM1=" + com1_.path() + "\r\n").ok());
    std::string ini;
    ASSERT_TRUE(util::ReadFileString((folder_ / "Pelagrin.ini").string(), ini).ok());
    ASSERT_TRUE(util::WriteFileAtomic((folder_ / "Pelagrin.ini").string(),
                                      ini + "[NmeaPort]\r\nsensor_port_1=1\r\nsensor_id_1=1\r\nport_active_1=1\r\n"
                                            "port_alarm=255\r\n")
                    .ok());
  }
  // Waits until `r` changed from `before` and then holds still; the last
  // capture.
  ScreenCapture AfterChange(const ScreenCapture& before, const ScreenRect& r) {
    ScreenCapture cap;
    EXPECT_TRUE(testing::WaitForRegionChange(display_, before, r, cap, 120s)) << "nothing changed";
    EXPECT_TRUE(testing::SettleRegion(display_, r, cap, 700ms, 120s)) << "it keeps changing";
    return cap;
  }
  ScreenCapture Screen() const { return CaptureScreen(display_, 1280, 1024); }
  // A click on the colour chooser over the overview chart, and the wait
  // until its list has opened under it (the keys go to the list then).
  void OpenColourChooser(const ScreenCapture& before) {
    ASSERT_TRUE(ClickOnScreen(display_, kColourChooserX, kChooserY));
    ScreenCapture cap;
    ASSERT_TRUE(testing::WaitForRegionChange(display_, before, kChooserList, cap, 60s)) << "the chooser's list did not open";
    ASSERT_TRUE(testing::SettleRegion(display_, kChooserList, cap, 300ms, 120s));
  }
  void Keep(const ScreenCapture& cap, const std::string& name) const {
    testing::SaveScreenPpm(cap, std::string(KOVREN_ARTEFACT_DIR) + "/MorvoChartHandlingTest/" + name + ".ppm");
  }

  testing::TempFolder folder_{"kovren-charthandling"};
  testing::Pty com1_;
  std::unique_ptr<testing::SentenceFeeder> feeder_;
  std::unique_ptr<testing::Xvfb> xvfb_;
  std::string display_;
  std::unique_ptr<testing::ChildProcess> morvo_;
};

// Every arrow key: the picture moves by seven tenths of the chart panel
// (the view's centre goes that far the arrow's way), each key there and
// the next one back. Then the wheel over the chart zooms out and in.
TEST_F(MorvoChartHandlingTest, EveryArrowKeyPansBySevenTenthsAndTheWheelZoomsUnderXvfb) {
  const int stepX = static_cast<int>(0.7 * kChartWidth), stepY = static_cast<int>(0.7 * kChartHeight);
  const struct {
    const char* name;
    unsigned long key;
    int dx, dy;  // how the picture moves: against the view's centre
  } arrows[] = {{"Left", kLeft, stepX, 0}, {"Right", kRight, -stepX, 0}, {"Up", kUp, 0, stepY}, {"Down", kDown, 0, -stepY}};
  // A key the key table does not hold: it only gives the chart window the
  // keyboard (as a first key of an operator's does).
  ASSERT_TRUE(PressKeyOnScreen(display_, 'h'));
  for (const auto& a : arrows) {
    SCOPED_TRACE(a.name);
    const ScreenCapture before = Screen();
    const size_t from = morvo_->LogSize();
    ASSERT_TRUE(PressKeyOnScreen(display_, a.key));
    ASSERT_TRUE(testing::WaitForChartView(*morvo_, from)) << "the chart never showed the move\n" << morvo_->Log();
    // Until the picture is no longer the one before (the own ship's sign
    // may blink meanwhile), then until it holds still.
    ScreenCapture after;
    EXPECT_TRUE(testing::WaitForScreen(
        display_, [&](const ScreenCapture& c) { return ShiftMatch(before, c, 0, 0) < 0.8; }, after, 120s))
        << "the picture stayed";
    EXPECT_TRUE(testing::SettleRegion(display_, kChartBelowAlerts, after, 1s, 120s));
    // The projection's scale follows the centre's latitude: a move of 700
    // pixels north or south stretches the picture by a few pixels.
    const Move m = BestMove(before, after, a.dx, a.dy, 10);
    Keep(after, a.name);
    EXPECT_GT(m.match, 0.4) << "the picture did not move by (" << a.dx << ", " << a.dy << ")";
    EXPECT_NEAR(m.dx, a.dx, 10);
    EXPECT_NEAR(m.dy, a.dy, 10);
    EXPECT_GT(m.match, ShiftMatch(before, after, 0, 0) + 0.2) << "the picture stayed";
  }

  // The wheel towards the operator over the chart zooms out, away from
  // the operator zooms in: the scale field and the picture change, and the
  // picture is no mere move.
  ASSERT_TRUE(ClickOnScreen(display_, kChartWidth / 2, 530, false));
  for (unsigned button : {5u, 4u}) {
    SCOPED_TRACE(button == 5 ? "wheel towards the operator" : "wheel away");
    const ScreenCapture before = Screen();
    const size_t from = morvo_->LogSize();
    ASSERT_TRUE(ClickOnScreen(display_, kChartWidth / 2, 530, true, button));
    ASSERT_TRUE(testing::WaitForChartView(*morvo_, from)) << "the chart never showed the zoom\n" << morvo_->Log();
    const ScreenCapture after = AfterChange(before, kChart);
    EXPECT_GT(TextDifference(FieldText(before), FieldText(after)), 0.05) << "the scale field kept its scale";
    EXPECT_LT(ShiftMatch(before, after, 0, 0), 0.9) << "the picture kept its scale";
  }
}

// A click on the scale field sets the compilation scale; the zoom keys
// with the pointer still on the field change the picture's scale, and the
// field shows that scale at once: its text is the same as once the pointer
// went back to the chart.
TEST_F(MorvoChartHandlingTest, TheScaleFieldShowsThePictureScaleWhileThePointerRestsOnItUnderXvfb) {
  const int fieldX = (kScaleField.x0 + kScaleField.x1) / 2, fieldY = (kScaleField.y0 + kScaleField.y1) / 2;
  ScreenCapture before = Screen();
  ASSERT_TRUE(ClickOnScreen(display_, fieldX, fieldY));
  ScreenCapture cap;
  ASSERT_TRUE(testing::SettleRegion(display_, kChart, cap, 700ms, 120s));
  for (unsigned long key : {kPageDown, kPageDown}) {
    before = Screen();
    const size_t from = morvo_->LogSize();
    ASSERT_TRUE(PressKeyOnScreen(display_, key));
    ASSERT_TRUE(testing::WaitForChartView(*morvo_, from)) << "the chart never showed the zoom\n" << morvo_->Log();
    AfterChange(before, kChart);
  }
  ASSERT_TRUE(testing::SettleRegion(display_, kScaleField, cap, 700ms, 120s));
  const ScreenCapture resting = cap;
  ASSERT_TRUE(testing::PointAtChart(display_, kChartWidth / 2, 530));
  ASSERT_TRUE(testing::SettleRegion(display_, kScaleField, cap, 700ms, 120s));
  Keep(resting, "pointer-on-the-field");
  Keep(cap, "pointer-on-the-chart");
  EXPECT_LT(TextDifference(FieldText(resting), FieldText(cap)), 0.1)
      << "the field showed another scale while the pointer rested on it";
}

// The colour chooser over the overview chart: dusk, then night, each
// darkens the chart; day brings it back.
TEST_F(MorvoChartHandlingTest, TheColourChooserOverTheOverviewDarkensTheChartUnderXvfb) {
  const ScreenRect sea{100, 100, kChartWidth - 100, 900};
  const double day = MeanBrightness(Screen(), sea);
  double last = day;
  for (const char* scheme : {"dusk", "night"}) {
    SCOPED_TRACE(scheme);
    const ScreenCapture before = Screen();
    OpenColourChooser(before);
    const size_t from = morvo_->LogSize();
    ASSERT_TRUE(PressKeyOnScreen(display_, kDown));
    ASSERT_TRUE(PressKeyOnScreen(display_, kReturn));
    ASSERT_TRUE(morvo_->WaitForLog(std::string(" degrees, ") + scheme + "\n", 180s, from))
        << "the chart never showed the scheme\n" << morvo_->Log();
    const ScreenCapture after = AfterChange(before, kChart);
    Keep(after, scheme);
    const double now = MeanBrightness(after, sea);
    EXPECT_LT(now, day * 0.8) << "not darker than by day";
    EXPECT_LE(now, last + 1);
    last = now;
  }
  const ScreenCapture before = Screen();
  OpenColourChooser(before);
  const size_t from = morvo_->LogSize();
  for (unsigned long key : {kUp, kUp, kReturn}) ASSERT_TRUE(PressKeyOnScreen(display_, key));
  ASSERT_TRUE(morvo_->WaitForLog(" degrees, day\n", 180s, from)) << "the chart never showed the day scheme\n" << morvo_->Log();
  const ScreenCapture after = AfterChange(before, kChart);
  EXPECT_NEAR(MeanBrightness(after, sea), day, 2) << "day again";
}

// A chart query on the light of the demo chart's islet (a beacon with
// three sector lights, each with its attributes: more rows than the query
// window holds): the wheel over the rows scrolls them and leaves the chart
// alone; an arrow key while the window has the focus pans the chart.
TEST_F(MorvoChartHandlingTest, TheQueryRowsScrollWithTheWheelAndTheArrowsPanTheChartUnderXvfb) {
  const ScreenRect query{0, 1024 - 212, kChartWidth, 1024};
  // The chart above the query window, below its top band (the alert line
  // there blinks).
  const ScreenRect chartAbove{0, kChartBelowAlerts.y0, kChartWidth, 1024 - 230};
  // The chart stands while the operator looks round the islet: "Auto"
  // (down from the start) released.
  ASSERT_TRUE(testing::ReleaseAuto(display_, 300, 300)) << "Auto stays down\n" << morvo_->Log();
  ScreenCapture cap = Screen();
  const auto signs = testing::OwnShipSigns(cap);
  ASSERT_FALSE(signs.empty());
  // The light lies 1.06' north and 0.54' east of the ship; the chart is
  // at 1:22,000 (about 230 pixels a minute of latitude here).
  const int lightX = signs.front().first + 63, lightY = signs.front().second - 242;
  ASSERT_TRUE(ClickOnScreen(display_, kQueryButtonX, kToolBarY));
  ASSERT_TRUE(testing::SettleRegion(display_, kChart, cap, 700ms, 120s));
  // A click that finds an alert unacknowledged acknowledges it and queries
  // nothing: the demo ship's safety contour alert may take the first.
  ScreenCapture shown;
  bool queried = false;
  for (int attempt = 0; attempt < 6 && !queried; ++attempt) {
    // The pointer comes from beside the light each time.
    ASSERT_TRUE(testing::PointAtChart(display_, lightX - 40, lightY + 40 + 10 * attempt));
    const ScreenCapture before = Screen();
    ASSERT_TRUE(testing::ClickOnChart(display_, lightX, lightY));
    queried = testing::WaitForRegionChange(display_, before, query, shown, 120s);
  }
  if (!queried) Keep(Screen(), "no-query");
  ASSERT_TRUE(queried) << "no query window";
  ASSERT_TRUE(testing::SettleRegion(display_, query, shown, 700ms, 120s));
  Keep(shown, "query");

  // The wheel over the rows, towards the operator: later rows.
  ASSERT_TRUE(ClickOnScreen(display_, 300, 1024 - 100, false));
  ASSERT_TRUE(testing::SettleRegion(display_, kChart, cap, 700ms, 120s));
  const ScreenCapture chart = Screen();
  ASSERT_TRUE(ClickOnScreen(display_, 300, 1024 - 100, true, 5));
  const ScreenCapture wheeled = AfterChange(chart, query);
  Keep(wheeled, "query-wheeled");
  EXPECT_FALSE(testing::RegionChanged(chart, wheeled, chartAbove)) << "the wheel reached the chart";

  // A click on a row gives the window the keys (and marks the row's
  // object on the chart); the keys stay the main window's: Down pans the
  // chart as it does from the chart itself.
  const size_t beforeRow = morvo_->LogSize();
  ASSERT_TRUE(ClickOnScreen(display_, 300, 1024 - 100));
  ASSERT_TRUE(testing::WaitForChartView(*morvo_, beforeRow)) << "the chart never showed the row's object\n"
                                                             << morvo_->Log();
  ASSERT_TRUE(testing::SettleRegion(display_, kChart, cap, 1s, 120s));
  const ScreenCapture marked = Screen();
  ASSERT_TRUE(PressKeyOnScreen(display_, kDown));
  ScreenCapture panned;
  EXPECT_TRUE(testing::WaitForScreen(
      display_, [&](const ScreenCapture& c) { return ShiftMatch(marked, c, 0, 0) < 0.8; }, panned, 120s))
      << "Down in the query window did not pan the chart";
  Keep(panned, "query-down");
}

}  // namespace
}  // namespace chart_handling
}  // namespace kovren

// The operator's controls on the real morvo3 under Xvfb on the demo folder,
// each as a navigator uses it: the alert list stays reachable once every
// alert is acknowledged (from the alert box and from its button); a
// safety value typed out of its range is refused with a message on the
// screen and the old one kept (read back from Pelagrin.ini, which the
// program saves a few seconds after a change); the "Symb" button closes
// the dialog it opened; the chart loader opens on the demo's chart medium,
// loads it and closes with Esc; the search pattern dialog refuses a leg
// outside its range with a message under its buttons. The alert states
// are read from the alarm port (alert sentences on a pseudo-terminal), the
// windows from the message bus.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/util/FileIo.h"
#include "platform/util/IniFile.h"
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
namespace {
// The test's own names (the folder's tests are built as one unit).
namespace operator_controls {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::ScreenCapture;
using testing::ScreenRect;
using testing::WaitUntil;

// Where the controls are on the 1280 x 1024 screen: the tool bar's
// "Symb" and "Tools" (its buttons counted from the left edge, the demo's
// without the ARPA one, as its radar input is off here), the Safety page of the tool pages (its tab and the
// draught and safety contour edits), the alert box in the chart's top
// left corner and the alert list button right of it, and the band along
// the bottom of the chart where the message panel opens.
constexpr int kToolButtonWidth = (1280 - 202) / 28;
constexpr int ToolX(int index) { return index * kToolButtonWidth + kToolButtonWidth / 2; }
constexpr int kToolBarY = 17;
constexpr int kSymbX = ToolX(19), kToolsX = ToolX(26), kRouteX = ToolX(14);
// The route bar's "SAR" under the tool bar; in the search pattern dialog
// (top left, below the open route bar) its distance field and the band
// under its buttons where a refusal shows.
constexpr int kSarX = 629, kSarY = 52;
constexpr int kRouteBarHeight = 32;
constexpr int kSarDistanceX = 155, kSarDistanceY = 208 + kRouteBarHeight;
constexpr ScreenRect kSarRefusalBand{4, 368 + kRouteBarHeight, 320, 406 + kRouteBarHeight};
constexpr int kSafetyTabX = 1106, kSafetyTabY = 49;
constexpr int kEditX = 1175, kDraughtY = 77, kContourY = 103;
// The top of the side panel: its tabs and the first rows of the page.
constexpr ScreenRect kSidePanelTop{1020, 36, 1280, 240};
constexpr int kAlertBoxX = 158, kAlertBoxY = 56;
constexpr int kAlertButtonX = 348, kAlertButtonY = 56;
constexpr ScreenRect kMessageBand{260, 950, 560, 1015};
// The chart functions list on the Setup tab of the tool pages (the tab
// left of "Safety"), under the overview speed, its "Load charts", and in
// the chart loader window along the top the load command of the medium
// examined. While the pages are closed the side panel's data functions
// show where the list's box stands.
constexpr int kSetupTabX = 1005, kSetupTabY = 49;
constexpr ScreenRect kUnderChartFunctions{1030, 300, 1180, 360};
constexpr int kChartFunctionsX = 1086, kChartFunctionsY = 339;
constexpr int kLoadChartsItemX = 1060, kLoadChartsItemY = 378;
// The list's other entries, one row (about 20.5 pixels) each.
constexpr int ChartFunctionsItemY(int row) { return kLoadChartsItemY + (row - 2) * 41 / 2; }
// Where the list's entries show once it has opened.
constexpr ScreenRect kChartFunctionsList{980, ChartFunctionsItemY(1) - 8, 1280, ChartFunctionsItemY(6) + 8};
// The route bar along the chart's top, which the route tool opens.
constexpr ScreenRect kRouteBar{0, 36, 715, 36 + kRouteBarHeight};
// The load command, first of the button row along the bottom of the
// source page, lies 372 pixels below the loader window's top edge (no
// window manager, no frame: the window shows the whole height it is given),
// which depends on the main window's panels.
constexpr int kLoadCommandX = 404, kLoadCommandBelowTop = 372;
constexpr ScreenRect kLoaderWindow{0, 36, 1000, 400};
// Where the alert list opens, on the bottom edge right of the middle.
constexpr ScreenRect kListBand{570, 812, 1010, 1020};

constexpr unsigned long kKeyReturn = 0xff0d, kKeySpace = 0x20, kKeyEscape = 0xff1b;

// The latest state letter (V active, S silenced, A acknowledged, U
// rectified, N normal) of each alert the alarm port reported, by
// identifier and instance; only the first sentence of a pair carries them.
std::map<std::pair<int, int>, char> AlertStates(const std::string& out) {
  std::map<std::pair<int, int>, char> states;
  size_t from = 0;
  for (size_t at; (at = out.find("$EIALF,", from)) != std::string::npos; from = at + 1) {
    const size_t end = out.find('\n', at);
    if (end == std::string::npos) break;
    std::vector<std::string> f(1);
    for (char c : out.substr(at, end - at)) {
      if (c == ',') f.emplace_back();
      else f.back() += c;
    }
    if (f.size() < 11 || f[2] != "1" || f[7].empty()) continue;
    states[{std::atoi(f[9].c_str()), std::atoi(f[10].c_str())}] = f[7][0];
  }
  return states;
}

class MorvoOperatorControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.ok());
    ASSERT_FALSE(testing::TestBusFolder().empty());
  }
  std::string Path(const std::string& name) const { return (folder_.path() / name).string(); }
  std::vector<std::string> Env(const testing::Xvfb* xvfb = nullptr) const {
    std::vector<std::string> env = {"MORVO_FOLDER=" + folder_.str(), testing::TestBusVariable(),
                                    std::string("KOVREN_LIBRARY_PATH=").append(KOVREN_BIN_DIR), "TZ=UTC",
                                    xvfb ? "QT_QPA_PLATFORM=xcb" : "QT_QPA_PLATFORM=offscreen"};
    if (xvfb) env.push_back(xvfb->DisplayVariable());
    return env;
  }
  // The demo folder as scripts/demo makes it, its GPS and gyro on COM1 (the
  // test's pseudo-terminal) and the alarm port on COM2 in alert-sentence
  // mode.
  void MakeDemo(const testing::Pty& com1, const testing::Pty& alarmPort) {
    const std::string bin = KOVREN_BIN_DIR, cells = Path("Cells");
    testing::ChildProcess cell(
        {bin + "/MakeS57Cell", std::string(KOVREN_SOURCE_DIR) + "/platform/zeza/tools/sample-cell.txt", cells}, Env(),
        ".", Path("cell.log"));
    ASSERT_EQ(cell.WaitExit(120s).value_or(-1), 0) << cell.Log();
    testing::ChildProcess make({bin + "/MakeDemoFolder", folder_.str(), cells, std::string(KOVREN_SOURCE_DIR) + "/demo"},
                               Env(), ".", Path("make.log"));
    ASSERT_EQ(make.WaitExit(120s).value_or(-1), 0) << make.Log();
    std::string ini, sensors, ports;
    ASSERT_TRUE(util::ReadFileString(Path("Pelagrin.ini"), ini).ok());
    ASSERT_TRUE(util::ReadFileString(std::string(KOVREN_SOURCE_DIR) + "/demo/DemoSensors.ini", sensors).ok());
    sensors = testing::DemoSensorsOnCom1Only(sensors);
    ASSERT_FALSE(sensors.empty()) << "DemoSensors.ini without the keys of its radar and display inputs";
    ASSERT_TRUE(util::WriteFileAtomic(Path("Pelagrin.ini"), ini + "\r\n" + sensors).ok());
    {
      util::TIniFile settings(Path("Pelagrin.ini"));
      settings.WriteString("ShipData", "alarm_com_type", "2");
      settings.WriteString("NmeaPort", "port_active_2", "1");
      settings.WriteString("NmeaPort", "port_alarm", "1");
    }
    ASSERT_TRUE(util::ReadFileString(Path("Ports.ini"), ports).ok());
    for (const auto& [name, pty] : {std::pair{"COM1=", &com1}, std::pair{"COM2=", &alarmPort}}) {
      const size_t at = ports.find(name);
      ASSERT_NE(at, std::string::npos) << ports;
      ports.replace(at, ports.find('\n', at) - at, name + pty->path() + "\r");
    }
    ASSERT_TRUE(util::WriteFileAtomic(Path("Ports.ini"), ports).ok());
    ASSERT_TRUE(testing::UseFreeStationPorts(folder_.str()));
  }
  // morvo3 started on the folder under the test's X server, its window up.
  void Start() {
    xvfb_ = std::make_unique<testing::Xvfb>();
    ASSERT_TRUE(xvfb_->ok()) << xvfb_->error();
    display_ = xvfb_->display();
    morvo_ = std::make_unique<testing::ChildProcess>(std::vector<std::string>{KOVREN_MORVO3, "/NOSPLASH"},
                                                     Env(xvfb_.get()), ".", Path("morvo.log"));
    ASSERT_TRUE(WaitUntil([] { return win::FindWindow("TApplication", "Brisca") != 0; }, 60s)) << morvo_->Log();
    ASSERT_TRUE(testing::WaitForMorvoStartUp(*morvo_)) << morvo_->Log();
    ASSERT_TRUE(testing::WaitForToolBar(display_)) << morvo_->Log();
  }
  void TearDown() override {
    if (morvo_) {
      if (win::HWND app = win::FindWindow("TApplication", "Brisca")) testing::PostToProgram(app, win::WM_CLOSE);
      morvo_->WaitExit(120s);
    }
  }
  // Whether the program's form of that class and caption is on the screen.
  static bool Shown(const char* cls, const char* caption) {
    const win::HWND w = win::FindWindow(cls, caption);
    return w != 0 && win::IsWindowVisible(w);
  }
  void Click(int x, int y) { ASSERT_TRUE(testing::ClickOnScreen(display_, x, y)); }
  ScreenCapture withoutPages_;
  // A click that opens something in `shows`, and the wait until it is
  // drawn there: the next click is only what it should be once it is.
  void ClickAndWaitFor(int x, int y, const ScreenRect& shows, const std::string& what) {
    const ScreenCapture before = testing::CaptureScreen(display_, 1280, 1024);
    Click(x, y);
    ScreenCapture cap;
    if (!testing::WaitForRegionChange(display_, before, shows, cap, 60s) || !testing::SettleRegion(display_, shows, cap)) {
      Artefact(what);
      FAIL() << what << " did not show\n" << morvo_->Log();
    }
  }
  // The list on the Setup tab: "Tools" first while the pages are closed
  // (the side panel there as it was before they were first opened).
  void OpenChartFunctions() {
    const ScreenCapture now = testing::CaptureScreen(display_, 1280, 1024);
    if (withoutPages_.pixels.empty()) withoutPages_ = now;
    if (!testing::RegionChanged(withoutPages_, now, kUnderChartFunctions)) {
      ClickAndWaitFor(kToolsX, kToolBarY, kSidePanelTop, "tool-pages");
      if (HasFatalFailure()) return;
    }
    Click(kSetupTabX, kSetupTabY);
    ScreenCapture cap;
    ASSERT_TRUE(testing::SettleRegion(display_, kSidePanelTop, cap)) << morvo_->Log();
    ClickAndWaitFor(kChartFunctionsX, kChartFunctionsY, kChartFunctionsList, "chart-functions");
  }
  // Whether the program's window of that class holds the keyboard: the
  // X input focus is on the top-level window of its caption.
  bool HasKeyboard(const char* cls) {
    const win::HWND w = win::FindWindow(cls, nullptr);
    if (w == 0) return false;
    const std::string caption = win::GetWindowText(w);
    return !caption.empty() && testing::FocusedWindowTitle(display_).rfind(caption, 0) == 0;
  }
  // Esc in `window` once it has the keyboard, and the wait until it has
  // gone; false (with what holds the keyboard in `why`) otherwise.
  bool EscapeCloses(const char* window, std::string& why) {
    if (!WaitUntil([&] { return HasKeyboard(window); }, 60s)) {
      why = "the window never got the keyboard; it is with \"" + testing::FocusedWindowTitle(display_) +
            "\" (the window's caption \"" + win::GetWindowText(win::FindWindow(window, nullptr)) + "\")";
      return false;
    }
    if (!testing::PressKeyOnScreen(display_, kKeyEscape)) {
      why = "Esc could not be sent";
      return false;
    }
    if (WaitUntil([&] { return !Shown(window, nullptr); }, 60s)) return true;
    why = "Esc in the window did not close it";
    return false;
  }
  void Artefact(const std::string& name) {
    testing::SaveScreenPpm(testing::CaptureScreen(display_, 1280, 1024),
                           std::string(KOVREN_ARTEFACT_DIR) + "/morvo3-operator-controls-" + name + ".ppm");
  }
  // The alarm port's output so far.
  const std::string& AlarmOut(const testing::Pty& port) {
    alarmOut_ += port.Read(1 << 16, 100);
    return alarmOut_;
  }

  testing::TempFolder folder_{"kovren-operator-controls"};
  std::unique_ptr<testing::Xvfb> xvfb_;
  std::unique_ptr<testing::ChildProcess> morvo_;
  std::string display_, alarmOut_;
};

// The GPS goes silent: its loss alarm is raised, and the acknowledge key
// answers it. With nothing left to acknowledge, a click on the alert box
// opens the alert list and a second closes it; the alert list button does
// the same; all while the alarm stands acknowledged.
TEST_F(MorvoOperatorControlsTest, AlertListReachableWithEveryAlertAcknowledgedUnderXvfb) {
  if (!testing::Xvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed";
  testing::Pty com1, alarmPort;
  ASSERT_TRUE(com1.ok() && alarmPort.ok());
  MakeDemo(com1, alarmPort);
  if (HasFatalFailure()) return;
  Start();
  if (HasFatalFailure()) return;

  // A few fixes, then silence.
  const std::string gga = WithNmeaChecksum("$GPGGA,120000,5905.000,N,01039.000,E,1,08,0.9,,M,,M,,");
  for (int i = 0; i < 5; ++i) {
    com1.Write(gga);
    com1.Drain(1000);
  }
  // The loss of position sensor 1 (any instance).
  constexpr int kLostPosition = 10263;
  const auto state = [&](int id) {
    for (const auto& [alert, letter] : AlertStates(AlarmOut(alarmPort)))
      if (alert.first == id) return letter;
    return '\0';
  };
  ASSERT_TRUE(WaitUntil([&] { return state(kLostPosition) == 'V'; }, 90s))
      << "no loss alarm of the GPS\n" << AlarmOut(alarmPort) << morvo_->Log();
  // The acknowledge key (the pointer over the chart, where the keys go).
  ASSERT_TRUE(testing::PointAtChart(display_, 500, 500)) << morvo_->Log();
  ASSERT_TRUE(WaitUntil(
      [&] {
        if (state(kLostPosition) == 'A') return true;
        testing::PressKeyOnScreen(display_, kKeySpace);
        return false;
      },
      120s))
      << "the alarm was not acknowledged\n" << AlarmOut(alarmPort);
  // Every alert the port reported is answered.
  for (const auto& [alert, letter] : AlertStates(AlarmOut(alarmPort)))
    ASSERT_NE(letter, 'V') << "alert " << alert.first << "/" << alert.second << " still unacknowledged";
  ASSERT_FALSE(Shown("TAlarmList", "Alert list"));

  Click(kAlertBoxX, kAlertBoxY);
  if (!WaitUntil([] { return Shown("TAlarmList", "Alert list"); }, 60s)) {
    Artefact("box-click");
    FAIL() << "a click on the alert box with every alert acknowledged did not open the alert list\n" << morvo_->Log();
  }
  // Each next click once the screen shows the last one's answer.
  ScreenCapture cap;
  const auto settled = [&] { return testing::SettleRegion(display_, kListBand, cap); };
  ASSERT_TRUE(settled());
  Artefact("alert-list");
  Click(kAlertBoxX, kAlertBoxY);
  EXPECT_TRUE(WaitUntil([] { return !Shown("TAlarmList", "Alert list"); }, 60s)) << "a second click did not close it";
  // The list button beside the box.
  ASSERT_TRUE(settled());
  Click(kAlertButtonX, kAlertButtonY);
  EXPECT_TRUE(WaitUntil([] { return Shown("TAlarmList", "Alert list"); }, 60s)) << "the alert list button";
  ASSERT_TRUE(settled());
  Click(kAlertButtonX, kAlertButtonY);
  EXPECT_TRUE(WaitUntil([] { return !Shown("TAlarmList", "Alert list"); }, 60s)) << "the alert list button, up";
  if (HasFailure()) Artefact("alert-list-end");
  EXPECT_EQ(state(kLostPosition), 'A') << "looking at the list changes no alert";
}

// The chart loader's location list reads as folder names on the window's
// light ground (the kernel controls take the window colours the host hands
// over), not as a black box.
TEST_F(MorvoOperatorControlsTest, ChartLoaderLocationListShowsItsFoldersUnderXvfb) {
  if (!testing::Xvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed";
  testing::Pty com1, alarmPort;
  ASSERT_TRUE(com1.ok() && alarmPort.ok());
  MakeDemo(com1, alarmPort);
  if (HasFatalFailure()) return;
  testing::ChildProcess medium({std::string(KOVREN_BIN_DIR) + "/MakeDemoChartMedium", folder_.str()}, Env(), ".",
                               Path("medium.log"));
  ASSERT_EQ(medium.WaitExit(120s).value_or(-1), 0) << medium.Log();
  Start();
  if (HasFatalFailure()) return;
  OpenChartFunctions();
  if (HasFatalFailure()) return;
  Click(kLoadChartsItemX, kLoadChartsItemY);
  if (!WaitUntil([] { return Shown("TCIMainWin", nullptr); }, 60s)) {
    Artefact("loader-location-list-open");
    FAIL() << "Load charts did not open the chart loader\n" << morvo_->Log();
  }
  // The list's part under its heading: folder names on a light ground.
  ScreenCapture cap;
  const auto listReads = [](const ScreenCapture& c) {
    int light = 0, dark = 0, all = 0;
    for (int y = 110; y < 360; ++y)
      for (int x = 10; x < 280; ++x, ++all) {
        const uint32_t p = c.At(x, y);
        const int lum = (((p >> 16) & 0xFF) * 3 + ((p >> 8) & 0xFF) * 6 + (p & 0xFF)) / 10;
        light += lum > 170;
        dark += lum < 100;
      }
    return light > all / 2 && dark > 60;
  };
  if (!testing::WaitForScreen(display_, listReads, cap, 60s))
    ADD_FAILURE() << "the loader's location list shows no folder names on a light ground";
  Artefact("loader-location-list");
}

// On the Safety page: a contour typed in range is taken (and saved); one
// beyond 1000 m and a draught that is no number are refused with a message
// in the message band, and the values before stay, in the program and in
// Pelagrin.ini. Then "Symb" opens its dialog and closes it again.
TEST_F(MorvoOperatorControlsTest, OutOfRangeSafetyValuesRefusedAndSymbClosesItsDialogUnderXvfb) {
  if (!testing::Xvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed";
  testing::Pty com1, alarmPort;
  ASSERT_TRUE(com1.ok() && alarmPort.ok());
  MakeDemo(com1, alarmPort);
  if (HasFatalFailure()) return;
  const util::TIniFile before(Path("Pelagrin.ini"));
  const int draught = before.ReadInteger("Setup", "draught", -1);
  ASSERT_GT(draught, 0);
  Start();
  if (HasFatalFailure()) return;
  const auto saved = [&](const char* section, const char* key) {
    return util::TIniFile(Path("Pelagrin.ini")).ReadInteger(section, key, -1);
  };

  // Each click once the side panel shows the last one's answer: on a
  // loaded machine a tab clicked before the tools page is drawn is missed.
  const auto clickAndSettle = [&](int x, int y) {
    const ScreenCapture before = testing::CaptureScreen(display_, 1280, 1024);
    Click(x, y);
    ScreenCapture panel;
    testing::WaitForRegionChange(display_, before, kSidePanelTop, panel, 60s);
    ASSERT_TRUE(testing::SettleRegion(display_, kSidePanelTop, panel));
  };
  clickAndSettle(kToolsX, kToolBarY);
  clickAndSettle(kSafetyTabX, kSafetyTabY);
  // Typed into an edit (its text selected first) and Enter.
  const auto type = [&](int y, const std::string& text) {
    Click(kEditX, y);
    ASSERT_TRUE(testing::TypeOnScreen(display_, "a", true));  // Ctrl+A
    ASSERT_TRUE(testing::TypeOnScreen(display_, text));
    ASSERT_TRUE(testing::PressKeyOnScreen(display_, kKeyReturn));
  };
  type(kContourY, "12");
  ASSERT_TRUE(WaitUntil([&] { return saved("MenuSetup", "safety") == 12; }, 120s))
      << "a contour of 12 m was not taken and saved\n" << morvo_->Log();
  ScreenCapture quiet;
  ASSERT_TRUE(testing::SettleRegion(display_, kMessageBand, quiet));

  struct Case {
    int y;
    const char* typed;
  } cases[] = {{kContourY, "1500"}, {kDraughtY, "abc"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    type(c.y, c.typed);
    ScreenCapture cap;
    if (!testing::WaitForRegionChange(display_, quiet, kMessageBand, cap, 60s)) {
      Artefact(std::string("refused-") + c.typed);
      ADD_FAILURE() << "no message in the message band";
    }
    // The save follows a change within a few seconds; none comes.
    std::this_thread::sleep_for(6s);
    EXPECT_EQ(saved("MenuSetup", "safety"), 12);
    EXPECT_EQ(saved("MenuSetup", "safety_depth"), 12);
    EXPECT_EQ(saved("Setup", "draught"), draught);
    // The next refusal's message differs from this one's.
    ASSERT_TRUE(testing::SettleRegion(display_, kMessageBand, quiet));
  }

  // The dialog's caption comes from the language file.
  Click(kSymbX, kToolBarY);
  if (!WaitUntil([] { return Shown("TSymbDlg", nullptr); }, 60s)) {
    Artefact("symb");
    FAIL() << "Symb did not open its dialog\n" << morvo_->Log();
  }
  Click(kSymbX, kToolBarY);
  if (!WaitUntil([] { return !Shown("TSymbDlg", nullptr); }, 60s)) {
    Artefact("symb-again");
    FAIL() << "a second press of Symb did not close the dialog";
  }
}

// In the search pattern dialog (Route, SAR) a leg of 5 NM is taken as it
// is typed; 50 NM is outside the field's range: Enter refuses it with a
// message under the dialog's buttons, and the 5 NM typed on the way goes
// back to the 0.5 NM from before the typing. The message goes with the
// next value taken.
TEST_F(MorvoOperatorControlsTest, SearchPatternRefusesALegOutsideItsRangeUnderXvfb) {
  if (!testing::Xvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed";
  testing::Pty com1, alarmPort;
  ASSERT_TRUE(com1.ok() && alarmPort.ok());
  MakeDemo(com1, alarmPort);
  if (HasFatalFailure()) return;
  Start();
  if (HasFatalFailure()) return;
  ClickAndWaitFor(kRouteX, kToolBarY, kRouteBar, "route-bar");
  if (HasFatalFailure()) return;
  Click(kSarX, kSarY);
  if (!WaitUntil([] { return Shown("TSarDlg", nullptr); }, 60s)) {
    Artefact("sar");
    FAIL() << "SAR did not open the search pattern dialog\n" << morvo_->Log();
  }
  ScreenCapture quiet;
  ASSERT_TRUE(testing::SettleRegion(display_, kSarRefusalBand, quiet));
  const auto type = [&](const std::string& text) {
    Click(kSarDistanceX, kSarDistanceY);
    ASSERT_TRUE(testing::TypeOnScreen(display_, "a", true));  // Ctrl+A
    ASSERT_TRUE(testing::TypeOnScreen(display_, text));
    ASSERT_TRUE(testing::PressKeyOnScreen(display_, kKeyReturn));
  };
  type("50");
  ScreenCapture refused;
  if (!testing::WaitForRegionChange(display_, quiet, kSarRefusalBand, refused, 60s)) {
    Artefact("sar-refused");
    FAIL() << "no message under the dialog's buttons";
  }
  Artefact("sar-refused");
  ASSERT_TRUE(testing::SettleRegion(display_, kSarRefusalBand, refused));
  type("2");
  ScreenCapture taken;
  if (!testing::WaitForRegionChange(display_, refused, kSarRefusalBand, taken, 60s)) {
    Artefact("sar-taken");
    FAIL() << "the message stayed after a value in range";
  }
  ASSERT_TRUE(testing::SettleRegion(display_, kSarRefusalBand, taken));
  EXPECT_FALSE(testing::RegionChanged(taken, quiet, kSarRefusalBand)) << "the band is empty again";
}

// The demo folder as a configured station has it for its chart loader:
// the demo scheme's administrator certificate trusted, and an S-63 medium
// in a drive folder. Chart functions / Load charts opens the loader on the
// medium, its load command loads the cell, and Esc closes the window.
TEST_F(MorvoOperatorControlsTest, ChartLoaderOpensOnTheDemoMediumAndLoadsItUnderXvfb) {
  if (!testing::Xvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed";
  testing::Pty com1, alarmPort;
  ASSERT_TRUE(com1.ok() && alarmPort.ok());
  MakeDemo(com1, alarmPort);
  if (HasFatalFailure()) return;
  testing::ChildProcess medium({std::string(KOVREN_BIN_DIR) + "/MakeDemoChartMedium", folder_.str()}, Env(), ".",
                               Path("medium.log"));
  ASSERT_EQ(medium.WaitExit(120s).value_or(-1), 0) << medium.Log();
  Start();
  if (HasFatalFailure()) return;

  OpenChartFunctions();
  if (HasFatalFailure()) return;
  ScreenCapture cap;
  const ScreenCapture before = testing::CaptureScreen(display_, 1280, 1024);
  Click(kLoadChartsItemX, kLoadChartsItemY);
  if (!WaitUntil([] { return Shown("TCIMainWin", nullptr); }, 60s)) {
    Artefact("loader");
    FAIL() << "Load charts did not open the chart loader\n" << morvo_->Log();
  }
  // The window's top: the first row it changed across the chart's middle.
  const auto windowTop = [&](const ScreenCapture& c) {
    for (int y = 0; y < 200; ++y) {
      int changed = 0;
      for (int x = 300; x < 900; ++x) changed += c.At(x, y) != before.At(x, y);
      if (changed > 300) return y;
    }
    return -1;
  };
  // The medium examined: its load command once the window stands at its
  // place under the tool bar (it comes up over it first) and stays as it
  // is.
  if (!testing::WaitForScreen(display_, [&](const ScreenCapture& c) { return windowTop(c) >= testing::kToolBar.y1 - 4; },
                              cap, 60s)) {
    Artefact("loader-place");
    FAIL() << "the loader window did not come to its place under the tool bar";
  }
  ASSERT_TRUE(testing::SettleRegion(display_, kLoaderWindow, cap));
  Artefact("loader-medium");
  const int top = windowTop(cap);
  ASSERT_GE(top, 0) << "the loader window is not over the chart";
  Click(kLoadCommandX, top + kLoadCommandBelowTop);
  const auto importLog = [&] {
    std::string log;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder_.path() / "Log", ec))
      if (e.path().filename().string().rfind("S63Import", 0) == 0) util::ReadFileString(e.path().string(), log);
    return log;
  };
  if (!WaitUntil([&] { return importLog().find("1 cells loaded, 0 refused") != std::string::npos; }, 120s)) {
    Artefact("loader-load");
    FAIL() << "the medium's cell was not loaded\n" << importLog() << morvo_->Log();
  }
  EXPECT_NE(importLog().find("Signatures checked under the certificate IHO"), std::string::npos) << importLog();
  // Loaded: Esc leaves the window.
  ASSERT_TRUE(testing::SettleRegion(display_, kLoaderWindow, cap));
  std::string why;
  if (!EscapeCloses("TCIMainWin", why)) {
    Artefact("loader-escape");
    FAIL() << "Esc did not close the chart loader: " << why << "\n" << morvo_->Log();
  }
}

// The chart windows without a button of their own to close them (a bridge
// station has no window manager to give them their close box) close with
// Esc: the chart library, the manual update window, the update order
// window and the INT-1 dictionary, each opened from Chart functions. "ENC update status" opens the
// report window.
TEST_F(MorvoOperatorControlsTest, ChartWindowsCloseWithEscUnderXvfb) {
  if (!testing::Xvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed";
  testing::Pty com1, alarmPort;
  ASSERT_TRUE(com1.ok() && alarmPort.ok());
  MakeDemo(com1, alarmPort);
  if (HasFatalFailure()) return;
  Start();
  if (HasFatalFailure()) return;
  struct Entry {
    int row;
    const char* window;
  } entries[] = {{1, "TFormCC"}, {3, "TFormMU"}, {4, "TCm93Update"}, {6, "TInt1Dic"}};
  for (const Entry& e : entries) {
    SCOPED_TRACE(e.window);
    OpenChartFunctions();
    if (HasFatalFailure()) return;
    Click(kLoadChartsItemX, ChartFunctionsItemY(e.row));
    if (!WaitUntil([&] { return Shown(e.window, nullptr); }, 60s)) {
      Artefact(std::string("open-") + e.window);
      FAIL() << "Chart functions did not open the window\n" << morvo_->Log();
    }
    std::string why;
    if (!EscapeCloses(e.window, why)) {
      Artefact(std::string("esc-") + e.window);
      FAIL() << "Esc did not close the window: " << why << "\n" << morvo_->Log();
    }
    // The keyboard is back with the main window before its list is opened
    // again: with the keyboard on no window the list a click opened did
    // not always come to the screen.
    if (!WaitUntil([&] { return HasKeyboard("TForm1"); }, 60s)) {
      Artefact(std::string("closed-") + e.window);
      FAIL() << "the main window did not get the keyboard back; it is with \""
             << testing::FocusedWindowTitle(display_) << "\"\n" << morvo_->Log();
    }
  }
  OpenChartFunctions();
  if (HasFatalFailure()) return;
  Click(kLoadChartsItemX, ChartFunctionsItemY(5));
  if (!WaitUntil([] { return Shown("TFormReport", nullptr); }, 60s)) {
    Artefact("enc-update-status");
    FAIL() << "ENC update status did not open the report window\n" << morvo_->Log();
  }
}

}  // namespace operator_controls
}  // namespace
}  // namespace kovren

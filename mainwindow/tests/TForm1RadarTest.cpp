// The radar overlay in the main window on the synthetic chart, against
// RadarSource on loopback: the overlay button starts the connection, the
// echoes of the island's coast appear over the chart at the island's
// pixels (upright and with the chart turned 30 degrees), standby and
// silence bring their messages, silence releases the button, and a new
// press reconnects.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "chartview/MapView.h"
#include "chartview/tests/ChartViewTestSupport.h"
#include "mainwindow/ChartEvents.h"
#include "mainwindow/OverlayPass.h"
#include "mainwindow/TForm1.h"
#include "platform/gdi/Gdi.h"
#include "platform/radar/RadarLibrary.h"
#include "platform/util/FileIo.h"
#include "platform/util/MainThread.h"
#include "platform/util/Paths.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TCanvas.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TPngImage.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/vcl/TTrackBar.h"
#include "platform/vcl/WinUser.h"
#include "platform/zeza/Geodesy.h"
#include "sensors/OutputThreads.h"
#include "shell/GlobalTables.h"
#include "shell/Settings.h"
#include "shell/StartupState.h"
#include "targets/RadarManager3.h"
#include "targets/RadarThreads.h"
#include "mainwindow/tests/StartedWindowFixture.h"
#include "testsupport/Ports.h"
#include "testsupport/RadarSourceProcess.h"

namespace kovren {
namespace {

using namespace vcl;
using Clock = std::chrono::steady_clock;

// The antenna south of the island, and the island's middle.
constexpr double kRadarLat = 59.0833, kRadarLon = 10.65;
constexpr double kIslandLat = 59.0965, kIslandLon = 10.651;  // below its name

class RadarWindowTest : public testing::StartedWindowTest {
 protected:
  RadarWindowTest() : StartedWindowTest("kovren-radarwindow") {}
  std::string ProgramFolder() const override { return charts_.path().string(); }
  std::string ProgramIni() const override {
    return "[ShipData]\r\nmmsi=257123450\r\nscreen_size=24\r\n[SelectedChartDBs]\r\n(S57)=1\r\n";
  }
  // The radar platform settings and the radar simulator, listening before
  // the window is made.
  void BeforeStart() override {
    const std::string folder = ProgramFolder();
    // A port of this test's own on the group, so tests running side by
    // side do not hear each other's radars.
    const int port = kovren::testing::FreeLoopbackPort(SOCK_DGRAM);
    ASSERT_NE(port, 0);
    WriteProgramFile("Platform.ini", "[Radar]\r\nGroup=239.255.31.3\r\nPort=" + std::to_string(port) +
                                         "\r\nInterface=127.0.0.1\r\n");
    WriteProgramFile("scene.txt",
                     "radar 59.0833 10.65\n"
                     "area 230 59.095 10.640 59.093 10.652 59.100 10.658 59.104 10.646\n");
    RadarThread::SettlePauseMs = 1200;
    RadarThread::PollPeriodMs = 300;
    source_ = std::make_unique<kovren::testing::RadarSourceProcess>(
        KOVREN_BIN_DIR "/RadarSource",
        std::vector<std::string>{"--scene", folder + "/scene.txt", "--platform-ini", folder + "/Platform.ini",
                                 "--period-ms", "1000", "--sweeps", "1024", "--range-code", "6"},
        folder + "/source.log");
    ASSERT_TRUE(source_->WaitFor("ready", 30000)) << source_->Output();
  }
  void SetUp() override {
    ASSERT_TRUE(charts_.ok()) << charts_.error();
    StartWindow();
    if (HasFatalFailure()) return;
    ReleaseViewHold();
    ASSERT_NE(RadarManager, nullptr) << "made with the views";
    view_ = form_->mainView();
    // The own ship (dead reckoning) at the antenna; the view follows it.
    OwnShipState.positionMode = 2;
    PositionSources[2].pos = GeoPoint{deg2nrm(kRadarLon), deg2nrm(kRadarLat)};
    PositionSources[2].fixWord = 11;
    form_->UpdateOwnShip();
    OwnShipState.radarAntenna1 = GeoPoint{deg2nrm(kRadarLon), deg2nrm(kRadarLat)};
    view_->BeginUpdate();
    const GeoPoint centre{deg2nrm(kRadarLon), deg2nrm(kRadarLat + 0.008)};
    view_->CenterAt(&centre);
    view_->SetScale(25000, 0);
    view_->EndUpdate(false);
  }
  void TearDown() override {
    const bool made = form_ != nullptr;
    StopWindow();
    if (made) {
      EXPECT_EQ(RadarManager, nullptr) << "deleted with the window";
    }
    RadarThread::SettlePauseMs = 5000;
    RadarThread::PollPeriodMs = 5000;
  }
  // Runs the main thread's work (posted tasks, the ticks) until `done`.
  // The 1 s tick also comes as soon as a radar message waits for it: the
  // message state is one slot, and on a busy machine a later state could
  // replace it before the next second's tick took it.
  template <class Pred>
  bool Run(Pred done, int ms = 60000) {
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    auto lastSecond = Clock::now();
    while (!done()) {
      if (Clock::now() > end) return false;
      util::MainThread::Drain();
      form_->iTimers1Timer1(nullptr);
      if (Clock::now() - lastSecond > std::chrono::seconds(1) || ChartEvents.radarOverlayState.load() != -1) {
        lastSecond = Clock::now();
        form_->iTimers1Timer3(nullptr);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
  }
  // The front scene's pixel at a position (0x00RRGGBB), or ~0u.
  uint32_t FrontPixel(double lat, double lon) {
    TBitmap front;
    front.PixelFormat = pf32bit;
    const RECT r = ClientRect();
    front.SetSize(r.right, r.bottom);
    if (!view_->CopyFrontScene(front.Canvas->Handle, 0, 0)) return ~0u;
    POINT p{};
    if (!GeoToScreen(view_, GeoPoint{deg2nrm(lon), deg2nrm(lat)}, &p)) return ~0u;
    const COLORREF c = GetPixel(front.Canvas->Handle, p.x, p.y);
    return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
  }
  // The chart picture the window shows, at a position (0x00RRGGBB), or ~0u.
  uint32_t PicturePixel(double lat, double lon) {
    POINT p{};
    if (!GeoToScreen(view_, GeoPoint{deg2nrm(lon), deg2nrm(lat)}, &p)) return ~0u;
    TBitmap* chart = form_->chartPicture()->chartBitmap();
    if (p.x < 0 || p.y < 0 || p.x >= chart->Width || p.y >= chart->Height) return ~0u;
    const COLORREF c = GetPixel(chart->Canvas->Handle, p.x, p.y);
    return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
  }
  RECT ClientRect() {
    RECT r{};
    GetClientRect(view_->window(), &r);
    return r;
  }
  // True once the front scene shows the main view's state.
  bool FrontShowsView() {
    Scene::Key k;
    if (!view_->FrontSceneState(&k, nullptr, nullptr)) return false;
    return k.centre.x == view_->centre.x && k.centre.y == view_->centre.y &&
           k.scale == static_cast<int32_t>(view_->scale) && k.rotation == view_->rotation();
  }
  // Waits for a frame of the current view state, then for the echoes.
  bool EchoOnTheIsland(uint32_t chartColour) {
    return Run([&] {
      const uint32_t now = FrontPixel(kIslandLat, kIslandLon);
      return now != ~0u && now != chartColour;
    });
  }
  void SaveScreenshot(const std::string& path) {
    TBitmap front;
    front.PixelFormat = pf32bit;
    const RECT r = ClientRect();
    front.SetSize(r.right, r.bottom);
    ASSERT_TRUE(view_->CopyFrontScene(front.Canvas->Handle, 0, 0));
    TPngImage png;
    png.Assign(&front);
    png.SaveToFile(path);
  }

  test::ChartFolder charts_;
  std::unique_ptr<kovren::testing::RadarSourceProcess> source_;
  MapView* view_ = nullptr;
};

TEST_F(RadarWindowTest, EchoesOfTheCoastOverTheChartAndTheMessages) {
  // The chart alone first.
  ASSERT_TRUE(Run([&] { return FrontShowsView() && !view_->Drawing(); }));
  const uint32_t land = FrontPixel(kIslandLat, kIslandLon);
  const uint32_t sea = FrontPixel(kRadarLat - 0.004, kRadarLon - 0.01);

  // The manager takes the own ship's heading as the overlay goes on.
  OwnShipState.heading = 45;
  form_->RadarBtn->Down = true;
  form_->RadarExecute(form_->RadarBtn);
  EXPECT_TRUE(form_->pnRadar->Visible);
  EXPECT_DOUBLE_EQ(RadarManager->ShipHeadingRad, deg2rad(45.0));
  ASSERT_TRUE(Run([&] { return form_->pnRadarMsg->Visible && form_->pnRadarMsg->Caption.get() == "Radar overlay connecting"; }))
      << form_->pnRadarMsg->Visible << " \"" << form_->pnRadarMsg->Caption.get() << "\" " << source_->Output();
  ASSERT_TRUE(Run([&] { return view_->radarOverlayMode() != 0; })) << source_->Output();
  ASSERT_TRUE(EchoOnTheIsland(land)) << "land " << std::hex << land << " now " << FrontPixel(kIslandLat, kIslandLon)
                                     << std::dec << ", echo builds " << RadarManager->DrawThread()->Passes;
  // The message is hidden by the main thread when the radar reports
  // transmitting, which may come a moment after the first echoes.
  EXPECT_TRUE(Run([&] { return !form_->pnRadarMsg->Visible; })) << "transmitting hides the message";
  // The window shows them too: each turn's echoes come into the front scene
  // without a new chart frame, and the chart picture takes them from there.
  EXPECT_TRUE(Run([&] {
    const uint32_t shown = PicturePixel(kIslandLat, kIslandLon);
    return shown != ~0u && shown != land;
  })) << "the window still shows " << std::hex << PicturePixel(kIslandLat, kIslandLon);
  // Open sea beside the antenna shows no echo.
  EXPECT_EQ(FrontPixel(kRadarLat - 0.004, kRadarLon - 0.01), sea);
  SaveScreenshot(charts_.path().string() + "/radar-overlay.png");
  if (const char* keep = std::getenv("KOVREN_RADAR_SCREENSHOT"))
    std::filesystem::copy_file(charts_.path() / "radar-overlay.png", keep,
                               std::filesystem::copy_options::overwrite_existing);

  // The chart turned 30 degrees: the echoes follow the island.
  view_->BeginUpdate();
  view_->SetRotation(30);
  view_->EndUpdate(false);
  ASSERT_TRUE(Run([&] {
    const uint32_t now = FrontPixel(kIslandLat, kIslandLon);
    return view_->rotation() == 30 && !view_->Drawing() && now != ~0u && now != land;
  }));

  // Standby: the echoes go, the message comes.
  source_->Command("standby");
  ASSERT_TRUE(Run([&] { return form_->pnRadarMsg->Visible && form_->pnRadarMsg->Caption.get() == "Radar is in Stand-by"; }));
  ASSERT_TRUE(Run([&] { return view_->radarOverlayMode() == 0; }));
  EXPECT_TRUE(form_->RadarBtn->Down) << "standby keeps the button";
  // Transmitting again, then silent: the connection is lost and the
  // button released.
  source_->Command("transmit");
  ASSERT_TRUE(Run([&] { return view_->radarOverlayMode() != 0; }));
  source_->Command("silent");
  ASSERT_TRUE(Run([&] { return !form_->RadarBtn->Down; }));
  ASSERT_TRUE(Run([&] {
    return form_->pnRadarMsg->Visible && form_->pnRadarMsg->Caption.get() == "Radar overlay lost connection to radar";
  }));
  EXPECT_FALSE(form_->pnRadar->Visible);
  EXPECT_TRUE(RadarManager->Stopped);

  // The radar back and the button pressed again: it reconnects.
  source_->Command("transmit");
  // Heard again (its host datagram comes once a second) before the press:
  // a search that finds nothing is not retried by itself.
  ASSERT_TRUE(Run([&] {
    int16_t hosts = 0;
    return radar::GetSensorHostCount(&hosts) == radar::kOk && hosts > 0;
  }));
  form_->RadarBtn->Down = true;
  form_->RadarExecute(form_->RadarBtn);
  // Only the host search runs again, so "connecting" may be replaced by
  // the connection within the same second: the overlay is what shows it.
  ASSERT_TRUE(Run([&] { return view_->radarOverlayMode() != 0 && !form_->pnRadarMsg->Visible; }));
  EXPECT_FALSE(RadarManager->Stopped);
  EXPECT_TRUE(form_->RadarBtn->Down);
}

// The overlay's switches (high-light and transparency) and its message
// stand at the chart's bottom left, the message right of the switches:
// none lies under the alert box in the chart's top left corner.
TEST_F(RadarWindowTest, TheSwitchesStandAtTheBottomLeftClearOfTheAlertBox) {
  form_->RadarBtn->Down = true;
  form_->RadarExecute(form_->RadarBtn);
  ASSERT_TRUE(form_->pnRadar->Visible);
  form_->pnRadarMsg->Visible = true;
  const auto screenRect = [&](TControl* c) {
    return TRect(form_->MapPanel->Left + c->Left, form_->MapPanel->Top + c->Top,
                 form_->MapPanel->Left + c->Left + c->Width, form_->MapPanel->Top + c->Top + c->Height);
  };
  const auto overlaps = [](const TRect& a, const TRect& b) {
    return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
  };
  const TRect switches = screenRect(form_->pnRadar), message = screenRect(form_->pnRadarMsg);
  const TRect alertBox = screenRect(form_->Notice);
  EXPECT_EQ(switches.Bottom, ScreenHeight) << "on the bottom line";
  EXPECT_EQ(message.Bottom, ScreenHeight);
  EXPECT_EQ(switches.Left, form_->MapPanel->Left.get());
  EXPECT_EQ(message.Left, switches.Right) << "the message right of the switches";
  for (const TRect& r : {switches, message}) EXPECT_FALSE(overlaps(r, alertBox)) << r.Top;
  // Both sliders are inside their panel.
  for (TControl* slider : {static_cast<TControl*>(form_->slRadarHiLi), static_cast<TControl*>(form_->slRadarTrans)})
    EXPECT_LE(slider->Top + slider->Height, form_->pnRadar->Height);
  // Each switch names its positions under it, left to right, inside the
  // panel: the echo colours and the transparency steps.
  const struct {
    TTrackBar* slider;
    std::vector<std::string> names;
  } switchesNamed[] = {{form_->slRadarHiLi, {"Rd", "Lo", "Hi"}},
                       {form_->slRadarTrans, {"4", "5", "6", "7", "8", "9", "10"}}};
  for (const auto& sw : switchesNamed) {
    std::vector<std::string> names;
    int lastLeft = -1;
    for (int i = 0; i < form_->pnRadar->ControlCount; ++i) {
      auto* label = dynamic_cast<TLabel*>(form_->pnRadar->Controls[i]);
      if (!label || label->Top != sw.slider->Top + sw.slider->Height) continue;
      names.push_back(label->Caption.get());
      EXPECT_GT(label->Left.get(), lastLeft) << label->Caption.get();
      lastLeft = label->Left;
      EXPECT_GE(label->Left.get(), 0);
      EXPECT_LE(label->Left + label->Width, form_->pnRadar->Width.get());
      EXPECT_LE(label->Top + label->Height, form_->pnRadar->Height.get());
    }
    EXPECT_EQ(names, sw.names);
  }
  form_->RadarBtn->Down = false;
  form_->RadarExecute(form_->RadarBtn);
}

// Stage 1 run again (the settings reloaded) makes new views: the earlier
// manager, connected and drawing into the earlier main view, is freed
// before that view goes; the new manager starts off and connects with the
// new main view.
TEST_F(RadarWindowTest, StageOneRunAgainFreesTheEarlierManager) {
  // A token the earlier manager holds for as long as it lives (set before
  // its threads run).
  auto token = std::make_shared<int>(0);
  const std::weak_ptr<int> earlierAlive = token;
  RadarManager->StatusCallback = [token, status = RadarManager->StatusCallback](
                                     int code, int stage, int error, int reserved, const std::string& text) {
    return status(code, stage, error, reserved, text);
  };
  token.reset();
  form_->RadarBtn->Down = true;
  form_->RadarExecute(form_->RadarBtn);
  ASSERT_TRUE(Run([&] { return view_->radarOverlayMode() != 0; })) << source_->Output();
  ASSERT_TRUE(Run([&] { return RadarManager->DrawThread() && RadarManager->DrawThread()->Passes > 0; }));

  StopOutputThreads();
  StartupInitialisationDone = false;
  SettingsLoaded = false;
  StartupComplete = false;
  form_->iTimers1Timer3(nullptr);
  ASSERT_TRUE(StartupComplete);
  EXPECT_TRUE(earlierAlive.expired()) << "the earlier manager is freed";
  ASSERT_NE(RadarManager, nullptr);
  EXPECT_FALSE(RadarManager->HasView());
  EXPECT_FALSE(form_->RadarBtn->Down);
  EXPECT_FALSE(form_->RadarBtn2->Down);
  EXPECT_FALSE(form_->pnRadar->Visible);

  ReleaseViewHold();
  view_ = form_->mainView();
  view_->BeginUpdate();
  const GeoPoint centre{deg2nrm(kRadarLon), deg2nrm(kRadarLat + 0.008)};
  view_->CenterAt(&centre);
  view_->SetScale(25000, 0);
  view_->EndUpdate(false);
  form_->RadarBtn->Down = true;
  form_->RadarExecute(form_->RadarBtn);
  EXPECT_TRUE(Run([&] { return view_->radarOverlayMode() != 0; })) << source_->Output();
}

// A lost connection both releases the button (100 ms tick) and shows its
// message (1 s tick); whichever tick comes first, the message stays.
TEST_F(RadarWindowTest, LostConnectionMessageStaysWhicheverTickComesFirst) {
  for (const bool secondTickFirst : {false, true}) {
    SCOPED_TRACE(secondTickFirst ? "1 s tick first" : "100 ms tick first");
    form_->RadarBtn->Down = true;
    ChartEvents.radarOverlayState = 99;
    ChartEvents.radarOffRequest = true;
    if (secondTickFirst) form_->iTimers1Timer3(nullptr);
    form_->iTimers1Timer1(nullptr);
    if (!secondTickFirst) form_->iTimers1Timer3(nullptr);
    EXPECT_FALSE(form_->RadarBtn->Down);
    EXPECT_FALSE(form_->pnRadar->Visible);
    EXPECT_TRUE(form_->pnRadarMsg->Visible);
    EXPECT_EQ(form_->pnRadarMsg->Caption.get(), "Radar overlay lost connection to radar");
    // The operator's own release takes it away.
    form_->RadarBtn->Down = false;
    form_->RadarExecute(form_->RadarBtn);
    EXPECT_FALSE(form_->pnRadarMsg->Visible);
  }
}

}  // namespace
}  // namespace kovren

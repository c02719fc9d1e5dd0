// The main window's chart picture and overlay pass on a started window:
// the own-ship sign on the composed picture, passes asked for off the
// main thread, and a main view whose drawing thread is held inside a frame
// while the 100 ms ticks and view changes go on.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

#include "charts/forms/TCm93Update.h"
#include "chartview/MapView.h"
#include "chartview/tests/ChartViewTestSupport.h"
#include "mainwindow/ChartEvents.h"
#include "mainwindow/ColourScheme.h"
#include "mainwindow/OverlayPass.h"
#include "mainwindow/OwnShipLayers.h"
#include "mainwindow/SafetyChoices.h"
#include "mainwindow/TForm1.h"
#include "platform/gdi/Gdi.h"
#include "platform/util/FileIo.h"
#include "platform/util/MainThread.h"
#include "platform/util/Paths.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TCanvas.h"
#include "platform/vcl/TCustomControl.h"
#include "platform/zeza/Geodesy.h"
#include "sensors/OutputThreads.h"
#include "shell/GlobalTables.h"
#include "shell/Settings.h"
#include "shell/StartupInitialisation.h"
#include "shell/StartupState.h"
#include "mainwindow/tests/StartedWindowFixture.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/Pump.h"
#include "testsupport/TempFolder.h"

namespace kovren {
namespace {

using namespace vcl;
using Clock = std::chrono::steady_clock;

// Waits until `pred` holds (polled every 2 ms), a minute at most.
bool WaitUntil(const std::function<bool()>& pred) {
  return kovren::testing::WaitUntil(pred, std::chrono::seconds(60), std::chrono::milliseconds(2));
}

void ResetStartup() {
  ScreenWidth = 1280;
  ScreenHeight = 1024;
  UseToolBar2 = false;
  ServiceMode = false;
  StartupComplete = false;
  MainLoopReady = false;
  StartupInitialisationDone = false;
  SettingsLoaded = false;
  StartupFailed = false;
  OwnShipState = OwnShip_typ{};
  for (auto& r : PositionSources) r = PosSource_typ{};
  ChartDragging = false;
  CursorMode = 0;
  DragOffset = POINT{0, 0};
}

// A window started on an empty station (no chart set): the views exist
// and show their background.
// True once the view's front scene shows its state.
bool FrontShows(MapView* v) {
  Scene::Key k;
  if (!v->FrontSceneState(&k, nullptr, nullptr)) return false;
  return k.centre.x == v->centre.x && k.centre.y == v->centre.y && k.scale == static_cast<int32_t>(v->scale) &&
         k.rotation == v->rotation();
}

class OverlayWindowTest : public testing::StartedWindowTest {
 protected:
  OverlayWindowTest() : StartedWindowTest("kovren-overlay") {}
  void SetUp() override {
    StartWindow();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(ChartsReady);
  }
  void TearDown() override {
    StopWindow();
    EXPECT_FALSE(ChartsReady);
  }
  // Own ship by dead reckoning at 59 N 10.65 E.
  void PlaceOwnShip() {
    OwnShipState.positionMode = 2;
    PositionSources[2].pos = GeoPoint{deg2nrm(10.65), deg2nrm(59.09)};
    PositionSources[2].fixWord = 11;
    form_->UpdateOwnShip();
  }

};

// The own-ship update composes the picture: the two-circle sign lies at
// the own ship's pixel of the main view, and the copy reached MapBox.
TEST_F(OverlayWindowTest, OwnShipUpdateDrawsTheSignAtTheShipsPixel) {
  form_->ShowNewMainFrame();
  MainChartPicture* picture = form_->chartPicture();
  ASSERT_EQ(picture->renders, 1u);
  const uint64_t passes = picture->passes;
  PlaceOwnShip();
  ASSERT_TRUE(form_->positionKnown);
  EXPECT_GT(picture->passes, passes) << "the update ran a pass";
  POINT expect{};
  ASSERT_TRUE(GeoToScreen(form_->mainView(), OwnShipPoint, &expect));
  EXPECT_EQ(OwnShipPixel.x, expect.x);
  EXPECT_EQ(OwnShipPixel.y, expect.y);
  ASSERT_GT(picture->overlayBitmap()->Width, expect.x + 20) << expect.x << "," << expect.y;
  ASSERT_GT(picture->overlayBitmap()->Height, expect.y + 20) << expect.x << "," << expect.y;
  ASSERT_GT(expect.x, 20);
  ASSERT_GT(expect.y, 20);
  ASSERT_LT(ScreenMm(3, 12), 20) << "a 24 inch screen";
  TCanvas* c = picture->overlayBitmap()->Canvas;
  const TColor ships = static_cast<TColor>(OverlayColour(zeza::s52::SHIPS));
  const int r2 = ScreenMm(3, 12);
  EXPECT_EQ(static_cast<TColor>(c->Pixels[expect.x - r2][expect.y]), ships);
  EXPECT_EQ(static_cast<TColor>(c->Pixels[expect.x][expect.y - r2]), ships);
  EXPECT_NE(static_cast<TColor>(c->Pixels[expect.x][expect.y]), ships);
  // The chart bitmap itself holds no overlay.
  EXPECT_NE(static_cast<TColor>(picture->chartBitmap()->Canvas->Pixels[expect.x - r2][expect.y]), ships);
}

// A pass asked for on another thread draws nothing there; it runs once on
// the main thread, full when any of the requests was full.
TEST_F(OverlayWindowTest, PassesFromAnotherThreadRunOnceOnTheMainThread) {
  form_->ShowNewMainFrame();
  MainChartPicture* picture = form_->chartPicture();
  util::MainThread::Drain();
  const uint64_t passes = picture->passes;
  std::thread poll([&] {
    for (int i = 0; i < 5; ++i) {
      form_->DrawOverlays(false);
      form_->DrawOverlays(i == 2);
    }
  });
  poll.join();
  EXPECT_EQ(picture->passes, passes) << "nothing drawn off the main thread";
  EXPECT_EQ(picture->queuedRequests.load(), 10u);
  util::MainThread::Drain();
  EXPECT_EQ(picture->passes, passes + 1);
  util::MainThread::Drain();
  EXPECT_EQ(picture->passes, passes + 1);
  EXPECT_EQ(picture->TakeRequest(), -1);
}

// A chart redraw request (handlers that changed what the chart shows) is
// rendered by the next 100 ms tick, and only once.
TEST_F(OverlayWindowTest, RequestedChartRedrawIsRenderedByTheNextTick) {
  form_->ShowNewMainFrame();
  MainChartPicture* picture = form_->chartPicture();
  MapView* view = form_->mainView();
  ASSERT_NE(view, nullptr);
  // The start-up's own frames first: drawn, and shown by the ticks.
  ASSERT_TRUE(WaitUntil([&] { return view->FrontSceneCurrent() && !view->Drawing(); }));
  uint64_t renders = 0;
  for (int i = 0; i < 20 && renders != picture->renders; ++i) {
    renders = picture->renders;
    form_->iTimers1Timer1(nullptr);
  }
  ASSERT_EQ(picture->renders, renders) << "the ticks keep rendering";
  form_->RequestChartRedraw(0);
  form_->iTimers1Timer1(nullptr);
  EXPECT_FALSE(form_->chartRedrawRequested);
  EXPECT_EQ(picture->renders, renders + 1) << "the request was dropped";
  // A frame the view still draws (on a loaded machine the start-up's last
  // one can come late) is shown once by the next tick; then the ticks stop
  // rendering: the request is not repeated.
  ASSERT_TRUE(WaitUntil([&] { return view->FrontSceneCurrent() && !view->Drawing(); }));
  form_->iTimers1Timer1(nullptr);
  const uint64_t settled = picture->renders;
  for (int i = 0; i < 3; ++i) form_->iTimers1Timer1(nullptr);
  EXPECT_EQ(picture->renders, settled) << "the request keeps rendering";
}

// The vendor update window's moved-chart flag: the next render clears it
// and sets the zoom buttons' level from the view's scale (the first level
// not below it, 18 at most); without the flag the level stays.
TEST_F(OverlayWindowTest, ChartMovedByTheVendorWindowSetsTheScaleLevelOnce) {
  form_->ShowNewMainFrame();
  MapView* view = form_->mainView();
  ASSERT_NE(view, nullptr);
  auto window = std::make_unique<TCm93Update>(nullptr);
  Cm93Update = window.get();
  struct { uint32_t scale; int level; } const cases[] = {
      {22000, 6}, {22001, 7}, {2000, 1}, {1500, 0}, {5000000, 17},
  };
  for (const auto& c : cases) {
    view->SetScale(c.scale, 0);
    ASSERT_NEAR(view->GetScale(), c.scale, 0.5);
    form_->scaleLevel = 3;
    Cm93Update->movedChart = true;
    form_->RenderChart();
    EXPECT_FALSE(Cm93Update->movedChart) << c.scale;
    EXPECT_EQ(form_->scaleLevel, c.level) << c.scale;
    form_->scaleLevel = 3;
    form_->RenderChart();
    EXPECT_EQ(form_->scaleLevel, 3) << "without the flag the level stays: " << c.scale;
  }
  Cm93Update = nullptr;
}

// While the chart is dragged in pan mode nothing is rendered: each pass
// shows the old picture shifted by the drag with a CHGRF margin, and the
// next render after the drag puts the picture back. Without a scale a pass
// draws nothing.
TEST_F(OverlayWindowTest, DragShowsTheOldPictureShifted) {
  form_->ShowNewMainFrame();
  MainChartPicture* picture = form_->chartPicture();
  TCanvas* chart = picture->chartBitmap()->Canvas;
  chart->Brush->Color = clRed;
  chart->Brush->Style = bsSolid;
  chart->FillRect(TRect(100, 100, 140, 130));  // a mark on the picture
  ChartDragging = true;
  CursorMode = 0;
  DragOffset = POINT{50, 30};
  const uint64_t renders = picture->renders;
  form_->RenderChart();
  EXPECT_EQ(picture->renders, renders) << "no render during the drag";
  form_->DrawOverlays(false);
  TCanvas* overlay = picture->overlayBitmap()->Canvas;
  const TColor margin = static_cast<TColor>(OverlayColour(zeza::s52::CHGRF));
  EXPECT_EQ(static_cast<TColor>(overlay->Pixels[10][10]), margin);
  EXPECT_EQ(static_cast<TColor>(overlay->Pixels[160][140]), clRed) << "the mark moved with the drag";
  EXPECT_NE(static_cast<TColor>(overlay->Pixels[110][110]), clRed);
  ChartDragging = false;
  form_->RenderChart();
  EXPECT_EQ(DragOffset.x, 0);
  EXPECT_EQ(picture->renders, renders + 1);
  ChartDisplay.chartScale = 0;
  const uint64_t passes = picture->passes;
  form_->DrawOverlays(true);
  EXPECT_EQ(picture->passes, passes);
}

// A request queued by a thread after the window is gone does nothing.
// The chart conversions the overlays and the second tick use hold the main
// view: they go with the window, so that nothing converts through a view
// that is gone.
TEST_F(OverlayWindowTest, TheChartConversionsGoWithTheWindow) {
  form_->ShowNewMainFrame();
  ASSERT_TRUE(ChartDisplay.toScreen && ChartDisplay.fromScreen);
  StopWindow();
  EXPECT_FALSE(ChartDisplay.toScreen);
  EXPECT_FALSE(ChartDisplay.fromScreen);
}

TEST(OverlayWindowEndTest, QueuedPassAfterTheWindowIsGoneDoesNothing) {
  testing::TempFolder folder("kovren-overlay");
  util::SetProgramFolder(folder.str());
  ResetStartup();
  auto* form = new TForm1(nullptr);
  std::thread([&] { form->DrawOverlays(true); }).join();
  form->Free();
  util::MainThread::Drain();  // the task finds the picture gone
  util::SetProgramFolder("");
}

// The drawing thread stops at its first drawing step until opened.
class Gate {
 public:
  void Arm() {
    std::lock_guard<std::mutex> g(m_);
    armed_ = true;
    open_ = false;
    held_ = false;
  }
  void Pass() {
    std::unique_lock<std::mutex> g(m_);
    if (!armed_) return;
    held_ = true;
    cv_.wait(g, [&] { return open_; });
    armed_ = false;
  }
  bool Held() {
    std::lock_guard<std::mutex> g(m_);
    return held_ && !open_;
  }
  void Open() {
    std::lock_guard<std::mutex> g(m_);
    open_ = true;
    cv_.notify_all();
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  bool armed_ = false, open_ = false, held_ = false;
};

// The window on a station with the synthetic chart set: the main view
// draws on its own thread.
class HeldFrameTest : public testing::StartedWindowTest {
 protected:
  HeldFrameTest() : StartedWindowTest("kovren-heldframe") {}
  std::string ProgramFolder() const override { return charts_.path().string(); }
  std::string ProgramIni() const override {
    return "[ShipData]\r\nmmsi=257123450\r\n[SelectedChartDBs]\r\n(S57)=1\r\n";
  }
  void SetUp() override {
    ASSERT_TRUE(charts_.ok()) << charts_.error();
    StartWindow();
    if (HasFatalFailure()) return;
    ReleaseViewHold();
    ASSERT_EQ(form_->mainView()->UpdateLockCount(), 0);
  }
  void TearDown() override {
    gate_.Open();
    StopWindow();
  }
  // True once the front scene shows the main view's state.
  bool FrontShowsView() { return FrontShows(form_->mainView()); }

  test::ChartFolder charts_;
  Gate gate_;
};

// With the main view's drawing thread held inside a frame, 100 changes of
// scale, centre and rotation are each taken at once and the 100 ms ticks
// go on with their passes over the last picture (the gate opens only after
// the loop: a tick that waited for the frame would never return). Once the
// thread goes on, the next tick shows the last state.
TEST_F(HeldFrameTest, TicksGoOnWhileAFrameIsHeldAndTheLastStateIsShown) {
  MapView* view = form_->mainView();
  view->BeginUpdate();
  GeoPoint start{deg2nrm(10.65), deg2nrm(59.09)};
  view->CenterAt(&start);
  view->SetScale(30000, 0);
  view->EndUpdate(false);
  ASSERT_TRUE(WaitUntil([&] { return FrontShowsView() && !view->Drawing(); }));
  form_->iTimers1Timer1(nullptr);
  MainChartPicture* picture = form_->chartPicture();
  ASSERT_GE(picture->renders, 1u) << "the tick took the new frame";

  view->SetDrawStepObserver([this](int) { gate_.Pass(); });
  gate_.Arm();
  view->Refresh();
  ASSERT_TRUE(WaitUntil([&] { return gate_.Held(); })) << "the drawing thread never reached its drawing steps";
  const uint64_t presented = view->FramesPresented();
  int ticks = 0;
  form_->onTickStep = [&](const char* step) { ticks += std::string(step) == "sensor input"; };
  const uint64_t passes = picture->passes;
  for (int i = 1; i <= 100; ++i) {
    view->BeginUpdate();
    view->SetScale(20000 + 97 * i, 0);
    GeoPoint c{deg2nrm(10.64 + 0.0002 * i), deg2nrm(59.085 + 0.0001 * i)};
    view->CenterAt(&c);
    view->SetRotation(static_cast<double>(i % 360) * 3.0);
    view->EndUpdate(false);
    EXPECT_EQ(view->rotation(), (i % 360) * 3.0) << "the change is taken at once";
    form_->iTimers1Timer1(nullptr);
    form_->DrawOverlays(false);  // a mouse move over the chart
  }
  EXPECT_EQ(ticks, 100);
  EXPECT_GE(picture->passes, passes + 100);
  EXPECT_TRUE(gate_.Held()) << "the frame ended while held";
  EXPECT_EQ(view->FramesPresented(), presented);

  view->SetDrawStepObserver(nullptr);
  gate_.Open();
  ASSERT_TRUE(WaitUntil([&] { return FrontShowsView() && !view->Drawing(); }));
  EXPECT_GE(view->FramesDropped(), 1u) << "the held frame was for an old state";
  ASSERT_TRUE(WaitUntil([&] { return ChartEvents.mainViewFrameReady.load(); }));
  const uint64_t renders = picture->renders;
  form_->iTimers1Timer1(nullptr);
  EXPECT_EQ(picture->renders, renders + 1);
  EXPECT_EQ(ChartDisplay.chartRotation, 300.0f);
  EXPECT_EQ(ChartDisplay.chartScale, 20000 + 9700);
  // The chart picture is the front scene of the last state (outside the
  // scale indicator at the left edge and the depth unit label at the
  // bottom right corner, which the info overlay draws on it).
  TBitmap front;
  front.PixelFormat = pf32bit;
  front.SetSize(picture->chartBitmap()->Width, picture->chartBitmap()->Height);
  ASSERT_TRUE(view->CopyFrontScene(front.Canvas->Handle, 0, 0));
  int differ = 0;
  for (int y = 0; y < front.Height; y += 9)
    for (int x = 0; x < front.Width; x += 9) {
      if (x < 40 || (x > front.Width - 120 && y > front.Height - 50)) continue;
      differ += static_cast<TColor>(front.Canvas->Pixels[x][y]) !=
                static_cast<TColor>(picture->chartBitmap()->Canvas->Pixels[x][y]);
    }
  EXPECT_EQ(differ, 0);
}

// On a station with its chart, day, dusk and night switch the views'
// palette (the next frame's sea is drawn in that palette's colours) and the
// program's own colours, which follow the chart colours of the palette.
TEST_F(HeldFrameTest, DayDuskAndNightSwitchTheViewsPaletteAndTheProgramsColours) {
  MapView* view = form_->mainView();
  view->BeginUpdate();
  GeoPoint sea{deg2nrm(10.62), deg2nrm(59.07)};  // deep water of the demo cell
  view->CenterAt(&sea);
  view->SetScale(30000, 0);
  view->EndUpdate(false);
  Settings.pres_mode = 0;
  std::vector<COLORREF> seaColours, faces;
  for (int mode : {kColourDay, kColourDusk, kColourNight}) {
    SCOPED_TRACE(mode);
    form_->SetColourMode(mode);
    EXPECT_EQ(CurrentColourMode, mode);
    ASSERT_TRUE(WaitUntil([&] { return !view->Drawing(); }));
    const uint64_t presented = view->FramesPresented();
    view->Refresh();
    ASSERT_TRUE(WaitUntil([&] { return view->FramesPresented() > presented && !view->Drawing(); }));
    TBitmap front;
    front.PixelFormat = pf32bit;
    const int w = form_->MapBox->Width, h = form_->MapBox->Height;
    front.SetSize(w, h);
    ASSERT_TRUE(view->CopyFrontScene(front.Canvas->Handle, 0, 0));
    seaColours.push_back(static_cast<TColor>(front.Canvas->Pixels[w / 2][h / 2]));
    faces.push_back(GetSysColor(COLOR_BTNFACE));
  }
  EXPECT_NE(seaColours[0], seaColours[2]) << "night sea differs from day sea";
  EXPECT_NE(seaColours[0], seaColours[1]);
  EXPECT_NE(faces[0], faces[2]);
  EXPECT_LT(GetRValue(faces[2]) + GetGValue(faces[2]) + GetBValue(faces[2]),
            GetRValue(faces[0]) + GetGValue(faces[0]) + GetBValue(faces[0]))
      << "the night face is darker";
}

// The start-up starts the overview's look-ahead worker on its 2 s period
// and gives both views the stored look-ahead time and corridor half-width
// (the safety page's first items here: 10 s, 1 m).
TEST_F(HeldFrameTest, StartUpStartsTheLookAheadCheckOfTheViews) {
  MapView* over = form_->overview();
  ASSERT_NE(over, nullptr);
  ASSERT_NE(over->dangerWorker(), nullptr);
  EXPECT_TRUE(over->dangerWorker()->Running());
  EXPECT_EQ(over->dangerWorker()->waitPeriod.load(), 2000);
  EXPECT_EQ(over->dangerWorker()->parameter.load(), 10.0);
  EXPECT_DOUBLE_EQ(over->corridorHalfWidth(), 1 / 1852.0);
  EXPECT_DOUBLE_EQ(form_->mainView()->corridorHalfWidth(), 1 / 1852.0);
  EXPECT_EQ(form_->mainView()->displayCategoryFlag(), Settings.routeHighlightSwitch);
  // The choices' tables: an index outside a list takes its nearest item.
  const struct {
    int index;
    int32_t seconds;
    double halfWidth;
  } choices[] = {{-1, 10, 1 / 1852.0}, {3, 60, 20 / 1852.0}, {7, 300, 0.1}, {11, 1200, 1.0}, {12, 1800, 1.0}, {40, 1800, 1.0}};
  for (const auto& c : choices) {
    EXPECT_EQ(LookAheadSecondsForChoice(c.index), c.seconds) << c.index;
    EXPECT_DOUBLE_EQ(CorridorHalfWidthForChoice(c.index), c.halfWidth) << c.index;
  }
}

}  // namespace
}  // namespace kovren

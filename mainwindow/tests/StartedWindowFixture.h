// The started main window the painting tests draw on (offscreen): a fresh
// program folder with a configured ship and the symbol sheet, the process
// state the window reads reset, the window made, shown and taken through
// the start-up's first tick, its own timers then off (a test runs the
// ticks it needs); by default its main view centred at 59 N 10.6 E at
// 1:50,000 (scale level 8) and drawn. Fixtures derive from it and add
// their own state before and after: their program folder (a chart folder),
// its settings files and the process state before the start, the form
// between its making and its showing.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "chartview/MapView.h"
#include "mainwindow/OverlayPass.h"
#include "mainwindow/TForm1.h"
#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "platform/instruments/TiTimers.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TCanvas.h"
#include "platform/zeza/Geodesy.h"
#include "sensors/OutputThreads.h"
#include "shell/GlobalTables.h"
#include "shell/StartupInitialisation.h"
#include "shell/StartupState.h"
#include "testsupport/TempFolder.h"
#include "testsupport/WindowPump.h"

namespace kovren::testing {

class StartedWindowTest : public ::testing::Test {
 protected:
  explicit StartedWindowTest(const char* folderName) : folder_(folderName) {}

  void SetUp() override {
    StartWindow();
    if (HasFatalFailure()) return;
    CentreMainView();
  }
  void TearDown() override { StopWindow(); }

  // The form between its making and its showing (windows the program makes
  // right after the main window).
  virtual void FormMade() {}
  // The program folder's Pelagrin.ini.
  virtual std::string ProgramIni() const { return "[ShipData]\r\nmmsi=257123450\r\nscreen_size=24\r\n"; }
  // Process state a fixture sets after the common reset, before the window
  // is made (the program folder is set then: further files go there).
  virtual void BeforeStart() {}
  // The program folder: a fresh empty one unless the fixture brings its own
  // (a chart folder).
  virtual std::string ProgramFolder() const { return folder_.str(); }
  // Whether the window is shown before its first tick (a fixture may start
  // it unshown, as the program does before its main form appears).
  virtual bool ShowsWindow() const { return true; }

  void StartWindow() {
    ASSERT_TRUE(folder_.ok());
    const std::string folder = ProgramFolder();
    util::SetProgramFolder(folder);
    ScreenWidth = 1280;
    ScreenHeight = 1024;
    UseToolBar2 = false;
    ServiceMode = false;
    StartupComplete = MainLoopReady = StartupInitialisationDone = SettingsLoaded = StartupFailed = false;
    OwnShipState = OwnShip_typ{};
    for (auto& r : PositionSources) r = PosSource_typ{};
    ChartDragging = false;
    CursorMode = 0;
    DragOffset = POINT{0, 0};
    BeforeStart();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(util::WriteFileAtomic(folder + "/Pelagrin.ini", ProgramIni()).ok());
    std::filesystem::copy_file(KOVREN_SYMBOL_SHEET, folder + "/symbols4.bmp",
                               std::filesystem::copy_options::overwrite_existing);
    form_ = new TForm1(nullptr);
    FormMade();
    if (ShowsWindow()) form_->Show();
    MainLoopReady = true;
    form_->iTimers1Timer3(nullptr);
    ASSERT_TRUE(StartupComplete);
    // The window's own timers held: a test runs the ticks it needs itself.
    // (The ticks of the clock would come at whatever step a test has
    // reached, on a busy machine at many, and take back or count on what
    // the test has just set.) Each timer keeps its own switch, which the
    // window reads as the main loop's state.
    form_->iTimers1->Enabled = false;
    form_->iThreadTimers1->Enabled = false;
  }

  // The start-up's next 1 s tick, which releases the views' hold from the
  // first (their frames are drawn from then on).
  void ReleaseViewHold() {
    form_->iTimers1Timer3(nullptr);
    ASSERT_NE(form_->mainView(), nullptr);
  }

  // The main view at (lat, lon) and `scale`, with the window's scale level;
  // on a shown window, drawn there.
  void CentreMainView(double lat = 59.0, double lon = 10.6, int scale = 50000, int level = 8) {
    MapView* view = form_->mainView();
    view->BeginUpdate();
    GeoPoint centre{deg2nrm(lon), deg2nrm(lat)};
    view->CenterAt(&centre);
    view->SetScale(scale, 0);
    view->EndUpdate(false);
    if (ShowsWindow()) WaitForMainFrame();
    // After the frame: a frame the window takes sets the level from its
    // scale.
    form_->scaleLevel = level;
  }

  // Waits until the main view has drawn the frame of its state now at the
  // window's size, asked for as the window's paint asks for it (the views
  // are held until the start-up's next tick, and offscreen no paint comes
  // while the test runs): the chart picture a test makes next copies that
  // frame. (Before a frame of the window's size the copy would leave the
  // last picture in place, with what was drawn over it.)
  void WaitForMainFrame() {
    MapView* view = form_->mainView();
    vcl::TBitmap scratch;
    scratch.PixelFormat = vcl::pf32bit;
    scratch.SetSize(1, 1);
    view->Paint(scratch.Canvas->Handle);
    EXPECT_TRUE(WaitForViewFrame(view)) << "no frame of the main view";
  }

  void StopWindow() {
    StopOutputThreads();
    MainLoopReady = false;
    if (form_) form_->Free();
    form_ = nullptr;
    util::SetProgramFolder("");
  }
  // Writes `text` into the program folder's file `name`.
  void WriteProgramFile(const std::string& name, const std::string& text) {
    ASSERT_TRUE(util::WriteFileAtomic(ProgramFolder() + "/" + name, text).ok());
  }

  // The main view's pixel of `g`.
  POINT Px(const GeoPoint& g) {
    POINT p{};
    EXPECT_TRUE(GeoToScreen(form_->mainView(), g, &p));
    return p;
  }

  // Pixels of `token`'s overlay colour in the square of half size `half`
  // around `c` on the composition bitmap.
  int CountOverlay(POINT c, int half, zeza::s52::Colour token) {
    vcl::TCanvas* canvas = form_->chartPicture()->overlayBitmap()->Canvas;
    const vcl::TColor want = static_cast<vcl::TColor>(OverlayColour(token));
    int n = 0;
    for (int y = c.y - half; y <= c.y + half; ++y)
      for (int x = c.x - half; x <= c.x + half; ++x) n += static_cast<vcl::TColor>(canvas->Pixels[x][y]) == want;
    return n;
  }

  vcl::ScriptedDialogs dialogs_;
  TempFolder folder_;
  TForm1* form_ = nullptr;
};

}  // namespace kovren::testing

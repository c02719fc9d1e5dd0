// The NAVTEX messages' marks in the program: the main window on the sample
// chart with its NAVTEX button down and the NAVTEX window's hooks filled by
// the program. A chart click on a message's mark opens the message in the
// NAVTEX window; a click beside it, or with the button up, does not.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <thread>

#include "chartview/MapView.h"
#include "chartview/tests/ChartViewTestSupport.h"
#include "mainwindow/ChartPointer.h"
#include "mainwindow/TForm1.h"
#include "platform/util/FileIo.h"
#include "platform/util/MainThread.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/vcl/TStringGrid.h"
#include "platform/zeza/Geodesy.h"
#include "program/ToolInfoFormsLink.h"
#include "shell/NavtexStore.h"
#include "shell/Settings.h"
#include "shell/SettingsBlock.h"
#include "shell/StartupState.h"
#include "tools/forms/TNavtexDlg.h"

namespace kovren {
namespace {

class NavtexMarksLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(charts_.ok()) << charts_.error();
    const std::string folder = charts_.path().string();
    StartupComplete = MainLoopReady = StartupInitialisationDone = SettingsLoaded = StartupFailed = false;
    ASSERT_TRUE(util::WriteFileAtomic(folder + "/Pelagrin.ini",
                                      "[SelectedChartDBs]\r\n(S57)=1\r\n[Setup]\r\nshow_navtex=1\r\n")
                    .ok());
    std::filesystem::copy_file(std::string(KOVREN_BIN_DIR) + "/symbols4.bmp", folder + "/symbols4.bmp",
                               std::filesystem::copy_options::overwrite_existing);
    for (navtexmsgtyp& m : NavtexTable) m = navtexmsgtyp{};
    Form1 = new TForm1(nullptr);
    Form1->Show();
    MainLoopReady = true;
    Form1->iTimers1Timer3(nullptr);
    ASSERT_TRUE(StartupComplete);
    Form1->iTimers1Timer3(nullptr);  // the views' hold released
    NavtexDlg = new TNavtexDlg(nullptr);
    InstallToolInfoFormsHooks();
    Settings.show_navtex = 1;
    SettingsBlock.mainWindow.nt_all = 1;
    view_ = Form1->mainView();
    ASSERT_NE(view_, nullptr);
    view_->BeginUpdate();
    view_->CenterAt(&centre_);
    view_->SetScale(30000, 0);
    view_->EndUpdate(false);
  }
  void TearDown() override {
    MainLoopReady = false;
    if (NavtexDlg) NavtexDlg->Hide();
    delete NavtexDlg;
    NavtexDlg = nullptr;
    if (Form1) Form1->Free();
    Form1 = nullptr;
    for (navtexmsgtyp& m : NavtexTable) m = navtexmsgtyp{};
    SettingsBlock.mainWindow.nt_all = 0;
    NavtexLink = {};
  }
  bool RunUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      util::MainThread::Drain();
      Form1->iTimers1Timer1(nullptr);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
  }

  test::ChartFolder charts_{false, ""};
  const GeoPoint centre_{deg2nrm(10.65), deg2nrm(59.0915)};
  MapView* view_ = nullptr;
};

TEST_F(NavtexMarksLinkTest, AClickOnAMarkOpensItsMessage) {
  ASSERT_TRUE(ChartClickLink.navtexPick) << "the program fills the pick";
  navtexmsgtyp& m = NavtexTable[299];
  std::strncpy(m.code, "NA12", 4);
  m.pos = centre_;
  m.keep = true;  // kept: shown on the chart though no list was built yet
  m.received = 1;
  m.text = "ZCZC NA12\nGALE WARNING\nNNNN";
  Form1->NavtexBtn->Down = true;
  ASSERT_TRUE(RunUntil([&] { return view_->FramesPresented() > 0; }));
  Form1->ShowNewMainFrame();  // the marks' screen points on this picture
  POINT p{};
  ASSERT_TRUE(GeoToScreen(view_, centre_, &p));
  EXPECT_FALSE(ChartClickLink.navtexPick(POINT{p.x + 40, p.y})) << "beside the mark";
  EXPECT_FALSE(NavtexDlg->Visible);
  Form1->NavtexBtn->Down = false;
  EXPECT_FALSE(ChartClickLink.navtexPick(p)) << "the marks are off with the button";
  Form1->NavtexBtn->Down = true;
  ASSERT_TRUE(ChartClickLink.navtexPick(POINT{p.x + 5, p.y - 5}));
  EXPECT_TRUE(NavtexDlg->Visible);
  EXPECT_EQ(NavtexDlg->ShownMessage(), 299);
  EXPECT_EQ(NavtexDlg->MessageOfRow(NavtexDlg->Grid->Row), 299);
}

}  // namespace
}  // namespace kovren

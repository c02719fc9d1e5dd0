// The display settings windows as morvo3 joins them to its main window:
// every form made and every hook installed by the program's own entry
// steps, the main window started over a small chart. The danger highlight
// dialog's anti-grounding words and the user settings load reach the main
// view with the route word only while the route results are listed; the
// default command leaves the display test mode entered from the keyboard;
// a language switch leaves a hidden route generator as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "alerts/forms/TAlarmDlg.h"
#include "alerts/forms/TAlarmList.h"
#include "chartview/MapView.h"
#include "chartview/forms/TDngHighlightDlg.h"
#include "chartview/tests/ChartViewTestSupport.h"
#include "links/forms/TCRoutesDlg.h"
#include "mainwindow/TForm1.h"
#include "mainwindow/TWaypointPanel.h"
#include "platform/util/FileIo.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TPageControl.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/vcl/WinUser.h"
#include "program/ProgramEntry.h"
#include "shell/Settings.h"
#include "shell/StartupState.h"
#include "texts/forms/TDefaultsWin.h"

namespace kovren {
namespace {

using namespace vcl;

class DisplaySettingsLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(charts_.ok()) << charts_.error();
    const std::string folder = charts_.path().string();
    StartupComplete = MainLoopReady = StartupInitialisationDone = SettingsLoaded = StartupFailed = false;
    ASSERT_TRUE(util::WriteFileAtomic(folder + "/Pelagrin.ini", "[SelectedChartDBs]\r\n(S57)=1\r\n").ok());
    std::filesystem::copy_file(std::string(KOVREN_BIN_DIR) + "/symbols4.bmp", folder + "/symbols4.bmp",
                               std::filesystem::copy_options::overwrite_existing);
    CreateProgramForms();
    InstallProgramHandlers();
    ASSERT_NE(Form1, nullptr);
    Form1->Show();
    MainLoopReady = true;
    Form1->iTimers1Timer3(nullptr);
    ASSERT_TRUE(StartupComplete);
    Form1->iTimers1Timer3(nullptr);
    view_ = Form1->mainView();
    ASSERT_NE(view_, nullptr);
    saved_ = Settings;
  }
  void TearDown() override {
    MainLoopReady = false;
    ScreenTestMode = false;
    if (AlarmDlg) AlarmDlg->page = 0;
    vcl::Application->Finalize();
    Settings = saved_;
  }

  test::ChartFolder charts_;
  MapView* view_ = nullptr;
  Settings_typ saved_;
};

// The route word goes with a new anti-grounding word from the dialog's
// anti-grounding tab while the anti-grounding alert dialog lists route
// results, not because the alert list shows an alert.
TEST_F(DisplaySettingsLinkTest, AntiGroundingHighlightsCarryTheRouteWordOnlyWithRouteResultsListed) {
  ASSERT_NE(DngHighlightDlg, nullptr);
  ASSERT_NE(AlarmDlg, nullptr);
  Settings.routeHighlightSwitch = false;
  Settings.route_highlight = 0x10;
  Settings.agnd_highlight = 0;
  DngHighlightDlg->tabMain->ActivePageIndex = 1;
  DngHighlightDlg->Show();
  DngHighlightDlg->tabMainChange(nullptr);
  struct Case {
    const char* what;
    bool dialogShown;
    int page;
    int32_t routeWord;
  };
  const Case cases[] = {
      {"the alert dialog hidden", false, 1, 0},
      {"the alert dialog on its anti-grounding page", true, 0, 0},
      {"the alert dialog listing route 1's results", true, 1, 0x10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AlarmDlg->page = c.page;
    AlarmDlg->Visible = c.dialogShown;
    // Each click changes the word, so the dialog applies it.
    DngHighlightDlg->ckNavHaz->Checked = !DngHighlightDlg->ckNavHaz->Checked;
    EXPECT_EQ(view_->highlightFlags(), Settings.agnd_highlight);
    EXPECT_EQ(view_->dangerHighlightMode(), c.routeWord);
  }
  AlarmDlg->Visible = false;
  DngHighlightDlg->Hide();
}

// The user settings load's highlight step hands the main view the same
// pair: the route word while routes are always highlighted (the course
// deviation panel hidden) or while the anti-grounding alert dialog lists
// route results; otherwise none.
TEST_F(DisplaySettingsLinkTest, UserSettingsLoadHandsTheHighlightWordsOnByTheDialogsRule) {
  ASSERT_NE(DefaultsWin, nullptr);
  ASSERT_NE(AlarmDlg, nullptr);
  if (Form1->WpPanel) Form1->WpPanel->Visible = false;
  const std::string folder = charts_.path().string() + "/user_settings";
  std::filesystem::create_directories(folder);
  struct Case {
    const char* always;
    bool routeResultsListed;
    int32_t routeWord;
  };
  for (const Case c : {Case{"0", true, 0x24}, Case{"0", false, 0}, Case{"1", false, 0x24}}) {
    SCOPED_TRACE(std::string(c.always) + (c.routeResultsListed ? ", route results listed" : ""));
    AlarmDlg->page = 1;
    AlarmDlg->Visible = c.routeResultsListed;
    const std::string file = folder + "/watch.kovcfg";
    ASSERT_TRUE(util::WriteFileAtomic(file, std::string("[MenuSetup]\r\nagnd_highlight=6\r\nroute_highlight=36\r\n"
                                                         "route_highlight_always=") +
                                                 c.always + "\r\n")
                    .ok());
    ScriptedDialogs dialogs;
    dialogs.AnswerFile(file);
    dialogs.Answer(IDYES);
    DefaultsWin->ShowPage(1);
    DefaultsWin->ButtonUserLoadClick(DefaultsWin->ButtonUserLoad);
    EXPECT_EQ(view_->highlightFlags(), 6);
    EXPECT_EQ(view_->dangerHighlightMode(), c.routeWord);
  }
  AlarmDlg->Visible = false;
}

// Display test mode from the keyboard (Ctrl+Alt+Shift+T), the defaults
// window from Ctrl+D, then Confirm: the test mode ends, the frame is back
// and the letter keys move the chart again instead of drawing test
// pictures.
TEST_F(DisplaySettingsLinkTest, ConfirmLeavesTheDisplayTestModeEnteredFromTheKeyboard) {
  ASSERT_NE(DefaultsWin, nullptr);
  WORD key = 'T';
  Form1->FormKeyDown(nullptr, key, TShiftState() << ssCtrl << ssAlt << ssShift);
  ASSERT_TRUE(ScreenTestMode);
  EXPECT_FALSE(Form1->MainPanel->Visible);
  key = 'D';
  Form1->FormKeyDown(nullptr, key, TShiftState() << ssCtrl);
  ASSERT_TRUE(DefaultsWin->Visible) << "Ctrl+D opens the defaults window";
  EXPECT_FALSE(Form1->pnScreenTest->Visible) << "no test picture was drawn";
  DefaultsWin->btnSetDefault->Click();
  EXPECT_FALSE(ScreenTestMode);
  EXPECT_TRUE(Form1->MainPanel->Visible);
  EXPECT_FALSE(Form1->ckHideX->Checked);
  key = 'A';
  Form1->FormKeyDown(nullptr, key, TShiftState());
  EXPECT_FALSE(Form1->pnScreenTest->Visible) << "A draws no test picture any more";
}

// A language switch leaves a hidden route generator window as it is (its
// height and the keyboard layout belong to it while it is shown).
TEST_F(DisplaySettingsLinkTest, ALanguageSwitchLeavesAHiddenRouteGeneratorAlone) {
  ASSERT_NE(CRoutesDlg, nullptr);
  ASSERT_FALSE(CRoutesDlg->Visible);
  CRoutesDlg->ClientHeight = 333;
  Form1->cmbLanguageChange(nullptr);
  EXPECT_EQ(CRoutesDlg->ClientHeight.get(), 333);
}

}  // namespace
}  // namespace kovren

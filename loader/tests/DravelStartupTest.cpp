// The chart loader program's pieces in the process: the key lock sequence,
// the splash, the choice of the loading mode and the QUIT buttons of the
// loader window in the program.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <string>
#include <vector>

#include "charts/LoaderFlags.h"
#include "charts/forms/TCIMainWin.h"
#include "chartview/KernelAccess.h"
#include "loader/DravelForms.h"
#include "loader/DravelStartup.h"
#include "platform/util/FileIo.h"
#include "platform/util/MainThread.h"
#include "platform/util/Paths.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TImage.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TPageControl.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/WinUser.h"
#include "platform/win/KeyLockLibrary.h"
#include "platform/win/Registry.h"
#include "platform/zeza/GeoDatabaseEnumerator.h"
#include "platform/zeza/controls/TDirAx.h"
#include "platform/zeza/tools/S57CellWriter.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/TempFolder.h"

namespace kovren::loader {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> g_keyLockCalls;
int32_t g_ctrlAltDelAnswer = 1;

win::KeyLockLibrary RecordingKeyLock() {
  win::KeyLockLibrary k;
  k.setSwitch = [](int32_t n, int32_t on) {
    g_keyLockCalls.push_back("26 " + std::to_string(n) + " " + std::to_string(on));
    return 0;
  };
  k.lockKey = [](int32_t w, int32_t key, int32_t mods, int32_t on) {
    g_keyLockCalls.push_back("23 " + std::to_string(w) + " " + std::to_string(key) + " " + std::to_string(mods) +
                             " " + std::to_string(on));
    return 0;
  };
  k.canLockCtrlAltDel = [] {
    g_keyLockCalls.push_back("8");
    return g_ctrlAltDelAnswer;
  };
  k.unlockAll = [] {
    g_keyLockCalls.push_back("20");
    return 0;
  };
  return k;
}

// The calls of the run's key lock, in order (desktop window 501, taskbar
// 502; ordinal 20 comes at the end of the run, not here).
const std::vector<std::string> kLockCalls = {
    "26 1 1", "26 2 1", "26 7 1", "23 0 0 8 1", "23 0 27 2 1", "23 0 115 1 1", "23 0 9 1 1", "23 0 27 1 1",
    "23 0 93 0 1", "23 0 13 1 1", "23 501 0 255 1", "23 502 0 255 1", "8"};

TEST(DravelKeyLockTest, CombinationsInOrderAndCtrlAltDelOnlyWhenTheLibraryCan) {
  for (int32_t answer : {1, 0}) {
    SCOPED_TRACE(answer);
    g_keyLockCalls.clear();
    g_ctrlAltDelAnswer = answer;
    LockSystemKeys(RecordingKeyLock(), 501, 502);
    std::vector<std::string> expected = kLockCalls;
    if (answer) expected.push_back("23 0 46 3 1");
    EXPECT_EQ(g_keyLockCalls, expected);
  }
}

TEST(DravelKeyLockTest, ALibraryWithoutAnEntryOrMissingIsNamed) {
  std::string error;
  EXPECT_FALSE(win::KeyLockLibrary::Load("NoSuchLock.dll", &error));
  EXPECT_NE(error.find("NoSuchLock.dll"), std::string::npos) << error;
  // The panel driver simulator has other entries only.
  error.clear();
  EXPECT_FALSE(win::KeyLockLibrary::Load(std::string(KOVREN_BIN_DIR) + "/libtfkb.so", &error));
  EXPECT_NE(error.find("has no entry DWLG_Ordinal26_SetSwitch"), std::string::npos) << error;
  auto sim = win::KeyLockLibrary::Load(std::string(KOVREN_BIN_DIR) + "/keylock-sim/libDWLGINA2.so", &error);
  ASSERT_TRUE(sim) << error;
  EXPECT_TRUE(sim->setSwitch && sim->lockKey && sim->canLockCtrlAltDel && sim->unlockAll);
}

TEST(DravelSplashTest, LinesKeepUpAndContinue) {
  TfrmSplash splash(nullptr);
  EXPECT_EQ(splash.ClientWidth.get(), 439);
  EXPECT_EQ(splash.ClientHeight.get(), 401);
  EXPECT_EQ(splash.Image1->Height.get(), 286);
  EXPECT_EQ(splash.LabelAppName->Caption.get(), "Kovren Chart Loader");
  EXPECT_EQ(splash.txVer->Caption.get(), "Ver. 2.8.3.0");
  EXPECT_FALSE(splash.PanelContinue->Visible);
  EXPECT_EQ(splash.ButtonContinue->Caption.get(), "Continue");
  splash.Show();
  splash.AddStartupMessage("Initializing S-63 Manager...", false);
  EXPECT_FALSE(splash.KeepUp);
  EXPECT_FALSE(splash.PanelContinue->Visible);
  splash.AddStartupMessage("WARNING: something", true);
  splash.AddStartupMessage("Ready", false);
  EXPECT_TRUE(splash.KeepUp) << "a later line does not clear the keep-up";
  EXPECT_TRUE(splash.PanelContinue->Visible);
  EXPECT_EQ(splash.MemoInfo->Lines->Text.get(),
            "Starting application...\r\nInitializing S-63 Manager...\r\nWARNING: something\r\nReady\r\n");
  splash.ButtonContinue->Click();
  EXPECT_FALSE(splash.Visible);
}

class LoadingModeTest : public ::testing::Test {
 protected:
  LoadingModeTest() { util::SetProgramFolder(tmp_.str()); }
  ~LoadingModeTest() override {
    NavtorLoadingMode = false;
    util::SetProgramFolder("");
    CheckSdkVersion();
  }
  void WriteIni(const std::string& text) { std::ofstream(tmp_ / "Pelagrin.ini", std::ios::binary) << text; }
  // The SDK as installed: its configuration naming a converter that exists.
  void InstallSdk() {
    fs::create_directories(tmp_ / "NavtorSDK");
    std::ofstream(tmp_ / "NavtorSDK" / "sdk_config.xml")
        << "<navtor_sdk><global><version><sdk_version>1.5.2</sdk_version></version></global><tools>"
           "<s57_senc_converter>" KOVREN_BIN_DIR "/Dravel</s57_senc_converter></tools></navtor_sdk>";
  }
  kovren::testing::TempFolder tmp_{"dravel-mode"};
};

TEST_F(LoadingModeTest, SettingAndSdkDecideTheMode) {
  const char* kBox = "Configured Navtor chart loading mode is not available\nReverting to Z-Eza chart loading mode.";
  struct Case {
    const char* name;
    const char* ini;  // null: no file
    bool sdk;
    bool navtor;
    bool box;
  } cases[] = {
      {"no settings file", nullptr, true, false, false},
      {"no key", "[Setup]\r\nother=1\r\n", true, false, false},
      {"off", "[Setup]\r\nuse_navtor_sdk=0\r\n", true, false, false},
      {"on with the SDK", "[Setup]\r\nuse_navtor_sdk=1\r\n", true, true, false},
      {"on without the SDK", "[Setup]\r\nuse_navtor_sdk=1\r\n", false, false, true},
      {"off without the SDK", "[Setup]\r\nuse_navtor_sdk=0\r\n", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(tmp_ / "NavtorSDK");
    fs::remove(tmp_ / "Pelagrin.ini");
    if (c.ini) WriteIni(c.ini);
    if (c.sdk) InstallSdk();
    NavtorLoadingMode = !c.navtor;  // the choice sets it either way
    vcl::ScriptedDialogs dialogs;
    ChooseChartLoadingMode();
    EXPECT_EQ(NavtorLoadingMode.load(), c.navtor);
    ASSERT_EQ(dialogs.Requests.size(), c.box ? 1u : 0u);
    if (c.box) {
      EXPECT_EQ(dialogs.Requests[0].caption, "Brisca");
      EXPECT_EQ(dialogs.Requests[0].text, kBox);
      EXPECT_TRUE(dialogs.Requests[0].flags & MB_SYSTEMMODAL);
    }
  }
}

TEST(DravelQuitTest, QuitButtonsCloseTheLoaderWindowExceptDuringALoad) {
  kovren::testing::TempFolder tmp("dravel-quit");
  util::SetProgramFolder(tmp.str());
  ChartLoaderVariant.dravel = true;
  ChartLoaderVariant.endProgram = [] {};
  {
    vcl::ScriptedDialogs dialogs;
    TCIMainWin w(nullptr);
    ASSERT_NE(w.ButtonQuit, nullptr);
    ASSERT_NE(w.ButtonQuitFinalize, nullptr);
    EXPECT_EQ(w.ButtonQuitFinalize->Caption.get(), "QUIT");
    for (const char* caption : {"ABORT", "Aborted"}) {
      SCOPED_TRACE(caption);
      w.Show();
      w.PageControlMain->ActivePage = w.TabProcessing;
      w.ButtonProcessingStop->Caption = caption;
      w.ButtonQuit->Click();
      EXPECT_TRUE(w.Visible) << "a running load keeps the window";
    }
    w.ButtonProcessingStop->Caption = "Return";
    w.ButtonQuit->Click();
    EXPECT_FALSE(w.Visible);
    w.Show();
    w.PageControlMain->ActivePage = w.TabFinalize;
    w.ButtonQuitFinalize->Click();
    EXPECT_FALSE(w.Visible);
  }
  ChartLoaderVariant = {};
  util::SetProgramFolder("");
}

}  // namespace
}  // namespace kovren::loader

namespace kovren::loader {
namespace {

// Waits, serving the main thread, until the load ends.
bool WaitForDravelLoadEnd(TCIMainWin* w) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < deadline) {
    util::MainThread::Drain();
    if (!LoaderBusy && w->ButtonProcessingStop->Caption.get() == "Return") return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

// An S-57 exchange set loaded in the program's loader window: QUIT while it
// loads leaves the window, the set lands in "(S57)", and QUIT afterwards
// closes the window.
TEST(DravelQuitTest, QuitDuringAnS57LoadIsRefusedAndTheSetLandsInS57) {
  kovren::testing::TempFolder tmp("dravel-s57");
  util::SetProgramFolder(tmp.str());
  win::RegWriteString(win::HKEY_LOCAL_MACHINE, zeza::kDatabaseEnumKey, "InstallFolder", (tmp / "dbs").string());
  const fs::path set = tmp / "set" / "ENC_ROOT";
  fs::create_directories(set);
  std::string description;
  ASSERT_TRUE(util::ReadFileString(std::string(KOVREN_SOURCE_DIR) + "/platform/zeza/tools/sample-cell.txt",
                                   description).ok());
  auto written = zeza::tools::WriteS57Cells(description, set.string());
  ASSERT_TRUE(written) << written.error();
  ChartLoaderVariant.dravel = true;
  ChartLoaderVariant.endProgram = [] {};
  {
    vcl::ScriptedDialogs dialogs;  // the start-up's certificate warning
    TCIMainWin w(nullptr);
    ASSERT_FALSE(w.InitFailed);
    w.Show();
    // The folder list starts where the program was started: here the set.
    const fs::path before = fs::current_path();
    fs::current_path(tmp / "set");
    StartFolderList(w);
    fs::current_path(before);
    EXPECT_EQ(w.DirListCD->Path(), (tmp / "set").string());
    ASSERT_EQ(w.PageControlChartRight->ActivePage.get(), w.TabChartS57);
    w.ButtonLoadChartsS57->Click();
    // The load thread's first step shows the processing page.
    ASSERT_TRUE(kovren::testing::WaitUntil(
        [&] {
          util::MainThread::Drain();
          return w.PageControlMain->ActivePage.get() == w.TabProcessing;
        },
        std::chrono::seconds(30)));
    ASSERT_EQ(w.ButtonProcessingStop->Caption.get(), "ABORT");
    w.ButtonQuit->Click();
    EXPECT_TRUE(w.Visible) << "QUIT is refused while the load runs";
    ASSERT_TRUE(WaitForDravelLoadEnd(&w)) << w.MemoProcessing->Lines->Text.get();
    EXPECT_NE(w.MemoProcessing->Lines->Text.get().find("into chart database (S57)"), std::string::npos);
    EXPECT_TRUE(zeza::FindInstalledDatabase("(S57)").has_value());
    w.ButtonQuit->Click();
    EXPECT_FALSE(w.Visible);
  }
  ChartLoaderVariant = {};
  util::SetProgramFolder("");
}

}  // namespace
}  // namespace kovren::loader

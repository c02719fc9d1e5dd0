#include "shell/StartupInitialisation.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/util/DynamicLibrary.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/WinUser.h"
#include "platform/win/sim/DriverSims.h"
#include "shell/DriverLibraries.h"
#include "shell/MonitorFile.h"
#include "shell/SensorOffsets.h"
#include "shell/StartupState.h"
#include "targets/table/TargetTable.h"
#include "shell/TfrmSplash.h"
#include "shell/tests/ShellTestSupport.h"
#include "texts/NumberedMessages.h"

namespace kovren {
namespace {

using testing::Get;
using testing::ShellTest;

// A configured station: ship, safety, toolbar and network settings.
constexpr const char* kPelagrin =
    "[ShipData]\r\nmmsi=257123450\r\nscreen_size=24\r\nmenu_toolbar=0\r\n"
    "[MenuSetup]\r\nsafety=12\r\nsafety_depth=15\r\n"
    "[Setup]\r\ndraught=73\r\ntc_ap_type=3\r\nfitness_alarm_port=4\r\n"
    "[NmeaPort]\r\nsensor_port_29=5\r\n";

class StartupTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    MainLoopReady = false;
    SettingsLoaded = false;
    StartupFailed = false;
    UseToolBar2 = false;
    OwnNetworkAddress.clear();
    LocalAddress = "0.0.0.0";
    gdi::SetScreenSize(1920, 1200);
    SettingsContext.mainWindowExists = true;
    StartupHooks hooks;
    hooks.applyToolbarChoice = [this](bool rtz, bool side) {
      toolbarCalls_++;
      rtz_ = rtz;
      side_ = side;
    };
    hooks.showSafetyFields = [this](const std::string& d, const std::string& c, const std::string& s) {
      safetyTexts_ = {d, c, s};
    };
    hooks.hostAddresses = [this] { return addresses_; };
    hooks.closeSerialPorts = [this] { ++portCloses_; };
    SetStartupHooks(hooks);
    cwd_ = std::filesystem::current_path();
  }
  void TearDown() override {
    SetStartupHooks({});
    SetLngMessageHooks({});
    std::filesystem::current_path(cwd_);
    ShellTest::TearDown();
  }

  int toolbarCalls_ = 0;
  bool rtz_ = false, side_ = false;
  std::vector<std::string> safetyTexts_;
  std::vector<std::string> addresses_ = {"10.0.0.5", "172.31.3.20"};
  int portCloses_ = 0;
  std::filesystem::path cwd_;
};

TEST_F(StartupTest, ReadsEverySettingsFileAndDerivesTheValues) {
  WriteText("Pelagrin.ini", kPelagrin);
  WriteText("Network.ini",
            "[Network]\r\nsystem_function_id=EI0001\r\nbrisca_ip=172.31.3.21\r\n[RTZ]\r\nrtz_transfer_enabled=1\r\n");
  std::filesystem::create_directory(Path("Color"));
  WriteText("Color/Monitor.cfg", "[Monitor]\r\nBackDay=200\r\nResFact=90\r\nScreenSize=23.6\r\n[Sound]\r\nMinValue=50\r\n");

  StartupInitialisation();

  EXPECT_TRUE(SettingsLoaded);
  EXPECT_TRUE(messages_.empty()) << messages_.front().caption << ": " << messages_.front().text;
  for (const char* f : {"Log", "Temp", "Data", "Info", "Screens", "Replay", "Data_A"})
    EXPECT_TRUE(std::filesystem::is_directory(Path(f))) << f;
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(folder_));
  EXPECT_EQ(Settings.mmsi, 257123450);
  EXPECT_EQ(LocalAddress, "172.31.3.21");
  EXPECT_EQ(toolbarCalls_, 1);
  EXPECT_TRUE(rtz_);
  EXPECT_FALSE(side_) << "menu_toolbar 0";
  EXPECT_EQ(safetyTexts_, (std::vector<std::string>{" 7.3 m", " 12 m", " 15 m"}));
  // The monitor file: its values, the defaults of what it lacks, and the
  // sound range that cannot be right replaced.
  EXPECT_EQ(SettingsBlock.BackDay, 200);
  EXPECT_EQ(SettingsBlock.BackNight, 85);
  EXPECT_EQ(SettingsBlock.ResFactMap, 90) << "defaults to ResFact";
  EXPECT_FLOAT_EQ(SettingsBlock.resFactScale, 0.9f);
  EXPECT_EQ(SettingsBlock.displayOutput14141[1], 1);
  EXPECT_EQ(Settings.screen_size, 24) << "23.6 rounded";
  EXPECT_EQ(Get(SettingsBlock.soundMinValue), 10000);
  EXPECT_EQ(Get(SettingsBlock.soundMaxValue), 50000);
  EXPECT_FLOAT_EQ(SettingsBlock.AspectX, 4.0f);
  EXPECT_FLOAT_EQ(SettingsBlock.AspectY, 3.0f);
  // No track control (tc_ap_type 3): the autopilot entry loses its port;
  // the BNWAS port is active.
  EXPECT_EQ(Settings.sensor[kEntryTrackControl].port, 0);
  EXPECT_TRUE(Settings.port_active[4]);
  EXPECT_EQ(OwnNetworkAddress, "172.31.3.20");
  EXPECT_EQ(TargetTable[0].number, -1);
  EXPECT_EQ(TargetTable[1999].aisDynamic.repeatCount, 3);
  EXPECT_EQ(ScreenWidth, 1920);
  EXPECT_EQ(ScreenHeight, 1200);
}

// A block whose checksum does not match is used as read when no main
// settings file could replace it; nothing is shown.
TEST_F(StartupTest, BlockWithABadChecksumWithoutMainSettingsFileIsUsedAsRead) {
  SettingsBlock_typ stored{};
  stored.mmsi = 211000123;
  stored.boat_length = 87;
  std::string bytes(reinterpret_cast<const char*>(&stored), sizeof stored);
  bytes += std::string(4, '\0');  // not its checksum
  WriteText("dta4.res", bytes);
  StartupInitialisation();
  EXPECT_TRUE(messages_.empty()) << messages_.front().text;
  EXPECT_EQ(Get(SettingsBlock.mmsi), 211000123);
  EXPECT_EQ(Settings.boat_length, 87);
  EXPECT_TRUE(SettingsLoaded);
}

TEST_F(StartupTest, ScreensBelow1280x1024AreWarnedAboutAndStartUpGoesOn) {
  struct Case {
    int w, h;
    bool warned;
  };
  for (const Case c : {Case{1280, 1024, false}, Case{1280, 960, true}, Case{1024, 1280, true}}) {
    SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h);
    messages_.clear();
    SettingsLoaded = false;
    gdi::SetScreenSize(c.w, c.h);
    StartupInitialisation();
    EXPECT_TRUE(SettingsLoaded);
    if (!c.warned) {
      EXPECT_TRUE(messages_.empty());
      continue;
    }
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].text, "Resolution below 1280x1024 is not supported !");
    EXPECT_EQ(messages_[0].caption,
              "Detecded screen resolution = " + std::to_string(c.w) + "x" + std::to_string(c.h));
    EXPECT_EQ(messages_[0].flags, kMbIconWarning | kMbTopmost | kMbTaskModal);
  }
}

// The redraw rectangle is kept within the screen the start-up found.
TEST_F(StartupTest, TheRedrawRectangleStopsAtTheScreenFound) {
  gdi::SetScreenSize(1600, 1200);
  StartupInitialisation();
  RedrawRect = RedrawRect_typ{};
  AddDirtyRect(1500, 1100, 1550, 1150);
  AddDirtyRect(1580, 1180, 1700, 1300);
  EXPECT_EQ(RedrawRect.right, 1600);
  EXPECT_EQ(RedrawRect.bottom, 1200);
  EXPECT_EQ(RedrawRect.left, 1500);
  RedrawRect = RedrawRect_typ{};
}

TEST_F(StartupTest, PortraitScreenSwapsTheAspectValues) {
  gdi::SetScreenSize(1200, 1920);
  std::filesystem::create_directory(Path("Color"));
  WriteText("Color/Monitor.cfg", "[Monitor]\r\nAspectX=16\r\nAspectY=10\r\n");
  StartupInitialisation();
  EXPECT_FLOAT_EQ(SettingsBlock.AspectX, 10.0f);
  EXPECT_FLOAT_EQ(SettingsBlock.AspectY, 16.0f);
}

// A fatal message of the chart loader window's initialisation ends the
// start-up there: no settings are read and nothing else is shown.
TEST_F(StartupTest, AFatalMessageOfTheChartLoaderEndsTheStartUp) {
  LngMessageHooks lng;
  lng.stopForFatal = [] { StartupFailed = true; };
  SetLngMessageHooks(lng);
  SetChartLoaderInitialiser([] { ShowLngMessage("Load bmp", 1, kLngIconStop); });
  vcl::ScriptedDialogs dialogs;
  gdi::SetScreenSize(1024, 768);  // would warn about the screen if the start-up went on
  StartupInitialisation();
  SetChartLoaderInitialiser(nullptr);
  EXPECT_TRUE(StartupFailed);
  EXPECT_FALSE(SettingsLoaded);
  ASSERT_EQ(dialogs.Requests.size(), 1u);
  EXPECT_EQ(dialogs.Requests[0].caption, "Load bmp");
  EXPECT_TRUE(messages_.empty()) << messages_.front().text;
}

TEST_F(StartupTest, ALibraryThatCannotStartIsAFatalMessageAndStartUpStops) {
  StartupHooks hooks;
  hooks.initialiseLibraries = [] { return std::string("SQLite could not be initialised"); };
  SetStartupHooks(hooks);
  bool stopped = false, exited = false, splashFreed = false;
  LngMessageHooks lng;
  lng.beforeBox = [&] { splashFreed = true; };
  lng.stopForFatal = [&] {
    stopped = true;
    StartupFailed = true;
  };
  lng.afterFatalBox = [&] { exited = stopped; };
  SetLngMessageHooks(lng);
  vcl::ScriptedDialogs dialogs;

  StartupInitialisation();

  EXPECT_FALSE(SettingsLoaded);
  EXPECT_TRUE(StartupFailed);
  EXPECT_TRUE(splashFreed);
  EXPECT_TRUE(exited) << "the exit command runs after the box";
  ASSERT_EQ(dialogs.Requests.size(), 1u);
  EXPECT_EQ(dialogs.Requests[0].caption, "Chart kernel");
  EXPECT_EQ(dialogs.Requests[0].text, "Error:1");
  EXPECT_EQ(dialogs.Requests[0].flags & (MB_ICONERROR | MB_SYSTEMMODAL), MB_ICONERROR | MB_SYSTEMMODAL);
  EXPECT_FALSE(std::filesystem::exists(Path("Log"))) << "nothing after the failed step ran";
}

TEST(StartupRules, ToolbarLayoutFromTheSettingAndTheScreen) {
  struct Case {
    int setting, w, h;
    bool side;
  };
  for (const Case c : {Case{0, 1920, 1080, false}, Case{1, 1280, 1024, true}, Case{2, 1920, 1080, true},
                       Case{2, 1280, 1024, false}, Case{7, 1620, 1080, false}, Case{-1, 1621, 1080, true}}) {
    SCOPED_TRACE(::testing::Message() << c.setting << " " << c.w << "x" << c.h);
    EXPECT_EQ(UseToolBar2For(c.setting, c.w, c.h), c.side);
  }
}

TEST(StartupRules, OwnAddressIsTheFirstOfTheBridgeNetworkElseTheLast) {
  struct Case {
    std::vector<std::string> list;
    std::string want;
  };
  const Case cases[] = {
      {{"10.0.0.5", "172.31.3.20"}, "172.31.3.20"},
      {{"10.0.0.5", "192.168.1.2"}, "192.168.1.2"},
      {{"172.31.3.7", "172.31.3.20"}, "172.31.3.7"},
      // Text that merely contains the network's digits is another network.
      {{"172.31.30.5", "10.0.0.1"}, "10.0.0.1"},
      {{"10.172.31.3", "192.168.1.2"}, "192.168.1.2"},
      {{}, "kept"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    EXPECT_EQ(ChooseOwnNetworkAddress(c.list, "kept"), c.want);
  }
}

TEST_F(StartupTest, MonitorFileChoiceAndDisplayModelFloor) {
  std::filesystem::create_directory(Path("Color"));
  WriteText("Color/Monitor.cfg", "[Monitor]\r\nBackDay=1\r\n");
  EXPECT_EQ(MonitorFilePath(), Path("Color/Monitor.cfg"));
  WriteText("Color/Auto_Monitor.cfg", "[Monitor]\r\nBackDay=2\r\nType=Bridge HB-23 rev 4\r\n");
  EXPECT_EQ(MonitorFilePath(), Path("Color/Auto_Monitor.cfg")) << "the automatic file wins";
  ReadMonitorFile(MonitorFilePath(), 1920, 1080);
  EXPECT_EQ(SettingsBlock.BackDay, 2);
  EXPECT_EQ(MinimumBacklight, 15);
  WriteText("Color/Auto_Monitor.cfg", "[Monitor]\r\nBackMin=5\r\nType=HB-23\r\n");
  ReadMonitorFile(MonitorFilePath(), 1920, 1080);
  EXPECT_EQ(MinimumBacklight, 5) << "BackMin set: the type is not consulted";
  EXPECT_EQ(MinimumBacklightForType("unknown"), 0);
  EXPECT_EQ(MinimumBacklightForType("MDS-26 and WB-24"), 25) << "first code in the table's order";
}

// The driver simulators found by name, as the program finds its libraries.
class DriverStartupTest : public StartupTest {
 protected:
  void SetUp() override {
    StartupTest::SetUp();
    ::setenv("KOVREN_LIBRARY_PATH", KOVREN_SIM_DIR, 1);
  }
  void TearDown() override {
    ::unsetenv("KOVREN_LIBRARY_PATH");
    StartupTest::TearDown();
  }
};

TEST_F(DriverStartupTest, LibrariesAreBoundAndTheLampsGoOffAtExit) {
  KeyboardPanelInUse = CompactKeyboardInUse = CompactKeyboard2InUse = true;
  TrackballPanelInUse = false;
  StartupInitialisation();
  ASSERT_TRUE(PanelDriver.Loaded()) << PanelDriver.LoadError();
  EXPECT_TRUE(EventLog.tePutMessage != nullptr);
  EXPECT_TRUE(NameBaseLinked);
  EXPECT_TRUE(TrackballPanelInUse);
  EXPECT_TRUE(CompactKeyboardInUse);
  auto last = NameBaseLink.Library()->Get<win::sim::XNameSimLast>("XNameSimLast");
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last(1, 0), 0);
  EXPECT_EQ(last(1, 1), 18) << "_TPutWPos(0, 18) once at start-up";

  auto lamps = PanelDriver.Library()->Get<win::sim::TfkbSimLamps>("TfkbSimLamps");
  auto writes = PanelDriver.Library()->Get<win::sim::TfkbSimLampWrites>("TfkbSimLampWrites");
  ASSERT_NE(lamps, nullptr);
  PanelDriver.TKKBPutLedCmd(0x55);
  PanelDriver.TKKB2PutLedCmd(0x66);
  const int before1 = writes(1), before2 = writes(2);
  CloseDevices();
  EXPECT_EQ(lamps(1), 0);
  EXPECT_EQ(lamps(2), 0);
  EXPECT_EQ(writes(1), before1 + 1);
  EXPECT_EQ(writes(2), before2 + 1);
  EXPECT_EQ(portCloses_, 1);
}

TEST_F(StartupTest, WithoutThePanelDriverNoPanelIsInUseAndNoLampIsSwitched) {
  KeyboardPanelInUse = CompactKeyboardInUse = CompactKeyboard2InUse = true;
  StartupInitialisation();
  EXPECT_FALSE(PanelDriver.Loaded());
  EXPECT_FALSE(KeyboardPanelInUse);
  EXPECT_FALSE(CompactKeyboardInUse);
  EXPECT_FALSE(CompactKeyboard2InUse);
  EXPECT_FALSE(NameBaseLinked);
  CloseDevices();  // nothing to call, nothing to crash
  EXPECT_EQ(portCloses_, 1);
}

TEST_F(StartupTest, SystemColoursAreGivenBackAsSavedAtStartUp) {
  const COLORREF window = GetSysColor(COLOR_WINDOW);
  StartupInitialisation();
  const int index = COLOR_WINDOW;
  const COLORREF other = window ^ 0x00FFFFFF;
  SetSysColors(1, &index, &other);
  ASSERT_EQ(GetSysColor(COLOR_WINDOW), other);
  RestoreSystemColours();
  EXPECT_EQ(GetSysColor(COLOR_WINDOW), window);
}

TEST(Splash, VersionTextAndProgressWithoutASplash) {
  EXPECT_EQ(SplashVersionText("Ver. 4.8.3.2", 502), "Ver. 4.8.3.2");
  EXPECT_EQ(SplashVersionText("Ver. 4.X.3", 502), "Ver. 4.2.3");
  EXPECT_EQ(SplashVersionText("Ver. 4.x.3.x.1", 501), "Ver. 4.1.3.1.1");
  ASSERT_EQ(frmSplash, nullptr);
  SplashProgress("Load libraries");  // no splash: nothing happens
  FreeSplash();
  EXPECT_EQ(frmSplash, nullptr);
}

TEST(Splash, ProgressShowsOnlyWhileVisibleAndFreeingClearsTheGlobal) {
  frmSplash = new TfrmSplash(nullptr);
  EXPECT_EQ(frmSplash->ClientWidth, 439);
  EXPECT_EQ(frmSplash->ClientHeight, 286);
  frmSplash->SetProgressText("hidden");
  EXPECT_EQ(frmSplash->txInfo->Caption.get(), "Process start");
  frmSplash->Show();
  EXPECT_EQ(frmSplash->txVer->Caption.get(), "Ver. 4.8.3.2");
  frmSplash->SetProgressText("Load libraries");
  EXPECT_EQ(frmSplash->txInfo->Caption.get(), "Load libraries");
  FreeSplash();
  EXPECT_EQ(frmSplash, nullptr);
}

}  // namespace
}  // namespace kovren

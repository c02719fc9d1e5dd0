// Service mode, the watchdog launcher's start and arriving drives.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "alerts/AlarmManager.h"
#include "charts/forms/TCIMainWin.h"
#include "mainwindow/TForm1.h"
#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TPanel.h"
#include "platform/win/Drives.h"
#include "platform/win/MessageBus.h"
#include "platform/win/Registry.h"
#include "shell/Settings.h"
#include "shell/StartupState.h"
#include "testsupport/MountNamespace.h"
#include "testsupport/Pump.h"
#include "testsupport/TempFolder.h"

namespace kovren {
namespace {

using namespace vcl;
namespace fs = std::filesystem;

constexpr const char* kRunKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const char* kRunKey32 = "SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Run";

std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class ServiceModeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.ok());
    // A message bus of the test's own (the bus folder is taken at its first
    // use): the launcher windows other window tests make meanwhile are not
    // on it, and the launcher check would see them.
    ASSERT_TRUE(bus_.ok());
    ::setenv("XDG_RUNTIME_DIR", bus_.str().c_str(), 1);
    util::SetProgramFolder(folder_.str());
    ScreenWidth = 1280;
    ScreenHeight = 1024;
    ServiceMode = false;
    WatchdogStarted = false;
    Settings.monitor_alarm = true;
    Settings.latest_chart_load_path.clear();
    Settings.latest_aio_load_path.clear();
    form_ = new TForm1(nullptr);
    form_->startUpdateMonitor = [this](const std::string& a, const std::string& b) { monitorStarts_.push_back({a, b}); };
  }
  void TearDown() override {
    form_->Free();
    CIMainWin = nullptr;
    ServiceMode = false;
    WatchdogStarted = false;
    Settings.latest_chart_load_path.clear();
    Settings.latest_aio_load_path.clear();
    util::SetProgramFolder("");
  }

  void WriteFile(const std::string& name, const std::string& text = "") {
    ASSERT_TRUE(util::WriteFileAtomic(folder_.str() + "/" + name, text).ok());
  }
  // A launcher stand-in that writes its arguments, one a line, to
  // "<name>.args" in the program folder.
  std::string MakeRecorder(const std::string& name) {
    const fs::path program = folder_ / name;
    std::ofstream(program) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.args.tmp\"\n"
                           << "mv \"$0.args.tmp\" \"$0.args\"\n";
    fs::permissions(program, fs::perms::owner_all);
    return program.string();
  }
  std::string RecordedArgs(const std::string& name, uint32_t waitMs = 5000) {
    const fs::path args = folder_ / (name + ".args");
    kovren::testing::PumpUntil([&] { return fs::exists(args); }, waitMs);
    return ReadText(args);
  }
  // Sends the window a device change as the drive watcher does.
  LRESULT DeviceChange(WPARAM event, uint32_t unitMask, uint32_t deviceType = win::DBT_DEVTYP_VOLUME) {
    win::DEV_BROADCAST_VOLUME volume;
    volume.dbcv_devicetype = deviceType;
    volume.dbcv_unitmask = unitMask;
    TMessage m{win::WM_DEVICECHANGE, event, reinterpret_cast<LPARAM>(&volume), 0};
    form_->WndProc(m);
    return m.Result;
  }

  kovren::testing::TempFolder folder_{"kovren-service"};
  kovren::testing::TempFolder bus_{"kovren-service-bus"};
  TForm1* form_ = nullptr;
  std::vector<std::pair<std::string, std::string>> monitorStarts_;
};

// The chart menu's manual updates look for the service medium again: a
// medium put in since the last check counts, without a drive event.
TEST_F(ServiceModeTest, TheManualUpdatesEntryChecksForTheServiceMedium) {
  constexpr int kManualUpdatesEntry = 3;
  ASSERT_GT(form_->cmbSetup->Items->Count, kManualUpdatesEntry);
  WriteFile("brumf.qsy");
  ASSERT_FALSE(ServiceMode);
  form_->cmbSetup->ItemIndex = kManualUpdatesEntry;
  form_->cmbSetupChange(form_->cmbSetup);
  EXPECT_TRUE(ServiceMode);
  EXPECT_TRUE(form_->ServiceModePanel->Visible);
}

TEST_F(ServiceModeTest, MarkerInTheRootOfCSwitchesServiceModeOnAndItsRemovalOff) {
  EXPECT_FALSE(ServiceMode);
  EXPECT_FALSE(form_->ServiceModePanel->Visible);
  WriteFile("BRUMF.QSY");  // names on media are found without regard to case
  form_->CheckServiceMode();
  EXPECT_TRUE(ServiceMode);
  EXPECT_TRUE(form_->ServiceModePanel->Visible);
  EXPECT_EQ(form_->ServiceModePanel->Caption.get(), "Servicemode");
  EXPECT_EQ(form_->ServiceModePanel->Left + form_->ServiceModePanel->Width, form_->MainPanel->Left.get())
      << "right edge on the data panel's left edge";
  fs::remove(folder_ / "BRUMF.QSY");
  form_->CheckServiceMode();
  EXPECT_FALSE(ServiceMode);
  EXPECT_FALSE(form_->ServiceModePanel->Visible);
}

TEST_F(ServiceModeTest, TheMarkerNameIsADeploymentSettingOfFiveLettersADotAndThree) {
  struct Case {
    const char* setting;  // nullptr: no Platform.ini
    const char* want;
  } cases[] = {
      {nullptr, "brumf.qsy"},     {"kleos.dat", "kleos.dat"}, {"klos.dat", "brumf.qsy"},
      {"kleos.da1", "brumf.qsy"}, {"kleosxdat", "brumf.qsy"}, {"../x/.qsy", "brumf.qsy"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting ? c.setting : "none");
    fs::remove(folder_ / "Platform.ini");
    if (c.setting) WriteFile("Platform.ini", std::string("[ServiceMode]\r\nMarkerFile=") + c.setting + "\r\n");
    EXPECT_EQ(ServiceMarkerFileName(), c.want);
  }
  WriteFile("Platform.ini", "[ServiceMode]\r\nMarkerFile=kleos.dat\r\n");
  WriteFile("brumf.qsy");
  form_->CheckServiceMode();
  EXPECT_FALSE(ServiceMode) << "only the configured name counts";
  WriteFile("kleos.dat");
  form_->CheckServiceMode();
  EXPECT_TRUE(ServiceMode);
}

TEST_F(ServiceModeTest, TheWatchdogLauncherStartsFromTheFirstRunEntryWithSlashXForSlashS) {
  const std::string recorder = MakeRecorder("launcher");
  // The 32-bit entry's first value is empty: the next one wins.
  ASSERT_EQ(win::RegWriteString(win::HKEY_LOCAL_MACHINE, kRunKey32, "TroskStart", ""), win::ERROR_SUCCESS);
  ASSERT_EQ(win::RegWriteString(win::HKEY_LOCAL_MACHINE, kRunKey32, "TroskStart7",
                                "\"" + recorder + "\" /s /S -a/sb \"/s x\""),
            win::ERROR_SUCCESS);
  ASSERT_EQ(win::RegWriteString(win::HKEY_LOCAL_MACHINE, kRunKey, "TroskStart", MakeRecorder("other") + " /s"),
            win::ERROR_SUCCESS);
  form_->CheckServiceMode();
  EXPECT_TRUE(WatchdogStarted);
  EXPECT_EQ(RecordedArgs("launcher"), "/x\n/S\n-a/xb\n/x x\n") << "letter case counts: /S stays";
  EXPECT_FALSE(fs::exists(folder_ / "other.args"));
}

TEST_F(ServiceModeTest, NoLauncherStartWhenSupervisionIsOffItsWindowShowsOrServiceModeIsOn) {
  const std::string recorder = MakeRecorder("launcher");
  ASSERT_EQ(win::RegWriteString(win::HKEY_LOCAL_MACHINE, kRunKey, "TroskStart7", recorder + " /s"),
            win::ERROR_SUCCESS);
  Settings.monitor_alarm = false;
  form_->CheckServiceMode();
  Settings.monitor_alarm = true;
  for (const char* title : {"Troskstart", "Troskstart7"}) {
    const win::HWND w = win::CreateTopLevelWindow("TApplication", title, [](win::UINT, win::WPARAM, win::LPARAM) {
      return win::LRESULT{0};
    });
    form_->CheckServiceMode();
    win::DestroyWindow(w);
  }
  WriteFile("brumf.qsy");
  form_->CheckServiceMode();
  EXPECT_TRUE(ServiceMode);
  EXPECT_EQ(RecordedArgs("launcher", 500), "");
  EXPECT_FALSE(WatchdogStarted);

  // Without any Run entry: nothing to start, and not started.
  fs::remove(folder_ / "brumf.qsy");
  ASSERT_EQ(win::RegWriteString(win::HKEY_LOCAL_MACHINE, kRunKey, "TroskStart7", ""), win::ERROR_SUCCESS);
  WatchdogStarted = true;
  form_->CheckServiceMode();
  EXPECT_FALSE(WatchdogStarted);
}

TEST_F(ServiceModeTest, TheWatchdogAlertFollowsTheLaunchersWindowWhileItIsWatched) {
  AlarmManager manager;
  AlarmManagerInstance = &manager;
  struct Reset {
    ~Reset() { AlarmManagerInstance = nullptr; }
  } reset;
  // Raised and not rectified.
  const auto raised = [&] {
    const auto a = manager.GetAlert(1556, 556);
    return a && a->active;
  };
  // Not started by this program: nothing watched.
  form_->TickWatchdogAlert();
  EXPECT_FALSE(raised());
  WatchdogStarted = true;
  form_->TickWatchdogAlert();
  EXPECT_TRUE(raised()) << "no launcher window";
  const win::HWND w = win::CreateTopLevelWindow("TApplication", "Troskstart7", [](win::UINT, win::WPARAM, win::LPARAM) {
    return win::LRESULT{0};
  });
  form_->TickWatchdogAlert();
  EXPECT_FALSE(raised()) << "the window shows";
  win::DestroyWindow(w);
  form_->TickWatchdogAlert();
  EXPECT_TRUE(raised());
  // The service medium closes the launcher on purpose; the check clears the
  // alert when supervision is off.
  ServiceMode = true;
  manager.ClearAlert(1556, 556);
  form_->TickWatchdogAlert();
  EXPECT_FALSE(raised());
  ServiceMode = false;
  Settings.monitor_alarm = false;
  form_->TickWatchdogAlert();
  EXPECT_FALSE(raised());
  manager.RaiseAlert(1556, 556, "");
  form_->CheckServiceMode();
  EXPECT_FALSE(raised());
  Settings.monitor_alarm = true;
}

TEST_F(ServiceModeTest, AnArrivingVolumeMovesTheLastLoadFoldersToItsDrive) {
  auto loader = std::make_unique<TCIMainWin>(nullptr);
  fs::create_directories(folder_ / "Charts");
  Settings.latest_chart_load_path = "E:\\Charts";
  Settings.latest_aio_load_path = "E:\\AIO";  // not on the new drive
  // C: (bit 2) arrives: the program folder stands for its root.
  EXPECT_EQ(DeviceChange(win::DBT_DEVICEARRIVAL, 0x4), 1);
  EXPECT_TRUE(monitorStarts_.empty()) << "no chart loader window: no monitor";
  CIMainWin = loader.get();
  EXPECT_EQ(DeviceChange(win::DBT_DEVICEARRIVAL, 0x4), 1);
  ASSERT_EQ(monitorStarts_.size(), 1u);
  EXPECT_EQ(monitorStarts_[0].first, "C:\\Charts");
  EXPECT_EQ(monitorStarts_[0].second, "C:\\AIO");
  EXPECT_EQ(Settings.latest_chart_load_path, "E:\\Charts") << "the settings keep the folder they had";

  // A removal, another device type, an arrival where neither folder exists
  // and an arrival without a unit mask start nothing; each answers 1.
  EXPECT_EQ(DeviceChange(win::DBT_DEVICEREMOVECOMPLETE, 0x4), 1);
  EXPECT_EQ(DeviceChange(win::DBT_DEVICEARRIVAL, 0x4, 5), 1);
  EXPECT_EQ(DeviceChange(win::DBT_DEVICEARRIVAL, 0x20), 1);  // F: is not there
  EXPECT_EQ(DeviceChange(win::DBT_DEVICEARRIVAL, 0), 1);     // E:\Charts as it is: no E:
  EXPECT_EQ(DeviceChange(0x0007, 0x4), 1);                   // DBT_DEVNODES_CHANGED
  EXPECT_EQ(monitorStarts_.size(), 1u);

  // The check runs on arrival and removal.
  WriteFile("brumf.qsy");
  DeviceChange(win::DBT_DEVICEARRIVAL, 0x20);
  EXPECT_TRUE(ServiceMode);
  fs::remove(folder_ / "brumf.qsy");
  DeviceChange(win::DBT_DEVICEREMOVECOMPLETE, 0x20);
  EXPECT_FALSE(ServiceMode);
}

TEST_F(ServiceModeTest, FoldersFollowTheArrivedDriveLetter) {
  struct Case {
    const char* folder;
    char letter;
    const char* want;
  } cases[] = {
      {"E:\\Charts", 'F', "F:\\Charts"},
      {"e:\\x\\e:\\y", 'F', "F:\\x\\F:\\y"},   // every occurrence of the folder's own drive text
      {"E:\\x\\e:\\y", 'F', "F:\\x\\e:\\y"},   // letter case counts
      {"\\Charts", 'F', "\\Charts"},           // no drive part
      {"", 'F', ""},
      {"E:\\Charts", '[', "E:\\Charts"},       // no drive bit in the mask
      {"relative\\E:", 'F', "relative\\E:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    EXPECT_EQ(FollowArrivedVolume(c.folder, c.letter), c.want);
  }
  // A file-system folder that is not on a removable volume stays.
  EXPECT_EQ(FollowArrivedVolume(folder_.str() + "/Charts", 'D'), folder_.str() + "/Charts");
  EXPECT_EQ(FollowArrivedVolume("/nowhere/Charts", 'D'), "/nowhere/Charts");
}

// Inside the mount namespace: real volumes mounted below the media folder
// while the window watches the mount table.
TEST_F(ServiceModeTest, InMountNamespaceVolumesSwitchServiceModeAndMoveTheChartFolder) {
  if (!kovren::testing::MountNamespaceRun()) GTEST_SKIP() << "runs inside the mount namespace only";
  const fs::path media = folder_ / "media";
  for (const char* d : {"s1", "s2"}) fs::create_directories(media / d);
  WriteFile("Platform.ini", "[Drives]\r\nMediaFolders=" + media.string() + "\r\n");
  auto loader = std::make_unique<TCIMainWin>(nullptr);
  CIMainWin = loader.get();
  form_->StartDriveWatcher();
  ASSERT_TRUE(form_->DriveWatcherRunning());
  form_->CheckServiceMode();
  ASSERT_FALSE(ServiceMode);

  // A stick with the marker arrives as D: (C: has none): service mode on;
  // it goes: off.
  {
    kovren::testing::TmpfsMount s1((media / "s1").string());
    ASSERT_TRUE(s1.ok());
    ASSERT_TRUE(util::WriteFileAtomic((media / "s1" / "brumf.qsy").string(), "").ok());
    EXPECT_TRUE(kovren::testing::PumpUntil([] { return ServiceMode; }));
    EXPECT_TRUE(form_->ServiceModePanel->Visible);
    ASSERT_TRUE(s1.Unmount());
    EXPECT_TRUE(kovren::testing::PumpUntil([] { return !ServiceMode; }));
    EXPECT_FALSE(form_->ServiceModePanel->Visible);
  }
  EXPECT_TRUE(monitorStarts_.empty()) << "no last-load folder on the stick";

  // Charts were last loaded from E:\Charts; a stick with that folder arrives
  // as D:.
  Settings.latest_chart_load_path = "E:\\Charts";
  {
    kovren::testing::TmpfsMount s1((media / "s1").string());
    fs::create_directories(media / "s1" / "Charts");
    ASSERT_TRUE(kovren::testing::PumpUntil([&] { return !monitorStarts_.empty(); }));
    EXPECT_EQ(monitorStarts_[0].first, "D:\\Charts");
    EXPECT_EQ(win::DrivePath(monitorStarts_[0].first), (media / "s1" / "Charts").string());
  }
  // Charts were last loaded from the stick's folder as the file system
  // names it; the stick is gone and another arrives at another mount point.
  Settings.latest_chart_load_path = (media / "s1" / "Charts").string();
  monitorStarts_.clear();
  kovren::testing::TmpfsMount s2((media / "s2").string());
  fs::create_directories(media / "s2" / "Charts");
  ASSERT_TRUE(kovren::testing::PumpUntil([&] { return !monitorStarts_.empty(); }));
  EXPECT_EQ(monitorStarts_[0].first, (media / "s2" / "Charts").string());
}

TEST(ServiceModeNamespace, VolumesInAPrivateMountNamespace) {
  if (kovren::testing::MountNamespaceRun()) GTEST_SKIP() << "the outer half";
  const kovren::testing::MountNamespaceResult r =
      kovren::testing::RunInMountNamespace("ServiceModeTest.InMountNamespace*");
  if (!r.available) GTEST_SKIP() << "no user and mount namespaces here (unshare -r -m)";
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("[  PASSED  ] 1 test"), std::string::npos) << r.output;
}

}  // namespace
}  // namespace kovren

// The main window's sensor supervision and watches on its 1 s tick, and
// its 10 s tick: the real form started in a program folder, its handlers
// run tick by tick.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "alerts/AlarmManager.h"
#include "mainwindow/ChartEvents.h"
#include "mainwindow/tests/StartedWindowFixture.h"
#include "platform/util/DynamicLibrary.h"
#include "platform/util/Paths.h"
#include "platform/util/Ticks.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/WinUser.h"
#include "platform/win/sim/DriverSims.h"
#include "routes/TrackRecording.h"
#include "routes/UserBackup.h"
#include "routes/UserDatabase.h"
#include "sensors/SensorSupervision.h"
#include "shell/AutopilotState.h"
#include "shell/DriverLibraries.h"
#include "shell/GlobalTables.h"
#include "shell/Settings.h"
#include "shell/TickClock.h"
#include "tools/EncUsage.h"

namespace kovren {
namespace {

using namespace vcl;

class TickWatchesTest : public testing::StartedWindowTest {
 protected:
  TickWatchesTest() : StartedWindowTest("tick-watches") {}

  // The alert list of today's alert management (the legacy one has no
  // integrity alert).
  std::string ProgramIni() const override {
    return StartedWindowTest::ProgramIni() + "[Setup]\r\nalarm_legacy_mode=0\r\n";
  }
  void BeforeStart() override {
    ::setenv("KOVREN_LIBRARY_PATH", KOVREN_SIM_DIR, 1);
    Autopilot = AutopilotState_typ{};
  }
  void SetUp() override {
    StartedWindowTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_NE(AlarmManagerInstance, nullptr);
    saved_ = Settings;
  }
  void TearDown() override {
    StartedWindowTest::TearDown();
    ::unsetenv("KOVREN_LIBRARY_PATH");
    Settings.tc_ap_type = saved_.tc_ap_type;
    Settings.HDTalarm = saved_.HDTalarm;
    Settings.tc_heading_diff = saved_.tc_heading_diff;
    std::memcpy(Settings.tcp_adr[6], saved_.tcp_adr[6], sizeof Settings.tcp_adr[6]);
    Autopilot = AutopilotState_typ{};
    ChartEvents.chartDrawSeconds = -1;
  }

  void SecondTick() { form_->iTimers1Timer3(nullptr); }
  void TenSecondTick() { form_->iTimers1Timer4(nullptr); }

  bool AlertActive(int id) {
    const std::optional<TAlarm> a = AlarmManagerInstance->GetAlert(id + 1000, id);
    return a && a->active;
  }
  int32_t& Counter(int type) { return OwnShipState.sensorTimeouts[type]; }

  Settings_typ saved_;
};

TEST_F(TickWatchesTest, ASensorRunningOutIsLostAtZeroWithItsCleanUpAndThenStops) {
  OwnShipState.depthBelowSurface = 12.5f;
  form_->txDpt->Caption = "12.5";
  OwnShipState.windSpeed = 7;
  Autopilot.state = 'H';
  Autopilot.panelText = "HDG  ";
  Autopilot.trackButtonEnabled = Autopilot.headingButtonEnabled = true;
  for (int type : {kSensorDepth, kSensorWind, kSensorAutopilot}) SetSensorTimeout(type, 1);

  SecondTick();
  for (int type : {kSensorDepth, kSensorWind, kSensorAutopilot}) EXPECT_EQ(Counter(type), 0) << type;
  EXPECT_EQ(form_->txDpt->Caption.get(), "---");
  EXPECT_EQ(OwnShipState.windSpeed, -1);
  EXPECT_TRUE(AlertActive(536)) << "the wind sensor is reported lost";
  EXPECT_EQ(Autopilot.state, '-');
  EXPECT_EQ(Autopilot.panelText, "Offline");
  EXPECT_FALSE(form_->btnApTrack->Enabled);
  EXPECT_FALSE(form_->btnApHdg->Enabled);

  // The next tick takes the counter to -1 (reported lost again), and there
  // it stays; the clean-up does not run again.
  form_->txDpt->Caption = "8.0";
  SecondTick();
  EXPECT_EQ(Counter(kSensorDepth), -1);
  EXPECT_EQ(form_->txDpt->Caption.get(), "8.0");
  SecondTick();
  EXPECT_EQ(Counter(kSensorDepth), -1);
}

TEST_F(TickWatchesTest, StaleHeadingSpeedAndDepthGoToZeroAfterTheirSeconds) {
  OwnShipState.heading = 123;
  OwnShipState.headingValid = 2;
  OwnShipState.speedThroughWater = 11;
  OwnShipState.stwValid = 1;
  OwnShipState.depthBelowSurface = 40;
  OwnShipState.depthValid = 1;
  SecondTick();
  EXPECT_EQ(OwnShipState.heading, 123) << "one second left";
  EXPECT_EQ(OwnShipState.speedThroughWater, 0);
  EXPECT_EQ(form_->txSTW->Caption.get(), "---");
  EXPECT_EQ(OwnShipState.depthBelowSurface, 0);
  SecondTick();
  EXPECT_EQ(OwnShipState.headingValid, 0);
  EXPECT_EQ(OwnShipState.heading, 0);
}

TEST_F(TickWatchesTest, IntegrityInformationLostWhenBothItsSourcesRanOut) {
  struct Case {
    int32_t validity, heartbeat;
    bool wantAlert;
  } cases[] = {{1, 0, true}, {0, 1, true}, {1, 1, true}, {1, 5, false}, {-1, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.validity << "/" << c.heartbeat);
    AlarmManagerInstance->ClearAlert(2038, 1038);
    NsrStatus = NsrStatus_typ{};
    NsrStatus.marks[0] = 'P';
    NsrStatus.validity = c.validity;
    NsrStatus.heartbeat = c.heartbeat;
    SecondTick();
    const auto a = AlarmManagerInstance->GetAlert(2038, 1038);
    EXPECT_EQ(a && a->active, c.wantAlert);
    EXPECT_EQ(NsrStatus.marks[0], c.wantAlert ? 'N' : 'P');
  }
  NsrStatus = NsrStatus_typ{};
}

TEST_F(TickWatchesTest, HeadingDifferenceAlertAfterFiveTicksOverTheLimitClearedBelowFourFifths) {
  Settings.tc_ap_type = 0;  // track control: the limit is tc_heading_diff
  Settings.tc_heading_diff = 5;
  OwnShipState.heading = 358;
  struct Step {
    float second;  // heading 2; heading 1 is 358
    bool wantAlert;
  } steps[] = {
      {4, false}, {4, false}, {4, false}, {4, false}, {4, true},  // 6 degrees over 5, fifth tick
      {2, true},                                                  // 4 degrees: not below 4
      {1.5, false},                                               // 3.5 degrees: below 4
  };
  int n = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(++n);
    OwnShipState.secondaryHeading = s.second;
    SetSensorTimeout(kSensorHeading1, 30);
    SetSensorTimeout(kSensorHeading2, 30);
    SecondTick();
    EXPECT_EQ(AlertActive(268), s.wantAlert);
  }
}

TEST_F(TickWatchesTest, TenMinutesInTrackModeWithoutHeading1SwitchToHeadingMode) {
  Settings.tc_ap_type = 0;
  Autopilot.state = 'T';
  for (int type : {kSensorPosition1, kSensorPosition2, kSensorHeading2, kSensorWaterSpeed, kSensorMonitorControl})
    SetSensorTimeout(type, 3600);
  Counter(kSensorHeading1) = -1;
  const size_t boxes = dialogs_.Requests.size();
  for (int minute = 1; minute <= 9; ++minute) {
    form_->lastMinute = -1;  // a new minute on the next tick
    SecondTick();
  }
  EXPECT_EQ(dialogs_.Requests.size(), boxes);
  EXPECT_EQ(Autopilot.headingEngageCountdown, 0);
  form_->lastMinute = -1;
  SecondTick();
  ASSERT_EQ(dialogs_.Requests.size(), boxes + 1);
  EXPECT_EQ(dialogs_.Requests.back().text, "Heading1 error");
  EXPECT_EQ(dialogs_.Requests.back().caption, "Track Control not allowed");
  EXPECT_GT(Autopilot.headingEngageCountdown, 0) << "heading mode asked for";
  // Within the same minute nothing more happens.
  SecondTick();
  EXPECT_EQ(dialogs_.Requests.size(), boxes + 1);
}

TEST_F(TickWatchesTest, ACameraErrorShowsOneBoxPerEpisode) {
  ASSERT_TRUE(PanelDriver.Loaded()) << PanelDriver.LoadError();
  auto reset = PanelDriver.Library()->Get<win::sim::TfkbSimReset>("TfkbSimReset");
  auto setCamera = PanelDriver.Library()->Get<win::sim::TfkbSimSetCamera>("TfkbSimSetCamera");
  ASSERT_TRUE(reset && setCamera);
  reset();
  const auto boxesWith = [this](const std::string& caption) {
    int n = 0;
    for (const auto& r : dialogs_.Requests) n += r.caption == caption;
    return n;
  };
  // The head repeats its error every second: one box.
  for (int second = 0; second < 4; ++second) {
    setCamera(20, 7, 0, 0, 0);
    SecondTick();
  }
  EXPECT_EQ(boxesWith("Camera control error!"), 1);
  EXPECT_EQ(dialogs_.Requests.back().text, "Errorcode: 7");
  EXPECT_FALSE(form_->ckCamera->Checked);
  // It recovers, then fails again: a second box.
  setCamera(3, 0, 0, 0, 0);
  SecondTick();
  setCamera(20, 9, 0, 0, 0);
  SecondTick();
  EXPECT_EQ(boxesWith("Camera control error!"), 2);
  EXPECT_EQ(dialogs_.Requests.back().text, "Errorcode: 9");
  reset();
}

TEST_F(TickWatchesTest, PartnerInAnotherSubnetThatContainsItsPrefixIsALostLink) {
  std::strcpy(Settings.tcp_adr[6], "10.0.1.5");
  // "10.0.1" is the start of "110.0.1.7" read as text, not its subnet.
  std::vector<std::string> own = {"110.0.1.7"};
  form_->ownAddresses = [&own] { return own; };
  TenSecondTick();
  EXPECT_TRUE(form_->partnerLinkLost);
  EXPECT_TRUE(AlertActive(547));
  own = {"10.0.1.7"};
  TenSecondTick();
  EXPECT_TRUE(form_->partnerLinkPresent);
  EXPECT_FALSE(AlertActive(547));
  // Without a partner address the check is skipped: the state stays.
  std::strcpy(Settings.tcp_adr[6], "");
  own = {"127.0.0.1"};
  TenSecondTick();
  EXPECT_TRUE(form_->partnerLinkPresent);
  EXPECT_FALSE(AlertActive(547));
}

TEST_F(TickWatchesTest, ATenSecondTickArrivingWhileItsBoxIsOpenIsSkipped) {
  ImportResultCode = kBackupCrcError;  // the transfer's result box
  int boxes = 0;
  DialogChooser previous = SetDialogChooser([&](const DialogRequest&) {
    ++boxes;
    // The box runs the message loop: the next 10 s tick comes meanwhile.
    ImportResultCode = kBackupCrcError;
    TenSecondTick();
    return DialogAnswer{IDOK, {}, {}, 0};
  });
  const uint64_t skipped = form_->tenSecondTickRun.skipped;
  TenSecondTick();
  SetDialogChooser(previous);
  EXPECT_EQ(boxes, 1);
  EXPECT_EQ(form_->tenSecondTickRun.skipped, skipped + 1);
  EXPECT_FALSE(form_->tenSecondTickRun.running);
  ImportResultCode = 0;
}

TEST_F(TickWatchesTest, AFoundChartMediumIsOfferedWithOrWithoutItsDatabase) {
  struct Case {
    size_t length;
    std::string wantFirst;
  } cases[] = {{40, std::string(40, 'd') + " found for ENC."}, {41, std::string(41, 'd') + " found."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    std::optional<TForm1::FoundChartMedium> medium =
        TForm1::FoundChartMedium{"/media/a", "/media/b", "ENC", std::string(c.length, 'd')};
    form_->takeFoundMedium = [&medium] { return std::exchange(medium, std::nullopt); };
    form_->HideMessagePanel();
    TenSecondTick();
    ASSERT_TRUE(form_->IsMessagePanelVisible());
    EXPECT_EQ(form_->MessageKind, TForm1::kMessageMediumPrompt);
    EXPECT_EQ(form_->PanelMessageLine1->Caption.get(), c.wantFirst);
    EXPECT_EQ(form_->PanelMessageLine2->Caption.get(), "Load charts to ENC now?");
    EXPECT_EQ(form_->PanelMessageButton1->Caption.get(), "Load Charts");
    EXPECT_EQ(form_->PanelMessageButton2->Caption.get(), "Later");
    EXPECT_EQ(ChartMediaFolders[0], "/media/a");
    EXPECT_EQ(ChartMediaFolders[1], "/media/b");
    form_->HideMessagePanel();
    TenSecondTick();
    EXPECT_FALSE(form_->IsMessagePanelVisible()) << "taken once";
  }
}

TEST_F(TickWatchesTest, TheHourlyBlockWaitsWhileARedrawRuns) {
  const std::filesystem::path ini = ProgramFolder() + "/Pelagrin.ini";
  std::filesystem::remove(ini);
  ChartEvents.chartDrawSeconds = 4;
  for (int tick = 0; tick < 365; ++tick) TenSecondTick();
  EXPECT_EQ(form_->hourTicks(), 365) << "still waiting";
  EXPECT_FALSE(std::filesystem::exists(ini));
  ChartEvents.chartDrawSeconds = -1;
  TenSecondTick();
  EXPECT_EQ(form_->hourTicks(), 0);
  EXPECT_TRUE(std::filesystem::exists(ini)) << "the settings were saved";
}

TEST_F(TickWatchesTest, TheDayChangeStartsANewTrack) {
  ASSERT_TRUE(UserDb.id.isOpen());
  OwnShipState.ownLon = 10.6;
  OwnShipState.ownLat = 59.0;
  form_->positionKnown = true;
  const time_t now = static_cast<time_t>(util::WallClockMs() / 1000);
  std::tm local{};
  localtime_r(&now, &local);
  TrackRecorder.trackDay = (local.tm_yday + 1) % 366 + 1;  // yesterday's or any other day
  const uint32_t before = CurrentTrackId;
  TenSecondTick();
  EXPECT_EQ(TrackRecorder.trackDay, local.tm_yday + 1);
  EXPECT_NE(CurrentTrackId, before) << "a new track object";
}

// The first tick of a minute records the cell in use at the legend's
// reference point into the minute's slot of the ENC usage ring; the other
// ticks of that minute leave the ring alone.
TEST_F(TickWatchesTest, TheFirstTickOfAMinuteRecordsTheCellInUse) {
  std::filesystem::create_directories(util::ProgramPath("\\Log\\"));
  const std::string ring = EncUsageFilePath();
  std::filesystem::remove(ring);
  TMapLegendData row;
  row.databaseName = "(S57-NO)";
  row.legendText2 = "NO4D0613.000";
  row.datasetValueA = 578;
  row.atPosition = true;
  form_->legendRows = {row};
  form_->lastMinute = -1;
  SecondTick();
  const std::optional<EncUsageRing> r = ReadEncUsageRing(ring);
  ASSERT_TRUE(r.has_value()) << ring;
  const int n = EncUsageSlotIndex(LocalNow.hour, LocalNow.minute);
  EXPECT_EQ(DecodeEncUsageSlot(*r, n).Name(), "NO4D0613");
  EXPECT_EQ(DecodeEncUsageSlot(*r, n).agency, 578);
  EXPECT_EQ(DecodeEncUsageSlot(*r, (n + 1) % kEncUsageSlots).agency, kEncUsageNewestMarker);
  std::filesystem::remove(ring);
  const int minute = LocalNow.minute;
  SecondTick();
  if (LocalNow.minute == minute) EXPECT_FALSE(std::filesystem::exists(ring)) << "once a minute";
}

}  // namespace
}  // namespace kovren

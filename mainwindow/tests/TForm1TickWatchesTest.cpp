// The main window's sensor supervision and watches on its 1 s tick, and
// its 10 s tick: the real form started in a program folder, its handlers
// run tick by tick.
#include <gtest/gtest.h>

#include "shell/TfrmSplash.h"

#include <utility>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "alerts/AlarmManager.h"
#include "chartview/MapView.h"
#include "mainwindow/ChartEvents.h"
#include "mainwindow/TWaypointPanel.h"
#include "mainwindow/tests/StartedWindowFixture.h"
#include "platform/instruments/TiGauge.h"
#include "platform/util/DynamicLibrary.h"
#include "platform/util/Paths.h"
#include "platform/util/Text.h"
#include "platform/util/Ticks.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TStringGrid.h"
#include "platform/vcl/WinUser.h"
#include "platform/win/sim/DriverSims.h"
#include "routes/TrackRecording.h"
#include "routes/UserBackup.h"
#include "routes/UserDatabase.h"
#include "sensors/SensorSupervision.h"
#include "sensors/TSetupPort.h"
#include "targets/forms/TAisListDlg.h"
#include "targets/table/TargetTable.h"
#include "shell/AutopilotState.h"
#include "shell/DriverLibraries.h"
#include "shell/GlobalTables.h"
#include "shell/Settings.h"
#include "shell/TargetInputState.h"
#include "shell/TickClock.h"
#include "tools/EncUsage.h"
#include "tools/forms/TAPForm.h"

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
  form_->txWndSpd->Caption = "7.0";
  RadarCursorState.rangeHundredthsNm = 250;
  RadarCursorState.fresh = 20;  // the cursor's own hold has not run out
  APForm = new TAPForm(nullptr);
  APForm->Show();
  TAPForm::SetCourse() = 120;
  const int types[] = {kSensorDepth, kSensorWind, kSensorAutopilot, kSensorRadarCursor1};
  for (int type : types) SetSensorTimeout(type, 1);

  SecondTick();
  for (int type : types) EXPECT_EQ(Counter(type), 0) << type;
  EXPECT_EQ(form_->txDpt->Caption.get(), "---");
  EXPECT_EQ(OwnShipState.windSpeed, -1);
  EXPECT_EQ(form_->txWndSpd->Caption.get(), "---");
  EXPECT_EQ(RadarCursorState.rangeHundredthsNm, 0) << "a silent radar leaves no cursor range";
  EXPECT_TRUE(AlertActive(536)) << "the wind sensor is reported lost";
  EXPECT_EQ(Autopilot.state, '-');
  EXPECT_EQ(Autopilot.panelText, "Offline");
  EXPECT_FALSE(form_->btnApTrack->Enabled);
  EXPECT_FALSE(form_->btnApHdg->Enabled);
  EXPECT_FALSE(APForm->Visible) << "no course is commanded to a silent autopilot";
  EXPECT_EQ(TAPForm::SetCourse(), -1);
  APForm->Free();
  APForm = nullptr;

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

// The radar cursor's own hold: counted down while not negative; the range
// goes when it reaches 0, and a hold still running keeps it.
TEST_F(TickWatchesTest, TheRadarCursorRangeGoesWhenItsHoldRunsOut) {
  struct Case {
    int8_t fresh;
    int8_t wantFresh;
    int32_t wantRange;
  } cases[] = {{2, 1, 250}, {1, 0, 0}, {0, -1, 250}, {-1, -1, 250}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.fresh));
    RadarCursorState.rangeHundredthsNm = 250;
    RadarCursorState.fresh = c.fresh;
    SecondTick();
    EXPECT_EQ(RadarCursorState.fresh, c.wantFresh);
    EXPECT_EQ(RadarCursorState.rangeHundredthsNm, c.wantRange);
  }
  RadarCursorState = RadarCursor_typ{};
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

// The AIS target list is refreshed by the 10 s tick while it is shown, and
// by nothing else: it has no timer of its own.
TEST_F(TickWatchesTest, TheTenSecondTickRefreshesTheShownAisList) {
  AisListDlg = new TAisListDlg(nullptr);
  form_->AisBtn->Down = true;
  AisListDlg->Show();
  ASSERT_TRUE(AisListDlg->TargetList.empty());
  Arpa_typ& t = TargetTable[17];
  const Arpa_typ before = t;
  t.number = 211000017;
  t.kind = kTargetKindAis;
  t.aisDynamic.mmsi = 211000017;
  t.range = 1.5f;
  TenSecondTick();
  ASSERT_EQ(AisListDlg->TargetList.size(), 1u);
  EXPECT_EQ(AisListDlg->TargetList[0].tableIndex, 17);
  EXPECT_EQ(AisListDlg->Grid->Cells[1][1].get(), "1.50 Nm");
  // Hidden, the list is left as it was.
  AisListDlg->Hide();
  t.range = 2.5f;
  TenSecondTick();
  EXPECT_EQ(AisListDlg->Grid->Cells[1][1].get(), "1.50 Nm");
  t = before;
  AisListDlg->Free();
  AisListDlg = nullptr;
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
    // Over the splash the offer waits in the chart loader window.
    frmSplash = new TfrmSplash(nullptr);
    frmSplash->Visible = true;
    TenSecondTick();
    EXPECT_FALSE(form_->IsMessagePanelVisible()) << "the splash shows";
    EXPECT_TRUE(medium.has_value()) << "not taken while the splash shows";
    FreeSplash();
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

// The autopilot left track mode by itself: on the tick that finds its
// override countdown at 3 the Track button is locked, the heading mode is
// commanded, track control is reported stopped and route monitoring ends;
// the countdown stays at 2, so the next tick does nothing more.
TEST_F(TickWatchesTest, TheAutopilotsOverrideStopsTrackControlOnce) {
  Settings.tc_ap_type = 0;
  Autopilot.state = 'T';
  Autopilot.trackButtonEnabled = true;
  Autopilot.secondAlertDelay = 3;
  AlarmManagerInstance->RaiseAlert(1562, 562, "");
  form_->routeMonitoringOn = true;
  form_->WpPanel->Visible = true;
  SecondTick();
  EXPECT_EQ(Autopilot.secondAlertDelay, 1) << "the override took it to 2, the countdown goes on";
  EXPECT_FALSE(form_->btnApTrack->Enabled);
  EXPECT_TRUE(AlertActive(560)) << "track control stopped";
  EXPECT_FALSE(AlertActive(562));
  EXPECT_GT(Autopilot.headingEngageCountdown, 0) << "heading mode asked for";
  EXPECT_FALSE(form_->routeMonitoringOn);
  EXPECT_FALSE(form_->WpPanel->Visible);

  // The override acts once; the second delay then runs out (what it raises
  // depends on the autopilot's own alerts, tested with the countdowns).
  AlarmManagerInstance->ClearAlert(1560, 560);
  Autopilot.headingEngageCountdown = 0;
  SecondTick();
  EXPECT_EQ(Autopilot.headingEngageCountdown, 0) << "heading mode asked for once";
  EXPECT_EQ(Autopilot.secondAlertDelay, -1);

  // Out of track mode (or while a mode change is held off) no alert and no
  // command, but the button is still locked.
  AlarmManagerInstance->ClearAlert(1560, 560);
  Autopilot.state = 'H';
  Autopilot.secondAlertDelay = 3;
  Autopilot.trackButtonEnabled = true;
  SecondTick();
  EXPECT_FALSE(AlertActive(560));
  EXPECT_FALSE(form_->btnApTrack->Enabled);
}

// The fitness alarm's break line follows the operator inactivity count:
// its first stop clears the line; after an operator action the line is set
// on the next counted second and cleared when the count stops 30 s later.
TEST_F(TickWatchesTest, TheFitnessAlarmBreakLineHoldsWhileTheOperatorIsActive) {
  std::vector<std::string> events;
  form_->fitnessAlarmBreak = [&](bool on) {
    events.push_back(on ? "on" : "off");
    return true;
  };
  const auto run = [&](int ticks) {
    for (int i = 0; i < ticks; ++i) SecondTick();
  };
  int32_t& inactivity = OwnShipState.operatorInactivity;
  inactivity = 0;
  form_->fitnessBreakDue = false;
  run(29);
  EXPECT_TRUE(events.empty());
  run(1);
  EXPECT_EQ(events, std::vector<std::string>{"off"});
  EXPECT_EQ(inactivity, -1);
  run(5);
  EXPECT_EQ(events.size(), 1u) << "stopped";

  NoteOperatorActivity(0);
  run(1);
  EXPECT_EQ(events, (std::vector<std::string>{"off", "on"}));
  run(28);
  EXPECT_EQ(events.size(), 2u);
  run(1);
  EXPECT_EQ(events, (std::vector<std::string>{"off", "on", "off"}));
}

// The clock of the navigation panel: the date and time once a minute (not
// during a replay, which writes its own), the separator on odd seconds.
TEST_F(TickWatchesTest, TheClockShowsTheMinutesDateAndTimeAndBlinksItsSeparator) {
  form_->lastMinute = -1;
  SecondTick();
  EXPECT_EQ(form_->TimeDateLabel->Caption.get(),
            util::Format("%02d.%02d.%02d", LocalNow.day, LocalNow.month, LocalNow.year));
  EXPECT_EQ(form_->TimeHrLabel->Caption.get(), util::Format("%02d", LocalNow.hour));
  EXPECT_EQ(form_->TimeMinLabel->Caption.get(), util::Format("%02d", LocalNow.minute));
  EXPECT_EQ(form_->TimeSepLabel->Visible.get(), LocalNow.second % 2 == 1);
  EXPECT_EQ(form_->FindComponent("TimeHrLabel"), form_->TimeHrLabel) << "the replay finds it by name";

  ReplayMode = true;
  form_->TimeHrLabel->Caption = "07";
  form_->lastMinute = -1;
  SecondTick();
  ReplayMode = false;
  EXPECT_EQ(form_->TimeHrLabel->Caption.get(), "07");
}

// Once a minute the waypoint check panel's times follow the clock.
TEST_F(TickWatchesTest, TheWaypointCheckPanelIsRefreshedEveryMinute) {
  std::vector<int> speeds;
  form_->updateWaypointCheckPanel = [&](int speed10) { speeds.push_back(speed10); };
  form_->pnChkWp->Visible = true;
  form_->lastMinute = -1;
  SecondTick();
  SecondTick();  // the same minute
  EXPECT_EQ(speeds, std::vector<int>{-1});
  form_->pnChkWp->Visible = false;
  form_->lastMinute = -1;
  SecondTick();
  EXPECT_EQ(speeds.size(), 1u);
}

// The overview's look-ahead leaves out the non-ENC bases while the own
// ship lies on an official chart; off the charts (this folder has none)
// they come back, once the position is known.
TEST_F(TickWatchesTest, TheOverviewsLookAheadFollowsTheOwnShipsChart) {
  MapView* over = form_->overview();
  ASSERT_NE(over, nullptr);
  form_->ownShipOnEnc = true;
  form_->SetViewAntiGrounding(over, true);
  form_->positionKnown = false;
  form_->lastMinute = -1;
  SecondTick();
  EXPECT_TRUE(over->AntiGroundingSnapshot().excludeOverview) << "position not known yet";
  // The first own-ship update has the per-minute work run at the next tick.
  form_->lastMinute = LocalNow.minute;
  form_->UpdateOwnShip();
  EXPECT_TRUE(form_->positionKnown);
  EXPECT_EQ(form_->lastMinute, -1);
  SecondTick();
  EXPECT_FALSE(form_->ownShipOnEnc);
  EXPECT_FALSE(over->AntiGroundingSnapshot().excludeOverview);
}

// The opened drift panel shows the current on its compass: its speed in
// the centre, the heading and the current's direction as the pointers;
// the panel's up button closes it again.
TEST_F(TickWatchesTest, TheOpenedDriftPanelShowsTheCurrentOnItsCompass) {
  for (int type : {kSensorCogSog1, kSensorHeading1, kSensorWaterSpeed}) SetSensorTimeout(type, 30);
  form_->UpdateDataPanels(0);
  ASSERT_TRUE(form_->DriftPanel->Visible);
  EXPECT_FALSE(form_->sDrift->Visible);
  const int closedHeight = form_->DriftPanel->Height;
  form_->btnDriftDnClick(nullptr);
  EXPECT_TRUE(form_->sDrift->Visible);
  EXPECT_GE(form_->DriftPanel->Height, form_->sDrift->Top + form_->sDrift->Height) << "the compass fits";

  // The own-ship update takes course and speed from the COG/SOG sensor.
  PositionSources[0].cog = 90;
  PositionSources[0].sog = 10;
  OwnShipState.heading = 0;
  OwnShipState.speedThroughWater = 10;
  form_->UpdateOwnShip();
  EXPECT_NEAR(form_->sDrift->Pointer2Position.get(), 135, 0.01);
  EXPECT_NEAR(form_->sDrift->Pointer1Position.get(), 0, 0.01);
  EXPECT_NEAR(form_->sDrift->CenterDisplayValue.get(), form_->drift.speed, 1e-9);
  EXPECT_GT(form_->drift.speed, 0);

  form_->btnDepthUpClick(nullptr);
  EXPECT_FALSE(form_->sDrift->Visible);
  EXPECT_EQ(form_->DriftPanel->Height.get(), closedHeight);
}

// One large data panel at a time: each down arrow opens its own and
// closes whichever other large panel was open, whatever the order.
TEST_F(TickWatchesTest, EachDownArrowClosesTheOtherLargePanels) {
  for (int type : {kSensorCogSog1, kSensorHeading1, kSensorWaterSpeed, kSensorWind}) SetSensorTimeout(type, 30);
  form_->UpdateDataPanels(0);
  ASSERT_NE(form_->WindPanelX, nullptr);
  // Each arrow's click and its panel's state as plain functions of the form.
  struct Arrow {
    const char* name;
    void (*click)(TForm1&);
    bool (*open)(TForm1&);
  };
  const Arrow arrows[] = {
      {"depth", [](TForm1& f) { f.btnDepthDnClick(nullptr); }, [](TForm1& f) { return f.DepthPanelX->Visible.get(); }},
      {"wind", [](TForm1& f) { f.btnWindDnClick(nullptr); }, [](TForm1& f) { return f.WindPanelX->Visible.get(); }},
      {"drift", [](TForm1& f) { f.btnDriftDnClick(nullptr); }, [](TForm1& f) { return f.sDrift->Visible.get(); }},
  };
  for (const Arrow& first : arrows) {
    for (const Arrow& second : arrows) {
      if (&first == &second) continue;
      SCOPED_TRACE(std::string(first.name) + " then " + second.name);
      form_->btnDepthUpClick(nullptr);
      for (const Arrow& a : arrows) ASSERT_FALSE(a.open(*form_)) << a.name;
      first.click(*form_);
      ASSERT_TRUE(first.open(*form_));
      second.click(*form_);
      EXPECT_TRUE(second.open(*form_));
      EXPECT_FALSE(first.open(*form_));
    }
  }
  form_->btnDepthUpClick(nullptr);
  for (const Arrow& a : arrows) EXPECT_FALSE(a.open(*form_)) << a.name;
}

// The sensor input status window, while shown, says every second which
// sensors send data.
TEST_F(TickWatchesTest, TheSensorStatusWindowFollowsTheSensorsEverySecond) {
  SetupPort = new TSetupPort(nullptr);
  SetupPort->Show();
  SetSensorTimeout(kSensorHeading1, 30);
  SecondTick();
  EXPECT_EQ(SetupPort->SensorGrid->Cells[4][kSensorHeading1 + 1].get(), "data");
  Counter(kSensorHeading1) = -1;
  SecondTick();
  EXPECT_EQ(SetupPort->SensorGrid->Cells[4][kSensorHeading1 + 1].get(), "no data");
  SetupPort->Free();
  SetupPort = nullptr;
}

// Before the own ship is placed the 1 s tick shows course, speed and
// heading itself; a course and speed or position sensor lost this second
// blanks its values at once.
TEST_F(TickWatchesTest, ValuesBeforeThePositionAndBlanksWhenASensorIsLost) {
  form_->positionKnown = false;
  OwnShipState.ownCog = 123.4f;
  OwnShipState.ownSog = 8.5f;
  OwnShipState.heading = 45;
  OwnShipState.headingValid = 5;
  SetSensorTimeout(kSensorCogSog1, 5);
  SecondTick();
  EXPECT_EQ(form_->txCOG->Caption.get(), "123.4 \xB0");
  EXPECT_EQ(form_->txSOG->Caption.get(), "8.5");
  EXPECT_EQ(form_->txHDT->Caption.get(), "045.0 \xB0");

  form_->positionKnown = true;
  form_->txLat->Caption = "59 04.511 N";
  form_->txLon->Caption = "010 39.975 E";
  SetSensorTimeout(kSensorCogSog1, 1);
  SetSensorTimeout(kSensorPosition1, 1);
  SecondTick();
  EXPECT_EQ(form_->txCOG->Caption.get(), "---    ");
  EXPECT_EQ(form_->txSOG->Caption.get(), "---");
  EXPECT_EQ(form_->txLat->Caption.get(), "---    ");
  EXPECT_EQ(form_->txLon->Caption.get(), "---    ");
  // Not again on the following seconds (the counters are below 0 then).
  form_->txLat->Caption = "x";
  SecondTick();
  SecondTick();
  EXPECT_EQ(form_->txLat->Caption.get(), "x");
}

// The large navigation panel follows the small one on every second: the
// values shown before the own ship is placed, the blanks of a lost course
// and speed sensor and the heading and speed through water that went stale.
TEST_F(TickWatchesTest, TheLargeNavigationPanelFollowsTheSmallOneEachSecond) {
  const auto expectTwins = [&](const char* when) {
    const std::pair<vcl::TLabel*, vcl::TLabel*> twins[] = {
        {form_->txCOG, form_->txCOGX}, {form_->txSOG, form_->txSOGX}, {form_->txCOGref, form_->txCOGrefX},
        {form_->txSOGref, form_->txSOGrefX}, {form_->txHDT, form_->txHDTX}, {form_->txSTW, form_->txSTWX}};
    for (auto [small, large] : twins) EXPECT_EQ(large->Caption.get(), small->Caption.get()) << when << ": " << large->Name.get();
  };
  form_->positionKnown = false;
  OwnShipState.ownCog = 123.4f;
  OwnShipState.ownSog = 8.5f;
  OwnShipState.heading = 45;
  OwnShipState.headingValid = 5;
  OwnShipState.speedThroughWater = 7.25f;
  OwnShipState.stwValid = 5;
  SetSensorTimeout(kSensorCogSog1, 5);
  SecondTick();
  expectTwins("before the position");
  EXPECT_EQ(form_->txCOGX->Caption.get(), "123.4 \xB0");
  EXPECT_EQ(form_->txSOGX->Caption.get(), "8.5");
  EXPECT_EQ(form_->txHDTX->Caption.get(), "045.0 \xB0");
  EXPECT_EQ(form_->txSTWX->Caption.get(), "7.2");

  form_->positionKnown = true;
  for (vcl::TLabel* mark : {form_->txCOGref, form_->txCOGrefX, form_->txSOGref, form_->txSOGrefX})
    mark->Caption = "(btm)";
  SetSensorTimeout(kSensorCogSog1, 1);
  OwnShipState.headingValid = 1;
  OwnShipState.stwValid = 1;
  SecondTick();
  expectTwins("sensors lost");
  EXPECT_EQ(form_->txCOGX->Caption.get(), "---    ");
  EXPECT_EQ(form_->txSOGX->Caption.get(), "---");
  EXPECT_EQ(form_->txCOGrefX->Caption.get(), "");
  EXPECT_EQ(form_->txSOGrefX->Caption.get(), "");
  EXPECT_EQ(form_->txHDTX->Caption.get(), "---    ");
  EXPECT_EQ(form_->txSTWX->Caption.get(), "---");
}

}  // namespace
}  // namespace kovren

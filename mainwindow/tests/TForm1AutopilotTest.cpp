// The autopilot panel's Track and Heading buttons (refusals, and the
// sentences an NP5500 gets on the autopilot port) and the ship's time zone.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "alerts/AlarmManager.h"
#include "mainwindow/TForm1.h"
#include "platform/util/DateTime.h"
#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TLabel.h"
#include "platform/util/Ticks.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TUpDown.h"
#include "platform/win/TimeZone.h"
#include "platform/zeza/Geodesy.h"
#include "routes/RouteMonitor.h"
#include "routes/RouteOutputLink.h"
#include "routes/RouteTypes.h"
#include "routes/TWpDlg.h"
#include "sensors/AutopilotSentences.h"
#include "sensors/OutputThreads.h"
#include "sensors/RouteLink.h"
#include "sensors/SerialPorts.h"
#include "sensors/TrackControlSentences.h"
#include "shell/AutopilotState.h"
#include "shell/GlobalTables.h"
#include "shell/Settings.h"
#include "shell/StartupState.h"
#include "mainwindow/tests/StartedWindowFixture.h"
#include "testsupport/Pty.h"
#include "testsupport/TempFolder.h"

namespace kovren {
namespace {

using namespace vcl;

constexpr const char* kLanguage =
    "[TrackControl]\r\n1=Sensors lost\r\n2=Speed too low\r\n3=Course deviation\r\n4=Off lane\r\n"
    "5=Track control refused\r\n";

class AutopilotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.ok());
    ASSERT_TRUE(pty_.ok());
    util::SetProgramFolder(folder_.str());
    ASSERT_TRUE(util::WriteFileAtomic(folder_.str() + "/Ports.ini", "[Ports]\r\nCOM3=" + pty_.path() + "\r\n").ok());
    ASSERT_TRUE(util::WriteFileAtomic(folder_.str() + "/english.lng", kLanguage).ok());
    ScreenWidth = 1280;
    ScreenHeight = 1024;
    ServiceMode = false;
    MainLoopReady = false;
    Settings.port_baud[3] = 1;
    ASSERT_TRUE(OpenSerialPort(2));
    Settings.sensor[kEntryTrackControl].port = 3;
    Settings.tc_ap_type = 2;
    Settings.tc_class_AW = true;
    Settings.tc_speed_min = 3;
    Settings.tc_crs_delta = 20;
    Settings.tc_lane_delta = 0;
    Settings.tc_turn_std = 5;
    PublishOutputRoles();
    Baseline();
    ASSERT_EQ(AlarmManagerInstance, nullptr) << "the sentences go straight to the port";
    form_ = new TForm1(nullptr);
    InstallRouteOutputLink();
    RouteMon.earlyWarningSeconds = 180;
    RouteLink.monitor = [this](RouteMonitorValues& m) { m = monitor_; };
    RouteLink.setTrackStopMark = [this](int32_t v) { trackStopMarks_.push_back(v); };
  }
  // Every check passes: the sensors fresh, 10 kn on the leg to waypoint 2,
  // 0.05 NM off the track and 5 degrees off its course.
  void Baseline() {
    Autopilot = AutopilotState_typ{};
    for (int type : {kSensorPosition1, kSensorPosition2, kSensorHeading1, kSensorHeading2, kSensorWaterSpeed})
      OwnShipState.sensorTimeouts[type] = 5;
    OwnShipState.ownLat = 59.15;
    OwnShipState.ownLon = 10.0;
    OwnShipState.ownSog = 10;
    MakeRoute(5);
    monitor_ = RouteMonitorValues{};
    monitor_.activeIndex = 2;
    monitor_.crossTrack = 0.05;
    monitor_.courseDeviation = 5;
  }
  void TearDown() override {
    form_->Free();
    RouteLink = RouteLinkHooks{};
    PrimaryRoute = R_typ{};
    CloseSerialPorts();
    Settings.sensor[kEntryTrackControl].port = 0;
    Settings.tc_ap_type = 0;
    PublishOutputRoles();
    MainLoopReady = false;
    util::SetProgramFolder("");
  }
  // Route 1 along the meridian of 10 E, waypoint i at 59 + i / 10 N; the
  // route bar works on it too.
  static void MakeRoute(int count) {
    PrimaryRoute = R_typ{};
    PrimaryRoute.count = count;
    PrimaryRoute.state = 1;
    PrimaryRoute.stdLane = 10;  // 0.1 NM
    PrimaryRoute.stdTurn = 50;  // 0.5 NM
    for (int i = 0; i < count; ++i) {
      PrimaryRoute.wp[i].pos = GeoPoint{deg2nrm(10.0), deg2nrm(59.0 + i / 10.0)};
      PrimaryRoute.wp[i].course = 0;
    }
    ActiveRoute = &PrimaryRoute;
  }
  std::vector<std::string> Warnings() const {
    std::vector<std::string> texts;
    for (const DialogRequest& r : dialogs_.Requests) {
      EXPECT_EQ(r.caption, "Track Control");
      texts.push_back(r.text);
    }
    return texts;
  }

  kovren::testing::TempFolder folder_{"kovren-autopilot"};
  kovren::testing::Pty pty_;
  ScriptedDialogs dialogs_;
  TForm1* form_ = nullptr;
  RouteMonitorValues monitor_;
  std::vector<int32_t> trackStopMarks_;
};

using Texts = std::vector<std::string>;

TEST_F(AutopilotTest, TrackRefusalsComeInOrderAndNothingIsSent) {
  OwnShipState.ownSog = 1;
  monitor_.crossTrack = 0.5;
  form_->btnApTrack->Click();
  EXPECT_EQ(Warnings(), (Texts{"Speed too low", "Off lane", "Track control refused"}));
  EXPECT_EQ(pty_.Drain(300), "");
  EXPECT_EQ(Autopilot.trackEngageCountdown, 0);
  EXPECT_TRUE(trackStopMarks_.empty());
}

TEST_F(AutopilotTest, EachTrackCheckRefusesOnItsOwn) {
  struct Case {
    const char* name;
    std::function<void(RouteMonitorValues&)> arrange;
    Texts want;
  } cases[] = {
      {"position 1 lost", [](RouteMonitorValues&) { OwnShipState.sensorTimeouts[kSensorPosition1] = -1; },
       {"Sensors lost"}},
      {"position 2 lost", [](RouteMonitorValues&) { OwnShipState.sensorTimeouts[kSensorPosition2] = -1; },
       {"Sensors lost"}},
      {"heading 1 lost", [](RouteMonitorValues&) { OwnShipState.sensorTimeouts[kSensorHeading1] = -1; },
       {"Sensors lost"}},
      {"water speed lost, and slow", [](RouteMonitorValues&) {
         OwnShipState.sensorTimeouts[kSensorWaterSpeed] = -1;
         OwnShipState.ownSog = 0;
       }, {"Sensors lost"}},  // the sensors stop the checks at once
      {"heading 2 lost in class AW", [](RouteMonitorValues&) { OwnShipState.sensorTimeouts[kSensorHeading2] = -1; },
       {"Sensors lost"}},
      {"astern below the minimum speed", [](RouteMonitorValues&) { OwnShipState.ownSog = -2.9f; },
       {"Speed too low", "Track control refused"}},
      {"course deviation", [](RouteMonitorValues& m) { m.courseDeviation = -25; },
       {"Course deviation", "Track control refused"}},
      {"heading for the leg's end from 35 degrees off", [](RouteMonitorValues&) {
         OwnShipState.ownLat = 59.19;  // 0.6 NM short of waypoint 2 and 0.42 NM east of it
         OwnShipState.ownLon = 10.0 + 0.42 / (60 * std::cos(59.19 * M_PI / 180));
       }, {"Off lane", "Track control refused"}},
      {"no active leg", [](RouteMonitorValues& m) { m.activeIndex = 0; },
       {"Off lane", "Track control refused"}},
      {"a zero-radius turn on the route", [](RouteMonitorValues&) { PrimaryRoute.stdTurn = 0; },
       {"Track control refused"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Baseline();
    c.arrange(monitor_);
    dialogs_.Requests.clear();
    form_->btnApTrackClick(form_->btnApTrack);
    EXPECT_EQ(Warnings(), c.want);
    EXPECT_EQ(Autopilot.trackEngageCountdown, 0);
  }
  EXPECT_EQ(pty_.Drain(300), "");
}

TEST_F(AutopilotTest, LanePercentageWidensTheAllowedCrossTrack) {
  struct Case {
    int laneDelta;
    double crossTrackNm;
    bool refused;
  } cases[] = {
      {0, 0.1, false}, {0, 0.11, true},  {9, 0.11, true},  // any other setting: 100 %
      {2, 0.2, false}, {2, 0.21, true},                    // 50 %: twice the limit
      {5, 0.5, false}, {5, -0.51, true},                   // 20 %: five times, either side
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.laneDelta << " " << c.crossTrackNm);
    dialogs_.Requests.clear();
    Autopilot.trackEngageCountdown = 0;
    Settings.tc_lane_delta = static_cast<uint8_t>(c.laneDelta);
    monitor_.crossTrack = c.crossTrackNm;
    form_->btnApTrackClick(form_->btnApTrack);
    EXPECT_EQ(!dialogs_.Requests.empty(), c.refused);
    EXPECT_EQ(Autopilot.trackEngageCountdown, c.refused ? 0 : 30);
  }
}

// The acceptance dialogue of an NP5500 (autopilot type 2), byte for byte.
TEST_F(AutopilotTest, AcceptedTrackSendsTheNp5500DialogueOnTheAutopilotPort) {
  Autopilot.headingEngageCountdown = 12;
  form_->btnApTrack->Click();
  EXPECT_TRUE(dialogs_.Requests.empty());
  EXPECT_EQ(Autopilot.trackEngageCountdown, 30);
  EXPECT_EQ(Autopilot.headingEngageCountdown, 0);
  EXPECT_EQ(trackStopMarks_, std::vector<int32_t>{0});
  const std::string want =
      "$PANZXTD,V,0.000,L,N*37\r\n"
      "$EIHTD,,,,,,,,,,,0.10,,,,,,*67\r\n"
      "$PANZSAE,000300.00,,N*1D\r\n"
      "$PANZSAR,0.5,N*20\r\n"
      "$PANZWPT,5906.000,N,01000.000,E,S,A,L,0.50,N,S*3E\r\n"
      "$PANZWPT,5912.000,N,01000.000,E,S,B,L,0.50,N,S*38\r\n"
      "$PANZWPT,5918.000,N,01000.000,E,S,C,L,0.50,N,S*33\r\n"
      "$PANZCRQ,T,,,*11\r\n"
      "$PANZWPT,5924.000,N,01000.000,E,L,D,L,0.50,N,S*24\r\n";
  EXPECT_EQ(pty_.Read(want.size()), want);
  EXPECT_EQ(pty_.Drain(200), "");
}

TEST_F(AutopilotTest, NearTheRoutesEndNoWaypointBeyondItIsSent) {
  struct Case {
    int activeIndex;
    bool withC, withD;
  } cases[] = {{3, true, false}, {4, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.activeIndex);
    monitor_.activeIndex = c.activeIndex;
    OwnShipState.ownLat = 59.0 + c.activeIndex / 10.0 - 0.05;
    form_->btnApTrackClick(form_->btnApTrack);
    EXPECT_TRUE(dialogs_.Requests.empty());
    const std::string sent = pty_.Drain(300);
    EXPECT_NE(sent.find(",B,L,"), std::string::npos) << sent;
    EXPECT_EQ(sent.find(",C,L,") != std::string::npos, c.withC) << sent;
    EXPECT_EQ(sent.find(",D,L,") != std::string::npos, c.withD) << sent;
  }
}

// Once the NP5500 confirmed the new leg in track mode (track stage 2), the
// 1 s tick's track-control step gives it the waypoint after the next one
// and ends the stage; with no such waypoint left nothing is sent and the
// stage stays.
TEST_F(AutopilotTest, TheSecondTickGivesTheNp5500TheNextWaypointButOneAfterATurn) {
  Autopilot.np5500TrackStage = 1;
  form_->TrackControlSecondTick();
  EXPECT_EQ(pty_.Drain(200), "") << "stage 1: the autopilot has not confirmed yet";
  Autopilot.np5500TrackStage = 2;
  form_->TrackControlSecondTick();
  const std::string want = "$PANZWPT,5924.000,N,01000.000,E,L,D,L,0.50,N,S*24\r\n";
  EXPECT_EQ(pty_.Read(want.size()), want) << "waypoint 2 + 2 of five";
  EXPECT_EQ(Autopilot.np5500TrackStage, 0);
  form_->TrackControlSecondTick();
  EXPECT_EQ(pty_.Drain(200), "") << "sent once";

  monitor_.activeIndex = 3;
  Autopilot.np5500TrackStage = 2;
  form_->TrackControlSecondTick();
  EXPECT_EQ(pty_.Drain(200), "") << "no waypoint after waypoint 4";
  EXPECT_EQ(Autopilot.np5500TrackStage, 2);
}

// The track-stop mark that route monitoring sets when it expects the
// autopilot to leave track mode (final waypoint, failed engage check) runs
// down one a second on the 1 s tick's track-control step; the track button
// comes back once it is 0.
TEST_F(AutopilotTest, TheTrackStopMarkRunsDownOnTheSecondTick) {
  RouteLink = RouteLinkHooks{};
  RouteMon.InstallRouteLink();
  RouteMon.trackStopMark = kTrackModeExitGrace;
  for (int32_t left = kTrackModeExitGrace - 1; left >= 0; --left) {
    form_->TrackControlSecondTick();
    EXPECT_EQ(CurrentRouteMonitorValues().trackStopMark, left);
  }
  form_->TrackControlSecondTick();
  EXPECT_EQ(RouteMon.trackStopMark, 0) << "never below 0";
  RouteMon = RouteMonitor{};
}

TEST_F(AutopilotTest, OtherAutopilotsGetOnlyTheControlRequest) {
  Settings.tc_ap_type = 0;
  PublishOutputRoles();
  form_->btnApTrackClick(form_->btnApTrack);
  EXPECT_EQ(pty_.Read(18), "$PANZCRQ,T,,,*11\r\n");
  EXPECT_EQ(pty_.Drain(200), "");
  EXPECT_TRUE(trackStopMarks_.empty());
}

TEST_F(AutopilotTest, HeadingButtonAndItsCountdowns) {
  Autopilot.trackEngageCountdown = 30;
  form_->btnApHdg->Click();
  EXPECT_EQ(Autopilot.trackEngageCountdown, 0);
  EXPECT_EQ(Autopilot.headingEngageCountdown, 20);
  EXPECT_EQ(Autopilot.firstAlertDelay, 5) << "the operator's click";
  EXPECT_EQ(pty_.Read(18), "$PANZCRQ,C,,,*06\r\n");

  // Run by the autopilot input: no first alert delay.
  Autopilot.firstAlertDelay = -1;
  ASSERT_TRUE(AutopilotUi.headingButtonClick);
  AutopilotUi.headingButtonClick();
  EXPECT_EQ(Autopilot.firstAlertDelay, -1);
  EXPECT_EQ(pty_.Read(18), "$PANZCRQ,C,,,*06\r\n");

  // The 1 s tick counts while the system is ready.
  Autopilot.trackEngageCountdown = 2;
  Autopilot.headingEngageCountdown = 1;
  Autopilot.firstAlertDelay = 1;
  form_->TickAutopilotCountdowns();
  EXPECT_EQ(Autopilot.trackEngageCountdown, 2) << "not ready: nothing counts";
  MainLoopReady = true;
  Autopilot.trackButtonEnabled = true;
  for (int i = 0; i < 3; ++i) form_->TickAutopilotCountdowns();
  EXPECT_EQ(Autopilot.trackEngageCountdown, 0);
  EXPECT_EQ(Autopilot.headingEngageCountdown, 0);
  EXPECT_EQ(Autopilot.firstAlertDelay, -1);
  EXPECT_TRUE(form_->pnAutopilot->Visible) << "an autopilot is connected";
  EXPECT_TRUE(form_->btnApTrack->Enabled);
  EXPECT_FALSE(form_->btnApHdg->Enabled);
}

// The autopilot left track mode for another steering mode: three seconds
// later track control is reported stopped here (560 raised, its reminder
// 562 cleared), unless the autopilot reported an alert of its own within the
// last 5 s, or the operator pressed Heading meanwhile.
TEST_F(AutopilotTest, AfterTheSecondAlertDelayTrackControlIsStoppedUnlessTheAutopilotJustAlerted) {
  MainLoopReady = true;
  util::FreezeClockAt(1767000000000ull);
  const struct {
    bool autopilotAlerted, headingPressed;
  } cases[] = {{false, false}, {true, false}, {false, true}};
  for (const auto& c : cases) {
    const bool autopilotAlerted = c.autopilotAlerted;
    SCOPED_TRACE(autopilotAlerted);
    SCOPED_TRACE(c.headingPressed);
    Autopilot.firstAlertDelay = -1;
    AlarmManager alarms;
    alarms.SetOutputMode(1);
    AlarmManagerInstance = &alarms;
    // A fresh manager counts its start as the autopilot's last alert.
    util::AdvanceFrozenClock(10000);
    alarms.RaiseAlert(1000 + 562, 562, "");
    if (autopilotAlerted)
      alarms.HandleAlertReport(1, 1, 0, "0", 'B', 'W', 'V', "ANZ", 18500, 1, 1, 0, "Off course");
    Autopilot.secondAlertDelay = 3;
    auto has = [&](int id) {
      for (const TAlarm& a : alarms.Alerts())
        if (a.id == id && a.active) return true;
      return false;
    };
    for (int second = 1; second <= 2; ++second) {
      util::AdvanceFrozenClock(1000);
      form_->TickAutopilotCountdowns();
      EXPECT_FALSE(has(560)) << "second " << second;
      if (second == 1 && c.headingPressed) form_->btnApHdgClick(form_->btnApHdg);
    }
    util::AdvanceFrozenClock(1000);
    form_->TickAutopilotCountdowns();
    const bool stopped = !autopilotAlerted && !c.headingPressed;
    EXPECT_EQ(has(560), stopped);
    EXPECT_EQ(has(562), !stopped);
    EXPECT_EQ(Autopilot.secondAlertDelay, -1);
    AlarmManagerInstance = nullptr;
  }
  util::ReleaseClock();
}

TEST_F(AutopilotTest, OutsideTrackModeTheWheelOverIsTheShipTabsControl) {
  ASSERT_TRUE(AutopilotUi.wheelOverControl);
  for (short v : {short(-1), short(0), short(37), short(100)}) {
    form_->udWheelover->Position = v;
    EXPECT_EQ(AutopilotUi.wheelOverControl(), v);
  }
  form_->Free();
  EXPECT_FALSE(AutopilotUi.wheelOverControl) << "gone with the window";
  form_ = new TForm1(nullptr);
  form_->udWheelover->Position = 12;
  EXPECT_EQ(AutopilotUi.wheelOverControl(), 12) << "the hook follows the window that is there";
}

// Outside track mode a status report takes the wheel-over distance from the
// ship tab's control; only a distance that changed redraws the chart.
TEST_F(AutopilotTest, AWheelOverTheAutopilotReportChangedRedrawsTheChart) {
  ASSERT_TRUE(AutopilotUi.requestRedraw);
  std::strcpy(Settings.tc_station_id, "0A1B2C3D");
  const std::string status = "$PANZSTA,A,C,,,,A,,0A1B2C3D,0";
  SentenceContext ctx;
  ctx.raw = status;
  struct Case {
    int16_t stored;
    short control;
    bool redraw;
  } cases[] = {{20, 37, true}, {37, 37, false}, {20, -1, true}, {-1, -1, false}, {-1, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.stored << " -> " << c.control);
    // The control first: its own change handling stores the distance.
    form_->udWheelover->Position = c.control;
    Settings.wol_dist = c.stored;
    form_->chartRedrawRequested = false;
    HandlePanzs(ctx);
    EXPECT_EQ(Settings.wol_dist, c.control);
    EXPECT_EQ(form_->chartRedrawRequested.load(), c.redraw);
  }
  pty_.Drain(200);
  form_->Free();
  EXPECT_FALSE(AutopilotUi.requestRedraw) << "gone with the window";
  form_ = new TForm1(nullptr);
  form_->udWheelover->Position = 6;
  Settings.wol_dist = 5;
  HandlePanzs(ctx);
  EXPECT_TRUE(form_->chartRedrawRequested.load()) << "the hook follows the window that is there";
}

TEST(TimeZoneText, SignWithTheHoursAndTensOfMinutes) {
  struct Case {
    int v;
    const char* want;
  } cases[] = {
      {-1, " -00:10"}, {-5, " -00:50"}, {-6, " -01:00"}, {-7, " -01:10"}, {-72, " -12:00"},
      {0, "+00:00"},   {13, "+02:10"},  {84, "+14:00"},
  };
  for (const Case& c : cases) EXPECT_EQ(TForm1::TimeZoneText(c.v), c.want) << c.v;
}

TEST_F(AutopilotTest, TheTimeZoneBecomesTheProgramsZoneAndAFailedSetKeepsEverything) {
  struct Restore {
    ~Restore() { win::ResetTimeZoneToSystem(); }
  } restore;
  Settings.time_zone = 0;
  form_->udTimeZone->Position = 12;
  for (short v : {13, -1, -7}) {
    SCOPED_TRACE(v);
    form_->udTimeZone->Position = v;
    EXPECT_EQ(Settings.time_zone, v);
    EXPECT_EQ(form_->edTimeZone->Text.get(), TForm1::TimeZoneText(v));
    // The program's local time runs at UTC - bias, the bias v x 10 minutes.
    EXPECT_EQ(util::GetTimeZoneInfo().Bias, v * 10);
    EXPECT_NEAR((util::NowUtc() - util::Now()) * 1440, v * 10, 0.1);
  }
  // An arrow click steps as the operator's.
  form_->udTimeZone->ClickButton(btNext);
  EXPECT_EQ(Settings.time_zone, -6);
  EXPECT_EQ(form_->edTimeZone->Text.get(), " -01:00");

  // A zone the computer refuses (from code, without the range check):
  // nothing changes, neither the stored zone nor the text nor the clock.
  form_->udTimeZone->Position = 150;
  EXPECT_EQ(form_->udTimeZone->Position.get(), -6);
  EXPECT_EQ(Settings.time_zone, -6);
  EXPECT_EQ(form_->edTimeZone->Text.get(), " -01:00");
  EXPECT_EQ(util::GetTimeZoneInfo().Bias, -60);
  // The zone is kept for the next start.
  EXPECT_EQ(win::StoredTimeZoneBias(), -60);
}

TEST_F(AutopilotTest, FunctionKeyChoicesGoToTheCheckedKeyAndShowAgain) {
  ASSERT_EQ(form_->cbF1F2->Items->Count, TForm1::kViewCommandCount);
  EXPECT_EQ(std::string(form_->cbF1F2->Items->Strings[15]), "Enter manual Position");
  form_->rbF1->Checked = true;
  form_->cbF1F2->ItemIndex = 18;
  form_->cbF1F2Change(form_->cbF1F2);
  form_->rbF2->Checked = true;  // its click shows F2's command
  EXPECT_EQ(form_->cbF1F2->ItemIndex.get(), 0);
  form_->cbF1F2->ItemIndex = 20;
  form_->cbF1F2Change(form_->cbF1F2);
  EXPECT_EQ(form_->f1Function, 18);
  EXPECT_EQ(form_->f2Function, 20);
  form_->rbF1->Checked = true;
  EXPECT_EQ(form_->cbF1F2->ItemIndex.get(), 18);
  form_->cbF1F2->ItemIndex = -1;  // nothing chosen changes nothing
  form_->cbF1F2Change(form_->cbF1F2);
  EXPECT_EQ(form_->f1Function, 18);

  form_->pnF1F2->Visible = true;
  form_->btnX->Click();
  EXPECT_FALSE(form_->pnF1F2->Visible);
}

TEST_F(AutopilotTest, OverviewSpeedStaysWithinOneToSix) {
  struct Case {
    short set;
    int want;
  } cases[] = {{3, 3}, {6, 6}, {9, 6}, {0, 1}, {-4, 1}, {1, 1}};
  for (const Case& c : cases) {
    form_->udMiniSpeed->Position = c.set;
    EXPECT_EQ(form_->miniSpeed, c.want) << c.set;
    EXPECT_EQ(form_->edMiniSpeed->Text.get(), std::to_string(c.want));
  }
  form_->udMiniSpeed->ClickButton(btNext);
  EXPECT_EQ(form_->miniSpeed, 2);
}

TEST_F(AutopilotTest, WaypointCheckPanelMeasuresTheChosenRange) {
  for (int i = 0; i < 5; ++i) {
    PrimaryRoute.wp[i].straight = 2.0f + i;  // 2, 3, 4, 5, 6 NM
    PrimaryRoute.wp[i].arcLength = 0.33f;
  }
  // One waypoint: the 0.05 NM start value; 0 kn is taken as 0.1 kn.
  form_->wpCheckFirst = form_->wpCheckLast = 2;
  form_->UpdateWaypointCheckPanel(0);
  EXPECT_EQ(form_->txChkWpFrom->Caption.get(), "WP3");
  EXPECT_EQ(form_->txChkWpTo->Caption.get(), "WP3");
  EXPECT_EQ(form_->txChkWpDist->Caption.get(), "0.1 NM");
  EXPECT_EQ(form_->edChkWp->Text.get(), "0.1 kn");
  EXPECT_EQ(form_->txChkWpTtg->Caption.get(), "30 min 00 s");

  // Waypoints 2..4: both ways past waypoints 2 and 3, at the up-down's speed.
  form_->wpCheckFirst = 1;
  form_->wpCheckLast = 3;
  form_->udChkWp->Position = 100;
  form_->UpdateWaypointCheckPanel(-1);
  EXPECT_EQ(form_->txChkWpDist->Caption.get(), "7.7 NM");  // 0.05 + 3.33 + 4.33
  EXPECT_EQ(form_->txChkWpTtg->Caption.get(), "46 min 15 s");  // 7.71 NM at 10 kn
  EXPECT_EQ(form_->txChkWpEtaFrom->Caption.get(), "---") << "route 1 is not monitored";
  EXPECT_EQ(form_->txChkWpEtaTo->Caption.get(), "---");

  // Monitored, heading for waypoint 3 (index 2) 1 NM ahead: waypoint 2 lies
  // behind; waypoint 4 is 1 + 4.33 NM away, 32 minutes at 10 kn; time mode
  // 1 adds the ship's zone (one hour).
  monitor_.monitoring = true;
  monitor_.distanceToWaypoint = 1.0;
  Settings.time_zone = 6;
  form_->etaTimeMode = 1;
  const auto eta = [](double minutes) { return util::FormatDateTime("hh:nn", util::Now() + minutes / 1440); };
  const std::string before = eta(31.98 + 60);
  form_->UpdateWaypointCheckPanel(100);
  const std::string after = eta(31.98 + 60);
  EXPECT_EQ(form_->txChkWpEtaFrom->Caption.get(), "---");
  const std::string got = form_->txChkWpEtaTo->Caption.get();
  EXPECT_TRUE(got == before || got == after) << got << " " << before;
  Settings.time_zone = 0;

  // While the operator types the speed, the edit keeps the text.
  form_->edChkWp->Text = "12,";
  form_->checkSpeedKeyUpMs = util::GetTickCount64();
  form_->UpdateWaypointCheckPanel(120);
  EXPECT_EQ(form_->edChkWp->Text.get(), "12,");
}

// Start-up takes the zone the computer has over a stored one that differs.
class TimeZoneStartTest : public kovren::testing::StartedWindowTest {
 protected:
  TimeZoneStartTest() : StartedWindowTest("kovren-tzstart") {}
  std::string ProgramIni() const override {
    return StartedWindowTest::ProgramIni() + "[MenuSetup]\r\ntime_zone=" + std::to_string(storedZone_) + "\r\n";
  }
  void BeforeStart() override {
    // The computer's zone: a ship zone of 3 (bias 30 minutes).
    ASSERT_TRUE(win::SetTimeZoneBias(30));
  }
  void TearDown() override {
    win::ResetTimeZoneToSystem();  // while the program folder is the test's
    StartedWindowTest::TearDown();
  }
  int storedZone_ = -6;
};

TEST_F(TimeZoneStartTest, TheComputersZoneWinsAtStartUp) {
  EXPECT_EQ(Settings.time_zone, 3);
  EXPECT_EQ(form_->udTimeZone->Position.get(), 3);
  EXPECT_EQ(form_->edTimeZone->Text.get(), "+00:30");
  EXPECT_EQ(util::GetTimeZoneInfo().Bias, 30) << "start-up does not move the clock";
}

// The route defaults at start-up: under track control those of the track
// control settings (speed in knots and radius in 0.1 NM there), with the
// lanes' texts on and the data panel kept; otherwise the stored ones, a
// default of 0 repaired.
class RouteDefaultsStartTest : public kovren::testing::StartedWindowTest {
 protected:
  RouteDefaultsStartTest() : StartedWindowTest("kovren-routedefaults") {}
  std::string ProgramIni() const override { return StartedWindowTest::ProgramIni() + setup_; }
  // The program makes the waypoint dialog with the main window (a fresh
  // one for each start).
  void BeforeStart() override {
    if (WpDlg) WpDlg->Free();
    WpDlg = new TWpDlg(nullptr);
    PrimaryRoute = R_typ{};
    SecondaryRoute = R_typ{};
  }
  void TearDown() override {
    StartedWindowTest::TearDown();
    if (WpDlg) WpDlg->Free();
    WpDlg = nullptr;
  }
  std::string setup_;
};

TEST_F(RouteDefaultsStartTest, TrackControlOrTheStoredDefaultsRepaired) {
  struct Case {
    int apType;
    const char* stored;  // wp_spd_std, wp_index_std, wp_turn_std
    int speed, lane, turn;
    bool trackControl;
  };
  const char* const kTrack = "tc_spd_std=12\r\ntc_index_std=30\r\ntc_turn_std=4\r\n";
  const Case cases[] = {
      {0, "wp_spd_std=80\r\nwp_index_std=0\r\nwp_turn_std=0\r\n", 120, 30, 40, true},
      {2, "wp_spd_std=80\r\nwp_index_std=15\r\nwp_turn_std=25\r\n", 120, 30, 40, true},
      {3, "wp_spd_std=80\r\nwp_index_std=0\r\nwp_turn_std=0\r\n", 80, 10, 20, false},
      {3, "wp_spd_std=80\r\nwp_index_std=15\r\nwp_turn_std=25\r\n", 80, 15, 25, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "tc_ap_type " << c.apType << ", " << c.stored);
    StopWindow();
    setup_ = "[Setup]\r\ntc_ap_type=" + std::to_string(c.apType) + "\r\ninfo_lane=0\r\n" + kTrack + c.stored;
    StartWindow();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Settings.wp_spd_std, c.speed);
    EXPECT_EQ(Settings.wp_index_std, c.lane);
    EXPECT_EQ(Settings.wp_turn_std, c.turn);
    EXPECT_EQ(Settings.info_lane, c.trackControl);
    for (const R_typ* r : {&PrimaryRoute, &SecondaryRoute}) {
      EXPECT_EQ(r->stdSpeed, c.speed) << "routes 1 and 2 start with the defaults";
      EXPECT_EQ(r->stdLane, c.lane);
      EXPECT_EQ(r->stdTurn, c.turn);
      EXPECT_EQ(r->startWord, 6);
    }
    EXPECT_EQ(form_->ckHideX->Enabled.get(), !c.trackControl) << "the data panel stays under track control";
    if (c.trackControl) EXPECT_FALSE(form_->ckHideX->Checked);
    ASSERT_NE(WpDlg, nullptr);
    EXPECT_EQ(WpDlg->ckShowInfo->Enabled.get(), !c.trackControl) << "the lanes' texts stay on under track control";
    if (c.trackControl) EXPECT_TRUE(WpDlg->ckShowInfo->Checked);
  }
}

// Stored ship values at start-up: a screen diagonal outside 15..32 inches,
// no length or beam, positions on board beyond the ship, a safety contour
// above the water the draught needs and a wheel-over beyond track
// control's limit.
class StoredShipValuesStartTest : public kovren::testing::StartedWindowTest {
 protected:
  StoredShipValuesStartTest() : StartedWindowTest("kovren-shipvalues") {}
  std::string ProgramIni() const override {
    return "[ShipData]\r\nmmsi=257123450\r\nscreen_size=40\r\nboat_length=0\r\nboat_width=0\r\n"
           "conn_bow=50\r\ngps_bow1=12\r\ngps_stbd1=9\r\n"
           "[MenuSetup]\r\nsafety=5\r\nwol_dist=80\r\n"
           "[Setup]\r\ndraught=40\r\ndraught_set_to_desi=1\r\ndraught_min=10\r\ndraught_max=85\r\ntc_max_wol=30\r\n";
  }
};

TEST_F(StoredShipValuesStartTest, AreRepaired) {
  EXPECT_EQ(Settings.screen_size, 20);
  EXPECT_EQ(Settings.boat_length, 20);
  EXPECT_EQ(Settings.boat_width, 5);
  EXPECT_EQ(Settings.conn_bow, 20) << "not beyond the bow";
  EXPECT_EQ(Settings.gps_bow1, 12) << "within the ship: kept";
  EXPECT_EQ(Settings.gps_stbd1, 5);
  // The ship starts at its maximum draught, 8.5 m: the stored 4.0 m is not
  // used.
  EXPECT_EQ(Settings.draught, 85);
  EXPECT_EQ(form_->udDraught->Position.get(), 85);
  EXPECT_EQ(form_->udDraught->Min.get(), 10);
  EXPECT_EQ(form_->udDraught->Max.get(), 85);
  EXPECT_EQ(form_->edDraught->Text.get(), " 8.5 m");
  EXPECT_EQ(Settings.safety, 8);
  EXPECT_EQ(form_->udSafetyContour->Min.get(), 9) << "the draught's 8.5 m rounded up";
  EXPECT_EQ(Settings.wol_dist, 30);
  EXPECT_EQ(form_->udWheelover->Max.get(), 30) << "under track control";
  EXPECT_EQ(form_->udWheelover->Position.get(), 30);
}

}  // namespace
}  // namespace kovren

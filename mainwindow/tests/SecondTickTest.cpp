// The 1 s tick of a started main window: its steps' order, the re-entry
// guard while a box it showed is open, and the ageing of the target table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <string>
#include <vector>

#include "mainwindow/tests/StartedWindowFixture.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TStrings.h"
#include "platform/vcl/WinUser.h"
#include "mainwindow/ChartEvents.h"
#include "mainwindow/ColourScheme.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TUpDown.h"
#include "platform/isam/IsamFile.h"
#include "routes/RouteTypes.h"
#include "routes/UserDatabase.h"
#include "shell/Settings.h"
#include "shell/ShellMessages.h"
#include "targets/table/TargetTable.h"
#include "shell/TickClock.h"
#include "platform/zeza/Geodesy.h"
#include "routes/RouteMonitor.h"
#include "routes/RouteReception.h"
#include "sensors/RouteSentences.h"
#include "mainwindow/ToolCommands.h"
#include "mainwindow/ChartTools.h"
#include "shell/SettingsBlock.h"
#include "routes/TWpDlg.h"
#include "routes/forms/TTrackDlg.h"
#include "tools/forms/TSarDlg.h"
#include "charts/forms/TCM93Inspector.h"
#include "overlay/forms/TNavtorAIOInspector.h"
#include "routes/forms/TQueryDlg.h"
#include "targets/table/target_connector.h"
#include "sensors/PeriodicOutput.h"
#include "shell/AutopilotState.h"
#include "targets/table/TargetRecords.h"

namespace kovren {
namespace {

using namespace vcl;

class SecondTickTest : public testing::StartedWindowTest {
 protected:
  SecondTickTest() : StartedWindowTest("kovren-secondtick") {}

  void BeforeStart() override { InitTargetTable(); }
  void TearDown() override {
    SetDialogChooser(nullptr);
    SetShellMessageHandler(nullptr);
    InitTargetTable();
    StartedWindowTest::TearDown();
  }

  void Tick() { form_->iTimers1Timer3(nullptr); }
};

// The output round's route step asks for the autopilot's Track button
// enabled or disabled (from its own thread); the next 1 s tick takes the
// wish and the button follows it, and with no wish left the button keeps
// what the autopilot input gave it.
TEST_F(SecondTickTest, TheTrackButtonFollowsTheOutputRoundsWish) {
  ASSERT_NE(form_->btnApTrack, nullptr);
  Autopilot.trackButtonEnabled = false;
  TrackButtonRequest = 1;
  Tick();
  EXPECT_TRUE(form_->btnApTrack->Enabled);
  EXPECT_EQ(TrackButtonRequest.load(), -1) << "taken";
  Tick();
  EXPECT_TRUE(form_->btnApTrack->Enabled) << "no new wish";
  TrackButtonRequest = 0;  // in track mode the round disables it
  Tick();
  EXPECT_FALSE(form_->btnApTrack->Enabled);
  EXPECT_FALSE(Autopilot.trackButtonEnabled);
  TrackButtonRequest = -1;
}

TEST_F(SecondTickTest, StepsRunInTheirOrderEveryTick) {
  std::vector<std::string> ran;
  form_->onSecondTickStep = [&](const char* name) { ran.emplace_back(name); };
  Tick();
  const std::vector<std::string> names = TForm1::SecondTickStepNames();
  // Every step without a condition runs, in the table's order.
  const auto at = [&](const char* n) { return std::find(ran.begin(), ran.end(), n) - ran.begin(); };
  EXPECT_EQ(ran.front(), "time base");
  EXPECT_LT(at("control states"), at("chart release"));
  EXPECT_LT(at("route check"), at("target ageing"));
  EXPECT_LT(at("target ageing"), at("sensor countdown"));
  EXPECT_LT(at("sensor countdown"), at("alert manager"));
  for (const std::string& n : ran) EXPECT_NE(std::find(names.begin(), names.end(), n), names.end()) << n;
}

// A radar's own-ship report serves its targets for 5 s, its target reports
// count for 10 s: the tick counts them down, and a report that stopped
// leaves no valid heading, set and drift or speed and course references.
TEST_F(SecondTickTest, RadarReportsLastOnlyWhileTheyKeepComing) {
  RadarInputState_typ& r = RadarInputState[1];
  r = RadarInputState_typ{};
  r.headingValid = 1;
  r.setDriftValid = 1;
  r.courseRef = 'B';
  r.speedRef = 'W';
  r.osdLife = 5;
  r.ttdLife = 10;
  r.ttmLife = 7;
  for (int second = 1; second <= 4; ++second) Tick();
  EXPECT_EQ(r.osdLife, 1);
  EXPECT_EQ(r.headingValid, 1) << "still fresh";
  EXPECT_EQ(r.courseRef, 'B');
  Tick();
  EXPECT_EQ(r.osdLife, 0);
  EXPECT_EQ(r.headingValid, 0);
  EXPECT_EQ(r.setDriftValid, 0);
  EXPECT_EQ(r.courseRef, 'N');
  EXPECT_EQ(r.speedRef, 'N');
  EXPECT_EQ(r.ttdLife, 5);
  EXPECT_EQ(r.ttmLife, 2);
  for (int second = 1; second <= 6; ++second) Tick();
  EXPECT_EQ(r.ttdLife, 0);
  EXPECT_EQ(r.ttmLife, 0) << "stops at 0";
  EXPECT_EQ(r.osdLife, 0);
  r = RadarInputState_typ{};
}

// A box shown by a step runs the message loop until it is answered; a tick
// arriving meanwhile is skipped, not run inside the first.
TEST_F(SecondTickTest, ATickArrivingWhileItsBoxIsOpenIsSkipped) {
  // The FTP session's end on the second-station transfer warns in a box.
  TStrings* items = form_->rgDataData->Items;
  while (items->Count < 4) items->Add("station");
  form_->rgDataData->ItemIndex = 2;
  form_->ftpSessionCountdown = 1;
  int boxes = 0;
  std::vector<std::string> nested;
  // The box as the program shows it: a modal box running the message loop
  // until it is answered.
  SetShellMessageHandler([](const std::string& text, const std::string& caption, uint32_t flags) {
    MessageBox(0, text, caption, flags);
  });
  SetDialogChooser([&](const DialogRequest&) {
    ++boxes;
    // Two ticks come while the box is open.
    form_->onSecondTickStep = [&](const char* name) { nested.emplace_back(name); };
    Tick();
    Tick();
    form_->onSecondTickStep = nullptr;
    return DialogAnswer{IDOK, {}, {}, 0};
  });
  const uint64_t skippedBefore = form_->secondTickRun.skipped;
  Tick();
  EXPECT_EQ(boxes, 1);
  EXPECT_TRUE(nested.empty()) << "a step ran inside the open box: " << nested.front();
  EXPECT_EQ(form_->secondTickRun.skipped, skippedBefore + 2);
  EXPECT_FALSE(form_->secondTickRun.running);
  // The next regular tick runs again.
  std::vector<std::string> ran;
  form_->onSecondTickStep = [&](const char* name) { ran.emplace_back(name); };
  Tick();
  EXPECT_FALSE(ran.empty());
}

// One target per row, aged by one tick from `startAge`.
struct AgeCase {
  const char* what;
  uint8_t kind;
  uint8_t shipType;
  float sog;
  bool tracked;
  int8_t alertState;
  float range;   // NM; the AIS range is 6 NM
  bool onChart;
  int32_t startAge;
  char status;   // after the tick (0: removed)
  int8_t alertAfter;
};

TEST_F(SecondTickTest, TargetsAgeIntoLostAndRemovedByKind) {
  Settings.aisSleepingRangeNm = 6;
  const AgeCase cases[] = {
      {"radar at 60 s", 0, 0, 12, true, 0, 2, true, 59, ' ', 0},
      {"radar lost at 61 s", 0, 0, 12, true, 0, 2, true, 60, 'L', 2},
      {"radar lost, alert -1", 0, 0, 12, true, -1, 2, true, 60, 'L', 1},
      {"radar at 91 s kept: tracked, in range, on the chart", 0, 0, 12, true, 2, 2, true, 90, 'X', 2},
      {"radar at 91 s off the chart", 0, 0, 12, true, 2, 2, false, 90, 0, 0},
      {"radar at 91 s untracked", 0, 0, 12, false, 4, 2, true, 90, 0, 0},
      {"radar at 91 s beyond the AIS range", 0, 0, 12, true, 2, 7, true, 90, 0, 0},
      {"radar lost untracked goes at once", 0, 0, 12, false, 0, 2, true, 60, 0, 0},
      {"radar lost untracked with a lost-target alert", 0, 0, 12, false, 4, 2, true, 60, 'L', 2},
      {"radar lost beyond the AIS range goes at once", 0, 0, 12, true, 0, 7, true, 60, 0, 0},
      {"anchored AIS 2.9 kn at 420 s", 4, 1, 2.9f, true, 0, 2, true, 419, ' ', 0},
      {"anchored AIS 2.9 kn at 421 s", 4, 1, 2.9f, true, 0, 2, true, 420, 'L', 2},
      {"moored AIS 2.9 kn at 600 s", 4, 5, 2.9f, true, 0, 2, true, 599, 'L', 2},
      {"moored AIS 2.9 kn at 601 s", 4, 5, 2.9f, true, 0, 2, true, 600, 'X', 0},
      {"class B 2.9 kn at 601 s off the chart", 4, 9, 2.9f, true, 0, 2, false, 600, 0, 0},
      {"anchored AIS 3.1 kn at 120 s", 4, 1, 3.1f, true, 0, 2, true, 119, ' ', 0},
      {"anchored AIS 3.1 kn at 121 s", 4, 1, 3.1f, true, 0, 2, true, 120, 'L', 2},
      {"anchored AIS 3.1 kn at 181 s", 4, 6, 3.1f, true, 0, 2, true, 180, 'X', 0},
      {"under way AIS 2.9 kn at 121 s", 4, 0, 2.9f, true, 0, 2, true, 120, 'L', 2},
      {"aid to navigation at 4500 s", 7, 0, 0, true, 0, 2, true, 4499, ' ', 0},
      {"aid to navigation at 4501 s", 7, 0, 0, true, 0, 2, true, 4500, 'L', 2},
      {"aid to navigation at 5401 s", 7, 0, 0, true, 0, 2, true, 5400, 'X', 0},
  };
  int slot = 0;
  for (const AgeCase& c : cases) {
    Arpa_typ& t = TargetTable[slot++];
    t.number = 1000 + slot;
    t.kind = c.kind;
    t.aisDynamic.shipType = c.shipType;
    t.sog = c.sog;
    t.cog = 45;
    t.tracked = c.tracked;
    t.alertState = c.alertState;
    t.range = c.range;
    t.screenX = c.onChart ? 200 : -40;
    t.screenY = 200;
    t.ageSeconds = c.startAge;
    t.status = ' ';
  }
  // A target of the ship database's unknown MMSIs reports seldom too.
  Arpa_typ& unknown = TargetTable[slot];
  unknown.number = 257000001;
  unknown.kind = kTargetKindAis;
  unknown.aisStatic.epfdType = kNotInShipDatabase;
  unknown.sog = 2.9f;
  unknown.tracked = 1;
  unknown.range = 1;
  unknown.screenX = unknown.screenY = 200;
  unknown.ageSeconds = 420;
  unknown.status = ' ';

  Tick();
  slot = 0;
  for (const AgeCase& c : cases) {
    const Arpa_typ& t = TargetTable[slot++];
    SCOPED_TRACE(c.what);
    EXPECT_EQ(t.ageSeconds, c.startAge + 1);
    if (c.status == 0) {
      EXPECT_EQ(t.number, -1);
      EXPECT_EQ(t.aisDynamic.repeatCount, 3);
      EXPECT_EQ(t.alertState, 0);
      continue;
    }
    EXPECT_NE(t.number, -1);
    EXPECT_EQ(t.status, c.status);
    EXPECT_EQ(t.alertState, c.alertAfter);
  }
  EXPECT_EQ(unknown.status, 'L');
  EXPECT_TRUE(form_->chartRedrawRequested) << "removed targets leave the chart";
  // The own ship's AIS slot never ages.
  EXPECT_EQ(TargetTable[kOwnAisSlot].ageSeconds, 0);
}

// A simulated target runs on from its start on its course and speed; after
// 48 hours it leaves the table.
TEST_F(SecondTickTest, SimulatedTargetsRunOnAndLeaveAfterTwoDays) {
  const GeoPoint start{deg2nrm(10.6), deg2nrm(59.0)};
  const int32_t ages[] = {172799, 172800};
  for (int i = 0; i < 2; ++i) {
    Arpa_typ& t = TargetTable[i];
    t.number = 5001 + i;
    t.kind = kTargetKindSimulated;
    t.sog = 12;
    t.cog = 90;
    t.history[kHistoryPoints] = start;
    t.histTime[kHistoryPoints] = static_cast<int32_t>(std::time(nullptr)) - 1800;
    t.ageSeconds = ages[i];
    t.status = ' ';
  }
  Tick();
  const Arpa_typ& kept = TargetTable[0];
  ASSERT_EQ(kept.number, 5001);
  EXPECT_EQ(kept.status, ' ') << "never lost";
  double miles = 0, azimuth = 0;
  InvPosComputation(start, kept.pos, &miles, &azimuth);
  EXPECT_NEAR(miles, 6.0, 0.01) << "half an hour at 12 kn";
  EXPECT_NEAR(rad2deg(azimuth), 90.0, 0.5);
  POINT p{};
  ASSERT_TRUE(GeoToScreen(form_->mainView(), kept.pos, &p));
  EXPECT_EQ(kept.screenX, p.x);
  EXPECT_EQ(kept.screenY, p.y);
  EXPECT_EQ(TargetTable[1].number, -1) << "older than 172800 s";
}

// A finished route check's results stay with the stored route: each
// waypoint record gets the safety value and the danger flags of the
// waypoint it stands for, by the route's direction; other points of the
// route keep theirs.
TEST_F(SecondTickTest, RouteCheckResultsGoIntoTheStoredWaypoints) {
  constexpr uint32_t kRouteId = 2000321;
  const uint8_t flags[3] = {0x01, 0x00, 0x0C};
  struct Case {
    uint8_t forward;
    bool worldCheck;
    uint16_t safety;
    uint8_t storedFlags[3];  // of points 1, 2, 3
  };
  const Case cases[] = {
      {1, true, 10, {0x01, 0x00, 0x0C}},
      {0, false, 110, {0x0C, 0x00, 0x01}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.forward ? "stored order" : "reversed");
    for (uint16_t n : {uint16_t{1}, uint16_t{2}, uint16_t{3}, uint16_t{501}}) {
      PointBuffer = PointRecord{};
      PointBuffer.id = kRouteId;
      PointBuffer.number = n;
      PointBuffer.lat = 59 * 600000;
      PointBuffer.lon = (10 * 600000) + n;
      PointBuffer.w[kPtFlags] = 0x40;
      ASSERT_NE(SavePoint(), SavePointResult::Failed);
    }
    PrimaryRoute = R_typ{};
    PrimaryRoute.number = static_cast<int32_t>(kRouteId);
    PrimaryRoute.count = 3;
    for (int i = 0; i < 3; ++i) PrimaryRoute.wp[i].dangerFlags = flags[i];
    RouteDirectionForward = c.forward;
    Settings.safety = 10;
    Settings.ag_world = c.worldCheck;
    ChartEvents.routeCheckDone = true;
    Tick();
    EXPECT_FALSE(ChartEvents.routeCheckDone.load());
    for (uint16_t n = 1; n <= 3; ++n) {
      PointRecord p;
      ASSERT_EQ(ReadPointRecord(kRouteId, n, p), isam::NoError);
      EXPECT_EQ(p.w[kPtSafety], c.safety) << "point " << n;
      EXPECT_EQ(p.w[kPtFlags], c.storedFlags[n - 1]) << "point " << n;
    }
    PointRecord critical;
    ASSERT_EQ(ReadPointRecord(kRouteId, 501, critical), isam::NoError);
    EXPECT_EQ(critical.w[kPtFlags], 0x40);
    EXPECT_EQ(critical.w[kPtSafety], 0);
  }
  PrimaryRoute = R_typ{};
  RouteDirectionForward = 1;
}

// The seconds one redraw of the chart takes are shown from the sixth on,
// in the scheme's timer colours; no redraw running (-1) shows nothing.
TEST_F(SecondTickTest, ChartDrawingTimerShowsFromTheSixthSecond) {
  struct Case {
    int32_t before;
    int32_t after;
    bool shown;
  };
  const Case cases[] = {{-1, -1, false}, {0, 1, false}, {4, 5, false}, {5, 6, true}, {6, 7, true}, {-1, -1, false}};
  const PanelColourPair colours = CurrentColourScheme.panels[10];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    ChartEvents.chartDrawSeconds = c.before;
    form_->pnChartTimer->Color = clFuchsia;
    // The step itself: a frame of the views arriving meanwhile would end
    // the count (every chart event does).
    form_->ChartDrawTimerTick();
    EXPECT_EQ(ChartEvents.chartDrawSeconds.load(), c.after);
    EXPECT_EQ(form_->pnChartTimer->Visible, c.shown);
    if (!c.shown) continue;
    EXPECT_EQ(form_->pnChartTimer->Caption.get(), std::to_string(c.after));
    // Coloured when it comes up, left alone afterwards.
    EXPECT_EQ(form_->pnChartTimer->Color, c.after == 6 ? static_cast<TColor>(colours.background) : clFuchsia);
  }
  ChartEvents.chartDrawSeconds = -1;
}

// The "Invalid turn !" panel follows the active route's turn warning.
TEST_F(SecondTickTest, WaypointWarningPanelFollowsTheTurnWarning) {
  PrimaryRoute = R_typ{};
  ActiveRoute = &PrimaryRoute;
  struct Case {
    const char* what;
    int32_t number;
    int32_t count;
    uint8_t warning;
    bool shown;
  };
  const Case cases[] = {
      {"a turn warning", 7, 3, 1, true},
      {"still", 7, 3, 1, true},
      {"mended", 7, 3, 0, false},
      {"one waypoint", 7, 1, 1, false},
      {"no route", 0, 3, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PrimaryRoute.number = c.number;
    PrimaryRoute.count = c.count;
    PrimaryRoute.turnWarning = c.warning;
    Tick();
    EXPECT_EQ(form_->WpErrPanel->Visible, c.shown);
  }
  PrimaryRoute = R_typ{};
}

// The dead-reckoning panel takes the course as an offset on a fresh
// heading and the speed as an offset on a fresh speed through water; when
// they go, the values themselves, kept as they were.
TEST_F(SecondTickTest, DeadReckoningEntryFollowsHeadingAndWaterSpeed) {
  form_->pnDR->Show();
  form_->drCourse = 110;
  form_->drSpeed = 9.5f;
  form_->drCourseMode = form_->drSpeedMode = 'X';
  struct Case {
    const char* what;
    int8_t headingValid, stwValid;
    const char* courseCaption;
    short courseUpDown;
    const char* speedCaption;
    short speedUpDown;
    float displayHeading;
  };
  const Case cases[] = {
      {"heading and water speed", 10, 10, "HDT", 10, "STW", 15, 100},
      {"both gone", 0, 0, "COG", 110, "SOG", 95, 110},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OwnShipState.heading = 100;
    OwnShipState.headingValid = c.headingValid;
    OwnShipState.speedThroughWater = 8;
    OwnShipState.stwValid = c.stwValid;
    Tick();
    EXPECT_EQ(form_->txDRcrs->Caption.get(), c.courseCaption);
    EXPECT_EQ(form_->udDRcrs->Position, c.courseUpDown);
    EXPECT_EQ(form_->txDRspd->Caption.get(), c.speedCaption);
    EXPECT_EQ(form_->udDRspd->Position, c.speedUpDown);
    EXPECT_NEAR(form_->drCourse, 110, 1e-3);
    EXPECT_NEAR(form_->drSpeed, 9.5, 1e-3);
    EXPECT_NEAR(OwnShipState.DisplayHeading, c.displayHeading, 1e-3);
  }
  EXPECT_EQ(form_->edDRspd->Text.get(), "9.5");
}

// A request for the chart display settings is served on the next tick,
// once.
TEST_F(SecondTickTest, AChartSettingsRequestAppliesTheDisplaySettingsOnce) {
  form_->chartSettingsRequested = true;
  form_->lastAppliedScaleLevel = -5;
  Tick();
  EXPECT_FALSE(form_->chartSettingsRequested);
  EXPECT_EQ(form_->lastAppliedScaleLevel, form_->scaleLevel) << "the settings were applied";
  form_->lastAppliedScaleLevel = -5;
  Tick();
  EXPECT_EQ(form_->lastAppliedScaleLevel, -5);
}

// The route received as RTE is built when its countdown runs out, not
// while route 1 is in use.
TEST_F(SecondTickTest, TheReceivedRouteIsBuiltWhenItsCountdownRunsOut) {
  InstallRouteReception();
  PrimaryRoute = R_typ{};
  PrimaryRoute.wp[3].pos = GeoPoint{deg2nrm(10.5), deg2nrm(59.0)};
  PrimaryRoute.wp[5].pos = GeoPoint{deg2nrm(10.6), deg2nrm(59.1)};
  std::fill(std::begin(ReceivedRouteNumbers), std::end(ReceivedRouteNumbers), 0);
  ReceivedRouteNumbers[0] = 3;
  ReceivedRouteNumbers[1] = 5;
  ReceivedRouteCountdown = 2;
  Tick();
  EXPECT_EQ(PrimaryRoute.count, 0) << "one second left";
  Tick();
  EXPECT_EQ(PrimaryRoute.count, 2);
  EXPECT_EQ(PrimaryRoute.wp[1].pos.y, deg2nrm(59.1));

  PrimaryRoute = R_typ{};
  PrimaryRoute.state = 1;  // monitored
  ReceivedRouteCountdown = 1;
  Tick();
  EXPECT_EQ(ReceivedRouteCountdown, 0);
  EXPECT_EQ(PrimaryRoute.count, 0);
  PrimaryRoute = R_typ{};
  ReceivedRouteLink = ReceivedRouteHooks{};
}

// A critical point waiting for its acknowledgement blinks: its mark's
// phase turns every tick with a redraw, and the point stays alerted (the
// 10 s check must not raise it again).
TEST_F(SecondTickTest, APendingCriticalPointBlinksWithoutBeingRaisedAgain) {
  PrimaryRoute = R_typ{};
  PrimaryRoute.wp[3].cpAlerted = 1;
  RouteMon.pendingCriticalPoint = 3;
  RouteMon.criticalPointMarkHidden = false;
  const bool phases[] = {true, false, true};
  for (bool hidden : phases) {
    form_->chartRedrawRequested = false;
    Tick();
    EXPECT_EQ(RouteMon.criticalPointMarkHidden, hidden);
    EXPECT_TRUE(form_->chartRedrawRequested);
    EXPECT_EQ(PrimaryRoute.wp[3].cpAlerted, 1);
  }
  // Acknowledged: the mark shows and stays.
  RouteMon.pendingCriticalPoint = 0;
  Tick();
  EXPECT_FALSE(RouteMon.criticalPointMarkHidden);
  RouteMon.pendingCriticalPoint = -1;
  PrimaryRoute = R_typ{};
}

// The text refresh writes the dialogs' up-down fields from their values:
// the search pattern's, the track conversion's and the route defaults'
// (a negative zone without its plus sign); a hidden dialog is left alone.
TEST_F(SecondTickTest, TheTextRefreshWritesTheDialogsUpDownFields) {
  SarDlg = new TSarDlg(nullptr);
  TrackDlg = new TTrackDlg(nullptr);
  WpDlg = new TWpDlg(nullptr);
  SarDlg->Show();
  TrackDlg->Show();
  SarDlg->udCourse->Position = 45;
  SarDlg->udDistanse->Position = 25;
  SarDlg->udIterations->Position = 4;
  SarDlg->udWidth->Position = 5;
  SettingsBlock.trackDialog.conversionTolerance = 7;
  const uint8_t zone = Settings.wp_t_eta;
  Settings.wp_t_eta = static_cast<uint8_t>(-3);
  WpDlg->edSpd->Text = "x";
  form_->EditRefreshDelay = 1;
  Tick();
  EXPECT_EQ(SarDlg->edCourse->Text.get(), " 45 \xB0");
  EXPECT_EQ(SarDlg->edDistance->Text.get(), " 2.5 NM");
  EXPECT_EQ(SarDlg->edIterations->Text.get(), " 4");
  EXPECT_EQ(SarDlg->edWidth->Text.get(), " 0.5 NM");
  EXPECT_EQ(TrackDlg->edTrackConv->Text.get(), "0.07 NM");
  EXPECT_EQ(WpDlg->edSpd->Text.get(), "x") << "the waypoint dialog is hidden";

  static R_typ route;
  route = R_typ{};
  route.count = 3;
  route.state = 2;
  R_typ* kept = ActiveRoute;
  ActiveRoute = &route;
  WpDlg->Show();
  // The route defaults as their up-downs were stepped.
  WpDlg->udSpd->Position = 125;
  WpDlg->udIdx->Position = 15;
  WpDlg->udTurn->Position = 50;
  form_->EditRefreshDelay = 1;
  Tick();
  EXPECT_EQ(WpDlg->edSpd->Text.get(), "12.5");
  EXPECT_EQ(WpDlg->edIdx->Text.get(), "0.15");
  EXPECT_EQ(WpDlg->edTurn->Text.get(), "0.50");
  EXPECT_EQ(WpDlg->edEta->Text.get(), " -3");
  Settings.wp_t_eta = 2;
  form_->EditRefreshDelay = 1;
  Tick();
  EXPECT_EQ(WpDlg->edEta->Text.get(), " +2");

  Settings.wp_t_eta = zone;
  ActiveRoute = kept;
  for (TForm* f : {static_cast<TForm*>(SarDlg), static_cast<TForm*>(TrackDlg), static_cast<TForm*>(WpDlg)}) f->Free();
  SarDlg = nullptr;
  TrackDlg = nullptr;
  WpDlg = nullptr;
}

// Editing a user object ends the track dialog's cut and colour picks, and
// a query running then: both query buttons are released, the chart object
// inspector and the overlay inspector close; the object information window
// is not the query tools' to close.
TEST_F(SecondTickTest, EditingAUserObjectEndsTheTrackPicksAndTheQuery) {
  CM93Inspector = new TCM93Inspector(nullptr);
  NavtorAIOInspector = new TNavtorAIOInspector(nullptr);
  QueryDlg = new TQueryDlg(nullptr);
  ChartTools.trackCut = ChartTools.trackColour = true;
  form_->QueryBtn->Down = form_->QueryBtn2->Down = true;
  for (TForm* f : {static_cast<TForm*>(CM93Inspector), static_cast<TForm*>(NavtorAIOInspector),
                   static_cast<TForm*>(QueryDlg)})
    f->Visible = true;
  Tick();
  EXPECT_TRUE(ChartTools.trackCut) << "no object edited";
  EXPECT_TRUE(form_->QueryBtn->Down) << "no object edited";
  EXPECT_TRUE(CM93Inspector->Visible);
  ToolEditing.objectEdit = true;
  Tick();
  ToolEditing.objectEdit = false;
  EXPECT_FALSE(ChartTools.trackCut);
  EXPECT_FALSE(ChartTools.trackColour);
  EXPECT_FALSE(form_->QueryBtn->Enabled);
  EXPECT_FALSE(form_->QueryBtn->Down);
  EXPECT_FALSE(form_->QueryBtn2->Down);
  EXPECT_FALSE(CM93Inspector->Visible);
  EXPECT_FALSE(NavtorAIOInspector->Visible);
  EXPECT_TRUE(QueryDlg->Visible);
  for (TForm* f : {static_cast<TForm*>(CM93Inspector), static_cast<TForm*>(NavtorAIOInspector),
                   static_cast<TForm*>(QueryDlg)})
    f->Free();
  CM93Inspector = nullptr;
  NavtorAIOInspector = nullptr;
  QueryDlg = nullptr;
}

// Every second, after the pass over the targets, the target connector
// drops the groups whose members went (a lost radar target's AIS partner is
// drawn on its own again): on a plain second as on the minute's tick that
// stores the targets' history.
TEST_F(SecondTickTest, EverySecondDropsGoneAssociations) {
  for (const bool minuteChanges : {false, true}) {
    SCOPED_TRACE(minuteChanges ? "minute's tick" : "plain second");
    TargetConnector.Clear();
    Arpa_typ& ais = TargetTable[10];
    ais = Arpa_typ{};
    ais.number = 211000006;
    ais.kind = kTargetKindAis;
    ais.status = 'T';
    ais.aisDynamic.mmsi = 211000006;
    ais.aisDynamic.headingRaw = 4094;
    Arpa_typ& radar = TargetTable[1];
    radar = Arpa_typ{};
    radar.number = 1001;
    radar.kind = kTargetKindRadar;
    radar.status = 'T';
    radar.aisDynamic.headingRaw = 900;
    radar.aisStatic.staticMmsi = 211000006;
    TargetConnector.Update(1);
    ASSERT_EQ(ais.associationFlags, 0x11);
    ASSERT_EQ(TargetConnector.Records().size(), 1u);
    Tick();
    EXPECT_EQ(ais.associationFlags, 0x11) << "a group that holds stays";
    EXPECT_EQ(TargetConnector.Records().size(), 1u);
    radar.status = 'L';
    if (minuteChanges) {
      OwnShipState.targetsUpdated = true;
      form_->lastMinute = -1;
    } else {
      OwnShipState.targetsUpdated = false;
      form_->lastMinute = LocalNow.minute;
    }
    Tick();
    EXPECT_EQ(ais.associationFlags, 0);
    EXPECT_EQ(radar.associationFlags, 0);
    EXPECT_TRUE(TargetConnector.Records().empty());
    ais = Arpa_typ{};
    radar = Arpa_typ{};
  }
  TargetConnector.Clear();
}

// The route sentences go out again once their 60 s countdown has run out
// (the 1 s tick counts it; a cleared route's -1 stays); activating route 1
// sends them at the next output round.
TEST_F(SecondTickTest, TheRouteSentencesCountdownRunsOutAndActivationResetsIt) {
  struct Case {
    int32_t before, after;
  } cases[] = {{60, 59}, {1, 0}, {0, 0}, {-1, -1}};
  for (const Case& c : cases) {
    RouteSentenceCountdown = c.before;
    Tick();
    EXPECT_EQ(RouteSentenceCountdown.load(), c.after) << c.before;
  }
  RouteSentenceCountdown = 60;
  const R_typ kept = PrimaryRoute;
  RouteMon.Activate(1);
  EXPECT_EQ(RouteSentenceCountdown.load(), 0);
  PrimaryRoute = kept;
  RouteSentenceCountdown = -1;
}

}  // namespace
}  // namespace kovren

// The main window's monitoring methods drive route monitoring on route 1,
// started with the state route activation sets.
#include <gtest/gtest.h>

#include <cstdio>

#include "alerts/forms/TAlarmDlg.h"
#include "routes/RouteEditorLink.h"
#include "routes/LegTimes.h"
#include <ctime>
#include <vector>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <utility>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "alerts/AlarmManager.h"
#include "alerts/AlertHooks.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/WinUser.h"
#include "mainwindow/TForm1.h"
#include "mainwindow/TWaypointPanel.h"
#include "platform/zeza/Geodesy.h"
#include "routes/RouteMonitor.h"
#include "routes/RouteTurnGeometry.h"
#include "shell/GlobalTables.h"
#include "platform/util/Paths.h"
#include "platform/util/Text.h"
#include "platform/util/Ticks.h"
#include "sensors/NmeaChecksum.h"
#include "sensors/SentenceInput.h"
#include "sensors/SerialPorts.h"
#include "shell/Settings.h"
#include "texts/LngTexts.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TSpeedButton.h"
#include "testsupport/Pty.h"

namespace kovren {
namespace {

GeoPoint RouteAt(double lat, double lon) { return GeoPoint{deg2nrm(lon), deg2nrm(lat)}; }

class TForm1RouteTest : public ::testing::Test {
 protected:
  static TForm1& Form() {
    static TForm1* form = new TForm1(nullptr);
    return *form;
  }
  void SetUp() override {
    Form();  // made first: its constructor sets the start-up state
    StartupComplete = true;
    // The own ship as a fresh station has it (tests before may have chosen
    // another position source).
    OwnShipState = OwnShip_typ{};
    for (auto& r : PositionSources) r = PosSource_typ{};
    ResetSentenceInput();
    Settings.port_alarm = 255;  // COM1 is the GPS here, not the alarm contact
    Settings.tc_ap_type = 3;
    Settings.alarm_wp = true;
    Settings.wol_dist = 10;
    AlarmManagerInstance = &alarms_;
    PrimaryRoute = R_typ{};
    ActiveRoute = &PrimaryRoute;
    R_typ& r = PrimaryRoute;
    r.number = 7;
    r.count = 3;
    const GeoPoint points[] = {RouteAt(59, 10), RouteAt(59, 10.5), RouteAt(59.25, 10.5)};
    for (int i = 0; i < 3; ++i) {
      r.wp[i].pos = points[i];
      r.wp[i].lane = 50;  // 0.5 NM
    }
    for (int i = 0; i < 2; ++i) RhumbBearingDistance(r.wp[i].rlDistance, r.wp[i].course, r.wp[i].pos, r.wp[i + 1].pos);
    r.wp[2].course = r.wp[1].course;
    for (int i = 0; i < 3; ++i) ComputeWaypointTurn(i);
    for (int i = 0; i < 3; ++i) ComputeLegCourse(i);
    RouteMon = RouteMonitor{};
    RouteMon.positionEstablished = true;
  }
  void TearDown() override {
    AlarmManagerInstance = nullptr;
    StartupComplete = false;
    PrimaryRoute = R_typ{};
    RouteMon = RouteMonitor{};
    Settings.tc_ap_type = 0;
    Settings.alarm_wp = false;
    Settings.wol_dist = 0;
  }
  void ShipAt(const GeoPoint& p) {
    OwnShipPoint = p;
    OwnShipState.ownLat = nrm2deg(p.y);
    OwnShipState.ownLon = nrm2deg(p.x);
  }
  AlarmManager alarms_;
};

TEST_F(TForm1RouteTest, TheTickMonitorsRouteOneFromActivation) {
  TForm1& form = Form();
  ShipAt(DirPosComputation_f(RouteAt(59, 10.2), deg2rad(180), 0.6));
  RouteMon.Activate(1);
  for (int i = 0; i < 6; ++i) form.MonitorRoute();
  EXPECT_EQ(RouteMon.engageCountdown, 0);
  EXPECT_NEAR(RouteMon.values.crossTrack, -0.6, 1e-4);
  auto alert = alarms_.GetAlert(1261, kAlertOffTrack);
  ASSERT_TRUE(alert.has_value());
  EXPECT_TRUE(alert->active);
}

// The waypoint panel's second layout, shown by a click on the panel, shows
// in large type the course box, the course to steer, the next course, the
// time to the wheel-over and the cross-track with its unit that the first
// shows, refreshed by the monitoring ticks; ending monitoring empties both.
TEST_F(TForm1RouteTest, TheSecondWaypointLayoutShowsWhatTheFirstShows) {
  TForm1& form = Form();
  vcl::ScriptedDialogs dialogs;
  for (int i = 0; i < 8; ++i) dialogs.Answer(IDOK);
  form.InstallRouteHooks();
  ASSERT_NE(form.WpPanel, nullptr);
  TWaypointPanel& panel = *form.WpPanel;
  OwnShipState.ownSog = 12;
  ShipAt(DirPosComputation_f(RouteAt(59, 10.2), deg2rad(180), 0.3));
  RouteMon.Activate(1);
  ASSERT_TRUE(panel.pnWpCts->Visible);
  form.WpPanelClick(panel.pnWpCts);
  ASSERT_TRUE(panel.pnWpCtsX->Visible);
  ASSERT_FALSE(panel.pnWpCts->Visible);
  for (int i = 0; i < 4; ++i) form.MonitorRoute();

  const std::pair<vcl::TLabel*, vcl::TLabel*> twins[] = {{panel.boxCTS, panel.boxCTSX},
                                                        {panel.txCTS, panel.txCTSX},
                                                        {panel.txTTG, panel.txTTGX},
                                                        {panel.txXTE, panel.txXTEX}};
  for (auto [first, second] : twins) {
    EXPECT_FALSE(std::string(first->Caption).empty()) << second->Name.get();
    EXPECT_EQ(second->Caption.get(), first->Caption.get()) << second->Name.get();
  }
  EXPECT_EQ(panel.txXTEX->Caption.get(), "556") << "0.3 NM off the first leg";
  EXPECT_EQ(panel.txXTEXnm->Caption.get(), "m");
  EXPECT_GT(panel.txXTEXnm->Left.get(), panel.txXTEX->Left + panel.txXTEX->Width) << "the unit after the number";
  EXPECT_LT(panel.txXTEXnm->Left.get(), panel.txXTEX->Left + panel.txXTEX->Width + 12);
  // The next course goes to the layout on screen only: whole degrees with
  // the rate of turn in the second; the first layout's label keeps what it
  // showed before the swap.
  const double next = RouteMon.values.nextLegCourse;
  ASSERT_NE(next, -1);
  EXPECT_EQ(panel.txCTS2X->Caption.get(), util::Format("%03.0f\xB0", next));
  EXPECT_EQ(panel.txROT->Caption.get(),
            util::Format("%d", static_cast<int>(PrimaryRoute.wp[RouteMon.toWaypoint].rateOfTurn10 * 0.1 + 0.5)));
  EXPECT_EQ(panel.txROT->Parent.get(), static_cast<vcl::TWinControl*>(panel.pnWpCtsX));
  EXPECT_GT(panel.txCTSX->Font->Size.get(), panel.txCTS->Font->Size.get()) << "in large type";
  // Back on the first layout the next course is written there, in one
  // decimal, and the second layout's two labels stay as they were.
  form.WpPanelClick(panel.pnWpCtsX);
  ASSERT_TRUE(panel.pnWpCts->Visible);
  const std::string secondNext = panel.txCTS2X->Caption, secondRot = panel.txROT->Caption;
  panel.txCTS2X->Caption = "old";
  panel.txROT->Caption = "old";
  // The 100 ms tick serves the redraw the ticks above asked for, then
  // monitors again.
  form.RunPendingChartRedraw();
  form.MonitorRoute();
  EXPECT_EQ(panel.txCTS2->Caption.get(), util::Format("%05.1f \xB0", RouteMon.values.nextLegCourse));
  EXPECT_EQ(panel.txCTS2X->Caption.get(), "old");
  EXPECT_EQ(panel.txROT->Caption.get(), "old");
  form.WpPanelClick(panel.pnWpCts);
  ASSERT_TRUE(panel.pnWpCtsX->Visible);

  panel.Clear();
  for (auto [first, second] : twins) EXPECT_EQ(second->Caption.get(), "") << second->Name.get();
  EXPECT_EQ(panel.txCTS2X->Caption.get(), "");
  EXPECT_EQ(panel.txXTEXnm->Caption.get(), "");
  form.WpPanelClick(panel.pnWpCtsX);
  EXPECT_TRUE(panel.pnWpCts->Visible);
  EXPECT_FALSE(panel.pnWpCtsX->Visible);
  OwnShipState.ownSog = 0;
}

TEST_F(TForm1RouteTest, TheCriticalPointCheckRaisesOncePerPoint) {
  TForm1& form = Form();
  PrimaryRoute.wp[1].cpKind = 2;
  PrimaryRoute.wp[1].cpValue = 1;
  ShipAt(DirPosComputation_f(RouteAt(59, 10.5), deg2rad(270), 0.5));
  RouteMon.Activate(1);
  RouteMon.engageCountdown = 0;
  // Two runs of the 10 s timer's critical-point step.
  form.CheckRouteCriticalPoints();
  form.CheckRouteCriticalPoints();
  int raised = 0;
  for (const TAlarm& a : alarms_.Alerts()) raised += a.id == kAlertCriticalPoint;
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(RouteMon.criticalPointText, "Critical point at WP 2");
}

// The window's hooks: a requested chart redraw holds monitoring back until
// the 100 ms tick has redrawn; off the lane the engage question is asked in
// the language file's words; acknowledging the critical-point alert passes
// the point and asks for a redraw with cause 36.
TEST_F(TForm1RouteTest, TheWindowsRouteHooks) {
  TForm1& form = Form();
  const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "form1route_lng";
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "english.lng") << "[AuxText]\r\n20=Engage\r\n21=Start track control?\r\n";
  util::SetProgramFolder(folder.string());
  vcl::ScriptedDialogs dialogs;
  dialogs.Answer(IDOK);
  form.InstallRouteHooks();
  Settings.select_wp_access = true;
  // The anti-grounding window shows; the question puts it away and the
  // pointer below the window's centre.
  TAlarmDlg* const previousAlarmDlg = AlarmDlg;
  AlarmDlg = new TAlarmDlg(nullptr);
  AlarmDlg->Show();
  form.SetBounds(100, 50, 600, 400);
  SetCursorPos(0, 0);

  ShipAt(DirPosComputation_f(RouteAt(59, 10.2), deg2rad(180), 3));
  RouteMon.Activate(1);
  form.RequestChartRedraw(13);
  form.MonitorRoute();
  EXPECT_EQ(RouteMon.engageCountdown, 3) << "no tick while a redraw is pending";
  form.RunPendingChartRedraw();
  EXPECT_FALSE(form.chartRedrawRequested);
  EXPECT_EQ(form.chartRedrawCause, 13);
  for (int i = 0; i < 3; ++i) form.MonitorRoute();
  ASSERT_EQ(dialogs.Requests.size(), 1u);
  EXPECT_EQ(dialogs.Requests[0].caption, "Engage");
  EXPECT_EQ(dialogs.Requests[0].text, "Start track control?");
  EXPECT_EQ(dialogs.Requests[0].flags, MB_OKCANCEL | MB_ICONQUESTION | MB_TOPMOST | MB_TASKMODAL);
  EXPECT_TRUE(RouteMon.engageConfirmed);
  EXPECT_EQ(RouteMon.engageCountdown, 0);
  EXPECT_FALSE(AlarmDlg->Visible);
  POINT cursor{};
  GetCursorPos(&cursor);
  EXPECT_EQ(cursor.x, 100 + 300 - 25);
  EXPECT_EQ(cursor.y, 50 + 200 + 60);
  delete AlarmDlg;
  AlarmDlg = previousAlarmDlg;

  // A shown leg table brings the waypoint-check panel up to date.
  ASSERT_TRUE(RouteEditorLink.timesShown);
  ASSERT_NE(form.pnChkWp, nullptr);
  std::vector<int> checkPanel;
  const auto previousCheckPanel = form.updateWaypointCheckPanel;
  form.updateWaypointCheckPanel = [&](int speed) { checkPanel.push_back(speed); };
  form.pnChkWp->Visible = true;
  RouteEditorLink.timesShown();
  form.pnChkWp->Visible = false;
  RouteEditorLink.timesShown();
  form.updateWaypointCheckPanel = previousCheckPanel;
  EXPECT_EQ(checkPanel, (std::vector<int>{-1}));
  ASSERT_NE(form.WpPanel, nullptr);
  EXPECT_EQ(std::string(form.WpPanel->txXTE->Caption), form.WpPanel->Texts().crossTrack);
  EXPECT_EQ(form.WpPanel->Texts().crossTrack, "3.00") << "the ticks refreshed the panel: 3 NM off the leg";
  EXPECT_GT(RouteMon.values.distanceToEtaWaypoint, 10) << "published with the panel's sum";
  EXPECT_FLOAT_EQ(RouteMon.values.distanceToEtaWaypoint, static_cast<float>(form.WpPanel->Texts().distanceToEtaNm));

  // A typed ETA at the ETA waypoint with the ETAs at the current speed: the
  // required arrival in the scheme's colour; without it the plain colour.
  {
    const bool previousEtaCurrent = Settings.wp_eta_curr;
    OwnShipState.ownSog = 10;
    Settings.wp_eta_curr = true;
    LegTable.etaRefRow = RouteMon.etaWaypoint + 1;
    LegTable.etaReferenceTime = static_cast<int64_t>(std::time(nullptr)) + 3 * 3600;
    form.WpPanel->Refresh(TWaypointPanel::CurrentInput());
    EXPECT_TRUE(form.WpPanel->Texts().etaIsRequired);
    EXPECT_EQ(form.WpPanel->txETA->Font->Color, TWaypointPanel::RequiredEtaColour());
    EXPECT_NE(TWaypointPanel::RequiredEtaColour(), vcl::clWindowText);
    LegTable.etaRefRow = -1;
    form.WpPanel->Refresh(TWaypointPanel::CurrentInput());
    EXPECT_EQ(form.WpPanel->txETA->Font->Color, vcl::clWindowText);
    Settings.wp_eta_curr = previousEtaCurrent;
    OwnShipState.ownSog = 0;
  }

  PrimaryRoute.wp[1].cpKind = 2;
  PrimaryRoute.wp[1].cpValue = 1;
  ShipAt(DirPosComputation_f(RouteAt(59, 10.5), deg2rad(270), 0.5));
  form.CheckRouteCriticalPoints();
  EXPECT_EQ(RouteMon.pendingCriticalPoint, 1);
  EXPECT_EQ(form.chartRedrawCause, 16);
  form.RunPendingChartRedraw();
  alarms_.AcknowledgeAlert(1, kAlertCriticalPoint);
  EXPECT_EQ(RouteMon.pendingCriticalPoint, 0);
  EXPECT_TRUE(form.chartRedrawRequested);
  EXPECT_EQ(form.chartRedrawCause, 36);
  form.RunPendingChartRedraw();

  Settings.select_wp_access = false;
  AlertLink = {};
  RouteLink = {};
  util::SetProgramFolder("");
}

// The ETA label's time mode, stepped by the operator's click, moves the
// waypoint panel's ETA on the next monitoring tick by the ship's zone (an
// hour here), as it moves the ETA list's.
TEST_F(TForm1RouteTest, TheEtaLabelsTimeModeMovesThePanelsEta) {
  TForm1& form = Form();
  form.InstallRouteHooks();
  const bool previousEtaCurrent = Settings.wp_eta_curr;
  Settings.wp_eta_curr = true;
  Settings.time_zone = 6;
  OwnShipState.ownSog = 10;
  form.etaTimeMode = 0;
  ShipAt(DirPosComputation_f(RouteAt(59, 10.2), deg2rad(180), 0.6));
  RouteMon.Activate(1);
  // A monitoring step waits for the chart redraw it asked for, which the
  // 100 ms tick runs between two steps.
  const auto step = [&form] {
    form.chartRedrawRequested = false;
    form.MonitorRoute();
  };
  for (int i = 0; i < 6; ++i) step();
  // "dd.  hh:mm" as minutes of the day.
  const auto minutes = [&form] {
    int day = 0, hour = 0, minute = 0;
    const std::string eta = form.WpPanel->Texts().eta;
    return std::sscanf(eta.c_str(), "%d.  %d:%d", &day, &hour, &minute) == 3 ? hour * 60 + minute : -1;
  };
  const int before = minutes();
  ASSERT_GE(before, 0) << form.WpPanel->Texts().eta;
  form.txWpEtaClick(&form);
  ASSERT_EQ(form.etaTimeMode, 1);
  step();
  const int after = minutes();
  const int shift = ((after - before) % 1440 + 1440) % 1440;
  EXPECT_TRUE(shift == 60 || shift == 61) << "from " << before << " to " << after;
  form.etaTimeMode = 0;
  form.chartRedrawRequested = false;
  Settings.time_zone = 0;
  Settings.wp_eta_curr = previousEtaCurrent;
  OwnShipState.ownSog = 0;
  RouteLink = {};
}

// "ddmm.mmmm,N,dddmm.mmmm,E" of a position.
std::string NmeaPosition(const GeoPoint& p) {
  const double lat = nrm2deg(p.y), lon = nrm2deg(p.x);
  const double alat = std::fabs(lat), alon = std::fabs(lon);
  char text[64];
  std::snprintf(text, sizeof text, "%02d%07.4f,%c,%03d%07.4f,%c", static_cast<int>(alat),
                (alat - std::floor(alat)) * 60, lat < 0 ? 'S' : 'N', static_cast<int>(alon),
                (alon - std::floor(alon)) * 60, lon < 0 ? 'W' : 'E');
  return text;
}

// A voyage: GGA and RMC sentences from a GPS on a pseudo-terminal (COM1) move own
// ship through the sentence input and the main window's source choice; the
// 100 ms tick's monitoring follows.
// The ETA speed button under the waypoint panel: the operator's click
// switches the ETAs between each leg's planned speed and the actual speed
// (shown down, in the highlight colours); a call without a sender, as the
// language switch and a settings load make, only shows the choice.
TEST_F(TForm1RouteTest, TheEtaSpeedButtonSwitchesPlannedAndActualSpeed) {
  TForm1& form = Form();
  form.InstallRouteHooks();
  ASSERT_NE(form.btnWpSpd, nullptr);
  EXPECT_EQ(form.btnWpSpd->Parent, form.WpPanel);
  EXPECT_EQ(form.FindComponent("btnWpSpd"), form.btnWpSpd) << "the language and settings files find it";
  LngTexts[40] = "Planned speed";
  LngTexts[41] = "Actual speed";
  Settings.wp_eta_curr = false;
  form.btnWpSpdClick(nullptr);
  const struct {
    bool byOperator, actual;
    const char* caption;
    vcl::TColor colour;
  } steps[] = {{true, true, "Actual speed", vcl::clHighlight},
               {false, true, "Actual speed", vcl::clHighlight},
               {true, false, "Planned speed", vcl::clBtnFace}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.caption);
    if (step.byOperator)
      form.btnWpSpd->Click();
    else
      form.btnWpSpd->OnClick(nullptr);
    EXPECT_EQ(Settings.wp_eta_curr, step.actual);
    EXPECT_EQ(form.btnWpSpd->Caption.get(), step.caption);
    EXPECT_EQ(form.btnWpSpd->Down.get(), step.actual);
    EXPECT_EQ(form.btnWpSpd->Color.get(), step.colour);
  }
  LngTexts[40].clear();
  LngTexts[41].clear();
}

// The name panel under the waypoint panel's rows: the note of the
// waypoint ahead (without its own chart scale) in the note colours, else
// the route's name, "Temporary route" for one that is not stored;
// written again when the waypoint ahead changes.
TEST_F(TForm1RouteTest, TheNamePanelShowsTheNoteAheadOrTheRoutesName) {
  TForm1& form = Form();
  form.InstallRouteHooks();
  ASSERT_NE(form.pnRouteName, nullptr);
  EXPECT_EQ(form.pnRouteName->Parent, form.WpPanel);
  std::strcpy(PrimaryRoute.name, "Oslo - Kiel");
  PrimaryRoute.wp[2].notes = "Pilot on board Scale 1:25000";
  PrimaryRoute.wp[2].chartScale = 25000;
  form.shownEtaWaypoint = -1;
  const struct {
    int number, to;
    const char* shown;
    vcl::TColor colour;
  } cases[] = {{7, 1, "Oslo - Kiel", vcl::clBtnFace},
               {7, 2, "Pilot on board", vcl::clInfoBk},
               {65535, 1, "Temporary route", vcl::clBtnFace}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    PrimaryRoute.number = c.number;
    RouteMon.toWaypoint = c.to;
    RouteMon.etaWaypoint = 2;
    if (c.number == 65535) form.shownEtaWaypoint = -1;  // a new route
    form.ShowRouteName();
    EXPECT_EQ(form.pnRouteName->Caption.get(), c.shown);
    EXPECT_EQ(form.pnRouteName->Color.get(), c.colour);
    EXPECT_EQ(form.RouteNoteShown, c.colour == vcl::clInfoBk);
  }
}

TEST_F(TForm1RouteTest, AScriptedVoyageThroughTheSentenceInput) {
  TForm1& form = Form();
  kovren::testing::Pty gps;
  ASSERT_TRUE(gps.ok());
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("kovren-voyage-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "Ports.ini") << "[Ports]\r\nCOM1=" << gps.path() << "\r\n";
  util::SetProgramFolder(folder.string());
  Settings.sensor[kEntryPosition1].port = 1;  // COM1
  Settings.sensor[kEntryPosition1].id = 1;    // GP
  Settings.port_active[1] = true;
  ASSERT_TRUE(OpenSerialPort(0));

  auto sail = [&](const GeoPoint& at) {
    gps.Write(WithNmeaChecksum("$GPGGA,120000," + NmeaPosition(at) + ",1,08,0.9,,M,,M,,") + "\r\n" +
              WithNmeaChecksum("$GPRMC,120000,A," + NmeaPosition(at) + ",10.0,090.0,140717,,,A") + "\r\n");
    const uint64_t start = util::GetTickCount64();
    while (util::GetTickCount64() - start < 30000) {
      ReadSensorInputs();
      OwnShipState.sensorTimeouts[kSensorPosition1] = 5;
      OwnShipState.sensorTimeouts[kSensorCogSog1] = 5;
      form.UpdateOwnShipSources();
      if (std::fabs(OwnShipState.ownLat - nrm2deg(at.y)) < 1e-5 &&
          std::fabs(OwnShipState.ownLon - nrm2deg(at.x)) < 1e-5)
        break;
      util::Sleep(5);
    }
    form.MonitorRoute();
  };
  const GeoPoint onLeg = RouteAt(59, 10.2);
  // Activation on the leg, then six fixes on it.
  for (int i = 0; i < 2; ++i) sail(onLeg);
  ASSERT_NEAR(OwnShipState.ownLat, 59, 1e-5) << "the position came through the port";
  RouteMon.Activate(1);
  for (int i = 0; i < 6; ++i) sail(onLeg);
  EXPECT_EQ(RouteMon.engageCountdown, 0);
  EXPECT_FALSE(RouteMon.offTrackRaised);
  // Drifting 0.6 NM to starboard (the lane is 0.5 NM): off track.
  sail(DirPosComputation_f(RouteAt(59, 10.3), deg2rad(180), 0.6));
  EXPECT_TRUE(RouteMon.offTrackRaised);
  EXPECT_NEAR(RouteMon.values.crossTrack, -0.6, 2e-4);
  // Back on the leg, then past the wheel-over of waypoint 2.
  sail(RouteAt(59, 10.4));
  EXPECT_FALSE(RouteMon.offTrackRaised);
  sail(DirPosComputation_f(PrimaryRoute.wp[1].turnStart, deg2rad(90), 0.01));
  EXPECT_EQ(RouteMon.toWaypoint, 2);
  auto alert = alarms_.GetAlert(2, kAlertNewWaypoint);
  EXPECT_TRUE(alert.has_value());
  CloseSerialPorts();
  util::SetProgramFolder("");
  std::filesystem::remove_all(folder);
  Settings.sensor[kEntryPosition1].port = 0;
  Settings.port_active[1] = false;
}

}  // namespace
}  // namespace kovren

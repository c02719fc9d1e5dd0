// The route bar of a started main window, clicked with the mouse, its
// questions answered by the scripted dialogs: activation of route 1 (the
// "to" waypoint, the rates of turn, monitoring, the track-control sentence
// on the autopilot's port), the question before a monitored route is
// replaced or swapped, copy, delete with the weather-routing files of the
// route, finishing an edited route, undo without a snapshot, reverse, and
// the weather-routing results loaded for the routes.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "mainwindow/RouteEditing.h"
#include "mainwindow/ChartTools.h"
#include "mainwindow/ToolCommands.h"
#include "mainwindow/CursorReadouts.h"
#include "mainwindow/TWaypointPanel.h"
#include "alerts/AlarmManager.h"
#include "routes/TWpDlg.h"
#include "alerts/forms/TAlarmDlg.h"
#include "texts/LngTexts.h"
#include "mainwindow/tests/StartedWindowFixture.h"
#include "platform/instruments/TiTimers.h"
#include "platform/util/ByteReader.h"
#include "platform/util/IniFile.h"
#include "platform/util/Paths.h"
#include "platform/util/Text.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/vcl/WinUser.h"
#include "mainwindow/BearingTools.h"
#include "platform/vcl/TStringGrid.h"
#include "platform/win/MessageBus.h"
#include "routes/RouteEditorLink.h"
#include "routes/RouteMonitor.h"
#include "routes/forms/UserObjectFormsLink.h"
#include "routes/RouteTypes.h"
#include "routes/UserDatabase.h"
#include "shell/AutopilotState.h"
#include "shell/GlobalTables.h"
#include "shell/NetworkSettings.h"
#include "shell/PanelEntryState.h"
#include "shell/RhumbBearingDistance.h"
#include "shell/Settings.h"
#include "testsupport/Pty.h"
#include "platform/zeza/tools/GribForecastWriter.h"
#include "weather/forms/TWeatherDlg2.h"
#include "routes/LegTimes.h"
#include "testsupport/TempFolder.h"
#include "platform/zeza/Geodesy.h"
#include "weather/SWRoutingManager.h"
#include "xmlbinding/SWRouting.h"
#include "xmlbinding/SWRoutingAcceptor_.h"
#include "xmlbinding/xmlBBuffer.h"

namespace kovren {
namespace {

using namespace vcl;

GeoPoint RouteBarAt(double lat, double lon) { return GeoPoint{deg2nrm(lon), deg2nrm(lat)}; }

constexpr uint32_t kStoredRouteId = 2000123;

class RouteBarTest : public testing::StartedWindowTest {
 protected:
  RouteBarTest() : StartedWindowTest("kovren-routebar") {}

  void BeforeStart() override {
    PrimaryRoute = R_typ{};
    SecondaryRoute = R_typ{};
    ActiveRoute = &PrimaryRoute;
    RouteDirectionForward = 1;
    RouteMon = RouteMonitor{};
    RouteEdit = RouteEdit_typ{};
    Settings.rt_activate = false;
    Settings.unit_3 = false;
    Settings.tc_ap_type = 3;  // no track control unless a test configures it
    Settings.sensor[kEntryTrackControl].port = 0;
    Settings.port_active[2] = false;
    Settings.last_sel_r1_route = 0;
    RtzTransferEnabled = false;
    // The questions' texts come from the language file at start-up
    // (LngTexts 28, 33, 37).
    WriteProgramFile("english.lng",
                     "[AuxText]\r\n9=Delete the route?\r\n13=Store a copy of the route?\r\n"
                     "17=Stop monitoring route 1?\r\n");
  }
  void SetUp() override {
    StartedWindowTest::SetUp();
    if (HasFatalFailure()) return;
    // The tests run the window's ticks themselves, each where it belongs:
    // the timers' own ticks would serve a pending activation at any
    // moment the event loop runs.
    form_->iTimers1->Enabled = false;
    form_->iThreadTimers1->Enabled = false;
  }
  void TearDown() override {
    StartedWindowTest::TearDown();
    PrimaryRoute = R_typ{};
    SecondaryRoute = R_typ{};
    ActiveRoute = &PrimaryRoute;
    RouteMon = RouteMonitor{};
    Settings.tc_ap_type = 0;
    for (int i : {28, 33, 37}) LngTexts[i].clear();
  }

  // A left click in the middle of a control, as the mouse makes it.
  void Click(TControl* c) {
    // What the work before left for the event loop (layout, enabling) is
    // done first, as it would be before the operator's hand arrives.
    for (int i = 0; i < 3; ++i) Application->ProcessMessages();
    ASSERT_TRUE(c->Visible);
    ASSERT_TRUE(c->Enabled);
    const TPoint p = c->ClientToScreen(TPoint(c->Width / 2, c->Height / 2));
    SetCursorPos(p.x, p.y);
    // The pointer arrives over the control before the button goes down.
    mouse_event(MOUSEEVENTF_MOVE, 0, 0, 0, 0);
    mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
    mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
    Application->ProcessMessages();
  }
  void OpenRouteBar() {
    form_->RouteExecute(form_->RouteBtn);
    for (int i = 0; i < 3; ++i) Application->ProcessMessages();
    ASSERT_TRUE(form_->RouteBar->Visible);
    dialogs_.Requests.clear();
  }
  // One 100 ms tick; the names of the steps that ran.
  std::vector<std::string> Tick() {
    std::vector<std::string> ran;
    form_->onTickStep = [&ran](const char* name) { ran.emplace_back(name); };
    form_->iTimers1Timer1(nullptr);
    form_->onTickStep = nullptr;
    return ran;
  }
  static bool Has(const std::vector<std::string>& steps, const std::string& name) {
    for (const std::string& s : steps)
      if (s == name) return true;
    return false;
  }

  // Route 1 east along 59 N from 10.0 E to 10.5 E, then north to 59.25 N;
  // 12.0 kn and 0.5 NM turns by default, none of its own.
  void MakeRouteOne(int32_t number = 7) {
    R_typ& r = PrimaryRoute;
    r.number = number;
    std::snprintf(r.name, sizeof r.name, "Skagerrak");
    r.count = 3;
    r.stdSpeed = 120;
    r.stdTurn = 50;
    r.stdLane = 20;
    const GeoPoint points[] = {RouteBarAt(59, 10), RouteBarAt(59, 10.5), RouteBarAt(59.25, 10.5)};
    for (int i = 0; i < 3; ++i) r.wp[i].pos = points[i];
    for (int i = 0; i < 2; ++i) {
      double course = 0;
      RhumbBearingDistance(r.wp[i].rlDistance, course, r.wp[i + 1].pos, r.wp[i].pos);
      r.wp[i].course = static_cast<float>(course);
    }
    r.wp[2].course = r.wp[1].course;
    r.wp[1].notes = "Turn north";
  }
  void ShipAt(const GeoPoint& p, float heading) {
    OwnShipState.ownLat = nrm2deg(p.y);
    OwnShipState.ownLon = nrm2deg(p.x);
    OwnShipState.DisplayHeading = heading;
  }
  // The Activate button and the tick that runs the pending activation; the
  // settings are saved ten seconds later.
  void Activate() {
    Click(form_->btnActivate);
    EXPECT_TRUE(form_->routeActivationPending);
    form_->settingsSaveCountdown = 0;
    EXPECT_TRUE(Has(Tick(), "route activation"));
    EXPECT_FALSE(form_->routeActivationPending);
    EXPECT_EQ(form_->settingsSaveCountdown, 10);
  }

  // Stores `r` as route `id` in the user database, with `info` as its info.
  void StoreRoute(const R_typ& r, uint32_t id, const std::string& info = "") {
    IdBuffer = {};
    IdBuffer.type = kObjRoute;
    IdBuffer.id = id;
    IdBuffer.lat1 = static_cast<int32_t>(nrm2deg(r.wp[0].pos.y) * kUnitsPerDegree);
    IdBuffer.lon1 = static_cast<int32_t>(nrm2deg(r.wp[0].pos.x) * kUnitsPerDegree);
    IdBuffer.count = static_cast<uint16_t>(r.count);
    IdBuffer.SetName(r.name);
    ASSERT_EQ(AddIdRecordMovingEast(), isam::NoError);
    for (int i = 0; i < r.count; ++i) {
      PointBuffer = {};
      PointBuffer.id = id;
      PointBuffer.number = static_cast<uint16_t>(i + 1);
      PointBuffer.lat = static_cast<int32_t>(nrm2deg(r.wp[i].pos.y) * kUnitsPerDegree);
      PointBuffer.lon = static_cast<int32_t>(nrm2deg(r.wp[i].pos.x) * kUnitsPerDegree);
      ASSERT_NE(SavePoint(), SavePointResult::Failed);
    }
    if (!info.empty()) {
      std::vector<uint8_t> text(info.begin(), info.end());
      text.push_back(0);
      ASSERT_EQ(UserDb.info.WriteData(static_cast<int32_t>(id), 1, text), isam::NoError);
    }
  }
  // The ids of the stored routes.
  static std::set<uint32_t> StoredRoutes() {
    std::set<uint32_t> ids;
    std::array<uint8_t, 6> key{};
    util::PutU16le(&key[0], kObjRoute);
    std::array<uint8_t, kIdRecordSize> buffer{};
    int rc = UserDb.id.GetGTERecord(UserDb.id.TransformKey(kIdKeyTypeId, key), buffer);
    while (rc == isam::NoError) {
      const IdRecord r = IdRecord::Decode(buffer);
      if (r.type != kObjRoute) break;
      ids.insert(r.id);
      rc = UserDb.id.NextRecord(kIdKeyTypeId, buffer);
    }
    return ids;
  }
  // The route editor window for a test (the started window has none).
  struct EditorWindow {
    std::unique_ptr<TWpDlg> dlg{new TWpDlg(nullptr)};
    EditorWindow() { WpDlg = dlg.get(); }
    ~EditorWindow() { WpDlg = nullptr; }
  };
  std::string ProgramFile(const std::string& relative) { return folder_.str() + "/" + relative; }
  void WriteFile(const std::string& relative, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(ProgramFile(relative)).parent_path());
    std::ofstream(ProgramFile(relative)) << text;
  }
};

// Activation picks the waypoint ahead (never one behind the ship), writes
// the rates of turn and the route file, and starts monitoring.
TEST_F(RouteBarTest, ActivationPicksTheWaypointAheadAndTheRatesOfTurn) {
  const struct {
    const char* what;
    GeoPoint ship;
    float heading;
    int to;
  } cases[] = {
      {"behind the first waypoint, heading for it", RouteBarAt(59, 9.8), 90, 1},
      {"near the end of the first leg", RouteBarAt(59, 10.45), 90, 1},
      // Waypoint 2 is the nearest, but its leg ran east: it lies behind.
      {"past the turn, heading north", RouteBarAt(59.05, 10.5), 0, 2},
  };
  // The route transfer is offered the route with the "to" waypoint's number.
  RtzTransferEnabled = true;
  std::vector<std::array<int, 3>> offered;
  form_->routeBarHooks.sendRtzRoute = [&offered](const R_typ& r, int flag, int toNumber) {
    offered.push_back({r.number, flag, toNumber});
  };
  OpenRouteBar();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PrimaryRoute = R_typ{};
    MakeRouteOne();
    form_->routeMonitoringOn = false;
    ShipAt(c.ship, c.heading);
    offered.clear();
    Activate();
    EXPECT_EQ(RouteMon.toWaypoint, c.to);
    EXPECT_EQ(offered, (std::vector<std::array<int, 3>>{{7, 1, c.to + 1}}));
    EXPECT_EQ(PrimaryRoute.state, 1);
    EXPECT_TRUE(form_->routeMonitoringOn);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(PrimaryRoute.wp[i].rateOfTurn10, 229) << i;
    EXPECT_TRUE(Has(Tick(), "route monitoring"));
  }
  EXPECT_TRUE(std::filesystem::exists(ProgramFile("Data/PrimaryRoute.lst")));
  RtzTransferEnabled = false;
}

// The leg table's column chose what the panel keys type; activating the
// route ends a position or value entry, and a note entry goes on as digits.
TEST_F(RouteBarTest, ActivationEndsTheLegTablesPositionEntry) {
  const EditorWindow editor;
  const struct {
    int column;
    int32_t pressed, activated;
  } cases[] = {{2, 3, 0}, {7, 1, 0}, {12, 2, 1}, {4, 0, 0}};
  OpenRouteBar();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.column);
    PrimaryRoute = R_typ{};
    MakeRouteOne();
    form_->routeMonitoringOn = false;
    ShipAt(RouteBarAt(59, 9.8), 90);
    WpDlg->Show();
    for (int i = 0; i < 3; ++i) Application->ProcessMessages();
    const TRect cell = WpDlg->Grid->CellRect(c.column, 1);
    WpDlg->Grid->DoMouseDown(mbLeft, TShiftState(), cell.Left + 3, cell.Top + 3);
    ASSERT_EQ(PanelFocus, c.pressed);
    ASSERT_EQ(PanelEntryMode, c.pressed);
    Activate();
    EXPECT_TRUE(form_->routeMonitoringOn);
    EXPECT_EQ(PanelFocus, c.activated);
    EXPECT_EQ(PanelEntryMode, c.activated);
    WpDlg->Hide();
  }
}

// While a route is drawn, a position typed into the leg table's row after
// the last waypoint becomes the route's next waypoint, stored as a clicked
// one is; a latitude alone is no place yet. The row after the new waypoint
// has no place until the pointer moves again.
TEST_F(RouteBarTest, PositionsTypedWhileDrawingBecomeWaypoints) {
  const EditorWindow editor;
  OpenRouteBar();
  Click(form_->btnDrawRt);
  ASSERT_EQ(PrimaryRoute.state, 2);
  WpDlg->Show();
  for (int i = 0; i < 3; ++i) Application->ProcessMessages();
  ASSERT_TRUE(WpDlg->ckEditWp->Checked);
  const auto type = [](int col, int row, const std::string& keys) {
    TStringGrid* grid = WpDlg->Grid;
    grid->Row = row;
    grid->Col = col;
    grid->SetFocus();
    grid->Perform(WM_KEYDOWN, VK_F2, 0);
    ASSERT_TRUE(grid->EditorMode);
    for (char k : keys) win::SendMessage(grid->Handle, WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(k)), 0);
    for (int i = 0; i < 3; ++i) Application->ProcessMessages();
  };
  const struct {
    const char *lat, *lon;
    double latDeg, lonDeg;
  } points[] = {{"5900000n", "01000000e", 59.0, 10.0}, {"5900000n", "01030000e", 59.0, 10.5}};
  uint32_t id = 0;
  for (int row = 1; row <= 2; ++row) {
    SCOPED_TRACE(row);
    const auto& p = points[row - 1];
    ASSERT_NO_FATAL_FAILURE(type(2, row, p.lat));
    EXPECT_EQ(PrimaryRoute.count, row - 1) << "a latitude alone";
    ASSERT_NO_FATAL_FAILURE(type(3, row, p.lon));
    ASSERT_EQ(PrimaryRoute.count, row);
    if (row == 1) id = static_cast<uint32_t>(PrimaryRoute.number);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(static_cast<uint32_t>(PrimaryRoute.number), id) << "the same route";
    const WP_typ& wp = PrimaryRoute.wp[row - 1];
    EXPECT_NEAR(nrm2deg(wp.pos.y), p.latDeg, 1e-4);
    EXPECT_NEAR(nrm2deg(wp.pos.x), p.lonDeg, 1e-4);
    PointRecord stored;
    ASSERT_EQ(ReadPointRecord(id, static_cast<uint16_t>(row), stored), isam::NoError);
    EXPECT_NEAR(stored.lat / double(kUnitsPerDegree), p.latDeg, 1e-4);
    EXPECT_NEAR(stored.lon / double(kUnitsPerDegree), p.lonDeg, 1e-4);
    EXPECT_EQ(PrimaryRoute.wp[row].pos, (GeoPoint{0, 0}));
    EXPECT_EQ(WpDlg->Grid->RowCount, row + 2);
    EXPECT_EQ(BearingTools.anchorGeo, wp.pos) << "the next leg starts at the typed waypoint";
  }
  EXPECT_EQ(RouteEdit.editPointIndex, 2);
  PointRecord none;
  EXPECT_NE(ReadPointRecord(id, 3, none), isam::NoError);
  WpDlg->Hide();
}

// Continuing a stored route goes back to the scale it was drawn at, drops
// the waypoint check's range and shows the route panel (course and
// distance to the pointer) until OK, which offers the route to the route
// transfer again; editing leaves the panel keys to
// commands until a cell is chosen; index lines hide the bearing tool's
// panels; replacing a monitored route 1 drops the waypoint check's range of
// the old route.
TEST_F(RouteBarTest, RouteCommandsTidyThePanelsOfWhatTheyEnd) {
  const EditorWindow editor;
  OpenRouteBar();
  MakeRouteOne(static_cast<int32_t>(kStoredRouteId));
  PrimaryRoute.state = 1;
  StoreRoute(PrimaryRoute, kStoredRouteId);
  const auto checkRange = [this] {
    form_->wpCheckFirst = 0;
    form_->wpCheckLast = 2;
    form_->pnChkWp->Visible = true;
  };
  const auto rangeDropped = [this] {
    EXPECT_FALSE(form_->pnChkWp->Visible);
    EXPECT_EQ(form_->wpCheckFirst, -1);
    EXPECT_EQ(form_->wpCheckLast, -1);
  };

  checkRange();
  ChartTools.routeZoomLevel = 6;
  form_->scaleLevel = 12;
  form_->btnDrawPlusRt->Down = true;
  form_->RtDrawPlusExecute(form_->btnDrawPlusRt);
  EXPECT_EQ(PrimaryRoute.state, 2);
  EXPECT_EQ(PrimaryRoute.count, 3);
  EXPECT_EQ(form_->scaleLevel, 6) << "the scale the route was drawn at";
  rangeDropped();
  EXPECT_TRUE(form_->readouts.RoutePanel->Visible);
  // With the route transfer on, the finished route is offered again.
  int offered = 0;
  const auto keptMark = UserObjectFormsLink.markRouteTransferChanged;
  UserObjectFormsLink.markRouteTransferChanged = [&offered] { ++offered; };
  RtzTransferEnabled = true;
  Click(form_->btnRtOk);
  RtzTransferEnabled = false;
  UserObjectFormsLink.markRouteTransferChanged = keptMark;
  EXPECT_EQ(offered, 1);
  EXPECT_EQ(PrimaryRoute.state, 1);
  EXPECT_FALSE(form_->readouts.RoutePanel->Visible);

  WpDlg->Show();
  for (int i = 0; i < 3; ++i) Application->ProcessMessages();
  const TRect cell = WpDlg->Grid->CellRect(7, 1);
  WpDlg->Grid->DoMouseDown(mbLeft, TShiftState(), cell.Left + 3, cell.Top + 3);
  ASSERT_EQ(PanelEntryMode, 1);
  Click(form_->btnChangeRt);
  EXPECT_EQ(PrimaryRoute.state, 3);
  EXPECT_EQ(PanelFocus, 0);
  EXPECT_EQ(PanelEntryMode, 0);
  Click(form_->btnRtOk);
  WpDlg->Hide();

  // Index lines take the chart clicks from the bearing tool: its ETA, CPA
  // and hint panels go.
  for (TPanel* p : {form_->readouts.EtaPanel, form_->readouts.CpaPanel, form_->pnBrgHint}) p->Visible = true;
  form_->btnRtIndex->Down = true;
  form_->btnRtIndexExecute(form_->btnRtIndex);
  EXPECT_TRUE(form_->routeActionInProgress);
  for (TPanel* p : {form_->readouts.EtaPanel, form_->readouts.CpaPanel, form_->pnBrgHint}) EXPECT_FALSE(p->Visible);
  form_->btnRtIndex->Down = false;
  form_->btnRtIndexExecute(form_->btnRtIndex);
  EXPECT_FALSE(form_->routeActionInProgress);

  ShipAt(RouteBarAt(59, 10.2), 90);
  Tick();
  Activate();
  ASSERT_TRUE(form_->routeMonitoringOn);
  checkRange();
  dialogs_.Answer(IDYES);
  Click(form_->btnDrawRt);
  EXPECT_EQ(PrimaryRoute.state, 2);
  rangeDropped();
  ChartTools.routeZoomLevel = -1;
}

// An open weather window samples the routes again when a new route is
// started: the weather along the route that was replaced goes.
TEST_F(RouteBarTest, ANewRouteResamplesTheOpenWeatherWindow) {
  kovren::testing::TempFolder dir("kovren-routebar-weather");
  zeza::weather::ForecastSpec spec;
  std::string error;
  ASSERT_TRUE(zeza::weather::ParseForecastSpec(
      "grid -5 45 10 65 1\ntimes 2026-12-17T00:00:00Z 6 9\nfield UGRD 5\nfield VGRD 0\n", spec, error))
      << error;
  ASSERT_TRUE(zeza::weather::WriteGribForecast(spec, (dir / "f.grb").string(), error)) << error;
  WeatherManager2 manager((dir / "Weather.ini").string());
  WeatherHooks hooks;
  hooks.setDisplayParam = [](int32_t, int32_t) {};
  ASSERT_EQ(manager.CreateComponents(hooks), S_OK);
  ASSERT_EQ(manager.LoadForecast((dir / "f.grb").string()), S_OK);
  TDateTime first = 0;
  ASSERT_EQ(manager.GetFirstTime(&first), S_OK);
  struct Restore {
    WeatherManager2* manager = WeatherManagerInstance;
    TWeatherDlg2* dialog = WeatherDlg2;
    ~Restore() {
      WeatherManagerInstance = manager;
      WeatherDlg2 = dialog;
      LegTable = LegTableState{};
    }
  } restore;
  WeatherManagerInstance = &manager;
  auto weather = std::make_unique<TWeatherDlg2>(nullptr);
  WeatherDlg2 = weather.get();

  // Route 1 north along 2 E from 50 N at 1 kn.
  R_typ& r = PrimaryRoute;
  r.number = 7;
  r.state = 1;
  r.count = 3;
  r.stdSpeed = 10;
  for (int i = 0; i < 3; ++i) {
    r.wp[i].pos = GeoPoint{deg2nrm(2.0), deg2nrm(50.0 + 2.5 * i)};
    r.wp[i].straight = i < 2 ? 150 : 0;
    r.wp[i].turn = 10;
  }
  weather->Show();
  LegTable = LegTableState{};
  LegTable.departureMode = true;
  LegTable.departure1 = first;
  weather->UpdateRouteWeather();
  ASSERT_FALSE(weather->route1Points.empty());
  OpenRouteBar();
  Click(form_->btnDrawRt);
  EXPECT_EQ(PrimaryRoute.state, 2);
  EXPECT_TRUE(weather->route1Points.empty());
  weather->Hide();
}

// With "Auto route activate" off, finishing only shows the route; the
// Activate button starts monitoring. A route of one waypoint gets "to" 1.
TEST_F(RouteBarTest, WithoutAutoActivationTheRouteIsOnlyShown) {
  MakeRouteOne();
  PrimaryRoute.count = 1;
  ShipAt(RouteBarAt(58.9, 10), 0);
  form_->routeActivationPending = true;
  Tick();
  EXPECT_EQ(PrimaryRoute.state, 1);
  EXPECT_FALSE(form_->routeMonitoringOn);
  EXPECT_FALSE(Has(Tick(), "route monitoring")) << "a route only shown raises no route alerts";
  OpenRouteBar();
  Activate();
  EXPECT_TRUE(form_->routeMonitoringOn);
  EXPECT_EQ(RouteMon.toWaypoint, 1);
}

// "Act" on a route with a turn that cannot be sailed: not monitored, and
// the message panel says so, naming the waypoint; the log has the whole
// reason.
TEST_F(RouteBarTest, ActivatingARouteWithATurnThatCannotBeSailedSaysWhy) {
  MakeRouteOne();
  PrimaryRoute.stdTurn = 2000;  // 20 NM: the 90 degree turn needs 20 NM of legs of 15
  ShipAt(RouteBarAt(59, 10.2), 90);
  OpenRouteBar();
  Activate();
  EXPECT_TRUE(PrimaryRoute.turnWarning);
  EXPECT_FALSE(form_->routeMonitoringOn);
  EXPECT_FALSE(Has(Tick(), "route monitoring"));
  ASSERT_TRUE(form_->PanelMessage->Visible);
  EXPECT_EQ(std::string(form_->PanelMessageLine1->Caption), "Route 1 is not monitored: a turn cannot be sailed");
  EXPECT_EQ(std::string(form_->PanelMessageLine2->Caption),
            "At waypoint 2: make the radius smaller or the legs longer.");
  // Sailable again: "Act" starts monitoring.
  PrimaryRoute.stdTurn = 50;
  Activate();
  EXPECT_TRUE(form_->routeMonitoringOn);
  EXPECT_TRUE(Has(Tick(), "route monitoring"));
}

// "Del" on the monitored route 1, confirmed: monitoring ends, the off-track
// alert it raised is rectified and the waypoint panel is emptied and
// hidden; no tick monitors the deleted route.
TEST_F(RouteBarTest, DeletingTheMonitoredRouteEndsMonitoring) {
  ASSERT_NE(AlarmManagerInstance, nullptr);
  MakeRouteOne();
  ShipAt(RouteBarAt(59, 10.2), 90);
  RouteMon.positionEstablished = true;
  OpenRouteBar();
  Activate();
  ASSERT_TRUE(form_->routeMonitoringOn);
  // 0.5 NM south of the first leg, whose lane is 0.2 NM.
  ShipAt(RouteBarAt(59 - 0.5 / 60, 10.2), 90);
  for (int i = 0; i < 8; ++i) Tick();
  ASSERT_TRUE(RouteMon.offTrackRaised);
  ASSERT_TRUE(form_->WpPanel->Visible);
  EXPECT_FALSE(std::string(form_->WpPanel->txXTE->Caption).empty());
  dialogs_.Answer(IDYES);
  Click(form_->btnDelRt);
  ASSERT_EQ(dialogs_.Requests.size(), 1u);
  EXPECT_EQ(dialogs_.Requests[0].text, "Delete the route?");
  EXPECT_FALSE(form_->routeMonitoringOn);
  EXPECT_FALSE(RouteMon.offTrackRaised);
  const auto alert = AlarmManagerInstance->GetAlert(1261, kAlertOffTrack);
  EXPECT_TRUE(!alert || !alert->active) << "the off-track alert stays raised";
  EXPECT_FALSE(form_->WpPanel->Visible);
  EXPECT_EQ(std::string(form_->WpPanel->txXTE->Caption), "");
  EXPECT_EQ(std::string(form_->WpPanel->txETA->Caption), "");
  EXPECT_FALSE(Has(Tick(), "route monitoring"));
}

// The question before a monitored route 1 is replaced: No keeps route 1,
// its monitoring and raises the draw button; Yes clears route 1 and
// drawing starts.
TEST_F(RouteBarTest, RefusingTheQuestionKeepsRouteOneMonitored) {
  MakeRouteOne();
  ShipAt(RouteBarAt(59, 10.2), 90);
  OpenRouteBar();
  Activate();
  ASSERT_TRUE(form_->routeMonitoringOn);

  dialogs_.Answer(IDNO);
  Click(form_->btnDrawRt);
  ASSERT_EQ(dialogs_.Requests.size(), 1u);
  EXPECT_EQ(dialogs_.Requests[0].text, "Stop monitoring route 1?");
  EXPECT_EQ(dialogs_.Requests[0].caption, "Skagerrak");
  EXPECT_FALSE(form_->btnDrawRt->Down);
  EXPECT_EQ(PrimaryRoute.number, 7);
  EXPECT_EQ(PrimaryRoute.count, 3);
  EXPECT_EQ(PrimaryRoute.state, 1);
  EXPECT_TRUE(form_->routeMonitoringOn);
  EXPECT_TRUE(Has(Tick(), "route monitoring"));

  dialogs_.Answer(IDYES);
  Click(form_->btnDrawRt);
  EXPECT_TRUE(form_->btnDrawRt->Down);
  EXPECT_EQ(PrimaryRoute.number, 0);
  EXPECT_EQ(PrimaryRoute.count, 0);
  EXPECT_EQ(PrimaryRoute.state, 2);
  EXPECT_EQ(form_->trackControlHold, 3);
  EXPECT_TRUE(form_->routeActionInProgress);
  EXPECT_FALSE(Has(Tick(), "route monitoring"));
  // Nothing is monitored now: nothing more is asked.
  EXPECT_TRUE(form_->ConfirmRouteDeactivate());
  EXPECT_EQ(dialogs_.Requests.size(), 2u);
}

// Swapping while route 1 is monitored asks first; Yes exchanges the routes
// and switches monitoring off.
TEST_F(RouteBarTest, SwapAsksWhileRouteOneIsMonitored) {
  MakeRouteOne();
  SecondaryRoute.number = 8;
  SecondaryRoute.count = 2;
  SecondaryRoute.wp[0].pos = RouteBarAt(58, 10);
  SecondaryRoute.wp[1].pos = RouteBarAt(58, 11);
  ShipAt(RouteBarAt(59, 10.2), 90);
  OpenRouteBar();
  Activate();

  dialogs_.Answer(IDNO);
  Click(form_->btnRx);
  ASSERT_EQ(dialogs_.Requests.size(), 1u);
  EXPECT_EQ(dialogs_.Requests[0].caption, "???");
  EXPECT_EQ(PrimaryRoute.number, 7);
  EXPECT_TRUE(form_->routeMonitoringOn);

  dialogs_.Answer(IDYES);
  Click(form_->btnRx);
  EXPECT_EQ(dialogs_.Requests.size(), 2u);
  EXPECT_EQ(PrimaryRoute.number, 8);
  EXPECT_EQ(SecondaryRoute.number, 7);
  EXPECT_EQ(SecondaryRoute.count, 3);
  EXPECT_FALSE(form_->routeMonitoringOn);
  EXPECT_EQ(form_->trackControlHold, 3);
  // Not monitored: the swapped route is shown, and swapping again asks nothing.
  EXPECT_EQ(PrimaryRoute.state, 1);
  Click(form_->btnRx);
  EXPECT_EQ(dialogs_.Requests.size(), 2u);
  EXPECT_EQ(PrimaryRoute.number, 7);
}

// Copy stores a new route with the waypoints, the defaults on the first
// point and the notes; Cancel stores nothing.
TEST_F(RouteBarTest, CopyStoresANewRoute) {
  MakeRouteOne(kStoredRouteId);
  StoreRoute(PrimaryRoute, kStoredRouteId);
  OpenRouteBar();
  const std::set<uint32_t> before = StoredRoutes();

  dialogs_.Answer(IDCANCEL);
  Click(form_->btnCopyRt);
  EXPECT_EQ(StoredRoutes(), before);
  EXPECT_EQ(PrimaryRoute.number, static_cast<int32_t>(kStoredRouteId));

  dialogs_.Answer(IDOK);
  Click(form_->btnCopyRt);
  ASSERT_EQ(dialogs_.Requests.size(), 2u);
  EXPECT_EQ(dialogs_.Requests[1].text, "Store a copy of the route?");
  const std::set<uint32_t> after = StoredRoutes();
  ASSERT_EQ(after.size(), before.size() + 1);
  const auto id = static_cast<uint32_t>(PrimaryRoute.number);
  EXPECT_NE(id, kStoredRouteId);
  EXPECT_TRUE(after.count(id));
  IdRecord copy;
  ASSERT_EQ(ReadIdRecord(kObjRoute, id, copy), isam::NoError);
  EXPECT_EQ(copy.Name(), "Skagerrak");
  EXPECT_EQ(copy.count, 3);
  std::vector<PointRecord> points;
  ReadObjectPoints(id, [&points](const PointRecord& p) {
    points.push_back(p);
    return true;
  });
  ASSERT_EQ(points.size(), 3u);
  EXPECT_EQ(points[0].w[kPtTurnRadius], 50);
  EXPECT_EQ(points[0].w[kPtCpValue], 120);
  EXPECT_EQ(points[2].lat, static_cast<int32_t>(std::lround(59.25 * kUnitsPerDegree)));
  std::vector<uint8_t> note;
  ASSERT_EQ(UserDb.info.ReadData(static_cast<int32_t>(id), 2, note), isam::NoError);
  EXPECT_STREQ(reinterpret_cast<const char*>(note.data()), "Turn north");
}

// Delete asks; Yes removes the route and the request and response files
// its info names, inside the Routing folder only.
TEST_F(RouteBarTest, DeleteRemovesTheRouteAndItsRoutingFiles) {
  const struct {
    const char* what;
    const char* sw;
    int answer;
    std::vector<const char*> gone, kept;
  } cases[] = {
      {"No", "plan7", IDNO, {}, {"Routing/plan7.req", "Routing/plan7.rsp"}},
      {"Yes", "plan7", IDYES, {"Routing/plan7.req", "Routing/plan7.rsp"}, {"Routing/other.req"}},
      {"Yes, a name leading out of the folder", "..\\..\\secret", IDYES, {"Routing/secret.rsp"},
       {"secret.rsp", "Data/secret.rsp"}},
  };
  OpenRouteBar();
  uint32_t id = kStoredRouteId;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* f : {"Routing/plan7.req", "Routing/plan7.rsp", "Routing/other.req", "Routing/secret.rsp",
                          "secret.rsp", "Data/secret.rsp"})
      WriteFile(f, "x");
    PrimaryRoute = R_typ{};
    MakeRouteOne(static_cast<int32_t>(++id));
    PrimaryRoute.state = 1;
    Settings.last_sel_r1_route = static_cast<int32_t>(id);
    StoreRoute(PrimaryRoute, id, std::string("{FR}Oslo\r\n{SW}") + c.sw + "\r\n");
    dialogs_.Answer(c.answer);
    Click(form_->btnDelRt);
    EXPECT_EQ(dialogs_.Requests.back().text, "Delete the route?");
    EXPECT_EQ(dialogs_.Requests.back().caption, "Skagerrak");
    const bool deleted = c.answer == IDYES;
    EXPECT_EQ(StoredRoutes().count(id), deleted ? 0u : 1u);
    EXPECT_EQ(PrimaryRoute.number, deleted ? 0 : static_cast<int32_t>(id));
    EXPECT_EQ(Settings.last_sel_r1_route, deleted ? 0 : static_cast<int32_t>(id));
    EXPECT_FALSE(form_->btnDelRt->Down);
    EXPECT_FALSE(form_->routeActionInProgress);
    for (const char* f : c.gone) EXPECT_FALSE(std::filesystem::exists(ProgramFile(f))) << f;
    for (const char* f : c.kept) EXPECT_TRUE(std::filesystem::exists(ProgramFile(f))) << f;
  }
}

// Delete with no route chosen asks nothing: it enters the pick mode and
// opens the route choice.
TEST_F(RouteBarTest, DeleteWithoutARouteEntersThePickMode) {
  bool listOpened = false;
  form_->routeBarHooks.openRouteList = [&listOpened](bool) { listOpened = true; };
  OpenRouteBar();
  Click(form_->btnDelRt);
  EXPECT_TRUE(dialogs_.Requests.empty());
  EXPECT_TRUE(form_->routeDeletePickMode);
  EXPECT_TRUE(listOpened);
  EXPECT_EQ(form_->routeBarMode, 2);
}

// Editing and finishing: a route made from the bearing line (never stored)
// keeps its waypoints and is shown; a stored route of one point is deleted
// when finished.
TEST_F(RouteBarTest, FinishingAnEditedRoute) {
  OpenRouteBar();
  const std::set<uint32_t> before = StoredRoutes();
  MakeRouteOne(65535);
  PrimaryRoute.state = 1;
  Click(form_->btnChangeRt);
  EXPECT_EQ(PrimaryRoute.state, 3);
  EXPECT_TRUE(form_->routeActionInProgress);
  Click(form_->btnRtOk);
  EXPECT_EQ(PrimaryRoute.number, 65535);
  EXPECT_EQ(PrimaryRoute.count, 3);
  EXPECT_EQ(PrimaryRoute.state, 1);
  EXPECT_TRUE(form_->routeActivationPending);
  EXPECT_FALSE(form_->btnChangeRt->Down);
  EXPECT_EQ(StoredRoutes(), before);

  PrimaryRoute = R_typ{};
  MakeRouteOne(static_cast<int32_t>(kStoredRouteId));
  PrimaryRoute.count = 1;
  PrimaryRoute.state = 1;
  StoreRoute(PrimaryRoute, kStoredRouteId);
  form_->routeActivationPending = false;
  Click(form_->btnChangeRt);
  Click(form_->btnRtOk);
  EXPECT_EQ(PrimaryRoute.number, 0);
  EXPECT_EQ(PrimaryRoute.state, 0);
  EXPECT_EQ(StoredRoutes().count(kStoredRouteId), 0u);
  // OK with no action in progress closes the bar.
  Click(form_->btnRtOk);
  EXPECT_FALSE(form_->RouteBar->Visible);
  EXPECT_FALSE(form_->RouteBtn->Down);
}

TEST_F(RouteBarTest, FirstActiveWaypointCutsTheCount) {
  const struct {
    int count, to, stopAt;
    int first, countAfter, toAfter;
  } cases[] = {
      {500, 0, -1, 498, 499, 0},   // a count above 499 is cut
      {3, 1, -1, 2, 3, 1},         // no stop: the last waypoint
      {5, 1, 3, 3, 5, 1},          // the first stop from the "to" waypoint on
      {5, 4, 3, 4, 5, 4},          // a stop behind the "to" waypoint is passed
      {5, 900, -1, 4, 5, 499},     // the "to" waypoint held within the slots
      {0, -5, -1, -1, 0, 0},
  };
  for (const auto& c : cases) {
    PrimaryRoute = R_typ{};
    PrimaryRoute.count = c.count;
    if (c.stopAt >= 0) PrimaryRoute.wp[c.stopAt].delay = 10;
    RouteMon.toWaypoint = c.to;
    EXPECT_EQ(form_->FirstActiveWaypoint(), c.first) << c.count << " " << c.to;
    EXPECT_EQ(PrimaryRoute.count, c.countAfter);
    EXPECT_EQ(RouteMon.toWaypoint, c.toAfter);
  }
}

// Undo without both snapshot files says so; a snapshot of route 0 does nothing.
TEST_F(RouteBarTest, UndoWithoutASnapshot) {
  OpenRouteBar();
  form_->btnRtUndo->Enabled = true;
  Click(form_->btnRtUndo);
  ASSERT_EQ(dialogs_.Requests.size(), 1u);
  EXPECT_EQ(dialogs_.Requests[0].text, "No route snapshots have been made yet, there is nothing to undo.");
  WriteFile("Data/RouteSnapshot.id", "[RouteSnapshot]\r\nroute_num=0\r\nroute_name=Old\r\n");
  WriteFile("Data/RouteSnapshot.lst", "");
  Click(form_->btnRtUndo);
  EXPECT_EQ(dialogs_.Requests.size(), 1u);

  WriteFile("Data/RouteSnapshot.id", "[RouteSnapshot]\r\nroute_num=41\r\nroute_name=Old\r\nroute_operation=edit\r\n");
  dialogs_.Answer(IDNO);
  Click(form_->btnRtUndo);
  ASSERT_EQ(dialogs_.Requests.size(), 2u);
  EXPECT_EQ(dialogs_.Requests[1].caption, "Undo route operation?");
  EXPECT_EQ(dialogs_.Requests[1].text, "Undo edit operation on the route 'Old'?\nThe restored route will be selected.");
}

// Reversing twice restores the stored order; each asks for the route to be
// loaded again and activated.
TEST_F(RouteBarTest, ReversingTwiceRestoresTheOrder) {
  std::vector<uint8_t> loadedForward;
  form_->routeBarHooks.loadStoredRoute = [&loadedForward](R_typ& r, uint32_t) {
    loadedForward.push_back(RouteDirectionForward);
    r.count = 3;
    return true;
  };
  OpenRouteBar();
  form_->RouteBarStates();
  EXPECT_FALSE(form_->btnRtBack->Enabled) << "no stored route shown";
  MakeRouteOne(static_cast<int32_t>(kStoredRouteId));
  PrimaryRoute.state = 1;
  form_->RouteBarStates();
  for (int i = 0; i < 2; ++i) {
    Click(form_->btnRtBack);
    EXPECT_EQ(PrimaryRoute.count, 0);
    EXPECT_TRUE(form_->routeActivationPending);
    EXPECT_EQ(PrimaryRoute.number, static_cast<int32_t>(kStoredRouteId)) << "the same stored route";
    Tick();
    EXPECT_EQ(PrimaryRoute.count, 3);
    EXPECT_EQ(PrimaryRoute.state, 1);
    form_->RouteBarStates();
  }
  EXPECT_EQ(loadedForward, (std::vector<uint8_t>{0, 1}));
  EXPECT_EQ(RouteDirectionForward, 1);
}

// The weather-routing result a route's info names is loaded when the route
// is activated; an unreadable one is reported; a deleted route's is dropped.
TEST_F(RouteBarTest, WeatherRoutingResultsFollowTheRoutes) {
  auto response = SWRouting::SWRoutingAcceptor_::Instance().Factory().NewResponse();
  response->status = 3;
  response->SetRequestID(std::string("plan7"));
  const auto& factory = SWRouting::SWRoutingAcceptor_::Instance().Factory();
  // A result with its weather, beside the request it answers.
  auto evaluated = factory.NewEvaluatedRoute();
  for (int i = 0; i < 2; ++i) {
    auto w = factory.NewPerformanceWaypoint();
    w->Lat = 59;
    w->Lon = 10 + i;
    w->SetLegWeather(factory.NewWeather());
    w->SetLegPerformance(factory.NewPerformance());
    evaluated->AddPerformanceWaypoint(std::move(w));
  }
  response->SetEvaluatedRoute(std::move(evaluated));
  xmlBStringBuffer text;
  response->Print(text, nullptr, nullptr, 0);
  WriteFile("Routing/plan7.rsp", text.Text());
  xmlBStringBuffer request;
  auto plan = factory.NewRequest();
  plan->SetRoute(factory.NewRoute());
  plan->Print(request, nullptr, nullptr, 0);
  WriteFile("Routing/plan7.prc", request.Text());
  WriteFile("Routing/broken.rsp", "<Response><status>");

  MakeRouteOne(static_cast<int32_t>(kStoredRouteId));
  StoreRoute(PrimaryRoute, kStoredRouteId, "{FR}Oslo\r\n{SW}plan7\r\n");
  SecondaryRoute = PrimaryRoute;
  SecondaryRoute.number = static_cast<int32_t>(kStoredRouteId + 1);
  StoreRoute(SecondaryRoute, kStoredRouteId + 1, "{SW}broken\r\n");
  ASSERT_NE(SWRoutingMgr, nullptr);
  ShipAt(RouteBarAt(59, 10.2), 90);
  OpenRouteBar();
  Activate();
  EXPECT_TRUE(SWRoutingMgr->HasRoute(1));
  EXPECT_FALSE(SWRoutingMgr->HasRoute(2));
  // Reported once on the message panel, though activation and the tick
  // try it three times.
  EXPECT_TRUE(dialogs_.Requests.empty());
  ASSERT_TRUE(form_->IsMessagePanelVisible());
  EXPECT_EQ(form_->PanelMessageLine1->Caption.get(), "Failed to load routing data. Reason:");
  EXPECT_FALSE(form_->PanelMessageLine2->Caption.get().empty());
  EXPECT_EQ(form_->PanelMessageButton1->Caption.get(), "OK");
  form_->HideMessagePanel();
  Tick();
  EXPECT_FALSE(form_->IsMessagePanelVisible());

  dialogs_.Answer(IDYES);
  Click(form_->btnDelRt);
  EXPECT_FALSE(SWRoutingMgr->HasRoute(1));
  EXPECT_FALSE(std::filesystem::exists(ProgramFile("Routing/plan7.rsp")));
}

// The track-control sentence of kind 5 reaches the autopilot's port when
// route 1 is activated with track control configured.
class RouteBarTrackControlTest : public RouteBarTest {
 protected:
  void BeforeStart() override {
    RouteBarTest::BeforeStart();
    ASSERT_TRUE(autopilot_.ok());
    std::ofstream(folder_.str() + "/Ports.ini") << "[Ports]\r\nCOM2=" << autopilot_.path() << "\r\n";
  }
  std::string ProgramIni() const override {
    return RouteBarTest::ProgramIni() +
           "[NmeaPort]\r\nsensor_port_29=2\r\nport_active_2=1\r\n[Setup]\r\ntc_ap_type=0\r\n";
  }
  void TearDown() override {
    RouteBarTest::TearDown();
    Settings.sensor[kEntryTrackControl].port = 0;
    Settings.port_active[2] = false;
  }
  kovren::testing::Pty autopilot_;
};

TEST_F(RouteBarTrackControlTest, ActivationTellsTheAutopilot) {
  ASSERT_EQ(Settings.sensor[kEntryTrackControl].port, 2);
  MakeRouteOne();
  ShipAt(RouteBarAt(59, 10.2), 90);
  OpenRouteBar();
  Activate();
  const std::string written = autopilot_.Read(4096, 1500);
  const size_t at = written.find("$EIHTD,");
  ASSERT_NE(at, std::string::npos) << written;
  const size_t end = written.find("\r\n", at);
  ASSERT_NE(end, std::string::npos);
  const std::string sentence = written.substr(at, end - at);
  EXPECT_EQ(sentence.substr(0, 18), "$EIHTD,,,,,,,,,,,0");
  EXPECT_EQ(sentence[sentence.size() - 3], '*');
}

}  // namespace
}  // namespace kovren

namespace kovren {
namespace {

// The 1 s tick: a minute without activity on the route bar finishes the
// route editing, and then closes the idle bar; a user object being edited
// or an open leg table keeps it open.
TEST_F(RouteBarTest, AnIdleRouteBarClosesAfterAMinute) {
  OpenRouteBar();
  const auto second = [this] { form_->iTimers1Timer3(nullptr); };
  ToolEditing.objectEdit = true;
  for (int i = 0; i < 100; ++i) second();
  EXPECT_TRUE(form_->RouteBar->Visible);
  EXPECT_EQ(form_->routeBarIdle, 60);
  ToolEditing.objectEdit = false;
  if (WpDlg) {
    WpDlg->Show();
    for (int i = 0; i < 100; ++i) second();
    EXPECT_TRUE(form_->RouteBar->Visible) << "the leg table keeps it open";
    WpDlg->Hide();
  }
  // A route being edited: a minute without activity ends the editing (OK
  // once); the bar stays.
  form_->routeActionInProgress = true;
  for (int i = 0; i < 59; ++i) second();
  EXPECT_TRUE(form_->routeActionInProgress);
  second();
  EXPECT_FALSE(form_->routeActionInProgress) << "the editing ended";
  EXPECT_TRUE(form_->RouteBar->Visible);
  // The operator chooses route 1 again; a minute later the idle bar closes.
  Click(form_->btnR1);
  for (int i = 0; i < 59; ++i) second();
  EXPECT_TRUE(form_->RouteBar->Visible);
  second();
  EXPECT_FALSE(form_->RouteBar->Visible);
  EXPECT_FALSE(form_->RouteBtn->Down);
}

// The Routes button opens the bar with the pointer on its route pick
// button; closing it with route 2 chosen goes back to route 1, so the chart
// tools work on the monitored route again, and the alert dialog goes.
TEST_F(RouteBarTest, TheRoutesButtonOpensOnThePickButtonAndClosesOnRouteOne) {
  MakeRouteOne();
  form_->RouteExecute(form_->RouteBtn);
  ASSERT_TRUE(form_->RouteBar->Visible);
  POINT pointer{};
  GetCursorPos(&pointer);
  const TPoint pick = form_->btnPickRt->ScreenToClient(TPoint(pointer.x, pointer.y));
  EXPECT_TRUE(pick.x >= 0 && pick.x < form_->btnPickRt->Width && pick.y >= 0 && pick.y < form_->btnPickRt->Height)
      << pick.x << "," << pick.y;

  ASSERT_EQ(AlarmDlg, nullptr);
  AlarmDlg = new TAlarmDlg(nullptr);
  form_->Rt2Execute(form_->btnR2);
  ASSERT_EQ(ActiveRoute, &SecondaryRoute);
  AlarmDlg->Show();
  form_->RouteExecute(form_->RouteBtn);
  EXPECT_FALSE(form_->RouteBar->Visible);
  EXPECT_EQ(ActiveRoute, &PrimaryRoute);
  EXPECT_TRUE(form_->btnR1->Down);
  EXPECT_FALSE(form_->btnR2->Down);
  EXPECT_FALSE(AlarmDlg->Visible);
  AlarmDlg->Free();
  AlarmDlg = nullptr;
}

// Closing the route bar lets go of a loaded route 2 first (the bar stays
// open); with route 1 monitored it then asks, and only a Yes ends the
// monitoring and closes the bar (a No keeps both, the Routes button
// pressed).
TEST_F(RouteBarTest, ClosingTheBarLetsGoOfRouteTwoThenAsksBeforeMonitoringEnds) {
  MakeRouteOne();
  ShipAt(RouteBarAt(59, 10.2), 90);
  OpenRouteBar();
  Activate();
  ASSERT_TRUE(form_->routeMonitoringOn);
  SecondaryRoute.number = 9;
  SecondaryRoute.count = 2;
  SecondaryRoute.state = 1;
  dialogs_.Requests.clear();
  // The Routes button as a press makes it: it comes up, then its command.
  const auto PressRoutes = [this] {
    form_->RouteBtn->Down = !form_->RouteBtn->Down;
    form_->RouteExecute(form_->RouteBtn);
  };

  PressRoutes();
  EXPECT_TRUE(dialogs_.Requests.empty()) << "route 2 goes without a question";
  EXPECT_EQ(SecondaryRoute.number, 0);
  EXPECT_EQ(SecondaryRoute.count, 0);
  EXPECT_TRUE(form_->RouteBar->Visible);
  EXPECT_TRUE(form_->RouteBtn->Down);
  EXPECT_TRUE(form_->RouteBtn2->Down);

  dialogs_.Answer(IDNO);
  PressRoutes();
  ASSERT_EQ(dialogs_.Requests.size(), 1u);
  EXPECT_EQ(dialogs_.Requests[0].text, "Stop monitoring route 1?");
  EXPECT_TRUE(form_->RouteBar->Visible);
  EXPECT_TRUE(form_->RouteBtn->Down);
  EXPECT_TRUE(form_->routeMonitoringOn);
  EXPECT_EQ(PrimaryRoute.number, 7);

  dialogs_.Answer(IDYES);
  PressRoutes();
  EXPECT_EQ(dialogs_.Requests.size(), 2u);
  EXPECT_FALSE(form_->RouteBar->Visible);
  EXPECT_FALSE(form_->RouteBtn->Down);
  EXPECT_FALSE(form_->RouteBtn2->Down);
  EXPECT_FALSE(Has(Tick(), "route monitoring"));
}

// Opening the route bar over a route 1 that is loaded and not monitored
// takes it up again: with routes activated at once, the next tick starts
// its monitoring.
TEST_F(RouteBarTest, OpeningTheBarTakesUpALoadedRouteOne) {
  MakeRouteOne();
  ShipAt(RouteBarAt(59, 10.2), 90);
  PrimaryRoute.state = 1;
  Settings.rt_activate = true;
  OpenRouteBar();
  EXPECT_TRUE(form_->routeActivationPending);
  EXPECT_TRUE(Has(Tick(), "route activation"));
  EXPECT_TRUE(form_->routeMonitoringOn);
  Settings.rt_activate = false;
}

// Activate needs route 1 chosen and complete with at least two waypoints
// and no invalid turn.
TEST_F(RouteBarTest, ActivateNeedsTwoWaypointsAndNoTurnWarning) {
  MakeRouteOne();
  OpenRouteBar();
  struct Case {
    const char* what;
    int32_t count;
    uint8_t turnWarning;
    bool enabled;
  };
  const Case cases[] = {
      {"three waypoints", 3, 0, true},
      {"one waypoint", 1, 0, false},
      {"a turn warning", 3, 1, false},
      {"two waypoints", 2, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PrimaryRoute.count = c.count;
    PrimaryRoute.turnWarning = c.turnWarning;
    PrimaryRoute.state = 1;
    form_->iTimers1Timer3(nullptr);
    EXPECT_EQ(form_->btnActivate->Enabled, c.enabled);
  }
  // Route 2 chosen: not for route 1's activation.
  PrimaryRoute.count = 3;
  PrimaryRoute.turnWarning = 0;
  form_->btnR2->Down = true;
  form_->btnR1->Down = false;
  form_->iTimers1Timer3(nullptr);
  EXPECT_FALSE(form_->btnActivate->Enabled);
}

// The route check button's image (its tag) and hint follow route 1's
// danger count: the language's hint for found dangers, else the plain one.
TEST_F(RouteBarTest, RouteCheckButtonShowsWhetherTheCheckFoundDangers) {
  MakeRouteOne();
  OpenRouteBar();
  ASSERT_EQ(AlarmDlg, nullptr);
  AlarmDlg = new TAlarmDlg(nullptr);  // the rule reads its danger counts
  const std::string before49 = LngTexts[49], before50 = LngTexts[50];
  LngTexts[49] = "Check the route";
  LngTexts[50] = "Show the dangers";
  form_->btnR1->Down = true;
  form_->btnR2->Down = false;
  AlarmDlg->route1ResultCount = 4;
  form_->iTimers1Timer3(nullptr);
  EXPECT_EQ(form_->btnRtDng->Tag, 4);
  EXPECT_EQ(form_->btnRtDng->Hint.get(), "Show the dangers");
  AlarmDlg->route1ResultCount = 0;
  form_->iTimers1Timer3(nullptr);
  EXPECT_EQ(form_->btnRtDng->Tag, 15);
  EXPECT_EQ(form_->btnRtDng->Hint.get(), "Check the route");
  LngTexts[49] = before49;
  LngTexts[50] = before50;
  AlarmDlg->Free();
  AlarmDlg = nullptr;
}

}  // namespace
}  // namespace kovren

namespace kovren {
namespace {

// Delete with no route: the pick mode opens the list; the route chosen
// there is activated, and activation in the pick mode asks for it and
// deletes it.
TEST_F(RouteBarTest, ARoutePickedForDeletionIsAskedForAndDeleted) {
  MakeRouteOne(static_cast<int32_t>(kStoredRouteId));
  StoreRoute(PrimaryRoute, kStoredRouteId);
  const R_typ stored = PrimaryRoute;
  PrimaryRoute = R_typ{};
  bool listOpen = false;
  form_->routeBarHooks.openRouteList = [&listOpen](bool) { listOpen = true; };
  form_->routeBarHooks.routeListOpen = [&listOpen] { return listOpen; };
  // The list's choice: the stored route becomes the active route and its
  // activation is pending.
  form_->routeBarHooks.takeRouteListChoice = [&] {
    *ActiveRoute = stored;
    listOpen = false;
    form_->routeActivationPending = true;
  };
  OpenRouteBar();
  Click(form_->btnDelRt);
  ASSERT_TRUE(form_->routeDeletePickMode);
  ASSERT_TRUE(listOpen);
  form_->routeBarHooks.takeRouteListChoice();
  dialogs_.Answer(IDYES);
  Tick();
  ASSERT_EQ(dialogs_.Requests.size(), 1u);
  EXPECT_EQ(dialogs_.Requests[0].text, "Delete the route?");
  EXPECT_EQ(StoredRoutes().count(kStoredRouteId), 0u);
  EXPECT_EQ(PrimaryRoute.number, 0);
  EXPECT_FALSE(form_->routeDeletePickMode);
  EXPECT_FALSE(form_->routeMonitoringOn);
}

// Editing route 1 while the autopilot steers it edits a copy in route 2;
// OK copies it back unless a turn in it cannot be sailed.
TEST_F(RouteBarTest, EditingTheSteeredRouteEditsACopy) {
  const struct {
    const char* what;
    bool invalidTurn;
  } cases[] = {{"turns sailable", false}, {"a turn that cannot be sailed", true}};
  Settings.tc_ap_type = 0;
  OpenRouteBar();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PrimaryRoute = R_typ{};
    SecondaryRoute = R_typ{};
    MakeRouteOne();
    ShipAt(RouteBarAt(59, 10.2), 90);
    form_->routeMonitoringOn = false;
    Activate();
    Autopilot.state = 'T';
    Click(form_->btnChangeRt);
    EXPECT_TRUE(form_->routeEditCopy);
    EXPECT_EQ(ActiveRoute, &SecondaryRoute);
    EXPECT_EQ(SecondaryRoute.count, 3);
    EXPECT_EQ(SecondaryRoute.state, 3);
    EXPECT_EQ(PrimaryRoute.state, 1) << "route 1 stays monitored";
    SecondaryRoute.wp[2].pos = RouteBarAt(59.3, 10.5);
    SecondaryRoute.wp[1].noTurnArc = c.invalidTurn;
    Click(form_->btnRtOk);
    if (c.invalidTurn) {
      EXPECT_EQ(ActiveRoute, &SecondaryRoute);
      EXPECT_TRUE(form_->routeEditCopy);
      EXPECT_EQ(PrimaryRoute.wp[2].pos.y, RouteBarAt(59.25, 10.5).y);
    } else {
      EXPECT_EQ(ActiveRoute, &PrimaryRoute);
      EXPECT_FALSE(form_->routeEditCopy);
      EXPECT_EQ(PrimaryRoute.wp[2].pos.y, RouteBarAt(59.3, 10.5).y);
      EXPECT_EQ(SecondaryRoute.number, 0);
      EXPECT_EQ(SecondaryRoute.count, 0);
    }
    form_->routeEditCopy = false;
    ActiveRoute = &PrimaryRoute;
    Click(form_->btnR1);
  }
  Autopilot.state = '-';
}

// The report's title: both names joined, the first alone, or "Waypoint list".
TEST_F(RouteBarTest, TheRouteReportsTitle) {
  std::vector<std::string> titles;
  form_->routeBarHooks.showRouteReport = [&titles](const std::string& title, const std::string&) {
    titles.push_back(title);
  };
  int hidden = 0;
  form_->routeBarHooks.hideRouteReport = [&hidden] { ++hidden; };
  OpenRouteBar();
  const struct {
    const char *first, *second;
  } cases[] = {{"North", "South"}, {"North", ""}, {"", "South"}};
  for (const auto& c : cases) {
    std::snprintf(PrimaryRoute.name, sizeof PrimaryRoute.name, "%s", c.first);
    std::snprintf(SecondaryRoute.name, sizeof SecondaryRoute.name, "%s", c.second);
    Click(form_->btnPrintRt);  // down: shown
    Click(form_->btnPrintRt);  // up: hidden
  }
  EXPECT_EQ(titles, (std::vector<std::string>{"North /--/ South", "North", "Waypoint list"}));
  EXPECT_EQ(hidden, 3);
}

// Undo with a snapshot: Yes deletes the route of the snapshot, imports the
// snapshot's route file, and the restored route is loaded and activated.
TEST_F(RouteBarTest, UndoRestoresTheSnapshot) {
  MakeRouteOne(static_cast<int32_t>(kStoredRouteId));
  StoreRoute(PrimaryRoute, kStoredRouteId);
  PrimaryRoute.state = 1;
  WriteFile("Data/RouteSnapshot.id", util::Format("[RouteSnapshot]\r\nroute_num=%u\r\nroute_operation=delete\r\n",
                                                  kStoredRouteId));
  WriteFile("Data/RouteSnapshot.lst", "$PKVRR,0,3,Skagerrak\r\n");
  std::string imported;
  form_->routeBarHooks.importUserData = [&imported](const std::string& path) {
    imported = path;
    ActiveRoute->number = 4242;
  };
  form_->routeUndoAvailable = true;
  OpenRouteBar();
  form_->btnRtUndo->Enabled = true;
  dialogs_.Answer(IDYES);
  Click(form_->btnRtUndo);
  ASSERT_EQ(dialogs_.Requests.size(), 1u);
  EXPECT_EQ(dialogs_.Requests[0].text,
            util::Format("Undo delete operation on the route with id '%u'?\nThe restored route will be selected.",
                         kStoredRouteId));
  EXPECT_EQ(StoredRoutes().count(kStoredRouteId), 0u);
  EXPECT_EQ(imported, ProgramFile("Data/RouteSnapshot.lst"));
  EXPECT_EQ(PrimaryRoute.number, 4242);
  EXPECT_EQ(PrimaryRoute.count, 0);
  EXPECT_TRUE(form_->routeActivationPending);
  EXPECT_FALSE(form_->routeUndoAvailable);
  EXPECT_TRUE(util::TIniFile(ProgramFile("Data/RouteSnapshot.id")).ReadBool("RouteSnapshot", "route_restored", false));
}

}  // namespace
}  // namespace kovren

namespace kovren {
namespace {

// A route made from the bearing line is not stored: deleting it clears the
// record and touches no stored route, not even one that has its number.
TEST_F(RouteBarTest, DeletingABearingLineRouteLeavesTheStoredRoutes) {
  MakeRouteOne(65535);
  StoreRoute(PrimaryRoute, 65535, "{SW}plan7\r\n");
  WriteFile("Routing/plan7.rsp", "x");
  PrimaryRoute.state = 1;
  OpenRouteBar();
  dialogs_.Answer(IDYES);
  Click(form_->btnDelRt);
  ASSERT_EQ(dialogs_.Requests.size(), 1u);
  EXPECT_EQ(PrimaryRoute.number, 0);
  EXPECT_EQ(PrimaryRoute.state, 0);
  EXPECT_EQ(StoredRoutes().count(65535), 1u);
  EXPECT_TRUE(std::filesystem::exists(ProgramFile("Routing/plan7.rsp")));
}

}  // namespace
}  // namespace kovren

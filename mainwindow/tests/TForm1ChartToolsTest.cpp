// The editing and pointing tools of a started main window (offscreen),
// driven by real presses through the platform's mouse_event on the chart,
// with the user database's ISAM files open in the program folder: routes
// and lines drawn and edited point by point, the two-point shapes, symbols,
// the bearing tool and its route from the bearing line, area selection,
// the waypoint-check range and the zoom-out click; and the rules behind
// them as tables.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <utility>
#include <string>
#include <tuple>
#include <vector>

#include "chartview/MapView.h"
#include "mainwindow/BearingTools.h"
#include "mainwindow/ChartPointer.h"
#include "mainwindow/ChartTools.h"
#include "mainwindow/CursorReadouts.h"
#include "mainwindow/MainTick.h"
#include "mainwindow/Marks.h"
#include "mainwindow/OverlayPass.h"
#include "mainwindow/RouteEditing.h"
#include "mainwindow/TForm1.h"
#include "mainwindow/ToolCommands.h"
#include "mainwindow/ToolPreviews.h"
#include "mainwindow/UserObjects.h"
#include "mainwindow/tests/StartedWindowFixture.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TScreen.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/vcl/WinUser.h"
#include "platform/zeza/Geodesy.h"
#include "routes/RouteMonitor.h"
#include "routes/RouteTypes.h"
#include "routes/UserDatabase.h"
#include "routes/forms/UserObjectWalk.h"
#include "routes/forms/TQueryDlg.h"
#include "shell/AutopilotState.h"
#include "shell/GlobalTables.h"
#include "shell/RhumbBearingDistance.h"
#include "shell/Settings.h"
#include "tools/forms/TPositionDlg.h"
#include "testsupport/WindowPump.h"

namespace kovren {
namespace {

using namespace vcl;

// --- the rules ----------------------------------------------------------------------

// Right clicks on route 1's waypoints build the check range from the ETA
// target outward; clicks on an end clear it.
TEST(WaypointCheckRangeTest, ClicksBuildTheRange) {
  struct Case {
    const char* what;
    int first, last, click, eta;
    int wantFirst, wantLast;
  };
  const Case cases[] = {
      {"first click pairs with the ETA target (swapped)", -1, -1, 5, 3, 3, 5},
      {"first click after the ETA target", -1, -1, 2, 3, 2, 3},
      {"first click on the ETA target itself: nothing", -1, -1, 3, 3, -1, -1},
      {"last is the ETA target: the click becomes last", 3, 5, 9, 5, 3, 9},
      {"beyond the last: new last", 3, 5, 9, 1, 3, 9},
      {"before the first: new first", 3, 9, 1, 0, 1, 9},
      {"inside, nearer the last", 3, 9, 7, 0, 3, 7},
      {"inside, nearer the first", 3, 9, 4, 0, 4, 9},
      {"inside, nearer the last, the ETA target first", 3, 9, 7, 3, 3, 7},
      {"inside, halfway", 3, 9, 6, 0, 3, 6},
      {"on the first: cleared", 3, 9, 3, 0, -1, -1},
      {"on the last: cleared", 3, 9, 9, 0, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int32_t f = c.first, l = c.last;
    StepWaypointCheckRange(c.click, c.eta, &f, &l);
    EXPECT_EQ(f, c.wantFirst);
    EXPECT_EQ(l, c.wantLast);
  }
}

TEST(AreaCornersTest, LimitsDoNotDependOnTheOrderOfTheCorners) {
  const GeoPoint se{deg2nrm(11.2), deg2nrm(58.9)}, nw{deg2nrm(10.4), deg2nrm(59.3)};
  for (const auto& [a, b] : {std::pair{se, nw}, std::pair{nw, se}}) {
    const AreaLimits l = AreaFromCorners(a, b);
    EXPECT_EQ(l.north, DegreesToUnits(nrm2deg(deg2nrm(59.3))));
    EXPECT_EQ(l.south, DegreesToUnits(nrm2deg(deg2nrm(58.9))));
    EXPECT_EQ(l.east, DegreesToUnits(nrm2deg(deg2nrm(11.2))));
    EXPECT_EQ(l.west, DegreesToUnits(nrm2deg(deg2nrm(10.4))));
  }
}

// The weather area keeps its shorter extent across the 180th meridian.
TEST(AreaCornersTest, WeatherAreaAcrossTheDateLine) {
  struct Case {
    double lonA, lonB, west, east;
  };
  const Case cases[] = {{170, -170, 170, -170}, {-170, 170, 170, -170}, {10, 20, 10, 20}, {20, 10, 10, 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lonA);
    const GeoPoint a{deg2nrm(c.lonA), deg2nrm(10)}, b{deg2nrm(c.lonB), deg2nrm(-5)};
    const GeoRect r = WeatherAreaFromCorners(a, b);
    EXPECT_EQ(r.west, deg2nrm(c.west));
    EXPECT_EQ(r.east, deg2nrm(c.east));
    EXPECT_EQ(r.south, deg2nrm(-5));
    EXPECT_EQ(r.north, deg2nrm(10));
  }
}

TEST(IndexLineTest, OffsetIsTheDistanceAcrossTheLeg) {
  EXPECT_EQ(IndexLineOffset(90, 0, 1.0), 100) << "square to the leg: the whole distance";
  EXPECT_EQ(IndexLineOffset(270, 0, 0.5), 50) << "port side counts the same";
  EXPECT_EQ(IndexLineOffset(30, 0, 1.0), 50);
  EXPECT_EQ(IndexLineOffset(45, 45, 3.0), 0) << "on the leg's line";
}

// --- the started window ------------------------------------------------------------------

class ChartToolsTest : public testing::StartedWindowTest {
 protected:
  ChartToolsTest() : StartedWindowTest("kovren-charttools") {}
  void BeforeStart() override {
    ResetState();
    for (auto& t : TargetTable) t = Arpa_typ{};
  }
  void ResetState() {
    ChartTools = ChartTools_typ{};
    ObjectPickState = 0;
    ChartToolLink = ChartToolHooks{};
    ChartClickLink = ChartClickHooks{};
    ChartPointer = ChartPointer_typ{};
    BearingTools = BearingTools_typ{};
    RouteEdit = RouteEdit_typ{};
    ToolEditing = ToolEditing_typ{};
    ObjectDrawing = ObjectDrawing_typ{};
    UserObjectSelection = UserObjectSelection_typ{};
    ToolPreview = ToolPreview_typ{};
    PrimaryRoute = R_typ{};
    SecondaryRoute = R_typ{};
    ActiveRoute = &PrimaryRoute;
    RouteDirectionForward = 1;
    RouteMon.toWaypoint = 1;
    CursorPixel = POINT{0, 0};
  }
  void SetUp() override {
    StartWindow();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(ChartsReady);
    CentreMainView();
    ASSERT_TRUE(InitUserDatabase());
    view_ = form_->mainView();
    for (TToolButton* b : {form_->BearingBtn, form_->BearingBtn2, form_->QueryBtn, form_->QueryBtn2}) b->Down = false;
    // The start-up's own boxes (no chart set installed) are not the tools'.
    dialogs_.Requests.clear();
  }
  void TearDown() override {
    CloseUserDatabase();
    ResetState();
    StopWindow();
  }
  void MoveTo(int x, int y) {
    const TPoint s = form_->MapBox->ClientToScreen(TPoint(x, y));
    SetCursorPos(s.x, s.y);
    mouse_event(MOUSEEVENTF_MOVE, 0, 0, 0, 0);
  }
  void ClickAt(int x, int y, DWORD down = MOUSEEVENTF_LEFTDOWN, DWORD up = MOUSEEVENTF_LEFTUP) {
    MoveTo(x, y);
    mouse_event(down, 0, 0, 0, 0);
    mouse_event(up, 0, 0, 0, 0);
  }
  void RightClickAt(int x, int y) { ClickAt(x, y, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP); }
  GeoPoint GeoOf(int x, int y) {
    GeoPoint g;
    EXPECT_TRUE(ScreenToGeo(view_, POINT{x, y}, &g));
    return g;
  }
  static int32_t UnitsOf(int32_t normalised) { return DegreesToUnits(nrm2deg(normalised)); }
  static std::vector<PointRecord> Points(uint32_t id) {
    std::vector<PointRecord> out;
    ReadObjectPoints(id, [&](const PointRecord& p) {
      out.push_back(p);
      return true;
    });
    return out;
  }
  static std::vector<IdRecord> Objects(uint16_t type) {
    std::vector<IdRecord> out;
    std::array<uint8_t, kIdRecordSize> buffer{};
    std::array<uint8_t, 6> key{};
    key[0] = static_cast<uint8_t>(type);
    int rc = UserDb.id.GetGTERecord(UserDb.id.TransformKey(kIdKeyTypeId, key), buffer);
    while (rc == isam::NoError) {
      const IdRecord r = IdRecord::Decode(buffer);
      if (r.type != type) break;
      out.push_back(r);
      rc = UserDb.id.NextRecord(kIdKeyTypeId, buffer);
    }
    return out;
  }
  // A route of route 1 drawn by clicks at `pixels` (the drawing tool on).
  uint32_t DrawRoute(const std::vector<POINT>& pixels) {
    PrimaryRoute.state = 2;
    for (const POINT& p : pixels) ClickAt(p.x, p.y);
    return static_cast<uint32_t>(PrimaryRoute.number);
  }

  MapView* view_ = nullptr;
};

// Drawing a route: a second click 3 pixels from the first is the same
// place and ignored, 5 pixels away it is the second waypoint; each point
// goes straight into the user database.
TEST_F(ChartToolsTest, RouteClicksThreePixelsApartAreOneWaypointFiveApartTwo) {
  const uint32_t id = DrawRoute({{400, 300}});
  ASSERT_GT(id, 0u);
  const struct {
    int dx;
    int waypoints;
  } steps[] = {{3, 1}, {4, 1}, {5, 2}};
  for (const auto& s : steps) {
    SCOPED_TRACE(s.dx);
    ClickAt(400 + s.dx, 300);
    EXPECT_EQ(PrimaryRoute.count, s.waypoints);
    EXPECT_EQ(Points(id).size(), static_cast<size_t>(s.waypoints));
    EXPECT_EQ(RouteEdit.editPointIndex, s.waypoints);
  }
  const std::vector<PointRecord> stored = Points(id);
  const GeoPoint second = GeoOf(405, 300);
  EXPECT_EQ(stored[1].number, 2);
  EXPECT_NEAR(stored[1].lat, UnitsOf(second.y), 1);
  EXPECT_NEAR(stored[1].lon, UnitsOf(second.x), 1);
  EXPECT_EQ(ChartTools.routeZoomLevel, form_->scaleLevel);
  ASSERT_NE(form_->readouts.RoutePanel, nullptr);
  EXPECT_TRUE(form_->readouts.RoutePanel->Visible) << "the leg's course and distance show";
  // The points are in the files: a fresh opening reads them back.
  CloseUserDatabase();
  ASSERT_TRUE(InitUserDatabase());
  EXPECT_EQ(Points(id).size(), 2u);
}

// Each drawn waypoint gives the legs so far their course, distance and
// turns (the leg table reads them), the slot after it, which follows the
// pointer, starts at the click (not at 0, 0), and the first stored point
// holds the route defaults the table shows, not 0.
TEST_F(ChartToolsTest, DrawnWaypointsGetTheirLegsAndTheFirstPointTheDefaults) {
  PrimaryRoute.stdSpeed = PrimaryRoute.stdLane = PrimaryRoute.stdTurn = 0;
  const uint32_t id = DrawRoute({{300, 300}, {450, 300}, {450, 450}});
  ASSERT_EQ(PrimaryRoute.count, 3);
  const R_typ& r = PrimaryRoute;
  EXPECT_NEAR(r.wp[0].course, 90, 1) << "east";
  EXPECT_NEAR(r.wp[1].course, 180, 1) << "south";
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_GT(r.wp[i].rlDistance, 0);
    // The leg less the turn at waypoint 2 (0.10 NM radius, a right angle).
    EXPECT_NEAR(r.wp[i].arcLength + r.wp[i].straight, r.wp[i].rlDistance - 0.10 + (i == 1 ? 0.10 * M_PI / 2 : 0), 0.01);
  }
  EXPECT_EQ(r.wp[3].pos, GeoOf(450, 450)) << "the point after the last waypoint is at the pointer";
  EXPECT_FALSE(r.turnWarning);
  const std::vector<PointRecord> stored = Points(id);
  ASSERT_EQ(stored.size(), 3u);
  EXPECT_EQ(stored[0].w[kPtCpValue], 80) << "8.0 kn";
  EXPECT_EQ(stored[0].w[kPtCpKind], 10) << "lane 0.10 NM";
  EXPECT_EQ(stored[0].w[kPtTurnRadius], 10) << "turn radius 0.10 NM";
}

// The 500th click of a route or a line ends the drawing instead of adding
// a point.
TEST_F(ChartToolsTest, TheFiveHundredthClickEndsTheDrawing) {
  for (bool route : {true, false}) {
    SCOPED_TRACE(route ? "route" : "line");
    ResetState();
    if (route) {
      PrimaryRoute.state = 2;
    } else {
      form_->LineBar->Visible = true;
      form_->btnLine->Click();
      form_->btnLiDraw->Click();
      ASSERT_EQ(RouteEdit.lineToolMode, kLineToolDraw);
    }
    ClickAt(300, 300);
    const uint32_t id = route ? static_cast<uint32_t>(PrimaryRoute.number) : ObjectDrawing.objectId;
    ASSERT_GT(id, 0u);
    // Points 2..498 as if clicked; the next click is the 499th.
    RouteEdit.editPointIndex = 498;
    ClickAt(320, 300);
    std::vector<PointRecord> stored = Points(id);
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored.back().number, 499);
    ClickAt(340, 300);
    stored = Points(id);
    EXPECT_EQ(stored.size(), 2u) << "no 500th point";
    EXPECT_EQ(RouteEdit.editPointIndex, 0) << "the drawing ended";
    if (!route) {
      EXPECT_EQ(RouteEdit.lineToolMode, kLineToolNone);
      EXPECT_FALSE(ToolEditing.objectEdit);
    }
    form_->LineBar->Visible = false;
  }
}

// Editing: a click on a waypoint makes it live, it follows the pointer,
// and the next click drops it there (the stored point moves with it).
TEST_F(ChartToolsTest, ALiveWaypointIsMovedAndStored) {
  const uint32_t id = DrawRoute({{300, 300}, {400, 300}, {500, 300}});
  ASSERT_EQ(PrimaryRoute.count, 3);
  PrimaryRoute.state = 3;
  ClickAt(406, 294);  // within 10 pixels of waypoint 2
  EXPECT_EQ(ChartPointer.livePoint, 2);
  MoveTo(420, 360);
  EXPECT_EQ(PrimaryRoute.wp[1].screenX, 420) << "the live waypoint follows the pointer";
  ClickAt(420, 360);
  EXPECT_EQ(ChartPointer.livePoint, -1);
  const GeoPoint dropped = GeoOf(420, 360);
  EXPECT_EQ(PrimaryRoute.wp[1].pos, dropped);
  PointRecord p;
  ASSERT_EQ(ReadPointRecord(id, 2, p), isam::NoError);
  EXPECT_EQ(p.lat, UnitsOf(dropped.y));
  EXPECT_EQ(p.lon, UnitsOf(dropped.x));
  ASSERT_EQ(ReadPointRecord(id, 3, p), isam::NoError);
  EXPECT_NEAR(p.lon, UnitsOf(GeoOf(500, 300).x), 1) << "the other waypoints stay";
  // 11 pixels from every waypoint nothing becomes live.
  ClickAt(511, 300);
  EXPECT_LE(ChartPointer.livePoint, 0);
}

// A route shown reversed: the first waypoint on the chart is the last
// stored one, and that is the record the dropped point rewrites. The
// index lines on the legs at the moved waypoint go; others stay.
TEST_F(ChartToolsTest, AMovedWaypointOfAReversedRouteRewritesItsStoredPoint) {
  const uint32_t id = DrawRoute({{300, 300}, {400, 300}, {500, 300}});
  std::swap(PrimaryRoute.wp[0], PrimaryRoute.wp[2]);
  RouteDirectionForward = 0;
  PrimaryRoute.state = 3;
  for (uint16_t leg : {0, 1}) {
    IdBuffer = IdRecord{};
    IdBuffer.type = kObjRouteAttached;
    IdBuffer.id = 7000 + leg;
    IdBuffer.time = id;
    IdBuffer.kind = leg;
    IdBuffer.lat1 = 1000 + leg;
    ASSERT_EQ(UserDb.id.AddRecord(IdBuffer.Encode()), isam::NoError);
  }
  ClickAt(500, 300);  // shown first, stored third
  ASSERT_EQ(ChartPointer.livePoint, 1);
  ClickAt(520, 340);
  PointRecord p;
  ASSERT_EQ(ReadPointRecord(id, 3, p), isam::NoError);
  EXPECT_EQ(p.lat, UnitsOf(GeoOf(520, 340).y));
  ASSERT_EQ(ReadPointRecord(id, 1, p), isam::NoError);
  EXPECT_NEAR(p.lon, UnitsOf(GeoOf(300, 300).x), 1) << "the first stored point stays";
  const std::vector<IdRecord> left = Objects(kObjRouteAttached);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].kind, 1) << "the line on leg 0 (at the moved waypoint) went";
}

// Right click while editing deletes the waypoint under the pointer, from
// the route and from the database; a route made from the bearing line
// (not stored) keeps its waypoints.
TEST_F(ChartToolsTest, RightClickDeletesTheWaypointUnderThePointer) {
  const uint32_t id = DrawRoute({{300, 300}, {400, 300}, {500, 300}});
  PrimaryRoute.state = 3;
  RightClickAt(405, 305);
  EXPECT_EQ(PrimaryRoute.count, 2);
  const std::vector<PointRecord> stored = Points(id);
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[1].number, 2) << "the later waypoint moves down";
  EXPECT_NEAR(stored[1].lon, UnitsOf(GeoOf(500, 300).x), 1);
  EXPECT_EQ(PrimaryRoute.wp[1].screenX, 500);

  PrimaryRoute.number = 65535;
  RightClickAt(500, 300);
  EXPECT_EQ(PrimaryRoute.count, 2) << "a route from the bearing line is not edited by deletion";
}

// Two-point shapes: the second click stores the shape with both corners,
// its colour and its bearing; a second click within 4 pixels is ignored.
TEST_F(ChartToolsTest, ACircleIsStoredWithItsTwoPoints) {
  form_->LineBar->Visible = true;
  form_->btnCircle->Click();
  form_->btnLiColour[2]->Click();
  form_->btnLiDraw->Click();
  ClickAt(400, 300);
  ClickAt(404, 296);
  EXPECT_TRUE(Objects(kObjZone).empty()) << "4 pixels away: the same place";
  ClickAt(400, 250);
  const std::vector<IdRecord> shapes = Objects(kObjZone);
  ASSERT_EQ(shapes.size(), 1u);
  const IdRecord& c = shapes[0];
  const GeoPoint a = GeoOf(400, 300), b = GeoOf(400, 250);
  EXPECT_EQ(c.lat1, UnitsOf(a.y));
  EXPECT_EQ(c.lon2, UnitsOf(b.x));
  EXPECT_EQ(c.kind, 2);
  EXPECT_TRUE(c.length == 0 || c.length == 3600) << "due north: " << c.length;
  EXPECT_EQ(RouteEdit.editPointIndex, 0);
  EXPECT_TRUE(UserObjectSelection.byColour);
  EXPECT_TRUE(UserObjectSelection.colours & 2);
}

// Placing a symbol stores it at the pointer with the chosen symbol and
// colour.
TEST_F(ChartToolsTest, ASymbolIsPlacedAtThePointer) {
  form_->SymbBar->Visible = true;
  form_->SyBtn[2]->Click();
  form_->btnSyDraw->Click();
  ClickAt(450, 320);
  const std::vector<IdRecord> symbols = Objects(kObjSymbol);
  ASSERT_EQ(symbols.size(), 1u);
  EXPECT_EQ(symbols[0].count, 51);
  EXPECT_EQ(symbols[0].kind, kToolYellow);
  EXPECT_NEAR(symbols[0].lat1, UnitsOf(GeoOf(450, 320).y), 1);
  // The right button ends the symbol tool.
  RightClickAt(450, 320);
  EXPECT_FALSE(ToolEditing.symbolDraw);
  EXPECT_FALSE(ToolEditing.objectEdit);
}

// "Mark EP": the placing click stores the EP symbol, releases the button,
// logs the fix and shows the user symbols so that the mark stays on the
// chart; a plain symbol leaves the symbol buttons as they are.
TEST_F(ChartToolsTest, AMarkedEpStaysShown) {
  for (const bool ep : {false, true}) {
    SCOPED_TRACE(ep ? "Mark EP" : "a plain symbol");
    bool epDown = ep;
    std::vector<int> logged;
    ChartToolLink.epButtonDown = [&] { return epDown; };
    ChartToolLink.releaseEpButton = [&] { epDown = false; };
    ChartToolLink.logPositionFix = [&](int kind, GeoPoint) { logged.push_back(kind); };
    form_->SymbolBtn->Down = form_->SymbolBtn2->Down = false;
    ToolEditing.symbolDraw = true;
    ToolEditing.symbol = 54;
    ToolEditing.symbolColour = 4;
    BearingTools.cursorGeo = GeoOf(450, 320);
    form_->PlaceSymbol();
    EXPECT_EQ(static_cast<bool>(form_->SymbolBtn->Down), ep);
    EXPECT_EQ(static_cast<bool>(form_->SymbolBtn2->Down), ep);
    EXPECT_EQ(ToolEditing.symbolDraw, !ep);
    EXPECT_FALSE(epDown);
    EXPECT_EQ(logged, ep ? std::vector<int>{1} : std::vector<int>{});
  }
  ToolEditing.symbolDraw = false;
}

// The bearing tool's origin snaps to a drawn light within 19 pixels.
TEST_F(ChartToolsTest, TheBearingOriginSnapsToANearbyLight) {
  form_->lights.resize(4);
  const struct {
    int dx;
    bool snaps;
  } cases[] = {{15, true}, {19, true}, {20, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dx);
    form_->lightCount = 1;
    LightSectorRecord& light = form_->lights[0];
    light.screenX = 400 + c.dx;
    light.screenY = 300;
    light.pos = GeoPoint{deg2nrm(10.7), deg2nrm(59.05)};
    form_->BearingBtn->Down = true;
    ClickAt(400, 300);
    EXPECT_TRUE(BearingTools.fromPoint) << "the origin is fixed at the click";
    if (c.snaps) {
      EXPECT_EQ(BearingTools.anchorPixel.x, 400 + c.dx);
      EXPECT_EQ(BearingTools.anchorGeo, light.pos);
    } else {
      EXPECT_EQ(BearingTools.anchorPixel.x, 400);
      EXPECT_EQ(BearingTools.anchorGeo, GeoOf(400, 300));
    }
  }
}

// A right click with a fixed origin asks whether to make a route of the
// bearing line: No leaves the route and the tool as they were; Yes makes
// the route own ship - origin - click.
TEST_F(ChartToolsTest, AFixedOriginRightClickAsksForARoute) {
  OwnShipState.ownLat = 59.0;
  OwnShipState.ownLon = 10.6;
  for (int answer : {IDNO, IDYES}) {
    SCOPED_TRACE(answer == IDYES ? "Yes" : "No");
    PrimaryRoute = R_typ{};
    PrimaryRoute.number = 77;
    PrimaryRoute.count = 1;
    form_->BearingBtn->Down = true;
    form_->RouteBtn->Down = false;
    ClickAt(420, 320);
    ASSERT_TRUE(BearingTools.fromPoint);
    dialogs_.Requests.clear();
    dialogs_.Answer(answer);
    RightClickAt(500, 260);
    ASSERT_EQ(dialogs_.Requests.size(), 1u);
    const DialogRequest& asked = dialogs_.Requests[0];
    EXPECT_EQ(asked.caption, "???");
    EXPECT_EQ(asked.flags & MB_YESNO, static_cast<UINT>(MB_YESNO));
    EXPECT_TRUE(asked.flags & MB_TOPMOST);
    if (answer == IDNO) {
      EXPECT_EQ(PrimaryRoute.number, 77);
      EXPECT_EQ(PrimaryRoute.count, 1);
      EXPECT_TRUE(form_->BearingBtn->Down) << "the bearing stays";
      EXPECT_TRUE(BearingTools.fromPoint);
      continue;
    }
    EXPECT_EQ(PrimaryRoute.number, 65535);
    ASSERT_EQ(PrimaryRoute.count, 3);
    EXPECT_EQ(PrimaryRoute.wp[1].pos, GeoOf(420, 320));
    EXPECT_EQ(PrimaryRoute.wp[2].pos, GeoOf(500, 260));
    float d = 0;
    double course = 0;
    RhumbBearingDistance(d, course, PrimaryRoute.wp[2].pos, PrimaryRoute.wp[1].pos);
    EXPECT_NEAR(PrimaryRoute.wp[1].course, course, 1e-3);
    EXPECT_FALSE(form_->BearingBtn->Down);
    EXPECT_TRUE(form_->RouteBtn->Down);
  }
}

// Area selection for the data copy: the two corners give the same limits
// in either order, and the selection ends with the second corner.
TEST_F(ChartToolsTest, AreaCornersInEitherOrder) {
  const POINT se{520, 400}, nw{360, 220};
  AreaLimits first{};
  for (const auto& [a, b] : {std::pair{se, nw}, std::pair{nw, se}}) {
    ToolPreview.areaPickMode = true;
    ClickAt(a.x, a.y);
    EXPECT_EQ(RouteEdit.editPointIndex, 1);
    ClickAt(b.x, b.y);
    EXPECT_EQ(RouteEdit.editPointIndex, 0);
    EXPECT_FALSE(ToolPreview.areaPickMode);
    const AreaLimits got{ChartTools.areaNorth, ChartTools.areaSouth, ChartTools.areaEast, ChartTools.areaWest};
    if (first.north == 0) {
      first = got;
      EXPECT_EQ(got.north, UnitsOf(GeoOf(nw.x, nw.y).y));
      EXPECT_EQ(got.west, UnitsOf(GeoOf(nw.x, nw.y).x));
      EXPECT_EQ(got.south, UnitsOf(GeoOf(se.x, se.y).y));
      EXPECT_EQ(got.east, UnitsOf(GeoOf(se.x, se.y).x));
    } else {
      EXPECT_EQ(got.north, first.north);
      EXPECT_EQ(got.south, first.south);
      EXPECT_EQ(got.east, first.east);
      EXPECT_EQ(got.west, first.west);
    }
  }
  // The weather variant ignores a first corner outside its permitted
  // rectangle and hands the area, kept inside that rectangle, to the
  // weather dialog.
  GeoRect given{};
  bool selectMode = false;
  ChartToolLink.setDownloadArea = [&](const GeoRect& r) { given = r; };
  ChartToolLink.setAreaSelectMode = [&](bool on) { selectMode = on; };
  ToolPreview.areaPickMode = true;
  UserObjectState.weatherPick = true;
  const GeoPoint inside = GeoOf(400, 300), beyond = GeoOf(450, 250);
  UserObjectState.weatherLimits =
      GeoRect{inside.x - deg2nrm(0.01), inside.y - deg2nrm(0.01), beyond.x - 100, beyond.y - 100};
  UserObjectState.weatherMaxArea = 0;
  ClickAt(200, 500);
  EXPECT_EQ(RouteEdit.editPointIndex, 0) << "outside the permitted rectangle";
  ClickAt(400, 300);
  ClickAt(450, 250);
  EXPECT_EQ(given.south, inside.y);
  EXPECT_EQ(given.west, inside.x);
  EXPECT_EQ(given.north, beyond.y - 100) << "kept inside the permitted rectangle";
  EXPECT_EQ(given.east, beyond.x - 100);
  EXPECT_TRUE(selectMode);
  EXPECT_FALSE(UserObjectState.weatherPick);
  EXPECT_FALSE(ToolPreview.areaPickMode);
  UserObjectState.weatherLimits = GeoRect{};
}

// Right clicks on waypoints 5, 9 and 7 of the monitored route (ETA target
// 3) give the check range 3..7; a click on its first waypoint clears it.
TEST_F(ChartToolsTest, CheckRangeClicksFiveNineSevenGiveThreeToSeven) {
  PrimaryRoute.state = 1;
  PrimaryRoute.count = 12;
  for (int i = 0; i < 12; ++i) {
    PrimaryRoute.wp[i].screenX = 200 + i * 40;
    PrimaryRoute.wp[i].screenY = 400;
  }
  ChartPointer.etaTarget = 3;
  const struct {
    int waypoint, first, last;
  } clicks[] = {{5, 3, 5}, {9, 3, 9}, {7, 3, 7}, {3, -1, -1}};
  for (const auto& c : clicks) {
    SCOPED_TRACE(c.waypoint);
    RightClickAt(200 + c.waypoint * 40 + 3, 397);
    EXPECT_EQ(form_->wpCheckFirst, c.first);
    EXPECT_EQ(form_->wpCheckLast, c.last);
  }
}

// A right click with no tool zooms out one level, centred on the click;
// at a scale between the table's levels it first snaps to its level's
// scale.
TEST_F(ChartToolsTest, RightClickWithNoToolZoomsOut) {
  const struct {
    int scale, wantLevel;
  } cases[] = {{static_cast<int>(ScaleLevelTable[8]), 9}, {static_cast<int>(ScaleLevelTable[8]) + 3000, 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scale);
    CentreMainView(59.0, 10.6, c.scale, 8);
    const GeoPoint clicked = GeoOf(500, 300);
    RightClickAt(500, 300);
    EXPECT_EQ(form_->scaleLevel, c.wantLevel);
    double scale = 0, rotation = 0;
    int32_t lon = 0, lat = 0;
    uint32_t over = 0;
    view_->GetView(&scale, &lon, &lat, &rotation, &over);
    EXPECT_NEAR(scale, ScaleLevelTable[c.wantLevel], 1);
    EXPECT_NEAR(nrm2deg(lon), nrm2deg(clicked.x), 1e-3);
    EXPECT_NEAR(nrm2deg(lat), nrm2deg(clicked.y), 1e-3);
  }
}

// Selecting a route whose stored waypoint numbers have a gap: the numbers
// are repaired from the first on and the operator told where; a right
// click in select mode loads the route reversed with the reverse caption.
TEST_F(ChartToolsTest, ASelectedRouteIsRepairedAndARightClickTakesItReversed) {
  constexpr uint32_t kRoute = 1234;
  IdRecord head;
  head.type = kObjRoute;
  head.id = kRoute;
  head.SetName("Alpha");
  ASSERT_EQ(UserDb.id.AddRecord(head.Encode()), isam::NoError);
  for (int n : {1, 2, 4, 5, 501}) {
    PointRecord p;
    p.id = kRoute;
    p.number = static_cast<uint16_t>(n);
    p.lat = 35400000 + n;
    ASSERT_EQ(UserDb.point.AddRecord(p.Encode()), isam::NoError);
  }
  std::vector<std::pair<uint32_t, bool>> loads;
  ChartToolLink.drawObjects = [](int code, UserObjectPickResult& r) {
    r.picked = code == kObjectSelect + kObjRoute;
    r.id = kRoute;
    return r.picked;
  };
  ChartToolLink.loadRoute = [&](uint32_t id, bool storedOrder) {
    loads.emplace_back(id, storedOrder);
    std::strcpy(ActiveRoute->name, "Alpha");
  };
  ChartToolLink.reverseCaption = [] { return std::string("Reversed"); };
  ObjectPickState = kObjRoute;
  dialogs_.Answer(IDOK);
  ClickAt(400, 300);
  ASSERT_EQ(dialogs_.Requests.size(), 1u);
  EXPECT_EQ(dialogs_.Requests[0].text, "WP 3 is repaired. Check route onward from this wp!");
  EXPECT_EQ(dialogs_.Requests[0].caption, "Warning !");
  std::vector<int> numbers;
  for (const PointRecord& p : Points(kRoute)) numbers.push_back(p.number);
  EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3, 4, 501})) << "the extra point keeps its number";
  EXPECT_EQ(Points(kRoute)[2].lat, 35400004) << "the point itself moved, not a copy";
  ASSERT_EQ(loads.size(), 1u);
  EXPECT_EQ(loads[0], std::make_pair(kRoute, true));
  EXPECT_EQ(ObjectPickState, 0);

  PrimaryRoute.number = 0;
  ObjectPickState = kObjRoute;
  dialogs_.Requests.clear();
  RightClickAt(400, 300);
  EXPECT_TRUE(dialogs_.Requests.empty()) << "nothing left to repair";
  ASSERT_EQ(loads.size(), 2u);
  EXPECT_FALSE(loads[1].second) << "a right click takes the route reversed";
  EXPECT_STREQ(PrimaryRoute.name, "Alpha (Reversed)");
  EXPECT_EQ(RouteDirectionForward, 0);

  // While "Pick" of the route bar chooses from the list, a chart click picks
  // the route only with the buttons' option on (all routes shown for the
  // choice, a right press on the button).
  ASSERT_NE(form_->btnPickRt, nullptr);
  for (const bool option : {false, true}) {
    SCOPED_TRACE(option ? "option on" : "option off");
    PrimaryRoute.number = 0;
    ObjectPickState = kObjRoute;
    form_->btnPickRt->Down = true;
    Settings.show_all_routes_select = option;
    const size_t before = loads.size();
    ClickAt(400, 300);
    EXPECT_EQ(loads.size(), before + (option ? 1 : 0));
    EXPECT_EQ(ObjectPickState, option ? 0 : kObjRoute);
  }
  form_->btnPickRt->Down = false;
  Settings.show_all_routes_select = false;
  ObjectPickState = 0;
}

// With the track dialog's track-to-route option on and no route yet, a
// track under the pointer is made into the route before a stored route
// there is picked; without the option the stored route is taken.
TEST_F(ChartToolsTest, WithTrackToRouteATrackUnderThePointerIsTakenFirst) {
  constexpr uint32_t kRoute = 1234, kTrack = 4321, kMadeRoute = 777;
  std::vector<int> codes;
  ChartToolLink.drawObjects = [&codes](int code, UserObjectPickResult& r) {
    codes.push_back(code);
    r.picked = code == kObjectSelect + kObjRoute || code == kObjectPick + kObjTrack;
    r.id = code == kObjectPick + kObjTrack ? kTrack : kRoute;
    return r.picked;
  };
  std::vector<uint32_t> madeFrom, loaded;
  ChartToolLink.trackToRoute = [&madeFrom](uint32_t track) {
    madeFrom.push_back(track);
    ActiveRoute->number = static_cast<int32_t>(kMadeRoute);
  };
  ChartToolLink.loadRoute = [&loaded](uint32_t id, bool) { loaded.push_back(id); };
  for (const bool option : {true, false}) {
    SCOPED_TRACE(option ? "option on" : "option off");
    ChartToolLink.trackToRouteOption = [option] { return option; };
    PrimaryRoute.number = 0;
    ObjectPickState = kObjRoute;
    codes.clear();
    madeFrom.clear();
    loaded.clear();
    ClickAt(400, 300);
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(codes.front(), option ? kObjectPick + kObjTrack : kObjectSelect + kObjRoute);
    EXPECT_EQ(madeFrom, option ? std::vector<uint32_t>{kTrack} : std::vector<uint32_t>{});
    EXPECT_EQ(loaded, std::vector<uint32_t>{option ? kMadeRoute : kRoute});
    EXPECT_EQ(ObjectPickState, 0);
  }
}

// The symbol-moving tool: the first pick holds the symbol, the next click
// puts it at the pointer with the current colour; a click that picks
// nothing lets it go.
TEST_F(ChartToolsTest, AHeldSymbolIsMovedToTheNextClick) {
  form_->AddFixPoint(GeoOf(300, 300), 12, 0, 3);
  const uint32_t symbol = Objects(kObjSymbol).at(0).id;
  bool underPointer = true;
  ChartToolLink.drawObjects = [&](int code, UserObjectPickResult& r) {
    r.picked = underPointer && code == kObjectPick + kObjSymbol;
    r.id = symbol;
    return r.picked;
  };
  form_->SymbolBtn->Down = true;
  form_->SymbBar->Visible = true;
  form_->btnSyEdit->Click();
  form_->btnSyColour[5]->Click();
  ClickAt(300, 300);
  EXPECT_EQ(ChartTools.heldSymbol, symbol);
  ClickAt(480, 330);
  EXPECT_EQ(ChartTools.heldSymbol, 0u);
  IdRecord moved;
  ASSERT_EQ(ReadIdRecord(kObjSymbol, symbol, moved), isam::NoError);
  EXPECT_EQ(moved.lat1, UnitsOf(GeoOf(480, 330).y));
  EXPECT_EQ(moved.lon1, UnitsOf(GeoOf(480, 330).x));
  EXPECT_EQ(moved.kind, 5);
  ClickAt(300, 300);
  underPointer = false;
  const int level = form_->scaleLevel;
  ClickAt(200, 200);
  EXPECT_EQ(ChartTools.heldSymbol, 0u);
  EXPECT_EQ(form_->scaleLevel, level) << "the tool takes the click";
  IdRecord after;
  ASSERT_EQ(ReadIdRecord(kObjSymbol, symbol, after), isam::NoError);
  EXPECT_EQ(after.lon1, moved.lon1) << "let go unchanged";
}

// While the position dialog shows, the clicks that place or pick a point
// give it the keys back for the next typed position: both clicks of a
// circle, the click that puts a held symbol down, and a click that picks a
// leg of the edited route.
TEST_F(ChartToolsTest, ThePositionDialogTakesTheKeysBackAfterAPlacingClick) {
  ASSERT_EQ(PositionDlg, nullptr);
  PositionDlg = new TPositionDlg(nullptr);
  PositionDlg->Left = 700;
  PositionDlg->Top = 650;  // clear of the clicks
  PositionDlg->Show();
  auto clickAndExpectFocus = [&](int x, int y, const char* what) {
    form_->SetFocus();
    ASSERT_TRUE(testing::PumpWindowUntil([] { return Screen->ActiveForm.get() != PositionDlg; }))
        << what << ": the main window active";
    ClickAt(x, y);
    // The window system reports the activation as an event of its own.
    EXPECT_TRUE(testing::PumpWindowUntil([] { return Screen->ActiveForm.get() == PositionDlg; }))
        << what << ": the dialog takes the keys";
  };
  // A circle.
  form_->LineBar->Visible = true;
  form_->btnCircle->Click();
  form_->btnLiDraw->Click();
  clickAndExpectFocus(400, 300, "the circle's centre");
  clickAndExpectFocus(400, 250, "the circle's edge");
  ASSERT_EQ(Objects(kObjZone).size(), 1u);
  form_->btnLiOk->Click();
  form_->LineBar->Visible = false;
  // A held symbol put down.
  form_->AddFixPoint(GeoOf(300, 300), 12, 0, 3);
  const uint32_t symbol = Objects(kObjSymbol).at(0).id;
  ChartToolLink.drawObjects = [&](int code, UserObjectPickResult& r) {
    r.picked = code == kObjectPick + kObjSymbol;
    r.id = symbol;
    return r.picked;
  };
  form_->SymbolBtn->Down = true;
  form_->SymbBar->Visible = true;
  form_->btnSyEdit->Click();
  ClickAt(300, 300);
  ASSERT_EQ(ChartTools.heldSymbol, symbol);
  clickAndExpectFocus(480, 330, "the held symbol put down");
  form_->btnSyOk->Click();
  form_->SymbBar->Visible = false;
  ChartToolLink.drawObjects = nullptr;
  // A leg of the edited route.
  const uint32_t id = DrawRoute({{300, 300}, {400, 300}, {500, 300}});
  PrimaryRoute.state = 3;
  ChartToolLink.drawObject = [&](int code, uint32_t object, UserObjectPickResult& r) {
    r.picked = code == kObjectSelect + kObjRoute && object == id;
    r.waypoint = 0;
    r.nearLeg = true;
    return r.picked;
  };
  clickAndExpectFocus(350, 306, "a leg picked");
  EXPECT_EQ(ChartPointer.livePoint, 2);
  PositionDlg->Free();
  PositionDlg = nullptr;
}

// A click near a leg of the edited route inserts a waypoint there, stored
// between the leg's ends, and makes it live.
TEST_F(ChartToolsTest, AClickOnALegInsertsAWaypoint) {
  const uint32_t id = DrawRoute({{300, 300}, {400, 300}, {500, 300}});
  PrimaryRoute.state = 3;
  ChartToolLink.drawObject = [&](int code, uint32_t object, UserObjectPickResult& r) {
    r.picked = code == kObjectSelect + kObjRoute && object == id;
    r.waypoint = 0;
    r.nearLeg = true;
    return r.picked;
  };
  ClickAt(350, 306);
  EXPECT_EQ(ChartPointer.livePoint, 2);
  EXPECT_EQ(PrimaryRoute.count, 4);
  const std::vector<PointRecord> stored = Points(id);
  ASSERT_EQ(stored.size(), 4u);
  EXPECT_NEAR(stored[1].lon, UnitsOf(GeoOf(350, 306).x), 1);
  EXPECT_NEAR(stored[2].lon, UnitsOf(GeoOf(400, 300).x), 1) << "the old second waypoint is third";
  EXPECT_EQ(PrimaryRoute.wp[2].screenX, 400);
}

// The points of an edited user line: a live point is dropped at the
// pointer, a right click deletes the point the object window picks.
TEST_F(ChartToolsTest, LinePointsAreMovedAndDeleted) {
  form_->LineBar->Visible = true;
  form_->btnLine->Click();
  form_->btnLiDraw->Click();
  for (int x : {300, 360, 420}) ClickAt(x, 300);
  const uint32_t line = ObjectDrawing.objectId;
  ASSERT_EQ(Points(line).size(), 3u);
  form_->btnLiOk->Click();
  form_->btnLiEdit->Click();
  ASSERT_EQ(RouteEdit.lineToolMode, kLineToolEdit);
  ObjectDrawing.objectId = line;
  ToolPreview.editPoints = {{300, 300}, {360, 300}, {420, 300}};
  ChartToolLink.drawObject = [&](int code, uint32_t object, UserObjectPickResult& r) {
    r.picked = code == kObjectSelect + kObjLine && object == line;
    r.waypoint = 1;
    return r.picked;
  };
  ClickAt(361, 301);
  EXPECT_EQ(ChartPointer.livePoint, 2);
  ClickAt(370, 340);
  EXPECT_EQ(ChartPointer.livePoint, -1);
  PointRecord p;
  ASSERT_EQ(ReadPointRecord(line, 2, p), isam::NoError);
  EXPECT_EQ(p.lat, UnitsOf(GeoOf(370, 340).y));
  EXPECT_EQ(ToolPreview.editPoints[1].y, 340);
  RightClickAt(370, 340);
  const std::vector<PointRecord> left = Points(line);
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(left[1].number, 2);
  EXPECT_NEAR(left[1].lon, UnitsOf(GeoOf(420, 300).x), 1);
}

// Lines of position: the first click starts LOP n at the click with the
// bearing tool held from there, the second ends it.
TEST_F(ChartToolsTest, ALineOfPositionTakesTwoClicks) {
  int stamped = -1;
  ChartToolLink.stampLopTime = [&](int lop) {
    stamped = lop;
    LopTable.takeMode = 0;
  };
  LopTable.takeMode = 2;
  ClickAt(380, 310);
  EXPECT_EQ(LopTable.takeMode, 8);
  EXPECT_EQ(LopPointsA[1], GeoOf(380, 310));
  EXPECT_EQ(LopPointsB[1], GeoOf(380, 310));
  EXPECT_TRUE(form_->BearingBtn->Down);
  EXPECT_FALSE(form_->BearingBtn->Enabled);
  EXPECT_TRUE(BearingTools.fromPoint);
  EXPECT_TRUE(BearingTools.crossPanelShown);
  // The bearing tool's readouts show the line's bearing and distance.
  EXPECT_TRUE(form_->readouts.BrgPanel->Visible);
  EXPECT_TRUE(form_->readouts.EtaPanel->Visible || form_->readouts.CpaPanel->Visible);
  EXPECT_EQ(CursorPixel.x, 380) << "the pointer stays at the click";
  // The bearing tool's end as the overlay keeps it.
  BearingTools.endGeo = GeoOf(450, 250);
  ClickAt(450, 250);
  EXPECT_EQ(LopTable.takeMode, 0);
  EXPECT_EQ(LopTable.handDrawn[1], 1);
  EXPECT_EQ(LopPointsB[1], GeoOf(450, 250));
  EXPECT_EQ(stamped, 0);
  EXPECT_FALSE(form_->BearingBtn->Down);
  EXPECT_TRUE(form_->BearingBtn->Enabled);
  EXPECT_FALSE(BearingTools.crossPanelShown);
  EXPECT_FALSE(form_->readouts.BrgPanel->Visible);
  EXPECT_FALSE(form_->readouts.EtaPanel->Visible);
}

// The cross panel of a line of position: it comes up beside the line's
// start with its edit focused, so that typed digits are the bearing the
// line takes; the line's end hides it again, emptied.
TEST_F(ChartToolsTest, TheCrossPanelTakesTheTypedBearingOfALineOfPosition) {
  ChartToolLink.stampLopTime = [](int) { LopTable.takeMode = 0; };
  LopTable.takeMode = 2;
  ClickAt(380, 310);
  Application->ProcessMessages();
  ASSERT_TRUE(BearingTools.crossPanelShown);
  ASSERT_NE(form_->CrossPanel, nullptr);
  EXPECT_TRUE(form_->CrossPanel->Visible);
  EXPECT_EQ(form_->CrossPanel->Left.get(), BearingTools.crossPanelPlace.x);
  EXPECT_EQ(form_->CrossPanel->Top.get(), BearingTools.crossPanelPlace.y);
  EXPECT_TRUE(form_->edCross->Focused());
  for (BYTE key : {BYTE('9'), BYTE('0')}) {
    keybd_event(key, 0, 0, 0);
    keybd_event(key, 0, KEYEVENTF_KEYUP, 0);
  }
  Application->ProcessMessages();
  EXPECT_EQ(form_->edCross->Text.get(), "90");
  EXPECT_EQ(BearingTools.crossText, "90") << "the line's typed bearing";
  BearingTools.endGeo = GeoOf(450, 250);
  ClickAt(450, 250);
  Application->ProcessMessages();
  EXPECT_FALSE(BearingTools.crossPanelShown);
  EXPECT_FALSE(form_->CrossPanel->Visible);
  EXPECT_EQ(form_->edCross->Text.get(), "");
}

// A click on the waypoint panel's name opens the stored route 1's
// information on the waypoint ahead; a route that is not stored opens
// nothing.
TEST_F(ChartToolsTest, TheRouteNameOpensTheStoredRoutesInformation) {
  const uint32_t id = DrawRoute({{300, 300}, {400, 300}, {500, 320}});
  ASSERT_GT(id, 0u);
  ASSERT_NE(form_->pnRouteName, nullptr);
  QueryDlg = new TQueryDlg(nullptr);
  RouteMon.toWaypoint = 2;
  const uint32_t stored = static_cast<uint32_t>(PrimaryRoute.number);
  PrimaryRoute.number = 65535;
  form_->pnRouteName->Click();
  EXPECT_FALSE(QueryDlg->Visible) << "a temporary route has no stored information";
  PrimaryRoute.number = static_cast<int32_t>(stored);
  form_->pnRouteName->Click();
  EXPECT_TRUE(QueryDlg->Visible);
  EXPECT_EQ(IdBuffer.id, id);
  EXPECT_EQ(IdBuffer.type, 2);
  EXPECT_EQ(QueryDlg->selection.index, 2);
  EXPECT_TRUE(QueryDlg->selection.routePoint);
  QueryDlg->Hide();
  delete QueryDlg;
  QueryDlg = nullptr;
}

// A parallel index line on a leg of the monitored route: stored with the
// leg, its course and its offset; a right click deletes through the
// object window.
TEST_F(ChartToolsTest, AnIndexLineIsStoredWithItsLeg) {
  const uint32_t id = DrawRoute({{300, 300}, {500, 300}});
  PrimaryRoute.state = 1;
  PrimaryRoute.wp[0].course = 90;
  form_->btnRtIndex = new TSpeedButton(form_);
  form_->btnRtIndex->GroupIndex = 20;
  form_->btnRtIndex->AllowAllUp = true;
  form_->btnRtIndex->Down = true;
  ASSERT_TRUE(form_->btnRtIndex->Down);
  std::vector<int> codes;
  ChartToolLink.drawObjects = [&](int code, UserObjectPickResult& r) {
    codes.push_back(code);
    r.picked = false;
    return false;
  };
  ChartToolLink.drawObject = [&](int code, uint32_t object, UserObjectPickResult& r) {
    r.picked = code == kObjectSelect + kObjRoute && object == id;
    r.waypoint = 0;
    r.nearLeg = true;
    return r.picked;
  };
  ClickAt(400, 302);
  EXPECT_EQ(ChartTools.indexLineState, 1);
  EXPECT_EQ(ChartTools.indexWaypoint, 0);
  // Until the second click the new line follows the pointer on the chart:
  // 300 pixels long, centred on it, parallel to the leg.
  form_->ShowNewMainFrame();
  MoveTo(400, 340);
  {
    const POINT a = Px(BearingTools.anchorGeo), b = Px(BearingTools.endGeo);
    EXPECT_NEAR(a.y, 340, 2);
    EXPECT_NEAR(b.y, 340, 2);
    EXPECT_NEAR(a.x, 250, 6);
    EXPECT_NEAR(b.x, 550, 6);
    EXPECT_GT(CountOverlay(POINT{480, 340}, 3, zeza::s52::Colour::UINFM), 0) << "the line is drawn";
  }
  ClickAt(400, 340);
  EXPECT_EQ(ChartTools.indexLineState, 0);
  EXPECT_EQ(RouteEdit.criticalPointMode, 0) << "the line no longer follows the pointer";
  const std::vector<IdRecord> lines = Objects(kObjRouteAttached);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].time, id);
  EXPECT_EQ(lines[0].kind, 0);
  EXPECT_EQ(lines[0].count, 90);
  float d = 0;
  double b = 0;
  RhumbBearingDistance(d, b, GeoOf(400, 340), PrimaryRoute.wp[0].pos);
  EXPECT_EQ(lines[0].length, IndexLineOffset(b, 90, d));
  EXPECT_GT(lines[0].length, 0);
  EXPECT_EQ(PrimaryRoute.wp[0].ixLinked, 1);
  // Its ends: those of the line the chart showed through the pointer.
  for (const auto& [lat, lon, x] : {std::tuple{lines[0].lat1, lines[0].lon1, 250},
                                    std::tuple{lines[0].lat2, lines[0].lon2, 550}}) {
    const POINT p = Px(GeoPoint{deg2nrm(lon / 600000.0), deg2nrm(lat / 600000.0)});
    EXPECT_NEAR(p.x, x, 6);
    EXPECT_NEAR(p.y, 340, 2);
  }
  // A click on the stored line picks it: until the second click the chart
  // shows it where it is stored, wherever the pointer goes.
  const IdRecord stored = lines[0];
  ChartToolLink.drawObjects = [&](int code, UserObjectPickResult& r) {
    codes.push_back(code);
    r.picked = code == kObjectPick + kObjRouteAttached;
    r.id = stored.id;
    return r.picked;
  };
  ClickAt(400, 340);
  EXPECT_EQ(ChartTools.indexLineState, 2);
  MoveTo(420, 400);
  EXPECT_NEAR(UnitsOf(BearingTools.anchorGeo.y), stored.lat1, 2);
  EXPECT_NEAR(UnitsOf(BearingTools.anchorGeo.x), stored.lon1, 2);
  EXPECT_NEAR(UnitsOf(BearingTools.endGeo.y), stored.lat2, 2);
  EXPECT_NEAR(UnitsOf(BearingTools.endGeo.x), stored.lon2, 2);
  EXPECT_GT(CountOverlay(Px(BearingTools.anchorGeo), 3, zeza::s52::Colour::UINFM), 0) << "the line is drawn";
  ClickAt(420, 400);
  EXPECT_EQ(ChartTools.indexLineState, 0);
  EXPECT_EQ(RouteEdit.criticalPointMode, 0);
  ChartToolLink.drawObjects = [&](int code, UserObjectPickResult& r) {
    codes.push_back(code);
    r.picked = false;
    return false;
  };
  RightClickAt(400, 340);
  ASSERT_FALSE(codes.empty());
  EXPECT_EQ(codes.back(), kObjectDelete + kObjRouteAttached);
}

// The middle button with the bearing tool: a bearing from the fixed
// origin, from the radar point near the pointer, or from own ship.
TEST_F(ChartToolsTest, MiddleClicksAddBearings) {
  std::vector<int> kinds;
  ChartToolLink.addBearing = [&](int kind, double) { kinds.push_back(kind); };
  POINT radar{700, 700};
  ChartToolLink.radarPoint = [&](POINT* p) {
    *p = radar;
    return true;
  };
  form_->BearingBtn->Down = true;
  const struct {
    bool fixed;
    POINT radar;
    int kind;
  } cases[] = {{true, {410, 300}, 2}, {false, {410, 300}, 4}, {false, {700, 700}, 1}};
  for (const auto& c : cases) {
    BearingTools.fromPoint = c.fixed;
    radar = c.radar;
    ClickAt(400, 300, MOUSEEVENTF_MIDDLEDOWN, MOUSEEVENTF_MIDDLEUP);
  }
  EXPECT_EQ(kinds, (std::vector<int>{2, 4, 1}));
}

// Route monitoring asks for a new start: a click on a waypoint of route 1
// drops the waypoints before it and starts the route at own ship; a click
// on a leg puts its new first waypoint at the click.
TEST_F(ChartToolsTest, ARestartPickStartsRouteOneAtOwnShip) {
  OwnShipState.ownLat = 59.0;
  OwnShipState.ownLon = 10.6;
  const struct {
    int picked;
    bool leg;
    int count;
    int secondFrom;  // the old waypoint that becomes waypoint 2 (index 2)
  } cases[] = {{2, false, 4, 3}, {0, false, 6, 1}, {1, true, 5, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.picked);
    PrimaryRoute = R_typ{};
    PrimaryRoute.state = 1;
    PrimaryRoute.count = 5;
    for (int i = 0; i < 5; ++i) PrimaryRoute.wp[i].pos = GeoOf(200 + i * 60, 300);
    form_->monitorRestartRequested = true;
    ChartToolLink.drawObjects = [&](int code, UserObjectPickResult& r) {
      r.picked = code == kObjectPick + kObjRoute;
      r.waypoint = c.picked;
      r.nearLeg = c.leg;
      return r.picked;
    };
    ClickAt(350, 320);
    EXPECT_FALSE(form_->monitorRestartRequested);
    ASSERT_EQ(PrimaryRoute.count, c.count);
    EXPECT_EQ(PrimaryRoute.wp[0].pos, (GeoPoint{deg2nrm(10.6), deg2nrm(59.0)}));
    EXPECT_EQ(PrimaryRoute.wp[1].pos, c.leg ? GeoOf(350, 320) : GeoOf(200 + c.picked * 60, 300));
    EXPECT_EQ(PrimaryRoute.wp[2].pos, GeoOf(200 + c.secondFrom * 60, 300));
    EXPECT_EQ(PrimaryRoute.wp[c.count - 1].pos, GeoOf(440, 300)) << "the last waypoint stays last";
    EXPECT_EQ(ChartPointer.etaTarget, c.count - 1);
    EXPECT_EQ(PrimaryRoute.changed, 1);
  }
}

// Editing a copy of the followed route: the waypoints around the
// to-waypoint cannot be taken.
TEST_F(ChartToolsTest, AroundTheToWaypointOfAFollowedRouteNothingIsTaken) {
  RouteMon.toWaypoint = 4;
  form_->routeEditCopy = true;
  const struct {
    int index, trackState;
    bool locked;
  } cases[] = {{2, 0, false}, {3, 0, true}, {4, 0, true}, {5, 0, true}, {6, 0, false}, {6, 2, true}, {7, 2, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    // The track stage the autopilot input keeps (2: track mode confirmed).
    Autopilot.np5500TrackStage = c.trackState;
    EXPECT_EQ(form_->FollowedRouteWaypointLocked(c.index), c.locked);
  }
  Autopilot.np5500TrackStage = 0;
  form_->routeEditCopy = false;
  EXPECT_FALSE(form_->FollowedRouteWaypointLocked(4));
}

// The camera aim point: a click on it toggles whether it follows the
// pointer.
TEST_F(ChartToolsTest, TheCameraAimPointToggles) {
  // Without camera control ticked the aim point is not on the chart: a
  // click there is the chart's (it zooms in).
  form_->ckCamera->Checked = false;
  form_->camera.controlPresent = true;
  form_->camera.pixel = POINT{300, 300};
  const int level = form_->scaleLevel;
  ClickAt(306, 296);
  EXPECT_FALSE(ChartTools.cameraFollowsCursor);
  EXPECT_EQ(form_->scaleLevel, level - 1);
  form_->scaleLevel = level;
  form_->ckCamera->Checked = true;
  form_->camera.controlPresent = true;
  form_->camera.pixel = POINT{300, 300};
  form_->camera.targetIndex = 7;
  form_->camera.caption = "MMSI 257000001";
  ClickAt(306, 296);
  EXPECT_TRUE(ChartTools.cameraFollowsCursor);
  EXPECT_TRUE(form_->camera.caption.empty());
  EXPECT_TRUE(ChartTools.cameraChanged);
  ClickAt(306, 296);
  EXPECT_FALSE(ChartTools.cameraFollowsCursor);
  EXPECT_EQ(form_->camera.targetIndex, -1);
  form_->ckCamera->Checked = false;
}

// A click on own ship with the bearing tool measures from own ship again;
// a right click there freezes the line only while the origin is fixed.
TEST_F(ChartToolsTest, OwnShipClicksOfTheBearingTool) {
  const GeoPoint own = GeoOf(400, 300);
  OwnShipState.ownLat = nrm2deg(own.y);
  OwnShipState.ownLon = nrm2deg(own.x);
  OwnShipState.ownFixWord = 1;
  OwnShipPixel = POINT{400, 300};
  form_->BearingBtn->Down = true;
  BearingTools.fromPoint = true;
  BearingTools.endFixed = true;
  form_->txBrgHintC = new TLabel(form_);
  form_->txBrgHintR = new TLabel(form_);
  ClickAt(408, 306);
  EXPECT_FALSE(BearingTools.fromPoint);
  EXPECT_FALSE(BearingTools.endFixed);
  EXPECT_EQ(form_->txBrgHintC->Caption.get(), "Save");
  EXPECT_EQ(form_->txBrgHintR->Caption.get(), "Target");
  for (bool fixed : {false, true}) {
    BearingTools.fromPoint = fixed;
    BearingTools.endFixed = !fixed;
    dialogs_.Requests.clear();
    RightClickAt(405, 303);
    EXPECT_EQ(BearingTools.endFixed, fixed);
    EXPECT_TRUE(dialogs_.Requests.empty()) << "no route is offered on own ship";
  }
  // Under way, the own-ship click shows the ETA or, with the CPA readout
  // chosen on those panels, the CPA at the pointer; a click elsewhere
  // fixes the origin there and shows the ETA from it.
  OwnShipState.ownSog = 5;
  TPanel* eta = form_->readouts.EtaPanel;
  TPanel* cpa = form_->readouts.CpaPanel;
  for (const bool cpaChosen : {false, true}) {
    SCOPED_TRACE(cpaChosen ? "CPA chosen" : "ETA chosen");
    Settings.show_bearing_cpa = cpaChosen;
    eta->Visible = cpa->Visible = false;
    BearingTools.fromPoint = true;
    ClickAt(408, 306);
    EXPECT_FALSE(BearingTools.fromPoint);
    EXPECT_EQ(cpa->Visible.get(), cpaChosen);
    EXPECT_EQ(eta->Visible.get(), !cpaChosen);
    ClickAt(600, 200);
    EXPECT_TRUE(BearingTools.fromPoint);
    EXPECT_TRUE(eta->Visible);
    if (cpaChosen) EXPECT_FALSE(cpa->Visible) << "no CPA from a fixed origin";
  }
  Settings.show_bearing_cpa = false;
  OwnShipState = OwnShip_typ{};
}

// With recentring on, a waypoint drawn near the chart's edge brings the
// chart after it and ends the Auto mode.
TEST_F(ChartToolsTest, AWaypointNearTheEdgeRecentresTheChart) {
  Settings.route_draw_recenter_enabled = true;
  form_->AutoBtn->Down = true;
  form_->AutoBtn2->Down = true;
  auto centre = [this] {
    double scale = 0, rotation = 0;
    int32_t lon = 0, lat = 0;
    uint32_t over = 0;
    view_->GetView(&scale, &lon, &lat, &rotation, &over);
    return GeoPoint{lon, lat};
  };
  DrawRoute({{400, 300}, {420, 310}});
  form_->AutoBtn->Down = true;
  form_->AutoBtn2->Down = true;
  const GeoPoint before = centre();
  const int x = form_->MapBox->Width - 30;  // near the edge, not in its band (there a click moves the chart)
  ClickAt(x, 310);
  ASSERT_EQ(PrimaryRoute.count, 3);
  EXPECT_NE(centre(), before);
  EXPECT_GT(nrm2deg(centre().x), nrm2deg(before.x)) << "the chart moves towards the new waypoint";
  EXPECT_FALSE(form_->AutoBtn->Down);
  EXPECT_FALSE(form_->AutoBtn2->Down);
  EXPECT_TRUE(ChartPointer.viewMovedByUser);
  Settings.route_draw_recenter_enabled = false;
}

// The delete modes ask the object window to delete under the pointer, kind
// by kind in their order; the track colour mode recolours the picked
// track's stored record.
TEST_F(ChartToolsTest, DeleteModesAndTrackColour) {
  std::vector<int> codes;
  uint32_t pickTrack = 0;
  ChartToolLink.drawObjects = [&](int code, UserObjectPickResult& r) {
    codes.push_back(code);
    r.picked = pickTrack != 0 && code == kObjectPick + kObjTrack;
    r.id = pickTrack;
    return r.picked;
  };
  const struct {
    int mode;
    std::vector<int> codes;
  } cases[] = {{kCursorTrack, {301}}, {kCursorLine, {303, 306, 307, 308, 309, 310}}, {kCursorSymbol, {305}}};
  const int level = form_->scaleLevel;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    codes.clear();
    CursorMode = c.mode;
    ClickAt(400, 300);
    EXPECT_EQ(codes, c.codes);
  }
  CursorMode = kCursorNothing;
  EXPECT_EQ(form_->scaleLevel, level) << "the delete modes take the click";

  IdRecord track;
  track.type = kObjTrack;
  track.id = 4321;
  track.kind = 1;
  ASSERT_EQ(UserDb.id.AddRecord(track.Encode()), isam::NoError);
  ChartTools.trackColour = true;
  ObjectDrawing.trackColour = 5;
  pickTrack = 4321;
  ClickAt(400, 300);
  IdRecord stored;
  ASSERT_EQ(ReadIdRecord(kObjTrack, 4321, stored), isam::NoError);
  EXPECT_EQ(stored.kind, 5);
  // A right click ends the track modes.
  RightClickAt(400, 300);
  EXPECT_FALSE(ChartTools.trackColour);
}

}  // namespace
}  // namespace kovren

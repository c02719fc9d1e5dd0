// The mouse on the chart of a started main window (offscreen), driven by
// the platform's mouse_event and keybd_event: pointer moves and what they
// report and hover, clicks on own ship and stacked targets, the query's
// pick report and its cycling through overlapping objects, the zoom-in
// click, the overview's zoom clicks; and the readouts of bearing and
// distance, ETA and CPA.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "chartview/DisplayPresets.h"
#include "chartview/MapView.h"
#include "chartview/TMapConfig.h"
#include "charts/forms/TCM93Inspector.h"
#include "mainwindow/BearingTools.h"
#include "mainwindow/ChartCursor.h"
#include "mainwindow/ChartPointer.h"
#include "mainwindow/ChartTools.h"
#include "mainwindow/CursorReadouts.h"
#include "mainwindow/OverlayPass.h"
#include "mainwindow/RouteEditing.h"
#include "mainwindow/TForm1.h"
#include "mainwindow/TWaypointPanel.h"
#include "platform/com/Variant.h"
#include "platform/util/DynamicLibrary.h"
#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TCustomControl.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TPageControl.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TScreen.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/vcl/WinUser.h"
#include "platform/zeza/Geodesy.h"
#include "routes/RouteMonitor.h"
#include "routes/RouteTypes.h"
#include "routes/forms/TDbObj.h"
#include "routes/forms/UserObjectWalk.h"
#include "sensors/OutputThreads.h"
#include "platform/win/sim/DriverSims.h"
#include "shell/DriverLibraries.h"
#include "shell/GlobalTables.h"
#include "shell/SettingsBlock.h"
#include "shell/StartupInitialisation.h"
#include "shell/StartupState.h"
#include "targets/table/TargetTable.h"
#include "shell/TextFormats.h"
#include "targets/TargetSelection.h"
#include "mainwindow/tests/StartedWindowFixture.h"
#include "testsupport/TempFolder.h"
#include "testsupport/WindowPump.h"

namespace kovren {
namespace {

using namespace vcl;

constexpr double kMouseLat = 59.0, kMouseLon = 10.6;

GeoPoint MouseAt(double lat, double lon) { return GeoPoint{deg2nrm(lon), deg2nrm(lat)}; }

class ChartMouseTest : public testing::StartedWindowTest {
 protected:
  ChartMouseTest() : StartedWindowTest("kovren-chartmouse") {}
  void BeforeStart() override {
    for (auto& t : TargetTable) t = Arpa_typ{};
    SelectedTargetIndex = -1;
    PrimaryRoute.state = 0;
    PrimaryRoute.count = 0;
    BearingTools = BearingTools_typ{};
    ChartPointer = ChartPointer_typ{};
    ChartClickLink = ChartClickHooks{};
    RouteEdit = RouteEdit_typ{};
    CursorPixel = POINT{0, 0};
  }
  void SetUp() override {
    StartWindow();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(ChartsReady);
    CentreMainView(kMouseLat, kMouseLon);
    view_ = form_->mainView();
    ChartClickLink.showTarget = [this] { shownTargets_.push_back(SelectedTargetIndex); };
    if (!CM93Inspector) {
      inspector_ = new TCM93Inspector(nullptr);
      CM93Inspector = inspector_;
    }
  }
  void TearDown() override {
    ChartClickLink = ChartClickHooks{};
    if (inspector_) {
      CM93Inspector = nullptr;
      delete inspector_;
    }
    for (auto& t : TargetTable) t = Arpa_typ{};
    PrimaryRoute.state = 0;
    PrimaryRoute.count = 0;
    StopWindow();
  }
  // The pointer to a pixel of the chart, as the mouse moves it there.
  void MoveTo(int x, int y) {
    const TPoint s = form_->MapBox->ClientToScreen(TPoint(x, y));
    SetCursorPos(s.x, s.y);
    mouse_event(MOUSEEVENTF_MOVE, 0, 0, 0, 0);
  }
  void MoveBy(int dx, int dy) {
    mouse_event(MOUSEEVENTF_MOVE, static_cast<DWORD>(dx), static_cast<DWORD>(dy), 0, 0);
  }
  void ClickAt(int x, int y, DWORD down = MOUSEEVENTF_LEFTDOWN, DWORD up = MOUSEEVENTF_LEFTUP) {
    MoveTo(x, y);
    mouse_event(down, 0, 0, 0, 0);
    mouse_event(up, 0, 0, 0, 0);
  }
  GeoPoint GeoOf(int x, int y) {
    GeoPoint g;
    EXPECT_TRUE(ScreenToGeo(view_, POINT{x, y}, &g));
    return g;
  }
  GeoPoint ViewCentre() {
    double scale = 0, rotation = 0;
    int32_t lon = 0, lat = 0;
    uint32_t over = 0;
    view_->GetView(&scale, &lon, &lat, &rotation, &over);
    return GeoPoint{lon, lat};
  }

  MapView* view_ = nullptr;
  TCM93Inspector* inspector_ = nullptr;
  std::vector<int> shownTargets_;
};

// A move of one pixel is not an operator action, two pixels are; every
// move reaches the pointer's pixel, position and position readout.
TEST_F(ChartMouseTest, MovesOfTwoPixelsAreOperatorActivity) {
  MoveTo(400, 300);
  EXPECT_EQ(CursorPixel.x, 400);
  EXPECT_EQ(CursorPixel.y, 300);
  const GeoPoint g = GeoOf(400, 300);
  EXPECT_EQ(BearingTools.cursorGeo.x, g.x);
  EXPECT_EQ(BearingTools.cursorGeo.y, g.y);
  EXPECT_EQ(form_->readouts.txCursLat->Caption.get(), FormatLatLon(std::lround(nrm2deg(g.y) * 600000), false));
  const struct {
    int dx, dy;
    bool activity;
  } cases[] = {{1, 0}, {0, 1}, {-1, -1}, {2, 0}, {0, -2}, {1, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.dx << "," << c.dy);
    OwnShipState.operatorInactivity = 15;
    ChartPointer.mouseMoved = false;
    const POINT before = CursorPixel;
    MoveBy(c.dx, c.dy);
    EXPECT_EQ(CursorPixel.x, before.x + c.dx);
    const bool activity = std::abs(c.dx) > 1 || std::abs(c.dy) > 1;
    EXPECT_EQ(OwnShipState.operatorInactivity, activity ? 0 : 15);
    EXPECT_EQ(ChartPointer.mouseMoved, activity);
  }
}

// Two lights 10 pixels apart under the pointer are both hovered, the later
// record is the one the pointer rests on; from level 13 the monitored
// route's waypoint is no longer hovered while the lights still are, and
// from 14 nothing is. Leaving them redraws the overlays once.
TEST_F(ChartMouseTest, LightsAndWaypointsUnderThePointer) {
  ASSERT_NE(CurrentMapConfig, nullptr);
  CurrentMapConfig->SetBool(kCfgLightsCursor, true);
  form_->lights.resize(4);
  form_->lightCount = 2;
  form_->lights[0].screenX = 400;
  form_->lights[0].screenY = 300;
  form_->lights[1].screenX = 410;
  form_->lights[1].screenY = 300;
  PrimaryRoute.state = 1;
  PrimaryRoute.count = 2;
  PrimaryRoute.wp[0].screenX = 100;
  PrimaryRoute.wp[0].screenY = 100;
  PrimaryRoute.wp[1].screenX = 412;
  PrimaryRoute.wp[1].screenY = 305;
  const struct {
    int level;
    std::vector<int> lights;
    int waypoint;
  } cases[] = {{8, {0, 1}, 1}, {12, {0, 1}, 1}, {13, {0, 1}, -1}, {14, {}, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    form_->scaleLevel = c.level;
    MoveTo(200, 200);
    MoveTo(405, 300);
    EXPECT_EQ(form_->hoverLightList, c.lights);
    EXPECT_EQ(ChartPointer.hoveredLight, c.lights.empty() ? -1 : c.lights.back());
    EXPECT_EQ(RouteEdit.hoverWaypoint, c.waypoint);
  }
  form_->scaleLevel = 8;
  MoveTo(405, 300);
  MoveTo(405, 301);
  const uint64_t redraws = ChartPointer.overlayRedraws;
  // Leaving redraws once for the lights and once for the waypoint, then
  // plain moves redraw nothing.
  MoveTo(600, 500);
  EXPECT_EQ(ChartPointer.overlayRedraws, redraws + 1);
  MoveTo(610, 500);
  EXPECT_EQ(ChartPointer.overlayRedraws, redraws + 2);
  MoveTo(620, 500);
  MoveTo(630, 500);
  EXPECT_EQ(ChartPointer.overlayRedraws, redraws + 2);
}

// The leg being drawn and the waypoint being moved follow the pointer;
// the anchor of the moved waypoint is the one before it (itself for the
// first).
TEST_F(ChartMouseTest, DrawnLegAndMovedWaypointFollowThePointer) {
  R_typ* saved = ActiveRoute;
  ActiveRoute = &SecondaryRoute;
  SecondaryRoute.count = 3;
  for (int i = 0; i < 3; ++i) {
    SecondaryRoute.wp[i].screenX = 100 + 50 * i;
    SecondaryRoute.wp[i].screenY = 100;
  }
  std::vector<int> rows;
  ChartClickLink.waypointRowChanged = [&](int k) { rows.push_back(k); };
  SecondaryRoute.state = 2;
  RouteEdit.editPointIndex = 3;
  MoveTo(333, 222);
  EXPECT_EQ(SecondaryRoute.wp[3].screenX, 333);
  EXPECT_EQ(SecondaryRoute.wp[3].pos.x, GeoOf(333, 222).x);
  EXPECT_EQ(rows, (std::vector<int>{3, 2}));
  RouteEdit.editPointIndex = kMaxRouteWaypoints;  // no slot after a full route
  MoveTo(334, 222);
  EXPECT_EQ(SecondaryRoute.wp[3].screenX, 333);
  const struct {
    int live;
    int movedIndex;
    LONG anchorX;
  } cases[] = {{2, 1, 100}, {1, 0, 340}};
  SecondaryRoute.state = 3;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.live);
    ChartPointer.livePoint = c.live;
    MoveTo(340, 250 + c.live);
    EXPECT_EQ(SecondaryRoute.wp[c.movedIndex].screenX, 340);
    EXPECT_EQ(BearingTools.anchorPixel.x, c.anchorX);
  }
  SecondaryRoute.state = 0;
  SecondaryRoute.count = 0;
  ChartPointer.livePoint = -1;
  ActiveRoute = saved;
}

// What follows the pointer is redrawn on every move: the camera's aim
// point (which also takes the pointer's pixel and position), an index line
// being placed, a bearing of the bearing list or a line of position being
// moved, and the anchor being moved in the armed anchor plot; with none of
// them, plain moves redraw nothing.
TEST_F(ChartMouseTest, WhatFollowsThePointerIsRedrawnOnEveryMove) {
  const ChartToolHooks savedLink = ChartToolLink;
  const ChartTools_typ savedTools = ChartTools;
  form_->BearingBtn->Down = false;
  bool bearingMoved = false, lopMoved = false, anchorArmed = false;
  ChartToolLink.bearingBeingMoved = [&] { return bearingMoved; };
  ChartToolLink.movingLop = [&] { return lopMoved; };
  ChartToolLink.anchorMoveArmed = [&] { return anchorArmed; };
  const struct {
    const char* what;
    bool camera;
    int indexLine;
    bool bearing, lop, anchorHeld, armed;
    bool redraws;
    bool cameraControl = true;
  } cases[] = {
      {"nothing", false, 0, false, false, false, false, false},
      {"camera aim", true, 0, false, false, false, false, true},
      {"camera aim, camera control off", true, 0, false, false, false, false, false, false},
      {"index line on a leg", false, 1, false, false, false, false, true},
      {"index line from a line", false, 2, false, false, false, false, true},
      {"bearing of the list", false, 0, true, false, false, false, true},
      {"line of position", false, 0, false, true, false, false, true},
      {"anchor held, plot armed", false, 0, false, false, true, true, true},
      {"anchor held, plot not armed", false, 0, false, false, true, false, false},
      {"plot armed, anchor not held", false, 0, false, false, false, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    form_->ckCamera->Checked = c.cameraControl;
    form_->camera.pixel = POINT{0, 0};
    ChartTools.cameraFollowsCursor = c.camera;
    ChartTools.indexLineState = c.indexLine;
    ChartTools.anchorHeld = c.anchorHeld;
    bearingMoved = c.bearing;
    lopMoved = c.lop;
    anchorArmed = c.armed;
    MoveTo(300, 300);
    MoveTo(305, 300);
    const uint64_t redraws = ChartPointer.overlayRedraws;
    MoveTo(320, 310);
    MoveTo(340, 330);
    EXPECT_EQ(ChartPointer.overlayRedraws, redraws + (c.redraws ? 2 : 0));
    if (c.camera && !c.cameraControl) EXPECT_NE(form_->camera.pixel.x, 340) << "no aim point to move";
    if (c.camera && c.cameraControl) {
      EXPECT_EQ(form_->camera.pixel.x, 340);
      EXPECT_EQ(form_->camera.pixel.y, 330);
      EXPECT_EQ(form_->camera.geo, GeoOf(340, 330));
    }
  }
  form_->ckCamera->Checked = false;
  ChartToolLink = savedLink;
  ChartTools = savedTools;
}

// With "Hide" on the data panel, the pointer on the chart hides it and the
// readouts go to the slave panel; at the screen's right edge, or while an
// alarm holds it, the data panel comes back.
TEST_F(ChartMouseTest, DataPanelHidesAndComesBack) {
  form_->ckHideX->Checked = true;
  ASSERT_GE(form_->MapBox->Width.get(), ScreenWidth);
  MoveTo(ScreenWidth - 15, 300);
  EXPECT_TRUE(form_->MainPanel->Visible);
  EXPECT_FALSE(form_->SlavePanel->Visible);
  MoveTo(600, 300);
  EXPECT_FALSE(form_->MainPanel->Visible);
  EXPECT_TRUE(form_->SlavePanel->Visible);
  const GeoPoint g = GeoOf(600, 300);
  EXPECT_EQ(form_->readouts.txCursLat2->Caption.get(), FormatLatLon(std::lround(nrm2deg(g.y) * 600000), false));
  AlarmOutputOn = true;
  MoveTo(610, 300);
  EXPECT_TRUE(form_->MainPanel->Visible);
  MoveTo(620, 300);
  EXPECT_TRUE(form_->MainPanel->Visible);
  AlarmOutputOn = false;
  MoveTo(630, 300);
  EXPECT_FALSE(form_->MainPanel->Visible);
  form_->ckHideX->Checked = false;
}

// Own ship 11 pixels beside the click is hit (the target window shows it
// as target 2000), 12 pixels is not.
TEST_F(ChartMouseTest, OwnShipHitWithinElevenPixels) {
  form_->AisBtn->Down = true;
  form_->scaleLevel = 0;
  OwnShipState.ownFixWord = 11;
  OwnShipPixel = POINT{500, 400};
  const struct {
    int dx, dy;
    bool hit;
  } cases[] = {{11, 0, true}, {0, -11, true}, {-11, 11, true}, {12, 0, false}, {0, 12, false}, {-12, -3, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.dx << "," << c.dy);
    shownTargets_.clear();
    SelectedTargetIndex = -1;
    ClickAt(500 + c.dx, 400 + c.dy);
    EXPECT_EQ(shownTargets_, c.hit ? std::vector<int>{kOwnAisSlot} : std::vector<int>{});
    if (c.hit) EXPECT_EQ(TargetTable[kOwnAisSlot].kind, 6);
  }
  // Without a position source nothing is hit.
  OwnShipState.ownFixWord = 0;
  shownTargets_.clear();
  ClickAt(505, 400);
  EXPECT_TRUE(shownTargets_.empty());
}

// Two AIS targets stacked under the click with the first selected: the
// click selects the second, the next click the first again; a radar
// target counts only while its radar's button is down.
TEST_F(ChartMouseTest, StackedTargetsSelectTheNextOne) {
  form_->scaleLevel = 0;
  form_->AisBtn->Down = true;
  form_->Arpa1Btn->Down = false;
  for (int slot : {3, 4}) {
    Arpa_typ& t = TargetTable[slot];
    t.number = 100 + slot;
    t.kind = kTargetKindAis;
    t.tracked = 1;
    t.screenX = 300 + slot;
    t.screenY = 250;
  }
  Arpa_typ& radar = TargetTable[2];
  radar.number = 1002;
  radar.kind = kTargetKindRadar;
  radar.tracked = 1;
  radar.screenX = 302;
  radar.screenY = 250;
  SelectedTargetIndex = 3;
  ClickAt(303, 252);
  EXPECT_EQ(SelectedTargetIndex, 4);
  ClickAt(303, 252);
  EXPECT_EQ(SelectedTargetIndex, 3);
  // Only the selected one there: shown again.
  shownTargets_.clear();
  TargetTable[4].number = -1;
  ClickAt(303, 252);
  EXPECT_EQ(shownTargets_, std::vector<int>{3});
  form_->Arpa1Btn->Down = true;
  ClickAt(303, 252);
  EXPECT_EQ(SelectedTargetIndex, 2);
}

// Under camera control a click on the camera's target lets the aim point
// follow the pointer again, and with the aim point following a click on a
// target makes it the camera's; with the control unticked the same clicks
// only open the target.
TEST_F(ChartMouseTest, CameraTargetClicksOnlyUnderCameraControl) {
  form_->scaleLevel = 0;
  form_->AisBtn->Down = true;
  Arpa_typ& t = TargetTable[5];
  t.number = 105;
  t.kind = kTargetKindAis;
  t.tracked = 1;
  t.screenX = 320;
  t.screenY = 260;
  const struct {
    bool control, following;
    int cameraTarget;
    bool followsAfter;
    int cameraTargetAfter;
    bool shown;
  } cases[] = {
      {true, false, 5, true, -1, false},  // the camera's target: follow the pointer again
      {true, true, -1, false, 5, true},   // following: the target becomes the camera's
      {false, false, 5, false, 5, true},  // no camera control: the target opens
      {false, true, -1, true, -1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.control << c.following << c.cameraTarget);
    form_->ckCamera->Checked = c.control;
    form_->camera.controlPresent = true;
    form_->camera.targetIndex = c.cameraTarget;
    form_->camera.pixel = POINT{700, 700};
    ChartTools.cameraFollowsCursor = c.following;
    SelectedTargetIndex = -1;
    shownTargets_.clear();
    ClickAt(322, 262);
    EXPECT_EQ(ChartTools.cameraFollowsCursor, c.followsAfter);
    EXPECT_EQ(form_->camera.targetIndex, c.cameraTargetAfter);
    EXPECT_EQ(shownTargets_, c.shown ? std::vector<int>{5} : std::vector<int>{});
  }
  form_->ckCamera->Checked = false;
  ChartTools.cameraFollowsCursor = false;
  form_->camera.targetIndex = -1;
}

// With no tool a mouse click at level 5 zooms to level 4 around the click;
// at level 0 nothing zooms; a click made by a key (no sender) never zooms.
TEST_F(ChartMouseTest, ClickZoomsInAroundTheClickOnlyFromTheMouse) {
  form_->scaleLevel = 5;
  const GeoPoint target = GeoOf(450, 320);
  ClickAt(450, 320);
  EXPECT_EQ(form_->scaleLevel, 4);
  EXPECT_EQ(ChartPointer.zoomInClicks, 1u);
  const GeoPoint centre = ViewCentre();
  EXPECT_NEAR(nrm2deg(centre.x), nrm2deg(target.x), 1e-6);
  EXPECT_NEAR(nrm2deg(centre.y), nrm2deg(target.y), 1e-6);
  EXPECT_TRUE(ChartPointer.viewMovedByUser);

  form_->scaleLevel = 0;
  ClickAt(450, 320);
  EXPECT_EQ(form_->scaleLevel, 0);
  EXPECT_EQ(ChartPointer.zoomInClicks, 1u);

  form_->scaleLevel = 5;
  MoveTo(300, 300);
  keybd_event(VK_RETURN, 0, 0, 0);
  keybd_event(VK_RETURN, 0, KEYEVENTF_KEYUP, 0);
  form_->HandleChartClick(nullptr, mbLeft, TShiftState(), CursorPixel.x, CursorPixel.y);
  EXPECT_EQ(form_->scaleLevel, 5);
  EXPECT_EQ(ChartPointer.zoomInClicks, 1u);
}

// A click on the chart takes the focus from a setting field to the scale
// panel of the tool bar shown, so the keys steer the chart again: the top
// bar's panel, or the side bar's when only that is shown.
TEST_F(ChartMouseTest, ClickGivesTheFocusToTheShownScalePanel) {
  form_->scaleLevel = 0;  // the click does not zoom
  const bool top = form_->ToolBar1->Visible, side = form_->ToolBar2->Visible;
  form_->toolHooks.toolPages(true);
  form_->ToolDlg->ActivePage = form_->TabSafety;
  Application->ProcessMessages();
  for (const bool sideBar : {false, true}) {
    SCOPED_TRACE(sideBar ? "side tool bar" : "top tool bar");
    form_->ToolBar1->Visible = !sideBar;
    form_->ToolBar2->Visible = sideBar;
    form_->ArrangePanels();
    Application->ProcessMessages();
    form_->edDraught->SetFocus();
    ASSERT_TRUE(form_->edDraught->Focused());
    ClickAt(300, 300);
    TPanel* panel = sideBar ? form_->ZoomPanel2 : form_->ZoomPanel;
    EXPECT_TRUE(panel->Focused());
    EXPECT_FALSE(form_->edDraught->Focused());
  }
  form_->toolHooks.toolPages(false);
  form_->ToolBar1->Visible = top;
  form_->ToolBar2->Visible = side;
  form_->ArrangePanels();
}

// Clicks that move the view: an edge cursor or the middle button centre
// the view on the click without zooming, release Auto and mark the view as
// moved by the operator.
TEST_F(ChartMouseTest, EdgeAndMiddleClicksRecentre) {
  const int right = form_->MapPanel->Width - 5;
  const struct {
    POINT at;
    DWORD down, up;
  } cases[] = {{{350, 5}, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP},
               {{right, 280}, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP},
               {{350, 280}, MOUSEEVENTF_MIDDLEDOWN, MOUSEEVENTF_MIDDLEUP}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.at.x) + "," + std::to_string(c.at.y));
    GeoPoint centre = MouseAt(kMouseLat, kMouseLon);
    view_->CenterAt(&centre);
    form_->scaleLevel = 6;
    // The cursor the tick chose for an older place does not count.
    form_->MapBox->Cursor = crDefault;
    form_->AutoBtn->Down = true;
    ChartPointer.viewMovedByUser = false;
    const GeoPoint target = GeoOf(c.at.x, c.at.y);
    ClickAt(c.at.x, c.at.y, c.down, c.up);
    const GeoPoint now = ViewCentre();
    EXPECT_NEAR(nrm2deg(now.x), nrm2deg(target.x), 1e-6);
    EXPECT_NEAR(nrm2deg(now.y), nrm2deg(target.y), 1e-6);
    EXPECT_EQ(form_->scaleLevel, 6);
    EXPECT_FALSE(form_->AutoBtn->Down);
    EXPECT_FALSE(form_->AutoBtn2->Down);
    EXPECT_TRUE(ChartPointer.viewMovedByUser);
  }
  form_->MapBox->Cursor = crDefault;
}

// The middle click moves the chart's centre: a shown route list sorted by
// distance from the centre is collected again; a searched list, an empty
// list or a hidden window are left alone.
TEST_F(ChartMouseTest, MiddleClickRefreshesTheListSortedFromTheCentre) {
  TDbObj* own = nullptr;
  if (!DbObj) DbObj = own = new TDbObj(nullptr);
  const struct {
    const char* what;
    bool shown, sorted, lines;
    bool collected;
  } cases[] = {
      {"sorted list shown", true, true, true, true},
      {"searched list", true, false, true, false},
      {"empty list", true, true, false, false},
      {"window hidden", false, true, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The window lists routes (its sort and search choices are enabled).
    DbObj->Visible = false;
    ObjectPickType = kObjRoute;
    DbObj->Visible = true;
    (c.sorted ? DbObj->rbSort : DbObj->rbSearch)->Checked = true;
    DbObj->lbListObj->Items->Clear();
    if (c.lines) DbObj->lbListObj->Items->Add("route");
    DbObj->Visible = c.shown;
    DbObj->listDirty = false;
    ClickAt(350, 280, MOUSEEVENTF_MIDDLEDOWN, MOUSEEVENTF_MIDDLEUP);
    EXPECT_EQ(DbObj->listDirty, c.collected);
  }
  DbObj->Visible = false;
  ObjectPickType = 0;
  if (own) {
    DbObj = nullptr;
    delete own;
  }
}

// Whether a press is at the chart's edge is asked for the press's own
// pixel: the edge arrow the 100 ms tick left from where the pointer was
// before (it came onto the chart across the edge band) does not make a
// press in the middle move the chart, nor does a plain cursor stop one at
// the edge.
TEST_F(ChartMouseTest, EdgeClickIsDecidedAtThePressNotByTheLastTick) {
  const int right = form_->MapPanel->Width - 5, bottom = form_->MapPanel->Height - 5;
  const struct {
    TCursor left;
    POINT at;
    bool edge;
  } cases[] = {{kCursorEdgeN, {350, 280}, false}, {kCursorEdgeW, {400, 300}, false}, {crDefault, {350, 5}, true},
               {crDefault, {right, 280}, true},   {crDefault, {5, 300}, true},       {kCursorChart, {500, bottom}, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.at.x) + "," + std::to_string(c.at.y));
    form_->MapBox->Cursor = c.left;
    EXPECT_EQ(form_->EdgeClick(c.at), c.edge);
  }
  form_->MapBox->Cursor = crDefault;
}

// A waypoint of the monitored route clicked from the to-waypoint on
// becomes the ETA waypoint; one already passed leaves it; the click is
// taken either way (no zoom).
TEST_F(ChartMouseTest, MonitoredRouteWaypointBecomesTheEtaWaypoint) {
  PrimaryRoute.state = 1;
  PrimaryRoute.count = 3;
  for (int i = 0; i < 3; ++i) {
    PrimaryRoute.wp[i].screenX = 200 + 100 * i;
    PrimaryRoute.wp[i].screenY = 300;
  }
  RouteMon.toWaypoint = 1;
  RouteMon.etaWaypoint = -1;
  form_->scaleLevel = 6;
  ClickAt(408, 290);
  EXPECT_EQ(RouteMon.etaWaypoint, 2);
  EXPECT_EQ(ChartPointer.etaEnd, 2);
  ClickAt(195, 305);
  EXPECT_EQ(RouteMon.etaWaypoint, 2);
  EXPECT_EQ(form_->scaleLevel, 6);
  ClickAt(311, 300);  // 11 pixels: not this waypoint, the click zooms
  EXPECT_EQ(RouteMon.etaWaypoint, 2);
  EXPECT_EQ(form_->scaleLevel, 5);
}

// The query with only chart objects under the pointer: the inspector at
// the bottom of the window with the pick report caption and both
// positions.
TEST_F(ChartMouseTest, QueryShowsThePickReport) {
  form_->QueryBtn->Down = true;
  int reports = 0;
  ChartClickLink.showChartObjects = [&](const com::Variant&) { ++reports; };
  ClickAt(420, 330);
  const GeoPoint g = GeoOf(420, 330);
  const std::string caption = "Cursor pick report at  " + FormatLatLon(std::lround(nrm2deg(g.y) * 600000), false) +
                              "   " + FormatLatLon(std::lround(nrm2deg(g.x) * 600000), true);
  EXPECT_EQ(CM93Inspector->Caption.get(), caption);
  EXPECT_TRUE(CM93Inspector->Visible);
  EXPECT_EQ(CM93Inspector->Top.get(), form_->Height.get() - CM93Inspector->Height.get());
  EXPECT_EQ(reports, 1);
  EXPECT_EQ(ChartPointer.secondPoint.x, g.x);
  // The next query with the report shown keeps it where it is and gives
  // it the keys (its rows scroll with them).
  const int moved = CM93Inspector->Top - 40;  // clear of the clicks above it
  CM93Inspector->Top = moved;
  form_->SetFocus();
  ASSERT_TRUE(testing::PumpWindowUntil([] { return Screen->ActiveForm.get() != CM93Inspector; }))
      << "the main window active";
  ClickAt(430, 340);
  // The window system reports the activation as an event of its own.
  EXPECT_TRUE(testing::PumpWindowUntil([] { return Screen->ActiveForm.get() == CM93Inspector; }))
      << "the report takes the keys";
  EXPECT_EQ(reports, 2);
  EXPECT_EQ(CM93Inspector->Top.get(), moved);
  // A right click ends the query.
  ClickAt(420, 330, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
  EXPECT_FALSE(form_->QueryBtn->Down);
  EXPECT_FALSE(CM93Inspector->Visible);
}

// A symbol and a line overlap under the pointer: the first query click
// reports the symbol, the second the line, the third the symbol again.
TEST_F(ChartMouseTest, QueryCyclesThroughOverlappingObjects) {
  form_->QueryBtn->Down = true;
  form_->SymbolBtn->Down = true;
  std::vector<int> informed;
  ChartClickLink.pickUserObject = [](UserObjectPick category, POINT, GeoPoint) {
    UserObjectHit hit;
    if (category == UserObjectPick::Symbols) hit.id = 5;
    if (category == UserObjectPick::Lines) hit.id = 7;
    hit.kind = category == UserObjectPick::Symbols ? 5 : 3;
    return hit;
  };
  ChartClickLink.showObjectInformation = [&](int) { informed.push_back(ChartPointer.pickedId); };
  for (int i = 0; i < 3; ++i) ClickAt(420, 330);
  EXPECT_EQ(informed, (std::vector<int>{5, 7, 5}));
}

// A query click on the position symbol 54 while the navigation
// calculator's EP-fix button is down fixes the own ship there: the query
// ends, dead reckoning takes the position; with the button up the symbol
// is only reported.
TEST_F(ChartMouseTest, PositionSymbolFixesTheOwnShip) {
  const GeoPoint fix = MouseAt(kMouseLat + 0.01, kMouseLon + 0.02);
  ChartClickLink.pickUserObject = [&](UserObjectPick category, POINT, GeoPoint) {
    UserObjectHit hit;
    if (category != UserObjectPick::Symbols) return hit;
    hit.id = 41;
    hit.kind = 5;
    hit.symbol = 54;
    hit.position = fix;
    return hit;
  };
  bool epFix = false;
  std::vector<GeoPoint> fixed;
  int informed = 0;
  ChartClickLink.epFixDown = [&] { return epFix; };
  ChartClickLink.positionFixed = [&](GeoPoint p) { fixed.push_back(p); };
  ChartClickLink.showObjectInformation = [&](int) { ++informed; };
  form_->SymbolBtn->Down = true;
  form_->QueryBtn->Down = true;
  ClickAt(420, 330);
  EXPECT_EQ(informed, 1);
  EXPECT_TRUE(fixed.empty());
  EXPECT_TRUE(form_->QueryBtn->Down);
  epFix = true;
  ChartPointer.lastReportedId = 0;
  form_->newSensorData = true;
  ClickAt(420, 330);
  ASSERT_EQ(fixed.size(), 1u);
  EXPECT_EQ(fixed[0], fix);
  EXPECT_EQ(PositionSources[2].pos, fix);
  EXPECT_EQ(OwnShipState.positionMode, 2);
  EXPECT_FALSE(form_->newSensorData);
  EXPECT_FALSE(form_->QueryBtn->Down);
  EXPECT_FALSE(form_->QueryBtn2->Down);
  EXPECT_EQ(informed, 1);
}

// A past-track sample under the query's pointer is reported, and the next
// click at the same place gives the chart's objects their turn (then the
// sample again). An AIS target's history point (not its newest, index 0)
// opens the target.
TEST_F(ChartMouseTest, QueryPicksPastTrackAndHistoryPoints) {
  form_->QueryBtn->Down = true;
  form_->AisBtn->Down = false;
  for (auto& sample : SettingsBlock.pastTrack) sample = PastTrackPoint_typ{};
  SettingsBlock.pastTrack[17].pos = GeoOf(420, 330);
  SettingsBlock.pastTrack[17].time = 1700000000;
  std::vector<int> informed;
  int reports = 0;
  ChartClickLink.showObjectInformation = [&](int sample) { informed.push_back(sample); };
  ChartClickLink.showChartObjects = [&](const com::Variant&) { ++reports; };
  ClickAt(428, 322);
  EXPECT_EQ(informed, std::vector<int>{17});
  EXPECT_EQ(ChartPointer.lastReportedId, kPastTrackReportId);
  ClickAt(428, 322);
  EXPECT_EQ(reports, 1);
  EXPECT_EQ(ChartPointer.lastReportedId, 0);
  ClickAt(428, 322);
  EXPECT_EQ(informed, (std::vector<int>{17, 17}));
  ClickAt(428, 322);
  EXPECT_EQ(reports, 2);
  ClickAt(431, 330);  // 11 pixels off: not the sample
  EXPECT_EQ(informed.size(), 2u);
  EXPECT_EQ(reports, 3);
  SettingsBlock.pastTrack[17] = PastTrackPoint_typ{};

  form_->AisBtn->Down = true;
  Arpa_typ& t = TargetTable[5];
  t.number = 105;
  t.kind = kTargetKindAis;
  t.tracked = 1;
  t.screenX = 900;
  t.screenY = 700;
  t.histCount = 3;
  t.histScreen[0] = ScreenPoint{300, 200};
  t.histScreen[1] = ScreenPoint{500, 200};
  ClickAt(300, 200);
  EXPECT_TRUE(shownTargets_.empty()) << "the first history point is not picked";
  EXPECT_EQ(reports, 4);
  ClickAt(509, 209);
  EXPECT_EQ(shownTargets_, std::vector<int>{5});
  EXPECT_EQ(SelectedTargetIndex, 5);
}

// While the name-base program takes positions (active 2) a chart click
// sends it the pointer's position in 1/600000 degree; while it is only
// active (1) nothing is sent.
TEST_F(ChartMouseTest, NameBaseProgramTakesTheClickedPosition) {
  ::setenv("KOVREN_LIBRARY_PATH", KOVREN_SIM_DIR, 1);
  NameBaseLink = win::NameBaseLibrary::Load("XNAME.DLL");
  ::unsetenv("KOVREN_LIBRARY_PATH");
  ASSERT_TRUE(NameBaseLink.Linked()) << NameBaseLink.LoadError();
  const auto* lib = NameBaseLink.Library();
  lib->Get<win::sim::XNameSimReset>("XNameSimReset")();
  auto last = lib->Get<win::sim::XNameSimLast>("XNameSimLast");
  form_->scaleLevel = 0;
  lib->Get<win::sim::XNameSimSetActive>("XNameSimSetActive")(1);
  ClickAt(380, 260);
  EXPECT_EQ(last(0, 0), 0);
  lib->Get<win::sim::XNameSimSetActive>("XNameSimSetActive")(2);
  ClickAt(380, 260);
  const GeoPoint g = GeoOf(380, 260);
  EXPECT_EQ(last(0, 0), std::lround(nrm2deg(g.y) * 600000));
  EXPECT_EQ(last(0, 1), std::lround(nrm2deg(g.x) * 600000));
  lib->Get<win::sim::XNameSimSetActive>("XNameSimSetActive")(0);
  NameBaseLink = win::NameBaseLibrary{};
}

// Overview clicks: left at level 2 does nothing (not even recentring),
// left at 5 zooms to 4 on own ship, right at 13 does nothing, middle only
// recentres.
TEST_F(ChartMouseTest, OverviewClicks) {
  MapView* mini = form_->overview();
  ASSERT_NE(mini, nullptr);
  // The waypoint panel lies over the overview until a route needs it.
  if (form_->WpPanel) form_->WpPanel->Visible = false;
  OwnShipState.ownLat = 59.2;
  OwnShipState.ownLon = 10.9;
  const GeoPoint away = MouseAt(58.0, 9.0);
  const struct {
    TMouseButton button;
    int level, after;
    bool recentred;
  } cases[] = {{mbLeft, 2, 2, false}, {mbLeft, 5, 4, true},   {mbRight, 13, 13, false},
               {mbRight, 12, 13, true}, {mbMiddle, 7, 7, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.button << " at " << c.level);
    mini->CenterAt(&away);
    form_->overviewScaleLevel = c.level;
    // The middle of the overview: its upper corner holds the colour scheme
    // and orientation choosers in the top toolbar layout.
    const TPoint s = form_->MiniBox->ClientToScreen(TPoint(form_->MiniBox->Width / 2, form_->MiniBox->Height / 2));
    SetCursorPos(s.x, s.y);
    const DWORD down = c.button == mbLeft ? MOUSEEVENTF_LEFTDOWN : c.button == mbRight ? MOUSEEVENTF_RIGHTDOWN
                                                                                        : MOUSEEVENTF_MIDDLEDOWN;
    mouse_event(down, 0, 0, 0, 0);
    mouse_event(down << 1, 0, 0, 0, 0);
    double scale = 0, rotation = 0;
    int32_t lon = 0, lat = 0;
    uint32_t over = 0;
    mini->GetView(&scale, &lon, &lat, &rotation, &over);
    EXPECT_EQ(std::abs(nrm2deg(lat) - 59.2) < 1e-6, c.recentred);
  }
}

// Distances from own ship to the pointer in the readout: below 0.1 NM in
// metres (0.05 NM is 93 m), else in NM; with the metric flag in km; the
// unit buttons follow.
TEST_F(ChartMouseTest, CursorDistanceReadout) {
  const GeoPoint own = MouseAt(kMouseLat, kMouseLon);
  const struct {
    double northNm;
    bool metric;
    const char* text;
    const char* unit;
  } cases[] = {
      // Minutes of latitude at 59 degrees are 1856.6 m on the ellipsoid.
      {0.05, false, "93", "m"}, {0, false, "0", "m"},      {0.5, false, "0.50", "NM"},
      {30, false, "30.1", "NM"}, {5, true, "9.28", "km"}, {0.3, true, "557", "m"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.northNm);
    form_->readouts.cursorMetric = c.metric;
    const GeoPoint to = MouseAt(kMouseLat + c.northNm / 60, kMouseLon);
    form_->ShowBearingDistance(own, to, 1);
    EXPECT_EQ(form_->readouts.txCursDst->Caption.get(), c.text);
    EXPECT_EQ(form_->readouts.btnBrgNm->Caption.get(), c.unit);
    EXPECT_EQ(form_->readouts.btnBearNm2->Caption.get(), c.unit);
    EXPECT_EQ(form_->readouts.txCursBrg->Caption.get(), "000.0\xB0");
  }
}

// The bearing tool from a set point: an empty cross-bearing entry, 0 or
// 400 (cleared) make the EBL run to the pointer; 90 ends it on bearing 270
// at the pointer's distance. Bearings relative to the heading.
TEST_F(ChartMouseTest, EblReadoutsOfTheBearingTool) {
  CursorReadouts& r = form_->readouts;
  BearingTools_typ& t = BearingTools;
  form_->BearingBtn->Down = true;
  t.fromPoint = true;
  t.anchorGeo = MouseAt(kMouseLat, kMouseLon);
  t.cursorGeo = MouseAt(kMouseLat + 0.6 / 60, kMouseLon);
  t.crossPanelShown = true;
  const struct {
    const char* typed;
    const char* left;
    const char* ebl;
  } cases[] = {{"", "", "000.0\xB0"}, {"0", "0", "000.0\xB0"}, {"400", "", "000.0\xB0"}, {"90", "90", "270.0\xB0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    t.crossText = c.typed;
    form_->UpdateCursorBearing(false);
    EXPECT_EQ(t.crossText, c.left);
    EXPECT_EQ(r.txEbl->Caption.get(), c.ebl);
    EXPECT_EQ(r.txVrm->Caption.get(), "0.60");
    EXPECT_EQ(r.btnEblNm->Caption.get(), "NM");
  }
  // Relative to a heading of 20: the cursor bearing 000 reads 340.
  OwnShipState.ownLat = kMouseLat;
  OwnShipState.ownLon = kMouseLon;
  OwnShipState.heading = 20;
  r.cursorRelative = true;
  form_->UpdateCursorBearing(false);
  EXPECT_EQ(r.txCursBrg->Caption.get(), "340.0\xB0");
  form_->BearingBtn->Down = false;
  t = BearingTools_typ{};
}

// ETA and CPA at the pointer: nothing at exactly 1 kn; the time to go from
// the anchor point; the CPA of a point passed abeam.
TEST_F(ChartMouseTest, EtaAndCpaReadouts) {
  CursorReadouts& r = form_->readouts;
  const GeoPoint own = MouseAt(kMouseLat, kMouseLon);
  OwnShipState.ownLat = kMouseLat;
  OwnShipState.ownLon = kMouseLon;
  OwnShipState.ownCog = 0;
  r.EtaPanel->Visible = true;
  r.txEtaEta->Caption = "x";
  OwnShipState.ownSog = 1.0f;
  form_->ShowBearingDistance(own, MouseAt(kMouseLat + 0.5 / 60, kMouseLon), 1);
  EXPECT_EQ(r.txEtaEta->Caption.get(), "x");
  OwnShipState.ownSog = 10;
  BearingTools.fromPoint = true;
  form_->ShowBearingDistance(own, MouseAt(kMouseLat + 5.0 / 60, kMouseLon), 1);
  EXPECT_EQ(r.txEtaEta->Caption.get(), "30 min.");
  form_->ShowBearingDistance(own, MouseAt(kMouseLat + 15.0 / 60, kMouseLon), 1);
  EXPECT_EQ(r.txEtaEta->Caption.get(), "1.5  h.");
  BearingTools.fromPoint = false;
  form_->ShowBearingDistance(own, MouseAt(kMouseLat + 5.0 / 60, kMouseLon), 1);
  EXPECT_EQ(r.txEtaEta->Caption.get().rfind("ETA: ", 0), 0u);
  r.EtaPanel->Visible = false;
  r.CpaPanel->Visible = true;
  // A point 1 NM east of a ship heading north at 10 kn: CPA 1 NM now.
  form_->ShowBearingDistance(own, MouseAt(kMouseLat, kMouseLon + 1.0 / 60 / std::cos(kMouseLat * M_PI / 180)), 1);
  EXPECT_NEAR(std::stod(r.txCpaCpa->Caption.get()), 1.0, 0.011);
  EXPECT_EQ(r.txCpaCpa->Caption.get().substr(4), " NM");
  EXPECT_EQ(r.txCpaTcpa->Caption.get().substr(r.txCpaTcpa->Caption.get().size() - 3), "min");
}

TEST(CursorReadoutTexts, CpaAndTcpa) {
  const struct {
    float cpa;
    const char* text;
  } cpas[] = {{0, "-.-- NM"}, {0.256f, "0.26 NM"}, {999.99f, "999.99 NM"}, {1000, ">1000 NM"}};
  for (const auto& c : cpas) EXPECT_EQ(CpaReadout(c.cpa), c.text) << c.cpa;
  const struct {
    float tcpa;
    const char* text;
  } tcpas[] = {{0, "-.- min"},       {12.34f, "12.3 min"},     {-119.4f, "-119.4 min"}, {119.6f, "2.0 h."},
               {150, "2.5 h."},      {29999.4f, "500.0 h."},   {30000, ">500 h."},      {-45000, "<-500 h."},
               {-29999.6f, "<-500 h."}};
  for (const auto& c : tcpas) EXPECT_EQ(TcpaReadout(c.tcpa), c.text) << c.tcpa;
}

// A longitude crossing from east to west moves the longitude label right
// by 7 pixels once, and back once on the way east.
TEST_F(ChartMouseTest, WestLongitudeShiftsTheLabelOnce) {
  TLabel* lon = form_->readouts.txCursLon;
  const int left = lon->Left;
  const struct {
    double lonDeg;
    int shift;
  } steps[] = {{10, 0}, {-1, 7}, {-2, 7}, {0, 7}, {3, 0}, {4, 0}};
  for (const auto& s : steps) {
    form_->ShowCursorPosition(deg2nrm(s.lonDeg), deg2nrm(kMouseLat));
    EXPECT_EQ(lon->Left.get(), left + s.shift) << s.lonDeg;
  }
  EXPECT_EQ(lon->Caption.get(), FormatLatLon(4 * 600000, true));
}

}  // namespace
}  // namespace kovren

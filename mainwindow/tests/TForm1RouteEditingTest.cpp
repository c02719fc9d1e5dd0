// Route editing overlays on a started window (offscreen), in day, dusk and
// night: the preview of the route being drawn with its number label, the
// waypoint error panel following the route's turn error, the
// critical-point line (not drawn for a stored waypoint number that names
// no waypoint), the position-at-time marker, the waypoint note label and
// the wheel-over sight lines.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "chartview/MapView.h"
#include "mainwindow/BearingTools.h"
#include "mainwindow/ColourScheme.h"
#include "mainwindow/OverlayPass.h"
#include "mainwindow/RouteEditing.h"
#include "mainwindow/TForm1.h"
#include "mainwindow/ToolCommands.h"
#include "mainwindow/ToolPreviews.h"
#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TCanvas.h"
#include "platform/vcl/TCustomControl.h"
#include "platform/vcl/TPanel.h"
#include "platform/zeza/Geodesy.h"
#include "routes/RouteEditorLink.h"
#include "routes/RouteTurnGeometry.h"
#include "routes/TWpDlg.h"
#include "sensors/OutputThreads.h"
#include "routes/LegTimes.h"
#include "shell/GlobalTables.h"
#include "shell/SensorOffsets.h"
#include "shell/Settings.h"
#include "shell/StartupInitialisation.h"
#include "shell/StartupState.h"
#include "weather/SWRoutingManager.h"
#include "weather/forms/TSWRoutingDlg.h"
#include "mainwindow/tests/StartedWindowFixture.h"

namespace kovren {
namespace {

using namespace vcl;
using zeza::s52::Colour;

GeoPoint EditingAt(double lat, double lon) { return GeoPoint{deg2nrm(lon), deg2nrm(lat)}; }

TEST(WaypointNoteTest, FirstLineAtMost80Characters) {
  const struct {
    std::string note, label;
  } cases[] = {{"abc\r\nmore text", "abc"}, {"", ""}, {"harbour entrance", "harbour entrance"},
               {std::string(120, 'x'), std::string(80, 'x')}};
  for (const auto& c : cases) EXPECT_EQ(WaypointNoteLabel(c.note), c.label) << c.note;
}

class RouteEditWindowTest : public testing::StartedWindowTest {
 protected:
  RouteEditWindowTest() : StartedWindowTest("kovren-routeedit") {}
  void SetUp() override {
    RouteEdit = RouteEdit_typ{};
    BearingTools = BearingTools_typ{};
    StartedWindowTest::SetUp();
    if (HasFatalFailure()) return;
    PrimaryRoute = R_typ{};
    ActiveRoute = &PrimaryRoute;
  }
  void TearDown() override {
    RouteEdit = RouteEdit_typ{};
    RouteTimeMarker1Shown = RouteTimeMarker2Shown = false;
    BearingTools = BearingTools_typ{};
    PrimaryRoute = R_typ{};
    StartedWindowTest::TearDown();
  }
  int Count(POINT c, int half, Colour token) { return CountOverlay(c, half, token); }
  void Route(std::initializer_list<GeoPoint> points, int32_t number = 7) {
    R_typ& r = PrimaryRoute;
    r = R_typ{};
    r.number = number;
    r.stdLane = 10;
    r.stdTurn = 20;
    r.stdSpeed = 100;
    for (const GeoPoint& p : points) {
      r.wp[r.count].srcPoint = static_cast<uint16_t>(r.count + 1);
      r.wp[r.count++].pos = p;
    }
    for (int i = 0; i + 1 < r.count; ++i) RhumbBearingDistance(r.wp[i].rlDistance, r.wp[i].course, r.wp[i].pos, r.wp[i + 1].pos);
    for (int i = 0; i < r.count; ++i) ComputeWaypointTurn(i);
  }
};

// Drawing the first leg: the leg to the cursor in PLRTE and the label "2"
// in a DNGHL box at the cursor.
TEST_F(RouteEditWindowTest, PreviewOfTheRouteBeingDrawn) {
  const GeoPoint first = EditingAt(59.0, 10.57), cursor = EditingAt(59.0, 10.63);
  for (int mode : {kColourDay, kColourDusk, kColourNight}) {
    SCOPED_TRACE(mode);
    form_->SetColourMode(mode);
    Route({first, cursor}, 0);
    PrimaryRoute.state = 2;
    RouteEdit.editPointIndex = 1;
    BearingTools.cursorGeo = cursor;
    CursorPixel = Px(cursor);
    BearingTools.anchorPixel = Px(first);
    form_->ShowNewMainFrame();
    const POINT a = Px(first), c = Px(cursor);
    EXPECT_GT(Count(POINT{(a.x + c.x) / 2, a.y}, 40, Colour::PLRTE), 10) << "the leg";
    EXPECT_GT(Count(POINT{c.x + 2, c.y - 6}, 8, Colour::DNGHL), 20) << "the label box";
    EXPECT_GT(Count(POINT{c.x + 2, c.y - 6}, 8, Colour::SNDG2), 3) << "the number";
  }
}

// While the pointer is over the route editor's grid the leg to the cursor
// is left out (the cursor has left the chart); back on the chart the leg
// follows the pointer again.
TEST_F(RouteEditWindowTest, ThePreviewLegIsLeftOutWhileThePointerIsOverTheRouteEditor) {
  const GeoPoint first = EditingAt(59.0, 10.57), cursor = EditingAt(59.0, 10.63);
  Route({first, cursor}, 0);
  PrimaryRoute.state = 2;
  RouteEdit.editPointIndex = 1;
  BearingTools.cursorGeo = cursor;
  BearingTools.anchorPixel = Px(first);
  const POINT a = Px(first), c = Px(cursor);
  const POINT middle{(a.x + c.x) / 2, a.y};
  TWpDlg editor(nullptr);
  editor.Grid->OnMouseMove(editor.Grid, TShiftState(), 5, 5);
  CursorPixel = c;
  form_->ShowNewMainFrame();
  EXPECT_EQ(Count(middle, 40, Colour::PLRTE), 0) << "no leg while the pointer is on the editor";
  CursorPixel = POINT{c.x + 1, c.y};  // the chart's move handler takes a moved pointer only
  form_->MapBoxMouseMove(nullptr, TShiftState(), c.x, c.y);
  form_->ShowNewMainFrame();
  EXPECT_GT(Count(middle, 40, Colour::PLRTE), 10) << "the leg, the pointer back on the chart";
  CursorOwner = 0;
}

// A stored route with a turn that does not fit shows the panel; with the
// turn fixed the next pass hides it; a waypoint with a delay never shows it.
TEST_F(RouteEditWindowTest, WaypointErrorPanelFollowsTheTurnError) {
  ASSERT_NE(form_->WpErrPanel, nullptr);
  Route({EditingAt(59.0, 10.57), EditingAt(59.0, 10.6), EditingAt(59.001, 10.57)});  // a turn back on a short leg
  PrimaryRoute.wp[1].noTurnArc = 1;
  CheckRouteTurnFlags(&PrimaryRoute);
  ASSERT_TRUE(PrimaryRoute.turnWarning);
  form_->ShowNewMainFrame();
  EXPECT_TRUE(form_->WpErrPanel->Visible);
  PrimaryRoute.wp[1].delay = 5;  // a stay: no turn needed
  CheckRouteTurnFlags(&PrimaryRoute);
  form_->ShowNewMainFrame();
  EXPECT_FALSE(form_->WpErrPanel->Visible);
}

// Moving a stored critical-point line: with its waypoint number in the
// route the line is drawn in UINFM; a number that names no waypoint (and
// is no index of it) draws nothing. A new line is 300 pixels long,
// centred on the cursor.
TEST_F(RouteEditWindowTest, CriticalPointLine) {
  Route({EditingAt(59.0, 10.57), EditingAt(59.0, 10.63)});
  const GeoPoint e1 = EditingAt(59.005, 10.59), e2 = EditingAt(59.005, 10.61);
  RouteEdit.storedLat1 = 59.005 * 600000;
  RouteEdit.storedLon1 = static_cast<int32_t>(10.59 * 600000);
  RouteEdit.storedLat2 = 59.005 * 600000;
  RouteEdit.storedLon2 = static_cast<int32_t>(10.61 * 600000);
  RouteEdit.criticalPointMode = 2;
  for (int mode : {kColourDay, kColourNight}) {
    SCOPED_TRACE(mode);
    form_->SetColourMode(mode);
    const POINT mid{(Px(e1).x + Px(e2).x) / 2, Px(e1).y};
    RouteEdit.storedWaypoint = 1;
    form_->ShowNewMainFrame();
    EXPECT_GT(Count(mid, 20, Colour::UINFM), 5) << "stored waypoint 1";
    RouteEdit.storedWaypoint = 99;
    form_->ShowNewMainFrame();
    EXPECT_EQ(Count(mid, 20, Colour::UINFM), 0) << "no waypoint 99";
  }
  RouteEdit.criticalPointMode = 1;
  RouteEdit.criticalPointCourse = 90;
  BearingTools.cursorGeo = EditingAt(59.0, 10.6);
  form_->ShowNewMainFrame();
  EXPECT_NEAR(BearingTools.endPixel.x - BearingTools.anchorPixel.x, 300, 3);
  EXPECT_NEAR((BearingTools.endPixel.x + BearingTools.anchorPixel.x) / 2, Px(EditingAt(59.0, 10.6)).x, 2);
}

// The position-at-time marker of route 1 (symbol 51 in colour 6) at its
// position; a route without a number drops its marker.
TEST_F(RouteEditWindowTest, PositionAtTimeMarker) {
  Route({EditingAt(59.0, 10.57), EditingAt(59.0, 10.63)});
  RouteTimeMarker1Shown = true;
  RouteTimeMarker1 = EditingAt(59.0, 10.6);
  form_->ShowNewMainFrame();
  const POINT p = Px(RouteTimeMarker1);
  EXPECT_GT(Count(POINT{p.x, p.y - 10}, 1, Colour::NINFO) + Count(POINT{p.x, p.y - 10}, 1, Colour::SNDG2), 0);
  PrimaryRoute.number = 0;
  form_->ShowNewMainFrame();
  EXPECT_FALSE(RouteTimeMarker1Shown);
}

// While the weather routing window shows route 2's slot, route 1's marker
// is drawn in colour 7 (SYTRK); with route 1's slot shown, or the window
// closed, in colour 6 (SNDG2).
TEST_F(RouteEditWindowTest, PositionAtTimeMarkerGivesWayToTheRoutingSlotShown) {
  ASSERT_NE(SWRoutingMgr, nullptr);
  Route({EditingAt(59.0, 10.57), EditingAt(59.0, 10.63)});
  RouteTimeMarker1Shown = true;
  RouteTimeMarker1 = EditingAt(59.0, 10.6);
  form_->SetColourMode(kColourDay);
  auto* routing = new TSWRoutingDlg(nullptr);
  SWRoutingDlg = routing;
  const struct Case {
    const char* what;
    bool visible;
    int slot;
    Colour colour;
  } cases[] = {{"window closed", false, 2, Colour::SNDG2},
               {"route 2's slot shown", true, 2, Colour::SYTRK},
               {"route 1's slot shown", true, 1, Colour::SNDG2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    routing->Visible = c.visible;
    SWRoutingMgr->SelectSlot(c.slot);
    form_->ShowNewMainFrame();
    const POINT p = Px(RouteTimeMarker1);
    const Colour other = c.colour == Colour::SNDG2 ? Colour::SYTRK : Colour::SNDG2;
    EXPECT_GT(Count(POINT{p.x - 10, p.y}, 1, c.colour), 0) << "the circle's west side";
    EXPECT_EQ(Count(POINT{p.x - 10, p.y}, 1, other), 0);
  }
  routing->Visible = false;
  SWRoutingMgr->SelectSlot(1);
  SWRoutingDlg = nullptr;
  routing->Free();
}

// The sight lines of a hovered waypoint in NINFO; none from scale level
// 17 or when the wheel-over distance does not fit into the leg.
TEST_F(RouteEditWindowTest, WheelOverSightLines) {
  OwnShipState.positionMode = 2;
  PositionSources[2].pos = EditingAt(59.0, 10.6);
  PositionSources[2].fixWord = 11;
  Route({EditingAt(58.99, 10.57), EditingAt(59.0, 10.6), EditingAt(59.01, 10.63)});
  Settings.wol_dist = 20;  // 0.2 NM
  RouteEdit.hoverWaypoint = 1;
  form_->ShowNewMainFrame();
  form_->UpdateOwnShip();
  TCanvas* c = form_->chartPicture()->overlayBitmap()->Canvas;
  EXPECT_TRUE(DrawWheelOverSightLines(c, 1, 0, 0));
  form_->scaleLevel = 17;
  form_->ShowNewMainFrame();
  EXPECT_FALSE(DrawWheelOverSightLines(c, 1, 0, 0));
  form_->scaleLevel = 8;
  form_->ShowNewMainFrame();
  Settings.wol_dist = 9000;  // 90 NM: longer than the leg
  EXPECT_FALSE(DrawWheelOverSightLines(c, 1, 0, 0));
  Settings.wol_dist = 0;
}

TEST(TypedLineBearingTest, ThreeCharactersAtMost360) {
  const struct {
    const char* text;
    int bearing;
    const char* left;
  } cases[] = {{"---", 0, "---"}, {"90", 90, "90"}, {"180", 180, "180"}, {"400", 0, ""}, {"0909", 90, "0909"}};
  for (const auto& c : cases) {
    std::string text = c.text;
    EXPECT_EQ(TypedLineBearing(&text), c.bearing) << c.text;
    EXPECT_EQ(text, c.left) << c.text;
  }
}

// The tools in progress: a circle being drawn with 90 typed into the cross
// panel runs to the point on 270 (the cursor moves there), in the line
// colour and with a redraw square of 1.5 times its pixel size; a symbol
// being placed sits at the cursor.
TEST_F(RouteEditWindowTest, ToolPreviews) {
  ToolPreview = ToolPreview_typ{};
  const GeoPoint anchor = EditingAt(59.0, 10.6), cursor = EditingAt(59.005, 10.6);  // 0.3 NM north
  for (int mode : {kColourDay, kColourDusk, kColourNight}) {
    SCOPED_TRACE(mode);
    form_->SetColourMode(mode);
    // The line bar's circle tool drawing (the pass takes the previews from
    // the tools' state).
    form_->LineBar->Visible = true;
    ToolEditing.objectEdit = true;
    RouteEdit.lineToolMode = 2;
    RouteEdit.lineKind = 2;  // circle
    RouteEdit.lineColour = 2;
    RouteEdit.editPointIndex = 1;
    BearingTools.anchorGeo = anchor;
    BearingTools.anchorPixel = Px(anchor);
    BearingTools.cursorGeo = cursor;
    CursorPixel = Px(cursor);
    BearingTools.crossText = "90";
    form_->ShowNewMainFrame();
    double d = 0, az = 0;
    InvPosComputation(anchor, BearingTools.cursorGeo, &d, &az);
    EXPECT_NEAR(az * 180 / M_PI, 270, 0.5);
    EXPECT_NEAR(d, 0.3, 0.01);
    EXPECT_LT(CursorPixel.x, Px(anchor).x - 20);
    const POINT a = Px(anchor);
    const int r = std::abs(CursorPixel.x - a.x);
    EXPECT_GT(Count(POINT{a.x, a.y - r}, 2, Colour::UINFB), 0) << "the circle in UINFB";
    EXPECT_LE(RedrawRect.left, a.x - (r * 3) / 2);
    RouteEdit = RouteEdit_typ{};
    form_->LineBar->Visible = false;
    BearingTools.crossText.clear();
    ToolEditing.symbolDraw = true;
    ToolEditing.symbol = 3;
    ToolEditing.symbolColour = 1;
    CursorPixel = Px(cursor);
    form_->ShowNewMainFrame();
    TCanvas* c = form_->chartPicture()->overlayBitmap()->Canvas;
    int changed = 0;
    for (int y = -8; y < 8; ++y)
      for (int x = -8; x < 8; ++x)
        changed += static_cast<TColor>(c->Pixels[CursorPixel.x + x][CursorPixel.y + y]) !=
                   static_cast<TColor>(form_->chartPicture()->chartBitmap()->Canvas->Pixels[CursorPixel.x + x][CursorPixel.y + y]);
    EXPECT_GT(changed, 20) << "the glyph at the cursor";
    ToolEditing = ToolEditing_typ{};
  }
  ToolPreview = ToolPreview_typ{};
}

}  // namespace
}  // namespace kovren

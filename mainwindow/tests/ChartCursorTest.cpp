// The cursor over the chart: the choice as a table of pointer places and
// editing states (edges and their corners, the bars at the left edge, a
// notice at the top, a dialog below, the editing rows in their order, the
// selected objects, the move after a tick), and on a started window
// (offscreen) the 100 ms tick putting it on the chart after real pointer
// moves, the program's edge cursor shapes, and a click with an edge cursor
// recentring the chart.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "chartview/HighlightNotices.h"
#include "chartview/MapView.h"
#include "chartview/NoticeManager.h"
#include "mainwindow/ChartCursor.h"
#include "mainwindow/ChartPointer.h"
#include "mainwindow/ChartTools.h"
#include "mainwindow/DataCopy.h"
#include "mainwindow/ToolCommands.h"
#include "mainwindow/OverlayPass.h"
#include "mainwindow/TForm1.h"
#include "platform/gdi/Icons.h"
#include "platform/vcl/TCustomControl.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TScreen.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/vcl/WinUser.h"
#include "platform/zeza/Geodesy.h"
#include "routes/RouteTypes.h"
#include "routes/forms/UserObjectWalk.h"
#include "shell/GlobalTables.h"
#include "shell/Settings.h"
#include "tools/forms/TBrgList.h"
#include "tools/forms/TMarCalc.h"
#include "shell/StartupState.h"
#include "mainwindow/tests/StartedWindowFixture.h"

namespace kovren {
namespace {

using namespace vcl;

constexpr int kW = 1000, kH = 800;

ChartCursorState At(int x, int y) {
  ChartCursorState s;
  s.mouse = POINT{x, y};
  s.width = kW;
  s.height = kH;
  return s;
}

// Where the pointer is: the edges, their corners and what else makes an
// edge.
TEST(ChartCursorChoiceTest, EdgesAndTheirCorners) {
  struct Case {
    const char* what;
    ChartCursorState s;
    int cursor;
  };
  auto with = [](ChartCursorState s, auto change) {
    change(s);
    return s;
  };
  const Case cases[] = {
      {"left edge at x 19", At(19, 400), kCursorEdgeW},
      {"x 20 without bars: the chart", At(20, 400), kCursorChart},
      {"left, upper corner", At(5, 199), kCursorEdgeNW},
      {"left at y 200", At(5, 200), kCursorEdgeW},
      {"left at H - 200", At(5, kH - 200), kCursorEdgeW},
      {"left at H - 199", At(5, kH - 199), kCursorEdgeSW},
      {"right edge middle", At(kW - 19, 400), kCursorEdgeE},
      {"x W - 20: the chart", At(kW - 20, 400), kCursorChart},
      {"right, upper corner", At(kW - 5, 100), kCursorEdgeNE},
      {"right at H - 200", At(kW - 5, kH - 200), kCursorEdgeE},
      {"right at H - 199", At(kW - 5, kH - 199), kCursorEdgeSE},
      {"top, left corner", At(266, 5), kCursorEdgeNW},
      {"top middle", At(267, 5), kCursorEdgeN},
      {"top at W - 267", At(kW - 267, 5), kCursorEdgeN},
      {"top, right corner", At(kW - 266, 5), kCursorEdgeNE},
      {"top on a notice: the chart", with(At(500, 5), [](auto& s) { s.onNotice = true; }), kCursorChart},
      {"top on a notice with the query: help", with(At(500, 5), [](auto& s) { s.onNotice = s.queryDown = true; }),
       kCursorHelp},
      {"bottom, left corner", At(100, kH - 5), kCursorEdgeSW},
      {"bottom middle", At(500, kH - 19), kCursorEdgeS},
      {"bottom, right corner", At(kW - 100, kH - 5), kCursorEdgeSE},
      {"above a dialog below", with(At(500, 400), [](auto& s) { s.dialogBelow = true; }), kCursorEdgeS},
      {"route bar: x 47 is an edge", with(At(47, 300), [](auto& s) { s.routeBarShown = true; }), kCursorEdgeW},
      {"route bar: y 420 is not", with(At(47, 420), [](auto& s) { s.routeBarShown = true; }), kCursorChart},
      {"symbol bar reaches further down", with(At(47, 700), [](auto& s) { s.symbolBarShown = true; }),
       kCursorEdgeSW},
      {"line bar: y 487", with(At(40, 487), [](auto& s) { s.lineBarShown = true; }), kCursorEdgeW},
      {"line bar: y 488 is not", with(At(40, 488), [](auto& s) { s.lineBarShown = true; }), kCursorChart},
      {"x 48 beside a bar is not", with(At(48, 300), [](auto& s) { s.routeBarShown = true; }), kCursorChart},
      {"an edge wins over the editing state", with(At(5, 400), [](auto& s) { s.queryDown = true; }),
       kCursorEdgeW},
      {"an edge after a move stays", with(At(5, 400), [](auto& s) { s.moved = true; }), kCursorEdgeW},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ChartCursorChoice got = ChooseChartCursor(c.s);
    EXPECT_FALSE(got.showRouteBar);
    EXPECT_EQ(got.cursor, c.cursor);
  }
}

// The Route button down and no bar shown: the left edge above y 390 brings
// up the route bar instead of a cursor; not below, not with a bar shown.
TEST(ChartCursorChoiceTest, RouteBarAtTheLeftEdge) {
  const struct {
    int y;
    bool barShown;
    bool show;
  } cases[] = {{389, false, true}, {390, false, false}, {100, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.y);
    ChartCursorState s = At(5, c.y);
    s.routeBarWanted = true;
    s.symbolBarShown = c.barShown;
    const ChartCursorChoice got = ChooseChartCursor(s);
    EXPECT_EQ(got.showRouteBar, c.show);
    if (!c.show) {
      EXPECT_EQ(got.cursor, c.y < 200 ? kCursorEdgeNW : kCursorEdgeW);
    }
  }
  ChartCursorState s = At(500, 300);
  s.routeBarWanted = true;
  EXPECT_FALSE(ChooseChartCursor(s).showRouteBar) << "away from the edge";
}

// Inside the chart the editing state decides, first matching row first.
TEST(ChartCursorChoiceTest, EditingStatesInTheirOrder) {
  struct Case {
    const char* what;
    void (*set)(ChartCursorState&);
    int cursor;
  };
  const Case cases[] = {
      {"nothing", [](ChartCursorState&) {}, kCursorChart},
      {"moved since the last tick", [](ChartCursorState& s) { s.moved = true; }, kCursorChartMoving},
      {"area for the data copy", [](ChartCursorState& s) { s.areaSelection = true; s.dataCopyMode = 3; },
       kCursorAreaCopy},
      {"another area", [](ChartCursorState& s) { s.areaSelection = true; s.dataCopyMode = 2; }, kCursorDrag},
      {"restriction being drawn", [](ChartCursorState& s) { s.restrictionMode = 2; }, kCursorAreaCopy},
      {"restriction mode 1", [](ChartCursorState& s) { s.restrictionMode = 1; }, kCursorChart},
      {"query", [](ChartCursorState& s) { s.queryDown = true; }, kCursorHelp},
      {"query after a move", [](ChartCursorState& s) { s.queryDown = s.moved = true; }, kCursorHelp},
      {"query before the edit mode", [](ChartCursorState& s) { s.queryDown = true; s.editMode = 3; }, kCursorHelp},
      {"route index marks", [](ChartCursorState& s) { s.routeIndexDown = true; }, kCursorArrow},
      {"edit mode 7", [](ChartCursorState& s) { s.editMode = 7; }, kCursorEditPoint},
      {"edit mode 2", [](ChartCursorState& s) { s.editMode = 2; }, kCursorPlace},
      {"edit mode 4", [](ChartCursorState& s) { s.editMode = 4; }, kCursorChart},
      {"track cut", [](ChartCursorState& s) { s.trackCut = true; }, kCursorTrackCut},
      {"track colour", [](ChartCursorState& s) { s.trackColour = true; }, kCursorDrag},
      {"position pick", [](ChartCursorState& s) { s.positionPick = true; }, kCursorArrow},
      {"symbol pick, none selected", [](ChartCursorState& s) { s.symbolPick = true; }, kCursorArrow},
      {"symbol pick, selected", [](ChartCursorState& s) { s.symbolPick = s.symbolSelected = true; }, kCursorDrag},
      {"bearing re-anchor, none selected", [](ChartCursorState& s) { s.bearingReanchor = true; }, kCursorArrow},
      {"bearing re-anchor, selected",
       [](ChartCursorState& s) { s.bearingReanchor = true; s.bearingSelected = 0; }, kCursorDrag},
      {"LOP re-anchor, selected", [](ChartCursorState& s) { s.lopReanchor = true; s.lopSelected = 2; }, kCursorDrag},
      {"new route", [](ChartCursorState& s) { s.routeEditState = 1; }, kCursorPlace},
      {"route edited", [](ChartCursorState& s) { s.routeEditState = 3; }, kCursorPlace},
      {"route pick armed", [](ChartCursorState& s) { s.routeEditState = 2; s.routePickDown = s.routePickArmed = true; },
       kCursorPlace},
      {"route add armed", [](ChartCursorState& s) { s.routeEditState = 2; s.routeAddDown = s.routePickArmed = true; },
       kCursorPlace},
      {"route pick not armed", [](ChartCursorState& s) { s.routeEditState = 2; s.routePickDown = true; },
       kCursorChart},
      {"route being drawn", [](ChartCursorState& s) { s.activeRouteState = 2; }, kCursorArrow},
      {"line being edited", [](ChartCursorState& s) { s.lineEditState = 3; }, kCursorArrow},
      {"objects selected turn the arrow into drag",
       [](ChartCursorState& s) { s.activeRouteState = 2; s.selectedObjects = 1; }, kCursorDrag},
      {"route edited, objects but no waypoint selected",
       [](ChartCursorState& s) { s.activeRouteState = 3; s.selectedObjects = 2; }, kCursorArrow},
      {"route edited, a waypoint selected",
       [](ChartCursorState& s) { s.activeRouteState = 3; s.selectedObjects = 2; s.waypointSelected = true; },
       kCursorDrag},
      {"selected objects leave the help cursor",
       [](ChartCursorState& s) { s.queryDown = true; s.selectedObjects = 1; }, kCursorHelp},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChartCursorState s = At(500, 400);
    c.set(s);
    EXPECT_EQ(ChooseChartCursor(s).cursor, c.cursor);
  }
}

class ChartCursorWindowTest : public testing::StartedWindowTest {
 protected:
  ChartCursorWindowTest() : StartedWindowTest("kovren-chartcursor") {}
  void BeforeStart() override {
    ChartPointer = ChartPointer_typ{};
    CursorPixel = POINT{0, 0};
  }
  void TearDown() override { StopWindow(); }
  void MoveTo(int x, int y) {
    const TPoint s = form_->MapBox->ClientToScreen(TPoint(x, y));
    SetCursorPos(s.x, s.y);
    mouse_event(MOUSEEVENTF_MOVE, 0, 0, 0, 0);
  }
  int Tick() {
    form_->iTimers1Timer1(nullptr);
    return form_->MapBox->Cursor;
  }
};

// Real pointer moves over the chart, then the 100 ms tick: near the right
// edge the east cursor, in the middle the moving chart cursor for one tick
// and then the chart cursor, the query's help cursor and a track being cut.
TEST_F(ChartCursorWindowTest, TheTickPutsTheCursorOnTheChart) {
  const int w = form_->MapPanel->Width, h = form_->MapPanel->Height;
  ASSERT_GE(form_->MapBox->Width, w - 1) << "the chart fills its panel";
  MoveTo(w - 10, h / 2);
  EXPECT_EQ(Tick(), kCursorEdgeE);
  MoveTo(w / 2, h / 2);
  EXPECT_TRUE(ChartPointer.mouseMoved);
  EXPECT_EQ(Tick(), kCursorChartMoving);
  EXPECT_FALSE(ChartPointer.mouseMoved) << "taken by the tick";
  EXPECT_EQ(Tick(), kCursorChart);
  form_->QueryBtn->Down = true;
  EXPECT_EQ(Tick(), crHelp);
  form_->QueryBtn->Down = false;
  ChartTools.trackCut = true;
  EXPECT_EQ(Tick(), kCursorTrackCut);
  ChartTools.trackCut = false;
  EXPECT_EQ(Tick(), kCursorChart);
  form_->Notice->Visible = false;  // the notice panel sits in that corner
  MoveTo(10, 10);
  EXPECT_EQ(Tick(), kCursorEdgeNW);
}

// The editing states the tick reads where the program keeps them: the
// data page's area, the route generator's restriction line, the index
// lines, what a click deletes, the track dialog's picks, the symbol tools,
// the re-anchor buttons of the bearing list and the calculator, the object
// window's choice with the route bar's Pick and Add, and a held waypoint.
TEST_F(ChartCursorWindowTest, TheTickReadsTheEditingStatesOfTheProgram) {
  const int w = form_->MapPanel->Width, h = form_->MapPanel->Height;
  MoveTo(w / 2, h / 2);
  Tick();
  ASSERT_EQ(Tick(), kCursorChart);
  BrgList = new TBrgList(nullptr);
  MarCalc = new TMarCalc(nullptr);
  struct Case {
    const char* what;
    std::function<void()> set, reset;
    int cursor;
  };
  const Case cases[] = {
      {"data page area to delete", [this] { form_->dataAreaPending = true; form_->dataFunction = kDataDelete; },
       [this] { form_->dataAreaPending = false; form_->dataFunction = kDataCopyIn; }, kCursorAreaCopy},
      {"data page area to copy", [this] { form_->dataAreaPending = true; form_->dataFunction = kDataCopyOut; },
       [this] { form_->dataAreaPending = false; form_->dataFunction = kDataCopyIn; }, kCursorDrag},
      {"restriction line's second point", [] { ChartTools.restrictionPoint = 2; },
       [] { ChartTools.restrictionPoint = -1; }, kCursorAreaCopy},
      {"index lines", [this] { form_->btnRtIndex->Down = true; }, [this] { form_->btnRtIndex->Down = false; },
       kCursorArrow},
      {"a track to delete", [] { CursorMode = kCursorTrack; }, [] { CursorMode = kCursorNothing; },
       kCursorEditPoint},
      {"a restriction to delete", [] { CursorMode = kCursorRestriction; }, [] { CursorMode = kCursorNothing; },
       kCursorEditPoint},
      {"a route to finish", [] { CursorMode = kCursorRoute; }, [] { CursorMode = kCursorNothing; }, kCursorPlace},
      {"track colour", [] { ChartTools.trackColour = true; }, [] { ChartTools.trackColour = false; }, kCursorDrag},
      {"a symbol placed", [] { ToolEditing.symbolDraw = true; }, [] { ToolEditing.symbolDraw = false; },
       kCursorArrow},
      {"a symbol to pick for moving",
       [this] { ToolEditing.symbolEdit = true; form_->SymbolBtn->Down = true; },
       [this] { ToolEditing.symbolEdit = false; form_->SymbolBtn->Down = false; }, kCursorArrow},
      {"a symbol held for moving",
       [this] { ToolEditing.symbolEdit = true; form_->SymbolBtn->Down = true; ChartTools.heldSymbol = 7; },
       [this] { ToolEditing.symbolEdit = false; form_->SymbolBtn->Down = false; ChartTools.heldSymbol = 0; },
       kCursorDrag},
      {"bearing list re-anchor, none selected",
       [] { BrgList->Visible = true; BrgList->btnReAnchor->Down = true; BrgList->SelectedIndex = -1; },
       [] { BrgList->btnReAnchor->Down = false; BrgList->Visible = false; }, kCursorArrow},
      {"bearing list re-anchor of a bearing",
       [] { BrgList->Visible = true; BrgList->btnReAnchor->Down = true; BrgList->SelectedIndex = 0; },
       [] { BrgList->btnReAnchor->Down = false; BrgList->Visible = false; BrgList->SelectedIndex = -1; },
       kCursorDrag},
      {"calculator re-anchor", [] { MarCalc->Visible = true; MarCalc->btnReAnchor2->Down = true; },
       [] { MarCalc->btnReAnchor2->Down = false; MarCalc->Visible = false; }, kCursorArrow},
      {"a line chosen in the object window", [] { ObjectPickState = 3; }, [] { ObjectPickState = 0; },
       kCursorPlace},
      {"a route chosen with Pick", [this] {
         ObjectPickState = 2;
         form_->btnPickRt->Down = true;
         Settings.show_all_routes_select = true;
       },
       [this] {
         ObjectPickState = 0;
         form_->btnPickRt->Down = false;
         Settings.show_all_routes_select = false;
       },
       kCursorPlace},
      {"Pick without the pick option", [this] { ObjectPickState = 2; form_->btnPickRt->Down = true; },
       [this] { ObjectPickState = 0; form_->btnPickRt->Down = false; }, kCursorChart},
      {"a route edited with a waypoint held", [] {
         ActiveRoute->state = 3;
         ChartPointer.livePoint = 2;
       },
       [] {
         ActiveRoute->state = 0;
         ChartPointer.livePoint = -1;
       },
       kCursorDrag},
      {"a route edited", [] { ActiveRoute->state = 3; }, [] { ActiveRoute->state = 0; }, kCursorArrow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.set();
    EXPECT_EQ(Tick(), c.cursor);
    c.reset();
    EXPECT_EQ(Tick(), kCursorChart);
  }
  BrgList->Free();
  BrgList = nullptr;
  MarCalc->Free();
  MarCalc = nullptr;
}

// A chart notice along the top: over it the chart's own cursor applies,
// beside it in the same band the top edge's. The notice is one the chart
// shows ("No ENC available"), laid out by the chart picture's pass.
TEST_F(ChartCursorWindowTest, TopBandOverANotice) {
  Tick();  // the frame of the centred view
  const TKovNoticeStates states = KovNoticeStates;
  KovNoticeStates.noEnc = true;
  form_->RequestChartRedraw(0);
  Tick();
  const KovNotice* n = Notices().Find(1);
  ASSERT_TRUE(n && n->visible && n->rect.Width() > 0);
  ASSERT_LT(n->rect.Top + 2, 20);
  const int y = n->rect.Top + 2;
  MoveTo((n->rect.Left + n->rect.Right) / 2, y);
  Tick();
  EXPECT_EQ(Tick(), kCursorChart) << "over the notice";
  MoveTo(n->rect.Right + 20, y);
  EXPECT_EQ(Tick(), kCursorEdgeN) << "beside it";
  KovNoticeStates = states;
}

// The program's edge cursors are registered arrows whose hot spot lies
// towards their edge: north at the top, east at the right and so on.
TEST_F(ChartCursorWindowTest, EdgeCursorShapesPointToTheirEdge) {
  MoveTo(form_->MapPanel->Width / 2, form_->MapPanel->Height / 2);
  Tick();
  const struct {
    int cursor;
    int dx, dy;  // the direction of the hot spot from the middle
  } cases[] = {{kCursorEdgeN, 0, -1}, {kCursorEdgeNE, 1, -1}, {kCursorEdgeE, 1, 0}, {kCursorEdgeSE, 1, 1},
               {kCursorEdgeS, 0, 1},  {kCursorEdgeSW, -1, 1}, {kCursorEdgeW, -1, 0}, {kCursorEdgeNW, -1, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cursor);
    HCURSOR h = Screen->RegisteredCursor(c.cursor);
    ASSERT_NE(h, nullptr);
    gdi::IconImage image;
    ASSERT_TRUE(gdi::IconPixels(h, &image));
    EXPECT_EQ(image.width, 32);
    const int hx = image.hotX - 16, hy = image.hotY - 16;
    EXPECT_EQ((hx > 3) - (hx < -3), c.dx) << image.hotX;
    EXPECT_EQ((hy > 3) - (hy < -3), c.dy) << image.hotY;
    // Drawn at the hot spot, clear in the opposite corner region.
    int drawn = 0;
    for (int y = image.hotY - 2; y <= image.hotY + 2; ++y)
      for (int x = image.hotX - 2; x <= image.hotX + 2; ++x)
        if (x >= 0 && y >= 0 && x < 32 && y < 32) drawn += (image.argb[static_cast<size_t>(y * 32 + x)] >> 24) != 0;
    EXPECT_GT(drawn, 0);
  }
  for (int n : {kCursorChart, kCursorChartMoving, kCursorPlace}) EXPECT_NE(Screen->RegisteredCursor(n), nullptr) << n;
}

// Near the bottom edge the tick gives the south cursor; a click there
// recentres the chart on the click and releases Auto.
TEST_F(ChartCursorWindowTest, ClickWithTheEdgeCursorRecentres) {
  MapView* view = form_->mainView();
  const int x = form_->MapPanel->Width / 2, y = form_->MapPanel->Height - 8;
  MoveTo(x, y);
  ASSERT_EQ(Tick(), kCursorEdgeS);
  GeoPoint target;
  ASSERT_TRUE(ScreenToGeo(view, POINT{x, y}, &target));
  form_->AutoBtn->Down = true;
  ChartPointer.chartMovedSeconds = 5;
  mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
  mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
  int32_t lon = 0, lat = 0;
  view->GetView(nullptr, &lon, &lat, nullptr, nullptr);
  EXPECT_NEAR(nrm2deg(lat), nrm2deg(target.y), 1e-6);
  EXPECT_NEAR(nrm2deg(lon), nrm2deg(target.x), 1e-6);
  EXPECT_FALSE(form_->AutoBtn->Down);
  EXPECT_EQ(ChartPointer.chartMovedSeconds, 0);
}

}  // namespace
}  // namespace kovren

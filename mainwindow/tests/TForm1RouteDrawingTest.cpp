// Routes 1 and 2 on the main window's chart picture, on a started window
// (offscreen), in day, dusk and night: leg pixels in PLRTE (route 2
// APLRT), the turn arc at the turn radius, lanes at the cross-track limit
// in ARPAT (DNGHL for a leg with a danger), the wheel-over label in NINFO;
// and the leg walk on a plain projection: legs of a whole number of
// sections end, a great-circle leg is a polyline off the rhumb line, and a
// route being drawn takes a leg's course over to the leg after the
// waypoint monitoring heads for.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "chartview/MapView.h"
#include "mainwindow/ColourScheme.h"
#include "mainwindow/OverlayPass.h"
#include "mainwindow/RouteDrawing.h"
#include "mainwindow/TForm1.h"
#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TCanvas.h"
#include "platform/vcl/TCustomControl.h"
#include "platform/zeza/Geodesy.h"
#include "routes/RouteMonitor.h"
#include "routes/RouteTurnGeometry.h"
#include "sensors/OutputThreads.h"
#include "shell/GlobalTables.h"
#include "shell/SensorOffsets.h"
#include "shell/Settings.h"
#include "shell/StartupInitialisation.h"
#include "shell/StartupState.h"
#include "weather/forms/TWeatherDlg2.h"
#include "mainwindow/tests/StartedWindowFixture.h"

namespace kovren {
namespace {

using namespace vcl;
using zeza::s52::Colour;

constexpr double kPi = 3.14159265358979323846;

GeoPoint DrawingAt(double lat, double lon) { return GeoPoint{deg2nrm(lon), deg2nrm(lat)}; }

// A route of the given positions with courses, distances and turns as the
// route editor leaves them.
void MakeRoute(R_typ& r, int32_t number, std::initializer_list<GeoPoint> points) {
  r = R_typ{};
  r.number = number;
  r.stdLane = 10;   // 0.1 NM
  r.stdTurn = 20;   // 0.2 NM
  r.stdSpeed = 120; // 12 kn
  for (const GeoPoint& p : points) r.wp[r.count++].pos = p;
  for (int i = 0; i + 1 < r.count; ++i) ::RhumbBearingDistance(r.wp[i].rlDistance, r.wp[i].course, r.wp[i].pos, r.wp[i + 1].pos);
  R_typ* active = ActiveRoute;
  ActiveRoute = &r;
  for (int i = 0; i < r.count; ++i) ComputeWaypointTurn(i);
  ActiveRoute = active;
}

// Pixels of `colour` within `tol` pixels of the segment a-b.
int ColourNear(TCanvas* c, POINT a, POINT b, TColor colour, int tol, int width, int height) {
  const int steps = std::max(1, std::max(std::abs(b.x - a.x), std::abs(b.y - a.y)));
  int n = 0;
  for (int k = 0; k <= steps; ++k) {
    const int x = a.x + (b.x - a.x) * k / steps, y = a.y + (b.y - a.y) * k / steps;
    for (int dy = -tol; dy <= tol; ++dy)
      for (int dx = -tol; dx <= tol; ++dx) {
        const int px = x + dx, py = y + dy;
        if (px < 0 || py < 0 || px >= width || py >= height) continue;
        n += static_cast<TColor>(c->Pixels[px][py]) == colour;
      }
  }
  return n;
}

class RouteWindowTest : public testing::StartedWindowTest {
 protected:
  RouteWindowTest() : StartedWindowTest("kovren-routes") {}
  void SetUp() override {
    StartWindow();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(ChartsReady);
    CentreMainView();  // scale level 8: the zoom level of 1:50,000
  }
  void TearDown() override {
    PrimaryRoute = R_typ{};
    SecondaryRoute = R_typ{};
    StartedWindowTest::TearDown();
  }
  int Near(TCanvas* c, POINT a, POINT b, Colour token, int tol = 2) {
    TBitmap* bmp = form_->chartPicture()->overlayBitmap();
    return ColourNear(c, a, b, static_cast<TColor>(OverlayColour(token)), tol, bmp->Width, bmp->Height);
  }

};

// Route 1 east then north-east with a danger on its second leg, route 2
// further south, in the three palettes: each shows in its own colours on
// the overlay bitmap and on MapBox.
TEST_F(RouteWindowTest, RoutesShowInThePalettesColours) {
  MakeRoute(PrimaryRoute, 7, {DrawingAt(59.0, 10.56), DrawingAt(59.0, 10.62), DrawingAt(59.025, 10.65)});
  PrimaryRoute.wp[1].dangerFlags = 0x01;
  MakeRoute(SecondaryRoute, 8, {DrawingAt(58.985, 10.56), DrawingAt(58.985, 10.63)});
  Settings.wol_dist = 10;
  for (int mode : {kColourDay, kColourDusk, kColourNight}) {
    SCOPED_TRACE(mode);
    form_->SetColourMode(mode);
    form_->ShowNewMainFrame();
    const float ppm = ChartDisplay.pixelsPerMile;
    ASSERT_GT(ppm, 50);
    ASSERT_LT(ChartDisplay.scaleLevel, 14);
    TBitmap* overlay = form_->chartPicture()->overlayBitmap();
    TCanvas* c = overlay->Canvas;
    for (TCanvas* canvas : {c, static_cast<TCanvas*>(form_->MapBox->Canvas)}) {
      // Route 1's first leg, between its turn points, in PLRTE.
      const POINT a = Px(PrimaryRoute.wp[0].pos), b = Px(PrimaryRoute.wp[1].turnStart);
      EXPECT_GT(Near(canvas, a, b, Colour::PLRTE, 1), 40) << "route 1 leg";
      // Route 2 in APLRT, not PLRTE.
      const POINT a2 = Px(SecondaryRoute.wp[0].pos), b2 = Px(SecondaryRoute.wp[1].pos);
      EXPECT_GT(Near(canvas, a2, b2, Colour::APLRT, 1), 20) << "route 2 leg";
      EXPECT_EQ(Near(canvas, a2, b2, Colour::PLRTE, 0), 0);
    }
    // Lanes at the cross-track limit (0.1 NM) north and south of the first
    // leg in ARPAT; around the second leg (danger found) in DNGHL.
    const int off = static_cast<int>(0.1 * ppm + 0.5);
    const POINT a = Px(PrimaryRoute.wp[0].pos), b = Px(PrimaryRoute.wp[1].turnStart);
    const POINT mid{(a.x + b.x) / 2, (a.y + b.y) / 2};
    EXPECT_GT(Near(c, POINT{mid.x - 30, mid.y - off}, POINT{mid.x + 30, mid.y - off}, Colour::ARPAT), 10);
    EXPECT_GT(Near(c, POINT{mid.x - 30, mid.y + off}, POINT{mid.x + 30, mid.y + off}, Colour::ARPAT), 10);
    EXPECT_EQ(Near(c, POINT{mid.x - 30, mid.y}, POINT{mid.x + 30, mid.y}, Colour::ARPAT, 0), 0);
    const POINT s2 = Px(PrimaryRoute.wp[1].turnEnd), e2 = Px(PrimaryRoute.wp[2].pos);
    const double course2 = PrimaryRoute.wp[1].course * kPi / 180;
    const POINT side{static_cast<int>(std::lround(-std::cos(course2) * off)),
                     static_cast<int>(std::lround(-std::sin(course2) * off))};  // port: course - 90
    const POINT m2{(s2.x + e2.x) / 2, (s2.y + e2.y) / 2};
    EXPECT_GT(Near(c, POINT{m2.x + side.x - 10, m2.y + side.y}, POINT{m2.x + side.x + 10, m2.y + side.y},
                   Colour::DNGHL, 3),
              3)
        << "danger lane";
    // The turn arc at waypoint 1: its middle lies the turn radius from the
    // centre, towards the waypoint.
    const POINT centre = Px(PrimaryRoute.wp[1].turnCentre), wp = Px(PrimaryRoute.wp[1].pos);
    const double r = 0.2 * ppm, d = std::hypot(wp.x - centre.x, wp.y - centre.y);
    const POINT arcMid{centre.x + static_cast<int>(std::lround((wp.x - centre.x) * r / d)),
                       centre.y + static_cast<int>(std::lround((wp.y - centre.y) * r / d))};
    EXPECT_GT(Near(c, arcMid, arcMid, Colour::PLRTE, 2), 0) << "turn arc";
  }
}

// Monitoring on leg 1 with a wheel-over time: the wheel-over line and its
// "WO" label in NINFO beside it; no label while monitoring is off.
TEST_F(RouteWindowTest, WheelOverLabelOnTheCurrentLeg) {
  MakeRoute(PrimaryRoute, 7, {DrawingAt(59.0, 10.56), DrawingAt(59.0, 10.62), DrawingAt(59.025, 10.65), DrawingAt(59.03, 10.7)});
  Settings.wol_dist = 10;
  for (int mode : {kColourDay, kColourNight}) {
    SCOPED_TRACE(mode);
    form_->SetColourMode(mode);
    PrimaryRoute.state = 0;
    form_->ShowNewMainFrame();
    TCanvas* c = form_->chartPicture()->overlayBitmap()->Canvas;
    const POINT wp = Px(PrimaryRoute.wp[1].pos);
    const POINT box0{wp.x - 80, wp.y - 60}, box1{wp.x + 120, wp.y - 60};
    const int before = Near(c, box0, box1, Colour::NINFO, 40);
    PrimaryRoute.state = 1;
    RouteMon.toWaypoint = 2;  // on leg 1
    RouteMon.wheelOverArrivalClock = 1432;  // arrival at the wheel-over 14:32
    form_->ShowNewMainFrame();
    EXPECT_GT(Near(c, box0, box1, Colour::NINFO, 40), before + 10) << "WO label";
    EXPECT_TRUE(RouteDrawState.wheelOver);
    EXPECT_EQ(RouteDrawState.wheelOverTime, 1432);
  }
  RouteMon.toWaypoint = 1;
  RouteMon.wheelOverArrivalClock = -1;
}

// The weather window open over the chart: the lanes give way to it.
TEST_F(RouteWindowTest, LanesGiveWayToTheWeatherWindow) {
  MakeRoute(PrimaryRoute, 7, {DrawingAt(59.0, 10.56), DrawingAt(59.0, 10.62)});
  form_->SetColourMode(kColourDay);
  auto lanePixels = [&] {
    form_->ShowNewMainFrame();
    const int off = static_cast<int>(0.1 * ChartDisplay.pixelsPerMile + 0.5);
    const POINT a = Px(PrimaryRoute.wp[0].pos), b = Px(PrimaryRoute.wp[1].pos);
    const POINT mid{(a.x + b.x) / 2, (a.y + b.y) / 2};
    TCanvas* c = form_->chartPicture()->overlayBitmap()->Canvas;
    return Near(c, POINT{mid.x - 30, mid.y - off}, POINT{mid.x + 30, mid.y - off}, Colour::ARPAT) +
           Near(c, POINT{mid.x - 30, mid.y + off}, POINT{mid.x + 30, mid.y + off}, Colour::ARPAT);
  };
  EXPECT_GT(lanePixels(), 20);
  EXPECT_FALSE(RouteDrawState.weatherWindowShown);
  auto weather = std::make_unique<TWeatherDlg2>(nullptr);
  WeatherDlg2 = weather.get();
  weather->Visible = true;
  EXPECT_EQ(lanePixels(), 0);
  EXPECT_TRUE(RouteDrawState.weatherWindowShown);
  weather->Visible = false;
  EXPECT_GT(lanePixels(), 20);
  WeatherDlg2 = nullptr;
}

// The route check display (route_highlight_always) reaches the leg
// drawing; the legs in view are drawn with it on or off.
TEST_F(RouteWindowTest, RouteCheckDisplayReachesTheLegs) {
  MakeRoute(PrimaryRoute, 7, {DrawingAt(59.0, 10.56), DrawingAt(59.0, 10.62), DrawingAt(59.025, 10.65)});
  form_->SetColourMode(kColourDay);
  const bool setting = Settings.routeHighlightSwitch;
  for (bool display : {true, false}) {
    SCOPED_TRACE(display);
    Settings.routeHighlightSwitch = display;
    form_->ShowNewMainFrame();
    EXPECT_EQ(RouteDrawState.routeCheckDisplay, display);
    TCanvas* c = form_->chartPicture()->overlayBitmap()->Canvas;
    EXPECT_GT(Near(c, Px(PrimaryRoute.wp[0].pos), Px(PrimaryRoute.wp[1].turnStart), Colour::PLRTE, 1), 40);
    EXPECT_GT(Near(c, Px(PrimaryRoute.wp[1].turnEnd), Px(PrimaryRoute.wp[2].pos), Colour::PLRTE, 1), 20);
  }
  Settings.routeHighlightSwitch = setting;
}

// The leg walk on a plain projection (1 NM = 10 pixels at scale level 8,
// 1 NM = 1 pixel at level 15).
class RouteLegWalkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bitmap_.PixelFormat = pf32bit;
    bitmap_.SetSize(1000, 800);
    ChartDisplay = ChartDisplay_typ{};
    ChartDisplay.viewRect = RECT{0, 0, 1000, 800};
    OverlayColours = zeza::s52::DefaultTable(zeza::s52::DAY_BRIGHT);
    RedrawRect = RedrawRect_typ{};
    RouteDrawState = RouteDrawSwitches{};
  }
  void TearDown() override { ChartDisplay = ChartDisplay_typ{}; }
  void Project(float ppm, int level) {
    ChartDisplay.pixelsPerMile = ppm;
    ChartDisplay.scaleLevel = level;
    ChartDisplay.toScreen = [ppm](GeoPoint g, POINT* p) {
      const double n = (nrm2deg(g.y) - 50) * 60, e = (nrm2deg(g.x) - 0) * 60 * std::cos(50 * kPi / 180);
      p->x = 100 + static_cast<int>(std::lround(e * ppm));
      p->y = 700 - static_cast<int>(std::lround(n * ppm));
      return true;
    };
  }
  TBitmap bitmap_;
};

TEST_F(RouteLegWalkTest, LegsOfWholeSectionsEnd) {
  const GeoPoint start = DrawingAt(50, 0);
  struct Case {
    float ppm;
    int level;
    double nm;
    int sections;
  } cases[] = {{10, 8, 20, 1}, {10, 8, 40, 2}, {10, 8, 50, 3}, {1, 15, 200, 1}, {1, 15, 400, 2}};
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::Message() << k.nm << " NM at level " << k.level);
    Project(k.ppm, k.level);
    R_typ r;
    MakeRoute(r, 5, {start, RL_DirPosComputation(start, 0.0, k.nm)});
    r.wp[0].screenX = 100;  // the projection's start pixel
    r.wp[0].screenY = 700;
    r.wp[1].screenX = 100;
    r.wp[1].screenY = 700 - static_cast<int>(k.nm * k.ppm);
    RouteBeingDrawn = &r;
    RouteBeingDrawnIsPrimary = true;
    const LegDrawResult res = DrawRoute(bitmap_.Canvas, 0, false, 0, 0);
    EXPECT_TRUE(res.drawn);
    EXPECT_EQ(res.sections, k.sections);
    EXPECT_FALSE(res.cut);
  }
  EXPECT_EQ(LegSections(20, 1, 900).stepNm, 400);
  EXPECT_EQ(LegSections(20, 1, 900).firstLimit, 300);
  RouteBeingDrawn = nullptr;
}

// A leg whose ends fall on one pixel draws nothing; a short great-circle
// leg falls back to the rhumb line; a long one bends off it.
TEST_F(RouteLegWalkTest, GreatCircleLegsAndPointLegs) {
  Project(0.05f, 20);
  R_typ r;
  MakeRoute(r, 5, {DrawingAt(50, 0), DrawingAt(50, 0.0001)});
  RouteBeingDrawn = &r;
  DrawRouteLegs(bitmap_.Canvas, r, true, 0, 0);
  EXPECT_FALSE(DrawRoute(bitmap_.Canvas, 0, true, 0, 0).drawn);
  EXPECT_FALSE(DrawGreatCircleLegs(bitmap_.Canvas, 0, 0, 0, 2)) << "two points only";
  // 50 N, 0 E to 50 N, 60 E: the great circle runs north of the parallel.
  MakeRoute(r, 5, {DrawingAt(50, 0), DrawingAt(50, 60)});
  r.wp[0].legKind = 1;
  bitmap_.Canvas->Brush->Color = clWhite;
  bitmap_.Canvas->FillRect(TRect(0, 0, 1000, 800));
  DrawRouteLegs(bitmap_.Canvas, r, true, 0, 0);
  POINT mid{};
  ChartDisplay.toScreen(DrawingAt(50, 30), &mid);
  const TColor plrte = static_cast<TColor>(OverlayColour(Colour::PLRTE));
  int onParallel = 0, north = 0;
  for (int dy = -2; dy <= 2; ++dy) onParallel += static_cast<TColor>(bitmap_.Canvas->Pixels[mid.x][mid.y + dy]) == plrte;
  for (int y = 0; y < mid.y - 3; ++y) north += static_cast<TColor>(bitmap_.Canvas->Pixels[mid.x][y]) == plrte;
  EXPECT_EQ(onParallel, 0);
  EXPECT_GT(north, 0);
  RouteBeingDrawn = nullptr;
}

// North, east, north-east: only a route being drawn (state 2) has the course of
// the leg into the waypoint monitoring heads for copied to the leg after
// it; the other legs keep theirs.
TEST_F(RouteLegWalkTest, RouteBeingDrawnCarriesTheCourseOnPastTheApproachedWaypoint) {
  Project(10, 8);
  const struct Case {
    int32_t state;
    int approached;
    int changedWaypoint;  // -1 none
  } cases[] = {{2, 1, 1}, {2, 2, 2}, {2, 3, 3}, {2, 0, -1}, {2, -1, -1}, {1, 1, -1}, {3, 1, -1}, {0, 2, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "state " << c.state << ", heading for " << c.approached);
    R_typ r;
    MakeRoute(r, 5, {DrawingAt(50, 0), DrawingAt(50.1, 0), DrawingAt(50.1, 0.2), DrawingAt(50.2, 0.4)});
    r.state = c.state;
    float before[4];
    for (int k = 0; k < 4; ++k) before[k] = r.wp[k].course;
    ASSERT_NEAR(before[0], 0, 0.01);
    ASSERT_NEAR(before[1], 90, 0.01);
    RouteDrawState.approachedWaypoint = c.approached;
    DrawRouteLegs(bitmap_.Canvas, r, true, 0, 0);
    for (int k = 0; k < 4; ++k) {
      SCOPED_TRACE(k);
      EXPECT_EQ(r.wp[k].course, k == c.changedWaypoint ? before[k - 1] : before[k]);
    }
  }
  RouteDrawState = RouteDrawSwitches{};
}

// The weather window takes the course labels away on the smaller scales
// (level 16 and up), either weather window the direction arrows there and
// the lanes everywhere.
TEST_F(RouteLegWalkTest, WeatherWindowsGiveWayOnTheChart) {
  const struct Case {
    const char* what;
    bool window, routing;
    int level;
    bool label, arrow, lanes;
  } cases[] = {
      {"no weather window", false, false, 8, true, true, true},
      {"no weather window, level 16", false, false, 16, true, true, true},
      {"weather window", true, false, 8, true, true, false},
      {"weather window, level 16", true, false, 16, false, false, false},
      {"weather routing window", false, true, 8, true, true, false},
      {"weather routing window, level 16", false, true, 16, true, false, false},
      {"both, level 16", true, true, 16, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Project(10, c.level);
    R_typ r;
    MakeRoute(r, 5, {DrawingAt(50, 0), DrawingAt(50.4, 0)});  // 24 NM, 240 pixels
    ProjectRouteWaypoints(r);
    RouteBeingDrawn = &r;
    RouteBeingDrawnIsPrimary = true;
    RouteDrawState = RouteDrawSwitches{};
    RouteDrawState.trackControl = true;
    RouteDrawState.weatherWindowShown = c.window;
    RouteDrawState.weatherRoutingShown = c.routing;
    const LegDrawResult res = DrawRoute(bitmap_.Canvas, 0, true, 0, 0);
    EXPECT_TRUE(res.drawn);
    EXPECT_EQ(res.courseLabel, c.label);
    EXPECT_EQ(res.arrow, c.arrow);
    EXPECT_EQ(res.lanes, c.lanes);
  }
  RouteBeingDrawn = nullptr;
  RouteDrawState = RouteDrawSwitches{};
}

// With the route check display on, a leg other than the current one is
// left out when its area (turn start, waypoint, turn end, next turn start)
// misses the view. Zoomed in, the whole view can lie inside a wide turn's
// area (the turn arc runs through it), or show only a lane of the leg:
// the leg is drawn then.
TEST_F(RouteLegWalkTest, LegsOutsideTheViewAreLeftOutWithTheRouteCheckDisplay) {
  // North-east 30 NM to the corner, south-east 30 NM on; a turn radius of
  // 20 NM puts the arc's middle 21.7 NM north of the first waypoint's
  // parallel. 100 pixels a NM: the view is 10 by 8 NM.
  const double k = 60 * std::cos(50 * kPi / 180);
  auto at = [k](double eastNm, double northNm) { return DrawingAt(50 + northNm / 60, eastNm / k); };
  const struct Case {
    const char* what;
    double centreEast, centreNorth;  // NM
    int16_t lane;                    // 0.01 NM
    bool display;
    bool drawn, lanes;
  } cases[] = {
      {"the view inside the turn's area", 0, 20, 10, true, true, true},
      {"the view on the leg", 20, 10, 10, true, true, true},
      // The second leg's port lane, 10 NM north-east of it.
      {"the view on a lane only", 22, 22, 1000, true, true, true},
      {"the view south of it all", 0, -20, 10, true, false, false},
      {"south of it all, the display off", 0, -20, 10, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChartDisplay.pixelsPerMile = 100;
    ChartDisplay.scaleLevel = 8;
    ChartDisplay.toScreen = [k, c](GeoPoint g, POINT* p) {
      const double n = (nrm2deg(g.y) - 50) * 60, e = nrm2deg(g.x) * k;
      p->x = 500 + static_cast<int>(std::lround((e - c.centreEast) * 100));
      p->y = 400 - static_cast<int>(std::lround((n - c.centreNorth) * 100));
      return true;
    };
    R_typ r;
    MakeRoute(r, 5, {at(-30, 0), at(0, 30), at(30, 0)});
    r.stdTurn = 2000;
    r.stdLane = c.lane;
    R_typ* active = ActiveRoute;
    ActiveRoute = &r;
    for (int i = 0; i < r.count; ++i) ComputeWaypointTurn(i);
    ActiveRoute = active;
    ProjectRouteWaypoints(r);
    RouteBeingDrawn = &r;
    RouteBeingDrawnIsPrimary = true;
    RouteDrawState = RouteDrawSwitches{};
    RouteDrawState.routeCheckDisplay = c.display;
    const LegDrawResult res = DrawRoute(bitmap_.Canvas, 1, true, 0, 0);
    EXPECT_EQ(res.drawn, c.drawn);
    EXPECT_EQ(res.turnArc, c.drawn);
    EXPECT_EQ(res.lanes, c.lanes);
  }
  RouteBeingDrawn = nullptr;
  RouteDrawState = RouteDrawSwitches{};
}

}  // namespace
}  // namespace kovren

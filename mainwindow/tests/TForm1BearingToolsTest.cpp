// Bearing tool, EBL, VRM and range rings: the ring's points on a plain
// projection (1 NM = 100 pixels), the typed number of the cross panel, and
// on a started window (offscreen) in day, dusk and night the EBL and VRM
// in NINFO, the VRM hidden from scale level 18 while the EBL stays.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "chartview/MapView.h"
#include "mainwindow/BearingTools.h"
#include "mainwindow/ChartTools.h"
#include "mainwindow/ColourScheme.h"
#include "mainwindow/OverlayPass.h"
#include "mainwindow/TForm1.h"
#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TCanvas.h"
#include "platform/vcl/TCustomControl.h"
#include "platform/zeza/Geodesy.h"
#include "sensors/OutputThreads.h"
#include "shell/GlobalTables.h"
#include "shell/SensorOffsets.h"
#include "shell/Settings.h"
#include "shell/StartupInitialisation.h"
#include "shell/StartupState.h"
#include "mainwindow/tests/StartedWindowFixture.h"

namespace kovren {
namespace {

using namespace vcl;
using zeza::s52::Colour;

constexpr double kLat = 59.0, kLon = 10.0;

GeoPoint At(double lat, double lon) { return GeoPoint{deg2nrm(lon), deg2nrm(lat)}; }

class RangeRingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bitmap_.PixelFormat = pf32bit;
    bitmap_.SetSize(1000, 800);
    ChartDisplay = ChartDisplay_typ{};
    ChartDisplay.viewRect = RECT{0, 0, 1000, 800};
    ChartDisplay.pixelsPerMile = 100;
    ChartDisplay.toScreen = [](GeoPoint g, POINT* p) {
      const double n = (nrm2deg(g.y) - kLat) * 60, e = (nrm2deg(g.x) - kLon) * 60 * std::cos(kLat * M_PI / 180);
      p->x = 500 + static_cast<int>(std::lround(e * 100));
      p->y = 400 - static_cast<int>(std::lround(n * 100));
      return true;
    };
    ChartDisplay.fromScreen = [](POINT p, GeoPoint* g) {
      const double n = (400 - p.y) / 100.0, e = (p.x - 500) / 100.0;
      *g = At(kLat + n / 60, kLon + e / 60 / std::cos(kLat * M_PI / 180));
      return true;
    };
    OverlayColours = zeza::s52::DefaultTable(zeza::s52::DAY_BRIGHT);
    DragOffset = POINT{0, 0};
    RedrawRect = RedrawRect_typ{};
  }
  void TearDown() override { ChartDisplay = ChartDisplay_typ{}; }
  TBitmap bitmap_;
};

// Centre in view: 73 points 5 degrees apart on the radius, the first
// opposite the given bearing and repeated last (a closed 72-sided ring).
TEST_F(RangeRingTest, RingAroundAPointInViewIs72Segments) {
  const std::vector<POINT> pts = DrawRangeRing(bitmap_.Canvas, At(kLat, kLon), 30, 2.0);
  ASSERT_EQ(pts.size(), 73u);
  EXPECT_EQ(pts.front().x, pts.back().x);
  EXPECT_EQ(pts.front().y, pts.back().y);
  for (const POINT& p : pts) EXPECT_NEAR(std::hypot(p.x - 500, p.y - 400), 200, 2.5);
  // Bearing 210 first: south-west of the centre.
  EXPECT_LT(pts[0].x, 500);
  EXPECT_GT(pts[0].y, 400);
  EXPECT_NEAR(std::atan2(pts[0].x - 500.0, 400.0 - pts[0].y) * 180 / M_PI + 360, 210, 1.5);
  // Centre far outside (20 NM west): only the visible sector, at least 9
  // segments, every point near the view.
  const GeoPoint far = At(kLat, kLon - 20.0 / 60 / std::cos(kLat * M_PI / 180));
  const std::vector<POINT> sector = DrawRangeRing(bitmap_.Canvas, far, 0, 22.0);
  EXPECT_GE(sector.size(), 10u);
  EXPECT_LT(sector.size(), 181u);
  for (const POINT& p : sector) EXPECT_GT(p.x, -200);
}

// Pixels of `colour` within 2 pixels of the point `d` pixels from `from`
// along the screen bearing `deg`.
int AlongLine(TBitmap& b, POINT from, double deg, int d, TColor colour) {
  const int x = from.x + static_cast<int>(std::sin(deg * M_PI / 180) * d);
  const int y = from.y - static_cast<int>(std::cos(deg * M_PI / 180) * d);
  int n = 0;
  for (int yy = y - 2; yy <= y + 2; ++yy)
    for (int xx = x - 2; xx <= x + 2; ++xx) n += b.Canvas->Pixels[xx][yy] == colour;
  return n;
}

// The camera on the chart: without a camera head (or while the camera
// follows, state 7) the aim line to the own ship; with a field of view
// (states 3 and 7) two lines at the camera's bearing plus and minus half
// of it; nothing with the control off or from zoom level 14.
TEST_F(RangeRingTest, CameraAimLineAndFieldOfView) {
  OwnShipPixel = POINT{500, 400};
  CursorPixel = POINT{900, 700};
  struct Case {
    const char* what;
    bool control, controller;
    int state, level;
    bool aimLine, view;
  } const cases[] = {
      {"no camera head", true, false, 0, 8, true, false},  {"a head, no field of view", true, true, 2, 8, false, false},
      {"field of view", true, true, 3, 8, false, true},     {"following", true, true, 7, 8, true, true},
      {"control off", false, false, 7, 8, false, false},     {"level 14", true, false, 7, 14, false, false},
  };
  const TColor ninfo = static_cast<TColor>(OverlayColour(Colour::NINFO));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bitmap_.Canvas->Brush->Color = clWhite;
    bitmap_.Canvas->Brush->Style = bsSolid;
    bitmap_.Canvas->FillRect(TRect(0, 0, 1000, 800));
    CameraView = CameraView_typ{};
    CameraView.control = c.control;
    CameraView.controller = c.controller;
    CameraView.state = c.state;
    CameraView.aimPixel = POINT{500, 150};  // 250 pixels north
    CameraView.direction = 90;
    CameraView.fieldOfView = 40;
    ChartDisplay.scaleLevel = c.level;
    OverlayPassContext ctx;
    ctx.bitmap = &bitmap_;
    ctx.canvas = bitmap_.Canvas;
    RunOverlayLayers(BearingToolLayers(), ctx);
    int aim = 0;
    for (int d = 60; d <= 180; d += 10) aim += AlongLine(bitmap_, OwnShipPixel, 0, d, ninfo) > 0;
    const int label = [&] {
      int n = 0;
      for (int y = 140; y < 165; ++y)
        for (int x = 480; x < 540; ++x) n += bitmap_.Canvas->Pixels[x][y] == ninfo;
      return n;
    }();
    int view = 0;
    for (double deg : {70.0, 110.0})
      for (int d = 100; d <= 300; d += 50) view += AlongLine(bitmap_, OwnShipPixel, deg, d, ninfo) > 0;
    if (c.aimLine) {
      EXPECT_GE(aim, 7) << "a dash-dot line";
      EXPECT_GT(label, 15) << "\"CAM\"";
    } else {
      EXPECT_EQ(aim + label, 0);
    }
    EXPECT_EQ(view, c.view ? 10 : 0);
    EXPECT_EQ(AlongLine(bitmap_, OwnShipPixel, 90, 200, ninfo), 0) << "nothing along the bearing itself";
  }
  CameraView = CameraView_typ{};
}

// While the second point of a restriction line is picked, a red line of
// width 4 runs from its first point to the pointer.
TEST_F(RangeRingTest, MeasuringLineWhileTheSecondPointIsPicked) {
  BearingTools.anchorPixel = POINT{200, 300};
  CursorPixel = POINT{600, 300};
  for (int step : {1, 2}) {
    SCOPED_TRACE(step);
    bitmap_.Canvas->Brush->Color = clWhite;
    bitmap_.Canvas->Brush->Style = bsSolid;
    bitmap_.Canvas->FillRect(TRect(0, 0, 1000, 800));
    ChartTools.restrictionPoint = step;
    OverlayPassContext ctx;
    ctx.bitmap = &bitmap_;
    ctx.canvas = bitmap_.Canvas;
    RunOverlayLayers(BearingToolLayers(), ctx);
    int red = 0;
    for (int y = 295; y <= 305; ++y) red += bitmap_.Canvas->Pixels[400][y] == static_cast<TColor>(255);
    EXPECT_EQ(red, step == 2 ? 4 : 0);
  }
  ChartTools.restrictionPoint = -1;
  BearingTools = BearingTools_typ{};
}

TEST(CrossPanelTest, TypedNumberAbove360IsCleared) {
  const struct {
    const char* text;
    double value;
    const char* left;
  } cases[] = {{"90", 90, "90"}, {"360", 360, "360"}, {"400", 0, ""}, {"", 0, ""}, {"abc", 0, "abc"}};
  for (const auto& c : cases) {
    std::string text = c.text;
    EXPECT_EQ(TakeCrossPanelNumber(&text), c.value) << c.text;
    EXPECT_EQ(text, c.left) << c.text;
  }
}

class BearingWindowTest : public testing::StartedWindowTest {
 protected:
  BearingWindowTest() : StartedWindowTest("kovren-bearing") {}
  void SetUp() override {
    BearingTools = BearingTools_typ{};
    StartedWindowTest::SetUp();
  }
  void TearDown() override {
    BearingTools = BearingTools_typ{};
    StartedWindowTest::TearDown();
  }
  int Ninfo(POINT c, int half) { return CountOverlay(c, half, Colour::NINFO); }
};

TEST_F(BearingWindowTest, EblAndVrmInNinfoVrmHiddenFromLevel18) {
  OwnShipState.positionMode = 2;
  PositionSources[2].pos = At(59.0, 10.6);
  PositionSources[2].fixWord = 11;
  BearingTools.eblShown[0] = true;
  BearingTools.eblBearing[0] = 90;
  BearingTools.vrmShown[0] = true;
  BearingTools.vrmRange[0] = 1.0;
  for (int mode : {kColourDay, kColourDusk, kColourNight}) {
    SCOPED_TRACE(mode);
    form_->SetColourMode(mode);
    form_->scaleLevel = 8;
    form_->ShowNewMainFrame();
    form_->UpdateOwnShip();
    const POINT ship = OwnShipPixel;
    const int r = static_cast<int>(ChartDisplay.pixelsPerMile + 0.5);
    ASSERT_GT(r, 60);
    EXPECT_GT(Ninfo(POINT{ship.x, ship.y - r}, 3), 0) << "VRM north";
    EXPECT_GT(Ninfo(POINT{ship.x - r, ship.y}, 3), 0) << "VRM west";
    EXPECT_GT(Ninfo(POINT{ship.x + r / 2, ship.y}, 12), 0) << "EBL east";
    EXPECT_EQ(Ninfo(POINT{ship.x - r / 2, ship.y}, 3), 0) << "nothing west inside the ring";
    form_->scaleLevel = 18;
    form_->ShowNewMainFrame();
    form_->UpdateOwnShip();
    EXPECT_EQ(Ninfo(POINT{ship.x, ship.y - r}, 3), 0) << "VRM hidden at level 18";
    EXPECT_GT(Ninfo(POINT{ship.x + r / 2, ship.y}, 12), 0) << "EBL kept";
  }
}

// The bearing tool from a point to the cursor with 90 typed into the cross
// panel: the end lies at the cursor's distance on bearing 270 (the typed
// bearing is the bearing to the start); 400 is cleared and the end stays
// at the cursor.
TEST_F(BearingWindowTest, TypedBearingOfTheBearingTool) {
  OwnShipState.positionMode = 2;
  PositionSources[2].pos = At(59.0, 10.6);
  PositionSources[2].fixWord = 11;
  form_->ShowNewMainFrame();
  form_->UpdateOwnShip();
  BearingTools_typ& t = BearingTools;
  t.bearingButton = true;
  t.fromPoint = true;
  t.anchorGeo = At(59.0, 10.6);
  GeoToScreen(form_->mainView(), t.anchorGeo, &t.anchorPixel);
  t.cursorGeo = At(59.01, 10.6);  // 0.6 NM north
  GeoToScreen(form_->mainView(), t.cursorGeo, &CursorPixel);
  t.crossPanelShown = true;
  t.crossText = "90";
  form_->DrawOverlays(false);
  double d = 0, az = 0;
  InvPosComputation(t.anchorGeo, t.endGeo, &d, &az);
  EXPECT_NEAR(d, 0.6, 0.01);
  EXPECT_NEAR(az * 180 / M_PI, 270, 0.5);
  EXPECT_LT(t.endPixel.x, t.anchorPixel.x - 40);
  t.crossText = "400";
  form_->DrawOverlays(false);
  EXPECT_EQ(t.crossText, "");
  EXPECT_EQ(t.endPixel.x, CursorPixel.x);
  EXPECT_EQ(t.endPixel.y, CursorPixel.y);
}

}  // namespace
}  // namespace kovren

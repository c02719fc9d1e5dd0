// The info overlay pass on a started window (offscreen), on the chart
// picture, with each palette's own colours: the depth unit label at the
// bottom right corner, the latitude scale bar, the anchor watch circle, the
// weather areas' hatching only at 1:500,000 and smaller, the simulator's
// letter, quick passes (dragging) without label, bar, arrow or notices,
// route 1's length and a pending route check; the weather hatching of an
// area across the chart's edge on a plain bitmap.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <thread>
#include <tuple>

#include "chartview/DisplayPresets.h"
#include "chartview/MapView.h"
#include "chartview/NoticeManager.h"
#include "chartview/TMapConfig.h"
#include "mainwindow/BearingTools.h"
#include "mainwindow/MarkedPosition.h"
#include "mainwindow/ColourScheme.h"
#include "mainwindow/InfoOverlay.h"
#include "mainwindow/NavtexMarks.h"
#include "mainwindow/OverlayPass.h"
#include "mainwindow/TForm1.h"
#include "mainwindow/RouteEditing.h"
#include "mainwindow/ToolPreviews.h"
#include "mainwindow/UserObjects.h"
#include "mainwindow/WeatherDownloadFrames.h"
#include "platform/util/FileIo.h"
#include "platform/vcl/Legibility.h"
#include "platform/util/MainThread.h"
#include "platform/util/Paths.h"
#include "platform/util/Ticks.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TCanvas.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TCustomControl.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/zeza/Geodesy.h"
#include "routes/RouteTypes.h"
#include "sensors/OutputThreads.h"
#include "shell/GlobalTables.h"
#include "shell/NavtexStore.h"
#include "shell/RhumbBearingDistance.h"
#include "shell/Settings.h"
#include "shell/SimulatorState.h"
#include "shell/StartupInitialisation.h"
#include "shell/StartupState.h"
#include "mainwindow/tests/StartedWindowFixture.h"
#include "testsupport/TempFolder.h"
#include "tools/forms/TPositionDlg.h"

namespace kovren {

void MarkActiveRouteForCheck();

namespace {

using namespace vcl;
using zeza::s52::Colour;

GeoPoint OverlayAt(double lat, double lon) { return GeoPoint{deg2nrm(lon), deg2nrm(lat)}; }

TColor Token(int c) { return static_cast<TColor>(OverlayColour(c)); }

// Pixels of `colour` in the rectangle (clipped to the bitmap).
int CountIn(TBitmap* b, RECT r, TColor colour) {
  int n = 0;
  for (int y = std::max<int>(0, r.top); y < std::min<int>(b->Height, r.bottom); ++y)
    for (int x = std::max<int>(0, r.left); x < std::min<int>(b->Width, r.right); ++x)
      n += static_cast<TColor>(b->Canvas->Pixels[x][y]) == colour;
  return n;
}

// Pixels that differ between two bitmaps of one size in the rectangle.
int DifferIn(TBitmap* a, TBitmap* b, RECT r) {
  int n = 0;
  for (int y = std::max<int>(0, r.top); y < std::min<int>(a->Height, r.bottom); ++y)
    for (int x = std::max<int>(0, r.left); x < std::min<int>(a->Width, r.right); ++x)
      n += a->Canvas->Pixels[x][y] != b->Canvas->Pixels[x][y];
  return n;
}

class InfoOverlayWindowTest : public testing::StartedWindowTest {
 protected:
  InfoOverlayWindowTest() : StartedWindowTest("kovren-infooverlay") {}
  void SetUp() override {
    StartWindow();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(ChartsReady);
    Scale(50000, 8);
  }
  void TearDown() override {
    PrimaryRoute = R_typ{};
    SecondaryRoute = R_typ{};
    ActiveRoute = &PrimaryRoute;
    Settings.anchor_mode = 0;
    Settings.anchor_up = false;
    Settings.pres_mode = 0;
    AnchorWatchLink = AnchorWatchHooks{};
    WeatherDownloadFrames = WeatherDownloadFrames_typ{};
    SimulatorMode = false;
    StopWindow();
  }
  void Scale(double scale, int level, double rotation = 0) {
    MapView* view = form_->mainView();
    view->BeginUpdate();
    GeoPoint centre = OverlayAt(59.0, 10.6);
    view->CenterAt(&centre);
    view->SetScale(scale, 0);
    view->SetRotation(rotation);
    view->EndUpdate(false);
    form_->scaleLevel = level;
  }
  // The main view draws on its own thread: a new chart picture is made
  // from a frame of the view's present size, scale and palette.
  void ShowNewFrame() {
    MapView* view = form_->mainView();
    view->Refresh();
    WaitForMainFrame();
    form_->ShowNewMainFrame();
  }
  TBitmap* Chart() { return form_->chartPicture()->chartBitmap(); }
  // The clean chart (the view's scene) in `out`, the size of the picture.
  void CleanChart(TBitmap* out) {
    out->PixelFormat = pf32bit;
    out->SetSize(Chart()->Width, Chart()->Height);
    form_->mainView()->Paint(out->Canvas->Handle);
  }

};

// The depth unit label sits in the chart's bottom right corner, SNDG2 on
// the button face; a quick pass (the chart being dragged) leaves out the
// label, the scale bar and the north arrow and hides every notice.
TEST_F(InfoOverlayWindowTest, QuickPassLeavesOutLabelBarArrowAndNotices) {
  Settings.pres_mode = 1;  // the north arrow is the program's own presentation's
  CurrentMapConfig->SetBool(kCfgGridLines, true);
  form_->rbBase->Checked = false;
  const int panel = form_->MainPanel->Visible ? form_->MainPanel->Left.get() : form_->ClientWidth.get();
  const int right = std::min<int>(panel - form_->MapPanel->Left, form_->MapBox->Width);
  const int bottom = form_->MapPanel->Height;
  const RECT corner{right - 90, bottom - 45, right, bottom}, bar{0, 0, 20, bottom}, arrow{5, 5, 95, 95};
  for (int mode : {kColourDay, kColourDusk, kColourNight}) {
    SCOPED_TRACE(mode);
    form_->SetColourMode(mode);
    ShowNewFrame();
    TBitmap clean, quick, full;
    CleanChart(&clean);
    CleanChart(&quick);
    CleanChart(&full);
    Notices().Show(15);
    form_->DrawInfoOverlay(quick.Canvas, true);
    for (const KovNotice& n : Notices().Notices()) EXPECT_FALSE(n.visible) << "notice " << n.key;
    EXPECT_EQ(DifferIn(&clean, &quick, corner), 0) << "no depth label";
    EXPECT_EQ(DifferIn(&clean, &quick, bar), 0) << "no scale bar";
    EXPECT_EQ(DifferIn(&clean, &quick, arrow), 0) << "no north arrow";
    form_->DrawInfoOverlay(full.Canvas, false);
    // SNDG2, moved away from the face where the two are close (dusk, night).
    const TColor text = static_cast<TColor>(vcl::WithContrast(static_cast<COLORREF>(ColorToRGB(Token(Colour::SNDG2))),
                                                              ColorToRGB(clBtnFace), 4.5));
    EXPECT_GT(CountIn(&full, corner, text), 10) << "the label's text";
    EXPECT_GT(CountIn(&full, corner, static_cast<TColor>(ColorToRGB(clBtnFace))), 100) << "its box";
    EXPECT_GT(DifferIn(&clean, &full, bar), 50);
    EXPECT_GT(CountIn(&full, arrow, Token(Colour::DNGHL)), 20);
  }
}

// OverlayAt level 8 on a north-up chart the bar at the left edge alternates
// DNGHL and window-coloured segments of one minute of latitude (a mile);
// on a turned chart the segments are stacked from 30 pixels above the
// bottom; with course-up display the view's own indicator is drawn instead.
TEST_F(InfoOverlayWindowTest, LatitudeScaleBarOfMileSegments) {
  CurrentMapConfig->SetBool(kCfgGridLines, true);
  form_->rbBase->Checked = false;
  const int column = 7 + 2;
  for (double rotation : {0.0, 30.0}) {
    SCOPED_TRACE(rotation);
    Scale(50000, 8, rotation);
    ShowNewFrame();
    TBitmap* chart = Chart();
    const TColor red = Token(Colour::DNGHL), white = static_cast<TColor>(ColorToRGB(clWindow));
    // The runs of one colour up the bar's middle column.
    std::vector<int> runs;
    TColor last = 0;
    int length = 0;
    const int bottom = chart->Height - 1 - (rotation == 0 ? 0 : 30);
    for (int y = bottom; y >= 0; --y) {
      const TColor c = static_cast<TColor>(chart->Canvas->Pixels[column][y]);
      ASSERT_TRUE(c == red || c == white) << "y " << y;
      if (c != last && length > 0) {
        runs.push_back(length);
        length = 0;
      }
      last = c;
      ++length;
    }
    ASSERT_GE(runs.size(), 4u);
    // Whole segments (not the first or last, cut by the edges): a mile.
    for (size_t k = 1; k + 1 < runs.size(); ++k)
      EXPECT_NEAR(runs[k], ChartDisplay.pixelsPerMile, ChartDisplay.pixelsPerMile * 0.03 + 2) << k;
  }
  Scale(50000, 8);
  ShowNewFrame();
  ChartDisplay.courseUp = true;
  TBitmap bar, clean;
  CleanChart(&bar);
  CleanChart(&clean);
  form_->DrawScaleBar(bar.Canvas);
  EXPECT_EQ(CountIn(&bar, RECT{7, 0, 13, bar.Height - 40}, Token(Colour::DNGHL)), 0) << "no latitude bar course up";
  EXPECT_GT(DifferIn(&clean, &bar, RECT{0, bar.Height / 2, 40, bar.Height}), 20) << "the view's indicator";
  ChartDisplay.courseUp = false;
}

// A plain projection for the pure drawing pieces.
class PlainCanvasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bitmap_.PixelFormat = pf32bit;
    bitmap_.SetSize(400, 300);
    bitmap_.Canvas->Brush->Color = clWhite;
    bitmap_.Canvas->Brush->Style = bsSolid;
    bitmap_.Canvas->FillRect(TRect(0, 0, 400, 300));
    OverlayColours = zeza::s52::DefaultTable(zeza::s52::DAY_BRIGHT);
  }
  TBitmap bitmap_;
};

// The hatching of each area kind, plain and across the chart's east-west
// edge (first corner east of the second): which parts are hatched, the
// chart showing between the hatch lines.
TEST_F(PlainCanvasTest, WeatherAreaHatching) {
  const RECT chart{0, 0, 400, 300};
  const RECT inside{150, 120, 250, 180}, leftOfIt{20, 120, 80, 180}, above{150, 20, 250, 80};
  const struct {
    const char* what;
    int area;
    POINT p, q;
    bool inside, leftOfIt, above;
  } cases[] = {
      {"outside hatched", 0, {100, 100}, {300, 200}, false, true, true},
      {"outside, across the edge: the band hatched", 0, {300, 100}, {100, 200}, true, false, true},
      {"inside hatched", 1, {100, 100}, {300, 200}, true, false, false},
      {"inside, across the edge: both ends hatched", 1, {300, 100}, {100, 200}, false, true, false},
      {"a band of latitude", 1, {200, 100}, {200, 200}, true, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    DrawWeatherAreaHatching(bitmap_.Canvas, c.area, c.p, c.q, chart);
    const TColor colour = Token(c.area == 0 ? Colour::SNDG2 : Colour::DNGHL);
    const std::pair<RECT, bool> parts[] = {{inside, c.inside}, {leftOfIt, c.leftOfIt}, {above, c.above}};
    for (const auto& [r, hatched] : parts) {
      const int n = CountIn(&bitmap_, r, colour);
      if (hatched) {
        EXPECT_GT(n, 200) << r.left << "," << r.top;
        EXPECT_GT(CountIn(&bitmap_, r, clWhite), 2000) << "the chart between the lines";
      } else {
        EXPECT_EQ(n, 0) << r.left << "," << r.top;
      }
    }
  }
  SetUp();
  EXPECT_EQ(DrawWeatherAreaHatching(bitmap_.Canvas, 0, {100, 100}, {100, 100}, chart), 0) << "an empty area";
  EXPECT_EQ(CountIn(&bitmap_, chart, Token(Colour::SNDG2)), 0);
}

// The scale bar's steps by level, and no bar for an extent of 180 degrees
// of latitude or none.
TEST_F(PlainCanvasTest, ScaleBarStepsAndExtents) {
  const struct {
    int level;
    int32_t units;
    int colour;
  } steps[] = {{0, 30, Colour::ADINF},    {3, 30, Colour::ADINF},   {4, 300, Colour::DNGHL},
               {10, 300, Colour::DNGHL},  {11, 3000, Colour::SNDG2}, {15, 3000, Colour::SNDG2},
               {16, 18000, Colour::UINFB}, {17, 180000, Colour::UINFB}, {20, 180000, Colour::UINFB}};
  for (const auto& s : steps) {
    const ScaleBarStep got = ScaleBarStepForLevel(s.level);
    EXPECT_EQ(got.units, s.units) << s.level;
    EXPECT_EQ(got.colour, s.colour) << s.level;
  }
  ChartDisplay = ChartDisplay_typ{};
  ChartDisplay.toScreen = [](GeoPoint g, POINT* p) {
    p->x = static_cast<int>((nrm2deg(g.x) + 180) * 1);
    p->y = static_cast<int>((90 - nrm2deg(g.y)) * 1);
    return true;
  };
  ChartDisplay.fromScreen = [](POINT p, GeoPoint* g) {
    *g = GeoPoint{deg2nrm(p.x - 180.0), deg2nrm(90.0 - p.y)};
    return true;
  };
  ScaleBarInput in;
  in.chart = RECT{0, 0, 400, 300};
  in.scaleLevel = 17;
  in.west = -170, in.east = 170;
  for (const auto& [south, north, drawn] :
       {std::tuple{-90.0, 90.0, false}, std::tuple{10.0, 10.0, false}, std::tuple{-80.0, 80.0, true}}) {
    in.south = south;
    in.north = north;
    EXPECT_EQ(DrawLatitudeScaleBar(bitmap_.Canvas, in) > 0, drawn) << south << " " << north;
  }
  ChartDisplay = ChartDisplay_typ{};
}

// The anchor watch circle at the watch range (slider 50: 500 m) around the
// anchor in UINFB, DNGHL while the anchor drags; nothing with the anchor up
// or the watch off.
TEST_F(InfoOverlayWindowTest, AnchorWatchCircle) {
  const GeoPoint anchor = OverlayAt(59.0, 10.6);
  Settings.anchorPos = anchor;
  Settings.anchor_range = 50;
  const struct {
    const char* what;
    int mode;
    bool up, alarm;
    int colour;  // -1: nothing drawn
  } cases[] = {{"watching", 2, false, false, Colour::UINFB},
               {"dragging", 2, false, true, Colour::DNGHL},
               {"anchor up", 2, true, false, -1},
               {"watch off", 0, false, false, -1}};
  for (int mode : {kColourDay, kColourDusk, kColourNight}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(::testing::Message() << mode << " " << c.what);
      form_->SetColourMode(mode);
      Settings.anchor_mode = c.mode;
      Settings.anchor_up = c.up;
      const bool alarm = c.alarm;
      AnchorWatchLink.alarm = [alarm] { return alarm; };
      ShowNewFrame();
      TBitmap clean;
      CleanChart(&clean);
      const POINT a = Px(anchor);
      const int r = static_cast<int>(500.0 / 1852 * ChartDisplay.pixelsPerMile);
      ASSERT_GT(r, 20);
      // Pixels on the ring (the anchor symbol in the middle left out).
      int ring = 0, other = 0;
      const TColor want = c.colour >= 0 ? Token(c.colour) : 0;
      for (int y = a.y - r - 4; y <= a.y + r + 4; ++y)
        for (int x = a.x - r - 4; x <= a.x + r + 4; ++x) {
          const double d = std::hypot(x - a.x, y - a.y);
          if (std::abs(d - r) > 2) continue;
          const TColor px = static_cast<TColor>(Chart()->Canvas->Pixels[x][y]);
          if (c.colour >= 0) ring += px == want;
          other += px != static_cast<TColor>(clean.Canvas->Pixels[x][y]);
        }
      if (c.colour >= 0)
        EXPECT_GT(ring, 4 * r) << "the circle";
      else
        EXPECT_EQ(other, 0) << "nothing on the chart";
    }
  }
}

// The weather areas are hatched only at 1:500,000 and smaller: the inside
// of the weather panel's download area in DNGHL at 1:1,000,000, nothing at
// 1:300,000.
TEST_F(InfoOverlayWindowTest, WeatherHatchingOnlyAtSmallScales) {
  const GeoPoint northWest = OverlayAt(59.2, 10.3), southEast = OverlayAt(58.8, 10.9);
  WeatherDownloadFrames.areaFrame = GeoRect{northWest.x, southEast.y, southEast.x, northWest.y};
  WeatherDownloadFrames.areaFrameShown = true;
  for (int mode : {kColourDay, kColourDusk, kColourNight}) {
    SCOPED_TRACE(mode);
    form_->SetColourMode(mode);
    for (const auto& [scale, level, hatched] : {std::tuple{300000.0, 13, false}, std::tuple{1000000.0, 15, true}}) {
      SCOPED_TRACE(scale);
      Scale(scale, level);
      ShowNewFrame();
      const POINT p = Px(northWest), q = Px(southEast);
      const RECT middle{(p.x + q.x) / 2 - 8, (p.y + q.y) / 2 - 8, (p.x + q.x) / 2 + 8, (p.y + q.y) / 2 + 8};
      const int n = CountIn(Chart(), middle, Token(Colour::DNGHL));
      if (hatched)
        EXPECT_GT(n, 15);
      else
        EXPECT_EQ(n, 0);
    }
  }
}

// The simulator's "S" stands left of the data panel, in DNGHL.
TEST_F(InfoOverlayWindowTest, SimulatorLetter) {
  const int x = form_->MainPanel->Left - 47;
  const RECT letter{x - 2, 0, x + 45, 60};
  for (bool simulated : {false, true}) {
    SimulatorMode = simulated;
    ShowNewFrame();
    const int n = CountIn(Chart(), letter, Token(Colour::DNGHL));
    if (simulated)
      EXPECT_GT(n, 100);
    else
      EXPECT_EQ(n, 0);
  }
}

// Every chart picture sums route 1's legs and starts a route check that is
// pending, once; a route without waypoints keeps its request. A change of
// the viewing dates marks the active route, so its check starts with the
// next picture (it used to wait for another route's check to end).
TEST_F(InfoOverlayWindowTest, RouteLengthAndPendingCheck) {
  R_typ& r = PrimaryRoute;
  r = R_typ{};
  r.number = 7;
  const GeoPoint points[] = {OverlayAt(59.0, 10.56), OverlayAt(59.0, 10.62), OverlayAt(59.025, 10.65)};
  for (const GeoPoint& p : points) r.wp[r.count++].pos = p;
  double sum = 0;
  for (int i = 0; i + 1 < r.count; ++i) {
    double course = 0;
    RhumbBearingDistance(r.wp[i].rlDistance, course, r.wp[i].pos, r.wp[i + 1].pos);
    r.wp[i].course = static_cast<float>(course);
    sum += r.wp[i].rlDistance;
  }
  r.checkPending = 1;
  ShowNewFrame();
  EXPECT_NEAR(Route1LengthNm, sum, 1e-4);
  EXPECT_EQ(r.checkPending, 0);
  EXPECT_EQ(r.checkCountdown, 60) << "the check started";
  const POINT p = Px(points[2]);
  EXPECT_EQ(r.wp[2].screenX, p.x);
  EXPECT_EQ(r.wp[2].screenY, p.y);

  SecondaryRoute = R_typ{};
  SecondaryRoute.number = 8;
  SecondaryRoute.checkPending = 1;
  ShowNewFrame();
  EXPECT_EQ(SecondaryRoute.checkPending, 1) << "no waypoints yet";

  r.checkCountdown = 0;
  ActiveRoute = &PrimaryRoute;
  MarkActiveRouteForCheck();
  ShowNewFrame();
  EXPECT_EQ(r.checkCountdown, 60);
}

// A new chart picture puts the tools' fixed points where their positions
// now are: the bearing tool's start (with the cross panel beside it: left
// of and below it, right of and above it in the side toolbar layout) and
// the floating EBL and VRM origins.
TEST_F(InfoOverlayWindowTest, ToolPointsFollowTheChart) {
  const GeoPoint start = OverlayAt(59.005, 10.59), ebl = OverlayAt(58.995, 10.61), vrm = OverlayAt(59.01, 10.62);
  BearingTools_typ& t = BearingTools;
  t.fromPoint = true;
  t.anchorGeo = start;
  t.crossPanelShown = true;
  t.eblShown[1] = t.eblFloats[1] = true;
  t.eblOriginGeo[1] = ebl;
  t.vrmShown[0] = t.vrmFloats[0] = true;
  t.vrmOrigin[0] = vrm;
  for (const auto& [centreLon, side] : {std::pair{10.6, false}, std::pair{10.61, true}}) {
    SCOPED_TRACE(centreLon);
    UseToolBar2 = side;
    MapView* view = form_->mainView();
    view->BeginUpdate();
    GeoPoint centre = OverlayAt(59.0, centreLon);
    view->CenterAt(&centre);
    view->EndUpdate(false);
    ShowNewFrame();
    const POINT a = Px(start), e = Px(ebl), v = Px(vrm);
    EXPECT_EQ(t.anchorPixel.x, a.x);
    EXPECT_EQ(t.anchorPixel.y, a.y);
    EXPECT_EQ(t.eblOrigin[1].x, e.x);
    EXPECT_EQ(t.eblOrigin[1].y, e.y);
    EXPECT_EQ(t.vrmOriginPixel[0].x, v.x);
    EXPECT_EQ(t.vrmOriginPixel[0].y, v.y);
    EXPECT_EQ(t.crossPanelPlace.x, a.x + (side ? 48 : -34));
    EXPECT_EQ(t.crossPanelPlace.y, a.y + (side ? -30 : 4));
  }
  UseToolBar2 = false;
  BearingTools = BearingTools_typ{};
}

// While the position dialog shows, a DNGHL cross with a ring marks the
// marked position on the chart picture (not the pointer's); hidden, nothing.
TEST_F(InfoOverlayWindowTest, CursorCrossWhileThePositionDialogShows) {
  const GeoPoint at = OverlayAt(59.004, 10.607);
  MarkedPosition = at;
  BearingTools.cursorGeo = OverlayAt(59.01, 10.59);
  PositionDlg = new TPositionDlg(nullptr);
  for (int mode : {kColourDay, kColourDusk, kColourNight}) {
    form_->SetColourMode(mode);
    for (bool shown : {false, true}) {
      SCOPED_TRACE(::testing::Message() << mode << " " << shown);
      PositionDlg->Visible = shown;
      ShowNewFrame();
      const POINT p = Px(at);
      const TColor red = Token(Colour::DNGHL);
      int arms = 0;
      for (int d = 12; d <= 19; ++d)
        for (POINT q : {POINT{p.x + d, p.y}, POINT{p.x - d, p.y}, POINT{p.x, p.y + d}, POINT{p.x, p.y - d}})
          arms += static_cast<TColor>(Chart()->Canvas->Pixels[q.x][q.y]) == red;
      const int ring = CountIn(Chart(), RECT{p.x + 6, p.y + 6, p.x + 9, p.y + 9}, red);
      if (shown) {
        EXPECT_EQ(arms, 32) << "four arms of 20 pixels";
        EXPECT_GT(ring, 0) << "the ring of radius 10";
      } else {
        EXPECT_EQ(arms, 0);
      }
    }
  }
  PositionDlg->Free();
  PositionDlg = nullptr;
  // A weather area waiting for its first corner shows the cross too, not
  // once the first corner is down.
  UserObjectState.weatherPick = true;
  ToolPreview.areaPickMode = true;
  for (int corner : {0, 1}) {
    SCOPED_TRACE(corner);
    RouteEdit.editPointIndex = corner;
    ShowNewFrame();
    const POINT p = Px(at);
    int arms = 0;
    for (int d = 12; d <= 19; ++d)
      arms += static_cast<TColor>(Chart()->Canvas->Pixels[p.x + d][p.y]) == Token(Colour::DNGHL);
    EXPECT_EQ(arms, corner == 0 ? 8 : 0);
  }
  UserObjectState.weatherPick = false;
  ToolPreview.areaPickMode = false;
  RouteEdit.editPointIndex = 0;
  BearingTools = BearingTools_typ{};
  MarkedPosition = GeoPoint{};
}

// The overlay pass outlines the look-ahead zone dotted while the check
// found something in it: DNGHL with dangers, SYTRK with other hits only,
// nothing with neither; on the overlay bitmap and on MapBox.
TEST_F(InfoOverlayWindowTest, LookAheadZoneOnTheChartWithItsHits) {
  form_->positionKnown = true;
  OwnShipPoint = OverlayAt(59.0, 10.6);
  const GeoPoint zone[5] = {OverlayAt(59.0, 10.59), OverlayAt(59.01, 10.585), OverlayAt(59.012, 10.6), OverlayAt(59.01, 10.615),
                            OverlayAt(59.0, 10.61)};
  for (int k = 0; k < 5; ++k) LookAheadZonePoints[k] = zone[k];
  LookAheadZoneValid = true;
  const struct {
    int32_t dangers, others;
    int colour;  // -1 nothing
  } cases[] = {{2, 0, Colour::DNGHL}, {2, 3, Colour::DNGHL}, {0, 3, Colour::SYTRK}, {0, 0, -1}};
  for (int mode : {kColourDay, kColourDusk, kColourNight}) {
    form_->SetColourMode(mode);
    for (const auto& c : cases) {
      SCOPED_TRACE(::testing::Message() << mode << " " << c.dangers << "/" << c.others);
      LookAheadZoneDangers = c.dangers;
      LookAheadZoneOtherHits = c.others;
      ShowNewFrame();
      // The zone's far edge, from its second to its third point.
      const POINT a = Px(zone[1]), b = Px(zone[2]);
      const int steps = std::max(std::abs(b.x - a.x), std::abs(b.y - a.y));
      ASSERT_GT(steps, 20);
      TBitmap* overlay = form_->chartPicture()->overlayBitmap();
      for (TCanvas* canvas : {overlay->Canvas.get(), static_cast<TCanvas*>(form_->MapBox->Canvas)}) {
        int on = 0;
        for (int s = 0; s <= steps; ++s) {
          const int x = a.x + (b.x - a.x) * s / steps, y = a.y + (b.y - a.y) * s / steps;
          for (int colour : {Colour::DNGHL, Colour::SYTRK})
            on += (c.colour < 0 || colour == c.colour) && static_cast<TColor>(canvas->Pixels[x][y]) == Token(colour);
        }
        if (c.colour >= 0) {
          EXPECT_GT(on, steps / 4) << "dotted along the edge";
          EXPECT_LT(on, steps) << "dotted, not solid";
        } else {
          EXPECT_EQ(on, 0);
        }
      }
    }
  }
  LookAheadZoneValid = false;
  LookAheadZoneDangers = LookAheadZoneOtherHits = 0;
  form_->positionKnown = false;
}

}  // namespace
}  // namespace kovren

namespace kovren {
namespace {

// A redraw asked for (a line of position taken, a symbol stored) is served
// by the next 100 ms tick: a new chart picture with its information
// overlay, once.
TEST_F(InfoOverlayWindowTest, ARequestedRedrawMakesANewChartPicture) {
  form_->iTimers1Timer1(nullptr);
  // A frame of the view's own may come in a tick too: only the request's
  // picture is counted on here.
  ChartEvents.mainViewFrameReady = false;
  const uint64_t before = form_->chartPicture()->renders;
  form_->RequestChartRedraw(0);
  form_->iTimers1Timer1(nullptr);
  EXPECT_GE(form_->chartPicture()->renders, before + 1);
  EXPECT_FALSE(form_->chartRedrawRequested);
}

}  // namespace
}  // namespace kovren

namespace kovren {
namespace {

using namespace vcl;
using zeza::s52::Colour;

class NavtexMarksTest : public InfoOverlayWindowTest {
 protected:
  void TearDown() override {
    for (navtexmsgtyp& m : NavtexTable) m = navtexmsgtyp{};
    Settings.show_navtex = 0;
    form_->NavtexBtn->Down = false;
    InfoOverlayWindowTest::TearDown();
  }
  static navtexmsgtyp& Put(int slot, const char* code, GeoPoint at) {
    navtexmsgtyp& m = NavtexTable[slot];
    m = navtexmsgtyp{};
    std::strncpy(m.code, code, 4);
    m.pos = at;
    m.listed = true;
    return m;
  }
  // Pixels of `colour` that the pass added within 18 pixels of `p`.
  int Added(TBitmap* clean, POINT p, TColor colour) {
    const RECT r{p.x - 18, p.y - 18, p.x + 18, p.y + 18};
    return CountIn(Chart(), r, colour) - CountIn(clean, r, colour);
  }
};

// The info overlay pass marks the positions of the shown NAVTEX messages:
// kept ones in UINFB, read ones grey, new ones in SNDG2, every position of
// a message with several; a message neither listed nor kept, or one whose
// position lies off the chart, gets no mark. Without the NAVTEX button, or
// with `show_navtex` off, there are none.
TEST_F(NavtexMarksTest, MarksOfTheShownMessagesInTheirColours) {
  const GeoPoint kept = OverlayAt(59.004, 10.595), read = OverlayAt(59.004, 10.61), fresh = OverlayAt(58.996, 10.595),
                 hidden = OverlayAt(58.996, 10.61), first = OverlayAt(59.0, 10.585), second = OverlayAt(59.0, 10.62),
                 far = OverlayAt(20.0, -40.0);
  Put(299, "NA01", kept).listed = false;  // kept: shown though the list leaves it out
  NavtexTable[299].keep = true;
  Put(298, "NA02", read).read = true;
  Put(297, "NA03", fresh);
  Put(296, "NA04", hidden).listed = false;
  navtexmsgtyp& area = Put(295, "NA05", first);
  area.positions = {first, second};
  Put(294, "NA06", far);
  struct Case {
    GeoPoint at;
    TColor colour;
    bool marked;
  };
  for (int mode : {kColourDay, kColourNight}) {
    form_->SetColourMode(mode);
    for (int setup = 0; setup < 3; ++setup) {
      SCOPED_TRACE(::testing::Message() << "mode " << mode << " setup " << setup);
      Settings.show_navtex = setup != 2;
      form_->NavtexBtn->Down = setup != 1;
      ShowNewFrame();
      const TColor grey = static_cast<TColor>(ColorToRGB(clGrayText));
      // A kept message's mark on its window-coloured box, legible at night too.
      const TColor blue = static_cast<TColor>(vcl::WithContrast(static_cast<COLORREF>(ColorToRGB(Token(Colour::UINFB))),
                                                                static_cast<COLORREF>(ColorToRGB(clWindow)), 4.5));
      const Case cases[] = {{kept, blue, true},  {read, grey, true},
                            {fresh, Token(Colour::SNDG2), true}, {hidden, Token(Colour::SNDG2), false},
                            {first, Token(Colour::SNDG2), true}, {second, Token(Colour::SNDG2), true}};
      TBitmap clean;
      CleanChart(&clean);
      for (const Case& c : cases) {
        const POINT p = Px(c.at);
        if (c.marked && setup == 0)
          EXPECT_GT(Added(&clean, p, c.colour), 20) << p.x << "," << p.y;
        else
          EXPECT_EQ(DifferIn(&clean, Chart(), RECT{p.x - 18, p.y - 18, p.x + 18, p.y + 18}), 0) << p.x << "," << p.y;
      }
    }
  }
}

// The marks lie on the chart picture: pressing or releasing the NAVTEX
// button asks for a new one (with the NAVTEX messages kept at all).
TEST_F(NavtexMarksTest, TheButtonAsksForANewPicture) {
  for (uint8_t setting : {uint8_t(1), uint8_t(0)}) {
    Settings.show_navtex = setting;
    for (bool down : {true, false}) {
      SCOPED_TRACE(::testing::Message() << int(setting) << " " << down);
      form_->chartRedrawRequested = false;
      form_->NavtexBtn->Down = down;
      form_->NavtexBtnClick(form_->NavtexBtn);
      EXPECT_EQ(form_->chartRedrawRequested.load(), setting == 1);
    }
  }
}

TEST(NavtexMarksShownTest, TheButtonTheSettingAndTheZoomLevelWithTheWindow) {
  struct Case {
    bool setting, button;
    int level;
    bool window, shown;
  } const cases[] = {{true, true, 17, true, true},   {true, true, 18, true, false}, {true, true, 18, false, true},
                     {false, true, 5, false, false}, {true, false, 5, false, false}};
  for (const Case& c : cases)
    EXPECT_EQ(NavtexMarksShown(c.setting, c.button, c.level, c.window), c.shown)
        << c.setting << c.button << c.level << c.window;
}

// A click within 10 pixels of a mark picks its message; marks lying on each
// other are picked in turn by repeated clicks, a faded (read) one only
// where no other lies; the second position of a message picks it too.
TEST(NavtexMarkAtTest, PicksInTurnFadedLast) {
  for (navtexmsgtyp& m : NavtexTable) m = navtexmsgtyp{};
  auto put = [](int slot, ScreenPoint at, bool read) {
    navtexmsgtyp& m = NavtexTable[slot];
    std::strncpy(m.code, "NA01", 4);
    m.pos = GeoPoint{1, 1};
    m.listed = true;
    m.read = read;
    m.screenPos = at;
  };
  put(10, {100, 100}, false);
  put(20, {104, 97}, false);
  put(30, {100, 100}, true);
  put(40, {300, 300}, true);
  navtexmsgtyp& area = NavtexTable[50];
  put(50, {500, 500}, false);
  area.positions = {GeoPoint{1, 1}, GeoPoint{2, 2}};
  area.screenPositions = {{500, 500}, {600, 650}};
  int last = -1;
  std::vector<int> picks;
  for (int k = 0; k < 4; ++k) picks.push_back(NavtexMarkAt(POINT{102, 102}, &last));
  EXPECT_EQ(picks, (std::vector<int>{10, 20, 10, 20}));
  EXPECT_EQ(NavtexMarkAt(POINT{309, 290}, &last), 40) << "faded, alone";
  EXPECT_EQ(NavtexMarkAt(POINT{311, 300}, &last), -1) << "11 pixels off";
  EXPECT_EQ(NavtexMarkAt(POINT{605, 645}, &last), 50) << "its second position";
  NavtexTable[10].listed = false;
  EXPECT_EQ(NavtexMarkAt(POINT{100, 100}, &last), 20) << "not shown any more";
  for (navtexmsgtyp& m : NavtexTable) m = navtexmsgtyp{};
}

}  // namespace
}  // namespace kovren

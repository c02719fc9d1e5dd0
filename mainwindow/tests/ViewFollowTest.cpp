// The chart following the ship on a started window (offscreen): course up
// and the relative-motion modes turning the chart as it re-centres, the
// replay's display mode, the own ship's mark and the main chart's frame on
// the overview (also with the overview moved by an offset), the vector
// end's copy and the picked user object of the info pass, and the seconds
// since the chart was moved, counted by the 1 s tick.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "chartview/MapView.h"
#include "mainwindow/AutoScroll.h"
#include "mainwindow/ChartPointer.h"
#include "mainwindow/ColourScheme.h"
#include "mainwindow/InfoOverlay.h"
#include "mainwindow/OverlayPass.h"
#include "mainwindow/OwnShipLayers.h"
#include "mainwindow/TForm1.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TCanvas.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TCustomControl.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/vcl/TTrackBar.h"
#include "platform/zeza/Geodesy.h"
#include "shell/GlobalTables.h"
#include "shell/StartupState.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/WinUser.h"
#include "routes/RouteTypes.h"
#include "mainwindow/RouteEditing.h"
#include "mainwindow/tests/StartedWindowFixture.h"

namespace kovren {
namespace {

using namespace vcl;
using zeza::s52::Colour;

GeoPoint At(double lat, double lon) { return GeoPoint{deg2nrm(lon), deg2nrm(lat)}; }

class ViewFollowTest : public testing::StartedWindowTest {
 protected:
  ViewFollowTest() : StartedWindowTest("kovren-viewfollow") {}
  void SetUp() override {
    StartWindow();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(ChartsReady);
    GeoPoint centre = At(59.0, 10.6);
    for (MapView* v : {form_->mainView(), form_->overview()}) {
      v->BeginUpdate();
      v->CenterAt(&centre);
      v->SetRotation(0);
      v->EndUpdate(false);
    }
    form_->mainView()->SetScale(50000, 0);
    form_->overview()->SetScale(400000, 0);
    form_->scaleLevel = 8;
  }
  void TearDown() override {
    ReplayMode = false;
    MiniDragOffset = POINT{0, 0};
    ChartDisplay.chartRotation = 0;
    UserDatabaseLink = UserDatabaseHooks{};
    StopWindow();
  }
  // The orientation chosen as the operator does, through the chooser's
  // handler.
  void Orientation(int mode, char letter) {
    form_->relativeOrientation = letter;
    form_->DispMode->ItemIndex = mode;
    form_->DispModeChange(form_->DispMode);
  }
  bool ReCentre() {
    form_->autoScrollDone_ = false;
    return form_->AutoScrollChart(true);
  }
};

// Course up (item 2) and the relative-motion modes take the rotation that
// follows the ship at each re-centring; the view turns to it at the next
// one. North up and head up (item 1) keep the rotation they were given.
TEST_F(ViewFollowTest, ReCentringTurnsTheChartWithTheShip) {
  const struct {
    const char* what;
    int mode;
    char letter;
    int8_t headingValid;
    float heading, cog, reference;
    float rotation;  // the rotation taken after the ship turned
  } cases[] = {
      {"north up", 0, 'H', 10, 30, 40, 50, 0},
      {"head up keeps its rotation", 1, 'H', 10, 30, 40, 50, 10},
      {"course up, heading", 2, 'H', 10, 30, 40, 50, 30},
      {"course up without heading: course over ground", 2, 'H', 0, 30, 40, 50, 40},
      {"relative motion, north", 3, 'N', 10, 30, 40, 50, 0},
      {"relative motion, course", 3, 'C', 10, 30, 40, 50, 50},
      {"relative motion, heading", 4, 'H', 10, 30, 40, 50, 30},
  };
  form_->AutoBtn->Down = true;
  OwnShipPixel = POINT{form_->MapBox->Width / 2, form_->MapBox->Height / 2};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The chooser set while the ship heads 010 (course and reference too).
    OwnShipState.headingValid = 10;
    OwnShipState.heading = OwnShipState.ownCog = OwnShipState.DisplayHeading = 10;
    Orientation(c.mode, c.letter);
    const float given = form_->viewRotation;
    // The ship turned.
    OwnShipState.headingValid = c.headingValid;
    OwnShipState.heading = c.heading;
    OwnShipState.ownCog = c.cog;
    OwnShipState.DisplayHeading = c.reference;
    ASSERT_TRUE(ReCentre());
    EXPECT_FLOAT_EQ(form_->mainView()->rotation(), given) << "the view re-centres with the rotation it had";
    EXPECT_FLOAT_EQ(form_->viewRotation, c.rotation);
    ASSERT_TRUE(ReCentre());
    EXPECT_FLOAT_EQ(form_->mainView()->rotation(), c.rotation) << "and turns at the next re-centring";
  }
  Orientation(0, 'H');
}

// Pressing Auto re-centres at once while the chart is head up (the ship
// placed ahead of the centre); north up it re-centres only a ship beyond
// the tolerance (with "How frequent" at 5, 12 % of the width).
TEST_F(ViewFollowTest, AutoCommandReCentresHeadUpOrWhenFarEnough) {
  const int w = form_->MapBox->Width, h = form_->MapBox->Height;
  const POINT c{w / 2, h / 2};
  const int tx = static_cast<int>(w * 0.02 * 6);
  form_->tbBoatSens->Position = 5;
  form_->tbBoatOff->Position = 5;
  OwnShipState.ownSog = 0;
  const struct {
    const char* what;
    int mode;
    POINT ship;
    bool moved;
  } cases[] = {
      {"north up, ship within the tolerance", 0, {c.x + tx, c.y}, false},
      {"north up, ship beyond it", 0, {c.x + tx + 2, c.y}, true},
      {"course up, ship within it", 2, {c.x + tx, c.y}, true},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    Orientation(k.mode, 'H');
    GeoPoint centre = At(59.0, 10.6);
    form_->mainView()->CenterAt(&centre);
    form_->AutoBtn->Down = false;
    form_->AutoBtn2->Down = false;
    form_->AutoExecute(form_->AutoBtn);
    OwnShipPixel = k.ship;
    GeoPoint shipAt;
    ASSERT_TRUE(ScreenToGeo(form_->mainView(), k.ship, &shipAt));
    OwnShipPoint = shipAt;  // the ship has its place on the chart
    form_->AutoBtn->Down = true;
    form_->AutoExecute(form_->AutoBtn);
    EXPECT_TRUE(form_->AutoBtn2->Down);
    int32_t lon = 0, lat = 0;
    form_->mainView()->GetView(nullptr, &lon, &lat, nullptr, nullptr);
    EXPECT_EQ(lon != centre.x || lat != centre.y, k.moved);
  }
  OwnShipPoint = GeoPoint{};
  form_->AutoBtn->Down = false;
  Orientation(0, 'H');
}

// The own-ship update re-centres at every update while the chart is head
// up: course up, or a relative-motion mode with letter 'H'.
TEST_F(ViewFollowTest, HeadingUpFollowingByTheChooser) {
  const struct {
    int mode;
    char letter;
    bool following;
  } cases[] = {{0, 'H', false}, {1, 'H', false}, {2, 'N', true}, {3, 'H', true}, {3, 'N', false}, {4, 'C', false},
               {4, 'H', true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.mode << c.letter);
    Orientation(c.mode, c.letter);
    EXPECT_EQ(form_->HeadingUpFollowing(), c.following);
  }
  Orientation(0, 'H');
}

// In a replay the info pass turns both orientation choosers to mode 4
// (relative motion) without running the chooser's handler: the rotation
// and the radar choice stay. Outside a replay the choice stays.
TEST_F(ViewFollowTest, ReplayShowsDisplayMode4) {
  const struct {
    bool replay;
    int mode;
    int shown;
  } cases[] = {{false, 0, 0}, {false, 2, 2}, {true, 0, 4}, {true, 2, 4}, {true, 4, 4}};
  TBitmap bitmap;
  bitmap.SetSize(form_->MapBox->Width, form_->MapBox->Height);
  for (bool quick : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(::testing::Message() << c.replay << " " << c.mode << " quick " << quick);
      ReplayMode = false;
      OwnShipState.heading = 20;
      OwnShipState.headingValid = 10;
      Orientation(c.mode, 'H');
      const float rotation = form_->viewRotation;
      const int radar = form_->radarSelection;
      ReplayMode = c.replay;
      form_->DrawInfoOverlay(bitmap.Canvas, quick);
      EXPECT_EQ(form_->DispMode->ItemIndex, c.shown);
      EXPECT_EQ(form_->DispMode2->ItemIndex, c.shown);
      EXPECT_EQ(form_->relativeMotion, c.shown > 2);
      EXPECT_FLOAT_EQ(form_->viewRotation, rotation);
      EXPECT_EQ(form_->radarSelection, radar);
    }
  }
  ReplayMode = false;
  Orientation(0, 'H');
}

// The info pass keeps the vector end's pixel of the last overlay pass and
// draws the picked user object on top, quick or not.
TEST_F(ViewFollowTest, InfoPassKeepsTheVectorEndAndDrawsThePickedObject) {
  TBitmap bitmap;
  bitmap.SetSize(form_->MapBox->Width, form_->MapBox->Height);
  int picked = 0;
  TCanvas* seen = nullptr;
  UserDatabaseLink.drawPicked = [&](TCanvas* c) {
    ++picked;
    seen = c;
  };
  for (bool quick : {false, true}) {
    SCOPED_TRACE(quick);
    OwnVectorEndPixel = POINT{quick ? 321 : 123, 45};
    form_->DrawInfoOverlay(bitmap.Canvas, quick);
    EXPECT_EQ(OwnVectorEndPreviousPixel.x, quick ? 321 : 123);
    EXPECT_EQ(OwnVectorEndPreviousPixel.y, 45);
  }
  EXPECT_EQ(picked, 2);
  EXPECT_EQ(seen, bitmap.Canvas);
}

// The own ship on the overview: the DNGHL ring with the position marker's
// vertical line through it, inside the SNDG2 ring; no horizontal line.
TEST_F(ViewFollowTest, OverviewOwnShipMarkerLine) {
  form_->positionKnown = true;
  OwnShipPoint = At(59.0, 10.6);
  OwnVectorEnd = OwnShipPoint;
  form_->AutoBtn->Down = false;
  for (int mode : {kColourDay, kColourDusk, kColourNight}) {
    SCOPED_TRACE(mode);
    form_->SetColourMode(mode);
    ASSERT_TRUE(form_->PaintMiniChart());
    POINT s{};
    ASSERT_TRUE(GeoToScreen(form_->overview(), OwnShipPoint, &s));
    TCanvas* c = form_->overviewImages[1]->Canvas;
    const TColor dnghl = static_cast<TColor>(OverlayColour(Colour::DNGHL));
    const TColor sndg2 = static_cast<TColor>(OverlayColour(Colour::SNDG2));
    for (int dy : {-4, -2, 0, 2, 4}) EXPECT_EQ(static_cast<TColor>(c->Pixels[s.x][s.y + dy]), dnghl) << dy;
    EXPECT_EQ(static_cast<TColor>(c->Pixels[s.x][s.y - 6]), sndg2) << "the inner ring over the line";
    EXPECT_NE(static_cast<TColor>(c->Pixels[s.x + 3][s.y]), dnghl) << "no horizontal line";
    EXPECT_NE(static_cast<TColor>(c->Pixels[s.x - 3][s.y]), dnghl);
  }
}

// The main chart's frame on the overview in Auto mode: without an
// overview offset through the corners; with one (the chart not turned)
// from the half width and height around the moved centre, which lands
// where the corners plus the offset would (within two pixels); with the
// chart turned the corners again, plus the offset exactly.
TEST_F(ViewFollowTest, OverviewFrameWithAnOffset) {
  form_->AutoBtn->Down = true;
  form_->positionKnown = false;
  auto frame = [&] {
    EXPECT_TRUE(form_->PaintMiniChart());
    EXPECT_TRUE(form_->miniFrameDrawn_);
    std::array<POINT, 4> f;
    for (int k = 0; k < 4; ++k) f[static_cast<size_t>(k)] = form_->miniFrame_[k];
    return f;
  };
  MiniDragOffset = POINT{0, 0};
  const auto plain = frame();
  EXPECT_LT(plain[0].x, plain[1].x);
  EXPECT_LT(plain[1].y, plain[2].y);
  const POINT offset{15, -10};
  MiniDragOffset = offset;
  const auto moved = frame();
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    EXPECT_LE(std::abs(moved[static_cast<size_t>(k)].x - (plain[static_cast<size_t>(k)].x + offset.x)), 2);
    EXPECT_LE(std::abs(moved[static_cast<size_t>(k)].y - (plain[static_cast<size_t>(k)].y + offset.y)), 2);
  }
  // The top edge carries the frame's pen.
  TCanvas* c = form_->overviewImages[1]->Canvas;
  const POINT top{(moved[0].x + moved[1].x) / 2, moved[0].y};
  int arpat = 0;
  for (int dy = -1; dy <= 1; ++dy)
    arpat += static_cast<TColor>(c->Pixels[top.x][top.y + dy]) == static_cast<TColor>(OverlayColour(Colour::ARPAT));
  EXPECT_GE(arpat, 1);
  // The chart turned: the corners, plus the offset.
  MapView* view = form_->mainView();
  view->BeginUpdate();
  view->SetRotation(30);
  view->EndUpdate(false);
  ChartDisplay.chartRotation = 30;
  MiniDragOffset = POINT{0, 0};
  const auto turned = frame();
  MiniDragOffset = offset;
  const auto turnedMoved = frame();
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(turnedMoved[static_cast<size_t>(k)].x, turned[static_cast<size_t>(k)].x + offset.x);
    EXPECT_EQ(turnedMoved[static_cast<size_t>(k)].y, turned[static_cast<size_t>(k)].y + offset.y);
  }
  EXPECT_NE(turned[0].y, turned[1].y) << "a turned frame";
}

// The views come to the own ship at its first fix, also when the first
// own-ship updates found none (sensors that start talking late), and only
// at the first: a later fix leaves the view where the operator put it.
TEST_F(ViewFollowTest, FirstFixBringsTheViewsToTheShipWhenItComesLate) {
  MapView* main = form_->mainView();
  const auto centre = [](MapView* v) {
    int32_t lon = 0, lat = 0;
    v->GetView(nullptr, &lon, &lat, nullptr, nullptr);
    return GeoPoint{lon, lat};
  };
  const GeoPoint start = At(58.9, 10.66);
  for (MapView* v : {main, form_->overview()}) {
    v->BeginUpdate();
    v->CenterAt(&start);
    v->EndUpdate(false);
  }
  form_->AutoBtn->Down = false;  // no following: only the first fix moves the views
  form_->positionKnown = false;
  form_->viewsAtFirstFix = false;
  OwnShipPoint = GeoPoint{0, 0};
  for (int k = 0; k < 3; ++k) form_->UpdateOwnShip();
  ASSERT_TRUE(form_->positionKnown) << "updates ran";
  EXPECT_EQ(centre(main), start) << "no fix, no move";

  // Dead reckoning from nowhere is no fix to go to.
  OwnShipState.positionMode = 2;
  PositionSources[2].pos = GeoPoint{0, 0};
  PositionSources[2].fixWord = 11;
  form_->UpdateOwnShip();
  EXPECT_EQ(centre(main), start);

  const GeoPoint ship = At(59.0833, 10.65);
  PositionSources[2].pos = ship;
  form_->UpdateOwnShip();
  for (MapView* v : {main, form_->overview()}) {
    const GeoPoint c = centre(v);
    EXPECT_LE(std::abs(c.x - OwnShipPoint.x), 2) << "the view at the ship";
    EXPECT_LE(std::abs(c.y - OwnShipPoint.y), 2);
  }
  EXPECT_LE(std::abs(OwnShipPoint.y - ship.y), deg2nrm(0.001));

  main->BeginUpdate();
  main->CenterAt(&start);
  main->EndUpdate(false);
  form_->UpdateOwnShip();
  EXPECT_EQ(centre(main), start) << "a later fix leaves the view";
  PositionSources[2] = PosSource_typ{};
}

// The 1 s tick counts the seconds since the chart was moved; the count
// stops at its top instead of wrapping.
TEST_F(ViewFollowTest, SecondsSinceTheChartMoved) {
  ChartPointer.chartMovedSeconds = 0;
  for (int k = 0; k < 3; ++k) form_->iTimers1Timer3(nullptr);
  EXPECT_EQ(ChartPointer.chartMovedSeconds, 3);
  ChartPointer.chartMovedSeconds = std::numeric_limits<int32_t>::max();
  form_->iTimers1Timer3(nullptr);
  EXPECT_EQ(ChartPointer.chartMovedSeconds, std::numeric_limits<int32_t>::max());
  ChartPointer.chartMovedSeconds = 0;
}

// Each new picture in the side tool bar's layout brings the overview to the
// main chart's centre and rotation; in the top layout the overview stays
// where the 1 s tick keeps it (ahead of the own ship).
TEST_F(ViewFollowTest, NewPictureTakesTheOverviewAlongInTheSideLayout) {
  const bool layout = UseToolBar2;
  for (bool side : {false, true}) {
    SCOPED_TRACE(side);
    UseToolBar2 = side;
    GeoPoint start = At(59.0, 10.6);
    form_->overview()->BeginUpdate();
    form_->overview()->CenterAt(&start);
    form_->overview()->SetRotation(0);
    form_->overview()->EndUpdate(false);
    GeoPoint moved = At(59.05, 10.7);
    MapView* view = form_->mainView();
    view->BeginUpdate();
    view->CenterAt(&moved);
    view->SetRotation(30);
    view->EndUpdate(false);
    form_->ShowNewMainFrame();
    POINT o{};
    ASSERT_TRUE(GeoToScreen(form_->overview(), moved, &o));
    const POINT middle{form_->MiniBox->Width / 2, form_->MiniBox->Height / 2};
    if (side) {
      EXPECT_LE(std::abs(o.x - middle.x), 1) << o.x;
      EXPECT_LE(std::abs(o.y - middle.y), 1) << o.y;
      EXPECT_FLOAT_EQ(form_->overview()->rotation(), 30);
    } else {
      EXPECT_GT(std::abs(o.x - middle.x) + std::abs(o.y - middle.y), 5);
      EXPECT_FLOAT_EQ(form_->overview()->rotation(), 0);
    }
  }
  UseToolBar2 = layout;
  form_->mainView()->SetRotation(0);
}

// A new picture ends the chart timer's count on its panel ("--", hidden),
// and once asked for (a click re-centred the chart while a route is
// drawn) moves the pointer a tenth of the last leg beyond the placed
// waypoint, along the leg; with fewer than three waypoints it stays.
TEST_F(ViewFollowTest, NewPictureHidesTheChartTimerAndTakesThePointerToTheRoute) {
  form_->pnChartTimer->Caption = "9";
  form_->pnChartTimer->Visible = true;
  form_->ShowNewMainFrame();
  EXPECT_FALSE(form_->pnChartTimer->Visible);
  EXPECT_EQ(form_->pnChartTimer->Caption.get(), "--");

  R_typ& r = PrimaryRoute;
  r = R_typ{};
  ActiveRoute = &r;
  r.number = 5;
  r.state = 2;
  const GeoPoint points[3] = {At(59.0, 10.58), At(59.0, 10.59), At(59.0, 10.61)};  // a leg east
  for (int i = 0; i < 3; ++i) r.wp[i].pos = points[i];
  for (int count : {2, 3}) {
    SCOPED_TRACE(count);
    r.count = count;
    r.wp[0].course = r.wp[1].course = 90;
    r.wp[1].rlDistance = 0.6;
    RouteEdit.editPointIndex = count;
    const POINT away = form_->MapBox->ClientToScreen(TPoint(3, 3));
    SetCursorPos(away.x, away.y);
    form_->chartPicture()->movePointerToRoutePoint = true;
    form_->ShowNewMainFrame();
    EXPECT_FALSE(form_->chartPicture()->movePointerToRoutePoint) << "taken once";
    POINT at{};
    GetCursorPos(&at);
    if (count == 2) {
      EXPECT_EQ(at.x, away.x);
      EXPECT_EQ(at.y, away.y);
      continue;
    }
    POINT expected{};
    ASSERT_TRUE(GeoToScreen(form_->mainView(), DirPosComputation(points[2], deg2rad(90.0), 0.06), &expected));
    const TPoint screen = form_->MapBox->ClientToScreen(TPoint(expected.x, expected.y));
    EXPECT_EQ(at.x, screen.x);
    EXPECT_EQ(at.y, screen.y);
  }
  r = R_typ{};
  RouteEdit = RouteEdit_typ{};
}

}  // namespace
}  // namespace kovren

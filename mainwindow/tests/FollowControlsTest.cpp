// The chart following's controls on a started window (offscreen): the two
// track bars from [MenuSetup] feeding the proposed centre of a clicked
// point, no auto-scroll at level 20, the dead-reckoning panel's captions
// by the fresh sensors, the position sources cleared at start-up, and the
// look-ahead zone on the overview chart outside Auto mode.
#include <gtest/gtest.h>

#include <filesystem>

#include "chartview/MapView.h"
#include "links/forms/TCRoutesDlg.h"
#include "mainwindow/ColourScheme.h"
#include "mainwindow/OverlayPass.h"
#include "mainwindow/TForm1.h"
#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TCanvas.h"
#include "platform/vcl/TCustomControl.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/vcl/TTrackBar.h"
#include "platform/zeza/Geodesy.h"
#include "sensors/OutputThreads.h"
#include "sensors/SentenceInput.h"
#include "shell/GlobalTables.h"
#include "shell/Settings.h"
#include "shell/StartupInitialisation.h"
#include "shell/StartupState.h"
#include "mainwindow/tests/StartedWindowFixture.h"
#include "testsupport/TempFolder.h"

namespace kovren {
namespace {

using namespace vcl;

GeoPoint FollowAt(double lat, double lon) { return GeoPoint{deg2nrm(lon), deg2nrm(lat)}; }

class FollowControlsTest : public testing::StartedWindowTest {
 protected:
  FollowControlsTest() : StartedWindowTest("kovren-follow") {}
  std::string ProgramIni() const override {
    return "[ShipData]\r\nmmsi=257123450\r\nscreen_size=24\r\n"
           "[MenuSetup]\r\nboat_off=7\r\nboat_sens=3\r\n";
  }
  // What a previous run left in the position sources: start-up clears it.
  void BeforeStart() override {
    PositionSources[0].pos = FollowAt(60, 5);
    PositionSources[1].fixQuality = 2;
    OwnShipState.ownSourceIndex = 1;
  }
  void SetUp() override {
    StartWindow();
    if (HasFatalFailure()) return;
    GeoPoint centre = FollowAt(59.0, 10.6);
    for (MapView* v : {form_->mainView(), form_->overview()}) {
      v->BeginUpdate();
      v->CenterAt(&centre);
      v->EndUpdate(false);
    }
    form_->mainView()->SetScale(50000, 0);
    form_->overview()->SetScale(400000, 0);
  }
  void TearDown() override {
    LookAheadZoneValid = false;
    StopWindow();
  }
};

TEST_F(FollowControlsTest, TrackBarsFromTheSettingsAndBack) {
  EXPECT_EQ(form_->tbBoatOff->Position, 7);
  EXPECT_EQ(form_->tbBoatSens->Position, 3);
  form_->tbBoatSens->Position = 10;
  EXPECT_EQ(Settings.boat_sens, 10);
  form_->tbBoatOff->Position = 2;
  EXPECT_EQ(Settings.boat_off, 2);
}

TEST_F(FollowControlsTest, PositionSourcesClearedAtStartUp) {
  for (const PosSource_typ& r : PositionSources) {
    EXPECT_EQ(r.pos.x, 0);
    EXPECT_EQ(r.fixQuality, 0);
  }
  EXPECT_EQ(OwnShipState.ownSourceIndex, -1);
}

// The proposed centre of a clicked point: with "How frequent" at 10 the
// plain tolerance is 2 % of the chart's width and height (level 14, no
// look-ahead); below level 14 the point is looked ahead of, the centre
// placed (offset + 1) x 4 % of the height ahead of it.
TEST_F(FollowControlsTest, ProposedCentreByTheTrackBars) {
  const int w = form_->MapBox->Width, h = form_->MapBox->Height;
  const POINT c{w / 2, h / 2};
  const int tx = static_cast<int>(w * 0.02), ty = static_cast<int>(h * 0.02);
  const int margin = static_cast<int>(10 * h * 5 * 0.004);  // sensitivity x height x offset
  form_->tbBoatSens->Position = 10;
  form_->tbBoatOff->Position = 5;
  const struct {
    const char* what;
    int level;
    POINT point;
    double course;
    bool recentre;
    POINT centre;
  } cases[] = {
      {"2 % across: stays", 14, {c.x + tx, c.y}, 0, false, {}},
      {"beyond 2 % across", 14, {c.x + tx + 1, c.y}, 0, true, {c.x + tx + 1, c.y}},
      {"2 % down: stays", 14, {c.x, c.y + ty}, 0, false, {}},
      {"beyond 2 % down", 14, {c.x, c.y + ty + 1}, 90, true, {c.x, c.y + ty + 1}},
      {"north past the centre line, looked ahead of", 8, {c.x, c.y - 10}, 0, true,
       {c.x, c.y - 10 - static_cast<int>(6 * h * 0.04)}},
      {"north within the margin behind the centre", 8, {c.x, c.y + margin - 1}, 0, true,
       {c.x, c.y + margin - 1 - static_cast<int>(6 * h * 0.04)}},
      {"north, the margin behind the centre", 8, {c.x, c.y + margin}, 0, false, {}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    form_->scaleLevel = k.level;
    POINT centre{-1, -1};
    EXPECT_EQ(form_->ProposeAutoCentre(k.point, k.course, &centre), k.recentre);
    if (k.recentre) {
      EXPECT_EQ(centre.x, k.centre.x);
      EXPECT_EQ(centre.y, k.centre.y);
    }
  }
}

// At level 20 the chart never scrolls, even when asked to; at level 8 the
// Auto command re-centres it.
TEST_F(FollowControlsTest, NoAutoScrollAtLevel20) {
  form_->AutoBtn->Down = true;
  OwnShipPixel = POINT{10, 10};
  form_->scaleLevel = 20;
  EXPECT_FALSE(form_->AutoScrollChart(true));
  form_->scaleLevel = 8;
  EXPECT_TRUE(form_->AutoScrollChart(true));
}

// The dead-reckoning panel captions the course "HDT" (a correction from
// +0.0) while the heading is fresh, else "COG"; the speed "STW" while the
// log is fresh, else "SOG"; it shows in the scheme's colours against the
// data panel, and the own ship may be drawn.
TEST_F(FollowControlsTest, DeadReckoningPanelBySensors) {
  const struct {
    int8_t heading, log;
    const char *course, *speed;
    char courseMark, speedMark;
  } cases[] = {{0, 0, "COG", "SOG", 'X', 'X'},
               {10, 0, "HDT", "SOG", 'D', 'X'},
               {0, 5, "COG", "STW", 'X', 'D'},
               {10, 5, "HDT", "STW", 'D', 'D'}};
  for (int mode : {kColourDay, kColourNight}) {
    form_->SetColourMode(mode);
    for (const auto& c : cases) {
      SCOPED_TRACE(::testing::Message() << mode << " " << c.course << " " << c.speed);
      form_->pnDR->Visible = false;
      form_->edDRcrs->Text = "";
      form_->edDRspd->Text = "";
      form_->positionKnown = false;
      OwnShipState.headingValid = c.heading;
      OwnShipState.stwValid = c.log;
      OwnShipState.heading = 290;
      OwnShipState.ownCog = 291.4f;
      OwnShipState.ownSog = 6.04f;
      OwnShipState.speedThroughWater = 5.5f;
      form_->drCourse = form_->drSpeed = 0;
      form_->drCourseMode = form_->drSpeedMode = 'X';
      form_->ShowDeadReckoningPanel();
      EXPECT_TRUE(form_->pnDR->Visible);
      EXPECT_EQ(std::string(form_->txDRcrs->Caption), c.course);
      EXPECT_EQ(std::string(form_->txDRspd->Caption), c.speed);
      EXPECT_EQ(PositionSources[2].cogMark, c.courseMark);
      EXPECT_EQ(PositionSources[2].sogMark, c.speedMark);
      EXPECT_EQ(std::string(form_->edDRcrs->Text), c.courseMark == 'D' ? "+0.0" : "291");
      EXPECT_EQ(std::string(form_->edDRspd->Text), c.speedMark == 'D' ? "+0.0" : "6.0");
      EXPECT_EQ(form_->edDRcrs->Height, 25);
      EXPECT_TRUE(form_->positionKnown);
      EXPECT_EQ(static_cast<COLORREF>(form_->pnDR->Color), CurrentColourScheme.panels[12].background);
      ASSERT_TRUE(form_->MainPanel->Visible);
      EXPECT_EQ(form_->pnDR->Left + form_->pnDR->Width, form_->MainPanel->Left) << "against the data panel";
      // Dead reckoning goes on with the ship's motion: on the heading or
      // the course over ground, at the water or ground speed; the 1 s
      // tick's panel step keeps it so.
      const float course = c.courseMark == 'D' ? 290.0f : 291.0f, speed = c.speedMark == 'D' ? 5.5f : 6.0f;
      for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "started" : "after the tick's panel step");
        EXPECT_NEAR(form_->drCourse, course, 1e-3);
        EXPECT_NEAR(form_->drSpeed, speed, 1e-3);
        EXPECT_NEAR(PositionSources[2].cog, course, 1e-3);
        EXPECT_NEAR(PositionSources[2].sog, speed, 1e-3);
        EXPECT_EQ(form_->udDRcrs->Position, c.courseMark == 'D' ? 0 : 291);
        EXPECT_EQ(form_->udDRspd->Position, c.speedMark == 'D' ? 0 : 60);
        form_->DeadReckoningPanelStates();
      }
      // Shown again while it shows (a further loss): the entries stay.
      form_->udDRcrs->Position = c.courseMark == 'D' ? 5 : 200;
      const float entered = form_->drCourse;
      form_->ShowDeadReckoningPanel();
      EXPECT_NEAR(form_->drCourse, entered, 1e-3);
    }
  }
}

// Laying out the panels keeps the route generator's dialog in the chart
// area: wider than the space left of the data panel, it is narrowed to it;
// hidden, it is left alone.
TEST_F(FollowControlsTest, RouteGeneratorDialogKeptInTheChartArea) {
  ASSERT_TRUE(form_->MainPanel->Visible);
  const int space = form_->MainPanel->Left;
  CRoutesDlg = new TCRoutesDlg(nullptr);
  for (bool shown : {false, true}) {
    SCOPED_TRACE(shown);
    CRoutesDlg->SetBounds(200, 300, space + 100, 200);
    CRoutesDlg->Visible = shown;
    form_->ArrangePanels();
    EXPECT_EQ(CRoutesDlg->Width, shown ? space : space + 100);
  }
  CRoutesDlg->Free();
  CRoutesDlg = nullptr;
}

// The 1 s tick brings up the dead-reckoning panel when a position sensor
// has just run out while sentences still arrive; not in a replay, not
// without input since the last loss.
TEST_F(FollowControlsTest, PositionLossWithInputShowsTheDeadReckoningPanel) {
  const struct {
    const char* what;
    bool replay, input;
    int32_t counter;  // position sensor 1's counter before the tick
    bool shown;
  } cases[] = {{"lost with input", false, true, 1, true},
               {"lost, no input since", false, false, 1, false},
               {"lost in a replay", true, true, 1, false},
               {"still valid", false, true, 5, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    form_->pnDR->Visible = false;
    ReplayMode = c.replay;
    OwnShipState.sensorTimeouts[kSensorPosition1] = c.counter;
    OwnShipState.sensorTimeouts[kSensorPosition2] = -1;
    uint64_t total = 0;
    for (uint64_t n : SentenceCounts) total += n;
    form_->sentencesAtPositionLoss = total;
    if (c.input) ++SentenceCounts[0];
    form_->iTimers1Timer3(nullptr);
    EXPECT_EQ(static_cast<bool>(form_->pnDR->Visible), c.shown);
  }
  ReplayMode = false;
}

// A fix of the primary position sensor ends dead reckoning: the panel
// goes and the data panels close up; a position set by hand keeps it.
TEST_F(FollowControlsTest, PrimaryFixEndsDeadReckoning) {
  const struct {
    const char* what;
    int32_t positionMode;
    bool shownAfter;
  } cases[] = {{"sensor position", 0, false}, {"position set by hand", 2, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    OwnShipState.headingValid = 0;
    OwnShipState.stwValid = 0;
    form_->ShowDeadReckoningPanel();
    DeadReckoningActive = true;
    ASSERT_TRUE(form_->pnDR->Visible);
    OwnShipState.positionMode = c.positionMode;
    ActOnInputFlags(kInputPrimaryFix);
    EXPECT_EQ(static_cast<bool>(form_->pnDR->Visible), c.shownAfter);
    EXPECT_EQ(DeadReckoningActive, c.shownAfter);
  }
  OwnShipState.positionMode = 0;
  DeadReckoningActive = false;
}

// The chart display's conversions call into the window's view: they go
// with the window, so a later window's second tick never reaches a view
// that is gone.
TEST_F(FollowControlsTest, TheChartDisplayConversionsGoWithTheWindow) {
  form_->DrawOwnShipPass();
  ASSERT_TRUE(ChartDisplay.fromScreen);
  ASSERT_TRUE(ChartDisplay.toScreen);
  StopWindow();
  EXPECT_FALSE(ChartDisplay.fromScreen);
  EXPECT_FALSE(ChartDisplay.toScreen);
}

// Outside Auto mode the overview chart outlines the look-ahead zone
// dotted; in Auto mode it does not.
TEST_F(FollowControlsTest, LookAheadZoneOnTheOverviewOutsideAuto) {
  form_->positionKnown = true;
  OwnShipPoint = FollowAt(59.0, 10.6);
  const GeoPoint zone[5] = {FollowAt(59.0, 10.58), FollowAt(59.05, 10.56), FollowAt(59.06, 10.6), FollowAt(59.05, 10.64), FollowAt(59.0, 10.62)};
  for (int k = 0; k < 5; ++k) LookAheadZonePoints[k] = zone[k];
  for (int mode : {kColourDay, kColourDusk, kColourNight}) {
    SCOPED_TRACE(mode);
    form_->SetColourMode(mode);
    form_->AutoBtn->Down = false;
    LookAheadZoneValid = false;
    ASSERT_TRUE(form_->PaintMiniChart());
    EXPECT_FALSE(form_->miniZoneDrawn_);
    TBitmap before;
    before.Assign(form_->overviewImages[1]);
    LookAheadZoneValid = true;
    ASSERT_TRUE(form_->PaintMiniChart());
    EXPECT_TRUE(form_->miniZoneDrawn_);
    // The zone's edge from its second to its third point carries the pen.
    POINT a{}, b{};
    ASSERT_TRUE(GeoToScreen(form_->overview(), zone[1], &a));
    ASSERT_TRUE(GeoToScreen(form_->overview(), zone[2], &b));
    TBitmap* mini = form_->overviewImages[1];
    const TColor pen = static_cast<TColor>(OverlayColour(zeza::s52::SNDG2));
    int on = 0;
    const int steps = std::max(std::abs(b.x - a.x), std::abs(b.y - a.y));
    for (int s = 0; s <= steps; ++s) {
      const int x = a.x + (b.x - a.x) * s / std::max(steps, 1), y = a.y + (b.y - a.y) * s / std::max(steps, 1);
      if (x < 0 || y < 0 || x >= mini->Width || y >= mini->Height) continue;
      on += static_cast<TColor>(mini->Canvas->Pixels[x][y]) == pen &&
            mini->Canvas->Pixels[x][y] != before.Canvas->Pixels[x][y];
    }
    EXPECT_GT(on, steps / 4) << "dotted along the edge";
    EXPECT_LT(on, steps) << "dotted, not solid";
    form_->AutoBtn->Down = true;
    ASSERT_TRUE(form_->PaintMiniChart());
    EXPECT_FALSE(form_->miniZoneDrawn_);
  }
}

}  // namespace
}  // namespace kovren

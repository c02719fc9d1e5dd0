// Auto-scroll decisions and floating forms kept in the chart area (tables
// of cases), and the overview mini chart on a started window: the main
// chart's frame in ARPAT only in Auto mode, nothing with a panel under 11
// pixels.
#include <gtest/gtest.h>

#include <filesystem>

#include "chartview/MapView.h"
#include "mainwindow/AutoScroll.h"
#include "mainwindow/ColourScheme.h"
#include "mainwindow/OverlayPass.h"
#include "mainwindow/TForm1.h"
#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TCanvas.h"
#include "platform/vcl/TCustomControl.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/zeza/Geodesy.h"
#include "sensors/OutputThreads.h"
#include "shell/GlobalTables.h"
#include "shell/StartupInitialisation.h"
#include "shell/StartupState.h"
#include "mainwindow/tests/StartedWindowFixture.h"

namespace kovren {
namespace {

using namespace vcl;

AutoScrollInput Input(POINT ship, float sog, float cog, int level, bool force, int sens = 5) {
  AutoScrollInput in;
  in.force = force;
  in.scaleLevel = level;
  in.sog = sog;
  in.cog = cog;
  in.chart = RECT{0, 0, 1000, 800};
  in.centre = POINT{500, 400};
  in.ship = ship;
  in.settings.sensitivity = sens;
  in.settings.showAhead = 5;
  return in;
}

TEST(AutoScrollTest, Decisions) {
  struct Case {
    const char* what;
    AutoScrollInput in;
    bool lookAhead, recentre;
    POINT centre;
  } cases[] = {
      {"1.0 kn follows force (off)", Input({520, 400}, 1.0f, 0, 8, false), false, false, {520, 400}},
      {"1.0 kn follows force (on)", Input({520, 400}, 1.0f, 0, 8, true), true, true, {520, 400 - 192}},
      {"slow: within 2 % x (11 - 5) = 12 %", Input({610, 400}, 0.5f, 0, 8, false), false, false, {610, 400}},
      {"slow: beyond 12 % of the width", Input({621, 400}, 0.5f, 0, 8, false), false, true, {621, 400}},
      {"sensitivity 10: 2 % of the width", Input({521, 400}, 0.5f, 0, 8, false, 10), false, true, {521, 400}},
      {"sensitivity 10: within 2 %", Input({520, 400}, 0.5f, 0, 8, false, 10), false, false, {520, 400}},
      {"look ahead: north past the centre line", Input({500, 420}, 8, 0, 8, false), true, true, {500, 420 - 192}},
      {"look ahead: east, behind the margin", Input({300, 400}, 8, 90, 8, false), true, false, {}},
      {"look ahead: east, past the margin", Input({560, 400}, 8, 90, 8, false), true, true, {560 + 240, 400}},
      {"level 14: no look-ahead", Input({500, 420}, 8, 0, 14, false), false, false, {500, 420}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const AutoScrollDecision d = DecideAutoScroll(c.in);
    EXPECT_EQ(d.lookAhead, c.lookAhead);
    EXPECT_EQ(d.recentre, c.recentre);
    if (c.recentre) {
      EXPECT_EQ(d.centre.x, c.centre.x);
      EXPECT_EQ(d.centre.y, c.centre.y);
    }
  }
  // The margin: sensitivity 5 x height 800 x ahead 5 x 0.004.
  EXPECT_EQ(DecideAutoScroll(Input({500, 400}, 8, 0, 8, false)).margin, 80);
}

TEST(AutoScrollTest, EdgeAheadByCourse) {
  const POINT ref{500, 400};
  const RECT chart{0, 0, 1000, 800};
  const struct {
    POINT p;
    double course;
    bool past;
  } cases[] = {{{500, 350}, 0, true},   {{500, 460}, 0, false}, {{500, 460}, 180, true}, {{500, 300}, 180, false},
               {{560, 400}, 90, true},  {{400, 400}, 90, false}, {{400, 400}, 270, true}, {{600, 400}, 270, false},
               {{560, 340}, 45, true},  {{400, 500}, 45, false}, {{400, 500}, 225, true}};
  for (const auto& c : cases)
    EXPECT_EQ(PointPastEdgeAhead(c.p, c.course, 0, ref, 50, chart), c.past) << c.p.x << "," << c.p.y << " " << c.course;
}

TEST(KeepFormInMapAreaTest, Cases) {
  const struct {
    RECT form;
    bool mainVisible;
    RECT want;
  } cases[] = {
      {{10, 10, 910, 210}, true, {10, 30, 810, 230}},     // 900 wide, the data panel at 800: 800 wide
      {{700, 50, 900, 150}, true, {600, 50, 800, 150}},   // moved left to the data panel
      {{700, 50, 900, 150}, false, {700, 50, 900, 150}},  // no data panel
      {{-20, -5, 180, 95}, true, {0, 30, 200, 130}},      // raised to the chart panel
  };
  for (const auto& c : cases) {
    const RECT r = KeepRectInMapArea(c.form, 30, 0, c.mainVisible, 800);
    EXPECT_EQ(r.left, c.want.left);
    EXPECT_EQ(r.top, c.want.top);
    EXPECT_EQ(r.right, c.want.right);
    EXPECT_EQ(r.bottom, c.want.bottom);
  }
}

class MiniChartTest : public testing::StartedWindowTest {
 protected:
  MiniChartTest() : StartedWindowTest("kovren-minichart") {}
  void SetUp() override {
    StartWindow();
    if (HasFatalFailure()) return;
    GeoPoint centre{deg2nrm(10.6), deg2nrm(59.0)};
    for (MapView* v : {form_->mainView(), form_->overview()}) {
      v->BeginUpdate();
      v->CenterAt(&centre);
      v->EndUpdate(false);
    }
    form_->mainView()->SetScale(50000, 0);
    form_->overview()->SetScale(400000, 0);
  }
  int Arpat() {
    TBitmap* mini = form_->overviewImages[1];
    const TColor arpat = static_cast<TColor>(OverlayColour(zeza::s52::ARPAT));
    int n = 0;
    for (int y = 0; y < mini->Height; ++y)
      for (int x = 0; x < mini->Width; ++x) n += static_cast<TColor>(mini->Canvas->Pixels[x][y]) == arpat;
    return n;
  }
};

TEST_F(MiniChartTest, MainChartFrameOnlyInAutoMode) {
  ASSERT_GE(form_->MiniPanel->Height, 11);
  for (int mode : {kColourDay, kColourDusk, kColourNight}) {
    SCOPED_TRACE(mode);
    form_->SetColourMode(mode);
    form_->ShowNewMainFrame();
    form_->AutoBtn->Down = false;
    ASSERT_TRUE(form_->PaintMiniChart());
    EXPECT_FALSE(form_->miniFrameDrawn_);
    const int without = Arpat();
    form_->AutoBtn->Down = true;
    ASSERT_TRUE(form_->PaintMiniChart());
    EXPECT_TRUE(form_->miniFrameDrawn_);
    EXPECT_GT(Arpat(), without + 40) << "the frame in ARPAT";
  }
  form_->MiniPanel->Height = 10;
  EXPECT_FALSE(form_->PaintMiniChart());
}

}  // namespace
}  // namespace kovren

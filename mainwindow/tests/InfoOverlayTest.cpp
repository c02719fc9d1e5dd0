// The info overlay pass's own pieces: the track selection window by the
// days setting, the north arrow turned with the chart, and target trails
// of the newest dots only.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ctime>

#include "mainwindow/InfoOverlay.h"
#include "mainwindow/OverlayPass.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/vcl/Legibility.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TCanvas.h"
#include "platform/zeza/Geodesy.h"
#include "shell/GlobalTables.h"
#include "targets/table/TargetTable.h"

namespace kovren {
namespace {

using namespace vcl;

TEST(TrackWindowTest, ByTheDaysSetting) {
  const uint32_t now = 1700000000;
  const struct {
    double days;
    uint32_t after, start;
  } cases[] = {{0.5, now, now - 43200},
               {3, now - 3 * 86400, now - 3 * 86400},
               {1500, kNoTimeLimit, kNoTimeLimit},
               {1000, kNoTimeLimit, kNoTimeLimit},
               {2000, now - 2000u * 86400, now - 2000u * 86400}};
  for (const auto& c : cases) {
    const SelectionWindow w = TrackSelectionWindow(false, 0, 0, 0, c.days, now);
    EXPECT_EQ(w.after, c.after) << c.days;
    EXPECT_EQ(w.start, c.start) << c.days;
    EXPECT_EQ(w.from, kNoTimeLimit);
  }
  // "Today" (0 days) from the local midnight: the ring's points of the day
  // stay in the window, yesterday's do not.
  {
    const time_t t = now;
    std::tm local{};
    localtime_r(&t, &local);
    const uint32_t sinceMidnight = uint32_t(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec);
    const SelectionWindow today = TrackSelectionWindow(false, 0, 0, 0, 0, now);
    EXPECT_EQ(today.start, now - sinceMidnight);
    EXPECT_EQ(today.after, today.start);
    EXPECT_LT(today.start, now) << "a point recorded a second ago is shown";
  }
  const SelectionWindow fixed = TrackSelectionWindow(true, 10, 20, 15, 3, now);
  EXPECT_EQ(fixed.from, 10u);
  EXPECT_EQ(fixed.to, 20u);
  EXPECT_EQ(fixed.start, 15u);
}

class InfoOverlayPiecesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bitmap_.PixelFormat = pf32bit;
    bitmap_.SetSize(400, 300);
    bitmap_.Canvas->Brush->Color = clWhite;
    bitmap_.Canvas->Brush->Style = bsSolid;
    bitmap_.Canvas->FillRect(TRect(0, 0, 400, 300));
    ChartDisplay = ChartDisplay_typ{};
    ChartDisplay.viewRect = RECT{0, 0, 400, 300};
    ChartDisplay.toScreen = [](GeoPoint g, POINT* p) {
      p->x = static_cast<int>(std::lround((nrm2deg(g.x) - 10) * 6000));
      p->y = static_cast<int>(std::lround((59.05 - nrm2deg(g.y)) * 6000));
      return true;
    };
  }
  void TearDown() override {
    ChartDisplay = ChartDisplay_typ{};
    for (auto& t : TargetTable) t = Arpa_typ{};
  }
  TBitmap bitmap_;
};

TEST_F(InfoOverlayPiecesTest, NorthArrowTurnsWithTheChart) {
  for (int palette : {zeza::s52::DAY_BRIGHT, zeza::s52::DUSK, zeza::s52::NIGHT}) {
    OverlayColours = zeza::s52::DefaultTable(palette);
    const POINT up = DrawNorthArrow(bitmap_.Canvas, 0);
    EXPECT_EQ(up.x, 50);
    EXPECT_EQ(up.y, 19);  // trunc(-32 + 0.5) + 50
    const POINT left = DrawNorthArrow(bitmap_.Canvas, 90);
    EXPECT_EQ(left.x, 19) << "tip to the left at 90 degrees";
    EXPECT_EQ(left.y, 50);
    EXPECT_EQ(static_cast<TColor>(bitmap_.Canvas->Pixels[30][49]), static_cast<TColor>(OverlayColour(zeza::s52::DNGHL)))
        << "the north half in DNGHL";
  }
}

// An AIS target with 30 history points: its 5 newest (not the current
// position's own point 0) as dots; a simulated target none.
TEST_F(InfoOverlayPiecesTest, TrailsOfTheNewestDots) {
  OverlayColours = zeza::s52::DefaultTable(zeza::s52::DAY_BRIGHT);
  Arpa_typ& t = TargetTable[3];
  t.number = 257000001;
  t.kind = kTargetKindAis;
  t.showTrack = 1;
  t.histCount = 30;
  for (int k = 0; k < 30; ++k) t.history[k] = GeoPoint{deg2nrm(10.001 + k * 0.001), deg2nrm(59.03)};
  TrailSwitches s;
  s.ais = true;
  s.dots = 5;
  EXPECT_EQ(DrawTargetTrails(bitmap_.Canvas, s), 5);
  const TColor arpat = static_cast<TColor>(OverlayColour(zeza::s52::ARPAT));
  EXPECT_EQ(static_cast<TColor>(bitmap_.Canvas->Pixels[t.histScreen[29].x - 1][t.histScreen[29].y - 1]), arpat);
  EXPECT_EQ(static_cast<TColor>(bitmap_.Canvas->Pixels[t.histScreen[25].x - 1][t.histScreen[25].y - 1]), arpat);
  EXPECT_NE(static_cast<TColor>(bitmap_.Canvas->Pixels[t.histScreen[24].x - 1][t.histScreen[24].y - 1]), arpat);
  s.ais = false;
  EXPECT_EQ(DrawTargetTrails(bitmap_.Canvas, s), 0) << "AIS button up";
  s.ais = true;
  t.kind = kTargetKindSimulated;
  EXPECT_EQ(DrawTargetTrails(bitmap_.Canvas, s), 0);
}


// The depth unit label ("meter", SNDG2 on the button face) stays readable
// in every palette: at night both are dark, and the text keeps 4.5:1
// against the face.
TEST_F(InfoOverlayPiecesTest, DepthUnitLabelReadsInEveryPalette) {
  const int index = COLOR_BTNFACE;
  const COLORREF dayFace = GetSysColor(index);
  struct Case {
    int palette;
    COLORREF face;
  } cases[] = {{zeza::s52::DAY_BRIGHT, dayFace}, {zeza::s52::DUSK, RGB(40, 40, 40)}, {zeza::s52::NIGHT, RGB(14, 14, 14)}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.palette);
    OverlayColours = zeza::s52::DefaultTable(k.palette);
    ASSERT_TRUE(SetSysColors(1, &index, &k.face));
    bitmap_.Canvas->Brush->Color = clWhite;
    bitmap_.Canvas->FillRect(TRect(0, 0, 400, 300));
    const int left = DrawDepthUnitLabel(bitmap_.Canvas, 400, 300);
    ASSERT_GT(left, 0);
    ASSERT_LT(left, 400);
    // The strongest contrast of a pixel in the label's box against the face.
    double best = 0;
    for (int y = 250; y < 300; ++y)
      for (int x = left; x < 400; ++x) {
        const COLORREF p = static_cast<COLORREF>(bitmap_.Canvas->Pixels[x][y]);
        if (p == RGB(255, 255, 255)) continue;
        best = std::max(best, vcl::ContrastRatio(p, k.face));
      }
    EXPECT_GE(best, 4.5);
  }
  ASSERT_TRUE(SetSysColors(1, &index, &dayFace));
}
}  // namespace
}  // namespace kovren

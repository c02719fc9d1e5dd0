// One target drawn straight onto a 32-bit bitmap with a simple projection
// (1 NM is `kPixelsPerMile` pixels, 3 pixels a millimetre): the true-scale
// hull of an activated AIS vessel, the radar target's letters and the
// topmarks of aids to navigation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "mainwindow/OverlayPass.h"
#include "mainwindow/TargetDrawing.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TCanvas.h"
#include "platform/zeza/Geodesy.h"
#include "shell/GlobalTables.h"
#include "shell/Settings.h"
#include "targets/table/TargetTable.h"

namespace kovren {
namespace {

using namespace vcl;
using zeza::s52::Colour;

constexpr double kLat = 59.0, kLon = 10.0;
constexpr float kPixelsPerMile = 2000;
constexpr POINT kCentre{400, 300};

class TargetSymbolsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bitmap_.PixelFormat = pf32bit;
    bitmap_.SetSize(800, 600);
    Clear();
    ChartDisplay = ChartDisplay_typ{};
    ChartDisplay.viewRect = RECT{0, 0, 800, 600};
    ChartDisplay.pixelsPerMile = kPixelsPerMile;
    ChartDisplay.pixelsPerMetre = 3000;
    ChartDisplay.pixelsPerMm = 3;
    ChartDisplay.scaleLevel = 12;
    ChartDisplay.toScreen = [](GeoPoint g, POINT* p) {
      const double n = (nrm2deg(g.y) - kLat) * 60, e = (nrm2deg(g.x) - kLon) * 60 * std::cos(kLat * M_PI / 180);
      p->x = kCentre.x + static_cast<int>(std::lround(e * kPixelsPerMile));
      p->y = kCentre.y - static_cast<int>(std::lround(n * kPixelsPerMile));
      return true;
    };
    OverlayColours = zeza::s52::DefaultTable(zeza::s52::DAY_BRIGHT);
    DragOffset = POINT{0, 0};
    CursorPixel = POINT{-500, -500};
    ReplayMode = false;
    Settings = Settings_typ{};
    TargetDraw = TargetDrawSwitches{};
    for (auto& t : TargetTable) t = Arpa_typ{};
  }
  void TearDown() override {
    for (auto& t : TargetTable) t = Arpa_typ{};
    ChartDisplay = ChartDisplay_typ{};
    TargetDraw = TargetDrawSwitches{};
  }
  void Clear() {
    bitmap_.Canvas->Brush->Color = clWhite;
    bitmap_.Canvas->Brush->Style = bsSolid;
    bitmap_.Canvas->FillRect(TRect(0, 0, bitmap_.Width, bitmap_.Height));
  }
  // Pixels of `token`'s colour in the square of half size `half` at p.
  int CountNear(POINT p, int half, Colour token) {
    int n = 0;
    for (int y = std::max<int>(0, p.y - half); y <= std::min<int>(bitmap_.Height - 1, p.y + half); ++y)
      for (int x = std::max<int>(0, p.x - half); x <= std::min<int>(bitmap_.Width - 1, p.x + half); ++x)
        n += bitmap_.Canvas->Pixels[x][y] == static_cast<TColor>(OverlayColour(token));
    return n;
  }
  // An AIS vessel at the centre heading north, not moving.
  Arpa_typ& Vessel(int i) {
    Arpa_typ& t = TargetTable[i];
    t.number = 257000001;
    t.kind = kTargetKindAis;
    t.status = 'T';
    t.pos = GeoPoint{deg2nrm(kLon), deg2nrm(kLat)};
    t.screenX = kCentre.x;
    t.screenY = kCentre.y;
    t.aisDynamic.mmsi = t.number;
    t.aisDynamic.headingRaw = 0;
    t.aisDynamic.cogRaw = 0;
    t.aisDynamic.rot = -128;
    t.cog = 0;
    t.sog = 0;
    return t;
  }
  TBitmap bitmap_;
};

// 1 NM is 2000 pixels: a hull 200 m long (150 m ahead of the reference
// point) and 30 m wide is 216 by 32 pixels, wider than the 9 pixels of
// 3 mm. The outline needs the setting, an activated (or expanded) vessel,
// a scale level below 17 and a beam of 3 mm on the screen.
TEST_F(TargetSymbolsTest, TrueScaleHullOfAnActivatedAisVessel) {
  const struct Case {
    const char* what;
    bool setting, activated;
    int level;
    uint8_t halfBeam;
    bool hull;
  } cases[] = {
      {"activated, 32 pixels wide", true, true, 12, 15, true},
      {"setting off", false, true, 12, 15, false},
      {"not activated", true, false, 12, 15, false},
      {"scale level 17", true, true, 17, 15, false},
      {"8 pixels wide", true, true, 12, 4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Clear();
    Settings.shipoutline = c.setting;
    ChartDisplay.scaleLevel = c.level;
    Arpa_typ& t = Vessel(3);
    t.tracked = c.activated;
    t.aisStatic.dimBow = 150;
    t.aisStatic.dimStern = 50;
    t.aisStatic.dimPort = c.halfBeam;
    t.aisStatic.dimStarboard = c.halfBeam;
    DrawTarget(bitmap_.Canvas, &bitmap_, 3, false, 0, 0);
    const int side = static_cast<int>(std::lround(c.halfBeam / 1852.0 * kPixelsPerMile));
    // The starboard side abeam of the reference point and the stern.
    const int starboard = CountNear(POINT{kCentre.x + side, kCentre.y + 20}, 1, Colour::ARPAT);
    const int stern = CountNear(POINT{kCentre.x - side / 2, kCentre.y + 54}, 1, Colour::ARPAT);
    if (c.hull) {
      EXPECT_GT(starboard, 0);
      EXPECT_GT(stern, 0);
      const std::vector<POINT> hull = TargetHullOutline(t, 0, 0, 0);
      ASSERT_EQ(hull.size(), 6u);
      EXPECT_NEAR(hull[0].x, kCentre.x, 1) << "the bow on the centre line";
      EXPECT_NEAR(hull[0].y, kCentre.y - 162, 1) << "150 m ahead";
      EXPECT_EQ(hull[5].x, hull[0].x);
      EXPECT_EQ(hull[5].y, hull[0].y);
    } else {
      EXPECT_EQ(starboard + stern, 0);
    }
  }
}

// The hull turns with the heading and follows an uneven reference point:
// heading 090 with the antenna 5 m from the starboard side puts the bow
// 150 m east and the centre line 10 m north (to port) of the reference
// point.
TEST_F(TargetSymbolsTest, HullTurnsWithTheHeadingAndTheReferencePoint) {
  Arpa_typ& t = Vessel(3);
  t.aisStatic.dimBow = 150;
  t.aisStatic.dimStern = 50;
  t.aisStatic.dimPort = 25;
  t.aisStatic.dimStarboard = 5;
  const std::vector<POINT> hull = TargetHullOutline(t, 90, 7, -3);
  ASSERT_EQ(hull.size(), 6u);
  const double m = kPixelsPerMile / 1852.0;
  EXPECT_NEAR(hull[0].x, kCentre.x + 7 + 150 * m, 2) << "bow";
  EXPECT_NEAR(hull[0].y, kCentre.y - 3 - 10 * m, 2);
  EXPECT_NEAR(hull[2].x, kCentre.x + 7 - 50 * m, 2) << "starboard stern";
  EXPECT_NEAR(hull[2].y, kCentre.y - 3 + 5 * m, 2);
  EXPECT_NEAR(hull[3].y, kCentre.y - 3 - 25 * m, 2) << "port stern";
  EXPECT_NEAR(hull[4].x, kCentre.x + 7 + 120 * m, 2) << "port shoulder";
}

// "R", "X" and "XR" beside a radar target are written bold: more ink than
// the same letters in the regular face.
TEST_F(TargetSymbolsTest, RadarLettersAreBold) {
  Arpa_typ& t = TargetTable[2];
  t.number = 1002;
  t.kind = kTargetKindRadar;
  t.status = 'T';
  t.pos = GeoPoint{deg2nrm(kLon), deg2nrm(kLat)};
  t.screenX = kCentre.x;
  t.screenY = kCentre.y;
  t.aisDynamic.headingRaw = 4095;
  t.radarFlags = kRadarFlagReference | kRadarFlagTestTarget;
  // The letters keep the face the canvas has.
  bitmap_.Canvas->Font->Name = "Arial";
  DrawTarget(bitmap_.Canvas, &bitmap_, 2, false, 0, 0);
  // Radius 7: the letters start at (x - 18, y + 8); the square looked at
  // stays clear of the circle.
  const POINT letters{kCentre.x - 10, kCentre.y + 19};
  const int drawn = CountNear(letters, 9, Colour::ARPAT);
  Clear();
  TCanvas* canvas = bitmap_.Canvas;
  canvas->Font->Size = 10;
  canvas->Font->Style = TFontStyles();
  canvas->Font->Color = static_cast<TColor>(OverlayColour(Colour::ARPAT));
  canvas->Brush->Style = bsClear;
  canvas->TextOut(kCentre.x - 18, kCentre.y + 8, "XR");
  const int regular = CountNear(letters, 9, Colour::ARPAT);

  EXPECT_GT(regular, 0);
  EXPECT_GT(drawn, regular);
}

// A highlighted aid to navigation carries the topmark of its type above
// the diamond (half diagonal 12, topmark unit 5 at 3 pixels a mm): the
// emergency wreck mark's cross and the special mark's X among them.
TEST_F(TargetSymbolsTest, AidTopmarksByType) {
  const int x = kCentre.x, y = kCentre.y, d = 12, p = 5, t = y - d - 1;
  const struct Case {
    int type;
    const char* what;
    POINT probe;  // a point of the topmark's outline
  } cases[] = {
      {4, "emergency wreck: the cross's right arm", POINT{x + p, t - p - 1}},
      {4, "emergency wreck: the cross's top", POINT{x, t - 2 * p - 2}},
      {30, "special mark: the X's upper right arm", POINT{x + 4, t - p - 4}},
      {30, "special mark: the X's lower left arm", POINT{x - 4, t - p + 4}},
      {29, "safe water: the ball's top", POINT{x, y - d - 2 * p}},
      {9, "a beacon as the north cardinal: the upper cone's apex", POINT{x, t - 2 * p}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Clear();
    DrawAtonSymbol(bitmap_.Canvas, x, y, true, 0, c.type);
    EXPECT_GT(CountNear(c.probe, 1, Colour::ARPAT), 0);
  }
  // Without a topmark (type 0, or not highlighted) nothing is drawn above
  // the diamond's top corner.
  for (const auto& [type, highlighted] : {std::pair{0, true}, std::pair{4, false}, std::pair{30, false}}) {
    SCOPED_TRACE(::testing::Message() << "type " << type << " highlighted " << highlighted);
    Clear();
    DrawAtonSymbol(bitmap_.Canvas, x, y, highlighted, 0, type);
    EXPECT_EQ(CountNear(POINT{x, t - 6}, 6, Colour::ARPAT), 0);
  }
}

}  // namespace
}  // namespace kovren

// User symbols and object segments on real 32-bit bitmaps with the built
// symbol sheet, in the day, dusk and night overlay colours: a glyph drawn
// through its mask and colour rows, colour indexes out of range, hatched
// circles that keep the chart between their hatch lines, outlines of
// colours 21..40, areas on a rotated chart and the weather area limit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "mainwindow/OverlayPass.h"
#include "mainwindow/UserObjects.h"
#include "routes/forms/UserObjectWalk.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TCanvas.h"
#include "platform/zeza/Geodesy.h"
#include "shell/SensorOffsets.h"

namespace kovren {
namespace {

using namespace vcl;
using zeza::s52::Colour;

constexpr double kObjectsLat = 59.0, kObjectsLon = 10.0;
constexpr int kPalettes[] = {zeza::s52::DAY_BRIGHT, zeza::s52::DUSK, zeza::s52::NIGHT};

GeoPoint ObjectsAt(double lat, double lon) { return GeoPoint{deg2nrm(lon), deg2nrm(lat)}; }
// `n` NM north and `e` NM east of the reference point.
GeoPoint Off(double n, double e) { return ObjectsAt(kObjectsLat + n / 60, kObjectsLon + e / 60 / std::cos(kObjectsLat * M_PI / 180)); }

class UserObjectsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sheet_.LoadFromFile(KOVREN_SYMBOL_SHEET);
    bitmap_.PixelFormat = pf32bit;
    bitmap_.SetSize(800, 600);
    ChartDisplay = ChartDisplay_typ{};
    ChartDisplay.viewRect = RECT{0, 0, 800, 600};
    Project(0);
    UserObjectState = UserObjectContext{};
    UserObjectState.symbolSheet = &sheet_;
    RedrawRect = RedrawRect_typ{};
  }
  void TearDown() override {
    ChartDisplay = ChartDisplay_typ{};
    UserObjectState = UserObjectContext{};
  }
  // 1 NM = 100 pixels around (400, 300), the chart turned by `rotation`
  // degrees.
  void Project(double rotation) {
    ChartDisplay.chartRotation = static_cast<float>(rotation);
    ChartDisplay.toScreen = [rotation](GeoPoint g, POINT* p) {
      const double n = (nrm2deg(g.y) - kObjectsLat) * 60, e = (nrm2deg(g.x) - kObjectsLon) * 60 * std::cos(kObjectsLat * M_PI / 180);
      const double a = rotation * M_PI / 180, x = e * std::cos(a) - n * std::sin(a), y = e * std::sin(a) + n * std::cos(a);
      p->x = 400 + static_cast<int>(std::lround(x * 100));
      p->y = 300 - static_cast<int>(std::lround(y * 100));
      return true;
    };
  }
  void Fill(TColor c) {
    bitmap_.Canvas->Brush->Color = c;
    bitmap_.Canvas->Brush->Style = bsSolid;
    bitmap_.Canvas->FillRect(TRect(0, 0, 800, 600));
  }
  TColor ObjectsAt(int x, int y) { return bitmap_.Canvas->Pixels[x][y]; }

  TBitmap sheet_, bitmap_;
};

// Every pixel of a glyph's cell is the colour row's pixel where the mask is
// black and the chart's pixel where it is white.
TEST_F(UserObjectsTest, GlyphThroughMaskAndColourRows) {
  ASSERT_FALSE(sheet_.Empty());
  ASSERT_GE(sheet_.Width, 52 * kSymbolCell);
  const TColor chart = RGB(10, 200, 30);
  for (int code : {3, 11, 21}) {
    for (int colour : {1, 3, 103}) {
      SCOPED_TRACE(::testing::Message() << "code " << code << " colour " << colour);
      Fill(chart);
      ASSERT_TRUE(DrawUserSymbol(bitmap_.Canvas, code, colour, 200, 150));
      const int row = (colour % 100) * kSymbolCell;
      int glyph = 0;
      for (int y = 0; y < kSymbolGlyph; ++y)
        for (int x = 0; x < kSymbolGlyph; ++x) {
          const bool inGlyph = static_cast<TColor>(sheet_.Canvas->Pixels[code * kSymbolCell + x][y]) == clBlack;
          const TColor want = inGlyph ? static_cast<TColor>(sheet_.Canvas->Pixels[code * kSymbolCell + x][row + y]) : chart;
          glyph += inGlyph;
          ASSERT_EQ(ObjectsAt(192 + x, 142 + y), want) << x << "," << y;
        }
      EXPECT_GT(glyph, 20);
    }
  }
}

// 100 is taken off an index of 100 or more; above 40 after that nothing is
// drawn (an object read from storage or a peer may carry such an index).
TEST_F(UserObjectsTest, ColourIndexesOutOfRangeDrawNothing) {
  const struct {
    int colour, want;
  } cases[] = {{0, 0}, {20, 20}, {21, 21}, {40, 40}, {41, -1}, {99, -1}, {100, 0}, {140, 40}, {141, -1}, {255, -1}, {-1, -1}};
  for (const auto& c : cases) EXPECT_EQ(NormaliseUserColour(c.colour), c.want) << c.colour;
  Fill(clWhite);
  const GeoPoint a = Off(0, 0), b = Off(0, 1);
  EXPECT_FALSE(DrawUserSymbol(bitmap_.Canvas, 3, 141, 200, 150));
  EXPECT_FALSE(DrawUserObject(bitmap_.Canvas, &a, 0, 0, 45, 6, &b));
  EXPECT_FALSE(DrawUserObject(bitmap_.Canvas, &a, 0, 0, 141, 11, &b));
  for (int y = 0; y < 600; y += 3)
    for (int x = 0; x < 800; x += 3) ASSERT_EQ(ObjectsAt(x, y), clWhite) << x << "," << y;
  EXPECT_TRUE(DrawUserObject(bitmap_.Canvas, &a, 0, 0, 140, 11, &b));
}

// A hatched circle (colour 2): hatch lines of UINFB inside, the chart's
// pixels between them, the outline at the radius; colour 25 is the outline
// of colour 5 without hatching, two pixels wide.
TEST_F(UserObjectsTest, CirclesHatchedAndOutlined) {
  const TColor chart = RGB(10, 200, 30);
  for (int palette : kPalettes) {
    SCOPED_TRACE(palette);
    OverlayColours = zeza::s52::DefaultTable(palette);
    const TColor uinfb = static_cast<TColor>(OverlayColour(Colour::UINFB));
    const TColor uinfm = static_cast<TColor>(OverlayColour(Colour::UINFM));
    Fill(chart);
    const GeoPoint c = Off(0, 0), edge = Off(0, 1);  // 100 pixels
    ASSERT_TRUE(DrawUserObject(bitmap_.Canvas, &c, 0, 0, 2, 6, &edge));
    int hatch = 0, kept = 0;
    for (int y = 250; y < 350; ++y)
      for (int x = 350; x < 450; ++x) {
        hatch += ObjectsAt(x, y) == uinfb;
        kept += ObjectsAt(x, y) == chart;
      }
    EXPECT_GT(hatch, 300);
    EXPECT_GT(kept, 5000) << "the chart shows between the hatch lines";
    EXPECT_EQ(ObjectsAt(400, 200), uinfb) << "outline north";
    EXPECT_EQ(ObjectsAt(499, 300), uinfb) << "outline east (GDI boxes exclude their right and bottom edges)";
    Fill(chart);
    ASSERT_TRUE(DrawUserObject(bitmap_.Canvas, &c, 0, 0, 25, 6, &edge));
    int outline = 0, inside = 0;
    for (int y = 195; y <= 205; ++y) outline += ObjectsAt(400, y) == uinfm;
    for (int y = 250; y < 350; ++y)
      for (int x = 350; x < 450; ++x) inside += ObjectsAt(x, y) != chart && (std::abs(x - 400) > 4 || std::abs(y - 300) > 4);
    EXPECT_GE(outline, 2) << "two pixels wide";
    EXPECT_EQ(inside, 0) << "no hatching";
    // Both points on one pixel: nothing.
    const GeoPoint near = Off(0, 0.001);
    EXPECT_FALSE(DrawUserObject(bitmap_.Canvas, &c, 0, 0, 2, 6, &near));
  }
}

// An area on a chart turned by 30 degrees is the rotated quadrilateral of
// its corners, not a screen rectangle.
TEST_F(UserObjectsTest, AreaOnARotatedChartIsAQuadrilateral) {
  Project(30);
  UserObjectState.rotated = true;
  OverlayColours = zeza::s52::DefaultTable(zeza::s52::DAY_BRIGHT);
  Fill(clWhite);
  const GeoPoint a = Off(1, -1), b = Off(-1, 1);
  ASSERT_TRUE(DrawUserObject(bitmap_.Canvas, &a, 0, 0, 22, 7, &b));  // outline of colour 2
  const TColor uinfb = static_cast<TColor>(OverlayColour(Colour::UINFB));
  const GeoPoint corners[4] = {a, GeoPoint{b.x, a.y}, b, GeoPoint{a.x, b.y}};
  RECT box{10000, 10000, -10000, -10000};
  for (const GeoPoint& g : corners) {
    POINT p{};
    ChartDisplay.toScreen(g, &p);
    box = RECT{std::min(box.left, p.x), std::min(box.top, p.y), std::max(box.right, p.x), std::max(box.bottom, p.y)};
    int near = 0;
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx) near += ObjectsAt(p.x + dx, p.y + dy) == uinfb;
    EXPECT_GT(near, 0) << "geographic corner " << p.x << "," << p.y;
  }
  // The corners of the box around the quadrilateral lie outside it.
  EXPECT_EQ(ObjectsAt(box.left + 3, box.top + 3), clWhite);
  EXPECT_EQ(ObjectsAt(box.right - 3, box.bottom - 3), clWhite);
}

// The stored objects' colours (tracks, routes, labels) follow the colour
// mode: by day the start colours, at dusk and night the palette's user
// colours, none of them brighter than the palette's own (a day red of
// 255 on the night chart glares); back to day, the start colours again.
TEST(UserObjectColoursTest, FollowThePaletteAtDuskAndNightAndComeBackByDay) {
  ResetUserObjectColours();
  const UserObjectColours_typ start = UserObjectColours;
  const auto brightest = [](TColor c) { return std::max({c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF}); };
  for (int mode : {0, 1, 2, 0}) {
    SCOPED_TRACE(::testing::Message() << "mode " << mode);
    // The chart's colour table of the mode, as a chart view gives it.
    const zeza::s52::ColourTable& colours = zeza::s52::DefaultTable(kPalettes[mode]);
    uint8_t table[189] = {};
    for (int i = 0; i < 63; ++i) {
      table[3 * i] = GetRValue(colours[i]);
      table[3 * i + 1] = GetGValue(colours[i]);
      table[3 * i + 2] = GetBValue(colours[i]);
    }
    const auto token = [&](Colour t) { return static_cast<TColor>(colours[static_cast<size_t>(t)] & 0xFFFFFF); };
    FollowPaletteInUserObjectColours(mode, table);
    const UserObjectColours_typ& c = UserObjectColours;
    if (mode == 0) {
      EXPECT_EQ(c.ownTrack, start.ownTrack);
      EXPECT_EQ(c.ownTrack, RGB(255, 0, 0));
      for (int k = 1; k <= 30; ++k) EXPECT_EQ(c.table[k], start.table[k]) << k;
      continue;
    }
    struct Named {
      const char* name;
      TColor colour, palette;
    };
    const Named named[] = {{"own track", c.ownTrack, token(Colour::DNGHL)},
                           {"route", c.route, token(Colour::DNGHL)},
                           {"second track", c.secondTrack, token(Colour::ARPAT)},
                           {"highlight", c.highlight, token(Colour::UINFO)},
                           {"label", c.label, token(Colour::SNDG2)},
                           {"route 2 label", c.route2Label, token(Colour::UINFB)},
                           {"table 1", c.table[1], token(Colour::DNGHL)},
                           {"table 4", c.table[4], token(Colour::CHYLW)},
                           {"table 10", c.table[10], token(Colour::DNGHL)},
                           {"table 12", c.table[12], token(Colour::CHYLW)}};
    for (const Named& n : named) {
      EXPECT_EQ(n.colour, n.palette) << n.name;
      EXPECT_LT(brightest(n.colour), 255u) << n.name;
    }
    for (TColor t : {c.ownTrack, c.route, c.route1Label, c.standardRed}) EXPECT_NE(t, RGB(255, 0, 0));
  }
  // Without a table the colours stay as they were.
  UserObjectColours.ownTrack = RGB(1, 2, 3);
  FollowPaletteInUserObjectColours(2, nullptr);
  EXPECT_EQ(UserObjectColours.ownTrack, RGB(1, 2, 3));
  ResetUserObjectColours();
}

TEST(LimitRectangleAreaTest, KeepsProportionsAndSize) {
  const GeoPoint a = ObjectsAt(50, 0);
  const GeoPoint big = LimitRectangleArea(a, ObjectsAt(46, 8), 8.0);  // 4 x 8 = 32 square degrees
  EXPECT_NEAR(nrm2deg(big.y), 48, 1e-4);
  EXPECT_NEAR(nrm2deg(big.x), 4, 1e-4);
  const GeoPoint small = ObjectsAt(49, 1);
  EXPECT_EQ(LimitRectangleArea(a, small, 8.0), small);
}

}  // namespace
}  // namespace kovren

#include <gtest/gtest.h>

#include <random>

#include "platform/gdi/tests/GdiTestUtil.h"

namespace kovren::gdi::test {
namespace {

constexpr uint32_t kShapesWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kRed = 0xFF0000;  // pixel order 0x00RRGGBB

// The chart views' mapping: y up, origin at the centre ((w + 1) / 2, h / 2).
void SetCentreYUp(HDC dc, int w, int h) {
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExtEx(dc, 1, 1, nullptr);
  SetViewportExtEx(dc, 1, -1, nullptr);
  SetViewportOrgEx(dc, (w + 1) / 2, h / 2, nullptr);
}

TEST(Mapping, YUpCentreOriginMapsBothWays) {
  Dib32 d(201, 100);
  SetCentreYUp(d.dc(), d.width(), d.height());
  POINT p[3] = {{0, 0}, {10, 20}, {-30, -40}};
  ASSERT_TRUE(LPtoDP(d.dc(), p, 3));
  EXPECT_EQ(p[0], (POINT{101, 50}));
  EXPECT_EQ(p[1], (POINT{111, 30}));
  EXPECT_EQ(p[2], (POINT{71, 90}));
  ASSERT_TRUE(DPtoLP(d.dc(), p, 3));
  EXPECT_EQ(p[1], (POINT{10, 20}));
  EXPECT_EQ(p[2], (POINT{-30, -40}));

  // Drawing follows the mapping: logical (0, 0) is the centre pixel and a
  // point above it in logical units is above it on the screen.
  SetPixel(d.dc(), 0, 0, RGB(255, 0, 0));
  SetPixel(d.dc(), 0, 5, RGB(0, 0, 255));
  EXPECT_EQ(d.px(101, 50), kRed);
  EXPECT_EQ(d.px(101, 45), 0x0000FFu);
}

TEST(Mapping, ScaledMappingTruncatesTowardZero) {
  Dib32 d(10, 10);
  SetMapMode(d.dc(), MM_ANISOTROPIC);
  SetWindowExtEx(d.dc(), 3, 3, nullptr);
  SetViewportExtEx(d.dc(), 1, 1, nullptr);
  POINT p[4] = {{4, 4}, {-4, -4}, {5, -5}, {2, -2}};
  LPtoDP(d.dc(), p, 4);
  EXPECT_EQ(p[0], (POINT{1, 1}));
  EXPECT_EQ(p[1], (POINT{-1, -1}));
  EXPECT_EQ(p[2], (POINT{1, -1}));
  EXPECT_EQ(p[3], (POINT{0, 0}));
}

TEST(Mapping, SaveAndRestoreBringBackMappingAndObjects) {
  Dib32 d(20, 20);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
  int level = SaveDC(d.dc());
  ASSERT_EQ(level, 1);
  SelectObject(d.dc(), pen);
  SetCentreYUp(d.dc(), 20, 20);
  SetROP2(d.dc(), R2_XORPEN);
  ASSERT_TRUE(RestoreDC(d.dc(), -1));
  EXPECT_EQ(GetMapMode(d.dc()), MM_TEXT);
  EXPECT_EQ(GetROP2(d.dc()), R2_COPYPEN);
  EXPECT_NE(GetCurrentObject(d.dc(), OBJ_PEN), pen);
  EXPECT_FALSE(RestoreDC(d.dc(), -1));  // nothing saved any more
  EXPECT_TRUE(DeleteObject(pen));
}

TEST(Shapes, RectangleAndEllipseExcludeRightAndBottomEdge) {
  struct Case {
    const char* name;
    bool ellipse;
    bool nullPen;
    RECT want;  // bounding box of the painted pixels
  };
  const Case cases[] = {
      {"rectangle, pen", false, false, {2, 3, 12, 9}},
      {"rectangle, null pen", false, true, {2, 3, 11, 8}},
      {"ellipse, pen", true, false, {2, 3, 12, 9}},
      {"ellipse, null pen", true, true, {2, 3, 11, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Dib32 d(20, 20, kShapesWhite);
    HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
    Selected b(d.dc(), brush);
    if (c.nullPen) SelectObject(d.dc(), GetStockObject(NULL_PEN));
    if (c.ellipse)
      Ellipse(d.dc(), 2, 3, 12, 9);
    else
      Rectangle(d.dc(), 2, 3, 12, 9);
    EXPECT_EQ(d.boxNot(kShapesWhite), c.want);
  }
}

TEST(Shapes, RectangleWithPenHasBorderAndBrushInside) {
  Dib32 d(20, 20, kShapesWhite);
  Selected b(d.dc(), CreateSolidBrush(RGB(255, 0, 0)));
  Rectangle(d.dc(), 2, 3, 12, 9);
  EXPECT_EQ(d.px(2, 3), kBlack);
  EXPECT_EQ(d.px(11, 8), kBlack);
  EXPECT_EQ(d.px(11, 5), kBlack);
  EXPECT_EQ(d.px(3, 4), kRed);
  EXPECT_EQ(d.px(10, 7), kRed);
  EXPECT_EQ(d.px(12, 5), kShapesWhite);
  EXPECT_EQ(d.px(5, 9), kShapesWhite);
}

// A hollow rectangle as large as the device coordinates go (+-2^30 each
// way): its frame lies outside the bitmap, which keeps its pixels; it is
// not taken for a rectangle too thin for a frame.
TEST(Shapes, AHollowRectangleAtTheCoordinateLimitsLeavesTheInside) {
  Dib32 d(20, 20, kShapesWhite);
  Selected b(d.dc(), GetStockObject(NULL_BRUSH));
  Rectangle(d.dc(), -2000000000, -2000000000, 2000000000, 2000000000);
  EXPECT_EQ(d.countNot(kShapesWhite), 0);
  Rectangle(d.dc(), -2000000000, 5, 2000000000, 6);  // one row high: every pixel once
  EXPECT_EQ(d.px(10, 5), kBlack);
  EXPECT_EQ(d.px(10, 6), kShapesWhite);
}

// An inside-frame pen wider than a box at the far edge of the device
// coordinates: the box shrinks to its middle, computed without overflow,
// and nothing reaches the bitmap.
TEST(Shapes, AnInsideFramePenWiderThanABoxAtTheCoordinateLimits) {
  Dib32 d(20, 20, kShapesWhite);
  Selected p(d.dc(), CreatePen(PS_INSIDEFRAME, 40, RGB(255, 0, 0)));
  Rectangle(d.dc(), 2000000000 - 10, 2000000000 - 10, 2000000000, 2000000000);
  Ellipse(d.dc(), 2000000000 - 10, 2000000000 - 10, 2000000000, 2000000000);
  EXPECT_EQ(d.countNot(kShapesWhite), 0);
}

TEST(Shapes, FillRectAndPolygonSampleLeftTopInclusive) {
  Dib32 d(30, 30, kShapesWhite);
  RECT r{4, 5, 9, 7};
  FillRect(d.dc(), &r, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(d.boxNot(kShapesWhite), (RECT{4, 5, 9, 7}));

  Dib32 p(30, 30, kShapesWhite);
  SelectObject(p.dc(), GetStockObject(NULL_PEN));
  SelectObject(p.dc(), GetStockObject(BLACK_BRUSH));
  POINT tri[3] = {{0, 0}, {20, 0}, {0, 20}};
  Polygon(p.dc(), tri, 3);
  // Pixel (x, y) is filled when x + y < 20: the hypotenuse (a right and
  // bottom edge) is outside.
  for (int y = 0; y < 22; ++y)
    for (int x = 0; x < 22; ++x) EXPECT_EQ(p.px(x, y) == kBlack, x + y < 20) << x << "," << y;
}

TEST(Shapes, LinesLeaveOutTheirEndPoint) {
  Dib32 d(20, 20, kShapesWhite);
  MoveToEx(d.dc(), 2, 2, nullptr);
  LineTo(d.dc(), 10, 2);
  EXPECT_EQ(d.boxNot(kShapesWhite), (RECT{2, 2, 10, 3}));
  POINT cur;
  GetCurrentPositionEx(d.dc(), &cur);
  EXPECT_EQ(cur, (POINT{10, 2}));

  // A closed polygon outline paints every vertex exactly once.
  Dib32 x(20, 20, kBlack);
  SetROP2(x.dc(), R2_XORPEN);
  Selected pen(x.dc(), CreatePen(PS_SOLID, 0, RGB(255, 255, 255)));
  SelectObject(x.dc(), GetStockObject(NULL_BRUSH));
  POINT poly[4] = {{2, 2}, {12, 3}, {11, 14}, {3, 12}};
  Polygon(x.dc(), poly, 4);
  for (const POINT& v : poly) EXPECT_EQ(x.px(v.x, v.y), kShapesWhite);
}

TEST(Shapes, XorRubberBandDrawnTwiceRestoresTheImage) {
  for (int rop : {R2_XORPEN, R2_NOTXORPEN, R2_NOT}) {
    SCOPED_TRACE(rop);
    Dib32 d(64, 48);
    std::mt19937 rng(7);
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 64; ++x) d.set(x, y, rng() & 0x00FFFFFF);
    std::vector<uint32_t> before = d.snapshot();
    Selected pen(d.dc(), CreatePen(PS_DOT, 1, RGB(200, 100, 50)));
    SelectObject(d.dc(), GetStockObject(NULL_BRUSH));
    SetROP2(d.dc(), rop);
    for (int pass = 0; pass < 2; ++pass) {
      Rectangle(d.dc(), 5, 6, 40, 30);
      Rectangle(d.dc(), 50, 10, 52, 40);  // two pixels wide
      MoveToEx(d.dc(), 0, 47, nullptr);
      LineTo(d.dc(), 63, 3);
      Ellipse(d.dc(), 10, 10, 30, 44);
      if (pass == 0) {
        EXPECT_NE(d.snapshot(), before);
      }
    }
    EXPECT_EQ(d.snapshot(), before);
  }
}

TEST(Shapes, WidePensAreSolidAndCentredOnTheLine) {
  Dib32 d(40, 40, kShapesWhite);
  // Wider than one pixel: styled pens draw solid (as CreatePen documents).
  Selected pen(d.dc(), CreatePen(PS_DASH, 3, RGB(0, 0, 0)));
  MoveToEx(d.dc(), 5, 10, nullptr);
  LineTo(d.dc(), 30, 10);
  for (int x = 5; x < 30; ++x) {
    EXPECT_EQ(d.px(x, 9), kBlack);
    EXPECT_EQ(d.px(x, 10), kBlack);
    EXPECT_EQ(d.px(x, 11), kBlack);
    EXPECT_EQ(d.px(x, 8), kShapesWhite);
    EXPECT_EQ(d.px(x, 12), kShapesWhite);
  }
}

TEST(Shapes, CosmeticDashesFollowTheWindowsPattern) {
  Dib32 d(60, 4, kShapesWhite);
  Selected pen(d.dc(), CreatePen(PS_DASH, 1, RGB(0, 0, 0)));
  SetBkMode(d.dc(), TRANSPARENT);
  MoveToEx(d.dc(), 0, 1, nullptr);
  LineTo(d.dc(), 60, 1);
  for (int x = 0; x < 60; ++x) EXPECT_EQ(d.px(x, 1) == kBlack, x % 24 < 18) << x;

  // Opaque background: the gaps take the background colour.
  SetBkMode(d.dc(), OPAQUE);
  SetBkColor(d.dc(), RGB(255, 0, 0));
  MoveToEx(d.dc(), 0, 2, nullptr);
  LineTo(d.dc(), 60, 2);
  EXPECT_EQ(d.px(20, 2), kRed);
}

TEST(Shapes, GeometricPenWithFlatCapsEndsAtTheEndPoints) {
  Dib32 d(40, 20, kShapesWhite);
  LOGBRUSH lb{BS_SOLID, RGB(0, 0, 0), 0};
  Selected pen(d.dc(), ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT, 4, &lb, 0, nullptr));
  MoveToEx(d.dc(), 10, 10, nullptr);
  LineTo(d.dc(), 30, 10);
  EXPECT_EQ(d.boxNot(kShapesWhite), (RECT{10, 8, 30, 12}));
}

TEST(Shapes, PolyBezierAndArcStayInsideTheirBoxes) {
  Dib32 d(60, 60, kShapesWhite);
  POINT b[4] = {{5, 50}, {5, 5}, {50, 5}, {50, 50}};
  ASSERT_TRUE(PolyBezier(d.dc(), b, 4));
  RECT box = d.boxNot(kShapesWhite);
  EXPECT_GE(box.left, 5);
  EXPECT_LE(box.right, 51);
  EXPECT_GE(box.top, 15);  // the curve reaches 3/4 of the way to the control points
  EXPECT_LE(box.bottom, 51);
  EXPECT_FALSE(PolyBezier(d.dc(), b, 3));

  Dib32 a(60, 60, kShapesWhite);
  // Upper half of a circle: counterclockwise from the right to the left.
  Arc(a.dc(), 10, 10, 50, 50, 50, 30, 10, 30);
  RECT ab = a.boxNot(kShapesWhite);
  EXPECT_GE(ab.top, 10);
  EXPECT_LE(ab.bottom, 31);
  EXPECT_LE(ab.left, 11);
  EXPECT_GE(ab.right, 48);
}

TEST(Shapes, DeletingASelectedPenKeepsTheDcUsable) {
  Dib32 d(20, 20, kShapesWhite);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  HGDIOBJ old = SelectObject(d.dc(), pen);
  EXPECT_TRUE(DeleteObject(pen));  // freed once deselected
  MoveToEx(d.dc(), 0, 0, nullptr);
  LineTo(d.dc(), 10, 0);
  EXPECT_EQ(d.px(5, 0), kRed);
  SelectObject(d.dc(), old);
  EXPECT_EQ(GetObjectType(GetStockObject(BLACK_PEN)), OBJ_PEN);
  EXPECT_FALSE(DeleteObject(GetStockObject(BLACK_PEN)));
}

}  // namespace
}  // namespace kovren::gdi::test

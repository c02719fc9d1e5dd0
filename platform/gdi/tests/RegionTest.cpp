#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "platform/gdi/tests/GdiTestUtil.h"

namespace kovren::gdi::test {
namespace {

constexpr uint32_t kRegionWhite = 0xFFFFFF;

std::vector<RECT> RectsOf(HRGN rgn) {
  DWORD n = GetRegionData(rgn, 0, nullptr);
  std::vector<uint8_t> buf(n);
  EXPECT_EQ(GetRegionData(rgn, n, reinterpret_cast<RGNDATA*>(buf.data())), n);
  uint32_t count;
  std::memcpy(&count, buf.data() + 8, 4);
  std::vector<RECT> rects(count);
  std::memcpy(rects.data(), buf.data() + 32, count * sizeof(RECT));
  return rects;
}

// A five-pointed star drawn in one stroke: its centre pentagon is inside
// with WINDING and outside with ALTERNATE.
const POINT kStar[5] = {{50, 0}, {79, 90}, {2, 35}, {98, 35}, {21, 90}};

TEST(Regions, PolygonFillModesDifferOnSelfIntersections) {
  HRGN alt = CreatePolygonRgn(kStar, 5, ALTERNATE);
  HRGN wind = CreatePolygonRgn(kStar, 5, WINDING);
  ASSERT_TRUE(alt && wind);
  EXPECT_FALSE(PtInRegion(alt, 50, 50));
  EXPECT_TRUE(PtInRegion(wind, 50, 50));
  EXPECT_TRUE(PtInRegion(alt, 50, 10));   // a point of the star
  EXPECT_TRUE(PtInRegion(wind, 50, 10));
  EXPECT_FALSE(PtInRegion(wind, 5, 80));  // outside both
  EXPECT_EQ(CombineRgn(alt, alt, wind, RGN_DIFF), NULLREGION);  // alternate is inside winding
  DeleteObject(alt);
  DeleteObject(wind);
}

TEST(Regions, PolygonRegionIsWhatThePolygonFillPaints) {
  std::mt19937 rng(42);
  for (int round = 0; round < 20; ++round) {
    POINT pts[7];
    for (POINT& p : pts) p = POINT{LONG(rng() % 60), LONG(rng() % 60)};
    for (int mode : {ALTERNATE, WINDING}) {
      SCOPED_TRACE(::testing::Message() << "round " << round << " mode " << mode);
      Dib32 d(64, 64, kRegionWhite);
      SelectObject(d.dc(), GetStockObject(NULL_PEN));
      SelectObject(d.dc(), GetStockObject(BLACK_BRUSH));
      SetPolyFillMode(d.dc(), mode);
      Polygon(d.dc(), pts, 7);
      HRGN rgn = CreatePolygonRgn(pts, 7, mode);
      for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
          ASSERT_EQ(d.px(x, y) == 0, bool(PtInRegion(rgn, x, y))) << x << "," << y;
      DeleteObject(rgn);
    }
  }
}

TEST(Regions, CombineGivesBandedRectangles) {
  struct Case {
    int op;
    int kind;
    std::vector<RECT> rects;
  };
  // a = (0,0)-(10,10), b = (5,5)-(15,15)
  const Case cases[] = {
      {RGN_AND, SIMPLEREGION, {{5, 5, 10, 10}}},
      {RGN_OR, COMPLEXREGION, {{0, 0, 10, 5}, {0, 5, 15, 10}, {5, 10, 15, 15}}},
      {RGN_XOR, COMPLEXREGION, {{0, 0, 10, 5}, {0, 5, 5, 10}, {10, 5, 15, 10}, {5, 10, 15, 15}}},
      {RGN_DIFF, COMPLEXREGION, {{0, 0, 10, 5}, {0, 5, 5, 10}}},
      {RGN_COPY, SIMPLEREGION, {{0, 0, 10, 10}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.op);
    HRGN a = CreateRectRgn(0, 0, 10, 10);
    HRGN b = CreateRectRgn(5, 5, 15, 15);
    HRGN r = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(CombineRgn(r, a, b, c.op), c.kind);
    EXPECT_EQ(RectsOf(r), c.rects);
    DeleteObject(a);
    DeleteObject(b);
    DeleteObject(r);
  }
  // Bands with equal spans merge; touching spans in one band join.
  HRGN top = CreateRectRgn(0, 0, 10, 5);
  HRGN bottom = CreateRectRgn(0, 5, 10, 10);
  HRGN right = CreateRectRgn(10, 0, 20, 10);
  EXPECT_EQ(CombineRgn(top, top, bottom, RGN_OR), SIMPLEREGION);
  EXPECT_EQ(CombineRgn(top, top, right, RGN_OR), SIMPLEREGION);
  EXPECT_EQ(RectsOf(top), (std::vector<RECT>{{0, 0, 20, 10}}));
  DeleteObject(top);
  DeleteObject(bottom);
  DeleteObject(right);
}

TEST(Regions, RegionDataHasTheWindowsLayout) {
  HRGN a = CreateRectRgn(0, 0, 10, 10);
  HRGN b = CreateRectRgn(5, 5, 15, 15);
  CombineRgn(a, a, b, RGN_OR);
  DWORD need = GetRegionData(a, 0, nullptr);
  ASSERT_EQ(need, 32u + 3 * 16);
  std::vector<uint8_t> buf(need, 0xEE);
  EXPECT_EQ(GetRegionData(a, need - 1, reinterpret_cast<RGNDATA*>(buf.data())), 0u);
  ASSERT_EQ(GetRegionData(a, need, reinterpret_cast<RGNDATA*>(buf.data())), need);
  auto i32 = [&](size_t off) {
    int32_t v;
    std::memcpy(&v, buf.data() + off, 4);
    return v;
  };
  EXPECT_EQ(i32(0), 32);      // dwSize
  EXPECT_EQ(i32(4), 1);       // RDH_RECTANGLES
  EXPECT_EQ(i32(8), 3);       // nCount
  EXPECT_EQ(i32(12), 3 * 16); // nRgnSize
  EXPECT_EQ(i32(16), 0);      // bounds
  EXPECT_EQ(i32(20), 0);
  EXPECT_EQ(i32(24), 15);
  EXPECT_EQ(i32(28), 15);
  const int32_t want[12] = {0, 0, 10, 5, 0, 5, 15, 10, 5, 10, 15, 15};
  for (int k = 0; k < 12; ++k) EXPECT_EQ(i32(32 + 4 * size_t(k)), want[k]) << k;

  // The same bytes make the same region again; short data is refused.
  HRGN c = ExtCreateRegion(nullptr, need, reinterpret_cast<RGNDATA*>(buf.data()));
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(EqualRgn(a, c));
  EXPECT_EQ(ExtCreateRegion(nullptr, need - 16, reinterpret_cast<RGNDATA*>(buf.data())), nullptr);
  DeleteObject(a);
  DeleteObject(b);
  DeleteObject(c);
}

TEST(Regions, FillAndFrameTakeLogicalCoordinates) {
  Dib32 d(40, 40, kRegionWhite);
  SetMapMode(d.dc(), MM_ANISOTROPIC);
  SetViewportExtEx(d.dc(), 1, -1, nullptr);
  SetViewportOrgEx(d.dc(), 20, 20, nullptr);
  HRGN r = CreateRectRgn(0, 0, 10, 10);  // logical: above and right of the centre
  HBRUSH black = reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  FillRgn(d.dc(), r, black);
  EXPECT_EQ(d.boxNot(kRegionWhite), (RECT{20, 10, 30, 20}));

  Dib32 f(40, 40, kRegionWhite);
  HRGN box = CreateRectRgn(5, 5, 25, 15);
  FrameRgn(f.dc(), box, black, 2, 1);
  EXPECT_EQ(f.px(5, 10), 0u);
  EXPECT_EQ(f.px(6, 10), 0u);
  EXPECT_EQ(f.px(7, 10), kRegionWhite);
  EXPECT_EQ(f.px(10, 5), 0u);
  EXPECT_EQ(f.px(10, 6), kRegionWhite);
  DeleteObject(r);
  DeleteObject(box);
}

// The transparent pattern fill of the chart: a monochrome dot pattern laid
// in two passes (mask with text white / background black, merge with text
// black / background colour) sets the colour where the pattern has a 1 and
// leaves every other pixel as it was.
TEST(Regions, TwoPassPatternFillLeavesOtherPixelsUntouched) {
  Dib32 d(48, 32);
  std::mt19937 rng(3);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 48; ++x) d.set(x, y, rng() & 0x00FFFFFF);
  std::vector<uint32_t> before = d.snapshot();

  const uint8_t dots[16] = {0x55, 0, 0, 0, 0x55, 0, 0, 0, 0x55, 0, 0, 0, 0x55, 0, 0, 0};
  HBITMAP bits = CreateBitmap(8, 8, 1, 1, dots);
  HBRUSH pattern = CreatePatternBrush(bits);
  LOGBRUSH lb;
  ASSERT_EQ(GetObject(pattern, sizeof lb, &lb), int(sizeof lb));
  EXPECT_TRUE(lb.lbStyle & 3);  // pattern brushes take the two-pass path

  HRGN rgn = CreateRectRgn(4, 4, 40, 28);
  const COLORREF colour = RGB(10, 200, 30);
  COLORREF oldText = SetTextColor(d.dc(), RGB(255, 255, 255));
  COLORREF oldBk = SetBkColor(d.dc(), RGB(0, 0, 0));
  int oldRop = SetROP2(d.dc(), R2_MASKPEN);
  FillRgn(d.dc(), rgn, pattern);
  SetTextColor(d.dc(), RGB(0, 0, 0));
  SetBkColor(d.dc(), colour);
  SetROP2(d.dc(), R2_MERGEPEN);
  FillRgn(d.dc(), rgn, pattern);
  SetTextColor(d.dc(), oldText);
  SetBkColor(d.dc(), oldBk);
  SetROP2(d.dc(), oldRop);

  int set = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 48; ++x) {
      bool inside = x >= 4 && x < 40 && y >= 4 && y < 28;
      bool bit = y % 2 == 0 && x % 2 == 1;  // 0x55 on even rows, brush origin (0, 0)
      uint32_t was = before[size_t(y) * 48 + x] & 0x00FFFFFF;
      if (inside && bit) {
        ASSERT_EQ(d.px(x, y), 0x0AC81Eu) << x << "," << y;
        ++set;
      } else {
        ASSERT_EQ(d.px(x, y), was) << x << "," << y;
      }
    }
  EXPECT_EQ(set, 12 * 18);
  DeleteObject(rgn);
  DeleteObject(pattern);
  DeleteObject(bits);
}

TEST(Regions, HatchBrushGapsFollowTheBackgroundMode) {
  Dib32 d(16, 16, 0x123456);
  Selected b(d.dc(), CreateHatchBrush(HS_HORIZONTAL, RGB(255, 0, 0)));
  SelectObject(d.dc(), GetStockObject(NULL_PEN));
  SetBkMode(d.dc(), TRANSPARENT);
  Rectangle(d.dc(), 0, 0, 9, 9);  // fills 0..7
  int red = 0, kept = 0;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      red += d.px(x, y) == 0xFF0000;
      kept += d.px(x, y) == 0x123456;
    }
  EXPECT_EQ(red, 8);
  EXPECT_EQ(kept, 56);
  SetBkMode(d.dc(), OPAQUE);
  SetBkColor(d.dc(), RGB(0, 0, 255));
  Rectangle(d.dc(), 0, 0, 9, 9);
  EXPECT_EQ(d.px(0, 0), 0x0000FFu);
}

TEST(Clipping, ClipRegionsLimitDrawing) {
  Dib32 d(40, 40, kRegionWhite);
  HRGN clip = CreateRectRgn(10, 10, 20, 20);
  EXPECT_EQ(SelectClipRgn(d.dc(), clip), SIMPLEREGION);
  DeleteObject(clip);  // the DC keeps its own copy
  RECT all{0, 0, 40, 40};
  HBRUSH black = reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  FillRect(d.dc(), &all, black);
  EXPECT_EQ(d.boxNot(kRegionWhite), (RECT{10, 10, 20, 20}));

  // A hole excluded from the clip stays white.
  Dib32 e(40, 40, kRegionWhite);
  EXPECT_EQ(ExcludeClipRect(e.dc(), 5, 5, 15, 15), COMPLEXREGION);
  FillRect(e.dc(), &all, black);
  EXPECT_EQ(e.px(10, 10), kRegionWhite);
  EXPECT_EQ(e.px(4, 10), 0u);
  EXPECT_EQ(e.px(15, 10), 0u);
  RECT box;
  EXPECT_EQ(GetClipBox(e.dc(), &box), COMPLEXREGION);
  EXPECT_EQ(box, (RECT{0, 0, 40, 40}));

  // Clip rectangles are logical; SaveDC keeps the clip.
  Dib32 f(40, 40, kRegionWhite);
  SetMapMode(f.dc(), MM_ANISOTROPIC);
  SetViewportExtEx(f.dc(), 1, -1, nullptr);
  SetViewportOrgEx(f.dc(), 20, 20, nullptr);
  int level = SaveDC(f.dc());
  IntersectClipRect(f.dc(), 0, 0, 10, 10);
  RECT lall{-20, 20, 20, -20};
  FillRect(f.dc(), &lall, black);
  EXPECT_EQ(f.boxNot(kRegionWhite), (RECT{20, 10, 30, 20}));
  RestoreDC(f.dc(), level);
  HRGN probe = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetClipRgn(f.dc(), probe), 0);
  FillRect(f.dc(), &lall, black);
  EXPECT_EQ(f.countNot(0), 0);
  DeleteObject(probe);
}

// A complex clip region is banded; lines drawn upwards meet its bands from
// the bottom and must paint the same pixels as the same lines drawn
// downwards.
TEST(Clipping, LinesKeepToAComplexClipInEitherDirection) {
  struct Case {
    const char* name;
    POINT a, b;  // both ends off the surface
    int painted;
  };
  const Case cases[] = {
      {"beside the hole", {2, 25}, {2, -5}, 20},
      {"through the hole", {10, 25}, {10, -5}, 10},
      {"diagonal through the hole", {-5, 25}, {25, -5}, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint32_t> images[2];
    for (int dir = 0; dir < 2; ++dir) {
      Dib32 d(20, 20, kRegionWhite);
      EXPECT_EQ(ExcludeClipRect(d.dc(), 5, 5, 15, 15), COMPLEXREGION);
      POINT from = dir ? c.b : c.a, to = dir ? c.a : c.b;
      MoveToEx(d.dc(), from.x, from.y, nullptr);
      LineTo(d.dc(), to.x, to.y);
      EXPECT_EQ(d.countNot(kRegionWhite), c.painted) << (dir ? "downwards" : "upwards");
      for (int y = 5; y < 15; ++y)
        for (int x = 5; x < 15; ++x) EXPECT_EQ(d.px(x, y), kRegionWhite) << x << "," << y;
      images[dir] = d.snapshot();
    }
    EXPECT_EQ(images[0], images[1]);
  }
}

}  // namespace
}  // namespace kovren::gdi::test

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "platform/gdi/tests/GdiTestUtil.h"

namespace kovren::gdi::test {
namespace {

constexpr uint32_t kWhite = 0xFFFFFF;

TEST(DibSections, BitsFollowTheOrientationOfTheHeader) {
  for (bool topDown : {true, false}) {
    SCOPED_TRACE(topDown);
    std::vector<uint8_t> mem(sizeof(BITMAPINFO));
    BITMAPINFO bi{};
    bi.bmiHeader.biWidth = 5;
    bi.bmiHeader.biHeight = topDown ? -3 : 3;
    bi.bmiHeader.biBitCount = 32;
    HDC dc = CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    HBITMAP bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_TRUE(bmp && bits);
    HGDIOBJ old = SelectObject(dc, bmp);
    SetPixel(dc, 1, 0, RGB(0x11, 0x22, 0x33));  // top row
    auto* p = static_cast<uint8_t*>(bits);
    size_t row = topDown ? 0 : 2;
    const uint8_t* px = p + row * 20 + 4;
    EXPECT_EQ(px[0], 0x33);  // B, G, R, 0
    EXPECT_EQ(px[1], 0x22);
    EXPECT_EQ(px[2], 0x11);
    EXPECT_EQ(px[3], 0x00);
    // Writing the memory shows through GetPixel.
    p[(topDown ? 2 : 0) * 20 + 0] = 0xFF;
    EXPECT_EQ(GetPixel(dc, 0, 2), RGB(0, 0, 0xFF));
    DIBSECTION ds;
    ASSERT_EQ(GetObject(bmp, sizeof ds, &ds), int(sizeof ds));
    EXPECT_EQ(ds.dsBm.bmBits, bits);
    EXPECT_EQ(ds.dsBm.bmWidthBytes, 20);
    EXPECT_EQ(ds.dsBmih.biHeight, topDown ? -3 : 3);
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
  }
}

TEST(Bitmaps, SidesOutsideOneTo32768PixelsAreRefused) {
  struct Case {
    int w, h;
    bool made;
  };
  const Case cases[] = {{0x8000, 1, true}, {1, 0x8000, true}, {0, 1, false},     {1, 0, false},
                        {-4, 4, false},    {0x8001, 1, false}, {1, 0x8001, false}, {INT_MAX, 1, false},
                        {1, INT_MAX, false}};
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP colour = CreateBitmap(1, 1, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(dc, colour);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.w << " x " << c.h);
    for (UINT bpp : {1u, 8u, 32u}) {
      HBITMAP b = CreateBitmap(c.w, c.h, 1, bpp, nullptr);
      EXPECT_EQ(b != nullptr, c.made) << bpp << " bits";
      DeleteObject(b);
    }
    HBITMAP cb = CreateCompatibleBitmap(dc, c.w, c.h);
    EXPECT_EQ(cb != nullptr, c.made);
    DeleteObject(cb);
    BITMAPINFO bi{};
    bi.bmiHeader.biWidth = c.w;
    bi.bmiHeader.biHeight = c.h;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    EXPECT_EQ(dib != nullptr, c.made);
    EXPECT_EQ(bits != nullptr, c.made);
    DeleteObject(dib);
  }
  SelectObject(dc, old);
  DeleteObject(colour);
  DeleteDC(dc);
}

TEST(Blits, RasterOperationsCombineSourceDestinationAndPattern) {
  struct Case {
    DWORD rop;
    uint32_t want;
  };
  const uint32_t src = 0x00C03050, dst = 0x00A5A5A5, pat = 0x000F0FF0;
  const Case cases[] = {
      {SRCCOPY, src},          {SRCAND, src & dst},       {SRCPAINT, src | dst},
      {SRCINVERT, src ^ dst},  {PATCOPY, pat},            {DSTINVERT, ~dst & 0xFFFFFF},
      {BLACKNESS, 0},          {WHITENESS, 0xFFFFFF},     {NOTSRCCOPY, ~src & 0xFFFFFF},
      {PATINVERT, pat ^ dst},  {MERGECOPY, src & pat},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.rop);
    Dib32 s(4, 4, src);
    Dib32 d(4, 4, dst);
    Selected b(d.dc(), CreateSolidBrush(RGB(0x0F, 0x0F, 0xF0)));  // pixel 0x000F0FF0
    ASSERT_TRUE(BitBlt(d.dc(), 1, 1, 2, 2, s.dc(), 0, 0, c.rop));
    EXPECT_EQ(d.px(1, 1), c.want);
    EXPECT_EQ(d.px(2, 2), c.want);
    EXPECT_EQ(d.px(0, 0), dst);
    EXPECT_EQ(d.px(3, 3), dst);
  }
}

TEST(Blits, MonochromeSourcesUseTextAndBackgroundColours) {
  const uint8_t rows[4] = {0x80, 0, 0x40, 0};  // 2 x 2: (0,0) and (1,1) set
  HBITMAP mono = CreateBitmap(2, 2, 1, 1, rows);
  HDC mdc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(mdc, mono);
  Dib32 d(2, 2, 0x123456);
  SetTextColor(d.dc(), RGB(255, 0, 0));  // 0 bits
  SetBkColor(d.dc(), RGB(0, 0, 255));    // 1 bits
  BitBlt(d.dc(), 0, 0, 2, 2, mdc, 0, 0, SRCCOPY);
  EXPECT_EQ(d.px(0, 0), 0x0000FFu);
  EXPECT_EQ(d.px(1, 0), 0xFF0000u);
  EXPECT_EQ(d.px(1, 1), 0x0000FFu);

  // Colour to monochrome: the source's background colour becomes 1.
  Dib32 c(2, 1, 0);
  c.set(1, 0, 0x00FF00FF);
  SetBkColor(c.dc(), RGB(255, 0, 255));
  BitBlt(mdc, 0, 0, 2, 1, c.dc(), 0, 0, SRCCOPY);
  EXPECT_EQ(GetPixel(mdc, 0, 0), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(mdc, 1, 0), RGB(255, 255, 255));
  SelectObject(mdc, old);
  DeleteObject(mono);
  DeleteDC(mdc);
}

TEST(Blits, StretchAndMirrorSampleTheNearestPixel) {
  Dib32 s(2, 1, 0);
  s.set(0, 0, 0x00FF0000);
  s.set(1, 0, 0x000000FF);
  Dib32 d(4, 2, kWhite);
  StretchBlt(d.dc(), 0, 0, 4, 2, s.dc(), 0, 0, 2, 1, SRCCOPY);
  EXPECT_EQ(d.px(0, 0), 0xFF0000u);
  EXPECT_EQ(d.px(1, 1), 0xFF0000u);
  EXPECT_EQ(d.px(2, 0), 0x0000FFu);
  EXPECT_EQ(d.px(3, 1), 0x0000FFu);
  // A negative destination width mirrors.
  StretchBlt(d.dc(), 3, 0, -4, 1, s.dc(), 0, 0, 2, 1, SRCCOPY);
  EXPECT_EQ(d.px(0, 0), 0x0000FFu);
  EXPECT_EQ(d.px(3, 0), 0xFF0000u);
}

TEST(Blits, CopyBetweenYUpDcsKeepsTheImageUpright) {
  // The backdrop copy of the chart views: both DCs y-up around the centre.
  // The logical rectangle's device height is negative, so it covers rows
  // (0, 6]: row 0 is left alone and the rest is copied in place.
  Dib32 s(8, 6, kWhite), d(8, 6, 0);
  s.set(0, 1, 0x00FF0000);
  s.set(7, 5, 0x000000FF);
  for (HDC dc : {s.dc(), d.dc()}) {
    SetMapMode(dc, MM_ANISOTROPIC);
    SetViewportExtEx(dc, 1, -1, nullptr);
    SetViewportOrgEx(dc, 4, 3, nullptr);
  }
  BitBlt(d.dc(), -4, -3, 8, 6, s.dc(), -4, -3, SRCCOPY);
  EXPECT_EQ(d.px(0, 1), 0xFF0000u);
  EXPECT_EQ(d.px(7, 5), 0x0000FFu);
  EXPECT_EQ(d.px(3, 3), kWhite);
  EXPECT_EQ(d.px(3, 0), 0u);
}

TEST(Blits, DibBitsRoundTripThroughGetAndSetDIBits) {
  Dib32 d(3, 2, 0);
  d.set(0, 0, 0x00010203);
  d.set(2, 1, 0x00A0B0C0);
  BITMAPINFO bi{};
  bi.bmiHeader.biWidth = 3;
  bi.bmiHeader.biHeight = 2;  // bottom-up
  bi.bmiHeader.biBitCount = 24;
  std::vector<uint8_t> bits(2 * 12);
  ASSERT_EQ(GetDIBits(d.dc(), d.bitmap(), 0, 2, bits.data(), &bi, DIB_RGB_COLORS), 2);
  // Row 0 of a bottom-up DIB is the bottom row: (2, 1) is its third pixel.
  EXPECT_EQ(bits[6], 0xC0);
  EXPECT_EQ(bits[7], 0xB0);
  EXPECT_EQ(bits[8], 0xA0);
  EXPECT_EQ(bits[12], 0x03);
  Dib32 e(3, 2, kWhite);
  ASSERT_EQ(SetDIBits(e.dc(), e.bitmap(), 0, 2, bits.data(), &bi, DIB_RGB_COLORS), 2);
  EXPECT_EQ(e.px(0, 0), 0x010203u);
  EXPECT_EQ(e.px(2, 1), 0xA0B0C0u);
}

// A 32-bit top-down DIB section of w x h selected in a new memory DC.
struct Dib {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bmp = nullptr;
  HGDIOBJ old = nullptr;
  uint32_t* px = nullptr;
  int w, h;
  Dib(int width, int height) : w(width), h(height) {
    BITMAPINFO bi{};
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    px = static_cast<uint32_t*>(bits);
    old = SelectObject(dc, bmp);
  }
  ~Dib() {
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
  }
  uint32_t at(int x, int y) const { return px[size_t(y) * w + x]; }
};

TEST(Blits, LargeCopiesKeepEveryPixelOfTheClip) {
  // 1920 x 1080 (8 MB, copied on several threads where the process may
  // use them) through a clip of many pieces, offset in both directions.
  Dib from(1920, 1080), to(1920, 1080);
  for (int y = 0; y < from.h; ++y)
    for (int x = 0; x < from.w; ++x) from.px[size_t(y) * from.w + x] = uint32_t(y) << 12 | uint32_t(x);
  std::fill(to.px, to.px + size_t(to.w) * to.h, 0xABCDEFu);
  HRGN clip = CreateEllipticRgn(100, 50, 1800, 1000);
  HRGN hole = CreateRectRgn(600, 300, 900, 700);
  CombineRgn(clip, clip, hole, RGN_DIFF);
  SelectClipRgn(to.dc, clip);
  ASSERT_TRUE(BitBlt(to.dc, 7, -3, 1900, 1080, from.dc, 0, 0, SRCCOPY));
  SelectClipRgn(to.dc, nullptr);
  size_t wrong = 0;
  for (int y = 0; y < to.h; ++y)
    for (int x = 0; x < to.w; ++x) {
      int sx = x - 7, sy = y + 3;
      bool copied = PtInRegion(clip, x, y) && sx >= 0 && sx < 1900 && sy >= 0 && sy < 1080;
      wrong += to.at(x, y) != (copied ? from.at(sx, sy) : 0xABCDEFu);
    }
  EXPECT_EQ(wrong, 0u);
  DeleteObject(hole);
  DeleteObject(clip);
}

// Copies of whole rows between bitmaps of one layout go as one block; each
// case checks every pixel against the copy's geometry, rows below or above
// the source's included, and layouts or widths that differ (row by row).
TEST(Blits, WholeRowCopiesLandOnTheirRowsInEveryLayout) {
  struct Case {
    const char* name;
    int w, h;
    bool fromTopDown, toTopDown;
    int dy, copyW, copyH, sy;
  };
  const Case cases[] = {
      {"frame, bottom-up both", 1920, 1080, false, false, 0, 1920, 1080, 0},
      {"frame, top-down both", 1920, 1080, true, true, 0, 1920, 1080, 0},
      {"frame shifted down", 1920, 1080, false, false, 5, 1920, 1080, 0},
      {"frame from lower rows", 1920, 1080, false, false, 0, 1920, 1070, 10},
      {"rows past the source's end", 1920, 1080, false, false, -4, 1920, 1080, 7},
      {"layouts differ", 1920, 1080, true, false, 3, 1920, 1000, 2},
      {"small, shifted up", 64, 40, false, false, -3, 64, 40, 0},
      {"narrower than the bitmap", 64, 40, true, true, 2, 63, 30, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Dib32 from(c.w, c.h, 0, c.fromTopDown), to(c.w, c.h, 0xABCDEF, c.toTopDown);
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) from.set(x, y, uint32_t(y) << 12 | uint32_t(x));
    ASSERT_TRUE(BitBlt(to.dc(), 0, c.dy, c.copyW, c.copyH, from.dc(), 0, c.sy, SRCCOPY));
    size_t wrong = 0;
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) {
        const int sy = y - c.dy + c.sy;
        const bool copied = x < c.copyW && y >= c.dy && y < c.dy + c.copyH && sy >= 0 && sy < c.h;
        wrong += to.px(x, y) != (copied ? from.px(x, sy) : 0xABCDEFu);
      }
    EXPECT_EQ(wrong, 0u);
  }
}

TEST(SharedBitmapDcs, DrawIntoTheSameBitmapWithTheStateTheyWereMadeWith) {
  Dib d(64, 32);
  std::fill(d.px, d.px + 64 * 32, 0u);
  SetViewportOrgEx(d.dc, 10, 5, nullptr);
  HRGN left = CreateRectRgn(0, 0, 32, 32);
  SelectClipRgn(d.dc, left);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  SelectObject(d.dc, red);
  HDC shared = CreateSharedBitmapDC(d.dc);
  ASSERT_NE(shared, nullptr);
  // The original's brush, origin and clip are the copy's.
  RECT all{-10, -5, 54, 27};
  FillRect(shared, &all, red);
  EXPECT_EQ(d.at(0, 0), 0xFF0000u);
  EXPECT_EQ(d.at(31, 31), 0xFF0000u);
  EXPECT_EQ(d.at(32, 0), 0u) << "outside the clip the copy was made with";
  // Each goes on with a state of its own.
  SelectClipRgn(shared, nullptr);
  SetPixel(shared, 50, 0, RGB(0, 0, 255));  // device (60, 5)
  EXPECT_EQ(d.at(60, 5), 0x0000FFu);
  EXPECT_EQ(SetPixel(d.dc, 50, 0, RGB(0, 255, 0)), CLR_INVALID) << "the original keeps its clip";
  // The bitmap stays taken while either DC holds it.
  HDC third = CreateCompatibleDC(nullptr);
  EXPECT_EQ(SelectObject(third, d.bmp), nullptr);
  EXPECT_TRUE(DeleteDC(shared));
  EXPECT_EQ(SelectObject(third, d.bmp), nullptr);
  DeleteDC(third);
  // Nothing to share: no DC, a DC that holds only its stock bitmap.
  EXPECT_EQ(CreateSharedBitmapDC(nullptr), nullptr);
  HDC bare = CreateCompatibleDC(nullptr);
  EXPECT_EQ(CreateSharedBitmapDC(bare), nullptr);
  DeleteDC(bare);
  SelectObject(d.dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(red);
  DeleteObject(left);
}

TEST(Palettes, PaletteIndexColoursComeFromTheSelectedPalette) {
  std::vector<uint8_t> mem(sizeof(LOGPALETTE) + 4 * sizeof(PALETTEENTRY));
  auto* lp = reinterpret_cast<LOGPALETTE*>(mem.data());
  lp->palVersion = 0x300;
  lp->palNumEntries = 4;
  PALETTEENTRY e[4] = {{1, 2, 3, 0}, {10, 20, 30, 0}, {200, 0, 0, PC_RESERVED}, {0, 0, 250, 0}};
  std::memcpy(lp->palPalEntry, e, sizeof e);
  HPALETTE pal = CreatePalette(lp);
  ASSERT_NE(pal, nullptr);

  Dib32 d(10, 10, 0xFFFFFF);
  HPALETTE old = SelectPalette(d.dc(), pal, FALSE);
  EXPECT_EQ(RealizePalette(d.dc()), 4u);
  HBRUSH brush = CreateSolidBrush(PALETTEINDEX(2));
  RECT r{0, 0, 5, 5};
  FillRect(d.dc(), &r, brush);
  EXPECT_EQ(d.px(0, 0), 0xC80000u);
  SetPixel(d.dc(), 9, 9, PALETTEINDEX(3));
  EXPECT_EQ(d.px(9, 9), 0x0000FAu);
  SetPixel(d.dc(), 8, 9, PALETTEINDEX(77));  // beyond the palette: entry 0
  EXPECT_EQ(d.px(8, 9), 0x010203u);

  // The colour is looked up when drawing, not when the brush was made.
  PALETTEENTRY green{0, 255, 0, PC_RESERVED};
  EXPECT_TRUE(AnimatePalette(pal, 2, 1, &green));
  RECT r2{5, 5, 10, 10};
  FillRect(d.dc(), &r2, brush);
  EXPECT_EQ(d.px(6, 6), 0x00FF00u);
  PALETTEENTRY back[4];
  EXPECT_EQ(GetPaletteEntries(pal, 0, 4, back), 4u);
  EXPECT_EQ(back[2].peGreen, 255);

  // Without a palette of its own a DC uses the default palette.
  SelectPalette(d.dc(), old, FALSE);
  SetPixel(d.dc(), 0, 9, PALETTEINDEX(13));
  EXPECT_EQ(d.px(0, 9), 0xFF0000u);
  DeleteObject(brush);
  EXPECT_TRUE(DeleteObject(pal));
  EXPECT_EQ(CreatePalette(nullptr), nullptr);
  lp->palVersion = 0x200;
  EXPECT_EQ(CreatePalette(lp), nullptr);
}

TEST(Icons, MonochromeCursorKeepsItsHotSpotAndDrawsThroughItsMasks) {
  // 16 x 16: AND all 1 (transparent) but a 4 x 4 block at (2, 2) painted
  // white (AND 0, XOR 1); (0, 0) inverts the screen (AND 1, XOR 1).
  std::vector<uint8_t> andBits(32, 0xFF), xorBits(32, 0);
  for (int y = 2; y < 6; ++y) {
    andBits[size_t(y) * 2] &= 0xC3;
    xorBits[size_t(y) * 2] |= 0x3C;
  }
  xorBits[0] |= 0x80;
  HCURSOR c = CreateCursor(nullptr, 5, 7, 16, 16, andBits.data(), xorBits.data());
  ASSERT_NE(c, nullptr);
  ICONINFO ii;
  ASSERT_TRUE(GetIconInfo(c, &ii));
  EXPECT_FALSE(ii.fIcon);
  EXPECT_EQ(ii.xHotspot, 5u);
  EXPECT_EQ(ii.yHotspot, 7u);
  EXPECT_EQ(ii.hbmColor, nullptr);
  BITMAP bm;
  GetObject(ii.hbmMask, sizeof bm, &bm);
  EXPECT_EQ(bm.bmHeight, 32);
  DeleteObject(ii.hbmMask);

  IconImage img;
  ASSERT_TRUE(IconPixels(c, &img));
  EXPECT_EQ(img.argb[2 * 16 + 2], 0xFFFFFFFFu);
  EXPECT_EQ(img.argb[8 * 16 + 8], 0u);
  EXPECT_EQ(img.inverted[0], 1);

  Dib32 d(20, 20, 0x00102030);
  ASSERT_TRUE(DrawIcon(d.dc(), 1, 1, c));
  EXPECT_EQ(d.px(3, 3), 0xFFFFFFu);
  EXPECT_EQ(d.px(10, 10), 0x102030u);
  EXPECT_EQ(d.px(1, 1), 0xEFDFCFu);  // inverted
  EXPECT_TRUE(DestroyCursor(c));
}

}  // namespace
}  // namespace kovren::gdi::test

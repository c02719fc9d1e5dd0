/*
 * Builds small bitmaps in memory, turns them into cursors and reads the pixels back to check what
 * is drawn, what is see-through and where the hot spot lies. MakeBitmap paints the source, and
 * Pixels and At read the result. The tests also call the splitting step directly for its mask and
 * colour bitmaps. Every bitmap must be selected out of its device context before it is converted
 * or deleted, and each test frees the handles it receives.
 */
#include "shell/CursorFromBitmap.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Icons.h"

namespace kovren {
namespace {

// COLORREF keeps blue in the high byte and red in the low one, whereas the icon pixels read back
// are ARGB. Red 0x0000FF therefore comes back as 0xFFFF0000.
constexpr COLORREF kBlue = 0xFF0000;  // the colour schemes' see-through colour
constexpr int kSize = 32;

// A 32 x 32 bitmap with every pixel given by `paint`.
HBITMAP MakeBitmap(const std::function<COLORREF(int, int)>& paint) {
  // Created without initial bits, so the content is undefined until the loop has set every pixel.
  HBITMAP bmp = CreateBitmap(kSize, kSize, 1, 32, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bmp);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) SetPixel(dc, x, y, paint(x, y));
  // The bitmap has to leave the device context before it is returned, since a bitmap still
  // selected cannot be read through another one. The caller owns it and deletes it.
  SelectObject(dc, old);
  DeleteDC(dc);
  return bmp;
}

gdi::IconImage Pixels(HCURSOR cursor) {
  gdi::IconImage image;
  EXPECT_TRUE(gdi::IconPixels(cursor, &image));
  return image;
}

uint32_t At(const gdi::IconImage& image, int x, int y) {
  // Pixels lie row by row: in a cursor 32 wide, (0, 16) is index 512 and (16, 0) is index 16.
  return image.argb[static_cast<size_t>(y * image.width + x)];
}

// The cursor shows every pixel but those of the see-through colour, in its
// own colour (black too, and a blue one step off the see-through colour),
// with the hot spot as given.
TEST(CursorFromBitmapTest, TheSeeThroughColourIsTheOnlyOneLeftOut) {
  HBITMAP bmp = MakeBitmap([](int x, int y) -> COLORREF {
    // The row is tested before the column, so the crossing at (16, 16) is red.
    if (y == 16) return 0x0000FF;  // red row
    if (x == 16) return 0x000000;  // black column
    // One step below the see-through blue: 0xFE0000 must survive and read back as 0xFF0000FE.
    if (x == 3 && y == 3) return 0xFE0000;
    return kBlue;
  });
  HCURSOR cursor = CreateCursorFromBitmap(bmp, kBlue, 16, 16);
  ASSERT_NE(cursor, nullptr);
  const gdi::IconImage image = Pixels(cursor);
  EXPECT_TRUE(image.isCursor);
  EXPECT_EQ(image.width, kSize);
  EXPECT_EQ(image.height, kSize);
  EXPECT_EQ(image.hotX, 16);
  EXPECT_EQ(image.hotY, 16);
  EXPECT_EQ(At(image, 0, 16), 0xFFFF0000u) << "red drawn";
  EXPECT_EQ(At(image, 16, 0), 0xFF000000u) << "black drawn, not see-through";
  EXPECT_EQ(At(image, 3, 3), 0xFF0000FEu) << "only the exact colour is see-through";
  // Only alpha is checked here, because the colour of a fully see-through pixel does not show.
  EXPECT_EQ(At(image, 0, 0) >> 24, 0u);
  EXPECT_EQ(At(image, 31, 31) >> 24, 0u);
  // The bitmap stays the caller's and unchanged.
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bmp);
  ASSERT_NE(old, nullptr);
  EXPECT_EQ(GetPixel(dc, 0, 0), kBlue);
  SelectObject(dc, old);
  DeleteDC(dc);
  DestroyCursor(cursor);
  DeleteObject(bmp);
}

TEST(CursorFromBitmapTest, EdgeCases) {
  HBITMAP clear = MakeBitmap([](int, int) { return kBlue; });
  {
    SCOPED_TRACE("all see-through: a cursor that shows nothing");
    HCURSOR cursor = CreateCursorFromBitmap(clear, kBlue, 16, 16);
    ASSERT_NE(cursor, nullptr);
    const gdi::IconImage image = Pixels(cursor);
    for (uint32_t p : image.argb) EXPECT_EQ(p >> 24, 0u);
    // In a mask and colour pair, a white mask over a colour that is not black inverts the screen.
    // See-through pixels must therefore be black in the colour bitmap.
    for (uint8_t inverted : image.inverted) EXPECT_EQ(inverted, 0);
    DestroyCursor(cursor);
  }
  {
    SCOPED_TRACE("hot spot outside the bitmap, used as given");
    HCURSOR cursor = CreateCursorFromBitmap(clear, kBlue, 40, -3);
    ASSERT_NE(cursor, nullptr);
    const gdi::IconImage image = Pixels(cursor);
    EXPECT_EQ(image.hotX, 40);
    EXPECT_EQ(image.hotY, -3);
    DestroyCursor(cursor);
  }
  EXPECT_EQ(CreateCursorFromBitmap(nullptr, kBlue, 16, 16), nullptr) << "no bitmap";
  HBRUSH brush = CreateSolidBrush(kBlue);
  // The handle is valid but of another kind, so a null test alone would not catch it.
  EXPECT_EQ(CreateCursorFromBitmap(reinterpret_cast<HBITMAP>(brush), kBlue, 16, 16), nullptr) << "not a bitmap";
  DeleteObject(brush);
  {
    SCOPED_TRACE("a bitmap another device context holds cannot be read");
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, clear);
    HBITMAP mask = nullptr, colour = nullptr;
    // On failure both outputs must still be null, so the caller has nothing to delete.
    EXPECT_FALSE(SplitTransparentBitmap(clear, kBlue, &mask, &colour));
    EXPECT_EQ(mask, nullptr);
    EXPECT_EQ(colour, nullptr);
    EXPECT_EQ(CreateCursorFromBitmap(clear, kBlue, 16, 16), nullptr);
    SelectObject(dc, old);
    DeleteDC(dc);
  }
  DeleteObject(clear);
}

// The two bitmaps themselves: the mask white where see-through, black
// elsewhere; the colour black where see-through, the pixel elsewhere.
TEST(CursorFromBitmapTest, SplitGivesTheMaskAndTheColourBitmap) {
  // Columns 0 to 9 are see-through and the rest are not; the checks sample x = 0 and x = 20, one
  // on each side.
  HBITMAP bmp = MakeBitmap([](int x, int) { return x < 10 ? kBlue : COLORREF{0x00C0A0}; });
  HBITMAP mask = nullptr, colour = nullptr;
  ASSERT_TRUE(SplitTransparentBitmap(bmp, kBlue, &mask, &colour));
  ASSERT_NE(mask, nullptr);
  ASSERT_NE(colour, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, mask);
  EXPECT_EQ(GetPixel(dc, 0, 5), COLORREF{0xFFFFFF});
  EXPECT_EQ(GetPixel(dc, 20, 5), COLORREF{0x000000});
  // Selecting the colour bitmap also releases the mask, so restoring the old object once at the
  // end frees both for deletion.
  SelectObject(dc, colour);
  EXPECT_EQ(GetPixel(dc, 0, 5), COLORREF{0x000000});
  EXPECT_EQ(GetPixel(dc, 20, 5), COLORREF{0x00C0A0});
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(mask);
  DeleteObject(colour);
  DeleteObject(bmp);
}

}  // namespace
}  // namespace kovren

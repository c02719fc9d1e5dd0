#include <gtest/gtest.h>

#include <random>
#include <thread>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/vcl/Graphics.h"

namespace kovren::vcl {
namespace {

// A 32-bit bitmap of w x h filled with one colour.
std::unique_ptr<TBitmap> Filled(int w, int h, TColor c, TPixelFormat pf = pf32bit) {
  auto b = std::make_unique<TBitmap>();
  b->PixelFormat = pf;
  b->SetSize(w, h);
  b->Canvas->Brush->Color = c;
  b->Canvas->FillRect(TRect(0, 0, w, h));
  return b;
}

std::vector<uint32_t> Pixels32(TBitmap* b) {
  std::vector<uint32_t> v;
  for (int y = 0; y < b->Height; ++y) {
    auto* row = static_cast<uint32_t*>(b->ScanLine[y]);
    for (int x = 0; x < b->Width; ++x) v.push_back(row[x] & 0x00FFFFFF);
  }
  return v;
}

TEST(Canvas, HandleIsTheDcSoCanvasAndGdiCallsMix) {
  auto b = Filled(20, 20, clWhite);
  TCanvas* c = b->Canvas;
  c->Brush->Color = clRed;
  c->FillRect(TRect(0, 0, 10, 10));
  HDC dc = c->Handle;
  EXPECT_EQ(GetPixel(dc, 5, 5), RGB(255, 0, 0));
  // A GDI call on the handle, then the canvas again.
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  RECT r{10, 10, 20, 20};
  FillRect(dc, &r, blue);
  DeleteObject(blue);
  EXPECT_EQ(TColor(c->Pixels[15][15]), TColor(RGB(0, 0, 255)));
  c->Pixels[0][19] = clLime;
  EXPECT_EQ(GetPixel(dc, 0, 19), RGB(0, 255, 0));
  EXPECT_EQ(TColor(c->Pixels[25][0]), -1);  // outside
}

TEST(Canvas, PenAndBrushChangesAreSelectedBeforeDrawing) {
  auto b = Filled(30, 30, clWhite);
  TCanvas* c = b->Canvas;
  c->Pen->Color = clRed;
  c->MoveTo(0, 1);
  c->LineTo(30, 1);
  c->Pen->Color = clBlue;
  c->Pen->Width = 3;
  c->MoveTo(0, 10);
  c->LineTo(30, 10);
  EXPECT_EQ(TColor(c->Pixels[5][1]), clRed);
  EXPECT_EQ(TColor(c->Pixels[5][9]), clBlue);
  EXPECT_EQ(TColor(c->Pixels[5][11]), clBlue);
  EXPECT_EQ(c->PenPos.get().x, 30);

  c->Brush->Style = bsClear;
  c->Pen->Width = 1;
  c->Rectangle(2, 15, 12, 25);  // hollow: the inside keeps its colour
  EXPECT_EQ(TColor(c->Pixels[6][20]), clWhite);
  EXPECT_EQ(TColor(c->Pixels[2][20]), clBlue);
  EXPECT_EQ(TColor(c->Pixels[12][20]), clWhite);  // right edge left out
}

TEST(Canvas, XorPenModeRubberBandTwiceRestores) {
  for (TPenMode mode : {pmXor, pmNotXor}) {
    SCOPED_TRACE(mode);
    auto b = Filled(40, 40, clWhite);
    std::mt19937 rng(11);
    for (int y = 0; y < 40; ++y) {
      auto* row = static_cast<uint32_t*>(b->ScanLine[y]);
      for (int x = 0; x < 40; ++x) row[x] = rng() & 0x00FFFFFF;
    }
    std::vector<uint32_t> before = Pixels32(b.get());
    TCanvas* c = b->Canvas;
    c->Pen->Mode = mode;
    c->Pen->Color = clYellow;
    c->Brush->Style = bsClear;
    for (int i = 0; i < 2; ++i) {
      c->Rectangle(3, 4, 30, 33);
      c->MoveTo(0, 0);
      c->LineTo(39, 25);
    }
    EXPECT_EQ(Pixels32(b.get()), before);
  }
}

TEST(Canvas, TextOutMovesThePenAndHonoursTheBrushStyle) {
  auto b = Filled(200, 40, clWhite);
  TCanvas* c = b->Canvas;
  c->Font->Name = "Arial";
  c->Font->Size = 12;
  EXPECT_EQ(c->Font->Height, -16);
  c->Font->Color = clBlack;
  c->Brush->Color = clYellow;  // solid: the text cell is filled
  int w = c->TextWidth("Hello");
  int h = c->TextHeight("Hello");
  ASSERT_GT(w, 0);
  c->TextOut(5, 5, "Hello");
  EXPECT_EQ(c->PenPos.get().x, 5 + w);
  EXPECT_EQ(TColor(c->Pixels[5][5]), clYellow);
  EXPECT_EQ(TColor(c->Pixels[5 + w - 1][5 + h - 1]), clYellow);
  c->Brush->Style = bsClear;
  c->TextOut(100, 5, "Hello");
  EXPECT_EQ(TColor(c->Pixels[100][5]), clWhite);

  // Multi-line text: measured, then drawn within the rectangle.
  TRect r(0, 0, 60, 0);
  int th = c->TextRect(r, "one two three four", TTextFormat() << tfWordBreak << tfCalcRect);
  EXPECT_GE(th, 2 * h);
  EXPECT_EQ(r.Height(), th);
}

TEST(Canvas, SystemColoursCanBeChangedAndRestored) {
  EXPECT_EQ(clWindowText, -2147483640);
  EXPECT_LT(clBtnFace, 0);
  COLORREF saved = GetSysColor(COLOR_BTNFACE);
  EXPECT_EQ(ColorToRGB(clBtnFace), saved);
  EXPECT_EQ(ColorToRGB(clRed), RGB(255, 0, 0));

  int idx = COLOR_BTNFACE;
  COLORREF night = RGB(40, 0, 0);
  ASSERT_TRUE(SetSysColors(1, &idx, &night));
  EXPECT_EQ(ColorToRGB(clBtnFace), night);
  auto b = Filled(4, 4, clBtnFace);
  EXPECT_EQ(TColor(b->Canvas->Pixels[1][1]), TColor(night));
  ASSERT_TRUE(SetSysColors(1, &idx, &saved));
  EXPECT_EQ(ColorToRGB(clBtnFace), saved);
}

TEST(Canvas, CopyRectAndDrawBetweenBitmaps) {
  auto src = Filled(10, 10, clRed);
  src->Canvas->Pixels[0][0] = clBlue;
  auto dst = Filled(30, 30, clWhite);
  dst->Canvas->CopyRect(TRect(10, 10, 20, 20), src->Canvas, TRect(0, 0, 10, 10));
  EXPECT_EQ(TColor(dst->Canvas->Pixels[10][10]), clBlue);
  EXPECT_EQ(TColor(dst->Canvas->Pixels[19][19]), clRed);
  EXPECT_EQ(TColor(dst->Canvas->Pixels[20][20]), clWhite);

  // A transparent bitmap leaves its transparent colour out.
  auto glyph = Filled(4, 4, clFuchsia);
  glyph->Canvas->Pixels[1][1] = clGreen;
  glyph->Transparent = true;
  auto bg = Filled(8, 8, clGray);
  bg->Canvas->Draw(2, 2, glyph.get());
  EXPECT_EQ(TColor(bg->Canvas->Pixels[3][3]), clGreen);
  EXPECT_EQ(TColor(bg->Canvas->Pixels[2][2]), clGray);
  EXPECT_EQ(glyph->TransparentColor.get(), clFuchsia);
}

TEST(Canvas, BitmapCanvasDrawsTextOnAWorkerThread) {
  int inked = 0;
  std::thread t([&] {
    auto b = Filled(120, 30, clWhite);
    b->Canvas->Font->Name = "Courier New";
    b->Canvas->Font->Height = -16;
    b->Canvas->Brush->Style = bsClear;
    b->Canvas->TextOut(2, 2, "N 59\xB0 05'");
    for (uint32_t p : Pixels32(b.get())) inked += p != 0xFFFFFF;
  });
  t.join();
  EXPECT_GT(inked, 50);
}

TEST(Canvas, PropertiesCompareAndAssignByValue) {
  TFont a, b;
  a.Name = "Arial Narrow";
  a.Style = TFontStyles() << fsBold;
  b.Assign(&a);
  EXPECT_EQ(b.Name, std::string("Arial Narrow"));
  EXPECT_TRUE(b.Style->Contains(fsBold));
  EXPECT_FALSE(b.Style->Contains(fsItalic));
  HFONT h = a.Handle;
  LOGFONTA lf;
  ASSERT_EQ(GetObjectA(h, sizeof lf, &lf), int(sizeof lf));
  EXPECT_EQ(lf.lfWeight, FW_BOLD);
  EXPECT_STREQ(lf.lfFaceName, "Arial Narrow");
  TPen p;
  EXPECT_THROW(p.Assign(&a), EConvertError);
  try {
    p.Assign(&a);
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "Cannot assign a TFont to a TPen.");
  }
}

}  // namespace
}  // namespace kovren::vcl

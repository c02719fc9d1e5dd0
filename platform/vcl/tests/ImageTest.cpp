#include <gtest/gtest.h>

// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include <csetjmp>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/vcl/BmpCodec.h"
#include "platform/vcl/Graphics.h"

namespace kovren::vcl {
namespace {

std::unique_ptr<TBitmap> Gradient(int w, int h, TPixelFormat pf) {
  auto b = std::make_unique<TBitmap>();
  b->PixelFormat = pf;
  b->SetSize(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      b->Canvas->Pixels[x][y] = TColor(RGB(uint8_t(x * 255 / w), uint8_t(y * 255 / h), 128));
  return b;
}

std::vector<TColor> AllPixels(TBitmap* b) {
  std::vector<TColor> v;
  for (int y = 0; y < b->Height; ++y)
    for (int x = 0; x < b->Width; ++x) v.push_back(b->Canvas->Pixels[x][y]);
  return v;
}

std::string TempPath(const std::string& name) {
  return (std::filesystem::temp_directory_path() / ("kovren_vcl_" + name)).string();
}

TEST(Bitmap, ScanLinesRunBottomUpWithTheDibStride) {
  struct Case {
    TPixelFormat pf;
    int stride;  // for a width of 5
  };
  for (Case c : {Case{pf1bit, 4}, Case{pf4bit, 4}, Case{pf8bit, 8}, Case{pf24bit, 16}, Case{pf32bit, 20}}) {
    SCOPED_TRACE(c.pf);
    TBitmap b;
    b.PixelFormat = c.pf;
    b.SetSize(5, 3);
    auto* r0 = static_cast<uint8_t*>(b.ScanLine[0]);
    auto* r1 = static_cast<uint8_t*>(b.ScanLine[1]);
    EXPECT_EQ(r0 - r1, c.stride);
    EXPECT_THROW(b.ScanLine[3], EInvalidGraphicOperation);
  }
  // A pixel written through ScanLine shows on the canvas.
  TBitmap b;
  b.PixelFormat = pf24bit;
  b.SetSize(4, 4);
  auto* row = static_cast<uint8_t*>(b.ScanLine[2]);
  row[3] = 0x10;  // pixel (1, 2): B
  row[4] = 0x20;  // G
  row[5] = 0x30;  // R
  EXPECT_EQ(TColor(b.Canvas->Pixels[1][2]), TColor(RGB(0x30, 0x20, 0x10)));
}

TEST(Bitmap, ResizingKeepsThePictureAndNewAreaIsWhite) {
  auto b = Gradient(6, 4, pf32bit);
  TColor corner = b->Canvas->Pixels[5][3];
  b->Width = 10;
  b->Height = 8;
  EXPECT_EQ(TColor(b->Canvas->Pixels[5][3]), corner);
  EXPECT_EQ(TColor(b->Canvas->Pixels[9][7]), clWhite);
  b->SetSize(0, 0);
  EXPECT_TRUE(b->Empty());
}

TEST(Bitmap, EightBitColourTableAndPalette) {
  TBitmap b;
  b.PixelFormat = pf8bit;
  b.SetSize(4, 1);
  // Index bytes written directly, colours read through the table.
  std::vector<uint8_t> mem(sizeof(LOGPALETTE) + 256 * sizeof(PALETTEENTRY));
  auto* lp = reinterpret_cast<LOGPALETTE*>(mem.data());
  lp->palVersion = 0x300;
  lp->palNumEntries = 256;
  for (int i = 0; i < 256; ++i) lp->palPalEntry[i] = PALETTEENTRY{uint8_t(i), uint8_t(255 - i), 7, 0};
  HPALETTE pal = CreatePalette(lp);
  b.Palette = pal;
  DeleteObject(pal);  // the bitmap copied the entries
  auto* row = static_cast<uint8_t*>(b.ScanLine[0]);
  row[0] = 0;
  row[1] = 200;
  EXPECT_EQ(TColor(b.Canvas->Pixels[0][0]), TColor(RGB(0, 255, 7)));
  EXPECT_EQ(TColor(b.Canvas->Pixels[1][0]), TColor(RGB(200, 55, 7)));
  HPALETTE back = b.Palette;
  PALETTEENTRY e;
  ASSERT_EQ(GetPaletteEntries(back, 200, 1, &e), 1u);
  EXPECT_EQ(e.peRed, 200);
  DeleteObject(back);
  // Drawing a colour picks the nearest table entry.
  b.Canvas->Pixels[2][0] = TColor(RGB(100, 155, 7));
  EXPECT_EQ(row[2], 100);
}

TEST(Bitmap, BmpFilesRoundTripInEveryFormat) {
  for (TPixelFormat pf : {pf1bit, pf4bit, pf8bit, pf24bit, pf32bit}) {
    SCOPED_TRACE(pf);
    auto b = Gradient(13, 7, pf);
    std::string path = TempPath("round.bmp");
    b->SaveToFile(path);
    TBitmap c;
    c.LoadFromFile(path);
    EXPECT_EQ(c.PixelFormat.get(), pf);
    EXPECT_EQ(c.Width, 13);
    EXPECT_EQ(c.Height, 7);
    EXPECT_EQ(AllPixels(&c), AllPixels(b.get()));
    std::filesystem::remove(path);
  }
}

TEST(Bitmap, BadBmpDataIsRefusedAndTheBitmapKept) {
  auto good = Gradient(8, 8, pf24bit);
  TMemoryStream s;
  good->SaveToStream(&s);
  std::vector<uint8_t> bytes = s.Bytes();

  struct Case {
    const char* what;
    size_t offset;  // byte changed (or size cut when value < 0)
    int value;
    const char* error;
  };
  const Case cases[] = {
      {"signature", 0, 'X', "signature"},
      {"width", 18, 0, "width 0"},
      {"bits per pixel", 28, 7, "7 bits per pixel"},
      {"truncated pixels", 100, -1, "cut short"},
      {"truncated header", 20, -1, "shorter"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> bad = bytes;
    if (c.value < 0)
      bad.resize(c.offset);
    else
      bad[c.offset] = uint8_t(c.value);
    util::Result<DibImage> r = DecodeBmp(bad);
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().find(c.error), std::string::npos) << r.error();

    auto target = Gradient(3, 3, pf32bit);
    std::vector<TColor> before = AllPixels(target.get());
    TMemoryStream in;
    in.WriteBuffer(bad.data(), int64_t(bad.size()));
    in.Position = 0;
    EXPECT_THROW(target->LoadFromStream(&in), EInvalidGraphic);
    EXPECT_EQ(AllPixels(target.get()), before);
  }
}

TEST(Bitmap, ReadsRunLengthTopDownAndSixteenBitFiles) {
  // 4 x 2, 8 bits, RLE8: bottom row a run of 3 x index 1, then an absolute
  // run (index 2 and twice 3; padded); top row a delta past two pixels,
  // then a run of 2 x index 3.
  std::vector<uint8_t> rle = {3, 1, 0, 3, 2, 3, 3, 0, 0, 0, 0, 2, 2, 0, 2, 3, 0, 1};
  DibImage img;
  img.width = 4;
  img.height = 2;
  img.bpp = 8;
  img.colors = {RGBQUAD{0, 0, 0, 0}, RGBQUAD{0, 0, 255, 0}, RGBQUAD{255, 0, 0, 0}, RGBQUAD{0, 255, 0, 0}};
  std::vector<uint8_t> file = EncodeBmp(img);
  // Mark RLE8 and put the compressed data in place of the pixels.
  file[30] = BI_RLE8;
  file.resize(14 + 40 + 16);
  file.insert(file.end(), rle.begin(), rle.end());
  util::Result<DibImage> r = DecodeBmp(file);
  ASSERT_TRUE(r.ok()) << r.error();
  const uint8_t* bottom = r->bits.data();
  const uint8_t* top = r->bits.data() + r->stride();
  EXPECT_EQ(std::vector<uint8_t>(bottom, bottom + 4), (std::vector<uint8_t>{1, 1, 1, 2}));  // cut at 4
  EXPECT_EQ(std::vector<uint8_t>(top, top + 4), (std::vector<uint8_t>{0, 0, 3, 3}));

  // 16 bits (5-5-5), top-down, 1 x 2: red over blue.
  DibImage h;
  h.width = 1;
  h.height = 2;
  h.bpp = 24;
  std::vector<uint8_t> f16 = EncodeBmp(h);
  f16.resize(14 + 40);
  f16[28] = 16;
  int32_t negative = -2;
  std::memcpy(&f16[22], &negative, 4);
  const uint8_t px[8] = {0x00, 0x7C, 0, 0, 0x1F, 0x00, 0, 0};
  f16.insert(f16.end(), px, px + 8);
  util::Result<DibImage> r16 = DecodeBmp(f16);
  ASSERT_TRUE(r16.ok()) << r16.error();
  EXPECT_EQ(r16->bpp, 24);
  const uint8_t* b0 = r16->bits.data();                    // bottom row: blue
  const uint8_t* b1 = r16->bits.data() + r16->stride();    // top row: red
  EXPECT_EQ(b0[0], 255);
  EXPECT_EQ(b0[2], 0);
  EXPECT_EQ(b1[2], 255);
}

// Width and height libjpeg finds in the data.
bool JpegSize(const std::vector<uint8_t>& data, int* w, int* h) {
  jpeg_decompress_struct cinfo;
  jpeg_error_mgr err;
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, data.data(), static_cast<unsigned long>(data.size()));
  bool ok = jpeg_read_header(&cinfo, TRUE) == JPEG_HEADER_OK;
  *w = static_cast<int>(cinfo.image_width);
  *h = static_cast<int>(cinfo.image_height);
  jpeg_destroy_decompress(&cinfo);
  return ok;
}

TEST(Jpeg, SavedWithDefaultQualityAndReadBackByLibjpeg) {
  auto b = Gradient(64, 48, pf24bit);
  TJPEGImage j;
  EXPECT_EQ(j.CompressionQuality, 90);
  j.Assign(b.get());
  TMemoryStream s;
  j.SaveToStream(&s);
  ASSERT_GT(s.Size, 100);
  int w = 0, h = 0;
  ASSERT_TRUE(JpegSize(s.Bytes(), &w, &h));
  EXPECT_EQ(w, 64);
  EXPECT_EQ(h, 48);

  // The same picture compressed by libjpeg itself at quality 90 gives the
  // same bytes: the default quality is libjpeg's 90.
  {
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = 64;
    c.image_height = 48;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 90, TRUE);
    jpeg_start_compress(&c, TRUE);
    std::vector<uint8_t> row(64 * 3);
    for (int y = 0; y < 48; ++y) {
      for (int x = 0; x < 64; ++x) {
        COLORREF px = static_cast<COLORREF>(TColor(b->Canvas->Pixels[x][y]));
        row[3 * x] = GetRValue(px);
        row[3 * x + 1] = GetGValue(px);
        row[3 * x + 2] = GetBValue(px);
      }
      JSAMPROW r = row.data();
      jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::vector<uint8_t> reference(out, out + size);
    free(out);
    EXPECT_EQ(reference, s.Bytes());
  }

  // Read back: size and colours close to the original.
  s.Position = 0;
  TJPEGImage k;
  k.LoadFromStream(&s);
  EXPECT_EQ(k.Width, 64);
  EXPECT_EQ(k.Height, 48);
  TBitmap back;
  back.Assign(&k);
  COLORREF o = static_cast<COLORREF>(TColor(b->Canvas->Pixels[40][30]));
  COLORREF n = static_cast<COLORREF>(TColor(back.Canvas->Pixels[40][30]));
  EXPECT_NEAR(GetRValue(o), GetRValue(n), 8);
  EXPECT_NEAR(GetGValue(o), GetGValue(n), 8);

  // Broken data: an error, and the image keeps its picture.
  std::vector<uint8_t> bad(s.Bytes().begin(), s.Bytes().begin() + 20);
  TMemoryStream b2;
  b2.WriteBuffer(bad.data(), int64_t(bad.size()));
  b2.Position = 0;
  EXPECT_THROW(k.LoadFromStream(&b2), EInvalidGraphic);
  EXPECT_EQ(k.Width, 64);
}

TEST(Png, LoadsWithAlphaAndBlendsOverTheCanvas) {
  // Made through a bitmap with an alpha byte, saved, loaded again.
  TBitmap src;
  src.PixelFormat = pf32bit;
  src.SetSize(2, 1);
  auto* row = static_cast<uint32_t*>(src.ScanLine[0]);
  row[0] = 0x00FF0000;  // red
  row[1] = 0x0000FF00;  // green
  TPngImage p;
  p.Assign(&src);
  EXPECT_FALSE(p.HasAlpha());
  std::string path = TempPath("img.png");
  p.SaveToFile(path);
  TPicture pic;
  pic.LoadFromFile(path);
  ASSERT_NE(dynamic_cast<TPngImage*>(pic.Graphic.get()), nullptr);
  EXPECT_EQ(pic.Width, 2);
  auto* loaded = static_cast<TPngImage*>(pic.Graphic.get());
  EXPECT_EQ(loaded->Pixel(0, 0), 0xFFFF0000u);
  std::filesystem::remove(path);

  TBitmap bg;
  bg.PixelFormat = pf32bit;
  bg.SetSize(4, 4);
  bg.Canvas->Brush->Color = clBlue;
  bg.Canvas->FillRect(TRect(0, 0, 4, 4));
  bg.Canvas->Draw(1, 1, loaded);
  EXPECT_EQ(TColor(bg.Canvas->Pixels[1][1]), clRed);
  EXPECT_EQ(TColor(bg.Canvas->Pixels[2][1]), clLime);
  EXPECT_EQ(TColor(bg.Canvas->Pixels[3][1]), clBlue);

  TMemoryStream junk;
  junk.WriteBuffer("not a png", 9);
  junk.Position = 0;
  EXPECT_THROW(p.LoadFromStream(&junk), EInvalidGraphic);
  EXPECT_THROW(pic.LoadFromFile(TempPath("x.tiff")), EInvalidGraphic);
}

TEST(ImageList, WhiteIsTransparentInMaskedImages) {
  // Two 4 x 4 glyphs side by side: white background, a black dot each.
  TBitmap strip;
  strip.PixelFormat = pf24bit;
  strip.SetSize(8, 4);
  strip.Canvas->Pixels[1][1] = clBlack;
  strip.Canvas->Pixels[6][2] = clRed;
  TImageList list(4, 4);
  EXPECT_EQ(list.AddMasked(&strip, clWhite), 0);
  EXPECT_EQ(list.Count, 2);

  TBitmap target;
  target.PixelFormat = pf32bit;
  target.SetSize(10, 10);
  target.Canvas->Brush->Color = clGreen;
  target.Canvas->FillRect(TRect(0, 0, 10, 10));
  list.Draw(target.Canvas, 3, 3, 1);
  EXPECT_EQ(TColor(target.Canvas->Pixels[5][5]), clRed);  // (6-4, 2) + (3, 3)
  EXPECT_EQ(TColor(target.Canvas->Pixels[3][3]), clGreen);
  EXPECT_EQ(TColor(target.Canvas->Pixels[6][6]), clGreen);

  // Read back, recoloured and replaced.
  TBitmap one;
  list.GetBitmap(0, &one);
  EXPECT_EQ(one.Width, 4);
  EXPECT_EQ(TColor(one.Canvas->Pixels[1][1]), clBlack);
  one.Canvas->Pixels[1][1] = clBlue;
  list.ReplaceMasked(0, &one, clWhite);
  list.Draw(target.Canvas, 0, 0, 0);
  EXPECT_EQ(TColor(target.Canvas->Pixels[1][1]), clBlue);
  EXPECT_THROW(list.Delete(5), EListError);
  list.Delete(0);
  EXPECT_EQ(list.Count, 1);
}

// A 4 x 4 glyph on white: red at (0, 0), blue at (1, 0), black at (2, 0).
std::unique_ptr<TImageList> DesignGlyphs(int count) {
  auto list = std::make_unique<TImageList>(4, 4);
  for (int i = 0; i < count; ++i) {
    TBitmap b;
    b.PixelFormat = pf24bit;
    b.SetSize(4, 4);
    b.Canvas->Brush->Color = clWhite;
    b.Canvas->FillRect(TRect(0, 0, 4, 4));
    b.Canvas->Pixels[0][0] = clRed;
    b.Canvas->Pixels[1][0] = clBlue;
    b.Canvas->Pixels[2][0] = clBlack;
    list->AddMasked(&b, clWhite);
  }
  return list;
}

// Image `index` of `list` as drawn on green: 0x00RRGGBB per pixel of row 0.
std::vector<TColor> RowZero(TImageList& list, int index) {
  TBitmap b;
  b.PixelFormat = pf32bit;
  b.SetSize(4, 4);
  b.Canvas->Brush->Color = clGreen;
  b.Canvas->FillRect(TRect(0, 0, 4, 4));
  list.Draw(b.Canvas, 0, 0, index);
  std::vector<TColor> row;
  for (int x = 0; x < 4; ++x) row.push_back(TColor(b.Canvas->Pixels[x][0]));
  return row;
}

TEST(ImageList, RecolourReplacesColoursInListOrderAndKeepsTransparency) {
  auto list = DesignGlyphs(2);
  // Red -> blue, then blue -> yellow: the red pixel is changed twice, as the
  // blue one; black -> white turns transparent; the white ground stays so.
  RecolourImageList(list.get(), 0, {clRed, clBlue, clBlack}, -1, nullptr, {clBlue, clYellow, clWhite});
  EXPECT_EQ(RowZero(*list, 0), (std::vector<TColor>{clYellow, clYellow, clGreen, clGreen}));
  EXPECT_EQ(RowZero(*list, 1), (std::vector<TColor>{clRed, clBlue, clBlack, clGreen})) << "the other image untouched";

  // Into another list at another index; its other images stay.
  auto display = DesignGlyphs(3);
  RecolourImageList(list.get(), 1, {clBlack}, 2, display.get(), {clMaroon});
  EXPECT_EQ(RowZero(*display, 2), (std::vector<TColor>{clRed, clBlue, clMaroon, clGreen}));
  EXPECT_EQ(RowZero(*display, 0), (std::vector<TColor>{clRed, clBlue, clBlack, clGreen}));
  EXPECT_EQ(RowZero(*list, 1), (std::vector<TColor>{clRed, clBlue, clBlack, clGreen})) << "the source kept";
}

TEST(ImageList, RecolourWithBadArgumentsChangesNothing) {
  struct Case {
    const char* what;
    bool noSource;
    int sourceIndex;
    std::vector<TColor> replace, replacement;
    int targetIndex;
  };
  const Case cases[] = {
      {"lists of different lengths", false, 0, {clRed, clBlue}, {clLime}, -1},
      {"empty lists", false, 0, {}, {}, -1},
      {"source index beyond the list", false, 2, {clRed}, {clLime}, 0},
      {"negative source index", false, -1, {clRed}, {clLime}, 0},
      {"target index beyond the target list", false, 0, {clRed}, {clLime}, 2},
      {"no source list", true, 0, {clRed}, {clLime}, 0},
  };
  for (const Case& c : cases) {
    auto list = DesignGlyphs(2);
    RecolourImageList(c.noSource ? nullptr : list.get(), c.sourceIndex, c.replace, c.targetIndex, list.get(),
                      c.replacement);
    for (int i = 0; i < 2; ++i)
      EXPECT_EQ(RowZero(*list, i), (std::vector<TColor>{clRed, clBlue, clBlack, clGreen})) << c.what << ", image " << i;
  }
}

TEST(Icons, CursorFromABitmapWithATransparentColour) {
  // The program's way: split a bitmap into mask and colour bitmaps with
  // GetPixel/SetPixel and make a cursor with CreateIconIndirect.
  HDC screen = GetDC(0);
  HBITMAP src = CreateCompatibleBitmap(screen, 32, 32);
  HBITMAP mask = CreateCompatibleBitmap(screen, 32, 32);
  HBITMAP colour = CreateCompatibleBitmap(screen, 32, 32);
  HDC a = CreateCompatibleDC(screen), m = CreateCompatibleDC(screen), c = CreateCompatibleDC(screen);
  HGDIOBJ oa = SelectObject(a, src), om = SelectObject(m, mask), oc = SelectObject(c, colour);
  const COLORREF transparent = RGB(0, 0, 255);
  RECT all{0, 0, 32, 32};
  HBRUSH blue = CreateSolidBrush(transparent);
  FillRect(a, &all, blue);
  DeleteObject(blue);
  for (int i = 10; i < 20; ++i) SetPixel(a, i, 16, RGB(255, 0, 0));
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      bool t = GetPixel(a, x, y) == transparent;
      SetPixel(m, x, y, t ? RGB(255, 255, 255) : 0);
      SetPixel(c, x, y, t ? 0 : GetPixel(a, x, y));
    }
  SelectObject(a, oa);
  SelectObject(m, om);
  SelectObject(c, oc);
  DeleteDC(a);
  DeleteDC(m);
  DeleteDC(c);
  ReleaseDC(0, screen);
  ICONINFO ii;
  ii.fIcon = FALSE;
  ii.xHotspot = 16;
  ii.yHotspot = 40;  // kept even outside the bitmap
  ii.hbmMask = mask;
  ii.hbmColor = colour;
  HCURSOR cur = CreateIconIndirect(&ii);
  DeleteObject(src);
  DeleteObject(mask);
  DeleteObject(colour);
  ASSERT_NE(cur, nullptr);
  gdi::IconImage img;
  ASSERT_TRUE(gdi::IconPixels(cur, &img));
  EXPECT_TRUE(img.isCursor);
  EXPECT_EQ(img.hotX, 16);
  EXPECT_EQ(img.hotY, 40);
  EXPECT_EQ(img.argb[16 * 32 + 12], 0xFFFF0000u);
  EXPECT_EQ(img.argb[0], 0u);

  TIcon icon;
  icon.Handle = cur;  // the TIcon owns it now
  EXPECT_EQ(icon.Width, 32);
  TBitmap onWhite;
  onWhite.Assign(&icon);
  EXPECT_EQ(TColor(onWhite.Canvas->Pixels[12][16]), clRed);
  EXPECT_EQ(TColor(onWhite.Canvas->Pixels[0][0]), clWhite);
}

}  // namespace
}  // namespace kovren::vcl

// The notice picture view: TIFF pictures written with GDAL (grey, palette,
// RGB), the size caps checked before any pixels are read, broken files,
// and the control's properties, zoom limits and shading as drawn.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include <gdal.h>

#include "platform/util/FileIo.h"
#include "platform/util/Text.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TCanvas.h"
#include "platform/vcl/TForm.h"
#include "platform/zeza/PicrepPicture.h"
#include "platform/zeza/controls/TXPICREPView.h"
#include "testsupport/TempFolder.h"

namespace kovren::zeza {
namespace {

namespace fs = std::filesystem;
using namespace kovren::vcl;

enum class Kind { Grey, Palette, Rgb };

// A w x h TIFF whose pixel (x, y) has red x*10, green y*10 and blue 7 (RGB),
// grey x*10, or index x into a palette giving (x, 255 - x, 3).
std::string WriteTiff(const fs::path& path, int w, int h, Kind kind, bool sparse = false) {
  GDALAllRegister();
  GDALDriverH drv = GDALGetDriverByName("GTiff");
  const char* opts[] = {sparse ? "SPARSE_OK=TRUE" : nullptr, nullptr};
  const int bands = kind == Kind::Rgb ? 3 : 1;
  GDALDatasetH ds = GDALCreate(drv, path.c_str(), w, h, bands, GDT_Byte, const_cast<char**>(opts));
  if (!ds) return {};
  if (kind == Kind::Palette) {
    GDALColorTableH t = GDALCreateColorTable(GPI_RGB);
    for (int i = 0; i < 256; ++i) {
      GDALColorEntry e{short(i), short(255 - i), 3, 255};
      GDALSetColorEntry(t, i, &e);
    }
    GDALSetRasterColorTable(GDALGetRasterBand(ds, 1), t);
    GDALDestroyColorTable(t);
  }
  if (!sparse) {
    std::vector<uint8_t> row(static_cast<size_t>(w));
    for (int y = 0; y < h; ++y)
      for (int b = 1; b <= bands; ++b) {
        for (int x = 0; x < w; ++x)
          row[size_t(x)] = uint8_t(kind == Kind::Palette ? x : b == 1 ? x * 10 : b == 2 ? y * 10 : 7);
        if (GDALRasterIO(GDALGetRasterBand(ds, b), GF_Write, 0, y, w, 1, row.data(), w, 1, GDT_Byte, 0, 0) != CE_None)
          return {};
      }
  }
  GDALClose(ds);
  return path.string();
}

class PicrepPictureTest : public ::testing::Test {
 protected:
  testing::TempFolder tmp_{"picrep"};
};

TEST_F(PicrepPictureTest, GreyPaletteAndColourPicturesDecode) {
  struct Case {
    Kind kind;
    uint32_t at21;  // pixel (2, 1)
  } cases[] = {
      {Kind::Grey, 0x141414},
      {Kind::Palette, uint32_t(2) << 16 | uint32_t(253) << 8 | 3},
      {Kind::Rgb, uint32_t(20) << 16 | uint32_t(10) << 8 | 7},
  };
  for (const Case& c : cases) {
    const std::string file = WriteTiff(tmp_ / "p.tif", 6, 4, c.kind);
    ASSERT_FALSE(file.empty());
    auto pic = DecodePicrepFile(file);
    ASSERT_TRUE(pic) << pic.error();
    EXPECT_EQ(pic->width, 6);
    EXPECT_EQ(pic->height, 4);
    EXPECT_EQ(pic->At(2, 1), c.at21) << int(c.kind);
    // The same bytes from memory.
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(util::ReadFileBytes(file, bytes));
    auto again = DecodePicrepBytes(bytes);
    ASSERT_TRUE(again) << again.error();
    EXPECT_EQ(again->pixels, pic->pixels);
  }
}

// Rasters over the caps are refused from their header alone (the sparse
// files hold no pixels); broken and foreign files name the reason.
TEST_F(PicrepPictureTest, OversizedBrokenAndForeignFilesAreRefused) {
  const std::string wide = WriteTiff(tmp_ / "wide.tif", kPicrepMaxSide + 1, 1, Kind::Grey, true);
  const std::string huge = WriteTiff(tmp_ / "huge.tif", 20000, 20000, Kind::Grey, true);
  ASSERT_FALSE(wide.empty());
  ASSERT_FALSE(huge.empty());
  for (const std::string& f : {wide, huge}) {
    auto pic = DecodePicrepFile(f);
    ASSERT_FALSE(pic) << f;
    EXPECT_NE(pic.error().find("too large"), std::string::npos) << pic.error();
  }
  const std::string good = WriteTiff(tmp_ / "good.tif", 64, 64, Kind::Rgb);
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(util::ReadFileBytes(good, bytes));
  bytes.resize(bytes.size() / 3);  // cut through the pixels
  EXPECT_FALSE(DecodePicrepBytes(bytes));
  const std::string png = "\x89PNG\r\n\x1a\n not a tiff";
  EXPECT_FALSE(DecodePicrepBytes(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(png.data()), png.size())));
  EXPECT_FALSE(DecodePicrepBytes({}));
  auto missing = DecodePicrepFile((tmp_ / "none.tif").string());
  ASSERT_FALSE(missing);
  EXPECT_NE(missing.error().find("none.tif"), std::string::npos);
}

// 155 bytes of little-endian TIFF declaring one 8-bit strip of 4101 x 24944
// pixels that starts 8 bytes in and runs far past the end.
std::vector<uint8_t> TallClaimTiff() {
  std::vector<uint8_t> b = {'I', 'I', 42, 0, 41, 0, 0, 0};
  for (int i = 0; i < 33; ++i) b.push_back(uint8_t(i));
  auto put16 = [&b](uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
  };
  auto put32 = [&](uint32_t v) {
    put16(v & 0xFFFF);
    put16(v >> 16);
  };
  struct Entry {
    uint16_t tag, type;
    uint32_t value;
  };
  const Entry entries[] = {{256, 3, 4101}, {257, 3, 24944}, {258, 3, 8},     {259, 3, 1},           {262, 3, 1},
                           {273, 4, 8},    {277, 3, 1},     {278, 3, 24944}, {279, 4, 4101 * 24944}};
  put16(9);
  for (const Entry& e : entries) {
    put16(e.tag);
    put16(e.type);
    put32(1);
    put32(e.value);  // a SHORT sits in the low half
  }
  put32(0);
  return b;
}

// A raster within the caps that the file cannot hold is refused before a
// pixel buffer is made: strips running past the end of a tiny file, blocks
// left out (sparse files), uncompressed or not. A large picture that
// compresses well still decodes.
TEST_F(PicrepPictureTest, RastersTheFileCannotHoldAreRefused) {
  const std::vector<uint8_t> tall = TallClaimTiff();
  ASSERT_EQ(tall.size(), 155u);
  auto claimed = DecodePicrepBytes(tall);
  ASSERT_FALSE(claimed);
  EXPECT_EQ(claimed.error(), "picture in memory: 4101 x 24944 pixels cannot come from a file of 155 bytes");

  // A w x h grey picture with GDAL's creation options; every row `grey`
  // unless `sparse`.
  GDALAllRegister();
  auto create = [this](const char* name, int w, int h, std::vector<const char*> opts, bool sparse) {
    const std::string path = (tmp_ / name).string();
    opts.push_back(nullptr);
    GDALDatasetH ds = GDALCreate(GDALGetDriverByName("GTiff"), path.c_str(), w, h, 1, GDT_Byte,
                                 const_cast<char**>(opts.data()));
    if (!ds) return std::string();
    std::vector<uint8_t> row(size_t(w), 200);
    for (int y = 0; y < h && !sparse; ++y)
      if (GDALRasterIO(GDALGetRasterBand(ds, 1), GF_Write, 0, y, w, 1, row.data(), w, 1, GDT_Byte, 0, 0) != CE_None)
        return std::string();
    GDALClose(ds);
    return path;
  };
  struct Case {
    const char* name;
    std::vector<const char*> opts;
    const char* why;
  };
  const Case cases[] = {
      {"sparse.tif", {"SPARSE_OK=TRUE"}, "8000 x 8000 pixels of uncompressed samples cannot come from a file of"},
      {"sparse-deflate.tif", {"SPARSE_OK=TRUE", "COMPRESS=DEFLATE"}, "8000 x 8000 pixels are not all in the file"},
  };
  for (const Case& c : cases) {
    const std::string file = create(c.name, 8000, 8000, c.opts, true);
    ASSERT_FALSE(file.empty()) << c.name;
    auto empty = DecodePicrepFile(file);
    ASSERT_FALSE(empty) << c.name;
    EXPECT_NE(empty.error().find(c.why), std::string::npos) << empty.error();
  }

  // 2000 x 2000 pixels of one grey, Deflate-compressed to a few kilobytes.
  const std::string plain = create("plain.tif", 2000, 2000, {"COMPRESS=DEFLATE"}, false);
  ASSERT_FALSE(plain.empty());
  ASSERT_LT(fs::file_size(plain), 2000u * 2000u / 100);
  auto pic = DecodePicrepFile(plain);
  ASSERT_TRUE(pic) << pic.error();
  EXPECT_EQ(pic->width, 2000);
  EXPECT_EQ(pic->At(1999, 1999), 0xC8C8C8u);
}

TEST_F(PicrepPictureTest, TheViewShowsZoomsAndShadesThePicture) {
  auto form = std::make_unique<TForm>(nullptr);
  form->BorderStyle = bsNone;
  form->SetBounds(0, 0, 200, 120);
  auto* view = new TXPICREPView(form.get());
  view->Parent = form.get();
  view->SetBounds(0, 0, 200, 120);
  form->Show();
  auto pixel = [&](int x, int y) {
    std::unique_ptr<TBitmap> img(form->GetFormImage());
    return ColorToRGB(img->Canvas->Pixels[x][y]);
  };
  com::ComPtr<IXPICREPView> ix = view->GetDefaultInterface();
  ASSERT_TRUE(ix);
  const std::string file = WriteTiff(tmp_ / "view.tif", 20, 10, Kind::Rgb);
  ASSERT_EQ(ix->set_Property(kPicrepPropertyFile, com::Variant::Bstr(util::Utf8ToUtf16(file))), S_OK);
  // Pixel (2, 1) of the picture at 100 %: red 20, green 10, blue 7.
  EXPECT_EQ(pixel(2, 1), RGB(20, 10, 7));
  const COLORREF background = pixel(150, 100);
  EXPECT_EQ(pixel(25, 5), background) << "nothing right of the picture";

  // Zoom: read, +10, held within 10 and 1000; at 200 % picture pixel (2, 1)
  // covers screen pixels (4..5, 2..3).
  com::Variant z;
  ASSERT_EQ(ix->get_Property(kPicrepPropertyZoom, &z), S_OK);
  EXPECT_EQ(z.Get<VT_I4>(), 100);
  ASSERT_EQ(ix->set_Property(kPicrepPropertyZoom, com::Variant::Of<VT_I4>(*z.Get<VT_I4>() + 10)), S_OK);
  EXPECT_EQ(view->Zoom(), 110);
  for (int32_t asked : {5, 2000}) {
    ix->set_Property(kPicrepPropertyZoom, com::Variant::Of<VT_I4>(asked));
    EXPECT_EQ(view->Zoom(), asked < 10 ? 10 : 1000);
  }
  ix->set_Property(kPicrepPropertyZoom, com::Variant::Of<VT_I4>(200));
  EXPECT_EQ(pixel(5, 3), RGB(20, 10, 7));
  EXPECT_EQ(pixel(30, 5), RGB(150, 20, 7));  // picture pixel (15, 2)
  ix->set_Property(kPicrepPropertyZoom, com::Variant::Of<VT_I4>(100));

  // Shading darkens; index 0 only.
  EXPECT_EQ(ix->SetPalIdxShading(1, 50), E_INVALIDARG);
  ASSERT_EQ(ix->SetPalIdxShading(0, 50), S_OK);
  EXPECT_EQ(pixel(2, 1), RGB(10, 5, 3));
  ix->SetPalIdxShading(0, 0);

  // A refused file and an empty path leave the view empty.
  EXPECT_EQ(ix->set_Property(kPicrepPropertyFile, com::Variant::Bstr(u"/no/such.tif")), E_FAIL);
  EXPECT_TRUE(view->File().empty());
  EXPECT_FALSE(view->LoadError().empty());
  EXPECT_EQ(pixel(2, 1), background);
  ASSERT_EQ(ix->set_Property(kPicrepPropertyFile, com::Variant::Bstr(util::Utf8ToUtf16(file))), S_OK);
  ASSERT_EQ(ix->set_Property(kPicrepPropertyFile, com::Variant::Bstr(u"")), S_OK);
  EXPECT_TRUE(view->Picture().pixels.empty());
  EXPECT_EQ(pixel(2, 1), background);
  EXPECT_EQ(ix->set_Property(7, com::Variant::Of<VT_I4>(1)), E_INVALIDARG);
}

}  // namespace
}  // namespace kovren::zeza

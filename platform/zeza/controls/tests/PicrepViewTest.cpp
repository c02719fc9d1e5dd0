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

/*
 * Draws into textures through render targets and compares the bytes copied back. The fixture makes
 * a graphics context for each test and takes the path and target factories from it. Scene bytes
 * are loaded into a texture, a target is bound to it, paths are filled or stroked with brushes
 * made by that target, and CopyOut returns the pixels. Loading comes before drawing, since the
 * drawing is expected to blend over the scene.
 */
#include "platform/navtor/Graphics.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

namespace sdk::vis::scene {
namespace {

using gfx::I2DRenderTarget;
using gfx::I2DRenderTargetBrush;
using gfx::I2DRenderTargetFactory;
using geometry::I2DGeometryPath;
using geometry::I2DGeometryPathEditor;
using geometry::I2DGeometryPathFactory;

// stride is the bytes from one row to the next and may exceed w * 4. At returns the bytes in
// stored order, blue first and alpha last, and does not check x and y.
struct Scene {
  uint32_t w, h, stride;
  std::vector<uint8_t> bits;
  std::array<uint8_t, 4> At(uint32_t x, uint32_t y) const {
    const uint8_t* p = bits.data() + size_t(y) * stride + size_t(x) * 4;
    return {p[0], p[1], p[2], p[3]};
  }
};

// A scene of one BGRA colour with alpha 0, as GDI leaves DIB bytes.
Scene MakeScene(uint32_t w, uint32_t h, std::array<uint8_t, 4> bgra) {
  Scene s{w, h, w * 4 + 8, {}};  // rows padded beyond the pixels
  // The filler marks the padding, so a copy that writes past the pixels of a row shows up. For w =
  // 40 a row has 160 pixel bytes and 8 filler bytes.
  s.bits.assign(size_t(s.stride) * h, 0xEE);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) std::memcpy(&s.bits[size_t(y) * s.stride + x * 4], bgra.data(), 4);
  return s;
}

class GraphicsTest : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so the tests can use the three members
  // without checking them.
  void SetUp() override {
    SDKRefPtr<IGraphicContextFactory> factory;
    ASSERT_EQ(SDKCreateInstance(kGraphicContextFactoryCID, factory), SDK_OK);
    SDKRefPtr<IGraphicContextInitialParameters> params(new GraphicContextInitParametersHelper);
    ASSERT_EQ(factory->CreateGraphicContext(params.Get(), gc.Put()), SDK_OK);
    ASSERT_EQ(gc->GetGeometryPathFactory(paths.Put()), SDK_OK);
    ASSERT_EQ(gc->GetRenderTargetFactory(targets.Put()), SDK_OK);
  }

  // The overlay's set-up: a texture from the scene and a target on it.
  SDKResult Target(const Scene& s, SDKRefPtr<ITexture>& tex, SDKRefPtr<I2DRenderTarget>& rt) {
    // Stops at the first failure and returns its code, so tex may be set while rt is still null.
    // Callers must check the result before drawing.
    SDKResult r = gc->CreateTexture(kTexture2D, s.w, s.h, tex.Put());
    if (SDKFailed(r)) return r;
    SDKArray* a = nullptr;
    uint32_t n = static_cast<uint32_t>(s.bits.size());
    SDKArrayCreate(SDK_ANY_UINT8, 1, &n, &a);
    std::memcpy(a->data, s.bits.data(), n);
    r = tex->SetUp(a, s.w, s.h, kPixelFormatBgra, s.stride, 1);
    // Freed before the result is looked at, so the array is released on the failure path too.
    SDKArrayDelete(a);
    if (SDKFailed(r)) return r;
    if (SDKFailed(r = gc->CreateRenderTarget(tex.Get(), rt.Put()))) return r;
    uint32_t one = 1;
    if (SDKFailed(r = rt->SetUnit(&one))) return r;
    return rt->SetAntiAliasMode(&one);
  }

  // Needs at least one point, because the first opens the figure and only the others are passed as
  // lines. Coordinates are in the space of whatever transform is set when the path is drawn.
  SDKRefPtr<I2DGeometryPath> Polygon(std::vector<PointF> pts, bool closed = true) {
    SDKRefPtr<I2DGeometryPath> p;
    paths->CreatePath(p.Put());
    SDKRefPtr<I2DGeometryPathEditor> e;
    p->BeginEdit(e.Put());
    e->BeginFigure(&pts[0], 0);
    uint32_t n = static_cast<uint32_t>(pts.size() - 1);
    e->AddLines(pts.data() + 1, &n);
    uint32_t flag = closed ? 1 : 0;
    e->EndFigure(&flag);
    p->EndEdit();
    return p;
  }

  // Declared first, so it is destroyed last: the two factories taken from the context are released
  // before this reference to it.
  SDKRefPtr<IGraphicContext> gc;
  SDKRefPtr<I2DGeometryPathFactory> paths;
  SDKRefPtr<I2DRenderTargetFactory> targets;
};

TEST_F(GraphicsTest, FillOnATextureOfTheSceneAndCopyBack) {
  Scene s = MakeScene(40, 30, {200, 100, 50, 0});
  SDKRefPtr<ITexture> tex;
  SDKRefPtr<I2DRenderTarget> rt;
  ASSERT_EQ(Target(s, tex, rt), SDK_OK);
  // 4900 * 0.01 * 2.54 = 124.46. The size read back below must still be 40 x 30 after this change
  // of resolution.
  float dpi = 4900 * 0.01 * 2.54;
  ASSERT_EQ(rt->SetResolution(&dpi), SDK_OK);
  float got = 0;
  rt->GetResolution(&got);
  EXPECT_NEAR(got, 124.46, 1e-3);
  uint32_t w = 0, h = 0;
  ASSERT_EQ(rt->GetSize(&w, &h), SDK_OK);
  EXPECT_EQ(w, 40u);
  EXPECT_EQ(h, 30u);
  // Viewport origin (0, 0): translation (-W/2, H/2), so the target puts a
  // point (x, y) at the pixel (x, -y).
  const float m[6] = {1, 0, 0, 1, -20, 15};
  ASSERT_EQ(rt->BeginDraw(), SDK_OK);
  // The target's origin is its centre, with y upwards. The point (5, -5) moves to (-15, 10), which
  // is column 20 - 15 = 5 and row 15 - 10 = 5.
  ASSERT_EQ(rt->SetTransform(m), SDK_OK);
  SDKRefPtr<I2DRenderTargetBrush> red;
  ColorF redColour{1, 0, 0, 1};
  ASSERT_EQ(rt->CreateSolidColorBrush(&redColour, red.Put()), SDK_OK);
  // Covers pixels 5 to 14 both ways, so (10, 10) is filled while (2, 2) and (10, 20) keep the
  // scene's colour.
  auto square = Polygon({{5, -5}, {15, -5}, {15, -15}, {5, -15}});
  ASSERT_EQ(rt->FillPath(square.Get(), red.Get()), SDK_OK);
  ASSERT_EQ(rt->EndDraw(), SDK_OK);
  // The drawing has already ended, so a second EndDraw has nothing to close.
  EXPECT_EQ(rt->EndDraw(), SDK_E_NOT_INITIALIZED);

  // Starts as a copy of the scene, filler included, so the padding check below can tell whether
  // CopyOut wrote between rows.
  Scene out = s;
  RectI all{0, 0, 40, 30};
  ASSERT_EQ(tex->CopyOut(&all, kPixelFormatBgra, s.stride, 1, out.bits.size(), out.bits.data()),
            SDK_OK);
  // Opaque red in BGRA byte order.
  EXPECT_EQ(out.At(10, 10), (std::array<uint8_t, 4>{0, 0, 255, 255}));
  EXPECT_EQ(out.At(2, 2), (std::array<uint8_t, 4>{200, 100, 50, 255}));  // the scene, opaque
  EXPECT_EQ(out.At(10, 20), (std::array<uint8_t, 4>{200, 100, 50, 255}));
  EXPECT_EQ(out.bits[40 * 4], 0xEE);  // row padding untouched

  // A pushed matrix moves what follows until it is popped.
  SDKRefPtr<I2DRenderTargetBrush> green;
  ColorF greenColour{0, 1, 0, 1};
  ASSERT_EQ(rt->CreateSolidColorBrush(&greenColour, green.Put()), SDK_OK);
  auto dot = Polygon({{-1, -1}, {1, -1}, {1, 1}, {-1, 1}});
  const float anchor[6] = {1, 0, 0, 1, 30, -20};  // the point (30, -20): pixel (30, 20)
  // The pushed matrix works together with the one from SetTransform, which still holds after
  // EndDraw. The dot's centre goes to (30, -20), then to (10, -5), which is column 30 and row 20.
  ASSERT_EQ(rt->PushTransform(anchor), SDK_OK);
  ASSERT_EQ(rt->FillPath(dot.Get(), green.Get()), SDK_OK);
  ASSERT_EQ(rt->PopTransform(), SDK_OK);
  // The single push has been undone, so another pop is refused.
  EXPECT_EQ(rt->PopTransform(), SDK_E_CANNOT);
  ASSERT_EQ(tex->CopyOut(&all, kPixelFormatBgra, s.stride, 1, out.bits.size(), out.bits.data()),
            SDK_OK);
  EXPECT_EQ(out.At(30, 20), (std::array<uint8_t, 4>{0, 255, 0, 255}));
  EXPECT_EQ(out.At(10, 10), (std::array<uint8_t, 4>{0, 0, 255, 255}));  // earlier fill kept

  // A half-transparent fill blends with the scene.
  SDKRefPtr<I2DRenderTargetBrush> glass;
  ColorF half{0, 0, 0, 0.5f};
  ASSERT_EQ(rt->CreateSolidColorBrush(&half, glass.Put()), SDK_OK);
  SDKRefPtr<I2DGeometryPath> infinite;
  ASSERT_EQ(paths->CreateInfinitePath(infinite.Put()), SDK_OK);
  ASSERT_EQ(rt->FillPath(infinite.Get(), glass.Get()), SDK_OK);  // outside Begin/EndDraw too
  ASSERT_EQ(tex->CopyOut(&all, kPixelFormatBgra, s.stride, 1, out.bits.size(), out.bits.data()),
            SDK_OK);
  // Half-opaque black halves the blue value: 200 * 0.5 = 100, with 2 allowed for rounding. Alpha
  // must stay 255.
  EXPECT_NEAR(out.At(2, 2)[0], 100, 2);
  EXPECT_EQ(out.At(2, 2)[3], 255);
}

TEST_F(GraphicsTest, SizesAndBuffersAreChecked) {
  Scene s = MakeScene(8, 4, {1, 2, 3, 0});
  SDKRefPtr<ITexture> tex;
  EXPECT_EQ(gc->CreateTexture(kTexture2D, 0, 4, tex.Put()), SDK_E_ARGUMENT);
  EXPECT_EQ(gc->CreateTexture(2, 8, 4, tex.Put()), SDK_E_NOT_SUPPORTED);
  ASSERT_EQ(gc->CreateTexture(kTexture2D, 8, 4, tex.Put()), SDK_OK);
  SDKArray* a = nullptr;
  // Far below the 4 rows of 8 * 4 + 8 = 40 bytes that SetUp is told to expect.
  uint32_t few = 10;
  SDKArrayCreate(SDK_ANY_UINT8, 1, &few, &a);
  EXPECT_EQ(tex->SetUp(a, 8, 4, kPixelFormatBgra, s.stride, 1), SDK_E_BUFFER);
  // Width 9 differs from the texture's 8. The array is still too short as well, so the size
  // mismatch must be the error reported.
  EXPECT_EQ(tex->SetUp(a, 9, 4, kPixelFormatBgra, s.stride, 1), SDK_E_ARGUMENT);
  SDKArrayDelete(a);
  std::vector<uint8_t> dst(8 * 4 * 4);
  RectI all{0, 0, 8, 4};
  // The copy needs 4 rows of 32 bytes, 128 in all; one byte fewer must be refused.
  EXPECT_EQ(tex->CopyOut(&all, kPixelFormatBgra, 32, 1, dst.size() - 1, dst.data()), SDK_E_BUFFER);
  RectI outside{0, 0, 9, 4};
  // The stated 36 * 4 = 144 bytes would be enough for a rectangle 9 wide, so the error is about
  // the rectangle reaching past the texture.
  EXPECT_EQ(tex->CopyOut(&outside, kPixelFormatBgra, 36, 1, 36 * 4, dst.data()),
            static_cast<SDKResult>(0x80000022u));
  EXPECT_EQ(tex->CopyOut(&all, kPixelFormatBgra, 32, 1, dst.size(), dst.data()), SDK_OK);
}

// The overlay's selection mark: a 7 x 7 diamond outline on a transparent
// texture, tiled by a bitmap brush over the scene.
TEST_F(GraphicsTest, SelectionPatternTilesOverTheScene) {
  SDKRefPtr<ITexture> tile;
  ASSERT_EQ(gc->CreateTexture(kTexture2D, 7, 7, tile.Put()), SDK_OK);
  SDKRefPtr<I2DRenderTarget> tileTarget;
  ASSERT_EQ(gc->CreateRenderTarget(tile.Get(), tileTarget.Put()), SDK_OK);
  SDKRefPtr<I2DRenderTargetBrush> magenta;
  ColorF mg{1, 0, 1, 1};
  ASSERT_EQ(tileTarget->CreateSolidColorBrush(&mg, magenta.Put()), SDK_OK);
  gfx::StrokeStyleRecord style;
  SDKRefPtr<gfx::I2DRenderTargetStrokeStyle> stroke;
  ASSERT_EQ(tileTarget->CreateStrokeStyle(&style, nullptr, 0, stroke.Put()), SDK_OK);
  SDKRefPtr<gfx::I2DGraphicsPath> diamond;
  ASSERT_EQ(targets->CreateGraphicsPath(diamond.Put()), SDK_OK);
  {
    SDKRefPtr<gfx::I2DGraphicsPathEditor> e;
    ASSERT_EQ(diamond->Open(e.Put()), SDK_OK);
    // No transform is set, so the origin is the middle of the tile and the corners at 3.5 touch
    // the middle of each side. Outlines of neighbouring tiles therefore meet when the tile
    // repeats.
    PointF start{-3.5f, 0};
    PointF rest[] = {{0, 3.5f}, {3.5f, 0}, {0, -3.5f}};
    uint32_t n = 3;
    ASSERT_EQ(e->BeginFigure(&start, 0), SDK_OK);
    ASSERT_EQ(e->AddLines(rest, &n), SDK_OK);
    ASSERT_EQ(e->EndFigure(1), SDK_OK);
    diamond->Close();
  }
  ASSERT_EQ(tileTarget->BeginDraw(), SDK_OK);
  ColorF clear{0, 0, 0, 0};
  // The tile gets no pixels through SetUp, so this sets its background. Alpha 0 lets the scene
  // show between the lines.
  ASSERT_EQ(tileTarget->Clear(&clear), SDK_OK);
  ASSERT_EQ(tileTarget->StrokePath(diamond.Get(), 1.0f, magenta.Get(), stroke.Get()), SDK_OK);
  tileTarget->EndDraw();
  std::vector<uint8_t> px(7 * 7 * 4);
  RectI r{0, 0, 7, 7};
  ASSERT_EQ(tile->CopyOut(&r, kPixelFormatBgra, 28, 1, px.size(), px.data()), SDK_OK);
  // Rows are 28 bytes with no padding, so the pixel index is y * 7 + x, and alpha is the fourth
  // byte.
  auto alpha = [&](int x, int y) { return px[(y * 7 + x) * 4 + 3]; };
  EXPECT_EQ(alpha(3, 3), 0);   // inside the diamond: clear
  EXPECT_EQ(alpha(0, 0), 0);   // corner: clear
  EXPECT_GT(alpha(0, 3), 0);   // on the outline
  EXPECT_GT(alpha(3, 0), 0);

  // Three tiles each way, so the last check can compare each pixel of the first 14 x 14 with the
  // one 7 further along both axes.
  Scene s = MakeScene(21, 21, {0, 0, 0, 0});
  SDKRefPtr<ITexture> tex;
  SDKRefPtr<I2DRenderTarget> rt;
  ASSERT_EQ(Target(s, tex, rt), SDK_OK);
  SDKRefPtr<gfx::I2DRenderTargetBitmap> bitmap;
  ASSERT_EQ(rt->CreateBitmapFromTexture(tile.Get(), bitmap.Put()), SDK_OK);
  SDKRefPtr<I2DRenderTargetBrush> pattern;
  // Mode 0 is refused even though the other argument is valid; 1 for both gives the repeating
  // brush.
  EXPECT_EQ(rt->CreateBitmapBrush(bitmap.Get(), 0, 1, pattern.Put()), SDK_E_NOT_SUPPORTED);
  ASSERT_EQ(rt->CreateBitmapBrush(bitmap.Get(), 1, 1, pattern.Put()), SDK_OK);
  SDKRefPtr<I2DGeometryPath> infinite;
  paths->CreateInfinitePath(infinite.Put());
  ASSERT_EQ(rt->FillPath(infinite.Get(), pattern.Get()), SDK_OK);
  Scene out = s;
  RectI all{0, 0, 21, 21};
  ASSERT_EQ(tex->CopyOut(&all, kPixelFormatBgra, s.stride, 1, out.bits.size(), out.bits.data()),
            SDK_OK);
  int coloured = 0, black = 0;
  for (uint32_t y = 0; y < 21; ++y)
    for (uint32_t x = 0; x < 21; ++x) (out.At(x, y)[2] > 100 ? coloured : black)++;
  // Byte 2 is red, which the magenta line has and the black scene lacks; faint edge pixels of 100
  // or less count as black. Of 441 pixels, more than 55 must be coloured and more than 147 black,
  // which rules out both a single tile and a solid fill.
  EXPECT_GT(coloured, 21 * 21 / 8);  // the outline repeats
  EXPECT_GT(black, 21 * 21 / 3);     // and the scene shows through between
  // The tile repeats every 7 pixels.
  for (uint32_t y = 0; y < 14; ++y)
    for (uint32_t x = 0; x < 14; ++x) EXPECT_EQ(out.At(x, y), out.At(x + 7, y + 7)) << x << "," << y;
}

}  // namespace
}  // namespace sdk::vis::scene

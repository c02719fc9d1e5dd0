// The overlay over the real main chart view, offscreen: synthetic charts in
// a "(S63-GB)" database drawn by the chart kernel on the view's drawing
// thread, an overlay database built from overlay cells, the SDK's
// portrayal files; pixels of the presented frames are checked.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "chartview/KernelAccess.h"
#include "chartview/MapManager.h"
#include "chartview/MapView.h"
#include "chartview/tests/ChartViewTestSupport.h"
#include "overlay/NavtorAIOLayerManager.h"
#include "overlay/tests/OverlayTestSupport.h"
#include "platform/gdi/Gdi.h"
#include "platform/util/FileIo.h"
#include "platform/util/Text.h"
#include "platform/zeza/Geodesy.h"
#include "platform/zeza/GeoProjection.h"
#include "platform/zeza/MapViewport.h"
#include "platform/zeza/S52Colours.h"
#include "testsupport/ChildProcess.h"

// Qt last: its keyword macros must not meet the program's headers.
#include <QImage>

namespace navtor {
namespace {

using kovren::MapView;
using sdk::SDKRefPtr;
namespace s52 = kovren::zeza::s52;

// Notices around the synthetic approach cell XX5DEMO1 (10.60-10.70 E,
// 59.06-59.12 N) inside the overview cell XX4OVER1.
const std::vector<std::string> kNotices = {
    "cell GB800001 agency=540\n"
    "aiotmp area 10.610,59.100 10.630,59.100 10.630,59.110 10.610,59.110 OBJNAM=\"T 1/26\" id=1\n"
    "aioprl area 10.670,59.100 10.690,59.100 10.690,59.110 10.670,59.110 OBJNAM=\"P 2/26\" id=2\n"
    "aioprl area 10.610,59.065 10.630,59.065 10.630,59.075 10.610,59.075 OBJNAM=\"P 3/26 (EP)\" id=3\n"
    "aionin area 10.670,59.065 10.690,59.065 10.690,59.075 10.670,59.075 id=4\n"
    "aiotmp area 10.575,59.082 10.625,59.082 10.625,59.090 10.575,59.090 OBJNAM=\"T 5/26\" "
    "ENCAFF=\"XX5DEMO1\" id=5\n"
    "aiotmp area 10.660,59.082 10.690,59.082 10.690,59.090 10.660,59.090 OBJNAM=\"T 6/26\" "
    "ENCAFF=\"XX9NONE1\" id=6\n"
    "aioprl area 10.680,59.104 10.700,59.104 10.700,59.114 10.680,59.114 OBJNAM=\"P 7/26\" id=7\n"
    "aiotmp point 10.640,59.095 OBJNAM=\"T 8/26\" id=8\n"
    "RESARE area 10.640,59.062 10.660,59.062 10.660,59.072 10.640,59.072 OBJNAM=\"R 10\" id=10\n",
    "cell GB800002 agency=540\n"
    "aiotmp area 179.9,10.0 -179.9,10.0 -179.9,10.1 179.9,10.1 OBJNAM=\"T 9/26\"\n"};

// Waits until `pred` holds (polled every 5 ms), a minute at most.
bool WaitUntil(const std::function<bool()>& pred) {
  return kovren::testing::WaitUntil(pred, std::chrono::seconds(60), std::chrono::milliseconds(5));
}

// The overlay data is made before the charts: the overlay cells need the
// SDK's extended S-57 dictionary before the process opens another cell.
struct OverlayData {
  OverlayData() { sdk.InstallOverlay(kNotices); }
  test::SdkInstall sdk;
};

class OverlayViewTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 640, kHeight = 480;

  void SetUp() override {
    ASSERT_TRUE(folder_.ok()) << folder_.error();
    ASSERT_GT(kovren::SdkLevel(), 0);
    ASSERT_EQ(manager_.Init("(S63-GB)"), 1);
    kovren::MapManagerInstance = &manager_;
    form_ = kovren::test::MakeViewForm(kWidth, kHeight);
    view_.SetAioSupport(kovren::SdkLevel(), std::make_shared<AioViewLayerManager>());
    kovren::MainMapView = &view_;
    ASSERT_EQ(view_.Init(form_->Handle, 27, nullptr), 1);
    ASSERT_TRUE(view_.aioLayersOn());
    values_.centre = GeoPoint{deg2nrm(10.65), deg2nrm(59.09)};
    values_.scale = 60000;
    values_.displayCategory = 2;
    ASSERT_EQ(manager_.AddView(&view_, &values_), 1);
    ASSERT_TRUE(view_.BackgroundDrawRunning());
    ASSERT_TRUE(NextFrame());
  }
  void TearDown() override {
    manager_.RemoveView(27);
    manager_.UnInit();
    kovren::MainMapView = nullptr;
    kovren::MapManagerInstance = nullptr;
  }

  // Waits for a frame presented after now, then copies it.
  bool NextFrame() {
    const uint64_t before = view_.FramesPresented();
    view_.BeginUpdate();
    view_.EndUpdate();
    if (!WaitUntil([&] { return view_.FramesPresented() > before; })) return false;
    frame_ = QImage(kWidth, kHeight, QImage::Format_RGB32);
    HDC dc = CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    HBITMAP bmp = kovren::CreateDibSection(dc, kWidth, kHeight, 32, &bits);
    HGDIOBJ old = SelectObject(dc, bmp);
    const bool ok = view_.CopyFrontScene(dc, 0, 0);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const COLORREF c = GetPixel(dc, x, y);
        frame_.setPixel(x, y, qRgb(GetRValue(c), GetGValue(c), GetBValue(c)));
      }
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
    if (const char* dump = std::getenv("KOVREN_OVERLAY_DUMP"))
      frame_.save(QString::fromUtf8(dump) + "/" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                  QString::number(++dumps_) + ".png");
    return ok;
  }
  POINT Pixel(double lon, double lat) {
    POINT p{};
    kovren::GeoToScreen(&view_, GeoPoint{deg2nrm(lon), deg2nrm(lat)}, &p);
    return p;
  }
  // Pixels of the colour in the rectangle of two geographic corners.
  int Count(double west, double south, double east, double north, COLORREF colour) {
    const POINT a = Pixel(west, north), b = Pixel(east, south);
    int n = 0;
    for (int y = std::max(0, int(a.y)); y <= std::min(kHeight - 1, int(b.y)); ++y)
      for (int x = std::max(0, int(a.x)); x <= std::min(kWidth - 1, int(b.x)); ++x) {
        const QRgb p = frame_.pixel(x, y);
        if (std::abs(qRed(p) - int(GetRValue(colour))) <= 2 &&
            std::abs(qGreen(p) - int(GetGValue(colour))) <= 2 &&
            std::abs(qBlue(p) - int(GetBValue(colour))) <= 2)
          ++n;
      }
    return n;
  }
  COLORREF Colour(int token) { return view_.GetColour(token, -1); }
  // Dark pixels (text) in the rectangle of two geographic corners.
  int Dark(double west, double south, double east, double north) {
    const POINT a = Pixel(west, north), b = Pixel(east, south);
    int n = 0;
    for (int y = std::max(0, int(a.y)); y <= std::min(kHeight - 1, int(b.y)); ++y)
      for (int x = std::max(0, int(a.x)); x <= std::min(kWidth - 1, int(b.x)); ++x) {
        const QRgb p = frame_.pixel(x, y);
        if (qRed(p) < 90 && qGreen(p) < 90 && qBlue(p) < 90) ++n;
      }
    return n;
  }
  // The identifier of the overlay feature named `name` in a cell.
  kovren::AioFeatureId FeatureNamed(const char* cell, const std::u16string& name) {
    NavtorAIOManagerSP m = GetAIOManager();
    SDKRefPtr<NavtorAIOWorkspaceProvider> provider;
    SDKRefPtr<sdk::gdb::IWorkspace> ws;
    if (!m || m->GetWorkspaceProvider(&provider) != sdk::SDK_OK ||
        provider->GetWorkspace(&ws) != sdk::SDK_OK || !ws)
      return {};
    SDKRefPtr<sdk::gdb::IDataset> dataset;
    sdk::SDKStringHandler cellName{std::string_view(cell)};
    SDKRefPtr<sdk::gdb::IFeatureDataset> fd;
    SDKRefPtr<sdk::gdb::IEnumFeature> each;
    if (ws->GetDatasetByName(cellName.Get(), dataset.Put()) != sdk::SDK_OK ||
        sdk::SDKQuery(dataset.Get(), fd) != sdk::SDK_OK ||
        fd->GetFeatures(nullptr, 0, 0, each.Put()) != sdk::SDK_OK)
      return {};
    for (SDKRefPtr<sdk::gdb::IFeature> f; each->Next(f.Put()) == sdk::SDK_OK && f;) {
      std::u16string text;
      sdk::gdb::ObjectID id;
      if (ReadFeatureText(f.Get(), kAttrObjectName, &text) && text == name &&
          f->GetObjectID(&id) == sdk::SDK_OK)
        return {static_cast<int32_t>(id.first), static_cast<int32_t>(id.second)};
    }
    return {};
  }
  // Pixels from the view's centre, y up, of a geographic position.
  POINT Offset(double lon, double lat) {
    const POINT p = Pixel(lon, lat);
    return POINT{p.x - (kWidth + 1) / 2, kHeight / 2 - p.y};
  }
  // The view's pick at a position; a frame being drawn has no table yet,
  // so the pick is repeated until the drawn features are there.
  bool Pick(POINT offset, std::vector<kovren::AioFeature>* all, kovren::AioFeatureId* picked) {
    return WaitUntil([&] { return view_.PickAioFeatures(offset, all, picked) == 1 && !all->empty(); });
  }
  std::vector<std::string> NamesAt(double lon, double lat, kovren::AioFeatureId* first = nullptr) {
    std::vector<kovren::AioFeature> all;
    kovren::AioFeatureId picked;
    EXPECT_TRUE(Pick(Offset(lon, lat), &all, &picked));
    std::vector<kovren::AioFeatureId> hits;
    std::vector<std::string> names;
    for (const auto& f : all)
      if (f.id == picked) names.insert(names.begin(), f.name);
    if (first) *first = picked;
    return names;
  }

  OverlayData data_;
  kovren::test::ChartFolder folder_{false, {}, "(S63-GB)"};
  kovren::MapManager manager_;
  std::unique_ptr<kovren::vcl::TForm> form_;
  MapView view_;
  kovren::TMapViewInitialValues values_;
  QImage frame_;
  int dumps_ = 0;
};

TEST_F(OverlayViewTest, NoticesInTheirColoursClippedToTheCellsTheyName) {
  const COLORREF red = Colour(s52::CHRED), green = Colour(s52::CHGRN), blue = Colour(s52::RESBL),
                 grey = Colour(s52::CHGRD), greyFill = Colour(s52::CHGRF);
  EXPECT_GT(Count(10.610, 59.100, 10.630, 59.110, red), 50) << "T notice";
  EXPECT_GT(Count(10.670, 59.100, 10.690, 59.110, green), 50) << "P notice";
  EXPECT_GT(Count(10.610, 59.065, 10.630, 59.075, blue), 50) << "EP notice";
  EXPECT_GT(Count(10.670, 59.065, 10.690, 59.075, grey), 50) << "N.I. outline";
  EXPECT_GT(Count(10.672, 59.067, 10.688, 59.073, greyFill), 20) << "N.I. pattern inside";
  // The notice naming XX5DEMO1 shows only inside that cell (east of 10.60).
  EXPECT_GT(Count(10.602, 59.083, 10.624, 59.089, red), 50);
  EXPECT_EQ(Count(10.577, 59.083, 10.597, 59.089, red), 0);
  // The notice naming a cell not drawn shows nowhere.
  EXPECT_EQ(Count(10.662, 59.083, 10.688, 59.089, red), 0);
  // Between the notices the chart is as the kernel drew it.
  EXPECT_EQ(Count(10.635, 59.068, 10.655, 59.078, red), 0);
  EXPECT_EQ(Count(10.635, 59.068, 10.655, 59.078, blue), 0);

  std::vector<kovren::AioFeature> all;
  kovren::AioFeatureId picked;
  ASSERT_TRUE(Pick(POINT{0, 0}, &all, &picked));
  std::set<std::string> names;
  for (const auto& f : all) names.insert(f.name);
  EXPECT_EQ(names.count("T 6/26"), 0u) << "a notice of an undrawn cell is not recorded";
  EXPECT_EQ(names.count("T 5/26"), 1u);
  EXPECT_EQ(names.count("T 1/26"), 1u);
}

TEST_F(OverlayViewTest, DisplaySwitchesChooseKindsAndFill) {
  const COLORREF red = Colour(s52::CHRED), green = Colour(s52::CHGRN);
  const int filled = Count(10.612, 59.102, 10.628, 59.108, red);  // inside the outline
  EXPECT_GT(filled, 20);
  // No area fill: the outline stays, the inside is empty.
  ASSERT_EQ(view_.SetAioDisplayFlags({true, true, true, true, true, false, true}), 1);
  ASSERT_TRUE(NextFrame());
  EXPECT_EQ(Count(10.614, 59.102, 10.626, 59.108, red), 0);
  EXPECT_GT(Count(10.610, 59.100, 10.630, 59.110, red), 30);
  // T off: no red at all; P still green.
  ASSERT_EQ(view_.SetAioDisplayFlags({false, true, true, true, true, true, true}), 1);
  ASSERT_TRUE(NextFrame());
  EXPECT_EQ(Count(10.600, 59.080, 10.635, 59.112, red), 0);
  EXPECT_GT(Count(10.670, 59.100, 10.690, 59.110, green), 50);
  // Areas and fill off: nothing drawn, but the notices are still hit.
  ASSERT_EQ(view_.SetAioDisplayFlags({true, true, true, true, false, false, true}), 1);
  ASSERT_TRUE(NextFrame());
  EXPECT_EQ(Count(10.610, 59.100, 10.630, 59.110, red), 0);
  EXPECT_EQ(NamesAt(10.620, 59.105), std::vector<std::string>{"T 1/26"});
}

TEST_F(OverlayViewTest, HitsOfOverlappingNoticesAndNone) {
  kovren::AioFeatureId first;
  // P 2/26 and P 7/26 overlap at 10.685, 59.106: the smaller id comes first.
  std::vector<kovren::AioFeature> all;
  kovren::AioFeatureId picked;
  ASSERT_TRUE(Pick(Offset(10.685, 59.106), &all, &picked));
  std::string pickedName;
  for (const auto& f : all)
    if (f.id == picked) pickedName = f.name;
  EXPECT_EQ(pickedName, "P 2/26");
  EXPECT_EQ(NamesAt(10.650, 59.112, &first), std::vector<std::string>{});
  EXPECT_EQ(first, kovren::AioFeatureId{});
  // The notice of an undrawn cell is not hit.
  EXPECT_EQ(NamesAt(10.675, 59.086), std::vector<std::string>{});
}

TEST_F(OverlayViewTest, SelectionPatternInMagentaRecolouredAtNight) {
  std::vector<kovren::AioFeature> all;
  kovren::AioFeatureId picked;
  ASSERT_TRUE(Pick(Offset(10.620, 59.070), &all, &picked));
  ASSERT_NE(picked, kovren::AioFeatureId{});
  const COLORREF dayMagenta = Colour(s52::CHMGD);
  EXPECT_EQ(Count(10.610, 59.065, 10.630, 59.075, dayMagenta), 0);
  view_.SelectAioFeature(picked);
  ASSERT_TRUE(NextFrame());
  EXPECT_GT(Count(10.611, 59.066, 10.629, 59.074, dayMagenta), 20);
  ASSERT_EQ(view_.SetPaletteType(2), 1);  // night
  ASSERT_TRUE(NextFrame());
  const COLORREF nightMagenta = Colour(s52::CHMGD);
  ASSERT_NE(nightMagenta, dayMagenta);
  EXPECT_GT(Count(10.611, 59.066, 10.629, 59.074, nightMagenta), 20);
  EXPECT_EQ(Count(10.611, 59.066, 10.629, 59.074, dayMagenta), 0);
  // The notices follow the chart into the night palette too.
  const COLORREF nightRed = Colour(s52::CHRED);
  EXPECT_GT(Count(10.610, 59.100, 10.630, 59.110, nightRed), 50);
  view_.ClearAioSelection();
  ASSERT_TRUE(NextFrame());
  EXPECT_EQ(Count(10.611, 59.066, 10.629, 59.074, nightMagenta), 0);
}

TEST_F(OverlayViewTest, NamesAtTheCentresOfTheirPaths) {
  // Each name is dark text at the centre of its notice, not at its edges;
  // with Texts off only the selected notice keeps its name.
  const int named = Dark(10.615, 59.103, 10.625, 59.107);
  EXPECT_GT(named, 5);
  EXPECT_EQ(Dark(10.611, 59.101, 10.613, 59.109), 0);
  // "T 5/26" is written at the centre of its drawn (clipped) part.
  EXPECT_GT(Dark(10.608, 59.085, 10.617, 59.087), 5);
  ASSERT_EQ(view_.SetAioDisplayFlags({true, true, true, true, true, true, false}), 1);
  ASSERT_TRUE(NextFrame());
  EXPECT_EQ(Dark(10.615, 59.103, 10.625, 59.107), 0);
  EXPECT_EQ(Dark(10.608, 59.085, 10.617, 59.087), 0);
  view_.SelectAioFeature(FeatureNamed("GB800001", u"T 1/26"));
  ASSERT_TRUE(NextFrame());
  // Selected: written at the full size (more dark pixels than at 0.75).
  EXPECT_GT(Dark(10.612, 59.102, 10.628, 59.108), named);
  EXPECT_EQ(Dark(10.608, 59.085, 10.617, 59.087), 0);
}

TEST_F(OverlayViewTest, CentringOnANoticeAndAcross180) {
  // A point notice has no area to draw; the view is centred on it all the same.
  const kovren::AioFeatureId point = FeatureNamed("GB800001", u"T 8/26");
  ASSERT_NE(point, kovren::AioFeatureId{});
  ASSERT_TRUE(view_.CenterOnAioFeature(point));
  EXPECT_NEAR(nrm2deg(view_.centre.x), 10.640, 1e-6);
  EXPECT_NEAR(nrm2deg(view_.centre.y), 59.095, 1e-6);
  // Centring on the notice across 180 degrees goes to 180, not to 0.
  const kovren::AioFeatureId far = FeatureNamed("GB800002", u"T 9/26");
  ASSERT_NE(far, kovren::AioFeatureId{});
  ASSERT_TRUE(view_.CenterOnAioFeature(far));
  EXPECT_GT(std::abs(nrm2deg(view_.centre.x)), 179.99);
  EXPECT_NEAR(nrm2deg(view_.centre.y), 10.05, 1e-3);
}

TEST_F(OverlayViewTest, AnotherClassIsDrawnWithTheQuestionMark) {
  // The feature query lists the overlay's three classes only; a feature of
  // any other class handed to the drawing gets the question-mark pair: the
  // dashed outline and the "?" in CHMGD.
  NavtorAIOManagerSP m = GetAIOManager();
  auto renderer = sdk::SDKMakeRef<NavtorAIOLayerRenderer>(m);
  SDKRefPtr<NavtorAIOWorkspaceProvider> provider;
  SDKRefPtr<sdk::gdb::IWorkspace> ws;
  ASSERT_EQ(m->GetWorkspaceProvider(&provider), sdk::SDK_OK);
  ASSERT_EQ(provider->GetWorkspace(&ws), sdk::SDK_OK);
  const kovren::AioFeatureId id = FeatureNamed("GB800001", u"R 10");
  ASSERT_NE(id, kovren::AioFeatureId{});
  SDKRefPtr<sdk::gdb::IFeature> feature;
  ASSERT_EQ(ws->GetFeature({static_cast<uint32_t>(id.high), static_cast<uint32_t>(id.low)}, feature.Put()),
            sdk::SDK_OK);
  // A transparent texture of the view's size, the view's projection.
  SDKRefPtr<sdk::vis::scene::IGraphicContext> context;
  std::string failure;
  ASSERT_EQ(CreateOverlayGraphicContext(&context, &failure), sdk::SDK_OK) << failure;
  SDKRefPtr<sdk::vis::scene::ITexture> texture;
  SDKRefPtr<sdk::gfx::I2DRenderTarget> target;
  ASSERT_EQ(context->CreateTexture(1, kWidth, kHeight, texture.Put()), sdk::SDK_OK);
  ASSERT_EQ(context->CreateRenderTarget(texture.Get(), target.Put()), sdk::SDK_OK);
  SDKRefPtr<sdk::gfx::I2DRenderTargetFactory> targets;
  ASSERT_EQ(context->GetRenderTargetFactory(targets.Put()), sdk::SDK_OK);
  SDKRefPtr<sdk::geometry::I2DGeometryPathFactory> paths;
  ASSERT_EQ(context->GetGeometryPathFactory(paths.Put()), sdk::SDK_OK);
  auto projection = kovren::zeza::GeoProjection::Create();
  kovren::zeza::TGeoProjectionInit init = view_;
  ASSERT_EQ(projection->SetInit(&init), S_OK);
  auto viewport = kovren::zeza::MapViewport::Create();
  kovren::zeza::GeoCanvas canvas;
  canvas.dc = CreateCompatibleDC(nullptr);
  canvas.projection = projection.get();
  canvas.viewport = viewport.get();
  canvas.rect = RECT{-kWidth / 2, -kHeight / 2, kWidth / 2, kHeight / 2};
  RenderedFeatureMap pass;
  const sdk::SDKResult r =
      renderer->RenderFeature(feature.Get(), &canvas, target.Get(), targets.Get(), paths.Get(), &pass, kNoFeature);
  DeleteDC(canvas.dc);
  ASSERT_EQ(r, sdk::SDK_OK);
  EXPECT_EQ(pass.size(), 1u);
  std::vector<uint32_t> pixels(size_t(kWidth) * kHeight);
  const sdk::RectI all{0, 0, kWidth, kHeight};
  ASSERT_EQ(texture->CopyOut(&all, 2, kWidth * 4, 1, pixels.size() * 4, pixels.data()), sdk::SDK_OK);
  const COLORREF magenta = Colour(s52::CHMGD);
  int drawn = 0;
  for (uint32_t p : pixels)
    if ((p >> 24) != 0 && std::abs(int(p >> 16 & 0xFF) - int(GetRValue(magenta))) <= 2 &&
        std::abs(int(p >> 8 & 0xFF) - int(GetGValue(magenta))) <= 2 &&
        std::abs(int(p & 0xFF) - int(GetBValue(magenta))) <= 2)
      ++drawn;
  EXPECT_GT(drawn, 50);
}

// Reloads the SDK's portrayal into the overlay: a presentation change drops
// the AIO manager's catalogue and symbolizer, and the next ask reads the
// portrayal files again.
void ReloadPortrayal(MapView& view) {
  NavtorAIOManagerSP m = GetAIOManager();
  SDKRefPtr<sdk::vis::sdl::ISymbolSetCatalog> catalog;
  view.setPresentationName("Z-Eza");
  ASSERT_EQ(m->GetSymbolSetCatalog(&catalog), sdk::SDK_OK);
  view.setPresentationName("S52");
  ASSERT_EQ(m->GetSymbolSetCatalog(&catalog), sdk::SDK_OK);
}

TEST_F(OverlayViewTest, ANoticeThatCannotBeDrawnLeavesTheChartAndTheHitsEmpty) {
  const COLORREF red = Colour(s52::CHRED);
  ASSERT_GT(Count(10.610, 59.100, 10.630, 59.110, red), 50);
  std::vector<kovren::AioFeature> all;
  kovren::AioFeatureId picked;
  ASSERT_TRUE(Pick(Offset(10.620, 59.105), &all, &picked));
  // A portrayal that lacks the line style of the notices' outlines: the
  // first notice fails after its area pattern was drawn into the texture.
  // The whole drawing fails, so nothing of it reaches the chart, and no hit
  // is kept.
  const std::filesystem::path psc = data_.sdk.portrayal() / "s52" / "s52.psc";
  std::string whole;
  ASSERT_TRUE(kovren::util::ReadFileString(psc.string(), whole).ok());
  std::string damaged;
  for (const std::string& line : kovren::util::Split(whole, '\n', true))
    if (line.rfind("symbol LS ", 0) != 0) damaged += line + "\n";
  ASSERT_NE(damaged.size(), whole.size());
  ASSERT_TRUE(kovren::util::WriteFileAtomic(psc.string(), damaged).ok());
  ReloadPortrayal(view_);
  ASSERT_TRUE(NextFrame());
  EXPECT_LT(Count(10.610, 59.100, 10.630, 59.110, red), 5);
  EXPECT_EQ(view_.PickAioFeatures(Offset(10.620, 59.105), &all, &picked), 1);
  EXPECT_TRUE(all.empty());
  EXPECT_EQ(picked, kovren::AioFeatureId{});
  // Once the portrayal is whole again, the next drawing shows and keeps them.
  ASSERT_TRUE(kovren::util::WriteFileAtomic(psc.string(), whole).ok());
  ReloadPortrayal(view_);
  ASSERT_TRUE(NextFrame());
  EXPECT_GT(Count(10.610, 59.100, 10.630, 59.110, red), 50);
  ASSERT_TRUE(Pick(Offset(10.620, 59.105), &all, &picked));
  EXPECT_NE(picked, kovren::AioFeatureId{});
}

// The SDK's graphic contexts with a render-target factory whose paths from
// geometry fail while `fail` is set: the selection mark is the one drawing
// that asks for such a path.
std::atomic<bool> gSelectionPathsFail{false};

struct FailingTargetFactory final : sdk::SDKObject<sdk::gfx::I2DRenderTargetFactory> {
  SDKRefPtr<sdk::gfx::I2DRenderTargetFactory> real;
  sdk::SDKResult CreateGraphicsPath(sdk::gfx::I2DGraphicsPath** out) override {
    return real->CreateGraphicsPath(out);
  }
  sdk::SDKResult CreateGraphicsPathFromGeometry(sdk::geometry::I2DGeometryPath* path,
                                                sdk::gfx::I2DGraphicsPath** out) override {
    if (gSelectionPathsFail) return sdk::SDK_E_INTERNAL;
    return real->CreateGraphicsPathFromGeometry(path, out);
  }
  sdk::SDKResult CreateSolidColorBrush(const sdk::ColorF* colour,
                                       sdk::gfx::I2DRenderTargetBrush** out) override {
    return real->CreateSolidColorBrush(colour, out);
  }
  sdk::SDKResult CreateStrokeStyle(const sdk::gfx::StrokeStyleRecord* style, const float* dashes,
                                   uint32_t n, sdk::gfx::I2DRenderTargetStrokeStyle** out) override {
    return real->CreateStrokeStyle(style, dashes, n, out);
  }
};

struct FailingContext final : sdk::SDKObject<sdk::vis::scene::IGraphicContext> {
  SDKRefPtr<sdk::vis::scene::IGraphicContext> real;
  sdk::SDKResult CreateTexture(uint32_t kind, uint32_t w, uint32_t h,
                               sdk::vis::scene::ITexture** out) override {
    return real->CreateTexture(kind, w, h, out);
  }
  sdk::SDKResult CreateRenderTarget(sdk::vis::scene::ITexture* texture,
                                    sdk::gfx::I2DRenderTarget** out) override {
    return real->CreateRenderTarget(texture, out);
  }
  sdk::SDKResult GetGeometryPathFactory(sdk::geometry::I2DGeometryPathFactory** out) override {
    return real->GetGeometryPathFactory(out);
  }
  sdk::SDKResult GetRenderTargetFactory(sdk::gfx::I2DRenderTargetFactory** out) override {
    auto f = sdk::SDKMakeRef<FailingTargetFactory>();
    if (sdk::SDKResult r = real->GetRenderTargetFactory(f->real.Put()); sdk::SDKFailed(r)) return r;
    *out = SDKRefPtr<sdk::gfx::I2DRenderTargetFactory>(f.Get()).Detach();
    return sdk::SDK_OK;
  }
};

struct FailingContextFactory final : sdk::SDKObject<sdk::vis::scene::IGraphicContextFactory> {
  SDKRefPtr<sdk::vis::scene::IGraphicContextFactory> real;
  sdk::SDKResult CreateGraphicContext(sdk::vis::scene::IGraphicContextInitialParameters* params,
                                      sdk::vis::scene::IGraphicContext** out) override {
    auto c = sdk::SDKMakeRef<FailingContext>();
    if (sdk::SDKResult r = real->CreateGraphicContext(params, c->real.Put()); sdk::SDKFailed(r)) return r;
    *out = SDKRefPtr<sdk::vis::scene::IGraphicContext>(c.Get()).Detach();
    return sdk::SDK_OK;
  }
};

// The overlay view with those graphic contexts installed in the SDK before
// the view makes its renderers.
class OverlayViewSelectionFaultTest : public OverlayViewTest {
 protected:
  OverlayViewSelectionFaultTest() {
    gSelectionPathsFail = false;
    previous_ = sdk::SDKRegisterComponent(
        sdk::vis::scene::kGraphicContextFactoryCID, [this](sdk::ISDKComponent** out) {
          auto f = sdk::SDKMakeRef<FailingContextFactory>();
          SDKRefPtr<sdk::ISDKComponent> made;
          if (sdk::SDKResult r = previous_(made.Put()); sdk::SDKFailed(r)) return r;
          if (sdk::SDKResult r = sdk::SDKQuery(made.Get(), f->real); sdk::SDKFailed(r)) return r;
          *out = SDKRefPtr<sdk::ISDKComponent>(static_cast<sdk::ISDKComponent*>(f.Get())).Detach();
          return sdk::SDK_OK;
        });
  }
  ~OverlayViewSelectionFaultTest() override {
    gSelectionPathsFail = false;
    sdk::SDKRegisterComponent(sdk::vis::scene::kGraphicContextFactoryCID, previous_);
  }
  sdk::SDKComponentFactory previous_;
};

TEST_F(OverlayViewSelectionFaultTest, ASelectionMarkThatCannotBeDrawnKeepsNoHits) {
  std::vector<kovren::AioFeature> all;
  kovren::AioFeatureId picked;
  ASSERT_TRUE(Pick(Offset(10.620, 59.070), &all, &picked));
  ASSERT_NE(picked, kovren::AioFeatureId{});
  const COLORREF magenta = Colour(s52::CHMGD);
  view_.SelectAioFeature(picked);
  ASSERT_TRUE(NextFrame());
  ASSERT_GT(Count(10.611, 59.066, 10.629, 59.074, magenta), 20);
  // The mark fails after every notice was drawn: the drawing fails, the
  // chart shows neither notices nor mark, and hit tests find nothing.
  gSelectionPathsFail = true;
  ASSERT_TRUE(NextFrame());
  EXPECT_EQ(Count(10.611, 59.066, 10.629, 59.074, magenta), 0);
  EXPECT_LT(Count(10.610, 59.100, 10.630, 59.110, Colour(s52::CHRED)), 5);
  EXPECT_EQ(view_.PickAioFeatures(Offset(10.620, 59.070), &all, &picked), 1);
  EXPECT_TRUE(all.empty());
  // Without a selection there is no mark to fail.
  view_.ClearAioSelection();
  ASSERT_TRUE(NextFrame());
  EXPECT_GT(Count(10.610, 59.100, 10.630, 59.110, Colour(s52::CHRED)), 50);
  ASSERT_TRUE(Pick(Offset(10.620, 59.070), &all, &picked));
}

TEST_F(OverlayViewTest, PalettesOneToThreeAreDuskAndThePresentationReloadsThePortrayal) {
  // The chart manager's palette 1: the symbolizer draws the notices in the
  // SDK's dusk palette, not the day one.
  ASSERT_EQ(manager_.LoadPalette(1), S_OK);
  ASSERT_TRUE(NextFrame());
  EXPECT_GT(Count(10.610, 59.100, 10.630, 59.110, s52::DefaultColour(s52::DUSK, s52::CHRED)), 50);
  EXPECT_LT(Count(10.610, 59.100, 10.630, 59.110, s52::DefaultColour(s52::DAY_BRIGHT, s52::CHRED)), 5);
  // Another presentation, and back: the catalogue is loaded anew each time.
  NavtorAIOManagerSP m = GetAIOManager();
  SDKRefPtr<sdk::vis::sdl::ISymbolSetCatalog> a, b, c;
  ASSERT_EQ(m->GetSymbolSetCatalog(&a), sdk::SDK_OK);
  view_.setPresentationName("Z-Eza");
  ASSERT_EQ(m->GetSymbolSetCatalog(&b), sdk::SDK_OK);
  EXPECT_NE(a.Get(), b.Get());
  view_.setPresentationName("S52");
  ASSERT_EQ(m->GetSymbolSetCatalog(&c), sdk::SDK_OK);
  EXPECT_NE(b.Get(), c.Get());
}

}  // namespace
}  // namespace navtor

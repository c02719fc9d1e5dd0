// The inspector's option boxes over the real main chart view: each click
// hands the seven switches to the view's overlay renderer and asks for a
// redraw, and the frame drawn for that request shows the notices the
// switches leave (pixels of the presented frame).
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "chartview/KernelAccess.h"
#include "chartview/MapManager.h"
#include "chartview/MapView.h"
#include "chartview/tests/ChartViewTestSupport.h"
#include "overlay/NavtorAIOLayerManager.h"
#include "overlay/forms/TNavtorAIOInspector.h"
#include "overlay/tests/OverlayTestSupport.h"
#include "platform/gdi/Gdi.h"
#include "platform/zeza/Geodesy.h"
#include "platform/zeza/S52Colours.h"

namespace kovren {
namespace {

using namespace kovren::vcl;
namespace s52 = kovren::zeza::s52;

// One notice of each kind in the synthetic approach cell XX5DEMO1.
constexpr const char* kKindNotices =
    "cell GB800021 agency=540\n"
    "aiotmp area 10.610,59.100 10.630,59.100 10.630,59.110 10.610,59.110 OBJNAM=\"T 1/26\"\n"
    "aioprl area 10.670,59.100 10.690,59.100 10.690,59.110 10.670,59.110 OBJNAM=\"P 2/26\"\n"
    "aioprl area 10.610,59.065 10.630,59.065 10.630,59.075 10.610,59.075 OBJNAM=\"P 3/26 (EP)\"\n"
    "aionin area 10.670,59.065 10.690,59.065 10.690,59.075 10.670,59.075\n";

// The view's layer manager, keeping the feature layer it made.
class KeptLayers : public AioLayerManager {
 public:
  Result MakeRenderers(std::shared_ptr<AioFeatureRenderer>* features,
                       std::shared_ptr<AioTextRenderer>* texts) override {
    const Result r = made_.MakeRenderers(features, texts);
    layer = std::dynamic_pointer_cast<navtor::AioViewFeatureLayer>(*features);
    return r;
  }
  std::shared_ptr<navtor::AioViewFeatureLayer> layer;

 private:
  navtor::AioViewLayerManager made_;
};

class AioOptionBoxesTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 640, kHeight = 480;

  void SetUp() override {
    // The overlay data before the charts (the overlay cells need the SDK's
    // S-57 dictionary first).
    sdk_.InstallOverlay({kKindNotices});
    folder_ = std::make_unique<test::ChartFolder>(false, std::string{}, "(S63-GB)");
    ASSERT_TRUE(folder_->ok()) << folder_->error();
    ASSERT_EQ(manager_.Init("(S63-GB)"), 1);
    MapManagerInstance = &manager_;
    viewForm_ = test::MakeViewForm(kWidth, kHeight);
    layers_ = std::make_shared<KeptLayers>();
    view_.SetAioSupport(SdkLevel(), layers_);
    MainMapView = &view_;
    ASSERT_EQ(view_.Init(viewForm_->Handle, 27, nullptr), 1);
    ASSERT_TRUE(view_.aioLayersOn());
    ASSERT_TRUE(layers_->layer);
    TMapViewInitialValues values;
    values.centre = GeoPoint{deg2nrm(10.65), deg2nrm(59.09)};
    values.scale = 60000;
    values.displayCategory = 2;
    ASSERT_EQ(manager_.AddView(&view_, &values), 1);
    ASSERT_TRUE(Redraw());
    inspector_ = std::make_unique<TNavtorAIOInspector>(nullptr);
  }
  void TearDown() override {
    inspector_.reset();
    manager_.RemoveView(27);
    manager_.UnInit();
    MainMapView = nullptr;
    MapManagerInstance = nullptr;
  }

  // A frame drawn after now, copied.
  bool Redraw() {
    const uint64_t before = view_.FramesPresented();
    view_.BeginUpdate();
    view_.EndUpdate();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (view_.FramesPresented() <= before) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    HDC dc = CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    HBITMAP bmp = CreateDibSection(dc, kWidth, kHeight, 32, &bits);
    HGDIOBJ old = SelectObject(dc, bmp);
    const bool ok = view_.CopyFrontScene(dc, 0, 0);
    frame_.assign(size_t(kWidth) * kHeight, 0);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) frame_[size_t(y) * kWidth + x] = GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
    return ok;
  }
  // Pixels of the token's colour between two geographic corners.
  int Count(double west, double south, double east, double north, int token) {
    const COLORREF colour = view_.GetColour(token, -1);
    POINT a{}, b{};
    GeoToScreen(&view_, GeoPoint{deg2nrm(west), deg2nrm(north)}, &a);
    GeoToScreen(&view_, GeoPoint{deg2nrm(east), deg2nrm(south)}, &b);
    int n = 0;
    for (int y = std::max(0, int(a.y)); y <= std::min(kHeight - 1, int(b.y)); ++y)
      for (int x = std::max(0, int(a.x)); x <= std::min(kWidth - 1, int(b.x)); ++x) {
        const COLORREF p = frame_[size_t(y) * kWidth + x];
        n += std::abs(int(GetRValue(p)) - int(GetRValue(colour))) <= 2 &&
             std::abs(int(GetGValue(p)) - int(GetGValue(colour))) <= 2 &&
             std::abs(int(GetBValue(p)) - int(GetBValue(colour))) <= 2;
      }
    return n;
  }

  navtor::test::SdkInstall sdk_;
  std::unique_ptr<test::ChartFolder> folder_;
  MapManager manager_;
  std::unique_ptr<TForm> viewForm_;
  std::shared_ptr<KeptLayers> layers_;
  MapView view_;
  std::unique_ptr<TNavtorAIOInspector> inspector_;
  std::vector<COLORREF> frame_;
};

// Clicks one after another from all boxes checked. `drawn`: the notices
// outlined on the frame drawn for the click's request (T, P, EP, N.I.);
// `filled`: the inside of the T notice filled.
TEST_F(AioOptionBoxesTest, EachClickReachesTheRendererAndTheRedrawShowsIt) {
  TNavtorAIOInspector* f = inspector_.get();
  int asked = 0;
  f->hooks.refreshChartIn = [&](int) { ++asked; };
  using Box = TCheckBox* TNavtorAIOInspector::*;
  struct Click {
    const char* what;
    Box box;
    std::array<bool, 7> switches;  // T, P, EP, N.I., Areas, Area fill, Texts
    std::array<bool, 4> drawn;
    bool filled;
  };
  const Click clicks[] = {
      {"T off", &TNavtorAIOInspector::CheckBoxT, {0, 1, 1, 1, 1, 1, 1}, {0, 1, 1, 1}, false},
      {"P off: the EP notice stays with EP", &TNavtorAIOInspector::CheckBoxP, {0, 0, 1, 1, 1, 1, 1}, {0, 0, 1, 1}, false},
      {"EP off", &TNavtorAIOInspector::CheckBoxEP, {0, 0, 0, 1, 1, 1, 1}, {0, 0, 0, 1}, false},
      {"N.I. stays, the last kind", &TNavtorAIOInspector::CheckBoxNI, {0, 0, 0, 1, 1, 1, 1}, {0, 0, 0, 1}, false},
      {"T on", &TNavtorAIOInspector::CheckBoxT, {1, 0, 0, 1, 1, 1, 1}, {1, 0, 0, 1}, true},
      {"Area fill off", &TNavtorAIOInspector::CheckBoxFill, {1, 0, 0, 1, 1, 0, 1}, {1, 0, 0, 1}, false},
      {"Areas off", &TNavtorAIOInspector::CheckBoxArea, {1, 0, 0, 1, 0, 0, 1}, {0, 0, 0, 0}, false},
      {"Texts stays, areas being off", &TNavtorAIOInspector::CheckBoxText, {1, 0, 0, 1, 0, 0, 1}, {0, 0, 0, 0}, false},
      {"Areas on takes Area fill", &TNavtorAIOInspector::CheckBoxArea, {1, 0, 0, 1, 1, 1, 1}, {1, 0, 0, 1}, true},
  };
  struct Notice {
    double west, south, east, north;
    int token;
  };
  const Notice notices[] = {{10.610, 59.100, 10.630, 59.110, s52::CHRED},
                            {10.670, 59.100, 10.690, 59.110, s52::CHGRN},
                            {10.610, 59.065, 10.630, 59.075, s52::RESBL},
                            {10.670, 59.065, 10.690, 59.075, s52::CHGRD}};
  // The chart's own pixels of each colour where the notices lie (nothing
  // of the overlay drawn), then all drawn.
  std::array<int, 4> chart{};
  ASSERT_EQ(view_.SetAioDisplayFlags({0, 0, 0, 0, 0, 0, 0}), 1);
  ASSERT_TRUE(Redraw());
  for (size_t i = 0; i < 4; ++i) chart[i] = Count(notices[i].west, notices[i].south, notices[i].east, notices[i].north, notices[i].token);
  ASSERT_EQ(view_.SetAioDisplayFlags({1, 1, 1, 1, 1, 1, 1}), 1);
  ASSERT_TRUE(Redraw());
  for (size_t i = 0; i < 4; ++i)
    EXPECT_GT(Count(notices[i].west, notices[i].south, notices[i].east, notices[i].north, notices[i].token), chart[i] + 30)
        << "all drawn first";
  for (const Click& c : clicks) {
    SCOPED_TRACE(c.what);
    const int before = asked;
    TCheckBox* box = f->*c.box;
    box->Checked = !box->Checked;  // a click toggles the box and fires its handler
    EXPECT_EQ(layers_->layer->renderer()->DisplaySwitches(), c.switches);
    ASSERT_GT(asked, before) << "a redraw asked";
    ASSERT_TRUE(Redraw());
    for (size_t i = 0; i < 4; ++i) {
      const Notice& n = notices[i];
      const int outlined = Count(n.west, n.south, n.east, n.north, n.token);
      if (c.drawn[i]) {
        EXPECT_GT(outlined, chart[i] + 30) << "notice " << i;
      } else {
        EXPECT_EQ(outlined, chart[i]) << "notice " << i;
      }
    }
    const int inside = Count(10.614, 59.102, 10.626, 59.108, s52::CHRED);
    if (c.filled) {
      EXPECT_GT(inside, 20);
    } else {
      EXPECT_EQ(inside, 0);
    }
  }
}

}  // namespace
}  // namespace kovren

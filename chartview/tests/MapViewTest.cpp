// Chart views on real forms: Init and its rollback, the view state (scale
// limits, rotation, the fit) and the conversions between window pixels and
// positions at the equator, at 60 degrees north and across 180 degrees.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "chartview/MapView.h"
#include "chartview/tests/ChartViewTestSupport.h"
#include "platform/zeza/Geodesy.h"
#include "platform/zeza/GeoProjection.h"

namespace kovren {
namespace {

GeoPoint Deg(double lon, double lat) { return GeoPoint{deg2nrm(lon), deg2nrm(lat)}; }

class MapViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form_ = test::MakeViewForm(800, 600);
    ASSERT_EQ(view_.Init(form_->Handle, 27, nullptr), 1);
    view_.callback = &MapViewTest::Collect;
    lines_.clear();
  }
  static int Collect(int code, int, MapView*, int, const std::string& text) {
    if (code == 3) lines_.push_back(text);
    return 0;
  }
  std::unique_ptr<vcl::TForm> form_;
  MapView view_;
  static inline std::vector<std::string> lines_;
};

TEST_F(MapViewTest, ScreenAndGeoRoundTripAtEquatorSixtyNorthAndAcross180) {
  struct Case {
    const char* what;
    double lon, lat, rotation;
  };
  const Case cases[] = {
      {"equator", 10.0, 0.0, 0.0},
      {"60 N", 10.65, 60.0, 0.0},
      {"60 N turned 45", 10.65, 60.0, 45.0},
      {"across 180", 179.995, -17.0, 0.0},
      {"across 180 from the west", -179.995, 17.0, 300.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(view_.PutView(50000, Deg(c.lon, c.lat), c.rotation, 0), 0);
    // The window centre is the view centre, both ways.
    int32_t lat = 0, lon = 0;
    ASSERT_EQ(view_.ScreenToGeo(400, 300, &lat, &lon), S_OK);
    EXPECT_NEAR(nrm2deg(lat), c.lat, 1e-4);
    EXPECT_NEAR(nrm2deg(lon), c.lon, 1e-4);
    int x = -1, y = -1;
    ASSERT_EQ(view_.GeoToScreen(view_.centre.y, view_.centre.x, &x, &y), S_OK);
    EXPECT_EQ(x, 400);
    EXPECT_EQ(y, 300);
    // Any pixel comes back to itself within a pixel.
    for (POINT p : {POINT{10, 20}, POINT{790, 590}, POINT{123, 456}}) {
      GeoPoint g;
      ASSERT_TRUE(ScreenToGeo(&view_, p, &g));
      POINT back;
      ASSERT_TRUE(GeoToScreen(&view_, g, &back));
      EXPECT_NEAR(back.x, p.x, 1);
      EXPECT_NEAR(back.y, p.y, 1);
    }
  }
}

TEST_F(MapViewTest, EastOfTheCentreAcross180IsRightOnScreen) {
  ASSERT_EQ(view_.PutView(50000, Deg(179.999, 0.0), 0.0, 0), 0);
  int x = 0, y = 0;
  ASSERT_EQ(view_.GeoToScreenDeg(0.0, -179.999, &x, &y), S_OK);
  EXPECT_GT(x, 400);
  EXPECT_LT(x, 800);  // 0.002 degrees at 1:50,000 is well inside the window
  EXPECT_EQ(y, 300);
}

TEST_F(MapViewTest, RotationTurnsNorthToTheLeft) {
  // Turned 90 degrees, a point due north of the centre shows to its left.
  ASSERT_EQ(view_.PutView(50000, Deg(10.0, 59.0), 90.0, 0), 0);
  int x = 0, y = 0;
  ASSERT_EQ(view_.GeoToScreenDeg(59.005, 10.0, &x, &y), S_OK);
  EXPECT_LT(x, 400);
  EXPECT_NEAR(y, 300, 1);
}

TEST_F(MapViewTest, ScaleIsClampedAndPuttingTheSameStateDoesNothing) {
  // 0.4 becomes 1, then the smallest scale the fit allows (25); the
  // integer scale is the floor and the double follows it.
  const struct {
    double requested;
    uint32_t stored;
  } cases[] = {{0.4, 25}, {24.0, 25}, {35000.7, 35000}, {9999999.9, 9999999}};
  for (const auto& c : cases) {
    view_.PutView(c.requested, Deg(0, 0), 0, 0);
    EXPECT_EQ(view_.scale, c.stored) << c.requested;
    double s = 0;
    view_.GetView(&s, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(s, c.stored) << c.requested;
  }
  view_.PutView(40000, Deg(3, 4), 10, 0);
  uint64_t redraws = view_.RedrawCount();
  EXPECT_EQ(view_.PutView(40000, Deg(3, 4), 10, 0), 0);
  EXPECT_EQ(view_.RedrawCount(), redraws);
  EXPECT_EQ(view_.PutView(40000, Deg(3, 5), 10, 0), 0);
  EXPECT_EQ(view_.RedrawCount(), redraws + 1);
  EXPECT_EQ(view_.centreAtLastScaleChange(), Deg(3, 4));
}

TEST_F(MapViewTest, QueryScaleOverrideIsCappedByTheScaleLimit) {
  view_.PutView(30000000, Deg(0, 0), 0, 0);
  EXPECT_EQ(view_.queryScaleOverride(), 20000000u);
  view_.setWideScaleLimit(true);
  view_.PutView(30000001, Deg(0, 0), 0, 0);
  EXPECT_EQ(view_.queryScaleOverride(), 7200002u);
  view_.PutView(50000, Deg(0, 0), 0, 0);
  EXPECT_EQ(view_.queryScaleOverride(), 0u);
}

TEST_F(MapViewTest, NegativeRotationIsStoredPositive) {
  view_.PutView(50000, Deg(0, 0), -90.0, 0);
  EXPECT_EQ(view_.rotation(), 270.0);
}

TEST_F(MapViewTest, WholeWorldLimitPutsTheCentreOnTheEquator) {
  // The smaller side (600 px) at the view's density spans at most one
  // circumference of the earth.
  view_.PutView(500000000, Deg(20, 40), 0, 0);
  double m = 600.0 / view_.pixelsPerMetreX;
  EXPECT_EQ(view_.scale, static_cast<uint32_t>(kEarthCircumferenceM / m));
  EXPECT_EQ(view_.centre.y, 0);
  view_.PutView(20000000, Deg(20, 0), 0, 0);
  EXPECT_EQ(view_.scale, 20000000u);
}

TEST_F(MapViewTest, CentreNear89NorthIsPulledBelow85) {
  view_.PutView(5000000, Deg(0, 89), 0, 0);
  int32_t lat = 0, lon = 0;
  ASSERT_EQ(view_.ScreenToGeo(400, 0, &lat, &lon), S_OK);
  EXPECT_LE(nrm2deg(lat), 85.0 + 0.05);
  EXPECT_GT(nrm2deg(lat), 84.0);
  EXPECT_LT(nrm2deg(view_.centre.y), 85.0);
}

TEST_F(MapViewTest, ConversionsWithoutWindowOrOutputs) {
  int32_t lat, lon;
  EXPECT_EQ(view_.ScreenToGeo(1, 1, nullptr, &lon), E_POINTER);
  MapView bare;
  EXPECT_EQ(bare.ScreenToGeo(1, 1, &lat, &lon), E_NOINTERFACE);
  ASSERT_EQ(bare.Init(0, 28, nullptr), 1);
  EXPECT_EQ(bare.ScreenToGeo(1, 1, &lat, &lon), 1);
  int x = 5, y = 5;
  EXPECT_EQ(bare.GeoToScreen(0, 0, &x, &y), 1);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
}

TEST_F(MapViewTest, SecondInitKeepsObjectsAndTakesTheNewIdentity) {
  com::IUnknown* before = nullptr;
  ASSERT_EQ(view_.GetInterface(MVI_CANVAS_PROJECTION, &before), S_OK);
  EXPECT_EQ(view_.Init(form_->Handle, 29, nullptr), 1);
  EXPECT_EQ(view_.viewId(), 29);
  ASSERT_FALSE(lines_.empty());
  EXPECT_EQ(lines_.back(), "<MapView::Init> Already Initialized, completed");
  com::IUnknown* after = nullptr;
  ASSERT_EQ(view_.GetInterface(MVI_CANVAS_PROJECTION, &after), S_OK);
  EXPECT_EQ(before, after);
  before->Release();
  after->Release();
}

TEST(MapViewInitTest, AFailedKernelObjectRollsTheViewBack) {
  // The third projection the view asks for (its second projection) fails.
  int projections = 0;
  test::FactoryOverride refuse([&](const com::CLSID& clsid, const com::IID& iid, void** out) {
    if (clsid == zeza::CLSID_GeoProjection && ++projections == 3) return E_OUTOFMEMORY;
    return zeza::CreateZezaObject(clsid, iid, out);
  });
  std::vector<std::string> lines;
  static std::vector<std::string>* sink;
  sink = &lines;
  MapView view;
  view.callback = [](int, int, MapView*, int, const std::string& t) {
    sink->push_back(t);
    return 0;
  };
  auto form = test::MakeViewForm(200, 100);
  EXPECT_EQ(view.Init(form->Handle, 27, nullptr), 0);
  EXPECT_FALSE(view.initialised());
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "<MapView::Init> Exception (GeoProjection2), starting UnInit"),
            lines.end());
  com::IUnknown* p = nullptr;
  EXPECT_EQ(view.GetInterface(MVI_CANVAS_PROJECTION, &p), E_NOINTERFACE);
  EXPECT_EQ(p, nullptr);
}

TEST(MapViewItemsTest, ItemsRefuseObjectsWithoutTheirInterface) {
  MapView view;
  auto projection = zeza::GeoProjection::Create();
  EXPECT_EQ(view.SetInterface(MVI_PRESENTATION, projection.get()), E_INVALIDARG);
  EXPECT_EQ(view.SetInterface(MVI_CANVAS_PROJECTION, projection.get()), S_OK);
  EXPECT_EQ(view.SetInterface(99, projection.get()), E_INVALIDARG);
  com::IUnknown* out = nullptr;
  EXPECT_EQ(view.GetInterface(MVI_CANVAS_PROJECTION, nullptr), E_POINTER);
  EXPECT_EQ(view.GetInterface(MVI_SYMBOLOGY, &out), E_NOINTERFACE);
  EXPECT_EQ(view.PutState(nullptr), 1);
  EXPECT_EQ(view.SetState(8, 1), E_INVALIDARG);
}

TEST(MapViewHelpersTest, ScreenDensityAndCentreRect) {
  // 19" 4:3 at 1600 pixels: 0.3861 m wide.
  EXPECT_EQ(ScreenPixelsPerMetre(19.0, 4.0, 3.0, 1600, 1200), 4144);
  RECT r = CentreRect(RECT{0, 0, 801, 600});
  EXPECT_EQ(r.left, -401);
  EXPECT_EQ(r.right, 400);
  EXPECT_EQ(r.bottom, 300);
  EXPECT_EQ(r.top, -300);
}

}  // namespace
}  // namespace kovren

#include "platform/zeza/IGeoPresentation.h"

namespace kovren {
namespace {

// A symbology with a short colour table (10 colours) and index table.
class ShortTableSymbology final
    : public com::ComObject<zeza::IGeoSymbology, zeza::ISymbologyColourTable, zeza::ISymbologyInfo> {
 public:
  HRESULT DrawObject(const zeza::GeoCanvas*, zeza::IGeoObject*, const com::DISPPARAMS*) override { return S_OK; }
  HRESULT FillArea(const zeza::GeoCanvas*, const POINT*, uint32_t, int32_t) override { return S_OK; }
  HRESULT GetVisibleObjectsExt(zeza::IGeoDatabaseQuery* const*, uint32_t, const zeza::GeoCanvas*,
                               const com::DISPPARAMS*, zeza::IEnumVisibleObjects**) override {
    return E_NOTIMPL;
  }
  HRESULT GetPaletteCount(uint32_t* n) override { *n = 5; return S_OK; }
  HRESULT GetColourCount(uint32_t* n) override { *n = 10; return S_OK; }
  HRESULT GetColours(int32_t, uint32_t count, zeza::GeoColourEntry* out) override {
    if (count > 10) return E_INVALIDARG;  // more than the table has
    for (uint32_t i = 0; i < count; ++i) out[i].colour = RGB(static_cast<uint8_t>(i + 1), 2, 3);
    return S_OK;
  }
  HRESULT GetColourName(uint32_t, std::string*) override { return E_NOTIMPL; }
  HRESULT SetColours(int32_t, uint32_t, const zeza::GeoColourEntry*) override { return S_OK; }
  HRESULT SetColourIndexTable(uint32_t, const uint16_t*) override { return S_OK; }
  HRESULT GetColourIndexTable(uint32_t capacity, uint16_t* out, uint32_t* count) override {
    *count = 2048;
    for (uint32_t i = 0; i < capacity && i < 2048; ++i) out[i] = static_cast<uint16_t>(2047 - i);
    return S_OK;
  }
  HRESULT GetClassId(std::u16string* t) override { *t = u"{11111111-2222-3333-4444-555555555555}"; return S_OK; }
  HRESULT GetPresentationName(std::u16string* n) override { *n = u"S52"; return S_OK; }
  HRESULT GetTypeGuid(std::u16string* t) override { *t = u"{4C0D7C80-BE95-11D2-8D71-008048C219D3}"; return S_OK; }
  HRESULT GetPixelDensity(int32_t* x, int32_t* y) override { *x = *y = 3779; return S_OK; }
  HRESULT GetName(std::u16string* n) override { *n = u"S52"; return S_OK; }
};

TEST(MapViewColoursTest, AShortColourTableIsReadAsFarAsItGoes) {
  MapView view;
  ASSERT_EQ(view.Init(0, 28, nullptr), 1);
  EXPECT_EQ(view.colourMap().size(), 1024u);
  EXPECT_EQ(view.colourMap()[1023], 1023);
  auto symbology = com::MakeCom<ShortTableSymbology>();
  com::IUnknown* unknown = static_cast<zeza::IGeoSymbology*>(symbology.get());
  ASSERT_EQ(view.SetInterface(MVI_SYMBOLOGY, unknown), S_OK);
  ASSERT_EQ(view.SetInterface(MVI_COLOUR_SYMBOLOGY, unknown), S_OK);
  EXPECT_EQ(view.colourMap().size(), 2048u);
  EXPECT_EQ(view.colourMap()[0], 2047);
  uint8_t table[189];
  std::memset(table, 0xEE, sizeof table);
  ASSERT_TRUE(view.GetColourTable(0, table));
  EXPECT_EQ(table[0], 1);
  EXPECT_EQ(table[9 * 3], 10);
  EXPECT_EQ(table[10 * 3], 0);  // past the table: black, not garbage
  EXPECT_EQ(table[188], 0);
  EXPECT_EQ(view.GetColour(63, 0), 0u);
  EXPECT_EQ(view.GetColour(-1, 0), 0u);
  EXPECT_EQ(view.GetColour(9, 0), RGB(10, 2, 3));
}

}  // namespace
}  // namespace kovren

namespace kovren {
namespace {

TEST(MapViewStateTest, PutStateTakesTheHighlightAndCorridorValues) {
  MapView view;
  ASSERT_EQ(view.Init(0, 27, nullptr), 1);
  TMapViewInitialValues values;
  values.highlightFlags = 5;
  values.highlightMode = 2;
  values.antiGroundingValue = 0.3;
  values.displaySwitches = {0, 1, 1, 1};
  ASSERT_EQ(view.PutState(&values), S_OK);
  EXPECT_EQ(view.highlightFlags(), 5);
  EXPECT_EQ(view.dangerHighlightMode(), 2);
  EXPECT_EQ(view.corridorHalfWidth(), 0.3);
  // A corridor of 10 NM or more is refused as by the anti-grounding settings.
  values.antiGroundingValue = 12.0;
  ASSERT_EQ(view.PutState(&values), S_OK);
  EXPECT_EQ(view.corridorHalfWidth(), 0.3);
}

// A view taken apart and started again checks no legs of the old route.
TEST(MapViewStateTest, UnInitDropsTheRouteCheckLegs) {
  MapView view;
  ASSERT_EQ(view.Init(0, 27, nullptr), 1);
  TRouteCheckLeg leg;
  leg.corridor = {GeoPoint{0, 0}, GeoPoint{1, 0}, GeoPoint{1, 1}, GeoPoint{0, 1}, GeoPoint{0, 0}};
  ASSERT_EQ(view.AddRouteCheckLeg(&leg), 0);
  view.UnInit();
  ASSERT_EQ(view.Init(0, 27, nullptr), 1);
  EXPECT_TRUE(view.TakeRouteCheckLegs().empty());
}

TEST(MapViewSettersTest, OwnShipAntiGroundingAndHighlight) {
  MapView view;
  EXPECT_EQ(view.SetOwnShip(GeoPoint{}, 10, 5, false, 0), 1);  // not initialised
  EXPECT_EQ(view.StartAntiGrounding(2000), 1);
  EXPECT_EQ(view.SetAntiGroundingParams(10, 300, 0.5, 20, 1, false), 1);
  ASSERT_EQ(view.Init(0, 27, nullptr), 1);
  uint64_t redraws = view.RedrawCount();
  EXPECT_EQ(view.SetOwnShip(GeoPoint{deg2nrm(10), deg2nrm(59)}, 45.0, 8.0, true, 0), 0);
  EXPECT_EQ(view.RedrawCount(), redraws + 1);  // the own ship appeared
  EXPECT_EQ(view.SetAntiGroundingParams(10, 300, 0.5, 90, 2.0, false), S_OK);
  EXPECT_EQ(view.resultHoldSeconds(), 60);
  EXPECT_EQ(view.dangerWorker()->parameter.load(), 300.0);
  // Below the minimum speed the heading stays.
  view.SetOwnShip(GeoPoint{deg2nrm(10), deg2nrm(59)}, 90.0, 1.0, true, 0);
  EXPECT_EQ(view.heading(), 45.0);
  EXPECT_EQ(view.RedrawCount(), redraws + 1);
  view.SetAntiGroundingParams(10, 0, 12.0, -5, 2.0, false);
  EXPECT_EQ(view.corridorHalfWidth(), 0.5);  // 12 NM refused, the old width stays
  EXPECT_EQ(view.resultHoldSeconds(), 0);
  // The worker runs while started and stops with the view.
  EXPECT_EQ(view.StartAntiGrounding(2000), S_OK);
  EXPECT_TRUE(view.dangerWorker()->Running());
  EXPECT_EQ(view.dangerWorker()->waitPeriod.load(), 2000);
  EXPECT_EQ(view.StopAntiGrounding(), S_OK);
  EXPECT_EQ(view.dangerWorker()->waitPeriod.load(), -1);
  view.ClearOwnShip();
  EXPECT_FALSE(view.ownShipSet());
  EXPECT_EQ(view.RedrawCount(), redraws + 2);
  view.SetHighlightMode(1, 4);
  view.SetHighlightMode(1, 4);
  EXPECT_EQ(view.RedrawCount(), redraws + 3);  // only a change redraws
  view.SetDisplayCategoryFlag(true);
  view.SetDisplayCategoryFlag(true);
  EXPECT_TRUE(view.displayCategoryFlag());
  EXPECT_EQ(view.RedrawCount(), redraws + 4);  // the route highlight switch: only a change redraws
  view.UnInit();
  EXPECT_FALSE(view.dangerWorker()->Running());
}

}  // namespace
}  // namespace kovren

namespace kovren {
namespace {

TEST(MapViewInsetsTest, APanelOverTheBottomMovesTheCentreSouth) {
  auto form = test::MakeViewForm(800, 600);
  form->SetBounds(0, 0, 800, 600);
  form->Show();
  MapView view;
  ASSERT_EQ(view.Init(form->Handle, 27, nullptr), 1);
  view.PutView(50000, GeoPoint{deg2nrm(10.0), deg2nrm(59.0)}, 0, 0);
  GeoPoint target{deg2nrm(10.0), deg2nrm(59.0)};
  EXPECT_EQ(view.CentreForInsets(target), target);  // nothing covers the window
  auto panel = test::MakeViewForm(800, 100);
  panel->SetBounds(0, 500, 800, 100);
  panel->Show();
  panel->BringToFront();
  ViewInsets in = GetViewInsets(&view);
  if (in.bottom == 0) GTEST_SKIP() << "this display does not stack the forms";
  EXPECT_NEAR(in.bottom, 100, 1);
  EXPECT_EQ(in.top, 0);
  GeoPoint c = view.CentreForInsets(target);
  // 50 pixels south of the target at the view's scale.
  POINT at;
  view.PutView(50000, c, 0, 0);
  ASSERT_TRUE(GeoToScreen(&view, target, &at));
  EXPECT_NEAR(at.x, 400, 1);
  EXPECT_NEAR(at.y, 250, 2);  // the middle of the 500 uncovered rows
}

}  // namespace
}  // namespace kovren

// The backdrop of a view smaller than the screen is narrowed to it in whole
// 64-pixel steps: it still covers every pixel of the window, the fill
// patterns keep their device phase, and it is never wider than the screen.
TEST(MapViewBackdropTest, CoversTheWindowInWholeStepsOfTheScreenSizedRectangle) {
  struct Case {
    int screenX, screenY, originX, originY, width, height;
    RECT expect;
  };
  const Case cases[] = {
      {1280, 1024, 125, 100, 250, 200, {-128, -128, 128, 128}},      // the overview
      {1280, 1024, 550, 450, 1100, 900, {-576, -512, 576, 512}},     // the main view
      {1280, 1024, 800, 600, 1600, 1200, {-640, -512, 640, 512}},    // larger than the screen
      {1280, 1024, 0, 0, 0, 0, {-640, -512, 640, 512}},              // no frame known
      {1920, 1080, 1, 1, 1, 1, {-64, -28, 64, 28}},                  // one pixel
  };
  for (const Case& c : cases) {
    const RECT r = kovren::MapView::BackdropRect(c.screenX, c.screenY, c.originX, c.originY, c.width, c.height);
    EXPECT_EQ(r.left, c.expect.left) << c.width << "x" << c.height;
    EXPECT_EQ(r.top, c.expect.top) << c.width << "x" << c.height;
    EXPECT_EQ(r.right, c.expect.right) << c.width << "x" << c.height;
    EXPECT_EQ(r.bottom, c.expect.bottom) << c.width << "x" << c.height;
  }
  for (int w = 1; w <= 1400; w += 37)
    for (int h = 1; h <= 1100; h += 41) {
      const int ox = (w + 1) / 2, oy = h / 2;
      const RECT r = kovren::MapView::BackdropRect(1280, 1024, ox, oy, w, h);
      if (w <= 1280) {
        EXPECT_LE(ox + r.left, 0) << w << "x" << h;
        EXPECT_GE(ox + r.right, w) << w << "x" << h;
        EXPECT_LT(r.right - std::max(ox, w - ox), 64) << w << "x" << h;
      }
      if (h <= 1024) {
        EXPECT_LE(oy + r.top, 0) << w << "x" << h;
        EXPECT_GE(oy + r.bottom, h) << w << "x" << h;
      }
      EXPECT_EQ((640 - r.right) % 64, 0) << w << "x" << h;
      EXPECT_EQ((512 - r.bottom) % 64, 0) << w << "x" << h;
      EXPECT_LE(r.right, 640);
      EXPECT_LE(r.bottom, 512);
    }
}

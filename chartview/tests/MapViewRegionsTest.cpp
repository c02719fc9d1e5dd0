// MapView's update review (the objects chart updates changed and their
// earlier states handed to the presentation object through the view's
// filters, and drawn with the frame) and the overlay layer hooks.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <thread>

#include "chartview/ChartFunctions.h"
#include "chartview/MapManager.h"
#include "chartview/MapView.h"
#include "chartview/ProgramColours.h"
#include "chartview/tests/ChartViewTestSupport.h"
#include "platform/gdi/Gdi.h"
#include "platform/util/DateTime.h"
#include "platform/zeza/GeoKeys.h"
#include "platform/zeza/GeoProjection.h"
#include "platform/zeza/Geodesy.h"
#include "platform/zeza/IGeoDatabaseQueryFilter.h"
#include "platform/zeza/IGeoDataSet.h"
#include "platform/zeza/IGeoObject.h"
#include "platform/zeza/IGeoPresentation.h"
#include "platform/zeza/IGeoProperties.h"
#include "platform/zeza/IManualUpdate.h"
#include "platform/zeza/ManualCorrections.h"
#include "platform/zeza/MapViewport.h"

namespace kovren {
namespace {

// A filter that leaves out the objects of one class and counts its questions.
class ClassFilter final : public com::ComObject<zeza::IGeoDatabaseQueryFilter> {
 public:
  explicit ClassFilter(int32_t code) : code_(code) {}
  HRESULT QueryObjectVisibility(zeza::IGeoObject* object, int32_t* verdict) override {
    ++asked;
    int32_t code = -1;
    object->GetClassCode(&code);
    *verdict = code == code_ ? zeza::GEOFILTER_EXCLUDE : zeza::GEOFILTER_INCLUDE;
    return S_OK;
  }
  int asked = 0;

 private:
  int32_t code_;
};

// A presentation object that records each single object it is asked to
// draw (class and the parameter keys set to 1) and its queue property.
class RecordingLayer final : public com::ComObject<zeza::IGeoSymbology, zeza::IGeoProperties> {
 public:
  HRESULT DrawObject(const zeza::GeoCanvas*, zeza::IGeoObject* object, const com::DISPPARAMS* params) override {
    int32_t code = -1;
    object->GetClassCode(&code);
    std::string line = std::to_string(code) + ":";
    std::vector<int32_t> keys;
    for (uint32_t i = 0; i < params->cArgs; ++i) keys.push_back(params->rgdispidNamedArgs[i]);
    std::sort(keys.begin(), keys.end());
    for (int32_t k : keys) line += " " + std::to_string(k);
    calls.push_back(line);
    return S_OK;
  }
  HRESULT FillArea(const zeza::GeoCanvas*, const POINT*, uint32_t, int32_t) override { return E_NOTIMPL; }
  HRESULT GetVisibleObjectsExt(zeza::IGeoDatabaseQuery* const*, uint32_t, const zeza::GeoCanvas*,
                               const com::DISPPARAMS*, zeza::IEnumVisibleObjects**) override {
    return E_NOTIMPL;
  }
  HRESULT SetProperty(int32_t id, const com::Variant& v) override {
    calls.push_back("prop " + std::to_string(id) + "=" + std::to_string(v.As<VT_I4>().value_or(-1)));
    return S_OK;
  }
  HRESULT GetProperty(int32_t, com::Variant*) override { return E_NOTIMPL; }
  std::vector<std::string> calls;
};

class MapViewRegionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.ok()) << folder_.error();
    db_ = zeza::GeoDatabase::Create();
    ASSERT_EQ(db_->OpenFolder(folder_.charts().string(), test::kS57Name, false), S_OK);
    ASSERT_EQ(view_.Init(0, 27, nullptr), 1);
    dc_ = CreateCompatibleDC(nullptr);
    bmp_ = CreateCompatibleBitmap(dc_, 400, 300);
    old_ = SelectObject(dc_, bmp_);
  }
  void TearDown() override {
    SelectObject(dc_, old_);
    DeleteObject(bmp_);
    DeleteDC(dc_);
  }
  com::ComPtr<zeza::IGeoObject> Object(uint32_t id) {
    com::ComPtr<zeza::IGeoObject> o;
    EXPECT_EQ(db_->GetObject(zeza::ObjectKeyOf(zeza::MakeLongName(550, id, 1), "XX5DEMO1"),
                             o.ReleaseAndGetAddressOf()),
              S_OK);
    return o;
  }

  test::ChartFolder folder_;
  com::ComPtr<zeza::GeoDatabase> db_;
  MapView view_;
  HDC dc_ = nullptr;
  HBITMAP bmp_ = nullptr;
  HGDIOBJ old_ = nullptr;
  zeza::GeoCanvas canvas_;
};

TEST_F(MapViewRegionsTest, UpdatedObjectsAndEarlierStatesReachThePresentationWithTheirParameters) {
  const com::Variant seven = com::Variant::Of<VT_I4>(7);
  CMDispParams frame;
  AddDispParam(&frame, 9, &seven);
  const auto buoy = Object(50), island = Object(10), light = Object(60);
  int32_t buoyClass = -1, islandClass = -1, lightClass = -1;
  buoy->GetClassCode(&buoyClass);
  island->GetClassCode(&islandClass);
  light->GetClassCode(&lightClass);
  auto filter = com::MakeCom<ClassFilter>(lightClass);
  view_.SetExtraQueryFilter(static_cast<zeza::IGeoDatabaseQueryFilter*>(filter.get()));
  auto layer = com::MakeCom<RecordingLayer>();
  view_.UpdateDatasetRegions(static_cast<zeza::IGeoSymbology*>(layer.get()), &canvas_, frame,
                             {{buoy, false}, {light, true}, {island, true}}, {buoy, light});
  const std::string b = std::to_string(buoyClass), i = std::to_string(islandClass);
  EXPECT_EQ(layer->calls, (std::vector<std::string>{"prop 5=1", b + ": 9 120 122", i + ": 9 120 121 122",
                                                    b + ": 9 121 122", "prop 5=0"}));
  EXPECT_EQ(filter->asked, 5);
  // The view's own answer is asked once the display overrides the manager's
  // view takes hold any class: the buoys' class hidden, the buoy gets no
  // region call; forced on, it keeps it; no override, the view is not asked.
  MapManager manager;
  ASSERT_EQ(manager.Init(test::kS57Name), 1);
  TMapViewInitialValues values;
  values.displayCategory = 2;
  ASSERT_EQ(manager.AddView(&view_, &values), 1);
  const struct {
    int32_t buoys;
    size_t calls;
  } cases[] = {{-1, 2}, {1, 3}, {0, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.buoys);
    DisplayParameters overrides;
    *overrides.FieldAddress(buoyClass) = c.buoys;
    view_.SetDisplayParameters(overrides);
    EXPECT_EQ(view_.anyDisplayParameter(), c.buoys != 0);
    layer->calls.clear();
    view_.UpdateDatasetRegions(static_cast<zeza::IGeoSymbology*>(layer.get()), &canvas_, frame, {{buoy, false}}, {});
    EXPECT_EQ(layer->calls.size(), c.calls);
  }
  manager.RemoveView(27);
  manager.UnInit();
}

// Pixels of colour `c` in the front scene of a 640 x 480 view around (x, y).
int FrontPixelsNear(MapView& view, COLORREF c, int x, int y, int reach) {
  HDC dc = CreateCompatibleDC(nullptr);
  void* bits = nullptr;
  HBITMAP bmp = CreateDibSection(dc, 640, 480, 32, &bits);
  HGDIOBJ old = SelectObject(dc, bmp);
  int n = 0;
  const uint32_t want = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
  if (view.CopyFrontScene(dc, 0, 0))
    for (int py = std::max(0, y - reach); py < std::min(480, y + reach); ++py)
      for (int px = std::max(0, x - reach); px < std::min(640, x + reach); ++px)
        n += (static_cast<const uint32_t*>(bits)[py * 640 + px] & 0xFFFFFF) == want;
  SelectObject(dc, old);
  DeleteObject(bmp);
  DeleteDC(dc);
  return n;
}

// A buoy deleted by a manual correction: while the viewing date range
// holds the correction's day, the view's drawing thread draws where the
// buoy stood (the orange cross); before the range starts, or with the
// range off, nothing orange is there.
TEST(UpdateReviewDrawingTest, TheDrawingThreadDrawsWhereADeletedBuoyStood) {
  test::ChartFolder folder;
  ASSERT_TRUE(folder.ok()) << folder.error();
  MapManager manager;
  ASSERT_EQ(manager.Init(test::kS57Name), 1);
  zeza::IGeoDatabase* db = nullptr;
  ASSERT_GE(manager.GetDatabaseInterface(test::kS57Name, &db, nullptr), 0);
  {
    com::ComPtr<zeza::IManualUpdate> manual;
    void* raw = nullptr;
    ASSERT_EQ(db->QueryInterface(zeza::IManualUpdate::iid, &raw), S_OK);
    manual.Attach(static_cast<zeza::IManualUpdate*>(raw));
    const ObjectKey ds = zeza::DataSetKey("XX5DEMO1");
    const ObjectKey buoy = zeza::ObjectKeyOf(zeza::MakeLongName(550, 50, 1), "XX5DEMO1");
    ObjectKey record;
    ASSERT_EQ(manual->Update(&ds, &buoy, zeza::CORRECTION_DELETE, -1, 0, nullptr, nullptr, 0, nullptr, &record),
              S_OK);
    ASSERT_EQ(manual->Commit(&ds), S_OK);
  }
  auto form = test::MakeViewForm(640, 480);
  auto owned = std::make_unique<MapView>();
  MapView& view = *owned;
  ASSERT_EQ(view.Init(form->Handle, 27, nullptr), 1);
  TMapViewInitialValues values;
  values.centre = GeoPoint{deg2nrm(10.675), deg2nrm(59.080)};
  values.scale = 10000;
  values.displayCategory = 2;
  ASSERT_EQ(manager.AddView(&view, &values), 1);
  POINT at{};
  ASSERT_TRUE(GeoToScreen(&view, GeoPoint{deg2nrm(10.675), deg2nrm(59.080)}, &at));
  const COLORREF orange = view.GetColour(kCHCOR, -1);
  // A new frame after each change, then the orange pixels where the buoy was.
  const auto drawn = [&] {
    const uint64_t frames = view.FramesPresented();
    view.BeginUpdate();
    view.EndUpdate();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while ((view.FramesPresented() == frames || view.Drawing()) && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_GT(view.FramesPresented(), frames) << "a frame came";
    return FrontPixelsNear(view, orange, at.x, at.y, 12);
  };
  EXPECT_EQ(drawn(), 0) << "the range off";
  const double today = static_cast<double>(util::Date());
  view.SetViewingDateRange(true, &today, true, nullptr);
  EXPECT_GT(drawn(), 10) << "the correction made today, inside the range";
  const double tomorrow = today + 1;
  view.SetViewingDateRange(true, &tomorrow, true, nullptr);
  EXPECT_EQ(drawn(), 0) << "the range starts after the correction";
  const double yesterday = today - 1;
  view.SetViewingDateRange(true, &yesterday, false, &yesterday);
  EXPECT_EQ(drawn(), 0) << "the range ends before it";

  manager.RemoveView(27);
  owned.reset();
  manager.UnInit();
}

// Renderers that record what they were asked.
struct FakeRenderers : AioFeatureRenderer {
  bool Draw(const zeza::GeoCanvas&, HDC) override { return ++draws, true; }
  bool FillCellList(AioCellList* cells) override {
    if (!fillOk) return false;
    (*cells)["GB5X01NE"].CellName = "GB5X01NE";
    return true;
  }
  bool RenderedFeatures(std::vector<AioFeature>* f) override {
    f->push_back(AioFeature{{3, 4}, "notice", 21385});
    return true;
  }
  bool HitTest(POINT, std::vector<AioFeatureId>* hits) override {
    *hits = {{3, 4}, {5, 6}};
    return true;
  }
  bool SetDisplayFlags(const std::array<bool, 7>&) override { return true; }
  void Select(AioFeatureId) override {}
  void ClearSelection() override {}
  int draws = 0;
  bool fillOk = true;
};

struct FakeManager : AioLayerManager {
  Result MakeRenderers(std::shared_ptr<AioFeatureRenderer>* f,
                       std::shared_ptr<AioTextRenderer>* t) override {
    ++made;
    *f = renderers;
    *t = std::make_shared<FakeRenderers>();
    return result;
  }
  Result result = Result::kAvailable;
  std::shared_ptr<FakeRenderers> renderers = std::make_shared<FakeRenderers>();
  int made = 0;
};

TEST_F(MapViewRegionsTest, OverlayLayersOnlyOnTheMainViewWithTheSdk) {
  auto manager = std::make_shared<FakeManager>();
  struct Case {
    const char* what;
    int viewId, sdk;
    bool fillOk, on;
    AioLayerManager::Result made = AioLayerManager::Result::kAvailable;
  } cases[] = {
      {"main view with the SDK", 27, 1, true, true},
      {"overview view", 28, 1, true, false},
      {"SDK level 0", 27, 0, true, false},
      {"cell list not filled", 27, 1, false, false},
      {"no overlay data installed", 27, 1, true, false, AioLayerManager::Result::kNoOverlayData},
      {"renderers not made", 27, 1, true, false, AioLayerManager::Result::kFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MapView view;
    manager->renderers->fillOk = c.fillOk;
    manager->result = c.made;
    view.SetAioSupport(c.sdk, manager);
    ASSERT_EQ(view.Init(0, c.viewId, nullptr), 1);  // Init makes the layers
    EXPECT_EQ(view.aioLayersOn(), c.on);
    EXPECT_EQ(view.aioShown.load(), c.on);
    int before = manager->renderers->draws;
    view.DrawAioLayer(dc_, 0);
    EXPECT_EQ(manager->renderers->draws - before, c.on ? 1 : 0);
    EXPECT_EQ(view.aioCellList().count("GB5X01NE"), c.on ? 1u : 0u);
    view.ClearAioCellList();
    EXPECT_FALSE(view.aioLayersOn());
    EXPECT_TRUE(view.aioCellList().empty());
  }
}

TEST_F(MapViewRegionsTest, PickingOverlayFeatures) {
  std::vector<AioFeature> features{AioFeature{{1, 1}, "stale", 0}};
  AioFeatureId selected{7, 7};
  EXPECT_EQ(view_.PickAioFeatures(POINT{}, &features, &selected), 0);  // no renderer
  EXPECT_TRUE(features.empty());
  EXPECT_EQ(selected, AioFeatureId{});

  auto manager = std::make_shared<FakeManager>();
  MapView view;
  view.SetAioSupport(2, manager);
  ASSERT_EQ(view.Init(0, 27, nullptr), 1);
  EXPECT_EQ(view.PickAioFeatures(POINT{}, &features, &selected), 1);
  ASSERT_EQ(features.size(), 1u);
  EXPECT_EQ(selected, (AioFeatureId{3, 4}));
  EXPECT_EQ(view.SetAioDisplayFlags({true, false, true, false, true, false, true}), 1);
}

TEST(MapViewOverlayScaleTest, OnlyOfficialOverlayBasesAreAsked) {
  test::ChartFolder folder;
  ASSERT_TRUE(folder.ok()) << folder.error();
  MapManager manager;
  ASSERT_EQ(manager.Init(test::kS57Name), 1);
  auto form = test::MakeViewForm(400, 300);
  MapView view;
  ASSERT_EQ(view.Init(form->Handle, 27, nullptr), 1);
  TMapViewInitialValues values;
  values.centre = GeoPoint{deg2nrm(10.65), deg2nrm(59.09)};
  values.scale = 20000;
  ASSERT_EQ(manager.AddView(&view, &values), 1);
  const GeoPoint inDemo{deg2nrm(10.65), deg2nrm(59.09)};
  // Only the "(S57)" database: not an overlay base.
  EXPECT_EQ(view.GetOverlayCellScaleAt(inDemo, {"demo1"}), 0u);

  auto db = zeza::GeoDatabase::Create();
  ASSERT_EQ(db->OpenFolder(folder.charts().string(), "CAES", false), S_OK);
  TMapGeoDatabase record;
  record.name = "CAES";
  record.type = zeza::GEODB_TYPE_DEFAULT;
  record.database = com::ComPtr<zeza::IGeoDatabase>(db->geoDatabase());
  record.plainDatabase = record.database;
  ASSERT_TRUE(SUCCEEDED(view.AddDatabase(record)));
  EXPECT_EQ(view.GetOverlayCellScaleAt(inDemo, {"demo1"}), 22000u);  // name match ignores case
  EXPECT_EQ(view.GetOverlayCellScaleAt(inDemo, {"XX9NONE"}), 0u);
  EXPECT_EQ(view.GetOverlayCellScaleAt(inDemo, {}), 0u);
  manager.RemoveView(27);
}

}  // namespace
}  // namespace kovren

// MapView's dataset regions (the frame's datasets handed to the region
// layer through the view's filters) and the overlay layer hooks.
#include <gtest/gtest.h>

#include <algorithm>

#include "chartview/DatasetRegionLayer.h"
#include "chartview/MapManager.h"
#include "chartview/MapView.h"
#include "chartview/tests/ChartViewTestSupport.h"
#include "platform/gdi/Gdi.h"
#include "platform/zeza/GeoKeys.h"
#include "platform/zeza/GeoProjection.h"
#include "platform/zeza/Geodesy.h"
#include "platform/zeza/IDatasetRegions.h"
#include "platform/zeza/IGeoDataSet.h"
#include "platform/zeza/MapViewport.h"

namespace kovren {
namespace {

// A filter that leaves out the datasets of one name and counts its questions.
class NameFilter final : public com::ComObject<IDataSetQueryFilter> {
 public:
  explicit NameFilter(std::string name) : name_(std::move(name)) {}
  HRESULT QueryDataSetVisibility(zeza::IGeoDatabase*, const ObjectKey& key,
                                 int32_t* verdict) override {
    ++asked;
    *verdict =
        zeza::DataSetNameOf(key) == name_ ? zeza::GEOFILTER_EXCLUDE : zeza::GEOFILTER_INCLUDE;
    return S_OK;
  }
  int asked = 0;

 private:
  std::string name_;
};

// A layer that records each call: dataset name and the parameter keys set to
// 1, and the hand-over property as it changes.
class RecordingLayer final : public com::ComObject<IDatasetRegionLayer, zeza::IGeoProperties> {
 public:
  HRESULT AddDataSetRegion(zeza::IGeoDatabase*, const ObjectKey& key, const zeza::GeoCanvas*,
                           const com::DISPPARAMS* params) override {
    std::string line = zeza::DataSetNameOf(key) + ":";
    std::vector<int32_t> keys;
    for (uint32_t i = 0; i < params->cArgs; ++i) keys.push_back(params->rgdispidNamedArgs[i]);
    std::sort(keys.begin(), keys.end());
    for (int32_t k : keys) line += " " + std::to_string(k);
    calls.push_back(line);
    return S_OK;
  }
  HRESULT SetProperty(int32_t id, const com::Variant& v) override {
    calls.push_back("prop " + std::to_string(id) + "=" +
                    std::to_string(v.As<VT_I4>().value_or(-1)));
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
    projection_ = zeza::GeoProjection::Create();
    zeza::TGeoProjectionInit init;
    init.scale = 100000;
    init.centre = GeoPoint{deg2nrm(10.65), deg2nrm(59.09)};
    init.pixelsPerMetreX = init.pixelsPerMetreY = 3780;
    ASSERT_EQ(projection_->SetInit(&init), S_OK);
    viewport_ = zeza::MapViewport::Create();
    viewport_->SetRotation(30);
    canvas_.dc = dc_;
    canvas_.rect = RECT{-200, -150, 200, 150};
    canvas_.projection = projection_.get();
    canvas_.viewport = viewport_.get();
  }
  void TearDown() override {
    SelectObject(dc_, old_);
    DeleteObject(bmp_);
    DeleteDC(dc_);
  }
  MapView::FrameDataSet Frame(const char* name, bool flag) {
    return MapView::FrameDataSet{com::ComPtr<zeza::IGeoDatabase>(db_->geoDatabase()),
                                 zeza::DataSetKey(name), flag};
  }

  test::ChartFolder folder_;
  com::ComPtr<zeza::GeoDatabase> db_;
  MapView view_;
  HDC dc_ = nullptr;
  HBITMAP bmp_ = nullptr;
  HGDIOBJ old_ = nullptr;
  com::ComPtr<zeza::GeoProjection> projection_;
  com::ComPtr<zeza::MapViewport> viewport_;
  zeza::GeoCanvas canvas_;
};

TEST_F(MapViewRegionsTest, FilteredDatasetsReachTheLayerWithTheirParameters) {
  const com::Variant seven = com::Variant::Of<VT_I4>(7);
  AddDispParam(&view_.eventParams(), 9, &seven);
  auto filter = com::MakeCom<NameFilter>("XX4OVER1");
  view_.SetExtraQueryFilter(static_cast<IDataSetQueryFilter*>(filter.get()));
  auto layer = com::MakeCom<RecordingLayer>();
  view_.UpdateDatasetRegions(
      static_cast<IDatasetRegionLayer*>(layer.get()), &canvas_,
      {Frame("XX5DEMO1", false), Frame("XX4OVER1", true), Frame("XX5DEMO1", true)},
      {Frame("XX5DEMO1", false), Frame("XX4OVER1", false)});
  EXPECT_EQ(layer->calls,
            (std::vector<std::string>{"prop 5=1", "XX5DEMO1: 9 120 122", "XX5DEMO1: 9 120 121 122",
                                      "XX5DEMO1: 9 121 122", "prop 5=0"}));
  EXPECT_EQ(filter->asked, 5);
  // The view's own answer (asked only with overrides present) keeps them.
  view_.SetClassOverridesPresent(true);
  layer->calls.clear();
  view_.UpdateDatasetRegions(static_cast<IDatasetRegionLayer*>(layer.get()), &canvas_,
                             {Frame("XX5DEMO1", false)}, {});
  EXPECT_EQ(layer->calls.size(), 3u);
}

TEST_F(MapViewRegionsTest, TheLayerKeepsEachHandOversRegions) {
  auto layer = com::MakeCom<DatasetRegionLayer>();
  view_.UpdateDatasetRegions(static_cast<IDatasetRegionLayer*>(layer.get()), &canvas_,
                             {Frame("XX5DEMO1", false), Frame("XX4OVER1", true)}, {});
  auto entries = layer->Entries();
  ASSERT_EQ(entries.size(), 2u);
  com::ComPtr<zeza::IDatasetRegionsCalculator> calc;
  ASSERT_EQ(zeza::CreateZezaObject(zeza::CLSID_DatasetRegionsCalculator,
                                   zeza::IDatasetRegionsCalculator::iid,
                                   reinterpret_cast<void**>(calc.ReleaseAndGetAddressOf())),
            S_OK);
  for (const auto& e : entries) {
    SCOPED_TRACE(zeza::DataSetNameOf(e.dataSet));
    ASSERT_NE(e.region, nullptr);
    com::ComPtr<zeza::IGeoDataSet> ds;
    ASSERT_EQ(db_->OpenDataSet(e.dataSet, ds.ReleaseAndGetAddressOf()), S_OK);
    com::ComPtr<zeza::IDatasetRegion> expected;
    ASSERT_EQ(calc->GetDataSetRegion(ds.get(), &canvas_, expected.ReleaseAndGetAddressOf()), S_OK);
    HRGN h = nullptr;
    expected->GetRegion(&h);
    EXPECT_TRUE(EqualRgn(h, e.region));
    EXPECT_TRUE(e.frameDataSet);
  }
  EXPECT_FALSE(entries[0].flagged);
  EXPECT_TRUE(entries[1].flagged);
  DatasetRegionLayer::FreeEntries(entries);
  // The next hand-over replaces them; the hand-over property is back at 0.
  view_.UpdateDatasetRegions(static_cast<IDatasetRegionLayer*>(layer.get()), &canvas_,
                             {Frame("XX4OVER1", false)}, {});
  entries = layer->Entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(zeza::DataSetNameOf(entries[0].dataSet), "XX4OVER1");
  DatasetRegionLayer::FreeEntries(entries);
  com::Variant p;
  ASSERT_EQ(layer->GetProperty(5, &p), S_OK);
  EXPECT_EQ(p.As<VT_I4>(), 0);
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

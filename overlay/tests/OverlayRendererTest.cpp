// The feature and text layer renderers' own rules: interface names, the
// caption order, the style rows, the translation of the render target,
// geometry cracking of each SDK geometry type, the dataset listing, the
// ENCAFF cells, the coverage path (whole world, cache) and the centre of an
// envelope across 180 degrees.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "chartview/tests/ChartViewTestSupport.h"
#include "overlay/NavtorAIOLayerManager.h"
#include "overlay/tests/OverlayTestSupport.h"
#include "platform/gdi/Gdi.h"
#include "platform/util/DebugOutput.h"
#include "platform/zeza/GeoDatabase.h"
#include "platform/zeza/GeoInfo.h"
#include "platform/zeza/GeoKeys.h"
#include "platform/zeza/Geodesy.h"
#include "platform/zeza/GeoProjection.h"
#include "platform/zeza/MapViewport.h"

namespace navtor {
namespace {

using sdk::SDKRefPtr;

TEST(AioRendererTest, InterfaceNames) {
  auto layer = sdk::SDKMakeRef<NavtorAIOLayerRenderer>(NavtorAIOManagerSP());
  auto text = sdk::SDKMakeRef<NavtorAIOTextLayerRenderer>(NavtorAIOManagerSP(), layer);
  struct Case {
    const char* name;
    sdk::SDKResult result;
  } cases[] = {{"IAIOLayerRenderer", sdk::SDK_OK},
               {"ISDKComponent", sdk::SDK_OK},
               {"IWorkspace", sdk::SDK_E_NOT_IMPLEMENTED},
               {"IAIOLayerRenderer2", sdk::SDK_E_NOT_IMPLEMENTED}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (sdk::ISDKComponent* component : {static_cast<sdk::ISDKComponent*>(layer.Get()),
                                          static_cast<sdk::ISDKComponent*>(text.Get())}) {
      sdk::ISDKComponent* out = nullptr;
      EXPECT_EQ(component->QueryInterface(sdk::SDKMakeInterfaceId(c.name), &out), c.result);
      EXPECT_EQ(out != nullptr, c.result == sdk::SDK_OK);
      if (out) {
        EXPECT_EQ(out, component);
        out->Release();
      }
    }
  }
  // Bytes after the name's end count; an out pointer already holding a
  // component is refused and left alone.
  sdk::SDKInterfaceId id = sdk::SDKMakeInterfaceId("ISDKComponent");
  id.bytes[40] = 1;
  sdk::ISDKComponent* out = nullptr;
  EXPECT_EQ(layer->QueryInterface(id, &out), sdk::SDK_E_NOT_IMPLEMENTED);
  sdk::ISDKComponent* held = text.Get();
  EXPECT_EQ(layer->QueryInterface(sdk::SDKMakeInterfaceId("ISDKComponent"), &held),
            sdk::SDK_E_INTERNAL);
  EXPECT_EQ(text->QueryInterface(sdk::SDKMakeInterfaceId("ISDKComponent"), &held),
            sdk::SDK_E_ARGUMENT);
  EXPECT_EQ(held, text.Get());
}

TEST(AioRendererTest, CaptionOrderByNamesAndOtherwiseByClassCode) {
  auto named = [](std::u16string n, uint32_t code = 0) { return AioCaptionEntry{code, 0, n}; };
  auto unnamed = [](uint32_t code) { return AioCaptionEntry{code, -1, u""}; };
  struct Case {
    AioCaptionEntry a, b;
    bool before;
  } cases[] = {
      {named(u"Alpha"), named(u"Alpha2"), true},
      {named(u"Alpha2"), named(u"Alpha"), false},
      {named(u"B"), named(u"a"), true},  // 0x42 before 0x61
      {named(u"T 1"), named(u"T 1"), false},
      {named(u"\u00e9"), named(u"z"), false},  // code units, no locale
      {unnamed(21385), unnamed(21386), true},
      {named(u"Z", 21386), unnamed(21384), false},  // a named and an unnamed one: class codes
      {unnamed(21384), named(u"Z", 21386), true},
      {named(u"A", 21386), unnamed(21386), false},
  };
  for (const Case& c : cases) EXPECT_EQ(CompareAioEntriesByCaption(c.a, c.b), c.before);
  // A mix whose pairs go round in a circle (A < B by name, B < 21385 and
  // 21385 < A... by class code) sorts inside the list: every entry stays,
  // once, whatever the order it starts in.
  std::vector<AioCaptionEntry> entries = {named(u"B", 21384), unnamed(21385), named(u"A", 21386),
                                          unnamed(21384), named(u"C", 21385)};
  auto key = [](const AioCaptionEntry& e) { return std::to_string(e.code) + (e.nameAttribute == -1 ? "-" : "n") +
                                                   std::string(e.name.begin(), e.name.end()); };
  std::vector<std::string> all;
  for (const auto& e : entries) all.push_back(key(e));
  std::sort(all.begin(), all.end());
  std::mt19937 random(7);
  for (int round = 0; round < 20; ++round) {
    std::shuffle(entries.begin(), entries.end(), random);
    SortAioEntriesByCaption(&entries);
    std::vector<std::string> after;
    for (const auto& e : entries) after.push_back(key(e));
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, all);
  }
  // Without a circle the order is the pairs' order: the unnamed N.I.
  // feature before the named P and T notices, those by name.
  std::vector<AioCaptionEntry> plain = {named(u"T 1", 21385), named(u"P 2", 21386), unnamed(21384)};
  SortAioEntriesByCaption(&plain);
  EXPECT_EQ(plain[0].code, 21384u);
  EXPECT_EQ(plain[1].name, u"P 2");
  EXPECT_EQ(plain[2].name, u"T 1");
}

TEST(AioRendererTest, StyleRows) {
  struct Case {
    uint32_t code;
    bool ep, filled;
    int row;  // 1-based as the table
  } cases[] = {{21384, false, true, 1}, {21385, false, true, 2}, {21386, true, true, 3},
               {21386, false, true, 4}, {21384, true, false, 5}, {21385, false, false, 6},
               {21386, true, false, 7}, {21386, false, false, 8}, {302, false, true, 9},
               {1, false, false, 9}};
  for (const Case& c : cases) EXPECT_EQ(AioStyleRow(c.code, c.ep, c.filled) + 1, c.row) << c.code;
  const auto& styles = AioFeatureStyles();
  EXPECT_EQ(&styles, &AioFeatureStyles());  // one table for every renderer
  EXPECT_EQ(styles[0].area, uR"(SDL(aio.AP_AOI_NOTICE;WIDTH:width="3";COLOR:color="s52.CHGRF"))");
  EXPECT_EQ(styles[0].line, uR"(SDL(s52.LS;WIDTH:width="5";COLOR:color="s52.CHGRD"))");
  EXPECT_EQ(styles[5].area, uR"(SDL(aio.AP_AOI_NOTICE;WIDTH:width="0";COLOR:color="s52.CHRED"))");
  // The question mark's pair runs the complex line first (text order).
  EXPECT_LT(styles[8].line, styles[8].area);
  for (int row = 0; row < 8; ++row) EXPECT_LT(styles[row].area, styles[row].line);
}

TEST(AioRendererTest, TranslationOfTheRenderTarget) {
  struct Case {
    POINT origin;
    uint32_t w, h;
    float dx, dy;
  } cases[] = {{{0, 0}, 800, 600, -400, 300},
               {{-10, 20}, 800, 600, -410, 280},
               {{400, 300}, 800, 600, 0, 0},
               {{0, 0}, 801, 601, -400.5f, 300.5f}};
  for (const Case& c : cases) {
    float m[6];
    RenderTranslation(c.origin, c.w, c.h, m);
    EXPECT_EQ(m[4], c.dx);
    EXPECT_EQ(m[5], c.dy);
    EXPECT_EQ(m[0], 1.0f);
    EXPECT_EQ(m[3], 1.0f);
  }
  // The name anchor: bounds (x 10, y 20, width 100, height 50) -> (60, 45).
  const sdk::PointF a = NavtorAIOTextLayerRenderer::NameAnchor(sdk::RectF{10, 20, 110, 70});
  EXPECT_EQ(a.x, 60.0f);
  EXPECT_EQ(a.y, 45.0f);
}

TEST(AioRendererTest, EnvelopeCentreTakesTheShortWayAcross180) {
  struct Case {
    double west, south, east, north, lon, lat;
  } cases[] = {{10, 50, 12, 52, 11, 51},
               {179, -1, -179, 1, 180, 0},  // across 180: not 0 degrees
               {170, 0, -170, 10, 180, 5},
               {-20, -10, -10, 0, -15, -5}};
  for (const Case& c : cases) {
    const int32_t b[4] = {deg2nrm(c.west), deg2nrm(c.south), deg2nrm(c.east), deg2nrm(c.north)};
    const GeoPoint p = AioEnvelopeCentre(b);
    double lon = nrm2deg(p.x);
    if (c.lon == 180 && lon < 0) lon += 360;
    EXPECT_NEAR(lon, c.lon, 1e-6) << c.west << " " << c.east;
    EXPECT_NEAR(nrm2deg(p.y), c.lat, 1e-6);
  }
}

// --- against a built overlay database ----------------------------------------------------

class AioDatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sdk_.InstallOverlay({
        "cell GB800001 agency=540 edition=2\n"
        "aiotmp area 10.60,59.06 10.70,59.06 10.70,59.12 10.60,59.12 OBJNAM=\"T 12/26\" "
        "ENCAFF=\"XX5DEMO1, XX4OVER1;XX5DEMO ,XX5DEMO12 xx5demo1\"\n"
        "aioprl line 10.60,59.06 10.70,59.08 10.72,59.10 OBJNAM=\"P 3/26 (EP)\"\n"
        "aionin point 10.65,59.09\n"
        "update 1\n"
        "aiotmp point 10.66,59.09 ENCAFF=\" ,;\"\n"
        "update 2\n"
        "aiotmp point 10.67,59.09 ENCAFF=\"12345678\"\n",
        "cell GB800002 agency=540\n"
        "aiotmp area 11,60 11.1,60 11.1,60.1 OBJNAM=\"T 1/26\"\n"});
    manager_ = GetAIOManager();
    ASSERT_TRUE(manager_);
    renderer_ = sdk::SDKMakeRef<NavtorAIOLayerRenderer>(manager_);
    SDKRefPtr<NavtorAIOWorkspaceProvider> provider;
    ASSERT_EQ(manager_->GetWorkspaceProvider(&provider), sdk::SDK_OK);
    ASSERT_EQ(provider->GetWorkspace(&workspace_), sdk::SDK_OK);
    ASSERT_TRUE(workspace_);
    SDKRefPtr<sdk::gdb::IDataset> dataset;
    sdk::SDKStringHandler name{std::string_view("GB800001")};
    ASSERT_EQ(workspace_->GetDatasetByName(name.Get(), dataset.Put()), sdk::SDK_OK);
    ASSERT_EQ(sdk::SDKQuery(dataset.Get(), dataset_), sdk::SDK_OK);
    SDKRefPtr<sdk::gdb::IEnumFeature> each;
    ASSERT_EQ(dataset_->GetFeatures(nullptr, 0, 0, each.Put()), sdk::SDK_OK);
    for (SDKRefPtr<sdk::gdb::IFeature> f; each->Next(f.Put()) == sdk::SDK_OK && f;)
      features_.push_back(f);
  }
  // The feature of a class with a geometry of a type.
  SDKRefPtr<sdk::gdb::IFeature> Find(uint32_t code, int32_t type) {
    for (auto& f : features_) {
      uint32_t c = 0;
      SDKRefPtr<sdk::geometry::IGeometry> g;
      int32_t t = -1;
      if (f->GetClassCode(&c) == sdk::SDK_OK && c == code && f->GetGeometry(g.Put()) == sdk::SDK_OK &&
          g && g->GetType(&t) == sdk::SDK_OK && t == type)
        return f;
    }
    return {};
  }

  test::SdkInstall sdk_;
  NavtorAIOManagerSP manager_;
  NavtorAIOLayerRendererSP renderer_;
  SDKRefPtr<sdk::gdb::IWorkspace> workspace_;
  SDKRefPtr<sdk::gdb::IFeatureDataset> dataset_;
  std::vector<SDKRefPtr<sdk::gdb::IFeature>> features_;
};

TEST_F(AioDatabaseTest, ListDatasetsFillsTheInstalledCells) {
  kovren::InstalledCellMap cells{{"OLD", {}}};
  ASSERT_EQ(renderer_->ListDatasets(&cells), sdk::SDK_OK);
  ASSERT_EQ(cells.size(), 2u);
  const kovren::InstalledCellRecord& a = cells["GB800001"];
  EXPECT_EQ(a.CellName, "GB800001");
  EXPECT_EQ(a.Edition, 2);
  EXPECT_EQ(a.Update, 2);
  EXPECT_EQ(a.UpdateText, "002");
  EXPECT_EQ(a.BaseEdition, -1);
  EXPECT_EQ(a.IssueDate, 0.0);
  EXPECT_EQ(cells["GB800002"].UpdateText, "000");
}

TEST_F(AioDatabaseTest, CrackingEachGeometryType) {
  struct Case {
    uint32_t code;
    int32_t type;
    std::vector<uint32_t> parts;
  } cases[] = {{21385, sdk::geometry::kGeomPolygon, {4}},  // a ring without its closing point
               {21386, sdk::geometry::kGeomPolyline, {3}},
               {21384, sdk::geometry::kGeomPoint, {1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    SDKRefPtr<sdk::gdb::IFeature> f = Find(c.code, c.type);
    ASSERT_TRUE(f);
    SDKRefPtr<sdk::geometry::IGeometry> g;
    ASSERT_EQ(f->GetGeometry(g.Put()), sdk::SDK_OK);
    std::vector<sdk::GeoIntPoint> points{{1, 1}};
    std::vector<uint32_t> parts{9};
    ASSERT_EQ(renderer_->CrackGeometry(g.Get(), c.type, &points, &parts), sdk::SDK_OK);
    EXPECT_EQ(parts, c.parts);
    uint32_t n = 0;
    for (uint32_t p : parts) n += p;
    EXPECT_EQ(points.size(), n);
    EXPECT_EQ(points.front().x, deg2nrm(c.type == 1 ? 10.65 : 10.60));
  }
  // Type 0 adds nothing; an unknown type is refused with empty lists.
  SDKRefPtr<sdk::geometry::IGeometry> g;
  ASSERT_EQ(Find(21385, sdk::geometry::kGeomPolygon)->GetGeometry(g.Put()), sdk::SDK_OK);
  std::vector<sdk::GeoIntPoint> points;
  std::vector<uint32_t> parts;
  EXPECT_EQ(renderer_->CrackGeometry(g.Get(), 0, &points, &parts), sdk::SDK_OK);
  EXPECT_TRUE(points.empty());
  EXPECT_EQ(renderer_->CrackGeometry(g.Get(), 5, &points, &parts), sdk::SDK_E_NOT_IMPLEMENTED);
  EXPECT_TRUE(parts.empty());
  EXPECT_EQ(renderer_->CrackGeometry(nullptr, 4, &points, &parts), sdk::SDK_E_POINTER);
}

TEST_F(AioDatabaseTest, EncAffectedCellsAreTheVisibleOnesNamedExactly) {
  auto& visible = renderer_->visibleAvcsDatasets();
  visible[u"XX5DEMO1"];
  visible[u"XX4OVER1"];
  struct Case {
    const char* what;
    SDKRefPtr<sdk::gdb::IFeature> feature;
    bool hasValue;
    std::set<std::u16string> names;
  } cases[] = {
      {"two named, separators mixed; 7, 9 characters and other case passed over",
       Find(21385, sdk::geometry::kGeomPolygon), true, {u"XX4OVER1", u"XX5DEMO1"}},
      {"no ENCAFF", Find(21386, sdk::geometry::kGeomPolyline), false, {}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(c.feature);
    bool has = !c.hasValue;
    std::set<std::u16string> names{u"stale"};
    ASSERT_EQ(renderer_->FindAffectedEncDatasets(c.feature.Get(), &has, &names), sdk::SDK_OK);
    EXPECT_EQ(has, c.hasValue);
    EXPECT_EQ(names, c.names);
  }
  // Separators only, and a name of no visible cell: a value, no cells.
  int checked = 0;
  for (auto& f : features_) {
    std::u16string encaff;
    if (!ReadFeatureText(f.Get(), kAttrEncAffected, &encaff) || encaff.find(u"XX") != std::u16string::npos)
      continue;
    bool has = false;
    std::set<std::u16string> names;
    ASSERT_EQ(renderer_->FindAffectedEncDatasets(f.Get(), &has, &names), sdk::SDK_OK);
    EXPECT_TRUE(has);
    EXPECT_TRUE(names.empty());
    ++checked;
  }
  EXPECT_EQ(checked, 2);
}

// A feature of a dataset whose envelope the test chooses.
struct FakeEnvelope final : sdk::SDKObject<sdk::geometry::IEnvelope> {
  std::array<int32_t, 4> b{};
  int* reads = nullptr;
  sdk::SDKResult GetBounds(uint32_t, int32_t* out) override {
    if (reads) ++*reads;
    std::copy(b.begin(), b.end(), out);
    return sdk::SDK_OK;
  }
};
struct FakeDataset final : sdk::SDKObject<sdk::gdb::IFeatureDataset> {
  std::array<int32_t, 4> bounds{};
  int envelopeReads = 0;
  sdk::SDKResult GetName(sdk::SDKString*) override { return sdk::SDK_E_NOT_IMPLEMENTED; }
  sdk::SDKResult GetProperty(uint32_t, sdk::SDKAny*) override { return sdk::SDK_E_NOT_IMPLEMENTED; }
  sdk::SDKResult GetWorkspace(sdk::gdb::IWorkspace**) override { return sdk::SDK_E_NOT_IMPLEMENTED; }
  sdk::SDKResult GetContent(const uint8_t**, uint64_t*) override { return sdk::SDK_E_NOT_IMPLEMENTED; }
  sdk::SDKResult GetId(uint32_t* id) override { return *id = 77, sdk::SDK_OK; }
  sdk::SDKResult GetEnvelope(sdk::geometry::IEnvelope** out) override {
    auto e = sdk::SDKMakeRef<FakeEnvelope>();
    e->b = bounds;
    e->reads = &envelopeReads;
    *out = e.Detach();
    return sdk::SDK_OK;
  }
  sdk::SDKResult GetGeometry(sdk::geometry::IGeometry** out) override {
    *out = nullptr;  // no coverage geometry: only a whole-world envelope can do without
    return sdk::SDK_E_NOT_FOUND;
  }
  sdk::SDKResult GetFeatures(sdk::geometry::IGeometry*, uint32_t, uint32_t,
                             sdk::gdb::IEnumFeature**) override {
    return sdk::SDK_E_NOT_IMPLEMENTED;
  }
};
struct FakeFeature final : sdk::SDKObject<sdk::gdb::IFeature> {
  SDKRefPtr<FakeDataset> dataset;
  sdk::SDKResult GetObjectID(sdk::gdb::ObjectID* id) override { return *id = {1, 1}, sdk::SDK_OK; }
  sdk::SDKResult GetClassCode(uint32_t* c) override { return *c = 21385, sdk::SDK_OK; }
  sdk::SDKResult GetAttributes(sdk::gdb::IAttributeCollection**) override { return sdk::SDK_E_NOT_FOUND; }
  sdk::SDKResult GetGeometry(sdk::geometry::IGeometry** g) override { return *g = nullptr, sdk::SDK_OK; }
  sdk::SDKResult GetDataset(sdk::gdb::IFeatureDataset** d) override {
    SDKRefPtr<FakeDataset> copy = dataset;
    *d = copy.Detach();
    return sdk::SDK_OK;
  }
  sdk::SDKResult GetEnvelope(sdk::geometry::IEnvelope**) override { return sdk::SDK_E_NOT_FOUND; }
};

TEST(AioCoveragePathTest, WholeWorldEnvelopeIsTheInfinitePathAndIsCachedPerPass) {
  auto renderer = sdk::SDKMakeRef<NavtorAIOLayerRenderer>(NavtorAIOManagerSP());
  auto factory = sdk::geometry::CreateGeometryPathFactory();
  auto projection = kovren::zeza::GeoProjection::Create();
  auto viewport = kovren::zeza::MapViewport::Create();
  constexpr int32_t kMin = INT32_MIN, kMax = INT32_MAX;
  struct Case {
    const char* what;
    std::array<int32_t, 4> bounds;  // west, south, east, north
    bool wholeWorld;
  } cases[] = {
      {"whole world", {kMin, -0x40000000, kMax, 0x3FFFFFFF}, true},
      {"one unit short in the west", {kMin + 1, -0x40000000, kMax, 0x3FFFFFFF}, false},
      {"latitudes short", {kMin, -0x3FFFFFFF, kMax, 0x3FFFFFFF}, false},
      {"west greater than east", {10, -0x40000000, 9, 0x3FFFFFFF}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto dataset = sdk::SDKMakeRef<FakeDataset>();
    dataset->bounds = c.bounds;
    auto feature = sdk::SDKMakeRef<FakeFeature>();
    feature->dataset = dataset;
    // A new pass: the cache starts empty.
    renderer->RenderFeatures(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    SDKRefPtr<sdk::geometry::I2DGeometryPath> path;
    const sdk::SDKResult r = renderer->GetDatasetGeometryPath(feature.Get(), factory.Get(),
                                                              projection.get(), viewport.get(), &path);
    EXPECT_EQ(r == sdk::SDK_OK, c.wholeWorld);
    if (!c.wholeWorld) continue;
    SDKRefPtr<sdk::geometry::I2DGeometryPathUtils> utils;
    ASSERT_EQ(sdk::SDKQuery(path.Get(), utils), sdk::SDK_OK);
    bool inside = false;
    const sdk::PointF far{1e6f, -1e6f};
    ASSERT_EQ(utils->IsPointInPath(&far, &inside), sdk::SDK_OK);
    EXPECT_TRUE(inside);
    // The second feature of the dataset in the same pass asks nothing more.
    SDKRefPtr<sdk::geometry::I2DGeometryPath> again;
    ASSERT_EQ(renderer->GetDatasetGeometryPath(feature.Get(), factory.Get(), projection.get(),
                                               viewport.get(), &again),
              sdk::SDK_OK);
    EXPECT_EQ(again.Get(), path.Get());
    EXPECT_EQ(dataset->envelopeReads, 1);
  }
  // A feature without geometry has no path and its dataset is not asked.
  auto dataset = sdk::SDKMakeRef<FakeDataset>();
  auto feature = sdk::SDKMakeRef<FakeFeature>();
  feature->dataset = dataset;
  SDKRefPtr<sdk::geometry::I2DGeometryPath> path;
  EXPECT_EQ(renderer->GetFeatureGeometryPath(feature.Get(), factory.Get(), projection.get(),
                                             viewport.get(), &path),
            sdk::SDK_OK);
  EXPECT_FALSE(path);
  EXPECT_EQ(dataset->envelopeReads, 0);
}

// Geometries the test builds: a point collection of n points (reading may
// fail), and a collection of such members.
struct FakePoints final : sdk::SDKObject<sdk::geometry::IPointCollection> {
  uint32_t n = 0;
  bool readFails = false;
  sdk::SDKResult GetCount(uint32_t* count) override { return *count = n, sdk::SDK_OK; }
  sdk::SDKResult GetPoints(uint32_t first, uint32_t count, uint32_t format, void* out) override {
    if (readFails || format != sdk::geometry::kPointFormat2D) return sdk::SDK_E_INTERNAL;
    auto* p = static_cast<sdk::GeoIntPoint*>(out);
    for (uint32_t i = 0; i < count; ++i) p[i] = {int32_t(first + i + 1), int32_t(n)};
    return sdk::SDK_OK;
  }
};
// A geometry that is itself a point collection.
struct FakePointGeometry final : sdk::SDKObject<sdk::geometry::IGeometry> {
  SDKRefPtr<FakePoints> points;
  sdk::SDKResult GetType(int32_t* t) override { return *t = 8, sdk::SDK_OK; }
  sdk::SDKResult GetEnvelope(sdk::geometry::IEnvelope**) override { return sdk::SDK_E_NOT_IMPLEMENTED; }
  sdk::SDKResult GetPointCollection(uint32_t, sdk::geometry::IPointCollection** out) override {
    SDKRefPtr<FakePoints> copy = points;
    *out = copy.Detach();
    return sdk::SDK_OK;
  }
};
// A collection of member geometries.
struct FakeGeometry final : sdk::SDKObject<sdk::geometry::IGeometry, sdk::geometry::IGeometryCollection> {
  std::vector<SDKRefPtr<sdk::geometry::IGeometry>> members;
  sdk::SDKResult GetType(int32_t* t) override { return *t = 3, sdk::SDK_OK; }
  sdk::SDKResult GetEnvelope(sdk::geometry::IEnvelope**) override { return sdk::SDK_E_NOT_IMPLEMENTED; }
  sdk::SDKResult GetPointCollection(uint32_t, sdk::geometry::IPointCollection**) override {
    return sdk::SDK_E_NOT_FOUND;
  }
  sdk::SDKResult GetCount(uint32_t* count) override {
    return *count = static_cast<uint32_t>(members.size()), sdk::SDK_OK;
  }
  sdk::SDKResult GetGeometry(uint32_t index, sdk::geometry::IGeometry** out) override {
    if (index >= members.size()) return sdk::SDK_E_NOT_FOUND;
    SDKRefPtr<sdk::geometry::IGeometry> copy = members[index];
    *out = copy.Detach();
    return sdk::SDK_OK;
  }
};

SDKRefPtr<sdk::geometry::IGeometry> PointsOf(uint32_t n, bool readFails = false) {
  auto g = sdk::SDKMakeRef<FakePointGeometry>();
  g->points = sdk::SDKMakeRef<FakePoints>();
  g->points->n = n;
  g->points->readFails = readFails;
  return SDKRefPtr<sdk::geometry::IGeometry>(g.Get());
}

TEST(AioCrackingTest, CollectionsOfPointCollections) {
  auto renderer = sdk::SDKMakeRef<NavtorAIOLayerRenderer>(NavtorAIOManagerSP());
  auto two = sdk::SDKMakeRef<FakeGeometry>();
  two->members = {PointsOf(5), PointsOf(4)};
  auto secondFails = sdk::SDKMakeRef<FakeGeometry>();
  secondFails->members = {PointsOf(5), PointsOf(4, true), PointsOf(3)};
  auto emptyMember = sdk::SDKMakeRef<FakeGeometry>();
  emptyMember->members = {PointsOf(0)};
  auto multi = sdk::SDKMakeRef<FakeGeometry>();
  multi->members = {SDKRefPtr<sdk::geometry::IGeometry>(two.Get()), SDKRefPtr<sdk::geometry::IGeometry>(two.Get())};
  struct Case {
    const char* what;
    SDKRefPtr<sdk::geometry::IGeometry> g;
    int32_t type;
    sdk::SDKResult result;
    std::vector<uint32_t> parts;
    size_t points;
  } cases[] = {
      {"two members of 5 and 4 points", SDKRefPtr<sdk::geometry::IGeometry>(two.Get()), 3, sdk::SDK_OK, {5, 4}, 9},
      {"itself a point collection", PointsOf(6), 8, sdk::SDK_OK, {6}, 6},
      {"a collection without points", SDKRefPtr<sdk::geometry::IGeometry>(emptyMember.Get()), 3, sdk::SDK_E_INTERNAL, {}, 0},
      {"reading the second member fails", SDKRefPtr<sdk::geometry::IGeometry>(secondFails.Get()), 4, sdk::SDK_E_INTERNAL, {5, 4}, 9},
      {"a multipolygon of two such collections", SDKRefPtr<sdk::geometry::IGeometry>(multi.Get()), 12, sdk::SDK_OK, {5, 4, 5, 4}, 18},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<sdk::GeoIntPoint> points;
    std::vector<uint32_t> parts;
    EXPECT_EQ(renderer->CrackGeometry(c.g.Get(), c.type, &points, &parts), c.result);
    EXPECT_EQ(parts, c.parts);
    EXPECT_EQ(points.size(), c.points);
  }
  // The failed member's points are zeros after the first member's.
  std::vector<sdk::GeoIntPoint> points;
  std::vector<uint32_t> parts;
  renderer->CrackGeometry(secondFails.Get(), 4, &points, &parts);
  ASSERT_EQ(points.size(), 9u);
  EXPECT_EQ(points[4], (sdk::GeoIntPoint{5, 5}));
  EXPECT_EQ(points[5], (sdk::GeoIntPoint{0, 0}));
}

// --- the visible cells of a frame and their bounds ------------------------------------------

// The frame record of a "(S63-GB)" database of the two synthetic cells,
// filled as the kernel fills it, and a device context with the view's
// mapping (origin at the centre of 400 x 300, y up).
class AioVisibleCellsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(charts_.ok()) << charts_.error();
    database_ = kovren::zeza::GeoDatabase::Create();
    ASSERT_EQ(database_->OpenFolder(charts_.charts().string(), "(S63-GB)", false), S_OK);
    manager_ = GetAIOManager();
    ASSERT_TRUE(manager_);
    renderer_ = sdk::SDKMakeRef<NavtorAIOLayerRenderer>(manager_);
    dc_ = CreateCompatibleDC(nullptr);
    SetMapMode(dc_, MM_ANISOTROPIC);
    SetWindowExtEx(dc_, 1, 1, nullptr);
    SetViewportExtEx(dc_, 1, -1, nullptr);
    SetViewportOrgEx(dc_, 200, 150, nullptr);
    canvas_.dc = dc_;
  }
  void TearDown() override { DeleteDC(dc_); }
  static std::vector<uint8_t> Region(uint32_t count, std::vector<RECT> rects) {
    RGNDATAHEADER h;
    h.nCount = count;
    std::vector<uint8_t> bytes(sizeof h + rects.size() * sizeof(RECT));
    std::memcpy(bytes.data(), &h, sizeof h);
    if (!rects.empty()) std::memcpy(bytes.data() + sizeof h, rects.data(), rects.size() * sizeof(RECT));
    return bytes;
  }
  ULONG References() {
    const ULONG n = database_->AddRef();
    database_->Release();
    return n;
  }

  test::SdkInstall sdk_;
  kovren::test::ChartFolder charts_{false, {}, "(S63-GB)"};
  kovren::com::ComPtr<kovren::zeza::GeoDatabase> database_;
  kovren::com::ComPtr<kovren::zeza::GeoInfo> info_ = kovren::zeza::GeoInfo::Create();
  NavtorAIOManagerSP manager_;
  NavtorAIOLayerRendererSP renderer_;
  HDC dc_ = nullptr;
  kovren::zeza::GeoCanvas canvas_;
};

TEST_F(AioVisibleCellsTest, EntriesHoldTheirDatabaseAndAFailedWalkIsLogged) {
  info_->AddDataSet(database_.get(), kovren::zeza::DataSetKey("XX5DEMO1"), Region(1, {{0, 0, 10, 10}}), {}, {});
  info_->AddDataSet(database_.get(), kovren::zeza::DataSetKey("NOSUCH01"), Region(0, {}), {}, {});
  info_->AddDataSet(database_.get(), kovren::zeza::DataSetKey("XX4OVER1"), Region(0, {}), {}, {});
  std::vector<std::string> lines;
  kovren::util::SetDebugOutputHook([&](std::string_view l) { lines.emplace_back(l); });
  const ULONG before = References();
  AVCSDatasetMap& table = renderer_->visibleAvcsDatasets();
  EXPECT_EQ(renderer_->CollectVisibleAvcsDatasets(info_.get(), &table), sdk::SDK_OK);
  kovren::util::SetDebugOutputHook(nullptr);
  // The walk ends at the dataset that cannot be opened: the first entry
  // stays, the failure is in the diagnostic output.
  ASSERT_EQ(table.size(), 1u);
  EXPECT_EQ(table.count(u"XX5DEMO1"), 1u);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("Failed to obtain dataset by GUID"), std::string::npos) << lines[0];
  // The entry counts its database (and its dataset holds one more).
  EXPECT_EQ(References(), before + 2);
  table.clear();
  EXPECT_EQ(References(), before);
}

TEST_F(AioVisibleCellsTest, BoundsAreConvertedOnlyWhenTheArrayHoldsEveryRectangle) {
  struct Case {
    const char* what;
    std::vector<uint8_t> region;
    sdk::SDKResult result;
    bool path;
  } cases[] = {
      {"no rectangles", Region(0, {}), sdk::SDK_OK, false},
      {"a count of one without its rectangle", Region(1, {}), sdk::SDK_E_INTERNAL, false},
      {"a count beyond the rectangles given", Region(3, {{0, 0, 10, 10}}), sdk::SDK_E_INTERNAL, false},
      {"a count that would wrap", Region(0x10000001u, {{0, 0, 10, 10}}), sdk::SDK_E_INTERNAL, false},
      {"one rectangle", Region(1, {{100, 50, 300, 250}}), sdk::SDK_OK, true},
  };
  auto factory = sdk::geometry::CreateGeometryPathFactory();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    info_->Clear();
    info_->AddDataSet(database_.get(), kovren::zeza::DataSetKey("XX5DEMO1"), c.region, {}, {});
    AVCSDatasetMap& table = renderer_->visibleAvcsDatasets();
    ASSERT_EQ(renderer_->CollectVisibleAvcsDatasets(info_.get(), &table), sdk::SDK_OK);
    ASSERT_EQ(table.size(), 1u);
    SDKRefPtr<sdk::geometry::I2DGeometryPath> path;
    EXPECT_EQ(renderer_->GetAvcsDatasetBoundingPath(u"XX5DEMO1", &canvas_, factory.Get(), &path), c.result);
    EXPECT_EQ(static_cast<bool>(path), c.path);
    if (!path) continue;
    // Device (100..300, 50..250) is logical (-100..100, -100..100), y up.
    SDKRefPtr<sdk::geometry::I2DGeometryPathUtils> utils;
    ASSERT_EQ(sdk::SDKQuery(path.Get(), utils), sdk::SDK_OK);
    sdk::RectF b;
    ASSERT_EQ(utils->GetBounds(&b), sdk::SDK_OK);
    EXPECT_EQ(b.left, -100.0f);
    EXPECT_EQ(b.right, 100.0f);
    EXPECT_EQ(b.top, -100.0f);
    EXPECT_EQ(b.bottom, 100.0f);
    // Asked again in the pass: the kept path, the kernel is not asked.
    info_->Clear();
    SDKRefPtr<sdk::geometry::I2DGeometryPath> again;
    EXPECT_EQ(renderer_->GetAvcsDatasetBoundingPath(u"XX5DEMO1", &canvas_, factory.Get(), &again), sdk::SDK_OK);
    EXPECT_EQ(again.Get(), path.Get());
  }
  SDKRefPtr<sdk::geometry::I2DGeometryPath> none;
  EXPECT_EQ(renderer_->GetAvcsDatasetBoundingPath(u"", &canvas_, factory.Get(), &none), sdk::SDK_E_ARGUMENT);
  EXPECT_EQ(renderer_->GetAvcsDatasetBoundingPath(u"XX9NONE1", &canvas_, factory.Get(), &none),
            sdk::SDK_E_INTERNAL);
}

}  // namespace
}  // namespace navtor

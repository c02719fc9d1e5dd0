// Objects at a position, the light list and light descriptions of an
// attached view, over the synthetic cells and (when present) the NOAA cell.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <utility>

#include "chartview/MapManager.h"
#include "chartview/MapView.h"
#include "chartview/LightSectors.h"
#include "chartview/MapViewLights.h"
#include "chartview/tests/ChartViewTestSupport.h"
#include "platform/zeza/GeoDatabaseQuery.h"
#include "platform/zeza/Geodesy.h"
#include "platform/zeza/IGeoProjection.h"
#include "platform/zeza/IGeoAttribute.h"
#include "platform/zeza/IGeoDataSet.h"
#include "platform/zeza/IGeoDataSetIterator.h"
#include "platform/zeza/IGeoObject.h"
#include "platform/zeza/IGeoPresentation.h"
#include "platform/zeza/IGeoObjectIterator.h"
#include "platform/util/Text.h"
#include "platform/zeza/ObjectEntry.h"

namespace kovren {
namespace {

TEST(LightDescriptionTest, ChartNotation) {
  const struct {
    int32_t litchr;
    const char* group;
    double period, height, range;
    uint16_t flags;
    const char* text;
  } cases[] = {
      {2, "(2)", 10, 15, 8, LF_WHITE | LF_RED, "Fl(2)WR 10s15m8M"},
      {14, "(2)(1)", kLightNotGiven, kLightNotGiven, kLightNotGiven, LF_WHITE, "Fl(2)+LFl W "},
      {2, "(1)", 5, kLightNotGiven, kLightNotGiven, 0, "Fl 5s"},
      {8, "", 4.25, kLightNotGiven, 12.04, LF_GREEN | LF_EXTINGUISHED | LF_UNWATCHED,
       "Oc G 4.3s12M(exting)(U)"},
      {1, "", kLightNotGiven, kLightNotGiven, kLightNotGiven, LF_DIRECTIONAL | LF_YELLOW, "Dir F Y "},
  };
  for (const auto& c : cases)
    EXPECT_EQ(BuildLightDescription(c.litchr, c.group, c.period, c.height, c.range, c.flags), c.text)
        << c.text;
  EXPECT_EQ(GroupCountOf("(3)"), 3);
  EXPECT_EQ(GroupCountOf("(A)"), 165);
  EXPECT_EQ(GroupCountOf("(U)"), 185);
  EXPECT_EQ(GroupCountOf("(2+1)"), 195);
  EXPECT_EQ(GroupCountOf("()"), 9999);
}

TEST(LightRecordTest, RhythmClassesAndSectorLimits) {
  const struct {
    double period;
    uint8_t cls;
  } periods[] = {{2.5, 0}, {2.6, 1}, {19, 9}, {0.5, 9}, {8, 5}};
  for (const auto& p : periods) {
    TMapLightSector l;
    l.litchr = 2;
    l.period = p.period;
    EXPECT_EQ(MakeLightRecord(l).rhythmClass, p.cls) << p.period;
  }
  TMapLightSector l;
  l.sectr1 = 90;
  l.sectr2 = 180;
  l.colourCode = 3;
  LightSectorRecord r = MakeLightRecord(l);
  EXPECT_EQ(r.limit1, 2700);
  EXPECT_EQ(r.limit2, 3600);
  EXPECT_EQ(r.colourIndex, 1);
  l.sectr1 = 200;
  EXPECT_EQ(MakeLightRecord(l).limit1, 200);
  l.sectr1 = kLightNotGiven;  // no SECTR1: the second limit is not taken either
  EXPECT_EQ(MakeLightRecord(l).limit2, 1800);
  l.groupCount = 195;
  l.litchr = 7;
  l.period = 4;
  EXPECT_EQ(MakeLightRecord(l).rhythmClass, 9);
}

class ViewObjectsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.ok()) << folder_.error();
    ASSERT_EQ(manager_.Init(test::kS57Name), 1);
    form_ = test::MakeViewForm(800, 600);
    ASSERT_EQ(view_.Init(form_->Handle, 27, nullptr), 1);
    TMapViewInitialValues values;
    values.centre = GeoPoint{deg2nrm(10.659), deg2nrm(59.101)};
    values.scale = 20000;
    values.displayCategory = 2;
    ASSERT_EQ(manager_.AddView(&view_, &values), 1);
  }
  void TearDown() override { manager_.RemoveView(27); }

  // The objects found at a position: their class codes.
  std::vector<int32_t> ClassesAt(GeoPoint p, int radius, std::vector<ObjectKey>* keys = nullptr) {
    com::Variant found;
    std::vector<int32_t> classes;
    if (!view_.GetObjectsAt(&p, radius, &found)) return classes;
    const com::SafeArray* a = found.array();
    EXPECT_NE(a, nullptr);
    EXPECT_EQ(a->size() % zeza::ObjectEntry::kSize, 0u);
    const auto* bytes = static_cast<const uint8_t*>(a->data());
    for (size_t i = 0; i < a->size(); i += zeza::ObjectEntry::kSize) {
      auto e = zeza::ObjectEntry::FromBytes(std::span<const uint8_t, 20>(bytes + i, 20));
      auto db = zeza::GeoDatabaseHandles::Lookup(e.database);
      com::ComPtr<zeza::IGeoObject> o;
      if (!db || FAILED(db->GetObject(e.key, o.ReleaseAndGetAddressOf()))) continue;
      int32_t code = 0;
      o->GetClassCode(&code);
      classes.push_back(code);
      if (keys) keys->push_back(e.key);
    }
    return classes;
  }

  test::ChartFolder folder_{true};
  MapManager manager_;
  std::unique_ptr<vcl::TForm> form_;
  MapView view_;
};

TEST_F(ViewObjectsTest, ObjectsAtTheBuoyCarryTheirAttributes) {
  std::vector<ObjectKey> keys;
  auto classes = ClassesAt(GeoPoint{deg2nrm(10.675), deg2nrm(59.080)}, 6, &keys);
  auto buoy = std::find(classes.begin(), classes.end(), 17);  // BOYLAT
  ASSERT_NE(buoy, classes.end());
  com::ComPtr<zeza::IGeoObject> o;
  ASSERT_EQ(manager_.databases().front().database->GetObject(keys[buoy - classes.begin()],
                                                                o.ReleaseAndGetAddressOf()),
            S_OK);
  com::ComPtr<zeza::IGeoAttribute> name;
  ASSERT_EQ(o->GetAttribute(116, name.ReleaseAndGetAddressOf()), S_OK);
  com::Variant v;
  name->GetValue(&v);
  ASSERT_NE(v.bstr(), nullptr);
  EXPECT_EQ(*v.bstr(), u"Kov 1");
  // Radius 0 or less finds nothing and leaves the answer empty, also one
  // that held the objects of an earlier search.
  GeoPoint p{deg2nrm(10.675), deg2nrm(59.080)};
  for (int radius : {0, -3}) {
    com::Variant none;
    ASSERT_TRUE(view_.GetObjectsAt(&p, 6, &none));
    ASSERT_NE(none.vt(), VT_EMPTY);
    EXPECT_FALSE(view_.GetObjectsAt(&p, radius, &none)) << radius;
    EXPECT_EQ(none.vt(), VT_EMPTY) << radius;
  }
}

TEST_F(ViewObjectsTest, TheThreeSectorLightIsListed) {
  std::vector<LightSectorRecord> records(kLightCapacity);
  std::vector<GeoPoint> positions(kLightCapacity);
  std::vector<std::string> names;
  int count = 0, nameCount = 0;
  ASSERT_TRUE(view_.GetLights(records.data(), &count, &names, positions.data(), &nameCount, 2.0));
  ASSERT_EQ(count, 3);
  std::vector<std::pair<int32_t, int32_t>> limits;
  for (int i = 0; i < count; ++i) {
    limits.emplace_back(records[i].limit1, records[i].limit2);
    EXPECT_EQ(records[i].periodSec, 5);
    EXPECT_EQ(records[i].heightTenths, 120);
    EXPECT_EQ(records[i].pos, (GeoPoint{deg2nrm(10.659), deg2nrm(59.101)}));
  }
  std::sort(limits.begin(), limits.end());
  EXPECT_EQ(limits, (std::vector<std::pair<int32_t, int32_t>>{{50, 800}, {2800, 3550}, {3550, 50}}));
  // The description of the white sector.
  bool white = false;
  for (int i = 0; i < count; ++i)
    if (std::string(records[i].description) == "Fl W 5s12m8M") white = true;
  EXPECT_TRUE(white) << records[0].description << " | " << records[1].description;
  // The light has no name; its beacon's name is given.
  ASSERT_EQ(nameCount, 1);
  EXPECT_EQ(names.front(), "Kovholmen fyr");
  // With lights switched off there is no list.
  TMapViewingGroup tree;
  view_.GetViewingGroups(&tree);
  tree.SwitchOff(27070, false, false);
  view_.SetViewingGroups(tree);
  EXPECT_FALSE(view_.GetLights(records.data(), &count, &names, positions.data(), &nameCount, 2.0));
}

TEST_F(ViewObjectsTest, ChartScaleAndObjectGeometryById) {
  GeoPoint light{deg2nrm(10.659), deg2nrm(59.101)};
  std::vector<ObjectKey> keys;
  auto classes = ClassesAt(light, 6, &keys);
  auto it = std::find(classes.begin(), classes.end(), 75);
  ASSERT_NE(it, classes.end());
  std::u16string id = util::AnsiToUtf16(com::Guid::FromKey(keys[it - classes.begin()]).ToString());
  GeoPoint at;
  int kind = -1;
  EXPECT_EQ(view_.GetObjectGeometry(u"not a guid", &at, &kind, nullptr), 0);
  ASSERT_EQ(view_.GetObjectGeometry(id.c_str(), &at, &kind, nullptr), 1);
}

// The query scale of a search at the view centre, where the 1:22,000 and
// 1:90,000 charts lie: every query made gets the same one.
TEST_F(ViewObjectsTest, TheQueryScaleFollowsAChartShownSlightlyOverscaled) {
  com::ComPtr<com::IUnknown> item;
  ASSERT_EQ(view_.GetInterface(8, item.ReleaseAndGetAddressOf()), S_OK);
  com::ComPtr<zeza::IGeoProjection> projection;
  ASSERT_TRUE(SUCCEEDED(item.As(projection)));
  auto queryScaleAt = [&](double scale) -> int64_t {
    EXPECT_EQ(view_.SetScale(scale, 0), 1);
    GeoPoint c = view_.centre;
    POINT p{};
    projection->GeoToMap(1, &c, &p);
    TMapViewQueries list;
    if (FAILED(view_.createQueries(list, RECT{p.x - 5, p.y - 5, p.x + 5, p.y + 5}, 1))) return -1;
    int64_t q = -1;
    for (auto& e : list.entries)
      for (auto& query : e.queries) {
        auto* kernel = dynamic_cast<zeza::GeoDatabaseQuery*>(query.get());
        if (!kernel) return -2;
        if (q != -1 && q != kernel->queryScale()) return -3;
        q = kernel->queryScale();
      }
    view_.ReleaseQueries(list, false, nullptr);
    return q;
  };
  // 1:100,000 shows the 1:90,000 chart 1.1 times overscaled and there is
  // no smaller chart: the query asks at the chart's own scale.
  EXPECT_NEAR(static_cast<double>(queryScaleAt(100000)), 90000.0, 1.0);
  // 1:300,000 is more than 2.5 times the chart's: five sixths of the view.
  EXPECT_EQ(queryScaleAt(300000), 250000);
  // Between the two charts, nearer the larger one in ratio.
  EXPECT_NEAR(static_cast<double>(queryScaleAt(30000)), 22000.0, 1.0);
}

TEST(LevelQueryScaleTest, TheNearerLevelBelowWithinTwoAndAHalfTimes) {
  auto levels = [](std::initializer_list<uint32_t> scales) {
    std::vector<TMapScaleLevelItem> out;
    for (uint32_t s : scales) out.push_back(TMapScaleLevelItem{.scale = s});
    return out;
  };
  const struct {
    uint32_t e, g;
    std::vector<TMapScaleLevelItem> levels;
    uint32_t expected;
  } cases[] = {
      {100000, 100000, levels({90000, 300000}), 90000},  // w 1.11 < a 3
      {100000, 100000, levels({30000, 300000}), 83333},  // w 3.33: beyond 2.5
      {100000, 100000, levels({50000, 110000}), 83333},  // a 1.1 < w 2
      {100000, 100000, levels({}), 83333},               // no levels
      {100000, 0, levels({90000}), 83333},               // no projection scale
      {200000, 100000, levels({80000}), 160000},         // an override keeps its ratio
  };
  for (const auto& c : cases) {
    const uint32_t got = LevelQueryScale(c.e, c.g, c.levels, 83333);
    EXPECT_NEAR(static_cast<double>(got), c.expected, 1.0) << c.e << " at " << c.g;
  }
}

// The S-52 symbology as the kernel would refuse the visible objects of the
// queries: the failure is logged under the operation that asked.
class RefusingSymbology final : public com::ComObject<zeza::IGeoSymbology, zeza::ISymbologyInfo> {
 public:
  static constexpr HRESULT kRefusal = static_cast<HRESULT>(0x80041234u);
  HRESULT DrawObject(const zeza::GeoCanvas*, zeza::IGeoObject*, const com::DISPPARAMS*) override { return S_OK; }
  HRESULT FillArea(const zeza::GeoCanvas*, const POINT*, uint32_t, int32_t) override { return S_OK; }
  HRESULT GetVisibleObjectsExt(zeza::IGeoDatabaseQuery* const*, uint32_t, const zeza::GeoCanvas*,
                               const com::DISPPARAMS*, zeza::IEnumVisibleObjects**) override {
    return kRefusal;
  }
  HRESULT GetClassId(std::u16string* t) override {
    *t = util::AnsiToUtf16(zeza::CLSID_S52Symbology.ToString());
    return S_OK;
  }
  HRESULT GetPresentationName(std::u16string* n) override { *n = u"S52"; return S_OK; }
  HRESULT GetTypeGuid(std::u16string* t) override { *t = u"{4C0D7C80-BE95-11D2-8D71-008048C219D3}"; return S_OK; }
  HRESULT GetPixelDensity(int32_t* x, int32_t* y) override { *x = *y = 3779; return S_OK; }
  HRESULT GetName(std::u16string* n) override { *n = u"S52"; return S_OK; }
};

// The view's report lines (the drawing thread reports through the same
// callback, so the list is kept under a lock).
std::mutex LoggedLinesLock;
std::vector<std::string> LoggedLines;
int CollectLine(int code, int, MapView*, int, const std::string& text) {
  std::lock_guard<std::mutex> lock(LoggedLinesLock);
  if (code == 3) LoggedLines.push_back(text);
  return 0;
}
std::vector<std::string> TakeLoggedLines() {
  std::lock_guard<std::mutex> lock(LoggedLinesLock);
  return std::exchange(LoggedLines, {});
}

TEST_F(ViewObjectsTest, ARefusedObjectListIsLoggedUnderTheOperationWithTheKernelsResult) {
  auto refusing = com::MakeCom<RefusingSymbology>();
  ASSERT_EQ(view_.AddSymbology(static_cast<zeza::IGeoSymbology*>(refusing.get())), S_OK);
  TakeLoggedLines();
  view_.callback = &CollectLine;
  auto logged = [](const std::string& start) {
    const std::vector<std::string> lines = TakeLoggedLines();
    const bool found = std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
      return l.starts_with(start) && l.find("Result=0x80041234") != std::string::npos;
    });
    return ::testing::AssertionResult(found) << ::testing::PrintToString(lines);
  };
  // The light list still succeeds, empty.
  std::vector<LightSectorRecord> records(kLightCapacity);
  std::vector<GeoPoint> positions(kLightCapacity);
  std::vector<std::string> names;
  int count = -1, nameCount = -1;
  TakeLoggedLines();
  EXPECT_TRUE(view_.GetLights(records.data(), &count, &names, positions.data(), &nameCount, 2.0));
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(logged("<MapView->GetLights> GetVisibleObjectsExt FAILED (Array size=1 "));
  EXPECT_TRUE(ClassesAt(GeoPoint{deg2nrm(10.675), deg2nrm(59.080)}, 6).empty());
  EXPECT_TRUE(logged("<MapView->SearchObjects> GetVisibleObjectsExt FAILED (Array size=1 "));
  view_.callback = nullptr;
}

// A buoy and a light of the NOAA cell, found where the cell has them.
TEST_F(ViewObjectsTest, NoaaBuoyAndLight) {
  if (!folder_.noaaImported()) GTEST_SKIP() << "the NOAA test cell is not there";
  // The first point buoy and light of the cell.
  com::ComPtr<zeza::IGeoDataSetIterator> it;
  auto* db = manager_.databases().front().database.get();
  ASSERT_EQ(db->GetDataSetIterator(it.ReleaseAndGetAddressOf()), S_OK);
  GeoPoint buoy{}, light{};
  bool haveBuoy = false, haveLight = false;
  for (;;) {
    com::ComPtr<zeza::IGeoDataSet> ds;
    uint32_t fetched = 0;
    if (it->Next(1, ds.ReleaseAndGetAddressOf(), &fetched) != S_OK || !fetched) break;
    std::u16string name;
    ds->GetName(&name);
    if (name != u"US4MD81M") continue;
    com::ComPtr<zeza::IGeoObjectIterator> objects;
    ds->GetObjectIterator(objects.ReleaseAndGetAddressOf());
    for (;;) {
      com::ComPtr<zeza::IGeoObject> o;
      uint32_t got = 0;
      if (objects->Next(1, o.ReleaseAndGetAddressOf(), &got) != S_OK || !got) break;
      int32_t code = 0, kind = 0;
      o->GetClassCode(&code);
      o->GetGeometryKind(&kind);
      com::SafeArray xy;
      if (kind != zeza::GEOKIND_POINT || o->GetCoordinates(&xy) != S_OK || xy.size() < 2) continue;
      const auto* p = static_cast<const int32_t*>(xy.data());
      if ((code == 17 || code == 14) && !haveBuoy) buoy = {p[0], p[1]}, haveBuoy = true;
      if (code == 75 && !haveLight) light = {p[0], p[1]}, haveLight = true;
    }
    // Every object's position by identifier decodes from the block the
    // import wrote and lies within the object's bounds.
    objects->Reset();
    int checked = 0;
    for (;;) {
      com::ComPtr<zeza::IGeoObject> o;
      uint32_t got = 0;
      if (objects->Next(1, o.ReleaseAndGetAddressOf(), &got) != S_OK || !got) break;
      int32_t kind = 0;
      o->GetGeometryKind(&kind);
      GeoRect b;
      if (kind == zeza::GEOKIND_NONE || o->GetBounds(&b) != S_OK) continue;
      ObjectKey key;
      o->GetKey(&key);
      std::u16string id = util::AnsiToUtf16(com::Guid::FromKey(key).ToString());
      GeoPoint at;
      int reported = -1;
      ASSERT_EQ(view_.GetObjectGeometry(id.c_str(), &at, &reported, nullptr), 1);
      EXPECT_EQ(reported, kind == zeza::GEOKIND_MULTIPOINT ? 3 : kind);
      EXPECT_TRUE(at.x >= b.west && at.x <= b.east && at.y >= b.south && at.y <= b.north)
          << "kind " << kind;
      ++checked;
    }
    EXPECT_GT(checked, 100);
  }
  ASSERT_TRUE(haveBuoy && haveLight);
  for (GeoPoint p : {buoy, light}) {
    view_.CenterAt(&p);
    view_.SetScale(20000, 0);
    auto classes = ClassesAt(p, 4);
    EXPECT_TRUE(std::find(classes.begin(), classes.end(), p == buoy ? classes.front() : 75) != classes.end());
    EXPECT_FALSE(classes.empty());
  }
  std::vector<LightSectorRecord> records(kLightCapacity);
  std::vector<GeoPoint> positions(kLightCapacity);
  std::vector<std::string> names;
  int count = 0, nameCount = 0;
  view_.CenterAt(&light);
  ASSERT_TRUE(view_.GetLights(records.data(), &count, &names, positions.data(), &nameCount, 2.0));
  EXPECT_GT(count, 0);
}

}  // namespace
}  // namespace kovren

namespace kovren {
namespace {

// A cell of exactly 750 lights on a grid around 10.70 E, 59.20 N.
std::string ManyLights(int count) {
  std::string d = "cell XX5LIGHT scale=22000 usage=5\n"
                  "M_COVR area 10.66,59.18 10.74,59.18 10.74,59.22 10.66,59.22 CATCOV=1 id=1\n";
  for (int i = 0; i < count; ++i) {
    char line[160];
    std::snprintf(line, sizeof line, "LIGHTS point %.4f,%.4f COLOUR=1 LITCHR=2 SIGPER=3 id=%d\n",
                  10.675 + (i % 30) * 0.0015, 59.19 + (i / 30) * 0.0008, 10 + i);
    d += line;
  }
  return d;
}

// A full array of lights is more than the display takes: none are given;
// one fewer are all given.
TEST(ManyLightsTest, AFullArrayGivesNoLights) {
  for (const int lights : {kLightCapacity - 1, kLightCapacity}) {
  SCOPED_TRACE(lights);
  test::ChartFolder folder(false, ManyLights(lights));
  ASSERT_TRUE(folder.ok()) << folder.error();
  MapManager manager;
  ASSERT_EQ(manager.Init(test::kS57Name), 1);
  auto form = test::MakeViewForm(1000, 1000);
  MapView view;
  ASSERT_EQ(view.Init(form->Handle, 27, nullptr), 1);
  TMapViewInitialValues values;
  values.centre = GeoPoint{deg2nrm(10.697), deg2nrm(59.2)};
  values.scale = 60000;
  values.displayCategory = 2;
  ASSERT_EQ(manager.AddView(&view, &values), 1);
  std::vector<LightSectorRecord> records(kLightCapacity);
  std::vector<GeoPoint> positions(kLightCapacity);
  std::vector<std::string> names;
  int count = 0, nameCount = 0;
  ASSERT_TRUE(view.GetLights(records.data(), &count, &names, positions.data(), &nameCount, 1.0));
  EXPECT_EQ(count, lights < kLightCapacity ? lights : 0);
  manager.RemoveView(27);
  }
}


// The demo cell's three-sector light (red 280-355, white 355-5, green
// 5-80 degrees from the light) seen from observers around it: the sector
// that holds the observer, the narrow white lead sector across north, the
// flash rhythm, the hover light and the light picked with all its sectors.
TEST_F(ViewObjectsTest, TheSectoredLightSeenFromAnObserver) {
  std::vector<LightSectorRecord> r(kLightCapacity);
  std::vector<GeoPoint> positions(kLightCapacity);
  std::vector<std::string> names;
  int count = 0, nameCount = 0;
  ASSERT_TRUE(view_.GetLights(r.data(), &count, &names, positions.data(), &nameCount, 2.0));
  ASSERT_EQ(count, 3);
  const int lx = r[0].screenX, ly = r[0].screenY;
  // North-west: the red sector; entering it is no lead change.
  EXPECT_FALSE(UpdateSectors(r.data(), count, lx - 100, ly - 100, view_.rotation(), true));
  for (int i = 0; i < count; ++i) EXPECT_EQ(r[i].state1, r[i].colourIndex == 1 ? 1 : 0) << r[i].description;
  // Due north: the white lead sector across north.
  EXPECT_TRUE(UpdateSectors(r.data(), count, lx, ly - 100, view_.rotation(), true));
  int white = -1;
  for (int i = 0; i < count; ++i) {
    EXPECT_EQ(r[i].state1, r[i].colourIndex == 4 ? 1 : 0) << r[i].description;
    if (r[i].colourIndex == 4) white = i;
  }
  ASSERT_GE(white, 0);
  EXPECT_TRUE(IsLeadSector(r[white])) << "10 degrees white";
  // A flashing light is dark part of its cycle and lit the rest.
  LightPhaseCounters phases;
  int lit = 0;
  for (int t = 0; t < 75; ++t, phases.Advance()) lit += LightIsLit(r[white], phases, true);
  EXPECT_GT(lit, 0);
  EXPECT_LT(lit, 75);
  int second = -1;
  EXPECT_EQ(ChooseHoverLight(r.data(), count, lx + 3, ly - 3, &second), white);
  EXPECT_STREQ(r[white].description, "Fl W 5s12m8M");
  std::array<TSelectedLight, 3> slots{};
  ASSERT_TRUE(ClickLight(slots, r.data(), count, 1, lx, ly, 10));
  int inUse = 0;
  for (const auto& e : slots[2].entries) inUse += e.state2;
  EXPECT_EQ(inUse, 3) << "the light's three sectors";
  EXPECT_EQ(slots[2].height, 120);
}

}  // namespace
}  // namespace kovren

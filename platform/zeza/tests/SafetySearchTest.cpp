// The safety search: which objects a zone meets and the settings make
// dangers, on cells placed by the cell tool and on the NOAA cell (checked
// against GDAL/OGR with GEOS under the same rules).
#include <gtest/gtest.h>
#include <ogrsf_frmts.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/util/Paths.h"
#include "platform/zeza/GeoDatabase.h"
#include "platform/zeza/GeoDatabaseEnumerator.h"
#include "platform/zeza/GeoKeys.h"
#include "platform/zeza/Geodesy.h"
#include "platform/zeza/IGeoDataSetIterator.h"
#include "platform/zeza/IGeoObject.h"
#include "platform/zeza/IGeoProperties.h"
#include "platform/zeza/ISafetyNavigation.h"
#include "platform/zeza/S57Import.h"
#include "platform/zeza/SafetyGeometry_p.h"
#include "platform/zeza/SafetyNavigation.h"
#include "platform/zeza/TGeoPolygone.h"
#include "platform/zeza/ZezaObjects.h"
#include "platform/zeza/tests/ChartTestSupport.h"
#include "platform/zeza/tools/S57CellWriter.h"

namespace kovren::zeza {
namespace {

using com::ComPtr;

// A 10 m fairway (10.03 to 10.07 E) between land with shallow water to the
// west and deep water to the east; dangers placed in and beside it.
constexpr const char* kFairway =
    "cell XX5SAFE1 scale=22000\n"
    "M_COVR area 10.00,59.00 10.10,59.00 10.10,59.10 10.00,59.10 CATCOV=1 id=1\n"
    "LNDARE area 10.000,59.00 10.010,59.00 10.010,59.10 10.000,59.10 id=10\n"
    "DEPARE area 10.010,59.00 10.030,59.00 10.030,59.10 10.010,59.10 DRVAL1=2 DRVAL2=10 id=21\n"
    "DEPARE area 10.030,59.00 10.070,59.00 10.070,59.10 10.030,59.10 DRVAL1=10 DRVAL2=20 id=20\n"
    "DEPARE area 10.070,59.00 10.100,59.00 10.100,59.10 10.070,59.10 DRVAL1=20 DRVAL2=50 id=22\n"
    "DEPCNT line 10.030,59.00 10.030,59.10 VALDCO=10 id=23\n"
    "DEPCNT line 10.070,59.00 10.070,59.10 VALDCO=20 id=24\n"
    "UWTROC point 10.050,59.020 VALSOU=3 WATLEV=3 id=30\n"
    "WRECKS point 10.050,59.040 VALSOU=12 CATWRK=2 WATLEV=3 id=31\n"
    "SOUNDG soundings 10.045,59.060,4.2 10.055,59.060,15 10.080,59.060,25 id=32\n"
    "OBSTRN point 10.085,59.020 WATLEV=3 id=33\n"
    "BRIDGE line 10.030,59.080 10.070,59.080 VERCLR=12 id=40\n"
    "BRIDGE line 10.030,59.090 10.070,59.090 VERCLR=8 id=41\n"
    "BOYLAT point 10.060,59.070 CATLAM=1 COLOUR=3 BOYSHP=2 id=42\n"
    "RESARE area 10.040,59.030 10.060,59.030 10.040,59.040 CATREA=27 id=50\n"
    "RESARE area 10.020,59.000 10.080,59.000 10.080,59.100 10.020,59.100 CATREA=14 id=51\n"
    "CTNARE area 10.049,59.049 10.051,59.049 10.051,59.051 10.049,59.051 DATEND=20200101 id=60\n";
// A neighbour to the east with a rock of its own.
constexpr const char* kNeighbour =
    "cell XX5SAFE2 scale=22000\n"
    "M_COVR area 10.10,59.00 10.20,59.00 10.20,59.10 10.10,59.10 CATCOV=1 id=1\n"
    "UWTROC point 10.150,59.050 VALSOU=1 WATLEV=3 id=2\n";

// OLE dates of 2025-01-01 and 2026-12-31.
constexpr double kYearStart = 45658, kYearEnd = 46387;

// Builds a closed ring of five points, counterclockwise from the south-west corner, with the first
// point repeated at the end. Corners come in degrees and are stored in the units deg2nrm gives.
// West may be greater than east, as in the box from 179.9 to -179.9.
TGeoPolygone Box(double west, double south, double east, double north) {
  TGeoPolygone p;
  for (auto [x, y] :
       {std::pair{west, south}, {east, south}, {east, north}, {west, north}, {west, south}})
    p.add(GeoPoint{deg2nrm(x), deg2nrm(y)});
  return p;
}

// What one search is run with; RunSearch hands each value to the contour object. The test cases
// use designated initializers, which C++ accepts only in declaration order, so moving a member
// here can break them.
struct Settings {
  double contour = 10, height = 10, depth = 10;
  int dateMode = 0;
  int byPoint = 1;
  bool filter3 = true;  // the zone-aware filter as property 3
};

// What one search gave back. The result starts as a failure, so a run that stops before Search
// cannot pass for an empty but successful one. The index lists stay empty for objects that carry
// no sounding indices.
struct Found {
  std::map<std::string, std::vector<int32_t>> items;       // "CELL:fidn" -> sounding indices
  std::map<std::string, std::vector<int32_t>> byLongName;  // "agency/fidn/fids" -> indices
  std::vector<std::string> dataSets;
  HRESULT hr = E_FAIL;
};

// The key holds the agency in bytes 0-1, the feature number in bytes 2-5 and the subdivision in
// bytes 6-7. The parts are copied with memcpy because the number starts at an offset that need not
// be aligned for a 32-bit read. The text must keep the form OgrName writes, since the NOAA test
// compares maps keyed by both.
std::string LongNameText(const ObjectKey& key) {
  uint16_t agency, fids;
  uint32_t fidn;
  std::memcpy(&agency, key.bytes.data(), 2);
  std::memcpy(&fidn, key.bytes.data() + 2, 4);
  std::memcpy(&fids, key.bytes.data() + 6, 2);
  return std::to_string(agency) + "/" + std::to_string(fidn) + "/" + std::to_string(fids);
}

// Short name for the hand-written cells, such as XX5SAFE1:30. It leaves out agency and
// subdivision, so two objects that differ only in those would share a name and show up as listed
// twice in RunSearch.
std::string Name(const ObjectKey& key) {
  uint32_t fidn;
  std::memcpy(&fidn, key.bytes.data() + 2, 4);
  return DataSetNameOf(key) + ":" + std::to_string(fidn);
}

// One search as the workers run it: contour object configured, its filter
// installed, zone, database, search, data sets, end.
Found RunSearch(IGeoDatabase* db, const TGeoPolygone& zone, const Settings& s) {
  Found out;
  ComPtr<ISafetyNavigation2> nav;
  ComPtr<ISafetyContourCM93v3> contour;
  EXPECT_EQ(test::CreateObject(CLSID_SafetyNavigation, ISafetyNavigation2::iid, nav),
            S_OK);
  EXPECT_EQ(test::CreateObject(CLSID_SafetyContour, ISafetyContourCM93v3::iid, contour),
            S_OK);
  // The EXPECT checks above record a failure but do not leave the function, so null pointers have
  // to be caught here before they are used.
  if (!nav || !contour) return out;
  auto filter = contour.As<IGeoDatabaseQueryFilter>();
  EXPECT_EQ(nav->SetFilter(filter.get()), S_OK);
  if (s.filter3) {
    auto f3 = contour.As<ISafetyNavigationFilter3>();
    auto props = nav.As<IGeoProperties>();
    // The same contour object is handed over a second time, now as a property value holding its
    // other filter interface. Without this step the search has only the query filter, which has no
    // say on single soundings: the test then expects indices 0, 1 and 2 instead of 0 alone.
    EXPECT_EQ(props->SetProperty(SAFETY_NAV_PROP_FILTER3,
                                 com::Variant::Unknown(ComPtr<com::IUnknown>(f3.get()))),
              S_OK);
  }
  EXPECT_EQ(contour->SetParameter(1, com::Variant::Of<VT_I4>(s.byPoint)), S_OK);
  EXPECT_EQ(contour->SetSafetyContour(s.contour), S_OK);
  EXPECT_EQ(contour->SetSafetyHeight(s.height), S_OK);
  // Sent as a 4-byte float, while RefusedCallsSayWhy reads the same parameter back as a double.
  // The depths used here (10, 15 and 16) are exact in both types, so no rounding can move a
  // sounding across the limit.
  EXPECT_EQ(contour->SetParameter(2, com::Variant::Of<VT_R4>(static_cast<float>(s.depth))), S_OK);
  EXPECT_EQ(contour->SetParameter(6, com::Variant::Of<VT_I4>(0)), S_OK);
  // The period is the years 2025 and 2026. The caution area in the fairway cell ended on
  // 2020-01-01, before the period starts, so it drops out when the date mode is 1 and stays when
  // it is 0.
  EXPECT_EQ(contour->SetParameter(4, com::Variant::Of<VT_R8>(kYearStart)), S_OK);
  EXPECT_EQ(contour->SetParameter(5, com::Variant::Of<VT_R8>(kYearEnd)), S_OK);
  EXPECT_EQ(contour->SetParameter(3, com::Variant::Of<VT_I4>(s.dateMode)), S_OK);
  EXPECT_EQ(nav->SetZone(&zone), S_OK);
  EXPECT_EQ(nav->SelectDatabase(db), S_OK);
  ComPtr<IEnumSafetyItems> items;
  // The result is kept rather than checked, because a zone without charts is expected to fail and
  // its test compares the code.
  out.hr = nav->Search(items.ReleaseAndGetAddressOf());
  if (out.hr == S_OK) {
    ComPtr<ISafetyItem> item;
    uint32_t fetched = 0;
    while (items->Next(1, item.ReleaseAndGetAddressOf(), &fetched) == S_OK) {
      ComPtr<IGeoObject> object;
      EXPECT_EQ(item->GetObject(object.ReleaseAndGetAddressOf()), S_OK);
      ObjectKey key;
      object->GetKey(&key);
      com::Variant v;
      EXPECT_EQ(item->GetProperty(1, &v), S_OK);
      std::vector<int32_t> indices;
      // Property 1 carries the sounding indices as an array of 32-bit integers. A value without an
      // array leaves the list empty, which is what the expected tables write as {} for rocks,
      // bridges and areas.
      if (const com::SafeArray* a = v.array()) {
        EXPECT_EQ(v.vt(), VT_ARRAY | VT_I4);
        auto* data = static_cast<const int32_t*>(a->data());
        if (data) indices.assign(data, data + a->size());
      }
      out.byLongName[LongNameText(key)] = indices;
      // emplace does not overwrite, so its second result is false when the search lists an object
      // twice. The assignment to byLongName above would hide such a repeat.
      EXPECT_TRUE(out.items.emplace(Name(key), indices).second) << "listed twice: " << Name(key);
    }
    ComPtr<IGeoDataSetIterator> it;
    // The data sets are read while the database is still selected and the search is open; both are
    // given up just below.
    EXPECT_EQ(nav->GetDataSetIterator(it.ReleaseAndGetAddressOf()), S_OK);
    ObjectKey k;
    while (it && it->NextKeys(1, &k, nullptr) == S_OK) out.dataSets.push_back(DataSetNameOf(k));
  }
  EXPECT_EQ(nav->SelectDatabase(nullptr), S_OK);
  EXPECT_EQ(nav->EndSearch(), S_OK);
  return out;
}

// Holds one database of both cells for the whole suite, so the cells are imported once. The tests
// share it through static pointers and must leave its contents as they are.
class SafetySearchTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    tmp_ = new test::TempFolder;
    db_ = new ComPtr<GeoDatabase>(test::DatabaseOfCells(tmp_->path(), "(S57-SAFE)", {kFairway, kNeighbour}));
    ASSERT_TRUE(*db_);
  }
  static void TearDownTestSuite() {
    // The database goes first, because its files lie in the folder that the next line removes.
    delete db_;
    delete tmp_;
  }
  // A borrowed pointer: the suite's ComPtr keeps the database alive, and callers do not release
  // it.
  IGeoDatabase* db() { return (*db_)->geoDatabase(); }

  static test::TempFolder* tmp_;
  static ComPtr<GeoDatabase>* db_;
};
test::TempFolder* SafetySearchTest::tmp_ = nullptr;
ComPtr<GeoDatabase>* SafetySearchTest::db_ = nullptr;

// Compares the whole map for each case, so an extra object fails as surely as a missing one. In
// the triangle case the slanted side passes 10.056 E at about 59.032 N, while the zone starts at
// 59.037 N: the bounds overlap but the shapes do not, which catches a search that stops at
// bounding boxes.
TEST_F(SafetySearchTest, ZonesAndSettingsGiveTheExactDangers) {
  using Items = std::map<std::string, std::vector<int32_t>>;
  // Takes in the rock, the wreck, both bridges and the soundings with index 0 (10.045 E) and 1
  // (10.055 E). The sounding at 10.080 E and the buoy at 10.060 E lie outside. The water here
  // starts at 10 m, which is not less than a 10 m contour, so the fairway itself is no danger
  // until the contour is raised.
  const TGeoPolygone fairway = Box(10.044, 59.010, 10.056, 59.095);
  // Runs from the land to the deep water and so crosses both depth contours. At a 10 m setting
  // only the 10 m line is the drawn one, so object 23 is expected and object 24, the 20 m line, is
  // not.
  const TGeoPolygone across = Box(10.005, 59.015, 10.095, 59.025);
  // Holds all three soundings, of 4.2, 15 and 25 m. Point by point, a 10 m safety depth leaves
  // index 0; taken as a whole, one shallow point brings in all three.
  const TGeoPolygone soundings = Box(10.040, 59.055, 10.090, 59.065);
  // Inside the small restricted triangle's bounds, outside the triangle.
  const TGeoPolygone besideTriangle = Box(10.056, 59.037, 10.059, 59.039);
  // A zone of no length (own ship stopped): the line across the ship.
  TGeoPolygone stopped;
  // The ring goes out along 59.02 N and back again, so it encloses no area. The rock at 10.050 E
  // lies on the line itself, so it is found only if touching the outline counts as meeting the
  // zone.
  for (auto [x, y] : {std::pair{10.049, 59.02}, {10.051, 59.02}, {10.051, 59.02}, {10.049, 59.02},
                      {10.049, 59.02}})
    stopped.add(GeoPoint{deg2nrm(x), deg2nrm(y)});
  const std::string c = "XX5SAFE1:";
  struct Case {
    const char* what;
    const TGeoPolygone* zone;
    Settings settings;
    Items expected;
  } cases[] = {
      {"fairway, 10 m: the rock, the low bridge, the shallow sounding, both restricted "
       "areas and the expired caution area",
       &fairway,
       {},
       {{c + "30", {}},
        {c + "41", {}},
        {c + "32", {0}},
        {c + "50", {}},
        {c + "51", {}},
        {c + "60", {}}}},
      {"date dependency on: the expired caution area goes",
       &fairway,
       {.dateMode = 1},
       {{c + "30", {}}, {c + "41", {}}, {c + "32", {0}}, {c + "50", {}}, {c + "51", {}}}},
      {"15 m contour: the 20 m contour is drawn, so the fairway and the wreck are dangers",
       &fairway,
       {.contour = 15, .dateMode = 1},
       {{c + "20", {}},
        {c + "30", {}},
        {c + "31", {}},
        {c + "41", {}},
        {c + "32", {0}},
        {c + "50", {}},
        {c + "51", {}}}},
      {"16 m safety depth: both soundings in the zone",
       &fairway,
       {.depth = 16, .dateMode = 1},
       {{c + "30", {}}, {c + "41", {}}, {c + "32", {0, 1}}, {c + "50", {}}, {c + "51", {}}}},
      {"13 m safety height: both bridges",
       &fairway,
       {.height = 13, .dateMode = 1},
       {{c + "30", {}},
        {c + "40", {}},
        {c + "41", {}},
        {c + "32", {0}},
        {c + "50", {}},
        {c + "51", {}}}},
      {"across: land, shallow area, the drawn 10 m contour, the rock, the obstruction of "
       "unknown depth, the large restricted area",
       &across,
       {},
       {{c + "10", {}},
        {c + "21", {}},
        {c + "23", {}},
        {c + "30", {}},
        {c + "33", {}},
        {c + "51", {}}}},
      {"soundings point by point", &soundings, {}, {{c + "32", {0}}, {c + "51", {}}}},
      {"soundings as a whole (parameter 1 = 0)",
       &soundings,
       {.byPoint = 0},
       {{c + "32", {0, 1, 2}}, {c + "51", {}}}},
      {"query filter alone: every point inside",
       &soundings,
       {.filter3 = false},
       {{c + "32", {0, 1, 2}}, {c + "51", {}}}},
      {"inside the triangle's bounds but not the triangle", &besideTriangle, {}, {{c + "51", {}}}},
      {"a zone of no length over the rock", &stopped, {}, {{c + "30", {}}, {c + "51", {}}}},
  };
  // A failed search ends the test at the ASSERT, while a wrong result lets the remaining cases
  // run. The trace puts the case text into the failure message.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Found f = RunSearch(db(), *k.zone, k.settings);
    ASSERT_EQ(f.hr, S_OK);
    EXPECT_EQ(f.items, k.expected);
    EXPECT_EQ(f.dataSets, std::vector<std::string>{"XX5SAFE1"});
  }
}

TEST_F(SafetySearchTest, DataSetsSearchedAndZonesWithoutCharts) {
  // Across both cells: both are searched, the neighbour's rock is found.
  Found both = RunSearch(db(), Box(10.09, 59.045, 10.16, 59.055), {});
  ASSERT_EQ(both.hr, S_OK);
  // The order counts in this comparison: the western cell is expected first.
  EXPECT_EQ(both.dataSets, (std::vector<std::string>{"XX5SAFE1", "XX5SAFE2"}));
  EXPECT_TRUE(both.items.count("XX5SAFE2:2"));
  // Deep water only: searched, nothing found.
  Found deep = RunSearch(db(), Box(10.085, 59.07, 10.095, 59.09), {});
  // A search that meets charts but no dangers succeeds with an empty list. This must stay distinct
  // from the last case, where no cell covers the zone and the search itself fails.
  EXPECT_EQ(deep.hr, S_OK);
  EXPECT_TRUE(deep.items.empty());
  EXPECT_EQ(deep.dataSets, std::vector<std::string>{"XX5SAFE1"});
  // No coverage there.
  EXPECT_EQ(RunSearch(db(), Box(11.0, 59.0, 11.1, 59.1), {}).hr, E_NOINTERFACE);
}

TEST_F(SafetySearchTest, RefusedCallsSayWhy) {
  auto nav = ComPtr<ISafetyNavigation2>();
  ASSERT_EQ(test::CreateObject(CLSID_SafetyNavigation, ISafetyNavigation2::iid, nav),
            S_OK);
  ComPtr<IEnumSafetyItems> items;
  EXPECT_EQ(nav->Search(items.ReleaseAndGetAddressOf()), E_UNEXPECTED);  // no zone, no database
  ComPtr<IGeoDataSetIterator> it;
  EXPECT_EQ(nav->GetDataSetIterator(it.ReleaseAndGetAddressOf()), E_UNEXPECTED);
  TGeoPolygone two;
  two.add(GeoPoint{0, 0});
  two.add(GeoPoint{10, 10});
  // Two points are refused as a zone, although the five-point ring of the stopped ship, which
  // encloses no area either, is accepted.
  EXPECT_EQ(nav->SetZone(&two), E_INVALIDARG);
  ComPtr<ISafetyContourCM93v3> contour;
  ASSERT_EQ(test::CreateObject(CLSID_SafetyContour, ISafetyContourCM93v3::iid, contour),
            S_OK);
  EXPECT_EQ(contour->SetParameter(7, com::Variant::Of<VT_I4>(1)), E_INVALIDARG);
  // An unknown parameter number and a value of the wrong type give different codes. The read below
  // shows that the refused call left the old value in place.
  EXPECT_EQ(contour->SetParameter(2, com::Variant::Text("deep")), DISP_E_TYPEMISMATCH);
  com::Variant v;
  ASSERT_EQ(contour->GetParameter(2, &v), S_OK);
  EXPECT_EQ(v.As<VT_R8>(), 30.0);  // unchanged
  // NaN needs a check of its own, because every ordering comparison with it is false and a plain
  // range test written as "too small or too large" would let it pass.
  EXPECT_EQ(contour->SetSafetyContour(NAN), E_INVALIDARG);
}

// A filter of another maker is asked through the object's interface: its
// verdicts decide, a stop ends the search; the contour object answers as a
// plain query filter too.
class RockFilter final : public com::ComObject<IGeoDatabaseQueryFilter> {
 public:
  HRESULT QueryObjectVisibility(IGeoObject* object, int32_t* verdict) override {
    // Starts at 0, so an object whose class code is not delivered falls through to the exclude
    // verdict.
    int32_t code = 0;
    object->GetClassCode(&code);
    // Counted before the stop check, so the query that ends the search is included.
    ++asked;
    if (stopAtBridge && code == 11) {
      *verdict = GEOFILTER_STOP;
      return S_OK;
    }
    *verdict = code == 153 || code == 11 ? GEOFILTER_INCLUDE : GEOFILTER_EXCLUDE;
    return S_OK;
  }
  // Runs on across searches, as nothing resets it; the test reads it after the first run, before
  // the second adds to it.
  int asked = 0;
  bool stopAtBridge = false;
};

TEST_F(SafetySearchTest, OtherFiltersAndThePlainContourFilter) {
  auto nav = SafetyNavigation::Create();
  auto filter = com::MakeCom<RockFilter>();
  const TGeoPolygone fairway = Box(10.044, 59.010, 10.056, 59.095);
  // One complete search on the shared navigation object. Filter, zone and database are set again
  // for each run, and EndSearch closes one run before the next begins. No filter property is set,
  // so the verdicts of the plain query filter are all the search has to go by.
  auto run = [&] {
    std::set<std::string> names;
    EXPECT_EQ(nav->SetFilter(filter.get()), S_OK);
    EXPECT_EQ(nav->SetZone(&fairway), S_OK);
    EXPECT_EQ(nav->SelectDatabase(db()), S_OK);
    ComPtr<IEnumSafetyItems> items;
    EXPECT_EQ(nav->Search(items.ReleaseAndGetAddressOf()), S_OK);
    ComPtr<ISafetyItem> item;
    // The count pointer may be null here because one item is asked for at a time, as COM
    // enumerators allow.
    while (items && items->Next(1, item.ReleaseAndGetAddressOf(), nullptr) == S_OK) {
      ComPtr<IGeoObject> o;
      item->GetObject(o.ReleaseAndGetAddressOf());
      ObjectKey k;
      o->GetKey(&k);
      names.insert(Name(k));
    }
    nav->EndSearch();
    return names;
  };
  // Bridge 40 shows that the foreign filter decides: its clearance of 12 m keeps it out under the
  // contour object's 10 m safety height, but this filter includes it.
  EXPECT_EQ(run(), (std::set<std::string>{"XX5SAFE1:30", "XX5SAFE1:40", "XX5SAFE1:41"}));
  // More questions than the three objects found means that the filter was also asked about objects
  // it turned down.
  EXPECT_GT(filter->asked, 5);
  filter->stopAtBridge = true;
  std::set<std::string> stopped = run();
  // Only the bridges are checked, because whether the rock is listed depends on whether it was
  // reached before the stop. The search still returns S_OK when it is stopped, as the check inside
  // run requires.
  EXPECT_EQ(stopped.count("XX5SAFE1:40") + stopped.count("XX5SAFE1:41"), 0u);

  auto contour = SafetyContour::Create();
  contour->SetSafetyContour(10);
  // Asks the contour object directly, with no search around it. Only the contour is set on it, and
  // the three verdicts follow from comparing depths of 3, 12 and 20 m with 10 m.
  auto verdict = [&](uint32_t fidn) {
    ComPtr<IGeoObject> o = test::WrittenObject(db(), "XX5SAFE1", fidn);
    int32_t v = -1;
    EXPECT_EQ(contour->QueryObjectVisibility(o.get(), &v), S_OK);
    return v;
  };
  EXPECT_EQ(verdict(30), GEOFILTER_INCLUDE);  // 3 m rock
  EXPECT_EQ(verdict(31), GEOFILTER_EXCLUDE);  // 12 m wreck
  EXPECT_EQ(verdict(22), GEOFILTER_EXCLUDE);  // 20 m water
}

// A layer over a database (as a correction layer would be): only its name
// and identifier are its own; the search goes to the installed database
// behind it.
class LayerDatabase final : public com::ComObject<IGeoDatabase> {
 public:
  // Every method except GetName and GetIdentifier answers E_NOTIMPL, so a search that asked the
  // layer itself for data sets, objects or a query would fail. Finding the rock therefore proves
  // that the installed database was used.
  LayerDatabase(std::u16string name, com::Guid id) : name_(std::move(name)), id_(id) {}
  HRESULT GetTypeGuid(com::Guid*) override { return E_NOTIMPL; }
  HRESULT Open(const char16_t*) override { return E_NOTIMPL; }
  // The comma expression stores the name first and then yields S_OK as the return value.
  HRESULT GetName(std::u16string* name) override { return *name = name_, S_OK; }
  HRESULT GetIdentifier(com::Guid* id) override { return *id = id_, S_OK; }
  HRESULT GetHandle(uint32_t*) override { return E_NOTIMPL; }
  HRESULT OpenDataSet(const ObjectKey&, IGeoDataSet**) override { return E_NOTIMPL; }
  HRESULT GetObject(const ObjectKey&, IGeoObject**) override { return E_NOTIMPL; }
  HRESULT GetDataSetIterator(IGeoDataSetIterator**) override { return E_NOTIMPL; }
  HRESULT GetDataSetInfo(const ObjectKey&, com::SafeArray*) override { return E_NOTIMPL; }
  HRESULT CreateQuery(IGeoDatabaseQuery**) override { return E_NOTIMPL; }

 private:
  std::u16string name_;
  com::Guid id_;
};

TEST_F(SafetySearchTest, ALayerOverAnInstalledDatabaseIsSearchedThroughIt) {
  util::SetProgramFolder(tmp_->path());
  // Registers the suite's own store under the name the layer will report. The registration belongs
  // to the program folder set just before, so the order of these two calls matters.
  ASSERT_TRUE(RegisterInstalledDatabase({"(S57-SAFE)", *tmp_ / "db", GEODB_TYPE_DEFAULT, 1}, false));
  com::Guid id{};
  ASSERT_EQ(db()->GetIdentifier(&id), S_OK);
  // Name and identifier must both match: the name leads to the installed database and the
  // identifier confirms that it is the same store. The two refusals below each get one of the pair
  // wrong.
  auto layer = com::MakeCom<LayerDatabase>(u"(S57-SAFE)", id);
  Found f = RunSearch(layer.get(), Box(10.044, 59.010, 10.056, 59.095), {});
  EXPECT_EQ(f.hr, S_OK);
  EXPECT_TRUE(f.items.count("XX5SAFE1:30"));
  // Another store under the same name, or a name not installed: refused.
  auto nav = SafetyNavigation::Create();
  auto stranger = com::MakeCom<LayerDatabase>(u"(S57-SAFE)", com::Guid{});
  EXPECT_EQ(nav->SelectDatabase(stranger.get()), E_INVALIDARG);
  auto unknown = com::MakeCom<LayerDatabase>(u"(S57-NONE)", id);
  EXPECT_EQ(nav->SelectDatabase(unknown.get()), E_INVALIDARG);
  // The folder is deleted when the suite ends, so the setting must not outlast this test.
  util::SetProgramFolder("");
}

// A zone across 180 degrees is one outline; points on both sides are in it.
TEST(SafetyZoneShapeTest, ZonesAcross180AndOutlines) {
  // The box runs from 179.9 to -179.9, which is 0.2 degrees across the date line. Read as plain
  // numbers it would span 359.8 degrees the other way round, and the point at 0,0 would be inside;
  // the check that it is not catches that reading.
  detail::ZoneShape z;
  std::string error;
  ASSERT_TRUE(z.Set(Box(179.9, -1, -179.9, 1), &error)) << error;
  // One rectangle for each side of 180 degrees.
  EXPECT_EQ(z.coverRects().size(), 2u);
  EXPECT_TRUE(z.Contains(GeoPoint{deg2nrm(179.95), 0}));
  EXPECT_TRUE(z.Contains(GeoPoint{deg2nrm(-179.95), 0}));
  EXPECT_TRUE(z.Contains(GeoPoint{deg2nrm(179.9), 0}));  // on the outline
  EXPECT_FALSE(z.Contains(GeoPoint{deg2nrm(179.8), 0}));
  EXPECT_FALSE(z.Contains(GeoPoint{0, 0}));
  // A line passing through without a point inside.
  std::vector<GeoPoint> line{{deg2nrm(179.95), deg2nrm(-2)}, {deg2nrm(-179.95), deg2nrm(2)}};
  // Both ends lie at 2 degrees of latitude, beyond the zone's 1 degree, but the line crosses the
  // equator at 180 degrees, in the middle of the zone. Testing the points alone would miss it.
  EXPECT_TRUE(z.MeetsLine(line));
  // Edges of 100 degrees each, 200 degrees in all: refused.
  TGeoPolygone wide;
  for (auto [x, y] :
       {std::pair{-100.0, 0.0}, {0.0, 0.0}, {100.0, 0.0}, {100.0, 1.0}, {-100.0, 1.0}})
    wide.add(GeoPoint{deg2nrm(x), deg2nrm(y)});
  EXPECT_FALSE(z.Set(wide, &error));
  EXPECT_NE(error.find("wider than 180"), std::string::npos) << error;

  std::vector<std::vector<GeoPoint>> rings;
  // Both lists end before the data they announce. The message has to name the polygon where
  // reading failed, and for the first list the ring as well.
  EXPECT_FALSE(detail::ReadCoverageRings(std::vector<int32_t>{1, 0, 5, 1, 2}, rings, &error));
  EXPECT_NE(error.find("polygon 1 outer ring"), std::string::npos) << error;
  EXPECT_FALSE(detail::ReadCoverageRings(std::vector<int32_t>{2, 0, 1, 3, 4}, rings, &error));
  EXPECT_NE(error.find("polygon 2"), std::string::npos) << error;
}

// --- The NOAA cell against GDAL/OGR with GEOS --------------------------------

// The rules of ISafetyNavigation.h over OGR features.
struct OgrRules {
  // Must stay in this order: the NOAA test fills the three by position as contour, height, depth.
  double contour = 10, height = 10, depth = 10;

  // An absent column and an unset field both give no value, so a missing depth stays distinct from
  // a depth of 0 and each rule can choose its own fallback.
  static std::optional<double> Real(OGRFeature& f, const char* field) {
    int i = f.GetFieldIndex(field);
    if (i < 0 || !f.IsFieldSetAndNotNull(i)) return std::nullopt;
    return f.GetFieldAsDouble(i);
  }
  // Missing values become 0, which matches none of the category numbers the rules test for.
  static int Int(OGRFeature& f, const char* field) {
    int i = f.GetFieldIndex(field);
    return i < 0 || !f.IsFieldSetAndNotNull(i) ? 0 : f.GetFieldAsInteger(i);
  }
};

// OGR hands out the feature number as a signed integer. The cast brings large ones back to the
// unsigned form that LongNameText prints; -1, for example, becomes 4294967295.
std::string OgrName(OGRFeature& f) {
  return std::to_string(f.GetFieldAsInteger("AGEN")) + "/" +
         std::to_string(static_cast<uint32_t>(f.GetFieldAsInteger("FIDN"))) + "/" +
         std::to_string(f.GetFieldAsInteger("FIDS"));
}

// Works out the dangers a second time with OGR geometry and none of the search code, in the form
// of Found::byLongName. It has no rule for dates, so it matches only searches run with date mode
// 0.
std::map<std::string, std::vector<int32_t>> OgrDangers(const std::string& path,
                                                       const TGeoPolygone& zone,
                                                       const OgrRules& r) {
  std::map<std::string, std::vector<int32_t>> out;
  // Multipoints must not be split: a sounding object then stays one feature, and the position of a
  // point in it is the index that the search reports. The list ends with a null pointer, as GDAL
  // requires.
  const char* options[] = {"UPDATES=APPLY", "SPLIT_MULTIPOINT=OFF",  "ADD_SOUNDG_DEPTH=OFF",
                           "LNAM_REFS=ON",  "RETURN_PRIMITIVES=OFF", "RETURN_LINKAGES=OFF",
                           nullptr};
  GDALDatasetUniquePtr ds(GDALDataset::Open(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY,
                                            nullptr, options, nullptr));
  if (!ds) {
    // ADD_FAILURE is used because the ASSERT macros return without a value and so cannot stand in
    // a function that returns a map.
    ADD_FAILURE() << "OGR cannot open " << path;
    return out;
  }
  OGRPolygon poly;
  auto* ring = new OGRLinearRing;
  // The zone is stored in normalised units, while OGR gives S-57 positions in degrees, so each
  // point is converted back.
  for (const GeoPoint& p : zone.points()) ring->addPoint(nrm2deg(p.x), nrm2deg(p.y));
  // The polygon takes ownership of the ring, so it must not be deleted here.
  poly.addRingDirectly(ring);
  OGREnvelope env;
  poly.getEnvelope(&env);
  const std::set<std::string> hazard = {
      "BCNCAR", "BCNISD", "BCNLAT", "BCNSAW", "BCNSPP", "BRIDGE", "BOYCAR", "BOYINB", "BOYISD",
      "BOYLAT", "BOYSAW", "BOYSPP", "CBLOHD", "CONVYR", "DAYMAR", "FSHFAC", "ICEARE", "LITFLT",
      "LITVES", "LOGPON", "MORFAC", "OFSPLF", "OILBAR", "PILPNT", "PIPOHD", "PYLONS", "NEWOBJ"};
  const std::set<std::string> areas = {"ACHARE", "CTNARE", "ISTZNE", "MARCUL", "MIPARE", "OSPARE",
                                       "RESARE", "SPLARE", "SUBTLN", "TESARE", "TSEZNE"};
  // These four classes also stand in the hazard list, but the clearance rule is tested before it,
  // so for them the clearance decides.
  const std::set<std::string> overhead = {"BRIDGE", "CBLOHD", "CONVYR", "PIPOHD"};

  // The contour drawn: contour values of the objects whose envelope meets
  // the zone's (envelopes alone: OGR's rectangle filter is finer).
  std::vector<double> values;
  for (const char* layer : {"DEPCNT", "DEPARE", "DRGARE"}) {
    OGRLayer* l = ds->GetLayerByName(layer);
    if (!l) continue;
    l->SetSpatialFilter(nullptr);
    for (auto& f : *l) {
      OGRGeometry* g = f->GetGeometryRef();
      if (!g) continue;
      OGREnvelope e;
      g->getEnvelope(&e);
      if (!e.Intersects(env)) continue;
      // Not every layer has all three columns; Real passes over those that are missing.
      for (const char* field : {"VALDCO", "DRVAL1", "DRVAL2"})
        if (auto v = OgrRules::Real(*f, field)) values.push_back(*v);
    }
  }
  // Picks the smallest charted value that is not below the wanted contour. With 15 wanted and 10
  // and 20 charted, 10 is skipped and 20 is drawn; with nothing deep enough, the wanted value
  // stands. The flag is needed because the start value is the wanted contour itself, and a deeper
  // first value would not compare as smaller.
  double drawn = r.contour;
  bool any = false;
  for (double v : values)
    if (v >= r.contour - 1e-9 && (!any || v < drawn)) drawn = v, any = true;

  for (OGRLayer* layer : ds->GetLayers()) {
    std::string cls = layer->GetName();
    // The rectangle only narrows the features read; the exact test against the polygon follows for
    // each one.
    layer->SetSpatialFilterRect(env.MinX, env.MinY, env.MaxX, env.MaxY);
    for (auto& f : *layer) {
      OGRGeometry* g = f->GetGeometryRef();
      if (!g || !g->Intersects(&poly)) continue;
      bool danger = false;
      std::vector<int32_t> indices;
      if (cls == "DEPARE" || cls == "DRGARE") {
        // An area without a minimum depth counts as -1 and so is a danger at any contour used
        // here. The limit is the drawn contour, not the wanted one, and an area that starts
        // exactly at it is not a danger.
        danger = OgrRules::Real(*f, "DRVAL1").value_or(-1) < drawn;
      } else if (cls == "LNDARE") {
        danger = true;
      } else if (cls == "DEPCNT") {
        auto v = OgrRules::Real(*f, "VALDCO");
        danger = v && std::fabs(*v - drawn) < 1e-6;
      } else if (cls == "UWTROC" || cls == "WRECKS" || cls == "OBSTRN") {
        int watlev = OgrRules::Int(*f, "WATLEV"), catwrk = OgrRules::Int(*f, "CATWRK");
        bool above =
            watlev == 1 || watlev == 2 || (cls == "WRECKS" && (catwrk == 4 || catwrk == 5));
        // An unknown depth counts as 0 and makes the object a danger, except for wrecks of
        // category 1, which get 20.1 m and so pass at the 10 and 15 m contours. The comparison
        // uses the wanted contour, unlike the depth areas: with 15 wanted and 20 drawn, a 17 m
        // wreck is no danger but an area starting at 17 m is.
        double d = OgrRules::Real(*f, "VALSOU").value_or(cls == "WRECKS" && catwrk == 1 ? 20.1 : 0);
        danger = above || d < r.contour;
      } else if (cls == "SOUNDG") {
        auto* mp = g->toMultiPoint();
        for (int i = 0; i < mp->getNumGeometries(); ++i) {
          const OGRPoint* p = mp->getGeometryRef(i);
          // The index counts all points of the object, including those outside the zone, so a lone
          // hit on the third point is reported as 2.
          if (p->Intersects(&poly) && p->getZ() < r.depth) indices.push_back(i);
        }
        danger = !indices.empty();
      } else if (overhead.count(cls)) {
        // The first clearance that is set wins, in the order of the list. A structure without any
        // stated clearance counts as a danger.
        std::optional<double> clearance;
        for (const char* field : {"VERCSA", "VERCLR", "VERCCL", "VERCOP"})
          if (!clearance) clearance = OgrRules::Real(*f, field);
        danger = !clearance || *clearance < r.height;
      } else {
        danger = hazard.count(cls) || areas.count(cls);
      }
      if (danger) out[OgrName(*f)] = indices;
    }
  }
  return out;
}

TEST(SafetySearchNoaaTest, ChannelPolygonFindsWhatOgrFinds) {
  std::string folder = test::NoaaCellFolder();
  if (folder.empty()) GTEST_SKIP() << "NOAA test cell not present";
  test::TempFolder tmp;
  const std::string cell = folder + "/US4MD81M.000";
  auto db = test::ImportedDatabase(tmp / "db", "(S57-NOAA)", {cell});
  ASSERT_TRUE(db);
  // The drivers have to be registered before OgrDangers opens the cell.
  GDALAllRegister();

  // Along the ship channel, 1 NM wide, about 8 NM long.
  TGeoPolygone channel;
  for (auto [x, y] : {std::pair{-76.412, 38.83},
                      {-76.394, 38.83},
                      {-76.397, 38.96},
                      {-76.415, 38.96},
                      {-76.412, 38.83}})
    channel.add(GeoPoint{deg2nrm(x), deg2nrm(y)});
  for (double contour : {10.0, 15.0}) {
    SCOPED_TRACE(contour);
    // Depth follows the contour in both runs, and the same three numbers go to OgrRules below; a
    // change to one has to be made in the other.
    Settings s{.contour = contour, .height = 20, .depth = contour};
    Found ours = RunSearch(db->geoDatabase(), channel, s);
    ASSERT_EQ(ours.hr, S_OK);
    auto ogr = OgrDangers(cell, channel, OgrRules{contour, 20, contour});
    // Keeps the comparison meaningful: two empty or nearly empty maps would agree without showing
    // anything.
    EXPECT_GT(ogr.size(), 5u);
    EXPECT_EQ(ours.byLongName, ogr);
  }
}

}  // namespace
}  // namespace kovren::zeza

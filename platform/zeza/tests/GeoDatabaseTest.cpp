// The chart database through its interfaces: dataset iterators, records and
// properties, objects, queries with filters, handles, and consistency with a
// second opening and concurrent threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <set>
#include <thread>

#include "platform/util/ByteReader.h"
#include "platform/zeza/GeoCover.h"
#include "platform/zeza/GeoDatabase.h"
#include "platform/zeza/GeoDatabaseQuery.h"
#include "platform/zeza/GeoKeys.h"
#include "platform/zeza/Geodesy.h"
#include "platform/zeza/IEnumGeoObjectRelations.h"
#include "platform/zeza/IGeoAttribute.h"
#include "platform/zeza/IGeoDataSet.h"
#include "platform/zeza/IGeoDataSetIterator.h"
#include "platform/zeza/IGeoDatabaseQuery.h"
#include "platform/zeza/IGeoDatabaseQueryFilter.h"
#include "platform/zeza/IGeoObject.h"
#include "platform/zeza/IGeoObjectIterator.h"
#include "platform/zeza/IGeoProperties.h"
#include "platform/zeza/ObjectEntry.h"
#include "platform/zeza/S57Import.h"
#include "platform/zeza/tests/ChartTestSupport.h"
#include "platform/zeza/tools/S57CellWriter.h"

namespace kovren::zeza {
namespace {

using com::ComPtr;

// A coastal cell beside the sample and a small cell across 180 degrees.
constexpr const char* kCoastal =
    "cell XX3COAS1 scale=200000 usage=3 edition=4 issue=20231110\n"
    "M_COVR area 10.40,58.90 10.80,58.90 10.80,59.20 10.40,59.20 CATCOV=1 id=1\n"
    "LNDARE area 10.40,59.15 10.50,59.15 10.50,59.20 10.40,59.20 id=2\n"
    "SLCONS point 10.45,59.14 id=3\n"
    "OBSTRN point 10.55,59.00 VALSOU=12 SCAMIN=90000 id=4\n";
constexpr const char* kAcross180 =
    "cell XX4FAR01 scale=90000 usage=4\n"
    "M_COVR area 179.9,-17.0 -179.9,-17.0 -179.9,-16.9 179.9,-16.9 CATCOV=1 id=1\n"
    "UWTROC point 179.95,-16.95 VALSOU=2 WATLEV=3 id=2\n";

using test::WrittenObjectKey;

// Takes the edges in degrees, in the order west, south, east, north, and turns them into the
// normalized integers the database compares. West may be greater than east: CoverDeg(179.0, -17.5,
// -179.0, -16.5) is a box two degrees wide across 180 degrees, not one running round the rest of
// the world.
GeoCover CoverDeg(double west, double south, double east, double north) {
  GeoCover c;
  GeoRect r{deg2nrm(west), deg2nrm(south), deg2nrm(east), deg2nrm(north)};
  GeoCover__asn_GeoRect(&c, &r);
  return c;
}

// One database of three cells is built once and shared by the tests of the suite, so a test must
// not change what is stored in it. Tests that import cells or write files do so in a TempFolder of
// their own. The expected counts (18, 4 and 2 objects) depend on these three cells and no others.
class GeoDatabaseTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    tmp_ = new test::TempFolder;
    // The order of the descriptions fixes the order of cells_: cells_[0] is the sample (XX5DEMO1)
    // and cells_[1] the coastal cell (XX3COAS1). Later tests import by these indexes into
    // databases of their own, so a new description belongs at the end of the list.
    db_ = new ComPtr<GeoDatabase>(test::DatabaseOfCells(
        tmp_->path(), "(S57-TEST)", {test::SampleDescription(), kCoastal, kAcross180}, &cells_));
    ASSERT_TRUE(*db_);
  }
  // The fixture's reference to the database is dropped before the folder object, because the
  // store's files lie in that folder.
  static void TearDownTestSuite() {
    delete db_;
    delete tmp_;
    cells_.clear();
  }

  // Borrowed pointer: callers do not release it. Pointers filled in through out parameters, as by
  // GetDatabase, do carry a reference and have to be released.
  IGeoDatabase* db() { return (*db_)->geoDatabase(); }

  // Walks from the current position, not from the start, and leaves the iterator at its end, so a
  // second walk needs a Reset or a new selection first. The call that finds nothing left must also
  // report 0 fetched, which is checked after the loop.
  std::vector<std::string> WalkNames(IGeoDataSetIterator* it) {
    std::vector<std::string> names;
    ObjectKey k;
    uint32_t fetched = 0;
    while (it->NextKeys(1, &k, &fetched) == S_OK) names.push_back(DataSetNameOf(k));
    EXPECT_EQ(fetched, 0u);
    return names;
  }

  // fidn is the id= number in the cell's description: Object("XX3COAS1", 3) is the SLCONS point.
  // Tests check the result before use where a failed lookup would otherwise be dereferenced.
  ComPtr<IGeoObject> Object(const char* cell, uint32_t fidn) { return test::WrittenObject(db(), cell, fidn); }

  static test::TempFolder* tmp_;
  static ComPtr<GeoDatabase>* db_;
  static std::vector<std::string> cells_;
};

test::TempFolder* GeoDatabaseTest::tmp_ = nullptr;
ComPtr<GeoDatabase>* GeoDatabaseTest::db_ = nullptr;
std::vector<std::string> GeoDatabaseTest::cells_;

TEST_F(GeoDatabaseTest, DataSetIteratorWalksSkipsResetsAndClones) {
  ComPtr<IGeoDataSetIterator> it;
  ASSERT_EQ(db()->GetDataSetIterator(it.ReleaseAndGetAddressOf()), S_OK);
  // The names come sorted, although the cells were handed over with the sample first.
  EXPECT_EQ(WalkNames(it.get()), (std::vector<std::string>{"XX3COAS1", "XX4FAR01", "XX5DEMO1"}));

  ObjectKey keys[2];
  // Starts at a value no call here can return, so that the 2 below shows the count was really
  // written.
  uint32_t fetched = 9;
  ASSERT_EQ(it->Reset(), S_OK);
  EXPECT_EQ(it->NextKeys(2, keys, &fetched), S_OK);
  EXPECT_EQ(fetched, 2u);
  // Of three datasets two are already taken, so a request for two gives one and S_FALSE. A partial
  // result therefore comes with S_FALSE, and callers have to look at fetched before they discard
  // the array.
  EXPECT_EQ(it->NextKeys(2, keys, &fetched), S_FALSE);
  EXPECT_EQ(fetched, 1u);
  EXPECT_EQ(DataSetNameOf(keys[0]), "XX5DEMO1");
  EXPECT_EQ(it->Reset(), S_OK);
  // Skipping exactly to the end (3 of 3) is still S_OK; only going past it (4 of 3) is S_FALSE,
  // and that leaves the iterator at the end. The count pointer may be null, as in the next call.
  EXPECT_EQ(it->Skip(3), S_OK);
  EXPECT_EQ(it->NextKeys(1, keys, nullptr), S_FALSE);
  EXPECT_EQ(it->Reset(), S_OK);
  EXPECT_EQ(it->Skip(4), S_FALSE);
  EXPECT_EQ(it->NextKeys(1, keys, &fetched), S_FALSE);

  // A clone made at position 1 goes on from there, on its own.
  EXPECT_EQ(it->Reset(), S_OK);
  EXPECT_EQ(it->Skip(1), S_OK);
  ComPtr<IGeoDataSetIterator> clone;
  ASSERT_EQ(it->Clone(clone.ReleaseAndGetAddressOf()), S_OK);
  // Moves the original from 1 to 3, its end, before the clone is walked. If the two shared a
  // position, the clone would give no names.
  EXPECT_EQ(it->Skip(2), S_OK);
  EXPECT_EQ(WalkNames(clone.get()), (std::vector<std::string>{"XX4FAR01", "XX5DEMO1"}));

  // Next opens the datasets.
  EXPECT_EQ(it->Reset(), S_OK);
  // Next hands out one reference for each pointer it fills, and a plain array does not release
  // them, hence the loop below.
  IGeoDataSet* sets[3] = {};
  EXPECT_EQ(it->Next(3, sets, &fetched), S_OK);
  EXPECT_EQ(fetched, 3u);
  std::u16string name;
  EXPECT_EQ(sets[2]->GetName(&name), S_OK);
  EXPECT_EQ(name, u"XX5DEMO1");
  IGeoDatabase* owner = nullptr;
  EXPECT_EQ(sets[2]->GetDatabase(&owner), S_OK);
  EXPECT_EQ(owner, db());
  owner->Release();
  for (IGeoDataSet* s : sets) s->Release();

  IGeoDatabase* itsDb = nullptr;
  EXPECT_EQ(it->GetDatabase(&itsDb), S_OK);
  EXPECT_EQ(itsDb, db());
  itsDb->Release();
}

TEST_F(GeoDatabaseTest, DataSetIteratorSelectsByCoverScaleAndType) {
  ComPtr<IGeoDataSetIterator> it;
  ASSERT_EQ(db()->GetDataSetIterator(it.ReleaseAndGetAddressOf()), S_OK);
  struct Case {
    GeoCover cover;
    // Both bounds refer to the compilation scale number, 22000 for the sample and 200000 for the
    // coastal cell. So 0 to 100000 keeps the sample alone, and 100000 to 200000 keeps the coastal
    // cell alone, which also shows that the upper bound is inclusive.
    uint32_t minScale, maxScale;
    std::vector<std::string> names;
  } cases[] = {
      {CoverDeg(10.62, 59.07, 10.63, 59.08), 0, 0xFFFFFFFF, {"XX3COAS1", "XX5DEMO1"}},
      {CoverDeg(10.62, 59.07, 10.63, 59.08), 0, 100000, {"XX5DEMO1"}},
      {CoverDeg(10.62, 59.07, 10.63, 59.08), 100000, 200000, {"XX3COAS1"}},
      {CoverDeg(10.42, 58.95, 10.45, 58.96), 0, 0xFFFFFFFF, {"XX3COAS1"}},
      {CoverDeg(20, 20, 21, 21), 0, 0xFFFFFFFF, {}},
      // Across 180 degrees, from either side.
      {CoverDeg(179.0, -17.5, -179.0, -16.5), 0, 0xFFFFFFFF, {"XX4FAR01"}},
      {CoverDeg(-179.95, -16.96, -179.91, -16.94), 0, 0xFFFFFFFF, {"XX4FAR01"}},
      {CoverDeg(179.91, -16.96, 179.95, -16.94), 0, 0xFFFFFFFF, {"XX4FAR01"}},
  };
  for (const Case& c : cases) {
    // Select builds a new list and starts at its beginning, so no Reset is needed although the
    // walk of the case before ended at the end.
    ASSERT_EQ(it->Select(&c.cover, c.minScale, c.maxScale), S_OK);
    EXPECT_EQ(WalkNames(it.get()), c.names);
  }
  // A null cover lifts the restriction to an area, so that the results below depend on property 4
  // alone. The value 189 leaves none of the three datasets and 0 gives all of them; an empty
  // variant is accepted too, while another id or a text value is refused.
  ASSERT_EQ(it->Select(nullptr, 0, 0xFFFFFFFF), S_OK);
  auto props = it.As<IGeoProperties>();
  ASSERT_TRUE(props);
  EXPECT_EQ(props->SetProperty(4, com::Variant::Of<VT_I4>(189)), S_OK);
  EXPECT_EQ(WalkNames(it.get()), std::vector<std::string>{});
  EXPECT_EQ(props->SetProperty(4, com::Variant::Of<VT_I4>(0)), S_OK);
  EXPECT_EQ(WalkNames(it.get()).size(), 3u);
  EXPECT_EQ(props->SetProperty(4, com::Variant()), S_OK);
  EXPECT_EQ(props->SetProperty(5, com::Variant::Of<VT_I4>(0)), E_INVALIDARG);
  EXPECT_EQ(props->SetProperty(4, com::Variant::Text("x")), DISP_E_TYPEMISMATCH);
}

TEST_F(GeoDatabaseTest, DataSetRecordsHeadersAndProperties) {
  com::SafeArray record;
  ASSERT_EQ(db()->GetDataSetInfo(DataSetKey("XX3COAS1"), &record), S_OK);
  EXPECT_EQ(record.vt(), VT_UI1);
  ASSERT_EQ(record.size(), 576u);
  // FromBytes can refuse a record, so the result is checked before its fields are read. The
  // description of this cell has no title, and the record gives the cell's name in its place.
  auto info =
      DatasetInfo::FromBytes(std::span(static_cast<const uint8_t*>(record.data()), record.size()));
  ASSERT_TRUE(info);
  EXPECT_EQ(info->scale, 200000u);
  EXPECT_EQ(info->band, 3);
  EXPECT_EQ(info->edition, 4);
  EXPECT_EQ(info->intendedUsage, 3);
  EXPECT_EQ(info->title, "XX3COAS1");
  EXPECT_EQ(db()->GetDataSetInfo(DataSetKey("NOSUCH00"), &record), E_INVALIDARG);
  // An object's key and a key with the name in its first half find it too.
  EXPECT_EQ(db()->GetDataSetInfo(WrittenObjectKey("XX3COAS1", 2), &record), S_OK);
  ObjectKey firstHalf;
  std::memcpy(firstHalf.bytes.data(), "XX3COAS1", 8);
  EXPECT_EQ(db()->GetDataSetInfo(firstHalf, &record), S_OK);

  ComPtr<IGeoDataSet> ds;
  ASSERT_EQ(db()->OpenDataSet(DataSetKey("XX5DEMO1"), ds.ReleaseAndGetAddressOf()), S_OK);
  ObjectKey key;
  EXPECT_EQ(ds->GetKey(&key), S_OK);
  EXPECT_EQ(key, DataSetKey("XX5DEMO1"));
  uint32_t scale = 0;
  EXPECT_EQ(ds->GetCompilationScale(&scale), S_OK);
  EXPECT_EQ(scale, 22000u);
  com::Variant description;
  EXPECT_EQ(ds->GetDescription(&description), S_OK);
  EXPECT_EQ(description.vt(), VT_ARRAY | VT_UI1);
  ASSERT_NE(description.array(), nullptr);
  EXPECT_EQ(util::GetU32le(static_cast<const uint8_t*>(description.array()->data()) + 56), 0u);

  com::Variant header;
  ASSERT_EQ(ds->GetHeader(&header), S_OK);
  ASSERT_EQ(header.vt(), VT_ARRAY | VT_VARIANT);
  com::Variant element;
  // GetElement takes an array with one index for each dimension; the header has a single
  // dimension, so one number is enough.
  int32_t two[] = {2}, twelve[] = {12};
  ASSERT_EQ(header.array()->GetElement(two, element), S_OK);
  EXPECT_EQ(*element.text(), "XX5DEMO1");
  ASSERT_EQ(header.array()->GetElement(twelve, element), S_OK);
  EXPECT_EQ(element.vt(), VT_I2);

  com::Variant v;
  // Each property is read from the opened dataset and again by key through IGeoDatabase2, and the
  // variant type must be the same both ways. The values are compared as doubles, so that signed
  // and unsigned integers and a VT_DATE, which is a count of days, fit in one table.
  struct Case {
    int32_t id;
    VARTYPE vt;
    double value;
  } cases[] = {{257, VT_I4, 0}, {261, VT_I4, -1}, {2, VT_UI4, 1},
               {4, VT_I4, 0},   {258, VT_I4, 0},  {260, VT_DATE, 45352}};
  auto ds2 = ComPtr<IGeoDatabase>(db()).As<IGeoDatabase2>();
  ASSERT_TRUE(ds2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    ASSERT_EQ(ds->GetProperty(c.id, &v), S_OK);
    EXPECT_EQ(v.vt(), c.vt);
    EXPECT_EQ(*v.As<VT_R8>(), c.value);
    com::Variant byKey;
    ASSERT_EQ(ds2->GetDataSetProperty(DataSetKey("XX5DEMO1"), c.id, &byKey), S_OK);
    EXPECT_EQ(byKey.vt(), c.vt);
  }
  ASSERT_EQ(ds->GetProperty(13, &v), S_OK);
  ASSERT_EQ(v.vt(), VT_ARRAY | VT_I4);
  EXPECT_EQ(v.array()->size(), 13u);
  EXPECT_EQ(ds->GetProperty(999, &v), E_INVALIDARG);
  EXPECT_EQ(ds2->GetDataSetProperty(DataSetKey("NOSUCH00"), 257, &v), E_INVALIDARG);

  auto props = ComPtr<IGeoDatabase>(db()).As<IGeoDatabaseProperties>();
  ASSERT_TRUE(props);
  ASSERT_EQ(props->GetProperty(GEODB_PROP_SEPARATE_QUERIES, &v), S_OK);
  EXPECT_EQ(v.vt(), VT_UI4);

  ComPtr<IGeoObjectIterator> cover;
  ASSERT_EQ(ds->GetCoverageObjects(cover.ReleaseAndGetAddressOf()), S_OK);
  IGeoObject* o[2] = {};
  uint32_t fetched = 0;
  // Asks for one more than expected: S_FALSE with one fetched shows that the dataset has exactly
  // one coverage object.
  EXPECT_EQ(cover->Next(2, o, &fetched), S_FALSE);
  ASSERT_EQ(fetched, 1u);
  int32_t code = 0;
  o[0]->GetClassCode(&code);
  EXPECT_EQ(code, 302);
  o[0]->Release();
}

TEST_F(GeoDatabaseTest, ObjectsGiveKeysGeometryAttributesAndRelations) {
  ComPtr<IGeoObject> wreck = Object("XX5DEMO1", 40);
  ASSERT_TRUE(wreck);
  ObjectKey key;
  EXPECT_EQ(wreck->GetKey(&key), S_OK);
  EXPECT_EQ(key, WrittenObjectKey("XX5DEMO1", 40));
  int32_t code = 0, kind = 0;
  EXPECT_EQ(wreck->GetClassCode(&code), S_OK);
  EXPECT_EQ(code, 159);
  std::u16string acronym;
  EXPECT_EQ(wreck->GetClassAcronym(&acronym), S_OK);
  EXPECT_EQ(acronym, u"WRECKS");
  EXPECT_EQ(wreck->GetGeometryKind(&kind), S_OK);
  EXPECT_EQ(kind, GEOKIND_POINT);

  com::SafeArray coords;
  ASSERT_EQ(wreck->GetCoordinates(&coords), S_OK);
  EXPECT_EQ(coords.vt(), VT_I4);
  ASSERT_EQ(coords.size(), 2u);
  // Longitude comes first, then latitude, both as normalized integers. A point has one such pair,
  // hence the size of 2 above.
  const int32_t* xy = static_cast<const int32_t*>(coords.data());
  EXPECT_EQ(xy[0], deg2nrm(10.662));
  EXPECT_EQ(xy[1], deg2nrm(59.088));
  com::SafeArray block;
  ASSERT_EQ(wreck->GetGeometryBlock(&block), S_OK);
  EXPECT_EQ(block.vt(), VT_UI1);
  // For this point the block starts with two little-endian 32-bit numbers, 0 and 1, followed by
  // the 16 bytes of the object's key at offset 8. The first coordinate therefore begins at 8 + 16
  // = 24.
  const uint8_t* b = static_cast<const uint8_t*>(block.data());
  EXPECT_EQ(util::GetU32le(b), 0u);
  EXPECT_EQ(util::GetU32le(b + 4), 1u);
  EXPECT_EQ(std::memcmp(b + 8, key.bytes.data(), 16), 0);
  EXPECT_EQ(static_cast<int32_t>(util::GetU32le(b + 24)), deg2nrm(10.662));
  GeoRect bounds;
  EXPECT_EQ(wreck->GetBounds(&bounds), S_OK);
  EXPECT_EQ(bounds.west, bounds.east);

  ComPtr<IGeoAttribute> valsou;
  ASSERT_EQ(wreck->GetAttribute(179, valsou.ReleaseAndGetAddressOf()), S_OK);
  com::Variant v;
  EXPECT_EQ(valsou->GetValue(&v), S_OK);
  EXPECT_EQ(*v.Get<VT_R8>(), 3.5);
  // The wreck has no attribute 116. ReleaseAndGetAddressOf has already let go of the one held for
  // 179, so the empty pointer afterwards shows that the failing call put nothing in its place.
  EXPECT_EQ(wreck->GetAttribute(116, valsou.ReleaseAndGetAddressOf()), E_FAIL);
  EXPECT_FALSE(valsou);
  ComPtr<IEnumGeoAttributes> attrs;
  ASSERT_EQ(wreck->GetAttributes(attrs.ReleaseAndGetAddressOf()), S_OK);
  const std::vector<int32_t> codes = test::EachNext<IGeoAttribute>(attrs.get(), [](IGeoAttribute* a) {
    int32_t c;
    a->GetCode(&c);
    return c;
  });
  EXPECT_EQ(codes, (std::vector<int32_t>{71, 179, 187}));  // CATWRK, VALSOU, WATLEV
  // The walk above used up the enumerator, so it is rewound first; with three attributes a skip of
  // five runs past the end.
  EXPECT_EQ(attrs->Reset(), S_OK);
  EXPECT_EQ(attrs->Skip(5), S_FALSE);
  ASSERT_EQ(wreck->GetProperty(0, &v), S_OK);
  EXPECT_EQ(v.vt(), VT_UI4);
  EXPECT_EQ(*v.Get<VT_UI4>(), 0u);
  EXPECT_EQ(wreck->GetProperty(1, &v), E_INVALIDARG);

  ComPtr<IGeoObject> bare = Object("XX3COAS1", 3);
  // An object without attributes answers with an error, not with an empty enumerator. Relations
  // differ: for the light below, which has no parts, GetRelations succeeds and the enumerator is
  // simply empty.
  EXPECT_EQ(bare->GetAttributes(attrs.ReleaseAndGetAddressOf()), E_NOINTERFACE);
  ComPtr<IGeoObject> noMaster;
  EXPECT_EQ(bare->GetMaster(noMaster.ReleaseAndGetAddressOf()), E_FAIL);

  // The light's master is the beacon, whose parts are the three lights.
  ComPtr<IGeoObject> light = Object("XX5DEMO1", 61);
  ComPtr<IGeoObject> master;
  ASSERT_EQ(light->GetMaster(master.ReleaseAndGetAddressOf()), S_OK);
  master->GetKey(&key);
  EXPECT_EQ(key, WrittenObjectKey("XX5DEMO1", 63));
  ComPtr<IEnumGeoObjectRelations> parts;
  ASSERT_EQ(master->GetRelations(parts.ReleaseAndGetAddressOf()), S_OK);
  IGeoObject* lights[4] = {};
  uint32_t fetched = 0;
  EXPECT_EQ(parts->Next(4, lights, &fetched), S_FALSE);
  ASSERT_EQ(fetched, 3u);
  for (uint32_t i = 0; i < fetched; ++i) {
    lights[i]->GetKey(&key);
    EXPECT_EQ(key, WrittenObjectKey("XX5DEMO1", 60 + i));
    lights[i]->Release();
  }
  ComPtr<IEnumGeoObjectRelations> none;
  ASSERT_EQ(light->GetRelations(none.ReleaseAndGetAddressOf()), S_OK);
  EXPECT_EQ(none->Next(1, lights, &fetched), S_FALSE);

  ComPtr<IGeoDataSet> ds;
  ASSERT_EQ(light->GetDataSet(ds.ReleaseAndGetAddressOf()), S_OK);
  ds->GetKey(&key);
  EXPECT_EQ(key, DataSetKey("XX5DEMO1"));
  ComPtr<IGeoObject> missing;
  EXPECT_EQ(db()->GetObject(WrittenObjectKey("XX5DEMO1", 41), missing.ReleaseAndGetAddressOf()),
            E_INVALIDARG);  // deleted by the update
}

TEST_F(GeoDatabaseTest, ObjectIteratorWalksADataSet) {
  ComPtr<IGeoDataSet> ds;
  ASSERT_EQ(db()->OpenDataSet(DataSetKey("XX5DEMO1"), ds.ReleaseAndGetAddressOf()), S_OK);
  ComPtr<IGeoObjectIterator> it;
  ASSERT_EQ(ds->GetObjectIterator(it.ReleaseAndGetAddressOf()), S_OK);
  std::vector<ObjectKey> keys;
  ObjectKey k;
  while (it->NextKeys(1, &k, nullptr) == S_OK) keys.push_back(k);
  EXPECT_EQ(keys.size(), 18u);
  std::set<ObjectKey> unique(keys.begin(), keys.end());
  EXPECT_EQ(unique.size(), keys.size());
  EXPECT_EQ(it->Reset(), S_OK);
  // Leaves one of the 18 objects. The clone is made before the original takes that object, so both
  // must give it, and it must equal the last key of the first walk, which shows that the order
  // holds across a Reset.
  EXPECT_EQ(it->Skip(17), S_OK);
  ComPtr<IGeoObjectIterator> clone;
  ASSERT_EQ(it->Clone(clone.ReleaseAndGetAddressOf()), S_OK);
  IGeoObject* objs[2] = {};
  uint32_t fetched = 0;
  EXPECT_EQ(it->Next(2, objs, &fetched), S_FALSE);
  ASSERT_EQ(fetched, 1u);
  objs[0]->GetKey(&k);
  EXPECT_EQ(k, keys.back());
  objs[0]->Release();
  EXPECT_EQ(clone->NextKeys(1, &k, &fetched), S_OK);
  EXPECT_EQ(k, keys.back());
  EXPECT_EQ(clone->Skip(1), S_FALSE);
}

// A filter that counts the objects it sees, excludes a class and stops
// after a number of them.
class TestFilter final : public com::ComObject<IGeoDatabaseQueryFilter> {
 public:
  int32_t excludeClass = -1;
  int stopAfter = 0;
  int seen = 0;
  // The stop is decided before the class is looked at, and the object that triggers it is counted
  // but not returned. With stopAfter at 2, the third call answers GEOFILTER_STOP, so seen ends at
  // 3 while two objects come out. A stopAfter of 0 turns stopping off.
  HRESULT QueryObjectVisibility(IGeoObject* object, int32_t* verdict) override {
    ++seen;
    int32_t code = 0;
    object->GetClassCode(&code);
    if (stopAfter && seen > stopAfter)
      *verdict = GEOFILTER_STOP;
    else
      *verdict = code == excludeClass ? GEOFILTER_EXCLUDE : GEOFILTER_INCLUDE;
    return S_OK;
  }
};

// Uses up the query from where it stands. A multiset leaves the order out of the comparison but
// keeps repeats, which matter here: two depth areas must show up as 42 twice.
std::multiset<int32_t> QueryClasses(IGeoDatabaseQuery* q) {
  const std::vector<int32_t> found = test::EachNext<IGeoObject>(q, [](IGeoObject* o) {
    int32_t c;
    o->GetClassCode(&c);
    return c;
  });
  std::multiset<int32_t> classes(found.begin(), found.end());
  return classes;
}

TEST_F(GeoDatabaseTest, QueriesByAreaScaleAndFilter) {
  ComPtr<IGeoDatabaseQuery> q;
  ASSERT_EQ(db()->CreateQuery(q.ReleaseAndGetAddressOf()), S_OK);
  // Around the wreck: the wreck and the objects whose bounds hold it (both
  // depth areas, the contour, the soundings, coverage and navigational
  // system of the sample, the coastal cell's coverage).
  GeoCover around = CoverDeg(10.661, 59.087, 10.663, 59.089);
  ASSERT_EQ(q->SetArea(&around, 0, 22000, 0xFFFFFFFF), S_OK);
  ASSERT_EQ(q->Prepare(), S_OK);
  // The S-57 class codes are 42 depth area, 43 depth contour, 129 soundings, 159 wreck, 302
  // coverage and 306 navigational system. Coverage appears twice because each of the two cells
  // brings its own.
  auto classes = QueryClasses(q.get());
  EXPECT_EQ(classes, (std::multiset<int32_t>{42, 42, 43, 129, 159, 302, 302, 306}));

  ComPtr<IGeoDataSetIterator> sets;
  ASSERT_EQ(q->GetDataSetIterator(sets.ReleaseAndGetAddressOf()), S_OK);
  // Best data first: the harbour chart before the coastal one.
  EXPECT_EQ(WalkNames(sets.get()), (std::vector<std::string>{"XX5DEMO1", "XX3COAS1"}));
  ComPtr<IGeoDataSet> one;
  // S_FALSE because two datasets take part; once the query is restricted to one, the same call
  // gives S_OK.
  EXPECT_EQ(q->GetDataSet(one.ReleaseAndGetAddressOf()), S_FALSE);

  // Restricted to one dataset, by name or by key as GUID text.
  com::Variant byName[] = {com::Variant::Text("XX5DEMO1")};
  ASSERT_EQ(q->RestrictDataSets(byName), S_OK);
  EXPECT_EQ(QueryClasses(q.get()), (std::multiset<int32_t>{42, 42, 43, 129, 159, 302, 306}));
  EXPECT_EQ(q->GetDataSet(one.ReleaseAndGetAddressOf()), S_OK);
  com::Variant byKey[] = {
      com::Variant::Text(com::Guid::FromKey(DataSetKey("XX3COAS1")).ToString())};
  ASSERT_EQ(q->RestrictDataSets(byKey), S_OK);
  EXPECT_EQ(QueryClasses(q.get()), (std::multiset<int32_t>{302}));
  com::Variant notText[] = {com::Variant::Of<VT_I4>(1)};
  EXPECT_EQ(q->RestrictDataSets(notText), DISP_E_TYPEMISMATCH);
  // An empty list lifts the restriction again, since the filter steps below expect objects of the
  // sample cell.
  ASSERT_EQ(q->RestrictDataSets({}), S_OK);

  // The filter excludes and stops.
  auto filter = com::MakeCom<TestFilter>();
  filter->excludeClass = 302;
  ASSERT_EQ(q->SetFilter(filter.get()), S_OK);
  // The query was walked to its end, so it is reset before the filter is tried. Leaving out class
  // 302 takes the two coverage objects from the eight, and six remain.
  ASSERT_EQ(q->Reset(), S_OK);
  ASSERT_EQ(q->Prepare(), S_OK);
  EXPECT_EQ(QueryClasses(q.get()), (std::multiset<int32_t>{42, 42, 43, 129, 159, 306}));
  filter->seen = 0;
  filter->excludeClass = -1;
  filter->stopAfter = 2;
  ASSERT_EQ(q->Reset(), S_OK);
  IGeoObject* objs[5] = {};
  uint32_t fetched = 0;
  EXPECT_EQ(q->Next(5, objs, &fetched), S_FALSE);
  EXPECT_EQ(fetched, 2u);
  EXPECT_EQ(filter->seen, 3);
  for (uint32_t i = 0; i < fetched; ++i) objs[i]->Release();
  EXPECT_EQ(q->Next(1, objs, &fetched), S_FALSE);  // stopped until reset
  // With seen at 3 and stopAfter at 2 the filter would stop each later walk at its first object,
  // so it has to go before the next area is set.
  ASSERT_EQ(q->SetFilter(nullptr), S_OK);

  // SCAMIN: the obstruction (SCAMIN 90000) is for scales up to 1:90000.
  GeoCover obstruction = CoverDeg(10.54, 58.99, 10.56, 59.01);
  // The coverage of the coastal cell is found at each scale, the obstruction only up to its
  // SCAMIN: 90000 still shows both, 150000 shows the coverage alone. A scale of 0 leaves SCAMIN
  // out of account, so both are found.
  for (auto [scale, count] : {std::pair{50000u, 2u}, {90000u, 2u}, {150000u, 1u}, {0u, 2u}}) {
    SCOPED_TRACE(scale);
    ASSERT_EQ(q->SetArea(&obstruction, scale, scale, 0xFFFFFFFF), S_OK);
    EXPECT_EQ(QueryClasses(q.get()).size(), count);
  }
  // By intended usage: only the coastal cell (usage 3).
  ASSERT_EQ(q->SetAreaByUsage(&around, 3, 3, 3), S_OK);
  EXPECT_EQ(QueryClasses(q.get()), (std::multiset<int32_t>{302}));
  ASSERT_EQ(q->SetAreaByUsage(&around, 5, 4, 6), S_OK);
  EXPECT_EQ(QueryClasses(q.get()).count(159), 1u);
  // The whole world, across 180 degrees too.
  ASSERT_EQ(q->SetArea(nullptr, 0, 0, 0xFFFFFFFF), S_OK);
  EXPECT_EQ(QueryClasses(q.get()).size(), 18u + 4u + 2u);
  GeoCover far = CoverDeg(179.94, -16.96, -179.99, -16.94);
  ASSERT_EQ(q->SetArea(&far, 0, 0, 0xFFFFFFFF), S_OK);
  EXPECT_EQ(QueryClasses(q.get()), (std::multiset<int32_t>{302, 153}));

  // Clone, End, options.
  ComPtr<IGeoDatabaseQuery> clone;
  // The original has just been walked to its end, yet the clone gives both objects. A cloned query
  // takes over the area but starts from the beginning, unlike a cloned dataset iterator, which
  // goes on from the same position.
  ASSERT_EQ(q->Clone(clone.ReleaseAndGetAddressOf()), S_OK);
  EXPECT_EQ(QueryClasses(clone.get()), (std::multiset<int32_t>{302, 153}));
  ASSERT_EQ(q->End(), S_OK);
  EXPECT_EQ(q->Next(1, objs, &fetched), S_FALSE);
  auto options = q.As<IGeoProperties>();
  ASSERT_TRUE(options);
  com::Variant v;
  ASSERT_EQ(options->GetProperty(0, &v), S_OK);
  EXPECT_EQ(*v.Get<VT_UI4>(), 0x202u);
  // The new value differs from the one read before by a single bit, 0x10, and must read back
  // unchanged.
  EXPECT_EQ(options->SetProperty(0, com::Variant::Of<VT_UI4>(0x212)), S_OK);
  ASSERT_EQ(options->GetProperty(0, &v), S_OK);
  EXPECT_EQ(*v.Get<VT_UI4>(), 0x212u);
}

// A query restricted to classes gives the objects of those classes that
// the unrestricted query gives, in the same order, across 180 degrees too;
// a clone keeps the restriction and an empty one lifts it.
TEST_F(GeoDatabaseTest, AQueryRestrictedToClassesGivesOnlyThoseOfTheArea) {
  ComPtr<IGeoDatabaseQuery> q;
  ASSERT_EQ(db()->CreateQuery(q.ReleaseAndGetAddressOf()), S_OK);
  // RestrictClasses is called on the concrete class, so the interface pointer is cast. The result
  // holds no reference of its own and is valid only as long as q is.
  auto* concrete = dynamic_cast<GeoDatabaseQuery*>(q.get());
  ASSERT_NE(concrete, nullptr);
  // Gives class and key in the order of the query. The results are compared as vectors, so a
  // restricted query that returned the right objects in another order would fail.
  auto keys = [](IGeoDatabaseQuery* query) {
    return test::EachNext<IGeoObject>(query, [](IGeoObject* o) {
      int32_t c = 0;
      ObjectKey k;
      o->GetClassCode(&c);
      o->GetKey(&k);
      return std::pair<int32_t, ObjectKey>(c, k);
    });
  };
  struct Case {
    GeoCover area;
    std::vector<int32_t> classes;
  };
  const Case cases[] = {
      {CoverDeg(10.661, 59.087, 10.663, 59.089), {302, 159}},
      {CoverDeg(10.661, 59.087, 10.663, 59.089), {42}},
      {CoverDeg(10.661, 59.087, 10.663, 59.089), {153}},  // none of them there
      {CoverDeg(179.94, -16.96, -179.99, -16.94), {153}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.classes.front());
    ASSERT_EQ(q->SetArea(&c.area, 0, 0, 0xFFFFFFFF), S_OK);
    // Clears the restriction left by the case before; otherwise the list that want is picked from
    // would already be thinned out. For class 153 around the wreck want stays empty, and the
    // restricted query must then give nothing.
    concrete->RestrictClasses({});
    std::vector<std::pair<int32_t, ObjectKey>> want;
    for (const auto& k : keys(q.get()))
      if (std::find(c.classes.begin(), c.classes.end(), k.first) != c.classes.end()) want.push_back(k);
    concrete->RestrictClasses(c.classes);
    EXPECT_EQ(keys(q.get()), want);
    ComPtr<IGeoDatabaseQuery> clone;
    ASSERT_EQ(q->Clone(clone.ReleaseAndGetAddressOf()), S_OK);
    EXPECT_EQ(keys(clone.get()), want);
  }
  // Reset rewinds but keeps the area and the classes of the last case, so only the rock is found
  // until the restriction is lifted.
  ASSERT_EQ(q->Reset(), S_OK);
  EXPECT_EQ(keys(q.get()).size(), 1u) << "the rock across 180 degrees";
  concrete->RestrictClasses({});
  EXPECT_EQ(keys(q.get()).size(), 2u) << "the rock and its cell's coverage";
}

TEST_F(GeoDatabaseTest, HandlesStandForDatabasesInObjectEntries) {
  uint32_t handle = 0;
  ASSERT_EQ(db()->GetHandle(&handle), S_OK);
  EXPECT_NE(handle, 0u);
  ComPtr<IGeoDatabase> found = GeoDatabaseHandles::Lookup(handle);
  EXPECT_EQ(found.get(), db());
  // An entry holds the database's handle, a plain number, which Lookup turns back into the
  // interface.
  ObjectEntry e = MakeObjectEntry(db(), WrittenObjectKey("XX5DEMO1", 40));
  EXPECT_EQ(e.database, handle);

  uint32_t other = 0;
  {
    auto second = GeoDatabase::Create();
    second->geoDatabase()->GetHandle(&other);
    EXPECT_NE(other, handle);
    // The pointer from Lookup lives only to the end of this statement, so it does not keep the
    // second database alive. After the block its handle must find nothing, which also shows that
    // the handle table holds no reference that prolongs a database's life.
    EXPECT_EQ(GeoDatabaseHandles::Lookup(other).get(), second->geoDatabase());
  }
  EXPECT_FALSE(GeoDatabaseHandles::Lookup(other));
  EXPECT_FALSE(GeoDatabaseHandles::Lookup(0));
}

TEST_F(GeoDatabaseTest, ADatabaseNotOpenedAnswersUnexpected) {
  auto closed = GeoDatabase::Create();
  IGeoDatabase* c = closed->geoDatabase();
  std::u16string name;
  com::SafeArray rec;
  ComPtr<IGeoDataSetIterator> it;
  EXPECT_EQ(c->GetName(&name), E_UNEXPECTED);
  EXPECT_EQ(c->GetDataSetInfo(DataSetKey("XX5DEMO1"), &rec), E_UNEXPECTED);
  EXPECT_EQ(c->GetDataSetIterator(it.ReleaseAndGetAddressOf()), E_UNEXPECTED);
  com::Guid type;
  // The type can be asked for before any folder is open, unlike the name and the datasets above.
  EXPECT_EQ(c->GetTypeGuid(&type), S_OK);
  EXPECT_EQ(type, GEODB_TYPE_DEFAULT);
  std::string error;
  // With false as the third argument the folder has to hold a store already; none is created, and
  // the error text names the path.
  EXPECT_EQ(closed->OpenFolder(*tmp_ / "no-such-db", "x", false, &error), E_FAIL);
  EXPECT_NE(error.find("no-such-db"), std::string::npos);
}

TEST_F(GeoDatabaseTest, FilesThatAreNoChartStoreAreRefusedUnchanged) {
  test::TempFolder tmp;
  std::filesystem::create_directories(tmp / "junk");
  ASSERT_TRUE(util::WriteFileAtomic(tmp / "junk/chart.db", std::string(4096, 'x')));
  auto db = GeoDatabase::Create();
  std::string error;
  EXPECT_EQ(db->OpenFolder(tmp / "junk", "x", false, &error), E_FAIL);
  // Leave to create a store does not extend to replacing a file that is there and is something
  // else. The bytes are read back below to show that neither attempt wrote to it.
  EXPECT_EQ(db->OpenFolder(tmp / "junk", "x", true, &error), E_FAIL);
  EXPECT_NE(error.find("junk/chart.db"), std::string::npos) << error;
  std::string bytes;
  ASSERT_TRUE(util::ReadFileString(tmp / "junk/chart.db", bytes));
  EXPECT_EQ(bytes, std::string(4096, 'x'));
}

TEST_F(GeoDatabaseTest, ASecondOpeningSeesTheFirstOnesImports) {
  test::TempFolder tmp;
  auto first = GeoDatabase::Create();
  auto second = GeoDatabase::Create();
  ASSERT_EQ(first->OpenFolder(tmp / "db", "(S57-A)", true), S_OK);
  ASSERT_EQ(second->OpenFolder(tmp / "db", "(S57-A)", false), S_OK);
  com::Guid a, b;
  first->geoDatabase()->GetIdentifier(&a);
  second->geoDatabase()->GetIdentifier(&b);
  // The identifier belongs to the store and not to the opening, so two GeoDatabase objects on one
  // folder agree on it.
  EXPECT_EQ(a, b);
  ComPtr<IGeoDataSetIterator> it;
  ASSERT_EQ(second->geoDatabase()->GetDataSetIterator(it.ReleaseAndGetAddressOf()), S_OK);
  EXPECT_EQ(WalkNames(it.get()), std::vector<std::string>{});
  ASSERT_TRUE(ImportS57Cell(*first->store(), cells_[1]));
  EXPECT_EQ(WalkNames(it.get()), std::vector<std::string>{});  // the walk's list stays
  // Reset does more than rewind: it reads the list of datasets again, and so the second opening
  // now sees the cell imported through the first.
  it->Reset();
  EXPECT_EQ(WalkNames(it.get()), std::vector<std::string>{"XX3COAS1"});
  ComPtr<IGeoObject> o;
  EXPECT_EQ(second->geoDatabase()->GetObject(WrittenObjectKey("XX3COAS1", 4), o.ReleaseAndGetAddressOf()),
            S_OK);
}

TEST_F(GeoDatabaseTest, ReadersOnOtherThreadsStayConsistentWhileCellsAreReimported) {
  test::TempFolder tmp;
  auto writerDb = test::ImportedDatabase(tmp / "db", "(S57-T)", {cells_[0]});
  ASSERT_TRUE(writerDb);
  auto readerDb = GeoDatabase::Create();
  ASSERT_EQ(readerDb->OpenFolder(tmp / "db", "(S57-T)", false), S_OK);

  // Shared by the main thread and both readers, hence atomic. The readers count failures here, and
  // the main thread checks the total after joining them.
  std::atomic<bool> done{false};
  std::atomic<int> failures{0}, reads{0};
  auto reader = [&] {
    IGeoDatabase* d = readerDb->geoDatabase();
    while (!done.load()) {
      ComPtr<IGeoObject> o;
      if (d->GetObject(WrittenObjectKey("XX5DEMO1", 63), o.ReleaseAndGetAddressOf()) != S_OK) ++failures;
      ComPtr<IGeoObject> m;
      ComPtr<IGeoObject> light;
      // The light and its master are fetched in separate calls, and an import may fall between
      // them; a light once obtained must still find its master.
      if (o && d->GetObject(WrittenObjectKey("XX5DEMO1", 60), light.ReleaseAndGetAddressOf()) == S_OK &&
          light->GetMaster(m.ReleaseAndGetAddressOf()) != S_OK)
        ++failures;
      ComPtr<IGeoDatabaseQuery> q;
      d->CreateQuery(q.ReleaseAndGetAddressOf());
      GeoCover c = CoverDeg(10.60, 59.06, 10.70, 59.12);
      q->SetArea(&c, 0, 0, 0xFFFFFFFF);
      // The box is filled by the sample cell alone, the only one in this database, so a complete
      // answer has 18 objects. Any number between 0 and 18 would mean a mixture of two states of
      // the dataset.
      size_t n = QueryClasses(q.get()).size();
      // A query sees the dataset as it was or as it is; an import between
      // choosing the dataset and reading it leaves nothing to read.
      if (n != 18 && n != 0) ++failures;
      ++reads;
    }
  };
  // Both readers use the same GeoDatabase object, so calls compete within one opening as well as
  // with the writer's imports through the other.
  std::thread r1(reader), r2(reader);
  // EXPECT and not ASSERT: a return from here would destroy threads that are still joinable, which
  // ends the program. The flag is set before the joins because the readers loop until they see it.
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(ImportS57Cell(*writerDb->store(), cells_[0]));
  done = true;
  r1.join();
  r2.join();
  EXPECT_EQ(failures.load(), 0);
  // Without this the test would also pass if no reader had completed a round.
  EXPECT_GT(reads.load(), 0);
}

}  // namespace
}  // namespace kovren::zeza

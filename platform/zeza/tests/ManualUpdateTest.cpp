// Manual corrections: every operation committed, read back, drawn and
// taken back; relations and per-dataset commits; failures that leave the
// kept corrections as they were; corrections across a new cell update and
// a killed writer; the update list and the notices of changes, also of
// another process.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "platform/util/ByteReader.h"
#include "platform/util/Paths.h"
#include "platform/zeza/AttributeList.h"
#include "platform/zeza/DisplayParameters.h"
#include "platform/zeza/GeoDatabase.h"
#include "platform/zeza/GeoDatabaseEnumerator.h"
#include "platform/zeza/GeoKeys.h"
#include "platform/zeza/Geodesy.h"
#include "platform/zeza/GeometryBlock.h"
#include "platform/zeza/IEnumGeoObjectRelations.h"
#include "platform/zeza/IGeoAttribute.h"
#include "platform/zeza/IGeoObject.h"
#include "platform/zeza/IManualUpdate.h"
#include "platform/zeza/IUpdateNotices.h"
#include "platform/zeza/ManualCorrections.h"
#include "platform/zeza/S52Colours.h"
#include "platform/zeza/S57Import.h"
#include "platform/zeza/ZezaObjects.h"
#include "platform/zeza/tests/ChartTestSupport.h"
#include "platform/zeza/tests/RenderSupport.h"
#include "platform/zeza/tools/S57CellWriter.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/WallClock.h"

extern char** environ;

namespace kovren::zeza {
namespace {

using com::ComPtr;

constexpr const char* kCell = "XX5MU001";
constexpr const char* kDatabase = "(S57-MU)";
constexpr int32_t kObjnam = 116;

constexpr const char* kBase =
    "cell XX5MU001 scale=22000 edition=1 issue=20240101\n"
    "M_COVR area 10.60,59.06 10.70,59.06 10.70,59.12 10.60,59.12 CATCOV=1 id=1\n"
    "DEPARE area 10.60,59.06 10.70,59.06 10.70,59.12 10.60,59.12 DRVAL1=5 DRVAL2=20 id=2\n"
    "BOYLAT point 10.675,59.080 CATLAM=1 COLOUR=3 BOYSHP=2 OBJNAM=\"Kov 1\" id=10\n"
    "WRECKS point 10.662,59.088 CATWRK=2 VALSOU=3.5 WATLEV=3 id=11\n"
    "UWTROC point 10.638,59.106 VALSOU=1.2 WATLEV=3 id=12\n"
    "LIGHTS point 10.650,59.070 COLOUR=1 id=21\n"
    "LIGHTS point 10.650,59.070 COLOUR=3 id=22\n"
    "BCNSPP point 10.650,59.070 BCNSHP=1 slaves=21,22 id=20\n";
// The next update: a new obstruction, the rock taken out.
constexpr const char* kUpdate1 =
    "update 1 issue=20240301\n"
    "OBSTRN point 10.690,59.110 VALSOU=9 id=13\n"
    "delete 12\n";

LongName Lnam(uint32_t fidn) { return MakeLongName(550, fidn, 1); }
ObjectKey Key(uint32_t fidn) { return ObjectKeyOf(Lnam(fidn), kCell); }
ObjectKey DataSet() { return DataSetKey(kCell); }

com::Variant PointBlock(double lon, double lat) {
  GeoGeometry g;
  g.kind = GEOKIND_POINT;
  g.point = GeoPoint{deg2nrm(lon), deg2nrm(lat)};
  std::vector<uint8_t> bytes = WriteGeometryBlock(g);
  com::SafeArray a(VT_UI1, static_cast<uint32_t>(bytes.size()));
  void* data = nullptr;
  a.AccessData(&data);
  std::memcpy(data, bytes.data(), bytes.size());
  a.UnaccessData();
  return com::Variant::Array(std::move(a));
}

GeoRect RectAround(double lon, double lat) {
  const double d = 0.0005;
  return GeoRect{deg2nrm(lon - d), deg2nrm(lat - d), deg2nrm(lon + d), deg2nrm(lat + d)};
}

// The attributes a correction is sent with (the record attributes of the
// commit dialog and the object's own).
struct Attributes {
  std::vector<int32_t> codes;
  std::vector<com::Variant> values;
  Attributes& Add(int32_t code, com::Variant v) {
    codes.push_back(code);
    values.push_back(std::move(v));
    return *this;
  }
  static Attributes Record(const char* info, const char* user) {
    Attributes a;
    a.Add(kAttrUpdateInformation, com::Variant::Text(info));
    a.Add(kAttrUpdateUser, com::Variant::Text(user));
    return a;
  }
};

// A database with the cell, installed under kDatabase in a program folder
// of its own.
class Bench {
 public:
  Bench() {
    util::SetProgramFolder(tmp_.path());
    std::filesystem::create_directories(tmp_ / "cells");
    WriteCell(kBase);
    db_ = GeoDatabase::Create();
    EXPECT_EQ(db_->OpenFolder(tmp_ / "db", kDatabase, true), S_OK);
    EXPECT_TRUE(RegisterInstalledDatabase({kDatabase, tmp_ / "db", GEODB_TYPE_DEFAULT, 1}, true));
    Import();
    void* raw = nullptr;
    EXPECT_EQ(db_->QueryInterface(IManualUpdate::iid, &raw), S_OK);
    manual_.Attach(static_cast<IManualUpdate*>(raw));
  }
  ~Bench() { util::SetProgramFolder(""); }

  void WriteCell(const std::string& text) {
    auto written = tools::WriteS57Cells(text, tmp_ / "cells");
    ASSERT_TRUE(written) << written.error();
  }
  void Import() {
    auto r = ImportS57Cell(*db_->store(), tmp_ / ("cells/" + std::string(kCell) + ".000"));
    ASSERT_TRUE(r) << r.error();
  }

  IManualUpdate* mu() { return manual_.get(); }
  IGeoDatabase* db() { return db_->geoDatabase(); }
  ChartStore& store() { return *db_->store(); }
  const std::string& folder() const { return tmp_.path(); }

  // One object's correction, committed; the update object's key.
  ObjectKey CommitOne(int32_t op, const ObjectKey* object, int32_t classCode, Attributes a,
                      int32_t primitive, const com::Variant* geometry) {
    ObjectKey created;
    const ObjectKey ds = DataSet();
    EXPECT_EQ(mu()->Update(&ds, object, op, classCode, static_cast<uint32_t>(a.codes.size()),
                           a.codes.data(), a.values.data(), primitive, geometry, &created),
              S_OK);
    EXPECT_EQ(mu()->Commit(&ds), S_OK);
    return created;
  }

  ComPtr<IGeoObject> Object(const ObjectKey& key) {
    ComPtr<IGeoObject> o;
    db()->GetObject(key, o.ReleaseAndGetAddressOf());
    return o;
  }
  uint32_t Flags(const ObjectKey& key) {
    auto o = Object(key);
    com::Variant v;
    if (!o || FAILED(o->GetProperty(0, &v)) || v.vt() != VT_UI4) return 0xFFFFFFFF;
    return *v.Get<VT_UI4>();
  }
  std::string Text(const ObjectKey& key, int32_t code) {
    auto o = Object(key);
    ComPtr<IGeoAttribute> a;
    com::Variant v;
    if (!o || FAILED(o->GetAttribute(code, a.ReleaseAndGetAddressOf())) || FAILED(a->GetValue(&v)))
      return "<none>";
    return v.AsText().value_or("<none>");
  }
  // Whether the frame's area read (what the drawing reads) finds the
  // object's row near the position.
  bool DrawnAt(const ObjectKey& key, double lon, double lat) {
    auto ds = store().FindDataSet(kCell);
    auto row = store().FindObject(kCell, LongNameOf(key));
    if (!ds || !*ds || !row || !*row) return false;
    GeoRect r = RectAround(lon, lat);
    auto read = store().ReadAreaObjects(std::span<const GeoRect>(&r, 1), (*ds)->id, {});
    if (!read) return false;
    return std::find(read->ids.begin(), read->ids.end(), (*row)->id) != read->ids.end();
  }
  std::vector<ComPtr<IGeoObject>> Updates() {
    ComPtr<IEnumGeoObjects> e;
    const ObjectKey ds = DataSet();
    std::vector<ComPtr<IGeoObject>> out;
    if (FAILED(mu()->EnumUpdates(&ds, e.ReleaseAndGetAddressOf()))) return out;
    IGeoObject* o = nullptr;
    while (e->Next(&o) == S_OK) {
      ComPtr<IGeoObject> p;
      p.Attach(o);
      out.push_back(p);
    }
    return out;
  }
  std::vector<ObjectKey> DataSetsWithUpdates() {
    ComPtr<IEnumObjectKeys> e;
    std::vector<ObjectKey> out;
    if (FAILED(mu()->EnumDataSets(e.ReleaseAndGetAddressOf()))) return out;
    ObjectKey k;
    while (e->Next(&k) == S_OK) out.push_back(k);
    return out;
  }
  size_t KeptCorrections() {
    auto c = store().Corrections(kCell);
    return c ? c->size() : 999;
  }

 private:
  test::TempFolder tmp_;
  ComPtr<GeoDatabase> db_;
  ComPtr<IManualUpdate> manual_;
};

ObjectKey KeyOfObject(IGeoObject* o) {
  ObjectKey k;
  o->GetKey(&k);
  return k;
}

// Each operation: committed, read back as an update object and in the
// chart object, drawn (or not) where the drawing reads, and taken back.
TEST(ManualUpdateTest, EveryOperationIsCommittedReadBackDrawnAndRejected) {
  struct Case {
    const char* name;
    int32_t op;
    uint32_t fidn;  // 0: added
    uint32_t recordStatus;
    double lon, lat;  // where the object is drawn after the correction
    bool drawn;       // whether it is drawn there after it
    double oldLon, oldLat;
    bool drawnBefore;
  };
  const Case cases[] = {
      {"add", CORRECTION_ADD, 0, GEOSTATUS_ADDED, 10.610, 59.110, true, 0, 0, false},
      {"delete", CORRECTION_DELETE, 11, GEOSTATUS_DELETED, 10.662, 59.088, false, 10.662, 59.088,
       true},
      {"attributes", CORRECTION_MODIFY_ATTRIBUTES, 10, GEOSTATUS_MODIFIED, 10.675, 59.080, true,
       10.675, 59.080, true},
      {"geometry", CORRECTION_MODIFY_GEOMETRY, 10, GEOSTATUS_MOVED, 10.685, 59.090, true, 10.675,
       59.080, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bench b;
    ObjectKey target = c.fidn ? Key(c.fidn) : ObjectKey{};
    int32_t classCode = -1;
    if (c.fidn)
      b.Object(target)->GetClassCode(&classCode);
    else
      classCode = 17;  // BOYLAT
    Attributes a = Attributes::Record("NtM 12/24", "Navigator A");
    a.Add(kObjnam, com::Variant::Text("Corrected"));
    com::Variant point = PointBlock(c.lon, c.lat);
    const bool withGeometry = c.op == CORRECTION_ADD || c.op == CORRECTION_MODIFY_GEOMETRY;
    ObjectKey record = b.CommitOne(c.op, c.fidn ? &target : nullptr, classCode, a,
                                   withGeometry ? 1 : 0, withGeometry ? &point : nullptr);
    ASSERT_FALSE(record.isNone());
    EXPECT_EQ(DataSetNameOf(record), kCell);

    // Read back: one update object naming the changed object.
    auto updates = b.Updates();
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(KeyOfObject(updates[0].get()), record);
    EXPECT_EQ(b.Flags(record), GEOSTATUS_UPDATE_OBJECT | c.recordStatus);
    com::Variant refers;
    ASSERT_EQ(updates[0]->GetProperty(2, &refers), S_OK);
    ComPtr<IGeoObject> master;
    ASSERT_EQ(updates[0]->GetMaster(master.ReleaseAndGetAddressOf()), S_OK);
    const ObjectKey changed = KeyOfObject(master.get());
    if (c.fidn) {
      EXPECT_EQ(changed, target);
    }
    EXPECT_EQ(refers.AsText().value_or(""), com::Guid::FromKey(changed).ToString());
    int32_t recordKind = -1, objectKind = -2;
    updates[0]->GetGeometryKind(&recordKind);
    master->GetGeometryKind(&objectKind);
    EXPECT_EQ(recordKind, objectKind);  // the history shows the object's primitive
    EXPECT_EQ(b.Text(record, kAttrUpdateUser), "Navigator A");
    EXPECT_EQ(b.Text(record, kAttrUpdateInformation), "NtM 12/24");
    EXPECT_EQ(b.Text(record, kAttrUpdateType), "0");
    {
      ComPtr<IGeoAttribute> date;
      com::Variant v;
      ASSERT_EQ(updates[0]->GetAttribute(kAttrUpdateDate, date.ReleaseAndGetAddressOf()), S_OK);
      date->GetValue(&v);
      EXPECT_EQ(v.vt(), VT_DATE);
    }
    // The chart object carries the change, without the record attributes.
    if (c.op != CORRECTION_DELETE) {
      EXPECT_EQ(b.Text(changed, kObjnam), "Corrected");
      EXPECT_EQ(b.Text(changed, kAttrUpdateUser), "<none>");
    } else {
      EXPECT_EQ(b.Flags(changed), GEOSTATUS_DELETED);
    }
    EXPECT_EQ(b.DrawnAt(changed, c.lon, c.lat), c.drawn);
    if (c.op == CORRECTION_MODIFY_GEOMETRY) {
      EXPECT_FALSE(b.DrawnAt(changed, c.oldLon, c.oldLat));
    }
    auto listed = b.DataSetsWithUpdates();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(DataSetNameOf(listed[0]), kCell);

    // Taken back by the update object's key: the cell as imported.
    const ObjectKey ds = DataSet();
    EXPECT_EQ(b.mu()->Reject(8, &ds, &record), S_OK);
    EXPECT_TRUE(b.Updates().empty());
    EXPECT_TRUE(b.DataSetsWithUpdates().empty());
    if (c.fidn) {
      EXPECT_EQ(b.Flags(changed), 0u);
      EXPECT_EQ(b.Text(changed, kObjnam), c.fidn == 10 ? "Kov 1" : "<none>");
      EXPECT_EQ(b.DrawnAt(changed, c.oldLon, c.oldLat), c.drawnBefore);
    } else {
      EXPECT_FALSE(b.Object(changed));
    }
    EXPECT_EQ(b.Flags(record), 0xFFFFFFFFu);              // gone
    EXPECT_EQ(b.mu()->Reject(8, &ds, &record), S_FALSE);  // nothing left to take back
  }
}

TEST(ManualUpdateTest, HideAndShowActOnTheDrawingWithoutUpdateObjects) {
  Bench b;
  const ObjectKey rock = Key(12);
  const ObjectKey ds = DataSet();
  ASSERT_TRUE(b.DrawnAt(rock, 10.638, 59.106));
  ObjectKey none;
  ASSERT_EQ(b.mu()->Update(&ds, &rock, CORRECTION_HIDE, -1, 0, nullptr, nullptr, 0, nullptr, &none),
            S_OK);
  // Hide gives no update object; its relation call has no keys to link.
  EXPECT_TRUE(none.isNone());
  EXPECT_EQ(b.mu()->AddRelation(&ds, &none, &none, 0, 0), S_FALSE);
  ASSERT_EQ(b.mu()->Commit(&ds), S_OK);
  EXPECT_EQ(b.Flags(rock), GEOSTATUS_REMOVED);
  EXPECT_FALSE(b.DrawnAt(rock, 10.638, 59.106));
  EXPECT_TRUE(b.Updates().empty());
  // The hidden object is listed as removed, so that it can be shown again.
  auto removed = [&b, &ds] {
    std::vector<ObjectKey> keys;
    ComPtr<IEnumGeoObjects> e;
    if (FAILED(b.mu()->EnumRemoved(&ds, e.ReleaseAndGetAddressOf())) || !e) return keys;
    for (IGeoObject* o = nullptr; e->Next(&o) == S_OK && o; o = nullptr) {
      keys.push_back(KeyOfObject(o));
      o->Release();
    }
    return keys;
  };
  EXPECT_EQ(removed(), std::vector<ObjectKey>{rock});

  ASSERT_EQ(
      b.mu()->Update(&ds, &rock, CORRECTION_SHOW, -1, 0, nullptr, nullptr, 0, nullptr, nullptr),
      S_OK);
  ASSERT_EQ(b.mu()->Commit(&ds), S_OK);
  EXPECT_EQ(b.Flags(rock), 0u);
  EXPECT_TRUE(b.DrawnAt(rock, 10.638, 59.106));
  EXPECT_TRUE(removed().empty());

  // Hidden again, then the hiding rejected by the object's key.
  b.mu()->Update(&ds, &rock, CORRECTION_HIDE, -1, 0, nullptr, nullptr, 0, nullptr, nullptr);
  ASSERT_EQ(b.mu()->Commit(&ds), S_OK);
  EXPECT_FALSE(b.DrawnAt(rock, 10.638, 59.106));
  EXPECT_EQ(b.mu()->Reject(8, &ds, &rock), S_OK);
  EXPECT_TRUE(b.DrawnAt(rock, 10.638, 59.106));

  // Hiding an update object hides its change: the deleted wreck is back.
  const ObjectKey wreck = Key(11);
  ObjectKey record = b.CommitOne(CORRECTION_DELETE, &wreck, -1, {}, 0, nullptr);
  EXPECT_FALSE(b.DrawnAt(wreck, 10.662, 59.088));
  b.mu()->Update(&ds, &record, CORRECTION_HIDE, -1, 0, nullptr, nullptr, 0, nullptr, nullptr);
  ASSERT_EQ(b.mu()->Commit(&ds), S_OK);
  EXPECT_EQ(b.Flags(record), GEOSTATUS_UPDATE_OBJECT | GEOSTATUS_DELETED | GEOSTATUS_UPDATE_HIDDEN);
  EXPECT_TRUE(b.DrawnAt(wreck, 10.662, 59.088));
}

// A complex object deleted with its two parts: three update calls, two
// relations, one commit; the parent's rejection takes the parts back too.
TEST(ManualUpdateTest, RelationsLinkPartsAndRejectFollowsThem) {
  Bench b;
  const ObjectKey ds = DataSet();
  const ObjectKey beacon = Key(20), light1 = Key(21), light2 = Key(22);
  ObjectKey parent, part1, part2;
  ASSERT_EQ(
      b.mu()->Update(&ds, &beacon, CORRECTION_DELETE, -1, 0, nullptr, nullptr, 0, nullptr, &parent),
      S_OK);
  ASSERT_EQ(
      b.mu()->Update(&ds, &light1, CORRECTION_DELETE, -1, 0, nullptr, nullptr, 0, nullptr, &part1),
      S_OK);
  // Staging may take a while: the commit still dates every record alike,
  // also when the clock has gone on to the next second since the first.
  kovren::testing::WaitForNextSecond();
  ASSERT_EQ(b.mu()->AddRelation(&ds, &parent, &part1, 0, 0), S_OK);
  ASSERT_EQ(
      b.mu()->Update(&ds, &light2, CORRECTION_DELETE, -1, 0, nullptr, nullptr, 0, nullptr, &part2),
      S_OK);
  ASSERT_EQ(b.mu()->AddRelation(&ds, &parent, &part2, 0, 0), S_OK);
  // Nothing is written before the commit.
  EXPECT_EQ(b.KeptCorrections(), 0u);
  EXPECT_EQ(b.Flags(beacon), 0u);
  ASSERT_EQ(b.mu()->Commit(&ds), S_OK);
  EXPECT_EQ(b.KeptCorrections(), 3u);
  for (const ObjectKey& k : {beacon, light1, light2}) EXPECT_EQ(b.Flags(k), GEOSTATUS_DELETED);
  auto dateOf = [&b](const ObjectKey& k) {
    ComPtr<IGeoAttribute> a;
    com::Variant v;
    auto o = b.Object(k);
    if (!o || FAILED(o->GetAttribute(kAttrUpdateDate, a.ReleaseAndGetAddressOf())) ||
        FAILED(a->GetValue(&v)) || v.vt() != VT_DATE)
      return -1.0;
    return *v.Get<VT_DATE>();
  };
  EXPECT_GT(dateOf(parent), 0);
  EXPECT_EQ(dateOf(part1), dateOf(parent));
  EXPECT_EQ(dateOf(part2), dateOf(parent));

  // The parent update object lists its parts; each part names it master.
  auto p = b.Object(parent);
  ComPtr<IEnumGeoObjectRelations> rel;
  ASSERT_EQ(p->GetRelations(rel.ReleaseAndGetAddressOf()), S_OK);
  std::vector<ObjectKey> parts;
  IGeoObject* o = nullptr;
  uint32_t fetched = 0;
  while (rel->Next(1, &o, &fetched) == S_OK) {
    parts.push_back(KeyOfObject(o));
    o->Release();
  }
  EXPECT_EQ(parts, (std::vector<ObjectKey>{part1, part2}));

  EXPECT_EQ(b.mu()->Reject(8, &ds, &parent), S_OK);
  EXPECT_EQ(b.KeptCorrections(), 0u);
  for (const ObjectKey& k : {beacon, light1, light2}) EXPECT_EQ(b.Flags(k), 0u);
}

// Each dataset stages apart: a commit writes its own dataset's corrections
// only; an added object without a dataset key goes to the cell holding it.
TEST(ManualUpdateTest, CommitsArePerDataSet) {
  Bench b;
  b.WriteCell(
      "cell XX5MU002 scale=22000\n"
      "M_COVR area 10.70,59.06 10.80,59.06 10.80,59.12 10.70,59.12 CATCOV=1 id=1\n"
      "WRECKS point 10.75,59.09 CATWRK=2 VALSOU=3.5 WATLEV=3 id=11\n");
  auto r = ImportS57Cell(b.store(), b.folder() + "/cells/XX5MU002.000");
  ASSERT_TRUE(r) << r.error();
  const ObjectKey first = DataSet(), second = DataSetKey("XX5MU002");
  const ObjectKey wreck1 = Key(11), wreck2 = ObjectKeyOf(Lnam(11), "XX5MU002");
  ASSERT_EQ(b.mu()->Update(&first, &wreck1, CORRECTION_DELETE, -1, 0, nullptr, nullptr, 0, nullptr,
                           nullptr),
            S_OK);
  ASSERT_EQ(b.mu()->Update(&second, &wreck2, CORRECTION_DELETE, -1, 0, nullptr, nullptr, 0, nullptr,
                           nullptr),
            S_OK);
  com::Variant point = PointBlock(10.77, 59.10);
  ObjectKey added;
  Attributes a = Attributes::Record("<none>", "C");
  ASSERT_EQ(
      b.mu()->Update(nullptr, nullptr, CORRECTION_ADD, 17, static_cast<uint32_t>(a.codes.size()),
                     a.codes.data(), a.values.data(), 1, &point, &added),
      S_OK);
  EXPECT_EQ(DataSetNameOf(added), "XX5MU002");
  ASSERT_EQ(b.mu()->Commit(&first), S_OK);
  EXPECT_EQ(b.Flags(wreck1), GEOSTATUS_DELETED);
  EXPECT_EQ(b.Flags(wreck2), 0u);
  ASSERT_EQ(b.mu()->Commit(&second), S_OK);
  EXPECT_EQ(b.Flags(wreck2), GEOSTATUS_DELETED);
  EXPECT_EQ(b.DataSetsWithUpdates().size(), 2u);
  auto kept = b.store().Corrections("XX5MU002");
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->size(), 2u);
  // A point outside every chart cell has no dataset to go to.
  com::Variant away = PointBlock(20.0, 50.0);
  EXPECT_EQ(
      b.mu()->Update(nullptr, nullptr, CORRECTION_ADD, 17, 0, nullptr, nullptr, 1, &away, &added),
      E_INVALIDARG);
}

// An added object that names no dataset goes to the most detailed chart
// under its point, whatever the store's order.
TEST(ManualUpdateTest, AddedObjectWithoutDatasetGoesToTheMostDetailedChartUnderIt) {
  Bench b;
  // A harbour chart inside the cell, and an overview chart around both.
  for (const char* cell : {"cell XX6MU004 scale=8000\n"
                           "M_COVR area 10.62,59.07 10.66,59.07 10.66,59.10 10.62,59.10 CATCOV=1 id=1\n",
                           "cell XX2MU005 scale=350000\n"
                           "M_COVR area 10.40,58.90 10.95,58.90 10.95,59.30 10.40,59.30 CATCOV=1 id=1\n"}) {
    b.WriteCell(cell);
    const std::string name = std::string(cell).substr(5, 8);
    auto r = ImportS57Cell(b.store(), b.folder() + "/cells/" + name + ".000");
    ASSERT_TRUE(r) << r.error();
  }
  const struct {
    double lon, lat;
    const char* dataSet;
  } cases[] = {
      {10.64, 59.08, "XX6MU004"},  // under all three
      {10.68, 59.11, kCell},       // under the cell and the overview
      {10.90, 59.20, "XX2MU005"},  // under the overview only
  };
  Attributes a = Attributes::Record("<none>", "C");
  for (const auto& c : cases) {
    com::Variant point = PointBlock(c.lon, c.lat);
    ObjectKey added;
    ASSERT_EQ(b.mu()->Update(nullptr, nullptr, CORRECTION_ADD, 17, static_cast<uint32_t>(a.codes.size()),
                             a.codes.data(), a.values.data(), 1, &point, &added),
              S_OK)
        << c.dataSet;
    EXPECT_EQ(DataSetNameOf(added), c.dataSet) << c.lon << " " << c.lat;
  }
}

// Two manual-update objects staging at once (as two windows or two
// programs may) get different update objects, and both commits keep.
TEST(ManualUpdateTest, ConcurrentStagingGetsDistinctUpdateObjects) {
  Bench b;
  void* raw = nullptr;
  ASSERT_EQ(b.db()->QueryInterface(IManualUpdate::iid, &raw), S_OK);
  ComPtr<IManualUpdate> other;
  other.Attach(static_cast<IManualUpdate*>(raw));
  const ObjectKey ds = DataSet();
  com::Variant p1 = PointBlock(10.61, 59.07), p2 = PointBlock(10.62, 59.07);
  ObjectKey k1, k2;
  ASSERT_EQ(b.mu()->Update(&ds, nullptr, CORRECTION_ADD, 17, 0, nullptr, nullptr, 1, &p1, &k1),
            S_OK);
  ASSERT_EQ(other->Update(&ds, nullptr, CORRECTION_ADD, 17, 0, nullptr, nullptr, 1, &p2, &k2),
            S_OK);
  EXPECT_NE(k1, k2);
  ASSERT_EQ(other->Commit(&ds), S_OK);
  ASSERT_EQ(b.mu()->Commit(&ds), S_OK);
  EXPECT_EQ(b.Updates().size(), 2u);
  // Numbers are not given twice, also after a rejection.
  ASSERT_EQ(b.mu()->Reject(8, &ds, &k2), S_OK);
  ObjectKey k3;
  ASSERT_EQ(b.mu()->Update(&ds, nullptr, CORRECTION_ADD, 17, 0, nullptr, nullptr, 1, &p2, &k3),
            S_OK);
  EXPECT_NE(k3, k1);
  EXPECT_NE(k3, k2);
}

// A failing update, relation or commit is reported and leaves the
// dataset's kept corrections as they were; what was staged is dropped.
TEST(ManualUpdateTest, FailuresLeaveTheKeptCorrectionsAsBefore) {
  Bench b;
  const ObjectKey ds = DataSet();
  const ObjectKey buoy = Key(10), wreck = Key(11), rock = Key(12);
  b.CommitOne(CORRECTION_DELETE, &rock, -1, {}, 0, nullptr);
  ASSERT_EQ(b.KeptCorrections(), 1u);
  const ObjectKey unknown = Key(999);
  com::Variant point = PointBlock(10.61, 59.07);
  com::Variant notBytes = com::Variant::Of<VT_I4>(7);
  Attributes bad;
  bad.Add(kObjnam, com::Variant::Null());
  com::Variant broken = [] {
    com::SafeArray a(VT_UI1, 5);
    void* data = nullptr;
    a.AccessData(&data);
    std::memset(data, 0x7F, 5);
    a.UnaccessData();
    return com::Variant::Array(std::move(a));
  }();

  struct Failure {
    const char* name;
    std::function<HRESULT()> call;
  };
  const Failure failures[] = {
      {"unknown object",
       [&] {
         return b.mu()->Update(&ds, &unknown, CORRECTION_DELETE, -1, 0, nullptr, nullptr, 0,
                               nullptr, nullptr);
       }},
      {"unknown operation",
       [&] {
         return b.mu()->Update(&ds, &wreck, 7, -1, 0, nullptr, nullptr, 0, nullptr, nullptr);
       }},
      {"geometry of another primitive",
       [&] {
         ObjectKey k;
         return b.mu()->Update(&ds, &buoy, CORRECTION_MODIFY_GEOMETRY, 17, 0, nullptr, nullptr, 3,
                               &point, &k);
       }},
      {"geometry not a byte array",
       [&] {
         ObjectKey k;
         return b.mu()->Update(&ds, nullptr, CORRECTION_ADD, 17, 0, nullptr, nullptr, 1, &notBytes,
                               &k);
       }},
      {"broken geometry block",
       [&] {
         ObjectKey k;
         return b.mu()->Update(&ds, &buoy, CORRECTION_MODIFY_GEOMETRY, 17, 0, nullptr, nullptr, 1,
                               &broken, &k);
       }},
      {"attribute that cannot be stored",
       [&] {
         ObjectKey k;
         return b.mu()->Update(&ds, &buoy, CORRECTION_MODIFY_ATTRIBUTES, 17, 1, bad.codes.data(),
                               bad.values.data(), 0, nullptr, &k);
       }},
      {"relation to an object not staged",
       [&] { return b.mu()->AddRelation(&ds, &buoy, &wreck, 0, 0); }},
  };
  for (const Failure& f : failures) {
    SCOPED_TRACE(f.name);
    // A good correction staged first, then the failing call.
    ObjectKey staged;
    ASSERT_EQ(b.mu()->Update(&ds, &wreck, CORRECTION_DELETE, -1, 0, nullptr, nullptr, 0, nullptr,
                             &staged),
              S_OK);
    EXPECT_LT(f.call(), 0);
    // The staged correction went with the failure: nothing to commit.
    EXPECT_EQ(b.mu()->Commit(&ds), S_FALSE);
    EXPECT_EQ(b.KeptCorrections(), 1u);
    EXPECT_EQ(b.Flags(wreck), 0u);
    EXPECT_EQ(b.Flags(rock), GEOSTATUS_DELETED);
  }

  // A commit the store refuses (the dataset went meanwhile).
  ObjectKey staged;
  ASSERT_EQ(
      b.mu()->Update(&ds, &wreck, CORRECTION_DELETE, -1, 0, nullptr, nullptr, 0, nullptr, &staged),
      S_OK);
  auto cell = b.store().FindDataSet(kCell);
  ASSERT_TRUE(cell && *cell);
  ASSERT_TRUE(b.store().RemoveDataSet(kCell));
  EXPECT_EQ(b.mu()->Commit(&ds), E_FAIL);
  EXPECT_EQ(b.KeptCorrections(), 1u);
  EXPECT_EQ(b.mu()->Commit(&ds), S_FALSE);  // dropped, not retried
  // The removed dataset's correction is kept for its next import.
  b.Import();
  EXPECT_EQ(b.Flags(rock), GEOSTATUS_DELETED);
  EXPECT_EQ(b.Flags(wreck), 0u);
}

TEST(ManualUpdateTest, RejectModesJudgeTheirKeys) {
  Bench b;
  const ObjectKey ds = DataSet();
  const ObjectKey wreck = Key(11), rock = Key(12);
  EXPECT_EQ(b.mu()->Reject(0, &ds, nullptr), S_FALSE);  // none kept: not a failure
  EXPECT_EQ(b.mu()->Reject(8, &ds, nullptr), E_INVALIDARG);
  EXPECT_EQ(b.mu()->Reject(3, &ds, &wreck), E_INVALIDARG);
  b.CommitOne(CORRECTION_DELETE, &wreck, -1, {}, 0, nullptr);
  b.CommitOne(CORRECTION_DELETE, &rock, -1, {}, 0, nullptr);
  // By the chart object's key: its corrections only.
  EXPECT_EQ(b.mu()->Reject(8, &ds, &wreck), S_OK);
  EXPECT_EQ(b.KeptCorrections(), 1u);
  EXPECT_EQ(b.mu()->Reject(8, &ds, &wreck), S_FALSE);
  // A dataset key as EnumDataSets gives it takes the object branch and
  // rejects all of the dataset.
  b.CommitOne(CORRECTION_DELETE, &wreck, -1, {}, 0, nullptr);
  auto listed = b.DataSetsWithUpdates();
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(b.mu()->Reject(8, &listed[0], &listed[0]), S_OK);
  EXPECT_EQ(b.KeptCorrections(), 0u);
  b.CommitOne(CORRECTION_DELETE, &wreck, -1, {}, 0, nullptr);
  EXPECT_EQ(b.mu()->Reject(0, &ds, nullptr), S_OK);
  EXPECT_EQ(b.KeptCorrections(), 0u);
  EXPECT_EQ(b.Flags(wreck), 0u);
}

// Corrections outlive the next update of the cell; what the update changed
// and what the corrections changed are in the update list.
TEST(ManualUpdateTest, CorrectionsOutliveTheNextCellUpdateAndFillTheUpdateList) {
  Bench b;
  const ObjectKey buoy = Key(10), wreck = Key(11), rock = Key(12);
  Attributes a = Attributes::Record("<none>", "B");
  a.Add(kObjnam, com::Variant::Text("Kov 1 A"));
  b.CommitOne(CORRECTION_MODIFY_ATTRIBUTES, &buoy, -1, a, 0, nullptr);
  b.CommitOne(CORRECTION_DELETE, &wreck, -1, {}, 0, nullptr);
  b.CommitOne(CORRECTION_MODIFY_ATTRIBUTES, &rock, -1, a, 0, nullptr);
  com::Variant point = PointBlock(10.61, 59.11);
  ObjectKey added = b.CommitOne(CORRECTION_ADD, nullptr, 17, a, 1, &point);

  b.WriteCell(std::string(kBase) + kUpdate1);
  b.Import();
  EXPECT_EQ(b.Text(buoy, kObjnam), "Kov 1 A");
  EXPECT_EQ(b.Flags(wreck), GEOSTATUS_DELETED);
  EXPECT_FALSE(b.DrawnAt(wreck, 10.662, 59.088));
  EXPECT_FALSE(b.Object(rock));       // the update took the rock out
  EXPECT_EQ(b.Updates().size(), 4u);  // its correction stays listed
  EXPECT_TRUE(b.DrawnAt(Key(13), 10.690, 59.110));
  auto addedObject = b.Object(added);
  ComPtr<IGeoObject> master;
  ASSERT_EQ(addedObject->GetMaster(master.ReleaseAndGetAddressOf()), S_OK);
  EXPECT_TRUE(b.DrawnAt(KeyOfObject(master.get()), 10.61, 59.11));

  ComPtr<IUpdateList> list;
  void* raw = nullptr;
  ASSERT_EQ(CreateZezaObject(CLSID_UpdateList, IUpdateList::iid, &raw), S_OK);
  list.Attach(static_cast<IUpdateList*>(raw));
  ASSERT_EQ(list->AttachDatabase(b.db()), S_OK);
  com::Variant v;
  ASSERT_EQ(list->GetUpdateList(&v), S_OK);
  ASSERT_EQ(v.vt(), VT_ARRAY | VT_UI1);
  const auto* bytes = static_cast<const uint8_t*>(v.array()->data());
  ASSERT_EQ(v.array()->size(), 6u * 12);
  auto record = [&](size_t i) {
    LongName n;
    std::memcpy(n.data(), bytes + 12 * i, 8);
    uint32_t status;
    std::memcpy(&status, bytes + 12 * i + 8, 4);
    return std::make_pair(n, status);
  };
  // The update: the obstruction added, the rock deleted; then the four
  // corrections in commit order.
  EXPECT_EQ(record(0), std::make_pair(Lnam(13), uint32_t{GEOSTATUS_ADDED}));
  EXPECT_EQ(record(1), std::make_pair(Lnam(12), uint32_t{GEOSTATUS_DELETED}));
  EXPECT_EQ(record(2), std::make_pair(Lnam(10), GEOSTATUS_UPDATE_OBJECT | GEOSTATUS_MODIFIED));
  EXPECT_EQ(record(3), std::make_pair(Lnam(11), GEOSTATUS_UPDATE_OBJECT | GEOSTATUS_DELETED));
  EXPECT_EQ(record(4), std::make_pair(Lnam(12), GEOSTATUS_UPDATE_OBJECT | GEOSTATUS_MODIFIED));
  EXPECT_EQ(record(5).first, LongNameOf(KeyOfObject(master.get())));
  EXPECT_EQ(record(5).second, GEOSTATUS_UPDATE_OBJECT | GEOSTATUS_ADDED);

  // Removed, the dataset lists nothing; imported again, its corrections.
  ASSERT_TRUE(b.store().RemoveDataSet(kCell));
  ASSERT_EQ(list->GetUpdateList(&v), S_OK);
  EXPECT_EQ(v.array()->size(), 0u);
  b.Import();
  ASSERT_EQ(list->GetUpdateList(&v), S_OK);
  EXPECT_EQ(v.array()->size(), 4u * 12);
  EXPECT_EQ(b.Text(buoy, kObjnam), "Kov 1 A");
}

// The manual-update object and the database query each other.
TEST(ManualUpdateTest, ManualUpdateAndDatabaseAnswerEachOther) {
  Bench b;
  ComPtr<IManualUpdate> made;
  void* raw = nullptr;
  ASSERT_EQ(CreateZezaObject(CLSID_ManualUpdate, IManualUpdate::iid, &raw), S_OK);
  made.Attach(static_cast<IManualUpdate*>(raw));
  raw = nullptr;
  EXPECT_EQ(made->QueryInterface(IGeoDatabase::iid, &raw), E_NOINTERFACE);  // not attached
  ObjectKey k;
  const ObjectKey ds = DataSet();
  EXPECT_EQ(made->Update(&ds, nullptr, 1, 17, 0, nullptr, nullptr, 1, nullptr, &k), E_UNEXPECTED);
  uint32_t options = 9;
  ASSERT_EQ(made->GetOptions(&options), S_OK);
  EXPECT_EQ(options, 0u);
  ASSERT_EQ(made->SetOptions(options | kManualUpdateShowCorrections), S_OK);
  ASSERT_EQ(made->Attach(b.db(), 0), S_OK);
  ASSERT_EQ(made->QueryInterface(IGeoDatabase::iid, &raw), S_OK);
  EXPECT_EQ(static_cast<IGeoDatabase*>(raw), b.db());
  static_cast<IGeoDatabase*>(raw)->Release();
  std::u16string name;
  ASSERT_EQ(made->GetDatabaseName(&name), S_OK);
  EXPECT_EQ(name, u"(S57-MU)");
  ASSERT_EQ(made->Attach(nullptr, 0), S_OK);
  IGeoDatabase* none = nullptr;
  EXPECT_EQ(made->GetDatabase(&none, nullptr), E_UNEXPECTED);
}

// The drawing shows the corrections: a wreck deleted by a correction loses
// its isolated-danger symbol, one added by a correction gets it, and both
// go back when the corrections are taken back.
TEST(ManualUpdateDrawingTest, CorrectionsAreDrawn) {
  test::TempFolder tmp;
  auto written = test::WriteCells(
      "cell XX5DRAW1 scale=22000 usage=5\n"
      "M_COVR area 10.58,59.05 10.72,59.05 10.72,59.13 10.58,59.13 CATCOV=1 id=1\n"
      "DEPARE area 10.58,59.05 10.72,59.05 10.72,59.13 10.58,59.13 DRVAL1=5 DRVAL2=20 id=12\n"
      "WRECKS point 10.64,59.07 CATWRK=2 VALSOU=3.5 WATLEV=3 id=40\n",
      tmp / "cells");
  ASSERT_TRUE(written) << written.error();
  auto db = test::ImportedDatabase(tmp / "db", "(DRAW)", {written->front()});
  ASSERT_TRUE(db);
  ComPtr<IManualUpdate> mu;
  void* raw = nullptr;
  ASSERT_EQ(db->QueryInterface(IManualUpdate::iid, &raw), S_OK);
  mu.Attach(static_cast<IManualUpdate*>(raw));

  test::Params p;
  p.Real(GEODP_SHALLOW_CONTOUR, 2)
      .Real(GEODP_SAFETY_CONTOUR, 5)
      .Real(GEODP_DEEP_CONTOUR, 30)
      .Int(GEODP_TWO_SHADES, 0)
      .Real(GEODP_SAFETY_DEPTH, 5);
  p.Int(200, 2);
  test::ChartFrame frame;
  test::RenderTarget target(480, 360);
  auto dangerNear = [&](double lon, double lat) {
    frame.SetView(10.65, 59.09, 60000, 0);
    target.Clear(RGB(255, 0, 255));
    EXPECT_EQ(frame.Draw(target, db->geoDatabase(), p.get()), S_OK);
    POINT at = frame.WindowOf(target, lon, lat);
    return target.Count(at.x, at.y, 14, s52::DefaultColour(s52::DAY_BRIGHT, s52::ISDNG));
  };
  ASSERT_GT(dangerNear(10.64, 59.07), 20);
  ASSERT_EQ(dangerNear(10.68, 59.10), 0);

  // The wreck's class and attributes for the added one.
  const ObjectKey wreck = ObjectKeyOf(MakeLongName(550, 40, 1), "XX5DRAW1");
  ComPtr<IGeoObject> original;
  ASSERT_EQ(db->GetObject(wreck, original.ReleaseAndGetAddressOf()), S_OK);
  int32_t wreckClass = -1;
  original->GetClassCode(&wreckClass);
  Attributes a = Attributes::Record("<none>", "Drawing test");
  ComPtr<IEnumGeoAttributes> list;
  ASSERT_EQ(original->GetAttributes(list.ReleaseAndGetAddressOf()), S_OK);
  IGeoAttribute* attribute = nullptr;
  uint32_t fetched = 0;
  while (list->Next(1, &attribute, &fetched) == S_OK) {
    int32_t code = 0;
    com::Variant v;
    attribute->GetCode(&code);
    attribute->GetValue(&v);
    a.Add(code, v);
    attribute->Release();
  }

  const ObjectKey ds = DataSetKey("XX5DRAW1");
  ObjectKey deleted, added;
  ASSERT_EQ(
      mu->Update(&ds, &wreck, CORRECTION_DELETE, -1, 0, nullptr, nullptr, 0, nullptr, &deleted),
      S_OK);
  com::Variant point = PointBlock(10.68, 59.10);
  ASSERT_EQ(
      mu->Update(&ds, nullptr, CORRECTION_ADD, wreckClass, static_cast<uint32_t>(a.codes.size()),
                 a.codes.data(), a.values.data(), 1, &point, &added),
      S_OK);
  ASSERT_EQ(mu->Commit(&ds), S_OK);
  EXPECT_EQ(dangerNear(10.64, 59.07), 0);
  EXPECT_GT(dangerNear(10.68, 59.10), 20);

  ASSERT_EQ(mu->Reject(0, &ds, nullptr), S_OK);
  EXPECT_GT(dangerNear(10.64, 59.07), 20);
  EXPECT_EQ(dangerNear(10.68, 59.10), 0);
}

// On the NOAA cell: a deleted object leaves the area reads, its rejection
// brings it back with the imported row; the commit's time is reported.
TEST(ManualUpdateTest, NoaaCellCorrectionCommitsAndRejects) {
  const std::string folder = test::NoaaCellFolder();
  if (folder.empty()) GTEST_SKIP() << "NOAA test cell not present";
  test::TempFolder tmp;
  auto db = test::ImportedDatabase(tmp / "db", "(NOAA)", {folder + "/US4MD81M.000"});
  ASSERT_TRUE(db);
  auto ds = db->store()->FindDataSet("US4MD81M");
  ASSERT_TRUE(ds && *ds);
  // The first object with a point geometry.
  auto rows = db->store()->ObjectsAfter((*ds)->id, 0, 100000);
  ASSERT_TRUE(rows);
  const StoredObject* chosen = nullptr;
  for (const StoredObject& o : *rows)
    if (o.kind == GEOKIND_POINT && o.bounds) {
      chosen = &o;
      break;
    }
  ASSERT_NE(chosen, nullptr);
  const StoredObject before = *chosen;
  const ObjectKey key = ObjectKeyOf(before.longName, "US4MD81M");
  auto inArea = [&] {
    auto now = db->store()->FindObject("US4MD81M", before.longName);
    auto read = db->store()->ReadAreaObjects(std::span<const GeoRect>(&*before.bounds, 1),
                                             (*ds)->id, {});
    return now && *now && read &&
           std::find(read->ids.begin(), read->ids.end(), (*now)->id) != read->ids.end();
  };
  ASSERT_TRUE(inArea());
  ComPtr<IManualUpdate> mu;
  void* raw = nullptr;
  ASSERT_EQ(db->QueryInterface(IManualUpdate::iid, &raw), S_OK);
  mu.Attach(static_cast<IManualUpdate*>(raw));
  const ObjectKey dsKey = DataSetKey("US4MD81M");
  ObjectKey record;
  ASSERT_EQ(mu->Update(&dsKey, &key, CORRECTION_DELETE, -1, 0, nullptr, nullptr, 0, nullptr,
                       &record),
            S_OK);
  auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(mu->Commit(&dsKey), S_OK);
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now() - start)
                .count();
  RecordProperty("commit_ms", static_cast<int>(ms));
  std::printf("NOAA cell: %zu objects, commit of one correction %lld ms\n", rows->size(),
              static_cast<long long>(ms));
  EXPECT_FALSE(inArea());
  ASSERT_EQ(mu->Reject(8, &dsKey, &record), S_OK);
  EXPECT_TRUE(inArea());
  auto after = db->store()->FindObject("US4MD81M", before.longName);
  ASSERT_TRUE(after && *after);
  EXPECT_EQ((*after)->flags, before.flags);
  EXPECT_EQ((*after)->attributes, before.attributes);
  EXPECT_EQ((*after)->geometry, before.geometry);
  auto count = db->store()->FindDataSet("US4MD81M");
  EXPECT_EQ((*count)->objectCount, (*ds)->objectCount);
}

// --- Notices -------------------------------------------------------------

class Recorder final : public com::ComObject<INotify> {
 public:
  HRESULT Notify(int32_t code, int32_t) override {
    std::unique_lock lk(m_);
    codes_.push_back(code);
    cv_.notify_all();
    cv_.wait(lk, [&] { return !hold_; });
    return S_OK;
  }
  HRESULT Notify2(int32_t, int32_t) override { return S_OK; }
  std::vector<int32_t> codes() {
    std::lock_guard lk(m_);
    return codes_;
  }
  bool WaitFor(size_t n, std::chrono::milliseconds timeout) {
    std::unique_lock lk(m_);
    return cv_.wait_for(lk, timeout, [&] { return codes_.size() >= n; });
  }
  void Hold(bool on) {
    std::lock_guard lk(m_);
    hold_ = on;
    cv_.notify_all();
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  std::vector<int32_t> codes_;
  bool hold_ = false;
};

ComPtr<INotifyManager> MakeManager() {
  void* raw = nullptr;
  EXPECT_EQ(CreateZezaObject(CLSID_NotifyManager, INotifyManager::iid, &raw), S_OK);
  ComPtr<INotifyManager> m;
  m.Attach(static_cast<INotifyManager*>(raw));
  return m;
}

const std::u16string kTopic = std::u16string(kUpdatingTopic) + u"(S57-MU)";

// A recorder subscribed to the bench database's topic for the codes of
// `mask`.
ComPtr<Recorder> Listening(INotifyManager* manager, uint32_t mask) {
  auto recorder = com::MakeCom<Recorder>();
  EXPECT_EQ(manager->Subscribe(kTopic.c_str(), mask, recorder.get()), S_OK);
  return recorder;
}

TEST(ManualUpdateNoticeTest, ChangesAnnounceStartAndCommitByMask) {
  Bench b;
  auto manager = MakeManager();
  auto all = Listening(manager.get(), 0x80000003u);
  auto committedOnly = Listening(manager.get(), 0x1u);
  EXPECT_EQ(manager->Subscribe(u"CM93V3 UPDATING (nothing)", 3, all.get()), E_INVALIDARG);
  EXPECT_EQ(manager->Subscribe(u"OTHER TOPIC", 3, all.get()), E_INVALIDARG);

  const ObjectKey wreck = Key(11);
  b.CommitOne(CORRECTION_DELETE, &wreck, -1, {}, 0, nullptr);
  EXPECT_EQ(all->codes(), (std::vector<int32_t>{kNoticeChanging, kNoticeCommitted}));
  EXPECT_EQ(committedOnly->codes(), (std::vector<int32_t>{kNoticeCommitted}));
  // An import and a removal are changes too.
  b.Import();
  EXPECT_EQ(all->codes().size(), 4u);
  ASSERT_TRUE(b.store().RemoveDataSet(kCell));
  EXPECT_EQ(manager->Unsubscribe(all.get()), S_OK);
  EXPECT_EQ(manager->Unsubscribe(all.get()), S_FALSE);
  b.Import();
  EXPECT_EQ(all->codes().size(), 6u);  // the removal's two, nothing after
  EXPECT_EQ(committedOnly->codes().size(), 4u);
}

// Once the manager's release has returned, no notice reaches its
// listener, also not one that was being delivered on another thread.
TEST(ManualUpdateNoticeTest, NoNoticeAfterTheReleaseReturned) {
  Bench b;
  auto manager = MakeManager();
  auto listener = Listening(manager.get(), 0x80000003u);
  listener->Hold(true);
  const ObjectKey wreck = Key(11);
  std::thread writer([&] { b.CommitOne(CORRECTION_DELETE, &wreck, -1, {}, 0, nullptr); });
  ASSERT_TRUE(listener->WaitFor(1, std::chrono::seconds(10)));  // "changing" being delivered
  std::atomic<bool> released{false};
  std::thread releaser([&] {
    manager = nullptr;
    released = true;
  });
  // The release waits for the delivery under way (held for a while here).
  EXPECT_TRUE(kovren::testing::StaysTrue([&] { return !released.load(); }, std::chrono::milliseconds(200)));
  listener->Hold(false);
  releaser.join();
  writer.join();
  EXPECT_TRUE(released.load());
  // The commit's notice came after the release: it was not delivered.
  EXPECT_EQ(listener->codes(), (std::vector<int32_t>{kNoticeChanging}));
  EXPECT_EQ(b.KeptCorrections(), 1u);
}

// --- Another process -----------------------------------------------------

// The child side of the tests below: runs only when the parent starts this
// program with KOVREN_MU_CHILD=<mode>:<database folder>[:<program folder>].
TEST(ManualUpdateChild, Run) {
  const char* spec = std::getenv("KOVREN_MU_CHILD");
  if (!spec) GTEST_SKIP() << "run by the cross-process tests";
  std::string s(spec);
  std::string mode = s.substr(0, s.find(':'));
  std::string folder = s.substr(s.find(':') + 1);
  auto db = GeoDatabase::Create();
  ASSERT_EQ(db->OpenFolder(folder, kDatabase, false), S_OK);
  ComPtr<IManualUpdate> mu;
  void* raw = nullptr;
  ASSERT_EQ(db->QueryInterface(IManualUpdate::iid, &raw), S_OK);
  mu.Attach(static_cast<IManualUpdate*>(raw));
  const ObjectKey ds = DataSet();
  if (mode == "one") {
    const ObjectKey wreck = Key(11);
    mu->Update(&ds, &wreck, CORRECTION_DELETE, -1, 0, nullptr, nullptr, 0, nullptr, nullptr);
    ASSERT_EQ(mu->Commit(&ds), S_OK);
    return;
  }
  // "many": commits added objects one after another, each acknowledged on
  // stdout once committed, until killed.
  for (uint32_t i = 0;; ++i) {
    com::Variant point = PointBlock(10.605 + 0.0001 * (i % 900), 59.065);
    ObjectKey k;
    Attributes a = Attributes::Record("load", "child");
    ASSERT_EQ(mu->Update(&ds, nullptr, CORRECTION_ADD, 17, static_cast<uint32_t>(a.codes.size()),
                         a.codes.data(), a.values.data(), 1, &point, &k),
              S_OK);
    ASSERT_EQ(mu->Commit(&ds), S_OK);
    std::printf("committed %u\n", i + 1);
    std::fflush(stdout);
  }
}

// Starts this test program as the child; its stdout goes to `out`.
pid_t StartChild(const std::string& spec, const std::string& out) {
  std::string env = "KOVREN_MU_CHILD=" + spec;
  std::vector<std::string> envs;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "KOVREN_MU_CHILD=", 16) != 0) envs.push_back(*e);
  envs.push_back(env);
  envs.push_back("KOVREN_QUIET=1");
  std::vector<char*> envp;
  for (auto& e : envs) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
  std::string filter = "--gtest_filter=ManualUpdateChild.Run";
  char* argv[] = {exe.data(), filter.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

int Committed(const std::string& out) {
  std::ifstream in(out);
  std::string line;
  int n = 0;
  while (std::getline(in, line))
    if (line.rfind("committed ", 0) == 0) n = std::stoi(line.substr(10));
  return n;
}

TEST(ManualUpdateProcessTest, AnotherProcessesCorrectionReachesListAndListeners) {
  Bench b;
  auto manager = MakeManager();
  auto listener = Listening(manager.get(), 0x80000003u);
  auto local = Listening(manager.get(), 0x3u);
  pid_t child = StartChild("one:" + b.folder() + "/db", b.folder() + "/child.out");
  ASSERT_GT(child, 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_TRUE(listener->WaitFor(2, std::chrono::seconds(5)));
  EXPECT_EQ(listener->codes(), (std::vector<int32_t>{kNoticeChanging, kNoticeCommitted}));
  EXPECT_TRUE(local->codes().empty());  // its mask leaves other processes out
  EXPECT_EQ(b.Flags(Key(11)), GEOSTATUS_DELETED);
  EXPECT_EQ(b.Updates().size(), 1u);
  // This process's update list has the other one's correction.
  void* raw = nullptr;
  ASSERT_EQ(CreateZezaObject(CLSID_UpdateList, IUpdateList::iid, &raw), S_OK);
  ComPtr<IUpdateList> list;
  list.Attach(static_cast<IUpdateList*>(raw));
  ASSERT_EQ(list->AttachDatabase(b.db()), S_OK);
  com::Variant v;
  ASSERT_EQ(list->GetUpdateList(&v), S_OK);
  ASSERT_EQ(v.array()->size(), 12u);
  EXPECT_EQ(std::memcmp(v.array()->data(), Lnam(11).data(), 8), 0);
}

// A writer killed between (or inside) commits loses nothing it committed
// and leaves nothing half written.
TEST(ManualUpdateProcessTest, KillBetweenCommitsLosesNothingCommitted) {
  Bench b;
  auto before = b.store().FindDataSet(kCell);
  ASSERT_TRUE(before && *before);
  const int64_t imported = (*before)->objectCount;
  const std::string out = b.folder() + "/many.out";
  pid_t child = StartChild("many:" + b.folder() + "/db", out);
  ASSERT_GT(child, 0);
  auto start = std::chrono::steady_clock::now();
  while (Committed(out) < 5 && std::chrono::steady_clock::now() - start < std::chrono::seconds(60))
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  const int acknowledged = Committed(out);
  ASSERT_GE(acknowledged, 5);
  // Read through a fresh opening of the store.
  auto db = GeoDatabase::Create();
  ASSERT_EQ(db->OpenFolder(b.folder() + "/db", kDatabase, false), S_OK);
  auto kept = db->store()->Corrections(kCell);
  ASSERT_TRUE(kept);
  EXPECT_GE(static_cast<int>(kept->size()), acknowledged);
  EXPECT_LE(static_cast<int>(kept->size()), acknowledged + 1);  // one past the last line
  // Every kept correction shows: its added object and its update object.
  for (const Correction& c : *kept) {
    ComPtr<IGeoObject> o;
    EXPECT_EQ(db->GetObject(ObjectKeyOf(c.target, kCell), o.ReleaseAndGetAddressOf()), S_OK);
    EXPECT_EQ(db->GetObject(ObjectKeyOf(c.record, kCell), o.ReleaseAndGetAddressOf()), S_OK);
  }
  auto ds = db->store()->FindDataSet(kCell);
  ASSERT_TRUE(ds && *ds);
  EXPECT_EQ((*ds)->objectCount, imported + 2 * static_cast<int64_t>(kept->size()));
}

}  // namespace
}  // namespace kovren::zeza

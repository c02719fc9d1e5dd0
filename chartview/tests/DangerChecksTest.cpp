// The danger checks of a chart view: the danger object record, the
// anti-grounding worker on its thread against the real kernel, on a
// synthetic cell with dangers at known places.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "chartview/DangerObjectRecord.h"
#include "chartview/DangerWorkers.h"
#include "chartview/KernelAccess.h"
#include "chartview/ZoneGeometry.h"
#include "platform/zeza/IGeoProperties.h"
#include "platform/zeza/ZezaObjects.h"
#include "chartview/MapManager.h"
#include "chartview/MapView.h"
#include "chartview/ZoneDangerObjects.h"
#include "chartview/tests/ChartViewTestSupport.h"
#include "testsupport/ChildProcess.h"
#include "platform/util/DateTime.h"
#include "platform/zeza/Geodesy.h"
#include "platform/zeza/IGeoDataSet.h"
#include "platform/zeza/IGeoDataSetIterator.h"
#include "platform/zeza/IGeoObject.h"
#include "platform/zeza/IGeoObjectIterator.h"
#include "platform/zeza/ISafetyNavigation.h"

namespace kovren {
namespace {

GeoPoint Deg(double lon, double lat) { return GeoPoint{deg2nrm(lon), deg2nrm(lat)}; }

// A 10 m fairway (10.03 to 10.07 E) between 2 m shoals and deep water, a
// 3 m rock and a 12 m wreck in it, soundings of 4.2 and 15 m, bridges of
// 12 and 8 m clearance across it, a small restricted triangle, a
// restricted area holding the whole fairway, an expired caution area and
// objects of every depth-text kind for the record.
constexpr const char* kDangerCell =
    "cell XX5DNGR1 scale=22000\n"
    "M_COVR area 10.00,59.00 10.10,59.00 10.10,59.10 10.00,59.10 CATCOV=1 id=1\n"
    "LNDARE area 10.000,59.00 10.010,59.00 10.010,59.10 10.000,59.10 id=10\n"
    "DEPARE area 10.010,59.00 10.030,59.00 10.030,59.10 10.010,59.10 DRVAL1=2 DRVAL2=10 id=21\n"
    "DEPARE area 10.030,59.00 10.070,59.00 10.070,59.10 10.030,59.10 DRVAL1=10 DRVAL2=20 id=20\n"
    "DEPARE area 10.070,59.00 10.100,59.00 10.100,59.10 10.070,59.10 DRVAL1=20 DRVAL2=50 id=22\n"
    "DEPCNT line 10.030,59.00 10.030,59.10 VALDCO=10 id=23\n"
    "DEPCNT line 10.070,59.00 10.070,59.10 VALDCO=20 id=24\n"
    "UWTROC point 10.050,59.020 VALSOU=3 WATLEV=3 id=30\n"
    "WRECKS point 10.050,59.040 VALSOU=12.34 CATWRK=2 WATLEV=3 id=31\n"
    "SOUNDG soundings 10.045,59.060,4.2 10.055,59.060,15 10.080,59.060,25 id=32\n"
    "OBSTRN point 10.085,59.020 WATLEV=3 id=33\n"
    "BRIDGE line 10.030,59.080 10.070,59.080 VERCLR=12 id=40\n"
    "BRIDGE line 10.030,59.090 10.070,59.090 VERCLR=8 id=41\n"
    "RESARE area 10.040,59.030 10.060,59.030 10.040,59.040 CATREA=27 id=50\n"
    "RESARE area 10.020,59.000 10.080,59.000 10.080,59.100 10.020,59.100 CATREA=14 id=51\n"
    "CTNARE area 10.049,59.049 10.051,59.049 10.051,59.051 10.049,59.051 DATEND=20200101 id=60\n"
    // Objects for the record only, west of the fairway.
    "GATCON line 10.011,59.011 10.012,59.011 VERCLR=12 id=70\n"
    "GATCON line 10.011,59.012 10.012,59.012 VERCLR=12.5 id=71\n"
    "GATCON line 10.011,59.013 10.012,59.013 VERCLR=8 id=72\n"
    "DEPARE area 10.011,59.014 10.012,59.014 10.012,59.015 DRVAL1=-2 DRVAL2=0 id=73\n"
    "DRGARE area 10.011,59.016 10.012,59.016 10.012,59.017 DRVAL1=2.5 id=74\n"
    "FERYRT area 10.011,59.018 10.012,59.018 10.012,59.019 id=75\n"
    "CTNARE area 10.011,59.020 10.012,59.020 10.012,59.021 DATSTA=20991231 id=76\n"
    "CTNARE area 10.011,59.022 10.012,59.022 10.012,59.023 PEREND=20200101 id=77\n"
    "GATCON line 10.011,59.024 10.012,59.024 VERCLR=15 id=78\n";

uint32_t Fidn(const ObjectKey& key) {
  uint32_t fidn;
  std::memcpy(&fidn, key.bytes.data() + 2, 4);
  return fidn;
}

// The callback of the views under test: counts code 4 and 5 calls and
// keeps their values.
struct CallbackLog {
  std::mutex lock;
  std::atomic<int> code4{0}, code5{0};
  int value = -1, extra = -1;
  std::vector<std::string> notices;  // code 3 lines of the workers
};
CallbackLog* g_log = nullptr;
int LogCallback(int code, int value, MapView*, int extra, const std::string& text) {
  if (g_log && code == 3 && text.rfind("<Danger", 0) == 0) {
    std::lock_guard l(g_log->lock);
    g_log->notices.push_back(text);
  }
  if (!g_log || (code != 4 && code != 5)) return 0;
  {
    std::lock_guard l(g_log->lock);
    g_log->value = value;
    g_log->extra = extra;
  }
  (code == 4 ? g_log->code4 : g_log->code5)++;
  return 0;
}

using kovren::testing::WaitUntil;
using namespace std::chrono_literals;

bool WaitFor(const std::atomic<int>& counter, int atLeast) {
  return WaitUntil([&] { return counter.load() >= atLeast; }, 120s, 2ms);
}

// Wakes a worker and waits until a pass begun after the wake-up has ended.
bool WakeAndWaitForThePass(CThreadData* worker) {
  const uint64_t wakeUp = worker->Wake();
  return wakeUp > 0 && WaitUntil([&] { return worker->WakeUpsServed() >= wakeUp; }, 120s, 2ms);
}

class DangerChecksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.ok()) << folder_.error();
    ASSERT_EQ(manager_.Init(test::kS57Name), 1);
    form_ = test::MakeViewForm(800, 600);
    ASSERT_EQ(view_.Init(form_->Handle, 31, nullptr), 1);
    TMapViewInitialValues values;
    values.centre = Deg(10.05, 59.05);
    values.scale = 50000;
    values.displayCategory = 2;
    ASSERT_EQ(manager_.AddView(&view_, &values), 1);
    db_ = manager_.databases().front().database;
    view_.SetDisplayParam(1, com::Variant::Of<VT_R4>(10.0f));
    view_.SetDisplayParam(7, com::Variant::Of<VT_R4>(10.0f));
    view_.SetDisplayParam(50, com::Variant::Of<VT_I4>(0));
    g_log = &log_;
    view_.callback = LogCallback;
    ReadKeys();
  }
  void TearDown() override {
    view_.StopAntiGrounding();
    if (view_.dangerWorker()) view_.dangerWorker()->Stop();
    view_.callback = nullptr;
    g_log = nullptr;
    {
      util::AutoLockCritSection lock(GlobalDangerListLock());
      GlobalZoneDangerObjects().zone.clear();
      ZoneDangerObjects::Clear(GlobalZoneDangerObjects());
    }
    manager_.RemoveView(31);
    manager_.UnInit();
  }
  // The keys of the danger cell's objects by feature id.
  void ReadKeys() {
    com::ComPtr<zeza::IGeoDataSetIterator> sets;
    ASSERT_EQ(db_->GetDataSetIterator(sets.ReleaseAndGetAddressOf()), S_OK);
    com::ComPtr<zeza::IGeoDataSet> set;
    while (sets->Next(1, set.ReleaseAndGetAddressOf(), nullptr) == S_OK) {
      std::u16string name;
      set->GetName(&name);
      if (name != u"XX5DNGR1") continue;
      com::ComPtr<zeza::IGeoObjectIterator> objects;
      ASSERT_EQ(set->GetObjectIterator(objects.ReleaseAndGetAddressOf()), S_OK);
      ObjectKey key;
      while (objects->NextKeys(1, &key, nullptr) == S_OK) keys_[Fidn(key)] = key;
    }
    ASSERT_FALSE(keys_.empty());
  }
  TDangerObject Describe(uint32_t fidn, bool contour = false) {
    TDangerObject r = MakeRouteRecord(0, 1, util::Now());
    r.safetyContour = contour ? 1 : 0;
    DescribeDangerObject(r, db_.get(), keys_.at(fidn), util::Now());
    return r;
  }
  // One check: the own ship moved there, the worker woken, its report
  // awaited, the lists taken.
  void Check(GeoPoint at, double heading, double speed, std::vector<TDangerObject>* contour,
             std::vector<TDangerObject>* hazard) {
    const int before = log_.code4.load();
    ASSERT_EQ(view_.SetOwnShip(at, heading, speed, false, 0), 0);
    view_.dangerWorker()->Wake();
    ASSERT_TRUE(WaitFor(log_.code4, before + 1)) << "no report of the check";
    ASSERT_EQ(view_.TakeDangerObjects(contour, hazard), 0);
  }
  void StartWorker(int32_t hold, double halfWidth = 0.3) {
    ASSERT_EQ(view_.StartAntiGrounding(600000), S_OK);
    ASSERT_EQ(view_.SetAntiGroundingParams(10, 300, halfWidth, hold, 0.2, false), S_OK);
    // The worker's first pass (its event starts signalled) sees no move.
    ASSERT_TRUE(WaitUntil([&] { return view_.dangerWorker()->WakeUpsServed() >= 1; }, 120s, 2ms));
  }
  std::set<uint32_t> GlobalHazardIds() {
    util::AutoLockCritSection lock(GlobalDangerListLock());
    std::set<uint32_t> ids;
    for (const auto& e : GlobalZoneDangerObjects().hazardEntries) ids.insert(Fidn(e.key));
    for (const auto& e : GlobalZoneDangerObjects().contourEntries) ids.insert(Fidn(e.key));
    return ids;
  }

  test::ChartFolder folder_{false, kDangerCell};
  MapManager manager_;
  std::unique_ptr<vcl::TForm> form_;
  MapView view_;
  com::ComPtr<zeza::IGeoDatabase> db_;
  std::map<uint32_t, ObjectKey> keys_;
  CallbackLog log_;
};

// --- the record -----------------------------------------------------------------

TEST_F(DangerChecksTest, DescribedObjectsGiveDepthTextsFlagsAndDatabase) {
  struct Case {
    uint32_t fidn;
    const char* depthText;
    int32_t classCode;
    uint8_t area, ended, notYetValid, hazard;
  } cases[] = {
      {30, "3", 153, 0, 0, 0, 1},         // rock: value of sounding
      {31, "12.3", 159, 0, 0, 0, 1},      // 12.34 with three digits
      {20, "10 to 20", 42, 1, 0, 0, 0},   // depth range
      {74, "2.5", 46, 1, 0, 0, 0},        // range minimum alone
      {23, "10", 43, 0, 0, 0, 0},         // value of depth contour
      {78, "-15", 61, 0, 0, 0, 0},        // clearance, negative
      {60, "", 27, 1, 1, 0, 0},           // end date passed
      {76, "", 27, 1, 0, 1, 0},           // start date to come
      {77, "", 27, 1, 1, 0, 0},           // periodic end passed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fidn);
    TDangerObject r = Describe(c.fidn);
    EXPECT_EQ(r.objectKey, keys_.at(c.fidn));
    EXPECT_EQ(r.databaseName, test::kS57Name);
    EXPECT_EQ(r.fromS57, 1);
    EXPECT_EQ(r.fromS63, 0);
    EXPECT_EQ(r.depthText, c.depthText);
    EXPECT_EQ(r.classCode, c.classCode);
    EXPECT_EQ(r.area, c.area);
    EXPECT_EQ(r.ended, c.ended);
    EXPECT_EQ(r.notYetValid, c.notYetValid);
    EXPECT_EQ(r.hazard, c.hazard);
    EXPECT_EQ(r.waypointIndex, 0);  // the caller's fields stay
    EXPECT_EQ(r.pieceIndex, 1);
  }
  // A key the database does not hold: key and database fields only.
  ObjectKey unknown;
  unknown.bytes.fill(0x5A);
  TDangerObject r = Describe(30);
  r = MakeRouteRecord(2, 0, 1.0);
  DescribeDangerObject(r, db_.get(), unknown, 1.0);
  EXPECT_EQ(r.classCode, -1);
  EXPECT_EQ(r.databaseName, test::kS57Name);
  EXPECT_EQ(r.turnArea, 1);
}

TEST_F(DangerChecksTest, ContourEntriesDropClearancesAboveTheSafetyHeightAsNumbers) {
  std::vector<ZoneObjectEntry> entries;
  for (uint32_t id : {70u, 71u, 72u, 73u, 75u}) entries.push_back({db_, keys_.at(id)});
  entries.push_back({nullptr, keys_.at(30)});  // no database: skipped
  std::vector<TDangerObject> contour, hazard;
  StoreRouteCheckHits(kContourEntries, 3, 1, entries, nullptr, 10, 2.0, contour, hazard);
  std::map<uint32_t, std::string> listed;
  for (const auto& r : contour) listed[Fidn(r.objectKey)] = r.depthText;
  // -12 and -12.5 (clearances of 12 and 12.5 m) above 10 m are dropped;
  // -8 and the drying range -2 to 0 stay.
  EXPECT_EQ(listed, (std::map<uint32_t, std::string>{{72, "-8"}, {73, "-2 to 0"}}));
  for (const auto& r : contour) {
    EXPECT_EQ(r.safetyContour, 1);
    EXPECT_EQ(r.waypointIndex, 3);
    EXPECT_EQ(r.pieceIndex, 1);
    EXPECT_EQ(r.turnArea, 0);
    EXPECT_EQ(r.detectionTime, 2.0);
  }
  // The ferry route goes to the hazard list without the contour flag.
  ASSERT_EQ(hazard.size(), 1u);
  EXPECT_EQ(Fidn(hazard[0].objectKey), 75u);
  EXPECT_EQ(hazard[0].classCode, 53);
  EXPECT_EQ(hazard[0].safetyContour, 0);
}

TEST_F(DangerChecksTest, HazardEntriesKeepClearancesAndTurnMarkersIntoFailures) {
  auto zone = com::MakeCom<ZoneDangerObjects>();
  zone->soundings[keys_.at(32)] = {0, 2};
  std::vector<ZoneObjectEntry> entries{{db_, keys_.at(40)},
                                       {db_, keys_.at(32)},
                                       {nullptr, FailureMarkerKey()},
                                       {nullptr, TooManyMarkerKey()}};
  std::vector<TDangerObject> contour, hazard;
  StoreRouteCheckHits(kHazardEntries, 4, 0, entries, zone.get(), 10, 2.0, contour, hazard);
  StoreRouteCheckHits(7, 4, 0, entries, zone.get(), 10, 2.0, contour, hazard);  // other kind
  EXPECT_TRUE(contour.empty());
  ASSERT_EQ(hazard.size(), 4u);
  EXPECT_EQ(hazard[0].depthText, "-12");  // a bridge of 12 m is listed
  EXPECT_EQ(hazard[0].hazard, 1);
  EXPECT_EQ(hazard[1].soundingIndices, (std::vector<int32_t>{0, 2}));
  EXPECT_EQ(hazard[2].classCode, kCheckFailureClass);
  EXPECT_EQ(hazard[3].classCode, kCheckFailureTooManyClass);
  for (const auto& r : {hazard[2], hazard[3]}) {
    EXPECT_TRUE(r.objectKey.isNone());
    EXPECT_EQ(r.turnArea, 1);
    EXPECT_EQ(r.waypointIndex, 4);
  }
}

TEST(DangerRecordOrder, SortingDropsDuplicatesPerPieceAndOrdersWithinPieces) {
  auto key = [](uint8_t first, uint8_t last) {
    ObjectKey k;
    k.bytes[0] = first;
    k.bytes[15] = last;
    return k;
  };
  auto rec = [&](ObjectKey k, int32_t wp, int32_t piece, uint8_t contour, uint8_t area) {
    TDangerObject r = MakeRouteRecord(wp, piece, 0);
    r.objectKey = k;
    r.safetyContour = contour;
    r.area = area;
    return r;
  };
  const ObjectKey a = key(1, 0), b = key(2, 0), c = key(1, 1), d = key(3, 0);
  std::vector<TDangerObject> list{
      rec(a, 3, 1, 0, 0), rec(a, 3, 1, 0, 0),  // two databases: once
      rec(a, 3, 2, 0, 0),                      // another piece: kept
      rec(b, 0, 1, 0, 0), rec(c, 0, 1, 0, 1), rec(d, 0, 1, 1, 0),
      rec(ObjectKey{}, 5, 1, 0, 0), rec(ObjectKey{}, 5, 1, 0, 0),  // two failures: one
  };
  SortRouteCheckResults(list);
  std::vector<std::tuple<int32_t, int32_t, uint8_t, uint8_t>> got;
  for (const auto& r : list) got.emplace_back(r.waypointIndex, r.pieceIndex, r.safetyContour, r.area);
  // Waypoint 0 first; within its piece the contour record, then the area.
  EXPECT_EQ(got, (std::vector<std::tuple<int32_t, int32_t, uint8_t, uint8_t>>{
                     {0, 1, 1, 0}, {0, 1, 0, 1}, {0, 1, 0, 0}, {3, 1, 0, 0}, {3, 2, 0, 0},
                     {5, 1, 0, 0}}));
  // Key order: the first 4 bytes as one little-endian number.
  ObjectKey low, high;
  low.bytes[3] = 1;   // 0x01000000
  high.bytes[0] = 2;  // 0x00000002
  EXPECT_TRUE(KeyGuidLess(high, low));
}

TEST(DangerRecordOrder, OverviewDataSetDescriptionsAndShortArrays) {
  auto description = [](std::initializer_list<std::pair<size_t, int32_t>> values, size_t size) {
    std::vector<uint8_t> d(size, 0);
    for (auto [offset, v] : values) std::memcpy(d.data() + offset, &v, 4);
    return d;
  };
  struct Case {
    std::vector<uint8_t> bytes;
    bool overview;
  } cases[] = {
      {description({{44, 1}, {48, 3000}, {56, 189}}, 600), true},
      {description({{44, 1}, {48, 3000}, {16, 3000000}, {572, 8}}, 600), true},
      {description({{44, 1}, {48, 3000}, {16, 20000000}, {572, 7}}, 600), true},
      {description({{44, 1}, {48, 3000}, {16, 20000000}, {572, 8}}, 600), false},
      {description({{44, 2}, {48, 3000}, {56, 189}}, 600), false},
      // Too short for offset 572: only the 56 rule can hold.
      {description({{44, 1}, {48, 3000}, {16, 3000000}}, 100), false},
      {description({{44, 1}, {48, 3000}, {56, 189}}, 60), true},
      {description({}, 40), false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsOverviewDataSetDescription(c.bytes), c.overview);
}

// --- the anti-grounding worker ----------------------------------------------------

TEST_F(DangerChecksTest, AntiGroundingListsTheExpectedObjectsAlongTheFairway) {
  StartWorker(0);
  struct Case {
    const char* what;
    GeoPoint at;
    double heading, speed;
    std::map<uint32_t, std::string> contour, hazard;  // fidn -> depth text
  } cases[] = {
      // 12 kn for 300 s: 1 NM ahead, 0.3 NM each side.
      {"towards the rock; the restricted area holding the zone is left out",
       Deg(10.050, 59.010), 0, 12, {}, {{30, "3"}}},
      {"across the small restricted triangle; the 12 m wreck is no danger",
       Deg(10.050, 59.030), 0, 12, {}, {{50, ""}}},
      {"over the soundings; the expired caution area is not listed",
       Deg(10.050, 59.045), 0, 12, {}, {{32, ""}}},
      {"under the bridges: only the 8 m one", Deg(10.050, 59.075), 0, 12, {}, {{41, "-8"}}},
      {"westwards onto the shoal and land; the large restricted area's edge is crossed",
       Deg(10.040, 59.020), 270, 12,
       {{10, ""}, {21, "2 to 10"}, {23, "10"}, {74, "2.5"}}, {{51, ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<TDangerObject> contour, hazard;
    Check(c.at, c.heading, c.speed, &contour, &hazard);
    std::map<uint32_t, std::string> gotContour, gotHazard;
    for (const auto& r : contour) {
      gotContour[Fidn(r.objectKey)] = r.depthText;
      EXPECT_EQ(r.safetyContour, 1);
      EXPECT_EQ(r.waypointIndex, -1);
    }
    for (const auto& r : hazard) gotHazard[Fidn(r.objectKey)] = r.depthText;
    EXPECT_EQ(gotContour, c.contour);
    EXPECT_EQ(gotHazard, c.hazard);
    {
      std::lock_guard l(log_.lock);
      EXPECT_EQ(log_.value, static_cast<int>(contour.size()));
      EXPECT_EQ(log_.extra, static_cast<int>(hazard.size()));
    }
  }
}

TEST_F(DangerChecksTest, AntiGroundingRecordFlagsAndSoundingIndices) {
  StartWorker(0);
  std::vector<TDangerObject> contour, hazard;
  Check(Deg(10.050, 59.045), 0, 12, &contour, &hazard);
  ASSERT_EQ(hazard.size(), 1u);
  EXPECT_EQ(hazard[0].classCode, 129);
  EXPECT_EQ(hazard[0].hazard, 1);
  EXPECT_EQ(hazard[0].soundingIndices, (std::vector<int32_t>{0}));
  // The expired caution area is in the published entries, not in the list.
  EXPECT_EQ(GlobalHazardIds(), (std::set<uint32_t>{32, 60}));
  // Another check across the triangle: the area record.
  Check(Deg(10.050, 59.030), 0, 12, &contour, &hazard);
  ASSERT_EQ(hazard.size(), 1u);
  EXPECT_EQ(hazard[0].area, 1);
  EXPECT_EQ(hazard[0].hazard, 0);
  EXPECT_EQ(hazard[0].classCode, 112);
  // The zone of the check is published: five points, closed.
  int32_t count = 0;
  std::unique_ptr<GeoPoint[]> zone(view_.GetAntiGroundingZone(&count));
  ASSERT_EQ(count, 5);
  EXPECT_EQ(zone[0], zone[4]);
}

TEST_F(DangerChecksTest, HoldTimeSixtyKeepsAndZeroRebuilds) {
  for (int32_t hold : {0, 60}) {
    SCOPED_TRACE(hold);
    StartWorker(hold);
    std::vector<TDangerObject> contour, hazard;
    // Two checks without taking the lists in between.
    const int before = log_.code4.load();
    view_.SetOwnShip(Deg(10.050, 59.010), 0, 12, false, 0);
    view_.dangerWorker()->Wake();
    ASSERT_TRUE(WaitFor(log_.code4, before + 1));
    Check(Deg(10.050, 59.075), 0, 12, &contour, &hazard);
    std::set<uint32_t> ids;
    for (const auto& r : hazard) ids.insert(Fidn(r.objectKey));
    const std::set<uint32_t> expected = hold == 0 ? std::set<uint32_t>{41} : std::set<uint32_t>{30, 41};
    EXPECT_EQ(ids, expected);
    view_.StopAntiGrounding();
    view_.dangerWorker()->Stop();
  }
}

TEST_F(DangerChecksTest, EmptyChecksPublishOnTheSecondAndRemovingTheShipClearsOnce) {
  StartWorker(0);
  std::vector<TDangerObject> contour, hazard;
  Check(Deg(10.050, 59.010), 0, 12, &contour, &hazard);
  EXPECT_EQ(GlobalHazardIds(), std::set<uint32_t>{30});
  // Deep water east of the fairway, heading east: nothing.
  Check(Deg(10.085, 59.060), 90, 2, &contour, &hazard);
  EXPECT_TRUE(hazard.empty() && contour.empty());
  EXPECT_EQ(GlobalHazardIds(), std::set<uint32_t>{30}) << "first empty check published";
  Check(Deg(10.085, 59.061), 90, 2, &contour, &hazard);
  EXPECT_TRUE(GlobalHazardIds().empty()) << "second empty check not published";

  // Results again, then the own ship goes: one clearing pass.
  Check(Deg(10.050, 59.010), 0, 12, &contour, &hazard);
  Check(Deg(10.050, 59.011), 0, 12, &contour, &hazard);  // lists refilled, not taken
  const int before = log_.code4.load();
  view_.ClearOwnShip();
  view_.dangerWorker()->Wake();
  ASSERT_TRUE(WaitFor(log_.code4, before + 1));
  {
    std::lock_guard l(log_.lock);
    EXPECT_EQ(log_.value, 0);
    EXPECT_EQ(log_.extra, 0);
  }
  EXPECT_EQ(view_.TakeDangerObjects(&contour, &hazard), 0);
  EXPECT_TRUE(contour.empty() && hazard.empty());
  EXPECT_TRUE(GlobalHazardIds().empty());
  // A further wake-up without an own ship reports nothing.
  ASSERT_TRUE(WakeAndWaitForThePass(view_.dangerWorker()));
  EXPECT_EQ(log_.code4.load(), before + 1);
}

TEST_F(DangerChecksTest, AnOwnShipThatHasNotMovedIsNotCheckedAgain) {
  StartWorker(0);
  std::vector<TDangerObject> contour, hazard;
  Check(Deg(10.050, 59.010), 0, 12, &contour, &hazard);
  const int reports = log_.code4.load();
  // The same position with another heading: no check, no report.
  view_.SetOwnShip(Deg(10.050, 59.010), 45, 12, false, 0);
  ASSERT_TRUE(WakeAndWaitForThePass(view_.dangerWorker()));
  EXPECT_EQ(log_.code4.load(), reports);
  // Below the minimum speed the heading is kept and the zone uses 0.2 kn.
  // (Nothing lies in so short a zone: the second such check is published.)
  Check(Deg(10.050, 59.0101), 90, 0.1, &contour, &hazard);
  Check(Deg(10.050, 59.0102), 90, 0.1, &contour, &hazard);
  EXPECT_DOUBLE_EQ(view_.heading(), 45);
  double length = 1;
  WaitUntil([&] {  // published after the report
    int32_t count = 0;
    std::unique_ptr<GeoPoint[]> zone(view_.GetAntiGroundingZone(&count));
    if (count == 5) RL_InvPosComputation(zone[0], zone[3], &length, nullptr);
    return length <= 0.5;
  }, 120s, 2ms);
  EXPECT_NEAR(length, 0.2 * 300 / 3600, 1e-3);
}

TEST_F(DangerChecksTest, ZoneOfZeroLengthAndSpeedBelowTheMinimum) {
  const GeoPoint at = Deg(10.05, 59.05);
  TGeoPolygone still = LookAheadZone(at, 0, 0.3, 0);
  ASSERT_EQ(still.count(), 5u);
  EXPECT_EQ(still.point(2), still.point(1));
  EXPECT_EQ(still.point(3), still.point(0));
  TGeoPolygone ahead = LookAheadZone(at, 0, 0.3, 1.0);
  // 1 NM north: one minute of latitude.
  EXPECT_NEAR(nrm2deg(ahead.point(3).y) - nrm2deg(ahead.point(0).y), 1.0 / 60.0, 1e-4);
  EXPECT_GT(ahead.point(0).x, ahead.point(1).x);  // P1 to starboard (east) when heading north
}

TEST(AntiGroundingLists, InsertionKeepsOneRecordPerKeyAndExpires) {
  auto rec = [](uint8_t id, double time, bool ended = false) {
    TDangerObject r;
    r.objectKey.bytes[0] = id;
    r.detectionTime = time;
    r.ended = ended ? 1 : 0;
    return r;
  };
  std::vector<TDangerObject> list;
  InsertAntiGroundingRecord(list, rec(1, 1.0), true, 30, 1.0);
  InsertAntiGroundingRecord(list, rec(1, 2.0), true, 30, 2.0);  // renewed, not added
  InsertAntiGroundingRecord(list, rec(2, 2.0, true), true, 30, 2.0);  // ended: not added
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].detectionTime, 2.0);
  std::vector<TDangerObject> hazards{rec(1, 1.0)};
  InsertAntiGroundingRecord(hazards, rec(1, 3.0), false, 30, 3.0);
  EXPECT_EQ(hazards[0].detectionTime, 1.0);  // hazard list: left as it is
  // Hold 0: duplicates are possible (two databases).
  InsertAntiGroundingRecord(hazards, rec(1, 3.0), false, 0, 3.0);
  EXPECT_EQ(hazards.size(), 2u);
  // Expiry: 30 s.
  const double s = 1.0 / 86400.0;
  std::vector<TDangerObject> aged{rec(1, 100.0), rec(2, 100.0 + 10 * s), rec(3, 100.0 + 40 * s)};
  ExpireAntiGroundingRecords(aged, 30, 100.0 + 40 * s);
  ASSERT_EQ(aged.size(), 2u);
  EXPECT_EQ(aged[0].objectKey.bytes[0], 2);
  ExpireAntiGroundingRecords(aged, 60, 1e6);
  EXPECT_EQ(aged.size(), 2u);
  ExpireAntiGroundingRecords(aged, 0, 0);
  EXPECT_TRUE(aged.empty());
}

// --- the route-check worker ---------------------------------------------------------

TRouteCheckLeg Piece(int32_t waypoint, int32_t piece, double west, double south, double east,
                     double north) {
  TRouteCheckLeg leg;
  leg.waypointIndex = waypoint;
  leg.pieceIndex = piece;
  leg.turnArea = piece == 0;
  leg.laneHalfWidth = 0.2;
  for (auto [x, y] : {std::pair{west, south}, {east, south}, {east, north}, {west, north}, {west, south}})
    leg.corridor.push_back(Deg(x, y));
  leg.pointCount = 5;
  return leg;
}

class RouteCheckTest : public DangerChecksTest {
 protected:
  void SetUp() override {
    DangerChecksTest::SetUp();
    ASSERT_EQ(view_.SetAntiGroundingParams(10, 300, 0.3, 0, 0.2, false), S_OK);
  }
  // Pieces added, the check started, its end awaited.
  void RunCheck(const std::vector<TRouteCheckLeg>& pieces, bool route1) {
    view_.ClearRouteCheckLegs();
    for (const auto& p : pieces) ASSERT_EQ(view_.AddRouteCheckLeg(&p), 0);
    const int before = log_.code5.load();
    view_.StartRouteCheck(route1);
    // A worker already running waits for the frame after the request.
    if (view_.requestWorker()) view_.requestWorker()->Wake();
    ASSERT_TRUE(WaitFor(log_.code5, before + 1)) << "no end of the route check";
  }
  using Row = std::tuple<int32_t, int32_t, uint32_t, std::string>;  // waypoint, piece, fidn, depth
  std::vector<Row> Rows(const std::vector<TDangerObject>& list) {
    std::vector<Row> rows;
    for (const auto& r : list) rows.emplace_back(r.waypointIndex, r.pieceIndex, Fidn(r.objectKey), r.depthText);
    return rows;
  }
  std::set<std::pair<int32_t, int32_t>> Highlighted(int32_t route) {
    std::set<std::pair<int32_t, int32_t>> out;
    for (const auto& [wp, pieces] : view_.RouteHighlightCopy(route))
      for (const auto& [piece, zone] : pieces) out.emplace(wp, piece);
    return out;
  }
};

TEST_F(RouteCheckTest, PiecesOfARouteGiveSortedRecordsAndHighlights) {
  const TRouteCheckLeg fairway = Piece(0, 1, 10.044, 59.010, 10.056, 59.095);
  RunCheck({fairway, fairway,  // the same piece twice: listed once
            Piece(1, 0, 10.048, 59.018, 10.052, 59.022),   // turn area at the rock
            Piece(1, 1, 10.085, 59.050, 10.095, 59.070)},  // deep water: nothing
           true);
  std::vector<TDangerObject> contour, hazard;
  ASSERT_EQ(view_.GetRouteCheckResults(&contour, &hazard), 0);
  EXPECT_TRUE(contour.empty());
  // Within a piece: the areas first, then by key. The restricted area that
  // holds the whole fairway piece is left out; the expired caution area is
  // listed, marked as ended.
  std::vector<Row> rows = Rows(hazard);
  std::multiset<Row> got(rows.begin(), rows.end());
  EXPECT_EQ(got, (std::multiset<Row>{{0, 1, 30, "3"},
                                     {0, 1, 41, "-8"},
                                     {0, 1, 32, ""},
                                     {0, 1, 50, ""},
                                     {0, 1, 60, ""},
                                     {1, 0, 30, "3"}}));
  ASSERT_EQ(hazard.size(), 6u);
  EXPECT_EQ(hazard[0].area + hazard[1].area, 2) << "areas come first within the piece";
  for (const auto& r : hazard) {
    if (Fidn(r.objectKey) == 60) {
      EXPECT_EQ(r.ended, 1);
    }
    if (Fidn(r.objectKey) == 32) {
      EXPECT_EQ(r.soundingIndices, (std::vector<int32_t>{0}));
    }
  }
  EXPECT_EQ(hazard.back().turnArea, 1);
  {
    std::lock_guard l(log_.lock);
    EXPECT_EQ(log_.value, 0);
    EXPECT_EQ(log_.extra, 6);
  }
  EXPECT_EQ(Highlighted(1), (std::set<std::pair<int32_t, int32_t>>{{0, 1}, {1, 0}}));
  EXPECT_EQ(manager_.routeCheckBusy.load(), 0);
  // Taken once: the second time both lists are empty.
  ASSERT_EQ(view_.GetRouteCheckResults(&contour, &hazard), 0);
  EXPECT_TRUE(contour.empty() && hazard.empty());
}

TEST_F(RouteCheckTest, OneStartIsServedByOneRequest) {
  RunCheck({Piece(0, 1, 10.048, 59.018, 10.052, 59.022)}, true);
  const int served = log_.code5.load();
  // The drawing thread's wake-ups after the next frames find no request:
  // the results are not wiped by an empty one.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(WakeAndWaitForThePass(view_.requestWorker()));
  EXPECT_EQ(log_.code5.load(), served);
  std::vector<TDangerObject> contour, hazard;
  ASSERT_EQ(view_.GetRouteCheckResults(&contour, &hazard), 0);
  EXPECT_EQ(Rows(hazard), (std::vector<Row>{{0, 1, 30, "3"}}));
  // A check without pieces empties the lists and the route's map.
  RunCheck({Piece(0, 1, 10.048, 59.018, 10.052, 59.022)}, true);
  EXPECT_FALSE(Highlighted(1).empty());
  RunCheck({}, true);
  {
    std::lock_guard l(log_.lock);
    EXPECT_EQ(log_.value, 0);
    EXPECT_EQ(log_.extra, 0);
  }
  ASSERT_EQ(view_.GetRouteCheckResults(&contour, &hazard), 0);
  EXPECT_TRUE(hazard.empty());
  EXPECT_TRUE(Highlighted(1).empty());
}

TEST_F(RouteCheckTest, RoutesOneAndTwoKeepTheirHighlightsSideBySide) {
  RunCheck({Piece(0, 1, 10.048, 59.018, 10.052, 59.022)}, true);
  RunCheck({Piece(3, 2, 10.044, 59.075, 10.056, 59.095)}, false);
  EXPECT_EQ(Highlighted(1), (std::set<std::pair<int32_t, int32_t>>{{0, 1}}));
  EXPECT_EQ(Highlighted(2), (std::set<std::pair<int32_t, int32_t>>{{3, 2}}));
  view_.SwapRouteCheckResults();
  EXPECT_EQ(Highlighted(1), (std::set<std::pair<int32_t, int32_t>>{{3, 2}}));
  view_.SwapRouteCheckResults();
  view_.SelectCheckedRoute(2);
  EXPECT_EQ(view_.selectedRoute(), 2);
  view_.SetBothRoutesHighlight(true);
  EXPECT_TRUE(view_.bothRoutesHighlight());
  view_.ClearRouteCheckResults(0);  // the selected route: 2
  EXPECT_TRUE(Highlighted(2).empty());
  EXPECT_EQ(Highlighted(1).size(), 1u);
}

TEST_F(RouteCheckTest, ConfigurationFailureReportsAndTheNextCheckRestartsTheWorker) {
  view_.SetDisplayParam(1, com::Variant::Text("not a depth"));
  RunCheck({Piece(0, 1, 10.048, 59.018, 10.052, 59.022)}, true);
  std::vector<TDangerObject> contour, hazard;
  ASSERT_EQ(view_.GetRouteCheckResults(&contour, &hazard), 0);
  ASSERT_EQ(hazard.size(), 1u);
  EXPECT_EQ(hazard[0].classCode, kCheckFailureClass);
  EXPECT_TRUE(hazard[0].objectKey.isNone());
  EXPECT_EQ(manager_.routeCheckBusy.load(), 0);
  EXPECT_TRUE(WaitUntil([&] { return view_.requestWorker()->ThreadEnded(); }, 120s, 2ms));
  // Repaired: the next check starts the worker again and is served.
  view_.SetDisplayParam(1, com::Variant::Of<VT_R4>(10.0f));
  RunCheck({Piece(0, 1, 10.048, 59.018, 10.052, 59.022)}, true);
  ASSERT_EQ(view_.GetRouteCheckResults(&contour, &hazard), 0);
  EXPECT_EQ(Rows(hazard), (std::vector<Row>{{0, 1, 30, "3"}}));
  // In standby the safety depth is the safety value: at 2 m the 3 m rock
  // is no danger.
  view_.SetStandbyMode(true);
  view_.SetDisplayParam(7, com::Variant::Of<VT_R4>(2.0f));
  RunCheck({Piece(0, 1, 10.048, 59.018, 10.052, 59.022)}, true);
  ASSERT_EQ(view_.GetRouteCheckResults(&contour, &hazard), 0);
  EXPECT_TRUE(hazard.empty());
}

// Items of one object, many times: the entry limit of a piece.
class RepeatedItems final : public com::ComObject<zeza::IEnumSafetyItems> {
 public:
  RepeatedItems(com::ComPtr<zeza::IGeoObject> object, size_t count) : object_(object), left_(count) {}
  HRESULT Next(uint32_t count, zeza::ISafetyItem** items, uint32_t* fetched) override {
    if (fetched) *fetched = 0;
    if (count != 1 || left_ == 0) return S_FALSE;
    --left_;
    *items = com::MakeCom<Item>(object_).Detach();
    if (fetched) *fetched = 1;
    return S_OK;
  }
  HRESULT Reset() override { return E_NOTIMPL; }

 private:
  class Item final : public com::ComObject<zeza::ISafetyItem> {
   public:
    explicit Item(com::ComPtr<zeza::IGeoObject> o) : o_(o) {}
    HRESULT GetObject(zeza::IGeoObject** out) override {
      *out = com::ComPtr<zeza::IGeoObject>(o_).Detach();
      return S_OK;
    }
    HRESULT GetProperty(int32_t, com::Variant* v) override {
      v->Clear();
      return S_OK;
    }
    com::ComPtr<zeza::IGeoObject> o_;
  };
  com::ComPtr<zeza::IGeoObject> object_;
  size_t left_;
};

TEST_F(RouteCheckTest, APieceOfMoreThanTenThousandEntriesFailsAsTooMany) {
  com::ComPtr<zeza::IGeoObject> rock;
  ASSERT_EQ(db_->GetObject(keys_.at(30), rock.ReleaseAndGetAddressOf()), S_OK);
  for (size_t n : {kMaxPieceEntries, kMaxPieceEntries + 1}) {
    SCOPED_TRACE(n);
    auto zone = com::MakeCom<ZoneDangerObjects>();
    zone->soundings[keys_.at(32)] = {1};
    auto items = com::MakeCom<RepeatedItems>(rock, n);
    const HRESULT hr = CheckLegDangers(items.get(), zone->contourEntries, zone->hazardEntries, zone.get());
    if (n == kMaxPieceEntries) {
      EXPECT_EQ(hr, S_OK);
      EXPECT_EQ(zone->hazardEntries.size(), n);
      EXPECT_EQ(zone->tooMany, 0);
    } else {
      EXPECT_EQ(hr, E_FAIL);
      EXPECT_EQ(zone->Count(), 0u);
      EXPECT_TRUE(zone->soundings.empty());
      EXPECT_EQ(zone->tooMany, 1);
    }
  }
  std::vector<ZoneObjectEntry> none1, none2;
  EXPECT_EQ(CheckLegDangers(nullptr, none1, none2, nullptr),
            E_POINTER);
}

TEST_F(RouteCheckTest, MoreThanFiveThousandResultsKeepTheHighlightModeAndSkipTheHighlights) {
  view_.SetHighlightMode(-1, 2);
  // The fairway piece gives 5 records; 1001 waypoints give 5005.
  std::vector<TRouteCheckLeg> pieces;
  for (int32_t wp = 0; wp <= 1000; ++wp) pieces.push_back(Piece(wp, 1, 10.044, 59.010, 10.056, 59.095));
  RunCheck(pieces, true);
  std::vector<TDangerObject> contour, hazard;
  ASSERT_EQ(view_.GetRouteCheckResults(&contour, &hazard), 0);
  EXPECT_EQ(contour.size() + hazard.size(), 5005u);
  EXPECT_EQ(view_.dangerHighlightMode(), 2) << "the operator's mode stays";
  EXPECT_TRUE(Highlighted(1).empty()) << "this check's highlights are skipped";
  std::lock_guard l(log_.lock);
  ASSERT_FALSE(log_.notices.empty());
  EXPECT_NE(log_.notices.back().find("5005 route check results"), std::string::npos) << log_.notices.back();
}

// A navigation object whose searches fail: the kernel's own for the rest.
class FailingSearch final : public com::ComObject<zeza::ISafetyNavigation2> {
 public:
  explicit FailingSearch(com::ComPtr<zeza::ISafetyNavigation2> inner) : inner_(inner) {}
  HRESULT SelectDatabase(zeza::IGeoDatabase* d) override { return inner_->SelectDatabase(d); }
  HRESULT SetFilter(zeza::IGeoDatabaseQueryFilter* f) override { return inner_->SetFilter(f); }
  HRESULT SetZone(const TGeoPolygone* z) override { return inner_->SetZone(z); }
  HRESULT Search(zeza::IEnumSafetyItems** items) override {
    *items = nullptr;
    return E_FAIL;
  }
  HRESULT EndSearch() override { return inner_->EndSearch(); }
  HRESULT GetDataSetIterator(zeza::IGeoDataSetIterator** it) override {
    return inner_->GetDataSetIterator(it);
  }

 private:
  com::ComPtr<zeza::ISafetyNavigation2> inner_;
};

KernelObjectFactory FailingSearchFactory() {
  return [](const com::CLSID& clsid, const com::IID& iid, void** out) -> HRESULT {
    if (!(clsid == zeza::CLSID_SafetyNavigation)) return zeza::CreateZezaObject(clsid, iid, out);
    com::ComPtr<zeza::ISafetyNavigation2> inner;
    void* raw = nullptr;
    const HRESULT hr = zeza::CreateZezaObject(clsid, zeza::ISafetyNavigation2::iid, &raw);
    if (FAILED(hr)) return hr;
    inner.Attach(static_cast<zeza::ISafetyNavigation2*>(raw));
    return com::MakeCom<FailingSearch>(inner)->QueryInterface(iid, out);
  };
}

TEST_F(RouteCheckTest, AFailingSearchGivesOneFailureRecordPerPiece) {
  test::FactoryOverride failing(FailingSearchFactory());
  RunCheck({Piece(0, 1, 10.048, 59.018, 10.052, 59.022), Piece(1, 0, 10.048, 59.018, 10.052, 59.022),
            Piece(1, 1, 10.048, 59.018, 10.052, 59.022)},
           true);
  std::vector<TDangerObject> contour, hazard;
  ASSERT_EQ(view_.GetRouteCheckResults(&contour, &hazard), 0);
  EXPECT_TRUE(contour.empty());
  std::vector<std::tuple<int32_t, int32_t, int32_t>> got;
  for (const auto& r : hazard) got.emplace_back(r.waypointIndex, r.pieceIndex, r.classCode);
  EXPECT_EQ(got, (std::vector<std::tuple<int32_t, int32_t, int32_t>>{
                     {0, 1, kCheckFailureClass}, {1, 0, kCheckFailureClass}, {1, 1, kCheckFailureClass}}));
}

TEST_F(DangerChecksTest, AFailingSearchGivesOneCheckFailureRecordPerPass) {
  test::FactoryOverride failing(FailingSearchFactory());
  StartWorker(0);
  std::vector<TDangerObject> contour, hazard;
  Check(Deg(10.050, 59.010), 0, 12, &contour, &hazard);
  ASSERT_EQ(hazard.size(), 1u);
  EXPECT_EQ(hazard[0].classCode, kCheckFailureClass);
  // Nothing found: the first such check is not published, the second is,
  // with the error flag.
  Check(Deg(10.050, 59.011), 0, 12, &contour, &hazard);
  ASSERT_EQ(hazard.size(), 1u);
  EXPECT_TRUE(WaitUntil([&] {
    util::AutoLockCritSection lock(GlobalDangerListLock());
    return GlobalZoneDangerObjects().error == 1;
  }, 120s, 2ms)) << "published";
}

TEST_F(RouteCheckTest, StartOnAViewNotInitialisedDoesNothing) {
  MapView idle;
  EXPECT_EQ(idle.StartRouteCheck(true), 1);
  TRouteCheckLeg leg = Piece(0, 1, 10, 59, 10.1, 59.1);
  EXPECT_EQ(idle.AddRouteCheckLeg(&leg), 1);
  EXPECT_EQ(view_.AddRouteCheckLeg(nullptr), 1);
  std::vector<TDangerObject> c, h;
  EXPECT_EQ(idle.GetRouteCheckResults(&c, &h), 1);
}

// --- the NOAA cell ------------------------------------------------------------------

// A route up the ship channel of the NOAA cell: every object the kernel's
// search finds in a piece is listed for that piece, except the special
// areas that hold the whole piece.
TEST(NoaaRouteCheckTest, RouteUpTheChannelListsWhatTheSearchFinds) {
  test::ChartFolder folder{true};
  ASSERT_TRUE(folder.ok()) << folder.error();
  if (!folder.noaaImported()) GTEST_SKIP() << "no NOAA cell in the shared test data";
  MapManager manager;
  ASSERT_EQ(manager.Init(test::kS57Name), 1);
  auto form = test::MakeViewForm(800, 600);
  MapView view;
  ASSERT_EQ(view.Init(form->Handle, 33, nullptr), 1);
  TMapViewInitialValues values;
  values.centre = Deg(-76.40, 38.80);
  values.scale = 80000;
  ASSERT_EQ(manager.AddView(&view, &values), 1);
  view.SetDisplayParam(1, com::Variant::Of<VT_R4>(10.0f));
  view.SetDisplayParam(7, com::Variant::Of<VT_R4>(10.0f));
  view.SetDisplayParam(50, com::Variant::Of<VT_I4>(0));
  view.SetAntiGroundingParams(10, 300, 0.3, 0, 0.2, false);
  CallbackLog log;
  g_log = &log;
  view.callback = LogCallback;

  std::vector<TRouteCheckLeg> pieces;
  GeoPoint wp = Deg(-76.40, 38.64);
  for (int i = 0; i < 6; ++i) {
    const GeoPoint next = RL_DirPosComputation(wp, deg2rad(356), 3.0);
    const GeoPoint a = DirPosComputation(wp, deg2rad(266), 0.5), b = DirPosComputation(wp, deg2rad(86), 0.5);
    const GeoPoint c = DirPosComputation(next, deg2rad(86), 0.5), d = DirPosComputation(next, deg2rad(266), 0.5);
    TRouteCheckLeg leg;
    leg.waypointIndex = i;
    leg.pieceIndex = 1;
    leg.laneHalfWidth = 0.5;
    leg.corridor = {a, b, c, d, a};
    leg.pointCount = 5;
    pieces.push_back(leg);
    wp = next;
  }
  view.ClearRouteCheckLegs();
  for (const auto& p : pieces) view.AddRouteCheckLeg(&p);
  view.StartRouteCheck(true);
  view.requestWorker()->Wake();
  ASSERT_TRUE(WaitFor(log.code5, 1));
  std::vector<TDangerObject> contour, hazard;
  ASSERT_EQ(view.GetRouteCheckResults(&contour, &hazard), 0);
  std::set<std::pair<int32_t, ObjectKey>, bool (*)(const std::pair<int32_t, ObjectKey>&,
                                                   const std::pair<int32_t, ObjectKey>&)>
      listed([](const auto& x, const auto& y) {
        return x.first != y.first ? x.first < y.first : KeyGuidLess(x.second, y.second);
      });
  std::set<int32_t> classes;
  for (const auto* list : {&contour, &hazard})
    for (const auto& r : *list) {
      EXPECT_NE(r.classCode, kCheckFailureClass);
      listed.insert({r.waypointIndex, r.objectKey});
      classes.insert(r.classCode);
      if ((r.classCode == 159 || r.classCode == 153) && !r.depthText.empty())
        EXPECT_NE(r.depthText[0], '-');
    }
  // The same searches called directly.
  com::ComPtr<zeza::ISafetyNavigation2> nav;
  com::ComPtr<zeza::ISafetyContourCM93v3> rules;
  ASSERT_EQ(CreateKernelObject(zeza::CLSID_SafetyNavigation, nav), S_OK);
  ASSERT_EQ(CreateKernelObject(zeza::CLSID_SafetyContour, rules), S_OK);
  nav->SetFilter(rules.As<zeza::IGeoDatabaseQueryFilter>().get());
  nav.As<zeza::IGeoProperties>()->SetProperty(
      zeza::SAFETY_NAV_PROP_FILTER3,
      com::Variant::Unknown(com::ComPtr<com::IUnknown>(rules.As<zeza::ISafetyNavigationFilter3>().get())));
  rules->SetParameter(1, com::Variant::Of<VT_I4>(1));
  rules->SetSafetyContour(10);
  rules->SetSafetyHeight(10);
  rules->SetParameter(2, com::Variant::Of<VT_R8>(10.0));
  size_t expected = 0;
  for (const auto& piece : pieces) {
    TGeoPolygone zone;
    for (const GeoPoint& p : piece.corridor) zone.add(p);
    ASSERT_EQ(nav->SetZone(&zone), S_OK);
    for (const auto& d : view.CheckedDatabases()) {
      nav->SelectDatabase(d.database.get());
      com::ComPtr<zeza::IEnumSafetyItems> items;
      if (nav->Search(items.ReleaseAndGetAddressOf()) == S_OK) {
        com::ComPtr<zeza::ISafetyItem> item;
        while (items->Next(1, item.ReleaseAndGetAddressOf(), nullptr) == S_OK) {
          com::ComPtr<zeza::IGeoObject> object;
          item->GetObject(object.ReleaseAndGetAddressOf());
          ObjectKey key;
          int32_t code = 0, kind = 0;
          object->GetKey(&key);
          object->GetClassCode(&code);
          object->GetGeometryKind(&kind);
          const bool holdsPiece =
              kind == 3 && IsAreaClassCode(code) && !IsZoneNotWithinArea(&zone, object.get());
          EXPECT_EQ(listed.count({piece.waypointIndex, key}), holdsPiece ? 0u : 1u)
              << "class " << code << " at waypoint " << piece.waypointIndex;
          if (!holdsPiece) ++expected;
        }
      }
      nav->SelectDatabase(nullptr);
    }
  }
  nav->EndSearch();
  EXPECT_EQ(listed.size(), expected);
  EXPECT_GT(expected, 0u);
  view.callback = nullptr;
  g_log = nullptr;
  manager.RemoveView(33);
  manager.UnInit();
}

}  // namespace
}  // namespace kovren

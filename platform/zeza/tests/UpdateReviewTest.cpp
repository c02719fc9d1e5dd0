// The update review: each object keeps the date of its last change by an
// imported update (the update's issue date) or a manual correction (the
// commit date), and while display parameter 127 is on the objects changed
// within 128..129 carry the orange update mark.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>

#include "platform/util/DateTime.h"
#include "platform/zeza/CellUpdates.h"
#include "platform/zeza/ChartStore.h"
#include "platform/zeza/DisplayParameters.h"
#include "platform/zeza/GeoDatabase.h"
#include "platform/zeza/Geodesy.h"
#include "platform/zeza/ManualCorrections.h"
#include "platform/zeza/S52Colours.h"
#include "platform/zeza/S57Import.h"
#include "platform/zeza/tests/ChartTestSupport.h"
#include "platform/zeza/tests/RenderSupport.h"
#include "platform/zeza/tools/S57CellWriter.h"

namespace kovren::zeza {
namespace {

namespace fs = std::filesystem;
using test::Params;

// Three beacons on deep water: 3 in the base cell, 4 added by update 1
// (issued 1 March 2024), 5 by update 2 (1 June 2024).
constexpr const char* kReviewCell =
    "cell XX5REVW1 scale=22000 issue=20240101\n"
    "M_COVR area 10.60,59.06 10.70,59.06 10.70,59.12 10.60,59.12 CATCOV=1 id=1\n"
    "DEPARE area 10.60,59.06 10.70,59.06 10.70,59.12 10.60,59.12 DRVAL1=20 DRVAL2=50 id=2\n"
    "BCNSPP point 10.62,59.09 id=3\n"
    "update 1 issue=20240301\n"
    "BCNSPP point 10.68,59.09 id=4\n"
    "update 2 issue=20240601\n"
    "BCNSPP point 10.65,59.10 id=5\n";

LongName Beacon(uint32_t fidn) { return MakeLongName(550, fidn, 1); }

class UpdateReviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto w = test::WriteCells(kReviewCell, tmp_ / "written");
    ASSERT_TRUE(w) << w.error();
    db_ = GeoDatabase::Create();
    ASSERT_EQ(db_->OpenFolder(tmp_ / "db", "(TEST)", true), S_OK);
    // The base cell alone first, its updates applied later.
    fs::create_directories(tmp_ / "base");
    fs::copy_file(tmp_ / "written/XX5REVW1.000", tmp_ / "base/XX5REVW1.000");
    ASSERT_TRUE(ImportS57Cell(store(), tmp_ / "base/XX5REVW1.000"));
    ASSERT_TRUE(KeepCellSources(store().folder(), tmp_ / "base/XX5REVW1.000"));
  }
  ChartStore& store() { return *db_->store(); }
  void ApplyUpdate(int n) {
    const std::string folder = tmp_ / ("upd" + std::to_string(n));
    fs::create_directories(folder);
    const std::string name = "XX5REVW1.00" + std::to_string(n);
    fs::copy_file(tmp_ / ("written/" + name), folder + "/" + name);
    auto r = ApplyS57UpdateFolder(store(), folder, {});
    ASSERT_EQ(r.cells.size(), 1u) << (r.refused.empty() ? "" : r.refused[0]);
  }
  double DateOf(uint32_t fidn) {
    auto o = store().FindObject("XX5REVW1", Beacon(fidn));
    EXPECT_TRUE(o && o.value()) << "beacon " << fidn;
    return o && o.value() ? o.value()->updateDate : -1;
  }
  // Orange pixels around a beacon in a frame drawn with the review on
  // from `first` to `last` (review off when first is 0).
  int MarkPixels(double lon, double lat, double first, double last) {
    Params p;
    p.Int(200, 2);
    if (first > 0) {
      p.Int(GEODP_UPDATE_REVIEW, 1)
          .Set(GEODP_REVIEW_FIRST, com::Variant::Of<VT_DATE>(first))
          .Set(GEODP_REVIEW_LAST, com::Variant::Of<VT_DATE>(last));
    }
    frame_.SetView(10.65, 59.09, 40000);
    target_.Clear(RGB(255, 0, 255));
    EXPECT_EQ(frame_.Draw(target_, db_->geoDatabase(), p.get()), S_OK);
    POINT at = frame_.WindowOf(target_, lon, lat);
    return target_.Count(at.x, at.y, 24, s52::DefaultColour(s52::DAY_BRIGHT, s52::CHCOR));
  }

  test::TempFolder tmp_;
  com::ComPtr<GeoDatabase> db_;
  test::ChartFrame frame_;
  test::RenderTarget target_{480, 360};
};

TEST_F(UpdateReviewTest, ObjectsKeepTheDateOfTheirLastUpdate) {
  const double march = util::EncodeDate(2024, 3, 1), june = util::EncodeDate(2024, 6, 1);
  EXPECT_EQ(DateOf(3), 0) << "a first import changes nothing";
  ApplyUpdate(1);
  EXPECT_EQ(DateOf(3), 0);
  EXPECT_EQ(DateOf(4), march);
  ApplyUpdate(2);
  EXPECT_EQ(DateOf(3), 0) << "unchanged by both updates";
  EXPECT_EQ(DateOf(4), march) << "keeps the date of the update that added it";
  EXPECT_EQ(DateOf(5), june);

  // A manual correction dates the object it changes by its commit; taking
  // it back gives the imported date again.
  auto number = store().NextCorrectionNumber();
  ASSERT_TRUE(number);
  auto beacon = store().FindObject("XX5REVW1", Beacon(3)).value();
  ASSERT_TRUE(beacon);
  Correction k;
  k.operation = CORRECTION_MODIFY_ATTRIBUTES;
  k.record = MakeLongName(kRecordAgency, *number, 0);
  k.target = Beacon(3);
  k.classCode = beacon->classCode;
  k.kind = beacon->kind;
  k.attributes = beacon->attributes;
  k.date = util::EncodeDate(2024, 7, 15) + 0.5;
  auto seqs = store().ChangeCorrections("XX5REVW1", std::span<const Correction>(&k, 1), {});
  ASSERT_TRUE(seqs) << seqs.error();
  EXPECT_EQ(DateOf(3), k.date);
  EXPECT_EQ(DateOf(5), june);
  ASSERT_TRUE(store().ChangeCorrections("XX5REVW1", {}, *seqs));
  EXPECT_EQ(DateOf(3), 0);

  // The dates outlive the store's reopening.
  auto again = ChartStore::Open(store().folder(), false);
  ASSERT_TRUE(again);
  EXPECT_EQ(again.value()->FindObject("XX5REVW1", Beacon(5)).value()->updateDate, june);
}

TEST_F(UpdateReviewTest, ObjectsUpdatedWithinThePeriodCarryTheMark) {
  ApplyUpdate(1);
  ApplyUpdate(2);
  const double march = util::EncodeDate(2024, 3, 1), june = util::EncodeDate(2024, 6, 1);
  struct Case {
    const char* what;
    double first, last;
    bool base, first_update, second_update;
  };
  const Case cases[] = {
      {"review off", 0, 0, false, false, false},
      {"both updates", march - 30, june + 30, false, true, true},
      {"the second update only", march + 1, june + 30, false, false, true},
      {"starting on the second update's day", june, june + 30, false, false, true},
      {"ending on the first update's day", march - 30, march, false, true, false},
      {"ending the day before the second update", march + 1, june - 1, false, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MarkPixels(10.62, 59.09, c.first, c.last) > 20, c.base) << c.what;
    EXPECT_EQ(MarkPixels(10.68, 59.09, c.first, c.last) > 20, c.first_update) << c.what;
    EXPECT_EQ(MarkPixels(10.65, 59.10, c.first, c.last) > 20, c.second_update) << c.what;
  }
}

// A store written before objects kept their update date gets the column
// when it is opened; its objects have none.
TEST_F(UpdateReviewTest, AStoreWithoutUpdateDatesIsGivenThem) {
  ApplyUpdate(1);
  const std::string folder = store().folder();
  db_ = nullptr;
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open((folder + "/" + kChartStoreFile).c_str(), &raw), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(raw, "ALTER TABLE object DROP COLUMN update_date", nullptr, nullptr, nullptr), SQLITE_OK)
      << sqlite3_errmsg(raw);
  sqlite3_close(raw);
  auto reopened = ChartStore::Open(folder, false);
  ASSERT_TRUE(reopened) << reopened.error();
  auto beacon = reopened.value()->FindObject("XX5REVW1", Beacon(4));
  ASSERT_TRUE(beacon && beacon.value());
  EXPECT_EQ(beacon.value()->updateDate, 0);
  // The next update dates what it adds again.
  fs::create_directories(tmp_ / "upd2");
  fs::copy_file(tmp_ / "written/XX5REVW1.002", tmp_ / "upd2/XX5REVW1.002");
  ASSERT_EQ(ApplyS57UpdateFolder(*reopened.value(), tmp_ / "upd2", {}).cells.size(), 1u);
  EXPECT_EQ(reopened.value()->FindObject("XX5REVW1", Beacon(5)).value()->updateDate, util::EncodeDate(2024, 6, 1));
}

TEST(UpdateReviewParametersTest, Parameters127To129) {
  EXPECT_FALSE(DisplaySettings::From(nullptr).updateReview);
  Params p;
  p.Int(GEODP_UPDATE_REVIEW, 1)
      .Set(GEODP_REVIEW_FIRST, com::Variant::Of<VT_DATE>(45000.0))
      .Set(GEODP_REVIEW_LAST, com::Variant::Of<VT_DATE>(45010.0));
  DisplaySettings s = DisplaySettings::From(p.get());
  EXPECT_TRUE(s.updateReview);
  EXPECT_EQ(s.reviewFirst, 45000.0);
  EXPECT_EQ(s.reviewLast, 45010.0);
}

}  // namespace
}  // namespace kovren::zeza

namespace kovren::zeza {
namespace {

// The update history of a database's objects: a beacon an imported update
// deleted and one a correction deleted come with their records, dates and
// states before; an attribute correction has no earlier state to give; an
// untouched beacon has no history; a correction taken back leaves none.
TEST(UpdateHistoryTest, RecordsAndStatesBeforeOfImportsAndCorrections) {
  test::TempFolder tmp;
  auto w = test::WriteCells(
      "cell XX5HIST1 scale=22000 issue=20240101\n"
      "M_COVR area 10.60,59.06 10.70,59.06 10.70,59.12 10.60,59.12 CATCOV=1 id=1\n"
      "BCNSPP point 10.62,59.09 id=3\n"
      "BCNSPP point 10.68,59.09 id=4\n"
      "BCNSPP point 10.65,59.10 id=6\n"
      "update 1 issue=20240301\n"
      "delete 3\n",
      tmp / "written");
  ASSERT_TRUE(w) << w.error();
  auto db = GeoDatabase::Create();
  ASSERT_EQ(db->OpenFolder(tmp / "db", "(TEST)", true), S_OK);
  ChartStore& store = *db->store();
  fs::create_directories(tmp / "base");
  fs::copy_file(tmp / "written/XX5HIST1.000", tmp / "base/XX5HIST1.000");
  ASSERT_TRUE(ImportS57Cell(store, tmp / "base/XX5HIST1.000"));
  ASSERT_TRUE(KeepCellSources(store.folder(), tmp / "base/XX5HIST1.000"));
  fs::create_directories(tmp / "upd1");
  fs::copy_file(tmp / "written/XX5HIST1.001", tmp / "upd1/XX5HIST1.001");
  ASSERT_EQ(ApplyS57UpdateFolder(store, tmp / "upd1", {}).cells.size(), 1u);

  IUpdateHistory* history = db.get();
  const auto key = [](uint32_t fidn) { return ObjectKeyOf(Beacon(fidn), "XX5HIST1"); };
  const auto at = [&](uint32_t fidn, uint32_t number) {
    com::ComPtr<IGeoObject> before;
    GeoRect b{};
    if (history->GetObjectBefore(key(fidn), number, before.ReleaseAndGetAddressOf()) != S_OK || !before) return b;
    before->GetBounds(&b);
    return b;
  };
  std::vector<UpdateRecord> records;
  ASSERT_EQ(history->GetUpdateRecords(key(3), &records), S_OK);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].number, 1u);
  EXPECT_EQ(records[0].date, util::EncodeDate(2024, 3, 1));
  ASSERT_EQ(records[0].elements.size(), 1u);
  EXPECT_EQ(records[0].elements[0].status, GEOSTATUS_DELETED);
  EXPECT_EQ(records[0].elements[0].acronym, "BCNSPP");
  EXPECT_NEAR(nrm2deg(at(3, 1).west), 10.62, 1e-6) << "where the deleted beacon stood";
  // Asked by its long name alone, the deleted beacon is found in its dataset.
  ASSERT_EQ(history->GetUpdateRecords(ObjectKeyOf(Beacon(3), ""), &records), S_OK);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].elements[0].object, key(3));
  EXPECT_EQ(history->GetUpdateRecords(key(4), &records), S_FALSE);
  EXPECT_TRUE(records.empty());

  // Corrections: beacon 4 deleted, beacon 6 given new attributes.
  auto corrected = [&](uint32_t fidn, int32_t operation, double date) {
    auto beacon = store.FindObject("XX5HIST1", Beacon(fidn)).value();
    EXPECT_TRUE(beacon);
    auto number = store.NextCorrectionNumber();
    EXPECT_TRUE(number);
    Correction k;
    k.operation = operation;
    k.record = MakeLongName(kRecordAgency, *number, 0);
    k.target = Beacon(fidn);
    k.classCode = beacon->classCode;
    k.kind = beacon->kind;
    k.attributes = beacon->attributes;
    k.date = date;
    auto seqs = store.ChangeCorrections("XX5HIST1", std::span<const Correction>(&k, 1), {});
    EXPECT_TRUE(seqs) << seqs.error();
    return seqs ? *seqs : std::vector<int64_t>{};
  };
  const double july = util::EncodeDate(2024, 7, 15) + 0.5;
  const auto deleted = corrected(4, CORRECTION_DELETE, july);
  corrected(6, CORRECTION_MODIFY_ATTRIBUTES, july + 1);
  ASSERT_EQ(history->GetUpdateRecords(key(4), &records), S_OK);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].date, july);
  EXPECT_EQ(records[0].elements[0].status, GEOSTATUS_DELETED);
  EXPECT_NEAR(nrm2deg(at(4, 1).west), 10.68, 1e-6);
  ASSERT_EQ(history->GetUpdateRecords(key(6), &records), S_OK);
  EXPECT_EQ(records[0].elements[0].status, GEOSTATUS_MODIFIED);
  com::ComPtr<IGeoObject> none;
  EXPECT_EQ(history->GetObjectBefore(key(6), 1, none.ReleaseAndGetAddressOf()), E_INVALIDARG);
  EXPECT_EQ(history->GetObjectBefore(key(4), 2, none.ReleaseAndGetAddressOf()), E_INVALIDARG);

  // Taken back: the next reading of the store has no record of it.
  ASSERT_TRUE(store.ChangeCorrections("XX5HIST1", {}, deleted));
  EXPECT_EQ(history->GetUpdateRecords(key(4), &records), S_FALSE);
}

}  // namespace
}  // namespace kovren::zeza

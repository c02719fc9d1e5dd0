// What the chart manager asks of a database besides its charts: the change
// notification, the companion object, the switch of its non-chart data sets
// (and drawing leaving out the types switched off), and the kernel's product
// version.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "platform/util/FileIo.h"
#include "platform/zeza/ChartKernelVersion.h"
#include "platform/zeza/DisplayParameters.h"
#include "platform/zeza/Geodesy.h"
#include "platform/zeza/GeoDatabase.h"
#include "platform/zeza/GeoKeys.h"
#include "platform/zeza/ICMCLTides.h"
#include "platform/zeza/IGeoDataSet.h"
#include "platform/zeza/IGeoDataSetSwitch.h"
#include "platform/zeza/IGeoDatabaseChange.h"
#include "platform/zeza/IGeoDatabaseCompanion.h"
#include "platform/zeza/IGeoDatabaseQuery.h"
#include "platform/zeza/S57Import.h"
#include "platform/zeza/ZezaObjects.h"
#include "platform/zeza/tests/ChartTestSupport.h"
#include "platform/zeza/tests/RenderSupport.h"
#include "platform/zeza/tools/S57CellWriter.h"

namespace kovren::zeza {
namespace {

using com::ComPtr;

// Three objects in one cell, but two data sets after import: the coverage and the land go to
// XX5SERV1, the tide station to xx5serv1. The two names differ only in case. The station at
// 10.67,59.10 lies inside the coverage.
constexpr const char* kCellWithStation =
    "cell XX5SERV1 scale=22000\n"
    "M_COVR area 10.60,59.06 10.70,59.06 10.70,59.12 10.60,59.12 CATCOV=1 id=1\n"
    "LNDARE area 10.640,59.095 10.652,59.093 10.658,59.100 id=2\n"
    "TS_FEB point 10.67,59.10 CAT_TS=1 ORIENT=100 CURVEL=1.5 id=3\n";

// Writes both cells to disk but imports neither, so each test chooses what its database holds. A
// failed ASSERT in SetUp keeps the test body from running on a half-made fixture.
class DatabaseServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto written = test::WriteCells(kCellWithStation, tmp_ / "cells");
    ASSERT_TRUE(written) << written.error();
    cell_ = written->front();
    auto sample = tools::WriteS57Cells(test::SampleDescription(), tmp_ / "cells");
    ASSERT_TRUE(sample) << sample.error();
    sampleCell_ = sample->front();
    db_ = GeoDatabase::Create();
    ASSERT_EQ(db_->OpenFolder(tmp_ / "db", "(S57-SERV)", true), S_OK);
  }

  // Writes straight into the store, past the companion object. The ASSERT returns only from this
  // helper, so after a failed import the test is marked failed but its body carries on.
  void Import(const std::string& cell) {
    auto r = ImportS57Cell(*db_->store(), cell);
    ASSERT_TRUE(r) << r.error();
  }

  // Asks the open database for one of its side interfaces. EXPECT is used because ASSERT can only
  // return from a void function.
  template <class I>
  ComPtr<I> Query() {
    ComPtr<I> out;
    EXPECT_EQ(db_->geoDatabase()->QueryInterface(I::iid, reinterpret_cast<void**>(out.ReleaseAndGetAddressOf())),
              S_OK);
    return out;
  }

  // Declared before db_, so it is destroyed after it: the fixture lets go of the database before
  // the folder beneath it goes.
  test::TempFolder tmp_;
  std::string cell_, sampleCell_;
  ComPtr<GeoDatabase> db_;
};

TEST_F(DatabaseServicesTest, SwitchListsTheNonChartTypes) {
  auto sw = Query<IGeoDataSetSwitch>();
  int32_t types[4] = {};
  // Starts at 9 so that the 0 expected below proves the call wrote the count.
  uint32_t count = 9;
  // Charts alone: nothing to switch.
  Import(sampleCell_);
  ASSERT_EQ(sw->ListTypes(4, types, &count), S_OK);
  EXPECT_EQ(count, 0u);
  Import(cell_);
  ASSERT_EQ(sw->ListTypes(4, types, &count), S_OK);
  ASSERT_EQ(count, 1u);
  EXPECT_EQ(types[0], GEODS_TYPE_TIDE);
  // One type to report and room for none gives S_FALSE, and the count is what was filled in, 0,
  // not what is needed. The needed size comes from GetTypeCount.
  ASSERT_EQ(sw->ListTypes(0, nullptr, &count), S_FALSE);  // more than fit
  EXPECT_EQ(count, 0u);
  ASSERT_EQ(sw->GetTypeCount(&count), S_OK);
  EXPECT_EQ(count, 1u);
  std::u16string title, description;
  ASSERT_EQ(sw->GetTitle(183, &title), S_OK);
  EXPECT_EQ(title, u"Tide information");
  ASSERT_EQ(sw->GetDescription(183, &description), S_OK);
  EXPECT_FALSE(description.empty());

  uint32_t flags = 0;
  ASSERT_EQ(sw->GetFlags(183, &flags), S_OK);
  // Only the shown bit is compared, so other flag bits may be set without failing the test.
  EXPECT_EQ(flags & GEODS_TYPE_SHOWN, GEODS_TYPE_SHOWN);  // shown at first
  ASSERT_EQ(sw->Switch(183, false, 1), S_OK);
  ASSERT_EQ(sw->GetFlags(183, &flags), S_OK);
  EXPECT_EQ(flags & GEODS_TYPE_SHOWN, 0u);
  // Switch sets a state and does not toggle or count: after two calls with false, a single call
  // with true shows the type again.
  ASSERT_EQ(sw->Switch(183, false, 1), S_OK);  // twice off is off
  ASSERT_EQ(sw->Switch(183, true, 1), S_OK);
  ASSERT_EQ(sw->GetFlags(183, &flags), S_OK);
  EXPECT_EQ(flags & GEODS_TYPE_SHOWN, GEODS_TYPE_SHOWN);

  // Types the database does not have, and a scope other than 1.
  EXPECT_EQ(sw->Switch(229, true, 1), E_INVALIDARG);
  EXPECT_EQ(sw->Switch(0, false, 1), E_INVALIDARG);
  // 183 is a type this database has, so the scope alone causes the refusal.
  EXPECT_EQ(sw->Switch(183, true, 2), E_INVALIDARG);
  EXPECT_EQ(sw->GetFlags(190, &flags), E_INVALIDARG);
  EXPECT_EQ(sw->GetTitle(229, &title), E_INVALIDARG);
  EXPECT_EQ(sw->GetFlags(183, nullptr), E_POINTER);

  // A database not opened.
  auto closed = GeoDatabase::Create();
  ComPtr<IGeoDataSetSwitch> closedSwitch;
  ASSERT_EQ(closed.As(closedSwitch), S_OK);
  // The interface can be had before the database is opened, and both output pointers are valid, so
  // E_UNEXPECTED comes from the closed state.
  EXPECT_EQ(closedSwitch->ListTypes(4, types, &count), E_UNEXPECTED);
}

TEST_F(DatabaseServicesTest, DrawingLeavesOutATypeSwitchedOff) {
  Import(cell_);
  auto sw = Query<IGeoDataSetSwitch>();
  test::ChartFrame frame;
  frame.SetView(10.65, 59.09, 20000);
  test::RenderTarget target(400, 300);
  GeoCanvas canvas = frame.Canvas(target);
  ComPtr<IGeoDataSet> tide, chart;
  // Keys keep the case of the name. Folding it would open the same data set twice and the test
  // would no longer tell tide from chart.
  ASSERT_EQ(db_->OpenDataSet(DataSetKey("xx5serv1"), tide.ReleaseAndGetAddressOf()), S_OK);
  ASSERT_EQ(db_->OpenDataSet(DataSetKey("XX5SERV1"), chart.ReleaseAndGetAddressOf()), S_OK);
  ComPtr<IGeoDatabaseQuery> query;
  ASSERT_EQ(db_->CreateQuery(query.ReleaseAndGetAddressOf()), S_OK);
  IGeoDatabaseQuery* queries[] = {query.get()};

  EXPECT_EQ(tide->QueryDrawExt(queries, 1, &canvas, nullptr), S_OK);
  ASSERT_EQ(sw->Switch(183, false, 1), S_OK);
  // The data set was opened before the switch was thrown and still obeys it, so the state is
  // looked up when drawing, not when opening. S_FALSE is a success code: nothing failed, the data
  // set was left out.
  EXPECT_EQ(tide->QueryDrawExt(queries, 1, &canvas, nullptr), S_FALSE);
  EXPECT_EQ(chart->QueryDrawExt(queries, 1, &canvas, nullptr), S_OK);  // charts always draw
  ASSERT_EQ(sw->Switch(183, true, 1), S_OK);
  EXPECT_EQ(tide->QueryDrawExt(queries, 1, &canvas, nullptr), S_OK);

  // A whole frame: the station is drawn while its type is shown and left
  // out when it is not; the chart is drawn either way.
  test::ChartFrame view;
  test::RenderTarget target2(400, 300);
  view.SetView(10.67, 59.10, 30000);  // the station at the frame's centre
  test::Params all;
  // With all display categories asked for, a missing station is down to the switch and not to a
  // category filter.
  all.Int(GEODP_DISPLAY_CATEGORY, GEOCAT_ALL);
  // Maps each data set the frame reports to its number of drawn objects. The count sizes the key
  // array, so it must be fetched first. With n starting at 0, a count call that writes nothing
  // gives an empty map, which matches none of the expectations.
  auto drawn = [&] {
    std::map<std::string, size_t> out;
    uint32_t n = 0;
    view.info->GetDataSetCount(db_->geoDatabase(), &n);
    std::vector<ObjectKey> keys(n);
    view.info->GetDataSets(db_->geoDatabase(), n, keys.data());
    for (const ObjectKey& k : keys) {
      com::SafeArray objects;
      view.info->GetDrawnObjects(db_->geoDatabase(), k, &objects);
      // Each object takes 16 places in the array, so a size of 16 means one object.
      out[DataSetNameOf(k)] = objects.size() / 16;
    }
    return out;
  };
  using Drawn = std::map<std::string, size_t>;
  ASSERT_EQ(view.Draw(target2, db_->geoDatabase(), all.get()), S_OK);
  EXPECT_EQ(drawn(), (Drawn{{"XX5SERV1", 1}, {"xx5serv1", 1}}));
  ASSERT_EQ(sw->Switch(183, false, 1), S_OK);
  ASSERT_EQ(view.Draw(target2, db_->geoDatabase(), all.get()), S_OK);
  // The whole map is compared, so the tide data set must be absent from the frame's list. Listed
  // with no objects it would appear as xx5serv1 with 0 and fail.
  EXPECT_EQ(drawn(), (Drawn{{"XX5SERV1", 1}}));
  ASSERT_EQ(sw->Switch(183, true, 1), S_OK);
  ASSERT_EQ(view.Draw(target2, db_->geoDatabase(), all.get()), S_OK);
  EXPECT_EQ(drawn(), (Drawn{{"XX5SERV1", 1}, {"xx5serv1", 1}}));
}

TEST_F(DatabaseServicesTest, ChangeNotificationDropsTheDecodedObjects) {
  Import(sampleCell_);
  auto change = Query<IGeoDatabaseChange>();
  uint32_t count = 9;
  ASSERT_EQ(change->GetChangeCount(&count), S_OK);
  // The import above does not count as a change; the counter moves when DatabasesChanged is
  // called.
  EXPECT_EQ(count, 0u);
  // A frame leaves the decoded objects with the store; the notification
  // lets go of them, and the next frame reads them again.
  test::ChartFrame frame;
  frame.SetView(10.65, 59.09, 20000);
  test::RenderTarget target(200, 200);
  ASSERT_EQ(frame.Draw(target, db_->geoDatabase(), nullptr), S_OK);
  EXPECT_TRUE(db_->store()->Companion({}));
  EXPECT_EQ(change->DatabasesChanged(), S_OK);
  EXPECT_FALSE(db_->store()->Companion({}));
  ASSERT_EQ(change->GetChangeCount(&count), S_OK);
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(change->GetChangeCount(nullptr), E_POINTER);
  // The same frame object draws again after the drop, so it must cope with the decoded objects
  // having gone since its last draw.
  EXPECT_EQ(frame.Draw(target, db_->geoDatabase(), nullptr), S_OK);
  EXPECT_TRUE(db_->store()->Companion({}));
}

TEST_F(DatabaseServicesTest, CompanionIsBoundToADatabase) {
  ComPtr<IGeoDatabaseCompanion> companion;
  ASSERT_EQ(test::CreateObject(CLSID_GeoDatabaseCompanion, IGeoDatabaseCompanion::iid, companion),
            S_OK);
  ComPtr<IGeoDatabase> bound;
  EXPECT_EQ(companion->GetDatabase(bound.ReleaseAndGetAddressOf()), E_UNEXPECTED);
  // No such file is needed: being unbound is reported before the path matters.
  EXPECT_EQ(companion->ImportCell(u"x.000", nullptr), E_UNEXPECTED);
  EXPECT_EQ(companion->Bind(nullptr), E_POINTER);
  auto closed = GeoDatabase::Create();
  // A null database and a closed one are told apart, E_POINTER against E_INVALIDARG. Neither
  // refusal spoils the companion, as the next Bind succeeds.
  EXPECT_EQ(companion->Bind(closed->geoDatabase()), E_INVALIDARG);

  ASSERT_EQ(companion->Bind(db_->geoDatabase()), S_OK);
  ASSERT_EQ(companion->GetDatabase(bound.ReleaseAndGetAddressOf()), S_OK);
  EXPECT_EQ(bound.get(), db_->geoDatabase());

  // A cell imported through the companion lands in the bound database,
  // with its tide data set.
  uint32_t objects = 0;
  std::u16string path(cell_.begin(), cell_.end());
  ASSERT_EQ(companion->ImportCell(path.c_str(), &objects), S_OK);
  // Coverage, land and station: the count covers both data sets the cell turns into.
  EXPECT_EQ(objects, 3u);
  EXPECT_TRUE(db_->store()->FindDataSet("XX5SERV1").value());
  EXPECT_TRUE(db_->store()->FindDataSet("xx5serv1").value());

  // A file that is no cell: E_FAIL, and the database keeps what it had.
  std::string junk = tmp_ / "junk.000";
  ASSERT_TRUE(util::WriteFileAtomic(junk, "not a cell"));
  std::u16string junkPath(junk.begin(), junk.end());
  EXPECT_EQ(companion->ImportCell(junkPath.c_str(), &objects), E_FAIL);
  // The count still held 3 from the import before, so a failed import must reset it.
  EXPECT_EQ(objects, 0u);
  EXPECT_EQ(db_->store()->DataSets().value()->size(), 2u);
  EXPECT_EQ(companion->ImportCell(nullptr, &objects), E_POINTER);

  // A cell whose update file cannot be read: imported without it, S_FALSE.
  std::filesystem::resize_file(sampleCell_.substr(0, sampleCell_.size() - 4) + ".001", 30);
  std::u16string sample(sampleCell_.begin(), sampleCell_.end());
  // The cell's update file, its path with .000 replaced by .001, has been cut to 30 bytes. The
  // base cell is still stored, and S_FALSE tells the caller that something was left out.
  EXPECT_EQ(companion->ImportCell(sample.c_str(), &objects), S_FALSE);
  auto demo = db_->store()->FindDataSet("XX5DEMO1");
  // Two checks: that the lookup worked, and that it found a data set. Both must hold before the
  // info is read.
  ASSERT_TRUE(demo && demo.value());
  EXPECT_EQ(demo.value()->info.update, 0);
}

TEST(ChartKernelVersionTest, ProductRecordStates502) {
  auto major = ChartKernelProductProperty("VersionMajor");
  auto minor = ChartKernelProductProperty("VersionMinor");
  ASSERT_TRUE(major && minor);
  // Major times 100 plus minor: 5 and 2 give 502, the form the kernel constant uses.
  EXPECT_EQ(std::stoi(*major) * 100 + std::stoi(*minor), 502);
  EXPECT_EQ(kChartKernelVersion, 502);
  EXPECT_EQ(ChartKernelProductProperty("VersionString"), std::string(kChartKernelVersionText));
  // Property names are matched with their case, and an unknown name gives an empty result, not an
  // empty string.
  EXPECT_FALSE(ChartKernelProductProperty("versionmajor"));
  EXPECT_FALSE(ChartKernelProductProperty("Publisher"));
}

TEST(TideComponentTest, FactoryMakesBothCalculators) {
  ComPtr<ICMCLTidalHLW> tides;
  ComPtr<ICMCLStreamCalculator> streams;
  EXPECT_EQ(test::CreateObject(CLSID_CMCLTides2, ICMCLTidalHLW::iid, tides),
            S_OK);
  EXPECT_EQ(test::CreateObject(CLSID_CMCLTides2, ICMCLStreamCalculator::iid, streams),
            S_OK);
  ComPtr<IGeoDatabaseChange> none;
  // Both calculators come from one class ID, told apart by the interface asked for. An interface
  // the class does not have is refused with E_NOINTERFACE.
  EXPECT_EQ(test::CreateObject(CLSID_CMCLTides2, IGeoDatabaseChange::iid, none),
            E_NOINTERFACE);
}

}  // namespace
}  // namespace kovren::zeza

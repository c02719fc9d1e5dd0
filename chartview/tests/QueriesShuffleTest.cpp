// The chart priority order of datasets and the re-cut of a view's queries
// into runs of one database.
#include <gtest/gtest.h>

#include "chartview/QueriesShuffle.h"
#include "chartview/tests/ChartViewTestSupport.h"
#include "platform/zeza/GeoCover.h"
#include "platform/zeza/IGeoDataSet.h"
#include "platform/zeza/IGeoDataSetIterator.h"
#include "platform/zeza/IGeoDatabaseQuery.h"
#include "platform/zeza/Geodesy.h"
#include "platform/zeza/S57Import.h"

namespace kovren {
namespace {

ShuffleRecord R(uint32_t scale, bool official, uint8_t layer = 0, uint32_t band = 0) {
  ShuffleRecord r;
  r.scale = scale;
  r.unofficial = official ? 0 : 1;
  r.layer = layer;
  r.band = band;
  return r;
}

TEST(ShuffleOrderTest, PriorityRules) {
  const struct {
    const char* what;
    ShuffleRecord x, y;
    uint32_t reference;
    bool byScale;
    int order;
  } cases[] = {
      {"official 50000 before unofficial 45000 at reference 40000", R(50000, true), R(45000, false), 40000, false, -1},
      {"within 20 %: equal", R(10000, true), R(12000, true), 0, false, 0},
      {"1:9000 before 1:12000", R(9000, true), R(12000, true), 0, false, -1},
      {"layer 189 sorts below 100", R(9000, true, 189), R(9000, true, 120), 0, false, -1},
      {"layer 150 after layer 20", R(9000, true, 150), R(90000, true, 20), 0, false, 1},
      {"unofficial: higher band first", R(50000, false, 0, 3), R(20000, false, 0, 5), 0, false, 1},
      {"unofficial by scale", R(50000, false, 0, 3), R(20000, false, 0, 5), 0, true, 1},
      {"unofficial special first", R(20000, false, 189, 5), R(20000, false, 0, 5), 0, false, 1},
      {"unofficial below the reference: scale decides", R(90000, true), R(20000, false), 40000, true, 1},
      {"source 65535 is unofficial", [] { auto r = R(9000, true); r.source = 65535; return r; }(), R(9000, true), 0, false, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CompareShuffleRecords(c.x, c.y, c.reference, c.byScale), c.order) << c.what;
    EXPECT_EQ(CompareShuffleRecords(c.y, c.x, c.reference, c.byScale), -c.order) << c.what;
  }
}

class QueriesShuffleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.ok()) << folder_.error();
    a_ = zeza::GeoDatabase::Create();
    ASSERT_EQ(a_->OpenFolder(folder_.charts().string(), test::kS57Name, false), S_OK);
    // A second database with a 1:50,000 chart, between the other two.
    b_ = zeza::GeoDatabase::Create();
    ASSERT_EQ(b_->OpenFolder((folder_.path() / "B").string(), "(S57-B)", true), S_OK);
    auto written = zeza::tools::WriteS57Cells(
        "cell XX4MIDL1 scale=50000 usage=4\n"
        "M_COVR area 10.50,59.00 10.80,59.00 10.80,59.20 10.50,59.20 CATCOV=1 id=1\n"
        "DEPARE area 10.50,59.00 10.80,59.00 10.80,59.20 10.50,59.20 DRVAL1=5 DRVAL2=10 id=2\n",
        (folder_.path() / "cells").string());
    ASSERT_TRUE(written) << written.error();
    ASSERT_TRUE(zeza::ImportS57Cell(*b_->store(), written->front()));
  }
  com::ComPtr<zeza::IGeoDatabaseQuery> Query(zeza::IGeoDatabase* db) {
    com::ComPtr<zeza::IGeoDatabaseQuery> q;
    EXPECT_EQ(db->CreateQuery(q.ReleaseAndGetAddressOf()), S_OK);
    GeoRect r{deg2nrm(10.6), deg2nrm(59.05), deg2nrm(10.7), deg2nrm(59.1)};
    GeoCover cover;
    GeoCover__asn_GeoRect(&cover, &r);
    EXPECT_EQ(q->SetArea(&cover, 0, 30000, 0xFFFFFFFFu), S_OK);
    EXPECT_EQ(q->Prepare(), S_OK);
    return q;
  }
  static std::vector<std::u16string> Names(zeza::IGeoDatabaseQuery* q) {
    std::vector<std::u16string> names;
    q->Prepare();
    com::ComPtr<zeza::IGeoDataSetIterator> it;
    q->GetDataSetIterator(it.ReleaseAndGetAddressOf());
    for (;;) {
      com::ComPtr<zeza::IGeoDataSet> ds;
      uint32_t got = 0;
      if (it->Next(1, ds.ReleaseAndGetAddressOf(), &got) != S_OK || !got) break;
      std::u16string n;
      ds->GetName(&n);
      names.push_back(n);
    }
    return names;
  }
  test::ChartFolder folder_;
  com::ComPtr<zeza::GeoDatabase> a_, b_;
};

TEST_F(QueriesShuffleTest, InterleavedDatabasesAreRecutIntoRuns) {
  auto qa = Query(a_.get()), qb = Query(b_.get());
  zeza::IGeoDatabaseQuery* in[2] = {qa.get(), qb.get()};
  uint32_t count = 2;
  std::vector<com::ComPtr<zeza::IGeoDatabaseQuery>> out;
  ASSERT_EQ(CM93v3_QueriesShuffle(&count, in, &out, 0, false), S_OK);
  // 1:22,000 (A), 1:50,000 (B), 1:90,000 (A): three runs; then A's tide
  // stations, which take no part in the chart order but are drawn.
  ASSERT_EQ(count, 4u);
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(Names(out[0].get()), (std::vector<std::u16string>{u"XX5DEMO1", u"XX5TIDE1"}));
  EXPECT_EQ(Names(out[1].get()), (std::vector<std::u16string>{u"XX4MIDL1"}));
  EXPECT_EQ(Names(out[2].get()), (std::vector<std::u16string>{u"XX4OVER1"}));
  const std::string tides = zeza::TideDataSetName("XX5TIDE1");
  EXPECT_EQ(Names(out[3].get()), (std::vector<std::u16string>{std::u16string(tides.begin(), tides.end())}));
}

// Datasets outside the chart order (here the piracy incidents beside the
// 1:50,000 chart) are not dropped by the recut: a query of their own,
// after the charts.
TEST_F(QueriesShuffleTest, DatasetsOutsideTheChartOrderAreKept) {
  auto piracy = zeza::tools::WriteS57Cells(
      "cell XX5PIRA1 scale=22000\n"
      "M_COVR area 10.60,59.06 10.70,59.06 10.70,59.12 10.60,59.12 CATCOV=1 id=1\n"
      "pirinc point 10.65,59.08 DATSTA=20100331 pirtyp=5 id=10\n",
      (folder_.path() / "cells").string());
  ASSERT_TRUE(piracy) << piracy.error();
  ASSERT_TRUE(zeza::ImportS57Cell(*b_->store(), piracy->front()));
  auto qa = Query(a_.get()), qb = Query(b_.get());
  zeza::IGeoDatabaseQuery* in[2] = {qa.get(), qb.get()};
  uint32_t count = 2;
  std::vector<com::ComPtr<zeza::IGeoDatabaseQuery>> out;
  ASSERT_EQ(CM93v3_QueriesShuffle(&count, in, &out, 0, false), S_OK);
  // The chart runs as before, the piracy cell's own chart among them; then
  // A's tide stations and B's piracy incidents.
  ASSERT_EQ(count, 5u);
  ASSERT_EQ(out.size(), 5u);
  EXPECT_EQ(Names(out[0].get()), (std::vector<std::u16string>{u"XX5DEMO1", u"XX5TIDE1"}));
  EXPECT_EQ(Names(out[1].get()), (std::vector<std::u16string>{u"XX5PIRA1", u"XX4MIDL1"}));
  EXPECT_EQ(Names(out[2].get()), (std::vector<std::u16string>{u"XX4OVER1"}));
  const std::string tides = zeza::TideDataSetName("XX5TIDE1");
  EXPECT_EQ(Names(out[3].get()), (std::vector<std::u16string>{std::u16string(tides.begin(), tides.end())}));
  const std::string piracyName = zeza::PiracyDataSetName("XX5PIRA1");
  EXPECT_EQ(Names(out[4].get()), (std::vector<std::u16string>{std::u16string(piracyName.begin(), piracyName.end())}));
}

TEST_F(QueriesShuffleTest, NothingToRecut) {
  auto qa = Query(a_.get());
  zeza::IGeoDatabaseQuery* in[2] = {qa.get(), nullptr};
  uint32_t count = 1;
  std::vector<com::ComPtr<zeza::IGeoDatabaseQuery>> out;
  EXPECT_EQ(CM93v3_QueriesShuffle(&count, in, &out, 0, false), S_FALSE);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].get(), qa.get());
  EXPECT_EQ(count, 1u);
  count = 0;
  EXPECT_EQ(CM93v3_QueriesShuffle(&count, in, &out, 0, false), S_FALSE);
  count = 2;
  EXPECT_EQ(CM93v3_QueriesShuffle(&count, in, &out, 0, false), E_POINTER);
  EXPECT_EQ(CM93v3_QueriesShuffle(nullptr, in, &out, 0, false), E_POINTER);
}

}  // namespace
}  // namespace kovren

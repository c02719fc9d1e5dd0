// The datasets of a kernel database imported from the cell tool's cells
// (offices 550 and 540, a cell across 180 degrees), read as the chart
// library's tree lists them: one text, key and office per dataset, grouped
// by office in order of first appearance; a stop request ends the read.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

#include "charts/forms/ChartCatalogData.h"
#include "chartview/tests/ChartViewTestSupport.h"
#include "platform/com/ComPtr.h"

namespace kovren {
namespace {

constexpr const char* kDateLineCell =
    "cell GB1DATEL scale=3000000 agency=540 usage=1\n"
    "M_COVR area 179.50,51.80 -179.50,51.80 -179.50,52.40 179.50,52.40 CATCOV=1 id=1\n"
    "DEPARE area 179.50,51.80 -179.50,51.80 -179.50,52.40 179.50,52.40 DRVAL1=100 DRVAL2=500 id=2\n";

class ChartCatalogReadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.ok()) << folder_.error();
    com::ComPtr<zeza::GeoDatabase> db = zeza::GeoDatabase::Create();
    ASSERT_EQ(db->Open(u"(S57)"), S_OK);
    db_ = db;
  }
  test::ChartFolder folder_{false, kDateLineCell};
  com::ComPtr<zeza::IGeoDatabase> db_;
};

TEST_F(ChartCatalogReadTest, ReadsEveryDatasetWithItsOffice) {
  CatalogueDatasets sets;
  ASSERT_TRUE(ReadCatalogueDatasets(db_.get(), nullptr, nullptr, sets));
  ASSERT_GE(sets.size(), 3u);
  ASSERT_EQ(sets.keys.size(), sets.size());
  ASSERT_EQ(sets.offices.size(), sets.size());
  std::vector<std::string> names;
  for (size_t i = 0; i < sets.size(); ++i) {
    std::string name = DatasetNameOfKey(sets.keys[i]);
    names.push_back(name);
    // The text ends in four blanks and the name; the key is the program's form.
    EXPECT_TRUE(sets.texts[i].ends_with("    " + name)) << sets.texts[i];
    for (int b = 0; b < 8; ++b) EXPECT_EQ(sets.keys[i][b], 0);
  }
  for (const char* want : {"XX5DEMO1", "XX4OVER1", "GB1DATEL"})
    EXPECT_NE(std::find(names.begin(), names.end(), want), names.end()) << want;
  size_t dateLine = std::find(names.begin(), names.end(), "GB1DATEL") - names.begin();
  EXPECT_EQ(sets.offices[dateLine], 540);
  size_t approach = std::find(names.begin(), names.end(), "XX5DEMO1") - names.begin();
  EXPECT_EQ(sets.offices[approach], 550);

  auto groups = GroupByOffice(sets.offices);
  ASSERT_EQ(groups.size(), 2u);
  size_t listed = 0;
  for (const auto& [office, indices] : groups) {
    EXPECT_TRUE(office == 540 || office == 550) << office;
    for (int32_t i : indices) EXPECT_EQ(sets.offices[i], office);
    listed += indices.size();
  }
  EXPECT_EQ(listed, sets.size());
}

TEST_F(ChartCatalogReadTest, AStopRequestEndsTheRead) {
  std::atomic<bool> stop{true};
  CatalogueDatasets sets;
  EXPECT_TRUE(ReadCatalogueDatasets(db_.get(), &stop, nullptr, sets));
  EXPECT_EQ(sets.size(), 0u);
  EXPECT_FALSE(ReadCatalogueDatasets(nullptr, nullptr, nullptr, sets));
}

TEST(ChartCatalogGroupTest, GroupsInOrderOfFirstAppearance) {
  auto g = GroupByOffice({550, 540, 550, 0, 540});
  ASSERT_EQ(g.size(), 3u);
  EXPECT_EQ(g[0].first, 550);
  EXPECT_EQ(g[0].second, (std::vector<int32_t>{0, 2}));
  EXPECT_EQ(g[1].first, 540);
  EXPECT_EQ(g[1].second, (std::vector<int32_t>{1, 4}));
  EXPECT_EQ(g[2].first, 0);
  EXPECT_TRUE(GroupByOffice({}).empty());
}

}  // namespace
}  // namespace kovren

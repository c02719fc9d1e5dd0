// The decoded objects a frame asks for, by dataset and area: a frame drawn
// again over the same areas reads nothing from the store, also when a view
// covers many more datasets than the main view (the overview over a whole
// chart database), and a change of the store's contents reads again.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/util/Text.h"
#include "platform/zeza/ChartFeature_p.h"
#include "platform/zeza/ChartStore.h"
#include "platform/zeza/Geodesy.h"
#include "platform/zeza/S57Import.h"
#include "platform/zeza/tests/ChartTestSupport.h"
#include "platform/zeza/tools/S57CellWriter.h"

namespace kovren::zeza {
namespace {

namespace fs = std::filesystem;

// Cell n: a square of a tenth of a degree with an island, n tenths east.
std::string CellText(int n) {
  const double w = 10.0 + n * 0.1, e = w + 0.1;
  return util::Format(
      "cell XX5FC%03d scale=22000 edition=1 issue=20240105 agency=550 usage=5\n"
      "M_COVR area %.2f,59.00 %.2f,59.00 %.2f,59.10 %.2f,59.10 CATCOV=1 id=1\n"
      "LNDARE area %.3f,59.040 %.3f,59.040 %.3f,59.060 id=2\n"
      "DEPARE area %.2f,59.00 %.2f,59.00 %.2f,59.10 %.2f,59.10 DRVAL1=5 DRVAL2=20 id=3\n",
      n, w, e, e, w, w + 0.04, w + 0.06, w + 0.05, w, e, e, w);
}

GeoRect GeoRectOf(double west, double south, double east, double north) {
  return GeoRect{deg2nrm(west), deg2nrm(south), deg2nrm(east), deg2nrm(north)};
}

class FeatureCacheTest : public ::testing::Test {
 protected:
  static constexpr int kCells = 24;
  void SetUp() override {
    const std::string written = tmp_ / "written";
    fs::create_directories(written);
    auto store = ChartStore::Open(tmp_ / "db", true);
    ASSERT_TRUE(store) << store.error();
    store_ = store.value();
    for (int n = 0; n < kCells; ++n) Import(n);
  }
  void Import(int n) {
    const std::string written = tmp_ / "written";
    auto w = tools::WriteS57Cells(CellText(n), written);
    ASSERT_TRUE(w) << w.error();
    ASSERT_TRUE(ImportS57Cell(*store_, written + util::Format("/XX5FC%03d.000", n)));
    auto ds = store_->FindDataSet(util::Format("XX5FC%03d", n));
    ASSERT_TRUE(ds && *ds);
    dataSets_.push_back((*ds)->id);
  }
  // Every dataset asked for over `area`; how many objects came.
  size_t AskAll(const GeoRect& area) {
    size_t objects = 0;
    for (size_t i = 0; i < dataSets_.size(); ++i) {
      auto found = cache()->ObjectsInArea(*store_, std::span<const GeoRect>(&area, 1), dataSets_[i],
                                          util::Format("XX5FC%03zu", i));
      EXPECT_TRUE(found) << found.error();
      if (found) objects += found->size();
    }
    return objects;
  }
  std::shared_ptr<detail::FeatureCache> cache() const { return detail::FeatureCache::Of(*store_); }

  test::TempFolder tmp_;
  std::shared_ptr<ChartStore> store_;
  std::vector<int64_t> dataSets_;
};

TEST_F(FeatureCacheTest, FramesDrawnAgainOverManyDatasetsReadNothing) {
  ASSERT_EQ(dataSets_.size(), size_t{kCells});
  // The overview's area over every cell, the main view's over a few.
  const GeoRect overview = GeoRectOf(9.0, 58.0, 14.0, 60.0);
  const GeoRect main = GeoRectOf(10.05, 59.02, 10.25, 59.08);
  const size_t all = AskAll(overview);
  EXPECT_GE(all, size_t{kCells} * 2) << "each cell's island and depth area at least";
  const size_t few = AskAll(main);
  EXPECT_GT(few, 0u);
  EXPECT_LT(few, all);
  const size_t reads = cache()->storeReads();
  EXPECT_EQ(reads, 2u * kCells);
  // The two views drawn in turn, frame after frame: all from the cache.
  for (int frame = 0; frame < 5; ++frame) {
    EXPECT_EQ(AskAll(overview), all);
    EXPECT_EQ(AskAll(main), few);
  }
  EXPECT_EQ(cache()->storeReads(), reads);

  // A new cell changes the store: the next frame reads again.
  Import(kCells);
  AskAll(overview);
  EXPECT_GT(cache()->storeReads(), reads);
}

}  // namespace
}  // namespace kovren::zeza

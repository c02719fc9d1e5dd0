// Scale levels and usage bands: the Auto scale, the chart selection scale,
// the bands available over synthetic chart sets, the band that fits the
// display scale and the zoom frame.
#include <gtest/gtest.h>

#include <vector>

#include "chartview/ScaleBands.h"

namespace kovren {
namespace {

TMapScaleLevelItem Item(uint32_t band, uint32_t scale, bool world = false, bool vendor = false,
                        bool official = false) {
  TMapScaleLevelItem i;
  i.band = band;
  i.scale = scale;
  i.worldFamily = world;
  i.vendorFamily = vendor;
  i.official = official;
  return i;
}

TEST(ScaleBandsTest, AutoScaleShowsTwiceTheRadarRange) {
  int level = -1;
  EXPECT_EQ(AutoScale(50000, 3.0f, 6.0, &level), 50000u);
  EXPECT_EQ(level, 8);
  EXPECT_EQ(AutoScale(50000, 0.0f, 6.0, &level), 16667u) << "range 0 counts as 1";
  EXPECT_EQ(level, 6);
  EXPECT_EQ(AutoScale(10000000, 12.0f, 2.0, &level), 120000000u) << "the computed scale, not the table's";
  EXPECT_EQ(level, 18);
  EXPECT_EQ(FirstLevelNotBelow(22000), 6);
  EXPECT_EQ(FirstLevelNotBelow(22001), 7);
}

TEST(ScaleBandsTest, ChartSelectionScaleOfAStep) {
  EXPECT_EQ(ChartSelectionScale(true, 10, kScaleTable[10]), 0u) << "Coastal pressed at its own scale";
  EXPECT_EQ(ChartSelectionScale(true, 7, kScaleTable[10]), 30000u) << "Approach pressed";
  EXPECT_EQ(ChartSelectionScale(false, 7, kScaleTable[10]), 0u);
}

TEST(ScaleBandsTest, BandsOverSyntheticChartSets) {
  struct Case {
    const char* name;
    std::vector<TMapScaleLevelItem> items;
    bool ok;
    std::array<bool, 8> available;
    std::array<bool, 8> primary;
    int first;
  };
  const Case cases[] = {
      {"primary in 2 and 6, world in 1 and 4",
       {Item(2, 700000), Item(6, 10000), Item(1, 3000000, true), Item(4, 90000, true)},
       true,
       {false, true, true, false, false, false, true, false},
       {false, false, true, false, false, false, true, false},
       2},
      {"an official chart between the primaries stays",
       {Item(2, 700000), Item(6, 10000), Item(4, 90000, false, true, true)},
       true,
       {false, false, true, false, true, false, true, false},
       {false, false, true, false, false, false, true, false},
       2},
      {"kernel's own charts only",
       {Item(3, 300000, false, true), Item(5, 22000, false, true)},
       true,
       {},
       {},
       9},
      {"no chart answers", {}, false, {}, {}, 0},
  };
  for (const Case& k : cases) {
    const BandState s = ComputeBandState(k.items, k.ok);
    EXPECT_EQ(s.available, k.available) << k.name;
    EXPECT_EQ(s.primary, k.primary) << k.name;
    EXPECT_EQ(s.firstBand, k.first) << k.name;
    EXPECT_EQ(s.known, k.ok) << k.name;
  }
}

TEST(ScaleBandsTest, TheBandThatFitsTheDisplayScale) {
  BandState s = ComputeBandState({Item(4, 50000), Item(5, 22000)}, true);
  EXPECT_EQ(FittingBand(s, 5, 70000), 4) << "Approach fails at 3.2, Coastal fits at 1.4";
  EXPECT_EQ(FittingBand(s, 5, 40000), 5);
  EXPECT_EQ(FittingBand(s, 5, 500000), 0) << "none fits: Global";
  EXPECT_EQ(FittingBand(s, 0, 40000), 0);
  EXPECT_EQ(FittingBand(s, 9, 40000), 0);
}

TEST(ScaleBandsTest, ZoomFrameAroundItsCentre) {
  ZoomFrame in = ComputeZoomFrame(100000, 50000, 800, 600, 400, 300);
  EXPECT_TRUE(in.zoomIn);
  EXPECT_EQ(in.left, 400 - 200);
  EXPECT_EQ(in.top, 300 - 150);
  ZoomFrame out = ComputeZoomFrame(50000, 100000, 800, 600, 400, 300);
  EXPECT_FALSE(out.zoomIn);
  EXPECT_EQ(out.right, 400 + 200);
  EXPECT_EQ(out.bottom, 300 + 150);
}

}  // namespace
}  // namespace kovren

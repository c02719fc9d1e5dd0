// The chart notices' computations: the chart status's order of causes, the
// band summary (the last ENC band decides), the kinds of chart in view,
// the viewing date range and the brightness notice.
#include "mainwindow/ChartNotices.h"

#include <gtest/gtest.h>

#include "chartview/HighlightNotices.h"

namespace kovren {
namespace {

TEST(ChartNoticesTest, StatusTakesTheFirstCause) {
  struct Case {
    const char* what;
    bool nonEnc, nonS52, filter, beyond, anyBand;
    int want;
  };
  const Case cases[] = {
      {"everything fine", false, false, false, false, true, kChartStatusOk},
      {"non-ENC data and a non-S-52 presentation", true, true, false, false, true, kChartStatusNonEnc},
      {"non-S-52 before the safety filter", false, true, true, true, true, kChartStatusNonS52},
      {"safety filter before the band", false, false, true, true, true, kChartStatusSafetyFilter},
      {"an ENC beyond the band in use", false, false, false, true, true, kChartStatusEncBeyondBand},
      {"no band at all", false, false, false, false, false, kChartStatusNoChart},
      {"non-ENC data without any band", true, false, false, false, false, kChartStatusNonEnc},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChartNoticeInputs in;
    in.kinds.nonEnc = c.nonEnc;
    in.nonS52Presentation = c.nonS52;
    in.safetyFilterReleased = c.filter;
    in.bands.encBeyond = c.beyond;
    in.bands.anyBand = c.anyBand;
    EXPECT_EQ(ChartStatusOf(in), c.want);
  }
}

TEST(ChartNoticesTest, TheLastEncBandDecides) {
  BandState bands;
  EXPECT_FALSE(SummariseBands(bands, 3).anyBand);
  EXPECT_EQ(SummariseBands(bands, 3).lastEncScale, kNoEncBandScale);
  // A vendor chart on band 2 (available, not primary), ENCs on bands 4 and 6.
  bands.available = {false, false, true, false, true, false, true, false};
  bands.primary = {false, false, false, false, true, false, true, false};
  bands.scale = {0, 0, 350000, 0, 90000, 0, 22000, 0};
  struct Case {
    int current;
    bool beyond;
  };
  for (const Case c : {Case{4, true}, Case{5, true}, Case{6, false}, Case{7, false}}) {
    SCOPED_TRACE(c.current);
    const BandSummary s = SummariseBands(bands, c.current);
    EXPECT_TRUE(s.anyBand);
    EXPECT_EQ(s.encBeyond, c.beyond);
    EXPECT_EQ(s.lastEncScale, 22000u);
  }
  // A primary band that is not available is no chart.
  bands.available = {};
  EXPECT_FALSE(SummariseBands(bands, 0).anyBand);
  EXPECT_FALSE(SummariseBands(bands, 0).encBeyond);
}

TEST(ChartNoticesTest, KindsOfChartInView) {
  const auto kinds = [](std::initializer_list<const char*> names) {
    std::vector<TMapLegendData> rows;
    for (const char* n : names) rows.push_back(TMapLegendData{.databaseName = n});
    return KindsInView(rows);
  };
  EXPECT_TRUE(kinds({"(S57)"}).enc);
  EXPECT_FALSE(kinds({"(S57)"}).nonEnc);
  EXPECT_TRUE(kinds({"(S63-NO)", "ENC+"}).nonEnc);
  EXPECT_TRUE(kinds({"(S63-NO)", "ENC+"}).enc);
  const ChartKindsInView world = kinds({"World"});
  EXPECT_FALSE(world.enc || world.nonEnc) << "the world background is neither";
}

TEST(ChartNoticesTest, ViewingDateRange) {
  const double today = 46000;
  EXPECT_FALSE(DateOutsideRange(today, today, today)) << "a one-day range of today";
  EXPECT_TRUE(DateOutsideRange(today, today + 1, today + 9));
  EXPECT_TRUE(DateOutsideRange(today, today - 9, today - 1));
}

TEST(ChartNoticesTest, ConditionsWrittenAndOthersKept) {
  TKovNoticeStates s;
  s.encNotUpToDate = true;
  s.notUpToDateText = "kept";
  s.relativeVectors = true;
  s.highlightsOff = true;
  ChartNoticeInputs in;
  in.autoMode = true;
  in.familyFound = false;
  in.kinds = {.enc = true, .nonEnc = true};
  in.nonS52Presentation = true;
  in.bands = {.anyBand = true, .encBeyond = true, .lastEncScale = 22000};
  in.dateOutsideRange = true;
  in.dateSetting = 10;
  WriteChartNoticeConditions(in, &s);
  EXPECT_TRUE(s.atOwnShip && s.noEnc && s.nonEcdisPresentation && s.nonEncData && s.betterEnc && s.notRealTime);
  EXPECT_EQ(s.betterEncScale, 22000u);
  EXPECT_TRUE(s.updateReviewOn && s.updateReviewCustom);
  EXPECT_TRUE(s.encNotUpToDate && s.relativeVectors && s.highlightsOff);
  EXPECT_EQ(s.notUpToDateText, "kept");
  // The non-S-52 notice needs ENC data in view; a period other than the
  // custom one is not "all dates".
  in.kinds.enc = false;
  in.dateSetting = 3;
  WriteChartNoticeConditions(in, &s);
  EXPECT_FALSE(s.nonEcdisPresentation);
  EXPECT_TRUE(s.updateReviewOn);
  EXPECT_FALSE(s.updateReviewCustom);
}

TEST(ChartNoticesTest, BrightnessAgainstTheStoredLevel) {
  struct Case {
    int level;
    std::optional<int> stored;
    bool above, below;
  };
  const Case cases[] = {{6, 5, true, false}, {5, 5, false, false}, {4, 5, false, true}, {9, std::nullopt, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    const BrightnessNotice b = BrightnessAgainst(c.level, c.stored);
    EXPECT_EQ(b.above, c.above);
    EXPECT_EQ(b.below, c.below);
  }
}

// The band buttons' hints: the kind and scale of each band's chart, and
// a CM93 band above band 3 hidden by the ENC band below it when its scale
// is not below half of that ENC's.
TEST(ChartNoticesTest, BandHints) {
  BandState bands;
  bands.available = {false, true, false, true, true, true, true, true};
  bands.primary = {false, true, false, true, false, false, true, false};
  bands.scale = {0, 3000000, 0, 50000, 25000, 90000, 40000, 19999};
  const struct {
    int band;
    const char* want;
  } cases[] = {
      {0, "---"},
      {1, "ENC 1:3000000"},
      {2, "---"},
      {3, "ENC 1:50000"},
      {4, "CM93 1:25000 supressed by ENC!"},  // exactly half of band 3's
      {5, "CM93 1:90000"},                    // band 4 is no ENC
      {6, "ENC 1:40000"},
      {7, "CM93 1:19999"},                    // below half of band 6's
  };
  for (const auto& c : cases) EXPECT_EQ(BandHint(bands, c.band), c.want) << c.band;
  bands.scale[4] = 24999;
  EXPECT_EQ(BandHint(bands, 4), "CM93 1:24999");
  bands.primary[4] = true;
  bands.scale[4] = 60000;
  EXPECT_EQ(BandHint(bands, 4), "ENC 1:60000") << "an ENC is never hidden";
  // Bands below 4 are never marked.
  bands.primary = {false, true, false, false, false, false, false, false};
  bands.scale[2] = 3000000;
  bands.available[2] = true;
  EXPECT_EQ(BandHint(bands, 2), "CM93 1:3000000");
}

}  // namespace
}  // namespace kovren

// The chart display settings the two views take from a preset and the
// ship's safety values: safety settings records, display options, the
// display-mode button and the two periods.
#include <gtest/gtest.h>

#include <vector>

#include "chartview/ChartDisplaySettings.h"
#include "chartview/TMapConfig.h"
#include "chartview/TMapViewingGroup.h"

namespace kovren {
namespace {

TMapViewingGroup Preset(int category) {
  TMapViewingGroup root;
  TMapViewingGroup::BuildTree(&root);
  root.SetCategory(category);
  return root;
}

int32_t IntOf(const SafetySettings& s, int parameter) { return s.Int(SafetySettingsWord(parameter)); }
float FloatOf(const SafetySettings& s, int parameter) { return s.Float(SafetySettingsWord(parameter)); }

TEST(ChartDisplaySettingsTest, SafetyContourFollowsStandbyOnBothViews) {
  TMapConfig config;
  TMapViewingGroup tree = Preset(2);
  ChartSafetyValues v;
  v.safetyContour = 30;
  v.harbourContour = 5;
  v.safetyDepth = 12;
  v.connHeight = 25;
  for (bool standby : {true, false}) {
    v.standby = standby;
    SafetySettings main, over;
    FillMainSafetySettings(config, tree, v, &main);
    FillOverviewSafetySettings(config, v, &over);
    const float expected = standby ? 5.0f : 30.0f;
    EXPECT_EQ(FloatOf(main, 1), expected);
    EXPECT_EQ(FloatOf(over, 1), expected);
    EXPECT_EQ(FloatOf(main, 7), 12.0f);
    EXPECT_EQ(FloatOf(over, 7), 12.0f);
    EXPECT_EQ(FloatOf(main, 31), 25.0f);
    EXPECT_EQ(FloatOf(over, 31), 0.0f) << "the overview keeps the default conning height";
  }
}

TEST(ChartDisplaySettingsTest, BothViewsTakeTheContoursAndTheDateDependentPeriod) {
  TMapConfig config;
  config.SetDouble(kCfgShallowContour, 4.0);
  config.SetDouble(kCfgDeepContour, 22.0);
  config.SetDouble(kCfgDateDepStart, 46000.0);
  config.SetDouble(kCfgDateDepStop, 46007.0);
  config.SetBool(kCfgSimplifiedSymbols, true);
  TMapViewingGroup tree = Preset(2);
  SafetySettings main, over;
  FillMainSafetySettings(config, tree, {}, &main);
  FillOverviewSafetySettings(config, {}, &over);
  for (const SafetySettings* s : {&main, &over}) {
    EXPECT_EQ(FloatOf(*s, 0), 4.0f);
    EXPECT_EQ(FloatOf(*s, 2), 22.0f);
    EXPECT_EQ(IntOf(*s, 50), 1);
    EXPECT_EQ(s->Double(SafetySettingsWord(51)), 46000.0);
    EXPECT_EQ(s->Double(SafetySettingsWord(52)), 46007.0);
  }
  // Fixed values: (parameter, main, overview).
  const int fixed[][3] = {{10, 2, 0}, {14, 0, 1}, {19, 0, 1}, {22, 0, 1}, {34, 0, 0}, {43, 1, 0},
                          {44, 0, 1}, {54, 1, 0}, {55, 1, 0}, {5, 0, 1},  {40, 0, 0}, {41, 0, 0}};
  for (const auto& f : fixed) {
    EXPECT_EQ(IntOf(main, f[0]), f[1]) << "main " << f[0];
    EXPECT_EQ(IntOf(over, f[0]), f[2]) << "overview " << f[0];
  }
  EXPECT_EQ(main.Int(16), 1) << "the view flag";
  EXPECT_EQ(over.Int(16), 0);
}

TEST(ChartDisplaySettingsTest, Parameter88FollowsTheScaleLevel) {
  TMapConfig config;
  TMapViewingGroup tree = Preset(2);
  ChartSafetyValues v;
  for (auto [level, expected] : {std::pair{12, 1}, {13, 0}, {0, 1}, {20, 0}}) {
    v.scaleLevelIndex = level;
    SafetySettings s;
    FillMainSafetySettings(config, tree, v, &s);
    EXPECT_EQ(IntOf(s, 88), expected) << level;
  }
}

TEST(ChartDisplaySettingsTest, TextGroupsGiveTheTextParameters) {
  struct Case {
    std::vector<int> on;
    int p8, p9, p11, p22, p74;
  };
  const Case cases[] = {
      {{}, 0, 0, 0, 1, 0},
      {{1212, 1211}, 0, 1, 0, 0, 0},
      {{1233}, 0, 1, 0, 1, 0},
      {{1231}, 0, 1, 0, 0, 0},
      {{1100, 1220, 1232}, 1, 0, 1, 1, 1},
  };
  for (const Case& k : cases) {
    TMapViewingGroup tree = Preset(2);
    tree.SwitchOff(1000, true, false);
    for (int g : k.on) tree.SwitchOn(g, false, false);
    const TextParameters t = TextParametersOf(tree);
    SCOPED_TRACE(::testing::Message() << "groups on: " << k.on.size());
    EXPECT_EQ(t.p8, k.p8);
    EXPECT_EQ(t.p9, k.p9);
    EXPECT_EQ(t.p11, k.p11);
    EXPECT_EQ(t.p22, k.p22);
    EXPECT_EQ(t.p74, k.p74);
    SafetySettings s;
    FillMainSafetySettings(TMapConfig(), tree, {}, &s);
    EXPECT_EQ(IntOf(s, 9), k.p9);
    EXPECT_EQ(IntOf(s, 22), k.p22);
  }
}

TEST(ChartDisplaySettingsTest, DisplayOptionsAndTheDisplayModeButton) {
  EXPECT_EQ(MainDisplayOptions(true, false), (DisplayOptionBytes{0, 1, 1, 1, 1, 0, 0, 0, 0}));
  EXPECT_EQ(MainDisplayOptions(false, true), (DisplayOptionBytes{0, 0, 1, 1, 0, 0, 0, 0, 0}));
  EXPECT_EQ(OverviewDisplayOptions(), (DisplayOptionBytes{0, 0, 1, 0, 0, 0, 0, 0, 0}));

  struct Case {
    const char* name;
    int category;
    int preset;
    int singleOtherOn;  // a group below 30000 switched on, 0 none
    int image;
    std::string prefix;
    bool down;
  };
  const Case cases[] = {
      {"preset 0", 0, 0, 0, 38, "Base display. ", false},
      {"preset 1 standard", 1, 1, 0, 39, "Standard display. ", true},
      {"standard tree in preset 3", 1, 3, 0, 39, "Standard display. ", false},
      {"preset 1 with one other group", 1, 1, 13, 1, "Other display. ", false},
      {"preset 2 all", 2, 2, 0, 1, "Other display. ", false},
  };
  for (const Case& k : cases) {
    TMapViewingGroup tree = Preset(k.category);
    if (k.singleOtherOn) tree.SwitchOn(k.singleOtherOn, false, false);
    const DisplayModeLook look = DisplayModeOf(tree, k.preset);
    EXPECT_EQ(look.image, k.image) << k.name;
    EXPECT_EQ(look.hintPrefix, k.prefix) << k.name;
    EXPECT_EQ(look.down, k.down) << k.name;
  }
}

TEST(ChartDisplaySettingsTest, PeriodsFromTheListIndexes) {
  const double march10 = 45726;  // 10 March 2025
  EXPECT_EQ(DateDependentPeriod(6, march10, std::nullopt).start, march10);
  EXPECT_EQ(DateDependentPeriod(6, march10, std::nullopt).stop, march10 + 7);
  EXPECT_EQ(DateDependentPeriod(0, march10, std::nullopt).stop, march10);
  EXPECT_EQ(DateDependentPeriod(8, march10, std::nullopt).stop, march10 + 30);
  // The route entry: the routes' range, or today to today without one.
  EXPECT_EQ(DateDependentPeriod(9, march10, DayRange{march10 + 1, march10 + 3}).stop, march10 + 3);
  EXPECT_EQ(DateDependentPeriod(9, march10, std::nullopt).stop, march10);
  const double leapMarch10 = 45361;  // 10 March 2024
  EXPECT_EQ(UpdateReviewPeriod(8, leapMarch10).start, leapMarch10 - 180);
  EXPECT_EQ(UpdateReviewPeriod(8, leapMarch10).stop, leapMarch10);
  EXPECT_EQ(UpdateReviewPeriod(9, leapMarch10).start, leapMarch10 - 365);
  EXPECT_EQ(UpdateReviewPeriod(1, leapMarch10).start, leapMarch10 - 1);

  TMapConfig config;
  EXPECT_FALSE(LightFeaturesOn(config));
  for (int id : {kCfgLightsCursor, kCfgLightsActive, kCfgLightsLeadSectors, kCfgFullLightLines}) {
    TMapConfig c;
    c.SetBool(id, true);
    EXPECT_TRUE(LightFeaturesOn(c)) << id;
  }
}

}  // namespace
}  // namespace kovren

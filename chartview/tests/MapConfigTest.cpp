// The chart display settings model and the five display presets: defaults,
// the group links and their sync, the parameters passed to a view, the INI
// forms and the presets' load and save.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "chartview/DisplayParameters.h"
#include "chartview/DisplayPresets.h"
#include "chartview/TMapConfig.h"
#include "chartview/TMapViewingGroup.h"
#include "platform/util/FileIo.h"
#include "platform/util/IniFile.h"
#include "testsupport/TempFolder.h"

namespace kovren {
namespace {

TMapViewingGroup Built() {
  TMapViewingGroup root;
  TMapViewingGroup::BuildTree(&root);
  return root;
}

// Counts the hook calls and restores the globals a test touches.
struct HookSpy {
  int changed = 0;
  int switched = 0;
  bool applying = false;
  HookSpy() {
    DisplayConfigChanged = false;
    MapConfigHooks h;
    h.valueChanged = [this] { ++changed; };
    h.viewGroupsSwitched = [this] { ++switched; };
    h.viewGroupsApplying = [this] { return applying; };
    SetMapConfigHooks(h);
  }
  ~HookSpy() {
    SetMapConfigHooks({});
    DisplayConfigChanged = false;
    SelectPreset(2);
  }
};

std::map<int32_t, std::string> Passed(const TMapConfig& c) {
  std::map<int32_t, std::string> out;
  c.ApplyTo([&](int32_t p, const com::Variant& v) {
    std::string t;
    if (auto i = v.Get<VT_I4>()) t = "i" + std::to_string(*i);
    if (auto f = v.Get<VT_R4>()) t = "f" + std::to_string(*f);
    if (auto d = v.Get<VT_R8>()) t = "d" + std::to_string(*d);
    out[p] = t;
    return S_OK;
  });
  return out;
}

TEST(MapConfigTest, ANewTableHoldsTheDefaultsInTableOrder) {
  TMapConfig c;
  ASSERT_EQ(c.Values().size(), 34u);
  EXPECT_EQ(c.Values().front().key, "dangers_shallow");
  EXPECT_EQ(c.Values()[2].id, 3);  // depth_contours before soundings_all
  EXPECT_EQ(c.Values().back().key, "upd_rev_date_stop");
  for (const TMapConfigValue& v : c.Values()) {
    EXPECT_EQ(c.Find(v.id), &v) << v.key;
    EXPECT_EQ(v.section, "ChartSettings");
    EXPECT_EQ(v.hintKey, "h" + v.captionKey);
    const bool on = v.id == kCfgImportantText || v.id == kCfgFourShades;
    EXPECT_EQ(v.boolValue, on) << v.key;
    if (v.id == kCfgShallowContour)
      EXPECT_EQ(v.realValue, 10.0);
    else if (v.id == kCfgDeepContour)
      EXPECT_EQ(v.realValue, 30.0);
    else
      EXPECT_EQ(v.realValue, 0.0) << v.key;
    EXPECT_EQ(v.intValue, 0);
  }
  EXPECT_EQ(c.GetCaption(kCfgGridLines), "lat/long grid");
  EXPECT_EQ(c.GetHint(kCfgGridLines), "Show lag/lon grid lines on chart");
  EXPECT_EQ(c.GetCaption(kCfgBerthNumber), "berth numbers");
  // Ids outside the table read as nothing and are not stored.
  c.SetBool(34, true);
  c.SetInt(-1, 5);
  EXPECT_FALSE(c.GetBool(34));
  EXPECT_EQ(c.GetInt(-1), 0);
  EXPECT_EQ(c.Find(40), nullptr);
}

TEST(MapConfigTest, SetBoolSwitchesTheLinkedGroupsAndMarksOnlyAChange) {
  HookSpy spy;
  TMapViewingGroup tree = Built();
  TMapConfig c(&tree);
  c.SetBool(kCfgOtherText, false);
  for (int g : {1212, 1231, 1232, 1233, 1234, 1235}) EXPECT_FALSE(tree.IsOn(g, false)) << g;
  EXPECT_TRUE(tree.IsOn(1211, false));
  EXPECT_EQ(spy.changed, 0);  // already off: no change, but the groups follow
  EXPECT_FALSE(DisplayConfigChanged);
  EXPECT_EQ(spy.switched, 1);

  c.SetBool(kCfgOtherText, true);
  for (int g : {1212, 1231, 1232, 1233, 1234, 1235}) EXPECT_TRUE(tree.IsOn(g, false)) << g;
  EXPECT_EQ(spy.changed, 1);
  EXPECT_TRUE(DisplayConfigChanged);

  // While the viewing groups dialog applies its own click only the value
  // changes.
  spy.applying = true;
  c.SetBool(kCfgOtherText, false);
  EXPECT_FALSE(c.GetBool(kCfgOtherText));
  EXPECT_TRUE(tree.IsOn(1212, false));
  EXPECT_EQ(spy.switched, 2);

  // Integers and reals mark only a real change and touch no group.
  spy.changed = 0;
  c.SetInt(kCfgDateDepIndex, 0);
  c.SetDouble(kCfgShallowContour, 10.0);
  EXPECT_EQ(spy.changed, 0);
  c.SetInt(kCfgDateDepIndex, 6);
  c.SetDouble(kCfgShallowContour, 12.5);
  EXPECT_EQ(spy.changed, 2);
}

TEST(MapConfigTest, SyncFollowsTheGroupsAndAllSubToggleGroups) {
  HookSpy spy;
  struct Case {
    const char* name;
    std::vector<int> off;
    bool otherText;
  };
  const Case cases[] = {
      {"all on", {}, true},
      {"1212 off", {1212}, false},
      {"1233 off", {1233}, false},
      {"1235 off", {1235}, false},
      {"1211 off (not linked)", {1211}, true},
  };
  for (const Case& k : cases) {
    TMapViewingGroup tree = Built();
    for (int g : k.off) tree.SwitchOff(g, true, false);
    TMapConfig c(&tree);
    c.SyncFromViewingGroup(tree);
    EXPECT_EQ(c.GetBool(kCfgOtherText), k.otherText) << k.name;
  }
  // A tree without the group: off.
  TMapViewingGroup empty;
  TMapConfig c;
  c.SetBool(kCfgImportantText, true);
  EXPECT_TRUE(c.SyncFromViewingGroup(empty));
  EXPECT_FALSE(c.GetBool(kCfgImportantText));
  EXPECT_FALSE(c.SyncFromViewingGroup(empty));
}

TEST(MapConfigTest, ParameterLinksReachTheViewWithTheirKinds) {
  TMapConfig c;
  auto p = Passed(c);
  EXPECT_EQ(p[3], "i0");                              // four_shades on -> 0
  EXPECT_EQ(p[0], "f" + std::to_string(10.0f));       // shallow contour as a float
  EXPECT_EQ(p[2], "f" + std::to_string(30.0f));
  EXPECT_EQ(p[75], "i0");                             // dangers_shallow off
  EXPECT_EQ(p[65], "i1");                             // scale_min off -> 1
  EXPECT_EQ(p[54], "i0");
  EXPECT_EQ(p[119], "i0");
  EXPECT_EQ(p.count(1100), 0u);                       // group links are no parameters
  c.SetBool(kCfgFourShades, false);
  c.SetBool(kCfgScaleMin, true);
  c.SetBool(kCfgDangersShallow, true);
  c.SetBool(kCfgUnknownShown, true);
  c.SetBool(kCfgNationalLanguage, true);
  p = Passed(c);
  EXPECT_EQ(p[3], "i1");
  EXPECT_EQ(p[65], "i0");
  EXPECT_EQ(p[75], "i1");
  EXPECT_EQ(p[54], "i1");
  EXPECT_EQ(p[55], "i1");
  EXPECT_EQ(p[60], "i1");
  EXPECT_EQ(p.size(), 12u);  // 8 settings and 4 sub-toggles

  // No built-in setting writes a display parameter slot.
  DisplayParameters block;
  block.Clear();
  EXPECT_FALSE(c.CollectParameterOverrides(&block));
  EXPECT_FALSE(block.IsAnySet());
  EXPECT_FALSE(c.ApplyToView(nullptr));
}

TEST(MapConfigTest, IniValuesReadWithTheirKindAndRoundTrip) {
  HookSpy spy;
  testing::TempFolder dir;
  const std::string file = (dir / "MapConfig.ini").string();
  TMapConfig c;
  EXPECT_TRUE(c.LoadFromIni(file, "2"));  // no file: nothing changes
  EXPECT_TRUE(c.GetBool(kCfgImportantText));

  ASSERT_TRUE(util::WriteFileAtomic(file,
                                    "[2]\ndangers_all=5\nimportant_text=yes\ndate_dep_index=0x3\n"
                                    "shallow_contour=abc\ndeep_contour=25.5\n")
                  .ok());
  c.LoadFromIni(file, "2");
  EXPECT_TRUE(c.GetBool(kCfgDangersAll));       // any number but 0 is on
  EXPECT_TRUE(c.GetBool(kCfgImportantText));    // "yes" leaves the value
  EXPECT_EQ(c.GetInt(kCfgDateDepIndex), 3);     // hexadecimal
  EXPECT_EQ(c.GetDouble(kCfgShallowContour), 10.0);
  EXPECT_EQ(c.GetDouble(kCfgDeepContour), 25.5);
  EXPECT_EQ(spy.changed, 0);  // loading marks nothing
  EXPECT_FALSE(DisplayConfigChanged);

  c.SetDouble(kCfgDateDepStart, 43101.0);
  ASSERT_TRUE(c.SaveToIni(file, "4"));
  util::TIniFile ini(file);
  EXPECT_EQ(ini.ReadString("4", "shallow_contour", ""), "10");
  EXPECT_EQ(ini.ReadString("4", "date_dep_date_start", ""), "43101");
  EXPECT_EQ(ini.ReadString("4", "dangers_all", ""), "1");
  EXPECT_EQ(ini.ReadString("2", "dangers_all", ""), "5");  // other sections stay
  TMapConfig back;
  back.LoadFromIni(file, "4");
  for (size_t i = 0; i < c.Values().size(); ++i) {
    const auto& a = c.Values()[i];
    const auto& b = back.Values()[i];
    EXPECT_EQ(a.boolValue, b.boolValue) << a.key;
    EXPECT_EQ(a.intValue, b.intValue) << a.key;
    EXPECT_EQ(a.realValue, b.realValue) << a.key;
  }
}

TEST(MapConfigTest, TextsComeFromTheLanguageFile) {
  testing::TempFolder dir;
  const std::string file = (dir / "English.lng").string();
  ASSERT_TRUE(util::WriteFileAtomic(file, "[ChartSettings]\n7=Wichtige Texte\nh7=Zeigt wichtige Texte\n").ok());
  TMapConfig c;
  EXPECT_FALSE(c.LoadTexts(nullptr));
  util::TIniFile lng(file);
  EXPECT_TRUE(c.LoadTexts(&lng));
  EXPECT_EQ(c.GetCaption(kCfgImportantText), "Wichtige Texte");
  EXPECT_EQ(c.GetHint(kCfgImportantText), "Zeigt wichtige Texte");
  EXPECT_EQ(c.GetCaption(kCfgOtherText), "other text");  // missing key keeps the text
}

TEST(DisplayPresetsTest, StartUpLoadsAllFiveAndTheSaveWritesThemBack) {
  HookSpy spy;
  testing::TempFolder dir;
  const std::string folder = dir.str() + "/";
  // Older kernels leave the presets alone.
  EXPECT_FALSE(LoadDisplayPresets(folder, 501));

  ASSERT_TRUE(util::WriteFileAtomic(ViewGroupsIniPath(folder), "[3]\n1212=0\n[4]\n27070=0\n").ok());
  ASSERT_TRUE(util::WriteFileAtomic(MapConfigIniPath(folder), "[1]\ngrid_lines=1\n[3]\nother_text=1\n").ok());
  ASSERT_TRUE(LoadDisplayPresets(folder, 502));
  // Default categories.
  EXPECT_FALSE(ViewingGroupPresets[0].IsOn(20000, false));
  EXPECT_FALSE(ViewingGroupPresets[0].IsOn(30000, false));
  EXPECT_TRUE(ViewingGroupPresets[1].IsOn(20000, false));
  EXPECT_FALSE(ViewingGroupPresets[1].IsOn(30000, false));
  for (int i = 2; i < 5; ++i) EXPECT_TRUE(ViewingGroupPresets[i].IsOn(30000, false)) << i;
  // Stored states and settings, each table synchronised with its own tree.
  EXPECT_TRUE(MapConfigs[1].GetBool(kCfgGridLines));
  EXPECT_FALSE(ViewingGroupPresets[3].IsOn(1212, false));
  EXPECT_FALSE(MapConfigs[3].GetBool(kCfgOtherText));
  EXPECT_TRUE(MapConfigs[2].GetBool(kCfgOtherText));
  EXPECT_TRUE(ViewingGroupPresets[2].IsOn(1212, false));
  EXPECT_FALSE(ViewingGroupPresets[4].IsOn(27070, false));
  EXPECT_TRUE(MapConfigs[2].GetBool(kCfgDangersAll));   // 13 is under 30000
  EXPECT_FALSE(MapConfigs[0].GetBool(kCfgDangersAll));
  EXPECT_TRUE(DisplayConfigChanged) << "tables that followed their trees are saved";
  EXPECT_TRUE(SaveDisplayPresets(folder, 502));

  // Nothing changed since: nothing written.
  EXPECT_FALSE(SaveDisplayPresets(folder, 502));
  // A change on preset 1 leaves the other tables but writes all five.
  ASSERT_TRUE(SelectPreset(1));
  EXPECT_EQ(CurrentMapConfig, &MapConfigs[1]);
  EXPECT_FALSE(SelectPreset(5));
  EXPECT_EQ(CurrentPresetIndex, 1);
  ASSERT_FALSE(CurrentMapConfig->GetBool(kCfgDangersAll));
  CurrentMapConfig->SetBool(kCfgDangersAll, true);
  EXPECT_TRUE(ViewingGroupPresets[1].IsOn(13, false));
  EXPECT_FALSE(ViewingGroupPresets[0].IsOn(13, false));
  EXPECT_FALSE(MapConfigs[0].GetBool(kCfgDangersAll));
  ASSERT_TRUE(DisplayConfigChanged);
  EXPECT_TRUE(SaveDisplayPresets(folder, 502));
  EXPECT_FALSE(DisplayConfigChanged);
  util::TIniFile groups(ViewGroupsIniPath(folder));
  util::TIniFile config(MapConfigIniPath(folder));
  for (int i = 0; i < 5; ++i) {
    EXPECT_TRUE(config.SectionExists(std::to_string(i))) << i;
    EXPECT_TRUE(groups.SectionExists(std::to_string(i))) << i;
  }
  EXPECT_EQ(config.ReadString("1", "dangers_all", ""), "1");
  EXPECT_EQ(config.ReadString("0", "dangers_all", ""), "0");
  EXPECT_EQ(groups.ReadString("1", "13", ""), "1");
  EXPECT_EQ(groups.ReadString("0", "13", ""), "0");
  EXPECT_EQ(groups.ReadString("4", "27070", ""), "0");
  EXPECT_EQ(groups.ReadString("4", "10000", "none"), "none");  // not selectable

  // A second start reads what was saved.
  for (auto& c : MapConfigs) c.BuildDefaults();
  ASSERT_TRUE(LoadDisplayPresets(folder, 502));
  EXPECT_TRUE(MapConfigs[1].GetBool(kCfgDangersAll));
  EXPECT_TRUE(ViewingGroupPresets[1].IsOn(13, false));
  EXPECT_TRUE(MapConfigs[1].GetBool(kCfgGridLines));
}

}  // namespace
}  // namespace kovren

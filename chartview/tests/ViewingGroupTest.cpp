// The viewing-group tree: the catalogue, the switches with their
// propagation, the text mask, the hand-over to the kernel's filter and the
// states in INI files.
#include <gtest/gtest.h>

#include <stdexcept>

#include <functional>
#include <map>

#include "chartview/TMapViewingGroup.h"
#include "platform/com/ComObject.h"
#include "platform/util/FileIo.h"
#include "platform/util/IniFile.h"
#include "platform/zeza/IViewingGroupFilter.h"
#include "testsupport/TempFolder.h"

namespace kovren {
namespace {

void Walk(const TMapViewingGroup& n, int level, const std::function<void(const TMapViewingGroup&, int)>& f) {
  f(n, level);
  for (const auto& c : n.Children) Walk(c, level + 1, f);
}

TMapViewingGroup Built() {
  TMapViewingGroup root;
  TMapViewingGroup::BuildTree(&root);
  return root;
}

TEST(ViewingGroupTreeTest, TheCatalogueHasItsShape) {
  TMapViewingGroup root = Built();
  int nodes = 0, containers = 0, notSelectable = 0;
  std::map<int, int> perLevel;
  std::map<int32_t, int> numbers;
  Walk(root, 0, [&](const TMapViewingGroup& n, int level) {
    ++nodes;
    ++perLevel[level];
    ++numbers[n.Number];
    if (!n.Children.empty()) ++containers;
    if (!n.Selectable) ++notSelectable;
    EXPECT_TRUE(n.On);
    EXPECT_TRUE(n.Elements.empty());
  });
  EXPECT_EQ(nodes, 125);
  EXPECT_EQ(containers, 29);
  EXPECT_EQ(notSelectable, 1);
  EXPECT_EQ(perLevel[1], 5);
  EXPECT_EQ(perLevel[2], 33);
  EXPECT_EQ(perLevel[3], 44);
  EXPECT_EQ(perLevel[4], 42);
  for (const auto& [number, count] : numbers) EXPECT_EQ(count, 1) << number;
  // Catalogue order, not number order.
  std::vector<int32_t> standard;
  for (const auto& c : root.Children[1].Children) standard.push_back(c.Number);
  EXPECT_EQ(standard, (std::vector<int32_t>{22010, 27000, 4, 26000, 21030, 26150, 25000, 26260, 10}));
  EXPECT_EQ(root.Caption, "Viewing Groups");
  // The one text with a 1252 character.
  std::string d34051;
  Walk(root, 0, [&](const TMapViewingGroup& n, int) {
    if (n.Number == 34051) d34051 = n.Description;
  });
  EXPECT_NE(d34051.find("own-ship\x92s"), std::string::npos);
}

TEST(ViewingGroupTreeTest, BuildLeavesANonRootAloneAndRebuildsARoot) {
  TMapViewingGroup node;
  node.Number = 13030;
  node.Caption = "kept";
  TMapViewingGroup::BuildTree(&node);
  EXPECT_EQ(node.Caption, "kept");
  EXPECT_TRUE(node.Children.empty());
  TMapViewingGroup root = Built();
  root.SwitchOff(27010, true, true);
  TMapViewingGroup::BuildTree(&root);
  EXPECT_TRUE(root.IsOn(27010, false));
  EXPECT_TRUE(root.On);
}

TEST(ViewingGroupTreeTest, SwitchingPropagatesAlongThePath) {
  TMapViewingGroup root = Built();
  // Off with ancestors: 27010 and its path 19, 27000, 20000 and the root.
  root.SwitchOff(27010, true, true);
  for (int32_t n : {27010, 19, 27000, 20000, 0}) EXPECT_TRUE(root.IsOff(n, false)) << n;
  EXPECT_TRUE(root.IsOn(27020, false));
  // A container off with a group on below it.
  EXPECT_FALSE(root.IsOn(20000, false));
  EXPECT_TRUE(root.IsOn(20000, true));
  EXPECT_FALSE(root.IsOff(20000, true));
  // Back on: the path comes back up only where nothing below is off.
  root.SwitchOff(27020, false, false);
  root.SwitchOn(27010, true, true);
  EXPECT_TRUE(root.IsOn(27010, false));
  EXPECT_FALSE(root.IsOn(19, false));  // 27020 is still off below it
  root.SwitchOn(27020, true, true);
  for (int32_t n : {19, 27000, 20000, 0}) EXPECT_TRUE(root.IsOn(n, false)) << n;
  EXPECT_FALSE(root.SwitchOn(99999, true, true));
  EXPECT_FALSE(root.HasOffDescendant(0));
}

TEST(ViewingGroupTreeTest, CategoriesSwitchTheThreeDisplayGroups) {
  const struct {
    int category;
    bool base, standard, other;
  } cases[] = {{0, true, false, false}, {1, true, true, false}, {2, true, true, true}};
  for (const auto& c : cases) {
    TMapViewingGroup root = Built();
    root.SetCategory(c.category);
    EXPECT_EQ(root.IsOn(10000, false), c.base) << c.category;
    EXPECT_EQ(root.IsOn(14010, false), c.base) << c.category;
    EXPECT_EQ(root.IsOn(20000, false), c.standard) << c.category;
    EXPECT_EQ(root.IsOn(27070, false), c.standard) << c.category;
    EXPECT_EQ(root.IsOn(30000, false), c.other) << c.category;
    EXPECT_EQ(root.IsOn(33010, false), c.other) << c.category;
    EXPECT_TRUE(root.IsOn(1100, false));  // text groups keep their state
  }
}

TEST(ViewingGroupTreeTest, TextMaskFromTheTextGroups) {
  TMapViewingGroup root = Built();
  root.SwitchOff(1000, true, false);
  EXPECT_EQ(root.GetTextFlags(), 0x1u);
  root.SwitchOn(1100, false, false);
  root.SwitchOn(1235, false, false);
  EXPECT_EQ(root.GetTextFlags(), 0x803u);
  root.SwitchOn(1211, false, false);  // under 1210, which stays off
  EXPECT_EQ(root.GetTextFlags(), 0x807u);
  EXPECT_EQ(root.Children[0].GetTextFlags(), 0u);  // not a root
}

// Records what the tree hands over.
class RecordingFilter final : public com::ComObject<zeza::IViewingGroupFilter> {
 public:
  HRESULT SetDatabase(zeza::IGeoDatabase*) override { return S_OK; }
  HRESULT SetGroup(int32_t on, int32_t group, int32_t) override {
    calls.emplace_back(on, group);
    if (group == throwAt) throw std::runtime_error("filter gone");
    return group == failAt ? E_FAIL : S_OK;
  }
  HRESULT Reset() override { return S_OK; }
  HRESULT ApplyToQuery(zeza::IGeoDatabaseQuery*) override { return S_OK; }
  HRESULT DetachFromQuery(zeza::IGeoDatabaseQuery*) override { return S_OK; }
  HRESULT GetDisplayParameters(std::vector<com::DISPID>*, std::vector<com::Variant>*) override {
    return S_OK;
  }
  HRESULT ReceiveQuery(zeza::IGeoDatabaseQuery*) override { return S_OK; }
  std::vector<std::pair<int32_t, int32_t>> calls;
  int32_t failAt = -1;
  int32_t throwAt = -1;
};

TEST(ViewingGroupTreeTest, OnlyKernelGroupsReachTheFilterWithTheirOwnState) {
  TMapViewingGroup root = Built();
  root.SwitchOff(0, true, false);
  auto filter = com::MakeCom<RecordingFilter>();
  EXPECT_EQ(root.ApplyToDisplay(nullptr), E_INVALIDARG);
  EXPECT_EQ(root.ApplyToDisplay(filter.get()), S_OK);
  EXPECT_EQ(filter->calls.size(), 86u);
  for (const auto& [on, group] : filter->calls) {
    EXPECT_EQ(on, 0);
    EXPECT_TRUE(group >= 10000 && group % 100 != 0) << group;
  }
  // The first failure ends the walk.
  filter->calls.clear();
  filter->failAt = 13010;
  EXPECT_EQ(root.ApplyToDisplay(filter.get()), E_FAIL);
  EXPECT_EQ(filter->calls.back().second, 13010);
  // A filter that throws ends the walk with E_UNEXPECTED.
  filter->calls.clear();
  filter->failAt = -1;
  filter->throwAt = 13010;
  EXPECT_EQ(root.ApplyToDisplay(filter.get()), E_UNEXPECTED);
  EXPECT_EQ(filter->calls.back().second, 13010);
}

TEST(ViewingGroupTreeTest, StatesGoThroughIniFilesSkippingWhatIsNotSelectable) {
  testing::TempFolder tmp;
  std::string file = (tmp / "ViewGroups.ini").string();
  TMapViewingGroup root = Built();
  root.SwitchOff(27070, false, false);
  root.SwitchOff(14010, false, false);  // below 10000, which is not stored
  ASSERT_TRUE(root.SaveStates(file, "2"));
  util::TIniFile ini(file);
  EXPECT_EQ(ini.ReadString("2", "27070", ""), "0");
  EXPECT_EQ(ini.ReadString("2", "14010", "absent"), "absent");
  TMapViewingGroup other = Built();
  other.SwitchOn(0, true, false);
  ASSERT_TRUE(other.LoadStates(file, "2"));
  EXPECT_FALSE(other.IsOn(27070, false));
  EXPECT_TRUE(other.IsOn(14010, false));
  // A missing section changes nothing.
  ASSERT_TRUE(other.LoadStates(file, "4"));
  EXPECT_FALSE(other.IsOn(27070, false));
  // A file that cannot be written fails the save.
  EXPECT_FALSE(root.SaveStates((tmp / "no/such/dir/x.ini").string(), "0"));
}

}  // namespace
}  // namespace kovren

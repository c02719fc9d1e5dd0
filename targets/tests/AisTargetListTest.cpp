// The AIS target list's rows: filters, display names, the four orders, the
// cell texts, and the in-place update by MMSI (AIS) and by slot and number
// (radar), with a row click only on a slot that still holds its target.
#include "targets/AisTargetList.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kovren {
namespace {

class AisTargetListTest : public ::testing::Test {
 protected:
  void SetUp() override { InitTargetTable(); }
  void TearDown() override { InitTargetTable(); }
  static Arpa_typ& Put(int slot, uint8_t kind, int32_t number, int32_t mmsi, const char* name, float range = 1,
                       uint16_t heading = 900) {
    Arpa_typ& t = TargetTable[slot];
    t.number = number;
    t.kind = kind;
    t.aisDynamic.mmsi = mmsi;
    t.aisDynamic.headingRaw = heading;
    t.range = range;
    SetTargetText(t, name);
    return t;
  }
  static std::vector<std::string> Names(const std::vector<AisListEntry>& list) {
    std::vector<std::string> out;
    for (const AisListEntry& e : list) out.push_back(e.target.text);
    return out;
  }
};

TEST_F(AisTargetListTest, FiltersAndDisplayNames) {
  Put(0, kTargetKindAis, 211000001, 211000001, "ALPHA");
  Put(1, kTargetKindAis, 211000002, 211000002, "");
  Put(2, kTargetKindRadar, 1003, 0, "");
  Put(3, kTargetKindRadar, 1004, 0, "", 1, 4095);  // known from TTM only
  Put(4, kTargetKindRadar, 3005, 244000005, "");
  Put(5, kTargetKindAisOther, 992000001, 992000001, "BUOY");
  struct Case {
    bool ais, arpa1, arpa2;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {true, true, true, {"ALPHA", "(MMSI: 211000002)", "1003", "(MMSI: 244000005)"}},
      {false, true, true, {"1003", "(MMSI: 244000005)"}},
      {true, true, false, {"ALPHA", "(MMSI: 211000002)", "1003"}},
      {false, false, false, {}},
  };
  for (const Case& c : cases) {
    AisListFilter f{c.ais, c.arpa1, c.arpa2, nullptr};
    EXPECT_EQ(Names(BuildAisListEntries(f)), c.names) << c.ais << c.arpa1 << c.arpa2;
  }
  AisListFilter hidden{true, true, true, [](int slot) { return slot != 0; }};
  EXPECT_EQ(BuildAisListEntries(hidden).size(), 3u);
}

TEST_F(AisTargetListTest, SortOrders) {
  struct Row {
    const char* name;
    float tcpa, cpa, range;
  };
  const Row rows[] = {{"delta", 5, 0.9f, 3}, {"(MMSI: 1)", 30, 0.2f, 1}, {"Bravo", 1023, 1023, 7},
                      {"charlie", -2, 0.1f, -1}, {"echo", -10, 0.5f, 2}, {"alpha", 0, 0.3f, 4}};
  std::vector<AisListEntry> list;
  for (const Row& r : rows) {
    AisListEntry e;
    SetTargetText(e.target, r.name);
    e.target.tcpa = r.tcpa;
    e.target.cpa = r.cpa;
    e.target.range = r.range;
    list.push_back(e);
  }
  const std::pair<int, std::vector<std::string>> orders[] = {
      {kSortName, {"alpha", "Bravo", "charlie", "delta", "echo", "(MMSI: 1)"}},
      {kSortDistance, {"charlie", "(MMSI: 1)", "echo", "delta", "alpha", "Bravo"}},
      {kSortCpaDistance, {"(MMSI: 1)", "delta", "Bravo", "charlie", "echo", "alpha"}},
      {kSortCpaTime, {"delta", "(MMSI: 1)", "Bravo", "charlie", "echo", "alpha"}},
  };
  for (const auto& [mode, names] : orders) {
    std::vector<AisListEntry> sorted = list;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [mode](const AisListEntry& a, const AisListEntry& b) { return AisListLess(a, b, mode); });
    EXPECT_EQ(Names(sorted), names) << "sort mode " << mode;
  }
}

TEST_F(AisTargetListTest, CellTexts) {
  struct Case {
    float range, cpa, tcpa;
    std::array<std::string, 4> cells;
  };
  const Case cases[] = {
      {1.234f, 0.456f, 99.9f, {"N", "1.23 Nm", "0.46 Nm", "99.9 min"}},
      {0, 0.5f, 100, {"N", "0.00 Nm", "0.50 Nm", "1.7 hr"}},
      {-1, 0.5f, -150, {"N", "(lost)", "0.50 Nm", "-2.5 hr"}},
      {2, 1023, 5, {"N", "2.00 Nm", "", ""}},
      {2, 0.5f, 1023, {"N", "2.00 Nm", "", ""}},
  };
  for (const Case& c : cases) {
    AisListEntry e;
    SetTargetText(e.target, "N");
    e.target.range = c.range;
    e.target.cpa = c.cpa;
    e.target.tcpa = c.tcpa;
    EXPECT_EQ(AisListCells(e), c.cells) << c.tcpa;
  }
}

TEST_F(AisTargetListTest, InPlaceUpdatesFollowMmsiAndRadarSlotAndNumber) {
  Put(10, kTargetKindAis, 211000001, 211000001, "ALPHA", 1);
  Put(11, kTargetKindRadar, 1003, 0, "", 2);
  Put(12, kTargetKindRadar, 1004, 0, "", 3);
  Put(13, kTargetKindAis, 211000009, 211000009, "GONE", 4);
  std::vector<AisListEntry> list = BuildAisListEntries({});
  ASSERT_EQ(list.size(), 4u);

  TargetTable[10].range = 1.5f;
  Put(20, kTargetKindAis, 211000001, 211000001, "ALPHA TOO", 9);  // the same MMSI higher up
  TargetTable[11].range = 2.5f;                                    // radar 1003 moves
  Put(12, kTargetKindRadar, 1077, 0, "", 5);                       // slot 12 taken by another target
  TargetTable[13].number = -1;                                     // gone
  UpdateAisListInPlace(list);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"ALPHA TOO", "1003", "1004", "GONE"}));
  EXPECT_FLOAT_EQ(list[0].target.range, 9);
  EXPECT_EQ(list[0].tableIndex, 20);
  EXPECT_FLOAT_EQ(list[1].target.range, 2.5f);
  EXPECT_FLOAT_EQ(list[2].target.range, -1);  // not the newcomer's data
  EXPECT_FLOAT_EQ(list[2].target.tcpa, 0);
  EXPECT_FLOAT_EQ(list[3].target.range, -1);

  // A click opens only a row whose slot still holds its target.
  EXPECT_TRUE(AisListEntryIsLive(list[0]));
  EXPECT_TRUE(AisListEntryIsLive(list[1]));
  EXPECT_FALSE(AisListEntryIsLive(list[2]));
  EXPECT_FALSE(AisListEntryIsLive(list[3]));
}

}  // namespace
}  // namespace kovren

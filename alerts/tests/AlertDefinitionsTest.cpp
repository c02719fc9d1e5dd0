// The definition table and the priority, number and identifier rules.
#include <gtest/gtest.h>

#include <set>

#include "alerts/AlertDefinitions.h"
#include "alerts/tests/AlertTestSupport.h"

using namespace kovren;
using namespace kovren::testing;

namespace {

class AlertDefinitionsTest : public AlertTest {};

TEST_F(AlertDefinitionsTest, TableHasEveryIdOnceWithItsColumns) {
  const auto rows = BuildAlertDefinitions();
  ASSERT_EQ(rows.size(), 84u);
  std::set<int> ids;
  for (const auto& r : rows) EXPECT_TRUE(ids.insert(r.id).second) << r.id;
  struct Case {
    int id;
    bool persistent;
    char category;
    int size;
    const char* text;
  };
  const Case cases[] = {
      {0, false, 'B', 32, "ALARM"},
      {257, true, 'A', 15, "Crossing\nSafety Contour"},
      {269, false, 'A', 32, "NAVIGATOR"},
      {268, true, 'B', 15, "Heading difference\nlimit exeeded"},  // the stored typo
      {540, false, 'A', 15, "Change Course\nearly warning"},
      {541, false, 'A', 15, "Change Course\nLAST warning"},
      {567, false, 'A', 15, "Approaching final\nwaypoint"},
      {561, true, 'B', 15, "Back-up Navigator\nalarm active"},
      {1027, true, 'B', 15, "Refer to paper charts or S52 presentation"},
      {1038, true, 'B', 15, "Lost sensor integrity\ninfo from INS"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    auto it = std::find_if(rows.begin(), rows.end(), [&](const TAlarmBoxMsg& r) { return r.id == c.id; });
    ASSERT_NE(it, rows.end());
    EXPECT_EQ(it->persistent, c.persistent);
    EXPECT_EQ(it->category, c.category);
    EXPECT_EQ(it->boxTextSize, c.size);
    EXPECT_EQ(it->text, c.text);
    EXPECT_EQ(it->alertIdentifier, 0);
  }
  EXPECT_EQ(rows.front().id, 0);
  EXPECT_EQ(rows[4].id, 281);  // table order, not id order
}

TEST_F(AlertDefinitionsTest, TrackControlTextsFollowTheSettingsAtBuild) {
  Settings.tc_ap_type = 4;  // track control available, type 3 or more
  Settings.tc_warning = 2;
  AlarmManager m;
  EXPECT_EQ(m.FindDefinition(540)->text, "WOP IN 5\nMINUTES OR LESS");
  EXPECT_EQ(m.FindDefinition(541)->text, "WOP IN 30\nSECONDS OR LESS");
  EXPECT_EQ(m.FindDefinition(567)->text, "TRACK END 5 MINS");
  Settings.tc_ap_type = 0;
  EXPECT_EQ(m.FindDefinition(540)->text, "WOP IN 5\nMINUTES OR LESS");  // until the next build
  m.SetOutputMode(0);
  EXPECT_EQ(m.FindDefinition(540)->text, "Change Course\nearly warning");
}

TEST_F(AlertDefinitionsTest, PriorityByIdAndMode) {
  struct Case {
    int id;
    bool legacy;
    int tcApType;  // 3: track control not available
    char steering;
    int want;
  };
  const Case cases[] = {
      {257, true, 3, '-', 3},  {511, true, 3, '-', 3},  {524, true, 3, '-', 2},   {767, true, 3, '-', 2},
      {1025, true, 3, '-', 1}, {0, true, 3, '-', 0},    {260, true, 3, '-', 3},   {260, false, 3, '-', 2},
      {281, false, 3, '-', 2}, {262, false, 3, '-', 2}, {262, false, 0, '-', 3},  {271, false, 1, '-', 3},
      {268, false, 3, '-', 1}, {268, false, 2, 'H', 1}, {268, false, 2, 'T', 2},  {272, false, 1, 'T', 1},
      {268, true, 3, '-', 3},  {268, true, 2, '-', 2},  {536, false, 3, '-', 1},  {548, false, 3, '-', 1},
      {536, true, 3, '-', 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.id << " legacy " << c.legacy << " tc " << c.tcApType);
    Settings.tc_ap_type = static_cast<uint8_t>(c.tcApType);
    Autopilot.state = c.steering;
    EXPECT_EQ(AlertPriority(c.id, c.legacy), c.want);
  }
}

TEST_F(AlertDefinitionsTest, NumbersByTypeAndRunning) {
  const std::pair<int, int> byType[] = {{1025, 1}, {1038, 14}, {1000, 999}, {1024, 999}, {767, 767}, {0, 0}};
  for (auto [id, want] : byType) EXPECT_EQ(AlertNumberByType(id), want) << id;

  Settings.alarm_set_number_to_type = false;
  AlarmManager m;
  m.RaiseAlert(1257, 257, "");
  m.RaiseAlert(1258, 258, "");
  EXPECT_EQ(m.GetAlert(1257, 257)->number, 1);
  EXPECT_EQ(m.GetAlert(1258, 258)->number, 2);
  for (int i = 3; i < 999; ++i) m.NextAlertNumber();
  EXPECT_EQ(m.NextAlertNumber(), 999);
  EXPECT_EQ(m.NextAlertNumber(), 1);
  // Re-activation keeps the number.
  m.ClearAlert(1257, 257);
  m.RaiseAlert(1257, 257, "");
  EXPECT_EQ(m.GetAlert(1257, 257)->number, 1);
}

TEST_F(AlertDefinitionsTest, AlfIdentifierMnemonicAndInstance) {
  struct Case {
    bool std;
    int instance, id;
    int wantIdentifier;
    const char* wantMnemonic;
    int wantInstance;
  };
  const Case cases[] = {
      {false, 1257, 257, 10257, "KOV", 0},   {false, 7, 261, 10261, "KOV", 7},
      {true, 1257, 257, 171, "", 0},         {true, 1265, 265, 175, "", 1},
      {true, 1266, 266, 175, "", 2},         {true, 1559, 559, 170, "", 2},
      {true, 1263, 263, 10263, "KOV", 0},    {false, 3534, 534, 10534, "KOV", 0},
      {false, 3005, 258, 10258, "KOV", 3005},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    Settings.alarm_std_alf_ids = c.std;
    AlarmManager m;
    m.RaiseAlert(c.instance, c.id, "");
    const auto a = m.GetAlert(c.instance, c.id);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->alertIdentifier, c.wantIdentifier);
    EXPECT_EQ(a->mnemonic, c.wantMnemonic);
    EXPECT_EQ(a->alertInstance, c.wantInstance);
  }
  // 524 and 1033 count their own instances.
  Settings.alarm_std_alf_ids = false;
  AlarmManager m;
  const AlertKey k1{1}, k2{2};
  m.RaiseAlert(1524, 524, "", &k1);
  m.RaiseAlert(1524, 524, "", &k2);
  m.RaiseAlert(2033, 1033, "");
  EXPECT_EQ(m.Alerts()[0].alertInstance, 1);
  EXPECT_EQ(m.Alerts()[1].alertInstance, 2);
  EXPECT_EQ(m.Alerts()[2].alertInstance, 3);
}

}  // namespace

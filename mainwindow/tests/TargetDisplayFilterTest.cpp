// Which targets are drawn and listed, and the cautions for targets hidden
// by range.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "alerts/AlarmManager.h"
#include "mainwindow/TargetDisplayFilter.h"
#include "shell/Settings.h"
#include "targets/table/TargetTable.h"

namespace kovren {
namespace {

class TargetFilterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Settings = Settings_typ{};
    TargetTable[5] = Arpa_typ{};
  }
  void TearDown() override {
    TargetTable[5] = Arpa_typ{};
    Settings = Settings_typ{};
    AlarmManagerInstance = nullptr;
  }
  // A sleeping AIS class A target 12 NM away, on the screen.
  static Arpa_typ& Sleeper() {
    Arpa_typ& t = TargetTable[5];
    t.number = 211000001;
    t.kind = kTargetKindAis;
    t.range = 12;
    t.aisDynamic.mmsi = 211000001;
    return t;
  }
};

TEST_F(TargetFilterTest, Cases) {
  struct Case {
    const char* name;
    std::function<void(Arpa_typ&)> change;
    bool shown;
    bool skipHorizontal = false;
    int category = 2;
  };
  const Case cases[] = {
      {"a sleeping target within every range", [](Arpa_typ&) {}, true},
      {"a free slot", [](Arpa_typ& t) { t.number = -1; }, false},
      {"far off the screen vertically", [](Arpa_typ& t) { t.screenY = -8001; }, false},
      {"far off horizontally", [](Arpa_typ& t) { t.screenX = 9000; }, false},
      {"far off horizontally, not tested", [](Arpa_typ& t) { t.screenX = 9000; }, true, true},
      {"class B beyond the class B range",
       [](Arpa_typ& t) {
         Settings.ais_hideB = true;
         Settings.aisClassBRangeNm = 10;
         t.aisDynamic.shipType = 9;
       },
       false},
      {"the same in CPA alarm",
       [](Arpa_typ& t) {
         Settings.ais_hideB = true;
         Settings.aisClassBRangeNm = 10;
         t.aisDynamic.shipType = 9;
         t.alertState = 1;
       },
       true},
      {"class B limit off", [](Arpa_typ& t) { Settings.aisClassBRangeNm = 10; t.aisDynamic.shipType = 9; }, true},
      {"beyond the sleeping range", [](Arpa_typ&) { Settings.aisSleepingRangeNm = 6; }, false},
      {"activated beyond the sleeping range",
       [](Arpa_typ& t) {
         Settings.aisSleepingRangeNm = 6;
         t.tracked = 1;
       },
       true},
      {"aid to navigation hidden",
       [](Arpa_typ& t) {
         t.kind = kTargetKindAisOther;
         Settings.targets_show_aton = false;
       },
       false},
      {"SART hidden",
       [](Arpa_typ& t) {
         t.aisDynamic.shipType = 14;
         t.aisDynamic.mmsi = 974999999;
         Settings.targets_show_sart = false;
       },
       false},
      {"not a SART number",
       [](Arpa_typ& t) {
         t.aisDynamic.shipType = 14;
         t.aisDynamic.mmsi = 975000000;
         Settings.targets_show_sart = false;
       },
       true},
      {"SAR aircraft hidden",
       [](Arpa_typ& t) {
         t.aisDynamic.shipType = 109;
         Settings.targets_show_sarair = false;
       },
       false},
      {"position target in the standard category", [](Arpa_typ& t) { t.kind = kTargetKindPosition; }, false, false, 1},
      {"position target in all", [](Arpa_typ& t) { t.kind = kTargetKindPosition; }, true, false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Settings = Settings_typ{};
    TargetTable[5] = Arpa_typ{};
    Arpa_typ& t = Sleeper();
    c.change(t);
    EXPECT_EQ(IsTargetShown(5, c.skipHorizontal, c.category), c.shown);
  }
  EXPECT_FALSE(IsTargetShown(-1, false, 2));
  EXPECT_FALSE(IsTargetShown(2001, false, 2));
}

TEST_F(TargetFilterTest, HiddenTargetCautions) {
  AlarmManager alarms;
  AlarmManagerInstance = &alarms;
  const auto text = [&](int id) -> std::string {
    auto a = alarms.GetAlert(id + 1000, id);
    return a && a->active ? a->text : "";
  };
  Settings.aisSleepingRangeNm = 5;
  ReportSleepingTargetsHidden();
  EXPECT_EQ(text(1028), "Sleeping AIS targets hidden (DIST above 5 NM)");
  Settings.aisSleepingRangeNm = 9999;
  ReportSleepingTargetsHidden();
  EXPECT_EQ(text(1028), "");
  Settings.ais_hideB = true;
  Settings.aisClassBRangeNm = 10;
  ReportClassBHidden();
  EXPECT_EQ(text(1029), "Sleeping AIS class B hidden (DIST above 10 NM)");
  Settings.ais_hideB = false;
  ReportClassBHidden();
  EXPECT_EQ(text(1029), "");
}

}  // namespace
}  // namespace kovren

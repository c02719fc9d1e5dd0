// The choice of the alert box contents.
#include "alerts/tests/AlertTestSupport.h"

namespace kovren::testing {
namespace {

class AlertBoxChoiceTest : public AlertTest {
 public:
  using AlertTest::Advance;
};

TEST_F(AlertBoxChoiceTest, CaseByCase) {
  struct Case {
    const char* name;
    std::function<void(AlarmManager&, AlertBoxChoiceTest&)> setUp;
    bool result;
    std::string text;
    bool alarmShown, cautionShown, shownAcknowledged, unackAlarm, unackWarning;
  };
  auto raise = [](AlarmManager& m, int id) { m.RaiseAlert(id + 1000, id, ""); };
  const Case cases[] = {
      {"nothing listed", [](AlarmManager&, AlertBoxChoiceTest&) {}, false, "", false, false, true, false, false},
      {"unacknowledged warning",
       [&](AlarmManager& m, AlertBoxChoiceTest&) { raise(m, 524); }, true, "Area with\nspecial conditions",
       false, false, false, false, true},
      {"an alarm beats an earlier warning",
       [&](AlarmManager& m, AlertBoxChoiceTest&) {
         raise(m, 524);
         raise(m, 263);
       },
       true, "Lost Sensor\nPosition 1", true, false, false, true, true},
      {"of two alarms the earlier",
       [&](AlarmManager& m, AlertBoxChoiceTest&) {
         raise(m, 263);
         raise(m, 264);
       },
       true, "Lost Sensor\nPosition 1", true, false, false, true, false},
      {"a silenced alarm gives way to a later one",
       [&](AlarmManager& m, AlertBoxChoiceTest&) {
         raise(m, 263);
         m.SilenceAllAlarms();
         raise(m, 264);
       },
       true, "Lost Sensor\nPosition 2", true, false, false, true, false},
      {"the one acknowledged alarm",
       [&](AlarmManager& m, AlertBoxChoiceTest&) {
         raise(m, 263);
         m.AcknowledgeAll();
       },
       true, "Lost Sensor\nPosition 1", true, false, true, false, false},
      {"two acknowledged alarms: the summary",
       [&](AlarmManager& m, AlertBoxChoiceTest& t) {
         raise(m, 263);
         raise(m, 264);
         t.Advance(m, 1, false);
         m.CopyAlertList();
         m.AcknowledgeAll();
       },
       true, "ALARMS", true, false, true, false, false},
      {"a fresh caution",
       [&](AlarmManager& m, AlertBoxChoiceTest&) { raise(m, 1033); }, true, "Area with\nspecial conditions",
       false, true, true, false, false},
      {"a caution older than 30 s is not shown",
       [&](AlarmManager& m, AlertBoxChoiceTest& t) {
         raise(m, 1033);
         t.Advance(m, 31, false);
       },
       false, "", false, false, true, false, false},
      {"replay",
       [](AlarmManager& m, AlertBoxChoiceTest&) { m.SetSuspended(true); }, true, "  Replay !", true, false, true,
       false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    util::FreezeClockAt(kStartWallMs);
    AlarmManager m(true);
    c.setUp(m, *this);
    AlertBoxChoice b;
    EXPECT_EQ(m.GetAlertBoxText(b), c.result);
    EXPECT_EQ(b.boxText, c.text);
    EXPECT_EQ(b.alarmShown, c.alarmShown);
    EXPECT_EQ(b.cautionShown, c.cautionShown);
    EXPECT_EQ(b.shownAcknowledged, c.shownAcknowledged);
    EXPECT_EQ(b.unacknowledgedAlarm, c.unackAlarm);
    EXPECT_EQ(b.unacknowledgedWarning, c.unackWarning);
    if (c.text == "ALARMS" || c.text == "  Replay !") EXPECT_EQ(b.boxTextSize, 32);
  }
}

TEST_F(AlertBoxChoiceTest, HazardAlertFlag) {
  AlarmManager m(true);
  AlertBoxChoice b;
  m.GetAlertBoxText(b);
  EXPECT_FALSE(b.hazardAlertActive);
  m.RaiseAlert(2034, 1034, "Navigational hazard, see danger list.");
  m.GetAlertBoxText(b);
  EXPECT_TRUE(b.hazardAlertActive);
  m.ClearAlert(2034, 1034);
  m.GetAlertBoxText(b);
  EXPECT_FALSE(b.hazardAlertActive);
}

}  // namespace
}  // namespace kovren::testing

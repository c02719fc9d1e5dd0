// The main window's alert box notification and the alarm volume slider's
// value, without a window: the manager's change callback, the deferred
// refresh while the area check runs, and what the slider writes to the
// settings and the keyboard panel.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "alerts/AlarmManager.h"
#include "alerts/forms/TAlarmList.h"
#include "mainwindow/ChartEvents.h"
#include "targets/table/TargetTable.h"
#include "targets/TargetSelection.h"
#include "targets/forms/TArpaDlg.h"
#include "mainwindow/TForm1Alarm.h"
#include "sensors/DisplayControl.h"
#include "shell/DisplayState.h"
#include "shell/DriverLibraries.h"
#include "shell/GlobalTables.h"
#include "shell/Settings.h"
#include "shell/SettingsBlock.h"

using namespace kovren;

namespace {

std::vector<std::string> g_panel;
void RecordPanel(const char* text) { g_panel.emplace_back(text); }

class AlarmWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Settings = Settings_typ{};
    AlertCounters = {};
    AlertBoxRefreshPending = false;
    manager_ = new AlarmManager;
    manager_->SetChangeCallback(AlarmManagerChanged);
    AlarmManagerInstance = manager_;
    g_panel.clear();
  }
  void TearDown() override {
    AlarmManagerInstance = nullptr;
    delete manager_;
    PanelPutStringEntry = nullptr;
    KeyboardPanelInUse = false;
    Settings = Settings_typ{};
  }
  AlarmManager* manager_ = nullptr;
};

TEST_F(AlarmWindowTest, ChangeRefreshesTheCountersAtOnceOrOnTheNextFastTick) {
  manager_->RaiseAlert(1257, 257, "");  // an alarm
  EXPECT_EQ(AlertCounters.alarms, 1);
  EXPECT_FALSE(AlertBoxRefreshPending);
  // While the area check runs (state 1) the refresh waits for the 100 ms
  // timer.
  manager_->RaiseAlert(1558, 558, "");  // a warning
  EXPECT_EQ(AlarmManagerChanged(0, 1, 0, 0, ""), 0);
  manager_->SetChangeCallback(nullptr);
  manager_->AcknowledgeAlert(1257, 257);
  EXPECT_TRUE(AlertBoxRefreshPending);
  EXPECT_EQ(AlertCounters.unacknowledged, 2);
  RunPendingAlertBoxRefresh();
  EXPECT_FALSE(AlertBoxRefreshPending);
  EXPECT_EQ(AlertCounters.alarms, 1);
  EXPECT_EQ(AlertCounters.warnings, 1);
  EXPECT_EQ(AlertCounters.unacknowledged, 1);
  // Another kind of change leaves the box alone.
  AlertCounters = {};
  EXPECT_EQ(AlarmManagerChanged(3, 0, 0, 0, ""), 0);
  EXPECT_EQ(AlertCounters.alarms, 0);
  // Without a manager the counters are 0.
  AlarmManagerInstance = nullptr;
  AlertCounters.alarms = 5;
  RefreshAlertBox();
  EXPECT_EQ(AlertCounters.alarms, 0);
}

// Definition ids by the priority their alerts get (from a scratch manager).
std::map<int, std::vector<int>> IdsByPriority() {
  AlarmManager scratch;
  std::map<int, std::vector<int>> ids;
  for (const TAlarmBoxMsg& d : scratch.Definitions()) {
    scratch.RaiseAlert(d.id + 1000, d.id, "");
    if (auto a = scratch.GetAlert(d.id + 1000, d.id)) ids[a->priority].push_back(d.id);
  }
  return ids;
}

// The alert box shows the top alert in the colours of its state; the alarm
// relay is on while alarms or unacknowledged alerts exist, is switched off
// for 2.5 s when a new alarm comes, and stays off in standby.
TEST_F(AlarmWindowTest, AlertBoxAndTheAlarmRelay) {
  AlarmRelayState = {};
  PortBreakTicks = 0;
  StandbyMode = false;
  const auto ids = IdsByPriority();
  ASSERT_GE(ids.at(3).size(), 2u);
  ASSERT_FALSE(ids.at(1).empty());
  const int alarm1 = ids.at(3)[0], alarm2 = ids.at(3)[1], caution = ids.at(1)[0];

  manager_->RaiseAlert(alarm1 + 1000, alarm1, "");
  EXPECT_TRUE(AlarmRelayState.on);
  EXPECT_EQ(PortBreakTicks, 0) << "the first alarm only switches the relay on";
  EXPECT_EQ(AlertBoxShown.colourPair, 0) << "unacknowledged";
  EXPECT_FALSE(AlertBoxShown.text.empty());
  EXPECT_EQ(AlertBoxShown.state, 3) << "the conning display is told of an alarm waiting";
  ASSERT_TRUE(manager_->GetAlert(alarm1 + 1000, alarm1));
  EXPECT_NE(AlertBoxShown.number, 0);
  EXPECT_EQ(AlertBoxShown.number, manager_->GetAlert(alarm1 + 1000, alarm1)->number);

  manager_->RaiseAlert(alarm2 + 1000, alarm2, "");
  EXPECT_EQ(PortBreakTicks, 25) << "a new alarm is signalled again";
  EXPECT_TRUE(AlarmRelayState.on);
  for (int t = 0; t < 30; ++t) CountDownRelayBreak();
  EXPECT_EQ(PortBreakTicks, 0);

  manager_->AcknowledgeAll();
  EXPECT_TRUE(AlarmRelayState.on) << "active alarms keep the relay on";
  EXPECT_EQ(AlertBoxShown.colourPair, 4) << "an alarm shown, none unanswered";
  EXPECT_EQ(AlertBoxShown.state, 2);
  manager_->ClearAlert(alarm1 + 1000, alarm1);
  manager_->ClearAlert(alarm2 + 1000, alarm2);
  manager_->RaiseAlert(caution + 1000, caution, "");
  manager_->AcknowledgeAll();
  EXPECT_FALSE(AlarmRelayState.on) << "no alarm, nothing unacknowledged";
  EXPECT_EQ(AlertBoxShown.colourPair, 6) << "acknowledged caution";
  EXPECT_EQ(AlertBoxShown.state, 1);

  StandbyMode = true;
  manager_->RaiseAlert(alarm1 + 1000, alarm1, "");
  EXPECT_FALSE(AlarmRelayState.on) << "standby: no relay";
  StandbyMode = false;
  AlarmManagerInstance = nullptr;
  RefreshAlertBox();
  EXPECT_EQ(AlertBoxShown.colourPair, -1);
  EXPECT_TRUE(AlertBoxShown.text.empty());
  EXPECT_EQ(AlertBoxShown.state, 0);
  EXPECT_EQ(AlertBoxShown.number, 0);
  AlarmRelayState = {};
}

// The shell's relay flag, which keeps the main panel up while the relay
// signals, follows the relay as the alert manager's changes reach the box.
TEST_F(AlarmWindowTest, TheRelayFlagFollowsTheRelay) {
  AlarmRelayState = {};
  StandbyMode = false;
  const auto ids = IdsByPriority();
  ASSERT_FALSE(ids.at(3).empty());
  const int alarm = ids.at(3)[0];
  manager_->RaiseAlert(alarm + 1000, alarm, "");
  EXPECT_TRUE(AlarmOutputOn);
  manager_->AcknowledgeAll();
  manager_->ClearAlert(alarm + 1000, alarm);
  EXPECT_FALSE(AlarmOutputOn);
  StandbyMode = true;
  manager_->RaiseAlert(alarm + 1000, alarm, "");
  EXPECT_FALSE(AlarmOutputOn) << "standby: no relay";
  StandbyMode = false;
  AlarmRelayState = {};
  AlarmOutputOn = false;
}

// The acknowledge key: with the alert list showing and nothing left to
// acknowledge it closes the list; with two unacknowledged alerts and the
// list wanted it opens the list (after acknowledging every alert raised so
// far when it goes by instance); otherwise the top alert is acknowledged.
TEST_F(AlarmWindowTest, AcknowledgeKey) {
  AlarmList = new TAlarmList(nullptr);
  const auto ids = IdsByPriority();
  const int alarm = ids.at(3)[0], warning = ids.at(2)[0];

  AlarmList->Visible = true;
  EXPECT_TRUE(AcknowledgeAlarms(false, false, 0)) << "nothing to acknowledge: the list closes";
  EXPECT_FALSE(AlarmList->Visible);

  manager_->RaiseAlert(alarm + 1000, alarm, "");
  manager_->RaiseAlert(warning + 1000, warning, "");
  EXPECT_TRUE(AcknowledgeAlarms(true, false, 0));
  EXPECT_TRUE(AlarmList->Visible) << "two unacknowledged: the list opens";
  EXPECT_EQ(AlertCounters.unacknowledged, 2);

  EXPECT_TRUE(AcknowledgeAlarms(false, false, 0)) << "with the list showing: the top alert";
  EXPECT_EQ(AlertCounters.unacknowledged, 1);
  EXPECT_TRUE(manager_->GetAlert(alarm + 1000, alarm)->acknowledged) << "the alarm is the top alert";
  // The list on screen follows the box: its copy shows the acknowledgement.
  ASSERT_EQ(AlarmList->alertCopy.size(), 2u);
  EXPECT_EQ(AlarmList->Grid->RowCount, 3);
  for (const TAlarm& a : AlarmList->alertCopy)
    if (a.id == alarm) EXPECT_TRUE(a.acknowledged);

  AlarmList->Visible = false;
  manager_->RaiseAlert(alarm + 1000 + 1, alarm, "");
  EXPECT_TRUE(AcknowledgeAlarms(true, true, 0)) << "the alarm contact";
  int unacknowledged = 0;
  for (const TAlarm& a : manager_->Alerts()) unacknowledged += !a.acknowledged;
  EXPECT_EQ(unacknowledged, 0) << "every alert raised so far";
  EXPECT_TRUE(AlarmList->Visible);
  // Every alert gone: the list closes by itself.
  for (const TAlarm& a : std::vector<TAlarm>(manager_->Alerts())) manager_->ClearAlert(a.instance, a.id);
  EXPECT_FALSE(AlarmList->Visible);
  AlarmList->Free();
  AlarmList = nullptr;
}

// The acknowledge key drops the lost targets whose loss was acknowledged:
// their slots are freed as free slots are kept (repeat indicator 3), the
// target window closes when it showed one of them, and the targets are
// drawn anew; a lost target still waiting becomes state 5 and stays.
TEST_F(AlarmWindowTest, TheAcknowledgeKeyDropsLostTargets) {
  struct Case {
    int slot;
    int8_t state;
    bool freed;
    int8_t stateAfter;
  };
  const Case cases[] = {{10, 2, true, 0}, {11, 3, true, 0}, {12, -2, true, 0}, {13, 1, false, 5}, {14, 0, false, 0}};
  for (const Case& c : cases) {
    TargetTable[c.slot] = Arpa_typ{};
    TargetTable[c.slot].number = c.slot + 1;
    TargetTable[c.slot].alertState = c.state;
    TargetTable[c.slot].aisDynamic.repeatCount = 0;
  }
  ArpaDlg = new TArpaDlg(nullptr);
  for (int shown : {11, 13}) {
    SCOPED_TRACE(shown);
    for (const Case& c : cases) {
      TargetTable[c.slot].number = c.slot + 1;
      TargetTable[c.slot].alertState = c.state;
    }
    SelectedTargetIndex = shown;
    ArpaDlg->Visible = true;
    ChartEvents.mainViewOverlayRedraw = false;
    EXPECT_FALSE(AcknowledgeAlarms(false, false, 0)) << "nothing to acknowledge";
    for (const Case& c : cases) {
      SCOPED_TRACE(c.slot);
      const Arpa_typ& t = TargetTable[c.slot];
      EXPECT_EQ(t.number == -1, c.freed);
      EXPECT_EQ(t.alertState, c.stateAfter);
      if (c.freed) EXPECT_EQ(t.aisDynamic.repeatCount, 3);
    }
    EXPECT_EQ(ArpaDlg->Visible.get(), shown == 13) << "closed only when it showed a dropped target";
    EXPECT_TRUE(ChartEvents.mainViewOverlayRedraw);
  }
  ChartEvents.mainViewOverlayRedraw = false;
  EXPECT_FALSE(AcknowledgeAlarms(false, false, 0));
  EXPECT_FALSE(ChartEvents.mainViewOverlayRedraw) << "nothing dropped: no redraw";
  ArpaDlg->Free();
  ArpaDlg = nullptr;
  for (const Case& c : cases) TargetTable[c.slot] = Arpa_typ{};
}

TEST_F(AlarmWindowTest, SliderSetsTheVolumeSettingAndThePanelLevel) {
  SettingsBlock.soundMinValue = 10000;
  SettingsBlock.soundMaxValue = 50000;
  PanelPutStringEntry = &RecordPanel;
  KeyboardPanelInUse = true;
  Settings.alarm_sound_pc = false;  // no beep from the test machine
  ApplyAlarmVolumePosition(3);
  EXPECT_EQ(Settings.alarm_volume, 40000);
  EXPECT_EQ(Settings.buzzerVolumeLevel, 6);
  // A sounding alarm not yet answered: the panel's alarm level.
  manager_->RaiseAlert(1257, 257, "");
  ApplyAlarmVolumePosition(1);
  EXPECT_EQ(Settings.alarm_volume, 20000);
  manager_->SilenceAllAlarms();
  ApplyAlarmVolumePosition(9);  // off the slider: its top
  EXPECT_EQ(Settings.alarm_volume, 50000);
  EXPECT_EQ(g_panel, (std::vector<std::string>{"A02,6,6", "A02,5,4", "A02,6,7"}));
  // The panel setting off, or no panel: nothing sent.
  Settings.alarm_sound_keyboard = false;
  ApplyAlarmVolumePosition(0);
  Settings.alarm_sound_keyboard = true;
  KeyboardPanelInUse = false;
  ApplyAlarmVolumePosition(0);
  EXPECT_EQ(g_panel.size(), 3u);
  EXPECT_EQ(Settings.alarm_volume, 10000);
}

}  // namespace

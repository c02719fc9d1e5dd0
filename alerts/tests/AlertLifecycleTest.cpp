// The life of an alert on the frozen clock: raise, repeat, re-activation,
// rectify, the acknowledgements, silence, escalation and the full list.
#include <gtest/gtest.h>

#include <functional>

#include "alerts/tests/AlertTestSupport.h"
#include "shell/TextFormats.h"

using namespace kovren;
using namespace kovren::testing;

namespace {

class AlertLifecycleTest : public AlertTest {
 protected:
  // The state letters of the alert: V, S, A, U, or "-" when gone.
  static std::string State(const AlarmManager& m, int instance, int id) {
    const auto a = m.GetAlert(instance, id);
    if (!a) return "-";
    if (!a->active) return a->acknowledged ? "N" : "U";
    if (a->acknowledged) return "A";
    return a->silenced ? "S" : "V";
  }
};

// Each case starts an alert in a state, applies one event and checks the
// state after it and how many ALF sentences (mode 2) it queued.
TEST_F(AlertLifecycleTest, StateTable) {
  using Op = std::function<void(AlarmManager&, int, int)>;
  const Op raise = [](AlarmManager& m, int i, int id) { m.RaiseAlert(i, id, ""); };
  const Op clear = [](AlarmManager& m, int i, int id) { m.ClearAlert(i, id); };
  const Op ack = [](AlarmManager& m, int i, int id) { m.AcknowledgeAlert(i, id); };
  const Op ackTop = [](AlarmManager& m, int, int) { m.AcknowledgeTopAlert(); };
  const Op ackInst = [](AlarmManager& m, int i, int) { m.AcknowledgeByInstance(i); };
  const Op ackNum = [](AlarmManager& m, int, int id) { m.AcknowledgeByNumber(id); };
  const Op ackAll = [](AlarmManager& m, int, int) {
    m.CopyAlertList();
    m.AcknowledgeAll();
  };
  const Op silence = [](AlarmManager& m, int, int) { m.SilenceAllAlarms(); };
  struct Case {
    const char* name;
    const char* from;  // V, S, A, U
    int id;
    Op op;
    const char* to;
    int alf;  // ALF reports (first sentences) queued on the alarm port
  };
  const Case cases[] = {
      {"raise while active", "V", 257, raise, "V", 0},
      {"raise while silenced", "S", 257, raise, "S", 0},
      {"raise while acknowledged", "A", 257, raise, "A", 0},
      {"raise after rectify", "U", 257, raise, "V", 1},
      {"clear active", "V", 257, clear, "U", 1},
      {"clear silenced", "S", 257, clear, "U", 1},
      {"clear acknowledged", "A", 257, clear, "-", 1},
      {"clear rectified", "U", 257, clear, "U", 0},
      {"acknowledge active", "V", 257, ack, "A", 1},
      {"acknowledge silenced", "S", 257, ack, "A", 1},
      {"acknowledge acknowledged", "A", 257, ack, "A", 1},
      {"acknowledge rectified", "U", 257, ack, "-", 1},
      {"acknowledge not persistent", "V", 269, ack, "-", 1},
      {"acknowledge top", "V", 257, ackTop, "A", 1},
      {"acknowledge by instance", "V", 257, ackInst, "A", 1},
      {"acknowledge by number", "V", 257, ackNum, "A", 1},
      {"acknowledge all", "V", 257, ackAll, "A", 1},
      {"silence alarm", "V", 257, silence, "S", 1},
      {"silence warning", "V", 558, silence, "V", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AlarmManager m;
    m.SetOutputMode(2);
    const int inst = c.id + 1000;
    m.RaiseAlert(inst, c.id, "");
    const std::string from = c.from;
    if (from == "S") m.SilenceAllAlarms();
    if (from == "A") m.AcknowledgeAlert(inst, c.id);
    if (from == "U") m.ClearAlert(inst, c.id);
    ASSERT_EQ(State(m, inst, c.id), from);
    DrainAll(m);
    c.op(m, inst, c.id);
    EXPECT_EQ(State(m, inst, c.id), c.to);
    int reports = 0;
    for (const auto& x : Alarm(m)) reports += x.rfind("$EIALF,", 0) == 0 && x.compare(8, 2, ",1") == 0;
    EXPECT_EQ(reports, c.alf);
  }
}

TEST_F(AlertLifecycleTest, ReactivationKeepsRecordAndBumpsRevision) {
  AlarmManager m;
  m.RaiseAlert(1257, 257, "first");
  const double raised = m.GetAlert(1257, 257)->raiseTime;
  Advance(m, 3, false);
  m.ClearAlert(1257, 257);
  m.RaiseAlert(1257, 257, "other text");
  const auto a = m.GetAlert(1257, 257);
  EXPECT_EQ(m.Alerts().size(), 1u);
  EXPECT_EQ(a->revision, 3);  // cleared 2, re-activated 3
  EXPECT_EQ(a->raiseTime, raised);
  EXPECT_EQ(a->text, "first");
}

TEST_F(AlertLifecycleTest, CautionStartsAcknowledgedAndClearsAtOnce) {
  AlarmManager m;
  m.RaiseAlert(2026, 1026, "");
  EXPECT_EQ(State(m, 2026, 1026), "A");
  EXPECT_EQ(m.GetAlert(2026, 1026)->text, "Refer to paper charts");
  EXPECT_TRUE(m.ClearAlert(2026, 1026));
  EXPECT_EQ(State(m, 2026, 1026), "-");
  EXPECT_FALSE(m.ClearAlert(2026, 1026));
}

TEST_F(AlertLifecycleTest, TopAlertChoice) {
  AlarmManager m;
  Settings.alarm_set_number_to_type = true;
  m.RaiseAlert(1558, 558, "");  // warning
  m.RaiseAlert(1257, 257, "");  // alarm, then silenced
  m.SilenceAlert(257);
  int inst = 0, id = 0;
  ASSERT_TRUE(m.FindTopUnacknowledged(inst, id));
  EXPECT_EQ(id, 257);  // priority first
  m.RaiseAlert(1263, 263, "");  // a later unsilenced alarm goes first
  ASSERT_TRUE(m.FindTopUnacknowledged(inst, id));
  EXPECT_EQ(id, 263);
}

TEST_F(AlertLifecycleTest, AcknowledgeAllStopsAtTheListCopy) {
  AlarmManager m;
  m.RaiseAlert(1257, 257, "");
  m.CopyAlertList();
  Advance(m, 1, false);
  m.RaiseAlert(1263, 263, "");
  m.AcknowledgeAll();
  EXPECT_EQ(State(m, 1257, 257), "A");
  EXPECT_EQ(State(m, 1263, 263), "V");
}

// The copy for display: appended after what the caller holds, the whole
// list reversed (newest first), the time output now; a raise that lies
// after the clock (the clock was set back) still counts as copied.
TEST_F(AlertLifecycleTest, CopyAlertListNewestFirstAndItsTime) {
  AlarmManager m;
  m.CopyAlertList(nullptr);  // no list: nothing, no crash
  m.RaiseAlert(1263, 263, "");
  Advance(m, 1, false);
  m.RaiseAlert(1264, 264, "");
  std::vector<TAlarm> list;
  double copied = 0;
  m.CopyAlertList(&list, &copied);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].id, 264) << "newest first";
  EXPECT_EQ(list[1].id, 263);
  EXPECT_DOUBLE_EQ(copied, ShipTimeNow());

  // The clock goes back 10 s: the two alerts lie in its future, and the
  // acknowledge-all limit of the copy still covers them.
  util::FreezeClockAt(kStartWallMs - 10000);
  list.clear();
  m.CopyAlertList(&list, &copied);
  EXPECT_DOUBLE_EQ(copied, ShipTimeNow());
  m.AcknowledgeAll();
  EXPECT_EQ(State(m, 1263, 263), "A");
  EXPECT_EQ(State(m, 1264, 264), "A") << "raised after the clock, listed, acknowledged";
}

TEST_F(AlertLifecycleTest, FollowUpsOfAcknowledgement) {
  AlarmManager m;
  TargetTable[7].alertState = 1;
  m.RaiseAlert(3007, 258, "");
  m.RaiseAlert(3534, 534, "");
  m.RaiseAlert(1260, 260, "");
  EXPECT_TRUE(m.AcknowledgeByInstance(3007));
  EXPECT_EQ(TargetTable[7].alertState, 5);
  m.AcknowledgeAlert(3534, 534);
  EXPECT_EQ(hooks_.lostTargetDrops, 1);
  m.AcknowledgeAlert(1260, 260);
  EXPECT_EQ(hooks_.criticalPoints, 1);
  EXPECT_FALSE(m.AcknowledgeByInstance(3007));
  TargetTable[7].alertState = 0;
}

// Acknowledging the AIS sensor loss (534) drops the lost AIS targets: by
// kind (AIS, AIS static, other AIS stations; never radar or own ship) and
// by alert state (lost 2, 3, -2 leave; an unacknowledged CPA alert becomes
// acknowledged and stays).
TEST_F(AlertLifecycleTest, AisLossAcknowledgementDropsLostAisTargets) {
  InitTargetTable();
  struct Case {
    int slot;
    uint8_t kind;
    int8_t alertState;
    int wantNumber;
    int8_t wantState;
  };
  const Case cases[] = {
      {0, kTargetKindAis, 2, -1, 0},          {1, kTargetKindAisStatic, 3, -1, 0},
      {2, kTargetKindAisOther, -2, -1, 0},    {3, kTargetKindAis, 1, 103, 5},
      {4, kTargetKindAis, 0, 104, 0},         {5, kTargetKindRadar, 2, 105, 2},
      {6, kTargetKindOwnAis, 2, 106, 2},      {7, kTargetKindPosition, 3, 107, 3},
      {1999, kTargetKindAis, 2, -1, 0},
  };
  for (const auto& c : cases) {
    TargetTable[c.slot].number = 100 + c.slot;
    TargetTable[c.slot].kind = c.kind;
    TargetTable[c.slot].alertState = c.alertState;
  }
  TargetTable[kOwnAisSlot].kind = kTargetKindAis;  // beyond the 2000 slots
  TargetTable[kOwnAisSlot].alertState = 2;
  AlarmManager m;
  m.RaiseAlert(3534, 534, "");
  m.AcknowledgeAlert(3534, 534);
  EXPECT_EQ(hooks_.lostTargetDrops, 1);
  for (const auto& c : cases) {
    EXPECT_EQ(TargetTable[c.slot].number, c.wantNumber) << c.slot;
    EXPECT_EQ(TargetTable[c.slot].alertState, c.wantState) << c.slot;
  }
  EXPECT_EQ(TargetTable[kOwnAisSlot].alertState, 2);
  EXPECT_FALSE(DropLostTarget(-1));
  EXPECT_FALSE(DropLostTarget(kTargetSlotCount));
  InitTargetTable();
}

TEST_F(AlertLifecycleTest, SilenceEndsAfterThirtySeconds) {
  AlarmManager m;
  m.RaiseAlert(1257, 257, "");
  m.SilenceAllAlarms();
  EXPECT_FALSE(hooks_.alarmSounding);
  Advance(m, 29);
  EXPECT_EQ(State(m, 1257, 257), "S");
  Advance(m, 2);
  EXPECT_EQ(State(m, 1257, 257), "V");
  EXPECT_TRUE(hooks_.alarmSounding);
}

TEST_F(AlertLifecycleTest, WarningEscalatesToAlarm) {
  Settings.tc_ap_type = 3;
  AlarmManager m;
  m.RaiseAlert(1540, 540, "");  // escalates to an alarm with tc_ap_type 3
  ASSERT_EQ(m.GetAlert(1540, 540)->priority, 2);
  Advance(m, 29);
  EXPECT_EQ(m.GetAlert(1540, 540)->priority, 2);
  Advance(m, 2);
  const auto a = m.GetAlert(1540, 540);
  EXPECT_EQ(a->priority, 3);
  EXPECT_EQ(a->escalation, 1);
  EXPECT_EQ(a->revision, 2);
  // 551 waits four periods and only while active.
  m.RaiseAlert(1551, 551, "");
  Advance(m, 100);
  EXPECT_EQ(m.GetAlert(1551, 551)->priority, 2);
  Advance(m, 21);
  EXPECT_EQ(m.GetAlert(1551, 551)->priority, 3);
}

TEST_F(AlertLifecycleTest, EscalateAlertTurnsEarlyWarningIntoNewWaypoint) {
  AlarmManager m;
  m.SetOutputMode(2);
  m.RaiseAlert(4, 540, "");
  DrainAll(m);
  m.EscalateAlert(4, 540, 3, 262, 4, "Waypoint alarm");
  ASSERT_FALSE(m.GetAlert(4, 540));
  const auto a = m.GetAlert(4, 262);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->priority, 3);
  EXPECT_EQ(a->text, "Waypoint alarm");
  EXPECT_EQ(a->boxText, "New WP");
  EXPECT_EQ(a->escalation, 1);
  EXPECT_EQ(Alarm(m).size(), 1u);  // "Waypoint alarm" fits one sentence
}

TEST_F(AlertLifecycleTest, WarningRepeatArmsThenEscalates) {
  AlarmManager m;
  m.RaiseAlert(1558, 558, "");
  EXPECT_EQ(hooks_.warningResets, 1);  // a new warning sounds at once
  m.NoteWarningRepeatDue();
  Advance(m, 1);
  EXPECT_FALSE(m.WarningRepeatDue());
  EXPECT_EQ(m.GetAlert(1558, 558)->escalation, 0);  // armed
  m.NoteWarningRepeatDue();
  Advance(m, 1);
  EXPECT_EQ(m.GetAlert(1558, 558)->escalation, 1);
  EXPECT_EQ(m.GetAlert(1558, 558)->revision, 2);
  // A warning raised while an alarm sounds starts armed.
  m.RaiseAlert(1257, 257, "");
  m.RaiseAlert(1559, 559, "");
  EXPECT_TRUE(m.GetAlert(1559, 559)->warningRepeated);
}

TEST_F(AlertLifecycleTest, BackupNavigatorCallLatchAndBnwasDue) {
  AlarmManager m;
  m.RaiseAlert(1276, 276, "");  // escalates to the back-up navigator
  Advance(m, 29);
  EXPECT_FALSE(m.BackupNavigatorActive());
  Advance(m, 2);
  EXPECT_TRUE(m.BackupNavigatorActive());
  EXPECT_TRUE(OwnShipState.bnwasReport);
  ASSERT_TRUE(m.GetAlert(1561, 561));
  EXPECT_EQ(m.GetAlert(1276, 276)->escalation, 1);
  // The output reads the getter, then the latch.
  EXPECT_FALSE(m.GetLatchedBackupNavigatorAlarm());
  EXPECT_TRUE(m.LatchBackupNavigatorAlarm());
  OwnShipState.bnwasReport = false;
  // Acknowledging the alarm ends the call; the latch still says active, so
  // the output is due again.
  m.AcknowledgeAlert(1276, 276);
  EXPECT_FALSE(m.BackupNavigatorActive());
  EXPECT_TRUE(OwnShipState.bnwasReport);
  EXPECT_EQ(State(m, 1561, 561), "U");
  EXPECT_FALSE(m.LatchBackupNavigatorAlarm());
}

// The refresh after a silence or an escalation can raise alert 561 into
// the list being walked.
TEST_F(AlertLifecycleTest, RefreshInsideAListWalkMayAddTheBackupNavigatorAlert) {
  AlarmManager m;
  m.RaiseAlert(1257, 257, "");
  m.RaiseAlert(1276, 276, "");
  Advance(m, 31, false);  // 276 is due, but no tick or refresh has looked yet
  EXPECT_FALSE(m.GetAlert(1561, 561));
  EXPECT_EQ(m.SilenceAlert(257), 1257);
  EXPECT_TRUE(m.GetAlert(1257, 257)->silenced);
  EXPECT_TRUE(m.GetAlert(1561, 561));
  EXPECT_TRUE(m.BackupNavigatorActive());
}

TEST_F(AlertLifecycleTest, SuspendedIgnoresRaiseButTickGoesOn) {
  AlarmManager m;
  m.SetOutputMode(2);
  m.RaiseAlert(1558, 558, "");
  m.SetSuspended(true);
  m.RaiseAlert(1257, 257, "");
  EXPECT_FALSE(m.GetAlert(1257, 257));
  EXPECT_FALSE(m.ClearAlert(1558, 558));
  m.AcknowledgeAlert(1558, 558);
  EXPECT_EQ(State(m, 1558, 558), "V");
  m.SetSuspended(false);
  m.RaiseAlert(1257, 257, "");
  EXPECT_TRUE(m.GetAlert(1257, 257));
}

TEST_F(AlertLifecycleTest, SetOutputModeDiscardsTheList) {
  AlarmManager m;
  m.RaiseAlert(1257, 257, "");
  m.QueueVdrSentence("vdr", false);
  m.QueueAlarmPortSentence("alarm", false);
  m.SetOutputMode(1);
  EXPECT_TRUE(m.Alerts().empty());
  EXPECT_EQ(Vdr(m).size(), 1u);    // kept
  EXPECT_TRUE(Alarm(m).empty());   // emptied
  m.SetOutputMode(7);              // refused
  EXPECT_EQ(m.OutputMode(), 1);
}

// A full list gives way only with an acknowledged or rectified alert; an
// unacknowledged alarm is never dropped. The new alert waits in the
// overflow until a place frees.
TEST_F(AlertLifecycleTest, FullListNeverDropsAnUnacknowledgedAlarm) {
  AlarmManager m;
  for (int i = 0; i < kMaxAlerts; ++i) {
    m.RaiseAlert(10000 + i, 257, "");
    Advance(m, 0);
  }
  ASSERT_EQ(m.Alerts().size(), 100u);
  m.RaiseAlert(1263, 263, "");
  EXPECT_EQ(m.Alerts().size(), 100u);
  EXPECT_FALSE(m.GetAlert(1263, 263));
  EXPECT_EQ(m.OverflowCount(), 1u);
  for (int i = 0; i < kMaxAlerts; ++i) EXPECT_TRUE(m.GetAlert(10000 + i, 257)) << i;
  // An id without a row is refused before anything gives way.
  m.RaiseAlert(1999, 999, "");
  EXPECT_EQ(m.OverflowCount(), 1u);
  // Acknowledging the first alarm keeps it listed (persistent) and lets it
  // give way to the next new alert; the waiting one moves in when an alert
  // leaves.
  m.AcknowledgeAlert(10000, 257);
  m.ClearAlert(10000, 257);
  EXPECT_FALSE(m.GetAlert(10000, 257));
  EXPECT_TRUE(m.GetAlert(1263, 263));
  EXPECT_EQ(m.OverflowCount(), 0u);
  m.AcknowledgeAlert(10001, 257);
  m.RaiseAlert(1264, 264, "");
  EXPECT_FALSE(m.GetAlert(10001, 257));  // the acknowledged one gave way
  EXPECT_TRUE(m.GetAlert(1264, 264));
  EXPECT_EQ(m.Alerts().size(), 100u);
}

TEST_F(AlertLifecycleTest, BoxTextWrapping) {
  struct Case {
    const char* text;
    const char* want;
  };
  const Case cases[] = {
      {"abcdefghijklm opqrs uvwxyz0123", "abcdefghijklm\nopqrs uvwxyz0123"},  // mid 15: 15, 16, 14
      {"exactly twenty chars", "exactly twenty chars"},
      {"abcdefghijklmnopqrstuvwxyz", "abcdefghijklm\nnopqrstuvwxyz"},  // no blank: at mid
      {"  padded short text   ", "padded short text"},
  };
  for (const auto& c : cases) {
    TAlarm a;
    a.text = c.text;
    a.WrapBoxText();
    EXPECT_EQ(a.boxText, c.want) << c.text;
  }
}

// Route monitoring asks whether an alert id is still waiting for the
// operator: rectification does not end that, acknowledgement does, and any
// instance of the id counts.
TEST_F(AlertLifecycleTest, AlertIdActiveUntilAcknowledged) {
  AlarmManager m;
  m.SetOutputMode(2);
  EXPECT_FALSE(m.IsAlertIdActive(541));
  m.RaiseAlert(7, 541, "");
  m.RaiseAlert(8, 541, "");
  EXPECT_TRUE(m.IsAlertIdActive(541));
  EXPECT_FALSE(m.IsAlertIdActive(540));
  m.ClearAlert(7, 541);
  m.ClearAlert(8, 541);
  EXPECT_TRUE(m.IsAlertIdActive(541));  // rectified, not acknowledged
  m.AcknowledgeAlert(7, 541);
  EXPECT_TRUE(m.IsAlertIdActive(541));  // instance 8 still waits
  m.AcknowledgeAlert(8, 541);
  EXPECT_FALSE(m.IsAlertIdActive(541));
  // Acknowledged while the condition is still present: listed, not active.
  m.RaiseAlert(9, 257, "");
  m.AcknowledgeAlert(9, 257);
  ASSERT_TRUE(m.GetAlert(9, 257));
  EXPECT_FALSE(m.IsAlertIdActive(257));
}

TEST_F(AlertLifecycleTest, CountAlertsByPriority) {
  AlarmManager m;
  m.SetOutputMode(2);
  int al = -1, wa = -1, ca = -1, un = -1;
  m.CountAlerts(&al, &wa, &ca, &un);
  EXPECT_EQ(std::vector<int>({al, wa, ca, un}), std::vector<int>({0, 0, 0, 0}));
  m.RaiseAlert(1, 257, "");  // alarm
  m.RaiseAlert(2, 558, "");  // warning
  m.RaiseAlert(3, 558, "");
  m.AcknowledgeAlert(3, 558);
  m.CountAlerts(&al, &wa, &ca, &un);
  EXPECT_EQ(std::vector<int>({al, wa, ca, un}), std::vector<int>({1, 2, 0, 2}));
  // A missing first output writes nothing.
  int keep = 42;
  m.CountAlerts(nullptr, &keep, &ca);
  EXPECT_EQ(keep, 42);
}

}  // namespace

// Acknowledgements, commands, heartbeats and refusals received from other
// bridge equipment.
#include <gtest/gtest.h>

#include "alerts/tests/AlertTestSupport.h"

using namespace kovren;
using namespace kovren::testing;

namespace {

class AlertSentenceInputTest : public AlertTest {
 protected:
  // An outside source with one external warning "ANZ" 18500 instance 1,
  // category `category`.
  static void AddExternal(AlarmManager& m, char category, char priority = 'W', int instance = 1) {
    m.HandleAlertReport(1, 1, 0, "0", category, priority, 'V', "ANZ", 18500, instance, 1, 0, "Ext");
  }
};

TEST_F(AlertSentenceInputTest, AckByNumberOnlyInAlrMode) {
  AlarmManager m;
  m.RaiseAlert(1257, 257, "");
  m.HandleAck(257);  // mode 0
  EXPECT_FALSE(m.GetAlert(1257, 257)->acknowledged);
  m.SetOutputMode(1);
  m.RaiseAlert(1257, 257, "");
  const int calls = hooks_.monitorCalls;
  m.HandleAck(999);  // no such number: no refresh
  EXPECT_EQ(hooks_.monitorCalls, calls);
  m.HandleAck(257);
  EXPECT_TRUE(m.GetAlert(1257, 257)->acknowledged);
}

TEST_F(AlertSentenceInputTest, AckSettings) {
  struct Case {
    const char* name;
    bool ackSilence, catASilence, remoteSilence;
    int number;
    const char* want257;  // category A alarm
    const char* want263;  // category B alarm
  };
  const Case cases[] = {
      {"acknowledge", false, false, false, 257, "A", "V"},
      {"no number, silence off", false, false, false, -1, "V", "V"},
      {"no number silences all", true, false, false, -1, "S", "S"},
      {"category A silenced", false, true, false, 257, "S", "V"},
      {"category B acknowledged", false, true, false, 263, "V", "A"},
      {"remote silence", false, false, true, 263, "V", "S"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Settings.alarm_receive_ack_silence = c.ackSilence;
    Settings.alarm_receive_ack_cat_a_silence = c.catASilence;
    Settings.remote_silence = c.remoteSilence;
    AlarmManager m;
    m.SetOutputMode(1);
    m.RaiseAlert(1257, 257, "");
    m.RaiseAlert(1263, 263, "");
    m.HandleAck(c.number);
    auto state = [&](int inst, int id) {
      const auto a = m.GetAlert(inst, id);
      return std::string(a->acknowledged ? "A" : a->silenced ? "S" : "V");
    };
    EXPECT_EQ(state(1257, 257), c.want257);
    EXPECT_EQ(state(1263, 263), c.want263);
  }
}

TEST_F(AlertSentenceInputTest, RemoteSilenceForwardsForExternalAlerts) {
  Settings.remote_silence = true;
  AlarmManager m;
  m.SetOutputMode(1);
  AddExternal(m, 'B', 'A');
  ASSERT_EQ(m.Alerts().size(), 1u);
  Np(m);
  m.HandleAck(18500);
  const auto np = Np(m);
  ASSERT_EQ(np.size(), 1u);
  EXPECT_EQ(np[0], S("$EIACN,102030.000,ANZ,18500,1,S,C"));
  EXPECT_FALSE(m.Alerts()[0].silenced);  // the source decides
}

// ACN commands for own and external alerts, and the refusals (ARC) on the
// alarm port and INS queues.
TEST_F(AlertSentenceInputTest, AcnCommands) {
  struct Case {
    const char* name;
    int id;            // own alert id (instance id + 1000); 0: the external one
    const char* mnemonic;
    int identifier;
    char command, status;
    const char* wantArc;  // "" none
    const char* wantNp;   // "" none
    bool wantAcknowledged, wantSilenced;
  };
  const Case cases[] = {
      {"A on category A refused", 257, "KOV", 10257, 'A', 'C', "$EIARC,102030.000,KOV,10257,,A", "", false, false},
      {"A on category B", 263, "KOV", 10263, 'A', 'C', "", "", true, false},
      {"S on an alarm", 257, "KOV", 10257, 'S', 'C', "", "", false, true},
      {"S on a caution refused", 1025, "KOV", 11025, 'S', 'C', "$EIARC,102030.000,KOV,11025,,S", "", true, false},
      {"O on own refused", 263, "KOV", 10263, 'O', 'C', "$EIARC,102030.000,KOV,10263,,O", "", false, false},
      {"no match refused", 263, "KOV", 10999, 'A', 'C', "$EIARC,102030.000,KOV,10999,,A", "", false, false},
      {"mnemonic 0 is empty", 263, "0", 10263, 'A', 'C', "$EIARC,102030.000,,10263,,A", "", false, false},
      {"status not C ignored", 263, "KOV", 10263, 'A', 'A', "", "", false, false},
      {"bad command ignored", 263, "KOV", 10263, 'X', 'C', "", "", false, false},
      {"O forwarded category B", 0, "ANZ", 18500, 'O', 'C', "", "$EIACN,102030.000,ANZ,18500,1,O,C", false, false},
      {"A forwarded category B", 0, "ANZ", 18500, 'A', 'C', "", "$EIACN,102030.000,ANZ,18500,1,A,C", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AlarmManager m;
    AddExternal(m, 'B');
    if (c.id) m.RaiseAlert(c.id + 1000, c.id, "");
    DrainAll(m);
    m.HandleAlertCommand("AA", c.mnemonic, c.identifier, c.id ? 0 : 1, c.command, c.status);
    const auto alarm = Alarm(m), ins = Ins(m), np = Np(m);
    if (*c.wantArc) {
      EXPECT_EQ(alarm, std::vector<std::string>{S(c.wantArc)});
      EXPECT_EQ(ins, std::vector<std::string>{S(c.wantArc)});
    } else {
      EXPECT_TRUE(alarm.empty() || c.id == 0 || c.command == 'S' || c.command == 'A');
    }
    if (*c.wantNp)
      EXPECT_EQ(np, std::vector<std::string>{S(c.wantNp)});
    else
      EXPECT_TRUE(np.empty());
    const auto a = c.id ? m.GetAlert(c.id + 1000, c.id) : m.GetAlert(18001, 1);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->acknowledged, c.wantAcknowledged);
    EXPECT_EQ(a->silenced, c.wantSilenced);
  }
}

TEST_F(AlertSentenceInputTest, AcnForExternalUsesTalkerByCategory) {
  AlarmManager m;
  AddExternal(m, 'C', 'W', 2);
  Np(m);
  m.HandleAlertCommand("AA", "ANZ", 18500, 2, 'O', 'C');
  EXPECT_EQ(Np(m), std::vector<std::string>{S("$IIACN,102030.000,ANZ,18500,2,O,C")});
  // 'A' on a category A external alert is refused here.
  AddExternal(m, 'A', 'W', 3);
  DrainAll(m);
  m.HandleAlertCommand("AA", "ANZ", 18500, 3, 'A', 'C');
  EXPECT_EQ(Alarm(m), std::vector<std::string>{S("$EIARC,102030.000,ANZ,18500,3,A")});
}

TEST_F(AlertSentenceInputTest, AcnQRepeatsTheAlfEvenInAlrMode) {
  AlarmManager m;
  m.SetOutputMode(1);
  m.RaiseAlert(1558, 558, "Short");
  Alarm(m);
  m.HandleAlertCommand("AA", "KOV", 10558, 0, 'Q', 'C');
  const auto want = std::vector<std::string>{S("$EIALF,1,1,0,102030.000,B,W,V,KOV,10558,,1,0,Short")};
  EXPECT_EQ(Alarm(m), want);
  EXPECT_EQ(Vdr(m), want);
  EXPECT_EQ(Ins(m), want);
}

TEST_F(AlertSentenceInputTest, HeartbeatRefreshesSensor20Once) {
  AlarmManager m;
  struct Case {
    float interval;
    char status;
    int sequence;
    bool taken;
    int seconds;
  };
  const Case cases[] = {
      {10.2f, 'A', 1, true, 21},  {10.2f, 'A', 1, false, 0},  {5.0f, 'A', 2, true, 15},
      {5.0f, 'V', 3, false, 0},   {0.0f, 'A', 4, false, 0},   {5.0f, 'A', 10, false, 0},
      {1e9f, 'A', 5, true, 86410},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sequence);
    hooks_.sensorTimeouts.clear();
    m.HandleHeartbeat(c.interval, c.status, c.sequence);
    if (c.taken)
      EXPECT_EQ(hooks_.sensorTimeouts, (std::vector<std::pair<int, int>>{{20, c.seconds}}));
    else
      EXPECT_TRUE(hooks_.sensorTimeouts.empty());
  }
}

TEST_F(AlertSentenceInputTest, ArcPassedOnOnlyForTheLastForwardedCommand) {
  AlarmManager m;
  AddExternal(m, 'B');
  DrainAll(m);
  m.HandleAlertCommand("AA", "ANZ", 18500, 1, 'S', 'C');  // forwarded, remembered
  Np(m);
  m.HandleCommandRefusal("0", "ANZ", 18500, 1, 'A');  // not the last command
  EXPECT_TRUE(Alarm(m).empty());
  m.HandleCommandRefusal("0", "ANZ", 18500, 1, 'S');
  EXPECT_EQ(Alarm(m), std::vector<std::string>{S("$EIARC,102030.000,ANZ,18500,1,S")});
  EXPECT_EQ(Ins(m).size(), 1u);
  // Malformed refusals change nothing, and a well-formed one marks the
  // source present.
  AlarmManager fresh;
  fresh.HandleCommandRefusal("0", "ANZ", 171, 1, 'A');  // standard id with a mnemonic
  fresh.HandleCommandRefusal("0", "", 171, 1, 'X');
  EXPECT_FALSE(fresh.ExternalSourcePresent());
  fresh.HandleCommandRefusal("0", "", 171, 1, 'A');
  EXPECT_TRUE(fresh.ExternalSourcePresent());
}

}  // namespace

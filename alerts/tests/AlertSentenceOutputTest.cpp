// The outgoing alert sentences byte for byte, and which queue gets what on
// each change and tick. Ship time is 10:20:30.000.
#include <gtest/gtest.h>

#include "alerts/tests/AlertTestSupport.h"

using namespace kovren;
using namespace kovren::testing;

namespace {

// Pins the outgoing alert sentences down to the checksum and shows which change or tick puts them
// in which queue. Some tests call the formatting functions directly with a hand-made alert. The
// others raise, acknowledge and clear alerts on an AlarmManager and read its queues through the
// helpers of AlertTest. Output mode 1 gives ALR sentences, mode 2 gives ALF, ALC and HBT. The
// clock is frozen, so time passes only through Advance, and reading a queue empties it, so each
// expectation covers what came since the last read.
class AlertSentenceOutputTest : public AlertTest {};

TEST_F(AlertSentenceOutputTest, ChecksumAndFixedSentences) {
  // The checksum is the XOR of the characters after '$': the letters EIALR give 53 hex, the two V
  // cancel out, and five commas leave 2C, so 53 ^ 2C = 7F.
  EXPECT_EQ(AppendAlertChecksum("$EIALR,,,V,V,"), "$EIALR,,,V,V,*7F\r\n");
  // No body means no sentence, so an empty string must not turn into a bare checksum line.
  EXPECT_EQ(AppendAlertChecksum(""), "");
  EXPECT_EQ(FormatHbtSentence(false, 0), "$EIHBT,28.0,A,0*1B\r\n");
  EXPECT_EQ(FormatHbtSentence(true, 1), "$EIHBT,28.0,V,1*0D\r\n");
  // The time is a fraction of a day, so 0.5 becomes 120000.000. Instance 0 is written as an empty
  // field, and an empty talker comes out as AA.
  EXPECT_EQ(FormatAcnSentence("", 0.5, "KOV", 10257, 0, 'A'), S("$AAACN,120000.000,KOV,10257,,A,C"));
  EXPECT_EQ(FormatArcSentence(0.5, "", 171, 3, 'O'), S("$EIARC,120000.000,,171,3,O"));
}

// ALF of own warning 558 with texts around the 16-character limit.
TEST_F(AlertSentenceOutputTest, AlfOneOrTwoSentences) {
  struct Case {
    const char* text;
    std::vector<std::string> want;
  };
  // The spaces around the second text are trimmed before the length is checked: its 20 characters
  // become 16 and fit one sentence. With 17 characters the first sentence carries the first 16 and
  // the second the whole text, with time, category, priority and state left empty.
  const Case cases[] = {
      {"Sixteen chars ok", {"$EIALF,1,1,0,102030.000,B,W,V,KOV,10558,,1,0,Sixteen chars ok*5B\r\n"}},
      {"  Sixteen chars ok  ", {"$EIALF,1,1,0,102030.000,B,W,V,KOV,10558,,1,0,Sixteen chars ok*5B\r\n"}},
      {"Seventeen chars!!",
       {"$EIALF,2,1,0,102030.000,B,W,V,KOV,10558,,1,0,Seventeen chars!*54\r\n",
        "$EIALF,2,2,0,,,,,KOV,10558,,1,0,Seventeen chars!!*2B\r\n"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // A new manager for each text, so that the sequence and revision in the expected strings start
    // afresh.
    AlarmManager m;
    m.SetOutputMode(2);
    m.RaiseAlert(1558, 558, c.text);
    EXPECT_EQ(Alarm(m), c.want);
    EXPECT_EQ(Vdr(m), c.want);
    EXPECT_EQ(Ins(m), c.want);
    // An alert raised here goes to the alarm, VDR and INS queues but not to this one.
    EXPECT_TRUE(Np(m).empty());
  }
}

TEST_F(AlertSentenceOutputTest, AlfSecondSentenceCutsTheTextToTheLine) {
  TAlarm a;
  a.mnemonic = "KOV";
  a.alertIdentifier = 10257;
  a.text = std::string(80, 'x');
  FormatAlfFirstSentence(a, 3);
  const std::string second = FormatAlfSecondSentence(a, 3);
  const std::string fields = "3,,,,,KOV,10257,,1,0";
  // The fields take 20 characters, so 66 - 20 = 46 of the 80 x are left in the sentence.
  EXPECT_EQ(second, S("$EIALF,2,2," + fields + "," + std::string(66 - fields.size(), 'x')));
  EXPECT_EQ(FormatAlfSecondSentence(a, 3), "");  // sent once
}

TEST_F(AlertSentenceOutputTest, DegreeSignEscapedOnlyForExternalAlerts) {
  TAlarm a;
  a.text = "Hdg 5\xB0 off";
  a.external = false;
  EXPECT_EQ(AlfText(a), "Hdg 5\xB0 off");
  a.external = true;
  // The single byte B0 becomes the three characters ^B0. An alert of our own keeps the raw byte,
  // as checked above.
  EXPECT_EQ(AlfText(a), "Hdg 5^B0 off");
  a.number = 7;
  EXPECT_EQ(FormatAlrSentence(a), S("$EIALR,000000,007,A,V,Hdg 5^B0 off"));
}

TEST_F(AlertSentenceOutputTest, AlrStatesAndFixedTexts) {
  struct Case {
    bool active, acknowledged, byType;
    int id;
    const char* want;
  };
  // The first A or V tells whether the alert is active, the second is A once it is acknowledged.
  // For id 259 the setting changes both number and text: 259 with "Danger CPA", or 001 with "Ship
  // CPA".
  const Case cases[] = {
      {true, false, true, 257, "$EIALR,102030,257,A,V,Crossing Safety Contour"},
      {true, true, true, 257, "$EIALR,102030,257,A,A,Crossing Safety Contour"},
      {false, true, true, 257, "$EIALR,102030,257,V,A,Crossing Safety Contour"},
      {false, false, true, 257, "$EIALR,102030,257,V,V,Crossing Safety Contour"},
      {true, false, true, 259, "$EIALR,102030,259,A,V,Danger CPA"},
      {true, false, false, 259, "$EIALR,102030,001,A,V,Ship CPA"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.want);
    Settings.alarm_set_number_to_type = c.byType;
    AlarmManager m;
    m.RaiseAlert(c.id + 1000, c.id, "");
    // A copy, so the flags can be set to any combination without the manager's own alert changing.
    TAlarm a = *m.GetAlert(c.id + 1000, c.id);
    a.active = c.active;
    a.acknowledged = c.acknowledged;
    EXPECT_EQ(FormatAlrSentence(a), S(c.want));
  }
}

TEST_F(AlertSentenceOutputTest, AlrBurstEvery55SecondsAndAfterChanges) {
  Settings.port_alarm = 1;
  AlarmManager m;
  m.SetOutputMode(1);
  m.Tick();
  // With no alert to report, the burst still consists of one ALR with empty number and time.
  EXPECT_EQ(Alarm(m), std::vector<std::string>{"$EIALR,,,V,V,*7F\r\n"});
  Advance(m, 54);
  EXPECT_TRUE(Alarm(m).empty());
  Advance(m, 1);
  EXPECT_EQ(Alarm(m).size(), 1u);
  // A warning alone is not sent without alarm_send_warnings.
  m.RaiseAlert(1558, 558, "");
  m.Tick();  // the change restarts the burst
  EXPECT_EQ(Alarm(m), std::vector<std::string>{"$EIALR,,,V,V,*7F\r\n"});
  m.RaiseAlert(1257, 257, "");
  m.Tick();
  // Raised 55 s after the start.
  EXPECT_EQ(Alarm(m), std::vector<std::string>{S("$EIALR,102125,257,A,V,Crossing Safety Contour")});
  Settings.alarm_send_warnings = true;
  Advance(m, 55);
  // The alarm 257 and the warning 558, which counts now that warnings are sent.
  EXPECT_EQ(Alarm(m).size(), 2u);
}

TEST_F(AlertSentenceOutputTest, RemovalAlrWhenAnAlertLeaves) {
  Settings.alarm_send_remove_alr = true;
  AlarmManager m;
  m.SetOutputMode(1);
  m.RaiseAlert(1257, 257, "");
  m.AcknowledgeAlert(1257, 257);
  // Tick is not called in this test, so no periodic burst can add sentences. The ALR expected
  // below therefore comes from ClearAlert itself.
  EXPECT_TRUE(Alarm(m).empty());
  m.ClearAlert(1257, 257);
  EXPECT_EQ(Alarm(m), std::vector<std::string>{S("$EIALR,102030,257,V,A,Crossing Safety Contour")});
  Settings.alarm_send_remove_alr = false;
  m.RaiseAlert(1257, 257, "");
  m.AcknowledgeAlert(1257, 257);
  m.ClearAlert(1257, 257);
  EXPECT_TRUE(Alarm(m).empty());
}

TEST_F(AlertSentenceOutputTest, AlcListHbtEvery28Seconds) {
  AlarmManager m;
  m.SetOutputMode(2);
  m.Tick();
  const std::vector<std::string> empty = {"$EIALC,01,01,00,0*72\r\n", "$EIHBT,28.0,A,0*1B\r\n"};
  EXPECT_EQ(Alarm(m), empty);
  // The VDR queue gets the alert list but no heartbeat.
  EXPECT_EQ(Vdr(m), std::vector<std::string>{"$EIALC,01,01,00,0*72\r\n"});
  EXPECT_EQ(Ins(m), empty);
  m.RaiseAlert(1257, 257, "");
  // The instance 5 appears in the list below, while the instances 1257 and 1263, which are the id
  // plus 1000, are written as empty fields.
  m.RaiseAlert(5, 258, "");
  m.RaiseAlert(1263, 263, "");
  DrainAll(m);
  Advance(m, 27);
  EXPECT_TRUE(Alarm(m).empty());
  // Set before the 28th second, so that the heartbeat made on that tick already carries the
  // suspended state.
  m.SetSuspended(true);
  Advance(m, 1);
  // While suspended the heartbeat says 'V'; the sequences still advance.
  EXPECT_EQ(Alarm(m), (std::vector<std::string>{"$EIALC,01,01,01,3,KOV,10257,,1,KOV,10258,5,1,KOV,10263,,1*1F\r\n",
                                                "$EIHBT,28.0,V,1*0D\r\n"}));
}

// The heartbeat stop of the alarm-system test: the ALC list goes on, the
// HBT stays away until the hold ends, then comes with the next sequence.
TEST_F(AlertSentenceOutputTest, AHeldHeartbeatSendsNoHbt) {
  AlarmManager m;
  m.SetOutputMode(2);
  m.Tick();
  DrainAll(m);
  m.HoldHeartbeat(true);
  Advance(m, 28);
  EXPECT_EQ(Alarm(m), std::vector<std::string>{"$EIALC,01,01,01,0*73\r\n"});
  EXPECT_EQ(Ins(m), std::vector<std::string>{"$EIALC,01,01,01,0*73\r\n"});
  m.HoldHeartbeat(false);
  Advance(m, 28);
  const std::vector<std::string> sent = Alarm(m);
  // The next line reads the second element, so a wrong count has to end the test here.
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1], "$EIHBT,28.0,A,1*1A\r\n");
}

TEST_F(AlertSentenceOutputTest, AlcPacksAt79Characters) {
  AlarmManager m;
  for (int id : {257, 258, 259, 263, 264}) m.RaiseAlert(id + 1000, id, "");
  const auto list = m.FormatAlertList();
  ASSERT_EQ(list.size(), 2u);
  // The header up to the count takes 17 characters and each entry 13. Four entries make 17 + 4 *
  // 13 = 69, a fifth would make 82 and pass the limit of 79, so it opens the second sentence.
  EXPECT_EQ(list[0], S("$EIALC,02,01,00,4,KOV,10257,,1,KOV,10258,,1,KOV,10259,,1,KOV,10263,,1"));
  EXPECT_EQ(list[1], S("$EIALC,02,02,00,1,KOV,10264,,1"));
  // The 5 characters taken off are the checksum with its star and the CR LF, which the limit does
  // not count.
  for (const auto& s : list) EXPECT_LE(s.size() - 5, 79u) << s;
}

TEST_F(AlertSentenceOutputTest, AcnDiscardedWithoutAnOutsideSource) {
  AlarmManager m;
  m.QueueNP5000Sentence(FormatAcnSentence("EI", 0, "ANZ", 18500, 1, 'A'));
  m.Tick();
  EXPECT_TRUE(Np(m).empty());
  // With a source present it waits for the autopilot port's thread.
  m.HandleCommandRefusal("0", "ANZ", 18500, 1, 'A');
  m.QueueNP5000Sentence(FormatAcnSentence("EI", 0, "ANZ", 18500, 1, 'A'));
  m.Tick();
  // One sentence also means that the refusal, which made the source present, queued nothing here
  // itself.
  EXPECT_EQ(Np(m).size(), 1u);
}

}  // namespace

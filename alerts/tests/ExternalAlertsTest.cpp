// Alerts of the outside alert source: ALF reports, ALC lists and their
// reconciliation, the source's back-up navigator call.
#include <gtest/gtest.h>

#include "alerts/tests/AlertTestSupport.h"

using namespace kovren;
using namespace kovren::testing;

namespace {

// Feeds the manager what an outside alert source sends and checks the stored alerts and the
// answers. HandleAlertReport takes one ALF, whose fields are checked and whose two-sentence form
// is joined before anything is stored. HandleAlertList takes one ALC sentence, and only a complete
// list is compared with the stored alerts. Requests and forwarded acknowledgements to the source
// are read with Np, reports on to the alarm port with Alarm. The last tests cover how long an
// alert counts as recent and how the source is lost.
class ExternalAlertsTest : public AlertTest {
 protected:
  // Sends a report complete in one sentence. The sequence follows the revision modulo 10, because
  // a sequence of 10 is refused, and underscores in the text are stored as spaces.
  static void Alf(AlarmManager& m, char state, int revision, char priority = 'W', int identifier = 18500,
                  int instance = 1, int escalation = 0, const char* text = "Ext_warning") {
    m.HandleAlertReport(1, 1, revision % 10, "0", 'B', priority, state, "ANZ", identifier, instance, revision,
                        escalation, text);
  }
};

TEST_F(ExternalAlertsTest, AlfFieldChecks) {
  struct Case {
    const char* name;
    int total, number, sequence;
    char category, priority, state;
    const char* mnemonic;
    int identifier, instance, revision, escalation;
    const char* text;
    bool taken;
  };
  // Each row after the first breaks one rule. Some mark a limit by the first value beyond it: 17
  // characters in a single sentence, sequence 10, instance 1000000, identifier 19000.
  const Case cases[] = {
      {"good", 1, 1, 0, 'B', 'W', 'V', "ANZ", 18500, 1, 1, 0, "Text", true},
      {"total 3", 3, 1, 0, 'B', 'W', 'V', "ANZ", 18500, 1, 1, 0, "Text", false},
      {"number above total", 1, 2, 0, 'B', 'W', 'V', "ANZ", 18500, 1, 1, 0, "Text", false},
      {"sequence 10", 1, 1, 10, 'B', 'W', 'V', "ANZ", 18500, 1, 1, 0, "Text", false},
      {"category D", 1, 1, 0, 'D', 'W', 'V', "ANZ", 18500, 1, 1, 0, "Text", false},
      {"priority X", 1, 1, 0, 'B', 'X', 'V', "ANZ", 18500, 1, 1, 0, "Text", false},
      {"state Z", 1, 1, 0, 'B', 'W', 'Z', "ANZ", 18500, 1, 1, 0, "Text", false},
      {"standard id with mnemonic", 1, 1, 0, 'B', 'W', 'V', "ANZ", 9999, 1, 1, 0, "Text", false},
      {"instance 1000000", 1, 1, 0, 'B', 'W', 'V', "ANZ", 18500, 1000000, 1, 0, "Text", false},
      {"revision 0", 1, 1, 0, 'B', 'W', 'V', "ANZ", 18500, 1, 0, 0, "Text", false},
      {"escalation 10", 1, 1, 0, 'B', 'W', 'V', "ANZ", 18500, 1, 1, 10, "Text", false},
      {"text 17", 1, 1, 0, 'B', 'W', 'V', "ANZ", 18500, 1, 1, 0, "Seventeen_chars!!", false},
      {"other mnemonic: source heard, not stored", 1, 1, 0, 'B', 'W', 'V', "XYZ", 18500, 1, 1, 0, "T", false},
      {"identifier outside 18000..18999", 1, 1, 0, 'B', 'W', 'V', "ANZ", 19000, 1, 1, 0, "T", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new manager for each row, so an alert stored by an earlier row cannot be counted.
    AlarmManager m;
    m.HandleAlertReport(c.total, c.number, c.sequence, "0", c.category, c.priority, c.state, c.mnemonic,
                        c.identifier, c.instance, c.revision, c.escalation, c.text);
    EXPECT_EQ(m.Alerts().size(), c.taken ? 1u : 0u);
  }
}

TEST_F(ExternalAlertsTest, AlfPairNeedsAMatchingSecondSentence) {
  AlarmManager m;
  m.HandleAlertReport(2, 1, 4, "0", 'B', 'W', 'V', "ANZ", 18500, 1, 1, 0, "First_part");
  EXPECT_TRUE(m.Alerts().empty());
  // The first half already proves that a source is there, although no alert is stored yet.
  EXPECT_TRUE(m.ExternalSourcePresent());
  // Same sequence and identifier but revision 2 instead of 1. The sentence is ignored and the
  // waiting first half is kept, since the matching one below still completes it.
  m.HandleAlertReport(2, 2, 4, "0", '0', '0', '0', "ANZ", 18500, 1, 2, 0, "Other_revision");
  EXPECT_TRUE(m.Alerts().empty());
  // The text of the second sentence replaces "First part" and may be longer than the 16 characters
  // allowed in a single one.
  m.HandleAlertReport(2, 2, 4, "0", '0', '0', '0', "ANZ", 18500, 1, 1, 0, "Whole_text_of_the_alert_is_longer");
  ASSERT_EQ(m.Alerts().size(), 1u);
  const TAlarm& a = m.Alerts()[0];
  EXPECT_EQ(a.text, "Whole text of the alert is longer");
  EXPECT_EQ(a.boxText, "Whole text of the\nalert is longer");
  // The source's instance 1 is stored as 18001 and its identifier 18500 as the number, under id 1.
  // Instance 18001 with id 1 is the pair AcknowledgeAlert takes further down.
  EXPECT_EQ(a.instance, 18001);
  EXPECT_EQ(a.number, 18500);
  EXPECT_EQ(a.id, 1);
}

TEST_F(ExternalAlertsTest, ReportsUpdateTheStoredAlert) {
  AlarmManager m;
  m.SetOutputMode(2);
  Alf(m, 'V', 1);
  ASSERT_EQ(m.Alerts().size(), 1u);
  EXPECT_EQ(hooks_.warningResets, 1);
  EXPECT_EQ(Alarm(m).size(), 1u);  // reported on
  // The revision is the same, so nothing is reported on a second time.
  Alf(m, 'V', 1);                   // a repetition
  EXPECT_TRUE(Alarm(m).empty());
  Alf(m, 'A', 2);
  ASSERT_EQ(m.Alerts().size(), 1u);
  EXPECT_TRUE(m.Alerts()[0].acknowledged);
  // An acknowledged alert stays active and listed; state 'N' with the next revision removes it.
  EXPECT_TRUE(m.Alerts()[0].active);
  Alf(m, 'N', 3);
  EXPECT_TRUE(m.Alerts().empty());
  // No priority given: an alarm. Degree escape read back.
  Alf(m, 'V', 1, '_', 18501, 1, 0, "5^B0");
  ASSERT_EQ(m.Alerts().size(), 1u);
  EXPECT_EQ(m.Alerts()[0].priority, 3);
  EXPECT_EQ(m.Alerts()[0].text, "5\xB0");
}

TEST_F(ExternalAlertsTest, Kind2EscalatedHereStaysAnAlarm) {
  AlarmManager m;
  Alf(m, 'V', 1, 'W', 18067);
  ASSERT_EQ(m.Alerts()[0].id, 2);
  // Nobody acknowledges the warning for 31 seconds, so the manager raises it to an alarm itself.
  Advance(m, 31);
  ASSERT_EQ(m.Alerts()[0].priority, 3);
  EXPECT_TRUE(m.Alerts()[0].escalatedLocally);
  // Kept aside because the next report rewrites the alert's escalation.
  const int local = m.Alerts()[0].localEscalation;
  EXPECT_EQ(local, 1);
  Alf(m, 'V', 2, 'W', 18067, 1, 0);
  EXPECT_EQ(m.Alerts()[0].priority, 3);
  // The source's count and the local one are added: 0 from the report plus 1 from here gives 1.
  // The report's priority 'W' does not pull the alarm back to a warning.
  EXPECT_EQ(m.Alerts()[0].escalation, 0 + local);
}

TEST_F(ExternalAlertsTest, SourceBackupNavigatorCall) {
  AlarmManager m;
  // Identifier 20084 lies outside the range of stored alerts but is acted on all the same: it
  // starts the request, and the manager raises its own alert 561 in its place.
  Alf(m, 'V', 1, 'A', 20084);
  EXPECT_TRUE(m.AutopilotBnaRequest());
  EXPECT_TRUE(m.BackupNavigatorActive());
  EXPECT_TRUE(m.GetAlert(1561, 561));
  EXPECT_TRUE(m.Alerts().size() == 1u);  // 20084 itself is not listed
  // A complete list without 20084 ends the request.
  m.HandleAlertList("$AGALC 01 01 00 1 ANZ 18500 1 1");
  EXPECT_FALSE(m.AutopilotBnaRequest());
  EXPECT_FALSE(m.BackupNavigatorActive());
}

TEST_F(ExternalAlertsTest, ListReconciliation) {
  AlarmManager m;
  m.SetOutputMode(2);
  Alf(m, 'V', 1, 'W', 18500, 1);
  Alf(m, 'V', 1, 'W', 18501, 1);
  Alf(m, 'V', 1, 'W', 18502, 1);
  // Removes the reports about the three new alerts, so the counts at the end belong to the lists
  // alone.
  DrainAll(m);
  // 18500 listed with another revision, 18501 missing, 18502 as stored,
  // 18600 unknown here.
  m.HandleAlertList("$AGALC 02 01 07 2 ANZ 18500 1 5 ANZ 18502 1 1");
  EXPECT_EQ(m.Alerts().size(), 3u);  // incomplete so far
  // The second of two sentences completes list 07, and only now is it applied. An alert missing
  // from it is dropped; an unknown one is not added but asked for.
  m.HandleAlertList("$AGALC 02 02 07 1 ANZ 18600 2 1");
  EXPECT_EQ(m.Alerts().size(), 2u);
  EXPECT_EQ(m.Alerts()[0].alertIdentifier, 18500);
  EXPECT_EQ(m.Alerts()[1].alertIdentifier, 18502);
  // One request each for 18500, listed with revision 5 while 1 is stored, and for the unknown
  // 18600. 18502 agrees with the list and needs none.
  EXPECT_EQ(Np(m), (std::vector<std::string>{S("$EIACN,102030.000,ANZ,18500,1,Q,C"),
                                             S("$EIACN,102030.000,ANZ,18600,2,Q,C")}));
  EXPECT_EQ(Alarm(m).size(), 1u);  // the closing ALF of 18501
}

TEST_F(ExternalAlertsTest, IncompleteListChangesNothing) {
  AlarmManager m;
  Alf(m, 'V', 1);
  // The first of two sentences, and it does not name 18500. If it were applied already, the stored
  // alert would be removed.
  m.HandleAlertList("$AGALC 02 01 03 1 ANZ 18999 1 1");
  // The next list starts before the second sentence came.
  m.HandleAlertList("$AGALC 02 01 04 0");
  EXPECT_EQ(m.Alerts().size(), 1u);
  // Malformed lines.
  for (const char* bad : {"", "$AGXXX 01 01 00 0", "$AGALC 01 x 00 0",
                          "$AGALC 01 01 00 1 ANZ 18500 1 1 padding padding padding padding padding"}) {
    // A line such as "$AGXXX 01 01 00 0" would clear the alert if it were read as an empty list.
    m.HandleAlertList(bad);
    EXPECT_EQ(m.Alerts().size(), 1u) << bad;
  }
}

// A source that repeats a middle sentence of a list must not grow the
// received entries without bound.
TEST_F(ExternalAlertsTest, RepeatedMiddleSentenceIsCapped) {
  AlarmManager m;
  m.HandleAlertList("$AGALC 03 01 05 1 ANZ 18500 1 1");
  // The third sentence never comes, so the list stays open and every repetition could add its
  // entry again.
  for (int i = 0; i < 2000; ++i) m.HandleAlertList("$AGALC 03 02 05 1 ANZ 18501 1 1");
  EXPECT_LE(m.AlcEntryCount(), static_cast<size_t>(kMaxAlcSentences * kMaxAlcEntriesPerSentence));
  // More entries than a sentence can hold: the sentence is refused.
  AlarmManager fresh;
  // The count is refused before the sentence is taken as a sign of life from the source.
  fresh.BeginAlertList(1, 1, 0, kMaxAlcEntriesPerSentence + 1);
  EXPECT_FALSE(fresh.ExternalSourcePresent());
  fresh.BeginAlertList(1, 1, 0, kMaxAlcEntriesPerSentence);
  EXPECT_TRUE(fresh.ExternalSourcePresent());
}

TEST_F(ExternalAlertsTest, AutopilotAlertRecentForFiveSeconds) {
  AlarmManager m;
  // Moves away from the manager's start, so the next check does not rest on the clock standing at
  // its first instant.
  Advance(m, 10, false);
  EXPECT_FALSE(m.IsAutopilotAlertRecent());
  Alf(m, 'V', 1);
  EXPECT_TRUE(m.IsAutopilotAlertRecent());
  // Time passes without a tick, so the five seconds must run out by the clock alone.
  Advance(m, 6, false);
  EXPECT_FALSE(m.IsAutopilotAlertRecent());
  Alf(m, 'U', 2);
  Alf(m, 'V', 3);  // active again
  EXPECT_TRUE(m.IsAutopilotAlertRecent());
}

// Losing the autopilot data ends the outside source: an acknowledgement is
// then applied here, not forwarded as an ACN. Other sensors, and sensor 16
// coming back, leave the source as it is.
TEST_F(ExternalAlertsTest, AutopilotDataLossEndsTheOutsideSource) {
  AlarmManager m;
  m.SetOutputMode(2);
  m.SetSensorState(16, true);
  Alf(m, 'V', 1);
  ASSERT_TRUE(m.ExternalSourcePresent());
  m.SetSensorState(11, false);
  m.SetSensorState(16, true);
  EXPECT_TRUE(m.ExternalSourcePresent());
  // Leaves the queue empty, so that the one sentence counted below is the forwarded
  // acknowledgement.
  DrainAll(m);
  m.AcknowledgeAlert(18001, 1);
  EXPECT_EQ(Np(m).size(), 1u);  // forwarded
  // While the source is present the alert waits for its answer and is not marked here.
  EXPECT_FALSE(m.Alerts()[0].acknowledged);
  m.SetSensorState(16, false);
  EXPECT_FALSE(m.ExternalSourcePresent());
  m.AcknowledgeAlert(18001, 1);
  EXPECT_TRUE(Np(m).empty());
  // Losing the source does not remove its alert, which can now be acknowledged on the spot.
  ASSERT_EQ(m.Alerts().size(), 1u);
  EXPECT_TRUE(m.Alerts()[0].acknowledged);
}

}  // namespace

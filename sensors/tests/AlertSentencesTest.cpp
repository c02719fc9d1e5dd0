// The alert and INS sentences in: from which port each is taken and what
// the alert manager is handed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SensorTestSupport.h"
#include "sensors/AlertSentences.h"

using namespace kovren;
using kovren::testing::SensorTest;

namespace {

constexpr int kSentencesAlarmChannel = 0;   // COM1, the alarm port
constexpr int kSentencesSourceChannel = 2;  // COM3, the Trackcontrol entry (the autopilot)

// Records what it is handed, then does what the manager does.
class RecordingManager : public AlarmManager {
 public:
  std::vector<std::string> calls;
  void HandleAck(int number) override {
    calls.push_back("ACK " + std::to_string(number));
    AlarmManager::HandleAck(number);
  }
  void HandleHeartbeat(float interval, char status, int sequence) override {
    calls.push_back(util::Format("HBT %.1f %c %d", interval, status, sequence));
    AlarmManager::HandleHeartbeat(interval, status, sequence);
  }
  void HandleAlertReport(int total, int number, int sequence, const std::string& time, char category,
                         char priority, char state, const std::string& mnemonic, int identifier,
                         int instance, int revision, int escalation, const std::string& text) override {
    calls.push_back(util::Format("ALF %d %d %d %s %c %c %c %s %d %d %d %d %s", total, number, sequence,
                                 time.c_str(), category, priority, state, mnemonic.c_str(), identifier,
                                 instance, revision, escalation, text.c_str()));
  }
  void HandleAlertCommand(const std::string& talker, const std::string& mnemonic, int identifier,
                          int instance, char command, char state) override {
    calls.push_back(util::Format("ACN %s %s %d %d %c %c", talker.c_str(), mnemonic.c_str(), identifier,
                                 instance, command, state));
  }
  void HandleAlertList(const std::string& line) override { calls.push_back("ALC " + line); }
  void HandleCommandRefusal(const std::string& time, const std::string& mnemonic, int identifier,
                            int instance, char command) override {
    calls.push_back(util::Format("ARC %s %s %d %d %c", time.c_str(), mnemonic.c_str(), identifier, instance,
                                 command));
  }
};

class AlertSentencesTest : public SensorTest {
 protected:
  void SetUp() override {
    SensorTest::SetUp();
    AlarmManagerInstance = &rec_;
    Settings.port_alarm = kSentencesAlarmChannel;
    Settings.alarm_com_type = 1;
    rec_.SetOutputMode(1);
    Entry(kEntryTrackControl, kSentencesSourceChannel + 1);
  }
  std::vector<std::string> Take() {
    auto c = rec_.calls;
    rec_.calls.clear();
    return c;
  }
  RecordingManager rec_;
};

TEST_F(AlertSentencesTest, EachSentenceFromItsPort) {
  struct Case {
    int channel;
    const char* sentence;
    const char* want;  // empty: not handed over
  };
  const Case cases[] = {
      {kSentencesAlarmChannel, "$BAACK,12", "ACK 12"},
      {kSentencesSourceChannel, "$BAACK,12", ""},
      {kSentencesAlarmChannel, "$BAACK,1x", ""},  // no number: a keep-alive
      {kSentencesSourceChannel, "$IIALF,1,1,3,123456.00,B,W,V,ANZ,18067,2,5.7,0,Off heading",
       "ALF 1 1 3 123456.00 B W V ANZ 18067 2 5 0 Off_heading"},
      {kSentencesSourceChannel, "$IIALF,1,1,0,,A,A,A,,3015,0,1,0,", "ALF 1 1 0 0 A A A 0 3015 0 1 0 0"},
      {kSentencesAlarmChannel, "$IIALF,1,1,3,123456.00,B,W,V,ANZ,18067,2,5,0,x", ""},
      {kSentencesSourceChannel, "$IIALF,1,1,3,123456.00,B,W,V,ANZ,18x67,2,5,0,x", ""},
      {kSentencesSourceChannel, "$IIALF,1,1,3,123456.00,BB,W,V,ANZ,18067,2,5,0,x", ""},
      {kSentencesAlarmChannel, "$EIACN,120000.00,ANZ,18067.9,2,A,C", "ACN EI ANZ 18067 2 A C"},
      {kSentencesAlarmChannel, "$EIACN,,,3015,,S,C", "ACN EI 0 3015 0 S C"},
      // An identifier, instance or revision beyond the int range refuses the
      // sentence (it is not handed over as some other number).
      {kSentencesAlarmChannel, "$EIACN,,ANZ,2147483647.5,2,A,C", "ACN EI ANZ 2147483647 2 A C"},
      {kSentencesAlarmChannel, "$EIACN,,ANZ,2147483648,2,A,C", ""},
      {kSentencesAlarmChannel, "$EIACN,,ANZ,18067,-2147483649,A,C", ""},
      {kSentencesSourceChannel, "$IIARC,120000.00,ANZ,99999999999,2,A", ""},
      {kSentencesSourceChannel, "$IIALF,1,1,3,,B,W,V,ANZ,18067,2,3000000000,0,x", ""},
      {kSentencesSourceChannel, "$EIACN,120000.00,ANZ,18067,2,A,C", ""},
      {kSentencesAlarmChannel, "$ALHBT,10.5,A,3", "HBT 10.5 A 3"},
      {kSentencesAlarmChannel, "$ALHBT,ten,A,3", ""},
      {kSentencesSourceChannel, "$ALHBT,10.5,A,4", ""},
      {kSentencesSourceChannel, "$IIALC,01,01,0,1,ANZ,18067,2,5", "ALC $IIALC 01 01 0 1 ANZ 18067 2 5"},
      {kSentencesAlarmChannel, "$IIALC,01,01,0,0", ""},
      {kSentencesSourceChannel, "$IIARC,120000.00,ANZ,18067,2.0,A", "ARC 120000.00 ANZ 18067 2 A"},
      {kSentencesAlarmChannel, "$IIARC,120000.00,ANZ,18067,2,A", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sentence);
    Feed(c.channel, S(c.sentence));
    const auto calls = Take();
    if (*c.want) {
      ASSERT_EQ(calls.size(), 1u);
      EXPECT_EQ(calls[0], c.want);
    } else {
      EXPECT_TRUE(calls.empty()) << (calls.empty() ? "" : calls[0]);
    }
  }
}

TEST_F(AlertSentencesTest, AckWithoutNumberKeepsTheLinkAlive) {
  Feed(kSentencesAlarmChannel, S("$BAACK,"));
  EXPECT_TRUE(Take().empty());
  EXPECT_EQ(OwnShipState.sensorTimeouts[kSensorAlarmPortLink], 59);
  // With ACK silencing it goes to the manager as -1 and silences.
  Settings.alarm_receive_ack_silence = true;
  rec_.RaiseAlert(1263, 263, "");  // an alarm
  Feed(kSentencesAlarmChannel, S("$BAACK,"));
  EXPECT_EQ(Take(), std::vector<std::string>{"ACK -1"});
  EXPECT_TRUE(rec_.GetAlert(1263, 263)->silenced);
  // The alarm port of a contact line (type 0) carries no ACK.
  Settings.alarm_com_type = 0;
  Feed(kSentencesAlarmChannel, S("$BAACK,12"));
  EXPECT_TRUE(Take().empty());
}

TEST_F(AlertSentencesTest, AutopilotAlertLinkSupervision) {
  Feed(kSentencesSourceChannel, S("$IIALF,1,1,3,123456.00,B,W,V,ANZ,18067,2,5,0,x"));
  EXPECT_EQ(OwnShipState.sensorTimeouts[kSensorAutopilotAlertLink], 35);
  OwnShipState.sensorTimeouts[kSensorAutopilotAlertLink] = 2;
  Feed(kSentencesSourceChannel, S("$IIALC,01,01,0,0"));
  EXPECT_EQ(OwnShipState.sensorTimeouts[kSensorAutopilotAlertLink], 35);
  OwnShipState.sensorTimeouts[kSensorAutopilotAlertLink] = 2;
  Feed(kSentencesSourceChannel, S("$IIARC,120000.00,ANZ,18067,2,A"));
  EXPECT_EQ(OwnShipState.sensorTimeouts[kSensorAutopilotAlertLink], 2);
}

TEST_F(AlertSentencesTest, HeartbeatOfTheAlarmPortPeer) {
  Feed(kSentencesAlarmChannel, S("$ALHBT,10.2,A,1") + S("$ALHBT,10.2,A,1"));
  EXPECT_EQ(OwnShipState.sensorTimeouts[kSensorAlertHeartbeat], 21);
  EXPECT_EQ(Take().size(), 2u);
}

TEST_F(AlertSentencesTest, NothingWithoutAnAlertManager) {
  AlarmManagerInstance = nullptr;
  Feed(kSentencesAlarmChannel, S("$BAACK,") + S("$ALHBT,10.2,A,1") + S("$EIACN,120000.00,ANZ,18067,2,A,C"));
  Feed(kSentencesSourceChannel, S("$IIALF,1,1,3,123456.00,B,W,V,ANZ,18067,2,5,0,x") + S("$IIALC,01,01,0,0"));
  EXPECT_TRUE(Take().empty());
  EXPECT_EQ(OwnShipState.sensorTimeouts[kSensorAlarmPortLink], 0);
  EXPECT_EQ(OwnShipState.sensorTimeouts[kSensorAutopilotAlertLink], 0);
}

}  // namespace

namespace {

constexpr int kInsChannel = 3;  // COM4

class InsStatusTest : public AlertSentencesTest {
 protected:
  void SetUp() override {
    AlertSentencesTest::SetUp();
    Settings.ins_port = kInsChannel + 1;
  }
  bool InsLost() {
    auto a = rec_.GetAlert(2038, 1038);
    return a && a->active;
  }
};

TEST_F(InsStatusTest, FirstReportAfterSilenceEndsTheLostAlert) {
  rec_.RaiseAlert(2038, 1038, "");
  const std::string nsr = S("$INNSR,F,V,D,A,N,N,P,A,P,A,W,P,A");
  Feed(kSentencesAlarmChannel, nsr);  // not the INS port
  EXPECT_EQ(NsrStatus.validity, -1);
  Feed(kInsChannel, nsr);
  EXPECT_EQ(NsrStatus.validity, 70);
  EXPECT_FALSE(InsLost());
  // Marks in the record's order: position, SOG/COG, heading, depth, speed
  // through water, speed mode, time.
  EXPECT_EQ(std::string(NsrStatus.marks, 13), "DAPAFVPANNWPA");
  // While valid, a new report leaves a raised alert alone.
  rec_.RaiseAlert(2038, 1038, "");
  Feed(kInsChannel, nsr);
  EXPECT_TRUE(InsLost());
  // A malformed report changes nothing.
  NsrStatus.validity = 0;
  Feed(kInsChannel, S("$INNSR,X,V,D,A,N,N,P,A,P,A,W,P,A"));
  EXPECT_EQ(NsrStatus.validity, 0);
  EXPECT_TRUE(InsLost());
}

TEST_F(InsStatusTest, InsHeartbeat) {
  rec_.RaiseAlert(2038, 1038, "");
  NsrStatus.validity = 0;
  Feed(kInsChannel, S("$INHBT,15.2,A,1"));
  EXPECT_EQ(NsrStatus.heartbeat, 26);  // the interval up to whole seconds, plus 10
  EXPECT_TRUE(InsLost());              // the status is not valid: no clearing
  NsrStatus.heartbeat = 0;
  NsrStatus.validity = 12;
  Feed(kInsChannel, S("$INHBT,15.2,V,2"));
  EXPECT_EQ(NsrStatus.heartbeat, 0);
  Feed(kInsChannel, S("$INHBT,5,A,3"));
  EXPECT_EQ(NsrStatus.heartbeat, 15);
  EXPECT_FALSE(InsLost());
  EXPECT_TRUE(Take().empty());  // the INS port is not the alarm port
  // A port that is both: the INS status and the alarm port's peer.
  Settings.ins_port = kSentencesAlarmChannel + 1;
  NsrStatus.heartbeat = 0;
  Feed(kSentencesAlarmChannel, S("$INHBT,5,A,4"));
  EXPECT_EQ(NsrStatus.heartbeat, 15);
  EXPECT_EQ(Take(), std::vector<std::string>{"HBT 5.0 A 4"});
}

TEST_F(InsStatusTest, InsHeartbeatIntervalUpToADay) {
  struct Case {
    const char* interval;
    int32_t heartbeat;  // 0: refused, the count stays
  };
  const Case cases[] = {
      {"86400", 86410},
      {"86399.5", 86410},
      {"86400.01", 0},
      {"2147483648", 0},  // beyond int: the count had no defined value
      {"99999999999999999999999999999999999999999", 0},  // beyond float
  };
  NsrStatus.validity = 12;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.interval);
    NsrStatus.heartbeat = 0;
    Feed(kInsChannel, S(std::string("$INHBT,") + c.interval + ",A,1"));
    EXPECT_EQ(NsrStatus.heartbeat, c.heartbeat);
  }
}

}  // namespace

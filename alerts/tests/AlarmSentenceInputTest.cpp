// What the alert manager does with incoming alert sentences, and the
// back-up navigator call state the bridge watch alarm output reads.
#include <gtest/gtest.h>

#include "alerts/AlarmManager.h"
#include "shell/GlobalTables.h"
#include "shell/Settings.h"

using namespace kovren;

namespace {

class AlarmSentenceInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Settings = Settings_typ{};
    OwnShipState = OwnShip_typ{};
  }
  void TearDown() override {
    Settings = Settings_typ{};
    OwnShipState = OwnShip_typ{};
  }
  AlarmManager m_;
};

TEST_F(AlarmSentenceInputTest, HeartbeatKeepsTheAlarmPortLinkAlive) {
  struct Case {
    float interval;
    char status;
    int sequence;
    int32_t want;  // heartbeat supervision afterwards
  };
  const Case cases[] = {
      {10.2f, 'A', 1, 21},  // up to the next whole second, plus 10
      {10.2f, 'A', 1, 21},  // the same sequence number again: not taken
      {5.0f, 'A', 2, 15},
      {5.0f, 'V', 3, 15},   // not ready
      {0.0f, 'A', 4, 15},   // no interval
      {5.0f, 'A', 10, 15},  // sequence outside 0..9
      {1e9f, 'A', 5, 86410},  // an interval beyond a day is cut to a day
  };
  OwnShipState.sensorTimeouts[20] = 3;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sequence);
    m_.HandleHeartbeat(c.interval, c.status, c.sequence);
    EXPECT_EQ(OwnShipState.sensorTimeouts[20], c.want);
  }
  EXPECT_TRUE(m_.GetSensorState(20));
}

TEST_F(AlarmSentenceInputTest, AckAcknowledgesOrSilencesByNumber) {
  m_.RaiseAlert(1261, 261, "Off track");
  m_.RaiseAlert(2261, 261, "Off track 2");
  m_.RaiseAlert(1265, 265, "");
  m_.ClearAlert(2261, 261);
  m_.HandleAck(261);
  ASSERT_TRUE(m_.GetAlert(1261, 261));
  EXPECT_TRUE(m_.GetAlert(1261, 261)->acknowledged);
  EXPECT_FALSE(m_.GetAlert(2261, 261));  // rectified and acknowledged: gone
  EXPECT_FALSE(m_.GetAlert(1265, 265)->acknowledged);
  // Without a number nothing happens, unless ACK silences.
  m_.HandleAck(-1);
  EXPECT_FALSE(m_.GetAlert(1265, 265)->silenced);
  Settings.alarm_receive_ack_silence = true;
  m_.HandleAck(-1);
  EXPECT_TRUE(m_.GetAlert(1265, 265)->silenced);
  EXPECT_FALSE(m_.GetAlert(1265, 265)->acknowledged);
  // With remote silencing the number silences.
  m_.RaiseAlert(1266, 266, "");
  Settings.remote_silence = true;
  m_.HandleAck(266);
  EXPECT_TRUE(m_.GetAlert(1266, 266)->silenced);
  EXPECT_FALSE(m_.GetAlert(1266, 266)->acknowledged);
}

TEST_F(AlarmSentenceInputTest, OutsideAlertSourceIsHeardOnlyWithWellFormedFields) {
  m_.HandleAlertReport(3, 1, 0, "0", 'B', 'W', 'V', "ANZ", 18067, 2, 1, 0, "x");  // total 3
  m_.HandleAlertReport(1, 1, 0, "0", 'D', 'W', 'V', "ANZ", 18067, 2, 1, 0, "x");  // category
  m_.HandleAlertReport(1, 1, 0, "0", 'B', 'W', 'V', "ANZ", 3015, 2, 1, 0, "x");   // mnemonic on a standard id
  m_.HandleAlertReport(1, 1, 0, "0", 'B', 'W', 'V', "ANZ", 18067, 2, 0, 0, "x");  // revision 0
  m_.HandleAlertList("");
  m_.HandleCommandRefusal("0", "ANZ", 18067, 2, 'X');
  EXPECT_FALSE(m_.ExternalSourcePresent());
  m_.HandleAlertReport(1, 1, 0, "0", 'B', 'W', 'V', "ANZ", 18067, 2, 1, 0, "x");
  EXPECT_TRUE(m_.ExternalSourcePresent());
  AlarmManager other;
  other.HandleCommandRefusal("120000.00", "ANZ", 18067, 2, 'A');
  EXPECT_TRUE(other.ExternalSourcePresent());
}

TEST_F(AlarmSentenceInputTest, BackupCallStateAndItsReport) {
  EXPECT_FALSE(m_.BackupCallState());
  m_.SetBackupCallState(true);
  EXPECT_TRUE(OwnShipState.bnwasReport);  // a report is due
  EXPECT_FALSE(m_.ReportedBackupCallState());
  EXPECT_TRUE(m_.TakeBackupCallState());
  EXPECT_TRUE(m_.ReportedBackupCallState());
  OwnShipState.bnwasReport = false;
  m_.SetBackupCallState(true);  // no change, no report
  EXPECT_FALSE(OwnShipState.bnwasReport);
  EXPECT_FALSE(m_.TakeWarningRepeatedMark());
  m_.MarkWarningRepeated();
  EXPECT_TRUE(m_.TakeWarningRepeatedMark());
  EXPECT_FALSE(m_.TakeWarningRepeatedMark());
}

}  // namespace

#include <gtest/gtest.h>

#include "testsupport/Pty.h"
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "PtyPorts.h"
#include "SensorTestSupport.h"
#include "platform/util/Event.h"
#include "platform/util/Paths.h"
#include "platform/util/Ticks.h"
#include "sensors/AlertOutputWriters.h"
#include "sensors/OutputThreads.h"
#include "sensors/SerialPorts.h"

using namespace kovren;

namespace {


// Three ports COM1..COM3 on pseudo-terminals.
class SerialOutputTest : public kovren::testing::PtyPortsTest<3> {};

TEST(NmeaChecksumTest, AppendsXorCrLf) {
  char buf[32] = "$HEHDT,123.4,T";
  ASSERT_EQ(std::strlen(buf), 14u);
  EXPECT_EQ(AppendNmeaChecksum(buf), 19);
  unsigned char x = 0;
  for (const char* p = "HEHDT,123.4,T"; *p; ++p) x ^= static_cast<unsigned char>(*p);
  char want[32];
  std::snprintf(want, sizeof want, "$HEHDT,123.4,T*%02X\r\n", x);
  EXPECT_STREQ(buf, want);
  char one[8] = "$";
  EXPECT_EQ(AppendNmeaChecksum(one), 6);
  EXPECT_STREQ(one, "$*00\r\n");
  EXPECT_EQ(WithNmeaChecksum("$HEHDT,123.4,T"), std::string(want));
}

TEST_F(SerialOutputTest, OpenUsesTheBaudCodeAndItsDefinitionForm) {
  Settings.port_baud[1] = 5;  // out of range: 4800, stored back as 1
  ASSERT_TRUE(OpenSerialPort(0));
  EXPECT_EQ(Settings.port_baud[1], 1);
  win::DCB dcb;
  ASSERT_TRUE(SerialPorts[0].handle.GetCommState(dcb));
  EXPECT_EQ(dcb.BaudRate, 4800u);
  EXPECT_TRUE(SerialPorts[0].open);

  Settings.port_baud[2] = 3;
  ASSERT_TRUE(OpenSerialPort(1));
  ASSERT_TRUE(SerialPorts[1].handle.GetCommState(dcb));
  EXPECT_EQ(dcb.BaudRate, 38400u);

  // The monitor forward port runs at the display port's rate.
  Settings.sensor[kEntryMonitorControl].port = 2;
  Settings.monitor_forward_port = 3;
  Settings.port_baud[3] = 1;
  ASSERT_TRUE(OpenSerialPort(2));
  ASSERT_TRUE(SerialPorts[2].handle.GetCommState(dcb));
  EXPECT_EQ(dcb.BaudRate, 38400u);

  EXPECT_EQ(CommDefinitionFor(8, "4800"), "COM9:4800,N,8,1");
  EXPECT_EQ(CommDefinitionFor(9, "9600"), "baud=9600 parity=N data=8 stop=1");
  EXPECT_FALSE(OpenSerialPort(12));
  EXPECT_FALSE(OpenSerialPort(-1));
}

TEST_F(SerialOutputTest, OpenConfiguredPortsByRole) {
  Settings.port_active[1] = true;               // COM1 active
  Settings.fitness_alarm_port = 2;              // COM2 BNWAS in contact mode
  Settings.fitness_alarm_mode = 0;
  Settings.sensor[kEntryControlUnit].port = 3;  // COM3 belongs to the panel driver
  Settings.port_active[3] = true;
  Settings.port_xmit[5] = 1;                    // COM5 does not exist here
  const std::vector<int> failed = OpenConfiguredSerialPorts();
  EXPECT_EQ(failed, std::vector<int>{5});
  EXPECT_TRUE(SerialPorts[0].open);
  EXPECT_TRUE(SerialPorts[1].handle.IsOpen());
  EXPECT_FALSE(SerialPorts[1].open);  // kept for its break line, never read
  EXPECT_FALSE(SerialPorts[2].handle.IsOpen());
  CloseSerialPorts();
  EXPECT_FALSE(SerialPorts[0].handle.IsOpen());
  EXPECT_EQ(NavtexHeardPort, -1);
}

TEST_F(SerialOutputTest, SerialInputReachesTheOwnShip) {
  Entry(kEntryHeading1, 1, 20);
  ASSERT_TRUE(OpenSerialPort(0));
  const std::string s = S("$HEHDT,12.5,T");
  pty_[0].Write(s.substr(0, 7));
  const uint64_t start = util::GetTickCount64();
  while (OwnShipState.heading == 0 && util::GetTickCount64() - start < 30000) {
    ReadSensorInputs();
    if (SentenceCounts[6] == 0 && InputChannels[0].lineLength > 0) pty_[0].Write(s.substr(7));
    util::Sleep(5);
  }
  EXPECT_FLOAT_EQ(OwnShipState.heading, 12.5f);
}

TEST_F(SerialOutputTest, AlarmContactPortAcknowledgesOrSilences) {
  Settings.port_alarm = 0;
  Settings.alarm_com_type = 0;
  ASSERT_TRUE(OpenSerialPort(0));
  int acks = 0;
  InputHooks.acknowledgeAlarms = [&] { ++acks; };
  Alerts().RaiseAlert(1263, 263, "x");  // an alarm
  pty_[0].Write("$GPHDT,1,T*00\r\n");
  const uint64_t start = util::GetTickCount64();
  while (acks == 0 && util::GetTickCount64() - start < 30000) {
    ReadSerialPort(0);
    util::Sleep(5);
  }
  EXPECT_EQ(acks, 1);
  EXPECT_EQ(SentenceCounts[6], 0u);  // no sentences on a contact port
  ReadSerialPort(0);                 // the buffer was emptied: nothing more
  EXPECT_EQ(acks, 1);

  Settings.remote_silence = true;
  pty_[0].Write("x");
  const uint64_t start2 = util::GetTickCount64();
  while (!Alerts().GetAlert(1263, 263)->silenced && util::GetTickCount64() - start2 < 30000) {
    ReadSerialPort(0);
    util::Sleep(5);
  }
  EXPECT_TRUE(Alerts().GetAlert(1263, 263)->silenced);
  EXPECT_EQ(acks, 1);
}

TEST_F(SerialOutputTest, ContactLinesOnAPseudoTerminal) {
  Settings.port_alarm = 0;
  Settings.alarm_com_type = 1;
  ASSERT_TRUE(OpenSerialPort(0));
  SetAlarmPortDtr(true);  // sentence mode: no contact line
  EXPECT_EQ(DtrHoldTicks, 0);
  Settings.alarm_com_type = 0;
  SetAlarmPortDtr(true);  // a pseudo-terminal has no DTR line; the hold still starts
  EXPECT_EQ(DtrHoldTicks, 25);
  SetAlarmPortDtr(false);
  SetPortBreak(0, true);
  SetPortBreak(0, false);
  SetPortBreak(255, true);
  Settings.port_alarm = 255;
  DtrHoldTicks = 0;
  SetAlarmPortDtr(true);
  EXPECT_EQ(DtrHoldTicks, 0);
  // The port still works after the line operations.
  EXPECT_TRUE(WriteSerialPort(0, std::string("ok")));
  EXPECT_EQ(pty_[0].Read(2), "ok");
}

// The fitness alarm's break line goes to its port only while that port
// works by contact lines and is open (its table entry is cleared after
// opening, the handle stays open); the port still writes afterwards.
TEST_F(SerialOutputTest, TheFitnessAlarmBreakGoesToItsOpenContactPortOnly) {
  Settings.fitness_alarm_port = 2;
  Settings.fitness_alarm_mode = 0;
  EXPECT_FALSE(SetFitnessAlarmBreak(true)) << "not open yet";
  Settings.port_active[2] = true;
  EXPECT_TRUE(OpenConfiguredSerialPorts().empty());
  EXPECT_TRUE(SetFitnessAlarmBreak(true));
  EXPECT_TRUE(SetFitnessAlarmBreak(false));
  struct Case {
    int port, mode;
  } refused[] = {{2, 1}, {0, 0}, {13, 0}, {-1, 0}};
  for (const Case& c : refused) {
    Settings.fitness_alarm_port = c.port;
    Settings.fitness_alarm_mode = c.mode;
    EXPECT_FALSE(SetFitnessAlarmBreak(true)) << c.port << "/" << c.mode;
  }
  EXPECT_TRUE(WriteSerialPort(1, std::string("ok")));
  EXPECT_EQ(pty_[1].Read(2), "ok");
  Settings.fitness_alarm_port = 0;
  Settings.port_active[2] = false;
}

TEST_F(SerialOutputTest, AlarmThreadWritesQueuedSentencesExactly) {
  Settings.port_alarm = 1;  // COM2
  Settings.alarm_com_type = 1;
  ASSERT_TRUE(OpenSerialPort(1));
  Alerts().QueueAlarmPortSentence(WithNmeaChecksum("$EIALR,120000,001,A,V,Test"), true);  // before the thread
  ASSERT_EQ(StartAlarmComOutThread(), 1);
  EXPECT_EQ(StartAlarmComOutThread(), 0);
  // Queued before the thread existed: waits for the next signal.
  EXPECT_EQ(pty_[1].Drain(100), "");
  const std::string a = WithNmeaChecksum("$EIALR,120001,002,A,A,Second");
  Alerts().QueueAlarmPortSentence(a, true);
  const std::string first = WithNmeaChecksum("$EIALR,120000,001,A,V,Test");
  EXPECT_EQ(pty_[1].Read(first.size() + a.size()), first + a);
  EXPECT_EQ(first, "$EIALR,120000,001,A,V,Test*6C\r\n");
}

TEST_F(SerialOutputTest, RoundBudgetAndRequeueOrder) {
  Settings.port_alarm = 0;
  Settings.alarm_com_type = 1;
  ASSERT_TRUE(OpenSerialPort(0));
  PublishOutputRoles();
  // Sentences of 100 bytes: 48 fill the budget exactly.
  auto sentence = [](int i) {
    std::string body = "$EIALR,000000," + std::to_string(1000 + i) + ",A,V,";
    body += std::string(100 - 5 - body.size(), 'x');
    std::string s = WithNmeaChecksum(body);
    EXPECT_EQ(s.size(), 100u);
    return s;
  };
  std::string all;
  for (int i = 0; i < 48; ++i) {
    Alerts().QueueAlarmPortSentence(sentence(i), false);
    all += sentence(i);
  }
  char buffer[4800];
  WriteAlarmOutput(buffer, 4800);
  EXPECT_EQ(pty_[0].Read(4800), all);
  std::vector<std::string> left;
  Alerts().TakeAlarmPortSentences(left);
  EXPECT_TRUE(left.empty());

  // One byte more: the last sentence and every later one wait for the next
  // round, in order, behind what was queued meanwhile.
  std::string first;
  for (int i = 0; i < 47; ++i) {
    Alerts().QueueAlarmPortSentence(sentence(i), false);
    first += sentence(i);
  }
  std::string big = sentence(47) + "!";
  Alerts().QueueAlarmPortSentence(big, false);
  Alerts().QueueAlarmPortSentence(sentence(48), false);
  std::vector<std::string> taken;
  Alerts().TakeAlarmPortSentences(taken);
  Alerts().QueueAlarmPortSentence(sentence(49), false);  // arrives while the round runs
  Alerts().RequeueAlarmPortSentences(taken);
  WriteAlarmOutput(buffer, 4800);
  EXPECT_EQ(pty_[0].Read(4800), sentence(49) + first);
  Alerts().TakeAlarmPortSentences(left);
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(left[0], big);
  EXPECT_EQ(left[1], sentence(48));
}

TEST_F(SerialOutputTest, DisabledOutputsDropTheirQueues) {
  Settings.port_alarm = 255;
  Settings.alarm_com_type = 1;
  Settings.vdr_port = 1;
  Settings.ins_port = 2;
  ASSERT_TRUE(OpenSerialPort(0));
  ASSERT_TRUE(OpenSerialPort(1));
  PublishOutputRoles();
  char buffer[4800];
  std::vector<std::string> left;
  Alerts().QueueAlarmPortSentence("$A*00\r\n", false);
  WriteAlarmOutput(buffer, 4800);
  Alerts().TakeAlarmPortSentences(left);
  EXPECT_TRUE(left.empty());
  // VDR and INS need alert type 2.
  Alerts().QueueVdrSentence("$V*00\r\n", false);
  Alerts().QueueInsSentence("$I*00\r\n", false);
  WriteVdrOutput(buffer, 4800);
  WriteInsOutput(buffer, 4800);
  Alerts().TakeVdrSentences(left);
  EXPECT_TRUE(left.empty());
  EXPECT_EQ(pty_[0].Drain(50), "");
  EXPECT_EQ(pty_[1].Drain(50), "");
  Settings.alarm_com_type = 2;
  PublishOutputRoles();
  Alerts().QueueVdrSentence("$V*00\r\n", false);
  Alerts().QueueInsSentence("$I*00\r\n", false);
  WriteVdrOutput(buffer, 4800);
  WriteInsOutput(buffer, 4800);
  EXPECT_EQ(pty_[0].Read(7), "$V*00\r\n");
  EXPECT_EQ(pty_[1].Read(7), "$I*00\r\n");
}

TEST_F(SerialOutputTest, NP5000QueueWaitsWithoutAnAutopilotPort) {
  PublishOutputRoles();
  char buffer[4800];
  Alerts().QueueNP5000Sentence("$P*00\r\n", false);
  WriteNP5000Output(buffer, 4800);
  std::vector<std::string> left;
  Alerts().TakeNP5000Sentences(left);
  EXPECT_EQ(left.size(), 1u);

  Settings.sensor[kEntryTrackControl].port = 3;
  Settings.tc_ap_type = 2;
  ASSERT_TRUE(OpenSerialPort(2));
  StartOutputThreads();
  ASSERT_NE(NP5000ComOutThreadInstance, nullptr);
  Alerts().QueueNP5000Sentence(WithNmeaChecksum("$PANZ,1"), true);
  EXPECT_EQ(pty_[2].Read(12), WithNmeaChecksum("$PANZ,1"));
}

TEST_F(SerialOutputTest, SignalsAndThreadLifecycle) {
  SignalComOut();  // no thread yet: nothing happens
  ASSERT_EQ(StartComOutThread(), 1);
  ASSERT_NE(OutputLock, nullptr);
  const uint64_t before = ComOutThreadInstance->RoundCount();
  SignalComOut();
  const uint64_t start = util::GetTickCount64();
  while (ComOutThreadInstance->RoundCount() == before && util::GetTickCount64() - start < 30000) util::Sleep(2);
  EXPECT_EQ(ComOutThreadInstance->RoundCount(), before + 1);
  // The monitor thread wakes by itself every second.
  ASSERT_EQ(StartMonitorComOutThread(), 1);
  ASSERT_NE(PanelStringLock, nullptr);
  const uint64_t start2 = util::GetTickCount64();
  while (MonitorComOutThreadInstance->RoundCount() == 0 && util::GetTickCount64() - start2 < 30000) util::Sleep(10);
  EXPECT_GE(MonitorComOutThreadInstance->RoundCount(), 1u);
  StopOutputThreads();
  EXPECT_EQ(ComOutThreadInstance, nullptr);
  SignalComOut();
}

}  // namespace

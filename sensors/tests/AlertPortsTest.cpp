// Alert sentences through the real output threads onto pseudo-terminals,
// and alert sentences in through the sentence input: the alarm port (COM1),
// the VDR (COM2), the INS (COM3) and the autopilot, which is the outside
// alert source and the NP5000 port (COM4). Ship time (the wall clock) is
// frozen at 10:20:30.000.
#include <gtest/gtest.h>

#include <cstdlib>

#include "PtyPorts.h"
#include "alerts/AlertSentenceFormat.h"
#include "platform/util/Ticks.h"
#include "sensors/OutputThreads.h"

using namespace kovren;
using kovren::testing::PtyPortsTest;

namespace {

constexpr int64_t kStartWallMs = 1797502830000LL;  // 2026-12-17 10:20:30 UTC
constexpr int kAlarmChannel = 0;
constexpr int kSourceChannel = 3;

class AlertPortsTest : public PtyPortsTest<4> {
 protected:
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    util::FreezeClockAt(kStartWallMs, false);  // the port threads run on real ticks
    PtyPortsTest<4>::SetUp();
    Settings.port_alarm = kAlarmChannel;
    Settings.vdr_port = 2;
    Settings.ins_port = 3;
    Entry(kEntryTrackControl, kSourceChannel + 1);
    for (int n = 1; n <= 4; ++n) OpenPort(n);
  }
  void TearDown() override {
    PtyPortsTest<4>::TearDown();
    util::ReleaseClock();
  }
  void Start(int mode) {
    Settings.alarm_com_type = static_cast<int16_t>(mode);
    Alerts().SetOutputMode(mode);
    PublishOutputRoles();
    ASSERT_EQ(StartAlarmComOutThread(), 1);
    ASSERT_EQ(StartVdrComOutThread(), 1);
    ASSERT_EQ(StartInsComOutThread(), 1);
    ASSERT_EQ(StartNP5000ComOutThread(), 1);
  }
  std::string Read(int n, const std::string& want) { return Pty(n).Read(want.size(), 30000); }
  static std::string A(const std::string& body) { return AppendAlertChecksum(body); }
};

TEST_F(AlertPortsTest, AlfModeReportsListsAndHeartbeats) {
  Start(2);
  Alerts().RaiseAlert(1558, 558, "Seventeen chars!!");
  const std::string alf = "$EIALF,2,1,0,102030.000,B,W,V,KOV,10558,,1,0,Seventeen chars!*54\r\n"
                          "$EIALF,2,2,0,,,,,KOV,10558,,1,0,Seventeen chars!!*2B\r\n";
  EXPECT_EQ(Read(1, alf), alf);
  EXPECT_EQ(Read(2, alf), alf);
  EXPECT_EQ(Read(3, alf), alf);
  Alerts().Tick();
  const std::string alc = A("$EIALC,01,01,00,1,KOV,10558,,1");
  EXPECT_EQ(Read(1, alc + "$EIHBT,28.0,A,0*1B\r\n"), alc + "$EIHBT,28.0,A,0*1B\r\n");
  EXPECT_EQ(Read(2, alc), alc);
  EXPECT_EQ(Read(3, alc + "$EIHBT,28.0,A,0*1B\r\n"), alc + "$EIHBT,28.0,A,0*1B\r\n");
  EXPECT_EQ(Pty(4).Drain(100), "");
}

TEST_F(AlertPortsTest, AcnInIsCarriedOutOrRefused) {
  Start(2);
  Alerts().RaiseAlert(1263, 263, "Pos 1 lost");  // category B alarm
  Alerts().RaiseAlert(1257, 257, "Contour");     // category A alarm
  // Each raise first sends its list entry to the alarm, VDR and INS ports.
  const std::string raised = A("$EIALF,1,1,0,102030.000,B,A,V,KOV,10263,,1,0,Pos 1 lost") +
                             A("$EIALF,1,1,1,102030.000,A,A,V,KOV,10257,,1,0,Contour");
  for (int n : {1, 2, 3}) EXPECT_EQ(Read(n, raised), raised) << "COM" << n;
  Feed(kAlarmChannel, S("$BAACN,102029.000,KOV,10263,,A,C"));
  EXPECT_TRUE(Alerts().GetAlert(1263, 263)->acknowledged);
  const std::string acked = A("$EIALF,1,1,2,102030.000,B,A,A,KOV,10263,,2,0,Pos 1 lost");
  EXPECT_EQ(Read(1, acked), acked);
  Feed(kAlarmChannel, S("$BAACN,102029.000,KOV,10257,,A,C"));
  const std::string arc = A("$EIARC,102030.000,KOV,10257,,A");
  EXPECT_EQ(Read(1, arc), arc);
  EXPECT_EQ(Read(3, acked + arc), acked + arc);
  EXPECT_FALSE(Alerts().GetAlert(1257, 257)->acknowledged);
}

TEST_F(AlertPortsTest, ExternalAlertCommandsGoToTheSource) {
  Start(2);
  Feed(kSourceChannel, S("$IIALF,1,1,0,102029.00,B,W,V,ANZ,18500,1,1,0,Ext warning"));
  ASSERT_EQ(Alerts().Alerts().size(), 1u);
  EXPECT_EQ(Alerts().Alerts()[0].text, "Ext warning");
  Feed(kAlarmChannel, S("$BAACN,102029.000,ANZ,18500,1,A,C"));
  const std::string acn = A("$EIACN,102030.000,ANZ,18500,1,A,C");
  EXPECT_EQ(Read(4, acn), acn);
  EXPECT_FALSE(Alerts().Alerts()[0].acknowledged);
  // The source refuses it: the refusal is passed on to the commander.
  const std::string raised = A("$EIALF,1,1,0,102030.000,B,W,V,ANZ,18500,1,1,0,Ext warning");
  EXPECT_EQ(Read(1, raised), raised);
  EXPECT_EQ(Read(3, raised), raised);
  Feed(kSourceChannel, S("$IIARC,102029.00,ANZ,18500,1,A"));
  const std::string arc = A("$EIARC,102030.000,ANZ,18500,1,A");
  EXPECT_EQ(Read(1, arc), arc);
  // The source then reports it acknowledged; a complete list without it
  // closes it.
  Feed(kSourceChannel, S("$IIALF,1,1,1,102029.00,B,W,A,ANZ,18500,1,2,0,Ext warning"));
  EXPECT_TRUE(Alerts().Alerts()[0].acknowledged);
  Feed(kSourceChannel, S("$IIALC,01,01,00,0"));
  EXPECT_TRUE(Alerts().Alerts().empty());
}

TEST_F(AlertPortsTest, AlrModeBurstsAndAck) {
  Start(1);
  Alerts().Tick();
  EXPECT_EQ(Read(1, "$EIALR,,,V,V,*7F\r\n"), "$EIALR,,,V,V,*7F\r\n");
  Alerts().RaiseAlert(1263, 263, "Pos 1 lost");
  Alerts().Tick();
  const std::string alr = A("$EIALR,102030,263,A,V,Pos 1 lost");
  EXPECT_EQ(Read(1, alr), alr);
  Feed(kAlarmChannel, S("$BAACK,263"));
  EXPECT_TRUE(Alerts().GetAlert(1263, 263)->acknowledged);
  Alerts().Tick();
  const std::string acked = A("$EIALR,102030,263,A,A,Pos 1 lost");
  EXPECT_EQ(Read(1, acked), acked);
  EXPECT_EQ(Pty(2).Drain(100), "");  // nothing to the VDR in ALR mode
}

}  // namespace

// The AIS station's sentences through the sentence input: VDM and VDO with
// their checks and the assembly of multi-sentence messages (interleaved
// groups, a lost part, the time-out), the own station's VDO, and ABK and
// ALR as rate-limited notices.
#include "sensors/AisSentences.h"

#include <gtest/gtest.h>

#include "sensors/tests/TargetSentenceTestSupport.h"

namespace kovren::testing {
namespace {

// A class A position report (type 1, 28 characters) of `mmsi` at (lat, lon).
std::string PositionReport(int32_t mmsi, double latDeg, double lonDeg) {
  PayloadBuilder b;
  b.U(1, 6).U(0, 2).U(static_cast<uint64_t>(mmsi), 30).U(0, 4);
  b.S(-128, 8).U(100, 10).U(1, 1);
  b.S(std::llround(lonDeg * 600000), 28).S(std::llround(latDeg * 600000), 27);
  b.U(900, 12).U(511, 9).U(30, 6).U(0, 2).U(0, 3).U(0, 1).U(0, 19);
  return b.Armoured();
}

std::string Vdm(int total, int number, std::string_view seq, std::string_view payload, std::string_view channel = "A",
                std::string_view fill = "0", std::string_view address = "!AIVDM") {
  return std::string(address) + "," + std::to_string(total) + "," + std::to_string(number) + "," + std::string(seq) +
         "," + std::string(channel) + "," + std::string(payload) + "," + std::string(fill);
}

class AisSentencesTest : public TargetSentenceTest {
 protected:
  void SetUp() override {
    TargetSentenceTest::SetUp();
    OwnShipAt(54.0, 10.0);
    Entry(kEntryAis, 1);
  }
  static int Stored(int32_t mmsi) { return SlotOf(mmsi) >= 0 ? 1 : 0; }
};

// ---------------------------------------------------------------- VDM

TEST_F(AisSentencesTest, VdmSingleSentenceReachesTheTargetTable) {
  EXPECT_EQ(Send(Vdm(1, 1, "", PositionReport(211000001, 54.01, 10.01))), kInputTargetUpdated);
  ASSERT_GE(SlotOf(211000001), 0);
  EXPECT_NEAR(nrm2deg(TargetTable[SlotOf(211000001)].aisDynamic.aisPos.y), 54.01, 1e-6);
  EXPECT_EQ(Timeout(kSensorAis), 180);
}

TEST_F(AisSentencesTest, VdmComesFromTheAisEntryOrAnyInputWithMultiportInput) {
  EXPECT_EQ(Send(Vdm(1, 1, "", PositionReport(211000001, 54.01, 10.01)), 3), 0u);
  EXPECT_EQ(Stored(211000001), 0);
  EXPECT_EQ(Timeout(kSensorAis), -1);
  Settings.ais_multiport_input = true;
  EXPECT_EQ(Send(Vdm(1, 1, "", PositionReport(211000001, 54.01, 10.01)), 3), kInputTargetUpdated);
  EXPECT_EQ(Timeout(kSensorAis), 180);
}

TEST_F(AisSentencesTest, VdmFieldChecks) {
  const std::string p = PositionReport(211000002, 54.01, 10.01);
  struct Case {
    std::string line;
    bool stored;
  };
  const Case cases[] = {
      {Vdm(1, 1, "", p, ""), true},           // channel not given
      {Vdm(1, 1, "3", p, "B"), true},         // identifier in a single sentence
      {Vdm(1, 1, "", p, "2"), true},          // channel as a number
      {Vdm(0, 1, "", p), false},              // total 0
      {Vdm(1, 2, "", p), false},              // number above total
      {Vdm(10, 1, "1", p), false},            // total of two digits
      {Vdm(2, 1, "", p.substr(0, 14)), false},  // a multi-sentence message needs its identifier
      {Vdm(2, 1, "12", p.substr(0, 14)), false},
      {Vdm(1, 1, "", p, "C"), false},         // channel
      {Vdm(1, 1, "", ""), false},             // no payload
      {Vdm(1, 1, "", p + "x"), false},        // not six-bit
      {Vdm(1, 1, "", p, "A", "6"), false},    // fill bits
      {Vdm(1, 1, "", p, "A", ""), false},
      {"!AIVDM,1,1,,A," + p, false},          // five fields
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    InitTargetTable();
    AisAssembly.Reset();
    Send(c.line);
    EXPECT_EQ(Stored(211000002), c.stored ? 1 : 0);
    EXPECT_EQ(AisAssembly.GroupCount(), 0u);  // a refused part is not held either
  }
  InitTargetTable();
  Feed(0, BadSum(Vdm(1, 1, "", p)));
  EXPECT_EQ(Stored(211000002), 0);
}

TEST_F(AisSentencesTest, MultiSentenceMessageIsDecodedWhenItsLastPartArrives) {
  const std::string p = PositionReport(211000003, 54.02, 10.02);
  EXPECT_EQ(Send(Vdm(2, 1, "4", p.substr(0, 14))), 0u);
  EXPECT_EQ(Stored(211000003), 0);
  EXPECT_EQ(AisAssembly.GroupCount(), 1u);
  EXPECT_EQ(Send(Vdm(2, 2, "4", p.substr(14), "A", "0")), kInputTargetUpdated);
  EXPECT_EQ(Stored(211000003), 1);
  EXPECT_EQ(AisAssembly.GroupCount(), 0u);
}

TEST_F(AisSentencesTest, InterleavedGroupsAreEachAssembledWhole) {
  const std::string a = PositionReport(211000011, 54.01, 10.01);
  const std::string b = PositionReport(211000012, 54.02, 10.02);
  const std::string c = PositionReport(211000013, 54.03, 10.03);
  const std::string d = PositionReport(211000014, 54.04, 10.04);
  Settings.ais_multiport_input = true;
  Send(Vdm(2, 1, "1", a.substr(0, 14)));
  Send(Vdm(2, 1, "2", b.substr(0, 14)));
  Send(Vdm(2, 1, "1", d.substr(0, 14)), 2);    // same identifier on another input
  Send(Vdm(1, 1, "", c));                       // a single sentence in between
  Send(Vdm(2, 2, "1", a.substr(14)));
  Send(Vdm(2, 2, "1", d.substr(14)), 2);
  Send(Vdm(2, 2, "2", b.substr(14)));
  EXPECT_EQ(Stored(211000011) + Stored(211000012) + Stored(211000013) + Stored(211000014), 4);
  EXPECT_EQ(AisAssembly.GroupCount(), 0u);
  EXPECT_EQ(AisAssembly.DroppedGroups(), 0u);
}

TEST_F(AisSentencesTest, AGroupThatLostAPartIsNeverCompletedWithTheNextMessage) {
  const std::string a = PositionReport(211000021, 54.01, 10.01);
  const std::string b = PositionReport(211000022, 54.02, 10.02);
  // Three parts each: a loses its third part, b its second.
  Send(Vdm(3, 1, "5", a.substr(0, 10)));
  Send(Vdm(3, 2, "5", a.substr(10, 10)));
  Send(Vdm(3, 1, "5", b.substr(0, 10)));
  EXPECT_EQ(Send(Vdm(3, 3, "5", b.substr(20))), 0u);  // b1 + a2 + b3 would be a wrong message
  EXPECT_EQ(Stored(211000021) + Stored(211000022), 0);
  EXPECT_EQ(TargetTable[0].number, -1);
  EXPECT_EQ(AisAssembly.DroppedGroups(), 1u);
  // The next complete message is taken.
  Send(Vdm(2, 1, "5", b.substr(0, 14)));
  EXPECT_EQ(Send(Vdm(2, 2, "5", b.substr(14))), kInputTargetUpdated);
  EXPECT_EQ(Stored(211000022), 1);
}

TEST_F(AisSentencesTest, APartArrivingAfterTheTimeOutStartsNothing) {
  const std::string a = PositionReport(211000031, 54.01, 10.01);
  Send(Vdm(2, 1, "6", a.substr(0, 14)));
  Advance(encaps_collector::kPartTimeoutMs + 1);
  EXPECT_EQ(Send(Vdm(2, 2, "6", a.substr(14))), 0u);
  EXPECT_EQ(Stored(211000031), 0);
  // Within the time-out the parts join.
  Send(Vdm(2, 1, "6", a.substr(0, 14)));
  Advance(encaps_collector::kPartTimeoutMs - 1);
  EXPECT_EQ(Send(Vdm(2, 2, "6", a.substr(14))), kInputTargetUpdated);
}

TEST_F(AisSentencesTest, AssemblerHoldsABoundedNumberOfGroups) {
  AisSentenceAssembler assembler;
  std::string payload;
  int32_t fill = 0;
  auto part = [](int total, int number, int seq, std::string text) {
    encaps_data d;
    d.total = total;
    d.number = number;
    d.sequenceId = seq;
    d.payload = std::move(text);
    return d;
  };
  const size_t sources = AisSentenceAssembler::kMaxGroups / 10 + 1;
  uint32_t now = 5000;
  for (size_t s = 0; s < sources; ++s)
    for (int seq = 0; seq < 10; ++seq)
      EXPECT_FALSE(assembler.AddPart({kAisFromVdm, static_cast<int>(s), -1}, part(2, 1, seq, "AB"), now++, payload, fill));
  EXPECT_EQ(assembler.GroupCount(), AisSentenceAssembler::kMaxGroups);
  EXPECT_EQ(assembler.DroppedGroups(), sources * 10 - AisSentenceAssembler::kMaxGroups);
  // The first group was replaced: its second part does not complete it.
  EXPECT_FALSE(assembler.AddPart({kAisFromVdm, 0, -1}, part(2, 2, 0, "CD"), now, payload, fill));
  // A recent one completes.
  EXPECT_TRUE(assembler.AddPart({kAisFromVdm, static_cast<int>(sources - 1), -1}, part(2, 2, 9, "CD"), now,
                                payload, fill));
  EXPECT_EQ(payload, "ABCD");
  // Parts the collector refuses.
  EXPECT_FALSE(assembler.AddPart({kAisFromVdm, 0, -1}, part(2, 3, 1, "A"), now, payload, fill));
  EXPECT_FALSE(assembler.AddPart({kAisFromVdm, 0, -1}, part(256, 1, 1, "A"), now, payload, fill));
  EXPECT_FALSE(assembler.AddPart({kAisFromVdm, 0, -1}, part(2, 1, 1, std::string(83, 'A')), now, payload, fill));
}

// ---------------------------------------------------------------- VDO

TEST_F(AisSentencesTest, VdoOfTheOwnStationFeedsThePositionSensorThatChoosesIt) {
  Settings.mmsi = 257000000;
  Entry(kEntryPosition1, 1, 4);
  const std::string own = PositionReport(257000000, 54.5, 10.5);
  EXPECT_EQ(Send(Vdm(1, 1, "", own, "A", "0", "!AIVDO")), kInputPrimaryFix);
  EXPECT_TRUE(OwnAisHeard);
  EXPECT_EQ(OwnAisReport.aisDynamic.mmsi, 257000000);
  EXPECT_EQ(Timeout(kSensorAis), 180);
  EXPECT_EQ(Timeout(kSensorPosition1), 10);
  EXPECT_EQ(ArpaReplyPort, 0);
  // Now that the sensor is heard the next report is its position.
  Send(Vdm(1, 1, "", own, "A", "0", "!AIVDO"));
  EXPECT_NEAR(nrm2deg(PositionSources[0].pos.y), 54.5, 1e-7);
  // The reply port stays the first one.
  Entry(kEntryAis, 2);
  Entry(kEntryPosition1, 2, 4);
  Send(Vdm(1, 1, "", own, "A", "0", "!AIVDO"), 1);
  EXPECT_EQ(ArpaReplyPort, 0);
}

TEST_F(AisSentencesTest, VdoNeedsTheAiTalkerAndIsDecodedOnlyFromTheAisEntry) {
  Settings.mmsi = 257000000;
  const std::string own = PositionReport(257000000, 54.5, 10.5);
  Send(Vdm(1, 1, "", own, "A", "0", "!ABVDO"));
  EXPECT_FALSE(OwnAisHeard);
  EXPECT_EQ(Timeout(kSensorAis), -1);

  Entry(kEntryAis, 2);
  Entry(kEntryHeading1, 1, 23);  // VDO heading on COM1, the AIS elsewhere
  Send(Vdm(1, 1, "", own, "A", "0", "!AIVDO"));
  EXPECT_TRUE(OwnAisHeard);
  EXPECT_EQ(OwnAisReport.aisDynamic.mmsi, 0);

  Entry(kEntryAis, 1);
  Feed(0, BadSum(Vdm(1, 1, "", own, "A", "0", "!AIVDO")));
  EXPECT_EQ(OwnAisReport.aisDynamic.mmsi, 0);
  Send(Vdm(1, 1, "", own, "A", "7", "!AIVDO"));  // fill bits
  EXPECT_EQ(OwnAisReport.aisDynamic.mmsi, 0);
  // VDO groups are not VDM groups.
  Send(Vdm(2, 1, "1", own.substr(0, 14), "A", "0", "!AIVDO"));
  Send(Vdm(2, 2, "1", PositionReport(211000041, 54.01, 10.01).substr(14)));
  EXPECT_EQ(OwnAisReport.aisDynamic.mmsi, 0);
  Send(Vdm(2, 2, "1", own.substr(14), "A", "0", "!AIVDO"));
  EXPECT_EQ(OwnAisReport.aisDynamic.mmsi, 257000000);
}

// ---------------------------------------------------------------- ABK

TEST_F(AisSentencesTest, AbkFailureBecomesANotice) {
  Send("$AIABK,211000001,A,6,1,1");
  ASSERT_NO_FATAL_FAILURE(
      ExpectOneNotice(InputNotice::Kind::kAisMessageFailed, "Send AIS message", "to MMSI 211000001 unsuccessful"));
  EXPECT_EQ(notices_[0].mmsi, 211000001);
  EXPECT_EQ(Timeout(kSensorAis), 180);
  Send("$AIABK,211000001,A,6,1,2");
  EXPECT_EQ(notices_.size(), 2u);
  // Delivered and broadcast acknowledgements say nothing.
  Send("$AIABK,211000001,A,6,1,0");
  Send("$AIABK,,,8,3,3");
  EXPECT_EQ(notices_.size(), 2u);
  // Without a notice hook nothing is shown.
  TargetSentenceLink.showNotice = nullptr;
  Send("$AIABK,211000001,A,6,1,1");
  EXPECT_EQ(notices_.size(), 2u);
}

TEST_F(AisSentencesTest, AbkFieldChecks) {
  const char* bad[] = {
      "$AIABK,21100000,A,6,1,1",    // MMSI of eight digits
      "$AIABK,211000001,C,6,1,1",   // channel
      "$AIABK,211000001,A,,1,1",    // no message ID
      "$AIABK,,A,6,1,1",            // addressed message without MMSI
      "$AIABK,211000001,,7,1,1",    // acknowledgement of an addressed binary message without channel
      "$AIABK,211000001,A,6,5,1",   // sequence number of an addressed message
      "$AIABK,,,8,,1",              // broadcast binary without sequence number
      "$AIABK,211000001,A,15,1,1",  // interrogation with a sequence number
      "$AIABK,211000001,A,6,1,6",   // acknowledgement type
      "$AIABK,211000001,A,6,1",     // four fields
  };
  for (const char* line : bad) {
    SCOPED_TRACE(line);
    Send(line);
  }
  Feed(0, BadSum("$AIABK,211000001,A,6,1,1"));
  Send("$AIABK,211000001,A,6,1,1", 2);  // not the AIS entry
  EXPECT_TRUE(notices_.empty());
}

TEST_F(AisSentencesTest, AbkNoticesAreRateLimited) {
  for (int i = 0; i < kNoticeBurst + 4; ++i) Send("$AIABK,211000001,A,6,1,1");
  EXPECT_EQ(notices_.size(), static_cast<size_t>(kNoticeBurst));
  Advance(kNoticeIntervalMs - 1);
  Send("$AIABK,211000001,A,6,1,1");
  EXPECT_EQ(notices_.size(), static_cast<size_t>(kNoticeBurst));
  Advance(1);
  Send("$AIABK,211000005,A,6,1,1");
  ASSERT_EQ(notices_.size(), static_cast<size_t>(kNoticeBurst) + 1);
  EXPECT_EQ(notices_.back().mmsi, 211000005);
  EXPECT_EQ(notices_.back().heldBack, 5);
}

// ---------------------------------------------------------------- ALR

TEST_F(AisSentencesTest, AisAlarmIsShownOnceUntilConfirmed) {
  Send("$AIALR,123456.00,001,A,V,AIS: Tx malfunction");
  ASSERT_NO_FATAL_FAILURE(
      ExpectOneNotice(InputNotice::Kind::kAisAlarm, "ALARM -- ALARM -- ALARM -- ALARM", "AIS: Tx malfunction"));
  EXPECT_EQ(notices_[0].alarmNumber, 1);
  EXPECT_TRUE(AisAlarmShown());
  EXPECT_EQ(ShownAisAlarmNumber(), 1);
  EXPECT_EQ(Timeout(kSensorAis), 180);
  // While it is shown another alarm changes nothing.
  Send("$AIALR,123457.00,002,A,V,AIS: Antenna VSWR exceeds limit");
  EXPECT_EQ(notices_.size(), 1u);
  EXPECT_EQ(ShownAisAlarmNumber(), 1);
  ConfirmAisAlarm();
  Send("$AIALR,123458.00,002,A,V,AIS: Antenna VSWR exceeds limit");
  ASSERT_EQ(notices_.size(), 2u);
  EXPECT_EQ(ShownAisAlarmNumber(), 2);
}

TEST_F(AisSentencesTest, OnlyAnUnacknowledgedActiveAlarmOfTheWatchedStationIsShown) {
  struct Case {
    const char* name;
    std::string line;
    bool watch;
    int channel;
  };
  const Case cases[] = {
      {"acknowledged", S("$AIALR,123456.00,001,A,A,AIS: Tx malfunction"), true, 0},
      {"not active", S("$AIALR,123456.00,001,V,V,AIS: Tx malfunction"), true, 0},
      {"watch off", S("$AIALR,123456.00,001,A,V,AIS: Tx malfunction"), false, 0},
      {"network input", S("$AIALR,123456.00,001,A,V,AIS: Tx malfunction"), true, 12},
      {"alarm number of one digit", S("$AIALR,123456.00,1,A,V,AIS: Tx malfunction"), true, 0},
      {"condition", S("$AIALR,123456.00,001,X,V,AIS: Tx malfunction"), true, 0},
      {"time", S("$AIALR,253456.00,001,A,V,AIS: Tx malfunction"), true, 0},
      {"four fields", S("$AIALR,123456.00,001,A,V"), true, 0},
      {"checksum", BadSum("$AIALR,123456.00,001,A,V,AIS: Tx malfunction"), true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Entry(kEntryAis, c.channel + 1);
    Settings.ais_alarm_watch = c.watch;
    Feed(c.channel, c.line);
    EXPECT_TRUE(notices_.empty());
    EXPECT_FALSE(AisAlarmShown());
  }
}

TEST_F(AisSentencesTest, AisAlarmNoticesAreRateLimited) {
  for (int i = 0; i < kNoticeBurst + 2; ++i) {
    Send("$AIALR,123456.00,001,A,V,AIS: Tx malfunction");
    ConfirmAisAlarm();
  }
  EXPECT_EQ(notices_.size(), static_cast<size_t>(kNoticeBurst));
  // A held-back alarm is not marked as shown, so it can come again later.
  Send("$AIALR,123456.00,001,A,V,AIS: Tx malfunction");
  EXPECT_FALSE(AisAlarmShown());
  Advance(kNoticeIntervalMs);
  Send("$AIALR,123456.00,001,A,V,AIS: Tx malfunction");
  EXPECT_TRUE(AisAlarmShown());
  EXPECT_EQ(notices_.back().heldBack, 3);
}

TEST(NoticeRateLimiterTest, BurstThenOnePerInterval) {
  NoticeRateLimiter limit(3, 1000);
  int held = -1;
  const uint32_t t0 = 0xFFFFFE00u;  // the tick count wraps during the test
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(limit.Allow(t0, held));
  EXPECT_EQ(held, 0);
  EXPECT_FALSE(limit.Allow(t0 + 999, held));
  EXPECT_EQ(limit.HeldBack(), 1);
  EXPECT_TRUE(limit.Allow(t0 + 1000, held));
  EXPECT_EQ(held, 1);
  EXPECT_FALSE(limit.Allow(t0 + 1500, held));
  EXPECT_TRUE(limit.Allow(t0 + 2000, held));
  // A long quiet time refills the burst, never more.
  const uint32_t later = t0 + 100000;
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(limit.Allow(later, held));
  EXPECT_FALSE(limit.Allow(later, held));
  limit.Reset();
  EXPECT_EQ(limit.HeldBack(), 0);
  EXPECT_TRUE(limit.Allow(later, held));
}

}  // namespace
}  // namespace kovren::testing

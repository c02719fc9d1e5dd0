#include "sensors/FieldParsers.h"

#include <gtest/gtest.h>

#include "sensors/SixBitPayload.h"
#include "sensors/tests/TargetTestSupport.h"

namespace kovren::testing {
namespace {

class FieldParsersTest : public TargetTest {
 protected:
  void SetUp() override {
    TargetTest::SetUp();
    OwnShipAt(54.0, 10.0);
    OwnShipState.radarAntenna1 = OwnShipState.radarAntenna2 = Point(54.0, 10.0);
  }
};

struct LineCase {
  const char* line;
  bool accepted;
};

// ---------------------------------------------------------------- OSD

TEST_F(FieldParsersTest, OsdFieldChecks) {
  const LineCase cases[] = {
      {"$RAOSD,035.5,A,036.0,B,12.5,W,010.0,1.5,N", true},
      {"$RAOSD,,,,,,,,,", true},                      // all empty: references 'N'
      {"$RAOSD,035.5,,036.0,B,12.5,W,,,N", false},    // heading without status
      {"$RAOSD,,A,,,,,,,", false},                    // status without heading
      {"$RAOSD,360.0,A,,,,,,,", false},               // heading 360
      {"$RAOSD,035.5,X,,,,,,,", false},               // status not A/V
      {"$RAOSD,,,036.0,,,,,,", false},                // course without reference
      {"$RAOSD,,,036.0,Q,,,,,", false},               // unknown reference
      {"$RAOSD,,,,,-1.0,W,,,N", false},               // negative speed
      {"$RAOSD,,,,,12.5,W,,,", false},                // speed without units
      {"$RAOSD,,,,,,,,,N", false},                    // units without speed or drift
      {"$RAOSD,,,,,,,,1.0,K", true},                  // drift alone takes units
      {"$RAOSD,,,,,,,,", false},                      // eight fields
      {"$RAOSD,,,,,,,,,,EXTRA", true},                // fields beyond nine are ignored
      {"$RAOSD,035.5,A,036.0,B,12.5,W,010.0,1.5,N,XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX", false},  // beyond 77 characters
      {"$RAOSD,03*.5,A,,,,,,,", false},               // reserved character
      // Values are stored as floats: one a float cannot hold is refused.
      {"$RAOSD,,,,,9999999999999999999999999999999999999999,W,,,N", false},
      {"$RAOSD,,,,,,,010.0,9999999999999999999999999999999999999999,N", false},
      {"$RAOSD,,,,,99999999999999999999999999999999999999,W,,,N", true},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.line);
    RadarInputState[0] = RadarInputState_typ{};
    EXPECT_EQ(ParseOsdSentence(0, c.line), c.accepted);
    EXPECT_EQ(RadarInputState[0].osdLife, c.accepted ? 5 : 0);
  }
  EXPECT_FALSE(ParseOsdSentence(2, "$RAOSD,,,,,,,,,"));
  EXPECT_FALSE(ParseOsdSentence(0, std::string_view()));
}

TEST_F(FieldParsersTest, OsdStoresWhatWasGiven) {
  ASSERT_TRUE(ParseOsdSentence(1, "$RAOSD,035.5,A,036.0,B,18.52,W,010.0,1.852,K"));
  const RadarInputState_typ& r = RadarInputState[1];
  EXPECT_FLOAT_EQ(r.heading, 35.5f);
  EXPECT_EQ(r.headingValid, 1);
  EXPECT_FLOAT_EQ(r.course, 36.0f);
  EXPECT_EQ(r.courseRef, 'B');
  EXPECT_NEAR(r.speed, 10.0, 1e-4);
  EXPECT_EQ(r.speedRef, 'W');
  EXPECT_FLOAT_EQ(r.set, 10.0f);
  EXPECT_NEAR(r.drift, 1.0, 1e-5);
  EXPECT_EQ(r.setDriftValid, 1);
  ASSERT_TRUE(ParseOsdSentence(1, "$RAOSD,035.5,V,,,,,010.0,,"));
  EXPECT_EQ(r.headingValid, 0);
  EXPECT_EQ(r.courseRef, 'N');
  EXPECT_EQ(r.speedRef, 'N');
  EXPECT_EQ(r.setDriftValid, 0);
  // The OSD life runs out after five ticks and takes the validity with it.
  ASSERT_TRUE(ParseOsdSentence(1, "$RAOSD,035.5,A,036.0,B,12.5,W,010.0,1.5,N"));
  for (int i = 0; i < 4; ++i) CountDownRadarInputLives();
  EXPECT_EQ(r.headingValid, 1);
  CountDownRadarInputLives();
  EXPECT_EQ(r.osdLife, 0);
  EXPECT_EQ(r.headingValid, 0);
  EXPECT_EQ(r.courseRef, 'N');
  EXPECT_EQ(r.speedRef, 'N');
  EXPECT_EQ(r.setDriftValid, 0);
}

// ---------------------------------------------------------------- TTM

TEST_F(FieldParsersTest, TtmFieldChecks) {
  const LineCase cases[] = {
      {"$RATTM,01,1.5,045.0,T,10.0,090.0,T,0.5,10.0,N,SHIP,T,,123456.00,A", true},
      {"$RATTM,02,,,,,,,,,,,L,,,", true},                          // lost without a position (no such target)
      {"$RATTM,03,1.5,,,,,,,,N,,T,,,", false},                     // distance without bearing
      {"$RATTM,04,,045.0,T,,,,,,,,T,,,", false},                   // bearing without distance
      {"$RATTM,05,,,,,,,,,,,T,,,", false},                         // tracked without a position
      {"$RATTM,100,1.5,045.0,T,,,,,,N,,T,,,", false},              // target number 100
      {"$RATTM,0001,1.5,045.0,T,,,,,,N,,T,,,", false},             // four digits
      {"$RATTM,06,1.5,045.0,T,,,,,,N,,,,,", false},                // no status
      {"$RATTM,07,1.5,045.0,X,,,,,,N,,T,,,", false},               // bearing reference
      {"$RATTM,08,1.5,045.0,T,,,,,,,,T,,,", false},                // no units with a distance
      {"$RATTM,09,1.5,045.0,T,,,,,-3.5,N,,T,,,", true},            // negative TCPA
      {"$RATTM,10,1.5,045.0,T,,,,-0.5,,N,,T,,,", false},           // negative CPA
      {"$RATTM,11,1.5,045.0,T,,,,,,N,,T,X,,", false},              // reference target not R
      {"$RATTM,12,1.5,045.0,T,,,,,,N,,T,,240000,", false},         // hour 24
      {"$RATTM,13,1.5,045.0,T,,,,,,N,,T,,2359,", false},           // short time
      {"$RATTM,14,1.5,045.0,T,,,,,,N,,T,,235960,", false},         // second 60
      {"$RATTM,15,1.5,045.0,T,,,,,,N,,T,,235959.5,", true},
      {"$RATTM,16,1.5,045.0,T,,,,,,N,,T,,,X", false},              // acquisition type
      {"$RATTM,17,1.5,045.0,T,,,,,,N,,T,,", false},                // fourteen fields
      // Distance, speed, CPA and TCPA are stored as floats: beyond the float
      // range they are refused (a relative speed of infinity gave no course).
      {"$RATTM,18,9999999999999999999999999999999999999999,045.0,T,,,,,,N,,T,,,", false},
      {"$RATTM,19,1,0,T,999999999999999999999999999999999999999,0,R,,,N,,T,,,", false},
      {"$RATTM,20,1.5,045.0,T,,,,,-9999999999999999999999999999999999999999,N,,T,,,", false},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.line);
    RadarInputState[0].ttmLife = 0;
    const int result = ParseTtmSentence(0, 1000, c.line);
    // A passing sentence renews the radar's TTM life; a lost report of an
    // unknown target stores nothing.
    EXPECT_EQ(RadarInputState[0].ttmLife, c.accepted ? 10 : 0);
    EXPECT_EQ(result, c.accepted && std::string_view(c.line).find(",L,") == std::string_view::npos ? 2 : 0);
  }
}

TEST_F(FieldParsersTest, TtmStoresTheTargetInNauticalMiles) {
  ASSERT_EQ(ParseTtmSentence(0, 1000, "$RATTM,21,1.852,045.0,T,18.52,090.0,T,0.926,7.5,K,SHORT,Q,R,,M"), 2);
  EXPECT_NEAR(lastReport.distance, 1.0, 1e-6);
  EXPECT_NEAR(lastReport.speed, 10.0, 1e-5);
  EXPECT_NEAR(lastReport.cpa, 0.5, 1e-6);
  EXPECT_FLOAT_EQ(lastReport.tcpa, 7.5f);
  EXPECT_EQ(lastReport.referenceTarget, 1);
  EXPECT_EQ(lastReport.acquisition, 'M');
  EXPECT_EQ(RadarInputState[0].ttmLife, 10);
  const Arpa_typ& t = TargetTable[SlotOf(1021)];
  EXPECT_NEAR(t.range, 1.0, 1e-4);
  EXPECT_EQ(t.status, 'Q');
  // A name beyond 32 characters is cut; the record holds 31 and its end mark.
  ASSERT_EQ(ParseTtmSentence(0, 1000, "$RATTM,23,1.0,045.0,T,,,,,,N,ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789,T,,,"), 2);
  EXPECT_EQ(std::string(lastReport.name), "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345");
  EXPECT_EQ(std::string(TargetTable[SlotOf(1023)].text), "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234");
  // Statute miles; a missing value stays missing whatever the unit.
  ASSERT_EQ(ParseTtmSentence(1, 3000, "$RATTM,22,1.0,045.0,T,,,,,,S,,T,,,"), 2);
  EXPECT_NEAR(lastReport.distance, 0.8689762, 1e-6);
  EXPECT_GE(lastReport.speed, 1023);
  EXPECT_GE(lastReport.cpa, 1023);
  EXPECT_EQ(lastReport.bearingRef, 'T');
  EXPECT_EQ(lastReport.courseRef, 'U');
  EXPECT_EQ(SlotOf(3022) >= 0, true);
}

TEST_F(FieldParsersTest, TtmInTtdModeUsesTheLabelledNumber) {
  TargetConnector.ttdMode = 1;
  EXPECT_EQ(ParseTtmSentence(0, 1000, "$RATTM,31,1.0,045.0,T,,,,,,N,,T,,,"), 0);
  EXPECT_EQ(RadarInputState[0].ttmLife, 10);  // the radar was heard
  ASSERT_EQ(ParseTlbSentence(0, 1000, "$RATLB,512,31"), 0);
  EXPECT_EQ(ParseTtmSentence(0, 1000, "$RATTM,31,1.0,045.0,T,,,,,,N,,T,,,"), 2);
  EXPECT_GE(SlotOf(1512), 0);
  EXPECT_EQ(SlotOf(1031), -1);
}

// ---------------------------------------------------------------- TLB

TEST_F(FieldParsersTest, TlbLabelsApplyOnlyWhenTheWholeSentencePasses) {
  TargetConnector.ttdMode = 1;
  ASSERT_EQ(ParseTtmSentence(0, 1000, "$RATTM,01,1.0,045.0,T,,,,,,N,,T,,,"), 0);  // no mapping yet
  TargetConnector.ttdMode = 0;
  ASSERT_EQ(ParseTtmSentence(0, 1000, "$RATTM,01,1.0,045.0,T,,,,,,N,,T,,,"), 2);
  ASSERT_EQ(ParseTtmSentence(0, 1000, "$RATTM,02,1.0,135.0,T,,,,,,N,,T,,,"), 2);
  TargetConnector.ttdMode = 1;
  const int s1 = SlotOf(1001), s2 = SlotOf(1002);

  // Three fields: nothing at all.
  ParseTlbSentence(0, 1000, "$RATLB,1,BOAT,2");
  EXPECT_STREQ(TargetTable[s1].text, "");
  // A bad number later in the sentence discards the earlier labels too.
  ParseTlbSentence(0, 1000, "$RATLB,1,BOAT,X2,OTHER");
  EXPECT_STREQ(TargetTable[s1].text, "");
  // Text, MMSI, "MMSI=" forms and a TTM number.
  ParseTlbSentence(0, 1000, "$RATLB,1,BOAT,2,211000001,3,07");
  EXPECT_STREQ(TargetTable[s1].text, "BOAT");
  EXPECT_EQ(TargetTable[s2].aisStatic.staticMmsi, 211000001);
  EXPECT_EQ(TargetConnector.TtdNumberForTtm(0, 7), 1003);
  ParseTlbSentence(0, 1000, "$RATLB,2,MMSI=211000002");
  EXPECT_EQ(TargetTable[s2].aisStatic.staticMmsi, 211000002);
  ParseTlbSentence(0, 1000, "$RATLB,2,MMSI=NONE");
  EXPECT_EQ(TargetTable[s2].aisStatic.staticMmsi, 0);
  // An empty label forgets the TTM mapping of that target and its link.
  ParseTlbSentence(0, 1000, "$RATLB,2,211000003");
  TargetTable[s2].acquisition = 'A';
  ParseTlbSentence(0, 1000, "$RATLB,3,,2,");
  EXPECT_EQ(TargetConnector.TtdNumberForTtm(0, 7), -1);
  EXPECT_EQ(TargetTable[s2].aisStatic.staticMmsi, 0);
  EXPECT_EQ(TargetTable[s2].acquisition, 'N');
  // Outside TTD mode TLB is ignored.
  TargetConnector.ttdMode = 0;
  ParseTlbSentence(0, 1000, "$RATLB,1,OTHER");
  EXPECT_STREQ(TargetTable[s1].text, "BOAT");
  // Number range.
  TargetConnector.ttdMode = 1;
  ParseTlbSentence(0, 1000, "$RATLB,10000,11");
  EXPECT_EQ(TargetConnector.TtdNumberForTtm(0, 11), -1);
  ParseTlbSentence(0, 1000, "$RATLB,9999,11");
  EXPECT_EQ(TargetConnector.TtdNumberForTtm(0, 11), 10999);
}

// The own ship's AIS slot (2000) is no target: a label for a number that
// only that slot carries reaches nothing.
TEST_F(FieldParsersTest, TlbLabelsNeverReachTheOwnShipsAisSlot) {
  TargetConnector.ttdMode = 1;
  Arpa_typ& own = TargetTable[kOwnAisSlot];
  own.number = 1004;
  own.kind = kTargetKindRadar;
  ParseTlbSentence(0, 1000, "$RATLB,4,BOAT");
  EXPECT_STREQ(own.text, "");
  own = Arpa_typ{};
}

// ---------------------------------------------------------------- TTD

// One type-0 TTD record (90 bits).
PayloadBuilder& TtdRecord(PayloadBuilder& b, int number, int bearing10, int speed10, int course10, int heading10,
                          int status, int distance100, int speedMode = 0, int stabilisation = 0, int corr = 0,
                          int operationMode = 0) {
  b.U(0, 2).U(static_cast<uint64_t>(number), 10).U(static_cast<uint64_t>(bearing10), 12).U(static_cast<uint64_t>(speed10), 12);
  b.U(static_cast<uint64_t>(course10), 12).U(static_cast<uint64_t>(heading10), 12).U(static_cast<uint64_t>(status), 3);
  b.U(static_cast<uint64_t>(operationMode), 1).U(static_cast<uint64_t>(distance100), 14);
  b.U(static_cast<uint64_t>(speedMode), 1).U(static_cast<uint64_t>(stabilisation), 1).U(0, 2).U(static_cast<uint64_t>(corr), 8);
  return b;
}

std::string TtdLine(const std::string& total, const std::string& number, const std::string& seq,
                    const std::string& payload, int fill = 0) {
  return "$RATTD," + total + "," + number + "," + seq + "," + payload + "," + std::to_string(fill);
}

TEST_F(FieldParsersTest, TtdFieldChecks) {
  TargetConnector.ttdMode = 1;
  PayloadBuilder b;
  TtdRecord(b, 5, 450, 100, 900, 1200, 4, 250);
  const std::string p = b.Armoured();
  ASSERT_EQ(p.size(), 15u);
  const struct {
    std::string line;
    int result;
  } cases[] = {
      {TtdLine("01", "01", "", p), 2},
      {TtdLine("1", "01", "", p), 0},          // total of one character
      {TtdLine("01", "02", "", p), 0},         // number above total
      {TtdLine("00", "00", "", p), 0},
      {TtdLine("0a", "01", "", p), 0},         // lower-case hex
      {TtdLine("02", "01", "", p), 0},         // a multi-part message needs its identifier
      {TtdLine("01", "01", "", p, 6), 0},      // fill bits
      {TtdLine("01", "01", "", p + "!"), 0},   // not six-bit
      {TtdLine("01", "01", "", ""), 0},
      {TtdLine("01", "01", "12", p), 0},       // identifier of two digits
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(ParseTtdSentence(0, 1000, c.line), c.result);
  }
  TargetConnector.ttdMode = 0;
  EXPECT_EQ(ParseTtdSentence(0, 1000, TtdLine("01", "01", "", p)), 0);
}

TEST_F(FieldParsersTest, TtdRecordDecoding) {
  TargetConnector.ttdMode = 1;
  RadarInputState[0].ttmLife = 10;
  PayloadBuilder b;
  TtdRecord(b, 5, 450, 100, 900, 1200, 7, 250, 0, 1, 33, 1);
  ASSERT_EQ(ParseTtdSentence(0, 2000, TtdLine("01", "01", "", b.Armoured())), 2);
  EXPECT_EQ(RadarInputState[0].ttdLife, 10);
  const Arpa_typ& t = TargetTable[SlotOf(2005)];
  EXPECT_NEAR(t.range, 2.5, 1e-3);
  EXPECT_NEAR(t.bearing, 45, 1e-3);
  EXPECT_FLOAT_EQ(t.sog, 10);
  EXPECT_FLOAT_EQ(t.cog, 90);
  EXPECT_EQ(t.aisDynamic.headingRaw, 1200);
  EXPECT_EQ(t.aisDynamic.channel, 33);
  EXPECT_EQ(t.status, 'T');
  EXPECT_EQ(t.radarFlags & (kRadarFlagFedByTtd | kRadarFlagCpaAlarm | kRadarFlagCpaAcknowledged |
                            kRadarFlagTestTarget | kRadarFlagSpeedThroughWater | kRadarFlagCourseThroughWater),
            kRadarFlagFedByTtd | kRadarFlagCpaAlarm | kRadarFlagCpaAcknowledged | kRadarFlagTestTarget |
                kRadarFlagSpeedThroughWater | kRadarFlagCourseThroughWater);

  struct Case {
    int number, bearing, course, heading, status, distance;
    int result;
    char stored;
  };
  const Case cases[] = {
      {0, 450, 900, 1200, 4, 250, 0, 0},        // number 0
      {6, 3600, 900, 1200, 4, 250, 0, 0},       // bearing 360
      {7, 4095, 900, 1200, 4, 250, 0, 0},       // no bearing on a tracked target
      {8, 450, 3700, 1200, 4, 250, 0, 0},       // course out of range
      {9, 450, 900, 1200, 3, 250, 0, 0},        // status 3
      {10, 450, 900, 1200, 4, 16383, 0, 0},     // no distance on a tracked target
      {11, 450, 900, 4095, 1, 250, 2, 'Q'},     // acquiring without heading
      {12, 450, 900, 1200, 1, 250, 2, 'T'},     // acquiring with heading
      {13, 450, 4095, 4000, 6, 250, 2, 'T'},    // heading unchecked, no course
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    PayloadBuilder r;
    TtdRecord(r, c.number, c.bearing, 100, c.course, c.heading, c.status, c.distance);
    EXPECT_EQ(ParseTtdSentence(0, 1000, TtdLine("01", "01", "", r.Armoured())), c.result);
    if (c.result) {
      EXPECT_EQ(TargetTable[SlotOf(1000 + c.number)].status, c.stored);
    }
  }
  EXPECT_TRUE(TargetTable[SlotOf(1012)].radarFlags & kRadarFlagAcquiringWithHeading);
  EXPECT_GE(TargetTable[SlotOf(1013)].cog, 1023);
}

TEST_F(FieldParsersTest, TtdPayloadWalk) {
  TargetConnector.ttdMode = 1;
  // A type-1 record (42 bits) is skipped, two targets are taken.
  PayloadBuilder b;
  TtdRecord(b, 21, 100, 10, 10, 10, 4, 100);
  b.U(1, 2).U(0, 40);
  TtdRecord(b, 22, 200, 10, 10, 10, 4, 100);
  EXPECT_EQ(DecodeTtdPayload(0, 1000, b.Armoured()), 2);
  EXPECT_GE(SlotOf(1021), 0);
  EXPECT_GE(SlotOf(1022), 0);
  // A first record of type 2 ends the walk at once.
  PayloadBuilder c;
  c.U(2, 2).U(0, 88);
  TtdRecord(c, 23, 100, 10, 10, 10, 4, 100);
  EXPECT_EQ(DecodeTtdPayload(0, 1000, c.Armoured()), 0);
  EXPECT_EQ(SlotOf(1023), -1);
  // A record cut short is not read.
  PayloadBuilder d;
  TtdRecord(d, 24, 100, 10, 10, 10, 4, 100);
  EXPECT_EQ(DecodeTtdPayload(0, 1000, d.Armoured().substr(0, 14)), 0);
}

TEST_F(FieldParsersTest, MultiSentenceTtdAssembly) {
  TargetConnector.ttdMode = 1;
  PayloadBuilder b;
  TtdRecord(b, 31, 100, 10, 10, 10, 4, 100);
  TtdRecord(b, 32, 200, 10, 10, 10, 4, 100);
  TtdRecord(b, 33, 300, 10, 10, 10, 4, 100);
  TtdRecord(b, 34, 400, 10, 10, 10, 4, 100);
  const std::string p = b.Armoured();  // 60 characters
  ASSERT_EQ(p.size(), 60u);
  const std::string first = p.substr(0, 30), second = p.substr(30);
  // The second part first: decoded when the first arrives.
  EXPECT_EQ(ParseTtdSentence(0, 1000, TtdLine("02", "02", "3", second)), 0);
  EXPECT_EQ(ParseTtdSentence(0, 1000, TtdLine("02", "01", "3", first)), 2);
  for (int n = 31; n <= 34; ++n) EXPECT_GE(SlotOf(1000 + n), 0) << n;
  // A completed message leaves nothing behind: a later group of the same
  // identifier is not joined with its parts.
  EXPECT_EQ(TtdCollectors[0].PartCount(), 0u);
  EXPECT_EQ(ParseTtdSentence(0, 1000, TtdLine("02", "01", "3", first)), 0);
  // A part of a new identifier discards the unfinished message.
  EXPECT_EQ(ParseTtdSentence(0, 1000, TtdLine("02", "02", "4", second)), 0);
  EXPECT_EQ(ParseTtdSentence(0, 1000, TtdLine("02", "02", "3", second)), 0);
  EXPECT_EQ(TtdCollectors[0].CurrentSequenceId(), 3);
  EXPECT_EQ(TtdCollectors[0].PartCount(), 1u);
}

// ---------------------------------------------------------------- NSR, HBT, RRT

TEST_F(FieldParsersTest, NsrFieldChecks) {
  const LineCase cases[] = {
      {"$INNSR,P,A,F,V,D,N,P,A,F,V,W,P,A", true},
      {"$INNSR,P,A,F,V,D,N,P,A,F,V,E,N,N", true},
      {"$INNSR,A,A,F,V,D,N,P,A,F,V,W,P,A", false},   // field 1 not PFDN
      {"$INNSR,P,P,F,V,D,N,P,A,F,V,W,P,A", false},   // field 2 not AVN
      {"$INNSR,P,A,F,V,D,N,P,A,F,V,X,P,A", false},   // field 11 not WEMN
      {"$INNSR,P,A,F,V,D,N,P,A,F,V,W,P,P", false},   // field 13 not AVN
      {"$INNSR,P,A,F,V,D,N,P,A,F,V,W,PP,A", false},  // two characters
      {"$INNSR,P,A,F,V,D,N,P,A,F,V,W,P,", false},    // empty field
      {"$INNSR,P,A,F,V,D,N,P,A,F,V,W,P", false},     // twelve fields
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.line);
    NsrStatus_typ r;
    r.heartbeat = 17;
    EXPECT_EQ(ParseNsrSentence(c.line, r), c.accepted);
    EXPECT_EQ(r.validity, c.accepted ? 70 : -1);
    EXPECT_EQ(r.heartbeat, 17);
  }
  NsrStatus_typ r;
  ASSERT_TRUE(ParseNsrSentence("$INNSR,1,2,3,4,5,6,7,8,9,A,W,P,N", r) == false);
  ASSERT_TRUE(ParseNsrSentence("$INNSR,P,A,F,V,D,N,P,V,F,A,M,D,V", r));
  EXPECT_EQ(std::string(r.marks, 13), "FVPVPAFADNMDV");
}

TEST_F(FieldParsersTest, HbtFields) {
  char status = '?';
  float interval = -1;
  EXPECT_TRUE(ParseHbtSentence("$ALHBT,7.2,A,3", status, interval));
  EXPECT_EQ(status, 'A');
  EXPECT_FLOAT_EQ(interval, 8);
  status = '?';
  interval = -1;
  EXPECT_TRUE(ParseHbtSentence("$ALHBT,,,", status, interval));
  EXPECT_EQ(status, '?');
  EXPECT_FLOAT_EQ(interval, -1);
  struct IntervalCase {
    const char* field;
    bool accepted;
    float interval;
  };
  const IntervalCase intervals[] = {
      {"0", true, 0},
      {"86400", true, 86400},
      {"86399.2", true, 86400},
      {"86400.5", false, 0},
      {"2147483648", false, 0},
      {"1e400", false, 0},
      {"99999999999999999999999999999999999999999999999999", false, 0},
  };
  for (const IntervalCase& c : intervals) {
    SCOPED_TRACE(c.field);
    interval = -1;
    EXPECT_EQ(ParseHbtSentence(std::string("$ALHBT,") + c.field + ",A,3", status, interval), c.accepted);
    EXPECT_FLOAT_EQ(interval, c.accepted ? c.interval : -1);
  }
  EXPECT_FALSE(ParseHbtSentence("$ALHBT,-1,A,3", status, interval));
  EXPECT_FALSE(ParseHbtSentence("$ALHBT,5,X,3", status, interval));
  EXPECT_FALSE(ParseHbtSentence("$ALHBT,5,A,12", status, interval));
  EXPECT_FALSE(ParseHbtSentence("$ALHBT,5,A", status, interval));
}

TEST_F(FieldParsersTest, RrtFieldsAndTheirEarlyOutputs) {
  char type = 0, s1 = 0, s2 = 0;
  std::string t1, t2, t3;
  EXPECT_TRUE(ParseRrtSentence("$IIRRT,M,ROUTE NAME,TO,R12,A,P", type, t1, t2, t3, s1, s2));
  EXPECT_EQ(type, 'M');
  EXPECT_EQ(t1, "ROUTE NAME");
  EXPECT_EQ(t3, "R12");
  EXPECT_EQ(s1, 'A');
  EXPECT_EQ(s2, 'P');
  EXPECT_TRUE(ParseRrtSentence("$IIRRT,Q,,,,,", type, t1, t2, t3, s1, s2));
  EXPECT_EQ(s1, ' ');
  EXPECT_EQ(s2, ' ');
  // Fails at field 4 (must be empty for 'A'): the earlier outputs stay written.
  t1 = t2 = t3 = "old";
  EXPECT_FALSE(ParseRrtSentence("$IIRRT,A,NEW ONE,NEW TWO,X,,", type, t1, t2, t3, s1, s2));
  EXPECT_EQ(type, 'A');
  EXPECT_EQ(t1, "NEW ONE");
  EXPECT_EQ(t2, "NEW TWO");
  EXPECT_EQ(t3, "old");
  EXPECT_FALSE(ParseRrtSentence("$IIRRT,X,,,,,", type, t1, t2, t3, s1, s2));
  EXPECT_FALSE(ParseRrtSentence("$IIRRT,M,0123456789012345678901234567890,,,,", type, t1, t2, t3, s1, s2));
  EXPECT_FALSE(ParseRrtSentence("$IIRRT,M,,,,B,", type, t1, t2, t3, s1, s2));
  EXPECT_FALSE(ParseRrtSentence("$IIRRT,M,,,,,X", type, t1, t2, t3, s1, s2));
}

// ---------------------------------------------------------------- NAVTEX

TEST_F(FieldParsersTest, NrmKeepsReportedMasks) {
  EXPECT_TRUE(ParseNrmSentence("$CRNRM,2,1,00001E1F,0000001F,R"));
  ASSERT_EQ(NavtexMasks.count("21"), 1u);
  EXPECT_EQ(NavtexMasks["21"].areaMask, "00001E1F");
  EXPECT_EQ(NavtexMasks["21"].typeMask, "0000001F");
  EXPECT_EQ(NavtexMasks["21"].functionCode, 2);
  EXPECT_TRUE(ParseNrmSentence("$CRNRM,3,2,00001E1F,0000001F,C"));  // a command
  EXPECT_TRUE(ParseNrmSentence("$CRNRM,0,2,00001E1F,0000001F,R"));  // function code 0
  EXPECT_EQ(NavtexMasks.size(), 1u);
  const char* bad[] = {"$CRNRM,2,0,00001E1F,0000001F,R", "$CRNRM,2,1,00001E1,0000001F,R",
                       "$CRNRM,2,1,00001e1f,0000001F,R", "$CRNRM,2,1,00001E1F,0000001F,X",
                       "$CRNRM,22,1,00001E1F,0000001F,R", "$CRNRM,2,1,00001E1F,0000001F"};
  for (const char* line : bad) EXPECT_FALSE(ParseNrmSentence(line)) << line;
}

TEST_F(FieldParsersTest, NrxHeaderChecks) {
  const LineCase cases[] = {
      {"$CRNRX,003,001,05,IE69,1,135600,27,06,2001,241,3,A,==========", true},
      {"$CRNRX,003,002,05,,,,,,,,,,MESSAGE_TEXT", true},          // later part without header data
      {"$CRNRX,003,001,05,,,,,,,,,,MESSAGE_TEXT", false},          // first part without them
      {"$CRNRX,003,004,05,IE69,1,135600,27,06,2001,241,3,A,X", false},  // part above total
      {"$CRNRX,03,001,05,IE69,1,135600,27,06,2001,241,3,A,X", false},   // two digits
      {"$CRNRX,003,001,5,IE69,1,135600,27,06,2001,241,3,A,X", false},
      {"$CRNRX,003,001,05,I669,1,135600,27,06,2001,241,3,A,X", false},  // code letters
      {"$CRNRX,003,001,05,IE69,1,135600,27,06,,241,3,A,X", false},      // day and month without year
      {"$CRNRX,003,001,05,IE69,1,135600,32,06,2001,241,3,A,X", false},  // day 32
      {"$CRNRX,003,001,05,IE69,1,135600,,,,241,3,A,X", true},           // no date at all
      {"$CRNRX,003,001,05,IE69,1,135600,27,06,2001,241,3,X,X", false},  // status
      {"$CRNRX,003,001,05,IE69,1,256000,27,06,2001,241,3,A,X", false},  // hour 25
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(CheckNrxSentence(c.line), c.accepted);
  }
}

TEST_F(FieldParsersTest, NavtexTextUnescaping) {
  const TextCase cases[] = {
      {"ZCZC_IE69", "ZCZC IE69"},
      {"LINE^0D^0ANEXT", "LINE\nNEXT"},
      {"A^2CB", "A,B"},
      {"A^ZZB", "A*B"},
      {"END*IGNORED", "END"},
      {"CUT^0", "CUT*"},
      {"NUL^00HIDDEN", "NUL"},
  };
  for (const TextCase& c : cases) {
    std::string s = c.in;
    UnescapeNavtexText(s);
    EXPECT_EQ(s, c.want) << c.in;
  }
}

TEST_F(FieldParsersTest, RecentNavtexMessageLookUp) {
  const double now = 45000.0;
  NavtexTable[7].freq = 2;
  std::strcpy(NavtexTable[7].code, "IE69");
  NavtexTable[7].received = now - 2.0;
  NavtexTable[9].freq = 2;
  std::strcpy(NavtexTable[9].code, "IE70");
  NavtexTable[9].received = now - 3.0;  // too old
  NavtexTable[300].freq = 2;            // the working record is never a match
  std::strcpy(NavtexTable[300].code, "IE71");
  NavtexTable[300].received = now;
  EXPECT_EQ(FindRecentNavtexMessage("IE69", 2, now), 7);
  EXPECT_EQ(FindRecentNavtexMessage("IE69", 1, now), -1);
  EXPECT_EQ(FindRecentNavtexMessage("IE70", 2, now), -1);
  EXPECT_EQ(FindRecentNavtexMessage("IE71", 2, now), -1);
}

}  // namespace
}  // namespace kovren::testing

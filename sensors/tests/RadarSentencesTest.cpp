// The radar sentences through the sentence input: which radar input a
// target sentence comes from, the supervision it renews, what a bad
// checksum or a bad field leaves, and the radar cursor.
#include "sensors/RadarSentences.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/util/DebugOutput.h"
#include "sensors/SentenceRefusals.h"
#include "sensors/tests/TargetSentenceTestSupport.h"

namespace kovren::testing {
namespace {

class RadarSentencesTest : public TargetSentenceTest {
 protected:
  void SetUp() override {
    TargetSentenceTest::SetUp();
    OwnShipAt(54.0, 10.0);
    OwnShipState.radarAntenna1 = OwnShipState.radarAntenna2 = Point(54.0, 10.0);
  }
};

constexpr std::string_view kTtm = "$RATTM,01,1.0,045.0,T,,,,,,N,,T,,,";

// ---------------------------------------------------------------- TTM

TEST_F(RadarSentencesTest, TtmTargetNumbersFollowTheRadarInput) {
  struct Case {
    const char* name;
    int port8, code8, port9, code9;
    int channel;
    int32_t number;  // -1: no target
    int32_t type7, type8;
  };
  const Case cases[] = {
      {"entry 8", 1, 9, 2, 9, 0, 1001, 10, -1},
      {"entry 9", 2, 9, 1, 9, 0, 3001, -1, 10},
      {"network buffer 5, entries elsewhere", 2, 9, 3, 9, 16, 2001, 10, -1},
      {"network buffer 6, entries elsewhere", 2, 9, 3, 9, 17, 4001, -1, 10},
      {"entry 8 on network buffer 5 wins", 17, 9, 3, 9, 16, 1001, 10, -1},
      {"entry 8 chooses TTD: parsed, not supervised", 1, 50, 2, 9, 0, 1001, -1, -1},
      {"no radar input", 2, 9, 3, 9, 4, -1, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    Entry(kEntryRadarTargets1, c.port8, c.code8);
    Entry(kEntryRadarTargets2, c.port9, c.code9);
    const uint32_t flags = Send(kTtm, c.channel);
    EXPECT_EQ(flags, c.number >= 0 ? kInputTargetUpdated : 0u);
    if (c.number >= 0) {
      EXPECT_GE(SlotOf(c.number), 0);
    }
    EXPECT_EQ(Timeout(kSensorRadarTargets1), c.type7);
    EXPECT_EQ(Timeout(kSensorRadarTargets2), c.type8);
  }
}

TEST_F(RadarSentencesTest, TtmWithABadChecksumOrFieldStoresNothing) {
  Entry(kEntryRadarTargets1, 1, 9);
  Feed(0, BadSum(kTtm));
  EXPECT_EQ(SlotOf(1001), -1);
  EXPECT_EQ(Timeout(kSensorRadarTargets1), -1);
  EXPECT_EQ(RadarInputState[0].ttmLife, 0);

  // Each refusal is counted with what was wrong and where.
  const TextCase bad[] = {
      {"$RATTM,01,1.0,360.0,T,,,,,,N,,T,,,", "TTM field 3: not an angle"},
      {"$RATTM,01,1.0,045.0,X,,,,,,N,,T,,,", "TTM field 4: not one of RT"},
      {"$RATTM,100,1.0,045.0,T,,,,,,N,,T,,,", "TTM field 1: outside 0..99"},
      {"$RATTM,01,1.0,045.0,T,,,,,,,,T,,,", "TTM field 10: unit missing"},
      {"$RATTM,01,1.0,045.0,T,,,,,,N,,T,,", "TTM: 14 fields, 15 needed"},
      {"$RATTM,01,,,,,,,,,,,T,,,", "TTM field 12: a tracked target without range and bearing"},
  };
  for (const TextCase& b : bad) {
    SCOPED_TRACE(b.in);
    const uint64_t before = RefusalsOf(Sentence::Ttm).count;
    EXPECT_EQ(Send(b.in), 0u);
    EXPECT_EQ(SlotOf(1001), -1);
    EXPECT_EQ(RadarInputState[0].ttmLife, 0);
    EXPECT_EQ(RefusalsOf(Sentence::Ttm).count, before + 1);
    EXPECT_EQ(RefusalsOf(Sentence::Ttm).lastReason, b.want);
  }
  // A sentence taken leaves the count and the reason as they were.
  const SentenceRefusal before = RefusalsOf(Sentence::Ttm);
  EXPECT_EQ(Send(kTtm), kInputTargetUpdated);
  EXPECT_EQ(RefusalsOf(Sentence::Ttm).count, before.count);
  EXPECT_EQ(RefusalsOf(Sentence::Ttm).lastReason, before.lastReason);
}

// A new reason reaches the debug log; the same reason again does not, and
// past the first few a steady stream of refusals is held back.
TEST_F(RadarSentencesTest, RefusalsWithANewReasonGoToTheDebugLogRateLimited) {
  Entry(kEntryRadarTargets1, 1, 9);
  std::vector<std::string> logged;
  util::SetDebugOutputHook([&](std::string_view line) {
    if (line.find("<sentence input>") != std::string_view::npos) logged.emplace_back(line);
  });
  EXPECT_EQ(Send("$RATTM,01,1.0,360.0,T,,,,,,N,,T,,,"), 0u);
  EXPECT_EQ(Send("$RATTM,01,1.0,360.0,T,,,,,,N,,T,,,"), 0u);
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_EQ(logged[0], "<sentence input> refused: TTM field 3: not an angle");
  // Reasons taking turns are each new; five are logged, then the limit holds.
  for (int k = 0; k < 10; ++k)
    Send(k % 2 ? "$RATTM,01,1.0,360.0,T,,,,,,N,,T,,," : "$RATTM,01,1.0,045.0,X,,,,,,N,,T,,,");
  util::SetDebugOutputHook(nullptr);
  EXPECT_EQ(logged.size(), 5u);
  EXPECT_EQ(RefusalsOf(Sentence::Ttm).count, 12u);
}

// ---------------------------------------------------------------- TTD, TLB

// A TTD message of one type-0 record: target `number`, bearing 45.0, 2.5 NM.
std::string TtdSentence(int number, int fill = 0) {
  PayloadBuilder b;
  b.U(0, 2).U(static_cast<uint64_t>(number), 10).U(450, 12).U(100, 12).U(900, 12).U(1200, 12).U(4, 3);
  b.U(0, 1).U(250, 14).U(0, 1).U(0, 1).U(0, 2).U(0, 8);
  return "!RATTD,01,01,," + b.Armoured() + "," + std::to_string(fill);
}

TEST_F(RadarSentencesTest, TtdNeedsTheTtdChoiceAndAnOwnPosition) {
  TargetConnector.ttdMode = 1;
  Entry(kEntryRadarTargets1, 1, 9);  // TTM chosen: TTD ignored altogether
  EXPECT_EQ(Send(TtdSentence(5)), 0u);
  EXPECT_EQ(Timeout(kSensorRadarTargets1), -1);

  Entry(kEntryRadarTargets1, 1, 50);
  OwnShipState.ownSourceIndex = -1;  // no own position: only the supervision
  EXPECT_EQ(Send(TtdSentence(5)), 0u);
  EXPECT_EQ(Timeout(kSensorRadarTargets1), 10);
  EXPECT_EQ(SlotOf(1005), -1);

  OwnShipState.ownSourceIndex = 0;
  Feed(0, BadSum(TtdSentence(5)));
  EXPECT_EQ(SlotOf(1005), -1);
  EXPECT_EQ(Send(TtdSentence(5, 6)), 0u);  // fill bits above 5
  EXPECT_EQ(SlotOf(1005), -1);
  EXPECT_EQ(Send(TtdSentence(5)), kInputTargetUpdated);
  ASSERT_GE(SlotOf(1005), 0);
  EXPECT_NEAR(TargetTable[SlotOf(1005)].range, 2.5, 1e-3);
}

TEST_F(RadarSentencesTest, TlbLabelsTargetsOfTheTtdRadar) {
  TargetConnector.ttdMode = 1;
  OwnShipState.ownSourceIndex = 0;
  Entry(kEntryRadarTargets2, 1, 50);
  ASSERT_EQ(Send(TtdSentence(7)), kInputTargetUpdated);
  const int slot = SlotOf(3007);
  ASSERT_GE(slot, 0);
  Feed(0, BadSum("$RATLB,7,PILOT"));
  EXPECT_STREQ(TargetTable[slot].text, "");
  Send("$RATLB,7,PILOT,8");  // odd field count
  EXPECT_STREQ(TargetTable[slot].text, "");
  Send("$RATLB,7,PILOT");
  EXPECT_STREQ(TargetTable[slot].text, "PILOT");
  // Not from a TTD input: ignored.
  Entry(kEntryRadarTargets2, 1, 9);
  Send("$RATLB,7,TUG");
  EXPECT_STREQ(TargetTable[slot].text, "PILOT");
}

// ---------------------------------------------------------------- OSD

TEST_F(RadarSentencesTest, OsdFeedsTheRadarOfItsInput) {
  Entry(kEntryRadarTargets2, 1, 9);
  Send("$RAOSD,035.5,A,036.0,B,12.5,W,010.0,1.5,N");
  EXPECT_EQ(RadarInputState[1].osdLife, 5);
  EXPECT_FLOAT_EQ(RadarInputState[1].heading, 35.5f);
  EXPECT_EQ(RadarInputState[0].osdLife, 0);
  EXPECT_EQ(Timeout(kSensorRadarTargets2), 10);

  RadarInputState[1] = RadarInputState_typ{};
  Feed(0, BadSum("$RAOSD,035.5,A,036.0,B,12.5,W,010.0,1.5,N"));
  EXPECT_EQ(RadarInputState[1].osdLife, 0);
  Send("$RAOSD,360.0,A,036.0,B,12.5,W,010.0,1.5,N");  // heading 360
  EXPECT_EQ(RadarInputState[1].osdLife, 0);
  // Network buffer 5 feeds radar 1.
  Send("$RAOSD,100.0,A,,,,,,,", 16);
  EXPECT_EQ(RadarInputState[0].osdLife, 5);
  EXPECT_FLOAT_EQ(RadarInputState[0].heading, 100.0f);
}

// ---------------------------------------------------------------- RSD

std::string Rsd(const char* vrm1, const char* ebl1, const char* range, const char* bearing, const char* heading,
                const char* rotation) {
  return std::string("$RARSD,,,") + vrm1 + "," + ebl1 + ",,,,," + range + "," + bearing + "," + heading + ",N," +
         rotation;
}

TEST_F(RadarSentencesTest, RsdCursorOfTheChosenRadar) {
  struct Case {
    const char* name;
    std::string sentence;
    bool arpa1Down, forceRelative, trueRadar, cursor2Setting;
    int32_t range;
    float bearing;
  };
  const Case cases[] = {
      {"cursor", Rsd("2.5", "045.0", "1.50", "123.4", "12.0", "N"), true, false, true, false, 150, 123.4f},
      {"zero cursor: VRM 1 and EBL 1", Rsd("2.5", "045.0", "0.0", "0.0", "12.0", "N"), true, false, true, false,
       250, 45.0f},
      {"ARPA 1 button up", Rsd("2.5", "045.0", "1.50", "123.4", "12.0", "N"), false, false, true, false, 0,
       123.4f},
      {"forced relative", Rsd("", "", "1.50", "123.4", "12.0", "N"), true, true, true, false, 150,
       static_cast<float>(123.4 + 10.0 + 0.0001)},
      {"head up on a relative radar, past 360", Rsd("", "", "1.50", "355.0", "12.0", "H"), true, false, false,
       false, 150, static_cast<float>(355.0 + 10.0 + 0.0001 - 360.0)},
      {"head up on a true radar", Rsd("", "", "1.50", "355.0", "12.0", "H"), true, false, true, false, 150,
       355.0f},
      {"the longest range an int32_t keeps", Rsd("", "", "21474836", "10.0", "12.0", "N"), true, false, true,
       false, 2147483600, 10.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    Entry(kEntryRadarCursor1, 1);
    OwnShipState.headingForConversion = 10.0f;
    TargetHooks.arpa1ButtonDown = [&] { return c.arpa1Down; };
    Settings.force_rsd_relative_cursor = c.forceRelative;
    Settings.true_radar = c.trueRadar;
    Send(c.sentence);
    EXPECT_EQ(RadarCursorState.rangeHundredthsNm, c.range);
    EXPECT_NEAR(RadarCursorState.bearingDeg, c.bearing, 1e-4);
    EXPECT_EQ(RadarCursorState.fresh, 20);
    EXPECT_EQ(Timeout(kSensorRadarCursor1), 10);
    EXPECT_EQ(Timeout(kSensorRadarCursor2), -1);
  }
}

TEST_F(RadarSentencesTest, RsdOfTheOtherCursorOrWithBadFieldsLeavesTheCursor) {
  Entry(kEntryRadarCursor1, 1);
  TargetHooks.arpa1ButtonDown = [] { return true; };
  Settings.radar_cursor2 = 1;  // the readout follows radar 2's cursor
  Send(Rsd("2.5", "045.0", "1.50", "123.4", "12.0", "N"));
  EXPECT_EQ(RadarCursorState.fresh, 0);
  EXPECT_EQ(Timeout(kSensorRadarCursor1), 10);  // the cursor was heard

  Settings.radar_cursor2 = 0;
  const std::string bad[] = {
      Rsd("2.5", "045.0", "1.50", "123.4", "12.0", "X"),  // rotation
      Rsd("2.5", "045.0", "", "123.4", "12.0", "N"),      // bearing without range
      Rsd("2.5", "360.0", "1.50", "123.4", "12.0", "N"),  // EBL 360
      "$RARSD,,,2.5,045.0,,,,,1.50,123.4,12.0,,N",        // ranges without units
      "$RARSD,,,2.5,045.0,,,,,1.50,123.4,12.0,N",         // 12 fields
      // Ranges whose hundredths of a mile do not fit an int32_t, and a
      // heading no float holds.
      Rsd("21474837", "045.0", "", "", "12.0", "N"),
      Rsd("2.5", "045.0", "99999999999", "123.4", "12.0", "N"),
      Rsd("2.5", "045.0", "1.50", "123.4", std::string(40, '9').c_str(), "N"),
  };
  for (const std::string& line : bad) {
    SCOPED_TRACE(line);
    Send(line);
    EXPECT_EQ(RadarCursorState.fresh, 0);
  }
  Feed(0, BadSum(Rsd("2.5", "045.0", "1.50", "123.4", "12.0", "N")));
  EXPECT_EQ(RadarCursorState.fresh, 0);
}

TEST_F(RadarSentencesTest, RsdHeadingAndRotationFollowTheChartOrientationRadar) {
  Entry(kEntryRadarCursor1, 1);
  Entry(kEntryRadarCursor2, 2);
  OwnShipState.headingForConversion = 77.0f;
  int orientation = 0;
  bool follows = false;
  TargetSentenceLink.chartOrientationIndex = [&] { return orientation; };
  TargetSentenceLink.followsRadarOrientation = [&] { return follows; };

  Send(Rsd("", "", "", "", "12.0", "N"));
  EXPECT_FLOAT_EQ(RadarCursorState.radarHeadingDeg, 12.0f);
  EXPECT_EQ(RadarCursorState.rotation, 'N');
  EXPECT_TRUE(RadarOrientationChanged);
  EXPECT_FALSE(ViewUpdateRequested);

  // The same values again change nothing.
  RadarOrientationChanged = false;
  follows = true;
  Send(Rsd("", "", "", "", "12.0", "N"));
  EXPECT_FALSE(RadarOrientationChanged);
  EXPECT_FALSE(ViewUpdateRequested);

  // Course up takes the conversion heading as its reference.
  Send(Rsd("", "", "", "", "12.0", "C"));
  EXPECT_EQ(RadarCursorState.rotation, 'C');
  EXPECT_FLOAT_EQ(RadarCursorState.courseUpHeadingDeg, 77.0f);
  EXPECT_TRUE(RadarOrientationChanged);
  EXPECT_TRUE(ViewUpdateRequested);

  // Following radar 2: radar 1's cursor sentences no longer turn the chart.
  orientation = 4;
  Send(Rsd("", "", "", "", "40.0", "N"));
  EXPECT_FLOAT_EQ(RadarCursorState.radarHeadingDeg, 12.0f);
  Send(Rsd("", "", "", "", "40.0", "N"), 1);
  EXPECT_FLOAT_EQ(RadarCursorState.radarHeadingDeg, 40.0f);

  // The same field is the range scale the scale levels follow in Auto mode.
  EXPECT_FLOAT_EQ(RadarRangeScale, 40.0f);
  EXPECT_TRUE(RadarRangeChanged);
  RadarRangeChanged = false;
  Send(Rsd("", "", "", "", "40.0", "N"), 1);
  EXPECT_FALSE(RadarRangeChanged) << "unchanged";
  Send(Rsd("", "", "", "", "", "N"), 1);
  EXPECT_FLOAT_EQ(RadarRangeScale, 1.0f) << "not positive: 1.0";
  EXPECT_TRUE(RadarRangeChanged);
  Send(Rsd("", "", "", "", "40.0", "N"), 1);
  RadarRangeScale = 1.0f;
  RadarRangeChanged = false;

  // A sentence that is both cursors (entry 10 on network buffer 6) takes
  // neither orientation.
  Entry(kEntryRadarCursor1, 18);
  Send(Rsd("", "", "", "", "99.0", "H"), 17);
  EXPECT_FLOAT_EQ(RadarCursorState.radarHeadingDeg, 40.0f);
  EXPECT_EQ(Timeout(kSensorRadarCursor1), 10);
  EXPECT_EQ(Timeout(kSensorRadarCursor2), 10);
}

}  // namespace
}  // namespace kovren::testing

// The sentence vocabulary: the enum's two numberings agree with the letter
// tables they index, the dispatch reaches a handler for every sentence the
// input recognises, and the gate and the field parsers read one field rule
// table (the gate loosely, the parsers strictly).
#include "sensors/Sentences.h"

#include <gtest/gtest.h>

#include <string>

#include "sensors/FieldParsers.h"
#include "sensors/NmeaChecksum.h"
#include "sensors/SentenceCheck.h"
#include "sensors/SentenceDispatch.h"
#include "sensors/SentenceInput.h"
#include "sensors/SentenceRefusals.h"
#include "targets/table/target_connector.h"
#include "sensors/tests/TargetTestSupport.h"

namespace kovren::testing {
namespace {

TEST(SentenceTables, BothNumbersNameTheSameLetters) {
  for (int i = 1; i < kSentenceCount; ++i) {
    const SentenceNumbers& row = NumbersOf(static_cast<Sentence>(i));
    SCOPED_TRACE(row.name);
    ASSERT_EQ(static_cast<int>(row.sentence), i);
    EXPECT_TRUE(row.tableNumber > 0 || row.checkNumber > 0);
    if (row.tableNumber > 0) {
      EXPECT_EQ(SentenceOfTableNumber(row.tableNumber), row.sentence);
    }
    const std::string letters(row.name);
    if (row.tableNumber > 0 && row.tableNumber <= kInputTableSize) {
      // The input's table, whatever the talker; the other start character
      // is another sentence.
      EXPECT_EQ(SentenceTableNumber(std::string(1, row.start) + "GP" + letters), row.tableNumber);
      EXPECT_EQ(SentenceTableNumber(std::string(1, row.start == '$' ? '!' : '$') + "AI" + letters), 0);
    }
    if (row.checkNumber > 0) {
      // The formatter table holds the start character too.
      EXPECT_EQ(SentenceOfCheckNumber(row.checkNumber), row.sentence);
      EXPECT_EQ(iec450::FormatterLettersOf(row.checkNumber), row.name);
      EXPECT_EQ(iec450::FormatterNumberOf(row.start, letters), row.checkNumber);
    }
  }
  // Numbers without a sentence.
  for (int n : {0, 40, 86, 100, -1}) EXPECT_EQ(SentenceOfTableNumber(n), Sentence::None) << n;
  for (int n : {0, 1, 109, 116}) EXPECT_EQ(SentenceOfCheckNumber(n), Sentence::None) << n;
  EXPECT_STREQ(NumbersOf(SentenceOfTableNumber(40)).name, "?");
}

TEST(SentenceTables, OnlyNumbersWithoutAHandlerCountAsUnhandled) {
  for (int n : {40, 50, 86}) {
    SCOPED_TRACE(n);
    const uint64_t before = UnhandledSentenceCounts[n];
    SentenceContext ctx;
    ctx.number = n;
    ctx.raw = "$GPXXX,1";
    EXPECT_EQ(DispatchSentence(ctx), 0u);
    EXPECT_EQ(UnhandledSentenceCounts[n], before + 1);
  }
}

class SharedFieldRulesTest : public TargetTest {};

// The gate and the field parser read the same rules: the parser adds its
// strict reading, and the gate alone needs some fields in the first
// sentence of a NAVTEX message.
TEST_F(SharedFieldRulesTest, TheGateAndTheParserReadOneTable) {
  struct Case {
    const char* line;
    bool gate;
    bool parser;
  };
  const Case cases[] = {
      {"$RATTM,01,1.0,045.0,T,,,,,,N,,T,,,", true, true},
      {"$RATTM,01,1.0,360.0,T,,,,,,N,,T,,,", false, false},   // bearing 360
      {"$RATTM,01,1.0,,T,,,,,,N,,T,,,", false, false},        // distance without bearing
      {"$RATTM,100,1.0,045.0,T,,,,,,N,,T,,,", true, false},   // target number above 99
      {"$RATTM,01,1.0,045.0,T,,,R,,,N,,T,,,", true, false},   // course reference without a course
      {"$RATTM,01,1.0,045.0,T,,,,,,N,,T,,-00000,", true, false},  // time with a sign
      {"$RAOSD,035.5,A,036.0,B,12.5,W,010.0,1.5,N", true, true},
      {"$RAOSD,,A,,,,,,,", true, false},                       // status without a heading
      {"$RAOSD,035.5,,,,,,,,", false, false},                  // heading without status
      {"$RANSR,P,A,P,A,P,A,P,A,P,A,W,P,A", true, true},
      {"$RANSR,P,A,P,A,P,A,P,A,P,A,W,P,X", false, false},
      {"$RATLB,1,A,2,B", true, true},
      {"$RATLB,10000,A", true, false},                         // number above 9999
      {"$RATLB,1,A,2", false, false},                          // half a pair
      {"$CRNRX,001,001,00,IE69,1,135600,27,06,2001,241,3,A,TEXT", true, true},
      {"$CRNRX,001,001,00,IE69,1,,27,06,2001,241,3,A,TEXT", false, true},        // no time in the first
      {"$CRNRX,001,001,00,IE69,1,135600,,,,241,3,A,TEXT", false, true},          // no date in the first
      {"$CRNRX,001,001,00,IE69,1,135600,27,,2001,241,3,A,TEXT", false, false},   // incomplete date
      {"$CRNRX,001,001,00,,1,135600,27,06,2001,241,3,A,TEXT", false, false},     // no code in the first
      {"$CRNRX,001,001,-0,IE69,1,135600,27,06,2001,241,3,A,TEXT", true, false},  // signed sequence
      {"$CRNRX,002,001,00,IE69,1,135600,27,06,2001,241,3,A,TEXT", true, true},
      {"$CRNRX,002,003,00,IE69,1,135600,27,06,2001,241,3,A,TEXT", false, false},  // number above total
      {"$CRNRX,002,002,00,,,,,,,,,,MORE TEXT", true, true},                     // a later sentence
  };
  TargetConnector.ttdMode = true;  // TLB is taken in TTD mode only
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const std::string sentence = WithNmeaChecksum(c.line);
    std::string line = sentence.substr(0, sentence.size() - 2);  // without CR LF
    iec450::sentence_info info{};
    iec450::error_counters errors;
    EXPECT_EQ(iec450::CheckNmeaSentence(line.c_str(), line.data(), info, errors), c.gate);
    const std::string_view body(c.line);
    bool parsed = false;
    NsrStatus_typ nsr{};
    if (body.substr(3, 3) == "TTM") {
      TargetConnector.ttdMode = false;
      ParseTtmSentence(0, 1000, body);
      parsed = RadarInputState[0].ttmLife > 0;
      RadarInputState[0].ttmLife = 0;
      TargetConnector.ttdMode = true;
    } else if (body.substr(3, 3) == "OSD") {
      parsed = ParseOsdSentence(0, body);
    } else if (body.substr(3, 3) == "NSR") {
      parsed = ParseNsrSentence(body, nsr);
    } else if (body.substr(3, 3) == "NRX") {
      parsed = CheckNrxSentence(body);
    } else {
      const uint64_t before = RefusalsOf(Sentence::Tlb).count;
      ParseTlbSentence(0, 1000, body);
      parsed = RefusalsOf(Sentence::Tlb).count == before;
    }
    EXPECT_EQ(parsed, c.parser);
  }
  TargetConnector.ttdMode = false;
}

}  // namespace
}  // namespace kovren::testing

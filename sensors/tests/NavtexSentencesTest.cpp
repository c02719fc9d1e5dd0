// The NAVTEX receiver's sentences through the sentence input: NRX parts
// assembled into the NAVTEX store (order, duplicates, operator notes, the
// time-out of a message that lost a part, the bounded store) and NRM.
#include "sensors/NavtexSentences.h"

#include <gtest/gtest.h>

#include "platform/util/DateTime.h"
#include "platform/util/Text.h"
#include "platform/zeza/Geodesy.h"
#include "sensors/tests/TargetSentenceTestSupport.h"

namespace kovren::testing {
namespace {

struct NrxDate {
  int day = 0, month = 0, year = 0;
};

NrxDate Today() {
  NrxDate d;
  util::DecodeDate(util::Now(), d.year, d.month, d.day);
  return d;
}

// One NRX sentence; the header fields are left empty after the first part
// unless `fullHeader`.
std::string Nrx(int total, int number, int id, std::string_view text, std::string_view code = "FA01",
                int bad = 5, char status = 'A', NrxDate date = Today(), bool fullHeader = false) {
  const bool header = number == 1 || fullHeader;
  std::string s = util::Format("$CRNRX,%03d,%03d,%02d,", total, number, id);
  if (header) {
    s += std::string(code) + ",2,120500,";
    s += date.year ? util::Format("%02d,%02d,%04d", date.day, date.month, date.year) : std::string(",,");
    s += util::Format(",100,%d,%c,", bad, status);
  } else {
    s += ",,,,,,,,,";
  }
  return s + std::string(text);
}

class NavtexSentencesTest : public TargetSentenceTest {
 protected:
  void SetUp() override {
    TargetSentenceTest::SetUp();
    Entry(kEntryNavtex, 1);
    Settings.show_navtex = 1;
  }
  static int StoredCount() {
    int n = 0;
    for (int i = 0; i < kNavtexRingSize; ++i) n += NavtexTable[i].code[0] != 0;
    return n;
  }
};

TEST_F(NavtexSentencesTest, SinglePartMessageGoesIntoTheNextRingSlot) {
  const NrxDate date{15, 3, 2024};
  // The longest line the receiver sends leaves 25 characters of text here.
  Send(Nrx(1, 1, 7, "58-30.5N_010-20.3E^0D^0A", "FA01", 5, 'A', date));
  const navtexmsgtyp& m = NavtexTable[0];  // the slot after the newest (299)
  EXPECT_STREQ(m.code, "FA01");
  EXPECT_EQ(m.id, 7);
  EXPECT_EQ(m.freq, 2);
  EXPECT_EQ(m.badChars, 5);
  EXPECT_DOUBLE_EQ(m.received, util::EncodeDate(2024, 3, 15) + 12 / 24.0 + 5 / 1440.0);
  EXPECT_EQ(m.text, "58-30.5N 010-20.3E\n");
  EXPECT_NEAR(nrm2deg(m.pos.y), 58 + 30.5 / 60, 1e-6);
  EXPECT_NEAR(nrm2deg(m.pos.x), 10 + 20.3 / 60, 1e-6);
  EXPECT_TRUE(m.positions.empty());  // only one position
  EXPECT_EQ(m.screenPos, (ScreenPoint{-100, -100}));
  EXPECT_FALSE(m.keep);
  EXPECT_EQ(NavtexNewestIndex, 0);
  EXPECT_EQ(NavtexHeardPort, 0);
  EXPECT_TRUE(NavtexChanged);
  // The working record is ready for the next message.
  EXPECT_STREQ(NavtexTable[kNavtexWorkSlot].code, "");
  EXPECT_EQ(NavtexAssembly.Total(), -1);
}

TEST_F(NavtexSentencesTest, PartsArrivingOneThreeTwoAreStoredOnceAfterTheLast) {
  Send(Nrx(3, 1, 12, "FIRST_"));
  Send(Nrx(3, 3, 12, "THIRD"));
  EXPECT_EQ(StoredCount(), 0);
  Send(Nrx(3, 2, 12, "SECOND_"));
  EXPECT_EQ(StoredCount(), 1);
  EXPECT_EQ(NavtexTable[0].text, "FIRST SECOND THIRD");
  // A repeated last part after the message was stored starts nothing.
  Send(Nrx(3, 3, 12, "THIRD"));
  EXPECT_EQ(StoredCount(), 1);
}

TEST_F(NavtexSentencesTest, EveryPositionOfAMessageIsListedWhenThereAreSeveral) {
  Send(Nrx(2, 1, 9, "58-30.5N_010-20.3E_"));
  Send(Nrx(2, 2, 9, "59-00.0N_011-00.0E"));
  const navtexmsgtyp& m = NavtexTable[0];
  ASSERT_EQ(m.positions.size(), 2u);
  EXPECT_EQ(m.pos, m.positions[0]);
  EXPECT_NEAR(nrm2deg(m.positions[1].y), 59.0, 1e-6);
}

TEST_F(NavtexSentencesTest, TheSameMessageAgainReplacesTheTextOnlyWithFewerBadCharacters) {
  Send(Nrx(1, 1, 3, "OLD", "FA01", 5));
  ASSERT_EQ(StoredCount(), 1);
  NavtexTable[0].text += "\nOperator Notes: seen at 1200";
  NavtexChanged = false;

  Send(Nrx(1, 1, 4, "WORSE", "FA01", 9));
  EXPECT_EQ(StoredCount(), 1);
  EXPECT_EQ(NavtexTable[0].badChars, 5);
  EXPECT_EQ(NavtexTable[0].text, "OLD\nOperator Notes: seen at 1200");

  Send(Nrx(1, 1, 5, "BETTER", "FA01", 2));
  EXPECT_EQ(StoredCount(), 1);
  EXPECT_EQ(NavtexTable[0].badChars, 2);
  EXPECT_EQ(NavtexTable[0].text, "BETTER\nOperator Notes: seen at 1200");
  EXPECT_TRUE(NavtexChanged);

  // Another frequency is another message.
  Send("$CRNRX,001,001,06,FA01,1,120500,,,,100,0,A,OTHER");
  EXPECT_EQ(StoredCount(), 2);
}

TEST_F(NavtexSentencesTest, RefusedSentencesStoreNothing) {
  struct Case {
    const char* name;
    std::string line;
    bool show;
    int port;
  };
  const Case cases[] = {
      {"NAVTEX not shown", S(Nrx(1, 1, 1, "TEXT")), false, 1},
      {"not the Navtex entry", S(Nrx(1, 1, 1, "TEXT")), true, 2},
      {"checksum", BadSum(Nrx(1, 1, 1, "TEXT")), true, 1},
      {"day and month without year", S("$CRNRX,001,001,01,FA01,2,120500,15,03,,100,5,A,TEXT"), true, 1},
      {"message code", S(Nrx(1, 1, 1, "TEXT", "1A01")), true, 1},
      {"number above total", S(Nrx(1, 2, 1, "TEXT", "FA01", 5, 'A', Today(), true)), true, 1},
      {"total of four digits", S("$CRNRX,1000,001,01,FA01,2,120500,,,,100,5,A,TEXT"), true, 1},
      {"no status in the first part", S("$CRNRX,001,001,01,FA01,2,120500,,,,100,5,,TEXT"), true, 1},
      {"first part not valid", S(Nrx(1, 1, 1, "TEXT", "FA01", 5, 'V')), true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Settings.show_navtex = c.show ? 1 : 0;
    Entry(kEntryNavtex, c.port);
    Feed(0, c.line);
    EXPECT_EQ(StoredCount(), 0);
    EXPECT_FALSE(NavtexChanged);
  }
  // A valid message afterwards is taken.
  Settings.show_navtex = 1;
  Entry(kEntryNavtex, 1);
  Send(Nrx(1, 1, 2, "TEXT"));
  EXPECT_EQ(StoredCount(), 1);
}

TEST_F(NavtexSentencesTest, AMessageThatLostAPartIsGivenUpAfterTheTimeOut) {
  Send(Nrx(2, 1, 20, "PART_ONE_"));
  Advance(NavtexAssembler::kTimeoutMs + 1);
  Send(Nrx(2, 2, 20, "PART_TWO"));
  EXPECT_EQ(StoredCount(), 0);
  EXPECT_EQ(NavtexAssembly.PartCount(), 1u);  // the late part began a message of its own

  // Another identifier also starts a new message at once.
  Send(Nrx(2, 1, 21, "A_"));
  Send(Nrx(1, 1, 22, "SINGLE", "FB02"));
  EXPECT_EQ(StoredCount(), 1);
  Send(Nrx(2, 2, 21, "B"));
  EXPECT_EQ(StoredCount(), 1);

  // Within the time-out the parts join.
  Send(Nrx(2, 1, 23, "C_", "FC03"));
  Advance(NavtexAssembler::kTimeoutMs - 1);
  Send(Nrx(2, 2, 23, "D"));
  EXPECT_EQ(StoredCount(), 2);
}

TEST_F(NavtexSentencesTest, KeptSlotsAreSkipped) {
  NavtexTable[0].keep = true;
  NavtexTable[0].text = "KEPT";
  std::copy_n("XA99", 4, NavtexTable[0].code);
  Send(Nrx(1, 1, 2, "NEW"));
  EXPECT_EQ(NavtexTable[0].text, "KEPT");
  EXPECT_EQ(NavtexTable[1].text, "NEW");
  EXPECT_EQ(NavtexNewestIndex, 1);
}

TEST(NavtexAssemblerTest, StoreIsBounded) {
  NavtexAssembler a;
  EXPECT_FALSE(a.Start(1, NavtexAssembler::kMaxParts + 1, 0));
  EXPECT_FALSE(a.AddPart(1, NavtexAssembler::kMaxParts + 1, 1, "X", 0));
  EXPECT_FALSE(a.Start(1, 0, 0));
  ASSERT_TRUE(a.Start(1, NavtexAssembler::kMaxParts, 0));
  EXPECT_FALSE(a.AddPart(1, NavtexAssembler::kMaxParts, 0, "X", 0));
  EXPECT_FALSE(a.AddPart(1, NavtexAssembler::kMaxParts, NavtexAssembler::kMaxParts + 1, "X", 0));
  EXPECT_FALSE(a.AddPart(1, NavtexAssembler::kMaxParts, 1, std::string(NavtexAssembler::kMaxPartChars + 1, 'X'), 0));
  EXPECT_FALSE(a.AddPart(2, NavtexAssembler::kMaxParts, 1, "X", 0));  // another message
  for (int n = NavtexAssembler::kMaxParts; n >= 1; --n)
    ASSERT_TRUE(a.AddPart(1, NavtexAssembler::kMaxParts, n, "X", static_cast<uint32_t>(n)));
  EXPECT_TRUE(a.IsComplete());
  EXPECT_EQ(a.JoinedText().size(), static_cast<size_t>(NavtexAssembler::kMaxParts));
  EXPECT_FALSE(a.IsNewMessage(1, NavtexAssembler::kMaxParts, NavtexAssembler::kTimeoutMs + 1));
  EXPECT_TRUE(a.IsNewMessage(1, NavtexAssembler::kMaxParts, NavtexAssembler::kTimeoutMs + 2));
}

TEST(NavtexNotesTest, OperatorNotesFollowTheNewText) {
  const TextCase cases[] = {
      {"OLD", "NEW"},
      {"OLD\nOperator Notes: ok", "NEW\nOperator Notes: ok"},
      {"Operator Notes: abc", "NEW\nOperator Notes: abc"},  // at the very start
      {"OLD Operator Notes:ab", "NEW"},                     // fewer than three characters after it
      {"OLD Operator Notes:abc", "NEW\nOperator Notes:abc"},
      {"", "NEW"},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(ReplaceKeepingOperatorNotes(c.in, "NEW"), c.want);
  }
}

// ---------------------------------------------------------------- NRM

TEST_F(NavtexSentencesTest, NrmReportKeepsTheMasksAndRecordsTheReceiver) {
  Feed(0, BadSum("$CRNRM,1,2,0000FFFF,0000FFFF,R"));
  Send("$CRNRM,1,2,0000FFF,0000FFFF,R");  // mask of seven digits
  Send("$CRNRM,1,2,0000FFFF,0000FFFF,R", 1);  // not the Navtex entry
  Send("$CRNRM,1,2,0000FFFF,0000FFFF,C");  // a command stores no mask
  EXPECT_TRUE(NavtexMasks.empty());
  EXPECT_EQ(NavtexHeardPort, -1);
  EXPECT_EQ(NavtexQueryCountdown, 10);
  EXPECT_FALSE(NavtexChanged);

  Send("$CRNRM,1,2,0000FFFF,0000FFFE,R");
  ASSERT_EQ(NavtexMasks.count("12"), 1u);
  EXPECT_EQ(NavtexMasks["12"].typeMask, "0000FFFE");
  EXPECT_EQ(NavtexHeardPort, 0);
  EXPECT_EQ(NavtexQueryCountdown, 3600);
  EXPECT_TRUE(NavtexChanged);
}

}  // namespace
}  // namespace kovren::testing

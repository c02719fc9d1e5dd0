// The NAVTEX list rules on the real message ring: letter filters and the
// serial number 00, the three views with their ages, messages ageing into
// read ones, the caption, operator notes, print pages and the mask summary.
#include "tools/NavtexList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/util/DateTime.h"
#include "shell/NavtexStore.h"

namespace kovren {
namespace {

constexpr double kNavtexListNow = 46000.5;  // the clock of every case
// Times are in days, so an hour is a 24th.
constexpr double kNavtexListHour = 1.0 / 24;

// Works on the global message ring, the letter selections and the mask table, which outlive a
// test; they are therefore cleared both before and after each one.
class NavtexListTest : public ::testing::Test {
 protected:
  void SetUp() override { Clear(); }
  void TearDown() override { Clear(); }
  static void Clear() {
    for (navtexmsgtyp& m : NavtexTable) m = navtexmsgtyp{};
    // The newest message is taken to be in the last slot, 299. Tests fill downwards from there, or
    // set the index themselves.
    NavtexNewestIndex = kNavtexRingSize - 1;
    // All letters are selected, so a message is filtered out only where a test clears a letter.
    for (int i = 0; i < kNavtexMaskFlags; ++i) NavtexAreaSelection[i] = NavtexTypeSelection[i] = true;
    NavtexMasks.clear();
  }
  // Stores a message at `slot`, received `hoursAgo` before kNavtexListNow.
  static navtexmsgtyp& Put(int slot, const char* code, double hoursAgo, bool read = false, bool keep = false) {
    // Does not move NavtexNewestIndex; the caller picks slots that fit it, newest first.
    navtexmsgtyp& m = NavtexTable[slot];
    // Copies exactly four characters and adds no terminator, so what follows them is left from the
    // cleared slot.
    std::strncpy(m.code, code, 4);
    m.received = kNavtexListNow - hoursAgo * kNavtexListHour;
    m.read = read;
    m.keep = keep;
    // Frequency number 2 is shown as 518 in the third column.
    m.freq = 2;
    m.text = std::string("ZCZC ") + code + "\nLINE TWO\nNNNN";
    return m;
  }
  // Runs with ship's time and clock equal and no zone set. The call is not a mere query: it marks
  // messages as listed and can turn old ones into read ones, so the order of calls matters within
  // a test.
  static NavtexListResult List(NavtexView view, int shown = -1) {
    NavtexListInput in;
    in.view = view;
    in.shownIndex = shown;
    in.shipNow = kNavtexListNow;
    in.clockNow = kNavtexListNow;
    return BuildNavtexList(in);
  }
  static std::vector<std::string> Codes(const NavtexListResult& r) {
    std::vector<std::string> v;
    for (const NavtexListRow& row : r.rows) v.push_back(row.cells[0]);
    return v;
  }
};

TEST_F(NavtexListTest, RowsAreNewestFirstAcrossTheRingsWrapWithTheirCells) {
  // The newest message sits just past the wrap, so the walk goes 1, 0 and then 299.
  NavtexNewestIndex = 1;
  Put(1, "NA12", 1);
  Put(0, "NB13", 2);
  Put(299, "NE14", 3);
  const NavtexListResult r = List(NavtexView::All);
  EXPECT_EQ(Codes(r), (std::vector<std::string>{"NA12", "NB13", "NE14"}));
  ASSERT_EQ(r.rows.size(), 3u);
  EXPECT_EQ(r.rows[0].index, 1);
  EXPECT_EQ(r.rows[2].index, 299);
  EXPECT_EQ(r.rows[0].cells[2], "518");
  EXPECT_EQ(r.rows[1].cells[3], "B met warning");
  EXPECT_EQ(r.rows[0].cells[4], "ZCZC NA12 LINE TWO NNNN") << "line feeds become blanks";
  // The flag is kept in the ring itself, so other code can tell a listed message without the
  // result.
  EXPECT_TRUE(NavtexTable[1].listed);
  EXPECT_FALSE(NavtexTable[5].listed);
}

TEST_F(NavtexListTest, TimeColumnIsShipTimeLessTheZoneAndEmptyWithoutATime) {
  navtexmsgtyp& m = Put(299, "NA01", 0);
  m.received = util::EncodeDate(2026, 12, 19) + util::EncodeTime(10, 30, 0, 0);
  // A time of 0 means that none is known. The cell stays empty, but the message is still listed in
  // the All view.
  Put(298, "NA02", 0).received = 0;
  NavtexListInput in;
  in.view = NavtexView::All;
  in.shipNow = in.clockNow = m.received;
  // Three units of ten minutes as a fraction of a day; 10:30 less 30 minutes gives 10:00.
  in.zoneDays = 3 * 10 / 1440.0;  // +30 minutes
  const NavtexListResult r = BuildNavtexList(in);
  ASSERT_EQ(r.rows.size(), 2u);
  EXPECT_EQ(r.rows[0].cells[1], "19/12 10:00");
  EXPECT_EQ(r.rows[1].cells[1], "");
}

TEST_F(NavtexListTest, LetterFiltersLetSerialNumberZeroThrough) {
  // The first letter of a code is looked up in the area selection and the second in the type
  // selection, both counted from A.
  NavtexAreaSelection['N' - 'A'] = false;
  NavtexTypeSelection['B' - 'A'] = false;
  const struct {
    const char* code;
    bool listed;
  } cases[] = {
      {"NA00", true},   // area not selected, serial 00
      {"NA17", false},  // area not selected
      {"OB00", true},   // type not selected, serial 00
      {"OB17", false},  // type not selected
      {"OA17", true},
  };
  int slot = 299;
  for (const auto& c : cases) Put(slot--, c.code, 1);
  const std::vector<std::string> codes = Codes(List(NavtexView::All));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(std::find(codes.begin(), codes.end(), c.code) != codes.end(), c.listed);
  }
}

TEST_F(NavtexListTest, ViewsAndAgesDecideWhatIsListedAndWhatIsNew) {
  // hours ago, read, kept; then: listed in New, in 66 hr., new afterwards.
  const struct {
    const char* code;
    double hoursAgo;
    bool read, keep;
    bool inNew, in66, freshAfter;
  } cases[] = {
      {"NA01", 2, false, false, true, true, true},
      {"NA02", 25, false, false, true, true, false},  // never opened, a day old: read, not new
      {"NA03", 25, true, false, false, true, false},
      {"NA04", 65.5, true, false, false, true, false},
      {"NA05", 67, true, false, false, false, false},  // past 2.75 days
      {"NA06", 67, true, true, true, true, false},     // kept stays
      {"NA07", 2, true, false, false, true, false},    // opened
  };
  for (const auto& c : cases) {
    // The slot comes from the position of the case in the table: NA01 gets 299 and NA07 gets 293.
    // It works because c is a reference to the element; a copy would have another address.
    int slot = 299 - static_cast<int>(&c - cases);
    Put(slot, c.code, c.hoursAgo, c.read, c.keep);
  }
  // This view has to be built before the New view. Its walk marks NA02, 25 hours old and never
  // opened, as read, and the expectation for slot 298 below relies on that.
  const NavtexListResult in66 = List(NavtexView::Hours66);
  const std::vector<std::string> codes66 = Codes(in66);
  const std::vector<std::string> codesNew = Codes(List(NavtexView::New));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    const int slot = 299 - static_cast<int>(&c - cases);
    EXPECT_EQ(std::find(codesNew.begin(), codesNew.end(), c.code) != codesNew.end(), c.inNew && slot != 298)
        << "NA02 became read in the 66 hr. walk and left the New list";
    EXPECT_EQ(std::find(codes66.begin(), codes66.end(), c.code) != codes66.end(), c.in66);
    // Checks the stored flags after both walks, not the lists: a message counts as new while it is
    // neither read nor kept.
    EXPECT_EQ(!NavtexTable[slot].read && !NavtexTable[slot].keep, c.freshAfter);
  }
  // Only NA01 is still new, since the others are read or have aged, and NA06 is the one kept
  // message. The counts are independent of the row count, which is 6 here.
  EXPECT_EQ(in66.fresh, 1);
  EXPECT_EQ(in66.kept, 1);
  EXPECT_EQ(Codes(List(NavtexView::All)).size(), 7u);
}

TEST_F(NavtexListTest, TheShownMessageStaysInTheNewViewAfterItWasRead) {
  Put(299, "NA01", 1, true);
  Put(298, "NA02", 1);
  EXPECT_EQ(Codes(List(NavtexView::New)), (std::vector<std::string>{"NA02"}));
  // Message 299 is read, but its index is passed as the one shown, so it keeps its row. Otherwise
  // a message would vanish from the list as soon as it was opened.
  EXPECT_EQ(Codes(List(NavtexView::New, 299)), (std::vector<std::string>{"NA01", "NA02"}));
}

TEST_F(NavtexListTest, CaptionCountsTheNewMessages) {
  EXPECT_EQ(NavtexCaption(0), "Navtex");
  EXPECT_EQ(NavtexCaption(1), "Navtex (1 new message)");
  EXPECT_EQ(NavtexCaption(12), "Navtex (12 new messages)");
}

TEST_F(NavtexListTest, SecondNoteGoesUnderTheSameTitle) {
  std::string text = "ZCZC NA12\nGALE WARNING\nNNNN";
  AppendOperatorNote(text, "seen by OOW", "19.12.26 10:00");
  // The first call adds the rule and the title; this one finds them in the text and adds just its
  // own line.
  AppendOperatorNote(text, "passed to master", "19.12.26 10:05");
  EXPECT_EQ(text,
            "ZCZC NA12\nGALE WARNING\nNNNN\n------------------------------\nOperator Notes:\n"
            "seen by OOW (19.12.26 10:00)\npassed to master (19.12.26 10:05)\n");
  // A short text is too short to hold a title.
  std::string shortText = "A";
  AppendOperatorNote(shortText, "x", "t");
  EXPECT_EQ(shortText, "A\n------------------------------\nOperator Notes:\nx (t)\n");
}

TEST_F(NavtexListTest, PrintPagesHold67Lines) {
  const struct {
    int lines;
    std::vector<size_t> pages;
  } cases[] = {{1, {1}}, {67, {67}}, {68, {67, 1}}, {135, {67, 67, 1}}};
  // 67 lines fill one page without an empty second one; 135 lines make two full pages and one
  // line.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines);
    std::vector<std::string> lines(c.lines, "TEXT");
    std::vector<size_t> sizes;
    for (const auto& page : NavtexPrintPages(lines)) sizes.push_back(page.size());
    EXPECT_EQ(sizes, c.pages);
  }
  EXPECT_TRUE(NavtexPrintPages({}).empty());
  EXPECT_TRUE(NavtexPrintPages({"", "   ", "\t"}).empty()) << "blank lines print nothing";
}

TEST_F(NavtexListTest, MaskSummaryLeavesOutRequests) {
  // The first number selects the kind of mask (1 storage, 2 printer), the second the frequency (1
  // is 490 kHz, 3 is 4 209,5 kHz). The entries with 0 and 9 in first place must not appear.
  NavtexMasks["11"] = {1, 1, "0000000F", "00000001"};
  NavtexMasks["23"] = {2, 3, "00000000", "03FFFFFF"};
  NavtexMasks["02"] = {0, 2, "FFFFFFFF", "FFFFFFFF"};  // a request
  NavtexMasks["90"] = {9, 0, "FFFFFFFF", "FFFFFFFF"};
  const std::vector<std::string> lines = NavtexMaskLines();
  // Title, empty line and two lines for each of the two masks listed.
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "Navtex receiver masks");
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2], "Storage mask for 490 kHz:");
  // The letters come from FormatLetterMask itself, so this checks the layout of the line and which
  // mask goes where, not how bits become letters.
  EXPECT_EQ(lines[3], "Transmitter coverage area mask: " + FormatLetterMask("0000000F") +
                          "   Message type mask: " + FormatLetterMask("00000001"));
  EXPECT_EQ(lines[4], "Printer mask for 4 209,5 kHz:");
}

TEST_F(NavtexListTest, TypeTextsAndOtherLetters) {
  EXPECT_EQ(NavtexTypeText('D'), "D sar/pirate");
  EXPECT_EQ(NavtexTypeText('L'), "L nav warning");
  EXPECT_EQ(NavtexTypeText('Z'), "Z no msg");
  // A letter without a text of its own is shown alone, with no blank after it.
  EXPECT_EQ(NavtexTypeText('M'), "M");
}

}  // namespace
}  // namespace kovren

#include "shell/NavtexStore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "platform/util/Text.h"
#include "platform/zeza/Geodesy.h"
#include "shell/tests/ShellTestSupport.h"

namespace kovren {
namespace {

using testing::ShellTest;

void Fill(navtexmsgtyp& m, int id, const std::string& text) {
  m = navtexmsgtyp{};
  m.id = id;
  m.badChars = id % 3;
  std::snprintf(m.code, sizeof m.code, "B%c%02d", 'A' + id % 26, id % 100);
  m.received = 45000.0 + id / 100.0;
  m.freq = 2;
  m.text = text;
}

class NavtexStoreTest : public ShellTest {};

TEST_F(NavtexStoreTest, OneEntryOnDisk) {
  navtexmsgtyp& m = NavtexTable[299];
  Fill(m, 7, "ZCZC BA07\nGALE\nNNNN");
  m.keep = true;
  m.pos = GeoPoint{-5, 11};
  ASSERT_TRUE(SaveNavtexMessages(Path("Navtex.txt")));
  EXPECT_EQ(ReadText("Navtex.txt"),
            "##  7 1 BH07 45000.070000 1 0 2 11 -5 19\r\r\nZCZC BA07\r\nGALE\r\nNNNN");
}

TEST_F(NavtexStoreTest, RingIsSavedNewestFirstAndReloadsFromSlot299) {
  for (int i = 0; i < kNavtexRingSize; ++i) Fill(NavtexTable[i], i % 100, util::Format("MSG %d\nEND", i));
  NavtexTable[10].text.clear();
  NavtexTable[10].keep = true;  // kept but empty: not written
  NavtexNewestIndex = 5;
  ASSERT_TRUE(SaveNavtexMessages(Path("Navtex.txt")));

  const std::string file = ReadText("Navtex.txt");
  EXPECT_EQ(file.rfind("##  5 2 BF05", 0), 0u);
  EXPECT_EQ(file.find("MSG 10\r\n"), std::string::npos);

  for (auto& m : NavtexTable) m = navtexmsgtyp{};
  NavtexNewestIndex = 299;
  NavtexLoadResult r = LoadNavtexMessages(Path("Navtex.txt"));
  EXPECT_EQ(r.loaded, 299);
  EXPECT_FALSE(r.stoppedOnBadHeader);
  EXPECT_EQ(NavtexNewestIndex, 299);
  EXPECT_EQ(NavtexTable[299].text, "MSG 5\nEND");
  EXPECT_STREQ(NavtexTable[299].code, "BF05");
  EXPECT_EQ(NavtexTable[294].text, "MSG 0\nEND");
  EXPECT_EQ(NavtexTable[293].text, "MSG 299\nEND");
  EXPECT_EQ(NavtexTable[1].text, "MSG 6\nEND");
  EXPECT_EQ(NavtexTable[0].text, "") << "one message was not saved";
  EXPECT_EQ(NavtexTable[299].freq, 2);
  EXPECT_DOUBLE_EQ(NavtexTable[299].received, 45000.05);
}

TEST_F(NavtexStoreTest, OutOfRangeNewestIndexIsClamped) {
  Fill(NavtexTable[299], 1, "A");
  NavtexNewestIndex = 400;
  ASSERT_TRUE(SaveNavtexMessages(Path("Navtex.txt")));
  EXPECT_EQ(NavtexNewestIndex, 299);
  NavtexNewestIndex = -3;
  ASSERT_TRUE(SaveNavtexMessages(Path("Navtex.txt")));
  EXPECT_EQ(NavtexNewestIndex, 0);
}

TEST_F(NavtexStoreTest, AtMost300EntriesAreRead) {
  std::string file;
  for (int i = 0; i < 305; ++i) file += util::Format("## %2d 0 BA%02d 0.000000 0 0 1 0 0 1\r\r\nx", i % 100, i % 100);
  WriteText("Navtex.txt", file);
  EXPECT_EQ(LoadNavtexMessages(Path("Navtex.txt")).loaded, 300);
  EXPECT_EQ(NavtexTable[0].id, 99);
}

TEST_F(NavtexStoreTest, PositionsFromTheTextReplaceTheHeaderPosition) {
  WriteText("Navtex.txt",
            "## 1 0 BA01 0.000000 0 0 1 100 200 8\r\r\nNO FIXES"
            "## 2 0 BA02 0.000000 0 0 1 100 200 18\r\r\n58-30.5N 010-20.3W"
            "## 3 0 BA03 0.000000 0 0 1 100 200 37\r\r\n58-30.5N 010-20.3W\r\n59-00.0N 011-00.0E");
  ASSERT_EQ(LoadNavtexMessages(Path("Navtex.txt")).loaded, 3);
  EXPECT_EQ(NavtexTable[299].pos, (GeoPoint{200, 100}));
  EXPECT_TRUE(NavtexTable[299].positions.empty());
  EXPECT_NEAR(nrm2deg(NavtexTable[298].pos.y), 58.5083, 1e-4);
  EXPECT_TRUE(NavtexTable[298].positions.empty()) << "one position: no list";
  ASSERT_EQ(NavtexTable[297].positions.size(), 2u);
  EXPECT_EQ(NavtexTable[297].pos, NavtexTable[297].positions[0]);
  EXPECT_NEAR(nrm2deg(NavtexTable[297].positions[1].x), 11.0, 1e-6);
}

TEST_F(NavtexStoreTest, DamagedFilesStopCleanly) {
  struct Case {
    const char* name;
    std::string file;
    int loaded;
    bool bad;
    const char* lastText;
  };
  const std::string good = "## 1 0 BA01 0.000000 0 0 1 0 0 2\r\r\nOK";
  const Case cases[] = {
      {"not a header", good + "garbage\r\n", 1, true, "OK"},
      {"missing fields", good + "## 1 0 BA01 0.0\r\n", 1, true, "OK"},
      {"number field not a number", good + "## 1 0 BA01 x 0 0 1 0 0 5\r\nhello", 1, true, "OK"},
      {"wrong mark", good + "#! 1 0 BA01 0.0 0 0 1 0 0 2\r\nXX", 1, true, "OK"},
      {"huge length", good + "## 1 0 BA01 0.0 0 0 1 0 0 2000000000\r\nXX", 1, true, "OK"},
      {"overlong line", good + "## 1 0 BA01 0.0 0 0 1 0 0 2" + std::string(200, ' ') + "\r\nXX", 1,
       true, "OK"},
      {"length below 1 skipped", "## 1 0 BA01 0.0 0 0 1 0 0 0\r\n" + good, 1, false, "OK"},
      {"text cut short", good + "## 2 0 BA02 0.0 0 0 1 0 0 50\r\r\nshort", 2, false, ""},
      {"empty file", "", 0, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A reload: the slots still hold the texts of an earlier load.
    for (auto& m : NavtexTable) {
      m = navtexmsgtyp{};
      m.text = "from an earlier load";
    }
    NavtexLoadResult r = LoadNavtexText(c.file);
    EXPECT_EQ(r.loaded, c.loaded);
    EXPECT_EQ(r.stoppedOnBadHeader, c.bad);
    if (c.loaded > 0) {
      EXPECT_EQ(NavtexTable[300 - c.loaded].text, c.lastText);
    }
  }
}

TEST_F(NavtexStoreTest, MissingFileLeavesTheStoreEmpty) {
  NavtexLoadResult r = LoadNavtexMessages(Path("Navtex.txt"));
  EXPECT_EQ(r.loaded, 0);
  EXPECT_TRUE(NavtexTable[299].text.empty());
}

struct PositionCase {
  const char* text;
  int count;
  double lat0, lon0;
};

TEST(ExtractPositionsTest, Patterns) {
  const PositionCase cases[] = {
      {"58-30.5N 010-20.3W", 1, 58.5083333, -10.3383333},
      {"POSITION 58-30.5N 010-20.3E AREA", 1, 58.5083333, 10.3383333},
      {"58-30,5S 010-20,3E", 1, -58.5083333, 10.3383333},
      {"00-30.0N 000-00.0E", 0, 0, 0},
      {"58 30N - 010 20E", 1, 58.5, 10.3333333},
      {"58 30S - 010 20W", 1, -58.5, -10.3333333},
      {"58.50N - 010.25E", 1, 58.5, 10.25},
      {"58.50N - 010.25E 60.00N - 005.50W", 2, 58.5, 10.25},
      {"58-30.5N 010-20.3E AND 59-00.0N 011-00.0E", 2, 58.5083333, 10.3383333},
      {"", 0, 0, 0},
      {"N", 0, 0, 0},
      {"-", 0, 0, 0},
      {"58-30.5N", 0, 0, 0},
      {"NO POSITION IN THIS TEXT", 0, 0, 0},
  };
  for (const PositionCase& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<GeoPoint> found{GeoPoint{1, 1}};
    EXPECT_EQ(ExtractPositionsFromText(c.text, found), c.count > 0);
    ASSERT_EQ(static_cast<int>(found.size()), c.count);
    if (c.count == 0) continue;
    // Minutes pass through single precision.
    EXPECT_NEAR(nrm2deg(found[0].y), c.lat0, 1e-5);
    EXPECT_NEAR(nrm2deg(found[0].x), c.lon0, 1e-5);
  }
}

TEST(LetterMaskTest, EncodeDecodeFormat) {
  bool flags[kNavtexMaskFlags] = {};
  flags[0] = flags[4] = true;
  EXPECT_EQ(EncodeLetterMask(flags, kNavtexMaskFlags), "00000011");
  EXPECT_EQ(EncodeLetterMask(flags, 7), "1") << "only complete groups of four";

  bool decoded[kNavtexMaskFlags] = {};
  DecodeLetterMask("0FFFFFFF", decoded, false);
  for (int i = 0; i < 26; ++i) EXPECT_TRUE(decoded[i]) << i;
  DecodeLetterMask("0f", decoded, true);
  EXPECT_TRUE(decoded[0]) << "lower-case digits leave their flags";
  EXPECT_FALSE(decoded[4]) << "'0' clears E-H";

  const struct {
    const char* mask;
    const char* text;
  } kFormats[] = {{"00000005", "A, C"},
                  {"5", "A, C, E-Z"},
                  {"00000000", "<empty>"},
                  {"00000CAF", "A-D, F, H, K, L"},
                  {"00000003", "A, B"}};
  for (const auto& f : kFormats) EXPECT_EQ(FormatLetterMask(f.mask), f.text) << f.mask;
}

}  // namespace
}  // namespace kovren

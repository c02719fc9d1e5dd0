// Tag blocks in front of IEC 61162-450 sentences, and the status codes and
// texts of the error counters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sensors/Iec450Records.h"
#include "sensors/TagBlocks.h"
#include "sensors/tests/Iec450TestSupport.h"

namespace kovren::iec450 {
namespace {

using testing::Sentence;
using testing::Tag;
using testing::Tagged;

struct Parsed {
  bool ok = false;
  tag_data tag;
  error_counters errors;
  std::string buffer;
};

Parsed Parse(const std::string& line, const char* ownId = "EI9999") {
  std::vector<char> buffer(line.begin(), line.end());
  buffer.push_back(0);
  Parsed p;
  p.ok = ParseTagBlocks(buffer.data(), buffer.data(), p.tag, p.errors, ownId, false);
  p.buffer = buffer.data();
  return p;
}

const std::string kHdt = Sentence("$HEHDT,123.4,T");

TEST(TagBlocks, ValidBlockMovesTheSentenceToTheFront) {
  const Parsed p = Parse(Tagged("s:GP0001,n:12,g:1-3-42", "$HEHDT,123.4,T"));
  ASSERT_TRUE(p.ok);
  EXPECT_EQ(p.buffer, kHdt);
  EXPECT_STREQ(p.tag.source, "GP0001");
  EXPECT_TRUE(p.tag.sourcePresent);
  EXPECT_EQ(p.tag.lineCount, 12);
  EXPECT_EQ(p.tag.groupNumber, 1);
  EXPECT_EQ(p.tag.groupTotal, 3);
  EXPECT_EQ(p.tag.groupId, 42);
  EXPECT_TRUE(p.tag.valid);
  EXPECT_EQ(p.errors, error_counters{});
}

TEST(TagBlocks, OnlyTheLastBlockInFrontOfTheSentenceCounts) {
  const Parsed p = Parse(Tag("s:GP0001,n:1") + Tag("n:5") + kHdt);
  ASSERT_TRUE(p.ok);
  EXPECT_EQ(p.buffer, kHdt);
  EXPECT_STREQ(p.tag.source, "");  // the earlier block's source is lost
  EXPECT_FALSE(p.tag.sourcePresent);
  EXPECT_EQ(p.tag.lineCount, 5);
}

TEST(TagBlocks, KeepFlagKeepsEarlierParameters) {
  const std::string line = Tag("s:GP0001,n:1") + Tag("n:5") + kHdt;
  std::vector<char> buffer(line.begin(), line.end());
  buffer.push_back(0);
  tag_data tag;
  error_counters errors;
  ASSERT_TRUE(ParseTagBlocks(buffer.data(), buffer.data(), tag, errors, "EI9999", true));
  EXPECT_STREQ(tag.source, "GP0001");
  EXPECT_EQ(tag.lineCount, 5);
}

TEST(TagBlocks, DestinationIsComparedWithOwnIdentifier) {
  Parsed p = Parse(Tagged("s:GP0001,n:1,d:EI9999", "$HEHDT,123.4,T"));
  ASSERT_TRUE(p.ok);
  EXPECT_TRUE(p.tag.addressedToUs);
  EXPECT_FALSE(p.tag.addressedToOther);
  EXPECT_STREQ(p.tag.destination, "EI9999");
  p = Parse(Tagged("s:GP0001,n:1,d:EI0001", "$HEHDT,123.4,T"));
  ASSERT_TRUE(p.ok);
  EXPECT_FALSE(p.tag.addressedToUs);
  EXPECT_TRUE(p.tag.addressedToOther);
  p = Parse(Tagged("s:GP0001,n:1,d:EI9999", "$HEHDT,123.4,T"), "");
  EXPECT_TRUE(p.tag.addressedToOther);
}

TEST(TagBlocks, TextLimit) {
  const std::string t73(73, 'x'), t74(74, 'x');
  Parsed p = Parse(Tagged("t:" + t73, "$HEHDT,123.4,T"));
  EXPECT_TRUE(p.ok);
  EXPECT_EQ(p.tag.text, t73);
  // 74 characters make the block 79 long: refused for its length, once.
  p = Parse(Tagged("t:" + t74, "$HEHDT,123.4,T"));
  EXPECT_FALSE(p.ok);
  EXPECT_EQ(p.errors[kTagSyntaxError], 1);
}

struct Case {
  std::string line;
  int counter;  // -1: passes
  const char* why;
};

TEST(TagBlocks, FramingAndParameterRules) {
  const std::string s = "s:GP0001,n:1";
  const std::vector<Case> cases = {
      {kHdt, kTagFramingError, "no tag block"},
      {"\\", kTagFramingError, "one character"},
      {"\\\\" + kHdt, kTagSyntaxError, "empty tag block"},
      {Tag(s) + "x" + kHdt, kTagBlockFormattingError, "text between block and sentence"},
      {Tag(s) + Tag("n:2") + kHdt, -1, "two blocks in a row"},
      {Tag(s) + "x" + Tag("n:2") + kHdt, kTagBlockFormattingError, "text between two blocks"},
      {Tag(s) + "\r" + kHdt, kTagSyntaxError, "control character before the sentence"},
      {Tag(s) + "$HEHDT,1\r.0,T*00", kNmeaSyntaxError, "control character in the sentence"},
      {Tag(s) + "$HEHDT,1$2*00", kNmeaSyntaxError, "second start character"},
      {Tag(s) + "$HEHDT,1\\2*00", kNmeaSyntaxError, "backslash after the sentence started"},
      {Tag(s) + "$HEHDT,\xB0*00", kNmeaSyntaxError, "8-bit character in the sentence"},
      {Tag(s), -1, "tag blocks only: left for the sentence check"},
      {Tag("s:GP001,n:1") + kHdt, kTagSyntaxError, "s: of 5 characters"},
      {Tag("s:GP00011,n:1") + kHdt, kTagSyntaxError, "s: of 7 characters"},
      {Tag("s:GP00A1,n:1") + kHdt, kTagSyntaxError, "letter among the digits"},
      {Tag("s:G,0001,n:1") + kHdt, kTagSyntaxError, "comma in the identifier"},
      {Tag("s:  0001,n:1") + kHdt, -1, "blanks are identifier characters"},
      {Tag("s:GP0001,n:0") + kHdt, kTagSyntaxError, "n:0"},
      {Tag("s:GP0001,n:1000") + kHdt, kTagSyntaxError, "n:1000"},
      {Tag("s:GP0001,n:999") + kHdt, -1, "n:999"},
      {Tag("s:GP0001,n:") + kHdt, kTagSyntaxError, "empty n:"},
      {Tag("s:GP0001,n:-1") + kHdt, kTagSyntaxError, "signed n:"},
      {Tag("s:GP0001,g:2-1-1") + kHdt, kTagSyntaxError, "group total below number"},
      {Tag("s:GP0001,g:1-2-0") + kHdt, kTagSyntaxError, "group id 0"},
      {Tag("s:GP0001,g:1-2-100") + kHdt, kTagSyntaxError, "group id 100"},
      {Tag("s:GP0001,g:1-2") + kHdt, kTagSyntaxError, "one dash"},
      {Tag("s:GP0001,g:1-2-3-4") + kHdt, kTagSyntaxError, "three dashes"},
      {Tag("s:GP0001,g:1--3") + kHdt, kTagSyntaxError, "empty number"},
      {Tag("s:GP0001,g:1-12345678-3") + kHdt, kTagSyntaxError, "eight digits"},
      {Tag("s:GP0001,g:9999999-9999999-99") + kHdt, -1, "largest group"},
      {Tag("s:GP0001,g:1-2-x") + kHdt, kTagSyntaxError, "letter in a group"},
      {Tag("s:GP0001,d:EI99") + kHdt, kTagSyntaxError, "short destination"},
      {Tag("s:GP0001,x:anything at all,c:1234567890") + kHdt, -1, "unknown parameters are ignored"},
      {Tag("s:GP0001,S:nothing") + kHdt, -1, "upper-case letters are other parameters"},
      {Tag("n:*") + kHdt, kTagSyntaxError, "'*' inside the block"},
      {"\\n:1*31\\" + kHdt, kTagChecksumError, "wrong checksum"},
      {"\\s:GP0001,n:1*5e\\" + kHdt, kTagChecksumError, "lower-case checksum"},
      {"\\s:GP0001,n:1\\" + kHdt, kTagChecksumError, "no '*'"},
      {Tag("n:") + kHdt, kTagBlockFormattingError, "block of 5 characters"},
      {Tag(",n:1") + kHdt, kTagSyntaxError, "leading comma"},
      {Tag("n:1,") + kHdt, kTagSyntaxError, "comma before '*'"},
      {Tag("n:1,,s:GP0001") + kHdt, kTagSyntaxError, "adjacent commas"},
      {Tag("n:1,n") + kHdt, kTagBlockFormattingError, "parameter of one character"},
      {Tag("n:1,n=1") + kHdt, kTagSyntaxError, "parameter without ':'"},
      {Tag("s:GP0001,n:1,t:^2C") + kHdt, -1, "escape with upper-case hex"},
      {Tag("s:GP0001,n:1,t:^2c") + kHdt, kTagSyntaxError, "escape with lower-case hex"},
      {Tag("s:GP0001,n:1,t:^2") + kHdt, kTagSyntaxError, "escape cut short by '*'"},
      {Tag("t:" + std::string(74, 'a')) + kHdt, kTagSyntaxError, "79 characters between backslashes"},
      {Tag("t:" + std::string(73, 'a')) + kHdt, -1, "78 characters between backslashes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.why) + ": " + c.line);
    const Parsed p = Parse(c.line);
    EXPECT_EQ(p.ok, c.counter == -1);
    for (int i = 0; i < kErrorCounterCount; ++i) EXPECT_EQ(p.errors[i], i == c.counter ? 1 : 0) << "counter " << i;
  }
}

TEST(TagBlocks, OddBackslashesInFrontOfTheSentence) {
  const Parsed p = Parse("\\s:GP0001,n:1*00" + kHdt);
  EXPECT_FALSE(p.ok);
  EXPECT_EQ(p.errors[kTagFramingError], 1);
  // The walk goes on and finds the sentence's '$' inside the open block.
  EXPECT_EQ(p.errors[kTagSyntaxError], 1);
}

TEST(TagBlocks, Identifiers) {
  EXPECT_TRUE(IsIec450Identifier("GP0001", 6));
  EXPECT_FALSE(IsIec450Identifier("}~0001", 6));  // '~' is above 125
  EXPECT_TRUE(IsIec450Identifier("}}0001", 6));
  EXPECT_FALSE(IsIec450Identifier("^P0001", 6));
  EXPECT_FALSE(IsIec450Identifier("GP0001", 5));
  EXPECT_FALSE(IsIec450Identifier(nullptr, 6));
}

TEST(StatusCodes, OfCountersAndTexts) {
  error_counters c;
  EXPECT_EQ(StatusOfCounters(c), 99);
  EXPECT_EQ(StatusText(99), "Unknown error");
  c[kTagContentError] = 1;
  c[kNmeaChecksumError] = 1;
  EXPECT_EQ(StatusOfCounters(c), 9);
  EXPECT_EQ(StatusText(14), "");
  EXPECT_EQ(StatusText(-1), "");
  const std::vector<std::pair<int, const char*>> texts = {
      {0, "No error, forwarded"},      {1, "No error, ignored"},        {2, "UDP input buffer overflow"},
      {3, "UDP header error"},         {4, "UDP checksum error"},       {5, "Tag checksum error"},
      {6, "Tag syntax error"},         {7, "Tag framing error"},        {8, "Tag block formatting error"},
      {9, "Tag content error"},        {10, "NMEA syntax error"},       {11, "NMEA checksum error"},
      {12, "Output buffer overflow"},  {13, "Incomplete tag message group"}};
  for (auto [code, text] : texts) EXPECT_EQ(StatusText(code), text);
  // Counter positions map to codes 2..12, then 1 and 0.
  for (int i = 0; i < kErrorCounterCount; ++i) {
    error_counters one;
    one[i] = 1;
    EXPECT_EQ(StatusOfCounters(one), i <= 10 ? i + 2 : i == 11 ? 1 : 0);
  }
}

}  // namespace
}  // namespace kovren::iec450

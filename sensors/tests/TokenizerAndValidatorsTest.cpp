#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "sensors/CStrTok.h"
#include "sensors/FieldCursor.h"
#include "sensors/FieldValidators.h"

using namespace kovren;

namespace {

// All tokens of `text` ("<null>" ends the list).
std::vector<std::string> Tokens(std::string text, const char* delims, bool keepEmpty) {
  CStrTok tok;
  tok.keepEmptyFields = keepEmpty;
  std::vector<std::string> out;
  for (char* t = tok.FirstToken(text.data(), delims); t; t = tok.NextToken(delims)) out.push_back(t);
  return out;
}

using V = std::vector<std::string>;

TEST(CStrTokTest, KeepEmptyAndDefaultModes) {
  struct Case { const char* in; bool keep; V want; };
  const Case cases[] = {
      {"a,,b", true, {"a", "", "b"}},
      {",a", true, {"", "a"}},
      {"a,", true, {"a", ""}},
      {"", true, {""}},
      {"$GPHBT,,A,7", true, {"$GPHBT", "", "A", "7"}},
      {"a,,b", false, {"a", "b"}},
      {",,", false, {}},
      {"$GPHBT,,A,7", false, {"$GPHBT", "A", "7"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.in) + (c.keep ? " keep" : " default"));
    EXPECT_EQ(Tokens(c.in, ",", c.keep), c.want);
  }
}

TEST(CStrTokTest, RestoresTheDelimiterOnTheNextCallButNotOnDestruction) {
  char buf[] = "a,b";
  {
    CStrTok tok;
    tok.keepEmptyFields = true;
    EXPECT_STREQ(tok.FirstToken(buf, ","), "a");
    EXPECT_EQ(buf[1], '\0');
    EXPECT_STREQ(tok.NextToken(","), "b");
    EXPECT_EQ(std::string(buf, 3), "a,b");
    EXPECT_TRUE(tok.AtEnd());
    EXPECT_EQ(tok.NextToken(","), nullptr);
  }
  char buf2[] = "a,b";
  {
    CStrTok tok;
    tok.FirstToken(buf2, ",");
  }
  EXPECT_EQ(buf2[1], '\0');  // the destructor leaves the NUL

  // FirstToken on a new buffer repairs the old one; Stop repairs too.
  char one[] = "x;y";
  char two[] = "p q";
  CStrTok tok;
  tok.FirstToken(one, ";");
  EXPECT_STREQ(tok.FirstToken(two, " "), "p");
  EXPECT_EQ(std::string(one, 3), "x;y");
  tok.Stop();
  EXPECT_EQ(std::string(two, 3), "p q");
  EXPECT_TRUE(tok.AtEnd());
}

TEST(CStrTokTest, DelimiterSetMayChangeBetweenCalls) {
  char buf[] = "k=v;w";
  CStrTok tok;
  tok.keepEmptyFields = true;
  EXPECT_STREQ(tok.FirstToken(buf, "="), "k");
  // The '=' is not in the new set, so the next token starts with it.
  EXPECT_STREQ(tok.NextToken(";"), "=v");
  // An empty set gives the rest of the buffer, the old delimiter included.
  EXPECT_STREQ(tok.NextToken(""), ";w");
  EXPECT_EQ(tok.NextToken(""), nullptr);
}

bool IntOut(const char* s, int lo, int hi) { return FieldIntegerOutOfRange(s, 0, int(strlen(s)), lo, hi); }
bool DecOut(const char* s, double lo, double hi) { return FieldDecimalOutOfRange(s, 0, int(strlen(s)), lo, hi); }

TEST(FieldValidatorsTest, Ranges) {
  struct I { const char* s; int lo, hi; bool rejected; };
  const I ints[] = {{"0", 0, 9999, false},      {"9999", 0, 9999, false}, {"10000", 0, 9999, true},
                    {"-1", 0, 9999, true},      {"", 1, 5, true},         {"", 0, 5, false},
                    {"-", -1, 5, false},        {"1-2", 0, 99, true},     {"99999999999999999999", 0, 2147483647, true},
                    {"-2147483648", -2147483647 - 1, 0, false}};
  for (const auto& c : ints) {
    SCOPED_TRACE(c.s);
    EXPECT_EQ(IntOut(c.s, c.lo, c.hi), c.rejected);
  }
  struct D { const char* s; bool rejected; };
  const D decs[] = {{"0", false}, {"359.9", false}, {"360", true}, {"360.0", true},
                    {"-0.1", true}, {".", false}, {"", false}, {"1.2.3", true}, {".5", false}};
  for (const auto& c : decs) {
    SCOPED_TRACE(c.s);
    EXPECT_EQ(DecOut(c.s, 0.0, 360.0), c.rejected);
  }
}

TEST(FieldValidatorsTest, CharacterClasses) {
  auto notDec = [](const char* s, bool minus) { return FieldNotDecimal(s, 0, int(strlen(s)), minus); };
  EXPECT_TRUE(notDec("1.2.3", true));
  EXPECT_FALSE(notDec(".5", false));
  EXPECT_FALSE(notDec("5.", false));
  EXPECT_FALSE(notDec("-5", true));
  EXPECT_TRUE(notDec("-5", false));
  EXPECT_TRUE(notDec("5-", true));
  EXPECT_FALSE(FieldNotHex("3F", 0, 2));
  EXPECT_TRUE(FieldNotHex("3f", 0, 2));
  EXPECT_FALSE(FieldNotUpperAlpha("ABZ", 0, 3));
  EXPECT_TRUE(FieldNotUpperAlpha("AbZ", 0, 3));
  EXPECT_FALSE(FieldNotUpperAlnum("A9Z", 0, 3));
  EXPECT_TRUE(FieldNotUpperAlnum("A-Z", 0, 3));
  EXPECT_FALSE(FieldNotAlnum("aZ9", 0, 3));
  EXPECT_TRUE(FieldNotAlnum("a_9", 0, 3));
  // The range is honoured: characters outside it are never looked at.
  EXPECT_FALSE(FieldNotInteger("x12y", 1, 3, false));
  // A null text is always rejected.
  EXPECT_TRUE(FieldNotInteger(nullptr, 0, 0, false));
  EXPECT_TRUE(FieldNotHex(nullptr, 0, 0));
  EXPECT_TRUE(FieldIntegerOutOfRange(nullptr, 0, 0, 0, 1));
  EXPECT_TRUE(FieldNotSixBit(nullptr, 1));
}

TEST(FieldValidatorsTest, ReservedCharactersAndSixBit) {
  auto reserved = [](const std::string& s) { return FieldHasReservedChars(s.data(), 0, int(s.size())); };
  EXPECT_FALSE(reserved("GPTXT,^2C"));
  EXPECT_TRUE(reserved("GPTXT,^2"));
  EXPECT_TRUE(reserved("^2g"));
  for (const char* bad : {"a*b", "a!b", "a$b", "a\\b", "a~b", "a\x7f", "a\x80", "a\x1f"}) {
    SCOPED_TRACE(bad);
    EXPECT_TRUE(reserved(bad));
  }
  EXPECT_FALSE(FieldNotSixBit("0", 1));
  EXPECT_FALSE(FieldNotSixBit("w", 1));
  EXPECT_TRUE(FieldNotSixBit("X", 1));
  EXPECT_TRUE(FieldNotSixBit("_", 1));
  EXPECT_TRUE(FieldNotSixBit("x", 1));
  EXPECT_TRUE(FieldNotSixBit("0", 0));
}

}  // namespace

// ---------------------------------------------------------------- ranged field reads

namespace {

// The strict field reader with a range: a value outside it, or one that
// the type keeping it cannot hold, fails its field and gives the default.
TEST(FieldCursorTest, RangedReadsFailTheirField) {
  const std::string huge(40, '9');  // beyond the float range
  struct Case {
    std::string field;
    char reader;  // N NumberWithin(-10, 10), I IntegerWithin(-10, 10), W WholeWithin(INT32 range), F Number
    bool ok;
    double value;
  };
  const Case cases[] = {
      {"10", 'N', true, 10},
      {"-10.0", 'N', true, -10},
      {"10.01", 'N', false, 7},
      {"", 'N', true, 7},  // empty: the default, no failure
      {"10", 'I', true, 10},
      {"11", 'I', false, 7},
      {"-11", 'I', false, 7},
      {"2147483647.9", 'W', true, 2147483647},
      {"-2147483648.9", 'W', true, -2147483648.0},
      {"2147483648", 'W', false, 7},
      {"-2147483649", 'W', false, 7},
      {"99999999999999999999", 'W', false, 7},
      {huge, 'W', false, 7},
      {std::string(38, '9'), 'F', true, 99999999999999999999999999999999999999.0},
      {huge, 'F', false, 7},
      {"-" + huge, 'F', false, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.reader) + " " + c.field);
    const std::string line = "$XXABC,x," + c.field + ",y";
    FieldCursor f(line);
    double v = 0;
    switch (c.reader) {
      case 'N': v = f.NumberWithin(2, -10, 10, 7); break;
      case 'I': v = f.IntegerWithin(2, -10, 10, 7); break;
      case 'W': v = f.WholeWithin(2, INT32_MIN, INT32_MAX, 7); break;
      default: v = f.Number(2, 7); break;
    }
    EXPECT_EQ(f.ok(), c.ok);
    EXPECT_EQ(f.FailedField(), c.ok ? -1 : 2);
    EXPECT_DOUBLE_EQ(v, c.value);
  }
}


// A refusal says what and where: the first failure is kept as text naming
// the sentence, the field and the reason; later failures change nothing.
TEST(FieldCursorTest, KeepsTheFirstErrorAsText) {
  struct Case {
    const char* name;
    std::string line;
    int minLength;  // 0: as received
    std::function<void(FieldCursor&)> read;
    const char* error;
    int field;
  };
  const Case cases[] = {
      {"a number", "$RATTM,01,abc,045.0", 0, [](FieldCursor& f) { f.Number(2); }, "TTM field 2: not a number", 2},
      {"the first of two failures", "$RATTM,01,abc,xy", 0,
       [](FieldCursor& f) {
         f.Number(2);
         f.Char(3, ' ');
       },
       "TTM field 2: not a number", 2},
      {"a range", "$GPZDA,,40", 0, [](FieldCursor& f) { f.IntegerWithin(2, 1, 31); }, "ZDA field 2: out of range", 2},
      {"a time", "$GPGGA,1261", 0,
       [](FieldCursor& f) {
         int32_t h, m;
         double s;
         f.Time(1, h, m, s);
       },
       "GGA field 1: not a time", 1},
      {"a proprietary address", "$PKVRC,x", 0, [](FieldCursor& f) { f.Integer(1); },
       "PKVRC field 1: not a whole number", 1},
      {"an encapsulated sentence", "!AIVDM,x", 0, [](FieldCursor& f) { f.Expect(1, false, "not a count"); },
       "VDM field 1: not a count", 1},
      {"the count", "$RATTM,01,1.0", 0, [](FieldCursor& f) { f.ExpectFields(15); }, "TTM: 2 fields, 15 needed", -1},
      {"the frame's length", "$RATTM,01", 24, [](FieldCursor&) {}, "TTM: length 9 outside 24..77", -1},
      {"a reserved character", "$RATTM,01,1.0,045.0,T,,,,,,N,,T,,!", 24, [](FieldCursor&) {},
       "TTM: reserved character", -1},
      {"nothing wrong", "$RATTM,01,1.0", 0, [](FieldCursor& f) { f.Number(2); }, "", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FieldCursor f = c.minLength > 0 ? FieldCursor(c.line, c.minLength) : FieldCursor(c.line);
    c.read(f);
    EXPECT_EQ(f.Error(), c.error);
    EXPECT_EQ(f.ok(), std::string(c.error).empty());
    EXPECT_EQ(f.FailedField(), c.field);
  }
}

// Framed, the cursor splits as the field parsers always did: every comma
// ends a field, a trailing comma leaves an empty last field. As received,
// fields beyond the 64th are ignored.
TEST(FieldCursorTest, SplitKeepsEmptyFieldsUpToItsLimit) {
  std::string many = "$GPXDR";
  for (int i = 1; i < 70; ++i) many += "," + std::to_string(i);
  const FieldCursor raw(many);
  EXPECT_EQ(raw.Count(), FieldCursor::kMaxFields);
  EXPECT_EQ(raw[63], "63");
  EXPECT_TRUE(raw[64].empty());

  FieldCursor f("$RATLB,1,A,,", 9);
  ASSERT_TRUE(f.ok());
  EXPECT_EQ(f.DataCount(), 4);
  EXPECT_EQ(f[0], "$RATLB");
  EXPECT_EQ(f[2], "A");
  EXPECT_TRUE(f[3].empty());
  EXPECT_TRUE(f[4].empty());
  EXPECT_TRUE(f[5].empty());  // beyond the last field
}

}  // namespace

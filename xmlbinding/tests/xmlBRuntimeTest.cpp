// The runtime under the generated bindings: context scanning, first-error
// reports, numbers, element text, output buffer.
#include <gtest/gtest.h>

#include <string>

#include "xmlbinding/WeatherxmlAcceptor_.h"
#include "xmlbinding/xmlBBuffer.h"
#include "xmlbinding/xmlBContext.h"

namespace {

struct RuntimeCtx : xmlBStringContext {
  explicit RuntimeCtx(std::string_view text) { AppendInput(text); }
};

const xmlBTextOps& Ops() { return WeatherxmlAcceptor_::Instance(); }

TEST(xmlBContextTest, EmptyInputEndsSkipBlanksWithEndOfFile) {
  RuntimeCtx c("");
  c.SkipBlanks();
  EXPECT_EQ(c.errorFlag, 1);
  EXPECT_EQ(c.message, "Unexpected end of file");
}

TEST(xmlBContextTest, ErrorShowsFortyCharactersEachSideWithMarker) {
  std::string input;
  for (int i = 0; i < 100; ++i) input.push_back(static_cast<char>('!' + i % 90));
  RuntimeCtx c(input);
  c.SetPos(5);
  c.Error("Boom");
  EXPECT_EQ(c.errorPosition, 5);
  EXPECT_EQ(c.message, "Boom" + input.substr(0, 5) + "^" + input.substr(5, 40));
  // Only the first error stays.
  c.SetPos(50);
  c.Error("Second");
  EXPECT_EQ(c.errorPosition, 5);
  EXPECT_EQ(c.message.substr(0, 4), "Boom");
}

TEST(xmlBContextTest, LongMessageLeavesRoomForLittleContext) {
  RuntimeCtx c(std::string(100, 'x'));
  c.SetPos(50);
  c.Error(std::string(300, 'm'));
  // 256 characters of the text and nothing of the input but the marker.
  EXPECT_EQ(c.message, std::string(256, 'm'));
}

TEST(xmlBContextTest, SkipBlanksPassesCommentsAndDeclarations) {
  struct Case {
    const char* in;
    char at;
  } cases[] = {
      {"<!-- a -- b --><r", '<'},
      {"<!DOCTYPE x [<!ENTITY y 'z'>]><r", '<'},
      {"<?xml version='1.0'?>\n  <!-- c -->\r\n<r", '<'},
      {"\xEF\xBB\xBF<r", '<'},  // a UTF-8 mark reads as blanks
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.in);
    RuntimeCtx c(k.in);
    c.SkipBlanks();
    EXPECT_EQ(c.errorFlag, 0);
    EXPECT_TRUE(c.MatchString("<r"));
  }
}

TEST(xmlBContextTest, TruncatedDeclarationOrCommentEndsWithEndOfFile) {
  for (const char* in : {"<?xml version", "<!-- never closed", "<!DOCTYPE [<<<"}) {
    SCOPED_TRACE(in);
    RuntimeCtx c(in);
    c.SkipBlanks();
    EXPECT_EQ(c.message.substr(0, 22), "Unexpected end of file");
  }
}

TEST(xmlBContextTest, MatchTagNeedsTheWholeName) {
  RuntimeCtx a("<Objects>");
  EXPECT_FALSE(a.MatchTag("<Object"));
  EXPECT_EQ(a.GetPos(), 0);
  RuntimeCtx b("<Object/>");
  EXPECT_TRUE(b.MatchTag("<Object"));
  RuntimeCtx c("<Object Name");
  EXPECT_TRUE(c.MatchTag("<Object"));
  EXPECT_EQ(c.Current(), ' ');
}

TEST(xmlBContextTest, ReadRealAndReadInteger) {
  struct Case {
    const char* in;
    double want;
    int endPos;
  } reals[] = {{"1e3", 1000, 3}, {"-.5", -0.5, 3}, {"1.5e-2", 0.015, 6}, {"abc", 0, 0},
               {"43093.4375", 43093.4375, 10}, {"1e-999", 0, 6}};
  for (const auto& k : reals) {
    SCOPED_TRACE(k.in);
    RuntimeCtx c(k.in);
    EXPECT_DOUBLE_EQ(c.ReadReal(), k.want);
    EXPECT_EQ(c.GetPos(), k.endPos);
    EXPECT_EQ(c.errorFlag, 0);
  }
  RuntimeCtx plus("+7");
  EXPECT_EQ(plus.ReadInteger(), 7);
  RuntimeCtx minus("-");
  EXPECT_EQ(minus.ReadInteger(), 0);
  RuntimeCtx lowest("-2147483648");
  EXPECT_EQ(lowest.ReadInteger(), INT32_MIN);
}

// Huge numbers in outside documents are refused instead of wrapping or
// spinning through billions of exponent steps.
TEST(xmlBContextTest, HugeNumbersAreOutOfRange) {
  for (const char* in : {"2147483648", "99999999999999999999"}) {
    RuntimeCtx c(in);
    c.ReadInteger();
    EXPECT_EQ(c.message.substr(0, 19), "Number out of range") << in;
  }
  const std::string manyDigits(400, '9');
  for (std::string in : {std::string("1e2147483647"), std::string("1e99999999999"),
                         std::string("1e400"), manyDigits}) {
    RuntimeCtx c(in);
    c.ReadReal();
    EXPECT_EQ(c.message.substr(0, 19), "Number out of range") << in;
  }
}

TEST(xmlBTextOpsTest, ReadTextDecodesEntitiesAndCdata) {
  {
    RuntimeCtx c("a &amp; b<");
    EXPECT_EQ(Ops().ReadText(c, -1, 0, 0).value_or("?"), "a & b");
    EXPECT_EQ(c.Current(), '<');
  }
  {
    RuntimeCtx c("&nbsp;<");
    EXPECT_EQ(Ops().ReadText(c, -1, 0, 0).value_or("?"), " ");
  }
  {
    RuntimeCtx c("&#65;<");
    EXPECT_FALSE(Ops().ReadText(c, -1, 0, 0));
    EXPECT_EQ(c.message.substr(0, 30), "Other character expected (146)");
  }
  {
    RuntimeCtx c("&ax;<");
    EXPECT_FALSE(Ops().ReadText(c, -1, 0, 0));
    EXPECT_EQ(c.message.substr(0, 30), "Other character expected (145)");
  }
  {
    RuntimeCtx c("<![CDATA[<x> & y]]></e>");
    EXPECT_EQ(Ops().ReadText(c, -1, 0, 0).value_or("?"), "<x> & y");
    EXPECT_TRUE(c.MatchString("</e>"));
  }
  {
    RuntimeCtx c(" \ta  \r\nb  <");
    EXPECT_EQ(Ops().ReadText(c, -1, 0, xmlBTextOps::kCollapse).value_or("?"), "a b");
  }
  {
    RuntimeCtx c("<");
    EXPECT_FALSE(Ops().ReadText(c, -1, 0, 0));
    EXPECT_EQ(c.errorFlag, 0);
  }
  {
    RuntimeCtx c("abcdef<");
    EXPECT_FALSE(Ops().ReadText(c, 3, 0, 0));
    EXPECT_EQ(c.message.substr(0, 23), "Maximum length exceeded");
  }
}

TEST(xmlBTextOpsTest, AttributeStringsStayUndecoded) {
  RuntimeCtx c("a&amp;b'");
  EXPECT_EQ(c.ReadAttributeString(-1, '\''), "a&amp;b");
  EXPECT_EQ(c.Current(), '\'');
  RuntimeCtx d("abcdef'");
  EXPECT_EQ(d.ReadAttributeString(3, '\''), "abcdef");
  EXPECT_EQ(d.message.substr(0, 42), "Maximum attribute length exceeded:  6 > 3\n");
}

TEST(xmlBBufferTest, PutRealAndGrowth) {
  struct Case {
    double v;
    const char* want;
  } cases[] = {{1.5, "1.5"}, {100, "100.0"}, {0, "0.0"}, {1e-25, "0.0"}, {-0.25, "-0.25"},
               {2, "2.0"}, {43093.4375, "43093.4375"}};
  for (const auto& k : cases) {
    xmlBStringBuffer b;
    xmlBBuffer::PutReal(b, k.v);
    EXPECT_EQ(b.Text(), k.want);
  }
  xmlBStringBuffer b;
  EXPECT_EQ(b.data(), nullptr);
  b.PutChar('x');
  EXPECT_EQ(b.capacity(), 2048);
  b.PutString(std::string(2047, 'y'));
  EXPECT_EQ(b.capacity(), 2048);
  b.PutChar('z');
  EXPECT_EQ(b.capacity(), 4096);
  EXPECT_EQ(b.length(), 2049);
}

}  // namespace

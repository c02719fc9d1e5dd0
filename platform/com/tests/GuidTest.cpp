#include "platform/com/Guid.h"

#include <gtest/gtest.h>

namespace kovren::com {
namespace {

constexpr std::array<uint8_t, 16> kBytes = {0x22, 0x01, 0xC2, 0x3F, 0x84, 0xB7, 0xD1, 0x11,
                                            0x8E, 0x21, 0x00, 0xA0, 0x24, 0x13, 0x3A, 0x16};

// Written in code, checked at compile time.
constexpr Guid kKnown = Guid::Literal("{3FC20122-B784-11D1-8E21-00A024133A16}");
static_assert(kKnown.Data1 == 0x3FC20122 && kKnown.Data2 == 0xB784 && kKnown.Data3 == 0x11D1 &&
              kKnown.Data4[0] == 0x8E && kKnown.Data4[7] == 0x16);

TEST(GuidTest, TextAndBytesUseWindowsByteOrder) {
  Guid g = *Guid::Parse("{3FC20122-B784-11D1-8E21-00A024133A16}");
  EXPECT_EQ(g, kKnown);
  EXPECT_EQ(g.ToBytes(), kBytes);
  EXPECT_EQ(Guid::FromBytes(kBytes), g);
  EXPECT_EQ(g.ToString(), "{3FC20122-B784-11D1-8E21-00A024133A16}");

  ObjectKey key = g.ToKey();
  EXPECT_EQ(key.bytes, kBytes);
  EXPECT_EQ(Guid::FromKey(key), g);
  EXPECT_TRUE(Guid{}.isNull());
  EXPECT_TRUE(Guid{}.ToKey().isNone());
}

TEST(GuidTest, ParseTakesEitherCaseWithOrWithoutBraces) {
  for (std::string_view text : {"{3fc20122-b784-11d1-8e21-00a024133a16}",
                                "3FC20122-B784-11D1-8E21-00A024133A16",
                                "3Fc20122-b784-11D1-8e21-00A024133a16"}) {
    SCOPED_TRACE(text);
    util::Result<Guid> g = Guid::Parse(text);
    ASSERT_TRUE(g) << g.error();
    EXPECT_EQ(g->ToString(), "{3FC20122-B784-11D1-8E21-00A024133A16}");
  }
  EXPECT_EQ(*Guid::Parse("{00000000-0000-0000-0000-000000000000}"), Guid{});
  EXPECT_EQ(Guid::Parse("{FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF}")->ToBytes(),
            (std::array<uint8_t, 16>{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                     0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST(GuidTest, MalformedTextIsRefusedWithTheRule) {
  struct Case {
    std::string_view text;
    std::string_view rule;
  };
  const Case cases[] = {
      {"", "expected 36 characters, or 38 with braces"},
      {"{3FC20122-B784-11D1-8E21-00A024133A16", "expected 36 characters, or 38 with braces"},
      {"3FC20122-B784-11D1-8E21-00A024133A16}", "expected 36 characters, or 38 with braces"},
      {"{3FC20122-B784-11D1-8E21-00A024133A1}", "expected 36 characters, or 38 with braces"},
      {"(3FC20122-B784-11D1-8E21-00A024133A16)", "38 characters must be enclosed in braces"},
      {" 3FC20122-B784-11D1-8E21-00A024133A16 ", "38 characters must be enclosed in braces"},
      {"{3FC20122-B784-11D1-8E2100A0-24133A16}",
       "groups must be 8-4-4-4-12 digits separated by '-'"},
      {"{3FC20122_B784_11D1_8E21_00A024133A16}",
       "groups must be 8-4-4-4-12 digits separated by '-'"},
      {"{3FC20122-B784-11D1-8E21-00A024133A1G}", "not a hexadecimal digit"},
      {"{3FC2012 -B784-11D1-8E21-00A024133A16}", "not a hexadecimal digit"},
      {"{+FC20122-B784-11D1-8E21-00A024133A16}", "not a hexadecimal digit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    util::Result<Guid> g = Guid::Parse(c.text);
    EXPECT_FALSE(g);
    EXPECT_EQ(g.error(), "GUID text '" + std::string(c.text) + "': " + std::string(c.rule));
  }
}

}  // namespace
}  // namespace kovren::com

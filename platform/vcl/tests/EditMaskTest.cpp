#include "platform/vcl/EditMask.h"

#include <gtest/gtest.h>

namespace kovren::vcl {
namespace {

// The route editor's latitude mask: blank, two degree digits, the degree
// sign (0xB0), minutes with three decimals, apostrophe, hemisphere letter.
const char* kLatMask = "! 90\xB0 90.999' >L;1;#";
const char* kLonMask = "!990\xB0 90.999' >L;1;#";

TEST(EditMaskTest, ParsesFieldsAndPositions) {
  EditMask m(kLatMask);
  EXPECT_EQ(m.Length(), 14);
  EXPECT_TRUE(m.SaveLiterals());
  EXPECT_EQ(m.Blank(), '#');
  EXPECT_EQ(m.EmptyText(), " ##\xB0 ##.###' #");
  EXPECT_TRUE(m.IsLiteral(0));
  EXPECT_FALSE(m.IsRequired(1));  // 9: optional digit
  EXPECT_TRUE(m.IsRequired(2));   // 0: required digit
  EXPECT_TRUE(m.IsRequired(13));  // L
  EXPECT_EQ(EditMask(kLonMask).EmptyText(), "###\xB0 ##.###' #");
  // Defaults: literals saved, '_' blank.
  EditMask eta("!00.  00:00");
  EXPECT_TRUE(eta.SaveLiterals());
  EXPECT_EQ(eta.EmptyText(), "__.  __:__");
  EditMask noSave("99.9;0;_");
  EXPECT_FALSE(noSave.SaveLiterals());
}

TEST(EditMaskTest, AcceptsByMaskCharacterAndCase) {
  EditMask m(kLatMask);
  char out = 0;
  struct Case {
    int pos;
    char in;
    bool ok;
    char want;
  };
  const Case cases[] = {
      {1, '5', true, '5'}, {1, 'x', false, 0},  {2, '0', true, '0'},  {0, '1', false, 0},
      {13, 'n', true, 'N'}, {13, 's', true, 'S'}, {13, '4', false, 0}, {13, '\xE9', true, '\xC9'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pos);
    out = 0;
    EXPECT_EQ(m.Accepts(c.pos, c.in, &out), c.ok);
    if (c.ok) {
      EXPECT_EQ(out, c.want);
    }
  }
  EditMask sign("#99");
  EXPECT_TRUE(sign.Accepts(0, '-', &out));
  EXPECT_TRUE(sign.Accepts(0, '+', &out));
  EXPECT_FALSE(sign.Accepts(1, '-', &out));
  EditMask lower("<ll>L<>c\\L");
  EXPECT_TRUE(lower.Accepts(0, 'Q', &out));
  EXPECT_EQ(out, 'q');
  EXPECT_TRUE(lower.Accepts(2, 'q', &out));
  EXPECT_EQ(out, 'Q');
  EXPECT_TRUE(lower.Accepts(3, 'q', &out));
  EXPECT_EQ(out, 'q');
  EXPECT_TRUE(lower.IsLiteral(4));
  EXPECT_EQ(lower.EmptyText(), "____L");
}

TEST(EditMaskTest, FormatsValuesAndGivesText) {
  EditMask m(kLatMask);
  // A cell text as long as the mask fills it position by position.
  EXPECT_EQ(m.FormatValue(" 59\xB0 12.345' N"), " 59\xB0 12.345' N");
  // Blanks stay empty; text gives them back as spaces, literals kept.
  std::string partial = m.FormatValue(" 59\xB0 12.3  ' n");
  EXPECT_EQ(partial, " 59\xB0 12.3##' N");
  EXPECT_EQ(m.TextOf(partial), " 59\xB0 12.3  ' N");
  EXPECT_TRUE(m.IsComplete(partial));  // the decimals are optional
  EXPECT_FALSE(m.IsComplete(" 5#\xB0 12.345' N"));
  EXPECT_FALSE(m.IsComplete(" 59\xB0 12.345' #"));
  // Shorter values fill the editable positions in order; '!' from the right.
  EditMask digits("!9999;1;_");
  EXPECT_EQ(digits.FormatValue("42"), "__42");
  EditMask plain("9999;1;_");
  EXPECT_EQ(plain.FormatValue("42"), "42__");
  EditMask noSave("!00/00  00:00;0;_");
  EXPECT_EQ(noSave.FormatValue("31122359"), "31/12  23:59");
  EXPECT_EQ(noSave.TextOf("31/12  23:59"), "31122359");
}

TEST(EditMaskTest, EditablePositionsSkipLiterals) {
  EditMask m(kLatMask);
  EXPECT_EQ(m.NextEditable(0), 1);
  EXPECT_EQ(m.NextEditable(3), 5);
  EXPECT_EQ(m.NextEditable(7), 8);
  EXPECT_EQ(m.NextEditable(11), 13);
  EXPECT_EQ(m.NextEditable(14), 14);
  EXPECT_EQ(m.PrevEditable(5), 2);
  EXPECT_EQ(m.PrevEditable(1), -1);
}

}  // namespace
}  // namespace kovren::vcl

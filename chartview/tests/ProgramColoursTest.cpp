// The program colours from a view's colour table, per palette and
// presentation, and the symbol sheet's reserved entries.
#include <gtest/gtest.h>

#include "chartview/ProgramColours.h"

namespace kovren {
namespace {

// A table whose token t has the colour (t, 100 + t, 200 - t) but ARPAT.
struct Table {
  uint8_t bytes[kColourTableTokens * 3];
  Table() {
    for (int t = 0; t < kColourTableTokens; ++t) {
      bytes[t * 3] = static_cast<uint8_t>(t);
      bytes[t * 3 + 1] = static_cast<uint8_t>(100 + t);
      bytes[t * 3 + 2] = static_cast<uint8_t>(200 - t);
    }
    bytes[kARPAT * 3] = 100;
    bytes[kARPAT * 3 + 1] = 240;
    bytes[kARPAT * 3 + 2] = 50;
  }
};

ColourRef Rgb(int r, int g, int b) { return ColourRef(r) | ColourRef(g) << 8 | ColourRef(b) << 16; }

TEST(ProgramColoursTest, TargetAndLandColoursPerPalette) {
  Table t;
  struct Case {
    int palette, presMode;
    ColourRef target, land;
  };
  const Case cases[] = {
      {0, 0, Rgb(80, 216, 40), Rgb(kLANDF, 100 + kLANDF, 200 - kLANDF)},
      {1, 0, Rgb(100, 240, 50), Rgb(kLANDA, 100 + kLANDA, 200 - kLANDA)},
      {2, 0, Rgb(100, 255, 50), Rgb(kLANDA, 100 + kLANDA, 200 - kLANDA)},  // 264 limited to 255
      {0, 1, Rgb(100, 240, 50), Rgb(kLANDF, 100 + kLANDF, 200 - kLANDF)},
  };
  for (const Case& k : cases) {
    ProgramColours c;
    LoadProgramColours(t.bytes, k.presMode, k.palette, &c);
    EXPECT_EQ(c.target, k.target) << k.palette << "/" << k.presMode;
    EXPECT_EQ(c.land, k.land) << k.palette;
  }
}

TEST(ProgramColoursTest, S52OnlyColoursStayUnderInt1AndTheSymbolSheetFollows) {
  Table t;
  ProgramColours c;
  c.symbolDNGHL = 7;
  c.token[kUINFO] = 9;
  LoadProgramColours(t.bytes, 1, 0, &c);
  EXPECT_EQ(c.symbolDNGHL, 7u);
  EXPECT_EQ(c.token[kUINFO], 9u);
  EXPECT_EQ(c.symbolSNDG2, Rgb(kSNDG2, 100 + kSNDG2, 200 - kSNDG2)) << "always";
  LoadProgramColours(t.bytes, 0, 0, &c);
  EXPECT_EQ(c.symbolDNGHL, Rgb(kDNGHL, 100 + kDNGHL, 200 - kDNGHL));
  c.symbol245 = 0x123456;
  const auto entries = SymbolSheetEntries(c);
  EXPECT_EQ(entries[0], (std::pair<int, ColourRef>{245, 0x123456}));
  EXPECT_EQ(entries[1].second, Rgb(kCHWHT, 100 + kCHWHT, 200 - kCHWHT));
  EXPECT_EQ(entries[2], (std::pair<int, ColourRef>{249, c.symbolDNGHL}));
  EXPECT_EQ(entries[6].first, 254);
}

}  // namespace
}  // namespace kovren

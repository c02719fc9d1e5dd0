// The window colours the chart manager gives the chart loader window for a
// palette: twenty entries of the window text, button face, button shadow
// and window colours while the palette has calibrated colours; an empty
// list and false without them.
#include <gtest/gtest.h>

#include <vector>

#include "chartview/MapManager.h"
#include "chartview/tools/ColourFileWriter.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/util/Paths.h"
#include "testsupport/TempFolder.h"

namespace kovren {
namespace {

class SystemColoursTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp_.ok());
    util::SetProgramFolder(tmp_.str());
  }
  void TearDown() override { util::SetProgramFolder(""); }

  testing::TempFolder tmp_{"systemcolours"};
  MapManager manager_;
};

TEST_F(SystemColoursTest, TwentyWindowColoursOnlyWithCalibratedColours) {
  std::vector<uint32_t> table(25, 7);
  EXPECT_FALSE(manager_.UpdateSystemColours(1, &table, 1)) << "no colour files";
  EXPECT_TRUE(table.empty());
  EXPECT_FALSE(manager_.UpdateSystemColours(1, nullptr, 1));

  ASSERT_TRUE(colourfiles::WriteColourFolder((tmp_ / "Color").string(), colourfiles::SrgbDisplay()).ok());
  const uint32_t text = GetSysColor(COLOR_WINDOWTEXT), face = GetSysColor(COLOR_BTNFACE),
                 shadow = GetSysColor(COLOR_BTNSHADOW), window = GetSysColor(COLOR_WINDOW);
  for (int palette : {1, 2, 3}) {
    for (uint8_t mode : {0, 1}) {
      SCOPED_TRACE(::testing::Message() << "palette " << palette << " mode " << int(mode));
      table.assign(3, 0);
      ASSERT_TRUE(manager_.UpdateSystemColours(palette, &table, mode));
      ASSERT_EQ(table.size(), 20u);
      for (size_t i = 0; i < table.size(); ++i) {
        const uint32_t want = i == 7 || i == 18 ? face : i == 8 || i == 17 ? shadow : i == 15 || i == 19 ? window : text;
        EXPECT_EQ(table[i], want) << "entry " << i;
      }
    }
  }
}

}  // namespace
}  // namespace kovren

// The colour calibration in the chart manager and the views: a database of
// a new type rewrites the palette files from the colour folder, and the
// views' colour tables take the calibrated colours while the manager's
// calibration (the product palette) is on.
#include <gtest/gtest.h>

#include <filesystem>

#include "chartview/MapManager.h"
#include "chartview/MapView.h"
#include "chartview/tests/ChartViewTestSupport.h"
#include "chartview/tools/ColourFileWriter.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/util/IniFile.h"
#include "platform/zeza/Geodesy.h"

namespace kovren {
namespace {

namespace fs = std::filesystem;
namespace s52 = zeza::s52;

class CalibratedViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.ok()) << folder_.error();
    const fs::path colour = folder_.path() / "Color";
    ASSERT_TRUE(colourfiles::WriteColourFolder(colour.string(), colourfiles::SrgbDisplay()).ok());
    // The calibrated day table differs from the kernel in NODTA and DEPDW.
    std::string day;
    util::ReadFileString((colour / "S52-DAY.PAL").string(), day);
    for (const char* token : {"NODTA;", "DEPDW;"}) {
      // token;description;x;y;L;r;g;b;...: the levels become 1, 2, 3.
      const size_t at = day.find(token);
      ASSERT_NE(at, std::string::npos);
      size_t field = at;
      for (int i = 0; i < 5; ++i) field = day.find(';', field) + 1;
      size_t end = field;
      for (int i = 0; i < 3; ++i) end = day.find(';', end) + 1;
      day.replace(field, end - field, "1;2;3;");
    }
    ASSERT_TRUE(util::WriteFileAtomic((colour / "S52-DAY.PAL").string(), day).ok());
  }
  std::string Pal(const char* name) const { return (folder_.path() / "Color" / name).string(); }

  test::ChartFolder folder_;
  MapManager manager_;
};

TEST_F(CalibratedViewTest, PaletteFilesAndColourTablesFollowTheCalibration) {
  ASSERT_EQ(manager_.Init(test::kS57Name), 1);
  // Standard.pal keeps the kernel's colours, Brisca.pal has the calibrated.
  auto standard = zeza::ReadPalColours(Pal("Standard.pal"), "S52", 0);
  auto brisca = zeza::ReadPalColours(Pal("Brisca.pal"), "S52", 0);
  ASSERT_EQ(standard.size(), static_cast<size_t>(s52::kColourCount));
  ASSERT_EQ(brisca.size(), standard.size());
  EXPECT_EQ(standard[s52::NODTA], s52::DefaultColour(s52::DAY_BRIGHT, s52::NODTA));
  EXPECT_EQ(brisca[s52::NODTA], RGB(1, 2, 3));
  EXPECT_EQ(brisca[s52::DEPDW], RGB(1, 2, 3));
  EXPECT_EQ(brisca[s52::CHRED], s52::DefaultColour(s52::DAY_BRIGHT, s52::CHRED));

  auto form = test::MakeViewForm(320, 240);
  MapView view;
  ASSERT_EQ(view.Init(form->Handle, 27, nullptr), 1);
  TMapViewInitialValues values;
  values.centre = GeoPoint{deg2nrm(10.65), deg2nrm(59.09)};
  values.scale = 30000;
  ASSERT_EQ(manager_.AddView(&view, &values), 1);

  uint8_t table[189];
  const struct {
    bool product;
    COLORREF nodta;
  } cases[] = {{false, s52::DefaultColour(s52::DAY_BRIGHT, s52::NODTA)}, {true, RGB(1, 2, 3)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.product);
    manager_.UseProductPalette(c.product);
    EXPECT_EQ(manager_.colourCalibration(), c.product);
    ASSERT_TRUE(view.GetColourTable(s52::DAY_BRIGHT, table));
    EXPECT_EQ(RGB(table[0], table[1], table[2]), c.nodta);
    EXPECT_EQ(view.GetColour(s52::NODTA, s52::DAY_BRIGHT), c.nodta);
    // The dusk table is calibrated unchanged.
    ASSERT_TRUE(view.GetColourTable(s52::DUSK, table));
    EXPECT_EQ(RGB(table[0], table[1], table[2]), s52::DefaultColour(s52::DUSK, s52::NODTA));
    // The palette the view draws with comes from the chosen file.
    UINT n = GetPaletteEntries(view.palette(), 0, 0, nullptr);
    std::vector<PALETTEENTRY> entries(n);
    GetPaletteEntries(view.palette(), 0, n, entries.data());
    const bool hasCalibrated = std::any_of(entries.begin(), entries.end(), [](const PALETTEENTRY& e) {
      return e.peRed == 1 && e.peGreen == 2 && e.peBlue == 3;
    });
    EXPECT_EQ(hasCalibrated, c.product);
  }

  // A database of a type already known does not rewrite the files.
  fs::remove(Pal("Brisca.pal"));
  ASSERT_EQ(manager_.RemoveBase(test::kS57Name), 1);
  ASSERT_EQ(manager_.AddBase(test::kS57Name), 1);
  EXPECT_FALSE(fs::exists(Pal("Brisca.pal")));
  manager_.RemoveView(27);
  manager_.UnInit();
}

}  // namespace
}  // namespace kovren

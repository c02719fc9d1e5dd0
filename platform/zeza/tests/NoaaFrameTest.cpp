// A full-size frame of the NOAA test cells (Annapolis and the Chesapeake Bay
// off it), drawn the way a chart view draws it and written to a PNG file:
// land, water shaded against the safety contour, the uncovered strip, text
// and soundings where a harbour chart has them.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/util/FileIo.h"
#include "platform/zeza/DisplayParameters.h"
#include "platform/zeza/S52Colours.h"
#include "platform/zeza/S57Import.h"
#include "platform/zeza/tests/ChartTestSupport.h"
#include "platform/zeza/tests/RenderSupport.h"
#include "testsupport/TestData.h"

namespace kovren::zeza {
namespace {

using com::ComPtr;

TEST(NoaaFrameTest, AnnapolisReadsAsAHarbourChart) {
  std::string dir = test::NoaaCellFolder();
  if (dir.empty()) GTEST_SKIP() << "no NOAA test cells in " << kovren::testing::TestDataDir();
  test::TempFolder tmp;
  auto db = test::ImportedDatabase(tmp / "db", "(NOAA)", {dir + "/US4MD81M.000"});
  ASSERT_TRUE(db);

  test::RenderTarget target(1920, 1080);
  test::ChartFrame frame;
  frame.SetView(-76.42, 38.92, 80000);
  test::Params params;
  params.Real(GEODP_SHALLOW_CONTOUR, 2)
      .Real(GEODP_SAFETY_CONTOUR, 10)
      .Real(GEODP_DEEP_CONTOUR, 30)
      .Real(GEODP_SAFETY_DEPTH, 10).Int(9, 1).Int(11, 1);
  ASSERT_EQ(frame.Draw(target, db.get(), params.get()), S_OK);
  std::string png = tmp / "annapolis.png";
  ASSERT_TRUE(target.SavePng(png));
  std::string bytes;
  ASSERT_TRUE(util::ReadFileString(png, bytes).ok());
  EXPECT_EQ(bytes.substr(1, 3), "PNG");

  // Share of the frame in each chart colour.
  std::map<COLORREF, int> counts;
  for (int y = 0; y < target.height(); ++y)
    for (int x = 0; x < target.width(); ++x) ++counts[target.Pixel(x, y)];
  const double total = 1920.0 * 1080.0;
  auto share = [&](s52::Colour c) { return counts[s52::DefaultColour(s52::DAY_BRIGHT, c)] / total; };
  // The western and eastern shores and Kent Island: land.
  EXPECT_GT(share(s52::LANDA), 0.15);
  EXPECT_LT(share(s52::LANDA), 0.6);
  // Water: most of it shallower than the 10 m safety contour, the ship
  // channel between it and the 30 m deep contour.
  EXPECT_GT(share(s52::DEPVS) + share(s52::DEPMS), 0.2);
  EXPECT_GT(share(s52::DEPMD), 0.03);
  // Black for soundings, names and symbols; never the whole frame.
  EXPECT_GT(share(s52::CHBLK) + share(s52::SNDG2), 0.005);
  EXPECT_LT(share(s52::CHBLK) + share(s52::SNDG2), 0.2);

  auto at = [&](double lon, double lat) {
    POINT w = frame.WindowOf(target, lon, lat);
    return target.Pixel(w.x, w.y);
  };
  // Inland on Kent Island and west of Annapolis; the middle of the ship
  // channel in the bay (about 14 m deep).
  EXPECT_EQ(at(-76.355, 38.915), s52::DefaultColour(0, s52::LANDA));
  EXPECT_EQ(at(-76.56, 38.90), s52::DefaultColour(0, s52::LANDA));
  EXPECT_EQ(at(-76.405, 38.90), s52::DefaultColour(0, s52::DEPMD));
  // The strips north and west of the cell's coverage keep the no-data
  // backdrop.
  for (COLORREF c : {target.Pixel(20, 20), at(-76.60, 38.90)})
    EXPECT_TRUE(c == s52::DefaultColour(0, s52::NODTA) || c == s52::DefaultColour(0, s52::CHGRD))
        << std::hex << c;
}

}  // namespace
}  // namespace kovren::zeza

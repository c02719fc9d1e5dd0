// The chart notices: rows and boxes of the layout, hit tests, hints, click
// actions and the main window's choice from the notice conditions.
#include <gtest/gtest.h>

#include <vector>

#include "chartview/HighlightNotices.h"
#include "chartview/NoticeManager.h"
#include "platform/util/DateTime.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TPanel.h"

namespace kovren {
namespace {

using namespace vcl;

// Text widths per table position (15 notices) with the given widths for
// the visible ones.
std::vector<int> Widths(const NoticeManager& m, std::initializer_list<std::pair<int32_t, int>> keyed) {
  std::vector<int> w(m.Notices().size(), 0);
  for (size_t i = 0; i < m.Notices().size(); ++i)
    for (auto [key, width] : keyed)
      if (m.Notices()[i].key == key) w[i] = width;
  return w;
}

// The alert box and its button in the chart's top left corner: a row that
// would lie over them moves to their right (as far as the area allows), a
// row below them stays centred, and clicks find the notices where drawn.
TEST(NoticeManagerTest, RowsOverTheAlertBoxMoveToItsRight) {
  NoticeManager m;
  m.fontSize = 12;
  m.Show(1);
  m.Show(7);
  m.Show(3);
  const vcl::TRect box{8, 8, 380, 32};
  struct Case {
    int width1, width7, width3;
    bool firstRowMoves;
  };
  for (const Case& c : {Case{300, 300, 300, true}, Case{60, 60, 60, false}, Case{200, 200, 200, true}}) {
    SCOPED_TRACE(c.width1);
    m.Layout(1000, 20, Widths(m, {{1, c.width1}, {7, c.width7}, {3, c.width3}}));
    std::vector<vcl::TRect> centred;
    for (int key : {1, 7, 3}) centred.push_back(m.Find(key)->rect);
    m.KeepClearOf(box, 1000);
    int i = 0;
    for (int key : {1, 7, 3}) {
      const vcl::TRect r = m.Find(key)->rect;
      const bool over = r.Top < box.Bottom && r.Bottom > box.Top && r.Left < box.Right && r.Right > box.Left;
      EXPECT_FALSE(over) << key << " over the alert box";
      EXPECT_LE(r.Right, 1000) << key;
      EXPECT_EQ(r.Width(), centred[size_t(i)].Width());
      if (r.Top >= box.Bottom) EXPECT_EQ(r.Left, centred[size_t(i)].Left) << key << " below the box stays centred";
      EXPECT_TRUE(m.HitTest(r.Left + 2, r.Top + 2)) << key;
      ++i;
    }
    EXPECT_EQ(m.Find(1)->rect.Left != centred[0].Left, c.firstRowMoves);
  }
}

TEST(NoticeManagerTest, RowsAreCentredAndWrapWhenFull) {
  NoticeManager m;
  m.fontSize = 12;
  m.Show(1);
  m.Show(7);
  m.Show(3);
  // Area 1000: 730 for the rows. Boxes 204 + 4 apart: three fit.
  m.Layout(1000, 20, Widths(m, {{1, 200}, {7, 200}, {3, 200}}));
  ASSERT_EQ(m.PlacedCount(), 3);
  EXPECT_EQ(m.BoxHeight(), 18) << "font 12: 2 pixels less than the text";
  EXPECT_EQ(m.RowPitch(), 22);
  const KovNotice* n1 = m.Find(1);
  const KovNotice* n3 = m.Find(3);
  EXPECT_EQ(n1->rect.Top, 2);
  EXPECT_EQ(n1->rect.Left, 500 - (3 * 204 + 8) / 2);
  EXPECT_EQ(n3->rect.Top, 2);
  // The third does not fit: a second row, centred by itself.
  m.Layout(1000, 20, Widths(m, {{1, 300}, {7, 300}, {3, 300}}));
  EXPECT_EQ(m.Find(3)->rect.Top, 2 + 22);
  EXPECT_EQ(m.Find(3)->rect.Left, 500 - 304 / 2);
  EXPECT_EQ(m.Bounds().Top, 2);
  EXPECT_EQ(m.Bounds().Bottom, 2 + 22 + 18);
  // One wider than the row: alone on its row; the next starts a new one.
  m.Layout(1000, 20, Widths(m, {{1, 900}, {7, 100}, {3, 100}}));
  EXPECT_EQ(m.Find(1)->rect.Top, 2);
  EXPECT_EQ(m.Find(7)->rect.Top, 24);
  EXPECT_EQ(m.Find(3)->rect.Top, 24);
  // Narrower than twice the side margin: nothing.
  m.Layout(269, 20, Widths(m, {{1, 10}}));
  EXPECT_EQ(m.PlacedCount(), 0);
  EXPECT_EQ(m.Bounds().Right, 0);
  for (auto [size, trim] : {std::pair{9, 0}, {13, 2}, {14, 4}}) {
    m.fontSize = size;
    m.Layout(1000, 20, Widths(m, {{1, 10}}));
    EXPECT_EQ(m.BoxHeight(), 20 - trim) << size;
    EXPECT_EQ(m.RowPitch(), m.BoxHeight() + 4);
  }
}

TEST(NoticeManagerTest, HitsHintsAndClicks) {
  NoticeManager m;
  int clicks = 0;
  uint32_t betterScale = 30000000;
  m.SetAction(3, [&] {
    if (betterScale >= 20000000) return false;
    ++clicks;
    return true;
  });
  m.Show(1);
  m.Show(3);
  m.Layout(1000, 20, Widths(m, {{1, 200}, {3, 200}}));
  const TRect r3 = m.Find(3)->rect;
  const int x = (r3.Left + r3.Right) / 2, y = (r3.Top + r3.Bottom) / 2;
  EXPECT_TRUE(m.HitTest(x, y));
  EXPECT_TRUE(m.HitTest(r3.Right, r3.Bottom)) << "edges count";
  EXPECT_FALSE(m.Click(x, y)) << "scale 1:30 000 000 is not offered";
  betterScale = 50000;
  EXPECT_TRUE(m.Click(x, y));
  EXPECT_EQ(clicks, 1);
  const TRect r1 = m.Find(1)->rect;
  EXPECT_FALSE(m.Click(r1.Left + 2, r1.Top + 2)) << "notice 1 has no action";

  TPanel panel(nullptr);
  m.UpdateHint(r1.Left + 2, r1.Top + 2, &panel);
  EXPECT_EQ(panel.Hint.get(), "At own ship. Refer to paper charts");
  EXPECT_TRUE(panel.ShowHint);
  // Hidden notices keep their boxes but answer nothing.
  m.HideAll();
  EXPECT_FALSE(m.HitTest(x, y));
  EXPECT_FALSE(m.Click(x, y));
  m.Layout(1000, 20, Widths(m, {}));
  m.UpdateHint(x, y, &panel);
  EXPECT_FALSE(panel.ShowHint);

  m.SetTexts(6, "new", "");
  EXPECT_EQ(m.Find(6)->text, "new");
  EXPECT_EQ(m.Find(6)->hint, "A New Edition, Re-issue or Update for this cell is missing");
  m.SetHint(9, "");
  EXPECT_EQ(m.Find(9)->hint, "");
}

TEST(NoticeManagerTest, ViewingRangeHints) {
  EXPECT_EQ(ViewingRangeHint(util::EncodeDate(2024, 3, 5), util::EncodeDate(2024, 12, 31) + 0.7),
            "Display is based on viewing date range from 05 Mar 2024 to 31 Dec 2024.\n"
            "Click to extend range to current date.");
  EXPECT_EQ(ViewingRangeHint(util::EncodeDate(2025, 1, 9), util::EncodeDate(2025, 1, 9) + 0.5),
            "Display is based on date 09 Jan 2025. Click to extend range to current date.");
}

TEST(NoticeManagerTest, TheWindowShowsNoticesFromTheConditions) {
  NoticeManager m;
  KovNoticeStates = TKovNoticeStates{};
  KovNoticeStates.betterEnc = true;
  KovNoticeStates.betterEncScale = 22000;
  KovNoticeStates.atOwnShip = true;
  KovNoticeStates.highlightsOff = true;
  KovNoticeStates.highlightsOffHint = "hint 12";
  KovNoticeStates.brightnessAbove = KovNoticeStates.brightnessBelow = true;
  ShowChartNotices(m, {});
  EXPECT_TRUE(m.Find(3)->visible);
  EXPECT_EQ(m.Find(3)->hint, "At own ship. Click to set scale 1:22000");
  EXPECT_TRUE(m.Find(12)->visible);
  EXPECT_EQ(m.Find(12)->hint, "hint 12");
  EXPECT_TRUE(m.Find(16)->visible);
  EXPECT_FALSE(m.Find(17)->visible);
  ShowChartNotices(m, NoticeInputs{true, false, ""});
  EXPECT_TRUE(m.Find(4)->visible);
  EXPECT_FALSE(m.Find(3)->visible) << "replay shows its notice alone";
  // Drawn on a bitmap: boxes placed within the area.
  TBitmap b;
  b.SetSize(800, 200);
  ShowChartNotices(m, {});
  m.Draw(b.Canvas, TRect{0, 0, 800, 200});
  EXPECT_EQ(m.PlacedCount(), 3);
  EXPECT_GE(m.Bounds().Left, 0);
  EXPECT_LE(m.Bounds().Right, 800);
  KovNoticeStates = TKovNoticeStates{};
}

}  // namespace
}  // namespace kovren

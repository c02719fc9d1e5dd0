/*
 * Checks the operations on the bearing table: button states, range toggling, deletion,
 * re-anchoring and the estimated position in pixels. The tests build their rows through one helper
 * and set kind, selection and re-anchored state by hand. Expected lengths come from
 * RhumbBearingDistance, and the pixel crossings can be worked out by eye.
 */
#include "tools/BearingListOps.h"

#include <gtest/gtest.h>

#include "platform/zeza/Geodesy.h"
#include "shell/RhumbBearingDistance.h"

namespace kovren {
namespace {

// The stored distance of 3 is not the length between the two ends, which are about 4.3 NM apart. A
// range measured from the ends can therefore be told from one that was merely kept.
TBearings Make(int kind, bool selected, bool lop = false) {
  TBearings b;
  b.Kind = kind;
  b.Selected = selected;
  b.IsLop = lop;
  b.From = GeoPoint{deg2nrm(10.6), deg2nrm(58.9)};
  b.To = GeoPoint{deg2nrm(10.7), deg2nrm(58.95)};
  b.Distance = 3;
  b.Bearing = 45;
  return b;
}

TEST(BearingListOpsTest, ButtonStatesFollowTheSelection) {
  struct Case {
    std::vector<TBearings> table;
    // Two expectations serve two buttons each: none must equal all, and print must equal del. An
    // empty table enables exportOrImport, while rows without a selection disable it.
    bool all, del, range, exportOrImport, saveEp, reAnchor;
  };
  const Case cases[] = {
      {{}, false, false, false, true, false, false},  // empty: Export imports
      {{Make(1, false)}, false, false, false, false, false, true},
      {{Make(1, true), Make(1, false)}, true, true, true, true, true, true},
      {{Make(3, true), Make(1, true, true)}, true, true, false, true, true, true},  // Range cannot change these
      {{Make(1, true), Make(2, true), Make(4, true), Make(5, true)}, true, true, true, true, false, true},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    const BearingButtons k = BearingButtonStates(cases[i].table);
    EXPECT_EQ(k.all, cases[i].all);
    EXPECT_EQ(k.none, cases[i].all);
    EXPECT_EQ(k.del, cases[i].del);
    EXPECT_EQ(k.print, cases[i].del);
    EXPECT_EQ(k.range, cases[i].range);
    EXPECT_EQ(k.exportOrImport, cases[i].exportOrImport);
    EXPECT_EQ(k.saveEp, cases[i].saveEp);
    EXPECT_EQ(k.reAnchor, cases[i].reAnchor);
  }
}

TEST(BearingListOpsTest, DeleteAndRange) {
  std::vector<TBearings> table = {Make(2, true), Make(3, true), Make(1, true, true), Make(4, true), Make(1, false)};
  // Zeroing the distance makes sure that the length found later was written by
  // ToggleSelectedRanges.
  table[0].Distance = 0;
  EXPECT_TRUE(ToggleSelectedRanges(table));
  float nm = 0;
  double brg = 0;
  RhumbBearingDistance(nm, brg, table[0].To, table[0].From);
  EXPECT_EQ(table[0].Kind, 4);  // a landmark bearing gets its own length as range
  EXPECT_FLOAT_EQ(float(table[0].Distance), nm);
  EXPECT_EQ(table[1].Kind, 3);  // a sensor bearing and a re-anchored kind 1 line keep theirs
  EXPECT_EQ(table[2].Kind, 1);
  EXPECT_EQ(table[3].Kind, 5);
  EXPECT_EQ(table[4].Kind, 1);
  std::vector<TBearings> none = {Make(3, true)};
  EXPECT_FALSE(ToggleSelectedRanges(none));

  // The note marks the one unselected row, which moves from index 4 to index 0 when the four
  // selected ones go.
  table[4].Note = "kept";
  DeleteSelectedBearings(table);
  ASSERT_EQ(table.size(), 1u);
  EXPECT_EQ(table[0].Note, "kept");
}

TEST(BearingListOpsTest, ReAnchoringKeepsARangeAndLengthensABearing) {
  const GeoPoint cursor{deg2nrm(10.8), deg2nrm(59.0)};
  TBearings radar = Make(4, false);
  ReAnchorBearing(radar, cursor);
  EXPECT_EQ(radar.To, cursor);
  EXPECT_DOUBLE_EQ(radar.Distance, 3);
  EXPECT_TRUE(radar.IsLop);
  float nm = 0;
  double brg = 0;
  RhumbBearingDistance(nm, brg, cursor, radar.From);  // the observer end lies back along the bearing
  EXPECT_NEAR(nm, 3, 0.01);
  EXPECT_NEAR(brg, 45, 0.1);

  TBearings line = Make(1, false);
  RhumbBearingDistance(nm, brg, cursor, line.From);
  // The cursor lies about 8.6 NM from the observer end, more than the stored 3, so the larger
  // value wins and the expected length is about 10.8 NM. A line already re-anchored gets no extra
  // quarter.
  EXPECT_NEAR(ReAnchorLength(line, cursor), 1.25 * std::max(3.0, double(nm)), 1e-6);
  line.IsLop = true;
  EXPECT_NEAR(ReAnchorLength(line, cursor), std::max(3.0, double(nm)), 1e-6);
}

TEST(BearingListOpsTest, EstimatedPositionFromOneToThreeLines) {
  const BearingPixels h{{0, 50}, {100, 50}}, v{{50, 0}, {50, 100}}, far{{200, 0}, {200, 100}};
  EXPECT_EQ(BearingEpPixel({h})->x, 0);  // one line: its observer end
  const auto two = BearingEpPixel({h, v});
  ASSERT_TRUE(two);
  EXPECT_EQ(two->x, 50);
  EXPECT_EQ(two->y, 50);
  // The line at x = 200 would meet h only beyond its end at x = 100.
  EXPECT_FALSE(BearingEpPixel({h, far}));  // no crossing inside both: no EP
  const BearingPixels d2{{0, 10}, {100, 110}};
  const auto three = BearingEpPixel({h, v, d2});  // crossings (50,50), (50,60), (40,50)
  ASSERT_TRUE(three);
  EXPECT_EQ(three->x, 46);  // 140 / 3 truncated
  EXPECT_EQ(three->y, 53);  // 160 / 3 truncated
  // Three parallel lines have no crossing to average.
  EXPECT_FALSE(BearingEpPixel({far, BearingPixels{{300, 0}, {300, 9}}, BearingPixels{{400, 0}, {400, 9}}}));
}

}  // namespace
}  // namespace kovren

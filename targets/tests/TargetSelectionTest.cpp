// Picking the target nearest a click on the chart.
#include "targets/TargetSelection.h"

#include <gtest/gtest.h>

#include "targets/table/TargetTable.h"

namespace kovren {
namespace {

TEST(TargetSelectionTest, AClickPicksTheNearestDrawnTargetWithinTheRadius) {
  InitTargetTable();
  struct Placed {
    int slot, x, y;
  };
  for (Placed p : {Placed{3, 100, 100}, Placed{7, 108, 100}, Placed{9, 300, 300}, Placed{12, 104, 100}}) {
    TargetTable[p.slot].number = 1000 + p.slot;
    TargetTable[p.slot].screenX = p.x;
    TargetTable[p.slot].screenY = p.y;
  }
  TargetTable[12].number = -1;  // a free slot is never picked
  auto all = [](int) { return true; };
  auto not3 = [](int slot) { return slot != 3; };
  struct Case {
    int x, y;
    bool only7 = false;
    int slot;
  };
  const Case cases[] = {
      {101, 101, false, 3},  // nearest
      {104, 100, false, 3},  // equal distance: the lower slot
      {107, 103, false, 7},
      {104, 100, true, 7},   // 3 is not drawn
      {130, 100, false, -1}, // beyond 12 pixels of 7 (22 away)
      {300, 311, false, 9},
      {300, 313, false, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TargetAtScreenPoint(c.x, c.y, 12, c.only7 ? std::function<bool(int)>(not3) : all), c.slot)
        << c.x << "," << c.y;
  InitTargetTable();
}

}  // namespace
}  // namespace kovren

#include "targets/ScreenGeometry.h"

#include <gtest/gtest.h>

namespace kovren {
namespace {

TEST(ScreenGeometry, SegmentHitsRect) {
  const POINT c{10, 10}, o{20, 20};
  struct Case {
    POINT a, b;
    bool hit;
  } cases[] = {
      {{0, 15}, {30, 15}, true},    // straight through
      {{15, 15}, {16, 16}, true},   // wholly inside
      {{0, 0}, {10, 10}, true},     // ends on the corner
      {{0, 10}, {30, 10}, true},    // along the top edge
      {{0, 0}, {30, 5}, false},     // above
      {{0, 15}, {15, 0}, false},    // passes the corner outside
      {{0, 30}, {30, 0}, true},     // across the diagonal
      {{21, 0}, {21, 30}, false},   // beside, parallel
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::Message() << k.a.x << "," << k.a.y << " " << k.b.x << "," << k.b.y);
    EXPECT_EQ(SegmentHitsRect(k.a, k.b, c, o), k.hit);
    EXPECT_EQ(SegmentHitsRect(k.b, k.a, o, c), k.hit);
  }
}

}  // namespace
}  // namespace kovren

/*
 * Checks the helpers of the LOP table: ages, picking with the mouse and finding or freeing a slot.
 * The last test works on global arrays that hold the parts of an LOP side by side.
 */
#include "tools/LopTable.h"

#include <gtest/gtest.h>

#include "shell/GlobalTables.h"

namespace kovren {
namespace {

TEST(LopTableTest, AgeFromTheTimeEdit) {
  struct Case {
    const char* text;
    int32_t clock;
    int32_t age;
  };
  // The age is the clock less the typed time, in seconds. A negative result gets 3600 added, and
  // 86400 more if it is still negative.
  const Case cases[] = {
      {" 23:55", 300, 4200},        // 00:05:00: -86100 + 3600 + 86400
      {" 10:00", 10 * 3600 + 59, 59},
      {" 10:30", 10 * 3600, 1800},  // half an hour ahead: raised by 3600 only
      {" __:__", 65, 65},           // blanks read as 0
      {" 1", 3600 * 11, 3600},      // a short text: the missing digits are 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(LopAgeFromTimeText(c.text, c.clock), c.age);
  }
  EXPECT_EQ(FormatLopAge(4200), "70:00");
  EXPECT_EQ(FormatLopAge(65), "1:05");
}

TEST(LopTableTest, NearTheLineNotTheSegment) {
  const POINT a{0, 0}, b{100, 0};
  // The limit of 10 pixels is inclusive, as 10 passes and 11 fails.
  EXPECT_TRUE(IsNearLopLine(a, b, POINT{300, 10}));   // beyond the end, 10 pixels off
  EXPECT_FALSE(IsNearLopLine(a, b, POINT{50, 11}));
  EXPECT_TRUE(IsNearLopLine(a, b, POINT{50, -10}));
  EXPECT_FALSE(IsNearLopLine(a, a, POINT{0, 0}));     // no line
  EXPECT_FALSE(IsNearLopLine(a, b, b));               // the mouse on P2
}

TEST(LopTableTest, AFullGroupShiftsDownAndTheThirdTakesTheNewLop) {
  std::array<bool, kLopCount> checked{true, false, true, false, false, false};
  EXPECT_EQ(FreeLopSlot(checked, true), 1);
  EXPECT_EQ(FreeLopSlot(checked, false), 3);
  checked = {true, true, true, true, true, true};
  EXPECT_EQ(FreeLopSlot(checked, true), -1);
  // The values differ by slot, so a wrong source shows after the shift. Points, direction and age
  // must move together, or a line would get another one's age.
  for (int k = 0; k < 3; ++k) {
    LopPointsA[k] = GeoPoint{k + 1, 10 * (k + 1)};
    LopPointsB[k] = GeoPoint{k + 1, 20 * (k + 1)};
    LopTable.directionRad[size_t(k)] = float(k + 1);
    LopAges[k] = 100 * (k + 1);
  }
  ShiftLopGroup(true);
  EXPECT_EQ(LopPointsA[0], (GeoPoint{2, 20}));
  EXPECT_EQ(LopPointsB[1], (GeoPoint{3, 60}));
  EXPECT_EQ(LopTable.directionRad[0], 2.0f);
  EXPECT_EQ(LopAges[1], 300);
  // The point arrays outlive the test, so they are emptied again.
  for (int k = 0; k < kLopPointCount; ++k) LopPointsA[k] = LopPointsB[k] = GeoPoint{};
}

}  // namespace
}  // namespace kovren

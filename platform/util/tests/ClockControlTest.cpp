// The controllable clock: ticks and wall clock stand still while frozen and
// move together by the advanced amount.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/util/DateTime.h"
#include "platform/util/Ticks.h"

using namespace kovren::util;

namespace {

TEST(ClockControlTest, FrozenClockMovesOnlyWhenAdvanced) {
  FreezeClockAt(1700000000123LL);  // 2023-11-14 22:13:20.123 UTC
  const uint64_t t0 = GetTickCount64();
  Sleep(5);
  EXPECT_EQ(GetTickCount64(), t0);
  EXPECT_EQ(WallClockMs(), 1700000000123LL);
  EXPECT_EQ(DateTimeToUnix(NowUtc()), 1700000000);

  AdvanceFrozenClock(30000);
  EXPECT_EQ(GetTickCount64(), t0 + 30000);
  EXPECT_EQ(GetTickCount(), static_cast<uint32_t>(t0 + 30000));
  EXPECT_EQ(DateTimeToUnix(NowUtc()), 1700000030);
  int h, m, s, ms;
  DecodeTime(NowUtc(), h, m, s, ms);
  EXPECT_EQ(ms, 123);

  // The wall clock alone.
  FreezeClockAt(1700000000000LL, false);
  const uint64_t r0 = GetTickCount64();
  Sleep(20);
  EXPECT_GE(GetTickCount64(), r0 + 10);
  EXPECT_EQ(WallClockMs(), 1700000000000LL);

  ReleaseClock();
  EXPECT_FALSE(ClockFrozen());
  // Back on the real clock: today, not 2023.
  EXPECT_GT(DateTimeToUnix(NowUtc()), 1700000030);
}

}  // namespace

// Millisecond ticks and sleeping, as the program's timers and time-outs use
// them.
#pragma once

#include <cstdint>

namespace kovren::util {

// Milliseconds since an arbitrary start, from the monotonic clock; the 32-bit
// form wraps after about 49.7 days as GetTickCount does, so compare ticks by
// unsigned difference.
uint32_t GetTickCount();
uint64_t GetTickCount64();

// Milliseconds since 1970-01-01 00:00 UTC from the wall clock; Now() and
// NowUtc() read it.
int64_t WallClockMs();

// The controllable clock. While frozen, GetTickCount, GetTickCount64 and
// the wall clock stand still at the values they had when frozen and move
// only by AdvanceFrozenClock, so time-outs of minutes run in a test without
// sleeping. Sleep and event waits are not affected. Any thread; meant for
// tests, which release the clock when they end.
void FreezeClock();
// Freezes the clock with the wall clock at `wallMs` (ms since 1970 UTC).
// Without `withTicks` only the wall clock stands still and the tick count
// runs on, for tests whose threads pace themselves by ticks.
void FreezeClockAt(int64_t wallMs, bool withTicks = true);
void AdvanceFrozenClock(uint64_t ms);
void ReleaseClock();
bool ClockFrozen();

// Suspends the calling thread; Sleep(0) yields.
void Sleep(uint32_t ms);

}  // namespace kovren::util

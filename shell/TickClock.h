// The time base of the 1 s tick: the clock as the tick read it at its
// start, so every step of one tick (and the 10 s tick, the per-minute work)
// sees the same second and the same minute.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

namespace kovren {

// The local calendar time of the tick. The year is two-digit (the years
// since 1900 reduced by 100 while above 99, so 2026 is 26); month 1..12,
// day 1..31, weekday 0 (Sunday)..6, day of year 0..365.
struct LocalClock_typ {
  int second = 0, minute = 0, hour = 0, day = 0, month = 0, year = 0;
  int weekday = 0, dayOfYear = 0;
  bool daylight = false;
};

// Seconds since 1970 (64-bit: no wrap in 2038) at the start of the tick.
extern int64_t UnixNow;
extern LocalClock_typ LocalNow;
// The date and time of the own-ship state (days since 1899-12-30): the
// local clock on every tick without sensor input.
extern double OwnTime;

// Reads the clock into UnixNow and LocalNow.
void ReadTickClock();
// The local calendar time of `seconds` as the tick keeps it.
LocalClock_typ LocalClockOf(int64_t seconds);

}  // namespace kovren

#include "shell/TickClock.h"

#include <ctime>

namespace kovren {

int64_t UnixNow = 0;
LocalClock_typ LocalNow;
double OwnTime = 0;

LocalClock_typ LocalClockOf(int64_t seconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  localtime_r(&t, &tm);
  LocalClock_typ c;
  c.second = tm.tm_sec;
  c.minute = tm.tm_min;
  c.hour = tm.tm_hour;
  c.day = tm.tm_mday;
  c.month = tm.tm_mon + 1;
  c.year = tm.tm_year;
  while (c.year > 99) c.year -= 100;
  c.weekday = tm.tm_wday;
  c.dayOfYear = tm.tm_yday;
  c.daylight = tm.tm_isdst > 0;
  return c;
}

void ReadTickClock() {
  UnixNow = static_cast<int64_t>(std::time(nullptr));
  LocalNow = LocalClockOf(UnixNow);
}

}  // namespace kovren

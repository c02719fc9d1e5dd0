#include "platform/win/TimeZone.h"

#include <time.h>

#include <algorithm>
#include <mutex>

namespace kovren::win {

namespace {

struct Zone {
  bool loaded = false;
  TimeZoneInformation tzi;
  bool hasDaylight = false;
};

std::mutex g_mutex;
Zone g_zone;

// Offset east of UTC (seconds) of the machine's zone at `t`.
long SystemOffset(std::time_t t, bool* dst = nullptr) {
  std::tm tm{};
  ::localtime_r(&t, &tm);
  if (dst) *dst = tm.tm_isdst > 0;
  return tm.tm_gmtoff;
}

// The machine's zone: the standard offset is the smaller of mid-winter's and
// mid-summer's (either hemisphere), daylight saving the difference.
Zone SystemZone() {
  ::tzset();
  Zone z;
  std::time_t now = std::time(nullptr);
  std::tm jan{}, jul{};
  ::gmtime_r(&now, &jan);
  jan.tm_mon = 0, jan.tm_mday = 15, jan.tm_hour = 12, jan.tm_min = jan.tm_sec = 0;
  jul = jan;
  jul.tm_mon = 6;
  long a = SystemOffset(::timegm(&jan));
  long b = SystemOffset(::timegm(&jul));
  long standard = std::min(a, b);
  z.tzi.Bias = static_cast<int32_t>(-standard / 60);
  z.tzi.DaylightBias = static_cast<int32_t>(-(std::max(a, b) - standard) / 60);
  z.hasDaylight = a != b;
  z.loaded = true;
  return z;
}

Zone& Loaded() {
  if (!g_zone.loaded) g_zone = SystemZone();
  return g_zone;
}

bool DaylightAt(const Zone& z, std::time_t utc) {
  if (!z.hasDaylight) return false;
  bool dst = false;
  SystemOffset(utc, &dst);
  return dst;
}

int32_t OffsetMinutes(const Zone& z, bool daylight) {
  return -(z.tzi.Bias + (daylight ? z.tzi.DaylightBias : z.tzi.StandardBias));
}

}  // namespace

uint32_t GetTimeZoneInformation(TimeZoneInformation* tzi) {
  std::lock_guard<std::mutex> lk(g_mutex);
  Zone& z = Loaded();
  if (tzi) *tzi = z.tzi;
  if (!z.hasDaylight) return TIME_ZONE_ID_UNKNOWN;
  return DaylightAt(z, std::time(nullptr)) ? TIME_ZONE_ID_DAYLIGHT : TIME_ZONE_ID_STANDARD;
}

bool SetTimeZoneBias(int32_t biasMinutes) {
  if (biasMinutes <= -1440 || biasMinutes >= 1440) return false;
  std::lock_guard<std::mutex> lk(g_mutex);
  Loaded().tzi.Bias = biasMinutes;
  return true;
}

void ResetTimeZoneToSystem() {
  std::lock_guard<std::mutex> lk(g_mutex);
  g_zone = SystemZone();
}

int32_t LocalOffsetMinutes(std::time_t utc) {
  std::lock_guard<std::mutex> lk(g_mutex);
  Zone& z = Loaded();
  return OffsetMinutes(z, DaylightAt(z, utc));
}

std::tm LocalTimeOf(std::time_t utc) {
  bool daylight;
  int32_t offset;
  {
    std::lock_guard<std::mutex> lk(g_mutex);
    Zone& z = Loaded();
    daylight = DaylightAt(z, utc);
    offset = OffsetMinutes(z, daylight);
  }
  std::time_t shifted = utc + static_cast<std::time_t>(offset) * 60;
  std::tm tm{};
  ::gmtime_r(&shifted, &tm);
  tm.tm_isdst = daylight ? 1 : 0;
  tm.tm_gmtoff = static_cast<long>(offset) * 60;
  tm.tm_zone = nullptr;
  return tm;
}

std::time_t LocalToUtc(const std::tm& local) {
  std::tm copy = local;
  copy.tm_isdst = 0;
  const std::time_t asUtc = ::timegm(&copy);  // normalises the fields
  std::lock_guard<std::mutex> lk(g_mutex);
  Zone& z = Loaded();
  bool daylight = local.tm_isdst > 0;
  if (local.tm_isdst < 0) {
    // The rule at the standard-time reading of the clock face.
    daylight = DaylightAt(z, asUtc - static_cast<std::time_t>(OffsetMinutes(z, false)) * 60);
  }
  return asUtc - static_cast<std::time_t>(OffsetMinutes(z, daylight)) * 60;
}

}  // namespace kovren::win

#include "platform/win/SystemClock.h"

#include <time.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/util/DebugOutput.h"

namespace kovren::win {

namespace {
std::atomic<bool> g_allowed{false};
std::mutex g_reportMutex;
std::string g_lastReported;

util::Result<void> Refuse(const std::string& reason) {
  std::lock_guard<std::mutex> lk(g_reportMutex);
  if (reason != g_lastReported) {
    g_lastReported = reason;
    util::OutputDebugString("<SetSystemClock> clock not set: " + reason);
  }
  return util::MakeError(reason);
}
}  // namespace

void AllowSystemClockSetting(bool allow) { g_allowed.store(allow); }

bool SystemClockSettingAllowed() { return g_allowed.load(); }

util::Result<void> SetSystemClock(std::chrono::system_clock::time_point utc) {
  if (!g_allowed.load()) return Refuse("setting the system clock is switched off");
  auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(utc.time_since_epoch()).count();
  if (ns < 0) return Refuse("time before 1970 refused");
  timespec ts{};
  ts.tv_sec = static_cast<time_t>(ns / 1000000000);
  ts.tv_nsec = static_cast<long>(ns % 1000000000);
  if (::clock_settime(CLOCK_REALTIME, &ts) != 0) {
    int err = errno;
    if (err == EPERM) return Refuse("no privilege to set the system clock (needs CAP_SYS_TIME)");
    return Refuse(std::string("cannot set the system clock: ") + std::strerror(err));
  }
  std::lock_guard<std::mutex> lk(g_reportMutex);
  g_lastReported.clear();
  return util::Ok();
}

util::Result<void> SetSystemTime(const util::SYSTEMTIME& utc) {
  util::FILETIME ft;
  if (!util::SystemTimeToFileTime(utc, ft)) return util::MakeError("invalid date or time");
  const uint64_t v = util::FileTimeToU64(ft);
  if (v < util::kFileTimeUnixEpoch) return Refuse("time before 1970 refused");
  auto since1970 = std::chrono::nanoseconds((v - util::kFileTimeUnixEpoch) * 100);
  return SetSystemClock(std::chrono::system_clock::time_point(
      std::chrono::duration_cast<std::chrono::system_clock::duration>(since1970)));
}

}  // namespace kovren::win

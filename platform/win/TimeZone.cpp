#include "platform/win/TimeZone.h"

#include <stdlib.h>
#include <time.h>

#include <cstdio>
#include <mutex>

#include "platform/util/DateTime.h"
#include "platform/util/DebugOutput.h"
#include "platform/win/Registry.h"

namespace kovren::win {

namespace {

constexpr const char* kZoneKey = "SYSTEM\\CurrentControlSet\\Control\\TimeZoneInformation";

std::mutex g_mutex;
bool g_captured = false;
std::string g_machineTz;  // TZ at start; ":/etc/localtime" when unset

// Remembers the machine's zone before the process's is changed. TZ is then
// always set, so later changes only replace its value and never grow the
// environment while other threads may read it.
void CaptureMachineZone() {
  if (g_captured) return;
  g_captured = true;
  const char* tz = ::getenv("TZ");
  g_machineTz = tz && *tz ? tz : ":/etc/localtime";
  ::setenv("TZ", g_machineTz.c_str(), 1);
  ::tzset();
}

void UseZone(const std::string& tz) {
  ::setenv("TZ", tz.c_str(), 1);
  ::tzset();
}

bool InRange(int32_t bias) { return bias > -1440 && bias < 1440; }

}  // namespace

std::string FixedZoneText(int32_t bias) {
  const int32_t local = -bias;  // minutes east of UTC
  const int32_t a = local < 0 ? -local : local;
  char name[16], offset[16];
  if (a % 60)
    std::snprintf(name, sizeof name, "<%c%02d%02d>", local < 0 ? '-' : '+', a / 60, a % 60);
  else
    std::snprintf(name, sizeof name, "<%c%02d>", local < 0 ? '-' : '+', a / 60);
  if (a % 60)
    std::snprintf(offset, sizeof offset, "%s%d:%02d", bias < 0 ? "-" : "", a / 60, a % 60);
  else
    std::snprintf(offset, sizeof offset, "%s%d", bias < 0 ? "-" : "", a / 60);
  return std::string(name) + offset;
}

std::optional<int32_t> StoredTimeZoneBias() {
  auto v = RegReadDword(HKEY_LOCAL_MACHINE, kZoneKey, "Bias");
  if (!v || !InRange(static_cast<int32_t>(*v))) return std::nullopt;
  return static_cast<int32_t>(*v);
}

void ApplyProgramTimeZone() {
  std::lock_guard<std::mutex> lk(g_mutex);
  CaptureMachineZone();
  if (auto bias = StoredTimeZoneBias(); bias && *bias != util::GetTimeZoneInfo().Bias) UseZone(FixedZoneText(*bias));
}

bool SetTimeZoneBias(int32_t biasMinutes) {
  if (!InRange(biasMinutes)) return false;
  std::lock_guard<std::mutex> lk(g_mutex);
  CaptureMachineZone();
  if (util::GetTimeZoneInfo().Bias == biasMinutes) return true;
  UseZone(FixedZoneText(biasMinutes));
  LONG rc = RegWriteDword(HKEY_LOCAL_MACHINE, kZoneKey, "Bias", static_cast<uint32_t>(biasMinutes));
  if (rc != ERROR_SUCCESS)
    util::OutputDebugString("<SetTimeZoneBias> the ship's time zone is not kept for the next start: registry error " +
                            std::to_string(rc));
  return true;
}

void ResetTimeZoneToSystem() {
  std::lock_guard<std::mutex> lk(g_mutex);
  CaptureMachineZone();
  UseZone(g_machineTz);
  HKEY k = 0;
  if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, kZoneKey, KEY_SET_VALUE, &k) == ERROR_SUCCESS) {
    RegDeleteValue(k, "Bias");
    RegCloseKey(k);
  }
}

}  // namespace kovren::win

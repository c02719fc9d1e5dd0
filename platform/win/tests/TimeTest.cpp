#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>

#include "platform/win/Process.h"
#include "platform/win/SystemClock.h"
#include "platform/win/TimeZone.h"
#include "platform/win/tests/WinTestSupport.h"

using namespace kovren;
using namespace kovren::win;

namespace {

// Runs the test with the machine's zone set to `tz`.
struct MachineZone {
  test::ScopedEnv env;
  explicit MachineZone(const char* tz) : env("TZ", tz) { ResetTimeZoneToSystem(); }
  ~MachineZone() { ResetTimeZoneToSystem(); }
};

std::time_t Utc(int y, int mo, int d, int h, int mi) {
  std::tm tm{};
  tm.tm_year = y - 1900, tm.tm_mon = mo - 1, tm.tm_mday = d, tm.tm_hour = h, tm.tm_min = mi;
  return ::timegm(&tm);
}

}  // namespace

TEST(TimeZone, ShipOffsetOnAMachineRunningOnUtc) {
  MachineZone zone("UTC0");
  TimeZoneInformation tzi;
  EXPECT_EQ(GetTimeZoneInformation(&tzi), TIME_ZONE_ID_UNKNOWN);
  EXPECT_EQ(tzi.Bias, 0);
  EXPECT_EQ(tzi.DaylightBias, 0);

  // Ship time UTC-3 (bias +180): local = UTC - 3 h.
  EXPECT_TRUE(SetTimeZoneBias(180));
  EXPECT_TRUE(SetTimeZoneBias(180));  // the same bias again: nothing changes, success
  GetTimeZoneInformation(&tzi);
  EXPECT_EQ(tzi.Bias, 180);
  const std::time_t t = Utc(2017, 3, 5, 1, 30);
  EXPECT_EQ(LocalOffsetMinutes(t), -180);
  std::tm local = LocalTimeOf(t);
  EXPECT_EQ(local.tm_mday, 4);
  EXPECT_EQ(local.tm_hour, 22);
  EXPECT_EQ(local.tm_min, 30);
  EXPECT_EQ(local.tm_isdst, 0);
  EXPECT_EQ(local.tm_gmtoff, -180 * 60);
  EXPECT_EQ(LocalToUtc(local), t);

  // Half-hour zones and the range limits.
  EXPECT_TRUE(SetTimeZoneBias(-330));
  EXPECT_EQ(LocalTimeOf(t).tm_hour, 7);
  EXPECT_EQ(LocalTimeOf(t).tm_min, 0);
  EXPECT_FALSE(SetTimeZoneBias(1440));
  EXPECT_FALSE(SetTimeZoneBias(-1440));
  GetTimeZoneInformation(&tzi);
  EXPECT_EQ(tzi.Bias, -330);  // a refused bias leaves the zone as it was
}

TEST(TimeZone, DaylightRuleOfTheMachineStaysWithTheShipsBias) {
  MachineZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
  TimeZoneInformation tzi;
  GetTimeZoneInformation(&tzi);
  EXPECT_EQ(tzi.Bias, -60);
  EXPECT_EQ(tzi.DaylightBias, -60);
  const std::time_t winter = Utc(2021, 1, 10, 12, 0), summer = Utc(2021, 7, 10, 12, 0);
  EXPECT_EQ(LocalOffsetMinutes(winter), 60);
  EXPECT_EQ(LocalOffsetMinutes(summer), 120);
  EXPECT_EQ(LocalTimeOf(summer).tm_isdst, 1);

  ASSERT_TRUE(SetTimeZoneBias(-120));
  EXPECT_EQ(LocalOffsetMinutes(winter), 120);
  EXPECT_EQ(LocalOffsetMinutes(summer), 180);

  // Local to UTC with the daylight flag given and left to the rule.
  std::tm t = LocalTimeOf(summer);
  EXPECT_EQ(LocalToUtc(t), summer);
  t.tm_isdst = -1;
  EXPECT_EQ(LocalToUtc(t), summer);
  t.tm_isdst = 0;  // the same clock face read as standard time
  EXPECT_EQ(LocalToUtc(t), summer + 3600);

  ResetTimeZoneToSystem();
  GetTimeZoneInformation(&tzi);
  EXPECT_EQ(tzi.Bias, -60);
}

TEST(SystemClock, RefusedWhileSwitchedOff) {
  ASSERT_FALSE(SystemClockSettingAllowed());  // off by default
  auto r = SetSystemClock(std::chrono::system_clock::now());
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "setting the system clock is switched off");
}

// Runs as a second run of this program with the privileges dropped: the
// clock must never change here, even when the tests run as root.
TEST(ClockPeer, Unprivileged) {
  if (!::getenv("KOVREN_CLOCK_PEER")) GTEST_SKIP() << "runs only as the peer of SystemClock.RefusedWithoutPrivilege";
  if (::geteuid() == 0) {
    ASSERT_EQ(::setgid(65534), 0);
    ASSERT_EQ(::setuid(65534), 0);  // without this the test must not go on
  }
  ASSERT_NE(::geteuid(), 0u);
  AllowSystemClockSetting(true);
  auto r = SetSystemClock(std::chrono::system_clock::now());
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "no privilege to set the system clock (needs CAP_SYS_TIME)");
}

TEST(SystemClock, RefusedWithoutPrivilege) {
  test::ScopedEnv peer("KOVREN_CLOCK_PEER", "1");
  auto p = Process::Start(std::filesystem::read_symlink("/proc/self/exe").string(), {"--gtest_filter=ClockPeer.*"});
  ASSERT_TRUE(p) << p.error();
  ASSERT_EQ(p->Wait(30000), util::WAIT_OBJECT_0);
  EXPECT_EQ(p->ExitCode(), 0);
}

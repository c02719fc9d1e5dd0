#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>

#include "platform/util/DateTime.h"
#include "platform/util/Paths.h"
#include "platform/win/Process.h"
#include "platform/win/Registry.h"
#include "platform/win/SystemClock.h"
#include "platform/win/TimeZone.h"
#include "platform/win/tests/WinTestSupport.h"

using namespace kovren;
using namespace kovren::win;

namespace {

std::time_t Utc(int y, int mo, int d, int h, int mi) {
  std::tm tm{};
  tm.tm_year = y - 1900, tm.tm_mon = mo - 1, tm.tm_mday = d, tm.tm_hour = h, tm.tm_min = mi;
  return ::timegm(&tm);
}

std::tm Local(std::time_t t) {
  std::tm tm{};
  ::localtime_r(&t, &tm);
  return tm;
}

struct TimeRegistryFolder {
  test::TempFolder folder{"tz"};
  TimeRegistryFolder() { util::SetProgramFolder(folder.str()); }
  ~TimeRegistryFolder() {
    ResetTimeZoneToSystem();
    util::SetProgramFolder("");
  }
};

}  // namespace

TEST(TimeZone, FixedZoneTexts) {
  struct Case {
    int32_t bias;
    const char* tz;
  } cases[] = {{0, "<+00>0"}, {180, "<-03>3"}, {-60, "<+01>-1"}, {-330, "<+0530>-5:30"}, {570, "<-0930>9:30"},
               {-840, "<+14>-14"}};
  for (auto& c : cases) EXPECT_EQ(FixedZoneText(c.bias), c.tz) << c.bias;
}

TEST(TimeZone, ShipBiasBecomesTheProcessZoneAndIsKept) {
  TimeRegistryFolder rf;
  const std::time_t t = Utc(2017, 3, 5, 1, 30);
  ASSERT_TRUE(SetTimeZoneBias(180));  // ship time UTC-3
  EXPECT_EQ(util::GetTimeZoneInfo().Bias, 180);
  EXPECT_FALSE(util::GetTimeZoneInfo().hasDaylight);
  std::tm local = Local(t);
  EXPECT_EQ(local.tm_mday, 4);
  EXPECT_EQ(local.tm_hour, 22);
  EXPECT_EQ(local.tm_min, 30);
  EXPECT_EQ(StoredTimeZoneBias(), 180);
  EXPECT_EQ(RegReadDword(HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet\\Control\\TimeZoneInformation", "Bias"),
            180u);
  EXPECT_TRUE(SetTimeZoneBias(180));  // the bias in force: nothing changes

  EXPECT_FALSE(SetTimeZoneBias(1440));
  EXPECT_FALSE(SetTimeZoneBias(-1440));
  EXPECT_EQ(util::GetTimeZoneInfo().Bias, 180);  // a refused bias changes nothing

  // A negative bias is stored as its two's complement and read back.
  ASSERT_TRUE(SetTimeZoneBias(-330));
  EXPECT_EQ(StoredTimeZoneBias(), -330);
  EXPECT_EQ(Local(t).tm_hour, 7);
  EXPECT_EQ(Local(t).tm_min, 0);

  ResetTimeZoneToSystem();
  EXPECT_FALSE(StoredTimeZoneBias());
}

TEST(TimeZone, StoredBiasIsTakenAtStart) {
  TimeRegistryFolder rf;
  ASSERT_EQ(RegWriteDword(HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet\\Control\\TimeZoneInformation", "Bias",
                          static_cast<uint32_t>(-120)),
            ERROR_SUCCESS);
  ApplyProgramTimeZone();
  EXPECT_EQ(util::GetTimeZoneInfo().Bias, -120);
  EXPECT_EQ(Local(Utc(2020, 6, 1, 23, 0)).tm_hour, 1);
}

// Runs with the machine's zone set to Central European Time.
TEST(TimeZonePeer, MachineWithDaylightSaving) {
  if (!::getenv("KOVREN_TZ_PEER")) GTEST_SKIP() << "runs only as the peer of TimeZone.DaylightRuleStaysForTheSameBias";
  test::TempFolder folder("tzpeer");
  util::SetProgramFolder(folder.str());
  ApplyProgramTimeZone();
  util::TimeZoneInfo z = util::GetTimeZoneInfo();
  EXPECT_EQ(z.Bias, -60);
  EXPECT_EQ(z.DaylightBias, -60);
  const std::time_t summer = Utc(2021, 7, 10, 12, 0);
  EXPECT_EQ(Local(summer).tm_hour, 14);
  EXPECT_TRUE(SetTimeZoneBias(-60));  // the bias in force: the daylight rule stays
  EXPECT_TRUE(util::GetTimeZoneInfo().hasDaylight);
  EXPECT_EQ(Local(summer).tm_hour, 14);
  EXPECT_TRUE(SetTimeZoneBias(-120));  // another bias: a fixed ship's zone
  EXPECT_FALSE(util::GetTimeZoneInfo().hasDaylight);
  EXPECT_EQ(Local(summer).tm_hour, 14);
  EXPECT_EQ(Local(Utc(2021, 1, 10, 12, 0)).tm_hour, 14);
  ResetTimeZoneToSystem();
  EXPECT_TRUE(util::GetTimeZoneInfo().hasDaylight);
  EXPECT_EQ(Local(Utc(2021, 1, 10, 12, 0)).tm_hour, 13);
  util::SetProgramFolder("");
}

TEST(TimeZone, DaylightRuleStaysForTheSameBias) {
  test::ScopedEnv tz("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
  test::ScopedEnv peer("KOVREN_TZ_PEER", "1");
  auto p = Process::Start(std::filesystem::read_symlink("/proc/self/exe").string(),
                          {"--gtest_filter=TimeZonePeer.*"});
  ASSERT_TRUE(p) << p.error();
  ASSERT_EQ(p->Wait(30000), util::WAIT_OBJECT_0);
  EXPECT_EQ(p->ExitCode(), 0);
}

TEST(SystemClock, RefusedWhileSwitchedOff) {
  ASSERT_FALSE(SystemClockSettingAllowed());  // off by default
  auto r = SetSystemClock(std::chrono::system_clock::now());
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "setting the system clock is switched off");
  util::SYSTEMTIME st{2017, 3, 0, 5, 7, 8, 9, 300};
  EXPECT_EQ(SetSystemTime(st).error(), "setting the system clock is switched off");
  st.wMonth = 13;
  EXPECT_EQ(SetSystemTime(st).error(), "invalid date or time");
}

// Runs as a second run of this program with the privileges dropped: the
// clock must never change here, even when the tests run as root.
TEST(ClockPeer, Unprivileged) {
  if (!::getenv("KOVREN_CLOCK_PEER")) GTEST_SKIP() << "runs only as the peer of SystemClock.RefusedWithoutPrivilege";
  if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
    GTEST_SKIP() << "cannot drop root's privileges here (no user 65534 in this namespace)";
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

#include "shell/TextFormats.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/util/DateTime.h"
#include "platform/zeza/Geodesy.h"
#include "shell/Settings.h"

namespace kovren {
namespace {

TEST(TextFormatsTest, LatLon) {
  struct Case {
    int32_t value;
    bool longitude;
    const char* want;
  } cases[] = {
      {-35400000, false, " 59\xB0 00.000' S"},
      {6123456, true, "010\xB0 12.345' E"},
      {-108000000, true, "180\xB0 00.000' W"},
      {0, false, " 00\xB0 00.000' N"},
      {0, true, "000\xB0 00.000' E"},
      {-9, false, " 00\xB0 00.000' S"},
      {INT32_MIN, true, "3579\xB0 08.364' W"},  // no overflow on negation
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(FormatLatLon(c.value, c.longitude), c.want);
  }
}

TEST(TextFormatsTest, NmeaLatLon) {
  struct Case {
    double lat, lon;
    const char* want;
  } cases[] = {
      {58.5, -10.25, "5830.000,N,01015.000,W"},
      {-33.925, 151.2, "3355.500,S,15112.000,E"},
      {0, 0, "0000.000,N,00000.000,E"},
      {59.99999999, 10.99999999, "6000.000,N,01100.000,E"},  // never "5960.000"
      {12.0 + 59.9996 / 60, -0.5, "1300.000,N,00030.000,W"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    EXPECT_EQ(FormatNmeaLatLon(deg2nrm(c.lon), deg2nrm(c.lat)), c.want);
  }
}

TEST(TextFormatsTest, Duration) {
  struct Case {
    float distance, speed;
    bool shortForm;
    const char* want;
  } cases[] = {
      {10, 0, false, ".............. "},
      {10, -3, false, ".............. "},
      {10, 20, false, "30 min 00 s"},
      {1, 7, false, "8 min 34 s"},
      {100, 4, false, "1 d 1 hr 00 mi"},
      {100, 4, true, "1 d 1 hr"},
      // Days are taken while more than 24 hours remain: exactly 24 hours
      // stays in hours, 48 are a day and 24 hours.
      {24, 1, false, "24 hr 00 min"},
      {48, 1, false, "1 d 24 hr 00 mi"},
      {49, 1, false, "2 d 1 hr 00 mi"},
      {23.5f, 1, false, "23 hr 30 min"},
      {10, 10, false, "1 hr 00 min"},
      {55, 10, false, "5 hr 30 min"},
      {1000, 8, false, "5 d 5 hr 00 mi"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    EXPECT_EQ(FormatDuration(c.distance, c.speed, c.shortForm), c.want);
  }
}

TEST(TextFormatsTest, Distance) {
  struct Case {
    bool metric;
    double nm;
    bool wantMetric, wantKm;
    const char* want;
  } cases[] = {
      {false, 0.05, true, false, "93"},
      {false, 300, false, false, "300"},
      {false, 30, false, false, "30.0"},
      {false, 2.345, false, false, "2.35"},
      {false, 0.1, false, false, "0.10"},
      {true, 30, true, true, "55.6"},
      {true, 200, true, true, "370"},
      {true, 2, true, true, "3.70"},
      {true, 1, true, false, "1852"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    bool km = false;
    EXPECT_EQ(FormatDistance(c.metric, km, c.nm), c.wantMetric);
    if (c.wantMetric) {
      EXPECT_EQ(km, c.wantKm);
    }
    EXPECT_EQ(SharedTextBuffer, c.want);
  }
}

TEST(TextFormatsTest, StripBracketSuffix) {
  EXPECT_EQ(StripBracketSuffix("World [2]"), "World");
  EXPECT_EQ(StripBracketSuffix("ab[2]"), "a");
  EXPECT_EQ(StripBracketSuffix("a[2]"), "a[2]");
  EXPECT_EQ(StripBracketSuffix("[2]"), "[2]");
  EXPECT_EQ(StripBracketSuffix("Plain"), "Plain");
}

TEST(TextFormatsTest, AngleDifferenceAndClamp) {
  EXPECT_DOUBLE_EQ(NormaliseAngleDifference(10, 350), 20);
  EXPECT_DOUBLE_EQ(NormaliseAngleDifference(350, 10), -20);
  EXPECT_DOUBLE_EQ(NormaliseAngleDifference(180, 0), -180);
  EXPECT_DOUBLE_EQ(NormaliseAngleDifference(0, 180), -180);
  EXPECT_DOUBLE_EQ(NormaliseAngleDifference(-720, 0), 0);
  EXPECT_EQ(ClampInt(5, 0, 3), 3);
  EXPECT_EQ(ClampInt(-5, 0, 3), 0);
  EXPECT_EQ(ClampInt(2, 0, 3), 2);
  EXPECT_EQ(ClampInt(2, 5, 3), 5) << "an empty range: high is tested first";
}

TEST(TextFormatsTest, TimesAre64Bit) {
  Settings = Settings_typ{};
  const double y2040 = util::EncodeDate(2040, 1, 1) + util::EncodeTime(12, 0, 30, 700);
  EXPECT_EQ(DateTimeToUnixTime(y2040, true), 2209032030LL) << "past the 32-bit wrap";
  Settings.time_zone = -3;  // 30 minutes west
  EXPECT_EQ(DateTimeToUnixTime(y2040, false), 2209032030LL - 1800);
  EXPECT_EQ(DateTimeToUnixTime(util::EncodeDate(1970, 1, 1), true), 0);
  Settings = Settings_typ{};
}

TEST(TextFormatsTest, DateTimeToTimeT) {
  ::setenv("TZ", "UTC", 1);
  ::tzset();
  double date = util::EncodeDate(2040, 6, 1) + 0.75;
  EXPECT_EQ(DateTimeToTimeT(date), 2222121601LL);
  double bad = -2;
  EXPECT_EQ(DateTimeToTimeT(bad), -2209161599LL) << "1899-12-30 00:00:01";
  EXPECT_EQ(bad, 0) << "the caller's value is repaired";
  double huge = 200000;
  DateTimeToTimeT(huge);
  EXPECT_EQ(huge, 0);
  ::unsetenv("TZ");
  ::tzset();
}

TEST(TextFormatsTest, ShipTimeAddsTheZoneOffset) {
  Settings = Settings_typ{};
  Settings.time_zone = 12;  // two hours east
  const double diffDays = ShipTimeNow() - util::Now();
  EXPECT_NEAR(diffDays * 24, 2.0, 1e-3);
  Settings = Settings_typ{};
}

}  // namespace
}  // namespace kovren

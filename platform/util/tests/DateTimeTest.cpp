#include "platform/util/DateTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <optional>

using namespace kovren::util;

namespace {

// 2017-03-05 (a Sunday) 14:30:07.123.
TDateTime Sample() { return EncodeDate(2017, 3, 5) + EncodeTime(14, 30, 7, 123); }

// ---------------------------------------------------------------------------
// Calendar

TEST(DateTimeCalendar, EncodeKnownDays) {
  struct Case {
    int y, m, d;
    double day;
  };
  const Case cases[] = {{1899, 12, 30, 0},     {1899, 12, 29, -1},    {1900, 1, 1, 2},
                        {1970, 1, 1, 25569},   {2000, 1, 1, 36526},   {2017, 3, 5, 42799},
                        {1, 1, 1, -693593},    {9999, 12, 31, 2958465}, {2000, 2, 29, 36585}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y * 10000 + c.m * 100 + c.d);
    EXPECT_EQ(EncodeDate(c.y, c.m, c.d), c.day);
    int y, m, d;
    DecodeDate(c.day, y, m, d);
    EXPECT_EQ(y, c.y);
    EXPECT_EQ(m, c.m);
    EXPECT_EQ(d, c.d);
  }
  TDateTime out = 7;
  EXPECT_FALSE(TryEncodeDate(2017, 2, 29, out));
  EXPECT_FALSE(TryEncodeDate(1900, 2, 29, out));
  EXPECT_FALSE(TryEncodeDate(0, 1, 1, out));
  EXPECT_FALSE(TryEncodeTime(24, 0, 0, 0, out));
  EXPECT_EQ(out, 7);
  EXPECT_THROW(EncodeDate(2017, 13, 1), EConvertError);
  EXPECT_THROW(EncodeTime(1, 60, 0, 0), EConvertError);
}

TEST(DateTimeCalendar, NegativeValuesKeepTheTimeAsAbsoluteFraction) {
  TDateTime dt = ComposeDateTime(EncodeDate(1899, 12, 29), EncodeTime(6, 0, 0, 0));
  EXPECT_DOUBLE_EQ(dt, -1.25);
  int y, m, d, h, n, s, ms;
  DecodeDate(dt, y, m, d);
  DecodeTime(dt, h, n, s, ms);
  EXPECT_EQ(y * 10000 + m * 100 + d, 18991229);
  EXPECT_EQ(h, 6);
  // -0.5 is noon of day 0.
  DecodeDate(-0.5, y, m, d);
  DecodeTime(-0.5, h, n, s, ms);
  EXPECT_EQ(y * 10000 + m * 100 + d, 18991230);
  EXPECT_EQ(h, 12);
}

TEST(DateTimeCalendar, DecodeRoundsToMillisecondsFirst) {
  const TDateTime almostMidnight = EncodeDate(2017, 3, 5) + 86399999.6 / kMSecsPerDay;
  int y, m, d, h, n, s, ms;
  DecodeDate(almostMidnight, y, m, d);
  DecodeTime(almostMidnight, h, n, s, ms);
  EXPECT_EQ(d, 6);
  EXPECT_EQ(h + n + s + ms, 0);
  DecodeTime(Sample(), h, n, s, ms);
  EXPECT_EQ(ms, 123) << "0.123 s is not exact in binary and must not come out as 122";
}

TEST(DateTimeCalendar, InvalidValuesDecodeAsZeros) {
  for (double bad : {double(NAN), double(INFINITY), 3.0e6, -7.0e5, 1e300}) {
    SCOPED_TRACE(bad);
    int y = 1, m = 1, d = 1;
    DecodeDate(bad, y, m, d);
    EXPECT_EQ(y + m + d, 0);
    EXPECT_EQ(DayOfWeek(bad), 0);
    EXPECT_EQ(DateTimeToUnix(bad), 0);
    EXPECT_FALSE(FormatDateTime("dddddd hh:nn", bad).empty());
  }
}

TEST(DateTimeCalendar, DayOfWeek) {
  EXPECT_EQ(DayOfWeek(Sample()), 1);  // Sunday
  EXPECT_EQ(DayOfWeek(0), 7);         // 1899-12-30, Saturday
  EXPECT_EQ(DayOfWeek(-1.25), 6);     // Friday
  EXPECT_EQ(DayOfWeek(EncodeDate(2000, 1, 1)), 7);
}

// ---------------------------------------------------------------------------
// Clock and Unix seconds

TEST(DateTimeClock, UnixSeconds) {
  EXPECT_EQ(DateTimeToUnix(kUnixDateDelta), 0);
  EXPECT_EQ(DateTimeToUnix(Sample()), 1488724207) << "milliseconds dropped";
  EXPECT_EQ(DateTimeToUnix(0), -2209161600LL);
  EXPECT_DOUBLE_EQ(UnixToDateTime(1488724207), EncodeDate(2017, 3, 5) + EncodeTime(14, 30, 7, 0));
  EXPECT_DOUBLE_EQ(UnixToDateTime(-2209161600LL - 86400 + 21600), -1.25);
}

TEST(DateTimeClock, NowUtcFollowsTheSystemClock) {
  const int64_t before = static_cast<int64_t>(std::time(nullptr));
  const int64_t now = DateTimeToUnix(NowUtc());
  EXPECT_GE(now, before);
  EXPECT_LE(now, before + 2);
  EXPECT_EQ(Date(), std::floor(Date()));
}

// ---------------------------------------------------------------------------
// Windows time records

TEST(DateTimeWindows, FileTimeAndSystemTime) {
  EXPECT_EQ(FileTimeToU64(FileTimeFromUnix(0)), kFileTimeUnixEpoch);
  const FILETIME ft = FileTimeFromUnix(1488724207, 123456789);
  EXPECT_EQ(FileTimeToU64(ft), kFileTimeUnixEpoch + 14887242071234567ull);
  EXPECT_EQ(U64ToFileTime(FileTimeToU64(ft)), ft);
  EXPECT_EQ(ft.dwHighDateTime, static_cast<uint32_t>(FileTimeToU64(ft) >> 32));

  SYSTEMTIME st;
  ASSERT_TRUE(FileTimeToSystemTime(ft, st));
  EXPECT_EQ(st, (SYSTEMTIME{2017, 3, 0, 5, 14, 30, 7, 123}));
  FILETIME back;
  ASSERT_TRUE(SystemTimeToFileTime(st, back));
  EXPECT_EQ(FileTimeToU64(back), FileTimeToU64(ft) - 4567) << "below a millisecond is lost";

  ASSERT_TRUE(FileTimeToSystemTime(FILETIME{}, st));
  EXPECT_EQ(st, (SYSTEMTIME{1601, 1, 1, 1, 0, 0, 0, 0}));
  EXPECT_FALSE(FileTimeToSystemTime(U64ToFileTime(0x8000000000000000ull), st));
  EXPECT_FALSE(SystemTimeToFileTime(SYSTEMTIME{2017, 2, 0, 29, 0, 0, 0, 0}, back));
  EXPECT_FALSE(SystemTimeToFileTime(SYSTEMTIME{1600, 12, 0, 31, 0, 0, 0, 0}, back));
  EXPECT_FALSE(SystemTimeToFileTime(SYSTEMTIME{2017, 1, 0, 1, 0, 0, 0, 1000}, back));
}

TEST(DateTimeWindows, DelphiSystemTimeConversions) {
  SYSTEMTIME st;
  DateTimeToSystemTime(Sample(), st);
  EXPECT_EQ(st, (SYSTEMTIME{2017, 3, 0, 5, 14, 30, 7, 123}));
  EXPECT_DOUBLE_EQ(SystemTimeToDateTime(st), Sample());
  st.wDay = 32;
  EXPECT_THROW(SystemTimeToDateTime(st), EConvertError);
}

TEST(DateTimeWindows, VariantTimeWholeSecondsRoundedAsOle) {
  const TDateTime base = EncodeDate(2017, 3, 5) + EncodeTime(14, 30, 7, 0);
  double v;
  ASSERT_TRUE(SystemTimeToVariantTime(SYSTEMTIME{2017, 3, 0, 5, 14, 30, 7, 999}, v));
  EXPECT_DOUBLE_EQ(v, base) << "milliseconds ignored";
  EXPECT_DOUBLE_EQ(DateTimeToVariantTime(Sample()), base);

  SYSTEMTIME st;
  struct Case {
    double v;
    SYSTEMTIME want;
  };
  const Case cases[] = {
      {base + 0.4 / kSecsPerDay, {2017, 3, 0, 5, 14, 30, 7, 0}},
      {base + 0.6 / kSecsPerDay, {2017, 3, 0, 5, 14, 30, 8, 0}},
      {EncodeDate(2017, 3, 5) + EncodeTime(23, 59, 59, 700), {2017, 3, 1, 6, 0, 0, 0, 0}},
      {-1.25, {1899, 12, 5, 29, 6, 0, 0, 0}},
      {0, {1899, 12, 6, 30, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.v);
    ASSERT_TRUE(VariantTimeToSystemTime(c.v, st));
    EXPECT_EQ(st, c.want);
  }
  EXPECT_DOUBLE_EQ(VariantTimeToDateTime(base + 0.6 / kSecsPerDay), base + 1 / kSecsPerDay);

  for (double bad : {double(NAN), 2958466.0, -657435.0, 1e300}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(VariantTimeToSystemTime(bad, st));
    EXPECT_THROW(VariantTimeToDateTime(bad), EConvertError);
  }
  EXPECT_FALSE(SystemTimeToVariantTime(SYSTEMTIME{99, 1, 0, 1, 0, 0, 0, 0}, v));
  EXPECT_THROW(DateTimeToVariantTime(EncodeDate(50, 1, 1)), EConvertError);
}

// ---------------------------------------------------------------------------
// Time zones: each test sets TZ and puts the old value back.

class TimeZoneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* tz = std::getenv("TZ")) old_ = tz;
  }
  void TearDown() override {
    if (old_)
      ::setenv("TZ", old_->c_str(), 1);
    else
      ::unsetenv("TZ");
    ::tzset();
  }
  static void Zone(const char* tz) {
    ::setenv("TZ", tz, 1);
    ::tzset();
  }
  std::optional<std::string> old_;
};

constexpr const char* kCentralEurope = "CET-1CEST,M3.5.0,M10.5.0/3";

TEST_F(TimeZoneTest, BiasesInWindowsConvention) {
  struct Case {
    const char* tz;
    int32_t bias, daylightBias;
    bool hasDaylight;
  };
  const Case cases[] = {
      {kCentralEurope, -60, -60, true},
      {"EST5EDT,M3.2.0,M11.1.0", 300, -60, true},
      {"EST5", 300, 0, false},
      {"UTC0", 0, 0, false},
      {"<+0530>-5:30", -330, 0, false},
      {"NZST-12NZDT,M9.5.0,M4.1.0/3", -720, -60, true},  // daylight time over new year
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tz);
    Zone(c.tz);
    TimeZoneInfo tz = GetTimeZoneInfo();
    EXPECT_EQ(tz.Bias, c.bias);
    EXPECT_EQ(tz.StandardBias, 0);
    EXPECT_EQ(tz.DaylightBias, c.daylightBias);
    EXPECT_EQ(tz.hasDaylight, c.hasDaylight);
    EXPECT_EQ(tz.ActiveBias(), c.bias + (tz.daylightNow ? c.daylightBias : 0));
  }
}

TEST_F(TimeZoneTest, LocalAndUtcUseTheOffsetOfThatDate) {
  Zone(kCentralEurope);
  const TDateTime winterUtc = EncodeDate(2017, 1, 15) + EncodeTime(12, 0, 0, 250);
  const TDateTime summerUtc = EncodeDate(2017, 7, 15) + EncodeTime(12, 0, 0, 250);
  EXPECT_DOUBLE_EQ(UtcToLocal(winterUtc), EncodeDate(2017, 1, 15) + EncodeTime(13, 0, 0, 250));
  EXPECT_DOUBLE_EQ(UtcToLocal(summerUtc), EncodeDate(2017, 7, 15) + EncodeTime(14, 0, 0, 250));
  EXPECT_DOUBLE_EQ(LocalToUtc(UtcToLocal(winterUtc)), winterUtc);
  EXPECT_DOUBLE_EQ(LocalToUtc(UtcToLocal(summerUtc)), summerUtc);

  SYSTEMTIME st{2017, 7, 0, 15, 12, 0, 0, 250};
  FILETIME utc, local, back;
  ASSERT_TRUE(SystemTimeToFileTime(st, utc));
  ASSERT_TRUE(FileTimeToLocalFileTime(utc, local));
  EXPECT_EQ(FileTimeToU64(local) - FileTimeToU64(utc), 2 * 3600 * 10000000ull);
  ASSERT_TRUE(LocalFileTimeToFileTime(local, back));
  EXPECT_EQ(back, utc);

  const double nowDiffMin = (Now() - NowUtc()) * kMinsPerDay;
  EXPECT_NEAR(nowDiffMin, -GetTimeZoneInfo().ActiveBias(), 0.1);
}

// ---------------------------------------------------------------------------
// Texts

TEST(DateTimeFormat, PatternsOfTheProgram) {
  struct Case {
    const char* pattern;
    const char* text;
  };
  const Case cases[] = {
      {"dd.mm.yy hh:nn", "05.03.17 14:30"},
      {"yymmdd", "170305"},
      {"yyyymmdd", "20170305"},
      {"hhnnss", "143007"},
      {"hhnnss.zzz", "143007.123"},
      {"hhnn", "1430"},
      {"yyyy-mm-dd'T'hh:nn:ss'Z'", "2017-03-05T14:30:07Z"},
      {"yyyy-mm-dd'T'hh:nn:ss", "2017-03-05T14:30:07"},
      {"yy.mm.dd hh:nn:ss", "17.03.05 14:30:07"},
      {"dd/mm hh:nn", "05.03 14:30"},
      {"dd mmm yyyy", "05 Mar 2017"},
      {"ddddd", "05.03.17"},
      {"dddddd", "5 March 2017"},
      {"t", "14:30"},
      {"ddddd t", "05.03.17 14:30"},
      {"dddddd t", "5 March 2017 14:30"},
      {"dddddd  t", "5 March 2017  14:30"},
      {"d'.' mmm", "5. Mar"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatDateTime(c.pattern, Sample()), c.text) << c.pattern;
}

TEST(DateTimeFormat, OtherPatternElements) {
  struct Case {
    const char* pattern;
    TDateTime dt;
    const char* text;
  };
  const TDateTime morning = EncodeDate(2017, 3, 5) + EncodeTime(0, 5, 9, 7);
  const Case cases[] = {
      {"c", Sample(), "05.03.17 14:30:07"},
      {"c", EncodeDate(2017, 3, 5), "05.03.17"},
      {"tt", Sample(), "14:30:07"},
      {"hh:mm", Sample(), "14:30"},  // m after h is minutes
      {"h:m:s.z", morning, "0:5:9.7"},
      {"ddd dddd mmmm", Sample(), "Sun Sunday March"},
      {"h:nn am/pm", Sample(), "2:30 pm"},
      {"h:nn AM/PM", morning, "12:05 AM"},
      {"hh a/p", Sample(), "02 p"},
      {"hh ampm", morning, "12 AM"},
      {"\"yy\"yy", Sample(), "yy17"},
      {"yyy", Sample(), "2017"},
      {"'open", Sample(), "open"},
      {"", Sample(), "05.03.17 14:30:07"},
      {"dd-mm-yyyy", -1.25, "29-12-1899"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatDateTime(c.pattern, c.dt), c.text) << c.pattern;
}

// Puts the default settings back after a test changes them.
class FormatSettingsTest : public ::testing::Test {
 protected:
  void TearDown() override { SetFormatSettings(TFormatSettings{}); }
};

TEST_F(FormatSettingsTest, SettingsChangeNamedFormatsAndSeparators) {
  TFormatSettings fs;
  fs.DateSeparator = '/';
  fs.TimeSeparator = '.';
  fs.ShortDateFormat = "dd/mm/yyyy";
  fs.LongTimeFormat = "hh:nn:ss";
  SetFormatSettings(fs);
  EXPECT_EQ(FormatDateTime("ddddd tt", Sample()), "05/03/2017 14.30.07");
  EXPECT_EQ(DateTimeToStr(Sample()), "05/03/2017 14.30.07");
  TDateTime back;
  ASSERT_TRUE(TryStrToDateTime("05/03/2017 14.30.07", back));
  EXPECT_DOUBLE_EQ(back, EncodeDate(2017, 3, 5) + EncodeTime(14, 30, 7, 0));

  // A format that names itself stops one level down instead of looping.
  fs.ShortDateFormat = "ddddd|";
  SetFormatSettings(fs);
  EXPECT_EQ(FormatDateTime("ddddd", Sample()), "|");
}

TEST(DateTimeText, DateTimeToStrRoundTrip) {
  const TDateTime whole = EncodeDate(2017, 3, 5) + EncodeTime(14, 30, 7, 0);
  EXPECT_EQ(DateTimeToStr(whole), "05.03.17 14:30:07");
  EXPECT_DOUBLE_EQ(StrToDateTime(DateTimeToStr(whole)), whole);
  EXPECT_EQ(DateTimeToStr(EncodeDate(2017, 3, 5)), "05.03.17");
  EXPECT_DOUBLE_EQ(StrToDateTime("05.03.17"), EncodeDate(2017, 3, 5));
}

TEST(DateTimeText, ParsingTable) {
  int year, m, d;
  DecodeDate(Now(), year, m, d);
  struct Case {
    const char* text;
    std::optional<TDateTime> want;
  };
  const Case cases[] = {
      {"5.3.2017", EncodeDate(2017, 3, 5)},
      {" 05 . 03 . 2017 ", EncodeDate(2017, 3, 5)},
      {"05.03.2017.", EncodeDate(2017, 3, 5)},
      {"05.03.17 14:30", EncodeDate(2017, 3, 5) + EncodeTime(14, 30, 0, 0)},
      {"05.03.17 14:30:07.5", EncodeDate(2017, 3, 5) + EncodeTime(14, 30, 7, 5)},
      {"05.03.17 2:30 PM", EncodeDate(2017, 3, 5) + EncodeTime(14, 30, 0, 0)},
      {"05.03.17 12:00 am", EncodeDate(2017, 3, 5)},
      {"05.03", EncodeDate(year, 3, 5)},
      {"14:30", EncodeTime(14, 30, 0, 0)},
      {"31.02.17", std::nullopt},
      {"05.03.17 junk", std::nullopt},
      {"05.03.17 25:00", std::nullopt},
      {"05.03.17 13:00 PM", std::nullopt},
      {"2017-03-05", std::nullopt},
      {"", std::nullopt},
      {"abc", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TDateTime out = -7;
    bool ok = TryStrToDateTime(c.text, out);
    EXPECT_EQ(ok, c.want.has_value());
    if (c.want)
      EXPECT_DOUBLE_EQ(out, *c.want);
    else
      EXPECT_EQ(out, -7) << "output touched on failure";
  }
  EXPECT_THROW(StrToDateTime("x"), EConvertError);
  EXPECT_DOUBLE_EQ(StrToDate("5.3.17"), EncodeDate(2017, 3, 5));
  TDateTime out;
  EXPECT_FALSE(TryStrToDate("5.3.17 10:00", out));
}

TEST(DateTimeText, TwoDigitYearsFollowTheCenturyWindow) {
  int current, m, d;
  DecodeDate(Now(), current, m, d);
  for (int yy : {0, 17, 49, 50, 80, 99}) {
    SCOPED_TRACE(yy);
    TDateTime dt;
    ASSERT_TRUE(TryStrToDate(Format("01.01.%02d", yy), dt));
    int y;
    DecodeDate(dt, y, m, d);
    EXPECT_EQ(y % 100, yy);
    EXPECT_GE(y, current - 50);
    EXPECT_LE(y, current + 49);
  }
}

}  // namespace

// Dates and times as the program holds them.
//
// `TDateTime` counts days since 1899-12-30 00:00 in a double, the fraction
// being the time of day (the OLE automation date). Before that day the
// value is negative and the fraction's absolute value is still the time:
// -1.25 is 1899-12-29 06:00. Valid dates run from 0001-01-01 to 9999-12-31.
//
// Also here: the Windows FILETIME (100 ns units since 1601-01-01 UTC) and
// SYSTEMTIME records, local time and UTC through the process's time zone
// (the TZ environment variable or the system zone), the Windows time-zone
// biases, and Delphi's date-time texts: FormatDateTime with its pattern
// language and one process-wide set of formats, separators and names
// (independent of the process locale).
//
// All functions may be called from any thread.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/util/Text.h"

namespace kovren::util {

using TDateTime = double;

inline constexpr double kHoursPerDay = 24.0;
inline constexpr double kMinsPerDay = 1440.0;
inline constexpr double kSecsPerDay = 86400.0;
inline constexpr double kMSecsPerDay = 86400000.0;
// TDateTime of 1970-01-01 00:00.
inline constexpr double kUnixDateDelta = 25569.0;

// ---------------------------------------------------------------------------
// Calendar

bool IsLeapYear(int year);
// 28..31; 0 for a month outside 1..12.
int DaysInMonth(int year, int month);

// Year 1..9999, month 1..12, day 1..DaysInMonth. False leaves `out` alone.
bool TryEncodeDate(int year, int month, int day, TDateTime& out);
// Hour 0..23, minute and second 0..59, millisecond 0..999.
bool TryEncodeTime(int hour, int minute, int second, int millisecond, TDateTime& out);
// As above; throw EConvertError("Invalid argument to date encode" /
// "... time encode") for values outside the ranges.
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int minute, int second, int millisecond);
// Date (whole days) plus time (0 <= time < 1) in the encoding above: for a
// negative date the time is subtracted.
TDateTime ComposeDateTime(TDateTime date, TDateTime time);

// Decoding first rounds the value to whole milliseconds, as Delphi does, so
// 23:59:59.9996 is the next day's 00:00:00.000. A value outside the valid
// dates (or NaN) decodes as all zeros.
void DecodeDate(TDateTime dt, int& year, int& month, int& day);
void DecodeTime(TDateTime dt, int& hour, int& minute, int& second, int& millisecond);
// 1 = Sunday .. 7 = Saturday (Delphi's DayOfWeek); 0 for an invalid value.
int DayOfWeek(TDateTime dt);

// ---------------------------------------------------------------------------
// Clock

// Local date and time of the process's time zone, with milliseconds.
TDateTime Now();
// Today's local date (no time part).
TDateTime Date();
// UTC date and time, with milliseconds.
TDateTime NowUtc();

// Whole seconds since 1970-01-01 00:00: days * 86400 + the time of day's
// whole seconds (milliseconds dropped), minus 2209161600.
int64_t DateTimeToUnix(TDateTime dt);
TDateTime UnixToDateTime(int64_t seconds);

// ---------------------------------------------------------------------------
// Windows time records

struct SYSTEMTIME {
  uint16_t wYear = 0;
  uint16_t wMonth = 0;      // 1..12
  uint16_t wDayOfWeek = 0;  // 0 = Sunday .. 6
  uint16_t wDay = 0;        // 1..31
  uint16_t wHour = 0;
  uint16_t wMinute = 0;
  uint16_t wSecond = 0;
  uint16_t wMilliseconds = 0;
  friend bool operator==(const SYSTEMTIME&, const SYSTEMTIME&) = default;
};

// 100 ns intervals since 1601-01-01 00:00 UTC, as two 32-bit halves.
struct FILETIME {
  uint32_t dwLowDateTime = 0;
  uint32_t dwHighDateTime = 0;
  friend bool operator==(const FILETIME&, const FILETIME&) = default;
};

inline uint64_t FileTimeToU64(const FILETIME& ft) {
  return (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}
inline FILETIME U64ToFileTime(uint64_t v) {
  return FILETIME{static_cast<uint32_t>(v & 0xFFFFFFFFu), static_cast<uint32_t>(v >> 32)};
}
// 100 ns intervals between 1601-01-01 and 1970-01-01.
inline constexpr uint64_t kFileTimeUnixEpoch = 116444736000000000ull;
// A POSIX time (seconds and nanoseconds since 1970, e.g. a file's st_mtim)
// as a FILETIME; times before 1601 give 0.
FILETIME FileTimeFromUnix(int64_t seconds, uint32_t nanoseconds = 0);

// Delphi's conversions; the day of week is filled in, and ignored on input.
// SystemTimeToDateTime throws EConvertError for an invalid record.
void DateTimeToSystemTime(TDateTime dt, SYSTEMTIME& st);
TDateTime SystemTimeToDateTime(const SYSTEMTIME& st);
bool TrySystemTimeToDateTime(const SYSTEMTIME& st, TDateTime& out);

// Windows' conversions. FileTimeToSystemTime fails for values with the top
// bit set; SystemTimeToFileTime for fields out of range (years 1601..30827).
bool FileTimeToSystemTime(const FILETIME& ft, SYSTEMTIME& st);
bool SystemTimeToFileTime(const SYSTEMTIME& st, FILETIME& ft);
// UTC <-> local file time. The offset is the one in force at that instant
// (daylight saving included), not the offset of the present moment.
bool FileTimeToLocalFileTime(const FILETIME& utc, FILETIME& local);
bool LocalFileTimeToFileTime(const FILETIME& local, FILETIME& utc);

// ---------------------------------------------------------------------------
// Local time and UTC

// A local date-time of the process's time zone as UTC and back; the offset
// is the one in force at that date. A local time skipped by a daylight
// saving change is taken as if the clock had not been moved; one that
// occurs twice is resolved as the C library's mktime does.
TDateTime LocalToUtc(TDateTime local);
TDateTime UtcToLocal(TDateTime utc);

// The process's time zone in the Windows convention: UTC = local + bias,
// minutes (Central European Time: Bias -60, DaylightBias -60).
struct TimeZoneInfo {
  int32_t Bias = 0;          // of standard time
  int32_t StandardBias = 0;  // added to Bias in standard time (0)
  int32_t DaylightBias = 0;  // added to Bias in daylight saving time
  bool hasDaylight = false;  // the zone keeps daylight saving time
  bool daylightNow = false;  // daylight saving time is in force now
  int32_t ActiveBias() const { return Bias + (daylightNow ? DaylightBias : StandardBias); }
};
// Re-reads TZ on every call.
TimeZoneInfo GetTimeZoneInfo();

// ---------------------------------------------------------------------------
// OLE automation dates (the VARIANT date: same origin and unit as TDateTime)

// Whole seconds: milliseconds are ignored. Years 100..9999; false for
// fields out of range.
bool SystemTimeToVariantTime(const SYSTEMTIME& st, double& vtime);
// Rounds to the nearest whole second (a half second rounds down), as OLE
// does; false outside 0100-01-01 .. 9999-12-31 or for NaN.
bool VariantTimeToSystemTime(double vtime, SYSTEMTIME& st);
// Through a SYSTEMTIME as above; throw EConvertError when the conversion
// fails. DateTimeToVariantTime drops the milliseconds.
TDateTime VariantTimeToDateTime(double vtime);
double DateTimeToVariantTime(TDateTime dt);

// ---------------------------------------------------------------------------
// Texts

// The process-wide formats, separators and names used by FormatDateTime and
// the text conversions. The defaults do not follow the process locale.
struct TFormatSettings {
  char DateSeparator = '.';
  char TimeSeparator = ':';
  // The decimal separator of numbers shown to the operator (the program's
  // files keep ".").
  char DecimalSeparator = '.';
  std::string ShortDateFormat = "dd.mm.yy";  // 8 characters
  std::string LongDateFormat = "d mmmm yyyy";
  std::string ShortTimeFormat = "hh:nn";  // 5 characters
  std::string LongTimeFormat = "hh:nn:ss";
  std::string TimeAMString = "AM";
  std::string TimePMString = "PM";
  std::array<std::string, 12> ShortMonthNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::array<std::string, 12> LongMonthNames{"January", "February", "March",     "April",
                                             "May",     "June",     "July",      "August",
                                             "September", "October", "November", "December"};
  // Index 0 is Sunday.
  std::array<std::string, 7> ShortDayNames{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  std::array<std::string, 7> LongDayNames{"Sunday",   "Monday", "Tuesday", "Wednesday",
                                          "Thursday", "Friday", "Saturday"};
  // A two-digit year read from text lies in [current year - window,
  // current year - window + 99].
  int TwoDigitYearCenturyWindow = 50;
};

// The current settings (a snapshot that stays valid while held).
std::shared_ptr<const TFormatSettings> GetFormatSettings();
// Replaces the settings for every thread.
void SetFormatSettings(const TFormatSettings& settings);

// Delphi's FormatDateTime. Pattern elements (letters without regard to case):
//   c       short date, then a blank and the long time unless the time is 00:00:00.000
//   d dd    day (dd with a leading zero); ddd, dddd short and long day name;
//   ddddd   short date format; dddddd long date format
//   m mm    month; mmm, mmmm short and long month name; m or mm right
//           after an h or hh (letters only counted) means minutes
//   yy yyyy two-digit and four-digit year
//   h hh n nn s ss   hour, minute, second (two-digit forms with a leading zero)
//   z zzz   milliseconds
//   t tt    short and long time format
//   am/pm a/p       12-hour clock, the pattern's own letters; ampm the AM/PM strings
//   /  :    date and time separator
//   'x' "x" quoted text
// Any other character is copied.
std::string FormatDateTime(std::string_view pattern, TDateTime dt);
std::string FormatDateTime(std::string_view pattern, TDateTime dt, const TFormatSettings& fs);

// Short date and long time ("c"): the form in which settings files hold
// date-times.
std::string DateTimeToStr(TDateTime dt);

// Read a date in the order of the short date format (day, month, year here)
// with the date separator: two numbers take the current year, a year of one
// or two digits goes through the century window. A time after the date
// (StrToDateTime) is hours[:minutes[:seconds[.milliseconds]]] with an
// optional AM/PM. Blanks around the parts are allowed, nothing else may
// follow. The Try forms leave `out` alone on failure; the others throw
// EConvertError.
bool TryStrToDate(std::string_view text, TDateTime& out);
bool TryStrToTime(std::string_view text, TDateTime& out);
bool TryStrToDateTime(std::string_view text, TDateTime& out);
TDateTime StrToDate(std::string_view text);
TDateTime StrToDateTime(std::string_view text);

}  // namespace kovren::util

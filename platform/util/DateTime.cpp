#include "platform/util/DateTime.h"
#include "platform/util/Ticks.h"

#include <cmath>
#include <ctime>
#include <mutex>

namespace kovren::util {

namespace {

constexpr int64_t kMsPerDay = 86400000;
// Day numbers (TDateTime whole days) of 0001-01-01 and 9999-12-31.
constexpr int64_t kMinDay = -693593;
constexpr int64_t kMaxDay = 2958465;
// Days from 1601-01-01 to 1970-01-01, and FILETIME units per day.
constexpr int64_t kDays1601To1970 = 134774;
constexpr uint64_t kFtPerDay = 864000000000ull;
constexpr uint64_t kFtPerSecond = 10000000ull;

int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's method).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

// Day number and milliseconds of the day, as Delphi's DateTimeToTimeStamp
// splits a value: round to whole milliseconds, whole days toward zero, the
// time from the absolute value.
struct Stamp {
  bool valid = false;
  int64_t day = 0;
  int64_t msOfDay = 0;
};

Stamp ToStamp(TDateTime dt) {
  Stamp s;
  if (!std::isfinite(dt) || dt <= kMinDay - 1.0 || dt >= kMaxDay + 1.0) return s;
  const auto total = static_cast<int64_t>(std::nearbyint(dt * kMSecsPerDay));
  s.day = total / kMsPerDay;
  s.msOfDay = std::llabs(total % kMsPerDay);
  s.valid = s.day >= kMinDay && s.day <= kMaxDay;
  return s;
}

TDateTime FromUnixMs(int64_t ms) {
  const int64_t day = FloorDiv(ms, kMsPerDay);
  const int64_t tod = ms - day * kMsPerDay;
  return ComposeDateTime(static_cast<double>(day) + kUnixDateDelta,
                         static_cast<double>(tod) / kMSecsPerDay);
}

// Milliseconds since 1970 of a valid stamp.
int64_t UnixMsOf(const Stamp& s) {
  return (s.day - static_cast<int64_t>(kUnixDateDelta)) * kMsPerDay + s.msOfDay;
}

// Seconds east of UTC in force at the given instant in the process's zone.
bool OffsetAt(int64_t unixSeconds, long& gmtoff, bool* isDst = nullptr) {
  const time_t t = static_cast<time_t>(unixSeconds);
  std::tm tm{};
  if (!::localtime_r(&t, &tm)) return false;
  gmtoff = tm.tm_gmtoff;
  if (isDst) *isDst = tm.tm_isdst > 0;
  return true;
}

// Local broken-down time (seconds since 1970 as if local were UTC) to UTC
// seconds through mktime.
bool LocalSecondsToUtc(int64_t localSeconds, int64_t& utcSeconds) {
  const int64_t day = FloorDiv(localSeconds, 86400);
  const int64_t sod = localSeconds - day * 86400;
  int y, m, d;
  CivilFromDays(day, y, m, d);
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = m - 1;
  tm.tm_mday = d;
  tm.tm_hour = static_cast<int>(sod / 3600);
  tm.tm_min = static_cast<int>(sod / 60 % 60);
  tm.tm_sec = static_cast<int>(sod % 60);
  tm.tm_isdst = -1;
  ::tzset();
  const time_t t = ::mktime(&tm);
  if (t == static_cast<time_t>(-1) && !(tm.tm_year == 69 && tm.tm_mon == 11 && tm.tm_mday == 31))
    return false;
  utcSeconds = static_cast<int64_t>(t);
  return true;
}

std::mutex& SettingsMutex() {
  static std::mutex m;
  return m;
}

std::shared_ptr<const TFormatSettings>& SettingsSlot() {
  static std::shared_ptr<const TFormatSettings> s = std::make_shared<const TFormatSettings>();
  return s;
}

}  // namespace

// ---------------------------------------------------------------------------

bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool TryEncodeDate(int year, int month, int day, TDateTime& out) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
      day > DaysInMonth(year, month))
    return false;
  out = static_cast<double>(DaysFromCivil(year, static_cast<unsigned>(month),
                                          static_cast<unsigned>(day))) +
        kUnixDateDelta;
  return true;
}

bool TryEncodeTime(int hour, int minute, int second, int millisecond, TDateTime& out) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
      millisecond < 0 || millisecond > 999)
    return false;
  out = (hour * 3600000.0 + minute * 60000.0 + second * 1000.0 + millisecond) / kMSecsPerDay;
  return true;
}

TDateTime EncodeDate(int year, int month, int day) {
  TDateTime r;
  if (!TryEncodeDate(year, month, day, r)) throw EConvertError("Invalid argument to date encode");
  return r;
}

TDateTime EncodeTime(int hour, int minute, int second, int millisecond) {
  TDateTime r;
  if (!TryEncodeTime(hour, minute, second, millisecond, r))
    throw EConvertError("Invalid argument to time encode");
  return r;
}

TDateTime ComposeDateTime(TDateTime date, TDateTime time) {
  return date < 0 ? date - time : date + time;
}

void DecodeDate(TDateTime dt, int& year, int& month, int& day) {
  Stamp s = ToStamp(dt);
  if (!s.valid) {
    year = month = day = 0;
    return;
  }
  CivilFromDays(s.day - static_cast<int64_t>(kUnixDateDelta), year, month, day);
}

void DecodeTime(TDateTime dt, int& hour, int& minute, int& second, int& millisecond) {
  Stamp s = ToStamp(dt);
  const int64_t ms = s.valid ? s.msOfDay : 0;
  hour = static_cast<int>(ms / 3600000);
  minute = static_cast<int>(ms / 60000 % 60);
  second = static_cast<int>(ms / 1000 % 60);
  millisecond = static_cast<int>(ms % 1000);
}

int DayOfWeek(TDateTime dt) {
  Stamp s = ToStamp(dt);
  if (!s.valid) return 0;
  // Day 0 (1899-12-30) was a Saturday.
  return static_cast<int>(((s.day + 6) % 7 + 7) % 7) + 1;
}

// ---------------------------------------------------------------------------

TDateTime Now() {
  const int64_t ms = WallClockMs();
  const time_t secs = static_cast<time_t>(ms >= 0 ? ms / 1000 : (ms - 999) / 1000);
  ::tzset();
  long gmtoff = 0;
  OffsetAt(secs, gmtoff);
  return FromUnixMs(ms + static_cast<int64_t>(gmtoff) * 1000);
}

TDateTime Date() { return std::floor(Now()); }

TDateTime NowUtc() { return FromUnixMs(WallClockMs()); }

int64_t DateTimeToUnix(TDateTime dt) {
  Stamp s = ToStamp(dt);
  if (!s.valid) return 0;
  return (s.day - static_cast<int64_t>(kUnixDateDelta)) * 86400 + s.msOfDay / 1000;
}

TDateTime UnixToDateTime(int64_t seconds) {
  // Beyond the valid dates the result is only a number; keep the
  // multiplication from overflowing.
  if (seconds > 300000000000LL || seconds < -300000000000LL)
    return static_cast<double>(seconds) / kSecsPerDay + kUnixDateDelta;
  return FromUnixMs(seconds * 1000);
}

// ---------------------------------------------------------------------------

FILETIME FileTimeFromUnix(int64_t seconds, uint32_t nanoseconds) {
  constexpr int64_t kEpochSeconds = static_cast<int64_t>(kFileTimeUnixEpoch / kFtPerSecond);
  if (seconds < -kEpochSeconds) return {};
  const uint64_t s = static_cast<uint64_t>(seconds + kEpochSeconds);
  if (s > 0x7FFFFFFFFFFFFFFFull / kFtPerSecond) return U64ToFileTime(0x7FFFFFFFFFFFFFFFull);
  return U64ToFileTime(s * kFtPerSecond + nanoseconds % 1000000000u / 100u);
}

void DateTimeToSystemTime(TDateTime dt, SYSTEMTIME& st) {
  int y, m, d, h, n, s, ms;
  DecodeDate(dt, y, m, d);
  DecodeTime(dt, h, n, s, ms);
  int dow = DayOfWeek(dt);
  st.wYear = static_cast<uint16_t>(y);
  st.wMonth = static_cast<uint16_t>(m);
  st.wDay = static_cast<uint16_t>(d);
  st.wDayOfWeek = static_cast<uint16_t>(dow > 0 ? dow - 1 : 0);
  st.wHour = static_cast<uint16_t>(h);
  st.wMinute = static_cast<uint16_t>(n);
  st.wSecond = static_cast<uint16_t>(s);
  st.wMilliseconds = static_cast<uint16_t>(ms);
}

bool TrySystemTimeToDateTime(const SYSTEMTIME& st, TDateTime& out) {
  TDateTime d, t;
  if (!TryEncodeDate(st.wYear, st.wMonth, st.wDay, d)) return false;
  if (!TryEncodeTime(st.wHour, st.wMinute, st.wSecond, st.wMilliseconds, t)) return false;
  out = ComposeDateTime(d, t);
  return true;
}

TDateTime SystemTimeToDateTime(const SYSTEMTIME& st) {
  return ComposeDateTime(EncodeDate(st.wYear, st.wMonth, st.wDay),
                         EncodeTime(st.wHour, st.wMinute, st.wSecond, st.wMilliseconds));
}

bool FileTimeToSystemTime(const FILETIME& ft, SYSTEMTIME& st) {
  const uint64_t v = FileTimeToU64(ft);
  if (v > 0x7FFFFFFFFFFFFFFFull) return false;
  const int64_t days = static_cast<int64_t>(v / kFtPerDay);
  const uint64_t rem = v % kFtPerDay;
  int y, m, d;
  CivilFromDays(days - kDays1601To1970, y, m, d);
  st.wYear = static_cast<uint16_t>(y);
  st.wMonth = static_cast<uint16_t>(m);
  st.wDay = static_cast<uint16_t>(d);
  st.wDayOfWeek = static_cast<uint16_t>((days + 1) % 7);  // 1601-01-01 was a Monday
  const uint64_t secs = rem / kFtPerSecond;
  st.wHour = static_cast<uint16_t>(secs / 3600);
  st.wMinute = static_cast<uint16_t>(secs / 60 % 60);
  st.wSecond = static_cast<uint16_t>(secs % 60);
  st.wMilliseconds = static_cast<uint16_t>(rem % kFtPerSecond / 10000);
  return true;
}

bool SystemTimeToFileTime(const SYSTEMTIME& st, FILETIME& ft) {
  if (st.wYear < 1601 || st.wYear > 30827 || st.wMonth < 1 || st.wMonth > 12 || st.wDay < 1 ||
      st.wDay > DaysInMonth(st.wYear, st.wMonth) || st.wHour > 23 || st.wMinute > 59 ||
      st.wSecond > 59 || st.wMilliseconds > 999)
    return false;
  const int64_t days = DaysFromCivil(st.wYear, st.wMonth, st.wDay) + kDays1601To1970;
  const uint64_t secs = st.wHour * 3600u + st.wMinute * 60u + st.wSecond;
  ft = U64ToFileTime(static_cast<uint64_t>(days) * kFtPerDay + secs * kFtPerSecond +
                     st.wMilliseconds * 10000ull);
  return true;
}

bool FileTimeToLocalFileTime(const FILETIME& utc, FILETIME& local) {
  const uint64_t v = FileTimeToU64(utc);
  if (v > 0x7FFFFFFFFFFFFFFFull) return false;
  const int64_t sinceEpoch = static_cast<int64_t>(v) - static_cast<int64_t>(kFileTimeUnixEpoch);
  ::tzset();
  long gmtoff = 0;
  if (!OffsetAt(FloorDiv(sinceEpoch, kFtPerSecond), gmtoff)) return false;
  const int64_t shifted = static_cast<int64_t>(v) + gmtoff * static_cast<int64_t>(kFtPerSecond);
  if (shifted < 0) return false;
  local = U64ToFileTime(static_cast<uint64_t>(shifted));
  return true;
}

bool LocalFileTimeToFileTime(const FILETIME& local, FILETIME& utc) {
  const uint64_t v = FileTimeToU64(local);
  if (v > 0x7FFFFFFFFFFFFFFFull) return false;
  const int64_t sinceEpoch = static_cast<int64_t>(v) - static_cast<int64_t>(kFileTimeUnixEpoch);
  const int64_t secs = FloorDiv(sinceEpoch, kFtPerSecond);
  const int64_t sub = sinceEpoch - secs * static_cast<int64_t>(kFtPerSecond);
  int64_t utcSecs;
  if (!LocalSecondsToUtc(secs, utcSecs)) return false;
  const int64_t r = utcSecs * static_cast<int64_t>(kFtPerSecond) + sub +
                    static_cast<int64_t>(kFileTimeUnixEpoch);
  if (r < 0) return false;
  utc = U64ToFileTime(static_cast<uint64_t>(r));
  return true;
}

// ---------------------------------------------------------------------------

TDateTime LocalToUtc(TDateTime local) {
  Stamp s = ToStamp(local);
  if (!s.valid) return local;
  const int64_t ms = UnixMsOf(s);
  const int64_t secs = FloorDiv(ms, 1000);
  int64_t utcSecs;
  if (!LocalSecondsToUtc(secs, utcSecs)) return local;
  return FromUnixMs(utcSecs * 1000 + (ms - secs * 1000));
}

TDateTime UtcToLocal(TDateTime utc) {
  Stamp s = ToStamp(utc);
  if (!s.valid) return utc;
  const int64_t ms = UnixMsOf(s);
  ::tzset();
  long gmtoff = 0;
  if (!OffsetAt(FloorDiv(ms, 1000), gmtoff)) return utc;
  return FromUnixMs(ms + gmtoff * 1000LL);
}

TimeZoneInfo GetTimeZoneInfo() {
  ::tzset();
  TimeZoneInfo info;
  const time_t now = ::time(nullptr);
  long nowOff = 0;
  bool nowDst = false;
  if (!OffsetAt(now, nowOff, &nowDst)) return info;

  // The standard and daylight offsets of this year: probe both halves of
  // the year (daylight time falls in one of them on either hemisphere).
  std::tm tm{};
  ::gmtime_r(&now, &tm);
  long stdOff = nowOff, dstOff = nowOff;
  bool haveStd = !nowDst, haveDst = nowDst;
  for (int month : {0, 6}) {
    const int64_t t = (DaysFromCivil(tm.tm_year + 1900LL, static_cast<unsigned>(month + 1), 1)) *
                      86400 + 43200;
    long off = 0;
    bool dst = false;
    if (!OffsetAt(t, off, &dst)) continue;
    if (dst && !haveDst) dstOff = off, haveDst = true;
    if (!dst && !haveStd) stdOff = off, haveStd = true;
  }
  info.Bias = static_cast<int32_t>(-stdOff / 60);
  info.StandardBias = 0;
  info.hasDaylight = haveDst && haveStd;
  info.DaylightBias = info.hasDaylight ? static_cast<int32_t>(-(dstOff - stdOff) / 60) : 0;
  info.daylightNow = nowDst && info.hasDaylight;
  return info;
}

// ---------------------------------------------------------------------------

bool SystemTimeToVariantTime(const SYSTEMTIME& st, double& vtime) {
  if (st.wYear < 100 || st.wYear > 9999 || st.wMonth < 1 || st.wMonth > 12 || st.wDay < 1 ||
      st.wDay > DaysInMonth(st.wYear, st.wMonth) || st.wHour > 23 || st.wMinute > 59 ||
      st.wSecond > 59)
    return false;
  const double date =
      static_cast<double>(DaysFromCivil(st.wYear, st.wMonth, st.wDay)) + kUnixDateDelta;
  const double time = (st.wHour * 3600.0 + st.wMinute * 60.0 + st.wSecond) / kSecsPerDay;
  vtime = ComposeDateTime(date, time);
  return true;
}

bool VariantTimeToSystemTime(double vtime, SYSTEMTIME& st) {
  // 0100-01-01 .. 9999-12-31 23:59:59.
  if (!std::isfinite(vtime) || vtime <= -657435.0 || vtime >= 2958466.0) return false;
  const double datePart = vtime < 0 ? std::ceil(vtime) : std::floor(vtime);
  const double secs = std::fabs(vtime - datePart) * kSecsPerDay;
  auto whole = static_cast<int64_t>(std::floor(secs));
  if (secs - static_cast<double>(whole) > 0.5) ++whole;
  auto day = static_cast<int64_t>(datePart);
  if (whole >= 86400) {
    whole -= 86400;
    ++day;
  }
  int y, m, d;
  CivilFromDays(day - static_cast<int64_t>(kUnixDateDelta), y, m, d);
  if (y < 100 || y > 9999) return false;
  st.wYear = static_cast<uint16_t>(y);
  st.wMonth = static_cast<uint16_t>(m);
  st.wDay = static_cast<uint16_t>(d);
  st.wDayOfWeek = static_cast<uint16_t>(((day + 6) % 7 + 7) % 7);
  st.wHour = static_cast<uint16_t>(whole / 3600);
  st.wMinute = static_cast<uint16_t>(whole / 60 % 60);
  st.wSecond = static_cast<uint16_t>(whole % 60);
  st.wMilliseconds = 0;
  return true;
}

TDateTime VariantTimeToDateTime(double vtime) {
  SYSTEMTIME st;
  TDateTime r;
  if (!VariantTimeToSystemTime(vtime, st) || !TrySystemTimeToDateTime(st, r))
    throw EConvertError("Invalid variant time " + FloatToStr(vtime));
  return r;
}

double DateTimeToVariantTime(TDateTime dt) {
  SYSTEMTIME st;
  DateTimeToSystemTime(dt, st);
  double v;
  if (!SystemTimeToVariantTime(st, v))
    throw EConvertError("Date-time " + FloatToStr(dt) + " has no variant time");
  return v;
}

// ---------------------------------------------------------------------------

std::shared_ptr<const TFormatSettings> GetFormatSettings() {
  std::lock_guard<std::mutex> lock(SettingsMutex());
  return SettingsSlot();
}

void SetFormatSettings(const TFormatSettings& settings) {
  auto next = std::make_shared<const TFormatSettings>(settings);
  std::lock_guard<std::mutex> lock(SettingsMutex());
  SettingsSlot() = std::move(next);
}

namespace {

bool StartsWithNoCase(std::string_view s, size_t pos, std::string_view what) {
  return pos <= s.size() && s.size() - pos >= what.size() &&
         AnsiSameText(s.substr(pos, what.size()), what);
}

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

// Delphi's DateTimeToString, one pattern level at a time.
class DateTimeFormatter {
 public:
  DateTimeFormatter(const TFormatSettings& fs, TDateTime dt) : fs_(fs), dt_(dt) {}

  void append(std::string_view fmt, int level) {
    // Named formats may refer to one another only one level deep, as in
    // Delphi; this keeps a format that names itself from looping.
    if (level >= 2) return;
    char lastToken = ' ';
    bool use12Hour = false;
    size_t p = 0;
    while (p < fmt.size()) {
      const size_t start = p;
      const char c = fmt[p++];
      char token = UpperAscii(c);
      if (token >= 'A' && token <= 'Z') {
        if (token == 'M' && lastToken == 'H') token = 'N';
        lastToken = token;
      }
      auto count = [&] {
        while (p < fmt.size() && fmt[p] == c) ++p;
        return static_cast<int>(p - start);
      };
      switch (token) {
        case 'Y': {
          int n = count();
          date();
          if (n <= 2)
            number(year_ % 100, 2);
          else
            number(year_, 4);
          break;
        }
        case 'M': {
          int n = count();
          date();
          if (n <= 2)
            number(month_, n);
          else if (month_ >= 1)
            out_ += n == 3 ? fs_.ShortMonthNames[month_ - 1] : fs_.LongMonthNames[month_ - 1];
          break;
        }
        case 'D': {
          int n = count();
          if (n <= 2) {
            date();
            number(day_, n);
          } else if (n == 3 || n == 4) {
            int dow = DayOfWeek(dt_);
            if (dow >= 1) out_ += n == 3 ? fs_.ShortDayNames[dow - 1] : fs_.LongDayNames[dow - 1];
          } else if (n == 5) {
            append(fs_.ShortDateFormat, level + 1);
          } else {
            append(fs_.LongDateFormat, level + 1);
          }
          break;
        }
        case 'H': {
          int n = count();
          time();
          // A 12-hour marker later in the pattern, before the next hour,
          // switches to the 12-hour clock.
          bool quoted = false;
          for (size_t q = p; q < fmt.size(); ++q) {
            char k = fmt[q];
            if (k == '\'' || k == '"') {
              quoted = !quoted;
            } else if (!quoted && (k == 'A' || k == 'a')) {
              if (StartsWithNoCase(fmt, q, "AM/PM") || StartsWithNoCase(fmt, q, "A/P") ||
                  StartsWithNoCase(fmt, q, "AMPM"))
                use12Hour = true;
              break;
            } else if (k == 'H' || k == 'h') {
              break;
            }
          }
          int h = hour_;
          if (use12Hour) h = h == 0 ? 12 : h > 12 ? h - 12 : h;
          number(h, n > 2 ? 2 : n);
          break;
        }
        case 'N': {
          int n = count();
          time();
          number(minute_, n > 2 ? 2 : n);
          break;
        }
        case 'S': {
          int n = count();
          time();
          number(second_, n > 2 ? 2 : n);
          break;
        }
        case 'Z': {
          int n = count();
          time();
          number(msec_, n > 3 ? 3 : n);
          break;
        }
        case 'T': {
          int n = count();
          append(n == 1 ? fs_.ShortTimeFormat : fs_.LongTimeFormat, level + 1);
          break;
        }
        case 'A': {
          time();
          if (StartsWithNoCase(fmt, start, "AM/PM")) {
            out_ += fmt.substr(hour_ >= 12 ? start + 3 : start, 2);
            p = start + 5;
            use12Hour = true;
          } else if (StartsWithNoCase(fmt, start, "A/P")) {
            out_ += fmt[hour_ >= 12 ? start + 2 : start];
            p = start + 3;
            use12Hour = true;
          } else if (StartsWithNoCase(fmt, start, "AMPM")) {
            out_ += hour_ < 12 ? fs_.TimeAMString : fs_.TimePMString;
            p = start + 4;
            use12Hour = true;
          } else if (StartsWithNoCase(fmt, start, "AAAA") || StartsWithNoCase(fmt, start, "AAA")) {
            const bool isLong = StartsWithNoCase(fmt, start, "AAAA");
            int dow = DayOfWeek(dt_);
            if (dow >= 1) out_ += isLong ? fs_.LongDayNames[dow - 1] : fs_.ShortDayNames[dow - 1];
            p = start + (isLong ? 4 : 3);
          } else {
            out_ += c;
          }
          break;
        }
        case 'C': {
          count();
          append(fs_.ShortDateFormat, level + 1);
          time();
          if (hour_ != 0 || minute_ != 0 || second_ != 0 || msec_ != 0) {
            out_ += ' ';
            append(fs_.LongTimeFormat, level + 1);
          }
          break;
        }
        case '/':
          if (fs_.DateSeparator != '\0') out_ += fs_.DateSeparator;
          break;
        case ':':
          if (fs_.TimeSeparator != '\0') out_ += fs_.TimeSeparator;
          break;
        case '\'':
        case '"': {
          size_t close = fmt.find(c, p);
          if (close == std::string_view::npos) close = fmt.size();
          out_ += fmt.substr(p, close - p);
          p = close < fmt.size() ? close + 1 : close;
          break;
        }
        default:
          out_ += c;
          break;
      }
    }
  }

  std::string take() { return std::move(out_); }

 private:
  void date() {
    if (!haveDate_) DecodeDate(dt_, year_, month_, day_);
    haveDate_ = true;
  }
  void time() {
    if (!haveTime_) DecodeTime(dt_, hour_, minute_, second_, msec_);
    haveTime_ = true;
  }
  void number(int value, int digits) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*d", digits, value);
    out_ += buf;
  }

  const TFormatSettings& fs_;
  TDateTime dt_;
  std::string out_;
  bool haveDate_ = false, haveTime_ = false;
  int year_ = 0, month_ = 0, day_ = 0;
  int hour_ = 0, minute_ = 0, second_ = 0, msec_ = 0;
};

// Delphi's date and time scanners.
class DateTimeScanner {
 public:
  DateTimeScanner(std::string_view s, const TFormatSettings& fs) : s_(s), fs_(fs) {}

  bool atEnd() const { return pos_ >= s_.size(); }

  void blanks() {
    while (pos_ < s_.size() && s_[pos_] == ' ') ++pos_;
  }

  bool scanChar(char ch) {
    blanks();
    if (pos_ < s_.size() && s_[pos_] == ch) {
      ++pos_;
      return true;
    }
    return false;
  }

  bool scanString(std::string_view what) {
    blanks();
    if (what.empty() || !StartsWithNoCase(s_, pos_, what)) return false;
    pos_ += what.size();
    return true;
  }

  // Up to four digits (Delphi stops once the number reaches 1000).
  bool scanNumber(int& n, int& len) {
    blanks();
    size_t i = pos_;
    int v = 0;
    while (i < s_.size() && s_[i] >= '0' && s_[i] <= '9' && v < 1000) v = v * 10 + (s_[i++] - '0');
    if (i == pos_) return false;
    len = static_cast<int>(i - pos_);
    pos_ = i;
    n = v;
    return true;
  }

  bool scanDate(TDateTime& out) {
    enum Order { MDY, DMY, YMD } order = MDY;
    for (char ch : fs_.ShortDateFormat) {
      char u = UpperAscii(ch);
      if (u == 'E' || u == 'Y') {
        order = YMD;
        break;
      }
      if (u == 'M') {
        order = MDY;
        break;
      }
      if (u == 'D') {
        order = DMY;
        break;
      }
    }
    int n1, n2, n3, l1, l2, l3;
    if (!scanNumber(n1, l1) || !scanChar(fs_.DateSeparator) || !scanNumber(n2, l2)) return false;
    int y, m, d;
    if (scanChar(fs_.DateSeparator)) {
      if (!scanNumber(n3, l3)) return false;
      int yearLen;
      switch (order) {
        case MDY:
          y = n3, yearLen = l3, m = n1, d = n2;
          break;
        case DMY:
          y = n3, yearLen = l3, m = n2, d = n1;
          break;
        default:
          y = n1, yearLen = l1, m = n2, d = n3;
          break;
      }
      if (yearLen <= 2) {
        int current, cm, cd;
        DecodeDate(Now(), current, cm, cd);
        const int base = current - fs_.TwoDigitYearCenturyWindow;
        y += base / 100 * 100;
        if (fs_.TwoDigitYearCenturyWindow > 0 && y < base) y += 100;
      }
    } else {
      int cm, cd;
      DecodeDate(Now(), y, cm, cd);
      if (order == DMY)
        d = n1, m = n2;
      else
        m = n1, d = n2;
    }
    scanChar(fs_.DateSeparator);
    blanks();
    return TryEncodeDate(y, m, d, out);
  }

  bool scanTime(TDateTime& out) {
    int baseHour = -1;
    if (scanString(fs_.TimeAMString) || scanString("AM"))
      baseHour = 0;
    else if (scanString(fs_.TimePMString) || scanString("PM"))
      baseHour = 12;
    int hour, minute = 0, second = 0, msec = 0, len;
    if (!scanNumber(hour, len)) return false;
    if (scanChar(fs_.TimeSeparator)) {
      if (!scanNumber(minute, len)) return false;
      if (scanChar(fs_.TimeSeparator)) {
        if (!scanNumber(second, len)) return false;
        if (scanChar('.') && !scanNumber(msec, len)) return false;
      }
    }
    if (baseHour < 0) {
      if (scanString(fs_.TimeAMString) || scanString("AM"))
        baseHour = 0;
      else if (scanString(fs_.TimePMString) || scanString("PM"))
        baseHour = 12;
    }
    if (baseHour >= 0) {
      if (hour == 0 || hour > 12) return false;
      if (hour == 12) hour = 0;
      hour += baseHour;
    }
    blanks();
    return TryEncodeTime(hour, minute, second, msec, out);
  }

 private:
  std::string_view s_;
  const TFormatSettings& fs_;
  size_t pos_ = 0;
};

}  // namespace

std::string FormatDateTime(std::string_view pattern, TDateTime dt, const TFormatSettings& fs) {
  DateTimeFormatter f(fs, dt);
  f.append(pattern.empty() ? std::string_view("C") : pattern, 0);
  return f.take();
}

std::string FormatDateTime(std::string_view pattern, TDateTime dt) {
  auto fs = GetFormatSettings();
  return FormatDateTime(pattern, dt, *fs);
}

std::string DateTimeToStr(TDateTime dt) { return FormatDateTime("c", dt); }

bool TryStrToDate(std::string_view text, TDateTime& out) {
  auto fs = GetFormatSettings();
  DateTimeScanner sc(text, *fs);
  TDateTime d;
  if (!sc.scanDate(d) || !sc.atEnd()) return false;
  out = d;
  return true;
}

bool TryStrToTime(std::string_view text, TDateTime& out) {
  auto fs = GetFormatSettings();
  DateTimeScanner sc(text, *fs);
  TDateTime t;
  if (!sc.scanTime(t) || !sc.atEnd()) return false;
  out = t;
  return true;
}

bool TryStrToDateTime(std::string_view text, TDateTime& out) {
  auto fs = GetFormatSettings();
  DateTimeScanner sc(text, *fs);
  TDateTime d, t = 0;
  if (sc.scanDate(d) && (sc.atEnd() || (sc.scanTime(t) && sc.atEnd()))) {
    out = ComposeDateTime(d, t);
    return true;
  }
  return TryStrToTime(text, out);
}

TDateTime StrToDate(std::string_view text) {
  TDateTime r;
  if (!TryStrToDate(text, r)) throw EConvertError("'" + std::string(text) + "' is not a valid date");
  return r;
}

TDateTime StrToDateTime(std::string_view text) {
  TDateTime r;
  if (!TryStrToDateTime(text, r))
    throw EConvertError("'" + std::string(text) + "' is not a valid date and time");
  return r;
}

}  // namespace kovren::util

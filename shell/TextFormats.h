// Texts of positions, distances, durations and times as the displays,
// dialogs, reports and output sentences show them, and the conversions
// between the program's date-time values and C time values.
//
// Text is Windows-1252: the degree sign is the byte 0xB0. Times are 64-bit
// seconds in memory; only the settings block file keeps 32-bit fields.
//
// Threads: main thread (SharedTextBuffer is not protected; the pure
// functions may be called from any thread).
#pragma once

#include <cstdint>
#include <string>

#include "platform/util/SharedTypes.h"

namespace kovren {

// The program's shared text buffer: FormatDistance (and the socket error
// texts) leave their result here, valid until the next call of either.
extern std::string SharedTextBuffer;

// A position in 1/600000 degree as "%03d° %02d.%03d' %c" (longitude, E/W) or
// " %02d° %02d.%03d' %c" (latitude, N/S): degrees, minutes and thousandths
// of a minute, truncated.
std::string FormatLatLon(int32_t value, bool longitude);

// The position fields of an output sentence, "ddmm.mmm,N,dddmm.mmm,E", from
// normalised coordinates. Minutes are rounded to thousandths before they are
// split off, so 58.9999999 degrees gives 5900.000, never 5860.000.
std::string FormatNmeaLatLon(int32_t lonNrm, int32_t latNrm);

// The time to run `distanceNm` at `speedKn`: "%d min %02d s" below one hour,
// "%d hr %02d min" up to 24 whole hours, then "%d d %d hr %02d mi" ("%d d
// %d hr" in the short form), days taken while more than 24 hours remain (so
// 48 hours are "1 d 24 hr"); ".............. " when the speed is not above 0.
std::string FormatDuration(float distanceNm, float speedKn, bool shortForm);

// A distance for display into SharedTextBuffer, without its unit. Returns
// false for nautical miles ("%0.f" above 240, "%0.1f" above 24, else
// "%0.2f"); true for a metric text (asked for, or below 0.1 NM), with
// `isKm` telling kilometres ("%.f" above 240 km, "%.1f" above 24 km,
// "%.2f" above 2.4 km) from metres ("%.f").
bool FormatDistance(bool metricAsked, bool& isKm, double distanceNm);

// "Name [3]" -> "Name": when the first "[" stands at the third character or
// later, the text before the character that precedes it; else the name.
std::string StripBracketSuffix(const std::string& name);

// The computer's local clock plus the ship time-zone offset (`time_zone` x
// 10 minutes).
double ShipTimeNow();

// The C time value (local time, daylight saving off) of 00:00:01 on the
// date of `date`. A value below 0 or above 100000 is first replaced by 0 in
// the caller's variable.
int64_t DateTimeToTimeT(double& date);

// Whole days x 86400 + the time of day's whole seconds - 2209161600: seconds
// since 1970; without `utc` the ship time-zone offset (x 600 s) is added.
int64_t DateTimeToUnixTime(double dateTime, bool utc);

// (a - b) brought into [-180, 180).
double NormaliseAngleDifference(double a, double b);

// `high` when high < value, else `low` when low > value, else value.
int ClampInt(int value, int low, int high);

}  // namespace kovren

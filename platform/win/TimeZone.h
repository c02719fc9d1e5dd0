// The program's time zone: the ship's time-zone offset. The operator sets
// the ship's zone on the bridge; it changes the local time of this program
// (and of programs that read the same setting), never the machine's own
// zone. Windows conventions: a bias in minutes with UTC = local time + bias
// (+ the daylight bias while daylight saving time applies).
//
// The zone starts from the machine's: Bias from its standard offset,
// DaylightBias from its daylight-saving shift and its rule for when daylight
// saving applies. SetTimeZoneBias replaces Bias; the daylight rule stays the
// machine's (on a ship the machine normally runs on UTC, without one).
// Every function may be called from any thread.
#pragma once

#include <ctime>
#include <cstdint>

namespace kovren::win {

inline constexpr uint32_t TIME_ZONE_ID_UNKNOWN = 0;   // no daylight saving rule
inline constexpr uint32_t TIME_ZONE_ID_STANDARD = 1;  // standard time now
inline constexpr uint32_t TIME_ZONE_ID_DAYLIGHT = 2;  // daylight saving time now
inline constexpr uint32_t TIME_ZONE_ID_INVALID = 0xFFFFFFFFu;

struct TimeZoneInformation {
  int32_t Bias = 0;          // minutes, UTC = local + Bias in standard time
  int32_t StandardBias = 0;  // added to Bias in standard time (always 0 here)
  int32_t DaylightBias = 0;  // added to Bias in daylight time (-60 for one hour)
};

// Fills *tzi and tells which time applies now.
uint32_t GetTimeZoneInformation(TimeZoneInformation* tzi);

// Sets the program's bias (minutes, -1439..1439); false outside that range.
// Setting the current bias changes nothing and succeeds.
bool SetTimeZoneBias(int32_t biasMinutes);

// Forgets a bias set by SetTimeZoneBias and takes the machine's zone again
// (reading TZ anew).
void ResetTimeZoneToSystem();

// Minutes to add to UTC to get the program's local time at the instant
// `utc` (the negative of the bias in effect then).
int32_t LocalOffsetMinutes(std::time_t utc);

// The program's local time of `utc`, broken down; tm_isdst tells whether
// daylight saving time applies, tm_gmtoff holds the offset in seconds.
std::tm LocalTimeOf(std::time_t utc);

// The UTC instant of a local time (tm_isdst > 0: daylight time, 0: standard
// time, < 0: as the rule says at that time). Fields out of range are
// normalised as mktime does.
std::time_t LocalToUtc(const std::tm& local);

}  // namespace kovren::win

// The program's time zone: the ship's time-zone offset. The operator sets
// the ship's zone on the bridge; it becomes the time zone of this process
// (the TZ variable), so every local time of the program follows it: the C
// library's localtime and mktime, and util::Now, util::LocalToUtc and
// util::GetTimeZoneInfo, which give the zone in the Windows convention
// (UTC = local time + Bias). The machine's own zone is never changed.
//
// The ship's bias is kept in the registry where Windows keeps the zone
// (HKEY_LOCAL_MACHINE "SYSTEM\CurrentControlSet\Control\TimeZoneInformation",
// value "Bias", a REG_DWORD holding the signed minutes), so it survives a
// restart and every program of the system shares it.
//
// A ship's zone is a whole offset without daylight saving time: setting a
// bias other than the current one gives a fixed zone. Any thread; the zone
// is best set before worker threads start (ApplyProgramTimeZone at program
// start).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kovren::win {

// Takes the ship's bias stored in the registry, if any, as the process's
// zone. Called once at program start.
void ApplyProgramTimeZone();

// Makes `biasMinutes` (-1439..1439; UTC = local + bias) the process's zone
// and stores it. Setting the bias in force changes nothing and succeeds (a
// daylight saving rule of the machine's zone then stays). False only for a
// bias out of range; a failure to store it is reported on the diagnostic
// output, the zone still changes for this run.
bool SetTimeZoneBias(int32_t biasMinutes);

// The ship's bias stored in the registry; none when the machine's zone is in
// use.
std::optional<int32_t> StoredTimeZoneBias();

// Forgets the ship's bias (also in the registry) and takes the machine's
// zone again.
void ResetTimeZoneToSystem();

// The TZ text of a fixed zone with `biasMinutes`: 180 gives "<-03>3", -330
// gives "<+0530>-5:30".
std::string FixedZoneText(int32_t biasMinutes);

}  // namespace kovren::win

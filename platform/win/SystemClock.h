// Setting the computer's clock, which the program does from GPS time.
// Changing the clock changes it for every program of the machine, so it is
// a capability the program must switch on explicitly (a deployment setting);
// it is off by default, and then a request is refused and only logged. With
// it on, the clock is set through clock_settime, which needs the CAP_SYS_TIME
// privilege; without it the request is refused with that reason.
#pragma once

#include <chrono>

#include "platform/util/DateTime.h"
#include "platform/util/Result.h"

namespace kovren::win {

// Switches the capability on or off for this process. Any thread.
void AllowSystemClockSetting(bool allow);
bool SystemClockSettingAllowed();

// Sets the system clock to `utc`. Refusals say why: "setting the system
// clock is switched off", "no privilege to set the system clock (needs
// CAP_SYS_TIME)", or the system's error. Each refusal reason is written to
// the diagnostic output once until a setting succeeds, so a refused request
// once a second does not flood the log. Any thread.
util::Result<void> SetSystemClock(std::chrono::system_clock::time_point utc);

// The same from a SYSTEMTIME in UTC, as SetSystemTime takes it; a record
// with fields out of range is refused.
util::Result<void> SetSystemTime(const util::SYSTEMTIME& utc);

}  // namespace kovren::win

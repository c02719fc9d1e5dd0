// The computer's time zone as the main window sets it for the ship: the
// bias in the Windows convention (UTC = local time + bias, minutes) becomes
// the program's zone (platform/win TimeZone) and is kept for the next start.
//
// Threads: main thread.
#pragma once

#include <cstdint>

namespace kovren {

// Sets the time-zone bias. True when the bias is in force afterwards (also
// when it already was); false on any failure, the zone then unchanged: a
// bias outside -1439..1439 minutes, or an error inside.
bool SetSystemTimeZone(int32_t biasMinutes);

}  // namespace kovren

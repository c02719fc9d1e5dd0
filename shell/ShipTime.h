// The ship's time and the few own-ship values of the main program that the
// sentence output sends besides the sensor values: the conning status word
// and the simulator flag.
//
// Threads: main thread.
#pragma once

#include <cstdint>

#include "platform/util/DateTime.h"

namespace kovren {

// The computer's local time plus the ship's time zone (`time_zone`, units
// of 10 minutes, east positive).
util::TDateTime ShipTimeNow();

// The conning status word: bits 0 and 1 are kept in the settings block;
// sent with the maker's conning sentence.
extern int32_t ConningStatus;
// The simulator runs: the own ship's position is simulated.
extern bool SimulatorMode;

}  // namespace kovren

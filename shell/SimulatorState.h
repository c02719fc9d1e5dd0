// Whether the simulator drives the own ship (the position is simulated),
// which the sentence output reports as fix quality 8.
//
// Threads: main thread.
#pragma once

namespace kovren {

extern bool SimulatorMode;

}  // namespace kovren

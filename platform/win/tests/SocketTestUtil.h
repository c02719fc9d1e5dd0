// Helpers of the socket tests: the test thread is the main thread, so tests
// drain the main thread's queue while they wait for events.
#pragma once

#include "testsupport/Pump.h"

namespace kovren::win::testing {
using kovren::testing::PumpFor;
using kovren::testing::PumpUntil;
}  // namespace kovren::win::testing

// Millisecond ticks and sleeping, as the program's timers and time-outs use
// them.
#pragma once

#include <cstdint>

namespace kovren::util {

// Milliseconds since an arbitrary start, from the monotonic clock; the 32-bit
// form wraps after about 49.7 days as GetTickCount does, so compare ticks by
// unsigned difference.
uint32_t GetTickCount();
uint64_t GetTickCount64();

// Suspends the calling thread; Sleep(0) yields.
void Sleep(uint32_t ms);

}  // namespace kovren::util

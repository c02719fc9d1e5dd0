// Serving the main thread's queue in tests, where no GUI event loop runs:
// socket events, posted window messages and Synchronize calls arrive there.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>

#include "platform/util/Event.h"
#include "platform/util/MainThread.h"
#include "platform/util/Ticks.h"

namespace kovren::testing {

// Drains the queue until `done` holds or timeoutMs passes; returns done().
inline bool PumpUntil(const std::function<bool()>& done, uint32_t timeoutMs = 30000) {
  const uint64_t start = util::GetTickCount64();
  for (;;) {
    util::MainThread::Drain();
    if (done()) return true;
    const uint64_t spent = util::GetTickCount64() - start;
    if (spent >= timeoutMs) return done();
    util::MainThread::QueueSignal().WaitFor(static_cast<uint32_t>(std::min<uint64_t>(timeoutMs - spent, 50)));
  }
}

// Drains for a while, for checks that something does not happen.
inline void PumpFor(uint32_t ms) {
  PumpUntil([] { return false; }, ms);
}

}  // namespace kovren::testing

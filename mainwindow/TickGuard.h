// A timer handler that never runs inside itself. A modal box shown from a
// tick (a warning, a question) runs the message loop until it is answered,
// and the timers keep firing meanwhile: without a guard the same handler
// would start again inside the first run, every second while the box is
// open, and shown boxes would pile up. The guard marks the handler as
// running for the length of one run; a tick that arrives meanwhile is
// skipped (counted, not queued: the next regular tick does the work).
//
//   void TForm1::iTimers1Timer3(TObject*) {
//     TickReentryGuard run(secondTick_);
//     if (!run) return;
//     ...
//   }
//
// Threads: main thread only (the timers' handlers run there).
#pragma once

#include <cstdint>

namespace kovren {

// What a guarded handler keeps: whether a run is under way and how many
// ticks arrived during one and were skipped.
struct TickRunState {
  bool running = false;
  uint64_t skipped = 0;
};

class TickReentryGuard {
 public:
  explicit TickReentryGuard(TickRunState& state) : state_(state), owner_(!state.running) {
    if (owner_)
      state_.running = true;
    else
      ++state_.skipped;
  }
  ~TickReentryGuard() {
    if (owner_) state_.running = false;
  }
  TickReentryGuard(const TickReentryGuard&) = delete;
  TickReentryGuard& operator=(const TickReentryGuard&) = delete;

  // True when this run owns the handler (no other run is under way).
  explicit operator bool() const { return owner_; }

 private:
  TickRunState& state_;
  bool owner_;
};

}  // namespace kovren

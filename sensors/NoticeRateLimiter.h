// Keeps notices that outside input can trigger (an AIS station's failure
// reports and alarms) from flooding the operator: a burst of notices is let
// through, then one per interval. The notices held back are counted, and
// the count goes with the next notice let through so the operator learns
// that some were left out.
//
// Threads: one thread per limiter (the sentence input: main thread).
#pragma once

#include <cstdint>

namespace kovren {

class NoticeRateLimiter {
 public:
  // `burst` notices at once (at least 1), then one per `intervalMs`.
  NoticeRateLimiter(int burst, uint32_t intervalMs);

  // True when a notice may be shown at `nowMs` (a millisecond tick count;
  // wrapping is allowed). On true, `heldBack` is the number of notices held
  // back since the last one shown, and that count starts again from 0; on
  // false the notice is counted as held back.
  bool Allow(uint32_t nowMs, int& heldBack);

  int HeldBack() const { return heldBack_; }
  // Full burst again, nothing held back.
  void Reset();

 private:
  int burst_;
  uint32_t intervalMs_;
  int tokens_;
  bool started_ = false;
  uint32_t refillMs_ = 0;  // when the last token was added
  int heldBack_ = 0;
};

}  // namespace kovren

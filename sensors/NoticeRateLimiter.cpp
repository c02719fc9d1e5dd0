#include "sensors/NoticeRateLimiter.h"

#include <algorithm>

namespace kovren {

NoticeRateLimiter::NoticeRateLimiter(int burst, uint32_t intervalMs)
    : burst_(std::max(burst, 1)), intervalMs_(std::max<uint32_t>(intervalMs, 1)), tokens_(burst_) {}

bool NoticeRateLimiter::Allow(uint32_t nowMs, int& heldBack) {
  if (!started_) {
    started_ = true;
    refillMs_ = nowMs;
  }
  // Unsigned difference: the tick count may wrap between two calls.
  const uint32_t elapsed = nowMs - refillMs_;
  const uint32_t earned = elapsed / intervalMs_;
  if (earned > 0) {
    tokens_ = static_cast<int>(std::min<uint32_t>(static_cast<uint32_t>(tokens_) + earned,
                                                  static_cast<uint32_t>(burst_)));
    refillMs_ += earned * intervalMs_;
  }
  if (tokens_ >= burst_) refillMs_ = nowMs;  // a full bucket does not save up time
  if (tokens_ == 0) {
    ++heldBack_;
    return false;
  }
  --tokens_;
  heldBack = heldBack_;
  heldBack_ = 0;
  return true;
}

void NoticeRateLimiter::Reset() {
  tokens_ = burst_;
  started_ = false;
  refillMs_ = 0;
  heldBack_ = 0;
}

}  // namespace kovren

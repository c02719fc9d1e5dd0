// The wall clock for tests whose files or records are named or dated by the
// second: the next second is waited for on the clock itself, not for a
// fixed while.
#pragma once

#include <chrono>
#include <thread>

namespace kovren::testing {

// Returns once the wall clock's second has turned past the one it read on
// entry, and a little more (`margin`, so that a clock read rounded at the
// turn is past it too): a name or date by the second taken before the call
// and one taken after it differ. Waits at most a second and the margin.
inline void WaitForNextSecond(std::chrono::milliseconds margin = std::chrono::milliseconds(50)) {
  using Clock = std::chrono::system_clock;
  const auto entry = std::chrono::floor<std::chrono::seconds>(Clock::now());
  std::this_thread::sleep_until(entry + std::chrono::seconds(1) + margin);
}

}  // namespace kovren::testing

// Helpers of the GUI tests: running the message loop until something
// happened.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

#include "platform/vcl/TApplication.h"

namespace kovren::vcl::test {

// Handles events until `done` is true or the time is up; true when done.
inline bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 30000) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    Application->ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Handles events for a while.
inline void PumpFor(int ms) {
  PumpUntil([] { return false; }, ms);
}

}  // namespace kovren::vcl::test

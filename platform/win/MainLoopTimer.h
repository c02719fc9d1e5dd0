// A one-shot timer whose task runs on the main thread, for time-outs of the
// socket-based protocols (below the GUI layer, which has its own timers).
// Main thread only; the task never runs after Stop or destruction.
#pragma once

#include <cstdint>
#include <functional>

namespace kovren::win {

class MainLoopTimer {
 public:
  MainLoopTimer() = default;
  ~MainLoopTimer() { Stop(); }
  MainLoopTimer(const MainLoopTimer&) = delete;
  MainLoopTimer& operator=(const MainLoopTimer&) = delete;

  // (Re)starts the timer: `task` runs once, `delayMs` from now.
  void Start(uint32_t delayMs, std::function<void()> task);
  void Stop();
  bool Running() const { return id_ != 0; }

 private:
  uint64_t id_ = 0;
};

}  // namespace kovren::win

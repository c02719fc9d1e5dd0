#include "platform/win/MainLoopTimer.h"

#include "platform/win/SocketReactor_p.h"

namespace kovren::win {

void MainLoopTimer::Start(uint32_t delayMs, std::function<void()> task) {
  Stop();
  // The id is cleared before the task runs, so the task may restart the timer.
  uint64_t* slot = &id_;
  id_ = detail::SocketReactor::Instance().AddTimer(delayMs, [slot, task = std::move(task)] {
    *slot = 0;
    task();
  });
}

void MainLoopTimer::Stop() {
  if (id_ == 0) return;
  detail::SocketReactor::Instance().CancelTimer(id_);
  id_ = 0;
}

}  // namespace kovren::win

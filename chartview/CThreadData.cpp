/*
 * Runs one procedure on a thread of its own that sleeps until it is woken, its period runs out or
 * it is stopped. Wake numbers the requests, ResetWake notes the last one taken up, and the next
 * WaitForWake marks it as served, so the procedure must wait, reset and work in that order. A
 * mutex guards the event and the counters.
 */
#include "chartview/CThreadData.h"

#include <unistd.h>

#include <cerrno>

#include "platform/util/DebugOutput.h"
#include "platform/util/MainThread.h"

namespace kovren {

CThreadData::~CThreadData() { Stop(); }

bool CThreadData::Start(void* parameter, ThreadProc proc) {
  if (running_.load() || !proc) return false;
  {
    std::lock_guard<std::mutex> lock(wakeLock_);
    wake_ = std::make_shared<util::Event>(true, true);
    wakeUps_ = taken_ = 0;
    ++wakeUps_;  // the event starts set: the first pass serves the start
    served_ = 0;
  }
  ended_ = std::make_shared<util::Event>(true, false);
  run_ = true;
  std::shared_ptr<util::Event> ended = ended_;
  try {
    thread_ = std::thread([this, parameter, proc, ended] {
      // The lowest priority: the user interface, the sensors and the
      // drawing come first. A thread that may not lower itself works as is.
      errno = 0;
      (void)nice(19);
      proc(this, parameter);
      ended->Set();
    });
  } catch (const std::system_error& e) {
    util::OutputDebugString(std::string("<CThreadData::Start> Thread not created: ") + e.what());
    return false;
  }
  running_ = true;
  return true;
}

bool CThreadData::Stop() {
  if (!running_.load()) return false;
  // Cleared before the event is set, so the woken procedure already sees the stop.
  run_ = false;
  {
    std::lock_guard<std::mutex> lock(wakeLock_);
    wake_->Set();
  }
  const bool onMain = util::MainThread::IsCurrent();
  if (onMain && util::MainThread::WaitServing(*ended_, 10000) != util::WAIT_OBJECT_0)
    util::OutputDebugString("<CThreadData::Stop> Worker still running after 10 s, waiting for it");
  // The ten seconds limit only the wait above; the join lasts as long as the procedure does.
  thread_.join();
  {
    std::lock_guard<std::mutex> lock(wakeLock_);
    wake_.reset();
  }
  ended_.reset();
  running_ = false;
  return true;
}

uint64_t CThreadData::Wake() {
  if (!running_.load()) return 0;
  std::lock_guard<std::mutex> lock(wakeLock_);
  if (!wake_) return 0;
  wake_->Set();
  return ++wakeUps_;
}

bool CThreadData::WaitForWake() {
  std::shared_ptr<util::Event> wake;
  {
    std::lock_guard<std::mutex> lock(wakeLock_);
    // Waiting on a copy leaves the mutex free for Wake and Stop, and keeps the event alive.
    wake = wake_;
    served_ = taken_;
  }
  if (!wake) return false;
  int32_t period = waitPeriod.load();
  return wake->WaitFor(period < 0 ? util::INFINITE : static_cast<uint32_t>(period)) ==
         util::WAIT_OBJECT_0;
}

void CThreadData::ResetWake() {
  std::lock_guard<std::mutex> lock(wakeLock_);
  if (wake_) wake_->Reset();
  taken_ = wakeUps_;
}

}  // namespace kovren

#include "platform/util/MainThread.h"

#include <deque>
#include <exception>
#include <mutex>
#include <thread>

#include "platform/util/DebugOutput.h"
#include "platform/util/Event.h"
#include "platform/util/Ticks.h"

namespace kovren::util::MainThread {

namespace {
struct Queue {
  std::mutex m;
  std::deque<std::function<void()>> tasks;
  std::function<void()> wake;
  std::thread::id mainId = std::this_thread::get_id();
  Event signal{false, false};
};
// Never destroyed, so workers still running at exit can post safely.
Queue& Q() {
  static Queue* q = new Queue;
  return *q;
}
// Makes sure the queue, and with it the main thread's id, is created during
// static initialisation on the thread that runs main().
[[maybe_unused]] const bool kInitialised = (Q(), true);
}  // namespace

void SetCurrentAsMain() {
  std::lock_guard<std::mutex> lk(Q().m);
  Q().mainId = std::this_thread::get_id();
}

bool IsCurrent() {
  std::lock_guard<std::mutex> lk(Q().m);
  return Q().mainId == std::this_thread::get_id();
}

void Post(std::function<void()> task) {
  std::function<void()> wake;
  {
    std::lock_guard<std::mutex> lk(Q().m);
    Q().tasks.push_back(std::move(task));
    wake = Q().wake;
  }
  Q().signal.Set();
  if (wake) wake();
}

size_t Drain() {
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard<std::mutex> lk(Q().m);
    batch.swap(Q().tasks);
  }
  for (auto& t : batch) {
    try {
      t();
    } catch (const std::exception& e) {
      OutputDebugString(std::string("<MainThread::Drain> task failed: ") + e.what());
    } catch (...) {
      OutputDebugString("<MainThread::Drain> task failed");
    }
  }
  return batch.size();
}

size_t Pending() {
  std::lock_guard<std::mutex> lk(Q().m);
  return Q().tasks.size();
}

void SetWakeHandler(std::function<void()> wake) {
  std::lock_guard<std::mutex> lk(Q().m);
  Q().wake = std::move(wake);
}

Event& QueueSignal() { return Q().signal; }

void Synchronize(const std::function<void()>& task) {
  if (IsCurrent()) {
    task();
    return;
  }
  Event done(true, false);
  std::exception_ptr error;
  Post([&] {
    try {
      task();
    } catch (...) {
      error = std::current_exception();
    }
    done.Set();
  });
  done.WaitFor(INFINITE);
  if (error) std::rethrow_exception(error);
}

uint32_t WaitServing(Event& e, uint32_t timeoutMs) {
  if (!IsCurrent()) return e.WaitFor(timeoutMs);
  const uint64_t start = GetTickCount64();
  for (;;) {
    Drain();
    uint32_t left = INFINITE;
    if (timeoutMs != INFINITE) {
      uint64_t spent = GetTickCount64() - start;
      if (spent >= timeoutMs) return e.WaitFor(0);
      left = static_cast<uint32_t>(timeoutMs - spent);
    }
    Event* both[2] = {&e, &QueueSignal()};
    uint32_t r = WaitForMultipleEvents(both, false, left);
    if (r == WAIT_OBJECT_0) return WAIT_OBJECT_0;
    if (r == WAIT_TIMEOUT) return WAIT_TIMEOUT;
  }
}

}  // namespace kovren::util::MainThread

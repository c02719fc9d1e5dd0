// A worker thread in the manner of the VCL's TThread: a class with an
// Execute method, a terminate request that Execute polls, WaitFor,
// FreeOnTerminate, and Synchronize/Queue onto the main thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

#include "platform/util/Event.h"

namespace kovren::util {

class TThread {
 public:
  // A derived class cannot run from the base constructor, so a thread always
  // starts with Start(). `New<T>(args...)` constructs and starts in one step
  // (what a running, not suspended, creation means here).
  TThread();
  // Stops the thread: Terminate, then WaitFor. Derived members are gone by
  // then, so a derived class whose Execute uses its own members stops the
  // thread in its own destructor first. WaitFor and the destructor are for
  // one owning thread; with FreeOnTerminate the thread frees itself.
  virtual ~TThread();
  TThread(const TThread&) = delete;
  TThread& operator=(const TThread&) = delete;

  template <class T, class... Args>
  static T* New(Args&&... args) {
    T* t = new T(std::forward<Args>(args)...);
    t->Start();
    return t;
  }

  // Starts Execute on a new thread; a second call does nothing.
  void Start();
  bool Started() const { return started_.load(); }

  // Asks Execute to stop; Execute polls Terminated().
  void Terminate() { terminated_.store(true); TerminatedSignal().Set(); }
  bool Terminated() const { return terminated_.load(); }

  // Waits until Execute (and OnTerminate) have finished and returns
  // ReturnValue. Called on the main thread it keeps serving the main thread's
  // queue, so the thread's Synchronize calls complete. Returns at once for a
  // thread never started.
  int WaitFor();
  // The same with a limit; false when the thread is still running.
  bool WaitFor(uint32_t timeoutMs);
  bool Finished() const { return finished_.load(); }

  // When set before the thread ends, the thread deletes itself after
  // Execute and OnTerminate; the owner must not touch it afterwards.
  std::atomic<bool> FreeOnTerminate{false};
  // Runs on the main thread (through Synchronize) after Execute returns.
  std::function<void(TThread*)> OnTerminate;
  // Exit code: set by Execute; read after WaitFor.
  std::atomic<int> ReturnValue{0};

  std::thread::id ThreadID() const { return id_; }

 protected:
  virtual void Execute() = 0;

  // Runs `task` on the main thread and waits for it.
  static void Synchronize(const std::function<void()>& task);
  // Queues `task` for the main thread without waiting.
  static void Queue(std::function<void()> task);

  // Manual-reset event set by Terminate(); a thread that sleeps on its own
  // events can wait on this one as well to wake at once.
  Event& TerminatedSignal() { return terminatedEvent_; }

 private:
  void Run();

  std::thread thread_;
  std::thread::id id_;
  std::atomic<bool> started_{false};
  std::atomic<bool> terminated_{false};
  std::atomic<bool> finished_{false};
  Event finishedEvent_{true, false};
  Event terminatedEvent_{true, false};
  Event startGate_{true, false};  // opened once thread_ is assigned
};

}  // namespace kovren::util

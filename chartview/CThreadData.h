// The holder of one worker thread of a chart view (the danger-object worker
// and the route-check request worker): the thread, its wake event, its run
// flag and the values the view and the worker exchange. Counted like a COM
// object; the thread procedure and its parameter come with Start.
//
// Threads: Start and Stop on the owning (main) thread; the worker reads the
// run flag and the wait period and waits on the wake event. The event is
// made by Start, so a stopped worker can be started again, and it is kept
// until the thread has ended, so a worker never waits on a freed event.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/com/ComObject.h"
#include "platform/com/Variant.h"
#include "platform/util/Event.h"

namespace kovren {

class CThreadData;

// The worker's body: runs until the run flag goes off.
using ThreadProc = void (*)(CThreadData* worker, void* parameter);

class CThreadData final : public com::ComObject<com::IUnknown> {
 public:
  CThreadData() = default;
  ~CThreadData() override;

  // False when a thread runs already or cannot be made; otherwise a new
  // wake event (manual reset, signalled), the run flag on, and the thread,
  // which runs at the lowest priority (nice 19).
  bool Start(void* parameter, ThreadProc proc);
  // False when no thread runs. Otherwise the run flag off, the event set,
  // and the thread joined: up to 10 s while the main thread's queue is
  // served, then without serving (the thread was told to end and will).
  bool Stop();

  bool Running() const { return running_.load(); }
  bool RunFlag() const { return run_.load(); }
  // The thread procedure has returned (the thread is not joined yet).
  bool ThreadEnded() const { return running_.load() && ended_ && ended_->IsSet(); }
  // Sets the wake event (nothing when no thread runs) and answers the
  // wake-up's number (0 when no thread runs). The start is wake-up 1.
  uint64_t Wake();
  // The worker's wait between passes: the wake event or the wait period
  // (INFINITE = -1). True when woken. Coming to wait ends a pass.
  bool WaitForWake();
  // Resets the wake event at the start of a pass; the pass serves every
  // wake-up so far.
  void ResetWake();
  // The number of the last wake-up whose pass has ended: a pass that began
  // after wake-up n has ended once this is n or more (tests wait on it).
  uint64_t WakeUpsServed() const { return served_.load(); }

  std::atomic<double> parameter{300.0};   // look-ahead time of the danger-object worker, s
  std::atomic<int32_t> waitPeriod{1000};  // ms between passes; -1 waits for a wake only
  // Result and waypoint slots of the request worker, handed over under slotLock.
  std::mutex slotLock;
  com::Variant result;
  com::Variant waypoint;

 private:
  std::shared_ptr<util::Event> wake_;
  std::shared_ptr<util::Event> ended_;
  std::thread thread_;
  std::atomic<bool> run_{false};
  std::atomic<bool> running_{false};
  // Wake-ups: counted under wakeLock_ with the event's set and reset, so a
  // pass knows which it serves.
  std::mutex wakeLock_;
  uint64_t wakeUps_ = 0;
  uint64_t taken_ = 0;  // wake-ups the running pass serves (worker thread)
  std::atomic<uint64_t> served_{0};
};

}  // namespace kovren

/*
 * Exercises events, locks, threads and the main-thread queue with real threads and short sleeps.
 * The test body plays the main thread: work that a worker hands over runs only when this thread
 * serves the queue, through Drain, WaitServing or a TThread's WaitFor. A worker inside Synchronize
 * stays blocked until then, so joining it without serving would hang. Results from workers are
 * kept in atomics or read after a join.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/util/CritSection.h"
#include "platform/util/Event.h"
#include "platform/util/MainThread.h"
#include "platform/util/Thread.h"
#include "platform/util/Ticks.h"

using namespace kovren::util;

TEST(Event, TimedWaitTimesOutThenSucceeds) {
  // The first argument selects manual reset, the second the starting state.
  Event e(false, false);
  uint64_t t0 = GetTickCount64();
  EXPECT_EQ(e.WaitFor(60), WAIT_TIMEOUT);
  // The bound is 55 for a wait of 60, which leaves room for the tick clock's rounding.
  EXPECT_GE(GetTickCount64() - t0, 55u);
  std::thread t([&] {
    Sleep(20);
    e.Set();
  });
  EXPECT_EQ(e.WaitFor(5000), WAIT_OBJECT_0);
  t.join();
}

TEST(Event, AutoResetReleasesOneWaitManualResetStays) {
  Event autoE(false, true);
  EXPECT_EQ(autoE.WaitFor(0), WAIT_OBJECT_0);
  EXPECT_EQ(autoE.WaitFor(0), WAIT_TIMEOUT);  // consumed by the first wait

  Event manual(true, true);
  EXPECT_EQ(manual.WaitFor(0), WAIT_OBJECT_0);
  EXPECT_EQ(manual.WaitFor(0), WAIT_OBJECT_0);
  manual.Reset();
  EXPECT_EQ(manual.WaitFor(0), WAIT_TIMEOUT);
}

TEST(Event, AutoResetWakesExactlyOneOfTwoWaiters) {
  Event e(false, false);
  std::atomic<int> woke{0};
  auto waiter = [&] {
    if (e.WaitFor(300) == WAIT_OBJECT_0) ++woke;
  };
  std::thread a(waiter), b(waiter);
  // Gives both threads time to block. The count does not hinge on it, since a set auto-reset event
  // stays set until one wait consumes it; the other waiter then times out after 300 ms.
  Sleep(50);
  e.Set();
  a.join();
  b.join();
  EXPECT_EQ(woke.load(), 1);
}

TEST(Event, PulseOnManualEventReleasesWaitersAndStaysReset) {
  Event e(true, false);
  std::atomic<int> woke{0};
  std::atomic<int> started{0};
  std::vector<std::thread> ts;
  for (int i = 0; i < 3; ++i) ts.emplace_back([&] {
    // Counted before the wait begins, so this number alone does not show that the thread is
    // already waiting.
    ++started;
    if (e.WaitFor(5000) == WAIT_OBJECT_0) ++woke;
  });
  // A pulse releases only threads already waiting: wait until all three are.
  while (started < 3) Sleep(1);
  while (e.WaiterCount() < 3) Sleep(1);
  e.Pulse();
  for (auto& t : ts) t.join();
  EXPECT_EQ(woke.load(), 3);
  EXPECT_FALSE(e.IsSet());
}

TEST(Event, WaitOnSeveral) {
  Event a(false, false), b(true, false);
  Event* both[2] = {&a, &b};
  EXPECT_EQ(WaitForMultipleEvents(both, false, 10), WAIT_TIMEOUT);
  b.Set();
  // The index of the event that ended the wait is added to WAIT_OBJECT_0; b has index 1.
  EXPECT_EQ(WaitForMultipleEvents(both, false, 10), WAIT_OBJECT_0 + 1);
  EXPECT_EQ(WaitForMultipleEvents(both, true, 10), WAIT_TIMEOUT);  // a still reset
  a.Set();
  EXPECT_EQ(WaitForMultipleEvents(both, true, 10), WAIT_OBJECT_0);
  EXPECT_FALSE(a.IsSet());  // auto-reset consumed
  EXPECT_TRUE(b.IsSet());   // manual-reset stays
  Event* none[1] = {nullptr};
  EXPECT_EQ(WaitForMultipleEvents(none, false, 0), WAIT_FAILED);
}

TEST(Event, NamedEventsAreSharedWhileHeld) {
  // Starts as true so that the false below must have been written by OpenNamed.
  bool existed = true;
  auto a = Event::OpenNamed("KovrenTestEvent", false, false, &existed);
  EXPECT_FALSE(existed);
  auto b = Event::OpenNamed("KovrenTestEvent", true, true, &existed);
  EXPECT_TRUE(existed);
  EXPECT_EQ(a.get(), b.get());
  EXPECT_FALSE(b->IsManualReset());  // the first creation decides
}

TEST(Locks, CLockCountsEntriesAndAcceptsNull) {
  CritSection cs;
  {
    cLock l(&cs);
    // The constructor made the first entry, so this is the second.
    l.Lock();  // re-entrant
    EXPECT_EQ(l.Count(), 2);
    std::atomic<bool> got{true};
    // Tried from another thread, because the owner could simply enter again and the test would
    // prove nothing.
    std::thread t([&] { got = cs.TryEnter(); if (got) cs.Leave(); });
    t.join();
    EXPECT_FALSE(got.load());
  }
  std::atomic<bool> got{false};
  std::thread t([&] { got = cs.TryEnter(); if (got) cs.Leave(); });
  t.join();
  EXPECT_TRUE(got.load());  // the destructor left both entries

  cLock none(nullptr);
  EXPECT_EQ(none.Count(), 0);
}

namespace {
class CountingThread : public TThread {
 public:
  std::atomic<int> loops{0};
  std::atomic<int> syncedOnMain{0};
  // Not atomic, so it must be set before Start.
  bool syncFromWorker = false;

 protected:
  void Execute() override {
    while (!Terminated()) {
      ++loops;
      if (syncFromWorker) {
        // Blocks until the main thread has run the task, so each loop ends with both counters
        // raised by one. That is why the test can expect them to be equal.
        Synchronize([this] {
          if (MainThread::IsCurrent()) ++syncedOnMain;
        });
      }
      Sleep(2);
    }
    // This is the value WaitFor() returns.
    ReturnValue = 7;
  }
};
}  // namespace

TEST(Thread, SynchronizeFromWorkerRunsOnMainWhileWaitForServes) {
  auto* t = new CountingThread;
  t->syncFromWorker = true;
  t->Start();
  // The worker is blocked in Synchronize: the main thread is not serving.
  const uint64_t t0 = GetTickCount64();
  while (MainThread::Pending() == 0 && GetTickCount64() - t0 < 30000) Sleep(1);
  ASSERT_GT(MainThread::Pending(), 0u);
  // Must come before WaitFor: once its pending call is served, the worker would otherwise keep
  // looping and the wait would not end.
  t->Terminate();
  EXPECT_EQ(t->WaitFor(), 7);  // serves the pending Synchronize, then returns
  EXPECT_GE(t->syncedOnMain.load(), 1);
  EXPECT_EQ(t->syncedOnMain.load(), t->loops.load());
  delete t;
}

TEST(Thread, WaitForWithLimitAndDestructorStops) {
  struct Looping : TThread {
    void Execute() override {
      while (!Terminated()) TerminatedSignal().WaitFor(1000);
    }
  };
  auto* t = TThread::New<Looping>();
  // With a limit, WaitFor tells whether the thread ended in time instead of returning its
  // ReturnValue.
  EXPECT_FALSE(t->WaitFor(20u));
  EXPECT_FALSE(t->Finished());
  delete t;  // terminates and joins
}

TEST(Thread, FreeOnTerminateAndOnTerminateOnMainThread) {
  // Static because a local class can't use the automatic variables of its function. It keeps its
  // value between repeated runs, hence the reset below.
  static std::atomic<bool> destroyed{false};
  struct SelfFreeing : TThread {
    ~SelfFreeing() override { destroyed = true; }
    void Execute() override {}
  };
  destroyed = false;
  std::atomic<bool> onTermOnMain{false};
  auto* t = new SelfFreeing;
  t->FreeOnTerminate = true;
  t->OnTerminate = [&](TThread*) { onTermOnMain = MainThread::IsCurrent(); };
  // The object may delete itself at any moment from here on, so t must not be used again and
  // everything is set up beforehand.
  t->Start();
  uint64_t t0 = GetTickCount64();
  while (!destroyed && GetTickCount64() - t0 < 5000) {
    // OnTerminate is expected on this thread, so the queue has to be served while waiting.
    MainThread::Drain();
    Sleep(1);
  }
  EXPECT_TRUE(destroyed.load());
  EXPECT_TRUE(onTermOnMain.load());
}

TEST(MainThread, PostedTasksRunInOrderOnDrain) {
  std::vector<int> seen;
  std::thread t([&] {
    // Workers only queue the tasks. They run inside Drain on this thread, so seen needs no lock.
    for (int i = 0; i < 5; ++i) MainThread::Post([&seen, i] { seen.push_back(i); });
  });
  t.join();
  EXPECT_EQ(MainThread::Drain(), 5u);
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4}));
  MainThread::Post([] { throw std::runtime_error("boom"); });
  MainThread::Post([&] { seen.push_back(9); });
  // The count includes the task that threw.
  EXPECT_EQ(MainThread::Drain(), 2u);  // a failing task does not stop the rest
  EXPECT_EQ(seen.back(), 9);
}

TEST(MainThread, SynchronizeRethrowsTheTaskException) {
  std::atomic<bool> caught{false};
  std::thread t([&] {
    try {
      MainThread::Synchronize([] { throw std::runtime_error("x"); });
    } catch (const std::runtime_error&) {
      caught = true;
    }
  });
  // Never set, so each WaitServing call below just serves the queue for up to 10 ms and lets the
  // loop check again.
  Event never(true, false);
  uint64_t t0 = GetTickCount64();
  while (!caught && GetTickCount64() - t0 < 5000) MainThread::WaitServing(never, 10);
  t.join();
  EXPECT_TRUE(caught.load());
}

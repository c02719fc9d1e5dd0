// Parts run at once on kept threads: the parts meet, the threads stay for
// the next call and serve callers of their own priority only, a part's
// exception comes back to the caller, and a part may cut its own work.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/util/PartsPool.h"

using namespace kovren::util;

namespace {

int ThreadNice() { return getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid))); }

// A meeting of `parts` threads: true when all arrived within 10 s.
class Meeting {
 public:
  explicit Meeting(int parts) : parts_(parts) {}
  bool Arrive() {
    std::unique_lock<std::mutex> g(m_);
    if (++arrived_ == parts_) met_.notify_all();
    return met_.wait_for(g, std::chrono::seconds(10), [&] { return arrived_ == parts_; });
  }

 private:
  std::mutex m_;
  std::condition_variable met_;
  int parts_, arrived_ = 0;
};

TEST(PartsPool, PartsRunAtOnceOnThreadsKeptForTheNextCall) {
  constexpr int kParts = 4;
  std::set<std::thread::id> seen;
  int keptAfterFirst = -1;
  for (int call = 0; call < 30; ++call) {
    Meeting meeting(kParts);
    std::atomic<int> met{0};
    std::vector<std::thread::id> ids(kParts);
    RunPartsAtOnce(kParts, [&](int i) {
      ids[size_t(i)] = std::this_thread::get_id();
      met += meeting.Arrive();
    });
    ASSERT_EQ(met.load(), kParts) << "every part waited for the others and they came (call " << call << ")";
    EXPECT_EQ(ids[0], std::this_thread::get_id()) << "part 0 runs on the caller";
    for (int i = 1; i < kParts; ++i) seen.insert(ids[size_t(i)]);
    if (call == 0) keptAfterFirst = KeptPartThreads();
  }
  EXPECT_GE(keptAfterFirst, kParts - 1);
  EXPECT_EQ(KeptPartThreads(), keptAfterFirst) << "no thread started after the first call";
  EXPECT_EQ(seen.size(), size_t(kParts - 1)) << "the same threads served every call";
}

TEST(PartsPool, KeptThreadsServeCallersOfTheirOwnPriority) {
  // A caller of lower priority gets threads of that priority, and a caller
  // of the usual priority is not served by them afterwards.
  const int own = ThreadNice();
  std::vector<int> lowered(3, -100), usual(3, -100);
  std::thread low([&] {
    errno = 0;
    if (nice(5) == -1 && errno != 0) return;
    RunPartsAtOnce(3, [&](int i) { lowered[size_t(i)] = ThreadNice(); });
  });
  low.join();
  RunPartsAtOnce(3, [&](int i) { usual[size_t(i)] = ThreadNice(); });
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(lowered[size_t(i)], std::min(own + 5, 19)) << "part " << i;
    EXPECT_EQ(usual[size_t(i)], own) << "part " << i;
  }
}

TEST(PartsPool, APartsExceptionReachesTheCallerAfterEveryPartEnded) {
  std::atomic<int> ended{0};
  std::atomic<bool> throwing{false};
  try {
    RunPartsAtOnce(4, [&](int i) {
      if (i == 2) {
        throwing = true;
        throw std::runtime_error("part 2 failed");
      }
      // The others end after the throw.
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (!throwing && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
      ++ended;
    });
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "part 2 failed");
  }
  EXPECT_EQ(ended.load(), 3);
  // The pool goes on serving.
  std::atomic<int> ran{0};
  RunPartsAtOnce(4, [&](int) { ++ran; });
  EXPECT_EQ(ran.load(), 4);
}

TEST(PartsPool, APartMayCutItsOwnWorkAndNoneOrOnePartRunsOnTheCaller) {
  std::atomic<int> inner{0};
  RunPartsAtOnce(3, [&](int) { RunPartsAtOnce(2, [&](int) { ++inner; }); });
  EXPECT_EQ(inner.load(), 6);
  int calls = 0;
  RunPartsAtOnce(0, [&](int) { ++calls; });
  EXPECT_EQ(calls, 0);
  std::thread::id where;
  RunPartsAtOnce(1, [&](int i) {
    ++calls;
    EXPECT_EQ(i, 0);
    where = std::this_thread::get_id();
  });
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(where, std::this_thread::get_id());
}

}  // namespace

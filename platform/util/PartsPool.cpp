#include "platform/util/PartsPool.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace kovren::util {

namespace {

int OwnNice() {
  errno = 0;
  const int n = getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)));
  return errno == 0 ? n : 0;
}

// One call's parts and what they left: the parts still running and the
// first exception.
struct Batch {
  const std::function<void(int)>* part = nullptr;
  std::mutex m;
  std::condition_variable ended;
  int running = 0;
  std::exception_ptr error;

  // Runs part i; `done` (a kept thread going back to the idle ones) comes
  // after the part and before the caller can see the batch ended.
  template <class Done>
  void Run(int i, Done done) {
    std::exception_ptr e;
    try {
      (*part)(i);
    } catch (...) {
      e = std::current_exception();
    }
    done();
    std::lock_guard<std::mutex> g(m);
    if (e && !error) error = e;
    if (--running == 0) ended.notify_all();
  }
};

class Pool;

// A kept thread: it sleeps until given a part, runs it, and goes back to
// the pool's idle threads of its priority.
struct Worker {
  Pool* pool = nullptr;
  int nice = 0;
  std::mutex m;
  std::condition_variable given;
  Batch* batch = nullptr;
  int index = 0;
  std::thread thread;
};

class Pool {
 public:
  // Never destroyed: kept threads sleep until the process ends.
  static Pool& Get() {
    static Pool* p = new Pool();
    return *p;
  }

  void Run(int parts, const std::function<void(int)>& part) {
    if (parts <= 0) return;
    if (parts == 1) {
      part(0);
      return;
    }
    Batch batch;
    batch.part = &part;
    batch.running = parts;
    const int nice = OwnNice();
    std::vector<Worker*> taken = Take(parts - 1, nice);
    for (size_t k = 0; k < taken.size(); ++k) {
      Worker* w = taken[k];
      std::lock_guard<std::mutex> g(w->m);
      w->batch = &batch;
      w->index = static_cast<int>(k) + 1;
      w->given.notify_one();
    }
    batch.Run(0, [] {});
    std::unique_lock<std::mutex> g(batch.m);
    batch.ended.wait(g, [&] { return batch.running == 0; });
    if (batch.error) std::rethrow_exception(batch.error);
  }

  int Kept() {
    std::lock_guard<std::mutex> g(m_);
    return static_cast<int>(all_.size());
  }

 private:
  // `count` idle threads of priority `nice`, started here (on the caller's
  // thread, so with its priority) where too few are idle.
  std::vector<Worker*> Take(int count, int nice) {
    std::vector<Worker*> taken;
    std::lock_guard<std::mutex> g(m_);
    for (auto it = idle_.begin(); it != idle_.end() && static_cast<int>(taken.size()) < count;) {
      if ((*it)->nice == nice) {
        taken.push_back(*it);
        it = idle_.erase(it);
      } else {
        ++it;
      }
    }
    while (static_cast<int>(taken.size()) < count) {
      auto w = std::make_unique<Worker>();
      w->pool = this;
      w->nice = nice;
      Worker* raw = w.get();
      w->thread = std::thread([raw] { Serve(raw); });
      w->thread.detach();
      taken.push_back(raw);
      all_.push_back(std::move(w));
    }
    return taken;
  }

  void GiveBack(Worker* w) {
    std::lock_guard<std::mutex> g(m_);
    idle_.push_back(w);
  }

  static void Serve(Worker* w) {
    for (;;) {
      Batch* batch;
      int index;
      {
        std::unique_lock<std::mutex> g(w->m);
        w->given.wait(g, [&] { return w->batch != nullptr; });
        batch = w->batch;
        index = w->index;
        w->batch = nullptr;
      }
      // Idle again once the part has ended and before the caller wakes, so
      // its next call finds the same threads free.
      batch->Run(index, [w] { w->pool->GiveBack(w); });
    }
  }

  std::mutex m_;
  std::vector<std::unique_ptr<Worker>> all_;
  std::vector<Worker*> idle_;
};

}  // namespace

void RunPartsAtOnce(int parts, const std::function<void(int)>& part) { Pool::Get().Run(parts, part); }

int KeptPartThreads() { return Pool::Get().Kept(); }

}  // namespace kovren::util

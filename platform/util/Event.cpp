#include "platform/util/Event.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <vector>

namespace kovren::util {

namespace {
// One lock and one condition for all events: waits on several events need a
// single place to sleep, and the program has few threads, so waking every
// waiter on each change costs little.
// Never destroyed: threads that outlive main() (detached workers, the socket
// reactor) may still set or wait on events during exit.
std::mutex& Mutex() {
  static std::mutex* m = new std::mutex;
  return *m;
}
std::condition_variable& Cond() {
  static std::condition_variable* c = new std::condition_variable;
  return *c;
}
using Clock = std::chrono::steady_clock;
}  // namespace

Event::Event(bool manualReset, bool initialState) : manual_(manualReset), signalled_(initialState) {}
Event::~Event() = default;

void Event::Set() {
  {
    std::lock_guard<std::mutex> lk(Mutex());
    signalled_ = true;
  }
  Cond().notify_all();
}

void Event::Reset() {
  std::lock_guard<std::mutex> lk(Mutex());
  signalled_ = false;
}

void Event::Pulse() {
  {
    std::lock_guard<std::mutex> lk(Mutex());
    if (manual_) {
      ++pulseGeneration_;
      signalled_ = false;
    } else if (waiters_ > 0) {
      // The first waiter to wake consumes it.
      signalled_ = true;
    }
  }
  Cond().notify_all();
}

bool Event::IsSet() const {
  std::lock_guard<std::mutex> lk(Mutex());
  return signalled_;
}

int Event::WaiterCount() const {
  std::lock_guard<std::mutex> lk(Mutex());
  return waiters_;
}

uint32_t Event::WaitFor(uint32_t timeoutMs) {
  Event* one[1] = {this};
  return WaitForMultipleEvents(one, false, timeoutMs);
}

uint32_t WaitForMultipleEvents(std::span<Event* const> events, bool waitAll, uint32_t timeoutMs) {
  if (events.empty()) return WAIT_FAILED;
  for (Event* e : events)
    if (!e) return WAIT_FAILED;

  const bool infinite = timeoutMs == INFINITE;
  const auto deadline = Clock::now() + std::chrono::milliseconds(infinite ? 0 : timeoutMs);

  std::unique_lock<std::mutex> lk(Mutex());
  std::vector<uint64_t> startGen(events.size());
  for (size_t i = 0; i < events.size(); ++i) {
    startGen[i] = events[i]->pulseGeneration_;
    ++events[i]->waiters_;
  }
  auto done = [&](uint32_t r) {
    for (Event* e : events) --e->waiters_;
    return r;
  };

  for (;;) {
    if (waitAll) {
      bool all = true;
      for (Event* e : events) all = all && e->signalled_;
      if (all) {
        for (Event* e : events)
          if (!e->manual_) e->signalled_ = false;
        return done(WAIT_OBJECT_0);
      }
    } else {
      for (size_t i = 0; i < events.size(); ++i) {
        Event* e = events[i];
        if (e->signalled_) {
          if (!e->manual_) e->signalled_ = false;
          return done(WAIT_OBJECT_0 + static_cast<uint32_t>(i));
        }
        if (e->pulseGeneration_ != startGen[i]) return done(WAIT_OBJECT_0 + static_cast<uint32_t>(i));
      }
    }
    if (infinite) {
      Cond().wait(lk);
    } else if (Cond().wait_until(lk, deadline) == std::cv_status::timeout) {
      // Look once more: the state may have changed just as time ran out.
      if (Clock::now() >= deadline) {
        bool ready = false;
        if (waitAll) {
          ready = true;
          for (Event* e : events) ready = ready && e->signalled_;
        } else {
          for (size_t i = 0; i < events.size(); ++i)
            ready = ready || events[i]->signalled_ || events[i]->pulseGeneration_ != startGen[i];
        }
        if (!ready) return done(WAIT_TIMEOUT);
      }
    }
  }
}

std::shared_ptr<Event> Event::OpenNamed(const std::string& name, bool manualReset, bool initialState,
                                        bool* alreadyExisted) {
  static std::mutex namesMutex;
  static std::map<std::string, std::weak_ptr<Event>> names;
  std::lock_guard<std::mutex> lk(namesMutex);
  auto it = names.find(name);
  if (it != names.end()) {
    if (auto existing = it->second.lock()) {
      if (alreadyExisted) *alreadyExisted = true;
      return existing;
    }
  }
  auto e = std::make_shared<Event>(manualReset, initialState);
  names[name] = e;
  if (alreadyExisted) *alreadyExisted = false;
  return e;
}

}  // namespace kovren::util

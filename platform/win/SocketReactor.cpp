#include "platform/win/SocketReactor_p.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/util/DebugOutput.h"
#include "platform/util/MainThread.h"
#include "platform/util/Ticks.h"

namespace kovren::win::detail {

namespace {
struct Watch {
  int fd = -1;
  std::weak_ptr<ReactorClient> client;
  uint32_t mask = 0;  // EPOLLIN/EPOLLOUT currently registered; 0: not in the set
};
struct Timer {
  std::function<void()> task;
  std::shared_ptr<std::atomic<bool>> cancelled;
};
}  // namespace

struct SocketReactor::Impl {
  int epfd = -1;
  int wakefd = -1;
  std::thread thread;
  std::atomic<bool> stop{false};

  std::mutex m;  // guards everything below
  uint64_t nextId = 1;
  std::unordered_map<uint64_t, Watch> watches;
  std::multimap<uint64_t, uint64_t> deadlines;  // tick -> timer id
  std::unordered_map<uint64_t, Timer> timers;
  std::unordered_map<uint64_t, std::shared_ptr<std::atomic<bool>>> cancelFlags;
};

namespace {
// Stops the thread at exit, before the main thread's queue it posts to is
// destroyed. The reactor object itself is never destroyed, so sockets that
// outlive it (static objects) can still unregister.
struct ReactorStopper {
  SocketReactor* reactor;
  ~ReactorStopper() { reactor->Stop(); }
};
}  // namespace

SocketReactor& SocketReactor::Instance() {
  static SocketReactor* reactor = new SocketReactor();
  static ReactorStopper stopper{reactor};
  return *reactor;
}

void SocketReactor::Stop() {
  d_->stop.store(true);
  Wake();
  if (d_->thread.joinable() && d_->thread.get_id() != std::this_thread::get_id()) d_->thread.join();
}

SocketReactor::SocketReactor() : d_(std::make_unique<Impl>()) {
  d_->epfd = epoll_create1(EPOLL_CLOEXEC);
  d_->wakefd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (d_->epfd < 0 || d_->wakefd < 0) {
    util::OutputDebugString("<SocketReactor> epoll or eventfd unavailable; sockets cannot run");
    return;
  }
  epoll_event ev{};
  ev.events = EPOLLIN;
  ev.data.u64 = 0;  // id 0 is the wake-up descriptor
  epoll_ctl(d_->epfd, EPOLL_CTL_ADD, d_->wakefd, &ev);
  d_->thread = std::thread([this] { Run(); });
}

SocketReactor::~SocketReactor() {
  Stop();
  if (d_->wakefd >= 0) close(d_->wakefd);
  if (d_->epfd >= 0) close(d_->epfd);
}

void SocketReactor::Wake() {
  if (d_->wakefd < 0) return;
  uint64_t one = 1;
  [[maybe_unused]] ssize_t n = write(d_->wakefd, &one, sizeof one);
}

uint64_t SocketReactor::Add(int fd, std::weak_ptr<ReactorClient> client) {
  if (fd < 0 || d_->epfd < 0) return 0;
  std::lock_guard<std::mutex> lk(d_->m);
  uint64_t id = d_->nextId++;
  d_->watches[id] = Watch{fd, std::move(client), 0};
  return id;
}

void SocketReactor::SetInterest(uint64_t watchId, bool read, bool write) {
  std::lock_guard<std::mutex> lk(d_->m);
  auto it = d_->watches.find(watchId);
  if (it == d_->watches.end()) return;
  Watch& w = it->second;
  uint32_t want = (read ? EPOLLIN | EPOLLRDHUP : 0u) | (write ? EPOLLOUT : 0u);
  if (want == w.mask) return;
  epoll_event ev{};
  ev.events = want;
  ev.data.u64 = watchId;
  int op = w.mask == 0 ? EPOLL_CTL_ADD : (want == 0 ? EPOLL_CTL_DEL : EPOLL_CTL_MOD);
  if (epoll_ctl(d_->epfd, op, w.fd, &ev) == 0) w.mask = want;
}

void SocketReactor::Remove(uint64_t watchId) {
  std::lock_guard<std::mutex> lk(d_->m);
  auto it = d_->watches.find(watchId);
  if (it == d_->watches.end()) return;
  if (it->second.mask != 0) {
    epoll_event ev{};
    epoll_ctl(d_->epfd, EPOLL_CTL_DEL, it->second.fd, &ev);
  }
  d_->watches.erase(it);
}

uint64_t SocketReactor::AddTimer(uint32_t delayMs, std::function<void()> task) {
  uint64_t id;
  {
    std::lock_guard<std::mutex> lk(d_->m);
    id = d_->nextId++;
    auto flag = std::make_shared<std::atomic<bool>>(false);
    d_->timers[id] = Timer{std::move(task), flag};
    d_->cancelFlags[id] = flag;
    d_->deadlines.emplace(util::GetTickCount64() + delayMs, id);
  }
  Wake();
  return id;
}

void SocketReactor::CancelTimer(uint64_t timerId) {
  if (timerId == 0) return;
  std::lock_guard<std::mutex> lk(d_->m);
  auto f = d_->cancelFlags.find(timerId);
  if (f != d_->cancelFlags.end()) {
    f->second->store(true);
    d_->cancelFlags.erase(f);
  }
  d_->timers.erase(timerId);  // its deadline entry is skipped when it comes up
}

void SocketReactor::Run() {
  constexpr int kMaxEvents = 64;
  epoll_event events[kMaxEvents];
  while (!d_->stop.load()) {
    int timeoutMs = -1;
    std::vector<std::pair<uint64_t, Timer>> due;
    {
      std::lock_guard<std::mutex> lk(d_->m);
      uint64_t now = util::GetTickCount64();
      while (!d_->deadlines.empty() && d_->deadlines.begin()->first <= now) {
        uint64_t id = d_->deadlines.begin()->second;
        d_->deadlines.erase(d_->deadlines.begin());
        auto t = d_->timers.find(id);
        if (t == d_->timers.end()) continue;  // cancelled
        due.emplace_back(id, std::move(t->second));
        d_->timers.erase(t);
      }
      if (!d_->deadlines.empty()) {
        uint64_t next = d_->deadlines.begin()->first;
        timeoutMs = static_cast<int>(std::min<uint64_t>(next - now, 60000));
      }
    }
    for (auto& [id, t] : due) {
      util::MainThread::Post([this, id = id, task = std::move(t.task), cancelled = t.cancelled] {
        // Runs on the main thread, as CancelTimer does: one of the two
        // comes first, and a cancelled timer never runs.
        {
          std::lock_guard<std::mutex> lk(d_->m);
          d_->cancelFlags.erase(id);
        }
        if (!cancelled->load()) task();
      });
    }
    if (!due.empty()) continue;  // deadlines may have moved while posting

    int n = epoll_wait(d_->epfd, events, kMaxEvents, timeoutMs);
    if (n < 0) continue;  // EINTR
    for (int i = 0; i < n; ++i) {
      uint64_t id = events[i].data.u64;
      if (id == 0) {
        uint64_t v;
        while (read(d_->wakefd, &v, sizeof v) > 0) {
        }
        continue;
      }
      std::shared_ptr<ReactorClient> client;
      {
        std::lock_guard<std::mutex> lk(d_->m);
        auto it = d_->watches.find(id);
        if (it != d_->watches.end()) client = it->second.client.lock();
      }
      if (client) client->OnReady(events[i].events);
    }
  }
}

}  // namespace kovren::win::detail

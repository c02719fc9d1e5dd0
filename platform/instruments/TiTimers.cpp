#include "platform/instruments/TiTimers.h"

#include <chrono>
#include <thread>

#include "platform/util/CritSection.h"
#include "platform/util/Event.h"
#include "platform/util/MainThread.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/TControl.h"
#include "platform/vcl/TTimer.h"

namespace kovren::instruments {

// --- TiTimers --------------------------------------------------------------------------

struct TiTimers::Impl {
  std::array<vcl::TTimer*, kTimerCount> timers{};
  std::array<bool, kTimerCount> enabled{};
  bool master = true;
  void apply(int i) { timers[static_cast<size_t>(i)]->Enabled = master && enabled[static_cast<size_t>(i)]; }
};

TiTimers::TiTimers(TComponent* AOwner)
    : TComponent(AOwner),
      Enabled([this] { return t_->master; },
              [this](const bool& v) {
                t_->master = v;
                for (int i = 0; i < kTimerCount; ++i) t_->apply(i);
              }),
      TimerEnabled([this](int n) { return n >= 1 && n <= kTimerCount && t_->enabled[static_cast<size_t>(n - 1)]; },
                   [this](int n, const bool& v) {
                     if (n < 1 || n > kTimerCount) return;
                     t_->enabled[static_cast<size_t>(n - 1)] = v;
                     t_->apply(n - 1);
                   }),
      TimerInterval(
          [this](int n) { return n >= 1 && n <= kTimerCount ? t_->timers[static_cast<size_t>(n - 1)]->Interval.get() : 0; },
          [this](int n, const int& v) {
            if (n >= 1 && n <= kTimerCount) t_->timers[static_cast<size_t>(n - 1)]->Interval = v;
          }),
      t_(std::make_unique<Impl>()) {
  TNotifyEvent* handlers[] = {&OnTimer1, &OnTimer2, &OnTimer3, &OnTimer4, &OnTimer5,
                              &OnTimer6, &OnTimer7, &OnTimer8, &OnTimer9, &OnTimer10};
  for (int i = 0; i < kTimerCount; ++i) {
    auto* t = new vcl::TTimer(this);
    t->Enabled = false;
    t->Interval = 1000;
    TNotifyEvent* h = handlers[i];
    t->OnTimer = [this, h](vcl::TObject*) {
      if (*h) (*h)(this);
    };
    t_->timers[static_cast<size_t>(i)] = t;
  }
}

TiTimers::~TiTimers() = default;

// --- TiThreadTimers --------------------------------------------------------------------

struct TiThreadTimers::Impl {
  struct Slot {
    bool enabled = false;
    int intervalMs = 1000;
    std::chrono::steady_clock::time_point due{};
    std::shared_ptr<std::atomic<bool>> pending = std::make_shared<std::atomic<bool>>(false);
  };
  util::CritSection lock;
  std::array<Slot, kTimerCount> slots;
  bool master = true;
  std::atomic<bool> stop{false};
  util::Event wake{false, false};
  std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>>(true);
  std::thread worker;
};

TiThreadTimers::TiThreadTimers(TComponent* AOwner)
    : TComponent(AOwner),
      Enabled(
          [this] {
            util::AutoLockCritSection g(t_->lock);
            return t_->master;
          },
          [this](const bool& v) {
            {
              util::AutoLockCritSection g(t_->lock);
              t_->master = v;
              auto now = std::chrono::steady_clock::now();
              for (auto& s : t_->slots) s.due = now + std::chrono::milliseconds(s.intervalMs);
            }
            t_->wake.Set();
          }),
      TimerEnabled(
          [this](int n) {
            util::AutoLockCritSection g(t_->lock);
            return n >= 1 && n <= kTimerCount && t_->slots[static_cast<size_t>(n - 1)].enabled;
          },
          [this](int n, const bool& v) {
            if (n < 1 || n > kTimerCount) return;
            {
              util::AutoLockCritSection g(t_->lock);
              auto& s = t_->slots[static_cast<size_t>(n - 1)];
              s.enabled = v;
              s.due = std::chrono::steady_clock::now() + std::chrono::milliseconds(s.intervalMs);
            }
            t_->wake.Set();
          }),
      TimerInterval(
          [this](int n) {
            util::AutoLockCritSection g(t_->lock);
            return n >= 1 && n <= kTimerCount ? t_->slots[static_cast<size_t>(n - 1)].intervalMs : 0;
          },
          [this](int n, const int& v) {
            if (n < 1 || n > kTimerCount) return;
            {
              util::AutoLockCritSection g(t_->lock);
              auto& s = t_->slots[static_cast<size_t>(n - 1)];
              s.intervalMs = std::max(1, v);
              s.due = std::chrono::steady_clock::now() + std::chrono::milliseconds(s.intervalMs);
            }
            t_->wake.Set();
          }),
      t_(std::make_unique<Impl>()) {
  TNotifyEvent* handlers[] = {&OnTimer1, &OnTimer2, &OnTimer3, &OnTimer4, &OnTimer5,
                              &OnTimer6, &OnTimer7, &OnTimer8, &OnTimer9, &OnTimer10};
  std::array<TNotifyEvent*, kTimerCount> h;
  for (int i = 0; i < kTimerCount; ++i) h[static_cast<size_t>(i)] = handlers[i];
  Impl* t = t_.get();
  t_->worker = std::thread([this, t, h] {
    for (;;) {
      auto next = std::chrono::steady_clock::now() + std::chrono::seconds(1);
      {
        util::AutoLockCritSection g(t->lock);
        auto now = std::chrono::steady_clock::now();
        for (int i = 0; i < kTimerCount; ++i) {
          auto& s = t->slots[static_cast<size_t>(i)];
          if (!t->master || !s.enabled) continue;
          if (s.due <= now) {
            // The worker only posts; a tick not yet run is not posted again.
            if (!s.pending->exchange(true)) {
              std::weak_ptr<std::atomic<bool>> alive = t->alive;
              auto pending = s.pending;
              TNotifyEvent* handler = h[static_cast<size_t>(i)];
              util::MainThread::Post([this, alive, pending, handler, t, i] {
                pending->store(false);
                auto a = alive.lock();
                if (!a || !*a) return;
                bool on;
                {
                  util::AutoLockCritSection g2(t->lock);
                  on = t->master && t->slots[static_cast<size_t>(i)].enabled;
                }
                if (on && *handler) vcl::SafeCall([&] { (*handler)(this); });
              });
            }
            s.due += std::chrono::milliseconds(s.intervalMs);
            if (s.due <= now) s.due = now + std::chrono::milliseconds(s.intervalMs);
          }
          next = std::min(next, s.due);
        }
      }
      auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next - std::chrono::steady_clock::now());
      t->wake.WaitFor(static_cast<uint32_t>(std::max<int64_t>(0, wait.count())));
      if (t->stop) return;
    }
  });
}

TiThreadTimers::~TiThreadTimers() {
  *t_->alive = false;
  t_->stop = true;
  t_->wake.Set();
  if (t_->worker.joinable()) t_->worker.join();
}

}  // namespace kovren::instruments

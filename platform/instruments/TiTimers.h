// Timer components of the instrument library.
//
// TiTimers: up to kTimerCount timers in one component, each with its own
// Interval and Enabled, firing OnTimer1, OnTimer2... on the main thread
// (window-message timers: a handler that runs long delays that timer's next
// tick; ticks do not queue up). Timers are numbered from 1, as the handlers.
//
// TiThreadTimers: the same kind of timers kept by a worker thread, so their
// rhythm does not depend on the main thread's load; the worker only posts,
// and the handlers run on the main thread. A tick still waiting to run when
// the next one is due is not posted twice.
#pragma once

#include <array>
#include <memory>

#include "platform/vcl/TComponent.h"

namespace kovren::instruments {

using vcl::ComputedProperty;
using vcl::IndexedRWProperty;
using vcl::TComponent;
using vcl::TNotifyEvent;

inline constexpr int kTimerCount = 10;

class TiTimers : public TComponent {
 public:
  explicit TiTimers(TComponent* AOwner);
  ~TiTimers() override;
  // All timers at once (each still needs its own Enabled).
  ComputedProperty<bool> Enabled;
  // Timer n = 1..kTimerCount; other numbers are ignored (read as 0/false).
  IndexedRWProperty<bool, int> TimerEnabled;
  IndexedRWProperty<int, int> TimerInterval;  // ms
  TNotifyEvent OnTimer1, OnTimer2, OnTimer3, OnTimer4, OnTimer5, OnTimer6, OnTimer7, OnTimer8, OnTimer9,
      OnTimer10;

 private:
  struct Impl;
  std::unique_ptr<Impl> t_;
};

class TiThreadTimers : public TComponent {
 public:
  explicit TiThreadTimers(TComponent* AOwner);
  ~TiThreadTimers() override;
  ComputedProperty<bool> Enabled;
  IndexedRWProperty<bool, int> TimerEnabled;
  IndexedRWProperty<int, int> TimerInterval;  // ms
  TNotifyEvent OnTimer1, OnTimer2, OnTimer3, OnTimer4, OnTimer5, OnTimer6, OnTimer7, OnTimer8, OnTimer9,
      OnTimer10;

 private:
  struct Impl;
  std::unique_ptr<Impl> t_;
};

}  // namespace kovren::instruments

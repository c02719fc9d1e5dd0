// Serving a window in tests (offscreen or under an X server): the main
// thread's queue and the GUI layer's events (posted events, timers,
// paints) until a condition holds, and the frames of a chart view's
// drawing thread. A wait ends on its condition; its deadline is generous
// (a frame is drawn at the lowest priority, and on a machine loaded to
// twice its cores that takes many times as long as alone) and reaching it
// is a failure the caller reports.
//
// Header-only; the test binary links platform/vcl (and chartview for the
// frame waits).
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>

#include "chartview/MapView.h"
#include "platform/util/Event.h"
#include "platform/util/MainThread.h"
#include "platform/vcl/TApplication.h"
#include "testsupport/Pump.h"

namespace kovren::testing {

// The deadline of the waits below unless a test gives its own.
inline constexpr std::chrono::milliseconds kWindowWait{120000};

// Serves the window's events and the main thread's queue until `done`
// holds or `timeout` passed; returns done().
inline bool PumpWindowUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = kWindowWait) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    vcl::Application->ProcessMessages();
    if (done()) return true;
    const auto now = std::chrono::steady_clock::now();
    if (now >= end) return done();
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - now).count();
    util::MainThread::QueueSignal().WaitFor(static_cast<uint32_t>(std::min<long long>(left, 10)));
  }
}

// Waits until `view`'s front scene shows the view as it is now: the frame
// its last change (EndUpdate, Refresh, a size or palette change) asked for
// has been drawn and put in front, with its frame notification raised. The
// drawing thread needs nothing of the window: only the main thread's queue
// is served meanwhile (what other threads hand to it), not the window's
// timers, so that the window's ticks run when the test calls them and do
// not undo, while a slow frame is drawn, the state the test set.
inline bool WaitForViewFrame(MapView* view, std::chrono::milliseconds timeout = kWindowWait) {
  return view && PumpUntil([view] { return view->FrontSceneCurrent(); }, static_cast<uint32_t>(timeout.count()));
}

}  // namespace kovren::testing

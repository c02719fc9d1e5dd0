// TGribLoadThread: loads one forecast file on its own thread. The kernel
// reads the file and swaps its grids in; the thread builds the manager's new
// state apart, queues it for the main thread (where the manager swaps it in
// and asks for the redraw) and then posts message 1051 to the window, so
// the window handles 1051 after the new state is in place.
//
// Start with TGribLoadThread::StartLoad, which refuses a second load while
// one runs (the manager's loading flag). The thread frees itself.
#pragma once

#include <string>

#include "platform/util/Thread.h"
#include "platform/win/WinMessages.h"

namespace kovren {

class WeatherManager2;

inline constexpr win::UINT WM_WEATHER_LOADED = win::WM_USER + 27;  // 1051

// The load thread's scheduling priority (nice value): one step below normal.
inline constexpr int kLoadThreadNice = 10;

class TGribLoadThread : public util::TThread {
 public:
  // Main thread. Null when a load runs already (nothing started) or the
  // manager has no components.
  static TGribLoadThread* StartLoad(WeatherManager2* manager, win::HWND window, std::string fileName);

 protected:
  void Execute() override;

 private:
  TGribLoadThread(WeatherManager2* manager, win::HWND window, std::string fileName);

  WeatherManager2* manager_;
  win::HWND window_;
  std::string fileName_;
};

}  // namespace kovren

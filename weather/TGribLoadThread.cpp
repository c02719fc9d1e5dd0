#include "weather/TGribLoadThread.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <exception>

#include "platform/util/DebugOutput.h"
#include "platform/util/MainThread.h"
#include "platform/win/MessageBus.h"
#include "weather/WeatherManager2.h"

namespace kovren {

TGribLoadThread::TGribLoadThread(WeatherManager2* manager, win::HWND window, std::string fileName)
    : manager_(manager), window_(window), fileName_(std::move(fileName)) {}

TGribLoadThread* TGribLoadThread::StartLoad(WeatherManager2* manager, win::HWND window,
                                            std::string fileName) {
  if (manager == nullptr || !manager->Initialized() || !manager->BeginLoad()) return nullptr;
  auto* t = new TGribLoadThread(manager, window, std::move(fileName));
  t->FreeOnTerminate = true;
  t->Start();
  return t;
}

void TGribLoadThread::Execute() {
  // Below normal, so the reading of a large forecast does not slow the
  // sensors and the chart.
  (void)setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), kLoadThreadNice);
  WeatherLoadState state;
  try {
    state = manager_->ReadForecast(fileName_);
  } catch (const std::exception& e) {
    util::OutputDebugString(std::string("<TGribLoadThread::Execute> ") + e.what());
    state.result = E_UNEXPECTED;
  }
  WeatherManager2* manager = manager_;
  util::MainThread::Post([manager, state] { manager->ApplyLoad(state, true); });
  win::PostMessage(window_, WM_WEATHER_LOADED, 0, 0);
}

}  // namespace kovren

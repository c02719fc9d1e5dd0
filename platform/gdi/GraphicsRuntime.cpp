#include "platform/gdi/GraphicsRuntime.h"

#include <QGuiApplication>

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace kovren::gdi {

namespace {

bool IsProcessMainThread() { return static_cast<pid_t>(syscall(SYS_gettid)) == getpid(); }

void CreateApplication() {
  // argc and argv must outlive the application object.
  static int argc = 3;
  static char arg0[] = "kovren";
  static char arg1[] = "-platform";
  static char arg2[] = "offscreen";
  static char* argv[] = {arg0, arg1, arg2, nullptr};
  if (std::getenv("QT_QPA_PLATFORM")) argc = 1;
  new QGuiApplication(argc, argv);  // lives until the process ends
}

std::atomic<ApplicationFactory> g_factory{nullptr};

bool HaveGuiApplication() {
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

}  // namespace

void SetApplicationFactory(ApplicationFactory factory) { g_factory.store(factory); }

bool EnsureGraphicsRuntime() {
  static std::once_flag once;
  if (QCoreApplication::instance()) return HaveGuiApplication();
  std::call_once(once, [] {
    if (QCoreApplication::instance()) return;
    if (IsProcessMainThread()) {
      if (auto factory = g_factory.load())
        factory();
      else
        CreateApplication();
      return;
    }
    // The application's thread must outlive it: a helper thread makes it and
    // stays parked. The synchronisation objects are never destroyed, so the
    // parked thread never touches freed memory at process exit.
    auto* m = new std::mutex;
    auto* cv = new std::condition_variable;
    auto* ready = new bool(false);
    std::thread([m, cv, ready] {
      CreateApplication();
      std::unique_lock<std::mutex> lk(*m);
      *ready = true;
      cv->notify_all();
      cv->wait(lk, [] { return false; });
    }).detach();
    std::unique_lock<std::mutex> lk(*m);
    cv->wait(lk, [ready] { return *ready; });
  });
  return HaveGuiApplication();
}

}  // namespace kovren::gdi

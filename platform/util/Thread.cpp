#include "platform/util/Thread.h"

#include <exception>
#include <string>

#include "platform/util/DebugOutput.h"
#include "platform/util/MainThread.h"

namespace kovren::util {

TThread::TThread() = default;

TThread::~TThread() {
  if (thread_.joinable()) {
    if (std::this_thread::get_id() == thread_.get_id()) {
      // Freed by itself (FreeOnTerminate): nothing left to wait for.
      thread_.detach();
    } else {
      Terminate();
      WaitFor();
    }
  }
}

void TThread::Start() {
  bool expected = false;
  if (!started_.compare_exchange_strong(expected, true)) return;
  thread_ = std::thread([this] { Run(); });
  id_ = thread_.get_id();
  startGate_.Set();
}

void TThread::Run() {
  startGate_.WaitFor(INFINITE);
  try {
    Execute();
  } catch (const std::exception& e) {
    OutputDebugString(std::string("<TThread::Execute> unhandled exception: ") + e.what());
  } catch (...) {
    OutputDebugString("<TThread::Execute> unhandled exception");
  }
  if (OnTerminate) {
    try {
      MainThread::Synchronize([this] { OnTerminate(this); });
    } catch (...) {
      OutputDebugString("<TThread::OnTerminate> unhandled exception");
    }
  }
  const bool freeSelf = FreeOnTerminate.load();
  finished_.store(true);
  if (freeSelf) {
    thread_.detach();
    delete this;
    return;
  }
  finishedEvent_.Set();
}

int TThread::WaitFor() {
  WaitFor(INFINITE);
  return ReturnValue.load();
}

bool TThread::WaitFor(uint32_t timeoutMs) {
  if (!started_.load()) return true;
  if (std::this_thread::get_id() == id_) return false;  // would wait for itself
  if (MainThread::WaitServing(finishedEvent_, timeoutMs) != WAIT_OBJECT_0) return false;
  if (thread_.joinable()) thread_.join();
  return true;
}

void TThread::Synchronize(const std::function<void()>& task) { MainThread::Synchronize(task); }

void TThread::Queue(std::function<void()> task) { MainThread::Post(std::move(task)); }

}  // namespace kovren::util

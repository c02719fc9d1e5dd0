#include "chartview/CThreadData.h"

#include "platform/util/DebugOutput.h"
#include "platform/util/MainThread.h"

namespace kovren {

CThreadData::~CThreadData() { Stop(); }

bool CThreadData::Start(void* parameter, ThreadProc proc) {
  if (running_.load() || !proc) return false;
  wake_ = std::make_shared<util::Event>(true, true);
  ended_ = std::make_shared<util::Event>(true, false);
  run_ = true;
  std::shared_ptr<util::Event> ended = ended_;
  try {
    thread_ = std::thread([this, parameter, proc, ended] {
      proc(this, parameter);
      ended->Set();
    });
  } catch (const std::system_error& e) {
    util::OutputDebugString(std::string("<CThreadData::Start> Thread not created: ") + e.what());
    return false;
  }
  running_ = true;
  return true;
}

bool CThreadData::Stop() {
  if (!running_.load()) return false;
  run_ = false;
  wake_->Set();
  const bool onMain = util::MainThread::IsCurrent();
  if (onMain && util::MainThread::WaitServing(*ended_, 10000) != util::WAIT_OBJECT_0)
    util::OutputDebugString("<CThreadData::Stop> Worker still running after 10 s, waiting for it");
  thread_.join();
  wake_.reset();
  ended_.reset();
  running_ = false;
  return true;
}

void CThreadData::Wake() {
  if (running_.load() && wake_) wake_->Set();
}

bool CThreadData::WaitForWake() {
  std::shared_ptr<util::Event> wake = wake_;
  if (!wake) return false;
  int32_t period = waitPeriod.load();
  return wake->WaitFor(period < 0 ? util::INFINITE : static_cast<uint32_t>(period)) ==
         util::WAIT_OBJECT_0;
}

void CThreadData::ResetWake() {
  if (std::shared_ptr<util::Event> wake = wake_) wake->Reset();
}

}  // namespace kovren

#include "charts/S63ProgressData.h"

#include "platform/util/DateTime.h"

namespace kovren {

std::unique_ptr<S63_ProgressData> S63Progress;

void S63_ProgressData::SetProgress(int32_t position, int32_t maximum,
                                   const std::string& estimateCaption,
                                   const std::string& processingCaption) {
  util::AutoLockCritSection hold(lock_);
  progress_.Position = position;
  progress_.Maximum = maximum;
  progress_.EstimateCaption = estimateCaption;
  progress_.ProcessingCaption = processingCaption;
  progress_.Changed = true;
}

void S63_ProgressData::AddLogMessage(const std::string& text, bool stamp, bool cont, bool keep) {
  S63_LogMessage m{text, util::Now(), stamp, cont, keep};
  util::AutoLockCritSection hold(lock_);
  queue_.push_back(std::move(m));
}

S63_ProgressSnapshot S63_ProgressData::TakeProgress() {
  util::AutoLockCritSection hold(lock_);
  S63_ProgressSnapshot s = progress_;
  progress_.Changed = false;
  return s;
}

bool S63_ProgressData::PopLogMessage(S63_LogMessage& out) {
  util::AutoLockCritSection hold(lock_);
  if (queue_.empty()) return false;
  out = std::move(queue_.front());
  queue_.pop_front();
  return true;
}

size_t S63_ProgressData::QueuedLines() {
  util::AutoLockCritSection hold(lock_);
  return queue_.size();
}

}  // namespace kovren

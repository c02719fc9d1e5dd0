// The progress record and log-line queue of chart loading.
//
// A loading thread stores its progress (position, maximum, two captions)
// and queues log lines; the chart loader window takes both on its progress
// timer. Every member is guarded by one lock, so any thread may call any
// function. The queue has no bound: the window drains it on each tick.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "platform/util/CritSection.h"

namespace kovren {

struct S63_LogMessage {
  std::string Text;
  double Time = 0;        // queuing time, a date-time in days
  bool Stamp = false;     // shown and logged behind a "dd.mm.yy hh:nn " prefix
  bool Continue = false;  // appended to the last memo line
  bool Keep = false;      // adding the line never trims the memo
};

struct S63_ProgressSnapshot {
  int32_t Position = 0;
  int32_t Maximum = 100;
  std::string EstimateCaption;
  std::string ProcessingCaption;
  bool Changed = false;
};

class S63_ProgressData {
 public:
  void SetProgress(int32_t position, int32_t maximum, const std::string& estimateCaption,
                   const std::string& processingCaption);
  void AddLogMessage(const std::string& text, bool stamp = false, bool cont = false,
                     bool keep = false);
  // The current values, clearing Changed.
  S63_ProgressSnapshot TakeProgress();
  // The oldest queued line; false when the queue is empty.
  bool PopLogMessage(S63_LogMessage& out);
  size_t QueuedLines();

 private:
  util::CritSection lock_;
  std::deque<S63_LogMessage> queue_;
  S63_ProgressSnapshot progress_;
};

// The one instance while the chart loader is initialised; null otherwise.
extern std::unique_ptr<S63_ProgressData> S63Progress;

}  // namespace kovren

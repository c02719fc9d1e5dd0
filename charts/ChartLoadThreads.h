// The loading threads of the chart loader. So far the finalization of a
// chart database whose last load was interrupted (its update marker is
// still in its folder).
//
// A thread's start and end steps touch the chart loader window; the window
// hands them in as main-thread steps, run through Synchronize. Progress
// and log lines go through S63Progress and the import log file.
#pragma once

#include <functional>
#include <string>

#include "platform/util/Thread.h"

namespace kovren {

// Appends a line to the import log, behind a "dd.mm.yy hh:nn " stamp (the
// Log folder is made when missing); false when it cannot be written.
bool AppendImportLog(const std::string& logPath, const std::string& line);

struct LoadThreadSteps {
  std::function<void()> start;          // switch to the processing page
  std::function<void()> finalizing;     // the long finalization begins
  std::function<void(bool ok)> end;     // the run is over
};

class FinalizeDBThread : public util::TThread {
 public:
  FinalizeDBThread(std::string logPath, std::string folder, std::string database,
                   LoadThreadSteps steps);
  ~FinalizeDBThread() override;

 protected:
  void Execute() override;

 private:
  void Log(const std::string& line);
  bool Run();

  std::string logPath_, folder_, database_;
  LoadThreadSteps steps_;
};

}  // namespace kovren

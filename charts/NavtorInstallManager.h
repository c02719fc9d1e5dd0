// Follows a NAVTOR job on the main thread: hands the job to the SENC
// worker, polls the listener every 500 ms (the window's TimerNavtorLoad),
// writes the progress, the SDK's messages and the outcome to the
// processing page and the import log, and at the end lists the builder's
// warnings and errors. What it changes on the window comes through
// NavtorInstallView.
//
// Threads: main thread only; the worker and the listeners are locked.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "charts/SencJobs.h"

namespace kovren {

struct NavtorInstallView {
  std::function<void()> clearMemo;
  std::function<void(const std::string& line)> addLine;
  std::function<void(const std::string& text)> setProcessing;
  std::function<void(const std::string& text)> setEta;
  std::function<void(int position)> setProgress;  // of 100
  std::function<void(bool visible)> showSpiral;
  std::function<void()> stepSpiral;
  std::function<void(const std::string& caption, bool enabled)> setStopButton;
  std::function<void()> showProcessing;
  std::function<void(bool on)> enableTimer;
  // Reopens the database released before the job (unset: nothing to do).
  std::function<void()> reload;
  std::function<bool()> closeWhenDone;
  // The job ended without an error: record the analysed medium as
  // installed when it is one (unset: nothing is recorded).
  std::function<void(bool aio, bool navStick, bool senc)> registerMedium;
};

class NavtorInstallManager {
 public:
  explicit NavtorInstallManager(NavtorInstallView view, std::unique_ptr<TProcessSENCThread> worker);
  ~NavtorInstallManager();

  // kind 0 ENC exchange set, 1 NavStick ENC exchange set, 2 and 3 passed
  // through, 4 SENC database. Returns an SDK result code.
  sdk::SDKResult StartImport(int kind, std::vector<std::string> sources, const std::string& database,
                             const std::string& extra, const std::vector<std::string>& logLines,
                             const std::string& logPath, std::vector<std::string> descriptions);
  sdk::SDKResult StartValidation(const std::string& folder, bool installed, const std::vector<std::string>& logLines,
                                 const std::string& logPath);
  void SetSourceKind(bool aio, bool navStick, bool senc);
  void Poll();
  void Abort();
  bool Running() const { return !finished_; }
  // The bar's position of a job: the step within the source, the source
  // within the sources.
  static int ProgressOf(const sdk::gdb::senc::SENCProgress& p);
  void WriteLogLine(const std::string& text, bool stamped, bool indented) const;

 private:
  void Log(const std::string& line);  // memo and, stamped, the log file
  void Complete();
  SencJobRecord* Active();

  NavtorInstallView view_;
  std::unique_ptr<TProcessSENCThread> worker_;
  std::string logPath_;
  sdk::SDKRefPtr<SENCBuilderEventsListener> build_;
  sdk::SDKRefPtr<SENCValidationEventsListener> validation_;
  int polls_ = 0;
  int stage_ = -1;
  bool finished_ = true;
  bool validationMode_ = false;
  std::vector<std::string> descriptions_;
  std::vector<std::string> problems_;
  uint32_t currentSource_ = 0;
  bool aio_ = false, navStick_ = false, senc_ = false;
  bool aborted_ = false;
};

}  // namespace kovren

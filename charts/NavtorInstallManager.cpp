#include "charts/NavtorInstallManager.h"

#include "charts/CM93LoadThread.h"

namespace kovren {

namespace {

constexpr sdk::SDKResult kNavtorNotInitialized = 0x80000007;
constexpr sdk::SDKResult kNavtorCannot = 0x80000010;
constexpr const char* kNavtorRule = "----------------------------------------";

// The builder's codes that are warnings, not errors.
bool IsBuilderWarning(sdk::SDKResult code) {
  const uint32_t c = static_cast<uint32_t>(code);
  return c == 0x81000015 || c == 0x81000020 || c == 0x81000025 || c == 0x81000026 || c == 0x81000027;
}

bool IsSdkError(sdk::SDKResult code) { return (static_cast<uint32_t>(code) & 0x80000000u) != 0; }

}  // namespace

NavtorInstallManager::NavtorInstallManager(NavtorInstallView view, std::unique_ptr<TProcessSENCThread> worker)
    : view_(std::move(view)), worker_(std::move(worker)) {
  if (worker_) worker_->Start();
}

NavtorInstallManager::~NavtorInstallManager() {
  if (Active()) Active()->RequestCancel();
  worker_.reset();  // terminates and wakes the worker, then waits for it
}

void NavtorInstallManager::WriteLogLine(const std::string& text, bool stamped, bool indented) const {
  if (logPath_.empty()) return;
  CM93LoadThread::WriteLogLine(logPath_, text, stamped, indented);
}

void NavtorInstallManager::Log(const std::string& line) {
  if (view_.addLine) view_.addLine(line);
  WriteLogLine(line, true, false);
}

SencJobRecord* NavtorInstallManager::Active() {
  if (validationMode_) return validation_ ? static_cast<SencJobRecord*>(validation_.Get()) : nullptr;
  return build_ ? static_cast<SencJobRecord*>(build_.Get()) : nullptr;
}

void NavtorInstallManager::SetSourceKind(bool aio, bool navStick, bool senc) {
  aio_ = aio;
  navStick_ = navStick;
  senc_ = senc;
}

sdk::SDKResult NavtorInstallManager::StartImport(int kind, std::vector<std::string> sources,
                                                 const std::string& database, const std::string& extra,
                                                 const std::vector<std::string>& logLines,
                                                 const std::string& logPath, std::vector<std::string> descriptions) {
  validationMode_ = false;
  logPath_ = logPath;
  descriptions_ = std::move(descriptions);
  if (!worker_) return kNavtorNotInitialized;
  polls_ = 0;
  stage_ = -1;
  aborted_ = false;
  if (view_.clearMemo) view_.clearMemo();
  if (view_.setProcessing) view_.setProcessing("");
  if (view_.setEta) view_.setEta("");
  if (view_.setProgress) view_.setProgress(0);
  if (view_.setStopButton) view_.setStopButton("ABORT", true);
  if (view_.showProcessing) view_.showProcessing();
  if (view_.showSpiral) view_.showSpiral(true);
  problems_.clear();
  finished_ = false;
  for (const auto& l : logLines) Log(l);
  currentSource_ = 1;
  if (sources.size() > 1 && descriptions_.size() >= sources.size()) Log("Starting import of " + descriptions_[0]);
  if (view_.setEta) view_.setEta("Unknown stage");
  int job = 0;
  switch (kind) {
    case 0:
    case 1:
      job = 1;
      break;
    case 2:
    case 3:
    case 4:
      job = kind;
      break;
    default:
      finished_ = true;
      return kNavtorCannot;
  }
  build_ = sdk::SDKMakeRef<SENCBuilderEventsListener>();
  worker_->QueueBuild(job, build_, kind == 1, std::move(sources), database, extra);
  worker_->Poke();
  if (view_.enableTimer) view_.enableTimer(true);
  return sdk::SDK_OK;
}

sdk::SDKResult NavtorInstallManager::StartValidation(const std::string& folder, bool installed,
                                                     const std::vector<std::string>& logLines,
                                                     const std::string& logPath) {
  validationMode_ = true;
  logPath_ = logPath;
  if (!worker_) return kNavtorNotInitialized;
  polls_ = 0;
  stage_ = -1;
  aborted_ = false;
  problems_.clear();
  if (view_.clearMemo) view_.clearMemo();
  if (view_.showSpiral) view_.showSpiral(true);
  finished_ = false;
  WriteLogLine(kNavtorRule, false, false);
  for (const auto& l : logLines) Log(l);
  if (view_.setEta) view_.setEta("Validating...");
  if (view_.setProgress) view_.setProgress(0);
  if (view_.setStopButton) view_.setStopButton("ABORT", true);
  validation_ = sdk::SDKMakeRef<SENCValidationEventsListener>();
  worker_->QueueValidation(validation_, installed, folder);
  worker_->Poke();
  if (view_.showProcessing) view_.showProcessing();
  if (view_.enableTimer) view_.enableTimer(true);
  return sdk::SDK_OK;
}

int NavtorInstallManager::ProgressOf(const sdk::gdb::senc::SENCProgress& p) {
  const double steps = p.steps ? p.steps : 1;
  const double step = p.step ? p.step : 1;
  double source = (step - 1) * (100.0 / steps) + p.percent * (100.0 / steps) / 100.0;
  if (p.sources > 1 && p.source >= 1) source = ((p.source - 1) * 100.0 + source) / p.sources;
  if (source < 0) source = 0;
  if (source > 100) source = 100;
  return static_cast<int>(source);
}

void NavtorInstallManager::Poll() {
  SencJobRecord* listener = Active();
  if (!listener) return;
  ++polls_;
  const auto p = listener->TakeProgress();
  stage_ = static_cast<int>(p.stage);
  if (p.source != 0 && p.source != currentSource_) {
    currentSource_ = p.source;
    if (descriptions_.size() >= p.source && !finished_) Log("Starting import of " + descriptions_[p.source - 1]);
  }
  if (!finished_ && view_.setProgress) view_.setProgress(validationMode_ ? static_cast<int>(p.percent) : ProgressOf(p));
  for (const CompilationMessage& m : listener->TakeMessages()) {
    std::string line;
    bool show = true;
    switch (m.kind) {
      case 1:
        line = std::string("SENC Builder ") + (IsBuilderWarning(m.code) ? "warning: " : "error: ") +
               SdkResultText(m.code) + (m.text.empty() ? "" : ", CellName: " + m.text);
        problems_.push_back(line);
        break;
      case 2:
        line = std::string("SENC Converter ") + (m.error ? "error: " : "message: ") + m.text;
        if (m.error) problems_.push_back(line);
        break;
      case 3:
        line = std::string("Make SENC ") + (m.error ? "error: " : "message: ") + m.text;
        if (m.error) problems_.push_back(line);
        show = m.error;
        break;
      case 4:
        line = m.text;
        if (!line.empty() && view_.setEta) view_.setEta(line);
        break;
      default:
        continue;
    }
    if (!finished_ && show && !line.empty()) Log(line);
  }
  if (finished_) return;
  if (worker_ && worker_->IsDone()) {
    Complete();
  } else if (polls_ % 2 == 0 && view_.stepSpiral) {
    view_.stepSpiral();
  }
}

void NavtorInstallManager::Complete() {
  finished_ = true;
  if (view_.showSpiral) view_.showSpiral(false);
  if (view_.enableTimer) view_.enableTimer(false);
  std::string text;
  sdk::SDKResult code = 0;
  worker_->GetResult(text, code);
  if (view_.reload) {
    if (view_.setEta) view_.setEta("Reloading database");
    if (view_.addLine) view_.addLine("Reloading database");
    view_.reload();
  }
  std::string outcome;
  if (validationMode_) {
    if (IsSdkError(code))
      outcome = "Validation failed, the database contains errors";
    else if (code != 0 && !aborted_)
      outcome = "Validation produced unknown result " + std::to_string(code);
    else if (aborted_)
      outcome = "Aborted by user";
    else
      outcome = "Validation succeeded, the database is valid";
  } else {
    // A build stopped at the operator's request answers "stopped" (6).
    outcome = aborted_ ? "Aborted by user" : IsSdkError(code) ? "Aborted due to errors" : "Completed successfully";
  }
  const bool aborted = aborted_;
  aborted_ = false;
  if (view_.setEta) view_.setEta(outcome);
  Log(outcome);
  if (view_.setStopButton) view_.setStopButton(view_.closeWhenDone && view_.closeWhenDone() ? "Close" : "Return", true);
  if (validationMode_)
    validation_.Reset();
  else
    build_.Reset();
  if (!validationMode_ && !IsSdkError(code) && !aborted && view_.registerMedium)
    view_.registerMedium(aio_, navStick_, senc_);
  if (!problems_.empty()) {
    std::vector<std::string> summary = {kNavtorRule,
                                        "The following errors and/or warnings were issued during the loading process:"};
    summary.insert(summary.end(), problems_.begin(), problems_.end());
    summary.push_back(kNavtorRule);
    for (const auto& l : summary) {
      if (view_.addLine) view_.addLine(l);
      WriteLogLine(l, false, false);
    }
  }
  for (int i = 0; i < 3; ++i) WriteLogLine("", false, false);
}

void NavtorInstallManager::Abort() {
  aborted_ = true;
  if (SencJobRecord* listener = Active()) listener->RequestCancel();
}

}  // namespace kovren

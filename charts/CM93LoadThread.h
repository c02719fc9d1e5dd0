// Installs a CM93v3 chart database from a medium onto the hard disk, or
// updates an installed one to the medium's edition, through the database
// set-up manager, after its signature was checked. Each phase resets the
// chart loader's processing page; lines go to the progress queue and the
// import log.
//
// A signature that cannot be checked (no public key for the medium) is the
// one case that asks the operator. The run ends saying how it went: the
// database installed or updated (with warnings after "Yes" to an unchecked
// signature), errors (a signature that failed, an install or update that
// failed), or aborted ("No").
//
// Threads: its own; the window's steps and the question run on the main
// thread through Synchronize.
#pragma once

#include <functional>
#include <string>

#include "charts/ChartLoadThreads.h"
#include "platform/util/Thread.h"

namespace kovren {

struct CM93LoadSteps {
  std::function<void()> start;     // a phase begins: the processing page afresh
  std::function<void(LoadEnd end)> finished;  // the run is over
  // "Signature check ... cannot be performed. Do you want to load the chart
  // database anyway?"; true for Yes. `topmost` for an install.
  std::function<bool(bool topmost)> askContinue;
};

class CM93LoadThread : public util::TThread {
 public:
  enum Operation { kInstall = 0, kUpdate = 1 };
  CM93LoadThread(std::string logPath, int operation, CM93LoadSteps steps);
  ~CM93LoadThread() override;

  // One line of the import log: behind a "dd.mm.yy hh:nn " stamp, indented
  // by as many blanks, or alone. Failures are ignored.
  static void WriteLogLine(const std::string& logPath, const std::string& text, bool stamped, bool indented);

 protected:
  void Execute() override;

 private:
  void Report(const std::string& text, bool stamp, bool keep);
  void BeginPhase(const std::string& title);
  void ReportResult(const std::string& text);
  // The signature check; true when the operation goes on (`unverified`:
  // the operator let it go on without a check; `stopped`: he did not).
  bool CheckSignature(bool& unverified, bool& stopped);
  LoadEnd Run();

  std::string logPath_;
  int operation_;
  CM93LoadSteps steps_;
};

// The texts of the set-up manager's results for the check, the install,
// the update and the removal ("any other" last, as code -1).
struct CM93ResultText {
  int code;
  const char* text;
};
const char* CM93SignatureText(int code);
const char* CM93InstallText(int code);
const char* CM93UpdateText(int code);
const char* CM93RemoveText(int code);

}  // namespace kovren

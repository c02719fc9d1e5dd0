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
#include <vector>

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

// Loads S-57 base cells (each with the updates beside it) into a chart
// database. While it runs the database folder holds the update marker, so
// a load that is killed leaves it and the next start offers to finalize;
// after the import the database is finalized (fully when `fullFinalize`)
// and the marker goes. ABORT stops between cells (StopRequested and the
// importer's abort).
class S57LoadThread : public util::TThread {
 public:
  S57LoadThread(std::string logPath, std::string database, std::vector<std::string> cells,
                bool ignoreErrors, bool fullFinalize, LoadThreadSteps steps);
  ~S57LoadThread() override;

 protected:
  void Execute() override;

 private:
  void Log(const std::string& line);
  bool Run();

  std::string logPath_, database_;
  std::vector<std::string> cells_;
  bool ignoreErrors_, fullFinalize_;
  LoadThreadSteps steps_;
};

// The folder of an installed chart database; empty when it is not installed.
std::string InstalledDatabaseFolder(const std::string& database);
// Writes the update marker naming the database into its folder.
bool WriteUpdateMarker(const std::string& folder, const std::string& database, std::string* error);

}  // namespace kovren

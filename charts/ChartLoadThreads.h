// The loading threads of the chart loader. So far the finalization of a
// chart database whose last load was interrupted (its update marker is
// still in its folder).
//
// A thread's start and end steps touch the chart loader window; the window
// hands them in as main-thread steps, run through Synchronize. Progress
// and log lines go through S63Progress and the import log file.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "charts/S63Medium.h"
#include "platform/util/Thread.h"

namespace kovren {
namespace zeza {
class ChartStore;
class ICatalogueManager;
struct ExchangeCatalogue;
struct S57ImportReport;
namespace s63 {
struct S63Station;
}
}  // namespace zeza

// Appends a line to the import log, behind a "dd.mm.yy hh:nn " stamp (the
// Log folder is made when missing); false when it cannot be written.
bool AppendImportLog(const std::string& logPath, const std::string& line);

struct LoadThreadSteps {
  std::function<void()> start;          // switch to the processing page
  std::function<void()> finalizing;     // the long finalization begins
  std::function<void(bool ok)> end;     // the run is over
};

// What the chart loading threads share: the import log (also shown on the
// progress page), the loader's busy flag and the stop request, the start
// and end steps on the main thread, and an exception out of the run logged
// as a critical error instead of ending the program. Each thread's own
// destructor waits for it, before its members go.
class ChartLoadThread : public util::TThread {
 protected:
  ChartLoadThread(const char* name, const char* failureText, std::string logPath, LoadThreadSteps steps);
  void Execute() override;
  void Log(const std::string& line);
  // The load itself; true when it succeeded.
  virtual bool Run() = 0;
  // Runs on the thread after the run, before the end step.
  virtual void Finished() {}

  std::string logPath_;
  LoadThreadSteps steps_;

 private:
  const char* name_;
  const char* failureText_;
};

class FinalizeDBThread : public ChartLoadThread {
 public:
  FinalizeDBThread(std::string logPath, std::string folder, std::string database,
                   LoadThreadSteps steps);
  ~FinalizeDBThread() override;

 private:
  bool Run() override;

  std::string folder_, database_;
};

// Loads S-57 base cells (each with the updates beside it) into a chart
// database. While it runs the database folder holds the update marker, so
// a load that is killed leaves it and the next start offers to finalize;
// after the import the database is finalized (fully when `fullFinalize`)
// and the marker goes. ABORT stops between cells (StopRequested and the
// importer's abort).
class S57LoadThread : public ChartLoadThread {
 public:
  S57LoadThread(std::string logPath, std::string database, std::vector<std::string> cells,
                bool ignoreErrors, bool fullFinalize, LoadThreadSteps steps);
  ~S57LoadThread() override;

 private:
  bool Run() override;
  // The cells the last import stored go on the S-57 outdated list of the
  // database (S63Manager.h) when their update files stopped, and off it
  // when all applied.
  void MarkOutdatedCells(zeza::ICatalogueManager& manager);

  std::string database_;
  std::vector<std::string> cells_;
  bool ignoreErrors_, fullFinalize_;
};

// Removes one cell with its updates from a chart database (the chart
// library's removal), logging to the import log.
class DeleteDBCellThread : public ChartLoadThread {
 public:
  DeleteDBCellThread(std::string logPath, std::string cell, std::string database, LoadThreadSteps steps);
  ~DeleteDBCellThread() override;

 private:
  bool Run() override;

  std::string cell_, database_;
};

// What an S-63 load leaves for the main thread, which records it (the
// database's contents, the installed media, the product folder).
struct S63LoadOutcome {
  std::string database;
  std::map<std::string, S57_VerifyData> imported;  // by cell name
  std::vector<bool> mediumLoaded;  // per medium: a cell of it was loaded, no abort
  int loaded = 0;   // cells imported (a cell with its updates counts once)
  int refused = 0;  // cells refused: signature, permit, decryption, CRC, verifier
  int skipped = 0;  // cells marked to be skipped
  int notUpToDate = 0;  // cells loaded without all their updates (an update file refused)
  bool aborted = false;
  bool finalized = false;
};

// Loads analysed S-63 media, one after the other, into their database
// "(S63-XX)": each base cell with its updates is checked (catalogue CRC,
// signature under the certificate that confirmed the medium's keys, the
// cell permit opened with the station's HW_ID, decryption) and imported
// from memory, so no clear cell reaches the disk. A cell refused for any of
// these is never imported: it is skipped, counted and logged with its SSE
// text. Updates whose base is not on their medium apply to the encrypted
// sources the database keeps of the cell. The update marker, ABORT between
// cells and the finalization are as for the S-57 load. `done` runs on the
// main thread before the end step.
class S63LoadThread : public ChartLoadThread {
 public:
  S63LoadThread(std::string logPath, std::string s63sysFolder, std::string database, std::vector<S63_CD> media,
                bool fullFinalize, LoadThreadSteps steps, std::function<void(const S63LoadOutcome&)> done);
  ~S63LoadThread() override;

 private:
  bool Run() override;
  void Finished() override;
  void LoadMedium(const S63_CD& medium, zeza::ChartStore& store);
  void ApplyUpdates(const std::string& cell, const std::vector<const S63_Cell*>& updates,
                    const zeza::ExchangeCatalogue& catalogue, const zeza::s63::S63Station& station,
                    zeza::ChartStore& store, const std::string& verifier);
  void Step(const std::string& cell);
  void Refuse(const std::string& text);
  // A warning line when the import stopped at an update file.
  void LogNotUpToDate(const std::string& cell, const zeza::S57ImportReport& report);

  std::string s63sys_;
  std::vector<S63_CD> media_;
  bool fullFinalize_;
  std::function<void(const S63LoadOutcome&)> done_;
  S63LoadOutcome outcome_;
  int index_ = 0, total_ = 0;
};

// The folder of an installed chart database; empty when it is not installed.
std::string InstalledDatabaseFolder(const std::string& database);
// Writes the update marker naming the database into its folder.
bool WriteUpdateMarker(const std::string& folder, const std::string& database, std::string* error);

}  // namespace kovren

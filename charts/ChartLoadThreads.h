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

// How a run ended: everything loaded; loaded with warnings (cells not up
// to date, records or values the reader passed over); with errors (cells
// refused or skipped, or the run failed); or stopped by the operator.
enum class LoadEnd { Succeeded, Warnings, Errors, Aborted };

struct LoadResult {
  LoadEnd end = LoadEnd::Errors;
  bool finalized = false;  // the database was finalized (the update marker is gone)
};

// The processing page's caption for the end of a run: "Finished",
// "Finished with warnings", "Finished with errors", "Aborted".
const char* LoadEndCaption(LoadEnd end);

struct LoadThreadSteps {
  std::function<void()> start;          // switch to the processing page
  std::function<void()> finalizing;     // the long finalization begins
  std::function<void(const LoadResult&)> end;  // the run is over
  // The import error report, shown modally: `text` with the answers
  // `allowed` (bits 1 << zeza::CATALOGUE_CONTINUE, _SKIP, _STOP); returns
  // the answer. Unset: a question gets its default answer.
  std::function<int32_t(const std::string& text, int32_t allowed)> ask;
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
  // The question through the window's error report on the main thread;
  // `fallback` without one.
  int32_t Ask(const std::string& text, int32_t allowed, int32_t fallback);
  // The load itself.
  virtual LoadResult Run() = 0;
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
  LoadResult Run() override;

  std::string folder_, database_;
};

// Loads S-57 base cells (each with the updates beside it) into a chart
// database. While it runs the database folder holds the update marker, so
// a load that is killed leaves it and the next start offers to finalize;
// after the import the database is finalized (fully when `fullFinalize`)
// and the marker goes. ABORT stops between cells (StopRequested and the
// importer's abort). Without `ignoreErrors` the importer's questions (a
// cell that cannot be read or fails verification, one that cannot be
// brought up to date, one with warnings) go to the error report; the
// answer Stop ends the load as ABORT does.
class S57LoadThread : public ChartLoadThread {
 public:
  S57LoadThread(std::string logPath, std::string database, std::vector<std::string> cells,
                bool ignoreErrors, bool fullFinalize, LoadThreadSteps steps);
  ~S57LoadThread() override;

 private:
  LoadResult Run() override;
  // The cells the last import stored go on the S-57 outdated list of the
  // database (S63Manager.h) when their update files stopped, and off it
  // when all applied. The number stored, and of those not up to date.
  void MarkOutdatedCells(zeza::ICatalogueManager& manager, int& stored, int& notUpToDate);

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
  LoadResult Run() override;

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
  int skipped = 0;  // cells marked to be skipped, or skipped by the operator's answer
  int declined = 0;  // of those, skipped by the operator's answer (not loaded: an error)
  int notUpToDate = 0;  // cells loaded without all their updates (an update file refused)
  int withWarnings = 0;  // cells loaded with records or values the reader passed over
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
// sources the database keeps of the cell. An update file refused leaves
// the cell at the update before it (not up to date, said). The update
// marker, ABORT between cells, the finalization and, without
// `ignoreErrors`, the questions of the error report (a cell the verifier
// refuses, one not up to date, one with warnings) are as for the S-57
// load. `done` runs on the main thread before the end step.
class S63LoadThread : public ChartLoadThread {
 public:
  S63LoadThread(std::string logPath, std::string s63sysFolder, std::string database, std::vector<S63_CD> media,
                bool ignoreErrors, bool fullFinalize, LoadThreadSteps steps,
                std::function<void(const S63LoadOutcome&)> done);
  ~S63LoadThread() override;

 private:
  LoadResult Run() override;
  void Finished() override;
  void LoadMedium(const S63_CD& medium, zeza::ChartStore& store);
  void ApplyUpdates(const std::string& cell, const std::vector<const S63_Cell*>& updates,
                    const zeza::ExchangeCatalogue& catalogue, const zeza::s63::S63Station& station,
                    zeza::ChartStore& store, const std::string& verifier);
  void Step(const std::string& cell);
  void Refuse(const std::string& text);
  // The operator's answer for a cell read before it is written (not up to
  // date, warnings): CATALOGUE_CONTINUE, _SKIP or _STOP.
  int32_t Confirm(const std::string& cell, const zeza::S57ImportReport& report);
  // The verifier's refusal: asked (skip or stop) without ignoreErrors.
  void RefuseVerified(const std::string& cell, const std::string& text);
  // A warning line when the import stopped at an update file, and one for
  // the reader's messages.
  void LogNotUpToDate(const std::string& cell, const zeza::S57ImportReport& report);

  std::string s63sys_;
  std::vector<S63_CD> media_;
  bool ignoreErrors_, fullFinalize_;
  bool stopAnswered_ = false;
  std::function<void(const S63LoadOutcome&)> done_;
  S63LoadOutcome outcome_;
  int index_ = 0, total_ = 0;
};

// The folder of an installed chart database; empty when it is not installed.
std::string InstalledDatabaseFolder(const std::string& database);
// Writes the update marker naming the database into its folder.
bool WriteUpdateMarker(const std::string& folder, const std::string& database, std::string* error);

}  // namespace kovren

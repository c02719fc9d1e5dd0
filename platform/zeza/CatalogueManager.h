// The catalogue manager: imports S-57 cells into a named chart database
// with events (progress, log lines, continue/skip/stop questions), aborts
// between cells, finalizes a database and deletes a cell with its updates.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/com/HResult.h"
#include "platform/util/Result.h"
#include "platform/zeza/EventSinks.h"

namespace kovren::zeza {

inline constexpr com::CLSID CLSID_CatalogueManager =
    com::Guid::Literal("{7C0E4A12-3B5D-4F6E-8A91-C2D3E4F5A6B7}");

// The catalogue log beside the kernel's temporary files: every log line is
// appended to the string value TempFilesPath of HKLM SOFTWARE\Z-Eza
// followed directly by this name (no log when the value is missing).
inline constexpr const char* kCatalogueLogFile = "V3CatMgr.log";

class ChartStore;

// The store of an installed chart database; with `create`, a new one in the
// install folder, registered under the name, when none is installed
// (`made` tells which). The S-63 load of the chart loader imports through
// it as the catalogue manager does.
util::Result<std::shared_ptr<ChartStore>> OpenDatabaseStore(const std::string& name, bool create, bool* made);

// Import already running (E_PENDING).
inline constexpr HRESULT CATALOGUE_E_BUSY = static_cast<HRESULT>(0x8000000Au);

// The answers to a question; `allowed` of a question holds the bits of the
// answers offered (1 << answer).
enum CatalogueAnswer : int32_t { CATALOGUE_CONTINUE = 1, CATALOGUE_SKIP = 2, CATALOGUE_STOP = 3 };
// Severity of a log line.
enum CatalogueSeverity : int32_t { CATALOGUE_INFO = 0, CATALOGUE_WARNING = 1, CATALOGUE_ERROR = 2 };
// Import flags.
enum CatalogueImportFlags : int32_t {
  // Ask nothing: warnings are accepted, a cell that cannot be read is skipped.
  CATALOGUE_IGNORE_ERRORS = 1,
};

// Events, on the thread that runs the call.
class ICatalogueEvents : public com::IUnknown {
 public:
  static constexpr com::IID iid = com::Guid::Literal("{7C0E4A13-3B5D-4F6E-8A91-C2D3E4F5A6B7}");
  // Cell `index` (from 0) of `count`, named `cell`, at `percent` (0 to
  // 100) of its own import.
  virtual HRESULT Progress(int32_t index, int32_t count, int32_t percent,
                           const std::u16string& cell) = 0;
  virtual HRESULT Log(int32_t severity, const std::u16string& line) = 0;
  // Answers CATALOGUE_CONTINUE, _SKIP or _STOP, one of those `allowed`.
  // A failing call or another answer counts as the flags' default (skip a
  // cell that cannot be read, take one with warnings).
  virtual HRESULT Question(const std::u16string& text, int32_t allowed, int32_t* answer) = 0;

 protected:
  ~ICatalogueEvents() = default;
};

class ICatalogueManager : public com::IUnknown {
 public:
  static constexpr com::IID iid = com::Guid::Literal("{7C0E4A14-3B5D-4F6E-8A91-C2D3E4F5A6B7}");

  // Imports the base cells (paths of .000 files, each with the updates
  // beside it) one after another into the database `database` (opened by
  // its installed name; a name not installed gets a new store in the
  // install folder, registered under the name). Each cell is one commit
  // (S57Import.h), and its source files are kept in the database folder
  // for later update files (CellUpdates.h). S_OK when every cell was
  // imported or skipped by answer; E_ABORT after Abort (the cell being
  // imported finishes first) or a stop answer; E_FAIL when the database
  // cannot be made. A cell whose update files stop (S57Import.h) is stored
  // at the last update that applied, with an error line; S_FALSE then
  // instead of S_OK.
  virtual HRESULT Import(const std::u16string& database, const std::vector<std::u16string>& cells,
                         int32_t flags) = 0;
  // The data sets the last Import stored, in order, each with true when
  // all the update files beside its cell were applied, false when they
  // stopped at one (the cell is not up to date).
  virtual HRESULT LastImportedCells(std::vector<std::pair<std::u16string, bool>>* cells) = 0;
  // How many of the cells the last Import stored came with warnings (the
  // reader passed over records or values of them).
  virtual HRESULT LastImportWarnings(int32_t* cells) = 0;
  // Asks a running import to stop after its current cell; returns at once.
  virtual HRESULT Abort() = 0;
  // S_OK when no import runs (CATALOGUE_E_BUSY while one does).
  virtual HRESULT PrepareFinalization() = 0;
  // Finalizes a database: records it under `database` with `folder` when it
  // is not recorded yet; `full` also reads every data set's record back.
  // Cells are committed one by one, so nothing else is left to do.
  virtual HRESULT Finalize(const std::u16string& database, const std::u16string& folder,
                           bool full) = 0;
  // Removes a cell with its updates (and its tide data set and import log)
  // from a database in one transaction, and its kept sources. S_FALSE when
  // the cell is not there.
  virtual HRESULT DeleteCell(const std::u16string& database, const std::u16string& cell) = 0;
  virtual bool Busy() = 0;

  virtual HRESULT Advise(com::IUnknown* sink, uint32_t* cookie) = 0;
  virtual HRESULT Unadvise(uint32_t cookie) = 0;

 protected:
  ~ICatalogueManager() = default;
};

class CatalogueManager final : public com::ComObject<ICatalogueManager> {
 public:
  HRESULT Import(const std::u16string& database, const std::vector<std::u16string>& cells,
                 int32_t flags) override;
  HRESULT LastImportedCells(std::vector<std::pair<std::u16string, bool>>* cells) override;
  HRESULT LastImportWarnings(int32_t* cells) override;
  HRESULT Abort() override;
  HRESULT PrepareFinalization() override;
  HRESULT Finalize(const std::u16string& database, const std::u16string& folder,
                   bool full) override;
  HRESULT DeleteCell(const std::u16string& database, const std::u16string& cell) override;
  bool Busy() override { return busy_; }
  HRESULT Advise(com::IUnknown* sink, uint32_t* cookie) override;
  HRESULT Unadvise(uint32_t cookie) override;

 private:
  std::vector<com::ComPtr<ICatalogueEvents>> Sinks();
  void Log(int32_t severity, const std::string& line);
  void Progress(int32_t index, int32_t count, int32_t percent, const std::string& cell);
  int32_t Ask(const std::string& text, int32_t allowed, int32_t fallback);
  // One cell: CATALOGUE_CONTINUE (imported), _SKIP or _STOP.
  int32_t ImportOne(class ChartStore& store, const std::string& path, int32_t index, int32_t count,
                    int32_t flags);

  std::mutex lock_;
  EventSinks<ICatalogueEvents> sinks_;
  std::atomic<bool> abort_{false};
  std::atomic<bool> busy_{false};
  int32_t notUpToDate_ = 0;  // cells of the running import stored without all their updates
  std::atomic<int32_t> withWarnings_{0};  // cells of the last import stored with warnings
  std::vector<std::pair<std::u16string, bool>> imported_;  // under lock_: LastImportedCells
};

}  // namespace kovren::zeza

#include "platform/zeza/CatalogueManager.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include "platform/util/DebugOutput.h"
#include "platform/util/Paths.h"
#include "platform/util/Text.h"
#include "platform/win/Registry.h"
#include "platform/zeza/CellUpdates.h"
#include "platform/zeza/CellVerifier.h"
#include "platform/zeza/ChartMedium.h"
#include "platform/zeza/ChartStore.h"
#include "platform/zeza/GeoDatabaseEnumerator.h"
#include "platform/zeza/IGeoDatabase.h"
#include "platform/zeza/S57Import.h"

namespace kovren::zeza {

namespace fs = std::filesystem;

namespace {

std::string Utf8(const std::u16string& s) { return util::Utf16ToUtf8(s); }

// Appends a line to the catalogue log, "<TempFilesPath>V3CatMgr.log" (the
// string value TempFilesPath of HKLM SOFTWARE\Z-Eza; no log without it).
void AppendToLogFile(int32_t severity, const std::string& line) {
  auto folder = win::RegReadString(win::HKEY_LOCAL_MACHINE, "SOFTWARE\\Z-Eza", "TempFilesPath");
  if (!folder || folder->empty()) return;
  std::string path = *folder + kCatalogueLogFile;
  std::FILE* f = std::fopen(path.c_str(), "a");
  if (!f) return;  // the log is a help, never a reason to fail an import
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%d.%m.%y %H:%M:%S", &tm);
  static const char* kinds[] = {"", "warning: ", "error: "};
  std::fprintf(f, "%s %s%s\n", stamp, kinds[std::clamp(severity, 0, 2)], line.c_str());
  std::fclose(f);
}

}  // namespace

util::Result<std::shared_ptr<ChartStore>> OpenDatabaseStore(const std::string& name, bool create, bool* made) {
  if (made) *made = false;
  std::lock_guard admin(DatabaseAdminLock());
  if (auto d = FindInstalledDatabase(name)) return ChartStore::Open(d->folder, false);
  if (!create) return util::MakeError("no chart database \"" + name + "\" is installed");
  if (!IsValidDatabaseName(name)) return util::MakeError("\"" + name + "\" is no database name");
  std::string folder = DatabaseInstallFolder() + "/" + name;
  std::error_code ec;
  for (int n = 2; fs::exists(folder, ec); ++n)
    folder = DatabaseInstallFolder() + "/" + name + "." + std::to_string(n);
  auto store = ChartStore::Open(folder, true);
  if (!store) return store;
  if (!RegisterInstalledDatabase({name, folder, GEODB_TYPE_DEFAULT, 1, 0}, false)) {
    store = util::MakeError("the registry refused the record of \"" + name + "\"");
    fs::remove_all(folder, ec);
    return store;
  }
  if (made) *made = true;
  return store;
}


std::vector<com::ComPtr<ICatalogueEvents>> CatalogueManager::Sinks() { return sinks_.List(); }

void CatalogueManager::Log(int32_t severity, const std::string& line) {
  if (severity == CATALOGUE_ERROR) util::OutputDebugString("catalogue: " + line);
  AppendToLogFile(severity, line);
  std::u16string text = util::Utf8ToUtf16(line);
  for (auto& s : Sinks()) s->Log(severity, text);
}

void CatalogueManager::Progress(int32_t index, int32_t count, int32_t percent,
                                const std::string& cell) {
  std::u16string text = util::Utf8ToUtf16(cell);
  for (auto& s : Sinks()) s->Progress(index, count, percent, text);
}

int32_t CatalogueManager::Ask(const std::string& text, int32_t allowed, int32_t fallback) {
  auto sinks = Sinks();
  if (sinks.empty()) return fallback;
  int32_t answer = 0;
  if (FAILED(sinks.front()->Question(util::Utf8ToUtf16(text), allowed, &answer)) ||
      answer < CATALOGUE_CONTINUE || answer > CATALOGUE_STOP || !(allowed & (1 << answer)))
    return fallback;
  return answer;
}

namespace {

// Runs the verifier on the base cell and each update beside it (.001, ...
// without a gap, up to `lastUpdate`, the last one the import applies);
// logs its messages. The reason of the first refusal, or empty when every
// file passed.
template <class LogFn>
std::string VerifyCellWithUpdates(const std::string& verifier, const std::string& basePath, int lastUpdate,
                                  LogFn log) {
  std::vector<std::string> files{basePath};
  for (int u = 1; u <= lastUpdate && u < 1000 && basePath.size() > 4; ++u) {
    char ext[8];
    std::snprintf(ext, sizeof ext, ".%03d", u);
    std::string p = basePath.substr(0, basePath.size() - 4) + ext;
    if (!util::FindPathNoCase(p)) break;
    files.push_back(*util::FindPathNoCase(p));
  }
  for (const auto& f : files) {
    CellVerification v = VerifyCellFile(verifier, f);
    std::string name = util::FileNameOf(f);
    for (const auto& m : v.messages)
      log(v.passed ? (v.exitStatus == 1 ? CATALOGUE_WARNING : CATALOGUE_INFO) : CATALOGUE_ERROR, m);
    if (!v.passed) {
      log(CATALOGUE_ERROR, name + ": " + v.failure);
      return name + ": " + v.failure;
    }
  }
  return {};
}

}  // namespace

int32_t CatalogueManager::ImportOne(ChartStore& store, const std::string& path, int32_t index,
                                    int32_t count, int32_t flags) {
  std::string cell = util::FileNameOf(path);
  bool ask = !(flags & CATALOGUE_IGNORE_ERRORS);
  Progress(index, count, 0, cell);
  // Read first so the questions come before anything is written.
  S57ImportReport report;
  auto read = ReadS57Cell(path, &report);
  if (!read) {
    Log(CATALOGUE_ERROR, cell + ": " + read.error());
    return ask ? Ask("The cell " + cell + " cannot be imported:\n" + read.error(),
                     (1 << CATALOGUE_SKIP) | (1 << CATALOGUE_STOP), CATALOGUE_SKIP)
               : CATALOGUE_SKIP;
  }
  // The refusal of an update file is the report's last message: an error,
  // the cell is not up to date.
  const size_t warnings = report.messages.size() - (report.updateRefused ? 1 : 0);
  for (size_t i = 0; i < warnings; ++i) Log(CATALOGUE_WARNING, cell + ": " + report.messages[i]);
  const std::string notUpToDate =
      report.updateRefused ? S57UpdateRefusalText(*report.updateRefused) : std::string();
  // The refusal is about the update file: it is named first.
  if (!notUpToDate.empty()) Log(CATALOGUE_ERROR, report.updateRefused->file + ": " + notUpToDate);
  // A cell that would take the database back to an older update is left
  // as the database holds it.
  if (std::string back = S57UpdateRegression(store, report); !back.empty()) {
    Log(CATALOGUE_ERROR, cell + ": not imported: " + back);
    return ask ? Ask("The cell " + cell + " is not imported:\n" + back,
                     (1 << CATALOGUE_SKIP) | (1 << CATALOGUE_STOP), CATALOGUE_SKIP)
               : CATALOGUE_SKIP;
  }
  if (auto verifier = RegisteredCellVerifier()) {
    std::string refusal =
        VerifyCellWithUpdates(*verifier, path, report.update, [&](int32_t severity, const std::string& line) {
          Log(severity, line);
        });
    if (!refusal.empty())
      return ask ? Ask("The cell " + cell + " failed verification:\n" + refusal,
                       (1 << CATALOGUE_SKIP) | (1 << CATALOGUE_STOP), CATALOGUE_SKIP)
                 : CATALOGUE_SKIP;
  }
  if (!notUpToDate.empty() && ask) {
    int32_t a = Ask("The cell " + cell + " cannot be brought up to date:\n" + notUpToDate + "\nImport it at update " +
                        std::to_string(report.update) + "?",
                    (1 << CATALOGUE_CONTINUE) | (1 << CATALOGUE_SKIP) | (1 << CATALOGUE_STOP),
                    CATALOGUE_CONTINUE);
    if (a != CATALOGUE_CONTINUE) return a;
  }
  if (warnings > 0 && ask) {
    int32_t a = Ask("The cell " + cell + " has " + std::to_string(warnings) +
                        " warnings. Import it?",
                    (1 << CATALOGUE_CONTINUE) | (1 << CATALOGUE_SKIP) | (1 << CATALOGUE_STOP),
                    CATALOGUE_CONTINUE);
    if (a != CATALOGUE_CONTINUE) return a;
  }
  auto written = ImportS57Cell(store, path, [&](size_t done, size_t total) {
    Progress(index, count, total ? static_cast<int32_t>(done * 100 / total) : 100, cell);
    return true;  // an abort waits for the end of the cell
  });
  if (!written) {
    Log(CATALOGUE_ERROR, cell + ": " + written.error());
    return ask ? Ask("The cell " + cell + " could not be written:\n" + written.error(),
                     (1 << CATALOGUE_SKIP) | (1 << CATALOGUE_STOP), CATALOGUE_SKIP)
               : CATALOGUE_SKIP;
  }
  Progress(index, count, 100, cell);
  // The sources stay with the database so that later update files apply
  // (those applied: a refused one and those after it can come again).
  if (auto kept = KeepCellSources(store.folder(), path, written->update); !kept)
    Log(CATALOGUE_WARNING,
        cell + ": sources not kept, later updates need the base again: " + kept.error());
  if (written->updateRefused) ++notUpToDate_;
  if (warnings > 0) ++withWarnings_;
  {
    std::lock_guard lk(lock_);
    imported_.emplace_back(util::Utf8ToUtf16(written->dataSetName), !written->updateRefused);
  }
  if (written->updateRefused)
    Log(CATALOGUE_WARNING, cell + ": data set " + written->dataSetName + " edition " +
                               std::to_string(written->edition) + " imported at update " +
                               std::to_string(written->update) + ", NOT UP TO DATE (update file " +
                               written->updateRefused->file + " not applied), " +
                               std::to_string(written->objectCount) + " objects");
  else
    Log(CATALOGUE_INFO, cell + ": data set " + written->dataSetName + " edition " +
                            std::to_string(written->edition) + " update " +
                            std::to_string(written->update) + ", " +
                            std::to_string(written->objectCount) + " objects");
  return CATALOGUE_CONTINUE;
}

HRESULT CatalogueManager::Import(const std::u16string& database,
                                 const std::vector<std::u16string>& cells, int32_t flags) {
  if (busy_.exchange(true)) return CATALOGUE_E_BUSY;
  abort_ = false;
  notUpToDate_ = 0;
  withWarnings_ = 0;
  {
    std::lock_guard lk(lock_);
    imported_.clear();
  }
  struct Idle {
    std::atomic<bool>& b;
    ~Idle() { b = false; }
  } idle{busy_};
  std::string name = Utf8(database);
  bool made = false;
  auto store = OpenDatabaseStore(name, true, &made);
  if (!store) {
    Log(CATALOGUE_ERROR, "database " + name + ": " + store.error());
    return E_FAIL;
  }
  if (made) Log(CATALOGUE_INFO, "database " + name + " created in " + store.value()->folder());
  int32_t count = static_cast<int32_t>(cells.size()), imported = 0, skipped = 0;
  for (int32_t i = 0; i < count; ++i) {
    if (abort_) {
      Log(CATALOGUE_WARNING, "import aborted before " + util::FileNameOf(Utf8(cells[i])));
      return E_ABORT;
    }
    int32_t r = ImportOne(*store.value(), Utf8(cells[i]), i, count, flags);
    if (r == CATALOGUE_STOP) {
      Log(CATALOGUE_WARNING, "import stopped at " + util::FileNameOf(Utf8(cells[i])));
      return E_ABORT;
    }
    (r == CATALOGUE_CONTINUE ? imported : skipped)++;
  }
  // Cells imported without all their updates are counted apart: the
  // navigator must not take the import for a complete one.
  std::string behind = notUpToDate_ ? " (" + std::to_string(notUpToDate_) + " not up to date)" : std::string();
  Log(notUpToDate_ ? CATALOGUE_WARNING : CATALOGUE_INFO, std::to_string(imported) + " cells imported" + behind +
                                                            ", " + std::to_string(skipped) + " skipped into " + name);
  return notUpToDate_ ? S_FALSE : S_OK;
}

HRESULT CatalogueManager::LastImportWarnings(int32_t* cells) {
  if (!cells) return E_POINTER;
  *cells = withWarnings_;
  return S_OK;
}

HRESULT CatalogueManager::LastImportedCells(std::vector<std::pair<std::u16string, bool>>* cells) {
  if (!cells) return E_POINTER;
  std::lock_guard lk(lock_);
  *cells = imported_;
  return S_OK;
}

HRESULT CatalogueManager::Abort() {
  abort_ = true;
  return S_OK;
}

HRESULT CatalogueManager::PrepareFinalization() { return busy_ ? CATALOGUE_E_BUSY : S_OK; }

HRESULT CatalogueManager::Finalize(const std::u16string& database, const std::u16string& folder,
                                   bool full) {
  std::string name = Utf8(database), dir = Utf8(folder);
  if (!FindInstalledDatabase(name)) {
    if (dir.empty() || !IsValidDatabaseName(name)) {
      Log(CATALOGUE_ERROR, "finalization: no database " + name + " and no folder for it");
      return E_INVALIDARG;
    }
    if (!RegisterInstalledDatabase({name, dir, GEODB_TYPE_DEFAULT, 1, 0}, false)) {
      Log(CATALOGUE_ERROR, "finalization: the registry refused the record of " + name);
      return E_FAIL;
    }
  }
  auto store = OpenDatabaseStore(name, false, nullptr);
  if (!store) {
    Log(CATALOGUE_ERROR, "finalization of " + name + ": " + store.error());
    return E_FAIL;
  }
  if (full) {
    auto sets = store.value()->DataSets();
    if (!sets) {
      Log(CATALOGUE_ERROR, "finalization of " + name + ": " + sets.error());
      return E_FAIL;
    }
    Log(CATALOGUE_INFO,
        "database " + name + " holds " + std::to_string(sets.value()->size()) + " data sets");
  }
  return S_OK;
}

HRESULT CatalogueManager::DeleteCell(const std::u16string& database, const std::u16string& cell) {
  std::string name = Utf8(database), cellName = Utf8(cell);
  // "US5MA1AA.000" or "US5MA1AA": the data set name.
  if (auto dot = cellName.find('.'); dot != std::string::npos) cellName.resize(dot);
  auto store = OpenDatabaseStore(name, false, nullptr);
  if (!store) {
    Log(CATALOGUE_ERROR, "delete " + cellName + ": " + store.error());
    return E_FAIL;
  }
  auto found = store.value()->FindDataSet(cellName);
  if (!found) {
    Log(CATALOGUE_ERROR, "delete " + cellName + ": " + found.error());
    return E_FAIL;
  }
  if (!found.value()) {
    Log(CATALOGUE_WARNING, "delete " + cellName + ": not in database " + name);
    return S_FALSE;
  }
  // The cell's updates are applied into its data set: it goes with them.
  std::vector<std::string> remove{cellName, TideDataSetName(cellName)};
  auto r = store.value()->ReplaceDataSets({}, remove);
  if (!r) {
    Log(CATALOGUE_ERROR, "delete " + cellName + ": " + r.error());
    return E_FAIL;
  }
  std::error_code ec;
  fs::remove(store.value()->folder() + "/" + cellName + ".LLL", ec);
  fs::remove_all(KeptCellFolder(store.value()->folder(), cellName), ec);
  Log(CATALOGUE_INFO, "cell " + cellName + " deleted from " + name);
  return S_OK;
}

HRESULT CatalogueManager::Advise(com::IUnknown* sink, uint32_t* cookie) { return sinks_.Advise(sink, cookie); }

HRESULT CatalogueManager::Unadvise(uint32_t cookie) { return sinks_.Unadvise(cookie); }

}  // namespace kovren::zeza

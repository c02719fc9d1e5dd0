#include "charts/ChartLoadThreads.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>

#include "chartview/MapManager.h"
#include "charts/LoaderFlags.h"
#include "charts/S57Importer.h"
#include "charts/S63Manager.h"
#include "charts/S63ProgressData.h"
#include "platform/com/ComObject.h"
#include "platform/util/DateTime.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/FileIo.h"
#include "platform/util/Text.h"
#include "platform/zeza/CellUpdates.h"
#include "platform/zeza/CellVerifier.h"
#include "platform/zeza/ChartStore.h"
#include "platform/zeza/GeoDatabaseEnumerator.h"
#include "platform/zeza/S63Import.h"
#include "platform/util/Paths.h"

namespace kovren {

namespace {

std::string HexCode(const char* pattern, long code) {
  char text[128];
  std::snprintf(text, sizeof text, pattern, static_cast<unsigned>(code));
  return text;
}

}  // namespace

namespace {

// The catalogue manager's lines (the cells imported, the update files not
// applied, the cells skipped) into the import log as well, while a load
// runs; the processing memo has them from the S-57 importer's own sink.
class ImportLogLines final : public com::ComObject<zeza::ICatalogueEvents> {
 public:
  explicit ImportLogLines(std::string logPath) : logPath_(std::move(logPath)) {}
  HRESULT Progress(int32_t, int32_t, int32_t, const std::u16string&) override { return S_OK; }
  HRESULT Log(int32_t, const std::u16string& line) override {
    if (!AppendImportLog(logPath_, util::Utf16ToAnsi(line)))
      util::OutputDebugString("<S57LoadThread> cannot append to the import log " + logPath_);
    return S_OK;
  }
  HRESULT Question(const std::u16string&, int32_t, int32_t*) override { return E_NOTIMPL; }

 private:
  std::string logPath_;
};

// Connected for the life of the object.
class [[nodiscard]] ConnectedSink {
 public:
  ConnectedSink(zeza::ICatalogueManager& manager, com::ComPtr<com::IUnknown> sink) : manager_(manager) {
    if (sink && SUCCEEDED(manager_.Advise(sink.get(), &cookie_))) sink_ = std::move(sink);
  }
  ~ConnectedSink() {
    if (sink_) manager_.Unadvise(cookie_);
  }
  ConnectedSink(const ConnectedSink&) = delete;
  ConnectedSink& operator=(const ConnectedSink&) = delete;

 private:
  zeza::ICatalogueManager& manager_;
  com::ComPtr<com::IUnknown> sink_;
  uint32_t cookie_ = 0;
};

}  // namespace

bool AppendImportLog(const std::string& logPath, const std::string& line) {
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(logPath).parent_path(), ec);
  std::ofstream out(logPath, std::ios::app | std::ios::binary);
  if (!out) return false;
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
  const double now = util::Now();
  util::DecodeDate(now, y, mo, d);
  util::DecodeTime(now, h, mi, s, ms);
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%02d.%02d.%02d %02d:%02d ", d, mo, y % 100, h, mi);
  out << stamp << line << "\r\n";
  return static_cast<bool>(out);
}

const char* LoadEndCaption(LoadEnd end) {
  switch (end) {
    case LoadEnd::Succeeded: return "Finished";
    case LoadEnd::Warnings: return "Finished with warnings";
    case LoadEnd::Errors: return "Finished with errors";
    case LoadEnd::Aborted: return "Aborted";
  }
  return "Finished with errors";
}

ChartLoadThread::ChartLoadThread(const char* name, const char* failureText, std::string logPath,
                                 LoadThreadSteps steps)
    : logPath_(std::move(logPath)), steps_(std::move(steps)), name_(name), failureText_(failureText) {}

void ChartLoadThread::Log(const std::string& line) {
  if (S63Progress) S63Progress->AddLogMessage(line);
  if (!AppendImportLog(logPath_, line))
    util::OutputDebugString(std::string("<") + name_ + "> cannot append to the import log " + logPath_);
}

int32_t ChartLoadThread::Ask(const std::string& text, int32_t allowed, int32_t fallback) {
  if (!steps_.ask) return fallback;
  int32_t answer = fallback;
  Synchronize([&] { answer = steps_.ask(text, allowed); });
  if (answer < zeza::CATALOGUE_CONTINUE || answer > zeza::CATALOGUE_STOP || !(allowed & (1 << answer)))
    return fallback;
  return answer;
}

void ChartLoadThread::Execute() {
  LoaderBusy = true;
  StopRequested = false;
  if (steps_.start) Synchronize(steps_.start);
  LoadResult result;
  try {
    result = Run();
  } catch (...) {
    Log(failureText_);
    result.end = LoadEnd::Errors;
  }
  LoaderBusy = false;
  Finished();
  if (steps_.end) Synchronize([&] { steps_.end(result); });
}

FinalizeDBThread::FinalizeDBThread(std::string logPath, std::string folder, std::string database,
                                   LoadThreadSteps steps)
    : ChartLoadThread("FinalizeDBThread",
                      "Critical Error: Unhandled exception occurred during finalization process!",
                      std::move(logPath), std::move(steps)),
      folder_(std::move(folder)),
      database_(std::move(database)) {}

DeleteDBCellThread::DeleteDBCellThread(std::string logPath, std::string cell, std::string database,
                                       LoadThreadSteps steps)
    : ChartLoadThread("DeleteDBCellThread", "Critical Error: Unhandled exception occurred while removing a cell!",
                      std::move(logPath), std::move(steps)),
      cell_(std::move(cell)),
      database_(std::move(database)) {}

DeleteDBCellThread::~DeleteDBCellThread() {
  Terminate();
  WaitFor();
}

LoadResult DeleteDBCellThread::Run() {
  Log("Removing cell " + cell_ + " with its updates from database " + database_);
  zeza::ICatalogueManager* manager = S57ImporterInstance ? S57ImporterInstance->Manager() : nullptr;
  if (!manager) {
    Log("Error: the S-57 importer is not initialised");
    return {};
  }
  const HRESULT hr = manager->DeleteCell(util::AnsiToUtf16(database_), util::AnsiToUtf16(cell_));
  if (FAILED(hr)) {
    Log(HexCode("Error removing the cell: %#08x", hr));
    return {};
  }
  if (hr == S_FALSE) {
    Log("Cell " + cell_ + " is not in database " + database_);
    return {LoadEnd::Warnings, false};
  }
  Log("Cell " + cell_ + " removed");
  return {LoadEnd::Succeeded, false};
}

FinalizeDBThread::~FinalizeDBThread() {
  Terminate();
  WaitFor();
}

LoadResult FinalizeDBThread::Run() {
  Log("Starting full finalization of database " + database_);
  zeza::ICatalogueManager* manager = S57ImporterInstance ? S57ImporterInstance->Manager() : nullptr;
  if (!manager) {
    Log("S-57 Components error while preparing for finalization: the S-57 importer is not initialised");
    return {};
  }
  HRESULT hr = manager->PrepareFinalization();
  if (FAILED(hr)) {
    Log(HexCode("S-57 Components error while preparing for finalization: %#08x", hr));
    return {};
  }
  Log("Finalizing import...");
  if (S63Progress)
    S63Progress->SetProgress(100, 100, "This may take up to an hour. Please wait.", "Finalizing import...");
  if (steps_.finalizing) Synchronize(steps_.finalizing);
  LoadResult result;
  try {
    hr = manager->Finalize(util::AnsiToUtf16(database_), util::Utf8ToUtf16(folder_), true);
    if (FAILED(hr)) {
      Log(HexCode("Finalize Error: %#08x", hr));
    } else {
      // The database is whole again: its marker goes, so the views open it.
      std::error_code ec;
      std::filesystem::remove(std::filesystem::path(folder_) / kUpdateMarkerFile, ec);
      if (ec)
        Log("Finalize Error: the update marker in " + folder_ + " cannot be removed: " + ec.message());
      else
        result = {LoadEnd::Succeeded, true};
    }
  } catch (...) {
    Log("Error: Exception occurred while finalizing!");
  }
  Log("Finalization completed");
  return result;
}

std::string InstalledDatabaseFolder(const std::string& database) {
  auto d = zeza::FindInstalledDatabase(database);
  return d ? d->folder : std::string();
}

bool WriteUpdateMarker(const std::string& folder, const std::string& database, std::string* error) {
  auto r = util::WriteFileAtomic((std::filesystem::path(folder) / kUpdateMarkerFile).string(),
                                 database + "\n");
  if (!r.ok() && error) *error = r.message;
  return r.ok();
}

S57LoadThread::S57LoadThread(std::string logPath, std::string database, std::vector<std::string> cells,
                             bool ignoreErrors, bool fullFinalize, LoadThreadSteps steps)
    : ChartLoadThread("S57LoadThread", "Critical Error: Unhandled exception occurred during chart loading!",
                      std::move(logPath), std::move(steps)),
      database_(std::move(database)),
      cells_(std::move(cells)),
      ignoreErrors_(ignoreErrors),
      fullFinalize_(fullFinalize) {}

S57LoadThread::~S57LoadThread() {
  Terminate();
  WaitFor();
}

namespace {

// The end of a load from its counts, logged as its last line.
LoadEnd EndOfLoad(bool aborted, bool failed, int refused, int notUpToDate, int withWarnings) {
  if (aborted) return LoadEnd::Aborted;
  if (failed || refused > 0) return LoadEnd::Errors;
  if (notUpToDate > 0 || withWarnings > 0) return LoadEnd::Warnings;
  return LoadEnd::Succeeded;
}

std::string EndLine(LoadEnd end) {
  switch (end) {
    case LoadEnd::Succeeded: return "Loading completed";
    case LoadEnd::Warnings: return "Loading completed with warnings";
    case LoadEnd::Errors: return "Loading completed with errors";
    case LoadEnd::Aborted: return "Loading aborted by the operator";
  }
  return {};
}

// Clears the importer's question handler and batch when the load ends.
class [[nodiscard]] ImporterLoadScope {
 public:
  explicit ImporterLoadScope(S57Importer::QuestionHandler handler) {
    if (S57ImporterInstance) S57ImporterInstance->SetQuestionHandler(std::move(handler));
  }
  ~ImporterLoadScope() {
    if (!S57ImporterInstance) return;
    S57ImporterInstance->SetQuestionHandler({});
    S57ImporterInstance->SetBatch(0, 0);
  }
  ImporterLoadScope(const ImporterLoadScope&) = delete;
  ImporterLoadScope& operator=(const ImporterLoadScope&) = delete;
};

}  // namespace

LoadResult S57LoadThread::Run() {
  const int count = static_cast<int>(cells_.size());
  Log("Loading " + std::to_string(count) + " S-57 cells into chart database " + database_);
  zeza::ICatalogueManager* manager = S57ImporterInstance ? S57ImporterInstance->Manager() : nullptr;
  if (!manager) {
    Log("Error: the S-57 importer is not initialised");
    return {};
  }
  // An installed database gets its marker before anything changes; a new
  // one as soon as the import has made it.
  std::string folder = InstalledDatabaseFolder(database_);
  std::string error;
  if (!folder.empty() && !WriteUpdateMarker(folder, database_, &error)) {
    Log("Error: the load was not started, the update marker cannot be written: " + error);
    return {};
  }
  ConnectedSink toLog(*manager, com::MakeCom<ImportLogLines>(logPath_).As<com::IUnknown>());
  ImporterLoadScope scope(ignoreErrors_ ? S57Importer::QuestionHandler()
                                        : [this](const std::string& text, int32_t allowed) {
                                            return Ask(text, allowed, zeza::CATALOGUE_SKIP);
                                          });
  // One cell at a time, so ABORT stops between cells even when it comes
  // before the importer is busy; the progress counts the whole load.
  HRESULT hr = S_OK;
  bool aborted = false, failed = false;
  int loaded = 0, refused = 0, notUpToDate = 0, withWarnings = 0;
  for (int i = 0; i < count; ++i) {
    if (StopRequested || Terminated()) {
      aborted = true;
      break;
    }
    const std::string name = std::filesystem::path(cells_[static_cast<size_t>(i)]).filename().string();
    Log("Cell " + name + " (" + std::to_string(i + 1) + " of " + std::to_string(count) + ")");
    S57ImporterInstance->SetBatch(i, count);
    hr = manager->Import(util::AnsiToUtf16(database_), {util::Utf8ToUtf16(cells_[static_cast<size_t>(i)])},
                         ignoreErrors_ ? zeza::CATALOGUE_IGNORE_ERRORS : 0);
    // E_ABORT: ABORT, or Stop answered on the error report.
    if (hr == E_ABORT) {
      aborted = true;
      break;
    }
    if (FAILED(hr)) {
      Log(HexCode("Import Error: %#08x", hr));
      failed = true;
      break;
    }
    int stored = 0, behind = 0;
    MarkOutdatedCells(*manager, stored, behind);
    if (stored == 0) {
      ++refused;
      Log("Not loaded: " + name);
    }
    loaded += stored;
    notUpToDate += behind;
    int32_t warned = 0;
    if (stored > 0 && SUCCEEDED(manager->LastImportWarnings(&warned))) withWarnings += warned;
    if (StopRequested) {
      aborted = true;
      break;
    }
  }
  Log(std::to_string(loaded) + " cells loaded" +
      (notUpToDate ? " (" + std::to_string(notUpToDate) + " not up to date)" : std::string()) +
      (withWarnings ? " (" + std::to_string(withWarnings) + " with warnings)" : std::string()) + ", " +
      std::to_string(refused) + " not loaded");
  LoadResult result;
  result.end = EndOfLoad(aborted, failed, refused, notUpToDate, withWarnings);
  if (folder.empty()) folder = InstalledDatabaseFolder(database_);
  if (folder.empty()) {
    Log(aborted ? "Nothing was loaded" : "Error: chart database " + database_ + " was not made");
    if (aborted) Log(EndLine(LoadEnd::Aborted));
    if (!aborted) result.end = LoadEnd::Errors;
    return result;
  }
  // An aborted run keeps its bar where it stopped.
  if (S63Progress && !aborted) S63Progress->SetProgress(100, 100, "", "Finalizing import...");
  hr = manager->Finalize(util::AnsiToUtf16(database_), util::Utf8ToUtf16(folder), fullFinalize_);
  if (FAILED(hr)) {
    Log(HexCode("Finalize Error: %#08x", hr));
    result.end = aborted ? LoadEnd::Aborted : LoadEnd::Errors;
    Log(EndLine(result.end));
    return result;
  }
  std::error_code ec;
  std::filesystem::remove(std::filesystem::path(folder) / kUpdateMarkerFile, ec);
  if (ec) {
    Log("Finalize Error: the update marker in " + folder + " cannot be removed: " + ec.message());
    result.end = aborted ? LoadEnd::Aborted : LoadEnd::Errors;
    Log(EndLine(result.end));
    return result;
  }
  result.finalized = true;
  if (fullFinalize_) Log("Finalization completed");
  Log(EndLine(result.end));
  return result;
}


void S57LoadThread::MarkOutdatedCells(zeza::ICatalogueManager& manager, int& stored, int& notUpToDate) {
  std::vector<std::pair<std::u16string, bool>> cells;
  if (FAILED(manager.LastImportedCells(&cells)) || cells.empty()) return;
  stored = static_cast<int>(cells.size());
  for (const auto& c : cells) notUpToDate += c.second ? 0 : 1;
  // The outdated list is read on the main thread (the chart notices, the
  // alert list, the chart library): it is changed there.
  std::vector<std::string> failed;
  Synchronize([&] {
    if (!S63ManagerInstance) return;
    for (const auto& [name, upToDate] : cells) {
      const std::string cell = util::Utf16ToAnsi(name);
      if (S63ManagerInstance->SetS57CellOutdated(database_, cell, !upToDate) < 0) failed.push_back(cell);
    }
  });
  for (const auto& cell : failed) Log("Warning: the outdated list of " + database_ + " was not written for " + cell);
}

// ---- S-63 load ---------------------------------------------------------------

namespace {

namespace s63 = zeza::s63;

std::string TodayYmd() {
  int y = 0, m = 0, d = 0;
  util::DecodeDate(util::Date(), y, m, d);
  char text[16];
  std::snprintf(text, sizeof text, "%04d%02d%02d", y, m, d);
  return text;
}

// Copies encrypted cell files with their signature files into the cell's
// kept folder of the database (encrypted as on the medium), so that update
// media later apply to them. The names copied, or the reason of a failure.
util::Result<std::vector<std::string>> KeepEncryptedFiles(const std::string& storeFolder, const std::string& cell,
                                                          const std::vector<std::string>& files) {
  const std::string kept = zeza::KeptCellFolder(storeFolder, cell);
  if (!util::ForceFolders(kept)) return util::MakeError(kept + " cannot be made");
  std::vector<std::string> written;
  for (const auto& f : files) {
    const std::string name = util::FileNameOf(f);
    std::vector<std::pair<std::string, std::string>> pairs{{f, name}};
    if (auto sig = util::FindPathNoCase(util::ParentFolder(f) + "/" + s63::SignatureFileName(name)))
      pairs.emplace_back(*sig, s63::SignatureFileName(name));
    for (const auto& [from, to] : pairs) {
      std::string bytes;
      if (!util::ReadFileString(from, bytes).ok()) return util::MakeError(from + " cannot be read");
      if (auto r = util::WriteFileAtomic(kept + "/" + to, bytes); !r.ok())
        return util::MakeError(kept + "/" + to + ": " + r.message);
      written.push_back(kept + "/" + to);
    }
  }
  return written;
}

S57_VerifyData VerifyDataOf(const zeza::S57ImportReport& report, const S63_Cell* base) {
  S57_VerifyData v;
  v.Edition = report.edition;
  v.Update = report.update;
  v.BaseEdition = report.edition;
  v.BaseUpdate = 0;
  if (base && !base->IssueDateNotGiven) v.IssueDate = base->IssueDate;
  if (base && !base->UpdateApplicationDateNotGiven) v.UpdateApplicationDate = base->UpdateApplicationDate;
  return v;
}

}  // namespace

S63LoadThread::S63LoadThread(std::string logPath, std::string s63sysFolder, std::string database,
                             std::vector<S63_CD> media, bool ignoreErrors, bool fullFinalize, LoadThreadSteps steps,
                             std::function<void(const S63LoadOutcome&)> done)
    : ChartLoadThread("S63LoadThread", "Critical Error: Unhandled exception occurred during chart loading!",
                      std::move(logPath), std::move(steps)),
      s63sys_(std::move(s63sysFolder)),
      media_(std::move(media)),
      ignoreErrors_(ignoreErrors),
      fullFinalize_(fullFinalize),
      done_(std::move(done)) {
  outcome_.database = std::move(database);
  outcome_.mediumLoaded.assign(media_.size(), false);
}

S63LoadThread::~S63LoadThread() {
  Terminate();
  WaitFor();
}

void S63LoadThread::Finished() {
  if (done_) Synchronize([&] { done_(outcome_); });
}

LoadResult S63LoadThread::Run() {
  const std::string& database = outcome_.database;
  zeza::ICatalogueManager* manager = S57ImporterInstance ? S57ImporterInstance->Manager() : nullptr;
  if (!manager) {
    Log("Error: the S-57 importer is not initialised");
    return {};
  }
  for (const auto& m : media_) {
    for (const auto& [name, c] : m.Cells)
      if (c.IsBase() || !m.Cells.count(c.CellName() + ".000")) ++total_;
  }
  bool made = false;
  auto opened = zeza::OpenDatabaseStore(database, true, &made);
  if (!opened) {
    Log("Error: chart database " + database + ": " + opened.error());
    return {};
  }
  std::shared_ptr<zeza::ChartStore> store = std::move(opened).value();
  const std::string folder = store->folder();
  if (made) Log("Chart database " + database + " created");
  std::string error;
  if (!WriteUpdateMarker(folder, database, &error)) {
    Log("Error: the load was not started, the update marker cannot be written: " + error);
    return {};
  }
  auto stopped = [&] { return StopRequested || stopAnswered_ || Terminated(); };
  for (size_t i = 0; i < media_.size() && !stopped(); ++i) {
    const int before = outcome_.loaded;
    LoadMedium(media_[i], *store);
    outcome_.mediumLoaded[i] = outcome_.loaded > before && !StopRequested && !stopAnswered_;
  }
  outcome_.aborted = StopRequested || stopAnswered_;
  Log(std::to_string(outcome_.loaded) + " cells loaded" +
      (outcome_.notUpToDate ? " (" + std::to_string(outcome_.notUpToDate) + " not up to date)" : std::string()) +
      (outcome_.withWarnings ? " (" + std::to_string(outcome_.withWarnings) + " with warnings)" : std::string()) +
      ", " + std::to_string(outcome_.refused) + " refused, " + std::to_string(outcome_.skipped) + " skipped");
  store.reset();
  LoadResult result;
  result.end = EndOfLoad(outcome_.aborted, false, outcome_.refused + outcome_.declined, outcome_.notUpToDate,
                         outcome_.withWarnings);

  if (S63Progress && !outcome_.aborted) S63Progress->SetProgress(100, 100, "", "Finalizing import...");
  HRESULT hr = manager->Finalize(util::AnsiToUtf16(database), util::Utf8ToUtf16(folder), fullFinalize_);
  if (FAILED(hr)) {
    Log(HexCode("Finalize Error: %#08x", hr));
    if (result.end != LoadEnd::Aborted) result.end = LoadEnd::Errors;
    Log(EndLine(result.end));
    return result;
  }
  std::error_code ec;
  std::filesystem::remove(std::filesystem::path(folder) / kUpdateMarkerFile, ec);
  if (ec) {
    Log("Finalize Error: the update marker in " + folder + " cannot be removed: " + ec.message());
    if (result.end != LoadEnd::Aborted) result.end = LoadEnd::Errors;
    Log(EndLine(result.end));
    return result;
  }
  outcome_.finalized = result.finalized = true;
  if (fullFinalize_) Log("Finalization completed");
  Log(EndLine(result.end));
  return result;
}

void S63LoadThread::Step(const std::string& cell) {
  ++index_;
  const std::string of = " (" + std::to_string(index_) + " of " + std::to_string(total_) + ")";
  if (S63Progress) S63Progress->SetProgress(index_ - 1, std::max(total_, 1), "", "Loading " + cell + of);
  Log("Cell " + cell + of);
}

void S63LoadThread::Refuse(const std::string& text) {
  ++outcome_.refused;
  Log("Refused: " + text);
}

void S63LoadThread::RefuseVerified(const std::string& cell, const std::string& text) {
  Refuse(text);
  if (ignoreErrors_) return;
  if (Ask("The cell " + cell + " failed verification:\n" + text,
          (1 << zeza::CATALOGUE_SKIP) | (1 << zeza::CATALOGUE_STOP), zeza::CATALOGUE_SKIP) == zeza::CATALOGUE_STOP)
    stopAnswered_ = true;
}

int32_t S63LoadThread::Confirm(const std::string& cell, const zeza::S57ImportReport& report) {
  const int32_t all = (1 << zeza::CATALOGUE_CONTINUE) | (1 << zeza::CATALOGUE_SKIP) | (1 << zeza::CATALOGUE_STOP);
  if (report.updateRefused) {
    const int32_t a = Ask("The cell " + cell + " cannot be brought up to date:\n" +
                              zeza::S57UpdateRefusalText(*report.updateRefused) + "\nImport it at update " +
                              std::to_string(report.update) + "?",
                          all, zeza::CATALOGUE_CONTINUE);
    if (a != zeza::CATALOGUE_CONTINUE) return a;
  }
  const size_t warnings = report.messages.size() - (report.updateRefused ? 1 : 0);
  if (warnings > 0) {
    std::string text = "The cell " + cell + " has " + std::to_string(warnings) + " warnings. Import it?";
    for (size_t i = 0; i < warnings && i < 20; ++i) text += "\n" + report.messages[i];
    return Ask(text, all, zeza::CATALOGUE_CONTINUE);
  }
  return zeza::CATALOGUE_CONTINUE;
}

void S63LoadThread::LoadMedium(const S63_CD& medium, zeza::ChartStore& store) {
  Log("Loading S-63 exchange set: " + medium.ProducerText() + " " + medium.KindText + ", issue " + medium.Issue +
      ", " + medium.CellCountText());
  Log("Source " + medium.Folder + ", chart database " + outcome_.database);
  auto refuseAll = [&](const std::string& why) {
    Log("Error: the medium " + medium.Folder + " was not loaded: " + why);
    for (const auto& [name, c] : medium.Cells)
      if (c.IsBase() || !medium.Cells.count(c.CellName() + ".000")) ++outcome_.refused;
  };
  std::vector<std::string> warnings;
  auto station = s63::LoadS63Station(s63sys_, medium.Folder, TodayYmd(), &warnings);
  for (const auto& w : warnings) Log("Warning: permit file " + w);
  if (!station) return refuseAll(station.error());
  // The signatures are checked under the certificate that confirmed the
  // medium's keys at its analysis; without one every cell is refused (SSE 05).
  station->sa.reset();
  if (!medium.SignerCertificate.empty()) {
    auto c = s63::Certificate::ReadFile(medium.SignerCertificate);
    if (!c) return refuseAll(medium.SignerCertificate + ": " + c.error());
    station->sa = std::move(c).value();
    Log("Signatures checked under the certificate " + medium.SignerName);
  }
  auto catalogue = zeza::ReadCatalogue031(medium.ExchangeSetFolder);
  if (!catalogue) return refuseAll("CATALOG.031: " + catalogue.error());

  // Base cells with the updates beside them, and updates of cells whose
  // base the database keeps.
  std::vector<const S63_Cell*> bases;
  std::map<std::string, std::vector<const S63_Cell*>> updatesOnly;
  for (const auto& [name, c] : medium.Cells) {
    const bool baseHere = medium.Cells.count(c.CellName() + ".000") > 0;
    if (c.Skip) {
      if (c.IsBase() || !baseHere) ++outcome_.skipped;
    } else if (c.IsBase()) {
      bases.push_back(&c);
    } else if (!baseHere) {
      updatesOnly[c.CellName()].push_back(&c);
    }
  }
  const std::string verifier = zeza::RegisteredCellVerifier().value_or("");
  const std::string folder = store.folder();
  for (const S63_Cell* c : bases) {
    if (StopRequested || stopAnswered_ || Terminated()) return;
    Step(c->CellName());
    if (c->Path.empty()) {
      Refuse(c->FileName + ": " + s63::SseText(s63::Sse16CrcIncorrect) + " (not on the medium)");
      continue;
    }
    int32_t answer = zeza::CATALOGUE_CONTINUE;
    s63::S63CellAccept accept;
    if (!ignoreErrors_)
      accept = [&](const zeza::S57ImportReport& report) {
        answer = Confirm(c->CellName(), report);
        return answer == zeza::CATALOGUE_CONTINUE;
      };
    auto r = s63::ImportS63Cell(store, *station, c->Path, verifier, {}, &*catalogue, accept);
    if (r.declined) {
      ++outcome_.skipped;
      ++outcome_.declined;
      Log("Skipped: " + c->CellName() + " was not loaded (the operator's answer)");
      if (answer == zeza::CATALOGUE_STOP) stopAnswered_ = true;
      continue;
    }
    if (r.verifierRefused) {
      RefuseVerified(c->CellName(), r.text);
      continue;
    }
    if (r.sse != s63::SseOk || !r.imported) {
      Refuse(r.text);
      continue;
    }
    ++outcome_.loaded;
    outcome_.imported[c->CellName()] = VerifyDataOf(r.report, c);
    Log(c->CellName() + ": edition " + std::to_string(r.report.edition) + " update " +
        std::to_string(r.report.update) + ", " + std::to_string(r.report.objectCount) + " objects");
    LogNotUpToDate(c->CellName(), r.report);
    // The files applied are kept; a refused update can come again.
    std::vector<std::string> files{c->Path};
    for (const auto& [name, u] : medium.Cells)
      if (!u.IsBase() && u.CellName() == c->CellName() && !u.Path.empty() && u.Update <= r.report.update)
        files.push_back(u.Path);
    if (auto kept = KeepEncryptedFiles(folder, c->CellName(), files); !kept)
      Log("Warning: " + c->CellName() + ": sources not kept, later updates need the base again: " + kept.error());
  }
  for (const auto& [cell, updates] : updatesOnly) {
    if (StopRequested || stopAnswered_ || Terminated()) return;
    Step(cell);
    ApplyUpdates(cell, updates, *catalogue, *station, store, verifier);
  }
}

void S63LoadThread::ApplyUpdates(const std::string& cell, const std::vector<const S63_Cell*>& updates,
                                 const zeza::ExchangeCatalogue& catalogue, const s63::S63Station& station,
                                 zeza::ChartStore& store, const std::string& verifier) {
  const std::string keptBase = zeza::KeptCellFolder(store.folder(), cell) + "/" + cell + ".000";
  auto base = util::FindPathNoCase(keptBase);
  if (!base) return Refuse(cell + ": the base cell is not installed in " + outcome_.database);
  // The updates up to the first one whose CRC fails; that one and those
  // after it are not applied.
  std::vector<std::string> files;
  std::optional<zeza::S57UpdateRefusal> crcRefused;
  for (size_t i = 0; i < updates.size(); ++i) {
    const S63_Cell* u = updates[i];
    const zeza::CatalogueEntry* e = catalogue.FindByBaseName(u->FileName);
    if (!u->Path.empty() && e && e->CrcMatches()) {
      files.push_back(u->Path);
      continue;
    }
    zeza::S57UpdateRefusal refusal;
    refusal.file = u->FileName;
    refusal.number = static_cast<uint16_t>(std::max(u->Update, 0));
    refusal.reason = s63::SseText(s63::Sse16CrcIncorrect);
    for (size_t j = i + 1; j < updates.size(); ++j) refusal.notApplied.push_back(updates[j]->FileName);
    crcRefused = std::move(refusal);
    break;
  }
  if (files.empty())
    return Refuse(crcRefused->file + ": " + crcRefused->reason + "; " + cell + " stays as installed in " +
                  outcome_.database);
  auto kept = KeepEncryptedFiles(store.folder(), cell, files);
  if (!kept) return Refuse(cell + ": the update files cannot be kept: " + kept.error());
  int32_t answer = zeza::CATALOGUE_CONTINUE;
  s63::S63CellAccept accept;
  if (!ignoreErrors_)
    accept = [&](const zeza::S57ImportReport& report) {
      zeza::S57ImportReport asked = report;
      if (crcRefused && !asked.updateRefused) {
        asked.updateRefused = crcRefused;
        asked.updateRefused->stayedAt = asked.update;
        asked.messages.push_back(zeza::S57UpdateRefusalText(*asked.updateRefused));
      }
      answer = Confirm(cell, asked);
      return answer == zeza::CATALOGUE_CONTINUE;
    };
  auto r = s63::ImportS63Cell(store, station, *base, verifier, {}, nullptr, accept);
  if (r.sse != s63::SseOk || !r.imported) {
    std::error_code ec;
    for (const auto& f : *kept) std::filesystem::remove(f, ec);  // the database keeps what it had
    if (r.declined) {
      ++outcome_.skipped;
      ++outcome_.declined;
      Log("Skipped: " + cell + " was not updated (the operator's answer)");
      if (answer == zeza::CATALOGUE_STOP) stopAnswered_ = true;
      return;
    }
    if (r.verifierRefused) return RefuseVerified(cell, r.text);
    return Refuse(r.text);
  }
  if (crcRefused && !r.report.updateRefused) {
    crcRefused->stayedAt = r.report.update;
    r.report.messages.push_back(zeza::S57UpdateRefusalText(*crcRefused));
    r.report.updateRefused = std::move(crcRefused);
  }
  // The kept sources hold what was applied; a refused update can come again.
  std::error_code ec;
  for (const auto& f : *kept) {
    const std::string name = util::FileNameOf(f);
    const size_t dot = name.rfind('.');
    const int number = dot == std::string::npos ? 0 : std::atoi(name.c_str() + dot + 1);
    if (number > r.report.update) std::filesystem::remove(f, ec);
  }
  ++outcome_.loaded;
  outcome_.imported[cell] = VerifyDataOf(r.report, nullptr);
  Log(cell + ": updated to update " + std::to_string(r.report.update));
  LogNotUpToDate(cell, r.report);
}

void S63LoadThread::LogNotUpToDate(const std::string& cell, const zeza::S57ImportReport& report) {
  const size_t warnings = report.messages.size() - (report.updateRefused ? 1 : 0);
  if (warnings > 0) {
    ++outcome_.withWarnings;
    Log("Warning: " + cell + ": " + std::to_string(warnings) + " records or values passed over");
    for (size_t i = 0; i < warnings; ++i) Log("Warning: " + cell + ": " + report.messages[i]);
  }
  if (!report.updateRefused) return;
  ++outcome_.notUpToDate;
  // The refusal names the update file it is about.
  Log("Warning: " + report.updateRefused->file + ": " + cell + " is not up to date: " +
      zeza::S57UpdateRefusalText(*report.updateRefused));
}

}  // namespace kovren

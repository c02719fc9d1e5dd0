#include "charts/ChartLoadThreads.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "chartview/MapManager.h"
#include "charts/LoaderFlags.h"
#include "charts/S57Importer.h"
#include "charts/S63ProgressData.h"
#include "platform/util/DateTime.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/FileIo.h"
#include "platform/util/Text.h"
#include "platform/zeza/GeoDatabaseEnumerator.h"

namespace kovren {

namespace {

std::string HexCode(const char* pattern, long code) {
  char text[128];
  std::snprintf(text, sizeof text, pattern, static_cast<unsigned>(code));
  return text;
}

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

FinalizeDBThread::FinalizeDBThread(std::string logPath, std::string folder, std::string database,
                                   LoadThreadSteps steps)
    : logPath_(std::move(logPath)),
      folder_(std::move(folder)),
      database_(std::move(database)),
      steps_(std::move(steps)) {}

FinalizeDBThread::~FinalizeDBThread() {
  Terminate();
  WaitFor();
}

void FinalizeDBThread::Log(const std::string& line) {
  if (S63Progress) S63Progress->AddLogMessage(line);
  if (!AppendImportLog(logPath_, line))
    util::OutputDebugString("<FinalizeDBThread> cannot append to the import log " + logPath_);
}

void FinalizeDBThread::Execute() {
  LoaderBusy = true;
  StopRequested = false;
  if (steps_.start) Synchronize(steps_.start);
  bool ok = false;
  try {
    ok = Run();
  } catch (...) {
    Log("Critical Error: Unhandled exception occurred during finalization process!");
  }
  LoaderBusy = false;
  if (steps_.end) Synchronize([&] { steps_.end(ok); });
}

bool FinalizeDBThread::Run() {
  Log("Starting full finalization of database " + database_);
  zeza::ICatalogueManager* manager = S57ImporterInstance ? S57ImporterInstance->Manager() : nullptr;
  if (!manager) {
    Log("S-57 Components error while preparing for finalization: the S-57 importer is not initialised");
    return false;
  }
  HRESULT hr = manager->PrepareFinalization();
  if (FAILED(hr)) {
    Log(HexCode("S-57 Components error while preparing for finalization: %#08x", hr));
    return false;
  }
  Log("Finalizing import...");
  if (S63Progress)
    S63Progress->SetProgress(100, 100, "This may take up to an hour. Please wait.", "Finalizing import...");
  if (steps_.finalizing) Synchronize(steps_.finalizing);
  bool ok = false;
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
        ok = true;
    }
  } catch (...) {
    Log("Error: Exception occurred while finalizing!");
  }
  Log("Finalization completed");
  return ok;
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
    : logPath_(std::move(logPath)),
      database_(std::move(database)),
      cells_(std::move(cells)),
      ignoreErrors_(ignoreErrors),
      fullFinalize_(fullFinalize),
      steps_(std::move(steps)) {}

S57LoadThread::~S57LoadThread() {
  Terminate();
  WaitFor();
}

void S57LoadThread::Log(const std::string& line) {
  if (S63Progress) S63Progress->AddLogMessage(line);
  if (!AppendImportLog(logPath_, line))
    util::OutputDebugString("<S57LoadThread> cannot append to the import log " + logPath_);
}

void S57LoadThread::Execute() {
  LoaderBusy = true;
  StopRequested = false;
  if (steps_.start) Synchronize(steps_.start);
  bool ok = false;
  try {
    ok = Run();
  } catch (...) {
    Log("Critical Error: Unhandled exception occurred during chart loading!");
  }
  LoaderBusy = false;
  if (steps_.end) Synchronize([&] { steps_.end(ok); });
}

bool S57LoadThread::Run() {
  Log("Loading " + std::to_string(cells_.size()) + " S-57 cells into chart database " + database_);
  zeza::ICatalogueManager* manager = S57ImporterInstance ? S57ImporterInstance->Manager() : nullptr;
  if (!manager) {
    Log("Error: the S-57 importer is not initialised");
    return false;
  }
  // An installed database gets its marker before anything changes; a new
  // one as soon as the import has made it.
  std::string folder = InstalledDatabaseFolder(database_);
  std::string error;
  if (!folder.empty() && !WriteUpdateMarker(folder, database_, &error)) {
    Log("Error: the load was not started, the update marker cannot be written: " + error);
    return false;
  }
  // One cell at a time, so ABORT stops between cells even when it comes
  // before the importer is busy.
  HRESULT hr = S_OK;
  bool aborted = false;
  for (size_t i = 0; i < cells_.size(); ++i) {
    if (StopRequested || Terminated()) {
      aborted = true;
      break;
    }
    Log("Cell " + std::filesystem::path(cells_[i]).filename().string() + " (" + std::to_string(i + 1) +
        " of " + std::to_string(cells_.size()) + ")");
    hr = manager->Import(util::AnsiToUtf16(database_), {util::Utf8ToUtf16(cells_[i])},
                         ignoreErrors_ ? zeza::CATALOGUE_IGNORE_ERRORS : 0);
    if (hr == E_ABORT || StopRequested) {
      aborted = true;
      break;
    }
    if (FAILED(hr)) {
      Log(HexCode("Import Error: %#08x", hr));
      break;
    }
  }
  if (aborted) Log("Loading aborted by the operator");
  if (folder.empty()) folder = InstalledDatabaseFolder(database_);
  if (folder.empty()) {
    Log(aborted ? "Nothing was loaded" : "Error: chart database " + database_ + " was not made");
    return false;
  }
  if (S63Progress) S63Progress->SetProgress(100, 100, "", "Finalizing import...");
  hr = manager->Finalize(util::AnsiToUtf16(database_), util::Utf8ToUtf16(folder), fullFinalize_);
  if (FAILED(hr)) {
    Log(HexCode("Finalize Error: %#08x", hr));
    return false;
  }
  std::error_code ec;
  std::filesystem::remove(std::filesystem::path(folder) / kUpdateMarkerFile, ec);
  if (ec) {
    Log("Finalize Error: the update marker in " + folder + " cannot be removed: " + ec.message());
    return false;
  }
  Log(fullFinalize_ ? "Finalization completed" : "Loading completed");
  return SUCCEEDED(hr);
}

}  // namespace kovren

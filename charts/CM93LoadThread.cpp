#include "charts/CM93LoadThread.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "charts/LoaderFlags.h"
#include "charts/S63ProgressData.h"
#include "charts/SetupManager.h"
#include "platform/util/DateTime.h"
#include "platform/util/DebugOutput.h"

namespace kovren {

namespace {

constexpr CM93ResultText kSignatureTexts[] = {
    {1, "An unknown error occurred during the signature check of the chart database."},
    {3, "The directory name for the chart database is invalid (Path error)."},
    {7, "An unknown Windows error occurred during the chart database signature check process (Windows error)."},
    {9, "Signature check of the chart database failed, and it can not be loaded."},
    {10, "Signature check of the chart database cannot be performed."},
    {-1, "Chart database signature is ok."},
};

constexpr CM93ResultText kInstallTexts[] = {
    {1, "An unknown error occurred during the installation of the chart database."},
    {2, "There is not enough free disk space on the harddisk to install this chart Database."},
    {3, "The directory name the chart database was to be installed from is invalid (Path error)."},
    {4, "An error in the registry information for the chart database prevented the database from being installed "
        "(Registry error)."},
    {5, "An error in the chart database on cd-rom prevented the database from being installed (DB file missing or "
        "corrupted)."},
    {6, "A windows file system error occurred during the chart database installation process (Filesystem error)."},
    {7, "An unknown Windows error occurred during the chart database installation process (Windows error)."},
    {-1, "The chart database has been successfully installed."},
};

constexpr CM93ResultText kUpdateTexts[] = {
    {1, "An unknown error occurred while updating the chart database."},
    {2, "There is not enough free disk space on the harddisk to update this chart database."},
    {3, "The directory name the chart database was to be updated from is invalid (Path error)."},
    {4, "An error in the registry information for the chart database prevented the database from being updated "
        "(Registry error)."},
    {5, "An error in the chart database on cd-rom prevented the database from being updated (DB file missing or "
        "corrupted)."},
    {6, "A windows file system error occurred during the chart database update process (Filesystem error)."},
    {7, "An unknown Windows error occurred during the chart database update process (Windows error)."},
    {-1, "The chart database has been successfully updated."},
};

constexpr CM93ResultText kRemoveTexts[] = {
    {1, "An unknown error occurred while attempting to remove the chart database."},
    {4, "An error in the registry information for the chart database prevented the database from being removed "
        "(Registry error)."},
    {6, "A windows file system error occurred during the chart database removal process (Filesystem error)."},
    {7, "An unknown Windows error occurred during the chart database removal process (Windows error)."},
    {-1, "The chart database has been successfully removed."},
};

template <size_t N>
const char* Cm93TextOf(const CM93ResultText (&table)[N], int code) {
  for (const auto& row : table)
    if (row.code == code) return row.text;
  return table[N - 1].text;
}

constexpr const char* kCm93Failure = "Critical Error: Unhandled exception occurred during loading process!";

}  // namespace

const char* CM93SignatureText(int code) { return Cm93TextOf(kSignatureTexts, code); }
const char* CM93InstallText(int code) { return Cm93TextOf(kInstallTexts, code); }
const char* CM93UpdateText(int code) { return Cm93TextOf(kUpdateTexts, code); }
const char* CM93RemoveText(int code) { return Cm93TextOf(kRemoveTexts, code); }

CM93LoadThread::CM93LoadThread(std::string logPath, int operation, CM93LoadSteps steps)
    : logPath_(std::move(logPath)), operation_(operation), steps_(std::move(steps)) {}

CM93LoadThread::~CM93LoadThread() {
  Terminate();
  WaitFor();
}

void CM93LoadThread::WriteLogLine(const std::string& logPath, const std::string& text, bool stamped, bool indented) {
  try {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(logPath).parent_path(), ec);
    std::ofstream out(logPath, std::ios::app | std::ios::binary);
    if (!out) return;
    std::string line = text;
    if (stamped) {
      int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
      const double now = util::Now();
      util::DecodeDate(now, y, mo, d);
      util::DecodeTime(now, h, mi, s, ms);
      char stamp[32];
      std::snprintf(stamp, sizeof stamp, "%02d.%02d.%02d %02d:%02d ", d, mo, y % 100, h, mi);
      line = stamp + text;
    } else if (indented) {
      line = std::string(sizeof "dd.mm.yy hh:nn " - 1, ' ') + text;
    }
    out << line << "\r\n";
  } catch (...) {
  }
}

void CM93LoadThread::Report(const std::string& text, bool stamp, bool keep) {
  if (S63Progress) S63Progress->AddLogMessage(text, stamp, false, keep);
}

void CM93LoadThread::BeginPhase(const std::string& title) {
  if (SetupManagerInstance) SetupManagerInstance->OperationTitle = title;
  if (steps_.start) Synchronize(steps_.start);
  Report(title, false, false);
  WriteLogLine(logPath_, title, true, false);
}

void CM93LoadThread::ReportResult(const std::string& text) {
  Report(text, false, true);
  WriteLogLine(logPath_, text, true, false);
}

bool CM93LoadThread::CheckSignature(bool& unverified, bool& stopped) {
  SetupManager& m = *SetupManagerInstance;
  const std::string name = m.DatabaseName + "(" + std::to_string(m.Issue) + ")";
  BeginPhase("Checking " + name + " signature");
  Report("The signature of the new chart database is being checked. This operation may take a few minutes, please "
         "wait.",
         false, true);
  const int r = m.CheckSignature();
  ReportResult(CM93SignatureText(r));
  if (r == 10) {
    bool yes = false;
    if (steps_.askContinue) Synchronize([&] { yes = steps_.askContinue(operation_ == kInstall); });
    ReportResult(yes ? "(operation continued by user)" : "(operation stopped by user)");
    unverified = yes;
    stopped = !yes;
    return yes;
  }
  return r == 0;
}

LoadEnd CM93LoadThread::Run() {
  SetupManager& m = *SetupManagerInstance;
  bool unverified = false, stopped = false;
  if (operation_ != kInstall && operation_ != kUpdate) return LoadEnd::Errors;
  if (!CheckSignature(unverified, stopped)) return stopped ? LoadEnd::Aborted : LoadEnd::Errors;
  const bool install = operation_ == kInstall;
  if (install) {
    BeginPhase("Installing " + m.DatabaseName + "(" + std::to_string(m.Issue) + ")");
    Report("The chart Database is being copied to harddisk and registered. This operation may take a few minutes, "
           "please wait.",
           false, true);
  } else {
    BeginPhase("Updating " + m.DatabaseName + " to " + std::to_string(m.Issue));
    Report("The chart database is being updated to the new edition. This operation may take a few minutes, please "
           "wait.",
           false, true);
  }
  const int r = install ? m.InstallDatabase() : m.UpdateDatabase();
  ReportResult(install ? CM93InstallText(r) : CM93UpdateText(r));
  if (r != 0) return LoadEnd::Errors;
  // Loaded, but without a signature that could be checked.
  return unverified ? LoadEnd::Warnings : LoadEnd::Succeeded;
}

void CM93LoadThread::Execute() {
  LoadEnd end = LoadEnd::Errors;
  if (SetupManagerInstance) {
    LoaderBusy = true;
    StopRequested = false;
    try {
      end = Run();
    } catch (const std::exception& e) {
      util::OutputDebugString(std::string("<CM93LoadThread> ") + e.what());
      ReportResult(kCm93Failure);
      end = LoadEnd::Errors;
    } catch (...) {
      ReportResult(kCm93Failure);
      end = LoadEnd::Errors;
    }
  }
  for (int i = 0; i < 3; ++i) WriteLogLine(logPath_, "", false, false);
  if (steps_.finished) Synchronize([&] { steps_.finished(end); });
  LoaderBusy = false;
}

}  // namespace kovren

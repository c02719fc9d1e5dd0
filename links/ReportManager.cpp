/*
 * Runs external report generators for a route or chart report and hands their pages back.
 * PrepareData writes the generator's input files; Display, Print and SavePdf then queue a command
 * for a worker thread, which starts the program, waits for it and publishes the outcome. Manager
 * and worker meet in one Shared record under one lock, where ready tells whose turn it is: Queue
 * clears it and the worker sets it again with the result. Callers learn the outcome through
 * TakeEvent, GetErrorMessage and GetPage. Queue does not call PrepareData, so the data must be
 * prepared first.
 */
#include "links/ReportManager.h"

#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <system_error>
#include <thread>
#include <cstring>
#include <vector>

#include "links/ReportData.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/Event.h"
#include "platform/util/MainThread.h"
#include "platform/util/Paths.h"
#include "platform/util/Text.h"
#include "platform/util/Thread.h"
#include "platform/vcl/Exceptions.h"
#include "platform/vcl/TMetafile.h"
#include "platform/win/Process.h"
#include "routes/RouteTypes.h"
#include "shell/Settings.h"

namespace kovren {

namespace fs = std::filesystem;

// The entries are positional and follow the field order of ReportKind. Texts holding %s or %d go
// to util::Format as format strings with one argument of that type, so a changed text must keep
// its conversion. The null second data file means there is none: DataFilePath(1) gives an empty
// string and ClearFiles passes over it.
const ReportKind kRouteReportKind = {
    "Temp\\Route",
    {"route.rpd", nullptr},
    "KovReportRoute.exe",
    "KovReportRoute_error.txt",
    "Timeout waiting for route report worker thread.",
    "Route report worker thread not running",
    "Metafile pointer provided to route reporter GetPage is NULL.",
    "KovReportRoute.exe is missing.",
    "Failed to launch route report generator.\nReason: %s",
    "Failed to launch route report generator.",
    "Exception when generating route report.",
    "Route report generator failed.\nReason: %s",
    "Route report generator failed with unknown error.",
    "Failed to get route report generator exit code.",
    "Failed to get route report generator exit code (2).",
    "Route report generator failed with exit code %d",
    "Failed to delete route report generator error report.",
};

const ReportKind kChartsReportKind = {
    "Temp\\Charts",
    {"config.chd", "route.chd"},
    "KovReportCharts.exe",
    "KovReportCharts_error.txt",
    "Timeout waiting for charts report worker thread.",
    "Charts report worker thread not running",
    "Metafile pointer provided to charts reporter GetPage is NULL.",
    "KovReportCharts.exe is missing.",
    "Failed to launch charts report generator.\nReason: %s",
    "Failed to launch charts report generator.",
    "Exception when generating chart report.",
    "Charts report generator failed.\nReason: %s",
    "Charts report generator failed with unknown error.",
    "Failed to get charts report generator exit code.",
    "Failed to get charts report generator exit code (2).",
    "Charts report generator failed with exit code %d",
    "Failed to delete charts report generator error report.",
};

// Called from WaitReady, on the main thread and with the lock not held by it.
std::function<void()> TReportManager::ServeWhileWaiting;
// Asked from the worker as well as from a waiting caller, so the function must stand being called
// on either thread.
std::function<bool()> TReportManager::ProgramEnding;
// Compared with the sum of the 100 ms sleeps, so time spent in ServeWhileWaiting does not count.
// At 60000 the wait gives up after the 601st sleep.
int TReportManager::WaitLimitMs = 60000;

// What the manager and its worker share; it lives while either holds it.
struct TReportManager::Shared {
  // Recursive because members that hold it call others that take it again, such as GetPage calling
  // SetError and Queue calling ClearFiles; a plain mutex would lock up there.
  mutable std::recursive_mutex lock;
  int command = kReportNoCommand;
  // Black, 0xFFFFFF and 0xF0F0F0, the same values as the defaults of ReportColours.
  int textColor = 0, windowColor = 16777215, faceColor = 15790320;
  std::string pdfFileName;
  // True at the start so that the first Queue need not wait; false from Queue until the worker has
  // published the result.
  bool ready = true;
  int pageCount = 0;
  std::string errorMessage;
  int event = kReportNoEvent;
  bool detached = false;  // the manager is gone
  // Execute resets this by hand after a wake-up.
  util::Event wake{true, false};
};

namespace {

// The error file's first line; lines past this length are cut (the file is
// another program's output).
constexpr size_t kErrorLineLimit = 1024;

// A page file's name: page*.emf in any letter case.
bool IsPageFileName(std::string name) {
  // The cast matters: tolower is undefined for a negative char, which an 8-bit file name can
  // contain.
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // The length check keeps prefix and suffix from overlapping; "page.emf" is the shortest name
  // accepted.
  return name.size() >= 8 && name.compare(0, 4, "page") == 0 && name.compare(name.size() - 4, 4, ".emf") == 0;
}

// An unset hook counts as a program that goes on running.
bool Ending() { return TReportManager::ProgramEnding && TReportManager::ProgramEnding(); }

// hasLine becomes true as soon as one byte is read, so a file holding just a line break has a
// line, though an empty one, while a file of no bytes has none. ReadOutcome tells the two apart.
std::string FirstLine(const std::string& path, bool* hasLine) {
  std::ifstream in(path, std::ios::binary);
  std::string line;
  *hasLine = false;
  char c;
  while (in.get(c)) {
    *hasLine = true;
    if (c == '\n') break;
    // Characters past the limit are read but not stored, so a huge line costs no memory.
    if (line.size() < kErrorLineLimit) line.push_back(c);
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

// The worker shares ownership of Shared, so it can finish its run after the manager is gone.
class TReportThread : public util::TThread {
 public:
  TReportThread(std::shared_ptr<TReportManager::Shared> shared, const ReportKind& kind, std::string folder)
      : shared_(std::move(shared)), kind_(kind), folder_(std::move(folder)) {
    // The thread object frees itself when Execute returns, which is why the manager keeps no
    // pointer to it.
    FreeOnTerminate = true;
  }

 protected:
  void Execute() override;

 private:
  // The worker's own copy of a command and its result, so that the lock is free while the
  // generator runs and the getters do not block.
  struct Run {
    int command = 0, text = 0, window = 0, face = 0, pageCount = 0;
    std::string pdf, message;
    bool failed = false;
  };
  bool Take(Run& run);
  void Generate(Run& run);
  void ReadOutcome(Run& run, int exitCode);
  std::vector<std::string> Arguments(const Run& run) const;

  std::shared_ptr<TReportManager::Shared> shared_;
  // Held by reference: the kind must outlive the worker, which can itself outlive the manager. The
  // two constants above do.
  const ReportKind& kind_;
  std::string folder_;
};

void TReportThread::Execute() {
  while (!Terminated()) {
    // Waits in 100 ms steps so that Terminated is noticed even when no wake-up comes.
    while (shared_->wake.WaitFor(100) != util::WAIT_OBJECT_0)
      if (Terminated()) return;
    // Reset comes before Take. The destructor sets detached before it signals, so a wake-up used
    // up here still finds the flag there.
    shared_->wake.Reset();
    if (Terminated()) return;
    Run run;
    if (!Take(run)) return;
    if (!run.failed) Generate(run);
    if (Terminated()) return;
    // Stays in force when the run failed and also for an unknown command, where Generate returns
    // without starting anything and the default case supplies the text.
    int event = kReportError;
    if (!run.failed) {
      switch (run.command) {
        case kReportScreen: {
          int pages = 0;
          std::error_code ec;
          const fs::path pageFolder = util::ProgramPath(std::string(kind_.dataFolder) + "\\Screen");
          // The page count comes from the files found, not from the generator. A folder that
          // cannot be opened counts as 0 pages.
          for (fs::directory_iterator it(pageFolder, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            if (!it->is_directory() && IsPageFileName(name)) ++pages;
          }
          run.pageCount = pages;
          event = kReportDisplay;
          break;
        }
        case kReportPrint: event = kReportPrintComplete; break;
        case kReportPdf: event = kReportPdfSaved; break;
        default: run.message = "Unknown command specified to report generator."; break;
      }
    }
    // Count, message, event and ready change under one lock, so a caller that sees ready also sees
    // the matching result. Nothing is published once the manager is gone.
    std::lock_guard<std::recursive_mutex> g(shared_->lock);
    if (shared_->detached) return;
    shared_->pageCount = run.pageCount;
    shared_->errorMessage = run.message;
    shared_->event = event;
    shared_->ready = true;
  }
}

// Step 2 of a run: the command and its values, taken under the lock.
bool TReportThread::Take(Run& run) {
  std::lock_guard<std::recursive_mutex> g(shared_->lock);
  if (shared_->detached) return false;
  try {
    run.command = shared_->command;
    // Taken out so that a later wake-up cannot run the same command twice.
    shared_->command = kReportNoCommand;
    run.text = shared_->textColor;
    run.window = shared_->windowColor;
    run.face = shared_->faceColor;
    run.pdf = shared_->pdfFileName;
    // Printing and PDF runs carry the earlier count through, so pages already made for the screen
    // can still be fetched afterwards.
    if (run.command == kReportScreen) shared_->pageCount = 0;
    run.pageCount = shared_->pageCount;
    shared_->errorMessage.clear();
    shared_->event = kReportNoEvent;
    shared_->ready = false;
  } catch (...) {
    // The function still returns true after this, so that Execute publishes the error and sets
    // ready; false would end the worker.
    run.failed = true;
    run.message = "Exception in report worker thread (preparation).";
  }
  return true;
}

// The generator's command line. With the default colours a screen run gets "screen 0 16777215
// 15790320". An empty list stands for an unknown command.
std::vector<std::string> TReportThread::Arguments(const Run& run) const {
  switch (run.command) {
    case kReportScreen:
      return {"screen", util::Format("%d", run.text), util::Format("%d", run.window), util::Format("%d", run.face)};
    case kReportPrint: return {"print"};
    case kReportPdf: return {"pdf", run.pdf};
    default: return {};
  }
}

// Steps 3 to 5: start the generator, wait for it, read how it went.
void TReportThread::Generate(Run& run) {
  // Runs without the lock. Failures are noted in run rather than thrown, because Execute has to
  // publish them.
  const std::vector<std::string> args = Arguments(run);
  if (args.empty()) return;
  try {
    // The generator lies in the program folder; a program folder set apart
    // from the installation (MORVO_FOLDER) finds it beside this program.
    std::optional<std::string> found = win::FindProgram(folder_ + "/" + kind_.program);
    std::error_code ec;
    // On Linux this link names the running executable, whatever the current folder is.
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!found && !ec) found = win::FindProgram(self.parent_path().string() + "/" + kind_.program);
    if (!found) {
      run.failed = true;
      run.message = kind_.missing;
      return;
    }
    win::ProcessOptions options;
    auto started = win::Process::Start(*found, args, options);
    if (!started.ok()) {
      run.failed = true;
      const std::string why = started.error();
      run.message = why.empty() ? std::string(kind_.launchFailed) : util::Format(kind_.launchFailedReason, why.c_str());
      return;
    }
    win::Process& p = *started;
    // Waits in short steps so that the end of the program is noticed while the generator is still
    // busy.
    while (p.Wait(100) == util::WAIT_TIMEOUT)
      if (Ending() || Terminated()) return;
    // -99 stands for a process whose end could not be confirmed and -98 for one that ended without
    // a readable exit code; ReadOutcome gives each its own message.
    int exitCode = -99;
    if (p.Wait(0) == util::WAIT_OBJECT_0) exitCode = p.ExitCode() ? *p.ExitCode() : -98;
    if (Ending()) return;
    ReadOutcome(run, exitCode);
  } catch (const std::exception& e) {
    // The exception's text goes to the debug output, while the caller gets the fixed message of
    // the report kind.
    util::OutputDebugString(std::string("<report worker> ") + e.what());
    run.failed = true;
    run.message = kind_.exceptionGenerating;
  } catch (...) {
    run.failed = true;
    run.message = "Exception in report worker thread (execution).";
  }
}

// The error file outranks the exit code: a generator that leaves one has failed even with exit
// code 0. Without the file, 0 is success and other codes become a message.
void TReportThread::ReadOutcome(Run& run, int exitCode) {
  const std::string errorFile = folder_ + "/" + kind_.errorFile;
  std::error_code ec;
  if (fs::exists(errorFile, ec)) {
    // An error file fails the run whether or not it can be deleted.
    bool hasLine = false;
    const std::string line = FirstLine(errorFile, &hasLine);
    if (hasLine) run.message = util::Format(kind_.failedReason, line.c_str());
    // Reached with no message when the file is empty.
    if (run.message.empty()) run.message = kind_.failedUnknown;
    run.failed = true;
    // The file has to go, since one left behind would make the next run count as failed too.
    if (!fs::remove(errorFile, ec) || ec)
      util::OutputDebugString(std::string("<report worker> ") + kind_.deleteFailed + " " + ec.message());
    return;
  }
  if (exitCode == 0) return;
  run.failed = true;
  if (exitCode == -99)
    run.message = kind_.exitCodeUnread;
  else if (exitCode == -98)
    run.message = kind_.exitCodeUnread2;
  else
    run.message = util::Format(kind_.exitCode, exitCode);
}

}  // namespace

// --- the manager ----------------------------------------------------------------

template <class F>
auto TReportManager::Locked(F&& fn) const {
  // The result is returned by value, so callers such as GetErrorMessage get a copy made under the
  // lock and no reference into the shared state.
  std::lock_guard<std::recursive_mutex> g(shared_->lock);
  return fn(*shared_);
}

TReportManager::TReportManager(const ReportKind& kind)
    : kind_(kind), shared_(std::make_shared<Shared>()), programFolder_(util::ProgramFolder()) {
  // The worker starts with the manager and serves its commands one after the other.
  util::TThread::New<TReportThread>(shared_, kind_, programFolder_);
}

TReportManager::~TReportManager() {
  {
    // Set under the lock, so the worker has either published already or will see the flag and
    // publish nothing.
    std::lock_guard<std::recursive_mutex> g(shared_->lock);
    shared_->detached = true;
  }
  // The worker ends within 100 ms when idle, or when its generator ends; it
  // frees itself and the shared state goes with the last holder.
  shared_->wake.Set();
  ClearFiles(true);
}

std::string TReportManager::DataFolderPath() const { return util::ProgramPath(kind_.dataFolder); }
std::string TReportManager::PageFolderPath() const {
  return util::ProgramPath(std::string(kind_.dataFolder) + "\\Screen");
}
std::string TReportManager::DataFilePath(int index) const {
  // Empty for an index outside 0 and 1, and for a report kind without a second file.
  if (index < 0 || index > 1 || !kind_.dataFiles[index]) return "";
  return util::ProgramPath(std::string(kind_.dataFolder) + "\\" + kind_.dataFiles[index]);
}

bool TReportManager::IsReady() const {
  return Locked([](Shared& s) { return s.ready; });
}

void TReportManager::SetColors(int text, int window, int face) {
  Locked([&](Shared& s) {
    s.textColor = text;
    s.windowColor = window;
    s.faceColor = face;
    return 0;
  });
}

void TReportManager::GetColors(int& text, int& window, int& face) const {
  Locked([&](Shared& s) {
    text = s.textColor;
    window = s.windowColor;
    face = s.faceColor;
    return 0;
  });
}

std::string TReportManager::GetPdfFileName() const {
  return Locked([](Shared& s) { return s.pdfFileName; });
}
std::string TReportManager::GetErrorMessage() const {
  return Locked([](Shared& s) { return s.errorMessage; });
}
int TReportManager::GetPageCount() const {
  return Locked([](Shared& s) { return s.pageCount; });
}

// Hands an outcome out once: after a finished run the first call gives its event and the next ones
// kReportNoEvent, until another run is published.
int TReportManager::TakeEvent() {
  return Locked([](Shared& s) {
    const int e = s.event;
    if (s.ready) s.event = kReportNoEvent;
    return e;
  });
}

// Sets the text alone and raises no event; the methods that use it report failure by their return
// value.
void TReportManager::SetError(const std::string& text) {
  Locked([&](Shared& s) {
    s.errorMessage = text;
    return 0;
  });
}

// Must be called without holding the lock, as the worker needs it to publish and set ready; the
// callers here lock after it returns. False means the program is ending, with no message set, or
// the time ran out, with the timeout text set.
bool TReportManager::WaitReady() {
  const bool mainThread = util::MainThread::IsCurrent();
  int elapsed = 0;
  while (!IsReady()) {
    if (Ending()) return false;
    // On the main thread the program's events run meanwhile (the ticks
    // guard themselves against running inside themselves), so the display
    // goes on while a report is being made.
    if (mainThread && ServeWhileWaiting) ServeWhileWaiting();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    elapsed += 100;
    if (elapsed > WaitLimitMs) {
      SetError(kind_.timeout);
      return false;
    }
  }
  return true;
}

// True means the command was handed over, not that the report is done; the outcome comes later
// through TakeEvent.
bool TReportManager::Queue(int command, const std::string* pdfFile) {
  try {
    if (!WaitReady()) return false;
    {
      std::lock_guard<std::recursive_mutex> g(shared_->lock);
      // Old pages must go before a screen run because the worker counts files: 5 pages left from
      // before and 3 new ones would count as 5. Printing and PDF leave the pages alone.
      if (command == kReportScreen) ClearFiles(false);
      if (pdfFile) shared_->pdfFileName = *pdfFile;
      shared_->command = command;
      shared_->event = kReportNoEvent;
      // Cleared here and not just in Take, so that a GetPage straight after Display waits for the
      // new pages even if the worker has not woken yet.
      shared_->ready = false;
    }
    // Signalled after the lock is released, so the woken worker does not run straight into it.
    shared_->wake.Set();
    return true;
  } catch (const std::exception& e) {
    util::OutputDebugString(std::string("<report> ") + e.what());
    return false;
  }
}

bool TReportManager::Display() { return Queue(kReportScreen, nullptr); }
bool TReportManager::Print() { return Queue(kReportPrint, nullptr); }
bool TReportManager::SavePdf(const std::string& fileName) { return Queue(kReportPdf, &fileName); }

// Deletions are best effort: a file that cannot be removed is passed over without a message.
void TReportManager::ClearFiles(bool includeDataFiles) {
  std::lock_guard<std::recursive_mutex> g(shared_->lock);
  shared_->pageCount = 0;
  std::error_code ec;
  if (includeDataFiles)
    for (int i = 0; i < 2; ++i)
      if (kind_.dataFiles[i]) fs::remove(DataFilePath(i), ec);
  const std::string pages = PageFolderPath();
  std::vector<fs::path> files;
  // The paths are gathered first and removed afterwards, so the folder does not change under its
  // iterator. Whatever file lies in the page folder goes, not just page files, but subfolders
  // stay.
  for (fs::directory_iterator it(pages, ec), end; !ec && it != end; it.increment(ec))
    if (!it->is_directory()) files.push_back(it->path());
  for (const fs::path& f : files) fs::remove(f, ec);
}

// Pages count from 1. On failure the reason is in GetErrorMessage, except when the program is
// ending.
bool TReportManager::GetPage(int pageNumber, vcl::TMetafile* metafile) {
  if (!WaitReady()) return false;
  std::lock_guard<std::recursive_mutex> g(shared_->lock);
  if (!metafile) return SetError(kind_.nullMetafile), false;
  if (pageNumber < 1 || pageNumber > shared_->pageCount)
    return SetError(util::Format("Page number %d is outside range of created pages.", pageNumber)), false;
  // The same name pattern that the metafile painter uses when it saves a page.
  const std::string path = PageFolderPath() + util::Format("/page%04d.emf", pageNumber);
  std::error_code ec;
  // The range check does not prove the file is there: with page0001.emf and page0003.emf the count
  // is 2, yet page 2 is missing.
  if (!fs::exists(path, ec)) return SetError(util::Format("Page number %d has not been created.", pageNumber)), false;
  try {
    metafile->LoadFromFile(path);
  } catch (const std::exception& e) {
    util::OutputDebugString(std::string("<report> ") + e.what());
    return SetError(util::Format("Unable to load page number %d.", pageNumber)), false;
  }
  return true;
}

// --- data files -------------------------------------------------------------------

namespace {

// programFolder/Temp and then the report's own folder; false with the text
// naming the folder that could not be made.
bool MakeDataFolders(const std::string& dataFolder, std::string* error) {
  for (const std::string& f : {util::ProgramPath("Temp"), dataFolder}) {
    std::error_code ec;
    if (fs::is_directory(f, ec)) continue;
    // create_directories also returns false when the folder already exists, so the second check
    // accepts one that another process made in the meantime.
    if (!fs::create_directories(f, ec) && !fs::is_directory(f, ec)) {
      *error = util::Format("Failed to create directory '%s'", f.c_str());
      return false;
    }
  }
  return true;
}

}  // namespace

// Waits for a running report before writing, so the file does not change while its generator may
// be reading it.
bool TReportRouteManager::PrepareData() {
  try {
    if (!WaitReady()) return false;
    std::lock_guard<std::recursive_mutex> g(shared_->lock);
    std::string error;
    if (!MakeDataFolders(DataFolderPath(), &error)) return SetError(error), false;
    TReportRouteData data;
    // Without an active route the empty fields are saved all the same, and the report comes out
    // with no waypoints.
    if (ActiveRoute) data.CollectRoute(*ActiveRoute);
    const std::string path = DataFilePath(0);
    if (!data.SaveToFile(path)) return SetError(util::Format("Failed to save route data file '%s'", path.c_str())), false;
    return true;
  } catch (const std::exception& e) {
    util::OutputDebugString(std::string("<route report> ") + e.what());
    return false;
  }
}

// Just stores the choices under the lock; they take effect at the next PrepareData.
bool TReportChartsManager::SetPreferences(const std::string& database, bool routeFiltered, bool officialOnly,
                                          bool allScales) {
  std::lock_guard<std::recursive_mutex> g(shared_->lock);
  database_ = database;
  routeFiltered_ = routeFiltered;
  officialOnly_ = officialOnly;
  allScales_ = allScales;
  return true;
}

bool TReportChartsManager::PrepareData() {
  try {
    if (!WaitReady()) return false;
    std::lock_guard<std::recursive_mutex> g(shared_->lock);
    std::string error;
    if (!MakeDataFolders(DataFolderPath(), &error)) return SetError(error), false;
    ChartReportContext context;
    // strnlen bounds the read to the array, as a name that fills it may have no closing zero.
    context.shipName = std::string(Settings.name, strnlen(Settings.name, sizeof Settings.name));
    context.mmsi = Settings.mmsi;
    context.programFolder = ProgramFolder();
    TReportChartsData data;
    if (!data.Collect(context, ActiveRoute, database_, routeFiltered_, officialOnly_, allScales_))
      return SetError("Failed to collect data for charts report"), false;
    const std::string config = DataFilePath(0), route = DataFilePath(1);
    if (!data.SaveConfigFile(config))
      return SetError(util::Format("Failed to save charts report config file '%s'", config.c_str())), false;
    // Follows the stored preference, not whether a route is active; SaveRouteFile itself handles a
    // route without points.
    if (routeFiltered_) {
      if (!data.SaveRouteFile(route))
        return SetError(util::Format("Failed to save charts report route file '%s'", route.c_str())), false;
    } else {
      std::error_code ec;
      // A route file from an earlier filtered report must not stay beside a config that is not
      // filtered. A file that is not there is fine; one that cannot be removed stops the report.
      if (fs::exists(route, ec) && !fs::remove(route, ec))
        return SetError(util::Format("Failed to remove charts report route file '%s'", route.c_str())), false;
    }
    return true;
  } catch (const std::exception& e) {
    util::OutputDebugString(std::string("<charts report> ") + e.what());
    return false;
  }
}

}  // namespace kovren

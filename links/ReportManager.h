// The report managers: one per report (the route report and the chart
// update status report), each with a worker thread that runs the report's
// generator program so that the main thread never waits for it.
//
// The main thread writes the report's data files (PrepareData), then queues
// one command: render pages for the screen, print, or save a PDF file. The
// worker starts the generator in the program folder with the command's
// arguments (no shell), waits for it, reads its error file and exit code
// and publishes an event; the report window takes the event on its 1 s
// timer and loads the pages one at a time (GetPage).
//
// Files under the program folder: the data folder Temp/Route (Temp/Charts),
// the pages Temp/Route/Screen/page0001.emf..., the generator KovReportRoute
// (KovReportCharts) and its error file KovReportRoute_error.txt
// (KovReportCharts_error.txt) beside it.
//
// Threads: every operation on the main thread; the worker meets the manager
// only under the manager's lock, twice a run (take the command, publish the
// result), and never while the generator runs. The state the two share
// lives as long as either of them, so a manager destroyed while its
// generator runs leaves the worker nothing to touch.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace kovren {

namespace vcl {
class TMetafile;
}

enum ReportCommand { kReportNoCommand = 0, kReportScreen = 1, kReportPrint = 2, kReportPdf = 3 };
enum ReportEvent {
  kReportNoEvent = 0,
  kReportDisplay = 1,
  kReportPrintComplete = 2,
  kReportPdfSaved = 3,
  kReportError = 4
};

// The names and texts that tell the two reports apart.
struct ReportKind {
  const char* dataFolder;   // "Temp\\Route"
  const char* dataFiles[2];  // in the data folder; null: none
  const char* program;      // "KovReportRoute.exe"
  const char* errorFile;    // "KovReportRoute_error.txt"
  const char* timeout;
  const char* noWorker;
  const char* nullMetafile;
  const char* missing;
  const char* launchFailedReason;
  const char* launchFailed;
  const char* exceptionGenerating;
  const char* failedReason;
  const char* failedUnknown;
  const char* exitCodeUnread;
  const char* exitCodeUnread2;
  const char* exitCode;
  const char* deleteFailed;
};
extern const ReportKind kRouteReportKind;
extern const ReportKind kChartsReportKind;

class TReportManager {
 public:
  explicit TReportManager(const ReportKind& kind);
  ~TReportManager();
  TReportManager(const TReportManager&) = delete;
  TReportManager& operator=(const TReportManager&) = delete;

  bool IsReady() const;
  void SetColors(int textColor, int windowColor, int faceColor);
  void GetColors(int& textColor, int& windowColor, int& faceColor) const;
  // Queue a command once the worker is idle; false with the reason in
  // GetErrorMessage.
  bool Display();
  bool Print();
  bool SavePdf(const std::string& fileName);
  std::string GetPdfFileName() const;
  std::string GetErrorMessage() const;
  int GetPageCount() const;
  // The last run's event; it stays until taken while the manager is idle.
  int TakeEvent();
  // Loads page pageNumber (1-based) into the metafile.
  bool GetPage(int pageNumber, vcl::TMetafile* metafile);

  // Waits up to 60 s for the worker to be idle. On the main thread the
  // program's events go on meanwhile (see ServeWhileWaiting). False with the
  // time-out text, or without a text when the program is ending.
  bool WaitReady();
  // Deletes the page files and, when asked, the data files.
  void ClearFiles(bool includeDataFiles);

  const std::string& ProgramFolder() const { return programFolder_; }
  // File-system paths of the folders and files.
  std::string DataFolderPath() const;
  std::string PageFolderPath() const;
  std::string DataFilePath(int index) const;

  // What a wait on the main thread runs between its 100 ms sleeps (the
  // program's event loop; unset: nothing), and whether the program is
  // ending (a wait then stops at once).
  static std::function<void()> ServeWhileWaiting;
  static std::function<bool()> ProgramEnding;
  // The wait's limit (60 s; tests shorten it).
  static int WaitLimitMs;

  struct Shared;

 protected:
  void SetError(const std::string& text);
  // Runs fn under the lock.
  template <class F>
  auto Locked(F&& fn) const;
  const ReportKind& kind_;
  std::shared_ptr<Shared> shared_;

 private:
  bool Queue(int command, const std::string* pdfFile);
  std::string programFolder_;
};

class TReportRouteManager : public TReportManager {
 public:
  TReportRouteManager() : TReportManager(kRouteReportKind) {}
  // Writes Temp/Route/route.rpd from the active route.
  bool PrepareData();
};

class TReportChartsManager : public TReportManager {
 public:
  TReportChartsManager() : TReportManager(kChartsReportKind) {}
  bool SetPreferences(const std::string& database, bool routeFiltered, bool officialOnly, bool allScales);
  // Writes Temp/Charts/config.chd and, for a route-filtered report,
  // route.chd (else removes it).
  bool PrepareData();

 private:
  std::string database_;
  bool officialOnly_ = true, routeFiltered_ = false, allScales_ = true;
};

}  // namespace kovren

// The chart loader window's CM93v3 page: "Start" installs or updates the
// analysed database through the CM93 load thread, or removes the installed
// one, with the set-up manager's result shown.
#include <cstdio>

#include "charts/CM93LoadThread.h"
#include "charts/ChartLoaderHooks.h"
#include "charts/LoaderFlags.h"
#include "charts/NavtorS63Manager.h"
#include "charts/S63ProgressData.h"
#include "charts/SetupManager.h"
#include "charts/forms/TCIMainWin.h"
#include "platform/instruments/TiLed.h"
#include "platform/util/DateTime.h"
#include "platform/util/DebugOutput.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/WinUser.h"
#include "shell/Settings.h"

namespace kovren {

using namespace vcl;

namespace {

bool DatabaseChoice(const TRadioButton* r) { return r && r->Checked && r->Visible; }

}  // namespace

void TCIMainWin::btnDBExecuteClick(TObject*) {
  try {
    if (LoaderBusy) return;
    if (NavtorMode && NavtorS63ManagerInstance && NavtorS63ManagerInstance->Ready()) {
      NavtorDatabaseAction();
      return;
    }
    if (!SetupManagerInstance) return;
    SetupManager& m = *SetupManagerInstance;
    const bool dravel = ChartLoaderVariant.dravel;
    if (DatabaseChoice(radInstall) || DatabaseChoice(radUpdate)) {
      const bool update = !DatabaseChoice(radInstall);
      if (update && !AutoLoading && !dravel && ChartLoaderHooks.IsChartDatabaseOpen &&
          ChartLoaderHooks.IsChartDatabaseOpen(m.DatabaseName)) {
        const std::string question = "WARNING: The chart database " + m.DatabaseName +
                                     " will be unavailable while updating.\nAre you sure you want to update now?";
        if (Application->MessageBox(question, ChartLoaderProgramName(), MB_YESNO | MB_ICONWARNING | MB_SYSTEMMODAL) !=
            IDYES)
          return;
      }
      if (!dravel) Settings.latest_chart_load_path = SourceFolder;
      ReleaseTargetDatabase(m.DatabaseName);
      StartCm93Load(update ? CM93LoadThread::kUpdate : CM93LoadThread::kInstall);
      return;
    }
    if (!DatabaseChoice(radRemove)) return;
    if (Application->MessageBox("The chart database will be erased from the harddisk! Proceed?", "WARNING",
                                MB_YESNO | MB_ICONWARNING | MB_SYSTEMMODAL) != IDYES)
      return;
    ReleaseTargetDatabase(m.DatabaseName);
    const int r = m.RemoveDatabase();
    const bool failed = r == 1 || r == 4 || r == 6 || r == 7;
    Application->MessageBox(CM93RemoveText(r), failed ? "Error Encountered" : "Completed",
                            MB_OK | MB_SYSTEMMODAL | (failed ? MB_ICONERROR : MB_ICONINFORMATION));
    // Removed: nothing to reopen. A database that is still installed after
    // a failed removal goes back into the views.
    if (failed)
      ReloadReleasedDatabase();
    else
      ReleasedDatabase.clear();
    DirListCDChange(nullptr);
  } catch (const std::exception& e) {
    util::OutputDebugString(std::string("<TCIMainWin::btnDBExecuteClick> ") + e.what());
  }
}

void TCIMainWin::StartCm93Load(int operation) {
  CM93LoadSteps steps;
  steps.start = [this] {
    MemoProcessing->Lines->Clear();
    LabelProcessing->Caption = "Initiating...";
    ProgressBarLoad->Position = 0;
    LabelETA->Caption = "";
    ButtonProcessingStop->Caption = "ABORT";
    ButtonProcessingStop->Enabled = false;  // a database copy cannot be aborted
    PageControlMain->ActivePage = TabProcessing;
    TabProcessing->Repaint();
    LedSpiralProcessing->Visible = true;
    TimerProgress->Enabled = true;
    if (S63Progress && SetupManagerInstance)
      S63Progress->SetProgress(0, 100, SetupManagerInstance->OperationTitle, "Z-Eza database");
  };
  steps.finished = [this](LoadEnd end) {
    TimerProgress->Enabled = false;
    ButtonProcessingStop->Enabled = true;
    LedSpiralProcessing->Visible = false;
    ButtonProcessingStop->Caption = !NextFolder.empty() ? "Load AIO" : CloseWhenDone ? "Close" : "Return";
    // How it went; the bar is full when the operation went through.
    LabelProcessing->Caption = LoadEndCaption(end);
    if (end == LoadEnd::Succeeded || end == LoadEnd::Warnings) ProgressBarLoad->Position = ProgressBarLoad->Max;
    int h = 0, mi = 0, sec = 0, ms = 0;
    util::DecodeTime(util::Now(), h, mi, sec, ms);
    char time[16];
    std::snprintf(time, sizeof time, "%02d:%02d:%02d", h, mi, sec);
    LabelETA->Caption = std::string("Finished at ") + time;
    PumpLogMessages();
    ReloadReleasedDatabase();
  };
  steps.askContinue = [](bool topmost) {
    const UINT flags = MB_YESNO | MB_ICONQUESTION | MB_SYSTEMMODAL | (topmost ? MB_TOPMOST : 0);
    return Application->MessageBox(
               "Signature check of the chart database cannot be performed.\nDo you want to load the chart database "
               "anyway?",
               "Continue?", flags) == IDYES;
  };
  auto* thread = new CM93LoadThread(ImportLogFile, operation, std::move(steps));
  thread->FreeOnTerminate = true;
  thread->Start();
}

}  // namespace kovren

// The chart loader window's automatic loading: the update monitor's start,
// the offer it leaves for the main window's 10 s poll, and the one-click
// load that presses the examined page's load command.
#include <filesystem>

#include "charts/ChartLoadThreads.h"
#include "charts/ChartLoaderHooks.h"
#include "charts/LoaderFlags.h"
#include "charts/S63Manager.h"
#include "charts/SetupManager.h"
#include "charts/forms/TCIMainWin.h"
#include "charts/forms/TFormCC.h"
#include "platform/util/DebugOutput.h"
#include "shell/Settings.h"

namespace kovren {

using namespace vcl;

namespace {

bool AutoLoadFolderExists(const std::string& folder) {
  std::error_code ec;
  return !folder.empty() && std::filesystem::is_directory(folder, ec);
}

}  // namespace

ChartUpdateSystem TCIMainWin::UpdateMonitorSystem() const {
  ChartUpdateSystem system;
  if (S63ManagerInstance) system.s63sysFolder = S63ManagerInstance->SystemFolder();
  system.withSetupManager = SetupManagerInstance != nullptr;
  if (ChartLoaderHooks.OverlayCells)
    if (std::optional<InstalledCellMap> cells = ChartLoaderHooks.OverlayCells()) {
      system.aioReady = true;
      system.aioCells = std::move(*cells);
    }
  return system;
}

void TCIMainWin::StartUpdateMonitor(const std::string& folder, const std::string& secondFolder) {
  try {
    if (Visible || NavtorMode || Settings.disable_chart_update_monitor || !updateMonitor_) return;
    updateMonitor_->Start(folder, secondFolder, UpdateMonitorSystem());
  } catch (const std::exception& e) {
    util::OutputDebugString(std::string("<TCIMainWin::StartUpdateMonitor> ") + e.what());
  }
}

void TCIMainWin::ReceiveUpdateOffer(const ChartUpdateOffer& offer) {
  std::lock_guard<std::mutex> hold(OfferLock);
  OfferFolder = offer.folder;
  OfferSecondFolder = offer.secondFolder;
  OfferText = offer.text;
  OfferDatabase = offer.database;
}

bool TCIMainWin::HasUpdateOffer() {
  std::lock_guard<std::mutex> hold(OfferLock);
  if (Visible) {
    // Found while the operator works in the window: dropped.
    OfferFolder.clear();
    OfferSecondFolder.clear();
    OfferText.clear();
    OfferDatabase.clear();
    return false;
  }
  return !OfferText.empty();
}

void TCIMainWin::TakeUpdateOffer(std::string& folder, std::string& secondFolder, std::string& database,
                                 std::string& description) {
  std::lock_guard<std::mutex> hold(OfferLock);
  folder = std::exchange(OfferFolder, {});
  secondFolder = std::exchange(OfferSecondFolder, {});
  description = std::exchange(OfferText, {});
  database = std::exchange(OfferDatabase, {});
}

void TCIMainWin::AutoLoadCharts(const std::string& folder, const std::string& secondFolder) {
  if (!S63ManagerInstance) return;
  struct AutoLoadingScope {
    bool& flag;
    explicit AutoLoadingScope(bool& f) : flag(f) { flag = true; }
    ~AutoLoadingScope() { flag = false; }
  } scope(AutoLoading);
  try {
    std::string first = folder, second = secondFolder;
    if (second == first) second.clear();
    if (!AutoLoadFolderExists(first) && AutoLoadFolderExists(second)) {
      first = second;
      second.clear();
    }
    if (!AutoLoadFolderExists(first)) return;
    SourceFolder = first;
    if (Visible) {
      if (PageControlMain->ActivePage.get() != TabMain) PageControlMain->ActivePage = TabMain;
      if (PageControlMainSub->ActivePage.get() != TabLoadCharts) PageControlMainSub->ActivePage = TabLoadCharts;
      ExamineSource();
      Repaint();
    } else {
      Show();  // FormShow examines SourceFolder on the load-charts page
    }
    PressSourcePageCommand();
    NextFolder = AutoLoadFolderExists(second) ? second : std::string();
  } catch (const std::exception& e) {
    util::OutputDebugString(std::string("<TCIMainWin::AutoLoadCharts> ") + e.what());
  }
}

void TCIMainWin::PressSourcePageCommand() {
  // Only on the load-charts page: a message or finalize page shown instead
  // waits for the operator.
  if (PageControlMain->ActivePage.get() != TabMain || PageControlMainSub->ActivePage.get() != TabLoadCharts) return;
  TTabSheet* page = PageControlChartRight->ActivePage;
  if (page == TabChartS63) {
    if (!ButtonLoadChartsS63->Enabled || !ButtonLoadChartsS63->Visible) return;
    if (!AioFollowUp) CloseWhenDone = true;
    ButtonLoadChartsS63Click(ButtonLoadChartsS63);
  } else if (page == TabChartNavSync) {
    if (!ButtonNavtorLoadCharts->Enabled) return;
    CloseWhenDone = true;
    ButtonLoadChartsS63Click(ButtonNavtorLoadCharts);
  } else if (page == TabChartS63Media) {
    if (!ButtonLoadChartsS63Media->Enabled) return;
    CloseWhenDone = true;
    ButtonLoadChartsS63MediaClick(ButtonLoadChartsS63Media);
  } else if (page == TabChartCM93v3 && SetupManagerInstance && btnDBExecute->Enabled) {
    const int state = SetupManagerInstance->State;
    TRadioButton* choice = state == 1 ? radInstall : state == 3 ? radUpdate : nullptr;
    if (!choice || !choice->Visible || !choice->Enabled) return;
    CloseWhenDone = true;
    choice->Checked = true;
    btnDBExecute->Click();
  }
}

void TCIMainWin::DeleteChartCell(const std::string& database, const std::string& cell) {
  if (database.empty() || cell.empty()) return;
  try {
    if (LoaderBusy) return;
    if (FormCC && FormCC->Visible) FormCC->Hide();
    if (!Visible) Show();
    ReleaseTargetDatabase(database);
    LoadThreadSteps steps = MakeLoadSteps("Loading finished at ", false);
    auto end = std::move(steps.end);
    steps.end = [this, end, database, cell](const LoadResult& result) {
      const bool removed = result.end == LoadEnd::Succeeded || result.end == LoadEnd::Warnings;
      if (removed && S63ManagerInstance) {
        std::map<std::string, S57_VerifyData> contents;
        if (S63ManagerInstance->LoadDatabaseContents(database, contents) == 0 && contents.erase(cell) > 0)
          S63ManagerInstance->SaveDatabaseContents(database, contents);
      }
      if (end) end(result);
    };
    auto* thread = new DeleteDBCellThread(ImportLogFile, cell, database, std::move(steps));
    thread->FreeOnTerminate = true;
    thread->Start();
  } catch (const std::exception& e) {
    util::OutputDebugString(std::string("<TCIMainWin::DeleteChartCell> ") + e.what());
  }
}

void TCIMainWin::cbUpdateMonitorDisableClick(TObject* Sender) {
  auto* box = dynamic_cast<TCheckBox*>(Sender);
  if (!box) box = cbUpdateMonitorDisable;
  if (box) Settings.disable_chart_update_monitor = box->Checked;
}

}  // namespace kovren

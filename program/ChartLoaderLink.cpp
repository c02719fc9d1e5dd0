#include "program/ChartLoaderLink.h"

#include <optional>
#include <string>

#include "charts/ChartCatalogueLink.h"
#include "charts/ChartLoaderHooks.h"
#include "charts/NavtorS63Manager.h"
#include "charts/forms/TCIMainWin.h"
#include "chartview/MapManager.h"
#include "chartview/MapView.h"
#include "mainwindow/ColourScheme.h"
#include "mainwindow/TForm1.h"
#include "platform/util/Paths.h"
#include "platform/vcl/TPanel.h"
#include "platform/win/Drives.h"

namespace kovren {

namespace {

// The main window lets go of a database while the loader writes into it,
// takes it back afterwards and hides its chart windows; before the main
// window exists nothing is open.
bool ReleaseChartDatabase(const std::string& name) { return Form1 && Form1->ReleaseChartDatabase(name); }

void ReloadChartDatabase(const std::string& name) {
  if (Form1) Form1->ReloadChartDatabase(name);
}

void HideChartWindows(bool includeLoader) {
  if (Form1) Form1->HideChartWindows(includeLoader);
}

// The monitor looks at folders as the file system names them: a stored
// drive-letter folder is found on the volume that letter stands for.
std::string MediumFolderOnDisk(const std::string& folder) {
  if (folder.empty()) return folder;
  if (win::DrivePartOf(folder)) return win::DrivePath(folder).value_or(std::string());
  return util::NativeFromAnsi(folder);
}

// The chart loader's update monitor, its offer and the one-click load,
// reached from the main window's drive arrival, hourly block, 10 s poll
// and message panel.
void InstallUpdateMonitorHooks() {
  if (!Form1) return;
  Form1->startUpdateMonitor = [](const std::string& chartFolder, const std::string& overlayFolder) {
    if (CIMainWin) CIMainWin->StartUpdateMonitor(MediumFolderOnDisk(chartFolder), MediumFolderOnDisk(overlayFolder));
  };
  Form1->takeFoundMedium = []() -> std::optional<TForm1::FoundChartMedium> {
    if (!CIMainWin || !CIMainWin->HasUpdateOffer()) return std::nullopt;
    TForm1::FoundChartMedium m;
    CIMainWin->TakeUpdateOffer(m.chartFolder, m.overlayFolder, m.database, m.description);
    return m;
  };
  Form1->messagePanelHooks.autoLoadCharts = [](const std::string& first, const std::string& second) {
    if (!CIMainWin) return;
    CIMainWin->AutoLoadCharts(first, second);
    CIMainWin->AioFollowUp = false;
  };
  // The overlay's cells of the main view, with the SENC database manager
  // ready.
  ChartLoaderHooks.OverlayCells = []() -> std::optional<InstalledCellMap> {
    MapView* view = Form1 ? Form1->mainView() : nullptr;
    if (!view || !NavtorS63ManagerInstance || !NavtorS63ManagerInstance->Ready()) return std::nullopt;
    return view->aioLayersOn() ? view->aioCellList() : InstalledCellMap{};
  };
  ChartLoaderHooks.OverlayShown = [] {
    MapView* view = Form1 ? Form1->mainView() : nullptr;
    return view && view->aioLayersOn() && view->aioShown;
  };
}

}  // namespace

void InstallChartLoaderHooks() {
  InstallUpdateMonitorHooks();
  InstallChartCatalogueLayer();
  // The chart loader window follows the main window's colour mode
  // (palette 1 day, 2 dusk, 3 night).
  ColourModeListener = [](int mode, const std::vector<uint32_t>& colours) {
    if (CIMainWin) CIMainWin->ApplyDisplayColours(mode + 1, colours);
  };
  ChartLoaderHooks.ReleaseChartDatabase = ReleaseChartDatabase;
  ChartLoaderHooks.ReloadChartDatabase = ReloadChartDatabase;
  ChartLoaderHooks.IsChartDatabaseOpen = [](const std::string& name) {
    return MapManagerInstance && MapManagerInstance->IsBaseOpen(name);
  };
  ChartLoaderHooks.HideChartWindows = HideChartWindows;
  ChartLoaderHooks.HideUpdateOffer = [] {
    if (Form1 && Form1->MessageKind == TForm1::kMessageMediumPrompt && Form1->IsMessagePanelVisible())
      Form1->HideMessagePanel();
  };
  ChartLoaderHooks.LoaderPlacement = [](int& left, int& height) {
    if (!Form1 || !Form1->MapPanel) return false;
    left = Form1->MapPanel->Left;
    height = Form1->Height;
    return true;
  };
}

}  // namespace kovren

#include "shell/program/ChartLoaderLink.h"

#include <string>

#include "charts/ChartLoaderHooks.h"
#include "charts/forms/TCIMainWin.h"
#include "chartview/MapManager.h"
#include "mainwindow/ColourScheme.h"
#include "mainwindow/TForm1.h"
#include "platform/vcl/TPanel.h"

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

}  // namespace

void InstallChartLoaderHooks() {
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
  ChartLoaderHooks.LoaderPlacement = [](int& left, int& height) {
    if (!Form1 || !Form1->MapPanel) return false;
    left = Form1->MapPanel->Left;
    height = Form1->Height;
    return true;
  };
}

}  // namespace kovren

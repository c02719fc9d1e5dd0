#include "shell/program/ChartLoaderLink.h"

#include <string>

#include "charts/ChartLoaderHooks.h"
#include "charts/forms/TCIMainWin.h"
#include "charts/forms/TSupplementaryDlg.h"
#include "chartview/MapManager.h"
#include "chartview/forms/TLegend.h"
#include "links/TFormReport.h"
#include "mainwindow/ColourScheme.h"
#include "mainwindow/TForm1.h"
#include "overlay/TNavtorAIOInspector.h"
#include "platform/util/DebugOutput.h"
#include "platform/vcl/TPanel.h"

namespace kovren {

namespace {

// The database the main window released for the running load.
std::string& Released() {
  static std::string name;
  return name;
}

bool ReleaseChartDatabase(const std::string& name) {
  try {
    if (!MapManagerInstance || !MapManagerInstance->IsBaseOpen(name)) return false;
    if (MapManagerInstance->RemoveBase(name) <= 0) {
      Released().clear();
      return false;
    }
    Released() = name;
    if (Form1) Form1->RefreshChartSetList(true);
    return true;
  } catch (const std::exception& e) {
    util::OutputDebugString(std::string("<ReleaseChartDatabase> ") + e.what());
    return false;
  }
}

void ReloadChartDatabase(const std::string& name) {
  try {
    if (!name.empty()) Released() = name;
    if (Released().empty() || !MapManagerInstance) return;
    const bool reopened = MapManagerInstance->AddBase(Released()) > 0;
    Released().clear();
    if (Form1) Form1->RefreshChartSetList(true);
    if (reopened) MapManagerInstance->RedrawAllViews();
  } catch (const std::exception& e) {
    util::OutputDebugString(std::string("<ReloadChartDatabase> ") + e.what());
  }
}

void HideChartWindows(bool includeLoader) {
  try {
    if (includeLoader && CIMainWin && CIMainWin->Visible) CIMainWin->Hide();
    vcl::TForm* forms[] = {Legend, SupplementaryDlg, NavtorAIOInspector, FormReport};
    for (vcl::TForm* f : forms)
      if (f && f->Visible) f->Hide();
  } catch (const std::exception& e) {
    util::OutputDebugString(std::string("<HideChartWindows> ") + e.what());
  }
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

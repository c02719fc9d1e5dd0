#include "program/OverlayInspectorLink.h"

#include "charts/S63Manager.h"
#include "charts/forms/TCM93Inspector.h"
#include "charts/forms/TSupplementaryDlg.h"
#include "chartview/MapView.h"
#include "mainwindow/ChartPointer.h"
#include "mainwindow/TForm1.h"
#include "overlay/NavtorAIOManager.h"
#include "overlay/NavtorAIOWorkspaceProvider.h"
#include "overlay/forms/TNavtorAIOInspector.h"

namespace kovren {

namespace {

sdk::gdb::ObjectID SdkId(AioFeatureId id) {
  return sdk::gdb::ObjectID{static_cast<uint32_t>(id.high), static_cast<uint32_t>(id.low)};
}

// The overlay's own features of the drawn ones, read from its workspace.
std::vector<sdk::SDKRefPtr<sdk::gdb::IFeature>> OverlayFeatures(const std::vector<AioFeature>& drawn) {
  std::vector<sdk::SDKRefPtr<sdk::gdb::IFeature>> out;
  navtor::NavtorAIOManagerSP manager = navtor::GetAIOManager();
  sdk::SDKRefPtr<navtor::NavtorAIOWorkspaceProvider> provider;
  sdk::SDKRefPtr<sdk::gdb::IWorkspace> ws;
  if (!manager || manager->GetWorkspaceProvider(&provider) != sdk::SDK_OK || !provider ||
      provider->GetWorkspace(&ws) != sdk::SDK_OK || !ws)
    return out;
  for (const AioFeature& f : drawn) {
    sdk::SDKRefPtr<sdk::gdb::IFeature> feature;
    if (ws->GetFeature(SdkId(f.id), feature.Put()) == sdk::SDK_OK && feature) out.push_back(feature);
  }
  return out;
}

// The supplementary dialog's "AIO": the notices at the chart's centre.
bool OpenAtChartCentre() {
  TNavtorAIOInspector* inspector = NavtorAIOInspector;
  MapView* view = MainMapView.load();
  if (!inspector || !view) return false;
  std::vector<AioFeature> drawn;
  AioFeatureId selected;
  if (view->PickAioFeatures(POINT{0, 0}, &drawn, &selected) != 1) return false;
  if (drawn.empty()) {
    inspector->ClearView();
  } else {
    GeoPoint centre;
    view->GetView(nullptr, &centre.x, &centre.y, nullptr, nullptr);
    inspector->ShowFeatures(centre, OverlayFeatures(drawn), SdkId(selected));
  }
  inspector->ButtonDetails->Down = false;
  inspector->ButtonOptions->Down = true;
  inspector->Show();
  inspector->ButtonDetailsClick(inspector->ButtonDetails);
  inspector->ButtonOptionsClick(inspector->ButtonOptions);
  return true;
}

}  // namespace

void InstallOverlayInspectorHooks() {
  ChartClickHooks& click = ChartClickLink;
  click.overlayInspectorExists = [] { return NavtorAIOInspector != nullptr; };
  click.showOverlayFeatures = [](const std::vector<AioFeature>& drawn, AioFeatureId selected, GeoPoint position) {
    if (!NavtorAIOInspector) return;
    NavtorAIOInspector->ShowFeatures(position, OverlayFeatures(drawn), SdkId(selected));
    NavtorAIOInspector->Show();
  };
  click.hideOverlayInspector = [] {
    if (NavtorAIOInspector && NavtorAIOInspector->Visible) NavtorAIOInspector->Hide();
  };
  click.overlayPresentationChanged = [] {
    if (NavtorAIOInspector) NavtorAIOInspector->TimerTick();
  };
  if (NavtorAIOInspector) {
    AioInspectorHooks& h = NavtorAIOInspector->hooks;
    h.arrangePanels = [] {
      if (Form1) Form1->ArrangePanels();
    };
    h.mainWindowHeight = [] { return Form1 ? Form1->Height.get() : 0; };
    // The switches reach the renderer at once; the chart is drawn with
    // them when the main window's countdown runs out.
    h.refreshChartIn = [](int ticks) {
      if (Form1) Form1->chartRefreshCountdown = ticks;
    };
    h.availableCells = [] {
      std::vector<std::pair<std::string, std::string>> out;
      if (S63ManagerInstance)
        for (const AvailableCell& c : S63ManagerInstance->availableCells()) out.emplace_back(c.Producer, c.Cell);
      return out;
    };
    h.showChartObjects = [](GeoPoint position, com::Variant& objects) {
      if (!CM93Inspector) return;
      ChartPointer.pickReportPoint = position;
      CM93Inspector->Show();
      CM93Inspector->ShowObjects(objects, nullptr, false);
    };
  }
  if (SupplementaryDlg) SupplementaryDlg->hooks.openOverlayInspector = &OpenAtChartCentre;
}

}  // namespace kovren

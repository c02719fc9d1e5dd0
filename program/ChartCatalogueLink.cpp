#include "program/ChartCatalogueLink.h"

#include "alerts/forms/TAlarmDlg.h"
#include "alerts/forms/TAlarmList.h"
#include "charts/forms/ManualUpdateManager.h"
#include "charts/forms/TCM93Inspector.h"
#include "charts/forms/TFormCC.h"
#include "charts/forms/TCm93Update.h"
#include "links/KovrenSyncManager.h"
#include "platform/util/IniFile.h"
#include "platform/util/Paths.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/TPanel.h"
#include "charts/forms/TSupplementaryDlg.h"
#include "charts/forms/TdlgDBexport.h"
#include "overlay/forms/TNavtorAIOInspector.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TSpeedButton.h"
#include "targets/forms/TPiracyInfo.h"
#include "chartview/DisplayedCells.h"
#include "chartview/MapView.h"
#include "chartview/forms/TLegend.h"
#include "mainwindow/ChartPointer.h"
#include "mainwindow/OverlayPass.h"
#include "mainwindow/TForm1.h"
#include "routes/forms/UserObjectFormsLink.h"

namespace kovren {

namespace {

// The legend was opened from the inspector's "Show legend" (it then
// follows the inspector's feeds and hides with it).
bool LegendFromInspector = false;

bool LegendShown() { return Legend && Legend->Visible; }

// The legend's current row (its active tab) for the manual updates' notice
// page; none in the pick report or without rows.
bool CurrentLegendRow(ManualUpdateManager::NoticeLegendRow* out) {
  if (!Legend || Legend->pickReport || Legend->rows.empty()) return false;
  int index = Legend->tabCount > 1 && Legend->tcDataSet ? Legend->tcDataSet->ActivePageIndex.get() : 0;
  if (index < 0 || index >= static_cast<int>(Legend->rows.size())) index = 0;
  const TMapLegendData& row = Legend->rows[static_cast<size_t>(index)];
  *out = {row.databaseName, static_cast<uint32_t>(row.datasetValueA), CellNameOf(row)};
  return true;
}

// The chart objects at a position in the inspector at the bottom of the
// main window: the object information window's "Query chart".
void QueryChartObjectsAt(GeoPoint position) {
  if (!CM93Inspector) return;
  ChartPointer.pickReportPoint = position;
  com::Variant objects;
  if (MapView* view = Form1 ? Form1->mainView() : nullptr) view->GetObjectsAt(&position, 10, &objects);
  if (!CM93Inspector->Visible) CM93Inspector->Show();
  CM93Inspector->ShowObjects(objects, nullptr, false);
}

void InstallObjectInspectorHooks() {
  ObjectInspectorHooks& h = ObjectInspectorLink;
  h.mainHeight = [] { return Form1 ? Form1->Height.get() : 0; };
  h.arrangePanels = [] {
    if (Form1) Form1->ArrangePanels();
  };
  h.mainKeyDown = [](WORD& key, vcl::TShiftState shift) {
    if (Form1) Form1->FormKeyDown(nullptr, key, shift);
  };
  h.sendPanelSelection = [] { return UserObjectFormsLink.sendPanelSelection && UserObjectFormsLink.sendPanelSelection(); };
  h.requestRedraw = [] {
    if (Form1) Form1->chartRedrawRequested = true;
  };
  h.lastPickPosition = [] { return ChartPointer.pickReportPoint; };
  h.chartsReady = [] { return ChartsReady; };
  h.shuttingDown = [] { return Form1 && Form1->Exiting(); };
  h.filledFromAlertList = [] { return InspectorPickFromAlert; };
  h.alertDialogShown = [] { return AlarmDlg && AlarmDlg->Visible; };
  h.alertDialogShowSelection = [] {
    if (AlarmDlg) AlarmDlg->ShowResult(AlarmDlg->Grid->Row, false);
  };
  h.legendShown = LegendShown;
  // The legend button turns the pick report back into the legend, which is
  // then no longer the inspector's.
  h.legendFromInspector = [] { return LegendFromInspector && LegendShown() && Legend->pickReport; };
  h.markLegendFromInspector = [](bool mark) { LegendFromInspector = mark; };
  // The inspector's legend is the pick report of the inspector's position,
  // collected anew for each pick.
  h.refreshLegend = [] {
    if (!Legend) return;
    Legend->pickReport = true;
    Legend->FormShow(nullptr);
  };
  h.showLegend = [] {
    if (!Legend) return;
    Legend->pickReport = true;
    Legend->Show();
  };
  h.hideLegend = [] {
    LegendFromInspector = false;
    if (Legend) Legend->Hide();
  };
  // The main window's query click and the object information window's
  // "Query chart".
  ChartClickLink.showChartObjects = [](const com::Variant& objects) {
    if (CM93Inspector) CM93Inspector->ShowObjects(objects);
  };
  UserObjectFormsLink.queryChartObjects = QueryChartObjectsAt;
}

// The auxiliary list's "export database status" entry.
void InstallStatusExportHooks() {
  if (dlgDBexport) dlgDBexport->mainHeight = [] { return Form1 ? Form1->Height.get() : 0; };
  if (Form1)
    Form1->exportDatabaseStatus = [] {
      if (dlgDBexport) dlgDBexport->StartExport();
    };
}

// The vendor's update window, made on first use; the caption's address
// without one in the registry is Pelagrin.ini's [Options] updates_email.
void ShowVendorUpdateWindow() {
  if (!Cm93Update) {
    Cm93Update = new TCm93Update(vcl::Application);
    Cm93UpdateHooks& h = Cm93Update->hooks;
    h.placement = [](int& left, int& width, int& height) {
      if (!Form1 || !Form1->MapPanel) return false;
      left = Form1->MapPanel->Left;
      width = Form1->MapPanel->Width;
      height = Form1->Height;
      return true;
    };
    h.viewChanged = [] {
      if (Form1) Form1->RequestChartRedraw(0);
    };
    h.chartTaskEnded = [] {
      if (ChartSyncLink) ChartSyncLink->EndChartTask();
    };
    h.defaultUpdatesAddress = [] {
      return util::TIniFile(util::ProgramPath("Pelagrin.ini")).ReadString("Options", "updates_email", "");
    };
  }
  Cm93Update->Show();
}

// The "Layers" dialog of the supplementary data sets.
void InstallSupplementaryHooks() {
  if (!SupplementaryDlg) return;
  SupplementaryDlgHooks& h = SupplementaryDlg->hooks;
  h.chartSets = [] {
    std::vector<std::pair<std::string, bool>> sets;
    if (!Form1 || !Form1->cklDataSet) return sets;
    vcl::TCheckListBox* list = Form1->cklDataSet;
    for (int i = 0; i < list->Items->Count; ++i) sets.emplace_back(list->Items->Strings[i], list->Checked[i]);
    return sets;
  };
  h.placement = [](int& height, int& width) {
    if (!Form1 || !Form1->MapPanel) return false;
    height = Form1->Height;
    width = Form1->MapPanel->Width;
    return true;
  };
  h.chartRefresh = [] {
    if (Form1) Form1->RequestChartRedraw(2);
  };
  h.layersButtonUp = [] {
    if (Form1 && Form1->btnSupData) Form1->btnSupData->Down = false;
  };
  h.queryButtonDown = [] {
    if (Form1 && Form1->QueryBtn) Form1->QueryBtn->Down = true;
  };
  // The piracy set switched: on refreshes the window's incidents and shows
  // it, off hides it.
  h.piracyWindow = [](bool show) {
    if (!PiracyInfo) return;
    if (show) {
      PiracyInfo->ShowIncidents({});
      PiracyInfo->Show();
    } else {
      PiracyInfo->Hide();
    }
  };
  h.openOverlayInspector = [] {
    if (!NavtorAIOInspector) return false;
    NavtorAIOInspector->Show();
    return true;
  };
}

}  // namespace

void InstallChartCatalogueHooks() {
  InstallSupplementaryHooks();
  if (Form1) Form1->showVendorUpdateWindow = ShowVendorUpdateWindow;
  InstallObjectInspectorHooks();
  InstallStatusExportHooks();
  ManualUpdateManager::currentLegendRow = CurrentLegendRow;
  if (FormCC) {
    ChartLibraryHooks& h = FormCC->hooks;
    h.hideChartWindows = [] {
      if (Form1) Form1->HideChartWindows(false);
    };
    h.releaseAutoButtons = [] {
      if (!Form1) return;
      if (Form1->AutoBtn) Form1->AutoBtn->Down = false;
      if (Form1->AutoBtn2) Form1->AutoBtn2->Down = false;
    };
    h.sendPanelSelection = [] { return Form1 && Form1->SendPanelSelection(); };
    h.placement = []() -> std::optional<ChartLibraryHooks::Placement> {
      if (!Form1 || !Form1->MapPanel) return std::nullopt;
      const vcl::TPoint origin = Form1->MapPanel->ClientToScreen(vcl::TPoint(0, 0));
      return ChartLibraryHooks::Placement{Form1->Height, origin.x, Form1->MapPanel->Width};
    };
    h.chartTaskEnded = [] {
      if (ChartSyncLink) ChartSyncLink->EndChartTask();
    };
  }
}

}  // namespace kovren

#include "shell/program/ManualUpdateLink.h"

#include "charts/forms/ManualUpdateManager.h"
#include "charts/forms/TFormMU.h"
#include "chartview/MapView.h"
#include "links/KovrenSyncManager.h"
#include "mainwindow/ChartPointer.h"
#include "mainwindow/TForm1.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TPanel.h"
#include "sensors/SensorSupervision.h"

namespace kovren {

namespace {

bool WindowShown() { return FormMU && FormMU->Visible; }

void RepaintOverlays() {
  if (Form1) Form1->DrawOverlays(false);
}

void InstallWindowHooks() {
  if (!FormMU) return;
  FormMUHooks& h = FormMU->hooks;
  h.placement = [](int& mainHeight, int& chartLeft, int& chartWidth) {
    if (!Form1 || !Form1->MapPanel) return false;
    mainHeight = Form1->Height;
    chartLeft = Form1->MapPanel->Left;
    chartWidth = Form1->MapPanel->Width;
    return true;
  };
  h.chartSetListEnabled = [] { return Form1 && Form1->cklDataSet && Form1->cklDataSet->Enabled; };
  h.enableChartSetList = [](bool enable) {
    if (!Form1 || !Form1->cklDataSet) return;
    Form1->cklDataSet->Enabled = enable;
    Form1->cklDataSet->Repaint();
  };
  h.chartTaskEnded = [] {
    if (ChartSyncLink) ChartSyncLink->EndChartTask();
  };
  h.operatorActivity = [] { NoteOperatorActivity(0); };
  h.repaintOverlays = RepaintOverlays;
}

// Chart clicks and mouse moves while the window edits positions.
void InstallChartInputHooks() {
  ChartClickHooks& c = ChartClickLink;
  c.manualUpdateFollows = [] { return WindowShown() && FormMU->IsDraggingPoint(); };
  c.manualUpdateCursor = [](GeoPoint position) {
    if (WindowShown() && FormMU->MoveGrabbedPoint(position)) RepaintOverlays();
  };
  c.manualUpdateClick = [](int button, GeoPoint position) {
    if (!WindowShown() || !FormMU->ChartClicked(button, position)) return false;
    RepaintOverlays();
    return true;
  };
}

// A chart object picked in a view is selected for correction.
void InstallPickHooks() {
  ManualUpdatePickHooks& p = ManualUpdatePickLink;
  p.managerExists = [] { return ManualUpdateManagerInstance != nullptr; };
  p.selectObject = [](const std::string& databaseName, const ObjectKey& key) {
    if (ManualUpdateManagerInstance) ManualUpdateManagerInstance->SelectObject(databaseName, key);
  };
}

}  // namespace

void InstallManualUpdateHooks() {
  InstallWindowHooks();
  InstallChartInputHooks();
  InstallPickHooks();
}

}  // namespace kovren

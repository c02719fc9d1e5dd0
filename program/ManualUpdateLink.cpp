#include "program/ManualUpdateLink.h"

#include "charts/forms/ManualUpdateManager.h"
#include "charts/forms/TFormMU.h"
#include "chartview/MapView.h"
#include "links/KovrenSyncManager.h"
#include "mainwindow/ChartPointer.h"
#include "mainwindow/TForm1.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TPanel.h"
#include "sensors/SensorSupervision.h"
#include "shell/StartupState.h"

namespace kovren {

namespace {

bool ManualUpdateShown() { return FormMU && FormMU->Visible; }

void ManualUpdateRepaint() {
  if (Form1) Form1->DrawOverlays(false);
}

void InstallManualUpdateWindowHooks() {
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
  h.inputHandled = [] { InputHandled = true; };
  h.operatorActivity = [] { NoteOperatorActivity(0); };
  h.repaintOverlays = ManualUpdateRepaint;
}

// Chart clicks and mouse moves while the window edits positions.
void InstallManualUpdateInputHooks() {
  ChartClickHooks& c = ChartClickLink;
  c.manualUpdateFollows = [] { return ManualUpdateShown() && FormMU->IsDraggingPoint(); };
  c.manualUpdateCursor = [](GeoPoint position) {
    if (ManualUpdateShown() && FormMU->MoveGrabbedPoint(position)) ManualUpdateRepaint();
  };
  c.manualUpdateClick = [](int button, GeoPoint position) {
    if (!ManualUpdateShown() || !FormMU->ChartClicked(button, position)) return false;
    ManualUpdateRepaint();
    return true;
  };
}

// A chart object picked in a view is selected for correction.
void InstallManualUpdatePickHooks() {
  ManualUpdatePickHooks& p = ManualUpdatePickLink;
  p.managerExists = [] { return ManualUpdateManagerInstance != nullptr; };
  p.selectObject = [](const std::string& databaseName, const ObjectKey& key) {
    if (ManualUpdateManagerInstance) ManualUpdateManagerInstance->SelectObject(databaseName, key);
  };
}

}  // namespace

void InstallManualUpdateHooks() {
  InstallManualUpdateWindowHooks();
  InstallManualUpdateInputHooks();
  InstallManualUpdatePickHooks();
}

}  // namespace kovren

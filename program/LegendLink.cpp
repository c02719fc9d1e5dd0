#include "program/LegendLink.h"

#include "chartview/MapManager.h"
#include "chartview/forms/TLegend.h"
#include "mainwindow/ChartPointer.h"
#include "mainwindow/TForm1.h"
#include "platform/vcl/TSpeedButton.h"
#include "sensors/SensorSupervision.h"
#include "shell/GlobalTables.h"
#include "tools/forms/TZocDlg.h"

namespace kovren {

void InstallLegendHooks() {
  if (!Legend) return;
  LegendHooks& h = Legend->hooks;
  h.mainView = [] { return Form1 ? Form1->mainView() : nullptr; };
  h.followsOwnShip = [] { return Form1 && Form1->AutoBtn && Form1->AutoBtn->Down; };
  h.ownShipPosition = [] { return OwnShipPoint; };
  h.pickPosition = [] { return ChartPointer.pickReportPoint; };
  h.mainWindowHeight = [] { return Form1 ? Form1->Height.get() : 0; };
  h.releaseButton = [] {
    if (Form1 && Form1->btnLegend) Form1->btnLegend->Down = false;
  };
  h.requestOverlayRedraw = [] {
    if (Form1) Form1->RequestChartRedraw(0);
  };
  h.requestChartRender = [] {
    if (Form1) Form1->chartRedrawRequested = true;
  };
  h.operatorActivity = [] { NoteOperatorActivity(0); };
  h.showZocDialog = [] {
    if (ZocDlg) ZocDlg->Show();
  };
  // While the monitor shows another computer's picture, a key first gives
  // the monitor back to this one.
  h.panelSelectionPending = [] { return Form1 && Form1->alternativeInputSelected; };
  h.sendPanelSelection = [] {
    if (Form1) Form1->SendPanelSelection();
  };
  h.mainKeyDown = [](WORD& key, vcl::TShiftState shift) {
    if (Form1) Form1->FormKeyDown(nullptr, key, shift);
  };
  h.presLibVersion = [] { return MapManagerInstance ? MapManagerInstance->GetPresLibVersion("S52") : std::string(); };
}

}  // namespace kovren

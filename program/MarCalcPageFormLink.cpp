#include "program/MarCalcPageFormLink.h"

#include "chartview/MapView.h"
#include "mainwindow/BearingTools.h"
#include "mainwindow/MarkedPosition.h"
#include "mainwindow/ChartPointer.h"
#include "mainwindow/ChartTools.h"
#include "mainwindow/OverlayPass.h"
#include "mainwindow/TForm1.h"
#include "mainwindow/ToolCommands.h"
#include "platform/vcl/TPanel.h"
#include "platform/zeza/Geodesy.h"
#include "shell/GlobalTables.h"
#include "platform/vcl/TSpeedButton.h"
#include "sensors/SensorSupervision.h"
#include "tools/forms/MarCalcPageLink.h"
#include "tools/forms/TBrgList.h"
#include "tools/forms/TMarCalc.h"

namespace kovren {

void InstallMarCalcPageHooks() {
  MarCalcPageHooks& h = MarCalcPageLink;
  h.chartCentre = [] {
    GeoPoint centre{};
    if (Form1 && Form1->MapBox && ChartDisplay.fromScreen)
      ChartDisplay.fromScreen(POINT{Form1->MapBox->Width / 2, Form1->MapBox->Height / 2}, &centre);
    return centre;
  };
  h.panTo = [](GeoPoint at) {
    if (!Form1) return;
    if (Form1->AutoBtn) Form1->AutoBtn->Down = false;
    if (Form1->AutoBtn2) Form1->AutoBtn2->Down = false;
    MarkedPosition = at;
    MapView* v = Form1->mainView();
    if (v && v->CenterAt(&at)) ChartPointer.chartMovedSeconds = 0;
    ChartPointer.viewMovedByUser = true;
  };
  h.mainHeight = [] { return Form1 ? Form1->Height.get() : 0; };
  // A pending key-panel selection takes the calculator's keys.
  h.panelSelection = [](WORD) { return Form1 && Form1->SendPanelSelection(); };
  // The LOP page takes the bearing list's place.
  h.hideBearingList = [] {
    if (BrgList && BrgList->Visible) BrgList->Hide();
  };
  h.chartPanelTopLeft = [] {
    if (!Form1 || !Form1->MapPanel) return POINT{0, 0};
    const vcl::TPoint p = Form1->MapPanel->ClientToScreen(vcl::TPoint(0, 0));
    return POINT{p.x, p.y};
  };
  h.sidePanelLeft = [] {
    if (!Form1 || !Form1->MainPanel || !Form1->MainPanel->Visible) return -1;
    return static_cast<int>(Form1->MainPanel->ClientToScreen(vcl::TPoint(0, 0)).x);
  };
  h.arrangePanels = [] {
    if (Form1) Form1->ArrangePanels();
  };
  h.operatorActivity = [] { NoteOperatorActivity(0); };
  h.eblVrm = [](GeoPoint* origin, double* bearing, double* range) {
    const BearingTools_typ& t = BearingTools;
    if (!t.vrmShown[0] || !(t.vrmRange[0] > 0)) return false;
    *origin = t.eblFloats[0] ? t.eblOriginGeo[0] : GeoPoint{deg2nrm(OwnShipState.ownLon), deg2nrm(OwnShipState.ownLat)};
    *bearing = t.eblBearing[0];
    *range = t.vrmRange[0];
    return true;
  };

  // The EBL/VRM crossing on the chart, for the middle click (the bearing
  // list's radar bearings use it too).
  ChartToolHooks& t = ChartToolLink;
  t.radarPoint = [](POINT* pixel) {
    GeoPoint observed;
    return pixel && TMarCalc::EblVrmCrossing(&observed) && ChartDisplay.toScreen &&
           ChartDisplay.toScreen(observed, pixel);
  };
  t.setLopFromCursor = [](GeoPoint) {
    if (MarCalc) MarCalc->SetLopFromCursor();
  };
}

}  // namespace kovren

#include "program/NavigationListsLink.h"

#include <algorithm>

#include "mainwindow/BearingTools.h"
#include "mainwindow/ChartCursor.h"
#include "mainwindow/ChartPointer.h"
#include "mainwindow/ChartTools.h"
#include "mainwindow/DrawingBasics.h"
#include "mainwindow/OverlayPass.h"
#include "mainwindow/OverlayPrimitives.h"
#include "mainwindow/TForm1.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/vcl/TUpDown.h"
#include "platform/zeza/Geodesy.h"
#include "routes/RouteMonitor.h"
#include "routes/RouteTypes.h"
#include "routes/TWpDlg.h"
#include "routes/forms/TDlgFileEdit.h"
#include "sensors/BearingStreamerSentences.h"
#include "sensors/RouteLink.h"
#include "sensors/SensorSupervision.h"
#include "shell/GlobalTables.h"
#include "shell/SensorOffsets.h"
#include "shell/Settings.h"
#include "shell/TextFormats.h"
#include "tools/LopTable.h"
#include "tools/forms/TBrgList.h"
#include "tools/forms/TEtaList.h"
#include "tools/forms/TMarCalc.h"

namespace kovren {

using zeza::s52::Colour;

namespace {

constexpr int kBrgEpSymbolCode = 54, kBrgEpColourCode = 4;
// Rows of the main window the ETA list keeps clear of at the top.
constexpr int kEtaTopReserve = 85;

bool EtaWpDlgShown() { return WpDlg && WpDlg->Visible; }

// --- the bearing list ---------------------------------------------------------------

void InstallBrgListNeeds() {
  BrgListHooks& h = BrgListLink;
  h.cursorPosition = [] { return BearingTools.cursorGeo; };
  h.mousePoint = [] { return CursorPixel; };
  // The landmark and the point of its typed bearing line at the cursor's
  // distance (the bearing tool's end while it starts at the landmark).
  h.landmarkLine = [](GeoPoint* onLine, GeoPoint* landmark) {
    if (!BearingTools.fromPoint) return false;
    *onLine = BearingTools.endGeo;
    *landmark = BearingTools.anchorGeo;
    return true;
  };
  // EBL 1 and VRM 1: the EBL's origin (own ship unless it floats).
  h.radarFix = [](GeoPoint* origin, double* bearing, double* range) {
    const BearingTools_typ& t = BearingTools;
    if (!t.vrmShown[0] || !(t.vrmRange[0] > 0)) return false;
    *origin = t.eblFloats[0] ? t.eblOriginGeo[0] : GeoPoint{deg2nrm(OwnShipState.ownLon), deg2nrm(OwnShipState.ownLat)};
    *bearing = t.eblBearing[0];
    *range = t.vrmRange[0];
    return true;
  };
  h.addFix = [](GeoPoint p, util::TDateTime time) {
    if (Form1) Form1->AddFixPoint(p, kBrgEpSymbolCode, time, kBrgEpColourCode);
  };
  h.bearingToolDown = [] { return Form1 && Form1->BearingBtn && Form1->BearingBtn->Down; };
  h.calculatorOnLopPage = [] { return MarCalc && MarCalc->Visible && MarCalc->LopPageShown(); };
  h.hideCalculator = [] {
    if (MarCalc) MarCalc->Hide();
  };
  h.crossEntry = [](bool show) {
    BearingTools_typ& t = BearingTools;
    if (show) {
      if (Form1 && !t.crossPanelShown && Form1->BearingBtn && Form1->BearingBtn->Down && t.fromPoint)
        Form1->ShowCrossPanel();
      return;
    }
    const bool lopWaits = MarCalc && MarCalc->Visible && LopTable.takeMode >= 7 && LopTable.takeMode <= 12;
    if (!lopWaits) {
      t.crossText.clear();
      t.crossPanelShown = false;
    }
  };
  h.mainWindowBottom = [] { return Form1 ? Form1->Top + Form1->Height : 0; };
  h.openViewer = [](const std::string& path) {
    if (!DlgFileEdit) return;
    TDlgFileEdit::OpenRequest r;
    r.path = path;
    r.width = 755;
    r.height = 400;
    r.readOnly = true;
    r.headerLines = 3;
    DlgFileEdit->OpenFile(r);
  };
  h.noteActivity = [] { NoteOperatorActivity(0); };
  h.bearingColour = [] { return BearingColour(); };
  h.sizeFactor = [] { return ResFactMapFactor(); };
  h.arrowHead = [](vcl::TCanvas* c, double direction, POINT at) { DrawArrowHead(c, 1, direction, at.x, at.y); };
  h.haloLine = [](vcl::TCanvas* c, vcl::TColor colour, int style, POINT a, POINT b, int width) {
    DrawStyledLine(c, colour, style, a.x, a.y, b.x, b.y, width);
  };
  h.infoLabel = [](vcl::TCanvas* c, const std::string& t1, const std::string& t2, double bearing, POINT a, POINT b) {
    DrawInfoLabel(c, t1, true, true, t2, bearing, a.x, a.y, b.x, b.y);
  };
  h.dirtyRect = [](int l, int t, int r, int b) { AddDirtyRect(l, t, r, b); };
}

void InstallBrgListCalls() {
  ChartToolHooks& t = ChartToolLink;
  t.bearingListShown = [] { return BrgList && BrgList->Visible; };
  t.reanchorDown = [] { return BrgList && BrgList->btnReAnchor->Down; };
  t.releaseReanchor = [] {
    if (BrgList) BrgList->btnReAnchor->Down = false;
  };
  t.bearingBeingMoved = [] { return BrgList && BrgList->ReAnchorIndex >= 0; };
  t.reanchor = [](GeoPoint) {
    if (BrgList) BrgList->ReAnchorAt();
  };
  t.addBearing = [](int kind, double) {
    if (BrgList) BrgList->AddBearing(kind);
  };
  // The bearing button's right click shows the list when hidden, hides it
  // when shown.
  if (Form1)
    Form1->showBearingList = [](bool) {
      if (!BrgList) return;
      if (BrgList->Visible)
        BrgList->Hide();
      else
        BrgList->Show();
    };
  BearingInput.bearingListAdd = [](int kind, double timeOfDay, double bearing, int device) {
    if (BrgList) BrgList->AddBearing(kind, timeOfDay, bearing, device);
  };
}

// --- the ETA list -------------------------------------------------------------------

EtaInput GatherEtaInput() {
  EtaInput in;
  const R_typ& r = PrimaryRoute;
  const int count = std::clamp(r.count, 0, kMaxRouteWaypoints);
  for (int i = 0; i < count; ++i) {
    const WP_typ& w = r.wp[i];
    EtaWaypoint e;
    e.legNm = i > 0 ? r.wp[i - 1].rlDistance : 0;  // the leg's length is kept with its first waypoint
    e.speedTenths = i > 0 ? r.wp[i - 1].speed : 0;
    e.delayMinutes = w.delay;
    e.chartScale = w.chartScale;
    e.text = w.notes;
    in.waypoints.push_back(std::move(e));
  }
  const RouteMonitorValues m = CurrentRouteMonitorValues();
  in.defaultSpeedTenths = r.stdSpeed;
  in.monitored = m.monitoring;
  in.routeState = r.state;
  in.approached = m.activeIndex;
  in.distanceToApproachedNm = m.distanceToWaypoint;
  in.selected = ChartPointer.etaTarget;
  in.sogKn = OwnShipState.ownSog;
  in.actualSpeed = Settings.wp_eta_curr;
  in.zoneHours = static_cast<int8_t>(Settings.wp_t_eta);
  in.clockNow = util::Now();
  in.shipTimeNow = ShipTimeNow();
  if (Form1) {
    in.checkStart = Form1->wpCheckFirst;
    in.checkEnd = Form1->wpCheckLast;
    in.toolShown = Form1->pnChkWp && Form1->pnChkWp->Visible;
    in.toolSpeedTenths = Form1->udChkWp ? Form1->udChkWp->Position.get() : 0;
    in.timeBase = Form1->etaTimeMode;
  }
  return in;
}

void InstallEtaListHooks() {
  EtaListHooks& h = EtaListLink;
  h.gather = GatherEtaInput;
  h.firstActiveWaypoint = [] { return Form1 ? Form1->FirstActiveWaypoint() : -1; };
  h.selectWaypoint = [](int w) {
    ChartPointer.etaTarget = w;
    RouteMon.etaWaypoint = w;
    if (EtaWpDlgShown() && ChartClickLink.selectWaypointRow) ChartClickLink.selectWaypointRow(w);
  };
  h.setCheckWaypoints = [](int start, int end) {
    if (!Form1) return;
    Form1->wpCheckFirst = start;
    Form1->wpCheckLast = end;
    if (Form1->pnChkWp) Form1->pnChkWp->Visible = start >= 0 && end >= 0;
    if (Form1->edChkWp && Form1->edChkWp->Height != 25) Form1->edChkWp->Height = 25;
    if (Form1->pnChkWp && Form1->pnChkWp->Visible && Form1->txChkWpFrom) Form1->UpdateWaypointCheckPanel(-1);
  };
  h.stepTimeBase = [] {
    if (Form1) Form1->txWpEtaClick(Form1);
  };
  h.etaButton = [](bool down) {
    if (Form1 && Form1->btnWpEta) Form1->btnWpEta->Down = down;
  };
  h.room = [] {
    if (!Form1) return 0;
    int room = Form1->Height - kEtaTopReserve;
    if (Form1->ToolBar1 && Form1->ToolBar1->Visible) room -= Form1->ToolBar1->Height;
    if (EtaWpDlgShown()) room -= WpDlg->Height;
    return room;
  };
  h.bottom = [] {
    if (!Form1) return 0;
    return Form1->Top + Form1->Height - (EtaWpDlgShown() ? WpDlg->Height.get() : 0);
  };
  h.right = [] {
    if (!Form1) return 0;
    return Form1->Left + (Form1->MainPanel && Form1->MainPanel->Visible ? Form1->MainPanel->Left.get() : Form1->Width.get());
  };
  h.requestRedraw = [] {
    if (Form1) Form1->RequestChartRedraw(0);
  };
  h.noteActivity = [] { NoteOperatorActivity(0); };
  ChartClickLink.etaListChanged = [] {
    if (EtaList && EtaList->Visible) EtaList->Update();
  };
}

}  // namespace

void InstallNavigationListHooks() {
  InstallBrgListNeeds();
  InstallBrgListCalls();
  InstallEtaListHooks();
}

}  // namespace kovren

// The places of the floating dialogs over the chart. Nothing places itself:
// whenever a dialog opens or closes, a tool bar shows or the screen layout
// changes, ArrangePanels works out every place again from what is visible.
//
//   top row          below the top tool bar, right of the left column
//   docked bottom    along the bottom edge, right of the docking form,
//                    as wide as the chart
//   right-aligned    against the data panel (or the screen's right edge);
//                    the position offset and harbour mode panels also left
//                    of the tool pages
//   bottom stacks    from the bottom line upwards, left and right (the
//                    tide window, then the radar overlay's panels, on the
//                    left)
//
// The route, symbol and line bars lie along the chart's top edge (the top
// row goes below the one that is open). The bars, panels and pages of the
// other subsystems that are not built yet (the ETA and
// CPA panels, EBL and VRM panels, the
// weather dialog's wide mode and pages, the weather routing dialog's
// request page and the calculator's page) take no part yet: the weather
// routing dialog counts as not showing its request page.
#include <algorithm>
#include <initializer_list>
#include <vector>

#include "mainwindow/DrawingBasics.h"
#include "alerts/forms/TAlarmDlg.h"
#include "alerts/forms/TAlarmList.h"
#include "chartview/forms/TLegend.h"
#include "charts/forms/TCM93Inspector.h"
#include "links/forms/TCRoutesDlg.h"
#include "mainwindow/TForm1.h"
#include "overlay/forms/TNavtorAIOInspector.h"
#include "platform/instruments/TiGauge.h"
#include "platform/instruments/TiTimers.h"
#include "platform/vcl/TImage.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TSpeedButton.h"
#include "routes/forms/TDbObj.h"
#include "routes/forms/TQueryDlg.h"
#include "routes/TWpDlg.h"
#include "sensors/TSetupPort.h"
#include "shell/GlobalTables.h"
#include "shell/StartupState.h"
#include "targets/forms/TAisDbDlg.h"
#include "targets/forms/TAisListDlg.h"
#include "targets/forms/TArpaDlg.h"
#include "targets/forms/TRadarDlg.h"
#include "tools/forms/TAPForm.h"
#include "tools/forms/TBrgList.h"
#include "tools/forms/TDockingForm.h"
#include "tools/forms/TNavtexDlg.h"
#include "tools/forms/TPositionDlg.h"
#include "tools/forms/TReplayDlg.h"
#include "tools/forms/TSarDlg.h"
#include "tools/forms/TTideWin.h"
#include "weather/forms/TSWRoutingDlg.h"

namespace kovren {

using namespace vcl;

namespace {

// The groups of the layout, each a list of the places it moves (null
// entries are forms the program has not made).
std::vector<TControl*> TopRow() { return {PositionDlg, ArpaDlg, SarDlg, DbObj, CRoutesDlg}; }
// The weather routing window takes the docked column's left unless its
// request page shows (it then sits with the top row); its pages place it
// on the bottom edge themselves, at their own size.
TControl* DockedRoutingWindow() {
  return SWRoutingDlg && !SWRoutingDlg->IsRequestPageShown() ? SWRoutingDlg : nullptr;
}
std::vector<TControl*> DockedBottom() {
  return {CM93Inspector, NavtorAIOInspector, QueryDlg, WpDlg, NavtexDlg, TideWin, RadarDlg, DockedRoutingWindow()};
}
std::vector<TControl*> DockedBottomWide() {
  return {CM93Inspector, NavtorAIOInspector, QueryDlg, WpDlg, NavtexDlg};
}
std::vector<TControl*> RightAligned() {
  return {Legend, ReplayDlg, AisDbDlg, BrgList, AisListDlg, AlarmDlg, AlarmList, SetupPort};
}

}  // namespace

void TForm1::ArrangePanels() {
  // Nothing before the main loop runs.
  if (!iTimers1->TimerEnabled[1]) return;
  const bool side = UseToolBar2;

  // The top line and the data panel below it.
  const int top = ToolBar1->Visible && !side ? ToolBar1->Height.get() : 0;
  // The route, symbol and line bars run along the chart's top edge: the
  // top row stands below the bar that is open (and the symbol choice row
  // under it), never over its buttons.
  int rowTop = top;
  for (TControl* bar : std::initializer_list<TControl*>{RouteBar, SymbBar, SymbSelection, LineBar})
    if (bar && bar->Visible && MapPanel)
      rowTop = std::max(rowTop, MapPanel->ClientToScreen(TPoint(0, bar->Top + bar->Height)).y);
  for (TControl* c : TopRow())
    if (c) c->Top = rowTop;
  MainPanel->Top = top;
  SlavePanel->Top = top;
  MainPanel->Height = ScreenHeight - top;
  layoutChanged = true;

  // The left line, and the top row right of it.
  const int left = side && ToolBar2->Visible ? ToolBar2->Width.get() : 0;
  if (DockingForm) DockingForm->Left = left + 4;
  for (TControl* c : TopRow())
    if (c) c->Left = left;
  // The route generator's dialog stays within the chart.
  if (CRoutesDlg) KeepFormInMapArea(CRoutesDlg);

  // The docked-bottom column, right of the docking form.
  const int dockLeft = left + (Shown(DockingForm) ? DockingForm->Width - 10 : 0);
  for (TControl* c : DockedBottom())
    if (c) c->Left = dockLeft;
  // The radar overlay's switches in the docked-bottom column, its message
  // right of them (both are children of the chart panel).
  if (pnRadar && MapPanel) {
    pnRadar->Left = dockLeft - MapPanel->Left;
    if (pnRadarMsg) pnRadarMsg->Left = dockLeft + (pnRadar->Visible ? pnRadar->Width.get() : 0) - MapPanel->Left;
  }
  // The weather routing window's request page sits with the top row.
  if (SWRoutingDlg && SWRoutingDlg->IsRequestPageShown()) {
    SWRoutingDlg->Top = top;
    SWRoutingDlg->Left = left;
  }

  // Against the data panel.
  int right = Shown(MainPanel) ? MainPanel->Left.get() : ScreenWidth;
  // The dead-reckoning panel: below the slave panel, against the data panel.
  const int drTop = top + (Shown(SlavePanel) ? SlavePanel->Height.get() : 0);
  if (pnDR) {
    pnDR->Top = drTop;
    pnDR->Left = right - pnDR->Width;
  }
  // The ETA tool panel: against the data panel, below the dead-reckoning
  // panel when that shows.
  if (pnChkWp) {
    pnChkWp->Top = drTop + (pnDR && Shown(pnDR) ? pnDR->Height.get() : 0);
    pnChkWp->Left = right - pnChkWp->Width;
  }
  // The ETA and CPA at the pointer beside it (left of it while it shows).
  for (TPanel* p : {readouts.EtaPanel, readouts.CpaPanel}) {
    if (!p) continue;
    p->Top = drTop + (pnDR && Shown(pnDR) ? pnDR->Height.get() : 0);
    p->Left = right - p->Width - (Shown(pnChkWp) ? pnChkWp->Width.get() : 0);
  }
  for (TControl* c : RightAligned())
    if (c) c->Left = right - c->Width;
  if (APForm) {
    if (APForm->Visible) right -= APForm->Width;
    APForm->Left = right;
  }
  // The position offset panel: left of the data panel and of the tool
  // pages (wider than the panel, so they reach over the chart), never over
  // the Setup tab's switches it is opened from.
  if (OffsetPanel) {
    const int pagesLeft = Shown(ToolDlg) ? ToolDlg->Left.get() : right;
    OffsetPanel->Left = std::min(right, pagesLeft) - OffsetPanel->Width - 4;
  }
  // The harbour mode panel: against the data panel, and left of the tool
  // pages while they show, never over the Safety tab it is switched from.
  if (AlarmOffPanel) {
    const int pagesLeft = Shown(ToolDlg) ? ToolDlg->Left.get() : right;
    AlarmOffPanel->Left = std::max(0, std::min(right, pagesLeft) - AlarmOffPanel->Width.get());
  }

  // The docked-bottom column's width: up to the right edge.
  const int width = right - (side ? ToolBar2->Width.get() : 0) + (Shown(DockingForm) ? 10 - DockingForm->Width : 0);
  for (TControl* c : DockedBottomWide())
    if (c) c->Width = width;
  if (CM93Inspector && (Shown(AlarmDlg) || Shown(AlarmList)) && AlarmDlg)
    CM93Inspector->Width = CM93Inspector->Width - AlarmDlg->Width;

  // The bottom line: above the first docked dialog that shows.
  int bottom = ScreenHeight;
  if (Shown(QueryDlg))
    bottom -= QueryDlg->Height;
  else if (Shown(CM93Inspector) && !Shown(AlarmList) && !Shown(AlarmDlg))
    bottom -= CM93Inspector->Height;
  else if (Shown(NavtorAIOInspector))
    bottom -= NavtorAIOInspector->Height;
  else if (Shown(WpDlg))
    bottom -= WpDlg->Height;

  // The message panel above the bottom line.
  if (Shown(PanelMessage)) PanelMessage->Top = bottom - PanelMessage->Height;

  // The bottom-left stack.
  int u = bottom;
  if (Shown(TideWin)) {
    u -= TideWin->Height;
    TideWin->Top = u;
  }
  // The EBL panels above it, in the docked column.
  ShowMarkerPanels();
  for (TPanel* p : {pnEBL2, pnEBL1}) {
    if (!Shown(p)) continue;
    u -= p->Height;
    p->SetBounds(dockLeft, u, p->Width, p->Height);
  }
  // The radar overlay's switches on top of it, at the docked column's left,
  // and the overlay's message beside them: clear of the alert box and the
  // notices along the chart's top. (Both lie on the chart panel.)
  if (pnRadar) {
    pnRadar->Left = dockLeft - MapPanel->Left;
    pnRadar->Top = u - pnRadar->Height - MapPanel->Top;
  }
  if (pnRadarMsg) {
    pnRadarMsg->Left = dockLeft + (Shown(pnRadar) ? pnRadar->Width.get() : 0) - MapPanel->Left;
    pnRadarMsg->Top = u - pnRadarMsg->Height - MapPanel->Top;
  }

  // The bottom-right stack: the alert list, the alert dialog above it.
  if (Shown(AlarmList)) {
    bottom -= AlarmList->Height;
    AlarmList->Top = bottom;
  } else if (Shown(AlarmDlg)) {
    bottom -= AlarmDlg->Height;
    if (AlarmList) AlarmList->Top = bottom;
  }

  // The VRM panels above them, against the data panel.
  for (TPanel* p : {pnVRM2, pnVRM1}) {
    if (!Shown(p)) continue;
    bottom -= p->Height;
    p->SetBounds(right - p->Width, bottom, p->Width, p->Height);
  }

  // The window's centre, read by the chart drawing.
  windowCentre = POINT{(Width + 1) / 2, (Height + 1) / 2};
  if (Shown(AlarmList) && Shown(AlarmDlg)) AlarmDlg->Top = AlarmList->Top - AlarmDlg->Height;

  // The alert list widens for its texts, up to the chart's width: where the
  // alert stack reaches under the message panel, the panel stands above it
  // so that its buttons stay clickable.
  if (Shown(PanelMessage)) {
    const int panelLeft = PanelMessage->Left, panelRight = panelLeft + PanelMessage->Width;
    for (TControl* c : std::initializer_list<TControl*>{AlarmList, AlarmDlg}) {
      if (!Shown(c) || c->Left >= panelRight || c->Left + c->Width <= panelLeft) continue;
      if (c->Top < PanelMessage->Top + PanelMessage->Height) PanelMessage->Top = c->Top - PanelMessage->Height;
    }
  }
}

bool DriftAvailable() {
  const int32_t* c = OwnShipState.sensorTimeouts;
  return (c[kSensorCogSog1] > 0 || c[kSensorCogSog2] > 0) && (c[kSensorHeading1] > 0 || c[kSensorHeading2] > 0) &&
         c[kSensorWaterSpeed] > 0;
}

void TForm1::UpdateDataPanels(int expand) {
  constexpr int kDepthStep = 28, kDepthGraphStep = 166, kGap = 4, kSmallStep = 32, kLargeStep = 170;
  constexpr int kDriftHeight = 28, kDriftCompassHeight = 170;
  // What can be shown: the depth always, the wind while a wind sensor
  // reports, the drift while course and speed over ground, heading and
  // speed through water all do.
  const bool wind = OwnShipState.sensorTimeouts[kSensorWind] > 0;
  const bool drift = DriftAvailable();
  if (!wind && WindPanelX) WindPanelX->Visible = false;
  if (!drift) driftPanelOpen = false;
  if (DepthPanelX && !DepthPanelX->Visible) DepthPanel->Visible = true;
  if (WindPanel) WindPanel->Visible = wind && !(WindPanelX && WindPanelX->Visible);
  // The large panel in place of the small one (the drift panel opens to
  // its compass in place).
  if (expand == 1 && DepthPanelX) {
    DepthPanel->Visible = false;
    DepthPanelX->Visible = true;
  } else if (expand == 2 && WindPanel && WindPanelX) {
    WindPanel->Visible = false;
    WindPanelX->Visible = true;
  } else if (expand == 3) {
    driftPanelOpen = true;
  }
  DriftPanel->Visible = drift || driftPanelOpen;
  DriftPanel->Height = driftPanelOpen ? kDriftCompassHeight : kDriftHeight;
  if (sDrift) sDrift->Visible = driftPanelOpen;
  if (DepthBevel) DepthBevel->Visible = true;
  if (WindBevel) WindBevel->Visible = wind;
  if (DriftBevel) DriftBevel->Visible = drift;

  // The stack from below the navigation panel, or its large variant.
  if (GpsPanelX) GpsPanelX->SetBounds(GpsPanel->Left, GpsPanel->Top, GpsPanel->Width, GpsPanelX->Height);
  int y = GpsPanelX && GpsPanelX->Visible ? GpsPanelX->Top + GpsPanelX->Height : GpsPanel->Top + GpsPanel->Height;
  const auto place = [&y](TControl* c) {
    if (!c) return;
    c->Top = y;
    y += c->Height;
  };
  // The pointer's readouts: the variant shown (the last one when none is).
  CursorReadouts& r = readouts;
  place(BearingBevel);
  TPanel* cursor = r.CursPanelY;
  for (TPanel* p : {r.CursPanel, r.CursPanelB, r.CursPanelX, r.CursPanelY})
    if (p && p->Visible) {
      cursor = p;
      break;
    }
  place(cursor);
  place(CursorBevel);
  // The bearing tool's readouts, with their separator while one shows.
  TPanel* bearing = nullptr;
  for (TPanel* p : {r.BrgPanel, r.BrgPanelX, r.BrgPanelY})
    if (p && p->Visible) {
      bearing = p;
      break;
    }
  if (bearing) place(bearing);
  if (EblBevel) {
    EblBevel->Visible = bearing != nullptr;
    if (bearing) place(EblBevel);
  }
  // The leg of a route being drawn, between two separators.
  const bool leg = r.RoutePanel && r.RoutePanel->Visible;
  if (RouteBevel) RouteBevel->Visible = leg;
  if (leg) {
    place(r.RoutePanel);
    place(RouteBevel);
  }
  // Depth, wind and drift.
  if (DepthPanel->Visible) {
    DepthPanel->Top = y;
    y += kDepthStep;
  } else if (DepthPanelX && DepthPanelX->Visible) {
    DepthPanelX->Top = y;
    y += kDepthGraphStep;
  } else {
    y -= kGap;
  }
  if (DepthBevel) DepthBevel->Top = y;
  if (WindPanel && WindPanel->Visible) {
    WindPanel->Top = y + kGap;
    y += kSmallStep;
  } else if (WindPanelX && WindPanelX->Visible) {
    WindPanelX->Top = y + kGap;
    y += kLargeStep;
  }
  if (WindBevel) WindBevel->Top = y;
  if (DriftPanel->Visible) {
    DriftPanel->Top = y + kGap;
    y += driftPanelOpen ? kLargeStep : kSmallStep;
  }
  if (DriftBevel) DriftBevel->Top = y;
  layoutChanged = true;
}

}  // namespace kovren

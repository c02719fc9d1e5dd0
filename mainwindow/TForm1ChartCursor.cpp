// The 100 ms tick's chart cursor: the state of the main window gathered for
// ChooseChartCursor (ChartCursor.h) and the choice put on the chart.
#include "charts/forms/TCM93Inspector.h"
#include "charts/forms/TFormCC.h"
#include "charts/forms/TFormMU.h"
#include "chartview/NoticeManager.h"
#include "mainwindow/ChartCursor.h"
#include "mainwindow/ChartTools.h"
#include "mainwindow/ChartPointer.h"
#include "mainwindow/ChartTools.h"
#include "mainwindow/ToolCommands.h"
#include "mainwindow/OverlayPass.h"
#include "mainwindow/RouteEditing.h"
#include "mainwindow/TForm1.h"
#include "mainwindow/ToolPreviews.h"
#include "platform/vcl/TCustomControl.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/vcl/WinUser.h"
#include "routes/RouteTypes.h"
#include "routes/forms/TQueryDlg.h"
#include "routes/forms/UserObjectWalk.h"
#include "routes/TWpDlg.h"
#include "shell/GlobalTables.h"
#include "shell/Settings.h"
#include "shell/StartupState.h"
#include "tools/forms/TBrgList.h"
#include "tools/forms/TMarCalc.h"
#include "weather/forms/TWeatherDlg2.h"

namespace kovren {

using namespace vcl;

namespace {

// The bottom edge reaches this far above a working dialog's top.
constexpr int kDialogReach = 40;

// A working dialog over the lower chart: the pointer (chart pixels, the
// chart's top left at `chartTop` on the screen) is below its top less the
// reach.
bool NearDialogBelow(int y, int chartTop) {
  TForm* const dialogs[] = {WpDlg, QueryDlg, CM93Inspector, FormCC, FormMU, WeatherDlg2};
  for (TForm* d : dialogs)
    if (d && d->Visible && y + chartTop > d->Top - kDialogReach) return true;
  return false;
}

}  // namespace

bool TForm1::ChartCursorWanted() { return StartupComplete && ChartsReady && MapBox && MapPanel; }

ChartCursorState TForm1::GatherChartCursorState(POINT mouse) {
  ChartCursorState s;
  s.mouse = mouse;
  s.width = MapPanel->Width;
  s.height = MapPanel->Height;
  s.routeBarShown = toolHooks.routeBarVisible && toolHooks.routeBarVisible();
  s.symbolBarShown = SymbBar && SymbBar->Visible;
  s.lineBarShown = LineBar && LineBar->Visible;
  s.routeBarWanted = RouteBtn && RouteBtn->Down && !UseToolBar2;
  s.onNotice = Notices().HitTest(s.mouse.x, s.mouse.y);
  s.dialogBelow = NearDialogBelow(s.mouse.y, MapBox->ClientOrigin.get().y);
  // An area picked on the chart: the weather or download area, or the data
  // page's area (its function 3 deletes what lies in it).
  s.areaSelection = ToolPreview.areaPickMode || dataAreaPending;
  s.dataCopyMode = dataAreaPending ? dataFunction : 0;
  s.restrictionMode = ChartTools.restrictionPoint;
  s.queryDown = QueryBtn && QueryBtn->Down;
  s.routeIndexDown = btnRtIndex && btnRtIndex->Down;
  // What a click deletes or finishes (1 track, 2 route, 3 line, 5 symbol,
  // 7 route generator restriction).
  s.editMode = CursorMode;
  s.trackCut = ChartTools.trackCut;
  s.trackColour = ChartTools.trackColour;
  // A symbol placed by the click; a symbol moved (held, or to be picked).
  s.positionPick = ToolEditing.symbolDraw;
  s.symbolPick = ToolEditing.symbolEdit && SymbolBtn && SymbolBtn->Down;
  s.symbolSelected = ChartTools.heldSymbol != 0;
  // The bearing list's and the calculator's re-anchor buttons.
  s.bearingReanchor = BrgList && BrgList->Visible && BrgList->btnReAnchor && BrgList->btnReAnchor->Down;
  s.bearingSelected = BrgList ? BrgList->SelectedIndex : -1;
  s.lopReanchor = MarCalc && MarCalc->Visible &&
                  ((MarCalc->btnReAnchor && MarCalc->btnReAnchor->Down) ||
                   (MarCalc->btnReAnchor2 && MarCalc->btnReAnchor2->Down));
  s.lopSelected = MarCalc ? MarCalc->PickedLop() : -1;
  // The object window's choice on the chart: 1 a track, 2 a route, 3 a
  // line; routes are picked while Pick or Add is down with the route bar's
  // pick option on.
  s.routeEditState = ObjectPickState;
  s.routePickDown = btnPickRt && btnPickRt->Down;
  s.routeAddDown = btnAddRt && btnAddRt->Down;
  s.routePickArmed = Settings.show_all_routes_select;
  s.activeRouteState = ActiveRoute ? ActiveRoute->state : 0;
  s.lineEditState = RouteEdit.lineToolMode;
  // A waypoint or line point held by the editing, or a symbol held, is
  // moved by the next click.
  s.waypointSelected = ChartPointer.livePoint > 0;
  s.selectedObjects = (s.waypointSelected ? 1 : 0) + (s.symbolSelected ? 1 : 0);
  s.moved = ChartPointer.mouseMoved;
  return s;
}

void TForm1::TickChartCursor() {
  if (!chartCursorsMade_) {
    RegisterChartCursors();
    chartCursorsMade_ = true;
  }
  const ChartCursorChoice choice = ChooseChartCursor(GatherChartCursorState(CursorPixel));
  ChartPointer.mouseMoved = false;
  if (choice.showRouteBar) {
    // The route bar's owner restarts its idle countdown when it shows.
    if (toolHooks.showRouteBar) toolHooks.showRouteBar(true);
    ArrangePanels();
    return;
  }
  if (MapBox->Cursor == choice.cursor && chartCursor_ == choice.cursor) return;
  MapBox->Cursor = static_cast<TCursor>(choice.cursor);
  chartCursor_ = choice.cursor;
  // The pointer put back where it is, so that the new shape shows at once.
  POINT p{};
  if (GetCursorPos(&p)) SetCursorPos(p.x, p.y);
}

}  // namespace kovren

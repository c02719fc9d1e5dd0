// The route editor's link to the main chart view and the main window
// (routes/RouteEditorLink.h): the view's centre for the nearest waypoint,
// the chart following of waypoints that are off the chart, the frame size
// the editor docks to, the alert form, chart inspector and ETA list above it, the automatic following
// button and chart redraws; and the editor's texts of the language file.
#include "alerts/forms/TAlarmDlg.h"
#include "charts/forms/TCM93Inspector.h"
#include "chartview/MapView.h"
#include "mainwindow/ChartPointer.h"
#include "mainwindow/DrawingBasics.h"
#include "mainwindow/TForm1.h"
#include "platform/vcl/TCustomControl.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/vcl/WinUser.h"
#include "platform/util/IniFile.h"
#include "routes/CellEdit.h"
#include "routes/RouteEditorLink.h"
#include "routes/forms/TQueryDlg.h"
#include "routes/TWpDlg.h"
#include "texts/NumberedMessages.h"
#include "tools/forms/TAPForm.h"
#include "tools/forms/TEtaList.h"
#include "weather/forms/TWeatherDlg2.h"

namespace kovren {

void TForm1::InstallRouteEditorHooks() {
  RouteEditorHooks& link = RouteEditorLink;
  link.viewCentre = [this](GeoPoint* centre) {
    MapView* view = mainView();
    if (!view || !view->Ready()) return false;
    view->GetView(nullptr, &centre->x, &centre->y, nullptr, nullptr);
    return true;
  };
  link.centerAt = [this](const GeoPoint& position) { return mainView() ? mainView()->CenterAt(&position) : 0; };
  link.geoToScreen = [this](const GeoPoint& position, vcl::TPoint* pixel) {
    POINT p{};
    if (!GeoToScreen(mainView(), position, &p)) return false;
    *pixel = vcl::TPoint(p);
    return true;
  };
  link.pointerTo = [this](const vcl::TPoint& pixel) {
    if (!mainView() || !mainView()->window()) return;
    POINT p{pixel.x, pixel.y};
    if (::ClientToScreen(mainView()->window(), &p)) ::SetCursorPos(p.x, p.y);
  };
  link.chartRect = [this] {
    RECT client{};
    if (mainView() && mainView()->window() && ::GetClientRect(mainView()->window(), &client))
      return vcl::TRect(client.left, client.top, client.right, client.bottom);
    return vcl::TRect();
  };
  link.autoFollow = [this] { return AutoBtn && AutoBtn->Down; };
  link.arrangePanels = [this] { ArrangePanels(); };
  link.timesShown = [this] {
    if (Shown(EtaList)) EtaList->Update();
    if (Shown(pnChkWp) && updateWaypointCheckPanel) updateWaypointCheckPanel(-1);
    txWpEtaClick(nullptr);
  };
  link.routeChangeMark = [this](int mark) {
    routeChangeMark = mark;
    if (mark != 0) RequestChartRedraw(0);
  };
  link.chartMoved = [this] { RequestChartRedraw(0); };
  link.requestRedraw = [this] { RequestChartRedraw(0); };
  // The "Lane" box decides whether the route highlight notice shows.
  link.lanesSwitched = [this] { UpdateRouteHighlightNotice(); };
  link.dockAbove = [this](int editorHeight) {
    // The anti-grounding alert form sits above the editor and the chart
    // object inspector beside it, in its rows; without the alert form the
    // inspector keeps above the editor itself. The ETA list sits above the
    // editor too and is filled again.
    const bool alertForm = AlarmDlg && AlarmDlg->Visible;
    if (alertForm) AlarmDlg->Top = Height - AlarmDlg->Height - editorHeight;
    if (CM93Inspector && CM93Inspector->Visible) {
      if (alertForm) {
        CM93Inspector->Top = AlarmDlg->Top.get();
        CM93Inspector->Height = AlarmDlg->Height.get();
      } else {
        CM93Inspector->Top = Height - CM93Inspector->Height - editorHeight;
      }
    }
    if (EtaList && EtaList->Visible) {
      EtaList->Top = Height - EtaList->Height - editorHeight;
      EtaList->Update();
    }
  };
  link.frameSize = [this](int* mainHeight, int* chartWidth) {
    if (!MapPanel) return false;
    // Above the weather panel while it shows its route times; beside the
    // autopilot panel.
    *mainHeight = Height;
    if (WeatherDlg2 && WeatherDlg2->Visible && WeatherDlg2->pnlRouteTime && WeatherDlg2->pnlRouteTime->Visible)
      *mainHeight -= WeatherDlg2->Height;
    *chartWidth = MapPanel->Width;
    if (APForm && APForm->Visible) *chartWidth -= APForm->Width;
    return true;
  };
  link.sendPanelSelection = [this] { return SendPanelSelection(); };
  link.refused = [this](const std::string& what, const std::string& instead) {
    ShowMessagePanel(what, instead, kMessageNotice, -1, false, 1, "", "OK");
  };
  link.showRoutePointInfo = [](int index, int number) {
    if (!QueryDlg) return;
    QueryDlg->selection = {index, number, true};
    QueryDlg->Show();
  };
  link.hideObjectInfo = [] {
    if (QueryDlg && QueryDlg->Visible) QueryDlg->Hide();
  };
  link.addDrawnWaypoint = [this](const GeoPoint& position) { return AddTypedRoutePoint(position); };
  // The chart's pointer and picks reach the editor's rows: the leg that
  // follows the pointer while drawing or dragging, and a waypoint's row.
  // The leg is recomputed whether the table shows or not: the drawing's
  // turn test reads its course.
  ChartClickLink.waypointRowChanged = [](int waypoint) {
    if (WpDlg) WpDlg->UpdateLegRow(waypoint);
    else UpdateLegRow(waypoint);
  };
  ChartClickLink.selectWaypointRow = [](int waypoint) {
    if (WpDlg && waypoint >= 0 && waypoint + 1 < WpDlg->Grid->RowCount) WpDlg->Grid->Row = waypoint + 1;
  };
  if (WpDlg) WpDlg->ApplyLanguage(util::TIniFile(LanguageFilePath()));
}

}  // namespace kovren

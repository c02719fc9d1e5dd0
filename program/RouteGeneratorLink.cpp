/*
 * Links the route generator's client and dialog to the chart manager, the main window and the
 * route editor. The client's hooks are installed even without a main window; the others need one.
 * Clicks on the chart go to the dialog, and the dialog sends its finished points back through
 * addRoutePoint. The lane of each point travels beside that call in GeneratedLane, which the mark
 * code reads through MarkLink, so it is nonzero only while a point is being added.
 */
#include "program/RouteGeneratorLink.h"

#include "alerts/forms/TAlarmDlg.h"
#include "chartview/MapManager.h"
#include "chartview/MapView.h"
#include "links/CRoutesManager.h"
#include "links/forms/TCRoutesDlg.h"
#include "mainwindow/ChartPointer.h"
#include "mainwindow/ChartTools.h"
#include "mainwindow/Marks.h"
#include "mainwindow/OverlayPass.h"
#include "mainwindow/RouteEditing.h"
#include "mainwindow/TForm1.h"
#include "mainwindow/ToolCommands.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/vcl/TStringGrid.h"
#include "platform/vcl/WinUser.h"
#include "routes/RouteMonitor.h"
#include "routes/RouteTypes.h"
#include "routes/TWpDlg.h"
#include "routes/UserDatabase.h"
#include "shell/Settings.h"

namespace kovren {

namespace {

// The lane of the generated point being added (0.01 NM, 0 = standard).
uint16_t GeneratedLane = 0;

bool Shown() { return CRoutesDlg && CRoutesDlg->Visible; }

// The chart manager owns the client.
void InstallManagerHooks() {
  RouteGeneratorHooks& h = RouteGeneratorLink;
  h.create = [] {
    // An existing client is kept, so repeated calls do not make a second one or lose the first.
    if (!CRoutesMgr) CRoutesMgr = new CRoutesManager;
  };
  h.destroy = [] {
    delete CRoutesMgr;
    // Cleared after the delete because the other hooks test this pointer, and because create makes
    // a new client only when it is null.
    CRoutesMgr = nullptr;
  };
  h.databaseSetting = [] { return ReadCRoutesDatabaseSetting(); };
  h.start = [](const std::string& name, zeza::IGeoDatabase* database) {
    if (CRoutesMgr) CRoutesMgr->Start(name, database);
  };
  h.close = [](const std::string& name) {
    // The client closes only if it was started on the database being closed. Closing any other
    // database leaves it running.
    if (CRoutesMgr && CRoutesMgr->started() && CRoutesMgr->databaseName() == name) CRoutesMgr->Close();
  };
}

// The main window's side: the "Gen" button, chart clicks, restrictions.
void InstallMainWindowHooks() {
  // Form1 is used here without a test because the installer returns early when there is no main
  // window.
  Form1->routeGeneratorAvailable = [] { return CRoutesMgr && CRoutesMgr->started(); };
  Form1->routeBarHooks.showRouteGenerator = [](bool show) {
    if (!CRoutesDlg) return;
    if (show)
      CRoutesDlg->Show();
    else
      CRoutesDlg->Hide();
  };
  Form1->routeBarHooks.routeGeneratorShown = [] { return Shown(); };
  ChartClickLink.routeGeneratorPoint = [](GeoPoint p) {
    if (CRoutesDlg) CRoutesDlg->ShowPickedPosition(p);
  };
  ChartToolHooks& t = ChartToolLink;
  // The clicked position is ignored; the dialog finds the restriction from the cursor itself. The
  // answer is false when there is no dialog.
  t.restrictionDeleteClick = [](GeoPoint) { return CRoutesDlg && CRoutesDlg->DeleteRestrictionAtCursor(); };
  t.addRestrictionDown = [] { return CRoutesDlg && CRoutesDlg->SpdBtnNewRestrict->Down; };
  t.addRestriction = [](GeoPoint a, GeoPoint b) {
    if (CRoutesDlg) CRoutesDlg->AddRestriction(a, b);
  };
  t.routeGeneratorControls = [] {
    if (CRoutesDlg) CRoutesDlg->UpdateControls();
  };
  t.routeGeneratorButtonsUp = [] {
    if (!CRoutesDlg) return;
    CRoutesDlg->SpdBtnNewRestrict->Down = false;
    CRoutesDlg->SpdBtnDelRestrict->Down = false;
  };
  // Read while AddUserObjectPoint runs, when the lane of the current point is set. At other times
  // it gives 0, the standard lane.
  MarkLink.generatedLegValue = [] { return GeneratedLane; };
}

void InstallDialogHooks() {
  CRoutesDlgHooks& d = CRoutesDlgLink;
  d.arrangePanels = [] { Form1->ArrangePanels(); };
  d.setGeneratorButton = [](bool down) {
    if (Form1->btnCRoutes) Form1->btnCRoutes->Down = down;
  };
  d.draughtDm = [] { return static_cast<int>(Settings.draught); };
  d.ownShipPosition = [] { return OwnShipPosition(); };
  d.languageName = [] {
    vcl::TComboBox* c = Form1->cmbLanguage;
    // The index is -1 when nothing is selected, and it is also checked against the list's length.
    // Either case gives an empty name.
    if (!c || c->ItemIndex < 0 || c->ItemIndex >= c->Items->Count) return std::string();
    return std::string(c->Items->Strings[c->ItemIndex]);
  };
  d.requestOverlayRedraw = [] { Form1->RequestChartRedraw(0); };
  d.setRestrictionDrawState = [](int state) { ChartTools.restrictionPoint = state; };
  d.setRestrictionDeleteCursor = [](bool on) {
    if (on)
      CursorMode = kCursorRestriction;
    else if (CursorMode == kCursorRestriction)
      CursorMode = kCursorNothing;
  };
  d.lastClickPixel = [] { return CursorPixel; };
  d.centreChart = [](GeoPoint p) {
    MapView* view = MainMapView.load();
    if (!view) return;
    if (Form1->AutoBtn) Form1->AutoBtn->Down = false;
    if (Form1->AutoBtn2) Form1->AutoBtn2->Down = false;
    // The view counts as moved by the user only when CenterAt reports success. The Auto buttons
    // are released either way.
    if (view->CenterAt(&p)) ChartPointer.viewMovedByUser = true;
  };
  d.beginNewRoute = [] {
    // Both windows are hidden before the drawing command starts the new route.
    if (WpDlg && WpDlg->Visible) WpDlg->Hide();
    if (AlarmDlg && AlarmDlg->Visible) AlarmDlg->Hide();
    Form1->RtDrawExecute(nullptr);
    return true;
  };
  d.addRoutePoint = [](GeoPoint p, uint16_t lane) {
    // The index moves on before the point is added, so the new point gets the next place.
    ++RouteEdit.editPointIndex;
    GeneratedLane = lane;
    const bool stored = Form1->AddUserObjectPoint(p, kObjListObject, false);
    // Put back at once, so that points added by hand later do not inherit this lane.
    GeneratedLane = 0;
    if (WpDlg && WpDlg->Grid && ActiveRoute) {
      // The grid has two rows more than the route has points. With 3 points there are 5 rows,
      // numbered 0 to 4, and the point with index 2 selects row 3.
      WpDlg->Grid->RowCount = ActiveRoute->count + 2;
      // After the row count shrinks, the selected row may lie past the end, so it is moved to the
      // last row before the table is filled.
      if (WpDlg->Grid->Row >= WpDlg->Grid->RowCount) WpDlg->Grid->Row = WpDlg->Grid->RowCount - 1;
      WpDlg->FillLegTable();
      const int row = RouteEdit.editPointIndex + 1;
      if (row < WpDlg->Grid->RowCount) WpDlg->Grid->Row = row;
    }
    return stored;
  };
  d.finishRoute = [] {
    GeneratedLane = 0;
    Form1->RtOkExecute(nullptr);
  };
  d.overlayColour = [](int entry) { return static_cast<vcl::TColor>(OverlayColour(entry)); };
  d.messageBox = [](const std::string& text, const std::string& caption, int flags) {
    return MessageBox(0, text, caption, static_cast<UINT>(flags));
  };
}

}  // namespace

void InstallRouteGeneratorHooks() {
  InstallManagerHooks();
  // Without a main window only the client's hooks are in place.
  if (!Form1) return;
  InstallMainWindowHooks();
  InstallDialogHooks();
}

}  // namespace kovren

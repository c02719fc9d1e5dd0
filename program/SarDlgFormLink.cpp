/*
 * Lets the search and rescue dialog build its pattern as an ordinary route or user line with the
 * main window's own editing commands. The dialog adds points one by one through addObjectPoint and
 * then calls finishRoute or finishLine, which run the same OK handlers as manual editing. The
 * point index and the line colour are shared with the editor through RouteEdit.
 */
#include "program/SarDlgFormLink.h"

#include "mainwindow/OverlayPass.h"
#include "mainwindow/RouteEditing.h"
#include "mainwindow/TForm1.h"
#include "mainwindow/UserObjects.h"
#include "platform/vcl/TSpeedButton.h"
#include "routes/RouteEditorLink.h"
#include "routes/RouteTypes.h"
#include "routes/UserDatabase.h"
#include "sensors/SensorSupervision.h"
#include "tools/forms/TSarDlg.h"

namespace kovren {

namespace {

// The kinds handed over with pattern points are the plain object kinds raised by 10.
constexpr int kSarRouteKind = 10 + kObjRoute, kSarLineKind = 10 + kObjLine;

void SetSpeedDown(vcl::TSpeedButton* b, bool down) {
  if (b) b->Down = down;
}

}  // namespace

void InstallSarDlgHooks() {
  SarDlgHooks& h = SarDlgLink;
  h.chartCentre = [] {
    GeoPoint centre{};
    // The middle pixel of the chart box is converted to a position, for example 400, 300 in a box
    // of 800 by 600. If the box or the conversion is absent, the zero position is returned.
    if (Form1 && Form1->MapBox && ChartDisplay.fromScreen)
      ChartDisplay.fromScreen(POINT{Form1->MapBox->Width / 2, Form1->MapBox->Height / 2}, &centre);
    return centre;
  };
  h.geoToScreen = [](GeoPoint g, POINT* p) { return ChartDisplay.toScreen && ChartDisplay.toScreen(g, p); };
  h.requestChartRedraw = [] {
    if (Form1) Form1->RequestChartRedraw(0);
  };
  h.addObjectPoint = [](int number, GeoPoint p, bool line) {
    if (!Form1) return false;
    // The point adding works at the editor's current index, so the index must be set before the
    // call.
    RouteEdit.editPointIndex = number;
    return Form1->AddUserObjectPoint(p, line ? kSarLineKind : kSarRouteKind, false);
  };
  h.finishRoute = [] {
    if (!Form1 || !ActiveRoute) return;
    // Both marks go on the route before the OK handler runs, so that it works on a route already
    // marked as changed. endRouteEditing runs the same handler without them.
    ActiveRoute->changed = 1;
    ActiveRoute->state = 2;
    Form1->RtOkExecute(nullptr);
  };
  h.finishLine = [] {
    if (!Form1) return;
    Form1->LiOkExecute(nullptr);
    if (Form1->SymbolBtn) Form1->SymbolBtn->Down = true;
    if (Form1->SymbolBtn2) Form1->SymbolBtn2->Down = true;
    Form1->UpdateDataCopyOptions();
    Form1->RequestChartRedraw(0);
  };
  h.endRouteEditing = [] {
    if (Form1) Form1->RtOkExecute(nullptr);
  };
  h.dialogHidden = [] {
    if (!Form1) return;
    SetSpeedDown(Form1->btnSar, false);
    Form1->routeActionInProgress = false;
    Form1->RequestChartRedraw(0);
  };
  h.lineColour = [] { return int(RouteEdit.lineColour); };
  h.setLineColour = [](int m) {
    // Colours run from 1 to 6 and also serve as the index into the button array. A number outside
    // that range changes nothing.
    if (m < 1 || m > 6) return;
    RouteEdit.lineColour = static_cast<uint8_t>(m);
    if (Form1) SetSpeedDown(Form1->btnLiColour[size_t(m)], true);
  };
  h.lineColourValue = [](int m) { return UserColour(m); };
  h.operatorActivity = [] { NoteOperatorActivity(0); };
  // The operator is typing: the main window leaves typed fields alone for
  // the next two seconds.
  h.fieldTyped = [] { EditTypingCountdown = 2; };
  if (Form1)
    Form1->routeBarHooks.showSearchPattern = [] {
      if (!SarDlg) return;
      SetSpeedDown(Form1->btnSar, true);
      // The dialog takes its place in the top row first.
      Form1->ArrangePanels();
      SarDlg->Show();
    };
}

}  // namespace kovren

/*
 * Supplies the Navtex and ZOC windows with what they need from the main window: sizes for their
 * placement, redraws, clocks and the Navtex alert. Sizes are read at each call, so a tool bar or
 * panel shown later is taken into account the next time a window is placed. The two installers do
 * not depend on each other's order.
 */
#include "program/ToolInfoFormsLink.h"

#include "alerts/AlarmManager.h"
#include "chartview/MapView.h"
#include "chartview/ProgramColours.h"
#include "chartview/forms/TLegend.h"
#include "mainwindow/ChartPointer.h"
#include "mainwindow/TForm1.h"
#include "platform/util/DateTime.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TSpeedButton.h"
#include "sensors/SensorSupervision.h"
#include "shell/Settings.h"
#include "shell/StartupState.h"
#include "shell/TextFormats.h"
#include "tools/forms/TAPForm.h"
#include "tools/forms/TNavtexDlg.h"
#include "tools/forms/TZocDlg.h"

namespace kovren {

namespace {

// "Refer to Navtex window", raised for the window, not for a sentence.
constexpr int kNavtexWindowAlert = 1032, kNavtexWindowAlertInstance = 2032;

void InstallNavtexWindowHooks() {
  NavtexHooks& h = NavtexLink;
  // The three values are written in place; without a main window they keep what the caller put in
  // them.
  h.placement = [](int& left, int& bottom, int& width) {
    if (!Form1) return;
    // Along the bottom of the chart: right of the side tool bar when the
    // window lays out with it.
    left = Form1->Left;
    if (UseToolBar2 && Form1->ToolBar2 && Form1->ToolBar2->Visible) left += Form1->ToolBar2->Width;
    bottom = Form1->Top + Form1->Height;
    width = Form1->MapPanel->Width;
    // The width starts as that of the map panel and loses that of APForm while it is visible: 1200
    // less 300 leaves 900.
    if (APForm && APForm->Visible) width -= APForm->Width;
  };
  h.arrangePanels = [] {
    if (Form1) Form1->ArrangePanels();
  };
  h.requestChartRedraw = [] {
    if (Form1) Form1->RequestChartRedraw(0);
  };
  h.centreChart = [](GeoPoint p) {
    if (!Form1) return;
    Form1->AutoBtn->Down = false;
    Form1->AutoBtn2->Down = false;
    if (MapView* v = Form1->mainView()) v->CenterAt(&p);
    Form1->RequestChartRedraw(0);
  };
  h.buttonDown = [] { return Form1 && Form1->NavtexBtn->Down; };
  // A missing main window counts as closing, so the answer is true in that case too.
  h.programClosing = [] { return !Form1 || Form1->Exiting(); };
  h.navtexAlert = [](bool raise) {
    if (!AlarmManagerInstance) return;
    if (raise)
      AlarmManagerInstance->RaiseAlert(kNavtexWindowAlertInstance, kNavtexWindowAlert, "");
    else
      AlarmManagerInstance->ClearAlert(kNavtexWindowAlertInstance, kNavtexWindowAlert);
  };
  h.noteActivity = [] { NoteOperatorActivity(0); };
  h.shipNow = [] { return ShipTimeNow(); };
  h.clockNow = [] { return util::Now(); };
  // The setting times ten is taken as minutes, so 6 counts as 60 minutes, which is then divided by
  // the minutes in a day.
  h.zoneDays = [] { return Settings.time_zone * 10 / util::kMinsPerDay; };
  // The format gives the short date followed by the short time, taken from the computer's clock
  // and not from the ship's time.
  h.noteStamp = [] { return util::FormatDateTime("ddddd t", util::Now()); };
  h.keptColour = [] { return static_cast<vcl::TColor>(ProgramColour.token[kUINFB]); };
  // A click on a message's mark on the chart opens it in the window.
  ChartClickLink.navtexPick = [](POINT pixel) {
    if (!Form1 || !NavtexDlg) return false;
    const int slot = Form1->PickNavtexMark(pixel);
    // A negative slot means that no mark lies under the pixel. The answer is true only when a
    // message was really opened.
    return slot >= 0 && NavtexDlg->OpenMessageOfSlot(slot);
  };
}

void InstallZocWindowHooks() {
  ZocDlgHooks& h = ZocLink;
  h.mainWidth = [] { return Form1 ? Form1->Width.get() : 0; };
  h.mainHeight = [] { return Form1 ? Form1->Height.get() : 0; };
  // Hidden bars and panels count as 0 wide. Unlike the Navtex placement, this does not ask
  // UseToolBar2.
  h.sideToolbarWidth = [] { return Form1 && Form1->ToolBar2->Visible ? Form1->ToolBar2->Width.get() : 0; };
  h.mainPanelWidth = [] { return Form1 && Form1->MainPanel->Visible ? Form1->MainPanel->Width.get() : 0; };
  h.legendWidth = [] { return Legend && Legend->Visible ? Legend->Width.get() : 0; };
  h.noteActivity = [] { NoteOperatorActivity(0); };
}

}  // namespace

void InstallToolInfoFormsHooks() {
  InstallNavtexWindowHooks();
  InstallZocWindowHooks();
}

}  // namespace kovren

#include "program/PositionDlgFormLink.h"

#include "chartview/MapView.h"
#include "mainwindow/BearingTools.h"
#include "mainwindow/MarkedPosition.h"
#include "mainwindow/ChartPointer.h"
#include "mainwindow/OverlayPass.h"
#include "mainwindow/TForm1.h"
#include "mainwindow/ToolCommands.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TSpeedButton.h"
#include "sensors/SensorSupervision.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TStrings.h"
#include "targets/forms/TArpaDlg.h"
#include "tools/forms/TPositionDlg.h"
#include "tools/forms/TSarDlg.h"
#include "tools/forms/TTideWin.h"

namespace kovren {

namespace {

MapView* PositionDlgView() { return Form1 ? Form1->mainView() : nullptr; }

// The main window takes a click as a point of the symbol, line or route
// being placed.
bool PositionDlgPlacing() {
  return CursorMode == kCursorSymbol || CursorMode == kCursorLine || CursorMode == kCursorRoute;
}

}  // namespace

void InstallPositionDlgHooks() {
  PositionDlgHooks& h = PositionDlgLink;
  h.chartCentre = [] {
    GeoPoint centre;
    MapView* v = PositionDlgView();
    if (v && Form1) ScreenToGeo(v, POINT{Form1->MapBox->Width / 2, Form1->MapBox->Height / 2}, &centre);
    return centre;
  };
  h.centreAt = [](const GeoPoint& at) {
    if (!Form1) return;
    if (Form1->AutoBtn && Form1->AutoBtn->Down) {
      Form1->AutoBtn->Down = false;
      if (Form1->AutoBtn2) Form1->AutoBtn2->Down = false;
    }
    if (MapView* v = PositionDlgView(); v && v->CenterAt(&at)) ChartPointer.chartMovedSeconds = 0;
    ChartPointer.viewMovedByUser = true;
  };
  h.markPosition = [](const GeoPoint& at) { MarkedPosition = at; };
  h.placingPoint = [] { return PositionDlgPlacing(); };
  h.placeAt = [](const GeoPoint& at) {
    MapView* v = PositionDlgView();
    POINT px{};
    if (!Form1 || !v || !GeoToScreen(v, at, &px)) return;
    ChartPointer.viewMovedByUser = true;
    BearingTools.cursorGeo = at;
    CursorPixel = px;
    Form1->HandleChartClick(nullptr, vcl::mbLeft, vcl::TShiftState(), px.x, px.y);
  };
  h.finishObject = [] {
    if (!Form1) return;
    if (Form1->SymbBar && Form1->SymbBar->Visible) Form1->SyOkExecute(nullptr);
    if (Form1->LineBar && Form1->LineBar->Visible) Form1->LiOkExecute(nullptr);
    if (Form1->RouteBar && Form1->RouteBar->Visible && CursorMode == kCursorRoute) Form1->RtOkExecute(nullptr);
  };
  h.closeDialog = [] {
    if (Form1) Form1->btnPositionClick(nullptr);
  };
  h.entryDialog = [](bool) {
    if (Form1) Form1->ArrangePanels();
  };
  h.noteActivity = [] { NoteOperatorActivity(0); };
  h.panelSelection = [] { return Form1 && Form1->SendPanelSelection(); };
  // The OK captions are those of the other windows' controls, so that they
  // follow the language file: the search pattern's "Chart centre" start,
  // the target window's save button, the tides window's close button.
  h.centreCaption = [] {
    if (SarDlg && SarDlg->rgStart && SarDlg->rgStart->Items->Count > 1)
      return std::string(SarDlg->rgStart->Items->Strings[1]);
    return std::string("Chart centre");
  };
  h.saveCaption = [] { return ArpaDlg && ArpaDlg->Save ? std::string(ArpaDlg->Save->Caption) : std::string("Save"); };
  h.closeCaption = [] {
    return TideWin && TideWin->m_btnClose ? std::string(TideWin->m_btnClose->Caption) : std::string("Lukk");
  };
}

}  // namespace kovren

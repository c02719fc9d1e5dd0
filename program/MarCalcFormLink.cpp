#include "program/MarCalcFormLink.h"

#include "chartview/MapView.h"
#include "mainwindow/BearingTools.h"
#include "mainwindow/ChartPointer.h"
#include "mainwindow/ChartTools.h"
#include "mainwindow/Marks.h"
#include "mainwindow/OverlayPass.h"
#include "mainwindow/OverlayPrimitives.h"
#include "mainwindow/TForm1.h"
#include "sensors/SensorSupervision.h"
#include "mainwindow/ToolCommands.h"
#include "platform/util/DateTime.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TSpeedButton.h"
#include "sensors/BearingStreamerSentences.h"
#include "shell/GlobalTables.h"
#include "shell/Settings.h"
#include "tools/forms/MarCalcLink.h"
#include "tools/forms/TMarCalc.h"
#include "tools/forms/TSimDlg.h"
#include "targets/forms/TArpaDlg.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/WinUser.h"

namespace kovren {

namespace {

MapView* MainChartView() { return Form1 ? Form1->mainView() : nullptr; }

void SetDown(vcl::TToolButton* b, bool down) {
  if (b) b->Down = down;
}

void InstallCalculatorNeeds() {
  MarCalcHooks& h = MarCalcLink;
  h.geoToScreen = [](GeoPoint g, POINT* p) {
    MapView* v = MainChartView();
    return v && GeoToScreen(v, g, p);
  };
  h.screenToGeo = [](POINT p, GeoPoint* g) {
    MapView* v = MainChartView();
    return v && ScreenToGeo(v, p, g);
  };
  h.ownShipPixel = [] { return OwnShipPixel; };
  h.halfScreenNm = [] {
    const float perMile = ChartDisplay.pixelsPerMile;
    if (!Form1 || !(perMile > 0)) return 1.0;
    return Form1->MapBox->Height * 0.5 / perMile;
  };
  h.addFixPoint = [](GeoPoint p, int symbol, int colour) {
    if (Form1) Form1->AddFixPoint(p, symbol, 0, colour);
  };
  h.symbolTimeFilter = [] {
    ShowObjectsFromNow(Settings.obj_sel_from, Settings.obj_sel_to, &Settings.obj_sel_after, util::Now());
  };
  h.startDeadReckoning = [](GeoPoint p) {
    if (!Form1) return;
    Form1->SetOwnPosition(p, -1);
    Form1->newSensorData = false;
    OwnShipState.positionMode = 2;
    Form1->ShowDeadReckoningPanel();
  };
  h.endDeadReckoning = [] {
    OwnShipState.positionMode = 0;
    if (Form1 && Form1->pnDR) Form1->pnDR->Hide();
  };
  h.drPanelShown = [] { return Form1 && Form1->pnDR && Form1->pnDR->Visible; };
  h.showUserSymbols = [] {
    if (!Form1) return;
    SetDown(Form1->SymbolBtn, true);
    SetDown(Form1->SymbolBtn2, true);
    Form1->UpdateDataCopyOptions();
  };
  h.requestChartRedraw = [] {
    if (Form1) Form1->RequestChartRedraw(0);
  };
  h.symbolPlacing = [](bool on, int symbol, int colour) {
    ToolEditing.symbolDraw = on;
    if (!on) return;
    ToolEditing.symbol = static_cast<uint8_t>(symbol);
    ToolEditing.symbolColour = static_cast<uint8_t>(colour);
  };
  h.queryButtons = [](bool down) {
    if (!Form1) return;
    SetDown(Form1->QueryBtn, down);
    SetDown(Form1->QueryBtn2, down);
  };
  h.bearingToolOff = [] {
    if (!Form1) return;
    Form1->SetBearingButtons(false, true);
    Form1->HideBearingPanels();
    BearingTools.crossText.clear();
  };
  h.drLogWritten = [] {
    if (Form1) Form1->dtLogDateChange(nullptr);
  };
  // Hidden (its button, Esc, the bearing list): the calculator buttons come
  // up, the bearing tool's buttons are released and enabled, and the ETA
  // and CPA read-outs it used go.
  h.haloLine = [](vcl::TCanvas* c, vcl::TColor colour, int style, POINT a, POINT b, int width) {
    DrawStyledLine(c, colour, style, a.x, a.y, b.x, b.y, width);
  };
  h.calculatorShown = [](bool shown) {
    BearingTools.calculatorShown = shown;
    if (shown || !Form1) return;
    for (vcl::TToolButton* b : {Form1->CalcBtn, Form1->CalcBtn2})
      if (b) b->Down = false;
    Form1->SetBearingButtons(false, true);
    for (vcl::TPanel* p : {Form1->readouts.EtaPanel, Form1->readouts.CpaPanel})
      if (p) p->Visible = false;
  };
}

void InstallMainWindowReach() {
  ChartToolHooks& t = ChartToolLink;
  t.epButtonDown = [] { return MarCalc && MarCalc->btnMarkEP->Down; };
  t.releaseEpButton = [] {
    if (MarCalc) MarCalc->btnMarkEP->Down = false;
  };
  t.logPositionFix = [](int kind, GeoPoint p) {
    if (MarCalc) MarCalc->LogPositionFix(kind, p);
  };
  t.lopPageShown = [] { return MarCalc && MarCalc->LopPageShown(); };
  t.movingLop = [] { return MarCalc && MarCalc->IsMovingLop(); };
  t.pickLop = [](GeoPoint p) {
    if (MarCalc) MarCalc->PickLop(CursorPixel, p);
  };
  t.stampLopTime = [](int) {
    if (MarCalc) MarCalc->StampLopTime(0);
  };
  t.releaseLopButtons = [] {
    if (MarCalc) MarCalc->ReleaseLopButtons(false);
  };
  ChartClickHooks& c = ChartClickLink;
  c.epFixDown = [] { return MarCalc && MarCalc->btnSetDR->Down; };
  c.positionFixed = [](GeoPoint p) {
    if (MarCalc) MarCalc->StartDrFromSymbol(p);
  };
  c.queryEnded = [] {
    if (MarCalc) MarCalc->btnSetDR->Down = false;
  };
  c.lopValue = [](int lop, const std::string& text) {
    if (MarCalc && lop >= 1 && lop <= kLopCount) MarCalc->pnVal[size_t(lop - 1)]->Caption = text;
  };
  // Optical bearings ($POLOP) become bearing LOPs while the LOP page shows;
  // otherwise they go to the bearing list.
  BearingInput.calculatorBearing = [](int device, std::string_view name, double timeOfDay, double bearing) {
    if (!MarCalc || !MarCalc->LopPageShown()) return false;
    MarCalc->SetSensorBearing(device, std::string(name), timeOfDay, static_cast<float>(bearing));
    return true;
  };
  // An Auto 2xLOP fix stores its EP without opening the object dialog.
  MarkLink.automaticFixRunning = [] {
    return MarCalc && (MarCalc->btnAutoLop->Down || MarCalc->btnAutoLop2->Down) && MarCalc->ckAutoDr->Checked;
  };
}

// The simulated target dialog: the target window, the chart centre, the
// Arpa1 buttons and the dialog's place.
void InstallSimDlgHooks() {
  SimDlgHooks& h = SimDlgLink;
  h.targetWindowShown = [] { return ArpaDlg && ArpaDlg->Visible; };
  h.closeTargetWindow = [] {
    if (ArpaDlg) ArpaDlg->btnOKClick(nullptr);
  };
  h.chartCentre = [](GeoPoint* centre) {
    MapView* v = MainChartView();
    if (!v || !Form1) return false;
    return ScreenToGeo(v, POINT{Form1->MapBox->Width / 2, Form1->MapBox->Height / 2}, centre);
  };
  h.showArpaButtons = [] {
    if (Form1) Form1->ShowArpaButtons(false);
  };
  h.chartTop = [] { return Form1 && Form1->MapPanel ? Form1->MapPanel->Top.get() : 0; };
  // The chart view's right edge: the chart panel starts right of the side
  // tool bar when the window lays out with it.
  h.chartRight = [] {
    return Form1 && Form1->MapPanel && Form1->MapBox ? Form1->MapPanel->Left.get() + Form1->MapBox->Width.get() : 0;
  };
  h.targetWindowWidth = [] { return ArpaDlg ? ArpaDlg->Width.get() : 0; };
  h.refused = [](const std::string& text) {
    vcl::Application->MessageBox(text, "Simulated target", MB_OK | MB_ICONWARNING);
  };
  h.operatorActivity = [] { NoteOperatorActivity(0); };
}

}  // namespace

void InstallMarCalcHooks() {
  InstallCalculatorNeeds();
  InstallMainWindowReach();
  InstallSimDlgHooks();
}

}  // namespace kovren

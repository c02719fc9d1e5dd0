#include "program/ConningWindowsLink.h"

#include <utility>

#include "mainwindow/BearingTools.h"
#include "mainwindow/ChartTools.h"
#include "mainwindow/ColourScheme.h"
#include "mainwindow/InfoOverlay.h"
#include "mainwindow/OverlayPass.h"
#include "mainwindow/TForm1.h"
#include "mainwindow/TForm1Alarm.h"
#include "routes/RouteMonitor.h"
#include "platform/instruments/TiDisplay.h"
#include "platform/instruments/TiSlider.h"
#include "platform/vcl/TCustomControl.h"
#include "platform/vcl/TSpeedButton.h"
#include "sensors/AutopilotSentences.h"
#include "sensors/OwnShipSentences.h"
#include "sensors/PeriodicOutput.h"
#include "shell/AutopilotState.h"
#include "shell/GlobalTables.h"
#include "shell/Settings.h"
#include "tools/forms/ConningLink.h"
#include "tools/forms/TAPForm.h"
#include "tools/forms/TDockingForm.h"

namespace kovren {

namespace {

// The interface pairs of the scheme in use: the alarm pair (red) and the
// highlight pair (yellow).
constexpr size_t kConningAlarmPair = 0;
constexpr size_t kConningHighlightPair = 13;

ConningColourPair SchemePair(size_t i) {
  const PanelColourPair& p = CurrentColourScheme.panels[i];
  return {static_cast<vcl::TColor>(p.text), static_cast<vcl::TColor>(p.background)};
}

void InstallWindowNeeds() {
  ConningWindowHooks& h = ConningLink;
  h.alarmPair = [] { return SchemePair(kConningAlarmPair); };
  h.highlightPair = [] { return SchemePair(kConningHighlightPair); };
  h.mainHeight = [] { return Form1 ? Form1->Height.get() : 0; };
  h.workingHeight = [] { return Form1 ? Form1->ClientHeight.get() : 0; };
  h.arrangePanels = [] {
    if (Form1) Form1->ArrangePanels();
  };
  h.releaseConningButtons = [] {
    if (!Form1) return;
    for (vcl::TToolButton* b : {Form1->ConningBtn, Form1->ConningBtn2})
      if (b) b->Down = false;
  };
  h.requestRedraw = [] {
    if (Form1) Form1->RequestChartRedraw(0);
  };
  h.mainKeyDown = [](WORD& key, vcl::TShiftState shift) {
    if (Form1) Form1->FormKeyDown(Form1, key, shift);
  };
  h.panelSelection = [] { return Form1 && Form1->SendPanelSelection(); };
  h.repaintChart = [] {
    if (Form1 && Form1->MapBox) Form1->MapBox->Invalidate();
  };
  h.dragOutline = [](const vcl::TRect& outline) {
    if (!Form1 || !Form1->MapBox) return;
    Form1->MapBoxPaint(Form1->MapBox);  // the off-screen chart onto the chart box
    vcl::TCanvas* c = Form1->MapBox->Canvas;
    c->Pen->Width = 1;
    c->Pen->Color = vcl::clWindowText;
    c->Pen->Style = vcl::psDash;
    c->Brush->Style = vcl::bsClear;
    c->Rectangle(outline);
    c->Pen->Style = vcl::psSolid;
    c->Brush->Style = vcl::bsSolid;
  };
  // The route monitor's waypoint passage, reported in one conning word.
  h.waypointPassed = [] { return std::exchange(RouteMon.waypointPassed, false); };
  h.anchorBeingMoved = [] { return ChartTools.anchorHeld; };
  h.disarmAnchorMove = [] { ChartTools.anchorHeld = false; };
  // Bits 2 to 9 of the conning state word that the conning sentence sends
  // (the stored conning mode keeps its own bits).
  h.conningBits = [](uint32_t bits) { OwnShipState.conningMovementBits = bits & kConningOwnedBits; };
}

void InstallMainWindowCalls() {
  if (!Form1) return;
  Form1->conningHooks.dockingView = [] { return !DockingForm || DockingForm->dockingLayout; };
  Form1->conningHooks.setDockingView = [](bool docking) {
    if (!DockingForm) return;
    DockingForm->SetLayout(docking);
    if (DockingForm->Visible) DockingForm->FormShow(DockingForm);
  };
  Form1->conningHooks.settingsLoaded = [] {
    if (DockingForm) {
      DockingForm->ApplyPalette();
      DockingForm->ApplyStoredSettings(Settings.tc_rot_max);
    }
    if (APForm) APForm->ApplyRateRange(Settings.tc_rot_max);
  };
  Form1->keyHooks.autopilotHeadingStep = [](int step) {
    if (APForm) APForm->TurnKnob(step);
  };
  ChartToolHooks& t = ChartToolLink;
  t.anchorMoveArmed = [] { return DockingForm && DockingForm->MoveArmed(); };
  t.anchorPixel = [] {
    POINT p{-9999, -9999};
    if (ChartDisplay.toScreen) ChartDisplay.toScreen(Settings.anchorPos, &p);
    return p;
  };
  t.anchorDropped = [] {
    if (!DockingForm) return;
    DockingForm->btnClearClick(nullptr);
    DockingForm->ReleaseMove();
  };
  AnchorWatchLink.rangeNm = [] { return DockingForm ? DockingForm->anchor.rangeNm : AnchorRangeNm(Settings.anchor_range); };
  AnchorWatchLink.alarm = [] { return DockingForm && DockingForm->anchor.dragging; };
}

void InstallAutopilotReports() {
  AutopilotUiHooks& a = AutopilotUi;
  a.windowVisible = [] { return APForm && APForm->Visible; };
  a.showWindow = [](bool show) {
    if (!APForm) return;
    if (show)
      APForm->Show();
    else
      APForm->Hide();
  };
  a.showHeading = [](float heading) {
    if (APForm) APForm->iHdg->Value = heading;
  };
  a.showSetCourse = [](float course) {
    if (APForm) APForm->ShowReportedCourse(course);
  };
  a.showRateOfTurn = [](int rate) {
    if (APForm) APForm->ShowReportedRate(rate);
  };
  // A gyro heading shows on the docking window's heading instrument as it
  // arrives, not only on the window's second tick.
  OwnShipSentenceLink.showDockingHeading = [](float heading) {
    if (DockingForm && DockingForm->Visible) DockingForm->iHdt->Value = heading;
  };
  a.setCourseKnobHeld = [] { return APForm && APForm->knobChanged; };
  a.rateSliderMoving = [] { return APForm && (APForm->rateChanging || APForm->countdown >= 0); };
}

// What the periodic output tells the conning display and the autopilot:
// the alert box as the main window shows it ($DOZEZ), and the bearing of
// the autopilot panel while it shows a set course (RMB).
void InstallOutputSources() {
  PeriodicOutputSources.alertBox = [](int32_t& state, int32_t& number, std::string& text) {
    state = AlertBoxShown.state;
    number = AlertBoxShown.number;
    text = AlertBoxShown.text;
  };
  PeriodicOutputSources.autopilotPanelBearing = [](double& bearingDeg) {
    if (!APForm || !APForm->Visible || TAPForm::SetCourse() < 0) return false;
    bearingDeg = TAPForm::SetCourse();
    return true;
  };
}

}  // namespace

void InstallConningWindowsHooks() {
  InstallWindowNeeds();
  InstallMainWindowCalls();
  InstallAutopilotReports();
  InstallOutputSources();
}

}  // namespace kovren

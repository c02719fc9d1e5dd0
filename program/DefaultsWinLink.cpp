#include "program/DefaultsWinLink.h"

#include "program/AlarmFormsLink.h"

#include "charts/forms/TCIMainWin.h"
#include "charts/forms/TCM93Inspector.h"
#include "charts/forms/TCm93Update.h"
#include "charts/forms/TFormMU.h"
#include "charts/forms/TSupplementaryDlg.h"
#include "chartview/HighlightNotices.h"
#include "mainwindow/ColourScheme.h"
#include "mainwindow/TForm1.h"
#include "overlay/forms/TNavtorAIOInspector.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TCustomControl.h"
#include "platform/vcl/TPageControl.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TSpeedButton.h"
#include "mainwindow/RouteEditing.h"
#include "routes/LegTimes.h"
#include "routes/RouteTypes.h"
#include "routes/TWpDlg.h"
#include "routes/forms/TQueryDlg.h"
#include "shell/Settings.h"
#include "sensors/DisplayControl.h"
#include "texts/forms/TDefaultsWin.h"
#include "tools/forms/TMarCalc.h"
#include "tools/forms/TNavtexDlg.h"

namespace kovren {

void InstallDefaultsWinHooks() {
  if (!DefaultsWin) return;
  DefaultsWinHooks& h = DefaultsWin->hooks;
  h.mainWindow = []() -> vcl::TForm* { return Form1; };
  h.chartPanelWidth = [] { return Form1 && Form1->MapPanel ? Form1->MapPanel->Width.get() : 0; };
  h.mainView = [] { return Form1 ? Form1->mainView() : nullptr; };
  h.applySettings = [](int ticks) {
    if (Form1) Form1->ApplySettingsCountdown = ticks;
  };
  h.setInt1Magnification = [](int tenths) {
    if (Form1) Form1->xFactorInt1 = tenths;
  };
  h.applyHighlightMode = [] { ApplyDangerHighlightToMainView(false); };
  // The default command.
  h.leaveScreenTest = [] {
    if (Form1 && ScreenTestMode) Form1->LeaveScreenTestMode();
  };
  h.setS52Magnification = [](int tenths) {
    if (Form1) Form1->xFactorS52 = tenths;
  };
  // The default presentation is S-52: the supplementary data dialog keeps
  // its S-52 sets fixed.
  h.resetSupplementary = [] {
    if (SupplementaryDlg) SupplementaryDlg->s52Mode = true;
  };
  h.chartBox = [](int* width, int* height) {
    if (!Form1 || !Form1->MapBox) return false;
    *width = Form1->MapBox->Width;
    *height = Form1->MapBox->Height;
    return true;
  };
  h.positionKnown = [] { return Form1 && Form1->positionKnown; };
  h.followOwnShip = [] {
    if (!Form1 || !Form1->AutoBtn) return;
    Form1->AutoBtn->Down = true;
    Form1->AutoExecute(nullptr);
  };
  h.resetWindow = [] {
    if (Form1) Form1->ResetDisplayToStandard(nullptr);
  };
  h.finishRoute = [] {
    if (Form1) Form1->RtOkExecute(nullptr);
  };
  h.lineBeingEdited = [] { return RouteEdit.lineToolMode > 0; };
  h.finishLine = [] {
    if (Form1) Form1->LiOkExecute(nullptr);
  };
  h.selectRoute1 = [] {
    if (Form1) Form1->Rt1Execute(nullptr);
  };
  // Route 1 takes again the stored route it last held, as at start-up:
  // loaded, shown, checked anew and its leg table filled.
  h.reselectStoredRoute1 = [] {
    if (!Form1 || Settings.last_sel_r1_route == 0) return;
    for (vcl::TToolButton* b : {Form1->RouteBtn, Form1->RouteBtn2})
      if (b) b->Down = true;
    const auto id = static_cast<uint32_t>(Settings.last_sel_r1_route);
    // In the direction it was taken in: the route bar's direction flag
    // and the first waypoint's flag take the stored tour flag.
    const uint8_t forward = Settings.last_sel_r1_wptour ? 1 : 0;
    RouteDirectionForward = forward;
    PrimaryRoute.wp[0].forward = forward;
    const auto& load = Form1->routeBarHooks.loadStoredRoute;
    if (!load || !load(PrimaryRoute, id)) return;
    PrimaryRoute.number = Settings.last_sel_r1_route;
    PrimaryRoute.state = PrimaryRoute.count > 0 ? 1 : 0;
    PrimaryRoute.visible = 1;
    PrimaryRoute.changed = 1;
    if (PrimaryRoute.count > 0) PrimaryRoute.checkPending = 1;
    LegTable.routeChanged = true;
    if (WpDlg) WpDlg->FillLegTable();
    Form1->RequestChartRedraw(0);
  };
  // Both danger highlight notices off; the highlight words the command
  // set (all bits) keep them off at the next update.
  h.clearHighlightNotices = [] {
    KovNoticeStates.highlightsOff = false;
    KovNoticeStates.routeHighlightsOff = false;
  };
  h.endQuery = [] {
    if (!Form1 || !Form1->QueryBtn || !Form1->QueryBtn->Down) return;
    Form1->QueryBtn->Down = false;
    if (Form1->QueryBtn2) Form1->QueryBtn2->Down = false;
    for (vcl::TForm* f : {static_cast<vcl::TForm*>(CM93Inspector), static_cast<vcl::TForm*>(NavtorAIOInspector),
                          static_cast<vcl::TForm*>(QueryDlg)})
      if (f && f->Visible) f->Hide();
    // The calculator's "Select EP for DR" picks with the query tool.
    if (MarCalc && MarCalc->btnSetDR) MarCalc->btnSetDR->Down = false;
  };
  h.stopChartLoader = [] {
    if (!CIMainWin || !CIMainWin->Visible) return;
    if (CIMainWin->PageControlMain && CIMainWin->PageControlMain->ActivePage == CIMainWin->TabProcessing) {
      if (CIMainWin->ButtonProcessingStop && CIMainWin->ButtonProcessingStop->Enabled)
        CIMainWin->ButtonProcessingStopClick(nullptr);
    } else {
      CIMainWin->Hide();
    }
  };
  // The vendor update window (its hide reloads an updated S-57 database)
  // and the manual update window.
  h.hideManualUpdate = [] {
    if (Cm93Update && Cm93Update->Visible) Cm93Update->Hide();
    if (FormMU && FormMU->Visible) FormMU->Hide();
  };
  h.relativeVectorsOff = [] {
    if (Form1) Form1->SetRelativeVectors(false);
  };
  h.sendBrightness = [] {
    if (CurrentColourMode >= 0 && CurrentColourMode <= 2) SendDisplayCommand(2 + CurrentColourMode);
  };
  h.hideNavtexDialog = [] {
    if (NavtexDlg && NavtexDlg->Visible) NavtexDlg->Hide();
  };
}

}  // namespace kovren

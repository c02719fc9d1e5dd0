#include "program/DefaultsWinLink.h"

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
#include "routes/forms/TQueryDlg.h"
#include "sensors/DisplayControl.h"
#include "texts/forms/TDefaultsWin.h"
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
  h.applyHighlightMode = [] {
    if (Form1) Form1->ApplyLookAheadHighlight();
  };
  // The default command.
  h.leaveScreenTest = [] {
    if (Form1 && Form1->pnScreenTest && Form1->pnScreenTest->Visible) Form1->LeaveScreenTestMode();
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
  h.lineBeingEdited = [] { return Form1 && Form1->LineBar && Form1->LineBar->Visible; };
  h.finishLine = [] {
    if (Form1) Form1->LiOkExecute(nullptr);
  };
  h.selectRoute1 = [] {
    if (Form1) Form1->Rt1Execute(nullptr);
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

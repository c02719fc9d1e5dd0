#include "program/WeatherRoutingLink.h"

#include "mainwindow/TForm1.h"
#include "platform/vcl/TSpeedButton.h"
#include "routes/RouteTypes.h"
#include "routes/UserBackup.h"
#include "routes/TWpDlg.h"
#include "weather/SWRoutingManager.h"
#include "weather/forms/TSWRoutingDlg.h"
#include "weather/forms/TWeatherDlg2.h"

namespace kovren {

void InstallWeatherRoutingHooks() {
  if (!SWRoutingDlg) return;
  SWRoutingDlg->ApplySettingsToManager();
  SWRoutingDlgHooks& h = SWRoutingDlg->hooks;
  h.mainWindowExists = [] { return Form1 != nullptr; };
  h.messagePanelVisible = [] { return Form1 && Form1->IsMessagePanelVisible(); };
  h.showMessage = [](const std::string& line1, const std::string& line2, bool question, int timeoutS) {
    if (!Form1) return;
    if (question)
      Form1->ShowMessagePanel(line1, line2, TForm1::kMessageRoutingPrompt, timeoutS, false, 0, "No", "Yes");
    else
      Form1->ShowMessagePanel(line1, line2, TForm1::kMessageNotice, timeoutS, false, 0, "", "OK");
  };
  h.importRoute = [](const std::string& lst) {
    UserDataCopyOptions o;
    o.routes = true;
    o.singleRoute = true;
    return ImportUserData(o, lst) == 1;
  };
  h.showReceivedRoute = [](int slot) {
    if (!Form1) return;
    TForm1& f = *Form1;
    if (f.btnR1) f.btnR1->Down = slot == 1;
    if (f.btnR2) f.btnR2->Down = slot == 2;
    if (f.RouteBtn) f.RouteBtn->Down = true;
    if (f.RouteBtn2) f.RouteBtn2->Down = true;
    f.routeActivationPending = true;
    if (WpDlg) WpDlg->FillLegTable();
    f.RequestChartRedraw(0);
  };
  h.shown = [] {
    if (!Form1) return;
    if (WeatherDlg2 && WeatherDlg2->Visible && Form1->WeatherBtn) {
      Form1->WeatherBtn->Down = false;
      Form1->WeatherExecute(nullptr);
    }
    if (Form1->btnSWRouting) Form1->btnSWRouting->Down = true;
  };
  h.hidden = [] {
    if (!Form1) return;
    if (Form1->btnSWRouting) Form1->btnSWRouting->Down = false;
    Form1->RequestChartRedraw(0);
  };
  h.arrangePanels = [] {
    if (Form1) Form1->ArrangePanels();
  };
  h.requestChartRedraw = [] {
    if (Form1) Form1->RequestChartRedraw(0);
  };
  h.redrawOverlays = [] {
    if (Form1) Form1->DrawOverlays(true);
  };
  h.sendPanelSelection = [] { return Form1 && Form1->SendPanelSelection(); };
  UserBackupLink.weatherRoutingWaiting = [] { return SWRoutingDlg && SWRoutingDlg->IsImportingRoute(); };
  UserBackupLink.weatherRoutingRoute = [](uint32_t id, const std::string& name) {
    if (SWRoutingDlg) SWRoutingDlg->SetReceivedRoute(static_cast<int>(id), name);
  };
  if (!Form1) return;
  Form1->weatherRoutingEnabled = [] { return SWRoutingDlg && SWRoutingDlg->IsEnabled(); };
  Form1->weatherRoutingPoll = [] {
    if (SWRoutingDlg && SWRoutingMgr) SWRoutingDlg->PollExchangeFolder();
  };
  Form1->messagePanelHooks.loadOptimizedRoute = [] {
    if (SWRoutingDlg) SWRoutingDlg->SelectReceivedRoute();
  };
}

}  // namespace kovren

#include "program/OutsideLinks.h"

#include <string>

#include "alerts/AlarmManager.h"
#include "charts/forms/TCIMainWin.h"
#include "charts/forms/TFormCC.h"
#include "charts/forms/TFormMU.h"
#include "chartview/MapManager.h"
#include "links/KinderManager.h"
#include "links/KovrenSyncManager.h"
#include "links/VDRDataCollector.h"
#include "platform/util/DateTime.h"
#include "platform/util/IniFile.h"
#include "platform/util/Paths.h"
#include "mainwindow/TForm1.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/MainThread.h"
#include "platform/vcl/WinUser.h"
#include "routes/RouteTypes.h"
#include "shell/MainSettingsFile.h"
#include "shell/Settings.h"
#include "shell/GlobalTables.h"

namespace kovren {

namespace {

void InstallRoutePlanningLink() {
  if (!RuvOvaruroLink) RuvOvaruroLink = new KinderManager();
  KinderManager& k = *RuvOvaruroLink;
  // The main settings file may name another route library folder; without
  // the key the link keeps the one it found.
  Settings.ruvovaruro_route_folder = k.libraryFolder();
  SettingsContext.routePlanningLinkExists = true;
  SettingsContext.routePlanningFolderRead = [](const std::string& folder) {
    if (RuvOvaruroLink) RuvOvaruroLink->SetLibraryFolder(folder);
  };
  k.hooks.mainWindow = [] { return Form1 ? static_cast<win::HWND>(Form1->Handle) : win::HWND{0}; };
  k.hooks.route1Number = [] { return PrimaryRoute.number; };
  k.hooks.route2Number = [] { return SecondaryRoute.number; };
  // The reload may ask the operator before a monitored route 1 goes:
  // RuvOvaruro waits in its send while the block is handled, so the reload
  // follows once the handler has returned.
  k.hooks.activateRoutesByName = [](const std::string& n1, const std::string& n2, GeoPoint a, GeoPoint b) {
    util::MainThread::Post([n1, n2, a, b] {
      if (Form1) Form1->ActivateRoutesByName(n1, n2, a, b);
    });
  };
  // RuvOvaruro waits in its send while the block is handled: the box
  // follows once the handler has returned.
  k.hooks.showDataError = [](const std::string& text) {
    util::MainThread::Post([text] { ::MessageBox(0, text, "RuvOvaruro data error", MB_OK | MB_SYSTEMMODAL); });
  };
  if (!Form1) return;
  TForm1::OutsideLinkHooks& h = Form1->outsideLinkHooks;
  h.routePlanningPresent = [] { return RuvOvaruroLink && RuvOvaruroLink->present(); };
  h.syncRoutesToRoutePlanning = [] { return RuvOvaruroLink->SyncRoutesToRuvOvaruro(); };
  h.openRoutePlanning = [] { return RuvOvaruroLink->OpenRuvOvaruro(); };
  h.takeRoutePlanningError = [] { return RuvOvaruroLink->TakeLastError(); };
  h.routePlanningSecondTick = [] {
    if (RuvOvaruroLink) RuvOvaruroLink->CountdownStep();
  };
  h.findRouteByDisplayName = [](const std::string& name) {
    return RuvOvaruroLink ? RuvOvaruroLink->FindRouteByDisplayName(name) : 0u;
  };
  Form1->copyDataHooks.routePlanning = [](win::HWND sender, uint32_t kind, const std::string& block) {
    if (RuvOvaruroLink) RuvOvaruroLink->HandleMessage(sender, kind, block);
  };
}

// A chart maintenance window: shown for its task; hiding it ends the task.
bool ShowTaskWindow(vcl::TForm* form) {
  if (!form) return false;
  form->Show();
  return true;
}

void EndTaskWhenHidden(vcl::TForm* form) {
  if (!form) return;
  vcl::TNotifyEvent previous = form->OnHide;
  form->OnHide = [previous](vcl::TObject* sender) {
    if (previous) previous(sender);
    if (ChartSyncLink) ChartSyncLink->EndChartTask();
  };
}

}  // namespace

bool OpenChartTask(int task) {
  switch (task) {
    case 2: return ShowTaskWindow(FormMU);
    case 3: return ShowTaskWindow(FormCC);
    case 4: return ShowTaskWindow(CIMainWin);
    case 5:
      // A medium taken out since it was offered opens nothing.
      if (!CIMainWin || !Form1 || !AnyChartMediaFolderExists()) return false;
      if (Form1->messagePanelHooks.autoLoadCharts) {
        Form1->messagePanelHooks.autoLoadCharts(ChartMediaFolders[0], ChartMediaFolders[1]);
        return true;
      }
      return ShowTaskWindow(CIMainWin);
    case 1:
      if (!Form1 || !Form1->showVendorUpdateWindow) return false;
      Form1->showVendorUpdateWindow();
      return true;
    default:
      return false;
  }
}

namespace {

void InstallChartSyncLink() {
  if (!Form1) return;
  if (!ChartSyncLink) ChartSyncLink = new KovrenSyncManager();
  KovrenSyncHooks& h = ChartSyncLink->hooks;
  h.mainWindow = [] { return Form1 ? static_cast<win::HWND>(Form1->Handle) : win::HWND{0}; };
  h.chartManagerExists = [] { return MapManagerInstance != nullptr; };
  h.chartsDetached = [] { return MapManagerInstance && MapManagerInstance->detachMode() != 0; };
  h.detachAllBases = [] { return MapManagerInstance ? static_cast<int>(MapManagerInstance->DetachAllBases(2)) : -1; };
  h.reattachBases = [] { return MapManagerInstance ? static_cast<int>(MapManagerInstance->ReattachBases()) : -1; };
  h.alert = [](int id, bool on) {
    if (!AlarmManagerInstance) return;
    if (on) AlarmManagerInstance->RaiseAlert(id + 1000, id, "");
    else AlarmManagerInstance->ClearAlert(id + 1000, id);
  };
  h.showPanel = [](const SyncPanelMessage& m) {
    if (Form1)
      Form1->ShowMessagePanel(m.line1, m.line2, m.kind, m.countdown, m.centred, m.colourLevel, m.button2, m.button1);
  };
  h.hidePanel = [] {
    if (Form1) Form1->HideMessagePanel();
  };
  h.panelVisible = [] { return Form1 && Form1->IsMessagePanelVisible(); };
  h.refreshChartSetList = [] {
    if (Form1) Form1->RefreshChartSetList(false);
  };
  h.openTask = &OpenChartTask;
  // Section "KovrenSync" of the chosen language file; a missing key keeps
  // the built-in text.
  h.text = [](int key) {
    std::string file = Form1 ? Form1->NumberedMessageLanguage() : std::string();
    if (file.empty()) file = "english.lng";
    return util::GetPrivateProfileString("KovrenSync", std::to_string(key), "", util::kIniReadBufferLen,
                                         util::ProgramPath(file));
  };
  // The manual update window ends its task when hidden and the chart
  // library when it closes, each through its own hook.
  EndTaskWhenHidden(CIMainWin);
  Form1->copyDataHooks.chartSync = [](win::HWND sender, uint32_t kind, const std::string& block) {
    if (ChartSyncLink) ChartSyncLink->HandleCopyData(sender, kind, block);
  };
  Form1->outsideLinkHooks.chartSyncSecondTick = [] {
    if (ChartSyncLink) ChartSyncLink->Tick();
  };
  Form1->messagePanelHooks.answerUpdatePrompt = [](bool yes) {
    if (ChartSyncLink) ChartSyncLink->AnswerUpdatePrompt(yes);
  };
  Form1->messagePanelHooks.requestChartTask = [](int task) {
    if (ChartSyncLink) ChartSyncLink->RequestChartTask(task);
  };
  ChartSyncLink->Register();
}

void InstallScreenSenderLink() {
  if (!Form1) return;
  VdrHooks& h = VdrCollector.hooks;
  h.mainWindow = [] { return Form1 ? static_cast<win::HWND>(Form1->Handle) : win::HWND{0}; };
  h.legendRows = []() -> const std::vector<TMapLegendData>* { return Form1 ? &Form1->legendRows : nullptr; };
  h.operatorInactivity = [] { return static_cast<int>(OwnShipState.operatorInactivity); };
  h.clock = [] {
    VdrClock c;
    c.sensorYear = OwnShipState.sensorYear;
    c.sensorMonth = OwnShipState.sensorMonth;
    c.sensorDay = OwnShipState.sensorDay;
    c.sensorHour = OwnShipState.utcHour;
    c.sensorMinute = OwnShipState.utcMinute;
    c.sensorSecond = OwnShipState.utcSecond;
    const util::TDateTime utc = util::NowUtc();
    util::DecodeDate(utc, c.year, c.month, c.day);
    util::DecodeTime(utc, c.hour, c.minute, c.second, c.millisecond);
    return c;
  };
  VdrCollector.FindScreenSender();
  Form1->outsideLinkHooks.legendRowsCollected = [] { VdrCollector.SendChartInfo(); };
  Form1->outsideLinkHooks.vdrSecondTick = [](int minute) { VdrCollector.SecondTick(minute); };
}

}  // namespace

void ShutdownOutsideLinks() {
  if (ChartSyncLink && ChartSyncLink->window() && !ChartSyncLink->UnregisterAtExit())
    util::OutputDebugString("<KovrenSync> Failed to send unregistration message to Kovren Synchronizer");
}

void InstallOutsideLinks() {
  InstallRoutePlanningLink();
  InstallChartSyncLink();
  InstallScreenSenderLink();
}

}  // namespace kovren

// The 10 s tick: the slower upkeep of the main window, in this order: the
// scale band buttons and zoom buttons, the monitor's status query and the
// panels, the AIS list, the replication and route file countdowns with
// the last transfer's result, the link to the partner station (alert 547),
// the weather routing exchange folder, a newly found chart medium offered,
// the ETA list, the hourly block, the own track's day change and point, the
// critical points of the monitored route and the data panels.
//
// The tick never runs inside itself: the transfer result's box runs the
// message loop, and a tick arriving meanwhile is skipped.
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "alerts/AlarmManager.h"
#include "chartview/MapManager.h"
#include "chartview/MapView.h"
#include "charts/forms/TCIMainWin.h"
#include "mainwindow/ChartEvents.h"
#include "mainwindow/TForm1.h"
#include "mainwindow/TickWatches.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/Text.h"
#include "platform/util/Ticks.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/win/NetworkAddresses.h"
#include "routes/UserBackup.h"
#include "sensors/DisplayControl.h"
#include "shell/DriverLibraries.h"
#include "shell/GlobalTables.h"
#include "shell/MainSettingsFile.h"
#include "shell/NavtexStore.h"
#include "shell/NetworkSettings.h"
#include "shell/Settings.h"
#include "shell/StartupState.h"
#include "shell/TfrmSplash.h"
#include "shell/TickClock.h"
#include "targets/forms/TAisListDlg.h"
#include "tools/forms/TEtaList.h"

namespace kovren {

using namespace vcl;

namespace {

// The display's periodic monitor status query.
constexpr int kMonitorStatusQuery = 19;
// The keyboard panel's keep-alive text.
constexpr const char* kKeyboardPanelKeepAlive = "A07,0";
// 10 s ticks in an hour: the hourly block runs on the first tick after
// them on which no chart redraw runs.
constexpr int kTenSecondTicksPerHour = 360;
// At noon the replication of the user data is armed for about a minute
// later, so it runs once a day.
constexpr int kNoonHour = 12;
constexpr int kDailyReplicationTicks = 6;
// Lost network link to the other station.
constexpr int kPartnerLinkAlert = 547;

}  // namespace

void TForm1::iTimers1Timer4(TObject*) {
  if (!MainLoopReady) return;
  TickReentryGuard run(tenSecondTickRun);
  if (!run) return;
  HeartbeatRequest = true;

  struct Step {
    const char* name;
    void (TForm1::*run)();
  };
  static constexpr Step kSteps[] = {
      {"panels", &TForm1::TenSecondPanels},
      {"lists", &TForm1::TenSecondLists},
      {"transfers", &TForm1::TenSecondTransfers},
      {"partner link", &TForm1::CheckPartnerLink},
      {"weather routing", &TForm1::PollWeatherRouting},
      {"chart medium", &TForm1::OfferFoundChartMedium},
      {"ETA list", &TForm1::TenSecondEtaList},
      {"hourly block", &TForm1::HourlyMaintenance},
      {"own track", &TForm1::RecordOwnTrack},
      {"critical points", &TForm1::CheckRouteCriticalPoints},
  };
  // A step that fails is reported and the tick goes on with the next.
  for (const Step& step : kSteps) {
    try {
      (this->*step.run)();
    } catch (const std::exception& e) {
      util::OutputDebugString(util::Format("<10 s tick> step \"%s\" failed: %s", step.name, e.what()));
    }
  }
  UpdateDataPanels(0);
}

// The scale band buttons follow the own ship in Auto mode; a hidden zoom
// button comes back; the monitor is asked for its status; the keyboard
// panel hears from the program; the compact keyboards' presence is read.
void TForm1::TenSecondPanels() {
  if (positionKnown && AutoBtn->Down) UpdateScaleBandButtons();
  for (TToolButton* b : {ZoomInBtn, ZoomInBtn2})
    if (!b->Visible) b->Visible = true;
  SendDisplayCommand(kMonitorStatusQuery);
  if (KeyboardPanelInUse) PanelPutString(kKeyboardPanelKeepAlive);
  if (PanelDriver.TKKBGetStat) CompactKeyboardInUse = (PanelDriver.TKKBGetStat() & 0xFF) == 4;
  if (PanelDriver.TKKB2GetStat) CompactKeyboard2InUse = (PanelDriver.TKKB2GetStat() & 0xFF) == 4;
  TickMonitorInputSwitching();
}

void TForm1::TenSecondLists() {
  if (AisListDlg && AisListDlg->Visible) AisListDlg->Refresh();
}

void TForm1::TenSecondEtaList() {
  if (EtaList && EtaList->Visible) EtaList->Update();
}

// The replication countdown (while no FTP session runs), the route file
// countdown with its replication, then the result of the last user data
// transfer, shown once.
void TForm1::TenSecondTransfers() {
  TransferTenSecondTick();
  RouteSaveAndReplicateTick();
  ShowImportResult();
}

void TForm1::CheckPartnerLink() {
  const std::string partner = Settings.tcp_adr[6];
  const bool partnerSet = PartnerSubnetCount(partner, {}).has_value();
  if (partnerSet && AlarmManagerInstance) {
    const std::vector<std::string> own = ownAddresses ? ownAddresses() : win::GetHostAddresses();
    if (!own.empty()) {
      const int count = PartnerSubnetCount(partner, own).value_or(0);
      partnerLinkPresent = count >= 1;
      partnerLinkLost = !partnerLinkPresent;
    }
  }
  UpdatePartnerLinkAlert(partnerSet);
}

void TForm1::UpdatePartnerLinkAlert(bool partnerSet) {
  AlarmManager* alarms = AlarmManagerInstance;
  if (!alarms) return;
  // The route transfer's own link counts once route transfer is on.
  const bool transferLink = RtzTransferEnabled && routeTransferLinkLost;
  if (!partnerSet && !transferLink) return;
  const bool lost = partnerLinkLost || (transferLink && routeTransferLinkLost());
  if (lost)
    alarms->RaiseAlert(kPartnerLinkAlert + 1000, kPartnerLinkAlert, "");
  else
    alarms->ClearAlert(kPartnerLinkAlert + 1000, kPartnerLinkAlert);
}

void TForm1::OfferFoundChartMedium() {
  // Not over the splash: the offer waits in the chart loader window.
  if (!SettingsLoaded || !takeFoundMedium || (frmSplash && frmSplash->Visible)) return;
  const std::optional<FoundChartMedium> found = takeFoundMedium();
  if (!found) return;
  const bool open = MapManagerInstance && MapManagerInstance->IsBaseOpen(found->database);
  const MediumOfferText offer = ComposeMediumOffer(found->description, found->database, open);
  HideChartWindows(true);
  // The message panel's load button loads from these.
  ChartMediaFolders[0] = found->chartFolder;
  ChartMediaFolders[1] = found->overlayFolder;
  // A warning shows in the panel's first warning colour.
  ShowMessagePanel(offer.first, offer.second, kMessageMediumPrompt, -1, false, offer.warning ? 1 : 0, "Later",
                   "Load Charts");
}

void TForm1::HourlyMaintenance() {
  if (++hourTicks_ <= kTenSecondTicksPerHour || ChartEvents.chartDrawSeconds.load() != -1) return;
  hourTicks_ = 0;
  for (MapView* v : {mainView(), overview()})
    if (v) v->BeginUpdate();
  ApplyChartDisplaySettings();
  for (MapView* v : {mainView(), overview()})
    if (v) v->EndUpdate(false);
  if (LocalNow.hour == kNoonHour) transferHoldOffTicks = kDailyReplicationTicks;
  SaveSettings(false);
  if (Settings.show_navtex) SaveNavtexMessages();
  const std::string& charts = Settings.latest_chart_load_path;
  const std::string& overlays = Settings.latest_aio_load_path;
  if (CIMainWin && startUpdateMonitor && (LastLoadFolderExists(charts) || LastLoadFolderExists(overlays)))
    startUpdateMonitor(charts, overlays);
}

}  // namespace kovren

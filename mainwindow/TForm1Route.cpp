// The main window's route monitoring methods; the work is RouteMonitor's
// (routes/RouteMonitor.h), whose hooks the window installs at start-up:
// the chart redraw request (which holds monitoring back until the 100 ms
// tick has redrawn), the engage question box, the object information
// window for a critical point, the waypoint panel's refresh, the route
// output link and the critical-point acknowledgement.
#include "chartview/MapView.h"
#include <algorithm>
#include <ctime>

#include "alerts/forms/TAlarmDlg.h"
#include "mainwindow/TForm1.h"
#include "mainwindow/TWaypointPanel.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TCustomControl.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/Ticks.h"
#include "platform/vcl/WinUser.h"
#include "routes/LineFiles.h"
#include "routes/RouteMonitor.h"
#include "routes/RouteOutputLink.h"
#include "routes/forms/TQueryDlg.h"
#include "routes/TrackRecording.h"
#include "routes/TWpDlg.h"
#include "routes/UserDatabase.h"
#include "routes/WaypointPanel.h"
#include "routes/UserBackup.h"
#include "shell/GlobalTables.h"
#include "texts/NumberedMessages.h"
#include "tools/forms/TEtaList.h"

namespace kovren {

namespace {

// A requested redraw holds for this many ticks unless already held.
constexpr int kRequestedRedrawHoldTicks = 90;
// Where the waypoint panel sits on the data panel: below the overview.
constexpr int kWaypointPanelLeft = 4, kWaypointPanelTop = 210;
// The height of the name panel and the ETA speed button.
constexpr int kNameRow = 16;
// Route 1's number while it is not stored; the Id record type of routes.
constexpr int32_t kTemporaryRouteId = 65535;
constexpr uint16_t kStoredRouteType = 2;

// What the waypoint panel shows goes to the log when it is first shown, at
// each new to-waypoint or ETA waypoint, when the speed over ground becomes
// known or is lost, and when the off-track alert comes or goes: the record
// of what the navigator was shown.
void LogWaypointPanelOnChange(const TWaypointPanel& panel) {
  if (!panel.Visible) return;
  struct Shown {
    int activation = -1, to = -1, eta = -1;
    bool offTrack = false, speedKnown = false;
    bool operator==(const Shown&) const = default;
  };
  static Shown logged;
  const Shown now{RouteMon.activations, RouteMon.toWaypoint, RouteMon.etaWaypoint, RouteMon.offTrackRaised,
                  OwnShipState.ownSog > 0};
  if (now == logged) return;
  logged = now;
  util::OutputDebugString("<TWaypointPanel> " + panel.Summary());
}

}  // namespace

void TForm1::MonitorRoute() { RouteMon.Tick(); }

void TForm1::CheckRouteCriticalPoints() { RouteMon.CheckCriticalPoints(); }

void TForm1::RecordOwnTrack() {
  const time_t now = static_cast<time_t>(util::WallClockMs() / 1000);
  std::tm local{};
  localtime_r(&now, &local);
  // The track of the day; its points come with the past-track recording
  // of the overlay pass.
  CheckTrackDay(local.tm_yday + 1);
}

void TForm1::RequestChartRedraw(int cause) {
  chartRedrawRequested = true;
  if (cause != 0) chartRedrawCause = cause;
}

// The redraw request: the chart and its overlays again; a redraw that is
// not held yet holds for 90 ticks.
void TForm1::RunPendingChartRedraw() {
  // The 100 ms tick clears the request as it picks this step (a request
  // raised by a later step waits for the next tick), so the flag is not
  // asked again here: it is always clear by now.
  chartRedrawRequested = false;
  if (redrawHoldTicks == 0) redrawHoldTicks = kRequestedRedrawHoldTicks;
  if (MapBox) ShowNewMainFrame();
}

// Own ship is off the lane at activation: the route editor and the
// anti-grounding window make way, the pointer goes below the window's
// centre where the question box opens.
bool TForm1::AskEngage() {
  if (WpDlg && WpDlg->Visible) WpDlg->Hide();
  if (AlarmDlg && AlarmDlg->Visible) AlarmDlg->Hide();
  SetCursorPos(Left + Width / 2 - 25, Top + Height / 2 + 60);
  const std::string path = LanguageFilePath();
  return MessageBox(0, LngMessageText(path, "AuxText", 21), LngMessageText(path, "AuxText", 20),
                    MB_OKCANCEL | MB_ICONQUESTION | MB_TOPMOST | MB_TASKMODAL) == IDOK;
}

// The name panel, each time the ship heads for another waypoint or the
// panel's ETA waypoint changes: the note of the waypoint ahead in the
// note colours, else the route's name ("Temporary route" for a route that
// is not stored).
void TForm1::ShowRouteName() {
  if (!pnRouteName) return;
  const int p = RouteMon.toWaypoint, e = RouteMon.etaWaypoint;
  if (e <= 0 || (e == shownEtaWaypoint && p == shownNoteWaypoint)) return;
  shownEtaWaypoint = e;
  shownNoteWaypoint = p;
  const R_typ& r = PrimaryRoute;
  const std::string note = p >= 0 && p < kMaxRouteWaypoints ? WaypointNoteText(r.wp[p]) : std::string();
  RouteNoteShown = !note.empty();
  if (RouteNoteShown) {
    pnRouteName->Caption = note;
    pnRouteName->Color = clInfoBk;
    pnRouteName->Font->Color = clInfoText;
    return;
  }
  pnRouteName->Caption = r.number == kTemporaryRouteId ? std::string("Temporary route") : std::string(r.name);
  pnRouteName->Color = clBtnFace;
  pnRouteName->Font->Color = clWindowText;
}

// A stored route 1 opens its information on the waypoint ahead.
void TForm1::pnRouteNameClick(TObject*) {
  const R_typ& r = PrimaryRoute;
  if (r.number <= 0 || r.number == kTemporaryRouteId || !QueryDlg) return;
  IdRecord record;
  if (ReadIdRecord(kStoredRouteType, static_cast<uint32_t>(r.number), record) != isam::NoError) return;
  IdBuffer = record;
  SelectedObject = record;
  const int index = std::clamp(RouteMon.toWaypoint, 0, std::max(r.count - 1, 0));
  QueryDlg->selection = TQueryDlg::PointSelection{index, StoredPointNumber(r, index), true};
  QueryDlg->PastTrackPoint = -1;
  QueryDlg->Show();
}

void TForm1::InstallRouteHooks() {
  InstallRouteOutputLink();
  InstallRouteAlertHooks();
  RouteMon.SetWarningLeadTimes();
  RouteMonitorHooks& hooks = RouteMon.hooks;
  hooks.requestRedraw = [this](int cause) { RequestChartRedraw(cause); };
  hooks.mayRun = [this] { return !chartRedrawRequested; };
  hooks.askEngage = [this] { return AskEngage(); };
  hooks.showCriticalPoint = [](int index) { ShowCriticalPointObject(index); };
  // "Standby Mode" ticked: no off-track alert.
  hooks.noAlarmChecked = [this] { return ckNoAlarm && ckNoAlarm->Checked; };
  hooks.setChartScale = [this](int32_t scale) {
    if (mainView()) mainView()->SetScale(scale, 0);
  };
  InstallRouteEditorHooks();
  if (!WpPanel) {
    WpPanel = new TWaypointPanel(this);
    WpPanel->Parent = MainPanel;
    // On the data panel under the overview chart, which stays in sight.
    WpPanel->SetBounds(kWaypointPanelLeft, kWaypointPanelTop, WpPanel->Width, WpPanel->Height);
    // A click anywhere on the texts swaps the two layouts.
    WpPanel->OnClick = Bind(this, &TForm1::WpPanelClick);
    for (TPanel* layout : {WpPanel->pnWpCts, WpPanel->pnWpCtsX}) {
      layout->OnClick = Bind(this, &TForm1::WpPanelClick);
      for (int i = 0; i < layout->ControlCount; ++i)
        if (auto* label = dynamic_cast<TLabel*>(layout->Controls[i])) label->OnClick = Bind(this, &TForm1::WpPanelClick);
    }
    // Right of the deviation arrow, above and below the cross-track bar:
    // the route's name (or the note of the waypoint ahead), a click opens
    // the stored route's information; and the choice of the speed the
    // ETAs are worked with.
    const int pictures = WpPanel->paintXTE->Top - kNameRow - 2;
    const int left = WpPanel->paintXTE->Left, width = WpPanel->paintXTE->Width;
    pnRouteName = new TPanel(this);
    pnRouteName->Parent = WpPanel;
    pnRouteName->Name = "pnRouteName";
    pnRouteName->SetBounds(left, pictures, width, kNameRow);
    pnRouteName->BevelOuter = bvNone;
    pnRouteName->ParentColor = false;
    pnRouteName->OnClick = Bind(this, &TForm1::pnRouteNameClick);
    btnWpSpd = new TSpeedButton(this);
    btnWpSpd->Parent = WpPanel;
    btnWpSpd->Name = "btnWpSpd";
    btnWpSpd->SetBounds(left, WpPanel->paintXTE->Top + WpPanel->paintXTE->Height + 1, width, kNameRow);
    btnWpSpd->ParentColor = false;
    btnWpSpd->GroupIndex = 32;
    btnWpSpd->AllowAllUp = true;
    btnWpSpd->OnClick = Bind(this, &TForm1::btnWpSpdClick);
    btnWpSpdClick(nullptr);
  }
  hooks.refreshPanel = [this] {
    WaypointPanelInput in = TWaypointPanel::CurrentInput();
    // The panel's ETA takes the time base the ETA label's clicks choose.
    in.etaTimeBase = etaTimeMode;
    WpPanel->Refresh(in);
    // The along-route distance to the ETA waypoint is the panel's sum.
    RouteMon.values.distanceToEtaWaypoint = static_cast<float>(WpPanel->Texts().distanceToEtaNm);
    RouteMon.UpdateWheelOverArrivalClock(static_cast<int64_t>(std::time(nullptr)), OwnShipState.ownSog);
    ShowRouteName();
    LogWaypointPanelOnChange(*WpPanel);
    // The ETA list follows the route position while it shows.
    if (EtaList && EtaList->Visible) EtaList->Update();
  };
}

}  // namespace kovren

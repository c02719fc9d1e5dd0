// The 1 s tick: the start-up stages (TForm1Startup.cpp), then the steady
// work, one step after the other in the order of the table below, every
// tick, each under its condition. A step that fails is reported and the
// tick goes on with the next one.
//
// The tick never runs inside itself: a modal box shown by one of its steps
// runs the message loop, and a tick arriving meanwhile is skipped
// (TickGuard.h).
//
//   time base          the tick's clock (UnixNow, LocalNow), the own-ship
//                      time without sensor input, the clock's separator
//   control states     query tools, route bar, symbol and line bars,
//                      waypoint and anti-grounding dialogs, replay button
//                      and navigation calculator
//   chart release      the views' creation hold released after its count
//   countdowns         the main window's one-shot countdowns
//   route check        route check countdowns and a finished check's
//                      results (into the user database)
//   network            the sockets opened again, the FTP and remote view
//                      countdowns
//   target ageing      radar, AIS and simulated targets age, are lost and
//                      removed
//   field texts        the edit fields' texts after a change
//   per-minute work, sensor supervision and watches follow
#include <exception>

#include "alerts/AlarmManager.h"
#include "chartview/MapView.h"
#include "mainwindow/TForm1.h"
#include "mainwindow/TargetAgeing.h"
#include "mainwindow/TargetCpaAlerts.h"
#include "platform/vcl/TCustomControl.h"
#include "platform/vcl/TLabel.h"
#include "targets/table/target_connector.h"
#include "shell/GlobalTables.h"
#include "shell/Settings.h"
#include "targets/table/TargetTable.h"
#include "targets/TargetSelection.h"
#include "targets/forms/TArpaDlg.h"
#include "mainwindow/TickGuard.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/Text.h"
#include "platform/util/DateTime.h"
#include "sensors/SentenceInput.h"
#include "sensors/SensorSupervision.h"
#include "shell/StartupState.h"
#include "shell/TickClock.h"

namespace kovren {

using namespace vcl;

namespace {

// The cause of a chart redraw after targets left the table.
constexpr int kTargetRemovedRedraw = 25;

// Sentences read since the last tick: sensor input arrived.
bool SensorInputSinceLastSecond() {
  static uint64_t seen = 0;
  uint64_t total = 0;
  for (uint64_t c : SentenceCounts) total += c;
  const bool moved = total != seen;
  seen = total;
  return moved;
}

}  // namespace

// The steady steps in their order. Numbers are the steps' places in the
// tick's full order (two steps of one place share its number).
struct TForm1SecondTickTable {
  struct Step {
    int number;
    const char* name;
    bool (TForm1::*when)();  // null: every tick
    void (TForm1::*run)();
  };
  static const Step steps[];
  static const int kCount;
};
using SecondTickStep = TForm1SecondTickTable::Step;

const TForm1SecondTickTable::Step TForm1SecondTickTable::steps[] = {
    {1, "time base", nullptr, &TForm1::SecondTickTimeBase},
    {1, "start-up upkeep", nullptr, &TForm1::StartupUpkeepSecondTick},
    {2, "report jobs", nullptr, &TForm1::ReportJobsTick},
    {3, "band zoom", nullptr, &TForm1::BandZoomFlagTick},
    {4, "chart synchronizer", nullptr, &TForm1::ChartSyncSecondTick},
    {5, "control states", nullptr, &TForm1::SecondTickControlStates},
    {6, "docking window", nullptr, &TForm1::DockingWindowTick},
    {6, "replay", nullptr, &TForm1::ReplaySecondTick},
    {7, "radar heading", nullptr, &TForm1::RadarHeadingTick},
    {8, "overview course-up", nullptr, &TForm1::OverviewCourseUpTick},
    {9, "waypoint warning", nullptr, &TForm1::WaypointWarningPanelTick},
    {10, "chart release", nullptr, &TForm1::CountDownChartRelease},
    {11, "route planning state", nullptr, &TForm1::RoutePlanningSecondTick},
    {12, "chart display countdowns", nullptr, &TForm1::ChartDisplaySecondTick},
    {12, "waypoint dialog countdown", nullptr, &TForm1::RouteBarSecondTick},
    {13, "chart settings request", nullptr, &TForm1::ChartSettingsRequestTick},
    {13, "chart refresh countdown", nullptr, &TForm1::ChartRefreshSecondTick},
    {14, "received route", nullptr, &TForm1::ReceivedRouteSecondTick},
    {15, "route check", nullptr, &TForm1::TickRouteCheck},
    {17, "chart drawing timer", nullptr, &TForm1::ChartDrawTimerTick},
    {18, "network", &TForm1::SecondTickStarted, &TForm1::NetworkSecondTick},
    {20, "critical point blink", nullptr, &TForm1::CriticalPointBlinkTick},
    {21, "wind panel", nullptr, &TForm1::WindPanelTick},
    {22, "target ageing", nullptr, &TForm1::TickTargetAgeing},
    {22, "target CPA alerts", &TForm1::SecondTickStarted, &TForm1::TickTargetCpaAlerts},
    {23, "track control", nullptr, &TForm1::TrackControlSecondTick},
    {23, "autopilot panel", nullptr, &TForm1::AutopilotPanelTick},
    {24, "message panel countdown", nullptr, &TForm1::TickMessageCountdown},
    {25, "field texts", nullptr, &TForm1::SettingsSecondTick},
    {27, "NAVTEX mask query", nullptr, &TForm1::NavtexMaskQueryTick},
    // The per-minute work, sensor supervision and watches.
    {28, "ENC usage record", &TForm1::MinuteChanged, &TForm1::EncUsageMinute},
    {28, "per-minute work", &TForm1::MinuteChanged, &TForm1::PerMinuteWork},
    {30, "sensor countdown", nullptr, &TForm1::SecondTickSensorCountdown},
    {30, "sensor clean-up", nullptr, &TForm1::SensorExpiryCleanUp},
    {31, "alert manager", nullptr, &TForm1::SecondTickAlertManager},
    {34, "dead-reckoning panel", nullptr, &TForm1::TickDeadReckoningPanel},
    {35, "camera link", nullptr, &TForm1::CameraLinkTick},
    {36, "heading difference", nullptr, &TForm1::HeadingDifferenceWatch},
    {37, "position difference", nullptr, &TForm1::PositionDifferenceWatch},
    {38, "dead-reckoning entry", nullptr, &TForm1::DeadReckoningPanelStates},
    // The override acts on the second alert delay's first value (3) before
    // the countdowns take it down.
    {40, "autopilot override", nullptr, &TForm1::AutopilotOverrideTick},
    {40, "autopilot countdowns", nullptr, &TForm1::TickAutopilotCountdowns},
    {42, "value freshness", nullptr, &TForm1::CountDownValueFreshness},
    {43, "radar input lives", nullptr, &TForm1::CountDownRadarInputs},
    {44, "integrity information", nullptr, &TForm1::CountDownIntegrityInformation},
    {45, "brilliance panel", nullptr, &TForm1::TickBrillPanel},
    {46, "sensor status window", nullptr, &TForm1::SensorStatusWindowTick},
    {47, "route sentences countdown", nullptr, &TForm1::RouteSentencesSecondTick},
    {49, "radar messages", nullptr, &TForm1::TickRadarMessages},
    {50, "odometer", nullptr, &TForm1::MiscSecondTick},
    {50, "watchdog", nullptr, &TForm1::TickWatchdogAlert},
    {50, "past track dialog", nullptr, &TForm1::PastTrackDialogSecondTick},
    {50, "VDR screen sender", nullptr, &TForm1::VdrSecondTick},
    {51, "route transfer", nullptr, &TForm1::RouteTransferSecondTick},
};
const int TForm1SecondTickTable::kCount = sizeof(steps) / sizeof(steps[0]);

std::vector<std::string> TForm1::SecondTickStepNames() {
  std::vector<std::string> names;
  for (const SecondTickStep& s : TForm1SecondTickTable::steps) names.emplace_back(s.name);
  return names;
}

void TForm1::iTimers1Timer3(TObject*) {
  if (!MainLoopReady) return;
  TickReentryGuard run(secondTickRun);
  if (!run) return;
  if (!RunStartupStages()) return;
  for (const SecondTickStep& s : TForm1SecondTickTable::steps) {
    if (s.when && !(this->*s.when)()) continue;
    try {
      if (onSecondTickStep) onSecondTickStep(s.name);
      (this->*s.run)();
    } catch (const std::exception& e) {
      util::OutputDebugString(util::Format("<1 s tick> step \"%s\" failed: %s", s.name, e.what()));
    }
  }
}

bool TForm1::SecondTickStarted() { return StartupComplete; }

// The tick's clock; the own-ship time follows the clock while no sensor
// input arrives.
void TForm1::SecondTickTimeBase() {
  ReadTickClock();
  if (!SensorInputSinceLastSecond()) OwnTime = util::Now();
  // The clock's separator blinks with the seconds.
  const bool separator = LocalNow.second % 2 == 1;
  if (TimeSepLabel && TimeSepLabel->Visible != separator) TimeSepLabel->Visible = separator;
}

// Every target in use ages by a second; lost targets that nobody can
// follow leave the table (a shown one closes the target window), simulated
// targets run on. The own ship's AIS slot never ages. The target
// connector's groups are rebuilt once the pass is done.
void TForm1::TickTargetAgeing() {
  TargetAgeingInput in;
  in.unixNow = UnixNow;
  in.replayPaused = ReplayMode && replayPaused;
  in.aisRangeNm = Settings.aisSleepingRangeNm;
  const int width = MapBox ? MapBox->Width : 0, height = MapBox ? MapBox->Height : 0;
  in.onChart = [width, height](const Arpa_typ& t) {
    return t.screenX >= 0 && t.screenX < width && t.screenY >= 0 && t.screenY < height;
  };
  in.associationChanged = [](const Arpa_typ& t) {
    TargetConnector.Update(static_cast<int>(&t - TargetTable), false);
  };
  bool removed = false;
  for (int slot = 0; slot < kTargetSlotCount; ++slot) {
    Arpa_typ& t = TargetTable[slot];
    if (t.number == -1) continue;
    const TargetAgeingResult r = AgeTarget(t, in);
    if (r.moved && mainView()) {
      POINT p{};
      GeoToScreen(mainView(), t.pos, &p);
      t.screenX = p.x;
      t.screenY = p.y;
    }
    if (!r.removed) continue;
    removed = true;
    if (slot == SelectedTargetIndex && ArpaDlg && ArpaDlg->Visible) ArpaDlg->Hide();
  }
  // After the pass: groups whose members went or stopped belonging are
  // dropped, and the connector's maps are made again from what remains.
  TargetConnector.Rebuild();
  if (removed) RequestChartRedraw(kTargetRemovedRedraw);
}

// A change in the number of dangerous targets redraws the targets: a new
// one is drawn emphasised at once.
void TForm1::TickTargetCpaAlerts() {
  static int dangerousBefore = 0;
  const int dangerous = CheckTargetCpaAlerts(AlarmManagerInstance, CpaAlertLimitsFromSettings());
  if (dangerous != dangerousBefore) RequestChartRedraw(kTargetRemovedRedraw);
  dangerousBefore = dangerous;
}

void TForm1::SecondTickSensorCountdown() { CountDownSensorTimeouts(); }

void TForm1::SecondTickAlertManager() {
  if (!AlarmManagerInstance) return;
  // Ctrl+Alt+Shift+Q holds the heartbeat for the alarm-system test.
  AlarmManagerInstance->HoldHeartbeat(heartbeatStopped);
  AlarmManagerInstance->Tick();
}

}  // namespace kovren

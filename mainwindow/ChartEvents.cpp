#include "mainwindow/ChartEvents.h"

#include <mutex>
#include <type_traits>

#include "chartview/MapManager.h"
#include "chartview/MapView.h"

#include "platform/util/MainThread.h"
#include "platform/util/Text.h"
#include "shell/TfrmSplash.h"
#include "shell/StartupState.h"

namespace kovren {

ChartEventFlags ChartEvents;

static_assert(std::is_same_v<decltype(&OnMapManagerEvent), MapManagerCallback>);
static_assert(std::is_same_v<decltype(&OnMainViewEvent), MapViewCallback>);
static_assert(std::is_same_v<decltype(&OnOverviewEvent), MapViewCallback>);
static_assert(std::is_same_v<decltype(&OnServerViewEvent), MapViewCallback>);

namespace {

std::mutex g_radarTextLock;
std::string g_radarText;

}  // namespace

std::string RadarOverlayErrorText() {
  std::lock_guard lock(g_radarTextLock);
  return g_radarText;
}

int OnMapManagerEvent(int kind, int, void*, int, const std::string& text) {
  if (kind == 1) {
    // The step the chart manager begins, on the splash while there is one;
    // a report from another thread is shown by the main thread.
    if (util::MainThread::IsCurrent())
      SplashProgress(text);
    else
      util::MainThread::Post([text] { SplashProgress(text); });
  }
  if (kind == 4) ChartEvents.chartSetListRefreshPending = true;
  return 0;
}

int OnMainViewEvent(int kind, int value, MapView* view, int extra, const std::string&) {
  ++ChartEvents.mainViewEvents;
  ChartEvents.chartDrawSeconds = -1;
  switch (kind) {
    case kViewEventFrame:
      if (value != 1)
        ChartEvents.mainViewOverlayRedraw = true;
      else if (SettingsLoaded) {
        ChartEvents.mainViewFrameReady = true;
        if (auto wake = ChartEvents.mainFrameWake.load(); wake && !ChartEvents.mainFrameWakePosted.exchange(true))
          wake();
      }
      else
        SettingsLoaded = true;
      break;
    case kViewEventRouteCheck:
      ChartEvents.routeCheckDone = true;
      break;
    case kViewEventChartSets:
      ChartEvents.chartSetListRefreshPending = true;
      break;
    case kViewEventDangerResults:
      // The main view's anti-grounding check: its lists go to the alerts.
      ChartEvents.dangerResultCount = value;
      ChartEvents.dangerResultOther = extra;
      ChartEvents.dangerResultView = view;
      ChartEvents.dangerResultsPending = true;
      break;
    default:
      break;
  }
  return 0;
}

int OnOverviewEvent(int kind, int value, MapView* view, int extra, const std::string&) {
  ++ChartEvents.overviewEvents;
  if (!SettingsLoaded) return 0;
  if (kind == kViewEventFrame) {
    ChartEvents.overviewFrameReady = true;
  } else if (kind == kViewEventDangerResults) {
    // The count and view first: the tick reads them once it sees the flag.
    ChartEvents.dangerResultCount = value;
    ChartEvents.dangerResultOther = extra;
    ChartEvents.dangerResultView = view;
    ChartEvents.dangerResultsPending = true;
  }
  return 0;
}

int OnServerViewEvent(int kind, int, MapView*, int, const std::string&) {
  if (kind == kViewEventFrame && SettingsLoaded) ChartEvents.serverViewFrameReady = true;
  return 0;
}

int OnRadarOverlayEvent(int kind, int value, void*, int value2, const std::string&) {
  switch (kind) {
    case 0: ChartEvents.radarOverlayState = 0; break;
    case 1:
      ChartEvents.radarOverlayState = 99;
      ChartEvents.radarOffRequest = true;
      break;
    case 5: {
      std::lock_guard lock(g_radarTextLock);
      g_radarText = util::Format("Radar overlay error: stage %ld error %ld", static_cast<long>(value),
                                 static_cast<long>(value2));
      ChartEvents.radarOverlayState = 98;
      break;
    }
    case 6: ChartEvents.radarOverlayState = 97; break;
    case 7: ChartEvents.radarOverlayState = 96; break;
    case 8: ChartEvents.radarOverlayState = 95; break;
    default: break;
  }
  return 0;
}

}  // namespace kovren

// The events of the chart layer and the radar overlay. The chart manager,
// the three views' drawing threads and workers and the radar overlay call
// these callbacks on their own threads; they only record what happened in
// the flags below (all atomic), which the main window's 100 ms tick polls,
// clears and acts upon on the main thread.
//
// Every callback returns 0; text arguments are copied before use. The
// signatures are those of MapManagerCallback and MapViewCallback
// (chartview/MapManager.h, chartview/MapView.h), so the chart
// initialisation installs them as they are.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

namespace kovren {

class MapView;

// Event kinds of the chart views.
inline constexpr int kViewEventFrame = 1;        // a frame was presented
inline constexpr int kViewEventText = 3;         // diagnostic text (ignored)
inline constexpr int kViewEventDangerResults = 4;
inline constexpr int kViewEventRouteCheck = 5;
inline constexpr int kViewEventChartSets = 6;

struct ChartEventFlags {
  std::atomic<bool> mainViewFrameReady{false};
  std::atomic<bool> mainViewOverlayRedraw{false};
  std::atomic<bool> overviewFrameReady{false};
  std::atomic<bool> serverViewFrameReady{false};
  std::atomic<bool> dangerResultsPending{false};
  std::atomic<int32_t> dangerResultCount{0};
  std::atomic<int32_t> dangerResultOther{0};  // the hazards beside the contour results
  std::atomic<MapView*> dangerResultView{nullptr};
  std::atomic<bool> chartSetListRefreshPending{false};
  std::atomic<bool> routeCheckDone{false};
  std::atomic<int32_t> chartDrawSeconds{-1};  // -1: no redraw running
  std::atomic<int32_t> radarOverlayState{0};
  std::atomic<bool> radarOffRequest{false};
  // Wakes the main window when a main-view frame is ready, so that an
  // operator's zoom, pan or palette change shows without waiting for the
  // 100 ms tick (null: the tick takes every frame). Posted once until the
  // window has taken it.
  std::atomic<void (*)()> mainFrameWake{nullptr};
  std::atomic<bool> mainFrameWakePosted{false};
  // Counts of the events taken, for the diagnostics and the tests.
  std::atomic<uint64_t> mainViewEvents{0};
  std::atomic<uint64_t> overviewEvents{0};
};
extern ChartEventFlags ChartEvents;

// The radar overlay's error text; written by the radar's thread under its
// own lock, read with RadarOverlayErrorText.
std::string RadarOverlayErrorText();

// The chart manager: kind 1 shows the text on the splash (main thread only
// through the splash's own posting), kind 4 asks for the chart-set list.
int OnMapManagerEvent(int kind, int value, void* sender, int extra, const std::string& text);
// The main view: frames (value 1 a new scene, else the overlays), route
// check results, chart-set changes; every event ends the redraw count.
int OnMainViewEvent(int kind, int value, MapView* view, int extra, const std::string& text);
// The overview: frames and the danger-object results, once the settings are loaded.
int OnOverviewEvent(int kind, int value, MapView* view, int extra, const std::string& text);
int OnServerViewEvent(int kind, int value, MapView* view, int extra, const std::string& text);
// The radar overlay: its state (0 on, 99 off with the off request, 98 to 95
// errors).
int OnRadarOverlayEvent(int kind, int value, void* sender, int extra, const std::string& text);

// Takes a flag: true when it was set (and clears it).
inline bool TakeFlag(std::atomic<bool>& flag) { return flag.exchange(false); }

}  // namespace kovren

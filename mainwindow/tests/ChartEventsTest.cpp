// The chart layer's events: what each callback records, and that the flags
// hold up when the drawing threads report while the main thread takes them.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "mainwindow/ChartEvents.h"
#include "platform/util/MainThread.h"
#include "platform/vcl/TLabel.h"
#include "shell/TfrmSplash.h"
#include "shell/StartupState.h"

namespace kovren {
namespace {

// The manager's and the radar's callbacks take their sender untyped.
std::function<int(int, int, MapView*, int, const std::string&)> Sender(int (*f)(int, int, void*, int, const std::string&)) {
  return [f](int kind, int value, MapView* view, int extra, const std::string& text) {
    return f(kind, value, view, extra, text);
  };
}

class ChartEventsTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override {
    Reset();
    SettingsLoaded = false;
  }
  static void Reset() {
    for (auto* f : {&ChartEvents.mainViewFrameReady, &ChartEvents.mainViewOverlayRedraw,
                    &ChartEvents.overviewFrameReady, &ChartEvents.serverViewFrameReady,
                    &ChartEvents.dangerResultsPending, &ChartEvents.chartSetListRefreshPending,
                    &ChartEvents.routeCheckDone, &ChartEvents.radarOffRequest})
      *f = false;
    ChartEvents.chartDrawSeconds = 0;
    ChartEvents.radarOverlayState = 0;
  }
};

TEST_F(ChartEventsTest, BeforeTheSettingsAreLoadedAFrameOnlyLoadsThem) {
  SettingsLoaded = false;
  MapView* view = reinterpret_cast<MapView*>(&ChartEvents);  // any address: the view is only passed on
  OnOverviewEvent(kViewEventFrame, 1, view, 0, "");
  OnOverviewEvent(kViewEventDangerResults, 3, view, 0, "");
  OnServerViewEvent(kViewEventFrame, 1, view, 0, "");
  EXPECT_FALSE(ChartEvents.overviewFrameReady);
  EXPECT_FALSE(ChartEvents.dangerResultsPending);
  EXPECT_FALSE(ChartEvents.serverViewFrameReady);
  OnMainViewEvent(kViewEventFrame, 1, view, 0, "");
  EXPECT_TRUE(SettingsLoaded);
  EXPECT_FALSE(ChartEvents.mainViewFrameReady) << "the first frame only sets SettingsLoaded";
  EXPECT_EQ(ChartEvents.chartDrawSeconds, -1);
  OnMainViewEvent(kViewEventFrame, 1, view, 0, "");
  EXPECT_TRUE(ChartEvents.mainViewFrameReady);
}

TEST_F(ChartEventsTest, WhatEachEventRecords) {
  SettingsLoaded = true;
  MapView* view = reinterpret_cast<MapView*>(&ChartEvents);  // any address: the view is only passed on
  struct Case {
    const char* name;
    std::function<int(int, int, MapView*, int, const std::string&)> callback;
    int32_t kind;
    int64_t value;
    std::atomic<bool>* flag;  // null: no flag
  };
  const Case cases[] = {
      {"main frame", OnMainViewEvent, kViewEventFrame, 1, &ChartEvents.mainViewFrameReady},
      {"main overlays", OnMainViewEvent, kViewEventFrame, 2, &ChartEvents.mainViewOverlayRedraw},
      {"route check", OnMainViewEvent, kViewEventRouteCheck, 0, &ChartEvents.routeCheckDone},
      {"main chart sets", OnMainViewEvent, kViewEventChartSets, 0, &ChartEvents.chartSetListRefreshPending},
      {"main text", OnMainViewEvent, kViewEventText, 0, nullptr},
      {"main danger results", OnMainViewEvent, kViewEventDangerResults, 2, &ChartEvents.dangerResultsPending},
      {"manager chart sets", Sender(OnMapManagerEvent), 4, 0, &ChartEvents.chartSetListRefreshPending},
      {"manager log", Sender(OnMapManagerEvent), 0, 0, nullptr},
      {"overview frame", OnOverviewEvent, kViewEventFrame, 1, &ChartEvents.overviewFrameReady},
      {"danger results", OnOverviewEvent, kViewEventDangerResults, 7, &ChartEvents.dangerResultsPending},
      {"server frame", OnServerViewEvent, kViewEventFrame, 1, &ChartEvents.serverViewFrameReady},
      {"radar off", Sender(OnRadarOverlayEvent), 1, 0, &ChartEvents.radarOffRequest},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    EXPECT_EQ(c.callback(c.kind, c.value, view, 0, "text"), 0);
    int set = 0;
    for (auto* f : {&ChartEvents.mainViewFrameReady, &ChartEvents.mainViewOverlayRedraw,
                    &ChartEvents.overviewFrameReady, &ChartEvents.serverViewFrameReady,
                    &ChartEvents.dangerResultsPending, &ChartEvents.chartSetListRefreshPending,
                    &ChartEvents.routeCheckDone, &ChartEvents.radarOffRequest})
      set += *f ? 1 : 0;
    EXPECT_EQ(set, c.flag ? 1 : 0) << "one flag at most";
    if (c.flag) EXPECT_TRUE(TakeFlag(*c.flag));
    if (c.flag) EXPECT_FALSE(TakeFlag(*c.flag)) << "taken once";
  }
  Reset();
  OnOverviewEvent(kViewEventDangerResults, 7, view, 0, "");
  EXPECT_EQ(ChartEvents.dangerResultCount, 7);
  EXPECT_EQ(ChartEvents.dangerResultView, view);
}

// The chart manager's progress texts show on the splash while it exists
// (an empty text clears the line); one reported from another thread waits
// for the main thread; without a splash they go nowhere.
TEST_F(ChartEventsTest, TheChartManagersStepsShowOnTheSplash) {
  ASSERT_EQ(frmSplash, nullptr);
  EXPECT_EQ(OnMapManagerEvent(1, 0, nullptr, 0, "Tide Info"), 0);
  frmSplash = new TfrmSplash(nullptr);
  frmSplash->Show();
  OnMapManagerEvent(1, 0, nullptr, 0, "Tide Info");
  EXPECT_EQ(std::string(frmSplash->txInfo->Caption), "Tide Info");
  OnMapManagerEvent(1, 0, nullptr, 0, "");
  EXPECT_EQ(std::string(frmSplash->txInfo->Caption), "");
  std::thread([] { OnMapManagerEvent(1, 0, nullptr, 0, "Piracy Info"); }).join();
  EXPECT_EQ(std::string(frmSplash->txInfo->Caption), "") << "not from the reporting thread";
  util::MainThread::Drain();
  EXPECT_EQ(std::string(frmSplash->txInfo->Caption), "Piracy Info");
  OnMapManagerEvent(0, 0, nullptr, 0, "<MapManager::Init> Starting");
  EXPECT_EQ(std::string(frmSplash->txInfo->Caption), "Piracy Info") << "log lines are not shown";
  FreeSplash();
  std::thread([] { OnMapManagerEvent(1, 0, nullptr, 0, "Z-Ovidiz Info"); }).join();
  util::MainThread::Drain();
  EXPECT_EQ(frmSplash, nullptr);
}

TEST_F(ChartEventsTest, RadarOverlayStates) {
  const std::pair<int32_t, int32_t> cases[] = {{5, 98}, {6, 97}, {7, 96}, {8, 95}, {1, 99}, {0, 0}};
  for (auto [kind, state] : cases) {
    OnRadarOverlayEvent(kind, 3, nullptr, 12, "");
    EXPECT_EQ(ChartEvents.radarOverlayState, state) << kind;
  }
  OnRadarOverlayEvent(42, 0, nullptr, 0, "");
  EXPECT_EQ(ChartEvents.radarOverlayState, 0) << "other kinds change nothing";
  EXPECT_EQ(RadarOverlayErrorText(), "Radar overlay error: stage 3 error 12");
}

// Drawing threads report frames while the main thread takes them: every
// frame reported after the last take is seen by a later take, none twice.
TEST_F(ChartEventsTest, FramesFromDrawingThreadsAreNeverLost) {
  SettingsLoaded = true;
  constexpr int kThreads = 3, kFrames = 20000;
  std::atomic<int> running{kThreads};
  std::vector<std::thread> threads;
  const uint64_t before = ChartEvents.mainViewEvents;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < kFrames; ++i) OnMainViewEvent(kViewEventFrame, 1, nullptr, 0, "");
      --running;
    });
  int takes = 0;
  while (running > 0)
    if (TakeFlag(ChartEvents.mainViewFrameReady)) ++takes;
  for (auto& th : threads) th.join();
  // On a loaded machine the threads may finish before the loop above takes
  // anything: the frames reported last are then seen by this take.
  if (TakeFlag(ChartEvents.mainViewFrameReady)) ++takes;
  EXPECT_FALSE(ChartEvents.mainViewFrameReady);
  EXPECT_GT(takes, 0);
  EXPECT_EQ(ChartEvents.mainViewEvents - before, uint64_t{kThreads} * kFrames) << "the event count is exact";
}

}  // namespace
}  // namespace kovren

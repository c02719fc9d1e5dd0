// A manager on the frozen clock at 10:20:30.000 ship time, with default
// settings, recording hooks and helpers to read its queues.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "alerts/AlarmManager.h"
#include "alerts/AlertHooks.h"
#include "alerts/AlertSentenceFormat.h"
#include "platform/util/Ticks.h"
#include "shell/AutopilotState.h"
#include "shell/GlobalTables.h"
#include "shell/Settings.h"
#include "targets/table/TargetTable.h"

namespace kovren::testing {

// Gives alert tests a repeatable world. SetUp freezes the clock at this instant, puts the global
// settings and ship state back to defaults and points the AlertLink hooks at a record in the
// fixture. A test then creates its own AlarmManager, moves time with Advance and reads the queues
// with the helpers, each of which takes out what it returns. TearDown undoes the globals, the
// hooks and the clock.
inline constexpr int64_t kStartWallMs = 1797502830000LL;  // 2026-12-17 10:20:30 UTC

// What the manager reported through its hooks since SetUp: the last sounding states, and counts or
// arguments of the other calls.
struct HookRecord {
  int warningResets = 0;
  bool alarmSounding = false, warningSounding = false;
  int monitorCalls = 0;
  std::vector<std::pair<int, int>> sensorTimeouts;
  int criticalPoints = 0, lostTargetDrops = 0, trackStops = 0;
};

class AlertTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Makes local time equal UTC, so the expected 102030 holds on a machine in another time zone.
    setenv("TZ", "UTC", 1);
    util::FreezeClockAt(kStartWallMs);
    Settings = Settings_typ{};
    OwnShipState = OwnShip_typ{};
    Autopilot = AutopilotState_typ{};
    hooks_ = HookRecord{};
    // The hooks capture this fixture, so TearDown has to replace them before it is destroyed.
    AlertLink.setMonitorAlarmState = [this](bool a, bool w) {
      hooks_.alarmSounding = a;
      hooks_.warningSounding = w;
      ++hooks_.monitorCalls;
    };
    AlertLink.resetMonitorWarningTimer = [this] { ++hooks_.warningResets; };
    AlertLink.setSensorTimeout = [this](int t, int s) { hooks_.sensorTimeouts.emplace_back(t, s); };
    AlertLink.passCriticalPoint = [this] { ++hooks_.criticalPoints; };
    AlertLink.dropLostTargets = [this] { ++hooks_.lostTargetDrops; };
    AlertLink.stopTrackControl = [this] { ++hooks_.trackStops; };
  }
  void TearDown() override {
    AlertLink = AlertHooks{};
    Settings = Settings_typ{};
    OwnShipState = OwnShip_typ{};
    Autopilot = AutopilotState_typ{};
    util::ReleaseClock();
  }

  // Seconds on the frozen clock, ticking the manager once per second when
  // `tick` is set.
  void Advance(AlarmManager& m, int seconds, bool tick = true) {
    // Steps of one second instead of one jump, so that work due at second 28 or 55 runs on its own
    // tick.
    for (int i = 0; i < seconds; ++i) {
      util::AdvanceFrozenClock(1000);
      if (tick) m.Tick();
    }
  }

  static std::vector<std::string> Alarm(AlarmManager& m) {
    std::vector<std::string> v;
    m.TakeAlarmPortSentences(v);
    return v;
  }
  static std::vector<std::string> Vdr(AlarmManager& m) {
    std::vector<std::string> v;
    m.TakeVdrSentences(v);
    return v;
  }
  static std::vector<std::string> Ins(AlarmManager& m) {
    std::vector<std::string> v;
    m.TakeInsSentences(v);
    return v;
  }
  static std::vector<std::string> Np(AlarmManager& m) {
    std::vector<std::string> v;
    m.TakeNP5000Sentences(v);
    return v;
  }
  static void DrainAll(AlarmManager& m) {
    // The returned sentences are dropped on purpose; taking them is what empties the queue.
    Alarm(m);
    Vdr(m);
    Ins(m);
    Np(m);
  }
  // A sentence body with its checksum and CR LF.
  static std::string S(const std::string& body) { return AppendAlertChecksum(body); }

  HookRecord hooks_;
};

}  // namespace kovren::testing

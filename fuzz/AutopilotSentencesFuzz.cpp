// fuzz-deps: sensors
// Bytes from the autopilot's serial line: its status sentences of every
// autopilot type through line assembly, checksum and the autopilot
// handlers. The first byte picks the autopilot type and the state the
// sentences meet; the rest is cut into reads of the size the second byte
// gives.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "alerts/AlarmManager.h"
#include "fuzz/SentenceFeed.h"
#include "sensors/AutopilotSentences.h"
#include "sensors/RouteLink.h"
#include "sensors/SentenceInput.h"
#include "shell/AutopilotState.h"
#include "shell/GlobalTables.h"
#include "shell/Settings.h"

using namespace kovren;

namespace {
bool g_visible = false;

void Configure(uint8_t pick) {
  Settings = Settings_typ{};
  OwnShipState = OwnShip_typ{};
  Autopilot = AutopilotState_typ{};
  ResetSentenceInput();
  Settings.sensor[kEntryTrackControl].port = 1;
  Settings.sensor[kEntryHeading1].port = 1;
  Settings.sensor[kEntryHeading1].id = 20;
  Settings.tc_ap_type = pick & 3;
  StartupComplete = pick & 4;
  g_visible = pick & 8;
  Autopilot.state = "-TCV"[(pick >> 4) & 3];
  Autopilot.trackEngageCountdown = (pick & 64) ? 30 : 0;
  Autopilot.firstAlertDelay = (pick & 128) ? 3 : -1;
  OwnShipState.sensorTimeouts[kSensorAutopilot] = (pick & 128) ? -1 : 5;
  RouteLink.monitor = [pick](RouteMonitorValues& m) {
    m.trackControl = pick & 1;
    m.inTurn = pick & 2;
    m.turnDistanceM = (pick & 32) ? 150 : 0;
  };
  RouteLink.setTrackStopMark = [](int32_t) {};
  AutopilotUi.windowVisible = [] { return g_visible; };
  AutopilotUi.showWindow = [](bool show) { g_visible = show; };
  AutopilotUi.showRateOfTurn = [](int) {};
  AutopilotUi.wheelOverControl = [] { return 12; };
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  static AlarmManager manager;
  AlarmManagerInstance = &manager;
  Configure(data[0]);
  const size_t step = 1 + data[1] * 4u;
  fuzz::FeedSentenceInput(0, data + 2, size - 2, step);
  if (Autopilot.modeColourState < 0 || Autopilot.modeColourState > 2) __builtin_trap();
  return 0;
}

#include "sensors/SensorSupervision.h"

#include <atomic>

#include "alerts/AlarmManager.h"
#include "alerts/AlertHooks.h"
#include "sensors/DisplayControl.h"
#include "sensors/TrackControlSentences.h"
#include "shell/GlobalTables.h"
#include "shell/BearingStreamerState.h"

namespace kovren {

void SetSensorTimeout(int type, int seconds) {
  if (seconds > 0 && AlarmManagerInstance) AlarmManagerInstance->SetSensorState(type, true);
  OwnShipState.sensorTimeouts[type] = seconds;
}

namespace {
std::atomic<std::chrono::steady_clock::rep> lastOperatorAction{0};
}  // namespace

void NoteOperatorActivity(int seconds) {
  if (seconds == 0) lastOperatorAction = std::chrono::steady_clock::now().time_since_epoch().count();
  int32_t& inactivity = OwnShipState.operatorInactivity;
  if ((inactivity >= 10 || inactivity < 0) && seconds >= 0 && seconds <= 9)
    OwnShipState.bnwasReport = true;
  inactivity = seconds;
}

std::chrono::steady_clock::time_point LastOperatorAction() {
  return std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(lastOperatorAction.load()));
}

void CountDownSensorTimeouts() {
  if (ExternalBearing.valid > 0) --ExternalBearing.valid;
  for (int type = 0; type < kSensorTypeCount; ++type) {
    int32_t& c = OwnShipState.sensorTimeouts[type];
    if (c < 0) continue;
    --c;
    if (c < 1 && AlarmManagerInstance) AlarmManagerInstance->SetSensorState(type, false);
    // Streamer positions are not shown once their system falls silent.
    if (c == 0 && (type == kSensorTrinavStreamers || type == kSensorOrcaStreamers)) ClearStreamerPoints();
  }
}

void InstallAlertHooks() {
  AlertLink.setMonitorAlarmState = [](bool alarm, bool warning) { SetMonitorAlarmState(alarm, warning); };
  AlertLink.resetMonitorWarningTimer = [] { ResetMonitorWarningTimer(); };
  AlertLink.setSensorTimeout = [](int type, int seconds) {
    if (type >= 0 && type < kSensorTypeCount) SetSensorTimeout(type, seconds);
  };
  AlertLink.noteOperatorActivity = [](int seconds) { NoteOperatorActivity(seconds); };
  AlertLink.stopTrackControl = [] { TrackControlStopped = true; };
  AlertLink.resumeTrackControl = [] { TrackControlStopped = false; };
}

void InitSensorSupervision() {
  InstallAlertHooks();
  for (int type = 0; type <= 20; ++type) OwnShipState.sensorTimeouts[type] = -1;
  OwnShipState.sensorTimeouts[kSensorTrinavStreamers] = 1;
  OwnShipState.sensorTimeouts[kSensorOrcaStreamers] = 1;
  OwnShipState.groundSpeedLongValid = -1;
  OwnShipState.groundSpeedTransValid = -1;
  OwnShipState.groundSpeedSternTransValid = -1;
  SetSensorTimeout(kSensorMonitorControl, 300);
}

}  // namespace kovren

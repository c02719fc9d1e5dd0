#include "mainwindow/TForm1Alarm.h"

#include <algorithm>
#include <memory>

#include "alerts/AlarmManager.h"
#include "alerts/VolumeManager.h"
#include "mainwindow/ColourScheme.h"
#include "platform/util/Text.h"
#include "platform/win/Sound.h"
#include "sensors/DisplayControl.h"
#include "shell/DriverLibraries.h"
#include "shell/Settings.h"
#include "shell/SettingsBlock.h"

namespace kovren {

AlertBoxCounters AlertCounters;
std::atomic<bool>& AlertBoxRefreshPending = AlertSummaryRefreshPending;

namespace {
std::unique_ptr<VolumeManager> g_mainVolume;

constexpr int kChangeKindList = 0;
constexpr int kAreaCheckRunning = 1;

// An alarm that is neither acknowledged nor silenced: the alarm output is
// on and the operator has not answered it yet.
bool AlarmUnanswered() {
  if (!AlarmManagerInstance) return false;
  for (const TAlarm& a : AlarmManagerInstance->Alerts())
    if (a.priority > 2 && !a.acknowledged && !a.silenced) return true;
  return false;
}
}  // namespace

int AlarmManagerChanged(int kind, int state, int, int, const std::string&) {
  if (kind != kChangeKindList) return 0;
  if (state == kAreaCheckRunning)
    AlertBoxRefreshPending = true;
  else
    RefreshAlertBox();
  return 0;
}

void RefreshAlertBox() {
  AlertBoxCounters c;
  if (AlarmManagerInstance) AlarmManagerInstance->CountAlerts(&c.alarms, &c.warnings, &c.cautions, &c.unacknowledged);
  AlertCounters = c;
}

void RunPendingAlertBoxRefresh() {
  if (AlertBoxRefreshPending.exchange(false)) RefreshAlertBox();
}

void CreateMainVolumeManager() {
  if (!g_mainVolume) g_mainVolume = std::make_unique<VolumeManager>();
}

void DestroyMainVolumeManager() { g_mainVolume.reset(); }

void ApplyAlarmVolumePosition(int position) {
  position = std::clamp(position, 0, 4);
  const int32_t lo = SettingsBlock.soundMinValue;
  const int32_t hi = SettingsBlock.soundMaxValue;
  const uint32_t volume = AlarmVolumeForPosition(position, lo, hi);
  Settings.alarm_volume = static_cast<int32_t>(volume);
  Settings.buzzerVolumeLevel = static_cast<int32_t>(Settings.alarm_volume * 0.0001 + 2);
  if (Settings.alarm_sound_pc) {
    if (VolumeManagerInstance) VolumeManagerInstance->SetMasterOutputVolume(volume);
    win::MessageBeep(0);
  }
  if (Settings.alarm_sound_keyboard && KeyboardPanelInUse)
    PanelPutString(util::Format(AlarmUnanswered() ? "A02,5,%d" : "A02,6,%d", position + 3));
}

}  // namespace kovren

#include "mainwindow/TForm1Alarm.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "alerts/AlarmManager.h"
#include "alerts/AlertHooks.h"
#include "alerts/VolumeManager.h"
#include "mainwindow/ColourScheme.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/Text.h"
#include "platform/win/Sound.h"
#include "alerts/forms/TAlarmList.h"
#include "mainwindow/ChartEvents.h"
#include "targets/TargetSelection.h"
#include "targets/forms/TArpaDlg.h"
#include "sensors/SerialPorts.h"
#include "targets/table/TargetTable.h"
#include "shell/DisplayState.h"
#include "sensors/DisplayControl.h"
#include "shell/DriverLibraries.h"
#include "shell/GlobalTables.h"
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

AlarmRelay_typ AlarmRelayState;
std::vector<TAlarm> AlertListRows;
int32_t PortBreakTicks = 0;
AlertBoxView AlertBoxShown;
std::function<void(const AlertBoxView&)> ShowAlertBox;
std::function<bool()> AlertButtonDown;

namespace {

// The panel colour pairs of the alert box.
constexpr int kPairUnacknowledged = 0;
constexpr int kPairUnacknowledgedWarning = 2;
constexpr int kPairAlarmAnswered = 4;
constexpr int kPairAcknowledged = 5;
constexpr int kPairAcknowledgedCaution = 6;
// The relay stays off this long (ticks of 100 ms) to signal a new alarm.
constexpr int32_t kRelayBreakTicks = 25;

bool AlertListShown() { return AlarmList && AlarmList->Visible; }

}  // namespace

// The alert box: the manager's choice, in the colour pair of what it
// shows (an unacknowledged alarm or warning, an alarm with none left
// unanswered, an acknowledged warning or caution).
AlertBoxView MakeAlertBoxView(const AlarmManager* m) {
  AlertBoxView v;
  if (!m) return v;
  m->CountAlerts(&v.counters.alarms, &v.counters.warnings, &v.counters.cautions, &v.counters.unacknowledged);
  AlertBoxChoice c;
  if (!m->GetAlertBoxText(c)) return v;
  v.text = c.boxText;
  v.textSize = c.boxTextSize;
  v.lookAheadDanger = c.hazardAlertActive;
  v.unacknowledgedAlarm = c.alarmShown && !c.shownAcknowledged;
  v.shownAcknowledged = c.shownAcknowledged;
  if (c.shownAlert) v.number = c.shownAlert->number;
  if (c.alarmShown)
    v.state = c.unacknowledgedAlarm ? 3 : 2;
  else
    v.state = v.text.empty() ? 0 : 1;
  if (c.alarmShown)
    v.colourPair = c.unacknowledgedAlarm ? kPairUnacknowledged : kPairAlarmAnswered;
  else if (!c.shownAcknowledged)
    v.colourPair = kPairUnacknowledgedWarning;
  else
    v.colourPair = c.cautionShown ? kPairAcknowledgedCaution : kPairAcknowledged;
  return v;
}

// The alert box and the alarm relay on the alarm port (its break state):
// on while there are alarms or unacknowledged alerts, never in standby; a
// new alarm while it is on switches it off for 2.5 s, so that the new one
// is signalled again. When the last unacknowledged alert is answered and
// the alarm contact acknowledges (not silences), DTR is raised for 2.5 s.
void RefreshAlertBox() {
  // The alert list window's rows; the copy's time is what "every alert
  // raised so far" means to the acknowledge key.
  if (AlarmManagerInstance) AlertListRows = AlarmManagerInstance->CopyAlertList();
  else AlertListRows.clear();
  const AlertBoxView v = MakeAlertBoxView(AlarmManagerInstance);
  const AlertBoxCounters& c = v.counters;
  AlarmRelay_typ& relay = AlarmRelayState;
  if (c.alarms > relay.shownAlarms && relay.on) {
    SetPortBreak(Settings.port_alarm, false);
    PortBreakTicks = kRelayBreakTicks;
  }
  relay.shownAlarms = c.alarms;
  const bool on = (c.alarms > 0 || c.unacknowledged > 0) && !StandbyMode;
  if (on != relay.on) {
    relay.on = on;
    if (PortBreakTicks == 0 || !on) SetPortBreak(Settings.port_alarm, on);
  }
  // The windows that stay up while the relay signals read the shell's flag.
  AlarmOutputOn = relay.on;
  if (!Settings.remote_silence && c.unacknowledged == 0 && relay.unacknowledged) SetAlarmPortDtr(true);
  relay.unacknowledged = c.unacknowledged > 0;
  if (c.unacknowledged == 0) AllAcknowledged = true;
  else AllAcknowledged = false;
  // With nothing left to list the alert list window closes.
  if (v.text.empty() && c.alarms + c.warnings + c.cautions == 0 && AlertListShown()) AlarmList->Hide();
  // A list on screen follows the box.
  if (AlertListShown()) AlarmList->RefreshList();
  AlertCounters = c;
  // What the box says goes to the log as it changes (the watch's record of
  // which alert the navigator was shown).
  if (v.text != AlertBoxShown.text || v.unacknowledgedAlarm != AlertBoxShown.unacknowledgedAlarm) {
    std::string oneLine = v.text;
    std::replace(oneLine.begin(), oneLine.end(), '\n', ' ');
    util::OutputDebugString(util::Format("<Alerts> alert box: \"%s\"%s", oneLine.c_str(),
                                         v.unacknowledgedAlarm ? ", unacknowledged alarm" : ""));
  }
  AlertBoxShown = v;
  if (ShowAlertBox) ShowAlertBox(v);
}

bool AllAcknowledged = true;

namespace {

// Lost targets whose loss was acknowledged leave the table; the target
// window closes when it showed one of them, and the targets are drawn anew.
void DropLostTargets() {
  bool dropped = false;
  for (int i = 0; i < kTargetSlotCount; ++i) {
    if (!DropLostTarget(i)) continue;
    dropped = true;
    if (ArpaDlg && ArpaDlg->Visible && SelectedTargetIndex == i) ArpaDlg->Hide();
  }
  if (dropped) ChartEvents.mainViewOverlayRedraw = true;
}

}  // namespace

bool AcknowledgeAlarms(bool showList, bool byInstance, int32_t instance) {
  AlarmManager* m = AlarmManagerInstance;
  AlertBoxCounters c;
  if (m) m->CountAlerts(&c.alarms, &c.warnings, &c.cautions, &c.unacknowledged);
  if (c.alarms == 0 && c.warnings == 0) AllAcknowledged = true;
  bool used = false;
  if (AlertListShown() && !byInstance) {
    if (AllAcknowledged) {
      // Held open by the alert button.
      if (!(AlertButtonDown && AlertButtonDown())) {
        AlarmList->Hide();
        used = true;
      }
    } else if (m) {
      m->AcknowledgeTopAlert();
      RefreshAlertBox();
      used = true;
      if (Settings.remote_silence && AlertCounters.unacknowledged == 0) SetAlarmPortDtr(true);
    }
    // A critical point waiting for the key is answered by it.
    if (AlertLink.passCriticalPoint) AlertLink.passCriticalPoint();
  } else if (c.unacknowledged > 0 && m) {
    if (byInstance && showList) {
      m->AcknowledgeAll();
      DropLostTargets();
    }
    if (Settings.remote_silence) SetAlarmPortDtr(true);
    if (showList && c.unacknowledged > 1) {
      if (AlarmList) AlarmList->Show();
      return true;
    }
    if (byInstance) {
      if (Settings.remote_silence) {
        // Silencing goes by alert number: every alert of the instance.
        std::vector<int32_t> numbers;
        for (const TAlarm& a : m->Alerts())
          if (a.instance == instance) numbers.push_back(a.number);
        for (int32_t n : numbers) m->SilenceAlert(n);
      } else {
        m->AcknowledgeByInstance(instance);
      }
      return true;
    }
    if (Settings.remote_silence && AlarmRelayState.on) SetAlarmPortDtr(true);
    m->AcknowledgeTopAlert();
    return true;
  }
  DropLostTargets();
  return used;
}

void CountDownRelayBreak() {
  if (PortBreakTicks <= 0) return;
  if (--PortBreakTicks == 0 && AlarmRelayState.on) SetPortBreak(Settings.port_alarm, true);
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

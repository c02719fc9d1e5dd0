#include "sensors/MonitorSoundTimer.h"

namespace kovren {

namespace {
constexpr uint32_t kAlarmRepeatMs = 8000;
constexpr uint32_t kWarningRepeatShortMs = 60000;
constexpr uint32_t kWarningRepeatLongMs = 288000;

bool DueSince(std::atomic<uint32_t>& last, uint32_t now, uint32_t repeatMs) {
  const uint32_t t = last.load();
  if (t != 0 && now - t <= repeatMs) return false;
  last.store(now == 0 ? 1 : now);
  return true;
}
}  // namespace

void MonitorSoundTimer::SetState(bool alarmActive, bool warningActive) {
  if (alarmActive && !alarmActive_.load()) alarmSounded_.store(0);
  if (warningActive && !warningActive_.load()) warningSounded_.store(0);
  alarmActive_.store(alarmActive);
  warningActive_.store(warningActive);
}

MonitorSoundTimer::Sound MonitorSoundTimer::Due(uint32_t now, const MonitorSoundSettings& s) {
  if (s.standby) return kNone;
  if (alarmActive_.load()) return DueSince(alarmSounded_, now, kAlarmRepeatMs) ? kAlarm : kNone;
  if (!warningActive_.load()) return kNone;
  const uint32_t repeat = s.warningRepeat60s ? kWarningRepeatShortMs : kWarningRepeatLongMs;
  return DueSince(warningSounded_, now, repeat) ? kWarning : kNone;
}

}  // namespace kovren

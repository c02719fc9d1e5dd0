// When the display thread sounds the alarm and warning signals: an active
// alarm every 8 s, an active warning every 60 s (with `warning_repeat_60s`)
// or 288 s, nothing in standby mode; a flag that turns on is due at once,
// and an active alarm keeps the warning quiet.
//
// Threads: SetState and ResetWarning on the main thread, Due on the display
// thread; the values are atomics.
#pragma once

#include <atomic>
#include <cstdint>

namespace kovren {

// The sound settings the display thread reads, copied on the main thread.
struct MonitorSoundSettings {
  bool soundPc = true;          // alarm_sound_pc
  bool soundMonitor = true;     // alarm_sound_monitor
  bool soundKeyboard = true;    // alarm_sound_keyboard
  bool warningRepeat60s = false;
  bool standby = false;         // standby mode: nothing sounds
  int32_t alarmVolume = 0;
};

class MonitorSoundTimer {
 public:
  enum Sound { kNone, kAlarm, kWarning };

  // The alert state; a flag that turns on makes its sound due at once.
  void SetState(bool alarmActive, bool warningActive);
  // The warning is due again at once.
  void ResetWarning() { warningSounded_.store(0); }
  // The sound due at `now` (millisecond ticks, compared by unsigned
  // difference), recorded as sounded; kNone when nothing is due.
  Sound Due(uint32_t now, const MonitorSoundSettings& settings);

 private:
  // Ticks of the last sounding, 0 = never.
  std::atomic<uint32_t> alarmSounded_{0};
  std::atomic<uint32_t> warningSounded_{0};
  std::atomic<bool> alarmActive_{false};
  std::atomic<bool> warningActive_{false};
};

}  // namespace kovren

// How the keys of the operator panels act and the timing of repeated
// presses. The windows that take typed text from the panel keys set
// PanelEntryMode when they are shown and put the previous value back when
// they are hidden; the 20 ms tick of the main window keeps the repeat
// window and the tap count (PanelTapTick).
//
// Threads: main thread only.
#pragma once

#include <cstdint>

namespace kovren {

// 0 command mode, 1 digits, 2 multi-tap letters, 3 the route editor's
// letter entry.
extern int32_t PanelEntryMode;
// The code of the last control-panel command taken.
extern int32_t PanelLastCommand;
// 20 ms ticks left in the repeat window of the last command (set to 15 by
// every command taken; a repeat of it is ignored while above 0).
extern int32_t PanelTapWindowTicks;
// 20 ms ticks until the tap count falls back to 0.
extern int32_t PanelTapIdleTicks;
// Presses of the same key in a row in text entry (0 = the digit itself).
extern int32_t PanelTapCount;
// Ticks of 100 ms left of a panel key's hold; the 100 ms tick counts it
// down as its last step.
extern int32_t PanelKeyHoldTicks;

inline constexpr int32_t kPanelTapWindowTicks = 15;
inline constexpr int32_t kPanelTapIdleTicks = 25;

// Steps 2 and 3 of the 20 ms tick: the repeat window counts down (and
// holds the idle countdown at its start); when it closes, mode 2 counts
// one more tap and mode 3 takes tap 2; then the idle countdown runs, and
// clears the tap count when it reaches 0.
void PanelTapTick();

// What a window that takes typed text from the panel keys does: Enter when
// it is shown (keeps the mode before, sets its own), Leave when it is
// hidden (puts the kept mode back). A second Enter without Leave keeps the
// first saved mode.
class PanelEntryModeHolder {
 public:
  void Enter(int32_t mode);
  void Leave();

 private:
  int32_t saved_ = 0;
  bool held_ = false;
};

// Back to the start state (tests, a new run).
void ResetPanelEntryState();

}  // namespace kovren

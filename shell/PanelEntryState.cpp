#include "shell/PanelEntryState.h"

namespace kovren {

int32_t PanelEntryMode = 0;
int32_t PanelLastCommand = 0;
int32_t PanelTapWindowTicks = 0;
int32_t PanelTapIdleTicks = 0;
int32_t PanelTapCount = 0;
int32_t PanelKeyHoldTicks = 0;

void PanelTapTick() {
  if (PanelTapWindowTicks > 0) {
    --PanelTapWindowTicks;
    PanelTapIdleTicks = kPanelTapIdleTicks;
    if (PanelTapWindowTicks == 0) {
      if (PanelEntryMode == 2) ++PanelTapCount;
      if (PanelEntryMode == 3) PanelTapCount = 2;
    }
  }
  if (PanelTapIdleTicks > 0 && --PanelTapIdleTicks == 0) PanelTapCount = 0;
}

void PanelEntryModeHolder::Enter(int32_t mode) {
  if (!held_) saved_ = PanelEntryMode;
  held_ = true;
  PanelEntryMode = mode;
}

void PanelEntryModeHolder::Leave() {
  if (!held_) return;
  held_ = false;
  PanelEntryMode = saved_;
}

void ResetPanelEntryState() {
  PanelEntryMode = PanelLastCommand = PanelTapWindowTicks = PanelTapIdleTicks = PanelTapCount = 0;
  PanelKeyHoldTicks = 0;
}

}  // namespace kovren

// The panel keys' entry mode and the repeat window and tap count of the
// 20 ms tick.
#include "shell/PanelEntryState.h"

#include <gtest/gtest.h>

namespace kovren {
namespace {

// The repeat window of 15 ticks, then the idle countdown of 24 more.
TEST(PanelTapTiming, WindowThenIdleCountdown) {
  for (int mode : {0, 2, 3}) {
    ResetPanelEntryState();
    PanelEntryMode = mode;
    PanelTapCount = mode == 3 ? 0 : 1;
    PanelTapWindowTicks = kPanelTapWindowTicks;
    for (int i = 0; i < 14; ++i) PanelTapTick();
    EXPECT_EQ(PanelTapCount, mode == 3 ? 0 : 1) << "unchanged inside the window, mode " << mode;
    PanelTapTick();  // the window closes
    EXPECT_EQ(PanelTapWindowTicks, 0);
    EXPECT_EQ(PanelTapIdleTicks, 24);
    EXPECT_EQ(PanelTapCount, mode == 2 ? 2 : (mode == 3 ? 2 : 1)) << "mode " << mode;
    const int held = PanelTapCount;
    for (int i = 0; i < 23; ++i) PanelTapTick();
    EXPECT_EQ(PanelTapCount, held) << "kept until the idle countdown ends, mode " << mode;
    PanelTapTick();
    EXPECT_EQ(PanelTapCount, 0) << "cleared 24 ticks after the window, mode " << mode;
  }
  ResetPanelEntryState();
}

// Windows that take typed text put the mode before back when they hide,
// also when they overlap.
TEST(PanelEntryModeHolder, KeepsTheModeBeforeTheWindow) {
  ResetPanelEntryState();
  PanelEntryModeHolder query, position;
  query.Enter(2);
  EXPECT_EQ(PanelEntryMode, 2);
  query.Enter(2);  // shown again while shown
  position.Enter(1);
  EXPECT_EQ(PanelEntryMode, 1);
  position.Leave();
  EXPECT_EQ(PanelEntryMode, 2);
  query.Leave();
  EXPECT_EQ(PanelEntryMode, 0);
  query.Leave();  // hidden twice
  EXPECT_EQ(PanelEntryMode, 0);
}

}  // namespace
}  // namespace kovren

// The tide window in morvo3: its hooks filled from the main window (its
// height, the panel layout, the Tide button), the chart pick of a tide or
// stream station opening it, and a mouse move over the chart putting back
// its values of the current time.
//
// Threads: main thread only.
#pragma once

namespace kovren {

void InstallTideWinHooks();

}  // namespace kovren

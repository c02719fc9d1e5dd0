// What the alert list and the anti-grounding alert dialog need of the main
// window in morvo3 (its chart view, height, buttons, scale levels, colour
// scheme), and the main window's and the danger highlight dialog's calls
// into the dialog. The program fills them once the forms exist.
//
// Threads: main thread only.
#pragma once

namespace kovren {

void InstallAlarmFormsHooks();

// The two danger-highlight words to the main view, as the danger highlight
// dialog and the user settings load hand them on: the route word goes with
// them while routes are always highlighted and the course deviation panel
// is hidden, or while the anti-grounding alert dialog lists route-check
// results; otherwise none. With `render` asks for a chart render too.
void ApplyDangerHighlightToMainView(bool render);

}  // namespace kovren

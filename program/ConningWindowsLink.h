// The docking conning window and the autopilot panel in morvo3: their
// needs of the main window (colours, layout, buttons, redraws, keys), the
// main window's conning buttons, chart clicks and key commands reaching
// them, the sentence input's autopilot reports, the start-up settings, and
// what the periodic output reads of the alert box and the autopilot panel.
// The program fills them once the forms exist.
//
// Threads: main thread only.
#pragma once

namespace kovren {

void InstallConningWindowsHooks();

}  // namespace kovren

// What the chart legend needs of the main window in morvo3: the main view,
// own ship and the pick report's position, its button, redraws, keys and
// the zone of confidence dialog. The program fills the hooks once the forms
// exist.
//
// Threads: main thread only.
#pragma once

namespace kovren {

void InstallLegendHooks();

}  // namespace kovren

// The maritime calculator in morvo3: what it needs of the main window
// (projection, EP symbol, dead reckoning, symbol tool, query and bearing
// tool) and the main window's chart clicks and ticks reaching its lines of
// position and fix row. The program fills them once the forms exist.
//
// Threads: main thread only.
#pragma once

namespace kovren {

void InstallMarCalcHooks();

}  // namespace kovren

// The route generator in morvo3: the chart manager makes, starts and
// closes the generator client (CRoutesMgr), the route bar's "Gen" button
// shows the dialog, the chart clicks reach it (picked positions,
// restrictions drawn and deleted), and a created route goes to the route
// editor as a new route, each point with its lane.
//
// Threads: main thread only.
#pragma once

namespace kovren {

void InstallRouteGeneratorHooks();

}  // namespace kovren

// The undo snapshot of the active route: written before each route edit
// operation of the main window, read by its route undo.
//   <program folder>/Data/RouteSnapshot.id   INI, section [RouteSnapshot]:
//     route_num (the route's id), route_name (empty when the name holds
//     "id: "), route_operation ("edit", "continue draw", "parallel index
//     line edit", "delete"), route_restored (0 when written; the undo sets 1)
//   <program folder>/Data/RouteSnapshot.lst  the route as an LST line file
//
// Threads: main thread only.
#pragma once

#include <string>

namespace kovren {

// Set by each snapshot written, cleared by the undo.
extern bool SnapshotMade;

// Writes the snapshot of route slot 3 (ActiveRoute, the one slot callers
// use) under the operation's name. Nothing is written for a route without
// an id or with fewer than two waypoints. Errors are logged, never shown;
// true when both files were written.
bool SaveRouteSnapshot(int slot, const std::string& operation);

}  // namespace kovren

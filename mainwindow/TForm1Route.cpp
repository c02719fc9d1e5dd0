// The main window's route monitoring methods; the work is RouteMonitor's
// (routes/RouteMonitor.h), whose hooks the window installs.
#include "mainwindow/TForm1.h"
#include "routes/RouteMonitor.h"

namespace kovren {

void TForm1::MonitorRoute() { RouteMon.Tick(); }

void TForm1::CheckCriticalPoints(int pointIndex, bool isWaypoint) {
  RouteMon.CheckCriticalPoint(pointIndex, isWaypoint);
}

}  // namespace kovren

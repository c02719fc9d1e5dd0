// bench-deps: routes
// One route-monitoring tick on a 500-waypoint route (own ship half-way
// along a leg in the middle of the route), alone and with the leg table's
// arrival times (display off), beside the anchor: the same
// order of bare GeographicLib rhumb-line inverse calls as a tick makes
// (about a dozen: wheel-over references, turn points, the nearest leg
// section and its bearings).
#include <benchmark/benchmark.h>

#include <GeographicLib/Rhumb.hpp>

#include <vector>

#include "platform/zeza/Geodesy.h"
#include "routes/LegTableRows.h"
#include "routes/LegTimes.h"
#include "routes/RouteMonitor.h"
#include "routes/RouteTurnGeometry.h"
#include "shell/GlobalTables.h"
#include "shell/Settings.h"

using namespace kovren;

namespace {

constexpr int kWaypoints = 500;
constexpr int kRhumbCallsPerTick = 12;

void MakeRoute() {
  PrimaryRoute = R_typ{};
  ActiveRoute = &PrimaryRoute;
  R_typ& r = PrimaryRoute;
  r.number = 1;
  r.count = kWaypoints;
  // A zig-zag northwards: legs of about 6 NM, turns of 60 degrees.
  for (int i = 0; i < kWaypoints; ++i) {
    r.wp[i].pos = GeoPoint{deg2nrm(5.0 + (i % 2) * 0.1), deg2nrm(50.0 + i * 0.05)};
    r.wp[i].lane = 50;
    r.wp[i].turn = 30;
  }
  for (int i = 0; i + 1 < kWaypoints; ++i)
    RhumbBearingDistance(r.wp[i].rlDistance, r.wp[i].course, r.wp[i].pos, r.wp[i + 1].pos);
  r.wp[kWaypoints - 1].course = r.wp[kWaypoints - 2].course;
  for (int i = 0; i < kWaypoints; ++i) ComputeWaypointTurn(i);
  for (int i = 0; i < kWaypoints; ++i) ComputeLegCourse(i);
}

void BM_MonitoringTick(benchmark::State& state) {
  MakeRoute();
  StartupComplete = true;
  Settings.wol_dist = 10;
  Settings.tc_ap_type = 3;
  RouteMon = RouteMonitor{};
  RouteMon.positionEstablished = true;
  const int leg = kWaypoints / 2;
  const GeoPoint& a = PrimaryRoute.wp[leg - 1].pos;
  const GeoPoint& b = PrimaryRoute.wp[leg].pos;
  OwnShipState.ownLat = nrm2deg(a.y / 2 + b.y / 2);
  OwnShipState.ownLon = nrm2deg(a.x / 2 + b.x / 2);
  OwnShipState.ownSog = 12;
  RouteMon.Activate(leg);
  for (int i = 0; i < 6; ++i) RouteMon.Tick();
  for (auto _ : state) {
    RouteMon.Tick();
    benchmark::DoNotOptimize(RouteMon.values.crossTrack);
  }
  if (RouteMon.toWaypoint != leg) state.SkipWithError("the tick left the leg");
}
BENCHMARK(BM_MonitoringTick);

// The tick and the leg table's times (FillLegTable with the display off),
// as the 100 ms timer carries them together.
void BM_TickAndLegTimes(benchmark::State& state) {
  MakeRoute();
  PrimaryRoute.state = 1;
  StartupComplete = true;
  Settings.wol_dist = 10;
  Settings.tc_ap_type = 3;
  RouteMon = RouteMonitor{};
  RouteMon.positionEstablished = true;
  const int leg = kWaypoints / 2;
  const GeoPoint& a = PrimaryRoute.wp[leg - 1].pos;
  const GeoPoint& b = PrimaryRoute.wp[leg].pos;
  OwnShipState.ownLat = nrm2deg(a.y / 2 + b.y / 2);
  OwnShipState.ownLon = nrm2deg(a.x / 2 + b.x / 2);
  OwnShipState.ownSog = 12;
  RouteMon.Activate(leg);
  for (int i = 0; i < 6; ++i) RouteMon.Tick();
  for (auto _ : state) {
    RouteMon.Tick();
    benchmark::DoNotOptimize(FillLegTimes());
  }
  if (PrimaryRoute.wp[kWaypoints - 1].secondsToGo <= 0) state.SkipWithError("no arrival times");
}
BENCHMARK(BM_TickAndLegTimes);

// The leg table as the editor shows it: the arrival times with their ETA
// texts, every cell text of the 500 rows and the caption (the grid widget
// itself only receives the strings).
void BM_LegTableTexts(benchmark::State& state) {
  MakeRoute();
  PrimaryRoute.state = 3;
  RouteMon = RouteMonitor{};
  RouteMon.toWaypoint = 1;
  size_t cells = 0;
  for (auto _ : state) {
    LegTimesResult times;
    if (!FillLegTimes(&times)) state.SkipWithError("no table");
    const std::vector<LegTableRow> rows = LegTableRows(times);
    cells = rows.size();
    benchmark::DoNotOptimize(LegTableCaption(times));
  }
  if (cells != kWaypoints) state.SkipWithError("rows missing");
}
BENCHMARK(BM_LegTableTexts);

void BM_RhumbInverseAnchor(benchmark::State& state) {
  const GeographicLib::Rhumb& rhumb = GeographicLib::Rhumb::WGS84();
  double lat = 50.0;
  for (auto _ : state) {
    for (int i = 0; i < kRhumbCallsPerTick; ++i) {
      double s12 = 0, azi12 = 0;
      rhumb.Inverse(lat, 5.0, lat + 0.05, 5.1, s12, azi12);
      benchmark::DoNotOptimize(s12);
      benchmark::DoNotOptimize(azi12);
    }
    lat += 1e-9;
  }
}
BENCHMARK(BM_RhumbInverseAnchor);

}  // namespace

BENCHMARK_MAIN();

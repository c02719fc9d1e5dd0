// bench-deps: routes platform_vcl platform_zeza
// A past track turned into a route (a click's response): the reduction of
// a 100,000-point track in the working plane with the shifting refinement,
// and the whole conversion from the user database of the longest track it
// holds (65,535 points, the most a track's 16-bit point numbers allow),
// reading the points and storing the route. The anchor: GDAL's
// OGRGeometry::Simplify (Douglas-Peucker through GEOS) on the same
// 100,000 points with the same tolerance.
#include <benchmark/benchmark.h>
#include <ogr_geometry.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/util/Paths.h"
#include "platform/vcl/Dialogs.h"
#include "routes/RouteTypes.h"
#include "routes/TrackToRoute.h"
#include "routes/UserDatabase.h"
#include "shell/SettingsBlock.h"

using namespace kovren;

namespace {

constexpr int kTrackPoints = 100000;
constexpr int kStoredTrackPoints = 65535;
// 0.1 NM, the dialog's usual tolerance, in plane units.
constexpr int kToleranceHundredths = 10;
constexpr double kTolerance = kToleranceHundredths * 100.0;

// A ship's track: a point a minute at about 10 knots (1/6 NM, 1667 units),
// the heading wandering a little, from 60 N 5 E; fixed seed.
std::vector<PlanePoint> ShipTrack(int n) {
  std::mt19937 random(20261218);
  std::normal_distribution<double> turn(0, 0.04);
  std::vector<PlanePoint> track;
  track.reserve(static_cast<size_t>(n));
  double x = 5 * 600000 / 0.5, y = 60 * 600000.0, heading = 0.3;
  for (int k = 0; k < n; ++k) {
    heading += turn(random);
    x += 1667 * std::sin(heading);
    y += 1667 * std::cos(heading);
    track.push_back({x, y});
  }
  return track;
}

void BM_ReducePolyline(benchmark::State& state) {
  const std::vector<PlanePoint> track = ShipTrack(kTrackPoints);
  size_t kept = 0;
  for (auto _ : state) {
    const std::vector<ReducedPoint> line = ReducePolyline(track, kTolerance);
    kept = line.size();
    benchmark::DoNotOptimize(line.data());
  }
  // Checked once outside the timed loop: the ends kept, fewer points.
  const std::vector<ReducedPoint> line = ReducePolyline(track, kTolerance);
  if (line.front().index != 0 || line.back().index != kTrackPoints - 1 || line.size() >= track.size() / 4)
    state.SkipWithError("the reduction kept the wrong points");
  state.counters["kept"] = static_cast<double>(kept);
  state.SetItemsProcessed(state.iterations() * kTrackPoints);
}
BENCHMARK(BM_ReducePolyline)->Unit(benchmark::kMillisecond);

void BM_OgrSimplify(benchmark::State& state) {
  const std::vector<PlanePoint> track = ShipTrack(kTrackPoints);
  OGRLineString line;
  line.setNumPoints(kTrackPoints, FALSE);
  for (int k = 0; k < kTrackPoints; ++k) line.setPoint(k, track[static_cast<size_t>(k)].x, track[static_cast<size_t>(k)].y);
  int kept = 0;
  for (auto _ : state) {
    OGRGeometry* simple = line.Simplify(kTolerance);
    if (!simple) {
      state.SkipWithError("GDAL without GEOS: no Simplify");
      return;
    }
    kept = simple->toLineString()->getNumPoints();
    benchmark::DoNotOptimize(kept);
    delete simple;
  }
  state.counters["kept"] = kept;
  state.SetItemsProcessed(state.iterations() * kTrackPoints);
}
BENCHMARK(BM_OgrSimplify)->Unit(benchmark::kMillisecond);

// The whole click: the track read from the user database, reduced, and
// the new route's 500 waypoints stored (the message about the cut
// answered by a scripted chooser).
void BM_SimplifyPolylineFromDatabase(benchmark::State& state) {
  char pattern[] = "/tmp/kovren-bench-track-XXXXXX";
  const char* folder = mkdtemp(pattern);
  if (!folder) {
    state.SkipWithError("no temporary folder");
    return;
  }
  util::SetProgramFolder(folder);
  if (!InitUserDatabase()) {
    state.SkipWithError("user database");
    return;
  }
  const std::vector<PlanePoint> track = ShipTrack(kStoredTrackPoints);
  const double cosPhi0 = std::cos(60 * 3.14159265358979 / 180);
  IdBuffer = {};
  IdBuffer.type = kObjTrack;
  IdBuffer.id = 77;
  IdBuffer.lat1 = static_cast<int32_t>(track.front().y);
  IdBuffer.lon1 = static_cast<int32_t>(track.front().x * cosPhi0);
  IdBuffer.count = kStoredTrackPoints;
  AddIdRecordMovingEast();
  const IdRecord stored = IdBuffer;
  for (int k = 0; k < kStoredTrackPoints; ++k) {
    PointBuffer = {};
    PointBuffer.id = 77;
    PointBuffer.number = static_cast<uint16_t>(k + 1);
    PointBuffer.lat = static_cast<int32_t>(track[static_cast<size_t>(k)].y);
    PointBuffer.lon = static_cast<int32_t>(track[static_cast<size_t>(k)].x * cosPhi0);
    SavePoint();
  }
  SettingsBlock.trackDialog.conversionTolerance = kToleranceHundredths;
  R_typ route;
  ActiveRoute = &route;
  vcl::ScriptedDialogs dialogs;
  TrackToRouteResult r;
  for (auto _ : state) {
    SelectedObject = stored;
    r = SimplifyPolyline();
    benchmark::DoNotOptimize(r.routeId);
  }
  if (r.trackPoints != kStoredTrackPoints || r.storedPoints == 0) state.SkipWithError("the conversion read or stored nothing");
  state.counters["reduced"] = r.reducedPoints;
  state.SetItemsProcessed(state.iterations() * kStoredTrackPoints);
  ActiveRoute = &PrimaryRoute;
  CloseUserDatabase();
  util::SetProgramFolder("");
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_SimplifyPolylineFromDatabase)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

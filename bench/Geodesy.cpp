// Cost of one great-circle and one rhumb-line inverse computation, the calls
// the route, target and monitoring code make most often.
// bench-deps: platform_zeza
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <utility>
#include <vector>

#include "platform/zeza/Geodesy.h"

namespace {

using Leg = std::pair<GeoPoint, GeoPoint>;

// 1024 fixed legs: ends anywhere in longitude, latitudes within 80 degrees.
const std::vector<Leg>& Legs() {
  static const std::vector<Leg> legs = [] {
    std::mt19937 rng(20240607);
    std::uniform_real_distribution<double> lat(-80.0, 80.0), lon(-180.0, 180.0);
    std::vector<Leg> v(1024);
    for (Leg& leg : v) {
      leg.first = GeoPoint{deg2nrm(lon(rng)), deg2nrm(lat(rng))};
      leg.second = GeoPoint{deg2nrm(lon(rng)), deg2nrm(lat(rng))};
    }
    return v;
  }();
  return legs;
}

// JFK to LHR: 2997.7 NM (5551.76 km) on the geodesic, 3116.1 NM on the
// rhumb line.
bool ResultsLookRight() {
  const GeoPoint jfk{deg2nrm(-73.8), deg2nrm(40.6)}, lhr{deg2nrm(-0.5), deg2nrm(51.6)};
  return std::fabs(InvPosComputation(jfk, lhr) - 2997.71) < 0.5 &&
         std::fabs(RL_InvPosComputation(jfk, lhr) - 3116.14) < 0.5;
}

void BM_InvPosComputation(benchmark::State& state) {
  if (!ResultsLookRight()) state.SkipWithError("wrong distances");
  const std::vector<Leg>& legs = Legs();
  std::size_t i = 0;
  for (auto _ : state) {
    const Leg& leg = legs[i++ & 1023];
    double dist = 0, az = 0;
    InvPosComputation(leg.first, leg.second, &dist, &az, 0);
    benchmark::DoNotOptimize(dist);
    benchmark::DoNotOptimize(az);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_InvPosComputation);

void BM_RL_InvPosComputation(benchmark::State& state) {
  if (!ResultsLookRight()) state.SkipWithError("wrong distances");
  const std::vector<Leg>& legs = Legs();
  std::size_t i = 0;
  for (auto _ : state) {
    const Leg& leg = legs[i++ & 1023];
    double dist = 0, course = 0;
    RL_InvPosComputation(leg.first, leg.second, &dist, &course);
    benchmark::DoNotOptimize(dist);
    benchmark::DoNotOptimize(course);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RL_InvPosComputation);

}  // namespace

BENCHMARK_MAIN();

// The danger highlights' share of a frame: full 1920 x 1080 frames of the
// main chart view (drawing thread, woken by Refresh, timed until in front)
// over a synthetic cell of 500 rocks, wrecks and obstructions, once with
// a route-check zone holding all of them highlighted and once without
// (the anchor). The difference is what the marks cost a frame.
// bench-deps: chartview platform_zeza zeza_s57cellwriter
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "bench/ViewBench.h"
#include "chartview/MapManager.h"
#include "chartview/MapView.h"
#include "chartview/ZoneDangerObjects.h"
#include "chartview/tests/ChartViewTestSupport.h"
#include "platform/zeza/Geodesy.h"
#include "platform/zeza/IGeoDataSet.h"
#include "platform/zeza/IGeoDataSetIterator.h"
#include "platform/zeza/IGeoObjectIterator.h"

namespace {

using namespace kovren;

// 500 point hazards on a 25 x 20 grid in a 10 m fairway.
std::string HazardCell() {
  std::string cell =
      "cell XX5BNCH1 scale=22000\n"
      "M_COVR area 10.00,59.00 10.10,59.00 10.10,59.10 10.00,59.10 CATCOV=1 id=1\n"
      "DEPARE area 10.00,59.00 10.10,59.00 10.10,59.10 10.00,59.10 DRVAL1=10 DRVAL2=20 id=2\n";
  const char* classes[] = {"UWTROC", "WRECKS", "OBSTRN"};
  int id = 100;
  for (int i = 0; i < 25; ++i)
    for (int j = 0; j < 20; ++j) {
      char line[160];
      std::snprintf(line, sizeof line, "%s point %.4f,%.4f VALSOU=3 WATLEV=3 id=%d\n", classes[id % 3],
                    10.005 + i * 0.0036, 59.02 + j * 0.003, id);
      cell += line;
      ++id;
    }
  return cell;
}

struct Station {
  test::ChartFolder folder{false, HazardCell()};
  bench::ViewBench bench;
  MapView& view = bench.view;
  std::string& error = bench.error;
  com::ComPtr<ZoneDangerObjects> zone;
  Station() {
    if (!bench.Attach(folder, 1920, 1080, 10.05, 59.05, 20000)) return;
    MapManager& manager = bench.manager;
    auto db = manager.databases().front().database;
    zone = com::MakeCom<ZoneDangerObjects>();
    for (auto [x, y] : {std::pair{10.0, 59.0}, {10.1, 59.0}, {10.1, 59.1}, {10.0, 59.1}, {10.0, 59.0}})
      zone->zone.add(GeoPoint{deg2nrm(x), deg2nrm(y)});
    zone->zone.calcCover(&zone->cover);
    zone->laneHalfWidth = 1.0;
    zone->safetyContour = 10;
    com::ComPtr<zeza::IGeoDataSetIterator> sets;
    db->GetDataSetIterator(sets.ReleaseAndGetAddressOf());
    com::ComPtr<zeza::IGeoDataSet> set;
    while (sets->Next(1, set.ReleaseAndGetAddressOf(), nullptr) == S_OK) {
      std::u16string name;
      set->GetName(&name);
      if (name != u"XX5BNCH1") continue;
      com::ComPtr<zeza::IGeoObjectIterator> objects;
      set->GetObjectIterator(objects.ReleaseAndGetAddressOf());
      ObjectKey key;
      while (objects->NextKeys(1, &key, nullptr) == S_OK) {
        uint32_t fidn;
        std::memcpy(&fidn, key.bytes.data() + 2, 4);
        if (fidn >= 100) zone->hazardEntries.push_back({db, key});
      }
    }
    com::ComPtr<zeza::IGeoDataSetIterator> it;
    db->GetDataSetIterator(it.ReleaseAndGetAddressOf());
    zone->iterators[db.get()] = it;
    if (zone->hazardEntries.size() != 500) error = "the cell does not hold 500 hazards";
  }
};

Station& TheStation() {
  static Station s;
  return s;
}

void Frames(benchmark::State& state, bool highlighted) {
  Station& s = TheStation();
  if (!s.error.empty()) {
    state.SkipWithError(s.error.c_str());
    return;
  }
  s.view.SetHighlightMode(-1, highlighted ? -1 : 0);
  s.view.SetRouteHighlight(1, 0, 1, highlighted ? s.zone : nullptr);
  s.bench.TimeFrames(state);
}

void BM_FrameWith500Highlights(benchmark::State& state) { Frames(state, true); }
void BM_FrameWithoutHighlights(benchmark::State& state) { Frames(state, false); }
BENCHMARK(BM_FrameWith500Highlights)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_FrameWithoutHighlights)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();

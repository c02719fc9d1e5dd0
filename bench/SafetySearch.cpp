// The safety search on the NOAA cell US4MD81M: an anti-grounding zone
// (0.5 NM wide, 6 minutes at 15 kn ahead) and a 20 NM route section (1 NM
// wide) along the bay's ship channel, as the anti-grounding and route-check
// workers run it (zone, database, search, items and their objects, data
// sets, end). Beside them the anchor: the same polygons through OGR's
// spatial filter with GEOS intersection on the .000 cell, every layer.
// bench-deps: platform_zeza
#include <benchmark/benchmark.h>
#include <ogrsf_frmts.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/zeza/GeoDatabase.h"
#include "platform/zeza/Geodesy.h"
#include "platform/zeza/IGeoDataSetIterator.h"
#include "platform/zeza/IGeoObject.h"
#include "platform/zeza/IGeoProperties.h"
#include "platform/zeza/ISafetyNavigation.h"
#include "platform/zeza/S57Import.h"
#include "platform/zeza/SafetyNavigation.h"
#include "platform/zeza/TGeoPolygone.h"
#include "testsupport/TestData.h"

namespace {

using namespace kovren;
using namespace kovren::zeza;

std::string CellPath() { return kovren::testing::TestDataDir().string() + "/enc/US4MD81M/US4MD81M.000"; }

// A corridor from `from` on course `course` (degrees), `length` NM long and
// `halfWidth` NM to either side, closed.
TGeoPolygone Corridor(GeoPoint from, double course, double length, double halfWidth) {
  double h = deg2rad(course);
  GeoPoint p1, p2, p3, p4;
  DirPosComputation(from, &p1, h + M_PI / 2, halfWidth, 0);
  DirPosComputation(from, &p2, h - M_PI / 2, halfWidth, 0);
  DirPosComputation(p2, &p3, h, length, 0);
  DirPosComputation(p1, &p4, h, length, 0);
  TGeoPolygone z;
  for (const GeoPoint& p : {p1, p2, p3, p4, p1}) z.add(p);
  return z;
}

TGeoPolygone AntiGroundingZone() {
  return Corridor(GeoPoint{deg2nrm(-76.405), deg2nrm(38.86)}, 0, 15.0 * 6 / 60, 0.25);
}
TGeoPolygone RouteSection() {
  return Corridor(GeoPoint{deg2nrm(-76.40), deg2nrm(38.64)}, 356, 20, 0.5);
}

struct Fixture {
  std::string folder;
  com::ComPtr<GeoDatabase> db;
  std::string error;

  static Fixture& Get() {
    static Fixture f;
    return f;
  }

 private:
  Fixture() {
    if (!std::filesystem::exists(CellPath())) {
      error = kovren::testing::NoNoaaCell();
      return;
    }
    char tmpl[] = "/tmp/safetybench-XXXXXX";
    if (!mkdtemp(tmpl)) {
      error = "no temporary folder";
      return;
    }
    folder = tmpl;
    db = GeoDatabase::Create();
    if (db->OpenFolder(folder + "/db", "(S57-NOAA)", true) != S_OK) {
      error = "cannot make the database";
      return;
    }
    auto r = ImportS57Cell(*db->store(), CellPath());
    if (!r) error = r.error();
  }
  ~Fixture() {
    db = nullptr;
    if (!folder.empty()) std::filesystem::remove_all(folder);
  }
};

// `zones` are searched in turn, one per iteration (a moving own ship);
// with `cold` the database is opened anew before each (timing paused), so
// every search reads and decodes its objects from the store.
void RunSearch(benchmark::State& state, const std::vector<TGeoPolygone>& zones, bool cold = false) {
  Fixture& f = Fixture::Get();
  if (!f.error.empty()) {
    state.SkipWithError(f.error.c_str());
    return;
  }
  auto nav = SafetyNavigation::Create();
  auto contour = SafetyContour::Create();
  contour->SetSafetyContour(10);
  contour->SetSafetyHeight(20);
  contour->SetParameter(SAFETY_PARAM_SAFETY_DEPTH, com::Variant::Of<VT_R8>(10));
  nav->SetFilter(contour.get());
  nav->SetProperty(SAFETY_NAV_PROP_FILTER3,
                   com::Variant::Unknown(com::ComPtr<com::IUnknown>(
                       static_cast<ISafetyNavigationFilter3*>(contour.get()))));
  size_t items = 0, turn = 0;
  for (auto _ : state) {
    const TGeoPolygone& zone = zones[turn++ % zones.size()];
    com::ComPtr<GeoDatabase> db = f.db;
    if (cold) {
      state.PauseTiming();
      db = GeoDatabase::Create();
      db->OpenFolder(f.folder + "/db", "(S57-NOAA)", false);
      state.ResumeTiming();
    }
    nav->SetZone(&zone);
    nav->SelectDatabase(db->geoDatabase());
    com::ComPtr<IEnumSafetyItems> found;
    if (nav->Search(found.ReleaseAndGetAddressOf()) != S_OK) {
      state.SkipWithError("search failed");
      break;
    }
    items = 0;
    com::ComPtr<ISafetyItem> item;
    while (found->Next(1, item.ReleaseAndGetAddressOf(), nullptr) == S_OK) {
      com::ComPtr<IGeoObject> object;
      item->GetObject(object.ReleaseAndGetAddressOf());
      ObjectKey key;
      object->GetKey(&key);
      benchmark::DoNotOptimize(key);
      ++items;
    }
    com::ComPtr<IGeoDataSetIterator> sets;
    nav->GetDataSetIterator(sets.ReleaseAndGetAddressOf());
    nav->SelectDatabase(nullptr);
    nav->EndSearch();
  }
  state.counters["items"] = static_cast<double>(items);
}

// The anti-grounding zone as the own ship moves up the channel: 100
// positions 0.05 NM apart.
std::vector<TGeoPolygone> MovingZones() {
  std::vector<TGeoPolygone> zones;
  GeoPoint at{deg2nrm(-76.405), deg2nrm(38.86)};
  for (int i = 0; i < 100; ++i) {
    zones.push_back(Corridor(at, 0, 15.0 * 6 / 60, 0.25));
    DirPosComputation(at, &at, 0, 0.05, 0);
  }
  return zones;
}

void BM_SafetySearchAntiGrounding(benchmark::State& state) {
  RunSearch(state, {AntiGroundingZone()});
}
void BM_SafetySearchAntiGroundingMoving(benchmark::State& state) {
  RunSearch(state, MovingZones());
}
void BM_SafetySearchRouteSection(benchmark::State& state) { RunSearch(state, {RouteSection()}); }
void BM_SafetySearchRouteSectionCold(benchmark::State& state) {
  RunSearch(state, {RouteSection()}, true);
}

// The anchor: OGR's spatial filter with the polygon (GEOS intersection of
// each candidate) over every layer of the cell, opened once.
void RunOgr(benchmark::State& state, const TGeoPolygone& zone) {
  if (!std::filesystem::exists(CellPath())) {
    state.SkipWithError(kovren::testing::NoNoaaCell().c_str());
    return;
  }
  GDALAllRegister();
  const char* options[] = {"SPLIT_MULTIPOINT=OFF", "ADD_SOUNDG_DEPTH=OFF", nullptr};
  GDALDatasetUniquePtr ds(GDALDataset::Open(CellPath().c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY,
                                            nullptr, options, nullptr));
  if (!ds) {
    state.SkipWithError("OGR cannot open the cell");
    return;
  }
  OGRPolygon poly;
  auto* ring = new OGRLinearRing;
  for (const GeoPoint& p : zone.points()) ring->addPoint(nrm2deg(p.x), nrm2deg(p.y));
  poly.addRingDirectly(ring);
  size_t met = 0;
  for (auto _ : state) {
    met = 0;
    for (OGRLayer* layer : ds->GetLayers()) {
      layer->SetSpatialFilter(&poly);
      layer->ResetReading();
      for (auto& feature : *layer) {
        benchmark::DoNotOptimize(feature.get());
        ++met;
      }
    }
  }
  state.counters["met"] = static_cast<double>(met);
}

void BM_OgrGeosAntiGrounding(benchmark::State& state) { RunOgr(state, AntiGroundingZone()); }
void BM_OgrGeosRouteSection(benchmark::State& state) { RunOgr(state, RouteSection()); }

BENCHMARK(BM_SafetySearchAntiGrounding)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_SafetySearchAntiGroundingMoving)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_OgrGeosAntiGrounding)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_SafetySearchRouteSection)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_SafetySearchRouteSectionCold)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(10)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_OgrGeosRouteSection)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();

// Import of the NOAA test cells (US4MD81M with its three updates) into a
// chart database, and an area query over the imported cell, as the chart
// loader and a chart view use them.
// bench-deps: platform_zeza
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/com/ComPtr.h"
#include "platform/zeza/GeoCover.h"
#include "platform/zeza/GeoDatabase.h"
#include "platform/zeza/Geodesy.h"
#include "platform/zeza/IGeoDatabaseQuery.h"
#include "platform/zeza/IGeoObject.h"
#include "platform/zeza/S57Import.h"

namespace {

using namespace kovren;
using namespace kovren::zeza;

std::string CellPath() { return std::string(KOVREN_TESTDATA_DIR) + "/enc/US4MD81M/US4MD81M.000"; }

std::string MakeFolder() {
  char tmpl[] = "/tmp/chartbench-XXXXXX";
  return mkdtemp(tmpl) ? std::string(tmpl) : std::string();
}

// Objects in GDAL's own reading of the cell with its updates.
constexpr size_t kObjects = 7339;

void BM_ImportNoaaCell(benchmark::State& state) {
  if (!std::filesystem::exists(CellPath())) {
    state.SkipWithError("no NOAA test cells");
    return;
  }
  size_t objects = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::string folder = MakeFolder();
    state.ResumeTiming();
    if (folder.empty()) {
      state.SkipWithError("no temporary folder");
      break;
    }
    auto store = ChartStore::Open(folder + "/db", true);
    auto report = store ? ImportS57Cell(**store, CellPath())
                        : util::Result<S57ImportReport>(util::MakeError(store.error()));
    if (!report) {
      state.SkipWithError(report.error().c_str());
      break;
    }
    objects = report->objectCount;
    benchmark::DoNotOptimize(objects);
    state.PauseTiming();
    store = util::MakeError("closed");
    std::filesystem::remove_all(folder);
    state.ResumeTiming();
  }
  if (objects != kObjects) state.SkipWithError("unexpected object count");
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kObjects));
}
BENCHMARK(BM_ImportNoaaCell)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// The reading half alone: GDAL's S-57 reader and the conversion.
void BM_ReadNoaaCell(benchmark::State& state) {
  if (!std::filesystem::exists(CellPath())) {
    state.SkipWithError("no NOAA test cells");
    return;
  }
  for (auto _ : state) {
    auto cell = ReadS57Cell(CellPath());
    if (!cell || cell->objects.size() != kObjects) {
      state.SkipWithError("read failed");
      break;
    }
    benchmark::DoNotOptimize(cell->objects.data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kObjects));
}
BENCHMARK(BM_ReadNoaaCell)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// A harbour view over Annapolis (about 5 by 4 km, 0.06 by 0.04 degrees):
// every object met, read from the store with its attributes and geometry.
void BM_AreaQuery(benchmark::State& state) {
  if (!std::filesystem::exists(CellPath())) {
    state.SkipWithError("no NOAA test cells");
    return;
  }
  std::string folder = MakeFolder();
  if (folder.empty()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  auto db = GeoDatabase::Create();
  if (db->OpenFolder(folder + "/db", "(S57-BENCH)", true) != S_OK ||
      !ImportS57Cell(*db->store(), CellPath())) {
    state.SkipWithError("import failed");
    return;
  }
  GeoCover cover;
  GeoRect area{deg2nrm(-76.51), deg2nrm(38.955), deg2nrm(-76.45), deg2nrm(38.995)};
  GeoCover__asn_GeoRect(&cover, &area);
  com::ComPtr<IGeoDatabaseQuery> query;
  db->geoDatabase()->CreateQuery(query.ReleaseAndGetAddressOf());
  query->SetArea(&cover, 0, 22000, 0xFFFFFFFF);
  size_t found = 0, first = 0;
  for (auto _ : state) {
    query->Prepare();
    found = 0;
    IGeoObject* batch[64];
    uint32_t fetched = 0;
    HRESULT hr;
    do {
      hr = query->Next(64, batch, &fetched);
      for (uint32_t i = 0; i < fetched; ++i) {
        int32_t kind = 0;
        batch[i]->GetGeometryKind(&kind);
        benchmark::DoNotOptimize(kind);
        batch[i]->Release();
      }
      found += fetched;
    } while (hr == S_OK);
    if (first == 0) first = found;
    benchmark::DoNotOptimize(found);
  }
  // Every pass finds the same objects, and only a part of the cell.
  if (found == 0 || found != first || found >= kObjects) state.SkipWithError("wrong result");
  state.counters["objects"] = static_cast<double>(found);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * found));
  query = nullptr;
  db = nullptr;
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_AreaQuery)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

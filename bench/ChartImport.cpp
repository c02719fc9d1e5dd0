// Import of the NOAA test cells (US4MD81M with its three updates) into a
// chart database, and an area query over the imported cell, as the chart
// loader and a chart view use them.
//
// The anchor is GDAL's own `ogr2ogr -f SQLite` of the same cells (the base
// cell with its updates applied) as a whole process, timed in the same run;
// BM_ImportAgainstOgr2Ogr alternates the two on every iteration so that
// the shared machine's load falls on both alike.
// bench-deps: platform_zeza
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/zeza/GeoCover.h"
#include "platform/zeza/GeoDatabase.h"
#include "platform/zeza/Geodesy.h"
#include "platform/zeza/IGeoDatabaseQuery.h"
#include "platform/zeza/IGeoObject.h"
#include "platform/zeza/S57Import.h"
#include "testsupport/TestData.h"

extern char** environ;

namespace {

using namespace kovren;
using namespace kovren::zeza;

std::string CellPath() { return kovren::testing::TestDataDir().string() + "/enc/US4MD81M/US4MD81M.000"; }

std::string MakeFolder() {
  char tmpl[] = "/tmp/chartbench-XXXXXX";
  return mkdtemp(tmpl) ? std::string(tmpl) : std::string();
}

// Objects in GDAL's own reading of the cell with its updates.
constexpr size_t kObjects = 7339;

// One import as the chart loader does it: the store opened (made), the
// cell read and written durably, the store closed again (its log copied
// into the database file, as ogr2ogr's process ends with its file whole).
util::Result<size_t> ImportOnce(const std::string& folder) {
  auto store = ChartStore::Open(folder + "/db", true);
  if (!store) return util::MakeError(store.error());
  auto report = ImportS57Cell(**store, CellPath());
  if (!report) return util::MakeError(report.error());
  return report->objectCount;
}

void BM_ImportNoaaCell(benchmark::State& state) {
  if (!std::filesystem::exists(CellPath())) {
    state.SkipWithError(kovren::testing::NoNoaaCell().c_str());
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
    auto imported = ImportOnce(folder);
    if (!imported) {
      state.SkipWithError(imported.error().c_str());
      break;
    }
    objects = *imported;
    benchmark::DoNotOptimize(objects);
    state.PauseTiming();
    std::filesystem::remove_all(folder);
    state.ResumeTiming();
  }
  if (objects != kObjects) state.SkipWithError("unexpected object count");
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kObjects));
}
BENCHMARK(BM_ImportNoaaCell)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

const std::string kFormatOption = "-f", kFormat = "SQLite";

std::string Ogr2Ogr() {
  for (const char* p : {"/usr/bin/ogr2ogr", "/usr/local/bin/ogr2ogr"})
    if (::access(p, X_OK) == 0) return p;
  return {};
}

// Seconds of one `ogr2ogr -f SQLite` of the cells into `folder`, or a
// negative figure when it failed. The wait blocks on the process (no
// polling), so the figure is the process's own to the microsecond.
double TimeOgr2Ogr(const std::string& program, const std::string& folder) {
  const std::string out = folder + "/out.sqlite", cell = CellPath(), log = folder + "/ogr2ogr.log";
  std::vector<char*> argv;
  for (const std::string* a : {&program, &kFormatOption, &kFormat, &out, &cell})
    argv.push_back(const_cast<char*>(a->c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1.0;
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1.0;
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1.0;
}

// The anchor alone: ogr2ogr as a whole process, its start included.
void BM_Ogr2OgrSqliteAnchor(benchmark::State& state) {
  const std::string program = Ogr2Ogr();
  if (program.empty()) return state.SkipWithError("ogr2ogr is not installed");
  if (!std::filesystem::exists(CellPath())) return state.SkipWithError(kovren::testing::NoNoaaCell().c_str());
  for (auto _ : state) {
    const std::string folder = MakeFolder();
    const double seconds = TimeOgr2Ogr(program, folder);
    std::filesystem::remove_all(folder);
    if (seconds < 0) return state.SkipWithError("ogr2ogr failed");
    state.SetIterationTime(seconds);
  }
}
BENCHMARK(BM_Ogr2OgrSqliteAnchor)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : (v[v.size() / 2] + v[(v.size() - 1) / 2]) / 2;
}

// Ours and the anchor one after the other on each iteration; the time is
// ours, the counters the two medians and their ratio (goal: at most 1.0).
void BM_ImportAgainstOgr2Ogr(benchmark::State& state) {
  const std::string program = Ogr2Ogr();
  if (program.empty()) return state.SkipWithError("ogr2ogr is not installed");
  if (!std::filesystem::exists(CellPath())) return state.SkipWithError(kovren::testing::NoNoaaCell().c_str());
  std::vector<double> ours, anchor;
  for (auto _ : state) {
    const std::string folder = MakeFolder();
    const double theirs = TimeOgr2Ogr(program, folder);
    const auto start = std::chrono::steady_clock::now();
    auto imported = ImportOnce(folder);
    const double mine = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::filesystem::remove_all(folder);
    if (theirs < 0) return state.SkipWithError("ogr2ogr failed");
    if (!imported || *imported != kObjects) return state.SkipWithError("import failed");
    ours.push_back(mine);
    anchor.push_back(theirs);
    state.SetIterationTime(mine);
  }
  state.counters["ours_ms"] = Median(ours) * 1e3;
  state.counters["ogr2ogr_ms"] = Median(anchor) * 1e3;
  state.counters["ratio"] = Median(anchor) > 0 ? Median(ours) / Median(anchor) : 0.0;
}
BENCHMARK(BM_ImportAgainstOgr2Ogr)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);

// The reading half alone: GDAL's S-57 reader and the conversion.
void BM_ReadNoaaCell(benchmark::State& state) {
  if (!std::filesystem::exists(CellPath())) {
    state.SkipWithError(kovren::testing::NoNoaaCell().c_str());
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
    state.SkipWithError(kovren::testing::NoNoaaCell().c_str());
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

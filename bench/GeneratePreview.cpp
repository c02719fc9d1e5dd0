// The route generator dialog's preview (CRoutesManager::GeneratePreview,
// on the main thread): three stops, two legs, each searched over a grid of
// the chart around it, in the NOAA cell's waters (draught 8 m, along the
// bay's ship channel) and in the synthetic demo cell (draught 3 m, around
// the island). Goal: 300 ms median. The anchor: GDAL's rasterizer burning
// the same land and too-shallow depth polygons (read with OGR) into grids
// of the same size, one per leg, cells touched included.
// bench-deps: links platform_zeza zeza_s57cellwriter
#include <benchmark/benchmark.h>
#include <gdal_alg.h>
#include <gdal_priv.h>
#include <ogrsf_frmts.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "chartview/KernelAccess.h"
#include "links/CRoutesManager.h"
#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "platform/zeza/GeoDatabase.h"
#include "platform/zeza/Geodesy.h"
#include "platform/zeza/S57Import.h"
#include "platform/zeza/tools/S57CellWriter.h"
#include "testsupport/TestData.h"

namespace {

using namespace kovren;

struct Stop {
  double lat, lon;
};

struct Case {
  std::string cell;  // the .000 file
  double draughtM;
  std::vector<Stop> stops;
};

Case NoaaCase() {
  return {kovren::testing::TestDataDir().string() + "/enc/US4MD81M/US4MD81M.000", 8.0,
          {{38.75, -76.42}, {38.85, -76.405}, {38.95, -76.406}}};
}

struct Fixture {
  std::string folder;
  com::ComPtr<zeza::GeoDatabase> db;
  std::unique_ptr<CRoutesManager> manager;
  std::string cellPath;
  std::string error;

  explicit Fixture(const std::string& name) {
    char tmpl[] = "/tmp/kovren-preview-XXXXXX";
    if (!::mkdtemp(tmpl)) {
      error = "no temporary folder";
      return;
    }
    folder = tmpl;
    if (name == "noaa") {
      cellPath = NoaaCase().cell;
      if (!std::filesystem::exists(cellPath)) {
        error = kovren::testing::NoNoaaCell();
        return;
      }
    } else {
      std::string text;
      util::ReadFileString(std::string(KOVREN_SOURCE_DIR) + "/platform/zeza/tools/sample-cell.txt", text);
      auto written = zeza::tools::WriteS57Cells(text, folder);
      if (!written) {
        error = written.error();
        return;
      }
      cellPath = written->front();
    }
    db = zeza::GeoDatabase::Create();
    if (FAILED(db->OpenFolder(folder + "/db", "(S57)", true))) {
      error = "cannot open the store";
      return;
    }
    if (auto r = zeza::ImportS57Cell(*db->store(), cellPath); !r) {
      error = r.error();
      return;
    }
    util::SetProgramFolder(folder);
    SetChartKernelVersionOverride(502);
    manager = std::make_unique<CRoutesManager>();
    if (FAILED(manager->Start("(S57)", db->geoDatabase()))) error = "the generator did not start";
  }
  ~Fixture() {
    manager.reset();
    db.Reset();
    std::error_code ec;
    if (!folder.empty()) std::filesystem::remove_all(folder, ec);
  }
};

Case SyntheticCase(const std::string& cell) { return {cell, 3.0, {{59.07, 10.65}, {59.09, 10.61}, {59.115, 10.65}}}; }

std::vector<TCRoutesStop> StopsOf(const Case& c) {
  std::vector<TCRoutesStop> stops;
  for (const Stop& s : c.stops) {
    TCRoutesStop t;
    t.stopKind = 1;
    t.position = GeoPoint{deg2nrm(s.lon), deg2nrm(s.lat)};
    stops.push_back(t);
  }
  return stops;
}

void RunPreview(benchmark::State& state, const std::string& name) {
  Fixture f(name);
  if (!f.error.empty()) {
    state.SkipWithError(f.error.c_str());
    return;
  }
  const Case c = name == "noaa" ? NoaaCase() : SyntheticCase(f.cellPath);
  f.manager->SetDraught(c.draughtM);
  const auto stops = StopsOf(c);
  const GeoPoint vessel = stops.front().position;
  // Checked once outside the timed loop: both legs generated.
  if (FAILED(f.manager->GeneratePreview(stops, vessel)) || f.manager->previewLegs().size() != 2 ||
      !f.manager->previewLegs()[0].generated || !f.manager->previewLegs()[1].generated) {
    state.SkipWithError("the preview did not generate both legs");
    return;
  }
  for (auto _ : state) {
    HRESULT hr = f.manager->GeneratePreview(stops, vessel);
    benchmark::DoNotOptimize(hr);
    benchmark::DoNotOptimize(f.manager->previewLegs().data());
  }
  state.SetItemsProcessed(state.iterations() * 2);
}

// --- the anchor ---------------------------------------------------------------------------

// The polygons that block at the draught, as OGR reads them.
std::vector<std::unique_ptr<OGRGeometry>> BlockingPolygons(const std::string& path, double draughtM) {
  std::vector<std::unique_ptr<OGRGeometry>> out;
  GDALDatasetUniquePtr ds(GDALDataset::Open(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY));
  if (!ds) return out;
  for (const char* name : {"LNDARE", "DEPARE", "DRGARE"}) {
    OGRLayer* layer = ds->GetLayerByName(name);
    if (!layer) continue;
    for (auto& f : *layer) {
      const OGRGeometry* g = f->GetGeometryRef();
      if (!g || wkbFlatten(g->getGeometryType()) != wkbPolygon) continue;
      if (std::string(name) != "LNDARE") {
        const int field = f->GetFieldIndex("DRVAL1");
        const double depth = field >= 0 && f->IsFieldSetAndNotNull(field) ? f->GetFieldAsDouble(field) : -1;
        if (depth >= draughtM) continue;
      }
      out.emplace_back(g->clone());
    }
  }
  return out;
}

// The generator's grid around a leg: the legs' rectangle widened by 60 %
// of its larger side (at least a mile), 500 cells along the longer side.
struct AnchorGrid {
  double west, south, east, north;
  int nx, ny;
};

AnchorGrid GridAround(Stop a, Stop b) {
  const double cosLat = std::cos((a.lat + b.lat) / 2 * M_PI / 180);
  const double spanY = std::abs(a.lat - b.lat), spanX = std::abs(a.lon - b.lon) * cosLat;
  const double margin = std::max(0.6 * std::max(spanX, spanY), 1.0 / 60);
  AnchorGrid g{std::min(a.lon, b.lon) - margin / cosLat, std::min(a.lat, b.lat) - margin,
               std::max(a.lon, b.lon) + margin / cosLat, std::max(a.lat, b.lat) + margin, 0, 0};
  const double w = (g.east - g.west) * cosLat, h = g.north - g.south;
  const double cell = std::max(w, h) / 500;
  g.nx = std::max(1, static_cast<int>(std::ceil(w / cell)));
  g.ny = std::max(1, static_cast<int>(std::ceil(h / cell)));
  return g;
}

void RunAnchor(benchmark::State& state, const std::string& name) {
  Fixture f(name);
  if (!f.error.empty()) {
    state.SkipWithError(f.error.c_str());
    return;
  }
  const Case c = name == "noaa" ? NoaaCase() : SyntheticCase(f.cellPath);
  const auto polygons = BlockingPolygons(f.cellPath, c.draughtM);
  std::vector<OGRGeometryH> handles;
  for (const auto& g : polygons) handles.push_back(OGRGeometry::ToHandle(g.get()));
  GDALDriver* mem = GetGDALDriverManager()->GetDriverByName("MEM");
  if (!mem || handles.empty()) {
    state.SkipWithError("no MEM driver or no polygons");
    return;
  }
  char allTouched[] = "ALL_TOUCHED=TRUE";
  char* options[] = {allTouched, nullptr};
  std::vector<double> burn(handles.size(), 1.0);
  int burned = 0;
  for (auto _ : state) {
    for (size_t leg = 0; leg + 1 < c.stops.size(); ++leg) {
      const AnchorGrid g = GridAround(c.stops[leg], c.stops[leg + 1]);
      GDALDatasetUniquePtr raster(mem->Create("", g.nx, g.ny, 1, GDT_Byte, nullptr));
      double transform[6] = {g.west, (g.east - g.west) / g.nx, 0, g.north, 0, -(g.north - g.south) / g.ny};
      raster->SetGeoTransform(transform);
      int band = 1;
      GDALRasterizeGeometries(GDALDataset::ToHandle(raster.get()), 1, &band, static_cast<int>(handles.size()),
                              handles.data(), nullptr, nullptr, burn.data(), options, nullptr, nullptr);
      ++burned;
    }
  }
  benchmark::DoNotOptimize(burned);
  state.SetItemsProcessed(state.iterations() * 2);
}

void BM_GeneratePreviewNoaa(benchmark::State& state) { RunPreview(state, "noaa"); }
void BM_GeneratePreviewSynthetic(benchmark::State& state) { RunPreview(state, "synthetic"); }
void BM_GdalRasterizeNoaa(benchmark::State& state) { RunAnchor(state, "noaa"); }
void BM_GdalRasterizeSynthetic(benchmark::State& state) { RunAnchor(state, "synthetic"); }

BENCHMARK(BM_GeneratePreviewNoaa)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GdalRasterizeNoaa)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GeneratePreviewSynthetic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GdalRasterizeSynthetic)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  GDALAllRegister();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

// One full 1920 x 1080 chart frame drawn on one thread the way a chart view
// draws it: the cached no-data backdrop copied in, one query over the
// frame's area, QueryDrawExt for each dataset it meets, Play and Finish.
// The chart is the NOAA test cell US4MD81M (Annapolis, 1:80000) when the
// test data is there (KOVREN_TESTDATA names its folder at run time), else a
// synthetic dense cell of the same kind; each figure's label names its
// chart. The argument is the drawing object's thread count (draw property
// 5): 1 draws on the benchmark's thread alone, 4 cuts the frame into four
// bands drawn at once (run under `taskset -c` with one and with four
// processors).
// bench-deps: platform_zeza zeza_s57cellwriter
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/com/DispParams.h"
#include "platform/gdi/Gdi.h"
#include "platform/zeza/DisplayParameters.h"
#include "platform/zeza/GeoCover.h"
#include "platform/zeza/GeoDatabase.h"
#include "platform/zeza/GeoPresentation.h"
#include "platform/zeza/GeoProjection.h"
#include "platform/zeza/Geodesy.h"
#include "platform/zeza/IGeoDataSet.h"
#include "platform/zeza/IGeoDataSetIterator.h"
#include "platform/zeza/IGeoDatabaseQuery.h"
#include "platform/zeza/IGeoDraw.h"
#include "platform/zeza/IGeoProperties.h"
#include "platform/zeza/MapViewport.h"
#include "platform/zeza/S57Import.h"
#include "platform/zeza/tools/S57CellWriter.h"
#include "testsupport/TestData.h"

namespace {

using namespace kovren;
using namespace kovren::zeza;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// A harbour approach packed with what a chart frame draws: a grid of depth
// areas of five bands with edges of many points, winding contours, islands
// with coastlines and names, 3000 soundings, buoys, lights with sectors and
// wrecks. About 0.2 by 0.06 degrees, the frame's extent at 1:22000.
std::string DenseCell() {
  std::string s = "cell XX5DENS1 scale=22000\n";
  const double w = 10.55, e = 10.75, so = 59.06, no = 59.12;
  char line[256];
  std::snprintf(line, sizeof line, "M_COVR area %.5f,%.5f %.5f,%.5f %.5f,%.5f %.5f,%.5f CATCOV=1\n", w, so, e,
                so, e, no, w, no);
  s += line;
  const int nx = 24, ny = 12, edge = 16;
  const double bands[6] = {0, 2, 5, 10, 20, 50};
  auto point = [&](double lon, double lat) {
    std::snprintf(line, sizeof line, " %.6f,%.6f", lon, lat);
    s += line;
  };
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      double x0 = w + (e - w) * i / nx, x1 = w + (e - w) * (i + 1) / nx;
      double y0 = so + (no - so) * j / ny, y1 = so + (no - so) * (j + 1) / ny;
      int band = (i * 7 + j * 3 + (i * j) % 5) % 5;
      s += "DEPARE area";
      for (int k = 0; k < edge; ++k) point(x0 + (x1 - x0) * k / edge, y0);
      for (int k = 0; k < edge; ++k) point(x1, y0 + (y1 - y0) * k / edge);
      for (int k = 0; k < edge; ++k) point(x1 - (x1 - x0) * k / edge, y1);
      for (int k = 0; k < edge; ++k) point(x0, y1 - (y1 - y0) * k / edge);
      std::snprintf(line, sizeof line, " DRVAL1=%g DRVAL2=%g\n", bands[band], bands[band + 1]);
      s += line;
    }
  for (int c = 0; c < 30; ++c) {
    s += "DEPCNT line";
    double lat = so + (no - so) * (c + 0.5) / 30;
    for (int k = 0; k <= 200; ++k) {
      double lon = w + (e - w) * k / 200;
      point(lon, lat + 0.0015 * std::sin(k * 0.2 + c));
    }
    std::snprintf(line, sizeof line, " VALDCO=%d\n", (c % 5 + 1) * 5);
    s += line;
  }
  for (int n = 0; n < 20; ++n) {
    double cx = w + 0.01 + (e - w - 0.02) * ((n * 37) % 20) / 20.0;
    double cy = so + 0.005 + (no - so - 0.01) * ((n * 11) % 20) / 20.0;
    std::string ring;
    for (int k = 0; k < 60; ++k) {
      double a = 2 * M_PI * k / 60, r = 0.002 * (1 + 0.3 * std::sin(5 * a + n));
      std::snprintf(line, sizeof line, " %.6f,%.6f", cx + 2 * r * std::cos(a), cy + r * std::sin(a));
      ring += line;
    }
    std::snprintf(line, sizeof line, " OBJNAM=\"Holm %d\"\n", n);
    s += "LNDARE area" + ring + line;
    std::snprintf(line, sizeof line, "%.6f,%.6f", cx + 0.004 * (1 + 0.3 * std::sin(n)), cy);
    s += "COALNE line" + ring + " " + line + "\n";
  }
  s += "SOUNDG soundings";
  for (int k = 0; k < 3000; ++k) {
    double lon = w + (e - w) * ((k * 7919) % 3000) / 3000.0;
    double lat = so + (no - so) * ((k * 104729) % 2999) / 2999.0;
    std::snprintf(line, sizeof line, " %.6f,%.6f,%.1f", lon, lat, 0.5 + (k * 13 % 400) / 10.0);
    s += line;
  }
  s += "\n";
  for (int k = 0; k < 60; ++k) {
    double lon = w + (e - w) * (k + 0.5) / 60, lat = so + (no - so) * (0.3 + 0.4 * (k % 2));
    std::snprintf(line, sizeof line,
                  "BOYLAT point %.6f,%.6f CATLAM=%d COLOUR=%d BOYSHP=%d OBJNAM=\"B %d\"\n", lon, lat,
                  k % 2 + 1, k % 2 ? 4 : 3, k % 2 + 1, k);
    s += line;
  }
  for (int k = 0; k < 30; ++k) {
    double lon = w + (e - w) * (k + 0.5) / 30, lat = so + (no - so) * 0.5;
    std::snprintf(line, sizeof line,
                  "LIGHTS point %.6f,%.6f COLOUR=%d SECTR1=%d SECTR2=%d LITCHR=2 SIGPER=5 VALNMR=6\n",
                  lon, lat, k % 3 + 1, (k * 40) % 360, (k * 40 + 90) % 360);
    s += line;
    std::snprintf(line, sizeof line, "WRECKS point %.6f,%.6f CATWRK=2 VALSOU=%.1f WATLEV=3\n", lon,
                  lat - 0.01, 1.0 + k % 15);
    s += line;
  }
  return s;
}

// The chart database of the frame, made once per run.
struct Chart {
  std::string folder;
  com::ComPtr<GeoDatabase> db;
  double lon = 0, lat = 0;
  uint32_t scale = 0;
  std::string error;
  // Which chart the figures are of, shown beside each of them.
  std::string label;
  ~Chart() {
    db = nullptr;
    if (!folder.empty()) std::filesystem::remove_all(folder);
  }
};

Chart& TheChart() {
  static Chart chart = [] {
    Chart c;
    char tmpl[] = "/tmp/chartframe-XXXXXX";
    if (!mkdtemp(tmpl)) {
      c.error = "no temporary folder";
      return c;
    }
    c.folder = tmpl;
    c.db = GeoDatabase::Create();
    if (c.db->OpenFolder(c.folder + "/db", "BENCH", true) != S_OK) {
      c.error = "cannot open the chart database";
      return c;
    }
    const std::filesystem::path noaa = kovren::testing::NoaaCellPath();
    std::string cell = noaa.string();
    if (std::filesystem::exists(noaa)) {
      c.label = "NOAA US4MD81M 1:80000";
      c.lon = -76.42;
      c.lat = 38.92;
      c.scale = 80000;
    } else {
      std::filesystem::create_directories(c.folder + "/cells");
      auto written = tools::WriteS57Cells(DenseCell(), c.folder + "/cells");
      if (!written) {
        c.error = written.error();
        return c;
      }
      cell = written->front();
      c.label = "synthetic dense cell 1:22000 (" + kovren::testing::NoNoaaCell() + ")";
      c.lon = 10.65;
      c.lat = 59.09;
      c.scale = 22000;
    }
    auto report = ImportS57Cell(*c.db->store(), cell);
    if (!report) c.error = report.error();
    return c;
  }();
  return chart;
}

// A 32-bit DIB in a memory DC with the chart views' mapping: anisotropic,
// y up, origin at the centre.
struct Surface {
  HDC dc = nullptr;
  HBITMAP bmp = nullptr;
  HGDIOBJ old = nullptr;
  const uint32_t* pixels = nullptr;
  Surface() {
    dc = CreateCompatibleDC(nullptr);
    BITMAPINFO bi{};
    bi.bmiHeader.biWidth = kWidth;
    bi.bmiHeader.biHeight = kHeight;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    pixels = static_cast<const uint32_t*>(bits);
    old = SelectObject(dc, bmp);
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, 1, 1, nullptr);
    SetViewportExtEx(dc, 1, -1, nullptr);
    SetViewportOrgEx(dc, kWidth / 2, kHeight / 2, nullptr);
  }
  ~Surface() {
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
  }
  RECT rect() const { return RECT{-kWidth / 2, -kHeight / 2, kWidth / 2, kHeight / 2}; }
};

// Copies the whole of `from` into `to` in device pixels.
void CopyFrame(const Surface& from, const Surface& to) {
  int saved = SaveDC(to.dc);
  SetMapMode(to.dc, MM_TEXT);
  SetViewportOrgEx(to.dc, 0, 0, nullptr);
  int savedFrom = SaveDC(from.dc);
  SetMapMode(from.dc, MM_TEXT);
  SetViewportOrgEx(from.dc, 0, 0, nullptr);
  BitBlt(to.dc, 0, 0, kWidth, kHeight, from.dc, 0, 0, SRCCOPY);
  RestoreDC(from.dc, savedFrom);
  RestoreDC(to.dc, saved);
}

// Display parameters of a typical watch: contours 2/10/30 m, safety depth
// 10 m, standard display with other text and light descriptions.
struct Parameters {
  std::vector<com::DISPID> ids{GEODP_SHALLOW_CONTOUR, GEODP_SAFETY_CONTOUR, GEODP_DEEP_CONTOUR,
                               GEODP_SAFETY_DEPTH,    GEODP_OTHER_TEXT,     GEODP_LIGHT_TEXT,
                               GEODP_DISPLAY_CATEGORY};
  std::vector<com::Variant> values{com::Variant::Of<VT_R4>(2.0f),  com::Variant::Of<VT_R4>(10.0f),
                                   com::Variant::Of<VT_R4>(30.0f), com::Variant::Of<VT_R4>(10.0f),
                                   com::Variant::Of<VT_I4>(1),     com::Variant::Of<VT_I4>(1),
                                   com::Variant::Of<VT_I4>(2)};
  com::DISPPARAMS p;
  const com::DISPPARAMS* get() {
    p.rgvarg = values.data();
    p.rgdispidNamedArgs = ids.data();
    p.cArgs = static_cast<uint32_t>(values.size());
    p.cNamedArgs = 0;
    return &p;
  }
};

void BM_ChartFrame(benchmark::State& state) {
  Chart& chart = TheChart();
  if (!chart.error.empty()) {
    state.SkipWithError(chart.error.c_str());
    return;
  }
  auto presentation = GeoPresentation::Create();
  int32_t density[2] = {3779, 3779};
  com::ComPtr<IGeoSymbology> symbology;
  com::ComPtr<IGeoDraw> draw;
  presentation->CreateSymbology(GEODB_TYPE_DEFAULT, "S52", density, symbology.ReleaseAndGetAddressOf());
  presentation->GetDrawObject(draw.ReleaseAndGetAddressOf());
  com::ComPtr<IGeoProperties> props;
  if (FAILED(draw->QueryInterface(IGeoProperties::iid, reinterpret_cast<void**>(props.ReleaseAndGetAddressOf()))) ||
      props->SetProperty(5, com::Variant::Of<VT_I4>(static_cast<int32_t>(state.range(0)))) != S_OK) {
    state.SkipWithError("no thread count on the drawing object");
    return;
  }
  auto projection = GeoProjection::Create();
  auto viewport = MapViewport::Create();
  TGeoProjectionInit init;
  init.scale = chart.scale;
  init.centre = GeoPoint{deg2nrm(chart.lon), deg2nrm(chart.lat)};
  init.pixelsPerMetreX = init.pixelsPerMetreY = 3779;
  projection->SetInit(&init);

  Surface backdrop, frame;
  GeoCanvas canvas;
  canvas.dc = backdrop.dc;
  canvas.rect = backdrop.rect();
  canvas.draw = draw.get();
  canvas.projection = projection.get();
  canvas.viewport = viewport.get();
  // The no-data backdrop, drawn once as the views keep it.
  RECT r = canvas.rect;
  POINT outline[5] = {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}, {r.left, r.top}};
  symbology->FillArea(&canvas, outline, 5, 22);
  symbology->FillArea(&canvas, outline, 5, 23);
  canvas.dc = frame.dc;

  RECT map;
  viewport->WinToMapRects(1, &r, &map);
  GeoRect area = GeoRect::World();
  projection->MapToGeoRects(1, &map, &area);
  GeoCover cover;
  GeoCover__asn_GeoRect(&cover, &area);
  Parameters params;
  IGeoDatabase* db = chart.db.get();
  int64_t datasets = 0;
  // Where a frame's time goes: the backdrop copy, the collection of the
  // datasets' objects (query and QueryDrawExt) and Play.
  using Clock = std::chrono::steady_clock;
  Clock::duration copying{}, collecting{}, playing{};
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    CopyFrame(backdrop, frame);
    const Clock::time_point copied = Clock::now();
    com::ComPtr<IGeoDatabaseQuery> query;
    db->CreateQuery(query.ReleaseAndGetAddressOf());
    query->SetArea(&cover, chart.scale * 5 / 6, chart.scale, 0xFFFFFFFF);
    query->Prepare();
    com::ComPtr<IGeoDataSetIterator> it;
    query->GetDataSetIterator(it.ReleaseAndGetAddressOf());
    IGeoDatabaseQuery* queries[1] = {query.get()};
    com::ComPtr<IGeoDataSet> ds;
    uint32_t fetched = 0;
    while (it->Next(1, ds.ReleaseAndGetAddressOf(), &fetched) == S_OK && fetched == 1) {
      if (ds->QueryDrawExt(queries, 1, &canvas, params.get()) != S_OK) {
        state.SkipWithError("QueryDrawExt failed");
        return;
      }
      ++datasets;
    }
    const Clock::time_point collected = Clock::now();
    if (draw->Play(&canvas, params.get()) != S_OK) {
      state.SkipWithError("Play failed");
      return;
    }
    draw->Finish();
    const Clock::time_point played = Clock::now();
    copying += copied - start;
    collecting += collected - copied;
    playing += played - collected;
  }
  auto perFrame = [&](Clock::duration d) {
    return benchmark::Counter(std::chrono::duration<double, std::milli>(d).count() /
                              static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations())));
  };
  state.counters["copy_ms"] = perFrame(copying);
  state.counters["collect_ms"] = perFrame(collecting);
  state.counters["play_ms"] = perFrame(playing);
  if (datasets != static_cast<int64_t>(state.iterations())) state.SkipWithError("expected one dataset a frame");
  // The chart covers most of the frame: most pixels differ from the backdrop.
  size_t drawn = 0;
  for (size_t i = 0; i < size_t{kWidth} * kHeight; ++i) drawn += frame.pixels[i] != backdrop.pixels[i];
  if (drawn < size_t{kWidth} * kHeight / 2) state.SkipWithError("the frame is mostly empty");
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
  state.SetLabel(chart.label);
}
// The anchor of the frame's backdrop copy: a bare memcpy of the same
// 1920 x 1080 x 32-bit bytes between two buffers allocated as the
// surfaces' bitmaps are, both pushed out of the caches before each copy
// (the frame's copy reads a backdrop the last frame's drawing evicted).
// Run beside BM_ChartFrame, whose copy_ms it is read against.
void BM_BareFrameCopy(benchmark::State& state) {
  const size_t bytes = size_t{kWidth} * kHeight * 4;
  std::unique_ptr<char, decltype(&std::free)> from(static_cast<char*>(std::calloc(bytes, 1)), &std::free);
  std::unique_ptr<char, decltype(&std::free)> to(static_cast<char*>(std::calloc(bytes, 1)), &std::free);
  std::vector<char> evict(size_t{64} << 20, 1);
  std::memset(from.get(), 7, bytes);
  std::memset(to.get(), 3, bytes);
  for (auto _ : state) {
    state.PauseTiming();
    for (size_t i = 0; i < evict.size(); i += 64) evict[i] = static_cast<char>(evict[i] + 1);
    state.ResumeTiming();
    std::memcpy(to.get(), from.get(), bytes);
    benchmark::DoNotOptimize(to.get());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

BENCHMARK(BM_ChartFrame)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_BareFrameCopy)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(1.0)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();

// The information overlay's two passes on a full 1920 x 1080 frame of the
// main view as the drawing thread runs them: the feature layer (query by
// envelope, clipping to the visible "(S63-GB)" cells the notices name,
// hatched areas and outlines through the SDK's SDL symbolizer, the
// rendered-feature table) and the text layer (names at the path centres),
// 200 area notices in view, one thread. The anchor draws the same 200
// outlines, hatched and stroked 5 pixels wide, through platform/gdi on the
// same bitmap.
// bench-deps: overlay navtor_tools chartview platform_zeza platform_gdi zeza_s57cellwriter
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "chartview/KernelAccess.h"
#include "chartview/tests/ChartViewTestSupport.h"
#include "overlay/NavtorAIOLayerManager.h"
#include "platform/gdi/Gdi.h"
#include "platform/navtor/SdkConfig.h"
#include "platform/navtor/SencBuilder.h"
#include "platform/navtor/tools/OverlayCellWriter.h"
#include "platform/navtor/tools/PortrayalWriter.h"
#include "platform/util/Text.h"
#include "platform/zeza/GeoDatabase.h"
#include "platform/zeza/GeoInfo.h"
#include "platform/zeza/GeoKeys.h"
#include "platform/zeza/GeoProjection.h"
#include "platform/zeza/Geodesy.h"
#include "platform/zeza/MapViewport.h"

namespace {

using namespace kovren;

// Times the drawing of 200 area notices on a frame of this size. The first benchmark to run builds
// one shared Frame: the SDK configuration, overlay database, charts, cell regions, renderers and a
// bitmap with its device context. If a step fails, the Frame keeps the reason and every benchmark
// skips with it. The feature pass has to precede the text pass, which reads the table it leaves.
// The anchor draws the same outlines with plain GDI calls, as a measure to compare the passes
// with.
constexpr int kWidth = 1920, kHeight = 1080;
constexpr double kLon = 10.65, kLat = 59.09;
constexpr uint32_t kScale = 30000;
// The grid of notices; 20 * 10 gives the 200 that Build expects to find drawn.
constexpr int kColumns = 20, kRows = 10;

// RGNDATA bytes of rectangles (device pixels).
std::vector<uint8_t> Region(const std::vector<RECT>& rects) {
  RGNDATAHEADER h;
  h.nCount = static_cast<DWORD>(rects.size());
  h.nRgnSize = static_cast<DWORD>(rects.size() * sizeof(RECT));
  h.rcBound = RECT{0, 0, kWidth, kHeight};
  // The header is followed directly by the rectangles. Without rectangles the result is the header
  // alone, and the second copy is skipped because data() of an empty vector may be null.
  std::vector<uint8_t> bytes(sizeof h + rects.size() * sizeof(RECT));
  std::memcpy(bytes.data(), &h, sizeof h);
  if (!rects.empty()) std::memcpy(bytes.data() + sizeof h, rects.data(), rects.size() * sizeof(RECT));
  return bytes;
}

// Owns everything the benchmarks draw with. The canvas holds plain pointers to the projection,
// viewport and info, so these must live as long as it is used.
struct Frame {
  std::string error;
  std::unique_ptr<kovren::testing::TempFolder> sdkFolder;
  std::unique_ptr<test::ChartFolder> charts;
  navtor::NavtorAIOLayerRendererSP features;
  navtor::NavtorAIOTextLayerRendererSP texts;
  com::ComPtr<zeza::GeoProjection> projection = zeza::GeoProjection::Create();
  com::ComPtr<zeza::MapViewport> viewport = zeza::MapViewport::Create();
  com::ComPtr<zeza::GeoInfo> info = zeza::GeoInfo::Create();
  com::ComPtr<zeza::GeoDatabase> database;
  zeza::GeoCanvas canvas;
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  uint32_t* bits = nullptr;
  std::vector<std::vector<POINT>> outlines;  // device points of the notices, for the anchor

  // Runs in the constructor body, when the projection, viewport and info that Build uses have been
  // created. An empty string means success.
  Frame() { error = Build(); }
  ~Frame() {
    // The context goes first, because a bitmap cannot be deleted while it is selected into one.
    if (dc) DeleteDC(dc);
    if (bitmap) DeleteObject(bitmap);
  }

  // Turns a position into a pixel of the frame. Window points count from the centre with y
  // upwards, pixels from the top left with y downwards, so a window point (100, 50) becomes (960 +
  // 100, 540 - 50) = (1060, 490). It gives useful results only after Build has set the projection.
  POINT Device(double lon, double lat) {
    GeoPoint g{deg2nrm(lon), deg2nrm(lat)};
    POINT map{}, win{};
    projection->GeoToMap(1, &g, &map);
    viewport->MapToWinPoints(1, &map, &win);
    return POINT{win.x + kWidth / 2, kHeight / 2 - win.y};
  }

  // Prepares the scene step by step and stops at the first failure with a text for it. The order
  // matters: the SDK configuration precedes any use of the SDK, the projection precedes the calls
  // of Device, and both databases exist before the renderers draw.
  std::string Build() {
    // The overlay cells first: they need the SDK's dictionary before any
    // other cell is opened.
    sdkFolder = std::make_unique<kovren::testing::TempFolder>("aio-bench");
    const std::filesystem::path root = sdkFolder->path();
    std::filesystem::create_directories(root / "NavtorSDK" / "portrayal");
    std::filesystem::create_directories(root / "Geodata");
    std::filesystem::create_directories(root / "ES");
    if (auto w = sdk::tools::WritePortrayalFiles((root / "NavtorSDK" / "portrayal").string()); !w)
      return w.error();
    // The stream is a temporary, so the file is written and closed at the end of this statement,
    // before the SDK is given its path.
    std::ofstream(root / "sdk_config.xml")
        << "<navtor_sdk><global><version><sdk_version>1.5.4</sdk_version></version><program_files>"
           "<root_path>"
        << (root / "NavtorSDK").string()
        << "</root_path></program_files></global><portrayal><root_path>portrayal</root_path>"
           "<s52><path>s52/s52.pct</path></s52><aio><path>aio/aio.pct</path></aio></portrayal>"
           "<geodatabase><root_path>"
        << (root / "Geodata").string()
        << "</root_path></geodatabase><tools><s57_senc_converter>" KOVREN_BIN_DIR
           "/s57_senc_converter</s57_senc_converter></tools></navtor_sdk>";
    sdk::base::SDKSetConfigFile((root / "sdk_config.xml").string());
    CheckSdkVersion();
    if (SdkLevel() <= 0) return "the SDK's converter program is not built";
    zeza::TGeoProjectionInit init;
    // Starts from the current values, so the fields not set here keep what the projection had.
    projection->GetInit(&init);
    init.centre = GeoPoint{deg2nrm(kLon), deg2nrm(kLat)};
    init.scale = kScale;
    // 3779 pixels per metre is 96 per inch. At 1:30000 a pixel then covers about 7.9 m and the
    // frame about 15 km from side to side.
    init.pixelsPerMetreX = init.pixelsPerMetreY = 3779;
    projection->SetInit(&init);
    // 200 notices in a grid over the frame, naming both cells.
    const double lonSpan = 0.24, latSpan = 0.07;
    std::string cell = "cell GB800001 agency=540\n";
    const char* classes[] = {"aiotmp", "aioprl", "aionin"};
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kColumns; ++c) {
        const double w = kLon - lonSpan / 2 + c * lonSpan / kColumns, s = kLat - latSpan / 2 + r * latSpan / kRows;
        // Each notice fills 0.8 of its grid step, 0.0096 of 0.012 degrees in longitude, which
        // leaves a gap to its neighbours.
        const double e = w + lonSpan / kColumns * 0.8, n = s + latSpan / kRows * 0.8;
        char line[256];
        std::snprintf(line, sizeof line,
                      "%s area %.5f,%.5f %.5f,%.5f %.5f,%.5f %.5f,%.5f OBJNAM=\"N %d/%d\" "
                      "ENCAFF=\"XX5DEMO1 XX4OVER1\"\n",
                      classes[(r + c) % 3], w, s, e, s, e, n, w, n, r, c);
        cell += line;
        // The same four corners in the same order as in the cell text, already in pixels, so the
        // anchor spends no time on projection.
        outlines.push_back({Device(w, s), Device(e, s), Device(e, n), Device(w, n)});
      }
    if (auto w = sdk::tools::WriteOverlayCells(cell, (root / "ES").string()); !w) return w.error();
    sdk::SDKRefPtr<sdk::gdb::senc::ISENCBuilder> builder;
    sdk::SDKCreateInstance(sdk::gdb::senc::kSencBuilderCID, builder);
    sdk::SDKStringHandler source(util::Utf8ToUtf16((root / "ES").string())), name(std::string_view("AIO"));
    if (!builder || sdk::SDKFailed(builder->Build(source.Get(), 1, name.Get(), nullptr)))
      return "the overlay database was not built";
    // The charts: the two synthetic cells in a "(S63-GB)" database; the
    // frame record lists them with their regions as the kernel would.
    charts = std::make_unique<test::ChartFolder>(false, std::string(), "(S63-GB)");
    if (!charts->ok()) return charts->error();
    database = zeza::GeoDatabase::Create();
    if (database->OpenFolder(charts->charts().string(), "(S63-GB)", false) != S_OK)
      return "the chart database was not opened";
    // North-west and south-east corners of the area given to XX5DEMO1, cut to the frame below.
    const POINT a = Device(10.60, 59.12), b = Device(10.70, 59.06);
    const RECT demo{std::max<LONG>(a.x, 0), std::max<LONG>(a.y, 0), std::min<LONG>(b.x, kWidth),
                    std::min<LONG>(b.y, kHeight)};
    info->AddDataSet(database.get(), zeza::DataSetKey("XX5DEMO1"), Region({demo}), {}, {});
    // Four strips above, left of, right of and below the other cell's rectangle. Together the two
    // regions cover the frame without overlapping, so each pixel belongs to one cell when the
    // notices are clipped.
    info->AddDataSet(database.get(), zeza::DataSetKey("XX4OVER1"),
                     Region({RECT{0, 0, kWidth, demo.top}, RECT{0, demo.top, demo.left, demo.bottom},
                             RECT{demo.right, demo.top, kWidth, demo.bottom}, RECT{0, demo.bottom, kWidth, kHeight}}),
                     {}, {});
    auto manager = sdk::SDKMakeRef<navtor::NavtorAIOLayerManager>();
    if (manager->CreateRenderers(&features, &texts) != sdk::SDK_OK) return "no overlay renderers";
    // The scene: a bottom-up 32-bit DIB section with the view's mapping.
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    // A positive height makes the section bottom-up.
    bi.bmiHeader.biWidth = kWidth;
    bi.bmiHeader.biHeight = kHeight;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    dc = CreateCompatibleDC(nullptr);
    void* b0 = nullptr;
    bitmap = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &b0, nullptr, 0);
    // The pixels belong to the bitmap, so this pointer is valid only until the bitmap is deleted.
    bits = static_cast<uint32_t*>(b0);
    SelectObject(dc, bitmap);
    // The mode has to be set before the extents, which are ignored in the fixed mapping modes. The
    // extents 1 and -1 turn y upwards, and the origin puts logical (0, 0) at pixel (960, 540).
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, 1, 1, nullptr);
    SetViewportExtEx(dc, 1, -1, nullptr);
    SetViewportOrgEx(dc, kWidth / 2, kHeight / 2, nullptr);
    canvas.dc = dc;
    canvas.rect = RECT{-kWidth / 2, -kHeight / 2, kWidth / 2, kHeight / 2};
    canvas.projection = projection.get();
    canvas.viewport = viewport.get();
    canvas.info = static_cast<zeza::IGeoInfo*>(info.get());
    Clear();
    // A trial pass outside the timing. It proves that the scene draws, and work needed only on the
    // first pass is done here.
    if (features->Render(&canvas, dc) != sdk::SDK_OK) return "the feature pass failed";
    navtor::RenderedFeatureMap drawn;
    features->GetRenderedFeatures(&drawn);
    // A frame with missing notices would give times that look good but mean nothing, so the count
    // must be exactly 200.
    if (drawn.size() != size_t(kColumns * kRows)) return "not all 200 notices were drawn";
    return {};
  }

  void Clear() {
    // Rows of 32-bit pixels have no padding, so the bitmap can be filled as one run of 1920 * 1080
    // values.
    for (size_t i = 0; i < size_t(kWidth) * kHeight; ++i) bits[i] = 0x00C8DCF0;
  }
};

Frame& TheFrame() {
  // Built on the first call and kept until the program ends, so the costly set-up happens once
  // however many benchmarks run.
  static Frame f;
  return f;
}

void BM_AioOverlayTwoPasses(benchmark::State& state) {
  Frame& f = TheFrame();
  if (!f.error.empty()) {
    state.SkipWithError(f.error.c_str());
    return;
  }
  for (auto _ : state) {
    // Filling the background is not part of the overlay's work and stays out of the time.
    state.PauseTiming();
    f.Clear();
    state.ResumeTiming();
    f.features->Render(&f.canvas, f.dc);
    f.texts->Render(&f.canvas, f.dc);
  }
}

// Each pass alone (the text pass reads the table the feature pass left).
void BM_AioFeaturePass(benchmark::State& state) {
  Frame& f = TheFrame();
  if (!f.error.empty()) {
    state.SkipWithError(f.error.c_str());
    return;
  }
  // The frame is not cleared between rounds; each pass draws over the one before.
  for (auto _ : state) f.features->Render(&f.canvas, f.dc);
}
void BM_AioTextPass(benchmark::State& state) {
  Frame& f = TheFrame();
  if (!f.error.empty()) {
    state.SkipWithError(f.error.c_str());
    return;
  }
  // Fills the table once outside the timing, so the text pass has its names even if this benchmark
  // runs alone.
  f.features->Render(&f.canvas, f.dc);
  for (auto _ : state) f.texts->Render(&f.canvas, f.dc);
}

// The anchor: the same outlines hatched and stroked through platform/gdi.
void BM_GdiOutlinesAnchor(benchmark::State& state) {
  Frame& f = TheFrame();
  if (!f.error.empty()) {
    state.SkipWithError(f.error.c_str());
    return;
  }
  // A new context keeps the default mapping, pixels from the top left, which is what the stored
  // outlines are in.
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, f.bitmap);  // the same bitmap, device coordinates
  HBRUSH hatch = CreateHatchBrush(HS_BDIAGONAL, RGB(241, 84, 105));
  HPEN pen = CreatePen(PS_SOLID, 5, RGB(241, 84, 105));
  for (auto _ : state) {
    state.PauseTiming();
    f.Clear();
    state.ResumeTiming();
    SelectObject(dc, hatch);
    SelectObject(dc, pen);
    // Leaves the background visible between the hatch lines instead of filling the gaps with the
    // background colour.
    SetBkMode(dc, TRANSPARENT);
    // Polygon closes the figure itself, so four points are enough; it fills with the hatch and
    // strokes the edge with the pen in one call.
    for (const auto& o : f.outlines) Polygon(dc, o.data(), static_cast<int>(o.size()));
  }
  DeleteObject(hatch);
  DeleteObject(pen);
  DeleteDC(dc);
}

// The passes are judged by elapsed time, not by the processor time of the thread.
BENCHMARK(BM_AioOverlayTwoPasses)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AioFeaturePass)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AioTextPass)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GdiOutlinesAnchor)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

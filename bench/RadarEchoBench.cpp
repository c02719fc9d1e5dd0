// bench-deps: targets Qt6::Gui
// The radar echo image of a full turn over a full-HD view: 4096 sweeps of
// 1024 samples, half of them echoes (runs of 16 samples on and off,
// shifted every 32 sweeps), on a 12 NM range drawn at 45 pixels a mile.
// Goal: BuildEchoImage within 100 ms (median). Anchors side by side: the
// composition pass alone, and QPainter drawing the same segments (flat
// placement, same widths) into a QImage.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <cmath>
#include <filesystem>
#include <memory>

#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "targets/RadarManager3.h"
#include "targets/tests/RadarTestView.h"

namespace {

using namespace kovren;

constexpr int kSamples = 1024;
constexpr int kSamplesPerRange = 496;
constexpr int kRangeCode = 11;  // 12 NM
constexpr double kPxPerNm = 45.0;

uint8_t Level(int record, int j) { return ((j / 16 + record / 32) % 2 == 0) ? 200 + j % 56 : 0; }

struct Fixture {
  std::string folder;
  std::unique_ptr<kovren::testing::RadarTestView> view;
  std::unique_ptr<RadarManager3> m;

  Fixture() {
    folder = (std::filesystem::temp_directory_path() / "radar-echo-bench").string();
    std::filesystem::create_directories(folder);
    // No radar network: only the drawing runs.
    (void)util::WriteFileAtomic(folder + "/Platform.ini", "[Radar]\r\nGroup=10.1.2.3\r\n");
    util::SetProgramFolder(folder);
    view = std::make_unique<kovren::testing::RadarTestView>(1920, 1080);
    view->pxPerNm = kPxPerNm;
    m = std::make_unique<RadarManager3>();
    m->AttachView(view->Hooks(), "");
    m->RadarPosition = view->Centre();
    std::vector<uint8_t> s(kSamples);
    auto store = [&](int angle) {
      for (int j = 0; j < kSamples; ++j) s[j] = Level(angle / 2, j);
      m->StoreSweep(0, 0, s.data(), kSamples, kSamplesPerRange, kRangeCode,
                    static_cast<uint16_t>(angle), 0, 0);
    };
    for (int a = 0; a < 8192; a += 2) store(a);
    store(0);
    store(2);
    m->DrawOverlay(view->dc);
    m->PaintOverlay(view->dc);
  }
  ~Fixture() {
    m.reset();
    util::SetProgramFolder("");
    std::filesystem::remove_all(folder);
  }
};

Fixture& Shared() {
  static Fixture* f = new Fixture();
  return *f;
}

void BM_BuildEchoImage(benchmark::State& state) {
  Fixture& f = Shared();
  for (auto _ : state) {
    f.m->FrameCaptured = true;
    if (!f.m->BuildEchoImage(f.view->dc)) state.SkipWithError("the build gave up");
  }
  state.counters["build_ms"] = f.m->LastBuildMs.load();
}
BENCHMARK(BM_BuildEchoImage)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ComposeOnly(benchmark::State& state) {
  Fixture& f = Shared();
  f.m->FrameCaptured = true;
  f.m->BuildEchoImage(f.view->dc);
  for (auto _ : state) {
    std::lock_guard<util::CritSection> lock(f.m->ImageLock);
    f.m->Compose();
  }
}
BENCHMARK(BM_ComposeOnly)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The same segments drawn with QPainter: runs of one level band as one line,
// flat placement, the width of the thick lines.
void BM_QPainterSameSegments(benchmark::State& state) {
  QImage image(1920, 1080, QImage::Format_RGB32);
  const double spacing = 12.0 / kSamplesPerRange;
  const double arcStep = kPxPerNm * kAngleStepRad;
  for (auto _ : state) {
    image.fill(0x404040);
    QPainter p(&image);
    p.translate(960, 540);
    for (int r = 0; r < 4096; ++r) {
      const double a = r * 2 * kAngleStepRad;
      const double s = std::sin(a), c = std::cos(a);
      int j = 0;
      while (j < kSamples) {
        const uint8_t v = Level(r, j);
        if (v <= 134) {
          ++j;
          continue;
        }
        const int start = j;
        while (j < kSamples && (Level(r, j) >> 4) == (v >> 4)) ++j;
        const double w0 = start * spacing, w1 = j * spacing;
        p.setPen(QPen(QColor(0, 235, 0), std::max(1.0, std::ceil(3 * w1 * arcStep))));
        p.drawLine(QPointF(s * w0 * kPxPerNm, -c * w0 * kPxPerNm),
                   QPointF(s * w1 * kPxPerNm, -c * w1 * kPxPerNm));
      }
    }
  }
}
BENCHMARK(BM_QPainterSameSegments)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();

// bench-deps: platform_gdi
// Chart-like area drawing into a full-HD memory DC: 10,000 polygons of 20
// points each, filled with an 8 x 8 pattern brush by the transparent
// two-pass mask/merge fill and outlined with a one-pixel pen.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "platform/gdi/Gdi.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kPolygons = 10000;
constexpr int kPoints = 20;

struct Scene {
  std::vector<POINT> pts;  // kPolygons * kPoints
  HDC dc = nullptr;
  HBITMAP bmp = nullptr;
  uint32_t* bits = nullptr;
  HBRUSH pattern = nullptr;
  HBITMAP patternBits = nullptr;
  HPEN pen = nullptr;

  Scene() {
    // Star-shaped polygons of 4 to 16 pixels radius (about 1.5 screens of
    // area in all, the overdraw of a dense chart), fixed seed.
    std::mt19937 rng(20240517);
    std::uniform_int_distribution<int> cx(0, kWidth - 1), cy(0, kHeight - 1);
    std::uniform_real_distribution<double> rad(4.0, 16.0);
    for (int p = 0; p < kPolygons; ++p) {
      int x = cx(rng), y = cy(rng);
      for (int i = 0; i < kPoints; ++i) {
        double a = 2 * 3.14159265358979 * i / kPoints;
        double r = rad(rng);
        pts.push_back(POINT{LONG(x + r * std::cos(a)), LONG(y + r * std::sin(a))});
      }
    }
    BITMAPINFO bi{};
    bi.bmiHeader.biWidth = kWidth;
    bi.bmiHeader.biHeight = kHeight;  // bottom-up, as the chart scenes
    bi.bmiHeader.biBitCount = 32;
    dc = CreateCompatibleDC(nullptr);
    void* b = nullptr;
    bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &b, nullptr, 0);
    bits = static_cast<uint32_t*>(b);
    SelectObject(dc, bmp);
    const uint8_t dots[16] = {0x55, 0, 0, 0, 0x55, 0, 0, 0, 0x55, 0, 0, 0, 0x55, 0, 0, 0};
    patternBits = CreateBitmap(8, 8, 1, 1, dots);
    pattern = CreatePatternBrush(patternBits);
    pen = CreatePen(PS_SOLID, 1, RGB(40, 40, 200));
  }
  ~Scene() {
    DeleteDC(dc);
    DeleteObject(bmp);
    DeleteObject(pattern);
    DeleteObject(patternBits);
    DeleteObject(pen);
  }

  void clear() {
    for (size_t i = 0; i < size_t(kWidth) * kHeight; ++i) bits[i] = 0x00E0E0E0;
  }

  // Object by object, as the chart draws its areas: the two passes with
  // Polygon and the null pen, then the outline with the pen.
  void drawPolygons() {
    for (int p = 0; p < kPolygons; ++p) {
      const POINT* poly = &pts[size_t(p) * kPoints];
      SelectObject(dc, pattern);
      SelectObject(dc, GetStockObject(NULL_PEN));
      SetTextColor(dc, RGB(255, 255, 255));
      SetBkColor(dc, RGB(0, 0, 0));
      SetROP2(dc, R2_MASKPEN);
      Polygon(dc, poly, kPoints);
      SetTextColor(dc, RGB(0, 0, 0));
      SetBkColor(dc, RGB(200, 30, 30));
      SetROP2(dc, R2_MERGEPEN);
      Polygon(dc, poly, kPoints);
      SetROP2(dc, R2_COPYPEN);
      SelectObject(dc, pen);
      SelectObject(dc, GetStockObject(NULL_BRUSH));
      Polygon(dc, poly, kPoints);
    }
  }

  // The same through a polygon region and FillRgn, as the chart's area
  // highlight does it, with the outline as a closed polyline.
  void drawRegions() {
    SelectObject(dc, pen);
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    for (int p = 0; p < kPolygons; ++p) {
      const POINT* poly = &pts[size_t(p) * kPoints];
      HRGN rgn = CreatePolygonRgn(poly, kPoints, ALTERNATE);
      SetTextColor(dc, RGB(255, 255, 255));
      SetBkColor(dc, RGB(0, 0, 0));
      SetROP2(dc, R2_MASKPEN);
      FillRgn(dc, rgn, pattern);
      SetTextColor(dc, RGB(0, 0, 0));
      SetBkColor(dc, RGB(200, 30, 30));
      SetROP2(dc, R2_MERGEPEN);
      FillRgn(dc, rgn, pattern);
      DeleteObject(rgn);
      SetROP2(dc, R2_COPYPEN);
      Polygon(dc, poly, kPoints);
    }
  }

  std::vector<uint32_t> image() const { return std::vector<uint32_t>(bits, bits + size_t(kWidth) * kHeight); }
};

Scene& TheScene() {
  static Scene* s = [] {
    auto* sc = new Scene();
    // Both ways must give the same picture; a fast but wrong change shows here.
    sc->clear();
    sc->drawPolygons();
    std::vector<uint32_t> a = sc->image();
    sc->clear();
    sc->drawRegions();
    if (sc->image() != a) {
      std::fprintf(stderr, "GdiPolygonFill: polygon and region fills differ\n");
      std::abort();
    }
    size_t changed = 0;
    for (uint32_t v : a) changed += v != 0x00E0E0E0;
    if (changed < size_t(kWidth) * kHeight / 4) {
      std::fprintf(stderr, "GdiPolygonFill: only %zu pixels drawn\n", changed);
      std::abort();
    }
    return sc;
  }();
  return *s;
}

void BM_TwoPassPatternPolygons(benchmark::State& state) {
  Scene& s = TheScene();
  for (auto _ : state) {
    s.drawPolygons();
    benchmark::DoNotOptimize(s.bits[0]);
  }
  state.SetItemsProcessed(state.iterations() * kPolygons);
}
BENCHMARK(BM_TwoPassPatternPolygons)->Unit(benchmark::kMillisecond);

void BM_TwoPassPatternRegions(benchmark::State& state) {
  Scene& s = TheScene();
  for (auto _ : state) {
    s.drawRegions();
    benchmark::DoNotOptimize(s.bits[0]);
  }
  state.SetItemsProcessed(state.iterations() * kPolygons);
}
BENCHMARK(BM_TwoPassPatternRegions)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

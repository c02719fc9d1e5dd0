// A chart view for the radar overlay tests: a flat chart of `pxPerNm`
// pixels a mile around a centre, rotated by `rotationDeg` (a true bearing b
// shows at screen bearing b - rotation), drawn into a memory DC of w x h
// that the tests use as the view's front scene.
#pragma once

#include <cmath>
#include <cstring>

#include "platform/gdi/Gdi.h"
#include "platform/zeza/Geodesy.h"
#include "targets/RadarView.h"

namespace kovren::testing {

struct RadarTestView {
  int w = 400, h = 300;
  double latDeg = 54.0, lonDeg = 10.0;
  double pxPerNm = 100.0;
  double rotationDeg = 0.0;
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  uint32_t* pixels = nullptr;

  explicit RadarTestView(int width = 400, int height = 300) : w(width), h(height) {
    dc = CreateCompatibleDC(nullptr);
    BITMAPINFO bi{};
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    bitmap = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    pixels = static_cast<uint32_t*>(bits);
    SelectObject(dc, bitmap);
    Fill(0x00404040);
  }
  ~RadarTestView() {
    DeleteDC(dc);
    DeleteObject(bitmap);
  }
  void Fill(uint32_t pixel) {
    for (int i = 0; i < w * h; ++i) pixels[i] = pixel;
  }
  // The pixel at logical (x, y) (origin at the client centre, y up).
  uint32_t& At(int x, int y) { return pixels[(h / 2 - y) * w + ((w + 1) / 2 + x)]; }
  GeoPoint Centre() const { return {deg2nrm(lonDeg), deg2nrm(latDeg)}; }

  RadarViewHooks Hooks() {
    RadarViewHooks v;
    v.clientSize = [this](int* cw, int* ch) {
      *cw = w;
      *ch = h;
      return true;
    };
    v.ready = [] { return true; };
    const double k = std::cos(latDeg * M_PI / 180.0);
    v.geoToPixel = [this, k](const GeoPoint& g, double* x, double* y) {
      const double e = (nrm2deg(g.x) - lonDeg) * 60.0 * k * pxPerNm;
      const double n = (nrm2deg(g.y) - latDeg) * 60.0 * pxPerNm;
      const double r = rotationDeg * M_PI / 180.0;
      *x = e * std::cos(r) - n * std::sin(r);
      *y = e * std::sin(r) + n * std::cos(r);
      return true;
    };
    v.pixelToGeo = [this, k](double x, double y, GeoPoint* g) {
      const double r = rotationDeg * M_PI / 180.0;
      const double e = x * std::cos(r) + y * std::sin(r);
      const double n = -x * std::sin(r) + y * std::cos(r);
      *g = {deg2nrm(lonDeg + e / pxPerNm / 60.0 / k), deg2nrm(latDeg + n / pxPerNm / 60.0)};
      return true;
    };
    v.rotationRad = [this] { return rotationDeg * M_PI / 180.0; };
    v.centre = [this] { return Centre(); };
    return v;
  }
};

}  // namespace kovren::testing

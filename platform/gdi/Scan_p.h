// Exact scan conversion of polygons with the GDI sampling rule.
// Private to platform/gdi.
//
// Vertices are device coordinates in 24.8 fixed point; a pixel (x, y) is
// inside when the point (x, y) is (left and top edges inside, right and
// bottom edges outside). Edge crossings are computed with exact integer
// arithmetic, so polygons with integer vertices give the same pixels as
// Windows' rule without rounding surprises, and the region of a polygon
// equals the pixels its fill paints.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/gdi/WinDefs.h"

namespace kovren::gdi {

inline constexpr int kFixShift = 8;
inline constexpr int64_t kFixOne = 1 << kFixShift;
// Device coordinates are clamped to +-2^21 pixels so that the products of
// the edge arithmetic stay within 64 bits.
inline constexpr int64_t kCoordLimit = int64_t(1) << 21;

struct FixPt {
  int64_t x = 0;
  int64_t y = 0;
};

inline int64_t ClampFixCoord(int64_t v) {
  return std::clamp(v, -kCoordLimit * kFixOne, kCoordLimit * kFixOne);
}
inline FixPt ToFix(POINT p) {
  return FixPt{ClampFixCoord(int64_t(p.x) * kFixOne), ClampFixCoord(int64_t(p.y) * kFixOne)};
}
FixPt ToFix(double x, double y);

class PolygonScanner {
 public:
  void clear() { edges_.clear(); }
  bool empty() const { return edges_.empty(); }
  // A closed polygon (the last vertex joins the first).
  void addPolygon(const FixPt* pts, size_t n);
  void addPolygon(const POINT* pts, size_t n);
  // Vertical extent [top, bottom) of the rows with pixels.
  void rowRange(int* top, int* bottom) const;

  // Calls sink(y, x0, x1) for every span of rows [yLo, yHi), rows in
  // increasing order, spans of a row in increasing x, never overlapping.
  // fillMode: ALTERNATE (1) or WINDING (2).
  template <class Sink>
  void scan(int fillMode, int yLo, int yHi, Sink&& sink);

 private:
  struct Edge {
    int64_t xa, ya, xb, yb;  // top and bottom end, ya < yb
    int yStart, yEnd;        // rows [yStart, yEnd)
    int dir;
  };
  struct Active {
    int64_t q, r;    // crossing: ceil = q + (r > 0), in pixels
    int64_t sq, sr;  // per-row step
    int64_t m;       // denominator
    int yEnd;
    int dir;
  };
  struct Crossing {
    int64_t x;
    int dir;
  };
  static void startEdge(const Edge& e, int y, Active* a);
  // Crossings of every edge with rows [y0, y1), bucketed by row:
  // rowStart_[r] .. rowStart_[r + 1] index xs_ for row y0 + r.
  void bucket(int y0, int y1);

  std::vector<Edge> edges_;
  std::vector<Crossing> xs_;
  std::vector<uint32_t> rowStart_;
  std::vector<uint32_t> fill_;
  std::vector<FixPt> fix_;
};

template <class Sink>
void PolygonScanner::scan(int fillMode, int yLo, int yHi, Sink&& sink) {
  if (edges_.empty()) return;
  int top, bottom;
  rowRange(&top, &bottom);
  int y0 = std::max(top, yLo);
  int y1 = std::min(bottom, yHi);
  if (y0 >= y1) return;
  bucket(y0, y1);
  for (int y = y0; y < y1; ++y) {
    Crossing* c = xs_.data() + rowStart_[size_t(y - y0)];
    size_t n = rowStart_[size_t(y - y0) + 1] - rowStart_[size_t(y - y0)];
    if (n < 2) continue;
    // Few crossings per row: insertion sort.
    for (size_t i = 1; i < n; ++i) {
      Crossing v = c[i];
      size_t j = i;
      while (j > 0 && c[j - 1].x > v.x) {
        c[j] = c[j - 1];
        --j;
      }
      c[j] = v;
    }
    bool haveSpan = false;
    int64_t sx0 = 0, sx1 = 0;
    auto emitSpan = [&](int64_t a, int64_t b) {
      if (a >= b) return;
      if (haveSpan && a <= sx1) {
        sx1 = std::max(sx1, b);
        return;
      }
      if (haveSpan) sink(y, static_cast<int>(sx0), static_cast<int>(sx1));
      sx0 = a;
      sx1 = b;
      haveSpan = true;
    };
    if (fillMode == 2) {
      int w = 0;
      int64_t start = 0;
      for (size_t i = 0; i < n; ++i) {
        int before = w;
        w += c[i].dir;
        if (before == 0 && w != 0)
          start = c[i].x;
        else if (before != 0 && w == 0)
          emitSpan(start, c[i].x);
      }
    } else {
      for (size_t i = 0; i + 1 < n; i += 2) emitSpan(c[i].x, c[i + 1].x);
    }
    if (haveSpan) sink(y, static_cast<int>(sx0), static_cast<int>(sx1));
  }
}

}  // namespace kovren::gdi

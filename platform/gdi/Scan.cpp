#include "platform/gdi/Scan_p.h"

#include <climits>
#include <cmath>

namespace kovren::gdi {

namespace {

int64_t FloorDiv(int64_t a, int64_t b) {  // b > 0
  int64_t q = a / b;
  if ((a % b) != 0 && a < 0) --q;
  return q;
}

int64_t CeilDiv(int64_t a, int64_t b) {  // b > 0
  return -FloorDiv(-a, b);
}

}  // namespace

FixPt ToFix(double x, double y) {
  auto conv = [](double v) {
    double f = std::nearbyint(v * double(kFixOne));
    double lim = double(kCoordLimit * kFixOne);
    if (!(f > -lim)) f = -lim;  // also NaN
    if (f > lim) f = lim;
    return static_cast<int64_t>(f);
  };
  return FixPt{conv(x), conv(y)};
}

void PolygonScanner::addPolygon(const FixPt* pts, size_t n) {
  if (n < 2) return;
  for (size_t i = 0; i < n; ++i) {
    FixPt a = pts[i];
    FixPt b = pts[(i + 1) % n];
    if (a.y == b.y) continue;
    Edge e;
    e.dir = b.y > a.y ? 1 : -1;
    if (a.y > b.y) std::swap(a, b);
    e.xa = a.x;
    e.ya = a.y;
    e.xb = b.x;
    e.yb = b.y;
    e.yStart = static_cast<int>(CeilDiv(a.y, kFixOne));
    e.yEnd = static_cast<int>(CeilDiv(b.y, kFixOne));
    if (e.yStart >= e.yEnd) continue;
    edges_.push_back(e);
  }
}

void PolygonScanner::addPolygon(const POINT* pts, size_t n) {
  fix_.resize(n);
  for (size_t i = 0; i < n; ++i) fix_[i] = ToFix(pts[i]);
  addPolygon(fix_.data(), n);
}

void PolygonScanner::rowRange(int* top, int* bottom) const {
  int t = INT_MAX, b = INT_MIN;
  for (const Edge& e : edges_) {
    t = std::min(t, e.yStart);
    b = std::max(b, e.yEnd);
  }
  if (edges_.empty()) t = b = 0;
  *top = t;
  *bottom = b;
}

void PolygonScanner::bucket(int y0, int y1) {
  size_t rows = size_t(y1 - y0);
  rowStart_.assign(rows + 1, 0);
  for (const Edge& e : edges_) {
    int a = std::max(e.yStart, y0), b = std::min(e.yEnd, y1);
    for (int y = a; y < b; ++y) ++rowStart_[size_t(y - y0) + 1];
  }
  for (size_t r = 0; r < rows; ++r) rowStart_[r + 1] += rowStart_[r];
  xs_.resize(rowStart_[rows]);
  fill_.assign(rowStart_.begin(), rowStart_.end() - 1);
  for (const Edge& e : edges_) {
    int a = std::max(e.yStart, y0), b = std::min(e.yEnd, y1);
    if (a >= b) continue;
    Active s;
    startEdge(e, a, &s);
    for (int y = a; y < b; ++y) {
      xs_[fill_[size_t(y - y0)]++] = Crossing{s.q + (s.r > 0 ? 1 : 0), s.dir};
      s.q += s.sq;
      s.r += s.sr;
      if (s.r >= s.m) {
        s.r -= s.m;
        ++s.q;
      }
    }
  }
}

void PolygonScanner::startEdge(const Edge& e, int y, Active* a) {
  int64_t d = e.yb - e.ya;
  int64_t dx = e.xb - e.xa;
  int64_t xa = e.xa, ya = e.ya, yy = int64_t(y) * kFixOne;
  int64_t unit = kFixOne;
  // Edges between whole pixels (the usual case) are stepped in pixels, where
  // the numbers stay small enough for 32-bit division.
  if (((e.xa | e.ya | e.xb | e.yb) & (kFixOne - 1)) == 0) {
    d >>= kFixShift;
    dx >>= kFixShift;
    xa >>= kFixShift;
    ya >>= kFixShift;
    yy = y;
    unit = 1;
  }
  int64_t m = d * unit;
  // x crossing in pixels = (xa * d + (Y - ya) * dx) / (d * unit); its
  // ceiling is the first pixel at or right of the edge.
  int64_t n = xa * d + (yy - ya) * dx;
  int64_t s = dx * unit;
  auto divide = [](int64_t num, int64_t den, int64_t* q, int64_t* r) {
    if (num >= INT32_MIN && num <= INT32_MAX && den <= INT32_MAX) {
      int32_t n32 = static_cast<int32_t>(num), d32 = static_cast<int32_t>(den);
      int32_t q32 = n32 / d32;
      if ((n32 % d32) != 0 && n32 < 0) --q32;
      *q = q32;
    } else {
      *q = FloorDiv(num, den);
    }
    *r = num - *q * den;
  };
  divide(n, m, &a->q, &a->r);
  divide(s, m, &a->sq, &a->sr);
  a->m = m;
  a->yEnd = e.yEnd;
  a->dir = e.dir;
}

}  // namespace kovren::gdi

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
  std::vector<FixPt> f(n);
  for (size_t i = 0; i < n; ++i) f[i] = ToFix(pts[i]);
  addPolygon(f.data(), n);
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

void PolygonScanner::startEdge(const Edge& e, int y, Active* a) {
  int64_t d = e.yb - e.ya;
  int64_t dx = e.xb - e.xa;
  int64_t m = d * kFixOne;
  int64_t yy = int64_t(y) * kFixOne;
  // x crossing in pixels = (xa * d + (Y - ya) * dx) / (d * 256); its ceiling
  // is the first pixel at or right of the edge.
  int64_t n = e.xa * d + (yy - e.ya) * dx;
  a->q = FloorDiv(n, m);
  a->r = n - a->q * m;
  int64_t s = dx * kFixOne;
  a->sq = FloorDiv(s, m);
  a->sr = s - a->sq * m;
  a->m = m;
  a->yEnd = e.yEnd;
  a->dir = e.dir;
}

}  // namespace kovren::gdi

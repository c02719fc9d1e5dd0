#include "platform/gdi/Lines_p.h"

#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPolygonF>

#include <algorithm>
#include <cstdlib>

namespace kovren::gdi {

DashList CosmeticDashes(UINT dashStyle, const std::vector<DWORD>& userStyle) {
  switch (dashStyle) {
    case PS_DASH: return {18, 6};
    case PS_DOT: return {3, 3};
    case PS_DASHDOT: return {9, 6, 3, 6};
    case PS_DASHDOTDOT: return {9, 3, 3, 3, 3, 3};
    case PS_ALTERNATE: return {1, 1};
    case PS_USERSTYLE: {
      DashList d;
      d.resize(userStyle.size() + userStyle.size() % 2);
      int sum = 0;
      for (size_t i = 0; i < userStyle.size(); ++i) {
        d[i] = static_cast<int>(std::min<DWORD>(userStyle[i], 1 << 20));
        sum += d[i];
      }
      if (userStyle.size() % 2) d[userStyle.size()] = 0;
      if (sum == 0) return {};
      return d;
    }
    default: return {};
  }
}

CosmeticLiner::CosmeticLiner(SpanPainter& on, SpanPainter* gap, const DashList& dashes,
                             const RECT& bounds)
    : on_(on), gap_(gap), dashes_(dashes), bounds_(bounds) {
  for (size_t i = 0; i < dashes_.size(); ++i) total_ += dashes_[i];
  if (total_ == 0) dashes_.resize(0);
  skip(0);
}

void CosmeticLiner::flush() {
  if (haveRun_) on_.span(runY_, runX0_, runX1_);
  haveRun_ = false;
}

void CosmeticLiner::skip(long long n) {
  if (dashes_.empty()) return;
  phase_ = static_cast<int>((phase_ + n % total_) % total_);
  // The element holding the pixel (empty elements hold none).
  int p = phase_;
  dash_ = 0;
  while (p >= dashes_[dash_]) {
    p -= dashes_[dash_];
    ++dash_;
  }
  left_ = dashes_[dash_] - p;
}

void CosmeticLiner::plot(int x, int y) {
  if (!dashes_.empty()) {
    if (!nextDashOn()) {
      if (gap_) {
        flush();  // pixels in the order the line passes them
        gap_->pixel(x, y);
      }
      return;
    }
  }
  if (haveRun_ && y == runY_) {
    if (x == runX1_) {
      ++runX1_;
      return;
    }
    if (x == runX0_ - 1) {
      --runX0_;
      return;
    }
  }
  flush();
  haveRun_ = true;
  runY_ = y;
  runX0_ = x;
  runX1_ = x + 1;
}

bool CosmeticLiner::lineDirect(POINT a, POINT b, long long i0, long long i1) {
  if (!on_.direct() || (gap_ && !gap_->direct())) return false;
  const RECT& r = on_.bounds();
  if (std::min(a.x, b.x) < r.left || std::max(a.x, b.x) >= r.right || std::min(a.y, b.y) < r.top ||
      std::max(a.y, b.y) >= r.bottom)
    return false;
  flush();
  const long long dx = std::llabs((long long)b.x - a.x), dy = std::llabs((long long)b.y - a.y);
  const bool xMajor = dx >= dy;
  const long long major = xMajor ? dx : dy, minor = xMajor ? dy : dx;
  const int sx = b.x >= a.x ? 1 : -1, sy = b.y >= a.y ? 1 : -1;
  const long long twoMajor = 2 * major, num = 2 * i0 * minor + major;
  long long rem = num % twoMajor;
  const long long off = num / twoMajor;
  int x = static_cast<int>(xMajor ? a.x + sx * i0 : a.x + sx * off);
  int y = static_cast<int>(xMajor ? a.y + sy * off : a.y + sy * i0);
  const uint32_t onColour = on_.colour(), gapColour = gap_ ? gap_->colour() : 0;
  const bool dashed = !dashes_.empty();
  // A steep line is in a new row at every step, far apart in memory: ask
  // for the row a few steps on (its column is at most that many away).
  constexpr int kAhead = 8;
  const int aheadLimit = xMajor ? 0 : static_cast<int>(std::min<long long>(i1 - i0, 1 << 30)) - kAhead;
  int step = 0;
  for (long long i = i0; i < i1; ++i, ++step) {
    if (step < aheadLimit) __builtin_prefetch(on_.row(y + sy * kAhead) + x, 1);
    const bool on = !dashed || nextDashOn();
    if (on)
      on_.row(y)[x] = onColour;
    else if (gap_)
      gap_->row(y)[x] = gapColour;
    // The next step: along the major axis, and across when the error says.
    rem += 2 * minor;
    const bool across = rem >= twoMajor;
    if (across) rem -= twoMajor;
    if (xMajor) {
      x += sx;
      if (across) y += sy;
    } else {
      y += sy;
      if (across) x += sx;
    }
  }
  return true;
}

void CosmeticLiner::line(POINT a, POINT b) {
  long long dx = std::llabs((long long)b.x - a.x);
  long long dy = std::llabs((long long)b.y - a.y);
  int sx = b.x >= a.x ? 1 : -1;
  int sy = b.y >= a.y ? 1 : -1;
  long long n = std::max(dx, dy);  // pixels painted: the end point is left out
  if (n == 0) return;
  bool xMajor = dx >= dy;
  long long major = xMajor ? dx : dy;
  long long minor = xMajor ? dy : dx;
  int ma = xMajor ? a.x : a.y;
  int mi = xMajor ? a.y : a.x;
  int sMa = xMajor ? sx : sy;
  int sMi = xMajor ? sy : sx;
  // Steps whose major coordinate lies in the drawable bounds (one pixel of
  // margin); the minor coordinate is checked per pixel.
  long long lo = xMajor ? bounds_.left - 1 : bounds_.top - 1;
  long long hi = xMajor ? bounds_.right : bounds_.bottom;
  long long i0 = 0, i1 = n;  // steps [i0, i1)
  if (sMa > 0) {
    i0 = std::max(i0, lo - ma);
    i1 = std::min(i1, hi - ma + 1);
  } else {
    i0 = std::max(i0, ma - hi);
    i1 = std::min(i1, ma - lo + 1);
  }
  if (i0 >= i1) {
    skip(n);
    return;
  }
  skip(i0);
  if (lineDirect(a, b, i0, i1)) {
    skip(n - i1);
    return;
  }
  // Minor offset of step i: floor((2 i minor + major) / (2 major)).
  long long twoMajor = 2 * major;
  long long num = 2 * i0 * minor + major;
  long long off = num / twoMajor;
  long long rem = num % twoMajor;
  // Solid horizontal runs go as spans.
  if (dashes_.empty() && xMajor && minor == 0) {
    long long x0 = a.x + sMa * i0, x1 = a.x + sMa * (i1 - 1);
    if (x0 > x1) std::swap(x0, x1);
    flush();
    on_.span(a.y, static_cast<int>(x0), static_cast<int>(x1 + 1));
    return;
  }
  for (long long i = i0; i < i1; ++i) {
    long long pMa = ma + sMa * i;
    long long pMi = mi + sMi * off;
    if (xMajor)
      plot(static_cast<int>(pMa), static_cast<int>(pMi));
    else
      plot(static_cast<int>(pMi), static_cast<int>(pMa));
    rem += 2 * minor;
    if (rem >= twoMajor) {
      rem -= twoMajor;
      ++off;
    }
  }
  skip(n - i1);
}

std::vector<std::vector<PointD>> StrokeOutline(const std::vector<std::vector<PointD>>& paths,
                                               const std::vector<bool>& closed,
                                               const StrokeSpec& spec) {
  QPainterPath path;
  for (size_t i = 0; i < paths.size(); ++i) {
    const auto& p = paths[i];
    if (p.empty()) continue;
    path.moveTo(p[0].x, p[0].y);
    for (size_t k = 1; k < p.size(); ++k) path.lineTo(p[k].x, p[k].y);
    if (i < closed.size() && closed[i]) path.closeSubpath();
  }
  QPainterPathStroker st;
  st.setWidth(std::max(spec.width, 1.0));
  switch (spec.caps) {
    case PS_ENDCAP_SQUARE: st.setCapStyle(Qt::SquareCap); break;
    case PS_ENDCAP_FLAT: st.setCapStyle(Qt::FlatCap); break;
    default: st.setCapStyle(Qt::RoundCap); break;
  }
  switch (spec.joins) {
    case PS_JOIN_BEVEL: st.setJoinStyle(Qt::BevelJoin); break;
    case PS_JOIN_MITER: st.setJoinStyle(Qt::MiterJoin); break;
    default: st.setJoinStyle(Qt::RoundJoin); break;
  }
  st.setMiterLimit(10.0);
  st.setCurveThreshold(0.1);
  if (!spec.dashes.empty()) {
    QList<qreal> d;
    for (double v : spec.dashes) d.push_back(std::max(v, 0.01) / std::max(spec.width, 1.0));
    st.setDashPattern(d);
  }
  QPainterPath outline = st.createStroke(path);
  std::vector<std::vector<PointD>> out;
  for (const QPolygonF& poly : outline.toSubpathPolygons()) {
    std::vector<PointD> v;
    v.reserve(poly.size());
    for (const QPointF& q : poly) v.push_back(PointD{q.x(), q.y()});
    out.push_back(std::move(v));
  }
  return out;
}

}  // namespace kovren::gdi

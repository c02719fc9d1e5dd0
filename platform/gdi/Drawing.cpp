#include "platform/gdi/Drawing.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/gdi/Draw_p.h"
#include "platform/gdi/StrokeCache_p.h"

namespace kovren::gdi {

namespace {

constexpr double kEps = 1e-7;
constexpr double kPi = 3.14159265358979323846;

// How the selected pen draws in this DC.
struct PenInfo {
  bool null = true;
  bool cosmetic = true;
  double width = 1;  // device pixels, geometric pens
  bool insideFrame = false;
  UINT caps = PS_ENDCAP_ROUND;
  UINT joins = PS_JOIN_ROUND;
  DashList cosmeticDashes;
  std::vector<double> dashes;
};

PenInfo GetPenInfo(const DeviceContext* dc) {
  PenInfo pi;
  const PenObject* p = dc->s.pen;
  if (!p || p->isNull()) return pi;
  pi.null = false;
  UINT dash = p->dashStyle();
  if (p->extended) {
    if (!p->isGeometric()) {
      pi.cosmeticDashes = CosmeticDashes(dash, p->userStyle);
      return pi;
    }
    pi.cosmetic = false;
    pi.width = std::max(1, dc->lengthToDevice(p->width));
    pi.caps = p->style & PS_ENDCAP_MASK;
    pi.joins = p->style & PS_JOIN_MASK;
    pi.insideFrame = dash == PS_INSIDEFRAME;
    double w = pi.width;
    switch (dash) {
      case PS_DASH: pi.dashes = {3 * w, w}; break;
      case PS_DOT: pi.dashes = {w, w}; break;
      case PS_DASHDOT: pi.dashes = {3 * w, w, w, w}; break;
      case PS_DASHDOTDOT: pi.dashes = {3 * w, w, w, w, w, w}; break;
      case PS_USERSTYLE:
        for (DWORD v : p->userStyle)
          pi.dashes.push_back(double(dc->lengthToDevice(static_cast<int>(std::min<DWORD>(v, 1 << 20)))));
        if (pi.dashes.size() % 2) pi.dashes.push_back(0);
        break;
      default: break;
    }
    return pi;
  }
  int w = p->width == 0 ? 1 : dc->lengthToDevice(p->width);
  if (w <= 1) {
    if (dash != PS_INSIDEFRAME) pi.cosmeticDashes = CosmeticDashes(dash, {});
    return pi;
  }
  pi.cosmetic = false;
  pi.width = w;
  pi.insideFrame = dash == PS_INSIDEFRAME;
  return pi;
}

RECT LogicalBlitRect(const DeviceContext* dc, const RECT& r) {
  return BlitRect(dc->toDevice(r.left, r.top), dc->toDevice(r.right, r.bottom));
}

bool BrushFillPaint(Target& t, Paint* out) {
  return t.dc->brushPaint(t.buf, t.dc->s.brush, t.dc->s.rop2, out);
}

std::vector<POINT> ToDevice(const DeviceContext* dc, const POINT* pts, size_t n) {
  std::vector<POINT> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = dc->toDevice(pts[i].x, pts[i].y);
  return v;
}

std::vector<POINT> RoundPath(const std::vector<PointD>& p) {
  std::vector<POINT> v;
  v.reserve(p.size());
  for (const PointD& q : p) {
    POINT r{static_cast<LONG>(std::lround(q.x)), static_cast<LONG>(std::lround(q.y))};
    if (v.empty() || !(v.back() == r)) v.push_back(r);
  }
  return v;
}

std::vector<FixPt> ToFixPath(const std::vector<PointD>& p) {
  std::vector<FixPt> v(p.size());
  for (size_t i = 0; i < p.size(); ++i) v[i] = ToFix(p[i].x, p[i].y);
  return v;
}

FigureBox GetFigureBox(const DeviceContext* dc, int l, int t, int r, int b, const PenInfo& pi) {
  RECT d = dc->rectToDevice(RECT{l, t, r, b});
  FigureBox f{double(d.left), double(d.top), double(d.right - 1), double(d.bottom - 1),
              d.right <= d.left || d.bottom <= d.top};
  if (!pi.null && !pi.cosmetic && pi.insideFrame) {
    double h = pi.width / 2;
    f.x0 = d.left + h;
    f.y0 = d.top + h;
    f.x1 = d.right - h;
    f.y1 = d.bottom - h;
    // The middle in doubles: device coordinates reach +-2^30.
    if (f.x1 < f.x0) f.x0 = f.x1 = (double(d.left) + d.right) / 2.0;
    if (f.y1 < f.y0) f.y0 = f.y1 = (double(d.top) + d.bottom) / 2.0;
  }
  return f;
}

// Parameter of the ellipse point on the radial at screen angle theta
// (counterclockwise, y up on the screen).
double ParamOf(double a, double b, double theta) {
  return std::atan2(a * std::sin(theta), b * std::cos(theta));
}

int SegmentsFor(double a, double b, double sweep) {
  double perim = kPi * (3 * (a + b) - std::sqrt((3 * a + b) * (a + 3 * b)));
  double len = perim * std::abs(sweep) / (2 * kPi);
  return std::clamp(static_cast<int>(std::ceil(len / 2.0)), 8, 4096);
}

// Points of the ellipse from parameter phi0 over `sweep` radians
// (positive: counterclockwise on the screen), both ends included.
std::vector<PointD> EllipsePoints(double cx, double cy, double a, double b, double phi0,
                                  double sweep) {
  int n = SegmentsFor(a, b, sweep);
  std::vector<PointD> v;
  v.reserve(n + 1);
  for (int i = 0; i <= n; ++i) {
    double phi = phi0 + sweep * i / n;
    v.push_back(PointD{cx + a * std::cos(phi), cy - b * std::sin(phi)});
  }
  return v;
}

// Interior of the ring: with `inclusive` the ring pixels too (the ellipse
// without a pen, on a box one pixel smaller), else only what lies between
// the runs (the part the brush paints under a one-pixel pen).
void FillEllipseRows(Target& t, const std::vector<RingRow>& rows, const Paint& paint,
                     bool inclusive) {
  SpanPainter sp(t.buf, t.clip, paint);
  for (const RingRow& r : rows) {
    int lo = std::min(r.l0, r.r0), hi = std::max(r.l1, r.r1);
    if (lo > hi) continue;
    if (inclusive) {
      sp.span(r.y, lo, hi + 1);
    } else if (r.l0 <= r.l1 && r.r0 <= r.r1 && r.l1 + 1 < r.r0) {
      sp.span(r.y, r.l1 + 1, r.r0);
    }
  }
}

void StrokeEllipseRows(Target& t, const std::vector<RingRow>& rows, const Paint& paint) {
  SpanPainter sp(t.buf, t.clip, paint);
  for (const RingRow& r : rows) {
    bool left = r.l0 <= r.l1, right = r.r0 <= r.r1;
    if (left && right && r.l1 + 1 >= r.r0) {
      sp.span(r.y, r.l0, r.r1 + 1);
      continue;
    }
    if (left) sp.span(r.y, r.l0, r.l1 + 1);
    if (right) sp.span(r.y, r.r0, r.r1 + 1);
  }
}

void StrokeClosedD(Target& t, const PenInfo& pi, const std::vector<PointD>& path) {
  if (pi.null) return;
  if (pi.cosmetic) {
    std::vector<POINT> r = RoundPath(path);
    if (r.size() > 1 && r.front() == r.back()) r.pop_back();
    StrokePaths(t, {r}, {true});
  } else {
    StrokePathsD(t, {path}, {true});
  }
}

// The one-pixel border of a device rectangle (non-empty).
Region FrameRegion(const RECT& d) {
  return Region::Combine(Region::FromRect(d.left, d.top, d.right, d.bottom),
                         Region::FromRect(d.left + 1, d.top + 1, d.right - 1, d.bottom - 1),
                         RGN_DIFF);
}

void FillPathD(Target& t, const std::vector<PointD>& path, int mode) {
  Paint paint;
  if (!BrushFillPaint(t, &paint)) return;
  PolygonScanner& sc = ScratchScanner();
  std::vector<FixPt> f = ToFixPath(path);
  sc.addPolygon(f.data(), f.size());
  FillScanned(t, sc, mode, paint);
}

}  // namespace

std::vector<RingRow> EllipseRingRows(const FigureBox& f) {
  double cx = (f.x0 + f.x1) / 2, cy = (f.y0 + f.y1) / 2;
  double a = (f.x1 - f.x0) / 2, b = (f.y1 - f.y0) / 2;
  int yTop = static_cast<int>(std::floor(cy - b + 0.5 - kEps));
  int yBot = static_cast<int>(std::ceil(cy + b - 0.5 + kEps));
  if (yBot < yTop) return {};
  std::vector<RingRow> rows(size_t(yBot - yTop + 1));
  for (size_t i = 0; i < rows.size(); ++i) rows[i].y = yTop + static_cast<int>(i);
  auto add = [&](int x, int y) {
    if (y < yTop || y > yBot) return;
    RingRow& r = rows[size_t(y - yTop)];
    if (x <= cx + kEps) {
      r.l0 = std::min(r.l0, x);
      r.l1 = std::max(r.l1, x);
    } else {
      r.r0 = std::min(r.r0, x);
      r.r1 = std::max(r.r1, x);
    }
  };
  auto half = [](double r, double d) {  // half chord of a circle-like profile
    if (r <= 0) return 0.0;
    double t = d / r;
    return std::sqrt(std::max(0.0, 1 - t * t));
  };
  // Columns: top and bottom of the curve.
  int xa = static_cast<int>(std::ceil(cx - a - kEps)), xb = static_cast<int>(std::floor(cx + a + kEps));
  for (int x = xa; x <= xb; ++x) {
    double hy = b * half(a, x - cx);
    add(x, static_cast<int>(std::floor(cy - hy + 0.5 - kEps)));
    add(x, static_cast<int>(std::ceil(cy + hy - 0.5 + kEps)));
  }
  // Rows: left and right of the curve.
  int ya = static_cast<int>(std::ceil(cy - b - kEps)), yb = static_cast<int>(std::floor(cy + b + kEps));
  for (int y = ya; y <= yb; ++y) {
    double hx = a * half(b, y - cy);
    add(static_cast<int>(std::floor(cx - hx + 0.5 - kEps)), y);
    add(static_cast<int>(std::ceil(cx + hx - 0.5 + kEps)), y);
  }
  return rows;
}

void FillScanned(Target& t, PolygonScanner& sc, int fillMode, const Paint& paint) {
  SpanPainter sp(t.buf, t.clip, paint);
  const RECT& b = t.clip.bounds();
  bool prefetch = t.buf.bpp == 32;
  sc.scan(fillMode, b.top, b.bottom, [&](int y, int x0, int x1) {
    // Rows of a bitmap are far apart in memory: ask for the row after next
    // while this one is painted (polygon spans change little from row to row).
    if (prefetch && y + 2 < t.buf.height && x0 < x1 && x0 >= 0 && x1 <= t.buf.width) {
      const uint8_t* r = t.buf.row(y + 2);
      for (int x = x0; x < x1; x += 16) __builtin_prefetch(r + size_t(x) * 4, 1);
      __builtin_prefetch(r + size_t(x1 - 1) * 4, 1);
    }
    sp.span(y, x0, x1);
  });
}

void FillDeviceRect(Target& t, const RECT& r, const Paint& paint) {
  SpanPainter sp(t.buf, t.clip, paint);
  int y0 = std::max(r.top, t.clip.bounds().top);
  int y1 = std::min(r.bottom, t.clip.bounds().bottom);
  for (int y = y0; y < y1; ++y) sp.span(y, r.left, r.right);
}

void FillRegionSpans(Target& t, const Region& rgn, const Paint& paint) {
  SpanPainter sp(t.buf, t.clip, paint);
  const RECT& cb = t.clip.bounds();
  for (const Region::Band& band : rgn.bands()) {
    int y0 = std::max(band.top, cb.top);
    int y1 = std::min(band.bottom, cb.bottom);
    for (int y = y0; y < y1; ++y)
      for (uint32_t i = 0; i < band.count; ++i) {
        const Region::Span& s = rgn.spans()[band.first + i];
        sp.span(y, s.x0, s.x1);
      }
  }
}

namespace {

// Draws one-pixel lines with the DC's pen: `lines(liner)` calls liner.line
// for each segment.
template <class Lines>
void StrokeCosmetic(Target& t, const PenInfo& pi, const Paint& on, Lines&& lines) {
  SpanPainter onP(t.buf, t.clip, on);
  Paint gap;
  gap.rop2 = t.dc->s.rop2;
  gap.pixel = t.dc->devicePixel(t.buf, t.dc->s.bkColor);
  SpanPainter gapP(t.buf, t.clip, gap);
  bool opaqueGaps = t.dc->s.bkMode == OPAQUE && !pi.cosmeticDashes.empty();
  CosmeticLiner liner(onP, opaqueGaps ? &gapP : nullptr, pi.cosmeticDashes, t.clip.bounds());
  lines(liner);
}

}  // namespace

void StrokePaths(Target& t, const std::vector<std::vector<POINT>>& paths,
                 const std::vector<bool>& closed) {
  PenInfo pi = GetPenInfo(t.dc);
  if (pi.null) return;
  Paint on;
  if (!t.dc->penPaint(t.buf, t.dc->s.rop2, &on)) return;
  if (!pi.cosmetic) {
    std::vector<std::vector<PointD>> dp;
    for (const auto& p : paths) {
      std::vector<PointD> v;
      for (const POINT& q : p) v.push_back(PointD{double(q.x), double(q.y)});
      dp.push_back(std::move(v));
    }
    StrokePathsD(t, dp, closed);
    return;
  }
  StrokeCosmetic(t, pi, on, [&](CosmeticLiner& liner) {
    for (size_t i = 0; i < paths.size(); ++i) {
      const auto& p = paths[i];
      if (p.empty()) continue;
      for (size_t k = 0; k + 1 < p.size(); ++k) liner.line(p[k], p[k + 1]);
      if (i < closed.size() && closed[i] && p.size() > 2) liner.line(p.back(), p.front());
    }
  });
}

void StrokeSegment(Target& t, POINT a, POINT b) {
  PenInfo pi = GetPenInfo(t.dc);
  if (pi.null) return;
  if (!pi.cosmetic) {
    StrokePaths(t, {{a, b}}, {false});
    return;
  }
  Paint on;
  if (!t.dc->penPaint(t.buf, t.dc->s.rop2, &on)) return;
  StrokeCosmetic(t, pi, on, [&](CosmeticLiner& liner) { liner.line(a, b); });
}

void StrokePathsD(Target& t, const std::vector<std::vector<PointD>>& paths,
                  const std::vector<bool>& closed) {
  PenInfo pi = GetPenInfo(t.dc);
  if (pi.null) return;
  Paint on;
  if (!t.dc->penPaint(t.buf, t.dc->s.rop2, &on)) return;
  if (pi.cosmetic) {
    std::vector<std::vector<POINT>> ip;
    for (const auto& p : paths) ip.push_back(RoundPath(p));
    StrokePaths(t, ip, closed);
    return;
  }
  StrokeSpec spec;
  spec.width = pi.width;
  spec.caps = pi.caps;
  spec.joins = pi.joins;
  spec.dashes = pi.dashes;
  if (PaintRememberedStroke(t, paths, closed, spec, on)) return;
  PolygonScanner& sc = ScratchScanner();
  for (const auto& poly : StrokeOutline(paths, closed, spec)) {
    std::vector<FixPt> f = ToFixPath(poly);
    sc.addPolygon(f.data(), f.size());
  }
  FillScanned(t, sc, WINDING, on);
}

Region RegionToDevice(const DeviceContext* dc, const Region& r) {
  if (dc->isIdentity()) return r;
  if (dc->s.winExt.cx == dc->s.vpExt.cx && dc->s.winExt.cy == dc->s.vpExt.cy) {
    Region o = r;
    o.offset(dc->s.vpOrg.x - dc->s.winOrg.x, dc->s.vpOrg.y - dc->s.winOrg.y);
    return o;
  }
  std::vector<RECT> rects = r.rects();
  for (RECT& q : rects) q = dc->rectToDevice(q);
  return Region::FromRects(rects);
}

bool BrushHandlePaint(DeviceContext* dc, const PixelBuffer& b, HBRUSH brush, int rop2,
                      Paint* out) {
  auto v = reinterpret_cast<uintptr_t>(brush);
  if (v >= 1 && v <= 31) {
    out->rop2 = rop2;
    out->patterned = false;
    out->pixel = RgbToPixel(b, SwapRB(SysColorValue(static_cast<int>(v - 1))));
    return true;
  }
  auto* br = As<BrushObject>(brush, OBJ_BRUSH);
  if (!br) return false;
  return dc->brushPaint(b, br, rop2, out);
}

}  // namespace kovren::gdi

using namespace kovren::gdi;

// --- lines ---------------------------------------------------------------------

BOOL LineTo(HDC h, int x, int y) {
  DeviceContext* dc = DcFromHandle(h);
  if (!dc) return FALSE;
  POINT a = dc->toDevice(dc->s.curPos.x, dc->s.curPos.y);
  POINT b = dc->toDevice(x, y);
  dc->s.curPos = POINT{x, y};
  Target t(dc);
  if (t.ok()) StrokeSegment(t, a, b);
  return TRUE;
}

BOOL Polyline(HDC h, const POINT* pts, int count) {
  DeviceContext* dc = DcFromHandle(h);
  if (!dc || !pts || count < 2) return FALSE;
  Target t(dc);
  if (t.ok()) StrokePaths(t, {ToDevice(dc, pts, size_t(count))}, {false});
  return TRUE;
}

BOOL PolylineTo(HDC h, const POINT* pts, DWORD count) {
  DeviceContext* dc = DcFromHandle(h);
  if (!dc || !pts || count == 0) return FALSE;
  std::vector<POINT> v;
  v.reserve(count + 1);
  v.push_back(dc->toDevice(dc->s.curPos.x, dc->s.curPos.y));
  for (DWORD i = 0; i < count; ++i) v.push_back(dc->toDevice(pts[i].x, pts[i].y));
  dc->s.curPos = pts[count - 1];
  Target t(dc);
  if (t.ok()) StrokePaths(t, {v}, {false});
  return TRUE;
}

BOOL PolyPolyline(HDC h, const POINT* pts, const DWORD* counts, DWORD polylines) {
  DeviceContext* dc = DcFromHandle(h);
  if (!dc || !pts || !counts) return FALSE;
  std::vector<std::vector<POINT>> paths;
  std::vector<bool> closed;
  size_t k = 0;
  for (DWORD i = 0; i < polylines; ++i) {
    if (counts[i] < 2) return FALSE;
    paths.push_back(ToDevice(dc, pts + k, counts[i]));
    closed.push_back(false);
    k += counts[i];
  }
  Target t(dc);
  if (t.ok()) StrokePaths(t, paths, closed);
  return TRUE;
}

// --- filled shapes ---------------------------------------------------------------

BOOL PolyPolygon(HDC h, const POINT* pts, const int* counts, int polygons) {
  DeviceContext* dc = DcFromHandle(h);
  if (!dc || !pts || !counts || polygons <= 0) return FALSE;
  for (int i = 0; i < polygons; ++i)
    if (counts[i] < 2) return FALSE;
  // Reused per thread: polygons are drawn by the ten thousand per frame.
  thread_local std::vector<std::vector<POINT>> paths;
  paths.resize(size_t(polygons));
  size_t k = 0;
  for (int i = 0; i < polygons; ++i) {
    auto& v = paths[size_t(i)];
    v.resize(size_t(counts[i]));
    if (dc->isIdentity())
      std::copy(pts + k, pts + k + counts[i], v.begin());
    else
      for (int j = 0; j < counts[i]; ++j) v[size_t(j)] = dc->toDevice(pts[k + j].x, pts[k + j].y);
    k += size_t(counts[i]);
  }
  Target t(dc);
  if (!t.ok()) return TRUE;
  Paint paint;
  if (BrushFillPaint(t, &paint)) {
    PolygonScanner& sc = ScratchScanner();
    for (const auto& p : paths) sc.addPolygon(p.data(), p.size());
    FillScanned(t, sc, dc->s.polyFillMode, paint);
  }
  thread_local std::vector<bool> closed;
  closed.assign(paths.size(), true);
  StrokePaths(t, paths, closed);
  return TRUE;
}

BOOL Polygon(HDC h, const POINT* pts, int count) {
  if (count < 2) return FALSE;
  return PolyPolygon(h, pts, &count, 1);
}

BOOL Rectangle(HDC h, int left, int top, int right, int bottom) {
  DeviceContext* dc = DcFromHandle(h);
  if (!dc) return FALSE;
  Target t(dc);
  if (!t.ok()) return TRUE;
  PenInfo pi = GetPenInfo(dc);
  FigureBox f = GetFigureBox(dc, left, top, right, bottom, pi);
  if (f.empty) return TRUE;
  Paint paint;
  if (BrushFillPaint(t, &paint)) {
    if (pi.insideFrame && !pi.cosmetic) {
      FillPathD(t, {{f.x0, f.y0}, {f.x1, f.y0}, {f.x1, f.y1}, {f.x0, f.y1}}, ALTERNATE);
    } else {
      FillDeviceRect(t, RECT{LONG(f.x0), LONG(f.y0), LONG(f.x1), LONG(f.y1)}, paint);
    }
  }
  if (pi.null) return TRUE;
  if (pi.cosmetic) {
    RECT d = dc->rectToDevice(RECT{left, top, right, bottom});
    // Device coordinates reach +-2^30: their difference needs 64 bits.
    if (int64_t(d.right) - d.left <= 2 || int64_t(d.bottom) - d.top <= 2) {
      // Too thin for a hollow frame: every pixel once.
      Paint on;
      if (dc->penPaint(t.buf, dc->s.rop2, &on)) FillDeviceRect(t, d, on);
      return TRUE;
    }
    LONG l = d.left, tp = d.top, r = d.right - 1, b = d.bottom - 1;
    StrokePaths(t, {{{l, tp}, {r, tp}, {r, b}, {l, b}}}, {true});
  } else {
    StrokePathsD(t, {{{f.x0, f.y0}, {f.x1, f.y0}, {f.x1, f.y1}, {f.x0, f.y1}}}, {true});
  }
  return TRUE;
}

BOOL Ellipse(HDC h, int left, int top, int right, int bottom) {
  DeviceContext* dc = DcFromHandle(h);
  if (!dc) return FALSE;
  Target t(dc);
  if (!t.ok()) return TRUE;
  PenInfo pi = GetPenInfo(dc);
  FigureBox f = GetFigureBox(dc, left, top, right, bottom, pi);
  if (f.empty) return TRUE;
  Paint paint;
  bool fill = BrushFillPaint(t, &paint);
  if (pi.null) {
    // Without a pen the figure is one pixel smaller, as for Rectangle.
    FigureBox g = f;
    g.x1 -= 1;
    g.y1 -= 1;
    if (fill && g.x1 >= g.x0 && g.y1 >= g.y0) FillEllipseRows(t, EllipseRingRows(g), paint, true);
    return TRUE;
  }
  if (pi.cosmetic && pi.cosmeticDashes.empty()) {
    std::vector<RingRow> rows = EllipseRingRows(f);
    if (fill) FillEllipseRows(t, rows, paint, false);
    Paint on;
    if (dc->penPaint(t.buf, dc->s.rop2, &on)) StrokeEllipseRows(t, rows, on);
    return TRUE;
  }
  if (fill) FillEllipseRows(t, EllipseRingRows(f), paint, !pi.cosmetic);
  double cx = (f.x0 + f.x1) / 2, cy = (f.y0 + f.y1) / 2;
  double a = (f.x1 - f.x0) / 2, b = (f.y1 - f.y0) / 2;
  std::vector<PointD> path = EllipsePoints(cx, cy, a, b, 0, 2 * kPi);
  path.pop_back();
  StrokeClosedD(t, pi, path);
  return TRUE;
}

BOOL RoundRect(HDC h, int left, int top, int right, int bottom, int width, int height) {
  DeviceContext* dc = DcFromHandle(h);
  if (!dc) return FALSE;
  Target t(dc);
  if (!t.ok()) return TRUE;
  PenInfo pi = GetPenInfo(dc);
  FigureBox f = GetFigureBox(dc, left, top, right, bottom, pi);
  if (f.empty) return TRUE;
  double rx = std::min(std::abs(width * dc->scaleX()) / 2, (f.x1 - f.x0) / 2);
  double ry = std::min(std::abs(height * dc->scaleY()) / 2, (f.y1 - f.y0) / 2);
  std::vector<PointD> path;
  auto corner = [&](double cx, double cy, double phi0) {
    std::vector<PointD> q = EllipsePoints(cx, cy, rx, ry, phi0, kPi / 2);
    path.insert(path.end(), q.begin(), q.end());
  };
  corner(f.x1 - rx, f.y0 + ry, 0);          // top right
  corner(f.x0 + rx, f.y0 + ry, kPi / 2);    // top left
  corner(f.x0 + rx, f.y1 - ry, kPi);        // bottom left
  corner(f.x1 - rx, f.y1 - ry, 3 * kPi / 2);  // bottom right
  FillPathD(t, path, ALTERNATE);
  StrokeClosedD(t, pi, path);
  return TRUE;
}

namespace {

enum class ArcKind { Arc, Chord, Pie };

BOOL DrawArc(HDC h, int left, int top, int right, int bottom, int xs, int ys, int xe, int ye,
             ArcKind kind, bool moveCurrent) {
  DeviceContext* dc = DcFromHandle(h);
  if (!dc) return FALSE;
  PenInfo pi = GetPenInfo(dc);
  FigureBox f = GetFigureBox(dc, left, top, right, bottom, pi);
  double cx = (f.x0 + f.x1) / 2, cy = (f.y0 + f.y1) / 2;
  double a = (f.x1 - f.x0) / 2, b = (f.y1 - f.y0) / 2;
  POINT s = dc->toDevice(xs, ys);
  POINT e = dc->toDevice(xe, ye);
  double ts = std::atan2(-(s.y - cy), s.x - cx);
  double te = std::atan2(-(e.y - cy), e.x - cx);
  double ps = ParamOf(a, b, ts), pe = ParamOf(a, b, te);
  bool ccw = dc->s.arcDirection == AD_COUNTERCLOCKWISE;
  double sweep = ccw ? pe - ps : ps - pe;
  while (sweep <= kEps) sweep += 2 * kPi;  // equal radials: the whole ellipse
  std::vector<PointD> path = EllipsePoints(cx, cy, a, b, ps, ccw ? sweep : -sweep);
  Target t(dc);
  if (moveCurrent) {
    POINT cur = dc->toDevice(dc->s.curPos.x, dc->s.curPos.y);
    if (t.ok() && !f.empty)
      StrokePathsD(t, {{PointD{double(cur.x), double(cur.y)}, path.front()}}, {false});
    PointD end = path.back();
    dc->s.curPos = dc->toLogical(static_cast<int>(std::lround(end.x)), static_cast<int>(std::lround(end.y)));
  }
  if (!t.ok() || f.empty) return TRUE;
  if (kind == ArcKind::Arc) {
    StrokePathsD(t, {path}, {false});
    return TRUE;
  }
  if (kind == ArcKind::Pie) path.push_back(PointD{cx, cy});
  FillPathD(t, path, ALTERNATE);
  StrokeClosedD(t, pi, path);
  return TRUE;
}

// Points of cubic Béziers in device space: start, then three per curve.
std::vector<PointD> FlattenBeziers(const std::vector<PointD>& c) {
  std::vector<PointD> out;
  if (c.empty()) return out;
  out.push_back(c[0]);
  for (size_t i = 0; i + 3 < c.size(); i += 3) {
    const PointD &p0 = c[i], &p1 = c[i + 1], &p2 = c[i + 2], &p3 = c[i + 3];
    double len = std::hypot(p1.x - p0.x, p1.y - p0.y) + std::hypot(p2.x - p1.x, p2.y - p1.y) +
                 std::hypot(p3.x - p2.x, p3.y - p2.y);
    int n = std::clamp(static_cast<int>(std::ceil(len / 3.0)), 1, 1024);
    for (int k = 1; k <= n; ++k) {
      double u = double(k) / n, v = 1 - u;
      double b0 = v * v * v, b1 = 3 * v * v * u, b2 = 3 * v * u * u, b3 = u * u * u;
      out.push_back(PointD{b0 * p0.x + b1 * p1.x + b2 * p2.x + b3 * p3.x,
                           b0 * p0.y + b1 * p1.y + b2 * p2.y + b3 * p3.y});
    }
  }
  return out;
}

}  // namespace

BOOL Arc(HDC h, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  return DrawArc(h, l, t, r, b, xs, ys, xe, ye, ArcKind::Arc, false);
}
BOOL ArcTo(HDC h, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  return DrawArc(h, l, t, r, b, xs, ys, xe, ye, ArcKind::Arc, true);
}
BOOL Chord(HDC h, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  return DrawArc(h, l, t, r, b, xs, ys, xe, ye, ArcKind::Chord, false);
}
BOOL Pie(HDC h, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  return DrawArc(h, l, t, r, b, xs, ys, xe, ye, ArcKind::Pie, false);
}

BOOL PolyBezier(HDC h, const POINT* pts, DWORD count) {
  DeviceContext* dc = DcFromHandle(h);
  if (!dc || !pts || count < 4 || (count - 1) % 3 != 0) return FALSE;
  std::vector<PointD> c;
  for (DWORD i = 0; i < count; ++i) {
    POINT d = dc->toDevice(pts[i].x, pts[i].y);
    c.push_back(PointD{double(d.x), double(d.y)});
  }
  Target t(dc);
  if (t.ok()) StrokePathsD(t, {FlattenBeziers(c)}, {false});
  return TRUE;
}

BOOL PolyBezierTo(HDC h, const POINT* pts, DWORD count) {
  DeviceContext* dc = DcFromHandle(h);
  if (!dc || !pts || count < 3 || count % 3 != 0) return FALSE;
  std::vector<PointD> c;
  POINT cur = dc->toDevice(dc->s.curPos.x, dc->s.curPos.y);
  c.push_back(PointD{double(cur.x), double(cur.y)});
  for (DWORD i = 0; i < count; ++i) {
    POINT d = dc->toDevice(pts[i].x, pts[i].y);
    c.push_back(PointD{double(d.x), double(d.y)});
  }
  dc->s.curPos = pts[count - 1];
  Target t(dc);
  if (t.ok()) StrokePathsD(t, {FlattenBeziers(c)}, {false});
  return TRUE;
}

// --- rectangle fills -------------------------------------------------------------

int FillRect(HDC h, const RECT* r, HBRUSH brush) {
  DeviceContext* dc = DcFromHandle(h);
  if (!dc || !r) return FALSE;
  Target t(dc);
  Paint paint;
  if (!BrushHandlePaint(dc, t.buf, brush, R2_COPYPEN, &paint)) return FALSE;
  if (t.ok()) FillDeviceRect(t, LogicalBlitRect(dc, *r), paint);
  return TRUE;
}

int FrameRect(HDC h, const RECT* r, HBRUSH brush) {
  DeviceContext* dc = DcFromHandle(h);
  if (!dc || !r) return FALSE;
  Target t(dc);
  Paint paint;
  if (!BrushHandlePaint(dc, t.buf, brush, R2_COPYPEN, &paint)) return FALSE;
  if (!t.ok()) return TRUE;
  RECT d = dc->rectToDevice(*r);
  if (d.right <= d.left || d.bottom <= d.top) return TRUE;
  FillRegionSpans(t, FrameRegion(d), paint);
  return TRUE;
}

BOOL InvertRect(HDC h, const RECT* r) {
  DeviceContext* dc = DcFromHandle(h);
  if (!dc || !r) return FALSE;
  Target t(dc);
  if (!t.ok()) return TRUE;
  Paint inv;
  inv.rop2 = R2_NOT;
  FillDeviceRect(t, LogicalBlitRect(dc, *r), inv);
  return TRUE;
}

BOOL DrawFocusRect(HDC h, const RECT* r) {
  DeviceContext* dc = DcFromHandle(h);
  if (!dc || !r) return FALSE;
  Target t(dc);
  if (!t.ok()) return TRUE;
  RECT d = dc->rectToDevice(*r);
  if (d.right <= d.left || d.bottom <= d.top) return TRUE;
  // Every other pixel of the frame, inverted.
  Paint dots;
  dots.rop2 = R2_XORPEN;
  dots.patterned = true;
  dots.patW = dots.patH = 2;
  dots.pat = {0x00FFFFFFu, 0, 0, 0x00FFFFFFu};
  FillRegionSpans(t, FrameRegion(d), dots);
  return TRUE;
}

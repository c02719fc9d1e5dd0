#include "platform/zeza/Renderer_p.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <numbers>

#include "platform/gdi/Gdi.h"
#include "platform/zeza/Symbols_p.h"

namespace kovren::zeza::detail {

namespace {

// std::lround without the library call (the clipping and symbol code
// rounds several times a point): halves away from zero, the same result
// for every finite value in range.
inline long RoundHalfAway(double v) {
  if (!(std::fabs(v) < 4.0e18)) return std::lround(v);
  const double t = std::trunc(v);
  const double f = v - t;  // exact
  long r = static_cast<long>(t);
  if (f >= 0.5) ++r;
  else if (f <= -0.5) --r;
  return r;
}

using namespace s52;

constexpr double kDegToRad = std::numbers::pi / 180.0;
constexpr int32_t kUnitsPerDegree = 11930465;  // normalised units, rounded

// Digit strokes on a 4 x 6 grid, y up; strokes separated by a negative x.
const std::vector<std::vector<float>>& DigitStrokes(int d) {
  static const std::vector<std::vector<float>> kDigits[10] = {
      {{1, 0, 3, 0, 4, 1, 4, 5, 3, 6, 1, 6, 0, 5, 0, 1, 1, 0}},
      {{1, 5, 2, 6, 2, 0}},
      {{0, 5, 1, 6, 3, 6, 4, 5, 4, 4, 0, 0, 4, 0}},
      {{0, 5, 1, 6, 3, 6, 4, 5, 4, 4, 3, 3, 1.5f, 3}, {3, 3, 4, 2, 4, 1, 3, 0, 1, 0, 0, 1}},
      {{3, 0, 3, 6, 0, 2, 4, 2}},
      {{4, 6, 0, 6, 0, 3.2f, 3, 3.6f, 4, 2.6f, 4, 1, 3, 0, 1, 0, 0, 1}},
      {{3.5f, 6, 1.5f, 6, 0, 4, 0, 1, 1, 0, 3, 0, 4, 1, 4, 2.5f, 3, 3.5f, 1, 3.5f, 0, 2.5f}},
      {{0, 6, 4, 6, 1.5f, 0}},
      {{1, 3, 0, 4, 0, 5, 1, 6, 3, 6, 4, 5, 4, 4, 3, 3, 1, 3, 0, 2, 0, 1, 1, 0, 3, 0, 4, 1, 4, 2,
        3, 3}},
      {{0.5f, 0, 2.5f, 0, 4, 2, 4, 5, 3, 6, 1, 6, 0, 5, 0, 3.5f, 1, 2.5f, 3, 2.5f, 4, 3.5f}},
  };
  return kDigits[std::clamp(d, 0, 9)];
}

uint32_t PenKey(uint16_t colour, uint8_t width, uint8_t style) {
  return (static_cast<uint32_t>(colour) << 16) | (static_cast<uint32_t>(width) << 8) | style;
}

bool Meets(const RECT& a, const RECT& b) {
  return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

// Signed area of a logical ring (y up): positive counterclockwise.
double SignedArea(const POINT* p, size_t n) {
  double s = 0;
  for (size_t i = 0, j = n - 1; i < n; j = i++)
    s += static_cast<double>(p[j].x) * p[i].y - static_cast<double>(p[i].x) * p[j].y;
  return s / 2;
}

// Points along a polyline every `step` pixels: position and unit direction.
template <class F>
void Walk(const POINT* p, size_t n, double step, double offset, F&& visit) {
  double carry = offset;
  for (size_t i = 0; i + 1 < n; ++i) {
    double x0 = p[i].x, y0 = p[i].y, dx = p[i + 1].x - x0, dy = p[i + 1].y - y0;
    double len = std::hypot(dx, dy);
    if (len <= 0) continue;
    double ux = dx / len, uy = dy / len;
    double s = carry;
    while (s <= len) {
      visit(x0 + ux * s, y0 + uy * s, ux, uy);
      s += step;
    }
    carry = s - len;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Clipping
// ---------------------------------------------------------------------------

void ClipPolygon(const POINT* pts, size_t n, const RECT& r, std::vector<POINT>& out) {
  out.assign(pts, pts + n);
  std::vector<POINT> next;
  auto pass = [&](auto inside, auto cross) {
    next.clear();
    size_t m = out.size();
    for (size_t i = 0; i < m; ++i) {
      const POINT& a = out[(i + m - 1) % m];
      const POINT& b = out[i];
      bool ia = inside(a), ib = inside(b);
      if (ib) {
        if (!ia) next.push_back(cross(a, b));
        next.push_back(b);
      } else if (ia) {
        next.push_back(cross(a, b));
      }
    }
    out.swap(next);
  };
  auto atX = [](const POINT& a, const POINT& b, LONG x) {
    double t = (static_cast<double>(x) - a.x) / (static_cast<double>(b.x) - a.x);
    return POINT{x, static_cast<LONG>(RoundHalfAway(a.y + t * (static_cast<double>(b.y) - a.y)))};
  };
  auto atY = [](const POINT& a, const POINT& b, LONG y) {
    double t = (static_cast<double>(y) - a.y) / (static_cast<double>(b.y) - a.y);
    return POINT{static_cast<LONG>(RoundHalfAway(a.x + t * (static_cast<double>(b.x) - a.x))), y};
  };
  pass([&](const POINT& p) { return p.x >= r.left; },
       [&](const POINT& a, const POINT& b) { return atX(a, b, r.left); });
  if (out.empty()) return;
  pass([&](const POINT& p) { return p.x <= r.right; },
       [&](const POINT& a, const POINT& b) { return atX(a, b, r.right); });
  if (out.empty()) return;
  pass([&](const POINT& p) { return p.y >= r.top; },
       [&](const POINT& a, const POINT& b) { return atY(a, b, r.top); });
  if (out.empty()) return;
  pass([&](const POINT& p) { return p.y <= r.bottom; },
       [&](const POINT& a, const POINT& b) { return atY(a, b, r.bottom); });
}

void ClipPolyline(const POINT* pts, size_t n, const RECT& r, std::vector<POINT>& out,
                  std::vector<int>& counts) {
  int open = 0;  // points in the piece being built
  auto finish = [&] {
    if (open >= 2)
      counts.push_back(open);
    else if (open == 1)
      out.pop_back();
    open = 0;
  };
  for (size_t i = 0; i + 1 < n; ++i) {
    // Liang-Barsky on segment i.
    double x0 = pts[i].x, y0 = pts[i].y, x1 = pts[i + 1].x, y1 = pts[i + 1].y;
    double dx = x1 - x0, dy = y1 - y0, t0 = 0, t1 = 1;
    bool visible = true;
    auto edge = [&](double p, double q) {
      if (p == 0) {
        if (q < 0) visible = false;
        return;
      }
      double t = q / p;
      if (p < 0) {
        if (t > t1) visible = false;
        else if (t > t0) t0 = t;
      } else {
        if (t < t0) visible = false;
        else if (t < t1) t1 = t;
      }
    };
    edge(-dx, x0 - r.left);
    if (visible) edge(dx, r.right - x0);
    if (visible) edge(-dy, y0 - r.top);
    if (visible) edge(dy, r.bottom - y0);
    if (!visible) {
      finish();
      continue;
    }
    POINT a{static_cast<LONG>(RoundHalfAway(x0 + t0 * dx)), static_cast<LONG>(RoundHalfAway(y0 + t0 * dy))};
    POINT b{static_cast<LONG>(RoundHalfAway(x0 + t1 * dx)), static_cast<LONG>(RoundHalfAway(y0 + t1 * dy))};
    if (open > 0 && t0 == 0) {
      out.push_back(b);
      ++open;
    } else {
      finish();
      out.push_back(a);
      out.push_back(b);
      open = 2;
    }
    if (t1 < 1) finish();
  }
  finish();
}

// ---------------------------------------------------------------------------
// FrameTransform
// ---------------------------------------------------------------------------

FrameTransform::FrameTransform(const TGeoProjectionInit& init, double rotationRad,
                               const RECT& viewRect)
    : init_(init), mercator_(init), rotation_(rotationRad) {
  cos_ = std::cos(rotationRad);
  sin_ = std::sin(rotationRad);
  if (rotationRad == 0) cos_ = 1, sin_ = 0;
  // The view's geographic bounds from its corners and edge midpoints.
  double xs[3] = {static_cast<double>(viewRect.left), (viewRect.left + viewRect.right) / 2.0,
                  static_cast<double>(viewRect.right)};
  double ys[3] = {static_cast<double>(viewRect.top), (viewRect.top + viewRect.bottom) / 2.0,
                  static_cast<double>(viewRect.bottom)};
  int64_t w = INT64_MAX, e = INT64_MIN, s = INT64_MAX, n = INT64_MIN;
  for (double x : xs)
    for (double y : ys) {
      GeoPoint g = Unproject(x, y);
      // Longitudes relative to the centre, so a view across 180 degrees
      // stays one range.
      int64_t dl = static_cast<int32_t>(static_cast<uint32_t>(g.x) - static_cast<uint32_t>(init.centre.x));
      w = std::min(w, dl);
      e = std::max(e, dl);
      s = std::min<int64_t>(s, g.y);
      n = std::max<int64_t>(n, g.y);
    }
  viewBounds_.west = static_cast<int32_t>(static_cast<uint32_t>(init.centre.x) + static_cast<uint32_t>(w));
  viewBounds_.east = static_cast<int32_t>(static_cast<uint32_t>(init.centre.x) + static_cast<uint32_t>(e));
  viewBounds_.south = static_cast<int32_t>(s);
  viewBounds_.north = static_cast<int32_t>(n);
  int64_t lo = std::max<int64_t>(s - kUnitsPerDegree, -0x40000000LL);
  int64_t hi = std::min<int64_t>(n + kUnitsPerDegree, 0x40000000LL);
  lat_ = FastLatitude(mercator_, static_cast<int32_t>(lo), static_cast<int32_t>(hi));
}

void FrameTransform::Direction(double bearingDeg, double* dx, double* dy) const {
  double b = bearingDeg * kDegToRad;
  double mx = std::sin(b), my = std::cos(b);
  *dx = mx * cos_ - my * sin_;
  *dy = mx * sin_ + my * cos_;
}

// ---------------------------------------------------------------------------
// Renderer
// ---------------------------------------------------------------------------

Renderer::Renderer(HDC dc, const FrameTransform& frame, const RECT& clip, const ColourSet& colours,
                   int32_t pixelsPerMetre, const DisplaySettings& settings)
    : dc_(dc), frame_(frame), clip_(clip), colours_(colours), settings_(settings) {
  pxPerMm_ = std::max(1, pixelsPerMetre) / 1000.0;
  constexpr LONG kMargin = 64;
  clipWide_ = RECT{clip.left - kMargin, clip.top - kMargin, clip.right + kMargin, clip.bottom + kMargin};
  // Outlines are simplified to half a pixel: the level whose tolerance
  // (2^level normalised units, 9.3 mm of latitude each) stays below it.
  constexpr double kMetresPerUnit = 6378137.0 * 3.14159265358979 / 2147483648.0;
  double unitsPerPixel = frame.init().scale / std::max(1, frame.init().pixelsPerMetreY) / kMetresPerUnit;
  simplifyLevel_ = 0;
  while (simplifyLevel_ < 30 && std::ldexp(1.0, simplifyLevel_ + 1) <= 0.5 * unitsPerPixel)
    ++simplifyLevel_;
  savedDc_ = SaveDC(dc_);
  SetBkMode(dc_, TRANSPARENT);
  SetPolyFillMode(dc_, ALTERNATE);
  SetROP2(dc_, R2_COPYPEN);
}

Renderer::~Renderer() {
  if (savedDc_) RestoreDC(dc_, savedDc_);
  for (auto& [k, p] : pens_) DeleteObject(p);
  for (auto& [k, b] : brushes_) DeleteObject(b);
  for (auto& [k, b] : patterns_) DeleteObject(b);
  for (auto& [k, f] : fonts_) DeleteObject(f);
}

HPEN Renderer::Pen(uint16_t colour, uint8_t width, uint8_t style) {
  uint32_t key = PenKey(colour, width, style);
  auto it = pens_.find(key);
  if (it != pens_.end()) return it->second;
  COLORREF c = colours_.draw[colour % kColourCount];
  HPEN pen = nullptr;
  if (width <= 1) {
    pen = CreatePen(style == DASH ? PS_DASH : style == DOT ? PS_DOT : PS_SOLID, 1, c);
  } else if (style == SOLID) {
    pen = CreatePen(PS_SOLID, width, c);
  } else {
    LOGBRUSH lb;
    lb.lbStyle = BS_SOLID;
    lb.lbColor = c;
    DWORD dash = static_cast<DWORD>(std::max(2.0, 3.6 * pxPerMm_));
    DWORD gap = static_cast<DWORD>(std::max(2.0, 1.8 * pxPerMm_));
    DWORD dot[2] = {static_cast<DWORD>(std::max(1.0, 0.6 * pxPerMm_)), gap};
    DWORD dashes[2] = {dash, gap};
    pen = ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_FLAT, width, &lb, 2,
                       style == DOT ? dot : dashes);
  }
  pens_[key] = pen;
  return pen;
}

HBRUSH Renderer::Brush(uint16_t colour) {
  auto it = brushes_.find(colour);
  if (it != brushes_.end()) return it->second;
  HBRUSH b = CreateSolidBrush(colours_.draw[colour % kColourCount]);
  brushes_[colour] = b;
  return b;
}

HBRUSH Renderer::PatternBrush(uint16_t pattern) {
  auto it = patterns_.find(pattern);
  if (it != patterns_.end()) return it->second;
  double mm = pattern == PAT_SHALLOW ? 2.5 : pattern == PAT_DREDGED ? 2.0
              : pattern == PAT_OVERSCALE ? 6.0 : 4.0;
  // Tiles of a power of two pixels: the drawing layer fills those fastest.
  double want = mm * pxPerMm_;
  int size = 4;
  while (size < 64 && std::fabs(size * 2 - want) < std::fabs(size - want)) size *= 2;
  int rowBytes = ((size + 15) / 16) * 2;
  std::vector<uint8_t> bits(static_cast<size_t>(rowBytes) * size, 0xFF);  // 1 = background
  auto mark = [&](int x, int y) {
    x = ((x % size) + size) % size;
    y = ((y % size) + size) % size;
    bits[static_cast<size_t>(y) * rowBytes + x / 8] &= static_cast<uint8_t>(~(0x80 >> (x % 8)));
  };
  switch (pattern) {
    case PAT_NODATA:
      for (int i = 0; i < size; ++i) mark(i, size - 1 - i);
      break;
    case PAT_SHALLOW:
      mark(0, 0);
      mark(size / 2, size / 2);
      break;
    case PAT_OVERSCALE:
      for (int i = 0; i < size; ++i) mark(0, i);
      break;
    case PAT_DREDGED:
      mark(0, 0);
      break;
    case PAT_FOUL:
      for (int i = -1; i <= 1; ++i) {
        mark(i, 0);
        mark(0, i);
      }
      break;
    default:
      mark(0, 0);
      break;
  }
  HBITMAP bmp = CreateBitmap(size, size, 1, 1, bits.data());
  HBRUSH b = CreatePatternBrush(bmp);
  DeleteObject(bmp);
  patterns_[pattern] = b;
  return b;
}

HFONT Renderer::Font(int heightPx, bool bold) {
  uint32_t key = static_cast<uint32_t>(heightPx) * 2 + (bold ? 1 : 0);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second;
  HFONT f = CreateFontA(-heightPx, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, 0, 0, 0, ANSI_CHARSET,
                        OUT_TT_ONLY_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY,
                        VARIABLE_PITCH | FF_SWISS, "Arial");
  fonts_[key] = f;
  return f;
}

void Renderer::Select(HPEN pen, HBRUSH brush) {
  if (pen != currentPen_) {
    SelectObject(dc_, pen);
    currentPen_ = pen;
  }
  if (brush != currentBrush_) {
    SelectObject(dc_, brush);
    currentBrush_ = brush;
  }
}

void Renderer::SetBandClip(const ClipShape* shape) {
  bandShape_ = shape;
  if (!shape) return;
  POINT rows[2] = {{0, shape->band.top}, {0, shape->band.bottom}};
  DPtoLP(dc_, rows, 2);
  bandLow_ = std::min(rows[0].y, rows[1].y);
  bandHigh_ = std::max(rows[0].y, rows[1].y);
}

bool Renderer::ReachesBand(double y0, double y1, double margin) const {
  return !bandShape_ || (y1 + margin >= bandLow_ && y0 - margin <= bandHigh_);
}

bool Renderer::PointVisible(double x, double y, double margin) const {
  return x >= clip_.left - margin && x <= clip_.right + margin && y >= clip_.top - margin &&
         y <= clip_.bottom + margin;
}

bool Renderer::BlockedByKeepClear(double x, double y, double radius) const {
  if (!keepClear_) return false;
  POINT corners[2] = {{static_cast<LONG>(x - radius), static_cast<LONG>(y - radius)},
                      {static_cast<LONG>(x + radius), static_cast<LONG>(y + radius)}};
  LPtoDP(dc_, corners, 2);
  RECT r{std::min(corners[0].x, corners[1].x), std::min(corners[0].y, corners[1].y),
         std::max(corners[0].x, corners[1].x) + 1, std::max(corners[0].y, corners[1].y) + 1};
  return RectInRegion(keepClear_, &r) != 0;
}

const Renderer::Projected& Renderer::Geometry(const ChartFeature& f) {
  // A feature the caller holds goes into the kept store; one drawn without
  // its holder (nothing would keep its address from being reused) into the
  // renderer's own.
  ProjectedOutlines& store = kept_ && owner_ ? *kept_ : own_;
  if (kept_)
    if (auto it = kept_->byFeature.find(&f); it != kept_->byFeature.end()) return it->second.projected;
  // (A lookup first: renderers of a frame's bands share the kept store
  // and must not change it.)
  if (&store != kept_)
    if (auto it = store.byFeature.find(&f); it != store.byFeature.end()) return it->second.projected;
  auto [it, added] = store.byFeature.try_emplace(&f);
  if (!added) return it->second.projected;
  if (&store == kept_) it->second.feature = *owner_;

  Projected& p = it->second.projected;
  std::vector<POINT>& points = store.points;
  std::vector<int>& counts = store.counts;
  p.store = &store;
  p.box = RECT{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  p.ptOffset = static_cast<uint32_t>(points.size());
  p.countOffset = static_cast<uint32_t>(counts.size());
  auto add = [&](const std::vector<GeoPoint>& src) {
    size_t start = points.size();
    for (size_t i = 0; i < src.size(); ++i) {
      POINT q = frame_.ProjectRounded(src[i]);
      if (points.size() > start) {
        const POINT& last = points.back();
        // Points closer than a pixel to the last kept one add nothing.
        if (std::abs(q.x - last.x) + std::abs(q.y - last.y) < 1 && i + 1 < src.size()) continue;
      }
      points.push_back(q);
      p.box.left = std::min(p.box.left, q.x);
      p.box.right = std::max(p.box.right, q.x);
      p.box.top = std::min(p.box.top, q.y);
      p.box.bottom = std::max(p.box.bottom, q.y);
    }
    counts.push_back(static_cast<int>(points.size() - start));
  };
  if (f.kind == 3 || f.kind == 2) {
    auto parts = f.Simplified(simplifyLevel_);
    for (const auto& part : *parts) add(part);
  }
  p.ptCount = static_cast<uint32_t>(points.size() - p.ptOffset);
  p.countCount = static_cast<uint32_t>(counts.size() - p.countOffset);
  return p;
}

void Renderer::Prepare(const std::shared_ptr<const ChartFeature>& f, const Instr& in) {
  switch (in.prim) {
    case Prim::AreaColour:
    case Prim::AreaPattern:
    case Prim::Line:
    case Prim::ComplexLine:
      owner_ = &f;
      Geometry(*f);
      owner_ = nullptr;
      break;
    default:
      break;
  }
}

void Renderer::Draw(const ChartFeature& f, const Instr& in) {
  // The drawing of each primitive, in the order of Prim.
  static constexpr void (Renderer::*kDraw[])(const ChartFeature&, const Instr&) = {
      &Renderer::DrawArea,        &Renderer::DrawArea,         &Renderer::DrawLine,
      &Renderer::DrawComplexLine, &Renderer::DrawPointSymbol,  &Renderer::QueueText,
      &Renderer::DrawSoundings,   &Renderer::DrawLightSectors, &Renderer::DrawFlare,
      &Renderer::DrawBuoy,        &Renderer::DrawBeacon,       &Renderer::DrawTopmark,
  };
  static_assert(std::size(kDraw) == static_cast<size_t>(Prim::Topmark) + 1);
  const auto prim = static_cast<size_t>(in.prim);
  if (prim < std::size(kDraw)) (this->*kDraw[prim])(f, in);
}

void Renderer::DrawPointSymbol(const ChartFeature&, const Instr& in) {
  double x, y;
  frame_.Project(in.at, &x, &y);
  const SymbolDef& def = GetSymbol(in.symbol);
  double r = def.extent / 10.0 * pxPerMm_;
  if (!PointVisible(x, y, r) || !ReachesBand(y, y, 2 * r + 16) || BlockedByKeepClear(x, y, r)) return;
  // Symbols with an orientation turn with the chart; others stay upright.
  double rot = in.rotation;
  if (rot != 0) rot -= frame_.rotationRad() / kDegToRad;
  DrawSymbol(in.symbol, x, y, rot);
}

// Each part of at least `least` points of the parts (`counts` points each,
// one after the other in `pts`), after emptying the scratch buffers the
// parts are clipped into.
template <class Part>
void Renderer::ForEachPart(std::span<const POINT> pts, std::span<const int> counts, int least, Part&& part) {
  scratch_.clear();
  scratchCounts_.clear();
  size_t at = 0;
  for (int c : counts) {
    if (c >= least) part(&pts[at], static_cast<size_t>(c));
    at += static_cast<size_t>(c);
  }
}

void Renderer::FillPolygons(std::span<const POINT> pts, std::span<const int> counts, uint16_t colour,
                            uint16_t pattern) {
  std::vector<POINT> clipped;
  ForEachPart(pts, counts, 3, [&](const POINT* p, size_t n) {
    if (p[0] == p[n - 1]) --n;
    bool inside = true;
    for (size_t i = 0; i < n && inside; ++i)
      inside = p[i].x >= clipWide_.left && p[i].x <= clipWide_.right && p[i].y >= clipWide_.top &&
               p[i].y <= clipWide_.bottom;
    if (inside) {
      scratch_.insert(scratch_.end(), p, p + n);
      scratchCounts_.push_back(static_cast<int>(n));
    } else {
      ClipPolygon(p, n, clipWide_, clipped);
      if (clipped.size() >= 3) {
        scratch_.insert(scratch_.end(), clipped.begin(), clipped.end());
        scratchCounts_.push_back(static_cast<int>(clipped.size()));
      }
    }
  });
  if (scratchCounts_.empty()) return;
  HPEN nullPen = static_cast<HPEN>(GetStockObject(NULL_PEN));
  if (pattern == 0) {
    Select(nullPen, Brush(colour));
    PolyPolygon(dc_, scratch_.data(), scratchCounts_.data(), static_cast<int>(scratchCounts_.size()));
    return;
  }
  // A pattern over what is drawn: its marks made black, then coloured.
  HBRUSH brush = PatternBrush(pattern);
  Select(nullPen, brush);
  SetBrushOrgEx(dc_, patternOrigin_.x, patternOrigin_.y, nullptr);
  COLORREF oldText = SetTextColor(dc_, RGB(0, 0, 0));
  COLORREF oldBk = SetBkColor(dc_, RGB(255, 255, 255));
  SetROP2(dc_, R2_MASKPEN);
  PolyPolygon(dc_, scratch_.data(), scratchCounts_.data(), static_cast<int>(scratchCounts_.size()));
  SetTextColor(dc_, colours_.rgb[colour % kColourCount]);
  SetBkColor(dc_, RGB(0, 0, 0));
  SetROP2(dc_, R2_MERGEPEN);
  PolyPolygon(dc_, scratch_.data(), scratchCounts_.data(), static_cast<int>(scratchCounts_.size()));
  SetROP2(dc_, R2_COPYPEN);
  SetTextColor(dc_, oldText);
  SetBkColor(dc_, oldBk);
}

void Renderer::StrokePolygons(std::span<const POINT> pts, std::span<const int> counts,
                              uint16_t colour, uint8_t style, uint8_t width) {
  Select(Pen(colour, width, style), static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)));
  Polylines(pts, counts, true);
}

void Renderer::DrawArea(const ChartFeature& f, const Instr& in) {
  const Projected& g = Geometry(f);
  if (g.ptCount == 0 || !Meets(g.box, clip_) || !ReachesBand(g.box.top, g.box.bottom, 16)) return;
  FillPolygons(Points(g), Counts(g), in.colour, in.prim == Prim::AreaPattern ? in.symbol : 0);
}

void Renderer::Polylines(std::span<const POINT> pts, std::span<const int> counts, bool closed,
                         bool thick) {
  std::vector<POINT> ring;
  ForEachPart(pts, counts, 2, [&](const POINT* p, size_t n) {
    if (closed && !(p[0] == p[n - 1])) {
      ring.assign(p, p + n);
      ring.push_back(p[0]);
      ClipPolyline(ring.data(), ring.size(), clipWide_, scratch_, scratchCounts_);
    } else {
      ClipPolyline(p, n, clipWide_, scratch_, scratchCounts_);
    }
  });
  if (scratchCounts_.empty()) return;
  std::vector<DWORD> dw(scratchCounts_.begin(), scratchCounts_.end());
  PolyPolyline(dc_, scratch_.data(), dw.data(), static_cast<DWORD>(dw.size()));
  if (!thick) return;
  for (POINT& p : scratch_) ++p.x;
  PolyPolyline(dc_, scratch_.data(), dw.data(), static_cast<DWORD>(dw.size()));
  for (POINT& p : scratch_) --p.x, ++p.y;
  PolyPolyline(dc_, scratch_.data(), dw.data(), static_cast<DWORD>(dw.size()));
}

void Renderer::DrawLine(const ChartFeature& f, const Instr& in) {
  const Projected& g = Geometry(f);
  if (g.ptCount == 0 || !Meets(g.box, clip_) || !ReachesBand(g.box.top, g.box.bottom, 16)) return;
  // Lines two pixels wide are three one-pixel passes (the wide pen's
  // outline stroking costs far more); dashed ones stay one pixel wide.
  bool thick = in.width == 2 && in.style == SOLID;
  Select(Pen(in.colour, thick || in.style != SOLID ? 1 : in.width, in.style),
         static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)));
  Polylines(Points(g), Counts(g), f.kind == 3, thick);
}

namespace {

POINT Rounded(double x, double y) { return POINT{static_cast<LONG>(RoundHalfAway(x)), static_cast<LONG>(RoundHalfAway(y))}; }

// A cable's wave along each clipped piece: 4 mm long, 0.6 mm high.
void CableWave(const std::vector<POINT>& pieces, const std::vector<int>& counts, double px, std::vector<POINT>& wave,
               std::vector<DWORD>& waveCounts) {
  const double lambda = 4.0 * px, amp = 0.6 * px, step = std::max(1.5, lambda / 8);
  size_t start = 0;
  for (int c : counts) {
    size_t before = wave.size();
    double s = 0;
    Walk(&pieces[start], static_cast<size_t>(c), step, 0, [&](double x, double y, double ux, double uy) {
      double a = amp * std::sin(2 * std::numbers::pi * s / lambda);
      wave.push_back(Rounded(x - uy * a, y + ux * a));
      s += step;
    });
    if (wave.size() - before >= 2)
      waveCounts.push_back(static_cast<DWORD>(wave.size() - before));
    else
      wave.resize(before);
    start += static_cast<size_t>(c);
  }
}

// The marks along a dashed complex line, towards the side each piece
// gives (+1 left): small circles for a pipeline, T marks for a restricted
// area's edge, ticks otherwise.
void LineMarks(uint16_t symbol, const std::vector<POINT>& pieces, const std::vector<int>& counts,
               const std::vector<double>& side, double px, std::vector<POINT>& marks, std::vector<DWORD>& markCounts) {
  const double spacing = (symbol == CL_PIPELINE ? 10.0 : 8.0) * px;
  size_t start = 0;
  for (size_t k = 0; k < counts.size(); ++k) {
    const double s = side[k];
    Walk(&pieces[start], static_cast<size_t>(counts[k]), spacing, spacing / 2,
         [&](double x, double y, double ux, double uy) {
           double nx = -uy * s, ny = ux * s;  // towards the inside
           if (symbol == CL_PIPELINE) {
             double r = 0.6 * px;
             for (int i = 0; i <= 8; ++i) {
               double a = i * std::numbers::pi / 4;
               marks.push_back(Rounded(x + r * std::cos(a), y + r * std::sin(a)));
             }
             markCounts.push_back(9);
           } else if (symbol == CL_RESTRICTED) {
             double len = 1.6 * px, half = 0.8 * px;
             marks.push_back(Rounded(x, y));
             marks.push_back(Rounded(x + nx * len, y + ny * len));
             markCounts.push_back(2);
             marks.push_back(Rounded(x + nx * len - ux * half, y + ny * len - uy * half));
             marks.push_back(Rounded(x + nx * len + ux * half, y + ny * len + uy * half));
             markCounts.push_back(2);
           } else {
             double len = 1.0 * px;
             marks.push_back(Rounded(x, y));
             marks.push_back(Rounded(x + nx * len, y + ny * len));
             markCounts.push_back(2);
           }
         });
    start += static_cast<size_t>(counts[k]);
  }
}

}  // namespace

void Renderer::DrawComplexLine(const ChartFeature& f, const Instr& in) {
  const Projected& g = Geometry(f);
  if (g.ptCount == 0 || !Meets(g.box, clip_) || !ReachesBand(g.box.top, g.box.bottom, 64)) return;
  const std::span<const POINT> gPts = Points(g);
  double px = pxPerMm_;
  std::vector<POINT> pieces;
  std::vector<int> counts;
  std::vector<double> side;  // per piece: +1 marks to the left, -1 to the right
  size_t at = 0;
  std::vector<POINT> ring;
  size_t ringIndex = 0;
  for (int c : Counts(g)) {
    if (c >= 2) {
      const POINT* p = &gPts[at];
      size_t n = static_cast<size_t>(c);
      double s = 1;
      if (f.kind == 3) {
        ring.assign(p, p + n);
        if (!(ring.front() == ring.back())) ring.push_back(ring.front());
        bool exterior = ringIndex < f.rings.size() ? f.rings[ringIndex].exterior : true;
        // The inside of the area lies left of a counterclockwise ring.
        s = SignedArea(ring.data(), ring.size() - 1) >= 0 ? 1 : -1;
        if (!exterior) s = -s;
        size_t before = counts.size();
        ClipPolyline(ring.data(), ring.size(), clipWide_, pieces, counts);
        side.insert(side.end(), counts.size() - before, s);
      } else {
        size_t before = counts.size();
        ClipPolyline(p, n, clipWide_, pieces, counts);
        side.insert(side.end(), counts.size() - before, s);
      }
    }
    at += static_cast<size_t>(c);
    ++ringIndex;
  }
  if (counts.empty()) return;
  HBRUSH nullBrush = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
  if (in.symbol == CL_CABLE) {
    std::vector<POINT> wave;
    std::vector<DWORD> waveCounts;
    CableWave(pieces, counts, px, wave, waveCounts);
    Select(Pen(in.colour, 1, SOLID), nullBrush);
    if (!waveCounts.empty())
      PolyPolyline(dc_, wave.data(), waveCounts.data(), static_cast<DWORD>(waveCounts.size()));
    return;
  }
  // Dashed line with marks.
  Select(Pen(in.colour, 1, DASH), nullBrush);
  {
    std::vector<DWORD> dw(counts.begin(), counts.end());
    PolyPolyline(dc_, pieces.data(), dw.data(), static_cast<DWORD>(dw.size()));
  }
  Select(Pen(in.colour, 1, SOLID), nullBrush);
  std::vector<POINT> marks;
  std::vector<DWORD> markCounts;
  LineMarks(in.symbol, pieces, counts, side, px, marks, markCounts);
  if (!markCounts.empty())
    PolyPolyline(dc_, marks.data(), markCounts.data(), static_cast<DWORD>(markCounts.size()));
}

void Renderer::DrawSymbol(uint16_t id, double x, double y, double rotationDeg) {
  const SymbolDef& def = GetSymbol(id);
  double s = pxPerMm_ / 10.0;
  double c = std::cos(rotationDeg * kDegToRad), sn = std::sin(rotationDeg * kDegToRad);
  auto at = [&](float sx, float sy) {
    // Clockwise turn in y-up coordinates.
    double px = (sx * c + sy * sn) * s, py = (-sx * sn + sy * c) * s;
    return POINT{static_cast<LONG>(RoundHalfAway(x + px)), static_cast<LONG>(RoundHalfAway(y + py))};
  };
  HBRUSH nullBrush = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
  HPEN nullPen = static_cast<HPEN>(GetStockObject(NULL_PEN));
  std::vector<POINT> pts;
  for (const SymbolPart& p : def.parts) {
    pts.clear();
    if (p.kind == SymbolPart::Circle || p.kind == SymbolPart::Disc) {
      double r = std::max(1.0, p.radius * s);
      int n = r < 4 ? 12 : 24;
      for (int i = 0; i <= n; ++i) {
        double a = 2 * std::numbers::pi * i / n;
        POINT centre = at(p.xy[0], p.xy[1]);
        pts.push_back(POINT{static_cast<LONG>(RoundHalfAway(centre.x + r * std::cos(a))),
                            static_cast<LONG>(RoundHalfAway(centre.y + r * std::sin(a)))});
      }
    } else {
      for (size_t i = 0; i + 1 < p.xy.size(); i += 2) pts.push_back(at(p.xy[i], p.xy[i + 1]));
    }
    if (pts.size() < 2) continue;
    uint8_t style = p.dotted ? DOT : SOLID;
    if (p.kind == SymbolPart::Polygon || p.kind == SymbolPart::Disc) {
      Select(p.kind == SymbolPart::Disc ? nullPen : Pen(p.colour, 1, SOLID), Brush(p.colour));
      Polygon(dc_, pts.data(), static_cast<int>(pts.size()));
    } else {
      Select(Pen(p.colour, p.width, style), nullBrush);
      Polyline(dc_, pts.data(), static_cast<int>(pts.size()));
    }
  }
}

namespace {

// The pixels of each sounding digit as its strokes draw it, relative to the
// device point of the digit's origin: soundings always stand upright, so a
// digit is drawn once a size and then copied. Index: bold * 20 + small * 10
// + digit; small digits are the tenths (0.7 of the height).
// A square top-down 32-bit DIB section of `size` pixels, its pixels at *bits.
HBITMAP SquareBitmap(HDC dc, int size, void** bits) {
  BITMAPINFO bi{};
  bi.bmiHeader.biWidth = size;
  bi.bmiHeader.biHeight = -size;  // top-down
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  return CreateDIBSection(dc, &bi, DIB_RGB_COLORS, bits, nullptr, 0);
}

struct DigitStamps {
  std::array<std::vector<POINT>, 40> pixels;
};

const DigitStamps& Stamps(double cell) {
  static std::mutex lock;
  static std::unordered_map<long, std::unique_ptr<DigitStamps>> sets;
  long key = RoundHalfAway(cell * 1000.0);
  std::lock_guard lk(lock);
  auto it = sets.find(key);
  if (it != sets.end()) return *it->second;
  auto set = std::make_unique<DigitStamps>();
  int size = static_cast<int>(std::ceil(cell * 16.0)) + 8, half = size / 2;
  HDC dc = CreateCompatibleDC(nullptr);
  void* bits = nullptr;
  HBITMAP bmp = SquareBitmap(dc, size, &bits);
  if (dc && bmp && bits) {
    HGDIOBJ oldBmp = SelectObject(dc, bmp);
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, 1, 1, nullptr);
    SetViewportExtEx(dc, 1, -1, nullptr);
    SetViewportOrgEx(dc, half, half, nullptr);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    auto* px = static_cast<uint32_t*>(bits);
    for (int i = 0; i < 40; ++i) {
      bool bold = i >= 20, small = (i / 10) % 2 == 1;
      double k = small ? 0.7 : 1.0;
      std::fill(px, px + size * size, 0u);
      std::vector<POINT> pts;
      std::vector<DWORD> counts;
      for (const auto& stroke : DigitStrokes(i % 10)) {
        size_t before = pts.size();
        for (size_t j = 0; j + 1 < stroke.size(); j += 2)
          pts.push_back(POINT{static_cast<LONG>(RoundHalfAway(stroke[j] * cell * k)),
                              static_cast<LONG>(RoundHalfAway(stroke[j + 1] * cell * k))});
        counts.push_back(static_cast<DWORD>(pts.size() - before));
      }
      // Bold: the strokes three times, a pixel apart.
      for (int pass = 0; pass < (bold ? 3 : 1); ++pass) {
        if (pass > 0)
          for (POINT& p : pts) (pass == 1 ? p.x : p.y) += (pass == 1 ? 1 : -1);
        PolyPolyline(dc, pts.data(), counts.data(), static_cast<DWORD>(counts.size()));
      }
      for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
          if (px[y * size + x] & 0xFFFFFF) set->pixels[i].push_back(POINT{x - half, y - half});
    }
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    SelectObject(dc, oldBmp);
  }
  if (bmp) DeleteObject(bmp);
  if (dc) DeleteDC(dc);
  return *sets.emplace(key, std::move(set)).first->second;
}

}  // namespace

namespace {

// A depth as charts write it: whole metres, and the tenth below 31 m
// (-1: none).
struct SoundingForm {
  long whole;
  int tenth;
};
SoundingForm SoundingDigits(double depth) {
  if (depth >= 31.0) return {static_cast<long>(std::floor(depth + 1e-6)), -1};
  const double t = std::floor(depth * 10.0 + 1e-6);
  const long whole = static_cast<long>(t / 10);
  const int tenth = static_cast<int>(t - whole * 10.0);
  return {whole, tenth != 0 ? tenth : -1};
}

// A closed ring of `steps` chords around (x, y).
std::vector<POINT> CirclePoints(double x, double y, double r, int steps) {
  std::vector<POINT> ring;
  for (int i = 0; i <= steps; ++i) {
    const double a = 2 * std::numbers::pi * i / steps;
    ring.push_back(Rounded(x + r * std::cos(a), y + r * std::sin(a)));
  }
  return ring;
}

}  // namespace

void Renderer::DrawSoundings(const ChartFeature& f, const Instr& in) {
  double px = pxPerMm_;
  double height = 2.4 * px;  // digit height
  double cell = height / 6.0;
  double advance = 5.2 * cell;
  // Strokes per style: [0] deeper (normal), [1] shallow (bold).
  std::vector<POINT> pts[2];
  std::vector<DWORD> counts[2];
  // Straight into a 32-bit DIB where the mapping is the views' one (one
  // logical unit a pixel, y up) and the clip a rectangle; else by strokes.
  PrepareTextTarget();
  POINT probe[2] = {{0, 0}, {1, 1}};
  LPtoDP(dc_, probe, 2);
  const bool direct = textTarget_ && probe[1].x - probe[0].x == 1 && probe[1].y - probe[0].y == -1;
  const DigitStamps* stamps = direct ? &Stamps(cell) : nullptr;
  auto pixelOf = [](COLORREF c) {
    return (static_cast<uint32_t>(GetRValue(c)) << 16) | (static_cast<uint32_t>(GetGValue(c)) << 8) |
           GetBValue(c);
  };
  const uint32_t stampColour[2] = {pixelOf(colours_.rgb[SNDG1]), pixelOf(colours_.rgb[SNDG2])};
  auto stamp = [&](int index, double x0, double y0, int style) {
    const TextTarget& t = *textTarget_;
    LONG ox = RoundHalfAway(x0) + probe[0].x, oy = probe[0].y - RoundHalfAway(y0);
    for (const POINT& p : stamps->pixels[index]) {
      LONG x = ox + p.x, y = oy + p.y;
      if (x < t.clip.left || x >= t.clip.right || y < t.clip.top || y >= t.clip.bottom) continue;
      auto* row = reinterpret_cast<uint32_t*>(
          t.bits + static_cast<ptrdiff_t>(t.bottomUp ? t.height - 1 - y : y) * t.stride);
      row[x] = stampColour[style];
    }
  };
  auto digit = [&](int d, double x0, double y0, double k, int style) {
    if (stamps) {
      stamp(style * 20 + (k < 1.0 ? 10 : 0) + d, x0, y0, style);
      return;
    }
    for (const auto& stroke : DigitStrokes(d)) {
      size_t before = pts[style].size();
      for (size_t i = 0; i + 1 < stroke.size(); i += 2)
        pts[style].push_back(POINT{static_cast<LONG>(RoundHalfAway(x0 + stroke[i] * cell * k)),
                                   static_cast<LONG>(RoundHalfAway(y0 + stroke[i + 1] * cell * k))});
      counts[style].push_back(static_cast<DWORD>(pts[style].size() - before));
    }
  };
  auto one = [&](const GeoPoint& g, double depth) {
    double x, y;
    frame_.Project(g, &x, &y);
    if (!PointVisible(x, y, 3 * height) || !ReachesBand(y, y, 3 * height + 16)) return;
    if (BlockedByKeepClear(x, y, height)) return;
    int style = depth <= safetyDepth_ ? 1 : 0;
    bool drying = depth < 0;
    double d = std::fabs(depth);
    const auto [whole, tenth] = SoundingDigits(d);
    char digits[24];
    std::snprintf(digits, sizeof digits, "%ld", whole);
    size_t n = std::strlen(digits);
    double width = n * advance - (advance - 4 * cell) + (tenth >= 0 ? advance * 0.75 : 0);
    double x0 = x - width / 2, y0 = y - height / 2;
    for (size_t i = 0; i < n; ++i) digit(digits[i] - '0', x0 + i * advance, y0, 1.0, style);
    if (tenth >= 0) digit(tenth, x0 + n * advance, y0 - height * 0.3, 0.7, style);
    if (drying) {
      size_t before = pts[style].size();
      pts[style].push_back(POINT{static_cast<LONG>(RoundHalfAway(x0)), static_cast<LONG>(RoundHalfAway(y0 - cell))});
      pts[style].push_back(POINT{static_cast<LONG>(RoundHalfAway(x0 + n * advance)),
                                 static_cast<LONG>(RoundHalfAway(y0 - cell))});
      counts[style].push_back(static_cast<DWORD>(pts[style].size() - before));
    }
    if (in.style == DOT) {
      // The danger's dotted ring.
      const std::vector<POINT> ring = CirclePoints(x, y, 3.2 * px, 24);
      Select(Pen(CHBLK, 1, DOT), static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)));
      Polyline(dc_, ring.data(), static_cast<int>(ring.size()));
    }
  };
  if (in.hasValue) {
    one(in.at, in.value);
  } else {
    for (const GeoSounding& s : f.soundings) one(s.position, s.depthM);
  }
  HBRUSH nullBrush = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
  if (!counts[0].empty()) {
    Select(Pen(SNDG1, 1, SOLID), nullBrush);
    PolyPolyline(dc_, pts[0].data(), counts[0].data(), static_cast<DWORD>(counts[0].size()));
  }
  if (!counts[1].empty()) {
    // Bold: the strokes three times, a pixel apart.
    Select(Pen(SNDG2, 1, SOLID), nullBrush);
    for (int pass = 0; pass < 3; ++pass) {
      if (pass > 0)
        for (POINT& p : pts[1]) (pass == 1 ? p.x : p.y) += (pass == 1 ? 1 : -1);
      PolyPolyline(dc_, pts[1].data(), counts[1].data(), static_cast<DWORD>(counts[1].size()));
    }
  }
}

void Renderer::DrawLightSectors(const ChartFeature&, const Instr& in) {
  double x, y;
  frame_.Project(in.at, &x, &y);
  double r = in.radiusMm * pxPerMm_;
  double leg = 25.0 * pxPerMm_;
  if (!PointVisible(x, y, std::max(r, leg)) || !ReachesBand(y, y, std::max(r, leg) + 16)) return;
  // Sector limits are bearings from seaward towards the light: the sector
  // seen from the light runs clockwise from limit 1 + 180 to limit 2 + 180.
  double b1 = in.sector1 + 180.0, b2 = in.sector2 + 180.0;
  double sweep = std::fmod(b2 - b1 + 720.0, 360.0);
  if (sweep <= 0) sweep = 360.0;
  std::vector<POINT> arc;
  int steps = std::max(2, static_cast<int>(sweep / 2));
  for (int i = 0; i <= steps; ++i) {
    double dx, dy;
    frame_.Direction(b1 + sweep * i / steps, &dx, &dy);
    arc.push_back(POINT{static_cast<LONG>(RoundHalfAway(x + dx * r)), static_cast<LONG>(RoundHalfAway(y + dy * r))});
  }
  HBRUSH nullBrush = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
  Select(Pen(CHBLK, 1, DASH), nullBrush);
  for (double b : {b1, b2}) {
    if (sweep >= 360.0) break;
    double dx, dy;
    frame_.Direction(b, &dx, &dy);
    POINT l[2] = {{static_cast<LONG>(RoundHalfAway(x)), static_cast<LONG>(RoundHalfAway(y))},
                  {static_cast<LONG>(RoundHalfAway(x + dx * leg)), static_cast<LONG>(RoundHalfAway(y + dy * leg))}};
    Polyline(dc_, l, 2);
  }
  Select(Pen(CHBLK, 5, SOLID), nullBrush);
  Polyline(dc_, arc.data(), static_cast<int>(arc.size()));
  Select(Pen(in.colour, 3, SOLID), nullBrush);
  Polyline(dc_, arc.data(), static_cast<int>(arc.size()));
}

void Renderer::FillShape(const std::vector<POINT>& shape, uint16_t fill, uint16_t outline) {
  if (shape.size() < 3) return;
  Select(Pen(outline, 1, SOLID), Brush(fill));
  Polygon(dc_, shape.data(), static_cast<int>(shape.size()));
}

void Renderer::DrawFlare(const ChartFeature&, const Instr& in) {
  double x, y;
  frame_.Project(in.at, &x, &y);
  double len = 4.8 * pxPerMm_;
  if (!PointVisible(x, y, len) || !ReachesBand(y, y, 2 * len + 16)) return;
  static const float kFlare[] = {0, 0,     0.35f, 0.8f, 0.6f,  2.0f,  0.55f, 3.3f,  0.3f, 4.2f,
                                 0, 4.5f,  -0.3f, 4.2f, -0.55f, 3.3f, -0.6f, 2.0f, -0.35f, 0.8f};
  double c = std::cos(in.rotation * kDegToRad), s = std::sin(in.rotation * kDegToRad);
  std::vector<POINT> shape;
  for (size_t i = 0; i + 1 < std::size(kFlare); i += 2) {
    double sx = kFlare[i] * pxPerMm_, sy = kFlare[i + 1] * pxPerMm_;
    shape.push_back(POINT{static_cast<LONG>(RoundHalfAway(x + sx * c + sy * s)),
                          static_cast<LONG>(RoundHalfAway(y - sx * s + sy * c))});
  }
  FillShape(shape, in.colour, CHBLK);
}

namespace {

// Buoy and beacon outlines in millimetres from the position: a polygon, a
// circle standing on the position, or a stake. The last row of each table
// is the shape of every symbol code the table does not list.
enum class OutlineKind : uint8_t { kPolygon, kCircle, kStake };
struct OutlineRow {
  int symbol;
  OutlineKind kind;
  float radius;  // circles
  int count;     // polygon corners
  float xy[16];
};

constexpr OutlineRow kBuoyOutlines[] = {
    {1, OutlineKind::kPolygon, 0, 3, {-1.5f, 0, 1.5f, 0, 0, 3.6f}},                          // conical
    {2, OutlineKind::kPolygon, 0, 4, {-1.3f, 0, 1.3f, 0, 1.3f, 3.0f, -1.3f, 3.0f}},          // can
    {8, OutlineKind::kPolygon, 0, 4, {-1.3f, 0, 1.3f, 0, 1.3f, 3.0f, -1.3f, 3.0f}},          // ice buoy
    {3, OutlineKind::kCircle, 1.6f, 0, {}},                                                   // spherical
    {5, OutlineKind::kPolygon, 0, 4, {-0.45f, 0, 0.45f, 0, 0.45f, 5.0f, -0.45f, 5.0f}},      // spar
    {6, OutlineKind::kPolygon, 0, 8,                                                          // barrel
     {-2.0f, 0.3f, -1.6f, 0, 1.6f, 0, 2.0f, 0.3f, 2.0f, 2.1f, 1.6f, 2.4f, -1.6f, 2.4f, -2.0f, 2.1f}},
    {7, OutlineKind::kPolygon, 0, 4, {-2.5f, 0, 2.5f, 0, 2.5f, 3.0f, -2.5f, 3.0f}},          // super-buoy
    {4, OutlineKind::kPolygon, 0, 4, {-1.6f, 0, 1.6f, 0, 0.6f, 4.6f, -0.6f, 4.6f}},          // pillar
};

constexpr OutlineRow kBeaconOutlines[] = {
    {1, OutlineKind::kStake, 0, 0, {}},
    {2, OutlineKind::kStake, 0, 0, {}},  // withy
    {5, OutlineKind::kStake, 0, 0, {}},
    {7, OutlineKind::kStake, 0, 0, {}},
    {6, OutlineKind::kCircle, 1.4f, 0, {}},                                          // cairn
    {3, OutlineKind::kPolygon, 0, 4, {-1.3f, 0, 1.3f, 0, 0.7f, 5.0f, -0.7f, 5.0f}},  // tower, lattice
};

// The simplified (bold) symbol of either: a disc.
constexpr OutlineRow kSimplifiedOutline = {0, OutlineKind::kCircle, 1.3f, 0, {}};

template <size_t N>
const OutlineRow& OutlineOf(const OutlineRow (&table)[N], int symbol) {
  for (const OutlineRow& row : table)
    if (row.symbol == symbol) return row;
  return table[N - 1];
}

}  // namespace

void Renderer::DrawBuoyOrBeacon(const Instr& in, bool beacon) {
  double x, y;
  frame_.Project(in.at, &x, &y);
  double mm = pxPerMm_;
  if (!PointVisible(x, y, 6 * mm) || !ReachesBand(y, y, 12 * mm + 16)) return;
  uint16_t first = in.colourCount ? in.colours[0] : static_cast<uint16_t>(CHBLK);
  auto P = [&](double sx, double sy) {
    return POINT{static_cast<LONG>(RoundHalfAway(x + sx * mm)), static_cast<LONG>(RoundHalfAway(y + sy * mm))};
  };
  const OutlineRow& outline = in.bold    ? kSimplifiedOutline
                              : beacon   ? OutlineOf(kBeaconOutlines, in.symbol)
                                         : OutlineOf(kBuoyOutlines, in.symbol);
  std::vector<POINT> shape;
  if (outline.kind == OutlineKind::kCircle) {
    for (int i = 0; i < 16; ++i) {
      double a = 2 * std::numbers::pi * i / 16;
      shape.push_back(P(outline.radius * std::cos(a), outline.radius + outline.radius * std::sin(a)));
    }
  }
  for (int i = 0; i < outline.count; ++i) shape.push_back(P(outline.xy[2 * i], outline.xy[2 * i + 1]));

  if (outline.kind == OutlineKind::kStake) {
    HBRUSH nullBrush = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    Select(Pen(first == CHWHT ? static_cast<uint16_t>(CHBLK) : first, 2, SOLID), nullBrush);
    POINT l[2] = {P(0, 0), P(0, 5.0)};
    Polyline(dc_, l, 2);
    if (in.symbol == 2) {  // withy: branches
      POINT b1[3] = {P(-1.0, 4.2), P(0, 3.2), P(1.0, 4.2)};
      Select(Pen(CHBLK, 1, SOLID), nullBrush);
      Polyline(dc_, b1, 3);
    }
  } else if (in.colourCount >= 2 && (in.colourPattern == 1 || in.colourPattern == 2)) {
    FillBanded(shape, in);
  } else {
    FillShape(shape, first, CHBLK);
  }
  // The position: a small circle at the foot.
  std::vector<POINT> ring;
  double r = 0.5 * mm;
  for (int i = 0; i <= 12; ++i) {
    double a = 2 * std::numbers::pi * i / 12;
    ring.push_back(P(r / mm * std::cos(a), r / mm * std::sin(a)));
  }
  Select(Pen(CHBLK, 1, SOLID), Brush(CHWHT));
  Polygon(dc_, ring.data(), static_cast<int>(ring.size()));
}

// Bands (colour pattern 1: horizontal, listed from the top) or stripes (2:
// vertical) of the instruction's colours across the shape, outlined in
// black.
void Renderer::FillBanded(const std::vector<POINT>& shape, const Instr& in) {
  if (shape.empty()) return;
  LONG x0 = INT32_MAX, x1 = INT32_MIN, y0 = INT32_MAX, y1 = INT32_MIN;
  for (const POINT& p : shape) {
    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
  }
  std::vector<POINT> piece;
  int n = in.colourCount;
  for (int i = 0; i < n; ++i) {
    RECT slab;
    if (in.colourPattern == 1) {
      double h = static_cast<double>(y1 - y0) / n;
      slab = RECT{x0 - 1, static_cast<LONG>(RoundHalfAway(y1 - (i + 1) * h)), x1 + 1,
                  static_cast<LONG>(RoundHalfAway(y1 - i * h))};
    } else {
      double w = static_cast<double>(x1 - x0) / n;
      slab = RECT{static_cast<LONG>(RoundHalfAway(x0 + i * w)), y0 - 1, static_cast<LONG>(RoundHalfAway(x0 + (i + 1) * w)),
                  y1 + 1};
    }
    ClipPolygon(shape.data(), shape.size(), slab, piece);
    if (piece.size() >= 3) {
      Select(static_cast<HPEN>(GetStockObject(NULL_PEN)), Brush(in.colours[i]));
      Polygon(dc_, piece.data(), static_cast<int>(piece.size()));
    }
  }
  Select(Pen(CHBLK, 1, SOLID), static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)));
  std::vector<POINT> closed = shape;
  closed.push_back(shape.front());
  Polyline(dc_, closed.data(), static_cast<int>(closed.size()));
}

void Renderer::DrawTopmark(const ChartFeature&, const Instr& in) {
  double x, y;
  frame_.Project(in.at, &x, &y);
  double mm = pxPerMm_;
  if (!PointVisible(x, y, 8 * mm) || !ReachesBand(y, y, 16 * mm + 16)) return;
  uint16_t colour = in.colourCount ? in.colours[0] : static_cast<uint16_t>(CHBLK);
  double base = 5.2;  // above the buoy or beacon drawn at the same position
  auto P = [&](double sx, double sy) {
    return POINT{static_cast<LONG>(RoundHalfAway(x + sx * mm)),
                 static_cast<LONG>(RoundHalfAway(y + (base + sy) * mm))};
  };
  auto cone = [&](double y0, bool up) {
    std::vector<POINT> s = up ? std::vector<POINT>{P(-0.9, y0), P(0.9, y0), P(0, y0 + 1.4)}
                              : std::vector<POINT>{P(-0.9, y0 + 1.4), P(0.9, y0 + 1.4), P(0, y0)};
    FillShape(s, colour, colour);
  };
  auto ball = [&](double cy) {
    std::vector<POINT> s;
    for (int i = 0; i < 12; ++i) {
      double a = 2 * std::numbers::pi * i / 12;
      s.push_back(P(0.7 * std::cos(a), cy + 0.7 * std::sin(a)));
    }
    FillShape(s, colour, colour);
  };
  HBRUSH nullBrush = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
  switch (in.symbol) {
    case 1: cone(0, true); break;
    case 2: cone(0, false); break;
    case 3: ball(0.7); break;
    case 4: ball(0.7); ball(2.2); break;
    case 5: FillShape({P(-0.6, 0), P(0.6, 0), P(0.6, 1.4), P(-0.6, 1.4)}, colour, colour); break;
    case 6: FillShape({P(-1.0, 0.2), P(1.0, 0.2), P(1.0, 1.2), P(-1.0, 1.2)}, colour, colour); break;
    case 7: {
      Select(Pen(colour, 2, SOLID), nullBrush);
      POINT a[2] = {P(-0.8, 0), P(0.8, 1.6)}, b[2] = {P(-0.8, 1.6), P(0.8, 0)};
      Polyline(dc_, a, 2);
      Polyline(dc_, b, 2);
      break;
    }
    case 8: {
      Select(Pen(colour, 2, SOLID), nullBrush);
      POINT a[2] = {P(-0.8, 1.0), P(0.8, 1.0)}, b[2] = {P(0, 0), P(0, 1.8)};
      Polyline(dc_, a, 2);
      Polyline(dc_, b, 2);
      break;
    }
    case 9:
    case 12: FillShape({P(0, 0), P(0.8, 0.9), P(0, 1.8), P(-0.8, 0.9)}, colour, colour); break;
    case 10: cone(0, true); cone(1.5, false); break;
    case 11: cone(0, false); cone(1.5, true); break;
    case 13: cone(0, true); cone(1.5, true); break;
    case 14: cone(0, false); cone(1.5, false); break;
    case 24: cone(0, true); break;
    case 25: cone(0, false); break;
    case 19: FillShape({P(-0.7, 0), P(0.7, 0), P(0.7, 1.4), P(-0.7, 1.4)}, colour, colour); break;
    default: ball(0.7); break;
  }
}

void Renderer::QueueText(const ChartFeature&, const Instr& in) {
  if (!settings_.TextGroupOn(in.textGroup)) return;
  double x, y;
  frame_.Project(in.at, &x, &y);
  if (!PointVisible(x, y, 40 * pxPerMm_)) return;
  texts_.push_back(PendingText{in.text, x, y, in.dxMm, in.dyMm, in.textAlign, in.colour,
                               static_cast<int>(texts_.size())});
}

SIZE Renderer::TextExtent(const std::string& text, int height) {
  // Character advances of the label font, measured once a process: the
  // labels are placed by these sums (no kerning) and drawn with the font.
  static std::mutex lock;
  static std::unordered_map<int, std::array<int, 257>> widths;  // [256] = cell height
  std::array<int, 257>* w;
  {
    std::lock_guard lk(lock);
    auto it = widths.find(height);
    if (it == widths.end()) {
      std::array<int, 257> a{};
      for (int c = 32; c < 256; ++c) {
        char ch = static_cast<char>(c);
        SIZE s{};
        GetTextExtentPoint32A(dc_, &ch, 1, &s);
        a[c] = s.cx;
        a[256] = std::max<int>(a[256], s.cy);
      }
      it = widths.emplace(height, a).first;
    }
    w = &it->second;
  }
  SIZE out{0, (*w)[256]};
  for (char c : text) out.cx += (*w)[static_cast<uint8_t>(c)];
  return out;
}

namespace {

// Anti-aliased glyphs of the label font, drawn once a process through the
// drawing layer and kept as coverage masks, so that the many labels of a
// frame are blended straight into the frame's bitmap.
struct GlyphSet {
  struct Glyph {
    int advance = 0;
    int x = 0, y = 0, w = 0, h = 0;  // mask box relative to the text origin (top left)
    std::vector<uint8_t> alpha;
  };
  std::array<Glyph, 256> glyphs;
};

const GlyphSet& Glyphs(HFONT font, int height) {
  static std::mutex lock;
  static std::unordered_map<int, std::unique_ptr<GlyphSet>> sets;
  std::lock_guard lk(lock);
  auto it = sets.find(height);
  if (it != sets.end()) return *it->second;
  auto set = std::make_unique<GlyphSet>();
  int pad = height, size = 4 * height;
  HDC dc = CreateCompatibleDC(nullptr);
  void* bits = nullptr;
  HBITMAP bmp = SquareBitmap(dc, size, &bits);
  if (dc && bmp && bits) {
    HGDIOBJ oldBmp = SelectObject(dc, bmp);
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    SetTextAlign(dc, TA_TOP | TA_LEFT);
    auto* px = static_cast<uint32_t*>(bits);
    for (int c = 32; c < 256; ++c) {
      std::fill(px, px + size * size, 0u);
      char ch = static_cast<char>(c);
      SIZE s{};
      GetTextExtentPoint32A(dc, &ch, 1, &s);
      TextOutA(dc, pad, pad, &ch, 1);
      GlyphSet::Glyph& g = set->glyphs[c];
      g.advance = s.cx;
      int x0 = size, y0 = size, x1 = -1, y1 = -1;
      for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
          if (px[y * size + x] & 0xFF00) {
            x0 = std::min(x0, x), x1 = std::max(x1, x);
            y0 = std::min(y0, y), y1 = std::max(y1, y);
          }
      if (x1 < 0) continue;
      g.x = x0 - pad;
      g.y = y0 - pad;
      g.w = x1 - x0 + 1;
      g.h = y1 - y0 + 1;
      g.alpha.resize(static_cast<size_t>(g.w) * g.h);
      for (int y = 0; y < g.h; ++y)
        for (int x = 0; x < g.w; ++x)
          g.alpha[static_cast<size_t>(y) * g.w + x] =
              static_cast<uint8_t>((px[(y0 + y) * size + x0 + x] >> 8) & 0xFF);
    }
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBmp);
  }
  if (bmp) DeleteObject(bmp);
  if (dc) DeleteDC(dc);
  return *sets.emplace(height, std::move(set)).first->second;
}

}  // namespace

bool Renderer::BlendText(const std::string& text, LONG left, LONG top, COLORREF colour, int height) {
  if (!textTarget_) return false;
  const GlyphSet& set = Glyphs(Font(height, false), height);
  const TextTarget& t = *textTarget_;
  uint32_t cr = GetRValue(colour), cg = GetGValue(colour), cb = GetBValue(colour);
  LONG pen = left;
  for (char ch : text) {
    const GlyphSet::Glyph& g = set.glyphs[static_cast<uint8_t>(ch)];
    for (int y = 0; y < g.h; ++y) {
      LONG dy = top + g.y + y;
      if (dy < t.clip.top || dy >= t.clip.bottom) continue;
      auto* row = reinterpret_cast<uint32_t*>(
          t.bits + static_cast<ptrdiff_t>(t.bottomUp ? t.height - 1 - dy : dy) * t.stride);
      const uint8_t* a = &g.alpha[static_cast<size_t>(y) * g.w];
      for (int x = 0; x < g.w; ++x) {
        LONG dx = pen + g.x + x;
        if (a[x] == 0 || dx < t.clip.left || dx >= t.clip.right) continue;
        uint32_t d = row[dx], k = a[x];
        uint32_t r = (d >> 16) & 0xFF, gg = (d >> 8) & 0xFF, b = d & 0xFF;
        r += static_cast<uint32_t>((static_cast<int>(cr) - static_cast<int>(r)) * static_cast<int>(k) / 255);
        gg += static_cast<uint32_t>((static_cast<int>(cg) - static_cast<int>(gg)) * static_cast<int>(k) / 255);
        b += static_cast<uint32_t>((static_cast<int>(cb) - static_cast<int>(b)) * static_cast<int>(k) / 255);
        row[dx] = (d & 0xFF000000u) | (r << 16) | (gg << 8) | b;
      }
    }
    pen += g.advance;
  }
  return true;
}

void Renderer::PrepareTextTarget() {
  textTarget_.reset();
  // Only a 32-bit DIB section with a rectangular clip (or none) is written
  // directly; anything else goes through TextOut.
  HGDIOBJ bmp = GetCurrentObject(dc_, OBJ_BITMAP);
  DIBSECTION ds{};
  if (!bmp || GetObjectA(bmp, sizeof ds, &ds) != static_cast<int>(sizeof ds)) return;
  if (ds.dsBm.bmBitsPixel != 32 || !ds.dsBm.bmBits) return;
  RECT box{};
  int has = 0, kind = SIMPLEREGION;
  if (bandShape_) {
    // The clip without the band decides; the band only narrows it.
    has = bandShape_->has ? 1 : 0;
    kind = bandShape_->rect ? SIMPLEREGION : COMPLEXREGION;
    box = bandShape_->box;
  } else {
    HRGN clip = CreateRectRgn(0, 0, 0, 0);
    has = GetClipRgn(dc_, clip);
    kind = has == 1 ? GetRgnBox(clip, &box) : SIMPLEREGION;
    DeleteObject(clip);
  }
  if (has == 1 && kind != SIMPLEREGION) return;
  TextTarget t;
  t.bits = static_cast<uint8_t*>(ds.dsBm.bmBits);
  t.stride = ds.dsBm.bmWidthBytes;
  t.height = ds.dsBm.bmHeight;
  t.bottomUp = ds.dsBmih.biHeight > 0;
  t.clip = RECT{0, 0, ds.dsBm.bmWidth, ds.dsBm.bmHeight};
  if (has == 1) IntersectRect(&t.clip, &t.clip, &box);
  if (bandShape_) IntersectRect(&t.clip, &t.clip, &bandShape_->band);
  textTarget_ = t;
}

void Renderer::FlushText() {
  if (texts_.empty()) return;
  int height = std::max(8, static_cast<int>(RoundHalfAway(2.6 * pxPerMm_)));
  SelectObject(dc_, Font(height, false));
  SetTextAlign(dc_, TA_TOP | TA_LEFT);
  PrepareTextTarget();
  for (const PendingText& t : texts_) {
    SIZE ext = TextExtent(t.text, height);
    POINT anchor{static_cast<LONG>(RoundHalfAway(t.x)), static_cast<LONG>(RoundHalfAway(t.y))};
    LPtoDP(dc_, &anchor, 1);
    double dx = t.dxMm * pxPerMm_, dy = -t.dyMm * pxPerMm_;  // device y grows down
    LONG left = static_cast<LONG>(RoundHalfAway(anchor.x + dx - (t.align == 0 ? ext.cx / 2.0 : 0)));
    LONG top = static_cast<LONG>(RoundHalfAway(anchor.y + dy - ext.cy / 2.0));
    RECT box{left, top, left + ext.cx, top + ext.cy};
    bool clash = false;
    for (const RECT& p : placed_)
      if (box.left < p.right + 1 && p.left < box.right + 1 && box.top < p.bottom + 1 &&
          p.top < box.bottom + 1) {
        clash = true;
        break;
      }
    if (clash) continue;
    if (keepClear_ && RectInRegion(keepClear_, &box)) continue;
    placed_.push_back(box);
    if (BlendText(t.text, left, top, colours_.rgb[t.colour % kColourCount], height)) continue;
    POINT origin{left, top};
    DPtoLP(dc_, &origin, 1);
    SetTextColor(dc_, colours_.draw[t.colour % kColourCount]);
    TextOutA(dc_, origin.x, origin.y, t.text.data(), static_cast<int>(t.text.size()));
  }
  texts_.clear();
}

}  // namespace kovren::zeza::detail

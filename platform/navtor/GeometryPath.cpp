/*
 * Builds vector shapes for drawings and answers geometric questions about them. A factory hands
 * out a path that owns a Shape; the path's editor collects one figure at a time and writes it into
 * that Shape when the figure ends, so the call order is BeginEdit, BeginFigure, AddLines,
 * EndFigure, EndEdit. Combine works on the contents of two paths and returns a new one, leaving
 * both operands as they were. Operands, and paths read for drawing, are cast back to the concrete
 * class here, so objects of another implementation are refused.
 */
#include "platform/navtor/GeometryPath.h"

#include "platform/navtor/GeometryPath_p.h"

#include <QPainterPath>
#include <QPolygonF>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace sdk::geometry {

namespace {

using Line = std::vector<QPointF>;

// The content of a path: areas as one painter path, lines apart.
struct Shape {
  bool infinite = false;
  QPainterPath areas;
  std::vector<Line> lines;
};

// A zero width or height counts as empty, so a closed figure whose points all lie on one
// horizontal or vertical line has no area.
bool AreaEmpty(const QPainterPath& p) {
  if (p.isEmpty()) return true;
  QRectF b = p.boundingRect();
  return b.width() <= 0 || b.height() <= 0;
}

// The pieces of a line inside the areas: the line is cut where it crosses
// an edge and the pieces whose middle lies inside are kept.
std::vector<Line> ClipLine(const Line& line, const QPainterPath& areas) {
  std::vector<Line> out;
  if (line.size() < 2) return out;
  // The closing edge is added by hand where a polygon does not repeat its first point; without it
  // a line could leave through that side uncut.
  std::vector<QLineF> edges;
  for (const QPolygonF& poly : areas.toSubpathPolygons()) {
    for (qsizetype i = 0; i + 1 < poly.size(); ++i) edges.emplace_back(poly[i], poly[i + 1]);
    if (poly.size() > 1 && poly.front() != poly.back()) edges.emplace_back(poly.back(), poly.front());
  }
  Line current;
  auto flush = [&] {
    if (current.size() > 1) out.push_back(current);
    current.clear();
  };
  for (size_t i = 0; i + 1 < line.size(); ++i) {
    QLineF seg(line[i], line[i + 1]);
    // Cuts are fractions along the segment, with both ends always present. For (0,0)-(10,0)
    // against a square spanning x 2 to 6 they sort to 0, 0.2, 0.6, 1; only the interval with its
    // middle at 0.4 lies inside, so (2,0)-(6,0) is kept.
    std::vector<double> cuts = {0.0, 1.0};
    for (const QLineF& e : edges) {
      QPointF at;
      if (seg.intersects(e, &at) == QLineF::BoundedIntersection) {
        double len2 = seg.dx() * seg.dx() + seg.dy() * seg.dy();
        // The crossing is projected onto the segment to get its fraction; a zero length would
        // divide by zero.
        if (len2 > 0)
          cuts.push_back(((at.x() - seg.x1()) * seg.dx() + (at.y() - seg.y1()) * seg.dy()) / len2);
      }
    }
    std::sort(cuts.begin(), cuts.end());
    for (size_t k = 0; k + 1 < cuts.size(); ++k) {
      double a = std::clamp(cuts[k], 0.0, 1.0), b = std::clamp(cuts[k + 1], 0.0, 1.0);
      // A line through a corner meets two edges at one place and gives the same cut twice; that
      // empty interval is skipped.
      if (b - a <= 1e-12) continue;
      QPointF pa = seg.pointAt(a), pb = seg.pointAt(b);
      if (areas.contains(seg.pointAt((a + b) / 2))) {
        // A piece that starts where the last one ended continues it, so a line that bends inside
        // the area stays one polyline.
        if (current.empty() || current.back() != pa) {
          flush();
          current.push_back(pa);
        }
        current.push_back(pb);
      } else {
        flush();
      }
    }
  }
  flush();
  return out;
}

// Distance to the nearest segment, with the foot of the perpendicular clamped to the segment's
// ends: from (12,0) to (0,0)-(10,0) the fraction 1.2 becomes 1 and the result is 2. A line of
// fewer than two points gives infinity.
double DistanceToLine(const QPointF& p, const Line& line) {
  double best = INFINITY;
  for (size_t i = 0; i + 1 < line.size(); ++i) {
    QPointF a = line[i], b = line[i + 1];
    double dx = b.x() - a.x(), dy = b.y() - a.y();
    double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? std::clamp(((p.x() - a.x()) * dx + (p.y() - a.y()) * dy) / len2, 0.0, 1.0) : 0;
    best = std::min(best, std::hypot(p.x() - (a.x() + t * dx), p.y() - (a.y() + t * dy)));
  }
  return best;
}

class Path;

class Editor final : public SDKObject<I2DGeometryPathEditor> {
 public:
  explicit Editor(Path* path);
  SDKResult BeginFigure(const PointF* start, uint32_t mode) override {
    if (!start) return SDK_E_POINTER;
    if (mode != 0) return SDK_E_ARGUMENT;
    if (open_) return SDK_E_CANNOT;
    open_ = true;
    // The figure grows in the editor, so the path does not change until EndFigure.
    figure_.assign(1, QPointF(start->x, start->y));
    return SDK_OK;
  }
  SDKResult AddLines(const PointF* points, const uint32_t* count) override {
    if (!points || !count) return SDK_E_POINTER;
    if (!open_) return SDK_E_CANNOT;
    for (uint32_t i = 0; i < *count; ++i) figure_.emplace_back(points[i].x, points[i].y);
    return SDK_OK;
  }
  SDKResult EndFigure(const uint32_t* closed) override;

 private:
  // Holds the path alive for as long as the editor, which makes the raw path_ pointer valid.
  SDKRefPtr<I2DGeometryPath> keep_;
  Path* path_;
  bool open_ = false;
  Line figure_;
};

class Path final : public SDKObject<I2DGeometryPath, I2DGeometryPathTransform, I2DGeometryPathUtils> {
 public:
  Path() { shape.areas.setFillRule(Qt::OddEvenFill); }
  explicit Path(Shape s) : shape(std::move(s)) {}

  SDKResult BeginEdit(I2DGeometryPathEditor** out) override {
    if (!out) return SDK_E_ARGUMENT;
    *out = nullptr;
    // One flag guards the path: it is set here and cleared by EndEdit, not by releasing the
    // editor. The infinite path cannot be edited.
    if (editing || shape.infinite) return static_cast<SDKResult>(0x80000023u);
    editing = true;
    *out = SDKMakeRef<Editor>(this).Detach();
    return SDK_OK;
  }
  SDKResult EndEdit() override {
    editing = false;
    return SDK_OK;
  }
  SDKResult Combine(I2DGeometryPath* other, const float* m, uint32_t mode,
                    I2DGeometryPath** out) override {
    if (!out) return SDK_E_ARGUMENT;
    *out = nullptr;
    // The cast gives null both for a null argument and for a foreign path.
    auto* o = dynamic_cast<Path*>(other);
    if (!o) return SDK_E_POINTER;
    if (mode > kCombineIntersection) return SDK_E_ARGUMENT;
    // A copy, because the matrix is applied to it in place; this also lets a path be combined with
    // itself.
    Shape b = o->shape;
    if (m && !b.infinite) {
      QTransform t(m[0], m[1], m[2], m[3], m[4], m[5]);
      b.areas = t.map(b.areas);
      for (Line& l : b.lines)
        for (QPointF& p : l) p = t.map(p);
    }
    Shape r;
    r.areas.setFillRule(Qt::OddEvenFill);
    const Shape& a = shape;
    if (mode == kCombineUnion) {
      if (a.infinite || b.infinite) {
        r.infinite = true;
      } else {
        r.areas = a.areas.united(b.areas);
        r.lines = a.lines;
        r.lines.insert(r.lines.end(), b.lines.begin(), b.lines.end());
      }
    } else if (a.infinite || b.infinite) {
      // With one infinite side the result is the other side's content. With both, either copy will
      // do and the flag stays set.
      r = a.infinite ? b : a;
      r.infinite = a.infinite && b.infinite;
    } else {
      r.areas = a.areas.intersected(b.areas);
      // Each side's lines are cut by the other side's areas; two lines that cross each other leave
      // nothing.
      for (const Line& l : a.lines)
        for (Line& piece : ClipLine(l, b.areas)) r.lines.push_back(std::move(piece));
      for (const Line& l : b.lines)
        for (Line& piece : ClipLine(l, a.areas)) r.lines.push_back(std::move(piece));
    }
    auto* p = new Path(std::move(r));
    p->AddRef();
    *out = p;
    return SDK_OK;
  }
  SDKResult IsPointInPath(const PointF* point, bool* inside) override {
    if (!point || !inside) return SDK_E_POINTER;
    QPointF q(point->x, point->y);
    *inside = shape.infinite || shape.areas.contains(q);
    for (const Line& l : shape.lines)
      if (!*inside && DistanceToLine(q, l) <= 0.5) *inside = true;
    return SDK_OK;
  }
  SDKResult IsEmpty(bool* empty) override {
    if (!empty) return SDK_E_POINTER;
    *empty = !shape.infinite && AreaEmpty(shape.areas) && shape.lines.empty();
    return SDK_OK;
  }
  SDKResult GetBounds(RectF* out) override {
    if (!out) return SDK_E_POINTER;
    if (shape.infinite) {
      *out = {-1e30f, -1e30f, 1e30f, 1e30f};
      return SDK_OK;
    }
    // Lines have no area, so the bounds are kept as plain extremes.
    bool any = !AreaEmpty(shape.areas);
    QRectF a = any ? shape.areas.boundingRect() : QRectF();
    double l = a.left(), t = a.top(), r = a.right(), b = a.bottom();
    for (const Line& line : shape.lines)
      for (const QPointF& p : line) {
        // The first line point seeds all four extremes when there is no area. A lone line
        // (5,5)-(9,7) thus gives 5, 5, 9, 7 and does not stretch to the origin.
        if (!any) l = r = p.x(), t = b = p.y(), any = true;
        l = std::min(l, p.x()), r = std::max(r, p.x()), t = std::min(t, p.y()), b = std::max(b, p.y());
      }
    if (!any) l = t = r = b = 0;
    *out = {static_cast<float>(l), static_cast<float>(t), static_cast<float>(r),
            static_cast<float>(b)};
    return SDK_OK;
  }

  Shape shape;
  bool editing = false;
};

Editor::Editor(Path* path) : keep_(static_cast<I2DGeometryPath*>(path)), path_(path) {}

// Moves the collected figure into the path. An area needs three points and a line two; a shorter
// figure is dropped and the call still succeeds.
SDKResult Editor::EndFigure(const uint32_t* closed) {
  if (!closed) return SDK_E_POINTER;
  if (!open_) return SDK_E_CANNOT;
  open_ = false;
  if (*closed) {
    if (figure_.size() >= 3) path_->shape.areas.addPolygon(QPolygonF(figure_.begin(), figure_.end()));
    if (figure_.size() >= 3) path_->shape.areas.closeSubpath();
  } else if (figure_.size() >= 2) {
    path_->shape.lines.push_back(figure_);
  }
  figure_.clear();
  return SDK_OK;
}

class Factory final : public SDKObject<I2DGeometryPathFactory, I2DGeometryPathFactoryWin> {
 public:
  SDKResult CreatePath(I2DGeometryPath** out) override {
    if (!out) return SDK_E_ARGUMENT;
    auto* p = new Path;
    p->AddRef();
    *out = p;
    return SDK_OK;
  }
  SDKResult CreateInfinitePath(I2DGeometryPath** out) override {
    if (!out) return SDK_E_ARGUMENT;
    Shape s;
    s.infinite = true;
    auto* p = new Path(std::move(s));
    p->AddRef();
    *out = p;
    return SDK_OK;
  }
  SDKResult CreatePathFromRegionData(const void* data, uint32_t size,
                                     I2DGeometryPath** out) override {
    if (!out) return SDK_E_ARGUMENT;
    *out = nullptr;
    if (!data) return SDK_E_POINTER;
    if (size < 32) return SDK_E_ARGUMENT;
    // Copies the bytes out, since the caller's block need not be aligned for 32-bit reads.
    auto word = [&](size_t at) {
      int32_t v;
      std::memcpy(&v, static_cast<const uint8_t*>(data) + at, 4);
      return v;
    };
    uint32_t count = static_cast<uint32_t>(word(8));
    if (word(0) != 32 || word(4) != 1) return SDK_E_FORMAT;
    // Dividing the size avoids the overflow that count * 16 could have: 64 bytes hold at most 2
    // rectangles. A negative count becomes a huge unsigned one and fails here too.
    if (count > (size - 32) / 16) return SDK_E_ARGUMENT;
    Shape s;
    // Under the winding rule overlapping rectangles stay filled; with even-odd, the shared strip
    // of 0..10 and 5..15 would become a hole.
    s.areas.setFillRule(Qt::WindingFill);
    for (uint32_t i = 0; i < count; ++i) {
      size_t at = 32 + size_t(i) * 16;
      int32_t l = word(at), t = word(at + 4), r = word(at + 8), b = word(at + 12);
      // Empty or inverted rectangles are skipped, and the sizes are taken in double because right
      // minus left can exceed 32 bits.
      if (r > l && b > t) s.areas.addRect(QRectF(l, t, double(r) - l, double(b) - t));
    }
    // Merges overlapping rectangles into outlines, so ClipLine does not cut lines at edges inside
    // the region.
    s.areas = s.areas.simplified();
    auto* p = new Path(std::move(s));
    p->AddRef();
    *out = p;
    return SDK_OK;
  }
};

}  // namespace

// Copies the content out, so later edits of the path do not show in it. When false is returned the
// outputs are untouched.
bool detail::PathContent(ISDKComponent* path, QPainterPath& areas, std::vector<QPolygonF>& lines,
                         bool& infinite) {
  SDKRefPtr<I2DGeometryPath> gp;
  if (!path || SDKFailed(SDKQuery(path, gp))) return false;
  auto* p = dynamic_cast<Path*>(gp.Get());
  if (!p) return false;
  infinite = p->shape.infinite;
  areas = p->shape.areas;
  lines.clear();
  for (const Line& l : p->shape.lines) lines.emplace_back(l.begin(), l.end());
  return true;
}

SDKRefPtr<I2DGeometryPathFactory> CreateGeometryPathFactory() {
  return SDKRefPtr<I2DGeometryPathFactory>(static_cast<I2DGeometryPathFactory*>(new Factory));
}

}  // namespace sdk::geometry

#include "platform/gdi/StrokeCache_p.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_map>

namespace kovren::gdi {

namespace {

// Paths reaching further from their first point, and pens wider than that,
// are stroked directly: their spans would be many and rarely drawn again.
constexpr double kMaxReach = 1024;
constexpr size_t kMaxPoints = 1024;
// Origins far out are left to the direct stroke (its coordinate clamp).
constexpr double kMaxOrigin = double(1 << 20);
// Remembered spans per thread. When a new shape would pass either, a sweep
// forgets the shapes not drawn from memory since the last sweep, and those
// remembered since then and drawn from memory only once (a shape drawn
// twice in one pass and never again): a track's polyline, which grows by a
// point on every pass and so is a new shape each time, goes, while the
// shapes drawn every pass stay. When the rest still fill three quarters of
// either, all go.
constexpr size_t kByteBudget = kRememberedStrokeBytes;
constexpr size_t kMaxShapes = kRememberedStrokeShapes;

struct RelSpan {
  int32_t y, x0, x1;
};

struct Shape {
  std::vector<uint64_t> key;
  std::vector<RelSpan> spans;
  uint32_t born = 0;   // the sweep count when remembered
  uint32_t drawn = 0;  // the sweep count when last drawn from memory
  uint32_t again = 0;  // times drawn from memory in that sweep's time
};

struct Memo {
  std::unordered_map<uint64_t, Shape> shapes;
  size_t bytes = 0;
  uint32_t sweep = 0;
  uint64_t hits = 0;
  std::vector<uint64_t> key;
  std::vector<std::vector<PointD>> moved;
};

size_t SizeOf(const Shape& e) { return e.key.size() * sizeof(uint64_t) + e.spans.size() * sizeof(RelSpan); }

// Makes room for a shape of `more` bytes.
void MakeRoom(Memo& m, size_t more) {
  auto over = [&] { return m.bytes + more > kByteBudget || m.shapes.size() >= kMaxShapes; };
  if (!over()) return;
  for (auto it = m.shapes.begin(); it != m.shapes.end();) {
    const Shape& e = it->second;
    if (e.drawn != m.sweep || (e.born == m.sweep && e.again < 2)) {
      m.bytes -= SizeOf(it->second);
      it = m.shapes.erase(it);
    } else {
      ++it;
    }
  }
  ++m.sweep;
  // Without a quarter left free the sweeps would come ever sooner.
  if (m.bytes + more > kByteBudget / 4 * 3 || m.shapes.size() >= kMaxShapes / 4 * 3) {
    m.shapes.clear();
    m.bytes = 0;
  }
}

Memo& TheMemo() {
  thread_local Memo m;
  return m;
}

uint64_t Bits(double v) {
  uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

uint64_t Hash(const std::vector<uint64_t>& k) {
  uint64_t h = 0x9E3779B97F4A7C15ull ^ k.size();
  for (uint64_t w : k) {
    h ^= w + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    h *= 0xFF51AFD7ED558CCDull;
  }
  return h ^ (h >> 33);
}

// The key of the moved paths and the pen geometry; false when the path is
// not to be remembered.
bool MakeKey(Memo& m, const std::vector<std::vector<PointD>>& paths, const std::vector<bool>& closed,
             const StrokeSpec& spec, double* ox, double* oy) {
  const PointD* first = nullptr;
  size_t points = 0;
  for (const auto& p : paths) {
    if (!first && !p.empty()) first = &p[0];
    points += p.size();
  }
  // A pen wider than the reach makes an outline as far out as its width,
  // which would be scan converted whole.
  if (!first || points > kMaxPoints || !(spec.width <= kMaxReach)) return false;
  if (!std::isfinite(first->x) || !std::isfinite(first->y)) return false;
  *ox = std::floor(first->x);
  *oy = std::floor(first->y);
  if (std::fabs(*ox) > kMaxOrigin || std::fabs(*oy) > kMaxOrigin) return false;
  std::vector<uint64_t>& k = m.key;
  k.clear();
  k.reserve(4 + spec.dashes.size() + paths.size() + 2 * points);
  k.push_back(Bits(spec.width));
  k.push_back(uint64_t(spec.caps) << 32 | spec.joins);
  k.push_back(spec.dashes.size());
  for (double d : spec.dashes) k.push_back(Bits(d));
  k.push_back(paths.size());
  m.moved.resize(paths.size());
  for (size_t i = 0; i < paths.size(); ++i) {
    const auto& p = paths[i];
    auto& q = m.moved[i];
    q.resize(p.size());
    const bool c = i < closed.size() && closed[i];
    k.push_back(uint64_t(p.size()) << 1 | (c ? 1 : 0));
    for (size_t j = 0; j < p.size(); ++j) {
      // Whole-pixel moves of coordinates this close are exact.
      const double x = p[j].x - *ox, y = p[j].y - *oy;
      if (!(std::fabs(x) <= kMaxReach) || !(std::fabs(y) <= kMaxReach)) return false;
      q[j] = PointD{x, y};
      k.push_back(Bits(x));
      k.push_back(Bits(y));
    }
  }
  return true;
}

void Scan(Memo& m, const std::vector<bool>& closed, const StrokeSpec& spec, std::vector<RelSpan>* out) {
  PolygonScanner& sc = ScratchScanner();
  thread_local std::vector<FixPt> fix;
  for (const auto& poly : StrokeOutline(m.moved, closed, spec)) {
    fix.resize(poly.size());
    for (size_t i = 0; i < poly.size(); ++i) fix[i] = ToFix(poly[i].x, poly[i].y);
    sc.addPolygon(fix.data(), fix.size());
  }
  sc.scan(WINDING, INT_MIN / 2, INT_MAX / 2,
          [&](int y, int x0, int x1) { out->push_back(RelSpan{y, x0, x1}); });
}

}  // namespace

bool PaintRememberedStroke(Target& t, const std::vector<std::vector<PointD>>& paths,
                           const std::vector<bool>& closed, const StrokeSpec& spec,
                           const Paint& paint) {
  Memo& m = TheMemo();
  double fx = 0, fy = 0;
  if (!MakeKey(m, paths, closed, spec, &fx, &fy)) return false;
  const uint64_t h = Hash(m.key);
  auto it = m.shapes.find(h);
  const std::vector<RelSpan>* spans;
  if (it != m.shapes.end() && it->second.key == m.key) {
    Shape& e = it->second;
    if (e.drawn != m.sweep) e.drawn = m.sweep, e.again = 0;
    ++e.again;
    ++m.hits;
    spans = &it->second.spans;
  } else {
    Shape s;
    s.key = m.key;
    Scan(m, closed, spec, &s.spans);
    s.spans.shrink_to_fit();
    if (it != m.shapes.end()) {
      m.bytes -= SizeOf(it->second);
      m.shapes.erase(it);
    }
    MakeRoom(m, SizeOf(s));
    s.born = m.sweep;
    s.drawn = m.sweep - 1;
    m.bytes += SizeOf(s);
    it = m.shapes.emplace(h, std::move(s)).first;
    spans = &it->second.spans;
  }
  const int ox = static_cast<int>(fx), oy = static_cast<int>(fy);
  const RECT& b = t.clip.bounds();
  SpanPainter sp(t.buf, t.clip, paint);
  for (const RelSpan& s : *spans) {
    const int y = s.y + oy;
    if (y < b.top) continue;
    if (y >= b.bottom) break;
    sp.span(y, s.x0 + ox, s.x1 + ox);
  }
  return true;
}

void ForgetRememberedStrokes() {
  Memo& m = TheMemo();
  m.shapes.clear();
  m.bytes = 0;
  m.hits = 0;
}

size_t RememberedStrokeCount() { return TheMemo().shapes.size(); }
size_t RememberedStrokeBytes() { return TheMemo().bytes; }
uint64_t RememberedStrokeHits() { return TheMemo().hits; }

}  // namespace kovren::gdi

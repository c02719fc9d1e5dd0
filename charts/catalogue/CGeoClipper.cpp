/*
 * Turns the geometry of a chart object into clipped map points, chains and polygons. ClipToMetrics
 * supplies a buffer and calls Clip, which branches on the primitive; lines and areas go through
 * ClipParts, which makes one pass per clip rectangle. A pass sets the window, projects and thins
 * an edge into work_, shifts it for the seam and writes points to buffer_, while polygons_ and
 * chains_ record their counts. BuildMetrics then relies on those counts adding up to the points
 * written. A buffer that runs out raises an exception, which ClipParts turns into a result code.
 */
#include "charts/catalogue/CGeoClipper.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/gdi/WinDefs.h"
#include "platform/zeza/Geodesy.h"
#include "platform/zeza/IGeoProjection.h"

namespace kovren::catalogue {

using zeza::IGeoProjection;
using zeza::IGeoProjection2;

// A part of an object's bounds in projected x: two when the bounds cross
// the projection's seam (x0 > x1 after projection).
struct CGeoClipper::Piece {
  int32_t x0, y0, x1, y1;
  // Both pieces carry the same unsplit limits, because MovePiece needs them to tell from which
  // side of the seam a point came.
  int32_t seamX0, seamX1;  // the projected bounds' x0 and x1
};

namespace {

// Outer x limits of the two halves of split bounds. kSeamHigh is also a mark: MovePiece recognises
// the piece that runs up to the seam by its x1 being equal to it.
constexpr int32_t kSeamHigh = 0x7FFFFFFE;
constexpr int32_t kSeamLow = static_cast<int32_t>(0x80000002u);

int32_t RoundTo(double v) { return static_cast<int32_t>(::round(v, 0)); }

// Holds an IGeoProjection2 asked of a projection and releases it.
struct Projection2Ref {
  // ptr stays null when the projection does not offer the interface, and ProjectEdge then uses
  // GeoToMap. The release sits in the destructor because a pass can also end by an exception.
  explicit Projection2Ref(IGeoProjection* p) {
    void* out = nullptr;
    if (p && p->QueryInterface(IGeoProjection2::iid, &out) == S_OK) ptr = static_cast<IGeoProjection2*>(out);
  }
  ~Projection2Ref() {
    if (ptr) ptr->Release();
  }
  IGeoProjection2* ptr = nullptr;
};

// Thrown inside a pass when the polyline projection fails: the pass ends.
struct PassAbort {};

}  // namespace

// A null buffer gives capacity 0, so BeginRing already has to grow it or raise E_OUTOFMEMORY,
// before any point is written.
CGeoClipper::CGeoClipper(TMapPoint* buffer, uint32_t bytes, uint32_t flags, uint32_t tolerance)
    : flags_(flags), capacity_(buffer ? bytes / 8 : 0), buffer_(buffer), tolerance_(tolerance) {}

CGeoClipper::~CGeoClipper() {
  if (allocator && buffer_) allocator->Free(buffer_);
}

// ---- output buffer and the four stages -------------------------------------

void CGeoClipper::Reserve(uint32_t n) {
  // Advances count_ by n and keeps at least one free slot behind it: growth starts when the new
  // count reaches the capacity, not when it passes it. The new capacity is the next multiple of
  // 256 above the count, so 255 gives 256 and 256 gives 512. Without an allocator a buffer of 8
  // points therefore takes 7, and the eighth raises E_OUTOFMEMORY.
  uint64_t want = uint64_t(count_) + n;
  if (want >= capacity_) {
    uint64_t grown = (want + 256) / 256 * 256;
    TMapPoint* fresh = nullptr;
    // The allocator takes a 32-bit size, so a larger request is treated like a failed allocation.
    if (allocator && grown * 8 <= 0xFFFFFFFFu)
      fresh = allocator->Reallocate(buffer_, static_cast<uint32_t>(grown * 8));
    if (!fresh) throw Raise{E_OUTOFMEMORY};
    buffer_ = fresh;
    capacity_ = static_cast<uint32_t>(grown);
  }
  count_ = static_cast<uint32_t>(want);
}

// The point is written first and counted by Reserve(1) afterwards. It is taken by value, so a
// point read from buffer_ itself survives a reallocation.
void CGeoClipper::Put(TMapPoint p) {
  if (count_ >= capacity_) Reserve(0);
  buffer_[count_] = p;
  Reserve(1);
}

// Resets the stages and moves the write position to index, which may lie below count_: the first
// pass of a reused clipper goes back to 0 this way.
void CGeoClipper::BeginRing(uint32_t index) {
  for (int s = 0; s < 4; ++s) {
    pending_[s] = true;
    closing_[s] = false;
  }
  count_ = index;
  if (count_ >= capacity_) Reserve(0);
  ringStart_ = index;
}

// Sends the first point through the stages again with closing_ set, so that only crossings on the
// ring's last segment come out, not the point itself. With ymin_ 0 and a window wide enough
// elsewhere, (0,10), (10,10), (10,-10) put out (0,10), (10,10), (10,0), and closing adds (5,0).
void CGeoClipper::EndRing() {
  if (!pending_[0]) {
    closing_[0] = true;
    Stage(0, first_[0]);
  }
  BeginRing(count_);
}

// The limits are inclusive: a point on the window's edge counts as inside.
bool CGeoClipper::Inside(int stage, TMapPoint p) const {
  switch (stage) {
    case 0: return p.y >= ymin_;
    case 1: return p.x <= xmax_;
    case 2: return p.y <= ymax_;
    default: return p.x >= xmin_;
  }
}

// Called only for points on different sides of the stage's limit, so the divisor is not zero.
// Differences are taken in 64 bits because two int32 coordinates can lie further apart than an
// int32 can hold. With xmax_ 100, the segment (90,0) to (110,40) gives (100, 0 + 40 * 10 / 20) =
// (100,20).
TMapPoint CGeoClipper::Cross(int stage, TMapPoint a, TMapPoint b) const {
  if (stage == 0 || stage == 2) {
    int32_t by = stage == 0 ? ymin_ : ymax_;
    return {RoundTo(a.x + double(b.x - int64_t(a.x)) * (by - int64_t(a.y)) / double(b.y - int64_t(a.y))), by};
  }
  int32_t bx = stage == 1 ? xmax_ : xmin_;
  return {bx, RoundTo(a.y + double(b.y - int64_t(a.y)) * (bx - int64_t(a.x)) / double(b.x - int64_t(a.x)))};
}

void CGeoClipper::Stage(int stage, TMapPoint p) {
  if (stage == 4) {
    // Neighbouring edges share an end point, which is stored once. The test against ringStart_
    // keeps a new ring from losing its first point to an equal last point of the ring before.
    if (count_ > ringStart_ && buffer_[count_ - 1] == p) return;
    Put(p);
    return;
  }
  if (pending_[stage]) {
    // The first point has no predecessor and so no crossing; it is remembered for the closing
    // segment.
    first_[stage] = p;
    pending_[stage] = false;
  } else if (Inside(stage, prev_[stage]) != Inside(stage, p)) {
    // The crossing goes down before p itself, so that points leave in the order of the ring.
    Stage(stage + 1, Cross(stage, prev_[stage], p));
  }
  if (closing_[stage]) {
    // The closing point travels down: the next stage clips its own last
    // segment back to its first point (when it ever received one).
    if (stage < 3 && !pending_[stage + 1]) {
      // A crossing found above has already reached the next stage as an ordinary point, because
      // that stage's closing flag is set only here.
      closing_[stage + 1] = true;
      Stage(stage + 1, first_[stage + 1]);
    }
    return;
  }
  prev_[stage] = p;
  if (Inside(stage, p)) Stage(stage + 1, p);
}

// Bit 1 is left of the window, 2 right of it, 4 beyond ymax_ and 8 below ymin_; 0 means inside,
// edges included.
int CGeoClipper::OutCode(TMapPoint p) const {
  int code = 0;
  if (p.x < xmin_) code = 1;
  else if (p.x > xmax_) code = 2;
  if (p.y < ymin_) code |= 8;
  else if (p.y > ymax_) code |= 4;
  return code;
}

// Moves an outside end onto a limit it violates until both codes are 0. A common bit means that
// both ends lie beyond the same limit, so the segment misses the window. With limits 0 and 100 on
// both axes, (-50,50) to (50,50) becomes (0,50) to (50,50). After a false result the points may
// already have been moved.
bool CGeoClipper::ClipSegment(TMapPoint* a, TMapPoint* b) const {
  int ca = OutCode(*a), cb = OutCode(*b);
  while (ca | cb) {
    if (ca & cb) return false;
    int code = ca ? ca : cb;
    double x1 = a->x, y1 = a->y, x2 = b->x, y2 = b->y;
    TMapPoint r;
    if (code & 1) r = {xmin_, RoundTo(y1 + (y2 - y1) * (xmin_ - x1) / (x2 - x1))};
    else if (code & 2) r = {xmax_, RoundTo(y1 + (y2 - y1) * (xmax_ - x1) / (x2 - x1))};
    else if (code & 8) r = {RoundTo(x1 + (x2 - x1) * (ymin_ - y1) / (y2 - y1)), ymin_};
    else r = {RoundTo(x1 + (x2 - x1) * (ymax_ - y1) / (y2 - y1)), ymax_};
    // code is not 0 here, so being equal to ca shows that the first end was the one chosen.
    if (code == ca) {
      *a = r;
      ca = OutCode(*a);
    } else {
      *b = r;
      cb = OutCode(*b);
    }
  }
  return true;
}

void CGeoClipper::AddChain(uint32_t points, uint32_t flags, const ObjectKey& key, CEdge* tagFrom) {
  TChainInfo c;
  c.pointCount = points;
  c.flags = flags;
  c.key = key;
  // Chains without a source edge, such as window rings and closing chains, keep the zero tag.
  if (tagFrom) tagFrom->GetTag(c.tag, sizeof c.tag);
  chains_.push_back(c);
}

// ---- window, seam pieces and edge points -----------------------------------

void CGeoClipper::SetWindow(IGeoProjection* projection, const GeoRect& clip) {
  // The window is held in projected coordinates. It has to be set before PiecesOf, MovePiece or a
  // stage runs, since they all compare against it.
  RECT r;
  projection->GeoToMapRects(1, &clip, &r);
  xmin_ = r.left;
  ymin_ = r.top;
  xmax_ = r.right;
  ymax_ = r.bottom;
}

// Projected bounds from x 1000 to -1000 become the pieces 1000 to kSeamHigh and kSeamLow to -1000.
// An empty result means that the bounds miss the window.
std::vector<CGeoClipper::Piece> CGeoClipper::PiecesOf(IGeoProjection* projection, const GeoRect& bounds) const {
  RECT r;
  projection->GeoToMapRects(1, &bounds, &r);
  std::vector<Piece> all;
  if (r.left > r.right) {
    all.push_back({r.left, r.top, kSeamHigh, r.bottom, r.left, r.right});
    all.push_back({kSeamLow, r.top, r.right, r.bottom, r.left, r.right});
  } else {
    all.push_back({r.left, r.top, r.right, r.bottom, r.left, r.right});
  }
  std::vector<Piece> kept;
  for (const Piece& p : all)
    if (p.x0 <= xmax_ && p.x1 >= xmin_ && p.y0 <= ymax_ && p.y1 >= ymin_) kept.push_back(p);
  // A seam crossing is remembered even when one side is dropped: its points
  // are still moved next to the window.
  if (all.size() == 2 && kept.size() == 1) kept.push_back({0, 0, -1, -1, r.left, r.right});
  return kept;
}

// Fills work_ with the projected, thinned points in the edge's stored order; reversal is left to
// the callers. With `ends` set, inner points are left out. False means that an end point could not
// be read or that no point came out, and callers then skip the edge.
bool CGeoClipper::ProjectEdge(IGeoProjection* projection, IGeoProjection2* projection2, CEdge* edge, bool ends) {
  GeoPoint first, last;
  if (edge->GetFirstPoint(&first) != S_OK || edge->GetLastPoint(&last) != S_OK) return false;
  int32_t inner = 0;
  const GeoPoint* innerPts = nullptr;
  if (!ends && edge->GetInnerPointCount(&inner) == S_OK && inner > 0 && edge->GetInnerPoints(&innerPts) == S_OK &&
      innerPts) {
  } else {
    // Without readable inner points the edge is reduced to the line between its ends.
    inner = 0;
  }
  std::vector<GeoPoint> geo;
  geo.reserve(std::size_t(inner) + 2);
  geo.push_back(first);
  geo.insert(geo.end(), innerPts, innerPts + inner);
  geo.push_back(last);
  if (work_.capacity() < geo.size()) work_.reserve((geo.size() + 255) / 256 * 256);
  work_.clear();
  if (projection2) {
    TMapMetrics line;
    // This gives up the whole pass, including edges it has already written; ClipParts takes those
    // back.
    if (projection2->ProjectPolyline(1, geo.data(), uint32_t(geo.size()), &line) != S_OK) throw PassAbort{};
    work_.assign(line.points.begin(), line.points.end());
  } else {
    std::vector<POINT> out(geo.size());
    projection->GeoToMap(uint32_t(geo.size()), geo.data(), out.data());
    for (const POINT& p : out) work_.push_back({int32_t(p.x), int32_t(p.y)});
  }
  Thin();
  return !work_.empty();
}

void CGeoClipper::Thin() {
  // Distance is |dx| + |dy| to the last point kept, not to the previous point, so a run of small
  // steps still leaves points behind. The first and last points stay whatever their distance,
  // which keeps neighbouring edges joined. With tolerance 2, x values 0, 1, 2, 3, 10 on a level
  // line leave 0, 3, 10. Writing in place works because `kept` does not overtake i.
  if ((flags_ & kNoThinning) || work_.size() < 2) return;
  std::size_t kept = 1;
  for (std::size_t i = 1; i + 1 < work_.size(); ++i) {
    const TMapPoint& last = work_[kept - 1];
    uint32_t d = uint32_t(std::llabs(int64_t(work_[i].x) - last.x) + std::llabs(int64_t(work_[i].y) - last.y));
    if (d > tolerance_) work_[kept++] = work_[i];
  }
  work_[kept++] = work_.back();
  work_.resize(kept);
}

// Copies work_ and, for bounds across the seam, moves points from the far side to just beyond the
// near side of the window, so that segments do not run across the whole map. With window x 900 to
// 1200 and seamX0 1000, a point at -1000 goes to |900 + 1000| + 1200 = 3100. The low piece mirrors
// this past xmin_.
void CGeoClipper::MovePiece(const std::vector<Piece>& pieces, std::size_t piece, std::vector<TMapPoint>* pts) const {
  pts->assign(work_.begin(), work_.end());
  if (pieces.size() < 2) return;
  const Piece& pc = pieces[piece];
  bool sideA = pc.x1 == kSeamHigh;
  for (TMapPoint& p : *pts) {
    if (sideA && p.x < pc.seamX0) p.x = int32_t(std::llabs(int64_t(xmin_) - p.x) + xmax_);
    else if (!sideA && p.x > pc.seamX1) p.x = int32_t(xmin_ - std::llabs(int64_t(xmax_) - p.x));
  }
}

// ---- passes ------------------------------------------------------------------

void CGeoClipper::ClipLineEdge(CEdge* edge, const std::vector<TMapPoint>& pts, bool reversed, bool inside,
                               uint32_t flags, const ObjectKey& key) {
  // Both branches record one chain per polygon with the same point count. An edge that leaves the
  // window and returns gives a polygon for each visible stretch.
  std::size_t n = pts.size();
  auto at = [&](std::size_t i) { return reversed ? pts[n - 1 - i] : pts[i]; };
  if (inside) {
    for (std::size_t i = 0; i < n; ++i) Put(at(i));
    polygons_.push_back(uint32_t(n));
    AddChain(uint32_t(n), flags, key, edge);
    return;
  }
  uint32_t chain = 0;
  for (std::size_t i = 0; i + 1 < n; ++i) {
    TMapPoint p = at(i), q = at(i + 1);
    TMapPoint a = p, b = q;
    if (!ClipSegment(&a, &b)) continue;
    Put(a);
    ++chain;
    // While b is still q, the next segment starts at that point and puts it out, so it is left out
    // here. As q lies in the window, the next segment cannot be rejected and the open chain gets
    // its end. With x limits 0 and 10, (-5,0), (5,0), (15,0) give one chain (0,0), (5,0), (10,0).
    if (i + 2 == n || !(b == q)) {
      Put(b);
      ++chain;
      polygons_.push_back(chain);
      AddChain(chain, flags, key, edge);
      chain = 0;
    }
  }
}

uint32_t CGeoClipper::ClipLinePass(IGeoProjection* projection, const GeoRect& clip, CMetrics* metrics,
                                   uint32_t start) {
  Projection2Ref p2(projection);
  SetWindow(projection, clip);
  BeginRing(start);
  CEdge* edge = nullptr;
  for (HRESULT hr = metrics->FirstEdge(&edge); hr == S_OK && edge; hr = metrics->NextEdge(&edge)) {
    GeoRect bounds;
    if (edge->GetBounds(&bounds) != S_OK || !::cross__GeoRect_GeoRect(&bounds, &clip)) continue;
    std::vector<Piece> pieces = PiecesOf(projection, bounds);
    // The empty piece PiecesOf adds has x0 > x1. It is not drawn, but it keeps the size at 2,
    // which makes MovePiece shift points and rules out the unclipped copy.
    std::size_t real = pieces.size() == 2 && pieces[1].x0 > pieces[1].x1 ? 1 : pieces.size();
    if (real == 0) continue;
    if (!ProjectEdge(projection, p2.ptr, edge, false)) continue;
    bool reversed = edge->IsReversed() == S_OK;
    uint32_t flags = (reversed ? kChainReversed : 0) | (edge->HasFlag8() == S_OK ? kChainFlag8 : 0) |
                     (edge->HasFlag4() == S_OK ? kChainFlag4 : 0);
    ObjectKey key;
    edge->GetKey(&key);
    // With two pieces MovePiece may have shifted points out of the window, so geographic
    // containment alone does not allow copying.
    bool inside = pieces.size() == 1 && ::include__GeoRect_GeoRect(&bounds, &clip);
    for (std::size_t i = 0; i < real; ++i) {
      // MovePiece leaves work_ as it is, so the edge is projected once and serves both pieces.
      MovePiece(pieces, i, &piecePoints_);
      ClipLineEdge(edge, piecePoints_, reversed, inside, flags, key);
    }
  }
  return count_ - start;
}

void CGeoClipper::EmitWindowRing() {
  // The first corner is repeated at the end because polygons of areas carry their closing point,
  // as in ClipAreaRing.
  const TMapPoint ring[5] = {{xmin_, ymin_}, {xmin_, ymax_}, {xmax_, ymax_}, {xmax_, ymin_}, {xmin_, ymin_}};
  for (const TMapPoint& p : ring) Put(p);
  AddChain(5, kChainRingFirst | kChainFlag8 | kChainFlag4, ObjectKey{}, nullptr);
  polygons_.push_back(5);
  BeginRing(count_);
}

void CGeoClipper::ClipAreaRing(IGeoProjection* projection, IGeoProjection2* projection2, CRing* ring,
                               const GeoRect& clip, const std::vector<Piece>& pieces, std::size_t piece) {
  // Kept in a local because EndRing moves ringStart_ on, while the closing point and the polygon's
  // count still need the start.
  uint32_t ringStart = count_;
  BeginRing(ringStart);
  uint32_t flags = 0;
  CEdge* edge = nullptr;
  for (HRESULT hr = ring->FirstEdge(&edge); hr == S_OK && edge; hr = ring->NextEdge(&edge)) {
    flags = 0;
    GeoRect bounds;
    bool meets = edge->GetBounds(&bounds) == S_OK && ::cross__GeoRect_GeoRect(&bounds, &clip);
    if (!meets) flags |= kChainFlag4;
    bool inside = meets && pieces.size() == 1 && ::include__GeoRect_GeoRect(&bounds, &clip);
    // An edge outside the clip rectangle still takes part with its two ends: the stages need them
    // to lead the outline along the window's border.
    if (!ProjectEdge(projection, projection2, edge, !meets)) continue;
    MovePiece(pieces, piece, &piecePoints_);
    const std::vector<TMapPoint>& pts = piecePoints_;
    std::size_t n = pts.size();
    bool reversed = edge->IsReversed() == S_OK;
    if (reversed) flags |= kChainReversed;
    auto at = [&](std::size_t i) { return reversed ? pts[n - 1 - i] : pts[i]; };
    uint32_t edgeStart = count_;
    // End points go through the stages even for an inside edge, so that prev_ is right for the
    // next edge and a shared point is dropped.
    Stage(0, at(0));
    if (n > 2) {
      if (inside) {
        // Taken before Reserve, which moves count_ past the new points and may replace buffer_.
        uint32_t to = count_;
        Reserve(uint32_t(n - 2));
        for (std::size_t i = 1; i + 1 < n; ++i) buffer_[to++] = at(i);
      } else {
        for (std::size_t i = 1; i + 1 < n; ++i) Stage(0, at(i));
      }
    }
    if (n > 1) Stage(0, at(n - 1));
    // An edge that put out nothing gets no chain. A point shared with the edge before is counted
    // there, not here.
    if (count_ > edgeStart) {
      if (edge->HasFlag8() == S_OK) flags |= kChainFlag8;
      if (edgeStart == ringStart) flags |= kChainRingFirst;
      if (ring->IsFirstEdgeFlag2() == S_OK) flags |= kChainRingFlag2;
      if (edge->HasFlag4() == S_OK) flags |= kChainFlag4;
      ObjectKey key;
      edge->GetKey(&key);
      AddChain(count_ - edgeStart, flags, key, edge);
    }
  }
  flags = (flags & kChainRingFlag2) | kChainFlag4;
  uint32_t before = count_;
  EndRing();
  // Crossings found while closing belong to no edge and get a chain of their own, so that the
  // chains still add up to the polygon.
  if (count_ > before) AddChain(count_ - before, flags, ObjectKey{}, nullptr);
  uint32_t points = count_ - ringStart;
  if (points == 0) return;
  // The stages do not repeat the first point, so it is added here with a one-point chain. A ring
  // clipped to a single point becomes two equal points.
  if (points < 2 || !(buffer_[count_ - 1] == buffer_[ringStart])) {
    Put(buffer_[ringStart]);
    BeginRing(count_);
    AddChain(1, flags, ObjectKey{}, nullptr);
  }
  polygons_.push_back(count_ - ringStart);
}

uint32_t CGeoClipper::ClipAreaPass(IGeoProjection* projection, const GeoRect& clip, CMetrics* metrics,
                                   uint32_t start) {
  Projection2Ref p2(projection);
  SetWindow(projection, clip);
  BeginRing(start);
  CFace* face = nullptr;
  for (HRESULT hr = metrics->FirstFace(&face); hr == S_OK && face; hr = metrics->NextFace(&face)) {
    GeoRect bounds;
    HRESULT hb = face->GetBounds(&bounds);
    if (hb == S_FALSE || (hb == S_OK && bounds.south > bounds.north)) {
      // Such a face covers the whole window: its outline is the window itself, and its rings are
      // not visited.
      EmitWindowRing();
      continue;
    }
    if (hb != S_OK || !::cross__GeoRect_GeoRect(&bounds, &clip)) continue;
    std::vector<Piece> pieces = PiecesOf(projection, bounds);
    std::size_t real = pieces.size() == 2 && pieces[1].x0 > pieces[1].x1 ? 1 : pieces.size();
    // Unlike a line pass, this walks and projects the rings again for each piece.
    for (std::size_t i = 0; i < real; ++i) {
      CRing* ring = nullptr;
      for (HRESULT hr2 = face->FirstRing(&ring); hr2 == S_OK && ring; hr2 = face->NextRing(&ring))
        ClipAreaRing(projection, p2.ptr, ring, clip, pieces, i);
    }
  }
  return count_ - start;
}

// ---- Clip --------------------------------------------------------------------

HRESULT CGeoClipper::ClipPoint(IGeoProjection* projection, const GeoCover& cover, CMetrics* metrics,
                               TMapMetrics* out) {
  CNode* node = nullptr;
  GeoPoint pos;
  if (metrics->GetNode(&node) != S_OK || !node || node->GetPosition(&pos) != S_OK) return S_FALSE;
  // The first rectangle that holds the node ends the search, so overlapping rectangles still give
  // one point.
  for (const GeoRect& r : cover.rects()) {
    if (!::cross__GeoPoint_GeoRect(&pos, &r)) continue;
    POINT p;
    HRESULT hr = projection->GeoToMap(1, &pos, &p);
    if (FAILED(hr)) return hr;
    out->point = {int32_t(p.x), int32_t(p.y)};
    node->GetTag(out->tag, sizeof out->tag);
    return S_OK;
  }
  return S_FALSE;
}

HRESULT CGeoClipper::Clip3DPoints(IGeoProjection* projection, const GeoCover& cover, CMetrics* metrics,
                                  TMapMetrics* out) {
  int32_t count = 0;
  HRESULT hr = metrics->Get3DPointCount(&count);
  if (FAILED(hr)) return hr;
  if (count < 0 || !new_PMM_3DPoints(out, uint32_t(count))) return E_OUTOFMEMORY;
  uint32_t kept = 0;
  GeoPoint pos;
  double value = 0;
  // Records were allocated for the announced count; the limit on `kept` keeps a longer iteration
  // from writing past them. The array is cut down to the kept points afterwards.
  for (hr = metrics->First3DPoint(&pos, &value); hr == S_OK && kept < uint32_t(count);
       hr = metrics->Next3DPoint(&pos, &value)) {
    bool in = false;
    for (const GeoRect& r : cover.rects()) in = in || ::cross__GeoPoint_GeoRect(&pos, &r);
    if (!in) continue;
    POINT p;
    projection->GeoToMap(1, &pos, &p);
    TMap3DPoint& rec = out->points3D[kept++];
    rec.x = int32_t(p.x);
    rec.y = int32_t(p.y);
    std::memcpy(rec.value, &value, sizeof rec.value);
  }
  if (kept == 0) {
    del_PMM_3DPoints(out);
    return S_FALSE;
  }
  if (kept < uint32_t(count) && !TMapMetrics__realloc(out, kept)) {
    out->polyCount = 0;
    return E_OUTOFMEMORY;
  }
  out->polygons.clear();
  out->chains.clear();
  out->points.clear();
  TMapMetrics__calcCover(out);
  return S_OK;
}

HRESULT CGeoClipper::ClipParts(IGeoProjection* projection, const GeoCover& cover, CMetrics* metrics,
                               int32_t primitive, TMapMetrics* out) {
  GeoRect bounds;
  int coverFlags = GeoCover__calc_GeoRect(&cover, &bounds);
  std::vector<GeoRect> passes;
  // An exact cover that does not cross the 180th meridian is clipped as one rectangle. Otherwise
  // each rectangle is a pass of its own, and geometry meeting several of them comes out as
  // separate polygons.
  if ((coverFlags & GEOCOVER_EXACT) && !(coverFlags & (GEOCOVER_CROSSES_180 | GEOCOVER_FULL_CIRCLE)))
    passes.push_back(bounds);
  else
    passes.assign(cover.rects().begin(), cover.rects().end());
  polygons_.clear();
  chains_.clear();
  if (allocator) allocator->Lock();
  HRESULT hr = S_OK;
  uint32_t total = 0;
  try {
    for (const GeoRect& clip : passes) {
      std::size_t polys = polygons_.size(), chains = chains_.size();
      try {
        // The running total is the start index of the pass, so passes append to one another in the
        // same buffer.
        total += primitive == PMM_LINE ? ClipLinePass(projection, clip, metrics, total)
                                       : ClipAreaPass(projection, clip, metrics, total);
      } catch (const PassAbort&) {
        // The pass adds nothing: what it recorded is taken back so that the
        // chains still add up to the points kept.
        polygons_.resize(polys);
        chains_.resize(chains);
        count_ = total;
      }
    }
  } catch (const Raise& r) {
    // Unlike PassAbort, this ends the remaining passes too, and nothing is delivered.
    hr = r.hr;
  } catch (const std::bad_alloc&) {
    hr = E_OUTOFMEMORY;
  } catch (...) {
    hr = E_FAIL;
  }
  // The handlers above catch whatever a pass throws, so Lock stays paired with Unlock.
  if (allocator) allocator->Unlock();
  if (hr == S_OK) hr = total == 0 ? S_FALSE : BuildMetrics(out, total);
  polygons_.clear();
  chains_.clear();
  return hr;
}

HRESULT CGeoClipper::Clip(IGeoProjection* projection, const GeoCover& cover, CMetrics* metrics, TMapMetrics* out) {
  if (!projection || !metrics || !out) return E_POINTER;
  if (out->primitive != PMM_NONE) TMapMetrics__clear(out);
  int32_t primitive = 0;
  metrics->GetPrimitive(&primitive);
  out->primitive = primitive;
  switch (primitive) {
    case PMM_POINT: return ClipPoint(projection, cover, metrics, out);
    case PMM_LINE:
    case PMM_AREA: return ClipParts(projection, cover, metrics, primitive, out);
    case PMM_3DPOINTS: return Clip3DPoints(projection, cover, metrics, out);
    default: return E_UNEXPECTED;
  }
}

// Shares the recorded chains out to the polygons by point count alone, so both lists must be in
// buffer order. Polygons of 3 and 5 points with chains of 3, 4 and 1 give the first polygon one
// chain from index 0 and the second two chains from index 1.
HRESULT CGeoClipper::BuildMetrics(TMapMetrics* out, uint32_t total) const {
  uint32_t chainCount = 0;
  for (const TChainInfo& c : chains_) chainCount += c.pointCount ? 1 : 0;
  if (!new_PMM_PolyPoints(out, uint32_t(polygons_.size())) || !new_PMM_PolyChains(out, chainCount) ||
      !new_PMM_Points(out, total)) {
    // Some of the arrays may already exist when a later one fails, so all three are taken back.
    out->polyPoints.clear();
    out->polyCount = 0;
    del_PMM_PolyChains(out);
    del_PMM_Points(out);
    return E_OUTOFMEMORY;
  }
  uint32_t src = 0, chainOut = 0;
  std::size_t chainIn = 0;
  for (std::size_t poly = 0; poly < polygons_.size(); ++poly) {
    uint32_t firstChain = chainOut, taken = 0;
    while (taken < polygons_[poly] && chainIn < chains_.size()) {
      const TChainInfo& c = chains_[chainIn++];
      if (c.pointCount == 0) continue;
      if (src + c.pointCount > total) break;
      // Source and target offsets are equal, because the output keeps the buffer's order without
      // gaps.
      std::memcpy(&out->points[src], &buffer_[src], c.pointCount * sizeof(TMapPoint));
      src += c.pointCount;
      TMapChain& rec = out->chains[chainOut++];
      rec.pointCount = c.pointCount;
      rec.flags = c.flags;
      rec.key = c.key;
      std::memcpy(rec.tag, c.tag, sizeof rec.tag);
      taken += c.pointCount;
    }
    out->polyPoints[poly] = polygons_[poly];
    out->polygons[poly] = {chainOut - firstChain, firstChain};
  }
  TMapMetrics__calcCover(out);
  return S_OK;
}

// ---- entry -------------------------------------------------------------------

namespace {

uint64_t EdgePoints(CEdge* edge) {
  int32_t inner = 0;
  if (edge->GetInnerPointCount(&inner) != S_OK || inner < 0) inner = 0;
  return uint64_t(inner) + 2 + 2;
}

}  // namespace

HRESULT EstimateClipBuffer(CMetrics* metrics, uint32_t* bytes) {
  if (!metrics || !bytes) return E_POINTER;
  *bytes = 0;
  int32_t primitive = 0;
  metrics->GetPrimitive(&primitive);
  uint64_t p = 0;
  if (primitive == PMM_POINT) {
    *bytes = 8;
    return S_OK;
  }
  if (primitive == PMM_LINE) {
    CEdge* e = nullptr;
    for (HRESULT hr = metrics->FirstEdge(&e); hr == S_OK && e; hr = metrics->NextEdge(&e)) p += EdgePoints(e);
  } else if (primitive == PMM_AREA) {
    CFace* f = nullptr;
    for (HRESULT hr = metrics->FirstFace(&f); hr == S_OK && f; hr = metrics->NextFace(&f)) {
      GeoRect b;
      HRESULT hb = f->GetBounds(&b);
      if (hb == S_FALSE || (hb == S_OK && b.south > b.north)) p += 6;
      CRing* r = nullptr;
      for (HRESULT hr2 = f->FirstRing(&r); hr2 == S_OK && r; hr2 = f->NextRing(&r)) {
        CEdge* e = nullptr;
        for (HRESULT hr3 = r->FirstEdge(&e); hr3 == S_OK && e; hr3 = r->NextEdge(&e)) p += EdgePoints(e);
      }
    }
  } else {
    return E_UNEXPECTED;
  }
  // This gives 2 slots of 8 bytes per counted point below 512 and 1.5 from there on. One line edge
  // with 10 inner points counts 14, which makes 224 bytes or 28 slots.
  uint64_t size = p < 512 ? p * 16 : p * 12;
  if (size > 0xFFFFFFF8u) return E_OUTOFMEMORY;
  *bytes = uint32_t(size);
  return S_OK;
}

HRESULT ClipToMetrics(CMetrics* metrics, IGeoProjection* projection, const GeoCover& cover, TMapMetrics* out,
                      uint32_t tolerance, CGeoClipper* clipper) {
  if (!metrics || !out) return E_POINTER;
  if (out->primitive != PMM_NONE) TMapMetrics__clear(out);
  int32_t primitive = 0;
  metrics->GetPrimitive(&primitive);
  out->primitive = primitive;
  if (primitive == PMM_NONE) return S_OK;
  // A given clipper brings its own buffer, flags and tolerance; the `tolerance` argument has no
  // effect then.
  if (clipper) return clipper->Clip(projection, cover, metrics, out);
  uint32_t bytes = 0;
  // Three-dimensional points go straight into the output's records and need
  // no point buffer; every other primitive gets the estimated one.
  HRESULT hr = primitive == PMM_3DPOINTS ? S_OK : EstimateClipBuffer(metrics, &bytes);
  if (hr != S_OK) return hr;
  // A line or area without edges (and without ringless faces) has nothing
  // to draw: no buffer to reserve, nothing in the cover.
  if (bytes == 0 && primitive != PMM_3DPOINTS) return S_FALSE;
  std::vector<TMapPoint> buffer;
  try {
    buffer.resize(bytes / 8);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  // Without an allocator the clipper does not free the memory: the vector owns it and has to
  // outlive the clipper.
  CGeoClipper own(buffer.empty() ? nullptr : buffer.data(), bytes, 0, tolerance);
  return own.Clip(projection, cover, metrics, out);
}

}  // namespace kovren::catalogue

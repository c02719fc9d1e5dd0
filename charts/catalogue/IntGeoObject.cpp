/*
 * Holds chart geometry and attributes in memory and hands them out through HRESULT getters. A
 * metrics entry has one holder chosen by its primitive: a node, a list of edges or a list of
 * faces, where faces hold rings, rings hold edges and edges keep the points. Bounds are built from
 * the points: longitude steps are gathered in a GeoCover and read back as a west and east that may
 * cross 180°. Lists are walked by a First call and then Next calls over a cursor stored in the
 * container, so two walks of the same list disturb each other.
 */
#include "charts/catalogue/IntGeoObject.h"

#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/zeza/GeoCover.h"

namespace kovren::catalogue {


namespace {

// Adds the longitude steps of a point sequence to a cover: each step between
// two different longitudes covers the short way from the first to the second.
// Whether any step was found.
bool AddLongitudeSteps(GeoCover& cover, const GeoPoint* points, uint32_t count) {
  // When this stays false the cover has received nothing, and callers must not pass it to
  // LongitudeRange, which reads its first pieces unconditionally.
  bool any = false;
  for (uint32_t i = 1; i < count; ++i) {
    const int32_t a1 = points[i - 1].x, a2 = points[i].x;
    if (a1 == a2) continue;
    // Unsigned subtraction wraps, so the distance eastward is right across 180° as well. From
    // 2000000000 to -2000000000 it is 294967296, below half the circle, and the step runs east;
    // the opposite direction gives 4000000000 and is stored with its ends swapped, as the same
    // rectangle. Exactly half the circle counts as westward.
    const uint32_t d = static_cast<uint32_t>(a2) - static_cast<uint32_t>(a1);
    const GeoRect step = d < 0x80000000u ? GeoRect{a1, 0, a2, 0} : GeoRect{a2, 0, a1, 0};
    // A step across 180° goes into the cover as two pieces.
    cover.add(step);
    any = true;
  }
  return any;
}

// The longitude range of a cover of steps; whether it is the full circle.
bool LongitudeRange(const GeoCover& cover, int32_t& west, int32_t& east) {
  // One piece is either a plain range or, when it spans all int32 values, the full circle,
  // reported as west and east both equal to kFullCircleLongitude.
  if (cover.count() == 1) {
    const GeoRect& r = cover.rect(0);
    if (r.west == std::numeric_limits<int32_t>::min() && r.east == std::numeric_limits<int32_t>::max()) {
      west = east = kFullCircleLongitude;
      return true;
    }
    west = r.west;
    east = r.east;
    return false;
  }
  const GeoRect& a = cover.rect(0);
  const GeoRect& b = cover.rect(1);
  // Pieces that touch are joined: [-100, 50] and [50, 200] give -100 to 200. If the outer ends are
  // equal too, the circle is closed.
  if (a.east == b.west) {
    if (b.east == a.west) {
      west = east = kFullCircleLongitude;
      return true;
    }
    west = a.west;
    east = b.east;
    return false;
  }
  // The cover holds a range across 180° as [-180, e] then [w, 180].
  west = b.west;
  // Here west ends up greater than east, which marks the crossing: pieces ending at -2000000000
  // and starting at 2000000000 give west 2000000000, east -2000000000.
  east = a.east;
  return false;
}

// Starts a walk. An empty list gives S_FALSE, a null result and a null cursor; the pointer
// returned takes no reference and still belongs to the list.
template <typename Entry, typename Interface>
HRESULT FirstOf(Entry* first, Entry*& cursor, Interface** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  cursor = first;
  if (!first) return S_FALSE;
  *out = first;
  return S_OK;
}

// The cursor stands on the entry last returned. At the end it becomes null, so further calls keep
// giving S_FALSE until a First call restarts the walk.
template <typename Entry, typename Interface>
HRESULT NextOf(Entry*& cursor, Interface** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!cursor || !cursor->TGDLink<Entry>::next) {
    cursor = nullptr;
    return S_FALSE;
  }
  cursor = cursor->TGDLink<Entry>::next;
  *out = cursor;
  return S_OK;
}

HRESULT CopyKey(const ObjectKey& key, ObjectKey* out) {
  if (!out) return E_POINTER;
  *out = key;
  return S_OK;
}

}  // namespace

// S_FALSE means success with a full circle of longitude, so callers who care must tell it from
// S_OK. If all points share one longitude, west and east keep that of the first point.
HRESULT ComputeEdgeBounds(const GeoPoint* points, uint32_t count, GeoRect* out) {
  if (!points || count == 0 || !out) return E_INVALIDARG;
  GeoRect r{points[0].x, points[0].y, points[0].x, points[0].y};
  if (count == 1) {
    *out = r;
    return S_OK;
  }
  for (uint32_t i = 1; i < count; ++i) {
    if (points[i].y < r.south) r.south = points[i].y;
    if (points[i].y > r.north) r.north = points[i].y;
  }
  GeoCover cover;
  bool full = false;
  if (AddLongitudeSteps(cover, points, count)) full = LongitudeRange(cover, r.west, r.east);
  *out = r;
  return full ? S_FALSE : S_OK;
}

// Finds the northernmost point, then the next point along the ring at another longitude: 1 if it
// lies east, 0 if west, 2 if undecided. The ring (10,20), (10,40), (30,40), (30,20), (10,20) has
// its top at index 1, the next point is 20 further east, and the result is 1; walked backwards it
// gives 0.
int RingOrientation(const GeoPoint* points, uint32_t count) {
  if (!points || count < 3) return 2;
  uint32_t top = 0;
  for (uint32_t i = 1; i < count; ++i) {
    if (points[i].y > points[top].y) top = i;
  }
  for (uint32_t i = (top + 1) % count; i != top; i = (i + 1) % count) {
    if (points[i].x == points[top].x) continue;
    // The signed view of the wrapped difference takes the short way round, so a ring across 180°
    // is judged correctly.
    const auto d = static_cast<int32_t>(static_cast<uint32_t>(points[i].x) - static_cast<uint32_t>(points[top].x));
    return d > 0 ? 1 : 0;
  }
  return 2;
}

// --- attributes -------------------------------------------------------------

CAttributeEntry* CAttributeEntry::CList::FindAttribute(int32_t code) const {
  for (CAttributeEntry* e = first; e; e = e->next) {
    if (e->code == code) return e;
  }
  return nullptr;
}

void CAttributeEntry::CList::SetAttribute(int32_t code, const com::Variant& value) {
  if (CAttributeEntry* e = FindAttribute(code)) {
    // An existing attribute keeps its variant type: a value of another type is dropped, and the
    // caller is not told.
    if (e->value.vt() == value.vt()) e->value = value;
    return;
  }
  auto* entry = new CAttributeEntry(code);
  entry->value = value;
  Append(entry);
}

// --- node -------------------------------------------------------------------

HRESULT CNodeEntry::GetPosition(GeoPoint* out) const {
  if (!out) return E_POINTER;
  *out = position;
  return S_OK;
}
HRESULT CNodeEntry::GetKey(ObjectKey* out) const { return CopyKey(key, out); }
HRESULT CNodeEntry::GetTag(void*, uint32_t) const { return S_OK; }

// --- edge -------------------------------------------------------------------

CEdgeEntry::CEdgeEntry(uint32_t flags, uint32_t count, const GeoPoint* points, const ObjectKey* key,
                       const GeoRect* bounds, uint32_t reserve)
    : flags(flags), reserve(reserve) {
  if (key) this->key = *key;
  // Keeps the byte size within 32 bits. A count beyond this, or a failed malloc, leaves an edge
  // without points rather than raising an error.
  if (count > 0 && count <= std::numeric_limits<uint32_t>::max() / sizeof(GeoPoint)) {
    // Allocated with malloc because SetPoints grows the buffer with realloc and the destructor
    // uses free.
    this->points = static_cast<GeoPoint*>(std::malloc(static_cast<size_t>(count) * sizeof(GeoPoint)));
    if (this->points) {
      capacity = count;
      // Without source points the buffer is only reserved: capacity is set while pointCount stays
      // 0.
      if (points) {
        std::memcpy(this->points, points, static_cast<size_t>(count) * sizeof(GeoPoint));
        pointCount = count;
      }
    }
  }
  // Bounds given by the caller are taken unchecked; otherwise they are computed from the copied
  // points.
  if (bounds) this->bounds = *bounds;
  else if (pointCount > 0) ComputeEdgeBounds(this->points, pointCount, &this->bounds);
}

CEdgeEntry::~CEdgeEntry() { std::free(points); }

void CEdgeEntry::FreePoints() {
  std::free(points);
  points = nullptr;
  pointCount = capacity = 0;
}

// The buffer grows when needed and never shrinks here. On false the old points are still in place,
// as realloc leaves the old block alone when it fails. The bounds are not recomputed.
bool CEdgeEntry::SetPoints(const GeoPoint* from, uint32_t count) {
  if (count > std::numeric_limits<uint32_t>::max() / sizeof(GeoPoint)) return false;
  if (count > capacity) {
    auto* grown = static_cast<GeoPoint*>(std::realloc(points, static_cast<size_t>(count) * sizeof(GeoPoint)));
    if (!grown) return false;
    points = grown;
    capacity = count;
  }
  if (count) std::memmove(points, from, static_cast<size_t>(count) * sizeof(GeoPoint));
  pointCount = count;
  return true;
}

HRESULT CEdgeEntry::GetPrimitive(int32_t* out) const {
  if (!out) return E_POINTER;
  *out = kPrimitiveLine;
  return S_OK;
}
HRESULT CEdgeEntry::GetSubPrimitive(int32_t* out) const {
  if (!out) return E_POINTER;
  *out = 0;
  return S_OK;
}
// Both answers are success codes, so test for S_OK itself; SUCCEEDED would be true either way. The
// other flag queries work alike.
HRESULT CEdgeEntry::IsReversed() const { return flags & kEdgeReversed ? S_OK : S_FALSE; }
HRESULT CEdgeEntry::HasFlag8() const { return flags & 0x8 ? S_OK : S_FALSE; }
HRESULT CEdgeEntry::HasFlag4() const { return flags & 0x4 ? S_OK : S_FALSE; }
HRESULT CEdgeEntry::GetBounds(GeoRect* out) const {
  if (!out) return E_POINTER;
  *out = bounds;
  return S_OK;
}
HRESULT CEdgeEntry::GetInnerPointCount(int32_t* out) const {
  // The two end points are left out: 5 points give 3 inner ones, 2 give none.
  if (!out) return E_POINTER;
  *out = pointCount < 3 ? 0 : static_cast<int32_t>(pointCount - 2);
  return S_OK;
}
HRESULT CEdgeEntry::GetFirstPoint(GeoPoint* out) const {
  if (!out) return E_POINTER;
  if (pointCount == 0) return E_FAIL;
  *out = points[0];
  return S_OK;
}
HRESULT CEdgeEntry::GetLastPoint(GeoPoint* out) const {
  if (!out) return E_POINTER;
  if (pointCount == 0) return E_FAIL;
  *out = points[pointCount - 1];
  return S_OK;
}
// The pointer leads into the edge's own buffer and is valid only until the points are freed or the
// buffer is reallocated.
HRESULT CEdgeEntry::GetInnerPoints(const GeoPoint** out) const {
  if (!out) return E_POINTER;
  if (pointCount < 3) {
    *out = nullptr;
    return S_FALSE;
  }
  *out = points + 1;
  return S_OK;
}
HRESULT CEdgeEntry::Reserved() const { return E_NOTIMPL; }
HRESULT CEdgeEntry::GetKey(ObjectKey* out) const { return CopyKey(key, out); }
HRESULT CEdgeEntry::GetTag(void*, uint32_t) const { return E_NOTIMPL; }

// --- ring and face ------------------------------------------------------------

HRESULT CRingEntry::GetBounds(GeoRect* out) const {
  if (!out) return E_POINTER;
  *out = bounds;
  return S_OK;
}
HRESULT CRingEntry::IsFirstEdgeFlag2() const { return edges.first && (edges.first->flags & 0x2) ? S_OK : S_FALSE; }
HRESULT CRingEntry::FirstEdge(CEdge** out) { return FirstOf(edges.first, edgeCursor, out); }
HRESULT CRingEntry::NextEdge(CEdge** out) { return NextOf(edgeCursor, out); }
HRESULT CRingEntry::GetKey(ObjectKey* out) const { return CopyKey(key, out); }

// Steps are taken within each edge and not from one edge to the next, so consecutive edges have to
// share their end points for the range to be continuous.
void CRingEntry::ComputeBounds() {
  if (!edges.first || edges.first->pointCount == 0 || !edges.last || edges.last->pointCount == 0) return;
  GeoRect r{0, edges.first->points[0].y, 0, edges.first->points[0].y};
  GeoCover cover;
  bool anyStep = false;
  for (const CEdgeEntry* e = edges.first; e; e = e->next) {
    for (uint32_t i = 0; i < e->pointCount; ++i) {
      if (e->points[i].y < r.south) r.south = e->points[i].y;
      if (e->points[i].y > r.north) r.north = e->points[i].y;
    }
    // The call stands left of the || so that it runs for each edge; the other way round, edges
    // after the first step found would be missing from the cover.
    anyStep = AddLongitudeSteps(cover, e->points, e->pointCount) || anyStep;
  }
  if (anyStep) {
    LongitudeRange(cover, r.west, r.east);
  } else {
    r.west = r.east = edges.last->points[edges.last->pointCount - 1].x;
  }
  bounds = r;
}

HRESULT CFaceEntry::GetBounds(GeoRect* out) const {
  if (!out) return E_POINTER;
  // A face takes the bounds of its first ring alone. With no ring, the result is S_FALSE and *out
  // is not written.
  if (!rings.first) return S_FALSE;
  return rings.first->GetBounds(out);
}
HRESULT CFaceEntry::FirstRing(CRing** out) { return FirstOf(rings.first, ringCursor, out); }
HRESULT CFaceEntry::NextRing(CRing** out) { return NextOf(ringCursor, out); }
HRESULT CFaceEntry::GetKey(ObjectKey* out) const { return CopyKey(key, out); }

// --- metrics ------------------------------------------------------------------

CMetricsEntry::CMetricsEntry(int32_t primitive) : primitive_(primitive) { MakeHolder(); }

CMetricsEntry::~CMetricsEntry() { Clear(); }

// Overwrites the holder pointer without deleting the old one, so Clear has to run first, as in
// Reset. A primitive outside the three cases gets no holder.
void CMetricsEntry::MakeHolder() {
  faceCursor_ = nullptr;
  edgeCursor_ = nullptr;
  switch (primitive_) {
    case kPrimitivePoint: node_ = new CNodeEntry; break;
    case kPrimitiveLine: edges_ = new CEdgeEntry::CList; break;
    case kPrimitiveArea: faces_ = new CFaceEntry::CList; break;
    default: break;
  }
}

// The cursors are dropped with the lists, as they would point at deleted entries. primitive_
// stays, which is why the getters check the holder as well.
void CMetricsEntry::Clear() {
  delete node_;
  delete edges_;
  delete faces_;
  node_ = nullptr;
  edges_ = nullptr;
  faces_ = nullptr;
  faceCursor_ = nullptr;
  edgeCursor_ = nullptr;
}

void CMetricsEntry::Reset(int32_t primitive) {
  Clear();
  primitive_ = primitive;
  MakeHolder();
}

HRESULT CMetricsEntry::GetPrimitive(int32_t* out) const {
  if (!out) return E_POINTER;
  *out = primitive_;
  return S_OK;
}

HRESULT CMetricsEntry::GetNode(CNode** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (primitive_ != kPrimitivePoint || !node_) return E_NOTIMPL;
  *out = node_;
  return S_OK;
}

HRESULT CMetricsEntry::FirstFace(CFace** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (primitive_ != kPrimitiveArea || !faces_) return E_NOTIMPL;
  return FirstOf(faces_->first, faceCursor_, out);
}

// Unlike NextEdge, this does not check the primitive; on metrics of another kind the cursor is
// null and the answer is S_FALSE.
HRESULT CMetricsEntry::NextFace(CFace** out) { return NextOf(faceCursor_, out); }

HRESULT CMetricsEntry::FirstEdge(CEdge** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (primitive_ != kPrimitiveLine || !edges_) return E_NOTIMPL;
  return FirstOf(edges_->first, edgeCursor_, out);
}

HRESULT CMetricsEntry::NextEdge(CEdge** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (primitive_ != kPrimitiveLine) return E_NOTIMPL;
  return NextOf(edgeCursor_, out);
}

HRESULT CMetricsEntry::Get3DPointCount(int32_t*) const { return E_NOTIMPL; }
HRESULT CMetricsEntry::First3DPoint(GeoPoint*, double*) { return E_NOTIMPL; }
HRESULT CMetricsEntry::Next3DPoint(GeoPoint*, double*) { return E_NOTIMPL; }

// --- features -----------------------------------------------------------------

CFeatureEntry::~CFeatureEntry() { Reset(); }

void CFeatureEntry::Reset() {
  // Clear removes the holder without making a new one, so metrics.Reset must be called before
  // geometry is added again.
  metrics.Clear();
  attributes.ClearAttributes();
  classCode = -1;
  key = ObjectKey{};
}

}  // namespace kovren::catalogue

// The editable chart object model: a chart object (feature) with its key,
// object class, attributes and geometry (metrics), as the manual chart
// corrections, the chart catalogue layer and the geometry clipper hold it.
//
// The geometry is a point (a node), a line (a list of edges) or an area (a
// list of faces, each a list of rings, each a list of edges). Nodes and edges
// carry attributes of their own; rings and faces carry none. Every entry
// belongs to exactly one list or owner: a feature owns its attributes and
// metrics, the metrics their node or edge list or face list, a face its
// rings, a ring its edges, an edge its points and attributes. A CGeoFeature
// also owns related features (its children).
//
// Positions are normalised GeoPoints (longitude first, wrapping at 180°),
// bounds are GeoRects (west > east crosses 180°). A longitude range of
// west == east == 0x80000000 is the full-circle marker: the object goes all
// the way round the globe. Edges and rings start with GeoRect::World().
//
// Reads go through five abstract interfaces (CNode, CEdge, CRing, CFace,
// CMetrics) that answer HRESULTs: S_OK for success or yes, S_FALSE for an
// empty result or no. First/Next operations set the out pointer to null
// before they look, so `for (m.FirstEdge(&e); e; m.NextEdge(&e))` loops.
// Cursors are valid until the list they point into changes.
//
// No locks: one thread at a time per object graph.
#pragma once

#include <cstdint>
#include <string>

#include "platform/com/HResult.h"
#include "platform/com/Variant.h"
#include "platform/util/SharedTypes.h"

namespace kovren::com {
class ISequentialStream;
class IUnknown;
class SafeArray;
}
namespace kovren::zeza {
class IGeoObject;
}

namespace kovren::catalogue {


// --- intrusive lists --------------------------------------------------------

template <typename T>
struct TGDLink {
  T* next = nullptr;
  T* prev = nullptr;
};

template <typename T>
struct TGSLink {
  T* next = nullptr;
};

// A list head that owns its entries: Append links at the tail; Clear unlinks
// entries from the head one by one and deletes them; the destructor clears.
template <typename T>
class TGDList {
 public:
  TGDList() = default;
  ~TGDList() { Clear(); }
  TGDList(const TGDList&) = delete;
  TGDList& operator=(const TGDList&) = delete;

  void Append(T* entry) {
    entry->TGDLink<T>::next = nullptr;
    entry->TGDLink<T>::prev = last;
    if (last) last->TGDLink<T>::next = entry;
    else first = entry;
    last = entry;
    ++count;
  }
  void Clear() {
    while (T* entry = first) {
      first = entry->TGDLink<T>::next;
      if (first) first->TGDLink<T>::prev = nullptr;
      else last = nullptr;
      --count;
      delete entry;
    }
  }
  // Unlinks an entry of this list without deleting it (the caller takes it).
  void Unlink(T* entry) {
    T* n = entry->TGDLink<T>::next;
    T* p = entry->TGDLink<T>::prev;
    if (p) p->TGDLink<T>::next = n;
    else first = n;
    if (n) n->TGDLink<T>::prev = p;
    else last = p;
    entry->TGDLink<T>::next = entry->TGDLink<T>::prev = nullptr;
    --count;
  }

  T* first = nullptr;
  T* last = nullptr;
  uint32_t count = 0;
};

// --- attributes -------------------------------------------------------------

// One reported problem of an error list.
class CErrorListEntry : public TGSLink<CErrorListEntry> {
 public:
  // Message and source are kept when given, not empty and shorter than 255
  // characters; keys not given are zero.
  CErrorListEntry(int32_t kind, int32_t level, const char* message, const char* source,
                  const ObjectKey* objectKey = nullptr, const ObjectKey* originKey = nullptr);

  int32_t kind;
  std::string message;  // empty when none
  std::string source;
  int32_t level;
  ObjectKey objectKey;
  ObjectKey originKey;
};

// Errors pushed at the head, so the newest comes first. Owns its entries.
class CErrorList {
 public:
  CErrorList() = default;
  ~CErrorList();
  CErrorList(const CErrorList&) = delete;
  CErrorList& operator=(const CErrorList&) = delete;
  void Push(CErrorListEntry* entry);
  void Clear();

  CErrorListEntry* head = nullptr;
  CErrorListEntry* tail = nullptr;
  uint32_t count = 0;
};

// The origin key of errors the model reports itself:
// {00000000-0000-0000-496E-7465726E616C} ("Internal" in the last 8 bytes).
ObjectKey InternalOriginKey();

class CAttributeEntry : public TGDLink<CAttributeEntry> {
 public:
  // The attribute list of a feature, node or edge.
  class CList : public TGDList<CAttributeEntry> {
   public:
    // The first entry with that code, from the head; null.
    CAttributeEntry* FindAttribute(int32_t code) const;
    // Appends a copy of `value` for a new code; for a code already there,
    // replaces the value only when the VARIANT types are equal (else
    // nothing changes).
    void SetAttribute(int32_t code, const com::Variant& value);
    void ClearAttributes() { Clear(); }
  };

  explicit CAttributeEntry(int32_t code = -1) : code(code) {}
  virtual ~CAttributeEntry() = default;

  // Writes a readable line (or, for arrays, lines) of the attribute to the
  // stream, each ended by CR LF, one Write a line; *bytes receives what the
  // stream reported written. E_POINTER for no stream; else S_OK.
  virtual HRESULT Dump(com::ISequentialStream* stream, int32_t option, uint32_t* bytes) const;
  // S_OK when the chart kernel accepts the value, S_FALSE when not; each
  // problem is pushed to `errors` when given, with the key of `object` (any
  // kernel object; its IGeoObject key) when it has one.
  virtual HRESULT Validate(com::IUnknown* object, CErrorList* errors) const;

  int32_t code;
  com::Variant value;
};

// --- geometry interfaces ----------------------------------------------------

class CNode {
 public:
  virtual HRESULT GetPosition(GeoPoint* out) const = 0;
  virtual HRESULT GetKey(ObjectKey* out) const = 0;
  virtual HRESULT GetTag(void* out, uint32_t size) const = 0;  // S_OK, nothing written

 protected:
  ~CNode() = default;
};

class CEdge {
 public:
  virtual HRESULT GetPrimitive(int32_t* out) const = 0;     // 2
  virtual HRESULT GetSubPrimitive(int32_t* out) const = 0;  // 0
  virtual HRESULT IsReversed() const = 0;                   // flag 0x1
  virtual HRESULT HasFlag8() const = 0;
  virtual HRESULT HasFlag4() const = 0;
  virtual HRESULT GetBounds(GeoRect* out) const = 0;
  // Points minus 2, or 0 below 3 points.
  virtual HRESULT GetInnerPointCount(int32_t* out) const = 0;
  virtual HRESULT GetFirstPoint(GeoPoint* out) const = 0;  // E_FAIL without points
  virtual HRESULT GetLastPoint(GeoPoint* out) const = 0;
  // The second point's address and S_OK; null and S_FALSE below 3 points.
  virtual HRESULT GetInnerPoints(const GeoPoint** out) const = 0;
  virtual HRESULT Reserved() const = 0;  // E_NOTIMPL
  virtual HRESULT GetKey(ObjectKey* out) const = 0;
  virtual HRESULT GetTag(void* out, uint32_t size) const = 0;  // E_NOTIMPL, out untouched

 protected:
  ~CEdge() = default;
};

class CRing {
 public:
  virtual HRESULT GetBounds(GeoRect* out) const = 0;
  // S_OK when the first edge carries flag 0x2.
  virtual HRESULT IsFirstEdgeFlag2() const = 0;
  virtual HRESULT FirstEdge(CEdge** out) = 0;
  virtual HRESULT NextEdge(CEdge** out) = 0;
  virtual HRESULT GetKey(ObjectKey* out) const = 0;

 protected:
  ~CRing() = default;
};

class CFace {
 public:
  // The first ring's bounds; S_FALSE without a ring.
  virtual HRESULT GetBounds(GeoRect* out) const = 0;
  virtual HRESULT FirstRing(CRing** out) = 0;
  virtual HRESULT NextRing(CRing** out) = 0;
  virtual HRESULT GetKey(ObjectKey* out) const = 0;

 protected:
  ~CFace() = default;
};

class CMetrics {
 public:
  virtual HRESULT GetPrimitive(int32_t* out) const = 0;
  virtual HRESULT GetNode(CNode** out) = 0;     // primitive 1, else E_NOTIMPL
  virtual HRESULT FirstFace(CFace** out) = 0;   // primitive 3, else E_NOTIMPL
  virtual HRESULT NextFace(CFace** out) = 0;    // no primitive check
  virtual HRESULT FirstEdge(CEdge** out) = 0;   // primitive 2, else E_NOTIMPL
  virtual HRESULT NextEdge(CEdge** out) = 0;
  // Three-dimensional points (soundings): the model holds none.
  virtual HRESULT Get3DPointCount(int32_t* out) const = 0;
  virtual HRESULT First3DPoint(GeoPoint* point, double* value) = 0;
  virtual HRESULT Next3DPoint(GeoPoint* point, double* value) = 0;

 protected:
  ~CMetrics() = default;
};

// --- entries ----------------------------------------------------------------

class CNodeEntry final : public CNode {
 public:
  HRESULT GetPosition(GeoPoint* out) const override;
  HRESULT GetKey(ObjectKey* out) const override;
  HRESULT GetTag(void* out, uint32_t size) const override;

  GeoPoint position;
  CAttributeEntry::CList attributes;
  ObjectKey key;
};

// Edge flags the model itself reads; 0x2, 0x4, 0x8 and 0x10 belong to the
// chart kernel's data and are carried unchanged.
inline constexpr uint32_t kEdgeReversed = 0x1;
// Flags the manual corrections give new edges.
inline constexpr uint32_t kLineEdgeFlags = 0x8;
inline constexpr uint32_t kAreaEdgeFlags = 0x18;

class CEdgeEntry final : public TGDLink<CEdgeEntry>, public CEdge {
 public:
  using CList = TGDList<CEdgeEntry>;

  // An edge of capacity `count` points: `points` (when given) are copied and
  // become its points; without them the edge has no points yet. Bounds are
  // copied when given, else computed from the points, else the whole world.
  // A point array that cannot be allocated leaves the edge empty.
  CEdgeEntry(uint32_t flags, uint32_t count, const GeoPoint* points = nullptr, const ObjectKey* key = nullptr,
             const GeoRect* bounds = nullptr, uint32_t reserve = 512);
  ~CEdgeEntry();
  CEdgeEntry(const CEdgeEntry&) = delete;
  CEdgeEntry& operator=(const CEdgeEntry&) = delete;

  HRESULT GetPrimitive(int32_t* out) const override;
  HRESULT GetSubPrimitive(int32_t* out) const override;
  HRESULT IsReversed() const override;
  HRESULT HasFlag8() const override;
  HRESULT HasFlag4() const override;
  HRESULT GetBounds(GeoRect* out) const override;
  HRESULT GetInnerPointCount(int32_t* out) const override;
  HRESULT GetFirstPoint(GeoPoint* out) const override;
  HRESULT GetLastPoint(GeoPoint* out) const override;
  HRESULT GetInnerPoints(const GeoPoint** out) const override;
  HRESULT Reserved() const override;
  HRESULT GetKey(ObjectKey* out) const override;
  HRESULT GetTag(void* out, uint32_t size) const override;

  // Frees the points: count and capacity 0.
  void FreePoints();
  // Gives the edge `count` points copied from `points` (its capacity grows
  // to fit); false, with the edge unchanged, when they cannot be allocated.
  bool SetPoints(const GeoPoint* points, uint32_t count);

  uint32_t flags;
  GeoRect bounds = GeoRect::World();
  uint32_t pointCount = 0;
  GeoPoint* points = nullptr;  // owned, capacity entries
  CAttributeEntry::CList attributes;
  ObjectKey key;
  uint32_t capacity = 0;
  uint32_t reserve;
};

class CRingEntry final : public TGDLink<CRingEntry>, public CRing {
 public:
  using CList = TGDList<CRingEntry>;

  HRESULT GetBounds(GeoRect* out) const override;
  HRESULT IsFirstEdgeFlag2() const override;
  HRESULT FirstEdge(CEdge** out) override;
  HRESULT NextEdge(CEdge** out) override;
  HRESULT GetKey(ObjectKey* out) const override;

  // Stores the bounds of all edges' points (unchanged when the ring has no
  // edge, or its first or last edge has no points).
  void ComputeBounds();

  uint32_t flags = 0;
  GeoRect bounds = GeoRect::World();
  CEdgeEntry::CList edges;
  ObjectKey key;
  CEdgeEntry* edgeCursor = nullptr;
};

class CFaceEntry final : public TGDLink<CFaceEntry>, public CFace {
 public:
  using CList = TGDList<CFaceEntry>;

  HRESULT GetBounds(GeoRect* out) const override;
  HRESULT FirstRing(CRing** out) override;
  HRESULT NextRing(CRing** out) override;
  HRESULT GetKey(ObjectKey* out) const override;

  ObjectKey key;
  CRingEntry::CList rings;
  CRingEntry* ringCursor = nullptr;
};

enum GeoPrimitive : int32_t { kPrimitiveNone = 0, kPrimitivePoint = 1, kPrimitiveLine = 2, kPrimitiveArea = 3 };

class CMetricsEntry : public CMetrics {
 public:
  // Stores the primitive and makes its holder: a node (1), an edge list (2),
  // a face list (3), none otherwise.
  explicit CMetricsEntry(int32_t primitive = kPrimitiveNone);
  virtual ~CMetricsEntry();
  CMetricsEntry(const CMetricsEntry&) = delete;
  CMetricsEntry& operator=(const CMetricsEntry&) = delete;

  HRESULT GetPrimitive(int32_t* out) const override;
  HRESULT GetNode(CNode** out) override;
  HRESULT FirstFace(CFace** out) override;
  HRESULT NextFace(CFace** out) override;
  HRESULT FirstEdge(CEdge** out) override;
  HRESULT NextEdge(CEdge** out) override;
  HRESULT Get3DPointCount(int32_t* out) const override;
  HRESULT First3DPoint(GeoPoint* point, double* value) override;
  HRESULT Next3DPoint(GeoPoint* point, double* value) override;

  // Deletes the holder with everything below it; the primitive stays.
  void Clear();
  // Clear, then the primitive and its holder as the constructor makes them.
  void Reset(int32_t primitive);

  int32_t Primitive() const { return primitive_; }
  // The holders (null unless the primitive has that kind).
  CNodeEntry* Node() const { return node_; }
  CEdgeEntry::CList* Edges() const { return edges_; }
  CFaceEntry::CList* Faces() const { return faces_; }

 private:
  void MakeHolder();

  int32_t primitive_;
  CNodeEntry* node_ = nullptr;
  CEdgeEntry::CList* edges_ = nullptr;
  CFaceEntry::CList* faces_ = nullptr;
  CFaceEntry* faceCursor_ = nullptr;
  CEdgeEntry* edgeCursor_ = nullptr;
};

// A feature's attributes as the chart kernel's update call takes them:
// parallel arrays of values and codes (owned; FreeAttributeArrays frees
// them), their count and a field that is always 0.
struct AttributeArrays {
  com::Variant* values = nullptr;
  int32_t* codes = nullptr;
  uint32_t count = 0;
  uint32_t reserved = 0;
};

// Clears every value, frees both arrays and zeroes the record. E_POINTER
// for none.
HRESULT FreeAttributeArrays(AttributeArrays* arrays);

class CFeatureEntry {
 public:
  CFeatureEntry() = default;
  virtual ~CFeatureEntry();
  CFeatureEntry(const CFeatureEntry&) = delete;
  CFeatureEntry& operator=(const CFeatureEntry&) = delete;

  // Clears metrics and attributes, class code -1, zero key.
  void Reset();

  // Exchange with a chart kernel object (IntGeoObjectKernel.cpp); called on
  // the thread that uses the object.
  // Reset, then key, class code, attributes and geometry, stopping at the
  // first failure; else LoadGeometry's result. E_POINTER for no object.
  HRESULT LoadFromObject(zeza::IGeoObject* object);
  // The object's attributes: S_OK (also for an object without an attribute
  // enumerator), S_FALSE when a value could not be read (that attribute is
  // skipped), a failure of the enumerator query.
  HRESULT LoadAttributes(zeza::IGeoObject* object);
  // The object's geometry block into the metrics: the query's failure or
  // S_FALSE unchanged (no geometry), else S_OK (a malformed block gives no
  // geometry).
  HRESULT LoadGeometry(zeza::IGeoObject* object);
  // The metrics as a one-dimensional VT_UI1 array, lower bound 0.
  HRESULT GetGeometryBlock(com::SafeArray* out) const;
  // The attributes in list order; S_FALSE and a zeroed record without
  // attributes. The caller frees the record with FreeAttributeArrays.
  HRESULT ExportAttributes(AttributeArrays* out) const;

  ObjectKey key;
  int32_t classCode = -1;
  CAttributeEntry::CList attributes;
  CMetricsEntry metrics;
};

class CGeoFeature : public CFeatureEntry, public TGDLink<CGeoFeature> {
 public:
  using CList = TGDList<CGeoFeature>;
  ~CGeoFeature() override = default;

  CList children;  // related features, owned
};

struct CGeoTree {
  CGeoFeature root;
};

// --- geometry -----------------------------------------------------------------

// The full-circle marker of a longitude range.
inline constexpr int32_t kFullCircleLongitude = static_cast<int32_t>(0x80000000u);

// The bounds of a point sequence: latitudes by minimum and maximum,
// longitudes from the steps between consecutive points (each step goes the
// short way round). E_INVALIDARG (rect untouched) without points; S_FALSE
// when the longitudes go all the way round (full-circle marker); S_OK.
HRESULT ComputeEdgeBounds(const GeoPoint* points, uint32_t count, GeoRect* out);

// 1 when the boundary leaves its northernmost point eastward (clockwise with
// north up), 0 when westward, 2 for fewer than 3 points or all points on one
// meridian. The first of equally northern points counts.
int RingOrientation(const GeoPoint* points, uint32_t count);

}  // namespace kovren::catalogue

/*
 * Converts angles between degrees and 32-bit units in which a full circle is 2^32, and turns plain
 * GeometryData trees into reference-counted geometry objects and back. MakeGeometry wraps a tree
 * and settles its envelope once, at construction; ReadGeometry rebuilds a tree from an object
 * through its interfaces alone. EncodeGeometry and DecodeGeometry move the same tree to and from
 * bytes, without the envelope. The geometry type decides throughout whether a node's points or its
 * members are used.
 */
#include "platform/navtor/Geometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace sdk {

// Reduces to less than one turn, rounds half away from zero and keeps the low 32 bits, so the
// value wraps into the signed range. 270 scales to 3221225472 and becomes -1073741824, the same
// direction as -90; 180 becomes -2147483648.
int32_t SDKAngleFromDegrees(double degrees) {
  long double scaled = std::fmod(static_cast<long double>(degrees), 360.0L) *
                       (4294967296.0L / 360.0L);
  scaled += scaled >= 0 ? 0.5L : -0.5L;
  int64_t whole = static_cast<int64_t>(scaled);
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(whole)));
}

double SDKAngleToDegrees(int32_t units) { return units * (180.0 / 2147483648.0); }

namespace geometry {

namespace {

bool IsPointList(int32_t t) {
  return t == kGeomMultiPoint || t == kGeomPath || t == kGeomRing || t == kGeomMultiPointZ;
}
// These types keep their content in members, the others in points. Encode, Decode, GetCount and
// ReadGeometry branch on this; a type in neither helper, other than point or empty, is refused by
// Decode.
bool IsCollection(int32_t t) {
  return t == kGeomPolyline || t == kGeomPolygon || t == kGeomMultiPolygon;
}

void CollectPoints(const GeometryData& g, std::vector<GeoIntPoint3D>& out) {
  out.insert(out.end(), g.points.begin(), g.points.end());
  for (const GeometryData& m : g.members) CollectPoints(m, out);
}

class Envelope final : public SDKObject<IEnvelope> {
 public:
  explicit Envelope(const std::array<int32_t, 4>& b) : b_(b) {}
  SDKResult GetBounds(uint32_t format, int32_t* out) override {
    if (!out) return SDK_E_ARGUMENT;
    if (format != kCoordInt) return SDK_E_NOT_SUPPORTED;
    std::memcpy(out, b_.data(), sizeof b_);
    return SDK_OK;
  }

 private:
  std::array<int32_t, 4> b_;
};

class Geometry final
    : public SDKObject<IGeometry, IPoint, IPointCollection, IGeometryCollection> {
 public:
  // Bounds passed in take precedence over computed ones. With neither bounds nor points, bounds_
  // stays empty and GetEnvelope answers SDK_E_NOT_FOUND.
  Geometry(GeometryData g, std::optional<std::array<int32_t, 4>> bounds)
      : g_(std::move(g)), bounds_(bounds) {
    if (!bounds_) bounds_ = EnvelopeOf(g_);
  }

  // The class inherits all four interfaces whatever its type, so the ones that do not fit must be
  // refused here, before the shared lookup.
  SDKResult QueryInterface(const SDKInterfaceId& id, ISDKComponent** out) override {
    // Each geometry answers only the interfaces of its type.
    if ((id == SDKMakeInterfaceId(IPoint::kName) && g_.type != kGeomPoint) ||
        (id == SDKMakeInterfaceId(IPointCollection::kName) && !IsPointList(g_.type)) ||
        (id == SDKMakeInterfaceId(IGeometryCollection::kName) && !IsCollection(g_.type))) {
      if (out) *out = nullptr;
      return out ? SDK_E_NOT_IMPLEMENTED : SDK_E_ARGUMENT;
    }
    return SDKObject::QueryInterface(id, out);
  }

  SDKResult GetType(int32_t* type) override {
    if (!type) return SDK_E_ARGUMENT;
    *type = g_.type;
    return SDK_OK;
  }
  SDKResult GetEnvelope(IEnvelope** out) override {
    if (!out) return SDK_E_ARGUMENT;
    *out = nullptr;
    if (!bounds_) return SDK_E_NOT_FOUND;
    *out = MakeEnvelope(*bounds_).Detach();
    return SDK_OK;
  }
  SDKResult GetPointCollection(uint32_t arg, IPointCollection** out) override {
    if (!out) return SDK_E_ARGUMENT;
    *out = nullptr;
    if (arg != 0) return SDK_E_ARGUMENT;
    if (!IsPointList(g_.type)) return SDK_E_NOT_SUPPORTED;
    // The caller gets this same object, not a copy of the points, so it needs a reference of its
    // own to release.
    AddRef();
    *out = this;
    return SDK_OK;
  }
  SDKResult GetCoords(uint32_t kind, int32_t* out) override {
    if (!out) return SDK_E_ARGUMENT;
    if (kind != kCoordInt) return SDK_E_NOT_SUPPORTED;
    if (g_.points.empty()) return SDK_E_NOT_FOUND;
    out[0] = g_.points[0].x;
    out[1] = g_.points[0].y;
    return SDK_OK;
  }
  // This one override serves both collection interfaces, hence the choice between members and
  // points.
  SDKResult GetCount(uint32_t* count) override {
    if (!count) return SDK_E_ARGUMENT;
    *count = static_cast<uint32_t>(IsCollection(g_.type) ? g_.members.size() : g_.points.size());
    return SDK_OK;
  }
  SDKResult GetPoints(uint32_t first, uint32_t count, uint32_t format, void* out) override {
    if (!out && count) return SDK_E_ARGUMENT;
    // Subtracting avoids the 32-bit wrap of first + count: 10 + 0xFFFFFFFF would give 9 and pass.
    // The test on first comes before it so that the subtraction cannot go below zero.
    if (first > g_.points.size() || count > g_.points.size() - first)
      return static_cast<SDKResult>(0x80000022u);
    // An empty request may come with a null buffer, as when ReadGeometry reads an empty list, so
    // it ends before any copying; an unknown format is still refused.
    if (count == 0) return format == kPointFormat3D || format == kPointFormat2D ? SDK_OK : SDK_E_NOT_SUPPORTED;
    if (format == kPointFormat3D) {
      std::memcpy(out, g_.points.data() + first, count * sizeof(GeoIntPoint3D));
    } else if (format == kPointFormat2D) {
      auto* p = static_cast<GeoIntPoint*>(out);
      for (uint32_t i = 0; i < count; ++i) p[i] = {g_.points[first + i].x, g_.points[first + i].y};
    } else {
      return SDK_E_NOT_SUPPORTED;
    }
    return SDK_OK;
  }
  // Each call wraps a fresh copy of the member, so two calls give distinct objects, and the
  // envelope comes from the member's own points rather than from the parent's bounds.
  SDKResult GetGeometry(uint32_t index, IGeometry** out) override {
    if (!out) return SDK_E_ARGUMENT;
    *out = nullptr;
    if (index >= g_.members.size()) return static_cast<SDKResult>(0x80000022u);
    *out = MakeGeometry(g_.members[index]).Detach();
    return SDK_OK;
  }

 private:
  GeometryData g_;
  std::optional<std::array<int32_t, 4>> bounds_;
};

// ---- stored form ---------------------------------------------------------------

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Each node is its type and a count, then its members in the same form or 12 bytes per point, all
// little-endian. A single point thus takes 8 + 12 = 20 bytes. Decode must mirror any change here.
void Encode(const GeometryData& g, std::vector<uint8_t>& out) {
  Put32(out, static_cast<uint32_t>(g.type));
  if (IsCollection(g.type)) {
    Put32(out, static_cast<uint32_t>(g.members.size()));
    for (const GeometryData& m : g.members) Encode(m, out);
  } else {
    Put32(out, static_cast<uint32_t>(g.points.size()));
    for (const GeoIntPoint3D& p : g.points) {
      Put32(out, static_cast<uint32_t>(p.x));
      Put32(out, static_cast<uint32_t>(p.y));
      Put32(out, static_cast<uint32_t>(p.z));
    }
  }
}

class Cursor {
 public:
  explicit Cursor(std::span<const uint8_t> b) : b_(b) {}
  bool Read32(uint32_t& v) {
    // pos_ never passes the end, so the subtraction cannot wrap. A failed read leaves both v and
    // the position untouched.
    if (b_.size() - pos_ < 4) return false;
    v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t(b_[pos_ + i]) << (8 * i);
    pos_ += 4;
    return true;
  }
  size_t Left() const { return b_.size() - pos_; }

 private:
  std::span<const uint8_t> b_;
  size_t pos_ = 0;
};

bool Decode(Cursor& c, GeometryData& g, int depth) {
  uint32_t type, count;
  // The root has depth 0, so five nested levels are accepted; the limit bounds the recursion on
  // damaged input.
  if (depth > 4 || !c.Read32(type) || !c.Read32(count)) return false;
  g.type = static_cast<int32_t>(type);
  if (IsCollection(g.type)) {
    if (count > c.Left() / 8) return false;  // every member takes 8 bytes at least
    g.members.resize(count);
    for (GeometryData& m : g.members)
      if (!Decode(c, m, depth + 1)) return false;
    return true;
  }
  if (g.type != kGeomEmpty && g.type != kGeomPoint && !IsPointList(g.type)) return false;
  // Only what the component hands out again: an empty geometry has no
  // points and a point has one, on the surface (IPoint gives x and y).
  if ((g.type == kGeomEmpty && count != 0) || (g.type == kGeomPoint && count != 1)) return false;
  // Checking before the resize keeps a damaged count from causing a huge allocation, and dividing
  // avoids overflow. It also guarantees the bytes for the loop below, which is why its reads go
  // unchecked.
  if (count > c.Left() / 12) return false;
  g.points.resize(count);
  for (GeoIntPoint3D& p : g.points) {
    uint32_t x = 0, y = 0, z = 0;
    c.Read32(x);
    c.Read32(y);
    c.Read32(z);
    p = {static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(z)};
  }
  // points[0] exists because a point with any count but 1 was refused above.
  return g.type != kGeomPoint || g.points[0].z == 0;
}

}  // namespace

// Returns west, south, east, north, or nothing when the whole tree holds no points.
std::optional<std::array<int32_t, 4>> EnvelopeOf(const GeometryData& g) {
  std::vector<GeoIntPoint3D> pts;
  CollectPoints(g, pts);
  if (pts.empty()) return std::nullopt;
  int32_t south = pts[0].y, north = pts[0].y;
  // Differences between longitudes can reach nearly 2^32, more than 32 bits can hold signed.
  std::vector<int64_t> lons;
  for (const GeoIntPoint3D& p : pts) {
    south = std::min(south, p.y);
    north = std::max(north, p.y);
    lons.push_back(p.x);
  }
  std::sort(lons.begin(), lons.end());
  lons.erase(std::unique(lons.begin(), lons.end()), lons.end());
  // The span is the circle minus its largest gap between neighbouring
  // longitudes; the gap across 180 degrees is the one from the last to the
  // first.
  constexpr int64_t kCircle = int64_t(1) << 32;
  // Starting from the gap across 180 degrees lets it win ties, since the loop wants a strictly
  // larger one. A single longitude skips the loop and gives west equal to east.
  int64_t bestGap = lons.front() + kCircle - lons.back();
  size_t gapAfter = lons.size() - 1;
  for (size_t i = 0; i + 1 < lons.size(); ++i) {
    if (lons[i + 1] - lons[i] > bestGap) {
      bestGap = lons[i + 1] - lons[i];
      gapAfter = i;
    }
  }
  // The span starts just after the largest gap and ends just before it. For 170 and -170 degrees
  // the gap across 180 is 20 and the other 340, so west is 170 and east -170: west above east
  // means the span crosses 180 degrees.
  int32_t west = static_cast<int32_t>(lons[(gapAfter + 1) % lons.size()]);
  int32_t east = static_cast<int32_t>(lons[gapAfter]);
  return std::array<int32_t, 4>{west, south, east, north};
}

SDKRefPtr<IGeometry> MakeGeometry(GeometryData g, std::optional<std::array<int32_t, 4>> bounds) {
  auto* geom = new Geometry(std::move(g), bounds);
  return SDKRefPtr<IGeometry>(static_cast<IGeometry*>(geom));
}

SDKRefPtr<IEnvelope> MakeEnvelope(const std::array<int32_t, 4>& bounds) {
  return SDKRefPtr<IEnvelope>(new Envelope(bounds));
}

SDKResult ReadGeometry(IGeometry* g, GeometryData& out) {
  // Clearing first drops whatever the caller had in out. After a failure it may hold a partly read
  // tree, so it is usable only on SDK_OK.
  out = GeometryData{};
  if (!g) return SDK_E_POINTER;
  SDKResult r = g->GetType(&out.type);
  if (SDKFailed(r)) return r;
  if (out.type == kGeomPoint) {
    SDKRefPtr<IPoint> p;
    if (SDKFailed(r = SDKQuery(g, p))) return r;
    int32_t xy[2];
    if (SDKFailed(r = p->GetCoords(kCoordInt, xy))) return r;
    out.points.push_back({xy[0], xy[1], 0});
  } else if (IsPointList(out.type)) {
    SDKRefPtr<IPointCollection> pc;
    if (SDKFailed(r = g->GetPointCollection(0, pc.Put()))) return r;
    uint32_t n = 0;
    if (SDKFailed(r = pc->GetCount(&n))) return r;
    out.points.resize(n);
    if (SDKFailed(r = pc->GetPoints(0, n, kPointFormat3D, out.points.data()))) return r;
  } else if (IsCollection(out.type)) {
    SDKRefPtr<IGeometryCollection> gc;
    if (SDKFailed(r = SDKQuery(g, gc))) return r;
    uint32_t n = 0;
    if (SDKFailed(r = gc->GetCount(&n))) return r;
    out.members.resize(n);
    for (uint32_t i = 0; i < n; ++i) {
      SDKRefPtr<IGeometry> m;
      if (SDKFailed(r = gc->GetGeometry(i, m.Put()))) return r;
      if (SDKFailed(r = ReadGeometry(m.Get(), out.members[i]))) return r;
    }
  }
  return SDK_OK;
}

std::vector<uint8_t> EncodeGeometry(const GeometryData& g) {
  std::vector<uint8_t> out;
  Encode(g, out);
  return out;
}

std::optional<GeometryData> DecodeGeometry(std::span<const uint8_t> bytes) {
  Cursor c(bytes);
  GeometryData g;
  // Bytes left over after the root also count as failure, so the input must hold exactly one
  // geometry.
  if (!Decode(c, g, 0) || c.Left() != 0) return std::nullopt;
  return g;
}

}  // namespace geometry
}  // namespace sdk

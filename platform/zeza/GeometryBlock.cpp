#include "platform/zeza/GeometryBlock.h"

#include <cstring>
#include <string>

#include "platform/util/ByteReader.h"
#include "platform/zeza/GeoBounds_p.h"
#include "platform/zeza/IGeoObject.h"

namespace kovren::zeza {

namespace {

constexpr uint32_t kMaxPoints = 10'000'000;
constexpr uint32_t kMaxParts = 1'000'000;

class Writer {
 public:
  std::vector<uint8_t> out;
  void u32(uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  void i32(int32_t v) { u32(static_cast<uint32_t>(v)); }
  void f64(double d) {
    uint64_t u;
    std::memcpy(&u, &d, 8);
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(u >> (8 * i)));
  }
  void key(const ObjectKey& k) { out.insert(out.end(), k.bytes.begin(), k.bytes.end()); }
  void rect(const GeoRect& r) {
    i32(r.west);
    i32(r.south);
    i32(r.east);
    i32(r.north);
  }
  void point(GeoPoint p) {
    i32(p.x);
    i32(p.y);
  }
  void attributes(const std::vector<GeoAttributeValue>& a) { WriteAttributeList(a, out); }
};

GeoRect BoundsOf(std::span<const GeoPoint> points) {
  detail::BoundsBuilder b;
  for (GeoPoint p : points) b.Add(p);
  return b.rect();
}

void WriteEdges(Writer& w, const std::vector<GeoEdge>& edges) {
  w.u32(static_cast<uint32_t>(edges.size()));
  for (const GeoEdge& e : edges) {
    w.key(e.key);
    w.u32(e.flags);
    w.rect(e.bounds ? *e.bounds : BoundsOf(e.points));
    w.u32(static_cast<uint32_t>(e.points.size()));
    for (GeoPoint p : e.points) w.point(p);
    w.attributes(e.attributes);
  }
}

// Reading: every element names its place in the error.
struct Reader {
  util::ByteReader r;
  std::string error;
  uint32_t minEdgePoints = 2;

  bool fail(const std::string& where, const std::string& what) {
    if (error.empty()) error = where + ": " + what;
    return false;
  }
  bool key(ObjectKey& k, const std::string& where) {
    auto b = r.bytes(16);
    if (!r.ok()) return fail(where, "key cut off");
    std::memcpy(k.bytes.data(), b.data(), 16);
    return true;
  }
  bool count(uint32_t& n, uint32_t max, size_t minBytesEach, const std::string& where,
             const char* what) {
    n = r.u32le();
    if (!r.ok()) return fail(where, std::string(what) + " count cut off");
    if (n > max)
      return fail(where, std::string(what) + " count " + std::to_string(n) + " exceeds " +
                             std::to_string(max));
    if (minBytesEach > 0 && n > r.remaining() / minBytesEach)
      return fail(where, std::string(what) + " count " + std::to_string(n) + " needs " +
                             std::to_string(static_cast<uint64_t>(n) * minBytesEach) + " bytes, " +
                             std::to_string(r.remaining()) + " left");
    return true;
  }
  bool attributes(std::vector<GeoAttributeValue>& out, const std::string& where) {
    auto list = ReadAttributeList(r);
    if (!list) return fail(where, list.error());
    out = std::move(list.value());
    return true;
  }
  bool rect(GeoRect& g, const std::string& where) {
    g.west = r.i32le();
    g.south = r.i32le();
    g.east = r.i32le();
    g.north = r.i32le();
    return r.ok() || fail(where, "bounds cut off");
  }
  bool edges(std::vector<GeoEdge>& out, const std::string& where) {
    uint32_t n;
    // An edge takes at least 44 bytes: key, flags, bounds, count, list count.
    if (!count(n, kMaxParts, 44, where, "edge")) return false;
    out.resize(n);
    for (uint32_t i = 0; i < n; ++i) {
      std::string here = "edge " + std::to_string(i + 1) + (where.empty() ? "" : " of " + where);
      GeoEdge& e = out[i];
      GeoRect bounds;
      if (!key(e.key, here)) return false;
      e.flags = r.u32le();
      if (!rect(bounds, here)) return false;
      e.bounds = bounds;
      uint32_t m;
      if (!count(m, kMaxPoints, 8, here, "point")) return false;
      if (m < minEdgePoints) return fail(here, "fewer than " + std::to_string(minEdgePoints) + " points");
      e.points.resize(m);
      for (GeoPoint& p : e.points) {
        p.x = r.i32le();
        p.y = r.i32le();
      }
      if (!attributes(e.attributes, here)) return false;
    }
    return r.ok() || fail(where, "edge list cut off");
  }
};

}  // namespace

std::vector<uint8_t> WriteGeometryBlock(const GeoGeometry& g) {
  Writer w;
  w.u32(0);
  w.i32(g.kind);
  switch (g.kind) {
    case GEOKIND_POINT:
      w.key(g.key);
      w.point(g.point);
      w.attributes(g.attributes);
      break;
    case GEOKIND_LINE:
      WriteEdges(w, g.edges);
      break;
    case GEOKIND_AREA:
      w.u32(static_cast<uint32_t>(g.faces.size()));
      for (const GeoFace& f : g.faces) {
        w.key(f.key);
        w.u32(static_cast<uint32_t>(f.rings.size()));
        for (const GeoRing& ring : f.rings) {
          w.key(ring.key);
          w.u32(ring.flags);
          if (ring.bounds) {
            w.rect(*ring.bounds);
          } else {
            detail::BoundsBuilder b;
            for (const GeoEdge& e : ring.edges)
              for (GeoPoint p : e.points) b.Add(p);
            w.rect(b.rect());
          }
          WriteEdges(w, ring.edges);
        }
      }
      break;
    case GEOKIND_MULTIPOINT: {
      w.key(g.key);
      detail::BoundsBuilder b;
      for (const GeoSounding& s : g.soundings) b.Add(s.position);
      w.rect(b.rect());
      w.u32(static_cast<uint32_t>(g.soundings.size()));
      for (const GeoSounding& s : g.soundings) {
        w.point(s.position);
        w.f64(s.depthM);
      }
      w.attributes(g.attributes);
      break;
    }
    default:
      break;
  }
  return std::move(w.out);
}

util::Result<GeoGeometry> ReadGeometryBlock(std::span<const uint8_t> block, uint32_t minEdgePoints) {
  Reader rd{util::ByteReader(block), {}, minEdgePoints};
  util::ByteReader& r = rd.r;
  uint32_t form = r.u32le();
  int32_t kind = r.i32le();
  if (!r.ok())
    return util::MakeError("geometry block: " + std::to_string(block.size()) +
                           " bytes, at least 8 needed");
  if (form != 0)
    return util::MakeError("geometry block: form " + std::to_string(form) + ", only 0 is read");
  GeoGeometry g;
  g.kind = kind;
  bool ok = true;
  switch (kind) {
    case GEOKIND_POINT:
      ok = rd.key(g.key, "node") &&
           [&] {
             g.point.x = r.i32le();
             g.point.y = r.i32le();
             return r.ok() || rd.fail("node", "position cut off");
           }() &&
           rd.attributes(g.attributes, "node");
      break;
    case GEOKIND_LINE:
      ok = rd.edges(g.edges, "");
      break;
    case GEOKIND_AREA: {
      uint32_t faces;
      // A face takes at least 20 bytes: key and ring count.
      ok = rd.count(faces, kMaxParts, 20, "face list", "face");
      if (ok) g.faces.resize(faces);
      for (uint32_t f = 0; ok && f < faces; ++f) {
        std::string fw = "face " + std::to_string(f + 1);
        GeoFace& face = g.faces[f];
        uint32_t rings;
        ok = rd.key(face.key, fw) && rd.count(rings, kMaxParts, 40, fw, "ring");
        if (ok) face.rings.resize(rings);
        for (uint32_t k = 0; ok && k < rings; ++k) {
          std::string rw = "ring " + std::to_string(k + 1) + " of " + fw;
          GeoRing& ring = face.rings[k];
          GeoRect bounds;
          ok = rd.key(ring.key, rw);
          if (ok) ring.flags = r.u32le();
          ok = ok && rd.rect(bounds, rw) && rd.edges(ring.edges, rw);
          if (ok) ring.bounds = bounds;
        }
      }
      break;
    }
    case GEOKIND_MULTIPOINT: {
      GeoRect ignored;
      uint32_t n;
      ok = rd.key(g.key, "multipoint") && rd.rect(ignored, "multipoint") &&
           rd.count(n, kMaxPoints, 16, "multipoint", "point");
      if (ok) {
        g.soundings.resize(n);
        for (GeoSounding& s : g.soundings) {
          s.position.x = r.i32le();
          s.position.y = r.i32le();
          s.depthM = r.f64le();
        }
        ok = rd.attributes(g.attributes, "multipoint");
      }
      break;
    }
    default:
      break;
  }
  if (!ok) return util::MakeError("geometry block: " + rd.error);
  return g;
}

std::vector<GeoPoint> GeometryPoints(const GeoGeometry& g) {
  std::vector<GeoPoint> pts;
  switch (g.kind) {
    case GEOKIND_POINT:
      pts.push_back(g.point);
      break;
    case GEOKIND_LINE:
      for (const GeoEdge& e : g.edges) pts.insert(pts.end(), e.points.begin(), e.points.end());
      break;
    case GEOKIND_AREA:
      for (const GeoFace& f : g.faces)
        for (const GeoRing& ring : f.rings)
          for (const GeoEdge& e : ring.edges)
            pts.insert(pts.end(), e.points.begin(), e.points.end());
      break;
    case GEOKIND_MULTIPOINT:
      for (const GeoSounding& s : g.soundings) pts.push_back(s.position);
      break;
    default:
      break;
  }
  return pts;
}

GeoRect GeometryBounds(const GeoGeometry& g) { return BoundsOf(GeometryPoints(g)); }

}  // namespace kovren::zeza

/*
 * Turns a metrics tree into the plain geometry records of the zeza layer and back, leaving the
 * byte layout to that layer. Writing copies entries into records and skips edges without points
 * and rings without edges. Reading goes the other way: the primitive is taken from the header, the
 * metrics are reset so that the matching holder exists, and the parsed records then fill it. A
 * failure after that reset ends in a second one, so the caller gets the primitive with an empty
 * holder, never half a geometry.
 */
#include "charts/catalogue/IntGeoObjectBlock.h"

#include "platform/zeza/GeometryBlock.h"
#include "platform/zeza/IGeoObject.h"

namespace kovren::catalogue {

namespace {

std::vector<zeza::GeoAttributeValue> ToBlockAttributes(const CAttributeEntry::CList& list) {
  std::vector<zeza::GeoAttributeValue> out;
  out.reserve(list.count);
  for (const CAttributeEntry* a = list.first; a; a = a->next) out.push_back({a->code, a->value});
  return out;
}

// Replaces the list's contents and consumes the source: each value is moved out, so the records in
// `from` must not be read for their values afterwards.
void FromBlockAttributes(std::vector<zeza::GeoAttributeValue>& from, CAttributeEntry::CList& list) {
  list.ClearAttributes();
  for (zeza::GeoAttributeValue& a : from) {
    auto* entry = new CAttributeEntry(a.code);
    entry->value = std::move(a.value);
    list.Append(entry);
  }
}

// The edges that have points, in list order.
std::vector<zeza::GeoEdge> ToBlockEdges(const CEdgeEntry::CList& list) {
  std::vector<zeza::GeoEdge> out;
  for (const CEdgeEntry* e = list.first; e; e = e->next) {
    if (e->pointCount == 0 || !e->points) continue;
    zeza::GeoEdge edge;
    edge.key = e->key;
    edge.flags = e->flags;
    edge.bounds = e->bounds;
    edge.points.assign(e->points, e->points + e->pointCount);
    edge.attributes = ToBlockAttributes(e->attributes);
    out.push_back(std::move(edge));
  }
  return out;
}

// On failure the list is left empty, but entries above it (the face and ring being filled) remain
// for the caller to drop.
bool FromBlockEdges(std::vector<zeza::GeoEdge>& from, CEdgeEntry::CList& list) {
  list.Clear();
  for (zeza::GeoEdge& e : from) {
    // Bounds are passed even when the record has none, because the edge constructor would
    // otherwise compute them from the points instead of keeping the whole world.
    const GeoRect bounds = e.bounds.value_or(GeoRect::World());
    auto* entry = new CEdgeEntry(e.flags, static_cast<uint32_t>(e.points.size()), e.points.data(), &e.key, &bounds, 0);
    if (entry->pointCount != e.points.size()) {  // the points could not be allocated
      delete entry;
      list.Clear();
      return false;
    }
    FromBlockAttributes(e.attributes, entry->attributes);
    list.Append(entry);
  }
  return true;
}

zeza::GeoGeometry ToBlockGeometry(const CMetricsEntry& m) {
  zeza::GeoGeometry g;
  g.kind = m.Primitive();
  switch (m.Primitive()) {
    case kPrimitivePoint:
      if (const CNodeEntry* node = m.Node()) {
        g.key = node->key;
        g.point = node->position;
        g.attributes = ToBlockAttributes(node->attributes);
      }
      break;
    case kPrimitiveLine:
      if (m.Edges()) g.edges = ToBlockEdges(*m.Edges());
      break;
    case kPrimitiveArea:
      for (const CFaceEntry* f = m.Faces() ? m.Faces()->first : nullptr; f; f = f->next) {
        zeza::GeoFace face;
        face.key = f->key;
        for (const CRingEntry* r = f->rings.first; r; r = r->next) {
          zeza::GeoRing ring;
          ring.key = r->key;
          ring.flags = r->flags;
          ring.bounds = r->bounds;
          ring.edges = ToBlockEdges(r->edges);
          // A ring without edges would read back as a broken ring.
          if (!ring.edges.empty()) face.rings.push_back(std::move(ring));
        }
        // A face is written even when none of its rings had edges, so the face count survives a
        // round trip.
        g.faces.push_back(std::move(face));
      }
      break;
    default:
      g.kind = kPrimitiveNone;  // no geometry; the primitive's code is put back below
      break;
  }
  return g;
}

// Needs metrics already reset to `g.kind`: the node, edge list and face list are dereferenced
// without a check.
bool FillMetrics(CMetricsEntry& m, zeza::GeoGeometry& g) {
  switch (g.kind) {
    case kPrimitivePoint:
      m.Node()->key = g.key;
      m.Node()->position = g.point;
      FromBlockAttributes(g.attributes, m.Node()->attributes);
      return true;
    case kPrimitiveLine:
      return FromBlockEdges(g.edges, *m.Edges());
    case kPrimitiveArea:
      for (zeza::GeoFace& f : g.faces) {
        auto* face = new CFaceEntry;
        face->key = f.key;
        // Linked before its rings are filled, so on an early return the metrics own the partial
        // face and the caller's Reset frees it.
        m.Faces()->Append(face);
        for (zeza::GeoRing& r : f.rings) {
          auto* ring = new CRingEntry;
          ring->key = r.key;
          ring->flags = r.flags;
          ring->bounds = r.bounds.value_or(GeoRect::World());
          face->rings.Append(ring);
          if (r.edges.empty() || !FromBlockEdges(r.edges, ring->edges)) return false;
        }
      }
      return true;
    default:
      return true;
  }
}

}  // namespace

std::vector<uint8_t> WriteGeometryBlock(const CMetricsEntry& metrics) {
  zeza::GeoGeometry g = ToBlockGeometry(metrics);
  std::vector<uint8_t> block = zeza::WriteGeometryBlock(g);
  if (g.kind != metrics.Primitive() && block.size() >= 8) {
    // Other primitives carry no geometry but keep their code.
    const auto p = static_cast<uint32_t>(metrics.Primitive());
    // Overwrites bytes 4 to 7, low byte first: primitive 5 becomes 05 00 00 00.
    for (int i = 0; i < 4; ++i) block[4 + i] = static_cast<uint8_t>(p >> (8 * i));
  }
  return block;
}

size_t MeasureGeometryBlock(const CMetricsEntry& metrics) { return WriteGeometryBlock(metrics).size(); }

size_t ReadGeometryBlock(CMetricsEntry& metrics, std::span<const uint8_t> block, std::string* error) {
  if (block.size() < 8) {
    if (error) *error = "geometry block: " + std::to_string(block.size()) + " bytes, at least 8 needed";
    metrics.Clear();
    return 0;
  }
  // Tested before Reset, which is what leaves the metrics untouched in this case.
  if (block[0] | block[1] | block[2] | block[3]) {
    if (error) *error = "geometry block: the first field is not 0";
    return 0;
  }
  // The top byte is widened to unsigned first, since shifting a promoted int by 24 could run into
  // the sign bit.
  const int32_t primitive =
      static_cast<int32_t>(block[4] | block[5] << 8 | block[6] << 16 | static_cast<uint32_t>(block[7]) << 24);
  metrics.Reset(primitive);
  if (primitive < kPrimitivePoint || primitive > kPrimitiveArea) return 8;
  auto g = zeza::ReadGeometryBlock(block, 1);
  if (!g) {
    if (error) *error = g.error();
    metrics.Reset(primitive);  // no geometry rather than part of it
    return 0;
  }
  if (!FillMetrics(metrics, *g)) {
    if (error) *error = "geometry block: an edge or ring without points";
    metrics.Reset(primitive);
    return 0;
  }
  // The size comes from writing the filled metrics again, not from a read position.
  return WriteGeometryBlock(metrics).size();
}

}  // namespace kovren::catalogue

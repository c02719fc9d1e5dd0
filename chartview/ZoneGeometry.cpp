/*
 * Turns a chart object's geometry block into plain point lists and tests those against a zone
 * polygon. ReadObjectGeometry does the parsing; LinePoints and AreaRings then join the stored
 * edges into lines and closed rings. ZoneHitPoint gathers object points inside the zone, zone
 * points inside an area and border crossings, and averages them into one position. Longitudes are
 * 32-bit integers that wrap at 180 degrees, so differences are taken in unsigned arithmetic. No
 * parsed geometry is kept between calls: asking twice about an object reads its block twice.
 */
#include "chartview/ZoneGeometry.h"

#include "chartview/ChartFunctions.h"
#include "platform/com/SafeArray.h"
#include "platform/zeza/IGeoDataSet.h"
#include "platform/zeza/IGeoObject.h"
#include "platform/zeza/Geodesy.h"
#include "platform/zeza/TGeoPolygone.h"
#include "shell/Geometry.h"

namespace kovren {

// A null object gives nullopt with *error left as it was; the other failures write a reason if
// error is given.
std::optional<zeza::GeoGeometry> ReadObjectGeometry(zeza::IGeoObject* object, std::string* error) {
  if (!object) return std::nullopt;
  com::SafeArray block;
  if (object->GetGeometryBlock(&block) != S_OK || !block.data()) {
    if (error) *error = "no geometry block";
    return std::nullopt;
  }
  // The span only borrows the bytes held by block, so the parse has to run while block is in
  // scope.
  auto g = zeza::ReadGeometryBlock(
      std::span<const uint8_t>(static_cast<const uint8_t*>(block.data()), block.size()));
  if (!g) {
    if (error) *error = g.error();
    return std::nullopt;
  }
  return std::move(*g);
}

namespace {

// The points an edge adds in travel direction: all but its final one, and
// the final one too when `last`.
void AddEdge(const zeza::GeoEdge& e, bool last, std::vector<GeoPoint>& out) {
  const auto& p = e.points;
  if (p.empty()) return;
  // Bit 0 of flags means the points are stored against the direction of travel: stored E, D, C is
  // walked as C, D, E.
  const bool backwards = (e.flags & 1) != 0;
  const size_t n = p.size();
  if (backwards) {
    // Stops at index 1, because the first stored point is the final one of a backwards walk and
    // depends on `last`. The index is unsigned, so a test for i >= 0 would never end the loop.
    for (size_t i = n - 1; i >= 1; --i) out.push_back(p[i]);
    if (last) out.push_back(p[0]);
  } else {
    for (size_t i = 0; i + 1 < n; ++i) out.push_back(p[i]);
    if (last) out.push_back(p[n - 1]);
  }
}

}  // namespace

// Neighbouring edges share a joint, so only the last edge gives its final point. Edge A, B, C
// followed by a backwards edge stored as E, D, C yields A, B, then C, D, and finally E, with C
// present once.
std::vector<GeoPoint> LinePoints(const std::vector<zeza::GeoEdge>& edges) {
  std::vector<GeoPoint> out;
  for (size_t i = 0; i < edges.size(); ++i) AddEdge(edges[i], i + 1 == edges.size(), out);
  return out;
}

std::vector<std::vector<std::vector<GeoPoint>>> AreaRings(const zeza::GeoGeometry& g) {
  std::vector<std::vector<std::vector<GeoPoint>>> faces;
  for (const auto& face : g.faces) {
    std::vector<std::vector<GeoPoint>> rings;
    for (const auto& ring : face.rings) {
      std::vector<GeoPoint> pts;
      // No edge of a ring is the last one: the end of the final edge is the start of the first.
      // Edges A-B, B-C and C-A give A, B, C.
      for (const auto& e : ring.edges) AddEdge(e, false, pts);
      // Counted before the ring is closed, so a triangle passes with 3 points and is stored with
      // 4.
      if (pts.size() < 3) continue;
      pts.push_back(pts.front());
      rings.push_back(std::move(pts));
    }
    if (!rings.empty()) faces.push_back(std::move(rings));
  }
  return faces;
}

// A failed call leaves *out untouched, unlike the list getters below, which empty theirs before
// reading so that no points of an earlier object remain.
bool GetObjectPoint(zeza::IGeoObject* object, GeoPoint* out) {
  auto g = ReadObjectGeometry(object, nullptr);
  if (!g || g->kind != zeza::GEOKIND_POINT || !out) return false;
  *out = g->point;
  return true;
}

bool GetObjectLine(zeza::IGeoObject* object, std::vector<GeoPoint>* out) {
  if (!out) return false;
  out->clear();
  auto g = ReadObjectGeometry(object, nullptr);
  if (!g || g->kind != 2) return false;
  *out = LinePoints(g->edges);
  return !out->empty();
}

bool GetObjectAreaRings(zeza::IGeoObject* object, std::vector<std::vector<std::vector<GeoPoint>>>* out) {
  if (!out) return false;
  out->clear();
  auto g = ReadObjectGeometry(object, nullptr);
  if (!g || g->kind != 3) return false;
  *out = AreaRings(*g);
  return !out->empty();
}

bool GetObjectSoundings(zeza::IGeoObject* object, std::vector<zeza::GeoSounding>* out) {
  if (!out) return false;
  out->clear();
  auto g = ReadObjectGeometry(object, nullptr);
  if (!g || g->kind != zeza::GEOKIND_MULTIPOINT) return false;
  *out = g->soundings;
  return !out->empty();
}

bool IsPointInRing(GeoPoint p, const GeoPoint* ring, size_t count) {
  if (!ring || count < 3) return false;
  size_t i = 0;
  // Hands GetWindingNumber one vertex per call until it returns false. Only x is shifted, which
  // puts p at x = 0 while y stays absolute; hence the arguments 0 and p.y below. With p.x =
  // 2147483000 and a vertex at -2147483000 the result is 1296, a short step, where the plain
  // difference would be -4294966000.
  auto next = [&](int64_t& x, int64_t& y) {
    if (i >= count) return false;
    // The wrap-around difference keeps a ring across 180 whole.
    x = static_cast<int32_t>(static_cast<uint32_t>(ring[i].x) - static_cast<uint32_t>(p.x));
    y = ring[i].y;
    ++i;
    return true;
  };
  // GetWindingNumber closes the ring itself.
  return GetWindingNumber(0, p.y, next) != 0;
}

bool IsDangerObject(zeza::IGeoObject* object) {
  if (!object) return false;
  // A property that cannot be read, or does not hold a VT_I4, does not mark the object. Status 3
  // has bit 2 set and returns at once; status 1 goes on to the second test, where 0 counts as
  // well, since only -1 passes.
  com::Variant status, upToDate;
  if (SUCCEEDED(object->GetProperty(zeza::GEODS_PROP_STATUS, &status)))
    if (auto v = status.As<VT_I4>(); v && (*v & 2)) return true;
  if (SUCCEEDED(object->GetProperty(zeza::GEODS_PROP_UP_TO_DATE, &upToDate)))
    if (auto v = upToDate.As<VT_I4>(); v && *v != -1) return true;
  return false;
}

}  // namespace kovren

// --- zone tests ---------------------------------------------------------------

namespace kovren {

namespace {

bool InsideZone(GeoPoint p, std::span<const GeoPoint> zone) {
  return IsPointInRing(p, zone.data(), zone.size());
}

// Every crossing of the segments of `path` (consecutive points) with the
// zone's edges.
void AddCrossings(const std::vector<GeoPoint>& path, std::span<const GeoPoint> zone,
                  std::vector<GeoPoint>& hits) {
  // Neither list is closed here, so a zone of 5 points has 4 edges. Writing i + 1 < size() instead
  // of i < size() - 1 matters for an empty list, where the unsigned subtraction would wrap.
  for (size_t i = 0; i + 1 < path.size(); ++i)
    for (size_t j = 0; j + 1 < zone.size(); ++j) {
      GeoPoint at;
      if (GeoSegmentIntersection(path[i], path[i + 1], zone[j], zone[j + 1], &at) == kSegmentsCross)
        hits.push_back(at);
    }
}

// The points of `points` inside the zone; false when some were outside.
bool AddInside(const std::vector<GeoPoint>& points, std::span<const GeoPoint> zone,
               std::vector<GeoPoint>& hits) {
  // Points inside are added even when the result is false, so the caller can append crossings to
  // the same list. An empty list returns true.
  bool all = true;
  for (const GeoPoint& p : points)
    if (InsideZone(p, zone))
      hits.push_back(p);
    else
      all = false;
  return all;
}

// Runs in up to three stages: ring points in the zone, zone points in the face, then crossings.
// Crossings are sought only when both the face and the zone have points outside the other.
void FaceHits(const std::vector<std::vector<GeoPoint>>& face, std::span<const GeoPoint> zone,
              std::vector<GeoPoint>& hits) {
  bool allRingPoints = true;
  // AddInside stands left of && because it also fills hits; the other way round, one ring with a
  // point outside would keep the later rings from being collected.
  for (const auto& ring : face) allRingPoints = AddInside(ring, zone, hits) && allRingPoints;
  if (allRingPoints) return;
  bool allZonePoints = true;
  for (const GeoPoint& z : zone) {
    bool in = false;
    for (const auto& ring : face) in = in || IsPointInRing(z, ring.data(), ring.size());
    if (in)
      hits.push_back(z);
    else
      allZonePoints = false;
  }
  if (allZonePoints) return;
  for (const auto& ring : face) AddCrossings(ring, zone, hits);
}

// The mean of the hit points in radians, longitudes taken relative to the
// first hit (32-bit wrap), so a cluster across 180 degrees stays together.
GeoPoint MeanPoint(const std::vector<GeoPoint>& hits) {
  // Needs at least one hit, since hits[0] is the origin and n the divisor. Hits at 179 and -179
  // degrees have differences 0 and 2, so the mean is 1 and the result 180; averaging the
  // longitudes themselves would give 0.
  const double n = static_cast<double>(hits.size());
  double dx = 0, y = 0;
  for (const GeoPoint& h : hits) {
    const int32_t d = static_cast<int32_t>(static_cast<uint32_t>(h.x) - static_cast<uint32_t>(hits[0].x));
    dx += nrm2rad(d) / n;
    y += nrm2rad(h.y) / n;
  }
  return GeoPoint{static_cast<int32_t>(static_cast<uint32_t>(hits[0].x) + static_cast<uint32_t>(rad2nrm(dx))),
                  rad2nrm(y)};
}

}  // namespace

bool IsZoneNotWithinArea(const TGeoPolygone* zone, zeza::IGeoObject* object) {
  if (!zone || !object || zone->count() < 2) return true;
  std::vector<std::vector<std::vector<GeoPoint>>> faces;
  if (!GetObjectAreaRings(object, &faces)) return true;
  const auto z = zone->points();
  for (const auto& face : faces) {
    // One zone point in a ring is enough: the zone's line is connected, so if no ring segment
    // meets its edges, the other points lie on the same side of the border.
    size_t inside = 0;
    for (const auto& ring : face)
      for (const GeoPoint& p : z)
        if (IsPointInRing(p, ring.data(), ring.size())) ++inside;
    if (inside == 0) return true;
    for (const auto& ring : face)
      for (size_t i = 0; i + 1 < ring.size(); ++i)
        for (size_t j = 0; j + 1 < z.size(); ++j)
          if (GeoSegmentsIntersect(ring[i], ring[i + 1], z[j], z[j + 1])) return true;
  }
  return false;
}

bool ZoneHitPoint(const TGeoPolygone& zone, const zeza::GeoGeometry& g, double depthLimit,
                  GeoPoint* out) {
  if (!out) return false;
  if (g.kind == zeza::GEOKIND_POINT) {
    *out = g.point;
    return true;
  }
  const auto z = zone.points();
  std::vector<GeoPoint> hits;
  switch (g.kind) {
    case 2: {
      const std::vector<GeoPoint> line = LinePoints(g.edges);
      // A line can cut the zone without having a point in it; the crossings are then its only
      // hits.
      if (!AddInside(line, z, hits)) AddCrossings(line, z, hits);
      break;
    }
    case zeza::GEOKIND_MULTIPOINT:
      // The limit itself still counts: with 10, soundings of 8.2 and 10 are taken and 12 is not.
      for (const auto& s : g.soundings)
        if (s.depthM <= depthLimit && InsideZone(s.position, z)) hits.push_back(s.position);
      break;
    case 3:
      for (const auto& face : AreaRings(g)) {
        FaceHits(face, z, hits);
        // Later faces are left out, so the mean is not pulled to a spot between two separate
        // faces.
        if (!hits.empty()) break;
      }
      break;
    default:
      break;
  }
  if (hits.empty()) return false;
  *out = MeanPoint(hits);
  return true;
}

bool GetZoneHitPoint(const TGeoPolygone* zone, zeza::IGeoObject* object, double depthLimit,
                     GeoPoint* out) {
  // A zone of two points passes although IsPointInRing needs three; a line object can then give
  // hits only by crossing its single edge.
  if (!zone || !object || !out || zone->count() < 2) return false;
  int32_t kind = 0;
  if (FAILED(object->GetGeometryKind(&kind))) return false;
  auto g = ReadObjectGeometry(object, nullptr);
  if (!g) return false;
  return ZoneHitPoint(*zone, *g, depthLimit, out);
}

void LoadGeoPolygon(TGeoPolygone* target, const TGeoPolygone* source) {
  if (!target) return;
  if (!target->empty()) target->clear();
  // Comes after the clear, so a null source leaves the target empty.
  if (!source) return;
  for (const GeoPoint& p : source->points()) target->add(p);
}

}  // namespace kovren

#include "chartview/ZoneGeometry.h"

#include "chartview/ChartFunctions.h"
#include "platform/com/SafeArray.h"
#include "platform/zeza/IGeoDataSet.h"
#include "platform/zeza/IGeoObject.h"

namespace kovren {

std::optional<zeza::GeoGeometry> ReadObjectGeometry(zeza::IGeoObject* object, std::string* error) {
  if (!object) return std::nullopt;
  com::SafeArray block;
  if (object->GetGeometryBlock(&block) != S_OK || !block.data()) {
    if (error) *error = "no geometry block";
    return std::nullopt;
  }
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
  const bool backwards = (e.flags & 1) != 0;
  const size_t n = p.size();
  if (backwards) {
    for (size_t i = n - 1; i >= 1; --i) out.push_back(p[i]);
    if (last) out.push_back(p[0]);
  } else {
    for (size_t i = 0; i + 1 < n; ++i) out.push_back(p[i]);
    if (last) out.push_back(p[n - 1]);
  }
}

}  // namespace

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
      for (const auto& e : ring.edges) AddEdge(e, false, pts);
      if (pts.size() < 3) continue;
      pts.push_back(pts.front());
      rings.push_back(std::move(pts));
    }
    if (!rings.empty()) faces.push_back(std::move(rings));
  }
  return faces;
}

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
  com::Variant status, upToDate;
  if (SUCCEEDED(object->GetProperty(zeza::GEODS_PROP_STATUS, &status)))
    if (auto v = status.As<VT_I4>(); v && (*v & 2)) return true;
  if (SUCCEEDED(object->GetProperty(zeza::GEODS_PROP_UP_TO_DATE, &upToDate)))
    if (auto v = upToDate.As<VT_I4>(); v && *v != -1) return true;
  return false;
}

}  // namespace kovren

// The geometry of chart objects as the danger checks use it: an object's
// point, line, area rings and soundings from its geometry block (read with
// the kernel's bounds-checked block reader), and the point-in-ring test
// that works across 180 degrees.
#pragma once

#include <string>
#include <vector>

#include "platform/util/SharedTypes.h"
#include "platform/zeza/GeometryBlock.h"

namespace kovren {

namespace zeza {
class IGeoObject;
}

// The parsed block of an object; nullopt (the reason in *error) when the
// object has none or its block does not read.
std::optional<zeza::GeoGeometry> ReadObjectGeometry(zeza::IGeoObject* object, std::string* error);

bool GetObjectPoint(zeza::IGeoObject* object, GeoPoint* out);
// The line's points, each edge in its travel direction, joints once.
bool GetObjectLine(zeza::IGeoObject* object, std::vector<GeoPoint>* out);
// Per face its rings, each closed (first point repeated); rings of fewer
// than 3 points and faces without rings are dropped.
bool GetObjectAreaRings(zeza::IGeoObject* object, std::vector<std::vector<std::vector<GeoPoint>>>* out);
bool GetObjectSoundings(zeza::IGeoObject* object, std::vector<zeza::GeoSounding>* out);

// The same from a parsed geometry.
std::vector<GeoPoint> LinePoints(const std::vector<zeza::GeoEdge>& edges);
std::vector<std::vector<std::vector<GeoPoint>>> AreaRings(const zeza::GeoGeometry& g);

// Inside or on the ring; false for fewer than 3 points. Longitudes are
// taken relative to the point's (32-bit wrap), so rings across 180 work.
bool IsPointInRing(GeoPoint p, const GeoPoint* ring, size_t count);

// Whether the object's dataset is marked withdrawn-or-newer (property 257
// bit 2) or not up to date (property 261 other than -1).
bool IsDangerObject(zeza::IGeoObject* object);

}  // namespace kovren

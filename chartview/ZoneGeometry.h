// The geometry of chart objects as the danger checks use it: an object's
// point, line, area rings and soundings from its geometry block (read with
// the kernel's bounds-checked block reader), and the point-in-ring test
// that works across 180 degrees.
#pragma once

#include <string>
#include <vector>

#include "platform/util/SharedTypes.h"
#include "platform/zeza/GeometryBlock.h"

class TGeoPolygone;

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

// The zone tests. A zone is walked from its first point; an edge joins a
// point to the next one (a closed zone repeats its first point).
//
// True unless the zone lies wholly inside the object's area: also when the
// zone or object is missing, the zone has fewer than 2 points or the
// object's rings do not read. A face counts as holding the zone when some
// zone point lies in one of its rings and no ring segment meets a zone
// edge.
bool IsZoneNotWithinArea(const TGeoPolygone* zone, zeza::IGeoObject* object);

// The point that stands for the part of the object inside the zone: a
// point object's position; the mean of a line's points inside the zone
// and its crossings of the zone edges; of the soundings inside the zone
// no deeper than `depthLimit` metres; of the first face that gives any of
// its ring points inside the zone, the zone points inside the face and
// the crossings. The mean is taken relative to the first hit point, so
// hits on both sides of 180 degrees average across it. False when nothing
// of the object lies in the zone.
bool GetZoneHitPoint(const TGeoPolygone* zone, zeza::IGeoObject* object, double depthLimit,
                     GeoPoint* out);
// The same from a parsed geometry (kind 1 needs no zone test).
bool ZoneHitPoint(const TGeoPolygone& zone, const zeza::GeoGeometry& geometry, double depthLimit,
                  GeoPoint* out);

// Replaces the target's points by the source's, in order.
void LoadGeoPolygon(TGeoPolygone* target, const TGeoPolygone* source);

}  // namespace kovren

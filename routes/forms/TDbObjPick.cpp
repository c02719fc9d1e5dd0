// The picking half of the user-object walk: point and leg hits at the
// pointer, the small objects (symbols, zones, fields, attached objects)
// deleted or selected by a click, the two waypoint finders of the route
// record, the vessel watch against the red lines, zones and fields, and the
// position list of the selected line.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/util/ByteReader.h"
#include "platform/util/DateTime.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/Paths.h"
#include "platform/util/Text.h"
#include "platform/zeza/Geodesy.h"
#include "routes/RouteTypes.h"
#include "routes/UserBackup.h"
#include "routes/UserDatabase.h"
#include "routes/forms/TDbObj.h"
#include "routes/forms/TDbObjWalk_p.h"
#include "routes/forms/UserObjectFormsLink.h"
#include "shell/Geometry.h"
#include "shell/TextFormats.h"

namespace kovren {

namespace {

constexpr double kPi = 3.14159265358979323846;
// A leg is hit when the pointer is at most this many pixels beside it and
// the directions differ by less than this (radians).
constexpr int kLegReach = 10;
constexpr double kLegAngle = 0.4;
// A waypoint finder's reach (pixels, strictly less in x and in y).
constexpr int kRoutePointReach = 10;
constexpr int kPickFirstExtraSlot = 501;
constexpr double kNearestReachNm = 0.2;
constexpr double kNearestSearchNm = 9;
// Zones nearer than this (NM) to a movement count as crossed.
constexpr double kZoneNearNm = 0.05;
// Replicated routes are marked with this kind when an attached object goes.
constexpr uint16_t kPickReplicatedRouteKind = 27;
// 10 s ticks before a route changed by deleting an attached object is sent.
constexpr int kAttachedDeleteHoldOff = 3600;
// Colour 1 (red) and its filled style: what the vessel watch looks for.
constexpr int kWatchColour = 1;
constexpr int kWatchFilled = 31;

int PickReduced(int kind) { return kind >= 100 ? kind - 100 : kind; }

bool HitRoute(const R_typ& route, uint32_t id) { return route.number != 0 && static_cast<uint32_t>(route.number) == id; }

// The route pick's joining rule: a route picked while the record already
// holds waypoints is joined to them, under its own second name; a leg pick
// that does not join empties the second name.
void TakeJoin(const IdRecord& rec, bool emptyWhenNotJoined, const UserObjectView& view) {
  R_typ& r = *ActiveRoute;
  if ((r.state != 0 && r.state != 1) || view.routeIndexButton) return;
  r.joined = r.count > 0 ? 1 : 0;
  if (r.joined) {
    const std::string name = rec.name[0] ? rec.Name() : util::Format("id: %ld", static_cast<long>(rec.id));
    std::memset(r.nameExt, 0, sizeof r.nameExt);
    std::strncpy(r.nameExt, name.c_str(), sizeof r.nameExt - 1);
  } else if (emptyWhenNotJoined) {
    std::memset(r.nameExt, 0, sizeof r.nameExt);
  }
}

// Nearest-point distance (NM) of P from segment A-B on a local plane.
double PointSegmentNm(const GeoPoint& p, const GeoPoint& a, const GeoPoint& b) {
  const double lat0 = nrm2deg(a.y) * kPi / 180;
  auto x = [&](const GeoPoint& g) { return nrm2deg(g.x) * 60 * std::cos(lat0); };
  auto y = [&](const GeoPoint& g) { return nrm2deg(g.y) * 60; };
  double ax = x(a), ay = y(a), bx = x(b), by = y(b), px = x(p), py = y(p);
  // Keep the longitudes on one side of the date line.
  auto wrap = [&](double& v) {
    const double full = 360 * 60 * std::cos(lat0);
    while (v - ax > full / 2) v -= full;
    while (ax - v > full / 2) v += full;
  };
  wrap(bx);
  wrap(px);
  const double dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

// The two segments cross or come within kZoneNearNm of each other.
bool SegmentsNear(const GeoPoint& a, const GeoPoint& b, const GeoPoint& c, const GeoPoint& d) {
  if (GeoSegmentsIntersect(a, b, c, d)) return true;
  return std::min({PointSegmentNm(a, c, d), PointSegmentNm(b, c, d), PointSegmentNm(c, a, b),
                   PointSegmentNm(d, a, b)}) < kZoneNearNm;
}

}  // namespace

// --- point and leg hits -----------------------------------------------------------------

void PointHit(TDbObj& form, ObjectWalk& w, const KeptPoint& p) {
  (void)form;
  UserObjectPickState& s = PickState;
  const int d = std::max(std::abs(w.view.cursor.x - p.pt.x), std::abs(w.view.cursor.y - p.pt.y));
  if (d < s.bestDistance) {
    s.bestDistance = d;
    s.bestId = w.rec.id;
    s.bestPoint = p.index;
  }
  if (s.bestDistance > kWalkHitReach || d > kWalkHitReach) return;
  if (w.mode.pick) {
    switch (w.mode.type) {
      case kObjTrack:
        if (!s.trackPickSuspended) SelectTrack(w.rec.id);
        break;
      case kObjRoute:
        ActiveRoute->number = static_cast<int32_t>(w.rec.id);
        s.selectedLeg = p.index;
        TakeJoin(w.rec, false, w.view);
        break;
      case kObjLine:
        s.selectedLeg = p.index;
        SelectedLineId = w.rec.id;
        break;
      default:
        break;
    }
  } else if (w.mode.erase) {
    if (w.mode.type == kObjTrack) s.trackToDelete = true;
    if (w.mode.type == kObjLine) s.lineToDelete = true;
  } else if (w.mode.select && !s.objectSelected) {
    if (w.mode.type == kObjRoute && !form.FindRoutePointAt(p.pt.x, p.pt.y)) return;
    SelectedObject = w.rec;
    if (w.mode.type != kObjRoute) s.selectedPoint = p.index;
    s.objectSelected = true;
  }
  s.objectHit = true;
  if (!w.view.queryButton) w.finished = true;
}

void SegmentHits(TDbObj& form, ObjectWalk& w) {
  UserObjectPickState& s = PickState;
  const int t = w.mode.type;
  if (t != kObjTrack && t != kObjRoute && t != kObjLine) return;
  if (w.mode.select && t == kObjRoute && !(w.tableRoute || ActiveRoute->joined)) return;
  if (w.view.queryButton && s.objectHit) return;
  const POINT c = w.view.cursor;
  // The pointer beside the screen line from q0 to q1.
  auto beside = [&c](POINT q0, POINT q1) {
    const double lx = q1.x - q0.x, ly = q1.y - q0.y;
    const double L = std::hypot(lx, ly);
    if (L == 0) return false;
    const double cx = c.x - q0.x, cy = c.y - q0.y;
    const double D = std::hypot(cx, cy);
    if (D == 0 || D >= L) return false;
    const double a = std::atan2(ly, lx), b = std::atan2(cy, cx);
    // The directions' difference taken the short way round: a westward leg
    // (direction near +-pi) is hit from both sides.
    const double turn = std::remainder(b - a, 2 * kPi);
    return std::trunc(std::abs(std::sin(turn) * D)) <= kLegReach && std::abs(turn) < kLegAngle;
  };
  for (size_t k = 0; k + 1 < w.kept.size() && !w.finished; ++k) {
    const KeptPoint& p0 = w.kept[k];
    const KeptPoint& p1 = w.kept[k + 1];
    // A route drawn in pieces is hit on the pieces that are drawn.
    bool hit = false;
    if (w.greatCircle)
      for (const auto& [q0, q1] : DrawnLegPieces(p0.geo, p1.geo, w.legThreshold, w.pieceLength))
        hit = hit || beside(q0, q1);
    else
      hit = beside(p0.pt, p1.pt);
    if (!hit) continue;
    s.selectedPoint = p0.index;
    if (w.mode.pick) {
      if (t == kObjTrack && !s.trackPickSuspended) SelectTrack(w.rec.id);
      if (t == kObjRoute) {
        s.legSelected = true;
        ActiveRoute->number = static_cast<int32_t>(w.rec.id);
        s.selectedLeg = p0.index;
        double course = 0;
        RL_InvPosComputation(p0.geo, p1.geo, nullptr, &course);
        double back = course * 180 / kPi - 180;
        while (back < 0) back += 360;
        while (back >= 360) back -= 360;
        s.legReverseBearing = static_cast<float>(back);
        TakeJoin(w.rec, true, w.view);
      }
      if (t == kObjLine) {
        s.legSelected = true;
        s.selectedLeg = p0.index;
        SelectedLineId = w.rec.id;
      }
    } else if (w.mode.erase) {
      if (t == kObjTrack) s.trackToDelete = true;
      if (t == kObjLine) s.lineToDelete = true;
    } else if (w.mode.select) {
      if (t == kObjRoute) {
        if (!form.FindRoutePointAt(p0.pt.x, p0.pt.y)) return;
        // On a waypoint loaded in reverse the leg belongs to the one before.
        const int slot = s.selectedPoint;
        if (slot > 0 && slot < kMaxRouteWaypoints && ActiveRoute->wp[slot].forward == 0) s.selectedPoint = slot - 1;
      }
      SelectedObject = w.rec;
      s.objectSelected = true;
    }
    s.objectHit = true;
    if (!w.view.queryButton) w.finished = true;
  }
}

bool SmallObjectHit(const ObjectWalk& w, POINT first, POINT second) {
  const IdRecord& rec = w.rec;
  const POINT c = w.view.cursor;
  auto near = [&](POINT p) { return std::abs(c.x - p.x) <= kWalkHitReach && std::abs(c.y - p.y) <= kWalkHitReach; };
  const bool attached = rec.type == kObjRouteAttached;
  R_typ& route = *ActiveRoute;
  bool hit = near(first);
  if (attached) hit = (hit || near(second)) && HitRoute(route, rec.time);
  if (!hit) return false;
  UserObjectPickState& s = PickState;
  auto redraw = [] {
    if (UserObjectFormsLink.requestChartRedraw) UserObjectFormsLink.requestChartRedraw();
  };
  if (w.mode.erase) {
    if (attached && rec.time != 0 && !HitRoute(route, rec.time)) return true;
    DeleteUserObject(rec.type, rec.id);
    s.deletedId = rec.id;
    if (attached) {
      if (rec.kind < kMaxRouteWaypoints) route.wp[rec.kind].ixLinked = 0;
      if (RouteReplicationOn) {
        IdRecord owner;
        if (ReadIdRecord(kObjRoute, rec.time, owner) == isam::NoError) {
          owner.kind = kPickReplicatedRouteKind;
          RewriteIdRecord(owner);
        }
        // The marked route goes to the partner station when the countdown
        // runs out (the route bar shortens it once the edit is finished).
        if (UserBackupLink.setReplicationCountdown) UserBackupLink.setReplicationCountdown(kAttachedDeleteHoldOff);
      }
    }
    s.objectHit = true;
    redraw();
    return true;
  }
  if (w.mode.select) {
    SelectedObject = rec;
    if (attached && !w.view.queryButton) {
      if (!HitRoute(route, rec.time)) return true;
      DeleteUserObject(kObjRouteAttached, rec.id);
      s.deletedId = rec.id;
      if (rec.kind < kMaxRouteWaypoints) route.wp[rec.kind].ixLinked = 0;
      redraw();
    }
    s.objectSelected = true;
    s.objectHit = true;
    s.bestId = rec.id;
    return true;
  }
  return false;
}

// --- the waypoint finders ---------------------------------------------------------------

bool TDbObj::FindRoutePointAt(int x, int y) {
  R_typ& r = *ActiveRoute;
  UserObjectPickState& s = PickState;
  auto at = [&](const WP_typ& w) {
    return std::abs(w.screenX - x) < kRoutePointReach && std::abs(w.screenY - y) < kRoutePointReach;
  };
  const int extras = std::clamp<int>(r.cpCount, 0, kRouteSlots - kPickFirstExtraSlot);
  for (int k = kPickFirstExtraSlot; k < kPickFirstExtraSlot + extras; ++k) {
    if (!at(r.wp[k])) continue;
    s.selectedPoint = k;
    s.criticalPointSelected = true;
    return true;
  }
  const int count = std::clamp(r.count, 0, kMaxRouteWaypoints);
  for (int i = 0; i < count; ++i) {
    if (!at(r.wp[i])) continue;
    s.selectedPoint = i;
    return true;
  }
  return false;
}

int TDbObj::FindNearestWaypoint(const GeoPoint& position) {
  const R_typ& r = *ActiveRoute;
  if (r.number == 0) return -1;
  const int s = std::clamp(loadStart_ >= 0 ? loadStart_ : r.count, 0, kMaxRouteWaypoints);
  double best = kNearestSearchNm;
  int nearest = -1;
  for (int i = 0; i < s; ++i) {
    double d = 0;
    RL_InvPosComputation(position, r.wp[i].pos, &d, nullptr);
    if (d < best) {
      best = d;
      nearest = i;
    }
  }
  return nearest >= 0 && best <= kNearestReachNm ? nearest : -1;
}

// --- vessel watch ------------------------------------------------------------------------

int TDbObj::SegmentCrossesUserObject(const WatchSegment& m, bool allEdges) {
  if (m.b == m.a) return 0;
  std::vector<std::array<GeoPoint, 2>> tested{{m.b, m.a}};
  if (allEdges) {
    tested.push_back({m.b, m.c});
    tested.push_back({m.b, m.d});
  }
  auto anyCrosses = [&](const GeoPoint& p, const GeoPoint& q) {
    for (const auto& t : tested)
      if (GeoSegmentsIntersect(t[0], t[1], p, q)) return true;
    return false;
  };
  for (const IdRecord& line : IdRecordsOfType(kObjLine)) {
    const int k = PickReduced(line.kind);
    if (k != kWatchColour && k != kWatchColour + 10 && k != kWatchColour + 20) continue;
    bool crossed = false, first = true;
    GeoPoint previous{};
    ReadObjectPoints(line.id, [&](const PointRecord& p) {
      const GeoPoint g = GeoFromUnits(p.lat, p.lon);
      if (!first && anyCrosses(previous, g)) crossed = true;
      first = false;
      previous = g;
      return !crossed;
    });
    if (crossed) return 1;
  }
  auto redArea = [](const IdRecord& r) {
    const int k = PickReduced(r.kind);
    return k == kWatchColour || k == kWatchFilled;
  };
  for (const IdRecord& zone : IdRecordsOfType(kObjZone)) {
    if (!redArea(zone)) continue;
    const GeoPoint p = GeoFromUnits(zone.lat1, zone.lon1), q = GeoFromUnits(zone.lat2, zone.lon2);
    for (const auto& t : tested)
      if (SegmentsNear(t[0], t[1], p, q)) return 1;
  }
  for (const IdRecord& field : IdRecordsOfType(kObjField)) {
    if (!redArea(field)) continue;
    if (anyCrosses(GeoFromUnits(field.lat1, field.lon1), GeoFromUnits(field.lat2, field.lon2))) return 1;
  }
  return 0;
}

// --- the line's position list ------------------------------------------------------------

bool TDbObj::WriteLinePositionList() {
  if (SelectedLineId == 0) return false;
  const std::string path = util::ProgramPath("\\log\\line.txt");
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) {
    util::OutputDebugString(util::Format("<line list> %s not written: %s", path.c_str(), std::strerror(errno)));
    return false;
  }
  std::string text = util::FormatDateTime("dddddd  t", util::Now());
  text += "\n\nWP    Lat.          Lon.\n";
  // The position texts lose the blank after the degree sign (5th character
  // of a latitude) and the one before the hemisphere letter.
  auto compact = [](std::string s) {
    if (s.size() > 4) s.erase(4, 1);
    if (s.size() > 11) s.erase(11, 1);
    return s;
  };
  ReadObjectPoints(SelectedLineId, [&](const PointRecord& p) {
    text += util::Format("%03d: ", p.number);
    text += compact(FormatLatLon(p.lat, false));
    text += "  ";
    text += compact(FormatLatLon(p.lon, true));
    text += "\n";
    return true;
  });
  const bool ok = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  return std::fclose(out) == 0 && ok;
}

}  // namespace kovren

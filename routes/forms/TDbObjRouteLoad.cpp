// Loading a stored route into a route record: its waypoints (slots
// 0..499) and extra points (critical points, slots 501..550), forward or
// reversed, great-circle legs expanded into pieces of at most 300 NM when a
// route is taken, and joined with the waypoints the record already holds.
// The result is built in lists first and written into the record's slots
// only up to their limits: a route that would need more stops at 500
// waypoints (50 extra points) and the operator is told.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "platform/util/DebugOutput.h"
#include "platform/util/Text.h"
#include "platform/vcl/WinUser.h"
#include "platform/zeza/Geodesy.h"
#include "platform/zeza/TGeoPolygone.h"
#include "routes/RouteTurnGeometry.h"
#include "routes/RouteTypes.h"
#include "routes/UserDatabase.h"
#include "routes/forms/TDbObj.h"
#include "shell/Settings.h"

namespace kovren {

namespace {

constexpr int kMaxExtraPoints = 50;
constexpr int kLoadFirstExtraSlot = 501;
constexpr uint16_t kLastWaypointNumber = 500;
// Great-circle legs are cut into pieces of at most this (NM).
constexpr double kGreatCirclePieceNm = 300;
// A loaded point this near an old waypoint (NM) meets it.
constexpr double kJoinReachNm = 0.2;
// Chart scales a waypoint note may set.
constexpr int kMinNoteScale = 1000;
constexpr int kMaxNoteScale = 500000;
// Leg kinds of the record.
constexpr uint8_t kGreatCircleLeg = 1;
constexpr uint8_t kExpandedLeg = 2;
// Route record states from which the route is being drawn or edited.
constexpr int kRouteDrawing = 2;
// The first point's safety value: the safety contour, plus this when the
// route was stored without the world check.
constexpr int kSafetyWithoutWorldCheck = 100;

GeoPoint FromUnits(int32_t lat, int32_t lon) {
  return GeoPoint{deg2nrm(lon / kUnitsPerDegree), deg2nrm(lat / kUnitsPerDegree)};
}

double DistanceNm(const GeoPoint& a, const GeoPoint& b) {
  double d = 0;
  RL_InvPosComputation(a, b, &d, nullptr);
  return d;
}

// The text of Info record (id, number), "" when there is none.
std::string InfoText(uint32_t id, uint16_t number) {
  std::vector<uint8_t> data;
  if (!UserDb.info.isOpen() ||
      UserDb.info.ReadData(static_cast<int32_t>(id), static_cast<int16_t>(number), data) != isam::NoError)
    return {};
  std::string text(data.begin(), data.end());
  if (const size_t nul = text.find('\0'); nul != std::string::npos) text.resize(nul);
  return text;
}

// The value of a tagged field ("{FR}" ...) up to the end of its line.
std::string RouteTagValue(const std::string& text, const char* tag) {
  const size_t at = text.find(tag);
  if (at == std::string::npos) return {};
  const size_t from = at + std::strlen(tag);
  const size_t end = text.find_first_of("\r\n", from);
  return text.substr(from, end == std::string::npos ? std::string::npos : end - from);
}

// The note behind the tag lines: for the first waypoint what follows the
// last of the route's tag lines, for the others what follows an "{IM}"
// line; a text without them is the note itself.
std::string NoteOf(const std::string& text, bool firstWaypoint) {
  static const char* const kRouteTags[] = {"{FR}", "{TO}", "{OW}", "{TG}", "{SW}", "{IM}"};
  size_t noteStart = 0;
  for (const char* tag : kRouteTags) {
    if (!firstWaypoint && std::strcmp(tag, "{IM}") != 0) continue;
    const size_t at = text.find(tag);
    if (at == std::string::npos) continue;
    const size_t end = text.find("\r\n", at);
    noteStart = std::max(noteStart, end == std::string::npos ? text.size() : end + 2);
  }
  return text.substr(noteStart);
}

// "Scale 1:25000 ..." gives 25000; 0 when the note names no scale in
// 1000..500000.
int NoteChartScale(const std::string& note) {
  if (note.size() <= 11) return 0;
  std::string head = note.substr(0, 8);
  for (char& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (head.find("scale 1:") == std::string::npos) return 0;
  int64_t value = 0;
  for (size_t i = 8; i < note.size() && std::isdigit(static_cast<unsigned char>(note[i])) && value < 100000000; ++i)
    value = value * 10 + (note[i] - '0');
  return value >= kMinNoteScale && value <= kMaxNoteScale ? static_cast<int>(value) : 0;
}

// Days since 30 Dec 1899 of the local date of `time`.
double LocalDate(uint32_t time) {
  const std::time_t t = time;
  std::tm local{};
  if (!localtime_r(&t, &local)) return 0;
  local.tm_hour = local.tm_min = local.tm_sec = 0;
  local.tm_isdst = -1;
  const std::time_t midnight = std::mktime(&local);
  // Whole days between the Unix epoch and local midnight, on the 1899 base.
  const long offset = local.tm_gmtoff;
  return std::floor((static_cast<double>(midnight) + offset) / 86400.0 + 0.5) + 25569.0;
}

// One loaded extra point: its slot contents and the waypoint it belongs to
// (an index into the loaded part).
struct LoadedExtra {
  WP_typ point;
  int waypoint = 0;
};

// What one read of the stored route gives.
struct LoadedRoute {
  std::vector<WP_typ> waypoints;
  std::vector<LoadedExtra> extras;
  std::vector<int> storedIndex;  // per loaded waypoint: its stored order (expanded ones: -1)
  int expanded = 0;
  bool truncated = false;
};

WP_typ WaypointOf(const PointRecord& p, uint32_t id, int batchIndex, bool forward) {
  WP_typ w;
  w.pos = FromUnits(p.lat, p.lon);
  w.forward = forward ? 1 : 0;
  w.turn = p.w[kPtTurnRadius];
  w.delay = static_cast<int16_t>(p.w[kPtDelay]);
  w.lane = p.w[kPtLane];
  w.dangerFlags = static_cast<uint8_t>(p.w[kPtFlags] & 0xFF);
  w.speed = p.w[kPtSpeed];
  w.legKind = static_cast<uint8_t>(p.w[kPtLegType] & 0xFF);
  w.srcRoute = static_cast<int32_t>(id);
  w.srcPoint = static_cast<uint16_t>(batchIndex);
  w.cpKind = p.w[kPtCpKind];
  w.cpValue = p.w[kPtCpValue];
  return w;
}

// The waypoints between `from` and `to` along the great circle, pieces of
// at most 300 NM, carrying the leg values of `from`.
std::vector<WP_typ> GreatCircleSamples(const WP_typ& from, const GeoPoint& to) {
  double d = 0;
  InvPosComputation(from.pos, to, &d);
  std::vector<WP_typ> out;
  if (!(d > 0)) return out;
  const int pieces = static_cast<int>(d / kGreatCirclePieceNm) + 1;
  if (pieces < 2) return out;
  TGeoPolygone samples;
  if (getOrtodromia_GeoPoint_GeoPoint(&samples, from.pos, to, d / pieces + 0.01) < 3) return out;
  for (size_t i = 1; i + 1 < samples.count(); ++i) {
    WP_typ w;
    w.pos = samples.point(i);
    w.forward = from.forward;
    w.turn = from.turn;
    w.lane = from.lane;
    w.speed = from.speed;
    w.legKind = kExpandedLeg;
    w.srcRoute = from.srcRoute;
    out.push_back(w);
  }
  return out;
}

// Reads the first batch of stored points of route `id` (at most 500 points:
// waypoints, extra points), the great-circle legs expanded when `expand`.
// `room` is the number of waypoints the record can still take.
LoadedRoute ReadStoredRoute(uint32_t id, bool forward, bool expand, int room) {
  LoadedRoute r;
  int batchIndex = 0;
  bool greatCircleArmed = false;
  ReadObjectPoints(id, [&](const PointRecord& p) {
    const int index = batchIndex++;
    if (p.number > kLastWaypointNumber) {
      if (static_cast<int>(r.extras.size()) >= kMaxExtraPoints) {
        r.truncated = true;
      } else {
        LoadedExtra e;
        e.point = WaypointOf(p, id, index, forward);
        e.point.lane = p.w[kPtCpDistance];
        e.point.turn = p.number;
        e.waypoint = p.w[kPtCpWaypoint];
        r.extras.push_back(e);
      }
      return batchIndex < static_cast<int>(kPointBatchRecords);
    }
    const GeoPoint at = FromUnits(p.lat, p.lon);
    if (greatCircleArmed && !r.waypoints.empty()) {
      for (WP_typ& w : GreatCircleSamples(r.waypoints.back(), at)) {
        if (static_cast<int>(r.waypoints.size()) >= room) {
          r.truncated = true;
          break;
        }
        r.waypoints.push_back(w);
        r.storedIndex.push_back(-1);
        ++r.expanded;
      }
    }
    if (static_cast<int>(r.waypoints.size()) >= room) {
      r.truncated = true;
      return false;
    }
    WP_typ w = WaypointOf(p, id, index, forward);
    std::string text = InfoText(id, p.number);
    w.notes = NoteOf(text, r.waypoints.empty());
    w.chartScale = NoteChartScale(w.notes);
    greatCircleArmed = expand && w.legKind == kGreatCircleLeg;
    r.waypoints.push_back(std::move(w));
    r.storedIndex.push_back(p.number - 1);
    return batchIndex < static_cast<int>(kPointBatchRecords);
  });
  return r;
}

// The loaded part in reverse order: the leg values (speed, lane, leg kind,
// flags) move to the waypoint before each, and the extra points refer to
// the same waypoints counted from the other end.
void Reverse(LoadedRoute& r) {
  std::reverse(r.waypoints.begin(), r.waypoints.end());
  std::reverse(r.storedIndex.begin(), r.storedIndex.end());
  const int n = static_cast<int>(r.waypoints.size());
  for (int k = 1; k < n; ++k) {
    WP_typ& w = r.waypoints[static_cast<size_t>(k)];
    WP_typ& before = r.waypoints[static_cast<size_t>(k - 1)];
    if (w.speed) before.speed = std::exchange(w.speed, 0);
    if (w.lane) before.lane = std::exchange(w.lane, 0);
    if (w.legKind) before.legKind = std::exchange(w.legKind, 0);
    if (w.dangerFlags) before.dangerFlags = std::exchange(w.dangerFlags, 0);
  }
  // Stored order index -> loaded index after the reversal.
  for (LoadedExtra& e : r.extras) {
    int at = -1;
    for (int k = 0; k < n; ++k)
      if (r.storedIndex[static_cast<size_t>(k)] == e.waypoint) at = k;
    e.waypoint = at;
  }
}

// Forward: the stored waypoint index -> the loaded index (expanded legs
// move the later waypoints on).
void MapExtrasForward(LoadedRoute& r) {
  const int n = static_cast<int>(r.waypoints.size());
  for (LoadedExtra& e : r.extras) {
    int at = -1;
    for (int k = 0; k < n && at < 0; ++k)
      if (r.storedIndex[static_cast<size_t>(k)] == e.waypoint) at = k;
    e.waypoint = at;
  }
}

// Where the joined route's waypoints come from: an old slot or a loaded
// index.
struct Source {
  bool loaded = false;
  int index = 0;
};

// The order of step "joining": the old waypoints `old` (count s) and the
// loaded part `loaded` (count n) merged by where the loaded part meets the
// old route.
std::vector<Source> JoinOrder(TDbObj& form, const WP_typ* old, int s, const std::vector<WP_typ>& loaded,
                              bool forward) {
  const int n = static_cast<int>(loaded.size());
  std::vector<Source> order;
  auto appendOld = [&](int from, int to) {
    for (int i = std::max(from, 0); i < std::min(to, s); ++i) order.push_back({false, i});
  };
  auto appendLoaded = [&](int from) {
    for (int k = std::max(from, 0); k < n; ++k) order.push_back({true, k});
  };
  if (n == 0) {
    appendOld(0, s);
    return order;
  }
  const int u = form.FindNearestWaypoint(loaded.front().pos);
  const int v = n > 1 ? form.FindNearestWaypoint(loaded.back().pos) : -1;
  // The first later loaded point (in stored order) that meets the old route.
  int w = -1, C = -1;
  for (int step = 1; step < n && w < 0; ++step) {
    const int k = forward ? step : n - 1 - step;
    const int hit = form.FindNearestWaypoint(loaded[static_cast<size_t>(k)].pos);
    if (hit >= 0) {
      w = hit;
      C = k;
    }
  }
  // A loaded point on the old last waypoint continues the route from there.
  int c = -1;
  if (s > 0)
    for (int k = 0; k < n; ++k)
      if (DistanceNm(loaded[static_cast<size_t>(k)].pos, old[s - 1].pos) <= kJoinReachNm) c = k;
  if (c >= 0) w = -1;
  if (u < 0 && c >= 0) {
    appendOld(0, s - 1);
    appendLoaded(c);
  } else if (u < 0 && w >= 0) {
    appendOld(0, w);
    appendLoaded(C);
  } else if (u < 0) {
    appendOld(0, s);
    appendLoaded(0);
  } else if (v < 0) {
    appendOld(0, u);
    appendLoaded(0);
  } else {
    const int lo = std::min(u, v), hi = std::max(u, v);
    appendOld(0, lo);
    appendLoaded(0);
    appendOld(hi + 1, s);
  }
  return order;
}

// Leg distance and course of every waypoint but the last: along the great
// circle for a great-circle leg while the route is drawn or edited (where
// the leg table shows the great circle), else along the rhumb line.
void ComputeLegs(R_typ& route) {
  const int count = std::clamp(route.count, 0, kMaxRouteWaypoints);
  for (int i = 0; i < count; ++i) {
    WP_typ& w = route.wp[i];
    if (i + 1 >= count) {
      w.rlDistance = 0;
      continue;
    }
    double d = 0, course = 0;
    if (route.state >= kRouteDrawing && w.legKind == kGreatCircleLeg)
      InvPosComputation(w.pos, route.wp[i + 1].pos, &d, &course);
    else
      RL_InvPosComputation(w.pos, route.wp[i + 1].pos, &d, &course);
    w.rlDistance = static_cast<float>(d);
    w.course = static_cast<float>(rad2deg(course));
  }
}

// The turns of the loaded route and the straight and arc parts of its legs,
// of which the leg table makes its distances and times.
void ComputeTurns(R_typ& route) {
  R_typ* const was = ActiveRoute;
  ActiveRoute = &route;
  const int count = std::clamp(route.count, 0, kMaxRouteWaypoints);
  for (int i = 0; i < count; ++i) ComputeWaypointTurn(i);
  CheckRouteTurnFlags(&route);
  for (int i = 0; i < count; ++i) ComputeLegCourse(i);
  ActiveRoute = was;
}

// An extra point placed again from its waypoint: at its distance (lane,
// 0.01 NM) back along the leg into the waypoint (forward) or along the
// waypoint's own leg (reverse, where the leg into it was its outgoing one).
void PlaceExtra(R_typ& route, WP_typ& cp, bool forward) {
  const int w = cp.srcPoint;
  if (w < 0 || w >= route.count) return;
  double course = 0;
  if (forward) {
    if (w == 0) return;
    course = route.wp[w - 1].course + 180.0;
  } else {
    if (w + 1 >= route.count) return;
    course = route.wp[w].course;
  }
  cp.pos = RL_DirPosComputation(route.wp[w].pos, deg2rad(std::fmod(course, 360.0)), cp.lane / 100.0);
  cp.forward = forward ? 1 : 0;
}

void TellTruncated(const R_typ& route, uint32_t id) {
  const std::string name(route.name, strnlen(route.name, sizeof route.name));
  util::OutputDebugString(
      util::Format("<route load> route %u: more than %d waypoints or %d extra points, the rest left out", id,
                   kMaxRouteWaypoints, kMaxExtraPoints));
  MessageBox(0,
             util::Format("Route %s holds more than %d waypoints or %d critical points: only the first were "
                          "loaded.",
                          name.empty() ? std::to_string(id).c_str() : name.c_str(), kMaxRouteWaypoints,
                          kMaxExtraPoints),
             "Warning !", MB_OK | MB_ICONWARNING | MB_TOPMOST | MB_TASKMODAL);
}

// The route's header from its first stored waypoint and Id record.
void TakeHeader(R_typ& route, const IdRecord& rec, const PointRecord& first, const std::string& firstText) {
  route.stdTurn = static_cast<int16_t>(first.w[kPtTurnRadius] ? first.w[kPtTurnRadius] : Settings.wp_turn_std);
  route.stdLane = static_cast<int16_t>(first.w[kPtCpKind] >= 1 ? first.w[kPtCpKind] : Settings.wp_index_std);
  route.stdSpeed = static_cast<int16_t>(first.w[kPtCpValue] >= 1 ? first.w[kPtCpValue] : Settings.wp_spd_std);
  // The safety contour the route was stored (and checked) with: another
  // contour, or the world check turned on since, leaves it to be checked
  // again.
  int safety = first.w[kPtSafety];
  if (safety > kSafetyWithoutWorldCheck) {
    safety -= kSafetyWithoutWorldCheck;
    if (Settings.ag_world) route.changed = 1;
  }
  if (safety != Settings.safety) route.changed = 1;
  route.hdrTime = LocalDate(rec.time);
  route.storedLength = static_cast<float>(rec.length * 0.1);
  const std::string name = rec.name[0] ? rec.Name() : util::Format("id: %ld", static_cast<long>(rec.id));
  std::memset(route.name, 0, sizeof route.name);
  std::strncpy(route.name, name.c_str(), sizeof route.name - 1);
  std::memset(route.nameExt, 0, sizeof route.nameExt);
  route.from = RouteTagValue(firstText, "{FR}");
  route.to = RouteTagValue(firstText, "{TO}");
  route.owner = RouteTagValue(firstText, "{OW}");
  route.tags = RouteTagValue(firstText, "{TG}");
}

}  // namespace

namespace {

// Where each old waypoint and each loaded one went (-1: dropped).
struct SlotMap {
  std::vector<int> oldSlot, loadedSlot;
  bool truncated = false;
};

// The waypoint slots filled in `order`, at most 500.
SlotMap FillWaypoints(R_typ& route, const std::vector<WP_typ>& old, const std::vector<WP_typ>& loaded,
                      const std::vector<Source>& order) {
  SlotMap m;
  m.oldSlot.assign(old.size(), -1);
  m.loadedSlot.assign(loaded.size(), -1);
  int count = 0;
  for (const Source& src : order) {
    if (count >= kMaxRouteWaypoints) {
      m.truncated = true;
      break;
    }
    const size_t i = static_cast<size_t>(src.index);
    route.wp[count] = src.loaded ? loaded[i] : old[i];
    (src.loaded ? m.loadedSlot : m.oldSlot)[i] = count;
    ++count;
  }
  for (int i = count; i < kMaxRouteWaypoints; ++i) route.wp[i] = WP_typ{};
  route.count = count;
  return m;
}

// Extra points: the old ones, then the loaded ones, each following its
// waypoint; one whose waypoint was dropped stays without its alert. At
// most 50 (slots 501..550). Returns, per slot, whether the point is placed
// again from its waypoint; `truncated` is set when points were left out.
std::vector<bool> FillExtras(R_typ& route, const std::vector<WP_typ>& oldCps, const std::vector<LoadedExtra>& extras,
                             const SlotMap& m, bool& truncated) {
  std::vector<bool> placeAgain;
  auto add = [&](WP_typ cp, int waypointSlot, bool fromLoad) {
    if (static_cast<int>(placeAgain.size()) >= kMaxExtraPoints) {
      truncated = true;
      return;
    }
    if (waypointSlot < 0) cp.cpKind = 0;
    cp.srcPoint = static_cast<uint16_t>(std::max(waypointSlot, 0));
    route.wp[kLoadFirstExtraSlot + static_cast<int>(placeAgain.size())] = cp;
    placeAgain.push_back(fromLoad && waypointSlot >= 0);
  };
  for (const WP_typ& cp : oldCps) add(cp, cp.srcPoint < m.oldSlot.size() ? m.oldSlot[cp.srcPoint] : -1, false);
  for (const LoadedExtra& e : extras)
    add(e.point, e.waypoint >= 0 ? m.loadedSlot[static_cast<size_t>(e.waypoint)] : -1, true);
  for (int k = kLoadFirstExtraSlot + static_cast<int>(placeAgain.size()); k < kRouteSlots; ++k) route.wp[k] = WP_typ{};
  route.cpCount = static_cast<int16_t>(placeAgain.size());
  return placeAgain;
}

// The header of an empty record from the stored route's first point.
void TakeRouteHeader(R_typ& route, const IdRecord& rec) {
  PointRecord first;
  if (ReadObjectPoints(rec.id, [&](const PointRecord& p) {
        first = p;
        return false;
      }) == isam::NoError)
    TakeHeader(route, rec, first, InfoText(rec.id, first.number));
  route.number = static_cast<int32_t>(rec.id);
  if (route.count > 0) {
    // The first waypoint's words hold the route's defaults, not its own.
    route.wp[0].cpKind = 0;
    route.wp[0].cpValue = 0;
    route.wp[0].turn = 0;
  }
}

// The number of a route made on the chart and never stored.
constexpr uint32_t kTemporaryRouteNumber = 65535;

}  // namespace

RouteLoadResult TDbObj::LoadStoredRoute(R_typ& route, uint32_t id, bool forward, bool join) {
  RouteLoadResult result;
  IdRecord rec;
  if (!UserDb.id.isOpen() || ReadIdRecord(kObjRoute, id, rec) != isam::NoError) {
    util::OutputDebugString(util::Format("<route load> route %u not found", id));
    return result;
  }
  result.found = true;
  const int s = join ? std::clamp(route.count, 0, kMaxRouteWaypoints) : 0;
  const int oldExtras = join ? std::clamp<int>(route.cpCount, 0, kMaxExtraPoints) : 0;
  loadStart_ = s;
  // A join may replace old waypoints, so it reads as far as the record
  // goes; the cut to 500 comes after the join.
  LoadedRoute loaded =
      ReadStoredRoute(id, forward, RouteLoadPending, join ? kMaxRouteWaypoints : kMaxRouteWaypoints - s);
  if (forward) MapExtrasForward(loaded);
  else Reverse(loaded);
  result.expanded = loaded.expanded;

  // The old waypoints and extra points are kept aside while the slots are
  // filled again.
  const std::vector<WP_typ> old(route.wp, route.wp + s);
  const std::vector<WP_typ> oldCps(route.wp + kLoadFirstExtraSlot, route.wp + kLoadFirstExtraSlot + oldExtras);
  std::vector<Source> order;
  if (join && s > 0) {
    order = JoinOrder(*this, old.data(), s, loaded.waypoints, forward);
  } else {
    for (int k = 0; k < static_cast<int>(loaded.waypoints.size()); ++k) order.push_back({true, k});
  }
  const SlotMap slots = FillWaypoints(route, old, loaded.waypoints, order);
  bool truncated = loaded.truncated || slots.truncated;
  result.loaded = static_cast<int>(std::count_if(slots.loadedSlot.begin(), slots.loadedSlot.end(),
                                                 [](int v) { return v >= 0; }));
  const std::vector<bool> placeAgain = FillExtras(route, oldCps, loaded.extras, slots, truncated);
  if (s == 0) TakeRouteHeader(route, rec);

  ComputeLegs(route);
  ComputeTurns(route);
  for (size_t k = 0; k < placeAgain.size(); ++k)
    if (placeAgain[k]) PlaceExtra(route, route.wp[kLoadFirstExtraSlot + static_cast<int>(k)], forward);
  loadStart_ = -1;
  result.truncated = truncated;
  if (truncated) TellTruncated(route, id);
  // Route 1's stored route and its direction are kept for the default
  // settings, which select it again (a temporary route is not one to come
  // back to).
  if (&route == &PrimaryRoute && id != 0 && id != kTemporaryRouteNumber) {
    Settings.last_sel_r1_route = static_cast<int32_t>(id);
    Settings.last_sel_r1_wptour = forward;
  }
  return result;
}

}  // namespace kovren

// Stored routes (Id, Point and Info records of the user database) to
// RuvOvaruro route documents and back. The library form carries what
// RuvOvaruro understands; the full form adds the chart program's own
// values so a route passing through RuvOvaruro keeps them.
#include <algorithm>
#include <array>
#include <cmath>
#include <ctime>
#include <exception>
#include <vector>

#include "links/KinderManager.h"
#include "platform/util/ByteReader.h"
#include "platform/util/Text.h"
#include "platform/zeza/Geodesy.h"
#include "routes/UserDatabase.h"

namespace kovren {

namespace {

const uint16_t kKcLastWaypoint = 500;

std::string KcReplaceAll(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

bool KcDatabaseOpen() { return UserDb.id.isOpen() && UserDb.point.isOpen(); }

// Database units (1/600000 degree) to degrees quantised through the chart
// kernel's normalised coordinates, and back.
double KcUnitsToDegrees(int32_t units) { return nrm2deg(deg2nrm(units / kUnitsPerDegree)); }
int32_t KcDegreesToUnits(double degrees) {
  return static_cast<int32_t>(std::trunc(nrm2deg(deg2nrm(degrees)) * kUnitsPerDegree));
}
// Rounded half up.
int KcRound(double v) { return static_cast<int>(std::floor(v + 0.5)); }
double KcNumber(const Json::Value& v) { return v.isNumeric() && !v.isBool() ? v.asDouble() : 0.0; }
int KcInt(const Json::Value& v) { return v.isNumeric() && !v.isBool() ? static_cast<int>(v.asDouble()) : 0; }

std::string KcInfoText(uint32_t id, uint16_t number) {
  std::vector<uint8_t> data;
  if (UserDb.info.ReadData(static_cast<int32_t>(id), static_cast<int16_t>(number), data) != isam::NoError) return {};
  std::string text(data.begin(), data.end());
  return text.substr(0, text.find('\0'));
}

// A tag's value runs to the first CR or LF after it; `lineEnd` is where
// that CR or LF (or the text's end) is.
bool KcFindTag(const std::string& text, const char* tag, std::string& value, size_t& lineEnd) {
  const size_t at = text.find(tag);
  if (at == std::string::npos) return false;
  const size_t from = at + 4;
  lineEnd = text.find_first_of("\r\n", from);
  if (lineEnd == std::string::npos) lineEnd = text.size();
  value = text.substr(from, lineEnd - from);
  return true;
}

struct KcWaypointTexts {
  std::array<std::string, 5> routeTexts;  // FR, TO, OW, TG, SW
  std::array<bool, 5> routeTextFound{};
  std::string image;
  int scale = 0;  // 0: none
  std::string name;
};

const char* const kKcRouteTags[5] = {"{FR}", "{TO}", "{OW}", "{TG}", "{SW}"};
const char* const kKcRouteTextKeys[5] = {"text_from", "text_to", "text_owner", "text_tags", "seaware_id"};

KcWaypointTexts KcSplitInfo(const std::string& text, bool first) {
  KcWaypointTexts t;
  size_t restFrom = 0;
  bool any = false;
  size_t lineEnd = 0;
  std::string value;
  if (first)
    for (int i = 0; i < 5; ++i)
      if (KcFindTag(text, kKcRouteTags[i], value, lineEnd)) {
        t.routeTexts[i] = value;
        t.routeTextFound[i] = true;
        restFrom = lineEnd + 2;
        any = true;
      }
  if (KcFindTag(text, "{IM}", value, lineEnd)) {
    t.image = value;
    restFrom = lineEnd + 2;
    any = true;
  }
  std::string rest = any ? (restFrom < text.size() ? text.substr(restFrom) : std::string()) : text;
  if (rest.size() >= 12 && util::AnsiLowerCase(rest.substr(0, 8)) == "scale 1:") {
    size_t end = 8;
    while (end < rest.size() && std::isdigit(static_cast<unsigned char>(rest[end]))) ++end;
    const long scale = end > 8 ? std::strtol(rest.substr(8, end - 8).c_str(), nullptr, 10) : 0;
    if (scale >= 1000 && scale <= 500000) t.scale = static_cast<int>(scale);
    rest = util::Trim(rest.substr(end));
  }
  t.name = KcReplaceAll(rest, "\r\n", ";");
  return t;
}

Json::Value KcIndexLine(const IdRecord& r) {
  Json::Value line(Json::objectValue);
  line["start_latitude"] = KcUnitsToDegrees(r.lat1);
  line["start_longitude"] = KcUnitsToDegrees(r.lon1);
  line["stop_latitude"] = KcUnitsToDegrees(r.lat2);
  line["stop_longitude"] = KcUnitsToDegrees(r.lon2);
  line["bearing"] = static_cast<int>(r.count);
  line["distance"] = r.length * 0.01;
  return line;
}

// The Id records of one type in ascending id.
template <typename Visit>
void KcWalkIdRecords(uint16_t type, Visit visit) {
  std::array<uint8_t, 6> key{};
  util::PutU16le(&key[0], type);
  std::array<uint8_t, kIdRecordSize> buffer{};
  int rc = UserDb.id.GetGTERecord(UserDb.id.TransformKey(kIdKeyTypeId, key), buffer);
  while (rc == isam::NoError) {
    const IdRecord r = IdRecord::Decode(buffer);
    if (r.type != type) break;
    visit(r);
    rc = UserDb.id.NextRecord(kIdKeyTypeId, buffer);
  }
}

// Seconds since 1970 of a local date-time, with the present daylight
// saving flag.
uint32_t KcRecordTime(util::TDateTime local) {
  int y, mo, d, h, mi, s, ms;
  util::DecodeDate(local, y, mo, d);
  util::DecodeTime(local, h, mi, s, ms);
  const time_t now = std::time(nullptr);
  std::tm present{};
  localtime_r(&now, &present);
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = s;
  tm.tm_isdst = present.tm_isdst;
  const time_t t = std::mktime(&tm);
  return t < 0 ? 0 : static_cast<uint32_t>(t);
}

}  // namespace

bool KinderManager::GetRouteDisplayName(uint32_t id, std::string& name) {
  IdRecord r;
  if (!KcDatabaseOpen() || ReadIdRecord(kObjRoute, id, r) != isam::NoError) return Fail("Could not find the specified route");
  name = FormatRouteDisplayName(r.Name(), id);
  return true;
}

void KinderManager::GetRouteBounds(uint32_t id, GeoPoint& a, GeoPoint& b) {
  bool any = false;
  GeoPoint lo, hi;
  ReadObjectPoints(id, [&](const PointRecord& p) {
    if (p.number > kKcLastWaypoint) return true;
    const GeoPoint g{deg2nrm(p.lon / kUnitsPerDegree), deg2nrm(p.lat / kUnitsPerDegree)};
    if (!any) lo = hi = g;
    lo = {std::min(lo.x, g.x), std::min(lo.y, g.y)};
    hi = {std::max(hi.x, g.x), std::max(hi.y, g.y)};
    any = true;
    return true;
  });
  if (any) {
    a = lo;
    b = hi;
  }
}

bool KinderManager::ExportRoute(uint32_t id, Json::Value& document, bool full) {
  try {
    IdRecord idRec;
    if (!KcDatabaseOpen() || ReadIdRecord(kObjRoute, id, idRec) != isam::NoError)
      return Fail("Could not find the specified route");
    document = Json::Value(Json::objectValue);
    document["format_name"] = "Navtor Route Format";
    document["format_version"] = 1;
    document["routes"] = Json::Value(Json::arrayValue);
    Json::Value route(Json::objectValue);
    route["route_name"] = FormatRouteDisplayName(idRec.Name(), id);
    if (full) route["route_id"] = id;
    Json::Value& waypoints = route["waypoints"] = Json::Value(Json::arrayValue);
    std::vector<PointRecord> points;
    const int rc = ReadObjectPoints(id, [&](const PointRecord& p) {
      points.push_back(p);
      return true;
    });
    if (rc != isam::NoError && rc != isam::NotFound) return Fail("Could not find route data");
    const KinderRouteDefaults d = defaults ? defaults() : KinderRouteDefaults{};
    double stdTurn = 0, stdDeviation = 0, stdSpeed = 0;
    for (const PointRecord& p : points) {
      if (p.number > kKcLastWaypoint) continue;
      const bool first = waypoints.empty();
      const KcWaypointTexts texts = KcSplitInfo(KcInfoText(id, p.number), first);
      if (first) {
        stdTurn = (p.w[kPtTurnRadius] > 0 ? p.w[kPtTurnRadius] : d.wpTurnStd) * 0.01;
        stdDeviation = (p.w[kPtCpKind] != 0 ? p.w[kPtCpKind] : d.wpIndexStd) * 0.01;
        stdSpeed = (p.w[kPtCpValue] != 0 ? p.w[kPtCpValue] : d.wpSpdStd) * 0.1;
        if (full) {
          route["std_radius_of_turn"] = stdTurn;
          route["std_deviation"] = stdDeviation;
          route["std_speed"] = stdSpeed;
          route["safety_depth"] = static_cast<int>(static_cast<int16_t>(p.w[kPtSafety]));
          for (int i = 0; i < 5; ++i)
            if (texts.routeTextFound[i]) route[kKcRouteTextKeys[i]] = texts.routeTexts[i];
        }
      }
      Json::Value wp(Json::objectValue);
      wp["latitude"] = KcUnitsToDegrees(p.lat);
      wp["longitude"] = KcUnitsToDegrees(p.lon);
      wp["rhumbline"] = p.w[kPtLegType] != 1;
      wp["planned_speed"] = p.w[kPtSpeed] ? p.w[kPtSpeed] * 0.1 : stdSpeed;
      wp["radius_of_turn"] = p.w[kPtTurnRadius] && !first ? p.w[kPtTurnRadius] * 0.01 : stdTurn;
      const double deviation = p.w[kPtLane] ? p.w[kPtLane] * 0.01 : stdDeviation;
      wp["starboard_deviation"] = deviation;
      wp["port_deviation"] = deviation;
      wp["name"] = texts.name;
      if (full) {
        if (!texts.image.empty()) wp["image"] = texts.image;
        if (texts.scale) wp["scale_change"] = texts.scale;
        wp["stop_duration"] = static_cast<int>(static_cast<int16_t>(p.w[kPtDelay]));
        wp["safety_flags"] = p.w[kPtFlags] & 0xFF;
        if (!first) {
          wp["wp_alarm_type"] = static_cast<int>(p.w[kPtCpKind]);
          wp["wp_alarm_value"] = static_cast<int>(p.w[kPtCpValue]);
        }
      }
      waypoints.append(wp);
    }
    if (waypoints.empty()) return Fail("No waypoints found for route");
    if (full)
      KcWalkIdRecords(kObjRouteAttached, [&](const IdRecord& r) {
        if (r.time != id || r.kind >= waypoints.size()) return;
        waypoints[r.kind]["index_lines"].append(KcIndexLine(r));
      });
    document["routes"].append(route);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool KinderManager::ImportRoute(const Json::Value& document, uint32_t id, util::TDateTime time, GeoPoint& a,
                                GeoPoint& b) {
  if (!KcDatabaseOpen()) return Fail("Database interface is uninitialized");
  if (id == 0) return Fail("Cannot save to route id 0.");
  if (!ValidateRouteDocument(document)) return Fail(util::Format("Error in route to save: %s", TakeLastError().c_str()));
  try {
    const Json::Value& route = document["routes"][0];
    const Json::Value& waypoints = route["waypoints"];
    if (waypoints.size() < 2) return Fail("Cannot save a route with less than 2 waypoints.");
    const uint32_t recordTime = KcRecordTime(time);
    const KinderRouteDefaults d = defaults ? defaults() : KinderRouteDefaults{};
    int stdTurn = d.wpTurnStd, stdDeviation = d.wpIndexStd, stdSpeed = d.wpSpdStd;
    const int count = static_cast<int>(std::min<Json::ArrayIndex>(waypoints.size(), kKcLastWaypoint));
    bool any = false;
    for (int k = 0; k < count; ++k) {
      const Json::Value& wp = waypoints[k];
      const int32_t lat = KcDegreesToUnits(wp["latitude"].asDouble());
      const int32_t lon = KcDegreesToUnits(wp["longitude"].asDouble());
      const GeoPoint g{deg2nrm(lon / kUnitsPerDegree), deg2nrm(lat / kUnitsPerDegree)};
      if (!any) a = b = g;
      a = {std::min(a.x, g.x), std::min(a.y, g.y)};
      b = {std::max(b.x, g.x), std::max(b.y, g.y)};
      any = true;
      if (k == 0) {
        IdBuffer = IdRecord{};
        IdBuffer.type = kObjRoute;
        IdBuffer.id = id;
        IdBuffer.lat1 = lat;
        IdBuffer.lon1 = lon;
        IdBuffer.time = recordTime;
        IdBuffer.kind = 2;
        IdBuffer.SetName(StripRouteId(route["route_name"].asString()).substr(0, 29));
        if (AddIdRecordMovingEast() != isam::NoError) return Fail("Failed to store the route's record");
      }
      PointBuffer = PointRecord{};
      PointBuffer.id = id;
      PointBuffer.number = static_cast<uint16_t>(k + 1);
      PointBuffer.lat = lat;
      PointBuffer.lon = lon;
      PointBuffer.time = recordTime;
      uint16_t* w = PointBuffer.w;
      if (k == 0) {
        stdTurn = KcRound(KcNumber(route["std_radius_of_turn"]) * 100);
        stdDeviation = KcRound(KcNumber(route["std_deviation"]) * 100);
        stdSpeed = KcRound(KcNumber(route["std_speed"]) * 10);
        w[kPtTurnRadius] = static_cast<uint16_t>(stdTurn);
        w[kPtCpKind] = static_cast<uint16_t>(stdDeviation);
        w[kPtCpValue] = static_cast<uint16_t>(stdSpeed);
        const Json::Value& depth = route["safety_depth"];
        w[kPtSafety] = static_cast<uint16_t>(depth.isNull() ? (d.agWorld ? d.safety : d.safety + 100) : KcInt(depth));
      } else {
        const int turn = KcRound(KcNumber(wp["radius_of_turn"]) * 100);
        w[kPtTurnRadius] = static_cast<uint16_t>(turn == stdTurn ? 0 : turn);
        w[kPtCpKind] = static_cast<uint16_t>(KcInt(wp["wp_alarm_type"]));
        w[kPtCpValue] = static_cast<uint16_t>(KcInt(wp["wp_alarm_value"]));
      }
      const int deviation =
          KcRound(std::min(KcNumber(wp["starboard_deviation"]), KcNumber(wp["port_deviation"])) * 100);
      w[kPtLane] = static_cast<uint16_t>(deviation == stdDeviation ? 0 : deviation);
      const int speed = KcRound(KcNumber(wp["planned_speed"]) * 10);
      w[kPtSpeed] = static_cast<uint16_t>(speed == stdSpeed ? 0 : speed);
      if (wp["rhumbline"].isBool() && !wp["rhumbline"].asBool() && k + 1 < static_cast<int>(waypoints.size())) {
        const Json::Value& next = waypoints[k + 1];
        const GeoPoint from{deg2nrm(wp["longitude"].asDouble()), deg2nrm(wp["latitude"].asDouble())};
        const GeoPoint to{deg2nrm(next["longitude"].asDouble()), deg2nrm(next["latitude"].asDouble())};
        if (RL_InvPosComputation(from, to) > 300) w[kPtLegType] = 1;
      }
      w[kPtDelay] = static_cast<uint16_t>(KcInt(wp["stop_duration"]));
      w[kPtFlags] = static_cast<uint16_t>(KcInt(wp["safety_flags"]));
      SavePoint();
      std::string info;
      if (k == 0)
        for (int i = 0; i < 5; ++i) {
          const Json::Value& v = route[kKcRouteTextKeys[i]];
          if (!v.isNull() && !v.asString().empty()) info += kKcRouteTags[i] + v.asString() + "\r\n";
        }
      if (wp["image"].isString()) info += "{IM}" + wp["image"].asString() + "\r\n";
      if (wp["scale_change"].isNumeric() && !wp["scale_change"].isBool())
        info += util::Format("Scale 1:%.0f ", wp["scale_change"].asDouble());
      if (wp["name"].isString()) info += KcReplaceAll(wp["name"].asString(), ";", "\r\n");
      if (!info.empty()) {
        if (info.size() > kMaxInfoRecord - kInfoFixedPart - 1) info.resize(kMaxInfoRecord - kInfoFixedPart - 1);
        std::vector<uint8_t> bytes(info.begin(), info.end());
        bytes.push_back(0);
        UserDb.info.WriteData(static_cast<int32_t>(id), static_cast<int16_t>(k + 1), bytes);
      }
      for (const Json::Value& line : wp["index_lines"]) {
        IdRecord ix;
        ix.type = kObjRouteAttached;
        ix.id = AllocateUserObjectId(kObjRouteAttached);
        ix.lat1 = KcDegreesToUnits(line["start_latitude"].asDouble());
        ix.lon1 = KcDegreesToUnits(line["start_longitude"].asDouble());
        ix.lat2 = KcDegreesToUnits(line["stop_latitude"].asDouble());
        ix.lon2 = KcDegreesToUnits(line["stop_longitude"].asDouble());
        ix.time = id;
        ix.kind = static_cast<uint16_t>(k);
        ix.count = static_cast<uint16_t>(KcInt(line["bearing"]));
        ix.length = static_cast<uint16_t>(KcRound(KcNumber(line["distance"]) * 100));
        UserDb.id.AddRecord(ix.Encode());
      }
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace kovren

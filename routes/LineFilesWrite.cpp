// Writing one route as an LST line file.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/util/ByteReader.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "platform/util/Text.h"
#include "platform/zeza/Geodesy.h"
#include "routes/LineFiles.h"
#include "shell/Settings.h"

namespace kovren {

std::string RoutePathBuffer;
LineFileHooks LstHooks;

namespace {

// Whole degrees and minutes of a value in degrees, the minutes rounded to
// the written three decimals carrying into the degrees.
struct DegMin {
  int deg;
  double min;
};
DegMin Split(double degrees) {
  double whole = std::trunc(std::fabs(degrees));
  double minutes = std::round((std::fabs(degrees) - whole) * 60.0 * 1000.0) / 1000.0;
  if (minutes >= 60.0) {
    whole += 1;
    minutes -= 60.0;
  }
  return {static_cast<int>(whole), minutes};
}

// "ddmm.mmm,N,dddmm.mmm,E" of degrees; the letter S or W for a value below
// one unit (so zero is written south and west).
std::string PositionFields(double latDeg, double lonDeg, bool south, bool west) {
  const DegMin lat = Split(latDeg), lon = Split(lonDeg);
  return util::Format("%02d%06.3f,%s,%03d%06.3f,%s", lat.deg, lat.min, south ? "S" : "N", lon.deg, lon.min,
                      west ? "W" : "E");
}

std::string WaypointPosition(const GeoPoint& p) {
  return PositionFields(nrm2deg(p.y), nrm2deg(p.x), p.y < 1, p.x < 1);
}

std::string UnitsPosition(int32_t lat, int32_t lon) {
  return PositionFields(lat / kUnitsPerDegree, lon / kUnitsPerDegree, lat < 1, lon < 1);
}

const char* WarningLetter(uint16_t cpKind) { return cpKind == 1 ? "T" : cpKind == 2 ? "D" : "N"; }

constexpr const char* kInfoTags[] = {"{FR}", "{TO}", "{OW}", "{TG}", "{IM}"};

void AppendLine(std::string& out, const std::string& line) {
  out += line;
  out += "\r\n";
}

// The tagged fields of the waypoint's info text, then its note in pieces.
void AppendWaypointTexts(std::string& out, const std::string& info, const std::string& note) {
  for (const char* tag : kInfoTags) {
    const size_t at = info.find(tag);
    if (at == std::string::npos) continue;
    const size_t from = at + std::strlen(tag);
    const size_t end = info.find_first_of("\r\n", from);
    const std::string value = info.substr(from, end == std::string::npos ? std::string::npos : end - from);
    if (!value.empty()) AppendLine(out, "$PKVRI," + std::string(tag) + value);
  }
  size_t start = 0;
  while (start <= note.size()) {
    size_t end = note.find('\n', start);
    if (end == std::string::npos) end = note.size();
    std::string piece = note.substr(start, end - start);
    if (!piece.empty() && piece.back() == '\r' && end < note.size()) piece.pop_back();
    for (size_t at = 0; at < piece.size(); at += kLstNoteChunk)
      AppendLine(out, "$PKVRI," + piece.substr(at, kLstNoteChunk));
    start = end + 1;
  }
}

void AppendCriticalPoints(std::string& out, const R_typ& route) {
  const bool forward = route.wp[0].forward != 0;
  const int cpCount = std::clamp<int>(route.cpCount, 0, kRouteSlots - 501);
  for (int k = 501; k < 501 + cpCount; ++k) {
    const WP_typ& cp = route.wp[k];
    int value1 = 0, value3 = 0;
    if (forward) {
      value1 = cp.lane;
      value3 = cp.srcPoint;
    } else {
      value3 = route.count - cp.speed;
      const float distance = value3 >= 1 && value3 <= kMaxRouteWaypoints ? route.wp[value3 - 1].rlDistance : 0;
      value1 = static_cast<int>(distance * 100) - cp.lane;
    }
    AppendLine(out, util::Format("$PKVRP,10,600,N,0100,E,%d,0,%d,0,L,%s,%d", value1, value3,
                                 WarningLetter(cp.cpKind), cp.cpValue));
  }
}

}  // namespace

std::string FormatRouteLst(const RouteLstInput& input) {
  const R_typ& route = *input.route;
  std::string out;
  std::string name(route.name, strnlen(route.name, sizeof route.name));
  const std::string ext(route.nameExt, strnlen(route.nameExt, sizeof route.nameExt));
  if (!ext.empty()) name += "-" + ext;
  if (name.size() > 29) name.resize(29);
  AppendLine(out, "$PKVRR,0,0," + name);
  const int count = std::clamp<int>(route.count, 0, kMaxRouteWaypoints);
  for (int i = 0; i < count; ++i) {
    const WP_typ& wp = route.wp[i];
    const std::string pos = WaypointPosition(wp.pos);
    if (i == 0)
      AppendLine(out, util::Format("$PKVRP,8,%s,%d,%d,%d", pos.c_str(), input.stdLane, input.stdTurn, input.stdSpeed));
    if (wp.legKind >= 2)
      AppendLine(out, util::Format("$PKVRP,13,%s,%d,%d,%d", pos.c_str(), wp.lane, wp.turn, wp.speed));
    else
      AppendLine(out, util::Format("$PKVRP,9,%s,%d,%d,%d,%d,%s,%s,%d", pos.c_str(), wp.lane, wp.turn, wp.speed,
                                   wp.delay, wp.legKind == 1 ? "G" : "L", WarningLetter(wp.cpKind), wp.cpValue));
    AppendWaypointTexts(out, input.infoText ? input.infoText(i + 1) : std::string(), wp.notes);
  }
  AppendCriticalPoints(out, route);
  const int plusOne = route.wp[0].forward ? 0 : 1;
  for (const LstAttachedObject& a : input.attached) {
    AppendLine(out, util::Format("$PKVRP,11,%s,%d,0,%d", UnitsPosition(a.lat1, a.lon1).c_str(), a.count,
                                 a.kind + plusOne));
    AppendLine(out, util::Format("$PKVRP,12,%s,%d,0,%d", UnitsPosition(a.lat2, a.lon2).c_str(), a.count,
                                 a.kind + plusOne));
  }
  return out;
}

namespace {

std::vector<LstAttachedObject> AttachedObjectsOf(uint32_t routeId) {
  std::vector<LstAttachedObject> list;
  if (!UserDb.id.isOpen()) return list;
  std::array<uint8_t, 6> from{};
  util::PutU16le(&from[0], kObjRouteAttached);
  std::array<uint8_t, kIdRecordSize> buffer{};
  int rc = UserDb.id.GetGTERecord(UserDb.id.TransformKey(kIdKeyTypeId, from), buffer);
  while (rc == isam::NoError) {
    const IdRecord r = IdRecord::Decode(buffer);
    if (r.type != kObjRouteAttached) break;
    if (r.time == routeId) list.push_back({r.lat1, r.lon1, r.lat2, r.lon2, r.count, r.kind});
    rc = UserDb.id.NextRecord(kIdKeyTypeId, buffer);
  }
  return list;
}

std::string StoredInfo(uint32_t routeId, int number) {
  std::vector<uint8_t> data;
  if (!UserDb.info.isOpen() ||
      UserDb.info.ReadData(static_cast<int32_t>(routeId), static_cast<int16_t>(number), data) != 0)
    return {};
  const size_t n = std::min(data.size(), kLstMaxInfo);
  return std::string(data.begin(), data.begin() + static_cast<long>(strnlen(reinterpret_cast<const char*>(data.data()), n)));
}

}  // namespace

bool WriteRouteLst(int slot) {
  const R_typ* route = nullptr;
  std::string path;
  switch (slot) {
    case 1: route = &PrimaryRoute; path = util::ProgramPath("\\Data\\PrimaryRoute.lst"); break;
    case 2: route = &SecondaryRoute; path = util::ProgramPath("\\Data\\SecondaryRoute.lst"); break;
    case 3: route = ActiveRoute; path = RoutePathBuffer; break;
    default:
      util::OutputDebugString(util::Format("WriteRouteLst: slot %d refused (1..3)", slot));
      return false;
  }
  RouteLstInput input;
  input.route = route;
  const uint32_t routeId = static_cast<uint32_t>(route->number);
  input.infoText = [routeId](int waypoint) { return StoredInfo(routeId, waypoint); };
  input.attached = AttachedObjectsOf(routeId);
  input.stdLane = Settings.wp_index_std;
  input.stdTurn = Settings.wp_turn_std;
  input.stdSpeed = Settings.wp_spd_std;
  const util::FileResult written = util::WriteFileAtomic(path, FormatRouteLst(input));
  if (!written.ok()) {
    util::OutputDebugString(util::Format("WriteRouteLst: %s not written: %s", path.c_str(), written.message.c_str()));
    return false;
  }
  if (slot != 3 && LstHooks.connectFtpClient) LstHooks.connectFtpClient();
  return true;
}

int RouteSaveCountdown = 0;

void RouteSaveTick() {
  if (RouteSaveCountdown <= 0) return;
  if (--RouteSaveCountdown != 0 || Settings.unit_3) return;
  if (ActiveRoute == &PrimaryRoute) WriteRouteLst(1);
  else if (ActiveRoute == &SecondaryRoute) WriteRouteLst(2);
}

}  // namespace kovren

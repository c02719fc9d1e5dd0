// The two directions of the route library synchronisation. A file and a
// stored route belong together by the file name (display name with the
// id); which side changed is told by the times, 5 s or more apart.
//
// The link remembers which files the library held after its last push or
// pull (a listing beside the user database): a stored route is deleted
// only when its file was there then and is gone now. A route made in the
// chart program since never had a file and is kept.
#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <map>
#include <sstream>

#include "links/KinderManager.h"
#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "platform/util/Text.h"
#include "platform/win/ShellFolders.h"
#include "platform/zeza/Geodesy.h"
#include "routes/UserDatabase.h"

namespace kovren {

namespace {

const double kKsThresholdDays = 5.0 / 86400.0;
// Less than 1 m apart (in NM) counts as the same waypoint.
const double kKsSamePlaceNm = 1.0 / 1852.0;

bool KsNewer(util::TDateTime a, util::TDateTime b) { return a - b >= kKsThresholdDays - 1e-9; }

util::TDateTime KsRecordTime(uint32_t seconds) {
  const time_t t = static_cast<time_t>(seconds);
  std::tm tm{};
  if (!localtime_r(&t, &tm)) return 0;
  return util::EncodeDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday) +
         util::EncodeTime(tm.tm_hour, tm.tm_min, tm.tm_sec, 0);
}

GeoPoint KsPosition(const Json::Value& wp) {
  return {deg2nrm(wp["longitude"].asDouble()), deg2nrm(wp["latitude"].asDouble())};
}

bool KsSamePlace(const Json::Value& a, const Json::Value& b) {
  return RL_InvPosComputation(KsPosition(a), KsPosition(b)) < kKsSamePlaceNm;
}

// The most frequent value, the smallest among equals.
int KsMostFrequent(const std::map<int, int>& counts) {
  int best = 0, bestCount = -1;
  for (const auto& [value, count] : counts)
    if (count > bestCount) {
      best = value;
      bestCount = count;
    }
  return best;
}

double KsNumber(const Json::Value& v) { return v.isNumeric() && !v.isBool() ? v.asDouble() : 0.0; }

}  // namespace

std::string KinderManager::KnownListingPath() { return util::ProgramPath("\\Data_A\\ruvovaruro_library.txt"); }

std::set<std::string> KinderManager::ReadKnownListing() const {
  std::set<std::string> names;
  std::string text;
  if (!util::ReadFileString(KnownListingPath(), text)) return names;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) names.insert(line);
  return names;
}

void KinderManager::WriteKnownListing(const std::set<std::string>& names) const {
  std::string text;
  for (const std::string& n : names) text += n + "\n";
  util::WriteFileAtomic(KnownListingPath(), text);
}

std::map<std::string, util::TDateTime> KinderManager::ListLibrary() const {
  std::map<std::string, util::TDateTime> files;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(libraryFolder_, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.size() < 7 || name.compare(name.size() - 6, 6, ".route") != 0) continue;
    util::TDateTime t = 0;
    if (win::FileDateLocal(entry.path().string(), t)) files[name] = t;
  }
  return files;
}

std::vector<Kinder_RouteInfo> KinderManager::StoredRoutes() {
  std::vector<Kinder_RouteInfo> routes;
  std::array<uint8_t, 6> key{};
  util::PutU16le(&key[0], kObjRoute);
  std::array<uint8_t, kIdRecordSize> buffer{};
  int rc = UserDb.id.GetGTERecord(UserDb.id.TransformKey(kIdKeyTypeId, key), buffer);
  while (rc == isam::NoError) {
    const IdRecord r = IdRecord::Decode(buffer);
    if (r.type != kObjRoute) break;
    Kinder_RouteInfo info;
    info.id = r.id;
    info.time = KsRecordTime(r.time);
    GetRouteFilePath(r.id, r.Name(), info.fileName, false);
    routes.push_back(info);
    rc = UserDb.id.NextRecord(kIdKeyTypeId, buffer);
  }
  return routes;
}

uint32_t KinderManager::FindRouteByDisplayName(const std::string& displayName) {
  if (!UserDb.id.isOpen()) return 0;
  for (const Kinder_RouteInfo& r : StoredRoutes()) {
    std::string name;
    if (GetRouteDisplayName(r.id, name) && name == displayName) return r.id;
  }
  return 0;
}

bool KinderManager::SyncRoutesToRuvOvaruro() {
  if (!LibraryReady()) return false;
  try {
    bool ok = true;
    std::map<std::string, util::TDateTime> listing = ListLibrary();
    std::vector<Kinder_RouteInfo> toWrite;
    for (const Kinder_RouteInfo& r : StoredRoutes()) {
      auto it = listing.find(r.fileName);
      if (it == listing.end()) {
        toWrite.push_back(r);
        continue;
      }
      if (KsNewer(r.time, it->second)) toWrite.push_back(r);
      listing.erase(it);
    }
    for (const auto& [name, time] : listing) {
      std::error_code ec;
      if (!std::filesystem::remove(libraryFolder_ + "/" + name, ec)) {
        lastError_ = "Failed to delete one or more routes from RuvOvaruro";
        ok = false;
      }
    }
    for (const Kinder_RouteInfo& r : toWrite)
      if (!WriteRouteFile(r.id, r)) {
        lastError_ = util::Format("Failed to save one or more routes from RuvOvaruro.\nReason: %s", lastError_.c_str());
        ok = false;
      }
    std::set<std::string> known;
    for (const auto& [name, time] : ListLibrary()) known.insert(name);
    WriteKnownListing(known);
    return ok;
  } catch (const std::exception&) {
    return Fail("Exception occurred while writing route file");
  }
}

bool KinderManager::WriteRouteFile(uint32_t id, const Kinder_RouteInfo& info) {
  if (!LibraryReady()) return false;
  try {
    Json::Value document;
    std::string path;
    if (!ExportRoute(id, document, false) || !GetDocumentFilePath(document, path, true)) return false;
    return WriteRouteDocument(document, path, info.time);
  } catch (const std::exception&) {
    return Fail("Exception occurred while writing route file");
  }
}

bool KinderManager::UpdateRoutesFromRuvOvaruro(std::string& name1, std::string& name2) {
  if (!LibraryReady()) return false;
  try {
    bool ok = true;
    std::map<std::string, Kinder_RouteInfo> stored;
    GeoPoint a{}, b{};
    bool activeFound = false;
    for (const Kinder_RouteInfo& r : StoredRoutes()) {
      stored[r.fileName] = r;
      if (!activeFound && !name1.empty()) {
        std::string display;
        if (GetRouteDisplayName(r.id, display) && display == name1) {
          activeFound = true;
          GetRouteBounds(r.id, a, b);
        }
      }
    }
    const std::set<std::string> known = ReadKnownListing();
    std::vector<Kinder_RouteInfo> toImport;
    for (const auto& [name, time] : ListLibrary()) {
      auto it = stored.find(name);
      if (it == stored.end()) {
        toImport.push_back({time, 0, name});
        continue;
      }
      if (KsNewer(time, it->second.time)) toImport.push_back({time, it->second.id, name});
      stored.erase(it);
    }
    for (const auto& [name, r] : stored)
      if (r.id != 0 && r.id != 65535 && known.count(name)) DeleteUserObject(kObjRoute, r.id);
    for (const Kinder_RouteInfo& f : toImport) {
      std::string fileRouteName, displayName;
      GeoPoint ia{}, ib{};
      if (!ImportRouteFile(libraryFolder_ + "/" + f.fileName, f.id, f, fileRouteName, displayName, ia, ib)) {
        lastError_ = util::Format("Failed to save one or more routes from RuvOvaruro.\nReason: %s", lastError_.c_str());
        ok = false;
        continue;
      }
      if (!fileRouteName.empty() && !displayName.empty()) {
        if (name1 == fileRouteName) name1 = displayName;
        else if (name2 == fileRouteName) name2 = displayName;
      }
      if (!displayName.empty() && displayName == name1) {
        a = ia;
        b = ib;
      }
    }
    std::set<std::string> now;
    for (const auto& [name, time] : ListLibrary()) now.insert(name);
    WriteKnownListing(now);
    if (hooks.activateRoutesByName) hooks.activateRoutesByName(name1, name2, a, b);
    return ok;
  } catch (const std::exception&) {
    return Fail("Exception occurred while updating routes from Navtor");
  }
}

bool KinderManager::ImportRouteUnderNewId(Json::Value& received, const Kinder_RouteInfo& info, uint32_t& newId,
                                          GeoPoint& a, GeoPoint& b) {
  ComputeStandardValues(received);
  newId = AllocateUserObjectId(kObjRoute);
  if (newId == 0) return Fail("No free route id");
  if (ImportRoute(received, newId, info.time, a, b)) return true;
  // A failed import leaves no partial route behind.
  const std::string text = lastError_;
  DeleteUserObject(kObjRoute, newId);
  lastError_ = text;
  return false;
}

bool KinderManager::RenameImportedFile(Json::Value copy, const std::string& path, uint32_t id,
                                       const Kinder_RouteInfo& info, std::string& fileRouteName,
                                       std::string& displayName) {
  fileRouteName = copy["routes"][0]["route_name"].asString();
  if (fileRouteName.empty()) return true;
  const std::string name = StripRouteId(fileRouteName);
  std::string newPath;
  if (!GetRouteFilePath(id, name, newPath, true)) return false;
  displayName = FormatRouteDisplayName(name, id);
  copy["routes"][0]["route_name"] = displayName;
  std::error_code ec;
  if (!std::filesystem::remove(path, ec)) return Fail("Failed to delete route from RuvOvaruro");
  if (!WriteRouteDocument(copy, newPath, info.time)) return Fail("Failed to save renamed route from RuvOvaruro");
  return true;
}

bool KinderManager::ImportRouteFile(const std::string& path, uint32_t id, const Kinder_RouteInfo& info,
                                    std::string& fileRouteName, std::string& displayName, GeoPoint& a,
                                    GeoPoint& b) {
  fileRouteName.clear();
  displayName.clear();
  if (!UserDb.id.isOpen()) return Fail("Database interface is uninitialized");
  try {
    Json::Value received;
    // A file that cannot be read or does not pass the checks is named with
    // its fault.
    if (!ReadRouteFile(path, received) || !ValidateRouteDocument(received)) {
      const std::string why = TakeLastError();
      return Fail(std::filesystem::path(path).filename().string() + ": " + (why.empty() ? "not a route document" : why));
    }
    const Json::Value copy = received;
    if (id != 0) {
      Json::Value stored;
      if (!ExportRoute(id, stored, true) || !MergeStoredRoute(received, stored)) return false;
    }
    // The route is stored under its new id first; the old one goes only
    // once that has worked.
    uint32_t newId = 0;
    if (!ImportRouteUnderNewId(received, info, newId, a, b)) return false;
    if (id != 0) DeleteUserObject(kObjRoute, id);
    // The file is renamed to the new id, so it belongs to the new route.
    return RenameImportedFile(copy, path, newId, info, fileRouteName, displayName);
  } catch (const std::exception&) {
    return false;
  }
}

bool KinderManager::MergeStoredRoute(Json::Value& received, const Json::Value& stored) {
  if (!ValidateRouteDocument(received)) return Fail(util::Format("Error in target route: %s", TakeLastError().c_str()));
  if (!ValidateRouteDocument(stored)) return Fail(util::Format("Error in source route: %s", TakeLastError().c_str()));
  try {
    Json::Value route = received["routes"][0];
    const Json::Value& from = stored["routes"][0];
    for (const char* key : {"route_id", "text_from", "text_to", "text_owner", "text_tags", "seaware_id", "safety_depth"}) {
      if (from.isMember(key)) route[key] = from[key];
      else route.removeMember(key);
    }
    Json::Value& rw = route["waypoints"];
    const Json::Value& sw = from["waypoints"];
    for (Json::ArrayIndex s = 0; s < sw.size(); ++s) {
      for (Json::ArrayIndex r = 0; r < rw.size(); ++r) {
        if (rw[r]["filled"].isBool() && rw[r]["filled"].asBool()) continue;
        if (!KsSamePlace(rw[r], sw[s])) continue;
        Json::Value& target = rw[r];
        target["filled"] = true;
        for (const char* key : {"image", "scale_change", "stop_duration", "safety_flags"})
          if (sw[s].isMember(key)) target[key] = sw[s][key];
        if (r > 0)
          for (const char* key : {"wp_alarm_type", "wp_alarm_value"})
            if (sw[s].isMember(key)) target[key] = sw[s][key];
        const Json::Value& lines = sw[s]["index_lines"];
        if (lines.isArray() && !lines.empty() && s + 1 < sw.size() && r + 1 < rw.size() &&
            KsSamePlace(sw[s + 1], rw[r + 1]))
          target["index_lines"] = lines;
        break;
      }
    }
    for (Json::Value& wp : rw) wp.removeMember("filled");
    received["routes"][0] = route;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool KinderManager::ComputeStandardValues(Json::Value& document) {
  try {
    std::map<int, int> speeds, turns, deviations;
    Json::Value& route = document["routes"][0];
    for (const Json::Value& wp : route["waypoints"]) {
      ++speeds[static_cast<int>(std::floor(KsNumber(wp["planned_speed"]) * 10 + 0.5))];
      ++turns[static_cast<int>(std::floor(KsNumber(wp["radius_of_turn"]) * 100 + 0.5))];
      const double dev = std::min(KsNumber(wp["starboard_deviation"]), KsNumber(wp["port_deviation"]));
      ++deviations[static_cast<int>(std::floor(dev * 100 + 0.5))];
    }
    const double speed = KsMostFrequent(speeds) * 0.1;
    const double turn = KsMostFrequent(turns) * 0.01;
    const double deviation = KsMostFrequent(deviations) * 0.01;
    route["std_speed"] = speed >= 50 ? 50.0 : speed;
    route["std_radius_of_turn"] = turn >= 1 ? 1.0 : turn;
    route["std_deviation"] = deviation >= 1 ? 1.0 : deviation;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace kovren

// The route line file of an optimizer result: "$PKVR" records that the
// route library imports as a stored route tagged with the request
// identifier ({SW}), by which the response is found again.
#include <sys/stat.h>

#include <cfenv>
#include <cmath>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "platform/util/DateTime.h"
#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "platform/util/Text.h"
#include "platform/zeza/Geodesy.h"
#include "weather/SWRoutingManager.h"
#include "xmlbinding/SWRouting.h"
#include "xmlbinding/SWRoutingAcceptor_.h"
#include "xmlbinding/TextFiles.h"
#include "xmlbinding/xmlBContext.h"

namespace kovren {

namespace {

// Keyword numbers of the optimizer's documents.
constexpr int32_t kRfLegRL = 1, kRfLegGC = 2, kRfLegTransit = 3;
constexpr int32_t kRfEvaluate = 1, kRfEvaluateWithDynamics = 2;
constexpr int32_t kRfCompletedWithSuccess = 3;
constexpr size_t kRfRouteNameMax = 30;
// A great-circle leg this short or shorter is sailed as a rhumb line.
constexpr double kRfShortGreatCircleNm = 300;

bool RfExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string RfWithExtension(const std::string& path, const char* extension) {
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  const std::string stem = dot != std::string::npos && (slash == std::string::npos || dot > slash)
                               ? path.substr(0, dot)
                               : path;
  return stem + extension;
}

// Rounded to the nearest integer, halves to even.
int RfRound(double v) {
  if (!std::isfinite(v) || std::fabs(v) > 2e9) return 0;
  return static_cast<int>(std::nearbyint(v));
}

// A 36-character GUID: 8-4-4-4-12 hexadecimal digits.
bool RfIsGuid(const std::string& s) {
  if (s.size() != 36) return false;
  for (size_t i = 0; i < s.size(); ++i) {
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? s[i] != '-' : !std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
  }
  return true;
}

// Removes every occurrence of `word`, ignoring case.
void RfEraseWord(std::string& text, const std::string& word) {
  const std::string upperWord = util::AnsiUpperCase(word);
  for (;;) {
    const size_t at = util::AnsiUpperCase(text).find(upperWord);
    if (at == std::string::npos) return;
    text.erase(at, word.size());
  }
}

std::string RfRouteName(const SWRouting::EvaluatedRoute& route) {
  std::string name = route.RouteId ? *route.RouteId : std::string();
  // A field of a "$PKVR" record: no field separator, no line break.
  std::string clean;
  for (char c : name)
    if (c != ',' && static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) clean += c;
  name = clean;
  if (name.empty()) name = "Seaware response " + util::FormatDateTime("ddddd", util::Date());
  if (name.size() > kRfRouteNameMax) {
    RfEraseWord(name, "(evaluated)");
    RfEraseWord(name, "(optimized)");
  }
  if (name.size() > kRfRouteNameMax) name.resize(kRfRouteNameMax);
  return name;
}

std::string RfTagLine(const SWRouting::Response& response, const SWRouting::Request* request) {
  if (response.requestType == kRfEvaluate || response.requestType == kRfEvaluateWithDynamics)
    return "$PKVRI,{TG}SeaWare,Evaluated";
  static const char* const kWords[] = {"", ",ArrivalTime", ",SailingTime", ",LowestFuel", ",TotalCost"};
  const int priority = request && request->optSettings ? request->optSettings->Priority : 0;
  return std::string("$PKVRI,{TG}SeaWare,Optimized") + (priority >= 1 && priority <= 4 ? kWords[priority] : "");
}

double RfTotalLength(const SWRouting::EvaluatedRoute& route) {
  double total = 0;
  const SWRouting::PerformanceWaypoint* previous = nullptr;
  for (size_t i = 0; i < route.PerformanceWaypointCount(); ++i) {
    const SWRouting::PerformanceWaypoint* w = route.GetPerformanceWaypoint(i);
    if (!w) continue;
    if (previous)
      total += RL_InvPosComputation(GeoPoint{deg2nrm(previous->Lon), deg2nrm(previous->Lat)},
                                    GeoPoint{deg2nrm(w->Lon), deg2nrm(w->Lat)});
    previous = w;
  }
  return total;
}

// The setting lines after a later waypoint's point line.
void RfSettingLines(const SWRouting::PerformanceWaypoint& w, std::vector<std::string>& lines) {
  const double performanceSpeed = w.LegPerformance && w.LegPerformance->Speed > 0 ? w.LegPerformance->Speed : 0;
  if (w.LegSpeedSetting != 0 && w.LegSpeedSetting != performanceSpeed)
    lines.push_back(util::Format("$PKVRI,Speed setting: %.2f kn", w.LegSpeedSetting));
  if (w.LegPowerSetting != 0) lines.push_back(util::Format("$PKVRI,Power setting: %.2f", w.LegPowerSetting));
  if (w.LegRpmSetting != 0) lines.push_back(util::Format("$PKVRI,RPM setting: %.2f", w.LegRpmSetting));
}

}  // namespace

std::string SWRoutingManager::FormatRoutePosition(double lat, double lon) {
  const double alat = std::fabs(lat), alon = std::fabs(lon);
  const double dlat = std::floor(alat), dlon = std::floor(alon);
  return util::Format("%02d%06.3f,%1s,%03d%06.3f,%1s", static_cast<int>(dlat), (alat - dlat) * 60.0,
                      lat > 0 ? "N" : "S", static_cast<int>(dlon), (alon - dlon) * 60.0, lon > 0 ? "E" : "W");
}

bool SWRoutingManager::ConvertResponse(const std::string& path, int lane, int speed, int turn) {
  try {
    if (!RfExists(path)) {
      lastError_ = "Could not find file " + path;
      return false;
    }
    std::string text;
    if (!LoadTextFileAnyEncoding(path, text)) {
      lastError_ = "Error while loading file " + path;
      return false;
    }
    xmlBStringContext context;
    context.AppendInput(text);
    const auto& acceptor = SWRouting::SWRoutingAcceptor_::Instance();
    std::unique_ptr<SWRouting::Response> response = acceptor.AcceptResponse(context);
    if (!response) {
      lastError_ = "XML parser failed to accept response file. " + context.message;
      return false;
    }
    if (response->status != kRfCompletedWithSuccess) {
      lastError_ = response->errorMessage ? *response->errorMessage : std::string();
      return false;
    }
    // The identifier goes into the route's {SW} tag and later names the
    // response file: it must be the GUID the pair is named by.
    const std::string base = util::FileNameOf(RfWithExtension(path, ""));
    const std::string id = response->requestID ? *response->requestID : std::string();
    if (!RfIsGuid(id) || !util::AnsiSameText(id, base)) {
      lastError_ = "The response's request identifier \"" + id.substr(0, 40) +
                   "\" is not the GUID of its file name " + base;
      return false;
    }
    const std::string requestPath = RfWithExtension(path, ".prc");
    if (!RfExists(requestPath)) {
      lastError_ = "Could not find file " + requestPath;
      return false;
    }
    std::string requestText;
    if (!LoadTextFileAnyEncoding(requestPath, requestText)) {
      lastError_ = "Error while loading request file " + requestPath;
      return false;
    }
    xmlBStringContext requestContext;
    requestContext.AppendInput(requestText);
    std::unique_ptr<SWRouting::Request> request = acceptor.AcceptRequest(requestContext);
    if (!request) {
      lastError_ = "XML parser failed to accept request file. " + requestContext.message;
      return false;
    }
    return WriteRouteFile(RfWithExtension(path, ".lst"), lane, response.get(), request.get(), speed, turn);
  } catch (const std::exception& e) {
    lastError_ = e.what();
    return false;
  }
}

bool SWRoutingManager::WriteRouteFile(const std::string& path, int lane, const SWRouting::Response* response,
                                      const SWRouting::Request* request, int speedDefault, int turn) {
  try {
    if (!response) response = Result(0);
    if (!request) request = RequestOf(0);
    if (!response) {
      lastError_ = "No response is currently loaded.";
      return false;
    }
    const SWRouting::EvaluatedRoute* route = response->evaluatedRoute.get();
    const SWRouting::PerformanceWaypoint* first = route ? route->GetPerformanceWaypoint(0) : nullptr;
    if (!route || route->PerformanceWaypointCount() == 0 || !first) {
      lastError_ = "The response does not contain any waypoints.";
      return false;
    }
    std::vector<std::string> lines{"$PKVRAD"};
    lines.push_back(util::Format("$PKVRR,%.01f,%d,%s", RfTotalLength(*route),
                                 static_cast<int>(route->PerformanceWaypointCount()), RfRouteName(*route).c_str()));
    int routeSpeed = speedDefault;
    if (request && request->route)
      routeSpeed = RfRound(request->route->RouteSpeedSetting * 10);
    else
      routeSpeed = RfRound(first->LegSpeedSetting * 10);
    if (routeSpeed == 0) routeSpeed = 10;
    lines.push_back(util::Format("$PKVRP,8,%s,%d,%d,%d,0,L,N,0", FormatRoutePosition(first->Lat, first->Lon).c_str(),
                                 lane, turn, routeSpeed));
    const std::string id = response->requestID ? *response->requestID : std::string();
    std::string letter = " ";
    bool firstLine = true;
    for (size_t i = 0; i < route->PerformanceWaypointCount(); ++i) {
      const SWRouting::PerformanceWaypoint* w = route->GetPerformanceWaypoint(i);
      if (!w) continue;
      // A response's flags are booleans (1 true), not the request's keyword
      // numbers.
      int laneWidth = w->LegIsTrackOptimizable != 0 ? 0 : lane;
      int speed = w->LegIsSpeedOptimizable != 0 ? 0 : routeSpeed;
      if (w->LegType == kRfLegRL) {
        letter = "L";
      } else if (w->LegType == kRfLegGC) {
        letter = "G";
      } else if (w->LegType == kRfLegTransit) {
        letter = "L";
        speed = routeSpeed;
        laneWidth = lane;
      }
      if (w->LegPerformance && w->LegPerformance->Speed > 0) speed = RfRound(w->LegPerformance->Speed * 10);
      const int delay = w->HasStoppageDuration        ? RfRound(w->StoppageDuration * 60)
                        : w->HasStoppageDurationHours ? RfRound(w->StoppageDurationHours * 60)
                                                      : 0;
      if (letter == "G" && w->LegDistance <= kRfShortGreatCircleNm) letter = "L";
      lines.push_back(util::Format("$PKVRP,9,%s,%d,%d,%d,%d,%1s,N,0", FormatRoutePosition(w->Lat, w->Lon).c_str(),
                                   laneWidth, 0, speed, delay, letter.c_str()));
      if (firstLine) {
        lines.insert(lines.end(), {"$PKVRI,{FR}", "$PKVRI,{TO}", "$PKVRI,{OW}", RfTagLine(*response, request),
                                   "$PKVRI,{SW}" + id});
        firstLine = false;
      } else {
        RfSettingLines(*w, lines);
      }
    }
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    if (!util::WriteFileAtomic(path, text).ok()) {
      lastError_ = "Error while writing file " + path;
      return false;
    }
    return true;
  } catch (const std::exception& e) {
    lastError_ = e.what();
    return false;
  }
}

}  // namespace kovren

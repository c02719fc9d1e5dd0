#include "weather/SWRoutingRequest.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>

#include "platform/com/Guid.h"
#include "platform/com/HResult.h"
#include "platform/util/Text.h"
#include "weather/SWRoutingSettings.h"
#include "xmlbinding/SWRouting.h"
#include "xmlbinding/SWRoutingAcceptor_.h"
#include "xmlbinding/TextFiles.h"
#include "xmlbinding/xmlBBuffer.h"
#include "xmlbinding/xmlBContext.h"

namespace kovren {

namespace {

constexpr int32_t kRqFalse = 1, kRqTrue = 2;
constexpr int32_t kRqLegRL = 1, kRqLegGC = 2;
constexpr int32_t kRqWaypointUser = 1, kRqWaypointStop = 4;
constexpr int32_t kRqEvaluateRoute = 1, kRqOptimizeRoute = 3;
// The page's items ("Low", "Normal", "High"; "Narrow", "Normal", "Wide")
// as the documents' keyword numbers.
constexpr int32_t kRqAccuracy[] = {3, 2, 1};
constexpr int32_t kRqSpread[] = {3, 2, 1};
constexpr int kRqNotSentLegKind = 2;

struct RqRealField {
  const char* name;
  std::string RoutingRequestForm::*text;
  bool costs;  // only read for "Lowest total cost"
};
const RqRealField kRqRealFields[] = {
    {"Mean draught", &RoutingRequestForm::draught, false},
    {"Trim", &RoutingRequestForm::trim, false},
    {"Displacement", &RoutingRequestForm::displacement, false},
    {"LCG", &RoutingRequestForm::lcg, false},
    {"TPI", &RoutingRequestForm::tpi, false},
    {"Fuel cost", &RoutingRequestForm::fuelCosts, true},
    {"Day cost", &RoutingRequestForm::dayCosts, true},
    {"Early arrival cost", &RoutingRequestForm::earlyCosts, true},
    {"Late arrival cost", &RoutingRequestForm::lateCosts, true},
};

double RqReal(const std::string& text) {
  double v = 0;
  ParseRoutingReal(text, v);
  return v;
}

std::string RqTime(util::TDateTime t) { return util::FormatDateTime("yyyy-mm-dd'T'hh:nn:ss", t); }

bool RqIsFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool RqCopy(const std::string& from, const std::string& to) {
  std::error_code ec;
  return std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, ec) && !ec;
}

void RqAddWaypoints(const RoutingRequestRoute& route, SWRouting::Route& out) {
  const auto& f = SWRouting::SWRoutingAcceptor_::Instance().Factory();
  const size_t last = route.waypoints.size() - 1;
  for (size_t i = 0; i < route.waypoints.size(); ++i) {
    const RoutingRequestWaypoint& p = route.waypoints[i];
    if (i != last && p.legKind == kRqNotSentLegKind) continue;
    auto w = f.NewWaypoint();
    auto t = f.NewNillable_Value();
    if (!w || !t) return;
    w->Lat = p.lat;
    w->Lon = p.lon;
    w->LegCourse = p.course;
    w->LegDistance = p.distance;
    w->LegIsSpeedOptimizable = p.speed10 != 0 || i == last ? kRqFalse : kRqTrue;
    if (p.speed10 != 0) w->LegSpeedSetting = p.speed10 * 0.1;
    w->LegIsTrackOptimizable = p.lane100 != 0 || i == last ? kRqFalse : kRqTrue;
    w->LegType = p.legKind == 1 ? kRqLegGC : kRqLegRL;
    t->Nil = 1;
    w->SetTime(std::move(t));
    if (p.stopMinutes >= 1) {
      w->WaypointType = kRqWaypointStop;
      w->StoppageDuration = p.stopMinutes / 60.0;
    } else {
      w->WaypointType = kRqWaypointUser;
    }
    out.AddWaypoint(std::move(w));
  }
}

std::unique_ptr<SWRouting::OptimizerSettings> RqSettings(const RoutingRequestForm& form) {
  const auto& f = SWRouting::SWRoutingAcceptor_::Instance().Factory();
  auto s = f.NewOptimizerSettings();
  if (!s) return nullptr;
  s->Priority = form.priority;
  if (form.useMaxWaves) s->MaxWaveHeightConstraint = form.maxWaves * 0.5;
  s->MinSpeed = form.speedMin * 0.1;
  s->MaxSpeed = form.speedMax * 0.1;
  s->Accuracy = kRqAccuracy[std::clamp(form.accuracy, 0, 2)];
  s->GeographicSpread = kRqSpread[std::clamp(form.geoSpread, 0, 2)];
  if (form.priority == 1 || form.priority == 4) s->SetTargetArrivalTime(RqTime(form.arrival));
  if (form.priority == 4) {
    auto c = f.NewOptimizerExplicitCosts();
    if (!c) return nullptr;
    c->DayCost = RqReal(form.dayCosts);
    c->EarlyArrivalCost = RqReal(form.earlyCosts);
    c->LateArrivalCost = RqReal(form.lateCosts);
    const double fuel = RqReal(form.fuelCosts);
    c->GasCost = c->HSDOCost = c->HSFOCost = c->LSDOCost = c->LSFOCost = fuel;
    s->SetCosts(std::move(c));
  }
  return s;
}

}  // namespace

std::string CheckRoutingRequestForm(const RoutingRequestForm& form) {
  if (form.priority < 0 || form.priority > 4) return "Optimize for: no such item";
  for (const RqRealField& field : kRqRealFields) {
    if (field.costs && form.priority != 4) continue;
    const std::string& text = form.*field.text;
    double v = 0;
    if (!ParseRoutingReal(text, v)) return std::string(field.name) + ": \"" + text + "\" is not a number";
  }
  double v = 0;
  if (!form.containers.empty() && !ParseRoutingReal(form.containers, v))
    return "Containers in stack: \"" + form.containers + "\" is not a number";
  if (form.priority != 0 && form.speedMin > form.speedMax)
    return util::Format("Speed min: %.1f kn is above the maximum %.1f kn", form.speedMin * 0.1, form.speedMax * 0.1);
  return {};
}

std::string NewRoutingRequestId() {
  com::Guid g;
  if (com::CoCreateGuid(&g) != S_OK) return {};
  std::string text = util::AnsiLowerCase(g.ToString());
  if (text.size() == 38 && text.front() == '{' && text.back() == '}') text = text.substr(1, 36);
  return text;
}

std::string DemoRoutingRequestId(const std::string& routeName, int priority) {
  const std::string name = util::AnsiUpperCase(routeName);
  const bool caseTwo = name.find("CASE2 SOUTH AFRICA-AUSTRALIA") != std::string::npos;
  const bool caseOne = name.find("CASE1 EU-US") != std::string::npos;
  const bool europa = name.find("EUROPA - USA 4") != std::string::npos;
  if (caseTwo) {
    if (priority == 0) return "3cfedd98-a87c-4f29-92a7-7a63a2001e0b";
    if (priority == 1) return "b2116a3d-78fe-4504-bab2-b4559896723d";
  } else if (caseOne) {
    if (priority == 0) return "f41ec8c2-b982-4577-a872-1a89989773c0";
    if (priority == 1) return "c12d6916-654f-44b1-8f4c-05dc0884132f";
  } else if (europa && priority == 1) {
    return "21baef6b-4f2f-471a-b238-5a9a7794bffa";
  }
  return {};
}

std::unique_ptr<SWRouting::Request> BuildRoutingRequest(const RoutingRequestForm& form,
                                                        const RoutingRequestRoute& route,
                                                        const std::string& requestId, std::string& error) {
  if (route.number == 0 || route.waypoints.size() < 2) {
    error = "The active route needs at least 2 waypoints";
    return nullptr;
  }
  const auto& f = SWRouting::SWRoutingAcceptor_::Instance().Factory();
  auto request = f.NewRequest();
  auto condition = f.NewBasicLoadingCondition();
  auto r = f.NewRoute();
  if (!request || !condition || !r) {
    error = "Cannot create the request document";
    return nullptr;
  }
  request->SetHeaderText("<?xml version=\"1.0\" encoding=\"utf-16\"?>\n");
  request->SetXsiNamespace("http://www.w3.org/2001/XMLSchema-instance");
  request->SetRequestID(requestId);
  request->requestType = form.priority == 0 ? kRqEvaluateRoute : kRqOptimizeRoute;
  condition->MeanDraught = RqReal(form.draught);
  condition->Trim = RqReal(form.trim);
  condition->Displacement = RqReal(form.displacement);
  condition->Lcg = RqReal(form.lcg);
  condition->TPI = RqReal(form.tpi);
  if (!form.containers.empty()) {
    condition->HasNoOfContainersInStack = 1;
    condition->NoOfContainersInStack = RqReal(form.containers);
  }
  request->SetBasicLoadingCondition(std::move(condition));
  if (form.priority >= 1) {
    auto settings = RqSettings(form);
    if (!settings) {
      error = "Cannot create the optimizer settings";
      return nullptr;
    }
    request->SetOptSettings(std::move(settings));
  }
  r->SetETD(RqTime(form.departure));
  std::string name = form.routeName;
  if (name.empty())
    name = util::Format(form.priority == 0 ? "Route for evaluation %s" : "Route for optimization %s",
                        util::FormatDateTime("d'.' mmm", util::Date()).c_str());
  r->SetRouteId(name);
  r->RouteSpeedSetting = route.stdSpeed10 * 0.1;
  RqAddWaypoints(route, *r);
  request->SetRoute(std::move(r));
  return request;
}

RoutingRequestResult WriteRoutingRequest(const RoutingRequestForm& form, const RoutingRequestRoute& route,
                                         const std::string& exchangeFolder, bool local,
                                         const std::string& demoFolder) {
  RoutingRequestResult result;
  try {
    if (exchangeFolder.empty()) {
      result.error = "No exchange folder";
      return result;
    }
    result.error = CheckRoutingRequestForm(form);
    if (!result.error.empty()) return result;
    result.requestId = NewRoutingRequestId();
    if (result.requestId.empty()) {
      result.error = "No request identifier could be made";
      return result;
    }
    auto request = BuildRoutingRequest(form, route, result.requestId, result.error);
    if (!request) return result;
    if (local) {
      const std::string demo = DemoRoutingRequestId(form.routeName, form.priority);
      if (!demo.empty()) {
        result.requestId = demo;
        request->SetRequestID(demo);
        const std::string from = demoFolder + demo, to = exchangeFolder + demo;
        if (RqIsFile(from + ".prc") && RqCopy(from + ".prc", to + ".prc") && RqIsFile(from + ".rsp") &&
            RqCopy(from + ".rsp", to + ".rsp")) {
          result.ok = result.demo = true;
          return result;
        }
      }
    }
    result.requestPath = exchangeFolder + result.requestId + ".req";
    xmlBStringBuffer text;
    request->Print(text, nullptr, nullptr, 0);
    result.ok = SaveTextFileUtf16(result.requestPath, text.Text());
    if (!result.ok) result.error = "Cannot write " + result.requestPath;
  } catch (const std::exception& e) {
    result.ok = false;
    result.error = e.what();
  }
  return result;
}

}  // namespace kovren

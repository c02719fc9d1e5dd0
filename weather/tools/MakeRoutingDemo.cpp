// MakeRoutingDemo: the prepared answers of the weather routing client's
// demo cases, in a demo program folder's "Routing Demo".
//   MakeRoutingDemo <demo folder> <forecast description>
// For each demo case (a route name and optimisation goal the request page
// answers from prepared files while the exchange folder is the program's
// own) a route of that name is sent as the request page sends it, with the
// case's identifier, and the project's optimizer answers it with the
// weather of a synthetic forecast over the routes (the description's format
// is platform/zeza/tools/GribForecastWriter.h). The processed request
// (".prc") and the response (".rsp") go into "<demo folder>/Routing Demo/".
// The request page then copies them into the exchange folder whenever a
// route whose name holds the case's name is sent with that goal.
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "platform/zeza/Geodesy.h"
#include "platform/zeza/tools/GribForecastWriter.h"
#include "weather/SWRoutingRequest.h"
#include "weather/tools/optimizer/Optimizer.h"

namespace fs = std::filesystem;
using namespace kovren;

namespace {

struct DemoCase {
  const char* routeName;
  int priority;  // the request page's goal: 0 evaluate, 1 target arrival
  std::vector<std::pair<double, double>> points;  // latitude, longitude
  double days;   // target arrival after the departure (goal 1)
};

// The routes of the demo cases: ocean passages at 15 kn, great-circle legs
// between their coastal points.
const std::vector<DemoCase>& DemoCases() {
  static const std::vector<DemoCase> cases = {
      {"Case2 South Africa-Australia", 0,
       {{-34.5, 18.0}, {-38.0, 40.0}, {-39.0, 80.0}, {-35.5, 113.0}, {-32.1, 115.5}}, 0},
      {"Case2 South Africa-Australia", 1,
       {{-34.5, 18.0}, {-38.0, 40.0}, {-39.0, 80.0}, {-35.5, 113.0}, {-32.1, 115.5}}, 14.5},
      {"Case1 EU-US", 0, {{49.9, -5.0}, {48.0, -15.0}, {44.0, -40.0}, {41.0, -62.0}, {40.4, -73.8}}, 0},
      {"Case1 EU-US", 1, {{49.9, -5.0}, {48.0, -15.0}, {44.0, -40.0}, {41.0, -62.0}, {40.4, -73.8}}, 9.0},
      {"Europa - USA 4", 1, {{50.0, -2.0}, {49.5, -6.5}, {46.0, -30.0}, {43.0, -55.0}, {42.3, -70.0}}, 8.5},
  };
  return cases;
}

int Fail(const std::string& what) {
  std::fprintf(stderr, "MakeRoutingDemo: %s\n", what.c_str());
  return 1;
}

RoutingRequestRoute DemoRoute(const DemoCase& c, int number) {
  RoutingRequestRoute route;
  route.number = number;
  route.name = c.routeName;
  route.stdSpeed10 = 150;
  for (size_t i = 0; i < c.points.size(); ++i) {
    RoutingRequestWaypoint w;
    w.lat = c.points[i].first;
    w.lon = c.points[i].second;
    if (i + 1 < c.points.size()) {
      const GeoPoint a{deg2nrm(w.lon), deg2nrm(w.lat)};
      const GeoPoint b{deg2nrm(c.points[i + 1].second), deg2nrm(c.points[i + 1].first)};
      double distance = 0, azimuth = 0;
      InvPosComputation(a, b, &distance, &azimuth);
      w.distance = distance;
      w.course = rad2deg(azimuth);
      // The coastal legs by rhumb line, the ocean legs by great circle.
      w.legKind = i == 0 || i + 2 == c.points.size() ? 0 : 1;
    }
    route.waypoints.push_back(w);
  }
  return route;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <demo folder> <forecast description>\n", argv[0]);
    return 2;
  }
  const fs::path demo = fs::absolute(argv[1]);
  std::string description;
  if (!util::ReadFileString(argv[2], description).ok()) return Fail(std::string("cannot read ") + argv[2]);
  zeza::weather::ForecastSpec spec;
  std::string error;
  if (!zeza::weather::ParseForecastSpec(description, spec, error)) return Fail(std::string(argv[2]) + ": " + error);
  const fs::path work = demo / "Routing Demo" / "work";
  const fs::path target = demo / "Routing Demo";
  std::error_code ec;
  fs::remove_all(work, ec);
  if (!util::ForceFolders(work.string())) return Fail("cannot create " + work.string());
  const std::string forecast = (work / "demo-routes.prognosis.grb").string();
  if (!zeza::weather::WriteGribForecast(spec, forecast, error)) return Fail(forecast + ": " + error);

  // Departure six hours into the forecast, as local time of the request
  // page (the optimizer reads the departure as given).
  const std::time_t start = static_cast<std::time_t>(spec.firstTimeUnix) + 6 * 3600;
  const double departure = 25569.0 + static_cast<double>(start) / 86400.0;
  int number = 0;
  for (const DemoCase& c : DemoCases()) {
    RoutingRequestForm form;
    form.routeName = c.routeName;
    form.priority = c.priority;
    form.departure = departure;
    form.arrival = departure + c.days;
    form.draught = "11.2", form.trim = "0.5", form.displacement = "62000", form.lcg = "-4.8", form.tpi = "71.5";
    form.speedMin = 120, form.speedMax = 180;
    form.fuelCosts = "600", form.dayCosts = "25000", form.earlyCosts = "0", form.lateCosts = "40000";
    // The demo cases are on (the program's own exchange folder), with no
    // pairs yet: the request is written under the case's identifier.
    const RoutingRequestResult sent =
        WriteRoutingRequest(form, DemoRoute(c, ++number), work.string() + "/", true, (work / "none").string() + "/");
    if (!sent.ok) return Fail(std::string(c.routeName) + ": " + sent.error);
    if (sent.requestId != DemoRoutingRequestId(c.routeName, c.priority))
      return Fail(std::string(c.routeName) + ": the request was not given the demo identifier");
  }
  weather::optimizer::Options options;
  options.exchange = work.string();
  options.forecast = forecast;
  weather::optimizer::Optimizer optimizer(options);
  if (!optimizer.LoadForecast(error)) return Fail(error);
  const int answered = optimizer.RunOnce();
  if (answered != static_cast<int>(DemoCases().size()))
    return Fail("the optimizer answered " + std::to_string(answered) + " of " + std::to_string(DemoCases().size()) +
                " requests");
  number = 0;
  for (const DemoCase& c : DemoCases()) {
    const std::string id = DemoRoutingRequestId(c.routeName, c.priority);
    for (const char* ext : {".prc", ".rsp"}) {
      fs::rename(work / (id + ext), target / (id + ext), ec);
      if (ec) return Fail("cannot move " + id + ext + " into " + target.string() + ": " + ec.message());
    }
    std::printf("%s (goal %d): %s\n", c.routeName, c.priority, id.c_str());
  }
  fs::remove_all(work, ec);
  return 0;
}

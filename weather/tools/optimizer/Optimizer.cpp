#include "weather/tools/optimizer/Optimizer.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <fstream>
#include <random>
#include <thread>
#include <vector>

#include "platform/util/DebugOutput.h"
#include "platform/zeza/Geodesy.h"
#include "platform/zeza/WeatherTypes.h"
#include "xmlbinding/TextFiles.h"

namespace kovren::weather::optimizer {

using namespace SWRouting;
namespace wx = kovren::zeza::weather;

// One leg from waypoint i to i + 1, and the route's plan.
struct Leg {
  double distance = 0;  // NM
  double course = 0;    // degrees
  double speed = 0;     // knots
  double stopHours = 0; // at the leg's start waypoint
  bool optimisable = false;
  double waveHeight = 0;  // at the leg's start, for the constraint and the fuel
};

struct Plan {
  std::vector<Leg> legs;  // legs[i]: from waypoint i to i + 1
  int64_t departure = 0;
  double displacement = 0, draught = 0;
};

namespace {

constexpr double kKnotsPerMs = 3600.0 / 1852.0;
constexpr int32_t kKeywordTrue = 2;  // the request's "true"
// Request and status keywords.
constexpr int32_t kEvaluateRoute = 1, kEvaluateRouteWithDynamics = 2;
constexpr int32_t kCompletedWithSuccess = 3, kCompletedWithError = 4;
enum Priority { kFixedArrival = 1, kShortestTime = 2, kLowestFuel = 3, kLowestCost = 4 };


double Degrees(double rad) { return rad * 180.0 / M_PI; }

void Log(const std::string& line) { kovren::util::OutputDebugString("<SeaWareOptimizer> " + line); }

std::string NewGuid() {
  std::random_device rd;
  std::mt19937_64 rng((static_cast<uint64_t>(rd()) << 32) ^ rd());
  const uint64_t a = rng(), b = rng();
  char text[40];
  std::snprintf(text, sizeof text, "%08X-%04X-4%03X-%04X-%012llX", static_cast<unsigned>(a >> 32),
                static_cast<unsigned>((a >> 16) & 0xFFFF), static_cast<unsigned>(a & 0xFFF),
                static_cast<unsigned>(0x8000 | ((b >> 48) & 0x3FFF)),
                static_cast<unsigned long long>(b & 0xFFFFFFFFFFFFull));
  return text;
}

std::unique_ptr<Response> Failure(const Request& request, const std::string& message) {
  auto r = SWRoutingAcceptor_::Instance().Factory().NewResponse();
  r->SetResponseID(NewGuid());
  r->SetRequestID(request.requestID);
  r->requestType = request.requestType;
  r->status = kCompletedWithError;
  r->SetTicketID(std::nullopt);
  r->SetErrorMessage(message);
  return r;
}

std::string Print(const xmlBBase& e) {
  xmlBStringBuffer b;
  e.Print(b, nullptr, nullptr, 0);
  return b.Text();
}

bool Exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

double ShipModel::ShaftPowerKw(double knots, double displacementT, double draughtM,
                               double waveM) const {
  const double d = displacementT > 0 ? displacementT : displacement;
  const double t = draughtM > 0 ? draughtM : draught;
  const double v = std::max(knots, 0.0);
  return std::pow(d, 2.0 / 3.0) * v * v * v / admiralty * std::sqrt(t / designDraught) *
         (1.0 + waveFactor * std::max(waveM, 0.0));
}

bool IsGuid(std::string_view name) {
  if (name.size() == 38 && name.front() == '{' && name.back() == '}') name = name.substr(1, 36);
  if (name.size() != 36) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? name[i] != '-' : !std::isxdigit(static_cast<unsigned char>(name[i]))) return false;
  }
  return true;
}

bool ParseTime(std::string_view text, int64_t& unixSeconds) {
  if (!text.empty() && text.back() == 'Z') text.remove_suffix(1);
  int y, mo, d, h, mi, s;
  char tail;
  const std::string t(text);
  if (std::sscanf(t.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail) != 6)
    return false;
  if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 60 || y < 1970 || y > 9999)
    return false;
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = s;
  unixSeconds = ::timegm(&tm);
  return true;
}

std::string FormatTime(int64_t unixSeconds) {
  const std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm tm{};
  ::gmtime_r(&t, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &tm);
  return text;
}

Optimizer::Optimizer(Options options) : options_(std::move(options)) {}

bool Optimizer::LoadForecast(std::string& error) {
  if (options_.forecast.empty()) return true;
  auto set = std::make_unique<wx::WeatherDataSet>();
  set->Open();
  if (FAILED(set->LoadForecast(options_.forecast))) {
    error = "cannot load the forecast " + options_.forecast + ": " + set->LastError();
    return false;
  }
  forecast_ = std::move(set);
  return true;
}

bool Optimizer::Forecast(int32_t cls, int32_t valueId, double lat, double lon, int64_t unixTime,
                         double& value) const {
  if (!forecast_) return false;
  wx::WeatherQueryRecord r;
  r.cls = cls;
  r.valueId = valueId;
  r.lat = lat;
  r.lon = lon;
  r.time = static_cast<double>(unixTime) / 86400.0 + 25569.0;  // automation date
  forecast_->QueryValues(std::span<wx::WeatherQueryRecord>(&r, 1));
  if (r.value.isEmpty()) return false;
  const auto v = r.value.As<VT_R8>();
  if (!v || !std::isfinite(*v)) return false;
  value = *v;
  return true;
}

// The forecast at a waypoint, in the units the client shows: hPa, knots,
// metres, seconds, millimetres and degrees Celsius. Wind, swell and wave
// directions are written as the direction they go to, which the client
// turns by half a turn to show where they come from; the current's is
// where it sets to. None when the forecast covers nothing there.
std::unique_ptr<Weather> Optimizer::LegWeather(double lat, double lon, int64_t t) const {
  auto w = SWRoutingAcceptor_::Instance().Factory().NewWeather();
  bool any = false;
  struct Row {
    int32_t cls, valueId;
    double Weather::*field;
    int32_t Weather::*flag;
    double scale, offset;
  };
  static const Row kRows[] = {
      {wx::kPressure, wx::kValPressure, &Weather::AirPressure, &Weather::HasAirPressure, 0.01, 0},
      {wx::kCurrent, wx::kValDirection, &Weather::OceanCurrentDir, &Weather::HasOceanCurrentDir, 1, 0},
      {wx::kCurrent, wx::kValSpeed, &Weather::OceanCurrentSpeed, &Weather::HasOceanCurrentSpeed,
       kKnotsPerMs, 0},
      {wx::kPrecipitation, wx::kValPrecipitation, &Weather::Precipitation, &Weather::HasPrecipitation,
       1, 0},
      {wx::kSeaTemperature, wx::kValTemperature, &Weather::SeaSurfaceTemperature,
       &Weather::HasSeaSurfaceTemperature, 1, -273.15},
      {wx::kSwellWaves, wx::kValWaveDirection, &Weather::SwellDir, &Weather::HasSwellDir, 1, 180},
      {wx::kSwellWaves, wx::kValWaveHeight, &Weather::SwellHeight, &Weather::HasSwellHeight, 1, 0},
      {wx::kSwellWaves, wx::kValWavePeriod, &Weather::SwellMeanPeriod, &Weather::HasSwellMeanPeriod, 1,
       0},
      {wx::kTotalWaves, wx::kValWaveHeight, &Weather::TotalSignWaveHeight,
       &Weather::HasTotalSignWaveHeight, 1, 0},
      {wx::kWind, wx::kValDirection, &Weather::WindDir, &Weather::HasWindDir, 1, 180},
      {wx::kWind, wx::kValSpeed, &Weather::WindSpeed, &Weather::HasWindSpeed, kKnotsPerMs, 0},
      {wx::kWindWaves, wx::kValWaveDirection, &Weather::WindWaveDir, &Weather::HasWindWaveDir, 1, 180},
      {wx::kWindWaves, wx::kValWaveHeight, &Weather::WindWaveHeight, &Weather::HasWindWaveHeight, 1, 0},
      {wx::kWindWaves, wx::kValWavePeriod, &Weather::WindWaveMeanPeriod,
       &Weather::HasWindWaveMeanPeriod, 1, 0},
  };
  for (const Row& row : kRows) {
    double v;
    if (!Forecast(row.cls, row.valueId, lat, lon, t, v)) continue;
    v = v * row.scale + row.offset;
    if (row.offset == 180) v = std::fmod(v, 360.0);
    (*w).*row.field = v;
    (*w).*row.flag = 1;
    any = true;
  }
  if (!any) return nullptr;
  return w;
}

namespace {


// The legs of the route as sent: distance and course by the leg type
// (great circle or rhumb line), the set speeds.
bool ReadRoute(const Request& request, Plan& plan, std::string& error) {
  const Route* route = request.route.get();
  if (!route || route->WaypointCount() < 2) {
    error = "The route has fewer than two waypoints";
    return false;
  }
  if (!route->ETD || !ParseTime(*route->ETD, plan.departure)) {
    error = "Cannot read the departure time (ETD)";
    return false;
  }
  for (size_t i = 0; i + 1 < route->WaypointCount(); ++i) {
    const Waypoint& a = *route->GetWaypoint(i);
    const Waypoint& b = *route->GetWaypoint(i + 1);
    if (std::fabs(a.Lat) > 90 || std::fabs(b.Lat) > 90) {
      error = "Waypoint " + std::to_string(i + 1) + ": latitude out of range";
      return false;
    }
    const GeoPoint from{deg2nrm(a.Lon), deg2nrm(a.Lat)}, to{deg2nrm(b.Lon), deg2nrm(b.Lat)};
    Leg leg;
    double rad = 0;
    if (a.LegType == 2)
      InvPosComputation(from, to, &leg.distance, &rad);
    else
      RL_InvPosComputation(from, to, &leg.distance, &rad);
    leg.course = Degrees(rad);
    leg.speed = a.LegSpeedSetting > 0 ? a.LegSpeedSetting : route->RouteSpeedSetting;
    leg.stopHours = std::max(a.StoppageDuration, 0.0);
    leg.optimisable = a.LegIsSpeedOptimizable == kKeywordTrue;
    plan.legs.push_back(leg);
  }
  if (const auto* blc = request.basicLoadingCondition.get()) {
    plan.displacement = blc->Displacement;
    plan.draught = blc->MeanDraught;
  } else if (const auto* elc = request.extendedLoadingCondition.get()) {
    plan.draught = elc->MeanDraught;
  }
  return true;
}

double LegHours(const Leg& leg) { return leg.speed > 0 ? leg.distance / leg.speed : 0; }

}  // namespace

std::unique_ptr<Response> Optimizer::Answer(const Request& request) const {
  Plan plan;
  std::string error;
  if (!ReadRoute(request, plan, error)) return Failure(request, error);
  const bool optimise = request.requestType != kEvaluateRoute &&
                        request.requestType != kEvaluateRouteWithDynamics;
  if (request.requestType < 1 || request.requestType > 4)
    return Failure(request, "Unknown request type");
  if (optimise && !ChooseSpeeds(request, plan, error)) return Failure(request, error);
  for (size_t i = 0; i < plan.legs.size(); ++i) {
    if (!(plan.legs[i].speed > 0) && plan.legs[i].distance > 0)
      return Failure(request, "Leg " + std::to_string(i + 1) + " has no speed");
  }
  return Evaluate(request, plan);
}

double Optimizer::WaveHeight(double lat, double lon, int64_t t) const {
  double h = 0;
  return Forecast(wx::kTotalWaves, wx::kValWaveHeight, lat, lon, t, h) ? h : 0;
}

bool Optimizer::ChooseSpeeds(const Request& request, Plan& plan, std::string& error) const {
  const OptimizerSettings* s = request.optSettings.get();
  if (!s) {
    error = "The optimisation settings are missing";
    return false;
  }
  double maxSpeed = s->MaxSpeed, minSpeed = s->MinSpeed;
  if (maxSpeed <= 0)
    for (const Leg& leg : plan.legs) maxSpeed = std::max(maxSpeed, leg.speed);
  if (minSpeed <= 0) minSpeed = std::min(maxSpeed, 1.0);
  if (minSpeed > maxSpeed) {
    error = "The minimum speed is above the maximum speed";
    return false;
  }
  double fixedHours = 0, freeDistance = 0;
  for (const Leg& leg : plan.legs) {
    fixedHours += leg.stopHours + (leg.optimisable ? 0 : LegHours(leg));
    if (leg.optimisable) freeDistance += leg.distance;
  }
  auto setFree = [&](double v) {
    for (Leg& leg : plan.legs)
      if (leg.optimisable) leg.speed = v;
  };
  switch (s->Priority) {
    case kFixedArrival: {
      int64_t target = 0;
      if (!s->TargetArrivalTime || !ParseTime(*s->TargetArrivalTime, target)) {
        error = "The target arrival time is missing or cannot be read";
        return false;
      }
      const double hours = static_cast<double>(target - plan.departure) / 3600.0 - fixedHours;
      if (freeDistance <= 0) return true;
      const double v = hours > 0 ? freeDistance / hours : INFINITY;
      if (v > maxSpeed + 1e-9 || v < minSpeed - 1e-9) {
        error = "The target arrival time cannot be reached between the minimum and maximum speeds";
        return false;
      }
      setFree(v);
      return true;
    }
    case kLowestFuel: setFree(minSpeed); return true;
    case kLowestCost: {
      const OptimizerExplicitCosts* c = s->Costs.get();
      const double dayCost = c ? c->DayCost : 0;
      const double fuelCost = c ? (c->HSFOCost > 0 ? c->HSFOCost : c->LSFOCost) : 0;
      double best = minSpeed, bestCost = INFINITY;
      for (double v = minSpeed; v <= maxSpeed + 1e-9; v += 0.05) {
        const double hours = freeDistance / v;
        const double fuel =
            options_.ship.FuelRate(options_.ship.ShaftPowerKw(v, plan.displacement, plan.draught, 0)) *
            hours / 24.0;
        const double cost = hours / 24.0 * dayCost + fuel * fuelCost;
        if (cost < bestCost) bestCost = cost, best = v;
      }
      setFree(best);
      return true;
    }
    case kShortestTime:
    default: {
      setFree(maxSpeed);
      if (s->MaxWaveHeightConstraint <= 0) return true;
      // Slowed to the minimum speed on the legs that start in waves above
      // the limit, at the times of the route sailed at full speed.
      const Route& route = *request.route;
      double t = static_cast<double>(plan.departure);
      for (size_t i = 0; i < plan.legs.size(); ++i) {
        Leg& leg = plan.legs[i];
        t += leg.stopHours * 3600.0;
        const Waypoint& w = *route.GetWaypoint(i);
        if (leg.optimisable && WaveHeight(w.Lat, w.Lon, static_cast<int64_t>(t)) >
                                   s->MaxWaveHeightConstraint)
          leg.speed = minSpeed;
        t += LegHours(leg) * 3600.0;
      }
      return true;
    }
  }
}

std::unique_ptr<Response> Optimizer::Evaluate(const Request& request, Plan& plan) const {
  const auto& f = SWRoutingAcceptor_::Instance().Factory();
  const Route& route = *request.route;
  auto evaluated = f.NewEvaluatedRoute();
  evaluated->SetRouteId(route.RouteId);
  double t = static_cast<double>(plan.departure);
  double distance = 0, fuel = 0, sailing = 0, energyKwh = 0;
  for (size_t i = 0; i < route.WaypointCount(); ++i) {
    const Waypoint& w = *route.GetWaypoint(i);
    auto pw = f.NewPerformanceWaypoint();
    pw->Lat = w.Lat;
    pw->Lon = w.Lon;
    pw->SetName(w.Name);
    pw->LegType = w.LegType ? w.LegType : 1;
    pw->WaypointType = w.WaypointType ? w.WaypointType : 1;
    pw->LegIsSpeedOptimizable = w.LegIsSpeedOptimizable == kKeywordTrue;
    pw->LegIsTrackOptimizable = w.LegIsTrackOptimizable == kKeywordTrue;
    pw->SetTime(FormatTime(std::llround(t)));
    pw->SetLegWeather(LegWeather(w.Lat, w.Lon, std::llround(t)));
    if (i < plan.legs.size()) {
      Leg& leg = plan.legs[i];
      if (leg.stopHours > 0) {
        pw->StoppageDuration = pw->StoppageDurationHours = leg.stopHours;
        pw->HasStoppageDuration = pw->HasStoppageDurationHours = 1;
      }
      t += leg.stopHours * 3600.0;
      leg.waveHeight = pw->LegWeather ? pw->LegWeather->TotalSignWaveHeight : 0;
      const double hours = LegHours(leg);
      const double power =
          options_.ship.ShaftPowerKw(leg.speed, plan.displacement, plan.draught, leg.waveHeight);
      pw->LegCourse = leg.course;
      pw->LegDistance = leg.distance;
      pw->LegDurationHours = hours;
      pw->LegSpeedSetting = leg.speed;
      pw->LegPowerSetting = power;
      pw->LegRpmSetting = leg.speed * options_.ship.rpmPerKnot;
      auto perf = f.NewPerformance();
      perf->FORate = options_.ship.FuelRate(power);
      perf->Speed = leg.speed;
      perf->PropellerRPM = pw->LegRpmSetting;
      perf->EnergyConsumption = power * hours / 1000.0;
      pw->SetLegPerformance(std::move(perf));
      distance += leg.distance;
      fuel += options_.ship.FuelRate(power) * hours / 24.0;
      sailing += hours;
      energyKwh += power * hours;
      t += hours * 3600.0;
    }
    evaluated->AddPerformanceWaypoint(std::move(pw));
  }
  auto total = [](double& value, int32_t& flag, double v) {
    value = v;
    flag = 1;
  };
  auto& e = *evaluated;
  total(e.TotalDistance, e.HasTotalDistance, distance);
  total(e.TotalFuelConsumptionFO, e.HasTotalFuelConsumptionFO, fuel);
  if (sailing > 0) {
    const double averagePower = energyKwh / sailing;
    const double averageSpeed = distance / sailing;
    total(e.AverageSpeed, e.HasAverageSpeed, averageSpeed);
    total(e.AverageShaftPower, e.HasAverageShaftPower, averagePower);
    // kN: power over speed in metres a second.
    total(e.AverageResistance, e.HasAverageResistance,
          averageSpeed > 0 ? averagePower / (averageSpeed / kKnotsPerMs) : 0);
  }
  auto response = f.NewResponse();
  response->SetResponseID(NewGuid());
  response->SetRequestID(request.requestID);
  response->requestType = request.requestType;
  response->status = kCompletedWithSuccess;
  response->SetEvaluatedRoute(std::move(evaluated));
  return response;
}

// ---------------------------------------------------------------------------
// The exchange folder

bool Optimizer::AnswerFile(const std::string& base) {
  const std::string stem = options_.exchange + "/" + base;
  if (options_.lateMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(options_.lateMs));
  std::string text;
  std::unique_ptr<Request> request;
  std::string error;
  if (!LoadTextFileAnyEncoding(stem + ".req", text)) {
    error = "Cannot read the request file";
  } else {
    xmlBStringContext c;
    c.AppendInput(text);
    request = SWRoutingAcceptor_::Instance().AcceptRequest(c);
    if (!request) error = "Cannot read the request: " + c.message.substr(0, c.message.find('\n'));
  }
  std::unique_ptr<Response> response;
  if (!request) {
    // The processed request of an unreadable one names the file's id only.
    request = SWRoutingAcceptor_::Instance().Factory().NewRequest();
    request->SetRequestID(base);
    request->SetRoute(SWRoutingAcceptor_::Instance().Factory().NewRoute());
    response = Failure(*request, error);
    Log(base + ": " + error);
  } else {
    response = Answer(*request);
  }
  if (!SaveTextFileUtf16(stem + ".prc", Print(*request))) {
    Log(base + ": cannot write the processed request");
    return false;
  }
  if (options_.delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(options_.delayMs));
  if (!SaveTextFileUtf16(stem + ".rsp", Print(*response))) {
    Log(base + ": cannot write the response");
    return false;
  }
  // The request is processed: the ".prc" stands for it now, so the client's
  // taking the pair away does not have it answered again.
  ::unlink((stem + ".req").c_str());
  Log(base + ": answered (" + (response->errorMessage ? *response->errorMessage : "success") + ")");
  return true;
}

int Optimizer::RunOnce() {
  std::vector<std::string> pending;
  if (DIR* dir = ::opendir(options_.exchange.c_str())) {
    while (dirent* e = ::readdir(dir)) {
      const std::string name = e->d_name;
      if (name.size() <= 4 || name.compare(name.size() - 4, 4, ".req") != 0) continue;
      const std::string base = name.substr(0, name.size() - 4);
      if (!IsGuid(base)) {
        Log("ignored " + name + ": the name is not a GUID");
        continue;
      }
      if (!Exists(options_.exchange + "/" + base + ".rsp")) pending.push_back(base);
    }
    ::closedir(dir);
  }
  std::sort(pending.begin(), pending.end());
  int answered = 0;
  for (const std::string& base : pending) answered += AnswerFile(base) ? 1 : 0;
  return answered;
}

}  // namespace kovren::weather::optimizer

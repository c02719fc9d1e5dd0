// The route summary of the tables page: the totals of the shown results
// side by side (route 1 and route 2 when both slots hold a result), with
// the better value of each compared row marked, then the loading
// conditions and optimizer settings the requests sent.
#include <cmath>
#include <stdexcept>

#include "platform/util/DateTime.h"
#include "platform/util/Text.h"
#include "platform/zeza/Geodesy.h"
#include "weather/SWRoutingManager.h"
#include "xmlbinding/SWRouting.h"

namespace kovren {

namespace {

using SWRouting::EvaluatedRoute;
using SWRouting::OptimizerSettings;
using SWRouting::PerformanceWaypoint;
using SWRouting::Request;
using SWRouting::Response;

constexpr int32_t kSumEvaluateRoute = 1, kSumOptimizeRoute = 3, kSumOptimizeRouteDyn = 4;
constexpr int32_t kSumLegGC = 2;
constexpr int kSumTargetTime = 1, kSumShortestTime = 2, kSumLowestCost = 4;

struct SumTotals {
  double dep = 0, arr = 0, dist = 0, mdo = 0, hfo = 0, gas = 0, bog = 0, energy = 0;
};

// One value column: a shown result with its totals and priority.
struct SumColumn {
  const Response* response = nullptr;
  const Request* request = nullptr;
  const EvaluatedRoute* route = nullptr;
  int slot = 0;
  int priority = 0;
  const OptimizerSettings* settings = nullptr;
  SumTotals t;
};

// The four sequences filled in step.
struct SumRows {
  std::vector<std::string>& labels;
  std::vector<std::string>& first;
  std::vector<int>& marks;
  std::vector<std::string>& second;
  bool two;
  void Add(const std::string& label, const std::string& a, int mark, const std::string& b) {
    labels.push_back(label);
    first.push_back(a);
    marks.push_back(mark);
    if (two) second.push_back(b);
  }
};

std::string SumDateText(double t) { return util::FormatDateTime("dddddd t", t); }

double SumTime(const xmlBText& text) { return ParseRoutingTime(text ? *text : std::string()); }

SumTotals SumRouteTotals(const EvaluatedRoute& route) {
  SumTotals t;
  const size_t n = route.PerformanceWaypointCount();
  t.dep = SumTime(route.GetPerformanceWaypoint(0)->Time);
  t.arr = SumTime(route.GetPerformanceWaypoint(n - 1)->Time);
  for (size_t i = 0; i + 1 < n; ++i) {
    const PerformanceWaypoint& a = *route.GetPerformanceWaypoint(i);
    const PerformanceWaypoint& b = *route.GetPerformanceWaypoint(i + 1);
    const GeoPoint from{deg2nrm(a.Lon), deg2nrm(a.Lat)}, to{deg2nrm(b.Lon), deg2nrm(b.Lat)};
    t.dist += a.LegType == kSumLegGC ? InvPosComputation(from, to) : RL_InvPosComputation(from, to);
    if (!a.LegPerformance) continue;
    const SWRouting::Performance& p = *a.LegPerformance;
    const double days = SumTime(b.Time) - SumTime(a.Time);
    if (p.DORate != 0) t.mdo += p.DORate * days;
    if (p.FORate != 0) t.hfo += p.FORate * days;
    if (p.GasRate != 0) t.gas += p.GasRate * days;
    if (p.NBogRate != 0) t.bog += p.NBogRate * days;
    if (p.EnergyConsumption != 0) t.energy += p.EnergyConsumption;
  }
  if (route.HasTotalDistance) t.dist = route.TotalDistance;
  if (route.HasTotalFuelConsumptionDO) t.mdo = route.TotalFuelConsumptionDO;
  if (route.HasTotalFuelConsumptionFO) t.hfo = route.TotalFuelConsumptionFO;
  if (route.HasTotalFuelConsumptionGas) t.gas = route.TotalFuelConsumptionGas;
  if (route.HasTotalEquivalentEnergyConsumption) t.energy = route.TotalEquivalentEnergyConsumption;
  return t;
}

void SumColumnPriority(SumColumn& c) {
  const int32_t type = c.response->requestType;
  if ((type != kSumOptimizeRoute && type != kSumOptimizeRouteDyn) || !c.request || !c.request->optSettings) return;
  const int p = c.request->optSettings->Priority;
  if (p < kSumTargetTime || p > kSumLowestCost) return;
  c.priority = p;
  c.settings = c.request->optSettings.get();
}

bool SumHasWaypoints(const Response* r) {
  return r && r->evaluatedRoute && r->evaluatedRoute->PerformanceWaypointCount() > 0;
}

// "Route 1" with the evaluation or optimisation suffix of its type removed.
std::string SumRouteName(const SumColumn& c) {
  std::string name = c.route->RouteId ? *c.route->RouteId : std::string("Unnamed");
  const std::string suffix = c.response->requestType == kSumEvaluateRoute ? " (evaluated)" : " (optimized)";
  for (size_t pos = util::AnsiLowerCase(name).find(suffix); pos != std::string::npos;
       pos = util::AnsiLowerCase(name).find(suffix, pos))
    name.erase(pos, suffix.size());
  return name;
}

std::string SumTitle(const SumColumn& c) {
  return util::Format("Route %d %s", c.slot,
                      c.response->requestType == kSumEvaluateRoute ? "(Evaluated)" : "(Optimized)");
}

// The mark of a row where the lower value is better (0 unless both are carried and above 0).
int SumLowerIsBetter(bool has1, double v1, bool has2, double v2) {
  if (!has1 || !has2 || v1 <= 0 || v2 <= 0) return 0;
  return v1 > v2 ? 2 : v1 < v2 ? 1 : 0;
}

// The average rate of an amount; empty when the voyage takes no time.
std::string SumRateText(double amount, const SumTotals& t) {
  if (amount == 0 || t.arr == t.dep) return std::string();
  return util::Format("%.1f t/24h (avg)", amount / (t.arr - t.dep));
}
double SumRate(double amount, const SumTotals& t) { return t.arr == t.dep ? 0 : amount / (t.arr - t.dep); }

struct SumAmountBlock {
  double SumTotals::*amount;
  const char* consumption;
  const char* rate;  // null: no rate row
  const char* saving;
};
const SumAmountBlock kSumBlocks[] = {
    {&SumTotals::mdo, "MDO cons.", "MDO rate", "MDO saved"},
    {&SumTotals::hfo, "HFO cons.", "HFO rate", "HFO saved"},
    {&SumTotals::gas, "Gas cons.", "Gas rate", "Gas saved"},
    {&SumTotals::bog, "Boil-off", " ", " saved"},
    {&SumTotals::energy, "Energy", nullptr, " saved"},
};

void SumAmountRows(SumRows& rows, const SumColumn& c1, const SumColumn& c2) {
  for (const SumAmountBlock& b : kSumBlocks) {
    const double a1 = c1.t.*b.amount, a2 = c2.t.*b.amount;
    if (a1 == 0 && a2 == 0) continue;
    const auto tonnes = [](double a) { return a != 0 ? util::Format("%.1f t", a) : std::string(); };
    rows.Add(b.consumption, tonnes(a1), a2 != 0 ? (a1 >= a2 ? 2 : 1) : 0, tonnes(a2));
    if (b.rate)
      rows.Add(b.rate, SumRateText(a1, c1.t), a2 != 0 ? (SumRate(a2, c2.t) > SumRate(a1, c1.t) ? 1 : 2) : 0,
               SumRateText(a2, c2.t));
    if (a2 == 0) continue;
    if (a1 > a2)
      rows.Add(b.saving, "", 2, util::Format("%.1f t  (%.1f %%)", a1 - a2, (a1 - a2) / a1 * 100));
    else
      rows.Add(b.saving, util::Format("%.1f t  (%.1f %%)", a2 - a1, (a2 - a1) / a2 * 100), 1, "");
  }
}

// Distance over the voyage's hours; empty when the voyage takes no time.
std::string SumSpeedText(const SumColumn& c) {
  if (c.route->HasAverageSpeed) return util::Format("%.1f kn", c.route->AverageSpeed);
  if (c.t.arr == c.t.dep) return std::string();
  return util::Format("%.1f kn", c.t.dist / ((c.t.arr - c.t.dep) * 24));
}

void SumRouteRows(SumRows& rows, const SumColumn& c1, const SumColumn& c2, int reference, double target) {
  rows.Add("", SumTitle(c1), 0, rows.two ? SumTitle(c2) : std::string());
  const bool named = c1.route->RouteId || (rows.two && c2.route->RouteId);
  if (named) rows.Add("Route name", SumRouteName(c1), 0, rows.two ? SumRouteName(c2) : std::string());
  rows.Add("Departure", SumDateText(c1.t.dep), 0, SumDateText(c2.t.dep));
  int arrivalMark = 0;
  if (rows.two && reference == kSumTargetTime)
    arrivalMark = std::fabs(c2.t.arr - target) <= std::fabs(c1.t.arr - target) ? 2 : 1;
  rows.Add("Arrival", SumDateText(c1.t.arr), arrivalMark, SumDateText(c2.t.arr));
  SumAmountRows(rows, c1, c2);
  rows.Add("Distance", util::Format("%.2f NM", c1.t.dist), 0, util::Format("%.2f NM", c2.t.dist));
  int durationMark = 0;
  if (rows.two && reference == kSumShortestTime)
    durationMark = c1.t.arr - c1.t.dep >= c2.t.arr - c2.t.dep ? 2 : 1;
  rows.Add("Duration", FormatVoyageDuration(c1.t.dep, c1.t.arr), durationMark,
           FormatVoyageDuration(c2.t.dep, c2.t.arr));
  rows.Add("Avg. speed", SumSpeedText(c1), 0, rows.two ? SumSpeedText(c2) : std::string());
  const auto two = [&](int32_t EvaluatedRoute::*has) { return c1.route->*has || (rows.two && c2.route->*has); };
  const auto value = [](const SumColumn& c, int32_t EvaluatedRoute::*has, double EvaluatedRoute::*v) {
    return c.route && c.route->*has ? util::Format("%.2f", c.route->*v) : std::string();
  };
  const auto averageRow = [&](const char* label, int32_t EvaluatedRoute::*has, double EvaluatedRoute::*v) {
    if (!two(has)) return;
    const int mark = rows.two ? SumLowerIsBetter(c1.route->*has, c1.route->*v, c2.route->*has, c2.route->*v) : 0;
    rows.Add(label, value(c1, has, v), mark, value(c2, has, v));
  };
  averageRow("Avg. shaft", &EvaluatedRoute::HasAverageShaftPower, &EvaluatedRoute::AverageShaftPower);
  averageRow("Avg.resist", &EvaluatedRoute::HasAverageResistance, &EvaluatedRoute::AverageResistance);
}

}  // namespace

bool SWRoutingManager::BuildRouteSummary(std::vector<std::string>& labels, std::vector<std::string>& first,
                                         std::vector<int>& marks, std::vector<std::string>& second) const {
  if (!HasRoute(1) && !HasRoute(2)) return false;
  labels.clear();
  first.clear();
  marks.clear();
  second.clear();
  SumColumn c1, c2;
  c1.slot = HasRoute(1) ? 1 : 2;
  c1.response = Result(c1.slot);
  c1.request = RequestOf(c1.slot);
  const bool two = c1.slot == 1 && HasRoute(2);
  if (two) {
    c2.slot = 2;
    c2.response = Result(2);
    c2.request = RequestOf(2);
  }
  if (!SumHasWaypoints(c1.response) || (two && !SumHasWaypoints(c2.response))) return false;
  c1.route = c1.response->evaluatedRoute.get();
  if (two) c2.route = c2.response->evaluatedRoute.get();
  SumRows rows{labels, first, marks, second, two};
  if (c1.response->requestType == 0) {
    rows.Add("Error", "Unexpected request type", 0,
             two && c2.response->requestType == 0 ? "Unexpected request type" : "");
    return true;
  }
  try {
    c1.t = SumRouteTotals(*c1.route);
    SumColumnPriority(c1);
    if (two) {
      c2.t = SumRouteTotals(*c2.route);
      SumColumnPriority(c2);
    }
    const SumColumn* ref = nullptr;
    if (c1.priority && c2.priority) ref = current_ == 1 ? &c1 : &c2;
    else if (c1.priority) ref = &c1;
    else if (c2.priority) ref = &c2;
    const int reference = ref ? ref->priority : 0;
    const double target = reference == kSumTargetTime ? SumTime(ref->settings->TargetArrivalTime) : 0;
    SumRouteRows(rows, c1, c2, reference, target);
    AppendRequestSummaryRows(labels, first, marks, second, two, c1.request, c1.priority, c2.request,
                             c2.priority, reference);
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

}  // namespace kovren

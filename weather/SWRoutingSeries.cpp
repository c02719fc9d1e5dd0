// The weather graph's time series of a routing result: one series per
// graph attribute of the result's weather parameters, a point per leg at
// the leg's start, and the alarm zone series stepping between 1.1 (within
// the limits) and 2.1 (a limit exceeded) where the legs cross a limit.
#include <cfloat>
#include <exception>

#include "platform/util/DateTime.h"
#include "platform/zeza/Geodesy.h"
#include "weather/SWRoutingManager.h"
#include "xmlbinding/SWRouting.h"

namespace kovren {

namespace {

using SWRouting::PerformanceWaypoint;
using SWRouting::Weather;

constexpr int32_t kSerAlarmClass = 15, kSerAlarmKind = 38;
constexpr double kSerAlarm = 2.1, kSerWithin = 1.1;
constexpr double kSerMissing = DBL_MAX;
constexpr double kSerKnotsToMs = 0.5144;

enum class SerDir { None, Turned, AsGiven };
struct SerAttribute {
  int32_t cls, kind;
  double Weather::*value;
  int32_t Weather::*has;
  double factor;
  SerDir direction;
};
// The graph attributes of each class, in the order the graph takes them.
const SerAttribute kSerAttributes[] = {
    {1, 5, &Weather::AirPressure, &Weather::HasAirPressure, 100, SerDir::None},
    {4, 14, &Weather::WindDir, &Weather::HasWindDir, 1, SerDir::Turned},
    {4, 15, &Weather::WindSpeed, &Weather::HasWindSpeed, kSerKnotsToMs, SerDir::None},
    {5, 14, &Weather::OceanCurrentDir, &Weather::HasOceanCurrentDir, 1, SerDir::AsGiven},
    {5, 15, &Weather::OceanCurrentSpeed, &Weather::HasOceanCurrentSpeed, kSerKnotsToMs, SerDir::None},
    {6, 18, &Weather::Precipitation, &Weather::HasPrecipitation, 1, SerDir::None},
    {8, 24, &Weather::SwellDir, &Weather::HasSwellDir, 1, SerDir::Turned},
    {8, 25, &Weather::SwellHeight, &Weather::HasSwellHeight, 1, SerDir::None},
    {8, 28, &Weather::SwellMeanPeriod, &Weather::HasSwellMeanPeriod, 1, SerDir::None},
    {10, 24, &Weather::WindDir, &Weather::HasWindDir, 1, SerDir::Turned},
    {10, 25, &Weather::TotalSignWaveHeight, &Weather::HasTotalSignWaveHeight, 1, SerDir::None},
    {10, 28, &Weather::WindWaveMeanPeriod, &Weather::HasWindWaveMeanPeriod, 1, SerDir::None},
    {13, 11, &Weather::SeaSurfaceTemperature, &Weather::HasSeaSurfaceTemperature, 1, SerDir::None},
    {15, kSerAlarmKind, nullptr, nullptr, 1, SerDir::None},
};

double SerValue(const SerAttribute& a, const Weather& w, double course, bool relative) {
  double v = w.*a.value * a.factor;
  if (a.direction == SerDir::None) return v;
  if (a.direction == SerDir::Turned) {
    v += 180;
    if (v >= 360) v -= 360;
  }
  if (relative) {
    v -= course;
    if (v < 0) v += 360;
  }
  return v;
}

util::TDateTime SerTime(const PerformanceWaypoint& w) { return w.Time ? ParseRoutingTime(*w.Time) : 0; }

}  // namespace

bool SWRoutingManager::BuildWeatherSeries(std::vector<TWAttribute>& attributes,
                                          std::vector<std::vector<s_TimeSeriesPoint>>& series,
                                          bool relative) const {
  if (!HasRoute(0)) return false;
  attributes.clear();
  series.clear();
  std::vector<const SerAttribute*> used;
  for (const TWParam& p : *CurrentWeatherParams())
    for (const SerAttribute& a : kSerAttributes)
      if (a.cls == p.type) {
        used.push_back(&a);
        attributes.push_back(TWAttribute{a.cls, a.kind, std::string()});
      }
  if (attributes.empty()) return false;
  series.resize(attributes.size());
  const auto* route = Result(0)->evaluatedRoute.get();
  const size_t n = route ? route->PerformanceWaypointCount() : 0;
  if (n == 0) return false;
  for (size_t k = 0; k < used.size(); ++k)
    if (used[k]->cls != kSerAlarmClass) series[k].resize(n - 1);
  try {
    bool alarm = false;
    for (size_t i = 0; i + 1 < n; ++i) {
      const PerformanceWaypoint* a = route->GetPerformanceWaypoint(i);
      const PerformanceWaypoint* b = route->GetPerformanceWaypoint(i + 1);
      if (!a || !b || !a->LegWeather) continue;
      const Weather& w = *a->LegWeather;
      double course = 0;
      RL_InvPosComputation(GeoPoint{deg2nrm(a->Lon), deg2nrm(a->Lat)}, GeoPoint{deg2nrm(b->Lon), deg2nrm(b->Lat)},
                           nullptr, &course);
      course = rad2deg(course);
      if (course < 0) course += 360;
      const double t = util::DateTimeToVariantTime(SerTime(*a));
      for (size_t k = 0; k < used.size(); ++k) {
        const SerAttribute& attr = *used[k];
        if (attr.cls == kSerAlarmClass) {
          if (i == 0 || i + 2 == n) {
            const bool exceeded = (w.HasWindSpeed && w.WindSpeed > WindLimitStored()) ||
                                  (w.HasTotalSignWaveHeight && w.TotalSignWaveHeight > WaveLimitStored());
            if (exceeded) alarm = true;
            series[k].push_back({t, exceeded ? kSerAlarm : kSerWithin});
          }
          bool entering = false;
          const double cross = LimitCrossingTime(static_cast<int>(i), entering, true, 0);
          if (cross != 0 && entering != alarm) {
            series[k].push_back({cross - 0.001, alarm ? kSerAlarm : kSerWithin});
            series[k].push_back({cross + 0.001, entering ? kSerAlarm : kSerWithin});
            alarm = entering;
          }
          continue;
        }
        s_TimeSeriesPoint& p = series[k][i];
        p.time = t;
        p.value = w.*attr.has ? SerValue(attr, w, course, relative) : kSerMissing;
      }
    }
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

}  // namespace kovren

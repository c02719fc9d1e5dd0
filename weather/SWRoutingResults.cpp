// The weather of a routing result: its parameters, the colouring of the
// route by the wind and wave limits, the limit crossings of a leg, and the
// timing along the route.
#include <cmath>
#include <exception>
#include <stdexcept>

#include "platform/util/Text.h"
#include "platform/zeza/Geodesy.h"
#include "weather/SWRoutingManager.h"
#include "xmlbinding/SWRouting.h"

namespace kovren {

namespace {

using SWRouting::PerformanceWaypoint;
using SWRouting::Weather;

// Route point states.
constexpr int32_t kResWithinLimits = 1, kResLimitExceeded = 2;

struct ResClass {
  int32_t cls;
  const char* name;
  bool (*present)(const Weather&);
};

// In the order the parameter list is built.
const ResClass kResClasses[] = {
    {1, "Pressure", [](const Weather& w) { return w.HasAirPressure != 0; }},
    {5, "Current", [](const Weather& w) { return w.HasOceanCurrentDir && w.HasOceanCurrentSpeed; }},
    {6, "Rain/Snow", [](const Weather& w) { return w.HasPrecipitation != 0; }},
    {13, "Sea Temp.", [](const Weather& w) { return w.HasSeaSurfaceTemperature != 0; }},
    {8, "Swell Waves", [](const Weather& w) { return w.HasSwellDir && w.HasSwellHeight && w.HasSwellMeanPeriod; }},
    {10, "Total Waves", [](const Weather& w) { return w.HasTotalSignWaveHeight != 0; }},
    {4, "Wind", [](const Weather& w) { return w.HasWindDir && w.HasWindSpeed; }},
    {9, "Wind Waves",
     [](const Weather& w) { return w.HasWindWaveDir && w.HasWindWaveHeight && w.HasWindWaveMeanPeriod; }},
    {15, "Alarm zone", [](const Weather& w) { return w.HasTotalSignWaveHeight || w.HasWindSpeed; }},
};

struct ResUnit {
  int flag;
  const char* shortName;
  const char* longName;
};
const ResUnit kResUnits[] = {
    {1, "hPa", "HectoPascal"},     {2, "mmHg", "mmHg"},         {4, "\xB0" "C", "Celsius"},
    {8, "\xB0" "F", "Fahrenheit"}, {16, "\xB0" "K", "Kelvin"},  {32, "kn", "Knots"},
    {64, "mph", "Miles/Hour"},     {128, "m/s", "Meters/Second"}, {256, "bft", "Beaufort"},
    {512, "cm/s", "CM/Second"},    {1024, "m", "Meters"},       {2048, "ft", "Feet"},
    {4096, "mm", "Millimeters"},   {8192, "in", "Inches"},      {16384, "%", "percent"},
    {32768, "s", "seconds"},       {65536, "Pa", "Pascal"},     {131072, "\xB0", "degrees"},
};

GeoPoint ResPosition(const PerformanceWaypoint& w) { return GeoPoint{deg2nrm(w.Lon), deg2nrm(w.Lat)}; }

util::TDateTime ResTime(const PerformanceWaypoint& w) { return w.Time ? ParseRoutingTime(*w.Time) : 0; }

// One quantity's crossing of its limit between the two ends of a leg.
bool ResCrossing(bool has0, double v0, bool has1, double v1, double limit, double t0, double t1, double& t,
                 bool& entering) {
  if (!has0 || !has1) return false;
  if (!((v0 > limit && limit > v1) || (v0 < limit && limit < v1))) return false;
  t = t0 + (limit - v0) / ((v1 - v0) / (t1 - t0));
  entering = v0 < limit && limit < v1;
  return t >= t0 && t < t1;
}

int ResNumber(const std::string& text, size_t from, size_t length, int fallback) {
  int32_t v = 0;
  const std::string part = text.substr(from, length);
  for (char c : part)
    if (c < '0' || c > '9') return fallback;
  return util::TryStrToInt(part, v) ? v : fallback;
}

}  // namespace

util::TDateTime ParseRoutingTime(const std::string& text) {
  if (text.size() <= 18) return 0;
  const int year = ResNumber(text, 0, 4, 1899), month = ResNumber(text, 5, 2, 12), day = ResNumber(text, 8, 2, 30);
  const int hour = ResNumber(text, 11, 2, 12), minute = ResNumber(text, 14, 2, 0), second = ResNumber(text, 17, 2, 0);
  util::TDateTime date = 0, time = 0;
  if (!util::TryEncodeDate(year, month, day, date) || !util::TryEncodeTime(hour, minute, second, 0, time))
    throw std::invalid_argument("'" + text + "' is not a valid date and time");
  return date + time;
}

std::string FormatVoyageDuration(util::TDateTime start, util::TDateTime end) {
  const double span = end - start;
  if (span < 0) return "Unknown";
  const double days = std::floor(span);
  const double hours = (span - days) * 24;
  std::string text;
  if (days != 0) text = util::Format("%d days, ", static_cast<int>(days));
  if (hours > 0.1)
    text += util::Format("%.1f hours", hours);
  else if (text.size() >= 2)
    text.resize(text.size() - 2);
  return text;
}

void SWRoutingManager::ParameterUnit(int cls, int* unit) {
  if (!unit) return;
  switch (cls) {
    case 1: *unit = 1; break;
    case 4: case 5: *unit = 32; break;
    case 6: *unit = 4096; break;
    case 8: case 9: case 10: *unit = 1024; break;
    case 13: *unit = 4; break;
    default: *unit = 0; break;
  }
}

std::string SWRoutingManager::UnitName(int unit, bool shortName) {
  for (const ResUnit& u : kResUnits)
    if (u.flag == unit) return shortName ? u.shortName : u.longName;
  return {};
}

bool SWRoutingManager::BuildWeatherParams(int slot) {
  Slot* s = SlotOf(slot == 1 ? 1 : 2);
  s->params.clear();
  const auto* route = s->response ? s->response->evaluatedRoute.get() : nullptr;
  const PerformanceWaypoint* first = route ? route->GetPerformanceWaypoint(0) : nullptr;
  if (!first || !first->LegWeather) return false;
  for (const ResClass& c : kResClasses) {
    if (!c.present(*first->LegWeather)) continue;
    TWParam p;
    p.type = c.cls;
    p.name = c.name;
    p.present = true;
    p.active = true;
    s->params.push_back(p);
  }
  return !s->params.empty();
}

double SWRoutingManager::LimitCrossingTime(int leg, bool& entering, bool convert, int slot) const {
  const Slot* s = SlotOf(slot);
  const auto* route = s && s->response ? s->response->evaluatedRoute.get() : nullptr;
  if (!route || leg < 0 || static_cast<size_t>(leg) + 1 >= route->PerformanceWaypointCount()) return 0;
  const PerformanceWaypoint* a = route->GetPerformanceWaypoint(static_cast<size_t>(leg));
  const PerformanceWaypoint* b = route->GetPerformanceWaypoint(static_cast<size_t>(leg) + 1);
  if (!a || !b || !a->LegWeather || !b->LegWeather) return 0;
  double t0 = ResTime(*a), t1 = ResTime(*b);
  if (convert) t0 = util::DateTimeToVariantTime(t0), t1 = util::DateTimeToVariantTime(t1);
  const Weather& w0 = *a->LegWeather;
  const Weather& w1 = *b->LegWeather;
  double windT = 0, waveT = 0;
  bool windIn = false, waveIn = false;
  const bool wind = ResCrossing(w0.HasWindSpeed, w0.WindSpeed, w1.HasWindSpeed, w1.WindSpeed, windLimit_, t0, t1,
                                windT, windIn);
  const bool wave = ResCrossing(w0.HasTotalSignWaveHeight, w0.TotalSignWaveHeight, w1.HasTotalSignWaveHeight,
                                w1.TotalSignWaveHeight, waveLimit_, t0, t1, waveT, waveIn);
  if ((w0.TotalSignWaveHeight > waveLimit_ && w1.TotalSignWaveHeight > waveLimit_) ||
      (w0.WindSpeed > windLimit_ && w1.WindSpeed > windLimit_))
    return 0;
  if (wind && wave) {
    if (windIn != waveIn) return 0;
    entering = windIn;
    return windIn ? std::min(windT, waveT) : std::max(windT, waveT);
  }
  if (wind) {
    entering = windIn;
    return windT;
  }
  if (wave) {
    entering = waveIn;
    return waveT;
  }
  return 0;
}

// The colouring: a point at the start of every leg in its state, and on
// the inner legs a point where the leg crosses into or out of the alarm.
bool SWRoutingManager::BuildRoutePoints(int slot) {
  if (slot != 0 && slot != 1 && slot != 2) return false;
  if (!HasRoute(slot)) return false;
  Slot* s = SlotOf(slot);
  const auto* route = s->response->evaluatedRoute.get();
  const size_t n = route ? route->PerformanceWaypointCount() : 0;
  if (n == 0) return false;
  s->points.clear();
  try {
    bool alarm = false;
    for (size_t i = 0; i + 1 < n; ++i) {
      const PerformanceWaypoint* a = route->GetPerformanceWaypoint(i);
      const PerformanceWaypoint* b = route->GetPerformanceWaypoint(i + 1);
      if (!a || !b || !a->LegWeather || !a->LegPerformance) continue;
      double course = 0;
      RL_InvPosComputation(ResPosition(*a), ResPosition(*b), nullptr, &course);
      const util::TDateTime t0 = ResTime(*a);
      TWRoutePoint p;
      p.time = t0;
      p.position = ResPosition(*a);
      const Weather& w = *a->LegWeather;
      const bool exceeded = (w.HasWindSpeed ? w.WindSpeed : 0) > windLimit_ ||
                            (w.HasTotalSignWaveHeight ? w.TotalSignWaveHeight : 0) > waveLimit_;
      p.alarmState = exceeded ? kResLimitExceeded : kResWithinLimits;
      if (exceeded) alarm = true;
      s->points.push_back(p);
      if (i == 0 || i + 2 == n) continue;
      bool entering = false;
      const double t = LimitCrossingTime(static_cast<int>(i), entering, false, slot);
      if (t == 0 || (alarm && entering)) continue;
      TWRoutePoint c;
      c.time = t;
      c.position = RL_DirPosComputation(ResPosition(*a), course, a->LegPerformance->Speed * (t - t0) * 24);
      c.alarmState = alarm ? kResWithinLimits : kResLimitExceeded;
      s->points.push_back(c);
      alarm = entering;
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

util::TDateTime SWRoutingManager::WaypointTime(int index) const {
  const Slot* s = SlotOf(0);
  const auto* route = s && s->response ? s->response->evaluatedRoute.get() : nullptr;
  if (!route || index < 0 || static_cast<size_t>(index) >= route->PerformanceWaypointCount()) return -1;
  try {
    const PerformanceWaypoint* w = route->GetPerformanceWaypoint(static_cast<size_t>(index));
    return w ? ResTime(*w) : -1;
  } catch (const std::exception&) {
    return -1;
  }
}

bool SWRoutingManager::RouteStartTime(double& automationDate) const {
  if (!HasRoute(0)) return false;
  const auto* route = SlotOf(0)->response->evaluatedRoute.get();
  const PerformanceWaypoint* first = route ? route->GetPerformanceWaypoint(0) : nullptr;
  if (!first) return false;
  automationDate = util::DateTimeToVariantTime(ResTime(*first));
  return automationDate != 0;
}

bool SWRoutingManager::LastWaypointPosition(int slot, GeoPoint& position) const {
  if (slot != 1 && slot != 2) return false;
  const Slot* s = SlotOf(slot);
  const auto* route = s->response ? s->response->evaluatedRoute.get() : nullptr;
  const size_t n = route ? route->PerformanceWaypointCount() : 0;
  const PerformanceWaypoint* last = n > 0 ? route->GetPerformanceWaypoint(n - 1) : nullptr;
  if (!last) return false;
  position = ResPosition(*last);
  return true;
}

bool SWRoutingManager::PositionAtTime(int slot, GeoPoint& position, util::TDateTime t) const {
  if (slot != 1 && slot != 2) return false;
  const Slot* s = SlotOf(slot);
  const auto* route = s->response ? s->response->evaluatedRoute.get() : nullptr;
  const size_t n = route ? route->PerformanceWaypointCount() : 0;
  if (n == 0) return false;
  try {
    const PerformanceWaypoint* first = route->GetPerformanceWaypoint(0);
    const PerformanceWaypoint* last = route->GetPerformanceWaypoint(n - 1);
    if (!first || !last) return false;
    if (ResTime(*first) >= t) {
      position = ResPosition(*first);
      return true;
    }
    if (t > ResTime(*last)) {
      position = ResPosition(*last);
      return true;
    }
    for (size_t i = 1; i < n; ++i) {
      const PerformanceWaypoint* w = route->GetPerformanceWaypoint(i);
      const PerformanceWaypoint* p = route->GetPerformanceWaypoint(i - 1);
      if (!w || !p) return false;
      const util::TDateTime ti = ResTime(*w);
      if (ti < t) continue;
      util::TDateTime tp = ResTime(*p);
      const double stop = p->StoppageDuration > 0 ? p->StoppageDuration / 24.0 : 0;
      if (stop > 0) {
        if (t <= tp + stop) {
          position = ResPosition(*p);
          return true;
        }
        tp += stop;
      }
      double distance = 0, course = 0;
      RL_InvPosComputation(ResPosition(*p), ResPosition(*w), &distance, &course);
      const double fraction = ti > tp ? (t - tp) / (ti - tp) : 1;
      position = RL_DirPosComputation(ResPosition(*p), course, distance * fraction);
      return true;
    }
  } catch (const std::exception&) {
  }
  return false;
}

}  // namespace kovren

#include "weather/SWRoutingTable.h"

#include <cmath>
#include <functional>

#include "platform/util/DateTime.h"
#include "platform/util/Text.h"
#include "platform/zeza/Geodesy.h"
#include "weather/SWRoutingManager.h"
#include "xmlbinding/SWRouting.h"

namespace kovren {

namespace {

using SWRouting::Performance;
using SWRouting::PerformanceWaypoint;
using SWRouting::Weather;

// What a row knows beside its waypoint.
struct RtLeg {
  double course = 0;  // degrees
  double days = 0;
  int mode = 0;
  double windLimit = 0, waveLimit = 0;
};

struct RtPerformanceColumn {
  const char* header;
  double Performance::*value;
  bool timesDays;  // the amount of the leg (rate x days)
};
// In column order; pairs show the amount, then the rate.
const RtPerformanceColumn kRtPerformance[] = {
    {"Speed (kn)", &Performance::Speed, false},
    {"Prop. (rpm)", &Performance::PropellerRPM, false},
    {"MDO (t)", &Performance::DORate, true},
    {"MDO (t/24hr)", &Performance::DORate, false},
    {"HFO (t)", &Performance::FORate, true},
    {"HFO (t/24hr)", &Performance::FORate, false},
    {"Gas (t)", &Performance::GasRate, true},
    {"Gas (t/24hr)", &Performance::GasRate, false},
    {"Boil-off (t)", &Performance::NBogRate, true},
    {"Boil-off (t/24hr)", &Performance::NBogRate, false},
    {"Energy (MWh)", &Performance::EnergyConsumption, false},
};

enum class RtWeatherKind { Value, Bearing, TurnedBearing, Pressure };
struct RtWeatherColumn {
  const char* header;
  double Weather::*value;
  int32_t Weather::*has;
  RtWeatherKind kind;
  int limit;  // 1 wind, 2 waves, 0 none
};
const RtWeatherColumn kRtWeather[] = {
    {"Wind speed (kn)", &Weather::WindSpeed, &Weather::HasWindSpeed, RtWeatherKind::Value, 1},
    {"Wind dir (R)", &Weather::WindDir, &Weather::HasWindDir, RtWeatherKind::Bearing, 0},
    {"Total waves (m)", &Weather::TotalSignWaveHeight, &Weather::HasTotalSignWaveHeight, RtWeatherKind::Value, 2},
    {"Pressure (hPa)", &Weather::AirPressure, &Weather::HasAirPressure, RtWeatherKind::Pressure, 0},
    {"Swell waves (m)", &Weather::SwellHeight, &Weather::HasSwellHeight, RtWeatherKind::Value, 0},
    {"Swell dir (R)", &Weather::SwellDir, &Weather::HasSwellDir, RtWeatherKind::TurnedBearing, 0},
    {"Swell per (s)", &Weather::SwellMeanPeriod, &Weather::HasSwellMeanPeriod, RtWeatherKind::Value, 0},
    {"Current (kn)", &Weather::OceanCurrentSpeed, &Weather::HasOceanCurrentSpeed, RtWeatherKind::Value, 0},
    {"Current dir (R)", &Weather::OceanCurrentDir, &Weather::HasOceanCurrentDir, RtWeatherKind::Bearing, 0},
    {"Rain/snow (mm/h)", &Weather::Precipitation, &Weather::HasPrecipitation, RtWeatherKind::Value, 0},
    {"Sea temp (\xB0" "C)", &Weather::SeaSurfaceTemperature, &Weather::HasSeaSurfaceTemperature,
     RtWeatherKind::Value, 0},
    {"Wind waves (m)", &Weather::WindWaveHeight, &Weather::HasWindWaveHeight, RtWeatherKind::Value, 0},
    {"Wind wave dir (R)", &Weather::WindWaveDir, &Weather::HasWindWaveDir, RtWeatherKind::TurnedBearing, 0},
    {"Wind wave per (s)", &Weather::WindWaveMeanPeriod, &Weather::HasWindWaveMeanPeriod, RtWeatherKind::Value, 0},
};

util::TDateTime RtTime(const PerformanceWaypoint& w) {
  try {
    return w.Time ? ParseRoutingTime(*w.Time) : 0;
  } catch (const std::exception&) {
    return 0;
  }
}

RouteTableCell RtWeatherCell(const RtWeatherColumn& c, const Weather& w, const RtLeg& leg) {
  RouteTableCell cell;
  if (!(w.*c.has)) return cell;
  const double v = w.*c.value;
  switch (c.kind) {
    case RtWeatherKind::Value: cell.text = util::Format("%.1f", v); break;
    case RtWeatherKind::Pressure: cell.text = util::Format("%.0f", v); break;
    case RtWeatherKind::Bearing: cell.text = RelativeBearingText(v, leg.course, leg.mode); break;
    case RtWeatherKind::TurnedBearing:
      cell.text = RelativeBearingText(v + 180 <= 360 ? v + 180 : v - 180, leg.course, leg.mode);
      break;
  }
  if ((c.limit == 1 && v > leg.windLimit) || (c.limit == 2 && v > leg.waveLimit)) cell.mark = 1;
  return cell;
}

}  // namespace

std::string RelativeBearingText(double direction, double legCourse, int mode) {
  double b = direction - legCourse;
  if (b < 0) b += 360;
  if (mode == 1) return util::Format("%.0f\xB0", b > 180 ? b - 360 : b);
  if (mode == 2) return b > 180 ? util::Format("%3.0f\xB0 P", 360 - b) : util::Format("%3.0f\xB0 S", b);
  return util::Format("%.0f\xB0", b);
}

bool BuildRouteTable(const SWRoutingManager& manager, RouteTable& table) {
  table.clear();
  if (!manager.HasRoute(0)) return false;
  const auto* route = manager.Result(0)->evaluatedRoute.get();
  const size_t n = route ? route->PerformanceWaypointCount() : 0;
  const PerformanceWaypoint* first = n ? route->GetPerformanceWaypoint(0) : nullptr;
  if (!first) return false;
  // The columns of the first waypoint.
  std::vector<const RtPerformanceColumn*> performance;
  if (first->LegPerformance)
    for (const RtPerformanceColumn& c : kRtPerformance)
      if ((*first->LegPerformance).*c.value != 0) performance.push_back(&c);
  std::vector<const RtWeatherColumn*> weather;
  if (first->LegWeather)
    for (const RtWeatherColumn& c : kRtWeather)
      if ((*first->LegWeather).*c.has) weather.push_back(&c);
  std::vector<RouteTableCell> header{{"WP"}, {"ETA"}};
  for (const auto* c : performance) header.push_back({c->header});
  for (const auto* c : weather) header.push_back({c->header});
  table.push_back(header);

  RtLeg leg;
  leg.mode = manager.RelativeDirectionMode();
  leg.windLimit = manager.WindLimitStored();
  leg.waveLimit = manager.WaveLimitStored();
  for (size_t i = 0; i < n; ++i) {
    const PerformanceWaypoint* w = route->GetPerformanceWaypoint(i);
    if (!w) continue;
    // The leg from here; the last waypoint keeps the leg before it.
    if (i + 1 < n) {
      if (const PerformanceWaypoint* next = route->GetPerformanceWaypoint(i + 1)) {
        double course = 0;
        RL_InvPosComputation(GeoPoint{deg2nrm(w->Lon), deg2nrm(w->Lat)}, GeoPoint{deg2nrm(next->Lon), deg2nrm(next->Lat)},
                             nullptr, &course);
        leg.course = rad2deg(course);
        if (leg.course < 0) leg.course += 360;
        leg.days = RtTime(*next) - RtTime(*w);
      }
    }
    std::vector<RouteTableCell> row{{std::to_string(i + 1)}, {util::FormatDateTime("d/mmm t", RtTime(*w))}};
    for (const auto* c : performance) {
      RouteTableCell cell;
      if (w->LegPerformance) {
        const double v = (*w->LegPerformance).*c->value;
        cell.text = util::Format("%.1f", c->timesDays ? v * leg.days : v);
      }
      row.push_back(cell);
    }
    for (const auto* c : weather) row.push_back(w->LegWeather ? RtWeatherCell(*c, *w->LegWeather, leg) : RouteTableCell{});
    for (size_t col = 0; col < row.size(); ++col)
      if (row[col].mark == 1) table[0][col].mark = 1;
    table.push_back(row);
  }
  return true;
}

}  // namespace kovren

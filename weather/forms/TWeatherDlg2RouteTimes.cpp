// The weather panel's departure pickers and the weather along routes 1 and
// 2. While the timeline view is open, pnlRouteTime shows each loaded
// route's weather departure (the route editor's, kept in ship time) in
// computer-clock time; a route without one gets the next full hour. A time
// picker moved across midnight moves its date picker by a day. The route
// weather is one timed point every 15 minutes while the route is sailed,
// each with the alarm result where and when the ship passes it.
#include "weather/forms/TWeatherDlg2.h"

#include <algorithm>
#include <cmath>

#include "routes/LegTimes.h"
#include "routes/RouteTypes.h"
#include "routes/TWpDlg.h"
#include "shell/Settings.h"
#include "weather/forms/WeatherRouteTimes.h"

namespace kovren {

using namespace vcl;

namespace {

// The route weather covers at most this many days of the forecast.
constexpr double kRouteWeatherMaxDays = 10;

// The ship's time-zone offset in days (ship time = computer clock + this).
double ShipZoneDays() { return Settings.time_zone / 144.0; }

double DepartureTimeOfDay(TDateTime t) { return t - std::floor(t); }

TDateTimePicker* MakeDeparturePicker(TComponent* owner, TWinControl* parent, int left, int width, TDateTimeKind kind) {
  auto* p = new TDateTimePicker(owner);
  p->Parent = parent;
  p->SetBounds(left, 5, width, 23);
  p->Kind = kind;
  if (kind == dtkTime) p->Format = "HH:mm";
  return p;
}

TLabel* MakeRouteLabel(TComponent* owner, TWinControl* parent, int left, const char* caption) {
  auto* l = new TLabel(owner);
  l->Parent = parent;
  l->SetBounds(left, 9, 70, 18);
  l->Caption = caption;
  return l;
}

std::vector<TWRoutePoint> SampledRoute(int route, TDateTime first, TDateTime end, bool* sampled) {
  std::vector<RoutePoint> points;
  *sampled = SampleRoutePoints(&points, route, first, end) > 0;
  std::vector<TWRoutePoint> out;
  if (!*sampled) return out;
  out.reserve(points.size());
  for (const RoutePoint& p : points) out.push_back({p.time, GeoPoint{p.lon, p.lat}, p.speed, p.course, 0});
  return out;
}

int PickerHour(TDateTime t) {
  int h = 0, m = 0, s = 0, ms = 0;
  util::DecodeTime(t, h, m, s, ms);
  return h;
}

void RecomputeLegs() {
  if (WpDlg) WpDlg->FillLegTable();
}

}  // namespace

TDateTime DefaultWeatherDeparture(TDateTime now) {
  const double day = std::floor(now);
  // The hour now, not rounded up by the last microsecond of an hour.
  const int hour = std::clamp(static_cast<int>(std::floor((now - day) * 24 + 1e-9)), 0, 23);
  return day + (hour + 1) / 24.0;
}

int DeparturePickerDayShift(int oldHour, int newHour) {
  if ((oldHour == 23 && newHour == 0) || (oldHour >= 19 && newHour <= 4 && oldHour - newHour == 19)) return 1;
  if ((oldHour == 0 && newHour == 23) || (oldHour <= 4 && newHour >= 19 && newHour - oldHour == 19)) return -1;
  return 0;
}

bool RouteTakesPartInWeather(const R_typ& route) {
  // The start of the route name, the waypoint count and the route's state.
  return (route.name[0] != 0 || route.name[1] != 0) && route.count != 0 && route.state != 0;
}

void TWeatherDlg2::BuildDeparturePickers() {
  lblRoute1Time = MakeRouteLabel(this, pnlRouteTime, 0, "Depart Rt.1");
  lblRoute1Time->Name = "lblRoute1Time";  // named for the language files
  dtpRoute1Date = MakeDeparturePicker(this, pnlRouteTime, 70, 88, dtkDate);
  dtpRoute1Time = MakeDeparturePicker(this, pnlRouteTime, 160, 56, dtkTime);
  lblRoute2Time = MakeRouteLabel(this, pnlRouteTime, 224, "Rt.2");
  lblRoute2Time->Name = "lblRoute2Time";
  dtpRoute2Date = MakeDeparturePicker(this, pnlRouteTime, 294, 88, dtkDate);
  dtpRoute2Time = MakeDeparturePicker(this, pnlRouteTime, 384, 56, dtkTime);
  dtpRoute1Date->Name = "dtpRoute1Date";
  dtpRoute1Time->Name = "dtpRoute1Time";
  dtpRoute2Date->Name = "dtpRoute2Date";
  dtpRoute2Time->Name = "dtpRoute2Time";
  for (TDateTimePicker* p : {dtpRoute1Date, dtpRoute1Time, dtpRoute2Date, dtpRoute2Time})
    p->OnChange = [this](TObject* s) { dtpRouteChange(s); };
}

void TWeatherDlg2::UpdateRouteWeather() {
  WeatherManager2* m = WeatherManagerInstance;
  if (!m || !m->IsDataLoaded()) return;
  TDateTime first = 0, last = 0;
  if (m->GetFirstTime(&first) < 0 || m->GetLastTime(&last) < 0) return;
  const TDateTime end = std::min(last, first + kRouteWeatherMaxDays);
  bool sampled = false;
  route1Points = SampledRoute(1, first, end, &sampled);
  route2Points = SampledRoute(2, first, end, &sampled);
  // The analysis result is not checked: a failed one leaves the states as
  // the sampling wrote them.
  if (!route1Points.empty()) m->AnalyzeRoute(&route1Points);
  if (!route2Points.empty()) m->AnalyzeRoute(&route2Points);
}

void TWeatherDlg2::SetGraphRoute(bool refreshLegs) {
  const TDateTime next = DefaultWeatherDeparture(now());
  TDateTime workDate = std::floor(next), workTime = DepartureTimeOfDay(next);
  const double zone = ShipZoneDays();
  bool defaulted = false;
  struct RouteRow {
    const R_typ& route;
    double& departure;
    TDateTimePicker* date;
    TDateTimePicker* time;
    TDateTime& pickerTime;
    TLabel* label;
  };
  const RouteRow rows[] = {
      {PrimaryRoute, LegTable.departure1, dtpRoute1Date, dtpRoute1Time, route1PickerTime, lblRoute1Time},
      {SecondaryRoute, LegTable.departure2, dtpRoute2Date, dtpRoute2Time, route2PickerTime, lblRoute2Time},
  };
  for (const RouteRow& r : rows) {
    const bool shown = RouteTakesPartInWeather(r.route);
    if (shown) {
      // 1.0 (or the route editor's initial 0) is "no departure set".
      if (r.departure <= 1.0) {
        r.departure = workDate + workTime + zone;
        defaulted = true;
      } else {
        const TDateTime clock = r.departure - zone;
        workDate = std::floor(clock);
        workTime = DepartureTimeOfDay(clock);
      }
      r.date->Date = workDate;
      r.time->DateTime = 1.0 + workTime;
      r.pickerTime = 1.0 + workTime;
    }
    r.date->Visible = shown;
    r.time->Visible = shown;
    r.label->Visible = shown;
    if (&r.route == &PrimaryRoute) {
      if (shown) lblRoute2Time->Caption = "Rt.2";
      else if (!route2Points.empty()) lblRoute2Time->Caption = "Depart Rt.2";
    }
  }
  if (defaulted && refreshLegs) RecomputeLegs();
}

void TWeatherDlg2::dtpRouteChange(TObject* Sender) {
  struct PickerPair {
    TDateTimePicker* date;
    TDateTimePicker* time;
    TDateTime& pickerTime;
    double& departure;
  };
  const PickerPair pairs[] = {{dtpRoute1Date, dtpRoute1Time, route1PickerTime, LegTable.departure1},
                              {dtpRoute2Date, dtpRoute2Time, route2PickerTime, LegTable.departure2}};
  for (const PickerPair& p : pairs) {
    if (Sender != p.time) continue;
    const int shift = DeparturePickerDayShift(PickerHour(p.pickerTime), PickerHour(p.time->DateTime));
    if (shift != 0) p.date->Date = std::floor(p.date->Date.get()) + shift;
    p.pickerTime = p.time->DateTime;
  }
  const double zone = ShipZoneDays();
  for (const PickerPair& p : pairs)
    if (p.date->Visible) p.departure = std::floor(p.date->Date.get()) + DepartureTimeOfDay(p.time->DateTime) + zone;
  RecomputeLegs();
}

void TWeatherDlg2::RouteLegsRecomputed(int route) {
  if (!Visible) return;
  if (graphShown) SetGraphRoute(false);
  const bool routeButton = hooks.routeButtonDown && hooks.routeButtonDown();
  WeatherManager2* m = WeatherManagerInstance;
  TDateTime shown = 0;
  if (routeButton && m && m->GetDisplayTime(&shown) >= 0) RoutePositionAtTime(3, shown);
  // The route graph takes the new legs: its points are rebuilt whenever
  // the graph shows, not only with the route button down.
  if (routeButton || graphShown) UpdateRouteWeather();
  if (!graphShown || (route != 1 && route != 2)) return;
  const int source = route == 1 ? 3 : 4;
  if (cmbGraphType->ItemIndex != source) cmbGraphType->ItemIndex = source;
  cmbGraphTypeChange(cmbGraphType);
}

}  // namespace kovren

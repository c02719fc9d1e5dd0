// The weather panel's time strip: which moment of the loaded forecast the
// overlay shows. Steps of 3 hours and a day, date and time pickers, "Now"
// and a track bar of one position per hour. The moment is the manager's
// display time; the strip keeps no time of its own.
#include "weather/forms/TWeatherDlg2.h"

#include <cmath>
#include <initializer_list>
#include <limits>

#include "routes/LegTimes.h"

namespace kovren {

using namespace vcl;

namespace {

constexpr double kStripHourDays = 1.0 / 24.0;
constexpr double kStripStepDays = 0.125;  // 3 hours

// The forecast's first, last and display time, read together.
struct StripTimes {
  double first = 0, last = 0, current = 0;
};

bool ReadStripTimes(WeatherManager2* m, StripTimes& t) {
  return m->GetFirstTime(&t.first) >= 0 && m->GetLastTime(&t.last) >= 0 && m->GetDisplayTime(&t.current) >= 0;
}

int StripHours(double from, double to) { return static_cast<int>(std::floor((to - from) * 24.0)); }

std::string StripTimeLabel(double t) { return util::FormatDateTime("ddddd tt", t); }

}  // namespace

bool WeatherTimeRangeUsable(double first, double last) {
  return std::isfinite(first) && std::isfinite(last) && first <= last &&
         (last - first) * 24.0 < static_cast<double>(std::numeric_limits<int>::max());
}

void TWeatherDlg2::UpdateTimeControls() {
  TControl* const strip[] = {WbtnTimeStepPrevDay, WbtnTimeStepPrev, WdtpDate,      WdtpTime,      WbtnTimeNow,
                             WbtnTimeStepNext,    WbtnTimeStepNextDay, WtbTime, WlblStartTime, WlblEndTime};
  auto disableStrip = [&] {
    for (TControl* c : strip) c->Enabled = false;
  };
  WeatherManager2* m = WeatherManagerInstance;
  if (!m || !m->IsInitialized() || !m->IsDataLoaded()) return disableStrip();
  StripTimes t;
  if (!ReadStripTimes(m, t)) return;
  if (!WeatherTimeRangeUsable(t.first, t.last)) return disableStrip();
  if (hooks.routeButtonDown && hooks.routeButtonDown()) RoutePositionAtTime(3, t.current);
  WlblStartTime->Caption = StripTimeLabel(t.first);
  WlblEndTime->Caption = StripTimeLabel(t.last);
  WdtpDate->DateTime = std::floor(t.current);
  WdtpTime->DateTime = 1.0 + (t.current - std::floor(t.current));
  timeControlsUpdating = true;
  WtbTime->Max = StripHours(t.first, t.last);
  WtbTime->Position = StripHours(t.first, t.current);
  timeControlsUpdating = false;
  if (t.first == t.last) {
    for (TControl* c : strip) c->Enabled = false;
    WlblStartTime->Enabled = true;
    WlblEndTime->Enabled = true;
    return;
  }
  for (TControl* c : std::initializer_list<TControl*>{WdtpDate, WdtpTime, WtbTime, WlblStartTime, WlblEndTime})
    c->Enabled = true;
  const double present = now();
  WbtnTimeNow->Enabled = !(present < t.first || present > t.last);
  WbtnTimeStepPrevDay->Enabled = t.current != t.first;
  WbtnTimeStepPrev->Enabled = t.current != t.first;
  WbtnTimeStepNext->Enabled = t.current != t.last;
  WbtnTimeStepNextDay->Enabled = t.current != t.last;
}

void TWeatherDlg2::SetForecastTime(util::TDateTime when, bool fromTrackBar) {
  WeatherManager2* m = WeatherManagerInstance;
  if (!m || !m->IsDataLoaded()) return;
  StripTimes t;
  if (!ReadStripTimes(m, t) || !WeatherTimeRangeUsable(t.first, t.last)) return;
  const bool atFirst = when <= t.first, atLast = when >= t.last;
  if (atFirst) when = t.first;
  WbtnTimeStepPrevDay->Enabled = !atFirst;
  WbtnTimeStepPrev->Enabled = !atFirst;
  if (atLast) when = t.last;
  WbtnTimeStepNext->Enabled = !atLast;
  WbtnTimeStepNextDay->Enabled = !atLast;
  if (m->SetDisplayTime(when, true) < 0) return;
  if (graphTimeStep) graphTimeStep();
  if (hooks.routeButtonDown && hooks.routeButtonDown()) RoutePositionAtTime(3, when);
  if (sbtTimeline->Down) TabSheetGraph->Repaint();
  const double day = std::floor(when);
  WdtpDate->DateTime = day == 0 ? 1.0 : day;
  WdtpTime->DateTime = 1.0 + (when - day);
  if (!fromTrackBar) {
    timeControlsUpdating = true;
    WtbTime->Position = StripHours(t.first, when);
    timeControlsUpdating = false;
  }
}

namespace {

// The display time a step handler starts from; false when there is none.
bool StripDisplayTime(double& out) {
  WeatherManager2* m = WeatherManagerInstance;
  return m && m->IsDataLoaded() && m->GetDisplayTime(&out) >= 0;
}

}  // namespace

void TWeatherDlg2::WbtnTimeStepPrevDayClick(TObject*) {
  if (double c = 0; StripDisplayTime(c)) SetForecastTime(c - 1.0, false);
}
void TWeatherDlg2::WbtnTimeStepPrevClick(TObject*) {
  if (double c = 0; StripDisplayTime(c)) SetForecastTime(c - kStripStepDays, false);
}
void TWeatherDlg2::WbtnTimeStepNextClick(TObject*) {
  if (double c = 0; StripDisplayTime(c)) SetForecastTime(c + kStripStepDays, false);
}
void TWeatherDlg2::WbtnTimeStepNextDayClick(TObject*) {
  if (double c = 0; StripDisplayTime(c)) SetForecastTime(c + 1.0, false);
}
void TWeatherDlg2::WdtpDateChange(TObject*) {
  if (double c = 0; StripDisplayTime(c))
    SetForecastTime(std::floor(WdtpDate->Date.get()) + WdtpTime->DateTime.get() - 1.0, false);
}
void TWeatherDlg2::WdtpTimeChange(TObject* Sender) { WdtpDateChange(Sender); }
void TWeatherDlg2::WbtnTimeNowClick(TObject*) {
  if (double c = 0; StripDisplayTime(c)) SetForecastTime(now(), false);
}

void TWeatherDlg2::WtbTimeChange(TObject*) {
  if (timeControlsUpdating) return;
  WeatherManager2* m = WeatherManagerInstance;
  if (!m || !m->IsDataLoaded()) return;
  StripTimes t;
  if (!ReadStripTimes(m, t) || !WeatherTimeRangeUsable(t.first, t.last)) return;
  const int p = WtbTime->Position;
  double when = t.first + p * kStripHourDays;
  if (p <= 0) when = t.first;
  if (p >= WtbTime->Max) when = t.last;
  SetForecastTime(when, true);
}

}  // namespace kovren

// The weather panel's alarm page: opened and closed by "Alarms"; the page
// itself (sets, terms, the condition editor) is TWeatherAlarmPage. A
// change to an enabled set redraws the overlay at once and rebuilds the
// weather along the routes; leaving the page with its button writes
// Weather.ini. Pressing another option button releases "Alarms" without
// this handler: the sets are then written by a later leave of the page or
// when the weather manager is destroyed at shutdown.
#include "weather/forms/TWeatherDlg2.h"

#include <algorithm>
#include <exception>

#include "platform/vcl/TScreen.h"

namespace kovren {

using namespace vcl;

namespace {
// The alarm page is at most this wide (pixels).
constexpr int kWeatherAlarmPageMaxWidth = 1127;
}  // namespace

void TWeatherDlg2::BuildAlarmAndDepartureControls() {
  TWeatherAlarmPage::Hooks h;
  h.manager = [] { return WeatherManagerInstance; };
  h.alarmsChanged = [this] {
    UpdateRouteWeather();
    if ((!route1Points.empty() || !route2Points.empty()) && hooks.requestOverlayRedraw) hooks.requestOverlayRedraw();
  };
  alarmPage = std::make_unique<TWeatherAlarmPage>(this, TabSheetAlarms, std::move(h));
  sbtAlarms->OnClick = [this](TObject* s) { sbtAlarmsClick(s); };
  BuildDeparturePickers();
  BuildParamGridHandlers();
  updateRouteWeatherStep = [this] { UpdateRouteWeather(); };
}

void TWeatherDlg2::sbtAlarmsClick(TObject*) {
  if (sbtAlarms->Down)
    ShowAlarmPage();
  else
    HideAlarmPage();
}

void TWeatherDlg2::ShowAlarmPage() {
  PageControlClient->ActivePage = TabSheetAlarms;
  PageLeaveReset();
  const WeatherPanelLayout l = hooks.layout ? hooks.layout() : WeatherPanelLayout{};
  const int room = l.mainPanelVisible ? l.mainPanelLeft : static_cast<int>(Screen->Width);
  SetPanelSize(std::min(room, kWeatherAlarmPageMaxWidth), kWeatherPanelHeight);
  if (!WeatherManagerInstance) return;
  alarmPage->Open();
}

void TWeatherDlg2::HideAlarmPage() {
  alarmPage->Leave();
  SetPanelSize(kWeatherPanelCompactWidth, kWeatherPanelHeight);
  if (WtbTime->Enabled) {
    try {
      WtbTime->SetFocus();
    } catch (const std::exception&) {
      // The focus is a courtesy; a panel that cannot take it stays usable.
    }
  }
}

}  // namespace kovren

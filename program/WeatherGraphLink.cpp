#include "program/WeatherGraphLink.h"

#include "mainwindow/ChartPointer.h"
#include "mainwindow/ColourScheme.h"
#include "mainwindow/WeatherGraphCalls.h"
#include "routes/RouteEditorLink.h"
#include "weather/forms/TWeatherDlg2.h"

namespace kovren {

void InstallWeatherGraphHooks() {
  ChartClickLink.weatherPoint = [](GeoPoint position, bool) { WeatherPanelFollowsPointer(position); };
  ChartClickLink.weatherClick = [](GeoPoint position) { WeatherPanelTakesClick(position); };
  RouteEditorLink.legsRecomputed = [](int route) {
    if (WeatherDlg2) WeatherDlg2->RouteLegsRecomputed(route);
  };
  if (!WeatherDlg2) return;
  WeatherDlg2->gridHooks.warningTextColour = [] {
    return CurrentColourMode < 0 ? vcl::clRed : static_cast<vcl::TColor>(CurrentColourScheme.glyphs[kGlyphRed]);
  };
}

}  // namespace kovren

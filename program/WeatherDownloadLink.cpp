#include "program/WeatherDownloadLink.h"

#include "chartview/MapView.h"
#include "mainwindow/ChartEvents.h"
#include "mainwindow/ChartTools.h"
#include "mainwindow/TForm1.h"
#include "mainwindow/WeatherDownloadFrames.h"
#include "weather/forms/TWeatherDlg2.h"

namespace kovren {

void InstallWeatherDownloadHooks() {
  ChartToolLink.setDownloadArea = [](const GeoRect& area) {
    if (WeatherDlg2) WeatherDlg2->SetDownloadArea(area);
  };
  ChartToolLink.setAreaSelectMode = [](bool keep) {
    if (WeatherDlg2) WeatherDlg2->SetAreaSelectMode(keep);
  };
  if (!WeatherDlg2) return;
  WeatherPanelHooks& h = WeatherDlg2->hooks;
  h.hideAreaFrames = [] { HideWeatherDownloadFrames(); };
  h.setModelFrame = [](bool shown, const GeoRect& frame) {
    WeatherDownloadFrames.modelFrameShown = shown;
    if (shown) WeatherDownloadFrames.modelFrame = frame;
  };
  h.setAreaFrame = [](bool shown, const GeoRect& frame) {
    WeatherDownloadFrames.areaFrameShown = shown;
    if (shown) WeatherDownloadFrames.areaFrame = frame;
  };
  h.startAreaPick = [](double maxSquareDegrees) { StartWeatherAreaPick(maxSquareDegrees); };
  h.endAreaPick = [] { EndWeatherAreaPick(); };
  h.areaPickActive = [] { return WeatherAreaPickActive(); };
  h.visibleChartArea = [] {
    GeoRect r = WeatherDownloadFrames.visibleChartArea;
    if (Form1 && Form1->mainView() && Form1->mainView()->GetVisibleArea(&r)) {
      WeatherDownloadFrames.visibleChartArea = r;
      WeatherDownloadFrames.visibleChartAreaKnown = true;
    }
    return r;
  };
  h.mainChartScale = [] { return Form1 && Form1->mainView() ? Form1->mainView()->GetScale() : 0.0; };
  h.mainViewCentre = [](GeoPoint* at) { return WeatherManagerInstance && WeatherManagerInstance->GetMapCentre(at); };
}

}  // namespace kovren

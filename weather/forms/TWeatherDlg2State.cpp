// The weather panel opening and closing, its report of why no forecast is
// shown (components missing, load errors, no cyclones, alarm sets
// dropped), the message page and the reset every page opener repeats.
#include "weather/forms/TWeatherDlg2.h"

#include <algorithm>
#include <initializer_list>
#include <string>

#include "platform/vcl/TLabel.h"
#include "platform/vcl/TScreen.h"
#include "routes/LegTimes.h"
#include "texts/LngTexts.h"
#include "weather/WeatherDLManager.h"
#include "weather/WeatherViewLayer.h"
#include "weather/forms/TSWRoutingDlg.h"

namespace kovren {

using namespace vcl;

namespace {

bool PanelHasMainWindow(const WeatherPanelHooks& h) { return h.mainWindowExists && h.mainWindowExists(); }

// The message of an opening without a forecast: empty when neither file
// reported an error (the no-cyclones note alone is not shown then).
std::string NoForecastMessage(const std::string& forecastError, const std::string& cycloneError,
                              bool noCyclones) {
  if (forecastError.empty() && cycloneError.empty()) return {};
  std::string m = "No weather data has been loaded.\n\n";
  if (!forecastError.empty()) m += "Weather Data error: " + forecastError + "\n";
  if (!cycloneError.empty())
    m += "Cyclone Data error: " + cycloneError + "\n";
  else if (noCyclones)
    m += "No cyclones in effect at last download.\n";
  return m;
}

// Under the greyed presets while no forecast is loaded: where one comes
// from, or that it cannot come while the download component is not ready.
std::string NoForecastHint(bool dataPageReady) {
  return dataPageReady ? "No weather data has been loaded: open a forecast file under \"Data\"."
                       : "No weather data has been loaded, and the weather download component is not ready.";
}

// A scale denominator with its thousands apart: 1:500 000.
std::string ScaleText(double scale) {
  std::string digits = std::to_string(static_cast<long long>(scale + 0.5));
  for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(static_cast<size_t>(i), " ");
  return "1:" + digits;
}

// The notes of an opening with a forecast, in their order; empty when
// there is nothing to tell.
std::string LoadedForecastMessage(const std::string& forecastError, const std::string& cycloneError,
                                  bool noCyclones, bool alarmSetsChanged) {
  std::string m;
  if (noCyclones) m += "No cyclones in effect at last download.\n";
  if (alarmSetsChanged)
    m += "Current weather data lacks parameters set in active alarm conditions. Review alarm settings.\n";
  if (!forecastError.empty()) m += "Weather Data Error: " + forecastError + "\n";
  if (!cycloneError.empty()) m += "Cyclone Data Error: " + cycloneError + "\n";
  return m;
}

}  // namespace

void TWeatherDlg2::FormShow(TObject*) {
  if (SWRoutingDlg && SWRoutingDlg->Visible) {
    if (hooks.routingButtonUp) hooks.routingButtonUp();
    SWRoutingDlg->Hide();
  }
  if (WtbTime->Visible) {
    try {
      WtbTime->SetFocus();
      WtbTime->Repaint();
    } catch (const std::exception&) {
      // Focus and repaint are a courtesy; a panel that cannot take the
      // focus yet still opens.
    }
  }
  ShowForecastState();
}

void TWeatherDlg2::FormHide(TObject*) {
  DLTimer->Enabled = false;
  if (PanelHasMainWindow(hooks)) {
    if (hooks.hideAreaFrames) hooks.hideAreaFrames();
    sbtData->Down = false;
    if (hooks.weatherButtonsUp) hooks.weatherButtonsUp();
    if (hooks.requestOverlayRedraw) hooks.requestOverlayRedraw();
  }
  LegTable.departureMode = false;
  pnlRouteTime->Visible = false;
  graphShown = false;
  WeatherManager2* m = WeatherManagerInstance;
  if (m && m->IsOverlayShown()) m->HideOverlay();
  RoutePositionAtTime(0, 0);
}

void TWeatherDlg2::PageLeaveReset() {
  pnlRouteTime->Visible = false;
  graphShown = false;
  LegTable.departureMode = false;
  if (!PanelHasMainWindow(hooks)) return;
  if (hooks.hideAreaFrames) hooks.hideAreaFrames();
  if (hooks.requestOverlayRedraw) hooks.requestOverlayRedraw();
}

void TWeatherDlg2::PlaceLeftEdge() {
  const WeatherPanelLayout l = hooks.layout ? hooks.layout() : WeatherPanelLayout{};
  int left = 0;
  if (l.sideToolbarLayout && !l.hideBoxTicked) {
    left = l.toolBar2Width;
    if (l.mainPanelLeft < left + Width) left = std::max(0, l.mainPanelLeft - static_cast<int>(Width));
  }
  Left = left;
}

void TWeatherDlg2::ShowForecastState() {
  SetPanelSize(kWeatherPanelCompactWidth, kWeatherPanelHeight);
  graphShown = false;
  LegTable.departureMode = false;
  if (PanelHasMainWindow(hooks)) {
    if (hooks.hideAreaFrames) hooks.hideAreaFrames();
    if (hooks.requestOverlayRedraw) hooks.requestOverlayRedraw();
  }
  pnlRouteTime->Visible = false;
  PlaceLeftEdge();

  PageControlLeft->Visible = true;
  PageControlClient->ActivePage = TabSheetUnits;
  // Down from code runs no click handler: no page's closing steps run.
  for (TSpeedButton* b : {sbtLegend, sbtData, sbtUnits, sbtTimeline, sbtAlarms}) b->Down = false;
  ShowMainPage();
  PageControlVisibility->ActivePage = TabSheetVisEasy;
  ReadViewModeCaptions();
  btnViewMode->Caption = captionShowCustom;

  WeatherManager2* m = WeatherManagerInstance;
  if (!m || !m->IsInitialized()) {
    ShowStatusMessage("ERROR\n\nWeather components are not initalized");
    return;
  }
  WeatherDLManager* dl = WeatherDLManagerInstance;
  sbtData->Enabled = dl && dl->Initialized;
  UpdateTimeControls();

  const std::string forecastError = m->ForecastError();
  const std::string cycloneError = m->CycloneError();
  const std::string downloadError = dl ? dl->LastError : std::string();
  const bool noCyclones = m->TakeNoCyclonesFlag();
  if (!downloadError.empty()) {
    ShowMessageWithOk("Weather Download component error:" + downloadError + "\n");
    dl->LastError.clear();
  } else if (!m->IsDataLoaded()) {
    if (const std::string msg = NoForecastMessage(forecastError, cycloneError, noCyclones); !msg.empty())
      ShowMessageWithOk(msg);
    for (TControl* c : std::initializer_list<TControl*>{btnViewMode, lblCursorInfo, cmbCursorInfo, sbtTimeline,
                                                        sbtEasyPres, sbtEasyWind, sbtEasyAlarms, sbtEasyCyclones,
                                                        sbtEasyWaves, sbtEasyTemp, sbtEasyClouds, sbtEasyRain})
      c->Enabled = false;
    // The greyed presets and time strip say why on the panel itself.
    lblNoForecast->Caption = NoForecastHint(sbtData->Enabled);
    lblNoForecast->Visible = true;
    return;  // the error texts stay for the next opening
  }

  lblNoForecast->Visible = false;
  UpdateViewControls(true, true);
  if (WtbTime->Enabled && PageControlLeft->ActivePage == TabSheetLeftMain) {
    try {
      WtbTime->SetFocus();
    } catch (const std::exception&) {
    }
  }
  for (TControl* c : std::initializer_list<TControl*>{btnViewMode, lblCursorInfo, cmbCursorInfo, sbtTimeline})
    c->Enabled = true;

  const bool alarmSetsChanged = !m->alarms.ActiveSetsKept();
  if (const std::string msg = LoadedForecastMessage(forecastError, cycloneError, noCyclones, alarmSetsChanged);
      !msg.empty())
    ShowMessageWithOk(msg);
  m->ClearLoadErrors();

  if (!m->IsOverlayShown()) {
    if (updateRouteWeatherStep) updateRouteWeatherStep();
    if ((!route1Points.empty() || !route2Points.empty()) && hooks.requestOverlayRedraw) hooks.requestOverlayRedraw();
    m->ShowOverlay();
  }
  if (hooks.mainChartScale) ShowScaleHint(hooks.mainChartScale());
}

void TWeatherDlg2::ShowScaleHint(double scale) {
  const WeatherManager2* m = WeatherManagerInstance;
  if (!m || !m->IsDataLoaded()) return;
  const bool zoomedIn = m->IsOverlayShown() && scale > 0 && scale < kWeatherLayerMinScale;
  if (zoomedIn) {
    const std::string text = "No weather is drawn at " + ScaleText(scale) + ": the weather overlay shows at " +
                             ScaleText(kWeatherLayerMinScale) + " and smaller scales. Zoom out to see it.";
    if (lblNoForecast->Caption.get() != text) lblNoForecast->Caption = text;
  }
  if (lblNoForecast->Visible != zoomedIn) lblNoForecast->Visible = zoomedIn;
}

// The language switch keeps the view button's two captions (empty until
// the first language file is read).
void TWeatherDlg2::ReadViewModeCaptions() {
  captionShowCustom = LngKeptText("WeatherDlg2", "captionShowCustom");
  captionShowEasy = LngKeptText("WeatherDlg2", "captionShowEasy");
}

void TWeatherDlg2::ShowStatusMessage(const std::string& text) {
  PanelMessageButtons->Visible = false;
  SetPanelSize(kWeatherPanelCompactWidth, kWeatherPanelHeight);
  StaticTextMessage->Caption = text;
  PageControlLeft->ActivePage = TabSheetMessage;
  Repaint();
}

void TWeatherDlg2::ShowMessageWithOk(const std::string& text) {
  PanelMessageButtons->Visible = true;
  StaticTextMessage->Caption = text;
  PageControlLeft->ActivePage = TabSheetMessage;
}

void TWeatherDlg2::ShowMainPage() {
  PageControlLeft->ActivePage = TabSheetLeftMain;
  PanelMessageButtons->Visible = true;
}

void TWeatherDlg2::btnMessageOkClick(TObject*) { PageControlLeft->ActivePage = TabSheetLeftMain; }

}  // namespace kovren

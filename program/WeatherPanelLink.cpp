#include "program/WeatherPanelLink.h"

#include "mainwindow/ChartEvents.h"
#include "mainwindow/ColourScheme.h"
#include "mainwindow/TForm1.h"
#include "platform/vcl/TCheckBox.h"
#include "routes/LegTimes.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TSpeedButton.h"
#include "shell/StartupState.h"
#include "weather/forms/TWeatherDlg2.h"

namespace kovren {

WeatherSchemeColours WeatherSchemeColoursOf(int mode, const ColourScheme& scheme) {
  WeatherSchemeColours c;  // the day scheme's
  if (mode < 0) return c;
  c.attentionText = static_cast<vcl::TColor>(scheme.glyphs[kGlyphRed]);
  if (mode == kColourDay) return c;
  // Dusk and night: the rows in the scheme's own window, warning and face
  // colours, so that the grid is as dark as the rest of the panel.
  c.panelText = vcl::clWindowText;
  c.panelBack = vcl::clWindow;
  c.warningText = static_cast<vcl::TColor>(scheme.panels[kWeatherWarningPair].text);
  c.warningBack = static_cast<vcl::TColor>(scheme.panels[kWeatherWarningPair].background);
  c.fadedBack = vcl::clBtnFace;
  return c;
}

void InstallWeatherPanelHooks() {
  // The route time markers the weather times place are drawn at once.
  LegTable.markersPlaced = [] { ChartEvents.mainViewOverlayRedraw = true; };
  if (!WeatherDlg2) return;
  WeatherPanelHooks& h = WeatherDlg2->hooks;
  h.mainWindowExists = [] { return Form1 != nullptr; };
  h.layout = [] {
    WeatherPanelLayout l;
    if (!Form1) return l;
    l.sideToolbarLayout = UseToolBar2;
    l.hideBoxTicked = Form1->ckHide2 && Form1->ckHide2->Checked;
    l.toolBar2Width = Form1->ToolBar2 ? static_cast<int>(Form1->ToolBar2->Width) : 0;
    l.mainPanelVisible = Form1->MainPanel && Form1->MainPanel->Visible;
    l.mainPanelLeft = Form1->MainPanel ? static_cast<int>(Form1->MainPanel->Left) : 0;
    return l;
  };
  h.requestOverlayRedraw = [] { ChartEvents.mainViewOverlayRedraw = true; };
  h.routeButtonDown = [] { return Form1 && Form1->RouteBtn && Form1->RouteBtn->Down; };
  h.weatherButtonsUp = [] {
    if (!Form1) return;
    if (Form1->WeatherBtn) Form1->WeatherBtn->Down = false;
    if (Form1->WeatherBtn2) Form1->WeatherBtn2->Down = false;
  };
  h.routingButtonUp = [] {
    if (Form1 && Form1->btnSWRouting) Form1->btnSWRouting->Down = false;
  };
  h.schemeColours = [] { return WeatherSchemeColoursOf(CurrentColourMode, CurrentColourScheme); };
  // A key in the parameter grid while the monitor shows another input
  // gives the monitor back to this station and does nothing else.
  WeatherDlg2->gridHooks.sendPanelSelection = [] { return Form1 && Form1->SendPanelSelection(); };
}

}  // namespace kovren

// What the weather panel needs of the main window: its layout (where the
// panel sits), its tool buttons, its overlay redraw and chart marks. The
// program fills the panel's hooks once the main window exists
// (program/WeatherPanelLink.cpp); an unset hook means "no main
// window": nothing is placed beside it, nothing is redrawn.
//
// Threads: main thread only.
#pragma once

#include <functional>

#include "platform/util/SharedTypes.h"
#include "platform/vcl/Graphics.h"

namespace kovren {

// The colour scheme's colours the Data pages draw with: the file grid's
// rows by forecast age and the text of values that need attention. These
// defaults are the day scheme's.
struct WeatherSchemeColours {
  vcl::TColor panelText = vcl::clWindowText, panelBack = vcl::TColor(0xE0F4E0);
  vcl::TColor warningText = vcl::clWindowText, warningBack = vcl::TColor(0x9CE8FF);
  vcl::TColor fadedBack = vcl::TColor(0xD8D8D8);
  vcl::TColor attentionText = vcl::clRed;
};

// The main window's side layout as the panel places itself by it.
struct WeatherPanelLayout {
  bool sideToolbarLayout = false;  // the side tool bar (ToolBar2) is in use
  bool hideBoxTicked = false;      // ckHide2 ticked: the side bar is hidden
  int toolBar2Width = 0;           // pixels
  bool mainPanelVisible = false;   // MainPanel shown
  int mainPanelLeft = 0;           // MainPanel's left edge, pixels
};

struct WeatherPanelHooks {
  // True while the main window exists (the page-leave reset and closing
  // touch its state only then).
  std::function<bool()> mainWindowExists;
  // The main window's layout; unset: no side bar, no MainPanel.
  std::function<WeatherPanelLayout()> layout;
  // The main window redraws its chart overlays on its next pass.
  std::function<void()> requestOverlayRedraw;
  // The main window's route button (RouteBtn) is down.
  std::function<bool()> routeButtonDown;
  // Both weather tool buttons (WeatherBtn, WeatherBtn2) up.
  std::function<void()> weatherButtonsUp;
  // The weather routing button (btnSWRouting) up.
  std::function<void()> routingButtonUp;
  // The download model and area frames hidden and area picking ended
  // (the chart-frame reset of the Data pages and of every page opener).
  std::function<void()> hideAreaFrames;
  // The frames the main window draws on the chart from 1:500 000: the
  // chosen model's coverage and the download or forecast area
  // (normalised units); shown false hides one.
  std::function<void(bool shown, const GeoRect& frame)> setModelFrame;
  std::function<void(bool shown, const GeoRect& frame)> setAreaFrame;
  // Area picking on the chart: started with the size limit in square
  // degrees (the main window's rectangle tool then hands the rubber band
  // and the final rectangle to the panel); ended, the tool off and the
  // chart click count reset; whether it is under way.
  std::function<void(double maxSquareDegrees)> startAreaPick;
  std::function<void()> endAreaPick;
  std::function<bool()> areaPickActive;
  // The geographic rectangle the main chart view shows; its scale
  // denominator (0 while there is no main chart view) and centre. Unset:
  // no main chart view.
  std::function<GeoRect()> visibleChartArea;
  std::function<double()> mainChartScale;
  std::function<bool(GeoPoint*)> mainViewCentre;
  // The colour scheme in use (day, dusk or night), read whenever the Data
  // pages draw; unset: the day scheme's colours.
  std::function<WeatherSchemeColours()> schemeColours;
};

}  // namespace kovren

// What the main window keeps and draws for the weather panel's Data pages:
// the chosen model's coverage and the download (or listed forecast's) area
// as two frames on the chart, drawn only from 1:500 000 outwards; the
// visible chart area handed to the order page after each change of the
// main view (the 100 ms tick, TForm1WeatherDownload.cpp); and the picked
// area's rubber band passed on while the rectangle tool draws it.
//
// Threads: main thread only.
#pragma once

#include <vector>

#include "mainwindow/OverlayPass.h"
#include "platform/util/SharedTypes.h"

namespace kovren {

struct WeatherDownloadFrames_typ {
  GeoRect modelFrame{};
  bool modelFrameShown = false;
  GeoRect areaFrame{};
  bool areaFrameShown = false;
  // The main view's visible area as last handed to the order page.
  GeoRect visibleChartArea{};
  bool visibleChartAreaKnown = false;
};
extern WeatherDownloadFrames_typ WeatherDownloadFrames;

// The frames are drawn while the main chart's scale denominator is at
// least this.
inline constexpr int32_t kWeatherFrameMinScale = 500000;

// The overlay pass's layer of the two frames.
std::vector<OverlayLayer> WeatherDownloadFrameLayers();

// The frames hidden; an area picking under way ended (the panel returns to
// the screen area).
void HideWeatherDownloadFrames();

// Area picking on the chart with the rectangle tool: started for the model
// frame and a size limit; ended (tool off, click count 0); under way.
void StartWeatherAreaPick(double maxSquareDegrees);
void EndWeatherAreaPick();
bool WeatherAreaPickActive();

}  // namespace kovren

// What the main window does for the weather panel's timeline view: the
// graph follows the chart pointer ("Cursor Pos"), and the map-centre mark,
// a cross of two 40-pixel lines and a circle of 20 pixels, drawn on the
// chart at the "Map Center" graph's position while the timeline view shows
// that graph; a small box beside the pointer with the forecast there. The 100 ms tick's own-ship graph and the map centre after a
// chart move are TForm1's (TForm1WeatherGraph.cpp).
//
// Threads: main thread only.
#pragma once

#include <string>
#include <vector>

#include "mainwindow/OverlayPass.h"
#include "platform/util/SharedTypes.h"

namespace kovren {

// The chart pointer moved to `position`: the panel's read-out at the
// cursor while its timeline view is open, and with the graph source
// "Cursor Pos" the graph at that position.
void WeatherPanelFollowsPointer(GeoPoint position);
// A chart click (its closing steps) while the timeline view is open with
// the overlay shown: a "Cursor Pos" graph turns to "Map Center", and a
// "Map Center" graph is shown, and marked, at the clicked position.
void WeatherPanelTakesClick(GeoPoint position);
// A new main frame at `scale`: the panel tells when the weather overlay is
// not drawn at that scale.
void WeatherPanelFollowsScale(double scale);
// True with the mark's position while the timeline view is open with the
// graph source "Map Center".
bool WeatherMapCentreMark(GeoPoint* at);
// The weather at the chart pointer as the cursor box shows it: the weather
// manager's records at `position` and the display time, composed by the
// panel's cursor information mode; empty while the overlay is hidden, a
// forecast loads, the mode is "None" or nothing is known there.
std::string WeatherCursorBoxText(GeoPoint position);
// The overlay pass's layers of the map-centre mark and of the box with the
// weather at the chart pointer.
std::vector<OverlayLayer> WeatherGraphMarkLayers();

}  // namespace kovren

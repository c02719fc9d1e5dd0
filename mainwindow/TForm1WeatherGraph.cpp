// The main window's calls into the weather panel's timeline view: the
// pointer's position to the read-out and the "Cursor Pos" graph, the own
// ship's position to the "Vessel Pos" graph on the 100 ms tick, the chart's
// centre to the "Map Center" graph after the chart was moved with the
// mouse, and the mark of the "Map Center" graph's position on the chart.
#include "chartview/MapView.h"
#include "mainwindow/ChartEvents.h"
#include "mainwindow/TForm1.h"
#include "mainwindow/WeatherGraphCalls.h"
#include "platform/vcl/TCanvas.h"
#include "platform/zeza/Geodesy.h"
#include "shell/GlobalTables.h"
#include "shell/SensorOffsets.h"
#include "weather/forms/TWeatherDlg2.h"

namespace kovren {

using namespace vcl;
using zeza::s52::Colour;

namespace {

// The graph sources of the panel's "For" list.
constexpr int kWeatherSourceMapCentre = 0;
constexpr int kWeatherSourceVessel = 1;
constexpr int kWeatherSourceCursor = 2;
// The mark: lines 40 pixels long, a circle 20 pixels across.
constexpr int kWeatherMarkArm = 20;
constexpr int kWeatherMarkRadius = 10;
// The overlay layer of the mark (with the weather information at the cursor).
constexpr int kWeatherMarkLayer = 42;

bool WeatherOverlayShown() { return WeatherManagerInstance && WeatherManagerInstance->IsOverlayShown(); }

bool WeatherTimelineOpen(const TWeatherDlg2* d) { return d && d->graphInitialised && d->graphShown; }

}  // namespace

void WeatherPanelFollowsPointer(GeoPoint position) {
  TWeatherDlg2* d = WeatherDlg2;
  if (!d) return;
  const bool open = WeatherTimelineOpen(d);
  if (open) d->ShowCursorWeather(position);
  if (d->graphSource != kWeatherSourceCursor) return;
  const bool overlay = WeatherOverlayShown();
  if (open) {
    d->sgParams->Repaint();
    d->ShowPointGraph(position, overlay);
    d->CMWGraph->Repaint();
  } else if (overlay) {
    d->ShowPointGraph(position, true);
  }
}

bool WeatherMapCentreMark(GeoPoint* at) {
  const TWeatherDlg2* d = WeatherDlg2;
  if (!d || !d->graphShown || d->graphSource != kWeatherSourceMapCentre) return false;
  if (at) *at = weatherGraphPosition;
  return true;
}

std::vector<OverlayLayer> WeatherGraphMarkLayers() {
  OverlayLayer mark;
  mark.number = kWeatherMarkLayer;
  mark.name = "weather graph mark";
  mark.condition = [](const OverlayPassContext&) { return ChartDisplay.toScreen && WeatherMapCentreMark(nullptr); };
  mark.draw = [](OverlayPassContext& ctx) {
    GeoPoint at{};
    POINT p{};
    if (!WeatherMapCentreMark(&at) || !ChartDisplay.toScreen(at, &p)) return;
    ApplyDragOffset(&p, p.x, p.y);
    TCanvas* c = ctx.canvas;
    c->Pen->Color = static_cast<TColor>(OverlayColour(Colour::DNGHL));
    c->Pen->Width = 1;
    c->Pen->Style = psSolid;
    c->Brush->Style = bsClear;
    c->MoveTo(p.x - kWeatherMarkArm, p.y);
    c->LineTo(p.x + kWeatherMarkArm, p.y);
    c->MoveTo(p.x, p.y - kWeatherMarkArm);
    c->LineTo(p.x, p.y + kWeatherMarkArm);
    c->Ellipse(p.x - kWeatherMarkRadius, p.y - kWeatherMarkRadius, p.x + kWeatherMarkRadius, p.y + kWeatherMarkRadius);
    AddDirtyRect(p.x - kWeatherMarkArm - 1, p.y - kWeatherMarkArm - 1, p.x + kWeatherMarkArm + 1,
                 p.y + kWeatherMarkArm + 1);
  };
  return {mark};
}

bool TForm1::WeatherVesselGraphDue() {
  const TWeatherDlg2* d = WeatherDlg2;
  return d && d->graphShown && d->graphSource == kWeatherSourceVessel && WeatherOverlayShown();
}

void TForm1::TickWeatherVesselGraph() {
  WeatherDlg2->ShowPointGraph(GeoPoint{deg2nrm(OwnShipState.ownLon), deg2nrm(OwnShipState.ownLat)}, true);
}

void TForm1::WeatherChartMoved() {
  TWeatherDlg2* d = WeatherDlg2;
  if (!d || !d->graphShown || d->graphSource != kWeatherSourceMapCentre || !WeatherOverlayShown()) return;
  GeoPoint centre{};
  if (!WeatherManagerInstance->GetMapCentre(&centre) || centre == weatherGraphPosition) return;
  weatherGraphPosition = centre;
  d->ShowPointGraph(centre, true);
  ChartEvents.mainViewOverlayRedraw = true;  // the mark moves with it
}

}  // namespace kovren

// The main window's calls into the weather panel's timeline view: the
// pointer's position to the read-out and the "Cursor Pos" graph, the own
// ship's position to the "Vessel Pos" graph on the 100 ms tick, the chart's
// centre to the "Map Center" graph after the chart was moved with the
// mouse, the mark of the "Map Center" graph's position on the chart and the
// box with the weather at the chart pointer.
#include <algorithm>

#include "chartview/MapView.h"
#include "mainwindow/ChartEvents.h"
#include "mainwindow/OverlayPrimitives.h"
#include "mainwindow/TForm1.h"
#include "mainwindow/WeatherGraphCalls.h"
#include "platform/vcl/TCanvas.h"
#include "platform/zeza/Geodesy.h"
#include "shell/GlobalTables.h"
#include "shell/SensorOffsets.h"
#include "weather/WeatherManager2.h"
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
// The overlay layer of the mark and of the weather information at the cursor.
constexpr int kWeatherMarkLayer = 42;
// The cursor box's corner from the pointer, pixels.
constexpr int kWeatherBoxOffset = 16;
// Where the last pass drew the cursor box (empty: none): the next pass
// redraws that area too, so the box leaves no copy behind.
RECT lastWeatherBox{};

bool WeatherOverlayShown() { return WeatherManagerInstance && WeatherManagerInstance->IsOverlayShown(); }

bool WeatherTimelineOpen(const TWeatherDlg2* d) { return d && d->graphInitialised && d->graphShown; }

}  // namespace

void WeatherPanelFollowsPointer(GeoPoint position) {
  TWeatherDlg2* d = WeatherDlg2;
  if (!d) return;
  // The cursor box goes with the pointer.
  if (d->cursorInfoMode >= 1 && WeatherOverlayShown()) ChartEvents.mainViewOverlayRedraw = true;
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

void WeatherPanelTakesClick(GeoPoint position) {
  TWeatherDlg2* d = WeatherDlg2;
  if (!d || !WeatherOverlayShown() || !WeatherTimelineOpen(d)) return;
  // A click pins the graph that follows the pointer to the clicked point:
  // the graph's point is then held (and marked) as the map centre's is.
  if (d->graphSource == kWeatherSourceCursor) {
    d->cmbGraphType->ItemIndex = kWeatherSourceMapCentre;
    d->graphSource = kWeatherSourceMapCentre;
  }
  if (d->graphSource != kWeatherSourceMapCentre) return;
  weatherGraphPosition = position;
  d->ShowPointGraph(position, true);
  ChartEvents.mainViewOverlayRedraw = true;
}

void WeatherPanelFollowsScale(double scale) {
  if (WeatherDlg2 && WeatherDlg2->Visible) WeatherDlg2->ShowScaleHint(scale);
}

std::string WeatherCursorBoxText(GeoPoint position) {
  WeatherManager2* m = WeatherManagerInstance;
  const TWeatherDlg2* d = WeatherDlg2;
  if (!m || !d || d->cursorInfoMode < 1 || !WeatherOverlayShown() || m->IsLoading()) return "";
  std::vector<TWValue> records;
  if (m->GetCursorInfo(nrm2deg(position.x), nrm2deg(position.y), &records) < 0) return "";
  return WeatherCursorText(records, d->cursorInfoMode, d->graphShown);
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
  // The box beside the pointer, kept on the chart.
  OverlayLayer box;
  box.number = kWeatherMarkLayer;
  box.name = "weather at the cursor";
  box.condition = [](const OverlayPassContext&) {
    // Not while the chart is dragged: the box would ride on the moving chart.
    if (ChartDragging && CursorMode == 0) return false;
    return lastWeatherBox.right > lastWeatherBox.left ||
           (WeatherDlg2 && WeatherDlg2->cursorInfoMode >= 1 && WeatherOverlayShown());
  };
  box.draw = [](OverlayPassContext& ctx) {
    if (lastWeatherBox.right > lastWeatherBox.left)
      AddDirtyRect(lastWeatherBox.left, lastWeatherBox.top, lastWeatherBox.right, lastWeatherBox.bottom);
    lastWeatherBox = RECT{};
    POINT px = CursorPixel;
    const RECT& chart = ChartDisplay.viewRect;
    if (px.x < chart.left || px.y < chart.top || px.x >= chart.right || px.y >= chart.bottom) return;
    GeoPoint at{};
    if (!ChartDisplay.fromScreen || !ChartDisplay.fromScreen(px, &at)) return;
    const std::string text = WeatherCursorBoxText(at);
    if (text.empty()) return;
    TCanvas* c = ctx.canvas;
    const TColor back = static_cast<TColor>(OverlayColour(Colour::UIBCK));
    // Placed so that the whole box stays on the chart.
    const TSize size = MeasureTextBox(c, text);
    const int w = static_cast<int>(size.cx), h = static_cast<int>(size.cy);
    int x = px.x + kWeatherBoxOffset, y = px.y + kWeatherBoxOffset;
    if (x + w > chart.right) x = std::max<int>(chart.left, px.x - kWeatherBoxOffset - w);
    if (y + h > chart.bottom) y = std::max<int>(chart.top, px.y - kWeatherBoxOffset - h);
    const TRect r = DrawTextBox(c, x, text, back, y);
    lastWeatherBox = RECT{x - 1, y - 1, r.Right + 3, r.Bottom + 1};
    AddDirtyRect(lastWeatherBox.left, lastWeatherBox.top, lastWeatherBox.right, lastWeatherBox.bottom);
  };
  return {mark, box};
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

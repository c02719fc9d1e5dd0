#include "mainwindow/WeatherDownloadFrames.h"

#include <array>

#include "mainwindow/ChartTools.h"
#include "mainwindow/DrawingBasics.h"
#include "mainwindow/RouteEditing.h"
#include "mainwindow/ToolPreviews.h"
#include "mainwindow/UserObjects.h"
#include "shell/SensorOffsets.h"
#include "platform/vcl/TCanvas.h"
#include "weather/forms/TWeatherDlg2.h"

namespace kovren {

using namespace vcl;
using zeza::s52::Colour;

WeatherDownloadFrames_typ WeatherDownloadFrames;

namespace {

// Layer of the frames: above the chart's own marks, below the cursor
// read-outs of the weather overlay.
constexpr int kWeatherFrameLayer = 41;

void DrawGeoFrame(OverlayPassContext& ctx, const GeoRect& r, COLORREF colour, TPenStyle style) {
  // Corners of a frame across 180 degrees are still on the same side of
  // the view as its west edge: the east edge is taken one world further.
  std::array<GeoPoint, 4> corners{GeoPoint{r.west, r.north}, GeoPoint{r.east, r.north}, GeoPoint{r.east, r.south},
                                  GeoPoint{r.west, r.south}};
  std::array<TPoint, 5> pts;
  int left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;
  for (size_t i = 0; i < corners.size(); ++i) {
    POINT p{};
    if (!ToScreen(corners[i], &p)) return;
    ApplyDragOffset(&p, p.x, p.y);
    pts[i] = TPoint(p.x, p.y);
    left = std::min(left, int(p.x));
    right = std::max(right, int(p.x));
    top = std::min(top, int(p.y));
    bottom = std::max(bottom, int(p.y));
  }
  pts[4] = pts[0];
  TCanvas* c = ctx.canvas;
  c->Pen->Color = static_cast<TColor>(colour);
  c->Pen->Width = 2;
  c->Pen->Style = style;
  c->Brush->Style = bsClear;
  c->Polyline(pts);
  c->Pen->Style = psSolid;
  c->Pen->Width = 1;
  AddDirtyRect(left - 2, top - 2, right + 2, bottom + 2);
}

bool FramesDrawn() {
  const WeatherDownloadFrames_typ& f = WeatherDownloadFrames;
  return (f.modelFrameShown || f.areaFrameShown) && ChartDisplay.toScreen &&
         ChartDisplay.chartScale >= kWeatherFrameMinScale;
}

}  // namespace

std::vector<OverlayLayer> WeatherDownloadFrameLayers() {
  OverlayLayer frames;
  frames.number = kWeatherFrameLayer;
  frames.name = "weather download frames";
  frames.condition = [](const OverlayPassContext&) { return FramesDrawn(); };
  frames.draw = [](OverlayPassContext& ctx) {
    const WeatherDownloadFrames_typ& f = WeatherDownloadFrames;
    if (f.modelFrameShown) DrawGeoFrame(ctx, f.modelFrame, OverlayColour(Colour::CHMGD), psDash);
    if (f.areaFrameShown) DrawGeoFrame(ctx, f.areaFrame, OverlayColour(Colour::DNGHL), psSolid);
  };
  return {frames};
}

bool WeatherAreaPickActive() { return UserObjectState.weatherPick; }

void StartWeatherAreaPick(double maxSquareDegrees) {
  UserObjectState.weatherPick = true;
  UserObjectState.weatherLimits = WeatherDownloadFrames.modelFrame;
  UserObjectState.weatherMaxArea = maxSquareDegrees;
  RouteEdit.editPointIndex = 0;
  ToolPreview.areaPickMode = true;
}

void EndWeatherAreaPick() {
  ToolPreview.areaPickMode = false;
  UserObjectState.weatherPick = false;
  RouteEdit.editPointIndex = 0;
}

void HideWeatherDownloadFrames() {
  if (WeatherAreaPickActive() && WeatherDlg2) WeatherDlg2->SetAreaSelectMode(false);
  WeatherDownloadFrames.areaFrameShown = false;
  WeatherDownloadFrames.modelFrameShown = false;
}

}  // namespace kovren
